/*
 * Builds every control of the linear display page and turns the operator's actions into signals.
 * The constructor runs buduj, which creates the upper tabs, the lower panel with its parameters,
 * weather and tabs, and the button row, in that order, because each builder needs the widget or
 * layout made before it. Nothing here acts on a click: a handler emits a signal, often without a
 * value, so the receiver reads the choice from the control. Widgets belong to their Qt parents
 * below the page, and the members merely point at them. Controls with a changing role start hidden
 * and wait for other code to show them.
 */
#include "app/pages/linear/linearview.h"

#include "app/pages/alignmentview.h"
#include "app/pages/linear/rotaryparamgroup.h"
#include "platform/chart/chart.h"
#include "ui/controls/display.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>


namespace zyl {

// The view is a plain QObject child of the page, while the controls become children of the page
// itself. Building inside the constructor means that the controls exist once it returns, and that
// signals raised during building find no listener, since nobody can have connected to the view
// yet.
TLinearView::TLinearView(QWidget& page) : QObject(&page), m_capturePage(page)
{
    setObjectName(QStringLiteral("LinearView"));
    buduj();
}

// Deletes none of the controls, because they hang below the page and go with it. Connections that
// name the view as receiver or context end here.
TLinearView::~TLinearView() = default;

// ---------------------------------------------------------------- building

void TLinearView::buduj()
{
    // Passing the page to the layout installs it there. The upper tabs get stretch 3 and the lower
    // panel 2, while the button row keeps its natural height: of 500 spare pixels about 300 go to
    // the top and 200 below, as far as minimum sizes allow.
    auto* lay = new QVBoxLayout(&m_capturePage);
    lay->setContentsMargins(4, 4, 4, 4);
    buildTop(&m_capturePage);
    lay->addWidget(LinioweGoraPageControl, 3);

    auto* dol = new QWidget(&m_capturePage);
    dol->setObjectName(QStringLiteral("LinioweDolPanel"));
    // This layout must exist before the three builders below run, since each ends with
    // parent->layout()->addWidget and would otherwise use a null pointer. The order of the calls
    // is the order on screen: parameters left, weather in the middle, tabs right.
    auto* dolLay = new QHBoxLayout(dol);
    dolLay->setContentsMargins(0, 0, 0, 0);
    buildParameters(dol);
    buildWeather(dol);
    buildTabs(dol);
    lay->addWidget(dol, 2);

    // Buttons along the bottom.
    auto* przyciski = new QWidget(&m_capturePage);
    przyciski->setObjectName(QStringLiteral("LinioweKlawiszePanel"));
    auto* pl = new QHBoxLayout(przyciski);
    pl->setContentsMargins(0, 0, 0, 0);
    // Appends to the row at once, so the order of the calls is the order of the buttons from left
    // to right.
    auto przycisk = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, przyciski);
        b->setObjectName(QString::fromLatin1(name));
        pl->addWidget(b);
        return b;
    };
    LinioweZerowanieButton = przycisk("LinioweZerowanieButton", tr("Zero"));
    LinioweRejestracjaButton = przycisk("LinioweRejestracjaButton", tr("Recording"));
    LinioweKonfiguracjaButton = przycisk("LinioweKonfiguracjaButton", tr("Configuration"));
    // Same as przycisk but for two-state buttons. Qt flips the checked state before it emits
    // clicked, so a receiver that asks isChecked() gets the new state: the first click on a
    // released button reads true.
    auto arkusz = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(przyciski);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setCheckable(true);
        pl->addWidget(b);
        return b;
    };
    LinioweExcelSpeedButton = arkusz("LinioweExcelSpeedButton", QStringLiteral("Excel"));
    LinioweCalcSpeedButton = arkusz("LinioweCalcSpeedButton", QStringLiteral("Calc"));
    // The stretch takes the spare width, which keeps Menu at the right edge, apart from the other
    // buttons.
    pl->addStretch(1);
    LinioweMenuButton = przycisk("LinioweMenuButton", tr("Menu"));
    lay->addWidget(przyciski);

    connect(LinioweZerowanieButton, &QPushButton::clicked, this, &TLinearView::zeroClicked);
    connect(LinioweRejestracjaButton, &QPushButton::clicked, this, &TLinearView::recordingClicked);
    connect(LinioweKonfiguracjaButton, &QPushButton::clicked, this, &TLinearView::configurationClicked);
    connect(LinioweMenuButton, &QPushButton::clicked, this, &TLinearView::menuClicked);
    // clicked follows a press by the operator and not setChecked(), so the program can put either
    // export button up or down without setting off its own handler.
    connect(LinioweExcelSpeedButton, &QToolButton::clicked, this, &TLinearView::excelClicked);
    connect(LinioweCalcSpeedButton, &QToolButton::clicked, this, &TLinearView::calcClicked);
}

