/*
 * Evaluates the stored positioning runs and shows them in two views: a browse view that steps
 * through the runs with their deviation tables, and a report view with the results table of a
 * chosen standard. PozycjonowanieRaportStart opens both: it calls ocen(), which fills m_ocena from
 * form().Cykl, then sets up the controls and draws. Each drawing works on a copy of m_ocena that
 * ends up in PozycjonowanieCykl_tmp, the source of the results table. Odswiez redraws without
 * evaluating, which is enough for new units or display flags, while changed runs need
 * PozycjonowanieRaportStart. The next cycle, the stop and the rotary switch-off go through
 * m_hooks, which PoUtworzeniuStron fills where they are empty.
 */
#include "app/pages/positioningreport.h"
#include "app/pages/positioningpage.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/positioninggrid.h"
#include "app/statusbar.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/skalowanieosi.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zyl {

namespace {


// The unit depends on the axis kind at the moment of the call, so it is asked for again at each
// use instead of being kept.
TDystans_Unit jednostkaOdchylki()
{
    return TypDystansUnit(_typ_odchylka, Is_Rotary_Pomiar.load());
}

// With no measurement running there is no question and the answer is yes. Otherwise the operator
// decides, and any answer other than No lets the caller go on.
bool Is_Pomiar_OK()
{
    if (!Is_Pomiar_Start.load())
        return true;
    return messenger().ask(TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
                           WyswietlString(QStringLiteral("InfoAplTrakPom"),
                                          QStringLiteral("A measurement is running. Do you want to stop it?")),
                           TMsgButtons::YesNo)
           != TMsgAnswer::No;
}

} // namespace

// ---------------------------------------------------------------- construction

TPozycjonowanieRaportPage::TPozycjonowanieRaportPage(TMainForm& form)
    : TPage(form, 4, QStringLiteral("PozycjonowanieRaportMainTabSheet"))
{
    // The transverse charts have display flags of their own; the main chart's flags are kept in
    // the main window.
    WidocznoscX = {};
    WidocznoscY = {};
    // The measured points are shown until the parameters dialog says otherwise.
    form.PozycjonowanieRaportWidocznosc.PozycjonowanieRaportPomiaryDoPrzoduPointSeries_Active = true;
    form.PozycjonowanieRaportWidocznosc.PozycjonowanieRaportPomiaryDoTyluPointSeries_Active = true;
    // Must come before the next call: Norma() reads the standard from the combo box that zbuduj()
    // creates.
    zbuduj();
    WykresPozycjonowanieRaportNorma(form.PozycjonowanieRaportWidocznosc, Norma());

    // The view menu's "all runs" item decides the points of every view.
    if (QAction* a = form.menuItem(QStringLiteral("WszystkieCykleMenuItem")))
        connect(a, &QAction::toggled, this, [this] {
            // A hidden page can ignore the change, because PozycjonowanieRaportStart draws
            // everything again when the page is next opened and rysowanie() reads the menu item at
            // that time.
            if (activePageMeasurementIndex.load() == number())
                Odswiez();
        });
}

TPozycjonowanieRaportPage::~TPozycjonowanieRaportPage() = default;

