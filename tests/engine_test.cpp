/*
 * Tests for the commission engine, run against a live test database that ErpData fills with
 * levels, groups, products, members, orders, items and earlier commission rows. RunFields stands
 * in for the window's boxes and RecordingServices for the window itself, recording the messages,
 * subjects, progress and pumps the engine reports. Most tests insert their rows, then call
 * connect() and drive one routine of CommissionRun (GenerateOrderCommissions, LookupSponsor,
 * ExecAuxSQL). The RunTest group calls process() instead, which lets ProcessOrders connect by
 * itself. Results are read back from comissao_clie as text rows, so amounts compare as the server
 * formats them, for example "390.00".
 */
#include "app/box_settings.h"
#include "engine/commission_rules.h"
#include "engine/commission_run.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "support/erp_data.h"
#include "support/named_cases.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavrel {
namespace {

using testing::ErpData;
using testing::PrintTo;
using testing::RecordingServices;
using testing::Row;
using testing::RunFields;
using testing::TestDatabase;

// The day of the worked example's order; the optional that encodeDate returns is dereferenced, so
// the date must encode.
const DateTime kMarch15 = *encodeDate(2019, 3, 15);

// Reads a "YYYY-MM-DD" text into a DateTime; every caller here passes a full day, so all three
// fields are filled before encodeDate is dereferenced.
DateTime day(const char* iso) {
    int y = 0, m = 0, d = 0;
    std::sscanf(iso, "%d-%d-%d", &y, &m, &d);
    return *encodeDate(y, m, d);
}

// Drops the first and last characters of the SQL date literal, leaving the bare day text that a
// date column reads back as, as in the data column of exampleRow.
std::string isoDay(DateTime day) {
    const std::string literal = sqlDateLiteral(day);
    return literal.substr(1, literal.size() - 2);
}

// Fixture shared by every engine test. The members are declared in the order they must be built:
// data and boxes hold the database, and fields refers into boxes.
class EngineTest : public ::testing::Test {
protected:
    // A run on the boxes as they stand, as the window starts one.
    CommissionRun& newRun() {
        // emplace destroys any earlier run before building the new one, so box edits made
        // afterwards do not reach it, and a reference taken from the earlier run no longer points
        // at a live object.
        run_.emplace(runSettingsFrom(fields), window);
        return *run_;
    }
    // The same, connected by the test, to call its routines one at a time.
    void connect() { db.connect(newRun().connection()); }
    // Only valid after newRun, connect or process has built a run.
    CommissionRun& run() { return *run_; }
    // Every call builds a fresh run, so the counters and outcome belong to that call alone.
    RunOutcome process() { return newRun().ProcessOrders(); }

    // The worked example: levels (1, 10 %) and (2, 2.50 fixed); order 500 of
    // buyer 30, closed on 2019-03-15 with 50 %, items 800.00 less 20.00 of
    // cheque interest; 30 -> 20 -> 10.
    void workedExample(const char* ativo20 = "S") {
        // Traced: base = (800.00 - 20.00) * 50 / 100 = 390.00; sponsor 20 takes level 1 at 10 % =
        // 39.00 and sponsor 10 takes level 2 as the fixed 2.50. The buyer's minimum of 100.0 is
        // met by its 800 order on that day.
        data.level(1, 10, 0);
        data.level(2, 2.5, 1);
        data.group(1, "S");
        data.product(100, 1);
        data.member(10, std::nullopt);
        // ativo20 lets a test make the first sponsor inactive without touching the rest of the
        // chain.
        data.member(20, 10, ativo20);
        data.member(30, 20, "S", 100.0);
        data.order(500, 30, "2019-03-15", 50, 800);
        data.item(500, 100, 800, 20);
    }

    // The defaults repeat the worked example, so generate() with no arguments walks order 500 of
    // buyer 30.
    void generate(int orderCode = 500, int buyerCode = 30, DateTime day = kMarch15,
                  double percent = 50) {
        run().GenerateOrderCommissions(OrderContext{orderCode, buyerCode, day, percent});
    }

    // The ordering keeps the comparison stable whatever order the engine inserts rows in.
    std::vector<Row> commissionRows() {
        return db.rows("select usuario, empresa, data, data_movimento, movimento, tipo, cliente, "
                       "valor, comissao, percentual, status, previsao, nivel from comissao_clie "
                       "order by movimento, nivel, cliente, status");
    }

    // cliente, nivel, valor, comissao, status of each row.
    std::vector<Row> shortRows() {
        return db.rows("select cliente, nivel, valor, comissao, status from comissao_clie "
                       "order by movimento, nivel, cliente, status");
    }

    // Only the sponsor, commission, percentual and nivel differ between the two rows of the worked
    // example; data is the day the run writes, and for the fixed level percentual carries the
    // fixed amount, 2.5000.
    Row exampleRow(const char* sponsor, const char* commission, const char* percentual,
                   const char* nivel) {
        return {"7",      "1",        isoDay(todayLocal()), "2019-03-15", "500", "PEDIDO", sponsor,
                "390.00", commission, percentual,           "A",          "S",   nivel};
    }

