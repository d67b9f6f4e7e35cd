/*
 * Fills a database with many orders by letting SQLite generate the rows: a recursive query makes
 * the orders, a join with the products makes their items, and an update sets the export folder.
 * The items are selected from the orders just inserted, so those two statements must keep their
 * order. The work commits together or is rolled back.
 */
#include "VolumeOrders.h"

#include <hostdb/HostDatabase.h>

#include <stdexcept>

namespace korva::test {
namespace {

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

} // namespace

void addPendingOrders(sqlite3* db, int count, int company, const std::string& exportFolder,
                      int firstOrder) {
    const std::string first = std::to_string(firstOrder - 1);
    exec(db, "BEGIN IMMEDIATE");
    try {
        // The remainders spread the orders: I = 1 gets client 102 and representative 2, I = 8 gets
        // client 101 and representative 3.
        exec(db, "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
                     std::to_string(count) +
                     ") INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO,"
                     " CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
                     " SEQUENCIAL_CATEGORIA_PEDIDO, FECHADO, SITUACAO, DATA_EMISSAO,"
                     " DATA_ENTREGA, OBSERVACAO_PEDIDO)"
                     " SELECT " +
                     first + " + I, " + first + " + I, " + std::to_string(company) +
                     ", 101 + I % 8, 1 + I % 3, 1, 1, 'L',"
                     " datetime('now', 'localtime', 'start of day', '-1 days', '+9 hours'),"
                     " datetime('now', 'localtime', 'start of day', '+1 days'),"
                     " 'Pedido de volume ' || I FROM N");
        // The product numbers are below 10, so order * 10 + product is unique among these rows:
        // order 1000001 with product 8 gives 10000018. Its quantity is 1 + 1000001 % 40 = 2. A
        // product not sold in KG gets a NULL PESO_MEDIO_ESTOQUE, as that CASE has no ELSE.
        exec(db, "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                 " SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA,"
                 " PESO_MEDIO_ESTOQUE, EXPEDIDO, MODO_EMBARQUE)"
                 " SELECT P.SEQUENCIAL_PEDIDO * 10 + PR.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_PEDIDO,"
                 " PR.SEQUENCIAL_PRODUTO, 1 + P.SEQUENCIAL_PEDIDO % 40, PR.PRECO_VENDA,"
                 " CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN 'P' ELSE 'U' END,"
                 " CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN PR.PESO_LIQUIDO END, 0, 'N'"
                 " FROM KORVA_VEN.PEDIDO P, KORVA_VEN.PRODUTO PR"
                 " WHERE P.SEQUENCIAL_PEDIDO BETWEEN " +
                     std::to_string(firstOrder) + " AND " + first + " + " + std::to_string(count) +
                     " AND PR.SEQUENCIAL_PRODUTO IN (1, 2, 3, 4, 8)");
        exec(db, "UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = '" + exportFolder +
                     "' WHERE CODIGO_EMPRESA = " + std::to_string(company));
        exec(db, "COMMIT");
    } catch (...) {
        // Called directly with the result ignored, so a failing rollback cannot replace the
        // exception being rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void addPendingOrders(const std::string& databasePath, int count, int company,
                      const std::string& exportFolder, int firstOrder) {
    hostdb::HostDatabase database(databasePath);
    addPendingOrders(database.handle(), count, company, exportFolder, firstOrder);
}

} // namespace korva::test
