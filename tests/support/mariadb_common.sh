# shellcheck shell=bash
# Shell functions shared by the scripts that start private MariaDB servers
# (testdb.sh for a single server, testcluster.sh for a Galera cluster).
# Sourced, not run.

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

# Stops a server by its pid: politely first, then for good.
stop_pid() {
  local pid=$1
  if alive "$pid"; then
    kill -CONT "$pid" 2>/dev/null || true # a test may have left it stopped
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      alive "$pid" || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
}

# Whether nothing listens on a TCP port of an address (127.0.0.1 unless given).
port_is_free() {
  ! (exec 3<>"/dev/tcp/${2:-127.0.0.1}/$1") 2>/dev/null
}

# Starts mariadbd on an installed data directory; prints its pid, or nothing.
# Options after the port are added to the server's command line, before those
# of TAVREL_DB_OPTS; a --bind-address among them replaces 127.0.0.1.
launch() {
  local mariadbd=$1 client=$2 dir=$3 port=$4 pid user_opt=() extra_opts=()
  shift 4
  if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi
  read -r -a extra_opts <<<"${TAVREL_DB_OPTS:-}"
  if [ -f "$dir/server-cert.pem" ]; then
    extra_opts+=(--ssl-cert="$dir/server-cert.pem" --ssl-key="$dir/server-key.pem"
                 --require-secure-transport=ON)
  fi
  # A temporary folder of its own: a server that starts removes every
  # temporary table it finds in its folder, another server's too.
  mkdir -p "$dir/tmp"
  setsid "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" \
    --socket="$dir/mysqld.sock" --port="$port" --bind-address=127.0.0.1 \
    --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --skip-log-bin --skip-name-resolve --character-set-server=utf8mb4 \
    --innodb-buffer-pool-size=128M --innodb-log-file-size=64M \
    --innodb-flush-log-at-trx-commit=2 --innodb-lock-wait-timeout=2 \
    --max-connections=200 --plugin-load-add=auth_ed25519 "$@" "${extra_opts[@]}" </dev/null >/dev/null 2>&1 &
  pid=$!
  # A minute: a server's first start on a machine whose cores are all busy.
  for _ in $(seq 1 600); do
    if ! alive "$pid"; then return 0; fi
    if "$client" --no-defaults -uroot --socket="$dir/mysqld.sock" -e 'select 1' >/dev/null 2>&1; then
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  # Not started in time: gone for good before anyone starts another server
  # on the same data directory, whose locks it would still hold.
  kill -KILL "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    alive "$pid" || break
    sleep 0.1
  done
}

# Creates the user and the database of the tests, through the server's socket.
create_test_user() {
  local client=$1 socket=$2
  "$client" --no-defaults -uroot --socket="$socket" <<'SQL'
CREATE DATABASE IF NOT EXISTS tavrel;
CREATE USER IF NOT EXISTS 'tavrel'@'%' IDENTIFIED BY 'tavrelsenha';
CREATE USER IF NOT EXISTS 'tavrel'@'localhost' IDENTIFIED BY 'tavrelsenha';
GRANT ALL ON *.* TO 'tavrel'@'%' WITH GRANT OPTION;
GRANT ALL ON *.* TO 'tavrel'@'localhost' WITH GRANT OPTION;
SQL
}
