#include "app/pages/positioning/positioningcharts.h"

#include "app/pages/charttitle.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioninggrid.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/positioning/positioningtext.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/gridhelpers.h"

#include <QtCore/QDate>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Chart abscissae are computed by the same formula each time; the tolerance
// only absorbs unit conversions.
bool rowne(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

struct TMean {
    double dystans = 0.0;
    double wartosc = 0.0;
};

// The mean target and value of point p over cycles 0..c, measured values
// only; point `pt` itself when no cycle has one.
template <class Value>
TMean measuredMean(const TCykl& cykl, int c, int p, const TP& pt, Value wartosc)
{
    double sD = 0.0, sV = 0.0;
    int n = 0;
    for (int i = 0; i <= c; ++i) {
        const TC& r = cykl[i];
        if (p >= r.Punkt.Count() || !IsMeasured(wartosc(r.Punkt[p])))
            continue;
        sD += r.Punkt[p].Dystans;
        sV += wartosc(r.Punkt[p]);
        ++n;
    }
    if (n == 0)
        return {pt.Dystans, wartosc(pt)};
    return {sD / n, sV / n};
}

} // namespace

void TPositioningLiveCharts::build(QTabWidget* zakladki, QObject* filtr)
{
    static const char* const kWykresy[3] = {"PozycjonowanieWykresChart", "PozycjonowanieWykresXChart",
                                            "PozycjonowanieWykresYChart"};
    static const char* const kSiatki[3] = {"PozycjonowanieOdchylkaStringGrid", "PozycjonowanieOdchylkaXStringGrid",
                                           "PozycjonowanieOdchylkaYStringGrid"};
    static const char* const kZakladki[3] = {"PozycjonowanieWykresXTabSheet", "PozycjonowanieWykresYTabSheet",
                                             "PozycjonowanieWykresZTabSheet"};
    // Per chart: zero line, forward line, reverse line, forward points, reverse points.
    static const char* const kSerie[3][5] = {
        {"PozycjonowanieLiniaZeraLineSeries", "PozycjonowaniePomiarDoPrzoduLineSeries",
         "PozycjonowaniePomiarDoTyluLineSeries", "PozycjonowaniePomiaryDoPrzoduLineSeries",
         "PozycjonowaniePomiaryDoTyluLineSeries"},
        {"PozycjonowanieLiniaZeraXLineSeries", "PozycjonowaniePomiarDoPrzoduXLineSeries",
         "PozycjonowaniePomiarDoTyluXLineSeries", "PozycjonowaniePomiaryDoPrzoduXLineSeries",
         "PozycjonowaniePomiaryDoTyluXLineSeries"},
        {"PozycjonowanieLiniaZeraYLineSeries", "PozycjonowaniePomiarDoPrzoduYLineSeries",
         "PozycjonowaniePomiarDoTyluYLineSeries", "PozycjonowaniePomiaryDoPrzoduYLineSeries",
         "PozycjonowaniePomiaryDoTyluYLineSeries"}};
    for (int i = 0; i < 3; ++i) {
        const std::size_t k = std::size_t(i);
        auto* zakladka = new QWidget;
        zakladka->setObjectName(QString::fromLatin1(kZakladki[i]));
        auto* zl = new QHBoxLayout(zakladka);
        zl->setContentsMargins(2, 2, 2, 2);
        auto* w = new TChart(zakladka);
        w->setObjectName(QString::fromLatin1(kWykresy[i]));
        w->setMinimumSize(200, 160);
        w->setLegendVisible(false);
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        TChartHelper::DefaultConfig(w);
        auto nazwa = [i](int seria) { return QString::fromLatin1(kSerie[i][seria]); };
        m_liniaZera[k] = w->addLineSeries(nazwa(0));
        m_liniaZera[k]->setTitle(QStringLiteral("Linia zera"));
        m_liniaZera[k]->setColor(Qt::black);
        m_pomiarDoPrzodu[k] = w->addLineSeries(nazwa(1));
        m_pomiarDoPrzodu[k]->setTitle(QStringLiteral("Pomiar do przodu"));
        m_pomiarDoPrzodu[k]->setColor(Qt::blue);
        m_pomiarDoPrzodu[k]->setPointerVisible(true);
        m_pomiarDoTylu[k] = w->addLineSeries(nazwa(2));
        m_pomiarDoTylu[k]->setTitle(QStringLiteral("Pomiar do ty\u0142u"));
        m_pomiarDoTylu[k]->setColor(Qt::red);
        m_pomiarDoTylu[k]->setPointerVisible(true);
        m_pomiaryDoPrzodu[k] = w->addPointSeries(nazwa(3));
        m_pomiaryDoPrzodu[k]->setTitle(QStringLiteral("Pomiary do przodu"));
        m_pomiaryDoPrzodu[k]->setColor(Qt::blue);
        m_pomiaryDoTylu[k] = w->addPointSeries(nazwa(4));
        m_pomiaryDoTylu[k]->setTitle(QStringLiteral("Pomiary do ty\u0142u"));
        m_pomiaryDoTylu[k]->setColor(Qt::red);
        m_wykres[k] = w;
        zl->addWidget(w, 3);

        auto* s = new TExtStringGrid(zakladka);
        s->setObjectName(QString::fromLatin1(kSiatki[i]));
        s->SetColCount(3);
        s->SetRowCount(2);
        s->SetFixedRows(1);
        s->SetFixedCols(1);
        s->setMinimumWidth(240);
        SetDeviationGridDrawing(s);
        s->installEventFilter(filtr);
        s->viewport()->installEventFilter(filtr);
        for (QAbstractItemView* v : s->findChildren<QAbstractItemView*>())
            v->viewport()->installEventFilter(filtr);
        // A read-only list: Tab goes on to the next control, not cell by cell.
        s->setTabKeyNavigation(false);
        m_odchylka[k] = s;
        zl->addWidget(s, 1);
        zakladki->addTab(zakladka, i == 0 ? L("InfoDyst", "Distance") : (i == 1 ? QStringLiteral("Y") : QStringLiteral("Z")));
    }
}