    // Each test starts from the database as TestDatabase builds it.
    TestDatabase db;
    ErpData data{db};
    RunFields boxes{db};
    WindowFields& fields = boxes.fields;
    RecordingServices window;
    // Empty until newRun emplaces a run.
    std::optional<CommissionRun> run_;
};

// ------------------------------------------------------------ worked example

TEST_F(EngineTest, WorkedExampleWritesOneRowPerQualifyingSponsor) {
    // Two sponsors and two levels give exactly two rows, with no message shown.
    workedExample();
    connect();
    generate();
    EXPECT_EQ(commissionRows(), (std::vector<Row>{exampleRow("20", "39.00", "10.0000", "1"),
                                                  exampleRow("10", "2.50", "2.5000", "2")}));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(run().counters().rowsWritten, 2);
}

TEST_F(EngineTest, AnInactiveSponsorLosesItsLevelAndTheNextLevelGoesOn) {
    // Sponsor 20 still takes up level 1, yet writes nothing, so sponsor 10 receives level 2 and
    // not level 1.
    workedExample("N");
    connect();
    generate();
    EXPECT_EQ(commissionRows(), (std::vector<Row>{exampleRow("10", "2.50", "2.5000", "2")}));
}

// The second call must delete the pending rows of the first and insert new ones: the contents
// match, but the codigo values differ.
TEST_F(EngineTest, ASecondRunReplacesThePendingRows) {
    workedExample();
    connect();
    generate();
    // group_concat with an ordering gives one comparable text of every row code.
    const std::string firstIds =
        db.value("select group_concat(codigo order by codigo) from comissao_clie");
    generate();
    EXPECT_EQ(commissionRows(), (std::vector<Row>{exampleRow("20", "39.00", "10.0000", "1"),
                                                  exampleRow("10", "2.50", "2.5000", "2")}));
    EXPECT_NE(db.value("select group_concat(codigo order by codigo) from comissao_clie"), firstIds);
}

TEST_F(EngineTest, AFinalisedRowKeepsItsSponsorOut) {
    workedExample();
    connect();
    generate();
    // Finalising sponsor 10's row makes the second call leave that row as it is and write no
    // pending row for 10 at level 2, while sponsor 20's pending row is replaced.
    db.exec("update comissao_clie set status = 'F' where cliente = 10");
    generate();
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "390.00", "39.00", "A"},
                                             {"10", "2", "390.00", "2.50", "F"}}));
}

// ------------------------------------------------------------------ item sums

struct ItemCase {
    const char* name;
    // An absent interest stands for a NULL in the item row.
    std::vector<std::tuple<std::optional<int>, std::optional<double>, std::optional<double>>> items;
    double percent;
    const char* valor; // the base written, or nullptr when nothing is written
};

class ItemSumTest : public EngineTest, public ::testing::WithParamInterface<ItemCase> {};

// Only items whose product's group is marked "S" add to the base. Group "N", a NULL mark, a
// product with no group, a group code without a row and a product code without a row all leave
// their items out.
TEST_P(ItemSumTest, OnlyCommissionGeneratingItemsFormTheBase) {
    const ItemCase& c = GetParam();
    data.level(1, 10, 0);
    data.group(1, "S");
    data.group(2, "N");
    data.group(3, nullptr);
    data.product(100, 1);
    data.product(200, 2);
    data.product(300, 3);
    data.product(400, std::nullopt);
    data.product(500, 99); // a group without a row
    data.member(20, std::nullopt);
    data.member(30, 20);
    // The order's own total of 1000 plays no part in the base; only the items count.
    data.order(500, 30, "2019-03-15", c.percent, 1000);
    for (const auto& [product, total, interest] : c.items) {
        data.item(500, product, total, interest);
    }
    // A pending row with 1.00 as valor and as commission, so a case that writes nothing can be
    // told from one that replaces it.
    data.commission(1, 500, 20, "A", 1, 1.0); // left by an earlier run
    connect();
    generate(500, 30, kMarch15, c.percent);
    const auto rows = db.rows("select valor from comissao_clie where cliente = 20");
    // Either the earlier row is replaced by one new row or it is left alone; a case with no base
    // deletes nothing.
    ASSERT_EQ(rows.size(), 1u) << "one pending row, never two";
    EXPECT_EQ(rows[0][0], c.valor ? c.valor : "1.00") << "the earlier row stays when no base";
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemSumTest,
    ::testing::Values(
        ItemCase{"only_S_groups", {{100, 800, 20}, {200, 500, 5}, {300, 70, 0}}, 50, "390.00"},
        ItemCase{"missing_product", {{999, 300, 0}, {100, 100, 0}}, 50, "50.00"},
        ItemCase{"product_without_group", {{400, 300, 0}, {100, 100, 0}}, 50, "50.00"},
        ItemCase{"group_without_row", {{500, 300, 0}, {100, 100, 0}}, 50, "50.00"},
        ItemCase{"null_interest", {{100, 100, std::nullopt}}, 50, "50.00"},
        ItemCase{"no_such_item", {{200, 500, 0}}, 50, nullptr},
        ItemCase{"no_items_at_all", {}, 50, nullptr},
        ItemCase{"negative_base", {{100, 10, 30}}, 50, nullptr},
        ItemCase{"zero_percent", {{100, 800, 0}}, 0, nullptr},
        ItemCase{"negative_percent", {{100, 800, 0}}, -10, nullptr}),
    testing::caseName);

// ------------------------------------------------------- buyer qualification

struct BuyerCase {
    const char* name;
    std::optional<double> minimum; // the buyer's compra_minima
    bool boundsZero;               // periodStart and periodEnd both 0
    bool writes;
};

class BuyerTest : public EngineTest, public ::testing::WithParamInterface<BuyerCase> {};

// The buyer's purchases are the totals of its closed orders on the day: of the four orders only
// 500 counts, 800 in all; 501 is status "A", 502 is another day and 503 another buyer.
TEST_P(BuyerTest, TheBuyersMinimumPurchaseDecides) {
    const BuyerCase& c = GetParam();
    data.level(1, 10, 0);
    data.group(1, "S");
    data.product(100, 1);
    data.member(20, std::nullopt);
    data.member(30, 20, "S", c.minimum);
    data.order(500, 30, "2019-03-15", 50, 800);      // counts: closed on the day
    data.order(501, 30, "2019-03-15", 50, 500, "A"); // not closed
    data.order(502, 30, "2019-03-14", 50, 500);      // another day
    data.order(503, 31, "2019-03-15", 50, 500);      // another buyer
    data.item(500, 100, 100, 0);
    connect();
    // A DateTime of 0 makes both period bounds zero, which skips the minimum check: the 5000
    // minimum case then still writes.
    const DateTime day = c.boundsZero ? 0.0 : kMarch15;
    generate(500, 30, day);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), c.writes ? "1" : "0");
}

