/*
 * Builds the widgets of the vibration page once, then shows, hides or fills them as its slots are
 * called, and turns operator clicks into signals. The plain record and the circularity deviations
 * share one time chart: redrawCharts and showCircularity both clear its series first, so the later
 * call decides what is seen. The left axis of that chart depends on two flags owned elsewhere and
 * on the ends stored by takeFixedAxisEnds, which has to run after the axis dialog and before the
 * next full redraw. Slots set widget states through calls that do not raise the click signals, so
 * a state shown by the controller is not sent back to it.
 */
#include "app/pages/dynamic/fftview.h"

#include "app/pages/dynamic/fftcircularityview.h"
#include "app/pages/positioninggrid.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/progressbar.h"

#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// Works for widgets and actions alike and returns its argument with the type kept, so an object
// can be created, named and assigned in one expression.
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The lines of the Windows colour notation the charts were drawn in.
const QColor kBlue(0, 0, 255);
// On the time chart blue is the first side and red the second, for the recorded lines and the
// deviation lines alike. The spectrum is red too, on its own chart.
const QColor kRed(255, 0, 0);
const QColor kGrey(0x80, 0x80, 0x80);

} // namespace

TFftView::TFftView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FFTView"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    m_wyswietlacz = named(new QWidget(this), "FFTWyswietlaczPanel");
    auto* w = new QHBoxLayout(m_wyswietlacz);
    w->setContentsMargins(4, 2, 4, 2);
    m_liczbaLabel = named(new QLabel(tr("Samples"), m_wyswietlacz), "FFTWyswietlaczLiczbaDaneLabel");
    m_liczbaBar = named(new QProgressBar(m_wyswietlacz), "FFTWyswietlaczLiczbaDaneALProgressBar");
    // A range of 0 to 0 would turn a QProgressBar into a moving busy indicator, so the empty bar
    // gets 0 to 1. showSampleBar keeps the same lower limit.
    m_liczbaBar->setRange(0, 1);
    m_liczbaBar->setValue(0);
    w->addWidget(m_liczbaLabel);
    w->addWidget(m_liczbaBar, 1);
    m_poziom = NewSignalLevelBar(m_wyswietlacz, QStringLiteral("FFTWyswietlaczPoziomALProgressBar"));
    w->addWidget(m_poziom, 1);
    lay->addWidget(m_wyswietlacz);

    m_strony = named(new QTabWidget(this), "FFTPageControl");
    auto* arkusz0 = named(new QWidget(m_strony), "FFTWykresyTabSheet");
    m_kolo = named(new TFftCircularityView(m_strony), "WykresKolowoscTabSheet");
    // The order of these two calls fixes the indexes used by showChartSheet: 0 for the charts, 1
    // for circularity.
    m_strony->addTab(arkusz0, tr("Charts"));
    m_strony->addTab(m_kolo, tr("Circularity"));
    // Only the tab headers are hidden. The sheets can still be switched from code, and showControl
    // brings the headers back with SheetTabs.
    m_strony->tabBar()->setVisible(false);
    buildCharts(arkusz0);
    lay->addWidget(m_strony, 1);

    m_statusBar = named(new QWidget(this), "FFTStatusBar");
    auto* s = new QHBoxLayout(m_statusBar);
    s->setContentsMargins(4, 0, 4, 0);
    m_status0 = new QLabel(m_statusBar);
    m_status1 = new QLabel(m_statusBar);
    s->addWidget(m_status0, 1);
    s->addWidget(m_status1, 2);
    lay->addWidget(m_statusBar);

    // buildButtons creates m_menu, so it has to come before the line that puts m_menu into the
    // layout.
    buildButtons();
    lay->addWidget(m_menu);
}

TFftView::~TFftView() = default;

