#include "platform/files.h"

#include "platform/translation.h"
#include "platform/wide_text_win32.h"

#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tavrel {
namespace {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
// An open file handle; INVALID_HANDLE_VALUE becomes an empty one.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    bool valid() const { return handle_ != nullptr; }
    HANDLE get() const { return handle_.get(); }
    // Closes it now, for a caller that needs the close's own outcome.
    bool close() { return ::CloseHandle(handle_.release()) != 0; }

private:
    std::unique_ptr<void, CloseHandleDeleter> handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's words for an error, without the line break Windows ends them with.
std::string systemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return withValues(inUserLanguage("SettingsFile", "Windows error %1"),
                          {std::to_string(error)});
    }
    std::wstring words(text, length);
    ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    return fromWide(words);
}
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool writeAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

// The file a link points to, so that the link is written through and stays a
// link; the path itself for any other file.
std::wstring linkTarget(const std::wstring& path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    const FileHandle file(::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        return path;
    }
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            file.get(), target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return path;
        }
        if (length < target.size()) {
            target.resize(length);
            return target;
        }
        target.resize(length + 1);
    }
}

// A new file beside target for the new content, under a name nobody else uses.
std::wstring createTempBeside(const std::wstring& target, FileHandle& file) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = target + L".tavrel-" + std::to_wstring(::GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(++counter);
        file = FileHandle(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            return name;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return {};
}

} // namespace

std::string programDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return "";
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // cut short: try a longer buffer
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? "" : fromWide(path.substr(0, separator + 1));
}

FileRead readWholeFile(const std::string& path) {
    const FileHandle file(::CreateFileW(toWide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        return {std::nullopt, error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND,
                systemReason(error)};
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            return {std::nullopt, false, systemReason(::GetLastError())};
        }
        if (got == 0) {
            return {std::move(content), false, {}};
        }
        content.append(buffer, got);
    }
}

// The replaced file's access control list stays with ReplaceFileW; its
// attributes (hidden, say) and its creation time are given to the new content
// first, which ReplaceFileW would do on Windows but not every file system or
// Wine does. A new file takes the permissions of its folder, as every file
// the ERP writes there.
std::optional<std::string> replaceFileAtomically(const std::string& path,
                                                 std::string_view content) {
    const std::wstring wide = toWide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return inUserLanguage("SettingsFile", "the file is write-protected");
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return systemReason(ERROR_DIRECTORY);
    }
    const std::wstring target = exists ? linkTarget(wide, attributes) : wide;

    FileHandle file(nullptr);
    const std::wstring temp = createTempBeside(target, file);
    if (temp.empty()) {
        return systemReason(::GetLastError());
    }
    bool ok = writeAll(file.get(), content);
    WIN32_FILE_ATTRIBUTE_DATA old{};
    if (ok && exists && ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old)) {
        ok = ::SetFileTime(file.get(), &old.ftCreationTime, nullptr, nullptr) != 0;
    }
    ok = ok && ::FlushFileBuffers(file.get());
    ok = file.close() && ok;
    if (ok && exists && (old.dwFileAttributes & kKeptAttributes) != 0) {
        ok = ::SetFileAttributesW(temp.c_str(), old.dwFileAttributes & kKeptAttributes) != 0;
    }
    if (ok && exists) {
        ok = ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr) != 0;
        const DWORD error = ok ? 0 : ::GetLastError();
        // A file system without ReplaceFileW (some network shares) still renames.
        if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
            error == ERROR_INVALID_PARAMETER) {
            ok = ::MoveFileExW(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }
    } else if (ok) {
        ok = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return systemReason(error);
    }
    return std::nullopt;
}

unsigned int ansiCodePage() {
    return ::GetACP();
}

PlainFileFormat systemFileFormat() {
    return windowsFileFormat(ansiCodePage());
}

namespace {

// A folder of the system's by its known id; nullopt where it has none.
std::optional<std::string> knownFolder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::string> folder;
    if (SUCCEEDED(result) && path != nullptr) {
        folder = fromWide(path);
    }
    ::CoTaskMemFree(path);
    return folder;
}

} // namespace

// The folders whose files Windows virtualises for a program without a
// manifest; a 64-bit process names both Program Files folders.
std::optional<VirtualStoreCopy> newerVirtualStoreCopy(const std::string& path) {
    std::vector<std::string> protectedFolders;
    for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86,
                                    &FOLDERID_Windows, &FOLDERID_ProgramData}) {
        if (auto folder = knownFolder(*id)) {
            protectedFolders.push_back(std::move(*folder));
        }
    }
    const auto localAppData = knownFolder(FOLDERID_LocalAppData);
    if (!localAppData) {
        return std::nullopt;
    }
    const auto place = virtualStorePlace(path, protectedFolders, *localAppData);
    if (!place) {
        return std::nullopt;
    }
    WIN32_FILE_ATTRIBUTE_DATA copy{};
    if (!::GetFileAttributesExW(toWide(place->copy).c_str(), GetFileExInfoStandard, &copy) ||
        (copy.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    WIN32_FILE_ATTRIBUTE_DATA file{};
    const bool fileExists =
        ::GetFileAttributesExW(toWide(path).c_str(), GetFileExInfoStandard, &file) != 0;
    if (fileExists && ::CompareFileTime(&copy.ftLastWriteTime, &file.ftLastWriteTime) <= 0) {
        return std::nullopt;
    }
    return VirtualStoreCopy{path, place->copy, place->protectedFolder, !fileExists};
}

} // namespace tavrel
