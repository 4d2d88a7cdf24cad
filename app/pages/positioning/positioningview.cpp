/*
 * Builds one page of a measuring program out of Qt widgets and acts as a thin layer between the
 * operator and a controller. Three build steps, run once by the constructor, stack the display
 * panel, the chart area, the button row and the status bar in a single vertical layout. Operator
 * actions leave as signals and change little here; the new state comes back through the show and
 * set slots, which write it into the widgets. Many slots reach their widget through one lookup
 * keyed by TPositioningControl, while chart and grid work is handed to m_wykresy. The start and
 * second point edits also carry base-unit values, so switching units or digits does not wear the
 * numbers down by rounding.
 */
#include "app/pages/positioning/positioningview.h"

#include "app/menucommands.h"
#include "app/picturelibrary.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioninggrid.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "platform/chart/chart.h"
#include "ui/controls/directionarrow.h"
#include "ui/dialogs/charteditor.h"
#include "ui/controls/display.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/storedvalue.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

// The three build calls append to the same vertical layout, so their order is the order on screen.
// Each also expects that layout to exist already, as they reach it through layout(). The menu made
// at the end is not attached to a grid here; setValueCorrectionMenu() does that.
TPozycjonowanieView::TPozycjonowanieView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PozycjonowanieView"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    buildTop();
    buildCharts();
    buildBottom();

    // The popup of the deviation grid while value correction is on.
    m_korekcjaPopup = new QMenu(this);
    m_korekcjaPopup->setObjectName(QStringLiteral("PozycjonowanieKorekcjaWartosciPopupMenu"));
    QAction* koryguj = m_korekcjaPopup->addAction(QStringLiteral("Koryguj warto\u015B\u0107"));
    koryguj->setObjectName(QStringLiteral("PozycjonowanieKorygujWartoscMenuItem"));
    connect(koryguj, &QAction::triggered, this, &TPozycjonowanieView::correctValueChosen);
}

