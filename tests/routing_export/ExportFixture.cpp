/*
 * Sets up an export run whose outside effects can be inspected. The constructor installs scripted
 * dialogs and points the companies' export folders into the temporary folder; the destructor puts
 * the previous dialogs back. A test usually ticks orders, reads the parameters and runs the
 * export, then checks the files, the log and the integration rows.
 */
#include "ExportFixture.h"

#include "routing_export/Selecao.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korva::routing_export::test {

ExportFixture::ExportFixture() : folder(temp.path() / "export") {
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The pointer is taken before ownership moves to setDialogs(); it must not be used once the
    // destructor has restored the previous dialogs.
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
    for (int company : {1, 2, 3, 5, 9})
        setFolder(company, folder.string());
    run.localizarNovamente = [this] { ++searches; };
}

ExportFixture::~ExportFixture() {
    setDialogs(std::move(previousDialogs_));
}

void ExportFixture::setFolder(int company, const std::string& path) const {
    // Only an empty path becomes NULL; a path of blanks is stored as it is, which the refusal
    // tests use.
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = " +
            (path.empty() ? std::string("NULL") : "'" + path + "'") +
            " WHERE CODIGO_EMPRESA = " + std::to_string(company));
}

void ExportFixture::tick(OrderList list, int company, const std::vector<int>& orders) {
    openList(list, company);
    db::Query& query = lists.orderQuery(list);
    const int order = query.fieldByName("SEQUENCIAL_PEDIDO").index();
    std::vector<int> rows;
    for (int row = 0; row < query.recordCount(); ++row)
        if (std::find(orders.begin(), orders.end(),
                      static_cast<int>(*query.value(row, order).number())) != orders.end())
            rows.push_back(row);
    // Returns from tick() only, before anything is ticked; the test itself goes on.
    ASSERT_EQ(rows.size(), orders.size()) << "an order is not in the list";
    applySelection(query, rows, SelectionAction::Selecionar);
}

std::vector<int> ExportFixture::allRows(const db::Query& query) {
    std::vector<int> rows(static_cast<std::size_t>(query.active() ? query.recordCount() : 0));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    return rows;
}

ParametrosRemessa ExportFixture::parametros(int company) {
    // Queried on each call, so a setFolder() made just before takes effect.
    lists.openParametros(Variant(company));
    return ParametrosRemessa::ler(lists.Q_Parametros, company);
}

std::vector<std::string> ExportFixture::files() const {
    std::vector<std::string> names;
    // The folder may not exist until a run writes to it; that counts as no files.
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ExportFixture::readFile(const std::string& name) const {
    // Binary mode keeps line endings unchanged. A missing file reads as empty text.
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ExportFixture::integracao(const std::string& orders) const {
    // IFNULL is needed because joining NULL with || makes the whole text NULL. Orders without a
    // row are simply absent from the result.
    return rawColumn("SELECT SEQUENCIAL_PEDIDO || ' ' || IFNULL(SITUACAO_PEDIDO, '-') || ' ' || "
                     "IFNULL(SITUACAO_INTEGRACAO, '-') || ' ' || IFNULL(NOME_ARQUIVO, '-') "
                     "FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO IN (" +
                     orders + ") ORDER BY SEQUENCIAL_PEDIDO");
}

} // namespace korva::routing_export::test