// Creates both charts with their series, which later redraws refill and do not create again. Each
// chart sits in a panel beside its parameter column, so hiding the panel hides both.
void TFftView::buildCharts(QWidget* arkusz)
{
    auto* v = new QVBoxLayout(arkusz);
    v->setContentsMargins(0, 0, 0, 0);

    m_czasPanel = named(new QWidget(arkusz), "FFTCzasPanel");
    auto* hc = new QHBoxLayout(m_czasPanel);
    hc->setContentsMargins(0, 0, 0, 0);
    m_czas = named(new TChart(m_czasPanel), "FFTWykresCzasChart");
    TChartHelper::DefaultConfig(m_czas);
    m_seria = m_czas->addFastLineSeries(QStringLiteral("FFTCzasPomiarLineSeries"));
    m_seria->setColor(kBlue);
    m_seria2 = m_czas->addFastLineSeries(QStringLiteral("FFTCzasPomiarLine2Series"));
    m_seria2->setColor(kRed);
    m_bladA = m_czas->addFastLineSeries(QStringLiteral("CyrkulacjaBladwPrzod"));
    m_bladA->setColor(kBlue);
    m_bladB = m_czas->addFastLineSeries(QStringLiteral("CyrkulacjaBladwTyl"));
    m_bladB->setColor(kRed);
    m_zero = m_czas->addFastLineSeries(QStringLiteral("FFTCzasLiniaZeraLineSeries"));
    m_zero->setColor(kGrey);
    // With this policy Qt sends customContextMenuRequested on a right click; the slot can then
    // refuse the menu while it is switched off.
    m_czas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_czas, &QWidget::customContextMenuRequested, this, &TFftView::timeChartMenu);
    hc->addWidget(m_czas, 1);
    m_czasParametry = named(new QWidget(m_czasPanel), "FFTWykresCzasParametryPanel");
    hc->addWidget(m_czasParametry);
    v->addWidget(m_czasPanel, 1);

    m_czestPanel = named(new QWidget(arkusz), "FFTCzestotliwoscPanel");
    auto* hf = new QHBoxLayout(m_czestPanel);
    hf->setContentsMargins(0, 0, 0, 0);
    m_czestotliwosc = named(new TChart(m_czestPanel), "FFTWykresCzestotliwoscChart");
    TChartHelper::DefaultConfig(m_czestotliwosc);
    m_widmo = m_czestotliwosc->addFastLineSeries(QStringLiteral("FFTCzestotliwoscLineSeries"));
    m_widmo->setColor(kRed);
    hf->addWidget(m_czestotliwosc, 1);
    m_czestParametry = named(new QWidget(m_czestPanel), "FFTWykresCzestotliwoscParametryPanel");
    hf->addWidget(m_czestParametry);
    v->addWidget(m_czestPanel, 1);
    // Both parameter panels must exist by now, because they become the parents of the controls.
    buildParameters(m_czasParametry, m_czestParametry);

    // The time chart's pop-up menu: bottom-axis mode, its Y axis, copy.
    auto* menu = new QMenu(m_czas);
    // timeChartMenu finds the menu by this name, so the two strings have to stay equal.
    menu->setObjectName(QStringLiteral("FFTCzasPopupMenu"));
    m_numerPunktu = named(menu->addAction(tr("Point number")), "FFTCzasNumerPunktuMenuItem");
    m_czasOs = named(menu->addAction(tr("Time")), "FFTCzasMenuItem");
    m_numerPunktu->setCheckable(true);
    m_czasOs->setCheckable(true);
    m_czasOs->setChecked(true);
    // The two items are in no action group, so each handler sets both marks itself. Clicking an
    // item that is already checked makes Qt uncheck it first; setting it again here keeps one of
    // the two marked. setChecked does not raise triggered, so the handlers do not call each other.
    connect(m_numerPunktu, &QAction::triggered, this, [this] {
        m_numerPunktu->setChecked(true);
        m_czasOs->setChecked(false);
        Q_EMIT pointNumberAxisChosen(true);
    });
    connect(m_czasOs, &QAction::triggered, this, [this] {
        m_numerPunktu->setChecked(false);
        m_czasOs->setChecked(true);
        Q_EMIT pointNumberAxisChosen(false);
    });
    QAction* os = named(menu->addAction(tr("Y axis...")), "FFTCzasOsYMenuItem");
    connect(os, &QAction::triggered, this, &TFftView::timeAxisDialogRequested);
    QAction* kopia = named(menu->addAction(tr("Copy to clipboard")), "FFTCzasKopiujDoSchowkaMenuItem");
    connect(kopia, &QAction::triggered, this, [this] { WykresKopiujDoSchowka(m_czas); });
}

