#include "platform/exception.h"
#include "settings/settings.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// What the window does at creation: load, then the date box's control is created.
std::vector<std::string> loadAsTheWindowDoes(WindowFields& fields, const std::string& path) {
    auto failures = loadSettings(fields, path);
    fields.DateEdit1.normalize();
    return failures;
}

TEST(Settings, WithoutAFileTheDefaultsAreLoadedAndSavedAsNineLines) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    WindowFields fields;
    EXPECT_TRUE(loadAsTheWindowDoes(fields, path).empty());
    EXPECT_EQ(fields.host.text(), "");
    EXPECT_EQ(fields.banco.text(), "ERP");
    EXPECT_EQ(fields.porta.text(), "3306");
    EXPECT_EQ(fields.Edit1.text(), "oper");
    EXPECT_EQ(fields.Edit2.text(), "");
    EXPECT_EQ(fields.empresa.asInteger(), 1);
    EXPECT_EQ(fields.usuario.text(), "");
    EXPECT_EQ(fields.usuario.displayText(), "0");
    EXPECT_EQ(fields.DateEdit1.text(), "  /  /    ");
    EXPECT_EQ(fields.tipomovimento.asInteger(), 0);

    saveSettings(fields, path);
    EXPECT_EQ(readFile(path), "[TAVREL]\n"
                              "HOST=\n"
                              "BANCO=ERP\n"
                              "PORTA=3306\n"
                              "USUARIO=oper\n"
                              "SENHA=\n"
                              "EMPRESA=1\n"
                              "USUARIO_COMISSAO=\n"
                              "DATABASE=  /  /    \n"
                              "TIPOMOVIMENTO=0\n");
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
        RoundTripCase{"type_abc_reads_0", "TIPOMOVIMENTO=abc", "TIPOMOVIMENTO=0"},
        RoundTripCase{"type_hex", "TIPOMOVIMENTO=0x1F", "TIPOMOVIMENTO=31"},
        RoundTripCase{"type_between_blanks", "TIPOMOVIMENTO= 7 ", "TIPOMOVIMENTO=7"},
        RoundTripCase{"type_negative", "TIPOMOVIMENTO=-3", "TIPOMOVIMENTO=-3"},
        RoundTripCase{"day_kept", "DATABASE=15/03/2024", "DATABASE=15/03/2024"},
        RoundTripCase{"day_that_does_not_exist", "DATABASE=31/02/2024", "DATABASE=  /  /    "},
        RoundTripCase{"empty_box_read_back", "DATABASE=  /  /    ", "DATABASE=  /  /    "},
        RoundTripCase{"quotes_removed", "HOST=\"db.local\"", "HOST=db.local"},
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
    EXPECT_EQ(fields.banco.text(), "loja");
    EXPECT_EQ(fields.porta.text(), "3307");
    EXPECT_EQ(fields.Edit1.text(), "oper");
    EXPECT_EQ(fields.Edit2.text(), "x");
    EXPECT_EQ(fields.empresa.asInteger(), 2);
    EXPECT_EQ(fields.usuario.asInteger(), 9);
    EXPECT_EQ(fields.DateEdit1.date(), *encodeDate(2024, 3, 15));
    EXPECT_EQ(fields.tipomovimento.asInteger(), 3);
}

TEST(Settings, ARejectedValueKeepsItsStartingValueAndTheOtherKeysStillLoad) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[TAVREL]\nHOST=h\nBANCO=b\nPORTA=1\nUSUARIO=u\nSENHA=s\nEMPRESA=abc\n"
                    "USUARIO_COMISSAO=x1\nDATABASE=15/03/2024\nTIPOMOVIMENTO=4\n");
    WindowFields fields;
    const auto failures = loadAsTheWindowDoes(fields, path);
    EXPECT_EQ(failures, (std::vector<std::string>{"'abc' is not a valid floating point value",
                                                  "'x1' is not a valid floating point value"}));
    EXPECT_EQ(fields.host.text(), "h");
    EXPECT_EQ(fields.Edit2.text(), "s");
    EXPECT_EQ(fields.empresa.asInteger(), 1);  // starting value
    EXPECT_EQ(fields.usuario.asInteger(), 37); // starting value
    EXPECT_EQ(fields.DateEdit1.text(), "15/03/2024");
    EXPECT_EQ(fields.tipomovimento.asInteger(), 4);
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

TEST(Settings, AFailedWriteNamesTheFile) {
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
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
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
