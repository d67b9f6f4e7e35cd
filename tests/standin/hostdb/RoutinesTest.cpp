// The host database routines, called through SQL on the raw connection as the plug-in's
// statements call them.
#include "SqlHelpers.h"
#include "TestSupport.h"

#include <hostdb/HostDatabase.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

using hostdb::test::count;
using hostdb::test::exec;
using hostdb::test::scalar;
using korva::test::DemoDatabase;
using korva::test::TempDir;
using Text = std::optional<std::string>;

// An empty schema with two companies and two users, opened as the ERP opens it.
class RoutinesTest : public ::testing::Test {
protected:
    // The member db is built before this body runs, so the rows go into an open database. KORVA
    // gets companies 3 and 5, LOGISTICA only 5; the expected values in the tests below depend on
    // exactly these pairs.
    RoutinesTest() {
        exec(sql(), "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES"
                    " (3, 'Matriz'), (5, 'Filial');"
                    "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES"
                    " ('KORVA', 3), ('KORVA', 5), ('LOGISTICA', 5);");
    }
    // The handle belongs to db and is closed with it, so tests must not close it or keep it beyond
    // the fixture.
    sqlite3* sql() const { return db.handle(); }
    // Evaluates one SQL expression by wrapping it in a SELECT. The args fill ?1 and up, SQL NULL
    // comes back as nullopt, and a routine that fails surfaces as a C++ exception. Routines with
    // side effects are run the same way, with the result ignored.
    Text call(const std::string& expression, const std::vector<oracle::SqlValue>& args = {}) {
        return scalar(sql(), "SELECT " + expression, args);
    }

    // GoogleTest builds a new fixture object for each test, so changes to the session made through
    // db do not reach the next test.
    DemoDatabase db{false};
};

// One row of a table-driven test. The input is a SqlValue so that one table can mix text,
// integers, reals and NULL; an expected nullopt means the routine must return SQL NULL, not an
// empty string.
struct TextCase {
    const char* name;
    oracle::SqlValue input;
    Text expected;
};

TEST_F(RoutinesTest, SoNumeroKeepsOnlyTheDigits) {
    // The result is text, so the leading zero of 01310100 survives. Numbers are reduced from their
    // text form: 12.5 loses only its point and gives 125. Input without digits gives NULL, just as
    // NULL input does.
    const TextCase cases[] = {
        {"cnpj", std::string("11.222.333/0001-81"), "11222333000181"},
        {"postal code", std::string("01310-100"), "01310100"},
        {"phone", std::string("(11) 3456-7890"), "1134567890"},
        {"no digits", std::string("sem número"), std::nullopt},
        {"null", std::monostate{}, std::nullopt},
        {"integer", std::int64_t{4021}, "4021"},
        {"real", 12.5, "125"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases fail on the same source line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call("korva__so_numero(?1)", {c.input}), c.expected);
    }
}

TEST_F(RoutinesTest, PermissaoEmpresaFollowsTheSessionUser) {
    // The expected values follow from the fixture's rows: LOGISTICA has 5 but not 3, VISITANTE has
    // no row at all, and company 9 is granted to nobody.
    struct Case {
        const char* user;
        std::int64_t company;
        const char* expected;
    } cases[] = {{"KORVA", 3, "1"},     {"KORVA", 5, "1"},     {"KORVA", 9, "0"},
                 {"LOGISTICA", 3, "0"}, {"LOGISTICA", 5, "1"}, {"VISITANTE", 5, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.company));
        // The user changes on a connection that is already open, so the routine has to read it
        // from the session at each call; a name captured when the routine was installed would fail
        // from the LOGISTICA rows on.
        db.session().user = c.user;
        EXPECT_EQ(call("korva__permissao_empresa(?1)", {c.company}), c.expected);
    }
    // A NULL company is answered with 0 and not with NULL, so a condition comparing the result
    // with 0 or 1 still has a definite outcome.
    EXPECT_EQ(call("korva__permissao_empresa(NULL)"), "0");
}

TEST_F(RoutinesTest, SetEmpresaChangesOnlyItsOwnConnection) {
    // A second connection to the same database file. Its company must stay 1 after the first
    // connection moves to 5, which shows that the current company is session state and not a value
    // stored in the file.
    hostdb::HostDatabase other(db.path());
    EXPECT_EQ(call("korva__pkg_korva__get_empresa()"), "1");
    call("korva__pkg_korva__set_empresa(5)");
    EXPECT_EQ(call("korva__pkg_korva__get_empresa()"), "5");
    EXPECT_EQ(db.session().company, 5);
    EXPECT_EQ(scalar(other.handle(), "SELECT korva__pkg_korva__get_empresa()"), "1");
    // A named argument is passed as two SQL arguments: the text '=>' plus the parameter name, then
    // the value. The call must take 3 as the company and not the marker text.
    call("korva__pkg_korva__set_empresa('=>P_EMPRESA', 3)");
    EXPECT_EQ(call("korva__pkg_korva__get_empresa()"), "3");
}

