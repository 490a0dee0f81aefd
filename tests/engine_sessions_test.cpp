// A run's orders walked on several sessions: the same rows as on one, a
// deadlock walked again, a stop and a failure that leave no order half
// walked but the failing one, and nothing left open.
#include "app/box_settings.h"
#include "engine/commission_run.h"
#include "platform/exception.h"
#include "support/erp_data.h"
#include "support/named_cases.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

namespace tavrel {
namespace {

using testing::ErpData;
using testing::RecordingServices;
using testing::Row;
using testing::RunFields;
using testing::TestDatabase;

constexpr int kFirstOrder = 600;
constexpr int kOrders = 42;

class SessionsTest : public ::testing::Test {
protected:
    // Every kind of order of the worked cases, over and over: a qualified
    // chain with a pending row of an earlier run and a finalised row; an
    // inactive sponsor; an unqualified buyer; a buyer without sponsor; a loop;
    // a sponsor whose minimum is not met; a buyer without a member row; orders
    // without a base (no commission-generating item, cheque interest above
    // the total). Levels 10 %, 2.50 fixed, 5 % with a NULL mode.
    void network() {
        data.level(1, 10, 0);
        data.level(2, 2.5, 1);
        data.level(3, 5, std::nullopt);
        data.group(1, "S");
        data.group(2, "N");
        data.product(100, 1);
        data.product(200, 2);
        data.member(5, std::nullopt);
        data.member(10, 5);
        data.member(20, 10);
        data.member(30, 20, "S", 100.0);
        data.member(42, 10);
        data.member(41, 42, "N");
        data.member(40, 41);
        data.member(50, 20, "S", 100000.0);
        data.member(60, std::nullopt);
        data.member(70, 71);
        data.member(71, 70);
        data.member(81, 10, "S", 5000.0);
        data.member(80, 81);
        const int buyers[] = {30, 40, 50, 60, 70, 80, 999};
        for (int k = 0; k < kOrders; ++k) {
            const int code = kFirstOrder + k;
            data.order(code, buyers[k % 7], "2019-03-15", 50, 800);
            if (k % 6 == 5) {
                data.item(code, 200, 800, 0); // no commission-generating item
            } else if (k % 11 == 10) {
                data.item(code, 100, 100, 200); // a negative base
            } else {
                data.item(code, 100, 800, 20);
            }
        }
        fields.day.setText("15/03/2019");
    }

    // What earlier runs left: a pending row of order 600 to be replaced, two
    // of order 607, a finalised row of order 614 that stays.
    void earlierRows() {
        db.exec("delete from comissao_clie");
        data.commission(1, 600, 20, "A", 1, 5.0);
        data.commission(1, 607, 20, "A", 1, 6.0);
        data.commission(1, 607, 20, "A", 1, 7.0);
        data.commission(1, 614, 10, "F", 2, 123.45);
    }

    RunOutcome runOn(std::optional<int> sessions) {
        RunSettings settings = runSettingsFrom(fields);
        settings.sessions = sessions;
        CommissionRun run(settings, window);
        return run.ProcessOrders();
    }

    // Every column but codigo, by order.
    std::map<std::string, std::vector<Row>> rowsByOrder() {
        std::map<std::string, std::vector<Row>> orders;
        for (Row& row : db.rows("select movimento, usuario, empresa, data, data_movimento, tipo, "
                                "cliente, valor, comissao, percentual, status, previsao, nivel "
                                "from comissao_clie order by movimento, nivel, cliente, status, "
                                "comissao")) {
            orders[*row[0]].push_back(std::move(row));
        }
        return orders;
    }

