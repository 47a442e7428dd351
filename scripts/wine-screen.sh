# Sourced by the scripts that drive the installer and the programs under Wine on
# an Xvfb screen: a Wine prefix of their own, and the finding, picturing and
# failing they all do. `screen_who` names the script in what it prints; `out`
# is the folder of its pictures.

# A fresh Wine prefix in a folder of the run's own, removed at the end.
fresh_wine_prefix() {
  work=$(mktemp -d)
  export WINEPREFIX=$work/wine WINEDEBUG=-all HOME=$work/home
  # Wine would mirror the Start-menu entries into the Linux desktop's menus.
  export WINEDLLOVERRIDES=winemenubuilder.exe=d
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
  mkdir -p "$HOME" "$out"
  wineboot -i 2>/dev/null
  wineserver -w
}

fail() {
  echo "$screen_who: FAILED: $*" >&2
  exit 1
}

# The X window whose name matches, once it is there (within 60 s).
window_named() {
  local id="" tries=0
  until id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$id" ]; do
    ((++tries < 120)) || fail "no window named '$1'"
    sleep 0.5
  done
  echo "$id"
}

# Saves the window as it is now, once it has kept still for a second.
snap() {
  local id=$1 file=$2 last="" now tries=0
  [ -n "$id" ] || exit 1
  while :; do
    # A window gone while it is read would hold import for good.
    now=$(timeout 20 import -window "$id" png:- | tee "$file" | md5sum)
    [ "$now" != "$last" ] || break
    ((++tries < 30)) || break
    last=$now
    sleep 1
  done
  echo "$screen_who: $file"
}