int TPositioningLiveCharts::gridOf(const QObject* obiekt) const
{
    const auto* w = qobject_cast<const QWidget*>(obiekt);
    if (!w)
        return -1;
    for (int i = 0; i < 3; ++i) {
        TExtStringGrid* s = m_odchylka[std::size_t(i)];
        if (w == s->viewport() || s->isAncestorOf(w))
            return i;
    }
    return -1;
}

void TPositioningLiveCharts::showGrids(bool widoczne)
{
    for (TExtStringGrid* s : m_odchylka)
        s->setVisible(widoczne);
}

void TPositioningLiveCharts::fitGrids()
{
    for (int i = 0; i < 3; ++i)
        fitGrid(i);
}

void TPositioningLiveCharts::fitGrid(int i)
{
    SetDeviationGridWidths(*m_odchylka[std::size_t(i)], m_scrollbar,
                                  Pozycjonowanie_Pomiar_Jednokierunkowy.load());
}

bool TPositioningLiveCharts::numerPunktuOs() const
{
    return m_numerPunktu && m_numerPunktu->isChecked();
}

double TPositioningLiveCharts::targetX(double dystans) const
{
    return DystToDystUnit(TypDystansUnit(_typ_dystans), dystans);
}

double TPositioningLiveCharts::chartX(int p, double dystans) const
{
    return numerPunktuOs() ? double(p + 1) : targetX(dystans);
}

QString TPositioningLiveCharts::addedTargetText(double dystans, bool glowny, bool metodaLiniowa) const
{
    if (glowny && Is_Rotary_Pomiar.load()) {
        if (TypDystansUnit(_typ_dystans) == _asec)
            return ArcsecToDegStr(static_cast<long long>(std::trunc(dystans)));
        return formatFixed(targetX(dystans), 3);
    }
    const TDystans_Unit du = Dystans_Unit.load();
    const double v = targetX(dystans);
    if (du != _mm && du != _um)
        return formatFixed(v, 6);
    if (!metodaLiniowa)
        return formatGeneral(v);
    return formatFixed(v, m_cyfry);
}

void TPositioningLiveCharts::setRows(int wiersze)
{
    for (TExtStringGrid* s : m_odchylka)
        s->SetRowCount(std::max(2, wiersze));
}

void TPositioningLiveCharts::storeDrawn(TKierunek_Pomiar k, int p, double x, double t)
{
    std::vector<TDrawnPoint>& r = rysowane(k);
    if (p < 0)
        return;
    if (int(r.size()) <= p)
        r.resize(std::size_t(p) + 1);
    r[std::size_t(p)] = TDrawnPoint{true, x, t};
}

