#!/usr/bin/env bash
# Installs what is missing, builds, and starts FOLIOT on the sample index file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh
exec build/foliot "$PWD/samples/sample-index.txt"
