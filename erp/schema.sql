-- The reference ERP schema: the seven tables that tavrel reads and writes, with
-- the columns it names plus a few of the ERP's own, and the indexes that keep
-- each of its statements off a full table scan. tavrel never creates or changes
-- a schema; this file sets up test, demo and benchmark databases.
--
-- Which index serves which statement:
--   pedido_encerrado       order statement, day filter (data_encerrado = day, status "F")
--                          and the month filter's scan of the closed orders
--   pedido_cliente         buyer check and sponsor lookup sub-selects
--                          (cliente, status, data_encerrado; soma read from the index)
--   items_pedido_pedido    item-sum statement (i.pedido = order)
--   PRIMARY KEYs           item-sum joins (pedido, produto, grupo), sponsor lookup
--                          (cliente.codigo and the self-join clie.codigo), levels
--   comissao_clie_chave    finalised-row check and pending-row deletion
--                          (empresa, movimento, cliente, tipo, status)

CREATE TABLE grupo (
  codigo INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(60) NOT NULL DEFAULT '',
  geracomissao CHAR(1) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE produto (
  codigo INT NOT NULL PRIMARY KEY,
  descricao VARCHAR(120) NOT NULL DEFAULT '',
  grupo INT NULL,
  preco DECIMAL(15,2) NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cliente (
  codigo INT NOT NULL PRIMARY KEY,
  nome VARCHAR(120) NOT NULL DEFAULT '',
  cliente INT NULL,
  ativo VARCHAR(20) NULL,
  compra_minima DECIMAL(15,2) NULL,
  cidade VARCHAR(60) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE pedido (
  codigo INT NOT NULL PRIMARY KEY,
  cliente INT NULL,
  status CHAR(1) NULL,
  data DATE NULL,
  data_encerrado DATE NULL,
  perccomissao DECIMAL(7,2) NULL,
  forma_pagto INT NULL,
  condicao INT NULL,
  tipomovimento INT NULL,
  soma DECIMAL(15,2) NULL,
  observacao VARCHAR(200) NOT NULL DEFAULT '',
  KEY pedido_encerrado (data_encerrado, status, tipomovimento),
  KEY pedido_cliente (cliente, status, data_encerrado, soma)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE items_pedido (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  pedido INT NOT NULL,
  produto INT NULL,
  quantidade DECIMAL(15,3) NOT NULL DEFAULT 1,
  unitario DECIMAL(15,2) NOT NULL DEFAULT 0,
  total DECIMAL(15,2) NULL,
  juroscheque DECIMAL(15,2) NULL,
  KEY items_pedido_pedido (pedido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE nivel_comissao (
  nivel INT NOT NULL PRIMARY KEY,
  percentual DECIMAL(15,4) NULL,
  comissaoporvalor INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE comissao_clie (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  usuario INT NULL,
  empresa INT NULL,
  data DATE NULL,
  data_movimento DATE NULL,
  movimento INT NULL,
  tipo VARCHAR(20) NULL,
  cliente INT NULL,
  valor DECIMAL(15,2) NULL,
  comissao DECIMAL(15,2) NULL,
  percentual DECIMAL(15,4) NULL,
  status CHAR(1) NULL,
  previsao CHAR(1) NULL,
  nivel INT NULL,
  KEY comissao_clie_chave (empresa, movimento, cliente, tipo, status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