TEST_F(RoutinesTest, SetEmpresaRefusesUnknownOrMissingCompanies) {
    // Written out instead of using EXPECT_THROW because the exact message matters here. FAIL is
    // reached only if the call returns normally, and it ends the test.
    try {
        call("korva__pkg_korva__set_empresa(42)");
        FAIL() << "accepted an unknown company";
    } catch (const oracle::Error& error) {
        EXPECT_STREQ(error.what(), "ORA-20001: Empresa 42 não cadastrada.");
    }
    EXPECT_THROW(call("korva__pkg_korva__set_empresa(NULL)"), oracle::Error);
    EXPECT_THROW(call("korva__pkg_korva__set_empresa('três')"), oracle::Error);
    // Checked after all three refusals: a refused call must leave the earlier company in place, so
    // the session never points to a company that was rejected.
    EXPECT_EQ(db.session().company, 1);
}

TEST_F(RoutinesTest, SetNlsParametersGivesTheBrazilianSettings) {
    // Login already sets the comma and DD/MM/YYYY, so both are moved away first; otherwise the
    // checks below on these two would pass even if the routine did nothing.
    db.session().decimalChar = '.';
    db.session().dateFormat = "DD-MON-RR";
    call("korva__set_nls_parameters()");
    EXPECT_EQ(db.session().decimalChar, ',');
    EXPECT_EQ(db.session().groupChar, '.');
    EXPECT_EQ(db.session().dateFormat, "DD/MM/YYYY");
    EXPECT_EQ(db.session().language, "BRAZILIAN PORTUGUESE");
}