// 800.00 meets an 800.0 minimum and 800.01 does not; zero, negative and NULL minimums always pass.
INSTANTIATE_TEST_SUITE_P(Minimums, BuyerTest,
                         ::testing::Values(BuyerCase{"no_minimum", 0.0, false, true},
                                           BuyerCase{"negative_minimum", -5.0, false, true},
                                           BuyerCase{"null_minimum", std::nullopt, false, true},
                                           BuyerCase{"minimum_equal_to_total", 800.0, false, true},
                                           BuyerCase{"minimum_a_cent_above", 800.01, false, false},
                                           BuyerCase{"minimum_far_above", 5000.0, false, false},
                                           BuyerCase{"bounds_zero_skip_the_check", 5000.0, true,
                                                     true}),
                         testing::caseName);

// Buyer 31 has orders but no member row: it passes the check, finds no sponsor, writes nothing and
// shows nothing.
TEST_F(EngineTest, ABuyerWithoutAMemberRowQualifiesButHasNoSponsor) {
    data.level(1, 10, 0);
    data.group(1, "S");
    data.product(100, 1);
    data.order(500, 31, "2019-03-15", 50, 800);
    data.item(500, 100, 100, 0);
    connect();
    generate(500, 31);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
    EXPECT_TRUE(window.messages.empty());
}

// ------------------------------------------------------------- sponsor lookup

struct LookupCase {
    const char* name;
    int member;
    const char* from;
    const char* to;
    int sponsor;
    bool active;  // the sponsor's ativo is exactly "S"
    bool minimum; // no minimum purchase, or the sponsor's purchases reach it
};

class LookupTest : public EngineTest, public ::testing::WithParamInterface<LookupCase> {
protected:
    // Members 1 to 15 each test one rule; the sponsor of member n is 10 * n, except members 1, 2
    // and 3, whose sponsor is NULL, 0 and the rowless 999.
    void SetUp() override {
        EngineTest::SetUp();
        data.member(1, std::nullopt);
        data.member(2, 0);
        data.member(3, 999);
        // NULL, lower case "s" and "N" all read as not active; only "S" does.
        data.member(40, std::nullopt, nullptr);
        data.member(4, 40);
        data.member(50, std::nullopt, "s");
        data.member(5, 50);
        data.member(60, std::nullopt, "N");
        data.member(6, 60);
        data.member(70, std::nullopt, "S", std::nullopt);
        data.member(7, 70);
        data.member(80, std::nullopt, "S", 0.0);
        data.member(8, 80);
        data.member(90, std::nullopt, "S", -1.0);
        data.member(9, 90);
        data.member(110, std::nullopt, "S", 100.0);
        // Sponsor 110 has two closed orders on the day, 60 + 40 = 100, exactly its minimum of
        // 100.0.
        data.member(11, 110, "S", 100.0);
        data.order(1101, 110, "2019-03-15", 0, 60);
        data.order(1102, 110, "2019-03-15", 0, 40);
        data.member(120, std::nullopt, "S", 100.0);
        data.member(12, 120);
        // 99.99 falls a cent short of the minimum of 100.0.
        data.order(1201, 120, "2019-03-15", 0, 99.99);
        data.member(130, std::nullopt, "S", 100.0);
        data.member(13, 130, "S", 0.0);
        // Member 13 buys 500 itself, but only its sponsor's own orders count toward the sponsor's
        // minimum.
        data.order(1301, 13, "2019-03-15", 0, 500); // the member's own purchase
        data.member(140, std::nullopt, "S", 100.0);
        data.member(14, 140);
        // A status-"A" order on the day, and closed orders the day before and after, so the
        // inclusive bounds decide what counts.
        data.order(1401, 140, "2019-03-15", 0, 100, "A");
        data.order(1402, 140, "2019-03-14", 0, 100);
        data.order(1403, 140, "2019-03-16", 0, 100);
        data.member(150, std::nullopt, "S", 100.0);
        data.member(15, 150);
        data.order(1501, 150, "2019-03-10", 0, 100);
        connect();
    }
};

TEST_P(LookupTest, AnswersWhoTheSponsorIsAndWhetherItQualifies) {
    const LookupCase& c = GetParam();
    // Both flags come back whether or not the other holds: an inactive sponsor still reports
    // whether its minimum is met.
    const SponsorCheck sponsor = run().LookupSponsor(c.member, day(c.from), day(c.to));
    EXPECT_EQ(sponsor.sponsorCode, c.sponsor);
    EXPECT_EQ(sponsor.active, c.active);
    EXPECT_EQ(sponsor.minimumMet, c.minimum);
}

