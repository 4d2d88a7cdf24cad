/*
 * Qt Test suite for the status bar under a measurement window and the texts and unit captions that
 * go with it. Many tests fill a plain state struct, make one call, and compare pixel colours,
 * strings or recorded head frames, with no head or main window involved. The bar reads its state
 * through a callback into the member stan, so a test changes stan, repaints and samples a corner
 * of a field. A few tests go through the program's globals instead, and the longest one drives a
 * simulated head through loss and recovery on nine pages. skyvane_reconnect_time is a global that
 * a repaint can clear and a click can set, so it is zeroed before each test.
 */
#include "app/page.h"
#include "app/pages/continuous/dccontroller.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/statusbar.h"
#include "app/unitcaptions.h"

#include "core/global.h"
#include "core/language.h"
#include "link/connection.h"
#include "link/headlink.h"
#include "link/sendtable.h"
#include "tests/support/waits.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"

#include "tests/support/globalstate.h"
#include "tests/support/shipped_language.h"
#include "tests/support/simulatedhead.h"

#include <QtCore/QMap>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <tuple>
#include <vector>

using namespace zyl;

namespace {

using Frame = std::tuple<int, int, int, int>;

// A page entered and its run started, as the operator does.
using TRunStart = std::function<void(TMainForm&)>;

// Finds the page by its type, so it suits page classes that stand for one page. TDPPage serves
// both the DP and the DP 3D page, and the second is therefore fetched by its page id further down.
template <class P>
auto& controllerOf(TMainForm& f)
{
    return f.pageOf<P>()->controller();
}

// Installed as the Button colour of the bar's palette in init(), so a field without a status
// colour must match it exactly.
const QColor Grey(200, 200, 200);
const QColor R = StatusRed;
const QColor G = StatusGreen;
const QColor Y = StatusYellow;
const QColor O = StatusOrange;

// Records what UstawJednostki sets, and answers tag/precision reads.
class FakeCaptions : public IUnitCaptions {
public:
    // All maps are keyed by the widget's object name. A second call for the same name replaces the
    // first, so a test sees the final setting and not the sequence. Whether a name was touched at
    // all can be asked with contains().
    QMap<QString, QString> text;
    QMap<QString, int> digitsMax;
    QMap<QString, int> tags;
    QMap<QString, int> precisions;
    QMap<QString, TEditSettings> edits;
    QMap<QString, bool> enabled;

    void setText(const QString& n, const QString& t) override { text[n] = t; }
    void setDigitsMax(const QString& n, int m) override { digitsMax[n] = m; }
    // A name that was not preset answers -1, which cannot be mistaken for a real setting of 0
    // digits.
    int digitsTag(const QString& n) const override { return tags.value(n, -1); }
    void setDigitsTag(const QString& n, int t) override { tags[n] = t; }
    int precision(const QString& n) const override { return precisions.value(n, -1); }
    void setPrecision(const QString& n, int p) override { precisions[n] = p; }
    void setEdit(const QString& n, const TEditSettings& e) override { edits[n] = e; }
    void setEnabled(const QString& n, bool on) override { enabled[n] = on; }
};

// The returned function keeps a reference to the vector, so the vector must outlive it. Each call
// answers true, as if the frame had been sent, and the frames stay in sending order.
TSendFrameFn recorder(std::vector<Frame>& out)
{
    return [&out](int c, int r, int h, int l) {
        out.emplace_back(c, r, h, l);
        return true;
    };
}

} // namespace

// Needed so that a start function can be a column of a test data table and be fetched again. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TRunStart)

class TestStatusBar : public QObject {
    Q_OBJECT

    std::unique_ptr<TLinearStatusBar> bar;
    // What the bar shows in most tests. The state source set in init() returns a copy of it at
    // each call, so a change takes effect with the next repaint.
    TStatusBarState stan;

    // Runs the bar's own refresh before the picture is taken, so a check after paint() covers the
    // pixels as well as side effects such as the cleared reconnect time and the reading colour
    // passed to the hook.
    QImage paint()
    {
        bar->StatusBarRepaint();
        return bar->grab().toImage();
    }
    // A corner pixel of the field: away from the centred text.
    QColor fieldColour(const QImage& img, int panel)
    {
        const QRect r = bar->panelRect(panel);
        return img.pixelColor(r.left() + 2, r.top() + 2);
    }

private Q_SLOTS:
    // Many expected strings are built with the same WyswietlString lookup as the code under test.
    // With no texts loaded both sides would be empty and compare equal, so the run stops here if a
    // known key yields nothing.
    void initTestCase()
    {
        Jezyk_ID = QStringLiteral("en");
        QVERIFY(testsupport::useShippedEnglish());
        QVERIFY(!WyswietlString(QStringLiteral("StatusBarConn")).isEmpty());
    }

    void cleanupTestCase() { SetLanguageFolders({}); }

