/*
 * Runs the initial loads of products, vehicles and clients. For products and vehicles it asks the
 * user, copies the codes of the ticked rows into the IN-list table and then calls a writer whose
 * query reads those keys, so the marking must come before the writing. The client load needs
 * neither question nor selection, but opens and reopens its list around the writer. The layout in
 * the parameters chooses the writer.
 */
#include "CargaInicial.h"

#include "Errors.h"
#include "RotinasBanco.h"
#include "Selecao.h"
#include "dialogs/Dialogs.h"

#include <cmath>

namespace korva::routing_export {
namespace {

// A code of a list row as the 32-bit integer the IN-list table receives.
int codigo(const db::Query& query, int row, int column, const char* field) {
    // A value without a number or with a fraction is refused by an exception: 12.0 gives 12, 12.5
    // throws.
    const auto value = query.value(row, column).number();
    if (!value || *value != std::floor(*value))
        throw Error(std::string("Registro selecionado sem código (") + field + ").");
    return static_cast<int>(*value);
}

bool marcado(const db::Query& query, int row, int column) {
    return query.value(row, column).number() == 1.0;
}

// Puts the list back on the record it was on, on every path.
class RegistroAtual {
public:
    // Row -1 stands for a list that was closed at the start, which the destructor then leaves
    // alone.
    explicit RegistroAtual(db::Query& query)
        : query_(query), row_(query.active() ? query.recNo() : -1) {}
    ~RegistroAtual() {
        // Checked again at the end, since the list may by then be closed or hold fewer rows than
        // the one remembered.
        if (row_ >= 0 && query_.active() && row_ < query_.recordCount())
            query_.moveTo(row_);
    }
    RegistroAtual(const RegistroAtual&) = delete;
    RegistroAtual& operator=(const RegistroAtual&) = delete;

private:
    db::Query& query_;
    int row_;
};

} // namespace

// Families and groups are stored as two independent lists, and the product query tests them apart:
// ticking family 1 with group 10 and family 2 with group 20 also lets in active products of family
// 1 in group 20. The count is of ticked rows, not of distinct codes.
std::int32_t MarcarGruposSelecionados(db::Database& database, db::Query& produtos) {
    // Emptied before the list is looked at, so a closed or empty list does not leave an earlier
    // selection in force.
    ExcluiClausulaIn(database, 3);
    ExcluiClausulaIn(database, 4);
    if (!produtos.active() || produtos.recordCount() == 0)
        return 0;
    const int selected = produtos.fieldByName(kSelecionado).index();
    const int familia = produtos.fieldByName("CODIGO_FAMILIA").index();
    const int grupo = produtos.fieldByName("CODIGO_GRUPO").index();
    std::int32_t count = 0;
    for (int row = 0; row < produtos.recordCount(); ++row) {
        if (!marcado(produtos, row, selected))
            continue;
        InsereClausulaIn(database, 3, Variant(codigo(produtos, row, familia, "CODIGO_FAMILIA")));
        InsereClausulaIn(database, 4, Variant(codigo(produtos, row, grupo, "CODIGO_GRUPO")));
        ++count;
    }
    return count;
}

std::int32_t MarcarVeiculosSelecionados(db::Database& database, db::Query& veiculos) {
    ExcluiClausulaIn(database, 2);
    if (!veiculos.active() || veiculos.recordCount() == 0)
        return 0;
    const int selected = veiculos.fieldByName(kSelecionado).index();
    const int code = veiculos.fieldByName("CODIGO").index();
    std::int32_t count = 0;
    for (int row = 0; row < veiculos.recordCount(); ++row) {
        if (!marcado(veiculos, row, selected))
            continue;
        InsereClausulaIn(database, 2, Variant(codigo(veiculos, row, code, "CODIGO")));
        ++count;
    }
    return count;
}

CargaInicial::CargaInicial(ContextoRemessa& contexto, ConsultasRemessa& consultas)
    : contexto_(contexto), consultas_(consultas) {}

// Never returns: the callers rely on the exception to stop before the writer, and it unwinds
// through their RegistroAtual, which restores the list's position.
void CargaInicial::recusar(const char* mensagem) {
    dialogs().message(MessageKind::Error, mensagem);
    contexto_.progress.hidePanel();
    throw ExecucaoAbortada();
}

bool CargaInicial::GerarCargaProdutos(const ParametrosRemessa& parametros, db::Query& produtos) {
    // Asked before anything is touched, so declining leaves the keys, the list and the progress
    // panel as they were.
    if (!dialogs().question(kConfirmaCargaProdutos))
        return false;
    // Created before the marking so that the position comes back on a normal return, a refusal or
    // an exception from a writer.
    const RegistroAtual atual(produtos);
    contexto_.progress.showPanel();
    contexto_.progress.setPosition(0);
    contexto_.progress.setLabel("");
    contexto_.progress.processEvents();
    if (MarcarGruposSelecionados(contexto_.database, produtos) < 1)
        recusar(kNenhumRegistroSelecionado);
    if (parametros.layout == 5)
        GerarRemessaProdutosRoadnet(contexto_, parametros.pasta, parametros.codigoEmpresa, true,
                                    consultas_.qryCargaInicialProduto);
    else
        GerarRemessaProdutos(contexto_, parametros.pasta, parametros.codigoEmpresa, true,
                             consultas_.qryCargaInicialProduto);
    return true;
}

CargaVeiculos CargaInicial::GerarCargaVeiculos(const ParametrosRemessa& parametros,
                                               db::Query& veiculos) {
    if (!dialogs().question(kConfirmaCargaVeiculos))
        return CargaVeiculos::Recusada;
    const RegistroAtual atual(veiculos);
    contexto_.progress.showPanel();
    contexto_.progress.setPosition(0);
    contexto_.progress.setLabel("");
    contexto_.progress.processEvents();
    if (MarcarVeiculosSelecionados(contexto_.database, veiculos) < 1)
        recusar(kNenhumVeiculoSelecionado);
    // Tested after the marking, because this layout writes no file here but still needs the chosen
    // vehicles under key 2.
    if (parametros.layout == 4)
        return CargaVeiculos::ParaMonitoramento;
    GerarRemessaVeiculos(contexto_, parametros.pasta, consultas_.qryRemessaVeiculo);
    return CargaVeiculos::Gerada;
}

void CargaInicial::GerarCargaClientes(const ParametrosRemessa& parametros, db::Query& clientes,
                                      const std::function<void()>& abrirClientesCarga) {
    // The writer reopens the list with the period it was last opened with: a list never opened
    // has no period yet, so it is opened first with the period now chosen.
    if (!clientes.active() && abrirClientesCarga)
        abrirClientesCarga();
    // Passed to the writer to be filled in; if it is still empty afterwards, no success message is
    // shown.
    std::string arquivo;
    if (parametros.layout == 5)
        GerarRemessaClientesRoadnet(contexto_, parametros.pasta, parametros.codigoEmpresa, clientes,
                                    arquivo);
    else
        GerarRemessaClientes(contexto_, parametros.pasta, parametros.codigoEmpresa, clientes,
                             arquivo);
    // Runs whether or not a file was written, unless the writer throws, so the list ends on the
    // period now chosen.
    if (abrirClientesCarga)
        abrirClientesCarga();
    // Said once, under every layout (a failure has been shown by the writer).
    if (!arquivo.empty())
        dialogs().message(MessageKind::Information, kArquivoGeradoCarga);
}

} // namespace korva::routing_export
