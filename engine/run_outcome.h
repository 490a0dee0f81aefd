// How a commission run ended: how far it got, what it did and what stopped
// it. The program's exit status and summary line are drawn from it.
#pragma once

#include "platform/datetime.h"

#include <optional>
#include <string>

namespace tavrel {

enum class RunStage {
    NotStarted,   // no host is set
    BadSettings,  // a stored setting cannot be used, or ERP.INI cannot be read
    NoConnection, // the connection could not be set up or opened
    Connected,    // connected; a run that a failure stopped stays here
    Completed,    // every order walked
};

struct RunCounters {
    int ordersWalked = 0;
    int rowsWritten = 0;
    int levelsLeftAlone = 0; // a finalised row exists for the order and sponsor
    // Orders walked again from their start after a deadlock or a lock wait
    // that ran out, on a run with several sessions.
    int ordersWalkedAgain = 0;
    // The pending rows the deletions removed (a preview: would remove) and
    // the sum of the comissao written (would be written).
    long long pendingRowsReplaced = 0;
    double commissionTotal = 0.0;
};

// Adds what another part of the run counted (an order walked on a session of
// its own): every counter, so that a new one is added where it is declared.
RunCounters& operator+=(RunCounters& to, const RunCounters& more);

// What stopped a run before its end.
struct RunFailure {
    enum class Kind {
        Abort,    // the run told the user itself (no commission levels) and ended quietly
        Database, // the client library or the server
        Other,
        StopRequested, // asked to stop from outside: between two orders, or a wait given up
    };
    Kind kind = Kind::Other;
    std::string message; // the failure's words; for a failed connection, the client library's
    // For a Database failure, the server's or the client library's error
    // number (a refused login, say); 0 otherwise.
    unsigned int databaseCode = 0;
};

struct RunOutcome {
    RunStage stage = RunStage::NotStarted;
    RunCounters counters;
    // With NoConnection (a stop request too, while connecting), and with a
    // run stopped when Connected.
    std::optional<RunFailure> failure;
    // The local day when a run that walks a month selected its orders, for its
    // summary: the order statement goes by the server's date, which is the same
    // day unless the two clocks or time zones differ; reading the server's would
    // take a statement of its own.
    std::optional<DateTime> selectedOn;
    // The order whose statements were being sent when the run stopped; 0
    // when it stopped between two orders or before the first.
    int stoppedAtOrder = 0;
};

// The failure being handled; call it from inside a catch block.
RunFailure currentFailure();

} // namespace tavrel
