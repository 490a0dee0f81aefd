#include "engine/server_wait.h"

#include <utility>

namespace tavrel {
namespace {

// The client library's codes for a session it lost while waiting on it
// (CR_SERVER_LOST) and for one already gone (CR_SERVER_GONE_ERROR); a reply
// that does not come within the read timeout is reported as the first.
constexpr unsigned int kServerLost = 2013;
constexpr unsigned int kServerGone = 2006;

} // namespace

void ServerWait::begin(std::string what) {
    what_ = std::move(what);
    since_ = std::chrono::steady_clock::now();
}

std::string ServerWait::describe(const DatabaseError& failure, unsigned int boundSeconds) const {
    const bool lost = failure.code() == kServerLost || failure.code() == kServerGone;
    const auto waited = std::chrono::steady_clock::now() - since_;
    if (!lost || boundSeconds == 0 || waited < std::chrono::seconds(boundSeconds)) {
        return failure.message();
    }
    return "No reply from the database server within " + std::to_string(boundSeconds) +
           " s (read-timeout) while waiting for " + what_ +
           "; the run stopped and closed its session, which releases its run lock once the "
           "server hears of it (" +
           failure.message() + ")";
}

} // namespace tavrel
