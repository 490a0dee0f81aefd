// LookupSponsor: a member's sponsor, whether it is active and whether it
// reached its minimum purchase in a period, with one statement.
#include "engine/commission_rules.h"
#include "engine/commission_run.h"
#include "erp/statements.h"
#include "platform/db.h"

namespace tavrel {

SponsorCheck CommissionRun::LookupSponsor(int memberCode, DateTime periodStart,
                                          DateTime periodEnd) {
    Query lookup(*con_);
    lookup.setSql(erp::sponsorLookupStatement(memberCode, periodStart, periodEnd));
    lookup.open();

    SponsorCheck sponsor;
    // No member row, no sponsor named, or a sponsor without a row: all read as 0.
    sponsor.sponsorCode = lookup.isEmpty() ? 0 : lookup.field("codigo").asInteger();
    if (sponsor.sponsorCode == 0) {
        return sponsor;
    }
    sponsor.active = erp::isYes(lookup.field("ativo").view());
    sponsor.minimumMet = minimumPurchaseMet(lookup.field("compra_minima").asFloat(),
                                            lookup.field("total").asFloat());
    return sponsor;
}

} // namespace tavrel
