#include "bench_common.h"

#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavrel::bench {

void die(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

Options::Options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            die("unexpected argument: " + arg);
        }
        arg.erase(0, 2);
        const auto eq = arg.find('=');
        if (eq != std::string::npos) {
            values_[arg.substr(0, eq)] = arg.substr(eq + 1);
        } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            values_[arg] = argv[++i];
        } else {
            values_[arg] = "";
        }
    }
}

std::string Options::text(const std::string& name, const std::string& fallback) const {
    used_[name] = true;
    const auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

long long Options::number(const std::string& name, long long fallback) const {
    const std::string value = text(name, "");
    if (value.empty()) {
        return fallback;
    }
    char* end = nullptr;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0') {
        die("--" + name + " wants a whole number, not " + value);
    }
    return number;
}

bool Options::flag(const std::string& name) const {
    used_[name] = true;
    return values_.count(name) != 0;
}

void Options::checkAllUsed() const {
    for (const auto& [name, value] : values_) {
        if (!used_.count(name)) {
            die("unknown option --" + name);
        }
    }
}

ServerAddress serverAddress(const Options& options) {
    ServerAddress address;
    address.socket = options.text("socket", "");
    // A socket is reached through "localhost"; an address goes over TCP.
    address.host = options.text("host", address.socket.empty() ? address.host : "localhost");
    address.port = static_cast<unsigned int>(options.number("port", address.port));
    address.user = options.text("user", address.user);
    address.password = options.text("password", "");
    address.database = options.text("database", "");
    return address;
}

Server::Server(const ServerAddress& address, bool localInfile) {
    mysql_ = mysql_init(nullptr);
    mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (localInfile) {
        const unsigned int on = 1;
        mysql_optionsv(mysql_, MYSQL_OPT_LOCAL_INFILE, &on);
    }
    if (mysql_real_connect(
            mysql_, address.host.c_str(), address.user.c_str(), address.password.c_str(),
            address.database.empty() ? nullptr : address.database.c_str(), address.port,
            address.socket.empty() ? nullptr : address.socket.c_str(), 0) == nullptr) {
        die("cannot connect to the benchmark server: " + std::string(mysql_error(mysql_)));
    }
}

Server::~Server() {
    mysql_close(mysql_);
}

void Server::exec(const std::string& sql) {
    if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0) {
        die("statement failed: " + std::string(mysql_error(mysql_)) +
            "\n  in: " + sql.substr(0, 300));
    }
    if (MYSQL_RES* result = mysql_store_result(mysql_)) {
        mysql_free_result(result);
    }
}

std::string Server::value(const std::string& sql) {
    if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0) {
        die("statement failed: " + std::string(mysql_error(mysql_)) +
            "\n  in: " + sql.substr(0, 300));
    }
    MYSQL_RES* result = mysql_store_result(mysql_);
    std::string text;
    if (result != nullptr) {
        if (MYSQL_ROW row = mysql_fetch_row(result); row != nullptr && row[0] != nullptr) {
            text = row[0];
        }
        mysql_free_result(result);
    }
    return text;
}

} // namespace tavrel::bench
