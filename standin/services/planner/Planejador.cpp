/*
 * Turns a command line into a planned set of routes and a return file. lerOpcoesPlanejador parses
 * and cross-checks the arguments first and refuses a bad combination with UsoInvalido, so
 * executarPlanejador can rely on having a layout, an output path and a source for each input. That
 * function picks the input files, reads clients, orders and vehicles, hands them to planejar and
 * passes the routes to the writer of the chosen layout. The layout decides the name of the order
 * file, its reader, the plate limit and the writer. Failures after parsing are raised as
 * exceptions for the caller to report.
 */
#include "Planejador.h"

#include "ArquivosRemessa.h"
#include "CadastroBanco.h"
#include "Errors.h"
#include "Geografia.h"
#include "Planejamento.h"
#include "db/Database.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace korva::planner {

// main prints this on standard output for --help and on standard error after a usage mistake. The
// defaults it quotes are set elsewhere (KORVA in OpcoesPlanejador, the PF id in
// executarPlanejador), so a change there or in lerOpcoesPlanejador has to be repeated here.
const char* const kUsoPlanejador =
    "usage: korva-planner pathfind|roadnet (--folder DIR | --clients FILE --orders FILE)\n"
    "                     [--vehicles FILE | --db DB [--user USER]] --out FILE\n"
    "                     [--origin LAT,LON] [--toll-per-km VALUE]\n"
    "                     [--version 14.6 [--route-id ID]] [--date YYYY-MM-DD]\n"
    "\n"
    "Reads the files of a PathFind or Roadnet export, groups the orders into routes per active\n"
    "vehicle by load capacity (largest vehicle first, further trips when orders are left), orders\n"
    "the stops by nearest neighbour from the clients' coordinates, and writes the return file:\n"
    "PathFind HEADER, delivery and POLYLINE lines, or Roadnet 'plate;km;stop;date;order;route'.\n"
    "\n"
    "  --folder DIR       the export folder: its newest REMESSA_CLIENTE and REMESSA_PEDIDO\n"
    "                     (pathfind) or REMESSA_CLIENTE and Pedido (roadnet) files, and its\n"
    "                     newest REMESSA_VEICULO file when neither --vehicles nor --db is given\n"
    "  --clients FILE     the client file (REMESSA_CLIENTE)\n"
    "  --orders FILE      the order file (REMESSA_PEDIDO, or the Roadnet Pedido file)\n"
    "  --vehicles FILE    the vehicles from a REMESSA_VEICULO file (plates without blanks)\n"
    "  --db DB            the active vehicles from the ERP's database, plates as stored (the\n"
    "                     PathFind import matches plates with their blanks); clients missing\n"
    "                     from the client file take their coordinates from it\n"
    "  --user USER        database user (default KORVA)\n"
    "  --out FILE         the return file to write (never overwritten)\n"
    "  --origin LAT,LON   where routes start and end (default: centre of the stops)\n"
    "  --toll-per-km V    PathFind toll of a route: distance times V (default 0, no toll)\n"
    "  --version 14.6     PathFind delivery lines of a trip monitored through PathFind\n"
    "  --route-id ID      the monitoring route id of version 14.6 (default PF + date and time)\n"
    "  --date YYYY-MM-DD  the Roadnet route date (default today)\n"
    "\n"
    "Exit codes: 0 written, 1 a file or the plan failed, 2 bad usage.\n";

