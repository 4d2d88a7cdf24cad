/*
 * Builds the dynamic page's widgets and turns operator input into signals, while its show methods
 * put given states back into the widgets. It decides nothing about the measurement: values go out
 * as plain numbers, and the enabled, visible and text states come from outside. While a show
 * method changes the rate, time, dead-time or item control, m_pokazuje is set, so that the change
 * is not sent out again as if the operator had made it. A redraw takes over the chart points and,
 * when there is data, reports the visible range, as a zoom does, so that the mean and extremes can
 * follow it.
 */
#include "app/pages/dynamic/dynamicview.h"

#include "app/menucommands.h"
#include "app/pages/positioninggrid.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/progressbar.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// The parent owns the button. The object name is taken as Latin-1, so it must stay plain text of
// that set.
QPushButton* przycisk(QWidget* rodzic, const char* nazwa, const QString& tekst)
{
    auto* b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    return b;
}

// The position in this table is the rate index sent by rateChosen. The short list of 5 ends at
// index 4, 1 kHz; the full list of 11 ends at index 10, 100 kHz. Entries may therefore not be
// reordered or inserted on their own.
const char* const kRateTexts[11] = {"50 Hz", "100 Hz", "200 Hz", "500 Hz", "1 kHz", "2 kHz",
                                    "5 kHz", "10 kHz", "20 kHz", "50 kHz", "100 kHz"};

} // namespace

