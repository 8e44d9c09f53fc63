# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.prefix: a private X display (Xvfb) and a fresh Wine prefix as the
# planners' Windows has it (Romanian locale, code page 1250, a user named with
# Ș), with the fonts the window is designed in and a program that catches the
# workbooks handed to whatever opens .xlsx files.
WORK=${PLATAORA_WINDOW_WORK:?}
# What an earlier run left, ended first.
if [ -s "$WORK/xvfb.pid" ]; then kill "$(cat "$WORK/xvfb.pid")" 2>/dev/null || true; fi
if [ -d "$WORK/prefix" ]; then
  WINEPREFIX=$WORK/prefix "$(dirname "$0")/../../wine/run-under-wine.sh" --end || exit 1
fi
rm -rf "$WORK"
mkdir -p "$WORK/home"
# A display of our own; Xvfb picks a free number and writes it to fd 3. It
# outlives this step, on its own session, its output nowhere CTest waits on.
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" </dev/null >/dev/null 2>&1 &
echo $! >"$WORK/xvfb.pid"
for _ in $(seq 1 60); do [ -s "$WORK/display" ] && break; sleep 0.5; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start"; exit 1; }

. "$(dirname "$0")/../window_helper.sh"
timeout 200 "$WINE" --boot || { echo "the prefix could not be made"; exit 1; }
check "the prefix's user is named $WINE_USER" test -d "$WINEPREFIX/drive_c/users/$WINE_USER"
check "the prefix's locale is Romanian" \
  bash -c "timeout 60 '$WINE' reg query 'HKCU\\Control Panel\\International' /v Locale 2>/dev/null | grep -qi 00000418"

# Faces of the designed one's width: Windows has Microsoft Sans Serif and
# Arial, a fresh Wine prefix neither. Liberation Sans has Arial's metrics.
FONTS=$WINEPREFIX/drive_c/windows/Fonts
for face in LiberationSans-Regular LiberationSans-Bold; do
  cp "$(fc-match -f '%{file}' "$face")" "$FONTS/" 2>/dev/null ||
    cp /usr/share/fonts/truetype/liberation2/$face.ttf "$FONTS/"
done
for family in "MS Sans Serif" "Microsoft Sans Serif" "Arial"; do
  reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$family" /d "Liberation Sans" /f
done

# The program .xlsx files open with, in this prefix only.
mkdir -p "$CAPTURED"
cp "$PLATAORA_MINGW_BUILD/tests/wine/plataora-xlsx-capture.exe" "$CAPTURED/"
reg add 'HKLM\Software\Classes\.xlsx' /ve /d PlataoraCapture /f
reg add 'HKLM\Software\Classes\PlataoraCapture\shell\open\command' /ve \
  /d '"C:\capture\plataora-xlsx-capture.exe" "%1"' /f
