#!/usr/bin/env bash
# The virtual X display of the Windows leg. All Wine programs of a test run
# share it: Wine shows every window of a prefix on the display of whichever
# of its programs started the prefix's desktop, so one display per test
# would send windows to another test's screen. The X server is started as
# the Linux desktop tests start theirs (tests/support/xvfb_session.sh: with
# -noreset), and left running for the tests that follow.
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
    # shellcheck source=../support/xvfb_session.sh
    source "$(dirname "$0")/../support/xvfb_session.sh"
    xvfb_log=$state/xvfb.log
    start_xvfb 1024 768
    detach_xvfb >"$state/pid"
    echo "$DISPLAY" >"$state/display"
    echo "xvfb: display $DISPLAY"
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