// Lays the panel out as a grid of four columns: measured value, digit selector, target value,
// direction arrow. Rows 0 and 1 hold captions and displays; the target state, the parameters and
// the message line each span all four columns in rows 2 to 4. A new row has to follow row 4 or
// shift the ones after it.
void TPozycjonowanieView::buildTop()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczPanel"));
    auto* g = new QGridLayout(m_panel);
    g->setContentsMargins(2, 2, 2, 2);
    auto etykieta = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, m_panel);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Both displays come from this one recipe, so they look alike. The font height is given in
    // pixels, not points, which keeps it in proportion to the minimum height of 60 whatever the
    // screen's DPI.
    auto wyswietlacz = [this](const char* name) {
        auto* d = new TDisplay(m_panel);
        d->setObjectName(QString::fromLatin1(name));
        d->SetColor(Qt::black);
        d->SetFontColor(QColor(255, 255, 0));
        d->SetDecSep(QLatin1Char('.'));
        d->setMinimumHeight(60);
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        f.setPixelSize(54);
        d->setFont(f);
        return d;
    };

    m_mierzonaLabel = etykieta("PozycjonowanieWyswietlaczMierzonaLabel", tr("Measured value [mm]"));
    m_zadanaLabel = etykieta("PozycjonowanieWyswietlaczZadanaLabel", tr("Target value [mm]"));
    m_mierzona = wyswietlacz("PozycjonowanieWyswietlaczMierzonaDisplay");
    m_zadana = wyswietlacz("PozycjonowanieWyswietlaczZadanaDisplay");
    g->addWidget(m_mierzonaLabel, 0, 0);
    g->addWidget(m_zadanaLabel, 0, 2);
    // The signal level under the measured value.
    m_poziom = NewSignalLevelBar(m_panel, QStringLiteral("PozycjonowanieWyswietlaczMierzonaPoziomALProgressBar"));
    // Display and level bar share one cell through this nested layout. The bar so keeps the
    // display's width, and no grid row is spent on it that the target side would have to leave
    // empty.
    auto* mierzona = new QVBoxLayout;
    mierzona->setSpacing(1);
    mierzona->addWidget(m_mierzona);
    mierzona->addWidget(m_poziom);
    g->addLayout(mierzona, 1, 0);
    g->addWidget(m_zadana, 1, 2);
    // Equal stretch on columns 0 and 2 gives both displays the same share of the spare width; the
    // selector and the arrow between and beside them get none of it.
    g->setColumnStretch(0, 3);
    g->setColumnStretch(2, 3);

    // The selector is a plain widget whose range and current value live in dynamic properties,
    // which digitsTag() and digitsMaximum() read back. The names are plain strings, so a typing
    // error in one creates a new property instead of failing to compile.
    m_cyfry = new QWidget(m_panel);
    m_cyfry->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpDown"));
    m_cyfry->setProperty("minimum", 0);
    m_cyfry->setProperty("maximum", PositionDigits(_mm) + 3);
    m_cyfry->setProperty("Tag", 2);
    {
        auto* ul = new QVBoxLayout(m_cyfry);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->setSpacing(0);
        auto* gora = new QToolButton(m_cyfry);
        gora->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpButton"));
        gora->setArrowType(Qt::UpArrow);
        auto* dol = new QToolButton(m_cyfry);
        dol->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryDownButton"));
        dol->setArrowType(Qt::DownArrow);
        ul->addWidget(gora);
        ul->addWidget(dol);
        // The arrows only report a step of +1 or -1. They neither change "Tag" nor check it
        // against the range; the new number of digits takes effect when showDigits() is called.
        connect(gora, &QToolButton::clicked, this, [this] { Q_EMIT digitsStepped(+1); });
        connect(dol, &QToolButton::clicked, this, [this] { Q_EMIT digitsStepped(-1); });
    }
    g->addWidget(m_cyfry, 1, 1);

    m_kierunek = new TDirectionArrow(m_panel);
    m_kierunek->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczZadanaImage"));
    m_kierunek->setMinimumWidth(48);
    m_kierunek->setMaximumWidth(81);
    g->addWidget(m_kierunek, 1, 3);

    // State of the target.
    auto* stan = new QWidget(m_panel);
    stan->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczStanPanel"));
    auto* sl = new QHBoxLayout(stan);
    sl->setContentsMargins(0, 0, 0, 0);
    // Makes one state label, hidden from the start; showControl() brings it up when its state
    // applies. The colour goes into a copy of the label's own palette, so its other colours stay
    // as they were.
    auto stanEtykieta = [stan, sl](const char* name, const QString& text, const QColor& kolor) {
        auto* l = new QLabel(text, stan);
        l->setObjectName(QString::fromLatin1(name));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kolor);
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->hide();
        sl->addWidget(l);
        return l;
    };
    m_luz = stanEtykieta("PozycjonowanieWyswietlaczLuzZwrotnyLabel", tr("Overtravel"), QColor(160, 80, 0));
    m_szukanie = stanEtykieta("PozycjonowanieWyswietlaczZadanaSzukanieLabel", tr("Searching"), Qt::darkYellow);
    m_okno = stanEtykieta("PozycjonowanieWyswietlaczZadanaOknoLabel", tr("In window"), Qt::blue);
    m_zaliczony = stanEtykieta("PozycjonowanieWyswietlaczZadanaZaliczonyLabel", tr("Accepted"), Qt::darkGreen);
    sl->addStretch(1);
    // The hints come and go many times a test: their line keeps its room,
    // so the page below it never jumps.
    int wysokosc = 0;
    // sizeHint() follows from text and font, so it is valid for the labels although they are
    // hidden. The tallest of the four sets the height.
    for (const QLabel* l : {m_luz, m_szukanie, m_okno, m_zaliczony})
        wysokosc = std::max(wysokosc, l->sizeHint().height());
    stan->setMinimumHeight(wysokosc);
    g->addWidget(stan, 2, 0, 1, 4);

    // Start and second point, 1D/3D, sign.
    auto* parametry = new QWidget(m_panel);
    parametry->setObjectName(QStringLiteral("PozycjonowanieParametryPanel"));
    auto* pl = new QHBoxLayout(parametry);
    pl->setContentsMargins(0, 0, 0, 0);
    // Both point edits share these limits: -50000 to 50000, steps of 1 and three decimals until
    // showDigits() sets another precision. The range is set before the value, so the value is
    // entered against its final limits.
    auto edycja = [parametry](const char* name) {
        auto* e = new TOldRealSpinEdit(parametry);
        e->setObjectName(QString::fromLatin1(name));
        e->SetMinValue(-50000.0);
        e->SetMaxValue(50000.0);
        e->SetIncrement(1.0);
        e->SetPrecision(3);
        e->SetValue(0.0);
        return e;
    };
    m_startLabel = new QLabel(tr("Start point [mm]"), parametry);
    m_startLabel->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel"));
    m_start = edycja("PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
    m_drugiLabel = new QLabel(tr("Second point [mm]"), parametry);
    m_drugiLabel->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczDrugiPunktLabel"));
    m_drugi = edycja("PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit");
    // Replaces the 0.0 given by the helper, so the two points start out 100 apart and do not
    // coincide.
    m_drugi->SetValue(100.0);
    m_startLabel->setBuddy(m_start);
    m_drugiLabel->setBuddy(m_drugi);
    pl->addWidget(m_startLabel);
    pl->addWidget(m_start);
    pl->addWidget(m_drugiLabel);
    pl->addWidget(m_drugi);
    // Arrows, leaving the field and Enter all lead to the same signal, so one edit may be reported
    // more than once, for instance by Enter and then by leaving. Receivers should give the same
    // result when called again. The second point has no such signal; its value is picked up when
    // startPoints() or startPointsInBase() is called.
    connect(m_start, &TCustomRealSpinEdit::UpDownChange, this, &TPozycjonowanieView::startPointEdited);
    connect(m_start, &TCustomRealSpinEdit::Exit, this, &TPozycjonowanieView::startPointEdited);
    connect(m_start, &QLineEdit::returnPressed, this, &TPozycjonowanieView::startPointEdited);

    m_typLabel = new QLabel(tr("Measurement"), parametry);
    m_typLabel->setObjectName(QStringLiteral("PozycjonowanieTypPomiaruLabel"));
    m_typ = new QComboBox(parametry);
    m_typ->setObjectName(QStringLiteral("PozycjonowanieTypPomiaruComboBox"));
    m_typ->addItems({QStringLiteral("1D"), QStringLiteral("3D")});
    m_typ->setCurrentIndex(0);
    pl->addWidget(m_typLabel);
    pl->addWidget(m_typ);
    // activated is emitted for a choice by the operator, not for setCurrentIndex(), so the
    // controller does not hear its own setting back. Index 0 is 1D and index 1 is 3D, in the order
    // the items were added.
    connect(m_typ, &QComboBox::activated, this, [this](int i) { Q_EMIT measurementTypeChosen(i); });

    // The sign buttons are checkable but belong to no exclusive group, so Qt does not release one
    // when the other is pressed. A click toggles just the clicked button and emits its signal;
    // showSign() is what puts the pair into opposite states.
    auto znak = [parametry, pl](const char* name, const QString& text) {
        auto* b = new QToolButton(parametry);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        pl->addWidget(b);
        return b;
    };
    m_znakPlus = znak("PozycjonowanieWyswietlaczZnakPlusSpeedButton", QStringLiteral("+"));
    m_znakMinus = znak("PozycjonowanieWyswietlaczZnakMinusSpeedButton", QStringLiteral("-"));
    // Both states come from the same flag, so exactly one of the two buttons is down from the
    // start.
    m_znakPlus->setChecked(!LinearMinusSign());
    m_znakMinus->setChecked(LinearMinusSign());
    connect(m_znakPlus, &QToolButton::clicked, this, &TPozycjonowanieView::signPlusClicked);
    connect(m_znakMinus, &QToolButton::clicked, this, &TPozycjonowanieView::signMinusClicked);
    pl->addStretch(1);
    g->addWidget(parametry, 3, 0, 1, 4);

    // Message, averaging bar, rotary battery.
    auto* info = new QWidget(m_panel);
    info->setObjectName(QStringLiteral("PozycjonowanieInfoPanel"));
    auto* il = new QHBoxLayout(info);
    il->setContentsMargins(0, 0, 0, 0);
    m_komunikat = new QLabel(QStringLiteral("..."), info);
    m_komunikat->setObjectName(QStringLiteral("PozycjonowaniePomiarKomunikatLabel"));
    // A notice of the run reads whole however narrow the window.
    m_komunikat->setWordWrap(true);
    {
        QFont f = m_komunikat->font();
        f.setBold(true);
        m_komunikat->setFont(f);
    }
    il->addWidget(m_komunikat, 1);
    m_usrednianieLabel = new QLabel(tr("Averaging"), info);
    m_usrednianieLabel->setObjectName(QStringLiteral("PozycjonowanieUsrednianieProgressBarLabel"));
    il->addWidget(m_usrednianieLabel);
    // The bar starts hidden, and startAveraging() only sets its range and position. Showing it
    // takes a separate showControl() call; the battery picture and its value below work the same
    // way.
    m_usrednianie = new TALProgressBar(info);
    m_usrednianie->setObjectName(QStringLiteral("PozycjonowanieUsrednianieProgressBar"));
    m_usrednianie->setMinimumSize(120, 14);
    m_usrednianie->hide();
    il->addWidget(m_usrednianie);
    m_bateria = new QLabel(info);
    m_bateria->setObjectName(QStringLiteral("PozycjonowanieRotaryBatteryImage"));
    m_bateria->hide();
    il->addWidget(m_bateria);
    m_bateriaWartosc = new QLabel(QStringLiteral("--"), info);
    m_bateriaWartosc->setObjectName(QStringLiteral("PozycjonowanieRotaryBatteryValueLabel"));
    m_bateriaWartosc->hide();
    il->addWidget(m_bateriaWartosc);
    g->addWidget(info, 4, 0, 1, 4);

    layout()->addWidget(m_panel);
}

