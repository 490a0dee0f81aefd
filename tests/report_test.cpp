// The preview and the report of a run's decisions, on the real program started
// as a scheduler starts it: one small network per outcome, the preview leaving
// every table as it was and the run then writing what the preview said; a run
// stopped half way; a report that cannot be created.
#include "support/erp_data.h"
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/plug_puller.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <regex>
#include <sstream>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::InstalledProgram;
using testing::SettingsLines;
using testing::TestDatabase;

constexpr int kEndsWithinMs = 60'000;
constexpr char kHeader[] =
    "order,buyer,closed_on,base,level,sponsor,outcome,rate,fixed_amount,commission,replaced";

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string errors;
};

ProgramResult runProgram(InstalledProgram& program, const QStringList& arguments) {
    program.useBareEnvironment();
    program.process().setArguments(arguments);
    program.process().start();
    ProgramResult result;
    if (!program.process().waitForFinished(kEndsWithinMs)) {
        ADD_FAILURE() << "the program did not end: " << program.output();
        return result;
    }
    result.status = program.process().exitCode();
    result.out = program.process().readAllStandardOutput().toStdString();
    result.errors = program.process().readAllStandardError().toStdString();
    return result;
}

std::vector<std::string> reportLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(testing::readFile(path));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// A program of its own, beside the settings, run with the options and a
// report in its folder: how it ended, the report's lines and ERP.INI after it.
struct Reported {
    ProgramResult result;
    std::vector<std::string> lines;
    std::string settingsAfter;
};

Reported runWithReport(const std::string& settings, QStringList options) {
    InstalledProgram program(settings);
    const std::string report = program.directory() + "/report.csv";
    options << QStringLiteral("--report") << QString::fromStdString(report);
    Reported reported;
    reported.result = runProgram(program, options);
    reported.lines = reportLines(report);
    reported.settingsAfter = testing::readFile(program.settingsPath());
    return reported;
}

// Every table of the database, each as the server's checksum of its rows.
std::vector<testing::Row> tableChecksums(TestDatabase& db) {
    std::string tables;
    for (const testing::Row& row : db.rows("show tables")) {
        tables += (tables.empty() ? "" : ", ") + row.at(0).value_or("");
    }
    return db.rows("checksum table " + tables + " extended");
}

SettingsLines monthSettings(const TestDatabase& db) {
    SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "DATABASE", "  /  /    ");
    return settings;
}

// Levels (1, 10 %) and (2, fixed 2.50); members 10 <- 20 <- 30, all active
// without a minimum; order 500 of buyer 30 closed today, base 390.00 (800.00
// of items, 20.00 of cheque interest, 50 %).
void insertNetwork(TestDatabase& db) {
    testing::ErpData data(db);
    data.level(1, 10, 0);
    data.level(2, 2.5, 1);
    data.group(1, "S");
    data.product(100, 1);
    data.member(10, std::nullopt);
    data.member(20, 10);
    data.member(30, 20);
    data.order(500, 30, nullptr, 50, 800);
    db.exec("update pedido set data = current_date, data_encerrado = current_date");
    data.item(500, 100, 800, 20);
}

struct OutcomeCase {
    const char* name;
    std::function<void(TestDatabase&)> change; // on insertNetwork's data
    int status;                                // of the preview and of the run
    // The report's lines after the header; D stands for today's date.
    std::vector<std::string> lines;
};

