-- Demo data set: companies (one per export layout), database users, states and cities,
-- commercial registrations, clients with their delivery places, and the product catalogue.

-- Six branches of one group; the code is the branch's export layout (1 generic route planner,
-- 2 Visilog, 3 PathFind, 4 Ravex 2.0, 5 Roadnet, 9 any other layout).
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO,
                               BAIRRO, CIDADE, UF, CEP) VALUES
    (1, 'Korva Alimentos Ltda - Campinas', 'Korva Campinas', '61.473.528/0001-72',
        'Rodovia Anhanguera Km 98', 'S/N', 'Vila Boa Vista', 'Campinas', 'SP', '13064-000'),
    (2, 'Korva Alimentos Ltda - Belo Horizonte', 'Korva BH', '61.473.528/0002-53',
        'Avenida Cristiano Machado', '4000', 'União', 'Belo Horizonte', 'MG', '31170-800'),
    (3, 'Korva Alimentos Ltda - São Paulo', 'Korva São Paulo', '61.473.528/0003-34',
        'Rua Guaicurus', '1200', 'Água Branca', 'São Paulo', 'SP', '05033-002'),
    (4, 'Korva Alimentos Ltda - Curitiba', 'Korva Curitiba', '61.473.528/0004-15',
        'Rua João Bettega', '3500', 'Cidade Industrial', 'Curitiba', 'PR', '81350-000'),
    (5, 'Korva Alimentos Ltda - Ribeirão Preto', 'Korva Ribeirão', '61.473.528/0005-04',
        'Avenida Presidente Castelo Branco', '2550', 'Campos Elíseos', 'Ribeirão Preto', 'SP',
        '14085-000'),
    (9, 'Korva Alimentos Ltda - Londrina', 'Korva Londrina', '61.473.528/0009-20',
        'Avenida Tiradentes', '6000', 'Jardim Rosicler', 'Londrina', 'PR', '86072-000');

INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (1058);

-- KORVA works with every branch; LOGISTICA only with São Paulo and Ribeirão Preto; VENDAS only
-- with Campinas.
INSERT INTO KORVA.USUARIO (USUARIO, NOME, CODIGO_EMPRESA_PADRAO) VALUES
    ('KORVA', 'Administrador do Sistema', 3),
    ('LOGISTICA', 'Roberta Nogueira (Logística)', 5),
    ('VENDAS', 'Marcelo Tavares (Vendas)', 1);
INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES
    ('KORVA', 1), ('KORVA', 2), ('KORVA', 3), ('KORVA', 4), ('KORVA', 5), ('KORVA', 9),
    ('LOGISTICA', 3), ('LOGISTICA', 5),
    ('VENDAS', 1);
INSERT OR IGNORE INTO main.ORA_USERS (USERNAME) VALUES ('KORVA'), ('LOGISTICA'), ('VENDAS');

INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_IBGE) VALUES
    ('AC', 'Acre', 12), ('AL', 'Alagoas', 27), ('AP', 'Amapá', 16), ('AM', 'Amazonas', 13),
    ('BA', 'Bahia', 29), ('CE', 'Ceará', 23), ('DF', 'Distrito Federal', 53),
    ('ES', 'Espírito Santo', 32), ('GO', 'Goiás', 52), ('MA', 'Maranhão', 21),
    ('MT', 'Mato Grosso', 51), ('MS', 'Mato Grosso do Sul', 50), ('MG', 'Minas Gerais', 31),
    ('PA', 'Pará', 15), ('PB', 'Paraíba', 25), ('PR', 'Paraná', 41), ('PE', 'Pernambuco', 26),
    ('PI', 'Piauí', 22), ('RJ', 'Rio de Janeiro', 33), ('RN', 'Rio Grande do Norte', 24),
    ('RS', 'Rio Grande do Sul', 43), ('RO', 'Rondônia', 11), ('RR', 'Roraima', 14),
    ('SC', 'Santa Catarina', 42), ('SP', 'São Paulo', 35), ('SE', 'Sergipe', 28),
    ('TO', 'Tocantins', 17), ('EX', 'Exterior', 99);

INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES
    (1, 'São Paulo', 'SP', 3550308), (2, 'Campinas', 'SP', 3509502),
    (3, 'Jundiaí', 'SP', 3525904), (4, 'Ribeirão Preto', 'SP', 3543402),
    (5, 'Sorocaba', 'SP', 3552205), (6, 'Belo Horizonte', 'MG', 3106200),
    (7, 'Uberlândia', 'MG', 3170206), (8, 'Curitiba', 'PR', 4106902),
    (9, 'Londrina', 'PR', 4113700), (10, 'Rio de Janeiro', 'RJ', 3304557),
    (11, 'Ciudad del Este', 'EX', 9999999);

INSERT INTO KORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES
    (1, 'Grande São Paulo'), (2, 'Interior Paulista'), (3, 'Minas Gerais'), (4, 'Paraná'),
    (5, 'Exportação');

INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES
    (1, 'Carlos Eduardo Martins', 'Carlos Martins'),
    (2, 'Fernanda Lima Representações Comerciais Ltda', 'Fernanda Lima'),
    (3, 'João Batista Ribeiro', 'João Ribeiro');

INSERT INTO KORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO, ID_INTEGRACAO_RAVEX) VALUES
    (1, 'Supermercado', '3101'), (2, 'Padaria', NULL), (3, 'Restaurante', NULL),
    (4, 'Consumidor Final', NULL), (5, 'Atacado', NULL);

INSERT INTO KORVA_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES
    (1, 'VAREJ', 'Varejo'), (2, 'ATACA', 'Atacado'), (3, 'FOODS', 'Food Service'),
    (4, 'PFISI', 'Pessoa Física');

INSERT INTO KORVA_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, DESCRICAO) VALUES
    (1, 'Zona Sul'), (2, 'Zona Oeste'), (3, 'Centro'), (4, 'Interior'), (5, 'Região Sul');

INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,
                                        CONSULTA_SIT_CLIENTE_SEFAZ) VALUES
    (1, 'Venda Normal', 1), (2, 'Bonificação', 0), (3, 'Venda Balcão', NULL);

-- Legal entities: clients (1000 + client code), the branches (2000 + company), carriers and
-- suppliers (3000s) and staff (4000s).
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_PESSOA, CPF_CNPJ) VALUES
    (1101, 'Supermercado Bom Preço Ltda', 'J', '08.245.317/0001-08'),
    (1102, 'Padaria São João Ltda', 'J', '15.367.294/0001-61'),
    (1103, 'Maria Aparecida de Souza', 'F', '123.456.789-09'),
    (1104, 'Restaurante Sabor Mineiro Ltda', 'J', '27.451.983/0001-39'),
    (1105, 'Comércio de Alimentos Cambuí Ltda', 'J', '33.912.845/0001-02'),
    (1106, 'Importadora Del Este S.A.', 'J', NULL),
    (1107, 'José Carlos Pereira', 'F', '234.567.891-73'),
    (1108, 'Mercadinho Estrela Ltda', 'J', '44.127.639/0001-08'),
    (1109, 'Atacadão Ribeirão Preto Ltda', 'J', '50.893.416/0001-54'),
    (1110, 'Supermercado Uberlândia Ltda', 'J', '62.738.154/0001-32'),
    (1111, 'Ana Beatriz Gonçalves', 'F', '345.678.912-28'),
    (1112, 'Empório Curitibano Ltda', 'J', '73.549.281/0001-00'),
    (1113, 'Panificadora Londrina Ltda', 'J', '84.617.392/0001-22'),
    (1114, 'Hotel Belo Horizonte Ltda', 'J', '95.182.736/0001-34'),
    (1115, 'Cantina Nonna Rosa Ltda', 'J', '16.394.827/0001-67'),
    (1117, 'Mercearia Batel Ltda', 'J', '41.628.375/0001-88'),
    (2001, 'Korva Alimentos Ltda - Campinas', 'J', '61.473.528/0001-72'),
    (2002, 'Korva Alimentos Ltda - Belo Horizonte', 'J', '61.473.528/0002-53'),
    (2003, 'Korva Alimentos Ltda - São Paulo', 'J', '61.473.528/0003-34'),
    (2004, 'Korva Alimentos Ltda - Curitiba', 'J', '61.473.528/0004-15'),
    (2005, 'Korva Alimentos Ltda - Ribeirão Preto', 'J', '61.473.528/0005-04'),
    (2009, 'Korva Alimentos Ltda - Londrina', 'J', '61.473.528/0009-20'),
    (3001, 'Transportes Rápido Sul Ltda', 'J', '72.946.183/0001-43'),
    (3002, 'Auto Posto Rodovia dos Bandeirantes Ltda', 'J', '38.472.615/0001-93'),
    (4001, 'Antônio Marcos da Silva', 'F', '567.891.234-82'),
    (4002, 'Paulo Henrique Souza', 'F', '678.912.345-82'),
    (4003, 'Luiz Fernando Rocha', 'F', '789.123.456-64'),
    (4004, 'José Roberto Lima', 'F', '456.789.123-64');

