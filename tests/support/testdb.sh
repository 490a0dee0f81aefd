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
# gives the server a throwaway self-signed certificate and makes it refuse any
# TCP client that does not use TLS (require_secure_transport); the unix socket
# stays open without TLS, as MariaDB keeps it.
#
# Works as root or as an ordinary user; needs Debian's mariadb-server.
set -euo pipefail

command=${1:?start or stop}
state_dir=${2:?state directory}
server_dir=${3:-}
state_file="$state_dir/server.env"

find_bin() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return 0; fi
  done
  echo "testdb: none of $* found; run scripts/install-deps" >&2
  return 1
}

# Whether a process runs; a killed server that nobody has reaped yet does not.
alive() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

stop_server() {
  [ -f "$state_file" ] || return 0
  # shellcheck disable=SC1090
  . "$state_file"
  if alive "${TEST_DB_PID:-}"; then
    kill -TERM "$TEST_DB_PID" 2>/dev/null || true
    for _ in $(seq 1 100); do
      alive "$TEST_DB_PID" || break
      sleep 0.1
    done
    kill -KILL "$TEST_DB_PID" 2>/dev/null || true
  fi
  case "${TEST_DB_DIR:-}" in
    /tmp/tavrel-testdb.*) rm -rf "$TEST_DB_DIR" ;;
  esac
  rm -f "$state_file"
}

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts mariadbd on an installed data directory; prints its pid, or nothing.
launch() {
  local mariadbd=$1 client=$2 dir=$3 port=$4 pid user_opt=() extra_opts=()
  if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi
  read -r -a extra_opts <<<"${TAVREL_DB_OPTS:-}"
  if [ -f "$dir/server-cert.pem" ]; then
    extra_opts+=(--ssl-cert="$dir/server-cert.pem" --ssl-key="$dir/server-key.pem"
                 --require-secure-transport=ON)
  fi
  setsid "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$dir/data" \
    --socket="$dir/mysqld.sock" --port="$port" --bind-address=127.0.0.1 \
    --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --skip-log-bin --skip-name-resolve --character-set-server=utf8mb4 \
    --innodb-buffer-pool-size=128M --innodb-log-file-size=64M \
    --innodb-flush-log-at-trx-commit=2 --innodb-lock-wait-timeout=2 \
    --max-connections=200 --plugin-load-add=auth_ed25519 "${extra_opts[@]}" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    if ! alive "$pid"; then return 0; fi
    if "$client" --no-defaults -uroot --socket="$dir/mysqld.sock" -e 'select 1' >/dev/null 2>&1; then
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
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
    "$install_db" --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
      --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2; [ -n "$server_dir" ] || rm -rf "$dir"; return 1; }
  fi

  if [ "${TAVREL_DB_TLS:-0}" = 1 ] && [ ! -f "$dir/server-cert.pem" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tavrel test server" \
      -keyout "$dir/server-key.pem" -out "$dir/server-cert.pem" >"$dir/openssl.log" 2>&1 || {
        cat "$dir/openssl.log" >&2; [ -n "$server_dir" ] || rm -rf "$dir"; return 1; }
  fi

  for _ in $(seq 1 20); do
    port=$(( 20000 + RANDOM % 40000 ))
    port_is_free "$port" || continue
    pid=$(launch "$mariadbd" "$client" "$dir" "$port")
    [ -n "$pid" ] && break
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
  "$client" --no-defaults -uroot --socket="$dir/mysqld.sock" <<'SQL'
CREATE DATABASE IF NOT EXISTS tavrel;
CREATE USER IF NOT EXISTS 'tavrel'@'%' IDENTIFIED BY 'tavrelsenha';
CREATE USER IF NOT EXISTS 'tavrel'@'localhost' IDENTIFIED BY 'tavrelsenha';
GRANT ALL ON *.* TO 'tavrel'@'%' WITH GRANT OPTION;
GRANT ALL ON *.* TO 'tavrel'@'localhost' WITH GRANT OPTION;
SQL
  echo "testdb: MariaDB on 127.0.0.1:$port (pid $pid, $dir)"
}

# Starts the server of STATE_DIR again on its data and port, after it died.
restart_server() {
  # shellcheck disable=SC1090
  . "$state_file"
  local pid
  if alive "$TEST_DB_PID"; then return 0; fi
  pid=$(launch "$(find_bin mariadbd mysqld)" "$(find_bin mariadb mysql)" "$TEST_DB_DIR" "$TEST_DB_PORT")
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
