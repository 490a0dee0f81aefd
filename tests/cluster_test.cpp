// Runs on a three-node Galera cluster that the test run starts itself
// (tests/support/testcluster.sh), laid out as three machines would have it and
// left at its defaults: one run at a time across the nodes, every run seeing
// what the runs before it wrote through other nodes, the turn taken on the
// members themselves whichever node a load balancer hands the run, and no run
// through a node that is not ready, while a member cannot be reached, or with
// another server in a member's place.
#include "engine/commission_run.h"
#include "engine/run_turn.h"
#include "support/cluster_nodes.h"
#include "support/erp_data.h"
#include "support/installed_program.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/tcp_balancer.h"
#include "support/test_database.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::InstalledProgram;
using testing::kChainLevels;
using testing::kClusterNodes;
using testing::kHangMs;
using testing::nodeGlobalStatus;
using testing::nodeServer;
using testing::NodeSession;
using testing::RecordingServices;
using testing::RunFields;
using testing::TcpBalancer;
using testing::TestDatabase;

const std::string kLockName = "concat('tavrel.', left(database(), 57))";
const std::string kDoubledKeys = "select count(*) from (select count(*) as n from comissao_clie "
                                 "group by empresa, movimento, cliente, tipo having n > 1) as d";
const std::string kPendingRows = "select count(*) from comissao_clie where status = 'A'";
// A loopback address that no node listens on: the load balancer's.
const std::string kBalancerHost = "127.0.0.10";

std::string addressText(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

std::string nodeAddress(int node) {
    const auto server = nodeServer(node);
    return addressText(server.host, server.port);
}

// Large writes through node 1 for as long as it lives (a bounded number).
class Ballast {
public:
    explicit Ballast(const std::string& database) {
        AdminConnection(database, nodeServer(1))
            .exec("create table ballast (id int auto_increment primary key, v int)");
        writer_ = std::thread([this, database] {
            AdminConnection nodeOne(database, nodeServer(1));
            for (int k = 0; k < 400 && !done_; ++k) {
                nodeOne.exec("insert into ballast(v) select seq from seq_1_to_100000");
            }
        });
    }
    ~Ballast() {
        done_ = true;
        writer_.join();
    }
    Ballast(const Ballast&) = delete;
    Ballast& operator=(const Ballast&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread writer_;
};

// What a test does around a run: its settings, and something at each message pump.
struct RunHooks {
    std::function<void(RunFields&)> adjust;
    std::function<void(int pump)> onPump;
    std::string* ownNode = nullptr; // set to the node the run's own session was on
};

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("set session wsrep_sync_wait = 1");
        // The test's database, made through node 1, on every node before a
        // run opens sessions on it there.
        for (int node = 2; node <= kClusterNodes; ++node) {
            NodeSession session("", node);
            ASSERT_EQ(session.value("select count(*) from information_schema.tables where "
                                    "table_schema = '" +
                                    db.name() + "' and table_name = 'comissao_clie'"),
                      "1");
        }
    }

    // Fields for a run through one node on the day of the chain network.
    void throughNode(RunFields& run, int node) const {
        const auto server = nodeServer(node);
        run.fields.host.setText(server.host);
        run.fields.port.setText(std::to_string(server.port));
    }

    // One run at an address; returns its failure, "" when it completed.
    std::string runAt(const std::string& host, int port, const RunHooks& hooks = {}) const {
        RunFields run(db, "15/03/2019");
        run.fields.host.setText(host);
        run.fields.port.setText(std::to_string(port));
        if (hooks.adjust) {
            hooks.adjust(run);
        }
        RecordingServices window;
        if (hooks.onPump) {
            window.onPump = [&] { hooks.onPump(window.pumps); };
        }
        // The run's own node is the one its commission inserts, the only
        // prepared statements here, were executed on.
        std::vector<long long> executedBefore;
        if (hooks.ownNode != nullptr) {
            for (int node = 1; node <= kClusterNodes; ++node) {
                executedBefore.push_back(std::stoll(nodeGlobalStatus(node, "Com_stmt_execute")));
            }
        }
        const RunOutcome outcome = run.newRun(window).ProcessOrders();
        const std::string failure = outcome.failure ? outcome.failure->message
                                    : outcome.stage == RunStage::Completed
                                        ? ""
                                        : "the run did not complete";
        if (hooks.ownNode != nullptr) {
            for (int node = 1; node <= kClusterNodes; ++node) {
                if (std::stoll(nodeGlobalStatus(node, "Com_stmt_execute")) >
                    executedBefore[node - 1]) {
                    *hooks.ownNode += "node " + std::to_string(node);
                }
            }
        }
        return failure;
    }

    std::string runThrough(int node) const {
        const auto server = nodeServer(node);
        return runAt(server.host, server.port);
    }

    void expectRowsOnEveryNode(int orders) const {
        for (int node = 1; node <= kClusterNodes; ++node) {
            NodeSession session(db.name(), node);
            EXPECT_EQ(session.value(kPendingRows), std::to_string(orders * kChainLevels))
                << "node " << node;
            EXPECT_EQ(session.value(kDoubledKeys), "0") << "node " << node;
        }
    }

    TestDatabase db;
};

