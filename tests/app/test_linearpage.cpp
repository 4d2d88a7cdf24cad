// Page 2, the live linear display, installed in a main window: readings fed
// through the signal thread's conversion in each quantity and unit with the
// sign and the start point, the status and reading tabs, zeroing, averaging,
// material, the manual weather values in the operator's units, the sign
// buttons, the spreadsheet buttons, the accelerometer labels, and the beam
// alignment chart with its geometry rules.

#include "app/mainform.h"
#include "app/pages/alignmentview.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningpage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/linkcontext.h"
#include "link/headevents.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "platform/chart/chart.h"
#include "ui/controls/display.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtTest/QtTest>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;

// A control of the page (or a series of a chart) by its objectName.
template <class T>
T* ctl(const QObject& parent, const char* name)
{
    // The helper child() hands back a reference, so the pointer is never null and the tests
    // dereference it unchecked. The lookup goes by objectName, so renaming a control in the page
    // also means changing the tests that name it.
    return &testsupport::child<T>(parent, name);
}

// The flags of a head ready to measure, set by resetGlobals() before the tests.
// statusAndReadingTabsFollowTheHead() leaves FlagHeadOn alone for a head still warming up, and
// adds FlagOverheat to this set for a hot one.
constexpr std::int32_t kFlagiOk = FlagHeadOk | FlagSignalOk | FlagHeadOn;

// Takes the place of the window's connection to the head. Frames are kept in the order sent, so a
// test can compare a whole sequence, look for one frame, or check that one comes after another.
struct Recorder {
    std::vector<Frame> frames;
    int rotaryZero = 0, resetFlags = 0;
    bool rotary = false;

    // The lambdas capture `this`, so the recorder must stay at its address and outlive the form
    // that holds the hooks. The field `rotary` is read when the hook is called, which lets a test
    // switch it after the page is already open.
    TMainFormHooks hooks()
    {
        TMainFormHooks h;
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            frames.emplace_back(c, r, dh, dl);
            return true;
        };
        h.serviceOff = [] {};
        h.resetErrorFlags = [this] { ++resetFlags; };
        h.signalOff = [] {};
        h.signalReset = [] {};
        h.rotaryPresent = [this] { return rotary; };
        h.rotaryZero = [this] { ++rotaryZero; };
        h.statusTexts = [] {};
        h.disconnectHead = [] {};
        return h;
    }
    bool has(const Frame& f) const { return std::find(frames.begin(), frames.end(), f) != frames.end(); }
    int count(const Frame& f) const { return int(std::count(frames.begin(), frames.end(), f)); }
    // Index of the first `f` at or after `from`, or -1.
    int find(const Frame& f, int from = 0) const
    {
        // A negative start counts as 0. A search chained onto a failed one, find(f, -1 + 1), would
        // therefore begin again at the first frame, so callers check the earlier index before they
        // search on from it.
        for (int i = std::max(0, from); i < int(frames.size()); ++i)
            if (frames[std::size_t(i)] == f)
                return i;
        return -1;
    }
};

struct PageHooks {
    int signalOn = 0, zalicz = 0, weatherOn = 0, rejestracja = 0;
    bool ole = false, oleStart = false, oleAdd = false;
    int oleAdds = 0;

    // As in Recorder, the hooks read the fields at call time through `this`. Excel and Calc share
    // oleStart, oleAdd and the counter oleAdds, so these cannot tell which program was asked;
    // manualAcceptAndSpreadsheet() tells them apart by the message text.
    TLinearPageHooks hooks()
    {
        TLinearPageHooks h;
        h.signalOn = [this] { ++signalOn; return true; };
        h.signalAccept = [this] { ++zalicz; return true; };
        h.weatherOn = [this] { ++weatherOn; return true; };
        h.czekaj = [](int) {};
        h.recordingOn = [this] { ++rejestracja; };
        h.isSpreadsheet = [this](const QString&) { return ole; };
        h.spreadsheetStartExcel = [this] { return oleStart; };
        h.spreadsheetStartCalc = [this] { return oleStart; };
        h.spreadsheetAddValueExcel = [this] { ++oleAdds; return oleAdd; };
        h.spreadsheetAddValueCalc = [this] { ++oleAdds; return oleAdd; };
        return h;
    }
};

// The page in the window: the page table's own once it holds one, else put
// in its place.
TLinearPage* zainstaluj(TMainForm& f)
{
    if (auto* p = f.pageOf<TLinearPage>())
        return p;
    auto* p = new TLinearPage(f);
    // ReplacePage() gives back the page that was displaced, and the caller has to delete it. The
    // new page stays with the window, which is why Fixture holds a plain pointer to it and does
    // not free it.
    delete f.ReplacePage(p);
    return p;
}

// A later page with a sign pair of its own: records what it was told to show.
class TStronaZeZnakiem : public TPage {
public:
    TStronaZeZnakiem(TMainForm& f, TPage::Id n) : TPage(f, n, QStringLiteral("ZnakTestTabSheet")) {}
    // Calls are appended rather than the last value kept, so a test sees both the sign and how
    // often the page was told: one click on minus must leave exactly {false}.
    void PokazZnak(bool plus) override { znaki << plus; }
    QList<bool> znaki;
};

// What the shell's signal window forwards to the page.
class TOknoStrony : public ISignalWindow {
public:
    // Calls the controller directly on the calling thread, with no queue between. That fits these
    // tests because they run RunPass() themselves on the test's own thread, so the display can be
    // checked as soon as a pass returns.
    TOknoStrony(TMainForm& f, TLinearPage& p) : m_f(f), m_p(p) {}
    // The sign is read from the program-wide state when the conversion asks for it. A click on the
    // page's minus button therefore reaches the next pass without the page passing anything to the
    // thread.
    bool MinusSign() const override { return LinearMinusSign(); }
    void WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga) override
    {
        m_p.controller().WyswietlanieSygnalPomiarowy(poziom, flaga);
    }
    void ShowLinearMessage(const TLinearMessage& k) override { m_p.controller().ShowLinearMessage(k); }
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w) override
    {
        m_p.controller().WyswietlanieWartoscPomiarowa(w);
    }
    void RestartOknaPomiarowego() override { m_f.RestartOknaPomiarowego(); }

private:
    TMainForm& m_f;
    TLinearPage& m_p;
};

void publikuj(double wartosc, std::int32_t poziom = 200)
{
    // The value is in raw counts: 10000000 make 1 mm of distance and 10000 make 1 mm/s of
    // velocity. So 123456789 reads as 12.3456789 mm, and 1234567 as 123.4567 mm/s.
    headState().Read_Sygnal_Pomiarowy.publish([&](TMeasurementReading& o) {
        o.sygnal.Wartosc = wartosc;
        o.sygnal.Typ = 22;
        o.sygnal.Poziom = poziom;
    });
}

void resetGlobals()
{
    // The program state is global and would carry over from one test to the next. The whole
    // settings record is replaced first and the digit count set after it; the other way round the
    // assignment would overwrite the 3 that the expected readings rely on.
    ProgramSettings() = TSettingsValues{};
    ProgramSettings().LinearDisplayPrecision = 3;
    WeatherSwitchesSlot.set(TWeatherSwitches{});
    Is_System = true;
    Is_Polaczenie = true;
    Is_Pomiar_Start = false;
    activePageMeasurementIndex = -1;
    headState().Read_Flaga = kFlagiOk;
    headState().Zerowanie_Licznik = 0;
    Typ_Pomiar = _dystans;
    Typ_Komunikat = _error_polaczenie;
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
    UstawWartoscResult.set({0.0, 100.0});
    // A factor of 1 leaves the detector values as they are, one micrometre per step. With 0 here
    // BeamPositions() would put both beams at the origin and the chart tests would have nothing to
    // tell apart.
    headState().XY_Kalibracja_X = 1.0;
    headState().XY_Kalibracja_Y = 1.0;
    XY_X = 0;
    XY_Y = 0;
    XY_Delta_X = 0;
    XY_Delta_Y = 0;
    IsTiltorMeasurement = false;
    headState().Is_SignalQuality3D_Available = false;
    ProstoliniowoscZnakKorekrty = 1;
    ProstoliniowoscPierwszeUruchomienie = true;
    old_stabilizacja = false;
    // materialFrames() writes a coefficient of its own into the user's entry of this table, so the
    // table has to be put back before the next test selects a material.
    Wspolczynnik_Rozszerzalnosci_Materialu_Table = Wspolczynnik_Rozszerzalnosci_Materialu_Domyslny;
    SetMaterial(_aluminium);
    // accelerometerLabels() and readingKeepsItsOwnSeparator() switch the separator to a comma,
    // which would otherwise show up in the texts that later tests compare.
    setDecimalSeparator(QLatin1Char('.'));
}

// A window with the page open and its own recorders.
struct Fixture {
    TLinkContextScope link;  // first: no rotary device, and the link ends after the window
    Recorder rec;
    PageHooks ph;
    // Members are destroyed in reverse order, so the form goes first, while `rec` and `ph`, which
    // its hooks and the page's hooks point to, still exist. Moving either of them below the form
    // would break that.
    std::unique_ptr<TMainForm> form;
    TLinearPage* page = nullptr;

    // With `start` false the page is installed but not opened, so a test can watch the opening
    // itself or change hooks and texts before it.
    explicit Fixture(bool start = true)
    {
        form = std::make_unique<TMainForm>(rec.hooks());
        page = zainstaluj(*form);
        // The hooks have to be in place before LinioweStart(), because opening the page already
        // switches the signal and the weather on through them.
        page->setHooks(ph.hooks());
        page->controller().SettingsToControls();
        if (start)
            page->LinioweStart();
        // Drops the frames of the opening so that tests see just their own. The counters are not
        // cleared: resolutionFrames() expects resetFlags to be 2, one from the opening and one
        // from the change it makes.
        rec.frames.clear();
    }

    void quantity(int item)
    {
        // QComboBox emits activated() for a choice by the user and not for setCurrentIndex(), so
        // the page's handler is called by hand after the index is set. The handler takes the
        // quantity from the box, hence this order.
        ctl<QComboBox>(*page, "LiniowePomiarTypComboBox")->setCurrentIndex(item);
        page->LiniowePomiarTypComboBoxChange();
    }
};

} // namespace

class TestLinearPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The message texts of the shipped English file.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        // The reader wants a widget to caption, and no page exists yet, so an empty one serves.
        // What the tests need from this call is the table of message texts that WyswietlString()
        // looks up later.
        QWidget w;
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&w, id));
    }
    // Qt Test runs this before every test function and again before every data row, so rows cannot
    // influence one another through the globals.
    void init() { resetGlobals(); }
    // manualAcceptAndSpreadsheet() installs a messenger that lives on its stack. The pointer is
    // dropped here, also after a failed check has left the test early, so that no later test calls
    // into a destroyed object.
    void cleanup() { setMessenger(nullptr); }

    // ------------------------------------------------ alignment geometry

    void arrowEndPoints_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The share of the axis limit that the arrow's end reaches along the dominant coordinate.
        // The chart test below shows the reference beam using 0.5; different shares keep two
        // arrows in the same direction apart.
        QTest::addColumn<double>("f");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("ex");
        QTest::addColumn<double>("ey");
        // Axes -2000..2000 both ways.
        QTest::newRow("inside") << 1500.0 << -1999.0 << 0.75 << false << 0.0 << 0.0;
        // The limits themselves still count as inside, so a beam exactly at 2000 gets no arrow.
        QTest::newRow("on the edge") << 2000.0 << 2000.0 << 0.75 << false << 0.0 << 0.0;
        // The larger coordinate is set to its share of the limit and the other scaled by the same
        // ratio, which keeps the direction. Here x becomes 0.75 * 2000 = 1500, and y becomes 1000
        // * 1500 / 4000 = 375.
        QTest::newRow("right, x dominant") << 4000.0 << 1000.0 << 0.75 << true << 1500.0 << 375.0;
        QTest::newRow("left, reference") << -8000.0 << 2000.0 << 0.5 << true << -1000.0 << 250.0;
        // The sign of the dominant coordinate picks the limit: y is negative, so the end lies at
        // 0.75 * -2000 = -1500, and x follows as 500 * 1500 / 5000 = 150.
        QTest::newRow("below, y dominant") << 500.0 << -5000.0 << 0.75 << true << 150.0 << -1500.0;
        QTest::newRow("above, tie goes to y") << 3000.0 << 3000.0 << 0.5 << true << 1000.0 << 1000.0;
    }
    void arrowEndPoints()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, f);
        QFETCH(bool, shown);
        QFETCH(double, ex);
        QFETCH(double, ey);
        const auto e = ArrowEnd(QPointF(x, y), {-2000.0, 2000.0}, {-2000.0, 2000.0}, f);
        // Inside the axes the result is an empty optional, so its coordinates may be read only
        // after this check; for those rows ex and ey are mere fillers.
        QCOMPARE(e.has_value(), shown);
        if (shown) {
            QCOMPARE(e->x(), ex);
            QCOMPARE(e->y(), ey);
        }
    }

    void arrowAlwaysPointsTowardsTheBeam()
    {
        // A left axis reaching further down than up: the beam is off to the
        // right, its y inside the range but below 0 and dominant.
        const TAlignmentAxisRange dol{-1000.0, 1000.0};
        const TAlignmentAxisRange lewa{-10000.0, 1000.0};
        const QPointF beam(1200.0, -7000.0);
        const auto e = ArrowEnd(beam, dol, lewa, 0.75);
        QVERIFY(e.has_value());
        // Same direction as the beam from the origin.
        QVERIFY(e->x() * beam.x() > 0.0);
        QVERIFY(e->y() * beam.y() > 0.0);
        // The limit has to come from the side the beam is on: 0.75 * -10000 = -7500. Choosing it
        // by which limit the beam exceeds would fail here, since y = -7000 exceeds neither, and
        // the upper limit of 1000 would turn the arrow upwards.
        QCOMPARE(e->y(), -7500.0);
    }

    void beamColoursBySignalStrength_data()
    {
        QTest::addColumn<int>("beam");
        QTest::addColumn<int>("strength");
        QTest::addColumn<QColor>("colour");
        const QColor weak(1, 2, 3);
        // The rows sit on both sides of the steps: up to 20 the beam counts as weak, 21 to 50 is
        // pale, 51 to 75 is medium, and from 76 the colour is full. The reference beam has the
        // same steps in green.
        QTest::newRow("m 0") << 0 << 0 << weak;
        QTest::newRow("m 20") << 0 << 20 << weak;
        QTest::newRow("m 21") << 0 << 21 << QColor(140, 140, 255);
        QTest::newRow("m 50") << 0 << 50 << QColor(140, 140, 255);
        QTest::newRow("m 51") << 0 << 51 << QColor(70, 70, 255);
        QTest::newRow("m 75") << 0 << 75 << QColor(70, 70, 255);
        QTest::newRow("m 76") << 0 << 76 << QColor(0, 0, 255);
        QTest::newRow("m 255") << 0 << 255 << QColor(0, 0, 255);
        QTest::newRow("r 20") << 1 << 20 << weak;
        QTest::newRow("r 21") << 1 << 21 << QColor(140, 192, 140);
        QTest::newRow("r 51") << 1 << 51 << QColor(70, 176, 70);
        QTest::newRow("r 76") << 1 << 76 << QColor(0, 128, 0);
    }
    void beamColoursBySignalStrength()
    {
        QFETCH(int, beam);
        QFETCH(int, strength);
        QFETCH(QColor, colour);
        const QColor weak(1, 2, 3);
        // The weak colour is supplied by the caller. An odd value such as (1, 2, 3) proves that
        // the argument is returned rather than a built-in colour.
        QCOMPARE(BeamColour(beam == 0 ? TBeam::BeamMeasurement : TBeam::BeamReference, strength, weak), colour);
    }

    void beamPositionsAndCalibration()
    {
        const TBeamPositions p = BeamPositions(300, -600, 100, 200, 2.0, 4.0);
        // The second pair of arguments is an offset from the first, and the sum is divided by the
        // calibration. Measurement: 300 / 2 = 150 and -600 / 4 = -150. Reference: (300 + 100) / 2
        // = 200 and (-600 + 200) / 4 = -100.
        QCOMPARE(p.pomiarowa, QPointF(150.0, -150.0));
        QCOMPARE(p.odniesienia, QPointF(200.0, -100.0));
        // One unusable factor is enough to send both beams to the origin, including the coordinate
        // whose own factor is fine. NaN needs a case of its own because it compares unequal to 0
        // and would pass a plain zero test.
        for (auto k : {std::pair{0.0, 4.0}, std::pair{2.0, 0.0}, std::pair{std::nan(""), 1.0}}) {
            const TBeamPositions z = BeamPositions(300, -600, 100, 200, k.first, k.second);
            QCOMPARE(z.pomiarowa, QPointF(0.0, 0.0));
            QCOMPARE(z.odniesienia, QPointF(0.0, 0.0));
        }
        // Scale 2 is the one used in full screen; alignmentFullScreenMarksAndScale() finds the
        // same pointer size 10 and arrow pen 4 on the series themselves.
        const TMarkerScale s = MarkerScale(2);
        QCOMPARE(s.arrowPen, 4);
        QCOMPARE(s.punkt, 10);
        QCOMPARE(s.linePen, 2);
        QCOMPARE(s.axisFont, 22);
    }

    // ------------------------------------------------ alignment chart

    void alignmentChartDrawsBeamsArrowsAndColours()
    {
        TChart chart;
        chart.resize(400, 400);
        TBeamAlignmentView j(&chart);
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBluePointSeries")->objectName(), QStringLiteral("LinioweJustowanieBluePointSeries"));
        QCOMPARE(ctl<TArrowSeries>(chart, "LinioweJustowanieRedArrowSeries")->objectName(), QStringLiteral("LinioweJustowanieRedArrowSeries"));

        // Measurement beam inside, reference beam far off to the right.
        auto [m, r] = j.Wyswietl(1000, -500, 9000, 500, 1.0, 1.0, 90, 30);
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBluePointSeries")->point(0), QPointF(1000.0, -500.0));
        // The reference beam is given relative to the measurement beam: 1000 + 9000 = 10000 and
        // -500 + 500 = 0. The point is plotted at its true place even when that lies outside the
        // axes; the arrow then shows where to look for it.
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieRedPointSeries")->point(0), QPointF(10000.0, 0.0));
        QCOMPARE(ctl<TColorLineTool>(chart, "LinioweJustowanieHorizontalBlueLineChartShape")->value(), -500.0);
        QCOMPARE(ctl<TColorLineTool>(chart, "LinioweJustowanieVerticalBlueLineChartShape")->value(), 1000.0);
        QCOMPARE(ctl<TColorLineTool>(chart, "LinioweJustowanieVerticalRedLineChartShape")->value(), 10000.0);
        QVERIFY(!ctl<TArrowSeries>(chart, "LinioweJustowanieBlueArrowSeries")->active());
        QVERIFY(ctl<TArrowSeries>(chart, "LinioweJustowanieRedArrowSeries")->active());
        QCOMPARE(ctl<TArrowSeries>(chart, "LinioweJustowanieRedArrowSeries")->arrow(0).start, QPointF(0.0, 0.0));
        // The beam lies straight to the right, with y = 0, so the arrow is horizontal and ends at
        // half of the axis range, the reference beam's share.
        QCOMPARE(ctl<TArrowSeries>(chart, "LinioweJustowanieRedArrowSeries")->arrow(0).end, QPointF(0.5 * TBeamAlignmentView::AxisRange, 0.0));
        // The last two arguments of Wyswietl() are the strengths. 90 gives the measurement beam
        // its full blue, 30 gives the reference beam the pale green, and the points, lines and
        // arrows of a beam take the same colour.
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBluePointSeries")->color(), QColor(0, 0, 255));
        QCOMPARE(ctl<TColorLineTool>(chart, "LinioweJustowanieHorizontalBlueLineChartShape")->pen().color(), QColor(0, 0, 255));
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieRedPointSeries")->color(), QColor(140, 192, 140));
        QCOMPARE(ctl<TArrowSeries>(chart, "LinioweJustowanieRedArrowSeries")->color(), QColor(140, 192, 140));
        QVERIFY(r.strzalka.has_value());
        QVERIFY(!m.strzalka.has_value());

        // Calibration 0: both at the origin, no arrow.
        j.Wyswietl(1000, -500, 9000, 500, 0.0, 1.0, 90, 30);
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBluePointSeries")->point(0), QPointF(0.0, 0.0));
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieRedPointSeries")->point(0), QPointF(0.0, 0.0));
        QVERIFY(!ctl<TArrowSeries>(chart, "LinioweJustowanieBlueArrowSeries")->active());
        // The reference arrow was on after the first call, so this also proves that an arrow no
        // longer needed is switched off and does not linger from the previous drawing.
        QVERIFY(!ctl<TArrowSeries>(chart, "LinioweJustowanieRedArrowSeries")->active());
    }

    void alignmentFullScreenMarksAndScale()
    {
        TChart chart;
        chart.resize(400, 400);
        TBeamAlignmentView j(&chart);
        // The measurement beam is at (100, 200), and the reference beam at (100 + 50, 200 + 50) =
        // (150, 250). These are the positions that Mark() has to copy further down.
        j.Wyswietl(100, 200, 50, 50, 1.0, 1.0, 100, 100);

        // Outside full screen a click marks nothing.
        j.Mark();
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBlueOldSeries")->count(), 0);
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieRedOldSeries")->count(), 0);

        // The return value is the new state as a number: 1 on entering full screen, 0 on leaving
        // it.
        QCOMPARE(j.ToggleFullScreen(), 1);
        QVERIFY(j.fullScreen());
        QCOMPARE(j.skala(), 2);
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBluePointSeries")->pointerSize(), 10);
        QCOMPARE(ctl<TArrowSeries>(chart, "LinioweJustowanieBlueArrowSeries")->penWidth(), 4);
        // Entering full screen gives the old-position series a point far outside the axes, so it
        // exists without being seen. The first Mark() then replaces this point 0 with the beam's
        // position.
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBlueOldSeries")->point(0), QPointF(-10000.0, -10000.0));

        j.Mark();
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBlueOldSeries")->point(0), QPointF(100.0, 200.0));
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieRedOldSeries")->point(0), QPointF(150.0, 250.0));

        QCOMPARE(j.ToggleFullScreen(), 0);
        QVERIFY(!j.fullScreen());
        QCOMPARE(j.skala(), 1);
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBluePointSeries")->pointerSize(), 5);
        // Leaving full screen removes the marks altogether instead of parking them again, so they
        // do not appear on the small chart.
        QCOMPARE(ctl<TPointSeries>(chart, "LinioweJustowanieBlueOldSeries")->count(), 0);
    }

    void pageDrawsBeamsFromTheDetectorValues()
    {
        Fixture fx;
        QString sent;
        fx.page->AfterXYShown = [&](const TBeamXY& m, const TBeamXY& r) {
            sent = QStringLiteral("%1,%2,%3;%4,%5,%6").arg(m.x).arg(m.y).arg(m.moc).arg(r.x).arg(r.y).arg(r.moc);
        };
        // The page divides by the calibration and adds the offset first for the reference beam.
        // Measurement: 400 / 2 = 200 and 800 / 4 = 200. Reference: (400 - 200) / 2 = 100 and (800
        // + 40) / 4 = 210. XY_Moc_X is the measurement beam's strength and XY_Moc_Y the reference
        // beam's.
        XY_X = 400;
        XY_Y = 800;
        XY_Delta_X = -200;
        XY_Delta_Y = 40;
        headState().XY_Kalibracja_X = 2.0;
        headState().XY_Kalibracja_Y = 4.0;
        XY_Moc_X = 76;
        XY_Moc_Y = 20;
        fx.page->WyswietlXY();
        QCOMPARE(sent, QStringLiteral("200,200,76;100,210,20"));
        QCOMPARE(ctl<TPointSeries>(*fx.page, "LinioweJustowanieBluePointSeries")->color(), QColor(0, 0, 255));

        ctl<QTabWidget>(*fx.page, "LiniowePageControl")->setCurrentWidget(ctl<QWidget>(*fx.page, "LinioweXYTabSheet"));
        QVERIFY(fx.page->controller().XYTabActive());
        QVERIFY(!fx.page->controller().AccelerometerTabActive());
        // The alignment chart shows both directions at once, so the choice of a measuring axis is
        // locked while its tab is in front.
        QVERIFY(!ctl<QComboBox>(*fx.page, "LiniowePomiarOsComboBox")->isEnabled());
    }

    // ------------------------------------------------ readings

    void readingInEachQuantityUnitSignAndStartPoint_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("unit");     // of the quantity, -1: the default
        QTest::addColumn<bool>("minus");
        QTest::addColumn<double>("start");  // start point edit, position unit
        QTest::addColumn<double>("sample");
        QTest::addColumn<double>("shown");
        // Sample 123456789 counts: 12.3456789 mm; digits 3 (the settings'
        // default) bounded by the unit's maximum.
        QTest::newRow("mm") << 0 << int(_mm) << false << 0.0 << 123456789.0 << 12.346;
        // 12.3456789 mm is 12345.6789 um. The three digits of the settings are cut to the two that
        // micrometres allow, which gives 12345.68.
        QTest::newRow("um, 2 digits at most") << 0 << int(_um) << false << 0.0 << 123456789.0 << 12345.68;
        QTest::newRow("inch") << 0 << int(_inch) << false << 0.0 << 123456789.0 << 0.486;
        QTest::newRow("mils") << 0 << int(_mils) << false << 0.0 << 123456789.0 << 486.05;
        QTest::newRow("minus") << 0 << int(_mm) << true << 0.0 << 123456789.0 << -12.346;
        QTest::newRow("start point") << 0 << int(_mm) << false << 100.0 << 123456789.0 << 112.346;
        // The sign applies to the distance travelled and not to the start point: 100 - 12.3456789
        // = 87.654. Applied to the sum it would have given -112.346.
        QTest::newRow("minus and start point") << 0 << int(_mm) << true << 100.0 << 123456789.0 << 87.654;
        // The start point is typed in the unit shown, so 1 here means one inch: 1 + 12.3456789 /
        // 25.4 = 1.486.
        QTest::newRow("start point in inch") << 0 << int(_inch) << false << 1.0 << 123456789.0 << 1.486;
        QTest::newRow("3D") << 1 << int(_mm) << false << 0.0 << 123456789.0 << 12.346;
        QTest::newRow("velocity mm/s") << 3 << int(_mm_s) << false << 0.0 << 1234567.0 << 123.457;
        // 123.4567 mm/s times 60 / 1000 is 7.407 m/min.
        QTest::newRow("velocity m/min") << 3 << int(_m_min) << false << 0.0 << 1234567.0 << 7.407;
        // A start point of 5 is entered but must not reach the result, since it is a length and
        // the reading is a velocity.
        QTest::newRow("velocity, no start point") << 3 << int(_mm_s) << false << 5.0 << 1234567.0 << 123.457;
        QTest::newRow("velocity minus") << 3 << int(_mm_s) << true << 0.0 << 1234567.0 << -123.457;
        // 1000000 counts are 0.1 mm, and the window's Wollaston factor of 0.91 makes 0.091 mm of
        // it, shown as 91 um.
        QTest::newRow("Wollaston um") << 5 << int(_um) << false << 0.0 << 1000000.0 << 91.0;
        // The inch configuration's Wollaston unit: 91 um is 3.58 mils, shown
        // whole as the angle and Wollaston table has it.
        QTest::newRow("Wollaston mils") << 5 << int(_mils) << false << 0.0 << 1000000.0 << 4.0;
    }
    void readingInEachQuantityUnitSignAndStartPoint()
    {
        QFETCH(int, item);
        QFETCH(int, unit);
        QFETCH(bool, minus);
        QFETCH(double, start);
        QFETCH(double, sample);
        QFETCH(double, shown);

        Fixture fx;
        TLinearPage& p = *fx.page;
        // The unit lives in a separate global for each kind of quantity, so the type decides which
        // one is set. This comes before fx.quantity(), which sets up the unit label and the digit
        // limit from it.
        const TTyp_Pomiar typ = LinearMeasurementType(item);
        if (typ == _dystans || typ == _dystans3d)
            Dystans_Unit = TDystans_Unit(unit);
        else if (typ == _predkosc)
            Predkosc_Unit = TDystans_Unit(unit);
        else if (typ == _wollaston)
            Wollaston_Unit = TDystans_Unit(unit);
        fx.quantity(item);
        if (minus)
            QTest::mouseClick(ctl<QToolButton>(p, "LinioweParametryZnakMinusSpeedButton"), Qt::LeftButton);
        ctl<TOldRealSpinEdit>(p, "LinioweParametryPunktStartowyRealSpinEdit")->SetValue(start);
        // Putting a number into the edit does not yet move the start point; the Return key makes
        // the page take it over.
        QTest::keyClick(ctl<TOldRealSpinEdit>(p, "LinioweParametryPunktStartowyRealSpinEdit"), Qt::Key_Return);

        TOknoStrony okno(*fx.form, p);
        // Supplies the Wollaston factor that the conversion asks its window for. 0.91 differs
        // enough from 1 that a conversion which skipped the factor would fail the two Wollaston
        // rows.
        struct InWindow : TOknoStrony {
            using TOknoStrony::TOknoStrony;
            double WollastonFactor() const override { return 0.91; }
        } oknoW(*fx.form, p);
        TManualResetEvent ev;
        TSignalThreadEnvironment env;
        env.okno = typ == _wollaston ? static_cast<ISignalWindow*>(&oknoW) : &okno;
        // Frames the signal thread sends on its own are thrown away, so they do not mix with the
        // page's frames in the recorder.
        env.wyslij = [](int, int, int, int) {};
        env.sampleEvent = &ev;
        TOdczytSygnaluThread t(env);
        publikuj(sample);
        // A new thread object needs its first passes to initialise and to bring the reading tab
        // forward. The value reaches the display after that, so a single pass would leave nothing
        // to check.
        for (int i = 0; i < 3; ++i)
            t.RunPass(true);

        QCOMPARE(activePageMeasurementIndex.load(), TPage::Linear);
        QVERIFY(qAbs(ctl<TDisplay>(p, "LinioweWyswietlaczDisplay")->Value() - shown) < 1e-9);
        QCOMPARE(ctl<QLabel>(p, "LinioweWyswietlaczJednostkaValueLabel")->text(), DYSTANS_UNIT_STRING[std::size_t(unit)].toString());
    }

    // A Wollaston reading in mils (the inch configuration): whole mils, one
    // decimal more with the 1 nm resolution; the arrows stay within that.
    void wollastonMilsDigitsArrow()
    {
        // The finer resolution raises the most digits allowed for mils from 0 to 1. Both settings
        // run through the same clicks, so the one without it proves that the up arrow stops at the
        // limit.
        for (const bool nm : {false, true}) {
            Fixture fx;
            TLinearPage& p = *fx.page;
            Wollaston_Unit = _mils;
            Rozszerzona_Precyzja = nm;
            fx.quantity(5);
            // 91 um (the Wollaston reading, mm) arrives after each click.
            TMeasuredValue w;
            w.strona = TPage::Linear;
            w.typ = _wollaston;
            // The value goes straight to the controller in millimetres, past the thread's
            // conversion and the Wollaston factor. 0.091 / 0.0254 = 3.58 mils, so whole mils show
            // 4 and one decimal shows 3.6.
            w.Wartosc_Real = 0.091;
            auto* d = ctl<TDisplay>(p, "LinioweWyswietlaczDisplay");
            auto klik = [&](const char* przycisk) {
                QTest::mouseClick(ctl<QToolButton>(p, przycisk), Qt::LeftButton);
                p.controller().WyswietlanieWartoscPomiarowa(w);
                return d->DisplayText();
            };
            p.controller().WyswietlanieWartoscPomiarowa(w);
            QCOMPARE(d->DisplayText(), QStringLiteral("4"));
            QCOMPARE(klik("LinioweWyswietlaczCyfryDownButton"), QStringLiteral("4"));
            QCOMPARE(klik("LinioweWyswietlaczCyfryUpButton"), nm ? QStringLiteral("3.6") : QStringLiteral("4"));
            // The second click upwards must change nothing and must not be remembered either: the
            // single click down that follows has to bring the display back to whole mils.
            QCOMPARE(klik("LinioweWyswietlaczCyfryUpButton"), nm ? QStringLiteral("3.6") : QStringLiteral("4"));
            QCOMPARE(klik("LinioweWyswietlaczCyfryDownButton"), QStringLiteral("4"));
        }
    }

    void angleReadingInItsUnits()
    {
        Fixture fx;
        fx.quantity(_lq_angle);
        TOknoStrony okno(*fx.form, *fx.page);
        TManualResetEvent ev;
        TSignalThreadEnvironment env;
        env.okno = &okno;
        env.wyslij = [](int, int, int, int) {};
        env.sampleEvent = &ev;
        TOdczytSygnaluThread t(env);
        publikuj(30000000.0);  // 3 mm over 30 mm optics: asin(0.1)
        for (int i = 0; i < 3; ++i)
            t.RunPass(true);
        // The expected angle is worked out apart from the page: asin(0.1) is about 0.100167 rad,
        // or 20661.0 arcseconds at one decimal. The display value is already rounded, so the
        // comparison rounds as well.
        const double asec = std::asin(0.1) * 180.0 / M_PI * 3600.0;
        // Arcseconds with 1 digit at most for this unit.
        QCOMPARE(fx.page->controller().Cyfry(), 1);
        QVERIFY(qAbs(ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Value() - std::round(asec * 10.0) / 10.0) < 1e-9);
        // The display's angle mode belongs to the rotary measurement; rotaryFixesTheAveraging()
        // finds it on there. A plain angle is shown as an ordinary number with a unit.
        QVERIFY(!ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Angle());

        QTest::mouseClick(ctl<QPushButton>(*fx.page, "LinioweWyswietlaczJednostkaButton"), Qt::LeftButton);
        QCOMPARE(Kat_Unit.load(), _aurad);
        // One pass is enough here, since the thread is already running and the reading tab is in
        // front. The same sample now reads about 100167.4 microradians.
        t.RunPass(true);
        QVERIFY(qAbs(ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Value() - std::round(asec * 4.848136811 * 10.0) / 10.0)
                < 1e-9);
    }

    void transverseReadingsOf3D()
    {
        Fixture fx;
        fx.quantity(_lq_distance3d);
        QVERIFY(ctl<TDisplay>(*fx.page, "LinioweXDisplay")->isVisibleTo(fx.page));
        // The transverse readings come out with the opposite sign to the detector's differences:
        // 1234 is shown as -1234 and -56 as 56. The calibration is 1, so the number itself stays
        // the same.
        XY_Delta_X = 1234;
        XY_Delta_Y = -56;
        TOknoStrony okno(*fx.form, *fx.page);
        TManualResetEvent ev;
        TSignalThreadEnvironment env;
        env.okno = &okno;
        env.wyslij = [](int, int, int, int) {};
        env.sampleEvent = &ev;
        TOdczytSygnaluThread t(env);
        publikuj(0.0);
        for (int i = 0; i < 3; ++i)
            t.RunPass(true);
        // Micrometres (the deviation unit of millimetres), no decimals at 10 nm.
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweXDisplay")->Value(), -1234.0);
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweYDisplay")->Value(), 56.0);

        // The configuration's inch (the page restarts): the deviations in
        // mils, with the same decimals as in micrometres (none at 10 nm).
        Dystans_Unit = _inch;
        // The same two steps as after a change in the configuration: the window takes over the
        // units, then the open page starts again with them. The quantity is chosen anew
        // afterwards.
        fx.form->UstawJednostki();
        fx.page->LinioweStart();
        fx.quantity(_lq_distance3d);
        for (int i = 0; i < 3; ++i)
            t.RunPass(true);
        // -1234 um / 25.4 = -48.6 mils, shown whole as -49; below, 56 / 25.4 = 2.2 becomes 2.
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweXDisplay")->Value(), -49.0);
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweYDisplay")->Value(), 2.0);

        fx.quantity(_lq_distance);
        QVERIFY(!ctl<TDisplay>(*fx.page, "LinioweXDisplay")->isVisibleTo(fx.page));
    }

    void samplesOfOtherPagesAreIgnored()
    {
        Fixture fx;
        // A known number is set first, so that an ignored sample can be told from one that
        // happened to be shown as zero.
        ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->SetValue(1.0);
        TMeasuredValue w;
        w.strona = TPage::Positioning;
        w.typ = _dystans;
        w.Wartosc_Real = 55.0;
        fx.page->controller().WyswietlanieWartoscPomiarowa(w);
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Value(), 1.0);
        // The same sample with nothing but its page changed must now get through, which proves
        // that the page was the reason it was refused.
        w.strona = TPage::Linear;
        fx.page->controller().WyswietlanieWartoscPomiarowa(w);
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Value(), 55.0);
    }

    // A new quantity (or unit) shows "--" until its first value: the last
    // distance must not stand under "mm/s".
    void readingShowsDashesUntilTheFirstValueOfTheNewQuantity()
    {
        Fixture fx;
        fx.quantity(_lq_distance3d);
        TDisplay* d = ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay");
        TDisplay* x = ctl<TDisplay>(*fx.page, "LinioweXDisplay");
        auto probka = [&](TTyp_Pomiar typ, double v) {
            TMeasuredValue w;
            w.strona = TPage::Linear;
            w.typ = typ;
            w.Wartosc_Real = v;
            // Given in millimetres and shown in whole micrometres, so 0.002 appears as "2". It
            // keeps its sign here because the reversal seen in transverseReadingsOf3D() takes
            // place before the controller.
            w.Wartosc_X_Real = 0.002;
            fx.page->controller().WyswietlanieWartoscPomiarowa(w);
        };
        QCOMPARE(d->DisplayText(), QStringLiteral("--"));
        QCOMPARE(x->DisplayText(), QStringLiteral("--"));
        probka(_dystans3d, 123.456);
        QCOMPARE(d->DisplayText(), QStringLiteral("123.456"));
        QCOMPARE(x->DisplayText(), QStringLiteral("2"));

        fx.quantity(_lq_velocity);
        QCOMPARE(d->DisplayText(), QStringLiteral("--"));
        QVERIFY(d->IsEmpty());
        probka(_dystans3d, 124.0);  // still queued from the distance
        QCOMPARE(d->DisplayText(), QStringLiteral("--"));
        probka(_predkosc, 12.5);
        QCOMPARE(d->DisplayText(), QStringLiteral("12.500"));
        // The same value again after a unit change is shown again.
        QTest::mouseClick(ctl<QPushButton>(*fx.page, "LinioweWyswietlaczJednostkaButton"), Qt::LeftButton);
        QCOMPARE(Predkosc_Unit.load(), _mm_min);
        QCOMPARE(d->DisplayText(), QStringLiteral("--"));
        probka(_predkosc, 12.5);
        // The sample stays in mm/s and the controller converts it: 12.5 * 60 = 750 mm/min. A
        // display that skipped values equal to the last one would have kept its dashes.
        QCOMPARE(d->Value(), 750.0);
        QVERIFY(!d->IsEmpty());
    }

    void statusAndReadingTabsFollowTheHead()
    {
        // The head warms up when the page opens: status tab with the bar.
        headState().Read_Flaga = FlagHeadOn;
        // Created after the flags are set, because the choice between the status and the reading
        // tab is made while the page opens.
        Fixture fx;
        TLinearPage& p = *fx.page;
        QCOMPARE(ctl<QTabWidget>(p, "LinioweGoraPageControl")->currentWidget(), ctl<QWidget>(p, "LinioweStatusTabSheet"));
        QVERIFY(ctl<TALProgressBar>(p, "LinioweKomunikatALProgressBar")->isVisibleTo(&p));

        TOknoStrony okno(*fx.form, p);
        TManualResetEvent ev;
        TSignalThreadEnvironment env;
        env.okno = &okno;
        env.wyslij = [](int, int, int, int) {};
        env.sampleEvent = &ev;
        TOdczytSygnaluThread t(env);
        // The levels 123 and later 77 differ, so each bar can be seen to get its own reading: the
        // status tab's bar before the head is ready, the reading tab's bar after.
        publikuj(0.0, 123);
        t.RunPass(true);  // reset
        t.RunPass(true);  // not ready: level and status only
        QCOMPARE(ctl<TALProgressBar>(p, "LinioweKomunikatALProgressBar")->Position(), 123);
        QCOMPARE(ctl<QTabWidget>(p, "LinioweGoraPageControl")->currentWidget(), ctl<QWidget>(p, "LinioweStatusTabSheet"));

        // Ready: the reading tab, its own level bar.
        headState().Read_Flaga = kFlagiOk;
        publikuj(123456789.0, 77);
        for (int i = 0; i < 3; ++i)  // initialise, switch the tab, show on it
            t.RunPass(true);
        QCOMPARE(ctl<QTabWidget>(p, "LinioweGoraPageControl")->currentWidget(), ctl<QWidget>(p, "LiniowePomiarTabSheet"));
        QCOMPARE(ctl<TALProgressBar>(p, "LinioweWyswietlaczPoziomALProgressBar")->Position(), 77);
        QCOMPARE(ctl<TDisplay>(p, "LinioweWyswietlaczDisplay")->Value(), 12.346);

        // Overheated: back to the status tab with its message, no bar.
        headState().Read_Flaga = kFlagiOk | FlagOverheat;
        // Overheating takes effect in a single pass although the ready flags are still set, so it
        // ranks above them.
        t.RunPass(true);
        QCOMPARE(ctl<QTabWidget>(p, "LinioweGoraPageControl")->currentWidget(), ctl<QWidget>(p, "LinioweStatusTabSheet"));
        QVERIFY(!ctl<TALProgressBar>(p, "LinioweKomunikatALProgressBar")->isVisibleTo(&p));
        QCOMPARE(ctl<QLabel>(p, "LinioweKomunikatLabel")->text(),
                 WyswietlString(QStringLiteral("InfoLasPrzegrzanie"), QStringLiteral("laser head overheat")));
    }

    // ------------------------------------------------ opening the page

    void openingWithTheHeadReadySendsTheStartFrames()
    {
        // The averaging is chosen before the page exists, and the opening has to send these stored
        // values: 15 in frame 213/34 and 3 in frame 176/101, not the defaults.
        Usrednianie = 3;
        Usrednianie3D = 15;
        Fixture fx(false);
        fx.page->controller().MenuLinioweBitBtnClick();
        const Recorder& r = fx.rec;
        QCOMPARE(ProgramSettings().Statystyki.Wyswietlacz, 1);
        QVERIFY(!r.frames.empty());
        QCOMPARE(r.frames[0], Frame(176, 50, 0, 1));
        QCOMPARE(r.frames[1], Frame(176, 73, 0, 0));
        QCOMPARE(r.frames[2], Frame(176, 88, 0, 0));
        // Step 15 in order.
        int i = r.find(Frame(176, 101, 3, 0));
        QVERIFY(i > 0);
        for (const Frame& f : {Frame(213, 34, 20, 15), Frame(176, 58, 0, 0), Frame(176, 72, 0, 0),
                               Frame(176, 121, 0, 0), Frame(176, 70, 0, 0), Frame(176, 72, 0, 0),
                               Frame(176, 64, 0, 0), Frame(176, 50, 0, 0), Frame(176, 88, 0, 0)}) {
            // Each search starts behind the frame found before, so the order is enforced while
            // other frames may lie between. It also means the two entries for 176/72 need two
            // separate frames.
            const int n = r.find(f, i + 1);
            QVERIFY2(n > i, qPrintable(QStringLiteral("frame %1/%2 out of order").arg(std::get<0>(f)).arg(std::get<1>(f))));
            i = n;
        }
        QCOMPARE(fx.ph.signalOn, 2);
        QCOMPARE(fx.ph.weatherOn, 1);
        QCOMPARE(fx.rec.resetFlags, 1);
        QCOMPARE(headState().Zerowanie_Licznik.load(), ZeroingSampleCount);
        QCOMPARE(ctl<QTabWidget>(*fx.page, "LinioweGoraPageControl")->currentWidget(), ctl<QWidget>(*fx.page, "LiniowePomiarTabSheet"));
        QVERIFY(ctl<QPushButton>(*fx.page, "LinioweZerowanieButton")->isEnabled());
        QVERIFY(fx.form->windowTitle().contains(QStringLiteral(" - ")));
    }

    void openingWithoutLink()
    {
        Is_System = false;
        Fixture fx(false);
        fx.page->LinioweStart();
        // Guards the next check: were the text missing from the language file, the label and the
        // expected text could both be empty and still compare equal.
        QVERIFY(!WyswietlString(QStringLiteral("InfoBrakInterf")).isEmpty());
        QCOMPARE(ctl<QLabel>(*fx.page, "LinioweKomunikatLabel")->text(), WyswietlString(QStringLiteral("InfoBrakInterf")));
        QVERIFY(!ctl<QPushButton>(*fx.page, "LinioweZerowanieButton")->isEnabled());
        QVERIFY(!ctl<QPushButton>(*fx.page, "LinioweRejestracjaButton")->isEnabled());
        QCOMPARE(ctl<QTabWidget>(*fx.page, "LinioweGoraPageControl")->currentWidget(), ctl<QWidget>(*fx.page, "LinioweStatusTabSheet"));
        // With no link the averaging frame of the opening, 176/101 with index 0, must not have
        // been sent, nor the weather switched on.
        QVERIFY(fx.rec.find(Frame(176, 101, 0, 0)) < 0);
        QCOMPARE(fx.ph.weatherOn, 0);
    }

    void leavingThePage()
    {
        Fixture fx;
        fx.quantity(_lq_distance3d_abs);
        QVERIFY(!measurement3DWithInterferometer.load());
        // No Return follows, on purpose: leaving the page has to store what stands in the edit
        // even if it was never confirmed.
        ctl<TOldRealSpinEdit>(*fx.page, "LinioweParametryPunktStartowyRealSpinEdit")->SetValue(12.5);
        fx.rec.frames.clear();
        QTest::mouseClick(ctl<QPushButton>(*fx.page, "LinioweMenuButton"), Qt::LeftButton);
        // The absolute 3D quantity had switched this off for the whole program. Leaving has to
        // switch it on again and tell the head first, with frame 176/187 and 0, or the next page
        // would measure in the wrong mode.
        QVERIFY(measurement3DWithInterferometer.load());
        QCOMPARE(fx.rec.frames.front(), Frame(176, 187, 0, 0));
        QCOMPARE(ProgramSettings().Dystans_Punkt_Startowy_Wyswietlacz, 12.5);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
    }

    // ------------------------------------------------ controls

    void quantityChoiceFrames()
    {
        Fixture fx;
        for (int item = 0; item <= 6; ++item) {
            fx.rec.frames.clear();
            fx.quantity(item);
            // The mode frame must come before the rest of the choice, and it is sent for all seven
            // quantities. That way a change from absolute 3D to any other one clears the mode
            // again.
            QCOMPARE(fx.rec.frames.front(), Frame(176, 187, item == _lq_distance3d_abs ? 1 : 0, 0));
            QCOMPARE(measurement3DWithInterferometer.load(), item != _lq_distance3d_abs);
            QCOMPARE(Typ_Pomiar.load(), LinearMeasurementType(item));
            // The head knows two kinds of reading here: velocity is asked for with 52 and the
            // other six quantities with 50.
            QVERIFY(fx.rec.has(Frame(176, item == _lq_velocity ? 52 : 50, 0, 0)));
            QCOMPARE(ctl<QLabel>(*fx.page, "LiniowePomiarImage")->property("Obrazek").toString(), ConfigurationPicture(item, 0));
        }
        // Wollaston's horizontal axis is stored as axis 2.
        fx.quantity(_lq_wollaston);
        ctl<QComboBox>(*fx.page, "LiniowePomiarOsComboBox")->setCurrentIndex(1);
        fx.page->LiniowePomiarOsComboBoxChange();
        QCOMPARE(Os_Pomiar.load(), _os_Z);
        QCOMPARE(ctl<QLabel>(*fx.page, "LiniowePomiarImage")->property("Obrazek").toString(), QStringLiteral("wollaston_h"));
    }

    void rotaryFixesTheAveraging()
    {
        Fixture fx;
        // Starts from index 4, so the move to the fixed index 2 can be seen. For that index the 3D
        // averaging is 4, which gives the two frames checked below.
        fx.page->controller().UsrednianieComboBoxChange(4);
        fx.rec.frames.clear();
        fx.quantity(_lq_rotary);
        QVERIFY(Is_Rotary_Pomiar.load());
        QVERIFY(!ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->isEnabled());
        QCOMPARE(ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->currentIndex(), 2);
        QVERIFY(fx.rec.has(Frame(213, 34, 20, 4)));
        QVERIFY(fx.rec.has(Frame(176, 101, 2, 0)));
        QVERIFY(ctl<QGroupBox>(*fx.page, "RotaryParamGroupBox")->isVisibleTo(fx.page));
        QVERIFY(ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Angle());

        fx.quantity(_lq_distance);
        QVERIFY(!Is_Rotary_Pomiar.load());
        QVERIFY(ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->isEnabled());
        // Leaving the rotary measurement unlocks the box but does not bring back the earlier
        // choice of 4; index 2 stays until the operator changes it.
        QCOMPARE(ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->currentIndex(), 2);
        QVERIFY(!ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->Angle());
    }

    void averagingFrames_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("u3d");
        QTest::addColumn<int>("word");
        QTest::newRow("0s") << 0 << false << 0 << 1 << 0;
        QTest::newRow("0.01s") << 1 << false << 1 << 2 << 1;
        QTest::newRow("1s") << 3 << false << 3 << 15 << 3;
        QTest::newRow("100s") << 5 << false << 5 << 200 << 5;
        // With a rotary device the head is sent 1 instead of 4, while the program's own averaging
        // stays at 4 and its 3D averaging at 50.
        QTest::newRow("10s, rotary present") << 4 << true << 4 << 50 << 1;
        // Index 9 does not exist, so the averaging set at the start of the test remains, 2 with 3D
        // averaging 4. The two frames are sent all the same, with these values.
        QTest::newRow("out of range keeps") << 9 << false << 2 << 4 << 2;
    }
    void averagingFrames()
    {
        QFETCH(int, index);
        QFETCH(bool, rotary);
        QFETCH(int, u);
        QFETCH(int, u3d);
        QFETCH(int, word);
        Fixture fx;
        fx.page->controller().UsrednianieComboBoxChange(2);
        fx.rec.rotary = rotary;
        fx.rec.frames.clear();
        // A choice that exists is made as the operator would, with activated() emitted by hand
        // because setCurrentIndex() does not do it. The box cannot hold an index out of range, so
        // that one goes directly to the handler.
        if (index >= 0 && index < ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->count()) {
            ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->setCurrentIndex(index);
            Q_EMIT ctl<QComboBox>(*fx.page, "UsrednianieComboBox")->activated(index);
        } else {
            fx.page->controller().UsrednianieComboBoxChange(index);
        }
        QCOMPARE(int(Usrednianie.load()), u);
        QCOMPARE(int(Usrednianie3D.load()), u3d);
        QCOMPARE(fx.rec.frames, (std::vector<Frame>{Frame(213, 34, 20, u3d), Frame(176, 101, word, 0)}));
    }

    void materialFrames()
    {
        Fixture fx;
        TLinearPage& p = *fx.page;
        ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->setCurrentIndex(_aluminium);
        Q_EMIT ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->activated(_aluminium);
        // The coefficient is sent in hundredths: 24.5 becomes 2450, and the 20 for Zerodur below
        // stands for 0.2. The edit shows the same figure but is locked, since only the user's own
        // material may be edited.
        QCOMPARE(fx.rec.frames.back(), Frame(173, 47, 2450, 0));
        QCOMPARE(ctl<TOldRealSpinEdit>(p, "LinioweMaterialRozszezalnoscRealSpinEdit")->Value(), 24.5);
        QVERIFY(!ctl<TOldRealSpinEdit>(p, "LinioweMaterialRozszezalnoscRealSpinEdit")->isEnabled());
        QCOMPARE(ProgramSettings().LinioweMaterialTypComboBox, 0);

        ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->setCurrentIndex(_zerodur);
        Q_EMIT ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->activated(_zerodur);
        QCOMPARE(fx.rec.frames.back(), Frame(173, 47, 20, 0));

        // The user's material: the edit counts, also negative.
        ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->setCurrentIndex(_uzytkownik);
        Q_EMIT ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->activated(_uzytkownik);
        QVERIFY(ctl<TOldRealSpinEdit>(p, "LinioweMaterialRozszezalnoscRealSpinEdit")->isEnabled());
        fx.rec.frames.clear();
        ctl<TOldRealSpinEdit>(p, "LinioweMaterialRozszezalnoscRealSpinEdit")->SetValue(-5.5);
        p.LinioweMaterialRozszezalnoscRealSpinEditExit();
        // A negative coefficient goes out with its sign: -5.5 * 100 = -550. Inside the program the
        // value is kept per degree, hence -5.5e-6 in the table and in the coefficient in use.
        QCOMPARE(fx.rec.frames, (std::vector<Frame>{Frame(173, 47, -550, 0)}));
        QCOMPARE(Wspolczynnik_Rozszerzalnosci_Materialu_Table[_uzytkownik], -5.5e-6);
        QCOMPARE(Wspolczynnik_Rozszerzalnosci_Materialu.load(), -5.5e-6);

        // Leaving the edit with another material changes nothing.
        ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->setCurrentIndex(_stal);
        Q_EMIT ctl<QComboBox>(p, "LinioweMaterialTypComboBox")->activated(_stal);
        fx.rec.frames.clear();
        p.LinioweMaterialRozszezalnoscRealSpinEditExit();
        // Without this rule, leaving the edit after choosing steel would write steel's figure into
        // an entry or send it to the head a second time.
        QVERIFY(fx.rec.frames.empty());
    }

    void zeroingFramesGoThroughTheWindowsSender()
    {
        Fixture fx;
        // Switched on after the page has opened; the click has to ask the hook afresh. Zeroing
        // then covers the rotary device as well as the head's two frames.
        fx.rec.rotary = true;
        QTest::mouseClick(ctl<QPushButton>(*fx.page, "LinioweZerowanieButton"), Qt::LeftButton);
        QCOMPARE(fx.rec.frames, (std::vector<Frame>{Frame(176, 72, 0, 0), Frame(176, 64, 0, 0)}));
        QCOMPARE(fx.rec.rotaryZero, 1);
        QCOMPARE(headState().Zerowanie_Licznik.load(), ZeroingSampleCount);
    }

    void resolutionFrames()
    {
        Fixture fx;
        fx.quantity(_lq_distance3d);
        fx.rec.frames.clear();
        ctl<QComboBox>(*fx.page, "RodzielczoscComboBox")->setCurrentIndex(1);
        Q_EMIT ctl<QComboBox>(*fx.page, "RodzielczoscComboBox")->activated(1);
        QVERIFY(Rozszerzona_Precyzja.load());
        QCOMPARE(fx.rec.frames.front(), Frame(176, 72, 0, 0));
        QCOMPARE(fx.rec.resetFlags, 2);  // opening, then the change
        // One decimal of a micrometre appears at the finer resolution, where
        // transverseReadingsOf3D() shows whole micrometres.
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweXDisplay")->Precision(), 1);
        // More digits allowed at 1 nm: mm 4 + 3.
        QCOMPARE(ctl<QWidget>(*fx.page, "LinioweWyswietlaczCyfryUpDown")->property("maximum").toInt(), 7);
    }

    void unitButtonCycles()
    {
        Fixture fx;
        auto klik = [&] { QTest::mouseClick(ctl<QPushButton>(*fx.page, "LinioweWyswietlaczJednostkaButton"), Qt::LeftButton); };
        klik();
        QCOMPARE(Dystans_Unit.load(), _um);
        klik();
        QCOMPARE(Dystans_Unit.load(), _mm);
        // The button stays within the system of units it starts from: mm and um take turns, and so
        // do inch and mils. Changing from one system to the other is left to the configuration.
        Dystans_Unit = _inch;
        klik();
        QCOMPARE(Dystans_Unit.load(), _mils);
        klik();
        QCOMPARE(Dystans_Unit.load(), _inch);

        fx.quantity(_lq_velocity);
        // Velocity goes round four units starting from mm/s, and the last click returns to it,
        // which proves the ring is closed.
        for (TDystans_Unit u : {_mm_min, _m_s, _m_min, _mm_s}) {
            klik();
            QCOMPARE(Predkosc_Unit.load(), u);
        }
        fx.quantity(_lq_wollaston);
        klik();
        // In the metric units the Wollaston reading has um alone, so the button leaves it
        // unchanged.
        QCOMPARE(Wollaston_Unit.load(), _um);
    }

    // The operator's digit count is kept per quantity and unit: a unit or
    // quantity that shows fewer digits does not shorten the choice of the
    // one the operator comes back to.
    void digitCountKeptPerUnit_data()
    {
        QTest::addColumn<QStringList>("steps");  // "button", "up", "down" or a quantity item
        QTest::addColumn<QList<int>>("digits");  // shown after each step
        // Millimetres show 5 at most, micrometres 2, arcseconds 1; start at 4.
        QTest::newRow("unit button mm, um, mm") << QStringList{"button", "button"} << QList<int>{2, 4};
        QTest::newRow("distance, rotary, distance") << QStringList{"6", "0"} << QList<int>{1, 4};
        QTest::newRow("distance, angle, distance") << QStringList{"4", "0"} << QList<int>{1, 4};
        // A choice made in the narrower unit is that unit's own.
        QTest::newRow("um chosen lower, then mm and um again")
            << QStringList{"button", "down", "button", "button"} << QList<int>{2, 1, 4, 1};
        // A unit not chosen before starts from the last choice.
        QTest::newRow("mm chosen lower, then um") << QStringList{"down", "button", "button"} << QList<int>{3, 2, 3};
    }
    void digitCountKeptPerUnit()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, digits);
        Fixture fx;
        TLinearPage& p = *fx.page;
        // One click above the default of 3 gives 4, a count that micrometres, arcseconds and the
        // rotary angle cannot show, so a lost choice is noticed on the way back.
        QTest::mouseClick(ctl<QToolButton>(p, "LinioweWyswietlaczCyfryUpButton"), Qt::LeftButton);
        QCOMPARE(p.controller().Cyfry(), 4);
        for (int i = 0; i < steps.size(); ++i) {
            const QString& krok = steps[i];
            if (krok == QLatin1String("button"))
                QTest::mouseClick(ctl<QPushButton>(p, "LinioweWyswietlaczJednostkaButton"), Qt::LeftButton);
            else if (krok == QLatin1String("up") || krok == QLatin1String("down"))
                QTest::mouseClick(ctl<QToolButton>(p, krok == QLatin1String("up") ? "LinioweWyswietlaczCyfryUpButton"
                                                                                : "LinioweWyswietlaczCyfryDownButton"),
                                  Qt::LeftButton);
            else
                fx.quantity(krok.toInt());
            QVERIFY2(p.controller().Cyfry() == digits[i], qPrintable(krok + QStringLiteral(": ")
                                                                   + QString::number(p.controller().Cyfry())));
            QCOMPARE(ctl<TDisplay>(p, "LinioweWyswietlaczDisplay")->Precision(), digits[i]);
            // The settings hold the digits in use at the moment, as cut to the current unit's
            // limit, and not the operator's larger choice for another unit.
            QCOMPARE(ProgramSettings().LinearDisplayPrecision, digits[i]);
        }
    }

    // The start point is a length: a unit change, through the configuration
    // (the page restarts afterwards) or the page's own button, shows it in
    // the new unit, next to that unit's name, and the reading keeps it.
    void startPointKeepsItsLengthThroughUnitChanges_data()
    {
        QTest::addColumn<QStringList>("steps");  // "button", "up", or the unit the configuration applies
        QTest::newRow("configuration, inch") << QStringList{"inch"};
        QTest::newRow("configuration, inch and back") << QStringList{"inch", "mm"};
        QTest::newRow("configuration mils, button to inch") << QStringList{"mils", "button"};
        QTest::newRow("button, um and back") << QStringList{"button", "button"};
        // Two clicks add digits to the inch display before the return to mm. The length must not
        // pick up the value shown with more or fewer digits on the way.
        QTest::newRow("configuration inch, more digits, mm") << QStringList{"inch", "up", "up", "mm"};
    }
    void startPointKeepsItsLengthThroughUnitChanges()
    {
        QFETCH(QStringList, steps);
        Fixture fx;
        TLinearPage& p = *fx.page;
        auto* edycja = ctl<TOldRealSpinEdit>(p, "LinioweParametryPunktStartowyRealSpinEdit");
        auto* jednostka = ctl<QLabel>(p, "LinioweParametryPunktStartowyJednostkaLabel");
        QCOMPARE(jednostka->text(), QStringLiteral("mm"));
        edycja->SetValue(10.0);
        QTest::keyClick(edycja, Qt::Key_Return);
        QCOMPARE(Dystans_Punkt_Startowy.load(), 10.0);

        const QMap<QString, TDystans_Unit> jednostki{
            {QStringLiteral("mm"), _mm}, {QStringLiteral("inch"), _inch}, {QStringLiteral("mils"), _mils}};
        for (const QString& krok : steps) {
            if (krok == QLatin1String("button")) {
                QTest::mouseClick(ctl<QPushButton>(p, "LinioweWyswietlaczJednostkaButton"), Qt::LeftButton);
            } else if (krok == QLatin1String("up")) {
                QTest::mouseClick(ctl<QToolButton>(p, "LinioweWyswietlaczCyfryUpButton"), Qt::LeftButton);
            } else {
                // The configuration's Apply, then the page on screen restarts.
                Dystans_Unit = jednostki.value(krok);
                fx.form->UstawJednostki();
                p.LinioweStart();
            }
            const TDystans_Unit u = TypDystansUnit(_typ_dystans, false);
            QVERIFY2(qAbs(Dystans_Punkt_Startowy.load() - 10.0) < 1e-9,
                     qPrintable(krok + QStringLiteral(": ") + QString::number(Dystans_Punkt_Startowy.load(), 'g', 12)));
            QCOMPARE(jednostka->text(), DystUnitText(u));
            const double pokazany = DystToDystUnit(u, 10.0);
            // The edit may differ from the exact value by its own rounding, half a step of the
            // last digit. At three digits 10 mm is 0.3937 inch and shows as 0.394, which is within
            // 0.0005.
            QVERIFY2(qAbs(edycja->Value() - pokazany) <= 0.5 * std::pow(10.0, -edycja->Precision()) + 1e-12,
                     qPrintable(krok + QStringLiteral(": ") + edycja->text()));
            // Taking the edit over again (Enter, leaving it) keeps the length.
            QTest::keyClick(edycja, Qt::Key_Return);
            // Reading the rounded text back would shift the point: 0.394 inch is 10.0076 mm.
            // Confirming an untouched edit must therefore keep the stored length and not the
            // number shown.
            QVERIFY(qAbs(Dystans_Punkt_Startowy.load() - 10.0) < 1e-9);
        }

        // 200 mm travelled reads 210 mm in the unit shown.
        TOknoStrony okno(*fx.form, p);
        TManualResetEvent ev;
        TSignalThreadEnvironment env;
        env.okno = &okno;
        env.wyslij = [](int, int, int, int) {};
        env.sampleEvent = &ev;
        TOdczytSygnaluThread t(env);
        // 2000000000 counts are 200 mm, and with the start point of 10 mm the reading has to be
        // 210 mm, converted to whatever unit the steps ended in.
        publikuj(2000000000.0);
        for (int i = 0; i < 3; ++i)
            t.RunPass(true);
        auto* d = ctl<TDisplay>(p, "LinioweWyswietlaczDisplay");
        // The expected reading is rounded to the digits the display has at the end, because the
        // rows finish with different units and digit counts.
        const double skala = std::pow(10.0, d->Precision());
        const double oczekiwany = std::round(DystToDystUnit(Dystans_Unit.load(), 210.0) * skala) / skala;
        QVERIFY2(qAbs(d->Value() - oczekiwany) < 1e-9, qPrintable(d->DisplayText()));
    }

    void digitSelectorStaysInItsRange()
    {
        Fixture fx;
        TLinearPage& p = *fx.page;
        QCOMPARE(ctl<QWidget>(p, "LinioweWyswietlaczCyfryUpDown")->property("maximum").toInt(), 5);
        // Five clicks from the default of 3 are more than enough for the maximum of 5; the surplus
        // ones must have no effect. The eight clicks down likewise end at 0 and not below.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(ctl<QToolButton>(p, "LinioweWyswietlaczCyfryUpButton"), Qt::LeftButton);
        QCOMPARE(p.controller().Cyfry(), 5);
        QCOMPARE(ctl<TDisplay>(p, "LinioweWyswietlaczDisplay")->Precision(), 5);
        QCOMPARE(ctl<TOldRealSpinEdit>(p, "LinioweParametryPunktStartowyRealSpinEdit")->Precision(), 5);
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(ctl<QToolButton>(p, "LinioweWyswietlaczCyfryDownButton"), Qt::LeftButton);
        QCOMPARE(p.controller().Cyfry(), 0);
        QCOMPARE(ProgramSettings().LinearDisplayPrecision, 0);
    }

    void signButtonsOfAllDisplays()
    {
        Fixture fx;
        // The positioning page's pair, and a later page's through its TPage seam.
        QVERIFY(fx.form->pageOf<TPositioningPage>());
        auto* plus = ctl<QToolButton>(*fx.form->page(TPage::Positioning), "PozycjonowanieWyswietlaczZnakPlusSpeedButton");
        auto* minus = ctl<QToolButton>(*fx.form->page(TPage::Positioning), "PozycjonowanieWyswietlaczZnakMinusSpeedButton");
        QVERIFY(plus->isChecked());
        QVERIFY(!minus->isChecked());
        auto* pozniejsza = new TStronaZeZnakiem(*fx.form, TPage::Straightness);
        // The old page of that place comes back from ReplacePage() and is deleted here; the new
        // one belongs to the window from now on.
        delete fx.form->ReplacePage(pozniejsza);

        QTest::mouseClick(ctl<QToolButton>(*fx.page, "LinioweParametryZnakMinusSpeedButton"), Qt::LeftButton);
        QVERIFY(LinearMinusSign());
        QVERIFY(ctl<QToolButton>(*fx.page, "LinioweParametryZnakMinusSpeedButton")->isChecked());
        QVERIFY(!ctl<QToolButton>(*fx.page, "LinioweParametryZnakPlusSpeedButton")->isChecked());
        QVERIFY(minus->isChecked());
        QVERIFY(!plus->isChecked());
        // The later page was told once, through PokazZnak(), so the sign reaches pages that the
        // linear page knows nothing more about.
        QCOMPARE(pozniejsza->znaki, QList<bool>{false});
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
        // A click by the operator ends the first-run state of the straightness measurement and
        // turns its correction sign, which keeps it in step with the sign shown.
        QVERIFY(!ProstoliniowoscPierwszeUruchomienie);
        QVERIFY(!ProgramSettings().LinioweParametryZnakPlusSpeedButton);

        // From code (the settings reader): no change of the straightness state.
        ProstoliniowoscPierwszeUruchomienie = true;
        // The argument false marks a call from code. The sign, the buttons and the correction sign
        // follow as with a click, but the first-run state set just above has to survive.
        fx.page->LinioweParametryZnakPlusSpeedButtonClick(false);
        QVERIFY(!LinearMinusSign());
        QVERIFY(plus->isChecked());
        QVERIFY(!minus->isChecked());
        QCOMPARE(pozniejsza->znaki, (QList<bool>{false, true}));
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        QVERIFY(ProstoliniowoscPierwszeUruchomienie);
    }

    // The live display's start point is its own: the positioning page's
    // points stay as they were.
    void startPointStaysOnThisPage()
    {
        Fixture fx;
        auto* poz = fx.form->pageOf<TPositioningPage>();
        QVERIFY(poz);
        // A copy is taken before the edit, so the comparison at the end covers all the points of
        // the positioning page at once.
        const auto przed = poz->controller().startPoints();
        auto* edycja = ctl<TOldRealSpinEdit>(*fx.page, "LinioweParametryPunktStartowyRealSpinEdit");
        edycja->SetValue(12.5);
        QTest::keyClick(edycja, Qt::Key_Return);
        QCOMPARE(Dystans_Punkt_Startowy.load(), 12.5);
        QCOMPARE(poz->controller().startPoints(), przed);
    }

    // ------------------------------------------------ weather

    void manualPressureGoesInHectopascalsWhateverTheUnit()
    {
        // Set before the fixture, so the page builds its pressure edit in mmHg from the start. The
        // stored default stays in hPa: 1013.2 / 1.33322 = 759.96.
        Cisnienie_Unit = _mmHg;
        Fixture fx;
        TLinearPage& p = *fx.page;
        QTest::mouseClick(ctl<QCheckBox>(p, "LinioweWiCisnienieCheckBox"), Qt::LeftButton);
        QVERIFY(!ctl<QCheckBox>(p, "LinioweWiCisnienieCheckBox")->isChecked());
        QVERIFY(ctl<TOldRealSpinEdit>(p, "LinioweWiCisnienieRealSpinEdit")->isVisibleTo(&p));
        QVERIFY(!ctl<QLabel>(p, "LinioweWiCisnienieValueLabel")->isVisibleTo(&p));
        // The edit shows the stored 1013.2 hPa in mmHg.
        QCOMPARE(ctl<TOldRealSpinEdit>(p, "LinioweWiCisnienieRealSpinEdit")->Value(), 759.96);

        fx.rec.frames.clear();
        ctl<TOldRealSpinEdit>(p, "LinioweWiCisnienieRealSpinEdit")->SetValue(750.0);
        QTest::keyClick(ctl<TOldRealSpinEdit>(p, "LinioweWiCisnienieRealSpinEdit"), Qt::Key_Return);
        QVERIFY(qAbs(ProgramSettings().Def_Cisnienie - 750.0 * 1.33322) < 1e-9);
        QVERIFY(qAbs(WeatherSwitchesSlot.get().Def_Cisnienie - 750.0 * 1.33322) < 1e-9);
        // The head gets tenths of a hectopascal: 750 mmHg * 1.33322 = 999.915 hPa, sent as 9999.
        // The frame 176/200 has to follow directly behind it. A 7500 would mean that mmHg had been
        // sent unconverted.
        const int i = fx.rec.find(Frame(176, 205, 2, 9999));
        QVERIFY(i >= 0);
        QCOMPARE(fx.rec.frames[std::size_t(i + 1)], Frame(176, 200, 0, 0));
        QVERIFY(fx.rec.find(Frame(176, 205, 2, 7500)) < 0);
    }

    // A manual pressure or temperature shown in another unit and taken over
    // untouched (its box ticked, Enter in the edit) keeps the value kept:
    // the head and the settings get no rounding of it.
    void manualWeatherTakenUntouchedKeepsItsValue_data()
    {
        QTest::addColumn<int>("cisnienie");
        QTest::addColumn<int>("temperatura");
        QTest::addColumn<double>("hPa");
        QTest::addColumn<double>("stC");
        QTest::newRow("hPa, C") << int(_hPa) << int(_stC) << 1013.25 << 20.125;
        // In mmHg 1013.25 hPa is 760.0021 and the edit shows 760.00; converted back from the text
        // that would be 1013.247. The odd digits in these rows are there to make such a loss
        // visible.
        QTest::newRow("mmHg, F") << int(_mmHg) << int(_stF) << 1013.25 << 20.125;
        QTest::newRow("inHg, F") << int(_inHg) << int(_stF) << 987.6543 << 21.3333;
    }

    void manualWeatherTakenUntouchedKeepsItsValue()
    {
        QFETCH(int, cisnienie);
        QFETCH(int, temperatura);
        QFETCH(double, hPa);
        QFETCH(double, stC);
        Cisnienie_Unit = TCisnienie_Unit(cisnienie);
        Temperatura_Unit = TTemperatura_Unit(temperatura);
        Fixture fx;
        TLinearPage& p = *fx.page;
        ProgramSettings().Def_Cisnienie = hPa;
        ProgramSettings().Def_Temperatura_Powietrza = stC;
        // The settings were changed after the page had opened, so the weather switches have to be
        // filled from them again, and UstawJednostki() then shows the new values in the edits.
        WeatherSwitchesFromSettings(ProgramSettings());
        fx.form->UstawJednostki();
        // A relative limit this small lets the noise of converting there and back pass, but not a
        // value rounded to the two decimals of the edit.
        auto blisko = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); };
        for (const char* pole : {"Cisnienie", "TemperaturaPowietrza"}) {
            const QString nazwa = QString::fromLatin1(pole);
            // The click clears the box, which makes the value a manual one and brings up its edit;
            // Return then takes over the text nobody has touched. The widget names differ just in
            // the field's name, so both run through one loop.
            QTest::mouseClick(ctl<QCheckBox>(p, qPrintable(QStringLiteral("LinioweWi%1CheckBox").arg(nazwa))),
                              Qt::LeftButton);
            QTest::keyClick(ctl<TOldRealSpinEdit>(p, qPrintable(QStringLiteral("LinioweWi%1RealSpinEdit").arg(nazwa))),
                            Qt::Key_Return);
        }
        QVERIFY2(blisko(ProgramSettings().Def_Cisnienie, hPa),
                 qPrintable(QString::number(ProgramSettings().Def_Cisnienie, 'g', 17)));
        QVERIFY2(blisko(ProgramSettings().Def_Temperatura_Powietrza, stC),
                 qPrintable(QString::number(ProgramSettings().Def_Temperatura_Powietrza, 'g', 17)));
        QVERIFY(blisko(WeatherSwitchesSlot.get().Def_Cisnienie, hPa));
    }

    void manualTemperaturesInFahrenheit()
    {
        Temperatura_Unit = _stF;
        Fixture fx;
        TLinearPage& p = *fx.page;
        QTest::mouseClick(ctl<QCheckBox>(p, "LinioweWiTemperaturaPowietrzaCheckBox"), Qt::LeftButton);
        // The label of the air sensor is struck out while a typed temperature replaces its
        // reading.
        QCOMPARE(ctl<QLabel>(p, "LinioweWiTemperatura0ValueLabel")->font().strikeOut(), true);
        fx.rec.frames.clear();
        ctl<TOldRealSpinEdit>(p, "LinioweWiTemperaturaPowietrzaRealSpinEdit")->SetValue(77.0);  // 25 deg C
        QTest::keyClick(ctl<TOldRealSpinEdit>(p, "LinioweWiTemperaturaPowietrzaRealSpinEdit"), Qt::Key_Return);
        QVERIFY(qAbs(ProgramSettings().Def_Temperatura_Powietrza - 25.0) < 1e-9);
        // Temperatures go out in hundredths of a degree Celsius: (77 - 32) * 5 / 9 = 25, sent as
        // 2500.
        QVERIFY(fx.rec.has(Frame(176, 201, 2, 2500)));

        // The humidity is typed as it is.
        QTest::mouseClick(ctl<QCheckBox>(p, "LinioweWiWilgotnoscCheckBox"), Qt::LeftButton);
        fx.rec.frames.clear();
        ctl<TOldRealSpinEdit>(p, "LinioweWiWilgotnoscRealSpinEdit")->SetValue(40.0);
        QTest::keyClick(ctl<TOldRealSpinEdit>(p, "LinioweWiWilgotnoscRealSpinEdit"), Qt::Key_Return);
        QVERIFY(fx.rec.has(Frame(176, 206, 2, 40)));
        // A change of one weather value sends the others again as well, so the manual air
        // temperature must come along with its typed value after the frames were cleared.
        QVERIFY(fx.rec.has(Frame(176, 201, 2, 2500)));
    }

    void excludedMaterialSensorsStayExcluded()
    {
        Fixture fx;
        TLinearPage& p = *fx.page;
        // Material sensors 1 to 3 have the registers 202 to 204. The third number of the frame
        // tells the head what to do: 1 excludes the sensor, 0 includes it, and 2 replaces it by a
        // typed value.
        fx.page->controller().LinioweWiTemperaturaValueLabelClick(2);
        QCOMPARE(fx.rec.frames, (std::vector<Frame>{Frame(176, 203, 1, 0)}));
        QVERIFY(!fx.form->WiTemp2_visible);
        // The array counts from 0, so sensor 2 is entry 1. The window's own flag and the shared
        // switches have to agree.
        QVERIFY(!WeatherSwitchesSlot.get().WiTemp_visible[1]);
        QVERIFY(ctl<QLabel>(p, "LinioweWiTemperatura2ValueLabel")->font().strikeOut());

        // Another weather value goes to the head: sensor 2 is excluded again
        // after the base temperature's frames.
        fx.rec.frames.clear();
        QTest::mouseClick(ctl<QCheckBox>(p, "LinioweWiWilgotnoscCheckBox"), Qt::LeftButton);
        const int incl = fx.rec.find(Frame(176, 203, 0, 0));
        const int excl = fx.rec.find(Frame(176, 203, 1, 0));
        QVERIFY(incl >= 0);
        // Resending the weather includes all three sensors first, which would bring sensor 2 back.
        // Its exclusion therefore has to come later than frame 176/203 with 0; sent before, it
        // would be undone.
        QVERIFY(excl > incl);
        QVERIFY(fx.rec.find(Frame(176, 202, 1, 0)) < 0);

        // Excluding all three clears the base check box: the typed
        // temperature goes to all three sensors.
        fx.page->controller().LinioweWiTemperaturaValueLabelClick(1);
        // Sensors 1 and 2 are out by now. Clearing the frames here separates the effect of taking
        // out the last one, which switches to the typed temperature: 20.00 degrees, sent as 2000.
        fx.rec.frames.clear();
        fx.page->controller().LinioweWiTemperaturaValueLabelClick(3);
        QVERIFY(!ctl<QCheckBox>(p, "LinioweWiTemperaturaBazyCheckBox")->isChecked());
        for (int r = 202; r <= 204; ++r)
            QVERIFY(fx.rec.has(Frame(176, r, 2, 2000)));

        // Including one again ticks the box, which includes all three.
        fx.rec.frames.clear();
        fx.page->controller().LinioweWiTemperaturaValueLabelClick(1);
        QVERIFY(ctl<QCheckBox>(p, "LinioweWiTemperaturaBazyCheckBox")->isChecked());
        QVERIFY(fx.form->WiTemp1_visible && fx.form->WiTemp2_visible && fx.form->WiTemp3_visible);
        for (int r = 202; r <= 204; ++r) {
            QVERIFY(fx.rec.has(Frame(176, r, 0, 0)));
            // No leftover exclusion may follow the inclusion, or the ticked box would promise
            // sensors that the head still ignores.
            QVERIFY(!fx.rec.has(Frame(176, r, 1, 0)));
        }
    }

    void liveWeatherTextsAndPictures()
    {
        Fixture fx;
        TWeatherDisplay w;
        // The entries address a control by its objectName and carry what it should show: a
        // picture's name here, a text in the labels below. The name of the picture ends up in the
        // control's "Obrazek" property.
        w.WeatherPictures.push_back({QStringLiteral("Syg1"), QStringLiteral("syg3")});
        w.WeatherLabels.push_back({QStringLiteral("LinioweWiCisnienieValueLabel"), QStringLiteral("1013.2 hPa"),
                              TWeatherColour::NoColour});
        w.WeatherLabels.push_back({QStringLiteral("LinioweWiTemperatura1ValueLabel"), QStringLiteral("20.00 \u00B0C"),
                              TWeatherColour::NoColour});
        fx.page->WyswietlMeteoRzeczywiste(w);
        QCOMPARE(ctl<QLabel>(*fx.page, "LinioweWiCisnienieValueLabel")->text(), QStringLiteral("1013.2 hPa"));
        QCOMPARE(ctl<QLabel>(*fx.page, "LinioweWiTemperatura1ValueLabel")->text(), QStringLiteral("20.00 \u00B0C"));
        QCOMPARE(ctl<QLabel>(*fx.page, "Syg1")->property("Obrazek").toString(), QStringLiteral("syg3"));
    }

    void captionsFromTheShippedLanguage()
    {
        // Not opened yet, because the window's captions have to be loaded first. The quantity and
        // axis lists are checked after LinioweStart(), which runs once the language is in place.
        Fixture fx(false);
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(fx.form.get(), id));
        // The design's Polish material names give way to the English ones.
        QCOMPARE(ctl<QComboBox>(*fx.page, "LinioweMaterialTypComboBox")->itemText(_stal), QStringLiteral("Steel"));
        QCOMPARE(ctl<QComboBox>(*fx.page, "LinioweMaterialTypComboBox")->itemText(_uzytkownik), QStringLiteral("User"));
        QCOMPARE(ctl<QTabWidget>(*fx.page, "LiniowePageControl")->tabText(ctl<QTabWidget>(*fx.page, "LiniowePageControl")->indexOf(
                     ctl<QWidget>(*fx.page, "LinioweAkcelerometrTabSheet"))),
                 QStringLiteral("Accelerometer"));
        fx.page->LinioweStart();
        QCOMPARE(ctl<QComboBox>(*fx.page, "LiniowePomiarTypComboBox")->itemText(_lq_distance3d_abs), QStringLiteral("Distance 3D ABS"));
        QCOMPARE(ctl<QComboBox>(*fx.page, "LiniowePomiarOsComboBox")->itemText(0), QStringLiteral("X axis"));
    }

    // ------------------------------------------------ other displays

    void accelerometerLabels()
    {
        Fixture fx;
        // The first value goes to the rotation label and the second to the inclination, which the
        // differing signs make plain. Both are shown with one decimal, so -3.26 becomes -3.3.
        headState().XYZ_Kat.set({12.345, -3.26});
        fx.page->controller().WyswietlXYZ();
        QCOMPARE(ctl<QLabel>(*fx.page, "LinioweNachylenieWartoscLabel")->text(), QStringLiteral("-3.3 \u00B0"));
        QCOMPARE(ctl<QLabel>(*fx.page, "LinioweObrotWartoscLabel")->text(), QStringLiteral("12.3 \u00B0"));
        // These labels follow the program's separator at the next update, unlike the large reading
        // tested below, which keeps its point.
        setDecimalSeparator(QLatin1Char(','));
        fx.page->controller().WyswietlXYZ();
        QCOMPARE(ctl<QLabel>(*fx.page, "LinioweObrotWartoscLabel")->text(), QStringLiteral("12,3 \u00B0"));
    }

    void readingKeepsItsOwnSeparator()
    {
        // The program's separator is a comma; the large reading writes a
        // point and painting it changes nothing program-wide.
        setDecimalSeparator(QLatin1Char(','));
        Fixture fx;
        fx.page->resize(1000, 700);
        TMeasuredValue w;
        w.strona = TPage::Linear;
        w.Wartosc_Real = 2.5;
        fx.page->controller().WyswietlanieWartoscPomiarowa(w);
        QCOMPARE(ctl<TDisplay>(*fx.page, "LinioweWyswietlaczDisplay")->DisplayText(), QStringLiteral("2.500"));
        // Grabbing the page renders it into a picture and so runs the paint code without a visible
        // window. Had painting switched the global separator to a point and left it there, the
        // next check would notice.
        fx.page->grab();
        QCOMPARE(decimalSeparator(), QLatin1Char(','));
    }

    void manualAcceptAndSpreadsheet()
    {
        // Declared before the fixture, so it is destroyed after the window and is still there
        // should the page report something while closing. It records the messages instead of
        // opening a dialogue that would wait for an answer.
        TScriptedMessenger msg;
        setMessenger(&msg);
        Fixture fx(false);
        fx.ph.ole = true;
        fx.page->setHooks(fx.ph.hooks());
        fx.page->LinioweStart();
        QVERIFY(ctl<QToolButton>(*fx.page, "LinioweExcelSpeedButton")->isEnabled());

        fx.form->PreviewKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCOMPARE(fx.ph.zalicz, 1);

        // The server does not start: the button comes up with an error.
        QTest::mouseClick(ctl<QToolButton>(*fx.page, "LinioweCalcSpeedButton"), Qt::LeftButton);
        QVERIFY(!ctl<QToolButton>(*fx.page, "LinioweCalcSpeedButton")->isChecked());
        QCOMPARE(msg.asked.size(), 1);
        QCOMPARE(msg.asked[0].kind, TMsgKind::Error);
        // The program's name in the text shows that the Calc button was handled as Calc, which the
        // shared counters of PageHooks cannot tell.
        QVERIFY(msg.asked[0].text.contains(QStringLiteral("Calc (OpenOffice)")));

        // It starts; an accepted reading adds a row once; a failed row
        // releases the button.
        fx.ph.oleStart = true;
        fx.page->setHooks(fx.ph.hooks());
        QTest::mouseClick(ctl<QToolButton>(*fx.page, "LinioweCalcSpeedButton"), Qt::LeftButton);
        QVERIFY(ctl<QToolButton>(*fx.page, "LinioweCalcSpeedButton")->isChecked());
        TMeasurementState stan;
        // Stands for a reading accepted by remote control. StepTick() clears the request, so the
        // same one is not taken twice, and leaves the export to the timer.
        stan.Zdalne_Zaliczenie = true;
        captureStep(TPage::Linear)->StepTick(stan);
        QVERIFY(!stan.Zdalne_Zaliczenie.load());
        QVERIFY(ctl<QTimer>(*fx.page, "DodajWartoscOleTimer")->isActive());
        // The timer's handler is called directly so the test need not wait for it. It has to stop
        // the timer itself, since otherwise it would fire again and add the same reading once
        // more.
        fx.page->controller().DodajWartoscOleTimerTimer();
        QVERIFY(!ctl<QTimer>(*fx.page, "DodajWartoscOleTimer")->isActive());
        QCOMPARE(fx.ph.oleAdds, 1);
        // The hook still answers false for adding a row, so the row fails: the button is released
        // and a second message follows the one from the failed start.
        QVERIFY(!ctl<QToolButton>(*fx.page, "LinioweCalcSpeedButton")->isChecked());
        QCOMPARE(msg.asked.size(), 2);

        // Angles are not exported.
        fx.quantity(_lq_angle);
        QVERIFY(!ctl<QToolButton>(*fx.page, "LinioweExcelSpeedButton")->isEnabled());
    }
};

QTEST_MAIN(TestLinearPage)
#include "test_linearpage.moc"
