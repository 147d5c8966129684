#!/usr/bin/env bash
# Builds FOLIOT with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test there. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
FOLIOT_BUILD_DIR=build-asan bash scripts/build.sh -DFOLIOT_SANITIZE=ON -DFOLIOT_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
