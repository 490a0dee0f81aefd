// How a run reaches its server: over TLS whenever the server offers it (and so
// against a server that requires it), plain with a server that offers none,
// with each login method the client library speaks; TLS or nothing where the
// option files ask for TLS, and nothing sent where they cannot be read.
#include "engine/commission_run.h"
#include "platform/inifile.h"
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/small_network.h"
#include "support/stall_relay.h"
#include "support/window_harness.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <mysql.h>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

namespace tavrel {
namespace {

using testing::commissionRows;
using testing::expectedCommissionRows;
using testing::insertSmallNetwork;
using testing::PrintTo;
using testing::RunFields;
using testing::ServerInfo;
using testing::TestDatabase;

enum class Server { Plain, Tls };
enum class Login { NativePassword, Ed25519 };

const ServerInfo& serverOf(Server server) {
    return server == Server::Tls ? testing::tlsTestServer() : testing::testServer();
}

// A user of the database's own that logs in with the given method; the
// window holds user and password in lower case.
struct LoginUser {
    std::string name;
    std::string password = "senha de teste";
};

LoginUser createUser(TestDatabase& database, Login login) {
    LoginUser user{"u_" + database.name()};
    const std::string method =
        login == Login::Ed25519 ? "IDENTIFIED VIA ed25519 USING PASSWORD('" + user.password + "')"
                                : "IDENTIFIED BY '" + user.password + "'";
    for (const char* host : {"%", "localhost"}) {
        const std::string account = "'" + user.name + "'@'" + host + "'";
        database.exec("CREATE USER " + account + " " + method);
        database.exec("GRANT ALL ON " + database.name() + ".* TO " + account);
    }
    return user;
}

void dropUser(TestDatabase& database, const LoginUser& user) {
    for (const char* host : {"%", "localhost"}) {
        database.exec("DROP USER IF EXISTS '" + user.name + "'@'" + host + "'");
    }
}

struct SessionCase {
    const char* name;
    Server server;
    Login login;
    bool encrypted; // what the server shows of the run's session
};

class SessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionTest, ACompleteRunWritesItsRowsOverTheSessionTheServerOffers) {
    const SessionCase& param = GetParam();
    TestDatabase database(true, serverOf(param.server));
    insertSmallNetwork(database);
    const LoginUser user = createUser(database, param.login);

    RunFields boxes(database);
    boxes.fields.user.setText(user.name);
    boxes.fields.password.setText(user.password);
    testing::RecordingServices window;
    CommissionRun run = boxes.newRun(window);
    EXPECT_EQ(run.ProcessOrders().stage, RunStage::Completed) << "the run did not complete";
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(commissionRows(database), expectedCommissionRows());

