#!/usr/bin/env bash
# Formats every C++ file of the repository with clang-format-14 and the .clang-format beside
# this folder. With --check it changes nothing, names each file that is not formatted and fails
# when there is one.
#
#   bash scripts/format.sh [--check] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
clang_format=${CLANG_FORMAT:-clang-format-14}
command -v "$clang_format" >/dev/null || { echo "$clang_format is not installed (scripts/setup-debian.sh installs it)" >&2; exit 2; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
fi
[ ${#files[@]} -gt 0 ] || exit 0
if [ "$check" -eq 0 ]; then
  "$clang_format" --style=file -i "${files[@]}"
  exit 0
fi
unformatted=0
for f in "${files[@]}"; do
  if ! "$clang_format" --style=file "$f" | cmp -s "$f" -; then
    echo "not formatted: $f" >&2
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "$unformatted file(s) not formatted; run scripts/format.sh" >&2
  exit 1
fi