// Builds two levels of tabs. The outer pair switches between charts and pictogram and has no
// visible tab bar, so the page changes only through showChartTab() and showPictogram(); the inner
// tabs hold the charts and can be clicked by the operator.
void TPozycjonowanieView::buildCharts()
{
    m_glowne = new QTabWidget(this);
    m_glowne->setObjectName(QStringLiteral("PozycjonowanieMainPageControl"));
    m_glowne->tabBar()->hide();  // the View menu switches it
    // Its focus goes to the hidden tab bar, which cannot take it: Tab would
    // stop in front of it for good.
    m_glowne->setFocusPolicy(Qt::NoFocus);

    // Created without a parent: addTab() further down hands the page to the tab widget, which then
    // owns it. The pictogram page is handled the same way.
    m_wykresTab = new QWidget;
    m_wykresTab->setObjectName(QStringLiteral("PozycjonowaniePomiarWykresTabSheet"));
    auto* wl = new QVBoxLayout(m_wykresTab);
    wl->setContentsMargins(0, 0, 0, 0);
    m_wykresyTabs = new QTabWidget(m_wykresTab);
    m_wykresyTabs->setObjectName(QStringLiteral("PozycjonowanieWyswietlaniePageControl"));
    wl->addWidget(m_wykresyTabs);

    // One menu serves all three charts. Its signals carry no chart index, so a receiver cannot
    // tell from them which chart was clicked.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PozycjonowaniePopupMenu"));
    m_numerPunktu = m_popup->addAction(tr("Point number"));
    m_numerPunktu->setObjectName(QStringLiteral("PozycjonowanieNumerPunktuMenuItem"));
    m_numerPunktu->setCheckable(true);
    m_dystans = m_popup->addAction(tr("Distance"));
    m_dystans->setObjectName(QStringLiteral("PozycjonowanieDystansMenuItem"));
    m_dystans->setCheckable(true);
    m_popup->addSeparator();
    QAction* osY = m_popup->addAction(tr("Y axis..."));
    osY->setObjectName(QStringLiteral("PozycjonowanieOsYMenuItem"));
    QAction* kopiuj = m_popup->addAction(tr("Copy to clipboard"));
    kopiuj->setObjectName(QStringLiteral("PozycjonowanieKopiujDoSchowkaMenuItem"));
    // Two stored flags are reduced to one choice, with point number winning whenever they disagree
    // with each other's meaning. Both set gives true || false, and neither set gives false ||
    // true: point number in both cases. Distance is chosen only when its own flag is set and the
    // other is not.
    showAxisKind(ProgramSettings().PozycjonowanieNumerPunktuMenuItem || !ProgramSettings().PozycjonowanieDystansMenuItem);
    // triggered is used rather than toggled, since setChecked() in showAxisKind() emits toggled
    // but not triggered. The controller can therefore set the check marks without starting the
    // action again.
    connect(m_numerPunktu, &QAction::triggered, this, &TPozycjonowanieView::pointNumberAxisChosen);
    connect(m_dystans, &QAction::triggered, this, &TPozycjonowanieView::distanceAxisChosen);
    connect(osY, &QAction::triggered, this, &TPozycjonowanieView::yAxisChosen);
    connect(kopiuj, &QAction::triggered, this, &TPozycjonowanieView::copyChosen);

    // This must come before the loop, which asks for the charts, and before the tabs are hidden by
    // index. The menu item passed on the next line must exist by then too, which is why the menu
    // is built first.
    m_wykresy.build(m_wykresyTabs, this);
    m_wykresy.setAxisKindItem(m_numerPunktu);
    for (int i = 0; i < 3; ++i) {
        TChart* w = m_wykresy.chart(i);
        // The position arrives in the chart's own coordinates, while popup() wants screen
        // coordinates. The chart pointer is captured by value because the lambda outlives this
        // pass of the loop.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { m_popup->popup(w->mapToGlobal(pos)); });
        connect(w, &TChart::doubleClicked, this, [this, i] { Q_EMIT chartDoubleClicked(i); });
    }
    // Tabs 1 and 2 start hidden, in keeping with the 1D choice preselected in buildTop().
    // showTransverseTabs() shows or hides them as a pair.
    m_wykresyTabs->setTabVisible(1, false);
    m_wykresyTabs->setTabVisible(2, false);
    m_glowne->addTab(m_wykresTab, tr("Chart"));

    m_piktogramTab = new QWidget;
    m_piktogramTab->setObjectName(QStringLiteral("PozycjonowaniePiktogramTabSheet"));
    auto* ml = new QVBoxLayout(m_piktogramTab);
    m_piktogram = new QLabel(m_piktogramTab);
    m_piktogram->setObjectName(QStringLiteral("PozycjonowanieImage"));
    m_piktogram->setAlignment(Qt::AlignCenter);
    ml->addWidget(m_piktogram, 1);
    m_glowne->addTab(m_piktogramTab, tr("Pictogram"));

    // The cast is needed because QLayout::addWidget() takes no stretch factor. It holds as long as
    // the constructor installs a box layout. Stretch 1 gives the chart area the spare height,
    // while the parts above and below keep theirs.
    static_cast<QBoxLayout*>(layout())->addWidget(m_glowne, 1);
}

