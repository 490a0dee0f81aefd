// What a commission run is waiting on the database server for, and since
// when: the connection being made, its turn (the run lock), or, holding its
// turn, the replies of a statement. Every wait has a bound (the connect
// timeout, then the read timeout); when the client library gives a session up
// because nothing came within it, the failure says only that the connection
// was lost, and this is what names the wait instead. It also names the wait
// that a stop request cut short.
#pragma once

#include "platform/exception.h"

#include <chrono>
#include <string>

namespace tavrel {

class ServerWait {
public:
    // The run connects to host, within the connect timeout.
    void beginConnecting(const std::string& host);
    // The run takes its turn (the run lock, on every member of a cluster);
    // it holds no turn yet.
    void beginTakingTurn();
    // Holding its turn, the run waits for the replies of what (a statement,
    // the statements of an order), each within its bound.
    void begin(std::string what);

    // The failure's own words, or, when the library lost the session after
    // the wait had lasted at least its bound (readBound seconds; while
    // connecting, the connect timeout, which the option files may set, so any
    // wait of a second or more), a line naming what the run waited for, for
    // how long, and what that left.
    std::string describe(const DatabaseError& failure, unsigned int readBound) const;

    // What the run was doing when a stop request cut the wait short, as in
    // "Stopped on request while connecting to db1".
    std::string doing() const;

private:
    enum class Stage { Connecting, TakingTurn, HoldingTurn };

    Stage stage_ = Stage::HoldingTurn;
    std::string what_ = "the database server";
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

} // namespace tavrel
