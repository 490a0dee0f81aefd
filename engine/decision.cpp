/*
 * Gives each Decision outcome the fixed snake_case name that a report prints for it.
 */
#include "engine/decision.h"

namespace tavrel {

const char* outcomeName(Decision::Outcome outcome) {
    switch (outcome) {
    case Decision::Outcome::BaseNotPositive:
        return "base_not_positive";
    case Decision::Outcome::NoSponsor:
        return "no_sponsor";
    case Decision::Outcome::BuyerMinimumNotMet:
        return "buyer_minimum_not_met";
    case Decision::Outcome::SponsorInactive:
        return "sponsor_inactive";
    case Decision::Outcome::SponsorMinimumNotMet:
        return "sponsor_minimum_not_met";
    case Decision::Outcome::FinalisedRowKept:
        return "finalised_row_kept";
    case Decision::Outcome::CheckFailed:
        return "check_failed";
    case Decision::Outcome::DeletionFailed:
        return "deletion_failed";
    case Decision::Outcome::Written:
        return "written";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    // The report then gets an empty name.
    return "";
}

} // namespace tavrel