TEST_F(ClusterTest, ARunThroughOneNodeLeavesItsRowsOnEveryNode) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    ASSERT_EQ(runThrough(2), "");
    expectRowsOnEveryNode(3);
}

// Every extra session is admitted as a member holding the turn and waits for
// its node as the run's own session does.
TEST_F(ClusterTest, ARunOnFourSessionsThroughOneNodeLeavesItsRowsOnEveryNode) {
    constexpr int kOrders = 24;
    testing::insertChainNetwork(db, kOrders, "'2019-03-15'");
    testing::SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "HOST", nodeServer(2).host);
    testing::setKey(settings, "PORTA", std::to_string(nodeServer(2).port));
    testing::setKey(settings, "DATABASE", "15/03/2019");
    InstalledProgram program(testing::settingsText(settings));
    program.process().setArguments({QStringLiteral("--sessions"), QStringLiteral("4")});
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_EQ(program.process().exitCode(), 0) << program.output();
    expectRowsOnEveryNode(kOrders);
}

TEST_F(ClusterTest, TwoProgramsAtOnceThroughTwoNodesLeaveOnePendingRowPerKey) {
    constexpr int kOrders = 60;
    testing::insertChainNetwork(db, kOrders, "'2019-03-15'");
    std::vector<std::unique_ptr<InstalledProgram>> programs;
    for (int node : {1, 2}) {
        testing::SettingsLines settings = testing::settingsFor(db);
        testing::setKey(settings, "HOST", nodeServer(node).host);
        testing::setKey(settings, "PORTA", std::to_string(nodeServer(node).port));
        testing::setKey(settings, "DATABASE", "15/03/2019");
        programs.push_back(std::make_unique<InstalledProgram>(testing::settingsText(settings)));
    }
    for (auto& program : programs) {
        program->process().start();
    }
    for (auto& program : programs) {
        ASSERT_TRUE(program->process().waitForFinished(kHangMs)) << program->output();
        EXPECT_EQ(program->process().exitCode(), 0) << program->output();
    }
    testing::expectOnePendingRowPerKey(db, kOrders);
}

// Whichever member holds a run's lock, a second run waits there, and runs
// when the first one is done.
class ClusterLockHeldTest : public ClusterTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClusterLockHeldTest, ARunWaitsForTheLockHeldOnAnyMember) {
    const int holderNode = GetParam();
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    AdminConnection firstRun(db.name(), nodeServer(holderNode));
    ASSERT_EQ(firstRun.value("select get_lock(" + kLockName + ", 0)"), "1");

    std::string failure = "not run";
    std::thread secondRun([&] { failure = runThrough(2); });
    AdminConnection observer("", nodeServer(holderNode));
    std::string state;
    for (int attempt = 0; attempt < 200 && state.find("lock") == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto rows = observer.rows(
            "select state from information_schema.processlist where db = '" + db.name() +
            "' and info like '%get_lock%' and id <> " + std::to_string(firstRun.threadId()));
        state = rows.empty() ? "" : rows[0][0].value_or("");
    }
    EXPECT_NE(state.find("lock"), std::string::npos) << "the run did not wait";
    EXPECT_EQ(db.value(kPendingRows), "0");
    firstRun.exec("do release_lock(" + kLockName + ")");
    secondRun.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(db.value(kPendingRows), std::to_string(3 * kChainLevels));
}

