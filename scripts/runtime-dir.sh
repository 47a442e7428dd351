# shellcheck shell=bash
# Sourced by the scripts that start the program. Qt wants a runtime folder of
# the user's own and warns on every start without one; a desktop session sets
# XDG_RUNTIME_DIR, a container or a bare ssh command often does not. Then a
# folder only this user can enter stands in, the same one each time.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_dir="${TMPDIR:-/tmp}/corvane-runtime-$(id -u)"
  mkdir -m 0700 "$runtime_dir" 2>/dev/null || true
  # Someone else's folder, or a link planted at that name, is never used.
  if [ -L "$runtime_dir" ] || [ ! -d "$runtime_dir" ] || [ ! -O "$runtime_dir" ] || [ "$(stat -c %a "$runtime_dir")" != 700 ]; then
    runtime_dir=$(mktemp -d)
  fi
  export XDG_RUNTIME_DIR="$runtime_dir"
  unset runtime_dir
fi