void TPozycjonowanieRaportPage::zbuduj()
{
    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(2);

    PozycjonowanieRaportPageControl = new QTabWidget(this);
    PozycjonowanieRaportPageControl->setObjectName(QStringLiteral("PozycjonowanieRaportPageControl"));
    PozycjonowanieRaportXTabSheet = new QWidget;
    PozycjonowanieRaportXTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportXTabSheet"));
    PozycjonowanieRaportYTabSheet = new QWidget;
    PozycjonowanieRaportYTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportYTabSheet"));
    PozycjonowanieRaportZTabSheet = new QWidget;
    PozycjonowanieRaportZTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportZTabSheet"));
    PozycjonowanieRaportPageControl->addTab(PozycjonowanieRaportXTabSheet, tr("Distance"));
    PozycjonowanieRaportPageControl->addTab(PozycjonowanieRaportYTabSheet, QStringLiteral("Y"));
    PozycjonowanieRaportPageControl->addTab(PozycjonowanieRaportZTabSheet, QStringLiteral("Z"));
    // Connected after the tabs are added: QTabWidget reports a current-tab change for the first
    // tab added, and at that time there are no charts for the handler to refresh.
    connect(PozycjonowanieRaportPageControl, &QTabWidget::currentChanged, this,
            [this] { PozycjonowanieRaportPageControlChange(); });
    glowny->addWidget(PozycjonowanieRaportPageControl, 1);

    zbudujWykresy(PozycjonowanieRaportXTabSheet, PozycjonowanieRaportYTabSheet, PozycjonowanieRaportZTabSheet);
    // Creates PozycjonowanieMenuRaportPageControl, so it has to run before that control is put
    // into the layout on the next line.
    zbudujPrzyciski();
    glowny->addWidget(PozycjonowanieMenuRaportPageControl);

    PozycjonowanieRaportStatusBar = new QFrame(this);
    PozycjonowanieRaportStatusBar->setObjectName(QStringLiteral("PozycjonowanieRaportStatusBar"));
    auto* pasek = new QHBoxLayout(PozycjonowanieRaportStatusBar);
    pasek->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(PozycjonowanieRaportStatusBar);
        l->setObjectName(QStringLiteral("PozycjonowanieRaportStatusPanel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        PozycjonowanieRaportStatusPanel[i] = l;
        // Only the third panel stretches. The first two get fixed widths from WyswietlanieStatus
        // each time the status is written.
        pasek->addWidget(l, i == 2 ? 1 : 0);
    }
    glowny->addWidget(PozycjonowanieRaportStatusBar);

    // The chart handlers connected earlier use the popup menu and its items, but they look them up
    // when they run, so the menu can be built last.
    zbudujMenu();
}

void TPozycjonowanieRaportPage::zbudujWykresy(QWidget* zakladkaX, QWidget* zakladkaY, QWidget* zakladkaZ)
{
    // Makes one deviation grid: a fixed header row and three columns, the first of them fixed. The
    // column numbers matter to PozycjonowanieRaportOdchylkaStringGridMouseUp, which gives column 0
    // a meaning of its own.
    auto siatka = [this](QWidget* rodzic, const char* nazwa) {
        auto* g = new TExtStringGrid(rodzic);
        g->setObjectName(QString::fromLatin1(nazwa));
        g->SetColCount(3);
        g->SetRowCount(2);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        g->setMinimumWidth(240);
        g->setMaximumWidth(360);
        UstawRysowanieSiatkiOdchylek(g);
        podlaczSiatke(g);
        return g;
    };
    auto etykieta = [](QWidget* rodzic, const char* nazwa) {
        auto* l = new QLabel(rodzic);
        l->setObjectName(QString::fromLatin1(nazwa));
        return l;
    };
    // Puts the chart of a TWykresRaportu on its tab and gives it the common settings and the
    // context menu. The three charts share one popup menu.
    auto wykres = [this](TWykresRaportu* w, QWidget* rodzic) {
        TChart* c = w->chart();
        c->setParent(rodzic);
        c->setMinimumSize(300, 200);
        // Cursor, read-out box and drag zoom of every chart of the program.
        TChartHelper::DefaultConfig(c);
        c->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(c, &QWidget::customContextMenuRequested, this, [this, c](const QPoint& pos) {
            // Remembers which chart was right-clicked, since the shared menu does not tell; the Y
            // axis item passes this pointer on to its handler.
            m_wykresMenu = c;
            if (PozycjonowanieRaportPopupMenu)
                PozycjonowanieRaportPopupMenu->popup(c->mapToGlobal(pos));
        });
        return c;
    };

    // Main chart, its backlash label, the results and the main grid.
    WykresGlowny = std::make_unique<TWykresRaportu>(TWykresSkladowa::Glowny,
                                                    QStringLiteral("PozycjonowanieRaportWykresChart"));
    PozycjonowanieRaportWykresChart = wykres(WykresGlowny.get(), zakladkaX);
    auto* ukladX = new QHBoxLayout(zakladkaX);
    auto* lewaX = new QVBoxLayout;
    lewaX->addWidget(PozycjonowanieRaportWykresChart, 1);
    PozycjonowanieRaportLuzLabel = etykieta(zakladkaX, "PozycjonowanieRaportLuzLabel");
    lewaX->addWidget(PozycjonowanieRaportLuzLabel);
    ukladX->addLayout(lewaX, 1);

    PozycjonowanieRaportWynikiPanel = new QFrame(zakladkaX);
    PozycjonowanieRaportWynikiPanel->setObjectName(QStringLiteral("PozycjonowanieRaportWynikiPanel"));
    auto* wyniki = new QVBoxLayout(PozycjonowanieRaportWynikiPanel);
    PozycjonowanieRaportNormaLabel = etykieta(PozycjonowanieRaportWynikiPanel, "PozycjonowanieRaportNormaLabel");
    PozycjonowanieRaportNormaLabel->setText(tr("Standard"));
    PozycjonowanieRaportNormaComboBox = new QComboBox(PozycjonowanieRaportWynikiPanel);
    PozycjonowanieRaportNormaComboBox->setObjectName(QStringLiteral("PozycjonowanieRaportNormaComboBox"));
    for (QStringView n : NORMA_NAZWY)
        PozycjonowanieRaportNormaComboBox->addItem(n.toString());
    // The stored index is clamped to the list of standards, so a setting outside it selects the
    // first or last entry. This happens before the signal is connected and so does not start a
    // report.
    PozycjonowanieRaportNormaComboBox->setCurrentIndex(
        std::clamp(Ustawienia().PozycjonowanieRaportNormaComboBox, 0, int(NORMA_NAZWY.size()) - 1));
    PozycjonowanieRaportMaszynaLabel = etykieta(PozycjonowanieRaportWynikiPanel, "PozycjonowanieRaportMaszynaLabel");
    PozycjonowanieRaportMaszynaLabel->setText(tr("Machine"));
    PozycjonowanieRaportMaszynaComboBox = new QComboBox(PozycjonowanieRaportWynikiPanel);
    PozycjonowanieRaportMaszynaComboBox->setObjectName(QStringLiteral("PozycjonowanieRaportMaszynaComboBox"));
    zyl::WyswietlListeMaszyn(PozycjonowanieRaportMaszynaComboBox, MachineList.get());
    PozycjonowanieRaportWynikiLabel = etykieta(PozycjonowanieRaportWynikiPanel, "PozycjonowanieRaportWynikiLabel");
    PozycjonowanieRaportWynikiLabel->setText(tr("Results"));
    PozycjonowanieRaportWynikiStringGrid = new TExtStringGrid(PozycjonowanieRaportWynikiPanel);
    PozycjonowanieRaportWynikiStringGrid->setObjectName(QStringLiteral("PozycjonowanieRaportWynikiStringGrid"));
    PozycjonowanieRaportWynikiStringGrid->SetColCount(3);
    PozycjonowanieRaportWynikiStringGrid->SetRowCount(1);
    PozycjonowanieRaportWynikiStringGrid->SetFixedRows(1);
    PozycjonowanieRaportWynikiStringGrid->SetFixedCols(1);
    PozycjonowanieRaportWynikiStringGrid->setMinimumWidth(300);
    UstawRysowanieWynikowRaportu(PozycjonowanieRaportWynikiStringGrid);
    // The designed width that the window's width scale multiplies.
    PozycjonowanieRaportWynikiStringGrid->resize(320, 300);
    PozycjonowanieRaportWynikiStringGrid->InitAutoResize();
    wyniki->addWidget(PozycjonowanieRaportNormaLabel);
    wyniki->addWidget(PozycjonowanieRaportNormaComboBox);
    wyniki->addWidget(PozycjonowanieRaportMaszynaLabel);
    wyniki->addWidget(PozycjonowanieRaportMaszynaComboBox);
    wyniki->addWidget(PozycjonowanieRaportWynikiLabel);
    wyniki->addWidget(PozycjonowanieRaportWynikiStringGrid, 1);
    ukladX->addWidget(PozycjonowanieRaportWynikiPanel);
    // An index of -1, which the box reports when it has no selection, is not written to the
    // settings, but the change routine still runs.
    connect(PozycjonowanieRaportNormaComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Ustawienia().PozycjonowanieRaportNormaComboBox = i;
        PozycjonowanieRaportNormaComboBoxChange();
    });
    // A new machine takes the same way as a new standard, because the machine is an input of the
    // results table. Unlike the standard, its index is not stored in the settings here.
    connect(PozycjonowanieRaportMaszynaComboBox, &QComboBox::currentIndexChanged, this,
            [this] { PozycjonowanieRaportNormaComboBoxChange(); });

    PozycjonowanieRaportOdchylkaStringGrid = siatka(zakladkaX, "PozycjonowanieRaportOdchylkaStringGrid");
    ukladX->addWidget(PozycjonowanieRaportOdchylkaStringGrid);

    // Transverse charts with their range labels and grids.
    struct Poprzeczny {
        // The pointer members are held by reference, so the loop below fills the page's own fields
        // although its table of rows is temporary and const.
        QWidget* zakladka;
        std::unique_ptr<TWykresRaportu>& wykres;
        TChart*& chart;
        const char* nazwaWykresu;
        TWykresSkladowa skladowa;
        QFrame*& panel;
        const char* nazwaPanelu;
        QLabel*& przod;
        const char* nazwaPrzod;
        QLabel*& tyl;
        const char* nazwaTyl;
        TExtStringGrid*& grid;
        const char* nazwaGrid;
    };
    // The tab names and the component names are shifted by one letter: the tab "Y" carries the X
    // component and the tab "Z" the Y component. Keep the pairs together when a row is changed,
    // because the click handler gets its axis from skladowa and not from the tab.
    for (const Poprzeczny& p :
         {Poprzeczny{zakladkaY, WykresX, PozycjonowanieRaportWykresXChart, "PozycjonowanieRaportWykresXChart",
                     TWykresSkladowa::X, PozycjonowanieRaportDsXPanel, "PozycjonowanieRaportDsXPanel",
                     PozycjonowanieRaportDsXLabel, "PozycjonowanieRaportDsXLabel",
                     PozycjonowanieRaportDsXBackwardLabel, "PozycjonowanieRaportDsXBackwardLabel",
                     PozycjonowanieRaportOdchylkaXStringGrid, "PozycjonowanieRaportOdchylkaXStringGrid"},
          Poprzeczny{zakladkaZ, WykresY, PozycjonowanieRaportWykresYChart, "PozycjonowanieRaportWykresYChart",
                     TWykresSkladowa::Y, PozycjonowanieRaportDsYPanel, "PozycjonowanieRaportDsYPanel",
                     PozycjonowanieRaportDsYLabel, "PozycjonowanieRaportDsYLabel",
                     PozycjonowanieRaportDsYBackwardLabel, "PozycjonowanieRaportDsYBackwardLabel",
                     PozycjonowanieRaportOdchylkaYStringGrid, "PozycjonowanieRaportOdchylkaYStringGrid"}}) {
        p.wykres = std::make_unique<TWykresRaportu>(p.skladowa, QString::fromLatin1(p.nazwaWykresu));
        p.chart = wykres(p.wykres.get(), p.zakladka);
        auto* uklad = new QHBoxLayout(p.zakladka);
        auto* lewa = new QVBoxLayout;
        lewa->addWidget(p.chart, 1);
        p.panel = new QFrame(p.zakladka);
        p.panel->setObjectName(QString::fromLatin1(p.nazwaPanelu));
        auto* up = new QVBoxLayout(p.panel);
        up->setContentsMargins(2, 2, 2, 2);
        p.przod = etykieta(p.panel, p.nazwaPrzod);
        p.tyl = etykieta(p.panel, p.nazwaTyl);
        up->addWidget(p.przod);
        up->addWidget(p.tyl);
        lewa->addWidget(p.panel);
        uklad->addLayout(lewa, 1);
        p.grid = siatka(p.zakladka, p.nazwaGrid);
        uklad->addWidget(p.grid);
        const bool osX = p.skladowa == TWykresSkladowa::X;
        // The click handler outlives this loop, so it captures the raw chart pointer and the axis
        // flag by value. Capturing p by reference would leave it pointing at a table row that is
        // gone.
        TWykresRaportu* w = p.wykres.get();
        // Turns a click on a chart into a target index. Only the forward and reverse run lines
        // count; a click on another series, or with an index outside the series, is dropped.
        connect(p.chart, &TChart::seriesClicked, this, [this, w, osX](TChartSeries* s, int indeks) {
            if (s != w->seria(TSeriaRaportu::PomiarDoPrzodu) && s != w->seria(TSeriaRaportu::PomiarDoTylu))
                return;
            // The run lines keep their points by x: find the target of the point.
            const auto* xy = qobject_cast<TXYSeries*>(s);
            if (!xy || indeks < 0 || indeks >= xy->count())
                return;
            const double x = xy->x(indeks);
            // The unit has to be the one the chart was drawn in, as the x values of the series are
            // compared with converted target positions below.
            const TDystans_Unit u = TypDystansUnit(_typ_dystans, Is_Rotary_Pomiar.load());
            int najblizszy = -1;
            double odleglosc = std::numeric_limits<double>::infinity();
            // Takes the target whose x is nearest to the clicked one. With the axis in point
            // numbers, target j stands at j + 1: for x = 2 and three targets the differences are
            // 1, 0 and 1, so index 1 wins. With equal differences the lower index stays, because
            // the comparison is strict. Without targets the index remains -1 and the click has no
            // effect.
            for (int j = 0; j < form().Srednia.Count(); ++j) {
                const double xj = PozycjonowanieRaportNumerPunktuMenuItem->isChecked()
                                      ? double(j + 1)
                                      : DystToDystUnit(u, form().Srednia[j].Dystans);
                if (std::fabs(xj - x) < odleglosc) {
                    odleglosc = std::fabs(xj - x);
                    najblizszy = j;
                }
            }
            if (najblizszy >= 0)
                PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(osX, najblizszy);
        });
    }
}

