/*
 * Checks a drawn line pattern pixel by pixel against the geometry it came from, and then the
 * widget that shows it and turns clicks into line numbers. FlatnessMapDrawingOf lays out lines,
 * names and arrows for a pattern, a size and a selected line, and FlatnessMapImage paints them.
 * The helpers work out from the drawing which pixels belong to what, so that crowded spots can be
 * skipped. Drawings count y upwards and images downwards, so points are flipped before a pixel is
 * read. The widget tests mostly compare with the same offscreen picture.
 */
#include "tests/support/waits.h"
#include "ui/controls/flatnesspicture.h"

#include "core/global.h"
#include "core/settings.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zyl;

// Lets the pattern travel in a QVariant, which the test tables need for addColumn and QFETCH. It
// has to stand outside any namespace, with the full type name.
Q_DECLARE_METATYPE(zyl::TFlatnessMapPattern)

namespace {

// The alpha byte is masked off here and in Px, so that two values differ only when the colours do.
QRgb Rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }
QRgb Px(const QImage& img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }

TFlatnessMapPattern MapPattern(TMapa_Plaskosci_Metoda m, int nh = 3, int nv = 3,
                     TTyp_Pomiar_Rownoleglosc typ = _plaskosc)
{
    TFlatnessMapPattern w;
    w.Method = m;
    w.HorizontalCount = nh;
    w.VerticalCount = nv;
    w.Typ = typ;
    return w;
}

// Distance from p to the segment a-b, not to the endless line. The foot of the perpendicular is
// clamped to the ends: for a (0,0), b (10,0) and p (13,4), t is 1.3, becomes 1, and the distance
// to b is 5. A segment of no length gives t = 0 and the distance to a.
double OdlegloscOdOdcinka(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double l2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = l2 > 0 ? ((p - a).x() * ab.x() + (p - a).y() * ab.y()) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Where a drawing puts things, in image coordinates.
struct Uklad {
    // A reference, so the drawing must outlive this object.
    const TFlatnessMapDrawing& r;
    int h;
    std::vector<QRect> nazwy;     // name boxes
    std::vector<QRect> strzalki;  // arrow bounding boxes (empty: no arrow)

    Uklad(const TFlatnessMapDrawing& rysunek, const QImage& img) : r(rysunek), h(rysunek.rozmiar.height())
    {
        // The metrics are taken for the image, so the name boxes have the size of text painted at
        // that image's resolution.
        const QFontMetrics fm(FlatnessMapFont(), &img);
        for (const auto& e : r.linie) {
            nazwy.push_back(FlatnessMapNameRect(fm, e, h));
            QRect box;
            if (e.strzalka) {
                QPolygon p;
                for (const QPoint& q : e.arrowGeometry.polygon)
                    p << FlatnessMapToImage(q, h);
                box = p.boundingRect();
            }
            // A line without an arrow adds an empty box, which keeps position i the same line in
            // `linie`, `nazwy` and `strzalki`.
            strzalki.push_back(box);
        }
    }

    // Flips y: with a height of 200, drawing y 0 is row 199 and y 100 is row 99.
    QPointF Image(QPointF p) const { return QPointF(p.x(), h - 1 - p.y()); }

    // Distance from a pixel to the nearest line other than number `pomin`; callers pass -1 to
    // leave none out. With no other line it stays at 1e9, which is far from everything.
    double OdLinii(QPoint p, int pomin) const
    {
        double d = 1e9;
        for (const auto& e : r.linie)
            if (e.indeks != pomin)
                d = std::min(d, OdlegloscOdOdcinka(p, Image(e.p1), Image(e.p2)));
        return d;
    }

    // Under a name or an arrow (other than element `pomin`'s arrow).
    bool PodNapisem(QPoint p, int pomin = -1) const
    {
        // The boxes are widened by 1 pixel for names and 2 for arrows, so that pixels at their
        // edges are left out too. `pomin` excuses an arrow but not a name.
        for (std::size_t i = 0; i < nazwy.size(); ++i) {
            if (nazwy[i].adjusted(-1, -1, 1, 1).contains(p))
                return true;
            if (int(i) != pomin && !strzalki[i].isNull() && strzalki[i].adjusted(-2, -2, 2, 2).contains(p))
                return true;
        }
        return false;
    }
};

// A pixel on a line, in image coordinates, and the step across the line to
// its neighbours: a sloping line may light the pixel on either side of its
// ideal path, so the caller accepts the neighbours too. Lines along an axis
// hit their pixels exactly and have no step.
struct PunktLinii {
    QPoint p;
    QPoint wpoprzek;
};

// Finds the pixel at share t of a line by stepping along its longer axis and taking the other
// coordinate from the slope. From (20,20) to (120,60) with t = 0.5, x is 70 and y is 20 + 50 * 40
// / 100 = 40; in an image 200 high that is pixel (70,159), with a step of one row.
PunktLinii PunktNaLinii(const TFlatnessMapElement& e, double t, int h)
{
    const int dx = e.p2.x() - e.p1.x();
    const int dy = e.p2.y() - e.p1.y();
    if (std::abs(dx) >= std::abs(dy)) {
        const int x = e.p1.x() + int(std::lround(t * dx));
        // dx is 0 here only if dy is 0 as well, a line of a single point; the test avoids dividing
        // by 0.
        const double y = dx == 0 ? e.p1.y() : e.p1.y() + double(x - e.p1.x()) * dy / dx;
        return {FlatnessMapToImage(QPoint(x, int(std::lround(y))), h), dy == 0 ? QPoint() : QPoint(0, 1)};
    }
    // Here |dy| is greater than |dx|, so dy cannot be 0 in the division below.
    const int y = e.p1.y() + int(std::lround(t * dy));
    const double x = e.p1.x() + double(y - e.p1.y()) * dx / dy;
    return {FlatnessMapToImage(QPoint(int(std::lround(x)), y), h), dx == 0 ? QPoint() : QPoint(1, 0)};
}

QColor Kolor(const TFlatnessMapElement& e) { return e.zaznaczona ? kFlatnessMapSelected : kFlatnessMapLineColour; }

int LiczPiksele(const QImage& img, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Px(img, QPoint(x, y)) == Rgb(c);
    return n;
}

QImage Zrzut(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    // 3780 dots per metre are 96 per inch, which fixes the scale of text sized in points.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    // A pixel that the widget leaves unpainted stays magenta and shows up as a difference in the
    // comparison.
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

} // namespace

class TestFlatnessPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pixelsFollowTheGeometry_data();
    void pixelsFollowTheGeometry();
    void selectedLineIsThreePixelsWide();
    void tooSmallPictureIsBlankWithBorder();
    void widgetPaintsTheOffscreenPicture();
    void extendedEnvelopeSelection();
    void clickPicksTheNearestLine_data();
    void clickPicksTheNearestLine();
    void clickOnBlankPictureReportsNothing();
    void patternOfTheProgramState();
};

