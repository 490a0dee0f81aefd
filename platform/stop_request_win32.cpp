#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>

namespace tavrel {
namespace {

// Written by the handler, which Windows calls on a thread of its own.
std::atomic<DWORD> requested{0};
std::atomic<bool> anyRequested{false};

BOOL WINAPI noteStopRequest(DWORD event) {
    bool none = false;
    if (anyRequested.compare_exchange_strong(none, true)) {
        requested.store(event);
        return TRUE; // noted: the run ends between two orders
    }
    // The second request: whoever asks twice wants the process gone now.
    return FALSE;
}

} // namespace

void watchForStopRequests() {
    SetConsoleCtrlHandler(noteStopRequest, TRUE);
}

bool stopRequested() {
    return anyRequested.load(std::memory_order_relaxed);
}

const char* stopRequestName() {
    if (!stopRequested()) {
        return "";
    }
    switch (requested.load(std::memory_order_relaxed)) {
    case CTRL_C_EVENT:
        return "Ctrl+C";
    case CTRL_BREAK_EVENT:
        return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
        return "console closed";
    case CTRL_LOGOFF_EVENT:
        return "log off";
    case CTRL_SHUTDOWN_EVENT:
        return "shutdown";
    default:
        return "console control event";
    }
}

} // namespace tavrel
