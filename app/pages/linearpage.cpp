#include "app/pages/linearpage.h"
#include "app/log.h"
#include "app/captureservices.h"

#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/picturelibrary.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/sendtable.h"
#include "link/meteothread.h"
#include "link/status.h"
#include "platform/chart/chart.h"
#include "ui/controls/display.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QEvent>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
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

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zyl {

namespace {

std::atomic<bool> g_znakMinus{false};

// Nearest integer, halves to the even neighbour.
int zaokraglij(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::nearbyint(v));
}

QString L(const char* key, const char* def)
{
    return WyswietlString(QString::fromLatin1(key), QString::fromUtf8(def));
}

const char* const kPlus[] = {"LinioweParametryZnakPlusSpeedButton", "PozycjonowanieWyswietlaczZnakPlusSpeedButton",
                             "ProstoliniowoscWyswietlaczZnakPlusSpeedButton",
                             "PredkoscWyswietlaczZnakPlusSpeedButton"};
const char* const kMinus[] = {"LinioweParametryZnakMinusSpeedButton", "PozycjonowanieWyswietlaczZnakMinusSpeedButton",
                              "ProstoliniowoscWyswietlaczZnakMinusSpeedButton",
                              "PredkoscWyswietlaczZnakMinusSpeedButton"};

const QString kExcel = QStringLiteral("Excel.Application");
const QString kCalc = QStringLiteral("com.sun.star.ServiceManager");

} // namespace

bool LinioweZnakMinus()
{
    return g_znakMinus.load();
}

// ---------------------------------------------------------------- pure helpers

TTyp_Pomiar TypPomiaruLiniowego(int item)
{
    switch (item) {
    case _lw_dystans3d:
    case _lw_dystans3d_abs: return _dystans3d;
    case _lw_predkosc: return _predkosc;
    case _lw_kat:
    case _lw_rotary: return _kat;
    case _lw_wollaston: return _wollaston;
    default: return _dystans;
    }
}

QString ObrazekKonfiguracji(int item, int os)
{
    static const char* const tabela[7][3] = {
        {"distance_x", "distance_y", "distance_z"},       // distance
        {"distance_3D_X", "distance_3D_Y", "distance_3D_Z"},  // 3D with the interferometer
        {"3D_ABS_X", "3D_ABS_Y", "3D_ABS_Z"},             // absolute 3D
        {"distance_x", "distance_y", "distance_z"},       // velocity
        {"angular_v", "angular_h", "angular_h"},          // angle
        {"wollaston_v", "wollaston_h", "wollaston_h"},    // Wollaston
        {"brisk_v", "brisk_h", "brisk_h"},                // rotary measurement
    };
    if (item < 0 || item > 6 || os < 0 || os > 2)
        return QStringLiteral("distance_x");
    return QString::fromLatin1(tabela[item][os]);
}

TDystans_Unit NastepnaJednostka(TTyp_Pomiar typ, TDystans_Unit u)
{
    switch (typ) {
    case _dystans:
    case _dystans3d:
        switch (u) {
        case _mm: return _um;
        case _um: return _mm;
        case _inch: return _mils;
        case _mils: return _inch;
        default: return u;
        }
    case _predkosc:
        switch (u) {
        case _mm_s: return _mm_min;
        case _mm_min: return _m_s;
        case _m_s: return _m_min;
        case _m_min: return _mm_s;
        case _inch_s: return _inch_min;
        case _inch_min: return _inch_s;
        default: return u;
        }
    case _kat:
        switch (u) {
        case _asec: return _aurad;
        case _aurad: return _dyst_deg;
        case _dyst_deg: return _asec;
        default: return u;
        }
    case _wollaston:
        return u;
    }
    return u;
}

int Usrednianie3DLiniowe(int indeks)
{
    return indeks < 0 || indeks > 5 ? -1 : Usrednianie3DDla(indeks);
}

// ---------------------------------------------------------------- construction

TLiniowaPage::TLiniowaPage(TMainForm& form) : TPage(form, 2, QStringLiteral("LinioweMainTabSheet"))
{
    setHooks({});
    buduj();
    UstawieniaDoKontrolek();

    // The linear capture step: on a trigger the reading goes to the export.
    m_krok = std::make_shared<TLinearCapture>(*this, TCaptureCommon::withServices(appCaptureServices()));
    setCaptureStep(2, m_krok);
    if (!captureStep(12))
        setCaptureStep(12, m_krok);

}

TLiniowaPage::~TLiniowaPage()
{
    for (int strona : {2, 12}) {
        if (captureStep(strona) == m_krok)
            setCaptureStep(strona, nullptr);
    }
}

void TLiniowaPage::setHooks(TLinearPageHooks h)
{
    if (!h.signalOn)
        h.signalOn = [] { return OdczytSygnaluOn(); };
    if (!h.signalZalicz)
        h.signalZalicz = [] { return OdczytSygnaluZalicz(); };
    if (!h.meteoOn)
        h.meteoOn = [] { return OdczytMeteoOn(); };
    if (!h.czekaj)
        h.czekaj = [](int ms) { QThread::msleep(static_cast<unsigned long>(std::max(0, ms))); };
    if (!h.isOle)
        h.isOle = [](const QString&) { return false; };  // no spreadsheet server is known yet
    if (!h.oleUruchomExcel)
        h.oleUruchomExcel = [] { return false; };
    if (!h.oleUruchomCalc)
        h.oleUruchomCalc = [] { return false; };
    if (!h.oleDodajWartoscExcel)
        h.oleDodajWartoscExcel = [] { return false; };
    if (!h.oleDodajWartoscCalc)
        h.oleDodajWartoscCalc = [] { return false; };
    if (!h.wyswietlPNG)
        h.wyswietlPNG = [](QLabel* l, const QString& n) { zyl::WyswietlPNG(l, n); };
    m_hooks = std::move(h);
}

void TLiniowaPage::buduj()
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    budujGore(this);
    lay->addWidget(LinioweGoraPageControl, 3);

    auto* dol = new QWidget(this);
    dol->setObjectName(QStringLiteral("LinioweDolPanel"));
    auto* dolLay = new QHBoxLayout(dol);
    dolLay->setContentsMargins(0, 0, 0, 0);
    budujParametry(dol);
    budujPogode(dol);
    budujZakladki(dol);
    lay->addWidget(dol, 2);

    // Buttons along the bottom.
    auto* przyciski = new QWidget(this);
    przyciski->setObjectName(QStringLiteral("LinioweKlawiszePanel"));
    auto* pl = new QHBoxLayout(przyciski);
    pl->setContentsMargins(0, 0, 0, 0);
    auto przycisk = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, przyciski);
        b->setObjectName(QString::fromLatin1(name));
        pl->addWidget(b);
        return b;
    };
    LinioweZerowanieButton = przycisk("LinioweZerowanieButton", tr("Zero"));
    LinioweRejestracjaButton = przycisk("LinioweRejestracjaButton", tr("Recording"));
    LinioweKonfiguracjaButton = przycisk("LinioweKonfiguracjaButton", tr("Configuration"));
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
    pl->addStretch(1);
    LinioweMenuButton = przycisk("LinioweMenuButton", tr("Menu"));
    lay->addWidget(przyciski);

    connect(LinioweZerowanieButton, &QPushButton::clicked, this, &TLiniowaPage::LinioweZerowanieButtonClick);
    connect(LinioweRejestracjaButton, &QPushButton::clicked, this, &TLiniowaPage::LinioweRejestracjaButtonClick);
    connect(LinioweKonfiguracjaButton, &QPushButton::clicked, &form(), &TMainForm::MenuKonfiguracjaBitBtnClick);
    connect(LinioweMenuButton, &QPushButton::clicked, this, &TLiniowaPage::LinioweMenuButtonClick);
    connect(LinioweExcelSpeedButton, &QToolButton::clicked, this, &TLiniowaPage::LinioweExcelSpeedButtonClick);
    connect(LinioweCalcSpeedButton, &QToolButton::clicked, this, &TLiniowaPage::LinioweCalcSpeedButtonClick);

    DodajWartoscOleTimer = new QTimer(this);
    DodajWartoscOleTimer->setObjectName(QStringLiteral("DodajWartoscOleTimer"));
    DodajWartoscOleTimer->setInterval(100);
    connect(DodajWartoscOleTimer, &QTimer::timeout, this, &TLiniowaPage::DodajWartoscOleTimerTimer);
}

