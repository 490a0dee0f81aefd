/*
 * Exercises the database layer against a live server. A Connection is opened on a per-test
 * database, and Query objects run SQL on it and read the current row's columns by name or position
 * as Field values. Other tests cover bound named parameters and connection failures. QueryTest's
 * SetUp creates and fills table t before connecting, so each query test starts from the same three
 * rows. The last part checks the stop check: a callback the connection asks while connecting or
 * waiting for a reply. Once it answers yes, the wait is given up and the session dropped.
 */
#include "erp/statements.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "support/named_cases.h"
#include "support/silent_listener.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::PrintTo;
using testing::TestDatabase;
using testing::testServer;

// The table is created and filled through db before con connects, and query is built on con, so
// every test can open a query at once.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE t (id INT PRIMARY KEY, n INT NULL, r DECIMAL(10,2) NULL, "
                "d DATE NULL, dt DATETIME NULL, s VARCHAR(40) NULL)");
        db.exec("INSERT INTO t VALUES (1, 10, 2.50, '2019-03-15', '2019-03-15 18:00:00', 'um'),"
                "(2, -7, -1.75, NULL, NULL, NULL), (3, 0, 0, '2024-02-29', NULL, '')");
        db.connect(con);
    }

    TestDatabase db;
    Connection con;
    Query query{con};
};

// Row 1 has every column set, while row 2 has negative numbers and NULLs in d, dt and s. Each read
// goes through field(name) on the current row.
TEST_F(QueryTest, ReadsColumnsByNameWithTheNullRules) {
    query.setSql("select id, n, r, d, dt, s from t order by id");
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_FALSE(query.isEmpty());
    EXPECT_EQ(query.field("ID").asInteger(), 1); // names without regard to case
    EXPECT_EQ(query.field("n").asString(), "10");
    EXPECT_EQ(query.field("r").asFloat(), 2.5);
    // The DECIMAL 2.50 reads as 2, because the whole-number read drops the fraction.
    EXPECT_EQ(query.field("r").asInteger(), 2);
    EXPECT_EQ(query.field("d").asDateTime(), *encodeDate(2019, 3, 15));
    // 18:00 is three quarters of a day, so the DATETIME reads as the date's serial plus 0.75.
    EXPECT_EQ(query.field("dt").asDateTime(), *encodeDate(2019, 3, 15) + 0.75);
    EXPECT_EQ(query.field("s").asString(), "um");

    query.next();
    EXPECT_EQ(query.field("n").asInteger(), -7);
    EXPECT_EQ(query.field("r").asFloat(), -1.75);
    EXPECT_EQ(query.field("r").asInteger(), -1); // toward zero
    EXPECT_TRUE(query.field("d").isNull());
    // A NULL date reads as serial 0, the same value as 1899-12-30.
    EXPECT_EQ(query.field("d").asDateTime(), 0.0);
    EXPECT_TRUE(query.field("s").isNull());
    EXPECT_EQ(query.field("s").asString(), "");
    EXPECT_EQ(query.field("s").asInteger(), 0);
    EXPECT_EQ(query.field("s").asFloat(), 0.0);

    query.next();
    EXPECT_FALSE(query.eof());
    query.next();
    EXPECT_TRUE(query.eof());
    // Past the last row every column reads as NULL.
    EXPECT_EQ(query.field("id").asInteger(), 0);
    EXPECT_EQ(query.field("r").asFloat(), 0.0);
    EXPECT_EQ(query.field("s").asString(), "");

    // first() returns to row 1 even after eof was reached.
    query.first();
    EXPECT_EQ(query.field("id").asInteger(), 1);
}

TEST_F(QueryTest, AnUnknownColumnFailsWithItsName) {
    query.setSql("select id from t");
    query.open();
    try {
        (void)query.field("codigo");
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Field 'codigo' not found");
    }
}

TEST_F(QueryTest, AnEmptyResultIsAtItsEndAtOnce) {
    query.setSql("select id, s, sum(n) as total from t where id > 100");
    query.open();
    EXPECT_FALSE(query.eof()); // an aggregate gives one row of NULLs
    EXPECT_EQ(query.field("total").asFloat(), 0.0);
    query.setSql("select id, s from t where id > 100");
    query.open();
    // Without an aggregate the same filter gives no rows at all. Reads still give the NULL
    // defaults instead of failing.
    EXPECT_TRUE(query.isEmpty());
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_EQ(query.field("id").asInteger(), 0);
    EXPECT_EQ(query.firstField().asString(), "");
}

