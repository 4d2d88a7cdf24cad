/*
 * Builds and drives the widgets of the positioning report: three chart tabs with deviation grids,
 * a results panel, two sets of buttons, a status bar and a chart context menu. It makes no
 * decisions about the measurement: clicks and selections leave as signals, and the state to show
 * comes in through the pokaz methods. pokazStan switches between the report view and the browse
 * view by showing and hiding parts of the same widgets. The constructor creates the tabs first,
 * then the charts, buttons and menu that depend on them. Drawing passes borrowed pointers to the
 * charts and grids to a shared routine and then fits the grid columns to the new content.
 */
#include "app/pages/positioning/positioningreportview.h"

#include "app/menucommands.h"
#include "app/pages/positioninggrid.h"
#include "app/statusbar.h"
#include "core/machinelimits.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/extstringgrid.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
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

namespace zyl {

// ---------------------------------------------------------------- construction

TPozycjonowanieRaportView::TPozycjonowanieRaportView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PozycjonowanieRaportView"));
    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(2);

    PozycjonowanieRaportPageControl = new QTabWidget(this);
    PozycjonowanieRaportPageControl->setObjectName(QStringLiteral("PozycjonowanieRaportPageControl"));
    // The three sheets are created without a parent; addTab gives them to the tab widget, which
    // then owns them.
    PozycjonowanieRaportXTabSheet = new QWidget;
    PozycjonowanieRaportXTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportXTabSheet"));
    PozycjonowanieRaportYTabSheet = new QWidget;
    PozycjonowanieRaportYTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportYTabSheet"));
    PozycjonowanieRaportZTabSheet = new QWidget;
    PozycjonowanieRaportZTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportZTabSheet"));
    PozycjonowanieRaportPageControl->addTab(PozycjonowanieRaportXTabSheet, tr("Distance"));
    PozycjonowanieRaportPageControl->addTab(PozycjonowanieRaportYTabSheet, QStringLiteral("Y"));
    PozycjonowanieRaportPageControl->addTab(PozycjonowanieRaportZTabSheet, QStringLiteral("Z"));
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab, at a time when no chart has been built.
    connect(PozycjonowanieRaportPageControl, &QTabWidget::currentChanged, this,
            [this] { odswiezWykresZakladki(); });
    // Above the tabs: shown on every tab, and the buttons below stay put.
    PozycjonowanieRaportPominieteLabel = new QLabel(this);
    PozycjonowanieRaportPominieteLabel->setObjectName(QStringLiteral("PozycjonowanieRaportPominieteLabel"));
    PozycjonowanieRaportPominieteLabel->setWordWrap(true);
    PozycjonowanieRaportPominieteLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    // Stays hidden until pokazPominiete brings a text, so it takes no room above the tabs before
    // that.
    PozycjonowanieRaportPominieteLabel->setVisible(false);
    glowny->addWidget(PozycjonowanieRaportPominieteLabel);
    // The stretch of 1 gives the tabs all the spare height, while the label, buttons and status
    // bar keep their own.
    glowny->addWidget(PozycjonowanieRaportPageControl, 1);

    assembleCharts(PozycjonowanieRaportXTabSheet, PozycjonowanieRaportYTabSheet, PozycjonowanieRaportZTabSheet);
    buildButtons();
    // buildButtons creates this widget, so it can be added to the layout only after that call.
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
        // Only the third panel stretches. The first two get fixed widths from pokazStatus, and the
        // last takes what is left.
        pasek->addWidget(l, i == 2 ? 1 : 0);
    }
    glowny->addWidget(PozycjonowanieRaportStatusBar);

    buildChartMenu();
}

