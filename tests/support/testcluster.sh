#!/usr/bin/env bash
# Starts and stops the private three-node MariaDB Galera cluster of a test run.
#
#   testcluster.sh start STATE_DIR [LAYOUT]
#                     installs three fresh nodes in a temporary directory,
#                     starts them (the first one bootstraps the cluster with
#                     --wsrep-new-cluster, the others join it by state
#                     transfer), creates the user and database of the tests
#                     and writes STATE_DIR/server.env. LAYOUT is one of
#       installed     (the default) as three machines would have it: node n on
#                     its own address 127.0.0.n, every node on the same client,
#                     group, IST and state-transfer ports, every node's
#                     wsrep_cluster_address listing all three, and
#                     wsrep_node_incoming_address left at its default (the
#                     cluster then advertises "AUTO" for every node);
#       explicit      every node on 127.0.0.1 on ports of its own, each with
#                     wsrep_node_incoming_address set to its client address.
#   testcluster.sh restart STATE_DIR N
#                     starts node N again on its data (after a test stopped or
#                     killed it); it joins the cluster as an installed node
#                     does, without --wsrep-new-cluster
#   testcluster.sh stop STATE_DIR
#                     stops the nodes and removes their directory
#
# With TAVREL_DB_TLS=1 the nodes share a throwaway self-signed certificate and
# refuse any TCP client that does not use TLS, as testdb.sh's server does.
#
# server.env names node 1 as the test server (TEST_DB_*, as testdb.sh does), and
# every node by number: TEST_CLUSTER_NODE<n>_HOST, _PORT, _PID and _SOCKET.
#
# Works as root or as an ordinary user; needs Debian's mariadb-server, galera-4
# and rsync.
set -euo pipefail

command=${1:?start, restart or stop}
state_dir=${2:?state directory}
state_file="$state_dir/server.env"
nodes=3

# shellcheck source=tests/support/mariadb_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/mariadb_common.sh"

stop_nodes() {
  local n pid
  for n in $(seq "$nodes" -1 1); do
    pid=TEST_CLUSTER_NODE${n}_PID
    stop_pid "${!pid:-}"
  done
}

stop_cluster() {
  [ -f "$state_file" ] || return 0
  # shellcheck disable=SC1090
  . "$state_file"
  stop_nodes
  case "${TEST_DB_DIR:-}" in
    /tmp/tavrel-testcluster.*) rm -rf "$TEST_DB_DIR" ;;
  esac
  rm -f "$state_file"
}

node_host() {
  if [ "$layout" = installed ]; then echo "127.0.0.$1"; else echo 127.0.0.1; fi
}

# The first of four ports per node (client, group communication, incremental
# state transfer, full state transfer): installed nodes share the same four on
# their own addresses, explicit ones take four each on 127.0.0.1.
pick_ports() {
  local base n k
  for _ in $(seq 1 50); do
    base=$(( 20000 + RANDOM % 40000 ))
    for n in $(seq 1 "$nodes"); do
      for k in 0 1 2 3; do
        port_is_free $(( base + $(node_offset "$n") + k )) "$(node_host "$n")" || continue 3
      done
    done
    echo "$base"
    return 0
  done
  return 1
}

node_offset() {
  if [ "$layout" = installed ]; then echo 0; else echo $(( ($1 - 1) * 4 )); fi
}

node_state() {
  "$client" --no-defaults -uroot --socket="$1" -N -B \
    -e "show status like 'wsrep_local_state_comment'" 2>/dev/null | cut -f2
}

