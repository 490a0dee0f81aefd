#include "platform/client_waits.h"

#include <algorithm>

namespace tavrel {
namespace {

using Clock = std::chrono::steady_clock;

// A library that goes on asking after its waits were declared run out this
// many times (another address of the host tried after each) is left to
// mysql_close, which frees a suspended connect too.
constexpr int kGiveUpRounds = 16;

// The next slice: at most kStopCheckSlice, and not past the deadline.
std::chrono::milliseconds sliceBefore(Clock::time_point deadline, Clock::time_point now) {
    if (deadline == Clock::time_point::max()) {
        return kStopCheckSlice;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    return std::clamp(left, std::chrono::milliseconds(0), kStopCheckSlice);
}

} // namespace

MYSQL* connectUnlessStopped(MYSQL* mysql, const char* host, const char* user, const char* password,
                            const char* database, unsigned int port, const char* socket,
                            const StopCheck& stopAsked, bool& stopped) {
    const ClientLibrary& library = clientLibrary();
    stopped = false;
    MYSQL* connected = nullptr;
    int waitingFor = library.mysql_real_connect_start(&connected, mysql, host, user, password,
                                                      database, port, socket, 0);
    while (waitingFor != 0) {
        // The library's own bound on what it waits for, from now on.
        const Clock::time_point deadline =
            (waitingFor & MYSQL_WAIT_TIMEOUT) != 0
                ? Clock::now() +
                      std::chrono::milliseconds(library.mysql_get_timeout_value_ms(mysql))
                : Clock::time_point::max();
        int happened = 0;
        while (happened == 0) {
            if (stopAsked()) {
                stopped = true;
                for (int round = 0; waitingFor != 0 && round < kGiveUpRounds; ++round) {
                    waitingFor =
                        library.mysql_real_connect_cont(&connected, mysql, MYSQL_WAIT_TIMEOUT);
                }
                return waitingFor == 0 ? connected : nullptr;
            }
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                happened = MYSQL_WAIT_TIMEOUT;
                break;
            }
            happened = waitForClientSocket(mysql, waitingFor, sliceBefore(deadline, now));
        }
        waitingFor = library.mysql_real_connect_cont(&connected, mysql, happened);
    }
    return connected;
}

ReplyWait awaitReply(MYSQL* mysql, const StopCheck& stopAsked, Clock::time_point sentAt,
                     std::chrono::seconds bound) {
    const Clock::time_point deadline =
        bound.count() > 0 ? sentAt + bound : Clock::time_point::max();
    // A reply already there is taken even when a stop was asked meanwhile:
    // the statement has ended, and the caller stops after it as usual.
    if (sessionHasInput(mysql)) {
        return ReplyWait::Arrived;
    }
    for (;;) {
        if (stopAsked()) {
            return ReplyWait::StopAsked;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return ReplyWait::BoundPassed;
        }
        if (sessionHasInput(mysql, sliceBefore(deadline, now))) {
            return ReplyWait::Arrived;
        }
    }
}

} // namespace tavrel
