// tavrel-bench-generate: fills a database with the reference ERP schema and a
// believable network, deterministically from a seed.
//
//   members in a sponsor tree (the first twelve form a chain, so every later
//   member stands at least twelve deep; about one in a hundred starts a new
//   branch without a usable sponsor), some inactive, some with a minimum
//   purchase; historical orders spread over the 24 months before the benchmark
//   day; the orders closed on that day, each with 2 to 6 items in groups with
//   and without commission; the commission levels; finalised and pending
//   commission rows of earlier runs.
//
// The tables are loaded with LOAD DATA LOCAL INFILE from generated files and the
// secondary indexes of the reference schema are added afterwards (or not at
// all with --no-indexes).
#include "bench_common.h"

#include "erp/schema.h"
#include "platform/datetime.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace tavrel::bench {
namespace {

// One secondary index of the reference schema.
struct SecondaryKey {
    // The table whose CREATE TABLE the key was cut from; addIndexes names it in ALTER TABLE.
    std::string table;
    std::string definition; // "KEY name (columns)"
};

// The reference schema without its secondary indexes, and those indexes.
void splitSchema(std::vector<std::string>& tables, std::vector<SecondaryKey>& keys) {
    // The first word after CREATE TABLE names the table; statements without it are kept whole.
    // keyLine matches only a line holding a plain "KEY name (...)" with an optional comma, so
    // PRIMARY KEY and UNIQUE KEY lines stay in the table.
    const std::regex createTable(R"(CREATE TABLE\s+(\w+))");
    const std::regex keyLine(R"(^\s*(KEY\s+\w+\s*\(.*\))\s*,?\s*$)");
    for (const std::string& statement : erp::referenceSchemaStatements()) {
        std::smatch match;
        if (!std::regex_search(statement, match, createTable)) {
            tables.push_back(statement);
            continue;
        }
        const std::string table = match[1];
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Lines are tested one at a time, so a key written over several lines is not matched and
        // stays in the table.
        while (start < statement.size()) {
            std::size_t end = statement.find('\n', start);
            if (end == std::string::npos) {
                end = statement.size();
            }
            std::string line = statement.substr(start, end - start);
            start = end + 1;
            std::smatch key;
            if (std::regex_match(line, key, keyLine)) {
                keys.push_back({table, key[1]});
                continue;
            }
            lines.push_back(line);
        }
        // Each kept line gets its newline back, so the rebuilt statement ends with one even where
        // the original did not.
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            // The column before a removed key may now end the list.
            if (i + 1 < lines.size() && lines[i + 1].rfind(")", 0) == 0 && !line.empty() &&
                line.back() == ',') {
                line.pop_back();
            }
            text += line + "\n";
        }
        tables.push_back(text);
    }
}

