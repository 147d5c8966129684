#!/usr/bin/env bash
# bench/keywords.sh [BUILD_DIR]
#
# Times "Refresh All" of the keyword index (refreshAllKeywords, with a progress that does
# nothing) over a synthetic catalogue of 1,000,000 files and 1,000 entries, side by side with
# two sqlite3 shell baselines in the same run:
#   the floor   the shell reading the four matched columns of every file and inserting the same
#               links the refresh wrote (copied beforehand into a table, in the order written),
#               in one transaction with the removal of the old links, as the refresh does, and
#               with the page cache size the refresh runs with;
#   the naive   the single INSERT ... SELECT a user would write, joining "Index" and file on
#               instr(lower(...), lower(word)), run over 10 of the entries and scaled by 100.
# Also measures the peak memory of the refresh, and checks its links: the same as the naive
# statement's on those 10 entries, no link twice, in file order, and, for accented words (where
# lower() does not fold), the same as an independent fold's. Exits 1 when a check fails.
# Builds nothing: BUILD_DIR (default build/) must hold foliot-keywords-bench and
# foliot-mkcatalogue, e.g. from `bash scripts/build.sh -DFOLIOT_BUILD_BENCH=ON`.
#
# Environment: FOLIOT_BENCH_FILES (default 1000000), FOLIOT_BENCH_WORDS (default 1000),
# FOLIOT_BENCH_RUNS (hyperfine runs of the refresh and the floor, default 5),
# FOLIOT_BENCH_NAIVE_RUNS (runs of the naive statement, default 3), FOLIOT_BENCH_KEEP=1 keeps
# the work folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" 2>/dev/null && pwd) || { echo "no build folder ${1:-$repo/build}" >&2; exit 2; }
files=${FOLIOT_BENCH_FILES:-1000000}
words=${FOLIOT_BENCH_WORDS:-1000}
runs=${FOLIOT_BENCH_RUNS:-5}
naive_runs=${FOLIOT_BENCH_NAIVE_RUNS:-3}
time_limit_ratio=2
speedup_target=100
memory_limit_kb=$((256 * 1024))

bench="$build/foliot-keywords-bench"
for program in foliot-keywords-bench foliot-mkcatalogue; do
  [ -x "$build/$program" ] || {
    echo "$build/$program is missing: build first (bash scripts/build.sh -DFOLIOT_BUILD_BENCH=ON)" >&2
    exit 2
  }