INSERT INTO KORVA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, ID_ENTIDADE, TIPO, DDD, NUMERO,
                                         PRINCIPAL) VALUES
    (1, 1101, 'C', '11', '5571-2300', 1), (2, 1101, 'F', '11', '5571-2399', 0),
    (3, 1102, 'C', '11', '5012-4455', 1), (4, 1103, 'M', '11', '98765-4321', 1),
    (5, 1104, 'C', '11', '3151-8080', 1), (6, 1105, 'C', '19', '3254-1100', 1),
    (7, 1107, 'R', '11', '4521-3344', 0), (8, 1107, 'M', '11', '99123-4567', 1),
    (9, 1108, 'C', '11', '2296-7788', 1), (10, 1109, 'C', '16', '3636-9000', 1),
    (11, 1110, 'C', '34', '3214-5500', 1), (12, 1111, 'M', '16', '99777-1234', 1),
    (13, 1112, 'C', '41', '3333-2020', 1), (14, 1113, 'C', '43', '3324-6060', 1),
    (15, 1114, 'C', '31', '3270-4000', 1), (16, 1115, 'C', '19', '3232-7575', 1),
    (17, 2003, 'C', '11', '3611-9000', 1), (18, 3001, 'C', '41', '3029-1500', 1),
    (19, 4001, 'M', '11', '99654-3210', 1), (20, 4003, 'M', '16', '99111-2233', 1);