void TestFlatnessPicture::pixelsFollowTheGeometry_data()
{
    QTest::addColumn<TFlatnessMapPattern>("wzorzec");
    QTest::addColumn<QSize>("rozmiar");
    // Number of the selected line, or -1 for none. In a grid the horizontal lines come first: with
    // 3 of them, H1 to H3 are 0 to 2 and V3 is 5.
    QTest::addColumn<int>("zaznaczona");
    // Lines whose pixels must be seen somewhere; in crowded pictures the
    // names of one family can hide a whole line of the other.
    QTest::addColumn<double>("widoczne");
    QTest::newRow("envelope") << MapPattern(_mapa_koperta) << QSize(240, 200) << -1 << 1.0;
    QTest::newRow("envelope, falling diagonal selected") << MapPattern(_mapa_koperta) << QSize(240, 200) << 3 << 1.0;
    QTest::newRow("envelope, tall") << MapPattern(_mapa_koperta) << QSize(150, 380) << 7 << 1.0;
    QTest::newRow("grid 3x4, V3 selected") << MapPattern(_mapa_siatka, 3, 4) << QSize(300, 220) << 5 << 1.0;
    QTest::newRow("grid 7x5, H1 selected") << MapPattern(_mapa_siatka, 7, 5) << QSize(320, 260) << 0 << 1.0;
    QTest::newRow("grid 50x50") << MapPattern(_mapa_siatka, 50, 50) << QSize(900, 800) << 60 << 0.9;
    QTest::newRow("extended envelope") << MapPattern(_mapa_koperta_rozszerzona, 8, 12) << QSize(260, 240) << 2 << 1.0;
    QTest::newRow("parallelism") << MapPattern(_mapa_siatka, 4, 4, _rownoleglosc) << QSize(240, 200) << 1 << 1.0;
    QTest::newRow("squareness") << MapPattern(_mapa_koperta, 3, 3, _prostopadlosc) << QSize(240, 200) << 0 << 1.0;
    QTest::newRow("small") << MapPattern(_mapa_koperta) << QSize(90, 80) << -1 << 0.85;
}

