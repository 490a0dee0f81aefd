// The statement texts are what the ERP's database sees: every blank counts.
#include "erp/statements.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tavrel::erp {
namespace {

using testing::PrintTo;

// The fixed pieces as the system spells them.
const std::string kOrderHead = "select status, data, data_encerrado, perccomissao, codigo, "
                               "cliente, forma_pagto,  condicao from pedido where "
                               "pedido.codigo <> 0 ";
const std::string kMonth = " and YEAR(pedido.data_encerrado) = year(current_date) and "
                           "MONTH(pedido.data_encerrado) = MONTH(current_date) ";
const std::string kDay = " and pedido.data_encerrado = ";
const std::string kClosed = " and pedido.status = \"F\" ";
const std::string kType = " and pedido.tipomovimento = ";
const std::string kOrderBy = " order by pedido.codigo";
const std::string kSponsorHead = "select clie.codigo, clie.ativo, clie.compra_minima, (select "
                                 "sum(pedido.soma) total from pedido where cliente = "
                                 "cliente.cliente  and pedido.data_encerrado >= ";
const std::string kUpTo = " and pedido.data_encerrado <= ";
const std::string kTotal = " and pedido.status = \"F\" ) as total ";
const std::string kFromCliente = " from cliente ";
const std::string kSelfJoin = " left outer join cliente clie on clie.codigo = cliente.cliente ";
const std::string kWhereMember = " where cliente.codigo = ";

// Each statement is as long as its fixed pieces, counted one by one, and its
// numbers and date literals: a blank dropped from or added to any piece of
// the product shows here, whatever the constants above say.
TEST(Statements, AreAsLongAsTheirPieces) {
    const DateTime day = *encodeDate(2019, 5, 10);
    constexpr std::size_t kDateLiteral = 12; // '2019-05-10' with its quotes
    EXPECT_EQ(orderMonthFilter().size(), 109u);
    EXPECT_EQ(orderDayFilter(day).size(), 29u + kDateLiteral);
    EXPECT_EQ(orderStatement(orderMonthFilter(), 0).size(), 128u + 109u + 25u + 23u);
    EXPECT_EQ(orderStatement(orderDayFilter(day), 3).size(),
              128u + 29u + kDateLiteral + 25u + 28u + 1u + 23u);
    EXPECT_EQ(sponsorLookupStatement(7, day, day).size(),
              157u + kDateLiteral + 30u + kDateLiteral + 36u + 14u + 63u + 24u + 1u);
}

struct OrderCase {
    const char* name;
    bool month;
    int movementType;
    std::string expected;
};

class OrderStatementTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderStatementTest, JoinsItsPieces) {
    const OrderCase& c = GetParam();
    const std::string filter =
        c.month ? orderMonthFilter() : orderDayFilter(*encodeDate(2019, 5, 10));
    EXPECT_EQ(orderStatement(filter, c.movementType), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, OrderStatementTest,
    ::testing::Values(
        OrderCase{"month_all_types", true, 0,
                  "select status, data, data_encerrado, perccomissao, codigo, cliente, "
                  "forma_pagto,  condicao from pedido where pedido.codigo <> 0  and "
                  "YEAR(pedido.data_encerrado) = year(current_date) and "
                  "MONTH(pedido.data_encerrado) = MONTH(current_date)  and pedido.status = \"F\" "
                  " order by pedido.codigo"},
        OrderCase{"day_type_3", false, 3,
                  "select status, data, data_encerrado, perccomissao, codigo, cliente, "
                  "forma_pagto,  condicao from pedido where pedido.codigo <> 0  and "
                  "pedido.data_encerrado = '2019-05-10' and pedido.status = \"F\"  and "
                  "pedido.tipomovimento = 3 order by pedido.codigo"},
        OrderCase{"day_negative_type", false, -1,
                  kOrderHead + kDay + "'2019-05-10'" + kClosed + kOrderBy},
        OrderCase{"month_type_12", true, 12,
                  kOrderHead + kMonth + kClosed + kType + "12" + kOrderBy}),
    testing::caseName);

TEST(Statements, Levels) {
    EXPECT_EQ(levelsStatement(),
              "select nivel, nivel_comissao.percentual, comissaoporvalor  from nivel_comissao "
              "order by nivel ");
}

TEST(Statements, ItemSums) {
    EXPECT_EQ(itemSumStatement(500),
              " select sum(i.total) as valor, sum(juroscheque) as juros  from items_pedido i  "
              "left outer join pedido on pedido.codigo = i.pedido  left outer join produto on "
              "produto.codigo = i.produto  left outer join grupo on grupo.codigo = produto.grupo "
              " where grupo.geracomissao = \"S\"  and i.pedido = 500");
}

TEST(Statements, BuyerCheck) {
    const DateTime day = *encodeDate(2019, 3, 15);
    EXPECT_EQ(buyerCheckStatement(30, day, day + 1),
              "select codigo, ativo, compra_minima, (select sum(pedido.soma) total from pedido "
              "where cliente = 30 and pedido.data_encerrado >= '2019-03-15' and "
              "pedido.data_encerrado <= '2019-03-16' and pedido.status = \"F\" ) as total  from "
              "cliente  where codigo = 30");
}

TEST(Statements, SponsorLookup) {
    const DateTime day = *encodeDate(2019, 3, 15);
    EXPECT_EQ(sponsorLookupStatement(-20, day, day), kSponsorHead + "'2019-03-15'" + kUpTo +
                                                         "'2019-03-15'" + kTotal + kFromCliente +
                                                         kSelfJoin + kWhereMember + "-20");
}

TEST(Statements, FinalisedRowCheckAndPendingRowDeletion) {
    EXPECT_EQ(finalisedRowCheckStatement(1, 500, 20, "PEDIDO"),
              "select codigo from comissao_clie  where empresa = 1 and movimento = 500 and "
              "cliente = 20 and tipo = \"PEDIDO\" and status = \"F\" ");
    EXPECT_EQ(pendingRowDeletionStatement(-2, 500, 20, "PEDIDO"),
              "delete from comissao_clie  where empresa = -2 and movimento = 500 and cliente = 20 "
              "and tipo = \"PEDIDO\" and status = \"A\" ");
}

TEST(Statements, CommissionInsert) {
    EXPECT_EQ(commissionInsertStatement(),
              "insert into comissao_clie(usuario, empresa, data, data_movimento, movimento, tipo, "
              "cliente, valor, comissao, percentual, status, previsao, nivel) values(:usuario, "
              ":empresa, :data, :data_movimento, :movimento,  :tipo, :cliente, :valor, "
              ":comissao,:perc, :status, :previsao, :nivel)");
}

} // namespace
} // namespace tavrel::erp