INSTANTIATE_TEST_SUITE_P(
    Members, LookupTest,
    ::testing::Values(
        LookupCase{"no_member_row", 999999, "2019-03-15", "2019-03-15", 0, false, false},
        LookupCase{"sponsor_null", 1, "2019-03-15", "2019-03-15", 0, false, false},
        LookupCase{"sponsor_zero", 2, "2019-03-15", "2019-03-15", 0, false, false},
        LookupCase{"sponsor_without_row", 3, "2019-03-15", "2019-03-15", 0, false, false},
        LookupCase{"active_null", 4, "2019-03-15", "2019-03-15", 40, false, true},
        LookupCase{"active_lower_case", 5, "2019-03-15", "2019-03-15", 50, false, true},
        LookupCase{"inactive", 6, "2019-03-15", "2019-03-15", 60, false, true},
        LookupCase{"minimum_null", 7, "2019-03-15", "2019-03-15", 70, true, true},
        LookupCase{"minimum_zero", 8, "2019-03-15", "2019-03-15", 80, true, true},
        LookupCase{"minimum_negative", 9, "2019-03-15", "2019-03-15", 90, true, true},
        LookupCase{"sum_equal_to_minimum", 11, "2019-03-15", "2019-03-15", 110, true, true},
        LookupCase{"sum_a_cent_below", 12, "2019-03-15", "2019-03-15", 120, true, false},
        LookupCase{"members_own_orders_do_not_count", 13, "2019-03-15", "2019-03-15", 130, true,
                   false},
        LookupCase{"other_status_and_days_do_not_count", 14, "2019-03-15", "2019-03-15", 140, true,
                   false},
        LookupCase{"an_order_on_a_bound_counts", 15, "2019-03-10", "2019-03-15", 150, true, true},
        LookupCase{"an_order_on_the_upper_bound_counts", 14, "2019-03-01", "2019-03-16", 140, true,
                   true},
        LookupCase{"outside_the_bounds", 15, "2019-03-11", "2019-03-15", 150, true, false}),
    testing::caseName);

// ------------------------------------------------------------------- the walk

class WalkTest : public EngineTest {
protected:
    // 30 buys; 30 -> 20 -> 10 -> 5, all active without minimum; base 390.00.
    void chain() {
        // insertChain also supplies the commission-generating product 100 that the item below
        // uses.
        testing::insertChain(data);
        data.order(500, 30, "2019-03-15", 50, 800);
        data.item(500, 100, 800, 20);
    }
};

// Levels are taken in order of their number but applied by position up the chain: 5 at 10 % =
// 39.00, 7 at 5 % = 19.50, 20 at 1 % = 3.90; nivel records the level number, not the position.
TEST_F(WalkTest, LevelsApplyByPositionNotByTheirNumber) {
    chain();
    data.level(5, 10, 0);
    data.level(7, 5, 0);
    data.level(20, 1, 0);
    connect();
    generate();
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "5", "390.00", "39.00", "A"},
                                             {"10", "7", "390.00", "19.50", "A"},
                                             {"5", "20", "390.00", "3.90", "A"}}));
}

// Level n is n %: 3.90, 7.80 and 11.70 for the three sponsors; sponsor 5 has no sponsor, so levels
// 4 to 6 write nothing.
TEST_F(WalkTest, MoreLevelsThanSponsorsEndsAtTheFirstLevelWithoutOne) {
    chain();
    for (int level = 1; level <= 6; ++level) {
        data.level(level, level, 0);
    }
    connect();
    generate();
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "390.00", "3.90", "A"},
                                             {"10", "2", "390.00", "7.80", "A"},
                                             {"5", "3", "390.00", "11.70", "A"}}));
}

// With one level only the first sponsor is paid, however long the chain is.
TEST_F(WalkTest, MoreSponsorsThanLevelsEndsWithTheLastLevel) {
    chain();
    data.level(1, 10, 0);
    connect();
    generate();
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "390.00", "39.00", "A"}}));
}

// Sponsor 10, with a minimum of 10 and no purchases, uses up level 2 without a row, so sponsor 5
// gets level 3: 1 % of 390.00 = 3.90.
TEST_F(WalkTest, ASponsorWhoseMinimumIsNotMetLosesItsLevel) {
    chain();
    db.exec("update cliente set compra_minima = 10 where codigo = 10");
    data.level(1, 10, 0);
    data.level(2, 5, 0);
    data.level(3, 1, 0);
    connect();
    generate();
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "390.00", "39.00", "A"},
                                             {"5", "3", "390.00", "3.90", "A"}}));
}

TEST_F(WalkTest, ALoopKeepsOnlyTheLaterLevelsRowOfASponsorReachedTwice) {
    chain();
    // Sponsor 10 now points back at 20, so the walk meets 20 at levels 1 and 3 and 10 at levels 2
    // and 4, and only the four defined levels bound it.
    db.exec("update cliente set cliente = 20 where codigo = 10"); // 20 -> 10 -> 20 -> ...
    for (int level = 1; level <= 4; ++level) {
        data.level(level, level, 0);
    }
    connect();
    generate();
    // Each later visit deletes the pending row of the earlier one, since the deletion key has no
    // level: 20 ends at level 3 (11.70) and 10 at level 4 (15.60).
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "3", "390.00", "11.70", "A"},
                                             {"10", "4", "390.00", "15.60", "A"}}));
}

// Mode 1 makes the value a fixed 2.50; mode 0 and a NULL mode both take it as 2.5 % of 390.00 =
// 9.75.
TEST_F(WalkTest, AFixedAmountOnlyWithMode1) {
    chain();
    data.level(1, 2.5, 1);
    data.level(2, 2.5, 0);
    data.level(3, 2.5, std::nullopt);
    connect();
    generate();
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "390.00", "2.50", "A"},
                                             {"10", "2", "390.00", "9.75", "A"},
                                             {"5", "3", "390.00", "9.75", "A"}}));
}

TEST_F(WalkTest, AnUnqualifiedBuyerWritesNothing) {
    chain();
    // A buyer minimum of 5000 against a single 800 order: the buyer fails its check.
    db.exec("update cliente set compra_minima = 5000 where codigo = 30");
    data.level(1, 10, 0);
    data.commission(1, 500, 20, "A"); // an earlier pending row is not deleted either
    connect();
    generate();
    // The earlier row keeps its 1.00 values: nothing was deleted or written.
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "1.00", "1.00", "A"}}));
}

