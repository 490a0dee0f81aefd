// The real program as a scheduler starts it (PATH and HOME only), where the
// server or the path to it stops answering, where it is asked to stop, and
// with the connection settings an administrator keeps in the client
// library's option files ($HOME/.my.cnf here): the exit status, the lines on
// standard error, the summary, the rows, ERP.INI and the run lock afterwards.
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/silent_listener.h"
#include "support/small_network.h"
#include "support/stall_relay.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <thread>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::AdminConnection;
using testing::InstalledProgram;
using testing::SettingsLines;
using testing::StallRelay;
using testing::TempDir;
using testing::TestDatabase;

constexpr int kEndsWithinMs = 30'000;

// Waits for a state the test needs, instead of assuming it after a pause.
bool waitUntil(const std::function<bool()>& reached, std::chrono::seconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!reached()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The run's session waits for a table that the test's session has locked:
// the run is inside its first order, waiting for a statement's reply.
bool runWaitsForTheTable(TestDatabase& db) {
    return db.value("select count(*) from information_schema.processlist where db = '" + db.name() +
                    "' and state = 'Waiting for table metadata lock'") != "0";
}

std::string runLockHolder(TestDatabase& db) {
    return db.value("select coalesce(is_used_lock(concat('tavrel.', left('" + db.name() +
                    "', 57))), '')");
}

// The user in capitals, which the close writes back in lower case, so that
// ERP.INI shows that the close ran.
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The program installed beside ERP.INI, with a home folder whose .my.cnf
// holds the given option-file text.
struct ProgramBesideItsSettings {
    TestDatabase& db;
    SettingsLines settings;
    TempDir home;
    std::optional<InstalledProgram> program;

    ProgramBesideItsSettings(TestDatabase& database, int port, const std::string& myCnf)
        : db(database) {
        settings = testing::settingsFor(db);
        testing::setKey(settings, "PORTA", std::to_string(port));
        testing::setKey(settings, "USUARIO", upper(db.server().user));
        testing::setKey(settings, "DATABASE", "  /  /    "); // as the close writes no day
        program.emplace(testing::settingsText(settings));
        program->useBareEnvironment();
        QProcessEnvironment environment = program->process().processEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
        program->process().setProcessEnvironment(environment);
        testing::writeFile(home.file(".my.cnf"), myCnf);
    }

    // ERP.INI as the close writes it back: the user in lower case.
    std::string savedSettings() const {
        SettingsLines saved = settings;
        testing::setKey(saved, "USUARIO", db.server().user);
        return testing::settingsText(saved);
    }
    QProcess& process() { return program->process(); }
};

// A reply that the path to the server holds back: the bound from the option
// file ends the wait, the line names what the run waited for and how long,
// status 5. The statement held back is the finalised-row check, whose failure
// is reported as every failure of it is; the next statement finds the
// session gone and stops the run. The session is closed on the program's side; the server hears of
// it only when the path carries again, and frees the run lock then.
TEST(ProgramWait, AStalledReplyEndsTheRunAtItsBound) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    StallRelay relay(db.server().port);
    ProgramBesideItsSettings setup(db, relay.port(), "[tavrel]\nread-timeout = 4\n");

    db.exec("lock tables comissao_clie write");
    setup.process().start();
    ASSERT_TRUE(waitUntil([&] { return runWaitsForTheTable(db); }, std::chrono::seconds(20)))
        << setup.program->output();
    const std::string holder = runLockHolder(db);
    ASSERT_NE(holder, "");
    relay.hold();
    db.exec("unlock tables"); // the server answers; the relay keeps it
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();

    const std::string errors = setup.process().readAllStandardError().toStdString();
    const std::string summary = setup.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(setup.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.process().exitCode(), 5) << errors;
    EXPECT_TRUE(std::regex_match(
        errors,
        std::regex("tavrel: Erro na consulta SQL\\. ERRO: Lost connection to server during query "
                   "\\(the finalised-row check for order 500, sponsor 20, level 1; that level "
                   "wrote nothing\\)\\n"
                   "tavrel: No reply from the database server within 4 s \\(read-timeout\\) "
                   "while waiting for the statements of order 500; the run stopped and closed "
                   "its session, which releases its run lock once the server hears of it "
                   "\\(Server has gone away\\)\\n")))
        << errors;
    EXPECT_TRUE(std::regex_match(summary, std::regex("tavrel: stopped: 0 orders walked, 0 "
                                                     "commission rows written, [^\\n]*\\n")))
        << summary;
    EXPECT_EQ(testing::readFile(setup.program->settingsPath()), setup.savedSettings());
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");

    // Nothing has reached the server yet: it still sees the run's session.
    EXPECT_EQ(runLockHolder(db), holder);
    relay.letGo();
    EXPECT_TRUE(waitUntil([&] { return runLockHolder(db).empty(); }, std::chrono::seconds(20)));
}

