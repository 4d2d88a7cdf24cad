/*
 * Shows the deviations of one positioning run in up to three grids and offers preview, print and
 * file commands for the same data. wypelnij chooses the runs to list, turns the run at
 * Cykl_Wyswietlany into rows of text and loads them into the grids, whose column widths are fitted
 * last. The choice between the report page's evaluated runs and the main window's stored ones
 * rests on m_returnPage, so that field has to be set before the tables are filled; the status line
 * and the printout make the same choice. File commands go to the report page when it handles
 * files, and otherwise work on the stores that magazyny supplies.
 */
#include "app/pages/positioning/positioningtable.h"
#include "app/log.h"

#include "app/borrowedsettings.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/shellquestions.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/positioning/positioningreportchart.h"
#include "app/pages/pagereport.h"
#include "app/statusbar.h"
#include "app/pages/tablepagebar.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "link/signalthread.h"
#include "measure/positioning/pointstore.h"
#include "measure/positioning/positioningtext.h"
#include "measure/positioning/statistics.h"
#include "ui/controls/extstringgrid.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zyl {

namespace {

// A value of the tables; the marker of a value not measured never shows as
// a number.
QString wartosc(TDystans_Unit u, double v)
{
    return IsMeasured(v) ? DystToStr(u, v) : kNoValue.toString();
}

const QColor kLightGray(221, 221, 221);

// The corner (0, 0) counts as a heading and (1, 1) does not, which is why poszerzKolumny takes
// these two cells as its samples of the bold and the regular font.
bool naglowek(int kolumna, int wiersz)
{
    return kolumna == 0 || wiersz == 0;
}

// Drawing and measuring both take their font from here. If the two differed, a column fitted to
// its text could cut off the bold headings.
QFont czcionkaKomorki(const TExtStringGrid& grid, int kolumna, int wiersz)
{
    QFont f = grid.font();
    f.setBold(naglowek(kolumna, wiersz));
    return f;
}

// Header row and first column bold on light grey, the rest regular on white;
// every text centred.
void rysujKomorke(const TExtStringGrid& grid, QPainter* p, int kolumna, int wiersz, const QRect& r)
{
    p->setFont(czcionkaKomorki(grid, kolumna, wiersz));
    // The grid's default drawing is switched off in buildTable, so the background has to be
    // painted here, before the text that goes on top of it.
    p->fillRect(r, naglowek(kolumna, wiersz) ? kLightGray : QColor(Qt::white));
    p->setPen(Qt::black);
    p->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, grid.Cells(kolumna, wiersz));
}

// A column narrower than its widest text becomes that text's width + 2.
void poszerzKolumny(TExtStringGrid& grid)
{
    // The two metrics are built once for the whole grid rather than for each cell, since only the
    // heading and the regular font occur.
    const QFontMetrics zwykla(czcionkaKomorki(grid, 1, 1));
    const QFontMetrics gruba(czcionkaKomorki(grid, 0, 0));
    for (int c = 0; c < grid.ColCount(); ++c) {
        int potrzeba = 0;
        for (int r = 0; r < grid.RowCount(); ++r) {
            const QFontMetrics& fm = naglowek(c, r) ? gruba : zwykla;
            potrzeba = std::max(potrzeba, fm.horizontalAdvance(grid.Cells(c, r)) + 2);
        }
        // Columns only grow here. With a widest text of 48 pixels potrzeba is 50: a column of 40
        // becomes 50, one of 60 keeps its width. The sum may then exceed the client width.
        if (grid.ColWidths(c) < potrzeba)
            grid.SetColWidths(c, potrzeba);
    }
}