void TLiniowaPage::budujGore(QWidget* parent)
{
    LinioweGoraPageControl = new QTabWidget(parent);
    LinioweGoraPageControl->setObjectName(QStringLiteral("LinioweGoraPageControl"));
    LinioweGoraPageControl->tabBar()->hide();  // switched by the program only

    // Reading tab.
    LiniowePomiarTabSheet = new QWidget;
    LiniowePomiarTabSheet->setObjectName(QStringLiteral("LiniowePomiarTabSheet"));
    auto* g = new QGridLayout(LiniowePomiarTabSheet);
    g->setContentsMargins(2, 2, 2, 2);

    WyswietlaczGornyDispalyPanel = new QFrame(LiniowePomiarTabSheet);
    WyswietlaczGornyDispalyPanel->setObjectName(QStringLiteral("WyswietlaczGornyDispalyPanel"));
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
        f.setPixelSize(112);
        LinioweWyswietlaczDisplay->setFont(f);
    }
    dl->addWidget(LinioweWyswietlaczDisplay);
    g->addWidget(WyswietlaczGornyDispalyPanel, 0, 0, 4, 1);
    g->setColumnStretch(0, 1);

    LinioweWyswietlaczJednostkaValueLabel = new QLabel(LiniowePomiarTabSheet);
    LinioweWyswietlaczJednostkaValueLabel->setObjectName(QStringLiteral("LinioweWyswietlaczJednostkaValueLabel"));
    g->addWidget(LinioweWyswietlaczJednostkaValueLabel, 0, 1);
    LinioweWyswietlaczJednostkaButton = new QPushButton(tr("Unit"), LiniowePomiarTabSheet);
    LinioweWyswietlaczJednostkaButton->setObjectName(QStringLiteral("LinioweWyswietlaczJednostkaButton"));
    g->addWidget(LinioweWyswietlaczJednostkaButton, 1, 1);
    connect(LinioweWyswietlaczJednostkaButton, &QPushButton::clicked, this,
            &TLiniowaPage::LinioweWyswietlaczJednostkaButtonClick);

    LinioweWyswietlaczCyfryUpDown = new QWidget(LiniowePomiarTabSheet);
    LinioweWyswietlaczCyfryUpDown->setObjectName(QStringLiteral("LinioweWyswietlaczCyfryUpDown"));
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
        connect(LinioweWyswietlaczCyfryUpButton, &QToolButton::clicked, this,
                [this] { LinioweWyswietlaczCyfryUpDownChangingEx(+1); });
        connect(LinioweWyswietlaczCyfryDownButton, &QToolButton::clicked, this,
                [this] { LinioweWyswietlaczCyfryUpDownChangingEx(-1); });
    }
    g->addWidget(LinioweWyswietlaczCyfryUpDown, 2, 1);

    LinioweWyswietlaczPoziomALProgressBar = new TALProgressBar(LiniowePomiarTabSheet);
    LinioweWyswietlaczPoziomALProgressBar->setObjectName(QStringLiteral("LinioweWyswietlaczPoziomALProgressBar"));
    LinioweWyswietlaczPoziomALProgressBar->SetMax(255);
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
    LinioweKomunikatALProgressBar->setMinimumHeight(14);
    LinioweKomunikatALProgressBar->hide();
    sl->addWidget(LinioweKomunikatALProgressBar);
    LinioweGoraPageControl->addTab(LinioweStatusTabSheet, tr("Status"));
}

