#include "app/pages/positioninggrid.h"
#include "app/log.h"

#include <QtGui/QAction>

#include "measure/positioning/pointstore.h"

#include "core/global.h"
#include "core/poskonfig.h"

#include "app/mainform.h"

#include "platform/chart/chart.h"
#include "ui/controls/extstringgrid.h"
#include "ui/dialogs/skalowanieosi.h"

#include <QtCharts/QChart>
#include <QtGui/QBrush>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace zyl {

// ---------------------------------------------------------------- deviation grids

int DeviationColumnCount(bool jednokierunkowy)
{
    return jednokierunkowy ? 2 : 3;
}

int DeviationColumnWidth(int szerokoscSiatki, int szerokoscScrollbar, bool jednokierunkowy)
{
    return std::max(0, (szerokoscSiatki - szerokoscScrollbar) / DeviationColumnCount(jednokierunkowy));
}

std::vector<int> DeviationColumnWidths(int klient, const std::vector<int>& potrzeba)
{
    const int n = int(potrzeba.size());
    if (n == 0)
        return {};
    const int udzial = std::max(0, klient) / n;
    std::vector<int> w(potrzeba.size());
    int brak = 0;
    for (int c = 0; c < n; ++c) {
        w[std::size_t(c)] = std::max(udzial, potrzeba[std::size_t(c)]);
        brak += w[std::size_t(c)] - udzial;
    }
    // The extra width of the wide columns comes out of the others' spare
    // room, from the last column back.
    for (int c = n - 1; c >= 0 && brak > 0; --c) {
        const int zapas = w[std::size_t(c)] - potrzeba[std::size_t(c)];
        if (zapas <= 0)
            continue;
        const int oddane = std::min(zapas, brak);
        w[std::size_t(c)] -= oddane;
        brak -= oddane;
    }
    return w;
}

void SetDeviationGridWidths(TExtStringGrid& grid, int szerokoscScrollbar, bool jednokierunkowy)
{
    const int n = DeviationColumnCount(jednokierunkowy);
    grid.SetColCount(n);
    // The header row and the target column are bold. A long measurement
    // is measured on its first rows only: a resize must stay quick.
    QFont gruba = grid.font();
    gruba.setBold(true);
    const QFontMetrics zwykla(grid.font()), pogrubiona(gruba);
    const int wiersze = std::min(grid.RowCount(), 500);
    std::vector<int> potrzeba(std::size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        int p = 0;
        for (int r = 0; r < wiersze; ++r)
            p = std::max(p, ((r == 0 || c == 0) ? pogrubiona : zwykla).horizontalAdvance(grid.Cells(c, r)));
        potrzeba[std::size_t(c)] = p > 0 ? p + 10 : 0;
    }
    // The columns share what is inside the frame, less the room of a
    // vertical scroll bar that shows once the rows outgrow the grid: at
    // least the style's own bar, whatever width the caller keeps for it.
    int pasek = std::max(0, szerokoscScrollbar);
    if (grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        pasek = std::max(pasek, grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid.verticalScrollBar()));
    const int ramka = 2 * grid.frameWidth();
    const int klient = DeviationColumnWidth(grid.width() - ramka, pasek, jednokierunkowy) * n;
    const std::vector<int> w = DeviationColumnWidths(klient, potrzeba);
    const int suma = std::accumulate(w.begin(), w.end(), 0);
    // Wider rather than cut, as far as the layout lets the grid grow (the
    // chart beside it gives way).
    if (suma > klient)
        grid.setMinimumWidth(std::min(grid.maximumWidth(), suma + pasek + ramka));
    for (int c = 0; c < n; ++c)
        grid.SetColWidths(c, w[std::size_t(c)]);
}

QColor DeviationHeaderColour()
{
    return QColor(221, 221, 221);
}

TDeviationCellStyle DeviationCellStyle(int kolumna, int wiersz)
{
    TDeviationCellStyle s;
    if (kolumna == 0 || wiersz == 0) {
        s.pogrubiona = true;
        s.tlo = DeviationHeaderColour();
        s.tekst = Qt::black;
    } else {
        s.tlo = Qt::white;
        s.tekst = kolumna == 1 ? QColor(Qt::blue) : QColor(Qt::red);
    }
    return s;
}