// The measuring page's controller, which holds the 1D/3D choice.
TPozycjonowanieController* pomiar(TMainForm& f)
{
    // Null when the main window has no measuring page, so callers test the pointer before they use
    // it.
    auto* p = f.pageOf<TPositioningPage>();
    return p ? &p->controller() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- headless parts

std::array<int, kPositioningTableColumns> PositioningTableWidths(int szerokoscKlienta,
                                                                             int szerokoscScrollbar)
{
    // A client area narrower than the scrollbar would give a negative width; clamped to 0, it
    // makes all six columns 0 wide.
    const int w = std::max(0, szerokoscKlienta - szerokoscScrollbar);
    std::array<int, kPositioningTableColumns> k{w / 10, w / 5, w / 6, w / 6, w / 6, 0};
    // The last column takes up what the integer divisions drop, so the six widths add up to w
    // exactly. For w = 100 the first five are 10, 20, 16, 16 and 16, together 78, and the last
    // becomes 22.
    k[5] = w - (k[0] + k[1] + k[2] + k[3] + k[4]);
    return k;
}

QList<QStringList> PositioningTableRows(const TPunkt& cele, const TPunkt& wartosci, int liczbaWierszy,
                                               bool katowa, TDystans_Unit positionUnit,
                                               TDystans_Unit deviationUnit, const TPunkt* glowna)
{
    // A rotary axis shows its targets and the repeated deviations in the
    // angle unit of the deviations.
    const TDystans_Unit poz = katowa ? deviationUnit : positionUnit;
    const QString up = u" [" + DystUnitText(poz) + u"]";
    const QString uo = u" [" + DystUnitText(deviationUnit) + u"]";
    QList<QStringList> out;
    // The header is added first and unconditionally, so the result has at least one row even when
    // there are no points. Its units follow the columns: Xa and Xr in the deviation unit, the
    // target, Da and Dr in the position unit.
    out << QStringList{L("InfoNr", "No."),
                       (katowa ? L("InfoKat", "Angle") : L("InfoDyst", "Distance")) + up,
                       u"Xa" + uo,
                       u"Xr" + uo,
                       u"Da" + up,
                       u"Dr" + up};
    const QString brak = kNoValue.toString();
    for (int i = 0; i < std::max(0, liczbaWierszy); ++i) {
        // Points are numbered from 0, so the row below the header reads 0. The two lists are
        // checked separately: a point with a target but no reading still shows its target.
        QStringList w{QString::number(i)};
        w << (i < cele.Count() ? wartosc(poz, cele[i].Dystans) : brak);
        if (i < wartosci.Count()) {
            const TP& p = wartosci[i];
            // For a transverse pass the main pass decides whether the reverse value counts. Where
            // the main Xr is the marker, that marker goes along with the transverse 0, so the 0
            // can be told from a real reading. A point beyond the end of the main pass is treated
            // as not reached, and without glowna the pass judges itself.
            const double glownaXr = glowna ? (i < glowna->Count() ? (*glowna)[i].Xr : kNotMeasuredYet) : p.Xr;
            w << wartosc(deviationUnit, p.Xa) << TransverseReverseToStr(deviationUnit, p.Xr, glownaXr)
              << wartosc(poz, p.Xa) << TransverseReverseToStr(poz, p.Xr, glownaXr);
        } else {
            // Four placeholders, one for each value column, keep the row at six cells.
            w << brak << brak << brak << brak;
        }
        out << w;
    }
    return out;
}

void PositioningTableCycles(const TCykl& cykl, TCykl& wynik, bool reversedInCycle, bool reverseError)
{
    // The sign is changed on the copy; the stored runs stay as they are.
    wynik.Assign(cykl);
    // Two reversals cancel out. A deviation of 0.5 stored as -0.5 (reversedInCycle) is turned back
    // to 0.5 when reverseError is off; with reverseError on, the stored -0.5 is already the sign
    // to show and stays.
    if (reversedInCycle != reverseError)
        ReverseErrorSign(wynik);
}

// ---------------------------------------------------------------- the page

TPositioningTablePage::TPositioningTablePage(TMainForm& form)
    : TPage(form, TPage::PositioningTable, QStringLiteral("PozycjonowanieTabelaMainTabSheet"))
{
    buduj();
}

TPositioningTablePage::~TPositioningTablePage() = default;

// The print buttons are refreshed at once, while the tables keep their content until the next
// filling, even if a new prepareStatistics hook would change them.
void TPositioningTablePage::setHooks(TPositioningTableHooks hooks)
{
    m_hooks = std::move(hooks);
    printButtons();
}

// Makes one grid that fills its tab, with a fixed header row and a fixed number column. The grid
// is a child of the tab widget and is deleted with it.
TExtStringGrid* TPositioningTablePage::buildTable(QWidget* zakladka, const char* nazwa)
{
    auto* lay = new QVBoxLayout(zakladka);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* g = new TExtStringGrid(zakladka);
    g->setObjectName(QString::fromLatin1(nazwa));
    g->SetColCount(kPositioningTableColumns);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetDefaultDrawing(false);
    // The draw callback holds the plain pointer g. That holds up because the callback is stored in
    // that same grid and so does not outlive it.
    g->SetOnDrawCell([g](QPainter* p, int c, int r, const QRect& rect, TGridDrawState) {
        rysujKomorke(*g, p, c, r, rect);
    });
    // The viewport learns its new width before anyone hears of it: the
    // widths follow its resize, not the grid's.
    g->viewport()->installEventFilter(this);
    lay->addWidget(g);
    return g;
}

void TPositioningTablePage::buduj()
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    // Runs the evaluation leaves out, in the report page's words and colour.
    PozycjonowanieTabelaPominieteLabel = new QLabel(this);
    PozycjonowanieTabelaPominieteLabel->setObjectName(QStringLiteral("PozycjonowanieTabelaPominieteLabel"));
    PozycjonowanieTabelaPominieteLabel->setWordWrap(true);
    PozycjonowanieTabelaPominieteLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    // Hidden until wypelnij has a text for it, so it takes no room in the layout when no runs are
    // left out.
    PozycjonowanieTabelaPominieteLabel->hide();
    lay->addWidget(PozycjonowanieTabelaPominieteLabel);

    PozycjonowanieTabelaRaportPageControl = new QTabWidget(this);
    PozycjonowanieTabelaRaportPageControl->setObjectName(QStringLiteral("PozycjonowanieTabelaRaportPageControl"));
    auto zakladka = [&](const char* nazwa, const QString& tytul) {
        auto* w = new QWidget(PozycjonowanieTabelaRaportPageControl);
        w->setObjectName(QString::fromLatin1(nazwa));
        PozycjonowanieTabelaRaportPageControl->addTab(w, tytul);
        return w;
    };
    // The order of these three calls fixes the tab indexes: X is 0, Y is 1, Z is 2. wypelnij shows
    // and hides tabs 1 and 2 by number, so a tab inserted before them would break that.
    PozycjonowanieTabelaXTabSheet = zakladka("PozycjonowanieTabelaXTabSheet", QStringLiteral("X"));
    PozycjonowanieTabelaYTabSheet = zakladka("PozycjonowanieTabelaYTabSheet", QStringLiteral("Y"));
    PozycjonowanieTabelaZTabSheet = zakladka("PozycjonowanieTabelaZTabSheet", QStringLiteral("Z"));
    // Grid names and tab names are shifted by one: the main axis is on tab X, the transverse X
    // component (PozycjonowanieTabelaXStringGrid) on tab Y, and the transverse Y component on tab
    // Z.
    PozycjonowanieTabelaStringGrid = buildTable(PozycjonowanieTabelaXTabSheet, "PozycjonowanieTabelaStringGrid");
    PozycjonowanieTabelaXStringGrid = buildTable(PozycjonowanieTabelaYTabSheet, "PozycjonowanieTabelaXStringGrid");
    PozycjonowanieTabelaYStringGrid = buildTable(PozycjonowanieTabelaZTabSheet, "PozycjonowanieTabelaYStringGrid");
    lay->addWidget(PozycjonowanieTabelaRaportPageControl, 1);

    const TTablePageBar bar = AddTablePageBar(this, lay, QStringLiteral("PozycjonowanieTabela"), PositioningTableStatusPanels);
    PozycjonowanieTabelaPodgladButton = bar.preview;
    PozycjonowanieTabelaDrukujButton = bar.print;
    PozycjonowanieTabelaWrocButton = bar.back;
    PozycjonowanieTabelaStatusBar = bar.statusBar;
    // The panel texts and widths are computed from the bar's width, so eventFilter has to hear of
    // its resizes.
    PozycjonowanieTabelaStatusBar->installEventFilter(this);

    connect(PozycjonowanieTabelaWrocButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieTabelaWrocButtonClick(); });
    connect(PozycjonowanieTabelaPodgladButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieTabelaPodgladButtonClick(); });
    connect(PozycjonowanieTabelaDrukujButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieTabelaDrukujButtonClick(); });
    printButtons();
}

