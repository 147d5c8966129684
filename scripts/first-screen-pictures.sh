#!/usr/bin/env bash
# Takes the pictures of the first screen a new user sees, with the real program under Xvfb
# (1600 x 1200) and openbox: the first start, an import into a fresh catalogue, and the start after
# ten more. Writes docs/screenshots/first-start.png and docs/screenshots/after-ten-restarts.png.
# Needs Xvfb, openbox and xdotool (scripts/setup-debian.sh) and ImageMagick's import and convert.
# FOLIOT_NO_BUILD=1 takes them with the program already built.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb openbox xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[[ ${FOLIOT_NO_BUILD:-} ]] || bash scripts/build.sh >/dev/null
build=${FOLIOT_BUILD_DIR:-build}
out=docs/screenshots
mkdir -p "$out"

work=$(mktemp -d)
pids=()
foliot=
cleanup() {
  for pid in $foliot "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build/foliot" "$work/foliot"
"$build/foliot-mkcatalogue" "$work/FOLIOT.mdb"

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb FOLIOT_WINDOW_LOG="$work/windows.log"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox 2>"$work/openbox.log" &
pids+=($!)
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.1; done

# Starts FOLIOT with the arguments given and waits until its four windows show in their frames.
start() {
  rm -f "$FOLIOT_WINDOW_LOG"
  "$work/foliot" "$@" &
  foliot=$!
  for _ in $(seq 300); do [[ -s $FOLIOT_WINDOW_LOG ]] && break; sleep 0.1; done
  [[ -s $FOLIOT_WINDOW_LOG ]] || { echo "FOLIOT did not open its windows" >&2; exit 1; }
  xdotool search --sync --onlyvisible --name '^Foliot$' >/dev/null
  sleep 1  # the frames and the first paint
}
# SIGTERM closes FOLIOT as its user's close does, storing the windows' places.
quit() {
  kill -TERM "$foliot"
  wait "$foliot"
  foliot=
}
# The whole screen in few colours, so that the picture stays small.
picture() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -colors 64 "PNG8:$1"
  echo "$1: $(du -k "$1" | cut -f1) KB"
}

start "$PWD/samples/sample-index.txt"
picture "$out/first-start.png"
quit
for _ in $(seq 9); do
  start
  quit
done
start
picture "$out/after-ten-restarts.png"
quit