void DrawDeviationCell(TExtStringGrid& grid, QPainter* painter, int kolumna, int wiersz, const QRect& rect)
{
    if (!painter)
        return;
    const TDeviationCellStyle s = DeviationCellStyle(kolumna, wiersz);
    QFont font = grid.font();
    font.setBold(s.pogrubiona);
    painter->setFont(font);
    painter->fillRect(rect, s.tlo);
    painter->setPen(s.tekst);
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, grid.Cells(kolumna, wiersz));
}

void SetDeviationGridDrawing(TExtStringGrid* grid)
{
    if (!grid)
        return;
    grid->SetDefaultDrawing(false);
    grid->SetOnDrawCell([grid](QPainter* p, int c, int r, const QRect& rect, TGridDrawState) {
        DrawDeviationCell(*grid, p, c, r, rect);
    });
}

// ---------------------------------------------------------------- texts

QString ArcsecToDegStr(long long sekundy)
{
    QString t;
    if (sekundy < 0) {
        t = QStringLiteral("-");
        sekundy = -sekundy;
    }
    t += QString::number(sekundy / 3600) + QStringLiteral("\u00B0 ") + QString::number((sekundy % 3600) / 60)
         + QStringLiteral("'");
    return t;
}

// ---------------------------------------------------------------- result grid

void FitResultColumns(TExtStringGrid& grid)
{
    const int kolumny = grid.ColCount();
    const int wiersze = grid.RowCount();
    if (kolumny <= 0)
        return;
    QFont gruba = grid.font();
    gruba.setBold(true);
    const QFontMetrics zwykla(grid.font()), pogrubiona(gruba);
    std::vector<int> szerokosci(std::size_t(kolumny), 0);
    int suma = 0;
    for (int c = 0; c < kolumny; ++c) {
        int potrzeba = 0;
        for (int r = 0; r < wiersze; ++r) {
            const QFontMetrics& fm = (r == 0 || c == 0) ? pogrubiona : zwykla;
            potrzeba = std::max(potrzeba, fm.horizontalAdvance(grid.Cells(c, r)));
        }
        szerokosci[std::size_t(c)] = potrzeba + (c == 0 ? 12 : 8);
        suma += szerokosci[std::size_t(c)];
    }
    int klient = grid.ClientWidth();
    // Rows taller than the grid bring the vertical scroll bar, which the
    // width counts only once it is shown: its room is not the columns'.
    const QScrollBar* pionowy = grid.verticalScrollBar();
    const bool pasekLiczony = grid.isVisible() ? pionowy->isVisible() : pionowy->maximum() > pionowy->minimum();
    if (!pasekLiczony && grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        int wysokosc = 0;
        for (int r = 0; r < wiersze; ++r)
            wysokosc += grid.RowHeights(r);
        const int dostepna = grid.isVisible() ? grid.viewport()->height() : grid.height() - 2 * grid.frameWidth();
        if (wysokosc > dostepna)
            klient -= grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pionowy);
    }
    if (suma > klient) {
        // Wider rather than cut: the chart beside the grid gives way.
        grid.setMinimumWidth(grid.width() - klient + suma);
    } else if (kolumny > 1) {
        // What is left goes to the value columns, the last one taking the rest.
        const int reszta = klient - suma;
        for (int c = 1; c < kolumny; ++c)
            szerokosci[std::size_t(c)] += reszta / (kolumny - 1);
        szerokosci.back() += reszta % (kolumny - 1);
    }
    for (int c = 0; c < kolumny; ++c)
        grid.SetColWidths(c, szerokosci[std::size_t(c)]);
}

// ---------------------------------------------------------------- chart helpers

