/*
 * Checks the date layer's day serial, a double counting days from 30 December 1899 with the time
 * of day as its fraction. Each parameterized case is encoded from a civil date, decoded back, and
 * formatted as a quoted SQL date literal. Other tests cover rejecting days that do not exist and
 * reading today's local date.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

struct DayCase {
    int year, month, day;
    double serial; // days since 30 December 1899
};

// gtest calls this to print a failing case as its date rather than as raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.year << "-" << c.month << "-" << c.day;
}

class DateSerialTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DateSerialTest, EncodesDecodesAndFormats) {
    const DayCase c = GetParam();
    const auto encoded = encodeDate(c.year, c.month, c.day);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, c.serial);
    EXPECT_EQ(decodeDate(c.serial), (CivilDate{c.year, c.month, c.day}));
    // The time of day never changes the day.
    EXPECT_EQ(decodeDate(withTimeOfDay(c.serial, 23, 59, 59)), (CivilDate{c.year, c.month, c.day}));
    char literal[32];
    std::snprintf(literal, sizeof literal, "'%04d-%02d-%02d'", c.year, c.month, c.day);
    EXPECT_EQ(sqlDateLiteral(c.serial), literal);
}

// 1900-01-01 is 2; January adds 31 and a 28-day February adds 28, so 1900-03-01 is 61. Years 1 and
// 9999 bound the range, with negative serials before the start.
INSTANTIATE_TEST_SUITE_P(Days, DateSerialTest,
                         ::testing::Values(DayCase{1899, 12, 30, 0}, DayCase{1899, 12, 31, 1},
                                           DayCase{1900, 1, 1, 2}, DayCase{1900, 3, 1, 61},
                                           DayCase{2000, 2, 29, 36585}, DayCase{2019, 3, 15, 43539},
                                           DayCase{2019, 5, 10, 43595},
                                           DayCase{2024, 12, 31, 45657},
                                           DayCase{1800, 1, 1, -36522}, DayCase{1, 1, 1, -693593},
                                           DayCase{9999, 12, 31, 2958465}));

TEST(DateTime, RejectsDaysThatDoNotExist) {
    EXPECT_FALSE(encodeDate(2024, 2, 30));
    EXPECT_FALSE(encodeDate(2023, 2, 29));
    EXPECT_FALSE(encodeDate(1900, 2, 29));
    EXPECT_FALSE(encodeDate(2024, 13, 1));
    EXPECT_FALSE(encodeDate(0, 1, 1));
    EXPECT_FALSE(encodeDate(2024, 4, 31));
    EXPECT_TRUE(encodeDate(2024, 2, 29));
}

TEST(DateTime, TimeOfDayIsTheFraction) {
    // Twelve hours is half a day, so the serial gains 0.5; six hours gives 0.25.
    EXPECT_DOUBLE_EQ(withTimeOfDay(43539, 12, 0, 0), 43539.5);
    EXPECT_DOUBLE_EQ(withTimeOfDay(43539, 6, 0, 0), 43539.25);
}

TEST(DateTime, TodayIsAWholeDay) {
    const DateTime today = todayLocal();
    // Truncating to long long and back leaves the value unchanged only when it has no fraction, so
    // today carries no time of day.
    EXPECT_EQ(today, static_cast<double>(static_cast<long long>(today)));
    EXPECT_GT(today, 45000); // after 2023
}

} // namespace
} // namespace tavrel
