// The real program in the user's language: its own lines (a refused setting,
// a run that could not connect, the summary of a complete run, --help) in
// Brazilian Portuguese where the locale is Portuguese, and in English, as
// they always were, otherwise.
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/small_network.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <regex>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::InstalledProgram;
using testing::kHangMs;
using testing::setKey;
using testing::settingsFor;
using testing::SettingsLines;
using testing::settingsText;
using testing::TestDatabase;

// What a finished process left behind: its exit code, its standard error and its standard output.
struct Ended {
    int status;
    std::string errors;
    std::string output;
};

// Uses EXPECT rather than ASSERT on the wait, so a hung process still returns its output to the
// caller's checks. Both streams are read after the wait, so they hold everything the process
// wrote.
Ended runToItsEnd(InstalledProgram& program, const QStringList& arguments = {}) {
    program.process().setArguments(arguments);
    program.process().start();
    EXPECT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    return {program.process().exitCode(), program.process().readAllStandardError().toStdString(),
            program.process().readAllStandardOutput().toStdString()};
}

// What the program says in one language; the regular expressions match a
// whole line.
struct Language {
    const char* name;
    const char* locale;
    // Matched against standard error. The summaries and helpLine are matched against standard
    // output.
    const char* refusal;
    const char* refusedSummary;
    const char* noConnectionSummary;
    const char* completeSummary;
    const char* helpLine;
};

// Only English and BrazilianPortuguese spell out each summary in full. AmericanEnglish and
// EuropeanPortuguese check only the start of each line and end in ".*". Parentheses and dots are
// escaped, "[0-9.]+ s" accepts any elapsed time, and the settings path must be absolute and end in
// ERP.INI.
const Language kLanguages[] = {
    {"English", "C.UTF-8",
     "tavrel: EMPRESA: 'abc' is not a whole number from -2147483648 to 2147483647",
     "tavrel: setting cannot be used: 0 orders walked, 0 commission rows written, 0 levels left "
     "alone \\(finalised row\\), 1 failures reported, [0-9.]+ s; period: the server's current "
     "month, movement type: any, settings: /.*/ERP\\.INI",
     "tavrel: no connection: 0 orders walked, 0 commission rows written, 0 levels left alone "
     "\\(finalised row\\), 1 failures reported, [0-9.]+ s; period: the server's current month, "
     "movement type: any, settings: /.*/ERP\\.INI",
     "tavrel: complete: [1-9][0-9]* orders walked, [1-9][0-9]* commission rows written, 0 levels "
     "left alone \\(finalised row\\), 0 failures reported, [0-9.]+ s; period: month [0-9]{2}/"
     "[0-9]{4}, movement type: any, settings: /.*/ERP\\.INI",
     "  -h, --help +Displays this help and ends\\."},
    {"AmericanEnglish", "en_US.UTF-8",
     "tavrel: EMPRESA: 'abc' is not a whole number from -2147483648 to 2147483647",
     "tavrel: setting cannot be used: 0 orders walked, .*",
     "tavrel: no connection: 0 orders walked, .*",
     "tavrel: complete: [1-9][0-9]* orders walked, .*",
     "  -h, --help +Displays this help and ends\\."},
    {"BrazilianPortuguese", "pt_BR.UTF-8",
     "tavrel: EMPRESA: 'abc' não é um número inteiro de -2147483648 a 2147483647",
     "tavrel: configuração inutilizável: 0 pedidos percorridos, 0 linhas de comissão gravadas, 0 "
     "níveis mantidos \\(linha finalizada\\), 1 falhas relatadas, [0-9.]+ s; período: o mês "
     "atual do servidor, tipo de movimento: qualquer, configurações: /.*/ERP\\.INI",
     "tavrel: sem conexão: 0 pedidos percorridos, 0 linhas de comissão gravadas, 0 níveis "
     "mantidos \\(linha finalizada\\), 1 falhas relatadas, [0-9.]+ s; período: o mês atual do "
     "servidor, tipo de movimento: qualquer, configurações: /.*/ERP\\.INI",
     "tavrel: concluído: [1-9][0-9]* pedidos percorridos, [1-9][0-9]* linhas de comissão "
     "gravadas, 0 níveis mantidos \\(linha finalizada\\), 0 falhas relatadas, [0-9.]+ s; "
     "período: mês [0-9]{2}/[0-9]{4}, tipo de movimento: qualquer, configurações: "
     "/.*/ERP\\.INI",
     "  -h, --help +Mostra esta ajuda e termina\\."},
    // Portugal's Portuguese is read as Portuguese too: the program has one.
    {"EuropeanPortuguese", "pt_PT.UTF-8",
     "tavrel: EMPRESA: 'abc' não é um número inteiro de -2147483648 a 2147483647",
     "tavrel: configuração inutilizável: 0 pedidos percorridos, .*",
     "tavrel: sem conexão: 0 pedidos percorridos, .*",
     "tavrel: concluído: [1-9][0-9]* pedidos percorridos, .*",
     "  -h, --help +Mostra esta ajuda e termina\\."},
};

