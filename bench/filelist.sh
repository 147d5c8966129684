#!/usr/bin/env bash
# bench/filelist.sh [BUILD_DIR]
#
# The file list benchmark: builds foliot, foliot-mkcatalogue and foliot-filelist-bench in
# BUILD_DIR (default build/, configured with FOLIOT_BUILD_BENCH=ON), fills a catalogue of
# 1,000,000 files (100 directories of 10,000; FOLIOT_BENCH_FILES below) in a temporary program folder with
# bench/filelist-catalogue.sql, and a small one (one directory of 100 files) beside it, then runs
# foliot-filelist-bench over them: each BM_AllFilesMemory in a process of its own, the rest in
# one. Every figure is measured against the sqlite3 shell running the same keys query in the same
# iteration, and against its target; the table at the end of each run gives both ratios.
#
# Environment: FOLIOT_BENCH_FILES (files in each of the 100 directories, default 10000; 100000
# makes the catalogue of 10,000,000 files, about 2.8 GB and 6 minutes to fill),
# FOLIOT_BENCH_REPETITIONS (default 3; the table gives medians),
# FOLIOT_BENCH_FILTER (a --benchmark_filter for the main run), FOLIOT_BENCH_KEEP=1 keeps the
# work folder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
repetitions=${FOLIOT_BENCH_REPETITIONS:-3}
files=${FOLIOT_BENCH_FILES:-10000}
filter=${FOLIOT_BENCH_FILTER:-'^BM_(ProgramStart|StartUp|AllFilesFirstScreen|AllFilesLastRow|OpenFromAllFiles|ChangeDirectory|KeysQuery|Refresh)'}

for tool in cmake ninja sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run bash scripts/setup-debian.sh" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

cmake -S "$repo" -B "$build" -G Ninja -DFOLIOT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target foliot foliot-mkcatalogue foliot-filelist-bench
[ -x "$build/foliot-filelist-bench" ] || { echo "foliot-filelist-bench was not built (libbenchmark-dev missing?)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/foliot-filelist-bench.XXXXXX")
if [ "${FOLIOT_BENCH_KEEP:-0}" = 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi
# Qt wants a private runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A program folder: a copy of foliot and a catalogue beside it of DIRECTORIES x FILES files.
make_program() {
  local folder=$1 directories=$2 files=$3
  mkdir "$folder"
  cp "$build/foliot" "$folder/foliot"
  "$build/foliot-mkcatalogue" "$folder/FOLIOT.mdb"
  sqlite3 -bail -cmd ".parameter set @directories $directories" -cmd ".parameter set @files $files" \
    "$folder/FOLIOT.mdb" <"$repo/bench/filelist-catalogue.sql" >/dev/null
  local count
  count=$(sqlite3 "$folder/FOLIOT.mdb" "SELECT count(*) FROM file")
  [ "$count" = $((directories * files)) ] || { echo "$folder/FOLIOT.mdb holds $count files" >&2; exit 1; }
}

echo "filling a catalogue of $((100 * files)) files"
start=$(date +%s)
make_program "$work/program" 100 "$files"
make_program "$work/program-small" 1 100
echo "done in $(($(date +%s) - start)) s: $(du -h "$work/program/FOLIOT.mdb" | cut -f1)"

echo
echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(awk '/^MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) RAM"
echo "sqlite3 $(sqlite3 --version | cut -d' ' -f1), Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?')," \
  "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=\(..*\)/\1/p' "$build/CMakeCache.txt" | grep . || echo RelWithDebInfo) build;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"

bench=("$build/foliot-filelist-bench")
export QT_QPA_PLATFORM=offscreen

echo
echo "== memory: one process for each order"
for order in 0 1 2 3 4 5 6; do
  "${bench[@]}" "$work/program" --benchmark_filter="^BM_AllFilesMemory/order:$order/" 2>&1 | grep -v propagateSizeHints
done

echo
echo "== times: $repetitions repetitions"
"${bench[@]}" "$work/program" "$work/program-small" --benchmark_filter="$filter" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true 2>&1 | grep -v propagateSizeHints
