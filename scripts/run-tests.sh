#!/usr/bin/env bash
# Sets up Corvane and runs every test: in the normal build, in the address
# sanitizer build, in the clang build under ThreadSanitizer, under a fuzzer
# (the zip tool's reading of archives) and, as Windows programs, under Wine,
# with the Windows zip package, the installer and pictures of its windows; the
# sources are checked by clang-format and clang-tidy. Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/runtime-dir.sh

status=0
timings=()
# Runs one stage and prints its time; a failed stage fails the run but the
# others still run, so one report shows everything that is wrong.
stage() {
  local name=$1 started=$SECONDS code=0
  shift
  "$@" || code=$?
  local took=$((SECONDS - started))
  local line
  line=$(printf '== %s: %dm%02ds' "$name" $((took / 60)) $((took % 60)))
  ((code == 0)) || line+=" (failed)"
  timings+=("$line")
  echo "$line"
  return "$code"
}

# Formatting is part of the build's rules: any difference fails the run.
format_check() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

tsan_tests() {
  TSAN_OPTIONS="suppressions=$PWD/tests/tsan_suppressions.txt second_deadlock_stack=1" \
    ctest --test-dir build-clang --output-on-failure -j2
}

# A build that fails leaves nothing to test.
stage "build" bash scripts/setup.sh || exit 1
stage "build-asan" bash scripts/setup.sh --sanitize || exit 1
stage "build-clang" bash scripts/setup.sh --clang || exit 1
stage "clang-format" format_check || status=1
stage "clang-tidy" bash scripts/tidy.sh linux || status=1
stage "tests" ctest --test-dir build --output-on-failure -j2 || status=1
stage "tests-asan" env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 || status=1
stage "tests-clang-tsan" tsan_tests || status=1
# The zip tool's reading of old archives under libFuzzer, for a bounded time.
stage "fuzz" bash scripts/fuzz.sh 60 || status=1
# The Windows programs and their tests under Wine: a build of its own, after the
# Linux stages so that a Linux failure shows first.
if stage "windows (build and tests under Wine)" bash scripts/windows.sh --test; then
  stage "clang-tidy (Windows)" bash scripts/tidy.sh windows || status=1
  # The zip package and the installer a Windows user gets, each run from a
  # fresh Wine prefix, and the pictures of every window, kept in build-win/pictures.
  stage "windows package" bash scripts/windows-package-check.sh || status=1
  stage "windows installer" bash scripts/windows-installer-check.sh || status=1
  stage "windows pictures" bash scripts/windows-pictures.sh build-win/pictures || status=1
  stage "windows installer pictures" bash scripts/windows-installer-pictures.sh build-win/pictures ||
    status=1
else
  status=1
fi

printf '%s\n' "${timings[@]}"
exit $status
