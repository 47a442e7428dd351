#!/usr/bin/env bash
# The project's own C++ sources that one build compiles, relative to the
# checkout, one a line; with a second build, only those that build does not.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - "$@" <<'PY'
import json, os, sys
root = os.getcwd()
def sources(build):
    with open(os.path.join(build, "compile_commands.json")) as db:
        found = {os.path.relpath(os.path.join(e["directory"], e["file"]), root) for e in json.load(db)}
    return {f for f in found
            if f.endswith(".cpp") and not f.startswith(("..", "build")) and os.path.exists(f)}
chosen = sources(sys.argv[1])
if len(sys.argv) > 2:
    chosen -= sources(sys.argv[2])
print("\n".join(sorted(chosen)))
PY
