// The window's database session: the connection and the four query objects
// bound to it, each with its part in the commission run.
#pragma once

#include "platform/db.h"

namespace tavrel {

struct DatabaseSession {
    DatabaseSession() = default;
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    Connection con;
    tavrel::Query Query{con};  // the order scan
    tavrel::Query Query1{con}; // the commission levels
    tavrel::Query Query2{con}; // the item sums, then each insert
    tavrel::Query Qaux{con};   // buyer check, sponsor lookup, auxiliary statements
};

} // namespace tavrel
