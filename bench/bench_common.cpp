/*
 * Implements the option parser, server address and connection declared for the benchmark tools,
 * each ending the process through die on bad input or a failed statement. Options splits the
 * arguments once into values_; text, number and flag mark every name they are asked for in used_,
 * so checkAllUsed has to come after a tool's last lookup to catch options nobody read.
 * serverAddress reads the connection options through the same Options, and Server keeps one
 * Connection and one Query that exec and value reuse for every statement.
 */
#include "bench_common.h"

#include "platform/exception.h"

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>

namespace tavrel::bench {

void die(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Starts at index 1, so argv[0] is never read. "--name=value" splits at the first "=", "--name
// value" takes the next argument unless it also begins with "--", and a lone "--name" gets an
// empty value; a repeated name keeps its last value. Example: "--port 3307 --by-kind" gives port
// "3307" and by-kind "".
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

// An absent option and a bare "--name" both give the fallback. Example: "12x" dies on the trailing
// x, while " 12" passes because strtoll skips leading blanks.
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

// A flag followed by a word without "--" takes that word as its value and still counts as set.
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

Server::Server(const ServerAddress& address) {
    if (!address.socket.empty()) {
        // The client library's own way to name the socket of "localhost".
        ::setenv("MYSQL_UNIX_PORT", address.socket.c_str(), 1);
    }
    connection_.setHostName(address.host);
    connection_.setPort(static_cast<int>(address.port));
    connection_.setUser(address.user);
    connection_.setPassword(address.password);
    connection_.setDatabase(address.database);
    try {
        connection_.connect();
    } catch (const Exception& failure) {
        die("cannot connect to the benchmark server: " + failure.message());
    }
}

void Server::exec(std::string_view sql) {
    try {
        query_.setSql(std::string(sql));
        query_.execSql();
    } catch (const Exception& failure) {
        die("statement failed: " + failure.message() +
            "\n  in: " + std::string(sql.substr(0, 300)));
    }
}

std::string Server::value(const std::string& sql) {
    try {
        query_.setSql(sql);
        query_.open();
        return query_.firstField().asString();
    } catch (const Exception& failure) {
        die("statement failed: " + failure.message() + "\n  in: " + sql.substr(0, 300));
    }
}

} // namespace tavrel::bench