// Creates the whole widget tree once; later calls only show, hide, enable or fill what is made
// here. The widgets belong to their Qt parents, so the members are plain pointers and the
// destructor has nothing to delete.
TDynamicView::TDynamicView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DynamicPageControl"));
    auto* glowny = new QHBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);

    // Left: chart and its parameters.
    auto* lewy = new QVBoxLayout;
    // Stretch 4 against 1 for the right column: the chart side gets about four fifths of the spare
    // width.
    glowny->addLayout(lewy, 4);
    m_chart = new TChart(this);
    m_chart->setObjectName(QStringLiteral("DynamicChart"));
    TChartHelper::DefaultConfig(m_chart);
    m_chart->setLegendVisible(false);
    // A separate series for the zero line, so that it can be cleared or drawn without touching the
    // points of the record.
    m_zero = m_chart->addLineSeries(QStringLiteral("DynamicLiniaZeraSeries"));
    m_zero->setColor(QColor(0x80, 0x80, 0x80));
    m_linia = m_chart->addFastLineSeries(QStringLiteral("DynamicLineSeries"));
    m_linia->setColor(Qt::blue);
    lewy->addWidget(m_chart, 1);
    // Zooming in and undoing it both change the part shown, so both lead to the same report; with
    // one missing, the figures under the chart would belong to a range no longer visible.
    connect(m_chart, &TChart::zoomed, this, &TDynamicView::reportVisibleRange);
    connect(m_chart, &TChart::zoomUndone, this, &TDynamicView::reportVisibleRange);
    m_parametry2 = new QWidget(this);
    m_parametry2->setObjectName(QStringLiteral("DynamicParametryPanel2"));
    auto* p2 = new QHBoxLayout(m_parametry2);
    p2->setContentsMargins(4, 0, 4, 0);
    m_srednia = new QLabel(m_parametry2);
    m_srednia->setObjectName(QStringLiteral("DynamicSredniaLabel"));
    m_min = new QLabel(m_parametry2);
    m_min->setObjectName(QStringLiteral("DynamicMinLabel"));
    m_max = new QLabel(m_parametry2);
    m_max->setObjectName(QStringLiteral("DynamicMaxLabel"));
    p2->addWidget(m_srednia);
    p2->addWidget(m_min);
    p2->addWidget(m_max);
    p2->addStretch(1);
    // Hidden until showControl is called for Parameters2, as the labels have no text yet.
    m_parametry2->hide();
    lewy->addWidget(m_parametry2);

    m_menu = new QMenu(this);
    m_numer = m_menu->addAction(L("InfoNrPunkt", "Point number"));
    m_numer->setObjectName(QStringLiteral("DynamicNumerPunktuMenuItem"));
    m_czasOs = m_menu->addAction(L("InfoCzas", "Time"));
    m_czasOs->setObjectName(QStringLiteral("DynamicCzasMenuItem"));
    m_numer->setCheckable(true);
    m_czasOs->setCheckable(true);
    m_czasOs->setChecked(true);
    QAction* os = m_menu->addAction(L("InfoOsY", "Y axis") + QStringLiteral("..."));
    os->setObjectName(QStringLiteral("DynamicOsYMenuItem"));
    QAction* kopia = m_menu->addAction(L("InfoKopiujDoSchowka", "Copy to clipboard"));
    kopia->setObjectName(QStringLiteral("DynamicKopiujDoSchowka"));
    // A checkable action toggles itself on a click, so choosing the checked item again would leave
    // neither marked. Setting both by hand keeps exactly one checked. setChecked does not emit
    // triggered, so the two handlers cannot call each other.
    connect(m_numer, &QAction::triggered, this, [this] {
        m_numer->setChecked(true);
        m_czasOs->setChecked(false);
        Q_EMIT pointNumberAxisChosen();
    });
    connect(m_czasOs, &QAction::triggered, this, [this] {
        m_numer->setChecked(false);
        m_czasOs->setChecked(true);
        Q_EMIT timeAxisChosen();
    });
    connect(os, &QAction::triggered, this, &TDynamicView::yAxisDialogRequested);
    connect(kopia, &QAction::triggered, this, &TDynamicView::copyRequested);
    m_chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the chart's own coordinates, while a popup needs screen coordinates.
    connect(m_chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(m_chart->mapToGlobal(p)); });

    // Right: read-out, quantity, parameters, panels.
    auto* prawy = new QVBoxLayout;
    glowny->addLayout(prawy, 1);
    m_wyswietlacz = new QWidget(this);
    m_wyswietlacz->setObjectName(QStringLiteral("DynamicWyswietlaczPanel"));
    auto* wl = new QVBoxLayout(m_wyswietlacz);
    wl->setContentsMargins(0, 0, 0, 0);
    m_liczba = new QLabel(L("InfoDynamicLiczbaProbek", "Samples"), m_wyswietlacz);
    m_liczba->setObjectName(QStringLiteral("DynamicWyswietlaczLiczbaDaneLabel"));
    m_pasek = new QProgressBar(m_wyswietlacz);
    m_pasek->setObjectName(QStringLiteral("DynamicWyswietlaczLiczbaDaneALProgressBar"));
    wl->addWidget(m_liczba);
    wl->addWidget(m_pasek);
    // The level bar sits in the read-out panel, so it appears and disappears with the sample count
    // through the Display control.
    m_poziom = NewSignalLevelBar(m_wyswietlacz, QStringLiteral("DynamicWyswietlaczPoziomALProgressBar"));
    wl->addWidget(m_poziom);
    prawy->addWidget(m_wyswietlacz);

    auto* parametryPanel = new QWidget(this);
    parametryPanel->setObjectName(QStringLiteral("DynamicParametryPanel"));
    auto* pl = new QVBoxLayout(parametryPanel);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* crc = new QHBoxLayout;
    m_crcObraz = new QLabel(parametryPanel);
    m_crcObraz->setObjectName(QStringLiteral("DynamicCRCImage"));
    // The fixed 16 by 16 size belongs with the 8 px corner radius in showCrc: half the side makes
    // the coloured square a round lamp. Changing one needs the other changed too.
    m_crcObraz->setFixedSize(16, 16);
    m_crcTekst = new QLabel(parametryPanel);
    m_crcTekst->setObjectName(QStringLiteral("DynamicCRCLabel"));
    crc->addWidget(m_crcObraz);
    crc->addWidget(m_crcTekst, 1);
    pl->addLayout(crc);

    m_radio = new QGroupBox(parametryPanel);
    m_radio->setObjectName(QStringLiteral("DynamicParametryWyswietlaniaRadioGroup"));
    auto* rl = new QVBoxLayout(m_radio);
    m_grupa = new QButtonGroup(this);
    // The order is the item numbering: the index becomes the button id, and idClicked sends that
    // id out as the item. Index 5 must stay the vibrometer, to match kDynamicItemVibrometer.
    const QString pozycje[6] = {L("InfoDyst", "Distance"), L("InfoPred", "Velocity"), L("InfoPrzysp", "Acceleration"),
                                L("InfoKat", "Angle"),     L("InfoWoll", "Wollaston"),
                                L("InfoDynamicWibrometr", "Vibrometer")};
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(pozycje[i], m_radio);
        r->setObjectName(QStringLiteral("DynamicParametryWyswietlaniaRadio%1").arg(i));
        m_grupa->addButton(r, i);
        rl->addWidget(r);
    }
    m_grupa->button(0)->setChecked(true);
    connect(m_grupa, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_pokazuje)
            Q_EMIT itemChosen(id);
    });
    pl->addWidget(m_radio);

    m_parametry = new QGroupBox(parametryPanel);
    m_parametry->setObjectName(QStringLiteral("DynamicParametryGroupBox"));
    auto* fl = new QFormLayout(m_parametry);
    m_rate = new QComboBox(m_parametry);
    m_rate->setObjectName(QStringLiteral("DynamicSampleRateComboBox"));
    connect(m_rate, &QComboBox::activated, this, [this](int i) {
        if (!m_pokazuje)
            Q_EMIT rateChosen(i);
    });
    // The program's number edits: "1e9" and "-5" are read as typed and
    // brought into the range with a note, never as 19 or 5.
    m_czas = new TOldRealSpinEdit(m_parametry);
    m_czas->setObjectName(QStringLiteral("DynamicCzasPomiaruSpinEdit"));
    m_czas->SetWholeNumbers(true);
    m_czas->SetMinValue(1);
    // Only a starting limit; showTime replaces it with the longest time the chosen rate allows.
    // With 6,000,000 samples, 1 kHz gives 6000 s and 100 kHz gives 60 s.
    m_czas->SetMaxValue(6000);
    m_czas->SetValue(1);
    OnValueChanged(m_czas, this, [this](double v) {
        if (!m_pokazuje)
            Q_EMIT timeChanged(int(v));
    });
    m_martwy = new TOldRealSpinEdit(m_parametry);
    m_martwy->setObjectName(QStringLiteral("DynamicMartwyCzasRealSpinEdit"));
    m_martwy->SetMinValue(0.0);
    m_martwy->SetMaxValue(60.0);
    m_martwy->SetIncrement(0.1);
    m_martwy->SetPrecision(3);
    // The dead time is passed on as a double, since fractions of a second count here; the time and
    // threshold edits hold whole numbers and are cut to int.
    OnValueChanged(m_martwy, this, [this](double v) {
        if (!m_pokazuje)
            Q_EMIT deadTimeChanged(v);
    });
    m_prog = new TOldRealSpinEdit(m_parametry);
    m_prog->setObjectName(QStringLiteral("DynamicProgSpinEdit"));
    m_prog->SetWholeNumbers(true);
    m_prog->SetMinValue(0);
    m_prog->SetMaxValue(30000);
    // No m_pokazuje test here: none of the show methods writes to the threshold edit.
    OnValueChanged(m_prog, this, [this](double v) { Q_EMIT thresholdChanged(int(v)); });
    m_dc = new QCheckBox(L("InfoDynamicDC", "DC block"), m_parametry);
    m_dc->setObjectName(QStringLiteral("DynamicUstawDCCheckBox"));
    connect(m_dc, &QCheckBox::clicked, this, &TDynamicView::dcClicked);
    m_usrednianie = new QComboBox(m_parametry);
    m_usrednianie->setObjectName(QStringLiteral("DynamicUsrednianieComboBox"));
    m_usrednianie->addItems({QStringLiteral("0s"), QStringLiteral("0.01s"), QStringLiteral("0.1s"),
                             QStringLiteral("1s"), QStringLiteral("10s"), QStringLiteral("100s")});
    // activated is emitted for the operator's choice only, not for setCurrentIndex, so
    // showAveraging can set the item without a guard.
    connect(m_usrednianie, &QComboBox::activated, this, &TDynamicView::averagingChosen);
    fl->addRow(L("InfoDynamicCzestotliwosc", "Sample rate"), m_rate);
    fl->addRow(L("InfoDynamicCzasPomiaru", "Measurement time [s]"), m_czas);
    fl->addRow(L("InfoDynamicMartwyCzas", "Dead time [s]"), m_martwy);
    fl->addRow(L("InfoDynamicProg", "Threshold [nm]"), m_prog);
    fl->addRow(m_dc);
    fl->addRow(L("InfoDynamicUsrednianie", "Averaging"), m_usrednianie);
    // Read-only and kept low: it collects the lines addTiming appends and must not push the
    // controls below it down.
    m_memo = new QPlainTextEdit(m_parametry);
    m_memo->setObjectName(QStringLiteral("Memo3"));
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(60);
    fl->addRow(m_memo);
    pl->addWidget(m_parametry);
    m_wibrometr = new QGroupBox(L("InfoDynamicWibrometr", "Vibrometer"), parametryPanel);
    m_wibrometr->setObjectName(QStringLiteral("WibrometrGroupBox"));
    // Starts hidden and disabled, the same pair of states that showControl later switches together
    // for the Vibrometer control.
    m_wibrometr->hide();
    m_wibrometr->setEnabled(false);
    auto* wibrometrLayout = new QVBoxLayout(m_wibrometr);
    auto* zegar = new QComboBox(m_wibrometr);
    zegar->setObjectName(QStringLiteral("WibrometrComboBox"));
    FillVibrometer(zegar);
    connect(zegar, &QComboBox::activated, this, &TDynamicView::vibrometerClockChosen);
    wibrometrLayout->addWidget(zegar);
    pl->addWidget(m_wibrometr);
    prawy->addWidget(parametryPanel);

    // Measuring and report panels share one place, so only one of them can be seen, and its
    // buttons used, at a time.
    m_panele = new QStackedWidget(this);
    auto* pomiar = new QWidget(m_panele);
    pomiar->setObjectName(QStringLiteral("DynamicPomiarPanel"));
    auto* ml = new QVBoxLayout(pomiar);
    m_komunikat = new QLabel(QStringLiteral("..."), pomiar);
    m_komunikat->setObjectName(QStringLiteral("DynamicPomiarKomunikatLabel"));
    m_komunikat->setWordWrap(true);
    m_start = przycisk(pomiar, "DynamicPomiarStartButton", L("InfoStartBut", "Start"));
    QPushButton* menu1 = przycisk(pomiar, "DynamicPomiarMenuButton", QStringLiteral("&Menu"));
    connect(m_start, &QPushButton::clicked, this, &TDynamicView::startClicked);
    connect(menu1, &QPushButton::clicked, this, &TDynamicView::menuClicked);
    // The head's message goes under the buttons and keeps its room while
    // hidden: a message that comes or goes during a run must not move a
    // button from under the pointer.
    QSizePolicy zostaje = m_komunikat->sizePolicy();
    zostaje.setRetainSizeWhenHidden(true);
    m_komunikat->setSizePolicy(zostaje);
    ml->addWidget(m_start);
    ml->addWidget(menu1);
    ml->addWidget(m_komunikat);
    ml->addStretch(1);
    auto* raport = new QWidget(m_panele);
    raport->setObjectName(QStringLiteral("DynamicRaportPanel"));
    auto* rp = new QVBoxLayout(raport);
    QPushButton* podglad = przycisk(raport, "DynamicRaportPodgladButton", QStringLiteral("Pre&view"));
    QPushButton* drukuj = przycisk(raport, "DynamicRaportDrukujButton", QStringLiteral("&Print"));
    QPushButton* nowy = przycisk(raport, "DynamicNowyPomiarButton", QStringLiteral("&New"));
    QPushButton* menu2 = przycisk(raport, "DynamicRaportMenuButton", QStringLiteral("&Menu"));
    m_druk = {podglad, drukuj};
    connect(podglad, &QPushButton::clicked, this, &TDynamicView::previewClicked);
    connect(drukuj, &QPushButton::clicked, this, &TDynamicView::printClicked);
    connect(nowy, &QPushButton::clicked, this, &TDynamicView::newClicked);
    connect(menu2, &QPushButton::clicked, this, &TDynamicView::menuClicked);
    for (QPushButton* b : {podglad, drukuj, nowy, menu2})
        rp->addWidget(b);
    rp->addStretch(1);
    // The order of adding sets the page numbers showControl relies on: 0 is the measuring panel, 1
    // the report panel.
    m_panele->addWidget(pomiar);
    m_panele->addWidget(raport);
    prawy->addWidget(m_panele);
    prawy->addStretch(1);
}