// Puts the measuring buttons and the cycle buttons on two pages of one stack, so they take turns
// in the same strip and the page keeps its height when showCyclePanel() switches them. The status
// bar goes in last, at the bottom.
void TPozycjonowanieView::buildBottom()
{
    m_menu = new QStackedWidget(this);
    m_menu->setObjectName(QStringLiteral("PozycjonowanieMenuPageControl"));
    auto przycisk = [](QWidget* p, QHBoxLayout* l, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, p);
        b->setObjectName(QString::fromLatin1(name));
        l->addWidget(b);
        return b;
    };

    m_menuPomiar = new QWidget;
    m_menuPomiar->setObjectName(QStringLiteral("PozycjonowanieMenuPomiarTabSheet"));
    auto* pl = new QHBoxLayout(m_menuPomiar);
    pl->setContentsMargins(0, 0, 0, 0);
    m_startButton = przycisk(m_menuPomiar, pl, "PozycjonowaniePomiarStartButton", tr("Start"));
    m_zerowanie = przycisk(m_menuPomiar, pl, "PozycjonowaniePomiarZerowanieButton", tr("Zero"));
    m_zaliczenie = przycisk(m_menuPomiar, pl, "PozycjonowaniePomiarZaliczenieButton", tr("Accept point"));
    pl->addStretch(1);
    m_mps = przycisk(m_menuPomiar, pl, "MPSBitBtn", tr("MPS"));
    // Stays hidden until showControl() is called with MpsButton.
    m_mps->setVisible(false);
    m_menuButton = przycisk(m_menuPomiar, pl, "PozycjonowaniePomiarMenuButton", tr("Menu"));
    m_menu->addWidget(m_menuPomiar);

    m_menuCykl = new QWidget;
    m_menuCykl->setObjectName(QStringLiteral("PozycjonowanieMenuCyklTabSheet"));
    auto* cl = new QHBoxLayout(m_menuCykl);
    cl->setContentsMargins(0, 0, 0, 0);
    m_nastepny = przycisk(m_menuCykl, cl, "PozycjonowanieCyklNastepnyButton", tr("Next"));
    m_powtorz = przycisk(m_menuCykl, cl, "PozycjonowanieCyklPowtorzButton", tr("Repeat"));
    // Report, New and Browse are kept in local variables only. They have no entry in
    // TPositioningControl, so the control slots cannot hide, disable or rename them; their object
    // names are the way to find them later.
    QPushButton* raport = przycisk(m_menuCykl, cl, "PozycjonowanieCyklRaportButton", tr("Report"));
    QPushButton* nowy = przycisk(m_menuCykl, cl, "PozycjonowanieCyklNowyButton", tr("New"));
    QPushButton* przegladaj = przycisk(m_menuCykl, cl, "PozycjonowanieCyklPrzegladajButton", tr("Browse"));
    cl->addStretch(1);
    m_menuCyklButton = przycisk(m_menuCykl, cl, "PozycjonowanieCyklMenuButton", tr("Menu"));
    m_menu->addWidget(m_menuCykl);
    m_menu->setCurrentWidget(m_menuPomiar);
    m_menu->setMaximumHeight(44);

    // Signals are connected straight to signals, so a click passes through without any code of the
    // view in between. Both Menu buttons end in the same menuClicked(), whichever page is showing.
    connect(m_startButton, &QPushButton::clicked, this, &TPozycjonowanieView::startClicked);
    connect(m_zerowanie, &QPushButton::clicked, this, &TPozycjonowanieView::zeroClicked);
    connect(m_zaliczenie, &QPushButton::clicked, this, &TPozycjonowanieView::acceptClicked);
    connect(m_menuButton, &QPushButton::clicked, this, &TPozycjonowanieView::menuClicked);
    connect(m_mps, &QPushButton::clicked, this, &TPozycjonowanieView::mpsClicked);
    connect(m_menuCyklButton, &QPushButton::clicked, this, &TPozycjonowanieView::menuClicked);
    connect(m_nastepny, &QPushButton::clicked, this, &TPozycjonowanieView::nextClicked);
    connect(m_powtorz, &QPushButton::clicked, this, &TPozycjonowanieView::repeatClicked);
    connect(nowy, &QPushButton::clicked, this, &TPozycjonowanieView::newClicked);
    connect(raport, &QPushButton::clicked, this, &TPozycjonowanieView::reportClicked);
    connect(przegladaj, &QPushButton::clicked, this, &TPozycjonowanieView::browseClicked);
    layout()->addWidget(m_menu);

    m_statusBar = new QFrame(this);
    m_statusBar->setObjectName(QStringLiteral("PozycjonowanieStatusBar"));
    m_statusBar->setFrameShape(QFrame::StyledPanel);
    auto* sl = new QHBoxLayout(m_statusBar);
    sl->setContentsMargins(2, 0, 2, 0);
    sl->setSpacing(2);
    // Only the last panel gets a stretch factor, so it takes up whatever width is left. The first
    // three get fixed widths from statusBarResize().
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(m_statusBar);
        l->setObjectName(QStringLiteral("PozycjonowanieStatusBarPanel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        m_statusPanele[std::size_t(i)] = l;
        sl->addWidget(l, i == 3 ? 1 : 0);
    }
    // Lets eventFilter() see the bar's own size changes, so the panel widths follow the bar's
    // actual width and not just the resizing of the page.
    m_statusBar->installEventFilter(this);
    layout()->addWidget(m_statusBar);
}

