# Run by ctest after the tests (CTestCustom.cmake): the PostgreSQL tests skip
# themselves where no server was started, so say so, and how to run them.
if("$ENV{PLATAORA_TEST_PG}" STREQUAL "" OR "$ENV{PLATAORA_TEST_PG}" STREQUAL "0")
  message("The PostgreSQL tests were skipped (no server in this run). "
          "Run them with: bash scripts/with-postgres.sh ctest --test-dir build")
endif()