// Fills the three tabs. The main tab is built by hand, since it alone has the backlash label and
// the results panel; the two transverse tabs are alike and come from one loop. The small lambdas
// at the top keep grids, labels and charts set up the same way on every tab.
void TPozycjonowanieRaportView::assembleCharts(QWidget* zakladkaX, QWidget* zakladkaY, QWidget* zakladkaZ)
{
    // Makes a deviation grid with a header row and a fixed first column. The width limits of 240
    // and 360 keep it from squeezing the chart beside it, which takes the remaining width.
    auto siatka = [this](QWidget* rodzic, const char* nazwa) {
        auto* g = new TExtStringGrid(rodzic);
        g->setObjectName(QString::fromLatin1(nazwa));
        g->SetColCount(3);
        g->SetRowCount(2);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        g->setMinimumWidth(240);
        g->setMaximumWidth(360);
        SetDeviationGridDrawing(g);
        // connectGrid reaches only the inner views that exist when it is called, so it comes after
        // the fixed row and column are set.
        connectGrid(g);
        return g;
    };
    auto etykieta = [](QWidget* rodzic, const char* nazwa) {
        auto* l = new QLabel(rodzic);
        l->setObjectName(QString::fromLatin1(nazwa));
        return l;
    };
    // Takes the chart out of its TReportChart and places it on a tab. The TReportChart itself
    // stays in the view's unique_ptr, since the drawing routine works through it.
    auto wykres = [this](TReportChart* w, QWidget* rodzic) {
        TChart* c = w->chart();
        c->setParent(rodzic);
        c->setMinimumSize(300, 200);
        // Cursor, read-out box and drag zoom of every chart of the program.
        TChartHelper::DefaultConfig(c);
        c->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(c, &QWidget::customContextMenuRequested, this, [this, c](const QPoint& pos) {
            // popup() returns at once and the operator picks later, so the chart clicked has to be
            // remembered in a member. osYMenu reads it when an item is chosen.
            m_chartMenu = c;
            if (PozycjonowanieRaportPopupMenu)
                PozycjonowanieRaportPopupMenu->popup(c->mapToGlobal(pos));
        });
        return c;
    };

    // Main chart, its backlash label, the results and the main grid.
    MainChart = std::make_unique<TReportChart>(TChartComponent::MainComponent,
                                                    QStringLiteral("PozycjonowanieRaportWykresChart"));
    PozycjonowanieRaportWykresChart = wykres(MainChart.get(), zakladkaX);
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
    // Items are added in the order of STANDARD_NAMES, so the combo's index is also the index of
    // the standard everywhere else, down to the name printed in the report.
    for (QStringView n : STANDARD_NAMES)
        PozycjonowanieRaportNormaComboBox->addItem(n.toString());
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
    SetReportResultsDrawing(PozycjonowanieRaportWynikiStringGrid);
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
    // Connected once both combos are filled. The first item added moves the index from -1 to 0,
    // and that must not pass for a choice of the operator.
    connect(PozycjonowanieRaportNormaComboBox, &QComboBox::currentIndexChanged, this,
            &TPozycjonowanieRaportView::normaWybrana);
    connect(PozycjonowanieRaportMaszynaComboBox, &QComboBox::currentIndexChanged, this,
            &TPozycjonowanieRaportView::maszynaWybrana);

    PozycjonowanieRaportOdchylkaStringGrid = siatka(zakladkaX, "PozycjonowanieRaportOdchylkaStringGrid");
    ukladX->addWidget(PozycjonowanieRaportOdchylkaStringGrid);

    // Transverse charts with their range labels and grids.
    struct Poprzeczny {
        // The reference fields stand for the view's own members, so assigning through them in the
        // loop below sets those members. This works although p is const, because const does not
        // reach through a reference.
        QWidget* zakladka;
        std::unique_ptr<TReportChart>& wykres;
        TChart*& chart;
        const char* nazwaWykresu;
        TChartComponent skladowa;
        QFrame*& panel;
        const char* nazwaPanelu;
        QLabel*& przod;
        const char* nazwaPrzod;
        QLabel*& tyl;
        const char* nazwaTyl;
        TExtStringGrid*& grid;
        const char* nazwaGrid;
    };
    // Mind the shift in names: the Y tab shows the X component and the Z tab shows the Y
    // component. The signals and labels go by the component, not by the tab.
    for (const Poprzeczny& p :
         {Poprzeczny{zakladkaY, ChartX, PozycjonowanieRaportWykresXChart, "PozycjonowanieRaportWykresXChart",
                     TChartComponent::X, PozycjonowanieRaportDsXPanel, "PozycjonowanieRaportDsXPanel",
                     PozycjonowanieRaportDsXLabel, "PozycjonowanieRaportDsXLabel",
                     PozycjonowanieRaportDsXBackwardLabel, "PozycjonowanieRaportDsXBackwardLabel",
                     PozycjonowanieRaportOdchylkaXStringGrid, "PozycjonowanieRaportOdchylkaXStringGrid"},
          Poprzeczny{zakladkaZ, ChartY, PozycjonowanieRaportWykresYChart, "PozycjonowanieRaportWykresYChart",
                     TChartComponent::Y, PozycjonowanieRaportDsYPanel, "PozycjonowanieRaportDsYPanel",
                     PozycjonowanieRaportDsYLabel, "PozycjonowanieRaportDsYLabel",
                     PozycjonowanieRaportDsYBackwardLabel, "PozycjonowanieRaportDsYBackwardLabel",
                     PozycjonowanieRaportOdchylkaYStringGrid, "PozycjonowanieRaportOdchylkaYStringGrid"}}) {
        p.wykres = std::make_unique<TReportChart>(p.skladowa, QString::fromLatin1(p.nazwaWykresu));
        // The chart is placed first, so p.chart is set before it is added to the layout and
        // connected below.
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
        const bool osX = p.skladowa == TChartComponent::X;
        // The lambda takes the raw pointer because p is gone after the loop, while the
        // TReportChart lives on in the view's member.
        TReportChart* w = p.wykres.get();
        connect(p.chart, &TChart::seriesClicked, this, [this, w, osX](TChartSeries* s, int indeks) {
            // Only the measured lines, forward and backward, react. Clicks on other series of the
            // chart, such as limits or means if drawn, are ignored.
            if (s != w->seria(TReportSeries::PomiarDoPrzodu) && s != w->seria(TReportSeries::PomiarDoTylu))
                return;
            // The run lines keep their points by x: the controller finds the target.
            const auto* xy = qobject_cast<TXYSeries*>(s);
            // The index has to lie inside the series, so that x() is not asked for a point that
            // does not exist.
            if (!xy || indeks < 0 || indeks >= xy->count())
                return;
            // Sends the point's x value instead of its index. Index 0 here means the first point
            // in x order, which need not be the first target of the run.
            Q_EMIT liniaCykluKliknieta(osX, xy->x(indeks));
        });
    }
}

