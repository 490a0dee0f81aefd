#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>

namespace tavrel {
namespace {

// Written by the handler, which Windows calls on a thread of its own.
std::atomic<DWORD> requested{0};
std::atomic<bool> anyRequested{false};

// The events after which Windows ends the process as soon as its handler
// returns, or once its time is up (a few seconds for a closed console).
bool endsTheProcessOnReturn(DWORD event) {
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI noteStopRequest(DWORD event) {
    bool none = false;
    const bool first = anyRequested.compare_exchange_strong(none, true);
    if (first) {
        requested.store(event);
    }
    if (endsTheProcessOnReturn(event)) {
        // The run ends between two orders as any stopped run does, the
        // settings saved, and the program returns its status; that end ends
        // this thread too. Returning first would let Windows end the process
        // in the middle of it, so this thread waits out the time Windows gives.
        ::Sleep(INFINITE);
    }
    // Ctrl+C and Ctrl+Break: the first is noted and the run ends between two
    // orders; whoever asks twice wants the process gone now (the next
    // handler, Windows' own, ends it).
    return first ? TRUE : FALSE;
}

} // namespace

void watchForStopRequests() {
    SetConsoleCtrlHandler(noteStopRequest, TRUE);
}

void noteSessionEnd(bool shutdown) {
    bool none = false;
    if (anyRequested.compare_exchange_strong(none, true)) {
        requested.store(shutdown ? CTRL_SHUTDOWN_EVENT : CTRL_LOGOFF_EVENT);
    }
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