-- Clients: legal entities ('J', CNPJ) and persons ('F', CPF); one abroad (state 'EX'); one whose
-- street and number pass 50 characters; 903 and 905 are the São Paulo and Ribeirão Preto
-- branches themselves (their coordinates are the trips' origin).
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC,
    INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, UF, CEP, LATITUDE,
    LONGITUDE, E_MAIL, CONTATO, SITUACAO, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TIPO_CLIENTE,
    ID_SETOR_ENTREGA, ID_TIPO_CADASTRO, ID_ENTIDADE, ID_INTEGRACAO_RAVEX, ID_CIDADE_RAVEX,
    ID_UF_RAVEX) VALUES
    (101, 'Supermercado Bom Preço Ltda', 'Bom Preço Vila Mariana', 'J', '08.245.317/0001-08',
        '110.042.490.114', 'Rua Domingos de Morais', '1234', 'Vila Mariana', 'São Paulo', 1, 'SP',
        '04010-100', '-23.5891', '-46.6346', 'compras@bompreco.com.br', 'Renata Alves', 'A', 1, 1,
        1, 1, 1101, NULL, NULL, NULL),
    (102, 'Padaria São João Ltda', 'Padaria São João', 'J', '15.367.294/0001-61',
        '111.222.333.444', 'Avenida Jabaquara', '850', 'Saúde', 'São Paulo', 1, 'SP', '04046-200',
        '-23.6167', '-46.6393', 'padaria.saojoao@gmail.com', 'Seu Joaquim', 'A', 1, 2, 1, 1, 1102,
        NULL, NULL, NULL),
    (103, 'Maria Aparecida de Souza', 'Maria Aparecida', 'F', '123.456.789-09', NULL,
        'Rua Cardeal Arcoverde', '300', 'Pinheiros', 'São Paulo', 1, 'SP', '05407-000',
        '-23.5614', '-46.6826', 'maria.souza@uol.com.br', NULL, 'A', 1, 4, 2, 4, 1103, NULL, NULL,
        NULL),
    (104, 'Restaurante Sabor Mineiro Ltda', 'Sabor Mineiro', 'J', '27.451.983/0001-39',
        '116.558.742.119', 'Rua Augusta', '1500', 'Consolação', 'São Paulo', 1, 'SP', '01304-001',
        '-23.5558', '-46.6596', 'contato@sabormineiro.com.br', 'Dona Cida', 'A', 1, 3, 3, 3, 1104,
        NULL, NULL, NULL),
    (105, 'Comércio de Alimentos Cambuí Ltda', 'Empório Cambuí', 'J', '33.912.845/0001-02',
        '244.873.915.110', 'Avenida Norte-Sul', '2000', 'Cambuí', 'Campinas', 2, 'SP', '13025-320',
        '-22.8917', '-47.0522', 'pedidos@emporiocambui.com.br', 'Luciana', 'A', 2, 1, 4, 1, 1105,
        NULL, NULL, NULL),
    (106, 'Importadora Del Este S.A.', 'Del Este', 'J', NULL, NULL, 'Avenida San Blas', '455',
        'Microcentro', 'Ciudad del Este', 11, 'EX', NULL, '-25.5097', '-54.6111',
        'compras@delestesa.com.py', 'Ramón Giménez', 'A', 5, 5, 4, 2, 1106, NULL, NULL, NULL),
    (107, 'José Carlos Pereira', 'Mercearia do Zé', 'F', '234.567.891-73', NULL, 'Rua das Flores',
        '12', 'Centro', 'Jundiaí', 3, 'SP', '13201-000', '-23.1864', '-46.8842', NULL, 'José',
        'A', 2, 4, 4, 4, 1107, NULL, NULL, NULL),
    (108, 'Mercadinho Estrela Ltda', 'Mercadinho Estrela', 'J', '44.127.639/0001-08',
        '117.330.221.118', 'Rua Voluntários da Pátria', '2780', 'Santana', 'São Paulo', 1, 'SP',
        '02402-100', '-23.4953', '-46.6253', NULL, 'Sr. Estrela', 'A', 1, 1, 3, 1, 1108, NULL,
        NULL, NULL),
    (109, 'Atacadão Ribeirão Preto Ltda', 'Atacadão RP', 'J', '50.893.416/0001-54',
        '582.114.376.113', 'Avenida Dom Pedro I', '1850', 'Ipiranga', 'Ribeirão Preto', 4, 'SP',
        '14055-630', '-21.1670', '-47.8240', 'compras@atacadaorp.com.br', 'Márcio', 'A', 2, 5, 4,
        2, 1109, NULL, NULL, NULL),
    (110, 'Supermercado Uberlândia Ltda', 'Super Uberlândia', 'J', '62.738.154/0001-32',
        '702.458.963.0011',
        'Avenida Engenheiro Doutor Francisco de Paula Vieira Lopes', '1234', 'Santa Mônica',
        'Uberlândia', 7, 'MG', '38408-100', '-18.9186', '-48.2590', 'super@uberlandia.com.br',
        'Patrícia', 'A', 3, 1, 4, 1, 1110, NULL, NULL, NULL),
    (111, 'Ana Beatriz Gonçalves', 'Ana Beatriz', 'F', '345.678.912-28', NULL,
        'Rua Garibaldi', '915', 'Centro', 'Ribeirão Preto', 4, 'SP', '14010-170', '-21.1775',
        '-47.8103', 'ana.goncalves@gmail.com', NULL, 'A', 2, 4, 4, 4, 1111, NULL, NULL, NULL),
    (112, 'Empório Curitibano Ltda', 'Empório Curitibano', 'J', '73.549.281/0001-00',
        '904.112.335-06', 'Rua XV de Novembro', '700', 'Centro', 'Curitiba', 8, 'PR', '80020-310',
        '-25.4296', '-49.2713', 'emporio@curitibano.com.br', 'Helena', 'A', 4, 1, 5, 1, 1112,
        '7788', '6015', '41'),
    (113, 'Panificadora Londrina Ltda', 'Pão de Londrina', 'J', '84.617.392/0001-22',
        '903.558.127-40', 'Avenida Higienópolis', '1100', 'Centro', 'Londrina', 9, 'PR',
        '86020-080', '-23.3103', '-51.1628', NULL, 'Sr. Kenji', 'A', 4, 2, 5, 1, 1113, NULL,
        NULL, NULL),
    (114, 'Hotel Belo Horizonte Ltda', 'Hotel BH Centro', 'J', '95.182.736/0001-34',
        '062.331.457.0081', 'Avenida Afonso Pena', '1500', 'Centro', 'Belo Horizonte', 6, 'MG',
        '30130-005', '-19.9245', '-43.9352', 'compras@hotelbh.com.br', 'Sandra', 'A', 3, 3, 3, 3,
        1114, NULL, NULL, NULL),
    (115, 'Cantina Nonna Rosa Ltda', 'Cantina Nonna Rosa', 'J', '16.394.827/0001-67',
        '244.519.880.112', 'Rua Barão de Jaguara', '1025', 'Centro', 'Campinas', 2, 'SP',
        '13015-001', '-22.9056', '-47.0608', 'nonnarosa@cantina.com.br', 'Giovana', 'A', 2, 3, 4,
        3, 1115, NULL, NULL, NULL),
    (116, 'Quitanda Irmãos Takahashi Ltda', 'Quitanda Takahashi', 'J', '59.137.462/0001-06',
        '113.905.662.110', 'Rua Liberdade', '45', 'Liberdade', 'São Paulo', 1, 'SP', '01503-000',
        '-23.5587', '-46.6350', NULL, NULL, 'I', 1, 1, 3, 1, NULL, NULL, NULL, NULL),
    (117, 'Mercearia Batel Ltda', 'Mercearia Batel', 'J', '41.628.375/0001-88',
        '904.227.118-31', 'Avenida do Batel', '1750', 'Batel', 'Curitiba', 8, 'PR', '80420-090',
        '-25.4417', '-49.2903', 'compras@merceariabatel.com.br', 'Rogério', 'A', 4, 1, 5, 1, 1117,
        '7791', '6015', '41'),
    (903, 'Korva Alimentos Ltda - São Paulo', 'Korva São Paulo', 'J', '61.473.528/0003-34',
        '115.774.002.116', 'Rua Guaicurus', '1200', 'Água Branca', 'São Paulo', 1, 'SP',
        '05033-002', '-23.5225', '-46.6911', NULL, NULL, 'A', 1, 5, 2, 2, 2003, NULL, NULL, NULL),
    (905, 'Korva Alimentos Ltda - Ribeirão Preto', 'Korva Ribeirão', 'J', '61.473.528/0005-04',
        '582.990.441.117', 'Avenida Presidente Castelo Branco', '2550', 'Campos Elíseos',
        'Ribeirão Preto', 4, 'SP', '14085-000', '-21.1899', '-47.8062', NULL, NULL, 'A', 2, 5, 4,
        2, 2005, NULL, NULL, NULL);

