-- Demo data set: the sales parameters of each branch, the fiscal document manager settings,
-- the integration registry of the monitoring services (all on loopback stand-ins), wording of
-- some constraints, and a failed on-line accounting waiting to be shown.

INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS,
    CAMINHO_GRAVACAO_ARQUIVO_EXP, ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO,
    USUARIO_WS_VISILOG, SENHA_WS_VISILOG, FRETE_PADRAO, ROTEIRIZACAO_CROSSDOCKING,
    ID_TIPO_DESPESA_PEDAGIO, ID_CATEGORIA_VIAGEM, ATUALIZAR_COORDENADAS_CLIENTE,
    UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND,
    ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO, ID_API_RAVEX, ID_EMPRESA_RAVEX,
    ID_EMBARCADOR_RAVEX) VALUES
    (1, 1, '/tmp/korva-roteirizacao/roteirizador', 'L', 'F', NULL, NULL, '0', 0, NULL, NULL, 0,
        0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (2, 2, '/tmp/korva-roteirizacao/visilog', 'L', 'E', 'korva.ws', 'V1s1l0g#2024', '1', 0, NULL,
        NULL, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, 3, '/tmp/korva-roteirizacao/pathfind', 'L', 'E', NULL, NULL, '0', 1, 1, 1, 1, 0, 'P', 1,
        NULL, NULL, NULL, NULL, NULL),
    (4, 4, '/tmp/korva-roteirizacao/ravex', 'L', 'E', NULL, NULL, NULL, 0, NULL, NULL, 0, 1, 'X',
        NULL, NULL, NULL, 3, 501, 701),
    (5, 5, '/tmp/korva-roteirizacao/roadnet', 'L', 'T', NULL, NULL, '2', 0, NULL, NULL, 0, 1,
        'T', NULL, 2, 1234, NULL, NULL, NULL),
    (9, 9, '/tmp/korva-roteirizacao/outros', 'L', 'E', NULL, NULL, '0', 0, NULL, NULL, 0, 0,
        NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO,
                                  EDOC_SENHA)
SELECT CODIGO_EMPRESA, '127.0.0.1', 8790, 'KORVA', 'edoc', 'edoc' FROM KORVA_FIS.EMPRESA;

INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, DOMINIO, USUARIO, SENHA,
                                      TOKEN) VALUES
    (1, 'PATHFIND', 'http://127.0.0.1:8790/pathfind', 'KORVA', 'korva.integracao',
        '6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60', NULL),
    (2, 'TRAFEGUS', 'http://127.0.0.1:8790/trafegus', NULL, 'korva.trafegus', 'Tr4f3gus!', NULL),
    (3, 'RAVEX', 'http://127.0.0.1:8790/ravex', NULL, 'korva.ravex', 'R4vex@2024', NULL);

