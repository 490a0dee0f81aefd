// The real program without a display, on the settings that ERP.INI holds: a
// stored text that its box cannot hold as it stands, or a file that cannot be
// read, starts no run and leaves the database and ERP.INI as they were; the
// file's encoding and the blanks and quotes at a value's ends survive a run.
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/small_network.h"
#include "support/window_harness.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <functional>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::AdminConnection;
using testing::InstalledProgram;
using testing::kHangMs;
using testing::SettingsLines;
using testing::TestDatabase;

// The pending row of order 500 and sponsor 20 that a run replaces: a run
// that must not start leaves it where it is.
void insertNetworkWithAPendingRow(TestDatabase& db) {
    testing::insertSmallNetwork(db);
    db.exec("insert into comissao_clie(empresa, movimento, tipo, cliente, status, nivel, valor) "
            "values(1, 500, 'PEDIDO', 20, 'A', 1, 12.34)");
}

std::string pendingRow(TestDatabase& db) {
    return db.value("select concat_ws(',', empresa, movimento, cliente, valor) from "
                    "comissao_clie where status = 'A' and movimento = 500 and cliente = 20 and "
                    "empresa = 1");
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return text;
}

struct Finished {
    int status;
    std::string errors;
    std::string summary;
};

Finished runToItsEnd(InstalledProgram& program) {
    program.process().start();
    EXPECT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    return {program.process().exitCode(), program.process().readAllStandardError().toStdString(),
            program.process().readAllStandardOutput().toStdString()};
}

constexpr const char* kWholeNumber = "a whole number from -2147483648 to 2147483647";
constexpr const char* kDay = "a day as dd/mm/yyyy, or nothing for the current month";
constexpr const char* kPort =
    "a port number from 1 to 65535, or 0 for the client library's default";

// One key's stored text: taken as the number, day or port it says, or refused.
struct KeyCase {
    const char* name;
    const char* key;
    const char* stored; // nullptr: the key is not in the file
    // Refused: what is expected instead. Taken: nullptr.
    const char* expected;
    // Taken: the value the close writes back, the exit status and the rows afterwards.
    const char* written = nullptr;
    int status = 0;
    int rows = 6;
};

const char* const kToday = "<today>"; // today's day as dd/mm/yyyy

