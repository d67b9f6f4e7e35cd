// Anonymous blocks: statements, IF on the implicit cursor, FOR loops over a query, routine
// calls and transaction control, prepared once and run many times.
#include "TranslatorTesting.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace oracle::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE KORVA.CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER(15))");
        db.exec("CREATE TABLE KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO NUMBER(10), "
                "SEQUENCIAL_PEDIDO NUMBER(10), SITUACAO_INTEGRACAO VARCHAR2(1), NOME_ARQUIVO "
                "VARCHAR2(200))");
        db.exec("CREATE TABLE KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10), "
                "SEQUENCIAL_ROMANEIO NUMBER(10), ORDEM_CARREGAMENTO NUMBER(5))");
        db.exec("INSERT INTO ORA_SEQUENCES (OWNER, NAME, LAST_NUMBER, INCREMENT_BY) VALUES "
                "('KORVA_VEN', 'SQ_PEDIDO_INTEGRACAO', 0, 1)");
        // The registered routines do no work of their own: they record their arguments in calls,
        // where the tests read which routine ran, in what order and with what values.
        registerRoutine(db.handle(), "KORVA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS",
                        {"P_SEQUENCIAL_ROMANEIO"}, [this](RoutineCall& call) {
                            calls.push_back(call.arguments.at(0));
                            return SqlValue{};
                        });
        // Records the second parameter before the first, so a test can tell an argument passed by
        // name from the one left out.
        registerRoutine(db.handle(), "KORVA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS",
                        {"P_MODO", "P_ID_RETORNO_ROTEIRIZADOR"}, [this](RoutineCall& call) {
                            calls.push_back(call.arguments.at(1));
                            calls.push_back(call.arguments.at(0));
                            return SqlValue{};
                        });
        registerRoutine(db.handle(), "KORVA.SET_NLS_PARAMETERS", {}, [this](RoutineCall&) {
            calls.push_back(std::string("nls"));
            return SqlValue{};
        });
    }

    // Translates and compiles the block once, so that a test can execute it several times with
    // other values. A statement that does not compile makes this throw Error, before anything
    // runs.
    std::unique_ptr<PreparedBlock> prepare(const std::string& oracleSql) {
        const Translation translation = db.translate(oracleSql);
        EXPECT_EQ(translation.kind, StatementKind::Block);
        return std::make_unique<PreparedBlock>(db.handle(), translation.block);
    }

    Rows rows(const std::string& sql) { return db.run(sql).rows; }

    TranslatorDatabase db;
    std::vector<SqlValue> calls;
};

TEST_F(Blocks, LoopCallsARoutineWithEachRowsValue) {
    db.exec("INSERT INTO KORVA.CLAUSULA_IN VALUES (2, 501), (2, 502), (1, 900)");
    // The loop body runs once for each row with CHAVE 2, and reg.numero reaches the routine as an
    // integer. The row with 900 is left out by the query.
    db.run("begin for reg in(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) loop "
           "korva_ven.pkg_romaneio.ajusta_sequencia_pedidos(reg.numero); end loop; END;");
    EXPECT_EQ(calls, (std::vector<SqlValue>{std::int64_t{501}, std::int64_t{502}}));
}

