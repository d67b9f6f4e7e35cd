-- Demo data set: closed orders in every situation that the routing window's lists tell apart,
-- with their items. Dates are days relative to the day the database is created, so that the
-- lists' default period (the last 30 days up to today) shows them.

-- The orders: company, client (and delivery client), delivery place, representative,
-- category, closed flag, situation, tax-registry status, issue / invoicing / delivery day
-- offsets, delivery window, the basket of items and a remark.
CREATE TEMP TABLE DEMO_PEDIDO (SEQ, EMP, CLI, REM, LOC, REP, CAT, FECHADO, SIT, SINT, DE, DF, DT,
                               HI, HF, CESTA, OBS);
INSERT INTO DEMO_PEDIDO VALUES
    -- São Paulo (PathFind; the period filters the issue date).
    -- Pending:
    (3001, 3, 101, NULL, NULL, 1, 1, 1, 'L', 'H', -1, NULL, 1, NULL, NULL, 1,
        'Entregar pela doca 2, recebimento até 11h'),
    (3002, 3, 102, NULL, 1021, 1, 1, 1, 'L', NULL, -2, NULL, 0, NULL, NULL, 2, NULL),
    (3003, 3, 103, NULL, NULL, 2, 1, 1, 'L', NULL, 0, NULL, 2, NULL, NULL, 4,
        'Ligar antes de entregar'),
    (3004, 3, 104, 105, NULL, 2, 1, 1, 'L', 'H', -5, NULL, -1, NULL, NULL, 3, NULL),
    (3005, 3, 106, NULL, NULL, 3, 2, 1, 'L', NULL, -3, NULL, 4, NULL, NULL, 4,
        'Exportação - Paraguai'),
    (3006, 3, 101, NULL, NULL, 1, 1, 1, 'L', 'H', -10, NULL, -8, NULL, NULL, 2, NULL),
    (3007, 3, 107, NULL, NULL, 3, 1, 1, 'L', NULL, -20, NULL, -18, 480, 540, 1, NULL),
    -- Inconsistent (client blocked at the tax registry):
    (3008, 3, 108, NULL, NULL, 1, 1, 1, 'L', 'B', -4, NULL, -2, NULL, NULL, 4, NULL),
    -- In no list: issued before the period, still open, not released, every item labelled,
    -- cancelled before any export.
    (3009, 3, 101, NULL, NULL, 1, 1, 1, 'L', NULL, -45, NULL, -43, NULL, NULL, 1, NULL),
    (3010, 3, 102, NULL, NULL, 1, 1, 0, 'L', NULL, -1, NULL, 1, NULL, NULL, 4, NULL),
    (3011, 3, 104, NULL, NULL, 2, 1, 1, 'A', NULL, -1, NULL, 1, NULL, NULL, 4, NULL),
    (3012, 3, 103, NULL, NULL, 2, 1, 1, 'L', NULL, -2, NULL, 0, NULL, NULL, 4, NULL),
    (3013, 3, 107, NULL, NULL, 3, 1, 1, 'C', NULL, -6, NULL, -4, NULL, NULL, 4, NULL),
    -- Sent (the second one cancelled after its export):
    (3014, 3, 102, NULL, NULL, 1, 1, 1, 'L', 'H', -7, NULL, -5, NULL, NULL, 1, NULL),
    (3015, 3, 104, NULL, NULL, 2, 1, 1, 'C', 'H', -7, NULL, -5, NULL, NULL, 4,
        'Cancelado a pedido do cliente'),
    -- Routed (sent, then placed in loads by route returns):
    (3016, 3, 101, NULL, NULL, 1, 1, 1, 'L', 'H', -3, NULL, -1, NULL, NULL, 1, NULL),
    (3017, 3, 107, NULL, NULL, 3, 1, 1, 'L', NULL, -3, NULL, -1, NULL, NULL, 4, NULL),
    (3018, 3, 104, NULL, NULL, 2, 1, 1, 'L', 'H', -3, NULL, -1, NULL, NULL, 3, NULL),
    (3019, 3, 102, NULL, 1021, 1, 1, 1, 'L', 'H', -2, NULL, 0, NULL, NULL, 2, NULL),
    -- Ribeirão Preto (Roadnet; the period filters the delivery date).
    (5001, 5, 109, NULL, NULL, 2, 1, 1, 'L', 'H', -3, NULL, 0, 420, 600, 1, NULL),
    (5002, 5, 110, NULL, NULL, 2, 1, 1, 'L', 'H', -4, NULL, -1, NULL, NULL, 2, NULL),
    (5003, 5, 111, NULL, NULL, 3, 1, 1, 'L', NULL, -2, NULL, 0, NULL, NULL, 4, NULL),
    (5004, 5, 115, NULL, 1151, 3, 1, 1, 'L', 'H', -6, NULL, -3, NULL, NULL, 3, NULL),
    (5005, 5, 109, NULL, 1091, 2, 3, 1, 'L', NULL, -10, NULL, -7, NULL, NULL, 4,
        'Descarregar no CD'),
    (5006, 5, 108, NULL, NULL, 1, 1, 1, 'L', 'B', -3, NULL, -1, NULL, NULL, 4, NULL),
    (5007, 5, 110, NULL, NULL, 2, 1, 1, 'L', 'H', -8, NULL, -5, NULL, NULL, 1, NULL),
    (5008, 5, 111, NULL, NULL, 3, 1, 1, 'L', NULL, -8, NULL, -5, NULL, NULL, 4, NULL),
    (5009, 5, 109, NULL, NULL, 2, 1, 1, 'F', 'H', -5, -2, -2, NULL, NULL, 1, NULL),
    (5010, 5, 115, NULL, NULL, 3, 1, 1, 'F', 'H', -5, -2, -2, NULL, NULL, 2, NULL),
    (5011, 5, 109, NULL, NULL, 2, 1, 1, 'L', NULL, -42, NULL, -40, NULL, NULL, 4, NULL),
    -- Campinas (generic route planner; the period filters the invoicing date).
    (1001, 1, 115, NULL, NULL, 2, 1, 1, 'L', 'H', -3, -1, 1, NULL, NULL, 1, NULL),
    (1002, 1, 105, NULL, NULL, 2, 1, 1, 'L', 'H', -2, 0, 2, NULL, NULL, 2, NULL),
    (1003, 1, 103, NULL, NULL, 2, 3, 1, 'L', NULL, -1, 0, 1, NULL, NULL, 4, NULL),
    (1004, 1, 115, NULL, NULL, 2, 1, 1, 'L', 'H', -5, -4, -3, NULL, NULL, 4, NULL),
    -- Belo Horizonte (Visilog).
    (2001, 2, 114, NULL, NULL, 1, 1, 1, 'L', 'H', -1, NULL, 1, 360, 480, 1, NULL),
    (2002, 2, 110, NULL, NULL, 1, 1, 1, 'L', 'H', -2, NULL, 0, NULL, NULL, 2, NULL),
    (2003, 2, 101, NULL, NULL, 1, 1, 1, 'L', 'H', -4, NULL, -2, NULL, NULL, 4, NULL),
    (2004, 2, 114, NULL, NULL, 1, 1, 1, 'L', 'H', -6, NULL, -4, NULL, NULL, 3, NULL),
    (2005, 2, 110, NULL, NULL, 1, 1, 1, 'L', 'H', -6, NULL, -4, NULL, NULL, 4, NULL),
    -- Curitiba (Ravex 2.0).
    (4001, 4, 112, NULL, NULL, 3, 1, 1, 'L', 'H', -1, NULL, 1, NULL, NULL, 1, NULL),
    (4002, 4, 113, NULL, NULL, 3, 1, 1, 'L', 'H', -2, NULL, 0, NULL, NULL, 2, NULL),
    (4003, 4, 112, NULL, NULL, 3, 2, 1, 'L', NULL, -3, NULL, 0, NULL, NULL, 4, NULL),
    (4004, 4, 113, NULL, NULL, 3, 1, 1, 'L', 'H', -5, NULL, -3, NULL, NULL, 4, NULL),
    (4005, 4, 112, NULL, NULL, 3, 1, 1, 'F', 'H', -4, -1, -1, NULL, NULL, 1, NULL),
    (4006, 4, 113, NULL, NULL, 3, 1, 1, 'F', 'H', -4, -1, -1, NULL, NULL, 4, NULL),
    -- Invoiced today for load 402 (the Ravex invoiced trip).
    (4007, 4, 112, NULL, NULL, 3, 1, 1, 'F', 'H', -2, 0, 0, NULL, NULL, 3, NULL),
    (4008, 4, 117, NULL, NULL, 3, 1, 1, 'F', 'H', -2, 0, 0, NULL, NULL, 5,
        'Entregar pela porta lateral'),
    -- Londrina (any other layout).
    (9001, 9, 113, NULL, NULL, 3, 1, 1, 'L', 'H', -2, NULL, 1, NULL, NULL, 2, NULL),
    (9002, 9, 112, NULL, NULL, 3, 1, 1, 'L', NULL, -6, NULL, -3, NULL, NULL, 4, NULL),
    (9003, 9, 113, NULL, NULL, 3, 1, 1, 'L', 'H', -4, NULL, -2, NULL, NULL, 1, NULL);

INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,
    CODIGO_CLIENTE_REMESSA, SEQUENCIAL_LOCAL_ENTREGA, CODIGO_REPRESENTANTE,
    SEQUENCIAL_CATEGORIA_PEDIDO, FECHADO, SITUACAO, SITUACAO_SINTEGRA, DATA_EMISSAO,
    DATA_FATURAMENTO, DATA_ENTREGA, HORA_INICIAL, HORA_FINAL, OBSERVACAO, OBSERVACAO_PEDIDO)
SELECT SEQ, SEQ % 1000 + 10000 * EMP, EMP, CLI, REM, LOC, REP, CAT, FECHADO, SIT, SINT,
       datetime('now', 'localtime', 'start of day', DE || ' days', '+9 hours'),
       CASE WHEN DF IS NOT NULL
            THEN datetime('now', 'localtime', 'start of day', DF || ' days') END,
       CASE WHEN DT IS NOT NULL
            THEN datetime('now', 'localtime', 'start of day', DT || ' days') END,
       HI, HF, OBS, OBS
FROM DEMO_PEDIDO;

-- Baskets of items: quantities in units for unit products and in kilos for weight products.
CREATE TEMP TABLE DEMO_CESTA (CESTA, N, PRODUTO, QTD, PRECO);
INSERT INTO DEMO_CESTA VALUES
    (1, 1, 1, 24, 8.90), (1, 2, 2, 12.5, 38.50), (1, 3, 3, 48, 2.35),
    (2, 1, 4, 30, 45.00), (2, 2, 6, 12, 11.90),
    (3, 1, 5, 8, 62.00), (3, 2, 8, 20, 6.50), (3, 3, 1, 12, 8.90),
    (4, 1, 3, 96, 2.35),
    (5, 1, 8, 30, 6.50), (5, 2, 1, 36, 8.90);

INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,
    QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, EXPEDIDO,
    QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, MODO_EMBARQUE)
SELECT P.SEQ * 10 + C.N, P.SEQ, C.PRODUTO, C.QTD, C.PRECO,
       CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN 'P' ELSE 'U' END,
       CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN PR.PESO_LIQUIDO * 1.05 END,
       CASE WHEN P.SIT = 'F' THEN 1 ELSE 0 END,
       CASE WHEN P.SIT = 'F' THEN C.QTD END,
       CASE WHEN P.SIT = 'F' THEN CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN C.QTD
                                       ELSE C.QTD * PR.PESO_LIQUIDO END END,
       'N'
FROM DEMO_PEDIDO P
JOIN DEMO_CESTA C ON C.CESTA = P.CESTA
JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = C.PRODUTO;

-- Every item of order 3012 is labelled already.
UPDATE KORVA_VEN.ITEM_PEDIDO SET ROTULO = 'ETQ-' || SEQUENCIAL_ITEM_PEDIDO
WHERE SEQUENCIAL_PEDIDO = 3012;

-- The order's value: units times price, or the net weight times the kilo price for products
-- priced by the kilo.
UPDATE KORVA_VEN.PEDIDO SET VALOR = (
    SELECT ROUND(SUM(CASE WHEN PR.CODIGO_UNIDADE_MEDIDA <> 'KG' AND PR.CODIGO_UNIDADE_PESO = 'KG'
                          THEN I.QUANTIDADE * PR.PESO_LIQUIDO * I.VALOR_UNITARIO
                          ELSE I.QUANTIDADE * I.VALOR_UNITARIO END), 2)
    FROM KORVA_VEN.ITEM_PEDIDO I
    JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
    WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO);