TDynamicView::~TDynamicView() = default;

// Sends the limits of the bottom axis as they stand, in the axis's present unit: seconds on the
// time axis, sample numbers otherwise. The receiver has to read them with the same axis choice the
// chart was drawn with.
void TDynamicView::reportVisibleRange()
{
    Q_EMIT visibleRangeChanged(m_chart->bottomAxis()->minimum(), m_chart->bottomAxis()->maximum());
}

// The meaning of `on` depends on the control: most are shown or hidden, ParameterGroup and
// RadioGroup are enabled or greyed while staying visible, and MeasurePanel picks one of two
// panels, so false there shows the report panel instead of an empty place.
void TDynamicView::showControl(TDynamicControl k, bool on)
{
    switch (k) {
    case TDynamicControl::Display: m_wyswietlacz->setVisible(on); break;
    case TDynamicControl::StartButton: m_start->setVisible(on); break;
    case TDynamicControl::MeasurePanel: m_panele->setCurrentIndex(on ? 0 : 1); break;
    case TDynamicControl::Parameters2: m_parametry2->setVisible(on); break;
    case TDynamicControl::ParameterGroup: m_parametry->setEnabled(on); break;
    case TDynamicControl::ParameterGroupVisible: m_parametry->setVisible(on); break;
    case TDynamicControl::RadioGroup: m_radio->setEnabled(on); break;
    case TDynamicControl::Vibrometer:
        m_wibrometr->setVisible(on);
        m_wibrometr->setEnabled(on);
        break;
    case TDynamicControl::MessageLabel: m_komunikat->setVisible(on); break;
    // Count is the number of controls and has no widget; it is listed so that the switch covers
    // the whole enum.
    case TDynamicControl::Count: break;
    }
}

