// The real program on a desktop (an X server of the test's own): the window
// waits for its user as it always did, and the exit status after the user
// answers the boxes and clicks "Cancelar" tells how the run ended.
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/small_network.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include <sys/stat.h>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::InstalledProgram;
using testing::kHangMs;
using testing::kStaysOpenMs;
using testing::setKey;
using testing::SettingsLines;
using testing::TestDatabase;
using testing::VirtualDisplay;

// "Cancelar", in the window's client area.
constexpr int kCancelarX = 168 + 37;
constexpr int kCancelarY = 320 + 12;

struct WindowCase {
    const char* name;
    std::function<void(TestDatabase&, SettingsLines&)> arrange;
    int boxes;                   // boxes the user answers with OK before the window shows
    bool waits;                  // the window stays for the user, who clicks "Cancelar"
    int status;                  // the exit status at the end
    int rows;                    // commission rows written
    bool writeProtected = false; // ERP.INI cannot be written: every close reports it
    // Standard error: a run that did not complete leaves one line with why.
    const char* stderrPattern = "";
};

const WindowCase kCases[] = {
    {"complete_run", [](TestDatabase&, SettingsLines&) {}, 0, false, 0, 6},
    // The run's own close cannot save: its box is answered and the program
    // ends all the same, as it does without a display.
    {"complete_run_write_protected", [](TestDatabase&, SettingsLines&) {}, 1, false, 6, 6, true},
    {"empty_host_then_cancelar", [](TestDatabase&, SettingsLines& s) { setKey(s, "HOST", ""); }, 0,
     true, 3, 0, false,
     "tavrel: not started: HOST is empty in section \\[TAVREL\\] of /[^\n]*/ERP\\.INI\n"},
    {"settings_rejected_then_cancelar",
     [](TestDatabase&, SettingsLines& s) { setKey(s, "DATABASE", "2026-10-17"); }, 1, true, 7, 0,
     false,
     "tavrel: setting cannot be used: DATABASE: '2026-10-17' is not a day as dd/mm/yyyy, or "
     "nothing for the current month\n"},
    {"wrong_password_then_cancelar",
     [](TestDatabase&, SettingsLines& s) { setKey(s, "SENHA", "errada"); }, 0, true, 4, 0, false,
     "tavrel: no connection: Access denied for user 'tavrel'@'[^']*' \\(using password: YES\\)\n"},
    {"missing_levels_table_then_cancelar",
     [](TestDatabase& db, SettingsLines&) { db.exec("drop table nivel_comissao"); }, 1, true, 5, 0,
     false, "tavrel: stopped: Table '[^']*\\.nivel_comissao' doesn't exist\n"},
    {"no_levels_then_cancelar",
     [](TestDatabase& db, SettingsLines&) { db.exec("delete from nivel_comissao"); }, 1, true, 5, 0,
     false,
     "tavrel: stopped: Atenção! É necessário definir os níveis de comissão para poder "
     "continuar!\n"},
};

class ProgramWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ProgramWindowTest, TheExitStatusTellsHowTheRunEnded) {
    const WindowCase& c = GetParam();
    VirtualDisplay display;
    TestDatabase db;
    testing::insertSmallNetwork(db);
    SettingsLines settings = testing::settingsFor(db);
    setKey(settings, "USUARIO", "TAVREL"); // held and written back in lower case
    c.arrange(db, settings);
    const std::string before = testing::settingsText(settings);
    InstalledProgram program(before);
    program.useDisplay(display.name());
    if (c.writeProtected) {
        ASSERT_EQ(::chmod(program.settingsPath().c_str(), 0444), 0);
    }

    program.process().start();
    ASSERT_TRUE(program.process().waitForStarted(kHangMs));
    for (int box = 0; box < c.boxes; ++box) {
        const std::string shown = display.waitForWindow("^Tavrel $");
        ASSERT_FALSE(shown.empty()) << "no box; " << program.output();
        display.pressReturn(shown);
    }
    if (c.waits) {
        const std::string window = display.waitForWindow("^Tavrel MMN$");
        ASSERT_FALSE(window.empty()) << program.output();
        EXPECT_FALSE(program.process().waitForFinished(kStaysOpenMs)) << program.output();
        EXPECT_EQ(testing::readFile(program.settingsPath()), before) << "saved before the close";
        display.click(window, kCancelarX, kCancelarY);
    }
    ASSERT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), c.status) << program.output();
    EXPECT_EQ(std::stoi(db.value("select count(*) from comissao_clie")), c.rows);
    if (c.writeProtected) {
        EXPECT_EQ(testing::readFile(program.settingsPath()), before);
    } else {
        // Every close writes the fields back.
        EXPECT_NE(testing::readFile(program.settingsPath()).find("\nUSUARIO=tavrel\n"),
                  std::string::npos);
    }
    // Nothing on standard output with a display: the summary is for schedulers.
    EXPECT_EQ(program.process().readAllStandardOutput().toStdString(), "");
    // The program's own lines; Qt may add its warnings about the desktop session.
    const QString errors = QString::fromUtf8(program.process().readAllStandardError());
    std::string ownLines;
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("tavrel: "))) {
            ownLines += line.toStdString() + "\n";
        }
    }
    EXPECT_TRUE(std::regex_match(ownLines, std::regex(c.stderrPattern))) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, ProgramWindowTest, ::testing::ValuesIn(kCases),
                         testing::caseName);

} // namespace
} // namespace tavrel
