#!/usr/bin/env bash
# bench/search.sh [BUILD_DIR]
#
# The search over 1,000,000 files, and what its index costs an import, each against its
# baseline in the same run:
#   imports   a synthetic index of 1,000,000 lines (foliot-genindex) into an empty catalogue
#             without the search index (a version-1 catalogue) and into one with it, the latter
#             alone and followed by the catch-up of its index; then a newer listing of the same
#             files, every description changed, imported into each of the filled catalogues
#             (with the index: import and catch-up, with statement journals in files as SQLite
#             keeps them by default and in memory); and the upgrade of the filled version-1
#             catalogue. hyperfine runs every command in one run, each on a fresh copy.
#   first     screens of a table of terms in every order, in the catalogue of the first import
#             with its index caught up, against the statement a search without an index would
#             be (foliot-search-bench first-screen).
#   catch-up  the search index's catch-up of the first import's files, in one transaction against
#             parts on a thread of its own (foliot-search-bench catch-up), by turns, with the
#             longest read and write of the window's connection during the parts.
#   typing    the same terms as the file list searches while the user types: the first screen and
#             every match read on the window's thread, as before, against both read off it
#             (foliot-search-bench typing): the time to the first screen and the longest step on
#             the window's thread.
# Builds foliot-search-bench, foliot-mkcatalogue and foliot-genindex in BUILD_DIR (default
# build/, configured with FOLIOT_BUILD_BENCH=ON).
#
# With FOLIOT_BENCH_TRIGGERS=1 it also imports into two catalogues of other designs, beside the
# one without the index: one whose triggers write the index row by row (AFTER INSERT, AFTER
# DELETE and AFTER UPDATE, the 'delete' command of external-content tables), and one with a
# single trigger that never fires (AFTER INSERT ... WHEN 0), which shows what any trigger on
# `file` costs an import. Each takes minutes per run.
#
# Environment: FOLIOT_BENCH_LINES (default 1000000), FOLIOT_BENCH_RUNS (hyperfine runs per
# command, default 3), FOLIOT_BENCH_SCREEN_RUNS (runs of each first screen, default 5),
# FOLIOT_BENCH_TRIGGERS=1 (see above), FOLIOT_BENCH_KEEP=1 keeps the work folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
lines=${FOLIOT_BENCH_LINES:-1000000}
runs=${FOLIOT_BENCH_RUNS:-3}
screen_runs=${FOLIOT_BENCH_SCREEN_RUNS:-5}
import_limit_ratio=1.5

