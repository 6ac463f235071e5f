#!/usr/bin/env bash
# When the toolkit cannot start, the program ends with status 1 (not a signal)
# and one line on stderr instead of the toolkit's abort: that no display could
# be opened when there is none, else what failed, even with a live display.
# Usage: no_display_test.sh path/to/program
set -euo pipefail

program=$(realpath "${1:?usage: no_display_test.sh path/to/program}")
label="no display"
tools=(qtpaths6)
# shellcheck source=x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
live=$DISPLAY

# A display number with no server behind it.
free=""
for ((n = 700; n < 800; n++)); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then free=$n; break; fi
done
[ -n "$free" ] || fail "no free display number"

# A window-system plugin of the toolkit that is not installed here.
platforms="$(qtpaths6 -query QT_INSTALL_PLUGINS)/platforms"
absent=""
for name in wayland wayland-egl directfb; do
  if [ ! -e "$platforms/libq$name.so" ]; then absent=$name; break; fi
done
[ -n "$absent" ] || fail "every candidate platform plugin is installed in $platforms"

# label | environment given to the program (besides a cleared display setup) |
# what the line names: "no display", else a platform it must name instead
cases=(
  "no display at all, no platform named||no display"
  "an unreachable display|DISPLAY=:$free|no display"
  "an unreachable display on xcb|DISPLAY=:$free QT_QPA_PLATFORM=xcb|no display"
  "no display on xcb|QT_QPA_PLATFORM=xcb|no display"
  "a live display, a platform that does not exist|DISPLAY=$live QT_QPA_PLATFORM=bogus|\"bogus\""
  "a live display, a platform not installed|DISPLAY=$live QT_QPA_PLATFORM=$absent|\"$absent\""
  "an unreachable display, a platform not installed tried first|DISPLAY=:$free QT_QPA_PLATFORM=$absent;xcb|\"$absent\""
  "a live display, a platform without a screen|DISPLAY=$live QT_QPA_PLATFORM=linuxfb:fb=/nonexistent|\"linuxfb\""
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r what settings names <<<"$c"
  status=0
  # shellcheck disable=SC2086  # the settings are words
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $settings timeout 20 "$program" </dev/null \
    >"$work/out" 2>"$work/err" || status=$?
  lines=$(wc -l <"$work/err")
  said_no_display=0
  grep -q "no display could be opened" "$work/err" && said_no_display=1
  if [ "$names" = "no display" ]; then
    right=$((said_no_display == 1))
  else
    right=$((said_no_display == 0))
    grep -qF "$names" "$work/err" || right=0
  fi
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ "$right" -ne 1 ] || [ -s "$work/out" ]; then
    echo "$label: $what: status $status, stderr (should name $names):" >&2
    sed 's/^/  /' "$work/err" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "$label: ${#cases[@]} cases ended with status 1 and one line naming what failed"