// Fills the two parameter columns. Button ids and combo box indexes are what the signals carry, so
// the order of the entries is part of the contract with the controller.
void TFftView::buildParameters(QWidget* czasPanel, QWidget* czestPanel)
{
    auto* c = new QVBoxLayout(czasPanel);
    m_wielkosc = new QButtonGroup(this);
    // The position becomes the button id and is cast to TFFT_Typ when clicked, so the rows must
    // follow that enum's values: a click on Velocity sends 1.
    const std::pair<const char*, QString> czas[] = {
        {"FFTWykresCzasWyswietlanieDystansRadioButton", tr("Distance")},
        {"FFTWykresCzasWyswietlaniePredkoscRadioButton", tr("Velocity")},
        {"FFTWykresCzasWyswietlaniePrzyspieszenieRadioButton", tr("Acceleration")}};
    for (int i = 0; i < 3; ++i) {
        auto* r = named(new QRadioButton(czas[i].second, czasPanel), czas[i].first);
        m_wielkosc->addButton(r, i);
        c->addWidget(r);
    }
    m_wielkosc->button(0)->setChecked(true);
    // idClicked comes from a click and not from setChecked, so showChoices can set a button
    // without starting a new redraw request.
    connect(m_wielkosc, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT timeQuantityChosen(TFFT_Typ(id)); });
    m_statystyka = named(new QLabel(czasPanel), "FFTWykresCzasStatystykaLabel");
    m_statystyka->setWordWrap(true);
    m_statystyka->setMinimumWidth(160);
    c->addWidget(m_statystyka);
    c->addStretch(1);

    auto* f = new QVBoxLayout(czestPanel);
    m_linia = new QButtonGroup(this);
    // The same rule as above with TFftLinia: the row index is the enum value, so Real part sends
    // 2. A new row also needs the loop limit below raised.
    const std::pair<const char*, QString> linie[] = {
        {"FFTWykresCzestotliwoscWyswietlanieAmplitudaRadioButton", tr("Amplitude")},
        {"FFTWykresCzestotliwoscWyswietlanieFazaRadioButton", tr("Phase")},
        {"FFTWykresCzestotliwoscWyswietlanieRzeczywistaRadioButton", tr("Real part")},
        {"FFTWykresCzestotliwoscWyswietlanieUrojonaRadioButton", tr("Imaginary part")}};
    for (int i = 0; i < 4; ++i) {
        auto* r = named(new QRadioButton(linie[i].second, czestPanel), linie[i].first);
        m_linia->addButton(r, i);
        f->addWidget(r);
    }
    m_linia->button(0)->setChecked(true);
    connect(m_linia, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT frequencyLineChosen(TFftLinia(id)); });
    m_logY = named(new QCheckBox(tr("Log Y"), czestPanel), "FFTWykresCzestotliwoscSkalaLogYCheckBox");
    m_stala = named(new QCheckBox(tr("Constant component"), czestPanel), "FFTWykresCzestotliwoscSkladowaStalaCheckBox");
    m_logX = named(new QCheckBox(tr("Log X"), czestPanel), "FFTWykresCzestotliwoscSkalaLogXCheckBox");
    // clicked is used instead of toggled, because toggled would also fire when showChoices sets
    // the boxes from code.
    connect(m_logY, &QCheckBox::clicked, this, &TFftView::logYToggled);
    connect(m_stala, &QCheckBox::clicked, this, &TFftView::constantToggled);
    connect(m_logX, &QCheckBox::clicked, this, &TFftView::logXToggled);
    f->addWidget(m_logY);
    f->addWidget(m_stala);
    f->addWidget(m_logX);
    // These two are in no button group, so Qt makes them exclusive as radio buttons with the same
    // parent. The four line buttons share that parent but belong to m_linia, so neither set
    // unchecks the other.
    m_pojedynczy = named(new QRadioButton(tr("Single"), czestPanel), "RadioButton1");
    m_ciagly = named(new QRadioButton(tr("Continuous"), czestPanel), "RadioButton2");
    m_pojedynczy->setChecked(true);
    connect(m_pojedynczy, &QRadioButton::clicked, this, &TFftView::singleMethodClicked);
    connect(m_ciagly, &QRadioButton::clicked, this, &TFftView::continuousMethodClicked);
    f->addWidget(m_pojedynczy);
    f->addWidget(m_ciagly);
    m_czasPomiaru = named(new QComboBox(czestPanel), "FFTCzasPomiaruComboBox");
    // activated is raised by the operator's choice, not by showTimings when it clears and refills
    // the list. It also comes when the current item is picked again.
    connect(m_czasPomiaru, &QComboBox::activated, this, &TFftView::timingChosen);
    f->addWidget(m_czasPomiaru);
    m_usrednianie = named(new QComboBox(czestPanel), "FFTUsrednianieComboBox");
    // The signal sends the index, not the time: choosing 0.1s sends 2. Inserting or moving an
    // entry changes the meaning of the later indexes.
    m_usrednianie->addItems({QStringLiteral("0s"), QStringLiteral("0.01s"), QStringLiteral("0.1s"), QStringLiteral("1s"),
                             QStringLiteral("10s"), QStringLiteral("100s")});
    connect(m_usrednianie, &QComboBox::activated, this, &TFftView::averagingChosen);
    f->addWidget(m_usrednianie);
    m_memo = named(new QPlainTextEdit(czestPanel), "Memo2");
    m_memo->setReadOnly(true);
    m_memo->setMaximumBlockCount(200);
    m_memo->setMaximumWidth(160);
    // A log that grows: its bar stays, so the text never reflows as it fills
    // (and a few lines read the same whether the file came before the show).
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f->addWidget(m_memo, 1);
}