for tool in cmake ninja hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run bash scripts/setup-debian.sh" >&2; exit 2; }
done
cmake -S "$repo" -B "$build" -G Ninja -DFOLIOT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target foliot-search-bench foliot-mkcatalogue foliot-genindex
bench="$build/foliot-search-bench"
[ -x "$bench" ] || { echo "$bench was not built" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/foliot-search-bench.XXXXXX")
if [ "${FOLIOT_BENCH_KEEP:-0}" = 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi

echo "generating two listings of $lines files: the same names, other descriptions and dates"
"$build/foliot-genindex" "$lines" 1234 >"$work/index.txt"
"$build/foliot-genindex" "$lines" 4321 >"$work/newer.txt"

# The catalogue with the index is a prepared one; the one without is the same made version 1.
"$build/foliot-mkcatalogue" "$work/with-fresh.mdb"
"$build/foliot-mkcatalogue" "$work/without-fresh.mdb"
sqlite3 -bail "$work/without-fresh.mdb" "DROP TRIGGER file_search_update; DROP TRIGGER file_search_delete;
  DROP TABLE file_search; DROP TABLE file_search_state; DROP TABLE file_search_pending; PRAGMA user_version = 1;"

q() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
fresh() { echo "rm -f $(q "$work/$2")-journal && cp $(q "$work/$1") $(q "$work/$2")"; }

echo
echo "== imports into empty catalogues: $runs runs each"
hyperfine --runs "$runs" --export-csv "$work/import.csv" \
  --prepare "$(fresh without-fresh.mdb without.mdb)" -n "without the index" \
  "$(q "$bench") import $(q "$work/without.mdb") $(q "$work/index.txt")" \
  --prepare "$(fresh with-fresh.mdb with.mdb)" -n "with the index: import alone" \
  "$(q "$bench") import $(q "$work/with.mdb") $(q "$work/index.txt")" \
  --prepare "$(fresh with-fresh.mdb with.mdb)" -n "with the index: import and catch-up" \
  "$(q "$bench") import $(q "$work/with.mdb") $(q "$work/index.txt") catch-up"

# The filled catalogues the later steps start from, and one run of each with its own split.
echo
cp "$work/without-fresh.mdb" "$work/without-filled.mdb"
cp "$work/with-fresh.mdb" "$work/with-filled.mdb"
echo "without the index: $("$bench" import "$work/without-filled.mdb" "$work/index.txt")"
echo "with the index:    $("$bench" import "$work/with-filled.mdb" "$work/index.txt" catch-up)"

if [ "${FOLIOT_BENCH_TRIGGERS:-0}" = 1 ]; then
  cp "$work/without-fresh.mdb" "$work/rows-fresh.mdb"
  sqlite3 -bail "$work/rows-fresh.mdb" <<'SQL'
CREATE VIRTUAL TABLE file_search USING fts5(name, dsc, userdsc, notes, content='file', content_rowid='file',
                                            tokenize='trigram', detail=none);
CREATE TRIGGER file_search_insert AFTER INSERT ON file BEGIN
  INSERT INTO file_search (rowid, name, dsc, userdsc, notes) VALUES (new.file, new.name, new.dsc, new.userdsc, new.notes);
END;
CREATE TRIGGER file_search_delete AFTER DELETE ON file BEGIN
  INSERT INTO file_search (file_search, rowid, name, dsc, userdsc, notes)
  VALUES ('delete', old.file, old.name, old.dsc, old.userdsc, old.notes);
END;
CREATE TRIGGER file_search_update AFTER UPDATE OF name, dsc, userdsc, notes ON file BEGIN
  INSERT INTO file_search (file_search, rowid, name, dsc, userdsc, notes)
  VALUES ('delete', old.file, old.name, old.dsc, old.userdsc, old.notes);
  INSERT INTO file_search (rowid, name, dsc, userdsc, notes) VALUES (new.file, new.name, new.dsc, new.userdsc, new.notes);
END;
SQL
  cp "$work/without-fresh.mdb" "$work/idle-fresh.mdb"
  sqlite3 -bail "$work/idle-fresh.mdb" "CREATE TABLE idle (file INTEGER PRIMARY KEY);
    CREATE TRIGGER idle_insert AFTER INSERT ON file WHEN 0 BEGIN INSERT INTO idle (file) VALUES (new.file); END;"
  echo
  echo "== imports into empty catalogues of other designs: $runs runs each"
  hyperfine --runs "$runs" --export-csv "$work/triggers.csv" \
    --prepare "$(fresh without-fresh.mdb without.mdb)" -n "without the index" \
    "$(q "$bench") import $(q "$work/without.mdb") $(q "$work/index.txt")" \
    --prepare "$(fresh rows-fresh.mdb rows.mdb)" -n "triggers writing the index row by row" \
    "$(q "$bench") import $(q "$work/rows.mdb") $(q "$work/index.txt")" \
    --prepare "$(fresh idle-fresh.mdb idle.mdb)" -n "one trigger that never fires" \
    "$(q "$bench") import $(q "$work/idle.mdb") $(q "$work/index.txt")"
fi

echo
echo "== a newer listing of the same files, every description changed: $runs runs each"
hyperfine --runs "$runs" --export-csv "$work/reimport.csv" \
  --prepare "$(fresh without-filled.mdb without.mdb)" -n "again without the index" \
  "$(q "$bench") import $(q "$work/without.mdb") $(q "$work/newer.txt")" \
  --prepare "$(fresh with-filled.mdb with.mdb)" -n "again with the index and catch-up" \
  "$(q "$bench") import $(q "$work/with.mdb") $(q "$work/newer.txt") catch-up" \
  --prepare "$(fresh with-filled.mdb with.mdb)" -n "again with the index and catch-up and journals in memory" \
  "$(q "$bench") import $(q "$work/with.mdb") $(q "$work/newer.txt") catch-up memory-journal"

echo
echo "== the upgrade of the filled version-1 catalogue: $runs runs"
hyperfine --runs "$runs" --export-csv "$work/upgrade.csv" \
  --prepare "$(fresh without-filled.mdb upgraded.mdb)" -n "upgrade" "$(q "$bench") upgrade $(q "$work/upgraded.mdb")"

echo
echo "== the catch-up of every file behind: in one transaction, as the window's thread ran it before the"
echo "   main window opened, against parts on a thread of its own with the window's reads and writes beside"
echo "   it; $runs runs each, by turns"
cp "$work/with-fresh.mdb" "$work/behind-filled.mdb"
"$bench" import "$work/behind-filled.mdb" "$work/index.txt" >/dev/null
for run in $(seq "$runs"); do
  for way in one parts; do
    rm -f "$work/behind.mdb-journal"
    cp "$work/behind-filled.mdb" "$work/behind.mdb"
    "$bench" catch-up "$work/behind.mdb" "$way"
  done
done
rm -f "$work/behind.mdb" "$work/behind.mdb-journal" "$work/behind-filled.mdb"

echo
echo "== first screens"
echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo); SQLite $(sqlite3 --version | cut -d' ' -f1);" \
  "$(grep -m1 CMAKE_BUILD_TYPE: "$build/CMakeCache.txt" | cut -d= -f2 | grep . || echo RelWithDebInfo) build;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
"$bench" first-screen "$work/with-filled.mdb" "$screen_runs" || status=1
echo
echo "== typing"
"$bench" typing "$work/with-filled.mdb" "$screen_runs" || status=1

mean() { awk -F, -v name="$1" '$1 == name { print $2 }' "$2"; }
without=$(mean "without the index" "$work/import.csv")
alone=$(mean "with the index: import alone" "$work/import.csv")
caught=$(mean "with the index: import and catch-up" "$work/import.csv")
again_without=$(mean "again without the index" "$work/reimport.csv")
again_with=$(mean "again with the index and catch-up" "$work/reimport.csv")
again_memory=$(mean "again with the index and catch-up and journals in memory" "$work/reimport.csv")
upgrade=$(mean "upgrade" "$work/upgrade.csv")
echo
awk -v w="$without" -v a="$alone" -v c="$caught" -v gw="$again_without" -v gi="$again_with" -v gm="$again_memory" \
  -v u="$upgrade" -v limit="$import_limit_ratio" -v lines="$lines" 'BEGIN {
    printf("import of %d lines: without the index %.2f s; with it %.2f s alone (%.2f), %.2f s with the catch-up (%.2f, target at most %.1f): %s\n",
           lines, w, a, a / w, c, c / w, limit, c / w <= limit ? "within" : "OVER")
    printf("newer listing, every description changed: without %.2f s; with the index and catch-up %.2f s (%.2f); journals in memory %.2f s (%.2f)\n",
           gw, gi, gi / gw, gm, gm / gw)
    printf("upgrade of the %d files of a version-1 catalogue: %.2f s, %.2f of their import without the index\n", lines, u, u / w)
  }'
if [ -f "$work/triggers.csv" ]; then
  awk -v w="$(mean "without the index" "$work/triggers.csv")" -v r="$(mean "triggers writing the index row by row" "$work/triggers.csv")" \
    -v i="$(mean "one trigger that never fires" "$work/triggers.csv")" 'BEGIN {
      printf("other designs, in their own run: without the index %.2f s; triggers writing the index row by row %.2f s (%.2f); one trigger that never fires %.2f s (%.2f)\n",
             w, r, r / w, i, i / w)
    }'
fi
exit "$status"