struct SignalCase {
    const char* name;
    int signal;
    const char* asker;
};

const SignalCase kSignals[] = {
    {"sigterm", SIGTERM, "SIGTERM"},
    {"sigint", SIGINT, "SIGINT"},
    {"sighup", SIGHUP, "SIGHUP"},
};

class StopRequestTest : public ::testing::TestWithParam<SignalCase> {};

// Asked to stop while an order is being walked: that order is finished (its
// two rows), no other is begun, and the run ends as a stopped run does: the
// lock given back, ERP.INI saved, a line and the summary, status 8.
TEST_P(StopRequestTest, EndsTheRunBetweenTwoOrders) {
    const SignalCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    StallRelay relay(db.server().port);
    ProgramBesideItsSettings setup(db, relay.port(), "");

    db.exec("lock tables comissao_clie write");
    setup.process().start();
    ASSERT_TRUE(waitUntil([&] { return runWaitsForTheTable(db); }, std::chrono::seconds(20)))
        << setup.program->output();
    ASSERT_EQ(::kill(static_cast<pid_t>(setup.process().processId()), c.signal), 0);
    // The program has the signal before the server can answer (the table
    // is still locked); then its order goes on.
    EXPECT_FALSE(setup.process().waitForFinished(300));
    db.exec("unlock tables");
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();

    const std::string errors = setup.process().readAllStandardError().toStdString();
    const std::string summary = setup.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(setup.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.process().exitCode(), 8) << errors;
    EXPECT_EQ(errors, std::string("tavrel: Stopped on request (") + c.asker +
                          ") after 1 of 3 orders; the others were not walked\n");
    EXPECT_TRUE(std::regex_match(summary,
                                 std::regex("tavrel: stopped on request: 1 orders walked, 2 "
                                            "commission rows written, 0 levels left alone "
                                            "\\(finalised row\\), 1 failures reported, "
                                            "[0-9]+\\.[0-9]{2} s; period: month [0-9]{2}/[0-9]{4}, "
                                            "movement type: any, settings: [^\\n]*/ERP\\.INI\\n")))
        << summary;
    EXPECT_EQ(db.value("select group_concat(distinct movimento) from comissao_clie"), "500");
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "2");
    EXPECT_EQ(testing::readFile(setup.program->settingsPath()), setup.savedSettings());
    EXPECT_TRUE(waitUntil([&] { return runLockHolder(db).empty(); }, std::chrono::seconds(20)));
}

INSTANTIATE_TEST_SUITE_P(ProgramWait, StopRequestTest, ::testing::ValuesIn(kSignals),
                         testing::caseName);

