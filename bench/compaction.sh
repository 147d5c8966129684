#!/usr/bin/env bash
# Compaction of a 1,000,000-file catalogue beside the sqlite3 shell's VACUUM INTO of the same
# file, run alternately; then once with the windows closed and reopened around it.
# Usage: bash bench/compaction.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
lines=${FOLIOT_BENCH_LINES:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/foliot-genindex" "$lines" > index.txt
cp "$build/foliot" ./foliot
"$build/foliot-mkcatalogue" FOLIOT.mdb
sqlite3 FOLIOT.mdb "UPDATE System SET ShowMain = 0"
QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null ./foliot "$work/index.txt"
# A purge of every fourth file leaves free pages for the compaction to drop.
sqlite3 FOLIOT.mdb "DELETE FROM file WHERE file % 4 = 0; UPDATE System SET DefaultSite = 1, DefaultDir = 2"
cp FOLIOT.mdb original.mdb
echo "catalogue: $(sqlite3 FOLIOT.mdb 'SELECT count(*) FROM file') files, $(du -m FOLIOT.mdb | cut -f1) MB"

# Alternately (A B C A B C ...), each on a fresh copy: the shell's VACUUM INTO (the baseline),
# the compaction, and the shell's plain VACUUM without a single sync, which shows what the syncs
# that make the compaction safe against a power cut cost.
prepare="cp original.mdb FOLIOT.mdb; rm -f temp.mdb vacuumed.mdb; sync"
python3 "$here/alternate.py" "${FOLIOT_BENCH_RUNS:-8}" \
  "sqlite3 VACUUM INTO" "$prepare" "sqlite3 FOLIOT.mdb \"VACUUM INTO 'vacuumed.mdb'\"" \
  "foliot compaction" "$prepare" "QT_QPA_PLATFORM=offscreen $build/foliot-compact-bench core FOLIOT.mdb" \
  "sqlite3 VACUUM, no sync" "$prepare" "sqlite3 FOLIOT.mdb 'PRAGMA synchronous = OFF; VACUUM'"

cp original.mdb FOLIOT.mdb
QT_QPA_PLATFORM=offscreen "$build/foliot-compact-bench" windows FOLIOT.mdb