void TDynamicView::setControlText(TDynamicControl k, const QString& t)
{
    // Only the start button and the message label carry a text set from outside; a text for
    // another control is dropped without effect.
    if (k == TDynamicControl::StartButton)
        m_start->setText(t);
    else if (k == TDynamicControl::MessageLabel)
        m_komunikat->setText(t);
}

void TDynamicView::showRateList(int liczba, int wybrany)
{
    m_pokazuje = true;
    m_rate->clear();
    // The second bound keeps the loop inside kRateTexts when a larger count is asked for.
    for (int i = 0; i < liczba && i < 11; ++i)
        m_rate->addItem(QString::fromLatin1(kRateTexts[i]));
    // Set after filling, because a combo box selects its first entry by itself when items go into
    // an empty list. With -1 nothing stays selected.
    m_rate->setCurrentIndex(wybrany);
    m_pokazuje = false;
}

void TDynamicView::showTime(int sekundy, int maksimum)
{
    m_pokazuje = true;
    // The maximum goes first, so that the value is set against the new range. At a rate change
    // from 100 kHz to 1 kHz a time of 500 s would otherwise meet the old limit of 60 s.
    m_czas->SetMaxValue(maksimum);
    m_czas->SetValue(sekundy);
    m_pokazuje = false;
}