// Builds the lower sheets: index 0 is for measuring, index 1 for the report. showMenuSheet relies
// on the order in which they are added at the end.
void TFftView::buildButtons()
{
    m_menu = named(new QStackedWidget(this), "FFTMenuPageControl");
    auto* pomiar = named(new QWidget(m_menu), "FFTPomiarTabSheet");
    auto* arkuszPomiaru = new QHBoxLayout(pomiar);
    arkuszPomiaru->setContentsMargins(0, 0, 0, 0);
    // The measuring sheet's panel: the message and the run's buttons.
    auto* panel = named(new QWidget(pomiar), "FFTPomiarPanel");
    arkuszPomiaru->addWidget(panel);
    auto* hp = new QHBoxLayout(panel);
    m_komunikat = named(new QLabel(QStringLiteral("..."), panel), "FFTPomiarKomunikatLabel");
    m_start = named(new QPushButton(tr("Start"), panel), "FFTPomiarStartButton");
    m_ciaglyButton = named(new QPushButton(tr("Continuous"), panel), "FFTPomiarPomiarCiaglyButton");
    m_pomiarMenu = named(new QPushButton(tr("Menu"), panel), "FFTPomiarMenuButton");
    hp->addWidget(m_komunikat, 1);
    hp->addWidget(m_start);
    hp->addWidget(m_ciaglyButton);
    hp->addWidget(m_pomiarMenu);
    // Both buttons raise the same signal, so the receiver cannot tell from it which one was
    // pressed. The method itself is chosen with the radio buttons in the frequency column.
    connect(m_start, &QPushButton::clicked, this, &TFftView::startClicked);
    connect(m_ciaglyButton, &QPushButton::clicked, this, &TFftView::startClicked);
    connect(m_pomiarMenu, &QPushButton::clicked, this, &TFftView::menuClicked);

    auto* raport = named(new QWidget(m_menu), "FFTRaportTabSheet");
    auto* hr = new QHBoxLayout(raport);
    auto* nowy = named(new QPushButton(tr("New"), raport), "FFTCyklNowyButton");
    auto* menu = named(new QPushButton(tr("Menu"), raport), "FFTCyklMenuButton");
    auto* podglad = named(new QPushButton(tr("Preview"), raport), "FFTCyklPodgladButton");
    auto* drukuj = named(new QPushButton(tr("Print"), raport), "FFTCyklDrukujButton");
    m_wynik = named(new QLabel(raport), "FFTRaportKomunikatLabel");
    m_wynik->setWordWrap(true);
    m_wynik->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Hidden until showControl is called with ResultNotice; setControlText alone changes the words
    // but does not make them visible.
    m_wynik->hide();
    hr->addWidget(m_wynik, 1);
    hr->addStretch(0);  // keeps the buttons right while the notice is hidden
    // This list sets the order on screen, with Menu last, whatever the order of creation above.
    for (QPushButton* b : {nowy, podglad, drukuj, menu})
        hr->addWidget(b);
    connect(nowy, &QPushButton::clicked, this, &TFftView::newClicked);
    connect(menu, &QPushButton::clicked, this, &TFftView::menuClicked);
    // Handed out through printButtons, so that the report code can work on these two buttons while
    // it runs.
    m_druk = {podglad, drukuj};
    connect(podglad, &QPushButton::clicked, this, &TFftView::previewClicked);
    connect(drukuj, &QPushButton::clicked, this, &TFftView::printClicked);
    m_menu->addWidget(pomiar);
    m_menu->addWidget(raport);
}

