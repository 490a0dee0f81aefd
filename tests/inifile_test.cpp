/*
 * Tests IniFile, which loads a settings file into an IniText for reading and writes keys into one
 * section. They cover how values are read under the private-profile rules, how a write changes
 * only its keys' lines and keeps the rest, and how values are quoted so they read back unchanged.
 * They also cover which encoding and line ends a file is read and written in, and that a failed
 * read or write says why and leaves the file as it was. Tests that touch files work in their own
 * TempDir, setting bytes with writeFile and comparing whole contents with readFile.
 */
#include "platform/exception.h"
#include "platform/inifile.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// name labels the case in gtest's output through caseName. expected is nullopt where the key is
// not in the TAVREL section.
struct ReadCase {
    const char* name;
    std::string content;
    const char* key;
    std::optional<std::string> expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

// Each case loads the file fresh and reads key from the section TAVREL.
TEST_P(IniReadTest, ReadsTheValue) {
    const TempDir dir;
    writeFile(dir.file("ERP.INI"), GetParam().content);
    EXPECT_EQ(IniFile(dir.file("ERP.INI")).load().read("TAVREL", GetParam().key),
              GetParam().expected);
}

// Section and key names match without case. The value starts after the first "=" and is trimmed of
// blanks, and one pair of quotes is removed only when the same quote stands at both ends. The
// first of duplicate keys wins, a line without "=" is skipped, and a leading byte order mark is
// ignored. A value is cut to 2047 characters, so 3000 h's read back as 2047.
INSTANTIATE_TEST_SUITE_P(
    Format, IniReadTest,
    ::testing::Values(ReadCase{"plain", "[TAVREL]\nHOST=abc\n", "HOST", "abc"},
                      ReadCase{"names_ignore_case", "[tavrel]\nhost=abc\n", "HOST", "abc"},
                      ReadCase{"blanks_trimmed", "[TAVREL]\n  HOST  =  a b \t\n", "HOST", "a b"},
                      ReadCase{"first_equals_sign", "[TAVREL]\nHOST=a=b\n", "HOST", "a=b"},
                      ReadCase{"double_quotes", "[TAVREL]\nHOST=\" x y \"\n", "HOST", " x y "},
                      ReadCase{"single_quotes", "[TAVREL]\nHOST='x'\n", "HOST", "x"},
                      ReadCase{"one_pair_only", "[TAVREL]\nHOST=\"\"x\"\"\n", "HOST", "\"x\""},
                      ReadCase{"unmatched_quotes", "[TAVREL]\nHOST=\"x'\n", "HOST", "\"x'"},
                      ReadCase{"lone_quote", "[TAVREL]\nHOST=\"\n", "HOST", "\""},
                      ReadCase{"empty_quotes", "[TAVREL]\nHOST=\"\"\n", "HOST", ""},
                      ReadCase{"present_but_empty", "[TAVREL]\nHOST=\n", "HOST", ""},
                      ReadCase{"absent_key", "[TAVREL]\nBANCO=x\n", "HOST", std::nullopt},
                      ReadCase{"absent_section", "[OTHER]\nHOST=x\n", "HOST", std::nullopt},
                      ReadCase{"key_of_a_later_section", "[TAVREL]\nBANCO=x\n[OTHER]\nHOST=y\n",
                               "HOST", std::nullopt},
                      ReadCase{"crlf", "[TAVREL]\r\nHOST=abc\r\nBANCO=x\r\n", "HOST", "abc"},
                      ReadCase{"no_final_newline", "[TAVREL]\nHOST=abc", "HOST", "abc"},
                      ReadCase{"first_of_duplicates", "[TAVREL]\nHOST=a\nHOST=b\n", "HOST", "a"},
                      ReadCase{"byte_order_mark", "\xEF\xBB\xBF[TAVREL]\nHOST=abc\n", "HOST",
                               "abc"},
                      ReadCase{"line_without_equals", "[TAVREL]\nHOST\nHOST=x\n", "HOST", "x"},
                      ReadCase{"cut_after_2047", "[TAVREL]\nHOST=" + std::string(3000, 'h') + "\n",
                               "HOST", std::string(2047, 'h')}),
    testing::caseName);

// load on an absent file throws nothing and gives an IniText whose reads return nullopt.
TEST(IniFile, AMissingFileLoadsAsAnEmptyOne) {
    const TempDir dir;
    const IniText text = IniFile(dir.file("ERP.INI")).load();
    EXPECT_EQ(text.read("TAVREL", "HOST"), std::nullopt);
    EXPECT_EQ(text.read("TAVREL", "BANCO"), std::nullopt);
}

// One key written into the section TAVREL.
void writeKey(const std::string& path, std::string_view key, std::string value) {
    // A span over one entry writes a single key through the same write that handles several.
    const IniFile::Entry entry{key, std::move(value)};
    IniFile(path).write("TAVREL", std::span(&entry, 1));
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The whole file is compared byte for byte after the write, so any change to other lines, line
// ends or the byte order mark fails the case.
TEST_P(IniWriteTest, ChangesOnlyTheKeysLine) {
    const TempDir dir;
    writeFile(dir.file("ERP.INI"), GetParam().before);
    writeKey(dir.file("ERP.INI"), GetParam().key, GetParam().value);
    EXPECT_EQ(readFile(dir.file("ERP.INI")), GetParam().after);
}

// An existing key is replaced where it stands, under the name given and with no blanks around "=".
// A new key goes after its section's last line, before a blank line. A missing section is added at
// the end, after completing a last line that has no end. Line ends follow the file: CRLF where its
// lines use CRLF, LF otherwise. A lone line ending in a bare CR gets that line completed to CRLF,
// while the added lines use LF.
INSTANTIATE_TEST_SUITE_P(
    Format, IniWriteTest,
    ::testing::Values(
        WriteCase{"replaced_where_it_stands",
                  "; ERP\r\n[A]\r\nx = 1 \r\n[TAVREL]\r\nHOST=old\r\nBANCO=ERP\r\n[B]\r\ny=2\r\n",
                  "HOST", "new",
                  "; ERP\r\n[A]\r\nx = 1 \r\n[TAVREL]\r\nHOST=new\r\nBANCO=ERP\r\n[B]\r\ny=2\r\n"},
        WriteCase{"name_matched_without_case", "[tavrel]\nhost = old\n", "HOST", "new",
                  "[tavrel]\nHOST=new\n"},
        WriteCase{"added_at_the_end_of_its_section", "[TAVREL]\nBANCO=ERP\n\n[B]\ny=2\n", "HOST",
                  "h", "[TAVREL]\nBANCO=ERP\nHOST=h\n\n[B]\ny=2\n"},
        WriteCase{"section_added_at_the_end", "[A]\nx=1\n", "HOST", "h",
                  "[A]\nx=1\n[TAVREL]\nHOST=h\n"},
        WriteCase{"section_added_after_a_last_line_without_newline", "[A]\nx=1", "HOST", "h",
                  "[A]\nx=1\n[TAVREL]\nHOST=h\n"},
        WriteCase{"crlf_file_gets_crlf_lines", "[A]\r\nx=1\r\n", "HOST", "h",
                  "[A]\r\nx=1\r\n[TAVREL]\r\nHOST=h\r\n"},
        WriteCase{"header_only_section", "[TAVREL]", "HOST", "h", "[TAVREL]\nHOST=h\n"},
        WriteCase{"value_kept_with_its_inner_blanks", "[TAVREL]\nDATABASE=x\n", "DATABASE",
                  "01 / 02", "[TAVREL]\nDATABASE=01 / 02\n"},
        WriteCase{"empty_value", "[TAVREL]\nSENHA=x\n", "SENHA", "", "[TAVREL]\nSENHA=\n"},
        WriteCase{"byte_order_mark_kept", "\xEF\xBB\xBF[TAVREL]\nHOST=a\n", "HOST", "b",
                  "\xEF\xBB\xBF[TAVREL]\nHOST=b\n"},
        WriteCase{"empty_file", "", "HOST", "h", "[TAVREL]\nHOST=h\n"},
        WriteCase{"cr_at_the_end_completed_to_crlf", "[TAVREL]\r\nBANCO=a\r", "HOST", "h",
                  "[TAVREL]\r\nBANCO=a\r\nHOST=h\r\n"},
        WriteCase{"cr_at_the_end_of_a_lone_line", "#\r", "HOST", "h", "#\r\n[TAVREL]\nHOST=h\n"}),
    testing::caseName);

// POSIX permission bits; on Windows a new file takes its folder's
// permissions and a replaced one keeps its own (platform_win32_test).
#ifndef _WIN32
TEST(IniFile, WriteCreatesAMissingFileForItsOwnerOnly) {
    // A new file is created with mode 0600. The second write goes into the file that now exists,
    // adds its key after the first one, and keeps that mode.
    const TempDir dir;
    writeKey(dir.file("ERP.INI"), "HOST", "h");
    writeKey(dir.file("ERP.INI"), "TIPOMOVIMENTO", "-3");
    EXPECT_EQ(readFile(dir.file("ERP.INI")), "[TAVREL]\nHOST=h\nTIPOMOVIMENTO=-3\n");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("ERP.INI").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The rewritten file must keep the 0644 set here, not take the 0600 a new file gets.
TEST(IniFile, WriteKeepsTheFilesPermissions) {
    const TempDir dir;
    writeFile(dir.file("ERP.INI"), "[TAVREL]\nHOST=a\n");
    ::chmod(dir.file("ERP.INI").c_str(), 0644);
    writeKey(dir.file("ERP.INI"), "HOST", "b");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("ERP.INI").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

#endif

// Mode 0444 makes the file read-only. WriteFailure carries the general message and the reason
// apart, and the file's content must be unchanged.
TEST(IniFile, WriteProtectedFileFailsAndStaysAsItWas) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=a\n");
    ::chmod(path.c_str(), 0444);
    try {
        writeKey(path, "HOST", "b");
        FAIL() << "no failure";
    } catch (const WriteFailure& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
        EXPECT_EQ(e.reason(), "the file is write-protected");
    }
    EXPECT_EQ(readFile(path), "[TAVREL]\nHOST=a\n");
}

// A value with a line feed could add a section of its own if written, so the write throws and the
// file is left as it was.
TEST(IniFile, LineBreaksCannotForgeLines) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=a\n");
    EXPECT_THROW(writeKey(path, "HOST", "b\n[OTHER]\nkey=x"), Exception);
    EXPECT_EQ(readFile(path), "[TAVREL]\nHOST=a\n");
}

#ifndef _WIN32
// The write reaches the link's target, and ERP.INI is still a symbolic link afterwards, not
// replaced by a regular file.
TEST(IniFile, WritesThroughASymbolicLink) {
    const TempDir dir;
    writeFile(dir.file("real.ini"), "[TAVREL]\nHOST=a\n");
    ASSERT_EQ(::symlink(dir.file("real.ini").c_str(), dir.file("ERP.INI").c_str()), 0);
    writeKey(dir.file("ERP.INI"), "HOST", "b");
    EXPECT_EQ(readFile(dir.file("real.ini")), "[TAVREL]\nHOST=b\n");
    struct stat info {};
    ASSERT_EQ(::lstat(dir.file("ERP.INI").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}
#endif

// Entries apply in order, each to the result of the one before. A=1 finds no A and is added after
// b=old. B=2 matches b=old without case and replaces it. a=3 then matches A=1 and replaces it.
// That leaves B=2 followed by a=3.
TEST(IniFile, SeveralKeysAreWrittenAsOneAfterAnother) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[A]\r\nx=1\r\n[TAVREL]\r\nb=old\r\n");
    const std::vector<IniFile::Entry> entries = {{"A", "1"}, {"B", "2"}, {"a", "3"}};
    IniFile(path).write("TAVREL", entries);
    EXPECT_EQ(readFile(path), "[A]\r\nx=1\r\n[TAVREL]\r\nB=2\r\na=3\r\n");
}

// The second entry's carriage return refuses the whole write, so even the first, valid entry is
// not applied. The reason names the key whose value broke the line.
TEST(IniFile, AKeyThatCannotBeWrittenStopsTheWholeWrite) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=a\n");
    const std::vector<IniFile::Entry> entries = {{"HOST", "b"}, {"BANCO", "c\rd"}, {"PORTA", "1"}};
    try {
        IniFile(path).write("TAVREL", entries);
        FAIL() << "no failure";
    } catch (const WriteFailure& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
        EXPECT_EQ(e.reason(), "a line break in the value of BANCO");
    }
    EXPECT_EQ(readFile(path), "[TAVREL]\nHOST=a\n");
}

// A value comes back as it was written, under the private-profile rules of
// the reader (blanks at the ends stripped, then one pair of matching quotes):
// quoted where those rules would change it, as it stands everywhere else.
struct QuotingCase {
    const char* name;
    std::string value;
    std::string line; // the key's line as written
    // Passed as the entry's third field. In the one case that sets it, the date mask is written
    // unquoted despite its blanks at the ends and so reads back trimmed.
    bool blanksMeanNothing = false;
    std::optional<std::string> readBack = std::nullopt; // when not the value itself
};

class IniQuotingTest : public ::testing::TestWithParam<QuotingCase> {};

// Writes one value over SENHA, then checks both the exact line written and the value that a fresh
// load reads back.
TEST_P(IniQuotingTest, ReadsBackWhatWasWritten) {
    const QuotingCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nSENHA=old\nBANCO=b\n");
    const IniFile::Entry entry{"SENHA", c.value, c.blanksMeanNothing};
    IniFile(path).write("TAVREL", std::span(&entry, 1));
    EXPECT_EQ(readFile(path), "[TAVREL]\n" + c.line + "\nBANCO=b\n");
    EXPECT_EQ(IniFile(path).load().read("TAVREL", "SENHA"), c.readBack.value_or(c.value));
}

// Values are put in double quotes only when they have a blank or tab at an end or the same quote
// at both ends, which the reader would otherwise strip. A quote elsewhere, or different quotes at
// the two ends, is written as it stands, since the reader keeps those. Two double quotes alone are
// wrapped in a third pair.
INSTANTIATE_TEST_SUITE_P(
    Values, IniQuotingTest,
    ::testing::Values(QuotingCase{"plain", "abc", "SENHA=abc"}, QuotingCase{"empty", "", "SENHA="},
                      QuotingCase{"inner_blanks", "a  b", "SENHA=a  b"},
                      QuotingCase{"quote_inside", "a\"b'c", "SENHA=a\"b'c"},
                      QuotingCase{"quote_at_one_end", "\"ab", "SENHA=\"ab"},
                      QuotingCase{"different_quotes_at_the_ends", "\"ab'", "SENHA=\"ab'"},
                      QuotingCase{"lone_quote", "\"", "SENHA=\""},
                      QuotingCase{"leading_blank", " lead", "SENHA=\" lead\""},
                      QuotingCase{"blanks_at_both_ends", " lead trail ", "SENHA=\" lead trail \""},
                      QuotingCase{"trailing_tab", "x\t", "SENHA=\"x\t\""},
                      QuotingCase{"blanks_only", "   ", "SENHA=\"   \""},
                      QuotingCase{"between_double_quotes", "\"q\"", "SENHA=\"\"q\"\""},
                      QuotingCase{"between_single_quotes", "'q'", "SENHA=\"'q'\""},
                      QuotingCase{"two_quotes", "\"\"", "SENHA=\"\"\"\""},
                      QuotingCase{"quoted_and_blank_inside", "\" x \"", "SENHA=\"\" x \"\""},
                      QuotingCase{"empty_date_box_as_it_stands", "  /  /    ", "SENHA=  /  /    ",
                                  true, "/  /"}),
    testing::caseName);

// ERP.INI keeps its encoding: read and written in UTF-8 when all of it is
// valid UTF-8, in Windows-1252 otherwise; the other lines keep their bytes.
struct EncodingCase {
    const char* name;
    std::string before;
    std::string read; // BANCO as read, in UTF-8
    std::string written;
    // When after is empty and failure is set, failure is the text that follows the path in the
    // error message.
    std::string after; // none: the write fails and the file stays as it was
    const char* failure = nullptr;
};

class IniEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// BANCO is read before the write, so decoding is checked on the untouched file. A refused write
// must leave every byte of the file as it was.
TEST_P(IniEncodingTest, KeepsTheFilesEncoding) {
    const EncodingCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, c.before);
    EXPECT_EQ(IniFile(path).load().read("TAVREL", "BANCO"), c.read);
    try {
        writeKey(path, "BANCO", c.written);
        EXPECT_EQ(c.failure, nullptr);
        EXPECT_EQ(readFile(path), c.after);
    } catch (const Exception& e) {
        ASSERT_NE(c.failure, nullptr) << e.message();
        EXPECT_EQ(e.message(), "Unable to write to " + path + c.failure);
        EXPECT_EQ(readFile(path), c.before);
    }
}

// A single byte that is not valid UTF-8, in any section, makes the whole file Windows-1252. Values
// are converted from UTF-8 when written. A character the code page lacks refuses the write.
INSTANTIATE_TEST_SUITE_P(
    Files, IniEncodingTest,
    ::testing::Values(
        EncodingCase{"utf8", "[ERP]\nNOME=A\xC3\xA7\xC3\xA3o\n[TAVREL]\nBANCO=erp\xC3\x87\n",
                     "erp\xC3\x87", "loja\xC3\xA9\xCE\xA3",
                     "[ERP]\nNOME=A\xC3\xA7\xC3\xA3o\n[TAVREL]\nBANCO=loja\xC3\xA9\xCE\xA3\n"},
        EncodingCase{"utf8_with_byte_order_mark", "\xEF\xBB\xBF[TAVREL]\nBANCO=\xC3\x87\n",
                     "\xC3\x87", "\xC3\xA9", "\xEF\xBB\xBF[TAVREL]\nBANCO=\xC3\xA9\n"},
        EncodingCase{"windows_1252",
                     "[ERP]\nNOME=A\xE7\xE3o\n[TAVREL]\nBANCO=erp\xC7\n[FIM]\nX=\x80\n",
                     "erp\xC3\x87", "loja\xC3\xA9\xE2\x82\xAC",
                     "[ERP]\nNOME=A\xE7\xE3o\n[TAVREL]\nBANCO=loja\xE9\x80\n[FIM]\nX=\x80\n"},
        EncodingCase{"windows_1252_because_another_section_is",
                     "[ERP]\nNOME=A\xE7\xE3o\n[TAVREL]\nBANCO=erp\n", "erp", "\xC3\x87",
                     "[ERP]\nNOME=A\xE7\xE3o\n[TAVREL]\nBANCO=\xC7\n"},
        // The five bytes the code page leaves unassigned keep their bytes too.
        EncodingCase{"windows_1252_unassigned_bytes", "[TAVREL]\nBANCO=\x81\x8D\x8F\x90\x9D\xFF\n",
                     "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC3\xBF",
                     "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC3\xBF",
                     "[TAVREL]\nBANCO=\x81\x8D\x8F\x90\x9D\xFF\n"},
        EncodingCase{"windows_1252_cannot_hold_sigma", "[TAVREL]\nBANCO=erp\xC7\n", "erp\xC3\x87",
                     "erp\xCE\xA3", "", ": the file is in Windows-1252, which has no '\xCE\xA3'"}),
    testing::caseName);

// Bytes from 0x80 upward, in a row, are not valid UTF-8, so the file is read as Windows-1252.
// Writing the value read must give back the original bytes exactly, so reading and writing are
// exact inverses over every byte from 0x20 up.
TEST(IniFile, EveryWindows1252ByteReadsAndWritesBackAsItWas) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; ++b) {
        bytes += static_cast<char>(b);
    }
    const std::string content = "[TAVREL]\nBANCO=x" + bytes + "x\n";
    writeFile(path, content);
    const auto value = IniFile(path).load().read("TAVREL", "BANCO");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->find("\xEF\xBF\xBD"), std::string::npos); // no replacement character
    writeKey(path, "BANCO", *value);
    EXPECT_EQ(readFile(path), content);
}