// Puts the two sets of buttons on two pages of a tab widget with a hidden tab bar. The operator
// cannot change the page; pokazStan does it together with the view, so browse buttons and print
// buttons are never shown at once.
void TPozycjonowanieRaportView::buildButtons()
{
    PozycjonowanieMenuRaportPageControl = new QTabWidget(this);
    PozycjonowanieMenuRaportPageControl->setObjectName(QStringLiteral("PozycjonowanieMenuRaportPageControl"));
    PozycjonowanieMenuRaportPageControl->tabBar()->hide();
    PozycjonowanieMenuRaportPageControl->setDocumentMode(true);
    PozycjonowanieRaportPrzegladanieTabSheet = new QWidget;
    PozycjonowanieRaportPrzegladanieTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportPrzegladanieTabSheet"));
    PozycjonowanieRaportDrukowanieTabSheet = new QWidget;
    PozycjonowanieRaportDrukowanieTabSheet->setObjectName(QStringLiteral("PozycjonowanieRaportDrukowanieTabSheet"));
    PozycjonowanieMenuRaportPageControl->addTab(PozycjonowanieRaportPrzegladanieTabSheet, QString());
    PozycjonowanieMenuRaportPageControl->addTab(PozycjonowanieRaportDrukowanieTabSheet, QString());
    // Limits the button strip in height, so the spare room goes to the charts.
    PozycjonowanieMenuRaportPageControl->setMaximumHeight(56);

    // The helpers set the object name with each button. The arrows have no text, so a tooltip
    // tells what they do.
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
    PozycjonowanieRaportPrzegladanieUsunButton =
        przycisk(p, "PozycjonowanieRaportPrzegladanieUsunButton", tr("&Delete"));
    PozycjonowanieRaportPrzegladanieDodajButton =
        przycisk(p, "PozycjonowanieRaportPrzegladanieDodajButton", tr("&Add"));
    PozycjonowanieRaportPrzegladanieWrocButton = przycisk(p, "PozycjonowanieRaportPrzegladanieWrocButton", tr("&Back"));
    PozycjonowanieRaportPrzegladanieMenuButton = przycisk(p, "PozycjonowanieRaportPrzegladanieMenuButton", tr("&Menu"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             PozycjonowanieRaportPrzegladaniePierwszySpeedButton, PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton,
             PozycjonowanieRaportPrzegladanieNastepnySpeedButton, PozycjonowanieRaportPrzegladanieOstatniSpeedButton})
        up->addWidget(w);
    // The stretch separates the arrows on the left from the command buttons on the right.
    up->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{
             PozycjonowanieRaportPrzegladanieButton, PozycjonowanieRaportPrzegladanieUsunButton,
             PozycjonowanieRaportPrzegladanieDodajButton, PozycjonowanieRaportPrzegladanieWrocButton,
             PozycjonowanieRaportPrzegladanieMenuButton})
        up->addWidget(w);

    // Buttons pass their click on as a signal of the view. Nothing changes here by itself: whether
    // a step or a deletion is possible comes back through pokazStan.
    connect(PozycjonowanieRaportPrzegladaniePierwszySpeedButton, &QToolButton::clicked, this,
            &TPozycjonowanieRaportView::pierwszyKlik);
    connect(PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton, &QToolButton::clicked, this,
            &TPozycjonowanieRaportView::poprzedniKlik);
    connect(PozycjonowanieRaportPrzegladanieNastepnySpeedButton, &QToolButton::clicked, this,
            &TPozycjonowanieRaportView::nastepnyKlik);
    connect(PozycjonowanieRaportPrzegladanieOstatniSpeedButton, &QToolButton::clicked, this,
            &TPozycjonowanieRaportView::ostatniKlik);
    connect(PozycjonowanieRaportPrzegladanieButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::raportKlik);
    connect(PozycjonowanieRaportPrzegladanieUsunButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::usunKlik);
    connect(PozycjonowanieRaportPrzegladanieDodajButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::dodajKlik);
    connect(PozycjonowanieRaportPrzegladanieWrocButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::wrocZPrzegladaniaKlik);
    connect(PozycjonowanieRaportPrzegladanieMenuButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::menuKlik);

    QWidget* d = PozycjonowanieRaportDrukowanieTabSheet;
    auto* ud = new QHBoxLayout(d);
    PozycjonowanieRaportPodgladButton = przycisk(d, "PozycjonowanieRaportPodgladButton", tr("Pre&view"));
    PozycjonowanieRaportDrukujButton = przycisk(d, "PozycjonowanieRaportDrukujButton", tr("&Print"));
    PozycjonowanieRaportWrocButton = przycisk(d, "PozycjonowanieRaportWrocButton", tr("&Back"));
    PozycjonowanieRaportParametryButton = przycisk(d, "PozycjonowanieRaportParametryButton", tr("Pa&rameters"));
    connect(PozycjonowanieRaportPodgladButton, &QPushButton::clicked, this, &TPozycjonowanieRaportView::podgladKlik);
    connect(PozycjonowanieRaportDrukujButton, &QPushButton::clicked, this, &TPozycjonowanieRaportView::drukujKlik);
    ud->addStretch(1);
    // On screen the order is Parameters, Preview, Print, Back. It is set by this list, not by the
    // order in which the buttons were created.
    for (QPushButton* b : {PozycjonowanieRaportParametryButton, PozycjonowanieRaportPodgladButton,
                           PozycjonowanieRaportDrukujButton, PozycjonowanieRaportWrocButton})
        ud->addWidget(b);
    connect(PozycjonowanieRaportWrocButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::wrocZRaportuKlik);
    // The display parameters item of the chart menu sends the same signal, so both open the same
    // thing.
    connect(PozycjonowanieRaportParametryButton, &QPushButton::clicked, this,
            &TPozycjonowanieRaportView::parametryKlik);
}

