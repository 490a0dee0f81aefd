// One decision of a run about one level of an order's walk (or about the
// order itself, where the walk reached no level), as the run takes it: what
// it found and what it wrote, or would write in a preview. The run hands each
// one to RunServices::explain as it goes, for a report of why each member got
// what it got.
#pragma once

#include "platform/datetime.h"

#include <optional>

namespace tavrel {

struct Decision {
    // What became of the level: the first that applies.
    enum class Outcome {
        BaseNotPositive,      // the order's base is 0 or less: no level is walked
        NoSponsor,            // the lookup found no sponsor: the walk ends here
        BuyerMinimumNotMet,   // the buyer did not qualify: the walk looks up but writes nothing
        SponsorInactive,      // the sponsor's ativo is not "S"
        SponsorMinimumNotMet, // the sponsor did not reach its minimum purchase in the period
        FinalisedRowKept,     // a finalised row for the order and sponsor is left alone
        CheckFailed,          // the finalised-row check failed: the level is skipped
        DeletionFailed,       // the pending rows could not be removed (or counted): no new row
        Written,              // a new pending row (in a preview: would be)
    };

    int order = 0;
    int buyer = 0;
    DateTime closedOn = 0;    // 0 when the order has no closing day
    double base = 0.0;        // the order's commission base
    std::optional<int> level; // the level's nivel; none on the order's own line
    int sponsor = 0;          // what the lookup returned; 0 when there is none
    Outcome outcome = Outcome::Written;
    double rate = 0.0;                // the level's percentual
    bool fixedAmount = false;         // the level's comissaoporvalor is 1
    std::optional<double> commission; // the row's comissao; none where nothing is written
    long long replaced = 0;           // pending rows the deletion removed (a preview: would remove)
};

// The outcome's name in a report: base_not_positive, no_sponsor, ...
const char* outcomeName(Decision::Outcome outcome);

} // namespace tavrel