void TLiniowaPage::budujParametry(QWidget* parent)
{
    auto* box = new QGroupBox(tr("Parameters"), parent);
    box->setObjectName(QStringLiteral("LinioweParametryGroupBox"));
    auto* g = new QGridLayout(box);
    int r = 0;
    auto etykieta = [box](const char* name, const QString& text) {
        auto* l = new QLabel(text, box);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    LiniowePomiarTypComboBox = new QComboBox(box);
    LiniowePomiarTypComboBox->setObjectName(QStringLiteral("LiniowePomiarTypComboBox"));
    wypelnijListeWielkosci();
    LiniowePomiarTypComboBox->setCurrentIndex(0);
    g->addWidget(etykieta("LiniowePomiarTypLabel", tr("Measurement")), r, 0);
    g->addWidget(LiniowePomiarTypComboBox, r++, 1, 1, 2);
    connect(LiniowePomiarTypComboBox, &QComboBox::activated, this, [this] { LiniowePomiarTypComboBoxChange(); });

    LinioweParametryPunktStartowyRealSpinEdit = new TOldRealSpinEdit(box);
    LinioweParametryPunktStartowyRealSpinEdit->setObjectName(QStringLiteral("LinioweParametryPunktStartowyRealSpinEdit"));
    LinioweParametryPunktStartowyRealSpinEdit->SetMinValue(-50000.0);
    LinioweParametryPunktStartowyRealSpinEdit->SetMaxValue(50000.0);
    LinioweParametryPunktStartowyRealSpinEdit->SetPrecision(3);
    LinioweParametryPunktStartowyRealSpinEdit->SetValue(0.0);
    g->addWidget(etykieta("LinioweParametryPunktStartowyLabel", tr("Start point")), r, 0);
    g->addWidget(LinioweParametryPunktStartowyRealSpinEdit, r++, 1, 1, 2);
    connect(LinioweParametryPunktStartowyRealSpinEdit, &TCustomRealSpinEdit::UpDownChange, this,
            &TLiniowaPage::LinioweParametryPunktStartowyRealSpinEditUpDownChange);
    connect(LinioweParametryPunktStartowyRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            &TLiniowaPage::LinioweParametryPunktStartowyRealSpinEditUpDownChange);
    connect(LinioweParametryPunktStartowyRealSpinEdit, &QLineEdit::returnPressed, this,
            &TLiniowaPage::LinioweParametryPunktStartowyRealSpinEditUpDownChange);

    LinioweParametryZnakPlusSpeedButton = new QToolButton(box);
    LinioweParametryZnakPlusSpeedButton->setObjectName(QStringLiteral("LinioweParametryZnakPlusSpeedButton"));
    LinioweParametryZnakPlusSpeedButton->setText(QStringLiteral("+"));
    LinioweParametryZnakPlusSpeedButton->setCheckable(true);
    LinioweParametryZnakPlusSpeedButton->setChecked(true);
    LinioweParametryZnakMinusSpeedButton = new QToolButton(box);
    LinioweParametryZnakMinusSpeedButton->setObjectName(QStringLiteral("LinioweParametryZnakMinusSpeedButton"));
    LinioweParametryZnakMinusSpeedButton->setText(QStringLiteral("-"));
    LinioweParametryZnakMinusSpeedButton->setCheckable(true);
    m_znakGrupa = new QButtonGroup(this);
    m_znakGrupa->setExclusive(true);
    m_znakGrupa->addButton(LinioweParametryZnakPlusSpeedButton);
    m_znakGrupa->addButton(LinioweParametryZnakMinusSpeedButton);
    g->addWidget(etykieta("LinioweParametryZnakLabel", tr("Sign")), r, 0);
    g->addWidget(LinioweParametryZnakPlusSpeedButton, r, 1);
    g->addWidget(LinioweParametryZnakMinusSpeedButton, r++, 2);
    connect(LinioweParametryZnakPlusSpeedButton, &QToolButton::clicked, this,
            [this] { LinioweParametryZnakPlusSpeedButtonClick(true); });
    connect(LinioweParametryZnakMinusSpeedButton, &QToolButton::clicked, this,
            [this] { LinioweParametryZnakMinusSpeedButtonClick(true); });

    RodzielczoscComboBox = new QComboBox(box);
    RodzielczoscComboBox->setObjectName(QStringLiteral("RodzielczoscComboBox"));
    RodzielczoscComboBox->addItems({QStringLiteral("10nm"), QStringLiteral("1nm")});
    g->addWidget(etykieta("RodzielczoscLabel", tr("Resolution")), r, 0);
    g->addWidget(RodzielczoscComboBox, r++, 1, 1, 2);
    connect(RodzielczoscComboBox, &QComboBox::activated, this, [this] { RodzielczoscComboBoxChange(true); });

    UsrednianieComboBox = new QComboBox(box);
    UsrednianieComboBox->setObjectName(QStringLiteral("UsrednianieComboBox"));
    wypelnijListeUsredniania();
    g->addWidget(etykieta("UsrednianieLabel", tr("Averaging")), r, 0);
    g->addWidget(UsrednianieComboBox, r++, 1, 1, 2);
    connect(UsrednianieComboBox, &QComboBox::activated, this, &TLiniowaPage::UsrednianieComboBoxChange);

    LinioweMaterialTypComboBox = new QComboBox(box);
    LinioweMaterialTypComboBox->setObjectName(QStringLiteral("LinioweMaterialTypComboBox"));
    LinioweMaterialTypComboBox->addItems({QStringLiteral("Al"), QStringLiteral("Cu"), QStringLiteral("D-Al"),
                                          QStringLiteral("Stal"), QStringLiteral("szk\u0142o"),
                                          QStringLiteral("granit"), QStringLiteral("beton"), QStringLiteral("invar"),
                                          QStringLiteral("zerodur"), QStringLiteral("U\u017Cytkownik")});
    g->addWidget(etykieta("LinioweMaterialLabel", tr("Material")), r, 0);
    g->addWidget(LinioweMaterialTypComboBox, r++, 1, 1, 2);
    connect(LinioweMaterialTypComboBox, &QComboBox::activated, this,
            [this] { LinioweMaterialTypComboBoxChange(); });

    LinioweMaterialRozszezalnoscRealSpinEdit = new TOldRealSpinEdit(box);
    LinioweMaterialRozszezalnoscRealSpinEdit->setObjectName(QStringLiteral("LinioweMaterialRozszezalnoscRealSpinEdit"));
    LinioweMaterialRozszezalnoscRealSpinEdit->SetMinValue(-30.0);
    LinioweMaterialRozszezalnoscRealSpinEdit->SetMaxValue(30.0);
    LinioweMaterialRozszezalnoscRealSpinEdit->SetPrecision(1);
    LinioweMaterialRozszezalnoscRealSpinEdit->SetIncrement(1.0);
    g->addWidget(etykieta("LinioweMaterialRozszezalnoscLabel", QStringLiteral("\u00B5m/(m\u00B7\u00B0C)")), r, 0);
    g->addWidget(LinioweMaterialRozszezalnoscRealSpinEdit, r++, 1, 1, 2);
    connect(LinioweMaterialRozszezalnoscRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            &TLiniowaPage::LinioweMaterialRozszezalnoscRealSpinEditExit);
    connect(LinioweMaterialRozszezalnoscRealSpinEdit, &TCustomRealSpinEdit::UpDownChange, this,
            &TLiniowaPage::LinioweMaterialRozszezalnoscRealSpinEditExit);

    RotaryParamGroupBox = new QGroupBox(tr("Rotary"), box);
    RotaryParamGroupBox->setObjectName(QStringLiteral("RotaryParamGroupBox"));
    RotaryParamGroupBox->hide();
    g->addWidget(RotaryParamGroupBox, r++, 0, 1, 3);
    LinioweRotaryBatteryInfoPanel = new QFrame(box);
    LinioweRotaryBatteryInfoPanel->setObjectName(QStringLiteral("LinioweRotaryBatteryInfoPanel"));
    LinioweRotaryBatteryInfoPanel->hide();
    g->addWidget(LinioweRotaryBatteryInfoPanel, r++, 0, 1, 3);
    g->setRowStretch(r, 1);

    parent->layout()->addWidget(box);
}

void TLiniowaPage::budujPogode(QWidget* parent)
{
    auto* box = new QGroupBox(tr("Environment"), parent);
    box->setObjectName(QStringLiteral("LinioweWarunkiGroupBox"));
    auto* g = new QGridLayout(box);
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
    for (int k = 0; k < 4; ++k) {
        auto* l = new QLabel(QStringLiteral("--"), czujniki);
        l->setObjectName(QStringLiteral("LinioweWiTemperatura%1ValueLabel").arg(k));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        LinioweWiTemperaturaValueLabel[std::size_t(k)] = l;
        auto* b = new QLabel(czujniki);
        b->setObjectName(QStringLiteral("Bat%1").arg(k));
        b->installEventFilter(this);
        Bat[std::size_t(k)] = b;
        auto* s = new QLabel(czujniki);
        s->setObjectName(QStringLiteral("Syg%1").arg(k));
        s->installEventFilter(this);
        Syg[std::size_t(k)] = s;
        auto* nazwa = new QLabel(QStringLiteral("T%1").arg(k), czujniki);
        nazwa->setObjectName(QStringLiteral("LinioweWiTemperatura%1Label").arg(k));
        cl->addWidget(nazwa, k, 0);
        cl->addWidget(l, k, 1);
        cl->addWidget(b, k, 2);
        cl->addWidget(s, k, 3);
    }
    g->addWidget(czujniki, 4, 0, 1, 3);
    g->setRowStretch(5, 1);

    connect(LinioweWiWilgotnoscCheckBox, &QCheckBox::clicked, this, &TLiniowaPage::LinioweWiWilgotnoscCheckBoxClick);
    connect(LinioweWiCisnienieCheckBox, &QCheckBox::clicked, this, &TLiniowaPage::LinioweWiCisnienieCheckBoxClick);
    connect(LinioweWiTemperaturaPowietrzaCheckBox, &QCheckBox::clicked, this,
            &TLiniowaPage::LinioweWiTemperaturaPowietrzaCheckBoxClick);
    connect(LinioweWiTemperaturaBazyCheckBox, &QCheckBox::clicked, this,
            &TLiniowaPage::LinioweWiTemperaturaBazyCheckBoxClick);

    // Each edit takes over its value when stepped, on Enter, and when the
    // operator leaves it after typing (not on every keystroke).
    auto podlacz = [this](TOldRealSpinEdit* ed, void (TLiniowaPage::*h)()) {
        connect(ed, &TCustomRealSpinEdit::UpDownChange, this, h);
        connect(ed, &QLineEdit::returnPressed, this, [ed] { ed->setModified(false); });
        connect(ed, &QLineEdit::returnPressed, this, h);
        connect(ed, &TCustomRealSpinEdit::Exit, this, [this, ed, h] {
            if (!ed->isModified())
                return;
            ed->setModified(false);
            (this->*h)();
        });
    };
    podlacz(LinioweWiWilgotnoscRealSpinEdit, &TLiniowaPage::LinioweWilgotnoscRealSpinEditChange);
    podlacz(LinioweWiCisnienieRealSpinEdit, &TLiniowaPage::LinioweCisnienieRealSpinEditChange);
    podlacz(LinioweWiTemperaturaPowietrzaRealSpinEdit, &TLiniowaPage::LinioweTemperaturaPowietrzaRealSpinEditChange);
    podlacz(LinioweWiTemperaturaBazyRealSpinEdit, &TLiniowaPage::LinioweTemperaturaMaterialuRealSpinEditChange);

    parent->layout()->addWidget(box);
}

void TLiniowaPage::budujZakladki(QWidget* parent)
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
    connect(LiniowePomiarOsComboBox, &QComboBox::activated, this, [this] { LiniowePomiarOsComboBoxChange(); });
    LiniowePageControl->addTab(LinioweKonfiguracjaOptycznaTabSheet, tr("Optics"));

    LinioweXYTabSheet = new QWidget;
    LinioweXYTabSheet->setObjectName(QStringLiteral("LinioweXYTabSheet"));
    auto* xl = new QGridLayout(LinioweXYTabSheet);
    xl->setContentsMargins(2, 2, 2, 2);
    LiniowePomiarXYChart = new TChart(LinioweXYTabSheet);
    LiniowePomiarXYChart->setObjectName(QStringLiteral("LiniowePomiarXYChart"));
    LiniowePomiarXYChart->setMinimumSize(160, 160);
    m_justowanie = new TLinioweJustowanie(LiniowePomiarXYChart, this);
    m_justowanie->ObrazekPrzycisku = [this](int obrazek) {
        LinioweZoomPngBitBtn->setProperty("ImageIndex", obrazek);
    };
    LiniowePomiarXYChart->OnClick = [this](QPoint) { LiniowePomiarXYChartClick(); };
    xl->addWidget(LiniowePomiarXYChart, 0, 0);
    LinioweZoomPngBitBtn = new QPushButton(LinioweXYTabSheet);
    LinioweZoomPngBitBtn->setObjectName(QStringLiteral("LinioweZoomPngBitBtn"));
    LinioweZoomPngBitBtn->setText(QStringLiteral("\u2922"));
    LinioweZoomPngBitBtn->setProperty("ImageIndex", 0);
    xl->addWidget(LinioweZoomPngBitBtn, 0, 0, Qt::AlignTop | Qt::AlignRight);
    connect(LinioweZoomPngBitBtn, &QPushButton::clicked, this, &TLiniowaPage::LinioweZoomPngBitBtnClick);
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

    connect(LiniowePageControl, &QTabWidget::currentChanged, this, [this] { LiniowePageControlChange(); });
    parent->layout()->addWidget(LiniowePageControl);
    LiniowePageControl->setCurrentIndex(0);
    LiniowePageControlChange();
}

