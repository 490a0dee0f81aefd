// The option files of the client library as the program reads them for the
// keys it takes itself: which groups count, which line wins, where includes
// lead, which files the client programs refuse, the timeouts and what the
// files ask of TLS, and which files are read on each system.
#include "platform/client_options.h"
#include "platform/client_tls_options.h"
#include "platform/exception.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::TempDir;
using testing::writeFile;

// Every "%DIR%" of a file's text is the test's folder.
std::string inFolder(std::string text, const TempDir& dir) {
    for (auto at = text.find("%DIR%"); at != std::string::npos; at = text.find("%DIR%")) {
        text.replace(at, 5, dir.path());
    }
    return text;
}

std::string valueOf(const ClientOptions& options, const std::string& name) {
    const ClientOption* found = options.find(name);
    return found == nullptr ? "(none)" : found->value;
}

struct OptionFileCase {
    const char* name;
    const char* first;       // the first file read
    const char* second;      // read after it
    const char* readTimeout; // the value found, or nullptr when none
};

const OptionFileCase kOptionFiles[] = {
    {"client_group", "[client]\nread-timeout=7\n", "", "7"},
    {"program_group", "[tavrel]\nread-timeout = 7\n", "", "7"},
    {"other_programs_groups_ignored", "[mysql]\nread-timeout=7\n[mysqld]\nread-timeout=8\n", "",
     nullptr},
    {"library_groups", "[client-server]\nread-timeout=7\n[client-mariadb]\nread-timeout=8\n", "",
     "8"},
    {"later_line_wins_across_groups", "[tavrel]\nread-timeout=7\n[client]\nread-timeout=9\n", "",
     "9"},
    {"later_file_wins", "[tavrel]\nread-timeout=7\n", "[client]\nread-timeout=9\n", "9"},
    {"underscores_and_loose_prefix", "[client]\nloose_read_timeout=11\n", "", "11"},
    {"group_name_case_and_blanks", "[ TAVREL ]\nREAD-TIMEOUT=12\n", "", "12"},
    {"quoted_value", "[tavrel]\nread-timeout=\"13\"\n", "", "13"},
    {"comment_after_value", "[tavrel]\nread-timeout=14 # seconds\n", "", "14"},
    {"comment_lines", "[tavrel]\n# read-timeout=1\n; read-timeout=2\n", "", nullptr},
    {"missing_file", nullptr, "[tavrel]\nread-timeout=15\n", "15"},
};

class OptionFileTest : public ::testing::TestWithParam<OptionFileCase> {};

TEST_P(OptionFileTest, FindsTheValueTheLibraryWould) {
    const OptionFileCase& c = GetParam();
    TempDir dir;
    if (c.first != nullptr) {
        writeFile(dir.file("first.cnf"), c.first);
    }
    writeFile(dir.file("second.cnf"), c.second);
    const auto options =
        readClientOptions({dir.file("first.cnf"), dir.file("second.cnf")}, clientOptionGroups());
    EXPECT_EQ(valueOf(options, "read-timeout"), c.readTimeout ? c.readTimeout : "(none)");
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, OptionFileTest, ::testing::ValuesIn(kOptionFiles),
                         testing::caseName);

// A value's quotes and escapes as the client library and the mariadb client
// read them: a backslash before n, t, r, b, s, quotes and itself is an
// escape, before anything else it stays (a Windows path keeps its '\E').
struct ValueCase {
    const char* name;
    const char* written;
    const char* value;
};

const ValueCase kValues[] = {
    {"forward_slashes", "C:/ERP/ca.pem", "C:/ERP/ca.pem"},
    {"doubled_backslashes", R"(C:\\ERP\\ca.pem)", R"(C:\ERP\ca.pem)"},
    {"backslash_before_other_letters", R"(C:\ERP\ca.pem)", R"(C:\ERP\ca.pem)"},
    {"backslash_t_is_a_tab", R"(C:\tls\ca.pem)", "C:\tls\\ca.pem"},
    {"blank_escape", R"(a\sb)", "a b"},
    {"double_quotes", R"("C:\\ERP\\a b.pem")", R"(C:\ERP\a b.pem)"},
    {"single_quotes_with_escaped_quote", R"('x\'y')", "x'y"},
    {"comment_after_blank", "/ca.pem # the ERP's", "/ca.pem"},
};

class ValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, IsReadAsTheClientLibraryReadsIt) {
    TempDir dir;
    writeFile(dir.file("my.cnf"), std::string("[tavrel]\nssl-ca = ") + GetParam().written + "\n");
    EXPECT_EQ(valueOf(readClientOptions({dir.file("my.cnf")}, clientOptionGroups()), "ssl-ca"),
              GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, ValueTest, ::testing::ValuesIn(kValues), testing::caseName);

// Debian's own layout: my.cnf includes directories whose files are read in
// name order, a relative include is taken from the including file's folder,
// and a file that includes itself does not loop.
TEST(ClientOptions, FollowsIncludesAsDebiansLayoutUsesThem) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("conf.d"));
    writeFile(dir.file("my.cnf"), "[client]\nwrite-timeout=1\n!includedir " + dir.file("conf.d") +
                                      "\n!include extra.inc\n");
    writeFile(dir.file("conf.d/20-b.cnf"), "[tavrel]\nread-timeout=20\nwrite-timeout=2\n");
    writeFile(dir.file("conf.d/10-a.cnf"), "[tavrel]\nread-timeout=10\n");
    writeFile(dir.file("conf.d/30-c.txt"), "[tavrel]\nread-timeout=30\n");
    writeFile(dir.file("extra.inc"),
              "!include " + dir.file("extra.inc") + "\n[client]\nsocket=/s\n");

    const auto options = readClientOptions({dir.file("my.cnf")}, clientOptionGroups());
    EXPECT_EQ(valueOf(options, "read-timeout"), "20");
    EXPECT_TRUE(std::filesystem::equivalent(options.find("read-timeout")->file,
                                            dir.file("conf.d/20-b.cnf")));
    EXPECT_EQ(options.find("read-timeout")->line, 2);
    EXPECT_EQ(valueOf(options, "write-timeout"), "2");
    EXPECT_EQ(valueOf(options, "socket"), "/s");
}

// What Debian's mariadb client stops on (tried with each file as its
// ~/.my.cnf) is refused with the file and line; what it takes is taken,
// the option after the odd line included.
struct SyntaxCase {
    const char* name;
    const char* text;  // the file read; %DIR% is the test's folder
    int line;          // where it is refused, or 0 when it is taken
    const char* fault; // the start of what is said after the file and line
};

