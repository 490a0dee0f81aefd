#include "engine/run_lock.h"

#include "erp/statements.h"
#include "platform/exception.h"

#include <string>

namespace tavrel {
namespace {

// One line naming what the server shows of the session that holds the lock:
// its id always, its user, host and time in its current state when the
// process list shows them to this user.
std::string describeHolder(Query& query) {
    query.setSql(erp::runLockHolderStatement());
    query.open();
    const std::string holder = query.field("holder").asString();
    query.close();
    if (holder.empty()) {
        return "a session that has released it since";
    }
    std::string text = "session " + holder;
    query.setSql(erp::sessionStatement(std::stoull(holder)));
    query.open();
    if (!query.isEmpty()) {
        text += ", user " + query.field("user").asString() + ", host " +
                query.field("host").asString() + ", " + query.field("command").asString() +
                " for " + query.field("time").asString() + " s";
    }
    query.close();
    return text;
}

} // namespace

RunLock::RunLock(Connection& con, std::chrono::seconds wait) : query_(con) {
    query_.setSql(erp::runLockStatement(wait.count()));
    // Minutes, when another run holds the lock: a stop request ends the wait.
    query_.openUnlessStopped(erp::endStatementStatement);
    const bool taken = query_.field("taken").asInteger() == 1;
    query_.close();
    if (!taken) {
        throw Exception("Another commission run holds the lock on this database (" +
                        describeHolder(query_) + "); this run waited " +
                        std::to_string(wait.count()) + " s and stops without writing anything");
    }
}

RunLock::~RunLock() {
    try {
        query_.setSql(erp::runLockReleaseStatement());
        query_.execSql();
    } catch (const Exception&) {
        // A lost session has released the lock already.
    }
}

} // namespace tavrel
