#!/usr/bin/env bash
# bench/repaint.sh PROGRAM_DIR SMALL_PROGRAM_DIR [BUILD_DIR]
#
# From the key to the file list's first repaint, end to end: the real foliot under Xvfb and
# openbox, keys sent by xdotool (XTest), and the time from the key's arrival in the program to
# the next paint of the file list's grid written by the program itself (FOLIOT_PAINT_LOG). Each
# key of the run is the last of one step: Return on an item of the All Files menu (each of the
# seven orders, opened by Alt+A and moved to by Down), then Ctrl+End and Ctrl+Home in the grid.
# The baseline is the same program, the same window and the same keys over SMALL_PROGRAM_DIR,
# run in turn with it (a list of 100 files).
#
# The folders are those of a kept bench/filelist.sh run (FOLIOT_BENCH_KEEP=1): program/ and
# program-small/, each a catalogue beside a copy of foliot, which BUILD_DIR's foliot (default
# build/) replaces. (A second foliot from the same folder would hand over to the first: the
# benchmarks of foliot-filelist-bench that start it must not run meanwhile.) The program is killed at the end of each run, so the catalogues keep no
# window settings. FOLIOT_BENCH_RUNS (default 3) runs of each.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
big=$(cd "$1" && pwd)
small=$(cd "$2" && pwd)
build=${3:-$repo/build}
runs=${FOLIOT_BENCH_RUNS:-3}
. "$repo/bench/x-session.sh"
x_session repaint "$build" "$big" "$small"

# Sends KEY and waits for the paint line of WHAT (the program's name of the key) after the lines
# PAINT held before; appends it to LOG with PREFIX. False after 30 s.
step() {
  local key=$1 what=$2 paint=$3 log=$4 prefix=$5
  local before=0
  [ -f "$paint" ] && before=$(wc -l <"$paint")
  xdotool key "$key"
  for _ in $(seq 300); do
    local line
    line=$(tail -n +"$((before + 1))" "$paint" 2>/dev/null | grep -m1 -P "^key \Q$what\E\t" || true)
    if [ -n "$line" ]; then
      printf '%s\t%s\n' "$prefix" "$line" >>"$log"
      return 0
    fi
    sleep 0.1
  done
  echo "no repaint after $key ($prefix)" >&2
  return 1
}

# One run of the keys over the program in FOLDER; its lines go to LOG with LABEL before them.
run_keys() {
  local folder=$1 label=$2 log=$3
  local paint="$work/paint.log" windows="$work/windows.log"
  rm -f "$paint" "$windows"
  FOLIOT_PAINT_LOG="$paint" FOLIOT_WINDOW_LOG="$windows" FOLIOT_MESSAGE_LOG="$work/messages.log" \
    "$folder/foliot" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 300); do [ -f "$windows" ] && break; sleep 0.1; done
  [ -f "$windows" ] || { echo "foliot did not open its windows in $folder" >&2; kill -9 "$pid"; return 1; }
  local title window
  title=$(awk -F'\t' '$1 == "frmFiles" { print $3 }' "$windows")
  window=$(xdotool search --sync --all --pid "$pid" --name "^${title}\$" | head -1)
  xdotool windowactivate --sync "$window"
  sleep 0.5
  local order
  for order in 0 1 2 3 4 5 6; do
    xdotool key alt+a
    sleep 0.3
    for _ in $(seq "$order"); do xdotool key Down; done
    sleep 0.2
    step Return Return "$paint" "$log" "$label"$'\t'"order $order" || break
    sleep 0.5
    step ctrl+End Ctrl+End "$paint" "$log" "$label"$'\t'"order $order" || break
    sleep 0.3
    step ctrl+Home Ctrl+Home "$paint" "$log" "$label"$'\t'"order $order" || break
    sleep 0.3
  done
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
}

log="$work/all.log"
: >"$log"
echo "rows: $(sqlite3 "$big/FOLIOT.mdb" 'SELECT count(*) FROM file') against $(sqlite3 "$small/FOLIOT.mdb" 'SELECT count(*) FROM file')"
for run in $(seq "$runs"); do
  run_keys "$big" big "$log"
  run_keys "$small" small "$log"
done

python3 - "$log" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, order, what, ms = line.rstrip("\n").split("\t")[:4]
    kind = "All Files (Return)" if what == "key Return" else what
    rows.setdefault((order, kind), {}).setdefault(label, []).append(float(ms))
names = ["name", "date", "dsc", "userdsc", "new", "deleted", "retrieve"]  # the menu's order
print(f"{'step':<34} {'big median ms':>14} {'(min-max)':>16} {'small median':>13} {'big/small':>10}")
for (order, kind), by in sorted(rows.items()):
    b, s = by.get("big", []), by.get("small", [])
    if not b or not s:
        continue
    mb, ms_ = statistics.median(b), statistics.median(s)
    step = f"{names[int(order.split()[1])]}: {kind}"
    print(f"{step:<34} {mb:14.1f} {f'({min(b):.1f}-{max(b):.1f})':>16} {ms_:13.1f} {mb / ms_:10.2f}")
PY
