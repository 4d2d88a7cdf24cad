// The measurement pages of the configuration window: positioning, angular
// positioning, straightness and flatness. The conversions between the shown
// values and a positioning configuration are checked as tables; the pages are
// driven through their controls and the window's Apply.

#include "app/config/configwindow.h"
#include "app/config/flatnesstab.h"
#include "app/config/positioningtabs.h"
#include "app/config/positioningvalues.h"
#include "app/config/straightnesstab.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/punkty.h"

#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <memory>

using namespace zyl;
using zyl::testsupport::child;

namespace {

// The flatness page as the window sees it: a map whose lines may hold points.
class TFlatnessPage : public TPage, public IPageCommands {
public:
    // The measured flag is fixed at construction, so one instance stands either for a map with
    // points in its lines or for a map without them. The flatness test swaps the page into the
    // main form through ReplacePage.
    TFlatnessPage(TMainForm& f, bool measured) : TPage(f, TPage::Flatness, QStringLiteral("MapaPlaskosciTabSheet")), m_measured(measured) {}
    bool Is_PomiarMapaPlaskosci_OK() const override { return m_measured; }

private:
    bool m_measured;
};

// The point-list window's host; records whether the rotary axis was set while
// the window was built.
class TRecordingPointsHost : public IPointsDialogHost {
public:
    explicit TRecordingPointsHost(TMainForm& f) : m_f(f) {}
    TPunkt& Punkty() override { return m_f.Punkty; }
    QString& Katalog_Punkty_Pozycjonowania() override { return m_f.Katalog_Punkty_Pozycjonowania; }
    int PositioningDecimals() const override { return 3; }
    void WyswietlMetafile(QLabel*, const QString&) override {}
    // Runs when the point-list window asks for its owner, and samples the global axis flag at that
    // moment. A later call overwrites rotaryWhileOpen while opened keeps counting, so the flag
    // describes the latest opening. The null result gives the window no owner.
    QWidget* OwnerWindow() override
    {
        ++opened;
        rotaryWhileOpen = Is_Rotary_Pomiar.load();
        return nullptr;
    }
    int opened = 0;
    bool rotaryWhileOpen = false;

private:
    TMainForm& m_f;
};

// QString::number writes a point whatever the locale, so the point is swapped for the separator
// the program uses. The result can then be compared with the text of an edit: 2.5 with one decimal
// gives "2.5" or "2,5".
QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals).replace(u'.', decimalSeparator());
}

} // namespace

// The configuration window works on program-wide globals (KonfPoz, KonfRotary, Dystans_Unit,
// ProgramSettings and others), so each test starts from the baseline set in init and is undone in
// cleanup. Page tests set the globals first, then call open(), drive the controls by object name,
// press Apply and read the globals back.
class TestConfigMeasurement : public QObject {
    Q_OBJECT

    std::unique_ptr<TMainForm> m_form;
    // Declared after m_form so that it is destroyed before it: the window is built on a reference
    // to the form.
    std::unique_ptr<TMainConfigForm> m_window;
    testsupport::TRecordingCaptureServices m_services;
    TScriptedMessenger m_msg;
    TSettingsValues m_savedSettings;

    // Builds a fresh window, so the pages load the current globals again. The old window is reset
    // first because make_unique would otherwise build the new one while the old still exists.
    // References obtained from the earlier window dangle after this call.
    TMainConfigForm& open()
    {
        m_window.reset();
        TConfigHooks h;
        // Reports each frame as sent without sending anything, so the window can run with no
        // device attached.
        h.sendFrame = [](int, int, int, int) { return true; };
        h.services = &m_services;
        m_window = std::make_unique<TMainConfigForm>(*m_form, h);
        return *m_window;
    }
    template <class T>
    T& w(const char* name)
    {
        // Looks in the current window, so open() must have run in the same test.
        return child<T>(*m_window, name);
    }

private Q_SLOTS:
    // Later tests compare captions such as "From a list" and "Linear" with English text. A failure
    // here makes Qt Test skip all the test functions instead of reporting each caption as wrong.
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void cleanupTestCase() { SetLanguageFolders({}); }

    void init()
    {
        // Copied before a test can change a setting: ProgramSettings() returns a reference, and
        // both the tests and Apply write through it. cleanup puts this copy back.
        m_savedSettings = ProgramSettings();
        Dystans_Unit = _mm;
        Is_Rotary_Pomiar = false;
        // Both configurations start out null. A test may dereference them once it has created them
        // itself or has opened the window and applied it.
        KonfPoz.reset();
        KonfRotary.reset();
        Prostoliniowosc_Liczba_Cykl = 1;
        ProstoliniowoscCzasUsredeniania3D = 3;
        straightness3DAvg = _s3d_avg_normal;
        // m_msg lives as long as the test object, so questions and scripted answers of the
        // previous test are dropped here. The default answer is No; a test that needs another one
        // replaces the function after init.
        m_msg.asked.clear();
        m_msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        setMessenger(&m_msg);
        m_form = std::make_unique<TMainForm>(testsupport::quietHooks());
    }

    void cleanup()
    {
        // The window goes before the form it refers to, and the messenger is taken away once
        // neither is left to use it. Qt Test runs cleanup after a failed check too, so a test that
        // returns early still leaves the globals at their baseline.
        m_window.reset();
        m_form.reset();
        setMessenger(nullptr);
        ProgramSettings() = m_savedSettings;
        Dystans_Unit = _mm;
        Is_Rotary_Pomiar = false;
        KonfPoz.reset();
        KonfRotary.reset();
    }

    // ------------------------------------------------ the conversions

