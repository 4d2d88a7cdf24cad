// The beam views and the off-axis wizard: the head link's XY display routine,
// handed over from another thread as the DSP decoder does, draws both beams
// on the service page's "3D" chart and on the wizard's chart; the wizard's
// phases, titles, captions, rotations and summary; and a display call that
// comes after the wizard has gone does nothing.

#include "app/dialogs/offaxisform.h"
#include "app/dialogs/offaxisview.h"
#include "app/mainform.h"
#include "app/pages/service/servicealignment.h"
#include "app/pages/service/servicepage.h"
#include "app/servicewiring.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/mainthread.h"
#include "link/headstate.h"
#include "platform/chart/chart.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>
#include <thread>
#include <vector>

using namespace zyl;
using zyl::testsupport::child;

namespace {

// The display that the tests hand to WithServiceDisplays to be wrapped. Its counter is atomic
// because the tests call the wrapped routine from a std::thread, not from the main thread.
struct TInnerAdcDsp : IAdcDspDisplay {
    std::atomic<int> xy{0};
    void WyswietlXY() override { ++xy; }
};

// The detector values the DSP decoder leaves, restored after the test.
struct TDetectorScope {
    TDetectorScope(int x, int y, int dx, int dy, int mocX, int mocY, double k = 1.0)
    {
        set(x, y, dx, dy, mocX, mocY, k, k);
    }
    // The six detector values go to 0, whatever they held before the scope; the two calibrations
    // alone get their earlier values back. Scopes are therefore not meant to be nested: an inner
    // one would leave the outer one's beam at zero.
    ~TDetectorScope() { set(0, 0, 0, 0, 0, 0, m_kx, m_ky); }
    static void set(int x, int y, int dx, int dy, int mocX, int mocY, double kx, double ky)
    {
        // The place is given in counts and the calibration in counts per micrometre, so XY_X =
        // 5000 with a calibration of 2 is a beam at 2500 um. The deltas lead from the measurement
        // beam to the reference beam, in the same counts.
        XY_X = x;
        XY_Y = y;
        XY_Delta_X = dx;
        XY_Delta_Y = dy;
        XY_Moc_X = mocX;
        XY_Moc_Y = mocY;
        headState().XY_Kalibracja_X = kx;
        headState().XY_Kalibracja_Y = ky;
    }
    // These initialisers run before the constructor's body, so they read the calibrations before
    // set() overwrites them. Reading them in the body after set() would save the test's own values
    // and restore those.
    double m_kx = headState().XY_Kalibracja_X.load();
    double m_ky = headState().XY_Kalibracja_Y.load();
};

// The box loses the focus without it going to another control: its list
// opens (Qt::PopupFocusReason), or a window manager takes the focus from the
// whole window while the list opens (Qt::ActiveWindowFocusReason).
void loseFocus(QWidget& w, Qt::FocusReason why)
{
    // sendEvent calls the widget's handler before it returns, so the caller can check the captions
    // on the next line. The real focus does not move; the widget is merely told the reason.
    QFocusEvent out(QEvent::FocusOut, why);
    QCoreApplication::sendEvent(&w, &out);
}

// The operator leaves a control: the focus goes by Tab to another control of
// the same window.
void leave(QWidget& w)
{
    // A window that is not active gives no focus to its controls, so the window is activated and
    // waited for first. A failed QVERIFY in a helper returns from the helper alone: the test is
    // marked as failed, but its next lines still run.
    QWidget* win = w.window();
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win, kTestWaitMs));
    w.setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(w.hasFocus(), kTestWaitMs);
    QWidget* next = w.nextInFocusChain();
    // The focus chain is a ring, so the walk ends at w itself if no other control can take the
    // focus by Tab. Disabled and hidden controls, such as those on other wizard pages, are passed
    // over.
    while (next != &w && !(next->focusPolicy() & Qt::TabFocus && next->isEnabled() && next->isVisible()))
        next = next->nextInFocusChain();
    QVERIFY(next != &w);
    // The reason given here is the one that w's focus-out event carries. It must be neither the
    // popup nor the active-window reason, since the wizard does not count those two as leaving the
    // box.
    next->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(next->hasFocus(), kTestWaitMs);
}

// Picks an item from the box's opened list by its keys.
void pickFromList(QComboBox& box, const QString& item)
{
    // Calling this with the list already open is allowed: captionsFollowThePickedAxis does so
    // after its own showPopup().
    box.showPopup();
    QAbstractItemView* list = box.view();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kTestWaitMs);
    const int row = box.findText(item);
    QVERIFY(row >= 0);
    const int from = box.currentIndex();
    // One key for each row between the current item and the wanted one: from row 3 to row 1 that
    // is two Up keys, and from a row to itself none. It relies on the opened list starting at the
    // box's current item.
    for (int i = from; i != row; i += row > from ? 1 : -1)
        QTest::keyClick(list, row > from ? Qt::Key_Down : Qt::Key_Up);
    // Return picks the row as an operator would, which setCurrentText() does not do: the captions
    // follow this pick at once, but not a text set by code.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), kTestWaitMs);
    QCOMPARE(box.currentText(), item);
}

