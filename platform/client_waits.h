// The waits on the database server that a stop request cuts short: the
// connection being made (Connector/C's non-blocking connect) and the reply of
// a statement, each watched in slices between which the caller is asked
// whether to give up. Only the database layer includes this header.
#pragma once

#include "platform/client_library.h"
#include "platform/db.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tavrel {

// Asked between two slices of a wait: whether to give it up.
using StopCheck = std::function<bool()>;

// The longest slice: a stop is seen within it.
inline constexpr std::chrono::milliseconds kStopCheckSlice{200};

// mysql_real_connect through the library's non-blocking connect (the handle
// has MYSQL_OPT_NONBLOCK), with its own bounds (connect, read and write
// timeouts) kept: the same result, null with the reason on the handle. When
// stopAsked answers yes, the library is told that its wait ran out, so that
// it unwinds what it set up as after any timeout; stopped is then set, and the
// result is null or a session the caller closes.
MYSQL* connectUnlessStopped(MYSQL* mysql, const char* host, const char* user, const char* password,
                            const char* database, unsigned int port, const char* socket,
                            const StopCheck& stopAsked, bool& stopped);

// mysql_real_connect, blocking, on a thread of its own, for a library that
// cannot connect without blocking: the same result, null with the reason on
// the handle. When stopAsked answers yes first, the thread is left to finish
// the connect by itself (within the connect timeout) and to close the handle,
// which it then owns (mysql is released); stopped is set and the result is
// null. The strings are copied for the thread.
MYSQL* connectOnAThreadUnlessStopped(std::unique_ptr<MYSQL, CloseConnection>& mysql,
                                     const char* host, const char* user, const char* password,
                                     const char* database, unsigned int port, const char* socket,
                                     const StopCheck& stopAsked, bool& stopped);

enum class ReplyWait {
    Arrived,     // the server sent something: the reply can be read
    StopAsked,   // stopAsked answered yes first
    BoundPassed, // nothing came within the bound
};

// Waits for the reply of a statement sent with mysql_send_query at sentAt,
// without reading it, until it comes, stopAsked answers yes or bound has
// passed since sentAt (0: no bound).
ReplyWait awaitReply(MYSQL* mysql, const StopCheck& stopAsked,
                     std::chrono::steady_clock::time_point sentAt, std::chrono::seconds bound);

} // namespace tavrel