// Pending rows are replaced only by the same company, order, type PEDIDO and sponsor; a different
// level on that key is no protection.
TEST_F(WalkTest, OtherCompaniesAndTypesAreNotTouched) {
    chain();
    data.level(1, 10, 0);
    data.commission(2, 500, 20, "A");             // another company
    data.commission(1, 500, 20, "A", 1, 1, "OS"); // another type
    data.commission(1, 501, 20, "A");             // another order
    data.commission(1, 500, 20, "A", 4);          // same key, another level: replaced
    connect();
    generate();
    EXPECT_EQ(db.rows("select empresa, movimento, tipo, nivel, comissao from comissao_clie "
                      "order by empresa, movimento, tipo"),
              (std::vector<Row>{{"1", "500", "OS", "1", "1.00"},
                                {"1", "500", "PEDIDO", "1", "39.00"},
                                {"1", "501", "PEDIDO", "1", "1.00"},
                                {"2", "500", "PEDIDO", "1", "1.00"}}));
}

// The levels are read before the base is worked out: with percent 0, and so no base, the missing
// levels still show the message and raise Abort, and no row is written.
TEST_F(WalkTest, NoLevelsShowTheMessageAndAbortEvenWithoutABase) {
    chain();
    connect();
    EXPECT_THROW(generate(500, 30, kMarch15, 0), Abort);
    EXPECT_EQ(window.messages,
              (std::vector<std::string>{"Atenção! É necessário definir os níveis de comissão para "
                                        "poder continuar!"}));
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
}

// -------------------------------------------------------------- arithmetic

TEST(CommissionArithmetic, ProductAndQuotientAreCarriedInExtendedPrecision) {
    // 1000.07 * 17 / 100 rounds to 170.0119 only when the product is not
    // rounded to double on its way; in plain doubles it is 170.01190000000003.
    const double valor = 1000.07;
    const double percent = 17;
    // volatile makes each step be stored as a double, giving the plain double path to compare
    // against.
    volatile double plain = valor * percent;
    plain = plain / 100;
    ASSERT_NE(plain, 170.0119) << "this case must tell the two paths apart";
    // With no interest, commissionBase must give the same result as percentCommission on the same
    // value.
    EXPECT_EQ(commissionBase(valor, 0.0, percent), 170.0119);
    EXPECT_EQ(percentCommission(valor, percent), 170.0119);
    // The difference itself is rounded to double before the product: 1000.00
    // less 0.01 at 21 % gives 209.99790000000002; carried in extended
    // precision, the difference would give 209.99789999999999.
    const double total = 1000.00;
    const double interest = 0.01;
    // Carries the difference in long double, the path commissionBase must not take.
    volatile long double carried = static_cast<long double>(total) - interest;
    carried = carried * 21 / 100;
    ASSERT_NE(static_cast<double>(carried), 209.99790000000002)
        << "this case must tell the two paths apart";
    EXPECT_EQ(commissionBase(total, interest, 21), 209.99790000000002);
    // Traced: (780 - 0) * 50 / 100 = 390.0.
    EXPECT_EQ(commissionBase(780, 0, 50), 390.0);
    // The base is not clamped: (10 - 30) * 50 / 100 = -10.0, and the callers tell that it writes
    // nothing.
    EXPECT_EQ(commissionBase(10, 30, 50), -10.0);
}

// The buyer and every sponsor qualify by the same rule.
TEST(CommissionRules, AMinimumPurchaseIsMetWhenNoneIsSetOrThePurchasesReachIt) {
    // The first argument is the minimum and the second the purchases: a minimum of zero or below
    // is always met, otherwise purchases must reach it.
    EXPECT_TRUE(minimumPurchaseMet(0, 0));
    EXPECT_TRUE(minimumPurchaseMet(-5, 0));
    EXPECT_TRUE(minimumPurchaseMet(100, 100));
    EXPECT_TRUE(minimumPurchaseMet(100, 250));
    EXPECT_FALSE(minimumPurchaseMet(100, 99.99));
    // A one-cent minimum with no purchases fails.
    EXPECT_FALSE(minimumPurchaseMet(0.01, 0));
}

// ----------------------------------------------------- auxiliary statements

class ExecAuxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data.commission(1, 500, 20, "A", 1);
        data.commission(1, 500, 21, "A", 2);
        connect();
    }
};

// The first column of the first row as text; no row and NULL alike read as
// the empty text.
struct AuxCase {
    const char* name;
    const char* sql;
    const char* text;
};

// Each case runs one query in FirstColumn mode and compares its text.
class ExecAuxFirstColumnTest : public ExecAuxTest, public ::testing::WithParamInterface<AuxCase> {};

TEST_P(ExecAuxFirstColumnTest, ReturnsTheFirstColumnOfTheFirstRowAsText) {
    // failed and text are separate fields, so a failure is never read from the text.
    const AuxResult result = run().ExecAuxSQL(GetParam().sql, AuxMode::FirstColumn);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.text, GetParam().text);
    EXPECT_TRUE(window.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ExecAuxFirstColumnTest,
    ::testing::Values(AuxCase{"first_row_first_column",
                              "select cliente, nivel from comissao_clie order by cliente desc",
                              "21"},
                      AuxCase{"no_row", "select codigo from comissao_clie where cliente = 99", ""},
                      AuxCase{"null", "select NULL, 1", ""},
                      AuxCase{"a_whole_number_in_digits", "select 42", "42"},
                      // A value that reads "ERRO" is a value, told apart from a failure.
                      AuxCase{"the_value_erro", "select 'ERRO'", "ERRO"}),
    testing::caseName);

