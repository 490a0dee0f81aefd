// The tables of exit statuses that the operating guide, the Windows notes and
// the zip's README.txt show are the program's own (app/exit_status.h): the
// same statuses, in the same order, each line beginning with the status's
// words.
#include "app/exit_status.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using testing::PrintTo;

// One line of a table: its status and the text that follows the number.
struct TableLine {
    int status;
    std::string text;
};

// Runs of blanks and line ends as one blank, as a reader reads the text.
std::string asRead(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// The lines of a table, each match of line giving the status (its first
// group, in base) and the text (its second).
std::vector<TableLine> tableLines(const std::string& table, const std::regex& line, int base) {
    std::vector<TableLine> lines;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), line);
         it != std::sregex_iterator(); ++it) {
        lines.push_back({std::stoi((*it)[1].str(), nullptr, base), asRead((*it)[2].str())});
    }
    return lines;
}

struct DocumentCase {
    const char* name;
    const char* file;  // beside the source tree's root
    const char* start; // where the table begins
    const char* line;  // one entry: its status, then its text
    int base;
};

const DocumentCase kDocuments[] = {
    {"operating_guide", "docs/operating.md", "### Exit statuses\n", R"(\n\| (\d+) \| ([^\n]*))",
     10},
    {"zip_readme", "app/windows/README.txt", "Exit statuses\n-------------\n",
     R"(\n  (\d+)  ([^\n]*))", 10},
    // Where the Task Scheduler's "Last Run Result" is told in hexadecimal.
    {"windows_notes", "docs/windows.md", "The task's \"Last Run Result\" is the program's exit",
     R"(`0x([0-9A-Fa-f]+)` ([^`]*))", 16},
};

class ExitStatusDocsTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ExitStatusDocsTest, ListsTheProgramsStatusesInItsWords) {
    const DocumentCase& c = GetParam();
    const std::string document = testing::readFile(std::string(TAVREL_SOURCE_DIR) + "/" + c.file);
    // Up to the first blank line after the start: the table and no further.
    const std::size_t from = document.find(c.start);
    ASSERT_NE(from, std::string::npos) << c.file << " has no \"" << c.start << "\"";
    const std::size_t end = document.find("\n\n", from + std::string(c.start).size() + 1);
    const std::string table = document.substr(from, end == std::string::npos ? end : end - from);
    const std::vector<TableLine> lines = tableLines(table, std::regex(c.line), c.base);

    ASSERT_EQ(lines.size(), std::size(kExitStatuses)) << c.file << ":\n" << table;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const ExitStatusLine& expected = kExitStatuses[k];
        EXPECT_EQ(lines[k].status, static_cast<int>(expected.status)) << c.file;
        EXPECT_TRUE(lines[k].text.starts_with(expected.words))
            << c.file << ": status " << lines[k].status << " reads \"" << lines[k].text
            << "\", not \"" << expected.words << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ExitStatusDocsTest, ::testing::ValuesIn(kDocuments),
                         testing::caseName);

} // namespace
} // namespace tavrel
