// The Win32 twin of the platform layer: the settings file's folder from the
// module's wide file name, and the atomic replace that keeps what Windows
// keeps with a file. Windows' own profile reader reads what the settings
// writer wrote. The client library's option files where Connector/C looks
// for them on Windows.
#include "fields/fields.h"
#include "platform/client_options.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/wide_text_win32.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <span>
#include <string_view>

namespace tavrel {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// One key, with one replace of the file.
void writeKey(const std::string& path, std::string_view key, std::string value) {
    const IniFile::Entry entry{key, std::move(value)};
    IniFile(path).write("TAVREL", std::span(&entry, 1));
}

std::vector<std::wstring> filesIn(const std::string& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(toWide(folder))) {
        names.push_back(entry.path().filename().wstring());
    }
    return names;
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
    const std::string folder = programDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::exists(toWide(folder) + L"platform_win32_test.exe"));
    EXPECT_EQ(settingsFilePath(), folder + "ERP.INI");
}

// A folder name outside the ANSI code page's reach: every call is a wide one.
class WideFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.path() + "\\Comissões Ωμέγα 東京";
        ASSERT_TRUE(std::filesystem::create_directory(toWide(folder)));
        path = folder + "\\ERP.INI";
    }

    TempDir dir;
    std::string folder;
    std::string path;
};

TEST_F(WideFolderTest, TheSettingsAreWrittenAndReadBackByWindowsOwnReader) {
    WindowFields fields; // as the window leaves them without a file
    EXPECT_TRUE(loadSettings(fields, path).failures.empty());
    saveSettings(fields, path);
    writeKey(path, "HOST", "servidor do ERP");

    const std::wstring file = toWide(path);
    const auto profile = [&](const wchar_t* key) {
        wchar_t value[256] = L"";
        ::GetPrivateProfileStringW(L"TAVREL", key, L"(absent)", value, 256, file.c_str());
        return std::wstring(value);
    };
    EXPECT_EQ(profile(L"HOST"), L"servidor do ERP");
    EXPECT_EQ(profile(L"BANCO"), L"ERP");
    EXPECT_EQ(profile(L"PORTA"), L"3306");
    EXPECT_EQ(profile(L"USUARIO"), L"oper");
    EXPECT_EQ(profile(L"SENHA"), L"");
    EXPECT_EQ(profile(L"EMPRESA"), L"1");
    EXPECT_EQ(profile(L"USUARIO_COMISSAO"), L"");
    EXPECT_EQ(profile(L"DATABASE"), L"");
    EXPECT_EQ(IniFile(path).load().read("TAVREL", "DATABASE"), "");
    EXPECT_EQ(profile(L"TIPOMOVIMENTO"), L"0");
    EXPECT_EQ(profile(L"OTHER"), L"(absent)");

    // A value with blanks or quotes at its ends is written quoted, so that
    // Windows' reader gives it back as it was.
    for (const std::string value : {" lead trail ", "\"q\"", "'q'"}) {
        writeKey(path, "SENHA", value);
        EXPECT_EQ(profile(L"SENHA"), toWide(value));
        EXPECT_EQ(IniFile(path).load().read("TAVREL", "SENHA"), value);
    }
}

TEST_F(WideFolderTest, AReplaceLeavesNoOtherFileBehind) {
    writeKey(path, "HOST", "a");
    writeKey(path, "HOST", "b");
    EXPECT_EQ(filesIn(folder), std::vector<std::wstring>{L"ERP.INI"});
    EXPECT_EQ(IniFile(path).load().read("TAVREL", "HOST"), "b");
}

// What Windows keeps with a replaced file: its attributes. (Its creation
// time is given over too, but Wine keeps no creation time to compare.)
TEST(AtomicReplace, KeepsTheFilesAttributes) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, "[ERP]\r\nX=1\r\n[TAVREL]\r\nHOST=a\r\n");
    const std::wstring file = toWide(path);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));

    writeKey(path, "HOST", "b");

    EXPECT_EQ(readFile(path), "[ERP]\r\nX=1\r\n[TAVREL]\r\nHOST=b\r\n");
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::wstring>{L"ERP.INI"});
}

// A write-protected file (the read-only attribute) is not replaced, and
// neither is one that another program holds open without letting it go.
TEST(AtomicReplace, AProtectedOrHeldFileStaysAsItWas) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    const std::wstring file = toWide(path);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "held open");
        writeFile(path, "[TAVREL]\r\nHOST=a\r\n");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (readOnly) {
            ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            held = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        try {
            writeKey(path, "HOST", "b");
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + path);
        }
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }
        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(readFile(path), "[TAVREL]\r\nHOST=a\r\n");
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::wstring>{L"ERP.INI"});
    }
}

// Connector/C's folders on Windows (ma_default.c): the system's Windows
// folder, the Windows folder, C:, the program's folder, then MARIADB_HOME or,
// without it, MYSQL_HOME; my.ini before my.cnf in each, a folder named twice
// read once.
TEST(ClientOptionFiles, AreTheLibrarysOnWindows) {
    wchar_t buffer[MAX_PATH];
    UINT length = ::GetSystemWindowsDirectoryW(buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string systemWindows = fromWide(std::wstring_view(buffer, length));
    length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string windows = fromWide(std::wstring_view(buffer, length));
    std::string program = programDirectory();
    program.pop_back(); // without its separator, as Windows' PathRemoveFileSpec leaves it
    const auto both = [](const std::string& folder) {
        return std::vector<std::string>{folder + "\\my.ini", folder + "\\my.cnf"};
    };
    std::vector<std::string> folders{systemWindows};
    if (windows != systemWindows) {
        folders.push_back(windows);
    }
    folders.push_back("C:");
    folders.push_back(program);
    std::vector<std::string> expected;
    for (const std::string& folder : folders) {
        const auto files = both(folder);
        expected.insert(expected.end(), files.begin(), files.end());
    }

    ASSERT_EQ(::_wputenv_s(L"MARIADB_HOME", L""), 0); // an empty value unsets it
    ASSERT_EQ(::_wputenv_s(L"MYSQL_HOME", L""), 0);
    EXPECT_EQ(clientOptionFiles(), expected);

    ASSERT_EQ(::_wputenv_s(L"MYSQL_HOME", L"D:\\MySQL"), 0);
    auto withHome = expected;
    for (const std::string& file : both("D:\\MySQL")) {
        withHome.push_back(file);
    }
    EXPECT_EQ(clientOptionFiles(), withHome);

    ASSERT_EQ(::_wputenv_s(L"MARIADB_HOME", L"E:\\Comissões"), 0);
    withHome.resize(expected.size());
    for (const std::string& file : both("E:\\Comissões")) {
        withHome.push_back(file);
    }
    EXPECT_EQ(clientOptionFiles(), withHome);
    ::_wputenv_s(L"MARIADB_HOME", L"");
    ::_wputenv_s(L"MYSQL_HOME", L"");
}

} // namespace
} // namespace tavrel
