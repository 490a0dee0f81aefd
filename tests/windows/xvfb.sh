#!/usr/bin/env bash
# The virtual X display of the Windows leg. All Wine programs of a test run
# share it: Wine shows every window of a prefix on the display of whichever
# of its programs started the prefix's desktop, so one display per test
# would send windows to another test's screen.
#
#   xvfb.sh start STATE_DIR   starts Xvfb, writes STATE_DIR/display (":N") and its pid
#   xvfb.sh stop STATE_DIR    waits for the prefix's Wine programs, stops Xvfb
set -euo pipefail
command=${1:?start or stop}
state=${2:?state directory}

stop() {
  [ -f "$state/pid" ] || return 0
  # Wine's desktop holds the display until its session has ended.
  WINEPREFIX=${TAVREL_WINE_PREFIX:-${TAVREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel-windows}/wine-prefix} \
    timeout 60 /usr/lib/wine/wineserver -w || true
  kill "$(cat "$state/pid")" 2>/dev/null || true
  rm -f "$state/pid" "$state/display"
}

case "$command" in
  start)
    stop
    mkdir -p "$state"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display.fd" </dev/null \
      >/dev/null 2>"$state/xvfb.log" &
    echo $! >"$state/pid"
    for _ in $(seq 1 300); do
      [ -s "$state/display.fd" ] && break
      sleep 0.1
    done
    [ -s "$state/display.fd" ] || { echo "xvfb: did not start" >&2; cat "$state/xvfb.log" >&2; exit 1; }
    echo ":$(head -n1 "$state/display.fd")" >"$state/display"
    rm -f "$state/display.fd"
    echo "xvfb: display $(cat "$state/display")"
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