void TFftView::timeChartMenu(const QPoint& pos)
{
    // The flag is set by showControl with TimeChartMenu. The menu's actions stay as they are; just
    // its opening is blocked.
    if (!m_menuCzasu)
        return;
    // The position arrives in chart coordinates, while popup expects screen coordinates. popup
    // returns at once and the choice arrives later through the actions' triggered signals.
    if (auto* menu = m_czas->findChild<QMenu*>(QStringLiteral("FFTCzasPopupMenu")))
        menu->popup(m_czas->mapToGlobal(pos));
}

QList<TChart*> TFftView::reportCharts() const
{
    // The page pairs these charts with the report titles by index, so the order, frequency then
    // time, must not change alone.
    return {m_czestotliwosc, m_czas};
}

QString TFftView::timingText() const
{
    return m_memo->toPlainText();
}

// ---------------------------------------------------------------- slots

void TFftView::showControl(TFftControl k, bool on)
{
    // One control can stand for several widgets, and some lie inside others: the frequency
    // parameters are visible only if both ParameterPanels and FrequencyChart are on, and the count
    // bar needs Display as well. A child switched on inside a hidden panel appears when the panel
    // does.
    switch (k) {
    case TFftControl::StartButton: m_start->setVisible(on); break;
    case TFftControl::ContinuousButton: m_ciaglyButton->setVisible(on); break;
    case TFftControl::MessageLabel: m_komunikat->setVisible(on); break;
    case TFftControl::Display: m_wyswietlacz->setVisible(on); break;
    case TFftControl::CountBar:
        m_liczbaLabel->setVisible(on);
        m_liczbaBar->setVisible(on);
        break;
    case TFftControl::StatusBar: m_statusBar->setVisible(on); break;
    case TFftControl::TimePanel: m_czasPanel->setVisible(on); break;
    case TFftControl::ParameterPanels:
        m_czasParametry->setVisible(on);
        m_czestParametry->setVisible(on);
        break;
    case TFftControl::FrequencyChart:
        m_czestPanel->setVisible(on);
        m_czestotliwosc->setEnabled(on);
        break;
    case TFftControl::SheetTabs: m_strony->tabBar()->setVisible(on); break;
    // There is no widget to hide here: the value is stored and read at the next right click on the
    // chart.
    case TFftControl::TimeChartMenu: m_menuCzasu = on; break;
    case TFftControl::ResultNotice: m_wynik->setVisible(on); break;
    case TFftControl::Count: break;
    }
}

void TFftView::setControlText(TFftControl k, const QString& t)
{
    // These are the controls whose text can be set; for other values the call does nothing.
    if (k == TFftControl::StartButton)
        m_start->setText(t);
    else if (k == TFftControl::MessageLabel)
        m_komunikat->setText(t);
    else if (k == TFftControl::ResultNotice)
        m_wynik->setText(t);
}

void TFftView::showMenuSheet(int arkusz)
{
    // 0 is the measuring sheet and 1 the report sheet. An index without a sheet leaves the current
    // one in place.
    m_menu->setCurrentIndex(arkusz);
}

void TFftView::showChartSheet(int arkusz)
{
    m_strony->setCurrentIndex(arkusz);
}

void TFftView::showSampleBar(int maksimum, int pozycja)
{
    // The maximum is raised to at least 1 and the position is kept inside the range, since
    // QProgressBar ignores a value outside it. With maximum 1000 and position 1200 the bar shows
    // 1000; with maximum 0 and position 5 it shows 1 of 1, not the busy indicator.
    m_liczbaBar->setRange(0, std::max(1, maksimum));
    m_liczbaBar->setValue(std::clamp(pozycja, 0, std::max(1, maksimum)));
}

void TFftView::showTimings(const QStringList& czasy, int wybrany)
{
    m_czasPomiaru->clear();
    m_czasPomiaru->addItems(czasy);
    // Set after the refill, because adding items to an empty combo box selects the first one. An
    // index of -1 leaves no item selected.
    m_czasPomiaru->setCurrentIndex(wybrany);
}

