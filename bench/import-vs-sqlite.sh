#!/usr/bin/env bash
# bench/import-vs-sqlite.sh [BUILD_DIR]
#
# Times foliot importing a synthetic index of 1,000,000 file lines into an empty catalogue
# against the sqlite3 shell loading the same rows into the same `file` table (same indexes, one
# transaction) the fastest way the shell has: `.import --csv` into a stage table without
# indexes, then one `INSERT ... SELECT` into `file`. The commands run alternately
# (bench/alternate.py), each after a fresh copy of its empty catalogue. With
# FOLIOT_BENCH_NEWER=1, a newer listing of the same directory (the same name stems, each with
# another extension, date and description) imported into the filled catalogue runs beside
# them. Prints the ratios to the shell's time and foliot's peak RSS, and checks both
# catalogues end up with the same rows.
# Builds nothing: BUILD_DIR (default build/) must hold foliot, foliot-mkcatalogue and
# foliot-genindex, e.g. from `bash scripts/build.sh`.
#
# Environment: FOLIOT_BENCH_LINES (default 1000000), FOLIOT_BENCH_RUNS (runs per command,
# default 5), FOLIOT_BENCH_NEWER=1, FOLIOT_BENCH_KEEP=1 keeps the work folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" 2>/dev/null && pwd) || { echo "no build folder ${1:-$repo/build}" >&2; exit 2; }
lines=${FOLIOT_BENCH_LINES:-1000000}
runs=${FOLIOT_BENCH_RUNS:-5}
time_limit_ratio=0.5
memory_limit_kb=$((64 * 1024))

for program in foliot foliot-mkcatalogue foliot-genindex; do
  [ -x "$build/$program" ] || { echo "$build/$program is missing: build first (bash scripts/build.sh)" >&2; exit 2; }