// One menu serves all three charts; the chart it was opened over is kept in m_chartMenu. The two
// items for the X axis act as a pair of which exactly one is ticked, and ustawNumerPunktu keeps
// them so.
void TPozycjonowanieRaportView::buildChartMenu()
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
    PozycjonowanieRaportOsYMenuItem = PozycjonowanieRaportPopupMenu->addAction(tr("Axis &Y"));
    PozycjonowanieRaportOsYMenuItem->setObjectName(QStringLiteral("PozycjonowanieRaportOsYMenuItem"));
    PozycjonowanieRaportParametryWyswietlaniaMenuItem =
        PozycjonowanieRaportPopupMenu->addAction(tr("&Display parameters"));
    PozycjonowanieRaportParametryWyswietlaniaMenuItem->setObjectName(
        QStringLiteral("PozycjonowanieRaportParametryWyswietlaniaMenuItem"));
    PozycjonowanieRaportKopiujDoSchowkaMenuItem = PozycjonowanieRaportPopupMenu->addAction(tr("&Copy to clipboard"));
    PozycjonowanieRaportKopiujDoSchowkaMenuItem->setObjectName(
        QStringLiteral("PozycjonowanieRaportKopiujDoSchowkaMenuItem"));

    // toggled also fires when the tick is changed from code, so whoever listens always has the
    // current choice. The triggered signals below come only when the item is activated.
    connect(PozycjonowanieRaportNumerPunktuMenuItem, &QAction::toggled, this,
            &TPozycjonowanieRaportView::numerPunktuZaznaczony);
    connect(PozycjonowanieRaportNumerPunktuMenuItem, &QAction::triggered, this, [this] {
        // A checkable item flips its tick before triggered arrives. Clicking Point number while it
        // is ticked therefore clears it first; this call puts the tick back, so choosing the same
        // item twice leaves it chosen.
        ustawNumerPunktu(true);
        Q_EMIT numerPunktuKlik();
    });
    connect(PozycjonowanieRaportDystansMenuItem, &QAction::triggered, this, [this] {
        // Clearing the other tick fires toggled, so numerPunktuZaznaczony(false) goes out before
        // dystansKlik and the listener already has the new choice when the click arrives.
        ustawNumerPunktu(false);
        Q_EMIT dystansKlik();
    });
    connect(PozycjonowanieRaportOsYMenuItem, &QAction::triggered, this,
            &TPozycjonowanieRaportView::osYKlik);
    connect(PozycjonowanieRaportParametryWyswietlaniaMenuItem, &QAction::triggered, this,
            &TPozycjonowanieRaportView::parametryKlik);
    connect(PozycjonowanieRaportKopiujDoSchowkaMenuItem, &QAction::triggered, this,
            &TPozycjonowanieRaportView::kopiujKlik);
}

