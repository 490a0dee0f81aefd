// The run lock: runs on one database take turns through a server-side named
// lock held by the run's session from before the order statement until the run
// returns.
#pragma once

#include "platform/db.h"

#include <chrono>

namespace tavrel {

// How long a run waits for another run's lock before it stops. The usual holder
// is a genuine run, and a night of up to about 5,000 orders at a LAN's 2 ms
// round trip ends within it (docs/benchmarks.md); a holder that keeps the lock
// longer most likely sits at a box nobody answers, and the waiting run must
// not pile up behind it night after night.
inline constexpr std::chrono::seconds kRunLockWait{300};

// Two runs on one database at once could interleave their statements for the
// same order and sponsor (both deletions before either insert) and leave two
// pending rows behind. So runs take turns: each holds a named lock for its
// database, and a second run waits for the first. The lock goes with the
// session, so a run that dies releases it too.
class RunLock {
public:
    // Takes the lock on the connection's session, waiting up to wait for
    // another run; then fails with what the server tells of the holder.
    explicit RunLock(Connection& con, std::chrono::seconds wait = kRunLockWait);
    // Releases it; a session that is gone has released it already.
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    Query query_;
};

} // namespace tavrel
