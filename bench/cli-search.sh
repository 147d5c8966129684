#!/usr/bin/env bash
# bench/cli-search.sh [BUILD_DIR]
#
# `foliot-cli search zip --limit 40` on a catalogue of 10,000,000 files, against
# `grep -i -m 40 zip` on a text dump of the same names, side by side: the time from the start of
# the process to its end, after the 40th match is printed. The target is 50 ms.
#
# The catalogue is a synthetic index (foliot-genindex) imported by `foliot-cli import`, the
# import of the windows followed by the catch-up of the search index, as every import from the
# terminal ends. The dump holds one name a line, in the catalogue's name order. grep is told to
# ignore case, as the search does (the synthetic names are upper case). Both read files the
# page cache holds after the warm-up runs.
#
# hyperfine runs each command without a shell (-N); bench/alternate.py then runs them
# alternately, through a shell each, for a ratio a slow moment of the machine cannot favour.
#
# Environment: FOLIOT_BENCH_LINES (default 10000000), FOLIOT_BENCH_RUNS (default 50),
# FOLIOT_BENCH_WORK (a folder kept between runs: a catalogue made there before is used again),
# FOLIOT_BENCH_TERM (default zip).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
lines=${FOLIOT_BENCH_LINES:-10000000}
runs=${FOLIOT_BENCH_RUNS:-50}
term=${FOLIOT_BENCH_TERM:-zip}
target_ms=50

for tool in cmake ninja hyperfine sqlite3 grep python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run bash scripts/setup-debian.sh" >&2; exit 2; }
done
cmake --build "$build" -j 3 --target foliot-cli foliot-mkcatalogue foliot-genindex
cli="$build/foliot-cli"

if [ -n "${FOLIOT_BENCH_WORK:-}" ]; then
  work=$FOLIOT_BENCH_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/foliot-cli-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
catalogue="$work/catalogue-$lines.mdb"
names="$work/names-$lines.txt"

if [ ! -f "$catalogue" ]; then
  echo "making a catalogue of $lines files"
  "$build/foliot-genindex" "$lines" 1234 >"$work/index.txt"
  "$build/foliot-mkcatalogue" "$work/making.mdb"
  /usr/bin/time -f "import and search index: %e s, peak %M KB" \
    "$cli" --catalogue "$work/making.mdb" import "$work/index.txt"
  rm -f "$work/index.txt"
  mv "$work/making.mdb" "$catalogue"
fi
if [ ! -f "$names" ]; then
  sqlite3 "$catalogue" "SELECT name FROM file ORDER BY name, file" >"$names"
fi

echo
echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo);" \
  "$(grep -m1 CMAKE_BUILD_TYPE: "$build/CMakeCache.txt" | cut -d= -f2);" \
  "files: $(sqlite3 "$catalogue" 'SELECT count(*) FROM file'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
matches=$("$cli" --catalogue "$catalogue" search "$term" --limit 40 | wc -l)
grepped=$(grep -i -m 40 "$term" "$names" | wc -l)
echo "lines printed: foliot-cli $matches, grep $grepped"
[ "$matches" = 40 ] && [ "$grepped" = 40 ] || { echo "both must print 40 matches" >&2; exit 1; }

echo
hyperfine -N --warmup 5 --runs "$runs" --export-json "$work/cli-search.json" \
  -n "grep -i -m 40 $term (names dump)" "grep -i -m 40 $term $names" \
  -n "foliot-cli search $term --limit 40" "$cli --catalogue $catalogue search $term --limit 40"

echo
echo "== alternately, $runs runs each"
python3 "$repo/bench/alternate.py" "$runs" \
  "grep" "true" "grep -i -m 40 $term '$names' >/dev/null" \
  "foliot-cli" "true" "'$cli' --catalogue '$catalogue' search $term --limit 40 >/dev/null"

python3 - "$work/cli-search.json" "$target_ms" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
target = float(sys.argv[2])
grep, cli = results[0], results[1]
ratio = cli["mean"] / grep["mean"]
print(f"\nfoliot-cli: mean {cli['mean'] * 1000:.1f} ms, max {cli['max'] * 1000:.1f} ms; "
      f"grep: mean {grep['mean'] * 1000:.1f} ms; ratio foliot-cli / grep {ratio:.2f}")
status = "met" if cli["max"] * 1000 <= target else "MISSED"
print(f"target: the 40th match within {target:.0f} ms of the process start, every run: {status}")
sys.exit(0 if status == "met" else 1)
PY