void TLiniowaPage::wypelnijListeWielkosci()
{
    const int i = LiniowePomiarTypComboBox->currentIndex();
    const QString d3 = L("InfoDyst3D", "Distance 3D");
    const QStringList teksty = {L("InfoDyst", "Distance"), d3, d3 + QStringLiteral(" ABS"),
                                L("InfoPred", "Velocity"), L("InfoKat", "Angle"), L("InfoWoll", "Wollaston"),
                                L("InfoRotary", "Rotary")};
    const QSignalBlocker blok(LiniowePomiarTypComboBox);
    LiniowePomiarTypComboBox->clear();
    LiniowePomiarTypComboBox->addItems(teksty);
    LiniowePomiarTypComboBox->setCurrentIndex(i < 0 ? 0 : i);
}

void TLiniowaPage::wypelnijListeUsredniania()
{
    UsrednianieComboBox->addItems({QStringLiteral("0s"), QStringLiteral("0.01s"), QStringLiteral("0.1s"),
                                   QStringLiteral("1s"), QStringLiteral("10s"), QStringLiteral("100s")});
}

void TLiniowaPage::UstawieniaDoKontrolek()
{
    const TUstawienia& u = Ustawienia();

    const int prec = std::max(0, u.LinioweWyswietlaczPrecision);
    LinioweWyswietlaczCyfryUpDown->setProperty("maximum", prec);
    ustawCyfry(prec);

    {
        const QSignalBlocker b(LinioweMaterialTypComboBox);
        const int m = JestMaterialem(u.LinioweMaterialTypComboBox) ? u.LinioweMaterialTypComboBox : 0;
        LinioweMaterialTypComboBox->setCurrentIndex(m);
        LinioweMaterialRozszezalnoscRealSpinEdit->SetValue(Wspolczynnik_Rozszerzalnosci_Materialu_Table[std::size_t(m)]
                                                           * 1e6);
        LinioweMaterialRozszezalnoscRealSpinEdit->setEnabled(m == _uzytkownik);
    }

    const bool plus = u.LinioweParametryZnakPlusSpeedButton;
    (plus ? LinioweParametryZnakPlusSpeedButton : LinioweParametryZnakMinusSpeedButton)->setChecked(true);
    g_znakMinus.store(!plus);

    {
        const QSignalBlocker b(RodzielczoscComboBox);
        RodzielczoscComboBox->setCurrentIndex(Rozszerzona_Precyzja.load() ? 1 : 0);
    }
    {
        const QSignalBlocker b(UsrednianieComboBox);
        UsrednianieComboBox->setCurrentIndex(std::clamp(int(Usrednianie.load()), 0, 5));
    }

    // Weather check boxes and the sensors shown.
    LinioweWiWilgotnoscCheckBox->setChecked(u.LinioweWiWilgotnoscCheckBox);
    LinioweWiCisnienieCheckBox->setChecked(u.LinioweWiCisnienieCheckBox);
    LinioweWiTemperaturaPowietrzaCheckBox->setChecked(u.LinioweWiTemperaturaPowietrzaCheckBox);
    LinioweWiTemperaturaBazyCheckBox->setChecked(u.LinioweWiTemperaturaBazyCheckBox);
    pokazPogode(LinioweWiWilgotnoscCheckBox, LinioweWiWilgotnoscValueLabel, LinioweWiWilgotnoscRealSpinEdit);
    pokazPogode(LinioweWiCisnienieCheckBox, LinioweWiCisnienieValueLabel, LinioweWiCisnienieRealSpinEdit);
    pokazPogode(LinioweWiTemperaturaPowietrzaCheckBox, LinioweWiTemperaturaPowietrzaValueLabel,
                LinioweWiTemperaturaPowietrzaRealSpinEdit);
    pokazPogode(LinioweWiTemperaturaBazyCheckBox, LinioweWiTemperaturaBazyValueLabel,
                LinioweWiTemperaturaBazyRealSpinEdit);
    stylCzujnika(LinioweWiTemperaturaValueLabel[0], u.LinioweWiTemperaturaPowietrzaCheckBox);
    for (int k = 1; k <= 3; ++k)
        stylCzujnika(LinioweWiTemperaturaValueLabel[std::size_t(k)],
                     u.LinioweWiTemperaturaBazyCheckBox && czujnikWidoczny(k));
    MeteoPrzelacznikiZUstawien(u);
}

// ---------------------------------------------------------------- small helpers

bool TLiniowaPage::wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    return form().hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
}

void TLiniowaPage::czekaj(int ms)
{
    m_hooks.czekaj(ms);
}

TSerwisDaneLacze TLiniowaPage::lacze() const
{
    return {form().hooks().sendFrame, m_hooks.meteoOn, {}};
}

void TLiniowaPage::SerwisXYOnButtonClick()
{
    zyl::SerwisXYOnButtonClick(lacze());
}

void TLiniowaPage::SerwisXYZOnButtonClick()
{
    zyl::SerwisXYZOnButtonClick(lacze());
}

void TLiniowaPage::SerwisMeteoOnButtonClick()
{
    zyl::SerwisMeteoOnButtonClick(lacze());
}

void TLiniowaPage::Zerowanie()
{
    if (m_hooks.zerowanie) {
        m_hooks.zerowanie();
        return;
    }
    // With the window's sender, so its frames go where the window's go.
    const TMainFormHooks& h = form().hooks();
    IO_Zerowanie([this](int c, int r, int dh, int dl) { return wyslij(c, r, dh, dl); },
                 [&h] {
                     if (h.rotaryPresent())
                         h.rotaryZero();
                 });
}

bool TLiniowaPage::isOle(const QString& serwer) const
{
    try {
        return m_hooks.isOle(serwer);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "asking for the OLE server", e);
        return false;
    } catch (...) {
        logCaught(zylApp(), "asking for the OLE server");
        return false;
    }
}

void TLiniowaPage::wyswietlPNG(QLabel* obraz, const QString& nazwa)
{
    if (!obraz)
        return;
    obraz->setProperty("Obrazek", nazwa);
    if (m_hooks.wyswietlPNG)
        m_hooks.wyswietlPNG(obraz, nazwa);
}

int TLiniowaPage::cyfryMin() const
{
    return LinioweWyswietlaczCyfryUpDown->property("minimum").toInt();
}

int TLiniowaPage::cyfryMax() const
{
    return LinioweWyswietlaczCyfryUpDown->property("maximum").toInt();
}

int TLiniowaPage::Cyfry() const
{
    return LinioweWyswietlaczCyfryUpDown->property("Tag").toInt();
}

void TLiniowaPage::ustawCyfry(int tag)
{
    // The selector's range bounds the digit count also when the maximum
    // shrinks under it (a coarser unit).
    tag = std::clamp(tag, cyfryMin(), std::max(cyfryMin(), cyfryMax()));
    LinioweWyswietlaczCyfryUpDown->setProperty("Tag", tag);
    LinioweWyswietlaczDisplay->SetPrecision(tag);
    LinioweParametryPunktStartowyRealSpinEdit->SetPrecision(tag);
    Ustawienia().LinioweWyswietlaczPrecision = tag;
}

void TLiniowaPage::czcionkaOdczytu()
{
    QFont f = LinioweWyswietlaczDisplay->font();
    f.setPixelSize(std::max(1, WyswietlaczGornyDispalyPanel->height() + 28));
    LinioweWyswietlaczDisplay->setFont(f);
    LinioweWyswietlaczDisplay->SetPrecision(Cyfry());
}

void TLiniowaPage::precyzjaPoprzeczna()
{
    const int p = Rozszerzona_Precyzja.load() ? 1 : 0;
    LinioweXDisplay->SetPrecision(p);
    LinioweYDisplay->SetPrecision(p);
}