// Creates the upper tab widget but does not place it; buduj does that afterwards, so this has to
// run first. The reading tab gets index 0 and the status tab index 1, from the order of the addTab
// calls.
void TLinearView::buildTop(QWidget* parent)
{
    LinioweGoraPageControl = new QTabWidget(parent);
    LinioweGoraPageControl->setObjectName(QStringLiteral("LinioweGoraPageControl"));
    LinioweGoraPageControl->tabBar()->hide();  // switched by the program only

    // Reading tab.
    LiniowePomiarTabSheet = new QWidget;
    // The sheet is created without a parent. addTab at the end of its section makes it part of the
    // tab widget, which then owns it.
    LiniowePomiarTabSheet->setObjectName(QStringLiteral("LiniowePomiarTabSheet"));
    auto* g = new QGridLayout(LiniowePomiarTabSheet);
    g->setContentsMargins(2, 2, 2, 2);

    WyswietlaczGornyDispalyPanel = new QFrame(LiniowePomiarTabSheet);
    WyswietlaczGornyDispalyPanel->setObjectName(QStringLiteral("WyswietlaczGornyDispalyPanel"));
    // A child widget does not paint its palette's window colour unless this is set. The display
    // inside has no background of its own, so without it the yellow digits would not stand on
    // black.
    WyswietlaczGornyDispalyPanel->setAutoFillBackground(true);
    QPalette pal = WyswietlaczGornyDispalyPanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    WyswietlaczGornyDispalyPanel->setPalette(pal);
    WyswietlaczGornyDispalyPanel->installEventFilter(this);
    auto* dl = new QVBoxLayout(WyswietlaczGornyDispalyPanel);
    dl->setContentsMargins(0, 0, 0, 0);
    LinioweWyswietlaczDisplay = new TDisplay(WyswietlaczGornyDispalyPanel);
    LinioweWyswietlaczDisplay->setObjectName(QStringLiteral("LinioweWyswietlaczDisplay"));
    LinioweWyswietlaczDisplay->SetColor(QColor());  // no background of its own
    LinioweWyswietlaczDisplay->SetFontColor(QColor(255, 255, 0));
    LinioweWyswietlaczDisplay->SetDecSep(QLatin1Char('.'));
    LinioweWyswietlaczDisplay->SetPrecision(3);
    {
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        // A size in pixels, unlike one in points, does not change with the screen's DPI setting.
        f.setPixelSize(112);
        LinioweWyswietlaczDisplay->setFont(f);
    }
    dl->addWidget(LinioweWyswietlaczDisplay);
    // The reading covers rows 0 to 3 of column 0, beside four cells in column 1: unit label, unit
    // button, digit arrows and the transverse panel. The level bar runs below both columns in row
    // 4. Column 0 alone has a stretch, so extra width goes to the reading.
    g->addWidget(WyswietlaczGornyDispalyPanel, 0, 0, 4, 1);
    g->setColumnStretch(0, 1);

    LinioweWyswietlaczJednostkaValueLabel = new QLabel(LiniowePomiarTabSheet);
    LinioweWyswietlaczJednostkaValueLabel->setObjectName(QStringLiteral("LinioweWyswietlaczJednostkaValueLabel"));
    g->addWidget(LinioweWyswietlaczJednostkaValueLabel, 0, 1);
    LinioweWyswietlaczJednostkaButton = new QPushButton(tr("Unit"), LiniowePomiarTabSheet);
    LinioweWyswietlaczJednostkaButton->setObjectName(QStringLiteral("LinioweWyswietlaczJednostkaButton"));
    g->addWidget(LinioweWyswietlaczJednostkaButton, 1, 1);
    connect(LinioweWyswietlaczJednostkaButton, &QPushButton::clicked, this, &TLinearView::unitClicked);

    LinioweWyswietlaczCyfryUpDown = new QWidget(LiniowePomiarTabSheet);
    LinioweWyswietlaczCyfryUpDown->setObjectName(QStringLiteral("LinioweWyswietlaczCyfryUpDown"));
    // A plain QWidget has no such properties, so these calls merely attach values to it: limits 0
    // and 5, and a Tag of 3, the same number as the precision set on the reading above. The arrows
    // neither read nor change them; whoever handles a step has to keep to the limits.
    LinioweWyswietlaczCyfryUpDown->setProperty("minimum", 0);
    LinioweWyswietlaczCyfryUpDown->setProperty("maximum", 5);
    LinioweWyswietlaczCyfryUpDown->setProperty("Tag", 3);
    {
        auto* ul = new QVBoxLayout(LinioweWyswietlaczCyfryUpDown);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->setSpacing(0);
        LinioweWyswietlaczCyfryUpButton = new QToolButton(LinioweWyswietlaczCyfryUpDown);
        LinioweWyswietlaczCyfryUpButton->setObjectName(QStringLiteral("LinioweWyswietlaczCyfryUpButton"));
        LinioweWyswietlaczCyfryUpButton->setArrowType(Qt::UpArrow);
        LinioweWyswietlaczCyfryDownButton = new QToolButton(LinioweWyswietlaczCyfryUpDown);
        LinioweWyswietlaczCyfryDownButton->setObjectName(QStringLiteral("LinioweWyswietlaczCyfryDownButton"));
        LinioweWyswietlaczCyfryDownButton->setArrowType(Qt::DownArrow);
        ul->addWidget(LinioweWyswietlaczCyfryUpButton);
        ul->addWidget(LinioweWyswietlaczCyfryDownButton);
        // Both arrows share one signal and differ by the sign of its argument: up sends +1, down
        // sends -1. It is a step and not a new digit count.
        connect(LinioweWyswietlaczCyfryUpButton, &QToolButton::clicked, this,
                [this] { Q_EMIT digitsStepped(+1); });
        connect(LinioweWyswietlaczCyfryDownButton, &QToolButton::clicked, this,
                [this] { Q_EMIT digitsStepped(-1); });
    }
    g->addWidget(LinioweWyswietlaczCyfryUpDown, 2, 1);

    LinioweWyswietlaczPoziomALProgressBar = new TALProgressBar(LiniowePomiarTabSheet);
    LinioweWyswietlaczPoziomALProgressBar->setObjectName(QStringLiteral("LinioweWyswietlaczPoziomALProgressBar"));
    // The level bars of both upper tabs and of the two beams are given the same maximum, 255, so
    // that one level means the same on each of them.
    LinioweWyswietlaczPoziomALProgressBar->SetMax(255);
    SetSignalLevelLook(*LinioweWyswietlaczPoziomALProgressBar);
    LinioweWyswietlaczPoziomALProgressBar->setMinimumHeight(12);
    g->addWidget(LinioweWyswietlaczPoziomALProgressBar, 4, 0, 1, 2);

    // Transverse readings of the 3D head.
    auto* poprzeczne = new QWidget(LiniowePomiarTabSheet);
    poprzeczne->setObjectName(QStringLiteral("LinioweXYPanel"));
    auto* pl = new QGridLayout(poprzeczne);
    pl->setContentsMargins(0, 0, 0, 0);
    auto etykieta = [poprzeczne](const char* name, const QString& text) {
        auto* l = new QLabel(text, poprzeczne);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Makes one transverse read-out, hidden from the start. The fixed size keeps the panel from
    // moving when the number of digits changes, and precision 0 shows whole micrometres, matching
    // the unit labels beside it. The first value is 1000, so set a real one before showing the
    // display.
    auto odczyt = [poprzeczne](const char* name) {
        auto* d = new TDisplay(poprzeczne);
        d->setObjectName(QString::fromLatin1(name));
        d->setFixedSize(80, 31);
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        f.setPixelSize(35);
        d->setFont(f);
        d->SetColor(Qt::black);
        d->SetFontColor(QColor(255, 255, 0));
        d->SetDecSep(QLatin1Char('.'));
        d->SetPrecision(0);
        d->SetValue(1000.0);
        d->hide();
        return d;
    };
    LinioweXLabel = etykieta("LinioweXLabel", QStringLiteral("H:"));
    LinioweYLabel = etykieta("LinioweYLabel", QStringLiteral("V:"));
    LinioweXDisplay = odczyt("LinioweXDisplay");
    LinioweYDisplay = odczyt("LinioweYDisplay");
    LinioweXLabel2 = etykieta("LinioweXLabel2", QStringLiteral("\u00B5m"));
    LinioweYLabel2 = etykieta("LinioweYLabel2", QStringLiteral("\u00B5m"));
    pl->addWidget(LinioweXLabel, 0, 0);
    pl->addWidget(LinioweXDisplay, 0, 1);
    pl->addWidget(LinioweXLabel2, 0, 2);
    pl->addWidget(LinioweYLabel, 1, 0);
    pl->addWidget(LinioweYDisplay, 1, 1);
    pl->addWidget(LinioweYLabel2, 1, 2);
    auto pasek = [poprzeczne](const char* name) {
        auto* b = new TALProgressBar(poprzeczne);
        b->setObjectName(QString::fromLatin1(name));
        b->SetMax(255);
        SetSignalLevelLook(*b, false);
        b->setMinimumHeight(10);
        return b;
    };
    LinioweSignalQuality3DMeasurementBeamImage = etykieta("LinioweSignalQuality3DMeasurementBeamImage", QString());
    LinioweSignalQuality3DMeasurementBeamALProgressBar = pasek("LinioweSignalQuality3DMeasurementBeamALProgressBar");
    LinioweSignalQuality3DReferenceBeamImage = etykieta("LinioweSignalQuality3DReferenceBeamImage", QString());
    LinioweSignalQuality3DReferenceBeamALProgressBar = pasek("LinioweSignalQuality3DReferenceBeamALProgressBar");
    pl->addWidget(LinioweSignalQuality3DMeasurementBeamImage, 2, 0);
    pl->addWidget(LinioweSignalQuality3DMeasurementBeamALProgressBar, 2, 1, 1, 2);
    pl->addWidget(LinioweSignalQuality3DReferenceBeamImage, 3, 0);
    pl->addWidget(LinioweSignalQuality3DReferenceBeamALProgressBar, 3, 1, 1, 2);
    // Each control is hidden by itself while the panel around them is not. Qt keeps an explicitly
    // hidden child hidden when its parent is shown, so opening the page reveals none of them and
    // other code can show the readings and the beam bars separately. The two displays are absent
    // because odczyt has hidden them already. The casts give the braced list a single element
    // type, without which the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(LinioweXLabel), static_cast<QWidget*>(LinioweYLabel),
                       static_cast<QWidget*>(LinioweXLabel2), static_cast<QWidget*>(LinioweYLabel2),
                       static_cast<QWidget*>(LinioweSignalQuality3DMeasurementBeamImage),
                       static_cast<QWidget*>(LinioweSignalQuality3DMeasurementBeamALProgressBar),
                       static_cast<QWidget*>(LinioweSignalQuality3DReferenceBeamImage),
                       static_cast<QWidget*>(LinioweSignalQuality3DReferenceBeamALProgressBar)})
        w->hide();
    g->addWidget(poprzeczne, 3, 1);
    LinioweGoraPageControl->addTab(LiniowePomiarTabSheet, tr("Measurement"));

    // Status tab.
    LinioweStatusTabSheet = new QWidget;
    LinioweStatusTabSheet->setObjectName(QStringLiteral("LinioweStatusTabSheet"));
    auto* sl = new QVBoxLayout(LinioweStatusTabSheet);
    LinioweKomunikatLabel = new QLabel(QStringLiteral("..."), LinioweStatusTabSheet);
    LinioweKomunikatLabel->setObjectName(QStringLiteral("LinioweKomunikatLabel"));
    LinioweKomunikatLabel->setAlignment(Qt::AlignCenter);
    // Lets a long message break into several lines instead of forcing the tab, and with it the
    // page, to grow wider.
    LinioweKomunikatLabel->setWordWrap(true);
    {
        QFont f = LinioweKomunikatLabel->font();
        f.setPointSize(20);
        f.setBold(true);
        LinioweKomunikatLabel->setFont(f);
    }
    sl->addWidget(LinioweKomunikatLabel, 1);
    LinioweKomunikatALProgressBar = new TALProgressBar(LinioweStatusTabSheet);
    LinioweKomunikatALProgressBar->setObjectName(QStringLiteral("LinioweKomunikatALProgressBar"));
    LinioweKomunikatALProgressBar->SetMax(255);
    SetSignalLevelLook(*LinioweKomunikatALProgressBar);
    LinioweKomunikatALProgressBar->setMinimumHeight(14);
    // Leaves the message label alone on the status tab until the bar is shown explicitly.
    LinioweKomunikatALProgressBar->hide();
    sl->addWidget(LinioweKomunikatALProgressBar);
    LinioweGoraPageControl->addTab(LinioweStatusTabSheet, tr("Status"));
}

