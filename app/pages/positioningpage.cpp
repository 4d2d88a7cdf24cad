#include "app/pages/positioningpage.h"

#include "app/captureservices.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/linearpage.h"
#include "app/pages/positioningreport.h"
#include "app/pages/positioninggrid.h"
#include "app/picturelibrary.h"
#include "app/shellquestions.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/status.h"
#include "measure/geometry/straightfits.h"
#include "measure/positioning/positioningtext.h"
#include "measure/positioning/stepfiles.h"
#include "platform/chart/chart.h"
#include "ui/controls/display.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/gridhelpers.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/smalldialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QMetaObject>
#include <QtCore/QSignalBlocker>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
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
#include <cmath>

namespace zyl {

namespace {

QString L(const char* key, const char* def)
{
    return WyswietlString(QString::fromLatin1(key), QString::fromUtf8(def));
}


// Chart abscissae are computed by the same formula each time; the tolerance
// only absorbs unit conversions.
bool rowne(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

QString bezAmpersandu(QString t)
{
    const qsizetype i = t.indexOf(u'&');
    if (i >= 0)
        t.remove(i, 1);
    return t;
}

QString tekstMetody(TPozycjonowanie_Metoda m, bool tytulOkna)
{
    switch (m) {
    case _poz_liniowa: return L("InfoLin", "Linear");
    case _poz_pendulum: return L("InfoPiel1", "Pendulum");
    case _poz_pielgrzym_eff: return L("InfoPiel2", "Pilgrim step");
    case _poz_pielgrzym_std:
        return tytulOkna ? L("InfoPiel3", "Pilgrim step, standard") : L("InfoPiel2", "Pilgrim step");
    }
    return QString();
}

QString nazwaPiktogramu(TPozycjonowanie_Metoda m, bool jednokierunkowy)
{
    switch (m) {
    case _poz_liniowa:
        return jednokierunkowy ? QStringLiteral("liniowe_jednokierunkowe") : QStringLiteral("liniowe");
    case _poz_pendulum: return QStringLiteral("pielgrzym_1");
    case _poz_pielgrzym_eff: return QStringLiteral("pielgrzym_2");
    case _poz_pielgrzym_std: return QStringLiteral("pielgrzym_3");
    }
    return QString();
}

// The slope of a transverse profile removed by the straightness statistic
// kind; a fit that cannot be made leaves the profile as it is.
void poziomuj(const TPunkt& zrodlo, TPunkt& cel, int rodzaj, int p0, int p1)
{
    double a = 0.0, b = 0.0;
    cel.Clear();
    switch (rodzaj) {
    case 0: ProstoliniowoscMPK_2(zrodlo, cel, p0, p1, a, b); break;
    case 1: ProstoliniowoscMNK(zrodlo, cel, a, b); break;
    default: break;
    }
    if (cel.Count() != zrodlo.Count())
        cel.Assign(zrodlo);
}

TLiniowaPage* liniowa(TMainForm& f)
{
    return qobject_cast<TLiniowaPage*>(f.page(2));
}

} // namespace

QString UsunJednostkiZeStringa(const QString& tekst)
{
    const qsizetype i = tekst.indexOf(u'[');
    return i >= 0 ? tekst.left(i) : tekst;
}

// ---------------------------------------------------------------- the capture step

// The page's capture step: the positioning capture, and after it the end of
// a test that the capture asked for while it had a point in hand.
class TKrokPozycjonowania : public ICaptureStep, private ICaptureServices {
public:
    explicit TKrokPozycjonowania(TPozycjonowaniePage& p)
        : m_strona(&p), m_pomiar(p, TCaptureCommon::withServices(*this)) {}
    void Krok(TStanPomiaru& s) override
    {
        if (m_strona)
            m_strona->KrokPomiaru(s, m_pomiar);
    }

private:
    // The services of the page's hooks at the time of the call.
    ICaptureServices& uslugi() const
    {
        return m_strona && m_strona->m_hooks.uslugi ? *m_strona->m_hooks.uslugi : appCaptureServices();
    }
    void beep() override { uslugi().beep(); }
    void processEvents() override { uslugi().processEvents(); }
    void sleepMs(int ms) override { uslugi().sleepMs(ms); }

    QPointer<TPozycjonowaniePage> m_strona;
    TPositioningCapture m_pomiar;
};

void TPozycjonowaniePage::KrokPomiaru(TStanPomiaru& s, TPositioningCapture& pomiar)
{
    m_wKroku = true;
    try {
        pomiar.Krok(s);
    } catch (...) {
        m_wKroku = false;
        if (m_stopOczekuje) {
            m_stopOczekuje = false;
            ZakonczPomiar();
        }
        throw;
    }
    m_wKroku = false;
    if (m_stopOczekuje) {
        m_stopOczekuje = false;
        ZakonczPomiar();
    }
}

// ---------------------------------------------------------------- construction

TPozycjonowaniePage::TPozycjonowaniePage(TMainForm& form)
    : TPage(form, 3, QStringLiteral("PozycjonowanieMainTabSheet4"))
{
    setHooks({});
    m_magazyn = std::make_unique<TPozycjonowanieMagazyn>(form.Punkty, form.Cykl, [this] { return opcje(); });
    buduj();
    ustawCyfry(Ustawienia().PozycjonowanieWyswietlaczMierzonaDisplayPrecision);

    m_krok = std::make_shared<TKrokPozycjonowania>(*this);
    setCaptureStep(3, m_krok);
    setPositioningStartPoint(this);
    // The window may outlive the page: the tick checks that the page is there.
    QPointer<TPozycjonowaniePage> ja(this);
    form.MikroSekundaKrok = [ja](int pozostalo) {
        if (ja)
            ja->MikroSekundaKrok(pozostalo);
    };
}

TPozycjonowaniePage::~TPozycjonowaniePage()
{
    // The window's own members are gone when its pages are deleted: only the
    // program-wide registrations are taken back here.
    if (captureStep(3) == m_krok)
        setCaptureStep(3, nullptr);
    if (positioningStartPoint() == this)
        setPositioningStartPoint(nullptr);
}

void TPozycjonowaniePage::setHooks(TPositioningPageHooks h)
{
    if (!h.signalOn)
        h.signalOn = [] { return OdczytSygnaluOn(); };
    if (!h.signalZalicz)
        h.signalZalicz = [] { return OdczytSygnaluZalicz(); };
    if (!h.meteoOn)
        h.meteoOn = [] { return OdczytMeteoOn(); };
    if (!h.meteoZeruj)
        h.meteoZeruj = [] { ZerujMeteoMinMax(); };
    if (!h.meteoZakoncz)
        h.meteoZakoncz = [] { ZakonczPomiarMeteoMinMax(); };
    if (!h.czekaj)
        h.czekaj = [](int ms) { QThread::msleep(static_cast<unsigned long>(std::max(0, ms))); };
    if (!h.rotarySetAveraging)
        h.rotarySetAveraging = [](int) {};  // no rotary device layer yet
    if (!h.podajZadana)
        h.podajZadana = [](double v) { return PodajZadanaOn(v); };
    m_hooks = std::move(h);
}

void TPozycjonowaniePage::buduj()
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    budujGore(this);
    budujWykresy(this);
    budujDol(this);

    // The popup of the deviation grid while value correction is on; the
    // menu command hangs it on the grid.
    PozycjonowanieKorekcjaWartosciPopupMenu = new QMenu(this);
    PozycjonowanieKorekcjaWartosciPopupMenu->setObjectName(QStringLiteral("PozycjonowanieKorekcjaWartosciPopupMenu"));
    PozycjonowanieKorygujWartoscMenuItem =
        PozycjonowanieKorekcjaWartosciPopupMenu->addAction(QStringLiteral("Koryguj warto\u015B\u0107"));
    PozycjonowanieKorygujWartoscMenuItem->setObjectName(QStringLiteral("PozycjonowanieKorygujWartoscMenuItem"));
    connect(PozycjonowanieKorygujWartoscMenuItem, &QAction::triggered, this,
            &TPozycjonowaniePage::PozycjonowanieKorygujWartoscMenuItemClick);
}

void TPozycjonowaniePage::budujGore(QWidget* parent)
{
    PozycjonowanieWyswietlaczPanel = new QFrame(parent);
    PozycjonowanieWyswietlaczPanel->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczPanel"));
    auto* g = new QGridLayout(PozycjonowanieWyswietlaczPanel);
    g->setContentsMargins(2, 2, 2, 2);
    auto etykieta = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, PozycjonowanieWyswietlaczPanel);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto wyswietlacz = [this](const char* name) {
        auto* d = new TDisplay(PozycjonowanieWyswietlaczPanel);
        d->setObjectName(QString::fromLatin1(name));
        d->SetColor(Qt::black);
        d->SetFontColor(QColor(255, 255, 0));
        d->SetDecSep(decimalSeparator());
        d->setMinimumHeight(60);
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        f.setPixelSize(54);
        d->setFont(f);
        return d;
    };

