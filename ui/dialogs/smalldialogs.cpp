/*
 * Runs the small windows of the program: target value, source of an added run, base length and
 * trim range, plus a progress window that can be nested. Each window lives in a static QPointer,
 * and its opening function builds it, runs it and hands back the answer. The number windows
 * convert a stored value to the display unit and back, and return the original when it was
 * accepted as shown. Program state that an application may replace is reached through the host
 * object. KomunikatOn and KomunikatOff work as pairs around Dodaj and share the saved states and
 * the nesting level below.
 */
#include "ui/dialogs/smalldialogs.h"
#include "ui/log.h"
#include "ui/controls/widgetutil.h"

#include "core/global.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "core/settings.h"
#include "core/units.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/storedvalue.h"
#include "ui/localize.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace zyl {

// ---------------------------------------------------------------- host

double& ISmallDialogsHost::Dlugosc_Podstawka() { return ProgramSettings().Dlugosc_Podstawka; }

bool ISmallDialogsHost::AutomaticAccept() { return ProgramSettings().AutomatyczneZaliczenieMenuItem; }

namespace {

ISmallDialogsHost g_defaultHost;
// Not null at any time: it starts at the default host, and setSmallDialogsHost goes back to that
// one when given null.
ISmallDialogsHost* g_host = &g_defaultHost;





// The window as wide as its title needs: the window manager cuts a title the
// window is too narrow for ("Enter ... length").
void tytulCaly(QDialog& d)
{
    // A minimum, not a size: the opening function fits the window to its
    // contents again before it shows it.
    d.setMinimumWidth(std::max(d.minimumWidth(), TitleWidth(&d)));
}

// OK of a window with number edits: a number an edit changes now (the
// button was reached by its key or took no focus) is shown with its note
// first, and the next OK takes it.
void przyjmij(QDialog& d)
{
    // True from SettleNumberFields means a number has just been altered, so the window stays open
    // for the operator to see it.
    if (!SettleNumberFields(&d))
        d.accept();
}

// Frees the window held in `form` (if any) right away.
template <class F>
void zwolnij(QPointer<F>& form)
{
    // The delete is immediate, unlike deleteLater, so this must not be called from one of the
    // form's own handlers. An empty pointer is fine.
    delete form.data();
    form.clear();
}

} // namespace

ISmallDialogsHost& smallDialogsHost() { return *g_host; }

// The host is not owned: the caller keeps it alive for as long as it is set, and passes null
// before destroying it.
void setSmallDialogsHost(ISmallDialogsHost* host) { g_host = host ? host : &g_defaultHost; }

// ---------------------------------------------------------------- target value

