/*
 * Takes a commission run's turn on the database. On a plain server, or a cluster of one, that is a
 * single run lock on the run's own session; on a cluster it is a lock on every member that takes
 * clients. The constructor reads the node's wsrep status and has MemberFinder open a session on
 * each other member of that view, reading the view again when it changes. It then takes the locks
 * in ascending uuid order, with the own node in its place, and waits for earlier write sets. admit
 * vets each extra session opened for walking orders, and check stops the run when a member's
 * session has been ended.
 */
#include "engine/run_turn.h"

#include "engine/cluster_view.h"
#include "erp/statements.h"
#include "platform/exception.h"
#include "platform/translation.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace tavrel {
namespace {

// Where a run finds the cluster's membership changed while it looks for the
// members, it reads the view again; a view that keeps changing stops it.
constexpr int kViewReadings = 3;
// The client library's port when PORTA is 0.
constexpr int kDefaultClientPort = 3306;

// The node counts as a cluster node only when the variable is present and reads ON; an empty
// answer or any other value means a plain server.
bool isClusterNode(Connection& con) {
    Query query(con);
    query.setSql(std::string(erp::wsrepOnStatement()));
    query.open();
    return !query.isEmpty() && query.field("Value").asString() == "ON";
}

// Every status row, keyed by its Variable_name; readiness, cluster size and the view are all read
// from this one map.
WsrepStatus wsrepStatus(Connection& con) {
    Query query(con);
    query.setSql(std::string(erp::wsrepStatusStatement()));
    query.open();
    WsrepStatus status;
    for (query.first(); !query.eof(); query.next()) {
        status[query.field("Variable_name").asString()] = query.field("Value").asString();
    }
    return status;
}

// One read that waits until the session's node has applied every write set
// the cluster ordered before it.
void causalWait(Connection& con) {
    Query wait(con);
    wait.setSql(std::string(erp::causalWaitStatement()));
    wait.open();
}

// All three must hold at once. A node in the primary component that is Donor/Desynced rather than
// Synced still stops the run; in the constructor this happens before any lock is taken.
void requireReady(const WsrepStatus& status) {
    const std::string& ready = statusValue(status, "wsrep_ready");
    const std::string& state = statusValue(status, "wsrep_local_state_comment");
    const std::string& component = statusValue(status, "wsrep_cluster_status");
    if (ready != "ON" || state != "Synced" || component != "Primary") {
        throw Exception(withValues(
            inUserLanguage(
                "Cluster",
                "The database server is a cluster node that is not ready to be written through "
                "(wsrep_ready %1, state %2, component %3): the commission run writes only through "
                "a "
                "synced node of the primary component; nothing was written"),
            {ready, state, component}));
    }
}

} // namespace

// A member of the cluster and the session that holds the run's lock there;
// the run's own node is held on the run's own session.
struct RunTurn::MemberSession {
    // Set only when the session has identified as a wanted member, just before it is stored.
    std::string uuid;
    NodeAddress address;
    Connection con;
    // Declared after con, so it is destroyed first and its release statement still goes out over
    // the open connection. It is optional because it is taken only once every member has a
    // session.
    std::optional<RunLock> lock;

    std::string describe() const {
        return withValues(inUserLanguage("Cluster", "%1 (member %2)"), {address.text(), uuid});
    }
};

namespace {

using MemberSession = RunTurn::MemberSession;

// Opens sessions on the members of one view until every member that takes
// clients, other than the run's own node, has one.
class MemberFinder {
public:
    // Only members that take clients and are not the run's own node are wanted; a member's index
    // leaves wanted_ once a session identifies as it.
    MemberFinder(Connection& own, const ClusterView& view) : own_(own), view_(view) {
        for (const ClusterMember& member : view.members()) {
            if (member.takesClients() && member.index != view.ownIndex()) {
                wanted_.insert(member.index);
            }
        }
    }

