// Rows of the reference ERP schema for tests, written through the admin connection.
#pragma once

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrel::testing {

// Writes with four decimals, for example 2.5 as "2.5000" and 123.45 as "123.4500"; an empty
// optional becomes NULL.
inline std::string sqlValue(std::optional<double> v) {
    if (!v) {
        return "NULL";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", *v);
    return buffer;
}
inline std::string sqlValue(std::optional<int> v) {
    return v ? std::to_string(*v) : "NULL";
}
inline std::string sqlValue(std::optional<long long> v) {
    return v ? std::to_string(*v) : "NULL";
}
// Puts the text between single quotes as it is, so the value must hold no quote; a null pointer
// gives NULL.
inline std::string sqlText(const char* v) {
    return v ? std::string("'") + v + "'" : "NULL";
}

// Each method inserts one row through exec and fills the columns a test does not vary with fixed
// values, such as descricao, nome, forma_pagto and condicao.
class ErpData {
public:
    explicit ErpData(TestDatabase& db) : db_(db) {}

    void group(int codigo, const char* geracomissao) {
        db_.exec("insert into grupo(codigo, descricao, geracomissao) values(" +
                 std::to_string(codigo) + ", 'grupo', " + sqlText(geracomissao) + ")");
    }
    void product(int codigo, std::optional<int> grupo) {
        db_.exec("insert into produto(codigo, descricao, grupo) values(" + std::to_string(codigo) +
                 ", 'produto', " + sqlValue(grupo) + ")");
    }
    // By default the member is active ("S") with compra_minima 0.0; std::nullopt as sponsor stores
    // cliente as NULL, which makes a member with no sponsor.
    void member(long long codigo, std::optional<long long> sponsor, const char* ativo = "S",
                std::optional<double> compraMinima = 0.0) {
        db_.exec("insert into cliente(codigo, nome, cliente, ativo, compra_minima) values(" +
                 std::to_string(codigo) + ", 'membro', " + sqlValue(sponsor) + ", " +
                 sqlText(ativo) + ", " + sqlValue(compraMinima) + ")");
    }
    // closed goes into both data and data_encerrado through sqlText, so it is a quoted literal;
    // forma_pagto and condicao are always 1.
    void order(int codigo, std::optional<int> cliente, const char* closed,
               std::optional<double> perccomissao, std::optional<double> soma,
               const char* status = "F", std::optional<int> tipomovimento = 1) {
        db_.exec("insert into pedido(codigo, cliente, status, data, data_encerrado, perccomissao, "
                 "forma_pagto, condicao, tipomovimento, soma) values(" +
                 std::to_string(codigo) + ", " + sqlValue(cliente) + ", " + sqlText(status) + ", " +
                 sqlText(closed) + ", " + sqlText(closed) + ", " + sqlValue(perccomissao) +
                 ", 1, 1, " + sqlValue(tipomovimento) + ", " + sqlValue(soma) + ")");
    }
    void item(int pedido, std::optional<int> produto, std::optional<double> total,
              std::optional<double> juroscheque = 0.0) {
        db_.exec("insert into items_pedido(pedido, produto, total, juroscheque) values(" +
                 std::to_string(pedido) + ", " + sqlValue(produto) + ", " + sqlValue(total) + ", " +
                 sqlValue(juroscheque) + ")");
    }
    void level(int nivel, std::optional<double> percentual, std::optional<int> comissaoporvalor) {
        db_.exec("insert into nivel_comissao(nivel, percentual, comissaoporvalor) values(" +
                 std::to_string(nivel) + ", " + sqlValue(percentual) + ", " +
                 sqlValue(comissaoporvalor) + ")");
    }
    // The other columns are fixed: usuario 1, both dates '2019-01-01', valor 1, percentual 1 and
    // previsao 'S'.
    void commission(int empresa, int movimento, int cliente, const char* status, int nivel = 1,
                    double comissao = 1.0, const char* tipo = "PEDIDO") {
        db_.exec("insert into comissao_clie(usuario, empresa, data, data_movimento, movimento, "
                 "tipo, cliente, valor, comissao, percentual, status, previsao, nivel) values(1, " +
                 std::to_string(empresa) + ", '2019-01-01', '2019-01-01', " +
                 std::to_string(movimento) + ", " + sqlText(tipo) + ", " + std::to_string(cliente) +
                 ", 1, " + sqlValue(std::optional<double>(comissao)) + ", 1, " + sqlText(status) +
                 ", 'S', " + std::to_string(nivel) + ")");
    }

private:
    // This is a reference, so the TestDatabase must outlive this object.
    TestDatabase& db_;
};

// The chain of members 30 -> 20 -> 10 -> 5, all active without a minimum, and
// product 100 of a commission-generating group.
inline void insertChain(ErpData& data) {
    // Group 1 has geracomissao "S" and product 100 is in it; member 5 has no sponsor, and each
    // later member is sponsored by the one before it.
    data.group(1, "S");
    data.product(100, 1);
    data.member(5, std::nullopt);
    data.member(10, 5);
    data.member(20, 10);
    data.member(30, 20);
}

// A network for runs over many orders: the chain with buyer 30; three levels (10 %, 5 %, 2.50
// fixed); orders 1000 and up of buyer 30 closed on `closed` (an SQL expression), each with 800.00
// of commission-generating items less 20.00 of cheque interest at 50 %; and one finalised row, for
// order 1050 and member 10, that no run may touch.
inline constexpr int kChainLevels = 3;

// All orders and all items go in as one multi-row insert per table, so orders must be at least 1;
// with 0 the insert has no value list.
inline void insertChainNetwork(TestDatabase& db, int orders, const std::string& closed) {
    ErpData data(db);
    data.level(1, 10, 0);
    data.level(2, 5, 0);
    data.level(3, 2.5, 1);
    insertChain(data);
    std::string values;
    std::string items;
    // Order codes run from 1000 to 999 + orders, and every tuple but the first gets a comma before
    // it, for example "(1000, 30, ...),(1001, 30, ...)".
    for (int k = 0; k < orders; ++k) {
        const std::string code = std::to_string(1000 + k);
        const std::string separator = k == 0 ? "" : ",";
        // closed is put in without quotes, so it must be a whole SQL expression, such as a quoted
        // date or now().
        values +=
            separator + "(" + code + ", 30, 'F', " + closed + ", " + closed + ", 50, 1, 1, 1, 800)";
        items += separator + "(" + code + ", 100, 800, 20)";
    }
    db.exec("insert into pedido(codigo, cliente, status, data, data_encerrado, perccomissao, "
            "forma_pagto, condicao, tipomovimento, soma) values" +
            values);
    db.exec("insert into items_pedido(pedido, produto, total, juroscheque) values" + items);
    // The finalised row is at level 2 with comissao 123.45; with fewer than 51 orders, order 1050
    // is not in pedido.
    data.commission(1, 1050, 10, "F", 2, 123.45);
}

// What a complete run over insertChainNetwork leaves, whatever came before:
// one pending row per company, order, sponsor and type, the finalised row as it was.
inline void expectOnePendingRowPerKey(TestDatabase& db, int orders) {
    // orders * kChainLevels pending rows are expected, minus the one key held by the finalised
    // row; for example, 100 orders give 299.
    EXPECT_EQ(db.value("select count(*) from comissao_clie where status = 'A'"),
              std::to_string(orders * kChainLevels - 1));
    // Groups by company, order, member and type, keeps each group with more than one row, and
    // expects none.
    EXPECT_EQ(db.value("select count(*) from (select count(*) as n from comissao_clie group by "
                       "empresa, movimento, cliente, tipo having n > 1) as doubled"),
              "0");
    // The finalised row must keep its movimento, cliente and comissao, compared as text.
    EXPECT_EQ(db.rows("select movimento, cliente, comissao from comissao_clie where status = 'F'"),
              (std::vector<Row>{{"1050", "10", "123.45"}}));
}

} // namespace tavrel::testing
