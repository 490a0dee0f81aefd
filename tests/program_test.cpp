// The real program, copied beside an ERP.INI of its own as a user would
// install it, run on the test server.
#include "platform/inifile.h"
#include "support/installed_program.h"
#include "support/small_network.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::commissionRows;
using testing::expectedCommissionRows;
using testing::insertSmallNetwork;
using testing::setKey;
using testing::settingsFor;
using testing::SettingsLines;
using testing::settingsText;
using testing::TempDir;
using testing::TestDatabase;

using testing::InstalledProgram;
using testing::kHangMs;
using testing::kStaysOpenMs;

TEST(Program, ACompleteRunEndsByItselfWithStatusZero) {
    TestDatabase database;
    insertSmallNetwork(database);
    SettingsLines settings = settingsFor(database);
    // The user is set in capitals so that the lower-case value checked below shows the program
    // wrote ERP.INI back on closing.
    setKey(settings, "USUARIO", "TAVREL");
    settings.pop_back(); // no TIPOMOVIMENTO: read as 0, written back
    InstalledProgram program(settingsText(settings));

    program.process().start();
    // The wait is bounded by kHangMs; a false return means the program was still running, and its
    // standard error is printed to show what held it.
    ASSERT_TRUE(program.process().waitForFinished(kHangMs))
        << "the program did not end by itself; its error output: "
        << program.process().readAllStandardError().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);

    EXPECT_EQ(commissionRows(database), expectedCommissionRows());
    // ERP.INI is read again after the run, so these checks see the values the program saved, not
    // the ones the test wrote.
    const IniText ini = IniFile(program.settingsPath()).load();
    EXPECT_EQ(ini.read("TAVREL", "USUARIO"), "tavrel");
    EXPECT_EQ(ini.read("TAVREL", "TIPOMOVIMENTO"), "0");
    // the empty date box as shown, blanks included
    EXPECT_NE(testing::readFile(program.settingsPath()).find("\nDATABASE=  /  /    \n"),
              std::string::npos);
    // BANCO is expected back as the test database's own name.
    EXPECT_EQ(ini.read("TAVREL", "BANCO"), database.name());
}

TEST(Program, WithAnEmptyHostTheWindowStaysOpenOnADesktop) {
    testing::VirtualDisplay display;
    TestDatabase database;
    insertSmallNetwork(database);
    SettingsLines settings = settingsFor(database);
    setKey(settings, "HOST", "");
    const std::string text = settingsText(settings);
    InstalledProgram program(text);
    program.useDisplay(display.name());

    program.process().start();
    ASSERT_TRUE(program.process().waitForStarted(kHangMs));
    // Here the pass condition is the reverse of the first test: the process must still be running
    // once kStaysOpenMs has passed.
    EXPECT_FALSE(program.process().waitForFinished(kStaysOpenMs))
        << "the program ended with status " << program.process().exitCode();
    EXPECT_EQ(program.process().state(), QProcess::Running);

    // The process is killed rather than closed, so no close runs; waiting for it lets the checks
    // below see its final effects.
    program.process().kill();
    program.process().waitForFinished(kHangMs);
    // An empty table shows that no run wrote rows before the kill.
    EXPECT_TRUE(commissionRows(database).empty());
    EXPECT_EQ(testing::readFile(program.settingsPath()), text); // not closed, so not saved
}

} // namespace
} // namespace tavrel
