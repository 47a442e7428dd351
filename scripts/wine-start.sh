#!/usr/bin/env bash
# The emulator the Windows build runs its programs with (tests, and the test
# programs asked for their tests): `wine PROGRAM ARGS...`, once more when Wine
# itself failed to start it.
#
# Now and then Wine ends at once with status 1, printing nothing, before the
# program has run a line of its own: a run of the whole suite lost one test that
# way out of hundreds. No Windows program gets as far as its first line under
# Wine in less than about 100 ms, so a failure within 50 ms is Wine's, and the
# program is started again. A failure that takes longer is the program's own
# and is passed on as it is.
set -u

now_us() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((10#$t))
}

for attempt in 1 2 3; do
  started=$(now_us)
  wine "$@"
  code=$?
  took=$(($(now_us) - started))
  if ((code == 0 || took >= 50000 || attempt == 3)); then
    exit "$code"
  fi
  echo "wine-start: wine ended with status $code after $((took / 1000)) ms, before $1 could start; starting it again" >&2
done
