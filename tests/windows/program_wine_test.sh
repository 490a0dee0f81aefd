#!/usr/bin/env bash
# The real tavrel.exe under Wine, on a virtual X display (Xvfb), against the
# test run's MariaDB server, beside the Linux program on the same data.
#
#   program_wine_test.sh CASE TAVREL_EXE CLIENT_DLL LINUX_PROGRAM PROBE LAUNCHER [PICTURE]
#   program_wine_test.sh --screenshot TAVREL_EXE CLIENT_DLL PICTURE
#
# CASE is one of
#   complete_run        a complete run in a folder whose name Windows' ANSI calls
#                       cannot spell: the rows and ERP.INI equal the Linux program's
#   window              an empty HOST keeps the window open; "Salvar" clicked with
#                       xdotool writes the same ERP.INI bytes as the Linux program,
#                       which Windows' GetPrivateProfileStringA (PROBE) reads back;
#                       "Cancelar" ends it with status 3. PICTURE receives the window.
#   search_order        a libmysql55.dll that does not load is passed over for
#                       libmariadb.dll; the unattended run's lines go to tavrel.log
#   no_library          no client library at all: status 4 and the names tried
#   unattended_station  started in a window station that no screen shows (LAUNCHER),
#                       as by the Task Scheduler: no window, lines in tavrel.log
#   option_files        a my.ini beside the program, where the client library looks
#                       for it too: its certificate check refuses the plain server
#                       before the login and passes the TLS server's certificate;
#                       its read-timeout of 0 is refused
#   new_settings        no ERP.INI: a user name with an accent typed into the window
#                       and "Salvar" make a new file in the system's ANSI code page
#                       with CRLF, which GetPrivateProfileStringA reads as typed;
#                       tavrel.log, new, starts with UTF-8's byte order mark and
#                       holds why the run did not complete
#   console_events      a closed console, log-off and shutdown delivered during a
#                       run by Windows' own dispatcher of console events
#                       ($TAVREL_CONSOLE_EVENT_LAUNCHER): each ends the run as a
#                       stop does (status 8, lines, ERP.INI saved, lock released)
#   session_end         a log-off told to the window (WM_QUERYENDSESSION) during a run
#                       ends it as a stop does; told to a waiting window with the
#                       session's end (WM_ENDSESSION), after which Windows may end the
#                       process at once, the settings are saved before it answers
#   virtual_store       ERP.INI under Program Files (x86) with a newer copy in the
#                       user's VirtualStore: the run says which file it reads and why
#   help_encoding       --help and the run's lines name a folder with accents in UTF-8
#   schtasks_lines      the zip's schtasks lines for C:\ERP Sistemas\Comissão, split as
#                       schtasks' C runtime splits them ($TAVREL_COMMAND_LINE_PROBE):
#                       /TR holds the quoted path, and the option after it
#   languages           the messages in Portuguese where Windows' display language is
#                       Portuguese (Wine takes it from LANG), in English otherwise:
#                       --help, and a refused setting with its summary in tavrel.log
# Needs TAVREL_TEST_DB (the test server's state file), TAVREL_TEST_TLS_DB (the
# TLS server's, for option_files), TAVREL_WINE_RUN and TAVREL_WINE_PREFIX
# (tests/windows/wine-run and its prefix).
set -euo pipefail

if [ "$1" = --screenshot ]; then
  case_name=screenshot exe=$2 client_dll=$3 linux_program="" probe="" launcher="" picture=$4
  here=$(cd "$(dirname "$0")" && pwd)
  : "${TAVREL_WINE_RUN:=$here/wine-run}"
  : "${TAVREL_WINE_PREFIX:=${TAVREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel-windows}/wine-prefix}"
  export TAVREL_WINE_PREFIX
else
  case_name=$1 exe=$2 client_dll=$3 linux_program=$4 probe=$5 launcher=$6 picture=${7:-}
  : "${TAVREL_TEST_DB:?names the state file of the test server}"
  # shellcheck disable=SC1090
  . "$TAVREL_TEST_DB"
fi
: "${TAVREL_WINE_RUN:?tests/windows/wine-run}"

# The work folder, the X server and an xdotool that rides over refused
# connections, as the Linux desktop tests have them.
# shellcheck source=../support/xvfb_session.sh
source "$(dirname "$0")/../support/xvfb_session.sh"
background_pids=()
databases=()
# Run first by the session's clean-up: the programs, Wine's session on the
# display (before the X server goes), the test's databases.
virtual_store_folders=()
session_cleanup_hook() {
  local pid db
  for pid in "${background_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for db in "${virtual_store_folders[@]}"; do rm -rf "$db"; done
  if [ -n "$xvfb_pid" ]; then
    WINEPREFIX=$TAVREL_WINE_PREFIX timeout 60 /usr/lib/wine/wineserver -w || true
  fi
  for db in "${databases[@]}"; do sql -e "DROP DATABASE IF EXISTS $db" 2>/dev/null || true; done
}
session_failure_hook() {
  echo "case: $case_name" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "--- the windows on $DISPLAY" >&2
    xwininfo -display "$DISPLAY" -root -tree 2>&1 | grep -E '^ +0x' >&2 || true
  fi
  local log
  for log in "$work"/*.out "$work"/*.err "$work"/*/tavrel.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
}