-- Resources: the path appended to the API's URL (":name" placeholders are filled per call;
-- paths ending in "/" or "?" get a value appended). The Ravex route window starts today.
INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,
                                          STORED_PROCEDURE, PONTEIRO_INTEGRACAO, FREQUENCIA) VALUES
    (101, 1, 'Authenticate', '/auth/login', NULL, 120),
    (102, 1, 'confirmarCarregamento', '/route/loading', NULL, NULL),
    (103, 1, 'consultarliberacaoViagem', '/route/:idRoute/release', NULL, NULL),
    (104, 1, 'liberarViagem', '/route/:idRoute/release', NULL, NULL),
    (105, 1, 'consultaliberacaoViagem', '/route/:idRoute/release/status', NULL, NULL),
    (106, 1, 'reverterliberacaoViagem', '/route/:idRoute/release/revert', NULL, NULL),
    (201, 2, 'Authenticate', '/login', NULL, NULL),
    (202, 2, 'BuscarVeiculo', '/veiculo/', NULL, NULL),
    (203, 2, 'EnviarVeiculo', '/veiculo', NULL, NULL),
    (204, 2, 'BuscarMotorista', '/motorista/', NULL, NULL),
    (205, 2, 'EnviarMotorista', '/motorista', NULL, NULL),
    (206, 2, 'BuscarAjudante', '/ajudante/', NULL, NULL),
    (207, 2, 'EnviarAjudante', '/ajudante', NULL, NULL),
    (208, 2, 'BuscarTransportador', '/transportador/', NULL, NULL),
    (209, 2, 'EnviarTransportador', '/transportador', NULL, NULL),
    (210, 2, 'InserirViagem', '/viagem', NULL, NULL),
    (211, 2, 'AtualizarViagem', '/viagem/:id_viagem/status', NULL, NULL),
    (212, 2, 'cancelarViagem', '/viagem/:id_viagem/status', NULL, NULL),
    (301, 3, 'Authenticate', '/token', NULL, 120),
    (302, 3, 'enviarGrupoReferencia', '/api/grupo-referencia', NULL, NULL),
    (303, 3, 'obterEstado', '/api/estado?sigla=:sigla&pais=:pais', NULL, NULL),
    (304, 3, 'obterCidade', '/api/cidade?estadoId=:estadoId&nome=:nome', NULL, NULL),
    (305, 3, 'enviarPontoReferencia', '/api/ponto-referencia', NULL, NULL),
    (306, 3, 'enviarProdutos', '/api/produto', NULL, NULL),
    (307, 3, 'enviarPedido', '/api/pedido', NULL, NULL),
    (308, 3, 'enviarItensPedido', '/api/pedido/:id_pedido/itens', NULL, NULL),
    (309, 3, 'enviarTipoVeiculo', '/api/tipo-veiculo', NULL, NULL),
    (310, 3, 'localizarTransportadora', '/api/transportadora/', NULL, NULL),
    (311, 3, 'enviarVeiculo', '/api/veiculo', NULL, NULL),
    (312, 3, 'obterRotas', '/api/rotas?', strftime('%d/%m/%Y 00:00:00', 'now', 'localtime'), NULL),
    (313, 3, 'obterItensRota', '/api/rotas/:id_rota/itens', NULL, NULL),
    (314, 3, 'localizarViagemFaturadaIdentificador', '/api/viagem-faturada/identificador/', NULL,
        NULL),
    (315, 3, 'enviarViagemFaturada', '/api/viagem-faturada', NULL, NULL),
    (316, 3, 'localizarEntrega',
        '/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_integracao_ravex_pedido', NULL,
        NULL),
    (317, 3, 'enviarEntregas', '/api/viagem-faturada/:id_viagem_monitoramento/entregas', NULL,
        NULL),
    (318, 3, 'enviarNotasFiscais',
        '/api/viagem-faturada/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais',
        NULL, NULL),
    (319, 3, 'enviarItensNotasFiscais',
        '/api/viagem-faturada/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais/:id_integracao_monitoramento_nota/itens',
        NULL, NULL),
    (320, 3, 'cancelarViagemFaturada', '/api/viagem-faturada/:id_viagem_monitoramento/cancelar',
        NULL, NULL);

-- Wording of some constraints (Oracle names them OWNER.NAME; the stand-in names a unique key
-- OWNER.TABLE.COLUMNS).
INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, CODIGO_ERRO, NOME_CONSTRAINT, MENSAGEM) VALUES
    (101, 'ORA-00001', 'KORVA_VEN.UK_PEDIDO_INTEGRACAO', 'Pedido já registrado na integração!
Cada pedido possui um único registro de integração com o roteirizador.'),
    (102, 'ORA-00001', 'KORVA_VEN.PEDIDO_INTEGRACAO.SEQUENCIAL_PEDIDO',
        'Pedido já registrado na integração!
Cada pedido possui um único registro de integração com o roteirizador.'),
    (103, 'ORA-00001', 'KORVA_VEN.ROMANEIO.SEQUENCIAL_ROMANEIO', 'Romaneio já cadastrado!
Verifique a sequence KORVA_VEN.SQ_ROMANEIO.'),
    (104, 'ORA-00001', 'KORVA_FRO.LANCAMENTO_DESPESA.SEQUENCIAL_ROMANEIO',
        'Já existe um lançamento de despesas para este romaneio!'),
    (105, 'ORA-00001', 'KORVA_VEN.CLIENTE_INTEGRACAO.CODIGO_CLIENTE',
        'Cliente já registrado na integração com o Visilog!');

-- A failed on-line accounting of user KORVA: shown when the plug-in meets a CTB_ONLINE error.
INSERT INTO KORVA_FIS.PENDENCIA_CONTABIL (ID_PENDENCIA_CONTABIL, USUARIO, CODIGO_EMPRESA, DATA,
    CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES
    (1, 'KORVA', 3, datetime('now', 'localtime', 'start of day'), 'NFS 12001/1', 'NFS', '12001',
        'Conta contábil 1.1.2.01.0003 (Clientes) sem centro de custo informado.'),
    (2, 'KORVA', 3, datetime('now', 'localtime', 'start of day'), 'NFS 12002/1', 'NFS', '12002',
        'Histórico padrão 118 não cadastrado para a empresa.'),
    (3, 'KORVA', 5, datetime('now', 'localtime', 'start of day', '-1 days'), 'DESP 4410', 'DESP',
        '4410', 'Período contábil de ' || strftime('%m/%Y', 'now', 'localtime') ||
        ' fechado para lançamentos.');
