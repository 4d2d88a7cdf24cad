// The measurement menu commands: radio groups and toggles writing the active
// positioning configuration, the acceptance buttons, the page routines they
// reach, the sign reversal and trimming of stored runs, the machine list of
// the report, the picture library and the weather/optics data switches.

#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/shell/emptypage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/picturelibrary.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "link/meteothread.h"
#include "measure/positioning/pointstore.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

using Frame = std::tuple<int, int, int, int>;

// Supplies a window with hooks that touch no device and keeps each frame it sends, in sending
// order. The lambda in hooks() captures `this`, so a Recorder must outlive the form built from it
// and must not be moved meanwhile.
struct Recorder {
    std::vector<Frame> frames;
    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            // True reports the frame as sent, so the commands carry on as they would with a
            // working link.
            return true;
        };
        h.serviceOff = [] {};
        h.resetErrorFlags = [] {};
        h.signalOff = [] {};
        h.signalReset = [] {};
        // With no rotary device reported, tests that compare frames and routines are not mixed up
        // with rotary traffic.
        h.rotaryPresent = [] { return false; };
        h.rotaryZero = [] {};
        h.disconnectHead = [] {};
        return h;
    }
};

// A measurement page that has the page routines and records their calls.
class TStronaTestowa : public TPage, public IPageCommands {
public:
    // The object name is built from the page number, for instance "Testowa" followed by the value
    // of `n`, so several recording pages in one window can be told apart.
    TStronaTestowa(TMainForm& f, TPage::Id n) : TPage(f, n, QStringLiteral("Testowa%1").arg(n)) {}

    // Calls are appended as short texts with their arguments, booleans as 0 or 1. The tests
    // compare the whole list, so a missing, repeated or misplaced call shows up as well as a wrong
    // argument.
    QStringList log;
    // The answer given by Is_PomiarMPS_OK for whatever argument it gets; a test clears it to act
    // out an incomplete three-axis measurement.
    bool mpsOk = true;

    template <class W>
    W* dodaj(const QString& name)
    {
        // The page becomes the parent and so the owner; the test must not delete the widget. The
        // object name is what the overrides below search for, so it has to match their literals
        // exactly.
        auto* w = new W(this);
        w->setObjectName(name);
        return w;
    }

    void PozycjonowanieTabelaPomiarStart() override { log << QStringLiteral("PozTabela"); }
    void PozycjonowanieRaportWyswietlWyniki() override { log << QStringLiteral("RaportWyniki"); }
    void WykresPredkoscWyswietl(bool z) override { log << QStringLiteral("Predkosc %1").arg(z); }
    void ProstoliniowoscTabelaPomiarStart() override { log << QStringLiteral("ProstTabela"); }
    void ProstoliniowoscUstawTypKorekty() override { log << QStringLiteral("TypKorekty"); }
    // The number is the straightness page's own acceptance code. As the tests below show, 0 is
    // automatic, 1 is time and 2 is manual, which differs from the positioning configuration,
    // where 0 is manual and 1 automatic.
    void AcceptanceChosen(int metoda) override { log << QStringLiteral("Zaliczenie %1").arg(metoda); }
    void ProstoliniowoscPrzegladanie() override { log << QStringLiteral("ProstPrzegladanie"); }
    void WykresProstoliniowoscWyswietl(int c, bool z) override
    {
        log << QStringLiteral("ProstWykres %1 %2").arg(c).arg(z);
    }
    void MapaPlaskosciStart(bool r) override { log << QStringLiteral("MapaStart %1").arg(r); }
    void PomiarMapaPlaskosciKasuj(int l) override { log << QStringLiteral("MapaKasuj %1").arg(l); }
    void SquarenessStart() override { log << QStringLiteral("Prostopadlosc"); }
    void SetFftMethod(TFFT_Metoda m) override { log << QStringLiteral("FFTMetoda %1").arg(int(m)); }
    void WykresFFTWyswietl(bool z, bool o) override { log << QStringLiteral("FFTWykres %1 %2").arg(z).arg(o); }
    void FFTPrzegladanie() override { log << QStringLiteral("FFTPrzegladanie"); }
    bool Is_PomiarMPS_OK(int) override { return mpsOk; }
    void WykresMPSWyswietl(bool p, bool t) override { log << QStringLiteral("MPS %1 %2").arg(p).arg(t); }
    void DynamicPrzegladanie() override { log << QStringLiteral("DynamicPrzegladanie"); }
    void ReleaseStraightnessAnalysis() override { log << QStringLiteral("ZwolnijAnalize"); }

    // The controls the commands set, shown on the widgets a test added (a
    // page shows them its own way; these are not logged).
    template <class W>
    W* widget(const char* name) const
    {
        // The result is null when the test added no such widget or one of another type. The
        // callers below test for that, so a test adds just the controls it looks at.
        return findChild<W*>(QString::fromLatin1(name));
    }
    void showDialog(const char* name, bool on) const
    {
        if (auto* w = widget<QWidget>(name))
            w->setVisible(on);
    }
    int PozycjonowanieRaportNorma() const override
    {
        const auto* c = widget<QComboBox>("PozycjonowanieRaportNormaComboBox");
        // Without the combo box the answer is -1, the same value Qt gives for a combo box with
        // nothing selected.
        return c ? c->currentIndex() : -1;
    }
    void WyswietlListeMaszyn() override
    {
        // The qualification is needed: inside the class the plain name means this override, and
        // the free function of the same name would be hidden by it.
        zyl::WyswietlListeMaszyn(widget<QComboBox>("PozycjonowanieRaportMaszynaComboBox"), MachineList.get());
    }
    void TabelaOdchylek(bool on) override
    {
        // The report's grids show in its browse tab only.
        const auto* tabs = widget<QTabWidget>("PozycjonowanieMenuRaportPageControl");
        // A page without the tab control counts as browsing, so the grid simply follows `on`. A
        // tab control that was added must already hold a tab, because currentWidget() is null on
        // an empty one and is used here unchecked.
        const bool przegladanie = !tabs || tabs->currentWidget()->objectName()
                                               == QLatin1String("PozycjonowanieRaportPrzegladanieTabSheet");
        showDialog("PozycjonowanieRaportOdchylkaStringGrid", on && przegladanie);
        showDialog("ProstoliniowoscOdchylkaStringGrid", on);
    }
    void ZaliczenieWidoczne(bool przycisk, bool postep) override
    {
        showDialog("ProstoliniowoscPomiarZaliczenieButton", przycisk);
        showDialog("PredkoscPomiarZaliczenieButton", przycisk);
        // The time label is hidden whatever the two arguments say; the progress bar alone follows
        // `postep`.
        showDialog("ProstoliniowoscPomiarCzasLabel", false);
        showDialog("ProstoliniowoscPomiarCzasProgressBar", postep);
    }
    void WykresCzasowy(bool on) override { showDialog("FFTCzasPanel", on); }
    void PokazStatusKalibracjiZnaku(const QString& obrazek) override
    {
        SetPngIcon(widget<QAbstractButton>("StraightnessSignCalibrationPngBitBtn"), obrazek);
    }
    void UstawOsiePionowe(bool pionowe) override
    {
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group. The
        // exclusivity is therefore lifted for the change and then put back as it was, so both
        // buttons of a pair end up exactly as asked, in whichever order they are set.
        auto ustaw = [this](const char* nazwa, bool zaznaczony) {
            if (auto* r = widget<QRadioButton>(nazwa)) {
                const bool wylaczny = r->autoExclusive();
                r->setAutoExclusive(false);
                r->setChecked(zaznaczony);
                r->setAutoExclusive(wylaczny);
            }
        };
        // Both axes get the same orientation in one go: the vertical buttons take `pionowe` and
        // the horizontal ones its opposite, so a pair can't be left with two marks or none.
        ustaw("OsPierwszaWyborPionowaRadioButton", pionowe);
        ustaw("OsDrugaWyborPionowaRadioButton", pionowe);
        ustaw("OsPierwszaWyborPoziomaRadioButton", !pionowe);
        ustaw("OsDrugaWyborPoziomaRadioButton", !pionowe);
    }
    void UstawMetodyProstopadlosci(const QStringList& metody, int wybrana) override
    {
        if (auto* c = widget<QComboBox>("MapaPlaskosciComboBox")) {
            // Clearing first matters, since addItems appends: a second call would otherwise double
            // the list. The index is set last because it refers to the new items.
            c->clear();
            c->addItems(metody);
            c->setCurrentIndex(wybrana);
        }
    }
    void UkladProstopadlosci() override
    {
        showDialog("MapaPlaskosciParametryPanel", false);
        showDialog("MapaPlaskosciTabelaKompensacjiButton", true);
    }
    void UstawCzasyFFT(const QStringList& timings, int wybrany) override
    {
        if (auto* c = widget<QComboBox>("FFTCzasPomiaruComboBox")) {
            c->clear();
            c->addItems(timings);
            c->setCurrentIndex(wybrany);
        }
    }
    bool WyswietlDoPrzodu() const override
    {
        const auto* c = widget<QCheckBox>("WyswietlDoPrzoduCheckBox");
        // A missing check box counts as not checked, so a test that adds just one of the two
        // direction boxes gets false for the other.
        return c && c->isChecked();
    }
    bool WyswietlDoTylu() const override
    {
        const auto* c = widget<QCheckBox>("WyswietlDoTyluCheckBox");
        return c && c->isChecked();
    }
};