// ---------------------------------------------------------------- building the tables

void TPositioningTablePage::zaladuj(TExtStringGrid* grid, const QList<QStringList>& wiersze)
{
    // The row count is set to that of the new texts before any cell is written, so rows of a
    // longer run listed earlier do not remain below the new ones.
    grid->SetRowCount(int(wiersze.size()));
    grid->SetColCount(kPositioningTableColumns);
    for (int r = 0; r < wiersze.size(); ++r)
        for (int c = 0; c < kPositioningTableColumns && c < wiersze[r].size(); ++c)
            grid->SetCells(c, r, wiersze[r][c]);
}

// Rebuilds everything the page shows from the present stores. It can be called repeatedly and does
// not switch pages itself.
void TPositioningTablePage::wypelnij()
{
    TMainForm& f = form();
    ShowFileName();

    // Without the 3D choice the transverse tabs are hidden and the first tab is selected, as one
    // of the hidden tabs may have been the current one. Their grids keep the old texts meanwhile
    // and are loaded again when the choice returns.
    const bool d3 = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    PozycjonowanieTabelaRaportPageControl->setTabVisible(1, d3);
    PozycjonowanieTabelaRaportPageControl->setTabVisible(2, d3);
    if (!d3)
        PozycjonowanieTabelaRaportPageControl->setCurrentIndex(0);

    // A shown-run index outside the runs leaves the tables with their
    // headings only. Entered from the report, the index counts the runs the
    // report evaluates (trimmed, in the sign it shows), so those are listed:
    // with a run trimmed away the stored index would name another run.
    TCykl cykl;
    if (const TCykl* ocenione = reportCycles())
        cykl.Assign(*ocenione);
    else
        PositioningTableCycles(f.Cykl, cykl, reversedInCycle(), ProgramSettings().ReverseError);
    const QString pominiete = runsLeftOut();
    PozycjonowanieTabelaPominieteLabel->setText(pominiete);
    PozycjonowanieTabelaPominieteLabel->setVisible(!pominiete.isEmpty());
    const int n = f.Cykl_Wyswietlany;
    const bool jest = n >= 0 && n < cykl.Count();
    const TPunkt pusta;
    // Points into the local cykl, so cykl must not be changed while run is in use. With no valid
    // index it is null, glowna stays empty and the tables get their header row alone.
    const TC* run = jest ? &cykl[n] : nullptr;
    TPunkt glowna;
    if (run)
        glowna.Assign(run->Punkt);
    // A one-way test's reverse values are the evaluation's zeros: shown as
    // not measured, in the transverse tables too (they follow the main one).
    if (forwardOnly())
        for (TP& p : glowna)
            p.Xr = kNotMeasuredYet;

    // Main axis values serve as both targets and readings here. For a rotary axis the units are
    // angles, in contrast to the transverse tables below.
    const bool rotary = Is_Rotary_Pomiar.load();
    zaladuj(PozycjonowanieTabelaStringGrid,
            PositioningTableRows(glowna, glowna, glowna.Count(), rotary,
                                        TypDystansUnit(_typ_dystans, rotary),
                                        TypDystansUnit(_typ_odchylka, rotary)));

    if (d3) {
        TCykl wyrownane;
        // Levelling gets the complete list of runs, not just the shown one, so the same index n
        // can be looked up in the result.
        prepareStatistics(cykl, wyrownane);
        // The levelled list is checked on its own, as it may hold fewer runs than cykl: with n = 2
        // it needs at least three. Otherwise the empty pusta stands in, and the transverse tables
        // show the targets with "--" for the values.
        const bool maWyrownany = jest && n < wyrownane.Count();
        const TPunkt& wx = maWyrownany ? wyrownane[n].Punkt_X : pusta;
        const TPunkt& wy = maWyrownany ? wyrownane[n].Punkt_Y : pusta;
        // The transverse components are lengths whatever the main axis.
        const TDystans_Unit up = TypDystansUnit(_typ_dystans, false);
        const TDystans_Unit uo = TypDystansUnit(_typ_odchylka, false);
        // The transverse components are measured at the main axis's
        // targets; a file need not store them in their own lists.
        zaladuj(PozycjonowanieTabelaXStringGrid, PositioningTableRows(glowna, wx, glowna.Count(), false, up, uo, &glowna));
        zaladuj(PozycjonowanieTabelaYStringGrid, PositioningTableRows(glowna, wy, glowna.Count(), false, up, uo, &glowna));
    }
    // Has to come after the grids are loaded, because the widths depend on the texts in them.
    PositioningTableGridWidth();
}