// ---------------------------------------------------------------- reads and helpers

void TPozycjonowanieView::setPictureDrawer(std::function<void(QLabel*, const QString&)> rysuj)
{
    m_rysuj = std::move(rysuj);
}

std::pair<double, double> TPozycjonowanieView::startPoints() const
{
    return {ShownValueOf(m_start), ShownValueOf(m_drugi)};
}

// Relies on showStartPoints() having stored the base values along with the shown ones.
// showDigits() keeps them too, so a mere change of precision does not send a point through toBase.
std::pair<double, double> TPozycjonowanieView::startPointsInBase(const std::function<double(double)>& toBase) const
{
    return {StoredValueOf(m_start, toBase), StoredValueOf(m_drugi, toBase)};
}

int TPozycjonowanieView::digitsTag() const
{
    return m_cyfry->property("Tag").toInt();
}

// Read from the property at each call and not cached, because other code can find the widget by
// its object name and set a new maximum there. After buildTop() this class does not change it.
int TPozycjonowanieView::digitsMaximum() const
{
    return m_cyfry->property("maximum").toInt();
}

// Passes the width on without asking for new column widths. setGridWidths() is the call that does
// both.
void TPozycjonowanieView::setScrollbarWidth(int szerokosc)
{
    m_scrollbar = szerokosc;
    m_wykresy.setScrollbarWidth(szerokosc);
}