void TFftView::showAveraging(int item)
{
    // With the six entries an item of 9 becomes 5 and -2 becomes 0, so an odd value still selects
    // something.
    m_usrednianie->setCurrentIndex(std::clamp(item, 0, m_usrednianie->count() - 1));
}

// Any method other than _fft_ciagly is shown as single. Checking one button unchecks the other,
// and clicked is not raised, so the controller gets no echo.
void TFftView::showMethod(TFFT_Metoda metoda)
{
    (metoda == _fft_ciagly ? m_ciagly : m_pojedynczy)->setChecked(true);
}

void TFftView::showChoices(TFFT_Typ wielkosc, TFftLinia linia, bool logX, bool logY, bool stala)
{
    // button() returns null for an id without a button; the group then keeps its earlier choice.
    if (QAbstractButton* b = m_wielkosc->button(int(wielkosc)))
        b->setChecked(true);
    if (QAbstractButton* b = m_linia->button(int(linia)))
        b->setChecked(true);
    m_logX->setChecked(logX);
    m_logY->setChecked(logY);
    m_stala->setChecked(stala);
}

// Draws a whole data set in a fixed order: zoom, old points, titles, new points, axis ranges,
// label formats, repaint. With zachowajZoom the ranges are left alone, but points, titles,
// logarithmic modes and labels are still renewed.
void TFftView::redrawCharts(const TFftChartData& d, bool zachowajZoom)
{
    if (!zachowajZoom) {
        m_czas->undoZoom();
        m_czestotliwosc->undoZoom();
    }
    // Goes through the whole series list, so the deviation lines left by showCircularity disappear
    // too, although this function gives them no new points.
    for (TChartSeries* s : m_czas->seriesList())
        s->clear();
    m_widmo->clear();
    m_czas->setTitle(d.tytulCzas);
    m_czestotliwosc->setTitle(d.tytulCzestotliwosc);
    m_czas->leftAxis()->setTitle(d.osCzasY);
    m_czas->bottomAxis()->setTitle(d.osCzasX);
    m_czestotliwosc->leftAxis()->setTitle(d.osCzestotliwoscY);
    m_czestotliwosc->bottomAxis()->setTitle(d.osCzestotliwoscX);
    m_seria->setPoints(d.czas);
    m_seria2->setPoints(d.czas2);
    m_zero->setPoints(d.zero);
    m_widmo->setPoints(d.widmo);
    m_statystyka->setText(d.statystyka);

    TChartAxis* cy = m_czas->leftAxis();
    TChartAxis* cx = m_czas->bottomAxis();
    TChartAxis* fx = m_czestotliwosc->bottomAxis();
    TChartAxis* fy = m_czestotliwosc->leftAxis();
    fx->setLogarithmic(d.logX);
    fy->setLogarithmic(d.logY);
    if (!zachowajZoom) {
        cx->setAutomatic(true);
        // The comparison rejects reversed extremes, which would give the axis a minimum above its
        // maximum; the chart then scales itself.
        if (d.probki && d.minCzas <= d.maxCzas) {
            // The ends the operator fixed in the axis dialog stay his.
            const bool minAuto = !m_yMinAuto || *m_yMinAuto, maxAuto = !m_yMaxAuto || *m_yMaxAuto;
            // Automatic scaling goes off first, then the stored ends are put back, then the data
            // range is applied to the ends that follow the data. Example: with the minimum
            // automatic and the maximum fixed, the lower end takes d.minCzas and the upper one
            // stays where the operator put it. A flag pointer that was not set counts as
            // automatic.
            cy->setAutomatic(false);
            m_stale.restore(cy, minAuto, maxAuto);
            UstawZakresOsi(cy, minAuto, maxAuto, d.minCzas, d.maxCzas);
        } else {
            cy->setAutomatic(true);
        }
        fx->setAutomatic(true);
        fy->setAutomatic(true);
    }
    if (d.probki) {
        // The labels are fitted to the span from the first to the last x, so the points are
        // expected in rising order. Fewer than two points have no span, and 0, 0 is passed
        // instead.
        const TAxisFormat bx = d.czas.empty() || d.czas.size() < 2 ? PrzygotujFormat(0.0, 0.0)
                                                                  : PrzygotujFormat(d.czas.back().x(), d.czas.front().x());
        cx->setLabelFormat(bx.chartFormat);
        cx->setIncrement(bx.przyrost);
        // PrzygotujFormat takes the larger value first, here as in the calls around it.
        const TAxisFormat by = PrzygotujFormat(d.maxCzas, d.minCzas);
        cy->setLabelFormat(by.chartFormat);
        cy->setIncrement(by.przyrost);
        const TAxisFormat fxf = d.widmo.size() < 2 ? PrzygotujFormat(0.0, 0.0)
                                                   : PrzygotujFormat(d.widmo.back().x(), d.widmo.front().x());
        // A step worked out from a linear span does not suit a logarithmic axis, so the format is
        // emptied and the step set to 0 there. The Y axis below is treated the same way.
        fx->setLabelFormat(d.logX ? QString() : fxf.chartFormat);
        fx->setIncrement(d.logX ? 0.0 : fxf.przyrost);
        const TAxisFormat fyf = PrzygotujFormat(d.maxCzestotliwosc, d.minCzestotliwosc);
        fy->setLabelFormat(d.logY ? QString() : fyf.chartFormat);
        fy->setIncrement(d.logY ? 0.0 : fyf.przyrost);
    } else {
        // Without samples the four axes lose the formats and steps of the previous record, which
        // would otherwise stay on the empty charts.
        for (TChartAxis* a : {cx, cy, fx, fy}) {
            a->setLabelFormat(QString());
            a->setIncrement(1.0);
        }
    }
    m_czas->refresh();
    m_czestotliwosc->refresh();
}

