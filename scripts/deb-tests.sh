#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package end to end: builds it with the README's command, lints it,
# installs it into a throwaway root, starts the installed program the way its
# menu entry does on a virtual display and refreshes once, then removes it.
# Whatever the program leaves in its scratch home is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
deb="$(bash scripts/make-deb.sh | tail -n 1)"
# The window's designed layout as the package's build wrote it (BitBtn1_CENTRE_X...).
# shellcheck source=/dev/null
. "$(dirname "$deb")/window-layout.sh"
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "deb-tests: $*" >&2
  exit 1
}

app_id=org.plataora.Plataora
version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "plataora_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected file name $(basename "$deb")"

# --- The package's fields and contents ---------------------------------------
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6sql6 libxlsxwriter qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql libc6; do
  grep -q "\b$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
grep -q '\bxdg-utils\b' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "xdg-utils is not recommended"

expected_files="$(
  cat <<EOF
/usr/bin/plataora
/usr/bin/plataora-sample
/usr/share/applications/$app_id.desktop
/usr/share/doc/plataora/changelog.gz
/usr/share/doc/plataora/copyright
/usr/share/icons/hicolor/128x128/apps/$app_id.png
/usr/share/icons/hicolor/16x16/apps/$app_id.png
/usr/share/icons/hicolor/22x22/apps/$app_id.png
/usr/share/icons/hicolor/24x24/apps/$app_id.png
/usr/share/icons/hicolor/256x256/apps/$app_id.png
/usr/share/icons/hicolor/32x32/apps/$app_id.png
/usr/share/icons/hicolor/48x48/apps/$app_id.png
/usr/share/icons/hicolor/64x64/apps/$app_id.png
/usr/share/icons/hicolor/scalable/apps/$app_id.svg
/usr/share/man/man1/plataora-sample.1.gz
/usr/share/man/man1/plataora.1.gz
/usr/share/man/ro/man1/plataora-sample.1.gz
/usr/share/man/ro/man1/plataora.1.gz
/usr/share/metainfo/$app_id.metainfo.xml
EOF
)"
# Owner root, programs 0755, everything else 0644, folders 0755.
dpkg-deb -c "$deb" | awk '
  $2 != "root/root" { print "owner " $2 ": " $6; bad = 1 }
  /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
  /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6; bad = 1 }
  /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print "mode " $1 ": " $6; bad = 1 }
  END { exit bad }' || fail "files with the wrong owner or mode"

# --- Lint and validation ---------------------------------------------------------
lint_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lint_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lint_status" -eq 0 ] || fail "lintian reports errors"
echo "deb-tests: contents, fields and lintian checked"

# --- Install into a throwaway root -------------------------------------------------
target="$work/root"
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
: >"$target/var/lib/dpkg/status"
: >"$target/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$target" --log="$work/dpkg-actions.log" --force-depends --force-not-root)
# The libraries it depends on are the machine's own, outside the throwaway root.
"${dpkg_root[@]}" --install "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg --install: $(cat "$work/dpkg.log")"
installed="$("${dpkg_root[@]}" --listfiles plataora | while read -r p; do [ -d "$target$p" ] || echo "$p"; done | LC_ALL=C sort)"
[ "$installed" = "$(LC_ALL=C sort <<<"$expected_files")" ] ||
  fail "installed files differ from the expected list:
$(diff <(LC_ALL=C sort <<<"$expected_files") <(echo "$installed") || true)"

desktop_file="$target/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate: $desktop_file"
grep -qx 'Categories=Office;' "$desktop_file" || fail "the menu entry is not in the Office category"
appstreamcli validate --no-net "$target/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$target" || fail "appstreamcli validate-tree"
grep -q '<screenshot type="default">' "$target/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metadata has no screenshot"
for size in 16 22 24 32 48 64 128 256; do
  file "$target/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}px icon is not a $size x $size picture"
done
for page in man1/plataora man1/plataora-sample ro/man1/plataora ro/man1/plataora-sample; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$target/usr/share/man/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done

# --- In Romanian: the menu entry, the metadata and the manual pages ---------------
# Romanian is written with the comma-below letters; the cedilla ones are a
# legacy encoding's stand-ins.
for file in "$desktop_file" "$target/usr/share/metainfo/$app_id.metainfo.xml"; do
  ! grep -n '[şţŞŢ]' "$file" || fail "cedilla letters instead of ș and ț in $file"
done
for key in Name GenericName Comment Keywords; do
  grep -q "^$key=." "$desktop_file" || continue
  grep -q "^$key\[ro\]=." "$desktop_file" || fail "the menu entry has $key but no ${key}[ro]"
