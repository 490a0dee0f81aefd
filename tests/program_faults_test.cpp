// The whole program meeting the faults of unattended work: the server or the
// connection going away mid-run, two programs started at once, and a password
// that must stay in ERP.INI.
#include "support/erp_data.h"
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/plug_puller.h"
#include "support/private_server.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace tavrel {
namespace {

using testing::AdminConnection;
using testing::InstalledProgram;
using testing::kHangMs;
using testing::killTheRunsConnection;
using testing::kStaysOpenMs;
using testing::PlugPuller;
using testing::PrintTo;
using testing::PrivateServer;
using testing::Row;
using testing::settingsFor;
using testing::SettingsLines;
using testing::settingsText;
using testing::TestDatabase;
using testing::WindowUnderTest;

// Chooses what the PlugPuller's callback breaks while a run is in progress.
struct PlugCase {
    const char* name;
    bool killServer; // else the server drops the run's connection
};

class MidRunTest : public ::testing::TestWithParam<PlugCase> {};

TEST_P(MidRunTest, TheErrorBoxSaysWhyAndTheNextRunCompletes) {
    // Only the killed-server case starts a PrivateServer of its own. It is created before db, so
    // kill() and restart() act on the server the test uses. In the dropped-connection case it
    // stays empty, and the callback checks it to choose the other fault.
    std::optional<PrivateServer> server;
    if (GetParam().killServer) {
        server.emplace();
    }
    // The check further down expects at least 60 commission rows to remain, so the fault has to
    // come after the run has written that many.
    constexpr int kOrders = 200;
    TestDatabase db;
    testing::insertChainNetwork(db, kOrders, "current_date");
    {
        // The window is destroyed at the end of this block, before the server is restarted and the
        // program is run again.
        WindowUnderTest window(settingsText(settingsFor(db)));
        {
            // The puller watches db.name() through its own AdminConnection. It lives only as long
            // as this inner block, so the fault can happen only during showAsTheProgramDoes.
            PlugPuller puller(db.name(), [&](AdminConnection& watch) {
                if (server) {
                    server->kill();
                } else {
                    killTheRunsConnection(watch, db);
                }
            });
            window.showAsTheProgramDoes();
        }
        // A fault in the middle of a run must give exactly one error box, and not one box for each
        // order still to be done.
        ASSERT_EQ(window.boxes().errors.size(), 1u);
        const std::string& error = window.boxes().errors[0];
        // The client library's own words for a session that went away.
        EXPECT_TRUE(error.find("Lost connection") != std::string::npos ||
                    error.find("gone away") != std::string::npos ||
                    error.find("Can't connect") != std::string::npos ||
                    error.find("was killed") != std::string::npos)
            << error;
        // rfind(prefix, 0) == 0 tests whether the message starts with the prefix, so every message
        // box must begin with that Portuguese text.
        for (const std::string& message : window.boxes().messages) {
            EXPECT_EQ(message.rfind("Erro na consulta SQL. ERRO: ", 0), 0u) << message;
        }
        // The form stays open and no quit is requested, so the program outlives the fault and
        // waits for the user.
        EXPECT_TRUE(window.form().isVisible());
        EXPECT_FALSE(window.form().endRequested());
    }
    // When the server was killed, db's session died with it, so the server is started again and db
    // reconnects before db.value is used.
    if (server) {
        server->restart();
        db.reconnect();
    }
    EXPECT_GE(std::stoi(db.value("select count(*) from comissao_clie")), 60)
        << "rows of earlier orders stay";

    // The installed program run again with the same settings must exit 0 and leave one pending row
    // per key. It must finish what the broken run left, without adding duplicates.
    InstalledProgram rerun(settingsText(settingsFor(db)));
    rerun.process().start();
    ASSERT_TRUE(rerun.process().waitForFinished(kHangMs)) << rerun.output();
    EXPECT_EQ(rerun.process().exitCode(), 0);
    testing::expectOnePendingRowPerKey(db, kOrders);
}

INSTANTIATE_TEST_SUITE_P(Faults, MidRunTest,
                         ::testing::Values(PlugCase{"connection_dropped", false},
                                           PlugCase{"server_killed", true}),
                         testing::caseName);

// The installed process itself runs on a virtual display, so its error box can appear and wait for
// the user.
TEST(ProgramFaults, TheProgramDoesNotCrashWhenItsServerDies) {
    testing::VirtualDisplay display; // a desktop, where the error box waits for the user
    PrivateServer server;
    constexpr int kOrders = 200;
    TestDatabase db;
    testing::insertChainNetwork(db, kOrders, "current_date");
    InstalledProgram program(settingsText(settingsFor(db)));
    program.useDisplay(display.name());
    {
        PlugPuller puller(db.name(), [&](AdminConnection&) { server.kill(); });
        program.process().start();
        ASSERT_TRUE(program.process().waitForStarted(kHangMs));
        // Polls every 10 ms. waited counts only the sleeps, so the total wait stays close to
        // kHangMs.
        for (int waited = 0; !puller.pulled() && waited < kHangMs; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(puller.pulled());
        // The run ends in a box that waits for the user; the program lives on.
        EXPECT_FALSE(program.process().waitForFinished(kStaysOpenMs)) << program.output();
    }
    EXPECT_EQ(program.process().state(), QProcess::Running);
    // Nobody ever dismisses the box, so the process is killed, and the test waits for its end
    // before the server restarts.
    program.process().kill();
    program.process().waitForFinished(kHangMs);

    server.restart();
    db.reconnect();
    InstalledProgram rerun(settingsText(settingsFor(db)));
    rerun.process().start();
    ASSERT_TRUE(rerun.process().waitForFinished(kHangMs)) << rerun.output();
    // NormalExit as well as exit code 0: the second run must end on its own, not by a crash.
    EXPECT_EQ(rerun.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rerun.process().exitCode(), 0);
    testing::expectOnePendingRowPerKey(db, kOrders);
}

// Two processes run against the same database at the same time. Both must exit 0, and each key
// must still have exactly one pending row, with no duplicates from their overlap.
TEST(ProgramFaults, TwoProgramsStartedTogetherLeaveOnePendingRowPerKey) {
    constexpr int kOrders = 300;
    TestDatabase db;
    testing::insertChainNetwork(db, kOrders, "current_date");
    InstalledProgram first(settingsText(settingsFor(db)));
    InstalledProgram second(settingsText(settingsFor(db)));
    first.process().start();
    second.process().start();
    ASSERT_TRUE(first.process().waitForFinished(kHangMs)) << first.output();
    ASSERT_TRUE(second.process().waitForFinished(kHangMs)) << second.output();
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_EQ(second.process().exitCode(), 0);
    testing::expectOnePendingRowPerKey(db, kOrders);
}

// SetUp creates a user named after the database, with kPassword, grants it the whole database, and
// puts both into the USUARIO and SENHA keys of the settings. TearDown drops that user.
class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::insertChainNetwork(db, 3, "current_date");
        AdminConnection admin;
        admin.exec("create user if not exists '" + db.name() + "'@'%' identified by '" + kPassword +
                   "'");
        admin.exec("grant all on " + db.name() + ".* to '" + db.name() + "'@'%'");
        settings = settingsFor(db);
        testing::setKey(settings, "USUARIO", db.name());
        testing::setKey(settings, "SENHA", kPassword);
    }
    void TearDown() override {
        AdminConnection admin;
        admin.exec("drop user if exists '" + db.name() + "'@'%'");
    }