TEST_F(QueryTest, ReadsColumnsByPositionWithTheNullRules) {
    query.setSql("select id, s, n from t where id = 2");
    query.open();
    ASSERT_EQ(query.columnCount(), 3u);
    EXPECT_EQ(query.column(0).asInteger(), 2);
    EXPECT_TRUE(query.column(1).isNull());
    EXPECT_EQ(query.column(1).asString(), "");
    EXPECT_EQ(query.column(2).asInteger(), -7);
    // Position 3 is past the three columns, so column() throws rather than reading as NULL.
    EXPECT_THROW(query.column(3), Exception);
    query.next();
    EXPECT_TRUE(query.column(0).isNull()); // past the last row, every column reads as NULL
}

// Three queries on one connection interleave: ascending and descending keep their row positions
// while count is reopened for each row. So ascending id 1 pairs descending id 3 with a count of 1.
TEST_F(QueryTest, SeveralQueriesStayOpenOnTheOneConnection) {
    Query ascending(con);
    Query descending(con);
    Query count(con);
    ascending.setSql("select id from t order by id");
    ascending.open();
    descending.setSql("select id from t order by id desc");
    descending.open();
    std::vector<std::pair<int, int>> seen;
    while (!ascending.eof()) {
        count.setSql("select count(*) from t where id <= " +
                     std::to_string(ascending.field("id").asInteger()));
        count.open();
        seen.emplace_back(descending.field("id").asInteger(), count.firstField().asInteger());
        ascending.next();
        descending.next();
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 1}, {2, 2}, {1, 3}}));
}

// close() on a query never opened does nothing, and setSql on an open query closes it.
TEST_F(QueryTest, CloseIsIdempotentAndSettingATextCloses) {
    query.close();
    query.setSql("select id from t");
    query.open();
    EXPECT_TRUE(query.active());
    query.setSql("select id from t where id = 2");
    EXPECT_FALSE(query.active());
    query.close();
    query.close();
    EXPECT_FALSE(query.active());
}

TEST_F(QueryTest, OutOfRangeWholeNumbersFail) {
    // 3000000000 is past the 32-bit range and fails. -2147483648 is that range's lowest value, and
    // 2147483647.9 drops its fraction to the highest.
    query.setSql("select 3000000000 as big, -2147483648 as low, 2147483647.9 as high");
    query.open();
    EXPECT_THROW((void)query.field("big").asInteger(), Exception);
    // Written as a difference so the literal stays inside int.
    EXPECT_EQ(query.field("low").asInteger(), -2147483647 - 1);
    EXPECT_EQ(query.field("high").asInteger(), 2147483647);
}

// What one value reads as: NULL as 0; a number as the server writes it, a
// whole number taking the fraction off; any other value is no number, and
// reading it as one fails, naming the field and its value.
struct FieldReadCase {
    const char* name;
    const char* value;     // an SQL expression, read as the column "v"
    const char* asInteger; // what it reads as, or the failure's message
    const char* asFloat;   // likewise, "%g"
};

// A text value such as '007' reads as a number. A blank before it, a plus sign, trailing letters,
// an empty text, inf or nan make it no number. 99999999999999999999 is past even long long, yet it
// still reads as a float.
const FieldReadCase kFieldReads[] = {
    {"null", "null", "0", "0"},
    {"whole", "42", "42", "42"},
    {"decimal", "cast(-1.75 as decimal(10, 2))", "-1", "-1.75"},
    {"double", "cast(2.5e3 as double)", "2500", "2500"},
    {"leading_zeros", "'007'", "7", "7"},
    {"past_the_whole_range", "3000000000",
     "Value 3000000000 of field 'v' is out of range for a whole number", "3e+09"},
    {"past_a_long_long", "99999999999999999999",
     "Value 99999999999999999999 of field 'v' is out of range for a whole number", "1e+20"},
    {"word", "'um'", "Value 'um' of field 'v' is not a number",
     "Value 'um' of field 'v' is not a number"},
    {"empty_text", "''", "Value '' of field 'v' is not a number",
     "Value '' of field 'v' is not a number"},
    {"blank_before", "' 7'", "Value ' 7' of field 'v' is not a number",
     "Value ' 7' of field 'v' is not a number"},
    {"plus_sign", "'+7'", "Value '+7' of field 'v' is not a number",
     "Value '+7' of field 'v' is not a number"},
    {"number_then_text", "'12abc'", "Value '12abc' of field 'v' is not a number",
     "Value '12abc' of field 'v' is not a number"},
    {"infinity", "'inf'", "Value 'inf' of field 'v' is not a number",
     "Value 'inf' of field 'v' is not a number"},
    {"not_a_number", "'nan'", "Value 'nan' of field 'v' is not a number",
     "Value 'nan' of field 'v' is not a number"},
};