namespace {

// Borrows the coordinate parser for a plain number, with a limit wide enough not to matter for a
// rate; a decimal comma is therefore accepted too. The sign is left to the caller to check.
double numeroOpcao(const std::string& opcao, const std::string& valor) {
    const auto numero = lerGrau(valor, 1e12);
    if (!numero)
        throw UsoInvalido(opcao + ": not a number: " + valor);
    return *numero;
}

Coordenada lerOrigem(const std::string& valor) {
    const auto virgula = valor.find(',');
    const auto latitude =
        virgula == std::string::npos ? std::nullopt : lerGrau(valor.substr(0, virgula), 90);
    const auto longitude =
        virgula == std::string::npos ? std::nullopt : lerGrau(valor.substr(virgula + 1), 180);
    if (!latitude || !longitude)
        throw UsoInvalido("--origin: expected LAT,LON with decimal points, got " + valor);
    return {*latitude, *longitude};
}

// The trailing %c only matches when something follows the day, so exactly three converted items
// mean that the text ends there. With "2024-1-5ab" the length is ten but four items are read, and
// it is refused. The calendar check then turns down days such as 30 February.
bool dataValida(const std::string& data) {
    int ano = 0, mes = 0, dia = 0;
    char resto = 0;
    if (data.size() != 10 ||
        std::sscanf(data.c_str(), "%4d-%2d-%2d%c", &ano, &mes, &dia, &resto) != 3)
        return false;
    const std::chrono::year_month_day ymd{std::chrono::year{ano}, std::chrono::month(mes),
                                          std::chrono::day(dia)};
    return ymd.ok();
}

// Local time, not UTC. The formatted text must fit in 31 characters plus the terminator, since the
// result of strftime isn't checked; the longest format used here gives 14.
std::string agoraLocal(const char* formato) {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, formato, &local);
    return buffer;
}

// Turns "no such file" into an Error, for the inputs the run can't do without.
fs::path exigirArquivo(const fs::path& pasta, const std::string& prefixo) {
    const auto arquivo = arquivoMaisRecente(pasta, prefixo);
    if (!arquivo)
        throw Error("no " + prefixo + "*.txt file in " + pasta.string());
    return *arquivo;
}

std::string formatar(const char* formato, double valor) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, formato, valor);
    return buffer;
}

} // namespace

// Reads the arguments left to right, then checks the combinations, which can only be judged once
// all are known. An option given twice keeps its last value.
OpcoesPlanejador lerOpcoesPlanejador(const std::vector<std::string>& argumentos) {
    OpcoesPlanejador opcoes;
    bool temLayout = false;
    bool temVersao = false;
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const std::string& arg = argumentos[i];
        // Advances the loop's own index, so the value is consumed and isn't examined as an
        // argument itself. That is what lets a value begin with a minus sign, as in --origin
        // -23.5,-46.6.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argumentos.size())
                throw UsoInvalido(arg + " needs a value");
            return argumentos[++i];
        };
        // Help returns at once and skips the checks below, so the other fields may be incomplete;
        // the caller has to look at ajuda before using them.
        if (arg == "--help" || arg == "-h") {
            opcoes.ajuda = true;
            return opcoes;
        } else if (arg == "--folder") {
            opcoes.pasta = valor();
        } else if (arg == "--clients") {
            opcoes.clientes = valor();
        } else if (arg == "--orders") {
            opcoes.pedidos = valor();
        } else if (arg == "--vehicles") {
            opcoes.veiculos = valor();
        } else if (arg == "--db") {
            opcoes.banco = valor();
        } else if (arg == "--user") {
            opcoes.usuario = valor();
        } else if (arg == "--out") {
            opcoes.saida = valor();
        } else if (arg == "--origin") {
            opcoes.origem = lerOrigem(valor());
        } else if (arg == "--toll-per-km") {
            opcoes.pathFind.pedagioPorKm = numeroOpcao(arg, valor());
            if (opcoes.pathFind.pedagioPorKm < 0)
                throw UsoInvalido("--toll-per-km must not be negative");
        } else if (arg == "--version") {
            const std::string versao = valor();
            if (versao != "14.6")
                throw UsoInvalido("--version: only 14.6 is known, got " + versao);
            opcoes.pathFind.versao14_6 = true;
            temVersao = true;
        } else if (arg == "--route-id") {
            opcoes.pathFind.idRota = valor();
        } else if (arg == "--date") {
            opcoes.dataRota = valor();
            if (!dataValida(opcoes.dataRota))
                throw UsoInvalido("--date: expected a date YYYY-MM-DD, got " + opcoes.dataRota);
        } else if (!arg.empty() && arg[0] == '-') {
            // Tested after all known options and before the layout word, so a misspelt option is
            // reported as such. A second layout word falls through to the last branch.
            throw UsoInvalido("unknown option " + arg);
        } else if (!temLayout && (arg == "pathfind" || arg == "roadnet")) {
            opcoes.layout =
                arg == "pathfind" ? LayoutPlanejador::PathFind : LayoutPlanejador::Roadnet;
            temLayout = true;
        } else {
            throw UsoInvalido("unexpected argument " + arg);
        }
    }
    if (!temLayout)
        throw UsoInvalido("say which planner: pathfind or roadnet");
    // A folder is enough alone; a file named explicitly beside it takes the place of the folder's
    // file of that kind.
    if (opcoes.pasta.empty() && (opcoes.clientes.empty() || opcoes.pedidos.empty()))
        throw UsoInvalido("give --folder, or --clients and --orders");
    if (opcoes.saida.empty())
        throw UsoInvalido("give the return file with --out");
    if (!opcoes.veiculos.empty() && !opcoes.banco.empty())
        throw UsoInvalido("give the vehicles with --vehicles or --db, not both");
    // With a folder the vehicles may be left out, since executarPlanejador then looks for a
    // REMESSA_VEICULO file there.
    if (opcoes.pasta.empty() && opcoes.veiculos.empty() && opcoes.banco.empty())
        throw UsoInvalido("give the vehicles with --vehicles or --db");
    // A rate of zero equals the default, so "--toll-per-km 0" passes for Roadnet as well.
    if (opcoes.layout == LayoutPlanejador::Roadnet &&
        (temVersao || opcoes.pathFind.pedagioPorKm > 0 || !opcoes.pathFind.idRota.empty()))
        throw UsoInvalido("--version, --route-id and --toll-per-km are PathFind options");
    if (!opcoes.pathFind.idRota.empty() && !temVersao)
        throw UsoInvalido("--route-id needs --version 14.6");
    return opcoes;
}