    // The run's sessions that are still open on the server.
    int openSessions() {
        return std::stoi(
            db.value("select count(*) from information_schema.processlist where db = '" +
                     db.name() + "' and id <> connection_id()"));
    }
    // The server ends a session a moment after its client closed it.
    void expectNoSessionLeftOpen() {
        for (int wait = 0; wait < 50 && openSessions() > 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(openSessions(), 0);
    }

    TestDatabase db;
    ErpData data{db};
    RunFields boxes{db};
    WindowFields& fields = boxes.fields;
    RecordingServices window;
};

struct SessionCase {
    const char* name;
    int sessions;
};

class SameRowsTest : public SessionsTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SameRowsTest, AnyNumberOfSessionsWritesTheRowsOfOne) {
    network();
    earlierRows();
    const RunOutcome one = runOn(std::nullopt);
    ASSERT_EQ(one.stage, RunStage::Completed);
    const auto expected = rowsByOrder();
    earlierRows();
    const RunOutcome many = runOn(GetParam().sessions);
    EXPECT_EQ(many.stage, RunStage::Completed);
    EXPECT_FALSE(many.failure);
    EXPECT_EQ(rowsByOrder(), expected);
    EXPECT_EQ(many.counters.ordersWalked, kOrders);
    EXPECT_EQ(many.counters.rowsWritten, one.counters.rowsWritten);
    EXPECT_EQ(many.counters.levelsLeftAlone, one.counters.levelsLeftAlone);
    EXPECT_EQ(window.progressDone, kOrders);
    EXPECT_EQ(window.progressTotal, kOrders);
    EXPECT_TRUE(window.messages.empty());
    expectNoSessionLeftOpen();
}

INSTANTIATE_TEST_SUITE_P(Sessions, SameRowsTest,
                         ::testing::Values(SessionCase{"one", 1}, SessionCase{"four", 4},
                                           SessionCase{"sixteen", 16}),
                         testing::caseName);

// Another session locks the second of order 607's two pending rows, waits
// until the run's deletion waits for it, then asks for the first, which the
// deletion holds: a deadlock, whose victim is the run's statement (the other
// has written more). The order is walked again once the lock is gone.
TEST_F(SessionsTest, ADeadlockIsWalkedAgainAndTheRowsStayTheSame) {
    network();
    earlierRows();
    runOn(std::nullopt);
    const auto expected = rowsByOrder();
    earlierRows();
    const std::string first =
        db.value("select min(codigo) from comissao_clie where movimento = 607");
    const std::string second =
        db.value("select max(codigo) from comissao_clie where movimento = 607");
    testing::AdminConnection other(db.name());
    other.exec("create temporary table weight(n int) engine=InnoDB");
    other.exec("begin");
    other.exec("insert into weight values (1), (2), (3), (4), (5), (6), (7), (8)");
    other.exec("select codigo from comissao_clie where codigo = " + second + " for update");
    RunOutcome outcome;
    std::thread run([&] { outcome = runOn(2); });
    for (int wait = 0; wait < 100 && db.value("select count(*) from information_schema.innodb_trx "
                                              "where trx_state = 'LOCK WAIT'") == "0";
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    other.exec("select codigo from comissao_clie where codigo = " + first + " for update");
    other.exec("rollback");
    run.join();
    EXPECT_EQ(outcome.stage, RunStage::Completed);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.counters.ordersWalkedAgain, 1);
    EXPECT_EQ(rowsByOrder(), expected);
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(SessionsTest, AStopLeavesNoOrderHalfWalked) {
    network();
    earlierRows();
    runOn(std::nullopt);
    const auto walked = rowsByOrder();
    earlierRows();
    const auto before = rowsByOrder();
    // Asked once a few orders are done.
    window.pumps = 0;
    window.onPump = [this] {
        if (window.stopFromPump == 0 && window.progressDone >= 5) {
            window.stopFromPump = window.pumps;
        }
    };
    const RunOutcome outcome = runOn(8);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->kind, RunFailure::Kind::StopRequested);
    const int done = outcome.counters.ordersWalked;
    EXPECT_LT(done, kOrders);
    EXPECT_EQ(outcome.failure->message, "Stopped on request after " + std::to_string(done) +
                                            " of " + std::to_string(kOrders) +
                                            " orders; the others were not walked");
    // The orders handed out are the first ones, each walked whole.
    const auto after = rowsByOrder();
    for (int k = 0; k < kOrders; ++k) {
        const std::string code = std::to_string(kFirstOrder + k);
        const auto& want = k < done ? walked : before;
        EXPECT_EQ(after.count(code) ? after.at(code) : std::vector<Row>{},
                  want.count(code) ? want.at(code) : std::vector<Row>{})
            << "order " << code;
    }
    expectNoSessionLeftOpen();
}

// The run's own session holds the run lock and is idle while the others walk;
// ended by the server, it no longer holds the turn, and the walk stops.
TEST_F(SessionsTest, ALostTurnStopsEverySession) {
    network();
    earlierRows();
    const std::string lock = "concat('tavrel.', left('" + db.name() + "', 57))";
    window.onPump = [&] {
        if (window.progressDone >= 3) {
            const std::string holder = db.value("select is_used_lock(" + lock + ")");
            if (!holder.empty()) {
                db.exec("kill " + holder);
            }
        }
    };
    const RunOutcome outcome = runOn(4);
    EXPECT_EQ(outcome.stage, RunStage::Connected);
    ASSERT_TRUE(outcome.failure);
    EXPECT_NE(outcome.failure->message.find("lost its turn"), std::string::npos)
        << outcome.failure->message;
    EXPECT_LT(outcome.counters.ordersWalked, kOrders);
    expectNoSessionLeftOpen();
}

// Order 620's sponsor names a member code beyond the whole-number range: the
// walk of that order fails at its second level, after its first level's row.
TEST_F(SessionsTest, AFailureOnOneSessionLeavesOnlyItsOrderHalfWalkedAndTheNextRunConverges) {
    network();
    db.exec("alter table cliente modify codigo bigint not null, modify cliente bigint");
    data.member(3000000000, std::nullopt);
    data.member(91, 10);
    data.member(90, 91);
    db.exec("update pedido set cliente = 90 where codigo = 620");
    earlierRows();
    runOn(std::nullopt);
    const auto walked = rowsByOrder();

    const auto breakChain = [&] {
        db.exec("update cliente set cliente = 3000000000 where codigo = 91");
    };
    breakChain();
    earlierRows();
    const RunOutcome one = runOn(std::nullopt);
    ASSERT_TRUE(one.failure);
    earlierRows();
    const auto before = rowsByOrder();
    const RunOutcome many = runOn(8);
    EXPECT_EQ(many.stage, RunStage::Connected);
    ASSERT_TRUE(many.failure);
    EXPECT_EQ(many.failure->kind, one.failure->kind);
    EXPECT_EQ(many.failure->message, one.failure->message);
    const auto after = rowsByOrder();
    for (int k = 0; k < kOrders; ++k) {
        const std::string code = std::to_string(kFirstOrder + k);
        if (code == "620") {
            continue;
        }
        const auto got = after.count(code) ? after.at(code) : std::vector<Row>{};
        const auto whole = walked.count(code) ? walked.at(code) : std::vector<Row>{};
        const auto untouched = before.count(code) ? before.at(code) : std::vector<Row>{};
        EXPECT_TRUE(got == whole || got == untouched) << "order " << code;
    }
    expectNoSessionLeftOpen();

    db.exec("update cliente set cliente = 10 where codigo = 91");
    const RunOutcome next = runOn(8);
    EXPECT_EQ(next.stage, RunStage::Completed);
    EXPECT_EQ(rowsByOrder(), walked);
}

} // namespace
} // namespace tavrel