done
grep -q '^Comment\[ro\]=.*[ăâîșț]' "$desktop_file" || fail "Comment[ro] does not read as Romanian"
# The summary, every paragraph and list item of the description and the
# screenshot's caption have their Romanian twins.
python3 - "$target/usr/share/metainfo/$app_id.metainfo.xml" <<'PY' || fail "the metadata lacks Romanian texts"
import sys
import xml.etree.ElementTree as ET
lang = '{http://www.w3.org/XML/1998/namespace}lang'
root = ET.parse(sys.argv[1]).getroot()
bad = False
for path in ('summary', 'description/p', 'description/ul/li', 'screenshots/screenshot/caption'):
    english = [e for e in root.findall(path) if lang not in e.attrib]
    romanian = [e for e in root.findall(path) if e.get(lang) == 'ro' and (e.text or '').strip()]
    if not english or len(romanian) != len(english):
        print(f'{path}: {len(english)} in English, {len(romanian)} in Romanian', file=sys.stderr)
        bad = True
sys.exit(bad)
PY
# man -L finds each page in its language's folder, as a Romanian locale makes
# it do; each reads in its language, by its headings.
installed_man() { LC_ALL=C.UTF-8 MANPATH="$target/usr/share/man" MANWIDTH=80 man -L "$1" "$2" 2>&1; }
while read -r language page headings; do
  text="$(installed_man "$language" "$page")" || fail "man -L $language $page: $text"
  IFS=, read -r -a wanted <<<"$headings"
  for heading in "${wanted[@]}"; do
    grep -qx "$heading" <<<"$text" || fail "man -L $language $page has no heading $heading"
  done
  ! grep -n '[şţŞŢ]' <<<"$text" || fail "man -L $language $page: cedilla letters instead of ș and ț"
done <<'CASES'
en plataora NAME,SYNOPSIS,OPTIONS,ENVIRONMENT,FILES,EXIT STATUS
ro plataora NUME,REZUMAT,DESCRIERE,OPȚIUNI,MEDIU,FIȘIERE,STARE DE IEȘIRE
en plataora-sample NAME,SYNOPSIS,OPTIONS
ro plataora-sample NUME,REZUMAT,DESCRIERE,OPȚIUNI
CASES
# Both pages of the program say how its language is chosen.
for language in en ro; do
  text="$(installed_man "$language" plataora)"
  grep -q '^ *--language en|ro$' <<<"$text" || fail "man -L $language plataora does not describe --language"
  grep -q 'LANGUAGE=en .* LANGUAGE=ro' <<<"$text" || fail "man -L $language plataora does not describe LANGUAGE"
done

echo "deb-tests: installed into a throwaway root; file list, menu entry, metadata, icons and manual pages (English and Romanian) checked"

# --- The installed programs on the command line, without a display ------------
program="$target/usr/bin/plataora"
# In English, whatever language the caller's system speaks.
cli_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE LC_ALL=C.UTF-8)
help="$("${cli_env[@]}" "$program" --help)"
grep -q '^Usage: plataora \[FOLDER\]$' <<<"$help" || fail "--help: $help"
version_text="$("${cli_env[@]}" "$program" --version)"
[ "$(head -n1 <<<"$version_text")" = "plataora $version" ] || fail "--version does not say plataora $version"
grep -q 'GNU GPL version 3 or later' <<<"$version_text" || fail "--version does not state the licence"

# --- Started as the menu starts it, on a virtual display -------------------------
home="$work/home"
mkdir -p "$home/.config" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
# A documents folder of another name than the usual one, as a Romanian desktop has it.
# shellcheck disable=SC2016 # $HOME is for the desktop to expand
printf 'XDG_DOCUMENTS_DIR="$HOME/Documente"\n' >"$home/.config/user-dirs.dirs"
data="$home/Documente/Plataora"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