void TPozycjonowanieRaportPage::zbudujPrzyciski()
{
    PozycjonowanieMenuRaportPageControl = new QTabWidget(this);
    PozycjonowanieMenuRaportPageControl->setObjectName(QStringLiteral("PozycjonowanieMenuRaportPageControl"));
    // The tab bar is hidden because the operator does not switch these pages by hand:
    // PozycjonowanieRaportStart selects one, and WidokRaportu() reads the selection back as the
    // current view.
    PozycjonowanieMenuRaportPageControl->tabBar()->hide();
    PozycjonowanieMenuRaportPageControl->setDocumentMode(true);
    PozycjonowanieRaportPrzegladanieTabSheet = new QWidget;
    PozycjonowanieRaportPrzegladanieTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportPrzegladanieTabSheet"));
    PozycjonowanieRaportDrukowanieTabSheet = new QWidget;
    PozycjonowanieRaportDrukowanieTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportDrukowanieTabSheet"));
    PozycjonowanieMenuRaportPageControl->addTab(PozycjonowanieRaportPrzegladanieTabSheet, QString());
    PozycjonowanieMenuRaportPageControl->addTab(PozycjonowanieRaportDrukowanieTabSheet, QString());
    PozycjonowanieMenuRaportPageControl->setMaximumHeight(56);

    auto strzalka = [](QWidget* rodzic, const char* nazwa, Qt::ArrowType typ, const QString& podpowiedz) {
        auto* b = new QToolButton(rodzic);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setArrowType(typ);
        b->setToolTip(podpowiedz);
        return b;
    };
    auto przycisk = [](QWidget* rodzic, const char* nazwa, const QString& tekst) {
        auto* b = new QPushButton(tekst, rodzic);
        b->setObjectName(QString::fromLatin1(nazwa));
        return b;
    };

    QWidget* p = PozycjonowanieRaportPrzegladanieTabSheet;
    auto* up = new QHBoxLayout(p);
    PozycjonowanieRaportPrzegladaniePierwszySpeedButton =
        strzalka(p, "PozycjonowanieRaportPrzegladaniePierwszySpeedButton", Qt::UpArrow, tr("First cycle"));
    PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton =
        strzalka(p, "PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton", Qt::LeftArrow, tr("Previous cycle"));
    PozycjonowanieRaportPrzegladanieNastepnySpeedButton =
        strzalka(p, "PozycjonowanieRaportPrzegladanieNastepnySpeedButton", Qt::RightArrow, tr("Next cycle"));
    PozycjonowanieRaportPrzegladanieOstatniSpeedButton =
        strzalka(p, "PozycjonowanieRaportPrzegladanieOstatniSpeedButton", Qt::DownArrow, tr("Last cycle"));
    PozycjonowanieRaportPrzegladanieButton = przycisk(p, "PozycjonowanieRaportPrzegladanieButton", tr("&Report"));
    PozycjonowanieRaportPrzegladanieUsunButton = przycisk(p, "PozycjonowanieRaportPrzegladanieUsunButton", tr("&Delete"));
    PozycjonowanieRaportPrzegladanieDodajButton = przycisk(p, "PozycjonowanieRaportPrzegladanieDodajButton", tr("&Add"));
    PozycjonowanieRaportPrzegladanieWrocButton = przycisk(p, "PozycjonowanieRaportPrzegladanieWrocButton", tr("&Back"));
    PozycjonowanieRaportPrzegladanieMenuButton = przycisk(p, "PozycjonowanieRaportPrzegladanieMenuButton", tr("&Menu"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             PozycjonowanieRaportPrzegladaniePierwszySpeedButton, PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton,
             PozycjonowanieRaportPrzegladanieNastepnySpeedButton, PozycjonowanieRaportPrzegladanieOstatniSpeedButton})
        up->addWidget(w);
    up->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{
             PozycjonowanieRaportPrzegladanieButton, PozycjonowanieRaportPrzegladanieUsunButton,
             PozycjonowanieRaportPrzegladanieDodajButton, PozycjonowanieRaportPrzegladanieWrocButton,
             PozycjonowanieRaportPrzegladanieMenuButton})
        up->addWidget(w);

    connect(PozycjonowanieRaportPrzegladaniePierwszySpeedButton, &QToolButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick(); });
    connect(PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton, &QToolButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieNastepnySpeedButton, &QToolButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieOstatniSpeedButton, &QToolButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieUsunButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieUsunButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieDodajButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieDodajButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieWrocButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieWrocButtonClick(); });
    connect(PozycjonowanieRaportPrzegladanieMenuButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportPrzegladanieMenuButtonClick(); });

    // The buttons of the report view. They sit on the second page of the same control, so the
    // browse buttons and these are not seen together.
    QWidget* d = PozycjonowanieRaportDrukowanieTabSheet;
    auto* ud = new QHBoxLayout(d);
    PozycjonowanieRaportPodgladButton = przycisk(d, "PozycjonowanieRaportPodgladButton", tr("Pre&view"));
    PozycjonowanieRaportDrukujButton = przycisk(d, "PozycjonowanieRaportDrukujButton", tr("&Print"));
    PozycjonowanieRaportWrocButton = przycisk(d, "PozycjonowanieRaportWrocButton", tr("&Back"));
    PozycjonowanieRaportParametryButton = przycisk(d, "PozycjonowanieRaportParametryButton", tr("Pa&rameters"));
    // The printed report comes with the report layer; until then nothing
    // pretends to print.
    for (QPushButton* b : {PozycjonowanieRaportPodgladButton, PozycjonowanieRaportDrukujButton}) {
        b->setEnabled(false);
        b->setToolTip(tr("Printing of reports is not available yet"));
    }
    ud->addStretch(1);
    for (QPushButton* b : {PozycjonowanieRaportParametryButton, PozycjonowanieRaportPodgladButton,
                           PozycjonowanieRaportDrukujButton, PozycjonowanieRaportWrocButton})
        ud->addWidget(b);
    connect(PozycjonowanieRaportWrocButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportWrocButtonClick(); });
    connect(PozycjonowanieRaportParametryButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieRaportParametryButtonClick(); });
}