INSTANTIATE_TEST_SUITE_P(FirstAndLastMember, ClusterLockHeldTest, ::testing::Values(1, 3));

// Asked to stop while it waits for the lock held on another member, the
// program gives the wait up there at once (its own bound is 300 s): nothing
// written, status 8, and no statement of it left waiting on that member.
class ClusterStopWhileLockedOutTest : public ClusterTest,
                                      public ::testing::WithParamInterface<int> {};

TEST_P(ClusterStopWhileLockedOutTest, TheWaitOnTheMemberIsGivenUp) {
    const int holderNode = GetParam();
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    AdminConnection firstRun(db.name(), nodeServer(holderNode));
    ASSERT_EQ(firstRun.value("select get_lock(" + kLockName + ", 0)"), "1");
    testing::SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "HOST", nodeServer(2).host);
    testing::setKey(settings, "PORTA", std::to_string(nodeServer(2).port));
    testing::setKey(settings, "DATABASE", "15/03/2019");
    InstalledProgram program(testing::settingsText(settings));

    AdminConnection observer(db.name(), nodeServer(holderNode));
    const std::string waiters = "select count(*) from information_schema.processlist where db = '" +
                                db.name() + "' and info like 'select get_lock(%' and id <> " +
                                std::to_string(firstRun.threadId());
    program.process().start();
    bool waiting = false;
    for (int attempt = 0; attempt < 400 && !waiting; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        waiting = observer.value(waiters) != "0";
    }
    ASSERT_TRUE(waiting) << program.output();
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(15));

    const std::string output = program.output();
    EXPECT_EQ(program.process().exitCode(), 8) << output;
    EXPECT_NE(output.find("tavrel: Stopped on request (SIGTERM) while waiting for the run lock; "
                          "nothing was written\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(db.value(kPendingRows), "0");
    EXPECT_EQ(observer.value(waiters), "0");
    firstRun.exec("do release_lock(" + kLockName + ")");
    EXPECT_EQ(observer.value("select get_lock(" + kLockName + ", 0)"), "1");
}

INSTANTIATE_TEST_SUITE_P(FirstAndLastMember, ClusterStopWhileLockedOutTest,
                         ::testing::Values(1, 3));

TEST_F(ClusterTest, AMemberThatDoesNotAnswerFailsTheRunBeforeItWrites) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    NodeSession nodeTwo(db.name(), 2); // caught up before node 1 stops
    ASSERT_EQ(nodeTwo.value("select count(*) from pedido"), "3");
    nodeTwo.exec("set session wsrep_sync_wait = 0");
    std::string failure;
    {
        const testing::StoppedNodes stopped({1});
        failure = runThrough(2);
        EXPECT_EQ(nodeTwo.value(kPendingRows), "0");
    }
    EXPECT_NE(failure.find("could not open a session on cluster member node1 ("), std::string::npos)
        << failure;
    EXPECT_NE(failure.find(nodeAddress(1) + " did not answer"), std::string::npos) << failure;
    EXPECT_NE(failure.find("nothing was written"), std::string::npos) << failure;
    EXPECT_EQ(db.value(kPendingRows), "0");
}

TEST_F(ClusterTest, ANodeThatIsNotSyncedIsNotWrittenThrough) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    AdminConnection nodeTwo("", nodeServer(2));
    nodeTwo.exec("set global wsrep_desync = ON");
    const std::string failure = runThrough(2);
    nodeTwo.exec("set global wsrep_desync = OFF");
    testing::waitSynced(2);
    EXPECT_NE(failure.find("not ready"), std::string::npos) << failure;
    EXPECT_NE(failure.find("Donor/Desynced"), std::string::npos) << failure;
    EXPECT_EQ(db.value(kPendingRows), "0");
    EXPECT_EQ(runThrough(2), "") << "the synced node again";
}