const SyntaxCase kSyntax[] = {
    {"unclosed_program_group", "[tavrel\nread-timeout=5\n", 1,
     "the group name '[tavrel' has no closing ']'"},
    {"unclosed_group_of_another_program", "[client]\nread-timeout=5\n[mysqld\n", 3,
     "the group name '[mysqld' has no closing ']'"},
    {"unclosed_group_with_crlf", "[client]\r\nread-timeout=5\r\n[tavrel\r\n", 3,
     "the group name '[tavrel' has no closing ']'"},
    {"option_before_any_group", "read-timeout=5\n[tavrel]\n", 1,
     "an option before the first [group]"},
    {"garbage_before_any_group", "# settings\nthis is garbage\n[client]\n", 2,
     "an option before the first [group]"},
    {"garbage_in_client_group", "[client]\nread-timeout=5\nthis is garbage\n", 3,
     "the line is no option (a name, or name=value)"},
    {"garbage_in_program_group", "[tavrel]\nread timeout = 5\n", 2,
     "the line is no option (a name, or name=value)"},
    {"value_without_name", "[client]\n= 5\n", 2, "the line is no option (a name, or name=value)"},
    {"quoted_line", "[client]\n\"read-timeout=5\"\n", 2,
     "the line is no option (a name, or name=value)"},
    {"include_without_file", "[client]\n!include\n", 2, "'!include' names no file"},
    {"include_with_blanks_only", "!include   \n[client]\n", 1, "'!include' names no file"},
    {"includedir_without_folder", "[client]\n!includedir\r\n", 2, "'!includedir' names no folder"},
    {"includedir_of_a_missing_folder", "[client]\n!includedir %DIR%/missing\n", 2,
     "the folder %DIR%/missing of '!includedir' cannot be read ("},
    // Taken by the client as by the library: the line after counts.
    {"comments_and_blank_lines_first", "# c\n; c\n\n   \n[tavrel]\nread-timeout=5\n", 0, ""},
    {"indented_lines", "   [tavrel]\n\tread-timeout = 5\n", 0, ""},
    {"crlf_line_ends", "[tavrel]\r\nread-timeout=5\r\n", 0, ""},
    {"text_after_group_name", "[tavrel] the program's own\nread-timeout=5\n", 0, ""},
    {"empty_group_name", "[]\nx=1\n[tavrel]\nread-timeout=5\n", 0, ""},
    {"garbage_in_another_programs_group", "[mysqld]\nthis is garbage\n[tavrel]\nread-timeout=5\n",
     0, ""},
    {"unknown_option", "[tavrel]\nno-such-option=1\nread-timeout=5\n", 0, ""},
    {"include_of_a_missing_file", "[tavrel]\n!include %DIR%/missing.cnf\nread-timeout=5\n", 0, ""},
    {"include_without_blank_after_it", "[tavrel]\n!include%DIR%/x.cnf\nread-timeout=5\n", 0, ""},
    {"another_directive", "[tavrel]\n!exclude x\nread-timeout=5\n", 0, ""},
    {"include_before_any_group", "!include %DIR%/missing.cnf\n[tavrel]\nread-timeout=5\n", 0, ""},
    {"include_word_on_a_last_line_without_end", "[tavrel]\nread-timeout=5\n!include", 0, ""},
    {"comment_after_bare_option", "[tavrel]\nssl-verify-server-cert # on\nread-timeout=5\n", 0, ""},
};

class SyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxTest, RefusesWhatTheClientProgramsRefuse) {
    const SyntaxCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("my.cnf");
    writeFile(file, inFolder(c.text, dir));
    if (c.line == 0) {
        const auto options = readClientOptions({file}, clientOptionGroups());
        EXPECT_EQ(valueOf(options, "read-timeout"), "5");
        return;
    }
    try {
        readClientOptions({file}, clientOptionGroups());
        FAIL() << "taken";
    } catch (const Exception& e) {
        const std::string expected = "Option file " + file + ", line " + std::to_string(c.line) +
                                     ": " + inFolder(c.fault, dir);
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, SyntaxTest, ::testing::ValuesIn(kSyntax),
                         testing::caseName);

// In an included file the client programs report a fault of the file's
// layout and go on without the rest of that file; a line that is no option
// they refuse wherever it is.
struct IncludedCase {
    const char* name;
    const char* included;
    const char* writeTimeout; // what the included file leaves, or nullptr when refused
};

const IncludedCase kIncluded[] = {
    {"read_whole", "[tavrel]\nwrite-timeout=9\n", "9"},
    {"option_before_any_group", "write-timeout=8\n[tavrel]\nwrite-timeout=9\n", "(none)"},
    {"unclosed_group", "[tavrel]\nwrite-timeout=9\n[client\nwrite-timeout=8\n", "9"},
    {"include_without_file", "[tavrel]\nwrite-timeout=9\n!include\nwrite-timeout=8\n", "9"},
    {"no_option", "[tavrel]\nwrite-timeout=9\nnot an option\n", nullptr},
};

class IncludedFileTest : public ::testing::TestWithParam<IncludedCase> {};

TEST_P(IncludedFileTest, EndsOnlyTheReadingOfThatFile) {
    const IncludedCase& c = GetParam();
    TempDir dir;
    writeFile(dir.file("included.cnf"), c.included);
    writeFile(dir.file("my.cnf"), "[tavrel]\n!include included.cnf\nread-timeout=5\n");
    if (c.writeTimeout == nullptr) {
        EXPECT_THROW(readClientOptions({dir.file("my.cnf")}, clientOptionGroups()), Exception);
        return;
    }
    const auto options = readClientOptions({dir.file("my.cnf")}, clientOptionGroups());
    EXPECT_EQ(valueOf(options, "write-timeout"), c.writeTimeout);
    EXPECT_EQ(valueOf(options, "read-timeout"), "5");
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, IncludedFileTest, ::testing::ValuesIn(kIncluded),
                         testing::caseName);

struct TimeoutCase {
    const char* name;
    const char* value;
    long seconds; // -1: refused
};

const TimeoutCase kTimeouts[] = {
    {"one_second", "1", 1},
    {"an_hour", "3600", 3600},
    {"a_year", "31536000", 31536000},
    {"zero_waits_for_ever", "0", -1},
    {"beyond_a_year", "31536001", -1},
    {"negative", "-5", -1},
    {"not_a_number", "ten", -1},
    {"unit_added", "10s", -1},
    {"empty", "", -1},
};

class TimeoutValueTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutValueTest, IsTakenOnlyAsABound) {
    const TimeoutCase& c = GetParam();
    ClientOptions options;
    ClientOption line;
    line.name = "write-timeout";
    line.value = c.value;
    line.file = "/etc/mysql/conf.d/tavrel.cnf";
    options.lines.push_back(line);
    if (c.seconds < 0) {
        try {
            clientTimeouts(options);
            FAIL() << "taken";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "write-timeout in /etc/mysql/conf.d/tavrel.cnf is '" + std::string(c.value) +
                          "': it must be a whole number of seconds from 1 to 31536000");
        }
        return;
    }
    const ClientTimeouts timeouts = clientTimeouts(options);
    EXPECT_FALSE(timeouts.read);
    ASSERT_TRUE(timeouts.write);
    EXPECT_EQ(*timeouts.write, static_cast<unsigned int>(c.seconds));
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, TimeoutValueTest, ::testing::ValuesIn(kTimeouts),
                         testing::caseName);

// What the files ask of TLS: which line asks for it, the authority, and a
// line that the client library would read as its certificate check off.
struct TlsCase {
    const char* name;
    const char* text;    // the file ~/.my.cnf
    int askedByLine;     // the line that asks for TLS; 0: none does
    const char* asked;   // that line as the message names it
    const char* ca;      // the authority taken
    int undoneByLine;    // the line that switches the library's check off; 0: none
    const char* refusal; // the start of the refusal of a value, or nullptr
};

