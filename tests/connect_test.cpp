// How a run reaches its server: over TLS whenever the server offers it (and so
// against a server that requires it), plain with a server that offers none,
// with each login method the client library speaks.
#include "engine/commission_run.h"
#include "platform/inifile.h"
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/small_network.h"
#include "support/window_harness.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <mysql.h>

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
struct ProgramCase {
    const char* name;
    bool overTheSocket; // HOST=localhost with the server's socket as the default one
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
    if (GetParam().overTheSocket) {
        testing::setKey(settings, "HOST", "localhost");
        testing::writeFile(program.settingsPath(), testing::settingsText(settings));
        QProcessEnvironment environment = program.process().processEnvironment();
        environment.insert(QStringLiteral("MYSQL_UNIX_PORT"),
                           QString::fromStdString(server.socket));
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

INSTANTIATE_TEST_SUITE_P(Hosts, ProgramOnTlsServerTest,
                         ::testing::Values(ProgramCase{"OverTcp", false},
                                           ProgramCase{"OverTheSocket", true}),
                         testing::caseName);

} // namespace
} // namespace tavrel
