/*
 * Holds the data of a table-driven check of column sizes: a script that creates and fills one
 * table, and a list of statements with the outcome expected of each. A case is a statement to run,
 * the error it must give or none, and optionally a query whose single answer shows what was
 * stored. The cases build on one another: successful updates stay in row ID 1 and later checks
 * read them, so the list has to run in order on one table. For instance, the text 12,5 stored by
 * an early case is what a block case near the end expects to find.
 */
#pragma once
// Statements that write into sized columns, each with Oracle's answer: the error it gives, or the
// value stored. The same table runs through korva-sql and through the data access layer, so both
// give the host database's answers. The table KORVA.LIMITES_COLUNA is created for it past the
// library (kColumnLimitsTable) with one row, ID 1.
#include <string>

namespace korva::test {

// Two statements in one string, each ended by a semicolon, so it has to be run as a script. The
// less usual columns are CENTENAS, which holds hundreds up to 999900 (999950 rounds to 1000000 and
// no longer fits), FRACAO, which holds at most 0.0099, and SIGLA_BYTES, where 'ç' takes two bytes
// and leaves room for one blank. The starting row matters: after the failed update with 200
// characters, its 'abc' must still be there. Columns other than ID accept null, so a case can
// insert just the one it tests.
inline constexpr const char* kColumnLimitsTable =
    "CREATE TABLE KORVA.LIMITES_COLUNA ("
    " ID NUMBER(5) NOT NULL PRIMARY KEY,"
    " TEXTO VARCHAR2(5),"
    " TEXTO_BYTES VARCHAR2(5 BYTE),"
    " TEXTO_CHAR VARCHAR2(5 CHAR),"
    " SIGLA CHAR(3),"
    " SIGLA_BYTES CHAR(3 BYTE),"
    " INTEIRO NUMBER(3),"
    " VALOR NUMBER(5, 2),"
    " CENTENAS NUMBER(4, -2),"
    " FRACAO NUMBER(2, 4),"
    " QUALQUER NUMBER(*, 1),"
    " LIVRE NUMBER,"
    " DATA DATE);"
    "INSERT INTO KORVA.LIMITES_COLUNA (ID, TEXTO, INTEIRO, VALOR) VALUES (1, 'abc', 7, 1.5);";

// The pointers refer to string literals, so a case owns nothing and the table can be constexpr. An
// empty string, not a null pointer, marks what a case leaves out.
struct ColumnLimitCase {
    // Free text with spaces and punctuation, so it cannot serve as a GoogleTest parameter name as
    // it stands.
    const char* name;
    // One statement or one BEGIN ... END block. Only the block ends in a semicolon, which is part
    // of its syntax.
    const char* statement; // in the host's dialect, without parameters
    // ORA-12899 gives the column and both sizes, counted in the column's own unit: 'ações' is 5
    // characters but 7 bytes, so TEXTO takes it while TEXTO_BYTES reports 7 against 5. ORA-01438
    // names no column.
    const char* error;     // the message it fails with; empty: it succeeds
    // After a failing statement it shows that nothing was stored, as with the count of 0 for ID 2.
    // Numbers are concatenated to come back as text, which has a decimal comma and no zero before
    // it: 0.0012 reads ,0012.
    const char* check;     // a query of one text value, read after the statement (may be empty)
    // A stored text NULL could not be told from a null here.
    const char* value;     // what check answers ("NULL" for null)
};

// Inserts that succeed keep their rows (IDs 3, 7, 9, 11 and 13), so a new insert case needs an
// unused ID. Numbers are rounded first and measured afterwards: 999.4 fits NUMBER(3) as 999, but
// -999.5 becomes -1000 and fails. Rounding works on the decimal value: -1.005 must give -1.01,
// although the nearest double lies slightly closer to zero and would give -1.00. A failing update
// changes no column, not even one whose value fits: with 'ok' and 5000 set together, TEXTO keeps
// 12,5.
inline constexpr ColumnLimitCase kColumnLimitCases[] = {
    // VARCHAR2: characters by default (AL32UTF8, character semantics), bytes where it says BYTE.
    {"varchar2 too long on insert",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, TEXTO) VALUES (2, 'abcdef')",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"TEXTO\" (actual: 6, "
     "maximum: 5)",
     "SELECT COUNT(*) || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 2", "0"},
    {"varchar2 counts characters, not bytes",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, TEXTO) VALUES (3, 'ações')", "",
     "SELECT TEXTO FROM KORVA.LIMITES_COLUNA WHERE ID = 3", "ações"},
    {"varchar2 of bytes counts bytes",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, TEXTO_BYTES) VALUES (4, 'ações')",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"TEXTO_BYTES\" (actual: "
     "7, maximum: 5)",
     "", ""},
    {"varchar2 of characters said so",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, TEXTO_CHAR) VALUES (5, RPAD('ç', 6, 'ç'))",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"TEXTO_CHAR\" (actual: "
     "6, maximum: 5)",
     "", ""},
    {"varchar2 too long on update",
     "UPDATE KORVA.LIMITES_COLUNA SET TEXTO = RPAD('x', 200, 'x') WHERE ID = 1",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"TEXTO\" (actual: 200, "
     "maximum: 5)",
     "SELECT TEXTO FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "abc"},
    {"number into varchar2 as its text",
     "UPDATE KORVA.LIMITES_COLUNA SET TEXTO = 12.5 WHERE ID = 1", "",
     "SELECT TEXTO FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "12,5"},
    {"number too long for varchar2", "UPDATE KORVA.LIMITES_COLUNA SET TEXTO = 123456 WHERE ID = 1",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"TEXTO\" (actual: 6, "
     "maximum: 5)",
     "", ""},
    // CHAR: padded with blanks to its length.
    {"char padded with blanks", "UPDATE KORVA.LIMITES_COLUNA SET SIGLA = 'A' WHERE ID = 1", "",
     "SELECT '[' || SIGLA || ']' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "[A  ]"},
    {"char too long", "INSERT INTO KORVA.LIMITES_COLUNA (ID, SIGLA) VALUES (6, 'ABCD')",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"SIGLA\" (actual: 4, "
     "maximum: 3)",
     "", ""},
    {"char of bytes padded to its bytes",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, SIGLA_BYTES) VALUES (7, 'ç')", "",
     "SELECT '[' || SIGLA_BYTES || ']' FROM KORVA.LIMITES_COLUNA WHERE ID = 7", "[ç ]"},
    {"char of bytes too long",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, SIGLA_BYTES) VALUES (8, 'çç')",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"SIGLA_BYTES\" (actual: "
     "4, maximum: 3)",
     "", ""},
    // NUMBER(p): rounded to an integer, at most p digits.
    {"number(p) at its largest", "INSERT INTO KORVA.LIMITES_COLUNA (ID, INTEIRO) VALUES (9, 999)",
     "", "SELECT INTEIRO || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 9", "999"},
    {"number(p) overflow", "INSERT INTO KORVA.LIMITES_COLUNA (ID, INTEIRO) VALUES (10, 1000)",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
    {"number(p) rounds before it checks",
     "UPDATE KORVA.LIMITES_COLUNA SET INTEIRO = 999.4 WHERE ID = 1", "",
     "SELECT INTEIRO || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "999"},
    {"number(p) rounded past its precision",
     "UPDATE KORVA.LIMITES_COLUNA SET INTEIRO = -999.5 WHERE ID = 1",
     "ORA-01438: value larger than specified precision allowed for this column",
     "SELECT INTEIRO || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "999"},
    {"number(p) overflow on the primary key",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID) VALUES (123456)",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
    // NUMBER(p, s): rounded to s decimals half away from zero, at most p - s integer digits.
    {"number(p,s) rounded to its scale",
     "UPDATE KORVA.LIMITES_COLUNA SET VALOR = 123.455 WHERE ID = 1", "",
     "SELECT VALOR || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "123,46"},
    {"number(p,s) negative rounded away from zero",
     "UPDATE KORVA.LIMITES_COLUNA SET VALOR = -1.005 WHERE ID = 1", "",
     "SELECT VALOR || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "-1,01"},
    {"number(p,s) overflow", "UPDATE KORVA.LIMITES_COLUNA SET VALOR = 1000 WHERE ID = 1",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
    {"number(p,s) rounded into overflow",
     "UPDATE KORVA.LIMITES_COLUNA SET VALOR = 999.995 WHERE ID = 1",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
    {"number(p,s) from text with the decimal comma",
     "UPDATE KORVA.LIMITES_COLUNA SET VALOR = '12,345' WHERE ID = 1", "",
     "SELECT VALOR || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "12,35"},
    {"text that is no number", "UPDATE KORVA.LIMITES_COLUNA SET VALOR = '12a' WHERE ID = 1",
     "ORA-01722: invalid number", "", ""},
    // Negative scale: rounded left of the decimal point.
    {"negative scale rounds to hundreds",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, CENTENAS) VALUES (11, 123456)", "",
     "SELECT CENTENAS || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 11", "123500"},
    {"negative scale overflow",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, CENTENAS) VALUES (12, 999950)",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
    // Scale above the precision: only small fractions.
    {"scale above precision rounds",
     "UPDATE KORVA.LIMITES_COLUNA SET FRACAO = 0.0012345 WHERE ID = 1", "",
     "SELECT FRACAO || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", ",0012"},
    {"scale above precision overflow", "UPDATE KORVA.LIMITES_COLUNA SET FRACAO = 0.01 WHERE ID = 1",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
    {"number(*,s) rounds only",
     "UPDATE KORVA.LIMITES_COLUNA SET QUALQUER = 123456789.25 WHERE ID = 1", "",
     "SELECT QUALQUER || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "123456789,3"},
    {"number without precision keeps the value",
     "UPDATE KORVA.LIMITES_COLUNA SET LIVRE = 123456789.125 WHERE ID = 1", "",
     "SELECT LIVRE || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "123456789,125"},
    // INSERT ... SELECT and blocks check each row's values too.
    {"insert select rounds",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, VALOR) SELECT 13, 2.345 FROM DUAL", "",
     "SELECT VALOR || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 13", "2,35"},
    {"insert select too long",
     "INSERT INTO KORVA.LIMITES_COLUNA (ID, TEXTO) SELECT 14, DUMMY || 'abcde' FROM DUAL",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"TEXTO\" (actual: 6, "
     "maximum: 5)",
     "", ""},
    {"block insert too long",
     "BEGIN INSERT INTO KORVA.LIMITES_COLUNA (ID, SIGLA) VALUES (15, 'ABCD'); END;",
     "ORA-12899: value too large for column \"KORVA\".\"LIMITES_COLUNA\".\"SIGLA\" (actual: 4, "
     "maximum: 3)",
     "SELECT COUNT(*) || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 15", "0"},
    {"block update rounds and pads",
     "BEGIN UPDATE KORVA.LIMITES_COLUNA SET VALOR = 7.777, SIGLA = 'Z' WHERE ID = 1; END;", "",
     "SELECT VALOR || '[' || SIGLA || ']' FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "7,78[Z  ]"},
    {"block update overflow leaves the row",
     "BEGIN UPDATE KORVA.LIMITES_COLUNA SET TEXTO = 'ok', INTEIRO = 5000 WHERE ID = 1; END;",
     "ORA-01438: value larger than specified precision allowed for this column",
     "SELECT TEXTO FROM KORVA.LIMITES_COLUNA WHERE ID = 1", "12,5"},
    // The host's tables keep their own limits.
    {"host table varchar2",
     "INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (99, RPAD('x', 200, 'x'))",
     "ORA-12899: value too large for column \"KORVA_MAT\".\"FAMILIA\".\"NOME\" (actual: 200, "
     "maximum: 60)",
     "", ""},
    {"host table number(5)",
     "INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (123456, 'x')",
     "ORA-01438: value larger than specified precision allowed for this column", "", ""},
};

} // namespace korva::test