// Tab-separated rows for LOAD DATA, loaded in chunks so that the files stay small.
class TableFile {
public:
    // The file is directory/table.tsv, opened at once; each load truncates and reopens it.
    TableFile(Server& server, std::string directory, std::string table, std::string columns)
        : server_(server), path_(std::move(directory) + "/" + table + ".tsv"),
          table_(std::move(table)), columns_(std::move(columns)) {
        buffer_.reserve(1 << 20);
        open();
    }
    // finish sets file_ to null, so a destructor after an explicit finish does nothing more.
    ~TableFile() { finish(); }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    TableFile& integer(long long value) {
        separator();
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        buffer_.append(digits, end);
        return *this;
    }
    // Cents as a decimal with two places.
    TableFile& money(long long cents) {
        separator();
        // The sign is written first and the magnitude split into whole units and two digits.
        // Example: -1000 gives "-10.00", 1234 gives "12.34", 5 gives "0.05".
        if (cents < 0) {
            buffer_ += '-';
            cents = -cents;
        }
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, cents / 100).ptr;
        buffer_.append(digits, end);
        buffer_ += '.';
        buffer_ += static_cast<char>('0' + (cents % 100) / 10);
        buffer_ += static_cast<char>('0' + cents % 10);
        return *this;
    }
    // Written as is, without escaping, so a value must hold no tab, newline or backslash; the
    // texts written here are words and digits. An empty string loads as an empty string, unlike
    // null().
    TableFile& text(const std::string& value) {
        separator();
        buffer_ += value;
        return *this;
    }
    // Keeps all of sqlDateLiteral's text but its first and last characters.
    TableFile& date(DateTime day) {
        separator();
        const std::string literal = sqlDateLiteral(day);
        buffer_.append(literal, 1, literal.size() - 2);
        return *this;
    }
    // \N is what LOAD DATA reads as NULL when backslash is the escape character.
    TableFile& null() {
        separator();
        buffer_ += "\\N";
        return *this;
    }
    // Two limits: once the buffer passes 1 MiB less 4096 bytes it goes to the file, and every
    // 500000 rows the file is loaded and started again. Example: 1000000 history orders load as
    // two full chunks, and finish then finds rows_ at 0 and sends no statement.
    void endRow() {
        buffer_ += '\n';
        firstColumn_ = true;
        ++rows_;
        ++total_;
        if (buffer_.size() > (1 << 20) - 4096) {
            flush();
        }
        if (rows_ == kChunkRows) {
            load();
        }
    }
    // load always reopens the file, so finish closes that fresh empty file before removing it.
    void finish() {
        if (file_ != nullptr) {
            load();
            std::fclose(file_);
            file_ = nullptr;
            std::remove(path_.c_str());
        }
    }
    long long rows() const { return total_; }

private:
    static constexpr long long kChunkRows = 500000;

    void open() {
        file_ = std::fopen(path_.c_str(), "w");
        if (file_ == nullptr) {
            die("cannot write " + path_);
        }
    }
    void separator() {
        if (!firstColumn_) {
            buffer_ += '\t';
        }
        firstColumn_ = false;
    }
    void flush() {
        if (!buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            die("cannot write " + path_);
        }
        buffer_.clear();
    }
    // The buffer is flushed and the file closed first so that LOAD DATA sees every row written.
    // LOCAL means the client reads path_, so the file must be readable by this tool rather than by
    // the server.
    void load() {
        flush();
        std::fclose(file_);
        if (rows_ > 0) {
            server_.exec("LOAD DATA LOCAL INFILE '" + path_ + "' INTO TABLE " + table_ +
                         " CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                         " LINES TERMINATED BY '\\n' (" +
                         columns_ + ")");
        }
        rows_ = 0;
        open();
    }

    Server& server_;
    std::string path_;
    std::string table_;
    std::string columns_;
    std::string buffer_;
    std::FILE* file_ = nullptr;
    bool firstColumn_ = true;
    long long rows_ = 0;
    long long total_ = 0;
};

// Defaults match main's option defaults; day is always replaced by the value of --day.
struct Parameters {
    long long members = 100000;
    long long history = 1000000;
    long long orders = 10000;
    int levels = 5;
    std::uint64_t seed = 1;
    DateTime day = 0;
    bool indexes = true;
    std::string workDirectory;
};

// One nivel_comissao row, kept in levels_ so the commission rows of earlier runs are computed from
// the same values.
struct Level {
    int nivel;
    long long percentual; // hundredths (of a per cent or of the currency)
    int mode;             // 1: fixed amount; 0 or -1 (NULL): per cent
};

// Groups 1 to 24 and products 1 to 5000; price_ is indexed by product code, so its slot 0 is
// unused.
constexpr int kGroups = 24;
constexpr int kProducts = 5000;
constexpr int kCompany = 1;

class Generator {
public:
    // Every generated value comes from the one random_ stream in a fixed order, so the same seed
    // and sizes give the same data; adding, removing or reordering any random_ call changes all
    // data after it.
    Generator(Server& server, const Parameters& parameters)
        : server_(server), p_(parameters), random_(parameters.seed) {}