TPodajZadanaForm::TPodajZadanaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PodajZadanaForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    PodajWartoscLabel = NewLabel(this, "PodajWartoscLabel", QStringLiteral("Podaj nową wartość zadaną"));
    JednostkaLabel = NewLabel(this, "JednostkaLabel", QString());
    WartoscRealSpinEdit = new TRealSpinEdit(this);
    WartoscRealSpinEdit->setObjectName(QStringLiteral("WartoscRealSpinEdit"));
    // Apply is not the default button; otherwise the first Enter in the edit could close the
    // window instead of moving the focus to Apply.
    const TClosingRow przyciski = NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"), QStringLiteral("&Anuluj"),
                                                {.okIsDefault = false});
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;
    connect(ZastosujButton, &QPushButton::clicked, this, [this] { przyjmij(*this); });
    // Enter in the edit confirms the value; a second Enter applies it.
    connect(WartoscRealSpinEdit, &TRealSpinEdit::Confirm, this, [this] { ZastosujButton->setFocus(); });

    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(WartoscRealSpinEdit, 1);
    wiersz->addWidget(JednostkaLabel);
    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(PodajWartoscLabel);
    glowny->addLayout(wiersz);
    glowny->addLayout(przyciski.row);

    WczytajJezyk(this);

    const TDystans_Unit u = TypDystansUnit(_typ_dystans, Is_Rotary_Pomiar.load());
    // The unit is fixed at construction and read back in UstawWartosc, so limits, label and both
    // conversions use the same one even if the rotary flag changes later.
    m_unit = u;
    double lo = -50000.0;
    double hi = 50000.0;
    double krok = 1.0;
    int cyfry = 6;
    switch (u) {
    case _mm:
        cyfry = 4;
        break;
    // Fine angular units are entered as whole numbers in steps of 10, and the limits stay at 50
    // 000 of the unit itself, not converted.
    case _asec:
    case _aurad:
        krok = 10.0;
        cyfry = 0;
        break;
    case _dyst_deg:
        cyfry = 3;
        break;
    // Units without a case of their own get inch limits, about -1968.5 to 1968.5, and keep the
    // step of 1 and the six decimals set above.
    default:
        lo = Dyst_mm_inch(-50000.0);
        hi = Dyst_mm_inch(50000.0);
        break;
    }
    WartoscRealSpinEdit->SetMinValue(lo);
    WartoscRealSpinEdit->SetMaxValue(hi);
    WartoscRealSpinEdit->SetIncrement(krok);
    WartoscRealSpinEdit->SetPrecision(cyfry);
    JednostkaLabel->setText(DystUnitText(u));
    // Taken from the label after WczytajJezyk has run, so the title has the same text as the
    // label. It must come before tytulCaly, which measures the title.
    setWindowTitle(PodajWartoscLabel->text());
    tytulCaly(*this);
}

// The host's PozKorygujWyswietlanie is applied in both directions: before the conversion to the
// shown unit, and after the conversion back. A host's version therefore has to undo itself when
// applied twice; one that flips the sign shows 5 as -5 and turns an entered -7 into 7.
double TPodajZadanaForm::UstawWartosc(double wartosc)
{
    ISmallDialogsHost& host = smallDialogsHost();
    const auto u = static_cast<TDystans_Unit>(m_unit);
    // Accepted as shown, the value comes back exactly as it came.
    ShowStoredValue(WartoscRealSpinEdit, wartosc, DystToDystUnit(u, host.PozKorygujWyswietlanie(wartosc)));
    CentreOnScreen(this);
    WartoscRealSpinEdit->setFocus();
    // Cancel gives back the argument itself, not a value that went through the display unit and
    // its rounding.
    if (exec() != QDialog::Accepted)
        return wartosc;
    return StoredValueOf(WartoscRealSpinEdit,
                         [&host, u](double v) { return host.PozKorygujWyswietlanie(DystUnitToDyst(u, v)); });
}

QPointer<TPodajZadanaForm>& PodajZadanaForm()
{
    // The pointer clears itself when the window is destroyed, which is what lets Is_Form tell a
    // living window from a gone one.
    static QPointer<TPodajZadanaForm> form;
    return form;
}

double PodajZadanaOn(double wartosc)
{
    return UruchomOkno(PodajZadanaForm(), wartosc,
                       [wartosc](TPodajZadanaForm& f) { return f.UstawWartosc(wartosc); });
}

// ---------------------------------------------------------------- progress

namespace {

// What has to be put back on the bar when a nested range ends: its upper end, its position and
// which of the two bars is visible.
struct TStanPaska {
    int max = 0;
    int pos = 0;
    bool marquee = false;
};

// Outer states hidden by nested KomunikatOn, innermost last.
std::vector<TStanPaska> g_zewnetrzne;
// Its `pos` is not kept up to date by Dodaj. The live position is in the bar, and KomunikatOn
// copies it here just before the state is saved.
TStanPaska g_biezacy;
// While the window is open this is one more than the number of saved states; 0 means no range is
// running.
int g_poziom = 0;
bool g_zamykanie = false;  // the window is being closed by KomunikatOff

void pokazStan(TKomunikatForm& f, const TStanPaska& s)
{
    f.KomunikatALProgressBar->setVisible(!s.marquee);
    f.ProgressBar->setVisible(s.marquee);
    // The range goes in before the position, so a restored position meets its own range: an outer
    // 300 of 500 must not be set while the bar still has a nested range of 0 to 10.
    f.KomunikatALProgressBar->SetMin(0);
    f.KomunikatALProgressBar->SetMax(s.max);
    f.KomunikatALProgressBar->SetPosition(s.pos);
}

} // namespace