void TestFlatnessPicture::pixelsFollowTheGeometry()
{
    QFETCH(TFlatnessMapPattern, wzorzec);
    QFETCH(QSize, rozmiar);
    QFETCH(int, zaznaczona);
    QFETCH(double, widoczne);
    const TFlatnessMapDrawing r = FlatnessMapDrawingOf(wzorzec, rozmiar, zaznaczona);
    QVERIFY(!r.linie.empty());
    const QImage img = FlatnessMapImage(r);
    QCOMPARE(img.size(), rozmiar);
    const Uklad u(r, img);
    const int h = rozmiar.height();
    // How far a pixel must be from a line to count as clear of it. A selected line is drawn wider,
    // so one in the picture raises the distance.
    const double szerokosc = std::any_of(r.linie.begin(), r.linie.end(),
                                         [](const auto& e) { return e.zaznaczona; }) ? 4.5 : 3.0;

    // Lines: their colour where nothing else is drawn near them.
    int sprawdzoneLinie = 0;
    for (const auto& e : r.linie) {
        int sprawdzone = 0;
        // Looks at 79 points of each line, from 20 to 98 percent of its length.
        for (int k = 20; k <= 98; ++k) {
            const double t = k / 100.0;
            const auto [p, wpoprzek] = PunktNaLinii(e, t, h);
            // A point under a name or an arrow, or near another line, may rightly have another
            // colour. With a line selected, "near" means less than 5.5 pixels, otherwise less than
            // 4.
            if (u.PodNapisem(p) || u.OdLinii(p, e.indeks) < szerokosc + 1)
                continue;
            ++sprawdzone;
            const QRgb c = Rgb(Kolor(e));
            const bool trafiony = Px(img, p) == c ||
                                  (!wpoprzek.isNull() && (Px(img, p + wpoprzek) == c || Px(img, p - wpoprzek) == c));
            if (!trafiony)
                QFAIL(qPrintable(QStringLiteral("line %1 at (%2, %3): %4").arg(e.indeks).arg(p.x())
                                     .arg(p.y()).arg(Px(img, p), 6, 16, QLatin1Char('0'))));
        }
        // Adds 1 if the line had at least one free point; a line hidden all along its length is
        // not counted.
        sprawdzoneLinie += sprawdzone > 0;
    }
    QVERIFY2(sprawdzoneLinie >= widoczne * r.linie.size(),
             qPrintable(QStringLiteral("%1 lines checked").arg(sprawdzoneLinie)));

    // Arrow heads: the line's colour with an arrow, background without.
    int strzalki = 0;
    for (std::size_t i = 0; i < r.linie.size(); ++i) {
        const auto& e = r.linie[i];
        const auto& w = e.arrowGeometry.polygon;
        // The mean of polygon points 2, 3 and 4 lies inside the head. The geometry is read for
        // lines without an arrow too, where the same spot must be background.
        const QPoint glowa =
            FlatnessMapToImage(QPoint(std::lround((w[2].x() + w[3].x() + w[4].x()) / 3.0),
                                std::lround((w[2].y() + w[3].y() + w[4].y()) / 3.0)), h);
        bool zajete = false;
        for (std::size_t j = 0; j < r.linie.size(); ++j)
            zajete = zajete || u.nazwy[j].adjusted(-1, -1, 1, 1).contains(glowa) ||
                     (j != i && !u.strzalki[j].isNull() &&
                      u.strzalki[j].adjusted(-2, -2, 2, 2).contains(glowa));
        // The spot is also passed over when it is close to any line, its own included, or not
        // inside the frame.
        if (zajete || u.OdLinii(glowa, -1) < szerokosc || !QRect(QPoint(1, 1), rozmiar - QSize(2, 2)).contains(glowa))
            continue;
        QCOMPARE(Px(img, glowa), e.strzalka ? Rgb(Kolor(e)) : Rgb(kFlatnessMapBackground));
        strzalki += e.strzalka;
    }
    // Without this the loop would also pass if all the heads had been skipped.
    QVERIFY(strzalki > 0);

    // Names: text in the line's colour on white, hiding the lines beneath.
    int nazwy = 0;
    int pauses = 0;  // white pixels on a line's own path under its name
    for (std::size_t i = 0; i < r.linie.size(); ++i) {
        const QRect n = u.nazwy[i];
        // A name that leaves the picture, or meets another name or an arrow, has pixels with more
        // than one owner and is not judged.
        bool nakladka = !QRect(QPoint(0, 0), rozmiar).contains(n);
        for (std::size_t j = 0; j < r.linie.size(); ++j)
            nakladka = nakladka || (j != i && (u.nazwy[j].intersects(n) ||
                                               (!u.strzalki[j].isNull() && u.strzalki[j].intersects(n))));
        if (nakladka)
            continue;
        // Each pixel of the box must be either the line's colour or background, so smoothed text
        // or a line of another colour showing through fails.
        int tekst = 0;
        for (int y = n.top(); y <= n.bottom(); ++y)
            for (int x = n.left(); x <= n.right(); ++x) {
                const QRgb c = Px(img, QPoint(x, y));
                if (c == Rgb(Kolor(r.linie[i])))
                    ++tekst;
                else if (c != Rgb(kFlatnessMapBackground))
                    QFAIL(qPrintable(QStringLiteral("name %1 at (%2, %3)").arg(i).arg(x).arg(y)));
            }
        QVERIFY2(tekst > 0, qPrintable(QStringLiteral("name %1 not written").arg(i)));
        ++nazwy;
        // A line running through its own name has the colour of the text and passes the check
        // above. So the white pixels on the path of horizontal and vertical lines are counted as
        // well: there must be some where the name interrupts the line.
        const QPoint a = FlatnessMapToImage(r.linie[i].p1, h);
        const QPoint b = FlatnessMapToImage(r.linie[i].p2, h);
        for (int y = n.top(); y <= n.bottom(); ++y)
            for (int x = n.left(); x <= n.right(); ++x)
                if ((a.y() == b.y() && y == a.y()) || (a.x() == b.x() && x == a.x()))
                    pauses += Px(img, QPoint(x, y)) == Rgb(kFlatnessMapBackground);
    }
    QVERIFY(nazwy > 0);
    QVERIFY(pauses > 0);

    // Background everywhere else.
    for (int y = 1; y < rozmiar.height() - 1; y += 3)
        for (int x = 1; x < rozmiar.width() - 1; x += 3) {
            // Every third pixel in both directions is tried, inside the frame. It must be white
            // unless a name, an arrow or a line is near.
            const QPoint p(x, y);
            if (u.PodNapisem(p) || u.OdLinii(p, -1) < szerokosc)
                continue;
            if (Px(img, p) != Rgb(kFlatnessMapBackground))
                QFAIL(qPrintable(QStringLiteral("background at (%1, %2)").arg(x).arg(y)));
        }

    // A black frame of one pixel.
    for (int x = 0; x < rozmiar.width(); ++x) {
        // The frame has the same colour as unselected lines and runs through the corners, over
        // anything else drawn there.
        QCOMPARE(Px(img, QPoint(x, 0)), Rgb(kFlatnessMapLineColour));
        QCOMPARE(Px(img, QPoint(x, rozmiar.height() - 1)), Rgb(kFlatnessMapLineColour));
    }
    for (int y = 0; y < rozmiar.height(); ++y) {
        QCOMPARE(Px(img, QPoint(0, y)), Rgb(kFlatnessMapLineColour));
        QCOMPARE(Px(img, QPoint(rozmiar.width() - 1, y)), Rgb(kFlatnessMapLineColour));
    }

    // Red only with a line selected.
    const bool czerwona = std::any_of(r.linie.begin(), r.linie.end(), [](const auto& e) { return e.zaznaczona; });
    QCOMPARE(LiczPiksele(img, kFlatnessMapSelected) > 0, czerwona);
}