    // The order is needed: createSchema fills keys_ for addIndexes, levels and products fill
    // levels_ and price_ and members fills sponsor_ before orders reads them, and ANALYZE runs
    // once the indexes exist.
    void run() {
        createSchema();
        timed("levels, groups, products", [this] { levelsGroupsProducts(); });
        timed("members", [this] { members(); });
        timed("orders, items, commission rows", [this] { orders(); });
        if (p_.indexes) {
            timed("secondary indexes", [this] { addIndexes(); });
        }
        timed("statistics", [this] {
            server_.exec("ANALYZE TABLE grupo, produto, cliente, pedido, items_pedido, "
                         "nivel_comissao, comissao_clie");
        });
    }

private:
    void timed(const char* what, const std::function<void()>& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "generate: %-32s %7.1f s\n", what, took.count());
    }

    void createSchema() {
        std::vector<std::string> tables;
        splitSchema(tables, keys_);
        for (const std::string& statement : tables) {
            server_.exec(statement);
        }
    }

    void addIndexes() {
        for (const SecondaryKey& key : keys_) {
            server_.exec("ALTER TABLE " + key.table + " ADD " + key.definition);
        }
    }

    void levelsGroupsProducts() {
        // Per cent and fixed levels mixed; the mode of the fourth is NULL.
        static const Level pattern[] = {
            {1, 1000, 0}, {2, 500, 0}, {3, 250, 1}, {4, 200, -1}, {5, 100, 1}};
        TableFile levels(server_, p_.workDirectory, "nivel_comissao",
                         "nivel, percentual, comissaoporvalor");
        // The five-level pattern repeats; from the sixth level on, percentual is divided by 1 + i
        // / 5 and kept at least 10. Example: level 6 (i = 5) gives 1000 / 2 = 500, level 8 gives
        // 250 / 2 = 125, level 11 gives 1000 / 3 = 333.
        for (int i = 0; i < p_.levels; ++i) {
            Level level = pattern[i % 5];
            level.nivel = i + 1;
            if (i >= 5) {
                level.percentual = std::max(10LL, level.percentual / (1 + i / 5));
            }
            levels_.push_back(level);
            levels.integer(level.nivel).money(level.percentual);
            level.mode < 0 ? levels.null() : levels.integer(level.mode);
            levels.endRow();
        }

        TableFile groups(server_, p_.workDirectory, "grupo", "codigo, descricao, geracomissao");
        // Groups 1 to 14 get "S", 15 to 20 "N", 21 and 22 NULL, 23 and 24 a lowercase "s".
        for (int g = 1; g <= kGroups; ++g) {
            groups.integer(g).text("Grupo " + std::to_string(g));
            if (g <= 14) {
                groups.text("S");
            } else if (g <= 20) {
                groups.text("N");
            } else if (g <= 22) {
                groups.null();
            } else {
                groups.text("s");
            }
            groups.endRow();
        }

        TableFile products(server_, p_.workDirectory, "produto", "codigo, descricao, grupo, preco");
        price_.assign(kProducts + 1, 0);
        // Prices run from 5.00 to 500.00. About 1 per cent of products get a NULL group and about
        // 1 per cent of the rest group 99, which has no row.
        for (int code = 1; code <= kProducts; ++code) {
            price_[code] = random_.between(500, 50000);
            products.integer(code).text("Produto " + std::to_string(code));
            if (random_.percent(1)) {
                products.null();
            } else if (random_.percent(1)) {
                products.integer(kGroups + 75); // a group without a row
            } else {
                products.integer(random_.between(1, kGroups));
            }
            products.money(price_[code]).endRow();
        }
    }

    // sponsor_ keeps only a sponsor that exists, with 0 for none, so the upward walks in orders
    // stop at a member without one.
    void members() {
        const long long m = p_.members;
        sponsor_.assign(static_cast<std::size_t>(m + 1), 0);
        TableFile file(server_, p_.workDirectory, "cliente",
                       "codigo, nome, cliente, ativo, compra_minima, cidade");
        for (long long code = 1; code <= m; ++code) {
            file.integer(code).text("Membro " + std::to_string(code));
            // Member 1 has no sponsor and members 2 to 12 each have the one before as sponsor; a
            // later member's sponsor is drawn from 12 up to the member before it. Of each 1000
            // later members about 4 get NULL, 3 get 0 and 3 a code above every member, and all of
            // these stay 0 in sponsor_.
            if (code == 1) {
                file.null();
            } else if (code <= 12) {
                sponsor_[code] = static_cast<int>(code - 1);
                file.integer(code - 1);
            } else {
                const std::uint64_t kind = random_.next() % 1000;
                if (kind < 4) {
                    file.null();
                } else if (kind < 7) {
                    file.integer(0);
                } else if (kind < 10) {
                    file.integer(m + 1000 + random_.between(0, 999)); // no such member
                } else {
                    sponsor_[code] = static_cast<int>(random_.between(12, code - 1));
                    file.integer(sponsor_[code]);
                }
            }
            // About 92 per cent "S", 5 "N", 2 NULL and 1 a lowercase "s".
            const std::uint64_t active = random_.next() % 100;
            if (active < 92) {
                file.text("S");
            } else if (active < 97) {
                file.text("N");
            } else if (active < 99) {
                file.null();
            } else {
                file.text("s");
            }
            // About 75 per cent 0.00, 10 NULL, 5 a negative -10.00 and 10 a whole amount from
            // 20.00 to 200.00.
            const std::uint64_t minimum = random_.next() % 100;
            if (minimum < 75) {
                file.money(0);
            } else if (minimum < 85) {
                file.null();
            } else if (minimum < 90) {
                file.money(-1000);
            } else {
                file.money(random_.between(20, 200) * 100);
            }
            file.text("Cidade " + std::to_string(random_.between(1, 300))).endRow();
        }
    }

    int randomMember() { return static_cast<int>(random_.between(1, p_.members)); }

    // Writes an order's items and returns their total and cheque interest in cents.
    std::pair<long long, long long> items(TableFile& file, long long order) {
        // Two to six items; about 0.5 per cent name a product 5001 to 5100 with no row and a price
        // of their own. Item codes count on across every order, so no two items share one.
        const int count = static_cast<int>(random_.between(2, 6));
        long long total = 0;
        long long interest = 0;
        for (int k = 0; k < count; ++k) {
            long long product = random_.between(1, kProducts);
            long long unit = price_[static_cast<std::size_t>(product)];
            if (random_.percent(0.5)) {
                product = kProducts + random_.between(1, 100); // a product without a row
                unit = random_.between(500, 50000);
            }
            const long long quantity = random_.between(1, 5);
            const long long line = quantity * unit;
            file.integer(++itemCode_)
                .integer(order)
                .integer(product)
                .integer(quantity)
                .money(unit)
                .money(line);
            // About 85 per cent carry no cheque interest, 10 per cent 1 to 5 per cent of the line
            // and 5 per cent NULL, which adds nothing to interest. Example: 3 at 10.00 is a line
            // of 3000 cents; at 4 per cent the cheque is 120.
            const std::uint64_t kind = random_.next() % 100;
            if (kind < 85) {
                file.money(0);
            } else if (kind < 95) {
                const long long cheque = line * random_.between(1, 5) / 100;
                interest += cheque;
                file.money(cheque);
            } else {
                file.null();
            }
            file.endRow();
            total += line;
        }
        return {total, interest};
    }

    void commissionRow(TableFile& file, long long order, DateTime closed, int sponsor,
                       const Level& level, long long base, const char* status) {
        // Mode 1 pays percentual as a fixed amount; otherwise percentual is hundredths of a per
        // cent, so base 20000 at 1000 gives 20000 * 1000 / 10000 = 2000 cents.
        const long long commission =
            level.mode == 1 ? level.percentual : base * level.percentual / 10000;
        file.integer(1)
            .integer(kCompany)
            .date(closed + 1)
            .date(closed)
            .integer(order)
            .text("PEDIDO")
            .integer(sponsor)
            .money(base)
            .money(commission)
            .money(level.percentual)
            .text(status)
            .text("S")
            .integer(level.nivel)
            .endRow();
    }

    void orders() {
        TableFile orderFile(server_, p_.workDirectory, "pedido",
                            "codigo, cliente, status, data, data_encerrado, perccomissao, "
                            "forma_pagto, condicao, tipomovimento, soma, observacao");
        TableFile itemFile(server_, p_.workDirectory, "items_pedido",
                           "codigo, pedido, produto, quantidade, unitario, total, juroscheque");
        TableFile commissionFile(server_, p_.workDirectory, "comissao_clie",
                                 "usuario, empresa, data, data_movimento, movimento, tipo, "
                                 "cliente, valor, comissao, percentual, status, previsao, nivel");
        // Order commission percentages, drawn uniformly, so 100 comes up in three of six draws.
        static const int percents[] = {100, 50, 30, 100, 25, 100};

        const auto order = [&](long long code, int buyer, const char* status, DateTime placed,
                               DateTime closed, long long percent) {
            // Items come first because the order row needs their total. The result is the
            // commission base: total 10000, interest 300 and percent 30 give 9700 * 30 / 100 =
            // 2910.
            const auto [total, interest] = items(itemFile, code);
            orderFile.integer(code).integer(buyer).text(status).date(placed);
            closed == 0 ? orderFile.null() : orderFile.date(closed);
            orderFile.money(percent * 100)
                .integer(random_.between(1, 5))
                .integer(random_.between(1, 10))
                .integer(random_.between(1, 3))
                .money(total)
                .text("")
                .endRow();
            return (total - interest) * percent / 100;
        };

        // The history: 24 months before the benchmark day.
        for (long long code = 1; code <= p_.history; ++code) {
            const int buyer = randomMember();
            const std::uint64_t kind = random_.next() % 100;
            // About 88 per cent "F", 7 "A" and 5 "C"; only "F" orders get data_encerrado.
            const char* status = kind < 88 ? "F" : kind < 95 ? "A" : "C";
            // Closed 1 to 730 days before the benchmark day and placed 0 to 5 days before that, so
            // no history order closes on the day itself.
            const DateTime closed = p_.day - static_cast<double>(random_.between(1, 730));
            const DateTime placed = closed - static_cast<double>(random_.between(0, 5));
            const long long percent = percents[random_.next() % 6];
            const long long base =
                order(code, buyer, status, placed, *status == 'F' ? closed : 0, percent);
            // Earlier runs paid commission on part of the history.
            if (*status == 'F' && base > 0 && random_.percent(20)) {
                int member = buyer;
                // Walks up at most three sponsors, one level each, stopping at a member without
                // one; about 95 per cent of these rows are "F", the rest "A".
                for (std::size_t l = 0; l < levels_.size() && l < 3; ++l) {
                    member = sponsor_[static_cast<std::size_t>(member)];
                    if (member == 0) {
                        break;
                    }
                    commissionRow(commissionFile, code, closed, member, levels_[l], base,
                                  random_.percent(95) ? "F" : "A");
                }
            }
        }

        // The benchmark day: the closed orders, some with rows of an earlier run.
        const long long first = p_.history + 1;
        for (long long code = first; code < first + p_.orders; ++code) {
            const int buyer = randomMember();
            const long long percent = percents[random_.next() % 6];
            const long long base =
                order(code, buyer, "F", p_.day - static_cast<double>(random_.between(0, 3)), p_.day,
                      percent);
            // Both chances are drawn for every day order; orders with a base of zero or less, or
            // with neither chance, get no rows.
            const bool pending = random_.percent(10);
            const bool finalised = random_.percent(3);
            if (base <= 0 || (!pending && !finalised)) {
                continue;
            }
            int member = buyer;
            const std::size_t deepest = static_cast<std::size_t>(
                random_.between(1, static_cast<long long>(levels_.size())));
            const std::size_t finalisedLevel = static_cast<std::size_t>(random_.between(0, 1));
            // deepest is drawn from 1 to the level count and finalisedLevel is 0 or 1. Example:
            // both chances true and finalisedLevel 1 give level index 0 an "A" row, index 1 an "F"
            // row and the rest "A"; with only finalised there is one "F" row, or none if deepest
            // or the walk ends before it.
            for (std::size_t l = 0; l < deepest; ++l) {
                member = sponsor_[static_cast<std::size_t>(member)];
                if (member == 0) {
                    break;
                }
                if (finalised && l == finalisedLevel) {
                    commissionRow(commissionFile, code, p_.day, member, levels_[l], base, "F");
                } else if (pending) {
                    commissionRow(commissionFile, code, p_.day, member, levels_[l], base, "A");
                }
            }
        }
        // Orders of the day that are not closed, and an order without a code.
        const long long open = std::max(1LL, p_.orders / 20);
        // One open order for every 20 day orders, at least one: 10000 gives 500, numbered right
        // after the closed ones. Then one closed order with code 0.
        for (long long code = first + p_.orders; code < first + p_.orders + open; ++code) {
            order(code, randomMember(), "A", p_.day, 0, 100);
        }
        order(0, randomMember(), "F", p_.day, p_.day, 100);

        // Loads the last partial chunks now, before the summary line, instead of at destruction.
        orderFile.finish();
        itemFile.finish();
        commissionFile.finish();
        std::fprintf(stderr, "generate: %lld orders, %lld items, %lld commission rows\n",
                     orderFile.rows(), itemFile.rows(), commissionFile.rows());
    }

    Server& server_;
    Parameters p_;
    Random random_;
    std::vector<SecondaryKey> keys_;
    std::vector<Level> levels_;
    std::vector<long long> price_;
    std::vector<int> sponsor_;
    long long itemCode_ = 0;
};