const KeyCase kKeyCases[] = {
    // EMPRESA: the company's code.
    {"company_7", "EMPRESA", "7", nullptr, "7", 0, 7},
    {"company_with_plus", "EMPRESA", "+7", nullptr, "7", 0, 7},
    {"company_leading_zeros", "EMPRESA", "007", nullptr, "7", 0, 7},
    {"company_empty_is_0", "EMPRESA", "", nullptr, "", 0, 7},
    {"company_missing_is_1", "EMPRESA", nullptr, nullptr, "1"},
    {"company_lowest", "EMPRESA", "-2147483648", nullptr, "-2147483648", 0, 7},
    {"company_beyond_32_bits", "EMPRESA", "3000000000", kWholeNumber},
    {"company_decimal_comma", "EMPRESA", "1,5", kWholeNumber},
    {"company_decimal_point", "EMPRESA", "1.6", kWholeNumber},
    {"company_group_separator", "EMPRESA", "1.000", kWholeNumber},
    {"company_exponent", "EMPRESA", "1e3", kWholeNumber},
    {"company_words", "EMPRESA", "doze", kWholeNumber},
    {"company_hexadecimal", "EMPRESA", "0x10", kWholeNumber},
    // As the numeric box reads its text: "-" alone is 0, blanks at the ends go.
    {"company_sign_alone", "EMPRESA", "-", nullptr, "", 0, 7},
    {"company_blanks_in_quotes", "EMPRESA", "' 7 '", nullptr, "7", 0, 7},
    // USUARIO_COMISSAO: the user code on the rows.
    {"user_code_highest", "USUARIO_COMISSAO", "2147483647", nullptr, "2147483647"},
    {"user_code_beyond_32_bits", "USUARIO_COMISSAO", "2147483648", kWholeNumber},
    {"user_code_exponent", "USUARIO_COMISSAO", "1e99", kWholeNumber},
    {"user_code_inner_blank", "USUARIO_COMISSAO", "1 2", kWholeNumber},
    // TIPOMOVIMENTO: the orders' movement type, 0 or less for all.
    {"type_1", "TIPOMOVIMENTO", "1", nullptr, "1"},
    {"type_2_has_no_orders", "TIPOMOVIMENTO", "2", nullptr, "2", 0, 1},
    {"type_negative_is_every_type", "TIPOMOVIMENTO", "-3", nullptr, "-3"},
    {"type_hexadecimal", "TIPOMOVIMENTO", "0x2", nullptr, "2", 0, 1},
    {"type_hexadecimal_highest", "TIPOMOVIMENTO", "$7FFFFFFF", nullptr, "2147483647", 0, 1},
    {"type_sign_alone", "TIPOMOVIMENTO", "-", nullptr, "0"},
    {"type_blanks_in_quotes", "TIPOMOVIMENTO", "\" 2 \"", nullptr, "2", 0, 1},
    // Past the range in hexadecimal: refused, never the negative number that
    // its two's complement would give (every movement type).
    {"type_hexadecimal_all_ones", "TIPOMOVIMENTO", "0xFFFFFFFF", kWholeNumber},
    {"type_dollar_all_ones", "TIPOMOVIMENTO", "$FFFFFFFF", kWholeNumber},
    {"type_hexadecimal_past_highest", "TIPOMOVIMENTO", "0x80000000", kWholeNumber},
    {"type_empty_is_0", "TIPOMOVIMENTO", "", nullptr, "0"},
    {"type_missing_is_0", "TIPOMOVIMENTO", nullptr, nullptr, "0"},
    {"type_with_letters", "TIPOMOVIMENTO", "2x", kWholeNumber},
    {"type_words", "TIPOMOVIMENTO", "abc", kWholeNumber},
    {"type_decimal_point", "TIPOMOVIMENTO", "1.6", kWholeNumber},
    {"type_beyond_32_bits", "TIPOMOVIMENTO", "4294967296", kWholeNumber},
    // DATABASE: the day, or nothing for the current month.
    {"day_today", "DATABASE", kToday, nullptr, kToday},
    {"day_without_orders", "DATABASE", "15/03/2024", nullptr, "15/03/2024", 0, 1},
    {"day_empty", "DATABASE", "", nullptr, "  /  /    "},
    {"day_empty_box_read_back", "DATABASE", "/  /", nullptr, "  /  /    "},
    {"day_missing", "DATABASE", nullptr, nullptr, "  /  /    "},
    {"day_iso", "DATABASE", "2026-10-17", kDay},
    {"day_dotted", "DATABASE", "17.10.2026", kDay},
    {"day_two_digit_year", "DATABASE", "17/10/26", kDay},
    {"day_31_november", "DATABASE", "31/11/2026", kDay},
    {"day_31_february", "DATABASE", "31/02/2026", kDay},
    {"day_words", "DATABASE", "garbage", kDay},
    {"day_with_a_time", "DATABASE", "17/10/2026 00:00", kDay},
    {"day_one_digit_parts", "DATABASE", "2/1/2024", nullptr, "02/01/2024", 0, 1},
    // PORTA: the server's port; empty fails the connection (ConnectionWordsTest).
    {"port_empty", "PORTA", "", nullptr, "", 4, 1},
    {"port_65536", "PORTA", "65536", kPort},
    {"port_negative", "PORTA", "-1", kPort},
    {"port_words", "PORTA", "abc", kPort},
    {"port_decimal_point", "PORTA", "3306.5", kPort},
};

class SettingsKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SettingsKeyTest, IsTakenAsItStandsOrRefusedBeforeTheRun) {
    const KeyCase& c = GetParam();
    TestDatabase db;
    insertNetworkWithAPendingRow(db);
    SettingsLines settings = testing::settingsFor(db);
    const std::string user = testing::testServer().user;
    testing::setKey(settings, "USUARIO", upper(user)); // written back in lower case
    const auto dated = [](const char* text) { return text == kToday ? today() : text; };
    if (c.stored == nullptr) {
        std::erase_if(settings, [&](const auto& line) { return line.first == c.key; });
    } else {
        testing::setKey(settings, c.key, dated(c.stored));
    }
    const std::string before = testing::settingsText(settings);
    InstalledProgram program(before);
    program.useBareEnvironment();

    const Finished run = runToItsEnd(program);