exec_line="$(sed -n 's/^Exec=//p' "$desktop_file")"
# The line is taken apart as a launcher would; quoting and field codes would need more.
case "$exec_line" in *[\"\'\\%\$\`]*) fail "the Exec line needs a launcher's quoting rules: $exec_line" ;; esac
read -r -a exec_argv <<<"$exec_line"

desktop_env=(env -i PATH="$target/usr/bin:/usr/bin:/bin" DISPLAY=":$(cat "$work/display")"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
  XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state"
  XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb)

# Starts a command from the home folder, as launchers do, and waits for the main window.
start() {
  (cd "$home" && exec "${desktop_env[@]}" "$@") >"$work/app.log" 2>&1 &
  app_pid=$!
  window="$(DISPLAY=":$(cat "$work/display")" timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)" ||
    fail "the window did not appear: $(cat "$work/app.log")"
}
x() { DISPLAY=":$(cat "$work/display")" xdotool "$@"; }
# The middles of the designed buttons Actualizeaza Raportarea and Close, from window-layout.sh.
# shellcheck disable=SC2154
click_refresh() { x mousemove --window "$window" "$BitBtn1_CENTRE_X" "$BitBtn1_CENTRE_Y" click 1; }
# Whether an error box (captioned with the program's name) shows within a few seconds.
error_box() { DISPLAY=":$(cat "$work/display")" timeout 5 xdotool search --sync --onlyvisible --name '^plataora$' | head -n 1; }
# shellcheck disable=SC2154
close_and_wait() {
  x mousemove --window "$window" "$BitBtn3_CENTRE_X" "$BitBtn3_CENTRE_Y" click 1
  local status=0
  timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the window did not close"
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/app.log")"
}
# Everything in the scratch home but the session bus's own files: where no bus
# is running, libdbus starts one on the first start (dbus-launch --autolaunch,
# with dbus-x11 installed, as most desktops have it), and that bus keeps its
# address in ~/.dbus/session-bus/. Anything else there is the program's.
home_contents() {
  (cd "$home" && find . -mindepth 1 -not -path ./.dbus -not -path ./.dbus/session-bus \
    -not -path './.dbus/session-bus/*' | LC_ALL=C sort)
}
holds_open() {
  local fd
  for fd in "/proc/$app_pid/fd/"*; do
    [ "$(readlink "$fd")" = "$1" ] && return 0
  done
  return 1
}
# Refreshes, waits until the program has the database open, and then for an error box.
refresh_reads() {
  local database="$1"
  click_refresh
  for _ in $(seq 200); do
    holds_open "$database" && break
    sleep 0.1
  done
  holds_open "$database" || fail "the refresh did not open $database"
  if box="$(error_box)"; then
    fail "the refresh showed an error box: $(x getwindowname "$box")"
  fi
}

# First start: the data folder is made, empty, and a refresh says what belongs there.
[ ! -e "$data" ] || fail "the data folder exists before the first start"
start "${exec_argv[@]}"
[ -d "$data" ] || fail "the first start did not make $data"
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop_file")"
x_prop() { DISPLAY=":$(cat "$work/display")" xprop "$@"; }
x_prop -id "$window" WM_CLASS | grep -q "\"$wm_class\"\$" ||
  fail "the window's class is not the menu entry's StartupWMClass $wm_class: $(x_prop -id "$window" WM_CLASS)"
[ -z "$(ls -A "$data")" ] || fail "the program put something into the data folder: $(ls -A "$data")"
click_refresh
box="$(error_box)" || fail "a refresh in the empty data folder showed no error box"
x windowfocus --sync "$box" key Return
close_and_wait
[ "$(home_contents)" = "$(printf '%s\n' ./.config ./.config/user-dirs.dirs ./Documente ./Documente/Plataora)" ] ||
  fail "the first start left more than the empty data folder: $(home_contents)"
echo "deb-tests: first start from the menu made the empty data folder; its refresh said what belongs there"

# A generated database in the data folder: the refresh reads it, with no error box.
"$target/usr/bin/plataora-sample" --sqlite "$data/Ravelis.db" --demo >/dev/null
printf '[ANTET]\r\nAcronim=FIESC\r\n' >"$data/Ravelis.ini"
before="$(cd "$data" && sha256sum Ravelis.db Ravelis.ini)"
before_home="$(home_contents)"
start "${exec_argv[@]}"
refresh_reads "$data/Ravelis.db"
close_and_wait
[ "$(cd "$data" && sha256sum Ravelis.db Ravelis.ini)" = "$before" ] || fail "the data folder's files changed"
[ "$(home_contents)" = "$before_home" ] ||
  fail "the program left files behind: $(diff <(echo "$before_home") <(home_contents) || true)"

# From a terminal: the folder given, whatever the current one is; a missing one is refused.
start plataora "$data"
refresh_reads "$data/Ravelis.db"
close_and_wait
status=0
(cd "$home" && "${desktop_env[@]}" plataora "$work/missing") >"$work/app.log" 2>&1 || status=$?
if [ "$status" -ne 2 ] || ! grep -qF "plataora: There is no folder $work/missing" "$work/app.log"; then
  fail "a missing folder was not refused (status $status): $(cat "$work/app.log")"
fi
[ "$(home_contents)" = "$before_home" ] ||
  fail "the program left files behind: $(diff <(echo "$before_home") <(home_contents) || true)"
for scratch in "$work/runtime" "$work/tmp"; do
  [ -z "$(ls -A "$scratch")" ] || fail "the program left files in $scratch: $(ls -A "$scratch")"
done

echo "deb-tests: started from the menu and from a terminal on a generated database, refreshed with no error box, left nothing behind"

# --- Removed, nothing of it stays ---------------------------------------------------
"${dpkg_root[@]}" --purge plataora >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
left="$(cd "$target" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')"
[ -z "$left" ] || fail "removing the package left: $left"

echo "deb-tests: package built, linted, installed, started from its menu entry, refreshed and removed"
