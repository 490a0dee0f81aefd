/*
 * Tests the models behind the window's input boxes. NumericBox reads typed text as a whole number
 * under a given decimal format. DateBox holds a day/month/year mask and normalizes or refuses what
 * it is given. TextBox lowers case, keeps one line and checks an encoding. The tests also cover
 * the change notifier these boxes use to tell listeners. Each box is driven through setText,
 * setEditText, normalize and leaveEdit in the order a window would call them, and both the text
 * kept and the number or date read back are checked. Refusals come as Exception, whose message is
 * compared word for word.
 */
#include "fields/fields.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavrel {
namespace {

// One typed text. When it is taken, text is what the box then shows and value is what asInteger
// gives. When rejected is set, text is the blank-trimmed form that the error message quotes, and
// value is not used.
struct NumericCase {
    const char* typed;
    const char* text; // the box's text after setting, or the error's cleaned text
    int value;
    bool rejected = false;
};

// Names each case by its typed text alone, so gtest's output shows what was typed.
void PrintTo(const NumericCase& c, std::ostream* os) {
    *os << "'" << c.typed << "'";
}

// The decimal mark comes first, then the thousands separator, going by the cases: with
// kCommaDecimal, "1.234" reads 1234 and "2,5" rounds to 3.
const NumberFormat kDotDecimal{".", ","};
const NumberFormat kCommaDecimal{",", "."};

// Combine pairs one format with each case list, so the same test body runs under both decimal
// conventions.
class NumericBoxTest : public ::testing::TestWithParam<std::tuple<NumberFormat, NumericCase>> {};

// A rejected text leaves the box as it was built: holding 77, setText("abc") throws and text()
// stays "77". Taken texts show, by the cases, that zero is held as an empty text while displayText
// gives "0". Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. "-0.4" rounds to zero
// and so to an empty text.
TEST_P(NumericBoxTest, TextBecomesAWholeNumber) {
    const auto& [format, c] = GetParam();
    // Starting from 77 lets a refused text be told apart from a box that fell back to zero.
    NumericBox box(77, format);
    if (c.rejected) {
        try {
            box.setText(c.typed);
            FAIL() << "accepted '" << c.typed << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(),
                      std::string("'") + c.text + "' is not a valid floating point value");
        }
        EXPECT_EQ(box.text(), "77"); // number and text kept
        EXPECT_EQ(box.asInteger(), 77);
        return;
    }
    box.setText(c.typed);
    EXPECT_EQ(box.text(), c.text) << "typed '" << c.typed << "'";
    EXPECT_EQ(box.asInteger(), c.value);
    EXPECT_EQ(box.displayText(), std::to_string(c.value));
}

// With the dot format, blanks at the ends and a leading + are dropped, a comma is a thousands
// separator, an exponent reads as in "1e3" to 1000, and an empty text or a lone "-" means zero. A
// second point, an exponent with no digits or no mantissa, a doubled sign, hexadecimal and an
// exponent too large to hold are all refused.
INSTANTIATE_TEST_SUITE_P(
    DotDecimal, NumericBoxTest,
    ::testing::Combine(
        ::testing::Values(kDotDecimal),
        ::testing::Values(
            NumericCase{"1", "1", 1}, NumericCase{"0", "", 0}, NumericCase{"-3", "-3", -3},
            NumericCase{"", "", 0}, NumericCase{"-", "", 0}, NumericCase{"  42  ", "42", 42},
            NumericCase{"+5", "5", 5}, NumericCase{"1,234", "1234", 1234},
            NumericCase{"2.4", "2", 2}, NumericCase{"2.5", "3", 3}, NumericCase{"-2.5", "-3", -3},
            NumericCase{"-0.4", "", 0}, NumericCase{"1e3", "1000", 1000}, NumericCase{".5", "1", 1},
            NumericCase{"abc", "abc", 0, true}, NumericCase{" abc ", "abc", 0, true},
            NumericCase{"1.2.3", "1.2.3", 0, true}, NumericCase{"1e", "1e", 0, true},
            NumericCase{"e5", "e5", 0, true}, NumericCase{"--1", "--1", 0, true},
            NumericCase{"1e999", "1e999", 0, true}, NumericCase{"0x10", "0x10", 0, true})));

