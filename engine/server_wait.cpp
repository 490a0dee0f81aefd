#include "engine/server_wait.h"
#include "platform/translation.h"

#include <utility>

namespace tavrel {
namespace {

// The client library's codes for a session it lost while waiting on it
// (CR_SERVER_LOST) and for one already gone (CR_SERVER_GONE_ERROR); a reply
// that does not come within its bound is reported as the first.
constexpr unsigned int kServerLost = 2013;
constexpr unsigned int kServerGone = 2006;

} // namespace

void ServerWait::beginConnecting(const std::string& host) {
    stage_ = Stage::Connecting;
    what_ = host;
    since_ = std::chrono::steady_clock::now();
}

void ServerWait::beginTakingTurn() {
    stage_ = Stage::TakingTurn;
    what_ = inUserLanguage("Run", "the run lock");
    since_ = std::chrono::steady_clock::now();
}

void ServerWait::begin(std::string what) {
    stage_ = Stage::HoldingTurn;
    what_ = std::move(what);
    since_ = std::chrono::steady_clock::now();
}

std::string ServerWait::describe(const DatabaseError& failure, unsigned int readBound) const {
    const bool lost = failure.code() == kServerLost || failure.code() == kServerGone;
    const auto waited = std::chrono::steady_clock::now() - since_;
    // A connection lost at once was closed by the other end, not timed out.
    const unsigned int bound = stage_ == Stage::Connecting ? 1 : readBound;
    if (!lost || bound == 0 || waited < std::chrono::seconds(bound)) {
        return failure.message();
    }
    switch (stage_) {
    case Stage::Connecting: {
        // The option files may set another bound than the program's 10 s:
        // the time waited is the bound that ended it.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
        return withValues(
            inUserLanguage("Run", "No reply from the database server within %1 s (connect-timeout) "
                                  "while connecting to %2; nothing was written (%3)"),
            {std::to_string(seconds), what_, failure.message()});
    }
    case Stage::TakingTurn:
        return withValues(
            inUserLanguage("Run", "No reply from the database server within %1 s (read-timeout) "
                                  "while waiting for %2; the run stopped and closed its session, "
                                  "and nothing was written (%3)"),
            {std::to_string(bound), what_, failure.message()});
    case Stage::HoldingTurn:
        break;
    }
    return withValues(
        inUserLanguage("Run", "No reply from the database server within %1 s (read-timeout) while "
                              "waiting for %2; the run stopped and closed its session, which "
                              "releases its run lock once the server hears of it (%3)"),
        {std::to_string(bound), what_, failure.message()});
}

std::string ServerWait::doing() const {
    if (stage_ == Stage::Connecting) {
        return withValues(inUserLanguage("Run", "connecting to %1"), {what_});
    }
    return withValues(inUserLanguage("Run", "waiting for %1"), {what_});
}

} // namespace tavrel
