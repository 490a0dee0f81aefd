// What a Galera cluster node tells of its cluster in its wsrep status, where
// the run may look for the other members, and how a session opened on such an
// address is recognised as one of them. No database access here: the run's
// turn (engine/run_turn.h) asks the servers and hands the answers in.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// A server's status variables by name (SHOW STATUS LIKE 'wsrep%').
using WsrepStatus = std::map<std::string, std::string, std::less<>>;

// The value of one variable; "" when the server has no such variable.
const std::string& statusValue(const WsrepStatus& status, std::string_view name);

// A client address: host and TCP port.
struct NodeAddress {
    std::string host;
    int port = 0;
    std::string text() const; // an IPv6 host in brackets
    friend bool operator==(const NodeAddress&, const NodeAddress&) = default;
};

// The address a member advertises for clients when it is a real "host:port"
// ("[v6]:port" for IPv6); nullopt for the "AUTO" that MariaDB 10.4 and later
// advertises for a node whose wsrep_node_incoming_address is at its default,
// for the empty text of a member that takes no clients, and for anything else
// without a host and a port.
std::optional<NodeAddress> advertisedClientAddress(std::string_view advertised);

// The hosts of a wsrep_cluster_address ("gcomm://db1:4567,db2,[fe80::1]?opt=v"),
// without their group ports and the options; none for "gcomm://".
std::vector<std::string> clusterAddressHosts(std::string_view clusterAddress);

// The host of a wsrep_node_address ("host", "host:port", "[v6]:port"), or
// nullopt when it is empty.
std::optional<std::string> nodeAddressHost(std::string_view nodeAddress);

// One member of the cluster's current view.
struct ClusterMember {
    int index = 0;             // its place in the view (wsrep_local_index on it)
    std::string advertised;    // its entry of wsrep_incoming_addresses
    bool takesClients() const; // false for an arbitrator (garbd), which advertises ""
};

// How a session's status places it against a view.
struct MemberAnswer {
    enum class Kind {
        Member,      // a member of the view: index and uuid say which
        NotAMember,  // another server, another cluster, or a node of this
                     // cluster outside its primary component
        ViewChanged, // a member of this cluster's primary component in a later
                     // (or earlier) view than the one the run read
    };
    Kind kind = Kind::NotAMember;
    int index = -1;
    std::string uuid;
};

// The view of the cluster as the run's own node reports it: one entry of
// wsrep_incoming_addresses per member, in the order of the members' uuids,
// which is the order of wsrep_local_index on every member of the view.
class ClusterView {
public:
    // Fails when the status cannot be read as a view: wsrep_cluster_size,
    // wsrep_cluster_conf_id or wsrep_local_index that is not a number, or a
    // list of addresses of another length than the cluster's size.
    explicit ClusterView(const WsrepStatus& status);

    const std::vector<ClusterMember>& members() const { return members_; }
    int ownIndex() const { return ownIndex_; }
    const std::string& ownUuid() const { return ownUuid_; }

    // A session is on member k of this view when its node belongs to the same
    // cluster (wsrep_cluster_state_uuid), is in its primary component, and
    // reports the same view (wsrep_cluster_conf_id) and k as its index.
    MemberAnswer identify(const WsrepStatus& session) const;

private:
    std::string stateUuid_;
    std::string confId_;
    std::string ownUuid_;
    int ownIndex_ = 0;
    std::vector<ClusterMember> members_;
};

// The number of a whole-number status value; fails naming the variable when
// it is not one.
long long statusNumber(const WsrepStatus& status, std::string_view name);

} // namespace tavrel
