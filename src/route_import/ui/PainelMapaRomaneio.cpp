/*
 * Keeps the current load in mapa_ and renders it into lblImagem at the label's own size. mostra
 * stores a load and draws it, limpa drops it, and an event filter on the label draws again on each
 * resize; both paths go through desenha, which does nothing while mapa_ is empty. Saving does not
 * reuse the image on screen: it renders mapa_ afresh at the default size of desenhaMapa, so the
 * file does not depend on the window.
 */
#include "PainelMapaRomaneio.h"

#include "dialogs/Dialogs.h"
#include "route_picture/ArquivoMapa.h"
#include "ui/BusyGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

PainelMapaRomaneio::PainelMapaRomaneio(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlMapaRomaneio"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblImagem = new QLabel(this);
    lblImagem->setObjectName(QStringLiteral("lblImagem"));
    lblImagem->setAlignment(Qt::AlignCenter);
    // The picture follows the panel's size; it never asks for room of its own.
    lblImagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // With the size hint ignored, this minimum is what keeps the layout from squeezing the picture
    // away.
    lblImagem->setMinimumSize(320, 240);
    lblImagem->installEventFilter(this);
    layout->addWidget(lblImagem, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnSalvarImagem = new QPushButton(QStringLiteral("Salvar imagem"), this);
    btnSalvarImagem->setObjectName(QStringLiteral("btnSalvarImagem"));
    btnSalvarImagem->setToolTip(QString::fromUtf8("Grava a imagem do romaneio em PNG"));
    botoes->addWidget(btnSalvarImagem);
    layout->addLayout(botoes);
    connect(btnSalvarImagem, &QPushButton::clicked, this,
            korva::ui::guarded([this](bool) { btnSalvarImagemClick(); }));
    limpa();
}

void PainelMapaRomaneio::mostra(korva::route_import::MapaRomaneio mapa) {
    mapa_ = std::move(mapa);
    btnSalvarImagem->setEnabled(true);
    desenha();
}

void PainelMapaRomaneio::limpa() {
    mapa_.reset();
    imagem_ = {};
    lblImagem->setPixmap({});
    // Must follow setPixmap: a QLabel holds one content at a time, and setting a pixmap afterwards
    // would clear this text.
    lblImagem->setText(QString::fromUtf8("Selecione um romaneio para ver o seu trajeto."));
    btnSalvarImagem->setEnabled(false);
}

void PainelMapaRomaneio::desenha() {
    if (!mapa_)
        return;
    imagem_ = korva::route_picture::desenhaMapa(*mapa_, lblImagem->size());
    lblImagem->setPixmap(QPixmap::fromImage(imagem_.imagem));
}

bool PainelMapaRomaneio::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == lblImagem && evento->type() == QEvent::Resize)
        desenha();
    // The event is passed on, so the label still handles its own resize; its size() is already the
    // new one when desenha reads it.
    return QWidget::eventFilter(objeto, evento);
}

void PainelMapaRomaneio::btnSalvarImagemClick() {
    if (!mapa_)
        return;
    const auto arquivo = korva::dialogs().saveFileName(kTituloSalvarImagem, kFiltroImagem, "png");
    if (!arquivo || arquivo->empty())
        return;
    korva::route_picture::gravaPng(korva::route_picture::desenhaMapa(*mapa_).imagem, *arquivo);
}
