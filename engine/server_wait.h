// What a commission run is waiting on the database server for, and since
// when. Every reply has a bound (the connection's read timeout); when the
// client library drops a session because a reply did not come within it, the
// failure says only that the connection was lost, and this is what names the
// wait instead.
#pragma once

#include "platform/exception.h"

#include <chrono>
#include <string>

namespace tavrel {

class ServerWait {
public:
    // From now on the run waits for the replies of what (a statement, the
    // statements of an order), each within its bound.
    void begin(std::string what);

    // The failure's own words, or, when the library lost the session after
    // the step had waited at least bound seconds, a line naming what the run
    // waited for and for how long.
    std::string describe(const DatabaseError& failure, unsigned int boundSeconds) const;

private:
    std::string what_ = "the database server";
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

} // namespace tavrel