void TDynamicView::showAveraging(int item)
{
    // Brought into the list, so an item below 0 selects "0s" and one above 5 selects "100s"; an
    // index outside the list would clear the selection.
    m_usrednianie->setCurrentIndex(std::clamp(item, 0, m_usrednianie->count() - 1));
}

void TDynamicView::showDeadTime(double sekundy)
{
    // Guarded, so that a value written here does not come back as deadTimeChanged and count as the
    // operator's setting.
    m_pokazuje = true;
    m_martwy->SetValue(sekundy);
    m_pokazuje = false;
}

void TDynamicView::showItem(int item)
{
    m_pokazuje = true;
    // An id without a button gives null, and the selection then stays as it was.
    if (QAbstractButton* b = m_grupa->button(item))
        b->setChecked(true);
    m_pokazuje = false;
}

void TDynamicView::showCrc(bool ok, const QString& tekst)
{
    m_crcObraz->setStyleSheet(ok ? QStringLiteral("background: #20b020; border-radius: 8px;")
                                 : QStringLiteral("background: #e02020; border-radius: 8px;"));
    m_crcTekst->setText(tekst);
}

void TDynamicView::showSampleBar(int maksimum, int pozycja)
{
    // A negative maximum means "leave the scale, move the bar only". A maximum of 0 is raised to
    // 1, because a progress bar with the range 0 to 0 turns into a busy indicator.
    if (maksimum >= 0)
        m_pasek->setMaximum(std::max(1, maksimum));
    // QProgressBar ignores a value outside its range, which would leave the bar at its last
    // position. With a maximum of 1000 and 1200 samples the bar stands full at 1000, while the
    // label below still says 1200.
    m_pasek->setValue(std::min(pozycja, m_pasek->maximum()));
    m_liczba->setText(L("InfoDynamicLiczbaProbek", "Samples") + QStringLiteral(": ") + QString::number(pozycja));
}