const TlsCase kTls[] = {
    {"nothing", "[client]\nuser=oper\n", 0, "", "", 0, nullptr},
    {"documented_snippet", "[tavrel]\nssl-ca = /ca.pem\nssl-verify-server-cert\n", 3,
     "ssl-verify-server-cert", "/ca.pem", 0, nullptr},
    {"check_without_authority", "[client]\nssl-verify-server-cert=1\n", 2,
     "ssl-verify-server-cert=1", "", 0, nullptr},
    {"check_under_its_tls_name", "[client]\ntls-ca=/ca.pem\ntls_verify_peer=TRUE\n", 3,
     "tls-verify-peer=TRUE", "/ca.pem", 3, nullptr},
    {"authority_alone_asks_nothing", "[client]\nssl-ca=/ca.pem\n", 0, "", "/ca.pem", 0, nullptr},
    {"ssl_mode_required", "[client]\nssl-mode=REQUIRED\n", 2, "ssl-mode=REQUIRED", "", 0, nullptr},
    {"ssl_mode_verify_ca", "[tavrel]\nssl-mode = verify_ca\n", 2, "ssl-mode=verify_ca", "", 0,
     nullptr},
    {"ssl_mode_verify_identity", "[tavrel]\nssl-mode=VERIFY_IDENTITY\n", 2,
     "ssl-mode=VERIFY_IDENTITY", "", 0, nullptr},
    {"ssl_mode_preferred", "[tavrel]\nssl-mode=PREFERRED\n", 0, "", "", 0, nullptr},
    {"ssl_mode_disabled", "[tavrel]\nssl-mode=DISABLED\n", 0, "", "", 0, nullptr},
    {"ssl_one", "[client]\nssl=1\n", 2, "ssl=1", "", 0, nullptr},
    {"ssl_bare", "[client]\nssl\n", 2, "ssl", "", 0, nullptr},
    {"ssl_enforce", "[client]\nssl-enforce\n", 2, "ssl-enforce", "", 0, nullptr},
    {"ssl_then_skip_ssl", "[client]\nssl\n[tavrel]\nskip-ssl\n", 0, "", "", 0, nullptr},
    {"check_then_disabled", "[client]\nssl-verify-server-cert\ndisable-ssl-verify-server-cert\n", 0,
     "", "", 0, nullptr},
    {"check_turned_off_later",
     "[client]\nssl-verify-server-cert=1\n[tavrel]\nssl-verify-server-cert=0\n", 0, "", "", 0,
     nullptr},
    {"library_reads_on_as_zero", "[tavrel]\nssl-verify-server-cert=on\n", 2,
     "ssl-verify-server-cert=on", "", 2, nullptr},
    {"library_reads_bare_last_line_as_zero", "[tavrel]\nssl-verify-server-cert", 2,
     "ssl-verify-server-cert", "", 2, nullptr},
    {"check_off_for_the_library_while_mode_asks",
     "[client]\nssl-verify-server-cert=0\n[tavrel]\nssl-mode=REQUIRED\n", 4, "ssl-mode=REQUIRED",
     "", 2, nullptr},
    {"loose_name_the_library_does_not_read",
     "[client]\nloose-ssl-verify-server-cert=0\n[tavrel]\nssl-mode=REQUIRED\n", 4,
     "ssl-mode=REQUIRED", "", 0, nullptr},
    {"unknown_ssl_mode", "[tavrel]\nssl-mode=REQUIRE\n", 0, "", "", 0,
     "ssl-mode in %FILE%, line 2 is 'REQUIRE': it takes DISABLED, PREFERRED, REQUIRED, "
     "VERIFY_CA or VERIFY_IDENTITY"},
    {"unknown_switch_value", "[client]\nssl-verify-server-cert=yes\n", 0, "", "", 0,
     "ssl-verify-server-cert in %FILE%, line 2 is 'yes': it takes 1, on or true, or 0, off or "
     "false"},
};

class TlsDemandTest : public ::testing::TestWithParam<TlsCase> {};