-- Delivery places: a second address of the bakery, the warehouse of the Ribeirão Preto
-- wholesaler, and a place whose fields are blank.
INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, DESCRICAO, ENDERECO,
    NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES
    (1021, 102, 'Filial Ipiranga', 'Rua Bom Pastor', '455', 'Ipiranga', 'São Paulo', 1, 'SP',
        '04203-000', '-23.5869', '-46.6094'),
    (1091, 109, 'Centro de Distribuição', 'Rodovia Anhanguera Km 312', NULL, 'Distrito Industrial',
        'Ribeirão Preto', 4, 'SP', '14078-000', '-21.1302', '-47.7730'),
    (1151, 115, 'Depósito', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Families with their groups (numbered within each family; Refrigerantes is no longer used).
INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES
    (1, 'Laticínios'), (2, 'Frios e Embutidos'), (3, 'Bebidas');
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, ATIVO) VALUES
    (1, 1, 'Queijos', 1), (1, 2, 'Iogurtes', 1), (2, 1, 'Presuntos', 1), (2, 2, 'Salames', 1),
    (3, 1, 'Sucos', 1), (3, 2, 'Refrigerantes', 0);

INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES
    (1, 'Queijo mussarela fatiado', 1, 1), (2, 'Queijo mussarela peça', 1, 1),
    (3, 'Iogurte de morango', 1, 2), (4, 'Presunto cozido fatiado', 2, 1),
    (5, 'Salame italiano peça', 2, 2), (6, 'Suco de uva integral', 3, 1),
    (7, 'Refrigerante guaraná', 3, 2), (8, 'Queijo prato fatiado', 1, 1);

