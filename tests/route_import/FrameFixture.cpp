/*
 * Builds fixed-width route file lines and gives the import tests their common setup. A test
 * composes lines with the free functions, writes them with escreveArquivo, runs an importer on the
 * returned path and reads the tables back through the raw helpers. The dialogs service lives
 * outside the fixture, so the constructor swaps in the scripted one and the destructor must put
 * the earlier one back.
 */
#include "FrameFixture.h"

#include "Windows1252.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace korva::route_import::test {
namespace {

// The result holds at most 511 characters plus the terminator. Strings come in as c_str(), because
// snprintf takes no std::string.
std::string formata(const char* formato, auto... valores) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, formato, valores...);
    return buffer;
}

} // namespace

std::string cabecalhoPathFind(const std::string& placa, int entregas, double distancia,
                              double pedagio) {
    // The widths add up to the 90 characters the importer demands: plate in columns 8 to 15,
    // deliveries in 25 and 26, distance in 76 to 83, toll in 84 to 90.
    return formata("%-7s%-8s%9s%02d%49s%8.2f%7.2f", "HEADER", placa.c_str(), "", entregas, "",
                   distancia, pedagio);
}

std::string entregaPathFind(const std::string& placa, int ordem, long cliente, long pedido,
                            const std::string& latitude, const std::string& longitude) {
    // The loading order falls in columns 17 to 19, the client in 20 to 34, the order in 44 to 58,
    // and the coordinates start at 62 and 73.
    return formata("%7s%-8s %3d%15ld%9s%15ld%3s%-10s %-10s", "", placa.c_str(), ordem, cliente, "",
                   pedido, "", latitude.c_str(), longitude.c_str());
}

std::string entregaPathFind14_6(const std::string& codigo, const std::string& idRota,
                                const std::string& placa, int ordem, long cliente, long pedido,
                                const std::string& pontoInteresse, const std::string& latitude,
                                const std::string& longitude) {
    // The point of interest is written in the file's code page, one byte per character.
    const std::string poi = toWindows1252(pontoInteresse);
    return formata("%-9s%-25s%-8s %3d%15ld%9s%15ld %-15s%3s%-10s %-10s", codigo.c_str(),
                   idRota.c_str(), placa.c_str(), ordem, cliente, "", pedido, poi.c_str(), "",
                   latitude.c_str(), longitude.c_str());
}

std::string polylinePathFind(const std::string& texto) {
    return formata("%-16s%s", "POLYLINE", texto.c_str());
}

FrameFixture::FrameFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The plain pointer is taken before ownership moves away, so that tests can still read the
    // log.
    dialogos = dialogs.get();
    anterior_ = setDialogs(std::move(dialogs));
}

FrameFixture::~FrameFixture() {
    setDialogs(std::move(anterior_));
    database.detach();
}

std::string FrameFixture::escreveArquivo(const std::string& nome,
                                         const std::vector<std::string>& linhas) {
    std::string bytes;
    for (const auto& linha : linhas)
        bytes += linha + "\r\n";
    return escreveBytes(nome, bytes);
}

std::string FrameFixture::escreveBytes(const std::string& nome, const std::string& bytes) {
    const std::string caminho = pasta.file(nome);
    // Binary mode keeps each CR LF as written on every platform; the stream closes on return,
    // before the caller opens the path.
    std::ofstream arquivo(caminho, std::ios::binary);
    arquivo << bytes;
    return caminho;
}

void FrameFixture::rawExec(const std::string& sql) const {
    demo.exec(sql);
}

std::vector<std::string> FrameFixture::rawColumn(const std::string& sql) const {
    return demo.column(sql);
}

std::string FrameFixture::rawValue(const std::string& sql) const {
    const auto values = rawColumn(sql);
    // A missing row throws, so it can't pass for an empty value.
    if (values.empty())
        throw std::runtime_error("no row: " + sql);
    return values.front();
}

std::vector<std::string> FrameFixture::retratoTabelas() const {
    std::vector<std::string> retrato;
    for (const char* tabela :
         {"KORVA_VEN.ROMANEIO", "KORVA_VEN.RETORNO_ROTEIRIZADOR",
          "KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
          "KORVA_FRO.LANCAMENTO_DESPESA", "KORVA_FRO.ITEM_LANCAMENTO_DESPESA"})
        retrato.push_back(std::string(tabela) + ": " +
                          rawValue(std::string("SELECT COUNT(*) FROM ") + tabela));
    // Joining a Null with || gives Null, so IFNULL puts '-' in its place: an order without load
    // reads 3001=-/-/-.
    for (const auto& linha :
         rawColumn("SELECT SEQUENCIAL_PEDIDO || '=' || IFNULL(SEQUENCIAL_ROMANEIO, '-') || '/' || "
                   "IFNULL(ORDEM_CARREGAMENTO, '-') || '/' || IFNULL(ROTA_MONITORAMENTO_ID, '-') "
                   "FROM KORVA_VEN.PEDIDO ORDER BY 1"))
        retrato.push_back(linha);
    for (const auto& linha : rawColumn("SELECT CODIGO_CLIENTE || '=' || IFNULL(LATITUDE, '-') "
                                       "FROM KORVA_FIN.CLIENTE ORDER BY 1"))
        retrato.push_back(linha);
    return retrato;
}

} // namespace korva::route_import::test