TKomunikatForm::TKomunikatForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KomunikatForm"));
    // No border icons; the window cannot be closed by the operator.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);
    // Not modal, and opened with show(), so the caller's loop keeps running. The operator is kept
    // out of the main window by showEvent, which disables it.
    setModal(false);

    KomunikatALProgressBar = new TALProgressBar(this);
    KomunikatALProgressBar->setObjectName(QStringLiteral("KomunikatALProgressBar"));
    KomunikatALProgressBar->SetBarColorStyle(cs1Color);
    KomunikatALProgressBar->SetBarColor1(QColor(0, 0, 128));
    KomunikatALProgressBar->SetPercentage(true);
    KomunikatALProgressBar->SetShowPosText(true);
    KomunikatALProgressBar->SetPosTextSuffix(QStringLiteral("%"));
    KomunikatALProgressBar->SetFontColor(Qt::red);
    QFont font = KomunikatALProgressBar->font();
    font.setBold(true);
    font.setPixelSize(13);
    KomunikatALProgressBar->setFont(font);
    KomunikatALProgressBar->setMinimumSize(300, 24);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 0);  // running marquee
    ProgressBar->setTextVisible(false);
    ProgressBar->setVisible(false);

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->addWidget(KomunikatALProgressBar, 1);
    glowny->addWidget(ProgressBar, 1);
}

// KomunikatOn's failure path and KomunikatOff both delete the form. Once this destructor has run,
// a hide from ~QDialog no longer reaches hideEvent, so a main window still disabled has to be
// enabled here.
TKomunikatForm::~TKomunikatForm()
{
    if (m_disabled)
        m_disabled->setEnabled(true);
}

void TKomunikatForm::showEvent(QShowEvent* e)
{
    ISmallDialogsHost& host = smallDialogsHost();
    QWidget* glowne = host.OwnerWindow();
    // Only a window that was enabled is disabled and remembered, so one that other code had
    // disabled is not enabled by mistake. A repeated show event finds it disabled already and
    // keeps the first record.
    if (glowne && glowne != this && glowne->isEnabled()) {
        glowne->setEnabled(false);
        m_disabled = glowne;
    }
    setWindowTitle(host.IsRotaryPresent()
                       ? WyswietlString(QStringLiteral("BriskProcessingMsg"),
                                        QStringLiteral("Processing, please wait..."))
                       : QString());
    QDialog::showEvent(e);
}

void TKomunikatForm::hideEvent(QHideEvent* e)
{
    if (m_disabled)
        m_disabled->setEnabled(true);
    // Forgotten once enabled, so the destructor does not enable it a second time after other code
    // may have disabled it.
    m_disabled.clear();
    QDialog::hideEvent(e);
}

