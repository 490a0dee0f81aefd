// The real program started as a scheduler starts it: an environment with PATH
// only, so no display and no platform named. And its command line. Every way a run can end: the
// exit status, the lines on standard error, the summary on standard output,
// the rows written and the bytes of ERP.INI, and the process ending by itself.
#include "support/erp_data.h"
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/plug_puller.h"
#include "support/private_server.h"
#include "support/small_network.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <regex>

#include <sys/stat.h>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::AdminConnection;
using testing::InstalledProgram;
using testing::SettingsLines;
using testing::TestDatabase;

// Far beyond what any case takes (the slowest waits one second for a row
// lock); a program that has not ended by then waits for someone.
constexpr int kEndsWithinMs = 30'000;

// The settings every case starts from: the user in capitals, which the close
// writes back in lower case, so ERP.INI shows that the close ran.
std::string upper(std::string text) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Starts from settingsFor and changes two keys in place, so the lines keep settingsFor's order,
// with SENHA still fifth. USUARIO goes in capitals. DATABASE gets a text of blanks and slashes,
// with which the current_month period case walks the current month.
SettingsLines startingSettings(const TestDatabase& db) {
    SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "USUARIO", upper(testing::testServer().user));
    testing::setKey(settings, "DATABASE", "  /  /    ");
    return settings;
}

// How a run must end: its exit code, patterns that must match all of standard error and all of
// standard output, and the inclusive range of rows comissao_clie holds afterwards.
struct Ending {
    int status;
    const char* stderrPattern;  // the whole standard error
    const char* summaryPattern; // the one line on standard output
    int minRows;                // rows in comissao_clie afterwards
    int maxRows;
};

// One scheduled run: the database and settings it meets, how it ends, and what ERP.INI holds
// afterwards. The trailing members are given by position, so a case that sets settingsKept also
// writes the empty written list and the two flags before it.
struct UnattendedCase {
    const char* name;
    bool ownServer; // a server of its own, for a global setting
    // Prepares the database and the settings; may keep a session open in holder.
    std::function<void(TestDatabase&, SettingsLines&, std::optional<AdminConnection>& holder)>
        prepare;
    Ending ending;
    // ERP.INI afterwards: the starting settings with these keys changed.
    SettingsLines written = {};
    bool pullThePlug = false;    // the server kills the run's session mid-run
    bool writeProtected = false; // ERP.INI may not be written: it stays as it was
    bool settingsKept = false;   // the program does not write ERP.INI back
};

