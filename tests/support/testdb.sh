#!/usr/bin/env bash
# Starts and stops the private MariaDB server of a test run.
#
#   testdb.sh start STATE_DIR   installs a fresh server in a temporary directory,
#                               starts it on a free TCP port of 127.0.0.1 (and a
#                               unix socket), creates the user and database of
#                               the tests and writes STATE_DIR/server.env
#   testdb.sh restart STATE_DIR starts that server again on its data and port
#                               (after a test killed it)
#   testdb.sh stop STATE_DIR    stops that server and removes its directory
#
#   testdb.sh start STATE_DIR SERVER_DIR
#                               the same with a lasting server directory (the
#                               benchmark's): its data is installed once, kept
#                               across starts and never removed by stop
#
# TAVREL_DB_OPTS adds options to the server's command line. TAVREL_DB_TLS=1
# gives the server a certificate of a throwaway CA and makes it refuse any
# TCP client that does not use TLS (require_secure_transport); the unix socket
# stays open without TLS, as MariaDB keeps it.
#
# Works as root or as an ordinary user; needs Debian's mariadb-server.
set -euo pipefail

command=${1:?start or stop}
state_dir=${2:?state directory}
server_dir=${3:-}
state_file="$state_dir/server.env"

# shellcheck source=tests/support/mariadb_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/mariadb_common.sh"

stop_server() {
  [ -f "$state_file" ] || return 0
  # shellcheck disable=SC1090
  . "$state_file"
  stop_pid "${TEST_DB_PID:-}"
  case "${TEST_DB_DIR:-}" in
    /tmp/tavrel-testdb.*) rm -rf "$TEST_DB_DIR" ;;
  esac
  rm -f "$state_file"
}

start_server() {
  stop_server
  mkdir -p "$state_dir"
  local mariadbd install_db client dir user_opt=() pid="" port
  mariadbd=$(find_bin mariadbd mysqld)
  install_db=$(find_bin mariadb-install-db mysql_install_db)
  client=$(find_bin mariadb mysql)
  if [ -n "$server_dir" ]; then
    mkdir -p "$server_dir"
    dir=$(cd "$server_dir" && pwd)
  else
    dir=$(mktemp -d /tmp/tavrel-testdb.XXXXXX)
  fi
  if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi

  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    # Its temporary tables in a folder of its own: names in /tmp are only told
    # apart by the process id, which a server in another process namespace may share.
    mkdir -p "$dir/install-tmp"
    TMPDIR="$dir/install-tmp" "$install_db" --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
      --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2; [ -n "$server_dir" ] || rm -rf "$dir"; return 1; }
  fi

  if [ "${TAVREL_DB_TLS:-0}" = 1 ] && [ ! -f "$dir/server-cert.pem" ]; then
    # Issued by a throwaway CA (ca-cert.pem beside the socket) for the names
    # a client verifies, so that a client that checks it can be shown to. The
    # address is named a second time as a DNS name for Wine's check, which
    # reads no address names.
    { openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tavrel test CA" \
        -keyout "$dir/ca-key.pem" -out "$dir/ca-cert.pem" &&
      openssl req -newkey rsa:2048 -nodes -subj "/CN=tavrel test server" \
        -keyout "$dir/server-key.pem" -out "$dir/server.csr" &&
      printf 'subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:127.0.0.1\n' >"$dir/server.ext" &&
      openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca-cert.pem" -CAkey "$dir/ca-key.pem" \
        -CAcreateserial -days 2 -extfile "$dir/server.ext" -out "$dir/server-cert.pem"
    } >"$dir/openssl.log" 2>&1 || {
        cat "$dir/openssl.log" >&2; [ -n "$server_dir" ] || rm -rf "$dir"; return 1; }
  fi

  # A free port can be taken by someone else between the look and the
  # server's bind, and on a busy machine a start can fail for a moment in other
  # ways; each failed attempt is told, its server stopped for good (it holds
  # the data directory's locks), and another port tried.
  local attempt
  for attempt in $(seq 1 20); do
    port=$(( 20000 + RANDOM % 40000 ))
    port_is_free "$port" || continue
    : >"$dir/error.log"
    pid=$(launch "$mariadbd" "$client" "$dir" "$port")
    if [ -n "$pid" ] && create_test_user "$client" "$dir/mysqld.sock"; then
      break
    fi
    echo "testdb: attempt $attempt on port $port failed: $(grep -m1 -E '\[ERROR\]' "$dir/error.log" || echo 'no error logged')" >&2
    stop_pid "$pid"
    pid=""
    sleep 0.$(( RANDOM % 5 + 1 ))
  done
  if [ -z "$pid" ]; then
    echo "testdb: the server did not start; its log:" >&2
    cat "$dir/error.log" >&2 || true
    [ -n "$server_dir" ] || rm -rf "$dir"
    return 1
  fi

  cat >"$state_file" <<ENV
TEST_DB_PID=$pid
TEST_DB_DIR=$dir
TEST_DB_HOST=127.0.0.1
TEST_DB_PORT=$port
TEST_DB_SOCKET=$dir/mysqld.sock
TEST_DB_USER=tavrel
TEST_DB_PASSWORD=tavrelsenha
TEST_DB_DATABASE=tavrel
ENV
  echo "testdb: MariaDB on 127.0.0.1:$port (pid $pid, $dir)"
}

# Starts the server of STATE_DIR again on its data and port, after it died.
restart_server() {
  # shellcheck disable=SC1090
  . "$state_file"
  local pid="" attempt
  if alive "$TEST_DB_PID"; then return 0; fi
  # Its port is fixed by now; a killed server's port or socket may still be
  # held for a moment, so a failed start is tried again.
  for attempt in 1 2 3 4 5; do
    pid=$(launch "$(find_bin mariadbd mysqld)" "$(find_bin mariadb mysql)" "$TEST_DB_DIR" "$TEST_DB_PORT")
    [ -n "$pid" ] && break
    echo "testdb: restart attempt $attempt failed" >&2
    sleep 1
  done
  if [ -z "$pid" ]; then
    echo "testdb: the server did not start again; its log:" >&2
    tail -n 30 "$TEST_DB_DIR/error.log" >&2 || true
    return 1
  fi
  sed -i "s/^TEST_DB_PID=.*/TEST_DB_PID=$pid/" "$state_file"
}

case "$command" in
  start) start_server ;;
  restart) restart_server ;;
  stop) stop_server ;;
  *) echo "usage: $0 start|restart|stop STATE_DIR" >&2; exit 2 ;;
esac