TEST_F(ClusterTest, ARunWhoseLockSessionOnAMemberEndsStopsBeforeTheNextOrder) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    RunFields run(db, "15/03/2019");
    throughNode(run, 2);
    RecordingServices window;
    AdminConnection nodeThree("", nodeServer(3));
    const std::string lockSession =
        "select id from information_schema.processlist where db = '" + db.name() + "'";
    window.onPump = [&] {
        if (window.pumps != 1) {
            return;
        }
        const auto sessions = nodeThree.rows(lockSession);
        ASSERT_EQ(sessions.size(), 1u) << "the run's one session on node 3";
        nodeThree.exec("kill " + sessions[0][0].value_or(""));
        for (int attempt = 0; attempt < 100 && !nodeThree.rows(lockSession).empty(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    const RunOutcome outcome = run.newRun(window).ProcessOrders();
    const std::string failure = outcome.failure ? outcome.failure->message : "";
    EXPECT_NE(failure.find("lost its turn on cluster node " + nodeAddress(3)), std::string::npos)
        << failure;
    EXPECT_EQ(window.pumps, 1) << "stopped before the second order";
    EXPECT_EQ(outcome.stage, RunStage::Connected);
    EXPECT_EQ(db.value(kPendingRows), std::to_string(kChainLevels)) << "the first order's rows";
}

// Every run deletes the pending rows it finds and inserts its own: a run
// that read the state from before the previous run, through another node,
// would find nothing to delete and leave a second pending row. One order, so
// that each run's first writes meet the last writes of the run before it;
// and large writes through node 1 all along, which the other nodes apply
// after node 1 has committed them, so that what the runs write through node
// 1 reaches the others a little late, as on a loaded cluster.
TEST_F(ClusterTest, BackToBackRunsThroughEveryNodeSeeTheRunsBefore) {
    testing::insertChainNetwork(db, 1, "'2019-03-15'");
    const Ballast ballast(db.name());
    std::vector<std::unique_ptr<NodeSession>> sessions;
    for (int node = 1; node <= kClusterNodes; ++node) {
        sessions.push_back(std::make_unique<NodeSession>(db.name(), node));
    }
    constexpr int kRuns = 45;
    int doubled = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int node = 1 + run % kClusterNodes;
        const std::string failure = runThrough(node);
        EXPECT_EQ(failure, "") << "run " << run;
        // Looked at right away, before the next run can mend it.
        doubled += std::stoi(sessions[node - 1]->value(kDoubledKeys));
    }
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(db.value(kPendingRows), std::to_string(kChainLevels));
}

// HOST names a load balancer that hands each new session to the next node:
// three runs land on three nodes, and each one takes its turn on every
// member itself.
TEST_F(ClusterTest, ThroughALoadBalancerEachRunTakesItsTurnOnTheMembersThemselves) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    const int port = nodeServer(1).port;
    std::vector<TcpBalancer::Address> nodes;
    for (int node = 1; node <= kClusterNodes; ++node) {
        nodes.emplace_back(nodeServer(node).host, nodeServer(node).port);
    }
    const TcpBalancer balancer({kBalancerHost, port}, nodes);
    ASSERT_FALSE(HasFailure());

    std::vector<std::unique_ptr<NodeSession>> sessions;
    for (int node = 1; node <= kClusterNodes; ++node) {
        sessions.push_back(std::make_unique<NodeSession>(db.name(), node));
    }
    std::set<std::string> ownNodes;
    for (int run = 0; run < kClusterNodes; ++run) {
        int lockedOn = 0;
        std::string ownNode;
        RunHooks hooks;
        hooks.ownNode = &ownNode;
        hooks.onPump = [&](int pump) {
            if (pump != 1) {
                return;
            }
            for (const auto& session : sessions) {
                lockedOn +=
                    session->value("select is_used_lock(" + kLockName + ")").empty() ? 0 : 1;
            }
        };
        EXPECT_EQ(runAt(kBalancerHost, port, hooks), "") << "run " << run;
        EXPECT_EQ(lockedOn, kClusterNodes) << "run " << run << " through " << ownNode;
        ownNodes.insert(ownNode);
    }
    EXPECT_EQ(ownNodes.size(), 3u) << "the balancer handed the runs to three nodes";
    expectRowsOnEveryNode(3);
}