done
for tool in hyperfine sqlite3 awk; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run bash scripts/setup-debian.sh" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/foliot-keywords-bench.XXXXXX")
if [ "${FOLIOT_BENCH_KEEP:-0}" = 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi

catalogue="$work/refresh.mdb"
floor_db="$work/floor.mdb"
naive_db="$work/naive.mdb"

echo "filling a catalogue with $files files and $words entries"
"$build/foliot-mkcatalogue" "$catalogue"
"$bench" fill "$catalogue" "$files" "$words" "$work/sample.txt"
sample=$(paste -sd, "$work/sample.txt")
[ "$(wc -l <"$work/sample.txt")" -eq 10 ] || { echo "FAIL: the catalogue has no 10 sample entries" >&2; exit 1; }

# The first refresh writes the links the floor inserts; it also warms the catalogue.
echo
echo "first refresh"
"$bench" refresh "$catalogue" | tee "$work/first-refresh.txt"
first_links=$(sqlite3 "$catalogue" "SELECT count(*) FROM IndexLink")
cache_size=$(awk '/^page cache during the refresh: cache_size/ { print $NF }' "$work/first-refresh.txt")
[ -n "$cache_size" ] || { echo "FAIL: the refresh did not tell its page cache size" >&2; exit 1; }

echo
echo "links:"
sqlite3 -separator ' ' "$catalogue" <<'SQL'
SELECT printf('  %d links, %d files with at least one, %d of %d entries with at least one',
  (SELECT count(*) FROM IndexLink), (SELECT count(DISTINCT File) FROM IndexLink),
  (SELECT count(DISTINCT "Index") FROM IndexLink), (SELECT count(*) FROM "Index"));
WITH per AS (SELECT i.entry, i.word, count(l.File) AS n FROM "Index" i LEFT JOIN IndexLink l ON l."Index" = i.entry
             GROUP BY i.entry),
     ranked AS (SELECT n, row_number() OVER (ORDER BY n) AS k, count(*) OVER () AS total FROM per)
SELECT printf('  links per entry: median %d, 90th percentile %d, 99th percentile %d, most %d',
  (SELECT n FROM ranked WHERE k = (total + 1) / 2), (SELECT n FROM ranked WHERE k = (total * 9 + 9) / 10),
  (SELECT n FROM ranked WHERE k = (total * 99 + 99) / 100), (SELECT max(n) FROM per));
SELECT printf('  %d entries have words with letters outside ASCII', count(*)) FROM "Index" WHERE word GLOB '*[^ -~]*';
SQL

# The floor: the same links, copied in the order the refresh wrote them.
cp "$catalogue" "$floor_db"
sqlite3 -bail "$floor_db" "CREATE TABLE links_copy AS SELECT \"Index\" AS entry, File AS file FROM IndexLink ORDER BY rowid"
# Two ways of reading the four columns: the shell printing them to /dev/null, and an aggregate
# that reads every value (length() counts the characters of a text) without printing. Both run
# with the page cache the refresh gives itself; the faster of the two is the floor. The
# aggregate once more with SQLite's default page cache shows what that cache alone is worth.
for read in print sum default; do
  {
    echo ".output /dev/null"
    [ "$read" = default ] || echo "PRAGMA cache_size = $cache_size;"
    echo "BEGIN;"
    echo "DELETE FROM IndexLink;"
    if [ "$read" = print ]; then
      echo "SELECT name, dsc, userdsc, notes FROM file;"
    else
      echo "SELECT sum(length(name)), sum(length(dsc)), sum(length(userdsc)), sum(length(notes)) FROM file;"
    fi
    echo "INSERT INTO IndexLink (\"Index\", File) SELECT entry, file FROM links_copy ORDER BY rowid;"
    echo "COMMIT;"
  } >"$work/floor-$read.sql"
done

# The naive statement, over the 10 sample entries only.
cp "$catalogue" "$naive_db"
sqlite3 -bail "$naive_db" "DELETE FROM \"Index\" WHERE entry NOT IN ($sample); DELETE FROM IndexLink;"
cat >"$work/naive.sql" <<'SQL'
INSERT INTO IndexLink ("Index", File) SELECT i.entry, f.file FROM "Index" i JOIN file f ON instr(lower(f.name), lower(i.word)) > 0 OR instr(lower(f.dsc), lower(i.word)) > 0 OR instr(lower(f.userdsc), lower(i.word)) > 0 OR instr(lower(f.notes), lower(i.word)) > 0;
SQL

q() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
refresh_cmd="$(q "$bench") refresh $(q "$catalogue")"
floor_print_cmd="sqlite3 -bail $(q "$floor_db") < $(q "$work/floor-print.sql")"
floor_sum_cmd="sqlite3 -bail $(q "$floor_db") < $(q "$work/floor-sum.sql")"
floor_default_cmd="sqlite3 -bail $(q "$floor_db") < $(q "$work/floor-default.sql")"
naive_cmd="sqlite3 -bail $(q "$naive_db") < $(q "$work/naive.sql")"
naive_prepare="sqlite3 $(q "$naive_db") 'DELETE FROM IndexLink'"

echo
hyperfine --warmup 1 --runs "$runs" --export-csv "$work/times.csv" \
  -n "refresh all" "$refresh_cmd" \
  -n "floor (print)" "$floor_print_cmd" \
  -n "floor (sum)" "$floor_sum_cmd" \
  -n "floor (sum) default cache" "$floor_default_cmd"
hyperfine --runs "$naive_runs" --export-csv "$work/naive-times.csv" \
  --prepare "$naive_prepare" -n "naive 10 entries" "$naive_cmd"

# Peak memory: one more run of each under /usr/bin/time. The refresh runs three times in one
# process here, printing the seconds of each as measured inside it.
peak_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
echo
/usr/bin/time -v -o "$work/refresh.time" "$bench" refresh "$catalogue" 3
/usr/bin/time -v -o "$work/floor.time" sh -c "$floor_print_cmd"
eval "$naive_prepare"
/usr/bin/time -v -o "$work/naive.time" sh -c "$naive_cmd"
refresh_kb=$(peak_kb "$work/refresh.time")
floor_kb=$(peak_kb "$work/floor.time")
naive_kb=$(peak_kb "$work/naive.time")

# Checks.
echo
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
links=$(sqlite3 "$catalogue" "SELECT count(*) FROM IndexLink")
distinct=$(sqlite3 "$catalogue" "SELECT count(*) FROM (SELECT DISTINCT \"Index\", File FROM IndexLink)")
[ "$links" = "$first_links" ] || fail "the refresh wrote $first_links links first and $links at the end"
[ "$links" = "$distinct" ] || fail "the refresh wrote $((links - distinct)) links twice"
# The matches list shows an entry's links in the order they were written: in file order.
unordered=$(sqlite3 "$catalogue" "SELECT count(*) FROM (SELECT File, lag(File) OVER (ORDER BY rowid) AS previous
                                                       FROM IndexLink) WHERE File < previous")
[ "$unordered" = 0 ] || fail "$unordered links were written after a link of a later file"
floor_links=$(sqlite3 "$floor_db" "SELECT count(*) FROM IndexLink")
[ "$floor_links" = "$links" ] || fail "the floor inserted $floor_links links, not $links"

# The naive statement's links and the refresh's on the 10 entries, as sets.
sqlite3 "$catalogue" "ATTACH $(q "$naive_db") AS naive;
  SELECT 'only the refresh', \"Index\", File FROM (SELECT \"Index\", File FROM main.IndexLink WHERE \"Index\" IN ($sample)
                                                   EXCEPT SELECT \"Index\", File FROM naive.IndexLink);
  SELECT 'only the naive', \"Index\", File FROM (SELECT \"Index\", File FROM naive.IndexLink
                                                 EXCEPT SELECT \"Index\", File FROM main.IndexLink WHERE \"Index\" IN ($sample));" \
  >"$work/differences.txt"
echo "the 10 sample entries (entry, word, links of the refresh, links of the naive statement):"
sqlite3 -separator ' ' "$catalogue" "ATTACH $(q "$naive_db") AS naive;
  SELECT printf('  %6d %-16s %8d %8d', entry, word, mine, theirs) FROM (
    SELECT i.entry, i.word, (SELECT count(*) FROM main.IndexLink WHERE \"Index\" = i.entry) AS mine,
           (SELECT count(*) FROM naive.IndexLink WHERE \"Index\" = i.entry) AS theirs
    FROM main.\"Index\" i WHERE i.entry IN ($sample)) ORDER BY mine DESC;"
if [ -s "$work/differences.txt" ]; then
  fail "the refresh and the naive statement link different files on the 10 entries ($(wc -l <"$work/differences.txt") links differ), e.g.:"
  head -20 "$work/differences.txt" >&2
else
  echo "  the same links, as sets"
fi
"$bench" check-accented "$catalogue" 3 || fail "accented words link other files than the check's fold finds"

mean() { awk -F, -v name="$1" '$1 == name { print $2 }' "$2"; }
refresh_s=$(mean "refresh all" "$work/times.csv")
floor_print_s=$(mean "floor (print)" "$work/times.csv")
floor_sum_s=$(mean "floor (sum)" "$work/times.csv")
floor_default_s=$(mean "floor (sum) default cache" "$work/times.csv")
naive_s=$(mean "naive 10 entries" "$work/naive-times.csv")

echo
echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo); SQLite $(sqlite3 --version | cut -d' ' -f1)"
awk -v r="$refresh_s" -v fp="$floor_print_s" -v fs="$floor_sum_s" -v fd="$floor_default_s" -v n="$naive_s" -v limit="$time_limit_ratio" \
  -v target="$speedup_target" -v rk="$refresh_kb" -v fk="$floor_kb" -v nk="$naive_kb" -v mlimit="$memory_limit_kb" \
  -v files="$files" -v words="$words" -v links="$links" -v cache="$cache_size" 'BEGIN {
    floor = fp < fs ? fp : fs
    scaled = n * words / 10
    printf("refresh all of %d files and %d entries (%d links): %.3f s (mean of the runs above)\n", files, words, links, r)
    printf("page cache of the refresh and of the floor: cache_size %s\n", cache)
    printf("(a) floor: %.3f s (printing %.3f s, aggregate %.3f s); refresh / floor %.2f (target at most %d): %s\n",
           floor, fp, fs, r / floor, limit, r / floor <= limit ? "within" : "OVER")
    printf("    the aggregate with the default page cache: %.3f s; refresh / that %.2f\n", fd, r / fd)
    printf("(b) naive statement: %.3f s for 10 entries, %.1f s scaled to %d; naive / refresh %.0f (target at least %d): %s\n",
           n, scaled, words, scaled / r, target, scaled / r >= target ? "within" : "UNDER")
    printf("(c) peak RSS: refresh %.1f MB (target under %d MB): %s; floor %.1f MB, naive %.1f MB\n",
           rk / 1024, mlimit / 1024, rk < mlimit ? "within" : "OVER", fk / 1024, nk / 1024)
  }'
[ "$status" -eq 0 ] && echo "checks: passed"
exit "$status"