void TPositioningTablePage::PositioningTableGridWidth()
{
    for (TExtStringGrid* g :
         {PozycjonowanieTabelaStringGrid, PozycjonowanieTabelaXStringGrid, PozycjonowanieTabelaYStringGrid})
        szerokosc(*g);
}

// Proportional widths come first and the widening second. In the reverse order the proportional
// widths would overwrite the widened ones and cut off long texts.
void TPositioningTablePage::szerokosc(TExtStringGrid& g)
{
    const auto k = PositioningTableWidths(g.ClientWidth(), form().Szerokosc_Scrollbar);
    for (int c = 0; c < kPositioningTableColumns; ++c)
        g.SetColWidths(c, k[std::size_t(c)]);
    poszerzKolumny(g);
}

// The screen, the printout and the page's own export all level through this one method, so a hook
// set for it changes all three alike.
void TPositioningTablePage::prepareStatistics(const TCykl& cykl, TCykl& wynik) const
{
    if (m_hooks.prepareStatistics)
        m_hooks.prepareStatistics(cykl, wynik);
    else
        PozycjonowaniePrzygotujStatystyke(cykl, wynik, ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, PunktX0,
                                          PunktX1, PunktY0, PunktY1);
}

const TCykl* TPositioningTablePage::reportCycles() const
{
    // m_returnPage starts out as the report page, so until the table has been entered from the
    // positioning page the report's runs are preferred.
    if (m_returnPage != TPage::PositioningReport)
        return nullptr;
    // The result points into the report page's own data. Callers either copy it with Assign or
    // read it at once, and do not keep the pointer.
    const auto* raport = form().pageOf<TPositioningReportPage>();
    return raport ? &raport->RunsEvaluated() : nullptr;
}