// Asked twice, the program ends at once, ended by the signal: nothing more
// written, ERP.INI as it was.
TEST(ProgramWait, ASecondStopRequestEndsAtOnce) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    ProgramBesideItsSettings setup(db, db.server().port, "");

    db.exec("lock tables comissao_clie write");
    setup.process().start();
    ASSERT_TRUE(waitUntil([&] { return runWaitsForTheTable(db); }, std::chrono::seconds(20)))
        << setup.program->output();
    const auto pid = static_cast<pid_t>(setup.process().processId());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_FALSE(setup.process().waitForFinished(300));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();
    db.exec("unlock tables");

    EXPECT_EQ(setup.process().exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(setup.process().exitCode(), SIGTERM);
    EXPECT_EQ(setup.process().readAllStandardOutput().toStdString(), "");
    EXPECT_EQ(testing::readFile(setup.program->settingsPath()),
              testing::settingsText(setup.settings));
    EXPECT_TRUE(waitUntil([&] { return runLockHolder(db).empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
}

// With the window, a stop asked for during the run ends it the same way,
// then the program closes as the user's close does: ERP.INI saved, status 8,
// no window left waiting for an answer.
TEST(ProgramWait, WithTheWindowAStopEndsTheRunAndTheProgram) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    testing::VirtualDisplay display;
    ProgramBesideItsSettings setup(db, db.server().port, "");
    setup.program->useDisplay(display.name());

    db.exec("lock tables comissao_clie write");
    setup.process().start();
    ASSERT_TRUE(waitUntil([&] { return runWaitsForTheTable(db); }, std::chrono::seconds(20)))
        << setup.program->output();
    ASSERT_EQ(::kill(static_cast<pid_t>(setup.process().processId()), SIGTERM), 0);
    EXPECT_FALSE(setup.process().waitForFinished(300));
    db.exec("unlock tables");
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();

    EXPECT_EQ(setup.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.process().exitCode(), 8) << setup.program->output();
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "2");
    EXPECT_EQ(testing::readFile(setup.program->settingsPath()), setup.savedSettings());
    EXPECT_TRUE(waitUntil([&] { return runLockHolder(db).empty(); }, std::chrono::seconds(20)));
}

// ------------------------------------------------- stops while the run waits

// The rows of comissao_clie with their codes, to show that a run changed,
// replaced or added none of them.
std::string commissionRowsAsStored(TestDatabase& db) {
    return db.value("select coalesce(group_concat(concat_ws(',', codigo, cliente, movimento, "
                    "nivel, status) order by codigo separator ';'), '') from comissao_clie");
}

std::string runLockStatement(TestDatabase& db) {
    return "concat('tavrel.', left('" + db.name() + "', 57))";
}

// Sessions of the test database other than the test's own: the run's.
std::string otherSessions(TestDatabase& db, unsigned long holder) {
    return db.value("select count(*) from information_schema.processlist where db = '" + db.name() +
                    "' and id <> connection_id() and id <> " + std::to_string(holder));
}

enum class RunWait { LockedOut, Connecting };

struct WaitStopCase {
    const char* name;
    RunWait wait;
    int signal;
    const char* asker;
    bool withWindow = false; // on a desktop: the window closes as the user's close does
};

const WaitStopCase kWaitStops[] = {
    {"locked_out_sigterm", RunWait::LockedOut, SIGTERM, "SIGTERM"},
    {"locked_out_sighup", RunWait::LockedOut, SIGHUP, "SIGHUP"},
    {"connecting_sigterm", RunWait::Connecting, SIGTERM, "SIGTERM"},
    {"connecting_sigint", RunWait::Connecting, SIGINT, "SIGINT"},
    {"locked_out_with_the_window", RunWait::LockedOut, SIGTERM, "SIGTERM", true},
    {"connecting_with_the_window", RunWait::Connecting, SIGTERM, "SIGTERM", true},
};

// The waits' own bounds are 300 s (the run lock's, and the connect timeout
// that the option file sets); a run that ends within this margin of the
// request gave its wait up. It measures no speed.
constexpr std::chrono::seconds kGivenUpWithin{15};

class StopWhileWaitingTest : public ::testing::TestWithParam<WaitStopCase> {};

// Asked to stop while another run holds the lock, or while the server does
// not answer the connection: the wait is given up at once and the run ends as
// a stopped run does: nothing written, ERP.INI saved, the line and the
// summary, status 8, and no session of it left on the server.
TEST_P(StopWhileWaitingTest, GivesUpTheWaitAndEndsAsAStoppedRun) {
    const WaitStopCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    db.exec("insert into comissao_clie(empresa, movimento, tipo, cliente, status, nivel) "
            "values(1, 500, 'PEDIDO', 20, 'A', 1)"); // left by an earlier run
    const std::string rowsBefore = commissionRowsAsStored(db);
    AdminConnection holder(db.name());
    ASSERT_EQ(holder.value("select get_lock(" + runLockStatement(db) + ", 0)"), "1");
    testing::SilentListener silent;
    const bool lockedOut = c.wait == RunWait::LockedOut;
    ProgramBesideItsSettings setup(db, lockedOut ? db.server().port : silent.port(),
                                   lockedOut ? "" : "[tavrel]\nconnect-timeout = 300\n");
    std::optional<testing::VirtualDisplay> display;
    if (c.withWindow) {
        display.emplace();
        setup.program->useDisplay(display->name());
    }

    setup.process().start();
    const auto waiting = [&] {
        return lockedOut ? otherSessions(db, holder.threadId()) != "0" &&
                               db.value("select count(*) from information_schema.processlist "
                                        "where info like 'select get_lock(%'") != "0"
                         : silent.hasCaller(std::chrono::milliseconds(0));
    };
    ASSERT_TRUE(waitUntil(waiting, std::chrono::seconds(20))) << setup.program->output();
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(setup.process().processId()), c.signal), 0);
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, kGivenUpWithin);

    const std::string errors = setup.process().readAllStandardError().toStdString();
    const std::string summary = setup.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(setup.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.process().exitCode(), 8) << errors;
    EXPECT_EQ(testing::readFile(setup.program->settingsPath()), setup.savedSettings());
    EXPECT_EQ(commissionRowsAsStored(db), rowsBefore);
    // Nothing of the run is left on the server: no session, no statement
    // still waiting for the lock, which goes to whoever asks next.
    EXPECT_TRUE(waitUntil([&] { return otherSessions(db, holder.threadId()) == "0"; },
                          std::chrono::seconds(5)));
    holder.exec("do release_lock(" + runLockStatement(db) + ")");
    EXPECT_EQ(db.value("select get_lock(" + runLockStatement(db) + ", 0)"), "1");
    db.exec("do release_lock(" + runLockStatement(db) + ")");
    if (c.withWindow) {
        return; // the window keeps the reason to itself and prints no summary
    }
    const std::string waitedFor =
        lockedOut ? "waiting for the run lock" : "connecting to " + db.server().host;
    EXPECT_EQ(errors, std::string("tavrel: Stopped on request (") + c.asker + ") while " +
                          waitedFor + "; nothing was written\n");
    EXPECT_TRUE(std::regex_match(
        summary, std::regex("tavrel: stopped on request: 0 orders walked, 0 commission rows "
                            "written, 0 levels left alone \\(finalised row\\), 1 failures "
                            "reported, [0-9]+\\.[0-9]{2} s; period: the server's current month, "
                            "movement type: any, settings: [^\\n]*/ERP\\.INI\\n")))
        << summary;
}

