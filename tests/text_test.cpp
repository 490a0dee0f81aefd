/*
 * Checks the program's text helpers: reading whole numbers under several sets of rules, lower case
 * in Unicode or in A to Z alone, trimming by a named set of blanks, UTF-8 counting, decoding and
 * writing, and filling a message's mark. The whole-number cases form one table of rules name,
 * text, expected kind and value. Each row goes through both readWholeNumber and wholeNumber, so
 * both readers must give the same answers.
 */
#include "platform/exception.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace tavrel {
namespace {

// ---------------------------------------------------------- whole numbers

// The rules of the program's readers of whole numbers, beside the ERP tools'
// integer (kStrToIntRules), each tried on the same texts.
constexpr WholeNumberRules kDecimalInt{};
// A minus only, over the full long long range; the cases expect "+7" to be no number and "007" to
// be 7.
constexpr WholeNumberRules kServerLongLong{
    .signs = WholeNumberRules::Signs::MinusOnly, .least = LLONG_MIN, .most = LLONG_MAX};
// No sign at all and only 1 to 31536000: "0" and "31536001" are numbers outside the range, while
// "-1" is none because a minus is not taken.
constexpr WholeNumberRules kDigitsFromOne{
    .signs = WholeNumberRules::Signs::None, .least = 1, .most = 31536000};
// Blanks before and after the number, and hexadecimal, within the default range.
constexpr WholeNumberRules kBlanksAroundOrHex{
    .leadingBlanks = kBlank, .trailingBlanks = kBlank, .hexadecimal = true};
// Leading blanks only and hexadecimal, in 0 to 65535: " 3306" reads 3306, "3306 " is none, and
// "0x10000" (65536) is outside.
constexpr WholeNumberRules kPort{
    .leadingBlanks = kBlank, .hexadecimal = true, .least = 0, .most = 65535};

using Kind = WholeNumberReading::Kind;

// One row of the table: the name of the rules for rulesNamed, the text, the kind of reading
// expected and, for Number alone, its value; the other kinds carry 0.
struct WholeNumberCase {
    const char* rules;
    const char* text;
    Kind kind;
    long long value;
};

// gtest prints a failing parameter with this, so a failure names its rules and text rather than
// raw bytes.
void PrintTo(const WholeNumberCase& c, std::ostream* os) {
    *os << c.rules << " '" << c.text << "'";
}

// Any name not listed falls to the last return, which is how the table's "blanks" cases reach
// kBlanksAroundOrHex.
const WholeNumberRules& rulesNamed(std::string_view name) {
    if (name == "strToInt") {
        return kStrToIntRules;
    }
    if (name == "decimal") {
        return kDecimalInt;
    }
    if (name == "server") {
        return kServerLongLong;
    }
    if (name == "seconds") {
        return kDigitsFromOne;
    }
    if (name == "port") {
        return kPort;
    }
    return kBlanksAroundOrHex;
}

// number, outside and none build the three kinds of case, so each table entry reads as its
// expected outcome.
WholeNumberCase number(const char* rules, const char* text, long long value) {
    return {rules, text, Kind::Number, value};
}
WholeNumberCase outside(const char* rules, const char* text) {
    return {rules, text, Kind::OutsideRange, 0};
}
WholeNumberCase none(const char* rules, const char* text) {
    return {rules, text, Kind::NoNumber, 0};
}

class WholeNumberTest : public ::testing::TestWithParam<WholeNumberCase> {};

// readWholeNumber gives the kind. wholeNumber must give the same value for a Number and nullopt
// for both OutsideRange and NoNumber, so it cannot tell those two apart.
TEST_P(WholeNumberTest, ReadsTheTextByTheRules) {
    const WholeNumberCase& c = GetParam();
    const WholeNumberReading reading = readWholeNumber(c.text, rulesNamed(c.rules));
    EXPECT_EQ(reading.kind, c.kind);
    if (c.kind == Kind::Number) {
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(wholeNumber(c.text, rulesNamed(c.rules)), c.value);
    } else {
        EXPECT_EQ(wholeNumber(c.text, rulesNamed(c.rules)), std::nullopt);
    }
}

// kStrToIntRules take leading blanks, a sign, and decimal, 0x or $ hexadecimal, in the signed
// 32-bit range. "0x00000000FF" is 255, since leading zeros do not push a number past the range.
// "-0x10" and "+$10" are none: hexadecimal takes no sign. "-2147483647 - 1" keeps the expected
// value an int expression, as 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    StrToInt, WholeNumberTest,
    ::testing::Values(
        number("strToInt", "7", 7), number("strToInt", "  7", 7), number("strToInt", "+7", 7),
        number("strToInt", "-3", -3), number("strToInt", "0", 0), number("strToInt", "-0", 0),
        number("strToInt", "0x1F", 31), number("strToInt", "0X1f", 31),
        number("strToInt", "$1F", 31), number("strToInt", "$ff", 255),
        // The signed 32-bit range's ends, and just past them, in both bases:
        // a hexadecimal number past the range is none, not its two's complement.
        number("strToInt", "2147483647", 2147483647),
        number("strToInt", "-2147483648", -2147483647 - 1), outside("strToInt", "2147483648"),
        outside("strToInt", "-2147483649"), number("strToInt", "$7FFFFFFF", 2147483647),
        number("strToInt", "0x7fffffff", 2147483647), outside("strToInt", "0x80000000"),
        outside("strToInt", "$80000000"), outside("strToInt", "$FFFFFFFF"),
        outside("strToInt", "0xFFFFFFFF"), outside("strToInt", "$100000000"),
        number("strToInt", "0x00000000FF", 255), outside("strToInt", "99999999999999999999999"),
        none("strToInt", "99999999999999999999999x"), none("strToInt", ""), none("strToInt", "   "),
        none("strToInt", "abc"), none("strToInt", "7 "), none("strToInt", "7a"),
        none("strToInt", "1.5"), none("strToInt", "-"), none("strToInt", "$"),
        none("strToInt", "0x"), none("strToInt", "-0x10"), none("strToInt", "+$10"),
        none("strToInt", "$-1"), none("strToInt", "\t7"), none("strToInt", "- 7"),
        none("strToInt", "$1G"), none("strToInt", "\xD9\xA3")));