    ASSERT_TRUE(run.connection().connected());
    Query session(run.connection());
    session.setSql("show session status like 'Ssl_cipher'");
    session.open();
    EXPECT_EQ(!session.field("Value").asString().empty(), param.encrypted)
        << "cipher: '" << session.field("Value").asString() << "'";
    session.close();
    run.connection().disconnect();
    dropUser(database, user);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionTest,
    ::testing::Values(
        SessionCase{"TlsRequiredNativePassword", Server::Tls, Login::NativePassword, true},
        SessionCase{"TlsRequiredEd25519", Server::Tls, Login::Ed25519, true},
        SessionCase{"NoTlsNativePassword", Server::Plain, Login::NativePassword, false},
        SessionCase{"NoTlsEd25519", Server::Plain, Login::Ed25519, false}),
    testing::caseName);

TEST(TlsServer, AWrongPasswordStillEndsTheRunQuietly) {
    TestDatabase database(true, testing::tlsTestServer());
    insertSmallNetwork(database);
    RunFields boxes(database);
    boxes.fields.password.setText("not the password");
    testing::RecordingServices window;
    CommissionRun run = boxes.newRun(window);
    EXPECT_EQ(run.ProcessOrders().stage, RunStage::NoConnection);

    EXPECT_FALSE(run.connection().connected());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(commissionRows(database).empty());
}

// The client library loads these login methods from its plugin folder; the
// program finds them there as the library was installed. caching_sha2_password
// is MySQL 8's default, which the MariaDB test servers cannot offer.
class ClientPluginTest : public ::testing::TestWithParam<const char*> {};

// MYSQL_CLIENT_AUTHENTICATION_PLUGIN of <mysql/client_plugin.h>, a header that
// the Debian package ships without the headers it includes.
constexpr int kAuthenticationPlugin = 2;

TEST_P(ClientPluginTest, TheClientLibraryFindsTheLoginMethod) {
    MYSQL* mysql = mysql_init(nullptr);
    ASSERT_NE(mysql, nullptr);
    EXPECT_NE(mysql_client_find_plugin(mysql, GetParam(), kAuthenticationPlugin), nullptr)
        << mysql_error(mysql);
    mysql_close(mysql);
}

INSTANTIATE_TEST_SUITE_P(LoginMethods, ClientPluginTest,
                         ::testing::Values("mysql_native_password", "client_ed25519",
                                           "caching_sha2_password"));

// The real program, as an operator starts it.
enum class SocketNamed { None, InTheEnvironment, InMyCnf };

struct ProgramCase {
    const char* name;
    SocketNamed socket; // None: over TCP; else HOST=localhost, the server's socket named so
};

class ProgramOnTlsServerTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramOnTlsServerTest, ACompleteRunWithAnEd25519LoginEndsWithStatusZero) {
    const ServerInfo& server = testing::tlsTestServer();
    TestDatabase database(true, server);
    insertSmallNetwork(database);
    const LoginUser user = createUser(database, Login::Ed25519);

    testing::SettingsLines settings = testing::settingsFor(database);
    testing::setKey(settings, "USUARIO", user.name);
    testing::setKey(settings, "SENHA", user.password);
    testing::InstalledProgram program(testing::settingsText(settings));
    const testing::TempDir home;
    if (GetParam().socket != SocketNamed::None) {
        testing::setKey(settings, "HOST", "localhost");
        testing::writeFile(program.settingsPath(), testing::settingsText(settings));
        // The system's option files name the system server's socket; a home's
        // .my.cnf wins over them, and MYSQL_UNIX_PORT over both.
        QProcessEnvironment environment = program.process().processEnvironment();
        if (GetParam().socket == SocketNamed::InMyCnf) {
            testing::writeFile(home.file(".my.cnf"), "[client]\nsocket=" + server.socket + "\n");
            environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
        } else {
            testing::writeFile(home.file(".my.cnf"), "[client]\nsocket=/nonexistent/mysqld.sock\n");
            environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
            environment.insert(QStringLiteral("MYSQL_UNIX_PORT"),
                               QString::fromStdString(server.socket));
        }
        program.process().setProcessEnvironment(environment);
    }

    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(testing::kHangMs))
        << "the program did not end by itself: " << program.output();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0) << program.output();
    EXPECT_EQ(commissionRows(database), expectedCommissionRows());
    dropUser(database, user);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ProgramOnTlsServerTest,
    ::testing::Values(ProgramCase{"OverTcp", SocketNamed::None},
                      ProgramCase{"OverTheSocketOfTheEnvironment", SocketNamed::InTheEnvironment},
                      ProgramCase{"OverTheSocketOfMyCnf", SocketNamed::InMyCnf}),
    testing::caseName);

// The real program as a scheduler starts it, with a home whose .my.cnf holds
// the given text, reaching its server through a relay that counts what the
// program sends.
struct RunThroughRelay {
    int status = -1;
    std::string errors;
    int connections = 0;
    long long bytesSent = 0;
};

bool waitUntil(const std::function<bool()>& reached) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reached()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