void TPositioningLiveCharts::moveMeanPoint(TKierunek_Pomiar k, int p, double dystans, const std::array<double, 3>& y)
{
    const std::array<TLineSeries*, 3>& linie = k == _w_przod ? m_pomiarDoPrzodu : m_pomiarDoTylu;
    const double xm = chartX(p, dystans);
    const double tm = targetX(dystans);
    const TDrawnPoint stary = p < int(rysowane(k).size()) ? rysowane(k)[std::size_t(p)] : TDrawnPoint{};
    if (stary.jest) {
        removeSeriesPoint(linie[0], stary.x);
        removeSeriesPoint(linie[1], stary.t);
        removeSeriesPoint(linie[2], stary.t);
    }
    setLinePoint(linie[0], xm, y[0]);
    setLinePoint(linie[1], tm, y[1]);
    setLinePoint(linie[2], tm, y[2]);
    storeDrawn(k, p, xm, tm);
}

void TPositioningLiveCharts::removeSeriesPoint(TXYSeries* seria, double x)
{
    // The newest of the points at that abscissa (equal abscissae keep their
    // order of adding).
    for (int i = seria->count() - 1; i >= 0; --i) {
        if (rowne(seria->x(i), x)) {
            seria->deletePoint(i);
            return;
        }
    }
}

void TPositioningLiveCharts::setLinePoint(TXYSeries* seria, double x, double y)
{
    // Used for the mean lines: one point per target, replaced in place.
    for (int i = seria->count() - 1; i >= 0; --i) {
        if (rowne(seria->x(i), x)) {
            seria->setPoint(i, x, y);
            return;
        }
    }
    seria->add(x, y);
}

void TPositioningLiveCharts::showTitle(int c, int n)
{
    const QString poz = L("InfoWykPoz", "Positioning");
    std::array<QString, 3> t{
        Is_Rotary_Pomiar.load() ? L("InfoWykPozAng", "Angular positioning") : TitleWithDate(poz + QStringLiteral(" - X"), m_data),
        TitleWithDate(poz + QStringLiteral(" - Y"), m_data), TitleWithDate(poz + QStringLiteral(" - Z"), m_data)};
    // A chart title is HTML: a line break is <br>, a "\n" would be a blank.
    for (QString& s : t)
        s = s.toHtmlEscaped();
    if (Is_Pomiar_Start.load()) {
        const QString druga = L("InfoCykl", "Cycle") + QStringLiteral(" - ") + QString::number(c + 1)
                              + QStringLiteral(" / ") + L("InfoPunkt", "Point") + QStringLiteral(" - ")
                              + QString::number(n + 1);
        const QString linia = QStringLiteral("<br>") + druga.toHtmlEscaped();
        for (QString& s : t)
            s += linia;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        m_wykres[i]->setTitle(QString());
        m_wykres[i]->setTitle(t[i]);
    }
}

void TPositioningLiveCharts::showAxes()
{
    const QString u = DystUnitText(TypDystansUnit(_typ_dystans));
    const QString u1 = DystUnitText(TypDystansUnit(_typ_odchylka));
    const QString pion = L("InfoBlad", "Error") + QStringLiteral(" [") + u1 + QStringLiteral("]");
    const QString dyst = L("InfoDyst", "Distance") + QStringLiteral(" [") + u + QStringLiteral("]");
    const double najmniejszy = DeviationLeastSpan(TypDystansUnit(_typ_odchylka));
    for (TChart* w : m_wykres) {
        w->leftAxis()->setTitle(pion);
        w->leftAxis()->setLeastSpan(najmniejszy);
    }
    if (numerPunktuOs())
        m_wykres[0]->bottomAxis()->setTitle(L("InfoNrPunkt", "Point number"));
    else if (Is_Rotary_Pomiar.load())
        m_wykres[0]->bottomAxis()->setTitle(L("InfoKat", "Angle") + QStringLiteral(" [") + u + QStringLiteral("]"));
    else
        m_wykres[0]->bottomAxis()->setTitle(dyst);
    m_wykres[1]->bottomAxis()->setTitle(dyst);
    m_wykres[2]->bottomAxis()->setTitle(dyst);
}