void TPozycjonowanieRaportView::connectGrid(TExtStringGrid* grid)
{
    // The fixed rows and columns are views of their own laid over the grid:
    // each reports its mouse-up.
    grid->viewport()->installEventFilter(this);
    for (QAbstractItemView* v : grid->findChildren<QAbstractItemView*>())
        v->viewport()->installEventFilter(this);
}

// Turns a mouse release anywhere on a deviation grid, header and fixed column included, into the
// number of the column. Filters are installed while the grids are still being built, so events can
// arrive before all three members are set.
bool TPozycjonowanieRaportView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (TExtStringGrid* g : {PozycjonowanieRaportOdchylkaStringGrid, PozycjonowanieRaportOdchylkaXStringGrid,
                                  PozycjonowanieRaportOdchylkaYStringGrid}) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Finds the grid the widget belongs to: its own viewport or any widget inside it.
            // Grids that are not built yet are passed over.
            if (!g || !w || (w != g->viewport() && !g->isAncestorOf(w)))
                continue;
            const auto* me = static_cast<QMouseEvent*>(event);
            // The position in the event is relative to the widget that was hit, which may be a
            // fixed header with another origin. Going through global coordinates gives the place
            // in the grid's viewport, where columnAt counts.
            const QPoint p = g->viewport()->mapFromGlobal(me->globalPosition().toPoint());
            // Negative when there is no column at that place, for example to the right of the last
            // one; no signal is sent then.
            const int kolumna = g->columnAt(p.x());
            if (kolumna >= 0)
                Q_EMIT siatkaKliknieta(kolumna);
            // A widget lies in one grid only, so the search stops at the first match.
            break;
        }
    }
    // The event is not consumed, so the grid still handles the release as usual.
    return QWidget::eventFilter(watched, event);
}

