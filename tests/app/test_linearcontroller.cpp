// The live linear display's controller alone: no view, no main window. A
// recording window and a table of inputs stand in for them; what the view
// would show is read from the controller's signals.

#include "app/pages/linear/linearcontroller.h"
#include "app/unitcaptions.h"
#include "core/global.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "tests/support/waits.h"

#include <QtCore/QTimer>
#include <QtTest/QtTest>

#include <algorithm>
#include <functional>
#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;

// Stands in for the main window: it stores what the controller asks for and answers its questions
// from plain fields that a test sets beforehand. Nothing reaches a device.
class RecordingWindow : public ILinearWindow {
public:
    // Kept in the order of sending, so a test can ask for the first frame as well as for the
    // presence of one.
    std::vector<Frame> frames;
    std::vector<TPage::Id> pages;
    int unitsApplied = 0, resets = 0, rotaryZeros = 0;
    bool rotary = false, mps = false;
    std::array<bool, 3> sensors{true, true, true};
    QString title;

    bool sendFrame(int c, int r, int dh, int dl) override
    {
        // The answer is always success, so a refused frame is not played through in these tests.
        frames.emplace_back(c, r, dh, dl);
        return true;
    }
    void resetErrorFlags() override { ++resets; }
    bool rotaryPresent() override { return rotary; }
    void rotaryZero() override { ++rotaryZeros; }
    void changeMeasurementPage(TPage::Id strona) override
    {
        pages.push_back(strona);
        // The global index moves along with the recorded page, because page-dependent answers of
        // the controller, such as XYTabActive, follow it.
        activePageMeasurementIndex = strona;
    }
    void applyUnits() override { ++unitsApplied; }
    void setTitle(const QString& t) override { title = t; }
    bool isMPS() const override { return mps; }
    // Sensors are numbered from 1 to 3 and stored from 0. Number 0, which the label click uses for
    // the air sensor, must not come here: it would index outside the array.
    bool sensorVisible(int k) const override { return sensors[std::size_t(k - 1)]; }
    void setSensorVisible(int k, bool v) override { sensors[std::size_t(k - 1)] = v; }

    // Ignores order and repetition; a test that cares about order looks into frames itself.
    bool has(const Frame& f) const { return std::find(frames.begin(), frames.end(), f) != frames.end(); }
};

// The operator's inputs as a view would hold them; the digit selector
// follows what the controller tells it, as the view's does.
struct Inputs : ILinearInputs {
    double start = 0.0;
    // The starting count of 3 agrees with the precision that resetGlobals sets. The maximum of 5
    // is only a start value until the controller announces its own.
    int tag = 3, min = 0, max = 5;
    std::map<TWeatherField, double> pogoda;

    double startPoint() const override { return start; }
    // The edit shows as many decimals as the reading has digits.
    int startPointDecimals() const override { return tag; }
    int digits() const override { return tag; }
    int digitsMin() const override { return min; }
    int digitsMax() const override { return max; }
    double weather(TWeatherField f) const override
    {
        // Looked up with find because the method is const, and operator[] would insert the field.
        // A field that the test did not set reads as 0.0.
        const auto it = pogoda.find(f);
        return it == pogoda.end() ? 0.0 : it->second;
    }
    // Closes the loop that a view would close: what the controller announces is what it reads back
    // at its next question. Both live in one thread, so the slots run inside the emit and the
    // fields are current when the controller's call returns. The lambdas hold this object's
    // address, so it has to outlive the controller.
    void follow(TLinearController& c)
    {
        QObject::connect(&c, &TLinearController::digitsChanged, &c, [this](int t) { tag = t; });
        QObject::connect(&c, &TLinearController::digitsMaxChanged, &c, [this](int m) { max = m; });
        QObject::connect(&c, &TLinearController::startPointShown, &c, [this](double v) { start = v; });
    }
};

