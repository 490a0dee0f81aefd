#include "engine/run_lock.h"

#include "erp/statements.h"
#include "platform/exception.h"
#include "platform/translation.h"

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
        return inUserLanguage("Run", "a session that has released it since");
    }
    std::string text = withValues(inUserLanguage("Run", "session %1"), {holder});
    query.setSql(erp::sessionStatement(std::stoull(holder)));
    query.open();
    if (!query.isEmpty()) {
        text += withValues(inUserLanguage("Run", ", user %1, host %2, %3 for %4 s"),
                           {query.field("user").asString(), query.field("host").asString(),
                            query.field("command").asString(), query.field("time").asString()});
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
        throw Exception(withValues(
            inUserLanguage("Run", "Another commission run holds the lock on this database "
                                  "(%1); this run waited %2 s and stops without writing "
                                  "anything"),
            {describeHolder(query_), std::to_string(wait.count())}));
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
