-- Schema KORVA: session-wide objects of the ERP (session rows, installation settings,
-- database users and their companies, the error-message catalogue, the tax-registry cache).

-- Parameter rows that the host program writes for the plug-in before handing over its session;
-- NAME carries the "*BDE*" prefix, N_VALUE is the sort key.
CREATE TABLE KORVA.KORVA_SESSION (
    NAME VARCHAR2(100) NOT NULL,
    C_VALUE VARCHAR2(4000),
    N_VALUE NUMBER
);

-- KORVA.CLAUSULA_IN, the IN-list, is private to each session: see 00_sessao.sql.

-- Installation settings, one column per setting; the first row counts.
CREATE TABLE KORVA.CONFIG_KORVA (
    CODIGO_PAIS_EMPRESA NUMBER(5)
);

-- Database users of the ERP and the company their login selects.
CREATE TABLE KORVA.USUARIO (
    USUARIO VARCHAR2(30) NOT NULL,
    NOME VARCHAR2(100),
    CODIGO_EMPRESA_PADRAO NUMBER(5),
    CONSTRAINT PK_USUARIO PRIMARY KEY (USUARIO)
);

-- Companies each database user may work with (read by KORVA.PERMISSAO_EMPRESA).
CREATE TABLE KORVA.USUARIO_EMPRESA (
    USUARIO VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA NUMBER(5) NOT NULL,
    CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Catalogue of KORVA.PKG_ERRO.MENSAGEM_ERRO: the user-facing wording of a database error, by
-- ORA code and, optionally, by constraint name. MENSAGEM may span several lines and may hold
-- the placeholders {OBJETO}, {TABELA}, {COLUNA} and {MENSAGEM} (see the routine).
CREATE TABLE KORVA.MENSAGEM_ERRO (
    ID_MENSAGEM_ERRO NUMBER(10) NOT NULL,
    CODIGO_ERRO VARCHAR2(9) NOT NULL,
    NOME_CONSTRAINT VARCHAR2(61),
    MENSAGEM VARCHAR2(2000) NOT NULL,
    CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY (ID_MENSAGEM_ERRO)
);
CREATE UNIQUE INDEX KORVA.UK_MENSAGEM_ERRO ON KORVA.MENSAGEM_ERRO (CODIGO_ERRO, NOME_CONSTRAINT);

-- Answers of the state tax registry by CNPJ and state, kept for a day; DATA is set on insert.
CREATE TABLE KORVA.CACHE_CADASTRO (
    CNPJ VARCHAR2(20) NOT NULL,
    UF VARCHAR2(2) NOT NULL,
    XML CLOB,
    DATA DATE DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX KORVA.IX_CACHE_CADASTRO ON KORVA.CACHE_CADASTRO (CNPJ, UF);
