#!/usr/bin/env bash
# Without a usable display the program ends with status 1 and one line on
# stderr saying so, not with the toolkit's abort.
# Usage: no_display_test.sh path/to/program
set -euo pipefail

program=$(realpath "${1:?usage: no_display_test.sh path/to/program}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number with no server behind it.
free=""
for ((n = 700; n < 800; n++)); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then free=$n; break; fi
done
[ -n "$free" ] || { echo "no display: no free display number" >&2; exit 1; }

# label | environment given to the program (besides a cleared display setup)
cases=(
  "no display at all, no platform named|"
  "an unreachable display|DISPLAY=:$free"
  "an unreachable display on xcb|DISPLAY=:$free QT_QPA_PLATFORM=xcb"
  "no display on xcb|QT_QPA_PLATFORM=xcb"
)
failed=0
for c in "${cases[@]}"; do
  label=${c%%|*}
  settings=${c#*|}
  status=0
  # shellcheck disable=SC2086  # the settings are words
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $settings "$program" </dev/null \
    >"$work/out" 2>"$work/err" || status=$?
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "no display could be opened" "$work/err" ||
    [ -s "$work/out" ]; then
    echo "no display: $label: status $status, stderr:" >&2
    sed 's/^/  /' "$work/err" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "no display: ${#cases[@]} cases ended with status 1 and one line"