    // False when a session showed a later view than the one read: the
    // membership changed meanwhile. Fails when a member stays unreached.
    bool find() {
        // The loop walks a copy because tryAddress erases from wanted_. An index that is already
        // gone was reached through another address, since a session is placed by what it answers,
        // not by the address it was opened on.
        for (const int index : std::set<int>(wanted_)) {
            if (wanted_.count(index) == 0) {
                continue;
            }
            // A member that advertises no usable client address is left to the fallback addresses
            // below.
            if (const auto address = advertisedClientAddress(view_.members()[index].advertised)) {
                if (!tryAddress(*address)) {
                    return false;
                }
            }
        }
        // Fallbacks are tried only while some member is still unreached, and the loop stops as
        // soon as none is.
        if (!wanted_.empty()) {
            for (const NodeAddress& address : fallbackAddresses()) {
                if (wanted_.empty()) {
                    break;
                }
                if (!tryAddress(address)) {
                    return false;
                }
            }
        }
        if (!wanted_.empty()) {
            failUnreached();
        }
        return true;
    }

    std::map<int, std::unique_ptr<MemberSession>>& found() { return found_; }

private:
    // Opens a session on the address and keeps it when it is on a member
    // that has none yet; false when it shows that the view changed.
    bool tryAddress(const NodeAddress& address) {
        const std::string text = address.text();
        // An address already tried adds nothing, whatever it answered, so it is not connected to a
        // second time.
        if (!triedAddresses_.insert(text).second) {
            return true;
        }
        auto session = std::make_unique<MemberSession>();
        session->address = address;
        // The session takes its settings from the run's own connection; only the host and port
        // differ.
        session->con.copySettings(own_);
        session->con.setHostName(address.host);
        session->con.setPort(address.port);
        MemberAnswer answer;
        try {
            session->con.connect();
            answer = view_.identify(wsrepStatus(session->con));
        } catch (const StopRequested&) {
            throw;
        } catch (const Exception& e) {
            // A failed connection or status read is noted for the final message, and the search
            // goes on.
            outcomes_.push_back(withValues(inUserLanguage("Cluster", "%1 did not answer (%2)"),
                                           {text, e.message()}));
            return true;
        }
        switch (answer.kind) {
        case MemberAnswer::Kind::ViewChanged:
            // A later view makes the membership just read stale, so the caller reads the view
            // again.
            return false;
        case MemberAnswer::Kind::NotAMember:
            outcomes_.push_back(withValues(
                inUserLanguage("Cluster",
                               "%1 answers as another server, not a member of this cluster"),
                {text}));
            return true;
        case MemberAnswer::Kind::Member:
            break;
        }
        // Erasing nothing means the index was not wanted: it is the run's own node, a member
        // already found, or one that takes no clients. That session is dropped with a note.
        if (wanted_.erase(answer.index) == 0) {
            outcomes_.push_back(
                withValues(inUserLanguage("Cluster", "%1 answers as another member"), {text}));
            return true;
        }
        session->uuid = answer.uuid;
        found_[answer.index] = std::move(session);
        return true;
    }

    // The hosts of the node's own cluster address and node address, at the
    // run's own port; the run's own host last, since it most likely leads
    // back to the run's own node.
    std::vector<NodeAddress> fallbackAddresses() {
        Query query(own_);
        query.setSql(std::string(erp::nodeAddressesStatement()));
        query.open();
        std::vector<std::string> hosts =
            clusterAddressHosts(query.field("cluster_address").asString());
        if (auto host = nodeAddressHost(query.field("node_address").asString())) {
            hosts.push_back(std::move(*host));
        }
        // stable_partition keeps the other hosts in their order and moves the own host to the end,
        // so hosts own, b, c become b, c, own.
        std::stable_partition(hosts.begin(), hosts.end(),
                              [&](const std::string& host) { return host != own_.hostName(); });
        const int port = own_.port() > 0 ? own_.port() : kDefaultClientPort;
        std::vector<NodeAddress> addresses;
        for (std::string& host : hosts) {
            addresses.push_back(NodeAddress{std::move(host), port});
        }
        return addresses;
    }

