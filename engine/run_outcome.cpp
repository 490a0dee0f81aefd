/*
 * Turns the exception being handled into a RunFailure according to its type, and adds up the
 * counters that separate parts of one run kept.
 */
#include "engine/run_outcome.h"

#include "platform/exception.h"
#include "platform/translation.h"

#include <exception>

namespace tavrel {

RunFailure currentFailure() {
    try {
        // The bare throw rethrows the exception in flight so that the handlers below can sort it.
        // Abort and DatabaseError are tried before Exception so each keeps its own kind. Called
        // outside a catch block, this rethrow calls std::terminate.
        throw;
    } catch (const Abort& abort) {
        return {RunFailure::Kind::Abort, abort.message()};
    } catch (const DatabaseError& failure) {
        return {RunFailure::Kind::Database, failure.message(), failure.code()};
    } catch (const Exception& failure) {
        return {RunFailure::Kind::Other, failure.message()};
    } catch (const std::exception& failure) {
        return {RunFailure::Kind::Other, failure.what()};
    } catch (...) {
        return {RunFailure::Kind::Other, inUserLanguage("Run", "Unknown failure")};
    }
}

RunCounters& operator+=(RunCounters& to, const RunCounters& more) {
    to.ordersWalked += more.ordersWalked;
    to.rowsWritten += more.rowsWritten;
    to.levelsLeftAlone += more.levelsLeftAlone;
    to.ordersWalkedAgain += more.ordersWalkedAgain;
    to.pendingRowsReplaced += more.pendingRowsReplaced;
    to.commissionTotal += more.commissionTotal;
    return to;
}

} // namespace tavrel
