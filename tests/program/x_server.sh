# Sourced by the tests that run the real program on a private X server.
# Before sourcing, set `label` (prefix of messages) and `tools` (commands
# needed besides Xvfb). Gives: $work (removed at exit), $app_pid (killed at
# exit), fail, wait_for, and DISPLAY naming a fresh server.

for tool in Xvfb "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$label: $tool is missing (make setup installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Ends the test with a message and what the program said.
fail() {
  echo "$label: $*" >&2
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
  exit 1
}

# Polls the command in the rest every 0.1 s, at most $1 times.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb writes its display number once it accepts clients. -noreset: the server
# must not restart when the last program of several runs goes.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" </dev/null &
xvfb_pid=$!
wait_for 200 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
