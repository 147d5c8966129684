#!/usr/bin/env bash
# Removes an installed FOLIOT but its catalogue: the programs, the launchers, the manual page,
# the completion, the desktop entry and the icon. Run the copy installed beside the program
# (foliot-uninstall), or give the install prefix (default ~/.local).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -f "$here/foliot" ] && [ "$(basename "$here")" = foliot ]; then
  prefix=$(cd "$here/../.." && pwd)
else
  prefix=${1:-$HOME/.local}
fi
program_dir="$prefix/lib/foliot"
rm -f "$prefix/bin/foliot" "$program_dir/foliot" "$program_dir/foliot-mkcatalogue" \
      "$prefix/bin/foliot-cli" "$program_dir/foliot-cli" "$prefix/share/man/man1/foliot-cli.1" \
      "$prefix/share/bash-completion/completions/foliot-cli" \
      "$prefix/share/applications/foliot.desktop" "$prefix/share/icons/hicolor/scalable/apps/foliot.svg"
if [ -f "$program_dir/FOLIOT.mdb" ]; then
  echo "Kept your catalogue: $program_dir/FOLIOT.mdb"
fi
rm -f "$program_dir/foliot-uninstall"
rmdir "$program_dir" 2>/dev/null || true
