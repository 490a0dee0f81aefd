#!/usr/bin/env bash
# The real program on a virtual X display, used as a person would with xdotool.
# Usage: program_xvfb_window_test.sh PROGRAM PART, PART one of:
#   typed_days       days typed into the date box, a table: what is stored and
#                    whether the error box comes
#   calendar         the calendar opened from the date box lies wholly on the
#                    screen wherever the window sits
#   protected_close  with ERP.INI write-protected, "Cancelar", Alt+F4 and the
#                    close box each report the failure and end the program
#                    with status 6 though no run started (no host); a
#                    window manager (openbox) runs for Alt+F4 and the close box
#                    (the close at the end of a complete run, status 6, is in
#                    program_window_test, which has a database)
# Every key goes to a window once it has the focus; every click is one
# xdotool call that moves and clicks.
set -euo pipefail
program=$1
part=$2

readonly screen_w=1024 screen_h=768
source "$(dirname "$0")/support/xvfb_session.sh"
start_xvfb "$screen_w" "$screen_h"

start_window_manager() {
  command -v openbox >/dev/null || { echo "needs openbox: run scripts/install-deps" >&2; exit 1; }
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  await wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# The id of the visible window of that exact title, once it is mapped.
window_named() {
  local id=""
  find_it() { id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ]; }
  await find_it "$1" || return 1
  echo "$id"
}

has_focus() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]; }

# Gives the window the keyboard and waits until it has it.
focus() {
  if [ -n "$wm_pid" ]; then
    xdotool windowactivate "$1" 2>/dev/null || true
  fi
  xdotool windowfocus "$1" 2>/dev/null || true
  await has_focus "$1" || fail "window $1 did not get the focus"
}

box_shown() { xdotool search --onlyvisible --name '^Tavrel $' >/dev/null 2>&1; }
box_gone() { ! box_shown; }
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# A fresh copy of the program beside an ERP.INI with no host (so no run
# starts) and DATABASE as given; prints the window's id once it is shown.
start_program() {
  local case_dir=$1 database=$2
  mkdir -p "$case_dir"
  cp "$program" "$case_dir/tavrel"
  printf '[TAVREL]\nHOST=\nBANCO=erp\nPORTA=3306\nUSUARIO=oper\nSENHA=\nEMPRESA=1\nUSUARIO_COMISSAO=37\nDATABASE=%s\nTIPOMOVIMENTO=0\n' \
    "$database" >"$case_dir/ERP.INI"
  # A program whose connection to the X server was refused (see xdotool
  # above) ends at once, before it has read or written anything: it is
  # started again.
  for _ in $(seq 1 10); do
    QT_QPA_PLATFORM=xcb "$case_dir/tavrel" >"$work/tavrel.log" 2>&1 &
    program_pid=$!
    started() { program_ended || xdotool search --onlyvisible --pid "$program_pid" >/dev/null 2>&1; }
    await started || fail "the program showed no window"
    if program_ended && grep -q "no Qt platform plugin could be initialized" "$work/tavrel.log"; then
      wait "$program_pid" || true
      program_pid=""
      continue
    fi
    return 0
  done
  fail "the program could not reach the X server"
}

# Waits for the program's end and puts its exit status in status (in this
# shell: only the shell that started the program can collect its status).
wait_for_end() {
  await program_ended || fail "the program did not end"
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
}

# The date box (116, 200, 121 x 21) and "Cancelar" (168, 320, 75 x 25) in the
# window's client area.
click_date_box() { xdotool mousemove --window "$1" 150 210 click 1; }
click_cancelar() { xdotool mousemove --window "$1" 205 332 click 1; }

typed_days() {
  # name | DATABASE stored | how: over (the caret at the start of the shown
  # day) or emptied | typed | DATABASE stored by "Cancelar" | error box
  local cases='
separators_over_a_day|10/01/2024|over|2/1/2024|02/01/2024|no
separators_over_another_day|15/03/2024|over|1/2/2024|01/02/2024|no
separators_in_the_emptied_box|10/01/2024|emptied|2/1/2024|02/01/2024|no
digits_in_the_emptied_box|10/01/2024|emptied|29022024|29/02/2024|no
separator_after_two_digits|15/03/2024|emptied|12/1/2024|12/01/2024|no
impossible_day_typed_over|10/01/2024|over|31/2/2024|10/01/2024|yes
impossible_day_in_the_emptied_box|15/03/2024|emptied|31022024|15/03/2024|yes
two_digit_year|15/03/2024|emptied|2/1/24|15/03/2024|yes'
  local name stored how typed expected box
  while IFS='|' read -r name stored how typed expected box; do
    [ -n "$name" ] || continue
    start_program "$work/$name" "$stored"
    local window
    window=$(window_named "Tavrel MMN") || fail "$name: the window did not come"
    focus "$window"
    click_date_box "$window"
    if [ "$how" = over ]; then
      xdotool key Home
    else
      xdotool key ctrl+a BackSpace
    fi
    xdotool type --delay 20 "$typed"
    box_gone || fail "$name: a box came before the box was left"
    xdotool key Tab
    if [ "$box" = yes ]; then
      local shown
      shown=$(window_named "Tavrel ") || fail "$name: no error box after leaving the date box"
      focus "$shown"
      xdotool key Return
      await box_gone || fail "$name: the error box stayed"
    fi
    focus "$window"
    click_cancelar "$window"
    local status
    wait_for_end
    [ "$status" = 3 ] || fail "$name: status $status, not 3 (not started)"
    grep -qx "DATABASE=$expected" "$work/$name/ERP.INI" ||
      fail "$name: stored $(grep DATABASE "$work/$name/ERP.INI"), not $expected"
    echo "ok $name: $typed ($how) stored as $expected"
  done <<<"$cases"
}

