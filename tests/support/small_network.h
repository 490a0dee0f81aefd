// A small sponsor network with orders closed today, for the tests that run
// the whole program: levels (1, 10 %) and (2, fixed 2.50); members 10 <- 20
// <- 30, all active with their minimum met; orders 500, 501 and 502 of member
// 30, each with 800.00 of commission-generating items, 20.00 of cheque
// interest and a commission percentage of 50, so a base of 390.00.
#pragma once

#include "support/test_database.h"

namespace tavrel::testing {

void insertSmallNetwork(TestDatabase& database);

// The rows a complete run writes for it, as (movimento, cliente, valor,
// comissao, nivel, status) in order of movimento and nivel.
std::vector<Row> expectedCommissionRows();
std::vector<Row> commissionRows(TestDatabase& database);

} // namespace tavrel::testing
