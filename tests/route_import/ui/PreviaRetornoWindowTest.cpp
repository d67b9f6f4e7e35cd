// "Processar Retorno" shows the preview of the return first: its loads, the orders of the
// selected load and the inconsistencies; "Cancelar" writes nothing, "Importar" imports; a load
// above its vehicle's capacity is red in the preview and in the routed-loads details; a file
// imported before is refused before any window.
#include "RetornoWindowFixture.h"

#include "route_import/RetornoRoteirizador.h"
#include "route_import/ui/U_PreviaRetorno.h"
#include "route_import/ui/U_RoteirizadosDetalhes.h"
#include "ui/DataGrid.h"
#include "ui/GridOnScreen.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <cstdlib>

namespace korva::route_import::test {
namespace {

// The text colour of a row of a grid (its first column), invalid when the default.
QVariant corDaLinha(const ui::DataGrid& grid, int linhaExibida) {
    // The row number indexes the view's own model directly, so 0 is the first line on screen.
    // textos() differs: it passes on the numbers that displayRows() returns, which is what
    // displayText expects.
    return grid.view()->model()->index(linhaExibida, 0).data(Qt::ForegroundRole);
}

// Collects one text per displayed row, top to bottom, so a comparison checks content, order and
// row count at once. The texts are the formatted ones: a toll of 12.5 compares as "12,50".
Lines textos(const ui::DataGrid& grid, const std::string& campo) {
    Lines linhas;
    for (int row : grid.displayRows())
        linhas.push_back(grid.displayText(row, campo).toStdString());
    return linhas;
}

// The tests compare estado() from before and after an action to prove that nothing was written,
// and feed the window from arquivoLimpo(), whose loads give no inconsistencies.
class PreviaRetornoWindowTest : public RetornoWindowFixture {
protected:
    // Snapshot of what an import changes: the count of returns, then one "order=load" text per
    // order, then the count of loads. IFNULL matters because joining text with NULL gives NULL; an
    // order without a load must read like "3001=0". The sort keeps two snapshots comparable.
    Lines estado() const {
        auto linhas = rawColumn("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR");
        for (const auto& linha :
             rawColumn("SELECT SEQUENCIAL_PEDIDO || '=' || IFNULL(SEQUENCIAL_ROMANEIO, 0) FROM "
                       "KORVA_VEN.PEDIDO ORDER BY 1"))
            linhas.push_back(linha);
        linhas.push_back(rawColumn("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO").at(0));
        return linhas;
    }
    // Order 3001 is written before 3002 but carries number 2 against 1. A list that merely
    // repeated the file's order would show 3001 first, and the preview test expects 3002 first.
    std::string arquivoLimpo() const {
        return writeFile("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                       entregaPathFind("ABC-1234", 2, 101, 3001),
                                       entregaPathFind("ABC-1234", 1, 102, 3002),
                                       cabecalhoPathFind("DEF 5678", 1, 22.7, 0),
                                       entregaPathFind("DEF 5678", 1, 103, 3003)});
    }
};

TEST_F(PreviaRetornoWindowTest, PreviewShowsTheLoadsAndCancelWritesNothing) {
    openWindow(3);
    // Database and list on screen are both recorded before the click, because a cancelled preview
    // must leave each of them as it was.
    const Lines antes = estado();
    const auto retornos = listedReturns();
    dialogs->files = {arquivoLimpo()};
    bool visto = false;
    const int janelas = whileModal(
        [&] { form->B_ProcessarRetornoClick(); },
        [&](QDialog& dialog) {
            auto* previa = qobject_cast<TF_PreviaRetorno*>(&dialog);
            // A failed ASSERT inside the lambda leaves only the lambda, not the test. That is why
            // visto is set after it and checked once the modal run is over.
            ASSERT_NE(previa, nullptr);
            visto = true;
            EXPECT_EQ(previa->windowTitle(), QString::fromUtf8("Prévia do Retorno"));
            EXPECT_EQ(estado(), antes) << "nothing written while the preview shows";
            auto& romaneios = *previa->cxGridRomaneios;
            EXPECT_EQ(
                romaneios.visibleFields(),
                (Lines{"ROTA", "NUMERO_PLACA", "MODELO", "QUANTIDADE_PEDIDOS", "PESO",
                       "CAPACIDADE_KG", "CAPACIDADE_EXCEDIDA", "VALOR", "DISTANCIA", "PEDAGIO"}));
            EXPECT_EQ(textos(romaneios, "NUMERO_PLACA"), (Lines{"ABC-1234", "DEF 5678"}));
            // The second load's header gives a toll of 0, which must show as "0,00" and not as an
            // empty cell.
            EXPECT_EQ(textos(romaneios, "PEDAGIO"), (Lines{"12,50", "0,00"}));
            // The orders of the focused load, in loading order.
            auto& pedidos = *previa->cxGridPedidos;
            EXPECT_EQ(textos(pedidos, "SEQUENCIAL_PEDIDO"), (Lines{"3002", "3001"}));
            // The orders are read on the very next line, so the list must follow the focused load
            // at once, without waiting for the event loop.
            romaneios.setCurrentRow(romaneios.displayRows().back());
            EXPECT_EQ(textos(pedidos, "SEQUENCIAL_PEDIDO"), (Lines{"3003"}));
            EXPECT_TRUE(previa->cxGridInconsistencias->displayRows().empty());
            EXPECT_FALSE(corDaLinha(romaneios, 0).isValid());
            // isHidden() asks whether the label itself was hidden, whereas isVisible() would also
            // depend on its parents being shown.
            EXPECT_TRUE(previa->lblAviso->isHidden());
            EXPECT_TRUE(previa->btnImportar->isEnabled());
            previa->btnCancelar->click();
        });
    EXPECT_TRUE(visto);
    EXPECT_EQ(janelas, 1);
    // The log ends at the file dialog: cancelling brings neither a success message nor a warning.
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, kAbrir}));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(listedReturns(), retornos);
    EXPECT_TRUE(errors.empty());
}