void TKomunikatForm::closeEvent(QCloseEvent* e)
{
    // Only KomunikatOff closes the window (not Alt+F4).
    if (!g_zamykanie) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TKomunikatForm::reject()
{
    // Escape must not hide a window the caller still steps.
}

// Ranges above 20 000 are counted in hundreds, by integer division: 20 000 stays 20 000, 20 001
// becomes 200 and 1 000 000 becomes 10 000. For such a range the caller has to step once per
// hundred items, or the bar is full too early.
int RangeMessage(int zakres) { return zakres <= 20000 ? zakres : zakres / 100; }

QPointer<TKomunikatForm>& KomunikatForm()
{
    static QPointer<TKomunikatForm> form;
    return form;
}

// The window is checked as well, because g_poziom keeps its old value if the window was destroyed
// without KomunikatOff.
int LevelMessage() { return Is_Form(KomunikatForm()) ? g_poziom : 0; }

void KomunikatOn(int zakres, bool isMarquee)
{
    QPointer<TKomunikatForm>& form = KomunikatForm();
    try {
        // With no living window, states left over from an earlier one are dropped and counting
        // starts from zero.
        if (!Is_Form(form)) {
            form = new TKomunikatForm;
            g_zewnetrzne.clear();
            g_poziom = 0;
        } else if (g_poziom > 0) {
            // A nested call reuses the window: the running state, with the position the bar has
            // reached, goes on the stack before the new range replaces it.
            g_biezacy.pos = form->KomunikatALProgressBar->Position();
            g_zewnetrzne.push_back(g_biezacy);
        }
        ++g_poziom;
        // The new range starts at 0, and its upper end has already been reduced by RangeMessage.
        g_biezacy = TStanPaska{RangeMessage(zakres), 0, isMarquee};
        pokazStan(*form, g_biezacy);
        if (!form->isVisible()) {
            CentreOnScreen(form);
            form->show();
        }
        form->raise();
    } catch (const std::exception& e) {
        // A failure is logged and does not reach the caller. It ends the outer ranges too: window,
        // stack and level are all reset, after which Dodaj returns at once and KomunikatOff finds
        // nothing to close.
        logCaught(zylUi(), "showing a small window", e);
        zwolnij(form);
        g_zewnetrzne.clear();
        g_poziom = 0;
    } catch (...) {
        logCaught(zylUi(), "showing a small window");
        zwolnij(form);
        g_zewnetrzne.clear();
        g_poziom = 0;
    }
}

void Dodaj()
{
    QPointer<TKomunikatForm>& form = KomunikatForm();
    if (!Is_Form(form))
        return;
    TALProgressBar* bar = form->KomunikatALProgressBar;
    // Extra steps stop at the end: after KomunikatOn(3) a fourth call leaves 3. The inner max
    // keeps the position from being pulled below the minimum when the upper end is negative. For a
    // marquee the hidden bar is stepped, with nothing to see.
    bar->SetPosition(std::min(bar->Position() + 1, std::max(bar->Max(), bar->Min())));
}

void KomunikatOff()
{
    // From another thread the call is posted and returns at once, so the window can still be open
    // afterwards. Without an application object there is nothing to post to, and the work is done
    // directly.
    if (!isMainThread() && QCoreApplication::instance()) {
        runOnMainThread([] { KomunikatOff(); }, MainThreadCall::Post);
        return;
    }
    QPointer<TKomunikatForm>& form = KomunikatForm();
    if (!Is_Form(form)) {
        // The window has already gone, so only the bookkeeping is left to clear.
        g_zewnetrzne.clear();
        g_poziom = 0;
        return;
    }
    if (g_poziom > 1 && !g_zewnetrzne.empty()) {
        // A nested range ends: the outer caller goes on where it was.
        --g_poziom;
        // If an outer range stood at 120 of 500 when a nested one of 30 began, the bar returns to
        // 120 of 500 here, however far the nested one got.
        g_biezacy = g_zewnetrzne.back();
        g_zewnetrzne.pop_back();
        pokazStan(*form, g_biezacy);
        return;
    }
    g_zewnetrzne.clear();
    g_poziom = 0;
    // Set just around close(), the one moment when closeEvent may pass the event on.
    g_zamykanie = true;
    form->close();
    g_zamykanie = false;
    // Every outermost KomunikatOff frees the window, so the next KomunikatOn builds a new one.
    zwolnij(form);
}

// Handling events can run other code, including a KomunikatOff posted by another thread, so the
// progress window may be gone when this returns. Dodaj checks for that before it steps.
void TMessageProgressSink::processEvents() { QCoreApplication::processEvents(); }

TMessageProgressSink& messageProgressSink()
{
    static TMessageProgressSink sink;
    return sink;
}

// ---------------------------------------------------------------- run source

TWstawCyklForm::TWstawCyklForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WstawCyklForm"));
    PodajWartoscLabel = NewLabel(this, "PodajWartoscLabel", QStringLiteral("Podaj źródło dodawanego cyklu"));
    PomiarButton = NewButton(this, "PomiarButton", QStringLiteral("&Pomiar"));
    PlikButton = NewButton(this, "PlikButton", QStringLiteral("Pli&k"));
    AnulujButton = NewButton(this, "AnulujButton", QStringLiteral("&Anuluj"));
    connect(PomiarButton, &QPushButton::clicked, this, [this] {
        // The answer is stored before accept() ends exec(), because WstawCyklOn reads it as soon
        // as exec() returns.
        Cykl_Wstaw_Z = _cykl_pomiar;
        accept();
    });
    connect(PlikButton, &QPushButton::clicked, this, [this] {
        Cykl_Wstaw_Z = _cykl_plik;
        accept();
    });
    SetDropsNumbers(AnulujButton);
    connect(AnulujButton, &QPushButton::clicked, this, [this] {
        Cykl_Wstaw_Z = _cykl_none;
        reject();
    });

    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(PomiarButton);
    przyciski->addWidget(PlikButton);
    przyciski->addWidget(AnulujButton);
    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(PodajWartoscLabel);
    glowny->addLayout(przyciski);

    WczytajJezyk(this);
    setWindowTitle(PodajWartoscLabel->text());
    tytulCaly(*this);
}