// The expected summaries pair each status with one end: 0 complete, 3 not started, 4 no
// connection, 5 stopped, 6 complete with failures, 7 a setting that cannot be used.
const UnattendedCase kCases[] = {
    {"complete_run",
     false,
     [](TestDatabase& db, SettingsLines&, auto&) { testing::insertSmallNetwork(db); },
     {0, "",
      "tavrel: complete: 3 orders walked, 6 commission rows written, 0 levels left alone "
      "\\(finalised row\\), 0 failures reported, [0-9]+\\.[0-9]{2} s; period: month "
      "[0-9]{2}/[0-9]{4}, movement type: any, settings: [^\\n]*/ERP\\.INI\\n",
      6, 6}},
    {"finalised_row_left_alone",
     false,
     [](TestDatabase& db, SettingsLines&, auto&) {
         // An 'F' row already stands for order 501, client 10, level 2. The run leaves that level
         // alone, so it writes 5 rows and the table still ends with 6.
         testing::insertSmallNetwork(db);
         db.exec("insert into comissao_clie(empresa, movimento, tipo, cliente, status, nivel) "
                 "values(1, 501, 'PEDIDO', 10, 'F', 2)");
     },
     {0, "",
      "tavrel: complete: 3 orders walked, 5 commission rows written, 1 levels left alone "
      "\\(finalised row\\), 0 failures reported, [0-9.]+ s; period: [^\\n]*, movement type: any, "
      "settings: [^\\n]*/ERP\\.INI\\n",
      6, 6}},
    {"empty_host",
     false,
     [](TestDatabase& db, SettingsLines& settings, auto&) {
         testing::insertSmallNetwork(db);
         // An empty HOST stops the run before any connection, with status 3 and no rows.
         testing::setKey(settings, "HOST", "");
     },
     {3,
      "tavrel: HOST is empty in section \\[TAVREL\\] of [^\\n]*/ERP\\.INI: the run is not "
      "started\\n",
      "tavrel: not started: 0 orders walked, 0 commission rows written, [^\\n]*\\n", 0, 0}},
    {"rejected_empresa",
     false,
     [](TestDatabase& db, SettingsLines& settings, auto&) {
         testing::insertSmallNetwork(db);
         // A company that is no whole number is refused with an int's range in the message.
         // settingsKept expects ERP.INI exactly as written, the user still in capitals.
         testing::setKey(settings, "EMPRESA", "doze");
     },
     {7, "tavrel: EMPRESA: 'doze' is not a whole number from -2147483648 to 2147483647\\n",
      "tavrel: setting cannot be used: [^\\n]*, 1 failures reported, [0-9.]+ s; period: [^\\n]*, "
      "movement type: any, settings: [^\\n]*/ERP\\.INI\\n",
      0, 0},
     {},
     false,
     false,
     true}, // ERP.INI keeps the rejected text for the operator to correct
    {"closed_port",
     false,
     [](TestDatabase& db, SettingsLines& settings, auto&) {
         testing::insertSmallNetwork(db);
         // Port 1 on the test host gives a refused connection, status 4, and no rows.
         testing::setKey(settings, "PORTA", "1");
     },
     {4, "tavrel: Can't connect to server on [^\\n]*\\n",
      "tavrel: no connection: [^\\n]*, 1 failures reported, [0-9.]+ s; period: [^\\n]*, movement "
      "type: any, settings: [^\\n]*/ERP\\.INI\\n",
      0, 0}},
    {"wrong_password",
     false,
     [](TestDatabase& db, SettingsLines& settings, auto&) {
         testing::insertSmallNetwork(db);
         // Only the password differs, so the server itself refuses the session. The password check
         // at the end then looks for this text in both outputs.
         testing::setKey(settings, "SENHA", "errada.4321");
     },
     {4, "tavrel: Access denied for user [^\\n]*\\n", "tavrel: no connection: [^\\n]*\\n", 0, 0}},
    {"missing_levels_table",
     false,
     [](TestDatabase& db, SettingsLines&, auto&) {
         testing::insertSmallNetwork(db);
         // Without the levels table the run stops with status 5 before any order is walked.
         db.exec("drop table nivel_comissao");
     },
     {5, "tavrel: Table '[^']*\\.nivel_comissao' doesn't exist\\n",
      "tavrel: stopped: 0 orders walked, 0 commission rows written, [^\\n]*\\n", 0, 0}},
    {"no_levels",
     false,
     [](TestDatabase& db, SettingsLines&, auto&) {
         testing::insertSmallNetwork(db);
         // An empty levels table is a stop of its own, status 5, with the program's own message on
         // standard error.
         db.exec("delete from nivel_comissao");
     },
     {5, "tavrel: Atenção! É necessário definir os níveis de comissão para poder continuar!\\n",
      "tavrel: stopped: 0 orders walked, 0 commission rows written, [^\\n]*, 1 failures "
      "reported, [0-9.]+ s; period: [^\\n]*, movement type: any, settings: [^\\n]*/ERP\\.INI\\n",
      0, 0}},
    {"lost_connection_mid_run",
     false,
     [](TestDatabase& db, SettingsLines&, auto&) {
         // 200 orders in a chain keep the run writing when the puller kills its session. The count
         // may end anywhere from 60 up to every row the chain would give. Standard error may show
         // query errors before the line of the lost connection.
         testing::insertChainNetwork(db, 200, "current_date");
     },
     {5,
      "(tavrel: Erro na consulta SQL\\. ERRO: [^\\n]*\\n)*tavrel: (Lost connection|[^\\n]*gone "
      "away|[^\\n]*was killed)[^\\n]*\\n",
      "tavrel: stopped: [^\\n]*\\n", 60, 200 * testing::kChainLevels},
     {},
     true},
    {"lock_wait_timeout_on_the_deletion",
     true,
     [](TestDatabase& db, SettingsLines&, std::optional<AdminConnection>& holder) {
         testing::insertSmallNetwork(db);
         // A global setting, hence ownServer: sessions on this server wait one second for a row
         // lock before giving up.
         AdminConnection(db.name()).exec("set global innodb_lock_wait_timeout = 1");
         // A pending ('A') row for order 500, sponsor 20, level 1, which the run must delete
         // before it writes that level.
         db.exec("insert into comissao_clie(empresa, movimento, tipo, cliente, status, nivel) "
                 "values(1, 500, 'PEDIDO', 20, 'A', 1)");
         // Row locks only, no gap locks: the other orders' inserts go through.
         holder.emplace(db.name());
         holder->exec("set session transaction isolation level read committed");
         holder->exec("begin");
         // FOR UPDATE in the open transaction keeps order 500's rows locked while holder lives.
         // The run's deletion then waits one second and fails, costing only that level. So 5 rows
         // are written, and with the pending row left in place the table ends with 6.
         holder->rows("select codigo from comissao_clie where movimento = 500 for update");
     },
     {6,
      "tavrel: Erro na consulta SQL\\. ERRO: Lock wait timeout exceeded; try restarting "
      "transaction \\(the pending-row deletion for order 500, sponsor 20, level 1; that level "
      "wrote nothing\\)\\n",
      "tavrel: complete with failures: 3 orders walked, 5 commission rows written, 0 levels "
      "left alone \\(finalised row\\), 1 failures reported, [0-9.]+ s; period: [^\\n]*, movement "
      "type: any, settings: [^\\n]*/ERP\\.INI\\n",
      6, 6}},
    {"settings_write_protected",
     false,
     [](TestDatabase& db, SettingsLines&, auto&) { testing::insertSmallNetwork(db); },
     {6, "tavrel: Unable to write to [^\\n]*/ERP\\.INI: the file is write-protected\\n",
      "tavrel: complete with failures: 3 orders walked, 6 commission rows written, 0 levels "
      "left alone \\(finalised row\\), 1 failures reported, [0-9.]+ s; period: [^\\n]*, movement "
      "type: any, settings: [^\\n]*/ERP\\.INI\\n",
      6, 6},
     {},
     false,
     true},
};

