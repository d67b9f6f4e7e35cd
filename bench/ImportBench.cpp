// The PathFind route import at volume: a file of 250 routes with 20 deliveries each (all valid,
// each route with its toll and polyline) imported into a demo database with 5,000 extra pending
// orders, against the floor: the same statements, with the same values and in the same order,
// translated once by the stand-in and run directly on SQLite (raw statements prepared once,
// blocks through the stand-in's block runner) on a second copy of the same data. Both are
// timed in CPU time in one run; the ratio import / floor is printed and must stay at most 3
// (the benchmark reports an error otherwise).
#include "FormatSettings.h"
#include "ProgressSink.h"
#include "TestSupport.h"
#include "db/Database.h"
#include "dialogs/ScriptedDialogs.h"
#include "route_import/ImportacaoPathFindRotas.h"

#include <oracle/Translator.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The 250 x 20 = 5,000 deliveries use the 5,000 orders of insereVolume exactly once, so a change
// to either number resizes the file, the inserted orders and the floor together.
constexpr int kRotas = 250;
constexpr int kEntregas = 20;
// The extra orders run from 2000001 to 2005000. The start must lie clear of the order numbers that
// the demo data already uses.
constexpr long kPrimeiroPedido = 2000001;
// Highest accepted quotient of import CPU time over floor CPU time; a ratio of exactly 3.0 still
// passes.
constexpr double kLimite = 3.0;

// Runs SQL without parameters and throws with SQLite's message on failure. The message is copied
// before sqlite3_free because SQLite allocated it and the exception outlives that buffer.
void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// 5,000 released orders of the PathFind company, for the demo clients in turn.
void insereVolume(sqlite3* db) {
    exec(db, "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < " +
                 std::to_string(kRotas * kEntregas - 1) +
                 ") INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, "
                 "CODIGO_EMPRESA, CODIGO_CLIENTE, FECHADO, SITUACAO, DATA_EMISSAO) SELECT " +
                 std::to_string(kPrimeiroPedido) + " + I, " + std::to_string(kPrimeiroPedido) +
                 " + I, 3, 101 + I % 8, 1, 'L', datetime('now', 'localtime', '-1 days') FROM N");
}

// The two plates differ in separator on purpose of the lookup: the vehicle query turns '-' into a
// space on both sides of its comparison. Both have eight characters and so fill the plate column
// of the file exactly.
std::string placa(int rota) {
    return rota % 2 == 0 ? "ABC-1234" : "DEF 5678";
}
// Must stay in step with placa: the floor writes this code into the romaneio, while the toll entry
// takes the code that the plate lookup returns.
int veiculo(int rota) {
    return rota % 2 == 0 ? 101 : 102;
}
// Numbers the deliveries without gaps, so that each one hits a row of insereVolume. Route 0,
// delivery 0 gives 2000001; route 249, delivery 19 gives 2000001 + 4980 + 19 = 2005000, the last
// one inserted.
long pedido(int rota, int entrega) {
    return kPrimeiroPedido + rota * kEntregas + entrega;
}
// Goes into the file after the deliveries of each route and is bound by the floor for each
// romaneio, so the floor's update carries the same text as the file.
const std::string kPolyline = "hbfnCnzh{GvAoBf@wCbBiEtA}CjA_D";

