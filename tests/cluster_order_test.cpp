// The order in which a run takes its lock on the members of a cluster.
#include "engine/cluster.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tavrel {
namespace {

// One member list as a node reports it, paired with the lock order the run is expected to derive
// from it.
struct OrderCase {
    const char* incoming;
    std::vector<NodeAddress> order; // empty: refused
};

// Test messages name each case by its incoming text in quotes.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << '"' << c.incoming << '"';
}

class ClusterLockOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Each case must either throw Exception or return exactly the expected order; the incoming text is
// streamed on failure so the list that broke is named.
TEST_P(ClusterLockOrderTest, OneOrderWhateverTheNodeThatTells) {
    const OrderCase& c = GetParam();
    if (c.order.empty()) {
        EXPECT_THROW(ClusterLockOrder(c.incoming), Exception) << c.incoming;
    } else {
        EXPECT_EQ(ClusterLockOrder(c.incoming), c.order) << c.incoming;
    }
}

// Members are ordered by host, then by port as a number (9999 before 10000); blanks after commas
// are skipped, IPv6 brackets are dropped and duplicates are locked once. Empty text, a missing
// port or host, an empty entry, a non-numeric port, 70000 and an "AUTO" entry are all refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ClusterLockOrderTest,
    ::testing::Values(OrderCase{"127.0.0.1:3307,127.0.0.1:3306,127.0.0.1:3308",
                                {{"127.0.0.1", 3306}, {"127.0.0.1", 3307}, {"127.0.0.1", 3308}}},
                      // ports compared as numbers, not as text
                      OrderCase{"10.0.0.1:10000,10.0.0.1:9999",
                                {{"10.0.0.1", 9999}, {"10.0.0.1", 10000}}},
                      OrderCase{"db2:3306, db1:3306", {{"db1", 3306}, {"db2", 3306}}},
                      OrderCase{"[::1]:3306,[fe80::1]:3306", {{"::1", 3306}, {"fe80::1", 3306}}},
                      // a member listed twice is locked once
                      OrderCase{"db1:3306,db1:3306", {{"db1", 3306}}}, OrderCase{"", {}},
                      OrderCase{"db1", {}}, OrderCase{":3306", {}},
                      OrderCase{"db1:3306,,db2:3306", {}}, OrderCase{"db1:port", {}},
                      OrderCase{"db1:70000", {}}, OrderCase{"db1:3306,AUTO", {}}));

// Brackets keep an IPv6 host's colons apart from the port separator; an IPv4 host is written bare.
TEST(NodeAddressTest, BracketsAnIPv6HostInItsText) {
    EXPECT_EQ((NodeAddress{"::1", 3306}).text(), "[::1]:3306");
    EXPECT_EQ((NodeAddress{"127.0.0.1", 3306}).text(), "127.0.0.1:3306");
}

} // namespace
} // namespace tavrel
