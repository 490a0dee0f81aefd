// The commission run as the window starts it, on the test server: how each way
// a run can end leaves the window, the boxes, the database and ERP.INI.
#include "engine/commission_run.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "support/named_cases.h"
#include "support/small_network.h"
#include "support/window_harness.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tavrel {
namespace {

using testing::commissionRows;
using testing::expectedCommissionRows;
using testing::insertSmallNetwork;
using testing::PrintTo;
using testing::setKey;
using testing::settingsFor;
using testing::SettingsLines;
using testing::settingsText;
using testing::TestDatabase;
using testing::WindowUnderTest;

struct RunCase {
    const char* name;
    std::function<void(TestDatabase&, SettingsLines&)> arrange;
    bool writeProtected = false;
    // What the user is shown: the error box (a part of its text), the engine's messages.
    const char* errorContains = nullptr;
    std::vector<std::string> messages = {};
    bool ends = false;
    bool rowsWritten = false;
    // The run reached the server: a run that stops before it leaves the
    // window's connection closed.
    bool connected = false;
    // How the status beside the boxes begins: why a run that no box
    // explained did not complete; empty where a box said it or the run completed.
    std::string status = "";
};

const std::string kNoLevels = kLevelsMissingMessage;

const RunCase kRunCases[] = {
    {.name = "complete",
     .arrange = [](TestDatabase&, SettingsLines&) {},
     .ends = true,
     .rowsWritten = true,
     .connected = true},
    {.name = "empty_host",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "HOST", ""); },
     .status = "Not started: HOST is empty in section [TAVREL] of /"},
    {.name = "wrong_password",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "SENHA", "errada"); },
     .status = "No connection: Access denied for user 'tavrel'@"},
    {.name = "unknown_database",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "BANCO", "nenhum"); },
     .status = "No connection: Unknown database 'nenhum'"},
    {.name = "port_empty",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "PORTA", ""); },
     .status = "No connection: "},
    {.name = "port_not_a_number",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "PORTA", "abc"); },
     .errorContains = "PORTA: 'abc' is not a port number from 1 to 65535"},
    {.name = "settings_rejected",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "EMPRESA", "abc"); },
     .errorContains = "EMPRESA: 'abc' is not a whole number from -2147483648 to 2147483647"},
    {.name = "no_levels",
     .arrange = [](TestDatabase& db, SettingsLines&) { db.exec("DELETE FROM nivel_comissao"); },
     .messages = {kNoLevels},
     .connected = true},
    {.name = "statement_rejected",
     .arrange = [](TestDatabase& db, SettingsLines&) { db.exec("DROP TABLE pedido"); },
     .errorContains = "pedido' doesn't exist",
     .connected = true},
    {.name = "no_orders_of_the_movement_type",
     .arrange = [](TestDatabase&, SettingsLines& s) { setKey(s, "TIPOMOVIMENTO", "2"); },
     .ends = true,
     .connected = true},
    {.name = "settings_write_protected",
     .arrange = [](TestDatabase&, SettingsLines&) {},
     .writeProtected = true,
     .errorContains = "/ERP.INI: the file is write-protected",
     .ends = true, // the close that cannot save still ends the program
     .rowsWritten = true,
     .connected = true},
};

class RunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunTest, LeavesTheWindowAsExpected) {
    const RunCase& c = GetParam();
    TestDatabase database;
    insertSmallNetwork(database);
    SettingsLines settings = settingsFor(database);
    setKey(settings, "USUARIO", "TAVREL"); // the user box holds it in lower case
    c.arrange(database, settings);
    WindowUnderTest window(settingsText(settings));
    if (c.writeProtected) {
        ASSERT_EQ(::chmod(window.settingsPath().c_str(), 0444), 0);
    }
    const std::string before = window.settingsFile();

    window.showAsTheProgramDoes();

