#!/usr/bin/env bash
# A picture of the desktop notification a failed scheduled backup shows, as a
# user sees it: an Xvfb screen, a session bus of its own and Debian's dunst as
# the notification service, and a run of the scheduler's command whose
# destination's drive is gone.
#   bash scripts/notification-picture.sh [FILE]   (default: build/pictures/notification-failed-backup.png)
# Needs build/view/corvane (bash scripts/setup.sh --programs).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/pictures/notification-failed-backup.png}")

source scripts/debian-packages.sh
need_packages xvfb xauth imagemagick dunst dbus-daemon dbus-bin

if [ "${2:-}" != "--on-screen" ]; then
  exec xvfb-run -a -s "-screen 0 800x300x24" bash "$0" "$out" --on-screen
fi

work=$(mktemp -d)
bus_pid=""
dunst_pid=""
finish() {
  [ -z "$dunst_pid" ] || kill "$dunst_pid" 2>/dev/null || true
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$(dirname "$out")" "$work/config/dunst"
export CORVANE_PREFIX=$work/prefix XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
# The window's default destination, on a drive that is no longer there.
mkdir -p "$CORVANE_PREFIX/drive_c/Program Files/Corvane"
printf 'E:\\Backups' >"$CORVANE_PREFIX/drive_c/Program Files/Corvane/DefaultDestinationPath.txt"
mkdir -p "$work/photos" && echo "a photo" >"$work/photos/holiday.jpg"
# Wide enough for the job's command, and shown until the picture is taken.
cat >"$work/config/dunst/dunstrc" <<'CONF'
[global]
    width = 760
    height = 240
    origin = top-center
    offset = 0x20
    font = DejaVu Sans 10
    word_wrap = yes
    markup = no
    format = "<b>%s</b>\n%b"
[urgency_normal]
    timeout = 0
CONF

started=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$started")
bus_pid=$(sed -n 2p <<<"$started")
dunst -config "$work/config/dunst/dunstrc" >/dev/null 2>&1 &
dunst_pid=$!
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.Notifications 2>/dev/null | grep -q "boolean true" && break
  sleep 0.1
done

# As the systemd unit or the crontab line runs it.
code=0
CORVANE_SCHEDULED=1 build/view/corvane --backup-folder "$work/photos" --label photos || code=$?
echo "the scheduled run ended with exit code $code"
sleep 1
import -window root "$out"
echo "picture: $out"
