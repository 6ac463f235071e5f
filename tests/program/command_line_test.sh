#!/usr/bin/env bash
# The program takes nothing from its command line: run with the toolkit's own
# options (mirroring, a style sheet that paints everything red, a geometry,
# another platform), it must look exactly as it does when given nothing.
# Usage: command_line_test.sh path/to/program
set -euo pipefail

program=$(realpath "${1:?usage: command_line_test.sh path/to/program}")
label="command line"
tools=(xdotool import compare)
# shellcheck source=x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"

printf '* { background: red; color: red; border: 4px solid red; }\n' >"$work/red.qss"

has_window() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
  [ -n "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)" ]
}
# The whole screen, so a moved or resized window shows as well as a repainted one.
capture() { import -silent -window root "ppm:$1" 2>/dev/null; }
settled() {
  capture "$work/a.ppm" && sleep 0.1 && capture "$work/b.ppm" && cmp -s "$work/a.ppm" "$work/b.ppm"
}

# Runs the program with the given arguments and leaves its settled screen in $1.
screen_of() {
  local shot=$1
  shift
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" </dev/null >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for 300 has_window || fail "no visible window for arguments: $*"
  wait_for 100 settled || fail "the screen did not settle for arguments: $*"
  mv "$work/b.ppm" "$shot"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

screen_of "$work/plain.ppm"
cases=(
  "-reverse"
  "-stylesheet $work/red.qss"
  "-geometry 300x200+40+50"
  "-reverse -stylesheet $work/red.qss -style fusion -font Serif"
  "-platform offscreen"
)
for args in "${cases[@]}"; do
  # shellcheck disable=SC2086  # each case is a list of words
  screen_of "$work/case.ppm" $args
  if ! cmp -s "$work/plain.ppm" "$work/case.ppm"; then
    differing=$(compare -metric AE "$work/plain.ppm" "$work/case.ppm" null: 2>&1 || true)
    fail "given \"$args\" the screen differs from a run given nothing ($differing pixels)"
  fi
done
echo "command line: ${#cases[@]} sets of toolkit options changed nothing on screen"