// Windows' plain text: the ANSI code page that GetACP() names, with CRLF;
// a code page without a table here allows ASCII alone.
struct CodePageCase {
    const char* name;
    unsigned int codePage;
    TextEncoding encoding;
};

class WindowsFileFormatTest : public ::testing::TestWithParam<CodePageCase> {};

// Only 1252 and 65001 give their own encodings; the other code pages tried, including OEM 850,
// fall back to ASCII. Line ends are CRLF in every case.
TEST_P(WindowsFileFormatTest, FollowsTheAnsiCodePage) {
    const PlainFileFormat format = windowsFileFormat(GetParam().codePage);
    EXPECT_EQ(format.encoding, GetParam().encoding);
    EXPECT_EQ(format.lineEnd, "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsFileFormatTest,
    ::testing::Values(CodePageCase{"western_1252", 1252, TextEncoding::Windows1252},
                      CodePageCase{"unicode_65001", 65001, TextEncoding::Utf8},
                      CodePageCase{"central_european_1250", 1250, TextEncoding::Ascii},
                      CodePageCase{"cyrillic_1251", 1251, TextEncoding::Ascii},
                      CodePageCase{"japanese_932", 932, TextEncoding::Ascii},
                      CodePageCase{"oem_850", 850, TextEncoding::Ascii}),
    testing::caseName);

// A file whose bytes do not show its encoding (none, empty, ASCII alone) is
// written in the plain format it is opened with, its line ends too where it
// has none; a file that shows its encoding or line ends keeps them.
struct PlainFileCase {
    const char* name;
    std::optional<std::string> before; // none: no file
    unsigned int codePage;             // the plain format is Windows' for it
    std::string written;               // BANCO, in UTF-8
    std::string after;                 // empty: the write fails, the file stays
};

class PlainFileTest : public ::testing::TestWithParam<PlainFileCase> {};

// An IniFile built with a plain format uses it only where the file's bytes leave the encoding or
// line ends open. A refused write leaves a missing file missing and an existing one in place.
TEST_P(PlainFileTest, IsWrittenAsTheSystemWritesText) {
    const PlainFileCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    if (c.before) {
        writeFile(path, *c.before);
    }
    const IniFile ini(path, windowsFileFormat(c.codePage));
    const IniFile::Entry entry{"BANCO", c.written};
    if (c.after.empty()) {
        try {
            ini.write("TAVREL", std::span(&entry, 1));
            FAIL() << "written: " << readFile(path);
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + path + ": the file is in " +
                                       encodingName(TextEncoding::Ascii) +
                                       ", which has no '\xC3\xA3'");
        }
        EXPECT_EQ(std::filesystem::exists(path), c.before.has_value());
        return;
    }
    ini.write("TAVREL", std::span(&entry, 1));
    EXPECT_EQ(readFile(path), c.after);
    EXPECT_EQ(ini.load().read("TAVREL", "BANCO"), c.written);
}