// A form with the commands connected and scripted dialogs.
struct InWindow {
    // Declared before `form` on purpose: members are destroyed in reverse order, so the recorder
    // is still there while the form goes down and may yet send a frame through the hook that
    // points to it.
    Recorder rec;
    std::unique_ptr<TMainForm> form;
    // Borrowed, not owned. It is taken from ConnectMenuCommands for this form and must not be used
    // after `form` is reset.
    TMenuCommands* cmd = nullptr;
    QStringList dialogi;

    InWindow()
    {
        form = std::make_unique<TMainForm>(rec.hooks());
        cmd = &ConnectMenuCommands(*form);
        TMenuCommandHooks& h = cmd->hooks();
        h.DaneMaszynaOn = [this](TDane_Maszyna&, QWidget*) { dialogi << QStringLiteral("DaneMaszyna"); return true; };
        h.DaneMaszynaBladOn = [this](int n, QWidget*) {
            dialogi << QStringLiteral("DaneMaszynaBlad %1").arg(n);
            return true;
        };
        h.PunktyOn = [this] { dialogi << QStringLiteral("Punkty"); return true; };
        h.DlugoscPodstawkaOn = [this] { dialogi << QStringLiteral("DlugoscPodstawka"); return true; };
        h.PrzytnijWynikiOn = [this](int&, int&) { dialogi << QStringLiteral("Przytnij"); return true; };
        h.TabelaKompensacjiOn = [this] { dialogi << QStringLiteral("TabelaKompensacji"); };
        h.GcodesOn = [this] { dialogi << QStringLiteral("Gcodes"); };
        h.DPGcodesOn = [this] { dialogi << QStringLiteral("DPGcodes"); };
    }

    // Puts a recording page at `n` and selects it.
    TStronaTestowa* strona(TPage::Id n, bool wybierz = true)
    {
        auto* p = new TStronaTestowa(*form, n);
        // ReplacePage hands back the page that was in that place, and deleting it is up to the
        // caller. Pointers to the earlier page of the same number are dead from here on.
        delete form->ReplacePage(p);
        // With `wybierz` false the page is in the window but not the active one. Tests use this to
        // see whether a command goes to the page that owns a chart or table and not merely to the
        // current page.
        if (wybierz)
            form->ChangeMeasurementPage(n);
        return p;
    }
    // The window's own positioning page (its controls are reached by name).
    TPositioningPage* pozycjonowanie(bool wybierz = true)
    {
        auto* p = form->pageOf<TPositioningPage>();
        // The page may be null, which is why the callers check the result with QVERIFY before they
        // look up its controls.
        if (p && wybierz)
            form->ChangeMeasurementPage(TPage::Positioning);
        return p;
    }
    QAction* a(const char* name) const { return form->menuItem(QString::fromLatin1(name)); }
    // A click on an item the page's menu offers (a disabled item ignores it).
    void klik(QAction* item)
    {
        item->setEnabled(true);
        item->trigger();
    }
    void klik(const char* name) { klik(a(name)); }
    void klik(const QString& name) { klik(form->menuItem(name)); }
};

TP punkt(double d, double xa, double xr)
{
    TP p;
    p.Dystans = d;
    p.Xa = xa;
    p.Xr = xr;
    return p;
}

TPunkt lista(std::initializer_list<TP> punkty)
{
    TPunkt l;
    for (const TP& p : punkty)
        l.Add(p);
    return l;
}

// Equal, a not-a-number equal to a not-a-number.
bool rowne(double a, double b)
{
    // A plain == is false for two NaN values, so without the first part a list holding NaN would
    // never equal itself. The comparison is otherwise exact, with no tolerance, which suits a
    // change of sign because it doesn't round.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool rowne(const TPunkt& a, const TPunkt& b)
{
    // The lengths are compared first, so the loop can index both lists with the same `i` and never
    // runs past the shorter one.
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!rowne(a[i].Dystans, b[i].Dystans) || !rowne(a[i].Xa, b[i].Xa) || !rowne(a[i].Xr, b[i].Xr))
            return false;
    return true;
}

} // namespace

// Lets TPunkt travel through the QVariant-based data tables: addColumn<TPunkt> and QFETCH(TPunkt,
// ...) need the type registered. The macro specialises a template of Qt's and so has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TPunkt)

class TestMenuCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again for each data row. The commands work
    // on global state, so it is brought to known values here, before a test builds its window.
    void init()
    {
        Is_Pomiar_Start = false;
        Is_Rotary_Pomiar = false;
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
        // The window takes its menu marks from these settings as it is built, so a test that needs
        // other marks must change the settings before it creates InWindow.
        ProgramSettings() = TSettingsValues{};
        ProstoliniowoscPierwszeUruchomienie = true;
        ProstoliniowoscCalibrationSign = _scs_undefined;
        typ_pomiaru_rownoleglosc = _brak;
        // No messenger is installed by default; a test that expects a question sets its own
        // scripted one.
        setMessenger(nullptr);
    }

    void cleanup()
    {
        Is_Pomiar_Start = false;
        Is_Rotary_Pomiar = false;
        // The machine list is global and one test creates and fills it, so it is dropped again to
        // keep its entry out of the following tests.
        MachineList.reset();
        setMessenger(nullptr);
    }

    // ------------------------------------------------ radio groups and the configuration

    void acceptanceGroupWritesTheActiveConfiguration()
    {
        InWindow o;
        // The rotary configuration starts at 1, the opposite of what the first click writes. If
        // the command wrote to the wrong configuration, or to both, the check for 1 below would
        // fail.
        KonfRotary->setPointAcceptance(1);

        // A menu click: the group checks the item, the command writes KonfPoz.
        o.klik("ReczneZaliczenieMenuItem");
        QVERIFY(o.a("ReczneZaliczenieMenuItem")->isChecked());
        QVERIFY(!o.a("AutomatyczneZaliczenieMenuItem")->isChecked());
        QCOMPARE(KonfPoz->ZaliczaniePunktow(), 0);
        QCOMPARE(KonfRotary->ZaliczaniePunktow(), 1);

        // While a rotary axis is measured the rotary configuration is the one.
        Is_Rotary_Pomiar = true;
        o.cmd->ReczneZaliczenieMenuItemClick();
        QCOMPARE(KonfRotary->ZaliczaniePunktow(), 0);
        // KonfPoz is pinned to 0 before automatic acceptance writes 1, so a stray write to it
        // would be seen.
        KonfPoz->setPointAcceptance(0);
        o.cmd->AutomatyczneZaliczenieMenuItemClick();
        QVERIFY(o.a("AutomatyczneZaliczenieMenuItem")->isChecked());
        QVERIFY(!o.a("ReczneZaliczenieMenuItem")->isChecked());
        QCOMPARE(KonfRotary->ZaliczaniePunktow(), 1);
        QCOMPARE(KonfPoz->ZaliczaniePunktow(), 0);

        // Time acceptance leaves the configuration alone.
        o.klik("CzasoweZaliczenieMenuItem");
        QVERIFY(o.a("CzasoweZaliczenieMenuItem")->isChecked());
        QVERIFY(!o.a("AutomatyczneZaliczenieMenuItem")->isChecked());
        QCOMPARE(KonfRotary->ZaliczaniePunktow(), 1);

        // The configuration sub-item checks automatic acceptance, the
        // straightness page's own, and reaches that page's optics set-up.
        TStronaTestowa* p = o.strona(TPage::Straightness);
        o.cmd->KonfiguracjaAZPMenuItemClick();
        QVERIFY(o.a("AutomatyczneZaliczenieMenuItem")->isChecked());
        // The order counts: the page first takes automatic acceptance, code 0 in its own
        // numbering, and then sets the type of correction.
        QCOMPARE(p->log, (QStringList{QStringLiteral("Zaliczenie 0"), QStringLiteral("TypKorekty")}));
    }

    // On the straightness page an acceptance item is that page's own: the
    // page takes it and the positioning configuration keeps its choice; a
    // positioning configuration loaded meanwhile reaches only the menu.
    void acceptanceOnTheStraightnessPageIsItsOwn()
    {
        InWindow o;
        // Starts at 1 because a click on manual acceptance would write 0 if it reached the
        // positioning configuration by mistake.
        KonfPoz->setPointAcceptance(1);
        TStronaTestowa* p = o.strona(TPage::Straightness);
        o.klik("ReczneZaliczenieMenuItem");
        o.klik("CzasoweZaliczenieMenuItem");
        QVERIFY(o.a("CzasoweZaliczenieMenuItem")->isChecked());
        // Manual arrives as 2 and time as 1, in the order of the clicks.
        QCOMPARE(p->log, (QStringList{QStringLiteral("Zaliczenie 2"), QStringLiteral("Zaliczenie 1")}));
        QCOMPARE(KonfPoz->ZaliczaniePunktow(), 1);

        TPozycjonowanieKonfiguracja k = TPozycjonowanieKonfiguracja::liniowa();
        k.setPointAcceptance(0);
        // Loading a configuration drives the same menu items from code. The mark moves to manual,
        // since `k` holds 0, but the straightness page must not take it as its own choice, so its
        // log stays at two entries.
        k.ZaladujDoZmiennychGlobalnych(false);
        QVERIFY(o.a("ReczneZaliczenieMenuItem")->isChecked());
        QCOMPARE(p->log.size(), 2);

        // On the positioning page the configuration takes it.
        QVERIFY(o.pozycjonowanie());
        o.klik("ReczneZaliczenieMenuItem");
        QCOMPARE(KonfPoz->ZaliczaniePunktow(), 0);
        QCOMPARE(p->log.size(), 2);
    }

    void targetSourceGroupOpensTheListOnlyFromTheMenu()
    {
        InWindow o;
        TPositioningPage* p = o.pozycjonowanie();
        QVERIFY(p);
        auto* start = &child<QWidget>(*p, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
        auto* drugi = &child<QWidget>(*p, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit");

        // The argument false marks a call from code. It switches to the list without opening the
        // list window, which a configuration load relies on.
        o.cmd->PunktyListaMenuItemClick(false);  // from code
        QVERIFY(o.dialogi.isEmpty());
        QVERIFY(o.a("PunktyListaMenuItem")->isChecked());
        QVERIFY(!o.a("PunktyAutomatycznieMenuItem")->isChecked());
        QCOMPARE(KonfPoz->Punkty(), 1);
        // With a list in force the targets come from it, so the fields for the start point and
        // second point are locked. They open again once generated targets are chosen.
        QVERIFY(!start->isEnabled() && !drugi->isEnabled());

        o.klik("PunktyAutomatycznieMenuItem");
        QVERIFY(o.a("PunktyAutomatycznieMenuItem")->isChecked());
        QCOMPARE(KonfPoz->Punkty(), 0);
        QVERIFY(start->isEnabled() && drugi->isEnabled());

        o.klik("PunktyListaMenuItem");  // chosen by the operator
        // Exactly one entry: the earlier call from code and the click on generated targets must
        // not have opened the window.
        QCOMPARE(o.dialogi, QStringList{QStringLiteral("Punkty")});
        QCOMPARE(KonfPoz->Punkty(), 1);
    }

    void cancelInTheListLeavesTheTargetSource()
    {
        InWindow o;
        TPositioningPage* p = o.pozycjonowanie();
        QVERIFY(p);
        auto* start = &child<QWidget>(*p, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit");
        // False stands for Cancel. The name is still logged, so the test can tell a window that
        // was cancelled from one that never opened.
        o.cmd->hooks().PunktyOn = [&o] { o.dialogi << QStringLiteral("Punkty"); return false; };

        // Generated targets stay generated.
        o.klik("PunktyAutomatycznieMenuItem");
        o.klik("PunktyListaMenuItem");
        QCOMPARE(o.dialogi, QStringList{QStringLiteral("Punkty")});
        QVERIFY(o.a("PunktyAutomatycznieMenuItem")->isChecked());
        QVERIFY(!o.a("PunktyListaMenuItem")->isChecked());
        QCOMPARE(KonfPoz->Punkty(), 0);
        QVERIFY(start->isEnabled());

        // A list in force stays in force.
        o.cmd->PunktyListaMenuItemClick(false);
        o.klik("PunktyListaMenuItem");
        QVERIFY(o.a("PunktyListaMenuItem")->isChecked());
        QCOMPARE(KonfPoz->Punkty(), 1);
        QVERIFY(!start->isEnabled());
    }

    void signButtonsFollowAcceptanceAndApproach_data()
    {
        // Each row names an acceptance item and the wanted state of the approach toggle, then
        // whether the sign buttons are enabled after each of two clicks. With automatic acceptance
        // they follow the toggle, with manual they stay enabled either way.
        QTest::addColumn<QString>("zaliczenie");
        QTest::addColumn<bool>("kasuj");
        QTest::addColumn<bool>("poKasuj");        // after "Kasowanie najazdu"
        QTest::addColumn<bool>("poZaliczeniu");   // after clicking the acceptance item itself
        QTest::newRow("automatic, approach cleared") << "AutomatyczneZaliczenieMenuItem" << true << true << true;
        QTest::newRow("automatic, approach kept") << "AutomatyczneZaliczenieMenuItem" << false << false << false;
        QTest::newRow("manual, approach cleared") << "ReczneZaliczenieMenuItem" << true << true << true;
        QTest::newRow("manual, approach kept") << "ReczneZaliczenieMenuItem" << false << true << true;
        // Time acceptance: the toggle disables them; the item itself keeps them.
        QTest::newRow("time, approach cleared") << "CzasoweZaliczenieMenuItem" << true << false << false;
    }

    void signButtonsFollowAcceptanceAndApproach()
    {
        QFETCH(QString, zaliczenie);
        QFETCH(bool, kasuj);
        QFETCH(bool, poKasuj);
        QFETCH(bool, poZaliczeniu);
        InWindow o;
        TPositioningPage* p = o.pozycjonowanie();
        QVERIFY(p);
        auto* plus = &child<QWidget>(*p, "PozycjonowanieWyswietlaczZnakPlusSpeedButton");
        auto* minus = &child<QWidget>(*p, "PozycjonowanieWyswietlaczZnakMinusSpeedButton");

        o.klik(zaliczenie);
        // The mark is first set to the opposite because a click flips it. For a row with `kasuj`
        // true it is cleared here, and the click below then turns it on and runs the command with
        // the wanted value.
        o.a("KasujNajazdMenuItem")->setChecked(!kasuj);
        o.klik("KasujNajazdMenuItem");  // flips it to `kasuj`
        QCOMPARE(o.a("KasujNajazdMenuItem")->isChecked(), kasuj);
        QCOMPARE(KonfPoz->KasujNajazd(), kasuj);
        QCOMPARE(plus->isEnabled(), poKasuj);
        QCOMPARE(minus->isEnabled(), poKasuj);

        // Clicking the acceptance item again runs its own rule on top of the state left by the
        // toggle. In the time row the buttons were disabled just before and the item doesn't touch
        // them, so false is expected once more.
        o.klik(zaliczenie);
        QCOMPARE(plus->isEnabled(), poZaliczeniu);
        QCOMPARE(minus->isEnabled(), poZaliczeniu);
    }

    void loadingAConfigurationSetsTheMenuWithoutOpeningTheList()
    {
        InWindow o;
        // Building the commands registers them as the menu that a configuration talks to. The cast
        // is there because QCOMPARE wants both sides to be of the same type.
        QCOMPARE(positioningMenu(), static_cast<IPositioningMenu*>(o.cmd));
        TPozycjonowanieKonfiguracja k = TPozycjonowanieKonfiguracja::liniowa();
        // The values are chosen to tell the items apart: manual acceptance, targets from the list,
        // three toggles on and one off. A mark set on the wrong item would break one of the checks
        // below.
        k.setPointAcceptance(0);
        k.setPunkty(1);
        k.setClearApproach(true);
        k.setKorekcjaWartosci(true);
        k.setStopAfterEachCycle(true);
        k.setAutomaticSignChange(false);
        k.ZaladujDoZmiennychGlobalnych(false);
        QVERIFY(o.a("ReczneZaliczenieMenuItem")->isChecked());
        QVERIFY(o.a("PunktyListaMenuItem")->isChecked());
        QVERIFY(o.a("KasujNajazdMenuItem")->isChecked());
        QVERIFY(o.a("KorekcjaWartosciMenuItem")->isChecked());
        QVERIFY(o.a("StopCyklMenuItem")->isChecked());
        QVERIFY(!o.a("AutomatycznaZmianaZnakuMenuItem")->isChecked());
        QVERIFY(o.dialogi.isEmpty());
        // The commands wrote the same values back into the active configuration.
        QCOMPARE(*KonfPoz, k);

        // Destroying the window must withdraw the registration. Otherwise a configuration loaded
        // later would call into a deleted object.
        o.form.reset();
        QCOMPARE(positioningMenu(), nullptr);
    }

    // ------------------------------------------------ toggles

    void togglesFlipOnceAndWriteTheConfiguration_data()
    {
        QTest::addColumn<QString>("nazwa");
        // `pole` picks the field twice: the getter used by `wartosc` and the menu item passed to
        // run(). The two selections and the rows below must be kept in the same order.
        QTest::addColumn<int>("pole");
        QTest::newRow("value correction") << "KorekcjaWartosciMenuItem" << 0;
        QTest::newRow("stop after each cycle") << "StopCyklMenuItem" << 1;
        QTest::newRow("automatic sign change") << "AutomatycznaZmianaZnakuMenuItem" << 2;
        QTest::newRow("clear approach") << "KasujNajazdMenuItem" << 3;
    }

    void togglesFlipOnceAndWriteTheConfiguration()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, pole);
        auto wartosc = [pole](const TPozycjonowanieKonfiguracja& k) {
            switch (pole) {
            case 0: return k.KorekcjaWartosci();
            case 1: return k.StopPoKazdymCyklu();
            case 2: return k.AutomatycznaZmianaZnaku();
            default: return k.KasujNajazd();
            }
        };
        InWindow o;
        QAction* a = o.form->menuItem(nazwa);
        QVERIFY(a->isCheckable());
        const bool przed = a->isChecked();

        o.klik(a);  // menu click
        // A click flips the mark in the action itself and then runs the command. If the command
        // flipped it again, the mark would be back at `przed` and the stored value wrong.
        QCOMPARE(a->isChecked(), !przed);
        QCOMPARE(wartosc(*KonfPoz), !przed);

        // Run from code there is no click to flip the mark, so the command has to do it itself.
        // The mark and the stored value therefore return to `przed`.
        o.cmd->run(pole == 0   ? TPositioningMenuItem::KorekcjaWartosci
                   : pole == 1 ? TPositioningMenuItem::StopPoKazdymCyklu
                   : pole == 2 ? TPositioningMenuItem::AutomatycznaZmianaZnaku
                               : TPositioningMenuItem::KasujNajazd);  // from code
        QCOMPARE(a->isChecked(), przed);
        QCOMPARE(wartosc(*KonfPoz), przed);

        Is_Rotary_Pomiar = true;
        const bool rotaryPrzed = wartosc(*KonfRotary);
        // The menu mark and the rotary configuration may differ at this point. Since a click
        // stores the flipped mark, the mark is first brought in line, and `!rotaryPrzed` is then
        // the value that must be written.
        a->setChecked(rotaryPrzed);
        o.klik(a);
        QCOMPARE(wartosc(*KonfRotary), !rotaryPrzed);
        // The linear configuration must keep what the previous step left, although the same item
        // was clicked.
        QCOMPARE(wartosc(*KonfPoz), przed);
    }

    void valueCorrectionGivesTheGridItsPopup()
    {
        InWindow o;
        TPositioningPage* p = o.pozycjonowanie();
        QVERIFY(p);
        auto* grid = &child<QWidget>(*p, "PozycjonowanieOdchylkaStringGrid");
        auto* popup = &child<QMenu>(*p, "PozycjonowanieKorekcjaWartosciPopupMenu");
        // Starts from off, so the first click is sure to turn value correction on and the second
        // one to turn it off.
        o.a("KorekcjaWartosciMenuItem")->setChecked(false);
        o.klik("KorekcjaWartosciMenuItem");
        QCOMPARE(ContextMenus(grid), popup);
        QCOMPARE(grid->contextMenuPolicy(), Qt::CustomContextMenu);
        o.klik("KorekcjaWartosciMenuItem");
        QCOMPARE(ContextMenus(grid), nullptr);
        // The menu and the policy go together. With the custom policy left in place and no menu
        // attached, a right click would still be treated as a custom request.
        QVERIFY(grid->contextMenuPolicy() != Qt::CustomContextMenu);
    }

    void viewTogglesShowTablesAndRedrawCharts()
    {
        InWindow o;
        // The report page is placed but not selected: the deviation table switch has to reach its
        // grid while the positioning page is the active one.
        TStronaTestowa* raport = o.strona(TPage::PositioningReport, false);
        auto* tabs = raport->dodaj<QTabWidget>(QStringLiteral("PozycjonowanieMenuRaportPageControl"));
        auto* wykres = new QWidget;
        wykres->setObjectName(QStringLiteral("PozycjonowanieRaportWykresTabSheet"));
        auto* przegl = new QWidget;
        przegl->setObjectName(QStringLiteral("PozycjonowanieRaportPrzegladanieTabSheet"));
        tabs->addTab(wykres, QStringLiteral("chart"));
        tabs->addTab(przegl, QStringLiteral("browse"));
        auto* raportGrid = raport->dodaj<QWidget>(QStringLiteral("PozycjonowanieRaportOdchylkaStringGrid"));
        TPositioningPage* poz = o.pozycjonowanie();
        QVERIFY(poz);
        auto* grid = &child<QWidget>(*poz, "PozycjonowanieOdchylkaStringGrid");
        // Both grids are hidden explicitly to give a known start. The checks use isHidden()
        // because isVisible() would also depend on the window being shown, which this test never
        // does.
        grid->hide();
        raportGrid->hide();

        QAction* tabela = o.a("TabelaOdchylekMenuItem");
        tabela->setChecked(false);
        // The first tab added is the current one, so the report is on its chart tab. The
        // positioning grid appears, while the report's stays hidden although the switch is on.
        o.klik(tabela);  // on; the report shows its chart tab
        QVERIFY(!grid->isHidden());
        QVERIFY(raportGrid->isHidden());
        tabs->setCurrentWidget(przegl);
        // Changing the tab doesn't change the menu mark, so the visibility has to be worked out
        // again. ApplyDeviationTable does this from the present mark without flipping it.
        o.cmd->ApplyDeviationTable();
        QVERIFY(!raportGrid->isHidden());
        o.klik(tabela);  // off
        QVERIFY(grid->isHidden());
        QVERIFY(raportGrid->isHidden());

        // Chart redraws go to the page that owns the chart, also off screen.
        TStronaTestowa* predkosc = o.strona(TPage::Velocity, false);
        // Velocity and FFT are placed without being selected, so their log entries prove that the
        // redraw goes by page number and not to the active page.
        TStronaTestowa* fft = o.strona(TPage::Fft, false);
        auto* czasPanel = fft->dodaj<QWidget>(QStringLiteral("FFTCzasPanel"));
        o.klik("PredkoscSredniaMenuItem");
        QCOMPARE(predkosc->log, QStringList{QStringLiteral("Predkosc 1")});
        // Set to on first, so the click turns it off: the time panel gets hidden, and the chart is
        // redrawn with the second argument 0.
        o.a("WykresCzasowyMenuItem")->setChecked(true);
        o.klik("WykresCzasowyMenuItem");
        QVERIFY(czasPanel->isHidden());
        QCOMPARE(fft->log, QStringList{QStringLiteral("FFTWykres 1 0")});

        // The pictogram switch picks the positioning page's tab.
        o.form->ChangeMeasurementPage(TPage::Positioning);
        auto* pc = &child<QTabWidget>(*poz, "PozycjonowanieMainPageControl");
        auto* pomiar = &child<QWidget>(*poz, "PozycjonowaniePomiarWykresTabSheet");
        auto* piktogram = &child<QWidget>(*poz, "PozycjonowaniePiktogramTabSheet");
        // From off, the first click selects the pictogram tab and the second one returns to the
        // measurement chart.
        o.a("PokazPiktogramMenuItem")->setChecked(false);
        o.klik("PokazPiktogramMenuItem");
        QCOMPARE(pc->currentWidget(), piktogram);
        o.klik("PokazPiktogramMenuItem");
        QCOMPARE(pc->currentWidget(), pomiar);

        // The cursor item is a mark only.
        const bool kursor = o.a("PozycjaKursorMenuItem")->isChecked();
        // Called from code the command flips the mark itself; the item has no further effect to
        // check.
        o.cmd->PozycjaKursorMenuItemClick();
        QCOMPARE(o.a("PozycjaKursorMenuItem")->isChecked(), !kursor);
    }

    void menuMarksFollowTheSettingsStore()
    {
        // These are set before the window exists because the marks are read while it is built.
        // Changed afterwards, they would not reach the menu by themselves.
        ProgramSettings().TabelaOdchylekMenuItem = false;
        ProgramSettings().ReczneZaliczenieMenuItem = true;
        ProgramSettings().AutomatyczneZaliczenieMenuItem = false;
        InWindow o;
        QVERIFY(!o.a("TabelaOdchylekMenuItem")->isChecked());
        QVERIFY(o.a("ReczneZaliczenieMenuItem")->isChecked());
        QVERIFY(!o.a("AutomatyczneZaliczenieMenuItem")->isChecked());
        o.klik("StopCyklMenuItem");
        o.a("PunktyListaMenuItem")->setChecked(true);
        // Copies the marks back to the settings. The list item was checked just before without a
        // click, and the group unchecked its partner, so the two point source settings must come
        // out as opposites.
        o.cmd->MenuToSettings();
        QVERIFY(ProgramSettings().StopCyklMenuItem);
        QVERIFY(ProgramSettings().PunktyListaMenuItem);
        QVERIFY(!ProgramSettings().PunktyAutomatycznieMenuItem);
    }

    // ------------------------------------------------ acceptance buttons

    void manualAcceptanceButtonsShowOnlyWhileMeasuring_data()
    {
        QTest::addColumn<QString>("zaliczenie");
        QTest::addColumn<bool>("pomiar");
        QTest::addColumn<bool>("przyciski");
        QTest::addColumn<bool>("pasekCzasu");
        // The buttons need manual acceptance and a running measurement together, the time bar
        // needs time acceptance and a running measurement. Automatic acceptance shows neither.
        QTest::newRow("manual, running") << "ReczneZaliczenieMenuItem" << true << true << false;
        QTest::newRow("manual, idle") << "ReczneZaliczenieMenuItem" << false << false << false;
        QTest::newRow("time, running") << "CzasoweZaliczenieMenuItem" << true << false << true;
        QTest::newRow("time, idle") << "CzasoweZaliczenieMenuItem" << false << false << false;
        QTest::newRow("automatic, running") << "AutomatyczneZaliczenieMenuItem" << true << false << false;
    }

    void manualAcceptanceButtonsShowOnlyWhileMeasuring()
    {
        QFETCH(QString, zaliczenie);
        QFETCH(bool, pomiar);
        QFETCH(bool, przyciski);
        QFETCH(bool, pasekCzasu);
        InWindow o;
        TPositioningPage* poz = o.pozycjonowanie(false);
        QVERIFY(poz);
        // The straightness page is the active one while the positioning page is merely built, so
        // one click has to update the buttons on both.
        TStronaTestowa* prost = o.strona(TPage::Straightness);
        // The velocity page is not built: its button is simply not there.
        QList<QWidget*> buttons{&child<QPushButton>(*poz, "PozycjonowaniePomiarZaliczenieButton"),
                                prost->dodaj<QPushButton>(QStringLiteral("ProstoliniowoscPomiarZaliczenieButton"))};
        auto* czasLabel = prost->dodaj<QLabel>(QStringLiteral("ProstoliniowoscPomiarCzasLabel"));
        auto* pasek = prost->dodaj<QWidget>(QStringLiteral("ProstoliniowoscPomiarCzasProgressBar"));
        // Hidden beforehand, so that in the "time, running" row it is the command that brings the
        // bar up.
        pasek->hide();
        // The flag has to be set before the click, since the command decides about the buttons at
        // that moment.
        Is_Pomiar_Start = pomiar;
        o.klik(zaliczenie);
        for (QWidget* b : buttons)
            QCOMPARE(!b->isHidden(), przyciski);
        // The label stays hidden in every row, also when the time bar beside it is shown.
        QVERIFY(czasLabel->isHidden());
        QCOMPARE(!pasek->isHidden(), pasekCzasu);
    }

    // ------------------------------------------------ sign reversal

    void reverseErrorSign_data()
    {
        // The value that marks a coordinate as not measured. It is no reading and must not change
        // its sign, or it would no longer be recognised as the marker.
        const double M = 1e12;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<TPunkt>("punkt");
        QTest::addColumn<TPunkt>("punktX");
        QTest::addColumn<TPunkt>("punktY");
        QTest::addColumn<TPunkt>("oczPunkt");
        QTest::addColumn<TPunkt>("oczX");
        QTest::addColumn<TPunkt>("oczY");

        QTest::newRow("equal lengths")
            << lista({punkt(0, 1.5, -2), punkt(10, -3, 4)}) << lista({punkt(0, 7, 8), punkt(10, 0, -1)})
            << lista({punkt(0, -5, 6), punkt(10, 2, 2)})
            << lista({punkt(0, -1.5, 2), punkt(10, 3, -4)}) << lista({punkt(0, -7, -8), punkt(10, 0, 1)})
            << lista({punkt(0, 5, -6), punkt(10, -2, -2)});
        // Each coordinate is judged by itself: in the point (1, M) the 1 becomes -1 and M stays.
        // -M and NaN are kept too, while the 3 beside the NaN still turns to -3.
        QTest::newRow("not-measured markers kept")
            << lista({punkt(0, 1, M), punkt(10, 2, -M), punkt(20, nan, 3)}) << TPunkt{} << TPunkt{}
            << lista({punkt(0, -1, M), punkt(10, -2, -M), punkt(20, nan, -3)}) << TPunkt{} << TPunkt{};
        // Each list must be walked by its own length. Here the main list has three points, the
        // first transverse one a single point and the other none, so a shared index would read
        // past the end.
        QTest::newRow("transverse lists shorter")
            << lista({punkt(0, 1, 1), punkt(10, 2, 2), punkt(20, 3, 3)}) << lista({punkt(0, 4, M)}) << TPunkt{}
            << lista({punkt(0, -1, -1), punkt(10, -2, -2), punkt(20, -3, -3)}) << lista({punkt(0, -4, M)})
            << TPunkt{};
        // The opposite case: a loop bounded by the main list's one point would leave the second
        // transverse point at (2, 2) instead of (-2, -2).
        QTest::newRow("transverse list longer")
            << lista({punkt(0, 1, 1)}) << lista({punkt(0, 1, 1), punkt(10, 2, 2)}) << lista({punkt(0, 9, 9)})
            << lista({punkt(0, -1, -1)}) << lista({punkt(0, -1, -1), punkt(10, -2, -2)})
            << lista({punkt(0, -9, -9)});
        QTest::newRow("empty run") << TPunkt{} << TPunkt{} << TPunkt{} << TPunkt{} << TPunkt{} << TPunkt{};
    }

    void reverseErrorSign()
    {
        QFETCH(TPunkt, punkt);
        QFETCH(TPunkt, punktX);
        QFETCH(TPunkt, punktY);
        QFETCH(TPunkt, oczPunkt);
        QFETCH(TPunkt, oczX);
        QFETCH(TPunkt, oczY);
        InWindow o;
        // Two runs with the same data, so that a reversal which stopped after the first run would
        // be noticed.
        for (int c = 0; c < 2; ++c) {
            TC& run = o.form->Cykl.Add();
            run.Punkt = punkt;
            run.Punkt_X = punktX;
            run.Punkt_Y = punktY;
        }
        QVERIFY(!o.form->IsReversedErrorSign);
        o.cmd->ReverseErrorSign();
        QVERIFY(o.form->IsReversedErrorSign);
        for (int c = 0; c < 2; ++c) {
            QVERIFY(rowne(o.form->Cykl[c].Punkt, oczPunkt));
            QVERIFY(rowne(o.form->Cykl[c].Punkt_X, oczX));
            QVERIFY(rowne(o.form->Cykl[c].Punkt_Y, oczY));
        }
        // Twice gives the stored values back.
        ReverseErrorSign(o.form->Cykl);
        QVERIFY(rowne(o.form->Cykl[1].Punkt, punkt));
        QVERIFY(rowne(o.form->Cykl[1].Punkt_X, punktX));
    }

    // ------------------------------------------------ trimming

    void trimmingKeepsTheRangeOfRunZero_data()
    {
        QTest::addColumn<int>("od");
        QTest::addColumn<int>("do_");
        QTest::addColumn<int>("punkty");  // points of run 0 afterwards; 10 = unchanged
        // The limits are point indexes and both belong to the range kept, so 3 to 7 leaves 7 - 3 +
        // 1 = 5 points.
        QTest::newRow("3 to 7") << 3 << 7 << 5;
        QTest::newRow("whole run") << 0 << 9 << 10;
        // A range needs its end above its start. Equal numbers are refused, which also covers the
        // pair 0 and 0 of the failed window below.
        QTest::newRow("equal numbers") << 4 << 4 << 10;
        QTest::newRow("reversed") << 7 << 3 << 10;
        QTest::newRow("window failed") << 0 << 0 << 10;
        // The run has ten points, so 9 is the last valid index and 10 is refused. The range is not
        // cut down to fit, just as a start of -1 is not raised to 0.
        QTest::newRow("beyond the run") << 5 << 10 << 10;
        QTest::newRow("before the run") << -1 << 5 << 10;
    }

    void trimmingKeepsTheRangeOfRunZero()
    {
        QFETCH(int, od);
        QFETCH(int, do_);
        QFETCH(int, punkty);
        InWindow o;
        TStronaTestowa* fft = o.strona(TPage::Fft);
        TC& run0 = o.form->Cykl.Add();
        for (int i = 0; i < 10; ++i) {
            run0.Punkt.Add(punkt(i, i * 0.1, 1e12));
            run0.Punkt_X.Add(punkt(i, 1, 1));
        }
        o.form->Cykl.Add().Punkt.Add(punkt(99, 9, 9));
        const TPunkt przed = run0.Punkt;
        // -100 is neither an expected value nor one from the table, so it would remain visible if
        // the window were never asked.
        int zapytanoOd = -100, zapytanoDo = -100;
        // The window receives the full range of run 0, here 0 and 9, and hands its answer back
        // through the same two references. The command must therefore check the values again after
        // the call.
        o.cmd->hooks().PrzytnijWynikiOn = [&](int& a, int& b) {
            zapytanoOd = a;
            zapytanoDo = b;
            a = od;
            b = do_;
            return true;
        };
        // True is expected where the range was accepted: the row that leaves five points, and the
        // whole run 0 to 9, which is valid although it changes nothing. In the other rows the
        // points stay at ten and the result is false.
        QCOMPARE(o.cmd->PrzytnijPomiarMenuItemClick(), punkty != 10 || (od == 0 && do_ == 9));
        QCOMPARE(zapytanoOd, 0);
        QCOMPARE(zapytanoDo, 9);
        const TC& r = o.form->Cykl[0];
        QCOMPARE(r.Punkt.Count(), punkty);
        if (punkty == 5) {
            // The offset 3 is the start of the one row that ends with five points: new point 0 is
            // old point 3, and new point 4 is old point 7.
            for (int i = 0; i < 5; ++i)
                QCOMPARE(r.Punkt[i], przed[i + 3]);
        } else {
            QCOMPARE(r.Punkt, przed);
        }
        // Only the main list of run 0 is trimmed. Its transverse list keeps ten points, and the
        // second run keeps its single one.
        QCOMPARE(r.Punkt_X.Count(), 10);
        QCOMPARE(o.form->Cykl.Count(), 2);
        QCOMPARE(o.form->Cykl[1].Punkt.Count(), 1);
        // The page browses its result whatever the answer.
        QCOMPARE(fft->log, QStringList{QStringLiteral("FFTPrzegladanie")});
    }

    void trimmingWithoutRunsAsksNothing()
    {
        InWindow o;
        TStronaTestowa* dyn = o.strona(TPage::Dynamic);
        // With no run there is no range to offer, so the command returns false before it opens the
        // window, and unlike the refused ranges above it doesn't make the page browse either.
        QVERIFY(!o.cmd->PrzytnijPomiarMenuItemClick());
        QVERIFY(o.dialogi.isEmpty());
        QVERIFY(dyn->log.isEmpty());
        // The function under the command also has to refuse an empty set of runs itself, as there
        // is no run 0 to look at.
        QVERIFY(!TrimFirstCycle(o.form->Cykl, 0, 1));
    }

    // ------------------------------------------------ machine list

    void machineListKeepsTheSelectedName()
    {
        QComboBox combo;
        combo.addItems({QStringLiteral("A"), QStringLiteral("B")});
        combo.setCurrentIndex(1);
        // Connected after the combo box is set up, so the count covers just the refills. It must
        // still be 0 at the end, although the index moves from 1 to 2, then to 0 and to -1: a
        // refill must not look like a choice by the operator.
        QSignalSpy zmiany(&combo, &QComboBox::currentIndexChanged);

        TMachineList l;
        for (const char* n : {"C", "A", "B"})
            l.Add()->SetName(QString::fromLatin1(n));
        WyswietlListeMaszyn(&combo, &l);
        QCOMPARE(combo.count(), 3);
        // The selection is kept by name and not by position: B was item 1 and is item 2 in the new
        // order C, A, B.
        QCOMPARE(combo.currentText(), QStringLiteral("B"));

        // The remembered name is gone (also a case change): item 0.
        l.Machine(2)->SetName(QStringLiteral("b"));
        WyswietlListeMaszyn(&combo, &l);
        QCOMPARE(combo.currentIndex(), 0);
        QCOMPARE(combo.currentText(), QStringLiteral("C"));

        TMachineList pusta;
        WyswietlListeMaszyn(&combo, &pusta);
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentIndex(), -1);
        // A missing list and a missing combo box are both accepted quietly, since the global list
        // may not exist and a page may lack the control.
        WyswietlListeMaszyn(&combo, nullptr);
        WyswietlListeMaszyn(nullptr, &l);
        QCOMPARE(zmiany.count(), 0);
    }

    void toleranceLimitsRefillTheReportMachineList()
    {
        InWindow o;
        TStronaTestowa* raport = o.strona(TPage::PositioningReport);
        auto* norma = raport->dodaj<QComboBox>(QStringLiteral("PozycjonowanieRaportNormaComboBox"));
        norma->addItems({QStringLiteral("ISO"), QStringLiteral("VDI"), QStringLiteral("BSI")});
        // The chosen index is handed to the tolerance window, which is why "DaneMaszynaBlad 2" is
        // expected below.
        norma->setCurrentIndex(2);
        auto* maszyny = raport->dodaj<QComboBox>(QStringLiteral("PozycjonowanieRaportMaszynaComboBox"));
        MachineList = std::make_unique<TMachineList>();
        // Acts as an operator who adds a machine in the window. The combo box can show the new
        // name only if it is refilled after the window has closed.
        o.cmd->hooks().DaneMaszynaBladOn = [&](int n, QWidget*) {
            o.dialogi << QStringLiteral("DaneMaszynaBlad %1").arg(n);
            MachineList->Add()->SetName(QStringLiteral("Nowa"));
            return true;
        };
        o.klik("DopuszczalneBledyMaszynMenuItem");
        QCOMPARE(o.dialogi, QStringList{QStringLiteral("DaneMaszynaBlad 2")});
        QCOMPARE(maszyny->currentText(), QStringLiteral("Nowa"));
        // One entry: the results are worked out again a single time after the machine data
        // changed.
        QCOMPARE(raport->log, QStringList{QStringLiteral("RaportWyniki")});
    }

    // ------------------------------------------------ dialogs and pages

    void compensationTableAsksForMachineDataFirst_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<QStringList>("dialogi");
        QTest::addColumn<int>("pytania");
        // Yes leads through the machine data window and then on to the table. No skips the first
        // window but still opens the table, and a machine that has a name raises no question.
        QTest::newRow("no name, yes") << QString() << int(TMsgAnswer::Yes)
                                      << QStringList{"DaneMaszyna", "TabelaKompensacji"} << 1;
        QTest::newRow("no name, no") << QString() << int(TMsgAnswer::No) << QStringList{"TabelaKompensacji"} << 1;
        QTest::newRow("named") << QStringLiteral("Mill") << int(TMsgAnswer::No) << QStringList{"TabelaKompensacji"}
                               << 0;
    }

    void compensationTableAsksForMachineDataFirst()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, odpowiedz);
        QFETCH(QStringList, dialogi);
        QFETCH(int, pytania);
        // Declared before the window, so it is still alive while the window is destroyed.
        // setMessenger gets just its address, and cleanup() sets that back to null.
        TScriptedMessenger m;
        m.answer = [odpowiedz](const TScriptedMessenger::Asked&) { return TMsgAnswer(odpowiedz); };
        setMessenger(&m);
        InWindow o;
        o.form->Dane_Maszyna.Nazwa = nazwa;
        o.klik("TabelaKompensacjiMenuItem");
        QCOMPARE(o.dialogi, dialogi);
        QCOMPARE(m.asked.size(), pytania);
        // The question's details are read only if one was asked, since asked[0] doesn't exist in
        // the named row.
        if (pytania) {
            QCOMPARE(m.asked[0].kind, TMsgKind::Question);
            QCOMPARE(m.asked[0].buttons, TMsgButtons::YesNo);
        }
    }

    void commandsReachTheirDialogsAndPages()
    {
        InWindow o;
        o.klik("DaneMaszynyMenuItem");
        o.klik("PunktyPozycjonowaniaMenuItem");
        o.klik("DlugoscPodstawkaMenuItem");
        // The same item opens one of two windows depending on the active page: Gcodes at first,
        // and DPGcodes once the DP page is selected.
        o.klik("GenerujTraseMenuItem");
        o.strona(TPage::DP);
        o.klik("GenerujTraseMenuItem");
        QCOMPARE(o.dialogi, (QStringList{"DaneMaszyna", "Punkty", "DlugoscPodstawka", "Gcodes", "DPGcodes"}));

        // The table pages start themselves, from any page of their kind.
        TStronaTestowa* tabela = o.strona(TPage::PositioningTable, false);
        o.strona(TPage::PositioningReport);
        o.klik("TabelaPomiarowMenuItem");
        QCOMPARE(tabela->log, QStringList{QStringLiteral("PozTabela")});
        TStronaTestowa* prost = o.strona(TPage::StraightnessTable, false);
        TStronaTestowa* prost3d = o.strona(TPage::Straightness3D);
        // Now the active page is Straightness3D, so the same item must start the straightness
        // table. The positioning table is not started a second time, as the counts at the end
        // confirm.
        o.klik("TabelaPomiarowMenuItem");
        o.cmd->LeastSquaresMenuItemClick();
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 1);
        o.cmd->EndPointFittingMenuItemClick();
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 0);
        QCOMPARE(prost->log, QStringList{QStringLiteral("ProstTabela")});
        // The two entries come from the two fitting commands, each of which makes the active page
        // show its result again after the setting has changed.
        QCOMPARE(prost3d->log, (QStringList{"ProstPrzegladanie", "ProstPrzegladanie"}));
        // Elsewhere the table command does nothing.
        o.strona(TPage::Velocity);
        // The velocity page has no table of its own, so the counts must stay at one each.
        o.klik("TabelaPomiarowMenuItem");
        QCOMPARE(tabela->log.size(), 1);
        QCOMPARE(prost->log.size(), 1);
    }

    void straightnessDeviationColumnCycles()
    {
        InWindow o;
        TStronaTestowa* p = o.strona(TPage::Straightness);
        // The run on display is passed on to the chart, which gives the 2 in "ProstWykres 2 0".
        o.form->Cykl_Wyswietlany = 2;
        ProgramSettings().Prostoliniowosc_click = 0;
        QList<int> kolumny;
        for (int i = 0; i < 4; ++i) {
            o.cmd->ProstoliniowoscOdchylkaClick();
            kolumny << ProgramSettings().Prostoliniowosc_click;
        }
        // Each click goes one column further and wraps after the third, so from 0 the steps are 1,
        // 2, 0, 1.
        QCOMPARE(kolumny, (QList<int>{1, 2, 0, 1}));
        QCOMPARE(p->log.size(), 4);
        QCOMPARE(p->log.first(), QStringLiteral("ProstWykres 2 0"));
        // While a measurement runs the click is ignored completely: the column stays at 1 and the
        // chart is not drawn a fifth time.
        Is_Pomiar_Start = true;
        o.cmd->ProstoliniowoscOdchylkaClick();
        QCOMPARE(ProgramSettings().Prostoliniowosc_click, 1);
        QCOMPARE(p->log.size(), 4);
    }

    void fftMethodFillsTheBlockLengths()
    {
        InWindow o;
        TStronaTestowa* p = o.strona(TPage::Fft);
        auto* combo = p->dodaj<QComboBox>(QStringLiteral("FFTCzasPomiaruComboBox"));
        ProgramSettings().FFT_Pojedynczy_Liczba_Probek = 12;
        // The continuous list has three entries, so 13 fits none of them. The command has to
        // settle on an entry that exists, here "2s", and not leave the combo box without a
        // selection.
        ProgramSettings().FFT_Ciagly_Liczba_Probek = 13;  // beyond the continuous list
        o.cmd->RadioButton1Click();
        QCOMPARE(combo->count(), 6);
        QCOMPARE(combo->currentText(), QStringLiteral("4s"));
        o.cmd->RadioButton2Click();
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("2s"));
        // Each button tells the page its method, 0 for the single measurement and 1 for the
        // continuous one, besides refilling the list.
        QCOMPARE(p->log, (QStringList{"FFTMetoda 0", "FFTMetoda 1"}));
    }

    void vibrometerClockQueuesItsIndex()
    {
        InWindow o;
        // Drops what the window may have sent while it was built, so the comparison below covers
        // the clock frames alone.
        o.rec.frames.clear();
        o.cmd->WibrometrComboBoxChange(15);
        o.cmd->WibrometrComboBoxChange(-1);
        o.cmd->WibrometrComboBoxChange(16);
        // The index goes out as the third number of the frame. Of the three calls just 15 is
        // valid; -1, which Qt reports for an empty selection, and 16 send nothing. The range 0 to
        // 15 matches the sixteen entries checked below.
        QCOMPARE(o.rec.frames, (std::vector<Frame>{{176, 183, 15, 0}}));
        QComboBox c;
        FillVibrometer(&c);
        QCOMPARE(c.count(), 16);
        QCOMPARE(c.currentText(), QStringLiteral("25 MHz"));
        QCOMPARE(c.itemText(15), QStringLiteral("3,3 MHz"));
    }

    void flatnessAxisRadiosAndRestart()
    {
        InWindow o;
        TStronaTestowa* p = o.strona(TPage::Flatness);
        // Each axis has its own parent widget, because auto-exclusive radio buttons form one group
        // per parent. With a common parent all four would exclude each other and two marks at once
        // could not exist.
        auto* g1 = p->dodaj<QWidget>(QStringLiteral("g1"));
        auto* g2 = p->dodaj<QWidget>(QStringLiteral("g2"));
        auto radio = [](QWidget* parent, const char* n) {
            auto* r = new QRadioButton(parent);
            r->setObjectName(QString::fromLatin1(n));
            return r;
        };
        auto* p1 = radio(g1, "OsPierwszaWyborPionowaRadioButton");
        auto* h1 = radio(g1, "OsPierwszaWyborPoziomaRadioButton");
        auto* p2 = radio(g2, "OsDrugaWyborPionowaRadioButton");
        auto* h2 = radio(g2, "OsDrugaWyborPoziomaRadioButton");
        o.cmd->OsDrugaWyborPoziomaRadioButtonClick();
        // The second axis was clicked, yet the first one follows: both always get the same
        // orientation, and the flatness map is restarted after each choice.
        QVERIFY(h1->isChecked() && h2->isChecked() && !p1->isChecked() && !p2->isChecked());
        o.cmd->OsPierwszaWyborPionowaRadioButtonClick();
        QVERIFY(p1->isChecked() && p2->isChecked() && !h1->isChecked() && !h2->isChecked());
        QCOMPARE(p->log, (QStringList{"MapaStart 1", "MapaStart 1"}));
    }

    void threeAxisChartRedrawsOnlyWithAllAxes()
    {
        InWindow o;
        TStronaTestowa* p = o.strona(TPage::Mps);
        p->dodaj<QCheckBox>(QStringLiteral("WyswietlDoPrzoduCheckBox"))->setChecked(true);
        p->mpsOk = false;
        o.cmd->WyswietlDoPrzoduCheckBoxClick();
        // With an axis still missing the click must not draw, so the log stays empty. The next
        // click, with the page now answering true, gives the single entry.
        QVERIFY(p->log.isEmpty());
        p->mpsOk = true;
        o.cmd->WyswietlDoPrzoduCheckBoxClick();
        // The backward check box was never added and counts as off, which gives the 0 after the 1
        // of the forward box.
        QCOMPARE(p->log, QStringList{QStringLiteral("MPS 1 0")});
    }

    void squarenessStartNeedsItsPage()
    {
        InWindow o;
        o.form->ChangeMeasurementPage(TPage::Menu);
        const int licznik = ProgramSettings().Statystyki.Prostopadlosc;
        // A page 10 without the page routines (an empty sheet).
        delete o.form->ReplacePage(new TEmptyPage(*o.form, TPage::Flatness, QStringLiteral("MapaPlaskosciMainTabSheet")));
        QVERIFY(!o.cmd->ProstopadloscBitBtnClick());
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QCOMPARE(ProgramSettings().Statystyki.Prostopadlosc, licznik);

        TStronaTestowa* p = o.strona(TPage::Flatness, false);
        auto* combo = p->dodaj<QComboBox>(QStringLiteral("MapaPlaskosciComboBox"));
        auto* parametry = p->dodaj<QWidget>(QStringLiteral("MapaPlaskosciParametryPanel"));
        auto* kompensacja = p->dodaj<QPushButton>(QStringLiteral("MapaPlaskosciTabelaKompensacjiButton"));
        kompensacja->hide();
        // Both values differ from what the entry sets, 2 for the fit and _prost_3d for the method,
        // so the checks below show real changes. The 1 is also the value that has to come back in
        // the end.
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 1;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        // No run is on from the menu page (only a page's run sets the flag).
        o.form->Cykl_Wyswietlany = 3;
        QVERIFY(o.cmd->ProstopadloscBitBtnClick());
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Flatness);
        QCOMPARE(ProgramSettings().Statystyki.Prostopadlosc, licznik + 1);
        QCOMPARE(typ_pomiaru_rownoleglosc, _prostopadlosc);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 2);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_3d);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 1);
        QVERIFY(o.form->Prostoliniowosc_Mapa_Plaskosci && o.form->Is_Mapa_Plaskosci);
        QVERIFY(!Is_Pomiar_Start);
        QCOMPARE(o.form->Cykl_Wyswietlany, 0);
        QVERIFY(parametry->isHidden());
        QVERIFY(!kompensacja->isHidden());
        // Old map data is cleared first, with -1, and then the measurement starts. In the opposite
        // order the start would be followed by a deletion.
        QCOMPARE(p->log, (QStringList{"MapaKasuj -1", "Prostopadlosc"}));
        // The fit before the entry comes back when the page is left.
        o.form->ChangeMeasurementPage(TPage::Menu);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 1);
    }

    void menuPageArrowsStopAtTheEnds()
    {
        InWindow o;
        o.form->ChangeMeasurementPage(TPage::Menu);
        o.form->Wyswietlany_Klawisz = 6;
        // Five steps from 6 would lead to 11, but the value stops at 8. Ten steps back from there
        // reach 0 after eight, and the last two must leave it there.
        for (int i = 0; i < 5; ++i)
            o.cmd->StrzalkaPrawoBitBtnClick();
        QCOMPARE(o.form->Wyswietlany_Klawisz, 8);
        for (int i = 0; i < 10; ++i)
            o.cmd->StrzalkaLewoBitBtnClick();
        QCOMPARE(o.form->Wyswietlany_Klawisz, 0);
    }

    void dynamicStraightnessClicksTheStraightnessButton()
    {
        InWindow o;
        // Both buttons are offered once the straightness page is built.
        o.strona(TPage::Straightness, false);
        o.form->ChangeMeasurementPage(TPage::Menu);
        auto* b = &testsupport::child<QPushButton>(*o.form->page(TPage::Menu), "MenuProstoliniowoscBitBtn");
        QVERIFY(b);
        // Counts clicks on the ordinary straightness button: the dynamic one sets its two globals
        // and then goes through the same button, so the usual start is not duplicated.
        QSignalSpy klik(b, &QPushButton::clicked);
        // Starts from 2 so that the change to 0, automatic acceptance, is visible.
        ProstoliniowoscMetodaZaliczaniaPunktow = 2;
        DynamicStraightness = false;
        testsupport::child<QPushButton>(*o.form->page(TPage::Menu), "DSBitBtn").click();
        QCOMPARE(klik.count(), 1);
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 0);
        QVERIFY(DynamicStraightness.load());
        // init() doesn't reset this flag, so it is cleared here to keep the dynamic mode out of
        // the tests that follow.
        DynamicStraightness = false;
    }

    void straightnessAnalysisReturnsToTheMenu()
    {
        InWindow o;
        TStronaTestowa* p = o.strona(TPage::StraightnessAnalysis);
        o.cmd->StraightnessAnalysisMenuButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        // One entry: the page is asked a single time to release its analysis on the way back to
        // the menu.
        QCOMPARE(p->log, QStringList{QStringLiteral("ZwolnijAnalize")});
    }

    // ------------------------------------------------ picture library

    void everyPictureOfTheLibraryDecodes()
    {
        QVERIFY(LoadPictureLibrary());
        int n = 0;
        for (const char* rodzaj : {"png", "metafile", "bitmap"}) {
            const QDir d(QString(QStringLiteral(":/pictures/") + QLatin1String(rodzaj)));
            // A folder that is missing or empty gives no entries and no failure here, which is why
            // the pictures are counted and the total is checked after the loops.
            for (const QString& f : d.entryList(QDir::Files)) {
                // Loading the library doesn't prove that a picture can be decoded. A damaged file
                // or a missing image format plugin gives a null image, and the message then names
                // the file.
                QVERIFY2(!QImage(d.filePath(f)).isNull(), qPrintable(f));
                ++n;
            }
        }
        QVERIFY(n >= 33);
        // The point list window's method pictures and the sign-calibration states.
        for (const char* m : {"liniowe", "liniowe_jednokierunkowe", "pielgrzym_1", "pielgrzym_2", "pielgrzym_3"})
            QVERIFY2(PictureExists(TPictureKind::Metafile, QString::fromLatin1(m)), m);
        for (const char* s : {"StatusOK", "StatusError", "StatusUndefined"})
            QVERIFY2(PictureExists(TPictureKind::PNG, QString::fromLatin1(s)), s);
        // The live display's optics pictures and the weather sensors' icons.
        for (const char* s : {"distance_x", "distance_y", "distance_z", "distance_3D_X", "distance_3D_Y",
                              "distance_3D_Z", "3D_ABS_X", "3D_ABS_Y", "3D_ABS_Z", "angular_v", "angular_h",
                              "wollaston_v", "wollaston_h", "brisk_v", "brisk_h"})
            QVERIFY2(PictureExists(TPictureKind::PNG, QString::fromLatin1(s)), s);
        for (int i = 0; i <= 4; ++i) {
            QVERIFY(PictureExists(TPictureKind::PNG, QStringLiteral("syg%1").arg(i)));
            QVERIFY(PictureExists(TPictureKind::PNG, QStringLiteral("bat%1").arg(i)));
        }
    }

    void knownPictureLoadsUnknownLeavesItEmpty()
    {
        QPixmap p;
        QVERIFY(WyswietlPNG(p, QStringLiteral("StatusOK")));
        QVERIFY(!p.isNull());
        QLabel label;
        QVERIFY(WyswietlMetafile(&label, QStringLiteral("liniowe")));
        QVERIFY(!label.pixmap().isNull());

        // The kind matters: a PNG is not found as a metafile.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no metafile picture \"StatusOK\"")));
        QVERIFY(!WyswietlMetafile(&label, QStringLiteral("StatusOK")));
        // The label held "liniowe" from the step before. A failed load must empty it and not leave
        // a picture that belongs to something else.
        QVERIFY(label.pixmap().isNull());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no PNG picture \"NoSuchPicture\"")));
        QVERIFY(!WyswietlPNG(p, QStringLiteral("NoSuchPicture")));
        QVERIFY(p.isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no bitmap picture")));
        // Filled beforehand, so that a null pixmap afterwards shows it was cleared and had not
        // simply been empty from the start.
        QPixmap b(4, 4);
        // If the name were just appended to the bitmap folder, this path would lead to an existing
        // PNG. It has to be treated as an unknown name.
        QVERIFY(!WyswietlBitmapa(b, QStringLiteral("../png/StatusOK")));
        QVERIFY(b.isNull());
        // The cast picks the label overload, as a bare nullptr doesn't say which pointer is meant.
        // A missing label gives false and no crash.
        QVERIFY(!WyswietlPNG(static_cast<QLabel*>(nullptr), QStringLiteral("StatusOK")));

        // Released and loaded again on the next use.
        FreePictureLibrary();
        QVERIFY(!PictureLibraryLoaded());
        QVERIFY(WyswietlPNG(p, QStringLiteral("StatusError")));
        QVERIFY(PictureLibraryLoaded());
    }

    void signCalibrationStatusPicture_data()
    {
        QTest::addColumn<bool>("pierwsze");
        QTest::addColumn<int>("znak");
        QTest::addColumn<QString>("obrazek");
        // The first start wins over the sign: plus would normally give StatusOK, but here the
        // error picture is expected. Later on plus and minus look the same and just the undefined
        // sign differs.
        QTest::newRow("first start") << true << int(_scs_plus) << "StatusError";
        QTest::newRow("plus") << false << int(_scs_plus) << "StatusOK";
        QTest::newRow("minus") << false << int(_scs_minus) << "StatusOK";
        QTest::newRow("undefined") << false << int(_scs_undefined) << "StatusUndefined";
    }

    void signCalibrationStatusPicture()
    {
        QFETCH(bool, pierwsze);
        QFETCH(int, znak);
        QFETCH(QString, obrazek);
        InWindow o;
        TStronaTestowa* p = o.strona(TPage::Straightness);
        auto* b = p->dodaj<QPushButton>(QStringLiteral("StraightnessSignCalibrationPngBitBtn"));
        ProstoliniowoscPierwszeUruchomienie = pierwsze;
        QCOMPARE(o.cmd->StraightnessChangeSignCalibrationStatus(TStraightnessCalibrationSign(znak)), obrazek);
        QVERIFY(!b->icon().isNull());
        // The sign is stored in each case, also on the first start, where the picture doesn't
        // reflect it.
        QCOMPARE(int(ProstoliniowoscCalibrationSign), znak);
    }

    void signCalibrationDialogTurnsTheDisplaySign()
    {
        InWindow o;
        o.strona(TPage::Straightness)->dodaj<QPushButton>(QStringLiteral("StraightnessSignCalibrationPngBitBtn"));
        ProstoliniowoscPierwszeUruchomienie = false;
        QList<bool> znaki;
        // Records what the display is told; true stands for plus.
        o.cmd->hooks().DisplaySign = [&](bool plus) { znaki << plus; };
        TStraightnessCalibrationSign wynik = _scs_plus;
        // `wynik` is captured by reference, so setting it between the clicks changes what the next
        // dialog returns without installing a new hook.
        o.cmd->hooks().StraightnessSignCalibration = [&] { return wynik; };
        o.cmd->StraightnessSignCalibrationPngBitBtnClick();
        wynik = _scs_minus;
        o.cmd->StraightnessSignCalibrationPngBitBtnClick();
        wynik = _scs_undefined;
        o.cmd->StraightnessSignCalibrationPngBitBtnClick();
        // The display gets the opposite of the calibrated sign: plus gives false and minus gives
        // true. The third result is undefined and must not turn the display, hence two entries for
        // three clicks, although the undefined sign is stored.
        QCOMPARE(znaki, (QList<bool>{false, true}));
        QCOMPARE(ProstoliniowoscCalibrationSign, _scs_undefined);
    }

    void reportResultGridColours()
    {
        QPalette pal;
        // The fourth argument alone makes the text red in an ordinary cell; with it false the next
        // call gives black.
        auto s = PositioningReportResultsStyle(1, 3, false, true, pal);
        QCOMPARE(s.tekst, QColor(Qt::red));
        QCOMPARE(s.tlo, QColor(Qt::white));
        QVERIFY(!s.pogrubiona);
        s = PositioningReportResultsStyle(1, 3, false, false, pal);
        QCOMPARE(s.tekst, QColor(Qt::black));
        // The third argument switches both colours to those of the palette, so they are compared
        // with `pal` and not with fixed colours.
        s = PositioningReportResultsStyle(2, 3, true, false, pal);
        QCOMPARE(s.tekst, pal.color(QPalette::Shadow));
        QCOMPARE(s.tlo, pal.color(QPalette::Highlight));
        // A 0 in either of the first two arguments gives bold black text. This call also passes
        // true as the fourth argument, which must not turn such a cell red.
        s = PositioningReportResultsStyle(0, 2, false, true, pal);
        QVERIFY(s.pogrubiona);
        QCOMPARE(s.tekst, QColor(Qt::black));
        s = PositioningReportResultsStyle(2, 0, false, false, pal);
        QVERIFY(s.pogrubiona);
        QCOMPARE(s.tekst, QColor(Qt::black));
    }

    // ------------------------------------------------ weather and optics switches

    void dataSwitchesQueueTheirFramesInOrder()
    {
        QStringList log;
        TServiceDataLink l;
        // The frame is written as "first/second third fourth", so frames and thread calls end up
        // in one list and their order relative to each other can be checked.
        l.SendFrame = [&](int c, int r, int h, int d) {
            log << QStringLiteral("%1/%2 %3 %4").arg(c).arg(r).arg(h).arg(d);
            return true;
        };
        l.OdczytMeteoOn = [&] { log << QStringLiteral("thread on"); return true; };
        l.OdczytMeteoOff = [&] { log << QStringLiteral("thread off"); return true; };
        QVERIFY(SerwisMeteoOnButtonClick(l));
        QVERIFY(SerwisMeteoOffButtonClick(l));
        SerwisXYOnButtonClick(l);
        SerwisXYOffButtonClick(l);
        SerwisXYZOnButtonClick(l);
        SerwisXYZOffButtonClick(l);
        // Switching on sends its two frames before the thread starts, and switching off stops the
        // thread before its frames go out, so the thread never runs while the data is switched
        // off.
        QCOMPARE(log, (QStringList{"176/121 0 0", "176/70 0 0", "thread on", "thread off", "176/122 0 0",
                                   "176/71 0 0", "176/88 0 0", "176/89 0 0", "176/93 0 0", "176/94 0 0"}));
        log.clear();
        l.OdczytMeteoOn = [&] { return false; };
        QVERIFY(!SerwisMeteoOnButtonClick(l));
        QCOMPARE(log.size(), 2);  // the frames go out even when the thread cannot start
        log.clear();
        StopServiceData(l);
        // The general stop ends the thread first and then sends the off frames of the three
        // sources. It does so without looking at which of them were on, and no "on" frame may
        // appear.
        QCOMPARE(log, (QStringList{"thread off", "176/122 0 0", "176/71 0 0", "176/89 0 0", "176/94 0 0"}));
    }

    void weatherSwitchRunsTheWeatherThread()
    {
        InWindow o;
        o.rec.frames.clear();
        // The reader is shared by the whole program, so the test first makes sure that none is
        // left over from elsewhere.
        QVERIFY(!WeatherReaderRunning());
        QVERIFY(o.cmd->SerwisMeteoOnButtonClick());
        QVERIFY(WeatherReaderRunning());
        QVERIFY(o.cmd->SerwisMeteoOffButtonClick());
        QVERIFY(!WeatherReaderRunning());
        // Stopping a reader that isn't running also counts as success, so callers may stop it
        // without asking first.
        QVERIFY(WeatherReaderStop());
        o.cmd->SerwisXYOnButtonClick();
        o.cmd->SerwisXYZOffButtonClick();
        // The same frames as in the test above, but sent through the window's own hook, which
        // shows that the command object passes its link on to the form.
        QCOMPARE(o.rec.frames, (std::vector<Frame>{{176, 121, 0, 0},
                                                   {176, 70, 0, 0},
                                                   {176, 122, 0, 0},
                                                   {176, 71, 0, 0},
                                                   {176, 88, 0, 0},
                                                   {176, 94, 0, 0}}));
    }

    void widthScaleIsWidthOverMinimum()
    {
        InWindow o;
        // A width of 1536 with a factor of 1.5 means a minimum width of 1024. The height has no
        // part in the result.
        o.form->resize(1536, 800);
        QCOMPARE(o.cmd->GetMainFormWidthScale(), 1.5);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
// Without that include the slots would have no meta-object code and the program would not link.
QTEST_MAIN(TestMenuCommands)
#include "test_menucommands.moc"
