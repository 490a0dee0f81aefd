# What the tests that drive the real program on a virtual X display share,
# sourced by them: a work folder, the clean-up of whatever they started, the
# failure report, polling for a state, the X server itself and an xdotool that
# rides over refused connections.
#
# After sourcing: $work, and $program_pid / $wm_pid for the caller to set.
# A caller with more to clean up or to show on a failure defines the
# functions session_cleanup_hook (run first at the end) and
# session_failure_hook (run by fail before the logs are shown).

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "needs $tool: run scripts/install-deps" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tavrel-xvfb.XXXXXX)
xvfb_pid=""
wm_pid=""
program_pid=""
cleanup() {
  if declare -F session_cleanup_hook >/dev/null; then session_cleanup_hook || true; fi
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if declare -F session_failure_hook >/dev/null; then session_failure_hook || true; fi
  local log
  for log in tavrel.log openbox.log xvfb.log; do
    [ -f "$work/$log" ] && cat "$work/$log" >&2
  done
  exit 1
}

# Polls a command for up to 10 s (100 times, 0.1 s apart) until it succeeds.
await() {
  for _ in $(seq 1 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts Xvfb with a screen of WIDTHxHEIGHT and exports its DISPLAY; its
# messages go to $xvfb_log (by default in the work folder).
# -noreset: otherwise the server resets whenever its last client leaves (each
# xdotool call) and drops whoever connects meanwhile, the program among them.
start_xvfb() {
  local log=${xvfb_log:-$work/xvfb.log}
  Xvfb -displayfd 3 -noreset -screen 0 "$1x$2x24" -nolisten tcp 3>"$work/display" \
    </dev/null >/dev/null 2>"$log" &
  xvfb_pid=$!
  await test -s "$work/display" || fail "Xvfb did not start: $(cat "$log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Leaves the X server running when the script ends, for a display that later
# scripts share (tests/windows/xvfb.sh); prints its pid.
detach_xvfb() {
  echo "$xvfb_pid"
  # Out of the job table too, or the clean-up's wait would wait for it.
  disown "$xvfb_pid"
  xvfb_pid=""
}

# A connection to a busy X server is now and then refused ("Can't open
# display") while the server runs on: xdotool is asked again then, as any
# other answer stands. Out of tries it fails the test, so that "nothing found"
# from a refused connection is never read as a window gone.
xdotool() {
  local out status
  for _ in $(seq 1 100); do
    status=0
    out=$(command xdotool "$@" 2>"$work/xdotool.err") || status=$?
    if ! grep -qE "Can't open display|Failed creating new xdo instance" "$work/xdotool.err"; then
      [ -n "$out" ] && printf '%s\n' "$out"
      [ "$status" = 0 ] || cat "$work/xdotool.err" >&2
      return "$status"
    fi
    sleep 0.15
  done
  fail "xdotool could not open $DISPLAY"
}