// The unique_ptr members need the full type of TReportChart when they are destroyed, and it is
// known here.
TPozycjonowanieRaportView::~TPozycjonowanieRaportView() = default;

// Puts stored choices on screen. The combo's signal is blocked, so the caller has to start any
// recalculation itself. The menu ticks are not blocked: a change of pointNumber still goes out
// through numerPunktuZaznaczony.
void TPozycjonowanieRaportView::ustawWybory(int norma, bool pointNumber)
{
    const QSignalBlocker blokada(PozycjonowanieRaportNormaComboBox);
    PozycjonowanieRaportNormaComboBox->setCurrentIndex(norma);
    ustawNumerPunktu(pointNumber);
}

// Sets both ticks from one value, which is what keeps them opposite. Setting a tick to the value
// it already has sends no signal.
void TPozycjonowanieRaportView::ustawNumerPunktu(bool pointNumber)
{
    PozycjonowanieRaportNumerPunktuMenuItem->setChecked(pointNumber);
    PozycjonowanieRaportDystansMenuItem->setChecked(!pointNumber);
}

// ---------------------------------------------------------------- the choices on screen

int TPozycjonowanieRaportView::norma() const
{
    return PozycjonowanieRaportNormaComboBox->currentIndex();
}

int TPozycjonowanieRaportView::maszyna() const
{
    return PozycjonowanieRaportMaszynaComboBox->currentIndex();
}

bool TPozycjonowanieRaportView::pointNumber() const
{
    return PozycjonowanieRaportNumerPunktuMenuItem->isChecked();
}

// Refills the list and returns the index selected afterwards, -1 if the list is empty. The caller
// needs it because refilling can change the selection.
int TPozycjonowanieRaportView::wypelnijMaszyny(bool dostepne)
{
    zyl::WyswietlListeMaszyn(PozycjonowanieRaportMaszynaComboBox, MachineList.get());
    PozycjonowanieRaportMaszynaComboBox->setEnabled(dostepne);
    return PozycjonowanieRaportMaszynaComboBox->currentIndex();
}

int TPozycjonowanieRaportView::szerokoscStatusu() const
{
    return PozycjonowanieRaportStatusBar->width();
}

// ---------------------------------------------------------------- drawing

TReportViews TPozycjonowanieRaportView::widoki() const
{
    // Filled by position: main chart, X and Y, then the grids in the same order. The pointers are
    // borrowed, and the view stays the owner.
    return TReportViews{MainChart.get(),
                         ChartX.get(),
                         ChartY.get(),
                         PozycjonowanieRaportOdchylkaStringGrid,
                         PozycjonowanieRaportOdchylkaXStringGrid,
                         PozycjonowanieRaportOdchylkaYStringGrid};
}

TReportDrawingResult TPozycjonowanieRaportView::rysuj(const TCykl& W, const TReportDrawing& r,
                                                       TMainStores& stores)
{
    TReportDrawingResult wynik = zyl::WykresPozycjonowanieRaportWyswietl(W, r, widoki(), stores);
    // New headers and values (a unit, a browsed cycle) may need wider columns.
    dopasujSiatki(r.jednokierunkowy, m_szerokoscScrollbar);
    return wynik;
}

void TPozycjonowanieRaportView::dopasujSiatki(bool jednokierunkowy, int szerokoscScrollbar)
{
    // Kept for rysuj, which fits the grids again without knowing this width.
    m_szerokoscScrollbar = szerokoscScrollbar;
    PozycjonowanieRaportOdchylkaStringGridSzerokosc(widoki(), jednokierunkowy, szerokoscScrollbar);
}