    // Qt Test calls this before every test function and again for each data row, so no row sees
    // the bar or the state left by the one before.
    void init()
    {
        bar = std::make_unique<TLinearStatusBar>();
        // Fixed colours keep the tests independent of the desktop theme: grey fields are compared
        // exactly, and fieldTexts finds the text by looking for near-black pixels.
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Button, Grey);
        pal.setColor(QPalette::ButtonText, Qt::black);
        bar->setPalette(pal);
        // 600 pixels over six fields gives 100 each, the width that layout() checks.
        bar->resize(600, 26);
        stan = TStatusBarState{};
        bar->setStateSource([this] { return stan; });
        bar->show();
        // StatusBarRepaint does nothing on a hidden bar, so the tests may not start before the
        // window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(bar.get(), kTestWaitMs));
        skyvane_reconnect_time = 0;
    }

    // Hooks and actions that a test installs hold references to its local variables, so the bar
    // must not live on into the next test.
    void cleanup() { bar.reset(); }

    void layout()
    {
        QCOMPARE(bar->objectName(), QStringLiteral("LinioweStatusBar"));
        QCOMPARE(bar->height(), 26);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(bar->panelRect(i).width(), 100);
        // 605 / 6 is 100 with 5 pixels over. The last field keeps its 100 and does not take the
        // remainder, unlike the last column of the bars from WyswietlanieStatus.
        bar->resize(605, 26);
        QCOMPARE(bar->panelWidths()[5], 100);
    }

    // Fields 0-3 for every message kind, in both blink phases.
    void linkLaserSignalVelocity_data()
    {
        // The kind travels as a plain number and is cast back in the test. blink is the value
        // given to Stabilizacja_warning, which selects the half of the flashing that is painted.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("blink");
        QTest::addColumn<QList<QColor>>("want");
        auto row = [](int k, bool b, QList<QColor> w) {
            QTest::addRow("kind%d%s", k, b ? "-blink" : "") << k << b << w;
        };
        row(0, false, {G, G, G, G});
        // A fault greys the fields that depend on it: without a link nothing is known of laser,
        // signal or velocity, and in the next row a red laser field greys the two after it.
        row(1, false, {R, Grey, Grey, Grey});
        row(2, false, {G, R, Grey, Grey});
        row(3, false, {G, Grey, Grey, Grey});
        // A flashing fault takes two rows, one for each phase. Kind 3 alternates grey and red in
        // the laser field, while kind 12 at the end alternates yellow and red. A steady colour is
        // listed for one phase.
        row(3, true, {G, R, Grey, Grey});
        row(4, false, {G, Y, G, G});
        row(5, false, {G, G, G, Grey});
        row(5, true, {G, G, G, R});
        row(6, false, {G, G, Grey, G});
        row(6, true, {G, G, R, G});
        row(7, false, {G, G, Y, G});
        // Kinds 8, 10 and 11 leave the first four fields green, just as kind 0 does.
        row(8, false, {G, G, G, G});
        // signal and velocity flash in turn
        row(9, false, {G, G, Grey, R});
        row(9, true, {G, G, R, Grey});
        row(10, false, {G, G, G, G});
        row(11, false, {G, G, G, G});
        row(12, false, {G, Y, Grey, Grey});
        row(12, true, {G, R, Grey, Grey});
    }
    void linkLaserSignalVelocity()
    {
        QFETCH(int, kind);
        QFETCH(bool, blink);
        QFETCH(QList<QColor>, want);
        stan.Typ_Komunikat = TTyp_Komunikat(kind);
        stan.Stabilizacja_warning = blink;
        const QImage img = paint();
        // Fields 4 and 5 are left out because they also depend on the sensor and rotary flags,
        // which have tests of their own.
        for (int p = 0; p < 4; ++p)
            QCOMPARE(fieldColour(img, p), want[p]);
    }

    void velocityOrangeOnlyWithHighVelocityModeOn()
    {
        stan.Typ_Komunikat = _brakbledu;
        // High velocity being available is not enough, so the field stays green here. It turns
        // orange once the mode is enabled, keeps that under a signal warning, and still goes grey
        // under _error_glowica_on, because the kind outranks the mode.
        stan.superSpeedAvailable = true;
        QCOMPARE(fieldColour(paint(), 3), G);
        stan.superSpeedEnabled = true;
        QCOMPARE(fieldColour(paint(), 3), O);
        stan.Typ_Komunikat = _warning_sygnal;
        QCOMPARE(fieldColour(paint(), 3), O);
        stan.Typ_Komunikat = _error_glowica_on;
        QCOMPARE(fieldColour(paint(), 3), Grey);
    }

    void sensorsField()
    {
        // Without a link the field is grey even though the sensor flag is still set, so a stale
        // flag cannot make it look alive.
        stan.Typ_Komunikat = _error_polaczenie;
        stan.SkyvaneTempOn = true;
        QCOMPARE(fieldColour(paint(), 4), Grey);

        stan.Typ_Komunikat = _brakbledu;
        stan.SkyvaneTempOn = false;
        QCOMPARE(fieldColour(paint(), 4), Y);
        // a reconnect under way flashes green/yellow
        stan.skyvane_reconnect_time = 1234;
        stan.skyvane_reconnect_status = true;
        QCOMPARE(fieldColour(paint(), 4), G);
        stan.skyvane_reconnect_status = false;
        QCOMPARE(fieldColour(paint(), 4), Y);

        // a sensor reports: the reconnect is over
        skyvane_reconnect_time = 1234;
        // There are two reconnect times: the copy in stan, which drives the flashing, and the
        // global, which was set just above. Painting with a sensor reporting clears the global,
        // and that is what the load() below checks.
        stan.SkyvaneTempOn = true;
        stan.TempInRange = false;
        QCOMPARE(fieldColour(paint(), 4), O);
        QCOMPARE(skyvane_reconnect_time.load(), 0u);
        stan.TempInRange = true;
        QCOMPARE(fieldColour(paint(), 4), G);
    }

    // Two results come from the same state: the colour of field 5 and the colour handed to the
    // reading's hook. The reading turns orange in one combination, a rotary table present and
    // measuring with its link down, and is yellow otherwise. The first two cases show that the
    // kind can override the flags, since present and linked would by itself give a green field.
    void rotaryFieldAndReadingColour()
    {
        QList<QColor> readings;
        bar->setReadingColourHook([&](const QColor& c) { readings << c; });
        struct Case { int kind; bool present, link, pomiar; QColor field, reading; };
        const Case cases[] = {
            {_error_polaczenie, true, true, false, Y, Y},
            {_error_rotary_present, true, true, false, Grey, Y},
            {_error_rotary_link, true, false, true, Y, StatusDisplayOrange},
            {_brakbledu, false, false, true, Grey, Y},
            {_brakbledu, true, true, true, G, Y},
            {_brakbledu, true, false, false, Y, Y},
            {_brakbledu, true, false, true, Y, StatusDisplayOrange},
        };
        for (const Case& c : cases) {
            stan.Typ_Komunikat = TTyp_Komunikat(c.kind);
            stan.Is_Rotary_Present = c.present;
            stan.Is_Rotary_Link = c.link;
            stan.Is_Rotary_Pomiar = c.pomiar;
            // Emptied for each case so that the check below proves the hook was called for this
            // state and not for the previous one.
            readings.clear();
            QCOMPARE(fieldColour(paint(), 5), c.field);
            QVERIFY(!readings.isEmpty());
            // One paint() can report the colour more than once, so the last report is the one that
            // counts.
            QCOMPARE(readings.last(), c.reading);
        }
    }

    // Each field shows its language text, centred.
    void fieldTexts()
    {
        stan.Typ_Komunikat = _brakbledu;
        const QImage img = paint();
        for (int p = 0; p < 6; ++p) {
            const QRect r = bar->panelRect(p);
            // The bounds start crossed over, left at the right edge and right at the left edge, so
            // the first dark pixel sets both.
            int left = r.right(), right = r.left(), n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (img.pixelColor(x, y).lightness() < 60) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        ++n;
                    }
            // The count comes before the position check because without dark pixels the crossed
            // bounds would still average to the centre and pass as centred text.
            QVERIFY2(n > 20, qPrintable(QStringLiteral("no text in field %1").arg(p)));
            const int mid = (left + right) / 2;
            // The outline of the letters is rarely symmetrical, hence the tolerance of 4 pixels
            // around the middle of the field.
            QVERIFY(std::abs(mid - r.center().x()) <= 4);
        }
        // and a missing key paints no text
        SetLanguageFolders({});
        Lista_Jezyk().Clear();
        const QImage empty = paint();
        const QRect r = bar->panelRect(0);
        // Scanning one line is enough here, because centred text would cross the middle row of the
        // field.
        bool dark = false;
        for (int x = r.left(); x <= r.right(); ++x)
            dark |= empty.pixelColor(x, r.center().y()).lightness() < 60;
        QVERIFY(!dark);
        // The language table is shared by the whole program, so the tests that follow would find
        // no texts without this reload.
        QVERIFY(testsupport::useShippedEnglish());
    }

    void panelUnderX()
    {
        // A boundary belongs to the field on its right: x = 99 is still field 0 and x = 100 is
        // field 1. A position past the end, such as 5000, counts as the last field.
        const std::array<int, 6> w{100, 100, 100, 100, 100, 100};
        QCOMPARE(PanelUnderX(0, w), 0);
        QCOMPARE(PanelUnderX(99, w), 0);
        QCOMPARE(PanelUnderX(100, w), 1);
        QCOMPARE(PanelUnderX(599, w), 5);
        QCOMPARE(PanelUnderX(5000, w), 5);
    }

    // Checks what a click on each field does for a given message kind. Frames to the head go into
    // one list and the other calls into another by name, so both the choice of action and the
    // order within each list can be compared.
    void repairActions()
    {
        std::vector<Frame> frames;
        QStringList calls;
        TStatusBarActions a;
        a.SendFrame = recorder(frames);
        a.KonfiguracjaOn = [&] { calls << "config"; };
        a.RestartOknaPomiarowego = [&] { calls << "restart"; };
        a.LinearMessage = [&](const QString& t) { calls << "msg:" + t; };
        a.RotaryLinkClick = [&] { calls << "rotary"; };
        a.WaitAction = [&](int ms) { calls << QStringLiteral("wait%1").arg(ms); };
        // A fixed clock makes the stored reconnect time predictable: it must be exactly 777 after
        // the click that starts one.
        a.Tick = [] { return 777u; };
        bar->setActions(a);

        // Sends a real mouse click to the centre of the field, so finding the field under the
        // pointer is tested along with the action. Both records are emptied first, so the checks
        // afterwards see this click alone.
        auto click = [&](int panel, int kind, bool tempOn = true) {
            frames.clear();
            calls.clear();
            stan.Typ_Komunikat = TTyp_Komunikat(kind);
            stan.SkyvaneTempOn = tempOn;
            QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->panelRect(panel).center());
        };

        click(0, _error_polaczenie);
        QCOMPARE(calls, QStringList{"config"});
        click(0, _brakbledu);
        QVERIFY(calls.isEmpty());

        // The stabilisation warning sends two frames and nothing else. _error_glowica_on sends one
        // different frame, waits twice for 50 ms, restarts the measurement window and only then
        // shows the message.
        click(1, _warning_stabilizacja);
        QCOMPARE(frames, (std::vector<Frame>{{176, 144, 0, 0}, {173, 100, 10, 0}}));
        QVERIFY(calls.isEmpty());
        click(1, _error_glowica_on);
        QCOMPARE(frames, (std::vector<Frame>{{176, 145, 0, 0}}));
        QCOMPARE(calls, (QStringList{"wait50", "wait50", "restart",
                                     "msg:" + WyswietlString(QStringLiteral("InfoLasTrakWygrz"))}));
        // The prefix "msg:" has 4 characters, so a length over 10 proves that the message itself
        // was not an empty text on both sides of the comparison above.
        QVERIFY(calls.last().size() > 10);
        click(1, _brakbledu);
        QVERIFY(frames.empty() && calls.isEmpty());

        for (int panel : {2, 3}) {
            // These are the kinds that flash red in the velocity field (5), the signal field (6)
            // or both in turn (9). A click on either field restarts for all three, so the operator
            // need not hit the one that flashes.
            for (int k : {5, 6, 9}) {
                click(panel, k);
                QCOMPARE(calls, QStringList{"restart"});
            }
            click(panel, _warning_sygnal);
            QVERIFY(calls.isEmpty());
        }

        // With a sensor reporting there is nothing to reconnect: no frame goes out and the time
        // stays 0.
        skyvane_reconnect_time = 0;
        click(4, _brakbledu, true);
        QVERIFY(frames.empty());
        QCOMPARE(skyvane_reconnect_time.load(), 0u);
        // With no sensor reporting, the click sends one frame and stores the clock's value, which
        // marks the reconnect as under way.
        click(4, _brakbledu, false);
        QCOMPARE(frames, (std::vector<Frame>{{176, 127, 0, 0}}));
        QCOMPARE(skyvane_reconnect_time.load(), 777u);
        skyvane_reconnect_time = 0;

        click(5, _error_rotary_link);
        // The rotary link is handled before the restart. With _error_rotary_present the same click
        // does nothing.
        QCOMPARE(calls, (QStringList{"rotary", "restart"}));
        click(5, _error_rotary_present);
        QVERIFY(calls.isEmpty());
    }

    void hintTable()
    {
        // Titles centred, rows left-aligned, every line of one length.
        const std::array<QString, 6> t{QStringLiteral("A|B"), QStringLiteral("xx|yyy"), {}, {}, {}, {}};
        // Both cells are six characters wide here. "xx" has one space before it and three after,
        // "yyy" one and two, and the single-letter titles three and two. The four empty entries
        // add no lines.
        QCOMPARE(TableFromTexts(t), QStringLiteral("|   A  |   B  |\r\n"
                                                    "|------+------|\r\n"
                                                    "| xx   | yyy  |"));

        // A long first column in a row and a row without "|" widen the table.
        const std::array<QString, 6> u{QStringLiteral("Colour|Meaning"),
                                       QStringLiteral("Red / yellow|Overheated"),
                                       QStringLiteral("no separator at all here, a long one"),
                                       {}, QStringLiteral("G|ok"), {}};
        // Five lines come from four non-empty entries plus the rule under the title. The empty
        // entry between two filled ones leaves no gap, so "G|ok" is the line at index 4.
        const QStringList lines = TableFromTexts(u).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);
        for (const QString& l : lines)
            QCOMPARE(l.size(), lines[0].size());
        QVERIFY(lines[2].startsWith(QStringLiteral("| Red / yellow")));
        // A text without a separator goes into the second column and leaves the first one blank.
        QVERIFY(lines[3].contains(QStringLiteral("| no separator at all here, a long one")));
        // The blank cell is 16 characters wide, one leading space and 15 more: the 12 characters
        // of "Red / yellow" plus 4 of padding.
        QVERIFY(lines[3].startsWith(QStringLiteral("| ") + QString(15, QLatin1Char(' ')) + QLatin1Char('|')));

        // The sensors field takes the live weather captions for its last rows.
        const QString s = tabelka(4, {"21.0", "21.5", "--", "20.1", "1013.2 hPa", "45%"});
        // The six captions fill the places T1, T2, T3, AT, P and H in the order they are passed. A
        // caption such as "--" is shown as it stands.
        QVERIFY(s.contains(QStringLiteral("T1 21.0  T2 21.5  T3 --")));
        QVERIFY(s.contains(QStringLiteral("AT 20.1  P 1013.2 hPa  H 45%")));
        QVERIFY(s.startsWith(QStringLiteral("|")));
        QVERIFY(s.contains(WyswietlString(QStringLiteral("StatusSen1")).section('|', 1)));
        // Fields are numbered 0 to 5, and an index past the end gives an empty text.
        QVERIFY(tabelka(6).isEmpty());
    }

    void unitCaptionsDistance_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("linearMax");
        QTest::addColumn<int>("posMax");
        QTest::addColumn<int>("strMax");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("deviationDigits");  // the straightness chart readings
        // Columns three to five are the largest number of decimals the operator may choose.
        // Extended precision adds two on the linear and straightness pages, 5 to 7 and 4 to 6 for
        // millimetres, and leaves the positioning page at 7. The mils rows follow the same pattern
        // from 3, 5 and 2.
        QTest::newRow("mm") << int(_mm) << false << 5 << 7 << 4 << QStringLiteral("mm") << 0;
        QTest::newRow("mm-1nm") << int(_mm) << true << 7 << 7 << 6 << QStringLiteral("mm") << 1;
        QTest::newRow("um") << int(_um) << false << 2 << 4 << 1 << QStringLiteral("\u00B5m") << 0;
        QTest::newRow("inch") << int(_inch) << false << 7 << 9 << 6 << QStringLiteral("inch") << 0;
        // Deviations in mils: the same decimals as in micrometres.
        QTest::newRow("mils") << int(_mils) << false << 3 << 5 << 2 << QStringLiteral("mils") << 0;
        QTest::newRow("mils-1nm") << int(_mils) << true << 5 << 5 << 4 << QStringLiteral("mils") << 1;
    }
    // Runs UstawJednostki once in distance mode against the recording captions and checks the
    // limits, captions and edit settings it made on the linear, positioning and straightness
    // pages.
    void unitCaptionsDistance()
    {
        QFETCH(int, unit);
        QFETCH(bool, extended);
        QFETCH(int, linearMax);
        QFETCH(int, posMax);
        QFETCH(int, strMax);
        QFETCH(QString, caption);
        QFETCH(int, deviationDigits);
        TUnitsState s;
        s.Typ_Pomiar = _dystans;
        s.Dystans_Unit = s.u = s.u1 = TDystans_Unit(unit);
        s.Rozszerzona_Precyzja = extended;
        s.LinearStartPoint = 12.5;
        FakeCaptions ui;
        // The decimals now in use are inputs and come from different places: the linear page's
        // from a tag, the positioning page's from the precision of its display. The values 3 and 2
        // differ so that a mix-up shows in the start point checks below.
        ui.tags["LinioweWyswietlaczCyfryUpDown"] = 3;
        ui.precisions["PozycjonowanieWyswietlaczMierzonaDisplay"] = 2;
        std::vector<Frame> frames;
        UstawJednostki(s, ui, recorder(frames));

        QCOMPARE(ui.digitsMax["LinioweWyswietlaczCyfryUpDown"], linearMax);
        QCOMPARE(ui.digitsMax["PozycjonowanieWyswietlaczMierzonaCyfryUpDown"], posMax);
        QCOMPARE(ui.digitsMax["ProstoliniowoscWyswietlaczCyfryUpDown"], strMax);
        // The positioning digits control receives the 2 read from the display, so control and
        // display agree.
        QCOMPARE(ui.tags["PozycjonowanieWyswietlaczMierzonaCyfryUpDown"], 2);
        QCOMPARE(ui.text["LinioweWyswietlaczJednostkaValueLabel"], caption);
        QCOMPARE(ui.text["ProstoliniowoscWyswietlaczJednostkaLabel"], caption);
        QCOMPARE(ui.text["ProstoliniowoscWykresPionowyJednostkaLabel"], caption);
        QCOMPARE(ui.text["PozycjonowanieWyswietlaczMierzonaLabel"],
                 WyswietlString(QStringLiteral("InfoWartMierz")) + " [" + caption + "]");
        QCOMPARE(ui.text["PozycjonowanieWyswietlaczZadanaLabel"],
                 WyswietlString(QStringLiteral("InfoWartZad")) + " [" + caption + "]");
        QCOMPARE(ui.precisions["ProstoliniowoscWykresPoziomyDisplay"], deviationDigits);
        QCOMPARE(ui.precisions["ProstoliniowoscWykresPionowyDisplay"], deviationDigits);

        const TEditSettings lin = ui.edits["LinioweParametryPunktStartowyRealSpinEdit"];
        QCOMPARE(*lin.precision, 3);
        // The range is plus and minus 50000 before conversion, so the limits follow the unit while
        // the length they allow stays the same.
        QCOMPARE(*lin.min, DystToDystUnit(TDystans_Unit(unit), -50000.0));
        QCOMPARE(*lin.max, DystToDystUnit(TDystans_Unit(unit), 50000.0));
        QCOMPARE(*lin.value, 12.5);  // the linear page's own, already in the unit
        QVERIFY(ui.enabled["LinioweParametryPunktStartowyRealSpinEdit"]);
        // The positioning page keeps its own points: only their format here.
        for (const char* n : {"PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit",
                              "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit"}) {
            const TEditSettings e = ui.edits[QString::fromLatin1(n)];
            QCOMPARE(*e.precision, 2);
            QCOMPARE(*e.max, DystToDystUnit(TDystans_Unit(unit), 50000.0));
            QVERIFY(!e.value.has_value());
        }
    }

    // Tries each velocity unit with and without extended precision. In velocity mode the linear
    // page shows the velocity unit too, so both pages are checked.
    void unitCaptionsVelocity()
    {
        const std::pair<TDystans_Unit, int> units[] = {{_mm_s, 3}, {_mm_min, 4}, {_m_s, 5},
                                                        {_m_min, 6}, {_inch_s, 5}, {_inch_min, 6}};
        for (auto [unit, digits] : units) {
            for (bool e : {false, true}) {
                TUnitsState s;
                s.Typ_Pomiar = _predkosc;
                s.Predkosc_Unit = unit;
                s.Rozszerzona_Precyzja = e;
                FakeCaptions ui;
                std::vector<Frame> frames;
                UstawJednostki(s, ui, recorder(frames));
                const QString ut = DYSTANS_UNIT_STRING[unit].toString();
                // Extended precision adds one decimal on the linear page and none on the velocity
                // page: for _mm_s that is 4 and 3. The start point edit below keeps the plain
                // number.
                QCOMPARE(ui.digitsMax["LinioweWyswietlaczCyfryUpDown"], digits + (e ? 1 : 0));
                QCOMPARE(ui.digitsMax["PredkoscWyswietlaczCyfryUpDown"], digits);
                QCOMPARE(*ui.edits["LinioweParametryPunktStartowyRealSpinEdit"].precision, digits);
                QCOMPARE(ui.text["LinioweWyswietlaczJednostkaValueLabel"], ut);
                QCOMPARE(ui.text["PredkoscWyswietlaczJednostkaLabel"],
                         WyswietlString(QStringLiteral("InfoPred")) + "  [" + ut + "]");
                QVERIFY(!ui.enabled["LinioweParametryPunktStartowyRealSpinEdit"]);
                // The caption must not be written at all in velocity mode. contains() tells that
                // apart from a caption that was set to an empty text.
                QVERIFY(!ui.text.contains("PozycjonowanieWyswietlaczMierzonaLabel"));
            }
        }
    }

    void unitCaptionsAngleAndWollaston()
    {
        // digits is the number of decimals without extended precision. L is the start point's
        // limit before conversion, and it is 0 in the rows that do not reach the limit check.
        struct Case { int typ; TDystans_Unit unit; bool rotary; int digits; double L; };
        const Case cases[] = {
            {_kat, _asec, false, 1, 0}, {_kat, _aurad, true, 1, 6283185308.0},
            {_kat, _dyst_deg, true, 4, 1296000000.0}, {_kat, _asec, true, 1, 1296000000.0},
            {_wollaston, _um, false, 1, 0}, {_wollaston, _mils, true, 0, 0},
        };
        for (const Case& c : cases) {
            TUnitsState s;
            s.Typ_Pomiar = TTyp_Pomiar(c.typ);
            (c.typ == _kat ? s.Kat_Unit : s.Wollaston_Unit) = c.unit;
            s.u = c.unit;
            s.Is_Rotary_Present = c.rotary;
            // Extended precision is on in all the cases, so the linear page must allow one decimal
            // more than the table says, 5 for _dyst_deg, while the straightness page stays at the
            // table's 4.
            s.Rozszerzona_Precyzja = true;
            s.LinearStartPoint = 90.0;
            FakeCaptions ui;
            std::vector<Frame> frames;
            UstawJednostki(s, ui, recorder(frames));
            const QString ut = DYSTANS_UNIT_STRING[c.unit].toString();
            QCOMPARE(ui.digitsMax["LinioweWyswietlaczCyfryUpDown"], c.digits + 1);
            QCOMPARE(ui.digitsMax["ProstoliniowoscWyswietlaczCyfryUpDown"], c.digits);
            QCOMPARE(ui.text["LinioweWyswietlaczJednostkaValueLabel"], ut);
            QCOMPARE(ui.text["ProstoliniowoscWyswietlaczJednostkaLabel"], ut);
            // A start point can be entered for an angle measured with a rotary table. The
            // Wollaston row with the table present shows that the table alone is not enough.
            const bool enabled = c.typ == _kat && c.rotary;
            QCOMPARE(ui.enabled["LinioweParametryPunktStartowyRealSpinEdit"], enabled);
            const QString posStart = "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit";
            // Otherwise the positioning page's start point is not touched, not even its format.
            QCOMPARE(ui.edits.contains(posStart), enabled);
            if (enabled) {
                const TEditSettings e = ui.edits[posStart];
                QCOMPARE(*e.precision, c.digits + 1);
                QCOMPARE(*e.max, DystToDystUnit(c.unit, c.L));
                QCOMPARE(*e.min, -DystToDystUnit(c.unit, c.L));
                QVERIFY(!e.value);
                QVERIFY(!ui.edits["PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit"].value);
            }
        }
    }

    // Real widgets found by name; absent pages are skipped.
    // The bar read from the program's state: with the link down it shows
    // "no link" whatever kind a page start or the signal thread left, and
    // with the link up never "no link", which only the time before it came
    // up can have left (a page that does not read the head derives none).
    void noLinkOutranksTheLastDerivedKind_data()
    {
        // The first two columns are the flags that must both be set for the link to count as up.
        // The first three rows cover the ways this fails, and each must show kind 1 whatever kind
        // was left behind. With the link up, kind 6 passes through and a leftover 1 becomes 0.
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("polaczenie");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("shown");
        QTest::newRow("page start, no link") << false << false << 0 << 1;
        QTest::newRow("port open, start-up not done") << false << true << 0 << 1;
        QTest::newRow("link closed, system flag left") << true << false << 6 << 1;
        QTest::newRow("link up, no error") << true << true << 0 << 0;
        QTest::newRow("link up, weak signal") << true << true << 6 << 6;
        QTest::newRow("link up, no-link kind left from the start") << true << true << 1 << 0;
    }
    void noLinkOutranksTheLastDerivedKind()
    {
        QFETCH(bool, system);
        QFETCH(bool, polaczenie);
        QFETCH(int, kind);
        QFETCH(int, shown);
        // Put back also when a comparison below fails and leaves early.
        testsupport::TGlobalState globals;
        globals.set(Is_System, system);
        globals.set(Is_Polaczenie, polaczenie);
        globals.set(Typ_Komunikat, TTyp_Komunikat(kind));
        QCOMPARE(int(StatusBarStateFromGlobals().Typ_Komunikat), shown);

        // Without a source of its own the bar reads the program's globals, so the picture checks
        // the same derivation as the direct call above.
        bar->setStateSource({});
        const QImage img = paint();
        if (shown == _error_polaczenie) {
            // Link red, laser, signal, velocity and sensors grey, rotary yellow.
            const QList<QColor> want{R, Grey, Grey, Grey, Grey, Y};
            for (int p = 0; p < 6; ++p)
                QCOMPARE(fieldColour(img, p), want[p]);
        } else {
            // The other fields depend on the kind of the row, so the link field is the one that
            // can be compared for all of them.
            QCOMPARE(fieldColour(img, 0), G);
        }
    }

    // Runs UstawJednostki against real widgets that the adapter finds under root by object name.
    // Five of them exist here and the names without a widget must do no harm.
    void widgetAdapter()
    {
        QWidget root;
        auto* label = new QLabel(&root);
        label->setObjectName("LinioweWyswietlaczJednostkaValueLabel");
        auto* digits = new QSpinBox(&root);
        digits->setObjectName("LinioweWyswietlaczCyfryUpDown");
        // The digits now in use are read from this property, and the start point edit must end up
        // with the same precision of 2.
        digits->setProperty("Tag", 2);
        auto* start = new TOldRealSpinEdit(&root);
        start->setObjectName("LinioweParametryPunktStartowyRealSpinEdit");
        auto* pressure = new TOldRealSpinEdit(&root);
        pressure->setObjectName("LinioweWiCisnienieRealSpinEdit");
        auto* chart = new TDisplay(&root);
        chart->setObjectName("ProstoliniowoscWykresPoziomyDisplay");

        TUnitsState s;
        s.Dystans_Unit = s.u = _um;
        s.Rozszerzona_Precyzja = true;
        s.LinearStartPoint = 250.0;
        s.Cisnienie_Unit = _inHg;
        s.pogoda.Def_Cisnienie = 1000.0;
        TWidgetUnitCaptions ui(&root);
        std::vector<Frame> frames;
        UstawJednostki(s, ui, recorder(frames));

        QCOMPARE(label->text(), QStringLiteral("\u00B5m"));
        // Micrometres allow 2 decimals, and extended precision adds 2 more.
        QCOMPARE(digits->maximum(), 4);
        QCOMPARE(start->Precision(), 2);
        QCOMPARE(start->Value(), 250.0);
        QVERIFY(start->isEnabled());
        QCOMPARE(chart->Precision(), 1);
        // The edit holds a rounded value, so it is compared within a tolerance, while the limit on
        // the next line must match exactly.
        QVERIFY(std::abs(pressure->Value() - Cis_hPa_inHg(1000.0)) < 1e-3);
        QCOMPARE(pressure->MaxValue(), Cis_hPa_inHg(1150.0));
        // The first frame carries the pressure in tenths of a hPa, 1000.0 times 10, although the
        // edit shows it in another unit.
        QCOMPARE(std::get<3>(frames.front()), 10000);
    }

    // A unit number outside the table, above or below it, gets the digits of _mm. A unit of the
    // wrong sort, such as a length asked for as a velocity, gets those of _mm_s.
    void outOfTableUnitsFallBack()
    {
        QCOMPARE(PositionDigits(TDystans_Unit(42)), PositionDigits(_mm));
        QCOMPARE(AngleDigits(TDystans_Unit(-1)), AngleDigits(_mm));
        QCOMPARE(VelocityDigits(_mm), VelocityDigits(_mm_s));
    }

    // The operator sees mmHg and °F; the head still gets 0.1 hPa and 0.01 °C.
    void weatherSentInBaseUnits()
    {
        TUnitsState s;
        s.Cisnienie_Unit = _mmHg;
        s.Temperatura_Unit = _stF;
        s.pogoda.Def_Cisnienie = Cis_mmHg_hPa(750.0);  // typed 750 mmHg
        s.pogoda.Def_Wilgotnosc = 42.5;
        s.pogoda.Def_Temperatura_Powietrza = 20.0;
        s.pogoda.Def_Temperatura_Materialu = 21.255;
        // These flags show in the third number of the weather frames: it is 2 with them cleared
        // here and 0 with the default flags in the next test.
        s.pogoda.PressureSensor = false;
        s.pogoda.HumiditySensor = false;
        s.pogoda.AirTemperatureSensor = false;
        s.pogoda.BaseTemperatureSensor = false;
        FakeCaptions ui;
        std::vector<Frame> frames;
        UstawJednostki(s, ui, recorder(frames));

        const TEditSettings p = ui.edits["LinioweWiCisnienieRealSpinEdit"];
        QVERIFY(std::abs(*p.value - 750.0) < 1e-9);
        QVERIFY(std::abs(*p.min - Cis_hPa_mmHg(700.0)) < 1e-9);
        const TEditSettings t = ui.edits["LinioweWiTemperaturaPowietrzaRealSpinEdit"];
        // 20 °C is 20 * 9 / 5 + 32 = 68 °F. The upper limit of 131 °F below is 55 °C converted the
        // same way.
        QVERIFY(std::abs(*t.value - 68.0) < 1e-9);
        QCOMPARE(*t.max, 131.0);
        QCOMPARE(*ui.edits["LinioweWiWilgotnoscRealSpinEdit"].max, 95.0);

        // Pressure, humidity, air temperature and material temperature go out in this order, each
        // closed by a {176, 200, 0, 0} frame. 750 mmHg is about 999.92 hPa and is sent as 9999
        // tenths. The material temperature of 21.255 °C becomes 2126 and is sent three times,
        // under 202, 203 and 204, before its closing frame.
        const std::vector<Frame> want{
            {176, 205, 2, 9999}, {176, 200, 0, 0},   // 999.9 hPa
            {176, 206, 2, 42}, {176, 200, 0, 0},     // half to even
            {176, 201, 2, 2000}, {176, 200, 0, 0},   // 20.00 °C, not 68 °F
            {176, 202, 2, 2126}, {176, 203, 2, 2126}, {176, 204, 2, 2126}, {176, 200, 0, 0},
        };
        QCOMPARE(frames, want);
    }

    void weatherSensorsTickedAndClamped()
    {
        // Values out of range are brought to the nearest limit before they are scaled: 1200 hPa is
        // sent as 1150.0 hPa and -3 °C as 0. The humidity of 43.5 goes to 44, the even neighbour,
        // just as 42.5 went to 42 in the test above.
        TManualWeather p;
        p.Def_Cisnienie = 1200.0;
        p.Def_Wilgotnosc = 43.5;
        p.Def_Temperatura_Powietrza = -3.0;
        std::vector<Frame> frames;
        SendManualWeather(p, recorder(frames));
        const std::vector<Frame> want{
            {176, 205, 0, 11500}, {176, 200, 0, 0}, {176, 206, 0, 44}, {176, 200, 0, 0},
            {176, 201, 0, 0},     {176, 200, 0, 0}, {176, 202, 0, 0},  {176, 203, 0, 0},
            {176, 204, 0, 0},     {176, 200, 0, 0},
        };
        QCOMPARE(frames, want);
    }

    void pageStatusPositioning()
    {
        TPageStatusState s;
        s.strona = TPage::Positioning;
        // The source and stop captions carry the "&" that marks a keyboard shortcut. The bar must
        // show them without it.
        s.pointSource = QStringLiteral("&Automatic points");
        s.Pozycjonowanie_Liczba_Cykl = 5;
        s.Pozycjonowanie_Metoda = 2;
        s.stopCycleCaption = QStringLiteral("Stop after &cycle");
        const QString runs = WyswietlString(QStringLiteral("InfoLiczCykl")) + ": ";

        // Six runs are more than the five cycles planned, so the count stands alone. With three
        // runs, below, it reads "3 / 5".
        s.runs = 6;
        auto p = WyswietlanieStatus(s, 600);
        QVERIFY(p);
        QCOMPARE(p->nazwa, QStringLiteral("PozycjonowanieStatusBar"));
        QCOMPARE(p->teksty[0], QStringLiteral("Automatic points"));
        QCOMPARE(p->teksty[1], runs + "6");
        QCOMPARE(p->teksty[2], WyswietlString(QStringLiteral("InfoMetPom")) + ": "
                                   + WyswietlString(QStringLiteral("InfoPiel2")));
        QCOMPARE(p->teksty[3], QString());
        // The first three columns have fixed widths, 450 in all, and the last takes the rest: 150
        // of 600, and 151 when the bar is one pixel wider.
        QCOMPARE(p->szerokosci, (QList<int>{200, 100, 150, 150}));

        s.runs = 3;
        s.stopCycle = true;
        p = WyswietlanieStatus(s, 601);
        QCOMPARE(p->teksty[1], runs + "3 / 5");
        QCOMPARE(p->teksty[3], QStringLiteral("Stop after cycle"));
        QCOMPARE(p->szerokosci, (QList<int>{200, 100, 150, 151}));

        s.strona = TPage::PositioningTable;
        // With no runs the cycle text is left empty and does not show a zero.
        s.runs = 0;
        p = WyswietlanieStatus(s, 400);
        QCOMPARE(p->nazwa, QStringLiteral("PozycjonowanieTabelaStatusBar"));
        QCOMPARE(p->teksty[1], QString());
        QCOMPARE(p->szerokosci, (QList<int>{100, 100, 200}));

        // These pages have no status bar of this sort, and the empty result tells the caller so.
        for (TPage::Id none : {TPage::Intro, TPage::Menu, TPage::Linear, TPage::Straightness3D, TPage::Service}) {
            s.strona = none;
            QVERIFY(!WyswietlanieStatus(s, 600));
        }
    }

    // Each positioning method has its own name on every positioning bar,
    // the name the page's title gives it.
    void pageStatusPositioningMethodNames()
    {
        const char* const klucze[] = {"InfoLin", "InfoPiel1", "InfoPiel2", "InfoPiel3"};
        QStringList nazwy;
        // The names are first checked to be present and different from each other. Without that,
        // two methods with the same text would pass the comparison below even if the bar mixed
        // them up.
        for (int m = 0; m < 4; ++m) {
            const QString nazwa = WyswietlString(QString::fromLatin1(klucze[m]));
            QVERIFY(!nazwa.isEmpty() && !nazwy.contains(nazwa));
            nazwy << nazwa;
            for (TPage::Id strona : {TPage::Positioning, TPage::PositioningReport, TPage::PositioningTable}) {
                TPageStatusState s;
                s.strona = strona;
                s.Pozycjonowanie_Metoda = m;
                const auto p = WyswietlanieStatus(s, 600);
                QVERIFY(p);
                QCOMPARE(p->teksty[2], WyswietlString(QStringLiteral("InfoMetPom")) + ": " + nazwa);
            }
        }
    }

    void pageStatusFftAndStraightness()
    {
        const QString pts = WyswietlString(QStringLiteral("InfoLiczPunkt")) + ": ";
        TPageStatusState s;
        s.strona = TPage::Fft;
        s.runs = 1;
        s.last = 2;
        s.FFT_Metoda = 0;
        // The setting is an exponent of two and not the number of samples. In the single method 10
        // gives 1024 with _polacz_bt, while with _polacz_usb the same setting gives 131072, which
        // is 2 to the power of 17. In the continuous method 3 gives 8.
        s.FFT_Pojedynczy_Liczba_Probek = 10;
        s.FFT_Ciagly_Liczba_Probek = 3;
        s.Typ_Polaczenie = _polacz_usb;
        QCOMPARE(WyswietlanieStatus(s, 600)->teksty[0], pts + "2 / 131072");
        s.Typ_Polaczenie = _polacz_bt;
        QCOMPARE(WyswietlanieStatus(s, 600)->teksty[0], pts + "2 / 1024");
        s.FFT_Metoda = 1;
        // Without a run the number of points shown is 0, although last still holds 2.
        s.runs = 0;
        const auto c = WyswietlanieStatus(s, 600);
        QCOMPARE(c->teksty, (QStringList{pts + "0 / 8", WyswietlString(QStringLiteral("InfoPomCiag"))}));

        // Before the measurement is complete, the angular method shows the
        // base length in force in the position unit, with the decimals its
        // dialog takes (0.1 mm is no "0 mm").
        TPageStatusState p;
        p.strona = TPage::Straightness;
        p.runs = 1;
        p.last = 0;
        p.Prostoliniowosc_Metoda = 0;
        p.Dlugosc_Podstawka = 100.0;  // mm
        // The length is stored in millimetres and converted for display: 100 / 25.4 is 3.937
        // inches.
        p.positionUnit = _inch;
        auto r = WyswietlanieStatus(p, 600);
        QCOMPARE(r->teksty[0], pts + "0");
        QCOMPARE(r->teksty[2], WyswietlString(QStringLiteral("InfoDlugPodst")) + ": 3.937 inch");
        p.positionUnit = _mm;
        // One decimal is kept in millimetres and a trailing zero is dropped, so 150.0 reads "150"
        // and 100.04 is rounded to "100".
        for (const auto& [mm, shown] : {std::pair{2.5, "2.5"}, {0.1, "0.1"}, {150.0, "150"}, {100.04, "100"}}) {
            p.Dlugosc_Podstawka = mm;
            QCOMPARE(WyswietlanieStatus(p, 600)->teksty[2],
                     WyswietlString(QStringLiteral("InfoDlugPodst")) + ": " + shown + " mm");
        }
        // With this method the third text names the kind of statistics in place of the base
        // length.
        p.Prostoliniowosc_Metoda = 3;
        p.Prostoliniowosc_Rodzaj_Statystyki = 1;
        // Every point of the run, its reference too: the count the
        // measurement table's status bar gives and its rows list.
        const struct {
            int last;
            const char* shown;
        } liczby[] = {{0, "0"}, {1, "1"}, {2, "2"}, {4, "4"}, {7, "7"}};
        for (const auto& c : liczby) {
            p.last = c.last;
            QCOMPARE(WyswietlanieStatus(p, 600)->teksty[0], pts + QLatin1String(c.shown));
            // The table page gets the same state with another page id, so any difference in the
            // count would come from the page alone.
            TPageStatusState t = p;
            t.strona = TPage::StraightnessTable;
            QCOMPARE(WyswietlanieStatus(t, 600)->teksty[0], WyswietlanieStatus(p, 600)->teksty[0]);
        }
        // Without a run the count stays empty.
        p.runs = 0;
        QCOMPARE(WyswietlanieStatus(p, 600)->teksty[0], pts);
        p.runs = 1;
        p.last = 7;
        r = WyswietlanieStatus(p, 600);
        QCOMPARE(r->teksty[2], WyswietlString(QStringLiteral("InfoRodzStat")) + ": "
                                   + WyswietlString(QStringLiteral("InforMetNajmKwad")));

        // Flatness grid: horizontal lines first, then vertical.
        TPageStatusState f;
        f.strona = TPage::Flatness;
        f.Mapa_Plaskosci_Metoda = 1;
        f.Mapa_Plaskosci_Liczba_Poziomych = 3;
        f.Mapa_Plaskosci_Liczba_Pionowych = 4;
        // Lines are counted from 0 through both groups. With three horizontal lines, 0 to 2 are H1
        // to H3 and 3 to 6 are V1 to V4, so 4 is V2.
        f.Cykl_Wyswietlany = 4;
        r = WyswietlanieStatus(f, 600);
        QCOMPARE(r->teksty[0], WyswietlString(QStringLiteral("InfoNrOs")) + ": V2");
        QCOMPARE(r->teksty[2], WyswietlString(QStringLiteral("InfoLiczOs")) + ": H = 3 / V = 4");
        f.Cykl_Wyswietlany = 2;
        QCOMPARE(WyswietlanieStatus(f, 600)->teksty[0], WyswietlString(QStringLiteral("InfoNrOs")) + ": H3");
        // The extended envelope's two diagonals come before its grid lines,
        // named as the page's selector names them.
        f.Mapa_Plaskosci_Metoda = 2;
        const struct {
            int linia;
            const char* nazwa;
        } rozszerzona[] = {{0, "D1"}, {1, "D2"}, {2, "H1"}, {4, "H3"}, {5, "V1"}, {8, "V4"}};
        for (const auto& k : rozszerzona) {
            f.Cykl_Wyswietlany = k.linia;
            QCOMPARE(WyswietlanieStatus(f, 600)->teksty[0],
                     WyswietlString(QStringLiteral("InfoNrOs")) + ": " + QLatin1String(k.nazwa));
        }
        // The envelope numbers its eight lines.
        f.Mapa_Plaskosci_Metoda = 0;
        // Here too the index starts at 0, so 6 is shown as 7. The line counts set above for the
        // grid remain in the state, yet the third text must be empty.
        f.Cykl_Wyswietlany = 6;
        r = WyswietlanieStatus(f, 600);
        QCOMPARE(r->teksty[0], WyswietlString(QStringLiteral("InfoNrOs")) + ": 7");
        QCOMPARE(r->teksty[2], QString());
    }

    // The bar sits on a panel of the main window; hidden, it is left alone.
    // Asked after every sample, the bar paints only when what it shows changes.
    void repaintOnlyWhatChanged()
    {
        int odczyt = 0;
        QColor ostatni;
        bar->setReadingColourHook([&](const QColor& c) { ++odczyt; ostatni = c; });
        stan.Typ_Komunikat = _error_rotary_present;
        bar->StatusBarRepaint();
        // The starting counts are taken after a first repaint, which brings the bar up to date
        // with the new kind. From there fifty more calls with the same state must change neither
        // count.
        const int malowania = bar->PaintCount();
        const int odczyty = odczyt;
        for (int i = 0; i < 50; ++i)
            bar->StatusBarRepaint();
        QCOMPARE(bar->PaintCount(), malowania);
        QCOMPARE(odczyt, odczyty);

        // A blink phase that changes a colour, a rotary state that changes
        // the reading colour, a size: each paints once.
        stan.Typ_Komunikat = _error_sygnal;
        bar->StatusBarRepaint();
        stan.Stabilizacja_warning = true;
        bar->StatusBarRepaint();
        // The second call with the same blink phase must add nothing, so three calls make two
        // paints. The counts are compared without running the event loop, which means the bar has
        // to paint inside StatusBarRepaint itself.
        bar->StatusBarRepaint();
        QCOMPARE(bar->PaintCount(), malowania + 2);
        // The colour is read after the count has been compared, because grab() renders the widget
        // again and could raise it.
        QCOMPARE(fieldColour(bar->grab().toImage(), 2), R);
        stan.Is_Rotary_Present = true;
        stan.Is_Rotary_Pomiar = true;
        bar->StatusBarRepaint();
        QCOMPARE(ostatni, StatusDisplayOrange);
        const int poRotary = bar->PaintCount();
        bar->resize(700, 26);
        // A resize is painted from the event loop, not inside the call, so the test has to wait
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(bar->PaintCount() > poRotary, kTestWaitMs);
        const int poRozmiarze = bar->PaintCount();
        // The paint caused by the resize already shows the current state, so a refresh after it
        // has nothing left to do.
        bar->StatusBarRepaint();
        QCOMPARE(bar->PaintCount(), poRozmiarze);
    }

    // The head loses its signal or its stabilisation under a page's run and
    // the status check ends the run; some pages then leave the reading off
    // (their browse view). Once the head is back, the bar shows it as it is
    // on every page, not the fault of the last check blinking on.
    void theBarFollowsTheHeadBackAfterTheRunItEnded_data()
    {
        // The way to start a page's run is itself a column, so one test body serves all the pages.
        // Each function enters the page first and then starts the run.
        QTest::addColumn<TRunStart>("start");
        QTest::addColumn<int>("passes");  // simulator passes a round
        QTest::addColumn<bool>("run");    // the page runs (the linear page only reads)
        QTest::addColumn<int>("fault");   // the simulator's status bit that goes
        QTest::addColumn<int>("kind");    // what the bar shows meanwhile

        const TRunStart positioning = [](TMainForm& f) {
            auto& c = controllerOf<TPositioningPage>(f);
            c.MenuPozycjonowanieBitBtnClick();
            c.PozycjonowaniePomiarStartButtonClick();
        };
        const TRunStart straightness = [](TMainForm& f) {
            // The operator confirms the optics and the parameters.
            TStraightnessPageHooks h;
            h.opticsCoefficientDialog = [] { return true; };
            h.parametersDialog = [](int) { return true; };
            // The hooks are in place before the page is entered, so a dialog is answered whichever
            // of the two steps asks for it.
            f.pageOf<TStraightnessPage>()->setHooks(h);
            auto& c = controllerOf<TStraightnessPage>(f);
            c.MenuProstoliniowoscBitBtnClick();
            c.ProstoliniowoscPomiarStartButtonClick();
        };
        const TRunStart velocity = [](TMainForm& f) {
            auto& c = controllerOf<TVelocityPage>(f);
            c.MenuPredkoscBitBtnClick();
            c.PredkoscPomiarStartButtonClick();
        };
        const TRunStart dynamic = [](TMainForm& f) {
            auto& c = controllerOf<TDynamicPage>(f);
            c.DynamicBitBtnClick(true);
            c.DynamicCzasPomiaruChange(10);
            c.DynamicPomiarStartButtonClick();
        };
        const TRunStart fft = [](TMainForm& f) {
            auto& c = controllerOf<TFftPage>(f);
            c.MenuFFTBitBtnClick();
            c.FFTPomiarStartButtonClick();
        };
        const TRunStart dp = [](TMainForm& f) {
            auto& c = controllerOf<TDPPage>(f);
            c.DPBitBtnClick();
            // The path is given before the start, so the run has its points from 0 to 100 when it
            // begins.
            c.ShowPathPoints(0.0, 100.0);
            c.DPStartButtonClick();
        };
        const TRunStart dp3d = [](TMainForm& f) {
            // The DP 3D page has the same class as the DP page, so a search by type could not name
            // it. The page id does, and the cast gives access to the controller.
            auto& c = qobject_cast<TDPPage*>(f.page(TPage::DP3D))->controller();
            c.DPBitBtnClick();
            c.ShowPathPoints(0.0, 100.0);
            c.DPStartButtonClick();
        };
        const TRunStart dc = [](TMainForm& f) {
            auto& c = controllerOf<TDCPage>(f);
            c.DCBitBtnClick();
            c.DCStartButtonClick();
        };
        // The linear page is entered and nothing is started, which is why its row expects no run.
        const TRunStart linear = [](TMainForm& f) { controllerOf<TLinearPage>(f).MenuLinioweBitBtnClick(); };

        const struct {
            const char* name;
            TRunStart start;
            int passes;
            bool run;
        } pages[] = {
            {"linear", linear, 30, false},     {"positioning", positioning, 30, true},
            {"straightness", straightness, 30, true}, {"velocity", velocity, 90, true},
            {"dynamic", dynamic, 1, true},     {"vibration", fft, 30, true},
            {"DP", dp, 1, true},               {"DP 3D", dp3d, 30, true},
            {"circularity", dc, 30, true},
        };
        const struct {
            const char* name;
            int bit;
            TTyp_Komunikat kind;
        } faults[] = {
            {"signal", SimFlagSignal, _error_sygnal},
            {"stabilisation", SimFlagStabilisation, _error_stabilizacja},
        };
        // Nine pages times two faults give 18 rows, named for example "velocity, signal".
        for (const auto& p : pages)
            for (const auto& f : faults)
                QTest::addRow("%s, %s", p.name, f.name) << p.start << p.passes << p.run << f.bit << int(f.kind);
    }
    // Goes through three states of the simulated head: all well, one status bit lost, and all well
    // again. The run is not started again after the fault, so the green fields at the end must
    // come from the head's report and not from a new run.
    void theBarFollowsTheHeadBackAfterTheRunItEnded()
    {
        QFETCH(TRunStart, start);
        QFETCH(int, passes);
        QFETCH(bool, run);
        QFETCH(int, fault);
        QFETCH(int, kind);
        testsupport::TSimulatedHeadWindow w;
        QVERIFY(w.thread);
        // pola() writes this global to choose the blink phase, so its value is kept here to be put
        // back at the end.
        w.globals.keep(Stabilizacja_warning);
        TLinearStatusBar* pasek = w.form->LinioweStatusBar;
        QVERIFY(pasek);
        pasek->resize(600, 26);
        // Fields 0 to 3 (link, laser, signal, velocity) in both blink phases.
        auto pola = [&] {
            // Gives eight colours, four for each phase. Both phases are needed because a flashing
            // fault shows its red in one of them. The phase is set directly, so the test does not
            // wait for a blink timer.
            QList<QColor> k;
            for (bool faza : {false, true}) {
                Stabilizacja_warning = faza;
                const QImage img = pasek->grab().toImage();
                for (int i = 0; i < 4; ++i) {
                    const QRect r = pasek->panelRect(i);
                    k << img.pixelColor(r.left() + 2, r.top() + 2);
                }
            }
            return k;
        };
        // Eight greens, for four fields in two phases.
        const QList<QColor> zielone(8, StatusGreen);
        const std::uint16_t dobra = SimFlagHeadOnOff | SimFlagSignal | SimFlagStabilisation;

        start(*w.form);
        QCOMPARE(Is_Pomiar_Start.load(), run);
        w.settle(passes);
        w.round(passes);
        // The link indicator's tick is called by hand, so the check does not depend on when its
        // timer would fire.
        zyl::TypPolaczeniaTimerTimer();
        QCOMPARE(pola(), zielone);

        // Rounds until the head's report of its new state came (after a
        // run the head may send only its slower single samples), and one
        // more; then the link indicator's tick.
        auto doRaportu = [&](std::uint16_t flagi) {
            // Only the three status bits this test works with are compared. The simulator's flags
            // and the head's status word hold them in the same places, so one mask serves both.
            const std::int32_t maska = FlagHeadOk | FlagSignalOk | FlagHeadOn;
            const std::int32_t slowo = flagi & maska;
            // The limit of 1000 rounds keeps the test from hanging if the report never comes, and
            // the comparison after the loop then fails.
            for (int i = 0; i < 1000 && (headState().Read_Flaga.load() & maska) != slowo; ++i)
                w.round(passes);
            QCOMPARE(headState().Read_Flaga.load() & maska, slowo);
            w.round(passes);
            zyl::TypPolaczeniaTimerTimer();
        };
        // Takes away the one bit of this row and leaves the other two set. The complement is
        // computed as an int, hence the cast back to 16 bits.
        w.sim.state().HeadFlags = std::uint16_t(dobra & ~fault);
        doRaportu(w.sim.state().HeadFlags);
        // A failed comparison inside the lambda leaves the lambda and not the test, so the failure
        // has to be asked for here before going on.
        if (QTest::currentTestFailed())
            return;
        // For the linear page this holds from the start, since it had no run to end.
        QVERIFY2(!Is_Pomiar_Start.load(), "the status check did not end the run");
        QCOMPARE(int(Typ_Komunikat.load()), kind);
        QVERIFY(pola() != zielone);

        w.sim.state().HeadFlags = dobra;
        doRaportu(dobra);
        QCOMPARE(pola(), zielone);
    }

    // Uses the reconnect time as the sign that a refresh took place: a bar that works through its
    // state with a sensor reporting clears the global, and one that is left alone does not.
    void repaintOnlyWhenVisible()
    {
        QWidget host;
        host.resize(600, 40);
        auto* child = new TLinearStatusBar(&host);
        child->resize(600, 26);
        child->setStateSource([this] { return stan; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, kTestWaitMs));
        stan.SkyvaneTempOn = true;

        skyvane_reconnect_time = 55;
        // The host window stays visible and only the bar is hidden, so it is the bar's own
        // visibility that decides.
        child->hide();
        child->StatusBarRepaint();
        QCOMPARE(skyvane_reconnect_time.load(), 55u);
        child->show();
        // The same call on the visible bar clears the time, which proves that the 55 above was
        // kept because the bar was hidden.
        child->StatusBarRepaint();
        QCOMPARE(skyvane_reconnect_time.load(), 0u);
    }
};

// Creates the application object and runs the private slots as tests. The class with Q_OBJECT is
// declared in this source file, so its generated moc code has to be included below it.
QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
