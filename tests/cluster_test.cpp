// Runs on a three-node Galera cluster that the test run starts itself
// (tests/support/testcluster.sh): one run at a time across the nodes, every
// run seeing what the runs before it wrote through other nodes, and no run
// through a node that is not ready or while a member cannot be reached.
#include "engine/cluster.h"
#include "engine/commission_run.h"
#include "support/erp_data.h"
#include "support/installed_program.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/test_database.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::InstalledProgram;
using testing::kChainLevels;
using testing::kHangMs;
using testing::RecordingServices;
using testing::RunFields;
using testing::TestDatabase;

constexpr int kNodes = 3;

int nodePort(int node) {
    return std::stoi(
        testing::testServerState("TEST_CLUSTER_NODE" + std::to_string(node) + "_PORT"));
}

pid_t nodePid(int node) {
    return std::stoi(testing::testServerState("TEST_CLUSTER_NODE" + std::to_string(node) + "_PID"));
}

const std::string kLockName = "concat('tavrel.', left(database(), 57))";
const std::string kDoubledKeys = "select count(*) from (select count(*) as n from comissao_clie "
                                 "group by empresa, movimento, cliente, tipo having n > 1) as d";
const std::string kPendingRows = "select count(*) from comissao_clie where status = 'A'";

// A session on one node whose reads wait until the node has applied every
// write the cluster committed before them.
class NodeSession : public AdminConnection {
public:
    NodeSession(const std::string& database, int node) : AdminConnection(database, nodePort(node)) {
        exec("set session wsrep_sync_wait = 1");
    }
};

// Waits, a bounded while, until a node says it is a synced member again.
void waitSynced(int node) {
    AdminConnection session("", nodePort(node));
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (session.rows("show status like 'wsrep_local_state_comment'")[0][1] == "Synced") {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << "node " << node << " did not come back to Synced";
}

// A node's server process held still, and let go on every way out.
class StoppedNode {
public:
    explicit StoppedNode(int node) : node_(node), pid_(nodePid(node)) { ::kill(pid_, SIGSTOP); }
    ~StoppedNode() {
        ::kill(pid_, SIGCONT);
        waitSynced(node_);
    }
    StoppedNode(const StoppedNode&) = delete;
    StoppedNode& operator=(const StoppedNode&) = delete;

private:
    int node_;
    pid_t pid_;
};

// Large writes through node 1 for as long as it lives (a bounded number).
class Ballast {
public:
    explicit Ballast(const std::string& database) {
        AdminConnection(database, nodePort(1))
            .exec("create table ballast (id int auto_increment primary key, v int)");
        writer_ = std::thread([this, database] {
            AdminConnection nodeOne(database, nodePort(1));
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

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("set session wsrep_sync_wait = 1");
        // The test's database, made through node 1, on every node before a
        // run opens sessions on it there.
        for (int node = 2; node <= kNodes; ++node) {
            NodeSession session("", node);
            ASSERT_EQ(session.value("select count(*) from information_schema.tables where "
                                    "table_schema = '" +
                                    db.name() + "' and table_name = 'comissao_clie'"),
                      "1");
        }
    }

    // Fields for a run through one node on the day of the chain network.
    void throughNode(RunFields& run, int node) const {
        run.fields.porta.setText(std::to_string(nodePort(node)));
    }

    // One run through a node; returns its failure, "" when it completed.
    std::string runThrough(int node) const {
        RunFields run(db, "15/03/2019");
        throughNode(run, node);
        RecordingServices window;
        const RunOutcome outcome = run.newRun(window).ProcessOrders();
        if (outcome.failure) {
            return outcome.failure->message;
        }
        return outcome.stage == RunStage::Completed ? "" : "the run did not complete";
    }

    TestDatabase db;
};

TEST_F(ClusterTest, ARunThroughOneNodeLeavesItsRowsOnEveryNode) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    ASSERT_EQ(runThrough(2), "");
    for (int node = 1; node <= kNodes; ++node) {
        NodeSession session(db.name(), node);
        EXPECT_EQ(session.value(kPendingRows), std::to_string(3 * kChainLevels)) << "node " << node;
        EXPECT_EQ(session.value(kDoubledKeys), "0") << "node " << node;
    }
}

TEST_F(ClusterTest, TwoProgramsAtOnceThroughTwoNodesLeaveOnePendingRowPerKey) {
    constexpr int kOrders = 60;
    testing::insertChainNetwork(db, kOrders, "'2019-03-15'");
    std::vector<std::unique_ptr<InstalledProgram>> programs;
    for (int node : {1, 2}) {
        testing::SettingsLines settings = testing::settingsFor(db);
        testing::setKey(settings, "PORTA", std::to_string(nodePort(node)));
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
    AdminConnection firstRun(db.name(), nodePort(holderNode));
    ASSERT_EQ(firstRun.value("select get_lock(" + kLockName + ", 0)"), "1");

    std::string failure = "not run";
    std::thread secondRun([&] { failure = runThrough(2); });
    AdminConnection observer("", nodePort(holderNode));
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

TEST_F(ClusterTest, AMemberThatDoesNotAnswerFailsTheRunBeforeItWrites) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    NodeSession nodeTwo(db.name(), 2); // caught up before node 1 stops
    ASSERT_EQ(nodeTwo.value("select count(*) from pedido"), "3");
    nodeTwo.exec("set session wsrep_sync_wait = 0");
    std::string failure;
    {
        const StoppedNode stopped(1);
        failure = runThrough(2);
        EXPECT_EQ(nodeTwo.value(kPendingRows), "0");
    }
    EXPECT_NE(failure.find("could not open a session on cluster node 127.0.0.1:" +
                           std::to_string(nodePort(1))),
              std::string::npos)
        << failure;
    EXPECT_NE(failure.find("nothing was written"), std::string::npos) << failure;
    EXPECT_EQ(db.value(kPendingRows), "0");
}

TEST_F(ClusterTest, ANodeThatIsNotSyncedIsNotWrittenThrough) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    AdminConnection nodeTwo("", nodePort(2));
    nodeTwo.exec("set global wsrep_desync = ON");
    const std::string failure = runThrough(2);
    nodeTwo.exec("set global wsrep_desync = OFF");
    waitSynced(2);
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
    AdminConnection nodeThree("", nodePort(3));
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
    EXPECT_NE(
        failure.find("lost its turn on cluster node 127.0.0.1:" + std::to_string(nodePort(3))),
        std::string::npos)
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
    for (int node = 1; node <= kNodes; ++node) {
        sessions.push_back(std::make_unique<NodeSession>(db.name(), node));
    }
    constexpr int kRuns = 45;
    int doubled = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int node = 1 + run % kNodes;
        const std::string failure = runThrough(node);
        EXPECT_EQ(failure, "") << "run " << run;
        // Looked at right away, before the next run can mend it.
        doubled += std::stoi(sessions[node - 1]->value(kDoubledKeys));
    }
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(db.value(kPendingRows), std::to_string(kChainLevels));
}

} // namespace
} // namespace tavrel