    // Each member by name and uuid where this user may read them (and they
    // are of the same view: the run's own node in its place), otherwise by
    // its place in the view; with what it advertises.
    std::vector<std::string> memberNames() {
        const auto& members = view_.members();
        std::vector<std::string> names;
        try {
            Query query(own_);
            query.setSql(std::string(erp::memberNamesStatement()));
            query.open();
            for (query.first(); !query.eof(); query.next()) {
                // Each name is left with its parenthesis open; the advertising text added below
                // closes it.
                names.push_back(query.field("node_name").asString() + " (" +
                                query.field("node_uuid").asString());
            }
        } catch (const Exception&) {
            names.clear(); // not readable for this user
        }
        // The size test comes first, so an emptied list is never indexed. A list whose own entry
        // lacks the own uuid is not this view's, and positions replace it.
        if (names.size() != members.size() ||
            names[view_.ownIndex()].find(view_.ownUuid()) == std::string::npos) {
            names.clear();
            for (const ClusterMember& member : members) {
                // The position is one-based for the reader: index 0 of 3 reads as number 1 of 3.
                names.push_back(withValues(
                    inUserLanguage(
                        "Cluster",
                        "number %1 of %2 (its name and uuid in mysql.wsrep_cluster_members"),
                    {std::to_string(member.index + 1), std::to_string(members.size())}));
            }
        }
        for (const ClusterMember& member : members) {
            names[member.index] +=
                withValues(inUserLanguage("Cluster", ", advertising \"%1\")"), {member.advertised});
        }
        return names;
    }

    [[noreturn]] void failUnreached() {
        const std::vector<std::string> names = memberNames();
        std::string unreached;
        // Only the members still wanted are named, joined by " and "; every noted address outcome
        // follows, joined by semicolons.
        for (const int index : wanted_) {
            unreached +=
                (unreached.empty() ? "" : inUserLanguage("Cluster", " and ")) + names[index];
        }
        std::string tried;
        for (const std::string& outcome : outcomes_) {
            tried += (tried.empty() ? "" : "; ") + outcome;
        }
        if (tried.empty()) {
            tried = inUserLanguage("Cluster", "no address to try");
        }
        // The singular or plural sentence is chosen by how many members stay unreached.
        throw Exception(
            (wanted_.size() > 1
                 ? withValues(
                       inUserLanguage("Cluster",
                                      "The commission run could not open a session on cluster "
                                      "members %1 to take its turn there: %2."),
                       {unreached, tried})
                 : withValues(
                       inUserLanguage("Cluster",
                                      "The commission run could not open a session on cluster "
                                      "member %1 to take its turn there: %2."),
                       {unreached, tried})) +
            inUserLanguage("Cluster",
                           " Every member that takes clients must be reachable from this "
                           "computer with the same user and database; where a node advertises "
                           "\"AUTO\" or an address this computer does not reach it at (behind "
                           "NAT, on another client port), set wsrep_node_incoming_address on that "
                           "node to the host and port this computer reaches it at; nothing was "
                           "written"));
    }

    Connection& own_;
    const ClusterView& view_;
    std::set<int> wanted_;
    std::map<int, std::unique_ptr<MemberSession>> found_;
    std::set<std::string> triedAddresses_;
    std::vector<std::string> outcomes_;
};

// A failed lock, such as another run holding it past the wait, is rethrown with the node's address
// and uuid added; a stop request passes as it is.
void lockMember(MemberSession& member, std::chrono::seconds lockWait) {
    try {
        member.lock.emplace(member.con, lockWait);
    } catch (const StopRequested&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(e.message() + withValues(inUserLanguage("Cluster", " (cluster node %1)"),
                                                 {member.describe()}));
    }
}

} // namespace