    PozycjonowanieWyswietlaczMierzonaLabel = etykieta("PozycjonowanieWyswietlaczMierzonaLabel", tr("Measured value [mm]"));
    PozycjonowanieWyswietlaczZadanaLabel = etykieta("PozycjonowanieWyswietlaczZadanaLabel", tr("Target value [mm]"));
    PozycjonowanieWyswietlaczMierzonaDisplay = wyswietlacz("PozycjonowanieWyswietlaczMierzonaDisplay");
    PozycjonowanieWyswietlaczZadanaDisplay = wyswietlacz("PozycjonowanieWyswietlaczZadanaDisplay");
    g->addWidget(PozycjonowanieWyswietlaczMierzonaLabel, 0, 0);
    g->addWidget(PozycjonowanieWyswietlaczZadanaLabel, 0, 2);
    g->addWidget(PozycjonowanieWyswietlaczMierzonaDisplay, 1, 0);
    g->addWidget(PozycjonowanieWyswietlaczZadanaDisplay, 1, 2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(2, 3);

    PozycjonowanieWyswietlaczMierzonaCyfryUpDown = new QWidget(PozycjonowanieWyswietlaczPanel);
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpDown"));
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setProperty("minimum", 0);
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setProperty("maximum", CyfryPozycji(_mm) + 3);
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setProperty("Tag", 2);
    {
        auto* ul = new QVBoxLayout(PozycjonowanieWyswietlaczMierzonaCyfryUpDown);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->setSpacing(0);
        PozycjonowanieWyswietlaczMierzonaCyfryUpButton = new QToolButton(PozycjonowanieWyswietlaczMierzonaCyfryUpDown);
        PozycjonowanieWyswietlaczMierzonaCyfryUpButton->setObjectName(
            QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpButton"));
        PozycjonowanieWyswietlaczMierzonaCyfryUpButton->setArrowType(Qt::UpArrow);
        PozycjonowanieWyswietlaczMierzonaCyfryDownButton = new QToolButton(PozycjonowanieWyswietlaczMierzonaCyfryUpDown);
        PozycjonowanieWyswietlaczMierzonaCyfryDownButton->setObjectName(
            QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryDownButton"));
        PozycjonowanieWyswietlaczMierzonaCyfryDownButton->setArrowType(Qt::DownArrow);
        ul->addWidget(PozycjonowanieWyswietlaczMierzonaCyfryUpButton);
        ul->addWidget(PozycjonowanieWyswietlaczMierzonaCyfryDownButton);
        connect(PozycjonowanieWyswietlaczMierzonaCyfryUpButton, &QToolButton::clicked, this,
                [this] { PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(+1); });
        connect(PozycjonowanieWyswietlaczMierzonaCyfryDownButton, &QToolButton::clicked, this,
                [this] { PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(-1); });
    }
    g->addWidget(PozycjonowanieWyswietlaczMierzonaCyfryUpDown, 1, 1);

    PozycjonowanieWyswietlaczZadanaImage = etykieta("PozycjonowanieWyswietlaczZadanaImage", QString());
    PozycjonowanieWyswietlaczZadanaImage->setAlignment(Qt::AlignCenter);
    {
        QFont f = PozycjonowanieWyswietlaczZadanaImage->font();
        f.setPixelSize(36);
        f.setBold(true);
        PozycjonowanieWyswietlaczZadanaImage->setFont(f);
    }
    PozycjonowanieWyswietlaczZadanaImage->setMinimumWidth(48);
    g->addWidget(PozycjonowanieWyswietlaczZadanaImage, 1, 3);

    // State of the target.
    auto* stan = new QWidget(PozycjonowanieWyswietlaczPanel);
    stan->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczStanPanel"));
    auto* sl = new QHBoxLayout(stan);
    sl->setContentsMargins(0, 0, 0, 0);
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
    PozycjonowanieWyswietlaczLuzZwrotnyLabel = stanEtykieta("PozycjonowanieWyswietlaczLuzZwrotnyLabel", tr("Overtravel"),
                                                            QColor(160, 80, 0));
    PozycjonowanieWyswietlaczZadanaSzukanieLabel = stanEtykieta("PozycjonowanieWyswietlaczZadanaSzukanieLabel",
                                                                tr("Searching"), Qt::darkYellow);
    PozycjonowanieWyswietlaczZadanaOknoLabel = stanEtykieta("PozycjonowanieWyswietlaczZadanaOknoLabel", tr("In window"),
                                                            Qt::blue);
    PozycjonowanieWyswietlaczZadanaZaliczonyLabel = stanEtykieta("PozycjonowanieWyswietlaczZadanaZaliczonyLabel",
                                                                 tr("Accepted"), Qt::darkGreen);
    sl->addStretch(1);
    g->addWidget(stan, 2, 0, 1, 4);

    // Start and second point, 1D/3D, sign.
    auto* parametry = new QWidget(PozycjonowanieWyswietlaczPanel);
    parametry->setObjectName(QStringLiteral("PozycjonowanieParametryPanel"));
    auto* pl = new QHBoxLayout(parametry);
    pl->setContentsMargins(0, 0, 0, 0);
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
    PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel = new QLabel(tr("Start point [mm]"), parametry);
    PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel->setObjectName(
        QStringLiteral("PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel"));
    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit =
        edycja("PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
    PozycjonowanieWyswietlaczDrugiPunktLabel = new QLabel(tr("Second point [mm]"), parametry);
    PozycjonowanieWyswietlaczDrugiPunktLabel->setObjectName(QStringLiteral("PozycjonowanieWyswietlaczDrugiPunktLabel"));
    PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit = edycja("PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit");
    PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->SetValue(100.0);
    PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel->setBuddy(PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit);
    PozycjonowanieWyswietlaczDrugiPunktLabel->setBuddy(PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit);
    pl->addWidget(PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel);
    pl->addWidget(PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit);
    pl->addWidget(PozycjonowanieWyswietlaczDrugiPunktLabel);
    pl->addWidget(PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit);
    connect(PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit, &TCustomRealSpinEdit::UpDownChange, this,
            &TPozycjonowaniePage::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange);
    connect(PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            &TPozycjonowaniePage::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange);
    connect(PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit, &QLineEdit::returnPressed, this,
            &TPozycjonowaniePage::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange);

    PozycjonowanieTypPomiaruLabel = new QLabel(tr("Measurement"), parametry);
    PozycjonowanieTypPomiaruLabel->setObjectName(QStringLiteral("PozycjonowanieTypPomiaruLabel"));
    PozycjonowanieTypPomiaruComboBox = new QComboBox(parametry);
    PozycjonowanieTypPomiaruComboBox->setObjectName(QStringLiteral("PozycjonowanieTypPomiaruComboBox"));
    PozycjonowanieTypPomiaruComboBox->addItems({QStringLiteral("1D"), QStringLiteral("3D")});
    PozycjonowanieTypPomiaruComboBox->setCurrentIndex(0);
    pl->addWidget(PozycjonowanieTypPomiaruLabel);
    pl->addWidget(PozycjonowanieTypPomiaruComboBox);
    connect(PozycjonowanieTypPomiaruComboBox, &QComboBox::activated, this,
            [this] { PozycjonowanieTypPomiaruComboBoxChange(); });

    auto znak = [parametry, pl](const char* name, const QString& text) {
        auto* b = new QToolButton(parametry);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        pl->addWidget(b);
        return b;
    };
    PozycjonowanieWyswietlaczZnakPlusSpeedButton = znak("PozycjonowanieWyswietlaczZnakPlusSpeedButton", QStringLiteral("+"));
    PozycjonowanieWyswietlaczZnakMinusSpeedButton = znak("PozycjonowanieWyswietlaczZnakMinusSpeedButton", QStringLiteral("-"));
    PozycjonowanieWyswietlaczZnakPlusSpeedButton->setChecked(!LinioweZnakMinus());
    PozycjonowanieWyswietlaczZnakMinusSpeedButton->setChecked(LinioweZnakMinus());
    // The sign belongs to the live display: its buttons set every page's pair.
    connect(PozycjonowanieWyswietlaczZnakPlusSpeedButton, &QToolButton::clicked, this, [this] {
        if (TLiniowaPage* lin = liniowa(form()))
            lin->LinioweParametryZnakPlusSpeedButtonClick(true);
    });
    connect(PozycjonowanieWyswietlaczZnakMinusSpeedButton, &QToolButton::clicked, this, [this] {
        if (TLiniowaPage* lin = liniowa(form()))
            lin->LinioweParametryZnakMinusSpeedButtonClick(true);
    });
    pl->addStretch(1);
    g->addWidget(parametry, 3, 0, 1, 4);

    // Message, averaging bar, rotary battery.
    auto* info = new QWidget(PozycjonowanieWyswietlaczPanel);
    info->setObjectName(QStringLiteral("PozycjonowanieInfoPanel"));
    auto* il = new QHBoxLayout(info);
    il->setContentsMargins(0, 0, 0, 0);
    PozycjonowaniePomiarKomunikatLabel = new QLabel(QStringLiteral("..."), info);
    PozycjonowaniePomiarKomunikatLabel->setObjectName(QStringLiteral("PozycjonowaniePomiarKomunikatLabel"));
    {
        QFont f = PozycjonowaniePomiarKomunikatLabel->font();
        f.setBold(true);
        PozycjonowaniePomiarKomunikatLabel->setFont(f);
    }
    il->addWidget(PozycjonowaniePomiarKomunikatLabel, 1);
    PozycjonowanieUsrednianieProgressBarLabel = new QLabel(tr("Averaging"), info);
    PozycjonowanieUsrednianieProgressBarLabel->setObjectName(QStringLiteral("PozycjonowanieUsrednianieProgressBarLabel"));
    il->addWidget(PozycjonowanieUsrednianieProgressBarLabel);
    PozycjonowanieUsrednianieProgressBar = new TALProgressBar(info);
    PozycjonowanieUsrednianieProgressBar->setObjectName(QStringLiteral("PozycjonowanieUsrednianieProgressBar"));
    PozycjonowanieUsrednianieProgressBar->setMinimumSize(120, 14);
    PozycjonowanieUsrednianieProgressBar->hide();
    il->addWidget(PozycjonowanieUsrednianieProgressBar);
    PozycjonowanieRotaryBatteryImage = new QLabel(info);
    PozycjonowanieRotaryBatteryImage->setObjectName(QStringLiteral("PozycjonowanieRotaryBatteryImage"));
    PozycjonowanieRotaryBatteryImage->hide();
    il->addWidget(PozycjonowanieRotaryBatteryImage);
    PozycjonowanieRotaryBatteryValueLabel = new QLabel(QStringLiteral("--"), info);
    PozycjonowanieRotaryBatteryValueLabel->setObjectName(QStringLiteral("PozycjonowanieRotaryBatteryValueLabel"));
    PozycjonowanieRotaryBatteryValueLabel->hide();
    il->addWidget(PozycjonowanieRotaryBatteryValueLabel);
    g->addWidget(info, 4, 0, 1, 4);

    parent->layout()->addWidget(PozycjonowanieWyswietlaczPanel);
}

void TPozycjonowaniePage::budujWykresy(QWidget* parent)
{
    PozycjonowanieMainPageControl = new QTabWidget(parent);
    PozycjonowanieMainPageControl->setObjectName(QStringLiteral("PozycjonowanieMainPageControl"));
    PozycjonowanieMainPageControl->tabBar()->hide();  // the View menu switches it

    PozycjonowaniePomiarWykresTabSheet = new QWidget;
    PozycjonowaniePomiarWykresTabSheet->setObjectName(QStringLiteral("PozycjonowaniePomiarWykresTabSheet"));
    auto* wl = new QVBoxLayout(PozycjonowaniePomiarWykresTabSheet);
    wl->setContentsMargins(0, 0, 0, 0);
    PozycjonowanieWykresPageControl = new QTabWidget(PozycjonowaniePomiarWykresTabSheet);
    PozycjonowanieWykresPageControl->setObjectName(QStringLiteral("PozycjonowanieWykresPageControl"));
    wl->addWidget(PozycjonowanieWykresPageControl);

    PozycjonowaniePopupMenu = new QMenu(this);
    PozycjonowaniePopupMenu->setObjectName(QStringLiteral("PozycjonowaniePopupMenu"));
    PozycjonowanieNumerPunktuMenuItem = PozycjonowaniePopupMenu->addAction(tr("Point number"));
    PozycjonowanieNumerPunktuMenuItem->setObjectName(QStringLiteral("PozycjonowanieNumerPunktuMenuItem"));
    PozycjonowanieNumerPunktuMenuItem->setCheckable(true);
    PozycjonowanieDystansMenuItem = PozycjonowaniePopupMenu->addAction(tr("Distance"));
    PozycjonowanieDystansMenuItem->setObjectName(QStringLiteral("PozycjonowanieDystansMenuItem"));
    PozycjonowanieDystansMenuItem->setCheckable(true);
    PozycjonowaniePopupMenu->addSeparator();
    PozycjonowanieOsYMenuItem = PozycjonowaniePopupMenu->addAction(tr("Y axis..."));
    PozycjonowanieOsYMenuItem->setObjectName(QStringLiteral("PozycjonowanieOsYMenuItem"));
    PozycjonowanieKopiujDoSchowkaMenuItem = PozycjonowaniePopupMenu->addAction(tr("Copy to clipboard"));
    PozycjonowanieKopiujDoSchowkaMenuItem->setObjectName(QStringLiteral("PozycjonowanieKopiujDoSchowkaMenuItem"));
    {
        const bool numer = Ustawienia().PozycjonowanieNumerPunktuMenuItem || !Ustawienia().PozycjonowanieDystansMenuItem;
        PozycjonowanieNumerPunktuMenuItem->setChecked(numer);
        PozycjonowanieDystansMenuItem->setChecked(!numer);
    }
    connect(PozycjonowanieNumerPunktuMenuItem, &QAction::triggered, this,
            &TPozycjonowaniePage::PozycjonowanieNumerPunktuMenuItemClick);
    connect(PozycjonowanieDystansMenuItem, &QAction::triggered, this,
            &TPozycjonowaniePage::PozycjonowanieDystansMenuItemClick);
    connect(PozycjonowanieOsYMenuItem, &QAction::triggered, this, &TPozycjonowaniePage::PozycjonowanieOsYMenuItemClick);
    connect(PozycjonowanieKopiujDoSchowkaMenuItem, &QAction::triggered, this,
            [this] { PozycjonowanieKopiujDoSchowkaMenuItemClick(); });

    static const char* const kWykresy[3] = {"PozycjonowanieWykresChart", "PozycjonowanieWykresXChart",
                                            "PozycjonowanieWykresYChart"};
    static const char* const kSiatki[3] = {"PozycjonowanieOdchylkaStringGrid", "PozycjonowanieOdchylkaXStringGrid",
                                           "PozycjonowanieOdchylkaYStringGrid"};
    static const char* const kZakladki[3] = {"PozycjonowanieWykresXTabSheet", "PozycjonowanieWykresYTabSheet",
                                             "PozycjonowanieWykresZTabSheet"};
    static const char* const kLitery[3] = {"", "X", "Y"};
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
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { PozycjonowaniePopupMenu->popup(w->mapToGlobal(pos)); });
        const QString litera = QString::fromLatin1(kLitery[i]);
        auto nazwa = [&litera](const char* czesc) -> QString {
            return QStringLiteral("Pozycjonowanie") + QString::fromLatin1(czesc) + litera + QStringLiteral("LineSeries");
        };
        LiniaZera[k] = w->addLineSeries(nazwa("LiniaZera"));
        LiniaZera[k]->setTitle(QStringLiteral("Linia zera"));
        LiniaZera[k]->setColor(Qt::black);
        PomiarDoPrzodu[k] = w->addLineSeries(nazwa("PomiarDoPrzodu"));
        PomiarDoPrzodu[k]->setTitle(QStringLiteral("Pomiar do przodu"));
        PomiarDoPrzodu[k]->setColor(Qt::blue);
        PomiarDoPrzodu[k]->setPointerVisible(true);
        PomiarDoTylu[k] = w->addLineSeries(nazwa("PomiarDoTylu"));
        PomiarDoTylu[k]->setTitle(QStringLiteral("Pomiar do ty\u0142u"));
        PomiarDoTylu[k]->setColor(Qt::red);
        PomiarDoTylu[k]->setPointerVisible(true);
        PomiaryDoPrzodu[k] = w->addPointSeries(nazwa("PomiaryDoPrzodu"));
        PomiaryDoPrzodu[k]->setTitle(QStringLiteral("Pomiary do przodu"));
        PomiaryDoPrzodu[k]->setColor(Qt::blue);
        PomiaryDoTylu[k] = w->addPointSeries(nazwa("PomiaryDoTylu"));
        PomiaryDoTylu[k]->setTitle(QStringLiteral("Pomiary do ty\u0142u"));
        PomiaryDoTylu[k]->setColor(Qt::red);
        Wykres[k] = w;
        zl->addWidget(w, 3);

        auto* s = new TExtStringGrid(zakladka);
        s->setObjectName(QString::fromLatin1(kSiatki[i]));
        s->SetColCount(3);
        s->SetRowCount(2);
        s->SetFixedRows(1);
        s->SetFixedCols(1);
        s->setMinimumWidth(240);
        UstawRysowanieSiatkiOdchylek(s);
        s->installEventFilter(this);
        s->viewport()->installEventFilter(this);
        for (QAbstractItemView* v : s->findChildren<QAbstractItemView*>())
            v->viewport()->installEventFilter(this);
        Odchylka[k] = s;
        zl->addWidget(s, 1);
        PozycjonowanieWykresPageControl->addTab(zakladka, i == 0 ? L("InfoDyst", "Distance") : (i == 1 ? QStringLiteral("Y")
                                                                                                        : QStringLiteral("Z")));
    }
    PozycjonowanieWykresChart = Wykres[0];
    PozycjonowanieWykresXChart = Wykres[1];
    PozycjonowanieWykresYChart = Wykres[2];
    PozycjonowanieOdchylkaStringGrid = Odchylka[0];
    PozycjonowanieOdchylkaXStringGrid = Odchylka[1];
    PozycjonowanieOdchylkaYStringGrid = Odchylka[2];
    PozycjonowanieWykresXTabSheet = PozycjonowanieWykresPageControl->widget(0);
    PozycjonowanieWykresYTabSheet = PozycjonowanieWykresPageControl->widget(1);
    PozycjonowanieWykresZTabSheet = PozycjonowanieWykresPageControl->widget(2);
    PozycjonowanieWykresPageControl->setTabVisible(1, false);
    PozycjonowanieWykresPageControl->setTabVisible(2, false);
    PozycjonowanieMainPageControl->addTab(PozycjonowaniePomiarWykresTabSheet, tr("Chart"));

    PozycjonowaniePiktogramTabSheet = new QWidget;
    PozycjonowaniePiktogramTabSheet->setObjectName(QStringLiteral("PozycjonowaniePiktogramTabSheet"));
    auto* ml = new QVBoxLayout(PozycjonowaniePiktogramTabSheet);
    PozycjonowanieImage = new QLabel(PozycjonowaniePiktogramTabSheet);
    PozycjonowanieImage->setObjectName(QStringLiteral("PozycjonowanieImage"));
    PozycjonowanieImage->setAlignment(Qt::AlignCenter);
    ml->addWidget(PozycjonowanieImage, 1);
    PozycjonowanieMainPageControl->addTab(PozycjonowaniePiktogramTabSheet, tr("Pictogram"));

    static_cast<QBoxLayout*>(parent->layout())->addWidget(PozycjonowanieMainPageControl, 1);
}

void TPozycjonowaniePage::budujDol(QWidget* parent)
{
    PozycjonowanieMenuPageControl = new QStackedWidget(parent);
    PozycjonowanieMenuPageControl->setObjectName(QStringLiteral("PozycjonowanieMenuPageControl"));
    auto przycisk = [](QWidget* p, QHBoxLayout* l, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, p);
        b->setObjectName(QString::fromLatin1(name));
        l->addWidget(b);
        return b;
    };

    PozycjonowanieMenuPomiarTabSheet = new QWidget;
    PozycjonowanieMenuPomiarTabSheet->setObjectName(QStringLiteral("PozycjonowanieMenuPomiarTabSheet"));
    auto* pl = new QHBoxLayout(PozycjonowanieMenuPomiarTabSheet);
    pl->setContentsMargins(0, 0, 0, 0);
    PozycjonowaniePomiarStartButton = przycisk(PozycjonowanieMenuPomiarTabSheet, pl, "PozycjonowaniePomiarStartButton",
                                               tr("Start"));
    PozycjonowaniePomiarZerowanieButton = przycisk(PozycjonowanieMenuPomiarTabSheet, pl,
                                                   "PozycjonowaniePomiarZerowanieButton", tr("Zero"));
    PozycjonowaniePomiarZaliczeniePrzycisk = przycisk(PozycjonowanieMenuPomiarTabSheet, pl,
                                                    "PozycjonowaniePomiarZaliczenieButton", tr("Accept point"));
    pl->addStretch(1);
    PozycjonowaniePomiarMenuButton = przycisk(PozycjonowanieMenuPomiarTabSheet, pl, "PozycjonowaniePomiarMenuButton",
                                              tr("Menu"));
    PozycjonowanieMenuPageControl->addWidget(PozycjonowanieMenuPomiarTabSheet);

    PozycjonowanieMenuCyklTabSheet = new QWidget;
    PozycjonowanieMenuCyklTabSheet->setObjectName(QStringLiteral("PozycjonowanieMenuCyklTabSheet"));
    auto* cl = new QHBoxLayout(PozycjonowanieMenuCyklTabSheet);
    cl->setContentsMargins(0, 0, 0, 0);
    PozycjonowanieCyklNastepnyButton = przycisk(PozycjonowanieMenuCyklTabSheet, cl, "PozycjonowanieCyklNastepnyButton",
                                                tr("Next"));
    PozycjonowanieCyklPowtorzButton = przycisk(PozycjonowanieMenuCyklTabSheet, cl, "PozycjonowanieCyklPowtorzButton",
                                               tr("Repeat"));
    PozycjonowanieCyklRaportButton = przycisk(PozycjonowanieMenuCyklTabSheet, cl, "PozycjonowanieCyklRaportButton",
                                              tr("Report"));
    PozycjonowanieCyklNowyButton = przycisk(PozycjonowanieMenuCyklTabSheet, cl, "PozycjonowanieCyklNowyButton",
                                            tr("New"));
    PozycjonowanieCyklPrzegladajButton = przycisk(PozycjonowanieMenuCyklTabSheet, cl,
                                                  "PozycjonowanieCyklPrzegladajButton", tr("Browse"));
    cl->addStretch(1);
    PozycjonowanieCyklMenuButton = przycisk(PozycjonowanieMenuCyklTabSheet, cl, "PozycjonowanieCyklMenuButton",
                                            tr("Menu"));
    PozycjonowanieMenuPageControl->addWidget(PozycjonowanieMenuCyklTabSheet);
    PozycjonowanieMenuPageControl->setCurrentWidget(PozycjonowanieMenuPomiarTabSheet);
    PozycjonowanieMenuPageControl->setMaximumHeight(44);

    connect(PozycjonowaniePomiarStartButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowaniePomiarStartButtonClick);
    connect(PozycjonowaniePomiarZerowanieButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowaniePomiarZerowanieButtonClick);
    connect(PozycjonowaniePomiarZaliczeniePrzycisk, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowaniePomiarZaliczenieButtonClick);
    connect(PozycjonowaniePomiarMenuButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowaniePomiarMenuButtonClick);
    connect(PozycjonowanieCyklMenuButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowaniePomiarMenuButtonClick);
    connect(PozycjonowanieCyklNastepnyButton, &QPushButton::clicked, this,
            [this] { PozycjonowanieCyklNastepnyButtonClick(true); });
    connect(PozycjonowanieCyklPowtorzButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowanieCyklPowtorzButtonClick);
    connect(PozycjonowanieCyklNowyButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowanieCyklNowyButtonClick);
    connect(PozycjonowanieCyklRaportButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowanieCyklRaportButtonClick);
    connect(PozycjonowanieCyklPrzegladajButton, &QPushButton::clicked, this,
            &TPozycjonowaniePage::PozycjonowanieCyklPrzegladajButtonClick);
    parent->layout()->addWidget(PozycjonowanieMenuPageControl);

    PozycjonowanieStatusBar = new QFrame(parent);
    PozycjonowanieStatusBar->setObjectName(QStringLiteral("PozycjonowanieStatusBar"));
    PozycjonowanieStatusBar->setFrameShape(QFrame::StyledPanel);
    auto* sl = new QHBoxLayout(PozycjonowanieStatusBar);
    sl->setContentsMargins(2, 0, 2, 0);
    sl->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(PozycjonowanieStatusBar);
        l->setObjectName(QStringLiteral("PozycjonowanieStatusBarPanel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        PozycjonowanieStatusBarPanel[std::size_t(i)] = l;
        sl->addWidget(l, i == 3 ? 1 : 0);
    }
    PozycjonowanieStatusBar->installEventFilter(this);
    parent->layout()->addWidget(PozycjonowanieStatusBar);
}

// ---------------------------------------------------------------- small helpers

bool TPozycjonowaniePage::wyslij(int cel, int rozkaz, int dane_h, int dane_l)
{
    return form().hooks().sendFrame(cel, rozkaz, dane_h, dane_l);
}

void TPozycjonowaniePage::Zerowanie()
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

TSerwisDaneLacze TPozycjonowaniePage::lacze() const
{
    return {form().hooks().sendFrame, m_hooks.meteoOn, {}};
}

void TPozycjonowaniePage::SerwisMeteoOnButtonClick()
{
    zyl::SerwisMeteoOnButtonClick(lacze());
}

void TPozycjonowaniePage::wyswietlMetafile(QLabel* obraz, const QString& nazwa)
{
    if (!obraz)
        return;
    obraz->setProperty("Obrazek", nazwa);
    if (m_hooks.wyswietlMetafile)
        m_hooks.wyswietlMetafile(obraz, nazwa);
    else
        WyswietlMetafile(obraz, nazwa);
}

TPozycjonowanieOpcje TPozycjonowaniePage::opcje() const
{
    TPozycjonowanieOpcje o = TPozycjonowanieOpcje::biezace();
    // The menu of this window, whatever menu was installed last.
    if (const TPoleceniaMenu* m = PoleceniaMenu(form())) {
        o.KorekcjaWartosci = m->isChecked(PozMenuItem::KorekcjaWartosci);
        o.PunktyAutomatycznie = m->isChecked(PozMenuItem::PunktyAutomatycznie);
        o.PunktyLista = m->isChecked(PozMenuItem::PunktyLista);
    }
    o.WspOptykiKatowej = form().Wsp_Optyki_Katowej > 0.0 ? form().Wsp_Optyki_Katowej : Ustawienia().Wsp_Optyki_Katowej;
    o.PozKorygujWyswietlanie = [](double v) { return PozKorygujWyswietlanie(v); };
    o.PozKorygujZnak = [](double v) { return PozKorygujZnak(v); };
    o.PodajZadana = m_hooks.podajZadana;
    return o;
}

bool TPozycjonowaniePage::zaznaczone(const char* pozycja) const
{
    const QAction* a = form().menuItem(QString::fromLatin1(pozycja));
    return a && a->isChecked();
}

void TPozycjonowaniePage::LustrujPunkty()
{
    for (TP& p : form().Punkty)
        p.Dystans = PozKorygujWyswietlanie(p.Dystans);
}

void TPozycjonowaniePage::CzytajPunktyStartowe()
{
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const double s0 = DystUnitToDyst(u, PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->Value());
    const double s1 = DystUnitToDyst(u, PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->Value());
    UstawWartoscResult.set({s0, s1});
    Dystans_Punkt_Startowy.store(s0);
}

void TPozycjonowaniePage::PrzywrocZnakPomiaru()
{
    // The report shows the opposite sign by negating the runs; the page
    // measures on in the measured sign, so the runs get it back first.
    if (!form().IsReversedErrorSign)
        return;
    ReverseErrorSign(form().Cykl);
    form().IsReversedErrorSign = false;
}

int TPozycjonowaniePage::Cyfry() const
{
    return PozycjonowanieWyswietlaczMierzonaCyfryUpDown->property("Tag").toInt();
}

void TPozycjonowaniePage::ustawCyfry(int tag)
{
    const int mn = PozycjonowanieWyswietlaczMierzonaCyfryUpDown->property("minimum").toInt();
    const int mx = PozycjonowanieWyswietlaczMierzonaCyfryUpDown->property("maximum").toInt();
    tag = std::clamp(tag, mn, std::max(mn, mx));
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setProperty("Tag", tag);
    PozycjonowanieWyswietlaczMierzonaDisplay->SetPrecision(tag);
    PozycjonowanieWyswietlaczZadanaDisplay->SetPrecision(tag);
    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->SetPrecision(tag);
    PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->SetPrecision(tag);
    PozycjonowanieWyswietlaczMierzonaCyfry.store(tag);
    Ustawienia().PozycjonowanieWyswietlaczMierzonaDisplayPrecision = tag;
}

void TPozycjonowaniePage::ustawPanelCykli(bool cykle)
{
    PozycjonowanieMenuPageControl->setCurrentWidget(cykle ? PozycjonowanieMenuCyklTabSheet
                                                          : PozycjonowanieMenuPomiarTabSheet);
    if (cykle) {
        PozycjonowanieCyklNastepnyButton->setEnabled(form().Cykl.Count() < Pozycjonowanie_Liczba_Cykl.load());
        // The pendulum and pilgrim methods fill all runs side by side: there
        // is no last run to measure again on its own.
        const bool liniowa = Pozycjonowanie_Metoda.load() == _poz_liniowa;
        PozycjonowanieCyklPowtorzButton->setEnabled(liniowa);
        PozycjonowanieCyklPowtorzButton->setToolTip(
            liniowa ? QString()
                    : WyswietlString(QStringLiteral("InfoPowtorzTylkoLiniowa"),
                                     QStringLiteral("Only a test by the linear method repeats its last cycle.")));
    }
}

void TPozycjonowaniePage::pokazPrzyciskZaliczenia()
{
    const bool widoczny = zaznaczone("ReczneZaliczenieMenuItem") && Is_Pomiar_Start.load();
    PozycjonowaniePomiarZaliczeniePrzycisk->setVisible(widoczny);
    if (widoczny)
        PozycjonowaniePomiarZaliczeniePrzycisk->setEnabled(true);
}

bool TPozycjonowaniePage::wywolajRaport(void (TPozycjonowanieRaportPage::*metoda)())
{
    auto* p = qobject_cast<TPozycjonowanieRaportPage*>(form().page(4));
    if (!p)
        return false;
    (p->*metoda)();
    return true;
}

void TPozycjonowaniePage::przelaczPiktogram()
{
    if (TPoleceniaMenu* m = PoleceniaMenu(form()))
        m->PokazPiktogramMenuItemClick();
}

// ---------------------------------------------------------------- opening and leaving

void TPozycjonowaniePage::PoUtworzeniuStron()
{
    if (TPage* menu = form().page(1)) {
        if (auto* b = menu->findChild<QAbstractButton*>(QStringLiteral("MenuPozycjonowanieBitBtn")))
            connect(b, &QAbstractButton::clicked, this, [this] { MenuPozycjonowanieBitBtnClick(); });
        if (auto* b = menu->findChild<QAbstractButton*>(QStringLiteral("RotaryBitBtn")))
            connect(b, &QAbstractButton::clicked, this, [this] { RotaryBitBtnClick(); });
    }
}

void TPozycjonowaniePage::MenuPozycjonowanieBitBtnClick()
{
    ++Ustawienia().Statystyki.Pozycjonowanie;
    Typ_Pomiar.store(Is_Rotary_Pomiar.load() ? _kat : _dystans);
    UstawPomiarRotary(false);
    if (m_pomiarTrwa) {
        // A test cut off without its end: its targets go back first.
        Is_Pomiar_Start.store(false);
        ZakonczPomiar();
    }
    m_magazyn->PomiarPozycjonowanieKasuj();
    Is_Pomiar_Start.store(false);
    form().Pliki().OpenDialog.FileName.clear();
    PozycjonowanieTypPomiaruComboBox->setEnabled(true);
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setEnabled(true);
    PozycjonowanieStart(true);
}

void TPozycjonowaniePage::RotaryBitBtnClick()
{
    Typ_Pomiar.store(_kat);
    Is_Rotary_Pomiar.store(true);
    UstawPomiarRotary(true);
    {
        const QSignalBlocker b(PozycjonowanieTypPomiaruComboBox);
        PozycjonowanieTypPomiaruComboBox->setCurrentIndex(0);
    }
    if (m_pomiarTrwa) {
        Is_Pomiar_Start.store(false);
        ZakonczPomiar();
    }
    m_magazyn->PomiarPozycjonowanieKasuj();
    Is_Pomiar_Start.store(false);
    form().Pliki().OpenDialog.FileName.clear();
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setEnabled(true);
    PozycjonowanieStart(true);
}

void TPozycjonowaniePage::UstawPomiarRotary(bool rotary)
{
    // 1.
    if (TLiniowaPage* lin = liniowa(form())) {
        lin->UstawCzujnikiBazy(true);
        if (rotary)
            lin->UstawCzujnikiBazy(false);
    }
    AktywnaKonfiguracja();  // both configurations exist from here on

    // 2, 3.
    QString jednostka;
    const TUstawienia& u = Ustawienia();
    double start = 0.0;
    double drugi = 0.0;
    if (rotary) {
        const TDystans_Unit ku = Kat_Unit.load();
        PozycjonowanieWyswietlaczMierzonaDisplay->SetAngle(ku == _asec);
        PozycjonowanieWyswietlaczZadanaDisplay->SetAngle(ku == _asec);
        KonfRotary->ZaladujDoZmiennychGlobalnych(true);
        jednostka = DystUnitText(ku);
        PozycjonowanieDystansMenuItem->setText(L("InfoKat", "Angle"));
        PozycjonowanieWykresPageControl->setTabText(0, L("InfoKat", "Angle"));
        start = u.Dystans_Punkt_Startowy_Rotary;
        drugi = u.Dystans_Punkt_Startowy2_Rotary;
    } else {
        KonfPoz->ZaladujDoZmiennychGlobalnych(false);
        PozycjonowanieWyswietlaczMierzonaDisplay->SetAngle(false);
        PozycjonowanieWyswietlaczZadanaDisplay->SetAngle(false);
        PozycjonowaniePomiarStartButton->setEnabled(true);
        jednostka = DystUnitText(TypDystansUnit(_typ_dystans));
        PozycjonowanieDystansMenuItem->setText(L("InfoDyst", "Distance"));
        PozycjonowanieWykresPageControl->setTabText(0, L("InfoDyst", "Distance"));
        start = u.Dystans_Punkt_Startowy_Pozycjonowanie;
        drugi = u.Dystans_Punkt_Startowy2_Pozycjonowanie;
    }
    for (QLabel* l : {PozycjonowanieWyswietlaczMierzonaLabel, PozycjonowanieWyswietlaczZadanaLabel,
                      PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel, PozycjonowanieWyswietlaczDrugiPunktLabel})
        l->setText(UsunJednostkiZeStringa(l->text()) + QStringLiteral("[") + jednostka + QStringLiteral("]"));
    // The remembered points are kept in base units.
    const TDystans_Unit pu = TypDystansUnit(_typ_dystans);
    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->SetValue(DystToDystUnit(pu, start));
    PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->SetValue(DystToDystUnit(pu, drugi));

    // 4.
    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange();
    PozycjonowanieTypPomiaruComboBox->setEnabled(!rotary);
    PozycjonowanieTypPomiaruComboBox->setVisible(!rotary);
    PozycjonowanieTypPomiaruLabel->setVisible(!rotary);
    for (QWidget* w : {static_cast<QWidget*>(PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczDrugiPunktLabel)})
        w->setVisible(true);
}

void TPozycjonowaniePage::PozycjonowanieStart(bool zerowanie)
{
    TMainForm& f = form();
    const bool rotary = Is_Rotary_Pomiar.load();
    const bool mps = f.Is_MPS;
    const bool m3d = measurement3DWithInterferometer.load();

    // 1.
    if (zerowanie) {
        m_hooks.signalOn();
        wyslij(CelSYS, 50, 0, 1);
    }

    // 2.
    PozycjonowanieRotaryBatteryImage->setVisible(rotary);
    PozycjonowanieRotaryBatteryValueLabel->setVisible(rotary);
    if (PozycjonowanieTypPomiaruComboBox->isVisibleTo(this)) {
        PozycjonowanieTypPomiaruComboBox->setVisible(m3d);
        PozycjonowanieTypPomiaruLabel->setVisible(m3d);
    }
    if (!m3d) {
        const QSignalBlocker b(PozycjonowanieTypPomiaruComboBox);
        PozycjonowanieTypPomiaruComboBox->setCurrentIndex(0);
    }

    // 3.
    f.ChangeMeasurementPage(3);
    ustawPanelCykli(false);
    PozycjonowanieMainPageControl->setCurrentWidget(PozycjonowaniePomiarWykresTabSheet);
    PozycjonowanieWykresPageControl->setCurrentIndex(0);
    PozycjonowanieUsrednianieProgressBar->hide();
    PozycjonowanieUsrednianieProgressBarLabel->show();
    for (QWidget* w : {static_cast<QWidget*>(PozycjonowanieWyswietlaczLuzZwrotnyLabel),
                       static_cast<QWidget*>(PozycjonowaniePomiarStartButton),
                       static_cast<QWidget*>(PozycjonowaniePomiarZerowanieButton),
                       static_cast<QWidget*>(PozycjonowaniePomiarZaliczeniePrzycisk),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaOknoLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaZaliczonyLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaSzukanieLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaImage)})
        w->hide();
    if (zaznaczone("PokazPiktogramMenuItem"))
        przelaczPiktogram();
    PozycjonowanieTypPomiaruComboBox->setEnabled(!mps && !rotary);
    const bool siatki = zaznaczone("TabelaOdchylekMenuItem");
    for (TExtStringGrid* s : Odchylka)
        s->setVisible(siatki);

    // 4.
    PozycjonowaniePomiarStartButton->setText(L("InfoStartBut", "&Start"));
    PozycjonowaniePomiarKomunikatLabel->setText(QStringLiteral("..."));
    PozycjonowaniePomiarKomunikatLabel->show();
    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->setEnabled(true);
    if (mps) {
        PozycjonowaniePomiarMenuButton->setText(L("ButtonWroc", "Back"));
        PozycjonowanieTypPomiaruComboBox->setEnabled(false);
        const QSignalBlocker b(PozycjonowanieTypPomiaruComboBox);
        PozycjonowanieTypPomiaruComboBox->setCurrentIndex(1);
    } else {
        PozycjonowaniePomiarMenuButton->setText(L("ButtonMenu", "Menu"));
    }

    // 5.
    const TPozycjonowanie_Metoda metoda = Pozycjonowanie_Metoda.load();
    f.setWindowTitle(L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + L("CapPoz", "Positioning")
                     + QStringLiteral(" - ") + L("InfoMetPom", "Method") + QStringLiteral(": ")
                     + tekstMetody(metoda, true));
    wyswietlMetafile(PozycjonowanieImage, nazwaPiktogramu(metoda, Pozycjonowanie_Pomiar_Jednokierunkowy.load()));

    // 6. The grid's popup follows value correction.
    if (TPoleceniaMenu* m = PoleceniaMenu(f))
        m->KorekcjaWartosciZastosuj();

    // 7.
    f.UstawJednostki();
    PrzywrocZnakPomiaru();
    WykresPozycjonowanieWyswietl(true);
    Typ_Komunikat.store(_brakbledu);

    // 8, 9.
    if (Is_System.load()) {
        wyslij(CelSYS, 58, 0, 0);
        if (rotary) {
            wyslij(CelSYS, 101, 2, 0);
            m_hooks.rotarySetAveraging(0);
        } else if (zerowanie) {
            wyslij(CelSYS, 101, Usrednianie.load(), 0);
        }
        SerwisMeteoOnButtonClick();
        wyslij(CelSYS, 73, 0, 0);
        m_hooks.czekaj(100);
        if (Is_Glowica_Ok()) {
            PozycjonowaniePomiarKomunikatLabel->hide();
            PozycjonowanieWyswietlaczZadanaDisplay->SetValue(0.0);
            PozycjonowaniePomiarStartButton->show();
            PozycjonowaniePomiarZerowanieButton->show();
            pokazPrzyciskZaliczenia();
            if (Is_Pomiar_Start.load()) {
                TPunkt& punkty = f.Punkty;
                if (metoda == _poz_pielgrzym_std && zaznaczone("PunktyListaMenuItem") && !m_dodatkowyCel
                    && punkty.Count() > 0) {
                    // The standard pilgrim method ends on the last target
                    // backward: one target beyond it is approached forward.
                    const double dalej = punkty[punkty.Count() - 1].Dystans + 2.0;
                    punkty.Add().Dystans = dalej;
                    m_dodatkowyCel = true;
                }
                PozycjonowaniePomiarZerowanieButton->hide();
                PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->setEnabled(false);
                PozycjonowaniePomiarStartButton->setText(L("InfoStopBut", "&Stop"));
                f.Is_Zapisane = false;
                PozycjonowanieTypPomiaruComboBox->setEnabled(false);
            } else {
                PozycjonowanieTypPomiaruComboBox->setEnabled(!mps && !rotary);
            }
            PozycjonowanieTypPomiaruComboBoxChange();
            const bool prost = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
            if (prost) {
                zyl::SerwisXYOnButtonClick(lacze());
                zyl::SerwisXYZOffButtonClick(lacze());
            }
            {
                const QSignalBlocker b(PozycjonowanieTypPomiaruComboBox);
                PozycjonowanieTypPomiaruComboBox->setCurrentIndex(prost ? 1 : 0);
            }
            if (zerowanie) {
                Zerowanie();
                wyslij(CelSYS, 50, 0, 0);
                f.hooks().resetErrorFlags();
            }
            m_hooks.signalOn();
        } else {
            PozycjonowaniePomiarKomunikatLabel->setText(Is_Glowica_On()
                                                            ? L("InfoLasTrakWygrz", "Laser head is warming up...")
                                                            : L("InfoLaserOff", "Laser head is switched off"));
            wyslij(CelSYS, 60, 0, 0);
            f.hooks().resetErrorFlags();
            wyslij(CelSYS, 50, 0, 0);
            Zerowanie();
            m_hooks.signalOn();
        }
    } else {
        PozycjonowaniePomiarKomunikatLabel->setText(L("InfoBrakInterf", "No connection with the laser head"));
    }

    // 10.
    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TPozycjonowaniePage::PozycjonowaniePomiarStartButtonClick()
{
    if (Is_Pomiar_Start.load()) {
        m_hooks.meteoZakoncz();
        PozycjonowanieStop(false);
        return;
    }
    if (!Is_PozycjonowanieZapis_OK())
        return;
    m_magazyn->PomiarPozycjonowanieKasuj();
    m_hooks.meteoZeruj();
    CzytajPunktyStartowe();
    if (zaznaczone("PunktyListaMenuItem"))
        LustrujPunkty();
    Is_Pomiar_Start.store(true);
    m_pomiarTrwa = true;
    PozycjonowanieWyswietlaczMierzonaCyfryUpDown->setEnabled(false);
    form().PozycjonowanieRaportWykres_Y_Min_Auto = true;
    form().PozycjonowanieRaportWykres_Y_Max_Auto = true;
    PozycjonowanieStart(true);
}

void TPozycjonowaniePage::PozycjonowaniePomiarZaliczenieButtonClick()
{
    m_hooks.signalZalicz();
}

void TPozycjonowaniePage::PozycjonowanieKorygujWartoscMenuItemClick()
{
    PozycjonowaniePonownaKorekcjaWartosci.store(true);
}

void TPozycjonowaniePage::PozycjonowanieNastepnyCykl()
{
    if (!zaznaczone("StopCyklMenuItem") && form().Cykl.Count() < Pozycjonowanie_Liczba_Cykl.load()) {
        Is_Pomiar_Start.store(false);
        PozycjonowanieCyklNastepnyButtonClick(false);
    } else {
        PozycjonowanieStop(false);
    }
}

void TPozycjonowaniePage::PozycjonowanieCyklNastepnyButtonClick(bool przycisk)
{
    form().Cykl.Add();
    CzytajPunktyStartowe();
    // The capture's own next cycle runs without a Stop between: its targets
    // are still in the head's coordinates.
    if (przycisk && form().Punkty.Count() > 0)
        LustrujPunkty();
    Is_Pomiar_Start.store(true);
    m_pomiarTrwa = true;
    PozycjonowanieStart(false);
    WykresPozycjonowanieWyswietl(true);
}

void TPozycjonowaniePage::PozycjonowanieCyklPowtorzButtonClick()
{
    TCykl& cykl = form().Cykl;
    if (cykl.Count() > 0)
        cykl.Delete(cykl.Count() - 1);
    cykl.Add();
    Is_Pomiar_Start.store(true);
    m_pomiarTrwa = true;
    LustrujPunkty();
    PozycjonowanieStart(false);
    WykresPozycjonowanieWyswietl(true);
}

void TPozycjonowaniePage::PozycjonowanieCyklNowyButtonClick()
{
    if (!Is_PozycjonowanieZapis_OK())
        return;
    const bool rotary = Is_Rotary_Pomiar.load();
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const double s0 = DystUnitToDyst(u, PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->Value());
    const double s1 = DystUnitToDyst(u, PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->Value());
    TUstawienia& ust = Ustawienia();
    (rotary ? ust.Dystans_Punkt_Startowy_Rotary : ust.Dystans_Punkt_Startowy_Pozycjonowanie) = s0;
    (rotary ? ust.Dystans_Punkt_Startowy2_Rotary : ust.Dystans_Punkt_Startowy2_Pozycjonowanie) = s1;
    const bool m3d = measurement3DWithInterferometer.load();
    PozycjonowanieTypPomiaruComboBox->setVisible(m3d);
    PozycjonowanieTypPomiaruLabel->setVisible(m3d);
    if (!m3d) {
        const QSignalBlocker b(PozycjonowanieTypPomiaruComboBox);
        PozycjonowanieTypPomiaruComboBox->setCurrentIndex(0);
    }
    if (rotary)
        RotaryBitBtnClick();
    else
        MenuPozycjonowanieBitBtnClick();
}

void TPozycjonowaniePage::PozycjonowanieStop(bool reset)
{
    Q_UNUSED(reset);
    Is_Pomiar_Start.store(false);
    // Asked for by the capture with the last point in hand: that point is
    // stored first, on the targets the test ran on.
    if (m_wKroku) {
        m_stopOczekuje = true;
        return;
    }
    ZakonczPomiar();
}

void TPozycjonowaniePage::ZakonczPomiar()
{
    TMainForm& f = form();
    // 1.
    Is_Pomiar_Start.store(false);
    m_pomiarTrwa = false;
    // 2.
    if (f.Punkty.Count() > 0)
        LustrujPunkty();
    // 3. The overtravel prompt goes too: no approach follows a Stop.
    PozycjonowanieTypPomiaruComboBox->setEnabled(!f.Is_MPS);
    for (QWidget* w : {static_cast<QWidget*>(PozycjonowanieWyswietlaczLuzZwrotnyLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaOknoLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaZaliczonyLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaSzukanieLabel),
                       static_cast<QWidget*>(PozycjonowanieWyswietlaczZadanaImage),
                       static_cast<QWidget*>(PozycjonowaniePomiarKomunikatLabel)})
        w->hide();
    PozycjonowaniePomiarMenuButton->setEnabled(true);
    // 4. The extra target of the standard pilgrim method and its points.
    if (m_dodatkowyCel) {
        TPunkt& punkty = f.Punkty;
        TCykl& cykl = f.Cykl;
        const int ostatni = punkty.Count() - 1;
        if (ostatni >= 0) {
            if (cykl.Count() > 0 && cykl[cykl.Count() - 1].Punkt.Count() == punkty.Count()) {
                for (int c = 0; c < cykl.Count(); ++c) {
                    if (cykl[c].Punkt.Count() > ostatni) {
                        m_magazyn->PomiarPozycjonowanieKasujPunkt(c, ostatni);
                        WykresPozycjonowanieUsunPunktPunkt(c, ostatni, _w_przod);
                    }
                }
            }
            punkty.Delete(ostatni);
        }
        m_dodatkowyCel = false;
    }
    // 5.
    f.ChangeMeasurementPage(3);
    ustawPanelCykli(true);
    // 6.
    f.UstawMenu();
    PozycjonowanieOdchylkaStringGridSzerokosc();
    f.WyswietlanieStatus();
    DaneMaszynaUstawWarunki(f.Dane_Maszyna, WarunkiPomiaru());
    WykresPozycjonowanieWyswietl(true);
}

void TPozycjonowaniePage::PozycjonowanieKoniecKonfiguracja(bool reset)
{
    if (!reset && PozycjonowanieMenuPageControl->currentWidget() != PozycjonowanieMenuPomiarTabSheet) {
        form().UstawMenu();
        form().WyswietlanieStatus();
        WykresPozycjonowanieWyswietl(true);
        return;
    }
    if (Is_Rotary_Pomiar.load())
        RotaryBitBtnClick();
    else
        MenuPozycjonowanieBitBtnClick();
}

void TPozycjonowaniePage::Restart()
{
    TMainForm& f = form();
    const bool przerwany = m_pomiarTrwa;
    const bool niezapisane = Is_PomiarPozycjonowanie_OK(f.Cykl) && !f.Is_Zapisane;
    if (!przerwany && !niezapisane) {
        if (Is_Rotary_Pomiar.load())
            RotaryBitBtnClick();
        else
            MenuPozycjonowanieBitBtnClick();
        return;
    }
    // Runs that are not saved survive a signal error: the head and the
    // threads are armed again and a test that was cut off ends as at Stop,
    // so the operator can go on with Next or Repeat, or save.
    Is_Pomiar_Start.store(false);
    PozycjonowanieStart(true);
    if (przerwany)
        ZakonczPomiar();
    else
        ustawPanelCykli(true);
}

bool TPozycjonowaniePage::Is_PozycjonowanieZapis_OK()
{
    TMainForm& f = form();
    if (!Is_PomiarPozycjonowanie_OK(f.Cykl) || f.Is_Zapisane)
        return true;
    const TMsgAnswer a = messenger().ask(
        TMsgKind::Warning, L("ErrUwag", "Warning"),
        L("InfoPomNieZap", "The measurement has not been saved. Do you want to save it?"), TMsgButtons::YesNoCancel);
    switch (a) {
    case TMsgAnswer::Yes:
        // Data the operator wants kept are never dropped by a save that did
        // not happen (cancelled dialog, failed write).
        return f.Pliki().ZapiszMenuItemClick(nullptr);
    case TMsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void TPozycjonowaniePage::PozycjonowaniePomiarMenuButtonClick()
{
    if (m_hooks.menu) {
        m_hooks.menu();
        return;
    }
    powrotDoMenu();
}

void TPozycjonowaniePage::powrotDoMenu()
{
    TMainForm& f = form();
    RestoreDefaultCursor();
    // A test left while it runs ends first, so its targets are the
    // operator's again and no capture runs on under another page.
    auto zakonczTrwajacy = [this] {
        if (Is_Pomiar_Start.load() || m_pomiarTrwa) {
            m_hooks.meteoZakoncz();
            PozycjonowanieStop(false);
        }
    };
    if (f.Is_MPS) {
        if (!Is_Pomiar_OK())
            return;
        zakonczTrwajacy();
        if (Is_PomiarPozycjonowanie_OK(f.Cykl)) {
            TCykl& cel = MPS_os == _os_X ? f.CyklX : MPS_os == _os_Y ? f.CyklY : f.CyklZ;
            cel.Assign(f.Cykl);
            f.Is_Zapisane = false;
        }
        if (m_hooks.mpsStart) {
            m_hooks.mpsStart(false);
        } else if (TPage* mps = f.page(14)) {
            if (mps->metaObject()->indexOfMethod("MPSStart(bool)") >= 0)
                QMetaObject::invokeMethod(mps, "MPSStart", Qt::DirectConnection, Q_ARG(bool, false));
        }
        return;
    }
    if (!Is_Pomiar_OK() || !Is_PozycjonowanieZapis_OK())
        return;
    zakonczTrwajacy();
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const double s0 = DystUnitToDyst(u, PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->Value());
    const double s1 = DystUnitToDyst(u, PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->Value());
    TUstawienia& ust = Ustawienia();
    if (Is_Rotary_Pomiar.load()) {
        Is_Rotary_Pomiar.store(false);
        ust.Dystans_Punkt_Startowy_Rotary = s0;
        ust.Dystans_Punkt_Startowy2_Rotary = s1;
    } else {
        ust.Dystans_Punkt_Startowy_Pozycjonowanie = s0;
        ust.Dystans_Punkt_Startowy2_Pozycjonowanie = s1;
    }
    UstawPomiarRotary(false);
    f.ChangeMeasurementPage(1);
}

void TPozycjonowaniePage::PozycjonowanieCyklRaportButtonClick()
{
    if (m_hooks.raport)
        m_hooks.raport();
    else
        wywolajRaport(&TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieButtonClick);
}

void TPozycjonowaniePage::PozycjonowanieCyklPrzegladajButtonClick()
{
    if (m_hooks.raportPierwszyCykl)
        m_hooks.raportPierwszyCykl();
    else
        wywolajRaport(&TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
}

void TPozycjonowaniePage::PozycjonowanieTypPomiaruComboBoxChange()
{
    const bool d3 = PozycjonowanieTypPomiaruComboBox->currentIndex() != 0;
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(d3);
    PozycjonowanieWykresPageControl->setTabVisible(1, d3);
    PozycjonowanieWykresPageControl->setTabVisible(2, d3);
}

// ---------------------------------------------------------------- edits, digits, status

void TPozycjonowaniePage::SetStartPoints(double start, double drugi)
{
    PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->SetValue(start);
    PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit->SetValue(drugi);
}

void TPozycjonowaniePage::PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange()
{
    const double v = PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit->Value();
    Dystans_Punkt_Startowy.store(DystUnitToDyst(TypDystansUnit(_typ_dystans), v));
    if (TLiniowaPage* lin = liniowa(form()))
        lin->LinioweParametryPunktStartowyRealSpinEdit->SetValue(v);
}

void TPozycjonowaniePage::PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(int kierunek)
{
    ustawCyfry(Cyfry() + (kierunek > 0 ? 1 : -1));
}

void TPozycjonowaniePage::UstawJednostki()
{
    // The captions themselves are set for every page together; the decimals
    // of millimetres follow this page's selector.
    PozycjonowanieWyswietlaczMierzonaCyfry.store(Cyfry());
}

QString TPozycjonowaniePage::PanelStatusu(int i) const
{
    if (i < 0 || i > 3)
        return QString();
    return PozycjonowanieStatusBarPanel[std::size_t(i)]->text();
}

void TPozycjonowaniePage::WyswietlanieStatus()
{
    TMainForm& f = form();
    const QAction* zrodlo = f.menuItem(zaznaczone("PunktyListaMenuItem") ? QStringLiteral("PunktyListaMenuItem")
                                                                         : QStringLiteral("PunktyAutomatycznieMenuItem"));
    PozycjonowanieStatusBarPanel[0]->setText(zrodlo ? bezAmpersandu(zrodlo->text()) : QString());
    const int cykle = f.Cykl.Count();
    const int l = Pozycjonowanie_Liczba_Cykl.load();
    QString t = L("InfoLiczCykl", "Runs") + QStringLiteral(": ") + QString::number(cykle);
    if (l >= cykle)
        t += QStringLiteral(" / ") + QString::number(l);
    PozycjonowanieStatusBarPanel[1]->setText(t);
    PozycjonowanieStatusBarPanel[2]->setText(L("InfoMetPom", "Method") + QStringLiteral(": ")
                                             + tekstMetody(Pozycjonowanie_Metoda.load(), false));
    const QAction* stop = f.menuItem(QStringLiteral("StopCyklMenuItem"));
    PozycjonowanieStatusBarPanel[3]->setText(stop && stop->isChecked() ? bezAmpersandu(stop->text()) : QString());
    PozycjonowanieStatusBarResize();
}

void TPozycjonowaniePage::PozycjonowanieStatusBarResize()
{
    const int cw = PozycjonowanieStatusBar->contentsRect().width();
    const int w0 = cw / 3, w1 = cw / 6, w2 = cw / 4;
    PozycjonowanieStatusBarPanel[0]->setFixedWidth(std::max(0, w0));
    PozycjonowanieStatusBarPanel[1]->setFixedWidth(std::max(0, w1));
    PozycjonowanieStatusBarPanel[2]->setFixedWidth(std::max(0, w2));
    PozycjonowanieStatusBarPanel[3]->setMinimumWidth(0);
}

TRecentFileList* TPozycjonowaniePage::RecentList()
{
    return Is_Rotary_Pomiar.load() ? &form().Lista_Pliki_Rotary : &form().Lista_Pliki_Pozycjonowanie;
}

void TPozycjonowaniePage::UstawMenu()
{
    UstawMenuPozycjonowania(form(), number(), RecentList(), false);
}

void TPozycjonowaniePage::Spacja()
{
    if (PozycjonowaniePomiarZaliczeniePrzycisk->isVisibleTo(this) && PozycjonowaniePomiarZaliczeniePrzycisk->isEnabled())
        PozycjonowaniePomiarZaliczenieButtonClick();
}

void TPozycjonowaniePage::Enter()
{
    if (PozycjonowaniePomiarStartButton->isVisibleTo(this) && PozycjonowaniePomiarStartButton->isEnabled()
        && PozycjonowanieMenuPageControl->currentWidget() == PozycjonowanieMenuPomiarTabSheet)
        PozycjonowaniePomiarStartButtonClick();
}

// ---------------------------------------------------------------- files

TPozycjonowaniePlikStores TPozycjonowaniePage::magazynPlikow()
{
    TMainForm& f = form();
    bool& odwrocony = f.IsReversedErrorSign;
    return TPozycjonowaniePlikStores{f.Cykl,
                                     f.Punkty,
                                     f.Dane_Maszyna,
                                     f.Is_Zapisane,
                                     f.Cykl_Wyswietlany,
                                     odwrocony,
                                     form().PozycjonowanieRaportWykres_Y_Min_Auto,
                                     form().PozycjonowanieRaportWykres_Y_Max_Auto,
                                     f.Lista_Pliki_Pozycjonowanie,
                                     f.Lista_Pliki_Rotary};
}

const TRodzajPliku* TPozycjonowaniePage::RodzajPliku() const
{
    return &RodzajPlikuPozycjonowania();
}

const TRodzajEksportu* TPozycjonowaniePage::RodzajEksportu() const
{
    return &RodzajeEksportu::Pozycjonowanie;
}

bool TPozycjonowaniePage::OdczytDanych(const QString& path, bool dodaj)
{
    TMainForm& f = form();
    TPozycjonowaniePlikStores st = magazynPlikow();
    const TPozycjonowanieOdczytWynik w = PozycjonowanieOdczytDanych(st, path, dodaj);
    if (w.przyjeto()) {
        {
            const QSignalBlocker b(PozycjonowanieTypPomiaruComboBox);
            PozycjonowanieTypPomiaruComboBox->setCurrentIndex(w.selektor3D ? 1 : 0);
        }
        PozycjonowanieTypPomiaruComboBoxChange();
        if (w.punktStartowy)
            Dystans_Punkt_Startowy.store(*w.punktStartowy);
    }
    if (m_hooks.raportPierwszyCykl)
        m_hooks.raportPierwszyCykl();
    else
        wywolajRaport(&TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
    f.UstawMenu();
    return w.przyjeto();
}

bool TPozycjonowaniePage::ZapisDanych(const QString& path)
{
    TMainForm& f = form();
    TPozycjonowaniePlikStores st = magazynPlikow();
    TPozycjonowanieZapisOpcje o;
    o.separator = decimalSeparator();
    o.selektor3D = PozycjonowanieTypPomiaruComboBox->currentIndex() != 0;
    const bool ok = PozycjonowanieZapisDanych(st, path, false, o);
    if (m_hooks.raportPierwszyCykl)
        m_hooks.raportPierwszyCykl();
    else
        wywolajRaport(&TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
    f.UstawMenu();
    return ok;
}

bool TPozycjonowaniePage::EksportDanych(const QString& path)
{
    TPozycjonowaniePlikStores st = magazynPlikow();
    TPozycjonowanieZapisOpcje o;
    o.separator = decimalSeparator();
    o.selektor3D = PozycjonowanieTypPomiaruComboBox->currentIndex() != 0;
    o.przygotujStatystyke = [](const TCykl& runs, TCykl& levelled) {
        const int rodzaj = Ustawienia().Prostoliniowosc_Rodzaj_Statystyki;
        levelled.Clear();
        for (int i = 0; i < runs.Count(); ++i) {
            TC& r = levelled.Add();
            r.Punkt.Assign(runs[i].Punkt);
            poziomuj(runs[i].Punkt_X, r.Punkt_X, rodzaj, PunktX0, PunktX1);
            poziomuj(runs[i].Punkt_Y, r.Punkt_Y, rodzaj, PunktY0, PunktY1);
        }
    };
    const bool ok = PozycjonowanieZapisDanych(st, path, true, o);
    if (m_hooks.raportPierwszyCykl)
        m_hooks.raportPierwszyCykl();
    else
        wywolajRaport(&TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
    return ok;
}

// ---------------------------------------------------------------- the signal thread and the timer

void TPozycjonowaniePage::WyswietlanieWartoscPomiarowa(const TWartoscPomiarowa& w)
{
    if (w.strona != 3)
        return;
    PozycjonowanieWyswietlaczMierzonaDisplay->SetValue(DystToDystUnit(TypDystansUnit(_typ_dystans), w.pozycjonowanie));
}

void TPozycjonowaniePage::MikroSekundaKrok(int pozostalo)
{
    // Only an averaging of this page moves the bar.
    if (!PozycjonowanieUsrednianieProgressBar->isVisibleTo(this))
        return;
    PozycjonowanieUsrednianieProgressBar->SetPosition(std::max(0, pozostalo));
    if (pozostalo > 0)
        return;
    PozycjonowaniePomiarStartButton->setEnabled(true);
    PozycjonowanieUsrednianieProgressBar->hide();
    PozycjonowanieUsrednianieProgressBarLabel->show();
    if (zaznaczone("ReczneZaliczenieMenuItem"))
        PozycjonowaniePomiarZaliczenieButton(true);
}

// ---------------------------------------------------------------- IPositioningCaptureView

int TPozycjonowaniePage::LiczbaCykli() const { return form().Cykl.Count(); }
int TPozycjonowaniePage::LiczbaPunktow() const { return form().Punkty.Count(); }
double TPozycjonowaniePage::Punkt(int n) const { return m_magazyn->Punkt(n); }

bool TPozycjonowaniePage::Menu(PozMenuItem item) const
{
    if (const TPoleceniaMenu* m = PoleceniaMenu(form()))
        return m->isChecked(item);
    if (const IPositioningMenu* m = positioningMenu())
        return m->isChecked(item);
    return false;
}

bool TPozycjonowaniePage::ZnakMinus() const { return LinioweZnakMinus(); }
int TPozycjonowaniePage::MikroSekunda_Licznik() const { return form().MikroSekunda_Licznik; }
void TPozycjonowaniePage::UstawMikroSekunda_Licznik(int v) { form().MikroSekunda_Licznik = v; }
bool TPozycjonowaniePage::MicrosecondTimerActive() const { return form().MikroSekundaTimer->isActive(); }
void TPozycjonowaniePage::StopMikroSekundaTimer() { form().MikroSekundaTimer->stop(); }

void TPozycjonowaniePage::StartUsrednianie(int msl, bool automatyczne)
{
    PozycjonowanieUsrednianieProgressBar->SetMax(std::max(1, msl));
    PozycjonowanieUsrednianieProgressBar->SetPosition(msl);
    PozycjonowanieUsrednianieProgressBarLabel->hide();
    PozycjonowanieUsrednianieProgressBar->show();
    form().StartMikroSekunda(msl);
    if (automatyczne)
        PozycjonowaniePomiarStartButton->setEnabled(false);
}

void TPozycjonowaniePage::PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x, double X,
                                                        double Y)
{
    // The store takes the transverse values from the averaged readings.
    Q_UNUSED(X);
    Q_UNUSED(Y);
    m_magazyn->PomiarPozycjonowanieDodajPunkt(c, n, k, x);
}

void TPozycjonowaniePage::PomiarPozycjonowanieKasujPunkt(int c, int n)
{
    m_magazyn->PomiarPozycjonowanieKasujPunkt(c, n);
}

void TPozycjonowaniePage::AddTargetPoint(double dystans)
{
    m_magazyn->AddTargetPoint(dystans);
}

void TPozycjonowaniePage::PozycjonowaniePomiarZerowanieButtonClick()
{
    Zerowanie();
}

void TPozycjonowaniePage::LinioweParametryZnakPlusSpeedButtonClick()
{
    if (TLiniowaPage* lin = liniowa(form()))
        lin->LinioweParametryZnakPlusSpeedButtonClick(false);
}

void TPozycjonowaniePage::LinioweParametryZnakMinusSpeedButtonClick()
{
    if (TLiniowaPage* lin = liniowa(form()))
        lin->LinioweParametryZnakMinusSpeedButtonClick(false);
}

void TPozycjonowaniePage::PokazEtykiete(TEtykietaPozycjonowania e, bool widoczna)
{
    QLabel* l = nullptr;
    switch (e) {
    case TEtykietaPozycjonowania::LuzZwrotny: l = PozycjonowanieWyswietlaczLuzZwrotnyLabel; break;
    case TEtykietaPozycjonowania::Szukanie: l = PozycjonowanieWyswietlaczZadanaSzukanieLabel; break;
    case TEtykietaPozycjonowania::Okno: l = PozycjonowanieWyswietlaczZadanaOknoLabel; break;
    case TEtykietaPozycjonowania::Zaliczony: l = PozycjonowanieWyswietlaczZadanaZaliczonyLabel; break;
    }
    if (l)
        l->setVisible(widoczna);
}

void TPozycjonowaniePage::ShowTargetPoint(std::optional<double> zadana)
{
    PozycjonowanieWyswietlaczZadanaDisplay->SetValue(zadana ? DystToDystUnit(TypDystansUnit(_typ_dystans), *zadana)
                                                            : 0.0);
}

void TPozycjonowaniePage::WyswietlanieKierunekPomiar(TKierunek_Pomiar k)
{
    PozycjonowanieWyswietlaczZadanaImage->setProperty("Kierunek", int(k));
    PozycjonowanieWyswietlaczZadanaImage->setText(k == _w_przod ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
    PozycjonowanieWyswietlaczZadanaImage->show();
}

void TPozycjonowaniePage::RestoreDefaultCursor()
{
    form().unsetCursor();
}

void TPozycjonowaniePage::PozycjonowaniePomiarZaliczenieButton(bool widoczny)
{
    PozycjonowaniePomiarZaliczeniePrzycisk->setEnabled(widoczny);
    PozycjonowaniePomiarZaliczeniePrzycisk->setVisible(widoczny);
}

void TPozycjonowaniePage::HideZeroButton()
{
    PozycjonowaniePomiarZerowanieButton->hide();
}


// ---------------------------------------------------------------- live charts and grids

bool TPozycjonowaniePage::NumerPunktuOs() const
{
    return PozycjonowanieNumerPunktuMenuItem->isChecked();
}

double TPozycjonowaniePage::xCelu(double dystans) const
{
    return DystToDystUnit(TypDystansUnit(_typ_dystans), dystans);
}

double TPozycjonowaniePage::xWykresu(int p, double dystans) const
{
    return NumerPunktuOs() ? double(p + 1) : xCelu(dystans);
}

QString TPozycjonowaniePage::tekstCeluDodawany(double dystans, bool glowny, bool metodaLiniowa) const
{
    if (glowny && Is_Rotary_Pomiar.load()) {
        if (TypDystansUnit(_typ_dystans) == _asec)
            return ArcsecToDegStr(static_cast<long long>(std::trunc(dystans)));
        return formatFixed(xCelu(dystans), 3);
    }
    const TDystans_Unit du = Dystans_Unit.load();
    const double v = xCelu(dystans);
    if (du != _mm && du != _um)
        return formatFixed(v, 6);
    if (!metodaLiniowa)
        return formatGeneral(v);
    return formatFixed(v, Cyfry());
}

void TPozycjonowaniePage::ustawWiersze(int wiersze)
{
    for (TExtStringGrid* s : Odchylka)
        s->SetRowCount(std::max(2, wiersze));
}

void TPozycjonowaniePage::zapiszRysowany(TKierunek_Pomiar k, int p, double x, double t)
{
    std::vector<TRysowany>& r = rysowane(k);
    if (p < 0)
        return;
    if (int(r.size()) <= p)
        r.resize(std::size_t(p) + 1);
    r[std::size_t(p)] = TRysowany{true, x, t};
}

void TPozycjonowaniePage::usunPunktSerii(TXYSeries* seria, double x)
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

void TPozycjonowaniePage::ustawPunktLinii(TXYSeries* seria, double x, double y)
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

void TPozycjonowaniePage::WykresPozycjonowanieWyswietlanieTytul(int c, int n)
{
    const QString data = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString poz = L("InfoWykPoz", "Positioning");
    std::array<QString, 3> t{
        Is_Rotary_Pomiar.load() ? L("InfoWykPozAng", "Angular positioning") : poz + QStringLiteral(" - X - ") + data,
        poz + QStringLiteral(" - Y - ") + data, poz + QStringLiteral(" - Z - ") + data};
    if (Is_Pomiar_Start.load()) {
        const QString linia = QStringLiteral("\n") + L("InfoCykl", "Cycle") + QStringLiteral(" - ")
                              + QString::number(c + 1) + QStringLiteral(" / ") + L("InfoPunkt", "Point")
                              + QStringLiteral(" - ") + QString::number(n + 1);
        for (QString& s : t)
            s += linia;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        Wykres[i]->setTitle(QString());
        Wykres[i]->setTitle(t[i]);
    }
}

void TPozycjonowaniePage::WykresPozycjonowanieWyswietlanieOsie()
{
    const QString u = DystUnitText(TypDystansUnit(_typ_dystans));
    const QString u1 = DystUnitText(TypDystansUnit(_typ_odchylka));
    const QString pion = L("InfoBlad", "Error") + QStringLiteral(" [ ") + u1 + QStringLiteral(" ]");
    const QString dyst = L("InfoDyst", "Distance") + QStringLiteral(" [ ") + u + QStringLiteral(" ]");
    for (TChart* w : Wykres)
        w->leftAxis()->setTitle(pion);
    if (NumerPunktuOs())
        Wykres[0]->bottomAxis()->setTitle(L("InfoNrPunkt", "Point number"));
    else if (Is_Rotary_Pomiar.load())
        Wykres[0]->bottomAxis()->setTitle(L("InfoKat", "Angle") + QStringLiteral(" [ ") + u + QStringLiteral(" ]"));
    else
        Wykres[0]->bottomAxis()->setTitle(dyst);
    Wykres[1]->bottomAxis()->setTitle(dyst);
    Wykres[2]->bottomAxis()->setTitle(dyst);
}

void TPozycjonowaniePage::ustawNaglowki()
{
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const QString ut = DystUnitText(u);
    const QString u1t = DystUnitText(TypDystansUnit(_typ_odchylka));
    const bool jedno = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    const QString ref = L("Ref", "Ref");
    for (std::size_t i = 0; i < 3; ++i) {
        TExtStringGrid* s = Odchylka[i];
        s->SetColCount(LiczbaKolumnOdchylek(jedno));
        QString pierwsza;
        if (!noref)
            pierwsza = L("InfoNr", "No.");
        else if (i == 0)
            pierwsza = u == _asec ? ref : ref + QStringLiteral("[") + ut + QStringLiteral("]");
        else
            pierwsza = ref + QStringLiteral(" [") + ut + QStringLiteral("]");
        s->SetCells(0, 0, pierwsza);
        s->SetCells(1, 0, QStringLiteral("Xa [") + u1t + QStringLiteral("]"));
        if (!jedno)
            s->SetCells(2, 0, QStringLiteral("Xr [") + u1t + QStringLiteral("]"));
    }
}

void TPozycjonowaniePage::WykresPozycjonowanieDodajPunkt(int c, int p, TKierunek_Pomiar k)
{
    const TCykl& cykl = form().Cykl;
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
    const std::array<TLineSeries*, 3>& linie = przod ? PomiarDoPrzodu : PomiarDoTylu;
    const std::array<TPointSeries*, 3>& punkty = przod ? PomiaryDoPrzodu : PomiaryDoTylu;

    double celSiatki = pt.Dystans;
    double wartoscSiatki = wartosc(pt);
    if (liniowaMetoda) {
        const double x = xWykresu(p, pt.Dystans);
        const double t = xCelu(pt.Dystans);
        linie[0]->add(x, DystToDystUnit(u1, wartosc(pt)));
        linie[1]->add(t, DystToDystUnit(u1, wX));
        linie[2]->add(t, DystToDystUnit(u1, wY));
        zapiszRysowany(k, p, x, t);
    } else {
        const double t = xCelu(pt.Dystans);
        punkty[0]->add(xWykresu(p, pt.Dystans), DystToDystUnit(u1, wartosc(pt)));
        punkty[1]->add(t, DystToDystUnit(u1, wX));
        punkty[2]->add(t, DystToDystUnit(u1, wY));
        // The line: the mean over the cycles so far of the measured values.
        double sD = 0.0, sV = 0.0;
        int n = 0;
        for (int i = 0; i <= c; ++i) {
            const TC& r = cykl[i];
            if (p >= r.Punkt.Count() || !Is_Zmierzona(wartosc(r.Punkt[p])))
                continue;
            sD += r.Punkt[p].Dystans;
            sV += wartosc(r.Punkt[p]);
            ++n;
        }
        if (n == 0) {
            sD = pt.Dystans;
            sV = wartosc(pt);
            n = 1;
        }
        celSiatki = sD / n;
        wartoscSiatki = sV / n;
        const double xm = xWykresu(p, celSiatki);
        const double tm = xCelu(celSiatki);
        const TRysowany stary = p < int(rysowane(k).size()) ? rysowane(k)[std::size_t(p)] : TRysowany{};
        if (stary.jest) {
            usunPunktSerii(linie[0], stary.x);
            usunPunktSerii(linie[1], stary.t);
            usunPunktSerii(linie[2], stary.t);
        }
        ustawPunktLinii(linie[0], xm, DystToDystUnit(u1, wartoscSiatki));
        ustawPunktLinii(linie[1], tm, DystToDystUnit(u1, wX));
        ustawPunktLinii(linie[2], tm, DystToDystUnit(u1, wY));
        zapiszRysowany(k, p, xm, tm);
    }

    const int wiersz = p + 1;
    if (przod) {
        ustawWiersze(p + 2);
        for (std::size_t i = 0; i < 3; ++i) {
            QString tekst;
            if (!noref)
                tekst = QString::number(p + 1);
            else
                tekst = tekstCeluDodawany(celSiatki, i == 0, liniowaMetoda);
            Odchylka[i]->SetCells(0, wiersz, tekst);
        }
        Odchylka[0]->SetCells(1, wiersz, DystToStr(u1, wartoscSiatki));
        Odchylka[1]->SetCells(1, wiersz, DystToStr(u1, wX));
        Odchylka[2]->SetCells(1, wiersz, DystToStr(u1, wY));
        for (TExtStringGrid* s : Odchylka)
            AutoScrollGrid(*s);
    } else {
        Odchylka[0]->SetCells(2, wiersz, DystToStr(u1, wartoscSiatki));
        if (!(Is_Rotary_Pomiar.load() && liniowaMetoda)) {
            Odchylka[1]->SetCells(2, wiersz, DystToStr(u1, wX));
            Odchylka[2]->SetCells(2, wiersz, DystToStr(u1, wY));
        }
        for (TExtStringGrid* s : Odchylka)
            AutoScrollGridWTyl(*s, wiersz);
    }
}

void TPozycjonowaniePage::WykresPozycjonowanieUsunPunktPunkt(int c, int p, TKierunek_Pomiar k)
{
    Q_UNUSED(c);
    // The point is found by what was drawn for target p, not by its place in
    // the series: the series keep their points in order of abscissa, which
    // runs against the point order in a mirrored test over the distance axis.
    std::vector<TRysowany>& r = rysowane(k);
    if (p < 0 || p >= int(r.size()) || !r[std::size_t(p)].jest)
        return;
    const TRysowany d = r[std::size_t(p)];
    r[std::size_t(p)].jest = false;
    const bool przod = k == _w_przod;
    const std::array<TLineSeries*, 3>& linie = przod ? PomiarDoPrzodu : PomiarDoTylu;
    usunPunktSerii(linie[0], d.x);
    usunPunktSerii(linie[1], d.t);
    usunPunktSerii(linie[2], d.t);
    if (przod) {
        if (Pozycjonowanie_Metoda.load() != _poz_liniowa) {
            usunPunktSerii(PomiaryDoPrzodu[0], d.x);
            usunPunktSerii(PomiaryDoPrzodu[1], d.t);
            usunPunktSerii(PomiaryDoPrzodu[2], d.t);
        }
        ustawWiersze(p + 1);
    } else {
        for (TExtStringGrid* s : Odchylka)
            s->SetCells(2, p + 1, QString());
    }
}

void TPozycjonowaniePage::WykresPozycjonowanieWyswietl(bool automatyczny)
{
    TMainForm& f = form();
    // 1.
    for (std::size_t i = 0; i < 3; ++i) {
        LiniaZera[i]->clear();
        PomiarDoPrzodu[i]->clear();
        PomiarDoTylu[i]->clear();
        PomiaryDoPrzodu[i]->clear();
        PomiaryDoTylu[i]->clear();
    }
    m_przod.clear();
    m_tyl.clear();
    for (TExtStringGrid* s : Odchylka)
        s->ClearRowFromIndex(0);
    // 2.
    ustawNaglowki();
    ustawWiersze(2);
    PozycjonowanieOdchylkaStringGridSzerokosc();
    // 3.
    WykresPozycjonowanieWyswietlanieTytul(0, 0);
    WykresPozycjonowanieWyswietlanieOsie();
    // 4.
    double mn = 1e12, mx = -1e12;

    const TCykl& cykl = f.Cykl;
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    const TDystans_Unit u1 = TypDystansUnit(_typ_odchylka);
    const bool liniowaMetoda = Pozycjonowanie_Metoda.load() == _poz_liniowa;
    const bool jedno = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    const bool prost = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    const bool rotary = Is_Rotary_Pomiar.load();
    const int rodzaj = Ustawienia().Prostoliniowosc_Rodzaj_Statystyki;
    bool punkt = false;
    int wiersze = 2;

    // 5.
    for (int c = 0; c < cykl.Count(); ++c) {
        const TC& run = cykl[c];
        // 5.1
        if (prost) {
            poziomuj(run.Punkt_X, f.SredniaXx, rodzaj, PunktX0, PunktX1);
            poziomuj(run.Punkt_Y, f.SredniaYy, rodzaj, PunktY0, PunktY1);
        } else {
            f.SredniaXx.Assign(run.Punkt_X);
            f.SredniaYy.Assign(run.Punkt_Y);
        }
        const bool ostatni = c == cykl.Count() - 1;
        for (int p = 0; p < run.Punkt.Count(); ++p) {
            punkt = true;
            const TP& pt = run.Punkt[p];
            const double x = xWykresu(p, pt.Dystans);
            const double t = xCelu(pt.Dystans);
            for (TKierunek_Pomiar k : {_w_przod, _w_tyl}) {
                const bool przod = k == _w_przod;
                auto wartosc = [przod](const TP& q) { return przod ? q.Xa : q.Xr; };
                // 5.5: a reverse value only when it was measured.
                if (!przod && (jedno || !Is_Zmierzona(pt.Xr)))
                    continue;
                const double v = DystToDystUnit(u1, wartosc(pt));
                mn = std::min(mn, v);
                mx = std::max(mx, v);
                const double lx = p < f.SredniaXx.Count() ? DystToDystUnit(u1, wartosc(f.SredniaXx[p])) : 0.0;
                const double ly = p < f.SredniaYy.Count() ? DystToDystUnit(u1, wartosc(f.SredniaYy[p])) : 0.0;
                const std::array<TLineSeries*, 3>& linie = przod ? PomiarDoPrzodu : PomiarDoTylu;
                const std::array<TPointSeries*, 3>& punkty = przod ? PomiaryDoPrzodu : PomiaryDoTylu;
                // 5.2
                punkty[0]->add(x, v);
                punkty[1]->add(t, lx);
                punkty[2]->add(t, ly);
                const int kol = przod ? 1 : 2;
                const int wiersz = p + 1;
                if (!liniowaMetoda) {
                    // 5.3
                    double sD = 0.0, sV = 0.0;
                    int n = 0;
                    for (int i = 0; i <= c; ++i) {
                        const TC& r = cykl[i];
                        if (p >= r.Punkt.Count() || !Is_Zmierzona(wartosc(r.Punkt[p])))
                            continue;
                        sD += r.Punkt[p].Dystans;
                        sV += wartosc(r.Punkt[p]);
                        ++n;
                    }
                    const double mD = n > 0 ? sD / n : pt.Dystans;
                    const double mV = n > 0 ? sV / n : wartosc(pt);
                    const double xm = xWykresu(p, mD);
                    const double tm = xCelu(mD);
                    const TC& pierwszy = cykl[0];
                    const double x0 = p < pierwszy.Punkt_X.Count() ? wartosc(pierwszy.Punkt_X[p]) : 0.0;
                    const double y0 = p < pierwszy.Punkt_Y.Count() ? wartosc(pierwszy.Punkt_Y[p]) : 0.0;
                    const TRysowany stary = p < int(rysowane(k).size()) ? rysowane(k)[std::size_t(p)] : TRysowany{};
                    if (stary.jest) {
                        usunPunktSerii(linie[0], stary.x);
                        usunPunktSerii(linie[1], stary.t);
                        usunPunktSerii(linie[2], stary.t);
                    }
                    ustawPunktLinii(linie[0], xm, DystToDystUnit(u1, mV));
                    ustawPunktLinii(linie[1], tm, DystToDystUnit(u1, x0));
                    ustawPunktLinii(linie[2], tm, DystToDystUnit(u1, y0));
                    zapiszRysowany(k, p, xm, tm);
                    wiersze = std::max(wiersze, p + 2);
                    ustawWiersze(wiersze);
                    const QString cel = noref ? formatGeneral(xCelu(mD)) : QString::number(p + 1);
                    for (TExtStringGrid* s : Odchylka)
                        s->SetCells(0, wiersz, cel);
                    Odchylka[0]->SetCells(kol, wiersz, DystToStr(u1, mV));
                    Odchylka[1]->SetCells(kol, wiersz, DystToStr(u1, x0));
                    Odchylka[2]->SetCells(kol, wiersz, DystToStr(u1, y0));
                } else if (ostatni) {
                    // 5.4
                    linie[0]->add(x, v);
                    linie[1]->add(t, lx);
                    linie[2]->add(t, ly);
                    zapiszRysowany(k, p, x, t);
                    wiersze = std::max(wiersze, p + 2);
                    ustawWiersze(wiersze);
                    if (!noref) {
                        for (TExtStringGrid* s : Odchylka)
                            s->SetCells(0, wiersz, QString::number(p + 1));
                    } else {
                        Odchylka[0]->SetCells(0, wiersz,
                                              rotary && u == _asec
                                                  ? ArcsecToDegStr(static_cast<long long>(std::trunc(pt.Dystans)))
                                                  : DystToStr(u, pt.Dystans));
                        Odchylka[1]->SetCells(0, wiersz,
                                              DystToStr(u, p < run.Punkt_X.Count() ? run.Punkt_X[p].Dystans : 0.0));
                        Odchylka[2]->SetCells(0, wiersz,
                                              DystToStr(u, p < run.Punkt_Y.Count() ? run.Punkt_Y[p].Dystans : 0.0));
                    }
                    Odchylka[0]->SetCells(kol, wiersz, DystToStr(u1, wartosc(pt)));
                    Odchylka[1]->SetCells(kol, wiersz,
                                          DystToStr(u1, p < run.Punkt_X.Count() ? wartosc(run.Punkt_X[p]) : 0.0));
                    Odchylka[2]->SetCells(kol, wiersz,
                                          DystToStr(u1, p < run.Punkt_Y.Count() ? wartosc(run.Punkt_Y[p]) : 0.0));
                }
            }
        }
    }

    TChart* glowny = Wykres[0];
    if (automatyczny) {
        // 6. The axes follow the data as points come in: the chart puts the
        // ticks on round values itself (no step of an earlier range stays),
        // and point numbers are counted in whole points.
        glowny->leftAxis()->setAutomatic(true);
        glowny->leftAxis()->setIncrement(0.0);
        glowny->leftAxis()->setLabelFormat(QString());
        const bool numery = NumerPunktuOs();
        glowny->bottomAxis()->setIncrement(numery ? 1.0 : 0.0);
        glowny->bottomAxis()->setLabelFormat(numery ? QStringLiteral("%.0f") : QString());
    } else {
        // 7.
        glowny->leftAxis()->setAutomatic(false);
        UstawZakresOsi(glowny->leftAxis(), form().PozycjonowanieWykres_Y_Min_Auto, form().PozycjonowanieWykres_Y_Max_Auto, mn, mx);
        for (std::size_t i = 0; i < 3; ++i)
            WykresLiniaZeraWyswietl(Wykres[i], LiniaZera[i]);
        if (punkt) {
            UstawFormatOsi(glowny->bottomAxis(), NumerPunktuOs());
            UstawFormatOsi(glowny->leftAxis(), false);
        } else {
            glowny->bottomAxis()->setIncrement(1.0);
            glowny->leftAxis()->setIncrement(1.0);
        }
    }
}

void TPozycjonowaniePage::PozycjonowanieOdchylkaStringGridSzerokosc()
{
    const bool jedno = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    for (TExtStringGrid* s : Odchylka)
        UstawSzerokosciSiatkiOdchylek(*s, form().Szerokosc_Scrollbar, jedno);
}

void TPozycjonowaniePage::PozycjonowanieOdchylkaStringGridMouseUp(int kolumna)
{
    if (Is_Pomiar_Start.load())
        return;
    if (kolumna == 0) {
        noref = !noref;
        WykresPozycjonowanieWyswietl(true);
    } else if (kolumna == 1 || kolumna == 2) {
        WykresPozycjonowanieWyswietl(true);
    }
}

void TPozycjonowaniePage::PozycjonowanieNumerPunktuMenuItemClick()
{
    PozycjonowanieNumerPunktuMenuItem->setChecked(true);
    PozycjonowanieDystansMenuItem->setChecked(false);
    Ustawienia().PozycjonowanieNumerPunktuMenuItem = true;
    Ustawienia().PozycjonowanieDystansMenuItem = false;
    WykresPozycjonowanieWyswietl(false);
}

void TPozycjonowaniePage::PozycjonowanieDystansMenuItemClick()
{
    PozycjonowanieDystansMenuItem->setChecked(true);
    PozycjonowanieNumerPunktuMenuItem->setChecked(false);
    Ustawienia().PozycjonowanieDystansMenuItem = true;
    Ustawienia().PozycjonowanieNumerPunktuMenuItem = false;
    WykresPozycjonowanieWyswietl(false);
}

void TPozycjonowaniePage::PozycjonowanieOsYMenuItemClick()
{
    SkalowanieOsiWykresu(Wykres[0]->leftAxis(), 1, form().PozycjonowanieWykres_Y_Max_Auto, form().PozycjonowanieWykres_Y_Min_Auto);
    WykresPozycjonowanieWyswietl(false);
}

bool TPozycjonowaniePage::PozycjonowanieKopiujDoSchowkaMenuItemClick()
{
    return WykresKopiujDoSchowka(Wykres[0]);
}

// ---------------------------------------------------------------- events

bool TPozycjonowaniePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == PozycjonowanieStatusBar)
            PozycjonowanieStatusBarResize();
        for (TExtStringGrid* s : Odchylka) {
            if (watched == s) {
                UstawSzerokosciSiatkiOdchylek(*s, form().Szerokosc_Scrollbar,
                                              Pozycjonowanie_Pomiar_Jednokierunkowy.load());
                break;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        for (TExtStringGrid* s : Odchylka) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            if (!w || (w != s->viewport() && !s->isAncestorOf(w)))
                continue;
            const auto* me = static_cast<QMouseEvent*>(event);
            const QPoint punkt = s->viewport()->mapFromGlobal(me->globalPosition().toPoint());
            PozycjonowanieOdchylkaStringGridMouseUp(s->columnAt(punkt.x()));
            break;
        }
    }
    return TPage::eventFilter(watched, event);
}

void TPozycjonowaniePage::resizeEvent(QResizeEvent* event)
{
    TPage::resizeEvent(event);
    PozycjonowanieStatusBarResize();
}

} // namespace zyl
