// Where the client library (Connector/C) looks for its option files on
// Windows: the folders it asks Windows for, and the program's own.
#include "platform/client_options.h"

#include "platform/files.h"
#include "platform/wide_text_win32.h"

#include <windows.h>

#include <cstdlib>
#include <optional>

namespace tavrel {
namespace {

std::string folderFrom(UINT(WINAPI* ask)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH];
    const UINT length = ask(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? fromWide(std::wstring_view(buffer, length)) : "";
}

// The program's folder as Windows' PathRemoveFileSpec leaves it: without the
// separator after it, but for a drive's root ("C:\").
std::string programFolder() {
    std::string folder = programDirectory();
    if (folder.size() > 1 && folder.back() == '\\' && !(folder.size() == 3 && folder[1] == ':')) {
        folder.pop_back();
    }
    return folder;
}

std::optional<std::string> environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return fromWide(value);
}

} // namespace

std::vector<std::string> clientOptionFiles() {
    const std::optional<std::string> mariadbHome = environment(L"MARIADB_HOME");
    const std::optional<std::string> mysqlHome = environment(L"MYSQL_HOME");
    WindowsOptionFolders folders;
    folders.systemWindows = folderFrom(&::GetSystemWindowsDirectoryW);
    folders.windows = folderFrom(&::GetWindowsDirectoryW);
    folders.program = programFolder();
    folders.mariadbHome = mariadbHome ? mariadbHome->c_str() : nullptr;
    folders.mysqlHome = mysqlHome ? mysqlHome->c_str() : nullptr;
    return windowsClientOptionFiles(folders);
}

} // namespace tavrel
