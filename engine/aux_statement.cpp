// ExecAuxSQL: one statement given as complete text, its failure reported to the
// user instead of passed on.
#include "engine/commission_run.h"
#include "engine/session_walk.h"
#include "platform/db.h"
#include "platform/exception.h"

namespace tavrel {

AuxResult CommissionRun::ExecAuxSQL(const std::string& sql, AuxMode mode,
                                    const std::string& about) {
    try {
        Query aux(*con_);
        aux.setSql(sql);
        if (mode == AuxMode::Execute) {
            return {false, {}, aux.execSql()};
        }
        aux.open();
        // No row, or NULL, reads as the empty text.
        return {false, aux.firstField().asString()};
    } catch (const DatabaseError& failure) {
        if (passLockFailuresOn_ && isLockFailure(failure.code())) {
            throw;
        }
        services_.showMessageAbout(kAuxSqlErrorPrefix + failure.message(), about);
        return {true, {}};
    } catch (const Exception& failure) {
        services_.showMessageAbout(kAuxSqlErrorPrefix + failure.message(), about);
        return {true, {}};
    }
}

} // namespace tavrel
