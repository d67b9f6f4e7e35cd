-- Demo data set: the fleet (vehicles active and inactive, plates written with hyphen, with a
-- blank and with neither), owners, carriers, drivers, expense types and travel categories.

INSERT INTO KORVA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES
    (1, 'VW 24.280 Constellation'), (2, 'Mercedes-Benz Accelo 1016'),
    (3, 'Renault Master Furgão'), (4, 'Scania R 450'), (5, 'Volvo FH 540');

INSERT INTO KORVA_FRO.DENOMINACAO (CODIGO_DENOMINACAO, DESCRICAO) VALUES
    (1, 'Caminhão Truck'), (2, 'Caminhão Toco'), (3, 'Van Furgão'), (4, 'Carreta Baú');

INSERT INTO KORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3,
                                  ID_INTEGRACAO_RAVEX) VALUES
    (1, 'Truck', 12000, 45, '901'), (2, 'Toco', 6000, 30, NULL),
    (3, 'Utilitário', 1500, 12, NULL), (4, 'Carreta', 27000, 90, NULL);

-- The São Paulo branch's own fleet, a carrier and a self-employed driver.
INSERT INTO KORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF,
                                    ID_INTEGRACAO_RAVEX) VALUES
    (1, 'Korva Alimentos Ltda - São Paulo', '61.473.528/0003-34', NULL),
    (2, 'Transportes Rápido Sul Ltda', '72.946.183/0001-43', '4455'),
    (3, 'José Roberto Lima', '456.789.123-64', NULL);

INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, CGC, RAZAO_SOCIAL)
VALUES (1, 3001, '72.946.183/0001-43', 'Transportes Rápido Sul Ltda');

INSERT INTO KORVA_FIS.BEM (ID_BEM, DESCRICAO, DATA_AQUISICAO) VALUES
    (1, 'Caminhão VW 24.280 ABC-1234', '2021-03-15 00:00:00'),
    (2, 'Caminhão MB Accelo DEF 5678', '2019-08-01 00:00:00');

INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, ATIVO_INATIVO,
    NUMERO_PATRIMONIO, CODIGO_MODELO, CODIGO_DENOMINACAO, CODIGO_PROPRIETARIO, CODIGO_TIPO, ID_BEM,
    TIPO_RODADO, CAPACIDADE_CARGA, CAPACIDADE_M3, TARA_KG, ID_INTEGRACAO_RAVEX,
    ID_INTEGRACAO_TRAFEGUS) VALUES
    (101, 'ABC-1234', 'SP', 'A', 'FR-0101', 1, 1, 1, 1, 1, '01', 12000, 45, 8500, '9001', NULL),
    (102, 'DEF 5678', 'SP', 'A', 'FR-0102', 2, 2, 1, 2, 2, '02', 6000, 30, 4200, NULL, NULL),
    (103, 'GHI1J23', 'SP', 'A', 'FR-0103', 3, 3, 2, 3, NULL, '04', 1500, 12, 2100, NULL, '77310'),
    (104, 'JKL-9012', 'MG', 'I', 'FR-0104', 1, 1, 1, 1, NULL, '01', 12000, 45, 8600, NULL, NULL),
    (105, 'MNO 3456', 'PR', 'A', 'FR-0105', 4, 4, 3, 4, NULL, '00', 27000, 90, 14500, NULL, NULL),
    (106, 'PQR-7A90', 'PR', 'A', 'FR-0106', 5, 1, 2, 1, NULL, '03', 12000, 45, 8900, NULL, NULL),
    (107, 'STU4C56', 'SP', 'A', 'FR-0107', 3, 3, 1, 3, NULL, '05', 800, 8, 1900, NULL, NULL);

INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE, CARGO,
                                  ID_MOTORISTA_TRAFEGUS) VALUES
    (1, 'Antônio Marcos da Silva', 4001, 'Motorista', NULL),
    (2, 'Paulo Henrique Souza', 4002, 'Ajudante de Entregas', NULL),
    (3, 'Luiz Fernando Rocha', 4003, 'Motorista', '5521');

INSERT INTO KORVA_FRO.CATEGORIA_VIAGEM (ID_CATEGORIA_VIAGEM, DESCRICAO) VALUES
    (1, 'Entrega Urbana'), (2, 'Viagem Intermunicipal');

INSERT INTO KORVA_FRO.GRUPO_DESPESA (ID_GRUPO_DESPESA, DESCRICAO) VALUES
    (1, 'Despesas de Viagem'), (2, 'Abastecimento'), (3, 'Diárias');

INSERT INTO KORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA,
                                    NECESSITA_APROVACAO) VALUES
    (1, 'Pedágio', 1, 0), (2, 'Combustível', 2, 0), (3, 'Alimentação', 3, 1),
    (4, 'Estacionamento', 1, 1);

-- Suppliers: the branches themselves (tolls are booked with the branch as supplier) and a
-- fuel station.
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES
    (1, 2003), (2, 2005), (3, 3002), (4, 2004);
