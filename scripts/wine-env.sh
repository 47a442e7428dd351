# To be sourced: `source scripts/wine-env.sh [PREFIX]` (default build-win/wine of the
# repository). Prepares a Wine prefix of the build's own for running the Windows
# programs and tests, and keeps a Wine server up, so each program starts in a
# fraction of a second instead of several. Stop the server with wine_env_stop,
# best from a trap: `trap wine_env_stop EXIT`. A server left running from an
# earlier, killed run makes new windows hang, so one found at the start is stopped.
#
# HOME points into the prefix until wine_env_stop: Wine links the Windows user's
# Desktop and Documents to $HOME, and tests must not write into the real ones.

WINEPREFIX=$(realpath -m "${1:-$(dirname "${BASH_SOURCE[0]}")/../build-win/wine}")
export WINEPREFIX WINEDEBUG=-all
wine_env_home=$HOME
export HOME=$WINEPREFIX/home

wine_env_start() {
  mkdir -p "$HOME" || return
  wineserver -k 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/.corvane-ready" ]; then
    local start=$SECONDS
    wineboot -i 2>/dev/null || return
    # Windows are created without a display and can still be driven by messages.
    # Wine's registry is not safe to change from several processes at once.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null || return
    touch "$WINEPREFIX/.corvane-ready"
    echo "wine-env: prepared $WINEPREFIX in $((SECONDS - start)) s"
  fi
  # wineboot's own server lingers a few seconds, and -p fails while it runs.
  wineserver -w
  wineserver -p
  # The first program of a server starts Wine's services, about a second; pay it
  # here rather than in a test with a time limit.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  wineserver -k 2>/dev/null || true
  export HOME=$wine_env_home
  return 0
}

wine_env_start