# Prints "x y width height" of a window on the screen.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# The one visible window of the program other than its main window.
calendar_of() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ "$id" != "$1" ] && { echo "$id"; return 0; }
  done
  return 1
}

calendar() {
  # name | where the window is moved (left top) | where the calendar must be
  # (below or above the date box)
  local cases='
window_high|300 100|below
window_low|300 417|above
window_at_the_bottom_edge|300 460|above
window_past_the_right_edge|800 100|below
window_past_the_lower_right_corner|800 417|above
window_past_the_left_edge|-200 100|below'
  start_program "$work/calendar" 15/03/2024
  local window
  window=$(window_named "Tavrel MMN") || fail "the window did not come"
  local name at where
  while IFS='|' read -r name at where; do
    [ -n "$name" ] || continue
    # No window manager: the window goes where it is told.
    xdotool windowmove "$window" $at
    local wx wy
    read -r wx wy <<<"$at"
    at_place() { [ "$(geometry_of "$window" | cut -d' ' -f1-2)" = "$wx $wy" ]; }
    await at_place || fail "$name: the window did not move to $at"
    focus "$window"
    click_date_box "$window"
    xdotool key F4
    local calendar_id
    calendar_id=$(await calendar_of "$window" >/dev/null && calendar_of "$window") ||
      fail "$name: the calendar did not open"
    local cx cy cw ch
    read -r cx cy cw ch <<<"$(geometry_of "$calendar_id")"
    local box_top=$((wy + 200)) box_bottom=$((wy + 221))
    ((cx >= 0 && cy >= 0 && cx + cw <= screen_w && cy + ch <= screen_h)) ||
      fail "$name: the calendar at $cx,$cy ($cw x $ch) is partly off the ${screen_w}x$screen_h screen"
    if [ "$where" = below ]; then
      ((cy == box_bottom)) || fail "$name: the calendar's top is $cy, not under the box ($box_bottom)"
    else
      ((cy + ch == box_top)) || fail "$name: the calendar ends at $((cy + ch)), not at the box ($box_top)"
    fi
    # Sideways only as far as the screen asks.
    local wanted=$((wx + 116))
    ((wanted < 0)) && wanted=0
    ((wanted + cw > screen_w)) && wanted=$((screen_w - cw))
    ((cx == wanted)) || fail "$name: the calendar's left is $cx, not $wanted"
    focus "$calendar_id"
    xdotool key Escape
    calendar_closed() { ! calendar_of "$window" >/dev/null; }
    await calendar_closed || fail "$name: Escape did not close the calendar"
    echo "ok $name: the calendar at $cx,$cy ($cw x $ch), $where the box"
  done <<<"$cases"
  xdotool windowmove "$window" 300 100
  focus "$window"
  click_cancelar "$window"
  local status
  wait_for_end
  [ "$status" = 3 ] || fail "status $status, not 3 (not started)"
}

protected_close() {
  command -v wmctrl >/dev/null || { echo "needs wmctrl: run scripts/install-deps" >&2; exit 1; }
  start_window_manager
  local how
  for how in Cancelar Alt+F4 close_box; do
    local dir="$work/$how"
    start_program "$dir" 15/03/2024
    chmod 0444 "$dir/ERP.INI"
    cp -p "$dir/ERP.INI" "$work/before.ini"
    local window
    window=$(window_named "Tavrel MMN") || fail "$how: the window did not come"
    focus "$window"
    case "$how" in
    Cancelar) click_cancelar "$window" ;;
    Alt+F4) xdotool key alt+F4 ;;
    # What the title bar's close box does: the window manager asks the
    # window to close.
    close_box) wmctrl -i -c "$window" ;;
    esac
    local shown
    shown=$(window_named "Tavrel ") || fail "$how: no error box for the failed save"
    program_ended && fail "$how: the program ended before the box was answered"
    focus "$shown"
    xdotool key Return
    local status
    wait_for_end
    # No host, so no run; but the settings could not be saved, which a
    # not-started run's 3 (a pause, to a scheduler) would hide: 6.
    [ "$status" = 6 ] || fail "$how: status $status, not 6 (the close could not save)"
    cmp -s "$dir/ERP.INI" "$work/before.ini" || fail "$how: ERP.INI changed"
    ! xdotool search --onlyvisible --name '^Tavrel MMN$' >/dev/null 2>&1 ||
      fail "$how: the window is still there"
    echo "ok $how: the failure was reported and the window went"
  done
}

case "$part" in
typed_days | calendar | protected_close) "$part" ;;
*) echo "unknown part: $part" >&2; exit 2 ;;
esac
