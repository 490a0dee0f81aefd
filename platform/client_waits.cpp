#include "platform/client_waits.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

namespace {

// What the thread that makes a connection shares with the one that waits for
// it; the last of the two to let go of it frees it.
struct PendingConnect {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    MYSQL* handle = nullptr;
    MYSQL* connected = nullptr;
    std::string host, user, database;
    std::optional<std::string> password, socket;
    unsigned int port = 0;
};

const char* orNull(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

void makeConnection(const std::shared_ptr<PendingConnect>& pending) {
    const ClientLibrary& library = clientLibrary();
    if (library.mysql_thread_init != nullptr) {
        library.mysql_thread_init();
    }
    MYSQL* connected = library.mysql_real_connect(
        pending->handle, pending->host.c_str(), pending->user.c_str(), orNull(pending->password),
        pending->database.c_str(), pending->port, orNull(pending->socket), 0);
    {
        const std::lock_guard lock(pending->mutex);
        pending->finished = true;
        pending->connected = connected;
        if (pending->abandoned) {
            library.mysql_close(pending->handle); // nobody waits for it any more
        }
    }
    pending->done.notify_all();
    if (library.mysql_thread_end != nullptr) {
        library.mysql_thread_end();
    }
}

} // namespace

MYSQL* connectOnAThreadUnlessStopped(std::unique_ptr<MYSQL, CloseConnection>& mysql,
                                     const char* host, const char* user, const char* password,
                                     const char* database, unsigned int port, const char* socket,
                                     const StopCheck& stopAsked, bool& stopped) {
    stopped = false;
    auto pending = std::make_shared<PendingConnect>();
    pending->handle = mysql.get();
    pending->host = host;
    pending->user = user;
    pending->database = database;
    if (password != nullptr) {
        pending->password = password;
    }
    if (socket != nullptr) {
        pending->socket = socket;
    }
    pending->port = port;
    std::thread connecting(makeConnection, pending);
    std::unique_lock lock(pending->mutex);
    while (!pending->done.wait_for(lock, kStopCheckSlice, [&] { return pending->finished; })) {
        if (stopAsked()) {
            // The library's blocking connect cannot be cut short: it ends
            // within its own bound on a thread nobody waits for, which closes
            // the handle. The program may end meanwhile; that ends it too.
            pending->abandoned = true;
            (void)mysql.release();
            lock.unlock();
            connecting.detach();
            stopped = true;
            return nullptr;
        }
    }
    lock.unlock();
    connecting.join();
    return pending->connected;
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