void TFftView::addLivePoint(int strona, QPointF punkt)
{
    // Set with each point so that the axis follows the running measurement even if the operator
    // had fixed its ends; a later full redraw can bring those back. Side 0 goes to the first line,
    // any other value to the second.
    m_czas->leftAxis()->setAutomatic(true);
    (strona == 0 ? m_seria : m_seria2)->add(punkt.x(), punkt.y());
}

void TFftView::showCircularity(const TFftCircularityData& d)
{
    // The recorded lines must go as well as the old deviations, since distances and micrometre
    // deviations cannot share one axis.
    for (TChartSeries* s : m_czas->seriesList())
        s->clear();
    m_kolo->showData(d);
    // The record on screen is named even when it holds no turn to compare.
    m_czas->setTitle(d.tytul);
    // The polar sheet has already been given the data, so it can show this case in its own way;
    // the time chart keeps its title and no lines.
    if (!d.ok)
        return;
    m_bladA->setPoints(d.bladA);
    m_bladB->setPoints(d.bladB);
    m_zero->setPoints(d.zeroLine);
    // The deviation lines are in micrometres: their labels too.
    TChartAxis* cy = m_czas->leftAxis();
    // The extremes are multiplied by 1000 to match the scale of the deviation points, which are
    // drawn as they come. Extremes of 0.012 and -0.003 become 12 and -3, and the format is chosen
    // for that span.
    const TAxisFormat f = PrzygotujFormat(1000.0 * d.maximum, 1000.0 * d.minimum);
    cy->setLabelFormat(f.chartFormat);
    cy->setIncrement(f.przyrost);
    // The ends fixed in the axis dialog are not used here, as they were chosen for the other kind
    // of data.
    cy->setAutomatic(true);
    TChartAxis* cx = m_czas->bottomAxis();
    const TAxisFormat n = PrzygotujFormat(0.0, 0.0);  // sample numbers
    cx->setLabelFormat(n.chartFormat);
    cx->setIncrement(n.przyrost);
    cx->setAutomatic(true);
    m_czas->refresh();
}

void TFftView::addTimingLine(const QString& linia)
{
    m_memo->appendPlainText(linia);
}

// Copies the ends from the axis itself, so it has to be called once the dialog has applied them;
// redrawCharts puts them back from this store.
void TFftView::takeFixedAxisEnds() { m_stale.take(m_czas->leftAxis()); }

void TFftView::showStatus(const QStringList& t)
{
    // value() gives an empty string for a missing entry, so a shorter list clears the remaining
    // field and no old text stays.
    m_status0->setText(t.value(0));
    m_status1->setText(t.value(1));
}

void TFftView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TFftView::showSignalLevelRange(int min, int max)
{
    // Sets the scale for the positions that showSignalLevel passes on unchanged, so both have to
    // use the same units.
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