    // Every file of the program's folder except ERP.INI is free of the password.
    static void expectOnlyErpIniHoldsIt(const InstalledProgram& program) {
        // Only the folder's own entries are read, not those of subfolders. ERP.INI must contain
        // the password, and every other file must not.
        for (const auto& entry : std::filesystem::directory_iterator(program.directory())) {
            const std::string content = testing::readFile(entry.path().string());
            if (entry.path().filename() == "ERP.INI") {
                EXPECT_NE(content.find(kPassword), std::string::npos);
            } else {
                EXPECT_EQ(content.find(kPassword), std::string::npos) << entry.path();
            }
        }
    }

    // An unusual string, so any find() hit can only be a real leak.
    static constexpr const char* kPassword = "segredo.unico.9876";
    TestDatabase db;
    SettingsLines settings;
};

TEST_F(PasswordTest, ACompleteRunShowsItNowhere) {
    InstalledProgram program(settingsText(settings));
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_EQ(program.process().exitCode(), 0);
    EXPECT_EQ(program.output().find(kPassword), std::string::npos);
    EXPECT_EQ(db.value("select count(*) from comissao_clie where status = 'A'"), "9");
    expectOnlyErpIniHoldsIt(program);
}

// With a wrong password on a desktop, the program waits at its box instead of ending. It is killed
// after kStaysOpenMs, and even the rejected password must not appear in its output.
TEST_F(PasswordTest, AWrongPasswordShowsItNowhereOnADesktop) {
    testing::VirtualDisplay display;
    testing::setKey(settings, "SENHA", "outro.segredo.5432");
    InstalledProgram program(settingsText(settings));
    program.useDisplay(display.name());
    program.process().start();
    EXPECT_FALSE(program.process().waitForFinished(kStaysOpenMs));
    program.process().kill();
    program.process().waitForFinished(kHangMs);
    EXPECT_EQ(program.output().find("outro.segredo.5432"), std::string::npos);
}

TEST_F(PasswordTest, ErrorAndMessageBoxesShowItNowhere) {
    db.exec("alter table comissao_clie drop column previsao"); // every insert fails
    WindowUnderTest window(settingsText(settings));
    window.showAsTheProgramDoes();
    ASSERT_EQ(window.boxes().errors.size(), 1u);
    // Iterates over pointers to both vectors, so the error boxes and the message boxes are checked
    // by the same loop.
    for (const auto* texts : {&window.boxes().errors, &window.boxes().messages}) {
        for (const std::string& text : *texts) {
            EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace tavrel
