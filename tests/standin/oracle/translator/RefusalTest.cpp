// Text outside the supported subset is refused with a message naming the construct and where
// it is, never turned into SQL that answers differently.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

struct Refusal {
    const char* name;
    const char* sql;
    const char* construct; // part of the message
    const char* position;  // "(linha L, coluna C)"
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class Refusals : public ::testing::TestWithParam<Refusal> {
protected:
    TranslatorDatabase db;
};

TEST_P(Refusals, NameTheConstructAndItsPosition) {
    const Refusal& refusal = GetParam();
    try {
        db.translate(refusal.sql);
        FAIL() << "translated: " << refusal.sql;
    } catch (const TranslationError& error) {
        const std::string message = error.what();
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
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace oracle::testing