// Looks the series up by object name and gives nullptr if there is none. drawn() casts the result
// with dynamic_cast, which leaves nullptr as it is, so a missing series and one of the wrong type
// end in the same branch.
TChartSeries* seriesOf(TChart& chart, const QString& name)
{
    for (TChartSeries* s : chart.seriesList())
        if (s->objectName() == name)
            return s;
    return nullptr;
}

// The marks of one beam as the chart holds them.
struct TDrawn {
    QPointF point;
    TArrowSeries::Arrow arrow;
    std::vector<QPointF> cross;
    QColor colour;
};

// Reads one beam's marks from its three series, named by the beam: "Reference" leads to
// "ReferencePointSeries", "ReferenceArrowSeries" and "ReferenceCrossSeries". On failure it warns
// and returns an unfilled TDrawn with its point at (0, 0) and an empty cross, so a check against
// (0, 0) alone proves nothing; compare the cross as well.
TDrawn drawn(TChart& chart, const QString& beam)
{
    TDrawn d;
    auto* p = dynamic_cast<TPointSeries*>(seriesOf(chart, beam + QStringLiteral("PointSeries")));
    auto* a = dynamic_cast<TArrowSeries*>(seriesOf(chart, beam + QStringLiteral("ArrowSeries")));
    auto* c = dynamic_cast<TLineSeries*>(seriesOf(chart, beam + QStringLiteral("CrossSeries")));
    // A mark that is not shown is still one point or one arrow, moved to the hidden place. A count
    // other than 1 therefore means a broken chart, not a hidden beam.
    if (!p || !a || !c || p->count() != 1 || a->count() != 1) {
        qWarning() << "missing or malformed series of" << beam;
        return d;
    }
    d.point = p->point(0);
    d.arrow = a->arrow(0);
    d.cross = c->points();
    d.colour = p->color();
    return d;
}

// The cross as one line: both of its lines and nothing else.
std::vector<QPointF> crossLine(double x0, double x1, double y0, double y1)
{
    // The beam sits where the lines meet: x from -6000 to 2000 and y from -2000 to 6000 give
    // (-2000, 2000). The stroke goes left, right, back to the middle, up and down, so that one
    // series draws both lines. The vectors are compared item by item, so the order of the five
    // points matters.
    const QPointF m((x0 + x1) / 2, (y0 + y1) / 2);
    return {{x0, m.y()}, {x1, m.y()}, m, {m.x(), y1}, {m.x(), y0}};
}

std::vector<QPointF> hiddenCross(double h)
{
    // Five points, as many as crossLine() gives: a hidden cross keeps its points and has them all
    // at one place.
    return std::vector<QPointF>(5, QPointF(h, h));
}

TServicePage& servicePage(TMainForm& form)
{
    auto* s = form.pageOf<TServicePage>();
    Q_ASSERT(s);
    return *s;
}

// The wizard's outside, recorded.
struct TWizardRecord {
    // Signed angles in the order the buttons were clicked.
    std::vector<double> turns;
    int xyOn = 0;
    int xyOff = 0;
    // The hooks hold a pointer to this record, so it must outlive the form. That is why each test
    // declares its record before the wizard.
    TOffaxisHooks hooks()
    {
        TOffaxisHooks h;
        h.RotateByAngle = [this](double a) {
            turns.push_back(a);
            return true;
        };
        h.XYOn = [this] { ++xyOn; };
        h.XYOff = [this] { ++xyOff; };
        return h;
    }
};

} // namespace

// Lets the vector be a column of test data, for addColumn and QFETCH. It has to stand outside the
// anonymous namespace, before the tests that use it.
Q_DECLARE_METATYPE(std::vector<QPointF>)

