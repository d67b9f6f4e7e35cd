// The picture of the selected load in the return preview and in the routed loads' details: it
// shows beside the orders, follows the selected load and its loading order, and "Salvar imagem"
// writes a PNG that a reader opens.
#include "RetornoWindowFixture.h"

#include "route_import/ui/PainelMapaRomaneio.h"
#include "route_import/ui/U_PreviaRetorno.h"
#include "route_import/ui/U_RoteirizadosDetalhes.h"
#include "route_picture/DesenhoMapa.h"
#include "ui/DataGrid.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace korva::route_import::test {
namespace {

using route_picture::kCorLinha;
using route_picture::kCorParada;

const std::string kSalvar = std::string("save: ") + kTituloSalvarImagem;

// The order numbers of the picture's stops, in their order.
std::vector<long long> pedidos(const PainelMapaRomaneio& painel) {
    std::vector<long long> numeros;
    for (const auto& parada : painel.imagem().analise.paradas)
        numeros.push_back(static_cast<long long>(parada.pedido));
    return numeros;
}

std::vector<long long> pedidosDaGrade(const korva::ui::DataGrid& grade) {
    std::vector<long long> numeros;
    for (int row : grade.displayRows())
        numeros.push_back(
            static_cast<long long>(grade.value(row, "SEQUENCIAL_PEDIDO").number().value_or(0)));
    return numeros;
}

// The panel shows its picture, drawn to its own size, with the stops where the picture says.
void esperaImagemNaTela(const PainelMapaRomaneio& painel) {
    ASSERT_TRUE(painel.isVisible());
    const QPixmap pixmap = painel.lblImagem->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), painel.lblImagem->size());
    const QImage tela = pixmap.toImage();
    for (const auto& posicao : painel.imagem().posicoes)
        if (posicao) {
            EXPECT_EQ(tela.pixelColor((*posicao + QPointF(0, 7)).toPoint()), kCorParada);
        }
}

class MapaRomaneioWindowTest : public RetornoWindowFixture {
protected:
    std::string arquivo() const {
        // Two loads; the first with the planner's line from its first stop to its second.
        return writeFile("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                       entregaPathFind("ABC-1234", 2, 101, 3001),
                                       entregaPathFind("ABC-1234", 1, 102, 3002),
                                       "POLYLINE        _p~iF~ps|U_ulLnnqC_mqNvxq`@",
                                       cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
                                       entregaPathFind("DEF 5678", 1, 103, 3003)});
    }
    void comDetalhes(const std::function<void(TF_RoteirizadosDetalhes&)>& verifica) {
        const int janelas =
            whileModal([&] { form->btnDetalhesRota->click(); },
                       [&](QDialog& dialog) {
                           if (auto* detalhes = qobject_cast<TF_RoteirizadosDetalhes*>(&dialog))
                               verifica(*detalhes);
                           dialog.reject();
                       });
        EXPECT_EQ(janelas, 1);
    }
};

