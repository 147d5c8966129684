#!/usr/bin/env bash
# Configures and builds FOLIOT into build/ (or $FOLIOT_BUILD_DIR), with extra CMake options from the arguments.
# FOLIOT_WERROR=ON (as CI sets it) makes every compiler warning fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${FOLIOT_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja ${FOLIOT_WERROR:+-DFOLIOT_WERROR="$FOLIOT_WERROR"} "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
