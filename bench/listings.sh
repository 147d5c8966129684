#!/usr/bin/env bash
# The import of an ls-lR beside the star import of the same files, run alternately, each on a
# fresh prepared catalogue: the star index from foliot-genindex, the ls-lR written from it by
# awk (one block, the same names, dates and a size per file), inside a mirror layout so that it
# imports without the dialog. Then the largest memory of one run of each.
# With FOLIOT_BASELINE_BUILD set to the build folder of an earlier revision, that revision's
# star import of the same index runs beside them: what recognising other listings costs a star
# index.
# Usage: bash bench/listings.sh [BUILD_DIR]   (FOLIOT_BENCH_LINES, default 1000000; FOLIOT_BENCH_RUNS, default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
lines=${FOLIOT_BENCH_LINES:-1000000}
runs=${FOLIOT_BENCH_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
listing=$work/mirror/ftp.example.org/pub/synthetic/ls-lR
mkdir -p "$work/star" "$(dirname "$listing")"
"$build/foliot-genindex" "$lines" > "$work/index.txt"
# A star line "NAME.EXT    YYMMDD  description" becomes "-rw-r--r-- 1 ftp ftp SIZE Mon DD  YYYY NAME".
awk 'BEGIN { split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", m, " "); print "total 1" }
     NR > 3 && $2 ~ /^[0-9][0-9][0-9][0-9][0-9][0-9]$/ {
       yy = substr($2, 1, 2) + 0; year = (yy < 30 ? 2000 : 1900) + yy
       printf "-rw-r--r--    1 ftp      ftp      %10d %s %2d  %d %s\n", NR * 7, m[substr($2, 3, 2) + 0], substr($2, 5, 2) + 0, year, $1
     }' "$work/index.txt" > "$listing"
cp "$build/foliot" "$work/star/foliot"
cp "$build/foliot" "$work/mirror/foliot"

# A fresh prepared catalogue in the folder, as the program finds it after installing.
prepare() { echo "rm -f $2/FOLIOT.mdb && $1/foliot-mkcatalogue $2/FOLIOT.mdb && sqlite3 $2/FOLIOT.mdb 'UPDATE System SET ShowMain = 0'"; }
run() { echo "QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null $1/foliot $2"; }
commands=("star index" "$(prepare "$build" "$work/star")" "$(run "$work/star" "$work/index.txt")"
          "ls-lR" "$(prepare "$build" "$work/mirror")" "$(run "$work/mirror" "$listing")")
if [ -n "${FOLIOT_BASELINE_BUILD:-}" ]; then
  baseline=$(cd "$FOLIOT_BASELINE_BUILD" && pwd)
  mkdir -p "$work/before"
  cp "$baseline/foliot" "$work/before/foliot"
  commands=("star index, earlier revision" "$(prepare "$baseline" "$work/before")" "$(run "$work/before" "$work/index.txt")"
            "${commands[@]}")
fi
python3 "$here/alternate.py" "$runs" "${commands[@]}"
echo "files: star $(sqlite3 "$work/star/FOLIOT.mdb" 'SELECT count(*) FROM file'), ls-lR $(sqlite3 "$work/mirror/FOLIOT.mdb" 'SELECT count(*) FROM file')"
for d in star mirror; do
  eval "$(prepare "$build" "$work/$d")"
  target=$work/index.txt; [ "$d" = mirror ] && target=$listing
  /usr/bin/time -f "largest memory, $d: %M KB" env QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null \
    "$work/$d/foliot" "$target" 2>&1 | grep 'largest memory'
done