# The test server, through a client that leaves TLS out of it.
sql() {
  mariadb --skip-ssl -h "$TEST_DB_HOST" -P "$TEST_DB_PORT" -u "$TEST_DB_USER" \
    -p"$TEST_DB_PASSWORD" -N -B "$@"
}
# A database of this test with the reference schema and the demo network.
demo_database() {
  local name="wine_$$_$1"
  databases+=("$name")
  sql -e "DROP DATABASE IF EXISTS $name; CREATE DATABASE $name CHARACTER SET utf8mb4"
  sql "$name" <"$source_dir/erp/schema.sql"
  sql "$name" <"$source_dir/erp/demo_network.sql"
  echo "$name"
}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The Windows name of a file of this machine (Wine's Z: drive is /).
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
wine_run() { "$TAVREL_WINE_RUN" "$@"; }

# A folder for the Windows program with the settings file of a database.
settings_for() {
  local db=$1
  printf '[ERP]\r\nPASTA=C:\\ERP\r\n\r\n[TAVREL]\r\nHOST=%s\r\nBANCO=%s\r\nPORTA=%s\r\nUSUARIO=%s\r\nSENHA=%s\r\nEMPRESA=1\r\nUSUARIO_COMISSAO=7\r\nDATABASE=\r\nTIPOMOVIMENTO=0\r\n' \
    "$TEST_DB_HOST" "$db" "$TEST_DB_PORT" "$TEST_DB_USER" "$TEST_DB_PASSWORD"
}

# The display of the test run (TAVREL_WINE_DISPLAY, see xvfb.sh), or one of
# this script's own when it runs alone (--screenshot).
start_display() {
  if [ -n "${TAVREL_WINE_DISPLAY:-}" ] && [ -s "$TAVREL_WINE_DISPLAY" ]; then
    DISPLAY=$(cat "$TAVREL_WINE_DISPLAY")
    export DISPLAY
    return 0
  fi
  # Wine shows windows on the display its prefix's desktop started with.
  WINEPREFIX=$TAVREL_WINE_PREFIX timeout 60 /usr/lib/wine/wineserver -w || true
  start_xvfb 1024 768
}

# Waits (up to two minutes: Wine starts slowly on a busy machine) until a
# window of that exact name is on the screen, and prints its id.
window_named() {
  local _ id
  for _ in $(seq 1 1200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until a file's bytes differ from the copy given.
changed_from() {
  local _
  for _ in $(seq 1 600); do
    cmp -s "$1" "$2" || return 0
    sleep 0.1
  done
  return 1
}

# No window manager gives the window the keyboard; the picture should show
# the focus mark as a desktop would. Clicks reach the window either way.
give_focus() {
  timeout 30 xdotool windowfocus --sync "$1" || echo "note: the window did not take the focus" >&2
}

# Clicks at a place of the window's client area. Without a window manager
# the X window is the client area, so the window's own coordinates are used.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The window's picture, once two captures in a row agree (it has painted).
capture() {
  local window=$1 out=$2 previous="$work/capture.prev" current="$work/capture.xwd" _
  for _ in $(seq 1 100); do
    xwd -display "$DISPLAY" -silent -id "$window" >"$current"
    if [ -f "$previous" ] && cmp -s "$previous" "$current"; then
      xwdtopnm <"$current" 2>/dev/null | pnmtopng >"$out"
      return 0
    fi
    mv "$current" "$previous"
    sleep 0.2
  done
  return 1
}

windows_folder() {
  local folder="$work/ERP Comissões $1"
  mkdir -p "$folder"
  cp "$exe" "$folder/tavrel.exe"
  echo "$folder"
}

case_complete_run() {
  start_display
  local windows_db linux_db folder
  windows_db=$(demo_database win)
  linux_db=$(demo_database lin)
  folder=$(windows_folder run)
  cp "$client_dll" "$folder/"
  settings_for "$windows_db" >"$folder/ERP.INI"
  mkdir "$work/linux"
  cp "$linux_program" "$work/linux/tavrel"
  settings_for "$linux_db" >"$work/linux/ERP.INI"

  local demo_rows
  demo_rows=$(sql "$linux_db" -e "SELECT COUNT(*) FROM comissao_clie")
  local status=0
  (cd "$work/linux" && QT_QPA_PLATFORM=xcb timeout 300 ./tavrel >"$work/linux.out" 2>&1) ||
    status=$?
  [ "$status" = 0 ] || fail "the Linux program ended with $status"
  status=0
  timeout 300 "$TAVREL_WINE_RUN" "$(windows_path "$folder/tavrel.exe")" >"$work/windows.out" 2>&1 ||
    status=$?
  [ "$status" = 0 ] || fail "tavrel.exe ended with $status"

  local rows="SELECT * FROM comissao_clie ORDER BY codigo"
  sql "$windows_db" -e "$rows" >"$work/windows.rows"
  sql "$linux_db" -e "$rows" >"$work/linux.rows"
  [ "$(wc -l <"$work/linux.rows")" -gt "$demo_rows" ] || fail "the Linux run wrote no rows"
  diff "$work/linux.rows" "$work/windows.rows" >&2 || fail "the rows differ"
  # Both wrote the same settings back (the database's name aside).
  sed "s/$windows_db/DB/" "$folder/ERP.INI" >"$work/windows.ini"
  sed "s/$linux_db/DB/" "$work/linux/ERP.INI" >"$work/linux.ini"
  cmp "$work/linux.ini" "$work/windows.ini" || fail "ERP.INI differs after the run"
  echo "complete run: $(wc -l <"$work/windows.rows") rows, equal to the Linux program's"
}

# The settings with an empty HOST: the window stays open.
window_settings() {
  printf '[ERP]\r\nPASTA=C:\\ERP\r\n\r\n[TAVREL]\r\nHOST=\r\nBANCO=erp\r\nPORTA=3306\r\nUSUARIO=OPER\r\nSENHA=Segredo\r\nEMPRESA=1\r\nUSUARIO_COMISSAO=37\r\nDATABASE=15/03/2024\r\nTIPOMOVIMENTO=1\r\n\r\n[OUTRA]\r\nX="1"\r\n'
}

# Starts a program with its window, presses "Salvar", waits for ERP.INI to
# change and keeps its bytes in SAVED, then presses "Cancelar" and checks the
# exit status. PICTURE, when given, receives the window before anything is
# pressed.
save_and_cancel() {
  local folder=$1 saved=$2 out=$3 picture=$4
  shift 4
  window_settings >"$folder/ERP.INI"
  cp "$folder/ERP.INI" "$work/before.ini"
  (cd "$folder" && exec "$@") >"$out" 2>&1 &
  local pid=$!
  background_pids+=("$pid")
  local window
  window=$(window_named "Tavrel MMN") || fail "the window did not come ($*)"
  give_focus "$window"
  local width
  width=$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')
  [ "$width" = 414 ] || fail "the window is $width pixels wide, not 414"
  if [ -n "$picture" ]; then
    capture "$window" "$picture" || fail "the window did not settle for its picture"
  fi
  click "$window" 155 268 # "Salvar": 118, 256, 75 x 25
  changed_from "$folder/ERP.INI" "$work/before.ini" || fail "\"Salvar\" wrote nothing ($*)"
  cp "$folder/ERP.INI" "$saved"
  xdotool search --onlyvisible --name "^Tavrel MMN\$" >/dev/null || fail "the window closed"
  click "$window" 205 332 # "Cancelar": 168, 320, 75 x 25
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 3 ] || fail "closing ended the program with $status, not 3 ($*)"
}

case_window() {
  start_display
  local folder
  folder=$(windows_folder window)
  cp "$client_dll" "$folder/"
  save_and_cancel "$folder" "$work/windows.saved" "$work/windows.out" "$picture" \
    timeout 300 "$TAVREL_WINE_RUN" "$(windows_path "$folder/tavrel.exe")"
  mkdir "$work/linux"
  cp "$linux_program" "$work/linux/tavrel"
  save_and_cancel "$work/linux" "$work/linux.saved" "$work/linux.out" "" \
    env QT_QPA_PLATFORM=xcb timeout 300 ./tavrel
  cmp "$work/linux.saved" "$work/windows.saved" || fail "the bytes after \"Salvar\" differ"

  wine_run "$(windows_path "$probe")" "$(windows_path "$folder/ERP.INI")" TAVREL HOST BANCO PORTA \
    USUARIO SENHA EMPRESA USUARIO_COMISSAO DATABASE TIPOMOVIMENTO >"$work/probe.out"
  tr -d '\r' <"$work/probe.out" >"$work/probe.txt"
  printf '%s\n' HOST= BANCO=erp PORTA=3306 USUARIO=oper SENHA=segredo EMPRESA=1 \
    USUARIO_COMISSAO=37 DATABASE=15/03/2024 TIPOMOVIMENTO=1 >"$work/expected.txt"
  diff "$work/expected.txt" "$work/probe.txt" >&2 || fail "GetPrivateProfileStringA reads otherwise"
  echo "window: \"Salvar\" wrote $(wc -c <"$work/windows.saved") bytes, as on Linux"
}

# An unattended run in a folder of its own, on Qt's minimal platform named
# as a Windows user names it (Wine keeps this machine's QT_ variables to
# itself); prints its status.
unattended_run() {
  local folder=$1 status=0
  (cd "$folder" && timeout 300 "$TAVREL_WINE_RUN" cmd /c "set QT_QPA_PLATFORM=minimal&& tavrel.exe") \
    >"$work/unattended.out" 2>"$work/unattended.err" || status=$?
  echo "$status"
}

case_search_order() {
  start_display
  local db folder
  db=$(demo_database order)
  folder=$(windows_folder order)
  echo "no library" >"$folder/libmysql55.dll"
  cp "$client_dll" "$folder/"
  settings_for "$db" >"$folder/ERP.INI"
  local status
  status=$(unattended_run "$folder")
  [ "$status" = 0 ] || fail "the run ended with $status"
  [ "$(sql "$db" -e "SELECT COUNT(*) FROM comissao_clie WHERE status = 'A'")" -ge 8 ] ||
    fail "no rows were written"
  sed '1s/^\xEF\xBB\xBF//' "$folder/tavrel.log" |
    grep -q '^[0-9-]* [0-9:]* tavrel: complete: 6 orders walked, ' ||
    fail "tavrel.log holds no summary line"
  grep -q '^tavrel: complete: 6 orders walked, ' "$work/unattended.out" ||
    fail "no summary line on standard output"
  [ "$(head -c 3 "$folder/tavrel.log" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "tavrel.log does not start with UTF-8's byte order mark"
  echo "search order: libmysql55.dll passed over; $(tr -d '\r' <"$folder/tavrel.log")"
}

case_no_library() {
  start_display
  local folder
  folder=$(windows_folder none)
  settings_for nothing >"$folder/ERP.INI"
  local status
  status=$(unattended_run "$folder")
  [ "$status" = 4 ] || fail "the run ended with $status, not 4"
  local message="tavrel: No MySQL client library could be loaded; tried libmysql55.dll (not found), libmysql51.dll (not found), libmysql50.dll (not found), libmariadb.dll (not found), libmysql.dll (not found)"
  tr -d '\r' <"$work/unattended.err" | grep -qxF "$message" || fail "standard error lacks: $message"
  grep -qF " $message" "$folder/tavrel.log" || fail "tavrel.log lacks: $message"
  echo "no library: $message"
}

case_unattended_station() {
  start_display
  local folder
  folder=$(windows_folder station)
  cp "$client_dll" "$folder/"
  window_settings >"$folder/ERP.INI"
  local status=0
  timeout 300 "$TAVREL_WINE_RUN" "$(windows_path "$launcher")" \
    "$(windows_path "$folder/tavrel.exe")" >"$work/station.out" 2>&1 || status=$?
  [ "$status" = 3 ] || fail "the run ended with $status, not 3"
  grep -q '^[0-9-]* [0-9:]* tavrel: not started: ' "$folder/tavrel.log" ||
    fail "tavrel.log holds no summary line"
  # A run that stopped early closes at once, which stores the settings.
  grep -q '^USUARIO=oper' "$folder/ERP.INI" || fail "the settings were not written back"
  echo "window station without a screen: $(tr -d '\r' <"$folder/tavrel.log")"
}

case_option_files() {
  start_display
  : "${TAVREL_TEST_TLS_DB:?names the state file of the TLS test server}"
  local tls_port tls_socket tls_dir
  tls_port=$(. "$TAVREL_TEST_TLS_DB" && echo "$TEST_DB_PORT")
  tls_socket=$(. "$TAVREL_TEST_TLS_DB" && echo "$TEST_DB_SOCKET")
  tls_dir=$(. "$TAVREL_TEST_TLS_DB" && echo "$TEST_DB_DIR")
  # The TLS server takes clients without TLS on its socket only.
  tls_sql() { mariadb -S "$tls_socket" -u "$TEST_DB_USER" -p"$TEST_DB_PASSWORD" -N -B "$@"; }
  local plain_db tls_db="wine_$$_tls" folder status
  plain_db=$(demo_database plain)
  tls_sql -e "DROP DATABASE IF EXISTS $tls_db; CREATE DATABASE $tls_db CHARACTER SET utf8mb4"
  tls_sql "$tls_db" <"$source_dir/erp/schema.sql"
  tls_sql "$tls_db" <"$source_dir/erp/demo_network.sql"
  local demo_rows
  demo_rows=$(tls_sql "$tls_db" -e "SELECT COUNT(*) FROM comissao_clie")
  folder=$(windows_folder options)
  cp "$client_dll" "$folder/"
  # As an administrator writes it on Windows: CRLF, the check as a bare name,
  # the path with '/' (a backslash starts an escape there).
  printf '[tavrel]\r\nssl-ca = %s\r\nssl-verify-server-cert\r\n' \
    "$(windows_path "$tls_dir/ca-cert.pem" | tr '\\' /)" >"$folder/my.ini"

  settings_for "$plain_db" >"$folder/ERP.INI"
  local plain_rows
  plain_rows=$(sql "$plain_db" -e "SELECT COUNT(*) FROM comissao_clie")
  status=$(unattended_run "$folder")
  [ "$status" = 4 ] || fail "against the plain server the run ended with $status, not 4"
  local refusal='tavrel: TLS/SSL error: SSL is required, but the server does not support it (TLS is asked for by ssl-verify-server-cert in .*\\my\.ini, line 3)$'
  tr -d '\r' <"$work/unattended.err" | grep -q "$refusal" || fail "standard error lacks the refusal"
  tr -d '\r' <"$folder/tavrel.log" | grep -q " $refusal" || fail "tavrel.log lacks the refusal"
  [ "$(sql "$plain_db" -e "SELECT COUNT(*) FROM comissao_clie")" = "$plain_rows" ] ||
    fail "rows were written on the plain server"
  echo "option files, plain server: $(tr -d '\r' <"$work/unattended.err")"

  (TEST_DB_PORT=$tls_port && settings_for "$tls_db") >"$folder/ERP.INI"
  status=$(unattended_run "$folder")
  [ "$status" = 0 ] || fail "against the TLS server the run ended with $status, not 0"
  [ "$(tls_sql "$tls_db" -e "SELECT COUNT(*) FROM comissao_clie")" -gt "$demo_rows" ] ||
    fail "no rows were written on the TLS server"
  echo "option files, TLS server: $(tr -d '\r' <"$work/unattended.out")"
  tls_sql -e "DROP DATABASE IF EXISTS $tls_db"

  printf '[tavrel]\r\nread-timeout = 0\r\n' >"$folder/my.ini"
  status=$(unattended_run "$folder")
  [ "$status" = 4 ] || fail "with read-timeout = 0 the run ended with $status, not 4"
  tr -d '\r' <"$work/unattended.err" |
    grep -q "^tavrel: read-timeout in .*\\\\my\.ini is '0': it must be a whole number" ||
    fail "standard error lacks the refusal of read-timeout"
  echo "option files, read-timeout: $(tr -d '\r' <"$work/unattended.err")"
}

case_screenshot() {
  start_display
  local folder
  folder=$(windows_folder picture)
  cp "$client_dll" "$folder/"
  window_settings >"$folder/ERP.INI"
  "$TAVREL_WINE_RUN" "$(windows_path "$folder/tavrel.exe")" >"$work/picture.out" 2>&1 &
  background_pids+=("$!")
  local window
  window=$(window_named "Tavrel MMN") || fail "the window did not come"
  give_focus "$window"
  capture "$window" "$picture" || fail "the window did not settle for its picture"
  echo "screenshot: $picture"
}

# No ERP.INI: the window opens with the defaults; a user name with an accent
# typed into "Usuario" and saved makes a new file as Windows' own tools write
# text, in the ANSI code page (1252 here) with CRLF.
case_new_settings() {
  start_display
  local folder code_page
  code_page=$(wine_run "$(windows_path "$probe")" --code-page | tr -d '\r')
  [ "$code_page" = 1252 ] || fail "the prefix's ANSI code page is $code_page, not 1252"
  folder=$(windows_folder new)
  cp "$client_dll" "$folder/"
  (cd "$folder" && exec timeout 300 "$TAVREL_WINE_RUN" "$(windows_path "$folder/tavrel.exe")") \
    >"$work/new.out" 2>&1 &
  local pid=$!
  background_pids+=("$pid")
  local window
  window=$(window_named "Tavrel MMN") || fail "the window did not come"
  give_focus "$window"
  click "$window" 176 162 # "Usuario": 116, 152, 121 x 21
  xdotool key ctrl+a
  xdotool type --delay 80 "joão"
  click "$window" 155 268 # "Salvar"
  await test -f "$folder/ERP.INI" || fail "\"Salvar\" wrote no ERP.INI"
  click "$window" 205 332 # "Cancelar"
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 3 ] || fail "closing ended the program with $status, not 3"
  printf '[TAVREL]\r\nHOST=\r\nBANCO=ERP\r\nPORTA=3306\r\nUSUARIO=jo\xe3o\r\nSENHA=\r\nEMPRESA=1\r\nUSUARIO_COMISSAO=\r\nDATABASE=  /  /    \r\nTIPOMOVIMENTO=0\r\n' \
    >"$work/expected.ini"
  cmp "$work/expected.ini" "$folder/ERP.INI" ||
    fail "the new ERP.INI is not Windows-1252 with CRLF: $(od -c "$folder/ERP.INI" | head -20)"
  wine_run "$(windows_path "$probe")" "$(windows_path "$folder/ERP.INI")" TAVREL USUARIO BANCO \
    >"$work/probe.out"
  printf 'USUARIO=jo\xe3o\nBANCO=ERP\n' >"$work/expected.txt"
  tr -d '\r' <"$work/probe.out" | cmp - "$work/expected.txt" ||
    fail "GetPrivateProfileStringA reads otherwise: $(od -c "$work/probe.out")"
  [ "$(head -c 3 "$folder/tavrel.log" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "tavrel.log does not start with UTF-8's byte order mark"
  grep -aqF "tavrel: not started: HOST is empty in section [TAVREL] of $(windows_path "$folder/ERP.INI")" \
    "$folder/tavrel.log" || fail "tavrel.log does not say why the run did not complete"
  echo "new settings: $(od -An -c "$folder/ERP.INI" | tr -s ' ' | head -c 120)..."
}

# The rows of comissao_clie held by a session of the test's own, so that the
# run waits inside its first order; released by ending that session.
lock_commission_rows() {
  local db=$1
  sql "$db" -e "LOCK TABLES comissao_clie WRITE; SELECT SLEEP(600)" >/dev/null 2>&1 &
  background_pids+=("$!")
  holder_id=""
  local _
  for _ in $(seq 1 100); do
    holder_id=$(sql -e "SELECT id FROM information_schema.processlist WHERE db = '$db' AND info LIKE 'SELECT SLEEP(600)%'")
    [ -n "$holder_id" ] && return 0
    sleep 0.1
  done
  fail "the test's session did not lock comissao_clie"
}
run_waits_for_the_rows() {
  [ "$(sql -e "SELECT COUNT(*) FROM information_schema.processlist WHERE db = '$1' AND state = 'Waiting for table metadata lock'")" != 0 ]
}

# Each of the events after which Windows ends the process once the handler
# returns, delivered while the run waits inside its first order: the order is
# finished, no other begun, and the program ends as a stopped run does.
case_console_events() {
  start_display
  : "${TAVREL_CONSOLE_EVENT_LAUNCHER:?the console event launcher}"
  local event asker
  for event in close logoff shutdown; do
    case $event in
      close) asker="console closed" ;;
      logoff) asker="log off" ;;
      shutdown) asker="shutdown" ;;
    esac
    local db folder
    db=$(demo_database "ev_$event")
    folder=$(windows_folder "event $event")
    cp "$client_dll" "$folder/"
    # The user in capitals, which the close writes back in lower case.
    settings_for "$db" | sed "s/^USUARIO=.*/USUARIO=${TEST_DB_USER^^}\r/" >"$folder/ERP.INI"
    lock_commission_rows "$db"
    (cd "$folder" && exec timeout 300 "$TAVREL_WINE_RUN" \
      "$(windows_path "$TAVREL_CONSOLE_EVENT_LAUNCHER")" "$event" "$(windows_path "$folder/go")" \
      "$(windows_path "$folder/tavrel.exe")" minimal) >"$work/$event.out" 2>"$work/$event.err" &
    local pid=$!
    background_pids+=("$pid")
    local _ waiting=""
    for _ in $(seq 1 1200); do
      run_waits_for_the_rows "$db" && { waiting=1; break; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$waiting" ] || fail "$event: the run did not reach the locked rows"
    touch "$folder/go"
    for _ in $(seq 1 600); do
      [ -f "$folder/go.sent" ] && break
      sleep 0.1
    done
    [ -f "$folder/go.sent" ] || fail "$event: the event was not delivered"
    sql -e "KILL $holder_id"
    local status=0
    wait "$pid" || status=$?
    [ "$status" = 8 ] || fail "$event: the program ended with $status, not 8"
    tr -d '\r' <"$work/$event.err" |
      grep -qE "^tavrel: Stopped on request \($asker\) after 1 of [0-9]+ orders; the others were not walked\$" ||
      fail "$event: standard error lacks the stop"
    grep -q "^tavrel: stopped on request: 1 orders walked, " "$work/$event.out" ||
      fail "$event: no summary line"
    grep -aq "tavrel: stopped on request: 1 orders walked, " "$folder/tavrel.log" ||
      fail "$event: tavrel.log holds no summary line"
    grep -q "^USUARIO=${TEST_DB_USER,,}" "$folder/ERP.INI" || fail "$event: ERP.INI was not saved"
    [ "$(sql -e "SELECT COALESCE(IS_USED_LOCK(CONCAT('tavrel.', LEFT('$db', 57))), 'free')")" = free ] ||
      fail "$event: the run lock is still held"
    echo "console event $event: status 8, $(grep -a 'Stopped on request' "$folder/tavrel.log" | tr -d '\r')"
  done
}

# Starts the console event launcher in a folder and waits until the run's
# session waits for the locked rows (when a database is named), then has the
# event delivered; sets launched_pid.
launch_with_event() {
  local event=$1 folder=$2 db=$3 platform=${4:-}
  (cd "$folder" && exec timeout 300 "$TAVREL_WINE_RUN" \
    "$(windows_path "$TAVREL_CONSOLE_EVENT_LAUNCHER")" "$event" "$(windows_path "$folder/go")" \
    "$(windows_path "$folder/tavrel.exe")" ${platform:+"$platform"}) \
    >"$work/$event.out" 2>"$work/$event.err" &
  launched_pid=$!
  background_pids+=("$launched_pid")
}
deliver_event() {
  local pid=$1 folder=$2 db=$3 _ ready=""
  for _ in $(seq 1 1200); do
    if [ -n "$db" ]; then
      run_waits_for_the_rows "$db" && { ready=1; break; }
    else
      xdotool search --onlyvisible --name '^Tavrel MMN$' >/dev/null 2>&1 && { ready=1; break; }
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$ready" ] || fail "the program did not reach the state for the event"
  touch "$folder/go"
  for _ in $(seq 1 600); do
    [ -f "$folder/go.sent" ] && return 0
    sleep 0.1
  done
  fail "the event was not delivered"
}

case_session_end() {
  start_display
  : "${TAVREL_CONSOLE_EVENT_LAUNCHER:?the console event launcher}"
  local db folder pid status=0
  db=$(demo_database session)
  folder=$(windows_folder session)
  cp "$client_dll" "$folder/"
  settings_for "$db" | sed "s/^USUARIO=.*/USUARIO=${TEST_DB_USER^^}\r/" >"$folder/ERP.INI"
  lock_commission_rows "$db"
  launch_with_event query_end_session "$folder" "$db"
  pid=$launched_pid
  deliver_event "$pid" "$folder" "$db"
  sql -e "KILL $holder_id"
  wait "$pid" || status=$?
  [ "$status" = 8 ] || fail "a log-off told to the window ended the program with $status, not 8"
  grep -aqE "tavrel: stopped on request: Stopped on request \(log off\) after 1 of [0-9]+ orders" \
    "$folder/tavrel.log" || fail "tavrel.log does not say the run stopped for the log-off"
  grep -q "^USUARIO=${TEST_DB_USER,,}" "$folder/ERP.INI" || fail "ERP.INI was not saved"
  [ "$(sql -e "SELECT COALESCE(IS_USED_LOCK(CONCAT('tavrel.', LEFT('$db', 57))), 'free')")" = free ] ||
    fail "the run lock is still held"
  echo "session end during a run: status 8, $(grep -a 'log off' "$folder/tavrel.log" | tr -d '\r')"

  # The window waits (no HOST); the session ends, and the process with it.
  folder=$(windows_folder session_waiting)
  cp "$client_dll" "$folder/"
  window_settings >"$folder/ERP.INI"
  launch_with_event end_session "$folder" ""
  pid=$launched_pid
  deliver_event "$pid" "$folder" ""
  wait "$pid" || true
  grep -q "^USUARIO=oper" "$folder/ERP.INI" || fail "the session's end left ERP.INI unsaved"
  echo "session end while the window waits: ERP.INI saved before the process ended"
}

# ERP.INI beside the program under Program Files (x86), and a newer copy in
# the user's VirtualStore, where Windows puts what a program without a
# manifest writes there: the run says which file it reads and why; with the
# file beside it the newer one, it says nothing.
case_virtual_store() {
  start_display
  local local_app_data name folder store
  local_app_data=$(wine_run cmd /c echo %LOCALAPPDATA% | tr -d '\r')
  case $local_app_data in C:\\*) ;; *) fail "LOCALAPPDATA is $local_app_data" ;; esac
  name="tavrel wine $$"
  folder="$TAVREL_WINE_PREFIX/drive_c/Program Files (x86)/$name"
  store="$TAVREL_WINE_PREFIX/drive_c/$(printf '%s' "${local_app_data#C:\\}" | tr '\\' /)/VirtualStore/Program Files (x86)/$name"
  virtual_store_folders=("$folder" "$store")
  mkdir -p "$folder" "$store"
  cp "$exe" "$folder/tavrel.exe"
  window_settings >"$folder/ERP.INI"
  window_settings | sed 's/^BANCO=erp/BANCO=erp_da_loja/' >"$store/ERP.INI"
  touch -d '2 days ago' "$folder/ERP.INI"
  local status
  status=$(unattended_run "$folder")
  [ "$status" = 3 ] || fail "the run ended with $status, not 3"
  local note="tavrel: tavrel reads C:\\Program Files (x86)\\$name\\ERP.INI, the file beside it, not the newer copy $local_app_data\\VirtualStore\\Program Files (x86)\\$name\\ERP.INI: there Windows keeps for this user what programs without a manifest, such as older ERPs, write under C:\\Program Files (x86); tavrel sees the file itself (see README.txt)"
  tr -d '\r' <"$work/unattended.err" | grep -qxF "$note" || fail "standard error lacks: $note"
  grep -aqF " $note" "$folder/tavrel.log" || fail "tavrel.log lacks: $note"
  # The run wrote the file beside it back, which is now the newer one.
  status=$(unattended_run "$folder")
  [ "$status" = 3 ] || fail "the second run ended with $status, not 3"
  if grep -qF "VirtualStore" "$work/unattended.err"; then
    fail "a VirtualStore copy older than the file was named"
  fi
  echo "virtual store: $note"
}