# Writes the server options of every node into its folder (options, one a
# line), for this start and every restart.
write_options() {
  local base=$1 n host port group ist sst members="" incoming=()
  for n in $(seq 1 "$nodes"); do
    members+="${members:+,}$(node_host "$n"):$(( base + $(node_offset "$n") + 1 ))"
  done
  for n in $(seq 1 "$nodes"); do
    host=$(node_host "$n")
    port=$(( base + $(node_offset "$n") ))
    group=$(( port + 1 )) ist=$(( port + 2 )) sst=$(( port + 3 ))
    incoming=()
    if [ "$layout" = explicit ]; then
      incoming=(--wsrep-node-incoming-address="$host:$port")
    fi
    # On three machines every node would listen for its group on all its
    # addresses; here they share one machine, so each listens on its own.
    # The suspect timeouts are long so that a node a test stops for a few
    # seconds stays a member of the cluster.
    echo "$port" >"$dir/node$n/port"
    printf '%s\n' --bind-address="$host" \
      --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=tavrel-test \
      --wsrep-cluster-address="gcomm://$members" --wsrep-node-name="node$n" \
      --wsrep-node-address="$host" "${incoming[@]}" \
      --wsrep-provider-options="gmcast.listen_addr=tcp://$host:$group;ist.recv_addr=$host:$ist;evs.suspect_timeout=PT30S;evs.inactive_timeout=PT60S;evs.install_timeout=PT60S" \
      --wsrep-sst-method=rsync --wsrep-sst-receive-address="$host:$sst" \
      --binlog-format=ROW --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB \
      >"$dir/node$n/options"
  done
}

# Starts node n on its options and waits until it is a synced member; prints
# its pid, or nothing (its log then tells why).
start_node() {
  local n=$1 pid options=()
  shift
  mapfile -t options <"$dir/node$n/options"
  pid=$(launch "$mariadbd" "$client" "$dir/node$n" "$(cat "$dir/node$n/port")" "${options[@]}" "$@")
  [ -n "$pid" ] || return 0
  for _ in $(seq 1 300); do
    [ "$(node_state "$dir/node$n/mysqld.sock")" = Synced ] && break
    sleep 0.1
  done
  if [ "$(node_state "$dir/node$n/mysqld.sock")" = Synced ]; then
    echo "$pid"
  else
    stop_pid "$pid"
  fi
}

# Whether node n's last start failed on a port that another process took
# after it was found free.
lost_port_race() {
  grep -q -i -e 'address already in use' -e 'bind on tcp/ip port' "$dir/node$1/error.log" 2>/dev/null
}

install_nodes() {
  # Its temporary tables in a folder of its own: names in /tmp are only told
  # apart by the process id, which a server in another process namespace may share.
  mkdir -p "$dir/install-tmp"
  TMPDIR="$dir/install-tmp" "$install_db" --no-defaults --datadir="$dir/node1/data" --auth-root-authentication-method=normal \
    --skip-test-db "${user_opt[@]}" >"$dir/install.log" 2>&1 || {
      cat "$dir/install.log" >&2; return 1; }
  for n in $(seq 2 "$nodes"); do mkdir -p "$dir/node$n/data"; done
  if [ "${TAVREL_DB_TLS:-0}" = 1 ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=tavrel test cluster" \
      -keyout "$dir/node1/server-key.pem" -out "$dir/node1/server-cert.pem" >"$dir/openssl.log" 2>&1 || {
        cat "$dir/openssl.log" >&2; return 1; }
    for n in $(seq 2 "$nodes"); do cp "$dir"/node1/server-*.pem "$dir/node$n/"; done
  fi
  # The joiner's rsync daemon runs as nobody: it must reach and write the data folders.
  chmod 755 "$dir"
  chmod -R a+rwX "$dir"/node*
}