// Whether one line of the text matches the pattern as a whole.
bool hasLine(const std::string& text, const std::string& pattern) {
    // std::regex uses ECMAScript here, where ^ and $ match only at the ends of the whole text. The
    // explicit newlines let a match start or end at any line break, and since '.' matches no line
    // terminator, a ".*" in a pattern cannot run into the next line.
    return std::regex_search(text, std::regex("(^|\n)" + pattern + "(\n|$)"));
}

class ProgramLanguage : public ::testing::TestWithParam<Language> {};

// EMPRESA must be a whole number, so "abc" is refused before any connection. The test expects exit
// status 7, the refusal on standard error, and a summary with one failure on standard output.
TEST_P(ProgramLanguage, ARefusedSettingAndItsSummary) {
    const Language& language = GetParam();
    TestDatabase database;
    SettingsLines settings = settingsFor(database);
    setKey(settings, "EMPRESA", "abc");
    InstalledProgram program(settingsText(settings));
    program.useLanguage(language.locale);

    const Ended ended = runToItsEnd(program);

    EXPECT_EQ(ended.status, 7);
    EXPECT_TRUE(hasLine(ended.errors, language.refusal)) << ended.errors;
    EXPECT_TRUE(hasLine(ended.output, language.refusedSummary)) << ended.output;
}

TEST_P(ProgramLanguage, ARefusedLoginAndItsSummary) {
    const Language& language = GetParam();
    TestDatabase database;
    SettingsLines settings = settingsFor(database);
    // The login is refused by the server, which the test expects to end with exit status 4 and the
    // no-connection summary.
    setKey(settings, "SENHA", "not-the-password");
    InstalledProgram program(settingsText(settings));
    program.useLanguage(language.locale);

    const Ended ended = runToItsEnd(program);

    EXPECT_EQ(ended.status, 4);
    // The server's own words stay as the server says them.
    EXPECT_TRUE(hasLine(ended.errors, "tavrel: Access denied for user .*")) << ended.errors;
    EXPECT_TRUE(hasLine(ended.output, language.noConnectionSummary)) << ended.output;
}

TEST_P(ProgramLanguage, ACompleteRunsSummary) {
    const Language& language = GetParam();
    TestDatabase database;
    // The complete-run patterns require at least one order and one row ([1-9][0-9]*), so the
    // database needs a network to walk.
    testing::insertSmallNetwork(database);
    InstalledProgram program(settingsText(settingsFor(database)));
    program.useLanguage(language.locale);

    const Ended ended = runToItsEnd(program);

    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_TRUE(hasLine(ended.output, language.completeSummary)) << ended.output;
}

TEST_P(ProgramLanguage, Help) {
    const Language& language = GetParam();
    // Empty settings text, since --help must answer without using any setting.
    InstalledProgram program("");
    program.useLanguage(language.locale);

    const Ended ended = runToItsEnd(program, {QStringLiteral("--help")});

    EXPECT_EQ(ended.status, 0);
    EXPECT_TRUE(hasLine(ended.output, language.helpLine)) << ended.output;
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramLanguage, ::testing::ValuesIn(kLanguages),
                         testing::caseName);

// LANGUAGE, the list of languages most preferred first, comes before the
// locale's own language, as gettext's programs take it.
TEST(ProgramLanguageList, LanguageListComesFirst) {
    InstalledProgram program("");
    program.useLanguage("C.UTF-8");
    // Reads back the environment that useLanguage set and adds to it, so LC_ALL and LANGUAGE below
    // are the values the process sees.
    QProcessEnvironment environment = program.process().processEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr_FR:pt_BR:en_US"));
    program.process().setProcessEnvironment(environment);

    const Ended ended = runToItsEnd(program, {QStringLiteral("--help")});

    // LANGUAGE lists fr_FR first and LC_ALL is English, yet Portuguese help is expected. The
    // program must take the first listed language it can speak, ahead of LC_ALL.
    EXPECT_TRUE(hasLine(ended.output, "  -h, --help +Mostra esta ajuda e termina\\."))
        << ended.output;
}

} // namespace
} // namespace tavrel