// Counters for the calls that the controller makes outwards, and the answers that the spreadsheet
// gives to them.
struct Hooks {
    int signalOn = 0, zalicz = 0, beeps = 0, mps = 0, oleAdds = 0;
    bool oleStart = false, oleAdd = false;
    // The lambdas hold this object and not copies of its flags, so a flag changed later is seen by
    // hooks already handed over. The object must stay in place for as long as the controller may
    // call them.
    TLinearPageHooks hooks()
    {
        TLinearPageHooks h;
        h.signalOn = [this] { ++signalOn; return true; };
        h.signalAccept = [this] { ++zalicz; return true; };
        h.weatherOn = [] { return true; };
        // Waiting is replaced by nothing, so the tests do not spend time in the controller's
        // pauses.
        h.czekaj = [](int) {};
        h.isSpreadsheet = [](const QString&) { return true; };
        h.spreadsheetStartCalc = [this] { return oleStart; };
        h.spreadsheetAddValueCalc = [this] { ++oleAdds; return oleAdd; };
        h.beep = [this] { ++beeps; };
        h.positioningMenuHook = [this] { ++mps; };
        return h;
    }
};

// The order of the members matters. The controller is built last, from a window that already
// exists, and destroyed first, while the window, inputs and hooks it points to are still alive.
struct Fixture {
    RecordingWindow okno;
    Inputs in;
    Hooks hk;
    TLinearController c{okno};
    Fixture()
    {
        c.setHooks(hk.hooks());
        c.setInputs(&in);
        // Connected before any test acts, so that no announcement of digits or start point made by
        // a test's calls is missed.
        in.follow(c);
    }
};

// The controller works on program-wide variables that would carry over from one test to the next.
// This puts them into one known state: the linear page active, distance in millimetres, head and
// signal in order.
void resetGlobals()
{
    ProgramSettings() = TSettingsValues{};
    // Has to follow the line above, which replaces the whole settings object and would wipe this
    // value out.
    ProgramSettings().LinearDisplayPrecision = 3;
    WeatherSwitchesSlot.set(TWeatherSwitches{});
    Is_System = true;
    activePageMeasurementIndex = TPage::Linear;
    headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
    Typ_Pomiar = _dystans;
    Dystans_Unit = _mm;
    Predkosc_Unit = _mm_s;
    Kat_Unit = _asec;
    Wollaston_Unit = _um;
    Cisnienie_Unit = _hPa;
    Temperatura_Unit = _stC;
    Rozszerzona_Precyzja = false;
    Usrednianie = 0;
    Usrednianie3D = 1;
    Is_Rotary_Pomiar = false;
    measurement3DWithInterferometer = true;
    Dystans_Punkt_Startowy = 0.0;
    headState().Is_SignalQuality3D_Available = false;
    Wspolczynnik_Rozszerzalnosci_Materialu_Table = Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny;
    SetMaterial(_aluminium);
}

} // namespace

