// Delivers a console control event to a program as Windows does: a thread
// started in the program at the system's dispatcher of those events
// (CtrlRoutine, exported by kernelbase.dll and kernel32.dll), which calls the
// program's handlers. Where Windows would end the process once the handler
// returns (a closed console, log-off, shutdown), so does this launcher: a
// handler that returns before the program has ended loses the program's end.
// A log-off as Windows tells a windowed program goes to its top-level windows
// instead: query_end_session asks them whether the session may end
// (WM_QUERYENDSESSION); end_session asks, then tells them it ends
// (WM_ENDSESSION) and, as Windows may once they have answered, ends the
// process.
//   console_event_launcher EVENT GO_FILE PROGRAM [QT_PLATFORM]
// EVENT is close, logoff, shutdown, ctrl_c, ctrl_break, query_end_session or
// end_session. The event is
// delivered once GO_FILE exists, and GO_FILE.sent is made after that.
// QT_PLATFORM, when given, is the program's QT_QPA_PLATFORM ("minimal" for a
// run without a window; Wine does not hand this machine's QT_ variables on).
// Exits with the program's exit status, or 125 when something here failed.
#include <windows.h>
// After windows.h:
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Event {
    const wchar_t* name;
    DWORD code;
    bool endsTheProcessOnReturn;
    bool toWindows = false;
};

const Event kEvents[] = {
    {L"close", CTRL_CLOSE_EVENT, true},       {L"logoff", CTRL_LOGOFF_EVENT, true},
    {L"shutdown", CTRL_SHUTDOWN_EVENT, true}, {L"ctrl_c", CTRL_C_EVENT, false},
    {L"ctrl_break", CTRL_BREAK_EVENT, false}, {L"query_end_session", 0, false, true},
    {L"end_session", 0, true, true},
};

struct WindowsOf {
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM found) {
    auto* const of = reinterpret_cast<WindowsOf*>(found);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == of->process) {
        of->windows.push_back(window);
    }
    return TRUE;
}

// Sends the message to every top-level window of the process and waits for
// each answer, as Windows does at a log-off.
int tellWindows(DWORD process, UINT message, WPARAM wParam) {
    WindowsOf of{process, {}};
    ::EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&of));
    for (const HWND window : of.windows) {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(window, message, wParam, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000,
                              &answer);
    }
    return static_cast<int>(of.windows.size());
}

void markSent(const std::wstring& goFile) {
    const HANDLE sent = ::CreateFileW((goFile + L".sent").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ::CloseHandle(sent);
}

// Whether the handler's thread lasted until the process ended. CtrlRoutine
// returns 1 once a handler has answered; a thread that the process's end ends
// has the process's exit status instead (tavrel's statuses are never 1).
bool heldUntilTheEnd(HANDLE process, HANDLE handler) {
    const HANDLE both[] = {process, handler};
    if (::WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0) {
        return true;
    }
    DWORD threadStatus = 0;
    ::GetExitCodeThread(handler, &threadStatus);
    if (threadStatus == 1) {
        return false;
    }
    ::WaitForSingleObject(process, INFINITE);
    return true;
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The dispatcher's address in the program: at the same offset from its
// kernelbase.dll as in this process.
LPTHREAD_START_ROUTINE dispatcherIn(HANDLE process) {
    const HMODULE own = ::GetModuleHandleW(L"kernelbase.dll");
    const FARPROC routine = own != nullptr ? ::GetProcAddress(own, "CtrlRoutine") : nullptr;
    if (routine == nullptr) {
        return nullptr;
    }
    HMODULE modules[512];
    DWORD needed = 0;
    if (!::EnumProcessModules(process, modules, sizeof modules, &needed)) {
        return nullptr;
    }
    for (DWORD k = 0; k < needed / sizeof(HMODULE) && k < 512; ++k) {
        wchar_t name[MAX_PATH];
        if (::GetModuleBaseNameW(process, modules[k], name, MAX_PATH) &&
            ::_wcsicmp(name, L"kernelbase.dll") == 0) {
            const auto offset =
                reinterpret_cast<const char*>(routine) - reinterpret_cast<const char*>(own);
            return reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<char*>(modules[k]) +
                                                            offset);
        }
    }
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    const Event* event = nullptr;
    for (const Event& e : kEvents) {
        if ((argc == 4 || argc == 5) && std::wcscmp(argv[1], e.name) == 0) {
            event = &e;
        }
    }
    if (event == nullptr) {
        std::fprintf(stderr, "usage: console_event_launcher "
                             "close|logoff|shutdown|ctrl_c|ctrl_break|query_end_session|"
                             "end_session GO_FILE PROGRAM "
                             "[QT_PLATFORM]\n");
        return 125;
    }
    if (argc == 5) {
        ::SetEnvironmentVariableW(L"QT_QPA_PLATFORM", argv[4]);
    }
    const std::wstring goFile = argv[2];
    std::wstring command = L"\"" + std::wstring(argv[3]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[3], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "console_event_launcher: not started (%lu)\n", ::GetLastError());
        return 125;
    }
    bool delivered = false;
    while (::WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
        if (delivered || !exists(goFile)) {
            continue;
        }
        if (event->toWindows) {
            delivered = true;
            // Said first: a window whose thread is busy (a run waiting for the
            // server) answers only once the test lets the run go on.
            markSent(goFile);
            if (tellWindows(process.dwProcessId, WM_QUERYENDSESSION, 0) == 0) {
                std::fprintf(stderr, "console_event_launcher: the program has no window\n");
            }
            if (event->endsTheProcessOnReturn) {
                tellWindows(process.dwProcessId, WM_ENDSESSION, TRUE);
                ::TerminateProcess(process.hProcess, STATUS_CONTROL_C_EXIT);
            }
            continue;
        }
        const LPTHREAD_START_ROUTINE dispatcher = dispatcherIn(process.hProcess);
        if (dispatcher == nullptr) {
            std::fprintf(stderr, "console_event_launcher: no CtrlRoutine in the program\n");
            ::TerminateProcess(process.hProcess, 125);
            return 125;
        }
        const HANDLE handler = ::CreateRemoteThread(
            process.hProcess, nullptr, 0, dispatcher,
            reinterpret_cast<void*>(static_cast<DWORD_PTR>(event->code)), 0, nullptr);
        if (handler == nullptr) {
            std::fprintf(stderr, "console_event_launcher: no thread (%lu)\n", ::GetLastError());
            ::TerminateProcess(process.hProcess, 125);
            return 125;
        }
        delivered = true;
        markSent(goFile);
        if (event->endsTheProcessOnReturn && !heldUntilTheEnd(process.hProcess, handler)) {
            std::fprintf(stderr, "console_event_launcher: the handler returned while the "
                                 "program ran; the system ends it now\n");
            ::TerminateProcess(process.hProcess, STATUS_CONTROL_C_EXIT);
        }
        ::CloseHandle(handler);
    }
    DWORD status = 125;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