// With the marks swapped, the point is a thousands separator even in "1.5", which reads 15. Two
// commas are refused.
INSTANTIATE_TEST_SUITE_P(
    CommaDecimal, NumericBoxTest,
    ::testing::Combine(::testing::Values(kCommaDecimal),
                       ::testing::Values(NumericCase{"1.234", "1234", 1234},
                                         NumericCase{"2,5", "3", 3}, NumericCase{"1.5", "15", 15},
                                         NumericCase{"7", "7", 7},
                                         NumericCase{"1,2,3", "1,2,3", 0, true})));

// WindowFields gives its boxes starting values, seen both as text and as a number.
TEST(NumericBox, StartsWithItsValue) {
    WindowFields fields;
    EXPECT_EQ(fields.company.text(), "1");
    EXPECT_EQ(fields.commissionUser.text(), "37");
    EXPECT_EQ(fields.movementType.asInteger(), 1);
}

// Text set through setEditText is read on each asInteger call and truncated toward zero, unlike
// setText, which rounds: "12.7" gives 12 and "-12.7" gives -12. Unreadable edit text gives 0
// instead of throwing.
TEST(NumericBox, ReadsTheTextBeingTypedAnew) {
    NumericBox box(0);
    box.setEditText("12.7");
    EXPECT_EQ(box.asInteger(), 12); // the fraction is dropped, not rounded
    box.setEditText("-12.7");
    EXPECT_EQ(box.asInteger(), -12);
    box.setEditText("x");
    EXPECT_EQ(box.asInteger(), 0);
}

// setText keeps a number beyond int's range as typed. The failure comes only when asInteger hands
// it on, with the integer message rather than the floating point one.
TEST(NumericBox, RefusesToHandOnAWrappedCode) {
    NumericBox box(0);
    box.setText("99999999999"); // held as a number, as typed
    EXPECT_EQ(box.text(), "99999999999");
    EXPECT_EQ(box.displayText(), "99999999999");
    try {
        (void)box.asInteger();
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "'99999999999' is not a valid integer value");
    }
}

// setAsInteger(0) clears the text, as setText does for zero, while displayText still gives "0".
TEST(NumericBox, SetAsIntegerSetsTheText) {
    NumericBox box(5);
    box.setAsInteger(0);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.displayText(), "0");
    box.setAsInteger(-3);
    EXPECT_EQ(box.text(), "-3");
}

// The numeric box's own reading of a whole number as it stands, which the
// settings file's numeric keys are held to: the box's blanks and "-" alone,
// nothing that it would round or read as another number.
struct AsItStandsCase {
    const char* text;
    // nullopt where wholeNumberAsItStands refuses the text.
    std::optional<int> value;
};

void PrintTo(const AsItStandsCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class WholeNumberAsItStandsTest : public ::testing::TestWithParam<AsItStandsCase> {};

// Each text the function takes must read the same through a NumericBox, so the settings file and
// the box agree on it. Refused texts are not put to the box, since it may round or convert some of
// them, such as "1.6" or "1e3".
TEST_P(WholeNumberAsItStandsTest, IsWhatTheBoxTakesUnchanged) {
    const AsItStandsCase& c = GetParam();
    EXPECT_EQ(wholeNumberAsItStands(c.text), c.value);
    if (c.value) { // the box itself reads the same
        NumericBox box(77);
        box.setText(c.text);
        EXPECT_EQ(box.asInteger(), *c.value);
    }
}

// Taken: blanks at the ends, one sign, leading zeros and the whole of int's range, with an
// all-blank text or a lone "-" as zero. Refused: "+" alone, a point, a thousands separator, an
// exponent, inner blanks, a tab, hexadecimal, a currency sign and anything out of range. The
// lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int before it is
// negated.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberAsItStandsTest,
    ::testing::Values(AsItStandsCase{"8", 8}, AsItStandsCase{" 8 ", 8}, AsItStandsCase{"+8", 8},
                      AsItStandsCase{"-8", -8}, AsItStandsCase{"008", 8}, AsItStandsCase{"", 0},
                      AsItStandsCase{"   ", 0}, AsItStandsCase{"-", 0}, AsItStandsCase{" - ", 0},
                      AsItStandsCase{"2147483647", 2147483647},
                      AsItStandsCase{"-2147483648", -2147483647 - 1},
                      AsItStandsCase{"2147483648", std::nullopt},
                      AsItStandsCase{"-2147483649", std::nullopt},
                      AsItStandsCase{"+", std::nullopt}, AsItStandsCase{"1.6", std::nullopt},
                      AsItStandsCase{"1,000", std::nullopt}, AsItStandsCase{"1e3", std::nullopt},
                      AsItStandsCase{"1 2", std::nullopt}, AsItStandsCase{"\t8", std::nullopt},
                      AsItStandsCase{"0x10", std::nullopt}, AsItStandsCase{"$10", std::nullopt},
                      AsItStandsCase{"abc", std::nullopt}));

