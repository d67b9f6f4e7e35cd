// The pending orders list of the routing window at volume: a demo database with 20,000 more
// pending orders of the PathFind company (5 items each, inserted in one transaction with plain
// SQLite), then
// - BM_PendingList_Open: Q_Pedidos opened through Query (statement, translation and fetch);
// - BM_PendingList_Localizar: "Localizar" on "Pendentes" in the window (the list, its grid model
//   and the routed list);
// - BM_PendingList_SelecionarTodos: "Selecionar Todos" on the window's pending grid.
// Targets on a 2-core machine: opening under 2 s, selecting under 0.5 s.
#include "RotinasBanco.h"
#include "TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "routing_export/RoutingLists.h"
#include "routing_export/ui/U_IntegracaoPedidosRoteirizacao.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kOrders = 20000;
constexpr int kDemoPendingOrders = 6; // the PathFind company's own pending orders

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        const std::string text = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// The demo database with the extra orders: issued yesterday, released ('L'), closed, for the
// demo clients in turn, each with five items of the demo products.
korva::test::DemoDatabase& volumeDatabase() {
    static korva::test::DemoDatabase database;
    static const bool filled = [] {
        sqlite3* db = database.handle();
        exec(db, "BEGIN");
        exec(db, "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
                     std::to_string(kOrders) +
                     ") INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO,"
                     " CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
                     " SEQUENCIAL_CATEGORIA_PEDIDO, FECHADO, SITUACAO, DATA_EMISSAO,"
                     " OBSERVACAO_PEDIDO)"
                     " SELECT 1000000 + I, 1000000 + I, 3, 101 + I % 8, 1 + I % 3, 1, 1, 'L',"
                     " datetime('now', 'localtime', 'start of day', '-1 days', '+9 hours'),"
                     " 'Pedido de volume ' || I FROM N");
        exec(db, "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                 " SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA,"
                 " PESO_MEDIO_ESTOQUE, EXPEDIDO, MODO_EMBARQUE)"
                 " SELECT P.SEQUENCIAL_PEDIDO * 10 + PR.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_PEDIDO,"
                 " PR.SEQUENCIAL_PRODUTO, 1 + P.SEQUENCIAL_PEDIDO % 40, PR.PRECO_VENDA,"
                 " CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN 'P' ELSE 'U' END,"
                 " CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN PR.PESO_LIQUIDO END, 0, 'N'"
                 " FROM KORVA_VEN.PEDIDO P, KORVA_VEN.PRODUTO PR"
                 " WHERE P.SEQUENCIAL_PEDIDO > 1000000 AND PR.SEQUENCIAL_PRODUTO IN (1, 2, 3, 4,"
                 " 8)");
        exec(db, "COMMIT");
        return true;
    }();
    (void)filled;
    return database;
}

void checkRows(benchmark::State& state, int rows) {
    if (rows != kOrders + kDemoPendingOrders)
        state.SkipWithError(("pending list has " + std::to_string(rows) + " rows").c_str());
}

void BM_PendingList_Open(benchmark::State& state) {
    korva::db::Database database;
    database.attach(korva::db::HandleKind::Sqlite, volumeDatabase().handle());
    korva::routing_export::RoutingLists lists(database);
    const korva::DateTime today = korva::DataHoraServidor(database).date();
    for (auto _ : state) {
        lists.openOrderList(korva::routing_export::OrderList::Pendentes, 3,
                            korva::DateTime(today.days() - 30), today);
        benchmark::DoNotOptimize(lists.Q_Pedidos.recordCount());
    }
    checkRows(state, lists.Q_Pedidos.recordCount());
}

// The window on the volume database, shown offscreen, on "Pendentes".
struct Window {
    Window() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "korva_benchmarks";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            application = std::make_unique<QApplication>(argc, argv);
        dataModule.Database1.attach(korva::db::HandleKind::Sqlite, volumeDatabase().handle());
        form = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(dataModule);
        form->show();
        QApplication::processEvents();
        form->pgPedidos->setCurrentWidget(form->tabPedidoPendente);
    }
    ~Window() {
        form.reset();
        dataModule.Database1.detach();
    }
    std::unique_ptr<QApplication> application;
    korva::TDataModule_Library dataModule;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> form;
};

void BM_PendingList_Localizar(benchmark::State& state) {
    Window window;
    for (auto _ : state)
        window.form->B_Localizar->click();
    checkRows(state, window.form->cxGridPendentes->recordCount());
}

void BM_PendingList_SelecionarTodos(benchmark::State& state) {
    Window window;
    window.form->B_Localizar->click();
    for (auto _ : state) {
        window.form->b_SelecionarTodos->click();
        state.PauseTiming();
        window.form->b_DesmarcarTodos->click();
        state.ResumeTiming();
    }
    checkRows(state, window.form->cxGridPendentes->recordCount());
}

BENCHMARK(BM_PendingList_Open)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PendingList_Localizar)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PendingList_SelecionarTodos)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