done
for tool in python3 sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run bash scripts/setup-debian.sh" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/foliot-import-bench.XXXXXX")
if [ "${FOLIOT_BENCH_KEEP:-0}" = 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# Qt wants a private runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

index="$work/index.txt"
csv="$work/rows.csv"
program="$work/program"
foliot_fresh="$work/foliot-fresh.mdb"
sqlite_fresh="$work/sqlite-fresh.mdb"
sqlite_db="$work/sqlite.mdb"

echo "generating an index of $lines file lines"
"$build/foliot-genindex" "$lines" >"$index"

mkdir "$program"
cp "$build/foliot" "$program/foliot"
"$build/foliot-mkcatalogue" "$foliot_fresh"
# The program ends after each import instead of opening its main window.
sqlite3 "$foliot_fresh" "UPDATE System SET ShowMain = 0"

run_foliot() {
  (cd "$program" && QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null ./foliot "$1")
}

# The site and directory keys the rows get come from the import itself: foliot imports the
# header alone (an index without file lines) into a scratch copy of the fresh catalogue.
"$build/foliot-genindex" 0 >"$work/header.txt"
cp "$foliot_fresh" "$program/FOLIOT.mdb"
run_foliot "$work/header.txt" 2>/dev/null
read -r site directory < <(sqlite3 -separator ' ' "$program/FOLIOT.mdb" \
  "SELECT site, directory FROM directory WHERE lastup IS NOT NULL")
[ -n "${directory:-}" ] || { echo "foliot did not import the header of the index" >&2; exit 1; }
echo "the index lands in site $site, directory $directory"

echo "writing the same rows as CSV"
awk -v site="$site" -v directory="$directory" -f "$repo/bench/index-to-csv.awk" "$index" >"$csv"

# The shell's fastest load into a table with indexes: `.import` into a stage table without any
# (eight columns, as many as the CSV has), then one INSERT ... SELECT that fills `file` and its
# indexes, all in one transaction as foliot's import is. The other columns keep their defaults,
# as they do in foliot's rows.
"$build/foliot-mkcatalogue" "$sqlite_fresh"
cat >"$work/import.sql" <<SQL
BEGIN;
CREATE TABLE stage (site, directory, name, date, dsc, userdsc, deleted, new);
.import --csv '$csv' stage
INSERT INTO file (site, directory, name, date, dsc, userdsc, deleted, new)
  SELECT site, directory, name, date, dsc, userdsc, deleted, new FROM stage;
DROP TABLE stage;
COMMIT;
SQL

q() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
foliot_cmd="cd $(q "$program") && QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null ./foliot $(q "$index")"
foliot_prepare="rm -f $(q "$program/FOLIOT.mdb-journal") && cp $(q "$foliot_fresh") $(q "$program/FOLIOT.mdb")"
sqlite_cmd="sqlite3 -bail $(q "$sqlite_db") < $(q "$work/import.sql")"
sqlite_prepare="rm -f $(q "$sqlite_db-journal") && cp $(q "$sqlite_fresh") $(q "$sqlite_db")"
commands=("sqlite3 stage + INSERT SELECT" "$sqlite_prepare" "$sqlite_cmd" "foliot first import" "$foliot_prepare" "$foliot_cmd")

if [ "${FOLIOT_BENCH_NEWER:-0}" = 1 ]; then
  # The same names with other dates and descriptions, and a later "Last Updated".
  newer="$work/newer.txt"
  "$build/foliot-genindex" "$lines" 99 | sed '2s|Last Updated: 12/22/26|Last Updated: 12/23/26|' >"$newer"
  filled="$work/foliot-filled.mdb"
  eval "$foliot_prepare"
  run_foliot "$index" 2>/dev/null
  cp "$program/FOLIOT.mdb" "$filled"
  newer_prepare="rm -f $(q "$program/FOLIOT.mdb-journal") && cp $(q "$filled") $(q "$program/FOLIOT.mdb")"
  newer_cmd="cd $(q "$program") && QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null ./foliot $(q "$newer")"
  commands+=("foliot newer listing" "$newer_prepare" "$newer_cmd")
fi

echo
python3 "$repo/bench/alternate.py" "$runs" "${commands[@]}" | tee "$work/times.txt"

# Peak memory: one more run of each under /usr/bin/time.
peak_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
eval "$sqlite_prepare"
/usr/bin/time -v -o "$work/sqlite.time" sh -c "$sqlite_cmd"
eval "$foliot_prepare"
/usr/bin/time -v -o "$work/foliot.time" sh -c "cd $(q "$program") && QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null exec ./foliot $(q "$index")" 2>/dev/null
foliot_kb=$(peak_kb "$work/foliot.time")
sqlite_kb=$(peak_kb "$work/sqlite.time")

# Both catalogues now hold the rows of their last run: they must hold every line, and the same rows.
status=0
for db in "$program/FOLIOT.mdb" "$sqlite_db"; do
  count=$(sqlite3 "$db" "SELECT count(*) FROM file")
  if [ "$count" != "$lines" ]; then
    echo "FAIL: $(basename "$db") holds $count files, not $lines" >&2
    status=1
  fi
done
dump() { sqlite3 -quote "$1" "SELECT * FROM file ORDER BY file" | md5sum | cut -d' ' -f1; }
if [ "$(dump "$program/FOLIOT.mdb")" != "$(dump "$sqlite_db")" ]; then
  echo "FAIL: the two catalogues hold different file rows" >&2
  status=1
fi

mean() { awk -v name="$1" 'index($0, name) == 1 { for (i = 1; i <= NF; ++i) if ($i == "s") { print $(i - 1); exit } }' "$work/times.txt"; }
foliot_s=$(mean "foliot first import")
sqlite_s=$(mean "sqlite3 stage + INSERT SELECT")

echo
echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
awk -v f="$foliot_s" -v s="$sqlite_s" -v limit="$time_limit_ratio" -v fk="$foliot_kb" -v sk="$sqlite_kb" \
  -v mlimit="$memory_limit_kb" -v lines="$lines" 'BEGIN {
    ratio = f / s
    printf("import of %d lines: foliot %.3f s, sqlite3 stage + INSERT SELECT %.3f s (means of the runs above)\n", lines, f, s)
    printf("ratio foliot / sqlite3: %.2f (target at most %.1f): %s\n", ratio, limit, ratio <= limit ? "within" : "OVER")
    printf("per line: foliot %.2f us\n", f / lines * 1e6)
    printf("peak RSS: foliot %.1f MB (target under %d MB): %s; sqlite3 %.1f MB; ratio %.2f\n",
           fk / 1024, mlimit / 1024, fk < mlimit ? "within" : "OVER", sk / 1024, fk / sk)
  }'
[ "$status" -eq 0 ] && echo "row check: both catalogues hold the same $lines file rows"
exit "$status"
