#include "engine/run_lock.h"

#include "platform/exception.h"

#include <string>

namespace tavrel {
namespace {

// A lock name holds at most 64 characters: the prefix "tavrel." and at most
// this many of the database's name.
constexpr int kDatabaseNameChars = 57;
// How long a run waits for another run's lock, in seconds: a year, that is
// until the other run ends.
constexpr int kWaitSeconds = 31536000;

const std::string& lockName() {
    static const std::string name = "concat('tavrel.', left(coalesce(database(), ''), " +
                                    std::to_string(kDatabaseNameChars) + "))";
    return name;
}

} // namespace

RunLock::RunLock(Connection& con) : query_(con) {
    query_.setSql("select get_lock(" + lockName() + ", " + std::to_string(kWaitSeconds) +
                  ") as taken");
    query_.open();
    const bool taken = query_.field("taken").asInteger() == 1;
    query_.close();
    if (!taken) {
        throw Exception("The commission run could not take its lock on the database");
    }
}

RunLock::~RunLock() {
    try {
        query_.setSql("do release_lock(" + lockName() + ")");
        query_.execSql();
    } catch (const Exception&) {
        // A lost session has released the lock already.
    }
}

} // namespace tavrel