// Builds the file in memory, one header, 20 deliveries and one polyline line per route. A route
// takes 92 + 20 * 84 + 48 = 1,820 bytes with line ends, so the whole text is about 455 KB.
std::string arquivoPathFind() {
    std::string conteudo;
    char linha[256];
    for (int rota = 0; rota < kRotas; ++rota) {
        // The layout is by column, so the empty strings with a width are padding. The count takes
        // two digits: from 100 deliveries on, %02d would widen and push the later columns to the
        // right. The figures 38.4 and 12.5 are the ones the floor binds as KM_FINAL and
        // VALOR_PEDAGIO.
        std::snprintf(linha, sizeof linha, "%-7s%-8s%9s%02d%49s%8.2f%7.2f\r\n", "HEADER",
                      placa(rota).c_str(), "", kEntregas, "", 38.4, 12.5);
        conteudo += linha;
        for (int entrega = 0; entrega < kEntregas; ++entrega) {
            // The loading order starts at 1, and the client cycles through 101 to 108 within a
            // route. pisoSqlite repeats both formulas and the two coordinates, so a change here
            // has to be made there too.
            std::snprintf(linha, sizeof linha, "%7s%-8s %3d%15d%9s%15ld%3s%-10s %-10s\r\n", "",
                          placa(rota).c_str(), entrega + 1, 101 + entrega % 8, "",
                          pedido(rota, entrega), "", "-23.5500", "-46.6300");
            conteudo += linha;
        }
        // Appended directly instead of through linha, so the length of the polyline is not bound
        // by the 256-byte buffer.
        conteudo += "POLYLINE        " + kPolyline + "\r\n";
    }
    return conteudo;
}