class FieldReadTest : public QueryTest, public ::testing::WithParamInterface<FieldReadCase> {};

// Turns a failure into its message, so one string comparison covers both a value read and a
// failure.
template <typename Read> std::string outcome(Read read) {
    try {
        return read();
    } catch (const Exception& failure) {
        return failure.message();
    }
}

TEST_P(FieldReadTest, ReadsANumberOrFails) {
    const FieldReadCase& c = GetParam();
    // Each case selects its expression as the single column v.
    query.setSql(std::string("select ") + c.value + " as v");
    query.open();
    const Field field = query.field("v");
    // The whole number is compared as its decimal text, so the expected string can hold either a
    // value or a message.
    EXPECT_EQ(outcome([&] { return std::to_string(field.asInteger()); }), c.asInteger);
    EXPECT_EQ(outcome([&] {
                  char text[32];
                  std::snprintf(text, sizeof text, "%g", field.asFloat());
                  return std::string(text);
              }),
              c.asFloat);
}

INSTANTIATE_TEST_SUITE_P(Values, FieldReadTest, ::testing::ValuesIn(kFieldReads),
                         testing::caseName);

// 1064 is the server's syntax error code. Only a part of the message is checked, because the rest
// of the server's text depends on the statement.
TEST_F(QueryTest, ServerErrorsCarryTheServersMessage) {
    query.setSql("selec id from t");
    try {
        query.open();
        FAIL() << "no failure";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1064u);
        EXPECT_NE(e.message().find("You have an error in your SQL syntax"), std::string::npos);
    }
    query.setSql("delete from t where id = 99");
    // open() needs a statement that returns rows, so a delete fails there while execSql() runs it.
    EXPECT_THROW(query.open(), Exception); // no rows to open
    query.execSql();                       // the same statement runs as a statement
}

TEST_F(QueryTest, ParametersAreBoundNeverPasted) {
    // The text holds quotes, a statement separator, a comment marker and a backslash. It comes
    // back unchanged, so it was sent as data.
    const std::string hostile = "x\"); delete from t; -- ' \\";
    Query insert(con);
    insert.setSql("insert into t(id, n, r, d, s) values(:id, :n, :r, :d, :s)");
    for (int id = 10; id < 13; ++id) {
        insert.setParamInteger("id", id);
        insert.setParamInteger("n", id * 2);
        insert.setParamFloat("r", 0.125 * id);
        insert.setParamDate("d", *encodeDate(2019, 3, 15) + 0.9); // the time of day is dropped
        // Accented letters and a four-byte emoji check that the text round-trips over the utf8mb4
        // connection.
        insert.setParamText("s", hostile + "ção😀");
        insert.execSql();
    }
    EXPECT_EQ(db.value("select count(*) from t"), "6");
    // For id 12, n is 24 and r is 0.125 × 12 = 1.5, stored in DECIMAL(10,2) as 1.50; d keeps only
    // the date.
    EXPECT_EQ(db.rows("select n, r, d, s from t where id = 12"),
              (std::vector<testing::Row>{{"24", "1.50", "2019-03-15", hostile + "ção😀"}}));
    query.setSql("show session status like 'Com_stmt_prepare'");
    query.open();
    EXPECT_EQ(query.field("Value").asInteger(), 1); // prepared once, executed three times
}

// Only id is set, so s is sent as NULL.
TEST_F(QueryTest, UnsetParametersAreNull) {
    Query insert(con);
    insert.setSql("insert into t(id, s) values(:id, :s)");
    insert.setParamInteger("id", 20);
    insert.execSql();
    EXPECT_EQ(db.rows("select s from t where id = 20"),
              (std::vector<testing::Row>{{std::nullopt}}));
}

// Setting the same text again clears the earlier values. The second row sets only id, so n and s
// come back NULL rather than 5 and primeiro.
TEST_F(QueryTest, TheSameTextSetAgainStartsWithNullParameters) {
    Query insert(con);
    const std::string text = "insert into t(id, n, s) values(:id, :n, :s)";
    insert.setSql(text);
    insert.setParamInteger("id", 30);
    insert.setParamInteger("n", 5);
    insert.setParamText("s", "primeiro");
    insert.execSql();
    insert.setSql(text);
    insert.setParamInteger("id", 31);
    insert.execSql();
    EXPECT_EQ(db.rows("select n, s from t where id >= 30 order by id"),
              (std::vector<testing::Row>{{"5", "primeiro"}, {std::nullopt, std::nullopt}}));
}