    if (c.errorContains != nullptr) {
        ASSERT_EQ(window.boxes().errors.size(), 1u);
        EXPECT_NE(window.boxes().errors[0].find(c.errorContains), std::string::npos)
            << window.boxes().errors[0];
    } else {
        EXPECT_TRUE(window.boxes().errors.empty())
            << ::testing::PrintToString(window.boxes().errors);
    }
    EXPECT_EQ(window.boxes().messages, c.messages);
    const std::string status =
        window.control<QLabel>("runStatus")->text().remove(QChar(0x200B)).toStdString();
    EXPECT_EQ(status.substr(0, c.status.size()), c.status) << status;
    EXPECT_EQ(status.empty(), c.status.empty()) << status;
    EXPECT_EQ(window.form().endRequested(), c.ends);
    EXPECT_TRUE(window.form().isVisible());
    const CommissionRun* run = window.form().run();
    EXPECT_EQ(run != nullptr && run->connection().connected(), c.connected);
    if (c.rowsWritten) {
        EXPECT_EQ(commissionRows(database), expectedCommissionRows());
    } else {
        EXPECT_TRUE(commissionRows(database).empty());
    }
    if (c.ends && !c.writeProtected) {
        // Closed at the end of the run: the fields were written back.
        const IniText ini = IniFile(window.settingsPath()).load();
        EXPECT_EQ(ini.read("TAVREL", "USUARIO"), "tavrel");
        // the empty date box as shown, blanks included
        EXPECT_NE(window.settingsFile().find("\nDATABASE=  /  /    \n"), std::string::npos);
        EXPECT_EQ(ini.read("TAVREL", "USUARIO_COMISSAO"), "7");
    } else {
        EXPECT_EQ(window.settingsFile(), before); // nothing saved yet
    }
}

INSTANTIATE_TEST_SUITE_P(Window, RunTest, ::testing::ValuesIn(kRunCases), testing::caseName);

// The box of a failed deletion shows the system's own text and nothing else;
// only a line standing for it without a display names order and sponsor.
TEST(Run, TheBoxOfAFailedDeletionKeepsItsText) {
    TestDatabase database;
    insertSmallNetwork(database);
    database.exec("insert into comissao_clie(empresa, movimento, tipo, cliente, status, nivel) "
                  "values(1, 500, 'PEDIDO', 20, 'A', 1)");
    database.exec("create trigger comissao_clie_guard before delete on comissao_clie for each "
                  "row signal sqlstate '45000' set message_text = 'exclusão bloqueada'");
    WindowUnderTest window(settingsText(settingsFor(database)));
    window.showAsTheProgramDoes();
    EXPECT_EQ(window.boxes().messages,
              (std::vector<std::string>{"Erro na consulta SQL. ERRO: exclusão bloqueada"}));
}

TEST(Run, TheProgressBarCountsTheOrders) {
    TestDatabase database;
    insertSmallNetwork(database);
    WindowUnderTest window(settingsText(settingsFor(database)));
    auto* bar = window.form().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    window.form().showMainWindow();
    EXPECT_TRUE(window.form().endRequested());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 3);
}

TEST(Run, AStoppedRunLeavesTheWindowWaitingWithItsFieldsAndAnEmptyBar) {
    TestDatabase database;
    insertSmallNetwork(database);
    SettingsLines settings = settingsFor(database);
    setKey(settings, "HOST", "");
    setKey(settings, "DATABASE", "10/05/2019");
    WindowUnderTest window(settingsText(settings));
    window.showAsTheProgramDoes();
    auto* bar = window.form().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(window.form().fields().database.text(), database.name());
    EXPECT_EQ(window.form().fields().day.text(), "10/05/2019");
    ASSERT_NE(window.form().run(), nullptr);
    EXPECT_FALSE(window.form().run()->connection().connected());
    EXPECT_EQ(window.form().outcome().stage, RunStage::NotStarted);
}

// A close request from outside reaches the hidden window through the run's
// message pumping: the close saves at once and asks for the end, the run does
// not notice and goes on to its end, and closes the window again, which saves
// a second time.
TEST(Run, ACloseRequestDuringTheRunSavesThenAndAgainAtTheEnd) {
    TestDatabase database;
    insertSmallNetwork(database);
    WindowUnderTest window(settingsText(settingsFor(database)));
    const auto fileId = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(window.settingsPath().c_str(), &info), 0);
        return info.st_ino;
    };
    const ino_t before = fileId();
    ino_t atTheRequest = before;
    int positionAtTheRequest = -1;
    QTimer::singleShot(0, &window.form(), [&] {
        positionAtTheRequest = window.form().fields().progress.position();
        window.form().close();
        atTheRequest = fileId();
    });
    window.form().showMainWindow();

    EXPECT_EQ(positionAtTheRequest, 0) << "the request came at the first order's pump";
    EXPECT_NE(atTheRequest, before) << "the close request saved at once";
    EXPECT_NE(fileId(), atTheRequest) << "the run's own close saved again";
    EXPECT_EQ(window.form().outcome().stage, RunStage::Completed);
    EXPECT_EQ(window.form().outcome().counters.ordersWalked, 3);
    EXPECT_EQ(commissionRows(database), expectedCommissionRows());
    EXPECT_TRUE(window.form().endRequested());
    EXPECT_TRUE(window.boxes().errors.empty());
}

} // namespace
} // namespace tavrel