-- Ravex already knows the Curitiba client 112, its order 4004 and the products of basket 1.
UPDATE KORVA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = '880' || SEQUENCIAL_PEDIDO
WHERE SEQUENCIAL_PEDIDO IN (4004, 4005, 4006);
UPDATE KORVA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = '990' || SEQUENCIAL_ITEM_PEDIDO
WHERE SEQUENCIAL_PEDIDO IN (4004, 4005, 4006);

-- The products of load 402 were registered in Ravex by earlier order sendings.
UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = '55' || SEQUENCIAL_PRODUTO || '08'
WHERE SEQUENCIAL_PRODUTO IN (5, 8);

-- Integration status of the orders already exported (sent, and those routed afterwards).
INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO,
                                         SITUACAO_INTEGRACAO, NOME_ARQUIVO)
SELECT ROW_NUMBER() OVER (ORDER BY P.SEQ), P.SEQ,
       CASE WHEN P.SEQ = 3015 THEN 'L' ELSE P.SIT END, 'E',
       CASE P.EMP
           WHEN 1 THEN 'PED' || strftime('%d%m%Y_083015', 'now', 'localtime', '-4 days') || '.txt'
           WHEN 2 THEN 'PED' || strftime('%d%m%Y_091245', 'now', 'localtime', '-5 days') || '.xls'
           WHEN 3 THEN '/tmp/korva-roteirizacao/pathfind/REMESSA_PEDIDO-'
                       || strftime('%d-%m-%Y', 'now', 'localtime', '-4 days') || '.txt'
           WHEN 4 THEN 'API'
           WHEN 5 THEN '/tmp/korva-roteirizacao/roadnet/Pedido-'
                       || strftime('%d-%m-%Y', 'now', 'localtime', '-6 days') || '.txt'
           WHEN 9 THEN '/tmp/korva-roteirizacao/outros/REMESSA_PEDIDO-'
                       || strftime('%d-%m-%Y', 'now', 'localtime', '-3 days') || '.txt'
       END
FROM DEMO_PEDIDO P
WHERE P.SEQ IN (1004, 2004, 2005, 3014, 3015, 3016, 3017, 3018, 3019, 4004, 4005, 4006, 5007,
                5008, 5009, 5010, 9003);

-- Visilog knows client 114 ('E'); client 110 changed and must be sent again ('P').
INSERT INTO KORVA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE,
                                          SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES
    (1, 114, 'E', 'CLI' || strftime('%d%m%Y_091245', 'now', 'localtime', '-5 days') || '.xls'),
    (2, 110, 'P', 'CLI' || strftime('%d%m%Y_091245', 'now', 'localtime', '-5 days') || '.xls');

-- The Mercadinho Estrela was found irregular at the tax registry.
INSERT INTO KORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA,
    TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)
VALUES (1, 108, datetime('now', 'localtime', '-4 days'), 'Z', 0, 'Consulta Automática Sefaz',
        datetime('now', 'localtime', '-4 days'), 'KORVA',
        '44.127.639/0001-08' || strftime('%d%m%Y', 'now', 'localtime', '-4 days') || '.xml',
        '<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência'
        || '</xMotivo><infCad><IE>117330221118</IE><CNPJ>44127639000108</CNPJ><UF>SP</UF>'
        || '<cSit>0</cSit><xNome>MERCADINHO ESTRELA LTDA</xNome></infCad></infCons></retConsCad>'
        || char(13, 10));
INSERT INTO KORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO,
                                                  CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)
VALUES (1, datetime('now', 'localtime', '-4 days'), 'NEGATIVADO - INATIVO NA SEFAZ', 'B', 108,
        'KORVA', 7);

DROP TABLE temp.DEMO_CESTA;
DROP TABLE temp.DEMO_PEDIDO;