# One try at starting every node on fresh ports: 0 when all are synced, 1 on a
# failure, 2 when a node lost a race for one of its ports.
start_nodes() {
  local base n pid first=(--wsrep-new-cluster)
  base=$(pick_ports) || { echo "testcluster: no free ports" >&2; return 1; }
  write_options "$base"
  {
    echo "TEST_DB_DIR=$dir"
    echo "TEST_DB_HOST=$(node_host 1)"
    echo "TEST_DB_USER=tavrel"
    echo "TEST_DB_PASSWORD=tavrelsenha"
    echo "TEST_DB_DATABASE=tavrel"
    echo "TEST_CLUSTER_LAYOUT=$layout"
  } >"$state_file"
  for n in $(seq 1 "$nodes"); do
    pid=$(start_node "$n" "${first[@]}")
    first=()
    if [ -z "$pid" ]; then
      if lost_port_race "$n"; then return 2; fi
      echo "testcluster: node $n did not start or did not reach Synced; its log:" >&2
      tail -n 40 "$dir/node$n/error.log" >&2 || true
      return 1
    fi
    cat >>"$state_file" <<ENV
TEST_CLUSTER_NODE${n}_PID=$pid
TEST_CLUSTER_NODE${n}_HOST=$(node_host "$n")
TEST_CLUSTER_NODE${n}_PORT=$(( base + $(node_offset "$n") ))
TEST_CLUSTER_NODE${n}_SOCKET=$dir/node$n/mysqld.sock
ENV
    if [ "$n" = 1 ]; then
      cat >>"$state_file" <<ENV
TEST_DB_PID=$pid
TEST_DB_PORT=$base
TEST_DB_SOCKET=$dir/node1/mysqld.sock
ENV
    fi
  done
}

find_tools() {
  mariadbd=$(find_bin mariadbd mysqld)
  install_db=$(find_bin mariadb-install-db mysql_install_db)
  client=$(find_bin mariadb mysql)
  provider=/usr/lib/galera/libgalera_smm.so
  if [ ! -f "$provider" ] || ! command -v rsync >/dev/null; then
    echo "testcluster: galera-4 or rsync is missing; run scripts/install-deps" >&2
    return 1
  fi
  user_opt=()
  if [ "$(id -u)" = 0 ]; then user_opt=(--user=root); fi
}

start_cluster() {
  stop_cluster
  mkdir -p "$state_dir"
  find_tools
  dir=$(mktemp -d /tmp/tavrel-testcluster.XXXXXX)
  local attempt status
  for attempt in 1 2 3 4 5; do
    rm -rf "$dir"/node* "$dir"/*.log
    install_nodes || { rm -rf "$dir"; return 1; }
    status=0
    start_nodes || status=$?
    [ "$status" = 0 ] && break
    # shellcheck disable=SC1090
    . "$state_file"
    stop_nodes
    if [ "$status" = 1 ] || [ "$attempt" = 5 ]; then
      rm -f "$state_file"
      rm -rf "$dir"
      return 1
    fi
    echo "testcluster: a port was taken while the nodes started; trying other ports" >&2
    unset "${!TEST_CLUSTER_NODE@}"
  done
  create_test_user "$client" "$dir/node1/mysqld.sock"
  # shellcheck disable=SC1090
  . "$state_file"
  echo "testcluster: Galera cluster of $nodes nodes ($layout layout) on" \
    "$TEST_CLUSTER_NODE1_HOST:$TEST_CLUSTER_NODE1_PORT, $TEST_CLUSTER_NODE2_HOST:$TEST_CLUSTER_NODE2_PORT," \
    "$TEST_CLUSTER_NODE3_HOST:$TEST_CLUSTER_NODE3_PORT ($dir)"
}

restart_node() {
  local n=${1:?node number} pid key
  # shellcheck disable=SC1090
  . "$state_file"
  key=TEST_CLUSTER_NODE${n}_PID
  if alive "${!key}"; then return 0; fi
  find_tools
  dir=$TEST_DB_DIR
  pid=$(start_node "$n")
  if [ -z "$pid" ]; then
    echo "testcluster: node $n did not come back; its log:" >&2
    tail -n 40 "$dir/node$n/error.log" >&2 || true
    return 1
  fi
  sed -i "s/^$key=.*/$key=$pid/" "$state_file"
  if [ "$n" = 1 ]; then sed -i "s/^TEST_DB_PID=.*/TEST_DB_PID=$pid/" "$state_file"; fi
}

case "$command" in
  start) layout=${3:-installed}
         case "$layout" in installed|explicit) ;; *) echo "unknown layout $layout" >&2; exit 2 ;; esac
         start_cluster ;;
  restart) restart_node "${3:-}" ;;
  stop) stop_cluster ;;
  *) echo "usage: $0 start STATE_DIR [installed|explicit] | restart STATE_DIR N | stop STATE_DIR" >&2; exit 2 ;;
esac