TEST_F(MapaRomaneioWindowTest, ThePreviewShowsThePictureOfTheSelectedLoadBesideItsOrders) {
    openWindow(3);
    // The second order's client with latitude and longitude swapped.
    rawExec("UPDATE \"KORVA_FIN.LOCAL_ENTREGA\" SET LATITUDE = '-46.6094', LONGITUDE = "
            "'-23.5869' WHERE SEQUENCIAL_LOCAL_ENTREGA = 1021");
    rawExec("UPDATE \"KORVA_VEN.PARAMETROS\" SET ATUALIZAR_COORDENADAS_CLIENTE = 0 WHERE "
            "CODIGO_EMPRESA = 3");
    dialogs->files = {arquivo()};
    const std::string salvo = folder.file("previa.png");
    bool visto = false;
    whileModal([&] { form->B_ProcessarRetornoClick(); },
               [&](QDialog& dialog) {
                   auto* previa = qobject_cast<TF_PreviaRetorno*>(&dialog);
                   ASSERT_NE(previa, nullptr);
                   visto = true;
                   auto& painel = *previa->pnlMapa;
                   ASSERT_TRUE(painel.mapa());
                   EXPECT_EQ(painel.mapa()->titulo, "Rota 1 – ABC-1234");
                   // The stops in the order the orders' list shows, numbered 1..n.
                   EXPECT_EQ(pedidos(painel), pedidosDaGrade(*previa->cxGridPedidos));
                   EXPECT_EQ(pedidos(painel), (std::vector<long long>{3002, 3001}));
                   EXPECT_TRUE(painel.imagem().analise.linhaDoRoteirizador);
                   // Order 3002's place has its coordinates swapped: said, not drawn.
                   EXPECT_FALSE(painel.imagem().posicoes.at(0));
                   EXPECT_NE(painel.imagem().analise.paradas.at(0).problema.find("trocadas"),
                             std::string::npos);
                   esperaImagemNaTela(painel);
                   // Beside the orders: to their right, as tall.
                   const QPoint canto = painel.mapTo(previa, QPoint(0, 0));
                   const QPoint grade = previa->cxGridPedidos->mapTo(previa, QPoint(0, 0));
                   EXPECT_GT(canto.x(), grade.x() + previa->cxGridPedidos->width() - 1);

                   auto& romaneios = *previa->cxGridRomaneios;
                   romaneios.setCurrentRow(romaneios.displayRows().back());
                   EXPECT_EQ(painel.mapa()->titulo, "Rota 2 – DEF 5678");
                   EXPECT_EQ(pedidos(painel), (std::vector<long long>{3003}));
                   EXPECT_FALSE(painel.imagem().analise.linhaDoRoteirizador);
                   esperaImagemNaTela(painel);

                   dialogs->files = {salvo};
                   painel.btnSalvarImagem->click();
                   previa->btnCancelar->click();
               });
    EXPECT_TRUE(visto);
    QImage lida;
    ASSERT_TRUE(lida.load(QString::fromStdString(salvo), "PNG"));
    EXPECT_EQ(lida.size(), route_picture::kTamanhoImagemMapa);
    EXPECT_EQ(dialogs->log.back(), kSalvar);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapaRomaneioWindowTest, TheDetailsShowThePictureOfTheFocusedLoad) {
    openWindow(3);
    focusReturn(1);
    const std::string salvo = folder.file("imagens/romaneio");
    bool visto = false;
    comDetalhes([&](TF_RoteirizadosDetalhes& detalhes) {
        visto = true;
        auto& painel = *detalhes.pnlMapa;
        ASSERT_TRUE(painel.mapa());
        EXPECT_EQ(painel.mapa()->romaneio, 301);
        EXPECT_EQ(pedidos(painel), pedidosDaGrade(*detalhes.cxGridPedidosDBTableView2));
        EXPECT_EQ(pedidos(painel), (std::vector<long long>{3017, 3016}));
        // The stored PathFind line of the load, and its two stops far from that short line.
        EXPECT_TRUE(painel.imagem().analise.linhaDoRoteirizador);
        EXPECT_EQ(painel.imagem().analise.linha.size(), 6u);
        EXPECT_TRUE(painel.imagem().analise.paradas.at(0).longeDaLinha);
        EXPECT_TRUE(painel.imagem().deposito);
        esperaImagemNaTela(painel);

        auto& romaneios = *detalhes.cxGridPedidosDBTableView;
        romaneios.setCurrentRow(romaneios.displayRows().back());
        EXPECT_EQ(painel.mapa()->romaneio, 302);
        EXPECT_EQ(pedidos(painel), (std::vector<long long>{3018}));
        EXPECT_EQ(painel.imagem().analise.notas,
                  (std::vector<std::string>{"Romaneio com uma só parada."}));
        esperaImagemNaTela(painel);

        dialogs->files = {salvo}; // typed without extension
        painel.btnSalvarImagem->click();
    });
    EXPECT_TRUE(visto);
    QImage lida;
    ASSERT_TRUE(lida.load(QString::fromStdString(salvo + ".png"), "PNG"));
    EXPECT_EQ(lida.size(), route_picture::kTamanhoImagemMapa);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapaRomaneioWindowTest, CrossDockingRenumbersTheStopsOnThePicture) {
    openWindow(3);
    focusReturn(1);
    comDetalhes([&](TF_RoteirizadosDetalhes& detalhes) {
        detalhes.marcarCrossDocking(301);
        // Loading order = delivery order: 3016 first.
        EXPECT_EQ(pedidos(*detalhes.pnlMapa), (std::vector<long long>{3016, 3017}));
    });
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::route_import::test