const OutcomeCase kOutcomes[] = {
    {"written",
     [](TestDatabase&) {},
     0,
     {"500,30,D,390.00,1,20,written,10,0,39.00,0", "500,30,D,390.00,2,10,written,2.5,1,2.50,0",
      "500,30,D,390.00,3,0,no_sponsor,1,1,,0"}},
    {"base_not_positive",
     [](TestDatabase& db) { db.exec("update items_pedido set juroscheque = 900"); },
     0,
     {"500,30,D,-50.00,,0,base_not_positive,,,,0"}},
    {"no_sponsor",
     [](TestDatabase& db) { db.exec("update cliente set cliente = null where codigo = 30"); },
     0,
     {"500,30,D,390.00,1,0,no_sponsor,10,0,,0"}},
    {"buyer_minimum_not_met",
     [](TestDatabase& db) { db.exec("update cliente set compra_minima = 900 where codigo = 30"); },
     0,
     {"500,30,D,390.00,1,20,buyer_minimum_not_met,10,0,,0",
      "500,30,D,390.00,2,10,buyer_minimum_not_met,2.5,1,,0",
      "500,30,D,390.00,3,0,no_sponsor,1,1,,0"}},
    {"sponsor_inactive",
     [](TestDatabase& db) { db.exec("update cliente set ativo = 'N' where codigo = 20"); },
     0,
     {"500,30,D,390.00,1,20,sponsor_inactive,10,0,,0", "500,30,D,390.00,2,10,written,2.5,1,2.50,0",
      "500,30,D,390.00,3,0,no_sponsor,1,1,,0"}},
    {"sponsor_minimum_not_met",
     [](TestDatabase& db) { db.exec("update cliente set compra_minima = 0.01 where codigo = 10"); },
     0,
     {"500,30,D,390.00,1,20,written,10,0,39.00,0",
      "500,30,D,390.00,2,10,sponsor_minimum_not_met,2.5,1,,0",
      "500,30,D,390.00,3,0,no_sponsor,1,1,,0"}},
    {"finalised_row_kept_and_pending_row_replaced",
     [](TestDatabase& db) {
         testing::ErpData data(db);
         data.commission(1, 500, 20, "F");
         data.commission(1, 500, 10, "A", 2);
         data.commission(1, 500, 10, "A", 2);
     },
     0,
     {"500,30,D,390.00,1,20,finalised_row_kept,10,0,,0",
      "500,30,D,390.00,2,10,written,2.5,1,2.50,2", "500,30,D,390.00,3,0,no_sponsor,1,1,,0"}},
    {"check_failed",
     // The finalised-row check reads codigo, which the run's other statements do not.
     [](TestDatabase& db) { db.exec("alter table comissao_clie drop column codigo"); },
     6,
     {"500,30,D,390.00,1,20,check_failed,10,0,,0", "500,30,D,390.00,2,10,check_failed,2.5,1,,0",
      "500,30,D,390.00,3,0,no_sponsor,1,1,,0"}},
    {"sponsor_met_twice",
     // 30 -> 20 -> 10 -> 20: the third level's deletion removes the first level's new row.
     [](TestDatabase& db) {
         db.exec("update cliente set cliente = 20 where codigo = 10");
         testing::ErpData(db).commission(1, 500, 20, "A");
     },
     0,
     {"500,30,D,390.00,1,20,written,10,0,39.00,1", "500,30,D,390.00,2,10,written,2.5,1,2.50,0",
      "500,30,D,390.00,3,20,written,1,1,1.00,1"}},
};

class OutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// The preview leaves every table and ERP.INI as they were and reports what the
// run then does: the same lines, and the rows of its written lines.
TEST_P(OutcomeTest, PreviewThenRunReportTheSameLines) {
    const OutcomeCase& c = GetParam();
    TestDatabase db;
    insertNetwork(db);
    testing::ErpData(db).level(3, 1, 1);
    c.change(db);
    const std::string today = db.value("select current_date");
    std::vector<std::string> expected{kHeader};
    for (std::string line : c.lines) {
        line.replace(line.find(",D,"), 3, "," + today + ",");
        expected.push_back(line);
    }

    const std::string settings = testing::settingsText(monthSettings(db));
    const std::vector<testing::Row> before = tableChecksums(db);
    const Reported preview = runWithReport(settings, {"--preview"});
    EXPECT_EQ(preview.result.status, c.status) << preview.result.errors;
    EXPECT_EQ(tableChecksums(db), before);
    EXPECT_EQ(preview.settingsAfter, settings);
    EXPECT_EQ(preview.lines, expected);
    EXPECT_EQ(preview.result.out.rfind("tavrel: preview, ", 0), 0U) << preview.result.out;

    const Reported run = runWithReport(settings, {});
    EXPECT_EQ(run.result.status, c.status) << run.result.errors;
    EXPECT_EQ(run.lines, expected);
    if (c.status == 0) {
        // The written lines' sponsor, level and commission are the pending rows now.
        std::vector<testing::Row> written;
        for (const std::string& line : c.lines) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');) {
                fields.push_back(cell);
            }
            if (fields.at(6) == "written") {
                written.push_back({fields.at(5), fields.at(4), fields.at(9)});
            }
        }
        // A sponsor met twice keeps the later level's row only.
        std::vector<testing::Row> kept;
        for (auto row = written.rbegin(); row != written.rend(); ++row) {
            bool later = false;
            for (const testing::Row& k : kept) {
                later = later || k.at(0) == row->at(0);
            }
            if (!later) {
                kept.insert(kept.begin(), *row);
            }
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(db.rows("select cliente, nivel, comissao from comissao_clie where status = 'A' "
                          "order by cliente, nivel"),
                  kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Report, OutcomeTest, ::testing::ValuesIn(kOutcomes), testing::caseName);

// A few hundred orders with every outcome but a failed check: the preview's
// report is the run's, line for line, and its summary's figures are the run's;
// a preview on four sessions reports and sums as one does.
TEST(ReportAgreement, PreviewTellsWhatTheRunWrites) {
    TestDatabase db;
    testing::ErpData data(db);
    data.level(1, 10, 0);
    data.level(2, 5, 0);
    data.level(3, 2.5, 1);
    data.level(4, 1, 0);
    data.group(1, "S");
    data.product(100, 1);
    // Members 1..60: member m's sponsor is m / 2 (0: none), a few inactive,
    // a few with a minimum nobody reaches.
    for (int m = 1; m <= 60; ++m) {
        data.member(m, m / 2 == 0 ? std::optional<long long>() : std::optional<long long>(m / 2),
                    m % 7 == 3 ? "N" : "S", m % 11 == 5 ? 100000.0 : 0.0);
    }
    // 6 and 12 sponsor each other: the orders of 24 and 25 meet each twice.
    db.exec("update cliente set cliente = 12 where codigo = 6");
    std::string orders;
    std::string items;
    for (int k = 0; k < 300; ++k) {
        const std::string code = std::to_string(2000 + k);
        const std::string separator = k == 0 ? "" : ",";
        orders += separator + "(" + code + ", " + std::to_string(1 + k % 60) +
                  ", 'F', current_date, current_date, 50, 1, 1, 1, 333.33)";
        // Every thirteenth order's cheque interest is above its items.
        items += separator + "(" + code + ", 100, " + std::to_string(100 + k) + ".37, " +
                 (k % 13 == 0 ? "900" : "1.11") + ")";
    }
    db.exec("insert into pedido(codigo, cliente, status, data, data_encerrado, perccomissao, "
            "forma_pagto, condicao, tipomovimento, soma) values" +
            orders);
    db.exec("insert into items_pedido(pedido, produto, total, juroscheque) values" + items);
    for (int k = 0; k < 300; k += 17) {
        data.commission(1, 2000 + k, (1 + k % 60) / 2, k % 2 == 0 ? "F" : "A");
    }

    const std::string settings = testing::settingsText(monthSettings(db));
    const std::vector<testing::Row> before = tableChecksums(db);
    const Reported preview = runWithReport(settings, {"--preview"});
    const ProgramResult& previewed = preview.result;
    EXPECT_EQ(previewed.status, 0) << previewed.errors;
    EXPECT_EQ(tableChecksums(db), before);

    // On four sessions the report holds the same lines in the same order, and
    // the summary the same figures, the total comissao to the cent included.
    const Reported onSessions = runWithReport(settings, {"--preview", "--sessions", "4"});
    EXPECT_EQ(onSessions.result.status, 0) << onSessions.result.errors;
    EXPECT_EQ(onSessions.lines, preview.lines);
    const auto figures = [](const std::string& summary) {
        return summary.substr(0, summary.find(" failures reported"));
    };
    EXPECT_EQ(figures(onSessions.result.out), figures(previewed.out));
    EXPECT_EQ(tableChecksums(db), before);

    const Reported run = runWithReport(settings, {});
    const ProgramResult& ran = run.result;
    EXPECT_EQ(ran.status, 0) << ran.errors;
    const std::vector<std::string>& lines = run.lines;
    EXPECT_EQ(preview.lines, lines);
    for (const char* outcome :
         {",base_not_positive,", ",no_sponsor,", ",buyer_minimum_not_met,", ",sponsor_inactive,",
          ",sponsor_minimum_not_met,", ",finalised_row_kept,", ",written,"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [outcome](const std::string& line) {
            return line.find(outcome) != std::string::npos;
        })) << outcome;
    }
    // The written lines add up to what the table now holds, replaced rows to
    // the rows the deletions removed: the pending rows before were 9 (those
    // of odd k), and each written line adds one.
    long long writtenLines = 0;
    long long replaced = 0;
    for (const std::string& line : lines) {
        if (line.find(",written,") != std::string::npos) {
            ++writtenLines;
            replaced += std::stoll(line.substr(line.rfind(',') + 1));
        }
    }
    EXPECT_EQ(std::to_string(9 + writtenLines - replaced),
              db.value("select count(*) from comissao_clie where status = 'A'"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(",written,") != std::string::npos && line.back() != '0';
    }));
    EXPECT_NE(previewed.out.find(std::to_string(writtenLines) +
                                 " commission rows would be written, " + std::to_string(replaced) +
                                 " pending rows would be replaced"),
              std::string::npos)
        << previewed.out;
    EXPECT_NE(ran.out.find(std::to_string(writtenLines) + " commission rows written"),
              std::string::npos)
        << ran.out;
}

struct StopCase {
    const char* name;
    bool serverGone; // the run's session killed; otherwise SIGTERM
    int status;
    const char* lastLinePattern;
};

const StopCase kStops[] = {
    {"stop_request", false, 8,
     "stopped on request after [0-9]+ orders walked: Stopped on request \\(SIGTERM\\) after "
     "[0-9]+ of 400 orders; the others were not walked,,,,,,,,,,"},
    {"server_gone", true, 5,
     "\"?stopped at order [0-9]+ after [0-9]+ orders walked: [^\\n]+,,,,,,,,,,"},
};

