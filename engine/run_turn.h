// A run's turn on its database, on a single server or across a MariaDB Galera
// cluster: the run lock, taken where every other run will look for it.
#pragma once

#include "engine/cluster_view.h"
#include "engine/run_lock.h"
#include "platform/db.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavrel {

// The run lock is a named lock, and a named lock lives on the server that
// grants it: two runs writing through two nodes of a Galera cluster would each
// take their own and interleave. So on a cluster node (wsrep_on, more than one
// member) the run takes the lock on every member that takes clients: on its
// own node on its own session, on every other member on a session of its own.
//
// The members are what the run's node reports of its view
// (wsrep_incoming_addresses, one entry per member); an arbitrator (garbd)
// advertises no client address and holds no data, and is left out. A member
// is reached at the client address it advertises when that is a real host and
// port; a node left at its default advertises "AUTO", and then the hosts of
// the node's wsrep_cluster_address and wsrep_node_address are tried at the
// run's own port. Every session is taken for a member only when its server
// says it is that member of the same view of the same cluster, so an address
// that answers as another server is never locked in a member's place. A
// member that no address reaches stops the run before it writes anything.
//
// The locks are taken in the order of the members' uuids, which every run
// sees the same: two runs meet at the first member both see, and wait there
// as on a single server. Having its turn, the run waits once for its own node
// to apply every write the cluster committed before, so that it reads what
// the previous run left. On a single server, and on a cluster of one, it is
// the run lock on the run's own session, nothing more.
class RunTurn {
public:
    // Fails, before anything is written, on a cluster node that is not a
    // synced member of the primary component, when a member cannot be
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

    // Makes another session of the run fit to walk orders under this turn:
    // on a cluster its node must be a member that holds the turn, and the
    // session waits, as the run's own did, for its node to apply every write
    // the cluster committed before. Nothing on a single server. Fails, before
    // the session has read anything, where its node holds no turn.
    void admit(Connection& session) const;

    // The session that holds the lock on one other member.
    struct MemberSession;

private:
    std::optional<RunLock> ownLock_;
    // On a cluster of more than one: the view the turn was taken in and the
    // members that hold it.
    std::optional<ClusterView> view_;
    std::set<std::string> holders_;
    std::vector<std::unique_ptr<MemberSession>> members_;
};

} // namespace tavrel
