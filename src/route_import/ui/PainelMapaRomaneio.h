#pragma once
// The picture of the selected load beside a window's order list (the return preview, the
// routed-loads details): drawn again to the panel's size whenever the load or the size changes;
// "Salvar imagem" writes it as PNG at the batch's size through the dialogs service's save
// dialog. Without a load the panel says so.
#ifndef Q_MOC_RUN
#include "route_import/MapaRomaneio.h"
#include "route_picture/DesenhoMapa.h"
#endif

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

inline constexpr const char* kTituloSalvarImagem = "Salvar imagem do romaneio";
inline constexpr const char* kFiltroImagem = "Imagem PNG (*.png)|*.PNG";

class PainelMapaRomaneio : public QWidget {
    Q_OBJECT
public:
    explicit PainelMapaRomaneio(QWidget* parent = nullptr);

    void mostra(korva::route_import::MapaRomaneio mapa);
    void limpa();

    const std::optional<korva::route_import::MapaRomaneio>& mapa() const { return mapa_; }
    // The picture as shown (empty image without a load).
    const korva::route_picture::ImagemMapa& imagem() const { return imagem_; }

    QLabel* lblImagem = nullptr;
    QPushButton* btnSalvarImagem = nullptr;
    void btnSalvarImagemClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void desenha();

    std::optional<korva::route_import::MapaRomaneio> mapa_;
    korva::route_picture::ImagemMapa imagem_;
};
