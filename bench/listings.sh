#!/usr/bin/env bash
# The import of an ls-lR beside the star import of the same files, run alternately, each on a
# fresh prepared catalogue: the star index from foliot-genindex, the ls-lR written from it by
# awk (one block, the same names, dates and a size per file).
# Usage: bash bench/listings.sh [BUILD_DIR]   (FOLIOT_BENCH_LINES, default 1000000)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
lines=${FOLIOT_BENCH_LINES:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/star" "$work/mirror/ftp.example.org/pub/synthetic"
"$build/foliot-genindex" "$lines" > "$work/index.txt"
# A star line "NAME.EXT    YYMMDD  description" becomes "-rw-r--r-- 1 ftp ftp SIZE Mon DD  YYYY NAME".
awk 'BEGIN { split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", m, " "); print "total 1" }
     NR > 3 && $2 ~ /^[0-9][0-9][0-9][0-9][0-9][0-9]$/ {
       yy = substr($2, 1, 2) + 0; year = (yy < 30 ? 2000 : 1900) + yy
       printf "-rw-r--r--    1 ftp      ftp      %10d %s %2d  %d %s\n", NR * 7, m[substr($2, 3, 2) + 0], substr($2, 5, 2) + 0, year, $1
     }' "$work/index.txt" > "$work/mirror/ftp.example.org/pub/synthetic/ls-lR"
for d in star mirror; do cp "$build/foliot" "$work/$d/foliot"; done
# A fresh prepared catalogue in the folder, as the program finds it after installing.
prepare() { echo "rm -f $work/$1/FOLIOT.mdb && $build/foliot-mkcatalogue $work/$1/FOLIOT.mdb && sqlite3 $work/$1/FOLIOT.mdb 'UPDATE System SET ShowMain = 0'"; }
hyperfine --runs "${FOLIOT_BENCH_RUNS:-3}" \
  -n "star index" --prepare "$(prepare star)" \
  "QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null $work/star/foliot $work/index.txt" \
  -n "ls-lR" --prepare "$(prepare mirror)" \
  "QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null $work/mirror/foliot $work/mirror/ftp.example.org/pub/synthetic/ls-lR"
echo "files: star $(sqlite3 "$work/star/FOLIOT.mdb" 'SELECT count(*) FROM file'), ls-lR $(sqlite3 "$work/mirror/FOLIOT.mdb" 'SELECT count(*) FROM file')"