QPointer<TWstawCyklForm>& WstawCyklForm()
{
    static QPointer<TWstawCyklForm> form;
    return form;
}

TWstawCykl WstawCyklOn()
{
    return UruchomOkno(WstawCyklForm(), _cykl_none, [](TWstawCyklForm& f) {
        CentreOnScreen(&f);
        // The close box and Escape reject without touching the answer.
        return f.exec() == QDialog::Accepted ? f.Cykl_Wstaw_Z : _cykl_none;
    });
}

// ---------------------------------------------------------------- base length

TDlugoscPodstawkaForm::TDlugoscPodstawkaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlugoscPodstawkaForm"));
    DlugoscPodstawkiLabel = NewLabel(this, "DlugoscPodstawkiLabel", QStringLiteral("Podaj długość podstawki"));
    JednostkaLabel = NewLabel(this, "JednostkaLabel", QString());
    WartoscRealSpinEdit = new TOldRealSpinEdit(this);
    WartoscRealSpinEdit->setObjectName(QStringLiteral("WartoscRealSpinEdit"));
    const TClosingRow przyciski = NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"), QStringLiteral("&Anuluj"),
                                                {.okIsDefault = false});
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;
    connect(ZastosujButton, &QPushButton::clicked, this, [this] { przyjmij(*this); });

    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(WartoscRealSpinEdit, 1);
    wiersz->addWidget(JednostkaLabel);
    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(DlugoscPodstawkiLabel);
    glowny->addLayout(wiersz);
    glowny->addLayout(przyciski.row);

    WczytajJezyk(this);

    // The opening function has set the angular method: a linear unit.
    const TDystans_Unit u = TypDystansUnit(_typ_dystans, false);
    // DlugoscPodstawkaOn reads this unit through Unit() for both conversions, so it must be the
    // one the limits below are made for.
    m_unit = u;
    // Both limits start in millimetres and are converted below when the unit is another one: 0.1
    // to 500 mm becomes about 0.0039 to 19.685 inches.
    double lo = 0.1;
    double hi = 500.0;
    if (u == _mm) {
        WartoscRealSpinEdit->SetPrecision(1);
    } else {
        // The edit's shown text is the value in force: whole inches would
        // turn 100 mm into 4 inch (101.6 mm) on OK.
        WartoscRealSpinEdit->SetPrecision(4);
        lo = Dyst_mm_inch(lo);
        hi = Dyst_mm_inch(hi);
    }
    ISmallDialogsHost& host = smallDialogsHost();
    if (host.AutomaticAccept()) {
        // The base must be at least what the feed travels in a second; kept
        // inside the edit's range and in the edit's unit.
        const double feed = host.Predkosc_Posuwu();
        // Rounded up in millimetres before any conversion: a feed of 6050 gives 100.83 and so 101
        // mm, or about 3.976 inches. A feed that is not finite gives 0, which the clamp below
        // lifts to the ordinary lower limit.
        const double minMm = std::isfinite(feed) ? std::ceil(feed / 60.0) : 0.0;
        const double min = u == _mm ? minMm : Dyst_mm_inch(minMm);
        // A very high feed stops at the upper limit: 60 000 asks for 1000 mm, is held at 500, and
        // leaves 500 as the sole value the edit takes.
        lo = std::clamp(min, lo, hi);
    }
    WartoscRealSpinEdit->SetMinValue(lo);
    WartoscRealSpinEdit->SetMaxValue(hi);
    WartoscRealSpinEdit->SetIncrement(1.0);
    JednostkaLabel->setText(DystUnitText(u));
    setWindowTitle(DlugoscPodstawkiLabel->text());
    tytulCaly(*this);
}

