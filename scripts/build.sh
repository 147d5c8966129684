#!/usr/bin/env bash
# Configures and builds FOLIOT into build/ (or $FOLIOT_BUILD_DIR), with extra CMake options from the arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${FOLIOT_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