// "server" reaches past 32 bits but refuses a plus. "18446744073709551616" (2^64) is outside, not
// a wrapped value. "port" checks its own range after reading either base, so "$FFFF" is 65535 and
// "0x10000" is outside.
INSTANTIATE_TEST_SUITE_P(
    OtherRules, WholeNumberTest,
    ::testing::Values(
        // No blanks and no hexadecimal unless the rules say so.
        number("decimal", "-12", -12), number("decimal", "+12", 12), none("decimal", " 12"),
        none("decimal", "12 "), none("decimal", "0x10"), none("decimal", "$10"),
        number("decimal", "0", 0), outside("decimal", "2147483648"),
        // As the server and from_chars write numbers: a minus, never a plus,
        // and the whole range of a long long.
        number("server", "-9223372036854775808", LLONG_MIN),
        number("server", "9223372036854775807", LLONG_MAX),
        outside("server", "9223372036854775808"), outside("server", "-9223372036854775809"),
        outside("server", "18446744073709551616"), number("server", "007", 7), none("server", "+7"),
        none("server", "-"), none("server", ""), none("server", "0x10"),
        // Digits alone, from 1.
        number("seconds", "1", 1), number("seconds", "31536000", 31536000), outside("seconds", "0"),
        outside("seconds", "31536001"), none("seconds", "-1"), none("seconds", "+1"),
        none("seconds", " 1"),
        // Blanks at both ends, hexadecimal too.
        number("blanks", "  $1F  ", 31), number("blanks", " -5 ", -5),
        number("blanks", "0x10 ", 16), none("blanks", "$ 1F"), none("blanks", "\t5"),
        none("blanks", "  "),
        // A range of the caller's own, in either base.
        number("port", "0", 0), number("port", "-0", 0), number("port", "65535", 65535),
        number("port", "$FFFF", 65535), number("port", " 3306", 3306), outside("port", "65536"),
        outside("port", "0x10000"), outside("port", "-1"), none("port", "3306 ")));