    void distanceConversions_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("toleranceMm");
        QTest::addColumn<double>("toleranceShown");
        QTest::addColumn<double>("vibrationMm");
        QTest::addColumn<double>("vibrationShown");
        QTest::addColumn<QString>("toleranceUnit");
        QTest::addColumn<QString>("vibrationUnit");
        // Stored values are in millimetres. The tolerance is shown in mm or inch and the vibration
        // a thousand times finer, in micrometres or mils: 0.02 mm shows as 20, 1.27 mm / 25.4 as
        // 0.05 inch, and 0.0254 mm as 1 mil. Choosing um or mils therefore does not change the
        // tolerance to the finer unit.
        QTest::newRow("mm") << int(_mm) << 1.5 << 1.5 << 0.02 << 20.0 << "mm" << "\u00B5m";
        QTest::newRow("um") << int(_um) << 0.005 << 0.005 << 0.001 << 1.0 << "mm" << "\u00B5m";
        QTest::newRow("inch") << int(_inch) << 1.27 << 0.05 << 0.0254 << 1.0 << "inch" << "mils";
        QTest::newRow("mils") << int(_mils) << 25.4 << 1.0 << 0.254 << 10.0 << "inch" << "mils";
    }
    void distanceConversions()
    {
        QFETCH(int, unit);
        QFETCH(double, toleranceMm);
        QFETCH(double, toleranceShown);
        QFETCH(double, vibrationMm);
        QFETCH(double, vibrationShown);
        QFETCH(QString, toleranceUnit);
        QFETCH(QString, vibrationUnit);
        // Each pair is checked in both directions. QCOMPARE compares doubles with a small relative
        // tolerance, so the last bits lost in multiplying and dividing by 25.4 do not matter.
        QCOMPARE(ToleranceShown(toleranceMm, unit), toleranceShown);
        QCOMPARE(ToleranceStored(toleranceShown, unit), toleranceMm);
        QCOMPARE(VibrationShown(vibrationMm, unit), vibrationShown);
        QCOMPARE(VibrationStored(vibrationShown, unit), vibrationMm);
        QCOMPARE(PositioningToleranceUnit(unit), toleranceUnit);
        QCOMPARE(PositioningVibrationUnit(unit), vibrationUnit);
    }

    void captureTimeAndMethodRules()
    {
        const struct {
            double seconds;
            // Seconds are stored as whole tenths, rounded to the nearest: 1.04 s is 10.4 and gives
            // 10, 1.05 s is 10.5 and gives 11, 29.96 s is 299.6 and gives 300. Truncation would
            // give 10 and 299 for the last two.
            int tenths;
        } times[] = {{2.5, 25}, {1.0, 10}, {20.0, 200}, {1.04, 10}, {1.05, 11}, {29.96, 300}};
        for (const auto& t : times) {
            QCOMPARE(CaptureTimeStored(t.seconds), t.tenths);
        }
        QCOMPARE(CaptureTimeShown(25), 2.5);
        QCOMPARE(CaptureTimeShown(CaptureTimeStored(2.5)), 2.5);

        // The stored method codes are 0, 1 and 3. Code 2 and values out of range fall back to
        // linear, so a configuration with an unknown code still selects a button.
        QCOMPARE(MethodButtonOf(0), TPositioningMethodButton::Linear);
        QCOMPARE(MethodButtonOf(1), TPositioningMethodButton::Pendulum);
        QCOMPARE(MethodButtonOf(3), TPositioningMethodButton::Pilgrim);
        QCOMPARE(MethodButtonOf(2), TPositioningMethodButton::Linear);
        QCOMPARE(MethodButtonOf(-7), TPositioningMethodButton::Linear);
    }

    void applyRulesPerMethod_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("punkty");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("signChange");
        // All rows apply the same input, point source 0 with one way ticked. Linear takes it as it
        // is, while pendulum and pilgrim turn the source into 1 and clear both the one-way flag
        // and the automatic sign change.
        QTest::newRow("linear") << 0 << 0 << true << true;
        QTest::newRow("pendulum") << 1 << 1 << false << false;
        QTest::newRow("pilgrim") << 3 << 1 << false << false;
    }
    void applyRulesPerMethod()
    {
        QFETCH(int, method);
        QFETCH(int, punkty);
        QFETCH(bool, forward);
        QFETCH(bool, signChange);
        TPositioningShown v;
        // The cast relies on the button enumerators having the same numbers as the stored method
        // codes, which the MetodaPomiaru check below confirms.
        v.metoda = TPositioningMethodButton(method);
        v.punkty = 0;
        v.jednokierunkowy = true;
        // The fractions show how each count becomes whole: the cycles are rounded, 4.6 to 5, while
        // the 3D averaging is cut, 7.9 to 7.
        v.liczbaCykli = 4.6;
        v.czasPostoju = 2.5;
        v.usrednianie3D = 7.9;
        v.pomiar3D = true;

        TPozycjonowanieKonfiguracja lin;
        // Switched on beforehand so that the later check proves applying clears it; a flag that
        // starts off would pass without any work being done.
        lin.setExtendedReport(true);
        ApplyPositioningShown(v, _mm, lin);
        QCOMPARE(lin.MetodaPomiaru(), method);
        QCOMPARE(lin.Punkty(), punkty);
        QCOMPARE(lin.PomiarWPrzod(), forward);
        QCOMPARE(lin.AutomatycznaZmianaZnaku(), signChange);
        QCOMPARE(lin.LiczbaCykli(), 5);
        QCOMPARE(lin.CzasPostoju(), 25);
        QCOMPARE(lin.Usrednianie3D(), 7);
        QVERIFY(lin.Pomiar3D());
        QVERIFY(!lin.RozszerzonyRaport());

        TPozycjonowanieKonfiguracja rot = TPozycjonowanieKonfiguracja::obrotowa();
        // The rotary configuration gets 3D on, and v.pomiar3D is still true as well. The angular
        // apply must switch it off all the same, which sets it apart from the linear apply above,
        // where 3D is kept.
        rot.setMeasurement3D(true);
        rot.setExtendedReport(true);
        v.minOdstep = 0.5;
        ApplyAngularPositioningShown(v, rot);
        QCOMPARE(rot.Punkty(), punkty);
        QCOMPARE(rot.PomiarWPrzod(), forward);
        QCOMPARE(rot.AutomatycznaZmianaZnaku(), signChange);
        QVERIFY(!rot.Pomiar3D());
        QVERIFY(!rot.RozszerzonyRaport());
    }

    void distanceUnitOutsideTheFourIsNeitherShownNorApplied()
    {
        // For a unit that has no conversion the shown values stay 0 and nothing is written back,
        // so the stored 0.7 and 0.03 survive instead of being overwritten with numbers of unknown
        // scale.
        for (int unit : {int(_asec), int(_dyst_deg), int(_mm_s), -1, 14}) {
            TPozycjonowanieKonfiguracja k;
            k.setRounding(0.7);
            k.setVibration(0.03);
            const TPositioningShown v = PositioningShown(k, unit);
            QCOMPARE(v.tolerancja, 0.0);
            QCOMPARE(v.drgania, 0.0);
            // The edited values must differ from the shown ones. Unchanged values are kept for any
            // unit, so passing v itself would not show that the unit blocks the write.
            TPositioningShown edited = v;
            edited.tolerancja = 5.0;
            edited.drgania = 9.0;
            ApplyPositioningShown(edited, unit, k);
            QCOMPARE(k.Zaokraglenie(), 0.7);
            QCOMPARE(k.Drgania(), 0.03);
            QVERIFY(PositioningToleranceUnit(unit).isEmpty());
        }
    }

    void untouchedValuesKeepTheirStoredPrecision()
    {
        // 1 mm shows as 0.039 inch; applying it unchanged must not make it 0.9906 mm.
        TPozycjonowanieKonfiguracja k;
        // The arithmetic is 1 / 25.4 = 0.03937, shown as 0.039, and 0.039 * 25.4 = 0.9906. Apply
        // receives just the shown values, the unit and the configuration, so it has to recognise
        // an untouched value by what that configuration itself would show.
        k.setRounding(1.0);
        k.setVibration(0.02);
        ApplyPositioningShown(PositioningShown(k, _inch), _inch, k);
        QCOMPARE(k.Zaokraglenie(), 1.0);
        QCOMPARE(k.Drgania(), 0.02);

        // 0.8 arcseconds shows as 0.0002 degrees.
        TPozycjonowanieKonfiguracja r = TPozycjonowanieKonfiguracja::obrotowa();
        // 0.8 / 3600 = 0.00022 is cut to four decimals as 0.0002, and turning that back would give
        // 0.72 arcseconds.
        r.setMinimumSpacing(0.8);
        ApplyAngularPositioningShown(AngularPositioningShown(r), r);
        QCOMPARE(r.MinimalnyOdstep(), 0.8);
    }

    void angularDegreesRoundTrip()
    {
        const struct {
            double arcsec;
            double degrees;
        } rows[] = {{3600.0, 1.0}, {90.0, 0.025}, {1800.0, 0.5}, {18000.0, 5.0}, {0.36, 0.0001}};
        // Stored angles are arcseconds and shown ones degrees, 3600 to one: 90 / 3600 = 0.025. The
        // last row, 0.36 arcseconds, is one step of the fourth decimal.
        for (const auto& r : rows) {
            TPozycjonowanieKonfiguracja k = TPozycjonowanieKonfiguracja::obrotowa();
            k.setMinimumSpacing(r.arcsec);
            k.setVibration(r.arcsec);
            k.setPermissibleError(r.arcsec);
            const TPositioningShown v = AngularPositioningShown(k);
            QCOMPARE(v.minOdstep, r.degrees);
            QCOMPARE(v.drganiaKat, r.degrees);
            QCOMPARE(v.dopuszczalnyBlad, r.degrees);

            TPozycjonowanieKonfiguracja fresh = TPozycjonowanieKonfiguracja::obrotowa();
            // Seven arcseconds shows as 0.0019 degrees, unlike every row of the table, so each
            // field counts as edited and must really be converted. A value equal to the shown one
            // would be kept and prove nothing.
            fresh.setMinimumSpacing(7.0);
            fresh.setVibration(7.0);
            fresh.setPermissibleError(7.0);
            ApplyAngularPositioningShown(v, fresh);
            QVERIFY(qAbs(fresh.MinimalnyOdstep() - r.arcsec) < 1e-9);
            QVERIFY(qAbs(fresh.Drgania() - r.arcsec) < 1e-9);
            QVERIFY(qAbs(fresh.DopuszczalnyBlad() - r.arcsec) < 1e-9);
        }
    }

    void defaultsPerUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("vibration");
        // The default tolerance is 1 mm or 0.05 inch and the default vibration 20 micrometres or 1
        // mil, so the metric and inch defaults are separate round numbers and not conversions of
        // each other: 0.05 inch is 1.27 mm.
        QTest::newRow("mm") << int(_mm) << 1.0 << 20.0;
        QTest::newRow("um") << int(_um) << 1.0 << 20.0;
        QTest::newRow("inch") << int(_inch) << 0.05 << 1.0;
        QTest::newRow("mils") << int(_mils) << 0.05 << 1.0;
        QTest::newRow("asec") << int(_asec) << 0.3 << 0.4;  // not shown: untouched
    }
    void defaultsPerUnit()
    {
        QFETCH(int, unit);
        QFETCH(double, tolerance);
        QFETCH(double, vibration);
        TPositioningShown v;
        // Start values that match none of the defaults, so the last row can tell an untouched
        // field from one that was filled. Capture time and averaging are expected to be reset for
        // every unit, that row included.
        v.tolerancja = 0.3;
        v.drgania = 0.4;
        v.czasPostoju = 7;
        v.usrednianie3D = 9;
        PositioningDefaults(v, unit);
        QCOMPARE(v.tolerancja, tolerance);
        QCOMPARE(v.drgania, vibration);
        QCOMPARE(v.czasPostoju, 1.0);
        QCOMPARE(v.usrednianie3D, 3.0);

        // An old rotary device has a minimum capture time of 4 s and a default of 4 s; otherwise
        // they are 1 s and 2 s. The default must not fall below the minimum, so the two rules have
        // to change together.
        for (bool old : {false, true}) {
            TPositioningShown a;
            AngularPositioningDefaults(a, old);
            QCOMPARE(a.minOdstep, 1.0);
            QCOMPARE(a.drganiaKat, 0.025);
            QCOMPARE(a.dopuszczalnyBlad, 0.5);
            QCOMPARE(a.czasPostoju, old ? 4.0 : 2.0);
            QCOMPARE(AngularCaptureTimeMinimum(old), old ? 4.0 : 1.0);
        }
    }

    // ------------------------------------------------ the pages

    void pendulumOrPilgrimForcesTheListAndOneWayOff()
    {
        // The two pages share the name pattern of most controls, so one loop covers both. The
        // one-way check boxes do not follow it and are picked by the angular flag.
        for (const char* prefix : {"Positioning", "AngularPositioning"}) {
            const QString p = QString::fromLatin1(prefix);
            const bool angular = p.startsWith(u'A');
            for (const char* button : {"PendulumSpeedButton", "PilgrimSpeedButton"}) {
                open();
                auto& group = child<QGroupBox>(*m_window, p + "PointGenerationMethodRadioGroup");
                auto& oneWay = child<QCheckBox>(*m_window, angular ? "AngularPositioningUnidirectionalCheckBox"
                                                                   : "PositioningUnidirectionalMeasurementCheckBox");
                auto radios = group.findChildren<QRadioButton*>();
                QCOMPARE(radios.size(), 2);
                // Starts from the generated points, the first radio, so that the method button has
                // something to change. The list button is enabled only while "From a list" is
                // chosen, which the next checks show in both states.
                radios[0]->setChecked(true);
                QVERIFY(group.isEnabled());
                QVERIFY(!child<QPushButton>(*m_window, p + "CreatePointListButton").isEnabled());
                oneWay.setChecked(true);

                child<QToolButton>(*m_window, p + QString::fromLatin1(button)).click();
                QVERIFY(!group.isEnabled());
                QVERIFY(radios[1]->isChecked());
                QCOMPARE(radios[1]->text(), QStringLiteral("From a list"));
                QVERIFY(child<QPushButton>(*m_window, p + "CreatePointListButton").isEnabled());
                // The tick stays on the page although these methods do not measure one way. The
                // flag is cleared when the page is applied, as the PomiarWPrzod check after
                // ApplyButtonClick shows.
                QVERIFY(oneWay.isChecked());

                m_window->ApplyButtonClick();
                // Bound after Apply because both globals are null when a test starts.
                const TPozycjonowanieKonfiguracja& k = angular ? *KonfRotary : *KonfPoz;
                QCOMPARE(k.Punkty(), 1);
                QVERIFY(!k.PomiarWPrzod());
                QVERIFY(!k.AutomatycznaZmianaZnaku());
                QCOMPARE(k.MetodaPomiaru(), QByteArray(button).startsWith("Pendulum") ? 1 : 3);

                // Back to linear: the group is free again and one way is kept.
                open();
                // The reopened window takes the method from the configuration just applied, so the
                // group is disabled without any click.
                QVERIFY(!child<QGroupBox>(*m_window, p + "PointGenerationMethodRadioGroup").isEnabled());
                child<QToolButton>(*m_window, p + "LinearSpeedButton").click();
                QVERIFY(child<QGroupBox>(*m_window, p + "PointGenerationMethodRadioGroup").isEnabled());
                // Ticked again because the Apply above stored the one-way flag as off. With linear
                // both it and the sign change can be stored as on.
                child<QCheckBox>(*m_window, angular ? "AngularPositioningUnidirectionalCheckBox"
                                                    : "PositioningUnidirectionalMeasurementCheckBox")
                    .setChecked(true);
                m_window->ApplyButtonClick();
                QVERIFY((angular ? *KonfRotary : *KonfPoz).PomiarWPrzod());
                QVERIFY((angular ? *KonfRotary : *KonfPoz).AutomatycznaZmianaZnaku());
            }
        }
    }

    void captureTimeStoredInTenthsAndShownAgain()
    {
        open();
        // The pages get different times, so a mix-up between them would show: 2.5 s is stored as
        // 25 and 3.5 s as 35.
        w<TRealSpinEdit>("PositioningPointCaptureTimeoutRealSpinEdit").SetValue(2.5);
        w<TRealSpinEdit>("AngularPositioningPointCaptureTimeoutRealSpinEdit").SetValue(3.5);
        m_window->ApplyButtonClick();
        QCOMPARE(KonfPoz->CzasPostoju(), 25);
        QCOMPARE(KonfRotary->CzasPostoju(), 35);
        open();
        QCOMPARE(w<TRealSpinEdit>("PositioningPointCaptureTimeoutRealSpinEdit").text(), number(2.5, 1));
        QCOMPARE(w<TRealSpinEdit>("AngularPositioningPointCaptureTimeoutRealSpinEdit").text(), number(3.5, 1));
        // Without accessories the rotary device is no old one: 1 s is allowed.
        QCOMPARE(w<TRealSpinEdit>("AngularPositioningPointCaptureTimeoutRealSpinEdit").MinValue(), 1.0);
    }

    void inchToleranceStoredInMillimetres()
    {
        // Set before the window is built, so that the page comes up with inch for the tolerance
        // and mils for the vibration.
        Dystans_Unit = _inch;
        open();
        QCOMPARE(w<QLabel>("PositioningPointToleranceUnitLabel").text(), QStringLiteral("inch"));
        QCOMPARE(w<QLabel>("PositioningVibrationLevelUnitLabel").text(), QStringLiteral("mils"));
        w<TRealSpinEdit>("PositioningPointToleranceRealSpinEdit").SetValue(0.05);
        w<TRealSpinEdit>("PositioningVibrationLevelRealSpinEdit").SetValue(2.0);
        m_window->ApplyButtonClick();
        // 0.05 inch * 25.4 = 1.27 mm and 2 mils * 0.0254 = 0.0508 mm.
        QVERIFY(qAbs(KonfPoz->Zaokraglenie() - 1.27) < 1e-12);
        QVERIFY(qAbs(KonfPoz->Drgania() - 0.0508) < 1e-12);
    }

    void unknownDistanceUnitLeavesToleranceAndVibration()
    {
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>();
        KonfPoz->setRounding(0.7);
        KonfPoz->setVibration(0.03);
        Dystans_Unit = _asec;
        open();
        auto& tol = w<TRealSpinEdit>("PositioningPointToleranceRealSpinEdit");
        auto& vib = w<TRealSpinEdit>("PositioningVibrationLevelRealSpinEdit");
        QVERIFY(!tol.isEnabled());
        QVERIFY(!vib.isEnabled());
        QVERIFY(w<QLabel>("PositioningPointToleranceUnitLabel").text().isEmpty());
        // The stored millimetres must not appear as a bare number, since the page has no unit to
        // put beside it.
        QVERIFY(tol.text() != number(0.7, 3));
        // SetValue reaches an edit that is disabled for the user. Together with the Default button
        // this tries both ways of changing the numbers, and Apply must still leave 0.7 and 0.03
        // alone. The capture time needs no distance unit, so it does take its default: 1 s, stored
        // as 10.
        tol.SetValue(50);
        vib.SetValue(50);
        w<QPushButton>("PositioningDefaultButton").click();
        m_window->ApplyButtonClick();
        QCOMPARE(KonfPoz->Zaokraglenie(), 0.7);
        QCOMPARE(KonfPoz->Drgania(), 0.03);
        QCOMPARE(KonfPoz->CzasPostoju(), 10);
    }

    void defaultButtonsFillTheEdits()
    {
        Dystans_Unit = _mils;
        open();
        // Moves the edits off their defaults first, so the button has visible work to do.
        w<TRealSpinEdit>("PositioningPointToleranceRealSpinEdit").SetValue(3);
        w<TRealSpinEdit>("PositioningPointCaptureTimeoutRealSpinEdit").SetValue(7);
        w<QPushButton>("PositioningDefaultButton").click();
        QCOMPARE(w<TRealSpinEdit>("PositioningPointToleranceRealSpinEdit").Value(), 0.05);
        QCOMPARE(w<TRealSpinEdit>("PositioningVibrationLevelRealSpinEdit").Value(), 1.0);
        QCOMPARE(w<TRealSpinEdit>("PositioningPointCaptureTimeoutRealSpinEdit").Value(), 1.0);
        QCOMPARE(w<TRealSpinEdit>("PositioningAveragingUnitRealSpinEdit").Value(), 3.0);

        w<TRealSpinEdit>("AngularPositioningMinStepBetweenPointsRealSpinEdit").SetValue(4);
        w<QPushButton>("AngularPositioningDefaultButton").click();
        m_window->ApplyButtonClick();
        // The button fills the edits with 1, 0.025 and 0.5 degrees, and Apply stores them times
        // 3600. The time of 20 tenths is the 2 s default of a device that is not an old one.
        QCOMPARE(KonfRotary->MinimalnyOdstep(), 3600.0);
        QCOMPARE(KonfRotary->Drgania(), 90.0);
        QCOMPARE(KonfRotary->DopuszczalnyBlad(), 1800.0);
        QCOMPARE(KonfRotary->CzasPostoju(), 20);
        QVERIFY(qAbs(KonfPoz->Zaokraglenie() - 1.27) < 1e-12);
    }

    void angularPageShowsDegrees()
    {
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
        KonfRotary->setMinimumSpacing(7200);
        // A rotary configuration can arrive with 3D on; applying the page is expected to turn it
        // off.
        KonfRotary->setMeasurement3D(true);
        open();
        QCOMPARE(w<TRealSpinEdit>("AngularPositioningMinStepBetweenPointsRealSpinEdit").text(), number(2.0, 4));
        w<TRealSpinEdit>("AngularPositioningMaxErrorRealSpinEdit").SetValue(0.25);
        m_window->ApplyButtonClick();
        // The spacing was not edited and keeps its 7200, while the new limit of 0.25 degrees
        // becomes 0.25 * 3600 = 900 arcseconds.
        QCOMPARE(KonfRotary->MinimalnyOdstep(), 7200.0);
        QCOMPARE(KonfRotary->DopuszczalnyBlad(), 900.0);
        QVERIFY(!KonfRotary->Pomiar3D());
    }

    void pointListOnTheAngularPageRunsOnTheRotaryAxis()
    {
        // The recording host is a local object, so the previous host has to be put back before
        // this test returns; otherwise the global would point at a destroyed object.
        IPointsDialogHost* before = pointsDialogHost();
        TRecordingPointsHost host(*m_form);
        setPointsDialogHost(&host);
        open();
        // Closes the point-list window once its modal loop runs.
        auto closeWhenOpen = [this] {
            auto* t = new QTimer(m_window.get());
            t->setInterval(5);
            // The timer is its own context object, so the connection ends with it. It polls every
            // 5 ms until the point-list window is visible, and removes itself with deleteLater
            // because it is still inside its own signal at that point.
            connect(t, &QTimer::timeout, t, [t] {
                if (PunktyForm() && PunktyForm()->isVisible()) {
                    PunktyForm()->reject();
                    t->deleteLater();
                }
            });
            t->start();
        };
        // The list button is disabled for linear with generated points, so a list method is chosen
        // before it can be clicked.
        child<QToolButton>(*m_window, "AngularPositioningPilgrimSpeedButton").click();
        // Armed before the click, because the click does not return until the modal window closes;
        // the timer fires from inside that loop.
        closeWhenOpen();
        w<QPushButton>("AngularPositioningCreatePointListButton").click();
        QVERIFY(host.opened >= 1);
        QVERIFY(host.rotaryWhileOpen);
        QVERIFY(!Is_Rotary_Pomiar.load());

        // Restored also when the rotary axis was on before.
        Is_Rotary_Pomiar = true;
        // With the flag already on, the page must restore the earlier value and not simply switch
        // it off.
        closeWhenOpen();
        w<QPushButton>("AngularPositioningCreatePointListButton").click();
        QVERIFY(Is_Rotary_Pomiar.load());
        Is_Rotary_Pomiar = false;

        // The linear page repeats the procedure with the flag off. The count has to grow, and the
        // flag sampled during this opening must be off.
        const int opened = host.opened;
        child<QToolButton>(*m_window, "PositioningPendulumSpeedButton").click();
        closeWhenOpen();
        w<QPushButton>("PositioningCreatePointListButton").click();
        QVERIFY(host.opened > opened);
        QVERIFY(!host.rotaryWhileOpen);
        setPointsDialogHost(before);
    }

    void statisticsGroupsMirrorEachOther()
    {
        // One setting stands behind both groups, so a choice on either page has to move the other;
        // otherwise the stored result would depend on which page is applied last. The clicks below
        // go once in each direction and end on index 0, which is the value stored.
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 1;
        open();
        auto pos = w<QGroupBox>("Positioning3DStatisticsRadioGroup").findChildren<QRadioButton*>();
        auto str = w<QGroupBox>("StraightnessStatisticsRadioGroup").findChildren<QRadioButton*>();
        QCOMPARE(pos.size(), 3);
        QCOMPARE(str.size(), 3);
        QVERIFY(pos[1]->isChecked());
        QVERIFY(str[1]->isChecked());
        QCOMPARE(pos[2]->text(), QStringLiteral("&None"));

        str[2]->click();
        QVERIFY(pos[2]->isChecked());
        pos[0]->click();
        QVERIFY(str[0]->isChecked());
        m_window->ApplyButtonClick();
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 0);
    }

    void straightnessValuesAppliedAsShown()
    {
        Prostoliniowosc_Liczba_Cykl = 4;
        ProstoliniowoscCzasUsredeniania3D = 2;
        straightness3DAvg = _s3d_avg_high;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_pitch;
        open();
        QCOMPARE(w<TRealSpinEdit>("StraightnessSeriesCountRealSpinEdit").Value(), 4.0);
        QCOMPARE(w<QComboBox>("StraightnessAveraging3DComboBox").currentIndex(), 2);
        QCOMPARE(w<QComboBox>("StraightnessAveraging3DComboBox").itemText(0), QStringLiteral("low"));
        auto& methods = w<QListWidget>("StraightnessMethodListBox");
        // isHidden reports that the list itself was hidden. The window is not shown in this test,
        // so isVisible would be false for every control and say nothing.
        QVERIFY(methods.isHidden());
        QCOMPARE(methods.count(), 5);
        QCOMPARE(methods.item(4)->text(), WyswietlString(QStringLiteral("Info3D")) + QStringLiteral(" ABS"));
        QCOMPARE(methods.currentRow(), 3);

        // Puts the text in as if typed, with a fraction the edit does not show for a count. 12.7
        // has to end as 13 and 3.9 as 4.
        w<TRealSpinEdit>("StraightnessSeriesCountRealSpinEdit").setText(number(12.7, 1));
        w<TRealSpinEdit>("StraightnessAveragingRealSpinEdit").setText(number(3.9, 1));
        w<QComboBox>("StraightnessAveraging3DComboBox").setCurrentIndex(0);
        // Selects a row other than the stored method, so the final check can prove that Apply
        // ignores this list.
        methods.setCurrentRow(0);
        m_window->ApplyButtonClick();
        // The counts show whole numbers: the one each edit shows is the one
        // applied, never a truncated 12 beside a shown 13.
        QCOMPARE(w<TRealSpinEdit>("StraightnessSeriesCountRealSpinEdit").text(), QStringLiteral("13"));
        QCOMPARE(w<TRealSpinEdit>("StraightnessAveragingRealSpinEdit").text(), QStringLiteral("4"));
        QCOMPARE(Prostoliniowosc_Liczba_Cykl, 13);
        QCOMPARE(ProstoliniowoscCzasUsredeniania3D, 4);
        QCOMPARE(straightness3DAvg.load(), _s3d_avg_low);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_pitch);  // never applied
    }

    void flatnessEnvelopeDisablesTheCounts()
    {
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_koperta;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = 4;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = 6;
        open();
        auto& vertical = w<TRealSpinEdit>("FlatnessVerticalLinesRealSpinEdit");
        auto& horizontal = w<TRealSpinEdit>("FlatnessHorizontalLinesRealSpinEdit");
        QVERIFY(w<QToolButton>("FlatnessMethodMoodySpeedButton").isChecked());
        // The plain envelope uses no line counts of the user's, so both edits and their labels are
        // disabled, yet they go on showing the stored 4 and 6. Grid and extended envelope enable
        // them again.
        QVERIFY(!vertical.isEnabled());
        QVERIFY(!horizontal.isEnabled());
        QVERIFY(!w<QLabel>("FlatnessVerticalLinesLabel").isEnabled());
        QCOMPARE(vertical.Value(), 4.0);
        QCOMPARE(horizontal.Value(), 6.0);
        QCOMPARE(vertical.MinValue(), 3.0);
        QCOMPARE(vertical.MaxValue(), 50.0);

        w<QToolButton>("FlatnessMethodGridSpeedButton").click();
        QVERIFY(vertical.isEnabled());
        QVERIFY(horizontal.isEnabled());
        w<QToolButton>("FlatnessMethodExtendedMoodySpeedButton").click();
        QVERIFY(vertical.isEnabled());
        w<QToolButton>("FlatnessMethodMoodySpeedButton").click();
        QVERIFY(!vertical.isEnabled());

        w<QToolButton>("FlatnessMethodExtendedMoodySpeedButton").click();
        vertical.SetValue(60);  // beyond the range: brought into it
        horizontal.SetValue(9);
        m_window->ApplyButtonClick();
        QVERIFY(m_msg.asked.isEmpty());  // no map: no question
        QCOMPARE(ProgramSettings().Mapa_Plaskosci_Metoda, _mapa_koperta_rozszerzona);
        QCOMPARE(ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych, 50);
        QCOMPARE(ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych, 9);
    }

    // An extended envelope needs H + V + 2 lines of the 100 the store holds.
    void extendedEnvelopeLargerThanTheStoreIsRefused_data()
    {
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<bool>("refused");
        // The row names give vertical plus horizontal; the envelope adds two. 50 + 48 + 2 = 100
        // just fits, and 50 + 49 + 2 = 101 is the first to be refused.
        QTest::newRow("98 lines") << 50 << 48 << false;
        QTest::newRow("99 lines") << 50 << 49 << true;
        QTest::newRow("100 lines") << 50 << 50 << true;
    }
    void extendedEnvelopeLargerThanTheStoreIsRefused()
    {
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        QFETCH(bool, refused);
        // The stored method and counts differ from the ones requested below, so a refused change
        // and an applied one give different results in each field.
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_siatka;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = 4;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = 5;
        open();
        w<QToolButton>("FlatnessMethodExtendedMoodySpeedButton").click();
        w<TRealSpinEdit>("FlatnessVerticalLinesRealSpinEdit").SetValue(vertical);
        w<TRealSpinEdit>("FlatnessHorizontalLinesRealSpinEdit").SetValue(horizontal);
        w<TRealSpinEdit>("StraightnessSeriesCountRealSpinEdit").SetValue(6);
        m_window->ApplyButtonClick();
        const TSettingsValues& s = ProgramSettings();
        QCOMPARE(m_msg.asked.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(m_msg.asked[0].text, WyswietlString(QStringLiteral("InfoMapPlasZaDuzo")));
        // A refusal covers the page as a whole: method and both counts keep their old values, so a
        // new method is not stored beside old counts.
        QCOMPARE(s.Mapa_Plaskosci_Metoda, refused ? _mapa_siatka : _mapa_koperta_rozszerzona);
        QCOMPARE(s.Mapa_Plaskosci_Liczba_Pionowych, refused ? 4 : vertical);
        QCOMPARE(s.Mapa_Plaskosci_Liczba_Poziomych, refused ? 5 : horizontal);
        QCOMPARE(Prostoliniowosc_Liczba_Cykl, 6);  // the other pages apply
    }

    void declinedFlatnessWarningKeepsFlatnessAndAppliesTheRest_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("measured");
        QTest::newRow("declined") << int(TMsgAnswer::No) << true;
        QTest::newRow("accepted") << int(TMsgAnswer::Yes) << true;
        QTest::newRow("map without lines") << int(TMsgAnswer::No) << false;
    }
    void declinedFlatnessWarningKeepsFlatnessAndAppliesTheRest()
    {
        QFETCH(int, answer);
        QFETCH(bool, measured);
        // ReplacePage hands back the page it took out, and the test deletes it. The new page
        // belongs to the form from then on.
        delete m_form->ReplacePage(new TFlatnessPage(*m_form, measured));
        // The flag alone does not lead to a question. The third row sets it as well, but its page
        // reports no measured lines, and the change is applied without asking.
        m_form->Is_Mapa_Plaskosci = true;
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_siatka;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = 4;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = 5;
        // The number is captured by value because the function is stored in m_msg and called
        // later, when Apply asks.
        m_msg.answer = [answer](const TScriptedMessenger::Asked&) { return TMsgAnswer(answer); };
        open();

        w<QToolButton>("FlatnessMethodExtendedMoodySpeedButton").click();
        w<TRealSpinEdit>("FlatnessVerticalLinesRealSpinEdit").SetValue(7);
        w<TRealSpinEdit>("FlatnessHorizontalLinesRealSpinEdit").SetValue(8);
        w<TRealSpinEdit>("StraightnessSeriesCountRealSpinEdit").SetValue(6);
        w<TRealSpinEdit>("PositioningSeriesCountRealSpinEdit").SetValue(9);
        w<TRealSpinEdit>("AngularPositioningSeriesCountiRealSpinEdit").SetValue(11);
        m_window->ApplyButtonClick();

        const bool asked = measured;
        QCOMPARE(m_msg.asked.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(m_msg.asked[0].caption, WyswietlString(QStringLiteral("ErrUwag")));
            QCOMPARE(m_msg.asked[0].text, WyswietlString(QStringLiteral("InfoZmianMetMapPlas")));
            QVERIFY(!m_msg.asked[0].text.isEmpty());
            QCOMPARE(m_msg.asked[0].buttons, TMsgButtons::YesNo);
        }
        // Only a No that was really asked for keeps the old flatness settings. In the third row
        // the scripted answer is No too, but it is not requested, so the new values are stored.
        const bool kept = asked && TMsgAnswer(answer) == TMsgAnswer::No;
        const TSettingsValues& s = ProgramSettings();
        QCOMPARE(s.Mapa_Plaskosci_Metoda, kept ? _mapa_siatka : _mapa_koperta_rozszerzona);
        QCOMPARE(s.Mapa_Plaskosci_Liczba_Pionowych, kept ? 4 : 7);
        QCOMPARE(s.Mapa_Plaskosci_Liczba_Poziomych, kept ? 5 : 8);
        QCOMPARE(Prostoliniowosc_Liczba_Cykl, 6);
        QCOMPARE(KonfPoz->LiczbaCykli(), 9);
        QCOMPARE(KonfRotary->LiczbaCykli(), 11);
        // Declining the flatness question does not cancel the dialog; the other pages are applied
        // and it closes as accepted.
        QCOMPARE(m_window->result(), int(QDialog::Accepted));

        // Nothing changed on the page: nothing to ask.
        m_msg.asked.clear();
        // The reopened page shows whatever was stored, old or new, so applying it changes nothing.
        // No question may come even though the measured map is still there.
        open();
        m_window->ApplyButtonClick();
        QVERIFY(m_msg.asked.isEmpty());
    }

    void scrollBoxScrollsByTheWheel()
    {
        open();
        m_window->show();
        m_window->SetActivePage(TMeasurementPage::Positioning);
        auto& box = w<TWheelScrollBox>("PositioningScrollBox");
        // Squeezes the page so that it overflows. The events must then be processed before the
        // scroll bar's range is read, since the layout is updated through them.
        box.setFixedHeight(120);
        QCoreApplication::processEvents();
        QScrollBar* bar = box.verticalScrollBar();
        // Leaves more room than the 40 pixels expected below, so the movement is not cut off at
        // the end of the range.
        QVERIFY(bar->maximum() > 60);
        bar->setValue(0);
        const QPoint inside = box.viewport()->rect().center();
        // The pixel delta is empty and the angle delta is -40, where negative turns downwards. The
        // bar is expected to move by exactly 40, one pixel for each unit of the angle delta.
        QWheelEvent down(inside, box.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -40), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box.viewport(), &down);
        QCOMPARE(bar->value(), 40);
        // An event that is not accepted would travel on to the parent widgets and could scroll or
        // change something there as well.
        QVERIFY(down.isAccepted());
        m_window->hide();
    }

    void methodButtonsCarryTheirCaptions()
    {
        open();
        QCOMPARE(w<QToolButton>("PositioningLinearSpeedButton").text(), QStringLiteral("Linear"));
        // The two pages caption the same methods differently: the pendulum button reads "Pilgrim
        // 1" on the linear page and "Pendulum" on the angular one, so their texts cannot be
        // shared.
        QCOMPARE(w<QToolButton>("PositioningPendulumSpeedButton").text(), QStringLiteral("Pilgrim 1"));
        QCOMPARE(w<QToolButton>("PositioningPilgrimSpeedButton").text(), QStringLiteral("Pilgrim standard"));
        QCOMPARE(w<QToolButton>("AngularPositioningPendulumSpeedButton").text(), QStringLiteral("Pendulum"));
        QCOMPARE(w<QToolButton>("AngularPositioningPilgrimSpeedButton").text(), QStringLiteral("Pilgrim"));
        QCOMPARE(w<QWidget>("AngularPositioningTabSheet").findChild<QLabel*>("AngularPositioningTabSheetHeaderLabel")->text(),
                 QStringLiteral("Rotary encoder - Brisk"));
        // A configuration made elsewhere with an unknown method shows linear.
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>();
        // Code 2 has no button of its own. The window has to be opened again to load this
        // configuration.
        KonfPoz->setMeasurementMethod(2);
        open();
        QVERIFY(w<QToolButton>("PositioningLinearSpeedButton").isChecked());
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// output is included below because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestConfigMeasurement)
#include "test_configmeasurement.moc"
