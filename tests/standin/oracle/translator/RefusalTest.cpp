// Text outside the supported subset is refused with a message naming the construct and where
// it is, never turned into SQL that answers differently.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

// One row of the refusal table. The text in sql goes to the translator, and construct and position
// are looked up separately in the error, so a row can leave out wording it does not depend on,
// such as the "linha" half of the position.
struct Refusal {
    const char* name;
    const char* sql;
    const char* construct; // part of the message
    const char* position;  // "(linha L, coluna C)"
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so it
// must stay in the namespace of Refusal. Without it a failure would show the struct as raw bytes
// instead of the case name.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// GoogleTest builds a new fixture for each parameter, so every refusal is checked against its own
// database and no row depends on an earlier one.
class Refusals : public ::testing::TestWithParam<Refusal> {
protected:
    TranslatorDatabase db;
};

TEST_P(Refusals, NameTheConstructAndItsPosition) {
    const Refusal& refusal = GetParam();
    try {
        db.translate(refusal.sql);
        // FAIL records the failure and returns from the test body, so a statement that translates
        // is reported with its text. An exception of another type is not caught here and fails the
        // test too.
        FAIL() << "translated: " << refusal.sql;
    } catch (const TranslationError& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the message begins with this prefix.
        EXPECT_EQ(message.rfind("ORA-00900: ", 0), 0u) << message;
        EXPECT_NE(message.find(refusal.construct), std::string::npos) << message;
        EXPECT_NE(message.find(refusal.position), std::string::npos) << message;
    }
}

const Refusal kRefusals[] = {
    {"ConnectBy", "select a from t connect by prior a = b", "CONNECT BY", "(linha 1, coluna 17)"},
    {"RightJoin", "select a from t1 right join t2 on t1.x = t2.x", "RIGHT JOIN", "coluna 18"},
    {"FullJoin", "select a from t1 full outer join t2 on t1.x = t2.x", "FULL JOIN", "coluna 18"},
    {"UnknownFunction", "select nvl(a, 1),\n  regexp_substr(a, 'x') from t", "REGEXP_SUBSTR",
     "(linha 2, coluna 3)"},
    {"With", "with x as (select 1 from dual) select * from x", "WITH", "coluna 1"},
    {"ForUpdate", "select a from t for update", "FOR UPDATE", "coluna 17"},
    {"Merge", "merge into t using s on (t.a = s.a) when matched then update set b = 1", "MERGE",
     "coluna 1"},
    {"RownumGreater", "select a from t where rownum > 1", "ROWNUM >", "coluna 23"},
    {"RownumInsideFunction", "select a from t where mod(rownum, 2) = 0", "ROWNUM", "coluna 27"},
    {"RownumWithGroupBy", "select count(*) from t where rownum <= 5", "ROWNUM com", "coluna 1"},
    {"RownumWithStarAndWindow", "select t.*, count(1) over () from t where rownum <= 5",
     "ROWNUM com *", "coluna 1"},
    {"RownumWithWindowInList",
     "select case when count(1) over () in (select 1 from dual) then 1 end from t "
     "where rownum <= 5",
     "IN (sub-consulta)", "coluna 18"},
    {"OuterJoinUnderOr", "select 1 from a, b where a.x = b.x(+) or a.y = 1", "OR", "coluna 26"},
    {"OuterJoinWithAnsiJoin", "select 1 from a join c on c.z = a.z, b where a.x = b.x(+)", "JOIN",
     "coluna 46"},
    {"OuterJoinCircle", "select 1 from a, b where a.x(+) = b.x and b.y(+) = a.y", "circular",
     "coluna"},
    {"OuterJoinInSelectList", "select b.x(+) from a, b", "(+)", "coluna 8"},
    {"SelectIntoInBlock", "begin select a into v from t; end;", "SELECT em bloco", "coluna 7"},
    {"ExceptionHandler", "begin null; exception when others then null; end;", "EXCEPTION",
     "coluna 13"},
    {"Declare", "declare v number; begin null; end;", "DECLARE", "coluna 1"},
    {"OtherIfCondition", "begin if :x = 1 then null; end if; end;", "condição de IF", "coluna 10"},
    {"InsertWithoutColumns", "insert into t values (1)", "INSERT sem lista de colunas",
     "coluna 13"},
    {"CastToClob", "select cast(a as clob) from t", "CAST AS CLOB", "coluna 8"},
    {"IntervalYear", "select sysdate + interval '1' year from dual", "INTERVAL YEAR", "coluna 31"},
    {"RoutineWithoutSchema", "begin ajusta(1); end;", "rotina sem esquema", "coluna 7"},
    {"UnterminatedString", "select 'abc from dual", "literal de texto", "coluna 8"},
    {"TextAfterStatement", "select 1 from dual dual2 x", "após o fim do comando", "coluna 26"},
    {"InvalidCharacter", "select a ? b from t", "caractere inválido", "coluna 10"},
};

INSTANTIATE_TEST_SUITE_P(Translator, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // GoogleTest requires these suffixes to be unique and made of
                             // letters, digits or underscores, which limits what a new row may use
                             // as its name.
                             return std::string(info.param.name);
                         });