class TestOffaxisWizard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so that a run does not touch the settings
    // of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---------------------------------------------------------------- the service page's chart

    void serviceChartDrawsBothBeams_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("arrowEnd");
        QTest::addColumn<std::vector<QPointF>>("cross");
        // Both names hold the same hidden place; `h` is used for the point and `none` for the
        // arrow. Each row shows one or the other: a beam on the chart has a point and no arrow, a
        // beam off it has an arrow and no point.
        const QPointF h(-4000, -4000);
        const QPointF none(-4000, -4000);
        QTest::newRow("centre") << 0 << 0 << QPointF(0, 0) << none << crossLine(-2000, 2000, -2000, 2000);
        // The limit itself still belongs to the chart: -2000 and 2000 draw a point, while -2001 in
        // the row "left" already draws an arrow. One end of each cross line lies on the chart's
        // edge and the other is its mirror image about the beam, here 2 * -2000 - 2000 = -6000.
        QTest::newRow("top left corner") << -2000 << 2000 << QPointF(-2000, 2000) << none
                                         << crossLine(-6000, 2000, -2000, 6000);
        // The coordinate beyond the limit is cut to 1600, four fifths of 2000, and the other one
        // is kept: (2500, -300) gives an arrow to (1600, -300).
        QTest::newRow("right") << 2500 << -300 << h << QPointF(1600, -300) << hiddenCross(-4000);
        QTest::newRow("left") << -2001 << 10 << h << QPointF(-1600, 10) << hiddenCross(-4000);
        QTest::newRow("above") << 5 << 2400 << h << QPointF(5, 1600) << hiddenCross(-4000);
        QTest::newRow("below") << -7 << -2400 << h << QPointF(-7, -1600) << hiddenCross(-4000);
        // Both coordinates are beyond the limit, so each is cut by itself and keeps its sign.
        QTest::newRow("beyond a corner") << 30000 << -30000 << h << QPointF(1600, -1600) << hiddenCross(-4000);
    }

    void serviceChartDrawsBothBeams()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QPointF, point);
        QFETCH(QPointF, arrowEnd);
        QFETCH(std::vector<QPointF>, cross);

        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        // The page has to be showing, or the chart stays as it was;
        // serviceChartStillWhileAnotherPageShows checks that.
        form.ChangeMeasurementPage(TPage::Service);
        std::shared_ptr<IAdcDspDisplay> d = WithServiceDisplays(std::make_shared<TInnerAdcDsp>(), form);
        auto& chart = child<TChart>(s, "AdjustmentChart");

        // Counts of 2 per micrometre; the reference beam sits at (100, 200).
        TDetectorScope det(2 * x, 2 * y, 2 * (100 - x), 2 * (200 - y), 80, 10, 2.0);
        // The thread is joined before anything is read, so the call itself is over. The drawing
        // belongs to the main thread and takes place once its event loop runs, which the waiting
        // check below sees to.
        std::thread t([d] { d->WyswietlXY(); });
        t.join();
        // The wait is for the reference beam because it moves in each row. In the rows with an
        // arrow the measurement point is expected at (-4000, -4000), where it also starts, so
        // waiting for it would succeed before anything was drawn.
        QTRY_COMPARE_WITH_TIMEOUT(drawn(chart, QStringLiteral("Reference")).point, QPointF(100, 200), kTestWaitMs);

        const TDrawn m = drawn(chart, QStringLiteral("Measurement"));
        QCOMPARE(m.point, point);
        QCOMPARE(m.cross, cross);
        // An arrow not shown has both its ends at the hidden place; a shown one starts at the
        // chart's centre.
        if (arrowEnd == QPointF(-4000, -4000))
            QCOMPARE(m.arrow.start, QPointF(-4000, -4000));
        else
            QCOMPARE(m.arrow.start, QPointF(0, 0));
        QCOMPARE(m.arrow.end, arrowEnd);
        // Strong measurement beam: full blue; weak reference beam: grey.
        QCOMPARE(m.colour, QColor(0, 0, 255));
        // The reference place is the measurement place plus the delta. In the row "right" the
        // counts are 5000 and -4800, together 200, and at 2 counts per micrometre that is 100. The
        // cross agrees: (-2000 + 2200) / 2 = 100 and (-2000 + 2400) / 2 = 200.
        const TDrawn r = drawn(chart, QStringLiteral("Reference"));
        QCOMPARE(r.colour, QColor(200, 200, 200));
        QCOMPARE(r.cross, crossLine(-2000, 2200, -2000, 2400));
        // The view keeps the true place where the chart cuts it: 30000 in the row "beyond a
        // corner". The strength stays 10 under a calibration of 2, since the calibration scales
        // places and not power.
        QCOMPARE(s.alignmentView()->measurementPoint().X(), double(x));
        QCOMPARE(s.alignmentView()->referencePoint().SignalStrength(), 10);
    }

    void serviceChartStillWhileAnotherPageShows()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        auto& chart = child<TChart>(s, "AdjustmentChart");
        TDetectorScope det(100, 100, 0, 0, 80, 80);
        ShowServiceBeams(&form);
        // Gives a queued drawing its chance to run. Without this the check below would pass even
        // if the call had merely put the drawing off.
        QCoreApplication::processEvents();
        // The hidden place the chart starts with.
        QCOMPARE(drawn(chart, QStringLiteral("Measurement")).point, QPointF(-4000, -4000));

        form.ChangeMeasurementPage(TPage::Service);
        // The same call with the same detector values; the page showing is all that has changed.
        ShowServiceBeams(&form);
        QTRY_COMPARE_WITH_TIMEOUT(drawn(chart, QStringLiteral("Measurement")).point, QPointF(100, 100), kTestWaitMs);
    }

    void fullScreenRemembersPoints()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        form.ChangeMeasurementPage(TPage::Service);
        TBeamChart& b = s.alignmentView()->beams();
        auto& chart = child<TChart>(s, "AdjustmentChart");
        auto* old = dynamic_cast<TPointSeries*>(seriesOf(chart, QStringLiteral("MeasurementOldPointSeries")));
        auto* point = dynamic_cast<TPointSeries*>(seriesOf(chart, QStringLiteral("MeasurementPointSeries")));
        QVERIFY(old && point);
        TDetectorScope det(300, -200, 0, 0, 80, 80);
        // No event loop runs between this call and the check for (300, -200), so a call from the
        // main thread has to take effect at once.
        ShowServiceBeams(&form);

        b.RememberPointPosition();  // not in full screen: nothing
        QCOMPARE(old->point(0), QPointF(-4000, -4000));
        b.TurnONFullScreen();
        QCOMPARE(point->pointerSize(), 10);
        b.RememberPointPosition();
        QCOMPARE(old->point(0), QPointF(300, -200));
        b.TurnOFFFullScreen();
        // Leaving full screen empties the series instead of moving its point to the hidden place,
        // so point(0) must not be read from here on.
        QCOMPARE(old->count(), 0);
        QCOMPARE(point->pointerSize(), 5);
    }

    // ---------------------------------------------------------------- the wizard

    void wizardTitlesPerPhase_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QStringList>("titles");
        const QString deg = QString(QChar(0x00B0));
        QStringList large, small;
        for (int i = 1; i <= 9; ++i) {
            large << QStringLiteral("Phase %1").arg(i);
            small << QStringLiteral("Phase %1").arg(i);
        }
        // Indexes 2 and 6 are Phase 3 and Phase 7, the two pages with the rotation buttons; their
        // titles alone carry the step.
        large[2] += QStringLiteral(" + 45") + deg;
        large[6] += QStringLiteral(" + 45") + deg;
        small[2] += QStringLiteral(" + 5") + deg;
        small[6] += QStringLiteral(" + 5") + deg;
        large << QStringLiteral("Summary");
        small << QStringLiteral("Summary");
        QTest::newRow("45 degree steps") << false << large;
        QTest::newRow("5 degree steps") << true << small;
    }

    void wizardTitlesPerPhase()
    {
        QFETCH(bool, small);
        QFETCH(QStringList, titles);
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        w.show();
        (small ? w.SmallStepRadioButton : w.LargeStepRadioButton)->setChecked(true);
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(!w.BackButton->isEnabled());
        // Checks each page before leaving it. Next is not clicked on the last page, because there
        // it accepts the dialog and closes it.
        for (int i = 0; i < TOffaxisForm::PageCount; ++i) {
            QCOMPARE(w.currentPage(), i);
            QCOMPARE(w.TitleLabel->text(), titles[i]);
            QCOMPARE(w.BackButton->isEnabled(), i > 0);
            QVERIFY(w.NextButton->isEnabled());
            if (i < TOffaxisForm::PageCount - 1)
                w.NextButton->click();
        }
        // Back walks down again and stops at the first page.
        w.BackButton->click();
        QCOMPARE(w.currentPage(), 8);
        QCOMPARE(w.TitleLabel->text(), titles[8]);
        // Eight clicks lead from page 8 to page 0. Back is disabled there, and the wizard stays
        // open.
        for (int i = 0; i < 8; ++i)
            w.BackButton->click();
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(w.TitleLabel->text(), QStringLiteral("Phase 1"));
        QVERIFY(!w.BackButton->isEnabled());
        QVERIFY(w.isVisible());
    }

    void nextOnLastPageAccepts()
    {
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        w.show();
        // Nine clicks for ten pages: the wizard now shows the summary and is still open. The tenth
        // click below accepts it, and the page stays at the last one.
        for (int i = 0; i < TOffaxisForm::PageCount - 1; ++i)
            w.NextButton->click();
        QVERIFY(w.isVisible());
        w.NextButton->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.currentPage(), TOffaxisForm::PageCount - 1);
    }

    void smallStepAndAxisY()
    {
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        w.show();
        const QString deg = QString(QChar(0x00B0));
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("P0"));
        QCOMPARE(w.OffAxisXPlusAlphaValueLabel->text(), QStringLiteral("P0 + 45") + deg);
        QCOMPARE(w.OffAxisXMinusAlphaValueLabel->text(), QStringLiteral("P0 + 90") + deg);
        w.SmallStepRadioButton->click();
        // The captions follow the axis when its box is left, not before:
        // opening its list (which takes the focus) is no leaving.
        loseFocus(*w.OffAxisCompensationAxisNameComboBox, Qt::PopupFocusReason);
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("P0"));
        // Text set by code is no pick by the operator: QComboBox sends its activated signal for a
        // user's choice only. The captions therefore wait until the box is left.
        w.OffAxisCompensationAxisNameComboBox->setCurrentText(QStringLiteral("Y"));
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("P0"));
        leave(*w.OffAxisCompensationAxisNameComboBox);
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("Y"));
        w.NextButton->click();
        // The second caption carries one step and the third carries two: 5 and 10 degrees here, 45
        // and 90 with the large step.
        QCOMPARE(w.OffAxisXPlusAlphaValueLabel->text(), QStringLiteral("Y + 5") + deg);
        QCOMPARE(w.OffAxisXMinusAlphaValueLabel->text(), QStringLiteral("Y + 10") + deg);
        QCOMPARE(w.TitleLabel->text(), QStringLiteral("Phase 2"));
        w.NextButton->click();
        QCOMPARE(w.TitleLabel->text(), QStringLiteral("Phase 3 + 5") + deg);

        // Back to the first page and the large step: the captions follow.
        w.BackButton->click();
        // Two clicks, from Phase 3 to Phase 1. The captions are read after the next move forward,
        // not straight after the radio button.
        w.BackButton->click();
        w.LargeStepRadioButton->click();
        w.NextButton->click();
        QCOMPARE(w.OffAxisXPlusAlphaValueLabel->text(), QStringLiteral("Y + 45") + deg);
        QCOMPARE(w.OffAxisXMinusAlphaValueLabel->text(), QStringLiteral("Y + 90") + deg);
    }

    void captionsFollowThePickedAxis_data()
    {
        // The reason travels as an int and is cast back where loseFocus() is called.
        QTest::addColumn<int>("opening");
        QTest::newRow("the list takes the focus") << int(Qt::PopupFocusReason);
        QTest::newRow("a window manager takes the focus") << int(Qt::ActiveWindowFocusReason);
    }

    void captionsFollowThePickedAxis()
    {
        QFETCH(int, opening);
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, kTestWaitMs));
        QComboBox& box = *w.OffAxisCompensationAxisNameComboBox;
        const QString deg = QString(QChar(0x00B0));
        // Reads the three labels anew at each call, in the order X0, plus alpha, minus alpha, so
        // one comparison covers them all.
        auto captions = [&] {
            return QStringList{w.OffAxisX0ValueLabel->text(), w.OffAxisXPlusAlphaValueLabel->text(),
                               w.OffAxisXMinusAlphaValueLabel->text()};
        };
        const QStringList initial{QStringLiteral("P0"), QStringLiteral("P0 + 45") + deg,
                                  QStringLiteral("P0 + 90") + deg};

        // The list opened and closed by Escape: nothing was picked, the
        // captions stay.
        box.showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(box.view()->isVisible(), kTestWaitMs);
        loseFocus(box, Qt::FocusReason(opening));
        QCOMPARE(captions(), initial);
        // The key goes to the list and not to the box, because the open list is what takes the
        // keys.
        QTest::keyClick(box.view(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!box.view()->isVisible(), kTestWaitMs);
        QCOMPARE(box.currentText(), QStringLiteral("X"));
        QCOMPARE(captions(), initial);

        // A picked from the list: the captions name A at once, without the
        // box being left.
        box.showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(box.view()->isVisible(), kTestWaitMs);
        // The focus is lost while the list is open and nothing is picked yet. Captions renewed
        // here would be renewed too early, from the item the operator is about to change.
        loseFocus(box, Qt::FocusReason(opening));
        QCOMPARE(captions(), initial);
        pickFromList(box, QStringLiteral("A"));
        // The extra parentheses keep the commas of the braced list from being read as further
        // arguments of the macro. The pick has given the box a new axis while the step is still
        // the large one.
        QCOMPARE(captions(), (QStringList{QStringLiteral("A"), QStringLiteral("A + 45") + deg,
                                          QStringLiteral("A + 90") + deg}));

        // In the small-step mode, then W picked: the captions carry the step.
        w.SmallStepRadioButton->click();
        w.NextButton->click();
        // Returns to the first page before the list is opened again, with the small step now
        // chosen.
        w.BackButton->click();
        pickFromList(box, QStringLiteral("W"));
        QCOMPARE(captions(), (QStringList{QStringLiteral("W"), QStringLiteral("W + 5") + deg,
                                          QStringLiteral("W + 10") + deg}));
        // Another window taking the focus is no leaving either.
        loseFocus(box, Qt::ActiveWindowFocusReason);
        QCOMPARE(captions().first(), QStringLiteral("W"));
    }

    void captionsFollowKeysOnTheClosedBox()
    {
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, kTestWaitMs));
        QComboBox& box = *w.OffAxisCompensationAxisNameComboBox;
        box.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(box.hasFocus(), kTestWaitMs);
        // On a closed box a key changes the item at once, without a list and without the focus
        // leaving. The captions have to follow each such key.
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.currentText(), QStringLiteral("Y"));
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("Y"));
        // End goes to the last item, W, so the captions are checked after a jump over several
        // items as well as after a single step.
        QTest::keyClick(&box, Qt::Key_End);
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("W"));
    }

    void rotationsByTheStep_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("step");
        // The step is the angle in arc seconds: 45 * 3600 = 162000 and 5 * 3600 = 18000. Pages
        // count from 0, so 2 is Phase 3 and 6 is Phase 7.
        QTest::newRow("45 degrees, first turn") << false << 2 << 162000.0;
        QTest::newRow("45 degrees, second turn") << false << 6 << 162000.0;
        QTest::newRow("5 degrees, first turn") << true << 2 << 18000.0;
        QTest::newRow("5 degrees, second turn") << true << 6 << 18000.0;
    }

    void rotationsByTheStep()
    {
        QFETCH(bool, small);
        QFETCH(int, page);
        QFETCH(double, step);
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        w.show();
        (small ? w.SmallStepRadioButton : w.LargeStepRadioButton)->click();
        for (int i = 0; i < page; ++i)
            w.NextButton->click();
        // Each of the two turning pages has its own pair of buttons. The check that both are
        // visible also proves that the clicks above have led to the right page.
        QPushButton* right = page == 2 ? w.RotateBriskRightPngSpeedButton : w.RotateBriskRightPngSpeedButton2;
        QPushButton* left = page == 2 ? w.RotateBriskLeftPngSpeedButton : w.RotateBriskLeftPngSpeedButton2;
        QVERIFY(right->isVisible() && left->isVisible());
        right->click();
        left->click();
        right->click();
        // Right turns by plus the step and left by minus the step, one call for each click. The
        // axis thus ends one step to the right of where it began.
        QCOMPARE(rec.turns, (std::vector<double>{step, -step, step}));
    }

    void summaryOfTheEdits()
    {
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        TOffaxisParameters p;
        p.axisName = QStringLiteral("Z");
        p.mainAtAlpha = 12.5;
        p.mainAtStep = -3.25;
        p.mainAtTwoSteps = 100;
        p.auxPosition = 7.125;
        // The values are handed in before Init() and show(), so the edits have to keep them
        // through both.
        w.setParameters(p);
        w.Init();
        w.show();
        // An axis handed in leaves the captions at "P0" until its box is left.
        QCOMPARE(w.OffAxisX0ValueLabel->text(), QStringLiteral("P0"));
        leave(*w.OffAxisCompensationAxisNameComboBox);
        for (int i = 0; i < TOffaxisForm::PageCount - 1; ++i)
            w.NextButton->click();
        const QString deg = QString(QChar(0x00B0));
        // The numbers are taken from the edits' own text, so the expected summary does not depend
        // on how many decimals they show. The line "Z + 45" takes its number from the OffAxisX0
        // edit, which holds mainAtStep, -3.25. Lines end in \r\n, except the last.
        const QString expected = QStringLiteral("Linear axis - Main: Z\r\n") +
                                 QStringLiteral("Z = ") + w.OffAxisXMinusAlphaValueRealSpinEdit->text() +
                                 QStringLiteral(" mm\r\nZ + 45") + deg + QStringLiteral(" = ") +
                                 w.OffAxisX0ValueRealSpinEdit->text() + QStringLiteral(" mm\r\nZ + 90") + deg +
                                 QStringLiteral(" = ") + w.OffAxisXPlusAlphaValueRealSpinEdit->text() +
                                 QStringLiteral(" mm\r\n\r\nLinear axis - Aux\r\n") +
                                 w.OffAxisY0ValueRealSpinEdit->text() + QStringLiteral(" mm");
        QCOMPARE(w.SummaryLabel->text(), expected);
        // The edits carry the values handed in.
        QVERIFY(w.OffAxisX0ValueRealSpinEdit->text().startsWith(QStringLiteral("-3")));
        // The numbers come back as they were handed in, and the summary comes back with them, the
        // same text as on the label.
        const TOffaxisParameters back = w.parameters();
        QCOMPARE(back.mainAtAlpha, 12.5);
        QCOMPARE(back.mainAtStep, -3.25);
        QCOMPARE(back.mainAtTwoSteps, 100.0);
        QCOMPARE(back.auxPosition, 7.125);
        QCOMPARE(back.axisName, QStringLiteral("Z"));
        QCOMPARE(back.summary, expected);
    }

    void openerReadsBackHoweverClosed()
    {
        TWizardRecord rec;
        TOffaxisParameters p;
        p.auxPosition = 1.5;
        // The operator picks axis B and the small step, walks to the end.
        QTimer::singleShot(0, [] {
            // OpenOffaxisWizard does not return until the wizard is closed, so the timer is set
            // before the call and fires inside the wizard's own event loop. OffaxisForm() is how
            // this code reaches the open wizard.
            QPointer<TOffaxisForm> w = OffaxisForm();
            QVERIFY(w);
            w->OffAxisCompensationAxisNameComboBox->setCurrentText(QStringLiteral("B"));
            w->SmallStepRadioButton->click();
            // Nine clicks reach the summary and the tenth accepts, which makes the opener return
            // true.
            for (int i = 0; i < TOffaxisForm::PageCount; ++i)
                w->NextButton->click();
        });
        QVERIFY(OpenOffaxisWizard(nullptr, p, nullptr, rec.hooks()));
        QCOMPARE(p.axisName, QStringLiteral("B"));
        QVERIFY(p.smallAngleRotationMode);
        // The operator left this field alone, so the value handed in comes back.
        QCOMPARE(p.auxPosition, 1.5);
        QVERIFY(p.summary.startsWith(QStringLiteral("Linear axis - Main: B")));
        QCOMPARE(rec.xyOn, 1);
        QCOMPARE(rec.xyOff, 1);
        QVERIFY(!OffaxisForm());

        // Closed by its window button on the first page: what the fields
        // hold is read back all the same, with their summary.
        TOffaxisParameters q;
        q.axisName = QStringLiteral("U");
        QTimer::singleShot(0, [] {
            QPointer<TOffaxisForm> w = OffaxisForm();
            QVERIFY(w);
            w->OffAxisCompensationAxisNameComboBox->setCurrentText(QStringLiteral("W"));
            w->OffAxisY0ValueRealSpinEdit->SetValue(2.25);
            w->close();
        });
        // False means that the wizard was not accepted. The parameters are written all the same,
        // so a caller who wants to drop them has to look at the result.
        QVERIFY(!OpenOffaxisWizard(nullptr, q, nullptr, rec.hooks()));
        QCOMPARE(q.axisName, QStringLiteral("W"));
        QCOMPARE(q.auxPosition, 2.25);
        QVERIFY2(q.summary.startsWith(QStringLiteral("Linear axis - Main: W")), qPrintable(q.summary));
        // The record serves both openings, so the count is 2: XY is switched off once for each
        // wizard, accepted or not.
        QCOMPARE(rec.xyOff, 2);
    }

    // ---------------------------------------------------------------- the wizard's chart

    void wizardChartHalfRange()
    {
        TWizardRecord rec;
        auto w = std::make_unique<TOffaxisForm>(nullptr, rec.hooks());
        w->Init();
        w->show();
        TMainForm form{testsupport::quietHooks()};
        std::shared_ptr<IAdcDspDisplay> d = WithServiceDisplays(std::make_shared<TInnerAdcDsp>(), form);
        // The wizard was opened before the displays were wrapped, and the wrapped display still
        // reports it.
        QVERIFY(d->viewState().offaxisFormOpen);

        // (1500, 0) is on the service page's chart but off the wizard's.
        TDetectorScope det(1500, 0, -1500 - 400, 900, 80, 80);
        std::thread t([d] { d->WyswietlXY(); });
        t.join();
        // Waits for the reference beam, at 1500 - 1900 = -400 and 0 + 900 = 900, because the
        // measurement point is expected at the hidden place where it starts.
        QTRY_COMPARE_WITH_TIMEOUT(drawn(*w->AdjustmentChart, QStringLiteral("Reference")).point, QPointF(-400, 900), kTestWaitMs);
        const TDrawn m = drawn(*w->AdjustmentChart, QStringLiteral("Measurement"));
        // The wizard's chart reaches to 1000, half the service page's limit, and its marks shrink
        // with it: the hidden place is -2000 instead of -4000, and the arrow ends at 800 instead
        // of 1600.
        QCOMPARE(m.point, QPointF(-2000, -2000));
        QCOMPARE(m.arrow.start, QPointF(0, 0));
        QCOMPARE(m.arrow.end, QPointF(800, 0));
        // The rule of the service page's cross with the limit 1000: 2 * -400 - 1000 = -1800 and 2
        // * 900 + 1000 = 2800.
        QCOMPARE(drawn(*w->AdjustmentChart, QStringLiteral("Reference")).cross,
                 crossLine(-1800, 1000, -1000, 2800));
        QCOMPARE(w->view()->measurementPoint().X(), 1500.0);
        // The wizard's own axis limits.
        QCOMPARE(w->AdjustmentChart->bottomAxis()->maximum(), 1000.0);
    }

    void displayAfterTheWizardClosedDoesNothing()
    {
        TWizardRecord rec;
        TMainForm form{testsupport::quietHooks()};
        std::shared_ptr<IAdcDspDisplay> d = WithServiceDisplays(std::make_shared<TInnerAdcDsp>(), form);
        TDetectorScope det(10, 20, 0, 0, 80, 80);
        // A plain pointer, because the test itself chooses the moment of deletion, between the
        // queuing of the calls and their running.
        auto* w = new TOffaxisForm(nullptr, rec.hooks());
        w->Init();
        w->show();
        // A QPointer becomes null when its object is deleted, so these two show later that the
        // view and the chart went with the wizard.
        QPointer<TOffaxisView> view = w->view();
        QPointer<TChart> chart = w->AdjustmentChart;

        // Frames arrive while the window goes: the display routine and the
        // view's own notification are both still queued.
        std::thread t([d] { d->WyswietlXY(); });
        t.join();
        TSignalReader r;
        r.MeasurementBeamCoordinates().setX(5);
        w->SignalReader = r;
        w->XYUpdate();  // main thread: draws at once
        // 5 comes from the SignalReader set here; the frame from the other thread would have given
        // 10. That frame is therefore still waiting in the queue, as the rest of the test needs.
        QCOMPARE(w->view()->measurementPoint().X(), 5.0);
        // The main thread waits in join() while this runs, so the view cannot be deleted between
        // the check and the call.
        std::thread t2([view] {
            if (view)
                view->Notify(TSignalReader());
        });
        t2.join();
        // Deinit() comes before the deletion, and XY is still switched off just once for both
        // together, as the count below shows.
        w->Deinit();
        delete w;
        QVERIFY(!view);
        QVERIFY(!chart);
        QVERIFY(!OffaxisForm());
        QVERIFY(!OffaxisFormExists());
        QVERIFY(!d->viewState().offaxisFormOpen);
        QCOMPARE(rec.xyOff, 1);

        // What was queued runs now and finds nothing; so do later frames.
        QCoreApplication::processEvents();
        // A frame that starts after the wizard has gone, unlike the two that were queued while it
        // was open.
        std::thread t3([d] { d->WyswietlXY(); });
        t3.join();
        QCoreApplication::processEvents();
        QCOMPARE(rec.xyOff, 1);
        QCOMPARE(rec.xyOn, 1);
    }

    void hiddenWizardDoesNotDraw()
    {
        TWizardRecord rec;
        TOffaxisForm w(nullptr, rec.hooks());
        w.Init();
        // A reader with only the X of the measurement beam set; Y stays 0, hence the point (300,
        // 0) below.
        TSignalReader r;
        r.MeasurementBeamCoordinates().setX(300);
        w.SignalReader = r;
        w.XYUpdate();
        QCOMPARE(drawn(*w.AdjustmentChart, QStringLiteral("Measurement")).point, QPointF(-2000, -2000));
        w.show();
        // The reader was kept while the wizard was hidden, so the same values are drawn now
        // without being set again.
        w.XYUpdate();
        QCOMPARE(drawn(*w.AdjustmentChart, QStringLiteral("Measurement")).point, QPointF(300, 0));
    }

    void pictureForEveryPhase()
    {
        // Each phase has a picture of its own (the turns and the actions
        // differ from one to the next).
        QList<QImage> seen;
        for (int i = 0; i < TOffaxisForm::PageCount; ++i) {
            // The null check comes before the comparison so that a picture that failed to draw is
            // reported as such. Each picture is then compared with all earlier ones, which covers
            // each pair once.
            const QImage img = OffaxisPicture(i, QSize(200, 140)).toImage();
            QVERIFY(!img.isNull());
            for (const QImage& o : seen)
                QVERIFY2(o != img, qPrintable(QStringLiteral("picture %1 repeats an earlier one").arg(i)));
            seen << img;
        }
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestOffaxisWizard)
#include "test_offaxiswizard.moc"