// Lowers the capacity of vehicle type 2 to 10 kg, so the second load gets the warning text, then
// measures the window exactly as it opens, before anything is resized or scrolled.
TEST_F(PreviaRetornoWindowTest, TheCapacityWarningIsOnScreenWholeWithoutScrolling) {
    rawExec("UPDATE \"KORVA_FRO.TIPO_FROTA\" SET CAPACIDADE_KG = 10 WHERE CODIGO_TIPO = 2");
    openWindow(3);
    dialogs->files = {arquivoLimpo()};
    bool visto = false;
    whileModal([&] { form->B_ProcessarRetornoClick(); },
               [&](QDialog& dialog) {
                   auto* previa = qobject_cast<TF_PreviaRetorno*>(&dialog);
                   // Another kind of window is closed here so that the click can return; visto
                   // then stays false and fails the test.
                   if (previa == nullptr) {
                       dialog.reject();
                       return;
                   }
                   visto = true;
                   auto& romaneios = *previa->cxGridRomaneios;
                   QTableView* view = romaneios.view();
                   // Row 1 is the second load, DEF 5678. The column is found by its caption
                   // because the model is addressed by position; when no caption matches, -1 gives
                   // an invalid index, which the next assertion catches.
                   const QModelIndex aviso = view->model()->index(1, [&] {
                       for (int c = 0; c < view->model()->columnCount(); ++c)
                           if (view->model()->headerData(c, Qt::Horizontal).toString() ==
                               QStringLiteral("Capacidade excedida"))
                               return c;
                       return -1;
                   }());
                   ASSERT_TRUE(aviso.isValid());
                   EXPECT_NE(aviso.data().toString().indexOf(QStringLiteral("acima da")), -1);
                   // In the window as it opens: the warning's column lies inside the view,
                   // nothing scrolled.
                   const QRect celula = view->visualRect(aviso);
                   // visualRect() answers in viewport coordinates: a negative left edge means the
                   // cell begins before the visible area, and a right edge beyond the viewport's
                   // width means it runs out of it.
                   EXPECT_GE(celula.left(), 0);
                   EXPECT_LE(celula.right(), view->viewport()->width())
                       << "the capacity warning is off-screen";
                   // The helper's entries are joined into the failure message, so a failing run
                   // names what does not fit.
                   EXPECT_TRUE(ui::test::cutOnScreen(romaneios).isEmpty())
                       << ui::test::cutOnScreen(romaneios).join("\n").toStdString();
                   EXPECT_TRUE(ui::test::cutOnScreen(*previa->cxGridPedidos).isEmpty())
                       << ui::test::cutOnScreen(*previa->cxGridPedidos).join("\n").toStdString();
                   previa->btnCancelar->click();
               });
    EXPECT_TRUE(visto);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviaRetornoWindowTest, OverweightLoadIsRedInThePreviewAndInTheDetailsAfterImportar) {
    // The "Toco" type of DEF 5678 takes 10 kg only.
    rawExec("UPDATE \"KORVA_FRO.TIPO_FROTA\" SET CAPACIDADE_KG = 10 WHERE CODIGO_TIPO = 2");
    openWindow(3);
    dialogs->files = {arquivoLimpo()};
    // Filled inside the preview's handler and kept outside it, because the same texts are compared
    // again with the details window after the import.
    Lines avisos;
    whileModal([&] { form->B_ProcessarRetornoClick(); },
               [&](QDialog& dialog) {
                   if (auto* previa = qobject_cast<TF_PreviaRetorno*>(&dialog)) {
                       auto& romaneios = *previa->cxGridRomaneios;
                       // The first load must keep the default colour, which shows that red marks
                       // the overweight row and not the whole grid.
                       EXPECT_FALSE(corDaLinha(romaneios, 0).isValid());
                       EXPECT_EQ(corDaLinha(romaneios, 1).value<QColor>(), QColor(Qt::red));
                       avisos = textos(romaneios, "CAPACIDADE_EXCEDIDA");
                       EXPECT_FALSE(previa->lblAviso->isHidden());
                       EXPECT_TRUE(previa->lblAviso->text().contains(
                           QString::fromUtf8("acima da capacidade")));
                       // KORVA_SCREENSHOT_PREVIA=FILE.png keeps a picture of the window
                       // (the README's).
                       if (const char* imagem = std::getenv("KORVA_SCREENSHOT_PREVIA")) {
                           EXPECT_TRUE(previa->grab().save(QString::fromLocal8Bit(imagem)));
                       }
                   }
                   // Stands outside the cast so that each window of the run is answered, not only
                   // the preview.
                   importOnPreview(dialog);
               });
    // Stops the test before avisos[0] and avisos[1] are read; the list is empty if the preview
    // never appeared.
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[0], "");
    EXPECT_NE(avisos[1].find("acima da capacidade de 10,00 kg"), std::string::npos) << avisos[1];
    // The warning does not stop the import.
    EXPECT_EQ(dialogs->log.back(), kSucesso);
    const auto retornos = listedReturns();
    // The details open for the focused return, so the new one, last in the list, is focused by its
    // number first.
    focusReturn(std::stoi(retornos.back()));
    whileModal([&] { form->btnDetalhesRota->click(); },
               [&](QDialog& dialog) {
                   if (auto* detalhes = qobject_cast<TF_RoteirizadosDetalhes*>(&dialog)) {
                       auto& cargas = *detalhes->cxGridPedidosDBTableView;
                       // Equality with the preview's list demands the same wording and the same
                       // order of loads in both windows.
                       EXPECT_EQ(textos(cargas, "CAPACIDADE_EXCEDIDA"), avisos);
                       EXPECT_FALSE(corDaLinha(cargas, 0).isValid());
                       EXPECT_EQ(corDaLinha(cargas, 1).value<QColor>(), QColor(Qt::red));
                   }
                   dialog.reject();
               });
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviaRetornoWindowTest, AFileImportedBeforeIsRefusedBeforeAnyWindow) {
    openWindow(3);
    const std::string arquivo = arquivoLimpo();
    dialogs->files = {arquivo};
    whileModal([&] { form->B_ProcessarRetornoClick(); }, importOnPreview);
    ASSERT_EQ(dialogs->log.back(), kSucesso);
    const std::string id = listedReturns().back();

    // Emptied so that the count of three below covers the second run alone: question, file dialog,
    // warning.
    dialogs->log.clear();
    dialogs->files = {arquivo};
    // No window is expected, but a handler is still given so that an unexpected one would be
    // answered and counted.
    const int janelas = whileModal([&] { form->B_ProcessarRetornoClick(); }, importOnPreview);
    EXPECT_EQ(janelas, 0);
    ASSERT_EQ(dialogs->log.size(), 3u);
    // rfind() with position 0 tests for a prefix. The text after " em " is left out of the
    // comparison and printed if the check fails.
    EXPECT_EQ(dialogs->log[2].rfind(
                  "warning: Atenção! Este arquivo já foi importado no retorno " + id + " em ", 0),
              0u)
        << dialogs->log[2];
    EXPECT_EQ(listedReturns().back(), id);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::route_import::test
