/*
 * Builds the SQL texts by joining fixed fragments with decimal numbers from std::to_string and
 * date literals from sqlDateLiteral; nothing here runs a statement. The check, count and deletion
 * of commission rows share one key built by commissionRowStatement, so for the same arguments they
 * match the same rows. The three lock statements share one lock-name expression that the server
 * evaluates. The fixed texts are returned as views of string literals, which stay valid for the
 * whole program.
 */
#include "erp/statements.h"

#include <initializer_list>

namespace tavrel::erp {
namespace {

// Adds up the pieces' lengths first so the result is allocated once, then appends them in order;
// an empty list gives an empty string.
std::string join(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

// The row key shared by the finalised-row check and the pending-row deletion.
std::string commissionRowStatement(std::string_view head, int empresa, int orderCode,
                                   int sponsorCode, std::string_view entryType,
                                   std::string_view status) {
    // The head must end in "empresa = "; numbers go in bare, and the entry type and status go in
    // double quotes. For empresa 1, order 42, sponsor 7, "PEDIDO" and "A" the rest reads: 1 and
    // movimento = 42 and cliente = 7 and tipo = "PEDIDO" and status = "A".
    return join({head, std::to_string(empresa), " and movimento = ", std::to_string(orderCode),
                 " and cliente = ", std::to_string(sponsorCode), " and tipo = \"", entryType, "\"",
                 " and status = ", "\"", status, "\"", " "});
}

} // namespace

// Compares both the year and the month with the server's current_date, so the same month of
// another year is left out; the leading " and" lets it follow the fixed where clause.
std::string orderMonthFilter() {
    return " and YEAR(pedido.data_encerrado) = year(current_date) and "
           "MONTH(pedido.data_encerrado) = MONTH(current_date) ";
}

std::string orderPreviousMonthFilter() {
    // The interval is subtracted before YEAR and MONTH are taken, which keeps the two in step: in
    // January both name December of the year before.
    return " and YEAR(pedido.data_encerrado) = year(current_date - interval 1 month) and "
           "MONTH(pedido.data_encerrado) = MONTH(current_date - interval 1 month) ";
}

std::string orderDayFilter(DateTime day) {
    return join({" and pedido.data_encerrado = ", sqlDateLiteral(day)});
}

std::string orderStatement(std::string_view filter, int movementType) {
    // The filter goes between the fixed condition and the closed-status condition and must start
    // with " and".
    std::string text = join({"select status, data, data_encerrado, perccomissao, codigo, cliente, "
                             "forma_pagto,  condicao from pedido where pedido.codigo <> 0 ",
                             filter, " and pedido.status = \"F\" "});
    // A movement type of 0 or less adds no condition, which gives every type.
    if (movementType > 0) {
        text.append(" and pedido.tipomovimento = ").append(std::to_string(movementType));
    }
    text.append(" order by pedido.codigo");
    return text;
}

std::string levelsStatement() {
    return "select nivel, nivel_comissao.percentual, comissaoporvalor  from nivel_comissao "
           "order by nivel ";
}

std::string itemSumStatement(int orderCode) {
    // Only items whose product's group is marked "S" are summed; an item without a product or
    // group row fails that condition too.
    return join({" select sum(i.total) as valor, sum(juroscheque) as juros  from items_pedido i "
                 " left outer join pedido on pedido.codigo = i.pedido "
                 " left outer join produto on produto.codigo = i.produto "
                 " left outer join grupo on grupo.codigo = produto.grupo "
                 " where grupo.geracomissao = \"S\"  and i.pedido = ",
                 std::to_string(orderCode)});
}

std::string buyerCheckStatement(int buyerCode, DateTime periodStart, DateTime periodEnd) {
    const std::string buyer = std::to_string(buyerCode);
    // The buyer code appears twice, once for the subquery's orders and once for the cliente row.
    // Both period bounds are inclusive, and with no closed order in the period the sum is NULL.
    return join({"select codigo, ativo, compra_minima, (select sum(pedido.soma) total from pedido "
                 "where cliente = ",
                 buyer, " and pedido.data_encerrado >= ", sqlDateLiteral(periodStart),
                 " and pedido.data_encerrado <= ", sqlDateLiteral(periodEnd),
                 " and pedido.status = \"F\" ) as total ", " from cliente ",
                 " where codigo = ", buyer});
}

std::string sponsorLookupStatement(int memberCode, DateTime periodStart, DateTime periodEnd) {
    // The subquery sums the orders of cliente.cliente, the member's sponsor, while the outer join
    // fetches that sponsor's row as clie; when the member names no sponsor, clie's columns are
    // NULL.
    return join({"select clie.codigo, clie.ativo, clie.compra_minima, (select sum(pedido.soma) "
                 "total from pedido where cliente = cliente.cliente  and pedido.data_encerrado >= ",
                 sqlDateLiteral(periodStart),
                 " and pedido.data_encerrado <= ", sqlDateLiteral(periodEnd),
                 " and pedido.status = \"F\" ) as total ", " from cliente ",
                 " left outer join cliente clie on clie.codigo = cliente.cliente ",
                 " where cliente.codigo = ", std::to_string(memberCode)});
}

std::string finalisedRowCheckStatement(int empresa, int orderCode, int sponsorCode,
                                       std::string_view entryType) {
    return commissionRowStatement("select codigo from comissao_clie  where empresa = ", empresa,
                                  orderCode, sponsorCode, entryType, kFinalisedStatus);
}

std::string pendingRowDeletionStatement(int empresa, int orderCode, int sponsorCode,
                                        std::string_view entryType) {
    return commissionRowStatement("delete from comissao_clie  where empresa = ", empresa, orderCode,
                                  sponsorCode, entryType, kPendingStatus);
}

std::string pendingRowCountStatement(int empresa, int orderCode, int sponsorCode,
                                     std::string_view entryType) {
    return commissionRowStatement("select count(*) as pending from comissao_clie  where empresa = ",
                                  empresa, orderCode, sponsorCode, entryType, kPendingStatus);
}

std::string_view commissionInsertStatement() {
    // Thirteen columns take thirteen parameters in the same order; the percentual column is bound
    // through :perc.
    return "insert into comissao_clie(usuario, empresa, data, data_movimento, movimento, tipo, "
           "cliente, valor, comissao, percentual, status, previsao, nivel) values(:usuario, "
           ":empresa, :data, :data_movimento, :movimento,  :tipo, :cliente, :valor, "
           ":comissao,:perc, :status, :previsao, :nivel)";
}

namespace {

// A lock name holds at most 64 characters: the prefix "tavrel." and at most
// this many of the database's name.
constexpr int kDatabaseNameChars = 57;

const std::string& lockName() {
    // Built once, on first use. The server evaluates it, so the name follows the session's current
    // database, and coalesce leaves just "tavrel." when none is selected. Seven prefix characters
    // plus 57 keep the name at 64.
    static const std::string name = "concat('tavrel.', left(coalesce(database(), ''), " +
                                    std::to_string(kDatabaseNameChars) + "))";
    return name;
}

} // namespace

std::string runLockStatement(long long waitSeconds) {
    return "select get_lock(" + lockName() + ", " + std::to_string(waitSeconds) + ") as taken";
}

std::string runLockReleaseStatement() {
    return "do release_lock(" + lockName() + ")";
}

std::string runLockHolderStatement() {
    return "select is_used_lock(" + lockName() + ") as holder";
}

std::string sessionStatement(unsigned long long sessionId) {
    return "select user, host, command, time from information_schema.processlist where id = " +
           std::to_string(sessionId);
}

std::string endStatementStatement(unsigned long sessionId) {
    return "kill query " + std::to_string(sessionId);
}

std::string_view wsrepOnStatement() {
    return "show variables like 'wsrep_on'";
}

std::string_view wsrepStatusStatement() {
    return "show status like 'wsrep%'";
}

std::string_view readCommittedStatement() {
    return "set session transaction isolation level read committed";
}

std::string_view causalWaitStatement() {
    // The "set statement ... for" form applies wsrep_sync_wait to this one select only, so the
    // session's own setting is unchanged afterwards.
    return "set statement wsrep_sync_wait = 1 for select 1";
}

std::string_view nodeAddressesStatement() {
    return "select @@wsrep_cluster_address as cluster_address, @@wsrep_node_address as "
           "node_address";
}

std::string_view memberNamesStatement() {
    return "select node_uuid, node_name from mysql.wsrep_cluster_members order by node_uuid";
}

} // namespace tavrel::erp