void TestFlatnessPicture::selectedLineIsThreePixelsWide()
{
    // Grid 3 x 3 in 240 x 200: H2 at y 100 (image row 99), V2 at x 120.
    const TFlatnessMapDrawing r = FlatnessMapDrawingOf(MapPattern(_mapa_siatka), QSize(240, 200), 1);
    const QImage img = FlatnessMapImage(r);
    // These columns are clear of the upright lines, the arrows and the names, so the thickness can
    // be read straight down.
    for (int x : {75, 95, 170, 200}) {
        // Rows 98 to 100 must be red, and 96 and 102 white again; the rows directly beside the
        // line are not tested.
        for (int dy : {-1, 0, 1})
            QCOMPARE(Px(img, QPoint(x, 99 + dy)), Rgb(kFlatnessMapSelected));
        for (int dy : {-3, 3})
            QCOMPARE(Px(img, QPoint(x, 99 + dy)), Rgb(kFlatnessMapBackground));
    }
    // An unselected line is one pixel wide.
    for (int y : {40, 70, 125, 135}) {
        QCOMPARE(Px(img, QPoint(120, y)), Rgb(kFlatnessMapLineColour));
        QCOMPARE(Px(img, QPoint(119, y)), Rgb(kFlatnessMapBackground));
        QCOMPARE(Px(img, QPoint(121, y)), Rgb(kFlatnessMapBackground));
    }
    // Black lines drawn later cross the red one.
    QCOMPARE(Px(img, QPoint(120, 99)), Rgb(kFlatnessMapLineColour));
}