RunThroughRelay runWithMyCnf(TestDatabase& database, const std::string& myCnf) {
    testing::StallRelay relay(database.server().port);
    testing::SettingsLines settings = testing::settingsFor(database);
    testing::setKey(settings, "PORTA", std::to_string(relay.port()));
    testing::InstalledProgram program(testing::settingsText(settings));
    program.useBareEnvironment();
    const testing::TempDir home;
    testing::writeFile(home.file(".my.cnf"), myCnf);
    QProcessEnvironment environment = program.process().processEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
    program.process().setProcessEnvironment(environment);
    program.process().start();
    RunThroughRelay run;
    if (!program.process().waitForFinished(testing::kHangMs)) {
        run.errors = "the program did not end by itself: " + program.output();
        return run;
    }
    run.status = program.process().exitCode();
    run.errors = program.process().readAllStandardError().toStdString();
    // The relay took any connection before the program heard the server;
    // every byte the program sent is counted once the relay has seen its end.
    waitUntil([&] { return !relay.anyOpen(); });
    run.connections = relay.connections();
    run.bytesSent = relay.bytesFromProgram();
    return run;
}

// The TLS test server's authority, a throwaway one beside its socket.
std::string testAuthority() {
    const std::string& socket = testing::tlsTestServer().socket;
    return socket.substr(0, socket.rfind('/')) + "/ca-cert.pem";
}

enum class Outcome {
    Completes,       // status 0, the rows written
    RefusesPlain,    // status 4, the library's refusal and the line that asks; nothing sent
    RefusesTheCheck, // status 4, the certificate not trusted
    RefusesTheFile,  // status 4, the program's own refusal; nothing sent
};

struct TlsAskCase {
    const char* name;
    Server server;
    const char* myCnf; // %CA% is the TLS server's authority
    Outcome outcome;
    const char* askedBy; // the asking line as the refusal names it
};

const TlsAskCase kTlsAsks[] = {
    {"plain_nothing_asked", Server::Plain, "[client]\n", Outcome::Completes, ""},
    {"plain_authority_alone", Server::Plain, "[tavrel]\nssl-ca=%CA%\n", Outcome::Completes, ""},
    {"plain_documented_check", Server::Plain, "[tavrel]\nssl-ca = %CA%\nssl-verify-server-cert\n",
     Outcome::RefusesPlain, "ssl-verify-server-cert in %HOME%/.my.cnf, line 3"},
    {"plain_check_without_authority", Server::Plain, "[client]\nssl-verify-server-cert=1\n",
     Outcome::RefusesPlain, "ssl-verify-server-cert=1 in %HOME%/.my.cnf, line 2"},
    {"plain_ssl_mode_required", Server::Plain, "[tavrel]\nssl-mode=REQUIRED\n",
     Outcome::RefusesPlain, "ssl-mode=REQUIRED in %HOME%/.my.cnf, line 2"},
    {"plain_ssl_mode_verify_ca", Server::Plain, "[tavrel]\nssl-ca=%CA%\nssl-mode=VERIFY_CA\n",
     Outcome::RefusesPlain, "ssl-mode=VERIFY_CA in %HOME%/.my.cnf, line 3"},
    {"plain_ssl_mode_verify_identity", Server::Plain, "[client]\nssl-mode=VERIFY_IDENTITY\n",
     Outcome::RefusesPlain, "ssl-mode=VERIFY_IDENTITY in %HOME%/.my.cnf, line 2"},
    {"plain_ssl_one", Server::Plain, "[client]\nssl=1\n", Outcome::RefusesPlain,
     "ssl=1 in %HOME%/.my.cnf, line 2"},
    {"plain_check_the_library_reads_as_off", Server::Plain, "[tavrel]\nssl-verify-server-cert=on\n",
     Outcome::RefusesTheFile, ""},
    {"tls_nothing_asked", Server::Tls, "[client]\n", Outcome::Completes, ""},
    {"tls_authority_alone", Server::Tls, "[tavrel]\nssl-ca=%CA%\n", Outcome::Completes, ""},
    {"tls_documented_check", Server::Tls, "[tavrel]\nssl-ca = %CA%\nssl-verify-server-cert\n",
     Outcome::Completes, ""},
    {"tls_check_of_an_untrusted_authority", Server::Tls, "[client]\nssl-verify-server-cert=1\n",
     Outcome::RefusesTheCheck, "ssl-verify-server-cert=1 in %HOME%/.my.cnf, line 2"},
    {"tls_ssl_mode_required", Server::Tls, "[client]\nssl-ca=%CA%\n[tavrel]\nssl-mode=REQUIRED\n",
     Outcome::Completes, ""},
    {"tls_ssl_mode_verify_ca", Server::Tls, "[tavrel]\nssl-ca=%CA%\nssl-mode=VERIFY_CA\n",
     Outcome::Completes, ""},
    {"tls_ssl_mode_verify_identity", Server::Tls,
     "[tavrel]\nssl-ca=%CA%\nssl-mode=verify_identity\n", Outcome::Completes, ""},
    {"tls_ssl_one", Server::Tls, "[client]\nssl-ca=%CA%\nssl=1\n", Outcome::Completes, ""},
    {"tls_check_the_library_reads_as_off", Server::Tls,
     "[tavrel]\nssl-ca=%CA%\nssl-verify-server-cert=on\n", Outcome::RefusesTheFile, ""},
};

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

