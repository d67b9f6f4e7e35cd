#include "OpcoesRotas.h"

#include "FormatSettings.h"

#include <charconv>
#include <cmath>
#include <set>

namespace korva::batch {

const char* const kAjudaRotas =
    "usage: korva-rotas --db DB|--odbc CONNECTION --company N [--user USER] [--from DD/MM/YYYY] "
    "[--to DD/MM/YYYY]\n"
    "                   [--format table|csv|json] [--no] ACTION ...\n"
    "\n"
    "Runs the routing window's actions on a database without a person and without a display,\n"
    "with the window's own code, messages, files and database effects.\n"
    "\n"
    "Actions:\n"
    "  list pendentes|inconsistentes|enviados|roteirizados\n"
    "      the orders (or the returns) of the company in the period\n"
    "  gerar pendentes|enviados --orders 1,2,3|--all\n"
    "      \"Gerar\": ticks the orders in the list of the period and exports them (pending\n"
    "      orders are first checked at the tax registry)\n"
    "  retorno [FILE] [--preview [--picture FOLDER]]\n"
    "      \"Processar Retorno\" by the company's layout: PathFind or Roadnet with the route\n"
    "      FILE; Visilog (layout 2, no FILE) with the routes of the period from the Visilog\n"
    "      web service (KORVA_VISILOG_URL); prints the id of the return, or the\n"
    "      inconsistencies of a refused import; Ravex (layout 4, no FILE): the monitoring\n"
    "      window's \"Processa Retorno\", progress lines as for monitoramento\n"
    "      --preview (PathFind, Roadnet, Visilog): prints the loads the import would create\n"
    "      (with capacity warnings), their orders in loading order and the inconsistencies,\n"
    "      and writes nothing; exit 0, or 2 when the import would be refused\n"
    "      --picture FOLDER: also the picture of each load the import would create, as\n"
    "      FOLDER/rota-ROUTE.png (see detalhes)\n"
    "  enviar --orders N,N|--all\n"
    "      layout 4 (Ravex 2.0): \"Enviar\" on pending orders of the period: the monitoring\n"
    "      window's \"Envia Pedidos\"; progress lines as for monitoramento\n"
    "  desfazer RETURN_ID\n"
    "      undoes a return of the company\n"
    "  detalhes RETURN_ID [--picture FOLDER]\n"
    "      the loads of a return and their orders in loading order\n"
    "      --picture FOLDER: also the picture of each load (route line, numbered stops,\n"
    "      scale, distances, notes on wrong data) as FOLDER/romaneio-LOAD.png; after the\n"
    "      list one line \"imagem: PATH\" per file and \"  nota: TEXT\" per note (with\n"
    "      --format json on standard error); exit 1 when a file cannot be written\n"
    "  crossdocking RETURN_ID LOAD on|off\n"
    "      marks or clears cross docking of a load of the return, then prints its orders\n"
    "  carga-inicial produtos|veiculos|clientes [--select KEYS|--all]\n"
    "      \"Gerar Carga\": product groups (KEYS: group codes), vehicles (KEYS: equipment\n"
    "      codes), or every client invoiced in the period\n"
    "  monitoramento LOAD envia|resolve|cancela [--context Faturamento]\n"
    "      the trip monitoring window's \"Envia\", \"Resolve\" or \"Cancela\" for a load of\n"
    "      the company, by its monitoring layout (Pathfind, Trafegus, Ravex); each progress\n"
    "      line is printed on standard output as \"progress: text\", \"success: text\",\n"
    "      \"failure: text\" or \"notice: text\"; exit 1 when a failure line was written\n"
    "\n"
    "Options:\n"
    "  --db DB          the stand-in database file (or --odbc)\n"
    "  --odbc TEXT      an ODBC connection string instead of --db: the database is reached\n"
    "                   through the ODBC driver manager, as the ERP hands its connection over\n"
    "  --company N      the company (required)\n"
    "  --user USER      the database user (default KORVA); over --odbc the stand-in's session\n"
    "                   logs in as that user (a real server's user is the string's UID)\n"
    "  --from, --to     the period; by default as in the window: the server's day minus 30\n"
    "                   days to the server's day (for carga-inicial clientes: minus 360 days)\n"
    "  --format F       table (default), csv or json, for lists, details and inconsistencies\n"
    "  --no             answer No to every question (default: Yes)\n"
    "  --context TEXT   monitoramento: the opener's context (Faturamento: opened from invoicing)\n"
    "  --help           this text\n"
    "\n"
    "Every message box is printed on standard error as one line \"kind: text\" (kinds:\n"
    "information, warning, error, question; a question line ends with the answer given).\n"
    "Lists go to standard output.\n"
    "\n"
    "Exit codes: 0 success; 1 the action reported an error, a refusal or inconsistencies;\n"
    "2 bad usage, or (retorno --preview) the import would be refused.\n";

namespace {

double numero(const std::string& opcao, const std::string& texto) {
    double valor = 0;
    const auto [resto, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || erro != std::errc() || resto != texto.data() + texto.size() ||
        !std::isfinite(valor) || valor <= 0 || valor != std::trunc(valor))
        throw UsoInvalido(opcao + ": expected a positive whole number, got \"" + texto + "\"");
    return valor;
}

std::vector<double> listaNumeros(const std::string& opcao, const std::string& texto) {
    std::vector<double> valores;
    std::set<double> vistos;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fim = texto.find(',', inicio);
        const double valor = numero(opcao, texto.substr(inicio, fim - inicio));
        if (vistos.insert(valor).second)
            valores.push_back(valor);
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return valores;
}

DateTime data(const std::string& opcao, const std::string& texto) {
    FormatSettings brasil;
    const auto valor = texto.size() == 10 ? tryStrToDate(texto, brasil) : std::nullopt;
    if (!valor)
        throw UsoInvalido(opcao + ": expected a date DD/MM/YYYY, got \"" + texto + "\"");
    return *valor;
}

void exigirUmDe(const std::string& acao, const std::string& valor,
                std::initializer_list<const char*> validos) {
    for (const char* v : validos)
        if (valor == v)
            return;
    std::string lista;
    for (const char* v : validos)
        lista += (lista.empty() ? "" : "|") + std::string(v);
    throw UsoInvalido(acao + ": expected " + lista + ", got \"" + valor + "\"");
}

} // namespace

OpcoesRotas lerOpcoesRotas(const std::vector<std::string>& argumentos) {
    OpcoesRotas opcoes;
    std::vector<std::string> posicionais;
    bool temEmpresa = false;
    bool temFormato = false;
    bool temSelecao = false;
    bool temContexto = false;
    std::string opcaoSelecao;
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const std::string& arg = argumentos[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= argumentos.size())
                throw UsoInvalido(arg + " needs a value");
            return argumentos[++i];
        };
        if (arg == "--help" || arg == "-h") {
            opcoes.ajuda = true;
            return opcoes;
        } else if (arg == "--db") {
            opcoes.banco = valor();
        } else if (arg == "--odbc") {
            opcoes.odbc = valor();
        } else if (arg == "--company") {
            opcoes.empresa = static_cast<int>(numero(arg, valor()));
            temEmpresa = true;
        } else if (arg == "--user") {
            opcoes.usuario = valor();
            opcoes.usuarioInformado = true;
        } else if (arg == "--from") {
            opcoes.dataInicial = data(arg, valor());
        } else if (arg == "--to") {
            opcoes.dataFinal = data(arg, valor());
        } else if (arg == "--format") {
            const std::string formato = valor();
            exigirUmDe(arg, formato, {"table", "csv", "json"});
            opcoes.formato = formato == "table" ? Formato::Tabela
                             : formato == "csv" ? Formato::Csv
                                                : Formato::Json;
            temFormato = true;
        } else if (arg == "--context") {
            opcoes.contexto = valor();
            exigirUmDe(arg, opcoes.contexto, {"Faturamento"});
            temContexto = true;
        } else if (arg == "--no") {
            opcoes.responderNao = true;
        } else if (arg == "--preview") {
            opcoes.previa = true;
        } else if (arg == "--picture") {
            opcoes.pastaImagens = valor();
            if (opcoes.pastaImagens.empty())
                throw UsoInvalido("--picture needs a FOLDER");
        } else if (arg == "--orders" || arg == "--select") {
            if (temSelecao)
                throw UsoInvalido("give one of --orders, --select and --all");
            opcoes.selecionados = listaNumeros(arg, valor());
            temSelecao = true;
            opcaoSelecao = arg;
        } else if (arg == "--all") {
            if (temSelecao)
                throw UsoInvalido("give one of --orders, --select and --all");
            opcoes.todos = true;
            temSelecao = true;
            opcaoSelecao = arg;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsoInvalido("unknown option " + arg);
        } else {
            posicionais.push_back(arg);
        }
    }
    if (opcoes.banco.empty() == opcoes.odbc.empty())
        throw UsoInvalido("give the database with --db or --odbc (one of them)");
    if (!temEmpresa)
        throw UsoInvalido("give the company with --company");
    if (posicionais.empty())
        throw UsoInvalido("give an action");
    if (opcoes.dataInicial && opcoes.dataFinal && *opcoes.dataInicial > *opcoes.dataFinal)
        throw UsoInvalido("--from is after --to");

    const std::string acao = posicionais[0];
    auto argumentosDaAcao = [&](std::size_t quantos) {
        if (posicionais.size() != quantos + 1)
            throw UsoInvalido(acao + " takes " + std::to_string(quantos) +
                              (quantos == 1 ? " argument" : " arguments"));
    };
    bool aceitaFormato = false;
    bool aceitaSelecao = false;
    if (acao == "list") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::Listar;
        opcoes.lista = posicionais[1];
        exigirUmDe(acao, opcoes.lista, {"pendentes", "inconsistentes", "enviados", "roteirizados"});
        aceitaFormato = true;
    } else if (acao == "gerar") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::Gerar;
        opcoes.lista = posicionais[1];
        exigirUmDe(acao, opcoes.lista, {"pendentes", "enviados"});
        if (!temSelecao || opcaoSelecao == "--select")
            throw UsoInvalido("gerar needs --orders 1,2,3 or --all");
        aceitaSelecao = true;
    } else if (acao == "enviar") {
        argumentosDaAcao(0);
        opcoes.acao = Acao::Enviar;
        if (!temSelecao || opcaoSelecao == "--select")
            throw UsoInvalido("enviar needs --orders 1,2,3 or --all");
        aceitaSelecao = true;
    } else if (acao == "retorno") {
        // The file of a file layout; none under layout 2 (the Visilog web service).
        if (posicionais.size() > 2)
            throw UsoInvalido("retorno takes at most 1 argument");
        opcoes.acao = Acao::Retorno;
        opcoes.arquivo = posicionais.size() == 2 ? posicionais[1] : std::string();
        aceitaFormato = true;
    } else if (acao == "desfazer") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::Desfazer;
        opcoes.idRetorno = numero(acao, posicionais[1]);
    } else if (acao == "detalhes") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::Detalhes;
        opcoes.idRetorno = numero(acao, posicionais[1]);
        aceitaFormato = true;
    } else if (acao == "crossdocking") {
        argumentosDaAcao(3);
        opcoes.acao = Acao::CrossDocking;
        opcoes.idRetorno = numero(acao, posicionais[1]);
        opcoes.romaneio = numero(acao, posicionais[2]);
        exigirUmDe(acao, posicionais[3], {"on", "off"});
        opcoes.ligar = posicionais[3] == "on";
        aceitaFormato = true;
    } else if (acao == "carga-inicial") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::CargaInicial;
        opcoes.lista = posicionais[1];
        exigirUmDe(acao, opcoes.lista, {"produtos", "veiculos", "clientes"});
        if (opcoes.lista == "clientes") {
            if (temSelecao)
                throw UsoInvalido("carga-inicial clientes writes every client of the period; "
                                  "it takes no --select or --all");
        } else if (!temSelecao || opcaoSelecao == "--orders") {
            throw UsoInvalido("carga-inicial " + opcoes.lista + " needs --select KEYS or --all");
        }
        aceitaSelecao = true;
    } else if (acao == "monitoramento") {
        argumentosDaAcao(2);
        opcoes.acao = Acao::Monitoramento;
        opcoes.romaneio = numero(acao, posicionais[1]);
        opcoes.operacao = posicionais[2];
        exigirUmDe(acao, opcoes.operacao, {"envia", "resolve", "cancela"});
    } else {
        throw UsoInvalido("unknown action " + acao);
    }
    if (opcoes.previa && opcoes.acao != Acao::Retorno)
        throw UsoInvalido("--preview applies to retorno only");
    if (!opcoes.pastaImagens.empty() && opcoes.acao != Acao::Detalhes &&
        !(opcoes.acao == Acao::Retorno && opcoes.previa))
        throw UsoInvalido("--picture applies to retorno --preview and detalhes only");
    if (temContexto && opcoes.acao != Acao::Monitoramento)
        throw UsoInvalido("--context applies to monitoramento only");
    if (temFormato && !aceitaFormato)
        throw UsoInvalido(acao + " prints no list; --format does not apply");
    if (temSelecao && !aceitaSelecao)
        throw UsoInvalido(acao + " takes no " + opcaoSelecao);
    return opcoes;
}

} // namespace korva::batch