void TPositioningLiveCharts::setHeaders()
{
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const QString ut = DystUnitText(u);
    const QString u1t = DystUnitText(TypDystansUnit(_typ_odchylka));
    const bool jedno = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    const QString ref = L("Ref", "Ref");
    for (std::size_t i = 0; i < 3; ++i) {
        TExtStringGrid* s = m_odchylka[i];
        s->SetColCount(DeviationColumnCount(jedno));
        QString pierwsza;
        if (!noref)
            pierwsza = L("InfoNr", "No.");
        else if (i == 0)
            pierwsza = u == _asec ? ref : ref + QStringLiteral(" [") + ut + QStringLiteral("]");
        else
            pierwsza = ref + QStringLiteral(" [") + ut + QStringLiteral("]");
        s->SetCells(0, 0, pierwsza);
        s->SetCells(1, 0, QStringLiteral("Xa [") + u1t + QStringLiteral("]"));
        if (!jedno)
            s->SetCells(2, 0, QStringLiteral("Xr [") + u1t + QStringLiteral("]"));
    }
}

void TPositioningLiveCharts::addPoint(const TCykl& cykl, int c, int p, TKierunek_Pomiar k)
{
    if (c < 0 || c >= cykl.Count())
        return;
    const TC& run = cykl[c];
    if (p < 0 || p >= run.Punkt.Count())
        return;
    const bool przod = k == _w_przod;
    const TDystans_Unit u1 = TypDystansUnit(_typ_odchylka);
    const bool liniowaMetoda = Pozycjonowanie_Metoda.load() == _poz_liniowa;
    auto wartosc = [przod](const TP& q) { return przod ? q.Xa : q.Xr; };
    const TP& pt = run.Punkt[p];
    const double wX = p < run.Punkt_X.Count() ? wartosc(run.Punkt_X[p]) : 0.0;
    const double wY = p < run.Punkt_Y.Count() ? wartosc(run.Punkt_Y[p]) : 0.0;
    const std::array<TLineSeries*, 3>& linie = przod ? m_pomiarDoPrzodu : m_pomiarDoTylu;
    const std::array<TPointSeries*, 3>& punkty = przod ? m_pomiaryDoPrzodu : m_pomiaryDoTylu;

    double celSiatki = pt.Dystans;
    double wartoscSiatki = wartosc(pt);
    if (liniowaMetoda) {
        const double x = chartX(p, pt.Dystans);
        const double t = targetX(pt.Dystans);
        linie[0]->add(x, DystToDystUnit(u1, wartosc(pt)));
        linie[1]->add(t, DystToDystUnit(u1, wX));
        linie[2]->add(t, DystToDystUnit(u1, wY));
        storeDrawn(k, p, x, t);
    } else {
        const double t = targetX(pt.Dystans);
        punkty[0]->add(chartX(p, pt.Dystans), DystToDystUnit(u1, wartosc(pt)));
        punkty[1]->add(t, DystToDystUnit(u1, wX));
        punkty[2]->add(t, DystToDystUnit(u1, wY));
        // The line: the mean over the cycles so far of the measured values.
        const TMean m = measuredMean(cykl, c, p, pt, wartosc);
        celSiatki = m.dystans;
        wartoscSiatki = m.wartosc;
        moveMeanPoint(k, p, celSiatki,
                      {DystToDystUnit(u1, wartoscSiatki), DystToDystUnit(u1, wX), DystToDystUnit(u1, wY)});
    }

    const int wiersz = p + 1;
    if (przod) {
        setRows(p + 2);
        for (std::size_t i = 0; i < 3; ++i) {
            QString tekst;
            if (!noref)
                tekst = QString::number(p + 1);
            else
                tekst = addedTargetText(celSiatki, i == 0, liniowaMetoda);
            m_odchylka[i]->SetCells(0, wiersz, tekst);
        }
        m_odchylka[0]->SetCells(1, wiersz, DystToStr(u1, wartoscSiatki));
        m_odchylka[1]->SetCells(1, wiersz, DystToStr(u1, wX));
        m_odchylka[2]->SetCells(1, wiersz, DystToStr(u1, wY));
        for (TExtStringGrid* s : m_odchylka)
            AutoScrollGrid(*s);
    } else {
        m_odchylka[0]->SetCells(2, wiersz, DystToStr(u1, wartoscSiatki));
        if (!(Is_Rotary_Pomiar.load() && liniowaMetoda)) {
            m_odchylka[1]->SetCells(2, wiersz, DystToStr(u1, wX));
            m_odchylka[2]->SetCells(2, wiersz, DystToStr(u1, wY));
        }
        for (TExtStringGrid* s : m_odchylka)
            AutoScrollGridWTyl(*s, wiersz);
    }
}