TAxisFormat PrzygotujFormat(double a, double b)
{
    TAxisFormat f;
    const double spanWidth = std::fabs(b - a);
    if (!std::isfinite(spanWidth)) {
        f.format = QStringLiteral("0");
        return f;
    }
    const double d = spanWidth / 100.0;
    if (d > 0.0) {
        int n = 1;
        // A span far below any printable decimal cannot be labelled: treated
        // as the arithmetic failure it would be.
        while (!(std::pow(10.0, -n) < d)) {
            if (++n > 15) {
                f.format = QStringLiteral("0");
                return f;
            }
        }
        f.cyfry = n;
        f.format = QStringLiteral("#####0.") + QString(n, QLatin1Char('#'));
        // A tenth of the span put on a round step (1, 2 or 5 times a power
        // of ten), so the ticks fall on values a reader can use: 0.5, 1.0,
        // 1.5 rather than 0.45, 0.91, 1.36. The labels carry the decimals
        // of that step (the trailing "#" of the pattern are optional digits).
        const double krok = AxisStep(spanWidth / 10.0);
        f.przyrost = krok;
        const int cyfryKroku = std::clamp(int(std::ceil(-std::log10(krok) - 1e-9)), 0, n);
        f.chartFormat = QStringLiteral("%.") + QString::number(cyfryKroku) + QStringLiteral("f");
    }
    return f;
}

double AxisStep(double surowy)
{
    if (!(surowy > 0.0) || !std::isfinite(surowy))
        return 1.0;
    const double potega = std::pow(10.0, std::floor(std::log10(surowy)));
    for (double m : {1.0, 2.0, 5.0}) {
        // A raw step a hair above a round one (from the division) keeps it.
        if (m * potega >= surowy * (1.0 - 1e-9))
            return m * potega;
    }
    return 10.0 * potega;
}

void SetAxisFormat(TChartAxis* os, bool pointNumber)
{
    if (!os)
        return;
    const TAxisFormat f = pointNumber ? PrzygotujFormat(0.0, 0.0) : PrzygotujFormat(os->minimum(), os->maximum());
    os->setLabelFormat(f.chartFormat);
    os->setIncrement(f.przyrost);
}

double DeviationLeastSpan(TDystans_Unit unit)
{
    const bool angle = unit == _asec || unit == _aurad || unit == _dyst_deg || unit == _dyst_mdeg;
    return DystToDystUnit(unit, angle ? 0.1 : 0.0001);
}

void UstawZakresOsi(TChartAxis* os, bool ustawMin, bool ustawMax, double min, double max)
{
    if (!os || !(min < 1e12) || !(max > -1e12))
        return;
    const double r = std::fabs(max - min);
    min -= 0.05 * r;
    max += 0.05 * r;
    // An end left as it is counts as it stands.
    double lo = ustawMin ? min : os->minimum(), hi = ustawMax ? max : os->maximum();
    os->keepLeastSpan(lo, hi, ustawMin, ustawMax);
    if (ustawMin)
        min = lo;
    if (ustawMax)
        max = hi;
    if (ustawMax) {
        if (!(max > os->minimum()))
            os->setMinimum(max - 1.0);
        os->setMaximum(max);
    }
    if (ustawMin) {
        if (!(min < os->maximum()))
            os->setMaximum(min + 1.0);
        os->setMinimum(min);
    }
}

void TFixedAxisEnds::take(const TChartAxis* os)
{
    if (!os)
        return;
    minimum = os->minimum();
    maksimum = os->maximum();
    taken = true;
}

void TFixedAxisEnds::restore(TChartAxis* os, bool minAuto, bool maxAuto) const
{
    if (!os || !taken)
        return;
    if (!minAuto && !maxAuto)
        os->setMinMax(minimum, maksimum);
    else if (!minAuto)
        os->setMinimum(minimum);
    else if (!maxAuto)
        os->setMaximum(maksimum);
}

void WykresLiniaZeraWyswietl(TChart* chart, TXYSeries* seria)
{
    if (!chart || !seria)
        return;
    seria->clear();
    const TChartAxis* lewa = chart->leftAxis();
    if (lewa->maximum() > 0.0 && lewa->minimum() < 0.0) {
        const TChartAxis* dol = chart->bottomAxis();
        const double x0 = dol->minimum();
        const double x1 = dol->maximum();
        seria->add(x0, 0.0);
        seria->add(x1, 0.0);
    }
}

bool WykresKopiujDoSchowka(TChart* chart)
{
    if (!chart || !chart->chart())
        return false;
    QChart* c = chart->chart();
    const QBrush tlo = c->backgroundBrush();
    const QBrush tloWidoku = chart->backgroundBrush();
    bool ok = true;
    try {
        // The chart and the title's ground go white; the title's text keeps
        // its colour (a white brush here is the text's, and would hide it).
        c->setBackgroundBrush(Qt::white);
        chart->setBackgroundBrush(Qt::white);
        chart->copyToClipboard();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "copying the chart", e);
        ok = false;
    } catch (...) {
        logCaught(zylApp(), "copying the chart");
        ok = false;
    }
    c->setBackgroundBrush(tlo);
    chart->setBackgroundBrush(tloWidoku);
    return ok;
}