// A box that is left as it was has not changed, and says nothing: what listens
// (the settings, for what the operator corrected) hears only real changes.
TEST(Boxes, ABoxLeftAsItWasTellsNothing) {
    // The day box is normalized before subscribing, so leaving it at once changes nothing. The
    // counts then show which calls notify. Setting the same text again is silent. A typed edit is
    // one change, and leaving a box whose typed text is rewritten is another.
    WindowFields fields;
    fields.day.setText("15/03/2024");
    fields.day.normalize();
    int changes = 0;
    const auto numeric = fields.company.onChanged.subscribe([&] { ++changes; });
    const auto day = fields.day.onChanged.subscribe([&] { ++changes; });
    const auto text = fields.host.onChanged.subscribe([&] { ++changes; });
    fields.company.leaveEdit();
    fields.day.leaveEdit();
    fields.host.leaveEdit();
    fields.company.setText("1");
    EXPECT_EQ(changes, 0);
    fields.company.setEditText("01"); // typed
    EXPECT_EQ(changes, 1);
    fields.company.leaveEdit(); // the typed text becomes "1"
    EXPECT_EQ(changes, 2);
    fields.day.setText("1/4/2024");
    fields.day.leaveEdit(); // written in the mask's form
    // Two changes here: setText stores "1/4/2024" as given, and leaveEdit then rewrites it in the
    // mask's form.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(fields.day.text(), "01/04/2024");
}

// A text set on a date box, what normalize turns it into, and the date it stands for. Any text
// that is not a real day in the dd/mm/yyyy form normalizes to the empty mask.
struct DateCase {
    const char* text;
    const char* normalized;
    int year = 0, month = 0, day = 0; // 0: no date
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class DateBoxTest : public ::testing::TestWithParam<DateCase> {};

// date() reads the stored text as it stands, so it must give the same date before and after
// normalize. A case with no date expects 0.0, and encodeDate's optional is dereferenced only for
// real days.
TEST_P(DateBoxTest, NormalizesWhenItsControlIsCreated) {
    const DateCase c = GetParam();
    DateBox box;
    box.setText(c.text);
    EXPECT_EQ(box.text(), c.text); // stored unchanged until then
    const DateTime expected = c.year ? *encodeDate(c.year, c.month, c.day) : 0.0;
    EXPECT_EQ(box.date(), expected);
    box.normalize();
    EXPECT_EQ(box.text(), c.normalized);
    EXPECT_EQ(box.date(), expected);
}

// A single digit or a blank inside a field is padded with a zero. 29 February is kept only in a
// leap year. A day past the month's end, a two-digit year, a month past 12, a time after the date
// and a year-first order all give the empty mask.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateBoxTest,
    ::testing::Values(DateCase{"15/03/2024", "15/03/2024", 2024, 3, 15},
                      DateCase{"5/3/2024", "05/03/2024", 2024, 3, 5},
                      DateCase{" 5/ 3/2024", "05/03/2024", 2024, 3, 5},
                      DateCase{"29/02/2024", "29/02/2024", 2024, 2, 29},
                      DateCase{"31/02/2024", "  /  /    "}, DateCase{"29/02/2023", "  /  /    "},
                      DateCase{"abc", "  /  /    "}, DateCase{"", "  /  /    "},
                      DateCase{"  /  /    ", "  /  /    "}, DateCase{"/  /", "  /  /    "},
                      DateCase{"15/03/24", "  /  /    "}, DateCase{"15/13/2024", "  /  /    "},
                      DateCase{"15/03/2024 10:00", "  /  /    "},
                      DateCase{"2024-03-15", "  /  /    "}));

// setDate writes the masked form. Date 0 writes the empty mask, the same value date() gives for
// it.
TEST(DateBox, StartsEmptyAndTakesPickedDays) {
    DateBox box;
    EXPECT_EQ(box.text(), "  /  /    ");
    EXPECT_EQ(box.date(), 0);
    box.setDate(*encodeDate(2019, 5, 10));
    EXPECT_EQ(box.text(), "10/05/2019");
    box.setDate(0);
    EXPECT_EQ(box.text(), "  /  /    ");
}

// When refused is set, leaveEdit throws and kept is the day the box held before the typed text.
struct LeftDateCase {
    const char* typed;
    const char* kept; // the text once the box is left
    bool refused;
};

