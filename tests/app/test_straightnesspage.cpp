// The straightness page's controller without its view: the real capture step
// turns readings into profile points, a three-cycle angular run ends each
// cycle and offers the next, a saved measurement reads back with the same
// figures and method state, the base length of a file never outlives it,
// and unsaved cycles are asked about before they would be lost.

#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/config/radiogroup.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "app/mainform.h"
#include "app/unitcaptions.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/reports/reportsource.h"
#include "app/pages/straightness/straightnesstablecontroller.h"
#include "app/filedispatch.h"
#include "app/menucommands.h"
#include "ui/dialogs/danemaszyna.h"
#include "measure/straightness/flatnessmap.h"
#include "measure/straightness/straightfile.h"
#include "ui/controls/flatnesspicture.h"
#include "app/pages/straightness/mpkarrow.h"
#include "app/pages/straightness/straightnessview.h"
#include "app/pages/straightness/straightnessviewparts.h"
#include "ui/controls/display.h"
#include "core/datetext.h"
#include "core/global.h"
#include "core/machinedata.h"
#include "core/material.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "tests/support/fakefiledialogs.h"
#include "core/numberformat.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/straightnessinfo.h"
#include "tests/support/straightnesscharts.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <cmath>
#include <memory>
#include <utility>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

constexpr double kSekRad = 206264.8;

struct Fixture {
    testsupport::TGlobalState globals;
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TProstoliniowoscController> c;
    TStraightnessPage* page = nullptr;  // set by onPage(): the runs go through the window's page
    TStraightnessPageHooks hooks;
    TMeasurementState s;
    int signalOn = 0, signalOff = 0, dialogi = 0, zerowania = 0, menus = 0, optykaDialogi = 0, znakNieznany = 0;
    int levelZeroes = 0;  // "!Z" to the electronic level
    int dialogTyp = -1;   // the last parameters dialog's type
    QList<bool> simulator;  // the simulator window shown (true) or hidden
    bool signalRunning = false;  // the signal thread as the hooks left it
    QList<std::tuple<int, int, int, int>> frames;

    // The window's restart of the page: a run still on ends first (as at
    // Stop), otherwise the page starts over.
    void restart()
    {
        if (!c->pageRun().restarted())
            c->Restart();
    }

    Fixture()
    {
        globals.keep(ProgramSettings());
        ProgramSettings() = TSettingsValues{};
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2;  // none: the profile as measured
        ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem = true;
        globals.set(Is_System, true);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Wollaston_Unit, _um);
        globals.set(Kat_Unit, _asec);
        globals.set(DynamicStraightness, false);
        globals.set(IsTiltorConnected, false);
        globals.set(measurement3DWithInterferometer, true);
        globals.set(Prostoliniowosc_Liczba_Cykl, 3);
        globals.set(ProstoliniowoscMetodaZaliczaniaPunktow, 2);
        globals.set(ProstoliniowoscTypKorekty, 1);  // QV1: no correction of the readings
        globals.set(ProstoliniowoscZnakKorekrty, 1);
        globals.set(wspOptykiQV1ZPomiaru, 0.0);
        globals.set(old_dlugosc_podstawki_wczytaj_plik, 0.0);
        globals.set(typ_pomiaru_rownoleglosc, _brak);
        globals.set(StraightnessDistanceCoordinate, TStraightnessDistanceCoordinate{0.0, 200.0, 100.0});
        globals.set(PunktX0, 0);
        globals.set(PunktX1, -1);
        globals.set(PunktY0, 0);
        globals.set(PunktY1, -1);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        // The optics coefficient has been asked for; a test that asks again
        // sets the flag and counts the dialogs.
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.keep(ProstoliniowoscCalibrationSign);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        setMessenger(&msg);
        TMainFormHooks fh = testsupport::quietHooks();
        fh.sendFrame = [this](int cel, int rozkaz, int dh, int dl) {
            frames << std::tuple{cel, rozkaz, dh, dl};
            return true;
        };
        fh.levelZero = [this] { ++levelZeroes; };
        form = std::make_unique<TMainForm>(fh);
        c = std::make_unique<TProstoliniowoscController>(*form);
        TStraightnessPageHooks h;
        h.signalOn = [this] {
            ++signalOn;
            signalRunning = true;
            return true;
        };
        h.signalOff = [this] {
            ++signalOff;
            signalRunning = false;
        };
        h.signalAccept = [this] { s.Zdalne_Zaliczenie.store(true); return true; };
        h.zeroing = [this] { ++zerowania; };
        h.weatherReset = [] {};
        h.weatherFinish = [] {};
        h.parametersDialog = [this](int typ) {
            ++dialogi;
            dialogTyp = typ;
            return true;
        };
        h.menu = [this] { ++menus; };
        h.simulatorShown = [this](bool widoczne) { simulator << widoczne; };
        h.opticsCoefficientDialog = [this] {
            ++optykaDialogi;
            return true;
        };
        h.signCalibrationUndefined = [this] { ++znakNieznany; };
        c->setHooks(h);
        hooks = h;
    }

    // The runs go through the page on the window (with its view) instead.
    TStraightnessPage& onPage()
    {
        page = form->pageOf<TStraightnessPage>();
        if (page)
            page->setHooks(hooks);
        return *page;
    }
    TProstoliniowoscController& ctl() { return page ? page->controller() : *c; }
    ~Fixture()
    {
        c.reset();
        form.reset();
        setMessenger(nullptr);
        headState().Read_Flaga = 0;
    }

    int points() const
    {
        const int nr = form->Cykl_Wyswietlany;
        return nr < form->Cykl.Count() ? form->Cykl[nr].Punkt.Count() : -1;
    }

    // One point accepted by hand through the real capture step.
    bool accept(double reading)
    {
        const int przed = points();
        s.Wartosc_Real = reading;
        for (int i = 0; i < 20 && points() == przed; ++i) {
            form->MikroSekunda_Licznik = 0;
            if (i > 0)
                ctl().ProstoliniowoscPomiarZaliczenieButtonClick();
            ctl().CaptureStep()->StepTick(s);
        }
        return points() == przed + 1;
    }

    // A run of the current cycle: the reference point, then these readings.
    void run(std::initializer_list<double> odczyty)
    {
        ctl().ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        s.Pomiar_Akcja = _pomiar_reset;
        QVERIFY(accept(0.0));
        for (double r : odczyty)
            QVERIFY(accept(r));
        QVERIFY2(!Is_Pomiar_Start.load(), "the run ends at its end position");
    }
};

// Page 10 as line mode sees it: records the returns to it and can fail.
class TFakeMapPage : public TPage, public IPageCommands {
public:
    explicit TFakeMapPage(TMainForm& f) : TPage(f, TPage::Flatness, QStringLiteral("MapaPlaskosciMainTabSheet")) {}
    void MapaPlaskosciStart(bool restart) override
    {
        starts << restart;
        if (fail)
            throw std::runtime_error("map levelling failed");
    }
    QList<bool> starts;
    bool fail = false;
};

// A one-series test on the page with View > Deviation table ticked.
struct DeviationTableTicked {
    TStraightnessPage* page;
    TMenuCommands* commands;
    QAction* item;
};
DeviationTableTicked deviationTableTicked(Fixture& fx)
{
    Prostoliniowosc_Liczba_Cykl = 1;
    DeviationTableTicked t{&fx.onPage(), PoleceniaMenu(*fx.form),
                           fx.form->menuItem(QStringLiteral("TabelaOdchylekMenuItem"))};
    if (t.item)
        t.item->setChecked(true);
    return t;
}

} // namespace

class TestStraightnessPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // View > Deviation table shows and hides the grid; a new set-up and the
    // browse view follow the mark as it stands.
    void deviationTableFollowsTheViewMenu()
    {
        Fixture fx;
        const DeviationTableTicked t = deviationTableTicked(fx);
        QVERIFY(t.commands && t.item);
        TStraightnessPage& p = *t.page;
        TMenuCommands* m = t.commands;
        QAction* pozycja = t.item;
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        auto& siatka = testsupport::child<QWidget>(p, "ProstoliniowoscOdchylkaStringGrid");
        QVERIFY(siatka.isVisibleTo(&p));
        m->TabelaOdchylekMenuItemClick();
        QVERIFY(!pozycja->isChecked());
        QVERIFY(!siatka.isVisibleTo(&p));
        // Unticked, the next set-up and the browse view keep it hidden.
        p.controller().ProstoliniowoscMenu(false);
        QVERIFY(!siatka.isVisibleTo(&p));
        fx.run({60.0, -60.0});
        QVERIFY(p.controller().browsing());
        QVERIFY(!siatka.isVisibleTo(&p));
        m->TabelaOdchylekMenuItemClick();
        QVERIFY(siatka.isVisibleTo(&p));
    }

    // With the grid switched off the right-hand controls keep the places they
    // have beside the grid, at each screen size; they do not spread down the
    // page.
    void controlsKeepTheirPlacesWithoutTheGrid_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void controlsKeepTheirPlacesWithoutTheGrid()
    {
        QFETCH(QSize, size);
        Fixture fx;
        const DeviationTableTicked t = deviationTableTicked(fx);
        QVERIFY(t.commands && t.item);
        TStraightnessPage& p = *t.page;
        TMenuCommands* m = t.commands;
        fx.form->resize(size);
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        const char* nazwy[] = {"ProstoliniowoscParmetryWyborComboBox", "ProstoliniowoscWyswietlaczDisplay",
                               "ProstoliniowoscWyswietlaczPoziomALProgressBar", "ProstoliniowoscQV1SpeedButton",
                               "StraightnessOpticsConfigPngBitBtn", "ProstoliniowoscPomiarStartButton",
                               "ProstoliniowoscPomiarZerowanieButton", "CheckBox1",
                               "ProstoliniowoscPomiarMenuButton"};
        auto miejsca = [&] {
            QList<QRect> r;
            for (const char* n : nazwy) {
                auto& w = testsupport::child<QWidget>(p, n);
                r << (w.isVisible() ? QRect(w.mapTo(&p, QPoint(0, 0)), w.size()) : QRect());
            }
            return r;
        };
        auto& siatka = testsupport::child<QWidget>(p, "ProstoliniowoscOdchylkaStringGrid");
        QTRY_VERIFY_WITH_TIMEOUT(siatka.isVisible() && siatka.height() > 0, kTestWaitMs);
        const QList<QRect> zSiatka = miejsca();
        for (const QRect& r : zSiatka)
            QVERIFY2(r.isValid(), "every control named is shown beside the grid");
        m->TabelaOdchylekMenuItemClick();
        QVERIFY(!siatka.isVisible());
        // The layouts are laid out again before anything is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<QRect> bezSiatki = miejsca();
        for (std::size_t i = 0; i < std::size(nazwy); ++i)
            QVERIFY2(bezSiatki[qsizetype(i)] == zSiatka[qsizetype(i)],
                     qPrintable(QStringLiteral("%1 moved from %2,%3 %4x%5 to %6,%7 %8x%9")
                                    .arg(QString::fromLatin1(nazwy[i]))
                                    .arg(zSiatka[qsizetype(i)].x()).arg(zSiatka[qsizetype(i)].y())
                                    .arg(zSiatka[qsizetype(i)].width()).arg(zSiatka[qsizetype(i)].height())
                                    .arg(bezSiatki[qsizetype(i)].x()).arg(bezSiatki[qsizetype(i)].y())
                                    .arg(bezSiatki[qsizetype(i)].width()).arg(bezSiatki[qsizetype(i)].height())));
        // Fast acceptance stays under Zero, not half a page below.
        const int przerwa = bezSiatki[7].top() - bezSiatki[6].bottom();
        QVERIFY2(przerwa < 40, qPrintable(QString::number(przerwa)));
        fx.form->hide();
    }

    // The deviation grid: three equal columns for 3D; the other methods have
    // no horizontal value: two halves and no third column.
    void deviationGridColumnsFollowTheMethod()
    {
        for (const TProstoliniowosc_Metoda metoda : {_prost_katowa, _prost_wollaston, _prost_pitch, _prost_3d}) {
            Fixture fx;
            ProgramSettings().Prostoliniowosc_Metoda = metoda;
            TStraightnessPage& p = fx.onPage();
            fx.form->resize(1366, 768);
            p.controller().MenuProstoliniowoscBitBtnClick(false);
            fx.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
            auto& siatka = testsupport::child<QTableView>(p, "ProstoliniowoscOdchylkaStringGrid");
            QVERIFY(siatka.isVisible());
            const int w = siatka.viewport()->width();
            const bool trzy = metoda == _prost_3d;
            const QByteArray nazwa = QByteArray::number(int(metoda));
            QCOMPARE(siatka.isColumnHidden(2), !trzy);
            QVERIFY2(std::abs(siatka.columnWidth(0) - (trzy ? w / 3 : w / 2)) <= 1, nazwa);
            QCOMPARE(siatka.columnWidth(0), siatka.columnWidth(1));
            if (trzy)
                QVERIFY2(std::abs(siatka.columnWidth(2) - (w - 2 * (w / 3))) <= 1, nazwa);
            fx.form->hide();
        }
    }

    // The head cannot measure: no reading, no sign buttons, only the head's
    // message; a ready head shows the reading with its sign pair.
    void mainDisplayOnlyWithAReadyHead()
    {
        const struct {
            const char* name;
            bool system;
            std::uint32_t flagi;
            bool odczyt;
        } cases[] = {
            {"ready", true, FlagHeadOk | FlagSignalOk | FlagHeadOn, true},
            {"switched off", true, 0, false},
            {"warming up", true, FlagHeadOn, false},
            {"no head link", false, FlagHeadOk | FlagSignalOk | FlagHeadOn, false},
        };
        for (const auto& c : cases) {
            Fixture fx;
            TStraightnessPage& p = fx.onPage();
            // A reading was shown before the head went.
            p.controller().MenuProstoliniowoscBitBtnClick(false);
            Is_System.store(c.system);
            headState().Read_Flaga = c.flagi;
            p.controller().ProstoliniowoscMenu(true);
            auto& glowny = testsupport::child<TDisplay>(p, "ProstoliniowoscWyswietlaczDisplay");
            auto& plus = testsupport::child<QToolButton>(p, "ProstoliniowoscWyswietlaczZnakPlusSpeedButton");
            auto& komunikat = testsupport::child<QLabel>(p, "ProstoliniowoscPomiarKomunikatLabel");
            QVERIFY2(glowny.isVisibleTo(&p) == c.odczyt, c.name);
            QVERIFY2(plus.isVisibleTo(&p) == c.odczyt, c.name);
            QVERIFY2(komunikat.isVisibleTo(&p) == !c.odczyt, c.name);
        }
    }

    // The digits selector steps the main display's decimals within the
    // unit's range; the sign pair sets the sign of every display, as the
    // linear page's does, and shows what another page's pair chose.
    void digitsSelectorAndSignButtons()
    {
        Fixture fx;
        fx.globals.keep(ProstoliniowoscPierwszeUruchomienie);
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        auto& glowny = testsupport::child<TDisplay>(p, "ProstoliniowoscWyswietlaczDisplay");
        auto& gora = testsupport::child<QToolButton>(p, "ProstoliniowoscWyswietlaczCyfryUpButton");
        auto& dol = testsupport::child<QToolButton>(p, "ProstoliniowoscWyswietlaczCyfryDownButton");
        TMeasuredValue w;
        w.Wartosc_Real = 1.234567;
        p.controller().WyswietlanieWartoscPomiarowa(w);
        QCOMPARE(glowny.DisplayText(), QStringLiteral("1.2346"));  // mm: the unit's 4 decimals
        dol.click();
        QCOMPARE(glowny.DisplayText(), QStringLiteral("1.235"));
        for (int i = 0; i < 6; ++i)
            dol.click();
        QCOMPARE(p.controller().digits(), 0);
        QCOMPARE(glowny.DisplayText(), QStringLiteral("1"));
        for (int i = 0; i < 9; ++i)
            gora.click();
        QCOMPARE(p.controller().digits(), 4);  // not past the unit's top
        p.controller().WyswietlanieWartoscPomiarowa(w);
        QCOMPARE(glowny.DisplayText(), QStringLiteral("1.2346"));
        // Another unit brings its own digits: the count chosen for mm does
        // not cut the inch reading.
        dol.click();
        QCOMPARE(p.controller().digits(), 3);
        Dystans_Unit.store(_inch);
        fx.form->UstawJednostki();
        QCOMPARE(p.controller().digits(), PositionDigits(_inch));
        Dystans_Unit.store(_mm);
        fx.form->UstawJednostki();

        auto& plus = testsupport::child<QToolButton>(p, "ProstoliniowoscWyswietlaczZnakPlusSpeedButton");
        auto& minus = testsupport::child<QToolButton>(p, "ProstoliniowoscWyswietlaczZnakMinusSpeedButton");
        QVERIFY(plus.isVisibleTo(&p));
        ProstoliniowoscPierwszeUruchomienie = true;
        minus.click();
        QVERIFY(minus.isChecked() && !plus.isChecked());
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
        QVERIFY(LinearMinusSign());
        // The operator chose a sign: the calibration is no longer "never set".
        QVERIFY(!ProstoliniowoscPierwszeUruchomienie);
        plus.click();
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        QVERIFY(!LinearMinusSign());
        // Another display's pair: this one follows.
        auto* lin = fx.form->pageOf<TLinearPage>();
        QVERIFY(lin);
        lin->LinioweParametryZnakMinusSpeedButtonClick(true);
        QVERIFY(minus.isChecked() && !plus.isChecked());
        lin->LinioweParametryZnakPlusSpeedButtonClick(false);
        QVERIFY(plus.isChecked());
    }

    // The optics set-up of a map's line asks in the flatness line's dialog,
    // with the electronic level linked too (the dialog then takes the
    // level's set-up): a line of a map keeps the map's method, which the
    // angular dialog's type list could change. Plain runs ask in the
    // angular one.
    void opticsSetUpOfAMapLineKeepsTheMapsMethod()
    {
        Fixture fx;
        fx.globals.keep(IsTiltorConnected);
        fx.globals.keep(ProstoliniowoscTypKorekty);
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        const struct {
            bool mapa;
            bool poziomica;
            int typ;
        } przypadki[] = {
            {true, false, kStraightnessDialogFlatnessLine},
            {true, true, kStraightnessDialogFlatnessLine},
            {false, false, kStraightnessDialogAngular},
            {false, true, kStraightnessDialogAngular},
        };
        for (const auto& k : przypadki) {
            fx.form->Prostoliniowosc_Mapa_Plaskosci = k.mapa;
            IsTiltorConnected.store(k.poziomica);
            fx.dialogTyp = -1;
            fx.c->ProstoliniowoscUstawTypKorekty();
            QCOMPARE(fx.dialogTyp, k.typ);
            // The level is a QV1 mount.
            if (k.poziomica)
                QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        }
        fx.form->Prostoliniowosc_Mapa_Plaskosci = false;
    }

    // The optics configuration button opens the parameters dialog in set-up
    // and is disabled in the browse view; the sign calibration button is
    // the angular methods' and shows the calibration's state picture.
    void opticsAndSignCalibrationButtons()
    {
        Fixture fx;
        Prostoliniowosc_Liczba_Cykl = 1;
        fx.globals.keep(ProstoliniowoscPierwszeUruchomienie);
        ProstoliniowoscPierwszeUruchomienie = false;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        auto& optyka = testsupport::child<QPushButton>(p, "StraightnessOpticsConfigPngBitBtn");
        auto& znak = testsupport::child<QPushButton>(p, "StraightnessSignCalibrationPngBitBtn");
        QVERIFY(optyka.isVisibleTo(&p) && optyka.isEnabled());
        QVERIFY(znak.isVisibleTo(&p));
        const int przed = fx.dialogi;
        optyka.click();
        QCOMPARE(fx.dialogi, przed + 1);
        QCOMPARE(fx.dialogTyp, kStraightnessDialogAngular);

        TMenuCommands* m = PoleceniaMenu(*fx.form);
        QVERIFY(m);
        const struct {
            bool pierwsze;
            TStraightnessCalibrationSign sign;
            const char* obrazek;
        } stany[] = {
            {false, _scs_plus, "StatusOK"},
            {false, _scs_minus, "StatusOK"},
            {false, _scs_undefined, "StatusUndefined"},
            {true, _scs_plus, "StatusError"},
        };
        for (const auto& st : stany) {
            ProstoliniowoscPierwszeUruchomienie = st.pierwsze;
            m->StraightnessChangeSignCalibrationStatus(st.sign);
            QCOMPARE(znak.property("Obrazek").toString(), QString::fromLatin1(st.obrazek));
            QVERIFY(!znak.icon().isNull());
        }
        // The dialog's outcome: the sign and the picture.
        ProstoliniowoscPierwszeUruchomienie = false;
        m->hooks().StraightnessSignCalibration = [] { return _scs_plus; };
        m->hooks().SignCalibrationReadingsOn = [] { return false; };
        znak.click();
        QCOMPARE(znak.property("Obrazek").toString(), QStringLiteral("StatusOK"));
        QCOMPARE(ProstoliniowoscCalibrationSign, _scs_plus);

        // Running and browsing: no optics set-up.
        fx.run({60.0, -60.0});
        QVERIFY(p.controller().browsing());
        QVERIFY(!optyka.isEnabled());
        // Methods without an angle have no sign to calibrate.
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        QVERIFY(!znak.isVisibleTo(&p));
        QVERIFY(optyka.isEnabled());
    }

    // Angular and pitch/yaw mark their vertical chart with "strArrowError"
    // at (5, 5); Wollaston and 3D do not.
    void arrowErrorMarkOfTheAngularMethods()
    {
        for (const TProstoliniowosc_Metoda metoda : {_prost_katowa, _prost_pitch, _prost_wollaston, _prost_3d}) {
            Fixture fx;
            ProgramSettings().Prostoliniowosc_Metoda = metoda;
            TStraightnessPage& p = fx.onPage();
            p.controller().MenuProstoliniowoscBitBtnClick(false);
            const bool katowa = metoda == _prost_katowa || metoda == _prost_pitch;
            QCOMPARE(p.view().arrowErrorShown(), katowa);
            auto& obraz = testsupport::child<QLabel>(*p.view().verticalChart(), "ProstoliniowoscStrArrowErrorImage");
            QCOMPARE(obraz.pos(), QPoint(5, 5));
            QVERIFY(!obraz.pixmap().isNull());
        }
    }

    // The chart displays' zero buttons: the 3D head's Y (vertical) or X
    // (horizontal) reading is the zero while the button is down; a run
    // disables them, and a disabled button holds no zero.
    void chartDisplayZeroButtons()
    {
        Fixture fx;
        QList<int> resety;
        fx.hooks.resetXY = [&resety](TXY_Reset r) {
            resety << int(r);
            return true;
        };
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        auto& pionowy = testsupport::child<QToolButton>(p, "ProstoliniowoscWykresPionowyZeroSpeedButton");
        auto& poziomy = testsupport::child<QToolButton>(p, "ProstoliniowoscWykresPoziomyZeroSpeedButton");
        QVERIFY(pionowy.isVisibleTo(&p) && poziomy.isVisibleTo(&p));
        QVERIFY(pionowy.isEnabled() && poziomy.isEnabled());
        pionowy.click();
        poziomy.click();
        pionowy.click();
        QCOMPARE(resety, (QList<int>{_xy_reset_y_on, _xy_reset_x_on, _xy_reset_y_off}));
        resety.clear();
        p.controller().ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(!pionowy.isEnabled() && !poziomy.isEnabled());
        QCOMPARE(resety, QList<int>{_xy_reset_x_off});
        // Without the 3D head there is nothing to zero there.
        p.controller().ProstoliniowoscPomiarStartButtonClick();
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        QVERIFY(!pionowy.isVisibleTo(&p) && !poziomy.isVisibleTo(&p));
    }

    // The fast-acceptance box (CheckBox1) is what the capture asks, and the
    // 3D run's averaging label shows while the capture averages.
    void fastAcceptanceAndAveragingLabel()
    {
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        auto& szybko = testsupport::child<QCheckBox>(p, "CheckBox1");
        QVERIFY(!p.controller().QuickAccept());
        szybko.click();
        QVERIFY(p.controller().QuickAccept());
        szybko.click();
        QVERIFY(!p.controller().QuickAccept());
        auto& etykieta = testsupport::child<QLabel>(p, "ProstoliniowoscUserdnianieProgressBarLabel");
        QVERIFY(!etykieta.isVisibleTo(&p));
        static_cast<IStraightnessCaptureView&>(p.controller()).AveragingLabel(true);
        QVERIFY(etykieta.isVisibleTo(&p));
        static_cast<IStraightnessCaptureView&>(p.controller()).AveragingLabel(false);
        QVERIFY(!etykieta.isVisibleTo(&p));

        // Fast: the capture takes the points without drawing each.
        szybko.click();
        QSignalSpy punkty(&p.controller(), &TProstoliniowoscController::chartPointAdded);
        fx.run({60.0, -60.0});
        QCOMPARE(punkty.count(), 0);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
    }

    // Angular readings become the running sum of the steps: 0, 60 and -60
    // arcseconds at 100 mm give 0, 100 sin(60"), 0. Each run ends itself at
    // its end position; the next cycle is offered until the last one.
    void threeCycleAngularRunThroughTheCapture()
    {
        Fixture fx;
        fx.form->Wsp_Optyki_Katowej = 42.5;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        QCOMPARE(fx.form->Cykl.Count(), 3);
        for (int cykl = 0; cykl < 3; ++cykl) {
            QCOMPARE(fx.form->Cykl_Wyswietlany, cykl);
            fx.run({60.0, -60.0});
            QVERIFY(fx.c->isShown(TStraightnessControl::CyclePanel));
            QCOMPARE(fx.c->isEnabled(TStraightnessControl::NextButton), cykl < 2);
            // Prepared for the next run: the measuring view, not the browse view.
            QVERIFY(!fx.c->browsing());
            QVERIFY(fx.c->isShown(TStraightnessControl::StartButton));
            if (cykl < 2)
                fx.c->ProstoliniowoscNastepnyButtonClick();
        }
        // The measurement's coefficient is the configured one at the start.
        QCOMPARE(wspOptykiQV1ZPomiaru, 42.5);
        const double h = 100.0 * std::sin(60.0 / kSekRad);
        for (int cykl = 0; cykl < 3; ++cykl) {
            const TPunkt& p = fx.form->Cykl[cykl].Punkt;
            QCOMPARE(p.Count(), 3);
            QCOMPARE(p[0].Xa, 0.0);
            QCOMPARE(p[1].Xa, h);
            QVERIFY(std::abs(p[2].Xa) < 1e-15);
            QCOMPARE(p[2].Dystans, 200.0);
        }
        QVERIFY(!fx.form->Is_Zapisane);
        // The browse view of three equal runs: navigation and the mean.
        fx.c->ProstoliniowoscRaportButtonClick();
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
        QVERIFY(fx.c->isShown(TStraightnessControl::BrowseButtons));
        const TStraightnessChartData& d = fx.c->chartData();
        QCOMPARE(d.pionowy.size(), 3);
        QVERIFY(d.sredniaWidoczna);
        QCOMPARE(d.wiersze.size(), 3);
        QCOMPARE(d.strzalka1, 0);
        QCOMPARE(d.strzalka2, 2);
        fx.c->lastCycle();
        QCOMPARE(fx.form->Cykl_Wyswietlany, 2);
        fx.c->nextCycle();  // beyond the last: stays
        QCOMPARE(fx.form->Cykl_Wyswietlany, 2);
        fx.c->previousCycle();
        QCOMPARE(fx.form->Cykl_Wyswietlany, 1);
        fx.c->ProstoliniowoscZmienWyswietlanyCykl(-3);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
    }

    // While the next cycle is measured, a finished cycle keeps its own
    // fit through its first and last point: the arrows stand on the run
    // being measured, whose last point is not the other cycles' last. The
    // value axis keeps the finished cycle's extremes.
    void aFinishedCycleKeepsItsFitWhileTheNextIsMeasured()
    {
        Fixture fx;
        fx.form->Wsp_Optyki_Katowej = 42.5;
        Prostoliniowosc_Liczba_Cykl = 2;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_punktow_koncowych;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({60.0, -30.0});
        const TPunkt pierwszy = fx.form->Prostoliniowosc[0].Punkt;
        QCOMPARE(pierwszy.Count(), 3);
        QVERIFY(std::abs(pierwszy[2].Xa) < 1e-12); // fitted end to end
        QVERIFY(pierwszy[1].Xa > 0.0);
        const double maxA = fx.c->chartData().maxA;
        QVERIFY(maxA > 0.0);

        fx.c->ProstoliniowoscNastepnyButtonClick();
        QCOMPARE(fx.form->Cykl_Wyswietlany, 1);
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        fx.s.Pomiar_Akcja = _pomiar_reset;
        QVERIFY(fx.accept(0.0));
        QVERIFY(fx.accept(-30.0));
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Prostoliniowosc[1].Punkt.Count(), 2);
        // The finished cycle as it was.
        const TPunkt& nadal = fx.form->Prostoliniowosc[0].Punkt;
        QCOMPARE(nadal.Count(), 3);
        for (int j = 0; j < 3; ++j)
            QCOMPARE(nadal[j].Xa, pierwszy[j].Xa);
        // The run being measured lies below zero: the top of the value
        // axis is still the finished cycle's.
        QCOMPARE(fx.c->chartData().maxA, maxA);
    }

    // A new measurement's empty chart is scaled about zero, not to the
    // range of the points it dropped.
    void anEmptiedChartLeavesTheOldRange()
    {
        Fixture fx;
        Prostoliniowosc_Liczba_Cykl = 1;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        fx.run({600.0, -600.0});
        TChartAxis* os = p.view().verticalChart()->leftAxis();
        QVERIFY2(os->maximum() > 100.0, qPrintable(QString::number(os->maximum())));
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        p.controller().ProstoliniowoscParmetryWyborComboBoxChange(kTypeWollaston);
        QVERIFY(!Is_PomiarProstoliniowosc_OK(fx.form->Cykl));
        QVERIFY(p.controller().chartData().pionowy.isEmpty());
        QVERIFY2(os->minimum() < 0.0 && os->minimum() >= -1.0 && os->maximum() > 0.0 && os->maximum() <= 1.0,
                 qPrintable(QStringLiteral("%1 .. %2").arg(os->minimum()).arg(os->maximum())));
    }

    // After Stop each chart of the page draws what the deviation table
    // lists: the run's points at the table's positions and values, the zero
    // line under them, axes scaled to them; for the plain and the 3D
    // method, by position and by point number, a run of two points 300 mm
    // apart and one of four.
    void chartsShowWhatTheTableHolds_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("statystyka");
        QTest::addColumn<bool>("poNumerze");
        QTest::addColumn<int>("punkty");
        const int mpk = _prost_punktow_koncowych, mnk = _prost_najmniejszych_kwadratow;
        QTest::newRow("3D, end points, two points") << int(_prost_3d) << mpk << false << 2;
        QTest::newRow("3D, least squares, two points") << int(_prost_3d) << mnk << false << 2;
        QTest::newRow("3D, end points, four points") << int(_prost_3d) << mpk << false << 4;
        QTest::newRow("3D, least squares, by number") << int(_prost_3d) << mnk << true << 4;
        QTest::newRow("angular, end points, two points") << int(_prost_katowa) << mpk << false << 2;
        QTest::newRow("angular, least squares, four points") << int(_prost_katowa) << mnk << false << 4;
        QTest::newRow("Wollaston, end points, by number") << int(_prost_wollaston) << mpk << true << 4;
    }
    void chartsShowWhatTheTableHolds()
    {
        QFETCH(int, metoda);
        QFETCH(int, statystyka);
        QFETCH(bool, poNumerze);
        QFETCH(int, punkty);
        Fixture fx;
        const bool m3d = metoda == _prost_3d;
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = statystyka;
        ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem = poNumerze;
        ProgramSettings().Prostoliniowosc_click = poNumerze ? 0 : 2;
        Prostoliniowosc_Liczba_Cykl = 1;
        const double krok = 300.0 / (punkty - 1);
        StraightnessDistanceCoordinate = TStraightnessDistanceCoordinate{0.0, 300.0, krok};
        TStraightnessPage& p = fx.onPage();
        fx.form->ChangeMeasurementPage(TPage::Straightness);
        TProstoliniowoscController& c = p.controller();
        c.MenuProstoliniowoscBitBtnClick(false);
        c.ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        // Readings that rise along the axis, so nothing is zero unless fitted.
        const double pion[] = {0.0, 0.00182, 0.0007, 0.0011}, poz[] = {0.0, -0.0009, 0.0004, -0.0013};
        const double kat[] = {0.0, 1.5, -2.0, 0.7};
        for (int i = 0; i < punkty; ++i) {
            const int z = punkty == 2 && i == 1 ? 1 : i;
            if (m3d)
                c.PomiarProstoliniowoscDodajPunkt(0, i, krok * i, poz[z], pion[z]);
            else
                c.PomiarProstoliniowoscDodajPunkt(0, i, metoda == _prost_katowa ? kat[z] : pion[z], 0.0, 0.0);
            c.WykresProstoliniowoscDodajPunkt(0, i);
        }
        QCOMPARE(fx.points(), punkty);
        c.ProstoliniowoscPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(c.browsing());
        QString why = testsupport::chartDiffersFromTable(p.view(), false, true);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        if (m3d) {
            why = testsupport::chartDiffersFromTable(p.view(), true, true);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }

    // While a 3D run (plain or dynamic) is measured, each point shows in the
    // table and on the chart as the table after the run shows it: under its
    // position, evaluated with the points so far. The first point too,
    // before any other is taken.
    void livePointsReadAsTheTableAfterTheRun_data()
    {
        QTest::addColumn<bool>("dynamiczna");
        QTest::addColumn<int>("statystyka");
        const int mpk = _prost_punktow_koncowych, mnk = _prost_najmniejszych_kwadratow;
        QTest::newRow("3D, end points") << false << mpk;
        QTest::newRow("3D, least squares") << false << mnk;
        QTest::newRow("dynamic 3D, end points") << true << mpk;
    }
    void livePointsReadAsTheTableAfterTheRun()
    {
        QFETCH(bool, dynamiczna);
        QFETCH(int, statystyka);
        Fixture fx;
        DynamicStraightness = dynamiczna;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = statystyka;
        ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem = false;
        ProgramSettings().Prostoliniowosc_click = 1;
        Prostoliniowosc_Liczba_Cykl = 1;
        StraightnessDistanceCoordinate = TStraightnessDistanceCoordinate{0.0, 300.0, 100.0};
        TStraightnessPage& p = fx.onPage();
        fx.form->ChangeMeasurementPage(TPage::Straightness);
        TProstoliniowoscController& c = p.controller();
        c.MenuProstoliniowoscBitBtnClick(false);
        c.ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        const auto* siatka = p.view().findChild<QTableView*>(QStringLiteral("ProstoliniowoscOdchylkaStringGrid"));
        QVERIFY(siatka && siatka->model());
        auto wiersze = [&] {
            QStringList w;
            const QAbstractItemModel& m = *siatka->model();
            for (int r = 0; r < m.rowCount(); ++r)
                w << m.data(m.index(r, 0)).toString() + u'|' + m.data(m.index(r, 1)).toString() + u'|'
                         + m.data(m.index(r, 2)).toString();
            return w;
        };
        // The head reads -10 µm in both directions at the first point.
        const double pion[] = {-0.010, 0.0018, 0.0007, 0.0011}, poz[] = {-0.010, -0.0009, 0.0004, -0.0013};
        QStringList naZywo;
        for (int i = 0; i < 4; ++i) {
            c.PomiarProstoliniowoscDodajPunkt(0, i, 100.0 * i, poz[i], pion[i]);
            c.WykresProstoliniowoscDodajPunkt(0, i);
            naZywo = wiersze();
            QCOMPARE(naZywo.size(), i + 1);
            QString why = testsupport::chartDiffersFromTable(p.view(), false, true);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("point %1: ").arg(i) + why));
            why = testsupport::chartDiffersFromTable(p.view(), true, true);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("point %1: ").arg(i) + why));
            // The first point is listed under its position from the start;
            // from the second on the end-point line runs through it.
            QVERIFY2(naZywo.front().startsWith(QStringLiteral("0|")), qPrintable(naZywo.front()));
            if (i > 0 && statystyka == _prost_punktow_koncowych) {
                const QString zero = DystToStr(TypDystansUnit(_typ_odchylka, false), 0.0);
                QCOMPARE(naZywo.front(), QStringLiteral("0|") + zero + u'|' + zero);
            }
        }
        c.ProstoliniowoscPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(wiersze(), naZywo);
    }

    // After each cycle of a multi-cycle run the page is prepared again: the
    // signal thread runs and the head is zeroed until Next, Repeat or Report,
    // for every method that switches the thread off in the browse view. A
    // single run ends in the browse view with the thread off.
    void pageIsPreparedBetweenCycles_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("cykle");
        QTest::addColumn<bool>("przygotowana");
        QTest::newRow("angular, three cycles") << int(_prost_katowa) << 3 << true;
        QTest::newRow("Wollaston, two cycles") << int(_prost_wollaston) << 2 << true;
        QTest::newRow("pitch/yaw, three cycles") << int(_prost_pitch) << 3 << true;
        QTest::newRow("angular, one cycle") << int(_prost_katowa) << 1 << false;
    }
    void pageIsPreparedBetweenCycles()
    {
        QFETCH(int, metoda);
        QFETCH(int, cykle);
        QFETCH(bool, przygotowana);
        Fixture fx;
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        Prostoliniowosc_Liczba_Cykl = cykle;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        for (int cykl = 0; cykl < cykle; ++cykl) {
            const int zerowania = fx.zerowania;
            const int wylaczenia = fx.signalOff;
            fx.frames.clear();
            fx.run({60.0, -60.0});
            QVERIFY2(fx.signalOff > wylaczenia, "the browse view of the run switched the thread off");
            QCOMPARE(fx.signalRunning, przygotowana);
            QCOMPARE(fx.zerowania > zerowania, przygotowana);
            QCOMPARE(fx.c->browsing(), !przygotowana);
            QCOMPARE(fx.c->isShown(TStraightnessControl::CyclePanel), przygotowana);
            // The head's set-up frames: once at Start, and again after the
            // run when the page is prepared for the next one.
            QCOMPARE(fx.frames.count(std::tuple{176, 73, 0, 0}), przygotowana ? 2 : 1);
            QVERIFY(!Is_Pomiar_Start.load());
            if (cykl < cykle - 1)
                fx.c->ProstoliniowoscNastepnyButtonClick();
        }
        // Report leaves the prepared page for the browse view of cycle 0.
        fx.c->ProstoliniowoscRaportButtonClick();
        QVERIFY(fx.c->browsing());
        QVERIFY(!fx.signalRunning);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
        for (int cykl = 0; cykl < cykle; ++cykl)
            QCOMPARE(fx.form->Cykl[cykl].Punkt.Count(), 3);
    }

    // The zero button zeroes the electronic level with the head's reading.
    void zeroButtonZeroesTheLevel()
    {
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        p.MenuProstoliniowoscBitBtnClick();
        const int zerowania = fx.zerowania;
        const int poziomica = fx.levelZeroes;
        testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarZerowanieButton").click();
        QVERIFY(fx.zerowania > zerowania);
        QCOMPARE(fx.levelZeroes - poziomica, 1);
    }

    // Between cycles Start asks about the unsaved cycle it would measure
    // again. An answer that starts the run leaves only the run's buttons (no
    // Next, Repeat or Report to leave it half taken); one that keeps the
    // cycle leaves the page prepared as it was. By the button and the Enter
    // key alike.
    void startBetweenCyclesLeavesOneState_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("zapisDochodzi");  // the save dialog is accepted
        QTest::addColumn<bool>("klawisz");        // Enter instead of the button
        QTest::addColumn<bool>("biegnie");
        QTest::newRow("Yes, saved") << int(TMsgAnswer::Yes) << true << false << true;
        QTest::newRow("Yes, save dialog cancelled") << int(TMsgAnswer::Yes) << false << false << false;
        QTest::newRow("No") << int(TMsgAnswer::No) << true << false << true;
        QTest::newRow("Cancel") << int(TMsgAnswer::Cancel) << true << false << false;
        QTest::newRow("No, Enter key") << int(TMsgAnswer::No) << true << true << true;
        QTest::newRow("Cancel, Enter key") << int(TMsgAnswer::Cancel) << true << true << false;
    }
    void startBetweenCyclesLeavesOneState()
    {
        QFETCH(int, odpowiedz);
        QFETCH(bool, zapisDochodzi);
        QFETCH(bool, klawisz);
        QFETCH(bool, biegnie);
        Fixture fx;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TFakeFileDialogs dialogi;
        dialogi.path = zapisDochodzi ? dir.filePath(QStringLiteral("run.dt4")) : QString();
        fx.form->Pliki().setDialogs(&dialogi);
        fx.form->Pliki().setMachineData([](TDane_Maszyna&) {});
        TStraightnessPage& p = fx.onPage();
        p.MenuProstoliniowoscBitBtnClick();
        fx.run({60.0, -60.0});
        TProstoliniowoscController& c = fx.ctl();
        QVERIFY(c.isShown(TStraightnessControl::CyclePanel));
        QVERIFY(c.isShown(TStraightnessControl::StartButton));
        auto& start = testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarStartButton");
        auto& zero = testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarZerowanieButton");
        auto& przyjmij = testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarZaliczenieButton");
        auto& cykle = testsupport::child<QWidget>(p, "ProstoliniowoscPrzyciskiCyklePanel");
        TCykl przed;
        przed.Assign(fx.form->Cykl);

        fx.msg.asked.clear();
        fx.msg.answer = [odpowiedz](const TScriptedMessenger::Asked& a) {
            return a.text == L("InfoPomNieZap") ? TMsgAnswer(odpowiedz) : TMsgAnswer::Ok;
        };
        if (klawisz)
            c.Enter();
        else
            start.click();

        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("InfoPomNieZap"));
        QCOMPARE(dialogi.saves.size(), odpowiedz == int(TMsgAnswer::Yes) ? 1 : 0);
        QCOMPARE(Is_Pomiar_Start.load(), biegnie);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
        QVERIFY(!c.browsing());
        // One state on screen: the run's Stop and Accept, or the prepared
        // page's Start and Zero with the cycle buttons.
        QVERIFY(start.isVisibleTo(&p));
        QCOMPARE(start.text().remove(u'&'), biegnie ? QStringLiteral("Stop") : QStringLiteral("Start"));
        QCOMPARE(przyjmij.isVisibleTo(&p), biegnie);
        QCOMPARE(zero.isVisibleTo(&p), !biegnie);
        QCOMPARE(cykle.isVisibleTo(&p), !biegnie);
        QCOMPARE(c.isShown(TStraightnessControl::CyclePanel), !biegnie);
        if (!biegnie) {
            // Nothing was lost or started: Next still goes on to cycle 1.
            QVERIFY(c.isEnabled(TStraightnessControl::NextButton));
            QCOMPARE(fx.form->Cykl[0].Punkt, przed[0].Punkt);
            return;
        }
        if (zapisDochodzi && odpowiedz == int(TMsgAnswer::Yes))
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.dt4")}, QDir::Files).size(), 1);
        // The run measures cycle 0 again and, once ended, offers the cycles.
        fx.s.Pomiar_Akcja = _pomiar_reset;
        QVERIFY(fx.accept(0.0));
        QVERIFY(fx.accept(30.0));
        QVERIFY(fx.accept(-30.0));
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
        QVERIFY(cykle.isVisibleTo(&p));
        QVERIFY(zero.isVisibleTo(&p));
        QVERIFY(!przyjmij.isVisibleTo(&p));
        QCOMPARE(start.text().remove(u'&'), QStringLiteral("Start"));
    }

    // File > Save or Export between the cycles of a run (the cycle buttons
    // up, or after Next) writes the cycles measured and leaves the page
    // ready for the next cycle: Start, and Next where it was, stay; the run
    // goes on to its last cycle. A run of one cycle ends in the browse view,
    // and a save there keeps it.
    void aSaveBetweenCyclesLetsTheRunGoOn_data()
    {
        QTest::addColumn<bool>("eksport");
        QTest::addColumn<bool>("poNastepnym");  // Next pressed before the save
        QTest::newRow("Save, cycle buttons up") << false << false;
        QTest::newRow("Save, after Next") << false << true;
        QTest::newRow("Export, cycle buttons up") << true << false;
        QTest::newRow("Export, after Next") << true << true;
    }
    void aSaveBetweenCyclesLetsTheRunGoOn()
    {
        QFETCH(bool, eksport);
        QFETCH(bool, poNastepnym);
        Fixture fx;
        Prostoliniowosc_Liczba_Cykl = 2;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plik = dir.filePath(eksport ? QStringLiteral("run.txt") : QStringLiteral("run.dt4"));
        testsupport::TFakeFileDialogs dialogi;
        dialogi.path = plik;
        fx.form->Pliki().setDialogs(&dialogi);
        fx.form->Pliki().setMachineData([](TDane_Maszyna&) {});
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("M1");
        TStraightnessPage& p = fx.onPage();
        p.MenuProstoliniowoscBitBtnClick();
        fx.run({60.0, -60.0});
        TProstoliniowoscController& c = fx.ctl();
        if (poNastepnym)
            c.ProstoliniowoscNastepnyButtonClick();
        const int cykl = fx.form->Cykl_Wyswietlany;
        QCOMPARE(cykl, poNastepnym ? 1 : 0);
        const bool cykleWidoczne = c.isShown(TStraightnessControl::CyclePanel);
        QCOMPARE(cykleWidoczne, !poNastepnym);
        fx.msg.asked.clear();

        QAction* pozycja = fx.form->menuItem(eksport ? QStringLiteral("EksportMenuItem") : QStringLiteral("ZapiszMenuItem"));
        QVERIFY(pozycja && pozycja->isEnabled());
        QVERIFY(eksport ? fx.form->Pliki().EksportMenuItemClick(pozycja) : fx.form->Pliki().ZapiszMenuItemClick(pozycja));
        QVERIFY(QFileInfo::exists(plik));
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(fx.form->Is_Zapisane, !eksport);

        // Still the page prepared for a run, as it was before the save.
        auto& start = testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarStartButton");
        QVERIFY(!c.browsing());
        QVERIFY(fx.signalRunning);
        QVERIFY(start.isVisibleTo(&p));
        QCOMPARE(start.text().remove(u'&'), QStringLiteral("Start"));
        QCOMPARE(c.isShown(TStraightnessControl::CyclePanel), cykleWidoczne);
        QCOMPARE(fx.form->Cykl_Wyswietlany, cykl);
        if (!poNastepnym) {
            QVERIFY(c.isEnabled(TStraightnessControl::NextButton));
            c.ProstoliniowoscNastepnyButtonClick();
        }
        QCOMPARE(fx.form->Cykl_Wyswietlany, 1);
        fx.run({30.0, -30.0});
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
        QCOMPARE(fx.form->Cykl[1].Punkt.Count(), 3);
        QVERIFY(!fx.form->Is_Zapisane);

        // The run is over: a save keeps the browse view the Report button
        // leads to.
        c.ProstoliniowoscRaportButtonClick();
        QVERIFY(c.browsing());
        dialogi.path = dir.filePath(QStringLiteral("all.dt4"));
        QVERIFY(fx.form->Pliki().ZapiszMenuItemClick(fx.form->menuItem(QStringLiteral("ZapiszMenuItem"))));
        QVERIFY(QFileInfo::exists(dialogi.path));
        QVERIFY(c.browsing());
        QVERIFY(fx.form->Is_Zapisane);
    }

    // Enter between cycles, answered No: the one key press starts the run
    // once. Whatever had the focus (a button the run hides or not), the key
    // is not taken again as a Stop on its way up to a window that lost the
    // activation to the question.
    void enterStartsTheRunOnceWhateverHasTheFocus_data()
    {
        QTest::addColumn<QString>("fokus");
        QTest::newRow("Zero") << QStringLiteral("ProstoliniowoscPomiarZerowanieButton");
        QTest::newRow("Next") << QStringLiteral("ProstoliniowoscNastepnyButton");
        QTest::newRow("Start") << QStringLiteral("ProstoliniowoscPomiarStartButton");
    }
    void enterStartsTheRunOnceWhateverHasTheFocus()
    {
        QFETCH(QString, fokus);
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        p.MenuProstoliniowoscBitBtnClick();
        fx.run({60.0, -60.0});
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get(), kTestWaitMs));
        auto& przycisk = testsupport::child<QPushButton>(p, fokus);
        przycisk.setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), &przycisk, kTestWaitMs);
        fx.msg.asked.clear();
        // The question's window takes the activation; the main window has
        // it back only later, after the key has gone its way.
        fx.msg.answer = [](const TScriptedMessenger::Asked& a) {
            QApplication::setActiveWindow(nullptr);
            return a.text == L("InfoPomNieZap") ? TMsgAnswer::No : TMsgAnswer::Ok;
        };
        QTest::keyClick(&przycisk, Qt::Key_Return);
        QCOMPARE(fx.msg.asked.size(), 1);
        QVERIFY2(Is_Pomiar_Start.load(), "the run goes on after the key that started it");
        QCOMPARE(testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarStartButton").text().remove(u'&'),
                 QStringLiteral("Stop"));
        // The next Enter is a key of its own: it stops the run.
        fx.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get(), kTestWaitMs));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fx.form.get(), Qt::Key_Return);
        QVERIFY(!Is_Pomiar_Start.load());
    }

    // Menu during a run asks "InfoAplTrakPom" before anything changes: No
    // keeps the run as it was (its timed acceptance, the method frames, its
    // points, and it goes on taking points); Yes ends it and leaves.
    void menuDuringARunAsksFirst_data()
    {
        QTest::addColumn<bool>("wyjdz");
        QTest::newRow("No keeps the run") << false;
        QTest::newRow("Yes leaves") << true;
    }
    void menuDuringARunAsksFirst()
    {
        QFETCH(bool, wyjdz);
        Fixture fx;
        DynamicStraightness = true;
        ProstoliniowoscMetodaZaliczaniaPunktow = 0;
        fx.form->Dlugosc_Podstawka = 100.0;
        fx.form->Predkosc_Posuwu = 1000;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        for (int i = 0; i <= 50; ++i)
            fx.c->ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer();
        QVERIFY(fx.c->acceptTimerRunning());
        fx.s.Pomiar_Akcja = _pomiar_reset;
        QVERIFY(fx.accept(0.0));
        QVERIFY(fx.accept(60.0));

        fx.msg.asked.clear();
        fx.frames.clear();
        fx.msg.answer = [wyjdz](const TScriptedMessenger::Asked& a) {
            if (a.text == L("InfoAplTrakPom"))
                return wyjdz ? TMsgAnswer::Yes : TMsgAnswer::No;
            return TMsgAnswer::No;  // the unsaved cycles are let go
        };
        fx.c->ProstoliniowoscCyklMenuButtonClick();
        QVERIFY(!fx.msg.asked.isEmpty());
        QCOMPARE(fx.msg.asked[0].text, L("InfoAplTrakPom"));
        QCOMPARE(fx.msg.asked[0].buttons, TMsgButtons::YesNo);
        QCOMPARE(fx.menus, wyjdz ? 1 : 0);
        QCOMPARE(Is_Pomiar_Start.load(), !wyjdz);
        QCOMPARE(fx.c->acceptTimerRunning(), !wyjdz);
        QCOMPARE(DynamicStraightness.load(), !wyjdz);
        QCOMPARE(fx.frames.contains(std::tuple{176, 187, 0, 0}), wyjdz);
        if (wyjdz)
            return;
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.points(), 2);
        QVERIFY(fx.accept(-60.0));
        QCOMPARE(fx.points(), 3);
    }

    // Save and open again: the same points, the method state and the
    // coefficient of the measurement; the file's step becomes the base
    // length only while the file is on screen.
    void saveAndReopenGiveTheSameFigures()
    {
        Fixture fx;
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("run.dt4"));
        fx.form->Wsp_Optyki_Katowej = 50.85;
        fx.form->Dlugosc_Podstawka = 100.0;
        ProstoliniowoscTypKorekty.store(2);
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        StraightnessDistanceCoordinate = {0.0, 100.0, 50.0};
        fx.run({30.0, 12.0});
        fx.c->ProstoliniowoscNastepnyButtonClick();
        fx.run({-5.0, 7.0});
        fx.c->ProstoliniowoscNastepnyButtonClick();
        fx.run({1.0, 2.0});
        QVERIFY(fx.c->SaveDataFile(plik));
        QVERIFY(fx.form->Is_Zapisane);
        TCykl zapisane;
        CopyRunsInto(fx.form->Cykl, zapisane);
        fx.c->ProstoliniowoscRaportButtonClick();
        const QVector<QPointF> wykres = fx.c->chartData().pionowy;

        // Another state before reading.
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        ProstoliniowoscTypKorekty.store(0);
        fx.form->Wsp_Optyki_Katowej = 30.0;
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 0);

        QVERIFY(fx.c->OdczytDanych(plik, false));
        QCOMPARE(fx.form->Cykl.Count(), 3);
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j) {
                QVERIFY(std::abs(fx.form->Cykl[r].Punkt[j].Xa - zapisane[r].Punkt[j].Xa) < 1e-9);
                QCOMPARE(fx.form->Cykl[r].Punkt[j].Dystans, zapisane[r].Punkt[j].Dystans);
            }
        QCOMPARE(Prostoliniowosc_Liczba_Cykl, 3);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 2);
        QCOMPARE(wspOptykiQV1ZPomiaru, 50.85);
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
        QVERIFY(fx.c->browsing());
        QVERIFY(fx.c->isShown(TStraightnessControl::BrowseButtons));
        const QVector<QPointF>& nowy = fx.c->chartData().pionowy;
        QCOMPARE(nowy.size(), wykres.size());
        for (int j = 0; j < nowy.size(); ++j)
            QVERIFY(std::abs(nowy[j].y() - wykres[j].y()) < 1e-6);

        // The file's step is the base length while it is shown; leaving
        // gives the operator's value back to the settings.
        QCOMPARE(fx.form->Dlugosc_Podstawka, 50.0);
        fx.c->ProstoliniowoscCyklMenuButtonClick();
        QCOMPARE(fx.form->Dlugosc_Podstawka, 100.0);
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, 100.0);
    }

    // A file of another method than the page's: the live reading follows
    // the method the page then shows (a 3D file on an angular page reads a
    // distance, not an angle, and back).
    void aFileOfAnotherMethodSetsWhatTheLiveReadingIs()
    {
        Fixture fx;
        fx.globals.keep(Typ_Pomiar);
        QTemporaryDir dir;
        TCykl runs;
        TPunkt& r = runs.Add().Punkt;
        for (int i = 0; i < 3; ++i)
            r.Add({100.0 * i, 0.001 * i, -0.001 * i});
        TStraightnessFileInfo info;
        info.metoda = _prost_3d;
        const QString trzyD = dir.filePath(QStringLiteral("3d.dt4"));
        QVERIFY(ProstoliniowoscZapiszPlik(trzyD, runs, TDane_Maszyna{}, info));
        info.metoda = _prost_katowa;
        const QString katowy = dir.filePath(QStringLiteral("angular.dt4"));
        QVERIFY(ProstoliniowoscZapiszPlik(katowy, runs, TDane_Maszyna{}, info));
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        QCOMPARE(Typ_Pomiar.load(), _kat);
        QVERIFY(fx.c->OdczytDanych(trzyD, false));
        QCOMPARE(fx.c->Method(), _prost_3d);
        QCOMPARE(Typ_Pomiar.load(), _dystans);
        auto& jednostka = testsupport::child<QLabel>(*fx.form, "ProstoliniowoscWyswietlaczJednostkaLabel");
        QCOMPARE(jednostka.text(), DystUnitText(TypDystansUnit(_typ_dystans, false)));
        QVERIFY(!fx.c->isShown(TStraightnessControl::SignCalibrationButton));
        QVERIFY(fx.c->OdczytDanych(katowy, false));
        QCOMPARE(fx.c->Method(), _prost_katowa);
        QCOMPARE(Typ_Pomiar.load(), _kat);
        QVERIFY(fx.c->isShown(TStraightnessControl::SignCalibrationButton));
    }

    // A second file must not make the first file's step the operator's value.
    void twoFilesInARowRestoreTheOperatorsBaseLength()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.form->Dlugosc_Podstawka = 100.0;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        StraightnessDistanceCoordinate = {0.0, 50.0, 25.0};
        fx.run({1.0, 2.0});
        const QString plik = dir.filePath(QStringLiteral("a.dt4"));
        QVERIFY(fx.c->SaveDataFile(plik));
        QVERIFY(fx.c->OdczytDanych(plik, false));
        QCOMPARE(fx.form->Dlugosc_Podstawka, 25.0);
        QVERIFY(fx.c->OdczytDanych(plik, false));
        fx.c->ProstoliniowoscCyklNowyButtonClick();
        QCOMPARE(fx.form->Dlugosc_Podstawka, 100.0);
    }

    // A file that cannot be read leaves the cycles on screen and says so:
    // a damaged measurement file, and an angular device's text file without
    // a reading or too large to be one (with the reason). The cycles, their
    // method and their unsaved state stay.
    void refusedFileKeepsTheCycles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray line("12.5;-3.0\r\n");
        const QByteArray large = line.repeated(int(kAngularDeviceMaxFileSize / line.size()) + 1);
        const QString blad = L("ErrBladOdczPlikDane");
        // %1: the file; the reason its reader found follows it.
        QTest::newRow("damaged measurement") << QStringLiteral("bad.dt4") << QByteArray("not a measurement")
                                             << blad + QStringLiteral("\n%1: machine data: no record of any known version");
        QTest::newRow("empty") << QStringLiteral("device.txt") << QByteArray()
                               << blad + u'\n' + L("ErrPlikBezOdczytow");
        QTest::newRow("blank lines") << QStringLiteral("device.txt") << QByteArray("\r\n \r\n")
                                     << blad + u'\n' + L("ErrPlikBezOdczytow");
        QTest::newRow("too large") << QStringLiteral("device.txt") << large
                                   << blad + u'\n' + FileTooLargeText(large.size(), kAngularDeviceMaxFileSize);
    }

    void refusedFileKeepsTheCycles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Fixture fx;
        QTemporaryDir dir;
        const QString plik = dir.filePath(name);
        QFile f(plik);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({1.0, 2.0});
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        TCykl przed;
        przed.Assign(fx.form->Cykl);
        QVERIFY(Is_PomiarProstoliniowosc_OK(przed));
        QVERIFY(!fx.form->Is_Zapisane);

        QVERIFY(!fx.c->OdczytDanych(plik, false));
        QCOMPARE(fx.form->Cykl.Count(), przed.Count());
        for (int i = 0; i < przed.Count(); ++i)
            QCOMPARE(fx.form->Cykl[i].Punkt, przed[i].Punkt);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
        QVERIFY(!fx.form->Is_Zapisane);
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(fx.msg.asked[0].text,
                 text.contains(QStringLiteral("%1")) ? text.arg(QDir::toNativeSeparators(plik)) : text);
    }

    // Changing the method with unsaved cycles asks first: Cancel keeps
    // method and points, No changes the method and empties the cycles.
    void methodChangeAsksAboutUnsavedCycles()
    {
        Fixture fx;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({10.0, 20.0});
        QSignalSpy pozycja(fx.c.get(), &TProstoliniowoscController::methodItemShown);
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        fx.c->ProstoliniowoscParmetryWyborComboBoxChange(kTypeWollaston);
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
        QCOMPARE(fx.points(), 3);
        QVERIFY(!pozycja.isEmpty());
        QCOMPARE(pozycja.last().at(0).toInt(), int(kTypeAngular));  // the list shows the method kept

        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        fx.c->ProstoliniowoscParmetryWyborComboBoxChange(kTypeWollaston);
        QCOMPARE(fx.msg.asked.size(), 2);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_wollaston);
        QVERIFY(!Is_PomiarProstoliniowosc_OK(fx.form->Cykl));

        // Nothing measured: no question.
        fx.c->ProstoliniowoscParmetryWyborComboBoxChange(kTypeAngular);
        QCOMPARE(fx.msg.asked.size(), 2);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
    }

    // Repeat and New drop measured points only after the unsaved-data
    // question: Cancel keeps them (nothing starts), No lets them go. Repeat
    // asks about the cycle it measures again, New about every cycle (also
    // when the cycle shown is still empty), and picking the method in
    // force in the method list drops nothing.
    void repeatAndNewAskBeforeTheyDropPoints()
    {
        Fixture fx;
        auto odpowiedz = [&fx](TMsgAnswer a) {
            fx.msg.answer = [a](const TScriptedMessenger::Asked&) { return a; };
        };
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({60.0, -60.0});
        QVERIFY(fx.c->isShown(TStraightnessControl::CyclePanel));

        odpowiedz(TMsgAnswer::Cancel);
        fx.c->ProstoliniowoscPowtorzButtonClick();
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("InfoPomNieZap"));
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.points(), 3);
        QVERIFY(fx.c->isShown(TStraightnessControl::CyclePanel));

        odpowiedz(TMsgAnswer::No);
        fx.c->ProstoliniowoscPowtorzButtonClick();
        QCOMPARE(fx.msg.asked.size(), 2);
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.points(), 0);
        fx.s.Pomiar_Akcja = _pomiar_reset;
        for (double r : {0.0, 30.0, -30.0})
            QVERIFY(fx.accept(r));
        QVERIFY(!Is_Pomiar_Start.load());

        // Cycle 1 shown and still empty; cycle 0 holds the run.
        fx.c->ProstoliniowoscNastepnyButtonClick();
        QCOMPARE(fx.form->Cykl_Wyswietlany, 1);
        QCOMPARE(fx.points(), 0);
        odpowiedz(TMsgAnswer::Cancel);
        fx.c->ProstoliniowoscCyklNowyButtonClick();
        QCOMPARE(fx.msg.asked.size(), 3);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 1);

        // The method in force picked in the list: no question, nothing lost.
        fx.c->MethodChosen(kTypeAngular);
        QCOMPARE(fx.msg.asked.size(), 3);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);

        odpowiedz(TMsgAnswer::No);
        fx.c->ProstoliniowoscCyklNowyButtonClick();
        QCOMPARE(fx.msg.asked.size(), 4);
        QVERIFY(!Is_PomiarProstoliniowosc_OK(fx.form->Cykl));
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
    }

    // The head usable again after a signal error restarts the page: points
    // not saved survive it. A run cut off by the error ends as at Stop, a
    // cycle measured stays with its panel, a 3D run browsed stays on
    // screen; a page with nothing measured is prepared afresh.
    void restartAfterASignalErrorKeepsMeasuredPoints_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("cykle");
        QTest::addColumn<QString>("kiedy");  // "cut off", "between cycles", "browsing", "nothing measured"
        QTest::addColumn<bool>("przegladanie");  // the browse view after the restart
        QTest::newRow("angular run cut off") << int(_prost_katowa) << 1 << "cut off" << true;
        QTest::newRow("angular run cut off, three cycles") << int(_prost_katowa) << 3 << "cut off" << false;
        QTest::newRow("angular, between cycles") << int(_prost_katowa) << 3 << "between cycles" << false;
        QTest::newRow("3D run browsed") << int(_prost_3d) << 1 << "browsing" << true;
        QTest::newRow("nothing measured") << int(_prost_katowa) << 1 << "nothing measured" << false;
    }
    void restartAfterASignalErrorKeepsMeasuredPoints()
    {
        QFETCH(int, metoda);
        QFETCH(int, cykle);
        QFETCH(QString, kiedy);
        QFETCH(bool, przegladanie);
        Fixture fx;
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        ProgramSettings().Prostoliniowosc_Punkt_Liczba_Sprawdzen = 1;
        Prostoliniowosc_Liczba_Cykl = cykle;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        int punkty = 0;
        if (kiedy == QStringLiteral("cut off")) {
            fx.c->ProstoliniowoscPomiarStartButtonClick();
            fx.s.Pomiar_Akcja = _pomiar_reset;
            for (double r : {0.0, 60.0})
                QVERIFY(fx.accept(r));
            punkty = 2;
            Is_Pomiar_Start = false;  // the status check ended the run
        } else if (kiedy == QStringLiteral("between cycles")) {
            fx.run({60.0, -60.0});
            punkty = 3;
        } else if (kiedy == QStringLiteral("browsing")) {
            fx.c->ProstoliniowoscPomiarStartButtonClick();
            fx.s.Pomiar_Akcja = _pomiar_reset;
            for (double r : {0.0, 100.0})
                QVERIFY(fx.accept(r));
            fx.c->ProstoliniowoscPomiarStartButtonClick();  // Stop
            QVERIFY(fx.c->browsing());
            punkty = 2;
        }
        const int znak = fx.znakNieznany;
        fx.restart();
        QCOMPARE(fx.points(), punkty);
        QCOMPARE(Is_PomiarProstoliniowosc_OK(fx.form->Cykl), punkty > 0);
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.c->browsing(), przegladanie);
        QCOMPARE(fx.c->isShown(TStraightnessControl::CyclePanel), cykle > 1 && punkty > 0);
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(fx.znakNieznany, znak + 1);  // the sign calibration is to be checked again
        // A new Start after it asks about the points kept.
        if (!przegladanie) {
            QVERIFY(fx.c->isShown(TStraightnessControl::StartButton));
            fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
            fx.c->ProstoliniowoscPomiarStartButtonClick();
            QCOMPARE(fx.msg.asked.size(), punkty > 0 ? 1 : 0);
            QCOMPARE(Is_Pomiar_Start.load(), punkty == 0);
        }
    }

    // Stop pressed on a run the status check cut off, before the head's
    // return restarts the page, ends it as at Stop: the points stay, nothing
    // is asked, no new run starts over them.
    void stopOnARunCutOffEndsIt()
    {
        for (int cykle : {1, 3}) {
            Fixture fx;
            headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
            ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
            ProgramSettings().Prostoliniowosc_Punkt_Liczba_Sprawdzen = 1;
            Prostoliniowosc_Liczba_Cykl = cykle;
            fx.c->MenuProstoliniowoscBitBtnClick(false);
            fx.c->ProstoliniowoscPomiarStartButtonClick();
            fx.s.Pomiar_Akcja = _pomiar_reset;
            for (double r : {0.0, 60.0})
                QVERIFY(fx.accept(r));
            Is_Pomiar_Start = false;  // the status check ended the run
            fx.msg.asked.clear();
            fx.c->ProstoliniowoscPomiarStartButtonClick();
            QVERIFY(fx.msg.asked.isEmpty());
            QVERIFY(!Is_Pomiar_Start.load());
            QCOMPARE(fx.points(), 2);
            QCOMPARE(fx.c->browsing(), cykle == 1);
            QCOMPARE(fx.c->isShown(TStraightnessControl::CyclePanel), cykle > 1);
        }
    }

    // A run stopped before its first point leaves nothing to look at: the
    // page is ready to measure again with Start (the angular reference
    // point taken by itself goes with the run), leaving asks nothing, and
    // the next Start measures that cycle.
    void aRunStoppedBeforeItsFirstPointOffersStartAgain_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("cykle");
        QTest::newRow("3D") << int(_prost_3d) << 1;
        QTest::newRow("3D, three cycles") << int(_prost_3d) << 3;
        QTest::newRow("angular") << int(_prost_katowa) << 1;
        QTest::newRow("Wollaston, two cycles") << int(_prost_wollaston) << 2;
    }
    void aRunStoppedBeforeItsFirstPointOffersStartAgain()
    {
        QFETCH(int, metoda);
        QFETCH(int, cykle);
        Fixture fx;
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        Prostoliniowosc_Liczba_Cykl = cykle;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        // The capture runs a few samples; no point is accepted.
        fx.s.Pomiar_Akcja = _pomiar_reset;
        for (int i = 0; i < 4; ++i)
            fx.c->CaptureStep()->StepTick(fx.s);
        QCOMPARE(fx.points(), metoda == _prost_3d ? 0 : 1);
        fx.c->ProstoliniowoscPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(!fx.c->browsing());
        QVERIFY(fx.c->isShown(TStraightnessControl::StartButton));
        QVERIFY(fx.c->isShown(TStraightnessControl::MenuButton));
        QVERIFY(!fx.c->isShown(TStraightnessControl::CyclePanel));
        QCOMPARE(fx.points(), 0);
        QVERIFY(fx.c->Is_ProstoliniowoscZapis_OK(true));
        QVERIFY(fx.msg.asked.isEmpty());
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
    }

    // The saved-check: saved data, a flatness line and an empty measurement
    // pass without a question; unsaved cycles ask, Cancel keeps the caller out.
    void savedCheckCases()
    {
        Fixture fx;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        QVERIFY(fx.c->Is_ProstoliniowoscZapis_OK(true));
        fx.run({10.0, 20.0});
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        QVERIFY(!fx.c->Is_ProstoliniowoscZapis_OK(true));
        QCOMPARE(fx.msg.asked.size(), 1);
        typ_pomiaru_rownoleglosc = _plaskosc;
        QVERIFY(fx.c->Is_ProstoliniowoscZapis_OK(true));
        typ_pomiaru_rownoleglosc = _brak;
        fx.form->Is_Zapisane = true;
        QVERIFY(fx.c->Is_ProstoliniowoscZapis_OK(true));
        QCOMPARE(fx.msg.asked.size(), 1);
        // Menu with unsaved cycles and Cancel stays on the page.
        fx.form->Is_Zapisane = false;
        bool menu = false;
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.zeroing = [] {};
        h.menu = [&menu] { menu = true; };
        fx.c->setHooks(h);
        fx.c->ProstoliniowoscCyklMenuButtonClick();
        QVERIFY(!menu);
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        fx.c->ProstoliniowoscCyklMenuButtonClick();
        QVERIFY(menu);
    }

    // Deleting a point marks the measurement unsaved; a run of two points
    // keeps them.
    void deletingPointsMarksUnsaved()
    {
        Fixture fx;
        StraightnessDistanceCoordinate = {0.0, 300.0, 100.0};
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({10.0, 20.0, 30.0});
        fx.form->Is_Zapisane = true;
        fx.c->UsunPierwszyPunktMenuItemClick();
        QCOMPARE(fx.points(), 3);
        QVERIFY(!fx.form->Is_Zapisane);
        QCOMPARE(fx.form->Cykl[0].Punkt[0].Dystans, 100.0);
        fx.c->UsunOstatniPunktMenuItemClick();
        QCOMPARE(fx.points(), 2);
        fx.form->Is_Zapisane = true;
        fx.c->UsunOstatniPunktMenuItemClick();
        QCOMPARE(fx.points(), 2);
        QVERIFY(fx.form->Is_Zapisane);
        QCOMPARE(fx.form->ProstoliniowoscNrPunktu[0].Punkt.Count(), 2);
    }

    // Clicking a point moves an end point there and evaluates again by end
    // points through the two chosen points: while the end is still the last
    // point by default (PunktX1 -1) a click sets the end, later clicks move
    // the nearer end point (the end on a tie). The true values of an
    // angular profile (QV1 button up) take the end points back to 0 / -1
    // after every evaluation, so there each click sets the end again.
    void endPointsFollowTheClickedPoints()
    {
        const struct {
            const char* name;
            int typKorekty;  // 1: QV1, as measured; 3: right VX2, true values
            int drag0, drag1;  // arrows dragged first (-1: none)
            std::vector<int> klikniecia;
            int p0, p1;  // the arrows, the points fitted through
            int x0, x1;  // PunktX0, PunktX1 afterwards
        } przypadki[] = {
            {"first click near the start", 1, -1, -1, {1}, 0, 1, 0, 1},
            {"first point as the end", 1, -1, -1, {0}, 0, 4, 0, -1},
            {"nearer to the start", 1, -1, -1, {3, 1}, 1, 3, 1, 3},
            {"a tie moves the end", 1, -1, -1, {2, 1}, 0, 1, 0, 1},
            {"nearer to the end", 1, -1, -1, {1, 3}, 0, 3, 0, 3},
            {"beyond the run", 1, -1, -1, {3, 1, 9}, 1, 3, 1, 3},
            {"after a drag", 1, 2, 4, {1}, 1, 4, 1, 4},
            {"true values: each click the end", 3, -1, -1, {3, 1}, 0, 1, 0, -1},
            {"true values: the end again", 3, -1, -1, {1, 3}, 0, 3, 0, -1},
            {"true values: the dragged start stays", 3, 2, 4, {1}, 1, 2, 0, -1},
            {"true values: first point", 3, -1, -1, {0}, 0, 4, 0, -1},
        };
        for (const auto& k : przypadki) {
            Fixture fx;
            ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;  // end points
            ProstoliniowoscTypKorekty = k.typKorekty;
            StraightnessDistanceCoordinate = {0.0, 400.0, 100.0};
            fx.c->MenuProstoliniowoscBitBtnClick(false);
            fx.run({10.0, 20.0, -15.0, 5.0});
            fx.c->ProstoliniowoscRaportButtonClick();
            QVERIFY2(fx.c->chartData().strzalkiWidoczne, k.name);
            QCOMPARE(fx.c->chartData().strzalka1, 0);
            QCOMPARE(fx.c->chartData().strzalka2, 4);
            if (k.drag0 >= 0)
                fx.c->arrowsMoved(k.drag0, k.drag1);
            for (int v : k.klikniecia)
                fx.c->chartPointClicked(v);
            QVERIFY2(fx.c->chartData().strzalka1 == k.p0 && fx.c->chartData().strzalka2 == k.p1, k.name);
            // The evaluated profile is zero at both end points.
            const TPunkt& p = fx.form->ProstoliniowoscNrPunktu[0].Punkt;
            QVERIFY2(std::abs(p[k.p0].Xa) < 1e-12 && std::abs(p[k.p1].Xa) < 1e-12, k.name);
            QVERIFY2(PunktX0 == k.x0 && PunktX1 == k.x1, k.name);
        }
    }

    // A line of a flatness map is evaluated on its own through PunktX0 and
    // PunktX1, except when its profile is converted to true values: then it
    // is fitted end to end, and the end points and arrows go back there. The
    // run on screen of a plain measurement evaluated on its own (its table)
    // is fitted where the chart's arrows stand, true values or not.
    void flatnessLineWithTrueValuesIsFittedEndToEnd()
    {
        const struct {
            const char* name;
            bool linia;
            int typKorekty;
            int p0, p1, x0, x1;
        } przypadki[] = {
            {"line, right VX2: true values", true, 3, 0, 5, 0, -1},
            {"line, QV1: as measured", true, 1, 2, 4, 2, 4},
            {"plain, right VX2: true values", false, 3, 2, 4, 0, -1},
            {"plain, QV1: as measured", false, 1, 2, 4, 2, 4},
        };
        for (const auto& k : przypadki) {
            Fixture fx;
            TMainForm& f = *fx.form;
            ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;
            typ_pomiaru_rownoleglosc = k.linia ? _plaskosc : _brak;
            ProstoliniowoscTypKorekty = k.typKorekty;
            f.MapaPlaskosciTypKorekty = k.typKorekty;  // a map of such lines
            wspOptykiQV1ZPomiaru = 30.0;
            f.Prostoliniowosc_Mapa_Plaskosci = k.linia;
            f.Is_Mapa_Plaskosci = k.linia;
            TStraightnessStores s{f.Cykl, f.Prostoliniowosc, f.ProstoliniowoscNrPunktu};
            if (k.linia)
                PomiarMapaPlaskosciKasuj(s, -1);
            else
                PomiarProstoliniowoscKasuj(s, -1, 2);
            for (int j = 0; j < 6; ++j)
                f.Cykl[1].Punkt.Add({100.0 * j, 0.001 * std::sin(1.3 * j) + 0.0004 * j, 0.0});
            CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
            f.Cykl_Wyswietlany = 1;
            fx.c->ProstoliniowoscPrzegladanie();
            fx.c->arrowsMoved(2, 4);
            // The run on its own, as the table asks for it.
            f.Prostoliniowosc[1].Punkt.Clear();
            fx.c->ProstoliniowoscStatystyka(1);
            const TPunkt& p = f.Prostoliniowosc[1].Punkt;
            QCOMPARE(p.Count(), 6);
            for (int j = 0; j < 6; ++j)
                QVERIFY2((std::abs(p[j].Xa) < 1e-15) == (j == k.p0 || j == k.p1), k.name);
            QVERIFY2(PunktX0 == k.x0 && PunktX1 == k.x1 && PunktY0 == 0 && PunktY1 == -1, k.name);
            QVERIFY2(fx.c->chartData().strzalka1 == k.p0 && fx.c->chartData().strzalka2 == k.p1, k.name);
            f.Prostoliniowosc_Mapa_Plaskosci = false;
            f.Is_Mapa_Plaskosci = false;
        }
    }

    // Entering straightness: while the angular method has not been used,
    // the optics coefficient is asked for once (on the operator's entry, on
    // the program's, and when the angular method is chosen in the combo);
    // the operator's entry and the restart after a signal error make the
    // sign calibration unknown. Pitch/yaw asks neither.
    void firstAngularEntryAsksTheOpticsCoefficient()
    {
        const struct {
            const char* name;
            TProstoliniowosc_Metoda metoda;
            bool pierwsze, odUzytkownika, pitch;
            int dialogi, znak;
        } przypadki[] = {
            {"angular, first use, operator", _prost_katowa, true, true, false, 1, 1},
            {"angular, first use, program", _prost_katowa, true, false, false, 1, 0},
            {"angular, asked before", _prost_katowa, false, true, false, 0, 1},
            {"Wollaston, first use", _prost_wollaston, true, true, false, 0, 1},
            {"pitch/yaw, first use", _prost_katowa, true, true, true, 0, 0},
        };
        for (const auto& k : przypadki) {
            Fixture fx;
            ProgramSettings().Prostoliniowosc_Metoda = k.metoda;
            PierwszeUruchomienieProstoliniowosciKatowe = k.pierwsze;
            if (k.pitch)
                fx.c->MenuPitchBitBtnClick();
            else
                fx.c->MenuProstoliniowoscBitBtnClick(k.odUzytkownika);
            QVERIFY2(fx.optykaDialogi == k.dialogi, k.name);
            QVERIFY2(fx.znakNieznany == k.znak, k.name);
            QVERIFY2(PierwszeUruchomienieProstoliniowosciKatowe == (k.pierwsze && k.dialogi == 0), k.name);
            // Asked once: entering again does not ask again.
            if (!k.pitch)
                fx.c->MenuProstoliniowoscBitBtnClick(k.odUzytkownika);
            QVERIFY2(fx.optykaDialogi == k.dialogi, k.name);
        }
        // The angular method chosen in the combo on first use asks too.
        Fixture fx;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        PierwszeUruchomienieProstoliniowosciKatowe = true;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        QCOMPARE(fx.optykaDialogi, 0);
        fx.c->ProstoliniowoscParmetryWyborComboBoxChange(kTypeAngular);
        QCOMPARE(fx.optykaDialogi, 1);
        QVERIFY(!PierwszeUruchomienieProstoliniowosciKatowe);
        // The restart after a signal error makes the sign unknown.
        const int znak = fx.znakNieznany;
        fx.c->Restart();
        QCOMPARE(fx.znakNieznany, znak + 1);
    }

    // The real hooks: the optics dialog on the operator's first angular
    // entry, answered, stores the coefficient, and the sign calibration's
    // picture shows it unknown.
    void firstAngularEntryOpensTheOpticsDialog()
    {
        testsupport::TGlobalState globals;
        globals.keep(ProgramSettings());
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, true);
        globals.set(ProstoliniowoscCalibrationSign, _scs_plus);
        globals.set(ProstoliniowoscPierwszeUruchomienie, false);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keep(ProstoliniowoscTypKorekty);
        globals.keep(wspOptykiQV1ZPomiaru);
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        TScriptedMessenger msg;
        setMessenger(&msg);
        TMainForm f(testsupport::quietHooks());
        ConnectMenuCommands(f);
        f.Wsp_Optyki_Katowej = 30.0;
        auto* strona = f.pageOf<TStraightnessPage>();
        QVERIFY(strona);
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.zeroing = [] {};
        h.weatherReset = [] {};
        h.weatherFinish = [] {};
        int parametry = 0;
        TStraightnessCalibrationSign znakPrzyParametrach = _scs_plus;
        h.parametersDialog = [&](int) {
            ++parametry;
            znakPrzyParametrach = ProstoliniowoscCalibrationSign;
            return true;
        };
        strona->setHooks(h);
        // The operator picks the first optics and confirms.
        bool widziany = false;
        QTimer operatorDialogu;
        operatorDialogu.setInterval(10);
        QObject::connect(&operatorDialogu, &QTimer::timeout, &f, [&] {
            auto* d = qobject_cast<TProstoliniowoscWspolczynnikiForm*>(QApplication::activeModalWidget());
            if (!d || widziany)
                return;
            widziany = true;
            d->WspolczynnikRadioGroupClick(0);
            d->ApplyImageClick();
        });
        operatorDialogu.start();
        strona->controller().MenuProstoliniowoscBitBtnClick();
        operatorDialogu.stop();
        QVERIFY(widziany);
        QCOMPARE(f.Wsp_Optyki_Katowej, kOpticsCoefficients[0]);
        QVERIFY(!PierwszeUruchomienieProstoliniowosciKatowe);
        QCOMPARE(ProstoliniowoscCalibrationSign, _scs_undefined);
        // The parameters dialog follows, with the calibration unknown.
        QCOMPARE(parametry, 1);
        QCOMPARE(znakPrzyParametrach, _scs_undefined);
        setMessenger(nullptr);
    }

    // File > Open while a line of a flatness map is shown goes into that
    // line only: an angular file's runs become their mean (positions of the
    // first run) and the map is no longer saved. A file of another method
    // (a 3D text file too), or one measured with other optics, sign or
    // coefficient than the map's other lines, is refused with its reason
    // and the line keeps its profile. Either way the map's other lines, its
    // method, optics and machine data and the base length stay; only into a
    // map without another measured line does a file bring its optics type,
    // sign and coefficient, and the page's optics buttons show that type.
    void fileOpenedIntoAFlatnessLine()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TCykl runs;
        for (const auto& xa : {std::vector<double>{0.0, 0.001, 0.003}, std::vector<double>{0.0, 0.003, 0.001}}) {
            TPunkt& p = runs.Add().Punkt;
            for (int j = 0; j < 3; ++j)
                p.Add({100.0 * j, xa[std::size_t(j)], 0.0});
        }
        TDane_Maszyna maszyna;
        maszyna.Nazwa = QStringLiteral("machine of the file");
        const auto zapisz = [&](const char* nazwa, TProstoliniowosc_Metoda metoda, int typ, int znak, double w) {
            const QString sciezka = dir.filePath(QString::fromLatin1(nazwa));
            const TStraightnessFileInfo info = testsupport::StraightnessInfo(metoda, typ, znak, w);
            return ProstoliniowoscZapiszPlik(sciezka, runs, maszyna, info) ? sciezka : QString();
        };
        const QString katowy = zapisz("angular.dt4", _prost_katowa, 3, 1, 30.0);
        const QString innaOptyka = zapisz("other.dt4", _prost_katowa, 0, -1, 50.85);
        const QString innyZnak = zapisz("minus.dt4", _prost_katowa, 3, -1, 50.85);
        const QString wollaston = zapisz("wollaston.dt4", _prost_wollaston, 3, 1, 30.0);
        QVERIFY(!katowy.isEmpty() && !innaOptyka.isEmpty() && !innyZnak.isEmpty() && !wollaston.isEmpty());
        const QString tekst = dir.filePath(QStringLiteral("device.txt"));
        {
            QFile t(tekst);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("1.0;2.0\n3.0;4.0\n");
        }

        const struct {
            const QString* plik;
            bool inneLinie;  // the map's other lines are measured
            bool wzieta;
            QString powod;   // of a refusal
            int znak;        // the map's sign after
            double wsp;      // the map's coefficient after
            int typ;         // the map's optics type after
        } przypadki[] = {
            {&katowy, true, true, {}, 1, 30.0, 3},
            {&innaOptyka, true, false, QStringLiteral("Optics: Automatic in the file, VX2 right in the lines of the map"), 1, 30.0, 3},
            {&innyZnak, true, false, QStringLiteral("Sign: - in the file, + in the lines of the map"), 1, 30.0, 3},
            {&wollaston, true, false, QStringLiteral("Method: Wollaston in the file, Angular in the lines of the map"), 1, 30.0, 3},
            {&tekst, true, false, QStringLiteral("Method: 3D in the file, Angular in the lines of the map"), 1, 30.0, 3},
            {&innyZnak, false, true, {}, -1, 50.85, 3},
            {&innaOptyka, false, true, {}, -1, 50.85, 0},
        };
        for (const auto& k : przypadki) {
            Fixture fx;
            TMainForm& f = *fx.form;
            ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
            typ_pomiaru_rownoleglosc = _plaskosc;
            f.Prostoliniowosc_Mapa_Plaskosci = true;
            f.Is_Mapa_Plaskosci = true;
            TStraightnessStores s{f.Cykl, f.Prostoliniowosc, f.ProstoliniowoscNrPunktu};
            PomiarMapaPlaskosciKasuj(s, -1);
            for (int l = 0; l < 8; ++l) {
                if (!k.inneLinie && l != 1)
                    continue;
                f.Cykl[l].Punkt.Add({0.0, 0.0, 0.0});
                f.Cykl[l].Punkt.Add({50.0, 0.001 * l, 0.0});
            }
            CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
            f.Cykl_Wyswietlany = 1;
            f.Dlugosc_Podstawka = 80.0;
            f.Dane_Maszyna.Nazwa = QStringLiteral("machine of the map");
            f.Is_Zapisane = true;
            ProstoliniowoscTypKorekty = 3;
            ProstoliniowoscZnakKorekrty = 1;
            wspOptykiQV1ZPomiaru = 30.0;
            const int liczbaCykli = Prostoliniowosc_Liczba_Cykl;
            fx.c->arrowsMoved(1, 1);

            QVERIFY2(fx.c->OdczytDanych(*k.plik, false) == k.wzieta, qPrintable(*k.plik));
            QCOMPARE(f.Cykl.Count(), kFlatnessStoreLines);
            for (int l = 0; l < 8; ++l) {
                if (l == 1)
                    continue;
                QCOMPARE(f.Cykl[l].Punkt.Count(), k.inneLinie ? 2 : 0);
                if (k.inneLinie)
                    QCOMPARE(f.Cykl[l].Punkt[1].Xa, 0.001 * l);
            }
            const TPunkt& linia = f.Cykl[1].Punkt;
            if (k.wzieta) {
                QCOMPARE(linia.Count(), 3);
                for (int j = 0; j < 3; ++j) {
                    QCOMPARE(linia[j].Dystans, 100.0 * j);
                    QVERIFY(std::abs(linia[j].Xa - (j == 0 ? 0.0 : 0.002)) < 1e-12);
                }
                QCOMPARE(f.ProstoliniowoscNrPunktu[1].Punkt.Count(), 3);
                QVERIFY(f.Lista_Pliki_Prostoliniowosc.Contains(*k.plik));
                QVERIFY(!f.Is_Zapisane);
                QVERIFY(fx.msg.asked.isEmpty());
            } else {
                // Refused: the line as it was, one message with the reason.
                QCOMPARE(linia.Count(), 2);
                QCOMPARE(linia[1].Xa, 0.001);
                QCOMPARE(f.ProstoliniowoscNrPunktu[1].Punkt.Count(), 2);
                QVERIFY(!f.Lista_Pliki_Prostoliniowosc.Contains(*k.plik));
                QVERIFY(f.Is_Zapisane);
                QCOMPARE(fx.msg.asked.size(), 1);
                QVERIFY2(fx.msg.asked[0].text.contains(k.powod), qPrintable(fx.msg.asked[0].text));
            }
            QCOMPARE(wspOptykiQV1ZPomiaru, k.wsp);
            QCOMPARE(ProstoliniowoscZnakKorekrty.load(), k.znak);
            // The map's optics and machine data, not the file's.
            QCOMPARE(f.Dane_Maszyna.Nazwa, QStringLiteral("machine of the map"));
            QCOMPARE(f.Cykl_Wyswietlany, 1);
            QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
            QCOMPARE(f.MapaPlaskosciTypKorekty, k.typ);
            QCOMPARE(ProstoliniowoscTypKorekty.load(), k.typ);
            QCOMPARE(f.Dlugosc_Podstawka, 80.0);
            QCOMPARE(int(Prostoliniowosc_Liczba_Cykl), liczbaCykli);
            QVERIFY(f.Prostoliniowosc_Mapa_Plaskosci);
            if (k.wzieta) {
                QVERIFY(fx.c->browsing());
                QCOMPARE(PunktX0, 0);
                QCOMPARE(PunktX1, -1);
            }
            f.Prostoliniowosc_Mapa_Plaskosci = false;
            f.Is_Mapa_Plaskosci = false;
        }
    }

    // An arrow dragged to a chart position snaps to the nearest point; the
    // lower index wins a tie; no points give 0.
    void nearestPointOfADraggedArrow()
    {
        const QVector<QPointF> p{{0.0, 1.0}, {10.0, 2.0}, {20.0, 3.0}, {30.0, 4.0}};
        const struct {
            double x;
            int index;
        } przypadki[] = {{-5.0, 0}, {4.9, 0}, {5.0, 0}, {5.1, 1}, {15.0, 1}, {29.0, 3}, {1e9, 3}};
        for (const auto& c : przypadki)
            QCOMPARE(NearestPointIndex(p, c.x), c.index);
        QCOMPARE(NearestPointIndex({}, 3.0), 0);
    }

    // Dragging the arrows re-evaluates through the new end points, and the
    // drag of a backward run picks the points under the arrows.
    void draggedArrowsFeedTheEvaluation()
    {
        Fixture fx;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;
        StraightnessDistanceCoordinate = {0.0, 400.0, 100.0};
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({10.0, 20.0, -15.0, 5.0});
        fx.c->arrowsMoved(2, 4);
        const TPunkt& p = fx.form->ProstoliniowoscNrPunktu[0].Punkt;
        QVERIFY(std::abs(p[2].Xa) < 1e-12);
        QVERIFY(std::abs(p[4].Xa) < 1e-12);
        QVERIFY(std::abs(p[0].Xa) > 1e-6);
        QCOMPARE(fx.c->chartData().strzalka1, 2);
        QCOMPARE(fx.c->chartData().strzalka2, 4);
    }

    // On the chart: pressing the second arrow and moving to the third
    // point's column reports both arrows once, at release.
    void arrowDragOnTheChart()
    {
        TProstoliniowoscView v;
        v.resize(900, 600);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v, kTestWaitMs));
        TStraightnessChartData d;
        for (int i = 0; i < 5; ++i)
            d.pionowy.append(QPointF(i * 10.0, (i % 2) ? 2.0 : -1.0));
        d.pionowyPunkty = d.pionowy;
        d.zakres = true;
        d.minA = -1.0;
        d.maxA = 2.0;
        d.strzalkiWidoczne = true;
        d.strzalka1 = 0;
        d.strzalka2 = 4;
        v.redrawCharts(d, false);
        TChart* w = v.verticalChart();
        w->refresh();
        QWidget* vp = w->viewport();
        // Both arrows stand along the chart's bottom edge, each centred under
        // its point, once the chart has painted.
        for (int k : {0, 1}) {
            const TMPKArrow& a = v.arrow(k);
            const int x = int(std::trunc(w->pixelOf(d.pionowy[k == 0 ? 0 : 4]).x())) - a.Picture().width() / 2;
            vp->update();
            QTRY_VERIFY2_WITH_TIMEOUT(a.Top() == vp->height() - 25 && a.Left() == x, qPrintable(QString::number(k)), kTestWaitMs);
        }
        QCOMPARE(v.shownArrows(), 2);
        QSignalSpy przeciagniete(&v, &TProstoliniowoscView::arrowsDragged);
        const QPoint cel = w->pixelOf(QPointF(21.0, 0.0)).toPoint();
        const QRect r = v.arrow(1).PosRect();
        // Presses beside the arrows start no drag: at a point of the profile,
        // and just right of and just below the second arrow's picture.
        for (const QPoint obok : {w->pixelOf(QPointF(40.0, -1.0)).toPoint(), QPoint(r.left() + r.width(), r.top()),
                                  QPoint(r.left(), r.top() + r.height())}) {
            QTest::mousePress(vp, Qt::LeftButton, {}, obok);
            QMouseEvent ruch(QEvent::MouseMove, QPointF(cel), vp->mapToGlobal(QPointF(cel)), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &ruch);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, cel);
            QCOMPARE(przeciagniete.size(), 0);
            QCOMPARE(v.arrow(1).PointId(), 4);
        }
        // The picture's top left corner is inside it.
        QTest::mouseMove(vp, r.topLeft());
        QTest::mousePress(vp, Qt::LeftButton, {}, r.topLeft());
        QMouseEvent ruch(QEvent::MouseMove, QPointF(cel), vp->mapToGlobal(QPointF(cel)), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &ruch);
        QCOMPARE(przeciagniete.size(), 0);
        QCOMPARE(v.arrow(1).PointId(), 2);
        // The read-out and the cursor follow the arrow, not the press.
        if (TAnnotationTool* odczyt = TChartHelper::GetReadoutTool(w)) {
            QCOMPARE(odczyt->text(), TChartHelper::ReadoutText(w, cel.x(), cel.y()).join(QLatin1Char('\n')));
            QVERIFY(odczyt->text() != TChartHelper::ReadoutText(w, r.left(), r.top()).join(QLatin1Char('\n')));
        } else {
            QFAIL("the vertical chart has no read-out");
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, cel);
        QCOMPARE(przeciagniete.size(), 1);
        QCOMPARE(przeciagniete[0][0].toInt(), 0);
        QCOMPARE(przeciagniete[0][1].toInt(), 2);
        // The picture follows at the next paint.
        const int x2 = int(std::trunc(w->pixelOf(d.pionowy[2]).x())) - v.arrow(1).Picture().width() / 2;
        QTRY_COMPARE_WITH_TIMEOUT(v.arrow(1).Left(), x2, kTestWaitMs);
    }

    // The nearest point of an arrow is sought among the points in view only;
    // the lower index wins a tie; no point gives 0 and leaves the arrow where
    // it stood, as does an arrow without a point.
    void endPointArrowSnapsToVisiblePoints()
    {
        TChart w;
        w.resize(500, 360);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));
        w.bottomAxis()->setMinMax(0.0, 25.0);
        w.leftAxis()->setMinMax(-1.0, 1.0);
        w.refresh();
        QVector<QPointF> punkty{{0.0, 0.0}, {10.0, 0.0}, {20.0, 0.0}, {30.0, 0.0}, {40.0, 0.0}};
        int zwolnienia = 0;
        TMPKArrow a(TMPKArrow::DefaultPicture(), [&] { ++zwolnienia; }, &w, &punkty);
        const struct {
            double x;
            int id;
        } przypadki[] = {{-100.0, 0}, {5.0, 0}, {5.1, 1}, {15.0, 1}, {24.0, 2}, {35.0, 2}, {1e9, 2}};
        for (const auto& c : przypadki)
            QCOMPARE(a.GetNearestPointId(c.x), c.id);
        // A move without a drag changes nothing; a release without one calls
        // nothing.
        QVERIFY(!a.MouseMove(10, 10));
        a.MouseUp(10, 10);
        QCOMPARE(zwolnienia, 0);

        QImage obraz(w.viewport()->size(), QImage::Format_ARGB32);
        QPainter p(&obraz);
        a.SetPointId(1);
        a.Paint(&p);
        const int x1 = int(std::trunc(w.pixelOf(punkty[1]).x())) - a.Picture().width() / 2;
        QCOMPARE(a.Left(), x1);
        QCOMPARE(a.Top(), w.viewport()->height() - 25);
        QCOMPARE(a.PosRect(), QRect(x1, a.Top(), a.Picture().width(), a.Picture().height()));
        a.ResetPointId();
        a.Paint(&p);
        QCOMPARE(a.Left(), x1);
        a.SetPointId(7);  // beyond the series
        a.Paint(&p);
        QCOMPARE(a.Left(), x1);
        punkty.clear();
        QCOMPARE(a.GetNearestPointId(12.0), 0);
        a.SetPointId(0);
        a.Paint(&p);
        QCOMPARE(a.Left(), x1);
        // A drag ends once: the second release calls nothing.
        a.MouseDown(x1, a.Top());
        QVERIFY(a.Dragging());
        QVERIFY(a.MouseMove(x1, a.Top()));
        a.MouseUp(x1, a.Top());
        a.MouseUp(x1, a.Top());
        QCOMPARE(zwolnienia, 1);
    }

    // The travel time of one base length at the feed, half to even.
    void dynamicAcceptInterval()
    {
        const struct {
            double baza, posuw;
            int ms;
        } przypadki[] = {{100.0, 1000.0, 6000}, {0.0, 1000.0, 0}, {100.0, 0.0, 0}, {-5.0, 1000.0, 0},
                         {1.0, 120000.0, 0}, {3.0, 120000.0, 2}, {5.0, 120000.0, 2}, {25.0, 1000.0, 1500}};
        for (const auto& c : przypadki)
            QCOMPARE(DynamicAcceptInterval(c.baza, c.posuw), c.ms);
    }

    // Dynamic straightness: a five-second countdown over the chart, then a
    // point every base length (100 mm at 1000 mm/min: 6000 ms); stopping
    // ends both timers. The 3D method starts no countdown.
    void dynamicAcceptanceTimedInTicks()
    {
        Fixture fx;
        DynamicStraightness = true;
        ProstoliniowoscMetodaZaliczaniaPunktow = 0;
        fx.form->Dlugosc_Podstawka = 100.0;
        fx.form->Predkosc_Posuwu = 1000;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        QSignalSpy podpowiedzi(fx.c.get(), &TProstoliniowoscController::promptShown);
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(fx.c->countdownRunning());
        QCOMPARE(fx.c->countdown(), 50);
        for (int i = 0; i < 50; ++i)
            fx.c->ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer();
        QVERIFY(!fx.c->acceptTimerRunning());
        QStringList teksty;
        for (const QList<QVariant>& a : podpowiedzi)
            if (!a[0].toString().isEmpty())
                teksty << a[0].toString();
        QCOMPARE(teksty.first(), QStringLiteral("5.0"));
        QCOMPARE(teksty.last(), QStringLiteral("0.1"));
        QCOMPARE(teksty.size(), 50);
        fx.c->ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer();
        QVERIFY(!fx.c->countdownRunning());
        QVERIFY(fx.c->acceptTimerRunning());
        QCOMPARE(fx.c->acceptTimerInterval(), 6000);
        QCOMPARE(podpowiedzi.last().at(0).toString(), WyswietlString(QStringLiteral("ProstStartKom")));
        fx.s.Zdalne_Zaliczenie = false;
        fx.c->ProstoliniowoscAutoZaliczaniePunktowTimerTimer();
        QVERIFY(fx.s.Zdalne_Zaliczenie.load());
        fx.c->ProstoliniowoscStop();
        QVERIFY(!fx.c->acceptTimerRunning());
        QVERIFY(!fx.c->countdownRunning());

        // The countdown reads in the program's decimal separator.
        fx.globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(u',');
        podpowiedzi.clear();
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(fx.c->countdownRunning());
        fx.c->ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer();
        QVERIFY(!podpowiedzi.isEmpty());
        QCOMPARE(podpowiedzi.last().at(0).toString(), QStringLiteral("5,0"));
        fx.c->ProstoliniowoscStop();

        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(!fx.c->countdownRunning());
    }

    // Outside dynamic straightness automatic acceptance turns manual.
    void automaticAcceptanceOnlyForDynamicStraightness()
    {
        Fixture fx;
        ProstoliniowoscMetodaZaliczaniaPunktow = 0;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 2);
        fx.c->ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(!fx.c->countdownRunning());
    }

    // The Measurement menu and the parameters dialog show the straightness
    // page's own acceptance whatever another page left ticked; automatic
    // acceptance outside dynamic straightness turns manual; the title says
    // dynamic straightness only for it. A line of a map is prepared so too.
    void acceptanceOnEntryIsThePagesOwn_data()
    {
        QTest::addColumn<QString>("ticked");   // left by the page before
        QTest::addColumn<int>("setting");      // the page's acceptance before
        QTest::addColumn<bool>("dynamic");
        QTest::addColumn<bool>("line");        // a line of a flatness map
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("tickedAfter");
        QTest::addColumn<int>("capture");      // the dialog's preselection
        QTest::newRow("automatic ticked, plain straightness")
            << "AutomatyczneZaliczenieMenuItem" << 0 << false << false << 2 << "ReczneZaliczenieMenuItem" << int(_spcm_manual);
        QTest::newRow("positioning's automatic, timed straightness")
            << "AutomatyczneZaliczenieMenuItem" << 1 << false << false << 1 << "CzasoweZaliczenieMenuItem"
            << int(_spcm_time_interval);
        QTest::newRow("manual ticked, timed straightness")
            << "ReczneZaliczenieMenuItem" << 1 << false << false << 1 << "CzasoweZaliczenieMenuItem" << int(_spcm_time_interval);
        QTest::newRow("dynamic straightness")
            << "ReczneZaliczenieMenuItem" << 0 << true << false << 0 << "AutomatyczneZaliczenieMenuItem" << int(_spcm_automatic);
        QTest::newRow("map line, positioning's automatic")
            << "AutomatyczneZaliczenieMenuItem" << 1 << false << true << 1 << "CzasoweZaliczenieMenuItem"
            << int(_spcm_time_interval);
        QTest::newRow("map line, automatic left over")
            << "AutomatyczneZaliczenieMenuItem" << 0 << false << true << 2 << "ReczneZaliczenieMenuItem" << int(_spcm_manual);
    }

    void acceptanceOnEntryIsThePagesOwn()
    {
        QFETCH(QString, ticked);
        QFETCH(int, setting);
        QFETCH(bool, dynamic);
        QFETCH(bool, line);
        QFETCH(int, after);
        QFETCH(QString, tickedAfter);
        QFETCH(int, capture);
        Fixture fx;
        TMainForm& f = *fx.form;
        TStraightnessPage& p = fx.onPage();
        f.menuItem(ticked)->setChecked(true);
        ProstoliniowoscMetodaZaliczaniaPunktow = setting;
        DynamicStraightness = dynamic;
        if (line) {
            f.Prostoliniowosc_Mapa_Plaskosci = true;
            p.controller().ProstoliniowoscMenu(false);
        } else {
            p.controller().MenuProstoliniowoscBitBtnClick();
        }
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, after);
        QVERIFY(f.menuItem(tickedAfter)->isChecked());
        QCOMPARE(f.windowTitle().contains(QStringLiteral("Dynamic straightness")), dynamic);
        TStraightnessParametersForm d(f);
        d.Prepare(line ? kStraightnessDialogFlatnessLine : kStraightnessDialogAngular);
        QCOMPARE(int(d.StraightnessPointCaptureMethod), capture);
        QCOMPARE(RadioGroupIndex(d.PointCaptureRadioGroup), capture);
        f.Prostoliniowosc_Mapa_Plaskosci = false;
    }

    // Manual capture chosen in the parameters of dynamic straightness makes
    // the page plain straightness: title and chart say so, automatic
    // acceptance is no longer offered and the next entry offers manual.
    void manualCaptureEndsDynamicStraightness()
    {
        Fixture fx;
        TMainForm& f = *fx.form;
        TStraightnessPage& p = fx.onPage();
        TProstoliniowoscController& c = p.controller();
        ProstoliniowoscMetodaZaliczaniaPunktow = 0;
        DynamicStraightness = true;
        c.MenuProstoliniowoscBitBtnClick(false);
        QVERIFY(f.windowTitle().contains(QStringLiteral("Dynamic straightness")));
        QVERIFY(f.menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"))->isEnabled());

        TStraightnessParametersHooks h;
        h.typeListChanged = [&c](int item) { c.ProstoliniowoscParmetryWyborComboBoxChange(item); };
        {
            TStraightnessParametersForm d(f, h);
            d.Prepare(kStraightnessDialogWollaston);
            QCOMPARE(int(d.StraightnessPointCaptureMethod), int(_spcm_automatic));
            RadioGroupButtons(d.PointCaptureRadioGroup)[_spcm_manual]->click();
            d.StartPositionRealSpinEdit->SetValue(0.0);
            d.EndPositionRealSpinEdit->SetValue(300.0);
            d.ApplyImageClick();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(!DynamicStraightness.load());
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 2);
        QVERIFY(f.menuItem(QStringLiteral("ReczneZaliczenieMenuItem"))->isChecked());
        QVERIFY2(!f.windowTitle().contains(QStringLiteral("Dynamic")), qPrintable(f.windowTitle()));
        QVERIFY(f.windowTitle().contains(QStringLiteral("Straightness")));
        QVERIFY(!c.chartData().tytulPionowy.contains(QStringLiteral("Dynamic")));
        QVERIFY(!f.menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"))->isEnabled());

        c.MenuProstoliniowoscBitBtnClick(false);
        TStraightnessParametersForm d(f);
        d.Prepare(kStraightnessDialogWollaston);
        QCOMPARE(int(d.StraightnessPointCaptureMethod), int(_spcm_manual));
    }

    // An acceptance ticked in the Measurement menu on the straightness page
    // is that page's: timed or manual ends dynamic straightness there, and the
    // positioning configuration keeps its own. The main menu page ends any
    // dynamic straightness a flatness line left.
    void acceptancePickedInTheMenuIsThePages()
    {
        Fixture fx;
        TMainForm& f = *fx.form;
        TStraightnessPage& p = fx.onPage();
        const int pozycjonowanie = ActiveConfiguration().ZaliczaniePunktow();
        ActiveConfiguration().setPointAcceptance(1);
        ProstoliniowoscMetodaZaliczaniaPunktow = 0;
        DynamicStraightness = true;
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        QCOMPARE(activePageMeasurementIndex.load(), int(TPage::Straightness));
        for (const auto& [item, metoda] : {std::pair{"CzasoweZaliczenieMenuItem", 1}, {"ReczneZaliczenieMenuItem", 2}}) {
            QAction* a = f.menuItem(QString::fromLatin1(item));
            QVERIFY(a->isEnabled());
            a->trigger();
            QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, metoda);
            QVERIFY(!DynamicStraightness.load());
            QVERIFY2(!f.windowTitle().contains(QStringLiteral("Dynamic")), qPrintable(f.windowTitle()));
            QCOMPARE(ActiveConfiguration().ZaliczaniePunktow(), 1);
        }
        f.menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"))->setChecked(true);
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        QCOMPARE(ProstoliniowoscMetodaZaliczaniaPunktow, 2);
        QVERIFY(f.menuItem(QStringLiteral("ReczneZaliczenieMenuItem"))->isChecked());

        DynamicStraightness = true;
        f.ChangeMeasurementPage(TPage::Menu);
        QVERIFY(!DynamicStraightness.load());
        ActiveConfiguration().setPointAcceptance(pozycjonowanie);
    }

    // A run read from another device's text is dated by its import: the
    // record another measurement left (a positioning file's date and
    // weather) goes, in plain straightness and in a 3D line of a map alike;
    // the machine stays. A refused text leaves the record alone.
    void anImportedTextRunCarriesItsOwnDate_data()
    {
        QTest::addColumn<bool>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("straightness") << false << QByteArray("1.0;2.0\n3.0;4.0\n") << true;
        QTest::newRow("straightness, bad last line") << false << QByteArray("1.0;2.0\nx\n") << true;
        QTest::newRow("straightness, no reading") << false << QByteArray("x\n") << false;
        QTest::newRow("3D line of a squareness") << true << QByteArray("1.0;2.0\n3.0;4.0\n") << true;
    }

    void anImportedTextRunCarriesItsOwnDate()
    {
        QFETCH(bool, line);
        QFETCH(QByteArray, text);
        QFETCH(bool, taken);
        Fixture fx;
        TMainForm& f = *fx.form;
        fx.globals.keep(Temperatura_Odniesienia);
        Temperatura_Odniesienia = 20.0;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tekst = dir.filePath(QStringLiteral("device.txt"));
        {
            QFile t(tekst);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(text);
        }
        testsupport::TFakeFileDialogs dialogi;
        dialogi.path = tekst;
        f.Pliki().setDialogs(&dialogi);
        TStraightnessPage& p = fx.onPage();
        if (line) {
            ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
            typ_pomiaru_rownoleglosc = _prostopadlosc;
            f.Prostoliniowosc_Mapa_Plaskosci = true;
            f.Is_Mapa_Plaskosci = true;
            TStraightnessStores s{f.Cykl, f.Prostoliniowosc, f.ProstoliniowoscNrPunktu};
            PomiarMapaPlaskosciKasuj(s, -1);
            f.Cykl_Wyswietlany = 0;
            f.ChangeMeasurementPage(TPage::Straightness);
        } else {
            p.MenuProstoliniowoscBitBtnClick();
        }
        // What a positioning file opened before left in the record.
        TDane_Maszyna plikPozycjonowania;
        plikPozycjonowania.Nazwa = QStringLiteral("machine of the positioning file");
        plikPozycjonowania.Data = QStringLiteral("2026/12/01 10:15:00");
        plikPozycjonowania.Wilgotnosc = QStringLiteral("45.0 %");
        plikPozycjonowania.Cisnienie = QStringLiteral("1001.0 hPa");
        plikPozycjonowania.Temperatura_Powietrza = QStringLiteral("22.10 \u00B0C");
        plikPozycjonowania.Temperatura_Materialu = QStringLiteral("22.40 \u00B0C");
        plikPozycjonowania.Temperatura_Odniesienia = QStringLiteral("21.00 \u00B0C");
        f.Dane_Maszyna = plikPozycjonowania;

        const QDate przed = QDate::currentDate();
        QCOMPARE(f.Pliki().OtworzMenuItemClick(nullptr), taken && !text.contains('x'));
        const QDate po = QDate::currentDate();
        const TDane_Maszyna& d = f.Dane_Maszyna;
        QCOMPARE(d.Nazwa, plikPozycjonowania.Nazwa);
        if (!taken) {
            QCOMPARE(d, plikPozycjonowania);
            f.Prostoliniowosc_Mapa_Plaskosci = false;
            f.Is_Mapa_Plaskosci = false;
            return;
        }
        const QDateTime kiedy = MachineDataDateTime(d.Data);
        QVERIFY2(kiedy.isValid() && kiedy.date() >= przed && kiedy.date() <= po, qPrintable(d.Data));
        if (!line) {
            // Nothing of the import's weather was followed here.
            for (const QString* w : {&d.Wilgotnosc, &d.Cisnienie, &d.Temperatura_Powietrza, &d.Temperatura_Materialu})
                QCOMPARE(*w, QStringLiteral("--"));
            QCOMPARE(d.Temperatura_Odniesienia, TempToStr(Temperatura_Unit.load(), 20.0));
            const QString tytul = p.controller().chartData().tytulPionowy;
            QVERIFY2(!tytul.contains(QStringLiteral("2026/12/01")), qPrintable(tytul));
            QVERIFY2(tytul.endsWith(ShortDateText(kiedy.date())), qPrintable(tytul));
        }
        f.Prostoliniowosc_Mapa_Plaskosci = false;
        f.Is_Mapa_Plaskosci = false;
    }

    // Space while a point dwells (its accept button gives way to the dwell
    // bar) reaches the capture step, which says the press waits; it is not
    // dropped on the way. Outside a run it accepts nothing.
    void spaceWhileAPointDwellsReachesTheCapture()
    {
        Fixture fx;
        int naciski = 0;
        TStraightnessPageHooks h = fx.hooks;
        h.signalAccept = [&naciski] {
            ++naciski;
            return true;
        };
        fx.c->setHooks(h);
        TProstoliniowoscController& c = *fx.c;
        c.MenuProstoliniowoscBitBtnClick(false);
        c.ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        c.AcceptButtonVisible(true);
        c.SpaceKey();
        QCOMPARE(naciski, 1);
        c.AcceptButtonVisible(false);
        c.DwellBarVisible(true);
        c.SpaceKey();
        QCOMPARE(naciski, 2);
        c.DwellBarVisible(false);
        c.ProstoliniowoscPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        c.SpaceKey();
        QCOMPARE(naciski, 2);
    }

    // A straight axis of an imported run lists zeros after the fit; its chart
    // draws them about zero, not the fit's rounding stretched over the chart.
    void anImportedStraightAxisIsDrawnAsListed_data()
    {
        QTest::addColumn<int>("statystyka");
        QTest::newRow("end points") << int(_prost_punktow_koncowych);
        QTest::newRow("least squares") << int(_prost_najmniejszych_kwadratow);
    }
    void anImportedStraightAxisIsDrawnAsListed()
    {
        QFETCH(int, statystyka);
        Fixture fx;
        TMainForm& f = *fx.form;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tekst = dir.filePath(QStringLiteral("device.txt"));
        {
            QFile t(tekst);
            QVERIFY(t.open(QIODevice::WriteOnly));
            // The first column rises in a straight line, the second does not.
            t.write("0.0;0.0\n100.0;1.5\n200.0;-0.8\n300.0;0.4\n");
        }
        testsupport::TFakeFileDialogs dialogi;
        dialogi.path = tekst;
        f.Pliki().setDialogs(&dialogi);
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = statystyka;
        TStraightnessPage& p = fx.onPage();
        p.MenuProstoliniowoscBitBtnClick();
        QVERIFY(f.Pliki().OtworzMenuItemClick(nullptr));
        QCOMPARE(fx.points(), 4);
        for (const bool poziomy : {false, true}) {
            const QString why = testsupport::chartDiffersFromTable(p.view(), poziomy, true);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }

    // Long measurements leave out the marks of every run but keep the run
    // shown and its grid rows, which are formatted only when drawn.
    void longRunsLeaveOutTheMarksOfEveryRun()
    {
        Fixture fx;
        TMainForm& f = *fx.form;
        Prostoliniowosc_Liczba_Cykl = 3;
        for (const int n : {kMaxRunMarks / 3, kMaxRunMarks / 3 + 1}) {
            fx.c->MenuProstoliniowoscBitBtnClick(false);
            for (int r = 0; r < 3; ++r)
                for (int i = 0; i < n; ++i)
                    f.Cykl[r].Punkt.Add({0.1 * i, 0.001 * r, 0.0});
            fx.c->ProstoliniowoscPrzegladanie();
            const TStraightnessChartData& d = fx.c->chartData();
            QCOMPARE(d.pionowy.size(), n);
            QCOMPARE(d.wiersze.size(), n);
            QCOMPARE(d.pionowyPunkty.size(), 3 * n <= kMaxRunMarks ? 3 * n : 0);
            QCOMPARE(StraightnessGridText(d, d.wiersze[2], 0), QStringLiteral("0"));  // 0.2 mm rounded
            QCOMPARE(StraightnessGridText(d, d.wiersze[2], 1), DystToStr(d.ou, f.Prostoliniowosc[0].Punkt[2].Xa));
        }
    }

    // A run measured backwards on the chart by position: the arrows under
    // points 2 and 6 fit the profile through those very points, and the
    // arrows are drawn there again.
    void backwardRunFitsThroughThePointsUnderTheArrows()
    {
        Fixture fx;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;
        ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem = false;
        StraightnessDistanceCoordinate = {900.0, 0.0, 100.0};
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        fx.run({10.0, -20.0, 15.0, 5.0, -30.0, 25.0, 0.0, 12.0, -8.0});
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 10);
        QCOMPARE(fx.form->Cykl[0].Punkt[9].Dystans, 0.0);
        fx.c->arrowsMoved(2, 6);
        const TPunkt& p = fx.form->Prostoliniowosc[0].Punkt;
        QVERIFY(std::abs(p[2].Xa) < 1e-12);
        QVERIFY(std::abs(p[6].Xa) < 1e-12);
        QVERIFY(std::abs(p[3].Xa) > 1e-6);
        QCOMPARE(fx.c->chartData().strzalka1, 2);
        QCOMPARE(fx.c->chartData().strzalka2, 6);
        // Clicking point 8 moves the nearer arrow (the one under point 6).
        fx.c->chartPointClicked(8);
        QCOMPARE(fx.c->chartData().strzalka1, 2);
        QCOMPARE(fx.c->chartData().strzalka2, 8);
        QVERIFY(std::abs(fx.form->Prostoliniowosc[0].Punkt[8].Xa) < 1e-12);
    }

    // The points within a visible x range, forwards and backwards.
    void visibleIndexRange()
    {
        const QVector<QPointF> naprzod{{0, 1}, {10, 2}, {20, 3}, {30, 4}};
        const QVector<QPointF> wstecz{{30, 1}, {20, 2}, {10, 3}, {0, 4}};
        const struct {
            const QVector<QPointF>* punkty;
            double od, do_;
            int p0, p1;
        } cases[] = {
            {&naprzod, -5, 35, 0, 3},
            {&naprzod, 5, 25, 1, 2},
            {&naprzod, 10, 10, 1, 1},
            {&wstecz, 5, 25, 1, 2},
            {&wstecz, 25, 100, 0, 0},
        };
        for (const auto& k : cases) {
            const auto [p0, p1] = VisibleIndexRange(*k.punkty, k.od, k.do_);
            QCOMPARE(p0, k.p0);
            QCOMPARE(p1, k.p1);
        }
        for (const auto& [od, do_] : {std::pair{11.0, 19.0}, std::pair{40.0, 50.0}}) {
            const auto [p0, p1] = VisibleIndexRange(naprzod, od, do_);
            QVERIFY2(p1 < p0, "no point visible");
        }
        const auto [p0, p1] = VisibleIndexRange({}, 0, 1);
        QVERIFY(p1 < p0);
    }

    // Zooming to part of the run: the range texts cover only the points
    // left in view; the whole range gives back the texts of the redraw.
    void rangeTextsOfTheVisiblePart()
    {
        Fixture fx;
        fx.c->MenuProstoliniowoscBitBtnClick(false);
        for (int cykl = 0; cykl < 3; ++cykl) {
            fx.run({60.0, -60.0});
            if (cykl < 2)
                fx.c->ProstoliniowoscNastepnyButtonClick();
        }
        fx.c->ProstoliniowoscRaportButtonClick();
        const TStraightnessChartData pelne = fx.c->chartData();
        QCOMPARE(pelne.pionowy.size(), 3);
        const QString u = DystUnitText(int(pelne.ou));
        auto tekstDs = [&](double mn, double mx) -> QString {
            return QStringLiteral("Min: ") + DystToStr(pelne.ou, mn) + u' ' + u + QStringLiteral("  Max: ")
                   + DystToStr(pelne.ou, mx) + u' ' + u + QStringLiteral("  Ds: ") + DystToStr(pelne.ou, mx - mn)
                   + u' ' + u;
        };
        QVERIFY(pelne.dsPionowy != tekstDs(0.0, 0.0));
        QSignalSpy spy(fx.c.get(), &TProstoliniowoscController::rangeTextsShown);
        const double x0 = pelne.pionowy[0].x(), x1 = pelne.pionowy[1].x(), x2 = pelne.pionowy[2].x();
        fx.c->ProstoliniowoscWyswietlDs(x0 - 0.1, (x0 + x1) / 2, x0 - 0.1, x2 + 0.1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), tekstDs(0.0, 0.0));
        QCOMPARE(fx.c->chartData().dsPionowy, spy[0][0].toString());
        fx.c->ProstoliniowoscWyswietlDs(x0 - 0.1, x2 + 0.1, x0 - 0.1, x2 + 0.1);
        QCOMPARE(spy[1][0].toString(), pelne.dsPionowy);
        QCOMPARE(spy[1][1].toString(), pelne.dsPoziomy);
        // Nothing in view: the range alone.
        fx.c->ProstoliniowoscWyswietlDs(x2 + 1, x2 + 2, x2 + 1, x2 + 2);
        QVERIFY2(spy[2][0].toString().startsWith(QStringLiteral("Ds: ")), qPrintable(spy[2][0].toString()));
    }

    // A test of three runs ended after two with Report: the run prepared
    // for the third holds nothing and is no run of the test. The chart still
    // shows the mean of the two, and the document gets their runs and their
    // mean, not a third empty group.
    void reportAfterTwoOfThreeRunsHasTheirMean()
    {
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        const double srednia = (100.0 * std::sin(60.0 / kSekRad) + 100.0 * std::sin(180.0 / kSekRad)) / 2;
        fx.run({60.0, -60.0});
        p.controller().ProstoliniowoscNastepnyButtonClick();
        fx.run({180.0, -180.0});
        QCOMPARE(fx.form->Cykl.Count(), 3);
        QCOMPARE(fx.form->Cykl[2].Punkt.Count(), 0);
        p.controller().ProstoliniowoscRaportButtonClick();
        const TStraightnessChartData& d = p.controller().chartData();
        QVERIFY(d.sredniaWidoczna);
        QCOMPARE(d.pionowySrednia.size(), 3);

        int sredniaPunkty = -1;
        double sredniaXa = 0.0;
        p.setChartReport([&](bool, const QList<TChart*>&, const QStringList&, const QStringList&,
                             const TReportSource& zrodlo) {
            sredniaPunkty = zrodlo.straightnessMean ? zrodlo.straightnessMean->Count() : -1;
            sredniaXa = sredniaPunkty == 3 ? (*zrodlo.straightnessMean)[1].Xa : 0.0;
            return TReportOutcome::Previewed;
        });
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        p.PrintPreview();
        QCOMPARE(sredniaPunkty, 3);
        QVERIFY2(std::abs(sredniaXa - srednia) < 1e-9, qPrintable(QString::number(sredniaXa)));
    }

    // Preview and print of the run shown: the report gets the vertical chart
    // (both for 3D) with the titles and range texts and the page's record;
    // while it runs the buttons are disabled, the measurement series gives
    // way to the mean and the arrows are hidden, and all comes back
    // afterwards. A report that did not come out is reported.
    void previewAndPrintOfTheRunShown()
    {
        Fixture fx;
        // The end-point fit: its arrows are shown.
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_punktow_koncowych;
        TStraightnessPage& p = fx.onPage();
        QVERIFY(!p.HasPrint());
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        for (int cykl = 0; cykl < 3; ++cykl) {
            fx.run({60.0, -60.0});
            if (cykl < 2)
                p.controller().ProstoliniowoscNastepnyButtonClick();
        }
        p.controller().ProstoliniowoscRaportButtonClick();
        QVERIFY(p.HasPrint());
        const TStraightnessChartData& d = p.controller().chartData();
        QVERIFY(d.sredniaWidoczna);
        QVERIFY(d.strzalkiWidoczne);
        QVERIFY(!d.dsPionowy.isEmpty());
        auto* pomiar = p.view().verticalChart()->findChild<TChartSeries*>(
            QStringLiteral("ProstoliniowoscPionowyPomiarLineSeries"));
        QVERIFY(pomiar);
        QCOMPARE(p.view().shownArrows(), 2);
        auto* podglad = &testsupport::child<QPushButton>(p, "ProstoliniowoscCyklPodgladButton");
        auto* drukuj = &testsupport::child<QPushButton>(p, "ProstoliniowoscCyklDrukujButton");

        struct Wywolanie {
            bool drukuj = false;
            QList<TChart*> wykresy;
            QStringList tytuly, parametry;
            bool przyciskWlaczony = true, pomiarWidoczny = true;
            int strzalek = -1;
            int strona = 0;
            QStringList wyniki;  // the results block's captions
        };
        QList<Wywolanie> wywolania;
        bool wynik = true;
        bool rzuc = false;
        p.setChartReport([&](bool dr, const QList<TChart*>& w, const QStringList& t, const QStringList& par,
                             const TReportSource& zrodlo) {
            QPushButton* b = dr ? drukuj : podglad;
            wywolania.append({dr, w, t, par, b->isEnabled(), pomiar->active(), p.view().shownArrows(), zrodlo.page,
                              zrodlo.results[0].captions});
            if (rzuc)
                throw std::runtime_error("printer gone");
            return wynik ? (dr ? TReportOutcome::Printed : TReportOutcome::Previewed) : TReportOutcome::Failed;
        });

        const QString baza = L("InfoWykProst");
        const struct {
            bool drukuj, wynik, rzuc, komunikat;
        } cases[] = {
            {false, true, false, false},
            {false, false, false, true},
            {false, true, true, true},
            {true, true, false, false},
            {true, false, false, true},
            {true, true, true, true},
        };
        for (const auto& k : cases) {
            wywolania.clear();
            fx.msg.asked.clear();
            wynik = k.wynik;
            rzuc = k.rzuc;
            fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
            if (k.drukuj)
                p.PrintPage();
            else
                p.PrintPreview();
            QCOMPARE(wywolania.size(), 1);
            const Wywolanie& w = wywolania[0];
            QCOMPARE(w.drukuj, k.drukuj);
            QCOMPARE(w.wykresy, QList<TChart*>{p.view().verticalChart()});
            QCOMPARE(w.tytuly, QStringList{baza});
            QCOMPARE(w.parametry, QStringList{d.dsPionowy});
            QVERIFY(!w.przyciskWlaczony);
            // The mean stands for the runs on paper: the run shown gives way.
            QVERIFY(!w.pomiarWidoczny);
            QCOMPARE(w.strzalek, 0);
            QCOMPARE(w.strona, 7);
            // The run, the Ds triple, then the evaluation after an empty line.
            QCOMPARE(w.wyniki, (QStringList{L("RaportNrSerii"), QStringLiteral("Min:"), QStringLiteral("Max:"),
                                            QStringLiteral("Ds:"), QString(), L("ReportStatistics") + QLatin1Char(':')}));
            QVERIFY(podglad->isEnabled() && drukuj->isEnabled());
            QVERIFY(pomiar->active());
            QCOMPARE(p.view().shownArrows(), 2);
            QCOMPARE(fx.msg.asked.size(), k.komunikat ? 1 : 0);
            if (k.komunikat) {
                QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
                QCOMPARE(fx.msg.asked[0].caption, L("ErrInfo"));
                QCOMPARE(fx.msg.asked[0].text, L("ErrDrukWykr"));
            }
        }

        // The buttons themselves, and 3D: both charts with their axis titles
        // and both range texts.
        wynik = true;
        rzuc = false;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        wywolania.clear();
        drukuj->click();
        podglad->click();
        QCOMPARE(wywolania.size(), 2);
        QVERIFY(wywolania[0].drukuj);
        QVERIFY(!wywolania[1].drukuj);
        for (const Wywolanie& w : wywolania) {
            QCOMPARE(w.wykresy, (QList<TChart*>{p.view().verticalChart(), p.view().horizontalChart()}));
            QCOMPARE(w.tytuly, (QStringList{baza + QStringLiteral(" - ") + L("InfoOsPion"),
                                            baza + QStringLiteral(" - ") + L("InfoOsPoziom")}));
            QCOMPARE(w.parametry, (QStringList{d.dsPionowy, d.dsPoziomy}));
        }
        DynamicStraightness.store(true);
        wywolania.clear();
        podglad->click();
        QCOMPARE(wywolania.size(), 1);
        QCOMPARE(wywolania[0].tytuly.value(1), L("InfoWykDynProst") + QStringLiteral(" - ") + L("InfoOsPoziom"));
    }

    // Without a mean (one run) the run itself is printed, named on the
    // legend; the horizontal chart of a 3D run of three cycles gives its run
    // way to its mean as the vertical one does.
    void printedRunGivesWayToTheMean()
    {
        for (const int cykle : {1, 3}) {
            Fixture fx;
            Prostoliniowosc_Liczba_Cykl = cykle;
            ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
            TStraightnessPage& p = fx.onPage();
            p.controller().MenuProstoliniowoscBitBtnClick(false);
            for (int c = 0; c < cykle; ++c) {
                fx.form->Cykl[c].Punkt.Clear();
                for (int i = 0; i < 3; ++i) {
                    TP& pt = fx.form->Cykl[c].Punkt.Add();
                    pt.Dystans = 100.0 * i;
                    pt.Xa = 0.001 * i * (c + 1);
                    pt.Xr = -0.001 * i * (c + 1);
                }
            }
            fx.form->Is_Zapisane = true;
            p.controller().ProstoliniowoscRaportButtonClick();
            QCOMPARE(p.controller().chartData().sredniaWidoczna, cykle > 1);
            const QList<TChartSeries*> pomiary{
                p.view().verticalChart()->findChild<TChartSeries*>(QStringLiteral("ProstoliniowoscPionowyPomiarLineSeries")),
                p.view().horizontalChart()->findChild<TChartSeries*>(
                    QStringLiteral("ProstoliniowoscPoziomyPomiarLineSeries"))};
            QList<bool> aktywne;
            p.setChartReport([&](bool, const QList<TChart*>&, const QStringList&, const QStringList&,
                                 const TReportSource&) {
                for (TChartSeries* s : pomiary)
                    aktywne << s->active();
                return TReportOutcome::Previewed;
            });
            fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
            p.PrintPreview();
            QCOMPARE(aktywne, (QList<bool>{cykle == 1, cykle == 1}));
            for (TChartSeries* s : pomiary)
                QVERIFY(s->active());
        }
    }

    // The status bar's statistic menu opens from panel 2 in the browse view
    // only; each item changes the setting and evaluates the runs again: the
    // profile 0, h, 0 stays as measured with none, and least squares moves
    // it by the line through its mean (-h/3, 2h/3, -h/3).
    void statisticMenuOnTheStatusBar()
    {
        Fixture fx;
        Prostoliniowosc_Liczba_Cykl = 1;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        QVERIFY(!p.controller().ProstoliniowoscStatusBarClick(2));  // set-up: no menu
        fx.run({60.0, -60.0});
        QVERIFY(p.controller().browsing());
        QVERIFY(!p.controller().ProstoliniowoscStatusBarClick(1));
        QVERIFY(p.controller().ProstoliniowoscStatusBarClick(2));
        // The end of the run refreshed the bar: the reference and two points,
        // the three rows of the measurement table.
        auto& panel0 = testsupport::child<QLabel>(p, "ProstoliniowoscStatusPanel0");
        QVERIFY2(panel0.text().endsWith(QStringLiteral(": 3")), qPrintable(panel0.text()));

        fx.form->resize(1400, 900);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        auto& pasek = testsupport::child<QWidget>(p, "ProstoliniowoscStatusBar");
        p.WyswietlanieStatus();
        QApplication::processEvents();
        auto& panel1 = testsupport::child<QLabel>(p, "ProstoliniowoscStatusPanel1");
        auto& panel2 = testsupport::child<QLabel>(p, "ProstoliniowoscStatusPanel2");
        QVERIFY2(panel1.text().contains(L("InfoKatowa")), qPrintable(panel1.text()));
        QVERIFY2(panel2.text().contains(L("InfoBrak")), qPrintable(panel2.text()));
        QVERIFY(panel2.font().bold());

        auto& menu = testsupport::child<QMenu>(p, "ProstoliniowoscStatystykaPopupMenu");
        // A click left of panel 2 opens nothing; on it the menu opens.
        QTest::mouseClick(&pasek, Qt::LeftButton, {}, QPoint(5, 10));
        QVERIFY(!menu.isVisible());
        QTest::mouseClick(&pasek, Qt::LeftButton, {}, QPoint(pasek.width() - 5, 10));
        QVERIFY(menu.isVisible());
        QVERIFY(testsupport::child<QAction>(p, "NoneMenuItem").isChecked());
        menu.hide();

        const double h = p.controller().chartData().pionowy.value(1).y();
        QVERIFY(h > 0.0);
        const struct {
            const char* pozycja;
            int rodzaj;
            double y0, y1;
        } cases[] = {
            {"LeastSquaresMenuItem", 1, -h / 3, 2 * h / 3},
            {"EndPointFittingMenuItem", 0, 0.0, h},
            {"NoneMenuItem", 2, 0.0, h},
        };
        for (const auto& k : cases) {
            testsupport::child<QAction>(p, k.pozycja).trigger();
            QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, k.rodzaj);
            const QVector<QPointF>& v = p.controller().chartData().pionowy;
            QCOMPARE(v.size(), 3);
            QVERIFY2(std::abs(v[0].y() - k.y0) < 1e-6 * h, k.pozycja);
            QVERIFY2(std::abs(v[1].y() - k.y1) < 1e-6 * h, k.pozycja);
            p.WyswietlanieStatus();
            const QString oczekiwany = k.rodzaj == 0 ? L("InfoMetPunktKon")
                                       : k.rodzaj == 1 ? L("InforMetNajmKwad")
                                                       : L("InfoBrak");
            QVERIFY2(panel2.text().contains(oczekiwany), qPrintable(panel2.text()));
        }
        fx.form->hide();
    }

    // The chart menus: the x-axis items switch both charts between point
    // number and position (and reset the end points); the value-axis item
    // opens the axis dialog, and a range the operator fixed stays through
    // redraws until a new run sets the axes automatic again.
    void chartAxisMenus()
    {
        Fixture fx;
        Prostoliniowosc_Liczba_Cykl = 1;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_punktow_koncowych;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        fx.run({60.0, -60.0});
        p.controller().arrowsMoved(1, 2);
        QCOMPARE(p.controller().arrow1(), 1);

        auto& pionowyDystans = testsupport::child<QAction>(p, "ProstoliniowoscPionowyDystansMenuItem");
        auto& poziomyDystans = testsupport::child<QAction>(p, "ProstoliniowoscPoziomyDystansMenuItem");
        auto& pionowyNumer = testsupport::child<QAction>(p, "ProstoliniowoscPionowyNumerPunktuMenuItem");
        auto& poziomyNumer = testsupport::child<QAction>(p, "ProstoliniowoscPoziomyNumerPunktuMenuItem");
        QVERIFY(pionowyNumer.isChecked() && poziomyNumer.isChecked());
        poziomyDystans.trigger();
        QVERIFY(!ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem);
        QVERIFY(pionowyDystans.isChecked() && poziomyDystans.isChecked());
        const TStraightnessChartData& d = p.controller().chartData();
        QCOMPARE(d.pionowy.size(), 3);
        QCOMPARE(d.pionowy[2].x(), 200.0);  // mm
        QCOMPARE(d.strzalka1, 0);
        QCOMPARE(d.strzalka2, 2);
        pionowyNumer.trigger();
        QVERIFY(ProgramSettings().ProstoliniowoscPionowyNumerPunktuMenuItem);
        QVERIFY(pionowyNumer.isChecked() && poziomyNumer.isChecked());
        QCOMPARE(p.controller().chartData().pionowy[2].x(), 2.0);

        // The value axis: the dialog fixes the range and clears both flags.
        TChartAxis* os = p.view().verticalChart()->leftAxis();
        int dialogi = 0;
        p.setAxisDialog([&](TChartAxis* a, bool& autoMax, bool& autoMin) {
            ++dialogi;
            if (a != os)
                return false;
            a->setMinMax(-123.0, 456.0);
            autoMax = autoMin = false;
            return true;
        });
        testsupport::child<QAction>(p, "ProstoliniowoscPionowyOsYMenuItem").trigger();
        QCOMPARE(dialogi, 1);
        QVERIFY(!p.controller().AxisAutomatic(true, true) && !p.controller().AxisAutomatic(true, false));
        QCOMPARE(os->minimum(), -123.0);
        QCOMPARE(os->maximum(), 456.0);
        p.controller().ProstoliniowoscPrzegladanie();
        QCOMPARE(os->minimum(), -123.0);
        QCOMPARE(os->maximum(), 456.0);
        // The horizontal chart's item edits its own axis and flags only.
        testsupport::child<QAction>(p, "ProstoliniowoscPoziomyOsYMenuItem").trigger();
        QCOMPARE(dialogi, 2);
        QVERIFY(p.controller().AxisAutomatic(false, true));
        // A new run: automatic again, the range follows the data.
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        p.controller().ProstoliniowoscCyklNowyButtonClick();
        QVERIFY(p.controller().AxisAutomatic(true, true) && p.controller().AxisAutomatic(true, false));
        fx.run({60.0, -60.0});
        QVERIFY(os->maximum() < 456.0);
    }

    // The line items of line mode by the flatness pattern.
    void lineItemsByPattern()
    {
        const struct {
            TMapa_Plaskosci_Metoda metoda;
            int h, v;
            TTyp_Pomiar_Rownoleglosc typ;
            QStringList pozycje;
        } cases[] = {
            {_mapa_koperta, 3, 3, _plaskosc, {"1", "2", "3", "4", "5", "6", "7", "8"}},
            {_mapa_koperta, 3, 3, _rownoleglosc, {"1", "2"}},
            {_mapa_koperta, 3, 3, _prostopadlosc, {"1", "2"}},
            {_mapa_siatka, 3, 4, _plaskosc, {"H1", "H2", "H3", "V1", "V2", "V3", "V4"}},
            {_mapa_koperta_rozszerzona, 4, 3, _plaskosc, {"1", "2", "H1", "H2", "H3", "H4", "V1", "V2", "V3"}},
        };
        for (const auto& k : cases)
            QCOMPARE(StraightnessLineItems(k.metoda, k.h, k.v, k.typ), k.pozycje);
    }

    // The page's reading displays: the main reading in the method's unit
    // with that unit's digits, shown with a good signal (3D always; with the
    // beam interrupted the last point's position from the base), and the
    // deviations in whole micrometres, shown with the horizontal chart.
    void readingDisplaysFollowTheMethod()
    {
        const struct {
            const char* name;
            TProstoliniowosc_Metoda metoda;
            bool sygnal, przerwana;
            double odczyt, x, y;   // mm or arcseconds
            QString glowny;        // the main display's text
            double pionowy, poziomy;
            bool odchylki;         // deviation read-outs shown
            TDystans_Unit jednostka = _mm;  // the distance unit shown
            bool wDol = false;              // the run goes from 200 down to 0
        } cases[] = {
            {"angular, arcseconds", _prost_katowa, true, false, 12.3456, 0.0, 0.0, QStringLiteral("12.3"), 0, 0, false},
            // No reading shown yet: the set-up gave the display the unit's digits.
            {"angular, no signal", _prost_katowa, false, false, 12.3456, 0.0, 0.0, QStringLiteral("0.0"), 1000,
             1000, false},
            {"pitch, negative", _prost_pitch, true, false, -0.05, 0.0, 0.0, QStringLiteral("-0.1"), 0, 0, false},
            {"Wollaston, micrometres", _prost_wollaston, true, false, 0.01234, 0.0, 0.0, QStringLiteral("12.3"), 0, 0,
             false},
            {"3D, millimetres", _prost_3d, false, false, 1.234567, 0.0123, -0.0456, QStringLiteral("1.2346"), -46, 12,
             true},
            {"3D, beam interrupted", _prost_3d, false, true, 1.234567, 0.0, 0.0, QStringLiteral("250.0000"), 0, 0,
             true},
            // Every reading in the display unit: the live one and the one of
            // an interrupted beam (the last point 150 mm plus the 100 mm base).
            {"3D, inch", _prost_3d, false, false, 25.4, 0.0, 0.0, QStringLiteral("1.000000"), 0, 0, true, _inch},
            {"3D, beam interrupted, inch", _prost_3d, false, true, 1.234567, 0.0, 0.0, QStringLiteral("9.842520"), 0,
             0, true, _inch},
            // The deviations in mils with the decimals of micrometres (none at
            // 10 nm): 12.3 um and -45.6 um are 0.48 and -1.80 mils.
            {"3D deviations, inch", _prost_3d, false, false, 25.4, 0.0123, -0.0456, QStringLiteral("1.000000"), -2,
             0, true, _inch},
            // Wollaston in the inch configuration reads whole mils (0.49 mils).
            {"Wollaston, mils", _prost_wollaston, true, false, 0.01234, 0.0, 0.0, QStringLiteral("0"), 0, 0, false,
             _inch},
            // A run downwards: the next point is one base below the last.
            {"3D, beam interrupted, run downwards", _prost_3d, false, true, 1.234567, 0.0, 0.0,
             QStringLiteral("50.0000"), 0, 0, true, _mm, true},
        };
        for (const auto& c : cases) {
            Fixture fx;
            fx.globals.keep(Flaga_Przerwanej_Wiazki_Prost_3D);
            fx.globals.keep(StraightnessDistanceCoordinate);
            Dystans_Unit.store(c.jednostka);
            Wollaston_Unit.store(c.jednostka == _inch ? _mils : _um);
            TStraightnessPage& p = fx.onPage();
            ProgramSettings().Prostoliniowosc_Metoda = c.metoda;
            p.controller().MenuProstoliniowoscBitBtnClick(false);
            fx.form->Cykl[0].Punkt.Add().Dystans = 0.0;
            fx.form->Cykl[0].Punkt.Add().Dystans = 150.0;
            fx.form->Dlugosc_Podstawka = 100.0;
            StraightnessDistanceCoordinate = c.wDol ? TStraightnessDistanceCoordinate{200.0, 0.0, 100.0}
                                                    : TStraightnessDistanceCoordinate{0.0, 200.0, 100.0};
            Flaga_Przerwanej_Wiazki_Prost_3D.store(c.przerwana);
            auto& glowny = testsupport::child<TDisplay>(p, "ProstoliniowoscWyswietlaczDisplay");
            auto& pionowy = testsupport::child<TDisplay>(p, "ProstoliniowoscWykresPionowyDisplay");
            auto& poziomy = testsupport::child<TDisplay>(p, "ProstoliniowoscWykresPoziomyDisplay");
            TMeasuredValue w;
            w.signalOk = c.sygnal;
            w.Wartosc_Real = c.odczyt;
            w.Wartosc_X_Real = c.x;
            w.Wartosc_Y_Real = c.y;
            p.controller().WyswietlanieWartoscPomiarowa(w);
            QVERIFY2(glowny.isVisibleTo(&p), c.name);
            QVERIFY2(glowny.DisplayText() == c.glowny, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), glowny.DisplayText())));
            QCOMPARE(pionowy.Value(), c.pionowy);
            QCOMPARE(poziomy.Value(), c.poziomy);
            QCOMPARE(pionowy.isVisibleTo(&p), c.odchylki);
            QCOMPARE(poziomy.isVisibleTo(&p), c.odchylki);
        }
    }

    // While a run is measured the optics button that is down carries the
    // check picture in place of its caption; the next run's set-up takes it
    // off and gives the caption back.
    void opticsCheckMarksTheButtonOfTheRun()
    {
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        auto& check = testsupport::child<QLabel>(p, "ProstoliniowoscCheckImage");
        auto& qv1 = testsupport::child<QToolButton>(p, "ProstoliniowoscQV1SpeedButton");
        QVERIFY(qv1.isChecked());
        QVERIFY(!check.isVisibleTo(&p));
        QCOMPARE(qv1.text(), QStringLiteral("QV1"));
        p.controller().ProstoliniowoscPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(check.isVisibleTo(&p));
        QCOMPARE(check.size(), QSize(32, 32));
        QCOMPARE(check.geometry().center(), qv1.geometry().center());
        QVERIFY(qv1.text().isEmpty());
        QVERIFY(!qv1.isEnabled());
        p.controller().ProstoliniowoscPomiarStartButtonClick();  // stop: set-up of the next cycle
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(!check.isVisibleTo(&p));
        QCOMPARE(qv1.text(), QStringLiteral("QV1"));
    }

    // With the electronic level linked, an angular or pitch/yaw run takes
    // its angle from the level (a QV1 mount, the simulator window out of the
    // way) and the level picture shows beside the optics; any other method,
    // or no level, hides it. The picture turns to the lost one when the level
    // is lost or unlinked, and back when it is linked again.
    void levelPictureFollowsTheLevel_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<bool>("poziomica");
        QTest::addColumn<bool>("linia");  // a line of a flatness map (New)
        QTest::addColumn<bool>("widoczny");
        QTest::addColumn<int>("dialog");  // -1: none opened
        QTest::newRow("angular, level") << int(_prost_katowa) << true << false << true << 2;
        QTest::newRow("pitch/yaw, level") << int(_prost_pitch) << true << false << true << 2;
        QTest::newRow("Wollaston, level") << int(_prost_wollaston) << true << false << false << 3;
        QTest::newRow("3D, level") << int(_prost_3d) << true << false << false << 4;
        QTest::newRow("angular, no level") << int(_prost_katowa) << false << false << false << 2;
        QTest::newRow("map line, level") << int(_prost_katowa) << true << true << true << -1;
        QTest::newRow("map line, no level") << int(_prost_katowa) << false << true << false << 1;
    }
    void levelPictureFollowsTheLevel()
    {
        QFETCH(int, metoda);
        QFETCH(bool, poziomica);
        QFETCH(bool, linia);
        QFETCH(bool, widoczny);
        QFETCH(int, dialog);
        Fixture fx;
        fx.globals.keep(IsTiltorMeasurement);
        IsTiltorConnected = poziomica;
        IsTiltorMeasurement = !poziomica;  // whatever it was, the page sets it
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        ProstoliniowoscTypKorekty = 3;  // right VX2 mounted before
        TStraightnessPage& p = fx.onPage();
        auto& obraz = testsupport::child<QLabel>(p, "TiltorImage");
        const auto pokazany = [&] { return obraz.property("Obrazek").toString(); };
        if (linia) {
            fx.form->Prostoliniowosc_Mapa_Plaskosci = true;
            fx.dialogTyp = -1;
            p.controller().ProstoliniowoscCyklNowyButtonClick();
        } else {
            p.MenuProstoliniowoscBitBtnClick();
        }
        QCOMPARE(fx.dialogTyp, dialog);
        QCOMPARE(IsTiltorMeasurement.load(), poziomica);
        QCOMPARE(obraz.isVisibleTo(&p), widoczny);
        if (widoczny) {
            QCOMPARE(pokazany(), QStringLiteral("tiltor0"));
            QVERIFY(!obraz.pixmap().isNull());
            QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
            QVERIFY(testsupport::child<QToolButton>(p, "ProstoliniowoscQV1SpeedButton").isChecked());
            // The picture sits beside the optics buttons, over none of them.
            fx.form->resize(1366, 768);
            fx.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
            QTRY_VERIFY_WITH_TIMEOUT(obraz.isVisible() && !obraz.geometry().isEmpty(), kTestWaitMs);
            for (const char* b : {"ProstoliniowoscQV1SpeedButton", "ProstoliniowoscLeftVX2SpeedButton",
                                  "ProstoliniowoscRightVX2SpeedButton"})
                QVERIFY(!testsupport::child<QToolButton>(p, b).geometry().intersects(obraz.geometry()));
            fx.form->hide();
        } else {
            QCOMPARE(ProstoliniowoscTypKorekty.load(), 3);
        }
        if (!linia)
            QCOMPARE(fx.simulator, widoczny ? QList<bool>{false} : QList<bool>{});

        p.controller().TiltorLost();
        QCOMPARE(pokazany(), QStringLiteral("tiltor1"));
        QCOMPARE(obraz.isVisibleTo(&p), widoczny);
        p.controller().TiltorConnectedChanged(true);
        QCOMPARE(pokazany(), QStringLiteral("tiltor0"));
        p.controller().TiltorConnectedChanged(false);
        QCOMPARE(pokazany(), QStringLiteral("tiltor1"));
        QCOMPARE(obraz.isVisibleTo(&p), widoczny);

        // Leaving to the menu brings back the simulator window the level's run
        // hid, also when the level was lost meanwhile.
        IsTiltorConnected = false;
        fx.simulator.clear();
        p.controller().ProstoliniowoscCyklMenuButtonClick();
        QCOMPARE(fx.simulator, widoczny && !linia ? QList<bool>{true} : QList<bool>{});
    }

    // The map picture of line mode marks the line chosen in red, except with
    // the extended envelope, whose lines are not the store's lines.
    void linePanelMarksNoLineOfTheExtendedEnvelope()
    {
        testsupport::TGlobalState g;
        g.keep(ProgramSettings());
        g.set(typ_pomiaru_rownoleglosc, _plaskosc);
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = 5;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = 5;
        const struct {
            TMapa_Plaskosci_Metoda metoda;
            int wybrana;
            bool czerwona;
        } cases[] = {
            {_mapa_koperta_rozszerzona, 0, false}, {_mapa_koperta_rozszerzona, 3, false},
            {_mapa_koperta_rozszerzona, 5, false}, {_mapa_koperta_rozszerzona, 9, false},
            {_mapa_siatka, 5, true},               {_mapa_koperta, 0, true},
        };
        for (const auto& c : cases) {
            ProgramSettings().Mapa_Plaskosci_Metoda = c.metoda;
            TStraightnessLinePanel panel;
            panel.showMap(c.wybrana);
            const QImage img = panel.picture()->Image(QSize(240, 200));
            int czerwone = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    czerwone += QColor(img.pixel(x, y)) == kFlatnessMapSelected;
            QVERIFY2((czerwone > 0) == c.czerwona, qPrintable(QStringLiteral("method %1, line %2: %3 red pixels")
                                                                  .arg(int(c.metoda)).arg(c.wybrana).arg(czerwone)));
        }
    }

    // Line mode: page 10 hands line 3 of an envelope map to this page, which
    // opens its browse view on that line with the line combo, the map, the
    // Back button and the locked method; the run measured is stored as that
    // line alone, the map's other lines and its 100-line layout stay; New
    // measures the line again; Back returns to page 10, whose failure is
    // absorbed.
    void lineModeMeasuresOneLineOfTheMap()
    {
        Fixture fx;
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_koperta;
        typ_pomiaru_rownoleglosc = _plaskosc;
        TStraightnessPage& p = fx.onPage();
        auto* mapa = new TFakeMapPage(*fx.form);
        delete fx.form->ReplacePage(mapa);
        // What page 10 does before it hands a line over.
        TMainForm& f = *fx.form;
        f.Prostoliniowosc_Mapa_Plaskosci = true;
        f.Is_Mapa_Plaskosci = true;
        TStraightnessStores s{f.Cykl, f.Prostoliniowosc, f.ProstoliniowoscNrPunktu};
        PomiarMapaPlaskosciKasuj(s, -1);
        f.Cykl[0].Punkt.Add().Dystans = 0.0;
        f.Cykl[0].Punkt.Add().Dystans = 100.0;
        f.Cykl_Wyswietlany = 2;
        auto* polecenia = dynamic_cast<IPageCommands*>(f.page(TPage::Straightness));
        QVERIFY(polecenia);
        polecenia->SetStraightnessOpticsButton(3);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 3);
        QVERIFY(testsupport::child<QToolButton>(p, "ProstoliniowoscRightVX2SpeedButton").isChecked());
        polecenia->MeasureMapLine(0);

        TProstoliniowoscController& c = p.controller();
        QVERIFY(c.browsing());
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
        QVERIFY(!c.isEnabled(TStraightnessControl::MethodCombo));
        QVERIFY(c.isShown(TStraightnessControl::BackButton));
        QVERIFY(c.isShown(TStraightnessControl::LinePanel));
        QVERIFY(!c.isShown(TStraightnessControl::MenuButton));
        QVERIFY(!c.isShown(TStraightnessControl::BrowseButtons));
        QVERIFY(!c.isEnabled(TStraightnessControl::PrintButtons));  // line 3 is empty
        auto& linie = testsupport::child<QComboBox>(p, "ProstoliniowoscParametryNrOsiComboBox");
        QCOMPARE(linie.count(), 8);
        QCOMPARE(linie.currentIndex(), 2);
        auto& obraz = testsupport::child<TFlatnessPicture>(p, "ProstoliniowoscParametryImage");
        QCOMPARE(obraz.SelectedItem(), 2);
        polecenia->EnableStraightnessMethodChoice(true);
        QVERIFY(c.isEnabled(TStraightnessControl::MethodCombo));
        polecenia->EnableStraightnessMethodChoice(false);

        // The line's run: in set-up only the right VX2 button can be used.
        QList<bool> optyka;
        bool wUstawieniu = false;
        QObject::connect(&c, &TProstoliniowoscController::lineOpticsLocked, &p,
                         [&](bool z) { optyka << z; wUstawieniu = !c.browsing(); });
        fx.run({60.0, -60.0});
        QVERIFY(!optyka.isEmpty() && optyka.first() && wUstawieniu);
        QCOMPARE(f.Cykl.Count(), kFlatnessStoreLines);
        QCOMPARE(f.Cykl[2].Punkt.Count(), 3);
        QCOMPARE(f.Cykl[0].Punkt.Count(), 2);
        QCOMPARE(f.Cykl[1].Punkt.Count(), 0);
        QVERIFY(!c.isShown(TStraightnessControl::CyclePanel));
        QVERIFY(c.isEnabled(TStraightnessControl::PrintButtons));
        QCOMPARE(c.chartData().pionowy.size(), 3);
        QVERIFY(fx.msg.asked.isEmpty());  // page 10 asks about unsaved lines
        // The status bar counts the line's points, its reference too.
        auto& punkty = testsupport::child<QLabel>(p, "ProstoliniowoscStatusPanel0");
        QCOMPARE(punkty.text(), L("InfoLiczPunkt") + QStringLiteral(": 3"));

        // The combo and the map picture choose the line shown.
        linie.setCurrentIndex(0);
        QCOMPARE(f.Cykl_Wyswietlany, 0);
        QCOMPARE(c.chartData().pionowy.size(), 2);
        p.WyswietlanieStatus();
        QCOMPARE(punkty.text(), L("InfoLiczPunkt") + QStringLiteral(": 2"));
        obraz.OnLineClick(4);
        QCOMPARE(f.Cykl_Wyswietlany, 4);
        QCOMPARE(linie.currentIndex(), 4);
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_koperta_rozszerzona;
        obraz.OnLineClick(1);
        QCOMPARE(f.Cykl_Wyswietlany, 4);
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_koperta;
        linie.setCurrentIndex(2);
        QCOMPARE(f.Cykl_Wyswietlany, 2);

        // The browse view of a line offers its measurement: the line is
        // measured again in place, the other lines kept.
        QVERIFY(c.isShown(TStraightnessControl::LineRunButtons));
        testsupport::child<QPushButton>(p, "ProstoliniowoscPrzegladaniePowtorzPomiarButton").click();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(!c.isShown(TStraightnessControl::LineRunButtons));
        QCOMPARE(f.Cykl[2].Punkt.Count(), 0);
        fx.s.Pomiar_Akcja = _pomiar_reset;
        for (double r : {0.0, 60.0, -60.0})
            QVERIFY(fx.accept(r));
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(f.Cykl[2].Punkt.Count(), 3);
        QCOMPARE(f.Cykl[0].Punkt.Count(), 2);
        QCOMPARE(f.Cykl.Count(), kFlatnessStoreLines);

        // New: the same line again, asked about nothing, the map kept.
        const int dialogi = fx.dialogi;
        c.ProstoliniowoscCyklNowyButtonClick();
        QVERIFY(f.Prostoliniowosc_Mapa_Plaskosci);
        QCOMPARE(f.Cykl_Wyswietlany, 2);
        QCOMPARE(f.Cykl.Count(), kFlatnessStoreLines);
        QCOMPARE(f.Cykl[2].Punkt.Count(), 0);
        QCOMPARE(f.Cykl[0].Punkt.Count(), 2);
        QCOMPARE(fx.dialogi, dialogi + 1);
        QVERIFY(!c.browsing());
        QVERIFY(c.isShown(TStraightnessControl::BackButton));

        // Back: page 10 starts again; its failure leaves this page usable.
        testsupport::child<QPushButton>(p, "ProstoliniowoscPomiarWrocButton").click();
        QCOMPARE(mapa->starts, QList<bool>{true});
        mapa->fail = true;
        c.ProstoliniowoscCyklWrocButtonClick();
        QCOMPARE(mapa->starts, (QList<bool>{true, true}));
        QVERIFY(f.Prostoliniowosc_Mapa_Plaskosci);
        f.Prostoliniowosc_Mapa_Plaskosci = false;
        f.Is_Mapa_Plaskosci = false;
    }

    // 3D re-measure: the point picked (grid row or a chart click within 7
    // pixels) is replaced, after the question, by the last reading of the
    // displays (position mm, transverse values shown in µm); Cancel keeps
    // it, another method refuses with the error, and the data become
    // unsaved.
    void remeasureA3DPoint()
    {
        Fixture fx;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        Prostoliniowosc_Liczba_Cykl = 1;
        TStraightnessPage& p = fx.onPage();
        TMainForm& f = *fx.form;
        p.controller().MenuProstoliniowoscBitBtnClick(false);
        for (int i = 0; i < 3; ++i) {
            TP& pt = f.Cykl[0].Punkt.Add();
            pt.Dystans = 100.0 * i;
            pt.Xa = 0.001 * i;
            pt.Xr = -0.001 * i;
        }
        f.Is_Zapisane = true;
        CopyRunsInto(f.Cykl, f.ProstoliniowoscNrPunktu);
        TProstoliniowoscController& c = p.controller();
        c.ProstoliniowoscPrzegladanie();
        auto& przycisk = testsupport::child<QToolButton>(p, "DomierzSpeedButton");
        auto& pozycja = testsupport::child<QAction>(p, "DomierzPunktMenuItem");
        QVERIFY(!przycisk.isHidden());
        QVERIFY(pozycja.isVisible() && !pozycja.isEnabled());

        TMeasuredValue w;
        w.Wartosc_Real = 150.0;
        w.Wartosc_X_Real = 0.002;   // horizontal
        w.Wartosc_Y_Real = -0.004;  // vertical
        c.WyswietlanieWartoscPomiarowa(w);

        c.setRemeasurePoint(1);
        QVERIFY(pozycja.isEnabled());
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        pozycja.trigger();
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("ProstDomierzInfo") + QStringLiteral(" 2?"));
        QCOMPARE(f.Cykl[0].Punkt[1].Dystans, 100.0);
        QVERIFY(f.Is_Zapisane);

        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        pozycja.trigger();
        const TP& nowy = f.Cykl[0].Punkt[1];
        QCOMPARE(nowy.Dystans, 150.0);
        QCOMPARE(nowy.Xa, -0.004);
        QCOMPARE(nowy.Xr, 0.002);
        QCOMPARE(f.ProstoliniowoscNrPunktu[0].Punkt[1].Dystans, 150.0);
        QVERIFY(!f.Is_Zapisane);
        QCOMPARE(f.Cykl[0].Punkt.Count(), 3);

        // Picking on the chart: near point 3, then near nothing.
        f.resize(1400, 900);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        przycisk.setChecked(true);
        TChart* wykres = p.view().verticalChart();
        fx.msg.asked.clear();
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        const QPointF px = wykres->pixelOf(c.chartData().pionowy[2]);
        QTest::mouseClick(wykres->viewport(), Qt::LeftButton, {}, (px + QPointF(3, -3)).toPoint());
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("ProstDomierzInfo") + QStringLiteral(" 3?"));
        QTest::mouseClick(wykres->viewport(), Qt::LeftButton, {}, (px + QPointF(-40, 40)).toPoint());
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(c.remeasurePoint(), -1);
        przycisk.setChecked(false);
        f.hide();

        // Another method: hidden, and the command refuses.
        ProgramSettings().Prostoliniowosc_Metoda = _prost_pitch;
        c.ProstoliniowoscPrzegladanie();
        QVERIFY(przycisk.isHidden());
        c.setRemeasurePoint(0);
        fx.msg.asked.clear();
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        c.DomierzPunktMenuItemClick();
        QCOMPARE(fx.msg.asked.size(), 2);
        QCOMPARE(fx.msg.asked[1].kind, TMsgKind::Error);
        QCOMPARE(fx.msg.asked[1].text, L("ProstDomierzError"));
        QCOMPARE(f.Cykl[0].Punkt[0].Dystans, 0.0);
    }

    // Each chart's menu copies that chart, not the other, to the clipboard
    // as a picture of the chart's size.
    void chartMenusCopyTheirChart()
    {
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        const struct {
            const char* pozycja;
            TChart* wykres;
        } cases[] = {
            {"ProstoliniowoscPionowyKopiujDoSchowkaMenuItem", p.view().verticalChart()},
            {"ProstoliniowoscPoziomyKopiujDoSchowkaMenuItem", p.view().horizontalChart()},
        };
        p.view().verticalChart()->resize(400, 300);
        p.view().horizontalChart()->resize(320, 200);
        for (const auto& k : cases) {
            QGuiApplication::clipboard()->clear();
            QVERIFY(QGuiApplication::clipboard()->image().isNull());
            testsupport::child<QAction>(p, k.pozycja).trigger();
            const QImage obraz = QGuiApplication::clipboard()->image();
            QVERIFY2(!obraz.isNull(), k.pozycja);
            QCOMPARE(obraz.size(), k.wykres->contentsRect().size());
        }
    }

    // The page on the window: the menu page's button opens it, its widgets
    // carry their names, and the page is the capture step of page 7.
    void pageOnTheWindow()
    {
        testsupport::TGlobalState globals;
        globals.keep(ProgramSettings());
        globals.set(Is_System, false);
        // The first angular entry's optics dialog would wait for an operator.
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.keep(ProstoliniowoscCalibrationSign);
        TMainForm form(testsupport::quietHooks());
        auto* p = form.pageOf<TStraightnessPage>();
        QVERIFY(p);
        QCOMPARE(captureStep(TPage::Straightness), p->controller().CaptureStep());
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.zeroing = [] {};
        int dialog = 0;
        h.parametersDialog = [&dialog](int) { ++dialog; return true; };
        p->setHooks(h);
        p->MenuProstoliniowoscBitBtnClick();
        QCOMPARE(dialog, 1);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);
        for (const char* n : {"ProstoliniowoscPomiarStartButton", "ProstoliniowoscPomiarZerowanieButton",
                              "ProstoliniowoscPomiarZaliczenieButton", "ProstoliniowoscPomiarMenuButton",
                              "ProstoliniowoscNastepnyButton", "ProstoliniowoscPowtorzButton",
                              "ProstoliniowoscRaportButton", "ProstoliniowoscCyklPodgladButton",
                              "ProstoliniowoscCyklDrukujButton"})
            testsupport::child<QPushButton>(*p, n);
        testsupport::child<QWidget>(*p, "ProstoliniowoscWykresPionowyChart");
        testsupport::child<QWidget>(*p, "ProstoliniowoscOdchylkaStringGrid");
        testsupport::child<QWidget>(*p, "ProstoliniowoscParmetryWyborComboBox");
        QVERIFY(form.page(TPage::Straightness)->FileKind());
        QCOMPARE(QString::fromLatin1(form.page(TPage::Straightness)->FileKind()->FileExtension), QStringLiteral("dt4"));
    }

    // Ctrl+O with unsaved runs: "save?" Yes opens the machine data window
    // first; its Cancel (the button, or the window closed) keeps the machine
    // data as they were and the save goes on to its file dialog, named after
    // them; that dialog's Cancel ends the save and the open: no open dialog,
    // the runs, the machine data and the page as they were.
    void cancelledMachineDataKeepsThemAndTheSaveGoesOn_data()
    {
        QTest::addColumn<bool>("closeTheWindow");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("window closed") << true;
    }
    void cancelledMachineDataKeepsThemAndTheSaveGoesOn()
    {
        QFETCH(bool, closeTheWindow);
        Fixture fx;
        TStraightnessPage& p = fx.onPage();
        p.MenuProstoliniowoscBitBtnClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);
        fx.run({10.0, 20.0});
        QVERIFY(!fx.form->Is_Zapisane);
        testsupport::TFakeFileDialogs dialogi;
        dialogi.path = QStringLiteral("/nonexistent/other.dt4");
        // The operator cancels the save dialog as well.
        dialogi.onSave = [](const TFileRequest&) { return QString(); };
        fx.form->Pliki().setDialogs(&dialogi);
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Mill 7");
        fx.form->Dane_Maszyna.Os = QStringLiteral("Y");
        const TDane_Maszyna maszyna = fx.form->Dane_Maszyna;
        TCykl przed;
        przed.Assign(fx.form->Cykl);
        fx.msg.answer = [](const TScriptedMessenger::Asked& a) {
            return a.text == L("InfoPomNieZap") ? TMsgAnswer::Yes : TMsgAnswer::Ok;
        };
        // The operator changes a field and cancels the window.
        int okna = 0;
        QTimer anuluj;
        anuluj.setInterval(20);
        QObject::connect(&anuluj, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TDaneMaszynaForm*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            ++okna;
            d->OsEdit->setText(QStringLiteral("Z"));
            if (closeTheWindow)
                d->close();
            else
                d->AnulujButton->click();
        });
        anuluj.start();

        fx.form->show();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get(), kTestWaitMs));
        QTest::keyClick(fx.form.get(), Qt::Key_O, Qt::ControlModifier);
        anuluj.stop();

        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("InfoPomNieZap"));
        QCOMPARE(okna, 1);
        QCOMPARE(dialogi.saves.size(), 1);
        const QString nazwa = dialogi.saves[0].Nazwa;
        QVERIFY2(nazwa.contains(QStringLiteral("Mill_7")) && nazwa.endsWith(QStringLiteral("_Y")), qPrintable(nazwa));
        QCOMPARE(dialogi.opens.size(), 0);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);
        QVERIFY(!fx.form->Is_Zapisane);
        QCOMPARE(fx.form->Cykl.Count(), przed.Count());
        for (int i = 0; i < przed.Count(); ++i)
            QCOMPARE(fx.form->Cykl[i].Punkt, przed[i].Punkt);
        QCOMPARE(fx.form->Dane_Maszyna.Os, maszyna.Os);
        QCOMPARE(fx.form->Dane_Maszyna.Nazwa, maszyna.Nazwa);
    }
};

QTEST_MAIN(TestStraightnessPage)
#include "test_straightnesspage.moc"
