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
// The month before the server's current one (the run asked for it on its
// command line), for a run just after a month's end that completes its last day.
std::string orderPreviousMonthFilter();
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

// Counts ("pending") the rows that pendingRowDeletionStatement would remove:
// the same condition, for a run that writes nothing.
std::string pendingRowCountStatement(int empresa, int orderCode, int sponsorCode,
                                     std::string_view entryType);

// The one statement with named parameters.
std::string_view commissionInsertStatement();

// An extra session of a run that walks its orders on several: each statement
// reads what is committed when it starts and locks only the rows it finds,
// without the gaps beside them, so that two sessions deleting and inserting
// rows of different orders side by side do not wait for each other.
std::string_view readCommittedStatement();

// The run lock: a named lock per database, taken with a wait in seconds
// ("taken" 1 when won), given back, and who holds it ("holder", a session id,
// NULL when nobody).
std::string runLockStatement(long long waitSeconds);
std::string runLockReleaseStatement();
std::string runLockHolderStatement();
// What the process list shows of a session (user, host, command, time).
std::string sessionStatement(unsigned long long sessionId);
// Ends the statement that another session of the same user is running, as
// the mysql client does on Ctrl+C.
std::string endStatementStatement(unsigned long sessionId);

// A Galera cluster node's own words: whether wsrep is on (SHOW, so that a
// server without the variable answers with no row), its wsrep status, one
// read that waits until the node has applied every write set ordered before
// it, where the node looks for its cluster, and the members' names.
std::string_view wsrepOnStatement();
std::string_view wsrepStatusStatement();
std::string_view causalWaitStatement();
std::string_view nodeAddressesStatement();
std::string_view memberNamesStatement();

} // namespace tavrel::erp