void PrintTo(const LeftDateCase& c, std::ostream* os) {
    *os << "'" << c.typed << "'";
}

class LeftDateBoxTest : public ::testing::TestWithParam<LeftDateCase> {};

// The box first keeps 15/03/2024 through setDate, so a refused text shows that leaving restores
// it. The empty mask is taken as no day at all. A partly filled mask, such as a day and month with
// no year, is refused like a day that does not exist.
TEST_P(LeftDateBoxTest, KeepsARealDayOrNoneAndGoesBackOtherwise) {
    const LeftDateCase& c = GetParam();
    DateBox box;
    box.setDate(*encodeDate(2024, 3, 15));
    box.setText(c.typed);
    if (c.refused) {
        try {
            box.leaveEdit();
            FAIL() << "kept '" << c.typed << "'";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), std::string("'") + c.typed + "' is not a valid date");
        }
    } else {
        box.leaveEdit();
    }
    EXPECT_EQ(box.text(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeftDateBoxTest,
                         ::testing::Values(LeftDateCase{"01/04/2024", "01/04/2024", false},
                                           LeftDateCase{" 1/ 4/2024", "01/04/2024", false},
                                           LeftDateCase{"2 /1 /2024", "02/01/2024", false},
                                           LeftDateCase{"29/02/2024", "29/02/2024", false},
                                           LeftDateCase{"  /  /    ", "  /  /    ", false},
                                           LeftDateCase{"31/02/2024", "15/03/2024", true},
                                           LeftDateCase{"29/02/2023", "15/03/2024", true},
                                           LeftDateCase{"99/99/9999", "15/03/2024", true},
                                           LeftDateCase{"00/00/0000", "15/03/2024", true},
                                           LeftDateCase{"15/03/    ", "15/03/2024", true},
                                           LeftDateCase{"  /  /2024", "15/03/2024", true}));

// A "/" typed at each place of the mask: where the caret goes and what the
// box then holds.
TEST(DateBox, ASeparatorAfterOneDigitCompletesItsField) {
    // Trace of the first case: caret 1 follows the day's digit "2", so the day becomes "02", the
    // caret moves past the "/" to 3, and the "0" that was shown after the 2 is dropped.
    const struct {
        const char* text;
        std::size_t caret;
        std::size_t next;
        const char* after;
    } cases[] = {
        {"20/01/2024", 1, 3, "02/01/2024"}, // over a shown day: the 0 shown is not kept
        {"2 /  /    ", 1, 3, "02/  /    "}, // in the emptied box
        {"02/11/2024", 4, 6, "02/01/2024"},
        {"02/1 /    ", 4, 6, "02/01/    "},
        {"15/03/2024", 2, 3, "15/03/2024"}, // a whole field: stepped over
        {"15/03/2024", 5, 6, "15/03/2024"},
        {"15/03/2024", 0, 0, "15/03/2024"}, // nothing typed in the field yet
        {"15/03/2024", 3, 3, "15/03/2024"},
        {"15/03/2024", 7, 7, "15/03/2024"}, // the year has no separator after it
        {"15/03/2024", 10, 10, "15/03/2024"},
        {"  /  /    ", 1, 1, "  /  /    "}, // no digit before the caret
        {"abc", 1, 1, "abc"},               // not in the mask's form
    };
    // Each case gets a fresh box, since typeSeparator rewrites the text the box holds.
    for (const auto& c : cases) {
        DateBox box;
        box.setText(c.text);
        EXPECT_EQ(box.typeSeparator(c.caret), c.next) << c.text << " at " << c.caret;
        EXPECT_EQ(box.text(), c.after) << c.text << " at " << c.caret;
    }
}

// Each day that leaveEdit keeps becomes the one it goes back to. A refused 31 April therefore
// restores 1 April, not the empty mask the box started with.
TEST(DateBox, GoesBackToTheDayLastKeptNotTheFirst) {
    DateBox box;
    box.setText("01/04/2024");
    box.leaveEdit();
    box.setText("31/04/2024");
    EXPECT_THROW(box.leaveEdit(), Exception);
    EXPECT_EQ(box.text(), "01/04/2024");
}

// Leaving runs the same check asInteger would. A value past int's range, including one that only
// its fraction carries past, is refused with the integer message, and unreadable text with the
// floating point one. Either way the text goes back to "77". Blanks around the typed text are left
// out of the message.
TEST(NumericBox, LeavingRefusesWhatCannotBeHandedOnAndKeepsTheNumber) {
    const struct {
        const char* typed;
        const char* error; // nullptr: taken
        const char* text;
    } cases[] = {
        {"2147483647", nullptr, "2147483647"},
        {"-2147483648", nullptr, "-2147483648"},
        {"2147483648", "'2147483648' is not a valid integer value", "77"},
        {"-2147483649", "'-2147483649' is not a valid integer value", "77"},
        {" 99999999999 ", "'99999999999' is not a valid integer value", "77"},
        {"2147483647.5", "'2147483647.5' is not a valid integer value", "77"},
        {"x", "'x' is not a valid floating point value", "77"},
    };
    for (const auto& c : cases) {
        NumericBox box(77);
        box.setEditText(c.typed);
        try {
            box.leaveEdit();
            EXPECT_EQ(c.error, nullptr) << "took '" << c.typed << "'";
        } catch (const Exception& e) {
            ASSERT_NE(c.error, nullptr) << "refused '" << c.typed << "': " << e.message();
            EXPECT_EQ(e.message(), c.error);
        }
        EXPECT_EQ(box.text(), c.text) << c.typed;
        EXPECT_NO_THROW((void)box.asInteger()) << c.typed; // a save cannot fail on it
    }
}

// WindowFields makes only the user and password boxes lower case as text is set, including letters
// beyond ASCII. The host box keeps the case it was given.
TEST(TextBox, LowerCaseBoxesLowerEveryLetter) {
    WindowFields fields;
    fields.user.setText("OPER");
    fields.password.setText("SeNhA Ç");
    fields.host.setText("DB.Example");
    EXPECT_EQ(fields.user.text(), "oper");
    EXPECT_EQ(fields.password.text(), "senha ç");
    EXPECT_EQ(fields.host.text(), "DB.Example");
}

// Unicode's simple lower case: one character for one, whatever the script.
TEST(TextBox, LowerCaseIsUnicodesForEveryScript) {
    // Each set text must come back as held from both lowering boxes, while the database box keeps
    // it unchanged. Bytes that do not form a valid UTF-8 character pass through untouched, and the
    // letters next to them are still lowered.
    const struct {
        const char* set;
        const char* held;
    } cases[] = {
        {"ÇÃO_İ_ΣΑ_ДБ_ẞ_ǄŸ", "ção_i_σα_дб_ß_ǆÿ"}, // İ gives i, never the dotless ı
        {"ǅ ǈ ǋ ǲ", "ǆ ǉ ǌ ǳ"},                   // the title-case pairs
        {"ΌΣΟΣ ΆΈΉ Ϊ", "όσοσ άέή ϊ"},             // no final sigma: one for one
        {"ЁЖЯ ЇЄҐ Ӂ", "ёжя їєґ ӂ"},
        {"ԱԲ ႠႡ ᏣᏤ", "աբ ⴀⴁ ꮳꮴ"}, // Armenian, Georgian, Cherokee
        {"ȺȾ", "ⱥⱦ"},                       // two bytes become three
        {"\u2126\u212A\u212B", "ωkå"},      // the ohm, kelvin and angstrom signs
        {"ＡＢ", "ａｂ"},                   // full width
        {"\xF0\x90\x90\x80\xF0\x9E\xA4\x80", "\xF0\x90\x90\xA8\xF0\x9E\xA4\xA2"}, // Deseret, Adlam
        {"ß ı ŉ ΐ 1_ä €", "ß ı ŉ ΐ 1_ä €"}, // lower case or no case already
        {"A\xC3", "a\xC3"},                 // a cut sequence stays as it is
        {"\xED\xA0\x80Z", "\xED\xA0\x80z"}, // so does an encoded surrogate
        {"\xC0\xC1\xF5X", "\xC0\xC1\xF5x"}, // and bytes that begin no character
    };
    for (const auto& c : cases) {
        WindowFields fields;
        fields.password.setText(c.set);
        EXPECT_EQ(fields.password.text(), c.held) << c.set;
        fields.user.setText(c.set);
        EXPECT_EQ(fields.user.text(), c.held) << c.set;
        fields.database.setText(c.set);
        EXPECT_EQ(fields.database.text(), c.set) << "only the user and password boxes lower";
    }
}

// Carriage returns and line feeds are removed, not replaced by blanks, so the pieces join.
TEST(TextBox, HoldsOneLine) {
    TextBox box;
    box.setText("a\r\nb\nc");
    EXPECT_EQ(box.text(), "abc");
}

// Left, a box keeps only what ERP.INI's encoding holds: the whole of Unicode
// in UTF-8, Windows-1252's characters, or ASCII alone where the system's code
// page is one the program does not write.
TEST(TextBox, KeepsWhatTheFilesEncodingHolds) {
    // holdOnly sets the encoding that leaveEdit checks the text against. A text the encoding
    // cannot hold is refused with a message naming the encoding, and the box goes back to the
    // "before" that setText gave it.
    const struct {
        TextEncoding encoding;
        const char* typed;
        bool kept;
    } cases[] = {
        {TextEncoding::Utf8, "jo\xC3\xA3o \xCE\xA3", true},
        {TextEncoding::Windows1252, "jo\xC3\xA3o \xE2\x82\xAC", true},
        {TextEncoding::Windows1252, "\xCE\xA3", false},
        {TextEncoding::Ascii, "joao", true},
        {TextEncoding::Ascii, "jo\xC3\xA3o", false},
    };
    for (const auto& c : cases) {
        TextBox box;
        box.holdOnly(c.encoding);
        box.setText("before");
        box.setEditText(c.typed);
        if (c.kept) {
            EXPECT_NO_THROW(box.leaveEdit()) << c.typed;
            EXPECT_EQ(box.text(), c.typed);
        } else {
            try {
                box.leaveEdit();
                ADD_FAILURE() << "kept " << c.typed;
            } catch (const Exception& e) {
                EXPECT_NE(e.message().find("which is written in " + encodingName(c.encoding)),
                          std::string::npos)
                    << e.message();
            }
            EXPECT_EQ(box.text(), "before");
        }
    }
}

// Every setText that changes the text notifies once.
TEST(TextBox, TellsItsWidgetOfEveryChange) {
    TextBox box;
    int changes = 0;
    const auto subscription = box.onChanged.subscribe([&] { ++changes; });
    box.setText("x");
    box.setText("y");
    EXPECT_EQ(changes, 2);
}

// The inner subscription hears setPosition only. Once its handle is destroyed, setMaximum reaches
// the outer one alone, so kept counts both calls and ended counts one.
TEST(ChangeNotifier, AnEndedSubscriptionIsToldNothingMore) {
    ProgressBar bar;
    int kept = 0;
    int ended = 0;
    const auto keep = bar.onChanged.subscribe([&] { ++kept; });
    {
        const auto gone = bar.onChanged.subscribe([&] { ++ended; });
        bar.setPosition(1);
    }
    bar.setMaximum(5);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(ended, 1);
}

// The handle is destroyed after the box and its notifier, so ending it then must not reach into
// the box. The change made while the box lived is still counted.
TEST(ChangeNotifier, ASubscriptionMayOutliveItsModel) {
    int changes = 0;
    ChangeNotifier::Subscription subscription;
    {
        DateBox box;
        subscription = box.onChanged.subscribe([&] { ++changes; });
        box.setText("01/02/2003");
    }
    EXPECT_EQ(changes, 1);
}

// A widget made in answer to a change subscribes while the model is telling
// its listeners; enough of them to move the listeners' storage.
TEST(ChangeNotifier, AListenerMaySubscribeOthersWhileItIsTold) {
    // During notify, sixty-four listeners are added from inside the first one, enough to make the
    // listener storage grow. None of them hears the notify in progress. resize(1) then ends all
    // but the first added.
    ChangeNotifier notifier;
    std::vector<ChangeNotifier::Subscription> added;
    int told = 0;
    int toldLater = 0;
    const auto first = notifier.subscribe([&] {
        ++told;
        for (int i = 0; i < 64; ++i) {
            added.push_back(notifier.subscribe([&] { ++toldLater; }));
        }
    });
    notifier.notify();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldLater, 0) << "a listener subscribed meanwhile hears the next change";
    added.resize(1);
    notifier.notify();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(toldLater, 1) << "the 63 ended subscriptions are told nothing";
}

// The first listener ends the second during the first notify, so the second is told nothing even
// then, although it was subscribed when notifying began.
TEST(ChangeNotifier, AListenerMayEndAnotherOneWhileItIsTold) {
    ChangeNotifier notifier;
    int secondTold = 0;
    std::optional<ChangeNotifier::Subscription> second;
    const auto first = notifier.subscribe([&] { second.reset(); });
    second = notifier.subscribe([&] { ++secondTold; });
    notifier.notify();
    notifier.notify();
    EXPECT_EQ(secondTold, 0);
}

} // namespace
} // namespace tavrel