bool TPositioningTablePage::forwardOnly() const
{
    // The report's flag describes the report's runs. When the stored runs are listed instead,
    // their reverse values are shown as they stand.
    if (!reportCycles())
        return false;
    const auto* raport = form().pageOf<TPositioningReportPage>();
    return raport && raport->RunsForwardOnly();
}

QString TPositioningTablePage::runsLeftOut() const
{
    // Only the report's runs are trimmed; the stored runs are listed whole.
    if (!reportCycles())
        return QString();
    const auto* raport = form().pageOf<TPositioningReportPage>();
    return raport ? raport->RunsLeftOut() : QString();
}

// ---------------------------------------------------------------- entering and leaving

void TPositioningTablePage::PozycjonowanieTabelaPomiarStart()
{
    // Only the two positioning pages are remembered. A restart while this table is on screen, for
    // example after a configuration change, finds another number here and keeps the earlier page.
    const int skad = activePageMeasurementIndex.load();
    if (skad == TPage::Positioning || skad == TPage::PositioningReport)
        m_returnPage = TPage::Id(skad);
    // Sets m_starting for the length of this call and clears it in the destructor, so the flag
    // also falls when an exception leaves the method. A flag left set would stop Shown from
    // refreshing the tables.
    struct Flaga {
        bool& f;
        explicit Flaga(bool& x) : f(x) { f = true; }
        ~Flaga() { f = false; }
    } startuje(m_starting);
    wypelnij();
    // Selecting the page also sets its menus and status texts.
    form().ChangeMeasurementPage(number());
}