QPointer<TDlugoscPodstawkaForm>& DlugoscPodstawkaForm()
{
    static QPointer<TDlugoscPodstawkaForm> form;
    return form;
}

void UstawDlugoscPodstawki(double mm)
{
    // The setting and the interval of the straightness points are two copies of one length;
    // changing it through this function keeps them equal.
    smallDialogsHost().Dlugosc_Podstawka() = mm;
    StraightnessDistanceCoordinate.Interval = mm;
}

bool DlugoscPodstawkaOn()
{
    // A second call while the window is open is refused before the method setting is touched.
    if (Is_Form(DlugoscPodstawkaForm()))
        return false;
    TProstoliniowosc_Metoda& metoda = ProgramSettings().Prostoliniowosc_Metoda;
    const TProstoliniowosc_Metoda stara = metoda;
    // This changes the live setting, so other code that runs while the window is open sees the
    // angular method too. It has to be set before UruchomOkno, since the form's constructor picks
    // its unit, and it is put back below after either answer.
    metoda = _prost_katowa;
    const bool ok = UruchomOkno(DlugoscPodstawkaForm(), false, [](TDlugoscPodstawkaForm& f) {
        double& dlugosc = smallDialogsHost().Dlugosc_Podstawka();
        const auto u = static_cast<TDystans_Unit>(f.Unit());
        // Accepted as shown, the length keeps its millimetres exactly.
        ShowStoredValue(f.WartoscRealSpinEdit, dlugosc, DystToDystUnit(u, dlugosc));
        CentreOnScreen(&f);
        // Starts as the present length, so Cancel writes back the same number below and leaves the
        // interval alone.
        double wynik = dlugosc;
        if (f.exec() == QDialog::Accepted) {
            wynik = StoredValueOf(f.WartoscRealSpinEdit, [u](double v) { return DystUnitToDyst(u, v); });
            // The run steps by the base length last entered, here or in the
            // parameters dialog, so the points agree with the status bar.
            UstawDlugoscPodstawki(wynik);
        }
        // Runs after Cancel as well: old_dlugosc_podstawki_wczytaj_plik then takes the unchanged
        // length.
        dlugosc = wynik;
        old_dlugosc_podstawki_wczytaj_plik = wynik;
        // True says that the window was run, not that a new length was accepted.
        return true;
    });
    metoda = stara;
    return ok;
}

// ---------------------------------------------------------------- trim range