void TPozycjonowanieRaportPage::zbudujMenu()
{
    PozycjonowanieRaportPopupMenu = new QMenu(this);
    PozycjonowanieRaportPopupMenu->setObjectName(QStringLiteral("PozycjonowanieRaportPopupMenu"));
    PozycjonowanieRaportOsXMenuItem = PozycjonowanieRaportPopupMenu->addMenu(tr("Axis &X"));
    PozycjonowanieRaportOsXMenuItem->setObjectName(QStringLiteral("PozycjonowanieRaportOsXMenuItem"));
    PozycjonowanieRaportNumerPunktuMenuItem = PozycjonowanieRaportOsXMenuItem->addAction(tr("&Point number"));
    PozycjonowanieRaportNumerPunktuMenuItem->setObjectName(QStringLiteral("PozycjonowanieRaportNumerPunktuMenuItem"));
    PozycjonowanieRaportDystansMenuItem = PozycjonowanieRaportOsXMenuItem->addAction(tr("&Distance"));
    PozycjonowanieRaportDystansMenuItem->setObjectName(QStringLiteral("PozycjonowanieRaportDystansMenuItem"));
    for (QAction* a : {PozycjonowanieRaportNumerPunktuMenuItem, PozycjonowanieRaportDystansMenuItem})
        a->setCheckable(true);
    // Only the point number setting is read; the distance item gets its opposite, so exactly one
    // of the two is checked at the start even if the stored pair disagrees.
    const bool numer = Ustawienia().PozycjonowanieRaportNumerPunktuMenuItem;
    PozycjonowanieRaportNumerPunktuMenuItem->setChecked(numer);
    PozycjonowanieRaportDystansMenuItem->setChecked(!numer);
    PozycjonowanieRaportOsYMenuItem = PozycjonowanieRaportPopupMenu->addAction(tr("Axis &Y"));
    PozycjonowanieRaportOsYMenuItem->setObjectName(QStringLiteral("PozycjonowanieRaportOsYMenuItem"));
    PozycjonowanieRaportParametryWyswietlaniaMenuItem = PozycjonowanieRaportPopupMenu->addAction(tr("&Display parameters"));
    PozycjonowanieRaportParametryWyswietlaniaMenuItem->setObjectName(
        QStringLiteral("PozycjonowanieRaportParametryWyswietlaniaMenuItem"));
    PozycjonowanieRaportKopiujDoSchowkaMenuItem = PozycjonowanieRaportPopupMenu->addAction(tr("&Copy to clipboard"));
    PozycjonowanieRaportKopiujDoSchowkaMenuItem->setObjectName(
        QStringLiteral("PozycjonowanieRaportKopiujDoSchowkaMenuItem"));

    connect(PozycjonowanieRaportNumerPunktuMenuItem, &QAction::triggered, this,
            [this] { PozycjonowanieRaportNumerPunktuMenuItemClick(); });
    connect(PozycjonowanieRaportDystansMenuItem, &QAction::triggered, this,
            [this] { PozycjonowanieRaportDystansMenuItemClick(); });
    // m_wykresMenu is read when the item is chosen, so the handler gets the chart on which the
    // menu was opened last.
    connect(PozycjonowanieRaportOsYMenuItem, &QAction::triggered, this,
            [this] { PozycjonowanieRaportOsYMenuItemClick(m_wykresMenu); });
    // The menu item and the Parameters button of the report view share one handler.
    connect(PozycjonowanieRaportParametryWyswietlaniaMenuItem, &QAction::triggered, this,
            [this] { PozycjonowanieRaportParametryButtonClick(); });
    connect(PozycjonowanieRaportKopiujDoSchowkaMenuItem, &QAction::triggered, this,
            [this] { PozycjonowanieRaportKopiujDoSchowkaMenuItemClick(); });
}

void TPozycjonowanieRaportPage::podlaczSiatke(TExtStringGrid* grid)
{
    // The fixed rows and columns are views of their own laid over the grid:
    // each reports its mouse-up.
    grid->viewport()->installEventFilter(this);
    // Covers the views that exist at this moment. A view added to the grid later would need the
    // filter installed on it too, or clicks on it would go unnoticed.
    for (QAbstractItemView* v : grid->findChildren<QAbstractItemView*>())
        v->viewport()->installEventFilter(this);
}

bool TPozycjonowanieRaportPage::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button counts. The event is only observed: it goes on to the base class in every
    // case, so the grid's own selection and scrolling still work.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (TExtStringGrid* g : {PozycjonowanieRaportOdchylkaStringGrid, PozycjonowanieRaportOdchylkaXStringGrid,
                                  PozycjonowanieRaportOdchylkaYStringGrid}) {
            auto* w = qobject_cast<QWidget*>(watched);
            // The null test is needed because siatka() installs the filter before the returned
            // grid is stored in its field. A view laid over the grid is recognised as a descendant
            // of the grid.
            if (!g || !w || (w != g->viewport() && !g->isAncestorOf(w)))
                continue;
            const auto* me = static_cast<QMouseEvent*>(event);
            // The event may come from an overlaid view with its own origin. Going through global
            // coordinates gives a position in the grid's main viewport, so columnAt is asked in
            // one coordinate system whichever view was clicked.
            const QPoint p = g->viewport()->mapFromGlobal(me->globalPosition().toPoint());
            const int kolumna = g->columnAt(p.x());
            // columnAt gives -1 to the right of the last column; such a click does nothing.
            if (kolumna >= 0)
                PozycjonowanieRaportOdchylkaStringGridMouseUp(kolumna);
            break;
        }
    }
    return TPage::eventFilter(watched, event);
}

void TPozycjonowanieRaportPage::resizeEvent(QResizeEvent* event)
{
    TPage::resizeEvent(event);
    // A hidden page skips this work; PozycjonowanieRaportStart sets the column widths and the
    // status again when the page is opened.
    if (activePageMeasurementIndex.load() != number())
        return;
    // The children have their new sizes already.
    PozycjonowanieRaportOdchylkaStringGridSzerokosc(widoki(), Pozycjonowanie_Pomiar_Jednokierunkowy.load(),
                                                    form().Szerokosc_Scrollbar);
    WyswietlanieStatus();
}

void TPozycjonowanieRaportPage::PoUtworzeniuStron()
{
    // Filling the box can change its current index and so call
    // PozycjonowanieRaportNormaComboBoxChange. That routine tests for the active page, so no
    // report is opened while this page is not the one shown.
    zyl::WyswietlListeMaszyn(PozycjonowanieRaportMaszynaComboBox, MachineList.get());
    // A disabled box also has a meaning for the evaluation: Maszyna() then returns null, whatever
    // entry is selected.
    PozycjonowanieRaportMaszynaComboBox->setEnabled(!form().MachineListFailed());

    // The measurement page's routines, where nothing else was installed.
    if (auto* pomiar = qobject_cast<TPozycjonowaniePage*>(form().page(3))) {
        // The hooks can outlive the measurement page, so they hold a guarded pointer that becomes
        // null when the page is destroyed; a call then does nothing.
        QPointer<TPozycjonowaniePage> p = pomiar;
        // Only empty hooks are filled, here and in the two cases below, so routines installed
        // earlier through the hooks stay in force.
        if (!m_hooks.CyklNastepny)
            m_hooks.CyklNastepny = [p] {
                // The argument true marks a press by the operator, as opposed to the automatic
                // next cycle of a running capture.
                if (p)
                    p->PozycjonowanieCyklNastepnyButtonClick(true);
            };
        if (!m_hooks.PozycjonowanieStop)
            m_hooks.PozycjonowanieStop = [p] {
                if (p)
                    p->controller().PozycjonowanieStop(false);
            };
        if (!m_hooks.UstawPomiarRotaryWylacz)
            m_hooks.UstawPomiarRotaryWylacz = [p] {
                if (p)
                    p->controller().UstawPomiarRotary(false);
            };
    }
}

// ---------------------------------------------------------------- state

bool TPozycjonowanieRaportPage::WidokRaportu() const
{
    // The selected button page is the only record of the current view; there is no separate flag
    // that could get out of step with it.
    return PozycjonowanieMenuRaportPageControl->currentWidget() == PozycjonowanieRaportDrukowanieTabSheet;
}

TNorma TPozycjonowanieRaportPage::Norma() const
{
    return NormaZIndeksu(PozycjonowanieRaportNormaComboBox->currentIndex());
}

// Returns null when the box is disabled, nothing is selected, there is no list, or the index lies
// beyond its end. The box index is used directly as an index into MachineDB, so the box must show
// the machines in the order of the list. The machine stays owned by MachineList.
const TMachine* TPozycjonowanieRaportPage::Maszyna() const
{
    const QComboBox* c = PozycjonowanieRaportMaszynaComboBox;
    const int i = c->currentIndex();
    if (!c->isEnabled() || i < 0 || !MachineList || i >= MachineList->Count())
        return nullptr;
    return MachineList->MachineDB()[std::size_t(i)].get();
}

// A menu item that is missing or not checkable gives no answer, so the caller's default is used.
// The callers here pass the stored setting of the same name.
bool TPozycjonowanieRaportPage::menuZaznaczone(const QString& nazwa, bool domyslnie) const
{
    const QAction* a = form().menuItem(nazwa);
    return a && a->isCheckable() ? a->isChecked() : domyslnie;
}

// Tells whether the runs in form().Cykl are held with the opposite sign. ocen() reads it to
// restore the measured sign in its own copy, and plikStores() hands it to the file routines
// together with the runs.
bool& TPozycjonowanieRaportPage::odwroconyZnakWCyklu()
{
    return form().IsReversedErrorSign;
}

TRaportWidoki TPozycjonowanieRaportPage::widoki() const
{
    // Bundles plain pointers for the drawing routines; the page keeps the ownership of the charts
    // and grids.
    return TRaportWidoki{WykresGlowny.get(),
                         WykresX.get(),
                         WykresY.get(),
                         PozycjonowanieRaportOdchylkaStringGrid,
                         PozycjonowanieRaportOdchylkaXStringGrid,
                         PozycjonowanieRaportOdchylkaYStringGrid};
}