// Counts the CPU time of all threads of the process, in user and system mode, but not time spent
// waiting. Only the difference between two calls is meaningful.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One Oracle statement translated once and prepared once on the raw connection; an anonymous
// block goes through the stand-in's block runner.
class Bruto {
public:
    // Leaves either block_ or statement_ set, never both, and run picks its path by that. If the
    // preparation fails, SQLite sets the statement pointer to null, so the exception leaves
    // nothing to finalize.
    Bruto(sqlite3* db, const oracle::Catalog& catalog, const std::string& sql)
        : translation_(oracle::translate(sql, catalog)) {
        if (translation_.kind == oracle::StatementKind::Block) {
            block_ = std::make_unique<oracle::PreparedBlock>(db, translation_.block);
            return;
        }
        // The persistent flag tells SQLite that the statement will be kept and reused many times,
        // which suits statements run up to 5,000 times or more. The temporary SQL string lives
        // until the call ends, which is long enough for the preparation.
        if (sqlite3_prepare_v3(db, oracle::storageSql(translation_.sql).c_str(), -1,
                               SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Finalizing a null pointer does nothing, so this also covers an instance that holds a block.
    // Statements must be finalized before their connection is closed.
    ~Bruto() { sqlite3_finalize(statement_); }
    // A copy would hold the same statement pointer and finalize it a second time.
    Bruto(const Bruto&) = delete;
    Bruto& operator=(const Bruto&) = delete;

    // Binds the values by name and runs the statement to its end; answers the first column of
    // the first row as a number (0 without one).
    double run(const oracle::Parameters& values = {}) {
        // A block has no result row, so its 0 carries no information; callers that need a value
        // must run a query.
        if (block_) {
            block_->execute(values);
            return 0;
        }
        // The translation lists the parameter names in binding order, and SQLite counts positions
        // from 1, hence i + 1.
        for (std::size_t i = 0; i < translation_.parameters.size(); ++i) {
            const auto found = values.find(translation_.parameters[i]);
            const int index = static_cast<int>(i + 1);
            // A name without a value is bound as NULL and raises no error, so a misspelt key goes
            // unnoticed here. atualizaPedido depends on this for V4 to V6. Binding NULL explicitly
            // also matters because sqlite3_reset keeps the values of the previous run.
            if (found == values.end()) {
                sqlite3_bind_null(statement_, index);
                continue;
            }
            // The type held by the value decides the SQLite type: a double is bound as REAL, an
            // int64 as INTEGER. Text and blobs are copied (SQLITE_TRANSIENT) because the bindings
            // outlast this call, while the caller's map is often a temporary.
            const auto& value = found->second;
            if (const auto* number = std::get_if<double>(&value))
                sqlite3_bind_double(statement_, index, *number);
            else if (const auto* integer = std::get_if<std::int64_t>(&value))
                sqlite3_bind_int64(statement_, index, *integer);
            else if (const auto* text = std::get_if<std::string>(&value))
                sqlite3_bind_text(statement_, index, text->c_str(), static_cast<int>(text->size()),
                                  SQLITE_TRANSIENT);
            else if (const auto* blob = std::get_if<oracle::SqlBlob>(&value))
                sqlite3_bind_blob(statement_, index, blob->data(), static_cast<int>(blob->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(statement_, index);
        }
        double first = 0;
        bool row = false;
        int rc = 0;
        // Steps through to the last row although only the first one gives the answer, so that the
        // floor pays for producing the full result set.
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
            if (!row)
                first = sqlite3_column_double(statement_, 0);
            row = true;
        }
        // The reset comes before the check, so the statement is ready for its next run even after
        // an error and no longer holds its read open. rc still has the result of the last step.
        sqlite3_reset(statement_);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(statement_)));
        // A query without rows also ends here with 0, which a caller cannot tell from a real 0: an
        // unknown plate would give vehicle code 0.
        return first;
    }

private:
    oracle::Translation translation_;
    // Owned by this object; stays null when the statement is a block.
    sqlite3_stmt* statement_ = nullptr;
    std::unique_ptr<oracle::PreparedBlock> block_;
};

// The statements of the import, as it sends them.
struct Comandos {
    // Translates and prepares the whole set up front, so the tables and sequences named here must
    // already exist in the database. If one preparation throws, the statements built before it are
    // finalized by their own destructors.
    Comandos(sqlite3* db, const oracle::Catalog& c)
        : excluiClausula(db, c, "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"),
          insereClausula(db, c,
                         "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , "
                         ":DADOS )"),
          inconsistencias(
              db, c,
              "SELECT ID_INCONSISTENCIA, SEQUENCIAL_PEDIDO, PLACA, "
              "substr(DESCRICAO_INCONSISTENCIA,1,250) DESCRICAO_INCONSISTENCIA, "
              "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA FROM "
              "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE ID_INCONSISTENCIA IN (SELECT "
              "NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)"),
          frete(db, c,
                "SELECT FRETE_PADRAO FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = "
                ":CODIGO_EMPRESA"),
          usuario(db, c, "select user \"USER\" from dual"),
          sysdate(db, c, "SELECT SYSDATE \"Data\" FROM DUAL"),
          seqRetorno(db, c,
                     "SELECT KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR.NEXTVAL SEQUENCIAL FROM DUAL"),
          seqRomaneio(db, c, "SELECT KORVA_VEN.SQ_ROMANEIO.NEXTVAL SEQUENCIAL FROM DUAL"),
          seqRetornoPedido(
              db, c,
              "SELECT KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO.NEXTVAL SEQUENCIAL FROM DUAL"),
          insereRetorno(db, c,
                        "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, "
                        "CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES "
                        "(:ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :DATA_IMPORTACAO, "
                        ":NOME_ARQUIVO, :SITUACAO)"),
          veiculo(db, c,
                  "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FIS.BEM B, "
                  "KORVA_FRO.MODELO M WHERE E.ID_BEM = B.ID_BEM (+) AND E.CODIGO_MODELO = "
                  "M.CODIGO_MODELO (+) AND REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = "
                  "REPLACE(TRIM(:placa),'-', ' ') AND E.ATIVO_INATIVO = 'A'"),
          insereRomaneio(
              db, c,
              "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
              "TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
              "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, "
              "KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, "
              "IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, "
              "DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
              "VALOR_PEDAGIO) VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, :EXPORTACAO, "
              ":TIPO_TRANSPORTE, :EXPEDIDO, :LIBERADO, :VALOR_FRETE, :LOCAL_EXPEDICAO, "
              ":POSSUI_ROMANEIO_TRANSBORDO, :CODIGO_MODALIDADE_FRETE, :FRETE, SYSDATE, SYSDATE, "
              ":KM_FINAL, :KM_INICIAL, :VALE, :SOBRA, :EM_EXPEDICAO, :IMPRESSO_FATURAMENTO, "
              ":IMPRESSO_ESTOQUE, :NAO_POSSUI_BO, :NAO_POSSUI_CHEQUE, :PAGAR_DESCARGA, "
              ":PAGAR_ENTREGA, :DESPESA_ADICIONAL_FRETE, :EXPEDICAO_PALM, :USUARIO_VISTO, "
              ":CODIGO_VEICULO, :VALOR_PEDAGIO)"),
          categoria(db, c,
                    "SELECT p.id_categoria_viagem FROM korva_ven.parametros p WHERE "
                    "p.codigo_empresa = :codigo_empresa"),
          tipoDespesa(db, c,
                      "SELECT TD.SEQUENCIAL_TIPO_DESPESA, TD.ID_GRUPO_DESPESA, "
                      "TD.NECESSITA_APROVACAO FROM KORVA_FRO.TIPO_DESPESA TD WHERE "
                      "TD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA"),
          verificaLancamento(db, c,
                             "SELECT * FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE "
                             "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
          proprietario(db, c,
                       "SELECT CODIGO_PROPRIETARIO FROM KORVA_FRO.EQUIPAMENTO WHERE "
                       "CODIGO_EQUIPAMENTO = :1"),
          insereLancamento(
              db, c,
              "INSERT INTO KORVA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
              "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, "
              "KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) VALUES "
              "(KORVA_FRO.SQ_LANCAMENTO_DESPESA.NEXTVAL, :CODIGO_EQUIPAMENTO, "
              ":CODIGO_PROPRIETARIO, :DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, "
              ":KM_INICIAL, :KM_FINAL, :SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)"),
          fornecedor(db, c,
                     "SELECT f.codigo_fornecedor FROM korva_fis.empresa emp, korva_ven.entidade "
                     "et, korva_mat.fornecedor f WHERE f.id_entidade = et.id_entidade AND "
                     "et.cpf_cnpj = emp.cgc AND emp.codigo_empresa = :codigo_empresa"),
          itemLancamento(
              db, c,
              "BEGIN UPDATE KORVA_FRO.ITEM_LANCAMENTO_DESPESA ILD SET ILD.DATA_OCORRENCIA = "
              ":DATA_OCORRENCIA, ILD.VALOR_DESPESA = :VALOR_DESPESA, ILD.ID_GRUPO_DESPESA = "
              ":ID_GRUPO_DESPESA, ILD.ORIGEM = :ORIGEM, ILD.CODIGO_FORNECEDOR = "
              ":CODIGO_FORNECEDOR, ILD.SITUACAO_APROVACAO = :SITUACAO_APROVACAO, "
              "ILD.DATA_CRIACAO = SYSDATE, ILD.USUARIO_CRIACAO = USER WHERE "
              "ILD.SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE AND ILD.SEQUENCIAL_TIPO_DESPESA = "
              ":SEQUENCIAL_TIPO_DESPESA; IF SQL%NOTFOUND THEN INSERT INTO "
              "KORVA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, "
              "SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, "
              "ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO, "
              "USUARIO_CRIACAO) VALUES (KORVA_FRO.SQ_ITEM_LANCAMENTO_DESPESA.NEXTVAL, "
              ":SEQUENCIAL_CONTROLE, :SEQUENCIAL_TIPO_DESPESA, :DATA_OCORRENCIA, "
              ":VALOR_DESPESA, :ID_GRUPO_DESPESA, :ORIGEM, :CODIGO_FORNECEDOR, "
              ":SITUACAO_APROVACAO, SYSDATE, USER); END IF; END;"),
          pedidoDaEmpresa(db, c,
                          "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE "
                          "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
                          "P.CODIGO_EMPRESA=:CODIGO_EMPRESA"),
          pedidoComRomaneio(db, c,
                            "SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R, "
                            "KORVA_VEN.PEDIDO P WHERE R.SEQUENCIAL_ROMANEIO = "
                            "P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO "
                            "AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA"),
          pedidoCancelado(db, c,
                          "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE "
                          "P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND "
                          "P.CODIGO_EMPRESA=:CODIGO_EMPRESA AND P.SITUACAO IN ('C','R')"),
          insereRetornoPedido(
              db, c,
              "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
              "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
              "SEQUENCIAL_PEDIDO) VALUES (:ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
              ":ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, :ORDEM_CARREGAMENTO, "
              ":SEQUENCIAL_PEDIDO)"),
          abrePedido(db, c,
                     "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO, "
                     "DATA_INCLUSAO_ROMANEIO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, "
                     "ROTA_MONITORAMENTO_POI, SEQUENCIAL_LOCAL_ENTREGA FROM KORVA_VEN.PEDIDO "
                     "WHERE SEQUENCIAL_PEDIDO =:SEQUENCIAL_PEDIDO"),
          atualizaPedido(db, c,
                         "UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :V1, "
                         "USUARIO_INCLUSAO_ROMANEIO = :V2, DATA_INCLUSAO_ROMANEIO = :V3, "
                         "ROTA_MONITORAMENTO_ID = :V4, ROTA_MONITORAMENTO_CODIGO = :V5, "
                         "ROTA_MONITORAMENTO_POI = :V6 WHERE SEQUENCIAL_PEDIDO = :K1"),
          atualizarCoordenadas(db, c,
                               "select atualizar_coordenadas_cliente from korva_ven.parametros "
                               "where codigo_empresa = :codigo_empresa"),
          cliente(db, c,
                  "select cliente.codigo_cliente, cliente.latitude, cliente.longitude from "
                  "korva_fin.cliente cliente where codigo_cliente =:codigo_cliente"),
          coordenadasCliente(db, c,
                             "UPDATE KORVA_FIN.CLIENTE SET LATITUDE = :LATITUDE, LONGITUDE = "
                             ":LONGITUDE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
          polyline(db, c,
                   "UPDATE KORVA_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = "
                   ":POLYLINE_ROTEIRIZADOR WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
          arquivo(db, c,
                  "UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO WHERE "
                  "ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"),
          ajusta(db, c,
                 "begin for reg in(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) loop "
                 "korva_ven.pkg_romaneio.ajusta_sequencia_pedidos(reg.numero); end loop; END;") {}

    // Members are built in this order, which the initializer list follows. Within the struct,
    // veiculo means the statement and hides the function of the same name; pisoSqlite uses both.
    Bruto excluiClausula, insereClausula, inconsistencias, frete, usuario, sysdate, seqRetorno,
        seqRomaneio, seqRetornoPedido, insereRetorno, veiculo, insereRomaneio, categoria,
        tipoDespesa, verificaLancamento, proprietario, insereLancamento, fornecedor, itemLancamento,
        pedidoDaEmpresa, pedidoComRomaneio, pedidoCancelado, insereRetornoPedido, abrePedido,
        atualizaPedido, atualizarCoordenadas, cliente, coordenadasCliente, polyline, arquivo,
        ajusta;
};

// The floor: the import's statements in the import's order with its values.
void pisoSqlite(sqlite3* db, const std::string& conteudo) {
    const oracle::SqliteCatalog catalog(db);
    // This runs inside the timed call, so reading the catalog, translating and preparing count
    // towards the floor, once per statement.
    Comandos c(db, catalog);
    using P = oracle::Parameters;
    // The date columns bound as values get these constants. The sysdate statement is run only for
    // its cost, and its answer is dropped.
    const std::string agora = "2024-05-02 10:00:00";
    const std::string hoje = "2024-05-02 00:00:00";
    // Gives a whole number as text without decimals: 2000001.0 becomes "2000001", where
    // std::to_string on the double would give "2000001.000000".
    const auto texto = [](double valor) { return std::to_string(static_cast<long>(valor)); };

    // The IN-list table is shared by key: 1 feeds the inconsistencias query, 2 collects the
    // romaneios for ajusta, and 3 holds the orders of the current route. Old rows are removed
    // first, since ajusta would otherwise process romaneios left there earlier.
    c.excluiClausula.run(P{{"CHAVE", std::int64_t{1}}});
    c.excluiClausula.run(P{{"CHAVE", std::int64_t{2}}});
    // Key 1 has just been emptied, so the subquery yields nothing and the query returns no rows.
    c.inconsistencias.run();
    // One transaction spans all routes, so the thousands of statements below share a single
    // commit. The clearing above and the two statements after COMMIT lie outside it.
    exec(db, "BEGIN");
    c.frete.run(P{{"CODIGO_EMPRESA", 3.0}});
    c.usuario.run();
    // Kept for the header row, the 5,000 delivery rows and the final blob update. A double holds
    // whole numbers exactly up to 2^53, so sequence values survive the conversion.
    const double retorno = c.seqRetorno.run();
    c.sysdate.run();
    c.insereRetorno.run(P{{"ID_RETORNO_ROTEIRIZADOR", retorno},
                          {"CODIGO_EMPRESA", 3.0},
                          {"DATA_IMPORTACAO", agora},
                          {"NOME_ARQUIVO", std::string("rotas.txt")},
                          {"SITUACAO", std::string("F")}});
    for (int rota = 0; rota < kRotas; ++rota) {
        // Key 3 starts empty for each route. The floor fills it below for the cost of the inserts;
        // no statement in Comandos reads it.
        c.excluiClausula.run(P{{"CHAVE", std::int64_t{3}}});
        const double romaneio = c.seqRomaneio.run();
        const double codigoVeiculo = c.veiculo.run(P{{"PLACA", placa(rota)}});
        // Eleven values here and sixteen zeros below make up the 27 parameters of the insert; DATA
        // and DATA_SAIDA come from SYSDATE in the SQL.
        P carga{{"SEQUENCIAL_ROMANEIO", romaneio},
                {"CODIGO_EMPRESA", 3.0},
                {"TIPO_TRANSPORTE", std::string("PR")},
                {"LIBERADO", std::int64_t{1}},
                {"LOCAL_EXPEDICAO", std::string("L")},
                {"CODIGO_MODALIDADE_FRETE", std::string("0")},
                {"FRETE", std::string("E")},
                {"KM_FINAL", 38.4},
                {"USUARIO_VISTO", std::string("KORVA")},
                {"CODIGO_VEICULO", std::int64_t{veiculo(rota)}},
                {"VALOR_PEDAGIO", 12.5}};
        // These have to be set explicitly, because run would bind a missing name as NULL instead
        // of 0.
        for (const char* flag :
             {"EXPORTACAO", "EXPEDIDO", "VALOR_FRETE", "POSSUI_ROMANEIO_TRANSBORDO", "KM_INICIAL",
              "VALE", "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO", "IMPRESSO_ESTOQUE",
              "NAO_POSSUI_BO", "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA", "PAGAR_ENTREGA",
              "DESPESA_ADICIONAL_FRETE", "EXPEDICAO_PALM"})
            carga[flag] = std::int64_t{0};
        c.insereRomaneio.run(carga);
        // Queues the romaneio under key 2; ajusta goes through these 250 rows at the very end.
        c.insereClausula.run(P{{"CHAVE", std::int64_t{2}}, {"DADOS", texto(romaneio)}});

        // The toll.
        c.veiculo.run(P{{"PLACA", placa(rota)}});
        c.sysdate.run();
        c.categoria.run(P{{"CODIGO_EMPRESA", 3.0}});
        c.tipoDespesa.run(P{{"SEQUENCIAL_TIPO_DESPESA", 1.0}});
        c.verificaLancamento.run(P{{"SEQUENCIAL_ROMANEIO", romaneio}});
        // The SQL uses the positional marker :1, so the parameter's name is the text "1".
        c.proprietario.run(P{{"1", texto(codigoVeiculo)}});
        c.insereLancamento.run(P{{"CODIGO_EQUIPAMENTO", codigoVeiculo},
                                 {"CODIGO_PROPRIETARIO", 1.0},
                                 {"DATA_VIAGEM", hoje},
                                 {"DATA_FINAL_VIAGEM", hoje},
                                 {"QUANTIDADE_ENTREGA", double(kEntregas)},
                                 {"KM_INICIAL", 0.0},
                                 {"KM_FINAL", 38.4},
                                 {"SEQUENCIAL_ROMANEIO", romaneio},
                                 {"ID_CATEGORIA_VIAGEM", 1.0}});
        // The insert draws its control number from the sequence inside the SQL and does not return
        // it, so the same query is run again to fetch it. It selects * and run answers the first
        // column, so this relies on the control number being the first column of the table.
        const double controle = c.verificaLancamento.run(P{{"SEQUENCIAL_ROMANEIO", romaneio}});
        c.fornecedor.run(P{{"CODIGO_EMPRESA", 3.0}});
        c.sysdate.run();
        // The block tries the UPDATE first and inserts only when no row matched; both halves take
        // the same named values. It needs controle from the query above.
        c.itemLancamento.run(P{{"SEQUENCIAL_CONTROLE", controle},
                               {"SEQUENCIAL_TIPO_DESPESA", 1.0},
                               {"DATA_OCORRENCIA", hoje},
                               {"VALOR_DESPESA", 12.5},
                               {"ORIGEM", std::string("A")},
                               {"CODIGO_FORNECEDOR", 1.0},
                               {"SITUACAO_APROVACAO", std::string("A")},
                               {"ID_GRUPO_DESPESA", 1.0}});

        for (int entrega = 0; entrega < kEntregas; ++entrega) {
            const double numero = static_cast<double>(pedido(rota, entrega));
            const double codigoCliente = 101 + entrega % 8;
            // The three checks share this key and their answers are ignored: the generated orders
            // are valid, so the floor pays for the queries without branching on them. They run
            // before atualizaPedido because that statement links the order to its romaneio, which
            // pedidoComRomaneio looks for.
            const P chave{{"SEQUENCIAL_PEDIDO", numero}, {"CODIGO_EMPRESA", 3.0}};
            c.pedidoDaEmpresa.run(chave);
            c.pedidoComRomaneio.run(chave);
            c.pedidoCancelado.run(chave);
            const double id = c.seqRetornoPedido.run();
            c.insereRetornoPedido.run(P{{"ID_RETORNO_ROTEIRIZADOR_PEDIDO", id},
                                        {"ID_RETORNO_ROTEIRIZADOR", retorno},
                                        {"CODIGO_EMPRESA", 3.0},
                                        {"PLACA", placa(rota)},
                                        {"ORDEM_CARREGAMENTO", double(entrega + 1)},
                                        {"SEQUENCIAL_PEDIDO", numero}});
            c.abrePedido.run(P{{"SEQUENCIAL_PEDIDO", numero}});
            c.insereClausula.run(P{{"CHAVE", std::int64_t{3}}, {"DADOS", texto(numero)}});
            c.sysdate.run();
            // V4 to V6 are left out and therefore become NULL, which clears the three
            // ROTA_MONITORAMENTO columns of the order.
            c.atualizaPedido.run(
                P{{"V1", romaneio}, {"V2", std::string("KORVA")}, {"V3", agora}, {"K1", numero}});
            c.atualizarCoordenadas.run(P{{"CODIGO_EMPRESA", 3.0}});
            c.cliente.run(P{{"CODIGO_CLIENTE", codigoCliente}});
            // The coordinates are bound as text, written as in the file. With 20 deliveries over 8
            // clients, clients 101 to 104 are updated three times per route and 105 to 108 twice.
            c.coordenadasCliente.run(P{{"LATITUDE", std::string("-23.5500")},
                                       {"LONGITUDE", std::string("-46.6300")},
                                       {"CODIGO_CLIENTE", codigoCliente}});
        }
        c.polyline.run(P{{"POLYLINE_ROTEIRIZADOR", kPolyline}, {"SEQUENCIAL_ROMANEIO", romaneio}});
    }
    exec(db, "COMMIT");
    // Stores the complete file text as a blob on the return row, in a commit of its own.
    c.arquivo.run(P{{"ARQUIVO", oracle::SqlBlob(conteudo.begin(), conteudo.end())},
                    {"ID_RETORNO_ROTEIRIZADOR", retorno}});
    // Must come last: it calls the package procedure once for each romaneio queued under key 2,
    // after their orders have been linked.
    c.ajusta.run();
}

void BM_ImportPathFind_250x20(benchmark::State& state) {
    const std::string conteudo = arquivoPathFind();
    // Both times are overwritten in each pass, not added up, which fits the single iteration
    // registered below. With more iterations the ratio would describe only the last one.
    double importacao = 0;
    double piso = 0;
    for (auto _ : state) {
        // Two fresh databases with the same extra orders, because both sides insert rows and link
        // orders; on a shared copy the second side would meet the changes of the first. Building
        // them lies outside the cpuSeconds readings.
        korva::test::DemoDatabase baseImportacao;
        korva::test::DemoDatabase basePiso;
        insereVolume(baseImportacao.handle());
        insereVolume(basePiso.handle());
        const std::string caminho = baseImportacao.dir().file("rotas.txt");
        // Binary mode keeps the \r\n line ends as built. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before the import opens it.
        std::ofstream(caminho, std::ios::binary) << conteudo;

        // The previous dialogs are kept and put back once both sides have run.
        auto anterior = korva::setDialogs(std::make_unique<korva::ScriptedDialogs>());
        korva::db::Database database;
        database.attach(korva::db::HandleKind::Sqlite, baseImportacao.handle());
        korva::NullProgress progress;
        korva::route_import::ImportacaoPathFindRotas importador(database, progress);
        // The same expense type that the floor binds as SEQUENCIAL_TIPO_DESPESA, so both sides
        // book the toll under type 1.
        importador.idTipoDespesaPedagio = korva::Variant(1);

        double inicio = cpuSeconds();
        // The 3 matches the company of the orders from insereVolume and the CODIGO_EMPRESA bound
        // by the floor.
        const double resultado = importador.processaRetorno(caminho, 3);
        importacao = cpuSeconds() - inicio;

        inicio = cpuSeconds();
        pisoSqlite(basePiso.handle(), conteudo);
        piso = cpuSeconds() - inicio;

        // The connection belongs to baseImportacao, so database lets go of it before either goes
        // out of scope.
        database.detach();
        korva::setDialogs(std::move(anterior));
        // Checked only after the detach and the restored dialogs, so the early return skips no
        // cleanup. Without it, an import that stopped early would show a flattering ratio.
        if (resultado <= 0) {
            state.SkipWithError("the import did not succeed");
            return;
        }
    }
    // For example, 0.60 s of import over 0.25 s of floor gives 2.40, which passes.
    const double razao = importacao / piso;
    state.counters["import_s"] = importacao;
    state.counters["floor_s"] = piso;
    state.counters["ratio"] = razao;
    // Printed before the limit is checked, so the figures also appear when the benchmark ends in
    // an error.
    std::printf(
        "PathFind import of %d routes x %d deliveries: %.3f s CPU; SQLite floor %.3f s; "
        "ratio %.2f (limit %.2f). CPU time only, the waits for the disk are not counted; the "
        "user's path with durable commits is korva_userpath_bench\n",
        kRotas, kEntregas, importacao, piso, razao, kLimite);
    if (razao > kLimite)
        state.SkipWithError("the import is more than 3 times its SQLite floor");
}

// One iteration is enough, as a single pass already covers 5,000 deliveries. The time the library
// reports also includes building the databases; the counters hold the measured parts alone.
BENCHMARK(BM_ImportPathFind_250x20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
