#!/usr/bin/env python3
"""Lists the include graph between the source folders and fails on an include that points up a
layer or on a cycle between folders.

Layers, lowest first (docs/architecture.md): engine (src/platform) < game_data (src/data) <
game (services < presentation < level < modes) < front (ui, endless) < app. Inside the engine the
folders have an order too (ORDER below). A folder includes only folders below it; folders of one
rank (a tuple) do not include each other. Only src/platform includes the engine's third-party
headers.

Run: tools/check_layers.py [--graph] [SRC_DIR]
"""
import os
import re
import sys
from collections import defaultdict

# Folder order, lowest first; a tuple is one rank.
ORDER = [
    "platform/core",
    "platform/automation",
    "platform/assets",
    ("platform/os", "platform/prefs", "platform/input", "platform/haptics"),
    "platform/render",
    ("platform/physics", "platform/audio", "platform/timeline"),
    "platform/nav",
    "platform/ui",
    "platform/tween",
    ("platform/sdk", "platform/traffic", "platform/minimap"),
    "platform/window",
    "data",
    "services",
    "presentation",
    "level",
    "modes",
    ("ui", "endless"),
    "app",
]

# Upward includes still being taken out, each by file and the folder it reaches. This list only
# shrinks: a new upward include fails the check.
STILL_UPWARD: set = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Third-party headers only the engine may include, in any spelling.
THIRD_PARTY = re.compile(
    r'^\s*#\s*include\s+[<"]((?:bullet/|BulletCollision/|BulletDynamics/|LinearMath/|bt[A-Z]'
    r'|recastnavigation/|Recast|Detour|sqlite3|SDL|GL/|EGL/|stb)[^>"]*)[>"]', re.M)


def rank_table():
    ranks = {}
    for rank, entry in enumerate(ORDER):
        for folder in entry if isinstance(entry, tuple) else (entry,):
            ranks[folder] = rank
    return ranks


def folder_of(path, ranks):
    """The folder of ORDER a src-relative path belongs to (longest match)."""
    parts = path.split("/")
    for n in (2, 1):
        key = "/".join(parts[:n])
        if key in ranks and len(parts) > n:
            return key
    return None


def graph(src):
    ranks = rank_table()
    edges = defaultdict(list)  # (from, to) -> [file]
    unknown, third_party = [], []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            here = folder_of(rel, ranks)
            if here is None:
                unknown.append(rel)
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
            if not here.startswith("platform/"):
                for inc in THIRD_PARTY.findall(text):
                    third_party.append((rel, inc))
            for inc in INCLUDE.findall(text):
                there = folder_of(inc, ranks)
                if there is None or there == here or (rel, there) in STILL_UPWARD:
                    continue
                edges[(here, there)].append(rel)
    return ranks, edges, unknown, third_party


def cycles(edges):
    adj = defaultdict(set)
    for a, b in edges:
        adj[a].add(b)
    found, state = [], {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(adj[node]):
            if state.get(nxt) == 1:
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(adj):
        if node not in state:
            visit(node, [])
    return found


def main(argv):
    show = "--graph" in argv
    args = [a for a in argv if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    ranks, edges, unknown, third_party = graph(src)
    bad = []
    for (a, b), files in sorted(edges.items()):
        upward = ranks[b] >= ranks[a]
        if show:
            print(f"{a} -> {b}  ({len(files)} includes){'  UPWARD' if upward else ''}")
        if upward:
            bad.append((a, b, files))
    for rel in unknown:
        print(f"error: {rel} is in no folder of the layer order (add it to tools/check_layers.py)")
    for a, b, files in bad:
        print(f"error: {a} includes {b}, which is not below it: " + ", ".join(sorted(set(files))[:8]))
    for rel, inc in third_party:
        print(f"error: {rel} includes <{inc}>: game code reaches it only through src/platform")
    loops = cycles(edges)
    for loop in loops:
        print("error: folder cycle " + " -> ".join(loop))
    if bad or loops or unknown or third_party:
        return 1
    if not show:
        print(f"layers ok: {len(edges)} folder edges, all downward")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
