/*
 * Checks four chart dialogs (axis range, chart editor, report parameters, chart flip) on two
 * levels: the rule functions behind them are fed tables of rows, and the windows are worked with
 * simulated keys and clicks. A dialog call blocks until its window closes, so a test first queues
 * the operator's actions, then makes the call, and afterwards compares the return value, the
 * caller's flags and the chart or points. Units, capture mode and the last flip choice are global
 * state that the dialogs read, so they are set back before each test. Texts are compared in
 * English with a decimal point, which the one-time setup arranges.
 */
#include "tests/support/waits.h"
#include "ui/dialogs/charteditor.h"
#include "ui/dialogs/obrocwykres.h"
#include "ui/dialogs/skalowanieosi.h"
#include "ui/dialogs/wykresraportparametry.h"

#include "core/capturemode.h"
#include "core/datamodel.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "platform/chart/chart.h"
#include "tests/support/shipped_language.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace zyl;

namespace {

// An axis that refuses a range with the minimum above the maximum, as a
// chart does, and records the order of the writes.
struct FakeOs : IChartAxisView {
    // The range is plain data that tests read directly; only the two setters guard the order of
    // its ends.
    double min = 0.0;
    double max = 0.0;
    // The automatic flags are just remembered. Turning one on does not move min or max, so a test
    // can check flags and range separately.
    bool aMin = false;
    bool aMax = false;
    // Holds one entry per setter call, in call order. An empty log therefore proves that nothing
    // was written at all, not merely that the values came out the same.
    QStringList log;

    // Takes the range unchecked and unlogged, so a test can start from an equal pair such as 5 and
    // 5 with an empty log.
    FakeOs(double lo, double hi) : min(lo), max(hi) {}
    double Minimum() const override { return min; }
    double Maximum() const override { return max; }
    void SetMinimum(double v) override
    {
        // Logged before the check, so a refused write still shows in the log.
        log << QStringLiteral("min");
        // Equal ends pass: with 0 to 50 shown, a new minimum of 50 is accepted, while 100 throws
        // until the maximum has been raised.
        if (v > max)
            throw std::runtime_error("minimum above maximum");
        min = v;
    }
    void SetMaximum(double v) override
    {
        log << QStringLiteral("max");
        if (v < min)
            throw std::runtime_error("maximum below minimum");
        max = v;
    }
    bool AutomaticMinimum() const override { return aMin; }
    bool AutomaticMaximum() const override { return aMax; }
    void SetAutomaticMinimum(bool on) override
    {
        log << QStringLiteral("autoMin");
        aMin = on;
    }
    void SetAutomaticMaximum(bool on) override
    {
        log << QStringLiteral("autoMax");
        aMax = on;
    }
};

// Runs `operatorActs` once the modal window is up. Should a check inside
// fail before the window is closed, the watchdog closes whatever modal
// window is left so the test ends with the failure instead of hanging.
class Operator {
public:
    // Must be constructed before the call that opens the window. That call does not return until
    // the window is closed, so anything placed after it would come too late.
    explicit Operator(std::function<void()> operatorActs)
    {
        // A zero delay only queues the actions; they run once an event loop turns, which here is
        // the dialog's own. They are bound to the application and not to this object, so
        // destroying the Operator does not withdraw them.
        QTimer::singleShot(0, qApp, std::move(operatorActs));
        m_watchdog.setSingleShot(true);
        // Rejecting the dialog ends its modal loop, so the blocked call returns and the test goes
        // on to its remaining checks. A QVERIFY that fails inside the queued actions leaves only
        // that lambda, which is how a window can remain open.
        QObject::connect(&m_watchdog, &QTimer::timeout, qApp, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
        });
        // Ten seconds, once. The timer is a member, so it stops when the Operator goes out of
        // scope; in a test with several Operators each one's timer runs until the end of its
        // scope.
        m_watchdog.start(10000);
    }

private:
    QTimer m_watchdog;
};

