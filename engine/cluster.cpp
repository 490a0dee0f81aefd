/*
 * Takes a run's turn on its database: on a plain server or a Galera cluster of one, the run lock
 * on the run's own session; on a larger cluster, the run lock on every advertised member, each
 * through a session of its own. The constructor reads wsrep_on, then the wsrep status, checks that
 * the node is ready, turns wsrep_incoming_addresses into the sorted, duplicate-free lock order,
 * connects to and locks each member in that order, and last runs one causal-wait read on the run's
 * own session. check later walks the member sessions taken this way.
 */
#include "engine/cluster.h"

#include "platform/exception.h"
#include "platform/textconv.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

namespace tavrel {
namespace {

// SHOW rather than @@wsrep_on: a server without the variable (MySQL, a
// MariaDB built without it) answers with no row instead of an error.
constexpr const char* kWsrepOnStatement = "show variables like 'wsrep_on'";
constexpr const char* kWsrepStatusStatement = "show status like 'wsrep%'";
// One read that waits until this node has applied every write set the
// cluster ordered before it.
constexpr const char* kCausalWaitStatement = "set statement wsrep_sync_wait = 1 for select 1";

// True only when the SHOW returns a row whose Value is ON; an OFF row or no row makes the run
// treat the server as a single server.
bool isClusterNode(Connection& con) {
    Query query(con);
    query.setSql(kWsrepOnStatement);
    query.open();
    return !query.isEmpty() && query.field("Value").asString() == "ON";
}

std::map<std::string, std::string> wsrepStatus(Connection& con) {
    Query query(con);
    query.setSql(kWsrepStatusStatement);
    query.open();
    std::map<std::string, std::string> status;
    for (query.first(); !query.eof(); query.next()) {
        status[query.field("Variable_name").asString()] = query.field("Value").asString();
    }
    return status;
}

// Takes the map by non-const reference because operator[] inserts an empty value for a variable
// the server lacks, so a missing one fails the test and shows as empty in the message; the
// references stay valid across the later inserts because std::map never moves its elements.
void requireReady(std::map<std::string, std::string>& status) {
    const std::string& ready = status["wsrep_ready"];
    const std::string& state = status["wsrep_local_state_comment"];
    const std::string& component = status["wsrep_cluster_status"];
    if (ready != "ON" || state != "Synced" || component != "Primary") {
        throw Exception("The database server is a cluster node that is not ready to be written "
                        "through (wsrep_ready " +
                        ready + ", state " + state + ", component " + component +
                        "): the commission run writes only through a synced node of the "
                        "primary component; nothing was written");
    }
}

// The count stays 0 when the text is missing or does not start with digits, and the constructor
// handles 0 like a cluster of one.
int memberCount(std::map<std::string, std::string>& status) {
    const std::string& text = status["wsrep_cluster_size"];
    int count = 0;
    std::from_chars(text.data(), text.data() + text.size(), count);
    return count;
}

// Uses the last colon so an IPv6 host keeps its own colons: "[fe80::1]:3306" gives host fe80::1
// and port 3306, while an entry with no colon, such as AUTO, or with nothing before the colon
// fails.
NodeAddress parseAddress(std::string_view entry) {
    const auto colon = entry.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        throw Exception("A cluster node advertises no client address (\"" + std::string(entry) +
                        "\"): set wsrep_node_incoming_address on every node");
    }
    std::string_view host = entry.substr(0, colon);
    const std::string_view portText = entry.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    int port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The port must fill the whole text after the colon and lie in 1..65535, so "db1:3306x" and
    // "db1:0" fail as well.
    if (error != std::errc() || end != portText.data() + portText.size() || port <= 0 ||
        port > 65535) {
        throw Exception("A cluster node advertises no client address (\"" + std::string(entry) +
                        "\"): set wsrep_node_incoming_address on every node");
    }
    return NodeAddress{std::string(host), port};
}

} // namespace

