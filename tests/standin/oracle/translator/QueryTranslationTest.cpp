// Queries in the host's dialect answered by SQLite as Oracle answers them.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs Oracle queries through the translator over a few small tables and compares the rows, as
// text, with the answers Oracle gives; a NULL shows as "<null>". SetUp fills the tables before
// each test, and the expected values are worked out from those rows, so changing one row touches
// many tests. Some tests add what they need on top: a fixed clock, host routines or a sequence.
class QueryTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10), CODIGO_CLIENTE "
                "NUMBER(10), SEQUENCIAL_ROMANEIO NUMBER(10), SITUACAO VARCHAR2(1), VALOR "
                "NUMBER(15,2), DATA_EMISSAO DATE, OBSERVACAO VARCHAR2(100))");
        db.exec("CREATE TABLE KORVA_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10), RAZAO_SOCIAL "
                "VARCHAR2(60), TIPO NUMBER(2))");
        db.exec("CREATE TABLE KORVA_FIN.TIPO_CLIENTE (TIPO NUMBER(2), DESCRICAO VARCHAR2(30))");
        db.exec("CREATE TABLE KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO NUMBER(10), PLACA "
                "VARCHAR2(8))");
        // Clients 2 and 3 both lack a type description, for different reasons: 2 has a NULL type,
        // and 3 has type 2, which TIPO_CLIENTE does not hold.
        db.exec("INSERT INTO KORVA_FIN.CLIENTE VALUES (1, 'Alfa', 1), (2, 'Beta', NULL), "
                "(3, 'Gama', 2)");
        db.exec("INSERT INTO KORVA_FIN.TIPO_CLIENTE VALUES (1, 'Varejo')");
        db.exec("INSERT INTO KORVA_VEN.ROMANEIO VALUES (50, 'ABC1234')");
        // Order 12 has no value, to show how NULL sorts and sums; order 13 belongs to client 9,
        // who does not exist, so inner joins drop it. The rows go in by ascending number, which
        // the ROWNUM tests without ORDER BY rely on.
        db.exec("INSERT INTO KORVA_VEN.PEDIDO VALUES "
                "(10, 1, 50, 'F', 100.5, '2024-03-01 00:00:00', 'primeiro'), "
                "(11, 2, NULL, 'C', 20, '2024-03-02 00:00:00', NULL), "
                "(12, 1, 50, 'F', NULL, '2024-03-03 00:00:00', 'terceiro'), "
                "(13, 9, NULL, 'F', 7, '2024-03-04 00:00:00', NULL)");
    }

    Rows rows(const std::string& sql, const ParameterValues& parameters = {}) {
        return db.run(sql, parameters).rows;
    }

    TranslatorDatabase db;
};

TEST_F(QueryTranslation, ColumnsAreNamedAsOracleReportsThem) {
    const Result result = db.run(
        "select p.sequencial_pedido, p.valor total, p.situacao AS \"Sit\", "
        "p.valor * 2, count(1) over () from korva_ven.pedido p where p.sequencial_pedido = 10");
    // A plain column loses its qualifier, a quoted alias keeps its case, and an expression without
    // alias is named by its own text in upper case without blanks: "p.valor * 2" becomes
    // "P.VALOR*2".
    EXPECT_EQ(result.columns, (std::vector<std::string>{"SEQUENCIAL_PEDIDO", "TOTAL", "Sit",
                                                        "P.VALOR*2", "COUNT(1)OVER()"}));
    EXPECT_EQ(db.run("SELECT SYSDATE \"Data\", user \"USER\" FROM DUAL").columns,
              (std::vector<std::string>{"Data", "USER"}));
    // An outer query reads the inner aliases by their upper-case names.
    EXPECT_EQ(rows("select * from (select razao_social nome from korva_fin.cliente) "
                   "where NOME = 'Beta'"),
              (Rows{{"Beta"}}));
}

