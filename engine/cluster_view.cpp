/*
 * Reads a Galera node's wsrep status into a view of its cluster and parses the address formats
 * that status and configuration use, without touching the database. splitHostPort, split and the
 * whole-number rules serve both the address parsers and ClusterView. The constructor validates
 * size, own index and address list once; identify then compares another session's status against
 * the stored state uuid, view number and member count.
 */
#include "engine/cluster_view.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <climits>

namespace tavrel {
namespace {

// Splits "host:port", "[v6]:port", "host" and "[v6]" into host and the text
// after the colon ("" without one). A host of several colons without brackets
// is an IPv6 address without a port.
std::pair<std::string_view, std::string_view> splitHostPort(std::string_view address) {
    // A bracketed host ends at the first ']'; an unclosed bracket returns the whole text as host
    // with no port.
    if (!address.empty() && address.front() == '[') {
        const auto close = address.find(']');
        if (close == std::string_view::npos) {
            return {address, ""};
        }
        const std::string_view rest = address.substr(close + 1);
        // Text after ']' counts as the port only after a colon: "[fe80::1]:3306" gives fe80::1 and
        // 3306, while "[fe80::1]" and "[fe80::1]x" give an empty port.
        return {address.substr(1, close - 1),
                !rest.empty() && rest.front() == ':' ? rest.substr(1) : ""};
    }
    const auto colon = address.find(':');
    // Only exactly one colon splits; none or several leave the whole text as host, so "fe80::1" is
    // a host with no port.
    if (colon == std::string_view::npos || address.find(':', colon + 1) != std::string_view::npos) {
        return {address, ""};
    }
    return {address.substr(0, colon), address.substr(colon + 1)};
}

// A number as the server writes a status variable's value.
constexpr WholeNumberRules kStatusNumber{
    .signs = WholeNumberRules::Signs::MinusOnly, .least = LLONG_MIN, .most = LLONG_MAX};

// Keeps empty parts and always returns at least one: "" gives one empty part, and "a,,b" gives a,
// "" and b.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(trim(text.substr(0, at)));
        if (at == std::string_view::npos) {
            return parts;
        }
        text = text.substr(at + 1);
    }
}

} // namespace

// The static empty string lets a missing name still be answered by reference; the std::less<> map
// finds a string_view without building a string.
const std::string& statusValue(const WsrepStatus& status, std::string_view name) {
    static const std::string none;
    const auto found = status.find(name);
    return found == status.end() ? none : found->second;
}

// A missing variable reads as "" and goes through the same number check as any other text.
long long statusNumber(const WsrepStatus& status, std::string_view name) {
    const std::string& text = statusValue(status, name);
    const auto value = wholeNumber(text, kStatusNumber);
    if (!value) {
        throw Exception(withValues(
            inUserLanguage(
                "Cluster",
                "The database server is a cluster node whose %1 reads \"%2\", not a number: the "
                "commission run cannot tell the members of the cluster; nothing was written"),
            {name, text}));
    }
    return *value;
}

std::string NodeAddress::text() const {
    const bool bracket = host.find(':') != std::string::npos;
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Needs a non-empty host and a port within 1..65535 that the status number rules accept.
std::optional<NodeAddress> advertisedClientAddress(std::string_view advertised) {
    const auto [host, portText] = splitHostPort(trim(advertised));
    const auto port = wholeNumber(portText, kStatusNumber);
    if (host.empty() || !port || *port <= 0 || *port > 65535) {
        return std::nullopt;
    }
    return NodeAddress{std::string(host), static_cast<int>(*port)};
}

std::vector<std::string> clusterAddressHosts(std::string_view clusterAddress) {
    clusterAddress = trim(clusterAddress);
    constexpr std::string_view kScheme = "gcomm://";
    if (clusterAddress.substr(0, kScheme.size()) == kScheme) {
        clusterAddress.remove_prefix(kScheme.size());
    }
    clusterAddress = clusterAddress.substr(0, clusterAddress.find('?'));
    std::vector<std::string> hosts;
    for (const std::string_view peer : split(clusterAddress, ',')) {
        const std::string_view host = splitHostPort(peer).first;
        if (!host.empty()) {
            hosts.emplace_back(host);
        }
    }
    return hosts;
}

std::optional<std::string> nodeAddressHost(std::string_view nodeAddress) {
    const std::string_view host = splitHostPort(trim(nodeAddress)).first;
    if (host.empty()) {
        return std::nullopt;
    }
    return std::string(host);
}

// Whitespace alone counts as advertising nothing.
bool ClusterMember::takesClients() const {
    return !trim(advertised).empty();
}

ClusterView::ClusterView(const WsrepStatus& status)
    : stateUuid_(statusValue(status, "wsrep_cluster_state_uuid")),
      ownUuid_(statusValue(status, "wsrep_gcomm_uuid")) {
    const long long size = statusNumber(status, "wsrep_cluster_size");
    // Checked as a number so a bad value fails here, but kept as text because identify compares it
    // as text.
    statusNumber(status, "wsrep_cluster_conf_id");
    confId_ = statusValue(status, "wsrep_cluster_conf_id");
    const long long ownIndex = statusNumber(status, "wsrep_local_index");
    const std::string& addresses = statusValue(status, "wsrep_incoming_addresses");
    // Because split returns one part for "", size 1 matches an empty address list, while size 3
    // needs exactly three entries.
    const std::vector<std::string_view> entries = split(addresses, ',');
    if (size < 1 || static_cast<long long>(entries.size()) != size || ownIndex < 0 ||
        ownIndex >= size || stateUuid_.empty() || ownUuid_.empty()) {
        throw Exception(withValues(
            inUserLanguage(
                "Cluster",
                "The database server is a cluster node whose view of the cluster does not add up "
                "(wsrep_cluster_size %1, wsrep_local_index %2, wsrep_incoming_addresses \"%3\"): "
                "the commission run cannot tell the members of the cluster; nothing was written"),
            {std::to_string(size), std::to_string(ownIndex), addresses}));
    }
    ownIndex_ = static_cast<int>(ownIndex);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // Each member's index is its position k in the list.
        members_.push_back(ClusterMember{static_cast<int>(k), std::string(entries[k])});
    }
}

// The checks run in a fixed order: another cluster or a non-primary node gives NotAMember, a
// differing conf id then gives ViewChanged before the index is read, and only an index inside the
// stored members together with a non-empty uuid gives Member. The uuid returned is the session's
// own and is not compared with the view.
MemberAnswer ClusterView::identify(const WsrepStatus& session) const {
    MemberAnswer answer;
    if (statusValue(session, "wsrep_cluster_state_uuid") != stateUuid_ ||
        statusValue(session, "wsrep_cluster_status") != "Primary") {
        return answer;
    }
    if (statusValue(session, "wsrep_cluster_conf_id") != confId_) {
        answer.kind = MemberAnswer::Kind::ViewChanged;
        return answer;
    }
    const auto index = wholeNumber(statusValue(session, "wsrep_local_index"), kStatusNumber);
    const std::string& uuid = statusValue(session, "wsrep_gcomm_uuid");
    if (!index || *index < 0 || *index >= static_cast<long long>(members_.size()) || uuid.empty()) {
        return answer;
    }
    answer.kind = MemberAnswer::Kind::Member;
    answer.index = static_cast<int>(*index);
    answer.uuid = uuid;
    return answer;
}

} // namespace tavrel