// strToInt throws an Exception whose message quotes the text, the empty text as ''. A text that is
// no number and one outside the range ("2147483648") fail the same way. " $10" reading 16 shows it
// takes a leading blank and $ hexadecimal.
TEST(StrToInt, FailsWithTheTextInTheMessage) {
    EXPECT_EQ(strToInt("3306"), 3306);
    EXPECT_EQ(strToInt(" $10"), 16);
    for (const char* text : {"abc", "2147483648", ""}) {
        try {
            strToInt(text);
            FAIL() << "no failure for '" << text << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

// ------------------------------------------------------------- lower case

struct LowerCaseCase {
    const char* text;
    const char* unicode; // every script's letters
    const char* ascii;   // A to Z alone
};

// Each text runs with the default letters and with Letters::Unicode, which must agree, and with
// Letters::Ascii, where only the bytes A to Z change.
TEST(LowerCase, UnicodesOrAToZAlone) {
    const LowerCaseCase cases[] = {
        {"OPER", "oper", "oper"},
        {"SeNhA_123!", "senha_123!", "senha_123!"},
        {"ÇÃÉÕÜ", "çãéõü", "ÇÃÉÕÜ"},
        {"ŁŻŚ", "łżś", "ŁŻŚ"},
        {"×ß€", "×ß€", "×ß€"},        // no case
        {"İ\u212A", "ik", "İ\u212A"}, // never an ASCII letter out of another one
        {"Client-Server", "client-server", "client-server"},
        {"\xC3", "\xC3", "\xC3"},       // a cut sequence stays as it is
        {"A\xFFZ", "a\xFFz", "a\xFFz"}, // so does a byte that begins no character
        {"", "", ""},
    };
    for (const LowerCaseCase& c : cases) {
        EXPECT_EQ(toLowerCase(c.text), c.unicode) << c.text;
        EXPECT_EQ(toLowerCase(c.text, Letters::Unicode), c.unicode) << c.text;
        EXPECT_EQ(toLowerCase(c.text, Letters::Ascii), c.ascii) << c.text;
    }
}

TEST(LowerCase, OfOneCharacter) {
    EXPECT_EQ(lowerCaseOf(U'A'), U'a');
    EXPECT_EQ(lowerCaseOf(U'\u0130'), U'i'); // capital I with dot above
    EXPECT_EQ(lowerCaseOf(U'\u03A3'), U'\u03C3');
    EXPECT_EQ(lowerCaseOf(U'\U00010400'), U'\U00010428');
    EXPECT_EQ(lowerCaseOf(U'a'), U'a');
    EXPECT_EQ(lowerCaseOf(U'1'), U'1');
    EXPECT_EQ(lowerCaseOf(U'\U0010FFFF'), U'\U0010FFFF');
}

// ----------------------------------------------------------------- blanks

TEST(Trim, TakesTheBlanksOffBothEndsOnly) {
    // trim takes only the characters of its set off the ends; the default set is kBlank, so tabs
    // stay.
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("a"), "a");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("\ta\t"), "\ta\t"); // a tab is no blank unless named
    EXPECT_EQ(trim(" \t a\t \t", kBlankOrTab), "a");
    EXPECT_EQ(trim("\t \t", kBlankOrTab), "");
    // kWhiteSpace also takes carriage return, newline, vertical tab and form feed as well as blank
    // and tab, while kBlankOrTab leaves a carriage return, as the next line shows.
    EXPECT_EQ(trim("\r\n\v\f a b\t\n", kWhiteSpace), "a b");
    EXPECT_EQ(trim("\ra\r", kBlankOrTab), "\ra\r");
}

// ------------------------------------------------------------------ UTF-8

TEST(TruncateUtf8, CountsCharactersNotBytes) {
    EXPECT_EQ(truncateUtf8("abcdef", 3), "abc");
    // The count is in characters: "ãéí" is six bytes, and its first two characters, four bytes,
    // are kept.
    EXPECT_EQ(truncateUtf8("ãéí", 2), "ãé");
    EXPECT_EQ(truncateUtf8("ab", 5), "ab");
    // A four-byte character counts as one, so a limit of 2 keeps "a" and all four bytes after it
    // and drops "z".
    EXPECT_EQ(truncateUtf8("a\xF0\x9F\x98\x80z", 2), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(truncateUtf8("", 3), "");
    // A byte that begins no character counts as one.
    EXPECT_EQ(truncateUtf8("\xC3"
                           "ab",
                           2),
              "\xC3"
              "a");
    // A byte that begins no character counts as one character and is kept whole, so \xFF alone is
    // kept of \xFF\xFE.
    EXPECT_EQ(truncateUtf8("\xFF\xFE", 1), "\xFF");
}

// A byte sequence, the code point it should decode to (nullopt when not well-formed) and its
// length in bytes.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::optional<char32_t> character;
    std::size_t length;
};

TEST(Utf8, ReadsWellFormedCharactersOnly) {
    const Utf8Case cases[] = {
        {"ascii", "a", U'a', 1},
        {"two_bytes", "\xC3\xA3", U'\u00E3', 2},
        {"three_bytes", "\xE2\x82\xAC", U'\u20AC', 3},
        {"four_bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"lone_continuation", "\x80", std::nullopt, 0},
        {"cut", "\xE2\x82", std::nullopt, 0},
        {"overlong", "\xC0\x80", std::nullopt, 0},
        {"overlong_three", "\xE0\x80\x80", std::nullopt, 0},
        {"surrogate", "\xED\xA0\x80", std::nullopt, 0},
        {"past_unicode", "\xF4\x90\x80\x80", std::nullopt, 0},
        {"no_lead", "\xFF", std::nullopt, 0},
        {"continuation_missing",
         "\xC3"
         "a",
         std::nullopt, 0},
    };
    // utf8CharacterAt at offset 0 and isValidUtf8 must agree on whether each sequence is
    // well-formed. Overlong forms, a surrogate, a code point past U+10FFFF, a cut and a missing
    // continuation all count as not. ASSERT stops the test at a mismatch, so the dereference below
    // never meets nullopt.
    for (const Utf8Case& c : cases) {
        const auto read = utf8CharacterAt(c.bytes, 0);
        ASSERT_EQ(read.has_value(), c.character.has_value()) << c.name;
        EXPECT_EQ(isValidUtf8(c.bytes), c.character.has_value()) << c.name;
        if (read) {
            EXPECT_EQ(read->c, *c.character) << c.name;
            EXPECT_EQ(read->length, c.length) << c.name;
            // Writing the decoded code point back with appendUtf8 must give the same bytes, which
            // holds because only shortest forms are accepted.
            std::string written;
            appendUtf8(written, read->c);
            EXPECT_EQ(written, c.bytes) << c.name;
        }
    }
}

TEST(FormatMessage, PutsTheTextInPlaceOfTheMark) {
    // The %s mark is replaced by the text; a message without a mark comes back unchanged, and an
    // empty text in place of a lone mark leaves nothing.
    EXPECT_EQ(formatMessage("Field '%s' not found", "codigo"), "Field 'codigo' not found");
    EXPECT_EQ(formatMessage("no mark", "x"), "no mark");
    EXPECT_EQ(formatMessage("%s", ""), "");
}

} // namespace
} // namespace tavrel
