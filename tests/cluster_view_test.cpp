// What a run reads of a Galera cluster from a node's status and settings: the
// members, their client addresses, where else to look for them, and which
// sessions are on which member.
#include "engine/cluster_view.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace tavrel {
namespace {

// One row of the advertised-address table: the text of one entry, and the client address the
// parser should give for it, or nullopt where the entry yields no usable host and port.
struct AdvertisedCase {
    const char* advertised;
    std::optional<NodeAddress> address;
};

// Names a failing case by its entry text in quotes rather than the struct's bytes; the quotes keep
// leading and trailing spaces visible, as in " db1:10000 ".
void PrintTo(const AdvertisedCase& c, std::ostream* out) {
    *out << '"' << c.advertised << '"';
}

class AdvertisedAddressTest : public ::testing::TestWithParam<AdvertisedCase> {};

TEST_P(AdvertisedAddressTest, OnlyAHostAndAPortAreAClientAddress) {
    // Compares the whole optional, so an address returned where nullopt is expected fails just as
    // a wrong host or port does.
    EXPECT_EQ(advertisedClientAddress(GetParam().advertised), GetParam().address);
}

// Spaces are trimmed and IPv6 brackets are dropped from the host. A missing host, port or colon is
// refused, and so are a non-numeric port, ports 0 and 70000, and an IPv6 host that is bare or
// bracketed but has no port.
INSTANTIATE_TEST_SUITE_P(
    Entries, AdvertisedAddressTest,
    ::testing::Values(
        AdvertisedCase{"127.0.0.2:3306", NodeAddress{"127.0.0.2", 3306}},
        AdvertisedCase{" db1:10000 ", NodeAddress{"db1", 10000}},
        AdvertisedCase{"[fe80::1]:3306", NodeAddress{"fe80::1", 3306}},
        // a node at its default, and an arbitrator
        AdvertisedCase{"AUTO", std::nullopt}, AdvertisedCase{"", std::nullopt},
        AdvertisedCase{"db1", std::nullopt}, AdvertisedCase{":3306", std::nullopt},
        AdvertisedCase{"db1:", std::nullopt}, AdvertisedCase{"db1:port", std::nullopt},
        AdvertisedCase{"db1:0", std::nullopt}, AdvertisedCase{"db1:70000", std::nullopt},
        AdvertisedCase{"fe80::1", std::nullopt}, AdvertisedCase{"[fe80::1]", std::nullopt}));

TEST(ClusterAddressTest, HostsWithoutGroupPortsAndOptions) {
    using Hosts = std::vector<std::string>;
    EXPECT_EQ(clusterAddressHosts("gcomm://10.0.0.1,10.0.0.2,10.0.0.3"),
              (Hosts{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    // Spaces after commas are trimmed and everything from '?' on is dropped, so an option value
    // that itself holds a URL, as in the next check, is not read as a host.
    EXPECT_EQ(clusterAddressHosts("gcomm://db1:4567, db2:4567,[fe80::1]:4567?pc.wait_prim=no"),
              (Hosts{"db1", "db2", "fe80::1"}));
    EXPECT_EQ(clusterAddressHosts("gcomm://db1?gmcast.listen_addr=tcp://0.0.0.0:4567"),
              (Hosts{"db1"}));
    // An empty list, an empty entry between commas and an empty string all give no host at all,
    // never an empty host name.
    EXPECT_EQ(clusterAddressHosts("gcomm://"), Hosts{});
    EXPECT_EQ(clusterAddressHosts("gcomm://db1,,db2"), (Hosts{"db1", "db2"}));
    EXPECT_EQ(clusterAddressHosts(""), Hosts{});
}

// The port and the IPv6 brackets are both optional; of these inputs, only the empty string gives
// nullopt.
TEST(NodeAddressHostTest, WithOrWithoutItsPort) {
    EXPECT_EQ(nodeAddressHost("10.0.0.2"), "10.0.0.2");
    EXPECT_EQ(nodeAddressHost("10.0.0.2:4567"), "10.0.0.2");
    EXPECT_EQ(nodeAddressHost("[fe80::1]:4567"), "fe80::1");
    EXPECT_EQ(nodeAddressHost(""), std::nullopt);
}

// The reverse of the parsing rule: an IPv6 host is bracketed so its colons stay apart from the
// port, while an IPv4 host is not.
TEST(NodeAddressTest, BracketsAnIPv6HostInItsText) {
    EXPECT_EQ((NodeAddress{"::1", 3306}).text(), "[::1]:3306");
    EXPECT_EQ((NodeAddress{"127.0.0.1", 3306}).text(), "127.0.0.1:3306");
}

// The status of a node of a three-member view with an arbitrator, as
// MariaDB 10.11 reports it with every node at its defaults.
WsrepStatus nodeStatus(int index, const char* uuid) {
    // The size 4 counts the arbitrator. Of the four address entries, the AUTO ones still take
    // clients, while the empty last entry is the member that takes none.
    return WsrepStatus{{"wsrep_cluster_state_uuid", "14671eeb-fa08-11f1-abec-6eb79db3dcc9"},
                       {"wsrep_cluster_status", "Primary"},
                       {"wsrep_cluster_conf_id", "4"},
                       {"wsrep_cluster_size", "4"},
                       {"wsrep_incoming_addresses", "AUTO,AUTO,127.0.0.3:3306,"},
                       {"wsrep_local_index", std::to_string(index)},
                       {"wsrep_gcomm_uuid", uuid}};
}

// Two members of the same cluster; kUuid2 is the run's own node, at index 1 in the tests below.
constexpr const char* kUuid1 = "14655dc4-fa08-11f1-913f-ca1cfb55c71a";
constexpr const char* kUuid2 = "16d33757-fa08-11f1-abd4-16abbe74a391";

TEST(ClusterViewTest, AnArbitratorTakesNoClients) {
    const ClusterView view(nodeStatus(1, kUuid2));
    ASSERT_EQ(view.members().size(), 4u);
    EXPECT_EQ(view.ownIndex(), 1);
    EXPECT_EQ(view.ownUuid(), kUuid2);
    EXPECT_TRUE(view.members()[0].takesClients());
    EXPECT_TRUE(view.members()[2].takesClients());
    EXPECT_FALSE(view.members()[3].takesClients());
    // advertised keeps the raw entry text as the status gave it.
    EXPECT_EQ(view.members()[2].advertised, "127.0.0.3:3306");
}

// Each case breaks one field: a size that does not match the four address entries, a size or conf
// id that is not a number, an index outside 0 to 3, or an empty uuid. Construction must throw for
// each.
TEST(ClusterViewTest, AViewThatDoesNotAddUpIsRefused) {
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"wsrep_cluster_size", "3"},
                                                          {"wsrep_cluster_size", ""},
                                                          {"wsrep_cluster_size", "four"},
                                                          {"wsrep_cluster_conf_id", "x"},
                                                          {"wsrep_local_index", "4"},
                                                          {"wsrep_local_index", "-1"},
                                                          {"wsrep_gcomm_uuid", ""}}) {
        WsrepStatus status = nodeStatus(1, kUuid2);
        // Each pass starts from a fresh valid status, so every case differs from it in one field
        // only.
        status[name] = value;
        // Streaming the name and value labels which case failed.
        EXPECT_THROW(ClusterView{status}, Exception) << name << " " << value;
    }
}

// One session's status and the answer identify() should give; the index is checked only for Member
// answers, so -1 marks it as unused.
struct SessionCase {
    const char* what;
    WsrepStatus session;
    MemberAnswer::Kind kind;
    int index;
};

void PrintTo(const SessionCase& c, std::ostream* out) {
    *out << c.what;
}

// Takes the status by value so calls can nest, each returning a copy with one more field changed.
WsrepStatus changed(WsrepStatus status, const std::string& name, const std::string& value) {
    status[name] = value;
    return status;
}

class IdentifyTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(IdentifyTest, ASessionIsAMemberOnlyOfItsOwnView) {
    const ClusterView view(nodeStatus(1, kUuid2));
    const MemberAnswer answer = view.identify(GetParam().session);
    EXPECT_EQ(answer.kind, GetParam().kind);
    if (GetParam().kind == MemberAnswer::Kind::Member) {
        EXPECT_EQ(answer.index, GetParam().index);
        // A Member answer also carries the session's own gcomm uuid.
        EXPECT_EQ(answer.uuid, GetParam().session.at("wsrep_gcomm_uuid"));
    }
}

using Kind = MemberAnswer::Kind;

// Besides the two matching members, the cases each differ from the view in one respect. An empty
// status, wsrep off, another cluster's uuid, a non-Primary status, an index outside the view and
// an empty uuid all give NotAMember. A higher conf id alone gives ViewChanged.
INSTANTIATE_TEST_SUITE_P(
    Sessions, IdentifyTest,
    ::testing::Values(
        SessionCase{"member 0", nodeStatus(0, kUuid1), Kind::Member, 0},
        SessionCase{"the run's own node", nodeStatus(1, kUuid2), Kind::Member, 1},
        SessionCase{"a single server", WsrepStatus{}, Kind::NotAMember, -1},
        SessionCase{
            "a single MariaDB with wsrep off",
            WsrepStatus{{"wsrep_cluster_status", "Disconnected"}, {"wsrep_cluster_state_uuid", ""}},
            Kind::NotAMember, -1},
        SessionCase{"another cluster",
                    changed(nodeStatus(0, kUuid1), "wsrep_cluster_state_uuid",
                            "99999999-fa08-11f1-abec-6eb79db3dcc9"),
                    Kind::NotAMember, -1},
        SessionCase{"a node of this cluster outside the primary component",
                    changed(changed(nodeStatus(0, kUuid1), "wsrep_cluster_status", "non-Primary"),
                            "wsrep_cluster_conf_id", "18446744073709551615"),
                    Kind::NotAMember, -1},
        SessionCase{"a member of a later view",
                    changed(nodeStatus(0, kUuid1), "wsrep_cluster_conf_id", "5"), Kind::ViewChanged,
                    -1},
        SessionCase{"an index outside the view",
                    changed(nodeStatus(0, kUuid1), "wsrep_local_index", "4"), Kind::NotAMember, -1},
        SessionCase{"no uuid", changed(nodeStatus(0, kUuid1), "wsrep_gcomm_uuid", ""),
                    Kind::NotAMember, -1}));

} // namespace
} // namespace tavrel
