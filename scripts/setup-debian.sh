#!/usr/bin/env bash
# Installs, from Debian's packages only, what building, running and testing FOLIOT needs.
# Safe to run again: packages already present are left alone. Run as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine time
  fonts-dejavu-core desktop-file-utils
  xvfb openbox xdotool
  clang-14 libclang-rt-14-dev clang-format-14
  libcurl4-openssl-dev python3-pyftpdlib libcli11-dev openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