class UnattendedRunTest : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(UnattendedRunTest, EndsByItselfAndSaysHow) {
    const UnattendedCase& c = GetParam();
    // The private server is started before the TestDatabase is made, and, being declared first, it
    // is destroyed after it.
    std::optional<testing::PrivateServer> server;
    if (c.ownServer) {
        server.emplace();
    }
    TestDatabase db;
    SettingsLines settings = startingSettings(db);
    std::optional<AdminConnection> holder;
    // prepare may change the settings and keep a session in holder; the settings become ERP.INI
    // only after it.
    c.prepare(db, settings, holder);

    InstalledProgram program(testing::settingsText(settings));
    program.useBareEnvironment();
    if (c.writeProtected) {
        // Read-only for everyone, so the program's write-back fails, and the check at the end
        // expects the file as it was.
        ASSERT_EQ(::chmod(program.settingsPath().c_str(), 0444), 0);
    }
    {
        // In its own block the puller lives only while the program runs and is gone before the
        // results are read.
        std::optional<testing::PlugPuller> puller;
        if (c.pullThePlug) {
            // The callback gets a watching session and kills the run's connection on db.
            puller.emplace(db.name(), [&](AdminConnection& watch) {
                testing::killTheRunsConnection(watch, db);
            });
        }
        program.process().start();
        // A run still going after kEndsWithinMs fails the test with its output so far, and ASSERT
        // leaves the rest unchecked.
        ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs))
            << "still running after " << kEndsWithinMs << " ms: " << program.output();
        if (puller) {
            // Without this, a lost_connection case could pass with the session never killed.
            EXPECT_TRUE(puller->pulled());
        }
    }
    // The session kept by prepare is let go once the program has ended, before the database is
    // counted.
    holder.reset();

    const std::string errors = program.process().readAllStandardError().toStdString();
    const std::string summary = program.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), c.ending.status) << errors;
    // regex_match needs the whole text to match, so an empty pattern demands an empty standard
    // error.
    EXPECT_TRUE(std::regex_match(errors, std::regex(c.ending.stderrPattern))) << errors;
    EXPECT_TRUE(std::regex_match(summary, std::regex(c.ending.summaryPattern))) << summary;

    // value() returns the count as text; stoi turns it into the number checked against the range.
    const int rows = std::stoi(db.value("select count(*) from comissao_clie"));
    EXPECT_GE(rows, c.ending.minRows);
    EXPECT_LE(rows, c.ending.maxRows);

    // The expected ERP.INI holds the starting settings with the user as the test server has it,
    // which the close writes back, then the case's own changes. A write-protected or kept file
    // must instead hold the starting settings unchanged.
    SettingsLines written = settings;
    testing::setKey(written, "USUARIO", testing::testServer().user);
    for (const auto& [key, value] : c.written) {
        testing::setKey(written, key, value);
    }
    EXPECT_EQ(testing::readFile(program.settingsPath()),
              testing::settingsText(c.writeProtected || c.settingsKept ? settings : written));
    // Index 4 is SENHA, since settingsFor puts it fifth and setKey changes values in place. So a
    // case's own password, such as wrong_password's, is the one looked for. Neither output may
    // carry it.
    const std::string password = settings[4].second;
    if (!password.empty()) {
        EXPECT_EQ(errors.find(password), std::string::npos);
        EXPECT_EQ(summary.find(password), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Scheduler, UnattendedRunTest, ::testing::ValuesIn(kCases),
                         testing::caseName);

// One command line: its arguments, and the exit code, standard output and standard error it must
// give in full.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    int status;
    const char* stdoutPattern;
    const char* stderrPattern;
};

