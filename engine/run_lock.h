// The run lock: runs on one database take turns through a server-side named
// lock held by the run's session from before the order statement until the run
// returns.
#pragma once

#include "platform/db.h"

namespace tavrel {

// Two runs on one database at once could interleave their statements for the
// same order and sponsor (both deletions before either insert) and leave two
// pending rows behind. So runs take turns: each holds a named lock for its
// database, and a second run waits for the first. The lock goes with the
// session, so a run that dies releases it too.
class RunLock {
public:
    // Takes the lock on the connection's session, waiting for another run.
    explicit RunLock(Connection& con);
    // Releases it; a session that is gone has released it already.
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    Query query_;
};

} // namespace tavrel
