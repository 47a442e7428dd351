#!/usr/bin/env bash
# Sets up Corvane and runs every test, in the normal build and in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/runtime-dir.sh
bash scripts/setup.sh --sanitize
status=0
# Formatting is part of the build's rules: any difference fails the run.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || status=1
ctest --test-dir build --output-on-failure -j2 || status=1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 || status=1
exit $status