// The ':b' inside the quoted literal stays text, so the statement has only the id parameter and
// naming b fails.
TEST_F(QueryTest, AColonInsideALiteralIsNoParameter) {
    Query insert(con);
    insert.setSql("insert into t(id, s) values(:id, 'a:b')");
    insert.setParamInteger("id", 21);
    insert.execSql();
    EXPECT_EQ(db.value("select s from t where id = 21"), "a:b");
    EXPECT_THROW(insert.setParamText("b", "x"), Exception);
}

// Each case breaks exactly one setting, and messagePart is a piece of the client library's message
// for that failure.
struct ConnectCase {
    const char* name;
    bool wrongPassword;
    bool unknownDatabase;
    bool closedPort;
    const char* messagePart;
};

class ConnectFailureTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectFailureTest, FailsWithTheClientLibrarysMessage) {
    const auto& server = testServer();
    const ConnectCase c = GetParam();
    Connection con;
    con.setHostName(server.host);
    // Port 1 is expected to refuse the connection, giving the library's cannot-connect message.
    con.setPort(c.closedPort ? 1 : server.port);
    con.setDatabase(c.unknownDatabase ? "nao_existe" : server.database);
    con.setUser(server.user);
    con.setPassword(c.wrongPassword ? "errada" : server.password);
    try {
        con.connect();
        FAIL() << "connected";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.message().find(c.messagePart), std::string::npos) << e.message();
        EXPECT_EQ(e.message().find("errada"), std::string::npos); // no password in messages
    }
    // A failed connect leaves the connection closed.
    EXPECT_FALSE(con.connected());
    con.disconnect(); // nothing to do
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectFailureTest,
    ::testing::Values(ConnectCase{"wrong_password", true, false, false, "Access denied"},
                      ConnectCase{"unknown_database", false, true, false, "Unknown database"},
                      ConnectCase{"closed_port", false, false, true, "Can't connect"}),
    testing::caseName);

// A fresh connection runs with autocommit on and utf8mb4 as the client character set. After
// disconnect the query cannot open, and a second disconnect does nothing.
TEST(Connection, ConnectsWithAutoCommitAndUtf8mb4) {
    TestDatabase db;
    Connection con;
    Query query(con);
    db.connect(con);
    EXPECT_TRUE(con.connected());
    query.setSql("select @@autocommit as ac, @@character_set_client as cs");
    query.open();
    EXPECT_EQ(query.field("ac").asInteger(), 1);
    EXPECT_EQ(query.field("cs").asString(), "utf8mb4");
    query.close();
    con.disconnect();
    EXPECT_FALSE(con.connected());
    con.disconnect();
    EXPECT_THROW(query.open(), Exception);
}

// ------------------------------------------------------------ stop checks

using Clock = std::chrono::steady_clock;

// The waits are given up long before their own bounds (the lock's 300 s, the
// connection's 10 s, at which the client library's error would end the case);
// the margin shows that they were given up, it measures no speed.
constexpr std::chrono::seconds kLongWait{300};
constexpr std::chrono::seconds kGivenUpWithin{15};
// The stop check answers yes once this much time has passed since waitFrom.
constexpr std::chrono::milliseconds kStopAfter{300};

// The test's own named lock, as an SQL literal.
std::string lockName(const TestDatabase& db) {
    // The database's name is part of the lock's name, so each test database has a lock of its own.
    return "'tavrel_test." + db.name() + "'";
}

// Sessions that wait on the server for the test's named lock.
std::string lockWaiters(TestDatabase& db) {
    // Counts server sessions whose running statement starts with select get_lock( and contains
    // this test's lock literal.
    return db.value("select count(*) from information_schema.processlist where info like "
                    "'select get_lock(%' and locate(" +
                    lockName(db) + ", info) > 0");
}

struct StopCase {
    const char* name;
    bool serverAnswers; // false: the connection goes to a server that never answers
};

class StopCheckTest : public ::testing::TestWithParam<StopCase> {};