-- Products: unit items (UN), a unit item priced by the kilo (weight unit KG), weight items (KG,
-- sold by the kilo), CCO products, and an inactive product.
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO,
    SEQUENCIAL_LINHA, QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, VOLUME, PRECO_VENDA,
    CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, UNIDADE_MEDIDA_INDEA, TIPO_CLASSIFICACAO, SITUACAO,
    ID_INTEGRACAO_RAVEX) VALUES
    (1, '100101', 1, 'Queijo Mussarela Fatiado 500g', 10, 12, 0.52, 0.5, 0.0008, 8.90, 'UN', NULL,
        'UN', NULL, 0, '55101'),
    (2, '100102', 2, 'Queijo Mussarela Peça kg', 10, 4, 4.1, 4.0, 0.0050, 38.50, 'KG', 'KG', 'KG',
        NULL, 0, NULL),
    (3, '100201', 3, 'Iogurte Morango 170g', 20, 24, 0.18, 0.17, 0.0002, 2.35, 'UN', NULL, 'UN',
        NULL, 0, NULL),
    (4, '200101', 4, 'Presunto Cozido Fatiado 200g', 30, 20, 0.21, 0.2, 0.0003, 45.00, 'UN', 'KG',
        'UN', 'CCO', 0, NULL),
    (5, '200201', 5, 'Salame Italiano Peça kg', 30, 10, 1.55, 1.5, 0.0020, 62.00, 'KG', 'KG',
        'KG', 'CCO', 0, NULL),
    (6, '300101', 6, 'Suco de Uva Integral 1L', 40, 6, 1.1, 1.0, 0.0012, 11.90, 'UN', NULL, 'UN',
        NULL, 0, NULL),
    (7, '300201', 7, 'Refrigerante Guaraná 2L', 40, 6, 2.1, 2.0, 0.0025, 7.50, 'UN', NULL, 'UN',
        NULL, 1, NULL),
    (8, '100103', 8, 'Queijo Prato Fatiado 150g', 10, 20, 0.16, 0.15, 0.0002, 6.50, 'UN', NULL,
        'UN', NULL, 0, NULL);
