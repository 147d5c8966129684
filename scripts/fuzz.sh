#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang 14, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/, and runs each target for SECONDS seconds (default 60), all at the same time.
# Prints, per target, the executions and whether it found anything; any finding fails the run.
#
#   bash scripts/fuzz.sh [-w WORKERS] [SECONDS] [TARGET...]
#
# TARGETs (default: all five) pick some of line_reader, header, file_line, import, listings.
# -w runs WORKERS processes per target (libFuzzer's -jobs and -workers), sharing one corpus; the
# long campaign of the import is `bash scripts/fuzz.sh -w 4 3600 import` on four cores.
#
# Each run starts from the seeds: tests/fixtures/, fuzz/seeds/<target>/ and, when present, the
# real listings in ../shared/data/real-listings (also behind an index header, for the import).
# Everything a run writes stays in build-fuzz/work/<target>/: corpus/, findings/ (the inputs
# that broke a rule or a sanitizer, to reproduce with build-fuzz/fuzz_<target> FILE) and log.
# The next run moves earlier findings to build-fuzz/earlier-findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { echo "usage: $0 [-w WORKERS] [SECONDS] [TARGET...]" >&2; exit 2; }
workers=1
if [ "${1:-}" = -w ]; then
  workers=${2:-}
  shift 2 || usage
fi
case $workers in '' | 0 | *[!0-9]*) usage ;; esac
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) usage ;; esac
[ $# -gt 0 ] && shift

bash scripts/setup-debian.sh
CC=clang-14 CXX=clang++-14 FOLIOT_BUILD_DIR=build-fuzz bash scripts/build.sh \
  -DFOLIOT_FUZZ=ON -DFOLIOT_BUILD_TESTS=OFF -DFOLIOT_BUILD_BENCH=OFF

all_targets=(line_reader header file_line import listings)
targets=("${@:-${all_targets[@]}}")
for target in "${targets[@]}"; do
  case " ${all_targets[*]} " in *" $target "*) ;; *) usage ;; esac
done
real=../shared/data/real-listings
# Absolute: the workers start inside their target's folder.
work=$PWD/build-fuzz/work

# Longest input per target: a few header or file lines; for the reader and the listings, enough
# for whole listings (the reader's target also shifts every input across its buffer's end). The
# import's faults so far needed one or two lines (185 bytes at most); 4 KiB holds a header and
# some 80 file lines, and each line more is one more file reconciled three times.
declare -A max_len=([line_reader]=8192 [header]=4096 [file_line]=4096 [import]=4096 [listings]=8192)
declare -A dict=([line_reader]="" [header]=$PWD/fuzz/index.dict [file_line]=$PWD/fuzz/index.dict [import]=$PWD/fuzz/index.dict [listings]="")

seed() {
  local target=$1 corpus=$2
  find tests/fixtures "fuzz/seeds/$target" -maxdepth 1 -type f -exec cp {} "$corpus"/ \;
  [ -d "$real" ] || return 0
  case $target in
    line_reader | import | listings)
      for f in "$real"/*; do
        [ -f "$f" ] || continue
        head -c "${max_len[$target]}" "$f" >"$corpus/real-$(basename "$f")"
      done
      ;;
  esac
  if [ "$target" = import ]; then
    # A real body behind an index header is an index.
    for f in "$real"/*; do
      [ -f "$f" ] || continue
      { printf '**  Index of %s in ~ftp/pub/%s at real.example [192.0.2.99]  **\n**  Last Updated: 01/01/95  **\n\n' \
          "$(basename "$f")" "$(basename "$f")"
        head -c $((max_len[import] - 256)) "$f"; } >"$corpus/indexed-$(basename "$f")"
    done
  fi
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

pids=()
for target in "${targets[@]}"; do
  dir=$work/$target
  # Findings of earlier runs are kept, never thrown away with the rest of the work folder.
  if [ -d "$dir/findings" ] && [ -n "$(ls -A "$dir/findings")" ]; then
    mkdir -p "build-fuzz/earlier-findings/$target"
    mv "$dir/findings"/* "build-fuzz/earlier-findings/$target/"
  fi
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/findings"
  seed "$target" "$dir/corpus"
  args=(-max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 -print_final_stats=1
        -artifact_prefix="$dir/findings/")
  [ -n "${dict[$target]}" ] && args+=(-dict="${dict[$target]}")
  if [ "$workers" -gt 1 ]; then
    # Each worker writes its own fuzz-N.log into the folder it starts in.
    args+=(-jobs="$workers" -workers="$workers")
    (cd "$dir" && exec "$OLDPWD/build-fuzz/fuzz_$target" "${args[@]}" corpus) >"$dir/log" 2>&1 &
  else
    "build-fuzz/fuzz_$target" "${args[@]}" "$dir/corpus" >"$dir/log" 2>&1 &
  fi
  pids+=($!)
done

failed=0
table=$(printf '%-12s %14s %8s  %s' target executions corpus result)
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  dir=$work/$target
  rc=0
  wait "${pids[$i]}" || rc=$?
  execs=0
  for log in "$dir/log" "$dir"/fuzz-*.log; do
    [ -f "$log" ] || continue
    [ "$workers" -gt 1 ] && [ "$log" = "$dir/log" ] && continue
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # A run stopped by a finding may print no final figures; its last status line has the count.
    [ -n "$n" ] || n=$(grep -ao '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    execs=$((execs + ${n:-0}))
  done
  units=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir/findings" -type f | wc -l)
  if [ "$rc" -eq 0 ] && [ "$findings" -eq 0 ]; then
    result="nothing found"
  else
    result="FOUND $findings (exit $rc): $(find "$dir/findings" -type f | tr '\n' ' ')"
    failed=1
    echo "--- $target, from $dir/log and the workers' logs:"
    cat "$dir/log" "$dir"/fuzz-*.log 2>/dev/null |
      grep -a -E -A 2 'RULE BROKEN|ERROR: |runtime error|Test unit written' | grep -av '^ *#' | head -20 || true
  fi
  table+=$(printf '\n%-12s %14s %8s  %s' "$target" "${execs:-?}" "$units" "$result")
done
echo "$table"
exit "$failed"