// Draws one state of the chart: titles, axis menu marks, line, zero line and axis scaling. The
// points are moved out of `d`, so the same data cannot be drawn a second time; the caller has to
// fill them again before each redraw. A null `d` changes nothing.
void TDynamicView::redrawChart(TDynamicChartData* d, bool zachowajZoom)
{
    if (!d)
        return;
    if (!zachowajZoom)
        m_chart->undoZoom();
    m_chart->setTitle(d->tytul);
    // An empty title keeps the one already on the Y axis; the X title is replaced in either case.
    if (!d->osY.isEmpty())
        m_chart->leftAxis()->setTitle(d->osY);
    m_chart->bottomAxis()->setTitle(d->osX);
    m_numer->setChecked(!d->osCzasu);
    m_czasOs->setChecked(d->osCzasu);
    // Taken over, not copied: the line reads the record itself.
    if (d->punkty)
        m_linia->setPoints(std::move(*d->punkty));
    else
        m_linia->clear();
    m_zero->clear();
    // Two points are enough for the zero line, from the first to the last x of the record.
    if (d->zero) {
        m_zero->add(d->xPierwszy, 0.0);
        m_zero->add(d->xOstatni, 0.0);
    }
    TChartAxis* y = m_chart->leftAxis();
    if (d->dane) {
        // The axis format needs an extent: with a single sample the first and last x are equal,
        // and the increment is set to 0 instead.
        if (d->xOstatni > d->xPierwszy)
            SetAxisFormat(m_chart->bottomAxis(), !d->osCzasu);
        else
            m_chart->bottomAxis()->setIncrement(0);
        y->setAutomaticMinimum(d->yMinAuto);
        y->setAutomaticMaximum(d->yMaxAuto);
        y->setIncrement(0);
        // Comes last, after the points and axis settings are in place, so that the figures under
        // the chart are asked for the range of this redraw and not of the one before.
        reportVisibleRange();
    } else {
        m_chart->bottomAxis()->setIncrement(0);
        // No record: automatic scaling has no values to work from, so a fixed range just around 0
        // to 1 gives an empty but orderly chart. The visible range is not reported, as there is
        // nothing to average.
        y->setAutomatic(false);
        y->setMinMax(-0.05, 1.05);
        y->setIncrement(0);
    }
}

void TDynamicView::showParameters(const QStringList& t)
{
    // The order is mean, minimum, maximum. value() gives an empty string past the end, so a short
    // or empty list blanks the labels that remain.
    m_srednia->setText(t.value(0));
    m_min->setText(t.value(1));
    m_max->setText(t.value(2));
}

void TDynamicView::addTiming(const QString& linia) { m_memo->appendPlainText(linia); }

void TDynamicView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TDynamicView::showSignalLevelRange(int min, int max)
{
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