void TPositioningLiveCharts::removePoint(int p, TKierunek_Pomiar k)
{
    // The point is found by what was drawn for target p, not by its place in
    // the series: the series keep their points in order of abscissa, which
    // runs against the point order in a mirrored test over the distance axis.
    std::vector<TDrawnPoint>& r = rysowane(k);
    if (p < 0 || p >= int(r.size()) || !r[std::size_t(p)].jest)
        return;
    const TDrawnPoint d = r[std::size_t(p)];
    r[std::size_t(p)].jest = false;
    const bool przod = k == _w_przod;
    const std::array<TLineSeries*, 3>& linie = przod ? m_pomiarDoPrzodu : m_pomiarDoTylu;
    removeSeriesPoint(linie[0], d.x);
    removeSeriesPoint(linie[1], d.t);
    removeSeriesPoint(linie[2], d.t);
    if (przod) {
        if (Pozycjonowanie_Metoda.load() != _poz_liniowa) {
            removeSeriesPoint(m_pomiaryDoPrzodu[0], d.x);
            removeSeriesPoint(m_pomiaryDoPrzodu[1], d.t);
            removeSeriesPoint(m_pomiaryDoPrzodu[2], d.t);
        }
        setRows(p + 1);
    } else {
        for (TExtStringGrid* s : m_odchylka)
            s->SetCells(2, p + 1, QString());
    }
}

