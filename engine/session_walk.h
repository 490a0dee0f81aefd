// A run's orders walked side by side on several sessions of its own, each
// order whole on one session with the statements a run on one session sends
// for it, while the run's own session holds the turn. Everything the walk
// asks of its starter reaches it on the starter's thread: boxes one at a time
// (the session that asked waits until the box is dismissed), progress and what
// each order tells in the order of the order statement, whatever session
// finished first.
#pragma once

#include "engine/commission_run.h"

#include <cstddef>
#include <vector>

namespace tavrel {

// A deadlock (ER_LOCK_DEADLOCK) or a lock wait that ran out
// (ER_LOCK_WAIT_TIMEOUT): the statement was rolled back and nothing else of
// the session's, so the order can be walked again from its start.
inline bool isLockFailure(unsigned int code) {
    return code == 1213 || code == 1205;
}

// How often an order that meets a lock failure is walked again before the
// failure ends the run.
inline constexpr int kWalksAgain = 3;

class SessionServices;

class SessionWalk {
public:
    // run: the run whose own session holds turn; the orders in the order of
    // the order statement.
    SessionWalk(CommissionRun& run, const RunTurn& turn, std::vector<OrderContext> orders);
    ~SessionWalk();
    SessionWalk(const SessionWalk&) = delete;
    SessionWalk& operator=(const SessionWalk&) = delete;

    // Walks the orders on sessions sessions and returns when every session has
    // ended and is closed: after the last order, or, once a stop is asked, a
    // session fails or the turn is lost, after each session's order in hand.
    // The run's counters take what was done; its failure what ended the walk
    // (the failure of the earliest order, as a run on one session meets it).
    // True when a stop request left orders unwalked.
    bool walk(int sessions);

    struct Shared;

private:
    void walkOnSession(Shared& shared);
    bool open(CommissionRun& session, Shared& shared);
    void walkOrders(CommissionRun& session, SessionServices& services, Shared& shared);
    void serve(Shared& shared);

    CommissionRun& run_;
    const RunTurn& turn_;
    std::vector<OrderContext> orders_;
};

} // namespace tavrel
