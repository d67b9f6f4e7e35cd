// Host routines called from SQL with positional and named arguments.
#include "RuntimeTesting.h"

namespace oracle::test {
namespace {

// The registered routine shows what it receives: integers and text as they are, anything else,
// NULL included, as "-", with "|" after each argument. The result thus reveals both the number and
// the order of the arguments.
class RoutinesTest : public RuntimeTest {
protected:
    void SetUp() override {
        registerRoutine(db(), "KORVA_VEN.PKG_TESTE.JUNTA", {"P_A", "P_B", "P_C"},
                        [](RoutineCall& call) -> SqlValue {
                            std::string result;
                            for (const auto& argument : call.arguments) {
                                if (auto* s = std::get_if<std::string>(&argument))
                                    result += *s;
                                else if (auto* i = std::get_if<std::int64_t>(&argument))
                                    result += std::to_string(*i);
                                else
                                    result += "-";
                                result += "|";
                            }
                            return result;
                        });
    }
};

TEST_F(RoutinesTest, ArgumentsMapToTheDeclaredOrder) {
    EXPECT_EQ(routineFunctionName("KORVA_VEN.PKG_TESTE.JUNTA"), "korva_ven__pkg_teste__junta");
    // Text starting with '=>' names the parameter for the value after it, in either letter case,
    // so ('a', '=>p_c', 'c') fills P_A and P_C and leaves P_B null. Empty text arrives as null. An
    // unknown name and a surplus argument both raise ORA-06550.
    expectCases(db(), {
                          {"korva_ven__pkg_teste__junta('a', 'b', 'c')", text("a|b|c|")},
                          {"korva_ven__pkg_teste__junta('a')", text("a|-|-|")},
                          {"korva_ven__pkg_teste__junta('=>P_C', 'c', '=>P_A', 1)", text("1|-|c|")},
                          {"korva_ven__pkg_teste__junta('a', '=>p_c', 'c')", text("a|-|c|")},
                          {"korva_ven__pkg_teste__junta('', '=>P_B', NULL)", text("-|-|-|")},
                          {"korva_ven__pkg_teste__junta('=>P_X', 1)", null,
                           "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of "
                           "arguments in call to "
                           "'JUNTA'"},
                          {"korva_ven__pkg_teste__junta(1, 2, 3, 4)", null, "ORA-06550"},
                      });
}

TEST_F(RoutinesTest, BodyErrorsFailTheStatementAndBodiesMayRunStatements) {
    registerRoutine(db(), "KORVA.FALHA", {"P_MSG"}, [](RoutineCall& call) -> SqlValue {
        // An Error thrown by the body must come out as the error of the calling statement, with
        // its message.
        throw Error("ORA-20001: " + std::get<std::string>(call.arguments[0]));
    });
    registerRoutine(db(), "KORVA.GRAVA", {"P_VALOR"}, [](RoutineCall& call) -> SqlValue {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(call.db, "INSERT INTO T VALUES (?1)", -1, &raw, nullptr);
        // Finalizes the statement on the throw below as well. The message is built before that
        // happens, while the connection still holds the failed insert's error.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        sqlite3_bind_int64(raw, 1,
                           std::get<std::int64_t>(call.arguments[0]) + call.session.company);
        if (sqlite3_step(raw) != SQLITE_DONE)
            throw Error(oracleMessage(call.db, sqlite3_errcode(call.db)));
        return {};
    });
    exec(db(), "CREATE TABLE T(X INTEGER PRIMARY KEY)");
    session().company = 7;
    // The order matters. The first call stores 10 + 7 = 17, the company coming from the session,
    // the next case reads it back, and the repeated call then meets the same primary key.
    expectCases(db(), {
                          {"korva__falha('pedido bloqueado')", null, "ORA-20001: pedido bloqueado"},
                          {"korva__grava(10)", null},
                          {"X FROM T", integer(17)},
                          {"korva__grava(10)", null, "ORA-00001: unique constraint (T.X) violated"},
                      });
}

} // namespace
} // namespace oracle::test
