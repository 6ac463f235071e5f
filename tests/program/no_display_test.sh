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

# A folder for LD_LIBRARY_PATH in which the platform plugin named first
# cannot be loaded: one library it needs, and neither the program nor the
# plugins named after it need, is an empty file.
needs() { ldd "$1" | awk '/=>/ { print $1 }' | LC_ALL=C sort -u; }
unloadable() {
  local dir="$work/unloadable-$1" keep=("$program") lib
  for name in "${@:2}"; do keep+=("$platforms/libq$name.so"); done
  lib=$(LC_ALL=C comm -23 <(needs "$platforms/libq$1.so") <(for f in "${keep[@]}"; do needs "$f"; done | LC_ALL=C sort -u) | head -n 1)
  [ -n "$lib" ] || fail "the platform plugin $1 needs no library of its own"
  mkdir -p "$dir"
  : >"$dir/$lib"
  echo "$dir"
}
no_xcb=$(unloadable xcb)
no_vnc=$(unloadable vnc xcb)

# label | environment given to the program (besides a cleared display setup) |
# what the line says: "no display", else text it must hold instead (a reason
# in brackets would come before the closing full stop)
cases=(
  "no display at all, no platform named||no display"
  "an unreachable display|DISPLAY=:$free|no display"
  "an unreachable display on xcb|DISPLAY=:$free QT_QPA_PLATFORM=xcb|no display"
  "no display on xcb|QT_QPA_PLATFORM=xcb|no display"
  "a live display, a platform that does not exist|DISPLAY=$live QT_QPA_PLATFORM=bogus|\"bogus\""
  "a live display, a platform not installed|DISPLAY=$live QT_QPA_PLATFORM=$absent|\"$absent\""
  "an unreachable display, a platform not installed tried first|DISPLAY=:$free QT_QPA_PLATFORM=$absent;xcb|\"$absent\""
  "a live display, a platform without a screen|DISPLAY=$live QT_QPA_PLATFORM=linuxfb:fb=/nonexistent|\"linuxfb\""
  "an unreachable display, xcb not loadable|DISPLAY=:$free QT_QPA_PLATFORM=xcb LD_LIBRARY_PATH=$no_xcb|\"xcb\" could not be started."
  "an unreachable display on xcb, then a platform not loadable|DISPLAY=:$free QT_QPA_PLATFORM=xcb;vnc LD_LIBRARY_PATH=$no_vnc|\"vnc\" could not be started."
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
    echo "$label: $what: status $status, stderr (should say $names):" >&2
    sed 's/^/  /' "$work/err" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "$label: ${#cases[@]} cases ended with status 1 and one line naming what failed"
