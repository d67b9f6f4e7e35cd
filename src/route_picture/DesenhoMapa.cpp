/*
 * Turns an analysed load into one image: a map on the left and a text panel on the right. The
 * coordinates of the line, the stops and the depot are gathered first, because the projection
 * takes its centre and scale from all of them. The layers are then painted in a fixed order, each
 * over the one before: ground, line, depot, labels, markers, scale bar, north arrow and, with the
 * clipping off, the panel. Marker positions are kept in the result next to the analysis they were
 * computed from.
 */
#include "DesenhoMapa.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korva::route_picture {
namespace {

constexpr double kRaioTerraKm = 6371.0;
constexpr double kMargemMapa = 44; // room for markers and labels at the edges
constexpr double kRaioParada = 10;
constexpr double kRaioAnelLonge = 15;
constexpr double kLadoDeposito = 14;
constexpr int kMaximoCliente = 28; // characters of a client's name in a label
const QColor kCorTexto{40, 40, 40};
const QColor kCorNota{180, 20, 20};

double radianos(double graus) {
    return graus * std::numbers::pi / 180.0;
}

QString qtexto(const std::string& texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// Sizes are in pixels, not points, so text keeps its proportion to the fixed pixel offsets used
// here whatever the resolution of the screen.
QFont fonte(int pixels, bool negrito = false) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// 1, 2 or 5 times a power of ten, at most the value.
double comprimentoRedondo(double km) {
    // Needs a positive km. For 37 the logarithm is about 1.57, so the power is 10; 50 is too long,
    // 20 fits and is returned.
    const double potencia = std::pow(10.0, std::floor(std::log10(km)));
    for (double passo : {5.0, 2.0, 1.0})
        if (passo * potencia <= km)
            return passo * potencia;
    // Reached for a positive length only when rounding puts the power just above km.
    return potencia;
}

QString textoDistancia(double km) {
    if (km < 1)
        return QString::number(std::lround(km * 1000)) + QStringLiteral(" m");
    // One decimal only for a fractional length under 10 km: 0.5 is written as 500 m, 2.5 keeps its
    // decimal, 5 and 20 have none.
    return qtexto(numeroTexto(km, km < 10 && km != std::floor(km) ? 1 : 0)) + QStringLiteral(" km");
}

void desenhaNorte(QPainter& p, const QRectF& area) {
    const QPointF topo(area.left() + 26, area.top() + 14);
    QPolygonF seta;
    seta << topo << QPointF(topo.x() - 8, topo.y() + 22) << QPointF(topo.x(), topo.y() + 16)
         << QPointF(topo.x() + 8, topo.y() + 22);
    p.setPen(QPen(kCorTexto, 1));
    p.setBrush(kCorTexto);
    p.drawPolygon(seta);
    p.setFont(fonte(13, true));
    p.drawText(QRectF(topo.x() - 10, topo.y() + 24, 20, 16), Qt::AlignCenter, QStringLiteral("N"));
}

void desenhaEscala(QPainter& p, const QRectF& area, double pixelsPorKm) {
    // Aims at a quarter of the map's width and rounds down, so the bar never gets longer than
    // that. With a map 840 pixels wide at 10 pixels per km the quarter is 21 km, and the bar
    // stands for 20 km in 200 pixels.
    const double km = comprimentoRedondo(area.width() / 4 / pixelsPorKm);
    const double largura = km * pixelsPorKm;
    const QPointF inicio(area.left() + 20, area.bottom() - 22);
    const QPointF fim(inicio.x() + largura, inicio.y());
    p.setPen(QPen(kCorTexto, 2));
    p.drawLine(inicio, fim);
    p.drawLine(inicio, inicio - QPointF(0, 7));
    p.drawLine(fim, fim - QPointF(0, 7));
    p.setFont(fonte(12));
    p.drawText(QPointF(inicio.x(), inicio.y() + 15), textoDistancia(km));
}

// Text with word wrap from the top of the room left; the y below it.
double escreve(QPainter& p, double x, double y, double largura, const QString& texto,
               const QFont& f, const QColor& cor) {
    p.setFont(f);
    p.setPen(cor);
    // The height is only generous room for wrapping; the height really used comes from
    // boundingRect, with the same font and flags as the drawing, and moves y for the next text.
    const QRectF caixa(x, y, largura, 10000);
    const QRectF usado = p.boundingRect(caixa, Qt::TextWordWrap, texto);
    p.drawText(caixa, Qt::TextWordWrap, texto);
    return y + usado.height() + 3;
}

// Writes from top to bottom, each call to escreve handing on the y where the next text starts. The
// notes come before the stops, so notes that fill the panel end it and the list of stops is not
// written.
void desenhaPainel(QPainter& p, const AnaliseMapa& analise, const QRectF& painel) {
    // A small picture (a window's panel) gets smaller text.
    const bool compacto = painel.height() < 500;
    const auto letra = [compacto](int pixels, bool negrito = false) {
        return fonte(compacto ? pixels - 2 : pixels, negrito);
    };
    const double x = painel.left() + 14;
    const double largura = painel.width() - 24;
    const double fim = painel.bottom() - 10;
    double y = painel.top() + 12;
    y = escreve(p, x, y, largura, qtexto(analise.titulo), letra(17, true), kCorTexto) + 6;
    const QString linha = analise.linhaDoRoteirizador
                              ? QStringLiteral("Linha do roteirizador: %1")
                              : QStringLiteral("Linhas retas entre as paradas: %1");
    y = escreve(p, x, y, largura,
                linha.arg(qtexto(numeroTexto(analise.distanciaLinhaKm, 1)) + QStringLiteral(" km")),
                letra(13), kCorTexto);
    y = escreve(p, x, y, largura,
                QString::fromUtf8("Distância do roteirizador: %1")
                    .arg(analise.distanciaRoteirizadorKm
                             ? qtexto(numeroTexto(*analise.distanciaRoteirizadorKm, 2)) +
                                   QStringLiteral(" km")
                             : QString::fromUtf8("não informada")),
                letra(13), kCorTexto);
    const int noMapa = analise.paradasDesenhadas();
    y = escreve(p, x, y, largura,
                QStringLiteral("Paradas: %1 (%2 no mapa)").arg(analise.paradas.size()).arg(noMapa),
                letra(13), kCorTexto);
    if (analise.deposito)
        y = escreve(p, x, y, largura,
                    QString::fromUtf8("Depósito: %1").arg(qtexto(analise.nomeDeposito)), letra(13),
                    kCorTexto);
    y += 8;
    for (const auto& nota : analise.notas) {
        // A new text starts only with at least 16 pixels left above the bottom margin; otherwise
        // an ellipsis marks the cut. Only the start is tested, so a long text may wrap below that
        // limit.
        if (y > fim - 16) {
            escreve(p, x, y, largura, QStringLiteral("…"), letra(12), kCorNota);
            return;
        }
        y = escreve(p, x, y, largura, QStringLiteral("• ") + qtexto(nota), letra(12), kCorNota);
    }
    // The stops in loading order (where labels crowd on the map), those off the map with why.
    if (analise.paradas.empty())
        return;
    y = escreve(p, x, y + 8, largura, QStringLiteral("Paradas na ordem de carregamento:"),
                letra(13, true), kCorTexto);
    for (const auto& parada : analise.paradas) {
        if (y > fim - 16) {
            escreve(p, x, y, largura, QStringLiteral("…"), letra(12), kCorTexto);
            return;
        }
        // The client goes in last: arg() replaces the lowest place marker in the whole string, so
        // a "%1" inside a name would otherwise be taken by a later argument.
        QString linha = QStringLiteral("%1. %2 %3")
                            .arg(parada.numero)
                            .arg(std::llround(parada.pedido))
                            .arg(qtexto(parada.cliente));
        if (!parada.ponto)
            linha += QString::fromUtf8(" – fora do mapa: ") + qtexto(parada.problema);
        y = escreve(p, x, y, largura, linha, letra(12), parada.ponto ? kCorTexto : kCorNota);
    }
}

} // namespace

// Takes the centre of the bounding box and the largest scale at which both spans fit. Points at
// (-23, -46) and (-24, -47) span about 111.2 km in height and, with the cosine of 23.5 degrees,
// 102 km in width; in an area of 676 by 696 pixels the ratios are about 6.63 and 6.26, and 6.26 is
// kept.
ProjecaoMapa::ProjecaoMapa(const std::vector<PontoGeo>& pontos, const QRectF& area, double minimoKm)
    : meio_(area.center()) {
    // Without points the centre keeps its default and only the scale is set, so pixelsPorKm()
    // still gives a value that fits minimoKm into the area.
    if (pontos.empty()) {
        pixelsPorKm_ = std::min(area.width(), area.height()) / minimoKm;
        return;
    }
    double latMin = pontos.front().latitude, latMax = latMin;
    double lonMin = pontos.front().longitude, lonMax = lonMin;
    for (const auto& ponto : pontos) {
        latMin = std::min(latMin, ponto.latitude);
        latMax = std::max(latMax, ponto.latitude);
        lonMin = std::min(lonMin, ponto.longitude);
        lonMax = std::max(lonMax, ponto.longitude);
    }
    centro_ = {(latMin + latMax) / 2, (lonMin + lonMax) / 2};
    cossenoCentro_ = std::cos(radianos(centro_.latitude));
    // A degree of longitude shrinks with the cosine of the latitude. The floor of minimoKm keeps a
    // single point, or points on one meridian, from giving a zero span and a division by zero.
    const double larguraKm =
        std::max(radianos(lonMax - lonMin) * cossenoCentro_ * kRaioTerraKm, minimoKm);
    const double alturaKm = std::max(radianos(latMax - latMin) * kRaioTerraKm, minimoKm);
    pixelsPorKm_ = std::min(area.width() / larguraKm, area.height() / alturaKm);
}

// The centre of the points lands on the centre of the area. The cosine is the centre's for every
// point, so the scale stays the same across the picture; y is subtracted because image rows grow
// downwards while latitude grows northwards.
QPointF ProjecaoMapa::ponto(const PontoGeo& geo) const {
    const double x = radianos(geo.longitude - centro_.longitude) * cossenoCentro_ * kRaioTerraKm;
    const double y = radianos(geo.latitude - centro_.latitude) * kRaioTerraKm;
    return {meio_.x() + x * pixelsPorKm_, meio_.y() - y * pixelsPorKm_};
}

ImagemMapa desenhaMapa(const route_import::MapaRomaneio& mapa, QSize tamanho) {
    return desenhaMapa(analisaMapa(mapa), tamanho);
}

ImagemMapa desenhaMapa(AnaliseMapa analise, QSize tamanho) {
    ImagemMapa resultado;
    // A smaller or invalid size is raised to this minimum, each side on its own, so that the map
    // and the panel both keep some room.
    tamanho = tamanho.expandedTo(QSize(320, 240));
    resultado.imagem = QImage(tamanho, QImage::Format_RGB32);
    resultado.imagem.fill(Qt::white);
    // At 1200 pixels the panel takes 360 and the map 840; at 320 the 96 computed are raised to
    // 150, leaving 170 for the map.
    const double larguraPainel = std::clamp(tamanho.width() * 0.3, 150.0, 380.0);
    resultado.areaMapa = QRectF(0, 0, tamanho.width() - larguraPainel, tamanho.height());
    const QRectF& areaMapa = resultado.areaMapa;

    // Line, stops and depot all count for the fit; one left out here could fall outside the map
    // and be clipped.
    std::vector<PontoGeo> pontos = analise.linha;
    for (const auto& parada : analise.paradas)
        if (parada.ponto)
            pontos.push_back(*parada.ponto);
    if (analise.deposito)
        pontos.push_back(*analise.deposito);
    // Room at the edges for the markers, the labels to their right, the north arrow and the
    // scale bar.
    const ProjecaoMapa projecao(pontos, areaMapa.adjusted(kMargemMapa + 10, kMargemMapa,
                                                          -kMargemMapa * 2.5, -kMargemMapa - 16));

    QPainter p(&resultado.imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(areaMapa, kCorFundoMapa);
    // Labels near the right edge stop at the panel.
    p.setClipRect(areaMapa);

    if (pontos.empty()) {
        p.setPen(kCorTexto);
        p.setFont(fonte(15));
        p.drawText(areaMapa, Qt::AlignCenter, QStringLiteral("Sem coordenadas para desenhar"));
    } else {
        if (analise.linha.size() >= 2) {
            QPolygonF linha;
            linha.reserve(static_cast<qsizetype>(analise.linha.size()));
            // A planner's line holds thousands of points a few metres apart: a point within a
            // pixel of the last one kept adds nothing to the picture but stroking time.
            for (const auto& geo : analise.linha) {
                const QPointF ponto = projecao.ponto(geo);
                // The distance is measured from the last point kept, not from the previous one, so
                // small steps add up: with x at 10.0, 10.6 and 11.2, the second is dropped and the
                // third kept.
                if (linha.isEmpty() || std::abs(ponto.x() - linha.last().x()) >= 1 ||
                    std::abs(ponto.y() - linha.last().y()) >= 1)
                    linha << ponto;
            }
            // The end of the route is added even within a pixel of the last point kept, so
            // thinning does not shorten the line.
            const QPointF ultimo = projecao.ponto(analise.linha.back());
            if (linha.last() != ultimo)
                linha << ultimo;
            p.setPen(QPen(kCorLinha, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(linha);
        }
        if (analise.deposito) {
            const QPointF centro = projecao.ponto(*analise.deposito);
            resultado.deposito = centro;
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(kCorDeposito);
            p.drawRect(QRectF(centro.x() - kLadoDeposito / 2, centro.y() - kLadoDeposito / 2,
                              kLadoDeposito, kLadoDeposito));
            p.setPen(kCorDeposito);
            p.setFont(fonte(11, true));
            p.drawText(QPointF(centro.x() + kLadoDeposito, centro.y() + 14),
                       qtexto(analise.nomeDeposito));
        }
        // One entry per stop, including those without a point, so index i means the same stop here
        // and in analise.paradas. The loops below rely on that.
        resultado.posicoes.resize(analise.paradas.size());
        for (std::size_t i = 0; i < analise.paradas.size(); ++i)
            if (analise.paradas[i].ponto)
                resultado.posicoes[i] = projecao.ponto(*analise.paradas[i].ponto);
        // Labels first, the markers over them: a marker is never hidden by a neighbour's label.
        // A label that would cover one drawn before goes to the marker's left, else it is left
        // out (the panel lists every stop).
        p.setFont(fonte(11));
        p.setPen(kCorTexto);
        // Measures with the painter's current font, so the label font must be set before this;
        // otherwise the boxes would not match the text drawn.
        const QFontMetricsF medidas(p.font());
        std::vector<QRectF> rotulos;
        for (std::size_t i = 0; i < analise.paradas.size(); ++i) {
            if (!resultado.posicoes[i])
                continue;
            const auto& parada = analise.paradas[i];
            QString cliente = qtexto(parada.cliente);
            // A longer name is cut to 27 characters plus the ellipsis, 28 in all.
            if (cliente.size() > kMaximoCliente)
                cliente = cliente.left(kMaximoCliente - 1) + QStringLiteral("…");
            const QString texto =
                QStringLiteral("%1 %2").arg(std::llround(parada.pedido)).arg(cliente);
            const QPointF centro = *resultado.posicoes[i];
            const double largura = medidas.horizontalAdvance(texto);
            const double altura = medidas.height();
            // The label starts 14 pixels from the centre, 4 clear of the circle, and is centred on
            // it vertically.
            const QRectF direita(centro.x() + kRaioParada + 4, centro.y() - altura / 2, largura,
                                 altura);
            const QRectF esquerda(centro.x() - kRaioParada - 4 - largura, direita.y(), largura,
                                  altura);
            const auto livre = [&rotulos](const QRectF& caixa) {
                return std::none_of(rotulos.begin(), rotulos.end(), [&caixa](const QRectF& outro) {
                    return outro.intersects(caixa);
                });
            };
            // Stops are taken in order, so an earlier one has first choice of side. The test is
            // against labels already placed, not against markers, which are painted later.
            const std::optional<QRectF> caixa = livre(direita)    ? std::optional(direita)
                                                : livre(esquerda) ? std::optional(esquerda)
                                                                  : std::nullopt;
            if (!caixa)
                continue;
            // Only labels really drawn are recorded; one left out does not block the next.
            rotulos.push_back(*caixa);
            p.drawText(*caixa, Qt::AlignVCenter | Qt::AlignLeft, texto);
        }
        p.setFont(fonte(11, true));
        for (std::size_t i = 0; i < analise.paradas.size(); ++i) {
            if (!resultado.posicoes[i])
                continue;
            const QPointF centro = *resultado.posicoes[i];
            // The ring's radius of 15 leaves a gap around the circle of radius 10, so both stay
            // visible.
            if (analise.paradas[i].longeDaLinha) {
                p.setPen(QPen(kCorLongeDaLinha, 3));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(centro, kRaioAnelLonge, kRaioAnelLonge);
            }
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(kCorParada);
            p.drawEllipse(centro, kRaioParada, kRaioParada);
            p.setPen(Qt::white);
            p.drawText(QRectF(centro.x() - kRaioParada, centro.y() - kRaioParada, kRaioParada * 2,
                              kRaioParada * 2),
                       Qt::AlignCenter, QString::number(analise.paradas[i].numero));
        }
        // Drawn only when there are points, since without them the scale measures nothing in the
        // picture.
        desenhaEscala(p, areaMapa, projecao.pixelsPorKm());
    }
    desenhaNorte(p, areaMapa);
    // The panel lies outside the map's rectangle and would be cut away entirely if the clip stayed
    // on.
    p.setClipping(false);
    p.setPen(QPen(QColor(200, 200, 190), 1));
    p.drawLine(areaMapa.topRight(), areaMapa.bottomRight());
    desenhaPainel(p, analise, QRectF(areaMapa.right(), 0, larguraPainel, tamanho.height()));
    // The painter must let go of the image before the result that holds it is returned; its
    // destructor would run only after the return value is made.
    p.end();
    // Moved only now, because the panel and the loops above still read the analysis.
    resultado.analise = std::move(analise);
    return resultado;
}

} // namespace korva::route_picture