void TPositioningTablePage::Shown()
{
    // Entered by the page switch alone (a return from the service page, a
    // language reload): the tables follow the stores as they are now.
    if (!m_starting)
        wypelnij();
    // Runs may have been added or cleared while another page was on screen, so the buttons are
    // checked on every showing, also when the tables were filled just before.
    printButtons();
}

void TPositioningTablePage::PozycjonowanieTabelaWrocButtonClick()
{
    reportBrowse();
}

void TPositioningTablePage::reportBrowse()
{
    // A hook replaces the whole default, including the page switch below.
    if (m_hooks.reportBrowse) {
        m_hooks.reportBrowse();
        return;
    }
    // The report page's restart is its start in the browse view.
    if (TPage* raport = form().page(TPage::PositioningReport))
        raport->Restart();
    // The switch is made only if this page is still the active one after the restart; if the
    // restart has already moved on, there is nothing left to do.
    if (activePageMeasurementIndex.load() == number())
        form().ChangeMeasurementPage(TPage::PositioningReport);
}

void TPositioningTablePage::reportFirstCycle()
{
    if (m_hooks.reportFirstCycle) {
        m_hooks.reportFirstCycle();
        return;
    }
    // Run index and end points are reset before reportBrowse, so that the report's view starts
    // from the new values. End points chosen for the previous data would otherwise be used in
    // levelling the new runs.
    form().Cykl_Wyswietlany = 0;
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    reportBrowse();
}

bool TPositioningTablePage::SavedCheck()
{
    // The question is put only when the stored runs hold a valid positioning measurement that is
    // not yet saved.
    if (!Is_PomiarPozycjonowanie_OK(form().Cykl) || form().Is_Zapisane)
        return true;
    return AskToSaveBeforeLeaving(form());
}

// ---------------------------------------------------------------- menus, units, status

void TPositioningTablePage::UstawMenu()
{
    SetPositioningMenu(form(), number(), RecentList(), HasPrint());
}

TRecentFileList* TPositioningTablePage::RecentList()
{
    // Rotary and linear files have separate recent lists; the current kind of measurement picks
    // the one for the menu.
    return Is_Rotary_Pomiar.load() ? &form().Lista_Pliki_Rotary : &form().Lista_Pliki_Pozycjonowanie;
}

void TPositioningTablePage::UstawJednostki()
{
    // The texts depend on the page on screen (decimals of millimetres).
    if (activePageMeasurementIndex.load() == number())
        wypelnij();
}

void TPositioningTablePage::WyswietlanieStatus()
{
    statusWithWidth();
}

void TPositioningTablePage::statusWithWidth()
{
    // The runs the tables list: counted as the report counts them.
    const TCykl* ocenione = reportCycles();
    // A reference is enough here, since only counts are read; the sign of the deviations does not
    // matter for the status line.
    const TCykl& cykl = ocenione ? *ocenione : form().Cykl;
    TPageStatusState s;
    s.strona = number();
    s.runs = cykl.Count();
    // The run the tables list, and its points.
    s.Cykl_Wyswietlany = form().Cykl_Wyswietlany;
    const bool jest = s.Cykl_Wyswietlany >= 0 && s.Cykl_Wyswietlany < s.runs;
    // An index outside the runs gives 0 points instead of an access past the list.
    s.last = jest ? cykl[s.Cykl_Wyswietlany].Punkt.Count() : 0;
    s.Pozycjonowanie_Metoda = int(Pozycjonowanie_Metoda.load());
    // The zyl:: prefix is needed: inside the class, the member function of the same name hides the
    // free one. An empty result leaves the panels as they were.
    const auto pasek = zyl::WyswietlanieStatus(s, PozycjonowanieTabelaStatusBar->width());
    if (!pasek)
        return;
    for (std::size_t i = 0; i < PositioningTableStatusPanels.size(); ++i) {
        QLabel* l = PositioningTableStatusPanels[i];
        // A panel without a text of its own is cleared, so that nothing stale remains; one without
        // a width keeps its present width.
        l->setText(qsizetype(i) < pasek->teksty.size() ? pasek->teksty[qsizetype(i)] : QString());
        if (qsizetype(i) < pasek->szerokosci.size())
            l->setFixedWidth(std::max(0, pasek->szerokosci[qsizetype(i)]));
    }
}

