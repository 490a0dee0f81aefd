// A session through a client library that reports MySQL 5.0 (the stand-in
// libmysql50.dll beside this program, before libmariadb.dll in the search):
// the parameters of a prepared statement reach the server through 5.0's
// MYSQL_BIND layout, and the session asks for utf8, which 5.0 knows. TLS
// that the option files ask for it cannot insist on: no session then.
#include "erp/statements.h"
#include "platform/client_library.h"
#include "platform/datetime.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(MySql50Library, IsTakenFirstAndReadWithItsOwnLayout) {
    const ClientLibrary& library = clientLibrary();
    EXPECT_EQ(library.fileName, "libmysql50.dll");
    EXPECT_EQ(library.mysql_get_client_version(), 50051u);
    EXPECT_TRUE(library.bindsAsMySql50);
    EXPECT_STREQ(library.characterSet, "utf8");
}

TEST(MySql50Library, PreparedParametersArriveWhole) {
    testing::TestDatabase db(false);
    db.exec("CREATE TABLE p (k INT, i INT, r DOUBLE, d DATE, s VARCHAR(20), n INT NULL)");
    Connection con;
    db.connect(con);
    Query query(con);
    query.setSql("SELECT @@character_set_client AS cs");
    query.open();
    EXPECT_EQ(query.field("cs").asString(), "utf8mb3");
    query.close();

    const char* insert = "INSERT INTO p VALUES (:k, :i, :r, :d, :s, :n)";
    for (int k = 1; k <= 2; ++k) {
        query.setSql(insert);
        query.setParamInteger("k", k);
        query.setParamInteger("i", k == 1 ? -7 : 2147483647);
        query.setParamFloat("r", k == 1 ? 2.5 : -0.125);
        query.setParamDate("d", k == 1 ? *encodeDate(2024, 2, 29) : *encodeDate(2024, 3, 1));
        query.setParamText("s", k == 1 ? "ação" : "");
        if (k == 2) {
            query.setParamInteger("n", 5);
        }
        query.execSql();
    }
    const auto rows = db.rows("SELECT k, i, r, d, s, n FROM p ORDER BY k");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (testing::Row{"1", "-7", "2.5", "2024-02-29", "ação", std::nullopt}));
    EXPECT_EQ(rows[1], (testing::Row{"2", "2147483647", "-0.125", "2024-03-01", "", "5"}));
}

// A library without the optional calls (the stand-in exports none of them):
// a stop check changes nothing, the connection is made and the statement
// read as without it.
TEST(MySql50Library, WithoutTheOptionalCallsTheWaitsRunAsBefore) {
    const ClientLibrary& library = clientLibrary();
    EXPECT_FALSE(sendsApartFromTheReply(library));
    EXPECT_FALSE(connectsWithoutBlocking(library));
    testing::TestDatabase db(false);
    Connection con;
    int asked = 0;
    con.setStopCheck([&] {
        ++asked;
        return false;
    });
    db.connect(con);
    EXPECT_GE(asked, 1); // before connecting, and while the connection is made
    asked = 0;
    Query query(con);
    query.setSql("SELECT get_lock('tavrel_test.mysql50', 0) AS taken");
    query.openUnlessStopped(erp::endStatementStatement);
    EXPECT_EQ(query.field("taken").asString(), "1");
    EXPECT_EQ(asked, 0); // never while waiting for the reply
}

// A library that logs in over a plain session whatever it is told is not
// asked to connect where the option files ask for TLS.
TEST(MySql50Library, IsNotUsedWhereTheOptionFilesAskForTls) {
    testing::TestDatabase db(false);
    Connection con;
    TlsDemand demand;
    demand.askedBy = "ssl-verify-server-cert in C:\\ERP\\my.ini, line 3";
    con.setTlsDemand(demand);
    try {
        db.connect(con);
        FAIL() << "connected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "TLS is asked for by ssl-verify-server-cert in C:\\ERP\\my.ini, "
                               "line 3, but the client library libmysql50.dll cannot insist on "
                               "TLS before it sends the login; the run does not connect "
                               "(libmariadb.dll can)");
    }
    EXPECT_FALSE(con.connected());
}

} // namespace
} // namespace tavrel
