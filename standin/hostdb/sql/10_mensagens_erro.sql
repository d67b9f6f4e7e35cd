-- The ERP's wording of the common database errors, read by KORVA.PKG_ERRO.MENSAGEM_ERRO.
-- Placeholders: {OBJETO} the constraint, column or object the raw message names; {TABELA} and
-- {COLUNA} its table and column when it names a column; {MENSAGEM} the raw message's own text.
-- ORA-20000 stands for every application error ORA-20000 to ORA-20999.

INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, CODIGO_ERRO, NOME_CONSTRAINT, MENSAGEM) VALUES
    (1, 'ORA-00001', NULL, 'Registro já existe!
Não é permitido gravar o mesmo registro duas vezes (restrição {OBJETO}).'),
    (2, 'ORA-01400', NULL, 'Campo obrigatório não informado!
Informe o campo {COLUNA} da tabela {TABELA}.'),
    (3, 'ORA-02291', NULL, 'Registro relacionado não encontrado!
O valor informado não existe no cadastro de origem.'),
    (4, 'ORA-02292', NULL, 'O registro não pode ser excluído!
Existem outros registros que dependem dele.'),
    (5, 'ORA-02290', NULL, 'Valor não permitido!
O valor informado não atende à regra {OBJETO}.'),
    (6, 'ORA-01476', NULL, 'Divisão por zero!
Verifique os valores usados no cálculo.'),
    (7, 'ORA-01722', NULL, 'Número inválido!
Um dos valores informados não é um número válido.'),
    (8, 'ORA-00942', NULL, 'Tabela ou visão não encontrada!
Verifique se o banco de dados está atualizado com a versão do sistema.'),
    (9, 'ORA-01031', NULL, 'Privilégios insuficientes!
O usuário não tem permissão para executar esta operação. Procure o administrador do sistema.'),
    (10, 'ORA-01403', NULL, 'Nenhum registro encontrado.'),
    (11, 'ORA-00054', NULL, 'Registro em uso por outro usuário!
Aguarde alguns instantes e tente novamente.'),
    (12, 'ORA-00060', NULL, 'Conflito entre usuários ao gravar os dados!
Tente novamente.'),
    (13, 'ORA-01438', NULL, 'Valor maior que o permitido para o campo!'),
    (14, 'ORA-12899', NULL, 'Texto maior que o permitido para o campo {OBJETO}!'),
    (15, 'ORA-01861', NULL, 'Data inválida!
A data informada não está no formato esperado.'),
    (16, 'ORA-01830', NULL, 'Data inválida!
A data informada não está no formato esperado.'),
    (17, 'ORA-01843', NULL, 'Data inválida!
O mês informado não existe.'),
    (18, 'ORA-01847', NULL, 'Data inválida!
O dia informado não existe no mês.'),
    (19, 'ORA-06502', NULL, 'Erro na conversão de um valor!
Verifique os dados informados.'),
    (20, 'ORA-00904', NULL, 'Campo inexistente no banco de dados: {OBJETO}.'),
    (21, 'ORA-01017', NULL, 'Usuário ou senha inválidos!'),
    (22, 'ORA-03113', NULL, 'A conexão com o banco de dados foi perdida!
Feche o sistema e entre novamente.'),
    (23, 'ORA-03114', NULL, 'Não há conexão com o banco de dados!
Feche o sistema e entre novamente.'),
    (24, 'ORA-02049', NULL, 'Tempo esgotado aguardando outro usuário liberar o registro!'),
    (25, 'ORA-20000', NULL, '{MENSAGEM}');