// Each test starts from the globals set in init, builds its own Fixture, calls the controller as a
// view would, and reads the outcome from signals, recorded frames, settings and globals.
class TestLinearController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetGlobals(); }
    // Runs after a failed test too. The scripted messenger is a local variable of one test, so the
    // global pointer must not keep its address once that test has returned.
    void cleanup() { setMessenger(nullptr); }

    void samplesBecomeReadingsInTheQuantitysUnit_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("chosen");  // Typ_Pomiar: the quantity the page shows
        QTest::addColumn<TPage::Id>("strona");
        QTest::addColumn<double>("sample");  // base unit: mm, mm/s or arcseconds
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("reading");
        // 1.5 mm is 1500 um.
        QTest::newRow("distance in um") << int(_dystans) << int(_dystans) << TPage::Linear << 1.5 << true << 1500.0;
        // 1000 mm/s is 1 m/s, hence 60 m/min.
        QTest::newRow("velocity in m/min") << int(_predkosc) << int(_predkosc) << TPage::Linear << 1000.0 << true << 60.0;
        QTest::newRow("Wollaston in um") << int(_wollaston) << int(_wollaston) << TPage::Linear << 0.25 << true << 250.0;
        // Page and quantity are refused separately: this row differs only in the page, the next
        // one only in the quantity chosen since.
        QTest::newRow("another page's sample") << int(_dystans) << int(_dystans) << TPage::Positioning << 1.5 << false << 0.0;
        // Queued before the operator chose velocity: not shown in mm/s.
        QTest::newRow("sample of the quantity chosen before")
            << int(_dystans) << int(_predkosc) << TPage::Linear << 1.5 << false << 0.0;
    }
    void samplesBecomeReadingsInTheQuantitysUnit()
    {
        QFETCH(int, typ);
        QFETCH(int, chosen);
        QFETCH(TPage::Id, strona);
        QFETCH(double, sample);
        QFETCH(bool, shown);
        QFETCH(double, reading);
        Dystans_Unit = _um;
        Predkosc_Unit = _m_min;
        Fixture fx;
        // The global holds the quantity chosen now, while w.typ below holds the one the sample was
        // taken in. The reading appears only where the two agree.
        Typ_Pomiar = TTyp_Pomiar(chosen);
        QSignalSpy spy(&fx.c, &TLinearController::readingChanged);
        TMeasuredValue w;
        w.strona = strona;
        w.typ = TTyp_Pomiar(typ);
        w.Wartosc_Real = sample;
        fx.c.WyswietlanieWartoscPomiarowa(w);
        // The count is compared first, so at(0) below is not reached with an empty spy.
        QCOMPARE(spy.count(), shown ? 1 : 0);
        if (shown)
            QVERIFY(qAbs(spy.at(0).at(0).toDouble() - reading) < 1e-9);
    }

    // What the reading showed belongs to the quantity and unit it was
    // measured in: a change of either clears it.
    void readingClearedOnAChangeOfQuantityOrUnit()
    {
        Fixture fx;
        QSignalSpy cleared(&fx.c, &TLinearController::readingCleared);
        struct Step {
            const char* what;
            std::function<void()> act;
            bool clears;
        };
        // The steps build on each other: each unit button acts on the quantity chosen before it.
        // Distance is the quantity at the start, so velocity comes first to make the later choice
        // of distance a real change.
        const Step steps[] = {
            {"velocity chosen", [&] { fx.c.LiniowePomiarTypComboBoxChange(_lq_velocity); }, true},
            {"velocity unit", [&] { fx.c.LinioweWyswietlaczJednostkaButtonClick(); }, true},
            {"distance chosen", [&] { fx.c.LiniowePomiarTypComboBoxChange(_lq_distance); }, true},
            {"3D chosen", [&] { fx.c.LiniowePomiarTypComboBoxChange(_lq_distance3d); }, true},
            {"distance unit", [&] { fx.c.LinioweWyswietlaczJednostkaButtonClick(); }, true},
            {"Wollaston chosen", [&] { fx.c.LiniowePomiarTypComboBoxChange(_lq_wollaston); }, true},
            // Wollaston has one unit: its button changes nothing.
            {"Wollaston unit", [&] { fx.c.LinioweWyswietlaczJednostkaButtonClick(); }, false},
            {"digits", [&] { fx.c.LinioweWyswietlaczCyfryUpDownChangingEx(+1); }, false},
        };
        for (const Step& k : steps) {
            // Emptied before each step, so the count belongs to that step alone; clearing twice
            // for one change would fail as well.
            cleared.clear();
            k.act();
            QVERIFY2(cleared.count() == (k.clears ? 1 : 0), k.what);
        }
    }

    void statusAndLevelOnlyWhileThePageIsOnScreen()
    {
        Fixture fx;
        QSignalSpy poziom(&fx.c, &TLinearController::signalLevel);
        QSignalSpy zakladka(&fx.c, &TLinearController::upperTabChanged);
        QSignalSpy tekst(&fx.c, &TLinearController::messageChanged);
        fx.c.WyswietlanieSygnalPomiarowy(120, 0);
        // The same call as above with only the active page changed: 120 gets through, 90 does not,
        // so the count stays at one.
        activePageMeasurementIndex = TPage::Positioning;
        fx.c.WyswietlanieSygnalPomiarowy(90, 0);
        QCOMPARE(poziom.count(), 1);
        QCOMPARE(poziom.at(0).at(0).toInt(), 120);

        // Positioning is still the active page here, yet both the tab and the text are expected to
        // arrive; of the two calls tried, only the signal level depends on the page.
        TLinearMessage k;
        k.measurementTab = false;
        k.tekst = QStringLiteral("warming up");
        fx.c.ShowLinearMessage(k);
        QCOMPARE(zakladka.at(0).at(0).toBool(), false);
        QCOMPARE(tekst.at(0).at(0).toString(), QStringLiteral("warming up"));
    }

    void rotaryQuantityFixesTheAveragingAndAbsolute3DSwitchesTheInterferometerOff()
    {
        Fixture fx;
        QSignalSpy dostepne(&fx.c, &TLinearController::averagingEnabled);
        QSignalSpy indeks(&fx.c, &TLinearController::averagingChanged);
        QSignalSpy obrazek(&fx.c, &TLinearController::pictureChanged);
        // Choosing the rotary quantity sets the global flag, moves averaging to index 2 and
        // disables the selector, so the operator cannot change it.
        fx.c.LiniowePomiarTypComboBoxChange(_lq_rotary);
        QVERIFY(Is_Rotary_Pomiar.load());
        QCOMPARE(dostepne.last().at(0).toBool(), false);
        QCOMPARE(indeks.last().at(0).toInt(), 2);
        QVERIFY(fx.okno.has(Frame(176, 101, 2, 0)));
        QCOMPARE(obrazek.last().at(0).toString(), QStringLiteral("brisk_v"));

        // Emptied so that front() below is the first frame sent for the new quantity and not one
        // left from rotary.
        fx.okno.frames.clear();
        fx.c.LiniowePomiarTypComboBoxChange(_lq_distance3d_abs);
        // Leaving rotary has to undo what it set: the flag drops here and the averaging selector
        // is enabled again below.
        QVERIFY(!Is_Rotary_Pomiar.load());
        QVERIFY(!measurement3DWithInterferometer.load());
        QCOMPARE(fx.okno.frames.front(), Frame(176, 187, 1, 0));
        QCOMPARE(dostepne.last().at(0).toBool(), true);
        QCOMPARE(fx.c.quantity(), int(_lq_distance3d_abs));

        // The decoder's view state: the lower tab counts only on page 2.
        fx.c.LiniowePageControlChange(TLowerTab::Alignment);
        QVERIFY(fx.c.XYTabActive());
        QVERIFY(!fx.c.AccelerometerTabActive());
        // The lower tab stays as it was and only the page changes, so the answer must be worked
        // out from the current page at each call.
        activePageMeasurementIndex = TPage::Positioning;
        QVERIFY(!fx.c.XYTabActive());
    }

    void digitCountStaysWithinTheSelectorsRange()
    {
        Fixture fx;
        ProgramSettings().LinearDisplayPrecision = 4;
        // Carries the stored precision to the inputs through the signals: the maximum drops from
        // its start value 5 to 4 and the count rises from 3 to 4. The step up that follows is
        // already at the limit and changes nothing.
        fx.c.SettingsToControls();
        QCOMPARE(fx.in.max, 4);
        QCOMPARE(fx.c.Cyfry(), 4);
        fx.c.LinioweWyswietlaczCyfryUpDownChangingEx(+1);
        QCOMPARE(fx.c.Cyfry(), 4);
        // A coarser unit shrinks the range under the count.
        fx.in.max = 1;
        // Fills the interface that UstawJednostki requires without any controls behind it. The
        // limit of 1 therefore comes from the inputs and not from a caption.
        struct NoCaptions : IUnitCaptions {
            void setText(const QString&, const QString&) override {}
            void setDigitsMax(const QString&, int) override {}
            int digitsTag(const QString&) const override { return 0; }
            void setDigitsTag(const QString&, int) override {}
            int precision(const QString&) const override { return 0; }
            void setPrecision(const QString&, int) override {}
            void setEdit(const QString&, const TEditSettings&) override {}
            void setEnabled(const QString&, bool) override {}
        } ui;
        // The count of 4 no longer fits and is cut to 1; the setting follows, so the smaller count
        // is also the stored one.
        fx.c.UstawJednostki(ui);
        QCOMPARE(fx.c.Cyfry(), 1);
        QCOMPARE(ProgramSettings().LinearDisplayPrecision, 1);
        // Three steps down from 1: the first reaches 0, the other two must stop at the selector's
        // minimum.
        for (int i = 0; i < 3; ++i)
            fx.c.LinioweWyswietlaczCyfryUpDownChangingEx(-1);
        QCOMPARE(fx.c.Cyfry(), 0);
    }

    void startPointInThePositionUnitAndLeavingThePage()
    {
        // Set before the controller is built, so it knows no other unit in this test.
        Dystans_Unit = _inch;
        Fixture fx;
        fx.in.start = 2.0;
        fx.c.LinioweParametryPunktStartowyRealSpinEditUpDownChange();
        // The global is kept in millimetres, 2.0 x 25.4 = 50.8, while the setting keeps the 2.0
        // that the operator sees.
        QVERIFY(qAbs(Dystans_Punkt_Startowy.load() - 50.8) < 1e-9);
        QCOMPARE(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz, 2.0);

        fx.c.LinioweMenuButtonClick(3.5);
        QCOMPARE(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz, 3.5);
        QCOMPARE(fx.okno.pages, std::vector<TPage::Id>{TPage::Menu});
        // In the positioning sequence the menu button goes on instead.
        fx.okno.mps = true;
        // With the sequence running, the click calls the hook only: 7.0 is not stored and no
        // second page change is recorded.
        fx.c.LinioweMenuButtonClick(7.0);
        QCOMPARE(fx.hk.mps, 1);
        QCOMPARE(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz, 3.5);
        QCOMPARE(fx.okno.pages.size(), std::size_t(1));
    }

    void excludingEveryMaterialSensorUnticksTheBaseBox()
    {
        Fixture fx;
        fx.c.SettingsToControls();
        // A precondition: were the box clear from the start, the check after the loop would prove
        // nothing.
        QVERIFY(ProgramSettings().LinioweWiTemperaturaBazyCheckBox);
        std::vector<std::pair<TWeatherField, bool>> zaznaczone;
        connect(&fx.c, &TLinearController::weatherChecked, this,
                [&](TWeatherField f, bool on) { zaznaczone.emplace_back(f, on); });
        // Each click excludes one of the three sensors that the window shows at first. Only the
        // last one leaves none, so a single untick is expected and not three.
        for (int k = 1; k <= 3; ++k)
            fx.c.LinioweWiTemperaturaValueLabelClick(k);
        QCOMPARE(fx.okno.sensors, (std::array<bool, 3>{false, false, false}));
        QVERIFY(!ProgramSettings().LinioweWiTemperaturaBazyCheckBox);
        QCOMPARE(zaznaczone.size(), std::size_t(1));
        QVERIFY(zaznaczone[0] == std::make_pair(TWeatherField::MaterialTemperature, false));

        // The air sensor's label flips its own box.
        fx.in.pogoda[TWeatherField::AirTemperature] = 25.0;
        // Label 0 is the air sensor. With its box off, the operator's value takes over: 25.0 is
        // stored as the default and sent in a frame as 2500, a hundred times the value.
        fx.c.LinioweWiTemperaturaValueLabelClick(0);
        QVERIFY(!ProgramSettings().LinioweWiTemperaturaPowietrzaCheckBox);
        QCOMPARE(ProgramSettings().Def_Temperatura_Powietrza, 25.0);
        QVERIFY(fx.okno.has(Frame(176, 201, 2, 2500)));
    }

    void acceptedReadingGoesToTheSpreadsheetOnce()
    {
        TScriptedMessenger msg;
        setMessenger(&msg);
        Fixture fx;
        QSignalSpy calc(&fx.c, &TLinearController::calcChecked);
        // The hook answers false, so the switch must not stay on: the view is told once through
        // calcChecked and the operator gets one message.
        fx.c.LinioweCalcSpeedButtonClick(true);  // the server does not start
        QVERIFY(!fx.c.calcOn());
        QCOMPARE(calc.count(), 1);
        QCOMPARE(msg.asked.size(), 1);

        fx.hk.oleStart = true;
        fx.c.setHooks(fx.hk.hooks());
        fx.c.LinioweCalcSpeedButtonClick(true);
        QVERIFY(fx.c.calcOn());
        TMeasurementState stan;
        // Plays the part of a remote acceptance. The step has to take the flag back, or the same
        // request would be accepted again at the next tick.
        stan.Zdalne_Zaliczenie = true;
        fx.c.captureStep()->StepTick(stan);
        QVERIFY(!stan.Zdalne_Zaliczenie.load());
        QCOMPARE(fx.hk.beeps, 1);
        // Found by its object name, so renaming the timer in the controller breaks this lookup.
        auto* timer = fx.c.findChild<QTimer*>(QStringLiteral("DodajWartoscOleTimer"));
        QVERIFY(timer && timer->isActive());
        // Set before the event loop runs again, so the timer's first attempt already succeeds.
        fx.hk.oleAdd = true;
        // Waiting here lets the timer fire; it stops itself once the value is added. The single
        // call counted below also shows that StepTick did not try on its own.
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), kTestWaitMs);
        QCOMPARE(fx.hk.oleAdds, 1);
        QVERIFY(fx.c.calcOn());
    }
};

// Supplies the application object whose event loop drives the controller's timer.
QTEST_MAIN(TestLinearController)
#include "test_linearcontroller.moc"
