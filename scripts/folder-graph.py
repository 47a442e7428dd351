#!/usr/bin/env python3
"""Checks that the folders' include graph is their link graph: every folder that a
folder's sources include from is one its targets link, directly or through another,
and the link graph has no cycle. Prints the graph; exits 1 on a difference."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
libraries = {}
for cmake in sorted(root.glob("*/CMakeLists.txt")):
    text = cmake.read_text()
    for name in re.findall(r"add_library\((\w+)", text):
        libraries[name] = cmake.parent.name

include = re.compile(r'#include "([a-z_]+)/')
links = {}
for cmake in sorted(root.glob("*/CMakeLists.txt")):
    folder = cmake.parent.name
    text = re.sub(r"#.*", "", cmake.read_text())
    used = set()
    for _, targets in re.findall(r"target_link_libraries\((\w+)([^)]*)\)", text):
        used |= {libraries[t] for t in targets.split() if t in libraries}
    used.discard(folder)
    links[folder] = used

def reach(folder, seen):
    for next_folder in links.get(folder, ()):
        if next_folder not in seen:
            seen.add(next_folder)
            reach(next_folder, seen)
    return seen

status = 0
for folder, used in sorted(links.items()):
    included = set()
    for source in (root / folder).rglob("*"):
        if source.suffix in (".cpp", ".h"):
            included |= set(include.findall(source.read_text(errors="replace")))
    # Only the project's folders count; a folder's own subfolders are its own.
    included = {name for name in included if name in libraries.values()} - {folder}
    missing = included - reach(folder, set())
    print(f"{folder:12} -> {', '.join(sorted(used)) or '-'}")
    if missing:
        print(f"  includes from {', '.join(sorted(missing))} without linking it, directly or not")
        status = 1

def visit(folder, path):
    if folder in path:
        print("cycle: " + " -> ".join(path[path.index(folder):] + [folder]))
        return False
    return all(visit(next_folder, path + [folder]) for next_folder in links.get(folder, ()))

if not all(visit(folder, []) for folder in links):
    status = 1
sys.exit(status)