// In std::regex's default ECMAScript grammar [^] matches any character, newlines included, so
// "[^]*" spans any number of lines. Each refused line ends with status 2 and the hint to try
// --help. Only the first surplus argument is named, even a known option such as --version after
// --help.
const CommandLineCase kCommandLines[] = {
    {"help", {"--help"}, 0, "Usage: [^\\n]*tavrel \\[options\\]\\n[^]*--version[^]*", ""},
    {"help_short", {"-h"}, 0, "Usage: [^]*", ""},
    {"version", {"--version"}, 0, "tavrel [0-9]+\\.[0-9]+\\n", ""},
    {"unknown_option",
     {"--host=db"},
     2,
     "",
     "tavrel: Unknown option 'host'\\.\\ntavrel: try '--help'\\n"},
    {"an_argument",
     {"ERP.INI"},
     2,
     "",
     "tavrel: unexpected argument: ERP\\.INI\\ntavrel: try '--help'\\n"},
    {"help_lists_the_month_before", {"--help"}, 0, "[^]*--previous-month[^]*", ""},
    {"help_then_more",
     {"--help", "extra"},
     2,
     "",
     "tavrel: unexpected argument: extra\\ntavrel: try '--help'\\n"},
    {"version_then_more",
     {"--version", "extra"},
     2,
     "",
     "tavrel: unexpected argument: extra\\ntavrel: try '--help'\\n"},
    {"more_then_version",
     {"extra", "--version"},
     2,
     "",
     "tavrel: unexpected argument: extra\\ntavrel: try '--help'\\n"},
    {"help_and_version",
     {"--help", "--version"},
     2,
     "",
     "tavrel: unexpected argument: --version\\ntavrel: try '--help'\\n"},
    {"double_dash", {"--"}, 2, "", "tavrel: unexpected argument: --\\ntavrel: try '--help'\\n"},
    {"double_dash_then_help",
     {"--", "--help"},
     2,
     "",
     "tavrel: unexpected argument: --\\ntavrel: try '--help'\\n"},
    {"month_before_then_more",
     {"--previous-month", "--previous-month"},
     2,
     "",
     "tavrel: unexpected argument: --previous-month\\ntavrel: try '--help'\\n"},
    {"empty_argument", {""}, 2, "", "tavrel: unexpected argument: ''\\ntavrel: try '--help'\\n"},
    {"unknown_short_option",
     {"-x"},
     2,
     "",
     "tavrel: Unknown option 'x'\\.\\ntavrel: try '--help'\\n"},
    {"unknown_single_dash_word",
     {"-foo"},
     2,
     "",
     "tavrel: Unknown option 'foo'\\.\\ntavrel: try '--help'\\n"},
    {"qt_platform_option",
     {"-platform", "offscreen"},
     2,
     "",
     "tavrel: -platform is one of Qt's own options, which this program does not take \\(name "
     "the platform in QT_QPA_PLATFORM instead\\)\\ntavrel: try '--help'\\n"},
    {"qt_option_with_two_dashes",
     {"--style=fusion"},
     2,
     "",
     "tavrel: --style=fusion is one of Qt's own options, which this program does not "
     "take\\ntavrel: try '--help'\\n"},
    {"help_says_what_it_takes",
     {"--help"},
     0,
     "[^]*besides the options below it takes no argument\\.[^]*",
     ""},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// The command line is answered before anything else: a run on these settings
// would write rows and write ERP.INI back (the user in lower case).
TEST_P(CommandLineTest, IsAnsweredWithoutARun) {
    const CommandLineCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    // The user is in capitals here, so an unchanged file shows that no close wrote it back.
    const std::string settings = testing::settingsText(startingSettings(db));
    InstalledProgram program(settings);
    program.useBareEnvironment();
    program.process().setArguments(c.arguments);
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs)) << program.output();

    const std::string out = program.process().readAllStandardOutput().toStdString();
    const std::string errors = program.process().readAllStandardError().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), c.status);
    EXPECT_TRUE(std::regex_match(out, std::regex(c.stdoutPattern))) << out;
    EXPECT_TRUE(std::regex_match(errors, std::regex(c.stderrPattern))) << errors;
    EXPECT_EQ(testing::readFile(program.settingsPath()), settings);
    // Together with the untouched file, an empty comissao_clie shows that no run took place.
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
}

