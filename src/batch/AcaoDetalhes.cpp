// detalhes RETURN_ID and crossdocking RETURN_ID LOAD on|off: the routed loads of a return with
// their orders (with --picture, the picture of each load as a PNG file), and the cross-docking
// marking of one load.
#include "Acoes.h"
#include "Formatos.h"
#include "ImagensRomaneios.h"
#include "route_import/RetornoRoteirizador.h"
#include "route_import/RoteirizadosDetalhes.h"

namespace korva::batch {
namespace {

// The columns the details window shows for the company: "ID Ravex" under layout 4 only,
// "Cross Docking" only where the company works with it.
std::vector<Coluna> colunasRomaneios(bool ravex, bool crossDocking) {
    // The load number must stay the first column: imprimirDetalhes pairs orders with loads by
    // comparing cell 0 of both tables. Optional columns therefore go in after it.
    std::vector<Coluna> colunas{{"SEQUENCIAL_ROMANEIO", "Romaneio", Exibicao::Numero}};
    if (crossDocking)
        colunas.push_back({"CROSS_DOCKING", "Cross Docking", Exibicao::Numero});
    if (ravex)
        colunas.push_back({"ID_INTEGRACAO_RAVEX", "ID Ravex"});
    colunas.insert(colunas.end(),
                   {{"DATA_SAIDA", "Data Saída", Exibicao::Data},
                    {"HORA_SAIDA", "Hora Saída"},
                    {"NUMERO_PLACA", "Placa"},
                    {"MODELO", "Modelo"},
                    {"PROPRIETARIO", "Proprietário"},
                    {"CARREGAMENTO_INICIADO", "Carregamento Iniciado", Exibicao::Numero},
                    {"PESO", "Peso (kg)", Exibicao::Peso},
                    {"VOLUME", "Volume (m³)", Exibicao::Peso},
                    {"CAPACIDADE_KG", "Capacidade (kg)", Exibicao::Peso},
                    {"CAPACIDADE_M3", "Capacidade (m³)", Exibicao::Peso},
                    {"CAPACIDADE_EXCEDIDA", "Capacidade excedida"}});
    return colunas;
}

std::vector<Coluna> colunasPedidos(bool ravex) {
    // Cell 0 is the load number here as well, for the same pairing; the CSV output leaves it out
    // because the load's own columns already carry it.
    std::vector<Coluna> colunas{{"SEQUENCIAL_ROMANEIO", "Romaneio", Exibicao::Numero},
                                {"SEQUENCIAL_PEDIDO", "Pedido", Exibicao::Numero}};
    if (ravex)
        colunas.push_back({"ID_INTEGRACAO_RAVEX", "ID Ravex"});
    colunas.insert(colunas.end(), {{"DATA_EMISSAO", "Emissão", Exibicao::Data},
                                   {"RAZAO_SOCIAL", "Cliente"},
                                   {"VALOR", "Valor", Exibicao::Peso},
                                   {"ORDEM_CARREGAMENTO", "Ordem", Exibicao::Numero}});
    return colunas;
}

bool usaCrossDocking(SessaoRotas& sessao) {
    const auto parametros = route_import::ParametrosRetorno::ler(sessao.listas().Q_Parametros);
    // If number() yields no value the comparison is false, so a company without a numeric setting
    // counts as not using cross docking.
    return parametros.roteirizacaoCrossDocking.number() == 1.0;
}

// The rows of qryPedidos of one load (all loads when none is given).
std::vector<int> pedidosDo(const db::Query& pedidos, std::optional<double> romaneio) {
    // Collects row positions in qryPedidos, not order numbers, in the order of the query. When a
    // load is given, a row without a load number never matches; when none is given, such a row is
    // kept.
    std::vector<int> linhas;
    const int coluna = pedidos.fieldByName("SEQUENCIAL_ROMANEIO").index();
    for (int i = 0; i < pedidos.recordCount(); ++i)
        if (!romaneio || pedidos.value(i, coluna).number() == *romaneio)
            linhas.push_back(i);
    return linhas;
}

// Loads and orders: two tables; CSV one row per order with its load's columns ahead; JSON the
// loads, each with its orders.
void imprimirDetalhes(ContextoAcao& contexto, route_import::RoteirizadosDetalhes& detalhes,
                      std::optional<double> soRomaneio) {
    // Decides the "ID Ravex" column for both tables, so loads and orders show it or omit it
    // together.
    const bool ravex = contexto.sessao.layout() == 4;
    const auto romaneiosColunas = colunasRomaneios(ravex, usaCrossDocking(contexto.sessao));
    std::vector<int> linhasRomaneios;
    // With a load given, only the position that linhaDoRomaneio reports is kept, so at most one
    // row remains. A negative answer, meaning the load was not found, equals no position and
    // leaves the table empty.
    for (int i = 0; i < detalhes.qryRomaneios.recordCount(); ++i)
        if (!soRomaneio || detalhes.linhaDoRomaneio(*soRomaneio) == i)
            linhasRomaneios.push_back(i);
    const Tabela romaneios = tabelaDe(detalhes.qryRomaneios, romaneiosColunas, linhasRomaneios);
    const Tabela pedidos = tabelaDe(detalhes.qryPedidos, colunasPedidos(ravex),
                                    pedidosDo(detalhes.qryPedidos, soRomaneio));
    switch (contexto.opcoes.formato) {
    case Formato::Tabela:
        imprimir(romaneios, Formato::Tabela, contexto.saida);
        contexto.saida << '\n';
        imprimir(pedidos, Formato::Tabela, contexto.saida);
        return;
    case Formato::Csv: {
        Tabela juntas;
        juntas.colunas = romaneios.colunas;
        // The +1 skips the load number of the orders, which would otherwise appear twice. Under
        // layout 4 without cross docking, 13 load columns and 6 of the 7 order columns make 19.
        // The +1 on the cells further down has to match this one, or values shift under the wrong
        // titles.
        juntas.colunas.insert(juntas.colunas.end(), pedidos.colunas.begin() + 1,
                              pedidos.colunas.end());
        // Orders drive the outer loop, so the rows follow the order list and repeat the load's
        // cells for each of its orders. A load without orders yields no CSV row, while the table
        // and JSON outputs still show it.
        for (const auto& pedido : pedidos.linhas)
            for (const auto& romaneio : romaneios.linhas)
                if (romaneio[0].number() == pedido[0].number()) {
                    // Copied, not moved, because the next order of the same load needs these cells
                    // again.
                    auto linha = romaneio;
                    linha.insert(linha.end(), pedido.begin() + 1, pedido.end());
                    juntas.linhas.push_back(std::move(linha));
                }
        imprimir(juntas, Formato::Csv, contexto.saida);
        return;
    }
    case Formato::Json: {
        // An ordered_json keeps its keys in the order of insertion, so each object follows the
        // column order and ends with PEDIDOS.
        auto lista = nlohmann::ordered_json::array();
        for (std::size_t r = 0; r < romaneios.linhas.size(); ++r) {
            auto objeto = objetoJson(romaneios, r);
            // Set before the search for orders, so that a load without orders carries an empty
            // array instead of lacking the key.
            objeto["PEDIDOS"] = nlohmann::ordered_json::array();
            for (std::size_t p = 0; p < pedidos.linhas.size(); ++p)
                if (pedidos.linhas[p][0].number() == romaneios.linhas[r][0].number())
                    objeto["PEDIDOS"].push_back(objetoJson(pedidos, p));
            lista.push_back(std::move(objeto));
        }
        // Indents by two spaces and writes accented letters as they are. The replace handler puts
        // U+FFFD in place of invalid UTF-8 bytes; the default handler would throw and lose the
        // whole output.
        contexto.saida << lista.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                       << '\n';
        return;
    }
    }
}

// Both actions call this before they open the details, so a return that is not the company's is
// refused before any of its loads are read. The message is written here; callers only return
// kFalha.
bool exigirRetorno(ContextoAcao& contexto) {
    if (contexto.sessao.retornoDaEmpresa(contexto.opcoes.idRetorno))
        return true;
    contexto.erros << "korva-rotas: a empresa " << contexto.sessao.empresa()
                   << " não tem o retorno " << static_cast<long long>(contexto.opcoes.idRetorno)
                   << '\n';
    return false;
}

} // namespace

int acaoDetalhes(ContextoAcao& contexto) {
    if (!exigirRetorno(contexto))
        return kFalha;
    route_import::RoteirizadosDetalhes detalhes(contexto.sessao.database());
    detalhes.abrir(contexto.opcoes.idRetorno);
    // Printed before any picture is made, so the listing is already out if drawing or writing the
    // pictures fails. With a picture folder given, the result of the action is that of
    // gravaImagensRomaneios.
    imprimirDetalhes(contexto, detalhes, std::nullopt);
    if (contexto.opcoes.pastaImagens.empty())
        return kSucesso;
    std::vector<ImagemRomaneio> imagens;
    const int coluna = detalhes.qryRomaneios.fieldByName("SEQUENCIAL_ROMANEIO").index();
    for (int linha = 0; linha < detalhes.qryRomaneios.recordCount(); ++linha) {
        // A null load number is passed on as 0, so the row still gets its entry and the pictures
        // stay in step with the rows of the list.
        const double romaneio = detalhes.qryRomaneios.value(linha, coluna).number().value_or(0);
        imagens.push_back({detalhes.mapaDoRomaneio(romaneio), {}});
    }
    return gravaImagensRomaneios(contexto, imagens);
}

// The parameter, the return and the load are checked in this order before anything is changed, and
// each refusal has its own message. Asking for the state the load already has is not a failure: it
// is reported on the error stream and the action still succeeds.
int acaoCrossDocking(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    const long long romaneio = static_cast<long long>(contexto.opcoes.romaneio);
    if (!usaCrossDocking(sessao)) {
        contexto.erros << "korva-rotas: a empresa " << sessao.empresa()
                       << " não trabalha com cross docking (ROTEIRIZACAO_CROSSDOCKING diferente "
                          "de 1)\n";
        return kFalha;
    }
    if (!exigirRetorno(contexto))
        return kFalha;
    route_import::RoteirizadosDetalhes detalhes(sessao.database());
    detalhes.abrir(contexto.opcoes.idRetorno);
    // This is a row position in qryRomaneios, which alterarCrossDocking takes in place of the load
    // number; negative means the return has no such load.
    const int linha = detalhes.linhaDoRomaneio(contexto.opcoes.romaneio);
    if (linha < 0) {
        contexto.erros << "korva-rotas: o retorno "
                       << static_cast<long long>(contexto.opcoes.idRetorno)
                       << " não tem o romaneio " << romaneio << '\n';
        return kFalha;
    }
    const int valor = contexto.opcoes.ligar ? 1 : 0;
    // A null CROSS_DOCKING is read as 0 in the comparison below, so "off" on such a load changes
    // nothing and "on" marks it.
    const auto atual = detalhes.qryRomaneios.fieldByName("CROSS_DOCKING").index();
    // The window's check box changes only when it is clicked to the other value; clearing a
    // clear load again would reverse its loading order once more.
    if (detalhes.qryRomaneios.value(linha, atual).number().value_or(0) == valor) {
        contexto.erros << "korva-rotas: o romaneio " << romaneio << " já está "
                       << (valor ? "marcado" : "desmarcado") << "; nada foi alterado\n";
    } else if (!detalhes.alterarCrossDocking(linha, valor)) {
        return kFalha; // a started load: the warning has been shown
    }
    // Reached both after a change and when nothing needed changing; the load number limits the
    // output to this load and its orders.
    imprimirDetalhes(contexto, detalhes, contexto.opcoes.romaneio);
    return kSucesso;
}

} // namespace korva::batch