// Mind the order: the maximum flag comes first here, whereas editChart() and redrawCharts() take
// the minimum first. All are plain bools, so a swap compiles without a word.
bool TPozycjonowanieView::askYAxisRange(bool& autoMax, bool& autoMin)
{
    return ChartAxisScaling(m_wykresy.chart(0)->leftAxis(), 1, autoMax, autoMin);
}

// Returns false, with both flags untouched, when there is no such chart or the editor was not
// applied. For charts 1 and 2 it can return true and still leave the flags alone, so the caller
// has to give them a value beforehand.
bool TPozycjonowanieView::editChart(int i, bool& yMinAuto, bool& yMaxAuto)
{
    TChart* w = m_wykresy.chart(i);
    if (!w || !ChartEditorOn(*w))
        return false;
    // The main chart's vertical ends stay as the editor left them at the
    // next redraw that keeps the operator's range.
    if (i == 0) {
        yMinAuto = w->leftAxis()->automaticMinimum();
        yMaxAuto = w->leftAxis()->automaticMaximum();
    }
    return true;
}

bool TPozycjonowanieView::copyChartToClipboard()
{
    return WykresKopiujDoSchowka(m_wykresy.chart(0));
}

// The one place that maps a control id to its widget; the show, enable, text and tooltip slots all
// go through it. There is no default branch, so a compiler with switch warnings on can point out a
// new id that was not added. A null result means there is no single widget, and callers skip it.
QWidget* TPozycjonowanieView::widgetOf(TPositioningControl k) const
{
    switch (k) {
    case TPositioningControl::StartButton: return m_startButton;
    case TPositioningControl::ZeroButton: return m_zerowanie;
    case TPositioningControl::AcceptButton: return m_zaliczenie;
    case TPositioningControl::MenuButton: return m_menuButton;
    case TPositioningControl::TypeCombo: return m_typ;
    case TPositioningControl::TypeLabel: return m_typLabel;
    case TPositioningControl::StartEdit: return m_start;
    case TPositioningControl::SecondEdit: return m_drugi;
    case TPositioningControl::StartLabel: return m_startLabel;
    case TPositioningControl::SecondLabel: return m_drugiLabel;
    case TPositioningControl::DigitsSelector: return m_cyfry;
    case TPositioningControl::MessageLabel: return m_komunikat;
    case TPositioningControl::AveragingBar: return m_usrednianie;
    case TPositioningControl::AveragingLabel: return m_usrednianieLabel;
    case TPositioningControl::BatteryImage: return m_bateria;
    case TPositioningControl::BatteryLabel: return m_bateriaWartosc;
    case TPositioningControl::OvertravelLabel: return m_luz;
    case TPositioningControl::SearchingLabel: return m_szukanie;
    case TPositioningControl::WindowLabel: return m_okno;
    case TPositioningControl::AcceptedLabel: return m_zaliczony;
    case TPositioningControl::DirectionImage: return m_kierunek;
    case TPositioningControl::NextButton: return m_nastepny;
    case TPositioningControl::RepeatButton: return m_powtorz;
    case TPositioningControl::SignPlus: return m_znakPlus;
    case TPositioningControl::SignMinus: return m_znakMinus;
    case TPositioningControl::MpsButton: return m_mps;
    case TPositioningControl::CycleMenuButton: return m_menuCyklButton;
    // Grids stands for several widgets inside m_wykresy, so there is no one pointer to return.
    // showControl() deals with it before coming here; for the other control slots it has no
    // effect.
    case TPositioningControl::Grids:
    case TPositioningControl::Count: break;
    }
    return nullptr;
}

// ---------------------------------------------------------------- slots

void TPozycjonowanieView::showControl(TPositioningControl k, bool widoczna)
{
    if (k == TPositioningControl::Grids) {
        m_wykresy.showGrids(widoczna);
        return;
    }
    if (QWidget* w = widgetOf(k))
        w->setVisible(widoczna);
}

void TPozycjonowanieView::enableControl(TPositioningControl k, bool dostepna)
{
    if (QWidget* w = widgetOf(k))
        w->setEnabled(dostepna);
}

