/*
 * Opens the database of one run, by ODBC or as a file, and prepares what the actions read from it.
 * The constructor's order matters: the connection is attached first, then the company is set and
 * the user's permission checked, and only then are the parameters and the server's date read. A
 * failure at any step throws, so no action runs on a half-open session.
 */
#include "SessaoRotas.h"

#include "ErrorTranslation.h"
#include "Errors.h"
#include "RotinasBanco.h"
#include "db/OdbcConnection.h"
#include "db/Query.h"
#include "routing_export/LayoutRules.h"

#include <hostdb/HostDatabase.h>

#include <filesystem>

namespace korva::batch {
namespace {

const char* const kDefineEmpresa = "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:EMPRESA); END;";
const char* const kRetornoDaEmpresa =
    "SELECT 1 FROM KORVA_VEN.RETORNO_ROTEIRIZADOR R"
    " WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA";

} // namespace

SessaoRotas::SessaoRotas(const OpcoesRotas& opcoes) : empresa_(opcoes.empresa) {
    if (!opcoes.odbc.empty()) {
        odbc_ = std::make_unique<db::OdbcConnection>(opcoes.odbc);
        // Without --user the connection string alone decides who is logged in.
        if (opcoes.usuarioInformado)
            odbc_->logIn(opcoes.usuario);
        database_.attach(db::HandleKind::Odbc, odbc_->handle());
    } else {
        if (!std::filesystem::is_regular_file(opcoes.banco))
            throw Error("Banco de dados não encontrado: " + opcoes.banco);
        host_ = std::make_unique<hostdb::HostDatabase>(opcoes.banco, opcoes.usuario);
        database_.attach(db::HandleKind::Sqlite, host_->handle());
    }
    listas_ = std::make_unique<routing_export::RoutingLists>(database_);

    // As the ERP's login: a company that is not registered is refused in the database's own
    // words ("Empresa 7 não cadastrada."), then one the user may not work with.
    try {
        db::Query define(database_, kDefineEmpresa);
        define.setFloat("EMPRESA", empresa_);
        define.execSql();
    } catch (const db::DatabaseError& erro) {
        throw Error(TraduzMensagem(database_, erro.what()));
    }
    if (const auto recusa = RecusaPermissaoEmpresa(database_, empresa_))
        throw Error(*recusa);
    listas_->openEmpresas();
    listas_->openParametros(Variant(static_cast<double>(empresa_)));
    // Without a parameter row layout_ keeps its initial 0.
    if (listas_->Q_Parametros.recordCount() > 0)
        layout_ = routing_export::layoutCode(
            listas_->Q_Parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").value());

    const DateTime hoje = DataHoraServidor(database_).date();
    // Each end falls back on its own: with the server at 31/01 and no options, the lists start at
    // 01/01.
    dataInicial_ = opcoes.dataInicial.value_or(DateTime(hoje.days() - 30));
    dataFinal_ = opcoes.dataFinal.value_or(hoje);
    dataInicialCarga_ = opcoes.dataInicial.value_or(DateTime(hoje.days() - 360));
    dataFinalCarga_ = opcoes.dataFinal.value_or(hoje);
}

SessaoRotas::~SessaoRotas() {
    // The lists work on database_, so they go before it is detached; host_ and odbc_, which own
    // the handle, are destroyed after this body.
    listas_.reset();
    database_.detach();
}

bool SessaoRotas::retornoDaEmpresa(double idRetorno) {
    db::Query query(database_, kRetornoDaEmpresa);
    query.setFloat("ID", idRetorno);
    query.setFloat("CODIGO_EMPRESA", empresa_);
    query.open();
    return !query.eof();
}

} // namespace korva::batch
