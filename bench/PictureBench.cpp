// The picture of a load beside the preview it shows in: a PathFind route of 60 deliveries with
// a planner's line of 5,000 points, run through the return preview (the importer in preview
// mode, everything rolled back), and its picture drawn from what the preview read (decoding the
// line, judging the stops, drawing 1200 x 800 with antialiasing). Both in CPU time, the median
// of several runs; the picture must stay well under what a clerk notices (100 ms), and it is
// printed beside the preview's own time.
#include "ProgressSink.h"
#include "TestSupport.h"
#include "db/Database.h"
#include "dialogs/ScriptedDialogs.h"
#include "route_import/ImportacaoPathFindRotas.h"
#include "route_import/PolylineCodificada.h"
#include "route_picture/DesenhoMapa.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Must be at least 2, since the line is split into kParadas - 1 legs, and at most 99 to keep the
// two-digit count of the header row in its column.
constexpr int kParadas = 60;
constexpr int kPontosLinha = 5000;
// Stop i, counted from 0, belongs to client kPrimeiroCliente + i and order kPrimeiroPedido + i.
// The inserted rows and the route file both follow this rule, so here each runs from 2100001 to
// 2100060.
constexpr long kPrimeiroPedido = 2100001;
constexpr long kPrimeiroCliente = 2100001;
constexpr double kLimiteSegundos = 0.1;

// CPU time of the whole process, all its threads included; only the difference between two calls
// means anything.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values: 20 samples return the 11th smallest. The vector must not be empty.
double mediana(std::vector<double> tempos) {
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

// The stops on a loop of about 40 km through São Paulo.
korva::route_import::PontoGeo parada(int i) {
    // Six degrees per stop. The i % 3 and i % 4 terms push stops off the smooth ellipse: stop 15
    // is at 90 degrees, giving -23.55 + 0.15 + 0 = -23.40 and -46.63 + 0 - 0.012 = -46.642.
    const double angulo = 2 * 3.14159265358979 * i / kParadas;
    return {-23.55 + 0.15 * std::sin(angulo) + 0.004 * (i % 3),
            -46.63 + 0.18 * std::cos(angulo) - 0.004 * (i % 4)};
}

// 60 clients where the stops are and a released order of the PathFind company for each.
void insereParadas(const korva::test::DemoDatabase& banco) {
    const std::string n = std::to_string(kParadas - 1);
    banco.exec("UPDATE \"KORVA_VEN.PARAMETROS\" SET ATUALIZAR_COORDENADAS_CLIENTE = 0");
    for (int i = 0; i < kParadas; ++i) {
        const auto ponto = parada(i);
        char sql[512];
        // Five decimals, the same precision as the delivery rows of the route file, so client and
        // delivery coordinates agree.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO \"KORVA_FIN.CLIENTE\" (CODIGO_CLIENTE, RAZAO_SOCIAL, "
                      "SITUACAO, LATITUDE, LONGITUDE) VALUES (%ld, 'Cliente %d', 'A', '%.5f', "
                      "'%.5f')",
                      kPrimeiroCliente + i, i + 1, ponto.latitude, ponto.longitude);
        banco.exec(sql);
    }
    banco.exec("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < " + n +
               ") INSERT INTO \"KORVA_VEN.PEDIDO\" (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, "
               "CODIGO_EMPRESA, CODIGO_CLIENTE, FECHADO, SITUACAO, DATA_EMISSAO) SELECT " +
               std::to_string(kPrimeiroPedido) + " + I, " + std::to_string(kPrimeiroPedido) +
               " + I, 3, " + std::to_string(kPrimeiroCliente) +
               " + I, 1, 'L', datetime('now', 'localtime', '-1 days') FROM N");
}

