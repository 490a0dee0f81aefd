/*
 * Seeds a test database with the small network and lists the six commission rows a complete run is
 * expected to write, in the same columns and order commissionRows reads, so a test can compare the
 * two vectors directly.
 */
#include "support/small_network.h"

namespace tavrel::testing {

void insertSmallNetwork(TestDatabase& database) {
    database.exec("INSERT INTO nivel_comissao (nivel, percentual, comissaoporvalor) VALUES "
                  "(1, 10, 0), (2, 2.5, 1)");
    database.exec("INSERT INTO grupo (codigo, descricao, geracomissao) VALUES "
                  "(1, 'Suplementos', 'S'), (2, 'Brindes', 'N')");
    database.exec("INSERT INTO produto (codigo, descricao, grupo, preco) VALUES "
                  "(1, 'Whey protein', 1, 400), (2, 'Sacola', 2, 5)");
    database.exec("INSERT INTO cliente (codigo, nome, cliente, ativo, compra_minima) VALUES "
                  "(10, 'Ana', NULL, 'S', NULL), (20, 'Bruno', 10, 'S', 0), "
                  "(30, 'Carla', 20, 'S', 100)");
    // Each order totals 805: 800 from two units of product 1 at 400, whose group generates
    // commission, and 5 from product 2, whose group does not.
    for (const char* order : {"500", "501", "502"}) {
        database.exec(std::string("INSERT INTO pedido (codigo, cliente, status, data, "
                                  "data_encerrado, perccomissao, tipomovimento, soma) VALUES (") +
                      order + ", 30, 'F', CURRENT_DATE, CURRENT_DATE, 50, 1, 805)");
        database.exec(std::string("INSERT INTO items_pedido (pedido, produto, quantidade, "
                                  "unitario, total, juroscheque) VALUES (") +
                      order + ", 1, 2, 400, 800, 20), (" + order + ", 2, 1, 5, 5, 0)");
    }
}

std::vector<Row> expectedCommissionRows() {
    std::vector<Row> rows;
    for (const char* order : {"500", "501", "502"}) {
        // Base (800 - 20) × 50 % = 390.00; level 1 pays 10 %, 39.00, to member 20, sponsor of
        // buyer 30; level 2 pays the fixed 2.50 to member 10.
        rows.push_back({order, "20", "390.00", "39.00", "1", "A"});
        rows.push_back({order, "10", "390.00", "2.50", "2", "A"});
    }
    return rows;
}

std::vector<Row> commissionRows(TestDatabase& database) {
    return database.rows("SELECT movimento, cliente, valor, comissao, nivel, status "
                         "FROM comissao_clie ORDER BY movimento, nivel");
}

} // namespace tavrel::testing