// An arbitrator is a member of the view that holds no data and takes no
// clients: it advertises no client address, and the run leaves it out.
TEST_F(ClusterTest, ARunLeavesAnArbitratorOut) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    const testing::Arbitrator garbd;
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(testing::nodeStatus(2, "wsrep_cluster_size"), std::to_string(kClusterNodes + 1));
    EXPECT_EQ(runThrough(2), "");
    expectRowsOnEveryNode(3);
}

// A user with rights on the test's database only, as an ERP's user has them:
// no right to read the cluster's member list in the mysql schema.
class DatabaseOnlyUser {
public:
    explicit DatabaseOnlyUser(TestDatabase& db) : db_(db) {
        db_.exec("create user '" + name + "'@'%' identified by '" + password + "'");
        db_.exec("grant all on " + db_.name() + ".* to '" + name + "'@'%'");
    }
    ~DatabaseOnlyUser() { db_.exec("drop user '" + name + "'@'%'"); }
    DatabaseOnlyUser(const DatabaseOnlyUser&) = delete;
    DatabaseOnlyUser& operator=(const DatabaseOnlyUser&) = delete;

    void use(RunFields& run) const {
        run.fields.user.setText(name);
        run.fields.password.setText(password);
    }

    const std::string name = "erp_" + std::to_string(::getpid());
    const std::string password = "erpsenha";

private:
    TestDatabase& db_;
};

TEST_F(ClusterTest, AUserWithRightsOnItsDatabaseOnlyFindsEveryMember) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    const DatabaseOnlyUser user(db);
    RunHooks hooks;
    hooks.adjust = [&](RunFields& run) { user.use(run); };
    const auto server = nodeServer(2);
    EXPECT_EQ(runAt(server.host, server.port, hooks), "");
    expectRowsOnEveryNode(3);
}

// A port on which nothing listens at the balancer's address nor at any node's.
int unusedPort() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = 20000 + static_cast<int>(::random() % 40000);
        bool used = testing::acceptsConnections(kBalancerHost, port);
        for (int node = 1; node <= kClusterNodes; ++node) {
            used = used || testing::acceptsConnections(nodeServer(node).host, port);
        }
        if (!used) {
            return port;
        }
    }
    throw std::runtime_error("no unused port");
}

struct UnreachedCase {
    const char* what;
    bool otherServerAtItsAddress; // another server answers where the run looks for the member
    bool databaseOnlyUser;        // the run's user may not read the member list
};

void PrintTo(const UnreachedCase& c, std::ostream* out) {
    *out << c.what;
}

class UnreachedMemberTest : public ClusterTest,
                            public ::testing::WithParamInterface<UnreachedCase> {};

// Behind a load balancer on another port than the nodes' own, the run's own
// port leads to no node: node 1, which bootstrapped the cluster and advertises
// "AUTO", cannot be found, and the run stops before it writes, naming the
// member and what to set. Another server answering at node 1's host and the
// run's port is no member and is not taken for node 1.
TEST_P(UnreachedMemberTest, AMemberNoAddressLeadsToStopsTheRunNamingIt) {
    const UnreachedCase& c = GetParam();
    ASSERT_EQ(AdminConnection("", nodeServer(1))
                  .value("select node_incoming_address from mysql.wsrep_cluster_members "
                         "where node_name = 'node1'"),
              "AUTO")
        << "node 1 bootstrapped the cluster at its defaults";
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    const int port = unusedPort();
    const TcpBalancer balancer({kBalancerHost, port}, {{nodeServer(2).host, nodeServer(2).port},
                                                       {nodeServer(3).host, nodeServer(3).port}});
    ASSERT_FALSE(HasFailure());
    std::optional<testing::OtherServer> otherServer;
    std::optional<TcpBalancer> toOtherServer;
    std::optional<AdminConnection> otherSession;
    if (c.otherServerAtItsAddress) {
        otherServer.emplace();
        const auto& other = otherServer->server();
        otherSession.emplace("", other);
        otherSession->exec("create database " + db.name());
        toOtherServer.emplace(TcpBalancer::Address{nodeServer(1).host, port},
                              std::vector<TcpBalancer::Address>{{other.host, other.port}});
        ASSERT_FALSE(HasFailure());
    }
    std::optional<DatabaseOnlyUser> user;
    RunHooks hooks;
    if (c.databaseOnlyUser) {
        user.emplace(db);
        hooks.adjust = [&](RunFields& run) { user->use(run); };
    }

    const std::string failure = runAt(kBalancerHost, port, hooks);
    if (otherSession) {
        EXPECT_EQ(otherSession->value("select is_used_lock('tavrel." + db.name() + "')"), "");
    }

    EXPECT_NE(failure.find("could not open a session on cluster member "), std::string::npos)
        << failure;
    EXPECT_NE(failure.find(c.databaseOnlyUser ? "number " : "node1 ("), std::string::npos)
        << failure;
    EXPECT_NE(failure.find("advertising \"AUTO\""), std::string::npos) << failure;
    EXPECT_NE(failure.find(addressText(nodeServer(1).host, port) +
                           (c.otherServerAtItsAddress
                                ? " answers as another server, not a member of this cluster"
                                : " did not answer")),
              std::string::npos)
        << failure;
    EXPECT_NE(failure.find("set wsrep_node_incoming_address on that node"), std::string::npos)
        << failure;
    EXPECT_NE(failure.find("nothing was written"), std::string::npos) << failure;
    EXPECT_EQ(db.value(kPendingRows), "0");
}

