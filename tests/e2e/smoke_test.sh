#!/usr/bin/env bash
# Runs the real program on a private X server: its window must appear at
# 500 x 335, and a window manager's close request must end it with status 0.
# Usage: smoke_test.sh path/to/waverelay-setup
set -euo pipefail

program=$(realpath "${1:?usage: smoke_test.sh path/to/waverelay-setup}")
title="WaveRelay Wi-Fi Setup"
label=smoke
tools=(xdotool xwininfo python3)
source "$(dirname "${BASH_SOURCE[0]}")/../program/x_server.sh"

env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!

find_window() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
  window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
window=""
wait_for 300 find_window || fail "no visible window titled \"$title\""

geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
[ "$width" = 500 ] && [ "$height" = 335 ] || fail "window is ${width}x${height}, expected 500x335"

# What a window manager sends when its close box is clicked: a WM_PROTOCOLS
# client message carrying WM_DELETE_WINDOW.
python3 - "$window" <<'EOF' || fail "could not send WM_DELETE_WINDOW"
import ctypes, ctypes.util, sys

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x.XFlush(display)
x.XCloseDisplay(display)
EOF

exited() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 150 exited || fail "the program did not end after its window was closed"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status, expected 0"
echo "smoke: window appeared at 500x335 and closed with status 0"
