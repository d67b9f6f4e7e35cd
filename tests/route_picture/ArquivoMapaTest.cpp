// The picture as a PNG file: named by route or load, written whole into a folder made for it,
// and nothing left behind when it cannot be written.
#include "route_picture/ArquivoMapa.h"
#include "MapaFixture.h"
#include "route_picture/DesenhoMapa.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace korva::route_picture::test {
namespace {

TEST(ArquivoMapaTest, FileNamesByRouteOrLoad) {
    EXPECT_EQ(nomeArquivoMapa("", 301), "romaneio-301.png");
    EXPECT_EQ(nomeArquivoMapa("ABC-1234", 301), "rota-ABC-1234.png");
    EXPECT_EQ(nomeArquivoMapa("DEF 5678", 302), "rota-DEF_5678.png");
    EXPECT_EQ(nomeArquivoMapa("../São", 303), "rota-___S__o.png");
}

TEST(ArquivoMapaTest, WritesAPngThatAReaderOpens) {
    korva::test::TempDir pasta;
    const std::string caminho = pasta.file("novas/imagens/romaneio-301.png");
    const QImage imagem = desenhaMapa(mapaDe({{"-23.55", "-46.65"}, {"-23.50", "-46.60"}})).imagem;
    gravaPng(imagem, caminho);
    QImage lida;
    ASSERT_TRUE(lida.load(QString::fromStdString(caminho), "PNG"));
    EXPECT_EQ(lida.size(), imagem.size());
    EXPECT_EQ(lida.convertToFormat(QImage::Format_RGB32), imagem);
}

TEST(ArquivoMapaTest, AFailedWriteLeavesNothingAndKeepsAnOldFile) {
    korva::test::TempDir pasta;
    // A file where the folder should be.
    std::ofstream(pasta.file("ocupado")) << "x";
    const QImage imagem = desenhaMapa(mapaDe({})).imagem;
    EXPECT_THROW(gravaPng(imagem, pasta.file("ocupado/romaneio-301.png")), std::runtime_error);
    // A folder that cannot be written: the old picture stays as it was.
    const std::string antiga = pasta.file("somente-leitura/romaneio-301.png");
    gravaPng(imagem, antiga);
    const auto tamanho = std::filesystem::file_size(antiga);
    std::filesystem::permissions(pasta.file("somente-leitura"),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_THROW(gravaPng(desenhaMapa(mapaDe({{"-23.55", "-46.65"}})).imagem, antiga),
                     std::runtime_error);
        EXPECT_EQ(std::filesystem::file_size(antiga), tamanho);
    }
    std::filesystem::permissions(pasta.file("somente-leitura"), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.file("somente-leitura")),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace korva::route_picture::test
