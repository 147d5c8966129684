#!/usr/bin/env bash
# The retrieval of marked files beside curl fetching the same files from the same server on
# 127.0.0.1 (tests/servers/fetch_server.py over HTTP, which sends files with sendfile), run
# alternately: 1,000 small files, two transfers at once on both sides (FOLIOT's limit for one
# host), and one large file. FOLIOT's side is foliot-fetch-bench: the core retrieval with its
# partial files, renames and the marks written back to a real catalogue.
# Usage: bash bench/fetch.sh [BUILD_DIR]
#   FOLIOT_BENCH_RUNS (default 3), FOLIOT_BENCH_BIG_MB (default 1024), FOLIOT_BENCH_FILES (1000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${FOLIOT_BENCH_RUNS:-3}
big_mb=${FOLIOT_BENCH_BIG_MB:-1024}
files=${FOLIOT_BENCH_FILES:-1000}
# In memory: the disk would time itself, not the transfers.
work=$(mktemp -d /dev/shm/foliot-fetch-bench.XXXXXX)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/served/small" "$work/served/big"
python3 - "$work/served/small" "$files" <<'PY'
import os, random, sys
folder, n = sys.argv[1], int(sys.argv[2])
random.seed(1234)
for i in range(n):
    with open(os.path.join(folder, "f%04d.zip" % i), "wb") as f:
        f.write(random.randbytes(random.randint(2000, 40000)))
PY
head -c "$((big_mb * 1024 * 1024))" /dev/urandom > "$work/served/big/big.bin"
/usr/bin/python3 "$here/../tests/servers/fetch_server.py" http "$work/served" "$work/port" &
server=$!
for _ in $(seq 100); do [ -f "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"

# One catalogue per case: a site whose mirror is the server, its files marked with their sizes.
catalogue() {  # NAME DIRECTORY
  local db=$work/$1.mdb
  "$build/foliot-mkcatalogue" "$db"
  {
    echo "BEGIN;"
    echo "INSERT INTO site (site, ipname, mirror) VALUES (1, 'bench.example', '$base/');"
    echo "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, '$2');"
    for f in "$work/served/$2"/*; do
      echo "INSERT INTO file (directory, site, name, size, retrieve) VALUES (1, 1, '$(basename "$f")', $(stat -c %s "$f"), -1);"
    done
    echo "COMMIT;"
  } | sqlite3 "$db"
  cp "$db" "$db.fresh"
}
catalogue small small
catalogue big big
# curl's list: the same addresses, into the same layout.
for f in "$work/served/small"/*; do
  n=$(basename "$f")
  printf 'url = "%s/small/%s"\noutput = "%s/curl/bench.example/small/%s"\n' "$base" "$n" "$work" "$n"
done > "$work/small.curl"

fresh() { echo "rm -rf $work/curl $work/foliot && cp $work/$1.mdb.fresh $work/$1.mdb"; }
python3 "$here/alternate.py" "$runs" \
  "curl, $files small files" "$(fresh small)" "curl -sSf --parallel --parallel-max 2 --create-dirs -K $work/small.curl" \
  "FOLIOT, $files small files" "$(fresh small)" "$build/foliot-fetch-bench $work/small.mdb $work/foliot"
python3 "$here/alternate.py" "$runs" \
  "curl, one file of $big_mb MB" "$(fresh big)" "mkdir -p $work/curl && curl -sSf -o $work/curl/big.bin $base/big/big.bin" \
  "FOLIOT, one file of $big_mb MB" "$(fresh big)" "$build/foliot-fetch-bench $work/big.mdb $work/foliot"
# FOLIOT fetched every file whole.
cp "$work/small.mdb.fresh" "$work/small.mdb"
"$build/foliot-fetch-bench" "$work/small.mdb" "$work/foliot" && cmp -s "$work/foliot/bench.example/big/big.bin" "$work/served/big/big.bin" \
  && diff -rq "$work/served/small" "$work/foliot/bench.example/small" && echo "fetched files match the served ones"