// The operator replaces the edit's text by typing.
void wpisz(QLineEdit* e, const QString& text)
{
    // Selecting all before Backspace clears the old text in one key press. Without it the typed
    // characters would be mixed into the number already shown.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Builds a run in the order given, without sorting. Each triple is Dystans, Xa, Xr, so {100, 2,
// 20} is distance 100 with Xa 2 and Xr 20.
TPunkt punkty(const std::vector<TP>& v)
{
    TPunkt p;
    for (const TP& x : v)
        p.Add(x);
    return p;
}

// Used for failure messages, where a plain comparison of two runs would only say that they differ.
QString opis(const TPunkt& p)
{
    QStringList s;
    for (const TP& x : p)
        s << QStringLiteral("(%1 %2 %3)").arg(x.Dystans).arg(x.Xa).arg(x.Xr);
    return s.join(u' ');
}

// The tolerance is relative, with a floor of 1e-9 for values below 1. Around 1968503.94 it is
// about 0.002, around 5 it is 5e-9. It is needed because limits divided by 25.4 have no exact
// double value.
bool blisko(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

using HeadFlags = TPositioningReportVisibility;

} // namespace

// Lets a TPunkt be a column of test data. The macro has to stand in the global namespace, so the
// unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(TPunkt)

namespace {

// The ten check boxes with their flags, in the window's order.
struct BoxFlag {
    // The object name of the check box, by which the test finds the widget in the form.
    const char* box;
    // A pointer to member, so one test body can set or read whichever flag a row names.
    bool HeadFlags::*flag;
};
// A new check box needs a row here and a change of the two places in the mapping test that count
// ten: the loop that makes the rows and the check on the number of boxes.
const BoxFlag kBoxFlags[] = {
    {"SredniaDoPrzoduCheckBox", &HeadFlags::PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active},
    {"SredniaDoTyluCheckBox", &HeadFlags::PozycjonowanieRaportSredniaDoTyluLineSeries_Active},
    {"SredniaDwukierunkowaCheckBox", &HeadFlags::PozycjonowanieRaportSredniaDwukierunkowaLineSeries_Active},
    {"Srednia3SigmaDoPrzoduCheckBox", &HeadFlags::PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries_Active},
    {"Srednia3SigmaDoTyluCheckBox", &HeadFlags::PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active},
    {"Srednia3SigmaDwukierunkowaCheckBox",
     &HeadFlags::PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active},
    {"PomiaryDoPrzoduCheckBox", &HeadFlags::PozycjonowanieRaportPomiaryDoPrzoduPointSeries_Active},
    {"PomiaryDoTyluCheckBox", &HeadFlags::PozycjonowanieRaportPomiaryDoTyluPointSeries_Active},
    {"InneVDICheckBox", &HeadFlags::PozycjonowanieRaportSredniaVDILineSeries_Active},
    {"InneLuzZwrotnyCheckBox", &HeadFlags::PozycjonowanieRaportLuzZwrotnyLineSeries_Active},
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, which then runs once per row.
class TestChartDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare labels with the shipped English texts, so the language must be loaded
        // before a form is built. If a check here fails, Qt Test runs none of the test functions.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        Jezyk_ID = QStringLiteral("en");
        // Numbers are typed and compared as text, such as 50.000000, so the separator may not
        // depend on the machine's locale.
        setDecimalSeparator(u'.');
        QWidget w;
        w.setObjectName(QStringLiteral("MainForm"));
        QVERIFY(WczytajJezyk(&w));
    }
    void cleanupTestCase() { SetLanguageFolders({}); }
    void init()
    {
        // Runs before each test function and again before each data row, so a unit or mode stored
        // by one row cannot reach the next.
        Dystans_Unit.store(_mm);
        Kat_Unit.store(_asec);
        Predkosc_Unit.store(_mm_s);
        Is_Rotary_Pomiar.store(false);
        activeCaptureMode.store(TCaptureMode::positioning);
        // The last flip choice outlives its window and is used by flips made without one, so it
        // would otherwise carry over from an earlier test.
        TObrocWykresForm::SetLastRelativeToCentre(true);
    }

    // ------------------------------------------------------------ axis rules

    void unitTable_data()
    {
        // The limits of one quantity are the same limit converted. Lengths: 50000 mm is 5e7 um, or
        // 50000 / 25.4 inches. Speeds: 2e6 mm/s times 60 is 1.2e8 mm/min, divided by 1000 it is
        // 2000 m/s, and that times 60 is 120000 m/min.
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("cyfry");
        QTest::addColumn<double>("limit");
        QTest::newRow("mm") << int(_mm) << 4 << 50000.0;
        QTest::newRow("um") << int(_um) << 1 << 5.0e7;
        QTest::newRow("inch") << int(_inch) << 6 << 50000.0 / 25.4;
        QTest::newRow("mils") << int(_mils) << 2 << 50000.0 * 1000.0 / 25.4;
        QTest::newRow("asec") << int(_asec) << 1 << 50000.0;
        QTest::newRow("urad") << int(_aurad) << 1 << 50000.0;
        QTest::newRow("deg") << int(_dyst_deg) << 4 << 50000.0;
        QTest::newRow("mdeg") << int(_dyst_mdeg) << 2 << 50000.0 * 1000.0 / 25.4;
        QTest::newRow("mm/s") << int(_mm_s) << 3 << 2.0e6;
        QTest::newRow("mm/min") << int(_mm_min) << 4 << 1.2e8;
        QTest::newRow("m/s") << int(_m_s) << 5 << 2000.0;
        QTest::newRow("m/min") << int(_m_min) << 6 << 120000.0;
        QTest::newRow("in/s") << int(_inch_s) << 5 << 2.0e6 / 25.4;
        QTest::newRow("in/min") << int(_inch_min) << 6 << 2.0e6 * 60.0 / 25.4;
    }
    void unitTable()
    {
        QFETCH(int, unit);
        QFETCH(int, cyfry);
        QFETCH(double, limit);
        const TAxisScalingEdit e = AxisScalingEditUnits(static_cast<TDystans_Unit>(unit));
        QCOMPARE(e.cyfry, cyfry);
        // On failure the value is printed with 17 digits, enough to tell any two doubles apart.
        QVERIFY2(blisko(e.gorna, limit), qPrintable(QString::number(e.gorna, 'g', 17)));
        QVERIFY(blisko(e.dolna, -limit));
        QCOMPARE(e.krok, 1.0);
        // The unit text is looked up with the enum value as index, so the order of the enum and of
        // the string table must stay in step.
        QCOMPARE(e.jednostka, DYSTANS_UNIT_STRING[std::size_t(unit)].toString());
    }

    void unitChoice_data()
    {
        // The column os is the axis index: 0 for X, 1 for Y, 2 for Z. Outside the dynamic mode the
        // deviation axes take the finer partner of the position unit: mm gives um, inch gives
        // mils, deg gives mdeg. On the dynamic page Y shows the distance itself and keeps mm.
        QTest::addColumn<int>("os");
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("tryb");
        QTest::addColumn<bool>("katowy");
        QTest::addColumn<int>("dystans");
        QTest::addColumn<int>("kat");
        QTest::addColumn<int>("predkosc");
        QTest::addColumn<QString>("jednostka");
        QTest::addColumn<int>("cyfry");
        const int mm = _mm, inch = _inch, asec = _asec, deg = _dyst_deg, mms = _mm_s;
        QTest::newRow("X position") << 0 << int(_dystans) << int(TCaptureMode::positioning) << false << mm << asec << mms << "mm" << 4;
        QTest::newRow("Y deviation") << 1 << int(_dystans) << int(TCaptureMode::positioning) << false << mm << asec << mms << "\u00B5m" << 1;
        QTest::newRow("Z deviation") << 2 << int(_dystans) << int(TCaptureMode::none) << false << mm << asec << mms << "\u00B5m" << 1;
        QTest::newRow("Y on dynamic page") << 1 << int(_dystans) << int(TCaptureMode::dynamic) << false << mm << asec << mms << "mm" << 4;
        QTest::newRow("X inch") << 0 << int(_dystans) << int(TCaptureMode::positioning) << false << inch << asec << mms << "inch" << 6;
        QTest::newRow("Y inch") << 1 << int(_dystans) << int(TCaptureMode::positioning) << false << inch << asec << mms << "mils" << 2;
        QTest::newRow("X rotary deg") << 0 << int(_dystans) << int(TCaptureMode::positioning) << true << mm << deg << mms << "deg" << 4;
        QTest::newRow("Y rotary deg") << 1 << int(_dystans) << int(TCaptureMode::positioning) << true << mm << deg << mms << "mdeg" << 2;
        QTest::newRow("velocity m/min") << 1 << int(_predkosc) << int(TCaptureMode::none) << false << mm << asec << int(_m_min) << "m/min" << 6;
        // Here the speed unit holds mm, which is not a speed. The choice then falls to in/min with
        // 6 decimals instead of failing.
        QTest::newRow("velocity unset") << 1 << int(_predkosc) << int(TCaptureMode::none) << false << mm << asec << mm << "in/min" << 6;
        // The acceleration row is marked by the measurement type alone; its unit is m/s^2 whatever
        // the length and speed units are set to here.
        QTest::newRow("acceleration") << 1 << int(_dystans3d) << int(TCaptureMode::dynamic) << false << mm << asec << mms << "m/s^2" << 4;
        QTest::newRow("angle position") << 1 << int(_kat) << int(TCaptureMode::dynamic) << true << mm << asec << mms << "asec" << 1;
    }
    void unitChoice()
    {
        QFETCH(int, os);
        QFETCH(int, typ);
        QFETCH(int, tryb);
        QFETCH(bool, katowy);
        QFETCH(int, dystans);
        QFETCH(int, kat);
        QFETCH(int, predkosc);
        QFETCH(QString, jednostka);
        QFETCH(int, cyfry);
        // The length and angle units reach the function through the globals, while mode, the
        // angular flag and the speed unit travel in the context. A row has to set both.
        Dystans_Unit.store(static_cast<TDystans_Unit>(dystans));
        Kat_Unit.store(static_cast<TDystans_Unit>(kat));
        TAxisScalingContext k;
        k.tryb = static_cast<TCaptureMode>(tryb);
        k.katowy = katowy;
        k.predkosc = static_cast<TDystans_Unit>(predkosc);
        const TAxisScalingEdit e = AxisScalingEditOf(os, static_cast<TTyp_Pomiar>(typ), k);
        QCOMPARE(e.jednostka, jednostka);
        QCOMPARE(e.cyfry, cyfry);
    }

    void axisContextFromState()
    {
        activeCaptureMode.store(TCaptureMode::dynamic);
        // The angular flag has two independent sources. First the dynamic page showing angles sets
        // it although the rotary flag is off; further down the rotary flag alone sets it while the
        // page shows distance.
        DynamicWyswietlanie.store(_dynamic_kat);
        Predkosc_Unit.store(_inch_s);
        TAxisScalingContext k = AxisScalingCurrentContext();
        QCOMPARE(k.tryb, TCaptureMode::dynamic);
        QVERIFY(k.katowy);
        QCOMPARE(k.predkosc, _inch_s);
        DynamicWyswietlanie.store(_dynamic_dystans);
        QVERIFY(!AxisScalingCurrentContext().katowy);
        Is_Rotary_Pomiar.store(true);
        QVERIFY(AxisScalingCurrentContext().katowy);
        QCOMPARE(AxisScalingLetter(0), QStringLiteral("X"));
        QCOMPARE(AxisScalingLetter(1), QStringLiteral("Y"));
        QCOMPARE(AxisScalingLetter(2), QStringLiteral("Z"));
        // An index past the last axis falls back to Z, so the letter is never empty.
        QCOMPARE(AxisScalingLetter(7), QStringLiteral("Z"));
    }

    void keepMaxAboveMin_data()
    {
        // naMaksimum tells which edit was just used. That edit keeps its value and the other one
        // gives way by the step of 1: 5 and 5 become 4 and 5 after the maximum's edit, 5 and 6
        // after the minimum's. Only when the other end is stopped by its limit does the edited end
        // move.
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("naMaksimum");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("nowyMin");
        QTest::addColumn<double>("nowyMax");
        const int mm = _mm;
        QTest::newRow("max edit, equal") << mm << true << 5.0 << 5.0 << 4.0 << 5.0;
        // The minimum cannot go to -50001, so it stays at -50000 and the maximum rises one step
        // above it, to -49999.
        QTest::newRow("max edit, min at lower limit") << mm << true << -50000.0 << -50000.0 << -50000.0 << -49999.0;
        QTest::newRow("min edit, equal") << mm << false << 5.0 << 5.0 << 5.0 << 6.0;
        QTest::newRow("min edit, max at upper limit") << mm << false << 50000.0 << 50000.0 << 49999.0 << 50000.0;
        QTest::newRow("max edit, crossed") << mm << true << 8.0 << 7.0 << 6.0 << 7.0;
        QTest::newRow("min edit, crossed") << mm << false << 8.0 << 7.0 << 8.0 << 9.0;
        QTest::newRow("in order") << mm << true << 3.0 << 7.0 << 3.0 << 7.0;
        // 1968503.937 mils shown with 2 decimals reads back as 1968503.94:
        // still the limit, and nothing leaves the range.
        const double mils = 50000.0 * 1000.0 / 25.4;
        // The minimum returns to the exact limit, -1968503.937, and the maximum is the shown
        // -1968503.94 plus 1. The two differ in their fractions by 0.003, more than the tolerance
        // of about 0.002, so the row does tell them apart.
        QTest::newRow("mils, shown limit") << int(_mils) << true << -1968503.94 << -1968503.94 << -mils
                                           << -1968502.94;
        // One step down would be -50000.5, which is cut to -50000. That is still below -49999.5,
        // so the maximum need not move although the gap is only half a step.
        QTest::newRow("near lower limit") << mm << true << -49999.5 << -49999.5 << -50000.0 << -49999.5;
    }
    void keepMaxAboveMin()
    {
        QFETCH(int, unit);
        QFETCH(bool, naMaksimum);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, nowyMin);
        QFETCH(double, nowyMax);
        const TAxisScalingEdit e = AxisScalingEditUnits(static_cast<TDystans_Unit>(unit));
        const TAxisRange z = AxisScalingGuardRange(
            {min, max}, naMaksimum ? TAxisField::Maximum : TAxisField::Minimum, e);
        QVERIFY2(blisko(z.min, nowyMin), qPrintable(QString::number(z.min, 'f', 6)));
        QVERIFY2(blisko(z.max, nowyMax), qPrintable(QString::number(z.max, 'f', 6)));
        // Strictly above, whatever the row says: an equal pair would give the axis an empty range.
        QVERIFY(z.max > z.min);
    }

    void writeOrder_data()
    {
        // The new minimum goes first when it does not exceed the old maximum. For 0 to 50 becoming
        // 100 to 200, writing 100 first would cross 50, so the maximum leads. For 100 to 200
        // becoming 0 to 50, writing 50 first would fall below 100, so the minimum leads.
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("nowyMin");
        QTest::addColumn<double>("nowyMax");
        QTest::addColumn<QString>("pierwszy");
        QTest::newRow("above the shown range") << 0.0 << 50.0 << 100.0 << 200.0 << "max";
        QTest::newRow("below the shown range") << 100.0 << 200.0 << 0.0 << 50.0 << "min";
        QTest::newRow("overlapping") << 0.0 << 50.0 << -10.0 << 20.0 << "min";
        // The new minimum equals the old maximum, 50. The axis accepts equal ends, so the minimum
        // may still go first.
        QTest::newRow("touching") << 0.0 << 50.0 << 50.0 << 60.0 << "min";
    }
    void writeOrder()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, nowyMin);
        QFETCH(double, nowyMax);
        QFETCH(QString, pierwszy);
        FakeOs os(min, max);
        // The flags go in as minimum, then maximum. SkalowanieOsiOn takes its two flags the other
        // way round, so take care when copying a call.
        AxisScalingSave(os, {nowyMin, nowyMax}, true, false);
        QCOMPARE(os.log.first(), pierwszy);
        QCOMPARE(os.min, nowyMin);
        QCOMPARE(os.max, nowyMax);
        QVERIFY(os.aMin);
        QVERIFY(!os.aMax);
        // Two range writes and two flag writes, none repeated. A wrong order would already have
        // thrown inside the fake axis.
        QCOMPARE(os.log.size(), 4);
        QCOMPARE(AxisScalingMinimumFirst(nowyMin, max), pierwszy == QLatin1String("min"));
    }

    // ------------------------------------------------------------ axis window

    void axisDialogApplies()
    {
        // The speed unit has to be stored before the window opens, since it decides the 6
        // decimals, the limit of 120000 and the unit label checked below.
        Predkosc_Unit.store(_m_min);
        FakeOs os(0.0, 50.0);
        bool autoMax = false;
        bool autoMin = false;
        Operator op([] {
            TSkalowanieOsiForm* f = SkalowanieOsiForm();
            QVERIFY(f);
            QCOMPARE(f->NaglowekLabel->text(), QStringLiteral("Range of axis Y"));
            QCOMPARE(f->windowTitle(), QStringLiteral("Range of axis Y"));
            QCOMPARE(f->MaksimumLabel->text(), QStringLiteral("Maximum:"));
            for (TOldRealSpinEdit* e : {f->MaksimumRealSpinEdit, f->MinimumRealSpinEdit}) {
                QCOMPARE(e->Precision(), 6);
                QVERIFY(blisko(e->MaxValue(), 120000.0));
                QVERIFY(blisko(e->MinValue(), -120000.0));
                QCOMPARE(e->Increment(), 1.0);
                QVERIFY(e->isEnabled());
            }
            QCOMPARE(f->MaksimumJednostkaLabel->text(), QStringLiteral("m/min"));
            QCOMPARE(f->MinimumJednostkaLabel->text(), QStringLiteral("m/min"));
            QCOMPARE(f->MaksimumRealSpinEdit->text(), QStringLiteral("50.000000"));
            QCOMPARE(f->MinimumRealSpinEdit->text(), QStringLiteral("0.000000"));
            // Typing the maximum first keeps the pair in order at each step, 0 to 200 and then 100
            // to 200, so the rule that keeps the ends apart has nothing to correct.
            wpisz(f->MaksimumRealSpinEdit, QStringLiteral("200"));
            wpisz(f->MinimumRealSpinEdit, QStringLiteral("100"));
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(SkalowanieOsiOn(os, _os_Y, _predkosc, autoMax, autoMin));
        // The new minimum 100 lies above the old maximum 50, so the maximum has to be the first
        // write, as in the write order rows above.
        QCOMPARE(os.log.first(), QStringLiteral("max"));
        QCOMPARE(os.min, 100.0);
        QCOMPARE(os.max, 200.0);
        QVERIFY(!autoMax);
        QVERIFY(!autoMin);
        // The window must be gone when the call returns, because the next test finds its form
        // through the same accessor.
        QVERIFY(!Is_Form(SkalowanieOsiForm()));
    }

    // ------------------------------------------------------------ chart editor

    // A double click on a chart opens the editor; Apply writes the title,
    // an axis's title and hand-set range, and which series show in which
    // colour into the chart.
    void chartEditorChangesTheChart()
    {
        TChart wykres;
        wykres.resize(400, 300);
        wykres.setTitle(QStringLiteral("Positioning chart"));
        TLineSeries* a = wykres.addLineSeries(QStringLiteral("ALineSeries"));
        a->setTitle(QStringLiteral("Forward"));
        a->setColor(Qt::blue);
        a->add(0, -1);
        a->add(10, 2);
        TPointSeries* b = wykres.addPointSeries(QStringLiteral("BPointSeries"));
        b->setTitle(QStringLiteral("Reverse"));
        b->setColor(Qt::red);
        b->add(5, 1);
        wykres.show();
        // The double click goes to the viewport, so the chart must really be on screen before it
        // is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&wykres, kTestWaitMs));
        int otwarte = 0;
        // The editor opens from within the mouse event. The double click further down therefore
        // returns only after the window has closed, and the chart can be checked straight after
        // it.
        wykres.OnDblClick = [&] {
            ++otwarte;
            ChartEditorOn(wykres);
        };
        Operator op([] {
            TChartEditorForm* f = ChartEditorForm();
            QVERIFY(f);
            QCOMPARE(f->TytulEdit->text(), QStringLiteral("Positioning chart"));
            QCOMPARE(f->OsComboBox->count(), 2);  // no series on the right axis
            QCOMPARE(f->SerieListBox->count(), 2);
            QCOMPARE(f->SerieListBox->item(1)->text(), QStringLiteral("Reverse"));
            wpisz(f->TytulEdit, QStringLiteral("Run 1"));
            f->ChartEditorPageControl->setCurrentIndex(1);
            f->OsComboBox->setCurrentIndex(1);  // the left axis
            // While an end is automatic its edit is disabled, so both check boxes are cleared
            // before numbers are typed.
            QVERIFY(f->MaksimumAutoCheckBox->isChecked());
            QVERIFY(!f->MaksimumRealSpinEdit->isEnabled());
            f->MaksimumAutoCheckBox->click();
            f->MinimumAutoCheckBox->click();
            wpisz(f->OsTytulEdit, QStringLiteral("Error [um]"));
            wpisz(f->MaksimumRealSpinEdit, QStringLiteral("5"));
            wpisz(f->MinimumRealSpinEdit, QStringLiteral("-5"));
            // Back to the bottom axis and again: what was typed is kept.
            f->OsComboBox->setCurrentIndex(0);
            f->OsComboBox->setCurrentIndex(1);
            QCOMPARE(f->MaksimumRealSpinEdit->Value(), 5.0);
            f->ChartEditorPageControl->setCurrentIndex(2);
            // The tick decides whether a series shows, the current row which one is being edited.
            // Here one series is hidden and the other recoloured, to prove that the two settings
            // do not mix.
            f->SerieListBox->item(1)->setCheckState(Qt::Unchecked);
            f->SerieListBox->setCurrentRow(0);
            f->UstawKolorSerii(0, Qt::darkGreen);
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QTest::mouseDClick(wykres.viewport(), Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(otwarte, 1);
        QVERIFY(!Is_Form(ChartEditorForm()));
        QCOMPARE(wykres.title(), QStringLiteral("Run 1"));
        QCOMPARE(wykres.leftAxis()->title(), QStringLiteral("Error [um]"));
        QVERIFY(!wykres.leftAxis()->automaticMinimum());
        QVERIFY(!wykres.leftAxis()->automaticMaximum());
        QCOMPARE(wykres.leftAxis()->minimum(), -5.0);
        QCOMPARE(wykres.leftAxis()->maximum(), 5.0);
        // The bottom axis was selected twice but not changed, so Apply must leave it automatic.
        QVERIFY(wykres.bottomAxis()->automatic());
        QVERIFY(a->active());
        QVERIFY(!b->active());
        QCOMPARE(a->color(), QColor(Qt::darkGreen));
        // Hiding the series must not touch its colour.
        QCOMPARE(b->color(), QColor(Qt::red));
        // The double click zoomed nothing.
        QVERIFY(!wykres.isZoomed());
    }

    // Cancel leaves the chart as it was; a hand-set range whose maximum is
    // not above its minimum is refused with a note and the window stays.
    void chartEditorCancelAndEmptyRange()
    {
        TChart wykres;
        wykres.setTitle(QStringLiteral("T"));
        wykres.addLineSeries(QStringLiteral("ALineSeries"))->add(0, 1);
        // The window's state is copied out inside the actions, as the form is no longer there to
        // ask once the call has returned.
        bool odmowa = false, zostalo = false;
        Operator op([&] {
            TChartEditorForm* f = ChartEditorForm();
            QVERIFY(f);
            f->OsComboBox->setCurrentIndex(1);
            f->MaksimumAutoCheckBox->click();
            f->MinimumAutoCheckBox->click();
            wpisz(f->MaksimumRealSpinEdit, QStringLiteral("1"));
            wpisz(f->MinimumRealSpinEdit, QStringLiteral("2"));
            wpisz(f->TytulEdit, QStringLiteral("changed"));
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
            // The note is recognised by one word of the English text, so rewording that message
            // can break this check.
            odmowa = f->UwagaLabel->isVisible() && f->UwagaLabel->text().contains(QStringLiteral("above"));
            zostalo = f->isVisible();
            // The refused Apply leaves the window open, so Cancel is what ends the call, and the
            // result is false.
            QTest::mouseClick(f->AnulujButton, Qt::LeftButton);
        });
        QVERIFY(!ChartEditorOn(wykres));
        QVERIFY(odmowa);
        QVERIFY(zostalo);
        QCOMPARE(wykres.title(), QStringLiteral("T"));
        QVERIFY(wykres.leftAxis()->automatic());
    }

    // Cancel clicked while a number being typed is out of range closes the
    // window at the first click: nothing of the number is settled or kept.
    void chartEditorCancelDropsATypedNumber()
    {
        TChart wykres;
        wykres.addLineSeries(QStringLiteral("ALineSeries"))->add(0, 1);
        bool zamknietePoKliknieciu = false;
        Operator op([&] {
            TChartEditorForm* f = ChartEditorForm();
            QVERIFY(f);
            // An edit can only hold the keyboard focus in the active window, and the point of the
            // test is that the typed number is still being edited when Cancel is pressed.
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f, kTestWaitMs));
            f->ChartEditorPageControl->setCurrentIndex(1);
            f->OsComboBox->setCurrentIndex(1);
            wpisz(f->PrzyrostRealSpinEdit, QStringLiteral("5e9"));
            QVERIFY(f->PrzyrostRealSpinEdit->hasFocus());
            // The click is sent to the native window, so the button's centre is mapped to window
            // coordinates. Qt then finds the widget under the point itself, as it does for a real
            // mouse.
            const QPoint p = f->AnulujButton->mapTo(f, f->AnulujButton->rect().center());
            QTest::mousePress(f->windowHandle(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(f->windowHandle(), Qt::LeftButton, {}, p);
            // Read directly after the release. If the out-of-range number swallowed the first
            // click, the window would still be visible here.
            zamknietePoKliknieciu = !f->isVisible();
        });
        QVERIFY(!ChartEditorOn(wykres));
        QVERIFY(zamknietePoKliknieciu);
        QVERIFY(wykres.leftAxis()->automatic());
    }

    void axisDialogAutoFlagsAndCancel()
    {
        FakeOs os(-3.0, 7.0);
        bool autoMax = true;
        bool autoMin = false;
        // Cancel: nothing is written, the flags stay.
        Operator cancel([] {
            TSkalowanieOsiForm* f = SkalowanieOsiForm();
            QVERIFY(f);
            QVERIFY(f->MaksimumAutoCheckBox->isChecked());
            QVERIFY(!f->MaksimumRealSpinEdit->isEnabled());
            QVERIFY(!f->MinimumAutoCheckBox->isChecked());
            // A flag and a number are both changed before Cancel, so a leak of either would show.
            f->MaksimumAutoCheckBox->click();
            wpisz(f->MinimumRealSpinEdit, QStringLiteral("1"));
            QTest::mouseClick(f->AnulujButton, Qt::LeftButton);
        });
        QVERIFY(!SkalowanieOsiOn(os, _os_X, _dystans, autoMax, autoMin));
        // Not even the old values may be written back: the log has to be empty.
        QVERIFY(os.log.isEmpty());
        QVERIFY(autoMax);
        QVERIFY(!autoMin);

        // Apply: the check boxes go to the axis and to the caller's flags.
        Operator apply([] {
            TSkalowanieOsiForm* f = SkalowanieOsiForm();
            QVERIFY(f);
            QCOMPARE(f->NaglowekLabel->text(), QStringLiteral("Range of axis X"));
            QCOMPARE(f->MaksimumJednostkaLabel->text(), QStringLiteral("mm"));
            // Each click reverses what the caller passed in: the maximum goes from automatic to
            // hand-set, the minimum from hand-set to automatic.
            f->MaksimumAutoCheckBox->click();
            QVERIFY(f->MaksimumRealSpinEdit->isEnabled());
            f->MinimumAutoCheckBox->click();
            QVERIFY(!f->MinimumRealSpinEdit->isEnabled());
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(SkalowanieOsiOn(os, _os_X, _dystans, autoMax, autoMin));
        QVERIFY(!autoMax);
        QVERIFY(autoMin);
        QVERIFY(!os.aMax);
        QVERIFY(os.aMin);
        // The range shown is -3 to 7 and nobody typed a number, so it comes back unchanged even
        // though the minimum is now automatic.
        QCOMPARE(os.min, -3.0);
        QCOMPARE(os.max, 7.0);
    }

    void axisDialogKeepsMaxAboveMinWhileEditing()
    {
        // An equal pair, so the rule has something to correct as soon as an edit is left.
        FakeOs os(5.0, 5.0);
        bool autoMax = false;
        bool autoMin = false;
        Operator op([] {
            TSkalowanieOsiForm* f = SkalowanieOsiForm();
            QVERIFY(f);
            // Focus moves only inside the active window.
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f, kTestWaitMs));
            // Entering and leaving the maximum's edit pulls the minimum down.
            f->MaksimumRealSpinEdit->setFocus();
            // Moving the focus is what triggers the rule: leaving the maximum's edit counts as an
            // edit of the maximum, so the minimum drops from 5 to 4.
            f->MinimumRealSpinEdit->setFocus();
            QCOMPARE(f->MinimumRealSpinEdit->Value(), 4.0);
            QCOMPARE(f->MaksimumRealSpinEdit->Value(), 5.0);
            // The minimum at its lower limit: the maximum moves up instead.
            f->MaksimumRealSpinEdit->setFocus();
            f->MinimumRealSpinEdit->SetValue(-1.0e9);  // clamped to the limit
            // Also beyond the limit, so both edits stand at -50000 and the minimum has no room
            // below. The maximum then goes to -49999.
            f->MaksimumRealSpinEdit->SetValue(-60000.0);
            f->MinimumRealSpinEdit->setFocus();
            QCOMPARE(f->MinimumRealSpinEdit->Value(), -50000.0);
            QCOMPARE(f->MaksimumRealSpinEdit->Value(), -49999.0);
            // A minimum typed above the maximum and Enter pressed at once:
            // the maximum follows before the range is applied.
            wpisz(f->MinimumRealSpinEdit, QStringLiteral("80"));
            // Return is pressed with the focus still in the edit, so the rule has to run as part
            // of applying. The maximum stands at -49999 at that moment; without the correction the
            // range would be 80 to -49999, which the axis refuses.
            QTest::keyClick(f->MinimumRealSpinEdit, Qt::Key_Return);
        });
        // The horizontal axis: positions in mm, limits +-50 000.
        QVERIFY(SkalowanieOsiOn(os, _os_X, _dystans, autoMax, autoMin));
        QCOMPARE(os.min, 80.0);
        QCOMPARE(os.max, 81.0);
    }

    void axisDialogFailureKeepsFlags()
    {
        // An axis that fails on every write: false, the flags as they were.
        struct BrokenOs : FakeOs {
            BrokenOs() : FakeOs(0.0, 10.0) {}
            // Both range setters throw, so the attempt fails whichever end is written first.
            void SetMinimum(double) override { throw std::runtime_error("broken"); }
            void SetMaximum(double) override { throw std::runtime_error("broken"); }
        } os;
        bool autoMax = false;
        bool autoMin = true;
        Operator op([] {
            TSkalowanieOsiForm* f = SkalowanieOsiForm();
            QVERIFY(f);
            // Both flags are reversed in the window, so flags copied to the caller before a failed
            // write would be noticed.
            f->MinimumAutoCheckBox->click();
            f->MaksimumAutoCheckBox->click();
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        // The exception may not leave the call: the dialog turns it into false and still closes.
        QVERIFY(!SkalowanieOsiOn(os, _os_Y, _dystans, autoMax, autoMin));
        QVERIFY(!autoMax);
        QVERIFY(autoMin);
        QVERIFY(!Is_Form(SkalowanieOsiForm()));
    }

    // ------------------------------------------------------------ report parameters

    void reportParamsMapping_data()
    {
        // The row carries an index into the table, so the pointer to member needs no metatype of
        // its own.
        QTest::addColumn<int>("i");
        for (int i = 0; i < 10; ++i)
            QTest::newRow(kBoxFlags[i].box) << i;
    }
    void reportParamsMapping()
    {
        QFETCH(int, i);
        const QString box = QString::fromLatin1(kBoxFlags[i].box);
        bool HeadFlags::*flag = kBoxFlags[i].flag;
        // The form is built directly and not run as a dialog, so nothing blocks and no Operator is
        // needed.
        TWykresPozycjonowanieRaportParametryForm f;
        // Flag to box: only the named box shows the one flag set.
        HeadFlags jeden;
        // Relies on a fresh flag set being all false: the check below expects the other nine boxes
        // to be clear.
        jeden.*flag = true;
        f.Wczytaj(jeden);
        const auto boxes = f.findChildren<QCheckBox*>();
        // Guards against a box that was added to the form but has no row in the table.
        QCOMPARE(boxes.size(), 10);
        for (QCheckBox* c : boxes)
            QCOMPARE(c->isChecked(), c->objectName() == box);
        // Box to flag: with every box on but this one, only its flag is off.
        f.CheckAll(true);
        f.findChild<QCheckBox*>(box)->setChecked(false);
        // Starts from fresh flags, so a flag that Save forgot would stay false and be caught in
        // the rows of the other boxes.
        HeadFlags wynik;
        f.Save(wynik);
        for (const BoxFlag& bf : kBoxFlags)
            QCOMPARE(wynik.*bf.flag, bf.flag != flag);
    }

    // The band group names the band of the standard chosen: two standard
    // deviations for ISO 230-2:2014, three for the others, and the title
    // follows each run of the dialog whatever it showed before.
    void reportParamsBandTitleFollowsTheStandard()
    {
        QCOMPARE(ChangeSigmaScaler(QStringLiteral("Mean \u00B1 3 sigma"), 2), QStringLiteral("Mean \u00B1 2 sigma"));
        QCOMPARE(ChangeSigmaScaler(QStringLiteral("Mean \u00B1 2 sigma"), 3), QStringLiteral("Mean \u00B1 3 sigma"));
        // Asking for the number already there changes nothing, and the capital letter and the plus
        // sign are kept.
        QCOMPARE(ChangeSigmaScaler(QStringLiteral("+3 Sigma"), 3), QStringLiteral("+3 Sigma"));
        HeadFlags flagi;
        // The return to 2 at the end matters: it shows that the title is set from the standard on
        // each run and is not left over from the run with 3.
        for (int k : {2, 3, 2}) {
            QString tytul;
            Operator spojrz([&tytul] {
                auto* f = WykresPozycjonowanieRaportParametryForm().data();
                QVERIFY(f);
                tytul = f->Srednia3SigmaGroupBox->title();
                QTest::mouseClick(f->AnulujButton, Qt::LeftButton);
            });
            QVERIFY(WykresPozycjonowanieRaportParametryOn(flagi, k));
            QCOMPARE(tytul, QStringLiteral("Mean \u00B1 %1 sigma").arg(k));
        }
    }

    void reportParamsCancelAndApply()
    {
        HeadFlags flagi;
        flagi.PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active = true;
        flagi.PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active = true;
        flagi.PozycjonowanieRaportSredniaVDILineSeries_Active = true;
        // A copy for comparison, since the call works on the caller's flags directly.
        const HeadFlags przed = flagi;

        // Cancel after clearing everything: the flags stay, and still true.
        Operator cancel([] {
            auto* f = WykresPozycjonowanieRaportParametryForm().data();
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Chart parameters"));
            QCOMPARE(f->InneLuzZwrotnyCheckBox->text(), QStringLiteral("Reversal error"));
            QVERIFY(f->SredniaDoPrzoduCheckBox->isChecked());
            QVERIFY(!f->SredniaDoTyluCheckBox->isChecked());
            QTest::mouseClick(f->WylaczWszystkieButton, Qt::LeftButton);
            QVERIFY(!f->SredniaDoPrzoduCheckBox->isChecked());
            QTest::mouseClick(f->AnulujButton, Qt::LeftButton);
        });
        // The axis, editor and flip calls return false on Cancel, but this one returns true. A
        // caller cannot tell from the result whether the flags changed and has to compare them.
        QVERIFY(WykresPozycjonowanieRaportParametryOn(flagi));
        QVERIFY(flagi == przed);
        QVERIFY(!Is_Form(WykresPozycjonowanieRaportParametryForm()));

        // Apply after switching all on and one off.
        Operator apply([] {
            auto* f = WykresPozycjonowanieRaportParametryForm().data();
            QVERIFY(f);
            QTest::mouseClick(f->WlaczWszystkieButton, Qt::LeftButton);
            // With all boxes just switched on, this click clears one, which shows that the
            // button's effect can still be refined before Apply.
            QTest::mouseClick(f->PomiaryDoTyluCheckBox, Qt::LeftButton);
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(WykresPozycjonowanieRaportParametryOn(flagi));
        QVERIFY(flagi.PozycjonowanieRaportSredniaDoTyluLineSeries_Active);
        QVERIFY(flagi.PozycjonowanieRaportLuzZwrotnyLineSeries_Active);
        QVERIFY(flagi.PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active);
        QVERIFY(!flagi.PozycjonowanieRaportPomiaryDoTyluPointSeries_Active);
    }

    // ------------------------------------------------------------ flip rules

    void flip_data()
    {
        // The column os is the kind of flip; srodek is true for a flip about the middle and false
        // for one about the coordinate axes. A horizontal flip changes the distances and also
        // reverses the order of the points, so distances that rose before still rise: 0, 100, 200
        // about the axes become -200, -100, 0.
        QTest::addColumn<int>("os");
        QTest::addColumn<bool>("srodek");
        QTest::addColumn<TPunkt>("przed");
        QTest::addColumn<TPunkt>("po");
        const TPunkt bieg = punkty({{0, 1, 10}, {100, 2, 20}, {200, 3, 30}});
        QTest::newRow("horizontal, middle")
            << int(_obroc_poziomo) << true << bieg << punkty({{0, 3, 30}, {100, 2, 20}, {200, 1, 10}});
        QTest::newRow("horizontal, axes")
            << int(_obroc_poziomo) << false << bieg << punkty({{-200, 3, 30}, {-100, 2, 20}, {0, 1, 10}});
        // About the middle, a distance becomes first plus last minus itself: 10 + 70 - 30 = 50.
        // The ends stay at 10 and 70 and the uneven gaps of 20 and 40 swap places.
        QTest::newRow("horizontal, uneven steps")
            << int(_obroc_poziomo) << true << punkty({{10, 1, 0}, {30, 2, 0}, {70, 3, 0}})
            << punkty({{10, 3, 0}, {50, 2, 0}, {70, 1, 0}});
        // A vertical flip mirrors about the mean, not about the midpoint between the extremes.
        // Here the mean of 1, 2, 6 is 3, so the values become 6 - 1 = 5, 6 - 2 = 4 and 6 - 6 = 0.
        // The midpoint 3.5 would have given 6, 5, 1. Distances and Xr stay.
        QTest::newRow("vertical Xa, middle")
            << int(_obroc_pionowo_xa) << true << punkty({{0, 1, 7}, {1, 2, 8}, {2, 6, 9}})
            << punkty({{0, 5, 7}, {1, 4, 8}, {2, 0, 9}});
        QTest::newRow("vertical Xa, axes")
            << int(_obroc_pionowo_xa) << false << punkty({{0, 1, 7}, {1, 2, 8}, {2, 6, 9}})
            << punkty({{0, -1, 7}, {1, -2, 8}, {2, -6, 9}});
        QTest::newRow("vertical Xr, middle")
            << int(_obroc_pionowo_xr) << true << punkty({{0, 7, 1}, {1, 8, 2}, {2, 9, 6}})
            << punkty({{0, 7, 5}, {1, 8, 4}, {2, 9, 0}});
        // Values not measured stay as they are and stay out of the mean.
        QTest::newRow("vertical Xa, markers")
            << int(_obroc_pionowo_xa) << true
            << punkty({{0, 1, 1e12}, {1, 1e12, 1e12}, {2, 2, 1e12}, {3, -1e12, 1e12}, {4, 6, 1e12}})
            << punkty({{0, 5, 1e12}, {1, 1e12, 1e12}, {2, 4, 1e12}, {3, -1e12, 1e12}, {4, 0, 1e12}});
        // With no value to take a mean from, the flip still succeeds and leaves the run as it is.
        QTest::newRow("vertical Xr, nothing measured")
            << int(_obroc_pionowo_xr) << true << punkty({{0, 1, 1e12}, {1, 2, 1e12}})
            << punkty({{0, 1, 1e12}, {1, 2, 1e12}});
        QTest::newRow("vertical Xa, axes, markers")
            << int(_obroc_pionowo_xa) << false << punkty({{0, 3, 0}, {1, 1e12, 0}})
            << punkty({{0, -3, 0}, {1, 1e12, 0}});
        QTest::newRow("empty") << int(_obroc_poziomo) << true << TPunkt() << TPunkt();
        // First plus last is 50, and 50 - 25 is 25 again, so a single point maps to itself.
        QTest::newRow("one point") << int(_obroc_poziomo) << true << punkty({{25, 1, 2}}) << punkty({{25, 1, 2}});
    }
    void flip()
    {
        QFETCH(int, os);
        QFETCH(bool, srodek);
        QFETCH(TPunkt, przed);
        QFETCH(TPunkt, po);
        // RotatePoints works in place, so it gets a copy and the row's input stays intact.
        TPunkt p = przed;
        QVERIFY(RotatePoints(p, static_cast<TObrocWykresOs>(os), srodek));
        // Compared exactly, without a tolerance. New rows need numbers whose mean and results are
        // exact in a double, as with 1, 2, 6.
        QVERIFY2(p == po, qPrintable(opis(p) + QStringLiteral(" / ") + opis(po)));
    }

    void flipFailureLeavesRunWhole_data()
    {
        QTest::addColumn<int>("os");
        QTest::addColumn<TPunkt>("przed");
        // The last point's 2m - (-5e11) comes out beyond 1e12: it would read
        // as not measured. The points before it flip soundly.
        QTest::newRow("vertical result beyond the mark")
            << int(_obroc_pionowo_xa) << punkty({{0, 9.9e11, 1}, {1, 9.9e11, 2}, {2, -5e11, 3}});
        // First plus last is -4e11, so the middle point would become -4e11 - 9e11 = -1.3e12, while
        // the other two would stay inside the mark.
        QTest::newRow("horizontal result beyond the mark")
            << int(_obroc_poziomo) << punkty({{-9e11, 1, 1}, {9e11, 2, 2}, {5e11, 3, 3}});
        // The value 7 stands for no known flip, which has to give false and not a default flip.
        QTest::newRow("unknown kind") << 7 << punkty({{0, 1, 2}, {1, 3, 4}});
    }
    void flipFailureLeavesRunWhole()
    {
        QFETCH(int, os);
        QFETCH(TPunkt, przed);
        TPunkt p = przed;
        QVERIFY(!RotatePoints(p, static_cast<TObrocWykresOs>(os), true));
        // All points are compared. A flip that wrote each point as it went would already have
        // changed the sound ones before meeting the bad one.
        QVERIFY2(p == przed, qPrintable(opis(p)));
    }

    // ------------------------------------------------------------ flip window

    void flipDialog()
    {
        const TPunkt bieg = punkty({{0, 1, 10}, {100, 2, 20}, {200, 3, 30}});
        // The operator picks the axes and applies.
        TPunkt ekran = bieg;
        Operator osie([] {
            TObrocWykresForm* f = ObrocWykresForm();
            QVERIFY(f);
            QCOMPARE(f->NaglowekLabel->text(), QStringLiteral("Flip chart - Horizontal"));
            QCOMPARE(f->windowTitle(), QStringLiteral("Flip chart - Horizontal"));
            QVERIFY(f->ObrocWykresWzgledemSrodkaRadioButton->isChecked());
            // The window starts on the middle, so this click is a real change of choice, and the
            // next flip without a window depends on it.
            QTest::mouseClick(f->ObrocWykresWzgledemOsiRadioButton, Qt::LeftButton);
            QVERIFY(f->ObrocWykresWzgledemOsiRadioButton->isChecked());
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(ObrocWykresOn(ekran, _obroc_poziomo));
        QVERIFY(ekran == punkty({{-200, 3, 30}, {-100, 2, 20}, {0, 1, 10}}));
        QVERIFY(!Is_Form(ObrocWykresForm()));

        // The same run of the second store: no window, the same choice.
        TPunkt numery = bieg;
        // No actions are queued for this call. A window opened by mistake would stay up until the
        // first Operator's watchdog closed it, and the flip would then come back false.
        QVERIFY(ObrocWykresOn(numery, _obroc_poziomo, true));
        QVERIFY(numery == ekran);
        QVERIFY(!Is_Form(ObrocWykresForm()));

        // Cancel on a vertical flip: false and no change.
        TPunkt pion = bieg;
        Operator cancel([] {
            TObrocWykresForm* f = ObrocWykresForm();
            QVERIFY(f);
            QCOMPARE(f->NaglowekLabel->text(), QStringLiteral("Flip chart - Vertical"));
            QCOMPARE(f->ObrocWykresWzgledemOsiRadioButton->text(), QStringLiteral("The coordinate axes"));
            QTest::mouseClick(f->AnulujButton, Qt::LeftButton);
        });
        QVERIFY(!ObrocWykresOn(pion, _obroc_pionowo_xa));
        QVERIFY(pion == bieg);

        // About the middle, applied: Xa 1, 2, 3 -> 3, 2, 1; the choice is kept.
        Operator srodek([] {
            // Only Apply is clicked, yet the flip is about the middle although the axes were
            // applied earlier: the vertical window starts on the middle. Applying it also stores
            // the middle as the last choice, which the end of the test checks.
            TObrocWykresForm* f = ObrocWykresForm();
            QVERIFY(f);
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(ObrocWykresOn(pion, _obroc_pionowo_xa));
        // The mean of 1, 2, 3 is 2, so a value v becomes 4 - v. Distances and Xr do not move.
        QVERIFY(pion == punkty({{0, 3, 10}, {100, 2, 20}, {200, 1, 30}}));
        QVERIFY(TObrocWykresForm::LastRelativeToCentre());
    }

    void flipDialogFailureLeavesRunWhole()
    {
        // Applied, but the flip cannot be made: false, the run untouched.
        const TPunkt bieg = punkty({{0, 9.9e11, 1}, {1, 9.9e11, 2}, {2, -5e11, 3}});
        TPunkt p = bieg;
        Operator op([] {
            TObrocWykresForm* f = ObrocWykresForm();
            QVERIFY(f);
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(!ObrocWykresOn(p, _obroc_pionowo_xa));
        QVERIFY(p == bieg);
        // Without a window the stored choice applies, and the failure depends on it being the
        // middle. About the axes the values would only change sign, -9.9e11 and 5e11, and stay
        // inside the mark.
        QVERIFY(!ObrocWykresOn(p, _obroc_pionowo_xa, true));
        QVERIFY(p == bieg);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestChartDialogs)
#include "test_chartdialogs.moc"