bool TPositioningTablePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == PozycjonowanieTabelaStatusBar) {
            statusWithWidth();
        } else {
            for (TExtStringGrid* g : {PozycjonowanieTabelaStringGrid, PozycjonowanieTabelaXStringGrid,
                                      PozycjonowanieTabelaYStringGrid}) {
                // The null test matters during construction: buildTable installs this filter
                // before the grid's pointer is stored in its field.
                if (g && watched == g->viewport())
                    szerokosc(*g);
            }
        }
    }
    // The event is passed on after the widths are set, so the watched widget still handles its own
    // resize.
    return TPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------- files

const TFileKind* TPositioningTablePage::FileKind() const
{
    return &PositioningFileKind();
}

const TExportKind* TPositioningTablePage::ExportKind() const
{
    return &ExportKinds::Pozycjonowanie;
}

TPositioningFileStores TPositioningTablePage::magazyny()
{
    if (m_hooks.fileStoreLists)
        return m_hooks.fileStoreLists();
    TMainForm& f = form();
    return TPositioningFileStores{f.Cykl,           f.Punkty,         f.Dane_Maszyna,
                                     f.Is_Zapisane,    f.Cykl_Wyswietlany, reversedInCycle(),
                                     f.PozycjonowanieRaportWykres_Y_Min_Auto, f.PozycjonowanieRaportWykres_Y_Max_Auto, f.Lista_Pliki_Pozycjonowanie,
                                     f.Lista_Pliki_Rotary};
}

bool& TPositioningTablePage::reversedInCycle()
{
    return form().IsReversedErrorSign;
}

TPage* TPositioningTablePage::reportPage() const
{
    TPage* p = form().page(TPage::PositioningReport);
    // Leaving out this page itself keeps the file commands from calling themselves without end. A
    // page that has no file kind does not handle files and is not used either.
    return p && p != this && p->FileKind() ? p : nullptr;
}

bool TPositioningTablePage::OdczytDanych(const QString& path, bool dodaj)
{
    // The report page reads, sets the selector and shows the first run.
    if (TPage* r = reportPage())
        return r->OdczytDanych(path, dodaj);
    TPositioningFileStores s = magazyny();
    // Taken before the reading, because the reading can change Kat_Unit and lendChange needs the
    // value from before.
    const TDystans_Unit katUnit = Kat_Unit.load();
    const TPositioningReadResult w = PozycjonowanieOdczytDanych(s, path, dodaj);
    // A rotary file's angle unit holds while the positioning pages show it.
    BorrowedSettings(form()).lendChange({TPage::Positioning, TPage::PositioningReport, TPage::PositioningTable},
                                        Kat_Unit, katUnit);
    // A file not taken (its message shown) leaves the page as it was.
    if (!w.przyjeto())
        return false;
    // The selector is an index: 1 stands for a 3D file, 0 for a 1D one. It is set before the
    // report starts again.
    if (TPozycjonowanieController* c = pomiar(form()))
        c->setMeasurementType(w.selector3D ? 1 : 0);
    // The starting point is replaced only when the reading returned one; otherwise the present
    // value stays.
    if (w.punktStartowy)
        Dystans_Punkt_Startowy = *w.punktStartowy;
    reportFirstCycle();
    return true;
}

bool TPositioningTablePage::SaveDataFile(const QString& path)
{
    if (TPage* r = reportPage())
        return r->SaveDataFile(path);
    TPositioningFileStores s = magazyny();
    TPositioningSaveOptions o;
    o.separator = decimalSeparator();
    const bool ok = PozycjonowanieZapisDanych(s, path, false, o);
    // The report goes back to its first run whether or not the file was written; the caller learns
    // of a failure from ok alone.
    reportFirstCycle();
    return ok;
}

void TPositioningTablePage::ShowFileName()
{
    TMainForm& f = form();
    // The title shows the file name without its folders: a path ending in dane/os.txt gives
    // os.txt. An empty path gives "untitled" in the current language.
    const QString plik = QFileInfo(f.Pliki().OpenDialog.FileName).fileName();
    SetPageTitle(f, TPage::PositioningTable,
                 L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + L("CapPoz", "Positioning")
                     + QStringLiteral(" - ") + (plik.isEmpty() ? L("CapBezNazwy", "untitled") : plik));
}