TEST_F(QueryTranslation, ParametersAreNumberedOncePerName) {
    const Translation translation =
        db.translate("select 1 from dual where :Empresa = 1 and :2 = 2 and :EMPRESA = 1");
    // Names are compared without case and listed by first appearance, so :Empresa and :EMPRESA
    // share one entry. :2 is a parameter named "2", not the second position.
    EXPECT_EQ(translation.parameters, (std::vector<std::string>{"EMPRESA", "2"}));
    // :c appears twice but is given once, under its upper-case name.
    EXPECT_EQ(rows("select p.sequencial_pedido from korva_ven.pedido p where p.codigo_cliente = "
                   ":c and p.situacao = :s and :c = 1",
                   {{"C", std::int64_t{1}}, {"S", std::string("F")}}),
              (Rows{{"10"}, {"12"}}));
}

TEST_F(QueryTranslation, CommentsHintsAndQuotedNamesAreRead) {
    EXPECT_EQ(rows("-- PEDIDOS.TXT\nSELECT /*+ first_rows */ \"RAZAO_SOCIAL\" -- nome\n"
                   "FROM KORVA_FIN.\"CLIENTE\" WHERE codigo_cliente = 2;"),
              (Rows{{"Beta"}}));
    // All three names end in A once in upper case, so the filter keeps them all and the order by
    // the quoted alias is what shows.
    EXPECT_EQ(rows("SELECT * FROM (\nselect razao_social nome from korva_fin.cliente\n)\n"
                   "/* Clausula WHERE */\nWHERE UPPER(NOME) LIKE :W\n/* Clausula ORDER BY */\n"
                   "ORDER BY \"NOME\"",
                   {{"W", std::string("%A")}}),
              (Rows{{"Alfa"}, {"Beta"}, {"Gama"}}));
}

TEST_F(QueryTranslation, EmptyStringIsNull) {
    EXPECT_EQ(db.value("select nvl('', 'vazio') from dual"), "vazio");
    // Orders 11 and 13 have a NULL OBSERVACAO, yet the count is 0: '' is NULL, and a comparison
    // with NULL is never true.
    EXPECT_EQ(db.value("select count(*) from korva_ven.pedido where observacao = ''"), "0");
    EXPECT_EQ(db.value("select 'it''s' from dual"), "it's");
}

TEST_F(QueryTranslation, OperatorsFollowOracle) {
    struct Case {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"select 'a' || null || 1 from dual", "a1"}, // || skips NULL
        {"select 0.1 + 0.2 from dual", "0.3"},       // decimal arithmetic
        {"select 7 / 2 from dual", "3.5"},           // no integer division
        {"select -(3 - 5) * 2 from dual", "4"},      // unary minus
        {"select 2 + 3 * 4 - 1 from dual", "13"},    // precedence
        {"select 'x' || 1 + 2 from dual", "<null>"}, // same level, left to right: 'x1' + 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Here "<null>" marks a statement that must fail, not one that returns NULL.
        if (std::string(c.expected) == "<null>") {
            EXPECT_THROW(db.value(c.sql), Error); // 'x1' is not a number: ORA-01722
        } else {
            EXPECT_EQ(db.value(c.sql), c.expected);
        }
    }
    // SQLite by itself answers NULL for a division by zero, while Oracle raises an error.
    EXPECT_THROW(db.value("select 1 / 0 from dual"), Error);
}

TEST_F(QueryTranslation, DateArithmeticAndIntervals) {
    // SYSDATE must stand still for the expected times to hold; all of them are counted from this
    // moment.
    db.session().fixClock("2024-05-10 14:30:00");
    EXPECT_EQ(db.value("select sysdate - 1 from dual"), "2024-05-09 14:30:00");
    EXPECT_EQ(db.value("select sysdate + (interval '120' minute) from dual"),
              "2024-05-10 16:30:00");
    EXPECT_EQ(db.value("select sysdate + interval '2' hour + interval '30' second from dual"),
              "2024-05-10 16:30:30");
    // TRUNC drops the time first, so the result is midnight of the day before and not 14:30.
    EXPECT_EQ(db.value("select trunc(sysdate) - interval '1' day from dual"),
              "2024-05-09 00:00:00");
    // Orders 12 and 13, dated 3 and 4 March; the bound itself is included.
    EXPECT_EQ(db.value("select count(*) from korva_ven.pedido where data_emissao >= "
                       "DATE '2024-03-03'"),
              "2");
}