INSTANTIATE_TEST_SUITE_P(ProgramWait, StopWhileWaitingTest, ::testing::ValuesIn(kWaitStops),
                         testing::caseName);

// --------------------------------------------------------- what lines say

enum class Unanswered {
    Connection, // a server that never sends its greeting
    RunLock,    // the reply to the run lock's statement, held back on the path
};

struct WordsCase {
    const char* name;
    Unanswered wait;
    const char* myCnf;
    int status;
    const char* stderrPattern;
    const char* summaryPattern;
};

const WordsCase kWords[] = {
    // The connect timeout ends the wait: its figure and name, no word of a
    // lock the run never held.
    {"connection_without_answer", Unanswered::Connection,
     "[tavrel]\nread-timeout = 5\nconnect-timeout = 2\n", 4,
     "tavrel: No reply from the database server within 2 s \\(connect-timeout\\) while "
     "connecting to 127\\.0\\.0\\.1; nothing was written \\(Lost connection[^\\n]*\\)\\n",
     "tavrel: no connection: 0 orders walked, 0 commission rows written, [^\\n]*\\n"},
    // Waiting for the lock, the run holds none: none is said to be released.
    {"run_lock_reply_held_back", Unanswered::RunLock, "[tavrel]\nread-timeout = 4\n", 5,
     "tavrel: No reply from the database server within 4 s \\(read-timeout\\) while waiting "
     "for the run lock; the run stopped and closed its session, and nothing was written "
     "\\(Lost connection to server during query\\)\\n",
     "tavrel: stopped: 0 orders walked, 0 commission rows written, [^\\n]*\\n"},
};

class WordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(WordsTest, TheLineSaysWhatTheRunWaitedForAndWhatItLeft) {
    const WordsCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    testing::SilentListener silent;
    StallRelay relay(db.server().port);
    AdminConnection holder(db.name());
    const bool connecting = c.wait == Unanswered::Connection;
    ProgramBesideItsSettings setup(db, connecting ? silent.port() : relay.port(), c.myCnf);
    if (!connecting) {
        ASSERT_EQ(holder.value("select get_lock(" + runLockStatement(db) + ", 0)"), "1");
    }
    setup.process().start();
    if (!connecting) {
        ASSERT_TRUE(waitUntil(
            [&] {
                return otherSessions(db, holder.threadId()) != "0" &&
                       db.value("select count(*) from information_schema.processlist where "
                                "info like 'select get_lock(%'") != "0";
            },
            std::chrono::seconds(20)))
            << setup.program->output();
        relay.hold();
    }
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();
    relay.letGo();

    const std::string errors = setup.process().readAllStandardError().toStdString();
    const std::string summary = setup.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(setup.process().exitCode(), c.status) << errors;
    EXPECT_TRUE(std::regex_match(errors, std::regex(c.stderrPattern))) << errors;
    EXPECT_TRUE(std::regex_match(summary, std::regex(c.summaryPattern))) << summary;
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
}

INSTANTIATE_TEST_SUITE_P(ProgramWait, WordsTest, ::testing::ValuesIn(kWords), testing::caseName);

// The TLS server's certificate comes from a throwaway CA. With that CA named
// in the option files and the certificate checked, the run connects; with
// another CA named, it refuses before anything is sent, and says why.
struct CertificateCase {
    const char* name;
    bool ownCa; // the CA that issued the server's certificate
    int status;
    const char* stderrPattern;
};

const CertificateCase kCertificates[] = {
    {"issuing_ca_verified", true, 0, ""},
    {"other_ca_refused", false, 4, "tavrel: [^\\n]*(certificate|verify|TLS|SSL)[^\\n]*\\n"},
};

class VerifiedTlsTest : public ::testing::TestWithParam<CertificateCase> {};

TEST_P(VerifiedTlsTest, ChecksTheServersCertificateWhenAsked) {
    const CertificateCase& c = GetParam();
    TestDatabase db(true, testing::tlsTestServer());
    testing::insertSmallNetwork(db);
    TempDir otherCa;
    std::string ca = db.server().socket.substr(0, db.server().socket.rfind('/')) + "/ca-cert.pem";
    if (!c.ownCa) {
        ca = otherCa.file("ca-cert.pem");
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "
                                 "'/CN=another CA' -keyout '" +
                                 otherCa.file("ca-key.pem") + "' -out '" + ca + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(make.c_str()), 0);
    }
    ProgramBesideItsSettings setup(
        db, db.server().port, "[client]\nssl-ca = " + ca + "\n[tavrel]\nssl-verify-server-cert\n");
    setup.process().start();
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();

    const std::string errors = setup.process().readAllStandardError().toStdString();
    EXPECT_EQ(setup.process().exitCode(), c.status) << errors;
    EXPECT_TRUE(std::regex_match(errors, std::regex(c.stderrPattern))) << errors;
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), c.ownCa ? "6" : "0");
}

INSTANTIATE_TEST_SUITE_P(ProgramWait, VerifiedTlsTest, ::testing::ValuesIn(kCertificates),
                         testing::caseName);

// HOST=localhost goes through the socket that the option files name; the
// port and the other keys of ERP.INI still win over the files' ones.
TEST(ProgramWait, LocalhostTakesTheSocketFromTheOptionFiles) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    ProgramBesideItsSettings setup(
        db, db.server().port,
        "[client]\nuser = nobody\ndatabase = nowhere\n[tavrel]\nsocket = " + db.server().socket +
            "\n");
    SettingsLines settings = setup.settings;
    testing::setKey(settings, "HOST", "localhost");
    testing::writeFile(setup.program->settingsPath(), testing::settingsText(settings));
    setup.process().start();
    ASSERT_TRUE(setup.process().waitForFinished(kEndsWithinMs)) << setup.program->output();
    EXPECT_EQ(setup.process().exitCode(), 0) << setup.program->output();
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "6");
}

} // namespace
} // namespace tavrel