    if (c.expected != nullptr) {
        EXPECT_EQ(run.status, 7) << run.errors;
        EXPECT_EQ(run.errors, std::string("tavrel: ") + c.key + ": '" + c.stored + "' is not " +
                                  c.expected + "\n");
        EXPECT_TRUE(std::regex_match(
            run.summary, std::regex("tavrel: setting cannot be used: 0 orders walked, 0 commission "
                                    "rows written, [^\\n]*, 1 failures reported, [0-9.]+ s; "
                                    "period: [^\\n]*, settings: [^\\n]*/ERP\\.INI\\n")))
            << run.summary;
        // The summary names what was refused, not the value its box started with.
        const std::string refused = std::string("'") + c.stored + "' (refused)";
        if (std::string(c.key) == "TIPOMOVIMENTO") {
            EXPECT_NE(run.summary.find("movement type: " + refused + ","), std::string::npos)
                << run.summary;
        } else if (std::string(c.key) == "DATABASE") {
            EXPECT_NE(run.summary.find("period: " + refused + ","), std::string::npos)
                << run.summary;
        } else {
            EXPECT_EQ(run.summary.find("(refused)"), std::string::npos) << run.summary;
        }
        EXPECT_EQ(db.value("select count(*) from comissao_clie"), "1");
        EXPECT_EQ(pendingRow(db), "1,500,20,12.34");
        EXPECT_EQ(testing::readFile(program.settingsPath()), before);
        return;
    }
    EXPECT_EQ(run.status, c.status) << run.errors;
    if (c.status == 0) {
        EXPECT_EQ(run.errors, "");
    }
    EXPECT_EQ(std::stoi(db.value("select count(*) from comissao_clie")), c.rows);
    // The close writes every key back; a missing one at the end of the section.
    SettingsLines written = settings;
    testing::setKey(written, "USUARIO", user);
    testing::setKey(written, "DATABASE", "  /  /    ");
    testing::setKey(written, c.key, dated(c.written));
    EXPECT_EQ(testing::readFile(program.settingsPath()), testing::settingsText(written));
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsKeyTest, ::testing::ValuesIn(kKeyCases), testing::caseName);

// An ERP.INI that is there but cannot be read is reported as such, and
// nothing else: no run, no save.
struct UnreadableCase {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    const char* reason;
    bool asAnotherUser; // root reads a file whatever its permissions
};

const UnreadableCase kUnreadableCases[] = {
    {"a_folder_in_its_place",
     [](const std::string& path) {
         ASSERT_EQ(::unlink(path.c_str()), 0);
         ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
     },
     "Is a directory", false},
    {"no_read_permission", [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0), 0); },
     "Permission denied", true},
};

class UnreadableSettingsTest : public ::testing::TestWithParam<UnreadableCase> {};

constexpr uid_t kNobody = 65534;

TEST_P(UnreadableSettingsTest, IsReportedFirstAndStartsNoRun) {
    const UnreadableCase& c = GetParam();
    TestDatabase db;
    insertNetworkWithAPendingRow(db);
    const std::string before = testing::settingsText(testing::settingsFor(db));
    InstalledProgram program(before);
    program.useBareEnvironment();
    const std::string path = program.settingsPath();
    c.spoil(path);
    if (c.asAnotherUser && ::geteuid() == 0) {
        // The program runs as nobody, in a folder of its own that it could
        // write to: only the file is out of its reach.
        ASSERT_EQ(::chown(program.directory().c_str(), kNobody, kNobody), 0);
        program.process().setChildProcessModifier([] {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(99);
            }
        });
    }
    struct stat was {};
    ASSERT_EQ(::stat(path.c_str(), &was), 0);

    const Finished run = runToItsEnd(program);

    EXPECT_EQ(run.status, 7) << run.errors;
    EXPECT_EQ(run.errors, "tavrel: Unable to read " + path + ": " + c.reason + "\n");
    EXPECT_TRUE(
        std::regex_match(run.summary, std::regex("tavrel: setting cannot be used: [^\\n]*\\n")))
        << run.summary;
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "1");
    EXPECT_EQ(pendingRow(db), "1,500,20,12.34");
    struct stat is {};
    ASSERT_EQ(::stat(path.c_str(), &is), 0);
    EXPECT_EQ(is.st_mode, was.st_mode);
    EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(is.st_ino, was.st_ino); // not replaced
    if (S_ISREG(is.st_mode)) {
        EXPECT_EQ(testing::readFile(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettingsTest, ::testing::ValuesIn(kUnreadableCases),
                         testing::caseName);

// A real login whose password is written as the ERP's tools write it: the
// program logs in with the characters the file holds, twice in a row, and
// leaves ERP.INI byte for byte as it found it.
struct LoginCase {
    const char* name;
    std::string password; // the login's, in UTF-8 (the box holds lower case)
    std::string stored;   // SENHA's line in ERP.INI
    std::string otherSection;
};

const LoginCase kLoginCases[] = {
    {"windows_1252_accents", "\xC3\xA7\xC3\xA3\xC3\xA9", "SENHA=\xE7\xE3\xE9",
     "[ERP]\nEMPRESA=Pe\xE7"
     "as & Ferragens\n"},
    {"utf8_accents", "\xC3\xA7\xC3\xA3\xC3\xA9", "SENHA=\xC3\xA7\xC3\xA3\xC3\xA9",
     "[ERP]\nEMPRESA=Pe\xC3\xA7"
     "as & Ferragens\n"},
    {"blanks_at_the_ends", " lead trail ", "SENHA=\" lead trail \"", "[ERP]\nX= y \n"},
    {"between_quotes", "\"q\"", "SENHA=\"\"q\"\"", "[ERP]\nX=\"y\"\n"},
};

class LoginPasswordTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginPasswordTest, ReachesTheServerAsTheFileHoldsIt) {
    const LoginCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    const std::string user = "p_" + db.name();
    for (const char* host : {"%", "localhost"}) {
        const std::string account = "'" + user + "'@'" + host + "'";
        db.exec("CREATE USER " + account + " IDENTIFIED BY '" + c.password + "'");
        db.exec("GRANT ALL ON " + db.name() + ".* TO " + account);
    }
    SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "USUARIO", user);
    testing::setKey(settings, "DATABASE", "  /  /    ");
    std::string before = c.otherSection + testing::settingsText(settings);
    const std::size_t senha = before.find("SENHA=");
    before.replace(senha, before.find('\n', senha) - senha, c.stored);
    InstalledProgram program(before);
    program.useBareEnvironment();

    for (int run = 1; run <= 2; ++run) {
        const Finished finished = runToItsEnd(program);
        EXPECT_EQ(finished.status, 0) << "run " << run << ": " << finished.errors;
        EXPECT_EQ(testing::readFile(program.settingsPath()), before) << "after run " << run;
    }
    EXPECT_EQ(testing::commissionRows(db), testing::expectedCommissionRows());
    for (const char* host : {"%", "localhost"}) {
        db.exec("DROP USER IF EXISTS '" + user + "'@'" + host + "'");
    }
}

