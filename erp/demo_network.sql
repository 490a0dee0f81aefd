-- A small believable network for scripts/demo, on the reference schema: a
-- sponsor chain five members deep with an inactive member and members whose
-- minimum purchase is or is not met, product groups with and without
-- commission, orders closed today (and one of them with a finalised
-- commission row and one with a pending row from an earlier run), an open
-- order and one closed two months ago, which the run leaves alone.

INSERT INTO nivel_comissao (nivel, percentual, comissaoporvalor) VALUES
  (1, 10.0000, 0),   -- 10 % of the base to the direct sponsor
  (2, 5.0000, 0),    -- 5 % one step further up
  (3, 2.5000, 1),    -- a fixed 2.50 per order
  (4, 1.0000, NULL); -- 1 % at the fourth step

INSERT INTO grupo (codigo, descricao, geracomissao) VALUES
  (1, 'Suplementos', 'S'),
  (2, 'Cosméticos', 'S'),
  (3, 'Embalagens e brindes', 'N'),
  (4, 'Fretes', NULL);

INSERT INTO produto (codigo, descricao, grupo, preco) VALUES
  (101, 'Whey protein 900 g', 1, 149.90),
  (102, 'Colágeno hidrolisado 300 g', 1, 89.50),
  (201, 'Creme facial noturno', 2, 72.00),
  (301, 'Sacola ecológica', 3, 5.00),
  (401, 'Taxa de entrega', 4, 15.00);

-- codigo, nome, sponsor, ativo, compra_minima
INSERT INTO cliente (codigo, nome, cliente, ativo, compra_minima, cidade) VALUES
  (1, 'Ana Souza', NULL, 'S', NULL, 'Curitiba'),
  (2, 'Bruno Lima', 1, 'S', 100.00, 'Curitiba'),
  (3, 'Carla Mendes', 2, 'S', 0.00, 'Londrina'),
  (4, 'Diego Rocha', 3, 'N', NULL, 'Maringá'),        -- inactive
  (5, 'Elisa Castro', 4, 'S', NULL, 'Maringá'),
  (6, 'Fábio Nunes', 3, 'S', 500.00, 'Cascavel'),     -- minimum not met today
  (7, 'Gabriela Pires', 6, 'S', 0.00, 'Cascavel'),
  (8, 'Heitor Alves', 5, 'S', 50.00, 'Ponta Grossa'),
  (9, 'Isabela Freitas', 7, 'S', 200.00, 'Foz do Iguaçu'); -- buys below her minimum

INSERT INTO pedido (codigo, cliente, status, data, data_encerrado, perccomissao,
                    forma_pagto, condicao, tipomovimento, soma, observacao) VALUES
  (1001, 5, 'F', CURRENT_DATE, CURRENT_DATE, 100, 1, 1, 1, 319.80, ''),
  (1002, 2, 'F', CURRENT_DATE, CURRENT_DATE, 50, 2, 3, 1, 239.40, 'cheque para 30 dias'),
  (1003, 7, 'F', CURRENT_DATE, CURRENT_DATE, 100, 1, 1, 1, 144.00, ''),
  (1004, 9, 'F', CURRENT_DATE, CURRENT_DATE, 100, 1, 1, 1, 89.50, ''),
  (1005, 8, 'F', CURRENT_DATE, CURRENT_DATE, 100, 1, 1, 1, 5.00, 'só brindes'),
  (1006, 3, 'F', CURRENT_DATE, CURRENT_DATE, 80, 1, 1, 1, 161.50, ''),
  (1007, 3, 'A', CURRENT_DATE, NULL, 100, 1, 1, 1, 72.00, 'ainda aberto'),
  (990, 5, 'F', CURRENT_DATE - INTERVAL 2 MONTH, CURRENT_DATE - INTERVAL 2 MONTH, 100, 1, 1, 1,
   149.90, '');

INSERT INTO items_pedido (pedido, produto, quantidade, unitario, total, juroscheque) VALUES
  (1001, 101, 2, 149.90, 299.80, NULL),
  (1001, 301, 1, 5.00, 5.00, NULL),
  (1001, 401, 1, 15.00, 15.00, NULL),
  (1002, 101, 1, 149.90, 149.90, 9.40),
  (1002, 102, 1, 89.50, 89.50, 0),
  (1003, 201, 2, 72.00, 144.00, NULL),
  (1004, 102, 1, 89.50, 89.50, NULL),
  (1005, 301, 1, 5.00, 5.00, NULL),
  (1006, 201, 1, 72.00, 72.00, NULL),
  (1006, 102, 1, 89.50, 89.50, NULL),
  (1007, 201, 1, 72.00, 72.00, NULL),
  (990, 101, 1, 149.90, 149.90, NULL);

-- Bruno's commission on order 1006 was already paid: the run leaves it alone.
-- Carla's pending row on order 1001 comes from an earlier run with a wrong
-- value: the run replaces it.
INSERT INTO comissao_clie (usuario, empresa, data, data_movimento, movimento, tipo, cliente,
                           valor, comissao, percentual, status, previsao, nivel) VALUES
  (37, 1, CURRENT_DATE, CURRENT_DATE, 1006, 'PEDIDO', 2, 129.20, 12.92, 10, 'F', 'S', 1),
  (37, 1, CURRENT_DATE, CURRENT_DATE, 1001, 'PEDIDO', 3, 100.00, 5.00, 5, 'A', 'S', 2);