void TestFlatnessPicture::tooSmallPictureIsBlankWithBorder()
{
    for (const QSize s : {QSize(40, 100), QSize(100, 40), QSize(3, 3)}) {
        const QImage img = FlatnessMapImage(FlatnessMapDrawingOf(MapPattern(_mapa_koperta), s, 0));
        QCOMPARE(img.size(), s);
        // The corners belong to two sides each, hence the 4 taken off. A 3 x 3 picture has 6 + 6 -
        // 4 = 8 black pixels and 1 white one.
        QCOMPARE(LiczPiksele(img, kFlatnessMapLineColour), 2 * s.width() + 2 * s.height() - 4);
        QCOMPARE(LiczPiksele(img, kFlatnessMapBackground), (s.width() - 2) * (s.height() - 2));
    }
    // A size of 0 x 0 gives a null image, not a blank one with a frame.
    QVERIFY(FlatnessMapImage(FlatnessMapDrawingOf(MapPattern(_mapa_koperta), QSize(0, 0), 0)).isNull());
}

void TestFlatnessPicture::widgetPaintsTheOffscreenPicture()
{
    TFlatnessPicture w;
    w.resize(260, 210);
    w.MapaWyswietl(MapPattern(_mapa_siatka, 4, 3), 4);
    QCOMPARE(w.SelectedItem(), 4);
    // Built apart from the widget from the same pattern, size and selection; equality then means
    // that the widget adds nothing of its own.
    const QImage oczekiwany = FlatnessMapImage(FlatnessMapDrawingOf(MapPattern(_mapa_siatka, 4, 3), QSize(260, 210), 4));
    QCOMPARE(Zrzut(w), oczekiwany);
    QCOMPARE(w.Image(QSize(260, 210)), oczekiwany);
    // A report picture of another size is drawn anew for that size.
    QCOMPARE(w.Image(QSize(400, 300)),
             FlatnessMapImage(FlatnessMapDrawingOf(MapPattern(_mapa_siatka, 4, 3), QSize(400, 300), 4)));
    // A resize redraws for the new size.
    w.resize(180, 300);
    QCOMPARE(Zrzut(w), FlatnessMapImage(FlatnessMapDrawingOf(MapPattern(_mapa_siatka, 4, 3), QSize(180, 300), 4)));
}

void TestFlatnessPicture::extendedEnvelopeSelection()
{
    TFlatnessPicture w;
    w.resize(240, 200);
    // Shown as the page shows it: no line in red, whatever is selected.
    w.MapaWyswietl(MapPattern(_mapa_koperta_rozszerzona, 5, 5), 3);
    QImage img = Zrzut(w);
    QCOMPARE(LiczPiksele(img, kFlatnessMapSelected), 0);
    QVERIFY(LiczPiksele(img, kFlatnessMapLineColour) > 0);
    // Drawn directly, the selection shows: line 3 is the horizontal line at a
    // third of the height (y 73, image row 126).
    w.MapaWyswietlKopertaRozszerzona(MapPattern(_mapa_siatka, 5, 5), 3);
    img = Zrzut(w);
    for (int y : {125, 126, 127})
        QCOMPARE(Px(img, QPoint(110, y)), Rgb(kFlatnessMapSelected));
    QCOMPARE(w.Drawing().linie.size(), std::size_t(10));
}