TEST_F(QueryTranslation, FunctionsMapToOracleBehaviour) {
    struct Case {
        const char* sql;
        const char* expected;
    };
    // Several cases differ from what SQLite or binary arithmetic would give. SUBSTR from 0 reads
    // as from 1, DECODE takes two NULLs as equal, and REPLACE without a third argument deletes.
    // ROUND(2.675, 2) gives 2.68 because the rounding is decimal: as a double, 2.675 lies just
    // below the half. TO_CHAR with '09' keeps a leading blank for the sign.
    const Case cases[] = {
        {"select substr('abcdef', 0, 2) from dual", "ab"},
        {"select decode(null, null, 'nulo', 'outro') from dual", "nulo"},
        {"select nvl2(1, 'sim', 'nao') from dual", "sim"},
        {"select lpad(7, 3, 0) from dual", "007"},
        {"select replace('a-b-c', '-') from dual", "abc"},
        {"select trim(leading '0' from '0012') from dual", "12"},
        {"select trim(trailing from '  x  ') || '|' from dual", "  x|"},
        {"select trim('  x  ') from dual", "x"},
        {"select round(2.675, 2) from dual", "2.68"},
        {"select to_char(5, '09') from dual", " 05"},
        {"select coalesce(null, 'c') from dual", "c"},
        {"select cast('12.345' as number(5,2)) from dual", "12.35"},
        {"select cast(12 as varchar2(5)) || 'x' from dual", "12x"},
        {"select greatest(1, 5, 3) from dual", "5"},
        {"select upper('abc') || lower('DEF') from dual", "ABCdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.value(c.sql), c.expected);
    }
}

TEST_F(QueryTranslation, HostRoutinesAreCalledWithPositionalAndNamedArguments) {
    // The names A and B are what named arguments are matched against. The body reads by position,
    // so for b => 'y', a => 'x' it must still find 'x' at index 0; std::get throws if a value is
    // not text.
    registerRoutine(db.handle(), "KORVA.PKG_TESTE.JUNTA", {"A", "B"}, [](RoutineCall& call) {
        const auto& a = std::get<std::string>(call.arguments[0]);
        const auto& b = std::get<std::string>(call.arguments[1]);
        return SqlValue(a + "+" + b);
    });
    // With no parameters, the routine is called below without parentheses, written just like a
    // qualified column.
    registerRoutine(db.handle(), "KORVA.EMPRESA_ATUAL", {},
                    [](RoutineCall&) { return SqlValue(std::int64_t{7}); });
    EXPECT_EQ(db.value("select korva.pkg_teste.junta('x', 'y') from dual"), "x+y");
    EXPECT_EQ(db.value("select korva.pkg_teste.junta(b => 'y', a => 'x') from dual"), "x+y");
    EXPECT_EQ(db.value("select korva.empresa_atual from dual"), "7");
    // schema.table.column stays a column when that table is in FROM.
    EXPECT_EQ(db.value("select korva_fin.cliente.razao_social from korva_fin.cliente "
                       "where korva_fin.cliente.codigo_cliente = 3"),
              "Gama");
}

TEST_F(QueryTranslation, SequencesGiveOneValuePerRow) {
    // The row holds the last number given, so with an increment of 1 the first NEXTVAL is 101.
    db.exec("INSERT INTO ORA_SEQUENCES (OWNER, NAME, LAST_NUMBER, INCREMENT_BY) "
            "VALUES ('KORVA_VEN', 'SQ_ROMANEIO', 100, 1)");
    EXPECT_EQ(db.value("SELECT KORVA_VEN.SQ_ROMANEIO.NEXTVAL SEQUENCIAL FROM DUAL"), "101");
    // Two clients match, so two numbers are drawn, starting after the 101 used above. Both
    // NEXTVALs and the CURRVAL in one row share the same number; one draw per mention would give
    // 102 and 103 in the first row.
    EXPECT_EQ(rows("select korva_ven.sq_romaneio.nextval, korva_ven.sq_romaneio.nextval + 0, "
                   "korva_ven.sq_romaneio.currval from korva_fin.cliente where codigo_cliente < 3"),
              (Rows{{"102", "102", "102"}, {"103", "103", "103"}}));
}

TEST_F(QueryTranslation, NullsSortAsOracleSortsThem) {
    // SQLite puts NULLs first when ascending and last when descending, the reverse of Oracle, so
    // the translation has to state their place.
    EXPECT_EQ(rows("select valor from korva_ven.pedido order by valor"),
              (Rows{{"7"}, {"20"}, {"100.5"}, {"<null>"}}));
    EXPECT_EQ(rows("select valor from korva_ven.pedido order by valor desc"),
              (Rows{{"<null>"}, {"100.5"}, {"20"}, {"7"}}));
    // An explicit NULLS LAST wins over the descending default, also when the column is given by
    // position.
    EXPECT_EQ(rows("select valor from korva_ven.pedido order by 1 desc nulls last"),
              (Rows{{"100.5"}, {"20"}, {"7"}, {"<null>"}}));
}

TEST_F(QueryTranslation, RownumLimitsRowsBeforeOrdering) {
    EXPECT_EQ(rows("select sequencial_pedido from korva_ven.pedido where rownum = 1"),
              (Rows{{"10"}}));
    // Only rows that pass the other conditions are numbered: order 11 has situation C and uses up
    // no number, so 12 is the second.
    EXPECT_EQ(rows("select sequencial_pedido from korva_ven.pedido where situacao = 'F' and "
                   "rownum <= 2"),
              (Rows{{"10"}, {"12"}}));
    EXPECT_EQ(rows("select sequencial_pedido from korva_ven.pedido where rownum < 3 and 1 = 1"),
              (Rows{{"10"}, {"11"}}));
    // A row gets number 1, fails the test and is dropped, so the next candidate is number 1 again
    // and none ever reaches 2.
    EXPECT_TRUE(rows("select 1 from korva_ven.pedido where rownum = 2").empty());
    // Oracle takes the first rows it finds and sorts only those.
    EXPECT_EQ(rows("select sequencial_pedido, valor from korva_ven.pedido where rownum <= 2 "
                   "order by sequencial_pedido desc"),
              (Rows{{"11", "20"}, {"10", "100.5"}}));
    // The usual "first row after sorting" form.
    EXPECT_EQ(rows("select * from (select sequencial_pedido from korva_ven.pedido "
                   "order by valor desc) where rownum = 1"),
              (Rows{{"12"}}));
    // The inner query sorts first, so the outer ROWNUM numbers the sorted rows: 13 is 1 and 12 is
    // 2.
    EXPECT_EQ(rows("select rownum sequencia, sequencial_pedido from (select sequencial_pedido "
                   "from korva_ven.pedido order by sequencial_pedido desc) where rownum <= 2"),
              (Rows{{"1", "13"}, {"2", "12"}}));
    EXPECT_EQ(rows("select sequencial_pedido from korva_ven.pedido where rownum <= :n",
                   {{"N", std::int64_t{1}}}),
              (Rows{{"10"}}));
}

TEST_F(QueryTranslation, AnalyticFunctionsSeeOnlyTheRowsRownumLetsThrough) {
    // Oracle keeps the first rows it finds, then computes analytic functions over those only,
    // then sorts.
    EXPECT_EQ(rows("select count(1) over () n, sequencial_pedido from korva_ven.pedido "
                   "where rownum <= 3"),
              (Rows{{"3", "10"}, {"3", "11"}, {"3", "12"}}));
    // Over the whole table the maximum would be 13; with one row let through it is 10.
    EXPECT_EQ(rows("select max(sequencial_pedido) over () from korva_ven.pedido where rownum = 1"),
              (Rows{{"10"}}));
    // Only orders 10 and 11 are ranked, so 11 gets 1. Ranking the whole table first would give it
    // 3.
    EXPECT_EQ(rows("select sequencial_pedido, row_number() over (order by sequencial_pedido "
                   "desc) k from korva_ven.pedido where rownum < 3 order by k"),
              (Rows{{"11", "1"}, {"10", "2"}}));
    // Orders 10 and 11 remain. Client 1 also has order 12, but it is cut off, so each partition
    // counts 1 and gives 10. Each order finds one client row, and the sum over both is 2.
    EXPECT_EQ(rows("select p.sequencial_pedido, count(*) over (partition by p.codigo_cliente) * "
                   "10, sum((select count(*) from korva_fin.cliente c where c.codigo_cliente = "
                   "p.codigo_cliente)) over () from korva_ven.pedido p where rownum <= :n "
                   "order by p.sequencial_pedido desc",
                   {{"N", std::int64_t{2}}}),
              (Rows{{"11", "10", "2"}, {"10", "10", "2"}}));
    // ROWNUM in the select list numbers the rows in the order they were found.
    EXPECT_EQ(rows("select rownum r, sequencial_pedido x from korva_ven.pedido where rownum <= 2 "
                   "order by x desc"),
              (Rows{{"2", "11"}, {"1", "10"}}));
    EXPECT_EQ(rows("select rownum r, count(*) over () from korva_ven.pedido where rownum <= 2 "
                   "order by r desc"),
              (Rows{{"2", "2"}, {"1", "2"}}));
    // The limit belongs to the first branch only: its two rows each count 2, and the row of the
    // second branch is added after them.
    EXPECT_EQ(rows("select count(1) over () from korva_ven.pedido where rownum <= 2 "
                   "union all select 0 from dual"),
              (Rows{{"2"}, {"2"}, {"0"}}));
}

// Each condition marked (+), even one against a constant, must become part of the join. Left in
// WHERE, t.tipo = 1 would discard clients 2 and 3, whose type columns are NULL. Unmarked
// conditions such as c.codigo_cliente > 1 still filter the result.
TEST_F(QueryTranslation, OldOuterJoinsBecomeLeftJoins) {
    // Every client, its orders when it has some, and the type only when it is 1.
    EXPECT_EQ(rows("select c.codigo_cliente, p.sequencial_pedido, t.descricao "
                   "from korva_ven.pedido p, korva_fin.cliente c, korva_fin.tipo_cliente t "
                   "where p.codigo_cliente(+) = c.codigo_cliente and t.tipo(+) = c.tipo "
                   "and t.tipo(+) = 1 order by 1, 2"),
              (Rows{{"1", "10", "Varejo"},
                    {"1", "12", "Varejo"},
                    {"2", "11", "<null>"},
                    {"3", "<null>", "<null>"}}));
    // A chain: the load is optional, and its plate comes through the optional order.
    EXPECT_EQ(rows("select c.codigo_cliente, r.placa from korva_fin.cliente c, "
                   "korva_ven.romaneio r, korva_ven.pedido p where r.sequencial_romaneio(+) = "
                   "p.sequencial_romaneio and c.codigo_cliente = p.codigo_cliente (+) and "
                   "c.codigo_cliente > 1 order by 1"),
              (Rows{{"2", "<null>"}, {"3", "<null>"}}));
    // Inside a scalar sub-query, against the outer query's columns.
    EXPECT_EQ(rows("select p.sequencial_pedido, (select t.descricao from korva_fin.tipo_cliente "
                   "t where t.tipo(+) = c.tipo) d from korva_ven.pedido p, korva_fin.cliente c "
                   "where c.codigo_cliente = p.codigo_cliente order by 1"),
              (Rows{{"10", "Varejo"}, {"11", "<null>"}, {"12", "Varejo"}}));
}

TEST_F(QueryTranslation, SetOperatorsSubqueriesAndGrouping) {
    // Client 9 appears only on the right side, so it adds nothing; 1 and 2 have orders and are
    // removed.
    EXPECT_EQ(rows("select codigo_cliente from korva_fin.cliente minus select codigo_cliente "
                   "from korva_ven.pedido order by 1"),
              (Rows{{"3"}}));
    // Set operators apply from left to right: UNION ALL gives 1 twice, then UNION removes
    // duplicates from the whole result, leaving 1 and 2.
    EXPECT_EQ(rows("select 1 x from dual union all select 1 from dual union select 2 from dual "
                   "order by x desc"),
              (Rows{{"2"}, {"1"}}));
    EXPECT_EQ(rows("select c.razao_social from korva_fin.cliente c where exists (select 1 from "
                   "korva_ven.pedido p where p.codigo_cliente = c.codigo_cliente and p.situacao "
                   "not in ('C', 'R')) and c.razao_social like 'A%'"),
              (Rows{{"Alfa"}}));
    // Orders 10 and 12 form the group of client 1; SUM skips the NULL of order 12 and COUNT(*)
    // does not. Client 2 has one order in the range and fails HAVING.
    EXPECT_EQ(rows("select codigo_cliente, sum(valor), count(*) from korva_ven.pedido where "
                   "sequencial_pedido between 10 and 12 group by codigo_cliente having "
                   "count(*) > 1"),
              (Rows{{"1", "100.5", "2"}}));
    // A running sum: order 12 adds NULL, which leaves the total at 100.5.
    EXPECT_EQ(rows("select sequencial_pedido, sum(valor) over (partition by codigo_cliente "
                   "order by sequencial_pedido) from korva_ven.pedido where codigo_cliente = 1 "
                   "order by 1"),
              (Rows{{"10", "100.5"}, {"12", "100.5"}}));
    EXPECT_EQ(rows("select case situacao when 'C' then 'cancelado' else 'ok' end, "
                   "case when valor is null then 0 else 1 end from korva_ven.pedido "
                   "where sequencial_pedido in (11, 12) order by sequencial_pedido"),
              (Rows{{"cancelado", "1"}, {"ok", "0"}}));
    // After C++ escaping the pattern is 50\%, where the percent sign stands for itself; so '50%'
    // matches and '50x' below does not.
    EXPECT_EQ(rows("select 1 from dual where '50%' like '50\\%' escape '\\'"), (Rows{{"1"}}));
    EXPECT_EQ(rows("select 1 from dual where '50x' like '50\\%' escape '\\'"), Rows{});
}

TEST_F(QueryTranslation, LikeIsCaseSensitive) {
    // SQLite's own LIKE ignores the case of ASCII letters by default, so 'abc' would match 'A%'
    // there. The negated form must follow the same rule.
    EXPECT_EQ(rows("select 1 from dual where 'abc' like 'A%'"), Rows{});
    EXPECT_EQ(rows("select 1 from dual where 'abc' not like 'A%'"), (Rows{{"1"}}));
}

TEST_F(QueryTranslation, AnsiJoinsAndDistinct) {
    // Client 1 has two orders, and DISTINCT reduces them to one row. Client 3 has none, and order
    // 13 has no client, so neither appears.
    EXPECT_EQ(rows("select distinct c.razao_social from korva_fin.cliente c inner join "
                   "korva_ven.pedido p on p.codigo_cliente = c.codigo_cliente order by 1"),
              (Rows{{"Alfa"}, {"Beta"}}));
    EXPECT_EQ(rows("select c.codigo_cliente, t.descricao from korva_fin.cliente c left outer "
                   "join korva_fin.tipo_cliente t on t.tipo = c.tipo order by 1"),
              (Rows{{"1", "Varejo"}, {"2", "<null>"}, {"3", "<null>"}}));
}

} // namespace
} // namespace oracle::testing