DateTime parseDay(const std::string& text) {
    int year = 0;
    int month = 0;
    int day = 0;
    // Accepts single digits such as 2024-6-14 and ignores any text after the day; a date
    // encodeDate gives nothing for ends the tool.
    if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3) {
        die("--day wants yyyy-mm-dd, not " + text);
    }
    const auto date = encodeDate(year, month, day);
    if (!date) {
        die("--day: no such day " + text);
    }
    return *date;
}

} // namespace
} // namespace tavrel::bench

int main(int argc, char** argv) {
    using namespace tavrel::bench;
    // Options skips argv[0], and --help is checked before any other option is read.
    const Options options(argc, argv);
    if (options.flag("help")) {
        std::puts("usage: tavrel-bench-generate --database NAME [--host H --port P | --socket S]\n"
                  "         [--user U --password W] [--members 100000] [--history 1000000]\n"
                  "         [--orders 10000] [--levels 5] [--seed 1] [--day 2024-06-14]\n"
                  "         [--no-indexes] [--work-dir /tmp]\n"
                  "Drops and recreates the database.");
        return 0;
    }
    ServerAddress address = serverAddress(options);
    Parameters p;
    p.members = options.number("members", p.members);
    p.history = options.number("history", p.history);
    p.orders = options.number("orders", p.orders);
    p.levels = static_cast<int>(options.number("levels", p.levels));
    p.seed = static_cast<std::uint64_t>(options.number("seed", 1));
    p.day = parseDay(options.text("day", "2024-06-14"));
    p.indexes = !options.flag("no-indexes");
    p.workDirectory = options.text("work-dir", "/tmp");
    options.checkAllUsed();
    if (address.database.empty()) {
        die("--database is required");
    }
    if (p.members < 20 || p.history < 0 || p.orders < 0 || p.levels < 1) {
        die("sizes: --members at least 20, --levels at least 1, the rest not negative");
    }

    // The connection opens without a database, since the named one is dropped and recreated; USE
    // then selects it for everything after.
    const std::string database = address.database;
    address.database.clear();
    // LOAD DATA LOCAL INFILE below: the client library takes it by default.
    Server server(address);
    server.exec("DROP DATABASE IF EXISTS " + database);
    server.exec("CREATE DATABASE " + database + " CHARACTER SET utf8mb4");
    server.exec("USE " + database);
    // Only this session's checks are off, which covers every load because Generator uses this same
    // connection.
    server.exec("SET SESSION unique_checks = 0, foreign_key_checks = 0");
    Generator(server, p).run();
    return 0;
}
