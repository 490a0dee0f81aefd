// What reaches the server: no outside text inside a statement, and one run at
// a time on a database so that two runs cannot double a pending row.
#include "engine/commission_run.h"
#include "erp/statements.h"
#include "platform/db.h"
#include "platform/text.h"
#include "support/erp_data.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::ErpData;
using testing::RecordingServices;
using testing::Row;
using testing::RunFields;
using testing::TestDatabase;

// A statement with its numbers and date literals taken out: what is left is
// fixed text of the program. The server's log drops the blanks at both ends.
std::string shape(std::string statement) {
    // Each quoted date literal becomes 'D'; dates are replaced before numbers so a whole literal
    // ends up as one token and is not split into digit runs around its dashes.
    static const std::regex date("'[0-9]{4}-[0-9]{2}-[0-9]{2}'");
    // An optionally signed digit run counts as a number only when no letter, digit, underscore or
    // dot comes before it, so names such as utf8mb4 keep their digits; the character before it is
    // captured and put back through $1. For example, "codigo = -5" becomes "codigo = N".
    static const std::regex number("(^|[^A-Za-z0-9_.])-?[0-9]+");
    statement = std::string(trim(statement));
    return std::regex_replace(std::regex_replace(statement, date, "'D'"), number, "$1N");
}

// Each test gets a database of its own; the statement log is turned on per test through a separate
// admin session.
class EngineSafetyTest : public ::testing::Test {
protected:
    TestDatabase db;
};

// The server's general log is the evidence here: every statement the two runs sent, reduced to its
// shape, must match a shape built from the program's own statement builders.
TEST_F(EngineSafetyTest, StatementsHoldOnlyFixedTextNumbersAndDates) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    // Text in the data that would change a statement if it were ever pasted into one.
    db.exec(
        "update cliente set nome = 'x\\'); drop table pedido; --', ativo = 'S' where codigo = 20");
    // A member whose active flag carries a quote and a comment marker, so pasted text would break
    // or change a statement.
    db.exec("insert into cliente(codigo, nome, cliente, ativo) values(40, 'n', 30, 'S\\\"; --')");
    // The finalised row makes one level take the finalised-row check branch, so that statement
    // appears in the log as well.
    ErpData(db).commission(1, 1001, 10, "F"); // one level meets a finalised row

    RunFields boxes(db, "15/03/2019");
    RecordingServices window;

    AdminConnection admin;
    // The log goes to mysql.general_log so that it can be queried with SQL further down.
    admin.exec("set global log_output = 'TABLE'");
    admin.exec("set global general_log = 1");
    CommissionRun first = boxes.newRun(window);
    ASSERT_EQ(first.ProcessOrders().stage, RunStage::Completed);
    // A date box whose text names no day reads as date-time 0.
    boxes.fields.day.setText("15/03/2019' or 1=1 --");
    CommissionRun second = boxes.newRun(window);
    ASSERT_EQ(second.ProcessOrders().stage, RunStage::Completed);
    // The two runs' thread ids limit the log query to their sessions, which leaves out the admin
    // and fixture connections.
    const std::string sessions = std::to_string(first.connection().threadId()) + ", " +
                                 std::to_string(second.connection().threadId());
    admin.exec("set global general_log = 0");
    ASSERT_GT(std::stoi(db.value("select count(*) from comissao_clie")), 3);

    const DateTime day = *encodeDate(2019, 3, 15);
    // The arguments only need the right types: shape() replaces their numbers and dates, so any
    // values give the same shape.
    const std::set<std::string> known = {
        shape(erp::orderStatement(erp::orderDayFilter(day), 0)),
        shape(erp::orderStatement(erp::orderDayFilter(day), 3)),
        shape(erp::orderStatement(erp::orderMonthFilter(), 0)),
        shape(erp::levelsStatement()),
        shape(erp::itemSumStatement(1)),
        shape(erp::buyerCheckStatement(1, day, day)),
        shape(erp::sponsorLookupStatement(1, day, day)),
        shape(erp::finalisedRowCheckStatement(1, 1, 1, "PEDIDO")),
        shape(erp::pendingRowDeletionStatement(1, 1, 1, "PEDIDO")),
        shape(std::regex_replace(std::string(erp::commissionInsertStatement()),
                                 std::regex(":[a-z_]+"), "?")),
        "select get_lock(concat('tavrel.', left(coalesce(database(), ''), N)), N) as taken",
        "do release_lock(concat('tavrel.', left(coalesce(database(), ''), N)))",
        "SET autocommit=N",
        // Whether the server is a node of a cluster, before the lock.
        "show variables like 'wsrep_on'",
    };
    // Only Query and Prepare are read; Execute lines would carry the bound values of the insert.
    const auto logged =
        admin.rows("select command_type, convert(argument using utf8mb4) from mysql.general_log "
                   "where thread_id in (" +
                   sessions + ") and command_type in ('Query', 'Prepare')");
    ASSERT_GT(logged.size(), 20u);
    std::set<std::string> seen;
    for (const Row& row : logged) {
        const std::string statement = row[1].value_or("");
        // A count of exactly 1 means the logged text, once its numbers and dates are removed, is
        // one of the program's fixed statements.
        EXPECT_EQ(known.count(shape(statement)), 1u)
            << "not a statement of the program: " << statement;
        EXPECT_EQ(statement.find("delete from comissao_clie;"), std::string::npos);
        EXPECT_EQ(statement.find("drop table"), std::string::npos);
        seen.insert(shape(statement));
    }
    EXPECT_EQ(seen.count("SET autocommit=N"), 1u);
    // All known shapes except two must have been seen across the two runs, so the known set cannot
    // hold stale entries unnoticed.
    EXPECT_EQ(seen.size(), known.size() - 2) << "every kind of statement was seen";
    EXPECT_TRUE(seen.count(shape(erp::orderStatement(erp::orderDayFilter(day), 0))));
    EXPECT_TRUE(seen.count(shape(erp::pendingRowDeletionStatement(1, 1, 1, "PEDIDO"))));
    // The day that named no day became date-time 0, a date literal like any other.
    EXPECT_EQ(admin.value("select count(*) from mysql.general_log where thread_id in (" + sessions +
                          ") and argument like '%1899-12-30%'"),
              "1");
    // Emptying the log keeps later tests from matching this test's statements.
    admin.exec("truncate table mysql.general_log");
}

