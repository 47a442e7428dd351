#!/usr/bin/env python3
"""Checks that the folders' include graph is their link graph: every folder that a
folder's sources include from is one its targets link, directly or through another,
and the link graph has no cycle. Inside ziptool/, one library, its rooms (its
folders) are checked against the table in ziptool/rooms.txt instead: a room
includes only from the rooms its line names, all listed below it. Prints both
graphs; exits 1 on a difference."""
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

def visit(graph, folder, path):
    if folder in path:
        print("cycle: " + " -> ".join(path[path.index(folder):] + [folder]))
        return False
    return all(visit(graph, next_folder, path + [folder]) for next_folder in graph.get(folder, ()))

if not all(visit(links, folder, []) for folder in links):
    status = 1

# The rooms, from the top down, and what each may include.
tool = root / "ziptool"
rules = {}
for line in (tool / "rooms.txt").read_text().splitlines():
    line = line.split("#")[0].strip()
    if line:
        room, _, below = line.partition(":")
        rules[room.strip()] = below.split()
order = list(rules)

print()
print("ziptool/ rooms, from the top:")
room_include = re.compile(r'#include "ziptool/([a-z_]+)/')
rooms = {}
for source in sorted(tool.rglob("*")):
    if source.suffix not in (".cpp", ".h"):
        continue
    room = source.relative_to(tool).parts[0]
    if room not in rules:
        print(f"  {source.relative_to(root)} lies in no room of ziptool/rooms.txt")
        status = 1
        continue
    rooms.setdefault(room, set())
    rooms[room] |= set(room_include.findall(source.read_text(errors="replace"))) - {room}
for room in order:
    used = rooms.get(room, set())
    allowed = set(rules[room])
    unused = allowed - used
    print(f"  {room:10} -> {', '.join(sorted(used)) or '-'}"
          + (f"  (may also include {', '.join(sorted(unused))})" if unused else ""))
    above = [name for name in rules[room] if name not in order[order.index(room) + 1:]]
    if above:
        print(f"    its rule names {', '.join(above)}, which is no room below it")
        status = 1
    if used - allowed:
        print(f"    includes from {', '.join(sorted(used - allowed))}, which no rule allows")
        status = 1

if not all(visit(rooms, room, []) for room in rooms):
    status = 1
sys.exit(status)