TEST_P(TlsDemandTest, TakesWhatTheFilesAskOfTls) {
    const TlsCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file(".my.cnf");
    writeFile(file, c.text);
    const auto options = readClientOptions({file}, clientOptionGroups());
    const auto at = [&](int line) { return " in " + file + ", line " + std::to_string(line); };
    if (c.refusal != nullptr) {
        std::string expected = c.refusal;
        expected.replace(expected.find("%FILE%"), 6, file);
        try {
            clientTlsDemand(options);
            FAIL() << "taken";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        return;
    }
    const TlsDemand demand = clientTlsDemand(options);
    EXPECT_EQ(demand.askedBy, c.askedByLine == 0 ? "" : c.asked + at(c.askedByLine));
    EXPECT_EQ(demand.ca, c.ca);
    if (c.undoneByLine == 0) {
        EXPECT_EQ(demand.undoneBy, "");
    } else {
        EXPECT_NE(demand.undoneBy.find(at(c.undoneByLine) + " switches the client library's "
                                                            "certificate check off ("),
                  std::string::npos)
            << demand.undoneBy;
        EXPECT_NE(demand.undoneBy.find("; TLS is asked for by " + demand.askedBy +
                                       ", so the run does not connect"),
                  std::string::npos)
            << demand.undoneBy;
    }
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, TlsDemandTest, ::testing::ValuesIn(kTls),
                         testing::caseName);

// The files each system's library reads, in its order (Connector/C's own
// list: ma_default.c), from what the system tells it.
TEST(ClientOptionFiles, PosixListIsTheLibrarys) {
    using Files = std::vector<std::string>;
    EXPECT_EQ(posixClientOptionFiles(nullptr, "/srv/mysql", "/home/op"),
              (Files{"/etc/my.cnf", "/etc/mysql/my.cnf", "/srv/mysql/my.cnf", "/home/op/.my.cnf"}));
    EXPECT_EQ(posixClientOptionFiles("/srv/mariadb", "/srv/mysql", nullptr),
              (Files{"/etc/my.cnf", "/etc/mysql/my.cnf", "/srv/mariadb/my.cnf"}));
    EXPECT_EQ(posixClientOptionFiles(nullptr, nullptr, nullptr),
              (Files{"/etc/my.cnf", "/etc/mysql/my.cnf"}));
    // A folder named twice is read once; a variable set but empty still counts.
    EXPECT_EQ(posixClientOptionFiles("/etc/mysql", nullptr, ""),
              (Files{"/etc/my.cnf", "/etc/mysql/my.cnf", "/.my.cnf"}));
    EXPECT_EQ(posixClientOptionFiles("", "/srv/mysql", nullptr),
              (Files{"/etc/my.cnf", "/etc/mysql/my.cnf", "/my.cnf"}));
}

TEST(ClientOptionFiles, WindowsListIsTheLibrarys) {
    using Files = std::vector<std::string>;
    WindowsOptionFolders folders;
    folders.systemWindows = "C:\\Windows";
    folders.windows = "C:\\Windows";
    folders.program = "C:\\ERP";
    folders.mysqlHome = "D:\\MySQL";
    EXPECT_EQ(
        windowsClientOptionFiles(folders),
        (Files{"C:\\Windows\\my.ini", "C:\\Windows\\my.cnf", "C:\\my.ini", "C:\\my.cnf",
               "C:\\ERP\\my.ini", "C:\\ERP\\my.cnf", "D:\\MySQL\\my.ini", "D:\\MySQL\\my.cnf"}));
    // A user's own Windows folder on a shared server comes after the system's;
    // MARIADB_HOME wins over MYSQL_HOME.
    folders.windows = "C:\\Users\\op\\Windows";
    folders.mariadbHome = "E:\\MariaDB";
    EXPECT_EQ(
        windowsClientOptionFiles(folders),
        (Files{"C:\\Windows\\my.ini", "C:\\Windows\\my.cnf", "C:\\Users\\op\\Windows\\my.ini",
               "C:\\Users\\op\\Windows\\my.cnf", "C:\\my.ini", "C:\\my.cnf", "C:\\ERP\\my.ini",
               "C:\\ERP\\my.cnf", "E:\\MariaDB\\my.ini", "E:\\MariaDB\\my.cnf"}));
}

#ifndef _WIN32
// The list this system's program reads, from its environment.
TEST(ClientOptionFiles, AreTheLibrarysOnThisSystem) {
    ::setenv("HOME", "/home/op", 1);
    ::setenv("MYSQL_HOME", "/srv/mysql", 1);
    ::unsetenv("MARIADB_HOME");
    EXPECT_EQ(clientOptionFiles(),
              (std::vector<std::string>{"/etc/my.cnf", "/etc/mysql/my.cnf", "/srv/mysql/my.cnf",
                                        "/home/op/.my.cnf"}));
    ::setenv("MARIADB_HOME", "/srv/mariadb", 1);
    EXPECT_EQ(clientOptionFiles()[2], "/srv/mariadb/my.cnf");
    ::unsetenv("HOME");
    ::unsetenv("MYSQL_HOME");
    ::unsetenv("MARIADB_HOME");
    EXPECT_EQ(clientOptionFiles(), (std::vector<std::string>{"/etc/my.cnf", "/etc/mysql/my.cnf"}));
}
#endif

} // namespace
} // namespace tavrel