// Puts the brackets back around a host that contains a colon: host fe80::1 with port 3306 gives
// "[fe80::1]:3306".
std::string NodeAddress::text() const {
    const bool bracket = host.find(':') != std::string::npos;
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::vector<NodeAddress> clusterLockOrder(std::string_view incomingAddresses) {
    std::vector<NodeAddress> nodes;
    // Each comma-separated entry is trimmed and parsed, so an empty entry from a doubled or
    // trailing comma fails in parseAddress.
    while (!incomingAddresses.empty()) {
        const auto comma = incomingAddresses.find(',');
        const std::string_view entry = trim(incomingAddresses.substr(0, comma));
        incomingAddresses = comma == std::string_view::npos ? std::string_view()
                                                            : incomingAddresses.substr(comma + 1);
        nodes.push_back(parseAddress(entry));
    }
    if (nodes.empty()) {
        throw Exception("The cluster advertises no client address of its nodes");
    }
    // Sorting by host, then port, makes the order depend only on the set of addresses, not on the
    // order the node lists them; unique then drops repeats, which sit next to each other after the
    // sort.
    const auto key = [](const NodeAddress& node) { return std::tie(node.host, node.port); };
    std::sort(nodes.begin(), nodes.end(),
              [&](const NodeAddress& a, const NodeAddress& b) { return key(a) < key(b); });
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

// Each node sits behind a unique_ptr so its connection keeps one address while nodeLocks_ grows;
// the lock is emplaced on that connection.
struct RunTurn::NodeLock {
    NodeAddress address;
    Connection con;
    std::optional<RunLock> lock;
};

RunTurn::RunTurn(Connection& con, std::chrono::seconds lockWait) {
    if (!isClusterNode(con)) {
        ownLock_.emplace(con, lockWait);
        return;
    }
    auto status = wsrepStatus(con);
    // Readiness is checked before the size, so even a cluster of one must be a synced node of the
    // primary component.
    requireReady(status);
    if (memberCount(status) <= 1) {
        ownLock_.emplace(con, lockWait);
        return;
    }
    // The run's own node is among these addresses, so its lock there is taken on a fresh session,
    // not on con. If a connect or lock throws, the sessions already in nodeLocks_ are destroyed
    // along with the object under construction.
    for (const NodeAddress& address : clusterLockOrder(status["wsrep_incoming_addresses"])) {
        auto node = std::make_unique<NodeLock>();
        node->address = address;
        // The new session copies con's settings and changes only host and port, so every member is
        // reached with the same user and database.
        node->con.copySettings(con);
        node->con.setHostName(address.host);
        node->con.setPort(address.port);
        try {
            node->con.connect();
        } catch (const Exception& e) {
            throw Exception("The commission run could not open a session on cluster node " +
                            address.text() + " to take its turn: " + e.message() +
                            ". Every node of the cluster must be reachable from this computer, "
                            "with the same user and database; nothing was written");
        }
        try {
            node->lock.emplace(node->con, lockWait);
        } catch (const Exception& e) {
            throw Exception(e.message() + " (cluster node " + address.text() + ")");
        }
        nodeLocks_.push_back(std::move(node));
    }
    // Runs only after the last lock is held, so the wait also covers writes committed by whichever
    // run held the locks just before.
    Query wait(con);
    wait.setSql(kCausalWaitStatement);
    wait.open();
}

// Defined here because NodeLock is a complete type only in this file, which the unique_ptr deleter
// needs.
RunTurn::~RunTurn() = default;

// nodeLocks_ is empty on a single server or a cluster of one, so check never throws there;
// ownLock_ is not examined.
void RunTurn::check() const {
    for (const auto& node : nodeLocks_) {
        if (node->con.endedByServer()) {
            throw Exception("The commission run lost its turn on cluster node " +
                            node->address.text() +
                            " (the node ended the session that held it) and stopped; run it "
                            "again");
        }
    }
}

} // namespace tavrel
