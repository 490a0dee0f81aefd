// A run's turn on its database, on a single server or across a MariaDB Galera
// cluster: the run lock, taken where every other run will look for it.
#pragma once

#include "engine/run_lock.h"
#include "platform/db.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// A node's client address as the cluster advertises it.
struct NodeAddress {
    std::string host;
    int port = 0;
    std::string text() const;
    friend bool operator==(const NodeAddress&, const NodeAddress&) = default;
};

// The client addresses of a cluster's nodes (wsrep_incoming_addresses:
// "host:port,host:port", an IPv6 host in brackets) in the one order every run
// takes its locks in, each once. Fails on an entry without host and port.
std::vector<NodeAddress> clusterLockOrder(std::string_view incomingAddresses);

// The run lock is a named lock, and a named lock lives on the server that
// grants it: two runs writing through two nodes of a Galera cluster would each
// take their own and interleave. So on a cluster node (wsrep_on, more than one
// member) the run takes the lock on every member, one session per member, in
// the order of clusterLockOrder; two runs meet at the first member both see,
// and wait there as on a single server. A member that cannot be reached fails
// the run before it writes anything. Having its turn, the run waits once for
// its own node to apply every write the cluster committed before, so that it
// reads what the previous run left. On a single server, and on a cluster of
// one, it is the run lock on the run's own session, nothing more.
class RunTurn {
public:
    // Fails, before anything is written, on a cluster node that is not a
    // synced member of the primary component, and when a member cannot be
    // reached or locked, or when another run keeps the lock past lockWait.
    explicit RunTurn(Connection& con, std::chrono::seconds lockWait = kRunLockWait);
    ~RunTurn();
    RunTurn(const RunTurn&) = delete;
    RunTurn& operator=(const RunTurn&) = delete;

    // Fails when a member's server ended the session that holds the lock
    // there (it restarted, left, or killed the session): another run could
    // then take its turn there. Costs no round trip while the members send
    // nothing.
    void check() const;

private:
    struct NodeLock;

    std::optional<RunLock> ownLock_;
    std::vector<std::unique_ptr<NodeLock>> nodeLocks_;
};

} // namespace tavrel