// Handles push buttons and labels only. Other kinds, such as the sign buttons, which are
// QToolButtons, or the edits, are passed over silently. A null from widgetOf() is fine as well,
// since qobject_cast of null gives null.
void TPozycjonowanieView::setControlText(TPositioningControl k, const QString& tekst)
{
    if (auto* b = qobject_cast<QPushButton*>(widgetOf(k)))
        b->setText(tekst);
    else if (auto* l = qobject_cast<QLabel*>(widgetOf(k)))
        l->setText(tekst);
}

void TPozycjonowanieView::setControlToolTip(TPositioningControl k, const QString& tekst)
{
    if (QWidget* w = widgetOf(k))
        w->setToolTip(tekst);
}

void TPozycjonowanieView::showMeasuredValue(double wartosc)
{
    m_mierzona->SetValue(wartosc);
}

void TPozycjonowanieView::showTargetValue(double wartosc)
{
    m_zadana->SetValue(wartosc);
}

// Keeps everything that shows a position at the same precision: selector, both displays, both
// edits and the charts. The number is taken as it comes, without a check against the selector's
// range. The edits go through the variant that keeps their stored base value, because rounding the
// shown text must not look like an edit by the operator.
void TPozycjonowanieView::showDigits(int cyfry)
{
    m_cyfry->setProperty("Tag", cyfry);
    m_mierzona->SetPrecision(cyfry);
    m_zadana->SetPrecision(cyfry);
    SetPrecisionKeepingStoredValue(m_start, cyfry);
    SetPrecisionKeepingStoredValue(m_drugi, cyfry);
    m_wykresy.setDigits(cyfry);
}

// The parameters list both shown values first and then both base values, while ShowStoredValue()
// takes the base value before the shown one. All are doubles, so a mix-up would not be caught by
// the compiler.
void TPozycjonowanieView::showStartPoints(double start, double drugi, double startBase, double drugiBase)
{
    // Read back untouched, they give the base values, not their rounding
    // converted back.
    ShowStoredValue(m_start, startBase, start);
    ShowStoredValue(m_drugi, drugiBase, drugi);
}

// Sets both buttons, since neither releases the other by itself. The blockers keep this update
// from going out as signals of the buttons, as if the operator had acted.
void TPozycjonowanieView::showSign(bool plus)
{
    const QSignalBlocker bp(m_znakPlus);
    const QSignalBlocker bm(m_znakMinus);
    m_znakPlus->setChecked(plus);
    m_znakMinus->setChecked(!plus);
}

// The labels are rebuilt from their current text, so a translated caption survives and only the
// unit changes. The old unit has to be removed first: "Start point [mm]" switched to "um" would
// otherwise end in "[mm][um]". The axis name goes to both the Distance menu item and the first
// chart tab, which keeps the two alike.
void TPozycjonowanieView::showUnits(const QString& jednostka, bool katSekundy, const QString& nazwaOsi)
{
    m_mierzona->SetAngle(katSekundy);
    m_zadana->SetAngle(katSekundy);
    m_dystans->setText(nazwaOsi);
    m_wykresyTabs->setTabText(0, nazwaOsi);
    for (QLabel* l : {m_mierzonaLabel, m_zadanaLabel, m_startLabel, m_drugiLabel})
        l->setText(UsunJednostkiZeStringa(l->text()) + QStringLiteral("[") + jednostka + QStringLiteral("]"));
}

void TPozycjonowanieView::showMeasurementType(int indeks)
{
    const QSignalBlocker b(m_typ);
    m_typ->setCurrentIndex(indeks);
}

void TPozycjonowanieView::showTransverseTabs(bool widoczne)
{
    m_wykresyTabs->setTabVisible(1, widoczne);
    m_wykresyTabs->setTabVisible(2, widoczne);
}

void TPozycjonowanieView::showCyclePanel(bool cykle)
{
    m_menu->setCurrentWidget(cykle ? m_menuCykl : m_menuPomiar);
}

// Resets both tab levels, so the main chart is in front even if the operator had moved to another
// one. showPictogram(false) changes only the outer level and leaves the inner tab where it was.
void TPozycjonowanieView::showChartTab()
{
    m_glowne->setCurrentWidget(m_wykresTab);
    m_wykresyTabs->setCurrentIndex(0);
}

void TPozycjonowanieView::showPictogram(bool widoczny)
{
    m_glowne->setCurrentWidget(widoczny ? m_piktogramTab : m_wykresTab);
}

// The name is stored on the label before drawing, so it can be read back from the widget whichever
// of the two drawing routes is taken.
void TPozycjonowanieView::showPicture(const QString& nazwa)
{
    m_piktogram->setProperty("Obrazek", nazwa);
    if (m_rysuj)
        m_rysuj(m_piktogram, nazwa);
    else
        WyswietlMetafile(m_piktogram, nazwa);
}

// Does not use the drawer set by setPictureDrawer(), and does not make the battery label visible;
// that takes showControl().
void TPozycjonowanieView::showBatteryPicture(const QString& nazwa)
{
    m_bateria->setProperty("Obrazek", nazwa);
    WyswietlPNG(m_bateria, nazwa);
}

