# Sourced by the benchmarks that drive the real foliot under an X server.
# x_session NAME BUILD_DIR PROGRAM_DIR...: checks the tools, puts BUILD_DIR's foliot into each
# PROGRAM_DIR, makes $work (removed at exit, kept when FOLIOT_BENCH_KEEP is set), and starts
# Xvfb (1600 x 1200) and openbox on a display of their own; $pids holds what is to be killed.
x_session() {
  local name=$1 build=$2
  shift 2
  for tool in Xvfb openbox xdotool python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run bash scripts/setup-debian.sh" >&2; exit 2; }
  done
  for folder in "$@"; do cp "$build/foliot" "$folder/foliot"; done
  work=$(mktemp -d "${TMPDIR:-/tmp}/foliot-$name.XXXXXX")
  pids=()
  trap x_session_end EXIT
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  local display=":$((50 + RANDOM % 200))"
  Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

x_session_end() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${FOLIOT_BENCH_KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