INSTANTIATE_TEST_SUITE_P(Scheduler, CommandLineTest, ::testing::ValuesIn(kCommandLines),
                         testing::caseName);

// A run over one period: its arguments, the DATABASE text ("DAY" stands for today's date from the
// server), the one order it walks, and a server expression for the period the summary must name.
struct PeriodCase {
    const char* name;
    QStringList arguments;
    const char* day;         // DATABASE
    const char* walkedOrder; // the one order of the three the run walks
    const char* period;      // the period on the summary line, as the server tells it
};

// Orders closed this month (500), the month before (501) and two months
// before (502): a run walks one month, the one it names by the server's
// date, and the month before only when asked, whatever DATABASE says.
const PeriodCase kPeriods[] = {
    {"current_month", {}, "  /  /    ", "500", "date_format(current_date, 'month %m/%Y')"},
    {"previous_month",
     {"--previous-month"},
     "  /  /    ",
     "501",
     "date_format(current_date - interval 1 month, 'month %m/%Y')"},
    {"previous_month_over_a_day",
     {"--previous-month"},
     "10/05/2019",
     "501",
     "date_format(current_date - interval 1 month, 'month %m/%Y')"},
    {"a_day", {}, "DAY", "500", "date_format(current_date, 'day %d/%m/%Y')"},
};

class PeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodTest, TheRunWalksOneMonthOrDayAndNamesIt) {
    const PeriodCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    // Order 501 now closes one month back and 502 two months back; 500 stays as insertSmallNetwork
    // made it.
    db.exec(
        "update pedido set data_encerrado = current_date - interval 1 month where codigo = 501");
    db.exec(
        "update pedido set data_encerrado = current_date - interval 2 month where codigo = 502");
    SettingsLines settings = startingSettings(db);
    // The day is read from the server in dd/mm/yyyy, so it matches the server's own current_date.
    testing::setKey(settings, "DATABASE",
                    std::string(c.day) == "DAY"
                        ? db.value("select date_format(current_date, '%d/%m/%Y')")
                        : std::string(c.day));
    // TIPOMOVIMENTO 1, which the summary must repeat as "movement type: 1".
    testing::setKey(settings, "TIPOMOVIMENTO", "1");
    InstalledProgram program(testing::settingsText(settings));
    program.useBareEnvironment();
    program.process().setArguments(c.arguments);
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs)) << program.output();

    const std::string summary = program.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(program.process().exitCode(), 0) << program.output();
    // The expected period comes from the server's date_format, so it follows the server's date
    // rather than the test machine's.
    const std::string period = db.value(std::string("select ") + c.period);
    EXPECT_NE(summary.find("tavrel: complete: 1 orders walked, 2 commission rows written"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("; period: " + period +
                           ", movement type: 1, settings: " + program.settingsPath() + "\n"),
              std::string::npos)
        << summary << " (expected the period " << period << ")";
    // A single row with a single value: every commission row belongs to the walked order.
    EXPECT_EQ(db.rows("select distinct movimento from comissao_clie"),
              std::vector<testing::Row>{{c.walkedOrder}});
}

INSTANTIATE_TEST_SUITE_P(Scheduler, PeriodTest, ::testing::ValuesIn(kPeriods), testing::caseName);

struct StaleDisplayCase {
    const char* name;
    const char* variable;
    const char* value; // "FREE": an X display number nobody serves
};

// A display named but not there: a crontab's DISPLAY=:0 for a desktop nobody
// is logged into. The run goes on as without a display, and says so once.
const StaleDisplayCase kStaleDisplays[] = {
    {"x_display_nobody_serves", "DISPLAY", "FREE"},
    {"wayland_display_nobody_serves", "WAYLAND_DISPLAY", "wayland-tavrel-none"},
    {"xcb_named_without_a_display", "QT_QPA_PLATFORM", "xcb"},
    {"xcb_named_with_a_display_nobody_serves", "QT_QPA_PLATFORM", "xcb;FREE"},
};

