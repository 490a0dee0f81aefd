#!/usr/bin/env bash
# Starts and stops the private three-node MariaDB Galera cluster of a test run.
#
#   testcluster.sh start STATE_DIR   installs three fresh nodes in a temporary
#                                    directory, starts them on free TCP ports
#                                    of 127.0.0.1 (the first one bootstraps the
#                                    cluster, the others join it by state
#                                    transfer), creates the user and database
#                                    of the tests and writes STATE_DIR/server.env
#
# With TAVREL_DB_TLS=1 the nodes share a throwaway self-signed certificate and
# refuse any TCP client that does not use TLS, as testdb.sh's server does.
#   testcluster.sh stop STATE_DIR    stops the nodes and removes their directory
#
# server.env names node 1 as the test server (TEST_DB_*, as testdb.sh does), and
# every node by number: TEST_CLUSTER_NODE<n>_PORT, _PID and _SOCKET.
#
# Works as root or as an ordinary user; needs Debian's mariadb-server, galera-4
# and rsync.
set -euo pipefail

command=${1:?start or stop}
state_dir=${2:?state directory}
state_file="$state_dir/server.env"
nodes=3

# shellcheck source=tests/support/mariadb_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/mariadb_common.sh"

stop_cluster() {
  [ -f "$state_file" ] || return 0
  # shellcheck disable=SC1090
  . "$state_file"
  local n pid
  for n in $(seq "$nodes" -1 1); do
    pid=TEST_CLUSTER_NODE${n}_PID
    stop_pid "${!pid:-}"
  done
  case "${TEST_DB_DIR:-}" in
    /tmp/tavrel-testcluster.*) rm -rf "$TEST_DB_DIR" ;;
  esac
  rm -f "$state_file"
}

# Four free ports per node: client, group communication, incremental state
# transfer, full state transfer.
pick_ports() {
  local base k
  for _ in $(seq 1 50); do
    base=$(( 20000 + RANDOM % 40000 ))
    for k in $(seq 0 $(( nodes * 4 - 1 ))); do
      port_is_free $(( base + k )) || continue 2
    done
    echo "$base"
    return 0
  done
  return 1
}

node_state() {
  "$client" --no-defaults -uroot --socket="$1" -N -B \
    -e "show status like 'wsrep_local_state_comment'" 2>/dev/null | cut -f2
}

start_cluster() {
  stop_cluster
  mkdir -p "$state_dir"
  local mariadbd install_db provider dir user_opt=() base n port group ist sst members pid
  mariadbd=$(find_bin mariadbd mysqld)
  install_db=$(find_bin mariadb-install-db mysql_install_db)
  client=$(find_bin mariadb mysql)
  provider=/usr/lib/galera/libgalera_smm.so
  if [ ! -f "$provider" ] || ! command -v rsync >/dev/null; then
    echo "testcluster: galera-4 or rsync is missing; run scripts/install-deps" >&2
    return 1
  fi
  if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi
  dir=$(mktemp -d /tmp/tavrel-testcluster.XXXXXX)
  # The joiner's rsync daemon runs as nobody: it must reach and write the data folders.
  chmod 755 "$dir"

  mkdir -p "$dir/node1/tmp"
  "$install_db" --no-defaults --datadir="$dir/node1/data" --tmpdir="$dir/node1/tmp" \
    --auth-root-authentication-method=normal \
    --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1 || {
      cat "$dir/install.log" >&2; rm -rf "$dir"; return 1; }
  for n in $(seq 2 "$nodes"); do mkdir -p "$dir/node$n/data"; done
  if [ "${TAVREL_DB_TLS:-0}" = 1 ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tavrel test cluster" \
      -keyout "$dir/node1/server-key.pem" -out "$dir/node1/server-cert.pem" >"$dir/openssl.log" 2>&1 || {
        cat "$dir/openssl.log" >&2; rm -rf "$dir"; return 1; }
    for n in $(seq 2 "$nodes"); do cp "$dir"/node1/server-*.pem "$dir/node$n/"; done
  fi
  chmod -R a+rwX "$dir"/node*

  base=$(pick_ports) || { echo "testcluster: no free ports" >&2; rm -rf "$dir"; return 1; }
  members=""
  for n in $(seq 1 "$nodes"); do
    members+="${members:+,}127.0.0.1:$(( base + (n - 1) * 4 + 1 ))"
  done
  cat >"$state_file" <<ENV
TEST_DB_DIR=$dir
TEST_DB_HOST=127.0.0.1
TEST_DB_USER=tavrel
TEST_DB_PASSWORD=tavrelsenha
TEST_DB_DATABASE=tavrel
ENV
  for n in $(seq 1 "$nodes"); do
    port=$(( base + (n - 1) * 4 )) group=$(( base + (n - 1) * 4 + 1 ))
    ist=$(( base + (n - 1) * 4 + 2 )) sst=$(( base + (n - 1) * 4 + 3 ))
    local address="gcomm://$members"
    [ "$n" = 1 ] && address="gcomm://"
    # The suspect timeouts are long so that a node a test stops for a few
    # seconds stays a member of the cluster.
    pid=$(launch "$mariadbd" "$client" "$dir/node$n" "$port" \
      --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=tavrel-test \
      --wsrep-cluster-address="$address" --wsrep-node-name="node$n" \
      --wsrep-node-address=127.0.0.1 --wsrep-node-incoming-address="127.0.0.1:$port" \
      --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$group;ist.recv_addr=127.0.0.1:$ist;evs.suspect_timeout=PT30S;evs.inactive_timeout=PT60S;evs.install_timeout=PT60S" \
      --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$sst" \
      --binlog-format=ROW --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB)
    if [ -z "$pid" ]; then
      echo "testcluster: node $n did not start; its log:" >&2
      tail -n 40 "$dir/node$n/error.log" >&2 || true
      stop_cluster
      return 1
    fi
    cat >>"$state_file" <<ENV
TEST_CLUSTER_NODE${n}_PID=$pid
TEST_CLUSTER_NODE${n}_PORT=$port
TEST_CLUSTER_NODE${n}_SOCKET=$dir/node$n/mysqld.sock
ENV
    if [ "$n" = 1 ]; then
      cat >>"$state_file" <<ENV
TEST_DB_PID=$pid
TEST_DB_PORT=$port
TEST_DB_SOCKET=$dir/node1/mysqld.sock
ENV
    fi
    for _ in $(seq 1 300); do
      [ "$(node_state "$dir/node$n/mysqld.sock")" = Synced ] && break
      sleep 0.1
    done
    if [ "$(node_state "$dir/node$n/mysqld.sock")" != Synced ]; then
      echo "testcluster: node $n did not reach Synced; its log:" >&2
      tail -n 40 "$dir/node$n/error.log" >&2 || true
      stop_cluster
      return 1
    fi
  done
  create_test_user "$client" "$dir/node1/mysqld.sock"
  echo "testcluster: Galera cluster of $nodes nodes on 127.0.0.1, client ports" \
    "$base, $(( base + 4 )), $(( base + 8 )) ($dir)"
}

case "$command" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
