// The Oracle behaviours the library's statements rely on, each through korva::db::Query on the
// demo database and each with a case whose answer differs on plain SQLite.
#include "StatementCase.h"

namespace korva::test {
namespace {

// Scratch rows of the IN-list table: key 7 holds 1 and 2, key 8 holds 1 ('um').
void scratchRows(StatementContext& c) {
    // NUMERO 1 stands under both keys while NUMERO 2 stands under key 7 alone. The outer join, IN
    // sub-query and grouping cases below take their expected rows from this overlap, so a changed
    // or added row shifts their results.
    c.env.rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (7, 1, NULL), "
                  "(7, 2, NULL), (8, 1, 'um')");
}

// Sets the session fields directly, with no SQL, so the separators are in force when the case's
// statement runs. The date format is left as it was.
void brazilianSession(StatementContext& c) {
    c.env.session().decimalChar = ',';
    c.env.session().groupChar = '.';
}

// Counts the rows with N_VALUE equal to key through a second connection to the same database file.
// That connection sees committed data only, so a row still inside an open transaction counts as 0.
// COUNT(*) gives one row even when nothing matches, which is why at(0).at(0) finds a value.
std::int64_t countInOtherConnection(const StatementEnv& env, int key) {
    oracle::Connection other(env.path());
    auto rows =
        rawRowsOn(other.handle(), "SELECT COUNT(*) FROM KORVA.KORVA_SESSION WHERE N_VALUE = ?",
                  {std::int64_t{key}});
    return std::stoll(rows.at(0).at(0).value_or("0"));
}

// Builds the parameter table of the suite. The lambdas are only stored here and run later with
// their case, so they must not capture locals of this function by reference. The first argument of
// a case becomes part of the test's name and has to be unique in the table.
std::vector<StatementCase> behaviourCases() {
    std::vector<StatementCase> rows;
    // '' is NULL; || skips NULL.
    rows.push_back(valueOf("EmptyStringIsNull",
                           "SELECT CASE WHEN '' IS NULL THEN 'S' ELSE 'N' END V FROM DUAL", "S"));
    // On SQLite '' is a value of its own and NVL's counterpart would hand it back; here it has to
    // count as NULL for 'nulo' to come out.
    rows.push_back(valueOf("EmptyStringInNvl", "SELECT NVL('', 'nulo') V FROM DUAL", "nulo"));
    // SQLite's || gives NULL as soon as one operand is NULL, so a statement passed on unchanged
    // would lose 'a' and 'b' as well.
    rows.push_back(valueOf("ConcatSkipsNull", "SELECT 'a' || NULL || 'b' V FROM DUAL", "ab"));
    // Skipping NULLs must not turn a wholly empty result into a text: with nothing left to join,
    // the answer is NULL again, written here as a default Variant.
    rows.push_back(valueOf("ConcatOfNullsIsNull", "SELECT NULL || '' V FROM DUAL", Variant()));
    // Two rules meet in ',5': a number turned into text without a format has no zero before the
    // decimal sign, and the sign is the session's. SQLite would write 0.5.
    rows.push_back(valueOf("ConcatOfNumberUsesSessionDecimal", "SELECT 'v=' || 0.5 V FROM DUAL",
                           "v=,5", brazilianSession));
    // Decimal NUMBER arithmetic.
    rows.push_back(valueOf("IntegerDivisionKeepsFraction", "SELECT 7/2 V FROM DUAL", 3.5));
    // As a binary double 2.675 lies slightly below its decimal value, so rounding the double gives
    // 2.67. Only decimal arithmetic sees a true half and rounds it up to 2.68.
    rows.push_back(
        valueOf("RoundIsDecimalHalfAwayFromZero", "SELECT ROUND(2.675, 2) V FROM DUAL", 2.68));
    // In binary doubles the sum is 0.30000000000000004, the comparison fails and the CASE would
    // answer 'N'.
    rows.push_back(valueOf("DecimalSumIsExact",
                           "SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 'S' ELSE 'N' END V FROM DUAL",
                           "S"));
    // SQLite answers NULL for a division by zero, which a caller could take for an empty value;
    // the error must surface instead.
    rows.push_back(refused("DivisionByZeroFails", "SELECT 1/0 V FROM DUAL", {"ORA-01476"}));
    // SUBSTR from 0 and from the end.
    rows.push_back(
        rowsOf("SubstrFromZeroAndFromTheEnd",
               "SELECT SUBSTR('ABCDEF', 0, 2) A, SUBSTR('ABCDEF', -3, 2) B, SUBSTR('ABCDEF', -2) C "
               "FROM DUAL",
               {{"AB", "DE", "EF"}}));
    // (+) outer joins.
    rows.push_back(rowsOf("OuterJoinAlsoOnAConstant",
                          "SELECT A.NUMERO, B.CARACTER FROM KORVA.CLAUSULA_IN A, KORVA.CLAUSULA_IN "
                          "B WHERE A.CHAVE = 7 AND B.NUMERO(+) = A.NUMERO AND B.CHAVE(+) = 8 "
                          "ORDER BY A.NUMERO",
                          {{1, "um"}, {2, Variant()}}, scratchRows));
    // No scratch row has key 9, so both rows of key 7 are kept with C empty and NVL turns each
    // into 'sem'. With an inner join MAX would run over no rows and give NULL.
    rows.push_back(valueOf("OuterJoinInsideScalarSubquery",
                           "SELECT (SELECT MAX(NVL(C.CARACTER, 'sem')) FROM KORVA.CLAUSULA_IN B, "
                           "KORVA.CLAUSULA_IN C WHERE B.CHAVE = 7 AND C.NUMERO(+) = B.NUMERO AND "
                           "C.CHAVE(+) = 9) V FROM DUAL",
                           "sem", scratchRows));
    // ROWNUM.
    rows.push_back(rowsOf("RownumInSelectList",
                          "SELECT ROWNUM N, NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY "
                          "NUMERO",
                          {{1, 1}, {2, 2}}, scratchRows));
    // Two rows have key 7, so a result of one row shows that the condition on ROWNUM cuts the set.
    rows.push_back(rowsOf("RownumEqualsOneTakesOneRow",
                          "SELECT CHAVE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7 AND ROWNUM = 1",
                          {{7}}, scratchRows));
    // ROWNUM of the outermost level, numbered as the rows come back: after a sorted
    // sub-query, after *, with a limit, and from 1 again at each execution.
    rows.push_back(rowsOf("RownumNumbersTheSortedRowsOfASubquery",
                          "SELECT Y.*, ROWNUM SEQ FROM (SELECT NUMERO, CHAVE FROM "
                          "KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO DESC) Y",
                          {{2, 7, 1}, {1, 7, 2}}, scratchRows));
    // The limit applies after the inner sort and so keeps NUMERO 2, not the first row inserted.
    // ROWNUM named twice shows the same number in both columns.
    rows.push_back(
        rowsOf("RownumBesideALimit",
               "SELECT ROWNUM N, NUMERO, ROWNUM M FROM (SELECT NUMERO FROM "
               "KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO DESC) WHERE ROWNUM <= 1",
               {{1, 2, 1}}, scratchRows));
    // A counter kept alive between executions would number the second pass 3 and 4. There is no
    // ORDER BY, so the check looks at N and leaves NUMERO alone.
    rows.push_back({"RownumStartsAgainAtEachExecution",
                    "SELECT NUMERO, ROWNUM N FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7", Run::Open,
                    scratchRows, [](StatementContext& c) {
                        for (int execution = 0; execution < 2; ++execution) {
                            c.query.close();
                            c.query.open();
                            // Stops the case here if a row is missing, since the steps below read
                            // a first and a second record.
                            ASSERT_EQ(c.query.recordCount(), 2);
                            c.query.first();
                            EXPECT_EQ(c.query.fieldByName("N").asInteger(), 1);
                            c.query.next();
                            EXPECT_EQ(c.query.fieldByName("N").asInteger(), 2);
                        }
                    }});
    // Sequences: one NEXTVAL per row however often named, with and without schema.
    rows.push_back({"NextvalOncePerRow",
                    "SELECT KORVA_VEN.SQ_ROMANEIO.NEXTVAL A, KORVA_VEN.SQ_ROMANEIO.NEXTVAL B FROM "
                    "KORVA.CLAUSULA_IN WHERE CHAVE = 7",
                    Run::Open, scratchRows, [](StatementContext& c) {
                        ASSERT_EQ(c.query.recordCount(), 2);
                        c.query.first();
                        const auto first = c.query.fieldByName("A").asInteger();
                        EXPECT_EQ(c.query.fieldByName("B").asInteger(), first);
                        c.query.next();
                        // One step further than the first row: if B had drawn a number of its own,
                        // A would be first + 2 here.
                        EXPECT_EQ(c.query.fieldByName("A").asInteger(), first + 1);
                        EXPECT_EQ(c.query.fieldByName("B").asInteger(), first + 1);
                    }});
    rows.push_back({"NextvalWithoutSchema",
                    "SELECT SQ_ROMANEIO.NEXTVAL V FROM DUAL",
                    Run::Open,
                    {},
                    [](StatementContext& c) {
                        // LAST_NUMBER is read after the SELECT has drawn its number, so the
                        // expected last + 1 relies on the draw leaving that stored value as it
                        // was.
                        const auto last = c.env.rawCount(
                            "SELECT LAST_NUMBER FROM ORA_SEQUENCES WHERE NAME = 'SQ_ROMANEIO'");
                        // The first number drawn on a fresh database follows the defined one.
                        expectNumber(c.query, "V", static_cast<double>(last + 1));
                    }});
    // Session values.
    rows.push_back(valueOf(
        "SysdateFromTheSessionClock", "SELECT SYSDATE V FROM DUAL", dateOf(2024, 3, 15, 10, 20, 30),
        [](StatementContext& c) { c.env.session().fixClock("2024-03-15 10:20:30"); }));
    // The expected values come from the session itself, so the case holds whatever user and uid
    // the environment sets up.
    rows.push_back(
        {"UserAndUid", "SELECT USER U, UID I FROM DUAL", Run::Open, {}, [](StatementContext& c) {
             expectText(c.query, "U", c.env.session().user);
             expectNumber(c.query, "I", static_cast<double>(c.env.session().uid));
         }});
    rows.push_back(valueOf("DualHasOneRow", "SELECT DUMMY FROM DUAL", "X"));
    // DECODE, NVL, NVL2.
    rows.push_back(valueOf("DecodeNullMatchesNull",
                           "SELECT DECODE(NULL, NULL, 'igual', 'diferente') V FROM DUAL", "igual"));
    // A finds 2 in its second pair and B, with no match, takes the trailing default. C has neither
    // a match nor a default and gives NULL.
    rows.push_back(rowsOf("DecodeNumbersAndDefault",
                          "SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') A, DECODE(3, 1, 'um', "
                          "'outro') B, DECODE(3, 1, 'um') C FROM DUAL",
                          {{"dois", "outro", Variant()}}));
    // NVL2 picks its second argument when the first has a value and its third when it is NULL,
    // hence 'b' and then 'a'.
    rows.push_back(rowsOf("NvlAndNvl2",
                          "SELECT NVL(NULL, 5) A, NVL2(NULL, 'a', 'b') B, NVL2(1, 'a', 'b') C "
                          "FROM DUAL",
                          {{5, "b", "a"}}));
    // TRUNC of dates and numbers.
    rows.push_back(valueOf("TruncOfADate",
                           "SELECT TRUNC(TO_DATE('15/03/2024 10:20:30', 'dd/mm/yyyy hh24:mi:ss')) "
                           "V FROM DUAL",
                           dateOf(2024, 3, 15)));
    // Digits are cut off towards zero: 12.789 becomes 12.7 with no rounding up, and -12.7 becomes
    // -12, where a floor would give -13.
    rows.push_back(rowsOf("TruncOfANumber", "SELECT TRUNC(12.789, 1) A, TRUNC(-12.7) B FROM DUAL",
                          {{12.7, -12}}));
    // Text functions.
    rows.push_back(rowsOf("LpadAndRpad",
                          "SELECT LPAD('7', 5, '0') A, RPAD('ab', 4) B, LPAD('abcdef', 3) C FROM "
                          "DUAL",
                          {{"00007", "ab  ", "abc"}}));
    // The optional arguments are start and occurrence: B looks for the second 'b' and finds it at
    // 5. A negative start searches backwards from the end, so C is 5 too, still counted from the
    // left. No match gives 0.
    rows.push_back(rowsOf("Instr",
                          "SELECT INSTR('abcabc', 'b') A, INSTR('abcabc', 'b', 1, 2) B, "
                          "INSTR('abcabc', 'b', -1) C, INSTR('abc', 'z') D FROM DUAL",
                          {{2, 5, 5, 0}}));
    // SQLite's replace needs three arguments. With the third left out, or given as '', the matches
    // are simply removed.
    rows.push_back(rowsOf("ReplaceWithTwoAndThreeArguments",
                          "SELECT REPLACE('a-b-c', '-') A, REPLACE('a-b', '-', '+') B, "
                          "REPLACE('a-b', '-', '') C FROM DUAL",
                          {{"abc", "a+b", "ab"}}));
    // Trimming blanks alone leaves an empty text, which has to come back as NULL.
    rows.push_back(rowsOf("TrimToNull", "SELECT TRIM('  x  ') A, TRIM('   ') B FROM DUAL",
                          {{"x", Variant()}}));
    // TO_CHAR of numbers follows the session's numeric characters for D and G only.
    const std::string numberFormats =
        "SELECT TO_CHAR(1234567.891, 'FM999G999G990D00') A, TO_CHAR(0.5, 'FM990D00') B, "
        "TO_CHAR(12, 'FM0000') C, TO_CHAR(1234.5, '99990.000') D FROM DUAL";
    // The session starts with a decimal point and the block is then run through a query of its
    // own. As the expected texts have the comma for decimals, nothing but SET_NLS_PARAMETERS can
    // have produced them. D keeps its point because its format spells '.' and not D.
    rows.push_back(
        rowsOf("ToCharNumberAfterSetNlsParameters", numberFormats,
               {{"1.234.567,89", "0,50", "0012", "  1234.500"}}, [](StatementContext& c) {
                   c.env.session().decimalChar = '.';
                   c.env.session().groupChar = ',';
                   db::Query nls(c.env.database(), "BEGIN KORVA.SET_NLS_PARAMETERS; END;");
                   ASSERT_TRUE(executes(nls));
               }));
    // The same formats and starting session as the case before, without the block, so the two
    // results differ by its effect alone. D is ten characters wide: nine from the format and one
    // place for the sign, filled with blanks since there is no FM.
    rows.push_back(rowsOf("ToCharNumberBeforeSetNlsParameters", numberFormats,
                          {{"1,234,567.89", "0.50", "0012", "  1234.500"}},
                          [](StatementContext& c) {
                              c.env.session().decimalChar = '.';
                              c.env.session().groupChar = ',';
                          }));
    // Dates.
    rows.push_back(rowsOf("ToCharOfDates",
                          "SELECT TO_CHAR(TO_DATE('05/03/2024 07:08:09', 'dd/mm/yyyy "
                          "hh24:mi:ss'), 'dd/mm/yyyy hh24:mi:ss') A, TO_CHAR(TO_DATE('05/03/2024', "
                          "'dd/mm/yyyy'), 'DDMMYYYY') B FROM DUAL",
                          {{"05/03/2024 07:08:09", "05032024"}}));
    // Any Oracle error number will do here; the point is that 30 February is refused and not
    // rolled over into March.
    rows.push_back(refused("ToDateOfAnImpossibleDateFails",
                           "SELECT TO_DATE('30/02/2024', 'dd/mm/yyyy') V FROM DUAL", {"ORA-"}));
    // Dates count in days: taking 1.5 from midnight of the 15th gives noon of the 13th, and the
    // difference between noon of the 17th and midnight of the 15th is 2.5. The interval adds half
    // an hour.
    rows.push_back(rowsOf("DateArithmetic",
                          "SELECT TO_DATE('15/03/2024', 'dd/mm/yyyy') + 1 A, "
                          "TO_DATE('15/03/2024', 'dd/mm/yyyy') - 1.5 B, TO_DATE('17/03/2024 "
                          "12:00', 'dd/mm/yyyy hh24:mi') - TO_DATE('15/03/2024', 'dd/mm/yyyy') C, "
                          "TO_DATE('15/03/2024', 'dd/mm/yyyy') + INTERVAL '30' MINUTE D FROM DUAL",
                          {{dateOf(2024, 3, 16), dateOf(2024, 3, 13, 12, 0, 0), 2.5,
                            dateOf(2024, 3, 15, 0, 30, 0)}}));
    // CAST to NUMBER(p,s).
    rows.push_back(rowsOf("CastToNumberRounds",
                          "SELECT CAST(2.675 AS NUMBER(5,2)) A, CAST(7/2 AS NUMBER(5)) B FROM DUAL",
                          {{2.68, 4}}));
    // Six digits do not fit a precision of 3; the cast must fail and neither cut the value nor let
    // it through.
    rows.push_back(refused("CastToNumberOverflowFails",
                           "SELECT CAST(123456 AS NUMBER(3)) V FROM DUAL", {"ORA-01438"}));
    // Analytic count, set operators, sub-queries, grouping.
    rows.push_back(rowsOf("CountOverEmptyWindow",
                          "SELECT NUMERO, COUNT(1) OVER () TOTAL FROM KORVA.CLAUSULA_IN WHERE "
                          "CHAVE = 7 ORDER BY NUMERO",
                          {{1, 2}, {2, 2}}, scratchRows));
    rows.push_back(rowsOf("UnionAllKeepsDuplicates",
                          "SELECT 1 N FROM DUAL UNION ALL SELECT 1 FROM DUAL", {{1}, {1}}));
    rows.push_back(valueOf("ExistsAndNotExists",
                           "SELECT 'S' V FROM DUAL WHERE EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN "
                           "WHERE CHAVE = 7) AND NOT EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN "
                           "WHERE CHAVE = 99)",
                           "S", scratchRows));
    // Key 8 holds only NUMERO 1, so of key 7's numbers 1 and 2 just the first remains.
    rows.push_back(valueOf("InSubquery",
                           "SELECT A.NUMERO FROM KORVA.CLAUSULA_IN A WHERE A.CHAVE = 7 AND "
                           "A.NUMERO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8)",
                           1, scratchRows));
    // Keys 7 and 8 together hold the numbers 1, 2 and 1: one even and two odd. ORDER BY 1 means
    // the first column, not a constant.
    rows.push_back(rowsOf("GroupByAnExpression",
                          "SELECT MOD(NUMERO, 2) PAR, COUNT(*) N FROM KORVA.CLAUSULA_IN WHERE "
                          "CHAVE IN (7, 8) GROUP BY MOD(NUMERO, 2) ORDER BY 1",
                          {{0, 1}, {1, 2}}, scratchRows));
    // Host routines.
    rows.push_back(
        {"QualifiedRoutineWithoutParentheses", "SELECT KORVA.PKG_KORVA.GET_EMPRESA E FROM DUAL",
         Run::Open,
         [](StatementContext& c) {
             // Keeps the company in the context as well as in the session, so that the check
             // compares the routine's answer with the same value.
             c.company = c.env.company(5);
             c.env.session().company = c.company;
         },
         [](StatementContext& c) { expectNumber(c.query, "E", static_cast<double>(c.company)); }});
    rows.push_back({"NamedArgumentCall",
                    "BEGIN KORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS(P_ID_RETORNO_ROTEIRIZADOR "
                    "=> :ID); END;",
                    Run::Exec,
                    [](StatementContext& c) {
                        // The return has to exist before the block runs, and the bind is set here
                        // because the case's statement is executed after this step.
                        c.env.insertReturn(StatementEnv::kReturn, c.env.company(3),
                                           "2024-03-15 09:00:00");
                        c.query.setFloat("ID", static_cast<double>(StatementEnv::kReturn));
                    },
                    [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawCount("SELECT COUNT(*) FROM "
                                                 "KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                                                 "ID_RETORNO_ROTEIRIZADOR = ?",
                                                 {StatementEnv::kReturn}),
                                  0);
                    }});
    // The value 1 would fit by position. The call must still fail, because an argument passed by
    // name has to match a declared parameter.
    rows.push_back(refused("NamedArgumentWithUnknownNameFails",
                           "BEGIN KORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS(P_NAO_EXISTE => 1); "
                           "END;",
                           {"ORA-06550"}, Run::Exec));
    // Anonymous blocks.
    rows.push_back({"BlockUpsertWithSqlNotFound",
                    "BEGIN UPDATE KORVA.CLAUSULA_IN SET CARACTER = :V WHERE CHAVE = 20; IF "
                    "SQL%NOTFOUND THEN INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) VALUES "
                    "(20, :V); END IF; END;",
                    Run::Exec, [](StatementContext& c) { c.query.setText("V", "a"); },
                    [](StatementContext& c) {
                        // group_concat joins the texts of all rows with key 20, so a second insert
                        // would show up as two values with a comma and not pass as 'b'.
                        const std::string rows20 =
                            "SELECT group_concat(CARACTER) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 20";
                        EXPECT_EQ(c.env.rawValue(rows20), "a");
                        c.query.setText("V", "b");
                        ASSERT_TRUE(executes(c.query));
                        EXPECT_EQ(c.env.rawValue(rows20), "b");
                    }});
    // Each pass of the loop reads its own row: 1 and 2 become 10 and 20 under key 21. The inner
    // ORDER BY in the check fixes the order in which group_concat meets them.
    rows.push_back({"BlockForLoopReadsTheRowColumns",
                    "BEGIN FOR r IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7) LOOP "
                    "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (21, r.NUMERO * 10); "
                    "END LOOP; END;",
                    Run::Exec, scratchRows, [](StatementContext& c) {
                        EXPECT_EQ(c.env.rawValue("SELECT group_concat(NUMERO) FROM (SELECT NUMERO "
                                                 "FROM KORVA.CLAUSULA_IN WHERE CHAVE = 21 ORDER BY "
                                                 "NUMERO)"),
                                  "10,20");
                    }});
    // COMMIT inside a transaction, as a statement and inside a block.
    rows.push_back({"CommitStatementEndsTheTransaction", "COMMIT", Run::Exec,
                    [](StatementContext& c) {
                        // The insert has to run inside the open transaction; only then does the
                        // COMMIT under test have something to make visible to another connection.
                        c.env.database().startTransaction();
                        db::Query insert(c.env.database(), "INSERT INTO KORVA.KORVA_SESSION (NAME, "
                                                           "N_VALUE) VALUES ('COMMIT', 30)");
                        ASSERT_TRUE(executes(insert));
                    },
                    [](StatementContext& c) {
                        // The flag shows that the wrapper knows the transaction is over, and the
                        // second connection shows that the row was really written. Either one
                        // alone could hold without the other.
                        EXPECT_FALSE(c.env.database().inTransaction());
                        EXPECT_EQ(countInOtherConnection(c.env, 30), 1);
                    }});
    // Here the block does both the insert and the COMMIT, within a transaction opened beforehand
    // from outside. The number 31 keeps its row apart from the 30 of the case above.
    rows.push_back({"CommitInsideABlockCommitsTheTransaction",
                    "BEGIN INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE) VALUES ('COMMIT', 31); "
                    "COMMIT; END;",
                    Run::Exec, [](StatementContext& c) { c.env.database().startTransaction(); },
                    [](StatementContext& c) {
                        EXPECT_EQ(countInOtherConnection(c.env, 31), 1);
                        // Leave the connection clean whatever the flag says after the block.
                        try {
                            if (c.env.database().inTransaction())
                                c.env.database().rollback();
                        } catch (const std::exception&) {
                        }
                    }});
    // Outside the subset: a clear refusal naming the construct.
    rows.push_back(refused("ConnectByIsRefused", "SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3",
                           {"CONNECT BY"}));
    rows.push_back(
        refused("UnknownFunctionIsRefused", "SELECT SOUNDEX('x') V FROM DUAL", {"SOUNDEX"}));
    // MERGE returns no rows, so the case is executed and not opened.
    rows.push_back(refused("MergeIsRefused",
                           "MERGE INTO KORVA.CLAUSULA_IN C USING DUAL ON (C.CHAVE = 40) WHEN NOT "
                           "MATCHED THEN INSERT (CHAVE) VALUES (40)",
                           {"MERGE"}, Run::Exec));
    return rows;
}

// Holds no state of its own; what a case needs travels in its StatementCase.
class OracleBehaviour : public ::testing::TestWithParam<StatementCase> {};

TEST_P(OracleBehaviour, HoldsThroughQuery) {
    runStatementCase(GetParam());
}

// GoogleTest accepts only letters, digits and underscores in these names and stops on duplicates,
// so the case names above must keep to that.
INSTANTIATE_TEST_SUITE_P(OnTheDemoDatabase, OracleBehaviour, ::testing::ValuesIn(behaviourCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace korva::test
