// The option files of the client library as the program reads them for the
// keys the library leaves alone: which groups count, which line wins, where
// includes lead, and the timeouts taken from them.
#include "platform/client_options.h"
#include "platform/exception.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::TempDir;
using testing::writeFile;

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
    {"before_any_group", "read-timeout=5\n[mysql]\n", "", nullptr},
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
    const auto found = options.find("read-timeout");
    if (c.readTimeout == nullptr) {
        EXPECT_EQ(found, options.end());
    } else {
        ASSERT_NE(found, options.end());
        EXPECT_EQ(found->second.value, c.readTimeout);
    }
}

INSTANTIATE_TEST_SUITE_P(ClientOptions, OptionFileTest, ::testing::ValuesIn(kOptionFiles),
                         testing::caseName);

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
    EXPECT_EQ(options.at("read-timeout").value, "20");
    EXPECT_EQ(options.at("read-timeout").file, dir.file("conf.d/20-b.cnf"));
    EXPECT_EQ(options.at("write-timeout").value, "2");
    EXPECT_EQ(options.at("socket").value, "/s");
}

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
    const std::map<std::string, ClientOption> options = {
        {"write-timeout", {c.value, "/etc/mysql/conf.d/tavrel.cnf"}}};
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

// The files the library reads, in its order; $MARIADB_HOME before $MYSQL_HOME.
TEST(ClientOptions, FilesAreTheLibrarysInItsOrder) {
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

} // namespace
} // namespace tavrel
