#pragma once
// The export run on a fresh demo database: the company's export folder points into a temporary
// folder, the dialogs are scripted, and progress is recorded.
#include "RoutingFixture.h"
#include "dialogs/ScriptedDialogs.h"
#include "routing_export/ContextoRemessa.h"
#include "routing_export/ExportacaoRemessa.h"
#include "routing_export/U_ExportacaoRemessa.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korva::routing_export::test {

// Records what a long action reports.
class RecordingProgress final : public ProgressSink {
public:
    void showPanel() override { events.push_back("show"); }
    void hidePanel() override { events.push_back("hide"); }
    void setLabel(const std::string& text) override { labels.push_back(text); }
    void setMaximum(int) override {}
    void setPosition(int) override {}
    std::vector<std::string> events;
    std::vector<std::string> labels;
};

class ExportFixture : public RoutingFixture {
protected:
    ExportFixture();
    ~ExportFixture() override;

    // Points the company's export folder at `folder` (empty text: no folder).
    void setFolder(int company, const std::string& folder) const;
    // Opens the list of the company and ticks the given orders.
    void tick(OrderList list, int company, const std::vector<int>& orders);
    // Every row of the query, in its order.
    static std::vector<int> allRows(const db::Query& query);
    ParametrosRemessa parametros(int company);
    // Names of the files in the export folder, sorted.
    std::vector<std::string> files() const;
    std::string readFile(const std::string& name) const;
    // "order situation integration file" of each PEDIDO_INTEGRACAO row of the orders, by order.
    std::vector<std::string> integracao(const std::string& orders) const;

    korva::test::TempDir temp;
    std::filesystem::path folder;
    ScriptedDialogs* dialogs = nullptr;
    RecordingProgress progress;
    ContextoRemessa contexto{database, progress};
    ConsultasRemessa consultas{database};
    ExportacaoRemessa run{contexto, consultas};
    int searches = 0;

private:
    std::unique_ptr<Dialogs> previousDialogs_;
};

} // namespace korva::routing_export::test
