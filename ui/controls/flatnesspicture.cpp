#include "ui/controls/flatnesspicture.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

namespace zyl {

namespace {

// 96 dpi in dots per metre.
constexpr int kKropekNaMetr = 3780;

QColor KolorLinii(const TMapaElement& e)
{
    return e.zaznaczona ? kMapaZaznaczona : kMapaLinia;
}

void UstawPioro(QPainter& p, const TMapaElement& e, bool doLinii)
{
    const QColor c = KolorLinii(e);
    const int szerokosc = doLinii && e.zaznaczona ? 3 : 1;
    p.setPen(QPen(c, szerokosc, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
}

} // namespace

QFont MapaCzcionka()
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

QRect MapaProstokatNazwy(const QFontMetrics& fm, const TMapaElement& e, int wysokosc)
{
    const int w = fm.horizontalAdvance(e.nazwa);
    const int h = fm.height();
    const QPoint a = e.geometriaStrzalki.kotwica;
    const QPoint lewyGorny = MapaDoObrazu(QPoint(a.x() - w / 2, a.y() + h / 2), wysokosc);
    return QRect(lewyGorny, QSize(w, h));
}

void MapaRysujLinie(QPainter& p, int wysokosc, QPoint p1, QPoint p2)
{
    p.drawLine(MapaDoObrazu(p1, wysokosc), MapaDoObrazu(p2, wysokosc));
}

void MapaRysujStrzalka(QPainter& p, int wysokosc, const TMapaElement& e)
{
    if (e.strzalka) {
        QPolygon wielokat;
        for (const QPoint& q : e.geometriaStrzalki.wielokat)
            wielokat << MapaDoObrazu(q, wysokosc);
        p.drawPolygon(wielokat);
    }
    if (e.nazwa.isEmpty())
        return;
    p.setFont(MapaCzcionka());
    const QRect r = MapaProstokatNazwy(p.fontMetrics(), e, wysokosc);
    p.fillRect(r, kMapaTlo);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, e.nazwa);
}

void MapaRysuj(QPainter& p, const TMapaRysunek& rysunek)
{
    const int w = rysunek.rozmiar.width();
    const int h = rysunek.rozmiar.height();
    if (w <= 0 || h <= 0 || !p.isActive())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.fillRect(QRect(0, 0, w, h), kMapaLinia);
    if (w > 2 && h > 2)
        p.fillRect(QRect(1, 1, w - 2, h - 2), kMapaTlo);
    for (const TMapaElement& e : rysunek.linie) {
        UstawPioro(p, e, true);
        MapaRysujLinie(p, h, e.p1, e.p2);
    }
    for (const TMapaElement& e : rysunek.linie) {
        UstawPioro(p, e, false);
        MapaRysujStrzalka(p, h, e);
    }
    p.restore();
}

QImage MapaObraz(const TMapaRysunek& rysunek)
{
    if (rysunek.rozmiar.isEmpty())
        return QImage();
    QImage obraz(rysunek.rozmiar, QImage::Format_RGB32);
    obraz.setDotsPerMeterX(kKropekNaMetr);
    obraz.setDotsPerMeterY(kKropekNaMetr);
    obraz.fill(kMapaTlo);
    QPainter p(&obraz);
    MapaRysuj(p, rysunek);
    return obraz;
}

TFlatnessPicture::TFlatnessPicture(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFlatnessPicture::MapaWyswietl(const TMapaWzorzec& wzorzec, int zaznaczona)
{
    FWzorzec = wzorzec;
    FZaznaczona = zaznaczona;
    FKopertaRozszerzona = false;
    update();
}

void TFlatnessPicture::MapaWyswietl(int zaznaczona)
{
    MapaWyswietl(MapaWzorzecZeStanuProgramu(), zaznaczona);
}

void TFlatnessPicture::MapaWyswietlKopertaRozszerzona(const TMapaWzorzec& wzorzec, int zaznaczona)
{
    FWzorzec = wzorzec;
    FZaznaczona = zaznaczona;
    FKopertaRozszerzona = true;
    update();
}

TMapaRysunek TFlatnessPicture::RysunekDla(QSize rozmiar) const
{
    return FKopertaRozszerzona ? MapaRysunekKopertaRozszerzona(FWzorzec, rozmiar, FZaznaczona)
                               : MapaRysunek(FWzorzec, rozmiar, FZaznaczona);
}

TMapaRysunek TFlatnessPicture::Rysunek() const
{
    return RysunekDla(size());
}

QImage TFlatnessPicture::Obraz(QSize rozmiar) const
{
    return MapaObraz(RysunekDla(rozmiar));
}

int TFlatnessPicture::MapaNajblizszaOs(QPoint pozycja) const
{
    const TMapaRysunek r = Rysunek();
    const QPoint p = MapaDoObrazu(pozycja, r.rozmiar.height());  // the flip is its own inverse
    return zyl::MapaNajblizszaOs(r, p.x(), p.y());
}

void TFlatnessPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    MapaRysuj(p, Rysunek());
}

void TFlatnessPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnLineClick) {
        const TMapaRysunek r = Rysunek();
        if (!r.linie.empty()) {
            const QPoint p = MapaDoObrazu(event->position().toPoint(), r.rozmiar.height());
            OnLineClick(zyl::MapaNajblizszaOs(r, p.x(), p.y()));
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace zyl