void TLiniowaPage::ustawSpreadsheet()
{
    const bool kat = Typ_Pomiar.load() == _kat;
    LinioweExcelSpeedButton->setEnabled(isOle(kExcel) && !kat);
    LinioweCalcSpeedButton->setEnabled(isOle(kCalc) && !kat);
}

bool TLiniowaPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WyswietlaczGornyDispalyPanel && event->type() == QEvent::Resize) {
        czcionkaOdczytu();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < 4; ++k) {
            const std::size_t i = std::size_t(k);
            if (watched == LinioweWiTemperaturaValueLabel[i] || watched == Bat[i] || watched == Syg[i]) {
                LinioweWiTemperaturaValueLabelClick(k);
                return true;
            }
        }
    }
    return TPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening and leaving

void TLiniowaPage::PoUtworzeniuStron()
{
    if (TPage* menu = form().page(1)) {
        if (auto* b = menu->findChild<QAbstractButton*>(QStringLiteral("MenuLinioweBitBtn")))
            connect(b, &QAbstractButton::clicked, this, [this] { MenuLinioweBitBtnClick(); });
    }
}

void TLiniowaPage::MenuLinioweBitBtnClick()
{
    ++Ustawienia().Statystyki.Wyswietlacz;
    LinioweStart();
}

void TLiniowaPage::LinioweStart()
{
    // 1. Signal thread and the head's streams.
    m_hooks.signalOn();
    wyslij(CelSYS, 50, 0, 1);
    wyslij(CelSYS, 73, 0, 0);
    SerwisXYOnButtonClick();

    // 2. The page and its quantity.
    form().ChangeMeasurementPage(2);
    LiniowePomiarTypComboBoxChange();

    // 3.
    const bool system = Is_System.load();
    LinioweRejestracjaButton->setEnabled(system);
    LinioweZerowanieButton->setEnabled(system);
    LinioweKomunikatALProgressBar->hide();

    // 4.
    wypelnijListeWielkosci();
    LinioweUstawTypKonfiguracjiLaserOptyka();

    // 5.
    const TDystans_Unit du = Dystans_Unit.load();
    const QString poprzeczna = (du == _inch || du == _mils) ? QStringLiteral("mils") : QStringLiteral("\u00B5m");
    LinioweXLabel2->setText(poprzeczna);
    LinioweYLabel2->setText(poprzeczna);

    // 6.
    form().setWindowTitle(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ")
                          + L("CapPomLiniow", "Linear measurement"));
    LinioweMenuButton->setText(form().Is_MPS ? L("ButtonDalej", "Next") : L("ButtonMenu", "Menu"));

    // 7.
    LinioweKomunikatLabel->setText(QStringLiteral("..."));
    if (!system || !Is_Glowica_Ok() || Is_Overheat())
        LinioweGoraPageControl->setCurrentWidget(LinioweStatusTabSheet);

    // 8, 9.
    czcionkaOdczytu();
    const bool d3 = LiniowePomiarTypComboBox->currentIndex() == _lw_dystans3d;
    for (QWidget* w : {static_cast<QWidget*>(LinioweXDisplay), static_cast<QWidget*>(LinioweYDisplay),
                       static_cast<QWidget*>(LinioweXLabel), static_cast<QWidget*>(LinioweYLabel),
                       static_cast<QWidget*>(LinioweXLabel2), static_cast<QWidget*>(LinioweYLabel2)})
        w->setVisible(d3);
    precyzjaPoprzeczna();

    // 10.
    Is_Rotary_Pomiar.store(LiniowePomiarTypComboBox->currentIndex() == _lw_rotary);

    // 11.
    {
        const QSignalBlocker b(RodzielczoscComboBox);
        RodzielczoscComboBox->setCurrentIndex(Rozszerzona_Precyzja.load() ? 1 : 0);
    }
    RodzielczoscComboBoxChange(false);
    {
        const QSignalBlocker b(UsrednianieComboBox);
        UsrednianieComboBox->setCurrentIndex(std::clamp(int(Usrednianie.load()), 0, 5));
    }

    // 12.
    ustawSpreadsheet();

    // 13.
    form().UstawJednostki();
    LinioweUstawObrazekKonfiguracjiLaserOptyka();
    Typ_Komunikat.store(_brakbledu);

    // 14.
    LinioweParametryPunktStartowyRealSpinEdit->SetValue(Ustawienia().Dystans_Punkt_Startowy_Wyswietlacz);
    LinioweParametryPunktStartowyRealSpinEditUpDownChange();
    SerwisXYZOnButtonClick();

    // 15.
    if (!Is_System.load()) {
        LinioweKomunikatLabel->setText(L("InfoBrakInterf", "No connection with the laser head"));
        return;
    }
    wyslij(CelSYS, 101, Usrednianie.load(), 0);
    wyslij(CelDSP, 34, 20, Usrednianie3D.load());
    if (Is_Glowica_Ok()) {
        wyslij(CelSYS, 58, 0, 0);
        // An overheated head reports itself ready too; its reading stays
        // hidden, as the status check has it.
        if (Is_Overheat())
            LinioweKomunikatLabel->setText(L("InfoLasPrzegrzanie", "laser head overheat"));
        else
            LinioweGoraPageControl->setCurrentWidget(LiniowePomiarTabSheet);
        wyslij(CelSYS, 72, 0, 0);
        SerwisMeteoOnButtonClick();
        Zerowanie();
        wyslij(CelSYS, Typ_Pomiar.load() == _predkosc ? 52 : 50, 0, 0);
        czekaj(20);
        SerwisXYOnButtonClick();
    } else {
        LinioweKomunikatALProgressBar->show();
        LinioweKomunikatLabel->setText(Is_Glowica_On() ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                       : L("InfoLaserOff", "Laser head is switched off"));
        wyslij(CelSYS, 58, 0, 0);
        wyslij(CelSYS, 50, 0, 0);
        SerwisMeteoOnButtonClick();
        Zerowanie();
    }
    form().hooks().resetErrorFlags();
    m_hooks.signalOn();
}

void TLiniowaPage::LinioweMenuButtonClick()
{
    Is_Rotary_Pomiar.store(false);
    measurement3DWithInterferometer.store(true);
    wyslij(CelSYS, 187, 0, 0);
    if (form().Is_MPS) {
        if (m_hooks.menuPozycjonowanie)
            m_hooks.menuPozycjonowanie();
        return;
    }
    Ustawienia().Dystans_Punkt_Startowy_Wyswietlacz = LinioweParametryPunktStartowyRealSpinEdit->Value();
    form().ChangeMeasurementPage(1);
}

// ---------------------------------------------------------------- quantity, axis, picture

void TLiniowaPage::LiniowePomiarTypComboBoxChange()
{
    const int item = LiniowePomiarTypComboBox->currentIndex();
    const TTyp_Pomiar typ = TypPomiaruLiniowego(item);

    // 1.
    Typ_Pomiar.store(typ);
    ustawSpreadsheet();

    // 2.
    if (item == _lw_dystans3d_abs) {
        measurement3DWithInterferometer.store(false);
        wyslij(CelSYS, 187, 1, 0);
    } else {
        measurement3DWithInterferometer.store(true);
        wyslij(CelSYS, 187, 0, 0);
    }

    // 3.
    const bool rotary = item == _lw_rotary;
    Is_Rotary_Pomiar.store(rotary);
    LinioweWyswietlaczDisplay->SetAngle(rotary && Kat_Unit.load() == _asec);
    LinioweWyswietlaczJednostkaButton->setEnabled(true);
    RotaryParamGroupBox->setVisible(rotary);
    LinioweRotaryBatteryInfoPanel->setVisible(rotary);
    if (rotary) {
        UsrednianieComboBox->setEnabled(false);
        {
            const QSignalBlocker b(UsrednianieComboBox);
            UsrednianieComboBox->setCurrentIndex(2);
        }
        UsrednianieComboBoxChange(2);
    } else {
        UsrednianieComboBox->setEnabled(true);
    }

    // 4.
    form().UstawJednostki();
    czcionkaOdczytu();

    // 5.
    const bool d3 = typ == _dystans3d;
    for (QWidget* w : {static_cast<QWidget*>(LinioweXDisplay), static_cast<QWidget*>(LinioweYDisplay),
                       static_cast<QWidget*>(LinioweXLabel), static_cast<QWidget*>(LinioweYLabel),
                       static_cast<QWidget*>(LinioweXLabel2), static_cast<QWidget*>(LinioweYLabel2)})
        w->setVisible(d3);
    precyzjaPoprzeczna();
    const bool jakosc = d3 && Is_SignalQuality3D_Available.load();
    for (QWidget* w : {static_cast<QWidget*>(LinioweSignalQuality3DMeasurementBeamALProgressBar),
                       static_cast<QWidget*>(LinioweSignalQuality3DReferenceBeamALProgressBar),
                       static_cast<QWidget*>(LinioweSignalQuality3DMeasurementBeamImage),
                       static_cast<QWidget*>(LinioweSignalQuality3DReferenceBeamImage)})
        w->setVisible(jakosc);

    // 6.
    LinioweUstawTypKonfiguracjiLaserOptyka();

    // 7.
    if (Is_Glowica_Ok()) {
        wyslij(CelSYS, typ == _predkosc ? 52 : 50, 0, 0);
        if (d3)
            SerwisXYOnButtonClick();
    }
}

