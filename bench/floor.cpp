// tavrel-bench-floor: the statement floor of a commission run.
//
//   extract --log GENERAL_LOG --user USER --out FILE
//       takes, from the server's general query log, the statements that the
//       sessions of USER sent (text statements, and each execution of a
//       prepared statement as the text the server logged for it), in order,
//       and writes them NUL-separated to FILE.
//   run --statements FILE [server options]
//       sends them one after another on one connection, each result fetched
//       whole (mysql_store_result) and discarded. This is the least a
//       client can do to make the server do the run's work: the program's
//       time divided by this one is its own overhead. With --by-kind it also
//       prints the time spent on each kind of statement.
#include "bench_common.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavrel::bench {
namespace {

struct LogEntry {
    long thread = 0;
    std::string command;
    std::string argument;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "yymmdd hh:mm:ss\t   Id Command\tArgument" or "\t\t   Id Command\tArgument";
// anything else continues the argument of the entry before it.
bool parseEntry(const std::string& line, LogEntry& entry) {
    std::size_t i = 0;
    if (line.size() >= 6 && isDigit(line[0])) {
        while (i < line.size() && line[i] != '\t') {
            ++i;
        }
    }
    if (i >= line.size() || line[i] != '\t') {
        return false;
    }
    while (i < line.size() && (line[i] == '\t' || line[i] == ' ')) {
        ++i;
    }
    const std::size_t idStart = i;
    while (i < line.size() && isDigit(line[i])) {
        ++i;
    }
    if (i == idStart || i >= line.size() || line[i] != ' ') {
        return false;
    }
    entry.thread = std::stol(line.substr(idStart, i - idStart));
    ++i;
    const std::size_t commandStart = i;
    while (i < line.size() && line[i] != '\t') {
        ++i;
    }
    entry.command = line.substr(commandStart, i - commandStart);
    for (const char c : entry.command) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '_')) {
            return false;
        }
    }
    entry.argument = i < line.size() ? line.substr(i + 1) : std::string();
    return true;
}

int extract(const Options& options) {
    const std::string logPath = options.text("log", "");
    const std::string user = options.text("user", "");
    const std::string outPath = options.text("out", "");
    options.checkAllUsed();
    if (logPath.empty() || user.empty() || outPath.empty()) {
        die("extract needs --log, --user and --out");
    }
    std::ifstream log(logPath);
    if (!log) {
        die("cannot read " + logPath);
    }
    std::vector<LogEntry> entries;
    std::string line;
    LogEntry entry;
    while (std::getline(log, line)) {
        if (parseEntry(line, entry)) {
            entries.push_back(entry);
        } else if (!entries.empty()) {
            entries.back().argument += "\n" + line;
        }
    }

    std::set<long> sessions;
    const std::string prefix = user + "@";
    std::ofstream out(outPath, std::ios::binary);
    long count = 0;
    for (const LogEntry& e : entries) {
        if (e.command == "Connect" && e.argument.rfind(prefix, 0) == 0) {
            sessions.insert(e.thread);
        } else if (sessions.count(e.thread) && (e.command == "Query" || e.command == "Execute")) {
            out << e.argument << '\0';
            ++count;
        }
    }
    if (!out) {
        die("cannot write " + outPath);
    }
    std::printf("%ld\n", count);
    return count > 0 ? 0 : 1;
}

// The statement kinds of a commission run, told apart by how their texts begin.
const char* kindOf(std::string_view sql) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"select status, data, data_encerrado", "order statement"},
        {"select nivel,", "levels"},
        {"select sum(i.total)", "item sums"},
        {"select codigo, ativo,", "buyer check"},
        {"select clie.codigo,", "sponsor lookup"},
        {"select codigo from comissao_clie", "finalised-row check"},
        {"delete from comissao_clie", "pending-row deletion"},
        {"insert into comissao_clie", "commission insert"},
    };
    // The general log drops the blank that the item-sum statement starts with.
    sql.remove_prefix(std::min(sql.find_first_not_of(' '), sql.size()));
    for (const auto& [start, kind] : kinds) {
        if (sql.substr(0, std::string_view(start).size()) == start) {
            return kind;
        }
    }
    return "other";
}

int run(const Options& options) {
    const std::string path = options.text("statements", "");
    const bool byKind = options.flag("by-kind");
    const ServerAddress address = serverAddress(options);
    options.checkAllUsed();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        die("cannot read " + path);
    }
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string_view> statements;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        statements.emplace_back(all.data() + start, end - start);
        start = end + 1;
    }

    const auto begin = std::chrono::steady_clock::now();
    Server server(address);
    std::map<std::string, std::pair<long, double>> kinds; // count, seconds
    for (const std::string_view sql : statements) {
        const auto sent = byKind ? std::chrono::steady_clock::now() : begin;
        server.exec(sql);
        if (byKind) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - sent;
            auto& [count, seconds] = kinds[kindOf(sql)];
            ++count;
            seconds += took.count();
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    std::fprintf(stderr, "floor: %zu statements in %.3f s\n", statements.size(), took.count());
    for (const auto& [kind, totals] : kinds) {
        std::fprintf(stderr, "  %-22s %8ld  %9.3f s  %8.1f us each\n", kind.c_str(), totals.first,
                     totals.second, 1e6 * totals.second / static_cast<double>(totals.first));
    }
    return 0;
}

} // namespace
} // namespace tavrel::bench

int main(int argc, char** argv) {
    using namespace tavrel::bench;
    const std::string mode = argc > 1 ? argv[1] : "";
    const Options options(argc - 1, argv + 1);
    if (mode == "extract") {
        return extract(options);
    }
    if (mode == "run") {
        return run(options);
    }
    std::fputs("usage: tavrel-bench-floor extract --log FILE --user USER --out FILE\n"
               "       tavrel-bench-floor run --statements FILE [--by-kind] [--host H --port P | "
               "--socket S]\n"
               "                              [--user U --password W --database DB]\n",
               stderr);
    return 2;
}