RunTurn::RunTurn(Connection& con, std::chrono::seconds lockWait) {
    // Here view_ stays empty, so admit accepts every session without a check.
    if (!isClusterNode(con)) {
        ownLock_.emplace(con, lockWait);
        return;
    }
    std::string ownUuid;
    std::map<int, std::unique_ptr<MemberSession>> found;
    // A view that changes while members are sought costs one reading; the third such reading stops
    // the run.
    for (int reading = 1;; ++reading) {
        const WsrepStatus status = wsrepStatus(con);
        requireReady(status);
        // A cluster of one has no other member to lock, so it is handled like a single server.
        if (statusNumber(status, "wsrep_cluster_size") <= 1) {
            ownLock_.emplace(con, lockWait);
            return;
        }
        const ClusterView view(status);
        MemberFinder finder(con, view);
        if (finder.find()) {
            view_.emplace(view);
            ownUuid = view.ownUuid();
            found = std::move(finder.found());
            break;
        }
        if (reading == kViewReadings) {
            throw Exception(inUserLanguage(
                "Cluster", "The membership of the cluster changed every time the commission run "
                           "looked for its members; nothing was written; run it again"));
        }
    }

    for (auto& [index, member] : found) {
        members_.push_back(std::move(member));
    }
    // Every run sorts the members by uuid and takes the locks in that order, with its own node in
    // its uuid's place. Two runs started on different nodes therefore ask for the locks in the
    // same order, and neither can hold one the other waits for. With members b and d and own c,
    // the order is b, c, d.
    std::sort(members_.begin(), members_.end(),
              [](const auto& a, const auto& b) { return a->uuid < b->uuid; });
    const auto ownPlace = std::find_if(members_.begin(), members_.end(),
                                       [&](const auto& member) { return member->uuid > ownUuid; });
    for (auto member = members_.begin(); member != ownPlace; ++member) {
        lockMember(**member, lockWait);
    }
    // A failure to take the own lock gets the own uuid appended, as lockMember appends the others'
    // details.
    try {
        ownLock_.emplace(con, lockWait);
    } catch (const StopRequested&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(
            e.message() +
            withValues(inUserLanguage("Cluster", " (the run's own cluster node, member %1)"),
                       {ownUuid}));
    }
    for (auto member = ownPlace; member != members_.end(); ++member) {
        lockMember(**member, lockWait);
    }

    // admit accepts only sessions that land on one of these uuids.
    holders_.insert(ownUuid);
    for (const auto& member : members_) {
        holders_.insert(member->uuid);
    }
    // Waiting for every earlier write set lets the run read what a run that just gave up its turn
    // on another node wrote.
    causalWait(con);
}

RunTurn::~RunTurn() = default;

// A session opened for walking orders must answer as a member of the held view, or the run stops.
// It then waits like the own session, so both read the same writes.
void RunTurn::admit(Connection& session) const {
    if (!view_) {
        return;
    }
    const WsrepStatus status = wsrepStatus(session);
    requireReady(status);
    const MemberAnswer answer = view_->identify(status);
    if (answer.kind != MemberAnswer::Kind::Member || holders_.count(answer.uuid) == 0) {
        throw Exception(withValues(
            inUserLanguage("Cluster", "A session the commission run opened to walk orders on %1 "
                                      "reached a server that is not a member holding the run's "
                                      "turn (%2); the run stopped; run it again"),
            {session.hostName(),
             answer.kind == MemberAnswer::Kind::ViewChanged
                 ? inUserLanguage("Cluster", "the cluster's membership changed")
                 : inUserLanguage("Cluster", "another server, or a node outside the view")}));
    }
    causalWait(session);
}

// The lock goes with the session, so a member whose session the server ended no longer holds the
// run's turn, and the run stops.
void RunTurn::check() const {
    for (const auto& member : members_) {
        if (member->con.endedByServer()) {
            throw Exception(withValues(
                inUserLanguage("Cluster", "The commission run lost its turn on cluster node %1 "
                                          "(the node ended the session that held it) and "
                                          "stopped; run it again"),
                {member->describe()}));
        }
    }
}

} // namespace tavrel
