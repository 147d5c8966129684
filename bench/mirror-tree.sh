#!/usr/bin/env bash
# The folder import of a mirror tree of 1,500 directories, each with a 00_INDEX.TXT of 17 files
# (25,500 files), beside the star import of one index of the same 25,500 file lines: the
# fastest way the same rows reached the catalogue before folders were read. Run alternately,
# each on a fresh prepared catalogue.
# Usage: bash bench/mirror-tree.sh [BUILD_DIR]   (FOLIOT_BENCH_RUNS, default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${FOLIOT_BENCH_RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/mirror/ftp.example.org
mkdir -p "$work/star" "$tree"
{ printf '**  Index of Synthetic files in ~ftp/pub/synthetic at ftp.example.org [192.0.2.1]  **\n'
  printf '**  Last Updated: 12/22/26  **\n\n'; } > "$work/index.txt"
awk -v tree="$tree" -v index_file="$work/index.txt" 'BEGIN {
  for (d = 0; d < 1500; d++) {
    folder = sprintf("%s/area%02d/dir%04d", tree, d % 30, d)
    system("mkdir -p " folder)
    for (f = 0; f < 17; f++) {
      line = sprintf("F%04d%02d.ZIP     9%d%02d%02d  file %d of directory %d, a shareware utility", d, f, d % 10, f % 12 + 1, f + 1, f, d)
      print line > (folder "/00_INDEX.TXT")
      print line >> index_file
    }
    close(folder "/00_INDEX.TXT")
  }
}'
cp "$build/foliot" "$work/star/foliot"
cp "$build/foliot" "$work/mirror/foliot"
prepare() { echo "rm -f $1/FOLIOT.mdb && $build/foliot-mkcatalogue $1/FOLIOT.mdb && sqlite3 $1/FOLIOT.mdb 'UPDATE System SET ShowMain = 0'"; }
run() { echo "QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null $1/foliot $2"; }
python3 "$here/alternate.py" "$runs" \
  "star index, same rows" "$(prepare "$work/star")" "$(run "$work/star" "$work/index.txt")" \
  "mirror tree, 1,500 listings" "$(prepare "$work/mirror")" "$(run "$work/mirror" "$tree")"
echo "files: star $(sqlite3 "$work/star/FOLIOT.mdb" 'SELECT count(*) FROM file'), tree $(sqlite3 "$work/mirror/FOLIOT.mdb" 'SELECT count(*) FROM file') in $(sqlite3 "$work/mirror/FOLIOT.mdb" 'SELECT count(*) FROM directory') directories"
