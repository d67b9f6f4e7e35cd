#pragma once
// The picture of a load, drawn with QPainter into a QImage (no widgets, no map tiles, no
// network): on the left the route on a plain ground, north up, projected equirectangularly
// around the centre of what is drawn with the same scale on both axes, a scale bar in km; the
// line (the planner's polyline, else straight legs in loading order), the depot as a dark
// square, the stops as numbered circles in loading order labelled with order and client, a
// stop far off the planner's line ringed in red. On the right the title, the line's length and
// the planner's distance, the notes on wrong data, and the stops in loading order (those not
// on the map in red, with the reason).
// Text needs a QGuiApplication (the offscreen platform will do).
#include "AnaliseMapa.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>
#include <vector>

namespace korva::route_picture {

inline const QColor kCorLinha{24, 98, 200};
inline const QColor kCorParada{232, 118, 20};
inline const QColor kCorLongeDaLinha{210, 30, 30};
inline const QColor kCorDeposito{45, 45, 45};
inline const QColor kCorFundoMapa{246, 246, 240};

inline constexpr QSize kTamanhoImagemMapa{1200, 800};

// Where a geographic point lands in the picture: equirectangular around a centre, km scaled
// to pixels alike on both axes, north up.
class ProjecaoMapa {
public:
    // Fits the points (and at least minimoKm across) into the area, centred.
    ProjecaoMapa(const std::vector<PontoGeo>& pontos, const QRectF& area, double minimoKm = 1.0);
    QPointF ponto(const PontoGeo& geo) const;
    double pixelsPorKm() const { return pixelsPorKm_; }

private:
    PontoGeo centro_;
    double cossenoCentro_ = 1;
    double pixelsPorKm_ = 1;
    QPointF meio_;
};

struct ImagemMapa {
    QImage imagem;
    AnaliseMapa analise;
    QRectF areaMapa;
    // Per stop of analise.paradas: the centre of its marker, nullopt when not on the map.
    std::vector<std::optional<QPointF>> posicoes;
    std::optional<QPointF> deposito;
};

ImagemMapa desenhaMapa(const route_import::MapaRomaneio& mapa, QSize tamanho = kTamanhoImagemMapa);
ImagemMapa desenhaMapa(AnaliseMapa analise, QSize tamanho = kTamanhoImagemMapa);

} // namespace korva::route_picture