// A new, empty or ASCII-only file takes the code page's encoding. An ASCII file with LF lines
// keeps LF, while a single line with no end gets CRLF. A byte order mark or UTF-8 text keeps UTF-8
// even under 1252, and a Windows-1252 file stays so under 65001. Under 1250 only ASCII values can
// be written.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlainFileTest,
    ::testing::Values(
        PlainFileCase{"new_file_in_windows_1252", std::nullopt, 1252, "jo\xC3\xA3o",
                      "[TAVREL]\r\nBANCO=jo\xE3o\r\n"},
        PlainFileCase{"empty_file_in_windows_1252", "", 1252, "jo\xC3\xA3o",
                      "[TAVREL]\r\nBANCO=jo\xE3o\r\n"},
        PlainFileCase{"new_file_in_utf8", std::nullopt, 65001, "jo\xC3\xA3o",
                      "[TAVREL]\r\nBANCO=jo\xC3\xA3o\r\n"},
        PlainFileCase{"ascii_file_keeps_its_line_ends", "[ERP]\nPASTA=C:\\ERP\n", 1252,
                      "jo\xC3\xA3o", "[ERP]\nPASTA=C:\\ERP\n[TAVREL]\nBANCO=jo\xE3o\n"},
        PlainFileCase{"ascii_line_without_end", "[TAVREL]", 1252, "jo\xC3\xA3o",
                      "[TAVREL]\r\nBANCO=jo\xE3o\r\n"},
        PlainFileCase{"byte_order_mark_says_utf8", "\xEF\xBB\xBF[TAVREL]\r\nBANCO=x\r\n", 1252,
                      "jo\xC3\xA3o", "\xEF\xBB\xBF[TAVREL]\r\nBANCO=jo\xC3\xA3o\r\n"},
        PlainFileCase{"utf8_file_stays_utf8", "[ERP]\r\nNOME=A\xC3\xA7o\r\n", 1252, "jo\xC3\xA3o",
                      "[ERP]\r\nNOME=A\xC3\xA7o\r\n[TAVREL]\r\nBANCO=jo\xC3\xA3o\r\n"},
        PlainFileCase{"windows_1252_file_stays_so", "[ERP]\nNOME=A\xE7o\n", 65001, "jo\xC3\xA3o",
                      "[ERP]\nNOME=A\xE7o\n[TAVREL]\nBANCO=jo\xE3o\n"},
        PlainFileCase{"other_code_page_writes_ascii", std::nullopt, 1250, "joao",
                      "[TAVREL]\r\nBANCO=joao\r\n"},
        PlainFileCase{"other_code_page_refuses_more", std::nullopt, 1250, "jo\xC3\xA3o", ""},
        PlainFileCase{"other_code_page_refuses_more_in_ascii_file", "[ERP]\r\nX=1\r\n", 1250,
                      "jo\xC3\xA3o", ""}),
    testing::caseName);

// A directory at the path makes load fail, with the system's reason after the path.
TEST(IniFile, AFileThatCannotBeReadSaysSoAndWhy) {
    const TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("ERP.INI")));
    try {
        IniFile(dir.file("ERP.INI")).load();
        FAIL() << "no failure";
    } catch (const Exception& e) {
#ifdef _WIN32
        // The system's words are Windows' own (access denied, for a folder).
        const std::string unable = "Unable to read " + dir.file("ERP.INI") + ": ";
        EXPECT_EQ(e.message().substr(0, unable.size()), unable);
        EXPECT_GT(e.message().size(), unable.size());
#else
        EXPECT_EQ(e.message(), "Unable to read " + dir.file("ERP.INI") + ": Is a directory");
#endif
    }
    // An absent file is not an error, unlike one that exists and cannot be read.
    EXPECT_NO_THROW(IniFile(dir.file("none.ini")).load());
}

} // namespace
} // namespace tavrel