void TPositioningLiveCharts::redraw(const TCykl& cykl, bool automatyczny, bool yMinAuto, bool yMaxAuto)
{
    for (std::size_t i = 0; i < 3; ++i) {
        m_liniaZera[i]->clear();
        m_pomiarDoPrzodu[i]->clear();
        m_pomiarDoTylu[i]->clear();
        m_pomiaryDoPrzodu[i]->clear();
        m_pomiaryDoTylu[i]->clear();
    }
    m_forward.clear();
    m_backward.clear();
    for (TExtStringGrid* s : m_odchylka)
        s->ClearRowFromIndex(0);
    setHeaders();
    setRows(2);
    fitGrids();
    showTitle(0, 0);
    showAxes();
    double mn = 1e12, mx = -1e12;

    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const TDystans_Unit u1 = TypDystansUnit(_typ_odchylka);
    const bool liniowaMetoda = Pozycjonowanie_Metoda.load() == _poz_liniowa;
    const bool jedno = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    const bool prost = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    const bool rotary = Is_Rotary_Pomiar.load();
    const int rodzaj = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
    bool punkt = false;
    int wiersze = 2;
    TPunkt sredniaXx, sredniaYy;

    for (int c = 0; c < cykl.Count(); ++c) {
        const TC& run = cykl[c];
        if (prost) {
            levelProfile(run.Punkt_X, sredniaXx, rodzaj, PunktX0, PunktX1);
            levelProfile(run.Punkt_Y, sredniaYy, rodzaj, PunktY0, PunktY1);
        } else {
            sredniaXx.Assign(run.Punkt_X);
            sredniaYy.Assign(run.Punkt_Y);
        }
        const bool ostatni = c == cykl.Count() - 1;
        for (int p = 0; p < run.Punkt.Count(); ++p) {
            punkt = true;
            const TP& pt = run.Punkt[p];
            const double x = chartX(p, pt.Dystans);
            const double t = targetX(pt.Dystans);
            for (TKierunek_Pomiar k : {_w_przod, _w_tyl}) {
                const bool przod = k == _w_przod;
                auto wartosc = [przod](const TP& q) { return przod ? q.Xa : q.Xr; };
                // 5.5: a reverse value only when it was measured.
                if (!przod && (jedno || !IsMeasured(pt.Xr)))
                    continue;
                const double v = DystToDystUnit(u1, wartosc(pt));
                mn = std::min(mn, v);
                mx = std::max(mx, v);
                const double lx = p < sredniaXx.Count() ? DystToDystUnit(u1, wartosc(sredniaXx[p])) : 0.0;
                const double ly = p < sredniaYy.Count() ? DystToDystUnit(u1, wartosc(sredniaYy[p])) : 0.0;
                const std::array<TLineSeries*, 3>& linie = przod ? m_pomiarDoPrzodu : m_pomiarDoTylu;
                const std::array<TPointSeries*, 3>& punkty = przod ? m_pomiaryDoPrzodu : m_pomiaryDoTylu;
                punkty[0]->add(x, v);
                punkty[1]->add(t, lx);
                punkty[2]->add(t, ly);
                const int kol = przod ? 1 : 2;
                const int wiersz = p + 1;
                if (!liniowaMetoda) {
                    const TMean m = measuredMean(cykl, c, p, pt, wartosc);
                    const double mD = m.dystans;
                    const double mV = m.wartosc;
                    const TC& pierwszy = cykl[0];
                    const double x0 = p < pierwszy.Punkt_X.Count() ? wartosc(pierwszy.Punkt_X[p]) : 0.0;
                    const double y0 = p < pierwszy.Punkt_Y.Count() ? wartosc(pierwszy.Punkt_Y[p]) : 0.0;
                    moveMeanPoint(k, p, mD,
                                  {DystToDystUnit(u1, mV), DystToDystUnit(u1, x0), DystToDystUnit(u1, y0)});
                    wiersze = std::max(wiersze, p + 2);
                    setRows(wiersze);
                    const QString cel = noref ? formatGeneral(targetX(mD)) : QString::number(p + 1);
                    for (TExtStringGrid* s : m_odchylka)
                        s->SetCells(0, wiersz, cel);
                    m_odchylka[0]->SetCells(kol, wiersz, DystToStr(u1, mV));
                    m_odchylka[1]->SetCells(kol, wiersz, DystToStr(u1, x0));
                    m_odchylka[2]->SetCells(kol, wiersz, DystToStr(u1, y0));
                } else if (ostatni) {
                    linie[0]->add(x, v);
                    linie[1]->add(t, lx);
                    linie[2]->add(t, ly);
                    storeDrawn(k, p, x, t);
                    wiersze = std::max(wiersze, p + 2);
                    setRows(wiersze);
                    if (!noref) {
                        for (TExtStringGrid* s : m_odchylka)
                            s->SetCells(0, wiersz, QString::number(p + 1));
                    } else {
                        m_odchylka[0]->SetCells(0, wiersz,
                                                rotary && u == _asec
                                                    ? ArcsecToDegStr(static_cast<long long>(std::trunc(pt.Dystans)))
                                                    : DystToStr(u, pt.Dystans));
                        m_odchylka[1]->SetCells(0, wiersz,
                                                DystToStr(u, p < run.Punkt_X.Count() ? run.Punkt_X[p].Dystans : 0.0));
                        m_odchylka[2]->SetCells(0, wiersz,
                                                DystToStr(u, p < run.Punkt_Y.Count() ? run.Punkt_Y[p].Dystans : 0.0));
                    }
                    m_odchylka[0]->SetCells(kol, wiersz, DystToStr(u1, wartosc(pt)));
                    m_odchylka[1]->SetCells(kol, wiersz,
                                            DystToStr(u1, p < run.Punkt_X.Count() ? wartosc(run.Punkt_X[p]) : 0.0));
                    m_odchylka[2]->SetCells(kol, wiersz,
                                            DystToStr(u1, p < run.Punkt_Y.Count() ? wartosc(run.Punkt_Y[p]) : 0.0));
                }
            }
        }
    }

    TChart* glowny = m_wykres[0];
    if (automatyczny) {
        // 6. The axes follow the data as points come in: the chart puts the
        // ticks on round values itself (no step of an earlier range stays),
        // and point numbers are counted in whole points.
        glowny->leftAxis()->setAutomatic(true);
        glowny->leftAxis()->setIncrement(0.0);
        glowny->leftAxis()->setLabelFormat(QString());
        const bool numery = numerPunktuOs();
        glowny->bottomAxis()->setIncrement(numery ? 1.0 : 0.0);
        glowny->bottomAxis()->setLabelFormat(numery ? QStringLiteral("%.0f") : QString());
    } else {
        glowny->leftAxis()->setAutomatic(false);
        UstawZakresOsi(glowny->leftAxis(), yMinAuto, yMaxAuto, mn, mx);
        for (std::size_t i = 0; i < 3; ++i)
            WykresLiniaZeraWyswietl(m_wykres[i], m_liniaZera[i]);
        if (punkt) {
            SetAxisFormat(glowny->bottomAxis(), numerPunktuOs());
            SetAxisFormat(glowny->leftAxis(), false);
        } else {
            glowny->bottomAxis()->setIncrement(1.0);
            glowny->leftAxis()->setIncrement(1.0);
        }
    }
}

} // namespace zyl