class StoppedRunTest : public ::testing::TestWithParam<StopCase> {};

// The report of a run stopped half way holds a line per decision taken and
// says in its last line where and why the run stopped.
TEST_P(StoppedRunTest, ReportEndsWithWhereItStopped) {
    const StopCase& c = GetParam();
    TestDatabase db;
    testing::insertChainNetwork(db, 400, "current_date");
    InstalledProgram program(testing::settingsText(monthSettings(db)));
    const std::string report = program.directory() + "/run.csv";
    program.useBareEnvironment();
    program.process().setArguments({"--report", QString::fromStdString(report)});
    {
        testing::PlugPuller puller(db.name(), [&](testing::AdminConnection& watch) {
            if (c.serverGone) {
                testing::killTheRunsConnection(watch, db);
            } else {
                ::kill(static_cast<pid_t>(program.process().processId()), SIGTERM);
            }
        });
        program.process().start();
        ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs)) << program.output();
        EXPECT_TRUE(puller.pulled());
    }
    EXPECT_EQ(program.process().exitCode(), c.status) << program.output();
    const std::vector<std::string> lines = reportLines(report);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(c.lastLinePattern))) << lines.back();
    // Every written line before it is a row the run wrote.
    const long long written = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(",written,") != std::string::npos;
    });
    EXPECT_EQ(std::to_string(written),
              db.value("select count(*) from comissao_clie where status = 'A'"));
}

INSTANTIATE_TEST_SUITE_P(Report, StoppedRunTest, ::testing::ValuesIn(kStops), testing::caseName);

struct WindowReportCase {
    const char* name;
    bool preview;
};

const WindowReportCase kWindowReports[] = {{"run", false}, {"preview", true}};

class WindowReportTest : public ::testing::TestWithParam<WindowReportCase> {};

// With a display the same options give the same report; the window closes by
// itself after a complete run as it always has, and a preview's close leaves
// ERP.INI and every table as they were.
TEST_P(WindowReportTest, TheWindowWritesTheSameReport) {
    const WindowReportCase& c = GetParam();
    testing::VirtualDisplay display;
    TestDatabase db;
    insertNetwork(db);
    SettingsLines settings = monthSettings(db);
    testing::setKey(settings, "USUARIO", "TAVREL"); // a run's close writes it in lower case
    const std::string before = testing::settingsText(settings);
    InstalledProgram program(before);
    program.useDisplay(display.name());
    const std::string report = program.directory() + "/window.csv";
    QStringList arguments{"--report", QString::fromStdString(report)};
    if (c.preview) {
        arguments.prepend("--preview");
    }
    const std::vector<testing::Row> tables = tableChecksums(db);
    program.process().setArguments(arguments);
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs)) << program.output();
    EXPECT_EQ(program.process().exitCode(), 0) << program.output();
    // With a display only a preview writes its summary line: its figures are its point.
    const std::string out = program.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(out.rfind("tavrel: preview, complete: 1 orders walked, 2 commission rows would be "
                        "written, 0 pending rows would be replaced, 0 levels would be left alone "
                        "(finalised row), total comissao 41.50, 0 failures reported, ",
                        0) == 0,
              c.preview)
        << out;
    if (!c.preview) {
        EXPECT_EQ(out, "");
    }
    const std::string today = db.value("select current_date");
    EXPECT_EQ(
        reportLines(report),
        (std::vector<std::string>{kHeader, "500,30," + today + ",390.00,1,20,written,10,0,39.00,0",
                                  "500,30," + today + ",390.00,2,10,written,2.5,1,2.50,0"}));
    if (c.preview) {
        EXPECT_EQ(tableChecksums(db), tables);
        EXPECT_EQ(testing::readFile(program.settingsPath()), before);
    } else {
        EXPECT_EQ(db.value("select count(*) from comissao_clie"), "2");
        EXPECT_NE(testing::readFile(program.settingsPath()).find("\nUSUARIO=tavrel\n"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Report, WindowReportTest, ::testing::ValuesIn(kWindowReports),
                         testing::caseName);

// A report that cannot be created stops the program before it connects.
TEST(ReportFile, ThatCannotBeCreatedStartsNoRun) {
    TestDatabase db;
    insertNetwork(db);
    const std::string settings = testing::settingsText(monthSettings(db));
    InstalledProgram program(settings);
    const std::string report = program.directory() + "/missing/run.csv";
    const ProgramResult result = runProgram(program, {"--report", QString::fromStdString(report)});
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.errors, "tavrel: the report " + report +
                                 " cannot be created: No such file or directory; the run is not "
                                 "started\n");
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
    EXPECT_EQ(testing::readFile(program.settingsPath()), settings);
}

} // namespace
} // namespace tavrel