TPrzytnijForm::TPrzytnijForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrzytnijForm"));
    // No close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Przytnij"));
    OdLabel = NewLabel(this, "OdLabel", QStringLiteral("Od:"));
    DoLabel = NewLabel(this, "DoLabel", QStringLiteral("Do:"));
    // Point numbers: whole, within the run; what is typed beyond is brought
    // in and said, never read as another number ("1e9" is no 19).
    OdEdit = new TOldRealSpinEdit(this);
    OdEdit->setObjectName(QStringLiteral("OdEdit"));
    DoEdit = new TOldRealSpinEdit(this);
    DoEdit->setObjectName(QStringLiteral("DoEdit"));
    for (TOldRealSpinEdit* e : {OdEdit, DoEdit}) {
        e->SetWholeNumbers(true);
        e->SetMinus(false);
    }
    // Ok is not the default button, so Enter in one of the edits does not by itself close the
    // window with a half-entered range.
    const TClosingRow przyciski = NewClosingRow(this, "OKButton", QStringLiteral("Ok"), QStringLiteral("Anuluj"),
                                                {.okIsDefault = false});
    OKButton = przyciski.ok;
    AnulujButton = przyciski.cancel;
    connect(OKButton, &QPushButton::clicked, this, [this] { przyjmij(*this); });

    auto* pola = new QHBoxLayout;
    pola->addWidget(OdLabel);
    pola->addWidget(OdEdit, 1);
    pola->addWidget(DoLabel);
    pola->addWidget(DoEdit, 1);
    auto* glowny = new QVBoxLayout(this);
    glowny->addLayout(pola);
    glowny->addLayout(przyciski.row);

    WczytajJezyk(this);
    tytulCaly(*this);
}

void TPrzytnijForm::WyswietlOkno(int& poczatek, int& koniec)
{
    for (TOldRealSpinEdit* e : {OdEdit, DoEdit}) {
        // Both edits get the whole run as limits, read before `poczatek` and `koniec` change. The
        // edits do not check each other, so a reversed pair can be typed and is sorted out after
        // Ok.
        e->SetMinValue(poczatek);
        e->SetMaxValue(koniec);
    }
    OdEdit->SetValue(poczatek);
    DoEdit->SetValue(koniec);
    CentreOnScreen(this);
    if (exec() != QDialog::Accepted)
        return;
    // Rounded to the nearest number because the edit holds a double: a bare cast would turn
    // 6.9999999 into 6.
    const int od = static_cast<int>(std::lround(OdEdit->Value()));
    const int doo = static_cast<int>(std::lround(DoEdit->Value()));
    // Only a narrower, non-reversed range is taken.
    if (od >= poczatek && doo <= koniec && od <= doo) {
        // In a run of 1 to 50, an entry of 10 to 40 is taken and 7 to 7 leaves one point. An entry
        // of 40 to 10 does not get here, and the caller keeps 1 to 50 without a message.
        poczatek = od;
        koniec = doo;
    }
}

QPointer<TPrzytnijForm>& PrzytnijForm()
{
    static QPointer<TPrzytnijForm> form;
    return form;
}

bool PrzytnijWynikiOn(int& poczatek, int& koniec)
{
    QPointer<TPrzytnijForm>& form = PrzytnijForm();
    // Refused while the window is open, with the caller's numbers untouched; a failure further
    // down also returns false but sets both to 0.
    if (Is_Form(form))
        return false;
    try {
        form = new TPrzytnijForm;
        form->WyswietlOkno(poczatek, koniec);
        zwolnij(form);
        // Also true after Cancel, when both numbers are as they came; a caller that needs to know
        // whether anything was trimmed has to compare them.
        return true;
    } catch (const std::exception& e) {
        logCaught(zylUi(), "the trim window", e);
        // The range is zeroed even if the window had already changed it, so a caller that ignores
        // the result does not go on with a half-made choice.
        poczatek = 0;
        koniec = 0;
        zwolnij(form);
        return false;
    } catch (...) {
        logCaught(zylUi(), "the trim window");
        poczatek = 0;
        koniec = 0;
        zwolnij(form);
        return false;
    }
}

bool PositioningWarningOn() { return false; }

} // namespace zyl