INSTANTIATE_TEST_SUITE_P(Logins, LoginPasswordTest, ::testing::ValuesIn(kLoginCases),
                         testing::caseName);

// What a failed connection says on standard error: an empty port names its
// key and file; a refused login, and nothing else, adds that USUARIO and
// SENHA were used in lower case, where ERP.INI holds capitals in them.
struct ConnectionWordsCase {
    const char* name;
    SettingsLines changes; // over the test database's settings
    const char* stderrPattern;
};

const ConnectionWordsCase kConnectionWords[] = {
    {"port_empty",
     {{"PORTA", ""}},
     "tavrel: PORTA is empty in section \\[TAVREL\\] of /[^\\n]*/ERP\\.INI: the connection needs a "
     "port number from 1 to 65535, or 0 for the client library's default\\n"},
    {"login_refused_user_with_capitals",
     {{"USUARIO", "<USER>"}, {"SENHA", "errada"}},
     "tavrel: Access denied for user '<user>'@'[^']*' \\(using password: YES\\); USUARIO was "
     "used in lower case \\(its box holds small letters only\\), where ERP\\.INI has capitals\\n"},
    {"login_refused_password_with_capitals",
     {{"SENHA", "Errada"}},
     "tavrel: Access denied for user '<user>'@'[^']*' \\(using password: YES\\); SENHA was "
     "used in lower case \\(its box holds small letters only\\), where ERP\\.INI has capitals\\n"},
    {"login_refused_both_with_capitals",
     {{"USUARIO", "<USER>"}, {"SENHA", "ERRADA"}},
     "tavrel: Access denied for user '<user>'@'[^']*' \\(using password: YES\\); USUARIO and "
     "SENHA were used in lower case \\(their boxes hold small letters only\\), where "
     "ERP\\.INI has capitals\\n"},
    {"login_refused_without_capitals",
     {{"SENHA", "errada"}},
     "tavrel: Access denied for user '<user>'@'[^']*' \\(using password: YES\\)\\n"},
    {"no_server_with_capitals",
     {{"USUARIO", "<USER>"}, {"PORTA", "1"}},
     "tavrel: Can't connect to server on [^;\\n]*\\n"},
};

class ConnectionWordsTest : public ::testing::TestWithParam<ConnectionWordsCase> {};

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), by);
        at += by.size();
    }
    return text;
}

TEST_P(ConnectionWordsTest, SayWhatFailedOnce) {
    const ConnectionWordsCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    const std::string user = testing::testServer().user;
    SettingsLines settings = testing::settingsFor(db);
    for (const auto& [key, value] : c.changes) {
        testing::setKey(settings, key, replaced(value, "<USER>", upper(user)));
    }
    InstalledProgram program(testing::settingsText(settings));
    program.useBareEnvironment();

    const Finished run = runToItsEnd(program);

    EXPECT_EQ(run.status, 4) << run.errors;
    EXPECT_TRUE(std::regex_match(run.errors, std::regex(replaced(c.stderrPattern, "<user>", user))))
        << run.errors;
    EXPECT_TRUE(std::regex_match(
        run.summary, std::regex("tavrel: no connection: [^\\n]*, 1 failures reported, [^\\n]*\\n")))
        << run.summary;
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
}

