#!/usr/bin/env bash
# The real program on a virtual X display, driven as a person would with
# xdotool: an impossible day typed into the date box, the box left with Tab.
# The box's error box must come, the box go back to its day, and "Cancelar"
# store that day. Usage: program_xvfb_typed_day_test.sh PROGRAM [PICTURE]
# PICTURE, when given, receives the error box as a PNG.
set -euo pipefail
program=$1
picture=${2:-}

source "$(dirname "$0")/support/xvfb_session.sh"

cp "$program" "$work/tavrel"
cat >"$work/ERP.INI" <<'INI'
[TAVREL]
HOST=
BANCO=erp
PORTA=3306
USUARIO=oper
SENHA=
EMPRESA=1
USUARIO_COMISSAO=37
DATABASE=15/03/2024
TIPOMOVIMENTO=0
INI

start_xvfb 1024 768

# Each wait below is for a state, bounded by a minute however busy the machine.
# Each look is an X client that comes and goes; no need to hurry them.
# Waits until a window of that exact name is mapped and prints its id.
window_named() {
  for _ in $(seq 1 400); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.15
  done
  return 1
}

# Gives a window the keyboard and waits until it has it: with no window manager
# the program may move the focus itself while it maps a window, and xdotool's
# own --sync waits without a bound.
focus_window() {
  for i in $(seq 0 399); do
    [ $((i % 7)) = 0 ] && xdotool windowfocus "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.15
  done
  fail "window $1 never took the keyboard"
}

# Waits until no window of that exact name is mapped.
no_window_named() {
  for _ in $(seq 1 400); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.15
  done
  return 1
}

QT_QPA_PLATFORM=xcb "$work/tavrel" >"$work/tavrel.log" 2>&1 &
program_pid=$!
window=$(window_named "Tavrel MMN") || fail "the window did not come"
focus_window "$window"

# No window manager: the window's client area is the window, so the date box
# (116, 200, 121 x 21) is clicked at its own place. Move and click in one call.
xdotool mousemove --window "$window" 150 210 click 1
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 31022024
! xdotool search --onlyvisible --name '^Tavrel $' >/dev/null 2>&1 || fail "a box came before the box was left"
xdotool key Tab

box=$(window_named "Tavrel ") || fail "no error box after leaving the date box"
if [ -n "$picture" ]; then
  sleep 0.5 # let the box paint itself
  xwd -display "$DISPLAY" -silent -id "$box" | xwdtopnm 2>/dev/null | pnmtopng >"$picture"
fi
focus_window "$box"
xdotool key Return
no_window_named "Tavrel " || fail "the error box stayed"

# "Cancelar" (168, 320, 75 x 25) stores the fields and ends the program.
focus_window "$window"
xdotool mousemove --window "$window" 205 332 click 1
for _ in $(seq 1 600); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end on Cancelar"
status=0
wait "$program_pid" || status=$?
program_pid=""
# No host: the run was not started, which the exit status says (3).
[ "$status" = 3 ] || fail "the program ended with status $status, not 3 (not started)"

grep -qx 'DATABASE=15/03/2024' "$work/ERP.INI" || fail "stored $(grep DATABASE "$work/ERP.INI")"
echo "the error box came; the box went back to 15/03/2024 and Cancelar stored it"
