/*
 * Checks textconv.h's helpers. parseInteger runs over a table of texts, each with the int it
 * should give or nullopt. The other tests cover strToInt's failure text through what(),
 * toLowerUtf8 on Latin and other letters, trim with its set given as a string, and truncateUtf8
 * counting characters. The integer table takes leading blanks, a sign, and 0x or $ hexadecimal
 * within the signed 32-bit range.
 */
#include "platform/exception.h"
#include "platform/textconv.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<int> value;
};

// Lets gtest name a failing case by its text in quotes.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// parseInteger gives an optional int, so a text outside the range and one that is no number both
// compare equal to nullopt.
TEST_P(ParseIntegerTest, ReadsWholeNumbers) {
    EXPECT_EQ(parseInteger(GetParam().text), GetParam().value)
        << "text: '" << GetParam().text << "'";
}

// A hexadecimal text with its top bit set, such as "$FFFFFFFF", is nullopt. A sign before 0x is
// refused, as are a tab in front and a blank after.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntegerTest,
    ::testing::Values(
        IntegerCase{"7", 7}, IntegerCase{"  7", 7}, IntegerCase{"+7", 7}, IntegerCase{"-3", -3},
        IntegerCase{"0", 0}, IntegerCase{"0x1F", 31}, IntegerCase{"0X1f", 31},
        IntegerCase{"$1F", 31}, IntegerCase{"$ff", 255},
        // The signed 32-bit range's ends, and just past them, in both bases:
        // a hexadecimal number past the range is none, not its two's complement.
        IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", -2147483647 - 1},
        IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
        IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"0x7fffffff", 2147483647},
        IntegerCase{"0x80000000", std::nullopt}, IntegerCase{"$80000000", std::nullopt},
        IntegerCase{"$FFFFFFFF", std::nullopt}, IntegerCase{"0xFFFFFFFF", std::nullopt},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"0x00000000FF", 255},
        IntegerCase{"", std::nullopt}, IntegerCase{"   ", std::nullopt},
        IntegerCase{"abc", std::nullopt}, IntegerCase{"7 ", std::nullopt},
        IntegerCase{"7a", std::nullopt}, IntegerCase{"1.5", std::nullopt},
        IntegerCase{"-", std::nullopt}, IntegerCase{"$", std::nullopt},
        IntegerCase{"0x", std::nullopt}, IntegerCase{"-0x10", std::nullopt},
        IntegerCase{"\t7", std::nullopt}));

TEST(StrToInt, FailsWithTheTextInTheMessage) {
    EXPECT_EQ(strToInt("3306"), 3306);
    try {
        strToInt("abc");
        FAIL() << "no failure";
    } catch (const Exception& e) {
        // what() carries the input between single quotes, followed by the reason.
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(ToLowerUtf8, LowersLatinLettersOnly) {
    EXPECT_EQ(toLowerUtf8("OPER"), "oper");
    EXPECT_EQ(toLowerUtf8("SeNhA_123!"), "senha_123!");
    EXPECT_EQ(toLowerUtf8("ÇÃÉÕÜ"), "çãéõü");
    EXPECT_EQ(toLowerUtf8("ŁŻŚ"), "łżś");
    EXPECT_EQ(toLowerUtf8("×ß€"), "×ß€");
    EXPECT_EQ(toLowerUtf8("\xC3"), "\xC3"); // a cut sequence stays as it is
}

TEST(Trim, TakesTheBlanksOffBothEndsOnly) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("a"), "a");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("\ta\t"), "\ta\t"); // a tab is no blank unless named
    // The second argument lists the characters taken off the ends, here blank and tab.
    EXPECT_EQ(trim(" \t a\t \t", " \t"), "a");
    EXPECT_EQ(trim("\t \t", " \t"), "");
}

TEST(TruncateUtf8, CountsCharactersNotBytes) {
    EXPECT_EQ(truncateUtf8("abcdef", 3), "abc");
    EXPECT_EQ(truncateUtf8("ãéí", 2), "ãé");
    EXPECT_EQ(truncateUtf8("ab", 5), "ab");
}

} // namespace
} // namespace tavrel