# --help and the run's lines in one encoding, UTF-8, whatever the folder's name.
case_help_encoding() {
  start_display
  local folder
  folder=$(windows_folder help)
  wine_run "$(windows_path "$folder/tavrel.exe")" --help >"$work/help.out" 2>&1 ||
    fail "--help failed"
  grep -q "ERP Comissões help" "$work/help.out" || fail "--help does not name the folder in UTF-8"
  iconv -f UTF-8 -t UTF-8 "$work/help.out" >/dev/null || fail "--help is not UTF-8"
  settings_for nothing >"$folder/ERP.INI"
  local status
  status=$(unattended_run "$folder")
  [ "$status" = 4 ] || fail "the run ended with $status, not 4"
  grep -q "settings: .*ERP Comissões help.ERP.INI" "$work/unattended.out" ||
    fail "the summary line does not name the folder in UTF-8"
  iconv -f UTF-8 -t UTF-8 "$work/unattended.out" >/dev/null || fail "the summary line is not UTF-8"
  iconv -f UTF-8 -t UTF-8 "$folder/tavrel.log" >/dev/null || fail "tavrel.log is not UTF-8"
  echo "help: $(grep -m1 'ERP Comiss' "$work/help.out" | tr -d '\r')"
}

# Each schtasks line of README.txt for a folder with blanks and accents, as
# schtasks gets it: the text after /TR is the quoted program and its option,
# which is how the Task Scheduler starts the program.
case_schtasks_lines() {
  : "${TAVREL_COMMAND_LINE_PROBE:?the command line probe}"
  local readme="$source_dir/app/windows/README.txt" line count=0
  while IFS= read -r line; do
    count=$((count + 1))
    printf '%s\n' "${line#  }" >"$work/line.txt"
    wine_run "$(windows_path "$TAVREL_COMMAND_LINE_PROBE")" --split "$(windows_path "$work/line.txt")" \
      | tr -d '\r' >"$work/arguments.txt" || fail "the line was not split: $line"
    local task
    task=$(sed -n '/^\/TR$/{n;p;}' "$work/arguments.txt")
    case $line in
      *--previous-month*) expected='"C:\ERP Sistemas\Comissão\tavrel.exe" --previous-month' ;;
      *) expected='"C:\ERP Sistemas\Comissão\tavrel.exe"' ;;
    esac
    [ "$task" = "$expected" ] || fail "/TR gets [$task], not [$expected], from: $line"
    grep -qx "ERPUSER" "$work/arguments.txt" || fail "the arguments lost /RU's user: $(cat "$work/arguments.txt")"
    echo "schtasks: /TR $task"
  done < <(grep '^  schtasks /Create .*ERP Sistemas' "$readme")
  # the two lines in the Portuguese text and the same two in the English one
  [ "$count" = 4 ] || fail "README.txt shows $count schtasks lines for C:\ERP Sistemas\Comissão, not 4"
}

