// The month filters of the order statement on the server, at chosen server
// dates: the server's month, and the month before it across a year's end and
// into a shorter month.
#include "erp/statements.h"
#include "support/named_cases.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::Row;
using testing::TestDatabase;

struct PeriodCase {
    const char* name;
    const char* serverDay; // the server's current_date for the session
    bool previousMonth;
    std::vector<Row> orders; // the codes selected, in order
};

// Orders closed on the edges of the months around the turn of 2026/2027 and
// of February 2024 (a leap year).
const char* const kClosings[][2] = {
    {"1", "2026-11-30 23:59:59"}, {"2", "2026-12-01"}, {"3", "2026-12-31 23:59:59"},
    {"4", "2027-01-01"},          {"5", "2027-01-31"}, {"6", "2027-02-01"},
    {"7", "2027-02-28"},          {"8", "2027-03-01"}, {"9", "2024-02-29"},
    {"10", "2024-03-31"},         {"11", "2025-12-15"}};

const PeriodCase kPeriods[] = {
    {"this_month_in_january", "2027-01-15", false, {{"4"}, {"5"}}},
    {"month_before_january_is_last_december", "2027-01-15", true, {{"2"}, {"3"}}},
    {"month_before_on_the_first", "2027-01-01", true, {{"2"}, {"3"}}},
    {"month_before_march_31st_is_february", "2027-03-31", true, {{"6"}, {"7"}}},
    {"month_before_march_31st_of_a_leap_year", "2024-03-31", true, {{"9"}}},
    {"this_month_on_its_last_day", "2024-03-31", false, {{"10"}}},
};

class OrderPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(OrderPeriodTest, SelectsTheOrdersOfTheMonthByTheServersDate) {
    const PeriodCase& c = GetParam();
    TestDatabase db;
    for (const auto& [code, closed] : kClosings) {
        db.exec(std::string("insert into pedido (codigo, cliente, status, data, data_encerrado, "
                            "perccomissao, tipomovimento, soma) values (") +
                code + ", 30, 'F', '" + closed + "', '" + closed + "', 50, 1, 10)");
    }
    // The session's clock: current_date is that day, as on a server at that date.
    db.exec(std::string("set timestamp = unix_timestamp('") + c.serverDay + " 12:00:00')");
    ASSERT_EQ(db.value("select current_date"), c.serverDay);
    const std::string filter =
        c.previousMonth ? erp::orderPreviousMonthFilter() : erp::orderMonthFilter();
    std::vector<Row> codes;
    for (const Row& row : db.rows(erp::orderStatement(filter, 0))) {
        codes.push_back({row[4]}); // codigo
    }
    EXPECT_EQ(codes, c.orders);
    db.exec("set timestamp = default");
}

INSTANTIATE_TEST_SUITE_P(ServerDates, OrderPeriodTest, ::testing::ValuesIn(kPeriods),
                         testing::caseName);

} // namespace
} // namespace tavrel
