-- Tables private to each session, created when a connection opens (never in the file): like a
-- global temporary table of the host's database, each session sees only its own rows, and
-- writing them costs no commit of the file.

-- Lists of values under a small integer key, used as IN-lists by later statements. Each row
-- fills one of NUMERO, DATA, CARACTER; the callers empty a key before filling it.
CREATE TEMP TABLE IF NOT EXISTS KORVA.CLAUSULA_IN (
    CHAVE NUMBER(10) NOT NULL,
    NUMERO NUMBER,
    DATA DATE,
    CARACTER VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS KORVA.IX_CLAUSULA_IN_CHAVE ON KORVA.CLAUSULA_IN (CHAVE, NUMERO);