// One pass that keeps the best entry so far. When the folder can't be opened, the iterator starts
// at its end and the loop doesn't run, so the error is checked after it and isn't mistaken for an
// empty folder.
std::optional<fs::path> arquivoMaisRecente(const fs::path& pasta, const std::string& prefixo) {
    std::optional<fs::path> melhor;
    fs::file_time_type melhorData{};
    std::error_code erro;
    for (const auto& entrada : fs::directory_iterator(pasta, erro)) {
        const std::string nome = entrada.path().filename().string();
        // The length test comes before the substr, because size() - 4 would wrap around for a
        // shorter name. Prefix and extension are compared with their case, so a name ending in
        // .TXT doesn't count.
        if (!entrada.is_regular_file() || nome.rfind(prefixo, 0) != 0 || nome.size() < 4 ||
            nome.substr(nome.size() - 4) != ".txt")
            continue;
        const auto data = entrada.last_write_time();
        // On equal times the greater name wins, which makes the result independent of the
        // directory's listing order: a name ending in _02.txt beats the same one ending in
        // _01.txt.
        if (!melhor || data > melhorData ||
            (data == melhorData && nome > melhor->filename().string())) {
            melhor = entrada.path();
            melhorData = data;
        }
    }
    if (erro)
        throw Error("cannot read the folder " + pasta.string() + ": " + erro.message());
    return melhor;
}