// The route file: the 60 deliveries and a line of 5,000 points that passes every stop.
std::string arquivoPathFind() {
    std::string conteudo;
    char linha[256];
    // The rows have fixed columns. A printf width only pads and never cuts, so a value wider than
    // its field would shift everything after it.
    std::snprintf(linha, sizeof linha, "%-7s%-8s%9s%02d%49s%8.2f%7.2f\r\n", "HEADER", "ABC-1234",
                  "", kParadas, "", 61.3, 12.5);
    conteudo += linha;
    for (int i = 0; i < kParadas; ++i) {
        const auto ponto = parada(i);
        std::snprintf(linha, sizeof linha, "%7s%-8s %3d%15ld%9s%15ld%3s%-10.5f %-10.5f\r\n", "",
                      "ABC-1234", i + 1, kPrimeiroCliente + i, "", kPrimeiroPedido + i, "",
                      ponto.latitude, ponto.longitude);
        conteudo += linha;
    }
    std::vector<korva::route_import::PontoGeo> pontos;
    // 5000 / 59 gives 84 points per leg, 4956 in all; the remainder is filled in after the loop.
    const int porTrecho = kPontosLinha / (kParadas - 1);
    for (int i = 0; i + 1 < kParadas; ++i) {
        const auto a = parada(i);
        const auto b = parada(i + 1);
        for (int k = 0; k < porTrecho; ++k) {
            // t stays below 1, so a leg stops short of its end, which the next leg adds as its own
            // first point. At k = 0 the wave is zero too, so that point is the stop itself.
            const double t = static_cast<double>(k) / porTrecho;
            // A road bends: a small wave across the straight leg.
            const double onda = 0.0008 * std::sin(k * 0.7);
            pontos.push_back({a.latitude + t * (b.latitude - a.latitude) + onda,
                              a.longitude + t * (b.longitude - a.longitude) - onda});
        }
    }
    // The last stop starts no leg, so it enters the line here, repeated 44 times to bring 4956
    // points to exactly 5000.
    while (static_cast<int>(pontos.size()) < kPontosLinha)
        pontos.push_back(parada(kParadas - 1));
    // Appended directly because the encoded line would not fit the 256-character row buffer.
    conteudo += "POLYLINE        " + korva::route_import::codificaPolyline(pontos) + "\r\n";
    return conteudo;
}

void BM_PictureBesideThePreview_60Stops_5000Points(benchmark::State& state) {
    // Qt reads the platform when the application is constructed, so this has to come first; a
    // platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "korva_benchmarks";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> aplicacao;
    if (!QApplication::instance())
        aplicacao = std::make_unique<QApplication>(argc, argv);

    korva::test::DemoDatabase banco;
    insereParadas(banco);
    const std::string caminho = banco.dir().file("rotas.txt");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // importer opens it. Binary mode leaves the \r\n endings as written.
    std::ofstream(caminho, std::ios::binary) << arquivoPathFind();
    auto anterior = korva::setDialogs(std::make_unique<korva::ScriptedDialogs>());
    korva::db::Database database;
    database.attach(korva::db::HandleKind::Sqlite, banco.handle());
    korva::NullProgress progress;
    korva::route_import::ImportacaoPathFindRotas importador(database, progress);
    importador.defineModoPrevia(true);

    std::vector<double> previas;
    std::vector<double> imagens;
    std::size_t paradasNoMapa = 0;
    std::size_t pontosNaLinha = 0;
    for (auto _ : state) {
        // The benchmark itself runs one iteration, so the samples for the medians are taken here.
        for (int vez = 0; vez < 5; ++vez) {
            const double inicio = cpuSeconds();
            const double resultado = importador.processaRetorno(caminho, 3);
            previas.push_back(cpuSeconds() - inicio);
            // The single route file must yield exactly one load on every pass, also when the same
            // importer runs again.
            if (resultado <= 0 || importador.previa().qryRomaneios.recordCount() != 1) {
                state.SkipWithError("the preview did not build the load");
                break;
            }
        }
        // Every picture is drawn from the result of the last preview run. The time includes
        // fetching the map data with mapaDoRomaneio.
        for (int vez = 0; vez < 20 && !previas.empty(); ++vez) {
            const double inicio = cpuSeconds();
            const auto desenho =
                korva::route_picture::desenhaMapa(importador.previa().mapaDoRomaneio(0));
            imagens.push_back(cpuSeconds() - inicio);
            paradasNoMapa = static_cast<std::size_t>(desenho.analise.paradasDesenhadas());
            pontosNaLinha = desenho.analise.linha.size();
        }
    }
    database.detach();
    korva::setDialogs(std::move(anterior));
    // mediana needs at least one sample.
    if (previas.empty() || imagens.empty())
        return;
    const double previa = mediana(previas);
    const double imagem = mediana(imagens);
    state.counters["preview_s"] = previa;
    state.counters["picture_s"] = imagem;
    std::printf("Picture of a load of %zu stops and a line of %zu points (decoded, judged, drawn "
                "1200 x 800): %.1f ms CPU (median of 20; limit %.0f ms), beside the preview of "
                "its route file: %.1f ms (median of 5)\n",
                paradasNoMapa, pontosNaLinha, imagem * 1000, kLimiteSegundos * 1000, previa * 1000);
    // Completeness is checked before speed, so a quick picture with stops or points left out does
    // not pass. The 44 repeated end points count towards the 5000.
    if (paradasNoMapa != kParadas || pontosNaLinha != kPontosLinha)
        state.SkipWithError("the picture did not place every stop or the whole line");
    else if (imagem > kLimiteSegundos)
        state.SkipWithError("the picture takes longer than a clerk waits unawares");
}

// The framework's own time covers all the previews and pictures together; the separate medians are
// in the counters and the printed line.
BENCHMARK(BM_PictureBesideThePreview_60Stops_5000Points)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