void TLinearView::buildParameters(QWidget* parent)
{
    auto* box = new QGroupBox(tr("Parameters"), parent);
    box->setObjectName(QStringLiteral("LinioweParametryGroupBox"));
    auto* g = new QGridLayout(box);
    // The row counter moves on in the last addWidget of each row, so a new row fits in anywhere
    // without renumbering. Now the quantity is row 0, the start point 1, sign 2, resolution 3,
    // averaging 4, material 5, its coefficient 6, the rotary group 7 and the battery 8, which
    // leaves r at 9.
    int r = 0;
    auto etykieta = [box](const char* name, const QString& text) {
        auto* l = new QLabel(text, box);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    LiniowePomiarTypComboBox = new QComboBox(box);
    LiniowePomiarTypComboBox->setObjectName(QStringLiteral("LiniowePomiarTypComboBox"));
    refreshQuantityList(0);
    g->addWidget(etykieta("LiniowePomiarTypLabel", tr("Measurement")), r, 0);
    g->addWidget(LiniowePomiarTypComboBox, r++, 1, 1, 2);
    // activated comes when the operator picks an entry, even the one already shown, and not from
    // setCurrentIndex or from refilling the list. The program can therefore update the list
    // without being answered by its own signal. The other lists of the page are connected the same
    // way.
    connect(LiniowePomiarTypComboBox, &QComboBox::activated, this, [this] { Q_EMIT quantityChosen(); });

    LinioweParametryPunktStartowyRealSpinEdit = new TOldRealSpinEdit(box);
    LinioweParametryPunktStartowyRealSpinEdit->setObjectName(QStringLiteral("LinioweParametryPunktStartowyRealSpinEdit"));
    // With the millimetres of the label beside it, the range is 50 m either way and the three
    // decimals go down to one micrometre.
    LinioweParametryPunktStartowyRealSpinEdit->SetMinValue(-50000.0);
    LinioweParametryPunktStartowyRealSpinEdit->SetMaxValue(50000.0);
    LinioweParametryPunktStartowyRealSpinEdit->SetPrecision(3);
    LinioweParametryPunktStartowyRealSpinEdit->SetValue(0.0);
    // The start point is entered in the position unit, which can differ from
    // the reading's (micrometres read, millimetres entered).
    LinioweParametryPunktStartowyJednostkaLabel = etykieta("LinioweParametryPunktStartowyJednostkaLabel", QStringLiteral("mm"));
    g->addWidget(etykieta("LinioweParametryPunktStartowyLabel", tr("Start point")), r, 0);
    g->addWidget(LinioweParametryPunktStartowyRealSpinEdit, r, 1);
    g->addWidget(LinioweParametryPunktStartowyJednostkaLabel, r++, 2);
    // Stepping, leaving and Enter all end in the same signal. Unlike the weather edits there is no
    // check for typed text, so leaving an untouched field reports too, and Enter followed by
    // leaving reports twice. The receiver has to accept the same value again.
    connect(LinioweParametryPunktStartowyRealSpinEdit, &TCustomRealSpinEdit::UpDownChange, this,
            &TLinearView::startPointEntered);
    connect(LinioweParametryPunktStartowyRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            &TLinearView::startPointEntered);
    connect(LinioweParametryPunktStartowyRealSpinEdit, &QLineEdit::returnPressed, this,
            &TLinearView::startPointEntered);

    LinioweParametryZnakPlusSpeedButton = new QToolButton(box);
    LinioweParametryZnakPlusSpeedButton->setObjectName(QStringLiteral("LinioweParametryZnakPlusSpeedButton"));
    LinioweParametryZnakPlusSpeedButton->setText(QStringLiteral("+"));
    LinioweParametryZnakPlusSpeedButton->setCheckable(true);
    LinioweParametryZnakPlusSpeedButton->setChecked(true);
    LinioweParametryZnakMinusSpeedButton = new QToolButton(box);
    LinioweParametryZnakMinusSpeedButton->setObjectName(QStringLiteral("LinioweParametryZnakMinusSpeedButton"));
    LinioweParametryZnakMinusSpeedButton->setText(QStringLiteral("-"));
    LinioweParametryZnakMinusSpeedButton->setCheckable(true);
    // In an exclusive group, checking one button releases the other, and the checked one cannot be
    // released by itself: setChecked(false) on it has no effect. To change the sign from code,
    // check the other button. Plus was checked above, so one sign is set from the start.
    m_signGroup = new QButtonGroup(this);
    m_signGroup->setExclusive(true);
    m_signGroup->addButton(LinioweParametryZnakPlusSpeedButton);
    m_signGroup->addButton(LinioweParametryZnakMinusSpeedButton);
    g->addWidget(etykieta("LinioweParametryZnakLabel", tr("Sign")), r, 0);
    g->addWidget(LinioweParametryZnakPlusSpeedButton, r, 1);
    g->addWidget(LinioweParametryZnakMinusSpeedButton, r++, 2);
    // A click on the sign that is already down still arrives here, so the receiver can get plus
    // twice in a row. setChecked() does not, which lets the program show a sign without it
    // counting as the operator's choice.
    connect(LinioweParametryZnakPlusSpeedButton, &QToolButton::clicked, this,
            [this] { Q_EMIT plusClicked(); });
    connect(LinioweParametryZnakMinusSpeedButton, &QToolButton::clicked, this,
            [this] { Q_EMIT minusClicked(); });

    RodzielczoscComboBox = new QComboBox(box);
    RodzielczoscComboBox->setObjectName(QStringLiteral("RodzielczoscComboBox"));
    RodzielczoscComboBox->addItems({QStringLiteral("10nm"), QStringLiteral("1nm")});
    g->addWidget(etykieta("RodzielczoscLabel", tr("Resolution")), r, 0);
    g->addWidget(RodzielczoscComboBox, r++, 1, 1, 2);
    connect(RodzielczoscComboBox, &QComboBox::activated, this, [this] { Q_EMIT resolutionChosen(); });

    UsrednianieComboBox = new QComboBox(box);
    UsrednianieComboBox->setObjectName(QStringLiteral("UsrednianieComboBox"));
    fillAveragingList();
    g->addWidget(etykieta("UsrednianieLabel", tr("Averaging")), r, 0);
    g->addWidget(UsrednianieComboBox, r++, 1, 1, 2);
    connect(UsrednianieComboBox, &QComboBox::activated, this, &TLinearView::averagingChosen);

    LinioweMaterialTypComboBox = new QComboBox(box);
    LinioweMaterialTypComboBox->setObjectName(QStringLiteral("LinioweMaterialTypComboBox"));
    // These names do not pass through tr, so they stay the same in every interface language; the
    // escapes spell Polish letters. Indexes run from 0 to 9, and an entry inserted in between
    // would shift those after it for code that goes by index.
    LinioweMaterialTypComboBox->addItems({QStringLiteral("Al"), QStringLiteral("Cu"), QStringLiteral("D-Al"),
                                          QStringLiteral("Stal"), QStringLiteral("szk\u0142o"),
                                          QStringLiteral("granit"), QStringLiteral("beton"), QStringLiteral("invar"),
                                          QStringLiteral("zerodur"), QStringLiteral("U\u017Cytkownik")});
    g->addWidget(etykieta("LinioweMaterialLabel", tr("Material")), r, 0);
    g->addWidget(LinioweMaterialTypComboBox, r++, 1, 1, 2);
    connect(LinioweMaterialTypComboBox, &QComboBox::activated, this,
            [this] { Q_EMIT materialChosen(); });

    // The coefficient is in micrometres per metre and degree: at 11.5 a piece 2 m long grows by
    // 11.5 * 2 * 3 = 69 micrometres when it warms by 3 degrees. Negative values, for a material
    // that shrinks as it warms, are accepted down to -30. No starting value is set here.
    LinioweMaterialRozszezalnoscRealSpinEdit = new TOldRealSpinEdit(box);
    LinioweMaterialRozszezalnoscRealSpinEdit->setObjectName(QStringLiteral("LinioweMaterialRozszezalnoscRealSpinEdit"));
    LinioweMaterialRozszezalnoscRealSpinEdit->SetMinValue(-30.0);
    LinioweMaterialRozszezalnoscRealSpinEdit->SetMaxValue(30.0);
    LinioweMaterialRozszezalnoscRealSpinEdit->SetPrecision(1);
    LinioweMaterialRozszezalnoscRealSpinEdit->SetIncrement(1.0);
    g->addWidget(etykieta("LinioweMaterialRozszezalnoscLabel", QStringLiteral("\u00B5m/(m\u00B7\u00B0C)")), r, 0);
    g->addWidget(LinioweMaterialRozszezalnoscRealSpinEdit, r++, 1, 1, 2);
    // Stepping with the arrows sends the same signal as leaving the field, so a stepped
    // coefficient takes effect without the operator having to move on.
    connect(LinioweMaterialRozszezalnoscRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            &TLinearView::materialCoefficientLeft);
    connect(LinioweMaterialRozszezalnoscRealSpinEdit, &TCustomRealSpinEdit::UpDownChange, this,
            &TLinearView::materialCoefficientLeft);

    RotaryParamGroupBox = new QGroupBox(tr("Rotary"), box);
    RotaryParamGroupBox->setObjectName(QStringLiteral("RotaryParamGroupBox"));
    // A hidden widget takes no room in the grid, so this group and the battery panel below leave
    // no gap until they are shown.
    RotaryParamGroupBox->hide();
    (new QVBoxLayout(RotaryParamGroupBox))->addWidget(new TRotaryParamGroup(RotaryParamGroupBox));
    g->addWidget(RotaryParamGroupBox, r++, 0, 1, 3);
    LinioweRotaryBatteryInfoPanel = new QFrame(box);
    LinioweRotaryBatteryInfoPanel->setObjectName(QStringLiteral("LinioweRotaryBatteryInfoPanel"));
    LinioweRotaryBatteryInfoPanel->hide();
    auto* bateria = new QHBoxLayout(LinioweRotaryBatteryInfoPanel);
    bateria->setContentsMargins(0, 0, 0, 0);
    LinioweRotaryBatteryImage = new QLabel(LinioweRotaryBatteryInfoPanel);
    LinioweRotaryBatteryImage->setObjectName(QStringLiteral("LinioweRotaryBatteryImage"));
    bateria->addWidget(LinioweRotaryBatteryImage);
    LinioweRotaryBatteryValueLabel = new QLabel(QStringLiteral("--"), LinioweRotaryBatteryInfoPanel);
    LinioweRotaryBatteryValueLabel->setObjectName(QStringLiteral("LinioweRotaryBatteryValueLabel"));
    bateria->addWidget(LinioweRotaryBatteryValueLabel, 1);
    g->addWidget(LinioweRotaryBatteryInfoPanel, r++, 0, 1, 3);
    // Row 9 is empty and takes the spare height, which keeps the rows above packed at the top
    // instead of spread over the box.
    g->setRowStretch(r, 1);

    parent->layout()->addWidget(box);
}

// Builds one row for each weather value, with the live label and the edit in separate columns. The
// starting state is consistent: box checked, label visible, edit hidden. A click on the box is
// just reported; swapping label and edit is left to other code, which has to keep the three in
// step.
void TLinearView::buildWeather(QWidget* parent)
{
    auto* box = new QGroupBox(tr("Environment"), parent);
    box->setObjectName(QStringLiteral("LinioweWarunkiGroupBox"));
    auto* g = new QGridLayout(box);
    // The last three parameters are references to the member pointers, so one body can create the
    // controls of any row and store them where the rest of the class finds them. All four rows
    // must be built before the loop at the end connects their signals. The underscore in box_
    // keeps the name apart from the captured group box.
    auto wiersz = [&](int r, const char* box_, const char* edit, const char* value, const QString& caption,
                      double min, double max, int precision, QCheckBox*& cb, TOldRealSpinEdit*& ed, QLabel*& lv) {
        cb = new QCheckBox(caption, box);
        cb->setObjectName(QString::fromLatin1(box_));
        cb->setChecked(true);
        ed = new TOldRealSpinEdit(box);
        ed->setObjectName(QString::fromLatin1(edit));
        ed->SetMinValue(min);
        ed->SetMaxValue(max);
        ed->SetPrecision(precision);
        ed->SetIncrement(1.0);
        ed->hide();
        lv = new QLabel(QStringLiteral("--"), box);
        lv->setObjectName(QString::fromLatin1(value));
        g->addWidget(cb, r, 0);
        g->addWidget(lv, r, 1);
        g->addWidget(ed, r, 2);
    };
    wiersz(0, "LinioweWiTemperaturaPowietrzaCheckBox", "LinioweWiTemperaturaPowietrzaRealSpinEdit",
           "LinioweWiTemperaturaPowietrzaValueLabel", tr("Air temperature"), 0.0, 55.0, 2,
           LinioweWiTemperaturaPowietrzaCheckBox, LinioweWiTemperaturaPowietrzaRealSpinEdit,
           LinioweWiTemperaturaPowietrzaValueLabel);
    wiersz(1, "LinioweWiTemperaturaBazyCheckBox", "LinioweWiTemperaturaBazyRealSpinEdit",
           "LinioweWiTemperaturaBazyValueLabel", tr("Material temperature"), 0.0, 55.0, 2,
           LinioweWiTemperaturaBazyCheckBox, LinioweWiTemperaturaBazyRealSpinEdit, LinioweWiTemperaturaBazyValueLabel);
    wiersz(2, "LinioweWiCisnienieCheckBox", "LinioweWiCisnienieRealSpinEdit", "LinioweWiCisnienieValueLabel",
           tr("Pressure"), 700.0, 1150.0, 1, LinioweWiCisnienieCheckBox, LinioweWiCisnienieRealSpinEdit,
           LinioweWiCisnienieValueLabel);
    wiersz(3, "LinioweWiWilgotnoscCheckBox", "LinioweWiWilgotnoscRealSpinEdit", "LinioweWiWilgotnoscValueLabel",
           tr("Humidity"), 5.0, 95.0, 0, LinioweWiWilgotnoscCheckBox, LinioweWiWilgotnoscRealSpinEdit,
           LinioweWiWilgotnoscValueLabel);

    // The four temperature sensors with their battery and radio pictures.
    auto* czujniki = new QWidget(box);
    czujniki->setObjectName(QStringLiteral("LinioweWiCzujnikiPanel"));
    auto* cl = new QGridLayout(czujniki);
    cl->setContentsMargins(0, 0, 0, 0);
    // k is at once the array index, the grid row and the number in the object names: k = 2 gives
    // T2, Bat2 and Syg2 in row 2. Keep the three together when the numbering changes.
    for (int k = 0; k < 4; ++k) {
        auto* l = new QLabel(QStringLiteral("--"), czujniki);
        l->setObjectName(QStringLiteral("LinioweWiTemperatura%1ValueLabel").arg(k));
        l->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so the view watches the label's events itself. The battery
        // and radio pictures are watched too, the T0 to T3 captions are not.
        l->installEventFilter(this);
        LinioweWiTemperaturaValueLabel[std::size_t(k)] = l;
        auto* b = new QLabel(czujniki);
        b->setObjectName(QStringLiteral("Bat%1").arg(k));
        b->installEventFilter(this);
        Bat[std::size_t(k)] = b;
        auto* s = new QLabel(czujniki);
        s->setObjectName(QStringLiteral("Syg%1").arg(k));
        s->installEventFilter(this);
        SignalImages[std::size_t(k)] = s;
        auto* nazwa = new QLabel(QStringLiteral("T%1").arg(k), czujniki);
        nazwa->setObjectName(QStringLiteral("LinioweWiTemperatura%1Label").arg(k));
        cl->addWidget(nazwa, k, 0);
        cl->addWidget(l, k, 1);
        cl->addWidget(b, k, 2);
        cl->addWidget(s, k, 3);
    }
    g->addWidget(czujniki, 4, 0, 1, 3);
    g->setRowStretch(5, 1);

    for (TWeatherField f : {TWeatherField::Humidity, TWeatherField::Pressure, TWeatherField::AirTemperature,
                            TWeatherField::MaterialTemperature}) {
        // f is captured by value because the loop variable is gone by the time a click arrives.
        // The setChecked call in wiersz does not come through here, as it emits no clicked.
        connect(pole(f), &QCheckBox::clicked, this, [this, f] { Q_EMIT weatherBoxClicked(f); });
        // Each edit takes over its value when stepped, on Enter, and when the
        // operator leaves it after typing (not on every keystroke).
        TOldRealSpinEdit* ed = edycja(f);
        connect(ed, &TCustomRealSpinEdit::UpDownChange, this, [this, f] { Q_EMIT weatherEntered(f); });
        // Must be connected before the next line: Qt runs slots in the order of connection, so the
        // flag is already clear when weatherEntered goes out. Type 21.5 and press Enter, and the
        // value is reported once; the Exit that follows, even one caused by the receiver moving
        // the focus, finds nothing modified.
        connect(ed, &QLineEdit::returnPressed, this, [ed] { ed->setModified(false); });
        connect(ed, &QLineEdit::returnPressed, this, [this, f] { Q_EMIT weatherEntered(f); });
        connect(ed, &TCustomRealSpinEdit::Exit, this, [this, ed, f] {
            // QLineEdit sets this flag when the user edits the text and clears it in setText().
            // Passing through a field without typing therefore reports nothing.
            if (!ed->isModified())
                return;
            // Cleared before the signal, so that a second Exit raised while the receiver is
            // working does not report the same text again.
            ed->setModified(false);
            Q_EMIT weatherEntered(f);
        });
    }

    parent->layout()->addWidget(box);
}

// Builds the lower tabs: optics at index 0, the XY chart at 1 and the accelerometer at 2. The axis
// list and the optics picture are created empty, to be filled from elsewhere.
void TLinearView::buildTabs(QWidget* parent)
{
    LiniowePageControl = new QTabWidget(parent);
    LiniowePageControl->setObjectName(QStringLiteral("LiniowePageControl"));

    LinioweKonfiguracjaOptycznaTabSheet = new QWidget;
    LinioweKonfiguracjaOptycznaTabSheet->setObjectName(QStringLiteral("LinioweKonfiguracjaOptycznaTabSheet"));
    auto* ol = new QVBoxLayout(LinioweKonfiguracjaOptycznaTabSheet);
    LiniowePomiarOsComboBox = new QComboBox(LinioweKonfiguracjaOptycznaTabSheet);
    LiniowePomiarOsComboBox->setObjectName(QStringLiteral("LiniowePomiarOsComboBox"));
    ol->addWidget(LiniowePomiarOsComboBox);
    LiniowePomiarImage = new QLabel(LinioweKonfiguracjaOptycznaTabSheet);
    LiniowePomiarImage->setObjectName(QStringLiteral("LiniowePomiarImage"));
    LiniowePomiarImage->setAlignment(Qt::AlignCenter);
    ol->addWidget(LiniowePomiarImage, 1);
    connect(LiniowePomiarOsComboBox, &QComboBox::activated, this, [this] { Q_EMIT axisChosen(); });
    LiniowePageControl->addTab(LinioweKonfiguracjaOptycznaTabSheet, tr("Optics"));

    LinioweXYTabSheet = new QWidget;
    LinioweXYTabSheet->setObjectName(QStringLiteral("LinioweXYTabSheet"));
    auto* xl = new QGridLayout(LinioweXYTabSheet);
    xl->setContentsMargins(2, 2, 2, 2);
    LiniowePomiarXYChart = new TChart(LinioweXYTabSheet);
    LiniowePomiarXYChart->setObjectName(QStringLiteral("LiniowePomiarXYChart"));
    LiniowePomiarXYChart->setMinimumSize(160, 160);
    m_alignment = new TBeamAlignmentView(LiniowePomiarXYChart, this);
    // The zoom button is created only further down. The lambda looks the member up when it is
    // called, so this works as long as no picture is requested before the button exists.
    m_alignment->ButtonPicture = [this](int obrazek) {
        LinioweZoomPngBitBtn->setProperty("ImageIndex", obrazek);
    };
    // OnClick is an assigned handler and not a Qt signal, so a later assignment replaces this one.
    // The click position is dropped: a click anywhere on the chart means the same.
    LiniowePomiarXYChart->OnClick = [this](QPoint) { Q_EMIT chartClicked(); };
    xl->addWidget(LiniowePomiarXYChart, 0, 0);
    LinioweZoomPngBitBtn = new QPushButton(LinioweXYTabSheet);
    LinioweZoomPngBitBtn->setObjectName(QStringLiteral("LinioweZoomPngBitBtn"));
    LinioweZoomPngBitBtn->setText(QStringLiteral("\u2922"));
    LinioweZoomPngBitBtn->setProperty("ImageIndex", 0);
    // The button shares cell (0, 0) with the chart, so it lies over the chart's top right corner
    // and takes no space from it. It has to be created after the chart, as later siblings are
    // stacked on top. The alignment keeps it at its own size instead of filling the cell.
    xl->addWidget(LinioweZoomPngBitBtn, 0, 0, Qt::AlignTop | Qt::AlignRight);
    connect(LinioweZoomPngBitBtn, &QPushButton::clicked, this, &TLinearView::zoomClicked);
    LiniowePageControl->addTab(LinioweXYTabSheet, QStringLiteral("XY"));

    LinioweAkcelerometrTabSheet = new QWidget;
    LinioweAkcelerometrTabSheet->setObjectName(QStringLiteral("LinioweAkcelerometrTabSheet"));
    auto* al = new QGridLayout(LinioweAkcelerometrTabSheet);
    auto etykieta = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, LinioweAkcelerometrTabSheet);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    al->addWidget(etykieta("LinioweNachylenieLabel", tr("Tilt")), 0, 0);
    LinioweNachylenieWartoscLabel = etykieta("LinioweNachylenieWartoscLabel", QStringLiteral("--"));
    al->addWidget(LinioweNachylenieWartoscLabel, 0, 1);
    al->addWidget(etykieta("LinioweObrotLabel", tr("Rotation")), 1, 0);
    LinioweObrotWartoscLabel = etykieta("LinioweObrotWartoscLabel", QStringLiteral("--"));
    al->addWidget(LinioweObrotWartoscLabel, 1, 1);
    al->setRowStretch(2, 1);
    LiniowePageControl->addTab(LinioweAkcelerometrTabSheet, tr("Accelerometer"));

    // currentChanged also fires when code switches the tab and when the first tab is added to an
    // empty widget. Connecting after the addTab calls keeps lowerTabChosen quiet during building,
    // and setCurrentIndex(0) below changes nothing, as tab 0 is already current.
    connect(LiniowePageControl, &QTabWidget::currentChanged, this, [this] { Q_EMIT lowerTabChosen(); });
    parent->layout()->addWidget(LiniowePageControl);
    LiniowePageControl->setCurrentIndex(0);
    enableAxisChoice(true);
}

// Needs UsrednianieComboBox to exist and appends without clearing, so a second call would double
// the entries. Index 0 means no averaging time; from index 1 on, each entry is ten times the one
// before, index k being 10^(k-3) seconds: 1 gives 0.01s, 3 gives 1s and 5 gives 100s.
void TLinearView::fillAveragingList()
{
    UsrednianieComboBox->addItems({QStringLiteral("0s"), QStringLiteral("0.01s"), QStringLiteral("0.1s"),
                                   QStringLiteral("1s"), QStringLiteral("10s"), QStringLiteral("100s")});
}


} // namespace zyl