// A stop asked for while the connection is being made, or while a statement
// waits for a lock that another session holds: the wait is given up, the
// session closed, and the server keeps no waiting statement of it.
TEST_P(StopCheckTest, GivesUpTheWait) {
    const StopCase& c = GetParam();
    TestDatabase db;
    AdminConnection holder(db.name());
    // The holder takes the lock at once with a zero timeout, so the tested session's get_lock has
    // to wait.
    ASSERT_EQ(holder.value("select get_lock(" + lockName(db) + ", 0)"), "1");
    testing::SilentListener silent;

    Connection con;
    // waitFrom is reset just before the wait. Time spent in db.connect, which may already call the
    // stop check, therefore does not count toward kStopAfter.
    Clock::time_point waitFrom = Clock::now();
    int asked = 0;
    // The check counts each call and says stop once kStopAfter has passed.
    con.setStopCheck([&] {
        ++asked;
        return Clock::now() - waitFrom > kStopAfter;
    });
    Query query(con);
    if (c.serverAnswers) {
        db.connect(con);
        query.setSql("select get_lock(" + lockName(db) + ", " + std::to_string(kLongWait.count()) +
                     ") as taken");
    } else {
        // The connect goes to the silent listener, which never answers.
        con.setHostName("127.0.0.1");
        con.setPort(silent.port());
    }
    waitFrom = Clock::now();
    try {
        if (c.serverAnswers) {
            query.openUnlessStopped(erp::endStatementStatement);
        } else {
            con.connect();
        }
        FAIL() << "the wait was not given up";
    } catch (const StopRequested& stop) {
        EXPECT_EQ(stop.leftBehind(), "");
    }
    EXPECT_LT(Clock::now() - waitFrom, kGivenUpWithin);
    EXPECT_GT(asked, 1); // asked while waiting, not only before
    EXPECT_FALSE(con.connected());
    if (c.serverAnswers) {
        // After the stop, the server keeps no statement of this session waiting for the lock.
        EXPECT_EQ(lockWaiters(db), "0");
        // The lock, once free, goes to nobody else waiting for it.
        holder.exec("do release_lock(" + lockName(db) + ")");
        EXPECT_EQ(db.value("select get_lock(" + lockName(db) + ", 0)"), "1");
    } else {
        // The listener saw a caller, so the stop came while connecting, not before it.
        EXPECT_TRUE(silent.hasCaller(std::chrono::milliseconds(0))); // it was connecting
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, StopCheckTest,
                         ::testing::Values(StopCase{"waiting_for_a_lock", true},
                                           StopCase{"connecting_to_a_silent_server", false}),
                         testing::caseName);

// A stop check that never answers yes changes nothing: the connection is
// made, the statement's reply is read as by open().
TEST(StopCheck, UnaskedTheWaitRunsToItsEnd) {
    // get_lock with a 1 s timeout returns 0 while the holder keeps the lock, and 1 once it is
    // released. The session stays connected throughout.
    TestDatabase db;
    AdminConnection holder(db.name());
    ASSERT_EQ(holder.value("select get_lock(" + lockName(db) + ", 0)"), "1");
    Connection con;
    con.setStopCheck([] { return false; });
    db.connect(con);
    Query query(con);
    query.setSql("select get_lock(" + lockName(db) + ", 1) as taken");
    query.openUnlessStopped(erp::endStatementStatement);
    EXPECT_EQ(query.field("taken").asString(), "0");
    holder.exec("do release_lock(" + lockName(db) + ")");
    query.setSql("select get_lock(" + lockName(db) + ", 1) as taken");
    query.openUnlessStopped(erp::endStatementStatement);
    EXPECT_EQ(query.field("taken").asString(), "1");
    EXPECT_TRUE(con.connected());
}

// The reply's bound holds where the layer watches the wait itself: past the
// read timeout the session is dropped as the library drops it.
TEST(StopCheck, TheReadTimeoutStillBoundsTheWait) {
    TestDatabase db;
    AdminConnection holder(db.name());
    ASSERT_EQ(holder.value("select get_lock(" + lockName(db) + ", 0)"), "1");
    Connection con;
    con.setStopCheck([] { return false; });
    // A 1 s read timeout is shorter than the 3 s get_lock wait, so the reply cannot come first.
    con.setReadTimeout(1);
    db.connect(con);
    Query query(con);
    query.setSql("select get_lock(" + lockName(db) + ", 3) as taken");
    try {
        query.openUnlessStopped(erp::endStatementStatement);
        FAIL() << "the reply came";
    } catch (const DatabaseError& lost) {
        // 2013 is the client library's lost-connection error.
        EXPECT_EQ(lost.code(), 2013u);
    }
    EXPECT_FALSE(con.connected());
}

// 70000 is above 65535 and -1 is below zero, so both are refused; 65535 itself is accepted.
TEST(Connection, RefusesPortsOutsideTheTcpRange) {
    Connection con;
    EXPECT_THROW(con.setPort(70000), Exception);
    EXPECT_THROW(con.setPort(-1), Exception);
    con.setPort(65535);
    EXPECT_EQ(con.port(), 65535);
}

} // namespace
} // namespace tavrel
