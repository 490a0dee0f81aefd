/*
 * Reads the test server's details from a key=value state file named by TAVREL_TEST_DB and caches
 * them; reloadTestServer rereads them after the variable changes. AdminConnection connects with
 * those details for set-up and checks, turning the engine's Exception into runtime_error with the
 * SQL attached. TestDatabase creates a database with a name unique to the process and object,
 * optionally loads the reference schema, keeps an AdminConnection on it and drops it on
 * destruction; configure and connect pass the same details to window fields or a Connection.
 */
#include "support/test_database.h"

#include "erp/schema.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace tavrel::testing {
namespace {

std::map<std::string, std::string> readServerState(const std::string& file, const char* fixture) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("no test server state in " + file + ": the " + fixture +
                                 " fixture did not run or failed");
    }
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // Lines without '=' are skipped; the value is everything after the first '=', so it may
        // itself hold '='; a repeated key keeps its last value.
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return values;
}

ServerInfo readServerInfo(const std::string& file, const char* fixture) {
    auto values = readServerState(file, fixture);
    ServerInfo info;
    info.host = values["TEST_DB_HOST"];
    // Absent keys read as empty strings, so port and pid become 0 through atoi, as non-numeric
    // text would.
    info.port = std::atoi(values["TEST_DB_PORT"].c_str());
    info.socket = values["TEST_DB_SOCKET"];
    info.user = values["TEST_DB_USER"];
    info.password = values["TEST_DB_PASSWORD"];
    info.database = values["TEST_DB_DATABASE"];
    info.pid = std::atoi(values["TEST_DB_PID"].c_str());
    return info;
}

const char* testServerStateFile() {
    const char* file = std::getenv("TAVREL_TEST_DB");
    if (file == nullptr) {
        throw std::runtime_error("TAVREL_TEST_DB is not set: run the tests with ctest "
                                 "(scripts/test), which starts the test server");
    }
    return file;
}

ServerInfo readServerInfo() {
    return readServerInfo(testServerStateFile(), "db_start");
}

ServerInfo withPort(ServerInfo server, int port) {
    server.port = port;
    return server;
}

ServerInfo& serverInfo() {
    // Read on first use only; reloadTestServer assigns through this same reference, so every later
    // testServer() caller sees the new details.
    static ServerInfo info = readServerInfo();
    return info;
}

} // namespace

const ServerInfo& testServer() {
    return serverInfo();
}

const ServerInfo& tlsTestServer() {
    // The TLS server's state file is fixed at build time and read once; reloadTestServer does not
    // touch it.
    static const ServerInfo info = readServerInfo(TAVREL_TLS_DB_STATE, "tls_db_start");
    return info;
}

void reloadTestServer() {
    serverInfo() = readServerInfo();
}

std::string testServerState(const std::string& key) {
    // Reads the file afresh on each call, so it follows the current TAVREL_TEST_DB, unlike the
    // cached ServerInfo.
    auto values = readServerState(testServerStateFile(), "db_start");
    return values[key];
}

AdminConnection::AdminConnection(const std::string& database, int port)
    : AdminConnection(database, withPort(testServer(), port)) {}

AdminConnection::AdminConnection(const std::string& database, const ServerInfo& server) {
    con_.setHostName(server.host);
    con_.setPort(server.port);
    con_.setUser(server.user);
    con_.setPassword(server.password);
    con_.setDatabase(database);
    try {
        con_.connect();
    } catch (const Exception& e) {
        throw std::runtime_error("cannot reach the test server: " + e.message());
    }
}

AdminConnection::~AdminConnection() = default;

void AdminConnection::exec(const std::string& sql) {
    try {
        Query query(con_);
        query.setSql(sql);
        query.execSql();
    } catch (const Exception& e) {
        throw std::runtime_error("test set-up failed: " + e.message() + "\n  in: " + sql);
    }
}

std::vector<Row> AdminConnection::rows(const std::string& sql) {
    std::vector<Row> out;
    try {
        Query query(con_);
        query.setSql(sql);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            Row values;
            for (std::size_t k = 0; k < query.columnCount(); ++k) {
                const Field field = query.column(k);
                if (field.isNull()) {
                    values.emplace_back(std::nullopt);
                } else {
                    values.emplace_back(field.asString());
                }
            }
            out.push_back(std::move(values));
        }
    } catch (const Exception& e) {
        throw std::runtime_error("test query failed: " + e.message() + "\n  in: " + sql);
    }
    return out;
}

std::string AdminConnection::value(const std::string& sql) {
    const auto result = rows(sql);
    // Exactly one row of one column is accepted; a NULL comes back as an empty string.
    if (result.size() != 1 || result[0].size() != 1) {
        throw std::runtime_error("expected one value from: " + sql);
    }
    return result[0][0].value_or("");
}

unsigned long AdminConnection::threadId() {
    return con_.threadId();
}

TestDatabase::TestDatabase(bool withSchema, const ServerInfo& server) : server_(server) {
    static std::atomic<int> counter{0};
    // Process id plus a process-wide counter, e.g. t4242_0 then t4242_1, so concurrent test
    // programs and several databases in one program do not collide.
    name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    {
        // Connects with no default database and closes at the end of this block, before admin_
        // connects to the new database.
        AdminConnection admin("", server_);
        admin.exec("DROP DATABASE IF EXISTS " + name_);
        admin.exec("CREATE DATABASE " + name_ + " CHARACTER SET utf8mb4");
    }
    admin_.emplace(name_, server_);
    if (withSchema) {
        for (const std::string& statement : erp::referenceSchemaStatements()) {
            admin_->exec(statement);
        }
    }
}

TestDatabase::~TestDatabase() {
    try {
        // A failure is recorded as a test failure rather than thrown out of the destructor.
        admin_->exec("DROP DATABASE IF EXISTS " + name_);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

void TestDatabase::configure(WindowFields& fields) const {
    const ServerInfo& server = server_;
    fields.host.setText(server.host);
    fields.port.setText(std::to_string(server.port));
    fields.database.setText(name_);
    fields.user.setText(server.user);
    fields.password.setText(server.password);
}

void TestDatabase::connect(Connection& con) const {
    const ServerInfo& server = server_;
    con.setHostName(server.host);
    con.setPort(server.port);
    con.setDatabase(name_);
    con.setUser(server.user);
    con.setPassword(server.password);
    con.connect();
}

} // namespace tavrel::testing
