#!/usr/bin/env bash
# Renders every step of the wizard in every language to PNG: the real binary
# under Xvfb, driven by xdotool like a user, with a tmpfs named WaveRelay as
# the device in a private mount namespace (so nothing touches the host).
#   scripts/screenshots.sh BINARY OUT_DIR
set -euo pipefail

binary=$(realpath "$1")
out=$(realpath -m "$2")

if [ "${3:-}" != "--in-namespace" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "screenshots: needs root for a private mount namespace" >&2; exit 1; }
  exec unshare --mount --propagation private bash "$0" "$binary" "$out" --in-namespace
fi

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (make setup)" >&2; exit 1; }
done

work=$(mktemp -d)
device="$work/WaveRelay"
mkdir -p "$device" "$out"
app_pid=""
xvfb_pid=""
cleanup() {
  local status=$?
  [ "$status" -eq 0 ] || [ ! -s "$work/app.log" ] || { echo "screenshots: the wizard said:" >&2; cat "$work/app.log" >&2; }
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  mountpoint -q "$device" && umount "$device" || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits, at most $1 tenths of a second, until the command in the rest succeeds.
wait_for() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  echo "screenshots: gave up waiting for: $*" >&2
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 100 test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

window=""
find_window() { window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1) && [ -n "$window" ]; }
capture() { import -window "$1" "png:$2" 2>/dev/null; }
digest() { capture "$window" "$work/now.png" && md5sum <"$work/now.png" | cut -d' ' -f1; }

# The window changed since `before` and has stopped changing.
settled() {
  local a b
  a=$(digest) || return 1
  [ "$a" != "$before" ] || return 1
  sleep 0.05
  b=$(digest) || return 1
  [ "$a" = "$b" ]
}

start_app() {
  mountpoint -q "$device" && umount "$device"
  rm -f "$device"/* 2>/dev/null || true
  "$binary" 2>>"$work/app.log" &
  app_pid=$!
  wait_for 100 find_window
  xdotool windowfocus --sync "$window"
  before=""
  wait_for 50 settled
}

# Clicks at window coordinates (a control's centre, or an option's circle).
at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Runs an action and waits until the window shows its result.
after() {
  before=$(digest)
  "$@"
  wait_for 50 settled
}
# The same, then saves the window.
press() {
  local name=$1; shift
  after "$@"
  cp "$work/now.png" "$out/$name.png"
}

# Chooses row $1 of the language list with the keyboard after focusing it.
choose_language() {
  at 218 110
  sleep 0.2
  xdotool key Home
  for ((k = 0; k < $1; k++)); do xdotool key Down; done
  xdotool key Return
}

finish_app() {
  at 439 291 # Exit
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  [ "$code" -eq 0 ] || { echo "screenshots: the wizard ended with status $code after Exit" >&2; exit 1; }
}

languages=(en es fr it de pt nl af)
for row in "${!languages[@]}"; do
  lang=${languages[$row]}
  echo "screenshots: $lang"

  # The road with a key, and the validation box for an empty network name.
  start_app
  if [ "$row" -eq 0 ]; then
    cp "$work/now.png" "$out/${lang}_0_language.png"
  else
    press "${lang}_0_language" choose_language "$row"
  fi
  press "${lang}_1_connect" at 439 302
  press "${lang}_2_search" at 439 302
  # The device appears only now, so the search step stays on screen for its picture.
  press "${lang}_3_region" mount -t tmpfs -o size=1m tmpfs "$device"
  press "${lang}_4_network_name" at 439 302
  at 439 302
  wait_for 50 bash -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -ge 2 ]"
  main=$window
  window=$(xdotool search --onlyvisible --pid "$app_pid" | grep -v "^$main\$" | head -n1)
  before=""
  wait_for 50 settled
  cp "$work/now.png" "$out/${lang}_4_message.png"
  xdotool windowfocus --sync "$window" key Return
  window=$main
  wait_for 50 bash -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -lt 2 ]"
  xdotool windowfocus --sync "$window"
  at 249 139
  after xdotool type "Home Network"
  press "${lang}_5_security" at 439 302
  press "${lang}_6_key" at 439 302
  at 249 113
  after xdotool type "secret key"
  press "${lang}_7_finished" at 439 302
  finish_app

  # The road without security, which finishes at the key step.
  start_app
  [ "$row" -eq 0 ] || after choose_language "$row"
  after at 439 302
  after at 439 302
  after mount -t tmpfs -o size=1m tmpfs "$device"
  after at 439 302
  at 249 139
  after xdotool type "Home Network"
  after at 439 302
  after at 100 260 # None
  press "${lang}_6_finished_none" at 439 302
  finish_app
done
echo "screenshots: $(ls "$out" | wc -l) pictures in $out"