double TPositioningChartAxis::Minimum() const { return m_os->minimum(); }
double TPositioningChartAxis::Maximum() const { return m_os->maximum(); }
void TPositioningChartAxis::SetMinimum(double v) { m_os->setMinimum(v); }
void TPositioningChartAxis::SetMaximum(double v) { m_os->setMaximum(v); }
bool TPositioningChartAxis::AutomaticMinimum() const { return m_os->automaticMinimum(); }
bool TPositioningChartAxis::AutomaticMaximum() const { return m_os->automaticMaximum(); }
void TPositioningChartAxis::SetAutomaticMinimum(bool on) { m_os->setAutomaticMinimum(on); }
void TPositioningChartAxis::SetAutomaticMaximum(bool on) { m_os->setAutomaticMaximum(on); }

bool ChartAxisScaling(TChartAxis* os, int nazwa, bool& autoMax, bool& autoMin)
{
    if (!os)
        return false;
    TPositioningChartAxis o(os);
    return SkalowanieOsiOn(o, nazwa, _dystans, autoMax, autoMin);
}

// ---------------------------------------------------------------- menu

void SetPositioningMenu(TMainForm& f, TPage::Id strona, const TRecentFileList* lista, bool printTable, bool printHere)
{
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && Is_PomiarPozycjonowanie_OK(f.Cykl);
    const bool rotary = Is_Rotary_Pomiar.load();
    const bool liniowa = Pozycjonowanie_Metoda.load() == _poz_liniowa;
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };

    on("PlikMenuItem", true);
    on("OtworzMenuItem", idle);
    on("ZapiszMenuItem", dane);
    on("ZapiszJakoMenuItem", dane);
    on("EksportMenuItem", dane);
    on("DrukujMenuItem", dane && strona != TPage::Positioning && printTable && printHere);
    on("PodgladWydrukuMenuItem", dane && strona != TPage::Positioning && printTable);
    on("KoniecMenuItem", true);

    on("EdycjaMenuItem", true);
    on("DaneMaszynyMenuItem", idle);
    on("DopuszczalneBledyMaszynMenuItem", idle);
    on("PunktyPozycjonowaniaMenuItem", idle);
    on("KonfiguracjaMenuItem", idle);
    on("TabelaPomiarowMenuItem", dane && strona != TPage::Positioning);

    on("PomiarMenuItem", true);
    on("StopCyklMenuItem", idle);
    on("KorekcjaWartosciMenuItem", idle);
    on("KasujNajazdMenuItem", idle);
    on("AutomatyczneZaliczenieMenuItem", idle);
    on("ReczneZaliczenieMenuItem", idle);
    on("PunktyListaMenuItem", idle);
    if (QAction* a = f.menuItem(QStringLiteral("AutomatycznaZmianaZnakuMenuItem"))) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    on("PunktyAutomatycznieMenuItem", rotary ? idle : idle && liniowa);
    // Targets are learnt only by the linear method.
    if (!liniowa) {
        if (QAction* a = f.menuItem(QStringLiteral("PunktyListaMenuItem")))
            a->setChecked(true);
    }
    QAction* czasowe = f.menuItem(QStringLiteral("CzasoweZaliczenieMenuItem"));
    if (czasowe && czasowe->isChecked()) {
        if (QAction* a = f.menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem")))
            a->setChecked(true);
    }

    on("CNCMenuItem", true);
    on("GenerujTraseMenuItem", idle);
    if (!rotary)
        on("OnOffCompensationMenuItem", idle);
    on("TabelaKompensacjiMenuItem", dane);

    on("WidokMenuItem", true);
    on("PokazPiktogramMenuItem", strona == TPage::Positioning);
    on("TabelaOdchylekMenuItem", true);
    on("WszystkieCykleMenuItem", true);

    on("PomocMenuItem", true);
    on("OProgramieMenuItem", idle);

    f.MenuBelkaOn();
    if (lista)
        f.PrzypiszListePlikowMenu(*lista);
}

} // namespace zyl
