#include "support/test_database.h"

#include "erp/schema.h"

#include <gtest/gtest.h>
#include <mysql.h>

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
    static ServerInfo info = readServerInfo();
    return info;
}

} // namespace

const ServerInfo& testServer() {
    return serverInfo();
}

const ServerInfo& tlsTestServer() {
    static const ServerInfo info = readServerInfo(TAVREL_TLS_DB_STATE, "tls_db_start");
    return info;
}

void reloadTestServer() {
    serverInfo() = readServerInfo();
}

std::string testServerState(const std::string& key) {
    auto values = readServerState(testServerStateFile(), "db_start");
    return values[key];
}

AdminConnection::AdminConnection(const std::string& database, int port)
    : AdminConnection(database, withPort(testServer(), port)) {}

AdminConnection::AdminConnection(const std::string& database, const ServerInfo& server) {
    mysql_ = mysql_init(nullptr);
    mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The TLS test server refuses TCP clients without TLS.
    const my_bool useTls = 1;
    mysql_optionsv(mysql_, MYSQL_OPT_SSL_ENFORCE, &useTls);
    if (mysql_real_connect(mysql_, server.host.c_str(), server.user.c_str(),
                           server.password.c_str(), database.c_str(),
                           static_cast<unsigned>(server.port), nullptr, 0) == nullptr) {
        const std::string error = mysql_error(mysql_);
        mysql_close(mysql_);
        throw std::runtime_error("cannot reach the test server: " + error);
    }
}

AdminConnection::~AdminConnection() {
    mysql_close(mysql_);
}

void AdminConnection::exec(const std::string& sql) {
    if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0) {
        throw std::runtime_error("test set-up failed: " + std::string(mysql_error(mysql_)) +
                                 "\n  in: " + sql);
    }
    if (MYSQL_RES* result = mysql_store_result(mysql_)) {
        mysql_free_result(result);
    }
}

std::vector<Row> AdminConnection::rows(const std::string& sql) {
    if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0) {
        throw std::runtime_error("test query failed: " + std::string(mysql_error(mysql_)) +
                                 "\n  in: " + sql);
    }
    std::vector<Row> out;
    MYSQL_RES* result = mysql_store_result(mysql_);
    if (result == nullptr) {
        return out;
    }
    const unsigned columns = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        Row values;
        for (unsigned k = 0; k < columns; ++k) {
            if (row[k] == nullptr) {
                values.emplace_back(std::nullopt);
            } else {
                values.emplace_back(std::string(row[k], lengths[k]));
            }
        }
        out.push_back(std::move(values));
    }
    mysql_free_result(result);
    return out;
}

std::string AdminConnection::value(const std::string& sql) {
    const auto result = rows(sql);
    if (result.size() != 1 || result[0].size() != 1) {
        throw std::runtime_error("expected one value from: " + sql);
    }
    return result[0][0].value_or("");
}

unsigned long AdminConnection::threadId() {
    return mysql_thread_id(mysql_);
}

TestDatabase::TestDatabase(bool withSchema, const ServerInfo& server) : server_(server) {
    static std::atomic<int> counter{0};
    name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    {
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
        admin_->exec("DROP DATABASE IF EXISTS " + name_);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

void TestDatabase::configure(WindowFields& fields) const {
    const ServerInfo& server = server_;
    fields.host.setText(server.host);
    fields.porta.setText(std::to_string(server.port));
    fields.banco.setText(name_);
    fields.Edit1.setText(server.user);
    fields.Edit2.setText(server.password);
}

void TestDatabase::connect(WindowFields& fields) const {
    const ServerInfo& server = server_;
    fields.con.setHostName(server.host);
    fields.con.setPort(server.port);
    fields.con.setDatabase(name_);
    fields.con.setUser(server.user);
    fields.con.setPassword(server.password);
    fields.con.connect();
}

} // namespace tavrel::testing
