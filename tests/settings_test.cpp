#include "platform/exception.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "settings/settings.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A file that the settings start, with the system's line ends: LF, CRLF on Windows.
std::string newFileText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += systemFileFormat().lineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

// What the window does at creation: load, then the date box's control is created.
std::vector<std::string> loadAsTheWindowDoes(WindowFields& fields, const std::string& path) {
    auto failures = loadSettings(fields, path).failures;
    fields.day.normalize();
    return failures;
}

TEST(Settings, WithoutAFileTheDefaultsAreLoadedAndSavedAsNineLines) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    WindowFields fields;
    EXPECT_TRUE(loadAsTheWindowDoes(fields, path).empty());
    EXPECT_EQ(fields.host.text(), "");
    EXPECT_EQ(fields.database.text(), "ERP");
    EXPECT_EQ(fields.port.text(), "3306");
    EXPECT_EQ(fields.user.text(), "oper");
    EXPECT_EQ(fields.password.text(), "");
    EXPECT_EQ(fields.company.asInteger(), 1);
    EXPECT_EQ(fields.commissionUser.text(), "");
    EXPECT_EQ(fields.commissionUser.displayText(), "0");
    EXPECT_EQ(fields.day.text(), "  /  /    ");
    EXPECT_EQ(fields.movementType.asInteger(), 0);

    saveSettings(fields, path);
    EXPECT_EQ(readFile(path), newFileText("[TAVREL]\n"
                                          "HOST=\n"
                                          "BANCO=ERP\n"
                                          "PORTA=3306\n"
                                          "USUARIO=oper\n"
                                          "SENHA=\n"
                                          "EMPRESA=1\n"
                                          "USUARIO_COMISSAO=\n"
                                          "DATABASE=  /  /    \n"
                                          "TIPOMOVIMENTO=0\n"));
}

struct RoundTripCase {
    const char* name;
    std::string stored;  // the key's line in the file before loading
    std::string written; // the key's line after the next save
};

class SettingsRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SettingsRoundTripTest, LoadThenSave) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\n" + GetParam().stored + "\n");
    WindowFields fields;
    EXPECT_TRUE(loadAsTheWindowDoes(fields, path).empty());
    saveSettings(fields, path);
    const std::string saved = readFile(path);
    EXPECT_NE(saved.find("\n" + GetParam().written + "\n"), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsRoundTripTest,
    ::testing::Values(
        RoundTripCase{"empty_company_stays_empty", "EMPRESA=", "EMPRESA="},
        RoundTripCase{"company_7", "EMPRESA=7", "EMPRESA=7"},
        RoundTripCase{"type_empty_reads_0", "TIPOMOVIMENTO=", "TIPOMOVIMENTO=0"},
        RoundTripCase{"type_hex", "TIPOMOVIMENTO=0x1F", "TIPOMOVIMENTO=31"},
        RoundTripCase{"type_between_blanks", "TIPOMOVIMENTO= 7 ", "TIPOMOVIMENTO=7"},
        RoundTripCase{"type_negative", "TIPOMOVIMENTO=-3", "TIPOMOVIMENTO=-3"},
        // The ends of the whole-number range, in both bases.
        RoundTripCase{"company_highest", "EMPRESA=2147483647", "EMPRESA=2147483647"},
        RoundTripCase{"company_lowest", "EMPRESA=-2147483648", "EMPRESA=-2147483648"},
        RoundTripCase{"type_highest", "TIPOMOVIMENTO=2147483647", "TIPOMOVIMENTO=2147483647"},
        RoundTripCase{"type_lowest", "TIPOMOVIMENTO=-2147483648", "TIPOMOVIMENTO=-2147483648"},
        RoundTripCase{"type_hex_highest", "TIPOMOVIMENTO=$7FFFFFFF", "TIPOMOVIMENTO=2147483647"},
        RoundTripCase{"type_0x_highest", "TIPOMOVIMENTO=0x7fffffff", "TIPOMOVIMENTO=2147483647"},
        // Read as the numeric box reads its text: the blanks at both ends
        // removed, and "-" alone as 0.
        RoundTripCase{"company_blanks_in_single_quotes", "EMPRESA=' 8 '", "EMPRESA=8"},
        RoundTripCase{"company_blanks_in_double_quotes", "EMPRESA=\" 8 \"", "EMPRESA=8"},
        RoundTripCase{"company_sign_alone", "EMPRESA=-", "EMPRESA="},
        RoundTripCase{"company_quoted_sign_alone", "EMPRESA=\" - \"", "EMPRESA="},
        RoundTripCase{"user_code_quoted_negative", "USUARIO_COMISSAO=' -9'", "USUARIO_COMISSAO=-9"},
        RoundTripCase{"type_blanks_in_quotes", "TIPOMOVIMENTO=\" 8 \"", "TIPOMOVIMENTO=8"},
        RoundTripCase{"type_hex_in_quotes", "TIPOMOVIMENTO=' $1F '", "TIPOMOVIMENTO=31"},
        RoundTripCase{"type_sign_alone", "TIPOMOVIMENTO=-", "TIPOMOVIMENTO=0"},
        RoundTripCase{"port_0_the_client_librarys", "PORTA=0", "PORTA=0"},
        RoundTripCase{"port_highest", "PORTA=65535", "PORTA=65535"},
        RoundTripCase{"day_kept", "DATABASE=15/03/2024", "DATABASE=15/03/2024"},
        RoundTripCase{"empty_day", "DATABASE=", "DATABASE=  /  /    "},
        RoundTripCase{"empty_box_read_back", "DATABASE=  /  /    ", "DATABASE=  /  /    "},
        RoundTripCase{"quotes_removed", "HOST=\"db.local\"", "HOST=db.local"},
        RoundTripCase{"blanks_at_the_ends_kept", "SENHA=\" a b \"", "SENHA=\" a b \""},
        RoundTripCase{"user_lowered", "USUARIO=ADMIN", "USUARIO=admin"},
        RoundTripCase{"password_lowered", "SENHA=SeCrEt", "SENHA=secret"},
        RoundTripCase{"long_host_cut", "HOST=" + std::string(3000, 'h'),
                      "HOST=" + std::string(2047, 'h')}),
    testing::caseName);

TEST(Settings, ValuesReachTheirFields) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=10.0.0.5\nBANCO=loja\nPORTA=3307\nUSUARIO=Oper\nSENHA=x\n"
                    "EMPRESA=2\nUSUARIO_COMISSAO=9\nDATABASE=15/03/2024\nTIPOMOVIMENTO=3\n");
    WindowFields fields;
    EXPECT_TRUE(loadAsTheWindowDoes(fields, path).empty());
    EXPECT_EQ(fields.host.text(), "10.0.0.5");
    EXPECT_EQ(fields.database.text(), "loja");
    EXPECT_EQ(fields.port.text(), "3307");
    EXPECT_EQ(fields.user.text(), "oper");
    EXPECT_EQ(fields.password.text(), "x");
    EXPECT_EQ(fields.company.asInteger(), 2);
    EXPECT_EQ(fields.commissionUser.asInteger(), 9);
    EXPECT_EQ(fields.day.date(), *encodeDate(2024, 3, 15));
    EXPECT_EQ(fields.movementType.asInteger(), 3);
}

TEST(Settings, ARejectedValueKeepsItsStartingValueAndTheOtherKeysStillLoad) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=h\nBANCO=b\nPORTA=1\nUSUARIO=u\nSENHA=s\nEMPRESA=abc\n"
                    "USUARIO_COMISSAO=x1\nDATABASE=15/03/2024\nTIPOMOVIMENTO=4\n");
    WindowFields fields;
    const auto failures = loadAsTheWindowDoes(fields, path);
    EXPECT_EQ(failures,
              (std::vector<std::string>{
                  "EMPRESA: 'abc' is not a whole number from -2147483648 to 2147483647",
                  "USUARIO_COMISSAO: 'x1' is not a whole number from -2147483648 to 2147483647"}));
    EXPECT_EQ(fields.host.text(), "h");
    EXPECT_EQ(fields.password.text(), "s");
    EXPECT_EQ(fields.company.asInteger(), 1);  // starting value
    EXPECT_EQ(fields.commissionUser.asInteger(), 37); // starting value
    EXPECT_EQ(fields.day.text(), "15/03/2024");
    EXPECT_EQ(fields.movementType.asInteger(), 4);
}