// The routes are returned as well as written, with their numbers, distances and tracks filled in
// by planejar.
std::vector<Rota> executarPlanejador(const OpcoesPlanejador& opcoes, std::ostream& resumo) {
    const bool pathFind = opcoes.layout == LayoutPlanejador::PathFind;
    const fs::path arquivoClientes =
        opcoes.clientes.empty() ? exigirArquivo(opcoes.pasta, "REMESSA_CLIENTE") : opcoes.clientes;
    const fs::path arquivoPedidos =
        !opcoes.pedidos.empty()
            ? opcoes.pedidos
            : exigirArquivo(opcoes.pasta, pathFind ? "REMESSA_PEDIDO" : "Pedido");
    std::vector<Cliente> clientes = lerClientes(arquivoClientes);
    const std::vector<Pedido> pedidos =
        pathFind ? lerPedidosPathFind(arquivoPedidos) : lerPedidosRoadnet(arquivoPedidos);

    std::vector<Veiculo> veiculos;
    // A database takes precedence over a vehicle file in the folder.
    if (!opcoes.banco.empty()) {
        Banco banco(opcoes.banco, opcoes.usuario);
        veiculos = veiculosAtivos(banco.database());
        // Holds the clients that need no lookup: first those with a position in the file, then
        // each one already put on the list. The insert below succeeds once per code, so a client
        // with three orders is asked for once.
        std::set<std::string> conhecidos;
        for (const auto& cliente : clientes)
            if (cliente.posicao)
                conhecidos.insert(cliente.codigo);
        std::vector<std::string> faltando;
        for (const auto& pedido : pedidos)
            if (!conhecidos.count(pedido.cliente) && conhecidos.insert(pedido.cliente).second)
                faltando.push_back(pedido.cliente);
        // Ahead of the file's lines, so that a client found in the database wins over its line
        // without coordinates.
        auto achados = clientesDoBanco(banco.database(), faltando);
        for (auto& cliente : clientes)
            achados.push_back(std::move(cliente));
        // The order matters because planejar keeps the first entry of each client code.
        clientes = std::move(achados);
    } else {
        veiculos =
            lerVeiculos(opcoes.veiculos.empty() ? exigirArquivo(opcoes.pasta, "REMESSA_VEICULO")
                                                : opcoes.veiculos);
    }
    // Done before planning, so that no order is assigned to a vehicle the header can't name. If no
    // vehicle remains, planejar raises an Error.
    if (pathFind) {
        // The PathFind header has eight characters for the plate.
        std::erase_if(veiculos, [&](const Veiculo& v) {
            if (v.placa.size() <= 8)
                return false;
            resumo << "vehicle " << v.codigo << " left out: plate " << v.placa
                   << " longer than 8 characters\n";
            return true;
        });
    }

    OpcoesPlanejamento planejamento;
    planejamento.origem = opcoes.origem;
    const std::vector<Rota> rotas = planejar(pedidos, clientes, veiculos, planejamento);

    // A copy, since the options are const and the id may have to be generated. It is made once per
    // run: "PF" and 14 digits of local date and time.
    OpcoesPathFind opcoesPathFind = opcoes.pathFind;
    if (opcoesPathFind.versao14_6 && opcoesPathFind.idRota.empty())
        opcoesPathFind.idRota = "PF" + agoraLocal("%Y%m%d%H%M%S");
    if (pathFind)
        gravarRetornoPathFind(rotas, opcoes.saida, opcoesPathFind);
    else
        gravarRetornoRoadnet(rotas, opcoes.saida,
                             opcoes.dataRota.empty() ? agoraLocal("%Y-%m-%d") : opcoes.dataRota);

    // The summary starts only after the writer has returned, so a failed write prints no route
    // lines.
    for (const auto& rota : rotas) {
        resumo << "route " << rota.numero << ": " << rota.veiculo.placa << ", "
               << rota.paradas.size() << (rota.paradas.size() == 1 ? " stop, " : " stops, ")
               << formatar("%.2f", rota.peso) << " of " << formatar("%.2f", rota.veiculo.capacidade)
               << " kg, " << formatar("%.2f", rota.distanciaKm) << " km";
        if (pathFind && opcoesPathFind.pedagioPorKm > 0)
            resumo << ", toll " << formatar("%.2f", pedagioDaRota(rota, opcoesPathFind));
        if (rota.excedeCapacidade)
            resumo << " (over capacity)";
        resumo << ", orders";
        for (const auto& parada : rota.paradas)
            resumo << ' ' << parada.pedido.numero;
        resumo << '\n';
    }
    resumo << "wrote " << opcoes.saida.string() << '\n';
    return rotas;
}

} // namespace korva::planner