bool TPositioningTablePage::ExportData(const QString& path)
{
    if (TPage* r = reportPage())
        return r->ExportData(path);
    TPositioningFileStores s = magazyny();
    TPositioningSaveOptions o;
    o.separator = decimalSeparator();
    const TPozycjonowanieController* c = pomiar(form());
    // Without a measuring page there is no selector to ask, and the export is made as 1D.
    o.selector3D = c && c->is3D();
    o.prepareStatistics = [this](const TCykl& cykl, TCykl& wynik) { prepareStatistics(cykl, wynik); };
    const bool ok = PozycjonowanieZapisDanych(s, path, true, o);
    reportFirstCycle();
    return ok;
}

// ---------------------------------------------------------------- printing

bool TPositioningTablePage::HasPrint() const
{
    // The stored runs decide here, even when the table lists the report's evaluated ones.
    return form().Cykl.Count() > 0;
}

void TPositioningTablePage::printButtons()
{
    const bool jest = HasPrint();
    for (QPushButton* b : {PozycjonowanieTabelaPodgladButton, PozycjonowanieTabelaDrukujButton})
        if (b)
            b->setEnabled(jest);
}

void TPositioningTablePage::PozycjonowanieTabelaPodgladButtonClick()
{
    printTable(false);
}

void TPositioningTablePage::PozycjonowanieTabelaDrukujButtonClick()
{
    printTable(true);
}

// Collects what the report needs, without copying the runs: the record keeps pointers to cykl and
// wyrownane, so both must outlive it. printTable holds them as locals until the report is done.
TReportSource TPositioningTablePage::reportSource(const TCykl& cykl, const TCykl& wyrownane) const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    // The report page's standard decides the sign (VDI 2617 reverses it).
    if (const auto* raport = form().pageOf<TPositioningReportPage>())
        s.reverseSign = raport->PozycjonowanieRaportNorma() == _VDI_2617;
    s.runs = &cykl;
    // cykl is handed over with the zeros of a one-way test still in it, since wypelnij blanks them
    // only in its own copy. This flag tells the report that they are no readings.
    s.forwardOnly = forwardOnly();
    s.evaluationNote = runsLeftOut();
    s.positionUnit = TypDystansUnit(_typ_dystans, s.rotary);
    s.deviationUnit = TypDystansUnit(_typ_odchylka, s.rotary);
    s.threeComponents = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // Set only for a test with three components; in a 1D test wyrownane is empty and the record
    // does not refer to it.
    if (s.threeComponents)
        s.componentRuns = &wyrownane;
    return s;
}

void TPositioningTablePage::printTable(bool drukuj)
{
    // No runs: nothing to print, nothing asked.
    if (!HasPrint()) {
        // The menu's print and preview come through the same click handlers, so the disabled
        // buttons alone do not rule out a call without runs.
        NothingToPrint();
        return;
    }
    // Declared at this level because zrodlo points to both lists and the callback below uses
    // zrodlo by reference; in a narrower scope they would be gone before the report reads them.
    TCykl cykl, wyrownane;
    if (const TCykl* ocenione = reportCycles())
        cykl.Assign(*ocenione);
    else
        PositioningTableCycles(form().Cykl, cykl, reversedInCycle(), ProgramSettings().ReverseError);
    if (Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load())
        prepareStatistics(cykl, wyrownane);
    const TReportSource zrodlo = reportSource(cykl, wyrownane);
    // Both buttons are passed along whichever was pressed, and drukuj alone tells print from
    // preview. A reportTable hook takes the place of the reports layer but receives the same
    // record.
    RunReportEntry({PozycjonowanieTabelaPodgladButton, PozycjonowanieTabelaDrukujButton}, "ErrDrukTab",
                   "Error while printing the table.", [&] {
                       if (m_hooks.reportTable)
                           return m_hooks.reportTable(drukuj, zrodlo);
                       return RaportTabelaPomiarowPozycjonowanieOn(drukuj, zrodlo, &form());
                   });
}

} // namespace zyl
