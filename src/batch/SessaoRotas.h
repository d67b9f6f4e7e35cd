#pragma once
// The session of one korva-rotas run: the stand-in database opened as the host opens it (its
// Brazilian NLS settings), the session's company set to the chosen one, the window's lists on
// that connection, the company's sales parameters and the period (the window's defaults from the
// server's clock when the command line gives none).
#include "DateTime.h"
#include "OpcoesRotas.h"
#include "ProgressSink.h"
#include "db/Database.h"
#include "routing_export/RoutingLists.h"

#include <memory>
#include <string>

namespace hostdb {
class HostDatabase;
}

namespace korva::db {
class OdbcConnection;
}

namespace korva::batch {

class SessaoRotas {
public:
    // Throws korva::Error when the file holds no database or the user may not see the company.
    explicit SessaoRotas(const OpcoesRotas& opcoes);
    ~SessaoRotas();
    SessaoRotas(const SessaoRotas&) = delete;
    SessaoRotas& operator=(const SessaoRotas&) = delete;

    db::Database& database() { return database_; }
    routing_export::RoutingLists& listas() { return *listas_; }
    ProgressSink& progresso() { return progresso_; }
    int empresa() const { return empresa_; }
    // LAYOUT_EXPORTACAO_DADOS of the company (0 without a parameter row).
    int layout() const { return layout_; }

    // The order lists' period, and the initial load's client period.
    DateTime dataInicial() const { return dataInicial_; }
    DateTime dataFinal() const { return dataFinal_; }
    DateTime dataInicialCarga() const { return dataInicialCarga_; }
    DateTime dataFinalCarga() const { return dataFinalCarga_; }

    // Whether the return exists and is the company's.
    bool retornoDaEmpresa(double idRetorno);

private:
    std::unique_ptr<hostdb::HostDatabase> host_;
    std::unique_ptr<db::OdbcConnection> odbc_;
    db::Database database_;
    std::unique_ptr<routing_export::RoutingLists> listas_;
    NullProgress progresso_;
    int empresa_;
    int layout_ = 0;
    DateTime dataInicial_, dataFinal_, dataInicialCarga_, dataFinalCarga_;
};

} // namespace korva::batch