// Nesting is limited, so no statement can exhaust the stack of the process that translates it;
// statements as nested as the library's own pass, and so do chains of any length.
TEST(DepthLimit, DeepNestingIsRefusedAndModerateNestingTranslates) {
    TranslatorDatabase db;
    // Wraps inner in the given number of open and close pairs: nested("(", "1", ")", 2) gives
    // "((1))".
    const auto nested = [](const std::string& open, const std::string& inner,
                           const std::string& close, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < times; ++i)
            text += close;
        return text;
    };
    // The loop starts at 1 because first already counts as one element, so times is the number of
    // operands: chain("1=1", " OR 1=1", 3) gives "1=1 OR 1=1 OR 1=1". In the unary minus case the
    // space after each sign keeps two of them from forming "--", which starts a comment in SQL.
    const auto chain = [](const std::string& first, const std::string& link, int times) {
        std::string text = first;
        for (int i = 1; i < times; ++i)
            text += link;
        return text;
    };
    struct Case {
        const char* name;
        std::string sql;
    } deep[] = {
        {"parentheses", "SELECT " + nested("(", "1", ")", 100000) + " X FROM DUAL"},
        // More operands than the calls that fold them can nest.
        {"concatenation", "SELECT " + chain("'a'", " || 'a'", 5000) + " X FROM DUAL"},
        {"unary minus", "SELECT " + chain("- ", "- ", 5000) + "1 X FROM DUAL"},
        {"nested functions", "SELECT " + nested("NVL(", "1", ", 0)", 5000) + " X FROM DUAL"},
        {"subqueries", "SELECT " + nested("(SELECT ", "1", " FROM DUAL)", 3000) + " X FROM DUAL"},
        {"nested ifs",
         "BEGIN " + nested("IF SQL%FOUND THEN ", "NULL;", " END IF;", 3000) + " END;"},
    };
    for (const auto& c : deep) {
        SCOPED_TRACE(c.name);
        try {
            db.translate(c.sql);
            // ADD_FAILURE does not leave the function, so the remaining cases still run after one
            // that translates.
            ADD_FAILURE() << "translated";
        } catch (const TranslationError& error) {
            // The depth limit has its own prefix, different from the ORA-00900 of unsupported
            // syntax. A case refused for some other reason would therefore not pass as a depth
            // refusal.
            EXPECT_EQ(std::string(error.what()).rfind("PLS-00123: ", 0), 0u) << error.what();
        }
    }
    // The accepted side of the limit: 50 nested parentheses must pass, while 100000 are refused
    // above.
    EXPECT_NO_THROW(db.translate("SELECT " + nested("(", "1", ")", 50) + " X FROM DUAL"));
    EXPECT_NO_THROW(db.translate("SELECT 1 X FROM DUAL WHERE " + chain("1=1", " OR 1=1", 100)));
    EXPECT_NO_THROW(db.translate("SELECT " + chain("'a'", " || 'a'", 100) + " X FROM DUAL"));
    // A chain of one precedence is one level however long.
    EXPECT_NO_THROW(db.translate("SELECT 1 X FROM DUAL WHERE " + chain("1=1", " OR 1=1", 50000)));
    // The same rule for IF conditions inside a block, with 50000 operands joined by OR. Only
    // translate is called, so the update is not executed.
    EXPECT_NO_THROW(db.translate("BEGIN UPDATE KORVA.TESTE_ITEM SET NOME = 'x'; IF " +
                                 chain("SQL%FOUND", " OR SQL%FOUND", 50000) +
                                 " THEN NULL; END IF; END;"));
}

} // namespace
} // namespace oracle::testing