// Execute mode returns empty text both when the statement changes rows and when it changes none.
TEST_F(ExecAuxTest, ExecuteModeRunsTheStatementAndReturnsEmpty) {
    for (const char* sql : {"delete from comissao_clie where cliente = 99",
                            "delete from comissao_clie where cliente = 20"}) {
        const AuxResult result = run().ExecAuxSQL(sql, AuxMode::Execute);
        EXPECT_FALSE(result.failed) << sql;
        EXPECT_EQ(result.text, "") << sql;
    }
    // Of the two rows, only sponsor 21's is left.
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "1");
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(ExecAuxTest, AFailureIsShownAndComesBackAsFailed) {
    // The misspelt keyword fails on the server; the message shown is the fixed prefix followed by
    // the server's own text.
    AuxResult result = run().ExecAuxSQL("selec codigo from comissao_clie", AuxMode::FirstColumn);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.text, "");
    ASSERT_EQ(window.messages.size(), 1u);
    const std::string prefix = "Erro na consulta SQL. ERRO: ";
    EXPECT_EQ(window.messages[0].substr(0, prefix.size()), prefix);
    EXPECT_NE(window.messages[0].find("You have an error in your SQL syntax"), std::string::npos);

    // A statement without rows to read for its first column fails the same way.
    result = run().ExecAuxSQL("delete from comissao_clie where cliente = 99", AuxMode::FirstColumn);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(window.messages.size(), 2u);

    // The session goes on: the next statements run and read as they should.
    EXPECT_FALSE(
        run().ExecAuxSQL("delete from comissao_clie where cliente = 99", AuxMode::Execute).failed);
    // Still 2: the earlier deletes named cliente 99 and removed nothing.
    EXPECT_EQ(run().ExecAuxSQL("select count(*) from comissao_clie", AuxMode::FirstColumn).text,
              "2");
    // The statements that succeeded added no message.
    EXPECT_EQ(window.messages.size(), 2u);
}

// --------------------------------------------------------- failed deletions

TEST_F(EngineTest, AFailedDeletionWritesNoSecondPendingRow) {
    workedExample();
    data.commission(1, 500, 20, "A", 1, 5.0); // left by an earlier run
    // SQLSTATE 45000 raises a user-defined error, whose message_text becomes the server's error
    // text.
    db.exec("create trigger comissao_clie_guard before delete on comissao_clie for each row "
            "signal sqlstate '45000' set message_text = 'exclusão bloqueada'");
    connect();
    generate();
    EXPECT_EQ(window.messages,
              (std::vector<std::string>{"Erro na consulta SQL. ERRO: exclusão bloqueada"}));
    // A line standing for the box names the order, sponsor and statement.
    EXPECT_EQ(window.subjects, (std::vector<std::string>{
                                   "the pending-row deletion for order 500, sponsor 20, level 1; "
                                   "that level wrote nothing"}));
    // Member 20 keeps its one earlier row; member 10, with nothing to delete, gets its row.
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "1.00", "5.00", "A"},
                                             {"10", "2", "390.00", "2.50", "A"}}));
}

// The same outcome when the deletion waits on a row lock instead of failing outright.
TEST_F(EngineTest, ALockWaitTimeoutOnTheDeletionWritesNoSecondPendingRow) {
    workedExample();
    data.commission(1, 500, 20, "A", 1, 5.0);
    // Another session holds the pending row itself, and nothing around it.
    testing::AdminConnection other(db.name());
    // Under read committed InnoDB takes no gap locks, so only sponsor 20's row is held and sponsor
    // 10's insert does not wait.
    other.exec("set session transaction isolation level read committed");
    other.exec("begin");
    other.exec("select * from comissao_clie where codigo = " +
               db.value("select codigo from comissao_clie where cliente = 20") + " for update");
    connect();
    Query timeout(run().connection());
    // One second on the run's own session, so the deletion times out quickly instead of waiting
    // for the default.
    timeout.setSql("set session innodb_lock_wait_timeout = 1");
    timeout.execSql();
    generate();
    // Released only after generate returns; until then the deletion waits on the lock.
    other.exec("rollback");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("Lock wait timeout exceeded"), std::string::npos)
        << window.messages[0];
    EXPECT_EQ(shortRows(), (std::vector<Row>{{"20", "1", "1.00", "5.00", "A"},
                                             {"10", "2", "390.00", "2.50", "A"}}));
}

// The rename happens after connect, so the run is open and every statement on comissao_clie fails.
// Each sponsor's check fails on its own and each level writes nothing, so two messages and two
// subjects are recorded and no insert is tried.
TEST_F(EngineTest, AFailedFinalisedRowCheckSkipsTheLevel) {
    workedExample();
    connect();
    // Every statement naming comissao_clie now fails; the insert too, but the
    // check comes first and its failure keeps the walk from going further.
    db.exec("rename table comissao_clie to comissao_clie_old");
    generate();
    ASSERT_EQ(window.messages.size(), 2u);
    for (const std::string& message : window.messages) {
        EXPECT_NE(message.find("comissao_clie' doesn't exist"), std::string::npos) << message;
    }
    EXPECT_EQ(window.subjects,
              (std::vector<std::string>{
                  "the finalised-row check for order 500, sponsor 20, level 1; that level wrote "
                  "nothing",
                  "the finalised-row check for order 500, sponsor 10, level 2; that level wrote "
                  "nothing"}));
}

// -------------------------------------------------------------- the run

class RunTest : public EngineTest {
protected:
    // One level, 30 -> 20, and one commission-generating product.
    void network() {
        data.level(1, 10, 0);
        data.group(1, "S");
        data.product(100, 1);
        data.member(20, std::nullopt);
        data.member(30, 20);
    }
    // Each order belongs to buyer 30 with a total of 100 and one item of product 100; status "F"
    // and type 1 unless a test says otherwise.
    void order(int codigo, const std::string& closed, std::optional<int> type = 1,
               const char* status = "F") {
        data.order(codigo, 30, closed.c_str(), 50, 100, status, type);
        data.item(codigo, 100, 100, 0);
    }
    // Ordered by codigo, so the rows show the order in which they were inserted.
    std::vector<Row> orderedMovements() {
        return db.rows("select movimento from comissao_clie order by codigo");
    }
    // Lets a test build days from the server's clock, not the test machine's.
    std::string serverDay(const char* expression) {
        return db.value(std::string("select ") + expression);
    }
};

