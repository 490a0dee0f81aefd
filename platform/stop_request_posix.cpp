#include "platform/stop_request.h"

#include <atomic>
#include <csignal>

namespace tavrel {
namespace {

// Written by the handler, which may touch nothing but lock-free atomics.
std::atomic<int> requested{0};

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void noteStopRequest(int signal) {
    int none = 0;
    if (requested.compare_exchange_strong(none, signal)) {
        return;
    }
    // The second request: whoever asks twice wants the process gone now,
    // ended by the signal itself, as it would have been without the hook.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void watchForStopRequests() {
    static_assert(std::atomic<int>::is_always_lock_free);
    struct sigaction action {};
    action.sa_handler = noteStopRequest;
    sigemptyset(&action.sa_mask);
    // A statement whose answer is awaited carries on: the run ends between
    // two orders, never inside one.
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) {
        sigaction(signal, &action, nullptr);
    }
}

bool stopRequested() {
    return requested.load(std::memory_order_relaxed) != 0;
}

const char* stopRequestName() {
    switch (requested.load(std::memory_order_relaxed)) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "";
    }
}

} // namespace tavrel
