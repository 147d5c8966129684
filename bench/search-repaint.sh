#!/usr/bin/env bash
# bench/search-repaint.sh PROGRAM_DIR SMALL_PROGRAM_DIR [BUILD_DIR]
#
# What the user of the search field sees, end to end: the real foliot under Xvfb and openbox,
# terms typed into the search field by xdotool (XTest) at a typist's pace, and two times written
# by the program itself (FOLIOT_PAINT_LOG):
# - from the arrival of a term's last key to the file list grid's first paint under the caption
#   of that term, its first screen of matches (the line also says how many rows the list held);
# - while the matches of that term are still read, one more key typed a while after the first
#   screen showed: from its arrival to the search field's next paint, and to the grid's first
#   paint under the new term's caption.
# The baseline is the same program, window and keys over SMALL_PROGRAM_DIR (a catalogue of 100
# files), run in turn with it. The folders are as for bench/repaint.sh: each a catalogue beside a
# copy of foliot, which BUILD_DIR's foliot (default build/) replaces; the catalogues are written
# to (the program's own start-up), so give it copies. FOLIOT_BENCH_RUNS (default 3) runs of each;
# FOLIOT_BENCH_TERMS (default "zip|editor viewer") the terms, FOLIOT_BENCH_AFTER (default
# "0.1 1 3") the seconds between a first screen and the further key. FOLIOT_BENCH_KEEP=1 keeps
# the work folder, with the program's own paint log of every run (paint.log).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
big=$(cd "$1" && pwd)
small=$(cd "$2" && pwd)
build=${3:-$repo/build}
runs=${FOLIOT_BENCH_RUNS:-3}
IFS='|' read -r -a terms <<<"${FOLIOT_BENCH_TERMS:-zip|editor viewer}"
read -r -a afters <<<"${FOLIOT_BENCH_AFTER:-0.1 1 3}"
. "$repo/bench/x-session.sh"
x_session search-repaint "$build" "$big" "$small"

# The first line of PAINT after its first BEFORE lines that starts with PREFIX and a tab; false
# after 30 s.
wait_line() {
  local paint=$1 before=$2 prefix=$3
  for _ in $(seq 300); do
    local line
    line=$(tail -n +"$((before + 1))" "$paint" 2>/dev/null | grep -m1 -P "^\Q$prefix\E\t" || true)
    if [ -n "$line" ]; then
      printf '%s\n' "$line"
      return 0
    fi
    sleep 0.1
  done
  echo "no paint line '$prefix'" >&2
  return 1
}

# The first line of PAINT that starts with PREFIX and a tab after the "field key" line of the
# last but one of KEYS keys typed (after its first BEFORE lines): the paint that followed the last
# key, though an earlier one had the same name. False after 30 s.
wait_after_keys() {
  local paint=$1 before=$2 keys=$3 prefix=$4
  [ "$keys" -gt 1 ] || { wait_line "$paint" "$before" "$prefix"; return; }
  for _ in $(seq 300); do
    local at
    at=$(tail -n +"$((before + 1))" "$paint" 2>/dev/null | grep -n '^field key ' | sed -n "$((keys - 1))p" | cut -d: -f1)
    if [ -n "$at" ]; then
      wait_line "$paint" "$((before + at))" "$prefix"
      return
    fi
    sleep 0.1
  done
  echo "fewer than $keys keys reached the search field" >&2
  return 1
}

lines() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }

# The program's name of the key that types the last character of a term.
key_name() {
  local c=${1: -1}
  if [ "$c" = " " ]; then echo Space; else echo "${c^^}"; fi
}

# One run of the terms over the program in FOLDER; its lines go to LOG with LABEL before them.
run_terms() {
  local folder=$1 label=$2 log=$3
  local paint="$work/paint.log" windows="$work/windows.log"
  rm -f "$windows"
  FOLIOT_PAINT_LOG="$paint" FOLIOT_WINDOW_LOG="$windows" FOLIOT_MESSAGE_LOG="$work/messages.log" \
    "$folder/foliot" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 300); do [ -f "$windows" ] && break; sleep 0.1; done
  [ -f "$windows" ] || { echo "foliot did not open its windows in $folder" >&2; kill -9 "$pid"; return 1; }
  local title window
  title=$(awk -F'\t' '$1 == "frmMain" { print $3 }' "$windows")
  window=$(xdotool search --sync --all --pid "$pid" --name "^${title}\$" | head -1)
  xdotool windowactivate --sync "$window"
  sleep 0.5
  # The search field sits at the right end of the main window's menu bar.
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - 40)) 12 click 1
  sleep 0.5
  local term after before line field
  for term in "${terms[@]}"; do
    for after in "${afters[@]}"; do
      xdotool key ctrl+a BackSpace
      sleep 3
      before=$(lines "$paint")
      xdotool type --delay 120 "$term"
      line=$(wait_after_keys "$paint" "$before" "${#term}" "shown key $(key_name "$term")") || break
      printf '%s\t%s\tfirst screen\t%s\n' "$label" "$term" "$(cut -f2- <<<"$line")" >>"$log"
      sleep "$after"
      before=$(lines "$paint")
      xdotool key x
      field=$(wait_line "$paint" "$before" "field key X") || break
      printf '%s\t%s\tfield, key %ss after\t%s\n' "$label" "$term" "$after" "$(cut -f2- <<<"$field")" >>"$log"
      line=$(wait_line "$paint" "$before" "shown key X") || break
      printf '%s\t%s\tgrid, key %ss after\t%s\n' "$label" "$term" "$after" "$(cut -f2- <<<"$line")" >>"$log"
      sleep 4
    done
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
}

log="$work/all.log"
: >"$log"
echo "rows: $(sqlite3 "$big/FOLIOT.mdb" 'SELECT count(*) FROM file') against $(sqlite3 "$small/FOLIOT.mdb" 'SELECT count(*) FROM file')"
for run in $(seq "$runs"); do
  run_terms "$big" big "$log"
  run_terms "$small" small "$log"
done
[ -n "${FOLIOT_BENCH_LOG:-}" ] && cp "$log" "$FOLIOT_BENCH_LOG"

python3 - "$log" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, term, what, ms = line.rstrip("\n").split("\t")[:4]
    rows.setdefault((term, what), {}).setdefault(label, []).append(float(ms))
print(f"{'term: step':<44} {'big median ms':>14} {'(min-max)':>16} {'small median':>13} {'big/small':>10}")
for (term, what), by in rows.items():
    b, s = by.get("big", []), by.get("small", [])
    if not b or not s:
        continue
    mb, ms_ = statistics.median(b), statistics.median(s)
    print(f"{term + ': ' + what:<44} {mb:14.1f} {f'({min(b):.1f}-{max(b):.1f})':>16} {ms_:13.1f} {mb / ms_:10.2f}")
PY