// Of six orders only 501, 502 and 503 are closed, on the day and with a nonzero code; they must be
// walked in code order, although inserted out of it.
TEST_F(RunTest, ACompleteRunWalksTheOrdersInCodeOrderAndClosesTheWindow) {
    network();
    order(503, "2019-03-15");
    order(501, "2019-03-15");
    order(502, "2019-03-15");
    order(0, "2019-03-15"); // code 0 is never an order
    order(504, "2019-03-15", 1, "A");
    order(505, "2019-03-14");
    fields.day.setText("15/03/2019");
    std::vector<int> positionsAtPump;
    // The pump comes before each order, so the progress it sees runs 0, 1, 2 and reaches 3 only at
    // the end.
    window.onPump = [&] { positionsAtPump.push_back(window.progressDone); };
    const RunOutcome outcome = process();
    EXPECT_EQ(orderedMovements(), (std::vector<Row>{{"501"}, {"502"}, {"503"}}));
    EXPECT_EQ(positionsAtPump, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(window.progressDone, 3);
    EXPECT_EQ(window.progressTotal, 3);
    EXPECT_EQ(outcome.stage, RunStage::Completed);
    EXPECT_FALSE(outcome.failure.has_value());
    EXPECT_EQ(outcome.counters.ordersWalked, 3);
    EXPECT_EQ(outcome.counters.rowsWritten, 3);
    EXPECT_TRUE(run().connection().connected()); // the run never disconnects
    EXPECT_TRUE(window.messages.empty());
}

// An empty day box, once normalised, selects the whole current month of the server: today and the
// month's last day qualify, while a month or a year back do not.
TEST_F(RunTest, AnEmptyDateBoxSelectsTheServersCurrentMonth) {
    network();
    order(601, serverDay("curdate()"));
    order(602, serverDay("curdate() - interval 1 month"));
    order(603, serverDay("curdate() - interval 1 year"));
    order(604, serverDay("last_day(curdate())"));
    fields.day.normalize();
    process();
    EXPECT_EQ(orderedMovements(), (std::vector<Row>{{"601"}, {"604"}}));
}

// A typed movement type and the orders it should select.
struct TypeCase {
    const char* name;
    const char* typed;
    std::vector<Row> movements;
};

class MovementTypeTest : public RunTest, public ::testing::WithParamInterface<TypeCase> {};

// Zero and negative types select every type, a NULL type included; only a positive type filters.
TEST_P(MovementTypeTest, OnlyAPositiveTypeFilters) {
    network();
    order(701, "2019-03-15", 1);
    order(702, "2019-03-15", 3);
    order(703, "2019-03-15", std::nullopt);
    fields.day.setText("15/03/2019");
    fields.movementType.setText(GetParam().typed);
    process();
    EXPECT_EQ(orderedMovements(), GetParam().movements);
}

INSTANTIATE_TEST_SUITE_P(Types, MovementTypeTest,
                         ::testing::Values(TypeCase{"zero", "0", {{"701"}, {"702"}, {"703"}}},
                                           TypeCase{"negative", "-1", {{"701"}, {"702"}, {"703"}}},
                                           TypeCase{"three", "3", {{"702"}}}),
                         testing::caseName);

// No levels exist here either, yet no message appears: with no orders the levels are never asked
// for, and nothing is pumped.
TEST_F(RunTest, NoOrdersEndTheRunWithoutAskingForLevels) {
    fields.day.setText("15/03/2019");
    const RunOutcome outcome = process();
    EXPECT_EQ(window.progressTotal, 0);
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(outcome.stage, RunStage::Completed);
    EXPECT_EQ(outcome.counters.ordersWalked, 0);
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(RunTest, MissingLevelsStopTheRunOnceAndKeepEarlierRows) {
    network();
    order(801, "2019-03-15");
    order(802, "2019-03-15");
    order(803, "2019-03-15");
    fields.day.setText("15/03/2019");
    // The second pump comes before the second order, so the levels vanish just as that order
    // starts.
    window.onPump = [&] {
        if (window.pumps == 2) {
            db.exec("delete from nivel_comissao");
        }
    };
    const RunOutcome outcome = process();
    // An abort leaves the run connected, with one order walked, the level message shown once, and
    // the first order's row kept.
    EXPECT_EQ(outcome.stage, RunStage::Connected);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, RunFailure::Kind::Abort);
    EXPECT_EQ(outcome.counters.ordersWalked, 1);
    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(orderedMovements(), (std::vector<Row>{{"801"}}));
    EXPECT_TRUE(run().connection().connected());
}

TEST_F(RunTest, ARejectedOrderStatementLeavesTheRun) {
    // The order query names the column condicao, so dropping it makes the server reject that
    // query.
    db.exec("alter table pedido drop column condicao");
    fields.day.setText("15/03/2019");
    const RunOutcome outcome = process();
    EXPECT_EQ(outcome.stage, RunStage::Connected);
    ASSERT_TRUE(outcome.failure.has_value());
    // A database failure ends the run without a window message; its text travels in the outcome.
    EXPECT_EQ(outcome.failure->kind, RunFailure::Kind::Database);
    EXPECT_NE(outcome.failure->message.find("condicao"), std::string::npos)
        << outcome.failure->message;
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(run().connection().connected());
}

// A company code beyond the whole-number range fails where the run first
// uses it, the finalised-row check of the first qualifying level: the
// statements before it have reached the server, and nothing is written.
TEST_F(RunTest, ACompanyBeyondTheWholeNumberRangeStopsTheRunAtItsFirstUse) {
    network();
    order(501, "2019-03-15");
    fields.day.setText("15/03/2019");
    // "3e10" reads as 30000000000, past the integer range, which the outcome's message shows in
    // full.
    fields.company.setText("3e10");
    const RunOutcome outcome = process();
    EXPECT_EQ(outcome.stage, RunStage::Connected);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->message, "'30000000000' is not a valid integer value");
    // The failure comes inside the first order, so no order counts as walked.
    EXPECT_EQ(outcome.counters.ordersWalked, 0);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
    EXPECT_TRUE(window.messages.empty());
}