// A stored text that its box cannot hold as it stands is refused with the
// key, the text and what the key holds; its box keeps its starting value, and
// a save leaves the key's line as it stands, so that the file is byte for
// byte as it was when every other key is written as it was read.
struct RefusalCase {
    const char* name;
    std::string stored; // the key's line
    std::string failure;
};

class SettingsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Every key but the one of the case, as a save writes it back.
const char* const kCanonical[][2] = {
    {"HOST", "db"},         {"BANCO", "erp"}, {"PORTA", "3306"},         {"USUARIO", "op"},
    {"SENHA", "s"},         {"EMPRESA", "2"}, {"USUARIO_COMISSAO", "9"}, {"DATABASE", "15/03/2024"},
    {"TIPOMOVIMENTO", "3"},
};

TEST_P(SettingsRefusalTest, IsReportedAndKeptInTheFile) {
    const RefusalCase& c = GetParam();
    const std::string key = c.stored.substr(0, c.stored.find_first_of(" ="));
    std::string before = "[ERP]\nX=1\n[TAVREL]\n";
    for (const auto& [name, value] : kCanonical) {
        before += name == key ? c.stored : std::string(name) + "=" + value;
        before += "\n";
    }
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, before);
    WindowFields fields;
    const SettingsLoad load = loadSettings(fields, path);
    fields.day.normalize();
    EXPECT_EQ(load.failures, std::vector<std::string>{c.failure});
    EXPECT_EQ(load.notLoaded, std::vector<std::string>{key});
    ASSERT_EQ(load.refused.size(), 1u);
    EXPECT_EQ(load.refused[0].first, key);
    KeysLeftAsStored leftAsStored;
    leftAsStored.watch(fields, load.notLoaded);

    saveSettings(fields, path, leftAsStored.unchanged());
    EXPECT_EQ(readFile(path), before);
}

constexpr const char* kWholeNumberRefused =
    "' is not a whole number from -2147483648 to 2147483647";

RefusalCase wholeNumberRefusal(const char* name, const std::string& key, const std::string& stored,
                               const std::string& read) {
    return {name, key + "=" + stored, key + ": '" + read + kWholeNumberRefused};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsRefusalTest,
    ::testing::Values(
        // Just past the ends of the range, in both bases: no number, never a
        // wrapped-around one.
        wholeNumberRefusal("company_past_highest", "EMPRESA", "2147483648", "2147483648"),
        wholeNumberRefusal("company_past_lowest", "EMPRESA", "-2147483649", "-2147483649"),
        wholeNumberRefusal("type_past_highest", "TIPOMOVIMENTO", "2147483648", "2147483648"),
        wholeNumberRefusal("type_past_lowest", "TIPOMOVIMENTO", "-2147483649", "-2147483649"),
        wholeNumberRefusal("type_hex_past_highest", "TIPOMOVIMENTO", "0x80000000", "0x80000000"),
        wholeNumberRefusal("type_dollar_past_highest", "TIPOMOVIMENTO", "$80000000", "$80000000"),
        wholeNumberRefusal("type_hex_all_ones", "TIPOMOVIMENTO", "0xFFFFFFFF", "0xFFFFFFFF"),
        wholeNumberRefusal("type_dollar_all_ones", "TIPOMOVIMENTO", "$FFFFFFFF", "$FFFFFFFF"),
        wholeNumberRefusal("type_hex_33_bits", "TIPOMOVIMENTO", "$100000000", "$100000000"),
        wholeNumberRefusal("company_takes_no_hex", "EMPRESA", "0x10", "0x10"),
        // What the numeric box would read as another number, or not at all.
        wholeNumberRefusal("company_decimal_point", "EMPRESA", "1.6", "1.6"),
        wholeNumberRefusal("company_blank_inside", "EMPRESA", "' 1 2 '", " 1 2 "),
        wholeNumberRefusal("company_plus_alone", "EMPRESA", "+", "+"),
        wholeNumberRefusal("company_tab_in_quotes", "EMPRESA", "\"\t8\"", "\t8"),
        wholeNumberRefusal("type_words", "TIPOMOVIMENTO", "abc", "abc"),
        wholeNumberRefusal("type_signed_hex", "TIPOMOVIMENTO", "-0x10", "-0x10"),
        // The line is kept as it stands, blanks around "=" and quotes included.
        RefusalCase{"type_quoted_with_blanks_around_the_equals", "TIPOMOVIMENTO = \"abc\" ",
                    "TIPOMOVIMENTO: 'abc" + std::string(kWholeNumberRefused)},
        RefusalCase{"day_31_february", "DATABASE=31/02/2026",
                    "DATABASE: '31/02/2026' is not a day as dd/mm/yyyy, or nothing for the "
                    "current month"},
        RefusalCase{"port_past_highest", "PORTA=65536",
                    "PORTA: '65536' is not a port number from 1 to 65535, or 0 for the client "
                    "library's default"},
        RefusalCase{"port_negative", "PORTA=-1",
                    "PORTA: '-1' is not a port number from 1 to 65535, or 0 for the client "
                    "library's default"}),
    testing::caseName);