INSTANTIATE_TEST_SUITE_P(
    AtTheRunsPort, UnreachedMemberTest,
    ::testing::Values(UnreachedCase{"nothing", false, false},
                      UnreachedCase{"another server", true, false},
                      UnreachedCase{"nothing, for a user without the member list", false, true}));

// A node that an operator shuts down during a run leaves the cluster: the run
// loses its turn there and stops before its next order, keeping the orders it
// did. The next run, on the two nodes left, completes the day, and the node
// comes back with every row: nothing doubled, nothing lost.
TEST_F(ClusterTest, ANodeLeavingDuringARunStopsItAndTheNextRunCompletesTheDay) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    const std::string leaving = nodeAddress(3);
    std::optional<testing::NodeOutOfCluster> nodeThreeOut;
    RunHooks hooks;
    hooks.onPump = [&](int pump) {
        if (pump == 1) {
            nodeThreeOut.emplace(3);
        }
    };
    const auto server = nodeServer(2);
    const std::string failure = runAt(server.host, server.port, hooks);
    EXPECT_NE(failure.find("lost its turn on cluster node " + leaving), std::string::npos)
        << failure;
    EXPECT_EQ(db.value(kPendingRows), std::to_string(kChainLevels)) << "the first order's rows";

    EXPECT_EQ(runThrough(1), "") << "on the two nodes left";
    EXPECT_EQ(db.value(kPendingRows), std::to_string(3 * kChainLevels));
    EXPECT_EQ(db.value(kDoubledKeys), "0");

    nodeThreeOut.reset();
    expectRowsOnEveryNode(3);
    EXPECT_EQ(runThrough(3), "") << "node 3 back in the cluster";
    expectRowsOnEveryNode(3);
}

// With the two other nodes cut off, node 1 is alone outside the primary
// component: a run through it stops before it writes, naming the node's
// state. When the others are back, the next run completes the day.
TEST_F(ClusterTest, ANodeAloneOutsideThePrimaryComponentIsNotWrittenThrough) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    std::string failure;
    {
        const testing::QuickSuspicion quickly;
        const testing::StoppedNodes twoAndThree({2, 3});
        testing::waitForStatus(1, "wsrep_cluster_status", "non-Primary");
        failure = runThrough(1);
    }
    EXPECT_NE(failure.find("not ready to be written through"), std::string::npos) << failure;
    EXPECT_NE(failure.find("component non-Primary"), std::string::npos) << failure;
    EXPECT_NE(failure.find("nothing was written"), std::string::npos) << failure;
    EXPECT_EQ(db.value(kPendingRows), "0");
    EXPECT_EQ(runThrough(1), "") << "the cluster whole again";
    expectRowsOnEveryNode(3);
}

} // namespace
} // namespace tavrel
