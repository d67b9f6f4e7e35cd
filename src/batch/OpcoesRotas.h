#pragma once
// The command line of korva-rotas: the database, company and period, the action and its
// arguments, the output format and the answer to questions. Bad usage raises UsoInvalido (exit
// code 2).
#include "DateTime.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::batch {

class UsoInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Formato { Tabela, Csv, Json };

enum class Acao {
    Listar,
    Gerar,
    Retorno,
    Desfazer,
    Detalhes,
    CrossDocking,
    CargaInicial,
    Monitoramento,
    Enviar
};

struct OpcoesRotas {
    std::string banco;
    std::string odbc; // ODBC connection string, instead of banco
    std::string usuario = "KORVA";
    bool usuarioInformado = false; // --user given (over ODBC the session logs in as that user)
    int empresa = 0;
    std::optional<DateTime> dataInicial;
    std::optional<DateTime> dataFinal;
    Formato formato = Formato::Tabela;
    bool responderNao = false;
    bool ajuda = false;

    Acao acao = Acao::Listar;
    // list: pendentes|inconsistentes|enviados|roteirizados; gerar: pendentes|enviados;
    // carga-inicial: produtos|veiculos|clientes.
    std::string lista;
    std::string arquivo;              // retorno
    bool previa = false;              // retorno --preview: what the import would create
    std::string pastaImagens;         // retorno --preview, detalhes: --picture FOLDER
    double idRetorno = 0;             // desfazer, detalhes, crossdocking
    double romaneio = 0;              // crossdocking, monitoramento
    std::string operacao;             // monitoramento: envia|resolve|cancela
    std::string contexto;             // monitoramento --context (Faturamento)
    bool ligar = false;               // crossdocking on|off
    std::vector<double> selecionados; // --orders / --select
    bool todos = false;               // --all
};

extern const char* const kAjudaRotas;

OpcoesRotas lerOpcoesRotas(const std::vector<std::string>& argumentos);

} // namespace korva::batch