// Collects everything a drawing depends on into one value, so a single drawing works with one
// consistent set of settings. It is built anew for each drawing, which is why a changed unit, menu
// item or flag needs no more than a redraw.
TRaportRysowanie TPozycjonowanieRaportPage::rysowanie(int cykl, TTyp_Wykres widok) const
{
    TRaportRysowanie r;
    r.cykl = cykl;
    // Any view other than _raport is treated as browsing, _bez_zmian included.
    r.widok = widok == _raport ? _raport : _przegladanie;
    r.norma = Norma();
    r.jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    r.poprzeczne = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    r.rotary = Is_Rotary_Pomiar.load();
    r.numerPunktu = PozycjonowanieRaportNumerPunktuMenuItem->isChecked();
    // The "all runs" item is read from the menu, with the stored setting as the fallback for a
    // menu without it.
    r.wszystkieCykle = menuZaznaczone(QStringLiteral("WszystkieCykleMenuItem"), Ustawienia().WszystkieCykleMenuItem);
    r.rodzajStatystyki = Ustawienia().Prostoliniowosc_Rodzaj_Statystyki;
    r.punktX0 = PunktX0;
    r.punktX1 = PunktX1;
    r.punktY0 = PunktY0;
    r.punktY1 = PunktY1;
    r.noref = noref;
    r.jednostkaPozycji = TypDystansUnit(_typ_dystans, r.rotary);
    r.jednostkaOdchylki = TypDystansUnit(_typ_odchylka, r.rotary);
    r.cyfryMm = PozycjonowanieWyswietlaczMierzonaCyfry.load();
    r.flagi = form().PozycjonowanieRaportWidocznosc;
    r.flagiX = WidocznoscX;
    r.flagiY = WidocznoscY;
    r.yMinAuto = form().PozycjonowanieRaportWykres_Y_Min_Auto;
    r.yMaxAuto = form().PozycjonowanieRaportWykres_Y_Max_Auto;
    return r;
}

QString TPozycjonowanieRaportPage::tekstNazwyPliku() const
{
    // Only the name without its folder is used. When no file was opened or saved, the window title
    // ends in "untitled".
    const QString plik = QFileInfo(form().Pliki().OpenDialog.FileName).fileName();
    return plik.isEmpty() ? QStringLiteral("untitled") : plik;
}

// ---------------------------------------------------------------- evaluation

void TPozycjonowanieRaportPage::ocen()
{
    // Emptied first, so that without runs, or when the check returns nothing, the page shows an
    // empty evaluation and not the runs of the previous one.
    m_ocena = TCyklePrzyciete{};
    const TCykl& C = form().Cykl;
    const TPozycjonowanieOpcje o = TPozycjonowanieOpcje::biezace();
    if (C.Count() > 0) {
        if (std::optional<TCyklePrzyciete> w = PomiarPozycjonowanieSprawdzCykle(C, o))
            m_ocena = std::move(*w);
    }
    // Both sign changes below work on the evaluated copy and leave form().Cykl as it is. They
    // cancel each other when both apply: a measured +3 held as -3 first becomes +3 again and is
    // then shown as -3.
    TCykl& W = m_ocena.Cykl;
    // Runs held with the opposite sign go back to the measured sign first.
    if (odwroconyZnakWCyklu())
        ReverseErrorSign(W);

    // The option to show deviations with the opposite sign acts here only.
    if (Ustawienia().ReverseError)
        ReverseErrorSign(W);

    std::int32_t& c = form().Cykl_Wyswietlany;
    // The shown run must exist in the evaluated runs, which can be fewer than before. With three
    // runs an index of 5 becomes 2; with no runs it becomes 0, so callers still have to check the
    // count before they use it as an index.
    c = W.Count() > 0 ? std::clamp(c, 0, W.Count() - 1) : 0;
}