// Any direction other than _w_przod is drawn as not forward. The arrow is also shown again, so a
// call here undoes an earlier showControl() that hid it.
void TPozycjonowanieView::showDirection(TKierunek_Pomiar k)
{
    m_kierunek->setForward(k == _w_przod);
    m_kierunek->show();
}

// The bar starts full: 20 gives a maximum of 20 and position 20. With 0 the maximum is raised to 1
// and the position stays 0, which gives an empty bar instead of a range with no length.
void TPozycjonowanieView::startAveraging(int maksimum)
{
    m_usrednianie->SetMax(std::max(1, maksimum));
    m_usrednianie->SetPosition(maksimum);
}

void TPozycjonowanieView::setAveragingPosition(int pozycja)
{
    m_usrednianie->SetPosition(pozycja);
}

// Fills at most four panels. A shorter list leaves the remaining panels with their old text, so
// clearing a panel takes an empty string in its place; further entries are ignored.
void TPozycjonowanieView::showStatus(const QStringList& panele)
{
    for (int i = 0; i < 4 && i < panele.size(); ++i)
        m_statusPanele[std::size_t(i)]->setText(panele[i]);
    statusBarResize();
}

// Concerns the grid of the main chart only. The menu itself lives as long as the view; switching
// correction off merely passes null in its place.
void TPozycjonowanieView::setValueCorrectionMenu(bool wlaczona)
{
    setPopupMenu(m_wykresy.grid(0), wlaczona ? m_korekcjaPopup : nullptr);
}

// The two items are not in an action group, so both check marks are set here to keep exactly one
// of them on. Clicking an item toggles its own mark only, until this is called.
void TPozycjonowanieView::showAxisKind(bool pointNumber)
{
    m_numerPunktu->setChecked(pointNumber);
    m_dystans->setChecked(!pointNumber);
}

void TPozycjonowanieView::addChartPoint(const TCykl& cykl, int c, int p, TKierunek_Pomiar k)
{
    m_wykresy.addPoint(cykl, c, p, k);
}

void TPozycjonowanieView::removeChartPoint(int p, TKierunek_Pomiar k)
{
    m_wykresy.removePoint(p, k);
}

void TPozycjonowanieView::redrawCharts(const TCykl& cykl, bool automatyczny, bool yMinAuto, bool yMaxAuto)
{
    m_wykresy.redraw(cykl, automatyczny, yMinAuto, yMaxAuto);
}

void TPozycjonowanieView::showChartTitle(int c, int n)
{
    m_wykresy.showTitle(c, n);
}

void TPozycjonowanieView::setChartDate(const QString& data)
{
    m_wykresy.setTitleDate(data);
}

void TPozycjonowanieView::showChartAxes()
{
    m_wykresy.showAxes();
}

// The new scroll bar width has to be set before the grids are fitted, or they would be fitted with
// the previous one.
void TPozycjonowanieView::setGridWidths(int szerokoscScrollbar)
{
    setScrollbarWidth(szerokoscScrollbar);
    m_wykresy.fitGrids();
}

// ---------------------------------------------------------------- events

void TPozycjonowanieView::statusBarResize()
{
    // The first three panels take a third, a sixth and a quarter, together about three quarters of
    // the bar. With a width of 1000 the integer divisions give 333, 166 and 250, and the last
    // panel gets the remaining 251 less margins and spacing.
    const int cw = m_statusBar->contentsRect().width();
    const int w0 = cw / 3, w1 = cw / 6, w2 = cw / 4;
    m_statusPanele[0]->setFixedWidth(std::max(0, w0));
    m_statusPanele[1]->setFixedWidth(std::max(0, w1));
    m_statusPanele[2]->setFixedWidth(std::max(0, w2));
    m_statusPanele[3]->setMinimumWidth(0);
}

// Watches size changes of the status bar and the grids, and mouse releases on the grids. It never
// swallows an event: each one goes on to the base class, so the widgets still do their own work.
bool TPozycjonowanieView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_statusBar)
            statusBarResize();
        for (int i = 0; i < 3; ++i) {
            if (watched == m_wykresy.grid(i)) {
                m_wykresy.fitGrid(i);
                break;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A negative index means the object does not belong to a grid, and the release is ignored
        // here.
        const int i = m_wykresy.gridOf(watched);
        if (i >= 0) {
            TExtStringGrid* s = m_wykresy.grid(i);
            const auto* me = static_cast<QMouseEvent*>(event);
            // The release may come from a part of the grid with its own origin, so its local
            // position cannot be used directly. Going through screen coordinates gives the
            // position in the viewport, which is what columnAt() expects.
            const QPoint punkt = s->viewport()->mapFromGlobal(me->globalPosition().toPoint());
            // The column is passed on unchecked and without the grid's index, so receivers must be
            // ready for a value that names no column when the release falls beside the cells.
            Q_EMIT gridColumnReleased(s->columnAt(punkt.x()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPozycjonowanieView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    statusBarResize();
}

void TPozycjonowanieView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TPozycjonowanieView::showSignalLevelRange(int min, int max)
{
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
