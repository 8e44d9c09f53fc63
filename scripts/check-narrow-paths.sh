#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails where a std::filesystem::path is built from a narrow string that is not
# plain ASCII. On Windows such a path is read in the ANSI code page, which holds
# neither ș nor ț, and a folder such as "C:\Users\Ștefan\Documents" is silently
# missed. The one exact conversion is pathFromUtf8 (common/text_encoding.h); Qt
# code reaches it through db::pathFromQt (db/path_from_qt.h).
#
# A grep cannot see types, so it looks for the forms such a path takes here:
#   1. Qt text made narrow (toStdString, toLocal8Bit, toUtf8, QFile::encodeName)
#      inside a std::filesystem::path or a std::filesystem call, anywhere;
#   2. in the program's own code (not its tests, tools or benchmarks), a Qt path
#      made narrow at all: a Qt path getter's result, or anything put into a
#      variable or member named as a file, folder, directory or path, made
#      narrow (the program keeps such names in QString until pathFromQt);
#   3. a narrow string literal holding non-ASCII bytes made into a path, or
#      joined onto one with "/".
# Allowed: narrow literals of plain ASCII ("Ravelis.ini", "/tmp"), which every
# ANSI code page reads as UTF-8 does; the narrowing inside pathFromUtf8(...)
# itself; and a line marked "narrow-path-ok: <reason>" (POSIX-only code, where
# narrow is the system's own encoding).
set -euo pipefail
cd "$(dirname "$0")/.."

ALL=(app automation bench common data db export fuzz settings spreadsheet tables tests tools)
PROGRAM=(app automation common data db export settings spreadsheet tables)
NARROWED='\.(toStdString|toLocal8Bit|toUtf8)\(\)|\bencodeName\('
GETTERS='\b(absolutePath|absoluteFilePath|canonicalPath|canonicalFilePath|filePath|currentPath|homePath|tempPath|rootPath|applicationDirPath|applicationFilePath|writableLocation|toNativeSeparators|fromNativeSeparators)\([^;]*\)\s*\.\s*(toStdString|toLocal8Bit|toUtf8)\(\)'
NAMED='\b\w*(Directory|directory|Folder|folder|Path|path|File|file|Dir|dir)\w*\s*(=|\{|\()\s*[^;]*\.(toStdString|toLocal8Bit|toUtf8)\(\)'
NON_ASCII_LITERAL='(filesystem|fs)::path\s*[({]\s*"[^"\n]*[^\x00-\x7F]|(?<![/*])/\s*"[^"\n]*[^\x00-\x7F][^"\n]*"'

search() { # PATTERN DIRS...
  local pattern=$1
  shift
  grep -rnP --include='*.cpp' --include='*.h' -e "$pattern" "$@" 2>/dev/null |
    grep -v 'narrow-path-ok:' | grep -v 'pathFromUtf8(' || true
}

found=$(
  {
    search "\\b(filesystem|fs)::\\w+\\b[^;]*($NARROWED)" "${ALL[@]}"
    search "$GETTERS|\\bQFile::encodeName\\(|$NAMED" "${PROGRAM[@]}"
    search "$NON_ASCII_LITERAL" "${ALL[@]}"
  } | sort -u
)
if [ -n "$found" ]; then
  echo "A std::filesystem::path built from a narrow string; go through pathFromUtf8 or db::pathFromQt:" >&2
  printf '%s\n' "$found" >&2
  exit 1
fi
echo "check-narrow-paths: no path is built from a narrow string"
