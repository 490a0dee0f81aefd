#include "app/session.h"

#include "platform/files.h"
#include "platform/stop_request.h"
#include "platform/wide_text_win32.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <ctime>

namespace tavrel {
namespace {

// A stream that is a console gets the text's characters; the bytes would be
// read in the console's code page (850 on a Brazilian one), not as UTF-8.
bool writeToConsole(FILE* stream, std::string_view text) {
    const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
    DWORD mode = 0;
    if (handle == -1 || handle == -2 ||
        !::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode)) {
        return false;
    }
    const std::wstring wide = toWide(text);
    DWORD written = 0;
    return ::WriteConsoleW(reinterpret_cast<HANDLE>(handle), wide.data(),
                           static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

void writeText(FILE* stream, std::string_view text) {
    std::fflush(stream);
    if (!writeToConsole(stream, text)) {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
    std::fflush(stream);
}

// The log of the runs beside ERP.INI, one line each with the local time in
// front; Windows' line ends, so that Notepad shows it, and UTF-8, since the
// names it holds (a folder's, a user's) need not fit any code page; a new log
// starts with the byte order mark, by which Notepad before Windows 10's
// version 1903 knows UTF-8 too. A log that cannot be written is left out:
// there is nowhere else to say so.
void appendToLog(const std::string& line) {
    const std::wstring path = toWide(programDirectory() + "tavrel.log");
    const HANDLE log = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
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
    LARGE_INTEGER size{};
    const bool empty = ::GetFileSizeEx(log, &size) && size.QuadPart == 0;
    const std::string entry = (empty ? "\xEF\xBB\xBF" : "") + std::string(stamp) + line + "\r\n";
    DWORD written = 0;
    ::WriteFile(log, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    ::CloseHandle(log);
}

// Windows asks every top-level window whether the session may end
// (WM_QUERYENDSESSION), then tells them it ends (WM_ENDSESSION). The question
// notes the stop, so that a run ends between two orders and the window
// closes as for any stop; the answer stays Qt's (yes). At the end itself the
// window is closed before the message returns, for after it Windows may end
// the process at any moment.
class SessionEndFilter final : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(std::function<void()> closeNow) : closeNow_(std::move(closeNow)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG") {
            return false;
        }
        const MSG* const msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            noteSessionEnd((msg->lParam & ENDSESSION_LOGOFF) == 0);
        } else if (msg->message == WM_ENDSESSION && msg->wParam != FALSE) {
            noteSessionEnd((msg->lParam & ENDSESSION_LOGOFF) == 0);
            if (!closing_) {
                closing_ = true;
                closeNow_();
            }
        }
        return false;
    }

private:
    std::function<void()> closeNow_;
    bool closing_ = false;
};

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

void writeStandardOutput(std::string_view text) {
    writeText(stdout, text);
}

void writeStandardError(std::string_view text) {
    writeText(stderr, text);
}

void writeReportLine(const std::string& line) {
    writeStandardError(line + "\n");
    appendToLog(line);
}

void writeSummaryLine(const std::string& line) {
    writeStandardOutput(line + "\n");
    appendToLog(line);
}

std::shared_ptr<void> watchForSessionEnd(std::function<void()> closeNow) {
    auto* const filter = new SessionEndFilter(std::move(closeNow));
    QCoreApplication::instance()->installNativeEventFilter(filter);
    return std::shared_ptr<void>(filter, [](void* watching) {
        auto* const own = static_cast<SessionEndFilter*>(watching);
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(own);
        }
        delete own;
    });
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