// Counts up from 4711 to the first number with neither an X socket in /tmp/.X11-unix nor a /tmp
// lock file. Those are the two traces a local X server leaves for its display. The loop ends only
// when such a number is found.
std::string freeXDisplay() {
    for (int number = 4711;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        struct stat seen {};
        // Both stat calls must fail, so a number with only a stale lock file left is still
        // skipped.
        if (::stat(socket.c_str(), &seen) != 0 && ::stat(lock.c_str(), &seen) != 0) {
            return ":" + std::to_string(number);
        }
    }
}

class StaleDisplayTest : public ::testing::TestWithParam<StaleDisplayCase> {};

TEST_P(StaleDisplayTest, TheRunGoesOnWithoutAWindowAndSaysSo) {
    const StaleDisplayCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    SettingsLines settings = startingSettings(db);
    InstalledProgram program(testing::settingsText(settings));
    // A default-built QProcessEnvironment is empty, so only PATH and the case's variables reach
    // the program.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    std::string named;
    std::string value = c.value;
    // The expected line names what the program was given: the free display, or for "xcb;FREE" the
    // DISPLAY first and QT_QPA_PLATFORM=xcb after it.
    if (value == "FREE") {
        value = freeXDisplay();
        named = std::string(c.variable) + "=" + value;
    } else if (value == "xcb;FREE") {
        const std::string display = freeXDisplay();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        value = "xcb";
        named = "DISPLAY=" + display + ", " + std::string(c.variable) + "=" + value;
    } else {
        named = std::string(c.variable) + "=" + value;
    }
    environment.insert(QString::fromLatin1(c.variable), QString::fromStdString(value));
    program.process().setProcessEnvironment(environment);
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs)) << program.output();

    const std::string errors = program.process().readAllStandardError().toStdString();
    const std::string summary = program.process().readAllStandardOutput().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0) << errors;
    // The whole of standard error is this one line, so the display is reported once and nothing
    // else is written there.
    EXPECT_EQ(errors, "tavrel: the display cannot be opened (" + named +
                          "); the run goes on without a window\n");
    // rfind at position 0 checks that the summary begins with this text.
    EXPECT_EQ(summary.rfind("tavrel: complete: 3 orders walked, 6 commission rows written", 0), 0u)
        << summary;
    // The rows must equal those the small network's run is expected to write.
    EXPECT_EQ(testing::commissionRows(db), testing::expectedCommissionRows());
}

INSTANTIATE_TEST_SUITE_P(Scheduler, StaleDisplayTest, ::testing::ValuesIn(kStaleDisplays),
                         testing::caseName);

// A crontab's DISPLAY=:0 names a desktop whose X server admits only clients
// with its cookie: the server's reason is said once, in the program's line,
// and none of the X library's own complaints reach standard error.
TEST(StaleDisplay, AnXServerThatWantsAuthorisationIsSaidOnce) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    // The cookie goes into server.auth, not HOME's .Xauthority, and no XAUTHORITY is set, so the
    // program offers the display no cookie.
    testing::TempDir home;
    const std::string authority = home.file("server.auth");
    QProcess xauth;
    // xauth writes a cookie for display :0 into that file, and the virtual display is started with
    // -auth on it.
    xauth.start(QStringLiteral("xauth"),
                {QStringLiteral("-f"), QString::fromStdString(authority), QStringLiteral("add"),
                 QStringLiteral(":0"), QStringLiteral("."),
                 QStringLiteral("0123456789abcdef0123456789abcdef")});
    // The test stops here when xauth is missing or fails.
    ASSERT_TRUE(xauth.waitForFinished(kEndsWithinMs) && xauth.exitCode() == 0)
        << "xauth (scripts/install-deps installs it)";
    testing::VirtualDisplay display(authority);

    InstalledProgram program(testing::settingsText(startingSettings(db)));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
    program.process().setProcessEnvironment(environment);
    program.process().start();
    ASSERT_TRUE(program.process().waitForFinished(kEndsWithinMs)) << program.output();

    const std::string errors = program.process().readAllStandardError().toStdString();
    EXPECT_EQ(program.process().exitCode(), 0) << errors;
    // The X server's own reason appears only inside the program's single line.
    EXPECT_EQ(errors, "tavrel: the display cannot be opened (DISPLAY=" + display.name() +
                          ": Authorization required, but no authorization protocol specified); "
                          "the run goes on without a window\n");
    EXPECT_EQ(testing::commissionRows(db), testing::expectedCommissionRows());
}

} // namespace
} // namespace tavrel
