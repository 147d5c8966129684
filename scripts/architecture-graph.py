#!/usr/bin/env python3
"""Derives how the folders of core/ depend on each other from their #include lines, and keeps
the generated section of docs/architecture.md true.

    python3 scripts/architecture-graph.py            # rewrites the section
    python3 scripts/architecture-graph.py --check    # exit 1 on a cycle or a stale section
    python3 scripts/architecture-graph.py --print    # the section on standard output

A folder is a node; the files directly in core/ form the node "core" (the workspace). An edge
A -> B means some file of A includes a file of B. The check fails on any cycle, naming it.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

ROOT_NODE = "core"
BEGIN = "<!-- BEGIN GENERATED: core folder graph (scripts/architecture-graph.py) -->"
END = "<!-- END GENERATED: core folder graph -->"
INCLUDE = re.compile(r'^\s*#\s*include\s+"core/([^"]+)"')


def node_of(relative_path):
    parts = relative_path.split("/")
    return parts[0] if len(parts) > 1 else ROOT_NODE


def read_graph(core_dir):
    """Returns {folder: {folder it includes: [(file, included), ...]}} and the set of folders."""
    edges = defaultdict(lambda: defaultdict(list))
    nodes = set()
    for folder, _, names in os.walk(core_dir):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            source = node_of(os.path.relpath(path, core_dir))
            nodes.add(source)
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = node_of(m.group(1))
                    nodes.add(target)
                    if target != source:
                        edges[source][target].append((os.path.relpath(path, core_dir), m.group(1)))
    return edges, nodes


def find_cycles(edges, nodes):
    """The strongly connected components of more than one folder (Tarjan), each sorted."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                components.append(sorted(component))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(components)


def one_cycle(edges, component):
    """A closed path through a component, for the message: the shortest from its first folder back."""
    start = component[0]
    members = set(component)
    paths = {start: [start]}
    frontier = [start]
    while frontier:
        following = []
        for v in frontier:
            for w in sorted(edges.get(v, {})):
                if w not in members:
                    continue
                if w == start:
                    return paths[v] + [start]
                if w not in paths:
                    paths[w] = paths[v] + [w]
                    following.append(w)
        frontier = following
    return component


def layers(edges, nodes):
    """Each folder's depth: 0 for one that includes no other folder, else one above its highest."""
    depth = {}

    def of(v, seen=()):
        if v in depth:
            return depth[v]
        if v in seen:
            return 0
        below = [of(w, seen + (v,)) for w in edges.get(v, {})]
        depth[v] = 1 + max(below) if below else 0
        return depth[v]

    for v in nodes:
        of(v)
    return depth


def section(edges, nodes):
    depth = layers(edges, nodes)
    order = sorted(nodes, key=lambda v: (depth[v], v))
    out = [BEGIN, "", "Generated from the `#include` lines of core/; do not edit by hand.", ""]
    out += ["```mermaid", "graph BT"]
    for v in order:
        for w in sorted(edges.get(v, {}), key=lambda w: (depth[w], w)):
            out.append(f"  {v} --> {w}")
    out += ["```", ""]
    out += ["| layer | folder | includes |", "|---|---|---|"]
    for v in order:
        targets = ", ".join(sorted(edges.get(v, {}), key=lambda w: (depth[w], w))) or "-"
        out.append(f"| {depth[v]} | {v} | {targets} |")
    out += ["", END]
    return "\n".join(out) + "\n"


def replace_section(text, new_section):
    start = text.find(BEGIN)
    stop = text.find(END)
    if start < 0 or stop < start:
        return None
    stop = text.find("\n", stop)
    stop = len(text) if stop < 0 else stop + 1
    return text[:start] + new_section + text[stop:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail on a cycle or a stale docs/architecture.md")
    parser.add_argument("--print", action="store_true", help="print the generated section only")
    parser.add_argument("--core", default=None, help="the core folder (default: core/ of this repository)")
    parser.add_argument("--doc", default=None, help="the page to keep true (default: docs/architecture.md)")
    args = parser.parse_args()

    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    core_dir = args.core or os.path.join(repo, "core")
    doc = args.doc or os.path.join(repo, "docs", "architecture.md")

    edges, nodes = read_graph(core_dir)
    new_section = section(edges, nodes)
    if args.print:
        sys.stdout.write(new_section)

    failed = False
    for component in find_cycles(edges, nodes):
        failed = True
        path = one_cycle(edges, component)
        print("cycle among core folders: " + " -> ".join(path), file=sys.stderr)
        for v, w in zip(path, path[1:]):
            file, included = edges[v][w][0]
            print(f"  {v} -> {w}: core/{file} includes core/{included}", file=sys.stderr)

    if args.print:
        return 1 if failed else 0
    try:
        with open(doc, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        print(f"{doc}: not found", file=sys.stderr)
        return 1
    updated = replace_section(text, new_section)
    if updated is None:
        print(f"{doc}: has no generated section ({BEGIN})", file=sys.stderr)
        return 1
    if args.check:
        if updated != text:
            print(f"{doc}: the folder graph is stale; run scripts/architecture-graph.py", file=sys.stderr)
            failed = True
    elif updated != text:
        with open(doc, "w", encoding="utf-8") as f:
            f.write(updated)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
