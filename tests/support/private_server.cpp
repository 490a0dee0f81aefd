/*
 * Drives a private server through the test-database script with start, stop or restart on its own
 * temporary directory; while it lives, TAVREL_TEST_DB names that directory's server.env, so
 * testServer() and new TestDatabases read the private server.
 */
#include "support/private_server.h"

#include "support/test_database.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace tavrel::testing {

PrivateServer::PrivateServer() {
    const char* shared = std::getenv("TAVREL_TEST_DB");
    previousState_ = shared != nullptr ? shared : "";
    run("start");
    ::setenv("TAVREL_TEST_DB", (dir_.path() + "/server.env").c_str(), 1);
    // The cached ServerInfo is reloaded only after setenv, so it picks up the private server's
    // host, port and pid.
    reloadTestServer();
}

PrivateServer::~PrivateServer() {
    try {
        run("stop");
    } catch (const std::exception&) {
        // nothing more to stop
    }
    if (!previousState_.empty()) {
        ::setenv("TAVREL_TEST_DB", previousState_.c_str(), 1);
        reloadTestServer();
    }
}

void PrivateServer::kill() {
    ::kill(testServer().pid, SIGKILL);
}

void PrivateServer::restart() {
    run("restart");
    reloadTestServer();
}

void PrivateServer::run(const std::string& command) {
    const std::string line =
        "bash " TAVREL_TESTDB_SCRIPT " " + command + " " + dir_.path() + " >/dev/null";
    if (std::system(line.c_str()) != 0) {
        throw std::runtime_error("the private test server failed to " + command);
    }
}

} // namespace tavrel::testing
