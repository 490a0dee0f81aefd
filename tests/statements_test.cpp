// Every statement the engine sends (the run's own, and those of its turn on
// the database: the run lock and a cluster's), compared with its text written
// out in full:
// what the ERP's database sees, every blank counted. A row is one statement in
// one case; its text is split over lines only where a literal must be.
#include "erp/statements.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel::erp {
namespace {

using testing::PrintTo;

// Turns a calendar day into the DateTime the statement builders take, so a row can say date(2019,
// 5, 10). It dereferences encodeDate's result unchecked, and each day the table passes is a real
// one: 2019-05-10, 0987-01-02, 2019-03-15 and 2019-03-16.
DateTime date(int year, int month, int day) {
    return *encodeDate(year, month, day);
}

// One row of the table. Its name identifies the instance in the test output, and its text is the
// exact string the statement must equal.
struct StatementCase {
    const char* name;
    // A plain function pointer, so each row's lambda must capture nothing and return exactly
    // std::string. That is why rows whose builder returns another type, such as
    // commissionInsertStatement or readCommittedStatement, wrap the call in std::string(...);
    // without that, the lambda would not convert to this pointer.
    std::string (*statement)();
    // Compared whole, so doubled blanks ("forma_pagto,  condicao", "pedido.codigo <> 0  and") and
    // trailing ones ("order by nivel ", "status = \"F\" ") belong to the expected text. Removing
    // one fails the row.
    const char* text;
};

// The order rows pin down how the movement type is added. A positive type (12, 3, 5) appends "and
// pedido.tipomovimento = N" before the ordering, while 0 and -1 append nothing. The day filter
// writes its literal as 'yyyy-mm-dd' zero-padded, so 987-1-2 becomes '0987-01-02'. The three
// run-lock rows share one lock name: 'tavrel.' (7 characters) followed by at most 57 characters of
// the current database name, or nothing when database() is null. That caps the name at 64
// characters. Negative numbers, such as member -20 or company -2, go into the text with their
// sign.
const StatementCase kStatements[] = {
    {"order_month", [] { return orderStatement(orderMonthFilter(), 0); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and YEAR(pedido.data_encerrado) = year(current_date) "
     "and MONTH(pedido.data_encerrado) = MONTH(current_date)  and pedido.status = \"F\"  "
     "order by pedido.codigo"},
    {"order_month_type_12", [] { return orderStatement(orderMonthFilter(), 12); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and YEAR(pedido.data_encerrado) = year(current_date) "
     "and MONTH(pedido.data_encerrado) = MONTH(current_date)  and pedido.status = \"F\"  "
     "and pedido.tipomovimento = 12 order by pedido.codigo"},
    {"order_day", [] { return orderStatement(orderDayFilter(date(2019, 5, 10)), 0); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and pedido.data_encerrado = '2019-05-10' "
     "and pedido.status = \"F\"  order by pedido.codigo"},
    {"order_day_type_3", [] { return orderStatement(orderDayFilter(date(2019, 5, 10)), 3); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and pedido.data_encerrado = '2019-05-10' "
     "and pedido.status = \"F\"  and pedido.tipomovimento = 3 order by pedido.codigo"},
    // A negative movement type adds nothing, as 0 does.
    {"order_day_type_minus_1", [] { return orderStatement(orderDayFilter(date(2019, 5, 10)), -1); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and pedido.data_encerrado = '2019-05-10' "
     "and pedido.status = \"F\"  order by pedido.codigo"},
    // The day's literal: four-digit year, two-digit month and day, in single quotes.
    {"order_day_literal_zero_padded",
     [] { return orderStatement(orderDayFilter(date(987, 1, 2)), 0); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and pedido.data_encerrado = '0987-01-02' "
     "and pedido.status = \"F\"  order by pedido.codigo"},
    {"order_previous_month", [] { return orderStatement(orderPreviousMonthFilter(), 0); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and YEAR(pedido.data_encerrado) = "
     "year(current_date - interval 1 month) and MONTH(pedido.data_encerrado) = "
     "MONTH(current_date - interval 1 month)  and pedido.status = \"F\"  "
     "order by pedido.codigo"},
    {"order_previous_month_type_5", [] { return orderStatement(orderPreviousMonthFilter(), 5); },
     "select status, data, data_encerrado, perccomissao, codigo, cliente, forma_pagto,  condicao "
     "from pedido where pedido.codigo <> 0  and YEAR(pedido.data_encerrado) = "
     "year(current_date - interval 1 month) and MONTH(pedido.data_encerrado) = "
     "MONTH(current_date - interval 1 month)  and pedido.status = \"F\"  "
     "and pedido.tipomovimento = 5 order by pedido.codigo"},
    {"levels", [] { return levelsStatement(); },
     "select nivel, nivel_comissao.percentual, comissaoporvalor  from nivel_comissao "
     "order by nivel "},
    {"item_sums", [] { return itemSumStatement(500); },
     " select sum(i.total) as valor, sum(juroscheque) as juros  from items_pedido i  "
     "left outer join pedido on pedido.codigo = i.pedido  left outer join produto on "
     "produto.codigo = i.produto  left outer join grupo on grupo.codigo = produto.grupo  "
     "where grupo.geracomissao = \"S\"  and i.pedido = 500"},
    {"buyer_check", [] { return buyerCheckStatement(30, date(2019, 3, 15), date(2019, 3, 16)); },
     "select codigo, ativo, compra_minima, (select sum(pedido.soma) total from pedido "
     "where cliente = 30 and pedido.data_encerrado >= '2019-03-15' "
     "and pedido.data_encerrado <= '2019-03-16' and pedido.status = \"F\" ) as total  "
     "from cliente  where codigo = 30"},
    {"sponsor_lookup",
     [] { return sponsorLookupStatement(30, date(2019, 3, 15), date(2019, 3, 16)); },
     "select clie.codigo, clie.ativo, clie.compra_minima, (select sum(pedido.soma) total "
     "from pedido where cliente = cliente.cliente  and pedido.data_encerrado >= '2019-03-15' "
     "and pedido.data_encerrado <= '2019-03-16' and pedido.status = \"F\" ) as total  "
     "from cliente  left outer join cliente clie on clie.codigo = cliente.cliente  "
     "where cliente.codigo = 30"},
    {"sponsor_lookup_negative_member",
     [] { return sponsorLookupStatement(-20, date(2019, 3, 15), date(2019, 3, 15)); },
     "select clie.codigo, clie.ativo, clie.compra_minima, (select sum(pedido.soma) total "
     "from pedido where cliente = cliente.cliente  and pedido.data_encerrado >= '2019-03-15' "
     "and pedido.data_encerrado <= '2019-03-15' and pedido.status = \"F\" ) as total  "
     "from cliente  left outer join cliente clie on clie.codigo = cliente.cliente  "
     "where cliente.codigo = -20"},
    {"finalised_row_check", [] { return finalisedRowCheckStatement(1, 500, 20, kOrderEntryType); },
     "select codigo from comissao_clie  where empresa = 1 and movimento = 500 and cliente = 20 "
     "and tipo = \"PEDIDO\" and status = \"F\" "},
    {"pending_row_deletion",
     [] { return pendingRowDeletionStatement(-2, 500, 20, kOrderEntryType); },
     "delete from comissao_clie  where empresa = -2 and movimento = 500 and cliente = 20 "
     "and tipo = \"PEDIDO\" and status = \"A\" "},
    {"pending_row_count", [] { return pendingRowCountStatement(1, 500, 20, kOrderEntryType); },
     "select count(*) as pending from comissao_clie  where empresa = 1 and movimento = 500 "
     "and cliente = 20 and tipo = \"PEDIDO\" and status = \"A\" "},
    {"commission_insert", [] { return std::string(commissionInsertStatement()); },
     "insert into comissao_clie(usuario, empresa, data, data_movimento, movimento, tipo, cliente, "
     "valor, comissao, percentual, status, previsao, nivel) values(:usuario, :empresa, :data, "
     ":data_movimento, :movimento,  :tipo, :cliente, :valor, :comissao,:perc, :status, "
     ":previsao, :nivel)"},
    {"run_lock_300", [] { return runLockStatement(300); },
     "select get_lock(concat('tavrel.', left(coalesce(database(), ''), 57)), 300) as taken"},
    {"run_lock_release", [] { return runLockReleaseStatement(); },
     "do release_lock(concat('tavrel.', left(coalesce(database(), ''), 57)))"},
    {"run_lock_holder", [] { return runLockHolderStatement(); },
     "select is_used_lock(concat('tavrel.', left(coalesce(database(), ''), 57))) as holder"},
    {"lock_holder_session", [] { return sessionStatement(42); },
     "select user, host, command, time from information_schema.processlist where id = 42"},
    {"end_statement", [] { return endStatementStatement(42); }, "kill query 42"},
    {"read_committed", [] { return std::string(readCommittedStatement()); },
     "set session transaction isolation level read committed"},
    {"wsrep_on", [] { return std::string(wsrepOnStatement()); }, "show variables like 'wsrep_on'"},
    {"wsrep_status", [] { return std::string(wsrepStatusStatement()); },
     "show status like 'wsrep%'"},
    {"causal_wait", [] { return std::string(causalWaitStatement()); },
     "set statement wsrep_sync_wait = 1 for select 1"},
    {"node_addresses", [] { return std::string(nodeAddressesStatement()); },
     "select @@wsrep_cluster_address as cluster_address, @@wsrep_node_address as node_address"},
    {"member_names", [] { return std::string(memberNamesStatement()); },
     "select node_uuid, node_name from mysql.wsrep_cluster_members order by node_uuid"},
};

// No fixture state is needed: each row of kStatements becomes its own instance of the one test
// below.
class StatementText : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementText, IsTheTextWrittenOut) {
    // The statement is built fresh inside the test, and on a mismatch EXPECT_EQ prints both full
    // strings, so a missing blank shows where the texts part.
    EXPECT_EQ(GetParam().statement(), GetParam().text);
}

// ValuesIn takes every element of kStatements, so a row added to the array is tested with no other
// change. The fourth argument, testing::caseName, is the generator gtest uses to name each
// instance.
INSTANTIATE_TEST_SUITE_P(Sent, StatementText, ::testing::ValuesIn(kStatements), testing::caseName);

} // namespace
} // namespace tavrel::erp