void TestFlatnessPicture::clickPicksTheNearestLine_data()
{
    QTest::addColumn<TFlatnessMapPattern>("wzorzec");
    QTest::addColumn<QPoint>("klik");  // control coordinates, y downwards
    QTest::addColumn<int>("os");
    // 240 x 200: picture y 20 is row 179, y 180 is row 19.
    QTest::newRow("envelope bottom edge") << MapPattern(_mapa_koperta) << QPoint(70, 176) << 0;
    QTest::newRow("envelope top edge") << MapPattern(_mapa_koperta) << QPoint(70, 22) << 4;
    QTest::newRow("envelope rising diagonal") << MapPattern(_mapa_koperta) << QPoint(170, 58) << 1;
    QTest::newRow("envelope falling diagonal") << MapPattern(_mapa_koperta) << QPoint(170, 141) << 3;
    QTest::newRow("grid H3") << MapPattern(_mapa_siatka, 3, 4) << QPoint(120, 25) << 2;
    QTest::newRow("grid V4") << MapPattern(_mapa_siatka, 3, 4) << QPoint(215, 120) << 6;
    // Row 139 is picture y 60, midway between H1 (20) and H2 (100).
    QTest::newRow("grid midway") << MapPattern(_mapa_siatka, 3, 3) << QPoint(70, 139) << 0;
    // One row higher is picture y 61: 41 from H1 but 39 from H2, so the answer changes to 1.
    QTest::newRow("grid just above midway") << MapPattern(_mapa_siatka, 3, 3) << QPoint(70, 138) << 1;
}

void TestFlatnessPicture::clickPicksTheNearestLine()
{
    QFETCH(TFlatnessMapPattern, wzorzec);
    QFETCH(QPoint, klik);
    QFETCH(int, os);
    TFlatnessPicture w;
    w.resize(240, 200);
    w.MapaWyswietl(wzorzec, -1);
    // The search works on the widget's size and pattern and needs no shown window; the same point
    // is then sent as a real click.
    QCOMPARE(w.MapaNajblizszaOs(klik), os);
    std::vector<int> kliki;
    w.OnLineClick = [&](int i) { kliki.push_back(i); };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));
    // The right button comes first and must report nothing, so that the list ends up with just the
    // one entry of the left click.
    QTest::mouseClick(&w, Qt::RightButton, {}, klik);
    QTest::mouseClick(&w, Qt::LeftButton, {}, klik);
    QCOMPARE(kliki, std::vector<int>{os});
}

void TestFlatnessPicture::clickOnBlankPictureReportsNothing()
{
    TFlatnessPicture w;
    w.resize(40, 40);
    w.MapaWyswietl(MapPattern(_mapa_koperta), -1);
    // A blank picture answers 0, which is also the number of a real line. The answer alone cannot
    // tell the two apart, so the click handler has to keep quiet by itself.
    QCOMPARE(w.MapaNajblizszaOs(QPoint(20, 20)), 0);
    bool klik = false;
    w.OnLineClick = [&](int) { klik = true; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!klik);
}

void TestFlatnessPicture::patternOfTheProgramState()
{
    TSettingsValues& u = ProgramSettings();
    // A full copy, because `u` refers to the program's settings themselves and the lines below
    // change them.
    const TSettingsValues zapas = u;
    const auto typ = typ_pomiaru_rownoleglosc;
    u.Mapa_Plaskosci_Metoda = _mapa_siatka;
    u.Mapa_Plaskosci_Liczba_Poziomych = 5;
    u.Mapa_Plaskosci_Liczba_Pionowych = 4;
    typ_pomiaru_rownoleglosc = _plaskosc;
    TFlatnessPicture w;
    w.resize(240, 200);
    // Given just a number, the widget takes method, counts and type from the program state set
    // above.
    w.MapaWyswietl(6);
    const TFlatnessMapDrawing r = w.Drawing();
    QCOMPARE(r.linie.size(), std::size_t(9));
    // Five horizontal lines take 0 to 4, so V1 is 5 and V2 is 6; 5 + 4 makes the nine lines.
    QCOMPARE(r.linie[6].nazwa, QStringLiteral("V2"));
    QVERIFY(r.linie[6].zaznaczona);
    // The settings and the type are global to the process, so both are put back for code that runs
    // later.
    u = zapas;
    typ_pomiaru_rownoleglosc = typ;
}

QTEST_MAIN(TestFlatnessPicture)
#include "test_flatnesspicture.moc"