// A refused key is written once the operator changes its box, and only then:
// watching begins when the boxes are as they are shown.
struct CorrectionCase {
    const char* name;
    std::string stored;                         // the refused key's line
    std::function<void(WindowFields&)> operate; // what the operator does with the box
    std::optional<std::string> written;         // the key's line after the save; none: kept
};

class SettingsCorrectionTest : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(SettingsCorrectionTest, OnlyTheOperatorWritesARefusedKey) {
    const CorrectionCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    const std::string before = "[TAVREL]\nHOST=db\n" + c.stored + "\nBANCO=erp\n";
    writeFile(path, before);
    WindowFields fields;
    const SettingsLoad load = loadSettings(fields, path);
    ASSERT_EQ(load.notLoaded.size(), 1u);
    fields.day.normalize();
    KeysLeftAsStored leftAsStored;
    leftAsStored.watch(fields, load.notLoaded);

    c.operate(fields);
    saveSettings(fields, path, leftAsStored.unchanged());
    const std::string saved = readFile(path);
    EXPECT_NE(saved.find("\n" + c.written.value_or(c.stored) + "\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(c.stored) == std::string::npos, c.written.has_value()) << saved;
    // Saved again, as a close after "Salvar" saves: the same.
    saveSettings(fields, path, leftAsStored.unchanged());
    EXPECT_EQ(readFile(path), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SettingsCorrectionTest,
    ::testing::Values(
        CorrectionCase{"company_untouched", "EMPRESA=1.6", [](WindowFields&) {}, std::nullopt},
        CorrectionCase{"company_left_without_typing", "EMPRESA=1.6",
                       [](WindowFields& f) { f.company.leaveEdit(); }, std::nullopt},
        CorrectionCase{"company_typed", "EMPRESA=1.6",
                       [](WindowFields& f) {
                           f.company.setEditText("16");
                           f.company.leaveEdit();
                       },
                       "EMPRESA=16"},
        CorrectionCase{"company_typed_as_the_box_started", "EMPRESA=1.6",
                       [](WindowFields& f) {
                           f.company.setEditText("1");
                           f.company.leaveEdit();
                       },
                       "EMPRESA=1"},
        CorrectionCase{"type_untouched", "TIPOMOVIMENTO=abc", [](WindowFields&) {}, std::nullopt},
        CorrectionCase{"type_typed", "TIPOMOVIMENTO=abc",
                       [](WindowFields& f) {
                           f.movementType.setEditText("4");
                           f.movementType.leaveEdit();
                       },
                       "TIPOMOVIMENTO=4"},
        CorrectionCase{"day_untouched", "DATABASE=31/02/2026", [](WindowFields&) {}, std::nullopt},
        CorrectionCase{"day_left_empty", "DATABASE=31/02/2026",
                       [](WindowFields& f) { f.day.leaveEdit(); }, std::nullopt},
        CorrectionCase{"day_picked", "DATABASE=31/02/2026",
                       [](WindowFields& f) { f.day.setDate(*encodeDate(2026, 2, 28)); },
                       "DATABASE=28/02/2026"},
        CorrectionCase{"port_untouched", "PORTA=abc", [](WindowFields&) {}, std::nullopt},
        CorrectionCase{"port_typed", "PORTA=abc",
                       [](WindowFields& f) {
                           f.port.setEditText("3307");
                           f.port.leaveEdit();
                       },
                       "PORTA=3307"}),
    testing::caseName);

// A file that cannot be read gives the boxes only defaults: no key of it is
// written until the operator changes its box.
TEST(Settings, AFileThatCannotBeReadHasNoKeyLoaded) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    WindowFields fields;
    const SettingsLoad load = loadSettings(fields, path);
    // The reason is the system's own words ("Is a directory", "Access is denied").
    ASSERT_EQ(load.failures.size(), 1u);
    EXPECT_EQ(load.failures[0].rfind("Unable to read " + path + ": ", 0), 0u) << load.failures[0];
    EXPECT_GT(load.failures[0].size(), ("Unable to read " + path + ": ").size());
    EXPECT_EQ(load.notLoaded,
              (std::vector<std::string>{"HOST", "BANCO", "PORTA", "USUARIO", "SENHA", "EMPRESA",
                                        "USUARIO_COMISSAO", "DATABASE", "TIPOMOVIMENTO"}));
    EXPECT_TRUE(load.refused.empty());
}

// The keys whose capitals the lower-case boxes lowered, for a refused login to name.
TEST(Settings, TheKeysWithCapitalsThatTheBoxesLowerAreNamed) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    for (const auto& [file, lowered] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"[TAVREL]\nUSUARIO=Oper\nSENHA=Segredo\nHOST=DB\n", {"USUARIO", "SENHA"}},
             {"[TAVREL]\nUSUARIO=oper\nSENHA=\xC3\x87\n", {"SENHA"}},
             {"[TAVREL]\nUSUARIO=oper\nSENHA=s\nBANCO=ERP\n", {}},
             {"[TAVREL]\nSENHA=s\n", {}}}) { // the default OPER is no capital of the file's
        writeFile(path, file);
        WindowFields fields;
        EXPECT_EQ(loadSettings(fields, path).lowered, lowered) << file;
    }
}