void TLiniowaPage::LiniowePomiarOsComboBoxChange()
{
    const int os = std::clamp(LiniowePomiarOsComboBox->currentIndex(), 0, 2);
    Os_Pomiar.store(static_cast<TOs_Pomiar>(os));
    LinioweUstawObrazekKonfiguracjiLaserOptyka();
}

void TLiniowaPage::LinioweUstawTypKonfiguracjiLaserOptyka()
{
    const int item = LiniowePomiarTypComboBox->currentIndex();
    const TTyp_Pomiar typ = TypPomiaruLiniowego(item);
    const QSignalBlocker b(LiniowePomiarOsComboBox);
    LiniowePomiarOsComboBox->clear();
    if (typ == _kat || typ == _wollaston) {
        LiniowePomiarOsComboBox->addItems(
            {L("InfoOsPionowa", "Vertical"), L("InfoOsPozioma", "Horizontal")});
    } else {
        LiniowePomiarOsComboBox->addItems(
            {L("InfoOsX", "X axis"), L("InfoOsY", "Y axis"), L("InfoOsZ", "Z axis")});
    }
    LiniowePomiarOsComboBox->setCurrentIndex(0);
    LiniowePomiarOsComboBoxChange();
}

void TLiniowaPage::LinioweUstawObrazekKonfiguracjiLaserOptyka()
{
    const int item = LiniowePomiarTypComboBox->currentIndex();
    if (item == _lw_wollaston && Os_Pomiar.load() == _os_Y)
        Os_Pomiar.store(_os_Z);
    wyswietlPNG(LiniowePomiarImage, ObrazekKonfiguracji(item, int(Os_Pomiar.load())));
}

void TLiniowaPage::LiniowePageControlChange()
{
    LiniowePomiarOsComboBox->setEnabled(LiniowePageControl->currentWidget() == LinioweKonfiguracjaOptycznaTabSheet);
}

// ---------------------------------------------------------------- unit, digits, start point, sign

void TLiniowaPage::LinioweWyswietlaczJednostkaButtonClick()
{
    const TTyp_Pomiar typ = Typ_Pomiar.load();
    switch (typ) {
    case _dystans:
    case _dystans3d:
        Dystans_Unit.store(NastepnaJednostka(typ, Dystans_Unit.load()));
        break;
    case _predkosc:
        Predkosc_Unit.store(NastepnaJednostka(typ, Predkosc_Unit.load()));
        break;
    case _kat: {
        const TDystans_Unit u = NastepnaJednostka(typ, Kat_Unit.load());
        Kat_Unit.store(u);
        // Degrees, minutes and seconds only for the rotary device's angle,
        // as when the quantity is chosen.
        LinioweWyswietlaczDisplay->SetAngle(Is_Rotary_Pomiar.load() && u == _asec);
        break;
    }
    case _wollaston:
        break;
    }
    form().UstawJednostki();
    LinioweParametryPunktStartowyRealSpinEditUpDownChange();
}

void TLiniowaPage::LinioweWyswietlaczCyfryUpDownChangingEx(int kierunek)
{
    ustawCyfry(Cyfry() + (kierunek > 0 ? 1 : -1));
}

void TLiniowaPage::LinioweParametryPunktStartowyRealSpinEditUpDownChange()
{
    const double v = LinioweParametryPunktStartowyRealSpinEdit->Value();
    const TDystans_Unit u = TypDystansUnit(_typ_dystans, Is_Rotary_Pomiar.load());
    const double baza = DystUnitToDyst(u, v);
    Dystans_Punkt_Startowy.store(baza);
    Ustawienia().Dystans_Punkt_Startowy = baza;
    // Kept at once, so a restart of the page after a signal error shows the
    // start point the operator set rather than the one of the last visit.
    Ustawienia().Dystans_Punkt_Startowy_Wyswietlacz = v;
    // The positioning page's start point shows the same number.
    for (auto* e : form().findChildren<TCustomRealSpinEdit*>(
             QStringLiteral("PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit")))
        e->SetValue(v);
}

void TLiniowaPage::ustawZnak(bool plus, bool klik)
{
    const char* const* wcisniete = plus ? kPlus : kMinus;
    const char* const* zwolnione = plus ? kMinus : kPlus;
    for (int i = 0; i < 4; ++i) {
        for (auto* b : form().findChildren<QAbstractButton*>(QString::fromLatin1(zwolnione[i]))) {
            const QSignalBlocker blok(b);
            b->setChecked(false);
        }
        for (auto* b : form().findChildren<QAbstractButton*>(QString::fromLatin1(wcisniete[i]))) {
            const QSignalBlocker blok(b);
            b->setChecked(true);
        }
    }
    g_znakMinus.store(!plus);
    ProstoliniowoscZnakKorekrty.store(plus ? 1 : -1);
    Ustawienia().LinioweParametryZnakPlusSpeedButton = plus;
    if (klik) {
        ProstoliniowoscPierwszeUruchomienie = false;
        ProstoliniowoscCalibrationSign = _scs_undefined;
        if (m_hooks.kalibracjaZnakuNieznana)
            m_hooks.kalibracjaZnakuNieznana();
    }
}

void TLiniowaPage::LinioweParametryZnakPlusSpeedButtonClick(bool klik)
{
    ustawZnak(true, klik);
}

void TLiniowaPage::LinioweParametryZnakMinusSpeedButtonClick(bool klik)
{
    ustawZnak(false, klik);
}

// ---------------------------------------------------------------- resolution, averaging, material

void TLiniowaPage::RodzielczoscComboBoxChange(bool zKontrolki)
{
    Rozszerzona_Precyzja.store(RodzielczoscComboBox->currentIndex() == 1);
    precyzjaPoprzeczna();
    if (Is_Glowica_Ok())
        wyslij(CelSYS, 72, 0, 0);
    if (zKontrolki) {
        form().UstawJednostki();
        form().hooks().resetErrorFlags();
    }
}

void TLiniowaPage::UsrednianieComboBoxChange(int indeks)
{
    const int u3d = Usrednianie3DLiniowe(indeks);
    if (u3d >= 0) {
        Usrednianie.store(static_cast<std::uint8_t>(indeks));
        Usrednianie3D.store(static_cast<std::uint8_t>(u3d));
    }
    wyslij(CelDSP, 34, 20, Usrednianie3D.load());
    wyslij(CelSYS, 101, form().hooks().rotaryPresent() ? 1 : Usrednianie.load(), 0);
    if (m_hooks.rotarySetAveraging)
        m_hooks.rotarySetAveraging(0);
}

void TLiniowaPage::LinioweMaterialTypComboBoxChange()
{
    const int item = LinioweMaterialTypComboBox->currentIndex();
    if (!UstawMaterial(item))
        return;
    Ustawienia().LinioweMaterialTypComboBox = item;
    const double wsp = Wspolczynnik_Rozszerzalnosci_Materialu.load();
    LinioweMaterialRozszezalnoscRealSpinEdit->SetValue(wsp * 1e6);
    LinioweMaterialRozszezalnoscRealSpinEdit->setEnabled(item == _uzytkownik);
    wyslij(CelADC, 47, zaokraglij(wsp * 1e8), 0);
}

