// The choice of the messages' language from the user's list of languages,
// and how the values go into a translated text.
#include "app/user_language.h"
#include "platform/translation.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::PrintTo;

// One row of the language table: name becomes the test's name through testing::caseName, languages
// is the user's list in order of preference, and portuguese is the expected answer.
struct LanguagesCase {
    const char* name;
    QStringList languages;
    bool portuguese;
};

class PrefersPortuguese : public ::testing::TestWithParam<LanguagesCase> {};

// The cases show the rule: entries are read in order, and one naming neither English nor
// Portuguese (French, the POSIX "C") is passed over. The first that names one of them decides, and
// an empty list answers false. The region and the separator do not matter, so "pt-BR", "pt_BR" and
// "pt" all count.
TEST_P(PrefersPortuguese, FirstLanguageTheProgramHasDecides) {
    EXPECT_EQ(prefersPortuguese(GetParam().languages), GetParam().portuguese);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PrefersPortuguese,
    ::testing::Values(
        LanguagesCase{"Brazil", {QStringLiteral("pt-BR")}, true},
        LanguagesCase{"Portugal", {QStringLiteral("pt-PT")}, true},
        LanguagesCase{"PortugueseAlone", {QStringLiteral("pt")}, true},
        LanguagesCase{"UnderscoreForm", {QStringLiteral("pt_BR")}, true},
        LanguagesCase{"EnglishFirst", {QStringLiteral("en-US"), QStringLiteral("pt-BR")}, false},
        LanguagesCase{"FrenchPassedOver", {QStringLiteral("fr-FR"), QStringLiteral("pt-BR")}, true},
        LanguagesCase{"FrenchAlone", {QStringLiteral("fr-FR")}, false},
        LanguagesCase{"PosixLocale", {QStringLiteral("C")}, false},
        LanguagesCase{"None", {}, false}),
    testing::caseName);

struct ValuesCase {
    const char* name;
    const char* text;
    std::vector<std::string> values;
    const char* expected;
};

class WithValues : public ::testing::TestWithParam<ValuesCase> {};

// withValues takes a braced list, so each row's vector is spelled out by its size; rows with no
// values, and any with more than two, pass an empty list.
TEST_P(WithValues, PutsEachValueInItsPlace) {
    const ValuesCase& c = GetParam();
    std::string text;
    switch (c.values.size()) {
    case 1:
        text = withValues(c.text, {c.values[0]});
        break;
    case 2:
        text = withValues(c.text, {c.values[0], c.values[1]});
        break;
    default:
        text = withValues(c.text, {});
    }
    EXPECT_EQ(text, c.expected);
}

// The rows show one pass over the text: %n is replaced by the nth value wherever it stands. A
// marker that arrives inside a value is not expanded again, and a marker with no value, or a lone
// %, is left as written.
INSTANTIATE_TEST_SUITE_P(
    Texts, WithValues,
    ::testing::Values(ValuesCase{"InOrder", "%1 of %2", {"3", "10"}, "3 of 10"},
                      ValuesCase{"Reordered", "%2: %1", {"a", "b"}, "b: a"},
                      ValuesCase{"Repeated", "%1 and %1", {"x"}, "x and x"},
                      ValuesCase{"MarkerInAValueStays", "%1 %2", {"%2", "y"}, "%2 y"},
                      ValuesCase{"MarkerWithoutValueStays", "%1 %3", {"a", "b"}, "a %3"},
                      ValuesCase{"PercentSignAlone", "100% of %1", {"x"}, "100% of x"},
                      ValuesCase{"NoValues", "plain %1", {}, "plain %1"}),
    testing::caseName);

// Without a translator set (the tests, and an English user) the English text.
TEST(InUserLanguage, WithoutTranslatorIsTheEnglishText) {
    EXPECT_EQ(inUserLanguage("Report", "complete"), "complete");
}

} // namespace
} // namespace tavrel