TEST(Settings, SaveLeavesEveryOtherLineAlone) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    const std::string head = "; ERP settings\r\n[ERP]\r\nVERSAO = 5.1\r\nHOST=erp-host\r\n\r\n";
    const std::string tail = "\r\n[FISCAL]\r\nSERIE=1\r\n";
    writeFile(path, head + "[TAVREL]\r\nHOST=a\r\nEXTRA=keep me\r\n" + tail);
    WindowFields fields;
    loadAsTheWindowDoes(fields, path);
    saveSettings(fields, path);
    EXPECT_EQ(readFile(path),
              head +
                  "[TAVREL]\r\nHOST=a\r\nEXTRA=keep me\r\nBANCO=ERP\r\n"
                  "PORTA=3306\r\nUSUARIO=oper\r\nSENHA=\r\nEMPRESA=1\r\n"
                  "USUARIO_COMISSAO=\r\nDATABASE=  /  /    \r\nTIPOMOVIMENTO=0\r\n" +
                  tail);
}

// A save replaces the file once, with the bytes that writing the nine keys
// one after another gives: each key's line replaced where it stands (the first
// of its name, matched without regard to case, in the first section of the
// name), or added after the last line of the section, which is added at the
// end of the file when there is none; new lines end like the file's first.
struct SaveBytesCase {
    const char* name;
    std::optional<std::string> before; // none: no file
    std::string after;
};