void TLiniowaPage::LinioweMaterialRozszezalnoscRealSpinEditExit()
{
    if (LinioweMaterialTypComboBox->currentIndex() != _uzytkownik)
        return;
    if (!UstawWspolczynnikUzytkownika(LinioweMaterialRozszezalnoscRealSpinEdit->Value() / 1e6))
        return;
    UstawMaterial(_uzytkownik);
    wyslij(CelADC, 47, zaokraglij(Wspolczynnik_Rozszerzalnosci_Materialu.load() * 1e8), 0);
}

// ---------------------------------------------------------------- weather

bool TLiniowaPage::czujnikWidoczny(int k) const
{
    switch (k) {
    case 1: return form().WiTemp1_visible;
    case 2: return form().WiTemp2_visible;
    case 3: return form().WiTemp3_visible;
    default: return true;
    }
}

void TLiniowaPage::ustawCzujnik(int k, bool widoczny)
{
    switch (k) {
    case 1: form().WiTemp1_visible = widoczny; break;
    case 2: form().WiTemp2_visible = widoczny; break;
    case 3: form().WiTemp3_visible = widoczny; break;
    default: return;
    }
    MeteoPrzelaczniki.update([k, widoczny](TMeteoPrzelaczniki& s) { s.WiTemp_visible[std::size_t(k - 1)] = widoczny; });
}

void TLiniowaPage::stylCzujnika(QLabel* l, bool wlaczony)
{
    QFont f = l->font();
    f.setStrikeOut(!wlaczony);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, wlaczony ? QColor(Qt::black) : QColor(192, 192, 192));
    l->setPalette(p);
}

void TLiniowaPage::pokazPogode(QCheckBox* box, QLabel* wartosc, QWidget* edit)
{
    wartosc->setVisible(box->isChecked());
    edit->setVisible(!box->isChecked());
}

void TLiniowaPage::wyslijPogode()
{
    const TWyslijRamke& s = form().hooks().sendFrame;
    const TJednostkiStan st = JednostkiStanZGlobali();
    WyslijPogodeReczna(st.pogoda, s);
    // The manual values include every material sensor whenever the head
    // measures the base temperature; a sensor the operator excluded stays
    // excluded.
    if (st.pogoda.TemperaturaBazyCzujnik) {
        for (int k = 1; k <= 3; ++k)
            if (!czujnikWidoczny(k))
                wyslij(CelSYS, 201 + k, 1, 0);
    }
}

void TLiniowaPage::pogodaZmieniona()
{
    MeteoPrzelacznikiZUstawien(Ustawienia());
    wyslijPogode();
}

void TLiniowaPage::LinioweWilgotnoscRealSpinEditChange()
{
    Ustawienia().Def_Wilgotnosc = LinioweWiWilgotnoscRealSpinEdit->Value();
    pogodaZmieniona();
}

void TLiniowaPage::LinioweCisnienieRealSpinEditChange()
{
    const double v = LinioweWiCisnienieRealSpinEdit->Value();
    double hPa = v;
    switch (Cisnienie_Unit.load()) {
    case _mmHg: hPa = Cis_mmHg_hPa(v); break;
    case _inHg: hPa = Cis_inHg_hPa(v); break;
    case _hPa: break;
    }
    Ustawienia().Def_Cisnienie = hPa;
    pogodaZmieniona();
}

void TLiniowaPage::LinioweTemperaturaPowietrzaRealSpinEditChange()
{
    const double v = LinioweWiTemperaturaPowietrzaRealSpinEdit->Value();
    Ustawienia().Def_Temperatura_Powietrza = Temperatura_Unit.load() == _stF ? Temp_F_C(v) : v;
    pogodaZmieniona();
}

void TLiniowaPage::LinioweTemperaturaMaterialuRealSpinEditChange()
{
    const double v = LinioweWiTemperaturaBazyRealSpinEdit->Value();
    Ustawienia().Def_Temperatura_Materialu = Temperatura_Unit.load() == _stF ? Temp_F_C(v) : v;
    pogodaZmieniona();
}

void TLiniowaPage::LinioweWiWilgotnoscCheckBoxClick()
{
    Ustawienia().LinioweWiWilgotnoscCheckBox = LinioweWiWilgotnoscCheckBox->isChecked();
    pokazPogode(LinioweWiWilgotnoscCheckBox, LinioweWiWilgotnoscValueLabel, LinioweWiWilgotnoscRealSpinEdit);
    LinioweWilgotnoscRealSpinEditChange();
}

void TLiniowaPage::LinioweWiCisnienieCheckBoxClick()
{
    Ustawienia().LinioweWiCisnienieCheckBox = LinioweWiCisnienieCheckBox->isChecked();
    pokazPogode(LinioweWiCisnienieCheckBox, LinioweWiCisnienieValueLabel, LinioweWiCisnienieRealSpinEdit);
    LinioweCisnienieRealSpinEditChange();
}

void TLiniowaPage::LinioweWiTemperaturaPowietrzaCheckBoxClick()
{
    const bool on = LinioweWiTemperaturaPowietrzaCheckBox->isChecked();
    Ustawienia().LinioweWiTemperaturaPowietrzaCheckBox = on;
    pokazPogode(LinioweWiTemperaturaPowietrzaCheckBox, LinioweWiTemperaturaPowietrzaValueLabel,
                LinioweWiTemperaturaPowietrzaRealSpinEdit);
    stylCzujnika(LinioweWiTemperaturaValueLabel[0], on);
    LinioweTemperaturaPowietrzaRealSpinEditChange();
}

void TLiniowaPage::LinioweWiTemperaturaBazyCheckBoxClick()
{
    const bool on = LinioweWiTemperaturaBazyCheckBox->isChecked();
    Ustawienia().LinioweWiTemperaturaBazyCheckBox = on;
    pokazPogode(LinioweWiTemperaturaBazyCheckBox, LinioweWiTemperaturaBazyValueLabel,
                LinioweWiTemperaturaBazyRealSpinEdit);
    for (int k = 1; k <= 3; ++k) {
        stylCzujnika(LinioweWiTemperaturaValueLabel[std::size_t(k)], on);
        if (on)
            ustawCzujnik(k, true);
    }
    LinioweTemperaturaMaterialuRealSpinEditChange();
}

void TLiniowaPage::LinioweWiTemperaturaValueLabelClick(int k)
{
    if (k == 0) {
        LinioweWiTemperaturaPowietrzaCheckBox->setChecked(!LinioweWiTemperaturaPowietrzaCheckBox->isChecked());
        LinioweWiTemperaturaPowietrzaCheckBoxClick();
        return;
    }
    if (k < 1 || k > 3)
        return;
    QLabel* l = LinioweWiTemperaturaValueLabel[std::size_t(k)];
    if (czujnikWidoczny(k)) {
        ustawCzujnik(k, false);
        wyslij(CelSYS, 201 + k, 1, 0);
        stylCzujnika(l, false);
    } else {
        ustawCzujnik(k, true);
        wyslij(CelSYS, 201 + k, 0, 0);
        stylCzujnika(l, true);
        if (!LinioweWiTemperaturaBazyCheckBox->isChecked()) {
            LinioweWiTemperaturaBazyCheckBox->setChecked(true);
            LinioweWiTemperaturaBazyCheckBoxClick();
        }
    }
    if (!czujnikWidoczny(1) && !czujnikWidoczny(2) && !czujnikWidoczny(3)
        && LinioweWiTemperaturaBazyCheckBox->isChecked()) {
        LinioweWiTemperaturaBazyCheckBox->setChecked(false);
        LinioweWiTemperaturaBazyCheckBoxClick();
    }
}

void TLiniowaPage::UstawCzujnikiBazy(bool wlacz)
{
    for (int rozkaz = 202; rozkaz <= 204; ++rozkaz)
        wyslij(CelSYS, rozkaz, wlacz ? 0 : 1, 0);
}

void TLiniowaPage::UstawJednostki()
{
    // Decimals of the pressure edit follow its unit, so showing a value and
    // reading it back does not move the operator's value.
    switch (Cisnienie_Unit.load()) {
    case _hPa: LinioweWiCisnienieRealSpinEdit->SetPrecision(1); break;
    case _mmHg: LinioweWiCisnienieRealSpinEdit->SetPrecision(2); break;
    case _inHg: LinioweWiCisnienieRealSpinEdit->SetPrecision(3); break;
    }
    // Captions of every page of the window, then the weather to the head.
    TWidgetUnitCaptions ui(&form());
    const TJednostkiStan st = JednostkiStanZGlobali();
    zyl::UstawJednostki(st, ui, form().hooks().sendFrame);
    if (st.pogoda.TemperaturaBazyCzujnik) {
        for (int k = 1; k <= 3; ++k)
            if (!czujnikWidoczny(k))
                wyslij(CelSYS, 201 + k, 1, 0);
    }
    ustawCyfry(Cyfry());
}

