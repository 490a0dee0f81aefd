// The run lock held by another session: the run waits its bounded time, then
// stops with what the server shows of the holder, having written nothing.
#include "app/box_settings.h"
#include "engine/commission_run.h"
#include "platform/exception.h"
#include "support/named_cases.h"
#include "support/recording_services.h"
#include "support/silent_listener.h"
#include "support/small_network.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::PrintTo;
using testing::RecordingServices;
using testing::TestDatabase;

constexpr std::chrono::seconds kShortWait{1};

struct HolderCase {
    const char* name;
    // The run connects as a user of its own without the PROCESS privilege,
    // so the process list shows it only its own sessions.
    bool runSeesOtherSessions;
};

class RunLockTest : public ::testing::TestWithParam<HolderCase> {};

TEST_P(RunLockTest, AHeldLockStopsTheRunNamingTheHolder) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    WindowFields fields;
    db.configure(fields);
    const std::string runUser = "lock_" + db.name();
    if (!GetParam().runSeesOtherSessions) {
        db.exec("create user '" + runUser + "'@'%' identified by 'lock'");
        db.exec("grant all on " + db.name() + ".* to '" + runUser + "'@'%'");
        fields.user.setText(runUser);
        fields.password.setText("lock");
    }
    AdminConnection holder(db.name());
    ASSERT_EQ(holder.value("select get_lock(concat('tavrel.', left(database(), 57)), 0)"), "1");
    const std::string holderSession = std::to_string(holder.threadId());

    RecordingServices window;
    CommissionRun waiting(runSettingsFrom(fields), window);
    waiting.setRunLockWait(kShortWait);
    const RunOutcome stopped = waiting.ProcessOrders();
    const std::string failure = stopped.failure ? stopped.failure->message : "";
    if (!GetParam().runSeesOtherSessions) {
        db.exec("drop user '" + runUser + "'@'%'");
    }

    const std::string expectedStart =
        "Another commission run holds the lock on this database (session " + holderSession;
    EXPECT_EQ(failure.rfind(expectedStart, 0), 0u) << failure;
    const std::string seen = ", user " + testing::testServer().user + ", host ";
    EXPECT_EQ(failure.find(seen) != std::string::npos, GetParam().runSeesOtherSessions) << failure;
    EXPECT_NE(failure.find("); this run waited 1 s and stops without writing anything"),
              std::string::npos)
        << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos);
    EXPECT_EQ(stopped.stage, RunStage::Connected); // stopped after connecting
    EXPECT_EQ(stopped.counters.ordersWalked, 0);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");

    // Once the holder lets go, the next run takes the lock and completes.
    holder.exec("do release_lock(concat('tavrel.', left(database(), 57)))");
    fields.user.setText(testing::testServer().user);
    fields.password.setText(testing::testServer().password);
    CommissionRun next(runSettingsFrom(fields), window);
    EXPECT_EQ(next.ProcessOrders().stage, RunStage::Completed);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "6");
}

INSTANTIATE_TEST_SUITE_P(Holders, RunLockTest,
                         ::testing::Values(HolderCase{"holder_in_the_process_list", true},
                                           HolderCase{"holder_hidden_from_the_run", false}),
                         testing::caseName);

// A stop asked for while the run waits, 300 ms after its first question.
class StopSoon : public RecordingServices {
public:
    bool stopRequested() override {
        const auto now = std::chrono::steady_clock::now();
        if (!firstAsked_) {
            firstAsked_ = now;
        }
        return now - *firstAsked_ > std::chrono::milliseconds(300);
    }

private:
    std::optional<std::chrono::steady_clock::time_point> firstAsked_;
};

struct WaitCase {
    const char* name;
    bool lockedOut; // else: connecting to a server that never answers
};

class StopWhileWaitingTest : public ::testing::TestWithParam<WaitCase> {};

// Before the first order a stop gives up the wait, for another run's lock (up
// to 5 minutes) or for a server that never answers (the connect timeout): the
// run ends as stopped on request and writes nothing.
TEST_P(StopWhileWaitingTest, GivesUpTheWaitBeforeTheFirstOrder) {
    const WaitCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    WindowFields fields;
    db.configure(fields);
    testing::SilentListener silent;
    AdminConnection holder(db.name());
    ASSERT_EQ(holder.value("select get_lock(concat('tavrel.', left(database(), 57)), 0)"), "1");
    if (!c.lockedOut) {
        fields.host.setText("127.0.0.1");
        fields.port.setText(std::to_string(silent.port()));
    }

    StopSoon window;
    CommissionRun run(runSettingsFrom(fields), window);
    const auto started = std::chrono::steady_clock::now();
    const RunOutcome stopped = run.ProcessOrders();
    // Long before either wait's own bound: it was given up.
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::seconds(run.connection().connectTimeout()));

    ASSERT_TRUE(stopped.failure);
    EXPECT_EQ(stopped.failure->kind, RunFailure::Kind::StopRequested);
    EXPECT_EQ(stopped.failure->message,
              std::string("Stopped on request while ") +
                  (c.lockedOut ? "waiting for the run lock" : "connecting to 127.0.0.1") +
                  "; nothing was written");
    EXPECT_EQ(stopped.stage, c.lockedOut ? RunStage::Connected : RunStage::NoConnection);
    EXPECT_FALSE(run.connection().connected());
    EXPECT_EQ(stopped.counters.ordersWalked, 0);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
    holder.exec("do release_lock(concat('tavrel.', left(database(), 57)))");
    EXPECT_EQ(db.value("select get_lock(concat('tavrel.', left(database(), 57)), 0)"), "1");
}

INSTANTIATE_TEST_SUITE_P(Waits, StopWhileWaitingTest,
                         ::testing::Values(WaitCase{"locked_out", true},
                                           WaitCase{"connecting", false}),
                         testing::caseName);

} // namespace
} // namespace tavrel