class SettingsSaveBytesTest : public ::testing::TestWithParam<SaveBytesCase> {};

// The boxes the cases save: a host and a database of their own, the rest as
// the defaults load them (the user lower-cased, company user 0 written empty,
// the empty date box with its blanks, movement type 0 written "0").
const char* const kNineLines = "HOST=db.example\nBANCO=loja\nPORTA=3306\nUSUARIO=oper\nSENHA=\n"
                               "EMPRESA=1\nUSUARIO_COMISSAO=\nDATABASE=  /  /    \n"
                               "TIPOMOVIMENTO=0\n";

TEST_P(SettingsSaveBytesTest, IsTheNineWritesInOne) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    if (GetParam().before) {
        writeFile(path, *GetParam().before);
    }
    WindowFields fields;
    loadAsTheWindowDoes(fields, dir.file("none.ini"));
    fields.host.setText("db.example");
    fields.database.setText("loja");
    saveSettings(fields, path);
    EXPECT_EQ(readFile(path), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsSaveBytesTest,
    ::testing::Values(
        SaveBytesCase{"no_file", std::nullopt, newFileText(std::string("[TAVREL]\n") + kNineLines)},
        SaveBytesCase{"empty_file", "", newFileText(std::string("[TAVREL]\n") + kNineLines)},
        SaveBytesCase{"section_absent", "[ERP]\nx=1\n",
                      std::string("[ERP]\nx=1\n[TAVREL]\n") + kNineLines},
        SaveBytesCase{"section_absent_after_a_line_without_its_end", "[ERP]\nx=1",
                      std::string("[ERP]\nx=1\n[TAVREL]\n") + kNineLines},
        SaveBytesCase{"header_only", "[TAVREL]",
                      newFileText(std::string("[TAVREL]\n") + kNineLines)},
        SaveBytesCase{"keys_in_another_order_some_missing",
                      "[TAVREL]\nTIPOMOVIMENTO=5\nhost = old\nSenha=x\n\n[OTHER]\na=b\n",
                      "[TAVREL]\nTIPOMOVIMENTO=0\nHOST=db.example\nSENHA=\nBANCO=loja\n"
                      "PORTA=3306\nUSUARIO=oper\nEMPRESA=1\nUSUARIO_COMISSAO=\n"
                      "DATABASE=  /  /    \n\n[OTHER]\na=b\n"},
        SaveBytesCase{"every_key_present_in_reverse",
                      "[TAVREL]\nTIPOMOVIMENTO=3\nDATABASE=x\nUSUARIO_COMISSAO=9\nEMPRESA=2\n"
                      "SENHA=s\nUSUARIO=u\nPORTA=1\nBANCO=b\nHOST=h\n",
                      "[TAVREL]\nTIPOMOVIMENTO=0\nDATABASE=  /  /    \nUSUARIO_COMISSAO=\n"
                      "EMPRESA=1\nSENHA=\nUSUARIO=oper\nPORTA=3306\nBANCO=loja\n"
                      "HOST=db.example\n"},
        SaveBytesCase{"duplicate_keys_the_first_is_written", "[TAVREL]\nHOST=a\nBANCO=b\nHOST=c\n",
                      "[TAVREL]\nHOST=db.example\nBANCO=loja\nHOST=c\nPORTA=3306\n"
                      "USUARIO=oper\nSENHA=\nEMPRESA=1\nUSUARIO_COMISSAO=\n"
                      "DATABASE=  /  /    \nTIPOMOVIMENTO=0\n"},
        SaveBytesCase{"duplicate_sections_the_first_is_written",
                      "[TAVREL]\nHOST=a\n[x]\n[tavrel]\nBANCO=b\n",
                      "[TAVREL]\nHOST=db.example\nBANCO=loja\nPORTA=3306\nUSUARIO=oper\n"
                      "SENHA=\nEMPRESA=1\nUSUARIO_COMISSAO=\nDATABASE=  /  /    \n"
                      "TIPOMOVIMENTO=0\n[x]\n[tavrel]\nBANCO=b\n"},
        SaveBytesCase{"other_sections_and_comments_stay",
                      "; ERP\n[A]\nHOST=erp\n\n[TAVREL]\n; ours\nEXTRA=1\n\n\n[B]\ny=2",
                      "; ERP\n[A]\nHOST=erp\n\n[TAVREL]\n; ours\nEXTRA=1\n" +
                          std::string(kNineLines) + "\n\n[B]\ny=2"},
        SaveBytesCase{"crlf", "[ERP]\r\nx=1\r\n[TAVREL]\r\nPORTA=1\r\n",
                      "[ERP]\r\nx=1\r\n[TAVREL]\r\nPORTA=3306\r\nHOST=db.example\r\n"
                      "BANCO=loja\r\nUSUARIO=oper\r\nSENHA=\r\nEMPRESA=1\r\n"
                      "USUARIO_COMISSAO=\r\nDATABASE=  /  /    \r\nTIPOMOVIMENTO=0\r\n"},
        SaveBytesCase{"crlf_file_without_the_section", "[ERP]\r\nx=1\r\n",
                      "[ERP]\r\nx=1\r\n[TAVREL]\r\nHOST=db.example\r\nBANCO=loja\r\n"
                      "PORTA=3306\r\nUSUARIO=oper\r\nSENHA=\r\nEMPRESA=1\r\n"
                      "USUARIO_COMISSAO=\r\nDATABASE=  /  /    \r\nTIPOMOVIMENTO=0\r\n"},
        SaveBytesCase{"cr_at_the_very_end", "[TAVREL]\r\nHOST=a\r",
                      "[TAVREL]\r\nHOST=db.example\r\nBANCO=loja\r\nPORTA=3306\r\n"
                      "USUARIO=oper\r\nSENHA=\r\nEMPRESA=1\r\nUSUARIO_COMISSAO=\r\n"
                      "DATABASE=  /  /    \r\nTIPOMOVIMENTO=0\r\n"},
        SaveBytesCase{"byte_order_mark", "\xEF\xBB\xBF[TAVREL]\nHOST=a\n",
                      std::string("\xEF\xBB\xBF[TAVREL]\n") + kNineLines}),
    testing::caseName);