class TlsAskTest : public ::testing::TestWithParam<TlsAskCase> {};

// A request for TLS in the option files is TLS or nothing: against a server
// that offers none the program sends not a byte after the server's greeting
// (no login) and ends with status 4, naming the line that asks.
TEST_P(TlsAskTest, TheProgramConnectsOnlyAsTheOptionFilesAsk) {
    const TlsAskCase& c = GetParam();
    TestDatabase database(true, serverOf(c.server));
    insertSmallNetwork(database);
    const std::string myCnf = replaced(c.myCnf, "%CA%", testAuthority());
    const RunThroughRelay run = runWithMyCnf(database, myCnf);
    const std::string rows = c.outcome == Outcome::Completes ? "6" : "0";
    EXPECT_EQ(database.value("select count(*) from comissao_clie"), rows);
    if (c.outcome == Outcome::Completes) {
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        return;
    }
    EXPECT_EQ(run.status, 4) << run.errors;
    const std::string asked = "\\(TLS is asked for by " + std::string(c.askedBy) + "\\)\\n";
    std::string pattern;
    switch (c.outcome) {
    case Outcome::RefusesPlain:
        pattern =
            "tavrel: TLS/SSL error: SSL is required, but the server does not support it " + asked;
        break;
    case Outcome::RefusesTheCheck:
        pattern = "tavrel: TLS/SSL error: [^\\n]*certificate[^\\n]* " + asked;
        break;
    default:
        pattern =
            "tavrel: ssl-verify-server-cert=on in [^\\n]*/\\.my\\.cnf, line [23] switches the "
            "client library's certificate check off [^\\n]*, so the run does not connect\\n";
    }
    pattern = replaced(pattern, "%HOME%", "[^ ]*");
    EXPECT_TRUE(std::regex_match(run.errors, std::regex(pattern))) << run.errors;
    if (c.outcome == Outcome::RefusesPlain) {
        EXPECT_EQ(run.connections, 1);
        EXPECT_EQ(run.bytesSent, 0) << "the program sent something to a server without TLS";
    }
    if (c.outcome == Outcome::RefusesTheFile) {
        EXPECT_EQ(run.connections, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OptionFiles, TlsAskTest, ::testing::ValuesIn(kTlsAsks), testing::caseName);

// An option file that the client programs refuse stops the run before it
// connects: status 4, the file and line on standard error, no connection.
TEST(OptionFiles, AFileWithASyntaxErrorStopsTheRunBeforeItConnects) {
    TestDatabase database;
    insertSmallNetwork(database);
    const RunThroughRelay run =
        runWithMyCnf(database, "[client]\nuser=x\n[tavrel\nread-timeout=5\n");
    EXPECT_EQ(run.status, 4) << run.errors;
    EXPECT_TRUE(std::regex_match(
        run.errors, std::regex("tavrel: Option file /[^ ]*/\\.my\\.cnf, line 3: the group name "
                               "'\\[tavrel' has no closing '\\]'\\n")))
        << run.errors;
    EXPECT_EQ(run.connections, 0);
    EXPECT_EQ(database.value("select count(*) from comissao_clie"), "0");
}

} // namespace
} // namespace tavrel
