#!/usr/bin/env bash
# Writes the pictures of every window over a fixture catalogue into docs/images, as the README
# shows them; they come from the same offscreen tests that check the windows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export QT_QPA_PLATFORM=offscreen FOLIOT_SCREENSHOTS_DIR="$PWD/docs/images"
build=${FOLIOT_BUILD_DIR:-build}
"$build/gui_screenshots_tests" >/dev/null
"$build/gui_frmworking_tests" importShowsTheWindowFromTheHeaderOnAndCounts >/dev/null
ls docs/images
