#include "app/session.h"

#include "platform/files.h"
#include "platform/wide_text_win32.h"

#include <windows.h>

#include <cstdio>
#include <ctime>

namespace tavrel {
namespace {

void writeTo(FILE* stream, const std::string& line) {
    std::fputs((line + "\n").c_str(), stream);
    std::fflush(stream);
}

// The log of the runs beside ERP.INI, one line each with the local time in
// front; Windows' line ends, so that Notepad shows it. A log that cannot be
// written is left out: there is nowhere else to say so.
void appendToLog(const std::string& line) {
    const std::wstring path = toWide(programDirectory() + "tavrel.log");
    const HANDLE log = ::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    const std::string entry = stamp + line + "\r\n";
    DWORD written = 0;
    ::WriteFile(log, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    ::CloseHandle(log);
}

} // namespace

bool displayAvailable() {
    USEROBJECTFLAGS flags{};
    const HWINSTA station = ::GetProcessWindowStation();
    if (station == nullptr ||
        !::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) {
        return true; // as a desktop: the boxes are shown
    }
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

const char* platformWithoutDisplay() {
    return "minimal";
}

void writeReportLine(const std::string& line) {
    writeTo(stderr, line);
    appendToLog(line);
}

void writeSummaryLine(const std::string& line) {
    writeTo(stdout, line);
    appendToLog(line);
}

void useStartersConsole() {
    // Output redirected by the starter (to a file, a pipe) stays where it is.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if ((out != nullptr && out != INVALID_HANDLE_VALUE) ||
        (err != nullptr && err != INVALID_HANDLE_VALUE)) {
        return;
    }
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}

} // namespace tavrel
