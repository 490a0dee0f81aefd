// The test server that the test run starts (tests/support/testdb.sh) and fresh
// databases on it with the reference ERP schema. Set-up and checks go through
// the program's database layer (platform/db.h, tested on its own by db_test).
#pragma once

#include "fields/fields.h"
#include "platform/db.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrel::testing {

struct ServerInfo {
    std::string host;
    int port = 0;
    std::string socket;
    std::string user;
    std::string password;
    std::string database;
    int pid = 0;
};

// The running test server; fails the test with a hint when there is none.
const ServerInfo& testServer();
// The second test server, which has a certificate and refuses TCP clients
// without TLS (TAVREL_TEST_TLS_DB).
const ServerInfo& tlsTestServer();
// Reads the server's state again (TAVREL_TEST_DB), for tests that start,
// kill or restart a server of their own.
void reloadTestServer();
// One value of the server's state file by its key ("" when absent), such as
// the nodes of a test cluster (TEST_CLUSTER_NODE2_PORT).
std::string testServerState(const std::string& key);

using Row = std::vector<std::optional<std::string>>;

// A connection to the test server for set-up and checks, as its administrator.
class AdminConnection {
public:
    explicit AdminConnection(const std::string& database = "",
                             const ServerInfo& server = testServer());
    // The same on another port of the test server's host (a cluster's node).
    AdminConnection(const std::string& database, int port);
    ~AdminConnection();
    AdminConnection(const AdminConnection&) = delete;
    AdminConnection& operator=(const AdminConnection&) = delete;

    void exec(const std::string& sql);
    std::vector<Row> rows(const std::string& sql);
    // The single value of a one-row, one-column result ("" for NULL).
    std::string value(const std::string& sql);
    unsigned long threadId();

private:
    Connection con_;
};

// A database of its own for one test, with the reference schema; dropped at the end.
class TestDatabase {
public:
    explicit TestDatabase(bool withSchema = true, const ServerInfo& server = testServer());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    const ServerInfo& server() const { return server_; }
    AdminConnection& admin() { return *admin_; }
    void exec(const std::string& sql) { admin_->exec(sql); }
    std::vector<Row> rows(const std::string& sql) { return admin_->rows(sql); }
    std::string value(const std::string& sql) { return admin_->value(sql); }

    // A new admin session, after the server went away and came back.
    void reconnect() { admin_.emplace(name_, server_); }

    // Puts this database's connection settings into the window's fields.
    void configure(WindowFields& fields) const;
    // Connects the connection to this database.
    void connect(Connection& con) const;

private:
    const ServerInfo& server_;
    std::string name_;
    std::optional<AdminConnection> admin_;
};

} // namespace tavrel::testing