// ---------------------------------------------------------------- zeroing, recorder, accept

void TLiniowaPage::LinioweZerowanieButtonClick()
{
    Zerowanie();
}

void TLiniowaPage::LinioweRejestracjaButtonClick()
{
    if (m_hooks.rejestracjaOn)
        m_hooks.rejestracjaOn();
}

void TLiniowaPage::LinioweZaliczenie()
{
    m_hooks.signalZalicz();
}

// ---------------------------------------------------------------- spreadsheet

void TLiniowaPage::LinioweExcelSpeedButtonClick()
{
    if (LinioweExcelSpeedButton->isChecked() && !m_hooks.oleUruchomExcel()) {
        LinioweExcelSpeedButton->setChecked(false);
        ShowError(FormatText(WyswietlString(QStringLiteral("ErrOleStart"), QStringLiteral("%s could not be started.")),
                             {QStringLiteral("Excel")}));
    }
    if (m_hooks.doPrzodu)
        m_hooks.doPrzodu();
}

void TLiniowaPage::LinioweCalcSpeedButtonClick()
{
    if (LinioweCalcSpeedButton->isChecked() && !m_hooks.oleUruchomCalc()) {
        LinioweCalcSpeedButton->setChecked(false);
        ShowError(FormatText(WyswietlString(QStringLiteral("ErrOleStart"), QStringLiteral("%s could not be started.")),
                             {QStringLiteral("Calc (OpenOffice)")}));
    }
    if (m_hooks.doPrzodu)
        m_hooks.doPrzodu();
}

void TLiniowaPage::DodajWartoscOleTimerStart()
{
    DodajWartoscOleTimer->start();
}

void TLiniowaPage::DodajWartoscOleTimerTimer()
{
    if (LinioweExcelSpeedButton->isChecked()) {
        m_hooks.oleDodajWartoscExcel();
    } else if (LinioweCalcSpeedButton->isChecked() && !m_hooks.oleDodajWartoscCalc()) {
        LinioweCalcSpeedButton->setChecked(false);
        ShowError(FormatText(WyswietlString(QStringLiteral("ErrOleDod"),
                                            QStringLiteral("The reading could not be added to %s.")),
                             {QStringLiteral("Calc (OpenOffice)")}));
    }
    DodajWartoscOleTimer->stop();
}

// ---------------------------------------------------------------- signal thread

void TLiniowaPage::WyswietlanieWartoscPomiarowa(const TWartoscPomiarowa& w)
{
    if (w.strona != 2)
        return;
    const double x = w.Wartosc_Real;
    switch (w.typ) {
    case _dystans:
        LinioweWyswietlaczDisplay->SetValue(DystToDystUnit(Dystans_Unit.load(), x));
        break;
    case _dystans3d: {
        LinioweWyswietlaczDisplay->SetValue(DystToDystUnit(Dystans_Unit.load(), x));
        const TDystans_Unit u1 = TypDystansUnit(_typ_odchylka, false);
        LinioweXDisplay->SetValue(DystToDystUnit(u1, w.Wartosc_X_Real));
        LinioweYDisplay->SetValue(DystToDystUnit(u1, w.Wartosc_Y_Real));
        break;
    }
    case _predkosc:
        LinioweWyswietlaczDisplay->SetValue(DystToDystUnit(Predkosc_Unit.load(), x));
        break;
    case _kat: {
        const TDystans_Unit u = Kat_Unit.load();
        if (u == _asec || u == _aurad || u == _dyst_deg)
            LinioweWyswietlaczDisplay->SetValue(DystToDystUnit(u, x));
        break;
    }
    case _wollaston:
        LinioweWyswietlaczDisplay->SetValue(DystToDystUnit(Wollaston_Unit.load(), x));
        break;
    }
}

void TLiniowaPage::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    Q_UNUSED(flaga);
    if (activePageMeasurementIndex.load() != 2)
        return;
    auto aktualizuj = [](TALProgressBar* bar, int v) {
        if (bar && bar->Position() != v)
            bar->SetPosition(v);
    };
    aktualizuj(LinioweGoraPageControl->currentWidget() == LiniowePomiarTabSheet
                   ? LinioweWyswietlaczPoziomALProgressBar
                   : LinioweKomunikatALProgressBar,
               poziom);
    if (Is_SignalQuality3D_Available.load() && Typ_Pomiar.load() == _dystans3d) {
        const TSignalQuality3D q = SignalQuality3D.get();
        aktualizuj(LinioweSignalQuality3DMeasurementBeamALProgressBar, q.MeasurementBeam);
        aktualizuj(LinioweSignalQuality3DReferenceBeamALProgressBar, q.ReferenceBeam);
    }
}

void TLiniowaPage::ShowLinearMessage(const TKomunikatLiniowy& k)
{
    LinioweGoraPageControl->setCurrentWidget(k.zakladkaPomiar ? LiniowePomiarTabSheet : LinioweStatusTabSheet);
    LinioweKomunikatALProgressBar->setVisible(k.pokazPasek);
    LinioweKomunikatLabel->setText(k.tekst);
}

void TLiniowaPage::UstawKomunikat(const QString& tekst)
{
    LinioweKomunikatLabel->setText(tekst);
}

void TLiniowaPage::UstawKolorOdczytu(const QColor& c)
{
    LinioweWyswietlaczDisplay->SetFontColor(c);
}

// ---------------------------------------------------------------- DSP and weather displays

bool TLiniowaPage::XYTabAktywny() const
{
    return activePageMeasurementIndex.load() == 2 && LiniowePageControl->currentWidget() == LinioweXYTabSheet;
}

bool TLiniowaPage::AkcelerometrTabAktywny() const
{
    return activePageMeasurementIndex.load() == 2
           && LiniowePageControl->currentWidget() == LinioweAkcelerometrTabSheet;
}

void TLiniowaPage::WyswietlXY()
{
    if (!m_justowanie)
        return;
    const auto [m, r] = m_justowanie->Wyswietl(XY_X.load(), XY_Y.load(), XY_Delta_X.load(), XY_Delta_Y.load(),
                                              XY_Kalibracja_X.load(), XY_Kalibracja_Y.load(), XY_Moc_X.load(),
                                              XY_Moc_Y.load());
    if (PoWyswietleniuXY)
        PoWyswietleniuXY(m, r);
}

void TLiniowaPage::WyswietlXYZ()
{
    const std::array<double, 2> kat = XYZ_Kat.get();
    const QChar sep = decimalSeparator();
    LinioweNachylenieWartoscLabel->setText(formatFixed(kat[1], 1, 4, sep) + QStringLiteral(" \u00B0"));
    LinioweObrotWartoscLabel->setText(formatFixed(kat[0], 1, 4, sep) + QStringLiteral(" \u00B0"));
}

void TLiniowaPage::WyswietlMeteoRzeczywiste(const TMeteoWyswietlanie& w)
{
    for (const TMeteoObrazek& o : w.Obrazki) {
        if (auto* l = findChild<QLabel*>(o.Nazwa))
            wyswietlPNG(l, o.Zasob);
    }
    for (const TMeteoEtykieta& e : w.Etykiety) {
        auto* l = findChild<QLabel*>(e.Nazwa);
        if (!l)
            continue;
        l->setText(e.Tekst);
        if (e.Kolor != TMeteoKolor::Bez) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, e.Kolor == TMeteoKolor::Czarny ? QColor(Qt::black) : QColor(128, 128, 128));
            l->setPalette(p);
        }
    }
}

void TLiniowaPage::LinioweZoomPngBitBtnClick()
{
    if (!m_justowanie)
        return;
    LinioweZoomPngBitBtn->setProperty("ImageIndex", m_justowanie->PrzelaczPelnyEkran());
}

void TLiniowaPage::LiniowePomiarXYChartClick()
{
    if (m_justowanie)
        m_justowanie->Oznacz();
}

} // namespace zyl