// Brings the whole view to the state the controller describes. Everything that differs between the
// two views is set in both branches, so either can follow the other without leftovers; the enabled
// flags of the browse buttons are the exception, as those buttons are out of sight in the report
// view.
void TPozycjonowanieRaportView::pokazStan(const TRaportStanWidoku& s)
{
    // The name of the measured axis appears twice, on the first tab and on the menu item that
    // selects it for the X axis, and both have to change together.
    PozycjonowanieRaportPageControl->setTabText(0, s.os);
    PozycjonowanieRaportDystansMenuItem->setText(s.os);
    dopasujSiatki(s.jednokierunkowy, s.szerokoscScrollbar);
    // Hiding a tab does not renumber the others, so the indices 1 and 2 used in
    // odswiezWykresZakladki hold whether or not the transverse tabs are shown.
    PozycjonowanieRaportPageControl->setTabVisible(1, s.poprzeczne);
    PozycjonowanieRaportPageControl->setTabVisible(2, s.poprzeczne);
    const QList<TExtStringGrid*> siatki{PozycjonowanieRaportOdchylkaStringGrid,
                                        PozycjonowanieRaportOdchylkaXStringGrid,
                                        PozycjonowanieRaportOdchylkaYStringGrid};
    if (s.raport) {
        // The display parameters can be opened from the menu only in the report view; the browse
        // branch disables the item again.
        PozycjonowanieRaportParametryWyswietlaniaMenuItem->setEnabled(true);
        for (TExtStringGrid* g : siatki)
            g->setVisible(false);
        PozycjonowanieRaportWynikiPanel->setVisible(true);
        PozycjonowanieMenuRaportPageControl->setCurrentWidget(PozycjonowanieRaportDrukowanieTabSheet);
    } else {
        PozycjonowanieRaportPrzegladaniePierwszySpeedButton->setEnabled(s.pierwszy);
        PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton->setEnabled(s.poprzedni);
        PozycjonowanieRaportPrzegladanieNastepnySpeedButton->setEnabled(s.nastepny);
        PozycjonowanieRaportPrzegladanieOstatniSpeedButton->setEnabled(s.ostatni);
        PozycjonowanieRaportPrzegladanieButton->setEnabled(s.przegladanieRaport);
        PozycjonowanieRaportPrzegladanieUsunButton->setEnabled(s.usun);
        PozycjonowanieRaportPrzegladanieDodajButton->setEnabled(s.dodaj);
        PozycjonowanieRaportParametryWyswietlaniaMenuItem->setEnabled(false);
        PozycjonowanieRaportWynikiPanel->setVisible(false);
        // In the browse view the grids follow the operator's setting for the deviation table,
        // while the report view hides them regardless of it.
        for (TExtStringGrid* g : siatki)
            g->setVisible(s.tabelaOdchylek);
        PozycjonowanieMenuRaportPageControl->setCurrentWidget(PozycjonowanieRaportPrzegladanieTabSheet);
    }
}

// Replaces the result table. Each row brings its text and a mark telling whether its limit was
// exceeded, and that mark is kept as an object in column 1. Fonts and widths are fitted last,
// because they depend on the new text.
void TPozycjonowanieRaportView::pokazWyniki(const std::vector<TResultRow>& wiersze)
{
    TExtStringGrid* g = PozycjonowanieRaportWynikiStringGrid;
    // Painting is held back while the cells are rewritten, so no half-filled table is seen. It has
    // to be turned on again on both paths below.
    g->setUpdatesEnabled(false);
    g->SetColCount(3);
    if (wiersze.empty()) {
        // Nothing to evaluate: no stale figures stay on screen.
        g->SetRowCount(1);
        g->ClearRowFromIndex(0);
        g->SetObjects(1, 0, QVariant());
    } else {
        // The rows arrive as text with their columns separated by '|'.
        g->LoadFromStringList(RowsText(wiersze), QLatin1Char('|'));
        for (int r = 0; r < int(wiersze.size()); ++r) {
            // Old marks are removed first, since the loaded text does not replace the objects. If
            // only row 2 exceeds its limit, the cell in column 1 of row 2 holds true and every
            // other object is empty, whatever the previous table had.
            for (int c = 0; c < g->ColCount(); ++c)
                g->SetObjects(c, r, QVariant());
            if (wiersze[std::size_t(r)].exceeded)
                g->SetObjects(1, r, QVariant(true));
        }
    }
    g->setUpdatesEnabled(true);
    // The page's layout sizes the grid; the font and columns fit that width,
    // the rows as tall as that font needs, so all of them show at once in
    // the window of a 1280 x 800 screen.
    g->InitAutoResize();
    g->AutoResize(1.0);
    // Taken after AutoResize, which may change the font. A font 16 pixels high gives rows of 20.
    g->SetDefaultRowHeight(QFontMetrics(g->font()).height() + 4);
    FitResultColumns(*g);
    // Changed marks alone may not cause a repaint, so one is requested.
    g->viewport()->update();
}