// A preview sends a run's statements in a run's order, a count in place of
// each deletion, and nothing that writes.
TEST_F(EngineSafetyTest, APreviewSendsTheRunsReadingStatementsInOrder) {
    testing::insertChainNetwork(db, 4, "'2019-03-15'");
    // A pending row for order 1001 and sponsor 20, with member 10 made inactive, so the run takes
    // both its deletion and its skip branches.
    ErpData(db).commission(1, 1001, 20, "A");
    db.exec("update cliente set ativo = 'N' where codigo = 10");
    RunFields boxes(db, "15/03/2019");
    RecordingServices window;

    AdminConnection admin;
    admin.exec("set global log_output = 'TABLE'");
    admin.exec("set global general_log = 1");
    // The second argument makes this run a preview.
    CommissionRun preview = boxes.newRun(window, true);
    ASSERT_EQ(preview.ProcessOrders().stage, RunStage::Completed);
    CommissionRun run = boxes.newRun(window);
    ASSERT_EQ(run.ProcessOrders().stage, RunStage::Completed);
    admin.exec("set global general_log = 0");
    // Collects one session's statements in log order, each prefixed by its command type, so order
    // and kind are both compared.
    const auto statements = [&admin](const CommissionRun& of) {
        std::vector<std::string> sent;
        for (const Row& row : admin.rows("select command_type, convert(argument using utf8mb4) "
                                         "from mysql.general_log where thread_id = " +
                                         std::to_string(of.connection().threadId()))) {
            if (row[0] == "Query" || row[0] == "Prepare" || row[0] == "Execute") {
                sent.push_back(*row[0] + ": " + row[1].value_or(""));
            }
        }
        return sent;
    };
    std::vector<std::string> expected;
    // The two blanks match the text that pendingRowDeletionStatement produces.
    const std::string deletion = "Query: delete from comissao_clie  where";
    int deletions = 0;
    // The expected preview is derived from the real run: the prepared insert is dropped, and each
    // deletion is swapped for the count the preview sends in its place.
    for (std::string statement : statements(run)) {
        if (statement.rfind("Prepare: ", 0) == 0 || statement.rfind("Execute: ", 0) == 0) {
            continue; // the insert
        }
        if (statement.rfind(deletion, 0) == 0) {
            statement.replace(0, deletion.size(),
                              "Query: select count(*) as pending from comissao_clie  where");
            ++deletions;
        }
        expected.push_back(statement);
    }
    // More than four swaps, so the equality below really checks the counts.
    EXPECT_GT(deletions, 4);
    // Equality of the whole vectors checks every statement, in the same order.
    EXPECT_EQ(statements(preview), expected);
    admin.exec("truncate table mysql.general_log");
}

