// Small pieces shared by the benchmark tools: a seeded random source that gives
// the same numbers on every platform, command-line options and a connection
// to the benchmark server through the program's own database layer.
#pragma once

#include "platform/db.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::bench {

// SplitMix64: tiny, fast and fully determined by its seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // True with the given chance in per cent.
    bool percent(double chance) { return static_cast<double>(next() % 1000000) < chance * 10000.0; }

private:
    std::uint64_t state_;
};

// "--name value" and "--flag" options.
class Options {
public:
    Options(int argc, char** argv);
    std::string text(const std::string& name, const std::string& fallback) const;
    long long number(const std::string& name, long long fallback) const;
    bool flag(const std::string& name) const;
    // Fails when an option was given that no one asked for.
    void checkAllUsed() const;

private:
    std::map<std::string, std::string> values_;
    mutable std::map<std::string, bool> used_;
};

struct ServerAddress {
    std::string host = "127.0.0.1";
    unsigned int port = 3306;
    std::string socket;
    std::string user = "root";
    std::string password;
    std::string database;
};

ServerAddress serverAddress(const Options& options);

// A connection for set-up and replay; every failure ends the tool with the
// server's message. A socket is reached through "localhost", as the program
// reaches it in the benchmark's --local-socket runs.
class Server {
public:
    explicit Server(const ServerAddress& address);

    // Runs a statement, its rows (if any) fetched whole and discarded.
    void exec(std::string_view sql);
    // The first column of the first row ("" for NULL or no row).
    std::string value(const std::string& sql);

private:
    Connection connection_;
    Query query_{connection_};
};

[[noreturn]] void die(const std::string& message);

} // namespace tavrel::bench
