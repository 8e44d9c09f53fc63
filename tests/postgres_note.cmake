# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by ctest after the tests (CTestCustom.cmake): the PostgreSQL tests skip
# themselves where no server was started, so say so, and how to run them.
# STATE is the fixture's folder, where its setup (scripts/pg-fixture.sh start)
# says what it did in this run: "server", "given" (the run had one already), or
# "none" (no server programs); nothing where the setup was not part of the run.
if(NOT "$ENV{PLATAORA_TEST_PG}" STREQUAL "" AND NOT "$ENV{PLATAORA_TEST_PG}" STREQUAL "0")
  return()
endif()
set(started "")
if(EXISTS "${STATE}/started")
  file(STRINGS "${STATE}/started" started LIMIT_COUNT 1)
endif()
if(started STREQUAL "none")
  message("The PostgreSQL tests were skipped (no PostgreSQL server programs on this machine). "
          "Install the postgresql package to run them.")
elseif(NOT started MATCHES "^(server|given)$")
  message("The PostgreSQL tests were skipped (no server in this run). "
          "Run them with: ctest --test-dir build (the run starts a throwaway server of its own)")
endif()
