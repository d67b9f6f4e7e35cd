-- Sequences of the KORVA schemas (rows of the dictionary table main.ORA_SEQUENCES) and the
-- application role that the ERP's own logins enable.

INSERT INTO main.ORA_SEQUENCES (OWNER, NAME, LAST_NUMBER, INCREMENT_BY) VALUES
    ('KORVA_VEN', 'SQ_ROMANEIO', 0, 1),
    ('KORVA_VEN', 'SQ_PEDIDO_INTEGRACAO', 0, 1),
    ('KORVA_VEN', 'SQ_CLIENTE_INTEGRACAO', 0, 1),
    ('KORVA_VEN', 'SQ_RETORNO_ROTEIRIZADOR', 0, 1),
    ('KORVA_VEN', 'SQ_RETORNO_ROTEIRIZADOR_PEDIDO', 0, 1),
    ('KORVA_VEN', 'SQ_RETORNO_ROTEIRIZADOR_INCON', 0, 1),
    ('KORVA_FRO', 'SQ_LANCAMENTO_DESPESA', 0, 1),
    ('KORVA_FRO', 'SQ_ITEM_LANCAMENTO_DESPESA', 0, 1),
    ('KORVA_MAT', 'SQ_INTEGRACAO_LOG', 0, 1),
    ('KORVA_FIN', 'SQ_OCORRENCIA_CLIENTE', 0, 1),
    ('KORVA_FIN', 'SQ_HISTORICO_BLOQUEIO_CLIENTE', 0, 1);

-- The role of the ERP's application ("SET ROLE KORVA_USER IDENTIFIED BY ..."); its password is
-- a setting of the installation: 29 capital letters and digits.
INSERT OR REPLACE INTO main.ORA_ROLES (ROLE, PASSWORD) VALUES
    ('KORVA_USER', 'K7R2V9A4U1S8E3R6P5W0D2R9L4E7X');