TEST_F(Blocks, RoutineCallsWithNamedArgumentsAndWithoutArguments) {
    db.run("begin korva_ven.pkg_romaneio.desfazer_roteirizados(p_id_retorno_roteirizador => "
           ":p_id_retorno_roteirizador); end;",
           {{"P_ID_RETORNO_ROTEIRIZADOR", 33.0}});
    db.run("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    // The value 33.0 arrives in the second parameter although it is the only argument given;
    // P_MODO, which the call leaves out, arrives as NULL.
    EXPECT_EQ(calls, (std::vector<SqlValue>{33.0, std::monostate{}, std::string("nls")}));
}

TEST_F(Blocks, UpdateOrInsertThroughSqlNotFound) {
    auto block = prepare(
        "BEGIN UPDATE KORVA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = :SITUACAO, "
        "NOME_ARQUIVO = :NOME_ARQUIVO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; "
        "IF SQL%NOTFOUND THEN INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, "
        "SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES "
        "(KORVA_VEN.SQ_PEDIDO_INTEGRACAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :SITUACAO, "
        ":NOME_ARQUIVO); END IF; END;");
    // A name used in both statements is listed once, at the place where it first appears.
    EXPECT_EQ(block->parameters(),
              (std::vector<std::string>{"SITUACAO", "NOME_ARQUIVO", "SEQUENCIAL_PEDIDO"}));
    // The update finds no row, so SQL%NOTFOUND leads to the insert, which draws id 1 from the
    // sequence.
    block->execute({{"SITUACAO", std::string("E")},
                    {"NOME_ARQUIVO", std::string("a.txt")},
                    {"SEQUENCIAL_PEDIDO", 10.0}});
    EXPECT_EQ(block->rowsAffected(), 1);
    // Now the update finds order 10 and the insert is skipped, so no number is drawn. That is why
    // the order inserted next has id 2 and not 3.
    block->execute({{"SITUACAO", std::string("E")},
                    {"NOME_ARQUIVO", std::string("b.txt")},
                    {"SEQUENCIAL_PEDIDO", 10.0}});
    block->execute({{"SEQUENCIAL_PEDIDO", std::int64_t{11}}}); // missing names bind NULL
    EXPECT_EQ(rows("select id_pedido_integracao, sequencial_pedido, situacao_integracao, "
                   "nome_arquivo from korva_ven.pedido_integracao order by 1"),
              (Rows{{"1", "10", "E", "b.txt"}, {"2", "11", "<null>", "<null>"}}));
}

TEST_F(Blocks, ElsifElseAndRowCount) {
    db.exec("INSERT INTO KORVA.CLAUSULA_IN VALUES (1, 1), (1, 2)");
    // The attributes describe the delete, the last statement run before the IF. SQL%FOUND is
    // reached only when at most one row was deleted, so it then means exactly one.
    auto block = prepare(
        "begin delete korva.clausula_in where chave = :chave; "
        "if sql%rowcount > 1 then insert into korva.clausula_in (chave, numero) values (9, 2); "
        "elsif sql%found then insert into korva.clausula_in (chave, numero) values (9, 1); "
        "else insert into korva.clausula_in (chave, numero) values (9, 0); end if; end;");
    block->execute({{"CHAVE", std::int64_t{1}}});
    block->execute({{"CHAVE", std::int64_t{7}}});
    db.exec("INSERT INTO KORVA.CLAUSULA_IN VALUES (3, 1)");
    block->execute({{"CHAVE", std::int64_t{3}}});
    // The numbers tell which branch each run took: two rows deleted gives 2, none gives 0 and one
    // gives 1. The rowid order is the order of the runs.
    EXPECT_EQ(rows("select numero from korva.clausula_in where chave = 9 order by rowid"),
              (Rows{{"2"}, {"0"}, {"1"}}));
}

TEST_F(Blocks, LoopRenumbersRowsWithTwoStatementsPerRow) {
    // Loading order reversed and renumbered from 1, as the cross-docking undo does it.
    db.exec("INSERT INTO KORVA_VEN.PEDIDO VALUES (1, 70, 1), (2, 70, 2), (3, 70, 5), (4, 71, 1)");
    // Opens a transaction for the block's COMMIT to end; without it the check of autocommit below
    // would prove nothing.
    db.exec("BEGIN");
    // The loop changes the very column its query sorts by, so the result needs the numbering of
    // the values from before the first update. Orders 3, 2 and 1 get n of 1, 2 and 3: order 3 goes
    // to 10001 and then back to 1. The second statement must see what the first one wrote.
    db.run("begin for ped in (select rownum n, sequencial_pedido from (select "
           "sequencial_pedido from korva_ven.pedido where sequencial_romaneio = :romaneio "
           "order by ordem_carregamento desc)) loop update korva_ven.pedido p set "
           "p.ordem_carregamento = ped.n + 10000 where p.sequencial_pedido = "
           "ped.sequencial_pedido; update korva_ven.pedido p set p.ordem_carregamento = "
           "p.ordem_carregamento - 10000 where p.sequencial_pedido = ped.sequencial_pedido; "
           "end loop; commit; end;",
           {{"ROMANEIO", 70.0}});
    EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0); // the block committed
    // Order 4 belongs to another romaneio and keeps its 1.
    EXPECT_EQ(rows("select sequencial_pedido, ordem_carregamento from korva_ven.pedido "
                   "order by 1"),
              (Rows{{"1", "3"}, {"2", "2"}, {"3", "1"}, {"4", "1"}}));
}

TEST_F(Blocks, RollbackUndoesTheOpenTransaction) {
    db.exec("BEGIN");
    db.run("begin insert into korva.clausula_in (chave, numero) values (1, 1); rollback; end;");
    // A nonzero autocommit means that no transaction is open, so the block's ROLLBACK ended the
    // one begun outside it.
    EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0);
    EXPECT_EQ(db.value("select count(*) from korva.clausula_in"), "0");
    // Outside a transaction each statement is already committed; COMMIT does nothing.
    db.run("begin insert into korva.clausula_in (chave, numero) values (1, 1); commit; null; "
           "end;");
    EXPECT_EQ(db.value("select count(*) from korva.clausula_in"), "1");
}

TEST_F(Blocks, FailuresCarryTheDatabaseMessage) {
    // The divisor is a bind value, so preparing succeeds and the division fails only when the
    // block is executed.
    auto block = prepare("begin insert into korva.clausula_in (chave, numero) values (1, 1 / "
                         ":zero); end;");
    try {
        block->execute({{"ZERO", std::int64_t{0}}});
        FAIL() << "division by zero must fail";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("ORA-01476"), std::string::npos) << error.what();
    }
    // The statement was reset: the block runs again.
    block->execute({{"ZERO", std::int64_t{1}}});
    // One row in all: the failed run left nothing behind and the second one inserted its row.
    EXPECT_EQ(db.value("select count(*) from korva.clausula_in"), "1");
    // An unknown table, or an unknown column of the loop's record, is refused while the block is
    // prepared and not at its first run.
    EXPECT_THROW(prepare("begin delete korva.nao_existe; end;"), Error);
    EXPECT_THROW(prepare("begin for r in (select numero from korva.clausula_in) loop "
                         "korva.set_nls_parameters(r.nao_existe); end loop; end;"),
                 Error);
}

} // namespace
} // namespace oracle::testing