void TPozycjonowanieRaportPage::WykresPozycjonowanieRaportWyswietl(int cykl, TTyp_Wykres widok)
{
    TCykl W;
    // Every drawing starts from a fresh copy, so the sign change for the standard is applied once
    // per drawing. Done on m_ocena itself it would flip the deviations back at every second
    // redraw.
    W.Assign(m_ocena.Cykl);
    // VDI 2617 states the deviations with the opposite sign of VDI/DGQ 3441.
    if (Norma() == _VDI_2617)
        ReverseErrorSign(W);
    const TRaportRysowanie r = rysowanie(cykl, widok);
    // W must be drawn before it is moved into the main window two lines down; after the move its
    // contents can no longer be relied on.
    m_ostatnie = zyl::WykresPozycjonowanieRaportWyswietl(W, r, widoki(), form());
    // What was evaluated stays for printing and the compensation tables.
    form().PozycjonowanieCykl_tmp = std::move(W);
    if (r.poprzeczne)
        PozycjonowanieWyswietlDs();
    // The results table is computed from PozycjonowanieCykl_tmp, so it has to follow the
    // assignment above. In the browse view the table is not refreshed; its panel is hidden there.
    if (r.widok == _raport)
        PozycjonowanieRaportWyswietlWyniki();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportWyswietlWyniki()
{
    TExtStringGrid* g = PozycjonowanieRaportWynikiStringGrid;
    // The options carry the standard, the machine and the deviation unit. Maszyna() may be null
    // here, when no machine can be used.
    TWynikiOpcje o = TWynikiOpcje::ZeStanuProgramu(PozycjonowanieRaportNormaComboBox->currentIndex(), Maszyna());
    o.jednostka = jednostkaOdchylki();
    const std::vector<TWierszWyniku> wiersze = zyl::PozycjonowanieRaportWyswietlWyniki(form().PozycjonowanieCykl_tmp, o);
    // Repainting is held back until the rows, texts and marks are complete, and is switched on
    // again for both branches below.
    g->setUpdatesEnabled(false);
    g->SetColCount(3);
    if (wiersze.empty()) {
        // Nothing to evaluate: no stale figures stay on screen.
        g->SetRowCount(1);
        g->ClearRowFromIndex(0);
        // The mark for an exceeded limit is stored apart from the text, so clearing the row's text
        // is not relied on to remove it.
        g->SetObjects(1, 0, QVariant());
    } else {
        // The rows arrive as lines of text with "|" between the cells, so a cell text must not
        // contain that character.
        g->LoadFromStringList(WierszeTekst(wiersze), QLatin1Char('|'));
        // The marks of the previous table are cleared in every cell first, as loading new texts
        // concerns the texts only. Then the value cell in column 1 is marked in the rows whose
        // limit is exceeded.
        for (int r = 0; r < int(wiersze.size()); ++r) {
            for (int c = 0; c < g->ColCount(); ++c)
                g->SetObjects(c, r, QVariant());
            if (wiersze[std::size_t(r)].przekroczony)
                g->SetObjects(1, r, QVariant(true));
        }
    }
    g->setUpdatesEnabled(true);
    // The page's layout sizes the grid; the font and columns fit that width.
    g->InitAutoResize();
    g->AutoResize(1.0);
    DopasujKolumnyWynikow(*g);
    g->viewport()->update();
}

// ---------------------------------------------------------------- start and views

void TPozycjonowanieRaportPage::PozycjonowanieRaportStart(bool raport)
{
    // The signal reading is switched off through the window's hook before anything is evaluated;
    // without the hook this step is skipped.
    if (const auto& off = form().hooks().signalOff)
        off();
    // Has to come before the rest: it builds the runs to be drawn and brings Cykl_Wyswietlany into
    // range, and the run count and index read below rely on that.
    ocen();

    const bool rotary = Is_Rotary_Pomiar.load();
    const QString os = rotary ? WyswietlString(QStringLiteral("InfoKat"), QStringLiteral("Angle"))
                              : WyswietlString(QStringLiteral("InfoDyst"), QStringLiteral("Distance"));
    PozycjonowanieRaportPageControl->setTabText(0, os);
    PozycjonowanieRaportDystansMenuItem->setText(os);

    const bool jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    PozycjonowanieRaportOdchylkaStringGridSzerokosc(widoki(), jednokierunkowy, form().Szerokosc_Scrollbar);

    PokazNazwePliku();
    form().ChangeMeasurementPage(number());

    const bool poprzeczne = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // The transverse tabs appear only for a measurement with the transverse components; the 1D/3D
    // selector of the measurement page is brought into line with it.
    PozycjonowanieRaportPageControl->setTabVisible(1, poprzeczne);
    PozycjonowanieRaportPageControl->setTabVisible(2, poprzeczne);
    typPomiaru3D(poprzeczne);

    const int n = LiczbaCykli();
    const int c = form().Cykl_Wyswietlany;
    const QList<TExtStringGrid*> siatki{PozycjonowanieRaportOdchylkaStringGrid, PozycjonowanieRaportOdchylkaXStringGrid,
                                       PozycjonowanieRaportOdchylkaYStringGrid};
    if (raport) {
        PozycjonowanieRaportParametryWyswietlaniaMenuItem->setEnabled(true);
        // In the report view the grids give way to the results panel, whatever the table option in
        // the menu says.
        for (TExtStringGrid* g : siatki)
            g->setVisible(false);
        PozycjonowanieRaportWynikiPanel->setVisible(true);
        // This selection also switches WidokRaportu() to true, so later redraws through Odswiez
        // keep the report view.
        PozycjonowanieMenuRaportPageControl->setCurrentWidget(PozycjonowanieRaportDrukowanieTabSheet);
        // Each start of the report applies the preset of the chosen standard to the display flags
        // again, so it must run before the drawing that reads them.
        WykresPozycjonowanieRaportNorma(form().PozycjonowanieRaportWidocznosc, Norma());
        if (poprzeczne) {
            WykresPozycjonowanieRaportNormaXY(WidocznoscX);
            WykresPozycjonowanieRaportNormaXY(WidocznoscY);
        }
        WykresPozycjonowanieRaportWyswietl(c, _raport);
        PozycjonowanieRaportLuzLabel->setVisible(false);
    } else {
        // Backward needs a run before the shown one and forward a run after it. With three runs,
        // index 0 allows only forward and index 2 only backward; with no runs, 0 < -1 is false and
        // all four buttons are disabled.
        PozycjonowanieRaportPrzegladaniePierwszySpeedButton->setEnabled(c > 0);
        PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton->setEnabled(c > 0);
        PozycjonowanieRaportPrzegladanieNastepnySpeedButton->setEnabled(c < n - 1);
        PozycjonowanieRaportPrzegladanieOstatniSpeedButton->setEnabled(c < n - 1);
        PozycjonowanieRaportPrzegladanieButton->setEnabled(n > 0);
        // Runs can be deleted or added one by one only with the linear method; deleting also needs
        // at least one run.
        const bool liniowa = Pozycjonowanie_Metoda.load() == _poz_liniowa;
        PozycjonowanieRaportPrzegladanieUsunButton->setEnabled(liniowa && n > 0);
        PozycjonowanieRaportPrzegladanieDodajButton->setEnabled(liniowa);
        PozycjonowanieRaportParametryWyswietlaniaMenuItem->setEnabled(false);
        PozycjonowanieRaportWynikiPanel->setVisible(false);
        // The menu item decides whether the grids are shown in the browse view, and the stored
        // setting does if the item is missing.
        const bool tabela =
            menuZaznaczone(QStringLiteral("TabelaOdchylekMenuItem"), Ustawienia().TabelaOdchylekMenuItem);
        for (TExtStringGrid* g : siatki)
            g->setVisible(tabela);
        PozycjonowanieMenuRaportPageControl->setCurrentWidget(PozycjonowanieRaportPrzegladanieTabSheet);
        WykresPozycjonowanieRaportWyswietl(c, _przegladanie);
        // Reads Cykl_Wyswietlany and m_ocena directly, and makes its label visible or hides it
        // according to the measuring direction.
        PozycjonowanieRaportWyswietlLuzZwrotny();
    }
    form().UstawMenu();
    form().WyswietlanieStatus();
    // Each start returns to the main tab, so a transverse tab chosen before, which may just have
    // been hidden, does not stay selected.
    PozycjonowanieRaportPageControl->setCurrentIndex(0);
}

void TPozycjonowanieRaportPage::Odswiez()
{
    // Draws from the evaluation already in m_ocena, keeping the view and the run. Changes to
    // form().Cykl or to the reversed-error option are not seen here, because only ocen() takes
    // them in.
    if (WidokRaportu())
        WykresPozycjonowanieRaportWyswietl(form().Cykl_Wyswietlany, _raport);
    else
        WykresPozycjonowanieRaportWyswietl(form().Cykl_Wyswietlany, _przegladanie);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportNormaComboBoxChange()
{
    // The settings reader chooses the stored standard before any page is
    // shown: only the preset follows then.
    if (activePageMeasurementIndex.load() != number()) {
        WykresPozycjonowanieRaportNorma(form().PozycjonowanieRaportWidocznosc, Norma());
        return;
    }
    // On the visible page a new standard or machine leads to the report view. A plain redraw would
    // not do, as the preset of the new standard has to be applied first.
    PozycjonowanieRaportStart(true);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick()
{
    form().Cykl_Wyswietlany = 0;
    // Resets the end points chosen on the transverse charts to the whole length: 0 is the first
    // target and -1 stands for the last, which the click handler turns into a real index. The
    // other navigation buttons keep the chosen range.
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick()
{
    std::int32_t& c = form().Cykl_Wyswietlany;
    // At the first run the index stays, and the view is simply built again.
    if (c > 0)
        --c;
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick()
{
    std::int32_t& c = form().Cykl_Wyswietlany;
    // Compared with the number of runs before the step, so the index cannot pass the last run;
    // with no runs it stays at 0.
    if (c < LiczbaCykli() - 1)
        ++c;
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick()
{
    // Without runs the last index would be -1; max keeps it at 0.
    form().Cykl_Wyswietlany = std::max(LiczbaCykli() - 1, 0);
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieButtonClick()
{
    form().Cykl_Wyswietlany = 0;
    PozycjonowanieRaportStart(true);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieUsunButtonClick()
{
    const TMsgAnswer odp = messenger().ask(
        TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
        WyswietlString(QStringLiteral("InfoKasAktualCykl"), QStringLiteral("Do you want to delete the cycle shown?")),
        TMsgButtons::YesNo);
    // Any answer other than Yes keeps the run, so closing the question without a choice cannot
    // delete it.
    if (odp != TMsgAnswer::Yes)
        return;
    std::int32_t& c = form().Cykl_Wyswietlany;
    const int n = LiczbaCykli();
    // An index without a matching evaluated run deletes nothing and only returns the view to the
    // first run.
    if (n == 0 || c < 0 || c >= n || std::size_t(c) >= m_ocena.Zrodlo.size()) {
        c = 0;
    } else {
        // The shown index counts evaluated runs, and Zrodlo gives the position of each in
        // form().Cykl. If Zrodlo held 0 and 2, the second shown run would be run 2 of the store,
        // and deleting by the shown index would remove the wrong one.
        const int zrodlo = m_ocena.Zrodlo[std::size_t(c)];
        if (zrodlo >= 0 && zrodlo < form().Cykl.Count()) {
            form().Cykl.Delete(zrodlo);
            // The measurement on screen no longer matches any file.
            form().Is_Zapisane = false;
        }
        // n was taken before the deletion, so the last index is now n - 2. From four runs,
        // deleting index 3 shows 2, deleting 2 shows 1, and deleting 0 shows the new first run.
        // When the only run is deleted, -1 is raised to 0.
        const int ostatni = n - 2;
        if (c > ostatni)
            c = std::max(ostatni, 0);
        else if (c > 0)
            --c;
    }
    // m_ocena still holds the deleted run, so the evaluation has to be made again and not merely
    // redrawn.
    PozycjonowanieRaportStart(false);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieDodajButtonClick()
{
    const TWstawCykl skad = m_hooks.WstawCyklOn ? m_hooks.WstawCyklOn() : WstawCyklOn();
    // A new run comes either from the measurement page or from a file; any other answer leaves
    // everything as it is.
    if (skad == _cykl_pomiar) {
        if (m_hooks.CyklNastepny)
            m_hooks.CyklNastepny();
    } else if (skad == _cykl_plik) {
        form().Pliki().OtworzMenuItemClick(PozycjonowanieRaportPrzegladanieDodajButton);
    }
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieWrocButtonClick()
{
    if (!m_hooks.PozycjonowanieStop) {
        // The measurement page keeps its own targets; show it as it is.
        form().ChangeMeasurementPage(3);
        return;
    }
    // The targets are converted before the stop routine is called, and only when the target list
    // option is on. The early return above leaves them unconverted.
    if (menuZaznaczone(QStringLiteral("PunktyListaMenuItem"), Ustawienia().PunktyListaMenuItem))
        for (TP& p : form().Punkty)
            p.Dystans = PozKorygujWyswietlanie(p.Dystans);
    m_hooks.PozycjonowanieStop();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieMenuButtonClick()
{
    // Override cursors form a stack, so one restore call may not be enough; the loop runs until
    // the normal cursor is back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (form().Is_MPS) {
        if (!Is_Pomiar_OK())
            return;
        // In a multi-axis test the accepted runs are copied to the store of the axis just
        // measured. Runs that do not pass the check are not copied, so that axis keeps what it
        // had.
        if (Is_PomiarPozycjonowanie_OK(form().Cykl)) {
            TCykl& cel = MPS_os == _os_X ? form().CyklX : MPS_os == _os_Y ? form().CyklY : form().CyklZ;
            cel.Assign(form().Cykl);
            // The copy has changed the multi-axis data, so it counts as unsaved. This branch
            // therefore asks no save question of its own before it leaves the page.
            form().Is_Zapisane = false;
        }
        if (m_hooks.MPSStart)
            m_hooks.MPSStart();
        else
            form().ChangeMeasurementPage(14);
        return;
    }
    // Both questions come before anything is changed, so a refusal leaves the page, the settings
    // and the axis kind as they were.
    if (!Is_Pomiar_OK() || !Is_PozycjonowanieZapis_OK())
        return;
    // The start and second point of the positioning page are kept for the
    // axis kind they were entered for.
    const bool rotary = Is_Rotary_Pomiar.load();
    // The edits show the display unit; the remembered points are base units.
    const TDystans_Unit jednostka = TypDystansUnit(_typ_dystans, rotary);
    TUstawienia& u = Ustawienia();
    if (auto* pomiar = qobject_cast<TPozycjonowaniePage*>(form().page(3))) {
        const auto [start, drugi] = pomiar->controller().startPoints();
        (rotary ? u.Dystans_Punkt_Startowy_Rotary : u.Dystans_Punkt_Startowy_Pozycjonowanie) =
            DystUnitToDyst(jednostka, start);
        (rotary ? u.Dystans_Punkt_Startowy2_Rotary : u.Dystans_Punkt_Startowy2_Pozycjonowanie) =
            DystUnitToDyst(jednostka, drugi);
    }
    // Cleared only after the start points are stored. Cleared earlier, the main window's rotary
    // state would already be linear while rotary points are still being handled.
    if (rotary)
        Is_Rotary_Pomiar = false;
    // Called for linear axes as well, so the measurement page is set to linear whichever axis was
    // shown.
    if (m_hooks.UstawPomiarRotaryWylacz)
        m_hooks.UstawPomiarRotaryWylacz();
    form().ChangeMeasurementPage(1);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportParametryButtonClick()
{
    const bool ok = m_hooks.ParametryOn ? m_hooks.ParametryOn(form().PozycjonowanieRaportWidocznosc)
                                        : WykresPozycjonowanieRaportParametryOn(form().PozycjonowanieRaportWidocznosc,
                                                                                CzynnikPasma(Norma()));
    // Only a redraw: PozycjonowanieRaportStart(true) would apply the standard's preset again and
    // overwrite the flags just chosen. A cancelled dialog changes nothing on screen.
    if (ok)
        Odswiez();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportNumerPunktuMenuItemClick()
{
    // The two items are not in an exclusive group, and Qt toggles a checkable item before it
    // reports the click. Setting both states here keeps an item checked when it is chosen a second
    // time, and clears the other one.
    PozycjonowanieRaportNumerPunktuMenuItem->setChecked(true);
    PozycjonowanieRaportDystansMenuItem->setChecked(false);
    Ustawienia().PozycjonowanieRaportNumerPunktuMenuItem = true;
    Ustawienia().PozycjonowanieRaportDystansMenuItem = false;
    Odswiez();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportDystansMenuItemClick()
{
    PozycjonowanieRaportNumerPunktuMenuItem->setChecked(false);
    PozycjonowanieRaportDystansMenuItem->setChecked(true);
    Ustawienia().PozycjonowanieRaportNumerPunktuMenuItem = false;
    Ustawienia().PozycjonowanieRaportDystansMenuItem = true;
    Odswiez();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportOsYMenuItemClick(TChart* chart)
{
    // Without a remembered chart the main chart is scaled. The automatic minimum and maximum flags
    // are shared by the charts, so the choice reaches all of them with the redraw.
    TChart* c = chart ? chart : PozycjonowanieRaportWykresChart;
    TOsWykresuPozycjonowania os(c->leftAxis());
    if (m_hooks.SkalowanieOsiOn)
        m_hooks.SkalowanieOsiOn(os, form().PozycjonowanieRaportWykres_Y_Max_Auto, form().PozycjonowanieRaportWykres_Y_Min_Auto);
    else
        SkalowanieOsiOn(os, 1, _dystans, form().PozycjonowanieRaportWykres_Y_Max_Auto, form().PozycjonowanieRaportWykres_Y_Min_Auto);
    Odswiez();
}

bool TPozycjonowanieRaportPage::PozycjonowanieRaportKopiujDoSchowkaMenuItemClick()
{
    return WykresKopiujDoSchowka(PozycjonowanieRaportWykresChart);
}

// Moves one end of the range used on a transverse chart to the clicked target; osX chooses between
// the X and the Y pair. The range is common to the runs and remains until the first-run button
// resets it.
void TPozycjonowanieRaportPage::PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int i)
{
    std::int32_t& p0 = osX ? PunktX0 : PunktY0;
    std::int32_t& p1 = osX ? PunktX1 : PunktY1;
    const int n = form().Srednia.Count();
    if (i < 0 || i >= n)
        return;
    // The value -1 stands for the last target and is made a real index before the distances are
    // compared.
    if (p1 == -1)
        p1 = n - 1;
    // The end nearer to the click moves. With 11 targets and the range 0 to 10, a click on 3 gives
    // distances 3 and 7 and moves the start to 3; a click on 5 gives 5 and 5, and the tie moves
    // the end.
    if (p1 >= p0) {
        if (std::abs(i - p0) < std::abs(i - p1))
            p0 = i;
        else
            p1 = i;
    } else if (i > 0) {
        p1 = i;
    }
    WykresPozycjonowanieRaportWyswietl(form().Cykl_Wyswietlany, _bez_zmian);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna)
{
    // While a measurement runs, clicks in the grids are ignored, so noref cannot change under it.
    if (Is_Pomiar_Start.load())
        return;
    if (kolumna == 0) {
        // The fixed first column acts as a switch for noref, which rysowanie() passes on to the
        // drawing; a second click restores the former state.
        noref = !noref;
        WykresPozycjonowanieRaportWyswietl(form().Cykl_Wyswietlany, _bez_zmian);
    } else if (kolumna == 1 || kolumna == 2) {
        WykresPozycjonowanieRaportWyswietl(form().Cykl_Wyswietlany, _bez_zmian);
    }
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportWyswietlLuzZwrotny()
{
    QLabel* l = PozycjonowanieRaportLuzLabel;
    // A one-way measurement has no reverse runs to compare with, so no backlash is shown and an
    // old text is removed.
    if (Pozycjonowanie_Pomiar_Jednokierunkowy.load()) {
        l->clear();
        l->setVisible(false);
        return;
    }
    const TDystans_Unit u = jednostkaOdchylki();
    // The value is optional: when it cannot be computed for the shown run, the label shows "--" in
    // its place, followed by the unit.
    const TWynik luz = LuzZwrotnyAvg(m_ocena.Cykl, form().Cykl_Wyswietlany);
    l->setText(WyswietlString(QStringLiteral("InfoLuzZwrot"), QStringLiteral("Backlash")) + QStringLiteral(": ")
               + (luz ? DystToStr(u, *luz) : QStringLiteral("--")) + QLatin1Char(' ') + DystUnitText(u));
    l->setVisible(true);
}

void TPozycjonowanieRaportPage::PozycjonowanieWyswietlDs()
{
    // Fills the four results in the main window, forward and backward for the H and V directions,
    // from the averaged transverse values; the labels below only format them.
    Ds3DMax(form().forwardH, form().backwardH, form().forwardV, form().backwardV, form().Cykl_Wyswietlany, LiczbaCykli(), form().SredniaXx,
            form().SredniaYy);
    const TDystans_Unit u = jednostkaOdchylki();
    const QString jt = QLatin1Char(' ') + DystUnitText(u);
    auto wartosc = [&](double v) -> QString { return DystToStr(u, v) + jt; };
    auto tekst = [&](const TPozycjonowanieDs3D& d, bool wPrzod) -> QString {
        const QString kierunek = wPrzod ? WyswietlString(QStringLiteral("InfoWPrzod"), QStringLiteral("Forward"))
                                        : WyswietlString(QStringLiteral("InfoWTyl"), QStringLiteral("Reverse"));
        // Minimum and maximum are printed only when both lie inside the not-measured limits;
        // otherwise the text is cut down to Ds, so that a limit value does not appear as a
        // reading.
        if (d.max > -kNieZmierzona && d.min < kNieZmierzona)
            return kierunek + QStringLiteral(": Min:") + wartosc(d.min) + QStringLiteral("  Max:") + wartosc(d.max)
                   + QStringLiteral("  Ds: ") + wartosc(d.ds);
        return kierunek + QStringLiteral(": Ds: ") + wartosc(d.ds);
    };
    // The V results belong to the Y labels and the H results to the X labels.
    PozycjonowanieRaportDsYLabel->setText(tekst(form().forwardV, true));
    PozycjonowanieRaportDsYBackwardLabel->setText(tekst(form().backwardV, false));
    PozycjonowanieRaportDsXLabel->setText(tekst(form().forwardH, true));
    PozycjonowanieRaportDsXBackwardLabel->setText(tekst(form().backwardH, false));
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPageControlChange()
{
    const int i = PozycjonowanieRaportPageControl->currentIndex();
    // The chart names lag one letter behind the tabs: tab 1 holds the X chart and tab 2 the Y
    // chart.
    TChart* c = i == 1 ? PozycjonowanieRaportWykresXChart
                : i == 2 ? PozycjonowanieRaportWykresYChart
                         : PozycjonowanieRaportWykresChart;
    if (c) {
        c->refresh();
        c->update();
    }
}

bool TPozycjonowanieRaportPage::Is_PozycjonowanieZapis_OK()
{
    // There is no question when the stored runs do not make up a valid measurement, or when they
    // have been saved already.
    if (!Is_PomiarPozycjonowanie_OK(form().Cykl) || form().Is_Zapisane)
        return true;
    const TMsgAnswer odp = messenger().ask(
        TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
        WyswietlString(QStringLiteral("InfoPomNieZap"),
                       QStringLiteral("The measurement has not been saved. Do you want to save it?")),
        TMsgButtons::YesNoCancel);
    if (odp == TMsgAnswer::Cancel)
        return false;
    if (odp == TMsgAnswer::Yes)
        form().Pliki().ZapiszMenuItemClick(nullptr);
    return true;
}

// ---------------------------------------------------------------- shell

void TPozycjonowanieRaportPage::UstawMenu()
{
    // Reports come with the report layer.
    UstawMenuPozycjonowania(form(), number(), RecentList(), MaWydruk());
}

TRecentFileList* TPozycjonowanieRaportPage::RecentList()
{
    // Linear and rotary measurements keep separate lists of recent files; the current axis kind
    // selects the one used.
    return Is_Rotary_Pomiar.load() ? &form().Lista_Pliki_Rotary : &form().Lista_Pliki_Pozycjonowanie;
}

void TPozycjonowanieRaportPage::UstawJednostki()
{
    // A hidden page takes up the new units when it is next opened, as they are asked for at each
    // drawing.
    if (activePageMeasurementIndex.load() != number())
        return;
    Odswiez();
    // The backlash label belongs to the browse view; in the report view it has to stay hidden.
    if (!WidokRaportu())
        PozycjonowanieRaportWyswietlLuzZwrotny();
}

void TPozycjonowanieRaportPage::WyswietlanieStatus()
{
    TStatusStronyStan s;
    s.strona = number();
    s.runs = LiczbaCykli();
    // Number of points in the last evaluated run. The test for runs protects the index, which
    // would be -1 for an empty evaluation.
    s.last = s.runs > 0 ? m_ocena.Cykl[s.runs - 1].Punkt.Count() : 0;
    s.Pozycjonowanie_Metoda = int(Pozycjonowanie_Metoda.load());
    // A bar that has not been laid out yet can be very narrow, so at least 4 pixels are assumed
    // for dividing it.
    const int cw = std::max(PozycjonowanieRaportStatusBar->width(), 4);
    const std::optional<TPasekStronyStatus> p = zyl::WyswietlanieStatus(s, cw);
    // With no status to show, the panels keep their former texts and widths.
    if (!p)
        return;
    for (int i = 0; i < 3; ++i) {
        QLabel* l = PozycjonowanieRaportStatusPanel[i];
        l->setText(p->teksty.value(i));
        // The third panel gets no fixed width because it takes the remaining space. A computed
        // width of 0 is raised to 1 pixel.
        if (i < 2 && i < p->szerokosci.size())
            l->setFixedWidth(std::max(p->szerokosci.at(i), 1));
    }
}

// ---------------------------------------------------------------- files

const TRodzajPliku* TPozycjonowanieRaportPage::RodzajPliku() const
{
    return &RodzajPlikuPozycjonowania();
}

const TRodzajEksportu* TPozycjonowanieRaportPage::RodzajEksportu() const
{
    return &RodzajeEksportu::Pozycjonowanie;
}

TPozycjonowaniePlikStores TPozycjonowanieRaportPage::plikStores()
{
    // The main window's data for the read, save and export routines. The order of the entries has
    // to match the members of the structure, since they are given by position.
    TMainForm& f = form();
    return TPozycjonowaniePlikStores{f.Cykl,
                                     f.Punkty,
                                     f.Dane_Maszyna,
                                     f.Is_Zapisane,
                                     f.Cykl_Wyswietlany,
                                     odwroconyZnakWCyklu(),
                                     form().PozycjonowanieRaportWykres_Y_Min_Auto,
                                     form().PozycjonowanieRaportWykres_Y_Max_Auto,
                                     f.Lista_Pliki_Pozycjonowanie,
                                     f.Lista_Pliki_Rotary};
}

void TPozycjonowanieRaportPage::typPomiaru3D(bool jest3D)
{
    // An installed hook replaces the selector completely. Otherwise index 1 selects 3D and 0
    // selects 1D, and without a measurement page nothing happens.
    if (m_hooks.TypPomiaru3D) {
        m_hooks.TypPomiaru3D(jest3D);
        return;
    }
    // The positioning page's 1D/3D selector.
    if (auto* pomiar = qobject_cast<TPozycjonowaniePage*>(form().page(3)))
        pomiar->controller().setMeasurementType(jest3D ? 1 : 0);
}

void TPozycjonowanieRaportPage::pokazPierwszyCykl()
{
    PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
}

bool TPozycjonowanieRaportPage::OdczytDanych(const QString& path, bool dodaj)
{
    TPozycjonowaniePlikStores st = plikStores();
    const TPozycjonowanieOdczytWynik w = PozycjonowanieOdczytDanych(st, path, dodaj);
    // Only an accepted file changes the selector and the start point, and the start point changes
    // only if the file supplies one.
    if (w.przyjeto()) {
        typPomiaru3D(w.selektor3D);
        if (w.punktStartowy)
            Dystans_Punkt_Startowy = *w.punktStartowy;
    }
    // Runs after a refused file too: the view returns to the first run, the transverse range is
    // reset and the runs are evaluated again, so the screen matches what is now in store.
    pokazPierwszyCykl();
    return w.przyjeto();
}

bool TPozycjonowanieRaportPage::ZapisDanych(const QString& path)
{
    TPozycjonowaniePlikStores st = plikStores();
    TPozycjonowanieZapisOpcje o;
    o.separator = decimalSeparator();
    o.selektor3D = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // The result is kept over the redraw below, so the caller learns whether the saving worked,
    // not whether the view was shown.
    const bool ok = PozycjonowanieZapisDanych(st, path, false, o);
    pokazPierwszyCykl();
    return ok;
}

void TPozycjonowanieRaportPage::PokazNazwePliku()
{
    form().setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"))
                          + QStringLiteral(" - ")
                          + WyswietlString(QStringLiteral("CapPoz"), QStringLiteral("Positioning"))
                          + QStringLiteral(" - ") + tekstNazwyPliku());
}

bool TPozycjonowanieRaportPage::EksportDanych(const QString& path)
{
    TPozycjonowaniePlikStores st = plikStores();
    TPozycjonowanieZapisOpcje o;
    o.separator = decimalSeparator();
    o.selektor3D = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // Gives the export the levelled runs for the range chosen on the transverse charts, with the
    // same kind of statistics that the page draws with.
    o.przygotujStatystyke = [](const TCykl& runs, TCykl& levelled) {
        PozycjonowaniePrzygotujStatystyke(runs, levelled, Ustawienia().Prostoliniowosc_Rodzaj_Statystyki, PunktX0,
                                          PunktX1, PunktY0, PunktY1);
    };
    // The export must come before pokazPierwszyCykl(), which resets the transverse range to the
    // whole length; in the other order the chosen end points would be lost to the exported
    // figures.
    const bool ok = PozycjonowanieZapisDanych(st, path, true, o);
    pokazPierwszyCykl();
    return ok;
}

} // namespace zyl
