#!/usr/bin/env bash
# The folder graph's check on small trees of its own: a cycle, however long, fails it and is
# named; a tree without one passes; a page whose graph is out of date fails it.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {  # tree DIR "folder/File.h:included/File.h" ...
  local dir=$1
  shift
  for pair in "$@"; do
    local file=${pair%%:*} included=${pair#*:}
    mkdir -p "$dir/core/$(dirname "$file")"
    [ -n "$included" ] && echo "#include \"core/$included\"" >>"$dir/core/$file"
    touch "$dir/core/$file"
  done
  printf '# page\n<!-- BEGIN GENERATED: core folder graph (scripts/architecture-graph.py) -->\n<!-- END GENERATED: core folder graph -->\n' >"$dir/page.md"
  python3 "$script" --core "$dir/core" --doc "$dir/page.md" >/dev/null 2>&1 || true
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# Acyclic: a -> b -> c, the root files -> a; generated, then checked clean.
tree "$work/ok" "a/A.h:b/B.h" "b/B.cpp:c/C.h" "c/C.h:" "W.h:a/A.h"
python3 "$script" --check --core "$work/ok/core" --doc "$work/ok/page.md" || fail "an acyclic tree fails the check"
grep -q '  a --> b' "$work/ok/page.md" || fail "the page lacks the edge a --> b"

# A cycle of three folders through a .cpp file.
tree "$work/cycle" "a/A.h:b/B.h" "b/B.cpp:c/C.h" "c/C.cpp:a/A.h" "c/C.h:"
if python3 "$script" --check --core "$work/cycle/core" --doc "$work/cycle/page.md" 2>"$work/err"; then
  fail "a cycle a -> b -> c -> a passes the check"
fi
grep -q 'cycle among core folders: a -> b -> c -> a' "$work/err" || fail "the cycle is not named: $(cat "$work/err")"

# A cycle through the files directly in core/.
tree "$work/root" "W.h:a/A.h" "a/A.cpp:W.h"
if python3 "$script" --check --core "$work/root/core" --doc "$work/root/page.md" 2>/dev/null; then
  fail "a cycle between core/ and a folder passes the check"
fi

# A stale page: a new edge after the page was made.
echo '#include "core/c/C.h"' >>"$work/ok/core/a/A.h"
if python3 "$script" --check --core "$work/ok/core" --doc "$work/ok/page.md" 2>/dev/null; then
  fail "a stale page passes the check"
fi
echo "the graph check finds cycles and stale pages"
