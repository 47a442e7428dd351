#!/usr/bin/env bash
# Fuzzes the zip tool's reading, listing and extraction of archives for a bounded time: clang's
# libFuzzer with the address and undefined-behaviour sanitizers, in build-fuzz/.
# The seeds are the archives the fault suite makes and is given (Info-ZIP's,
# ours, and broken ones), taken from the tool in build/. A crash, a sanitizer's
# finding, a run over 10 s or over 2 GiB fails, and leaves its input in
# build-fuzz/ as crash-*, timeout-* or oom-*.
#   bash scripts/fuzz.sh [seconds]     # 60 by default
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON >/dev/null
fi
cmake --build build-fuzz --target archive_reading_fuzz

seeds=build-fuzz/seeds
corpus=build-fuzz/corpus
rm -rf "$seeds" build-fuzz/crash-* build-fuzz/timeout-* build-fuzz/oom-* build-fuzz/leak-*
mkdir -p "$seeds" "$corpus"
# The suite's own verdict is the test run's; here only its archives count.
python3 tests/faults/fault_suite.py --quick --save-archives "$seeds" build/ziptool/corvane-zip \
  bad-archives interop >/dev/null || true
count=$(find "$seeds" -type f | wc -l)
if [ "$count" -eq 0 ]; then
  echo "fuzz: the fault suite saved no archives to start from" >&2
  exit 1
fi
echo "fuzz: $count archives as seeds, $seconds s"
code=0
build-fuzz/tests/fuzz/archive_reading_fuzz -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus" "$seeds" \
  > build-fuzz/fuzz.log 2>&1 || code=$?
grep -v -e '^#[0-9]' -e '^"' build-fuzz/fuzz.log || true
if ((code != 0)); then
  echo "fuzz: libFuzzer ended with $code; a finding's input is in build-fuzz/" >&2
  exit 1
fi