void TPozycjonowanieRaportView::pokazLuz(const QString& tekst, bool widoczny)
{
    QLabel* l = PozycjonowanieRaportLuzLabel;
    // A hidden label is emptied as well, so an old reversal value cannot show up again later.
    if (!widoczny)
        l->clear();
    else
        l->setText(tekst);
    l->setVisible(widoczny);
}

void TPozycjonowanieRaportView::pokazPominiete(const QString& tekst)
{
    PozycjonowanieRaportPominieteLabel->setText(tekst);
    // An empty text hides the label completely and gives its height back to the tabs.
    PozycjonowanieRaportPominieteLabel->setVisible(!tekst.isEmpty());
}

// The X texts belong to the panel on the Y tab and the Y texts to the one on the Z tab. All four
// are set at each call, so an empty string clears its label.
void TPozycjonowanieRaportView::pokazDs(const QString& xPrzod, const QString& xTyl, const QString& yPrzod,
                                        const QString& yTyl)
{
    PozycjonowanieRaportDsYLabel->setText(yPrzod);
    PozycjonowanieRaportDsYBackwardLabel->setText(yTyl);
    PozycjonowanieRaportDsXLabel->setText(xPrzod);
    PozycjonowanieRaportDsXBackwardLabel->setText(xTyl);
}

// Acts on all three grids at once, also those on tabs not in front; these appear when their tab is
// opened.
void TPozycjonowanieRaportView::pokazTabeleOdchylek(bool widoczna)
{
    for (TExtStringGrid* g : {PozycjonowanieRaportOdchylkaStringGrid, PozycjonowanieRaportOdchylkaXStringGrid,
                              PozycjonowanieRaportOdchylkaYStringGrid})
        g->setVisible(widoczna);
}

void TPozycjonowanieRaportView::pokazPierwszaZakladke()
{
    // If another tab was in front, this also fires currentChanged, and the main chart is
    // refreshed.
    PozycjonowanieRaportPageControl->setCurrentIndex(0);
}

void TPozycjonowanieRaportView::pokazStatus(const TPageStatusPanels& p)
{
    for (int i = 0; i < 3; ++i) {
        QLabel* l = PozycjonowanieRaportStatusPanel[i];
        // value() gives an empty text when the list is shorter than three, so a panel without text
        // is cleared instead of keeping its old one.
        l->setText(p.teksty.value(i));
        // Only the first two panels get a fixed width, never below 1 pixel. Widths of 120 and 0
        // give 120 and 1; the third panel is left to stretch.
        if (i < 2 && i < p.szerokosci.size())
            l->setFixedWidth(std::max(p.szerokosci.at(i), 1));
    }
}

// Redraws the chart of the tab that has come to the front. Index 0, and -1 when there is no tab,
// both fall to the main chart.
void TPozycjonowanieRaportView::odswiezWykresZakladki()
{
    const int i = PozycjonowanieRaportPageControl->currentIndex();
    TChart* c = i == 1 ? PozycjonowanieRaportWykresXChart
                : i == 2 ? PozycjonowanieRaportWykresYChart
                         : PozycjonowanieRaportWykresChart;
    // The chart pointer may still be empty while the view is being built.
    if (c) {
        c->refresh();
        c->update();
    }
}

TChartAxis* TPozycjonowanieRaportView::osYMenu() const
{
    // Falls back to the main chart when no context menu has been opened yet. The remembered chart
    // is not reset when the menu closes, so a later call still gets the last one used.
    TChart* c = m_chartMenu ? m_chartMenu : PozycjonowanieRaportWykresChart;
    return c->leftAxis();
}

bool TPozycjonowanieRaportView::kopiujDoSchowka() const
{
    return WykresKopiujDoSchowka(PozycjonowanieRaportWykresChart);
}

} // namespace zyl
