/*
 * Turns the argument list of korva-rotas into an OpcoesRotas value, or throws UsoInvalido at the
 * first broken rule, and holds the help text that main prints. lerOpcoesRotas works in three
 * stages: a loop takes the options in whatever order they come and sets the other words aside, the
 * first of those words picks the action and fixes what must follow it, and last the options that
 * suit only some actions are checked against that choice. The helpers before it convert or check
 * one text each and put the option or action name in front of their message. The database is not
 * opened here, so nothing can depend on the company's layout yet.
 */
#include "OpcoesRotas.h"

#include "FormatSettings.h"

#include <charconv>
#include <cmath>
#include <set>

namespace korva::batch {

// Adjacent literals join into one string, so each printed line needs its own \n. Action names,
// accepted values and exit codes are written out by hand here: a change to the checks in
// lerOpcoesRotas does not reach this text by itself.
const char* const kAjudaRotas =
    "uso: korva-rotas --db BANCO|--odbc CONEXAO --company N [--user USUARIO] "
    "[--from DD/MM/AAAA]\n"
    "                 [--to DD/MM/AAAA] [--format table|csv|json] [--no] ACAO ...\n"
    "\n"
    "Executa as ações da janela de integração de roteirização sobre um banco, sem pessoa e sem\n"
    "tela, com o código, as mensagens, os arquivos e os efeitos no banco da própria janela.\n"
    "\n"
    "Ações:\n"
    "  list pendentes|inconsistentes|enviados|roteirizados\n"
    "      os pedidos (ou os retornos) da empresa no período\n"
    "  gerar pendentes|enviados --orders 1,2,3|--all\n"
    "      \"Gerar\": marca os pedidos na lista do período e os exporta (os pedidos\n"
    "      pendentes passam antes pela consulta do cadastro na SEFAZ)\n"
    "  retorno [ARQUIVO] [--preview [--picture PASTA]]\n"
    "      \"Processar Retorno\" pelo layout da empresa: PathFind ou Roadnet com o ARQUIVO de\n"
    "      rotas; Visilog (layout 2, sem ARQUIVO) com as rotas do período do serviço web\n"
    "      Visilog (KORVA_VISILOG_URL); escreve o código do retorno, ou as inconsistências\n"
    "      de uma importação recusada; Ravex (layout 4, sem ARQUIVO): o \"Processa Retorno\"\n"
    "      da janela de monitoramento, com as linhas de progresso de monitoramento\n"
    "      --preview (PathFind, Roadnet, Visilog): escreve os romaneios que a importação\n"
    "      criaria (com os avisos de capacidade), seus pedidos na ordem de carregamento e as\n"
    "      inconsistências, e não grava nada; sai com 0, ou com 2 quando a importação\n"
    "      recusaria o retorno ou algum de seus pedidos (a importação sairia com 1)\n"
    "      --picture PASTA: também a imagem de cada romaneio que a importação criaria,\n"
    "      como PASTA/rota-ROTA.png (veja detalhes)\n"
    "  enviar --orders N,N|--all\n"
    "      layout 4 (Ravex 2.0): \"Enviar\" dos pedidos pendentes do período: o \"Envia\n"
    "      Pedidos\" da janela de monitoramento, com as linhas de progresso de monitoramento\n"
    "  desfazer RETORNO\n"
    "      desfaz um retorno da empresa\n"
    "  detalhes RETORNO [--picture PASTA]\n"
    "      os romaneios de um retorno e seus pedidos na ordem de carregamento\n"
    "      --picture PASTA: também a imagem de cada romaneio (linha da rota, paradas\n"
    "      numeradas, escala, distâncias, notas sobre dados errados) como\n"
    "      PASTA/romaneio-ROMANEIO.png; depois da lista, uma linha \"imagem: CAMINHO\" por\n"
    "      arquivo e \"  nota: TEXTO\" por nota (com --format json, na saída de erro); sai\n"
    "      com 1 quando um arquivo não pode ser gravado\n"
    "  crossdocking RETORNO ROMANEIO on|off\n"
    "      marca ou desmarca o cross docking de um romaneio do retorno e escreve seus pedidos\n"
    "  carga-inicial produtos|veiculos --select CODIGOS|--all\n"
    "      \"Gerar Carga\": os grupos de produtos (CODIGOS: códigos dos grupos) ou os\n"
    "      veículos (CODIGOS: códigos dos equipamentos) marcados, ou todos (--all)\n"
    "  carga-inicial clientes\n"
    "      \"Gerar Carga\" dos clientes: todos os clientes faturados no período (sem\n"
    "      --select nem --all)\n"
    "  monitoramento ROMANEIO envia|resolve|cancela [--context Faturamento]\n"
    "      o \"Envia\", \"Resolve\" ou \"Cancela\" da janela de monitoramento de viagens para\n"
    "      um romaneio da empresa, pelo layout de monitoramento (Pathfind, Trafegus, Ravex);\n"
    "      cada linha de progresso vai para a saída padrão como \"progress: texto\",\n"
    "      \"success: texto\", \"failure: texto\" ou \"notice: texto\"; sai com 1 quando\n"
    "      escreveu uma linha de falha, ou quando a operação não foi executada\n"
    "\n"
    "Opções:\n"
    "  --db BANCO       o arquivo do banco de dados (ou --odbc)\n"
    "  --odbc TEXTO     uma cadeia de conexão ODBC em vez de --db: o banco é acessado pelo\n"
    "                   gerenciador de drivers ODBC, como o ERP entrega a sua conexão\n"
    "  --company N      a empresa (obrigatória)\n"
    "  --user USUARIO   o usuário do banco (padrão KORVA); por --odbc a sessão entra como esse\n"
    "                   usuário (num servidor real, o usuário é o UID da cadeia de conexão)\n"
    "  --from, --to     o período; por padrão como na janela: o dia do servidor menos 30 dias\n"
    "                   até o dia do servidor (carga-inicial clientes: menos 360 dias)\n"
    "  --format F       table (padrão), csv ou json, para listas, detalhes e inconsistências\n"
    "  --no             responde Não a todas as perguntas (padrão: Sim)\n"
    "  --context TEXTO  monitoramento: o contexto de quem abre (Faturamento: aberto pelo\n"
    "                   faturamento)\n"
    "  --help           este texto\n"
    "\n"
    "Cada caixa de mensagem vai para a saída de erros como uma linha \"tipo: texto\" (tipos:\n"
    "information, warning, error, question; a linha de uma pergunta termina com a resposta\n"
    "dada, -> yes ou -> no). As listas vão para a saída padrão.\n"
    "\n"
    "Códigos de saída: 0 sucesso; 1 a ação mostrou um erro, uma recusa ou inconsistências;\n"
    "2 uso incorreto, ou (retorno --preview) a importação recusaria o retorno ou pedidos.\n";

namespace {

// Accepts a text only when the whole of it is one positive whole number. The result stays a double
// because the ids and selections in OpcoesRotas are doubles. For example "12" gives 12, while "",
// "0", "-3", "1.5" and "12a" raise UsoInvalido.
double numero(const std::string& opcao, const std::string& texto) {
    double valor = 0;
    // from_chars ignores the locale and skips no leading blanks, so " 12" fails. It stops at the
    // first character that does not fit: for "12a" it reports success with resto at the "a", which
    // is why resto is compared with the end of the text below.
    const auto [resto, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // from_chars also reads "inf" and "nan" as doubles, so isfinite is needed besides the range
    // test. Comparing with trunc is what refuses a fraction such as 1.5.
    if (texto.empty() || erro != std::errc() || resto != texto.data() + texto.size() ||
        !std::isfinite(valor) || valor <= 0 || valor != std::trunc(valor))
        throw UsoInvalido(opcao + ": esperado um número inteiro positivo, recebido \"" + texto +
                          "\"");
    return valor;
}

// Splits at the commas and passes each piece through numero, so one bad piece rejects the whole
// list. An empty piece is bad too: "1,,2" and "1,2," both throw. The result therefore holds at
// least one number.
std::vector<double> listaNumeros(const std::string& opcao, const std::string& texto) {
    std::vector<double> valores;
    std::set<double> vistos;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fim = texto.find(',', inicio);
        // For "10,20" the first round has inicio 0 and fim 2 and takes "10"; the second starts at
        // 3 and finds no comma. fim is then npos, and substr cuts the huge length down to what is
        // left, "20".
        const double valor = numero(opcao, texto.substr(inicio, fim - inicio));
        // The set only detects repeats; the vector keeps the order in which the numbers were
        // typed. "3,1,3" gives 3, 1.
        if (vistos.insert(valor).second)
            valores.push_back(valor);
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return valores;
}

// Reads a date through tryStrToDate with default FormatSettings and turns its empty result into a
// usage error that names the option.
DateTime data(const std::string& opcao, const std::string& texto) {
    FormatSettings brasil;
    // The length test demands the full DD/MM/AAAA form: "1/2/2024" has 8 characters and is refused
    // before any parsing.
    const auto valor = texto.size() == 10 ? tryStrToDate(texto, brasil) : std::nullopt;
    if (!valor)
        throw UsoInvalido(opcao + ": esperada uma data DD/MM/AAAA, recebido \"" + texto + "\"");
    return *valor;
}

// Returns silently on an exact, case-sensitive match, so "CSV" does not pass for "csv". Callers
// that go on to map the text to a value rely on this having thrown for anything outside the list.
void exigirUmDe(const std::string& acao, const std::string& valor,
                std::initializer_list<const char*> validos) {
    for (const char* v : validos)
        if (valor == v)
            return;
    // Reached only without a match: joins the accepted values for the message, as in
    // "table|csv|json".
    std::string lista;
    for (const char* v : validos)
        lista += (lista.empty() ? "" : "|") + std::string(v);
    throw UsoInvalido(acao + ": esperado " + lista + ", recebido \"" + valor + "\"");
}

} // namespace

// Throws UsoInvalido on bad usage, which main turns into its usage exit code. Unless ajuda is set,
// the result names exactly one database source, a company and an action with its required
// arguments in place. Dates that were not given stay empty and get their defaults in SessaoRotas.
OpcoesRotas lerOpcoesRotas(const std::vector<std::string>& argumentos) {
    OpcoesRotas opcoes;
    std::vector<std::string> posicionais;
    // These flags record that an option was given, which the value alone cannot always tell:
    // formato already starts as Tabela, so an explicit "--format table" would otherwise look like
    // no option. opcaoSelecao keeps which selection option it was, for the checks and messages
    // further down.
    bool temEmpresa = false;
    bool temFormato = false;
    bool temSelecao = false;
    bool temContexto = false;
    std::string opcaoSelecao;
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const std::string& arg = argumentos[i];
        // Fetches the value of the current option and moves i onto it, so the loop does not read
        // it again as an argument. The next argument is taken as it stands, even if it begins with
        // a dash. arg is a reference bound before i moves, so it still names the option in
        // messages.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argumentos.size())
                throw UsoInvalido(arg + " precisa de um valor");
            return argumentos[++i];
        };
        // Help ends the parsing at once and skips the checks after the loop, so "--help" works
        // without a database or company. An error in an argument before it is still reported
        // first.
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
            // usuario has a default, so its value cannot show whether the user was named. Over
            // ODBC, SessaoRotas logs in as that user only when this is set.
            opcoes.usuarioInformado = true;
        } else if (arg == "--from") {
            opcoes.dataInicial = data(arg, valor());
        } else if (arg == "--to") {
            opcoes.dataFinal = data(arg, valor());
        } else if (arg == "--format") {
            const std::string formato = valor();
            // Must come before the mapping below, whose last branch takes whatever is neither
            // table nor csv as Json.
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
            // An empty folder is refused here because further on an empty pastaImagens means that
            // no pictures were asked for, both in the check after the actions and in main's choice
            // of application object.
            if (opcoes.pastaImagens.empty())
                throw UsoInvalido("--picture precisa de uma PASTA");
        } else if (arg == "--orders" || arg == "--select") {
            // --orders, --select and --all share one flag, so two of them together are refused,
            // and so is the same one twice. Lists are not merged: "--orders 1 --orders 2" is an
            // error.
            if (temSelecao)
                throw UsoInvalido("informe apenas uma das opções --orders, --select e --all");
            opcoes.selecionados = listaNumeros(arg, valor());
            temSelecao = true;
            opcaoSelecao = arg;
        } else if (arg == "--all") {
            if (temSelecao)
                throw UsoInvalido("informe apenas uma das opções --orders, --select e --all");
            opcoes.todos = true;
            temSelecao = true;
            opcaoSelecao = arg;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsoInvalido("opção desconhecida " + arg);
        } else {
            posicionais.push_back(arg);
        }
    }
    // The two sides are equal when both sources are missing or both are given, and either case is
    // an error. An empty value, as in --db "", counts as missing.
    if (opcoes.banco.empty() == opcoes.odbc.empty())
        throw UsoInvalido("informe o banco com --db ou com --odbc (apenas um deles)");
    if (!temEmpresa)
        throw UsoInvalido("informe a empresa com --company");
    if (posicionais.empty())
        throw UsoInvalido("informe uma ação");
    // Compared only when both ends were given, because a missing end is filled in later from the
    // server's clock. The same day at both ends is a valid period of one day.
    if (opcoes.dataInicial && opcoes.dataFinal && *opcoes.dataInicial > *opcoes.dataFinal)
        throw UsoInvalido("--from é posterior a --to");

    const std::string acao = posicionais[0];
    // Counts the words after the action, hence the + 1 for the action itself. Each branch that
    // uses it calls it before indexing posicionais, which keeps those accesses within bounds.
    auto argumentosDaAcao = [&](std::size_t quantos) {
        if (posicionais.size() != quantos + 1)
            throw UsoInvalido(acao + " recebe " + std::to_string(quantos) +
                              (quantos == 1 ? " argumento" : " argumentos"));
    };
    // Both start as false, so an action refuses --format and the selection options unless its
    // branch allows them. A new action that writes a list has to set aceitaFormato.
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
        // The selection is mandatory, so a run without one never stands for all orders by
        // accident. --select is turned down because it carries codes for carga-inicial, not order
        // numbers.
        if (!temSelecao || opcaoSelecao == "--select")
            throw UsoInvalido("gerar precisa de --orders 1,2,3 ou --all");
        aceitaSelecao = true;
    } else if (acao == "enviar") {
        argumentosDaAcao(0);
        opcoes.acao = Acao::Enviar;
        if (!temSelecao || opcaoSelecao == "--select")
            throw UsoInvalido("enviar precisa de --orders 1,2,3 ou --all");
        aceitaSelecao = true;
    } else if (acao == "retorno") {
        // The file of a file layout; none under layout 2 (the Visilog web service).
        if (posicionais.size() > 2)
            throw UsoInvalido("retorno recebe no máximo 1 argumento");
        opcoes.acao = Acao::Retorno;
        // An empty arquivo means no file was named. Whether the layout needs one is unknown here,
        // as the layout is read only when the session opens.
        opcoes.arquivo = posicionais.size() == 2 ? posicionais[1] : std::string();
        aceitaFormato = true;
    } else if (acao == "desfazer") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::Desfazer;
        // The action name goes in as the label, so a bad id reads "desfazer: esperado um número
        // inteiro positivo...".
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
        // Checked first, so that the comparison below can take everything other than "on" as
        // "off".
        exigirUmDe(acao, posicionais[3], {"on", "off"});
        opcoes.ligar = posicionais[3] == "on";
        aceitaFormato = true;
    } else if (acao == "carga-inicial") {
        argumentosDaAcao(1);
        opcoes.acao = Acao::CargaInicial;
        opcoes.lista = posicionais[1];
        exigirUmDe(acao, opcoes.lista, {"produtos", "veiculos", "clientes"});
        // Clients are chosen by the period alone, so a selection is an error here, while the other
        // two loads cannot do without one.
        if (opcoes.lista == "clientes") {
            if (temSelecao)
                throw UsoInvalido("carga-inicial clientes grava todos os clientes do período; "
                                  "não recebe --select nem --all");
        } else if (!temSelecao || opcaoSelecao == "--orders") {
            throw UsoInvalido("carga-inicial " + opcoes.lista +
                              " precisa de --select CODIGOS ou --all");
        }
        // Harmless for clientes: that case has already thrown if a selection was given.
        aceitaSelecao = true;
    } else if (acao == "monitoramento") {
        argumentosDaAcao(2);
        opcoes.acao = Acao::Monitoramento;
        opcoes.romaneio = numero(acao, posicionais[1]);
        opcoes.operacao = posicionais[2];
        exigirUmDe(acao, opcoes.operacao, {"envia", "resolve", "cancela"});
    } else {
        throw UsoInvalido("ação desconhecida " + acao);
    }
    // These checks wait until the action is known, because options may stand before or after it on
    // the command line.
    if (opcoes.previa && opcoes.acao != Acao::Retorno)
        throw UsoInvalido("--preview vale apenas para retorno");
    // Pictures need either detalhes or retorno together with --preview; a plain retorno with
    // --picture is refused.
    if (!opcoes.pastaImagens.empty() && opcoes.acao != Acao::Detalhes &&
        !(opcoes.acao == Acao::Retorno && opcoes.previa))
        throw UsoInvalido("--picture vale apenas para retorno --preview e detalhes");
    if (temContexto && opcoes.acao != Acao::Monitoramento)
        throw UsoInvalido("--context vale apenas para monitoramento");
    // Tests the flag and not the value, so even the default format is refused when it is spelled
    // out for an action without list output.
    if (temFormato && !aceitaFormato)
        throw UsoInvalido(acao + " não escreve lista; --format não se aplica");
    if (temSelecao && !aceitaSelecao)
        throw UsoInvalido(acao + " não recebe " + opcaoSelecao);
    return opcoes;
}

} // namespace korva::batch