case_languages() {
  start_display
  local language folder status help refusal summary
  # The language from LANG; the characters of file names from LC_CTYPE, a
  # locale this machine has whatever languages it has.
  unset LC_ALL LC_MESSAGES LANGUAGE
  for language in C.UTF-8 pt_BR.UTF-8; do
    if [ "$language" = C.UTF-8 ]; then
      help="Displays this help and ends."
      refusal="tavrel: EMPRESA: 'abc' is not a whole number from -2147483648 to 2147483647"
      summary="tavrel: setting cannot be used: 0 orders walked, 0 commission rows written"
    else
      help="Mostra esta ajuda e termina."
      refusal="tavrel: EMPRESA: 'abc' não é um número inteiro de -2147483648 a 2147483647"
      summary="tavrel: configuração inutilizável: 0 pedidos percorridos, 0 linhas de comissão gravadas"
    fi
    folder=$(windows_folder "language $language")
    settings_for nothing | sed 's/^EMPRESA=1/EMPRESA=abc/' >"$folder/ERP.INI"
    LANG=$language LC_CTYPE=C.UTF-8 wine_run "$(windows_path "$folder/tavrel.exe")" --help \
      >"$work/help.out" 2>&1 || fail "--help failed in $language"
    grep -qF -- "$help" "$work/help.out" || fail "--help in $language lacks: $help"
    status=$(LANG=$language LC_CTYPE=C.UTF-8 unattended_run "$folder")
    [ "$status" = 7 ] || fail "the run in $language ended with $status, not 7"
    grep -qF -- "$refusal" "$folder/tavrel.log" || fail "tavrel.log in $language lacks: $refusal"
    grep -qF -- "$summary" "$folder/tavrel.log" || fail "tavrel.log in $language lacks: $summary"
    grep -qF -- "ERP Comissões language $language" "$folder/tavrel.log" ||
      fail "the summary in $language does not name the folder in UTF-8"
    echo "$language: $(grep -m1 -F -- "$summary" "$folder/tavrel.log" | tr -d '\r')"
  done
}

case "$case_name" in
  complete_run | window | search_order | no_library | unattended_station | option_files | \
    screenshot | new_settings | console_events | session_end | virtual_store | help_encoding | \
    schtasks_lines | languages)
    "case_$case_name" ;;
  *) echo "unknown case: $case_name" >&2; exit 2 ;;
esac