INSTANTIATE_TEST_SUITE_P(Failures, ConnectionWordsTest, ::testing::ValuesIn(kConnectionWords),
                         testing::caseName);

// PORTA=0 leaves the port to the client library: the option files' port, as
// for the mariadb client, and ERP.INI keeps its 0.
TEST(PortZero, TakesThePortOfTheOptionFiles) {
    TestDatabase db;
    testing::insertSmallNetwork(db);
    SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "PORTA", "0");
    testing::setKey(settings, "DATABASE", "  /  /    "); // as the close writes no day
    const std::string before = testing::settingsText(settings);
    InstalledProgram program(before);
    program.useBareEnvironment();
    const testing::TempDir home;
    testing::writeFile(home.file(".my.cnf"),
                       "[client]\nport = " + std::to_string(db.server().port) + "\n");
    QProcessEnvironment environment = program.process().processEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
    program.process().setProcessEnvironment(environment);

    const Finished run = runToItsEnd(program);

    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(testing::commissionRows(db), testing::expectedCommissionRows());
    EXPECT_EQ(testing::readFile(program.settingsPath()), before);
}

// A close that cannot write ERP.INI says why, and the status says that it
// failed: 6, after a complete run and after an empty HOST alike (status 3,
// which a scheduler may take for a pause, would hide it).
struct UnwritableCase {
    const char* name;
    bool folder;    // the folder cannot be written; otherwise the file is write-protected
    bool emptyHost; // no run; otherwise a complete one
    const char* reason;
    const char* summaryPattern;
};

const UnwritableCase kUnwritableCases[] = {
    {"file_after_a_complete_run", false, false, "the file is write-protected",
     "tavrel: complete with failures: 3 orders walked, 6 commission rows written, [^\\n]*, 1 "
     "failures reported, [^\\n]*\\n"},
    {"folder_after_a_complete_run", true, false, "Permission denied",
     "tavrel: complete with failures: 3 orders walked, 6 commission rows written, [^\\n]*, 1 "
     "failures reported, [^\\n]*\\n"},
    {"file_after_an_empty_host", false, true, "the file is write-protected",
     "tavrel: not started: 0 orders walked, [^\\n]*, 1 failures reported, [^\\n]*\\n"},
    {"folder_after_an_empty_host", true, true, "Permission denied",
     "tavrel: not started: 0 orders walked, [^\\n]*, 1 failures reported, [^\\n]*\\n"},
};

class UnwritableSettingsTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableSettingsTest, TheCloseSaysWhyAndEndsWithStatus6) {
    const UnwritableCase& c = GetParam();
    TestDatabase db;
    testing::insertSmallNetwork(db);
    SettingsLines settings = testing::settingsFor(db);
    testing::setKey(settings, "USUARIO", upper(testing::testServer().user));
    if (c.emptyHost) {
        testing::setKey(settings, "HOST", "");
    }
    const std::string before = testing::settingsText(settings);
    InstalledProgram program(before);
    program.useBareEnvironment();
    const std::string path = program.settingsPath();
    if (!c.folder) {
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    } else {
        if (::geteuid() == 0) {
            // root writes any folder: the program runs as nobody, whose
            // folder has no write permission for anyone.
            ASSERT_EQ(::chown(program.directory().c_str(), kNobody, kNobody), 0);
            program.process().setChildProcessModifier([] {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                    ::_exit(99);
                }
            });
        }
        ASSERT_EQ(::chmod(program.directory().c_str(), 0555), 0);
    }

    const Finished run = runToItsEnd(program);
    ::chmod(program.directory().c_str(), 0755); // for the clean-up

    EXPECT_EQ(run.status, 6) << run.errors;
    const std::string hostLine = c.emptyHost ? "tavrel: HOST is empty in section [TAVREL] of " +
                                                   path + ": the run is not started\n"
                                             : "";
    EXPECT_EQ(run.errors, hostLine + "tavrel: Unable to write to " + path + ": " + c.reason + "\n");
    EXPECT_TRUE(std::regex_match(run.summary, std::regex(c.summaryPattern))) << run.summary;
    EXPECT_EQ(testing::readFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Closes, UnwritableSettingsTest, ::testing::ValuesIn(kUnwritableCases),
                         testing::caseName);

} // namespace
} // namespace tavrel