// A value that cannot be written (a line break, which only a date box whose
// text was never brought into its mask's form can hold) stops the whole
// save: no key of it reaches the file, not even those before.
TEST(Settings, ASaveThatFailsPartWayWritesNothing) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    const std::string before = "[TAVREL]\nHOST=a\nBANCO=b\n";
    writeFile(path, before);
    WindowFields fields;
    loadAsTheWindowDoes(fields, path);
    fields.host.setText("new");
    fields.day.setText("15/03/2024\n[OTHER]\nx=1");
    try {
        saveSettings(fields, path);
        FAIL() << "no failure";
    } catch (const WriteFailure& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
        EXPECT_EQ(e.reason(), "a line break in the value of DATABASE");
    }
    EXPECT_EQ(readFile(path), before);
}

TEST(Settings, AFailedWriteNamesTheFileAndWhy) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=a\n");
    ::chmod(path.c_str(), 0444);
    WindowFields fields;
    loadAsTheWindowDoes(fields, path);
    fields.host.setText("b");
    try {
        saveSettings(fields, path);
        FAIL() << "no failure";
    } catch (const WriteFailure& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
        EXPECT_EQ(e.reason(), "the file is write-protected");
    }
    EXPECT_EQ(readFile(path), "[TAVREL]\nHOST=a\n");
}

#ifndef _WIN32 // on Windows: platform_win32_test
TEST(Settings, TheFileLiesBesideTheExecutable) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::string exe(self, static_cast<std::size_t>(n));
    EXPECT_EQ(settingsFilePath(), exe.substr(0, exe.rfind('/') + 1) + "ERP.INI");
}
#endif

} // namespace
} // namespace tavrel
