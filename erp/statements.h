// Every SQL text that the commission engine sends, built in one place from
// fixed fragments, decimal numbers and SQL date literals. The blanks of each
// fragment are part of the text the ERP's database sees and stay exactly so.
#pragma once

#include "platform/datetime.h"

#include <string>
#include <string_view>

namespace tavrel::erp {

// The ERP's own words on the commission rows: where a row comes from, the
// status of a pending and of a finalised row, and its yes and no.
inline constexpr std::string_view kOrderEntryType = "PEDIDO";
inline constexpr std::string_view kPendingStatus = "A";
inline constexpr std::string_view kFinalisedStatus = "F";
constexpr std::string_view yesNoFlag(bool yes) {
    return yes ? "S" : "N";
}
// A flag means yes when it is exactly "S": not "s", not "S " nor "Sí".
constexpr bool isYes(std::string_view flag) {
    return flag == yesNoFlag(true);
}

// The order statement: the closed orders of one day or of the server's
// current month, optionally of one movement type, by ascending order code.
std::string orderMonthFilter();
std::string orderDayFilter(DateTime day);
std::string orderStatement(std::string_view filter, int movementType);

// The commission levels in ascending order.
std::string levelsStatement();

// The commission-generating item total ("valor") and cheque interest ("juros").
std::string itemSumStatement(int orderCode);

// The buyer's minimum purchase and closed purchases ("total") in the period.
std::string buyerCheckStatement(int buyerCode, DateTime periodStart, DateTime periodEnd);

// The member's sponsor, its active flag, its minimum purchase and its closed
// purchases ("total") in the period.
std::string sponsorLookupStatement(int memberCode, DateTime periodStart, DateTime periodEnd);

// A finalised ("F") commission row of the sponsor for the order.
std::string finalisedRowCheckStatement(int empresa, int orderCode, int sponsorCode,
                                       std::string_view entryType);

// Removes the sponsor's pending ("A") commission rows for the order.
std::string pendingRowDeletionStatement(int empresa, int orderCode, int sponsorCode,
                                        std::string_view entryType);

// The one statement with named parameters.
std::string_view commissionInsertStatement();

} // namespace tavrel::erp
