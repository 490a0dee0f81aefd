// Faults a commission run meets unattended: the server or the connection going
// away in the middle of a run, and a host that never answers. The run must not
// crash, must keep what it wrote, and the next run must leave exactly one
// pending row per company, order, sponsor and type.
#include "engine/commission_run.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "support/erp_data.h"
#include "support/plug_puller.h"
#include "support/private_server.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sched.h>
#include <thread>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::RecordingServices;
using testing::Row;
using testing::RunFields;
using testing::TestDatabase;

constexpr int kOrders = 120;

// A run that completes on fresh fields leaves one pending row per key.
void expectACleanRerun(TestDatabase& db) {
    RunFields boxes(db, "15/03/2019");
    RecordingServices window;
    EXPECT_EQ(boxes.newRun(window).ProcessOrders().stage, RunStage::Completed);
    EXPECT_TRUE(window.messages.empty());
    testing::expectOnePendingRowPerKey(db, kOrders);
}

// Runs the engine until a failure ends it; another thread pulls the plug once
// rows have been written.
struct InterruptedRun {
    std::string failure;
    bool failedAsDatabaseError = false;
    RecordingServices window;
};

void runUntilInterrupted(TestDatabase& db, InterruptedRun& outcome,
                         const std::function<void(AdminConnection&)>& pullThePlug) {
    RunFields boxes(db, "15/03/2019");
    CommissionRun run = boxes.newRun(outcome.window);
    RunOutcome ended;
    {
        const testing::PlugPuller puller(db.name(), pullThePlug);
        ended = run.ProcessOrders();
    }
    EXPECT_EQ(ended.stage, RunStage::Connected) << "an interrupted run does not complete";
    if (ended.failure) {
        outcome.failure = ended.failure->message;
        outcome.failedAsDatabaseError = ended.failure->kind == RunFailure::Kind::Database;
    }
}

TEST(EngineFaults, TheConnectionDroppedMidRun) {
    TestDatabase db;
    testing::insertChainNetwork(db, kOrders, "'2019-03-15'");
    InterruptedRun outcome;
    runUntilInterrupted(db, outcome,
                        [&](AdminConnection& watch) { testing::killTheRunsConnection(watch, db); });
    EXPECT_TRUE(outcome.failedAsDatabaseError) << outcome.failure;
    EXPECT_FALSE(outcome.failure.empty());
    EXPECT_GE(std::stoi(db.value("select count(*) from comissao_clie")), 60);
    expectACleanRerun(db);
}

TEST(EngineFaults, TheServerDiesMidRunAndTheNextRunCompletes) {
    testing::PrivateServer server;
    TestDatabase db;
    testing::insertChainNetwork(db, kOrders, "'2019-03-15'");
    InterruptedRun outcome;
    runUntilInterrupted(db, outcome, [&](AdminConnection&) { server.kill(); });
    EXPECT_TRUE(outcome.failedAsDatabaseError) << outcome.failure;
    EXPECT_FALSE(outcome.failure.empty());
    for (const std::string& message : outcome.window.messages) {
        EXPECT_EQ(message.rfind("Erro na consulta SQL. ERRO: ", 0), 0u) << message;
    }

    server.restart();
    db.reconnect();
    EXPECT_GE(std::stoi(db.value("select count(*) from comissao_clie")), 60)
        << "rows of earlier orders stay";
    expectACleanRerun(db);
}

TEST(EngineFaults, AnAddressThatDropsPacketsEndsTheRunWithinTheConnectTimeout) {
    // A network of this process's own where one address swallows every packet:
    // frames to it leave on a veth link whose other end takes none of them.
    if (::unshare(CLONE_NEWNET) != 0 ||
        std::system("ip link add drop0 type veth peer name drop1 && "
                    "ip addr add 10.99.0.1/24 dev drop0 && ip link set drop0 up && "
                    "ip link set drop1 up && "
                    "ip neigh add 10.99.0.2 lladdr 02:00:00:00:00:02 dev drop0 nud permanent") !=
            0) {
        GTEST_SKIP() << "no right to make a network namespace";
    }
    RunSettings settings;
    settings.host = "10.99.0.2";
    settings.port = 3306;
    settings.database = "erp";
    settings.user = "oper";
    RecordingServices window;
    CommissionRun run(settings, window);
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = run.ProcessOrders();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_FALSE(run.connection().connected());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(outcome.stage, RunStage::NoConnection);
    // The connect waited for an answer (no refusal came), then gave up on its
    // own bound, far below the minutes that TCP would try.
    EXPECT_GE(seconds, static_cast<long>(run.connection().connectTimeout()) - 1);
    EXPECT_LE(seconds, 3L * run.connection().connectTimeout());
}

} // namespace
} // namespace tavrel