TEST_F(RoutinesTest, MensagemErroTranslatesKnownErrorsAndIgnoresTheRest) {
    // Gives one constraint its own wording, which must win over the general text for ORA-00001.
    exec(sql(), "INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, CODIGO_ERRO, NOME_CONSTRAINT,"
                " MENSAGEM) VALUES (900, 'ORA-00001', 'KORVA_VEN.UK_PEDIDO_INTEGRACAO',"
                " 'Pedido já integrado!')");
    // The code in the message selects the text, and names found in the message are filled into it:
    // the constraint for ORA-00001, field and table for ORA-01400. A constraint with its own row
    // matches with or without its owner. For an error inside a block, the ORA-06550 line is passed
    // over and ORA-01476 decides. ORA-20001 yields its own text without the code and without the
    // ORA-06512 line after it. Anything else, including a message without a code, gives NULL.
    const TextCase cases[] = {
        {"unique key of the stand-in",
         std::string("ORA-00001: unique constraint (KORVA_VEN.PEDIDO_INTEGRACAO.SEQUENCIAL_PEDIDO) "
                     "violated"),
         "Registro já existe!\nNão é permitido gravar o mesmo registro duas vezes (restrição "
         "KORVA_VEN.PEDIDO_INTEGRACAO.SEQUENCIAL_PEDIDO)."},
        {"constraint with its own wording",
         std::string("ORA-00001: unique constraint (KORVA_VEN.UK_PEDIDO_INTEGRACAO) violated"),
         "Pedido já integrado!"},
        {"constraint named without owner",
         std::string("ORA-00001: unique constraint (UK_PEDIDO_INTEGRACAO) violated"),
         "Pedido já integrado!"},
        {"not null",
         std::string("ORA-01400: cannot insert NULL into (\"KORVA_VEN\".\"PEDIDO\".\"CODIGO_"
                     "EMPRESA\")"),
         "Campo obrigatório não informado!\nInforme o campo CODIGO_EMPRESA da tabela "
         "KORVA_VEN.PEDIDO."},
        {"parent key",
         std::string("ORA-02291: integrity constraint violated - parent key not found"),
         "Registro relacionado não encontrado!\nO valor informado não existe no cadastro de "
         "origem."},
        {"division by zero inside a block",
         std::string("ORA-06550: line 3, column 9:\nORA-01476: divisor is equal to zero"),
         "Divisão por zero!\nVerifique os valores usados no cálculo."},
        {"division by zero", std::string("ORA-01476: divisor is equal to zero"),
         "Divisão por zero!\nVerifique os valores usados no cálculo."},
        {"application error",
         std::string("ORA-20001: Empresa 42 não cadastrada.\nORA-06512: at line 1"),
         "Empresa 42 não cadastrada."},
        {"unknown code", std::string("ORA-12345: something odd"), std::nullopt},
        {"no code", std::string("Sequence KORVA_VEN.SQ_X não existe!"), std::nullopt},
        {"null", std::monostate{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call("korva__pkg_erro__mensagem_erro(?1)", {c.input}), c.expected);
    }
}

TEST_F(RoutinesTest, TelefoneEntidadeGivesTheMainNumberOrTheKindAsked) {
    // Entity 7 has its main number in the second row, so taking the lowest id would give the wrong
    // one; entity 8 has a single number that is neither main nor has an area code.
    exec(sql(), "INSERT INTO KORVA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, ID_ENTIDADE, TIPO,"
                " DDD, NUMERO, PRINCIPAL) VALUES (1, 7, 'F', '11', '3456-0000', 0),"
                " (2, 7, 'C', '11', '3456-7890', 1), (3, 8, 'M', NULL, '99876-5432', 0)");
    EXPECT_EQ(call("korva_ven__pkg_entidade__telefone_entidade(7, NULL)"), "(11) 3456-7890");
    // A kind restricts the choice before the main flag is looked at, so the number of kind F is
    // returned although the main one is of kind C.
    EXPECT_EQ(call("korva_ven__pkg_entidade__telefone_entidade(7, 'F')"), "(11) 3456-0000");
    // With DDD NULL the parentheses and the space disappear too, leaving the bare number.
    EXPECT_EQ(call("korva_ven__pkg_entidade__telefone_entidade(8, NULL)"), "99876-5432");
    EXPECT_EQ(call("korva_ven__pkg_entidade__telefone_entidade(9, NULL)"), std::nullopt);
    EXPECT_EQ(call("korva_ven__pkg_entidade__telefone_entidade(NULL, NULL)"), std::nullopt);
}

// The number chosen among several is the first of "ORDER BY PRINCIPAL DESC,
// ID_ENTIDADE_TELEFONE" as SQLite sorts: NULL below every number, integers and reals by value,
// text above numbers; rows inserted out of id order.
TEST_F(RoutinesTest, TelefoneEntidadeTakesTheMainNumberThenTheOldest) {
    // Each entity from 20 to 25 isolates one ordering rule, and the last four digits of a number
    // repeat its row id, so a wrong choice can be read directly from the failure.
    exec(sql(), "INSERT INTO KORVA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, ID_ENTIDADE, TIPO,"
                " DDD, NUMERO, PRINCIPAL) VALUES"
                " (12, 20, 'C', '11', '2000-0012', NULL), (11, 20, 'C', '11', '2000-0011', 0),"
                " (13, 20, 'C', '11', '2000-0013', NULL),"
                " (32, 21, 'C', '21', '2100-0032', 1), (31, 21, 'C', '21', '2100-0031', 1),"
                " (33, 21, 'M', '21', '2100-0033', 0),"
                " (41, 22, 'C', '31', '2200-0041', 1), (42, 22, 'C', '31', '2200-0042', 1.5),"
                " (43, 22, 'C', '31', '2200-0043', 1.0),"
                " (52, 23, 'C', '41', '2300-0052', NULL), (51, 23, 'C', '41', '2300-0051', NULL),"
                " (61, 24, 'C', '51', '2400-0061', 9), (62, 24, 'C', '51', '2400-0062', 'x'),"
                " (72, 25, 'F', '61', '2500-0072', 0), (71, 25, 'F', '61', '2500-0071', NULL),"
                " (73, 25, 'C', '61', '2500-0073', 1)");
    const struct {
        // The argument list as SQL text, appended to the routine's name in the loop. It shares its
        // name with the fixture's call method but is reached only through c, so the two do not
        // clash.
        const char* call;
        Text expected;
    } cases[] = {
        {"(20, NULL)", "(11) 2000-0011"}, // 0 before NULL
        {"(21, NULL)", "(21) 2100-0031"}, // two main numbers: the oldest
        {"(21, 'M')", "(21) 2100-0033"},  // the kind asked, though not the main one
        {"(22, NULL)", "(31) 2200-0042"}, // 1.5 above 1 and 1.0
        {"(23, NULL)", "(41) 2300-0051"}, // only NULLs: the oldest
        {"(24, NULL)", "(51) 2400-0062"}, // text above numbers
        {"(25, 'F')", "(61) 2500-0072"},  {"(25, 'R')", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(call(std::string("korva_ven__pkg_entidade__telefone_entidade") + c.call),
                  c.expected);
    }
}

TEST_F(RoutinesTest, DescricaoEquipamentoNamesDesignationModelAndPlate) {
    // The first two inserts name no columns, so they depend on the column order of DENOMINACAO and
    // MODELO: the code first, then the description. Equipment 11 has neither designation nor
    // model.
    exec(sql(), "INSERT INTO KORVA_FRO.DENOMINACAO VALUES (1, 'Caminhão Truck');"
                "INSERT INTO KORVA_FRO.MODELO VALUES (1, 'VW 24.280');"
                "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA,"
                " CODIGO_DENOMINACAO, CODIGO_MODELO) VALUES (10, 'ABC-1234', 1, 1),"
                " (11, 'XYZ 9876', NULL, NULL)");
    EXPECT_EQ(call("korva_fro__descricao_equipamento(10)"), "Caminhão Truck VW 24.280 - ABC-1234");
    // The dash separates the description from the plate, so with no designation and no model it
    // must be dropped along with them.
    EXPECT_EQ(call("korva_fro__descricao_equipamento(11)"), "XYZ 9876");
    EXPECT_EQ(call("korva_fro__descricao_equipamento(12)"), std::nullopt);
}

TEST_F(RoutinesTest, AccountingInconsistenciesAreShownOnceAndResetPerUser) {
    // Two pending rows belong to the session user KORVA and one to LOGISTICA. The third must
    // neither be copied nor deleted by the calls below.
    exec(sql(), "INSERT INTO KORVA_FIS.PENDENCIA_CONTABIL (ID_PENDENCIA_CONTABIL, USUARIO,"
                " CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES"
                " (1, 'KORVA', 3, '2025-03-01 00:00:00', 'NF 10', 'NFS', '10', 'Conta sem saldo'),"
                " (2, 'KORVA', 3, '2025-03-01 00:00:00', 'NF 11', 'NFS', '11', 'Centro de custo'),"
                " (3, 'LOGISTICA', 5, '2025-03-01 00:00:00', 'NF 12', 'NFS', '12', 'Outro')");
    call("korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia()");
    // Repeated on purpose: a second run must not copy the same pending rows again, so the count
    // stays 2 and does not become 4.
    call("korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(count(sql(), "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 2);
    call("korva_fis__pkg_inconsistencia_contabil__zera_inconsistencia()");
    // Only the row of LOGISTICA is left; the reset removes the session user's pending rows and
    // nobody else's.
    EXPECT_EQ(count(sql(), "SELECT COUNT(*) FROM KORVA_FIS.PENDENCIA_CONTABIL"), 1);
    // Emptied by hand so that the next run starts from zero. If any pending row of KORVA had
    // survived the reset, it would be copied again and the final count would not be 0.
    exec(sql(), "DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    call("korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(count(sql(), "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

// A return with two loads of two orders each, as an import leaves it.
class RouteReturnTest : public RoutinesTest {
protected:
    // Return 7 covers orders 1 and 2 on load 101 and orders 3 and 4 on load 102. Load 103 with
    // order 5 is outside the return and serves as the control that must survive an undo. Load 101
    // also carries an expense with one item, and order items 11 and 31 give the refusal test
    // something to attach lots to.
    RouteReturnTest() {
        exec(sql(),
             "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA,"
             " DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (7, 3, '2025-03-01 08:00:00',"
             " 'rotas.txt', 'F');"
             "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES"
             " (101, 3), (102, 3), (103, 3);"
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
             " USUARIO_INCLUSAO_ROMANEIO, ORDEM_CARREGAMENTO) VALUES (1, 3, 101, 'KORVA', 2),"
             " (2, 3, 101, 'KORVA', 1), (3, 3, 102, 'KORVA', NULL), (4, 3, 102, 'KORVA', NULL),"
             " (5, 3, 103, 'KORVA', 1);"
             "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO,"
             " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO,"
             " SEQUENCIAL_PEDIDO) VALUES (1, 7, 3, 'ABC1234', 2, 1), (2, 7, 3, 'ABC1234', 1, 2),"
             " (3, 7, 3, 'DEF5678', 3, 3), (4, 7, 3, 'DEF5678', 1, 4);"
             "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO)"
             " VALUES (11, 1), (31, 3);"
             "INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, SEQUENCIAL_ROMANEIO)"
             " VALUES (1, 101);"
             "INSERT INTO KORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO,"
             " SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA) VALUES (1, 1, 1);");
    }
    void undo() {
        call("korva_ven__pkg_romaneio__desfazer_roteirizados('=>P_ID_RETORNO_ROTEIRIZADOR', 7)");
    }
    // The table name is pasted into the statement because SQL cannot bind identifiers; pass only
    // fixed names.
    long long rowsOf(const std::string& table) {
        return count(sql(), "SELECT COUNT(*) FROM " + table);
    }
};

TEST_F(RouteReturnTest, UndoDetachesTheOrdersAndDeletesTheReturnWithItsLoads) {
    undo();
    EXPECT_EQ(rowsOf("KORVA_VEN.RETORNO_ROTEIRIZADOR"), 0);
    EXPECT_EQ(rowsOf("KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 0);
    // With loads 101 and 102 deleted, the concatenated ids are the single value 103, which can be
    // read as a number.
    EXPECT_EQ(count(sql(), "SELECT GROUP_CONCAT(SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO"),
              103);
    // The orders themselves are kept: the four of the return lose both the load and the user who
    // put them on it, while order 5 keeps its own.
    EXPECT_EQ(count(sql(), "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS"
                           " NULL AND USUARIO_INCLUSAO_ROMANEIO IS NULL"),
              4);
    // Counts are never negative, so a sum of 0 means that the expense and its item are both gone.
    EXPECT_EQ(rowsOf("KORVA_FRO.LANCAMENTO_DESPESA") + rowsOf("KORVA_FRO.ITEM_LANCAMENTO_DESPESA"),
              0);
}

TEST_F(RouteReturnTest, UndoIsRefusedForLoadsThatStartedLoadingOrWereInvoiced) {
    // Blocks each load for a different reason. Load 102 is reached through order 3 and its item
    // 31, which has two lots; load 101 through an outgoing note linked to invoice 4501.
    exec(sql(), "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE,"
                " SEQUENCIAL_ITEM_PEDIDO, LOTE) VALUES (1, 31, 'L-0001'), (2, 31, 'L-0002');"
                "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO) VALUES"
                " (1, 4501);"
                "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
                " SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) VALUES (1, 1, 101, 1)");
    // The refusal text contains the current time, so the session clock is fixed to make the text
    // predictable.
    db.session().fixClock("2025-03-02 14:30:00");
    // Unlike an unknown return, a blocked one raises no error: the call returns normally and the
    // reasons are stored in the return's INCONSISTENCIAS column, one line per load.
    undo();
    EXPECT_EQ(scalar(sql(), "SELECT INCONSISTENCIAS FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"),
              "Retorno não pode ser desfeito (02/03/2025 14:30:00):\n"
              "Romaneio 101: romaneio já faturado (nota(s) fiscal(is) 4501).\n"
              "Romaneio 102: carregamento já iniciado (2 lote(s) separado(s)).");
    // Refusal is all or nothing: the loads, the return's order rows and the assignments of all
    // five orders must be as they were.
    EXPECT_EQ(rowsOf("KORVA_VEN.ROMANEIO"), 3);
    EXPECT_EQ(rowsOf("KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 4);
    EXPECT_EQ(count(sql(), "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS"
                           " NOT NULL"),
              5);
}

TEST_F(RouteReturnTest, UndoOfAnUnknownReturnIsRefused) {
    EXPECT_THROW(call("korva_ven__pkg_romaneio__desfazer_roteirizados(99)"), oracle::Error);
}

TEST_F(RouteReturnTest, AdjustNumbersTheOrdersInTheReturnsLoadingOrder) {
    // Gives order 4 a delivery order beforehand, which the numbering must keep.
    exec(sql(), "UPDATE KORVA_VEN.PEDIDO SET ORDEM_ENTREGA = 7 WHERE SEQUENCIAL_PEDIDO = 4");
    for (int load : {101, 102})
        call("korva_ven__pkg_romaneio__ajusta_sequencia_pedidos(?1)", {std::int64_t{load}});
    const auto result = hostdb::test::rows(
        sql(), "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA FROM KORVA_VEN.PEDIDO"
               " WHERE SEQUENCIAL_ROMANEIO IN (101, 102) ORDER BY SEQUENCIAL_PEDIDO");
    // Loading numbers are consecutive, so the return's positions 3 and 1 on load 102 become 2 and
    // 1. Delivery runs the other way, total + 1 - loading number: order 1, loaded second of two,
    // gets 2 + 1 - 2 = 1. Order 4 would get 2 but keeps its 7.
    const std::vector<hostdb::test::Row> expected = {
        {"1", "2", "1"}, {"2", "1", "2"}, {"3", "2", "1"}, {"4", "1", "7"}};
    EXPECT_EQ(result, expected);
    EXPECT_THROW(call("korva_ven__pkg_romaneio__ajusta_sequencia_pedidos(999)"), oracle::Error);
}

// The numbering of a load's orders, case by case: the latest return (highest return-order id)
// decides, whichever was inserted first; orders without a return follow by their current loading
// order (NULL last) and number; ties go to the current order, then to the number; a delivery
// order already set is kept; orders of other loads are left alone.
TEST_F(RoutinesTest, AdjustNumbersByTheLatestReturnThenTheCurrentOrderThenTheNumber) {
    // Order 11 has return rows 9 and 3; row 9 counts, so its position is 1 and not 8. Order 12
    // likewise takes 2 from row 10 and not 1 from row 4. Order 15 does have a return row, but its
    // position is NULL, so it is sorted among the orders that have none.
    exec(sql(),
         "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (201, 3),"
         " (202, 3);"
         "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
         " ORDEM_CARREGAMENTO, ORDEM_ENTREGA) VALUES (18, 3, 201, NULL, NULL),"
         " (11, 3, 201, 5, NULL), (12, 3, 201, 1, NULL), (13, 3, 201, 9, 4),"
         " (14, 3, 201, NULL, NULL), (15, 3, 201, 2, NULL), (16, 3, 201, 3, NULL),"
         " (17, 3, 201, 3, NULL), (19, 3, 202, 7, 7);"
         "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO,"
         " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO,"
         " SEQUENCIAL_PEDIDO) VALUES (9, 2, 3, 'B', 1, 11), (3, 1, 3, 'A', 8, 11),"
         " (4, 1, 3, 'A', 1, 12), (10, 2, 3, 'B', 2, 12), (5, 1, 3, 'A', 2, 13),"
         " (6, 1, 3, 'A', NULL, 15), (7, 1, 3, 'A', 3, 16), (8, 1, 3, 'A', 3, 17),"
         " (2, 1, 3, 'A', 1, 19)");
    call("korva_ven__pkg_romaneio__ajusta_sequencia_pedidos(201)");
    const auto result = hostdb::test::rows(
        sql(), "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA FROM KORVA_VEN.PEDIDO"
               " ORDER BY SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO");
    // 11 (return 1), 12 and 13 (return 2, tie: current order 1 before 9), 16 and 17 (return
    // 3, tie: number), then without a return order: 15 (current 2), 14 and 18 (NULL: number).
    const std::vector<hostdb::test::Row> expected = {
        {"11", "1", "8"}, {"12", "2", "7"}, {"13", "3", "4"}, {"16", "4", "5"}, {"17", "5", "4"},
        {"15", "6", "3"}, {"14", "7", "2"}, {"18", "8", "1"}, {"19", "7", "7"}};
    EXPECT_EQ(result, expected);
}

// The same numbering as the routine's single-statement definition (a window function over the
// load's orders joined to each order's latest return-order row) on random loads: integer and
// real loading orders, NULLs, ties, several returns per order, orders without a return, delivery
// orders already set.
TEST_F(RoutinesTest, AdjustNumbersAsTheSingleStatementDefinitionOnRandomLoads) {
    // The CTE is materialized so that the numbering is computed once, from the values before the
    // update; the UPDATE overwrites ORDEM_CARREGAMENTO, which the numbering sorts by. The IS NULL
    // terms are 0 for a value and 1 for NULL, which puts NULLs last where SQLite would put them
    // first. The LEFT JOIN keeps orders without a return, and the order number as last key leaves
    // no ties.
    const std::string definition =
        "WITH ORDEM AS MATERIALIZED ("
        "  SELECT P.SEQUENCIAL_PEDIDO,"
        "         ROW_NUMBER() OVER (ORDER BY RP.ORDEM_CARREGAMENTO IS NULL, RP.ORDEM_CARREGAMENTO,"
        "             P.ORDEM_CARREGAMENTO IS NULL, P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO)"
        "           AS NOVA,"
        "         COUNT(*) OVER () AS TOTAL"
        "    FROM KORVA_VEN.PEDIDO P"
        "    LEFT JOIN KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
        "      ON RP.ID_RETORNO_ROTEIRIZADOR_PEDIDO = (SELECT MAX(X.ID_RETORNO_ROTEIRIZADOR_PEDIDO)"
        "           FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
        "          WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
        "   WHERE P.SEQUENCIAL_ROMANEIO = ?1)"
        " UPDATE KORVA_VEN.PEDIDO"
        "    SET ORDEM_CARREGAMENTO = (SELECT NOVA FROM ORDEM"
        "          WHERE ORDEM.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO),"
        "        ORDEM_ENTREGA = COALESCE(ORDEM_ENTREGA, (SELECT TOTAL + 1 - NOVA FROM ORDEM"
        "          WHERE ORDEM.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))"
        "  WHERE SEQUENCIAL_ROMANEIO = ?1";
    // Reads the whole table, so a change to orders of earlier loads is noticed too. TYPEOF exposes
    // a difference in storage class that the printed value might hide.
    const std::string numbering =
        "SELECT SEQUENCIAL_PEDIDO, TYPEOF(ORDEM_CARREGAMENTO), ORDEM_CARREGAMENTO,"
        " TYPEOF(ORDEM_ENTREGA), ORDEM_ENTREGA FROM KORVA_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO";
    // The values force ties and mixed comparisons: 2 and 2.0 are equal, 2.5 falls between 2 and 3,
    // and 0 sorts below 1. The list has seven entries; the pick(7) calls that index it must change
    // with it.
    const char* orders[] = {"NULL", "1", "2", "3", "2.0", "2.5", "0"};
    // The seed is fixed, so a given build produces the same loads on every run and a failing load
    // number can be reproduced.
    std::mt19937 random(17);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Both counters run on across all loads, which keeps the ids unique in the shared tables.
    int pedido = 0, retornoPedido = 0;
    for (int load = 1; load <= 40; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        std::string inserts = "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA)"
                              " VALUES (" +
                              std::to_string(load) + ", 3);";
        // Counts from pick(7) down to 0, so a load has 1 to 7 orders and is never empty.
        for (int n = pick(7); n >= 0; --n) {
            pedido += 1 + pick(3);
            inserts += "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,"
                       " SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA) VALUES (" +
                       std::to_string(pedido) + ", 3, " + std::to_string(load) + ", " +
                       orders[pick(7)] + ", " + (pick(4) == 0 ? "5" : "NULL") + ");";
            // Zero to three return rows; zero produces the orders without a return.
            for (int r = pick(4); r > 0; --r) {
                // Ids out of insertion order, so that the latest is not the last inserted.
                const int id = 100000 - (++retornoPedido) * (pick(2) == 0 ? 1 : -1);
                inserts += "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
                           " (ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR,"
                           " CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES"
                           " (" +
                           std::to_string(id) + ", 1, 3, 'A', " + orders[pick(7)] + ", " +
                           std::to_string(pedido) + ");";
            }
        }
        exec(sql(), inserts);
        // The definition runs inside a savepoint so that its update can be undone and the routine
        // starts from the same data.
        exec(sql(), "SAVEPOINT DEFINICAO");
        hostdb::test::rows(sql(), definition, {std::int64_t{load}});
        const auto expected = hostdb::test::rows(sql(), numbering);
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE closes it. Without
        // the release, the routine would run inside a transaction left over from the comparison.
        exec(sql(), "ROLLBACK TO DEFINICAO; RELEASE DEFINICAO");
        call("korva_ven__pkg_romaneio__ajusta_sequencia_pedidos(?1)", {std::int64_t{load}});
        EXPECT_EQ(hostdb::test::rows(sql(), numbering), expected);
    }
}

// Another session writing to the load at the same moment: the numbering waits for its commit
// and then reads and writes the load in one transaction (an order it took out is not numbered).
TEST_F(RoutinesTest, AdjustWaitsForAnotherWriterAndNumbersWhatItCommitted) {
    exec(sql(), "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES"
                " (301, 3);"
                "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,"
                " SEQUENCIAL_ROMANEIO) VALUES (31, 3, 301), (32, 3, 301), (33, 3, 301)");
    hostdb::HostDatabase other(db.path());
    // Takes the write lock before the thread starts, so the routine is certain to find the
    // database locked, however the threads are scheduled.
    exec(other.handle(), "BEGIN IMMEDIATE");
    std::thread writer([&other] {
        // Holds the lock long enough for the main thread to enter the routine and run into it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        exec(other.handle(), "UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE"
                             " SEQUENCIAL_PEDIDO = 32;"
                             "COMMIT");
    });
    Text erro;
    // The exception is kept and checked later, because leaving the test here would destroy a
    // thread that has not been joined, and that ends the whole program.
    try {
        call("korva_ven__pkg_romaneio__ajusta_sequencia_pedidos(301)");
    } catch (const std::exception& e) {
        erro = e.what();
    }
    // The thread uses the connection in other, so it must finish before that object goes out of
    // scope and before the result is read.
    writer.join();
    EXPECT_EQ(erro, std::nullopt);
    const auto result = hostdb::test::rows(
        sql(), "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA FROM KORVA_VEN.PEDIDO"
               " WHERE SEQUENCIAL_PEDIDO BETWEEN 31 AND 33 ORDER BY SEQUENCIAL_PEDIDO");
    // Order 32 has left the load, so it stays without numbers and the other two are numbered as a
    // load of two: 31 gets 1 and 2, 33 gets 2 and 1. A read from before the commit would have
    // given 33 the loading number 3.
    const std::vector<hostdb::test::Row> expected = {
        {"31", "1", "2"}, {"32", std::nullopt, std::nullopt}, {"33", "2", "1"}};
    EXPECT_EQ(result, expected);
}

TEST(HostDatabaseTest, LoginSetsTheNlsAndTheUsersDefaultCompany) {
    TempDir dir;
    const auto path = korva::test::freshDatabase(dir, false);
    {
        // The setup connection lives only in this block, so the rows are in place and the
        // connection is closed before the logins under test read them.
        hostdb::HostDatabase setup(path);
        exec(setup.handle(), "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES"
                             " (5, 'Filial');"
                             "INSERT INTO KORVA.USUARIO (USUARIO, CODIGO_EMPRESA_PADRAO) VALUES"
                             " ('LOGISTICA', 5)");
    }
    // The name is given in lower case and must match the upper-case row, so login folds it before
    // looking up the default company.
    hostdb::HostDatabase logistics(path, "logistica");
    EXPECT_EQ(logistics.session().user, "LOGISTICA");
    EXPECT_EQ(logistics.session().company, 5);
    EXPECT_EQ(logistics.session().decimalChar, ',');
    EXPECT_EQ(logistics.session().dateFormat, "DD/MM/YYYY");
    // A user without a row in USUARIO can still open a session and falls back to company 1.
    hostdb::HostDatabase unregistered(path, "VISITANTE");
    EXPECT_EQ(unregistered.session().company, 1);
}

TEST(HostDatabaseTest, RefusesAPathWithoutDatabase) {
    TempDir dir;
    EXPECT_THROW(hostdb::HostDatabase(dir.file("nada.db")), oracle::Error);
    // SQLite by default creates a missing file on open, so a failed open must also be shown to
    // leave no empty database behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nada.db")));
}

TEST(HostDatabaseTest, InstallingTheRoutinesTwiceKeepsThemWorking) {
    DemoDatabase db(false);
    // Registers the routines again on a connection that is already in use; the calls below must
    // still find working functions and the session behind them.
    hostdb::installRoutines(db.handle());
    EXPECT_EQ(scalar(db.handle(), "SELECT korva__so_numero('a1b2')"), "12");
    EXPECT_EQ(scalar(db.handle(), "SELECT korva__permissao_empresa(1)"), "0");
}

} // namespace

namespace {

// The routines leave no statement behind: a plain close succeeds at once (it refuses while
// statements are left).
TEST(RoutineStatementsTest, DoNotKeepTheConnectionFromClosing) {
    // Works on a bare SQLite connection, since the test has to close the handle itself and see the
    // result code.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The attached schema is named KORVA so that the qualified table name resolves. It holds only
    // the table that the permission routine needs.
    exec(db, "ATTACH ':memory:' AS KORVA;"
             "CREATE TABLE KORVA.USUARIO_EMPRESA (USUARIO TEXT, CODIGO_EMPRESA INTEGER);"
             "INSERT INTO KORVA.USUARIO_EMPRESA VALUES ('KORVA', 3);");
    // Sets up the session for user KORVA, the user in the inserted row, before the routines that
    // read it are installed.
    oracle::install(db, "KORVA");
    hostdb::installRoutines(db);
    EXPECT_EQ(scalar(db, "SELECT korva__permissao_empresa(3)"), "1");
    // A second call with another company runs the routine again on the same connection before the
    // close.
    EXPECT_EQ(scalar(db, "SELECT korva__permissao_empresa(4)"), "0");
    // sqlite3_close returns SQLITE_BUSY while a prepared statement is unfinalized, so SQLITE_OK is
    // the proof. sqlite3_close_v2 would not do here, because it returns SQLITE_OK and merely
    // postpones the close.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

} // namespace