// Without the engine: plain statements on two sessions show why runs must take turns.
TEST_F(EngineSafetyTest, InterleavedRunsWithoutTurnsWouldDoubleAPendingRow) {
    // Two sessions doing one level's statements for the same order and sponsor,
    // both deletions before either insert: two pending rows for one key.
    AdminConnection first(db.name());
    AdminConnection second(db.name());
    const std::string deletion = erp::pendingRowDeletionStatement(1, 1000, 20, "PEDIDO");
    const std::string insert = "insert into comissao_clie(empresa, movimento, cliente, tipo, "
                               "status, nivel) values(1, 1000, 20, 'PEDIDO', 'A', 1)";
    // Neither deletion sees a row to remove, and each insert then adds its own, so one key ends
    // with two pending rows.
    first.exec(deletion);
    second.exec(deletion);
    first.exec(insert);
    second.exec(insert);
    EXPECT_EQ(db.value("select count(*) from comissao_clie where status = 'A'"), "2");
}

TEST_F(EngineSafetyTest, ASecondRunWaitsForTheFirst) {
    testing::insertChainNetwork(db, 3, "'2019-03-15'");
    AdminConnection firstRun(db.name());
    // Another session takes the run lock with a zero timeout; "1" means it now holds it, so the
    // run below has to wait.
    ASSERT_EQ(firstRun.value("select get_lock(concat('tavrel.', left(database(), 57)), 0)"), "1");

    RunFields boxes(db, "15/03/2019");
    RecordingServices window;
    CommissionRun run = boxes.newRun(window);
    RunOutcome outcome;
    // The run goes on its own thread because ProcessOrders blocks in get_lock until the lock is
    // released.
    std::thread secondRun([&] { outcome = run.ProcessOrders(); });

    AdminConnection observer;
    std::string state;
    // Polls for up to 200 × 50 ms = 10 s until the run's get_lock shows a state mentioning the
    // lock.
    for (int attempt = 0; attempt < 200 && state.find("lock") == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto rows = observer.rows("select state from information_schema.processlist where "
                                        "db = '" +
                                        db.name() + "' and info like '%get_lock%'");
        state = rows.empty() ? "" : rows[0][0].value_or("");
    }
    EXPECT_NE(state.find("lock"), std::string::npos) << "the second run did not wait";
    // Nothing is written while the run waits for its turn.
    EXPECT_EQ(db.value("select count(*) from comissao_clie where status = 'A'"), "0");
    firstRun.exec("do release_lock(concat('tavrel.', left(database(), 57)))");
    secondRun.join();
    EXPECT_EQ(outcome.stage, RunStage::Completed);
    // Once the lock is released the run completes and writes the nine pending rows for the three
    // orders.
    EXPECT_EQ(db.value("select count(*) from comissao_clie where status = 'A'"), "9");
}

// Two complete runs started at the same time, each with its own fields and window; the run lock
// must serialise them so that neither doubles the other's pending rows.
TEST_F(EngineSafetyTest, TwoRunsAtOnceLeaveOnePendingRowPerKey) {
    testing::insertChainNetwork(db, 60, "'2019-03-15'");
    RunFields boxesA(db, "15/03/2019");
    RunFields boxesB(db, "15/03/2019");
    RecordingServices windowA;
    RecordingServices windowB;
    CommissionRun runA = boxesA.newRun(windowA);
    CommissionRun runB = boxesB.newRun(windowB);
    RunOutcome outcomeA;
    RunOutcome outcomeB;
    std::thread threadA([&] { outcomeA = runA.ProcessOrders(); });
    std::thread threadB([&] { outcomeB = runB.ProcessOrders(); });
    threadA.join();
    threadB.join();
    EXPECT_EQ(outcomeA.stage, RunStage::Completed);
    EXPECT_EQ(outcomeB.stage, RunStage::Completed);
    testing::expectOnePendingRowPerKey(db, 60);
}

} // namespace
} // namespace tavrel
