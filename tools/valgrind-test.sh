#!/usr/bin/env bash
# Runs a test program under valgrind's memory checker; any read of uninitialised memory or any
# bad access fails it. Exit status 77 (a skip for ctest) when valgrind is not installed.
#   tools/valgrind-test.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind is not installed; skipped (tools/setup.sh installs it)"
  exit 77
fi
# Leaks are left to the sanitizer build; this run is about uninitialised reads and bad accesses.
exec valgrind --error-exitcode=1 --leak-check=no --track-origins=yes --num-callers=30 -q "$@"