// A stop asked for is looked at between two orders: the orders before it are
// walked whole, none after it is begun, and the run tells how far it got.
TEST_F(EngineTest, AStopRequestEndsTheRunBetweenTwoOrders) {
    workedExample();
    for (const int code : {501, 502}) {
        data.order(code, 30, "2019-03-15", 50, 800);
        data.item(code, 100, 800, 20);
    }
    fields.day.setText("15/03/2019");
    for (const int stopFrom : {1, 2, 3, 4}) {
        SCOPED_TRACE(stopFrom);
        // Each pass starts from an empty table and a pump count of zero.
        db.exec("delete from comissao_clie");
        window.pumps = 0;
        window.stopFromPump = stopFrom;
        const RunOutcome outcome = process();
        // Traced: stopFrom 3 walks min(2, 3) = 2 orders, with 2 distinct movements and 4 rows.
        const int walked = std::min(stopFrom - 1, 3);
        EXPECT_EQ(outcome.counters.ordersWalked, walked);
        EXPECT_EQ(db.value("select count(distinct movimento) from comissao_clie"),
                  std::to_string(walked));
        EXPECT_EQ(db.value("select count(*) from comissao_clie"), std::to_string(2 * walked));
        if (stopFrom > 3) {
            EXPECT_EQ(outcome.stage, RunStage::Completed);
            EXPECT_FALSE(outcome.failure);
            continue;
        }
        EXPECT_EQ(outcome.stage, RunStage::Connected);
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind, RunFailure::Kind::StopRequested);
        EXPECT_EQ(outcome.failure->message, "Stopped on request after " + std::to_string(walked) +
                                                " of 3 orders; the others were not walked");
        EXPECT_TRUE(window.messages.empty());
        // The turn was given back: another session takes the run lock at once.
        EXPECT_EQ(db.value("select get_lock(concat('tavrel.', left('" + db.name() + "', 57)), 0)"),
                  "1");
        // Released again so the next pass's run can take the lock.
        db.exec("do release_lock(concat('tavrel.', left('" + db.name() + "', 57)))");
    }
}

// One box setting that keeps the run from connecting, and whether the host reached the connection.
struct ConnectionCase {
    const char* name;
    const char* host; // nullptr: the test server's
    const char* port; // nullptr: the test server's
    const char* password;
    bool hostSet; // whether the host name reached the connection
};

class ConnectionStopTest : public RunTest, public ::testing::WithParamInterface<ConnectionCase> {};

// Every case ends without a connection, without a message and without a row. An empty host stops
// the run before anything is set, with no failure; any other case fails with the host and database
// already set.
TEST_P(ConnectionStopTest, EndsTheRunSilently) {
    const ConnectionCase& c = GetParam();
    network();
    order(901, "2019-03-15");
    fields.day.setText("15/03/2019");
    if (c.host) {
        // A single space counts as a host and reaches the connection, unlike the empty text.
        fields.host.setText(c.host);
    }
    if (c.port) {
        fields.port.setText(c.port);
    }
    if (c.password) {
        fields.password.setText(c.password);
    }
    CommissionRun& stopped = newRun();
    // A port the boxes never give, so the test can tell whether the run set a port at all.
    stopped.connection().setPort(4321); // what the connection held before
    const RunOutcome outcome = stopped.ProcessOrders();
    const Connection& con = stopped.connection();
    EXPECT_FALSE(con.connected());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(outcome.stage, c.hostSet ? RunStage::NoConnection : RunStage::NotStarted);
    EXPECT_EQ(outcome.failure.has_value(), c.hostSet);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
    if (c.hostSet) {
        EXPECT_EQ(con.hostName(), fields.host.text());
        EXPECT_EQ(con.database(), db.name());
    } else {
        EXPECT_EQ(con.hostName(), "");
    }
    if (c.port && std::string(c.port) == "abc") {
        // The port text fails to parse before the port is set, so 4321 stays.
        EXPECT_EQ(con.port(), 4321); // the failing step set nothing
        EXPECT_EQ(outcome.failure->message, "'abc' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectionStopTest,
    ::testing::Values(ConnectionCase{"empty_host", "", nullptr, nullptr, false},
                      ConnectionCase{"blank_host", " ", nullptr, nullptr, true},
                      ConnectionCase{"port_of_letters", nullptr, "abc", nullptr, true},
                      ConnectionCase{"port_out_of_range", nullptr, "70000", nullptr, true},
                      ConnectionCase{"closed_port", nullptr, "1", nullptr, true},
                      ConnectionCase{"wrong_password", nullptr, nullptr, "errada", true}),
    testing::caseName);

// An unknown database ends the run unconnected, naming that database in the outcome's message but
// showing nothing in the window.
TEST_F(RunTest, AnUnknownDatabaseEndsTheRunSilently) {
    fields.database.setText("nao_existe");
    const RunOutcome outcome = process();
    EXPECT_FALSE(run().connection().connected());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(outcome.stage, RunStage::NoConnection);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_NE(outcome.failure->message.find("nao_existe"), std::string::npos)
        << outcome.failure->message;
}

} // namespace
} // namespace tavrel
