/*
 * Draws a flatness measurement pattern with QPainter, on screen and offscreen through the same
 * FlatnessMapDraw. The control stores only a pattern, a selected index and an envelope flag;
 * painting, clicks and Image each work the drawing out again from these, so a resize needs no
 * extra handling. Drawings count y upwards while Qt counts it downwards, so points pass through
 * FlatnessMapToImage before they are painted or compared with the mouse.
 */
#include "ui/controls/flatnesspicture.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

namespace zyl {

namespace {

// 96 dpi in dots per metre.
constexpr int kDotsPerMetre = 3780;

QColor KolorLinii(const TFlatnessMapElement& e)
{
    return e.zaznaczona ? kFlatnessMapSelected : kFlatnessMapLineColour;
}

void UstawPioro(QPainter& p, const TFlatnessMapElement& e, bool doLinii)
{
    const QColor c = KolorLinii(e);
    // Arrows keep the 1-pixel pen even when selected, since a wider outline would enlarge the
    // filled shape.
    const int szerokosc = doLinii && e.zaznaczona ? 3 : 1;
    p.setPen(QPen(c, szerokosc, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
}

} // namespace

QFont FlatnessMapFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

QRect FlatnessMapNameRect(const QFontMetrics& fm, const TFlatnessMapElement& e, int wysokosc)
{
    const int w = fm.horizontalAdvance(e.nazwa);
    const int h = fm.height();
    const QPoint a = e.arrowGeometry.kotwica;
    // Half the height is added because y still counts upwards here. With anchor (50, 40), a 20 x
    // 14 text and 100 rows, the corner (40, 47) becomes (40, 52), and the anchor's own row is 59.
    const QPoint lewyGorny = FlatnessMapToImage(QPoint(a.x() - w / 2, a.y() + h / 2), wysokosc);
    return QRect(lewyGorny, QSize(w, h));
}

void MapaRysujLinie(QPainter& p, int wysokosc, QPoint p1, QPoint p2)
{
    p.drawLine(FlatnessMapToImage(p1, wysokosc), FlatnessMapToImage(p2, wysokosc));
}

void MapaRysujStrzalka(QPainter& p, int wysokosc, const TFlatnessMapElement& e)
{
    if (e.strzalka) {
        QPolygon polygon;
        for (const QPoint& q : e.arrowGeometry.polygon)
            polygon << FlatnessMapToImage(q, wysokosc);
        p.drawPolygon(polygon);
    }
    if (e.nazwa.isEmpty())
        return;
    p.setFont(FlatnessMapFont());
    const QRect r = FlatnessMapNameRect(p.fontMetrics(), e, wysokosc);
    // Blanks out whatever runs under the name, so it has to come before the text.
    p.fillRect(r, kFlatnessMapBackground);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, e.nazwa);
}

void FlatnessMapDraw(QPainter& p, const TFlatnessMapDrawing& rysunek)
{
    const int w = rysunek.rozmiar.width();
    const int h = rysunek.rozmiar.height();
    if (w <= 0 || h <= 0 || !p.isActive())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // The border is what remains of this full fill once the inside is painted white; a picture at
    // most 2 pixels wide or high has no inside and stays in the line colour.
    p.fillRect(QRect(0, 0, w, h), kFlatnessMapLineColour);
    if (w > 2 && h > 2)
        p.fillRect(QRect(1, 1, w - 2, h - 2), kFlatnessMapBackground);
    for (const TFlatnessMapElement& e : rysunek.linie) {
        UstawPioro(p, e, true);
        MapaRysujLinie(p, h, e.p1, e.p2);
    }
    // A second pass, so that no line is drawn across a name or arrow painted earlier.
    for (const TFlatnessMapElement& e : rysunek.linie) {
        UstawPioro(p, e, false);
        MapaRysujStrzalka(p, h, e);
    }
    p.restore();
}

QImage FlatnessMapImage(const TFlatnessMapDrawing& rysunek)
{
    if (rysunek.rozmiar.isEmpty())
        return QImage();
    QImage obraz(rysunek.rozmiar, QImage::Format_RGB32);
    // The resolution must be set before drawing, because the font size is in points: 8 points at
    // 96 dpi are 8 * 96 / 72, about 11 pixels.
    obraz.setDotsPerMeterX(kDotsPerMetre);
    obraz.setDotsPerMeterY(kDotsPerMetre);
    obraz.fill(kFlatnessMapBackground);
    QPainter p(&obraz);
    FlatnessMapDraw(p, rysunek);
    return obraz;
}

TFlatnessPicture::TFlatnessPicture(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing the background, which is sound only while FlatnessMapDraw covers the
    // whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFlatnessPicture::MapaWyswietl(const TFlatnessMapPattern& wzorzec, int zaznaczona)
{
    FPattern = wzorzec;
    FSelected = zaznaczona;
    // Reset here, or the envelope of an earlier call would still be drawn.
    FExtendedEnvelope = false;
    update();
}

void TFlatnessPicture::MapaWyswietl(int zaznaczona)
{
    MapaWyswietl(FlatnessMapPatternFromProgramState(), zaznaczona);
}

void TFlatnessPicture::MapaWyswietlKopertaRozszerzona(const TFlatnessMapPattern& wzorzec, int zaznaczona)
{
    FPattern = wzorzec;
    FSelected = zaznaczona;
    FExtendedEnvelope = true;
    update();
}

TFlatnessMapDrawing TFlatnessPicture::DrawingFor(QSize rozmiar) const
{
    return FExtendedEnvelope ? FlatnessMapExtendedEnvelopeDrawing(FPattern, rozmiar, FSelected)
                               : FlatnessMapDrawingOf(FPattern, rozmiar, FSelected);
}

TFlatnessMapDrawing TFlatnessPicture::Drawing() const
{
    return DrawingFor(size());
}

QImage TFlatnessPicture::Image(QSize rozmiar) const
{
    return FlatnessMapImage(DrawingFor(rozmiar));
}

int TFlatnessPicture::MapaNajblizszaOs(QPoint pozycja) const
{
    const TFlatnessMapDrawing r = Drawing();
    const QPoint p = FlatnessMapToImage(pozycja, r.rozmiar.height());  // the flip is its own inverse
    return zyl::MapaNajblizszaOs(r, p.x(), p.y());
}

void TFlatnessPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FlatnessMapDraw(p, Drawing());
}

void TFlatnessPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnLineClick) {
        const TFlatnessMapDrawing r = Drawing();
        // Without lines the nearest index would be 0, which the handler could not tell from the
        // first line.
        if (!r.linie.empty()) {
            const QPoint p = FlatnessMapToImage(event->position().toPoint(), r.rozmiar.height());
            OnLineClick(zyl::MapaNajblizszaOs(r, p.x(), p.y()));
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace zyl
