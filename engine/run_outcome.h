// How a commission run ended: how far it got, what it did and what stopped
// it. The program's exit status and summary line are drawn from it.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

enum class RunStage {
    NotStarted,   // a settings value was rejected or no host is set
    NoConnection, // the connection could not be set up or opened
    Connected,    // connected; a run that a failure stopped stays here
    Completed,    // every order walked
};

struct RunCounters {
    int ordersWalked = 0;
    int rowsWritten = 0;
    int levelsLeftAlone = 0; // a finalised row exists for the order and sponsor
};

// What stopped a run before its end.
struct RunFailure {
    enum class Kind {
        Abort,    // the run told the user itself (no commission levels) and ended quietly
        Database, // the client library or the server
        Other,
    };
    Kind kind = Kind::Other;
    std::string message; // the failure's words; for a failed connection, the client library's
};

struct RunOutcome {
    RunStage stage = RunStage::NotStarted;
    RunCounters counters;
    std::optional<RunFailure> failure; // with NoConnection, and with a run stopped when Connected
};

// The failure being handled; call it from inside a catch block.
RunFailure currentFailure();

} // namespace tavrel
