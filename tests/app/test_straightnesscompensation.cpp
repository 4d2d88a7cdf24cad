// The straightness compensation window on a finished three-run 3D
// straightness test measured through the page's capture step: the mean
// profile and its re-sampling, the three formats with the vertical and the
// horizontal deviation each in its own column, the automatic reversal of a
// profile measured downwards, refusals that keep the table, saving and
// reading back, and how the CNC menu reaches it on the straightness pages.

#include "app/compensation/straightnesscompensation.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/reports/reportform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/straightness/straightfile.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportpdf.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/gridfaultcases.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>

#include <string_view>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

struct Reading {
    double position, horizontal, vertical;   // mm
};

const QDateTime kNow(QDate(2024, 5, 2), QTime(9, 30));

struct Fixture {
    testsupport::TGlobalState globals;
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    TStraightnessPage* page = nullptr;
    TMeasurementState s;
    testsupport::TFakeFileDialogs dialogs;

    Fixture()
    {
        globals.keep(ProgramSettings());
        ProgramSettings() = TSettingsValues{};
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2;  // none: the profile as measured
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit = 0;
        globals.set(ProstoliniowoscCzasUsredeniania3D, 0);
        globals.set(Is_System, true);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(DynamicStraightness, false);
        globals.set(IsTiltorConnected, false);
        globals.set(measurement3DWithInterferometer, true);
        globals.set(Prostoliniowosc_Liczba_Cykl, 3);
        globals.set(ProstoliniowoscMetodaZaliczaniaPunktow, 2);   // by hand
        globals.set(typ_pomiaru_rownoleglosc, _brak);
        globals.set(StraightnessDistanceCoordinate, TStraightnessDistanceCoordinate{0.0, 200.0, 100.0});
        globals.set(activePageMeasurementIndex, TPage::Menu);
        // The first angular entry's optics dialog would wait for an operator.
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.keepThrough([] { return decimalSeparator(); }, [](QChar c) { setDecimalSeparator(c); });
        setDecimalSeparator(QLatin1Char(','));   // the window writes '.' whatever the operator's choice
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        form->Dane_Maszyna.Nazwa = QStringLiteral("Mill");
        form->Dane_Maszyna.Nr_Seryjny = QStringLiteral("S1");
        form->Dane_Maszyna.Os = QStringLiteral("X");
        page = form->pageOf<TStraightnessPage>();
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.signalAccept = [this] {
            s.Zdalne_Zaliczenie.store(true);
            return true;
        };
        h.zeroing = [] {};
        h.weatherReset = [] {};
        h.weatherFinish = [] {};
        h.parametersDialog = [](int) { return true; };
        h.menu = [] {};
        page->setHooks(h);
    }
    ~Fixture()
    {
        form.reset();
        setMessenger(nullptr);
        headState().Read_Flaga = 0;
    }

    TProstoliniowoscController& ctl() { return page->controller(); }

    int points() const
    {
        const int nr = form->Cykl_Wyswietlany;
        return nr < form->Cykl.Count() ? form->Cykl[nr].Punkt.Count() : -1;
    }

    // One point accepted by hand through the real 3D capture step.
    bool accept(const Reading& r)
    {
        const int przed = points();
        s.Wartosc_Real = r.position;
        s.Wartosc_X_Real = r.horizontal;
        s.Wartosc_Y_Real = r.vertical;
        for (int i = 0; i < 20 && points() == przed; ++i) {
            form->MikroSekunda_Licznik = 0;
            if (i > 0)
                ctl().ProstoliniowoscPomiarZaliczenieButtonClick();
            ctl().CaptureStep()->StepTick(s);
        }
        return points() == przed + 1;
    }

    // Three runs of three points, 0 to 200 mm: horizontal means 0, 2, 4 um,
    // vertical means 0, 3, -1 um.
    void measureThreeRuns()
    {
        const std::vector<std::vector<Reading>> runs = {
            {{0, 0, 0}, {100, 0.002, 0.001}, {200, 0.004, -0.002}},
            {{0, 0, 0}, {100, 0.001, 0.003}, {200, 0.005, -0.001}},
            {{0, 0, 0}, {100, 0.003, 0.005}, {200, 0.003, 0.0}},
        };
        ctl().MenuProstoliniowoscBitBtnClick(false);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            ctl().ProstoliniowoscPomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());
            s.Pomiar_Akcja = _pomiar_reset;
            for (const Reading& p : runs[r])
                QVERIFY(accept(p));
            QVERIFY2(!Is_Pomiar_Start.load(), "the run ends at its end position");
            if (r + 1 < runs.size())
                ctl().ProstoliniowoscNastepnyButtonClick();
        }
        ctl().ProstoliniowoscRaportButtonClick();
    }

    std::unique_ptr<TTabelaKompensacjiProstoliniowoscForm> open(TStraightnessCompensationHooks h = {})
    {
        // The end of a measurement stamps its time; a fixed one for the tables.
        form->Dane_Maszyna.Data = QStringLiteral("2024-05-01 10:00");
        h.dialogs = &dialogs;
        h.now = [] { return kNow; };
        return std::make_unique<TTabelaKompensacjiProstoliniowoscForm>(*form, std::move(h), form.get());
    }
};

QStringList memo(QWidget& w) { return child<QPlainTextEdit>(w, "TabelaKompensacjiMemo").toPlainText().split(u'\n'); }

QString row(int k, const char* pos, const char* h, const char* v)
{
    return QString::number(k).rightJustified(6) + QString::fromLatin1(pos).rightJustified(20)
           + QString::fromLatin1(h).rightJustified(12) + QString::fromLatin1(v).rightJustified(12);
}

QString hhRow(int k, const char* pos, const char* y, const char* z)
{
    return QString::number(k).leftJustified(10) + QString::fromLatin1(pos).leftJustified(15)
           + QStringLiteral("+0.0000").leftJustified(15) + QStringLiteral("+0.0000").leftJustified(15)
           + QString::fromLatin1(y).leftJustified(15) + QString::fromLatin1(z).leftJustified(15);
}

TCykl runsOf(std::initializer_list<std::initializer_list<TP>> runs)
{
    TCykl c;
    for (const auto& r : runs) {
        TPunkt& p = c.Add().Punkt;
        for (const TP& t : r)
            p.Add(t);
    }
    return c;
}

// The lines of a CEC block that start with `prefix` ("$AN_CEC[4," ...).
QStringList linesStarting(const QStringList& lines, const QString& prefix)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

// SIEMENS-CEC choices the controller can tell apart: the vertical table 0,
// the horizontal one 1, output axes AX3 and AX2 for the input axis AX1.
template <class W>
void apartCecTables(W& okno)
{
    child<QComboBox>(okno, "TableVerticalComboBox").setCurrentIndex(0);
    child<QComboBox>(okno, "TableHorizontalComboBox").setCurrentIndex(1);
    child<QComboBox>(okno, "AxisComboBox").setCurrentIndex(0);
    child<QComboBox>(okno, "AxisVerticalComboBox").setCurrentIndex(2);
    child<QComboBox>(okno, "AxisHorizontalComboBox").setCurrentIndex(1);
    okno.controller().ParametryFormatComboBoxChange();
}

// The two lines of a parallelism or squareness page: the first measured
// every 50 mm on an uneven grid (no re-sampling may smooth it), the second
// every 20 mm; Xa and Xr differ everywhere.
TCykl twoLines()
{
    return runsOf({{{0, 0.001, 0.002}, {50, 0.003, 0.004}, {100, 0.005, 0.006}},
                   {{0, 0.011, 0.012}, {20, 0.013, 0.014}, {40, 0.015, 0.016}}});
}

// Runs of a straightness test as the window gets them, and the rows of the
// Absolute table made from them (none: nothing was measured).
struct MeasuredRunCase {
    const char* name;
    std::function<TCykl()> runs;
    QStringList rows;
};

const std::vector<MeasuredRunCase>& measuredRunCases()
{
    static const std::vector<MeasuredRunCase> cases = [] {
        const QStringList rows{row(1, "0.0000", "0", "0"), row(2, "10.0000", "-4", "2")};
        return std::vector<MeasuredRunCase>{
            {"second run not measured", [] { return runsOf({{{0, 0.001, 0.004}, {10, 0.003, 0.0}}, {}}); }, rows},
            {"first run not measured", [] { return runsOf({{}, {{0, 0.001, 0.004}, {10, 0.003, 0.0}}}); }, rows},
            {"a run stopped at its first point",
             [] { return runsOf({{{0, 0.5, 0.5}}, {{0, 0.001, 0.004}, {10, 0.003, 0.0}}}); }, rows},
            {"no run", [] { return TCykl(); }, {}},
            {"two runs not measured", [] { return runsOf({{}, {}}); }, {}},
            {"one point only", [] { return runsOf({{{0, 0.001, 0.0}}}); }, {}},
        };
    }();
    return cases;
}

QByteArray crlf(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += l.toLatin1() + "\r\n";
    return b;
}

// Shown, in front, with the keyboard: what typing into it needs.
bool shownActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, kTestWaitMs);
}

} // namespace

class TestStraightnessCompensation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // The window over a finished three-run test: the mean of the runs on
    // the first run's grid, the Absolute table with H the horizontal and V
    // the vertical mean in micrometres, '.' whatever the separator; the
    // main window's stores untouched.
    void absoluteTableOfAThreeRunTest()
    {
        Fixture fx;
        fx.measureThreeRuns();
        TMainForm& f = *fx.form;
        QCOMPARE(f.Prostoliniowosc.Count(), 3);
        QCOMPARE(f.Prostoliniowosc[1].Punkt[1], (TP{100, 0.003, 0.001}));
        const TCykl przed = [&] { TCykl c; c.Assign(f.Prostoliniowosc); return c; }();
        f.Srednia.Clear();

        auto okno = fx.open();
        TStraightnessCompensationController& c = okno->controller();
        QCOMPARE(fx.msg.asked.size(), 0);
        QCOMPARE(c.runs().Count(), 3);
        QCOMPARE(c.profile().Count(), 3);
        QCOMPARE(child<QComboBox>(*okno, "ParametryFormatComboBox").currentText(), QStringLiteral("Absolute"));
        QCOMPARE(child<QStackedWidget>(*okno, "ParametersPageControl").currentWidget()->objectName(),
                 QStringLiteral("GeneralTabSheet"));
        QCOMPARE(child<QComboBox>(*okno, "ParametryPunktBazowyComboBox").count(), 3);
        QCOMPARE(child<QTabBar>(*okno, "TabelaKompensacjiTabControl").count(), 0);
        const QStringList want = {QStringLiteral("ZYL-3D Linear Error Plot - X-Axis"),
                                  QStringLiteral("Filename: (not saved)"),  // no file holds the test
                                  QStringLiteral("Acquisition date: 2024-05-01 10:00"),
                                  QStringLiteral("Current date: ") + MachineDataDateTimeText(kNow),
                                  QStringLiteral("Machine units - 1 micrometer"),
                                  QStringLiteral("Number of Target Positions: 3"),
                                  QString(),
                                  QStringLiteral("Pos. #      Pos.Value [mm]     H. [\u00B5m]     V. [\u00B5m]"),
                                  QString(),
                                  row(1, "0.0000", "0", "0"),
                                  row(2, "100.0000", "2", "3"),
                                  row(3, "200.0000", "4", "-1")};
        QCOMPARE(memo(*okno), want);
        QCOMPARE(c.lines(), want);

        // Sign, resolution and base point take effect at once.
        child<QCheckBox>(*okno, "NegativeCheckBox").setChecked(true);
        child<QComboBox>(*okno, "ParametryPunktBazowyComboBox").setCurrentIndex(2);
        QCOMPARE(memo(*okno).mid(9), (QStringList{row(1, "0.0000", "4", "-1"), row(2, "100.0000", "2", "-4"),
                                                  row(3, "200.0000", "0", "0")}));
        okno.reset();
        QCOMPARE(f.Srednia.Count(), 0);
        QCOMPARE(f.Prostoliniowosc[1].Punkt, przed[1].Punkt);
    }

    // The other two formats from the same runs: each auxiliary axis of the
    // Heidenhain table its own component, the CEC program's vertical table
    // from Xa and horizontal from Xr.
    void heidenhainAndSiemensTables()
    {
        Fixture fx;
        fx.measureThreeRuns();
        auto okno = fx.open();
        auto& format = child<QComboBox>(*okno, "ParametryFormatComboBox");
        auto& sheets = child<QStackedWidget>(*okno, "ParametersPageControl");

        format.setCurrentIndex(1);
        QCOMPARE(sheets.currentWidget()->objectName(), QStringLiteral("HHCrossTabSheet"));
        QCOMPARE(memo(*okno), (QStringList{QStringLiteral("BEGIN FILENAME.COM MM"),
                                           QStringLiteral("NR        AXISPOS        BACKLASH       X              "
                                                          "Y              Z              "),
                                           hhRow(0, "+0.0000", "+0.0000", "+0.0000"),
                                           hhRow(1, "+100.0000", "+0.0020", "+0.0030"),
                                           hhRow(2, "+200.0000", "+0.0040", "-0.0010"), QStringLiteral("[END]")}));
        QCOMPARE(okno->controller().fileExt(), QStringLiteral("com"));
        // Saved, it names the file it is in, on screen as in the file.
        {
            QTemporaryDir dir;
            fx.dialogs.path = dir.filePath(QStringLiteral("ZYL_X1.com"));
            okno->controller().ZapisButtonClick();
            QFile f(fx.dialogs.path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(bytes.startsWith("BEGIN ZYL_X1.com MM\r\nNR "), bytes.left(40).constData());
            QVERIFY(bytes.endsWith("[END]\r\n"));
            QCOMPARE(memo(*okno).first(), QStringLiteral("BEGIN ZYL_X1.com MM"));
        }

        format.setCurrentIndex(2);
        QCOMPARE(sheets.currentWidget()->objectName(), QStringLiteral("SiemensCECTabSheet"));
        auto& tabs = child<QTabBar>(*okno, "TabelaKompensacjiTabControl");
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.tabText(0), L("TabKompOsGlowna", "Main axis"));
        child<QComboBox>(*okno, "TableVerticalComboBox").setCurrentIndex(4);
        child<QComboBox>(*okno, "TableHorizontalComboBox").setCurrentIndex(3);
        child<QComboBox>(*okno, "AxisVerticalComboBox").setCurrentIndex(2);
        child<QComboBox>(*okno, "AxisHorizontalComboBox").setCurrentIndex(1);
        const QStringList l = memo(*okno);
        QCOMPARE(l.mid(7, 2), (QStringList{QStringLiteral("$SN_CEC_TABLE_ENABLE[3]=0"),
                                           QStringLiteral("$SN_CEC_TABLE_ENABLE[4]=0")}));
        QCOMPARE(l.mid(12, 5), (QStringList{QStringLiteral("$AN_CEC[4,0]=0.0000"), QStringLiteral("$AN_CEC[4,1]=0.0030"),
                                            QStringLiteral("$AN_CEC[4,2]=-0.0010"),
                                            QStringLiteral("$AN_CEC_INPUT_AXIS[4]=(AX1)"),
                                            QStringLiteral("$AN_CEC_OUTPUT_AXIS[4]=(AX3)")}));
        QCOMPARE(l.mid(25, 5), (QStringList{QStringLiteral("$AN_CEC[3,0]=0.0000"), QStringLiteral("$AN_CEC[3,1]=0.0020"),
                                            QStringLiteral("$AN_CEC[3,2]=0.0040"),
                                            QStringLiteral("$AN_CEC_INPUT_AXIS[3]=(AX1)"),
                                            QStringLiteral("$AN_CEC_OUTPUT_AXIS[3]=(AX2)")}));
        QCOMPARE(l.last(), QStringLiteral("M17"));
        QCOMPARE(okno->controller().fileExt(), QStringLiteral("arc"));
        // The measurement is not descending: nothing was reversed.
        QVERIFY(!child<QCheckBox>(*okno, "OdwrocPunktyCheckBox").isChecked());
    }

    // Update re-samples the mean onto the grid typed: by step 50 five points,
    // the base-point lists refilled; a step too fine is refused and changes
    // nothing.
    void updateResamples()
    {
        Fixture fx;
        fx.measureThreeRuns();
        auto okno = fx.open();
        QCOMPARE(child<TOldRealSpinEdit>(*okno, "StartPointOldRealSpinEdit").Value(), 0.0);
        QCOMPARE(child<TOldRealSpinEdit>(*okno, "EndPointOldRealSpinEdit").Value(), 200.0);
        QCOMPARE(child<TOldRealSpinEdit>(*okno, "PointCountOldRealSpinEdit").Value(), 3.0);
        QCOMPARE(child<TOldRealSpinEdit>(*okno, "StepOldRealSpinEdit").Value(), 100.0);
        QVERIFY(child<QRadioButton>(*okno, "PointCountRadioButton").isChecked());

        child<QRadioButton>(*okno, "StepRadioButton").setChecked(true);
        child<TOldRealSpinEdit>(*okno, "StepOldRealSpinEdit").SetValue(50);
        child<QPushButton>(*okno, "UpdateDataButton").click();
        const TPunkt& p = okno->controller().profile();
        QCOMPARE(p.Count(), 5);
        QCOMPARE(p[1].Dystans, 50.0);
        QVERIFY(std::abs(p[1].Xr - 0.001) < 1e-12);
        QVERIFY(std::abs(p[3].Xa - 0.001) < 1e-12);
        QCOMPARE(child<QComboBox>(*okno, "ParametryPunktBazowyComboBox").count(), 5);
        QCOMPARE(child<QComboBox>(*okno, "HHMainBasePointComboBox").count(), 5);
        QCOMPARE(memo(*okno).size(), 9 + 5);
        const QStringList przed = memo(*okno);

        // A step finer than the largest grid is not taken: the edit keeps
        // to the finest step in force.
        auto& krok = child<TOldRealSpinEdit>(*okno, "StepOldRealSpinEdit");
        krok.SetValue(0.001);
        QCOMPARE(krok.Value(), 0.003);
        QVERIFY(ResamplingGridCount(0, 200, krok.Value()) <= kProstMaxPanelPoints);
        QVERIFY(ResamplingGridCount(0, 200, krok.Value() - 0.001) > kProstMaxPanelPoints);
        QCOMPARE(fx.msg.asked.size(), 0);
        QCOMPARE(memo(*okno), przed);
    }

    // The step and the point count drive each other, as in the positioning
    // window: the one chosen lays the grid and the other shows it; the note
    // of the count names the range in force.
    void stepAndPointCountAgree()
    {
        Fixture fx;
        fx.measureThreeRuns();
        auto okno = fx.open();
        QVERIFY(shownActive(*okno));
        auto& count = child<TOldRealSpinEdit>(*okno, "PointCountOldRealSpinEdit");
        auto& step = child<TOldRealSpinEdit>(*okno, "StepOldRealSpinEdit");
        auto& update = child<QPushButton>(*okno, "UpdateDataButton");
        const auto type = [&](TOldRealSpinEdit& e, const char* t) {
            e.setFocus(Qt::TabFocusReason);
            e.selectAll();
            QTest::keyClicks(&e, QLatin1String(t));
            update.setFocus(Qt::TabFocusReason);
        };
        QVERIFY(count.isEnabled());
        QVERIFY(!step.isEnabled());
        type(count, "9");
        QCOMPARE(step.Value(), 25.0);
        update.click();
        QCOMPARE(okno->controller().profile().Count(), 9);
        QCOMPARE(okno->controller().profile()[1].Dystans, 25.0);
        type(count, "1");
        QCOMPARE(count.Value(), 2.0);
        auto* note = okno->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().startsWith(QStringLiteral("1 lies outside 2 .. ")), qPrintable(note->text()));
        QCOMPARE(step.Value(), 200.0);

        child<QRadioButton>(*okno, "StepRadioButton").click();
        QVERIFY(step.isEnabled());
        QVERIFY(!count.isEnabled());
        type(step, "30");
        QCOMPARE(count.Value(), 8.0);   // 0, 30, ..., 210
        update.click();
        QCOMPARE(okno->controller().profile().Count(), 8);
        QCOMPARE(fx.msg.asked.size(), 0);
    }

    // Start and End keep to the measured range: "1e9" typed as the end is
    // brought back to the last position measured, said, and the table ends
    // there instead of running on without limit.
    void startAndEndKeepToTheMeasuredRange()
    {
        Fixture fx;
        fx.measureThreeRuns();
        auto okno = fx.open();
        QVERIFY(shownActive(*okno));
        for (const char* name : {"EndPointOldRealSpinEdit", "StartPointOldRealSpinEdit"}) {
            auto& e = child<TOldRealSpinEdit>(*okno, name);
            e.setFocus();
            e.selectAll();
            QTest::keyClicks(&e, QString::fromLatin1(std::string_view(name).starts_with("End") ? "1e9" : "-1e9"));
            child<QRadioButton>(*okno, "PointCountRadioButton").setFocus();
            QCOMPARE(e.Value(), std::string_view(name).starts_with("End") ? 200.0 : 0.0);
            auto* note = okno->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
            QVERIFY(note && note->isVisible());
            QVERIFY2(note->text().contains(QLatin1String("is taken")), qPrintable(note->text()));
        }
        child<QPushButton>(*okno, "UpdateDataButton").click();
        const TPunkt& p = okno->controller().profile();
        QVERIFY(p.Count() > 1);
        QCOMPARE(p[0].Dystans, 0.0);
        QCOMPARE(p[p.Count() - 1].Dystans, 200.0);
    }

    // A profile measured from 200 down to 0: the Absolute table lists it as
    // measured; the first SIEMENS-CEC table ticks the reverse box and picks
    // the last base point (the point measured first), and writes the
    // program from MIN up; the Absolute table then lists the points
    // reversed, relative to that point. The reversal happens once.
    void descendingProfileReversesOnce()
    {
        Fixture fx;
        TStraightnessCompensationHooks h;
        h.runs = [] {
            return runsOf({{{200, 0.001, 0.004}, {100, 0.003, 0.002}, {0, 0.0, 0.0}}});
        };
        auto okno = fx.open(h);
        QCOMPARE(memo(*okno).mid(9), (QStringList{row(1, "200.0000", "0", "0"), row(2, "100.0000", "-2", "2"),
                                                  row(3, "0.0000", "-4", "-1")}));
        auto& format = child<QComboBox>(*okno, "ParametryFormatComboBox");
        auto& odwroc = child<QCheckBox>(*okno, "OdwrocPunktyCheckBox");
        auto& baza = child<QComboBox>(*okno, "ParametryPunktBazowyComboBox");
        format.setCurrentIndex(2);
        QVERIFY(odwroc.isChecked());
        QCOMPARE(baza.currentIndex(), 2);
        QCOMPARE(baza.currentText(), DystToStr(_mm, 200.0) + QStringLiteral(" mm"));
        apartCecTables(*okno);
        const QStringList cec = memo(*okno);
        QCOMPARE(cec.mid(12, 3), (QStringList{QStringLiteral("$AN_CEC[0,0]=0.0000"), QStringLiteral("$AN_CEC[0,1]=0.0030"),
                                              QStringLiteral("$AN_CEC[0,2]=0.0010")}));
        QVERIFY(cec.contains(QStringLiteral("$AN_CEC_MIN[0]=0.0000")));
        QVERIFY(cec.contains(QStringLiteral("$AN_CEC_MAX[0]=200.0000")));

        format.setCurrentIndex(0);
        QCOMPARE(memo(*okno).mid(9), (QStringList{row(1, "0.0000", "-4", "-1"), row(2, "100.0000", "-2", "2"),
                                                  row(3, "200.0000", "0", "0")}));
        // Cleared by hand, it stays cleared: no second automatic reversal.
        odwroc.setChecked(false);
        format.setCurrentIndex(2);
        QVERIFY(!odwroc.isChecked());
        apartCecTables(*okno);
        QCOMPARE(memo(*okno), cec);
    }

    // Runs of unequal length (one stopped early) are averaged over the points
    // every run holds; the grid is the first run's, so a longer first run
    // carries the mean's last step on to its end.
    void runsOfUnequalLengthAreAveragedOverTheShortest_data()
    {
        QTest::addColumn<bool>("shortFirst");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("short run first") << true
                                         << QStringList{row(1, "0.0000", "0", "0"), row(2, "10.0000", "-1", "2")};
        QTest::newRow("long run first") << false
                                        << QStringList{row(1, "0.0000", "0", "0"), row(2, "10.0000", "-1", "2"),
                                                       row(3, "20.0000", "-2", "4")};
    }
    void runsOfUnequalLengthAreAveragedOverTheShortest()
    {
        QFETCH(bool, shortFirst);
        QFETCH(QStringList, rows);
        Fixture fx;
        TStraightnessCompensationHooks h;
        h.runs = [shortFirst] {
            const std::initializer_list<TP> longRun{{0, 0.001, 0.004}, {10, 0.003, 0.0}, {20, 0.009, 0.009}};
            const std::initializer_list<TP> shortRun{{0, 0.003, 0.002}, {10, 0.005, 0.004}};
            return shortFirst ? runsOf({shortRun, longRun}) : runsOf({longRun, shortRun});
        };
        auto okno = fx.open(h);
        QCOMPARE(fx.msg.asked.size(), 0);
        QCOMPARE(okno->controller().profile().Count(), rows.size());
        const QStringList m = memo(*okno);
        QVERIFY(m.contains(QStringLiteral("Number of Target Positions: ") + QString::number(rows.size())));
        QCOMPARE(m.mid(9), rows);
    }

    // The table is made from the runs measured: a run not measured (a test
    // of two runs stopped after one) or stopped at its first point has no
    // part in it. Without any measured run the window says so in the
    // program's language, shows no table and offers nothing to save, print
    // or preview; a Save asked for anyway writes nothing.
    void tablesAreMadeFromTheRunsMeasured_data()
    {
        QTest::addColumn<int>("kase");
        for (std::size_t i = 0; i < measuredRunCases().size(); ++i)
            QTest::newRow(measuredRunCases()[i].name) << int(i);
    }
    void tablesAreMadeFromTheRunsMeasured()
    {
        QFETCH(int, kase);
        const MeasuredRunCase& c = measuredRunCases()[std::size_t(kase)];
        const QStringList& rows = c.rows;
        Fixture fx;
        TStraightnessCompensationHooks h;
        h.runs = c.runs;
        h.printTable = [](bool, const QStringList&) { return true; };
        QTemporaryDir dir;
        fx.dialogs.path = dir.filePath(QStringLiteral("table.txt"));
        auto okno = fx.open(h);
        const bool measured = !rows.isEmpty();
        for (const char* b : {"ZapisButton", "DrukujButton", "PodgladButton"})
            QCOMPARE(child<QPushButton>(*okno, b).isEnabled(), measured);
        if (measured) {
            QCOMPARE(fx.msg.asked.size(), 0);
            QCOMPARE(memo(*okno).mid(9), rows);
            return;
        }
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("ErrTabKompProstBrakPrzebiegu"));
        QVERIFY(!fx.msg.asked[0].text.isEmpty());
        QCOMPARE(child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").toPlainText(), QString());
        child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(1);
        QCOMPARE(child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").toPlainText(), QString());
        okno->controller().ZapisButtonClick();
        QCOMPARE(fx.dialogs.saves.size(), 0);
        QVERIFY(!QFile::exists(fx.dialogs.path));
    }

    // A table refused for the choices made is no table: the lines of the
    // format shown before are not left to be saved under the new one. A
    // table emptied by hand is neither saved nor printed: the operator is
    // told, and no file of no bytes appears.
    void refusedOrEmptiedTablesAreNotSaved()
    {
        Fixture fx;
        fx.measureThreeRuns();
        QTemporaryDir dir;
        fx.dialogs.path = dir.filePath(QStringLiteral("table.txt"));
        int printed = 0;
        TStraightnessCompensationHooks h;
        h.printTable = [&printed](bool, const QStringList&) {
            ++printed;
            return true;
        };
        auto okno = fx.open(h);
        QVERIFY(child<QPushButton>(*okno, "ZapisButton").isEnabled());

        // SIEMENS-CEC as it opens: every axis AX1, refused.
        child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(2);
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").toPlainText(), QString());
        for (const char* b : {"ZapisButton", "DrukujButton", "PodgladButton"})
            QVERIFY2(!child<QPushButton>(*okno, b).isEnabled(), b);
        okno->controller().ZapisButtonClick();
        QCOMPARE(fx.dialogs.saves.size(), 0);

        // Back to Absolute; the table then emptied by hand.
        child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(0);
        QVERIFY(child<QPushButton>(*okno, "ZapisButton").isEnabled());
        fx.msg.asked.clear();
        child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").setPlainText(QStringLiteral(" \n"));
        child<QPushButton>(*okno, "ZapisButton").click();
        QCOMPARE(fx.dialogs.saves.size(), 0);
        QVERIFY(!QFile::exists(fx.dialogs.path));
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("ErrTabKompPusta"));
        child<QPushButton>(*okno, "PodgladButton").click();
        QCOMPARE(printed, 0);
        QCOMPARE(fx.msg.asked.size(), 2);
        QCOMPARE(fx.msg.asked[1].text, L("InfoNicDoWydruku"));
    }

    // "Filename:" names the measurement file on screen: the file opened,
    // and nothing once the page was cleared and measured anew.
    void filenameNamesTheFileOnScreen()
    {
        Fixture fx;
        fx.measureThreeRuns();
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("bed X.dt4"));
        TStraightnessFileInfo info;
        info.metoda = _prost_3d;
        QVERIFY(ProstoliniowoscZapiszPlik(plik, fx.form->Cykl, fx.form->Dane_Maszyna, info));
        fx.form->Pliki().setDialogs(&fx.dialogs);
        fx.form->Is_Zapisane = true;
        fx.dialogs.path = plik;
        QVERIFY(fx.form->Pliki().OtworzMenuItemClick(fx.form->menuItem(QStringLiteral("OtworzMenuItem"))));
        {
            auto okno = fx.open();
            QCOMPARE(okno->controller().measurementName(), QStringLiteral("bed X.dt4"));
            QCOMPARE(linesStarting(memo(*okno), QStringLiteral("Filename:")), QStringList{QStringLiteral("Filename: bed X.dt4")});
        }
        fx.form->Is_Zapisane = true;
        fx.measureThreeRuns();
        auto okno = fx.open();
        QCOMPARE(okno->controller().measurementName(), QString());
        QCOMPARE(linesStarting(memo(*okno), QStringLiteral("Filename:")), QStringList{QStringLiteral("Filename: (not saved)")});
    }

    // SIEMENS-CEC as it opens (every axis AX1, both tables 0) would write
    // two tables of one number onto the axis they are measured along: each
    // clash is refused with its reason and no program is shown; the labels
    // say which table each number is.
    void siemensCecRefusesTablesTheControllerMixesUp()
    {
        Fixture fx;
        fx.measureThreeRuns();
        auto okno = fx.open();
        QCOMPARE(child<QLabel>(*okno, "TableHorizontalLabel").text(), QStringLiteral("Table no. - horizontal:"));
        QCOMPARE(child<QLabel>(*okno, "TableVerticalLabel").text(), QStringLiteral("Table no. - vertical:"));
        fx.msg.asked.clear();
        child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(2);
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
        QVERIFY2(fx.msg.asked[0].text.contains(QStringLiteral("number 0")), qPrintable(fx.msg.asked[0].text));
        QVERIFY(linesStarting(memo(*okno), QStringLiteral("$AN_CEC")).isEmpty());

        child<QComboBox>(*okno, "TableHorizontalComboBox").setCurrentIndex(3);
        QCOMPARE(fx.msg.asked.size(), 2);
        QVERIFY2(fx.msg.asked[1].text.contains(QStringLiteral("is its input axis AX1")), qPrintable(fx.msg.asked[1].text));
        QVERIFY(linesStarting(memo(*okno), QStringLiteral("$AN_CEC")).isEmpty());

        child<QComboBox>(*okno, "AxisVerticalComboBox").setCurrentIndex(2);
        QCOMPARE(fx.msg.asked.size(), 3);   // the horizontal table still on AX1
        child<QComboBox>(*okno, "AxisHorizontalComboBox").setCurrentIndex(1);
        QCOMPARE(fx.msg.asked.size(), 3);
        const QStringList l = memo(*okno);
        QVERIFY(l.contains(QStringLiteral("$AN_CEC_OUTPUT_AXIS[0]=(AX3)")));
        QVERIFY(l.contains(QStringLiteral("$AN_CEC_OUTPUT_AXIS[3]=(AX2)")));
    }

    // Entries that lay no grid are said, in the path dialogs' words; the
    // profile and the table stay.
    void updateSaysWhatIsWrongWithTheGrid()
    {
        for (const testsupport::TGridFaultCase& k :
             testsupport::gridFaultCases({.start = 0, .end = 200, .step = 100, .pointCount = 3})) {
            // The panel keeps the count and the step in their ranges: of
            // these only the end on the start reaches "Update".
            if (k.fault != TGridFault::EndEqualsStart)
                continue;
            Fixture fx;
            fx.measureThreeRuns();
            auto okno = fx.open();
            const TPunkt profile = okno->controller().profile();
            const QStringList przed = memo(*okno);
            fx.msg.asked.clear();
            child<QRadioButton>(*okno, k.grid.byStep ? "StepRadioButton" : "PointCountRadioButton").setChecked(true);
            child<TOldRealSpinEdit>(*okno, "StartPointOldRealSpinEdit").SetValue(k.grid.start);
            child<TOldRealSpinEdit>(*okno, "EndPointOldRealSpinEdit").SetValue(k.grid.end);
            child<TOldRealSpinEdit>(*okno, "StepOldRealSpinEdit").SetValue(k.grid.step);
            child<TOldRealSpinEdit>(*okno, "PointCountOldRealSpinEdit").SetValue(k.grid.pointCount);
            child<QPushButton>(*okno, "UpdateDataButton").click();
            QVERIFY2(fx.msg.asked.size() == 1, k.name);
            QCOMPARE(fx.msg.asked[0].caption, L("ErrInfo", "Error"));
            QCOMPARE(fx.msg.asked[0].text, k.text);
            QCOMPARE(okno->controller().profile(), profile);
            QCOMPARE(memo(*okno), przed);
        }
    }

    // Opened from the lines page: no re-sampling panel, the profile is the
    // first line point for point on its own uneven grid, Update changes
    // nothing.
    void linesPageUsesTheFirstLineAsItStands()
    {
        Fixture fx;
        typ_pomiaru_rownoleglosc = _prostopadlosc;
        TStraightnessCompensationHooks h;
        h.linesPage = true;
        h.runs = [] { return twoLines(); };
        auto okno = fx.open(h);
        TStraightnessCompensationController& c = okno->controller();
        QCOMPARE(fx.msg.asked.size(), 0);
        QVERIFY(child<QWidget>(*okno, "DPPanel").isHidden());
        QVERIFY(!c.rangeAvailable());
        QCOMPARE(c.profile(), twoLines()[0].Punkt);
        QCOMPARE(child<QComboBox>(*okno, "ParametryPunktBazowyComboBox").count(), 3);
        // Relative to the first point, on the line's own positions.
        QCOMPARE(memo(*okno).mid(9), (QStringList{row(1, "0.0000", "0", "0"), row(2, "50.0000", "2", "2"),
                                                  row(3, "100.0000", "4", "4")}));
        c.UpdateDataButtonClick();
        QCOMPARE(c.profile(), twoLines()[0].Punkt);

        // The straightness pages keep their panel.
        TStraightnessCompensationHooks straightness;
        straightness.runs = [] { return twoLines(); };
        auto inne = fx.open(straightness);
        QVERIFY(!child<QWidget>(*inne, "DPPanel").isHidden());
    }

    // SIEMENS-CEC on the lines page: the vertical table (4) from the first
    // line, the horizontal one (3) from the second, each the component the
    // frame chose for its line, each block on its own grid. Flatness has no
    // pair: both blocks empty.
    void linesPageSiemensTablesFollowTheFrame()
    {
        struct Case {
            TTyp_Pomiar_Rownoleglosc typ;
            bool hook;   // false: no frame choice given
            bool firstVertical, secondVertical;
            QStringList t4, t3;
        };
        const QStringList xa1 = {QStringLiteral("$AN_CEC[4,0]=0.0010"), QStringLiteral("$AN_CEC[4,1]=0.0030"),
                                 QStringLiteral("$AN_CEC[4,2]=0.0050")};
        const QStringList xr1 = {QStringLiteral("$AN_CEC[4,0]=0.0020"), QStringLiteral("$AN_CEC[4,1]=0.0040"),
                                 QStringLiteral("$AN_CEC[4,2]=0.0060")};
        const QStringList xa2 = {QStringLiteral("$AN_CEC[3,0]=0.0110"), QStringLiteral("$AN_CEC[3,1]=0.0130"),
                                 QStringLiteral("$AN_CEC[3,2]=0.0150")};
        const QStringList xr2 = {QStringLiteral("$AN_CEC[3,0]=0.0120"), QStringLiteral("$AN_CEC[3,1]=0.0140"),
                                 QStringLiteral("$AN_CEC[3,2]=0.0160")};
        const std::vector<Case> cases = {
            {_prostopadlosc, true, true, true, xa1, xa2},   {_prostopadlosc, true, false, true, xr1, xa2},
            {_prostopadlosc, true, true, false, xa1, xr2},  {_rownoleglosc, true, false, false, xr1, xr2},
            {_rownoleglosc, false, false, false, xa1, xa2}, {_plaskosc, true, true, true, {}, {}},
        };
        for (const Case& k : cases) {
            Fixture fx;
            typ_pomiaru_rownoleglosc = k.typ;
            TStraightnessCompensationHooks h;
            h.linesPage = true;
            h.runs = [] { return twoLines(); };
            if (k.hook)
                h.lineChoice = [k] { return TProstLineChoice{k.firstVertical, k.secondVertical}; };
            auto okno = fx.open(h);
            child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(2);
            child<QComboBox>(*okno, "TableVerticalComboBox").setCurrentIndex(4);
            child<QComboBox>(*okno, "TableHorizontalComboBox").setCurrentIndex(3);
            child<QComboBox>(*okno, "AxisVerticalComboBox").setCurrentIndex(2);
            child<QComboBox>(*okno, "AxisHorizontalComboBox").setCurrentIndex(1);
            fx.msg.asked.clear();   // the program refused while its output axes were AX1
            okno->controller().ParametryFormatComboBoxChange();
            const QStringList l = memo(*okno);
            const QByteArray what = QByteArray::number(int(k.typ)) + (k.hook ? " frame " : " no frame ")
                                    + QByteArray::number(k.firstVertical) + QByteArray::number(k.secondVertical);
            QVERIFY2(fx.msg.asked.isEmpty(), what.constData());
            QVERIFY2(linesStarting(l, QStringLiteral("$AN_CEC[4,")) == k.t4, what.constData());
            QVERIFY2(linesStarting(l, QStringLiteral("$AN_CEC[3,")) == k.t3, what.constData());
            const bool pair = !k.t4.isEmpty();
            QVERIFY2(l.contains(pair ? QStringLiteral("$AN_CEC_STEP[4]=50.0000") : QStringLiteral("$AN_CEC_STEP[4]=0.0000")), what.constData());
            QVERIFY2(l.contains(pair ? QStringLiteral("$AN_CEC_MAX[4]=100.0000") : QStringLiteral("$AN_CEC_MAX[4]=0.0000")), what.constData());
            QVERIFY2(l.contains(pair ? QStringLiteral("$AN_CEC_STEP[3]=20.0000") : QStringLiteral("$AN_CEC_STEP[3]=0.0000")), what.constData());
            QVERIFY2(l.contains(pair ? QStringLiteral("$AN_CEC_MAX[3]=40.0000") : QStringLiteral("$AN_CEC_MAX[3]=0.0000")), what.constData());
            QCOMPARE(l.last(), QStringLiteral("M17"));
            // The Absolute table still shows the first line with both components.
            QCOMPARE(okno->controller().profile(), twoLines()[0].Punkt);
        }
    }

    // A second line not measured (or of a single point): its block holds
    // what there is, step 0, and nothing is read past its points; the first
    // table is written in full.
    void linesPageMissingSecondLine()
    {
        struct Case {
            TCykl (*runs)();
            QStringList t3;
            QString min3, max3;
        };
        const std::vector<Case> cases = {
            {[] { return runsOf({{{0, 0.001, 0.002}, {50, 0.003, 0.004}, {100, 0.005, 0.006}}}); }, {},
             QStringLiteral("0.0000"), QStringLiteral("0.0000")},
            {[] {
                 return runsOf({{{0, 0.001, 0.002}, {50, 0.003, 0.004}, {100, 0.005, 0.006}}, {{25, 0.007, 0.008}}});
             },
             {QStringLiteral("$AN_CEC[3,0]=0.0070")}, QStringLiteral("25.0000"), QStringLiteral("25.0000")},
        };
        for (const Case& k : cases) {
            Fixture fx;
            typ_pomiaru_rownoleglosc = _rownoleglosc;
            TStraightnessCompensationHooks h;
            h.linesPage = true;
            h.runs = k.runs;
            auto okno = fx.open(h);
            child<QComboBox>(*okno, "TableVerticalComboBox").setCurrentIndex(4);
            child<QComboBox>(*okno, "TableHorizontalComboBox").setCurrentIndex(3);
            child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(2);
            child<QComboBox>(*okno, "AxisVerticalComboBox").setCurrentIndex(2);
            child<QComboBox>(*okno, "AxisHorizontalComboBox").setCurrentIndex(1);
            fx.msg.asked.clear();   // the program refused while its output axes were AX1
            okno->controller().ParametryFormatComboBoxChange();
            const QStringList l = memo(*okno);
            QCOMPARE(fx.msg.asked.size(), 0);
            QCOMPARE(linesStarting(l, QStringLiteral("$AN_CEC[4,")).size(), 3);
            QCOMPARE(linesStarting(l, QStringLiteral("$AN_CEC[3,")), k.t3);
            QVERIFY(l.contains(QStringLiteral("$AN_CEC_STEP[3]=0.0000")));
            QVERIFY(l.contains(QStringLiteral("$AN_CEC_MIN[3]=") + k.min3));
            QVERIFY(l.contains(QStringLiteral("$AN_CEC_MAX[3]=") + k.max3));
            QVERIFY(l.contains(QStringLiteral("$AN_CEC_OUTPUT_AXIS[3]=(AX2)")));
            QCOMPARE(l.last(), QStringLiteral("M17"));
        }
    }

    // Saved as shown (hand edits included), CR LF, through the save dialog
    // with the proposed name and extension; a failed save says so and keeps
    // the text.
    void saveAndReadBack()
    {
        Fixture fx;
        fx.measureThreeRuns();
        fx.form->Katalog_Pozycjonowanie = QStringLiteral("/tmp/kompensacja");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto okno = fx.open();
        child<QComboBox>(*okno, "ParametryFormatComboBox").setCurrentIndex(2);
        apartCecTables(*okno);
        fx.msg.asked.clear();   // the program refused while its tables clashed
        fx.dialogs.path = dir.filePath(QStringLiteral("x.arc"));
        child<QPushButton>(*okno, "ZapisButton").click();
        QCOMPARE(fx.dialogs.saves.size(), 1);
        const TFileRequest& z = fx.dialogs.saves[0];
        QCOMPARE(z.Nazwa, QStringLiteral("Compensation_table_Mill_S1_X"));
        QCOMPARE(z.FileExtension, QStringLiteral("arc"));
        QCOMPARE(z.StartFolder, QStringLiteral("/tmp/kompensacja"));
        QVERIFY(z.FilterList.value(0).contains(QStringLiteral("*.arc")));
        QVERIFY(!z.DialogTitle.contains(u'('));
        QFile plik(fx.dialogs.path);
        QVERIFY(plik.open(QIODevice::ReadOnly));
        QCOMPARE(plik.readAll(), crlf(okno->controller().lines()));
        plik.close();

        // Hand edits line for line: an Enter after the last line adds no
        // blank line, blank lines typed between or a second Enter stay.
        const std::pair<const char*, QByteArray> edits[] = {
            {"M17\nedited\n", "M17\r\nedited\r\n"},
            {"M17\n\nedited\n\n", "M17\r\n\r\nedited\r\n\r\n"},
            {"M17\nedited", "M17\r\nedited\r\n"},
        };
        for (const auto& [typed, bytes] : edits) {
            child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").setPlainText(QString::fromLatin1(typed));
            child<QPushButton>(*okno, "ZapisButton").click();
            QVERIFY(plik.open(QIODevice::ReadOnly));
            QCOMPARE(plik.readAll(), bytes);
            plik.close();
        }
        QCOMPARE(fx.msg.asked.size(), 0);

        fx.dialogs.path = dir.filePath(QStringLiteral("no/such/folder/x.arc"));
        child<QPushButton>(*okno, "ZapisButton").click();
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].caption, L("ErrInfo", "Error"));
        QCOMPARE(fx.msg.asked[0].text, L("ErrBladZapPlikDane", "Error while saving the data file.") + QStringLiteral("\nNo such file or directory"));
        QCOMPARE(child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").toPlainText(), QStringLiteral("M17\nedited"));

        // Cancelled: nothing written, nothing said.
        fx.dialogs.path.clear();
        child<QPushButton>(*okno, "ZapisButton").click();
        QCOMPARE(fx.msg.asked.size(), 1);
    }

    // Without a line listing print and preview stay off; with one they hand
    // it the table as shown.
    void printAndPreview()
    {
        Fixture fx;
        fx.measureThreeRuns();
        auto okno = fx.open();
        for (const char* b : {"DrukujButton", "PodgladButton"})
            QVERIFY(!child<QPushButton>(*okno, b).isEnabled());
        QList<std::pair<bool, QStringList>> listings;
        TStraightnessCompensationHooks h;
        h.printTable = [&](bool print, const QStringList& lines) {
            listings.append({print, lines});
            return true;
        };
        okno = fx.open(h);
        child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").setPlainText(QStringLiteral("a\nb"));
        child<QPushButton>(*okno, "DrukujButton").click();
        child<QPushButton>(*okno, "PodgladButton").click();
        QCOMPARE(listings.size(), 2);
        QCOMPARE(listings[0], (std::pair<bool, QStringList>{true, {QStringLiteral("a"), QStringLiteral("b")}}));
        QCOMPARE(listings[1].first, false);
        // An Enter after the last line prints no empty row.
        child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo").setPlainText(QStringLiteral("a\nb\n"));
        child<QPushButton>(*okno, "DrukujButton").click();
        QCOMPARE(listings.size(), 3);
        QCOMPARE(listings[2].second, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // With the program's report holder the table as shown (hand edits
    // included) goes to the compensation listing, one row a line; the print
    // button waits meanwhile; a failed preview or print is said.
    void printAndPreviewThroughTheHolder()
    {
        Fixture fx;
        fx.measureThreeRuns();
        TReportForm raporty;
        QCOMPARE(ReportForm, &raporty);
        auto okno = fx.open();
        auto& drukuj = child<QPushButton>(*okno, "DrukujButton");
        auto& podglad = child<QPushButton>(*okno, "PodgladButton");
        QVERIFY(drukuj.isEnabled() && podglad.isEnabled());
        QVERIFY(podglad.toolTip().isEmpty());
        auto& tabela = child<QPlainTextEdit>(*okno, "TabelaKompensacjiMemo");
        tabela.appendPlainText(QStringLiteral("; by hand"));
        const QStringList lines = memo(*okno);
        QStringList listed;
        bool waiting = false;
        bool previewOk = true;
        raporty.previewRunner = [&](const TReportDocument& doc, QWidget*) {
            waiting = !drukuj.isEnabled();
            for (int p = 0; p < doc.pageCount(); ++p)
                listed += doc.texts(p).mid(3, doc.texts(p).size() - 4);
            return previewOk;
        };
        podglad.click();
        QVERIFY(waiting);
        QVERIFY(drukuj.isEnabled());
        QCOMPARE(listed, lines);
        QCOMPARE(raporty.CompensationTableLines, lines);
        QVERIFY(fx.msg.asked.isEmpty());

        QTemporaryDir out;
        const QString pdf = testsupport::reportPdfPath("listing-straightness-compensation-table.pdf");
        raporty.printDialog = [&](QPrinter& printer, QWidget*) {
            waiting = !drukuj.isEnabled();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        waiting = false;
        drukuj.click();
        QVERIFY(waiting);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(fx.msg.asked.isEmpty());
        // Every line of the table is printed as it stands in the window.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString printed = testsupport::pdfText(pdf);
            QVERIFY2(!printed.isEmpty(), "no text");
            const QString missing = testsupport::firstLineMissing(printed, lines);
            QVERIFY2(missing.isEmpty(), qPrintable(missing + QLatin1Char('\n') + printed));
        }

        // Failures: the preview's print failed; the printer cannot be opened.
        previewOk = false;
        podglad.click();
        raporty.printDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath(QStringLiteral("no/such/folder/table.pdf")));
            return true;
        };
        drukuj.click();
        QCOMPARE(fx.msg.asked.size(), 2);
        for (const TScriptedMessenger::Asked& a : fx.msg.asked) {
            QCOMPARE(a.kind, TMsgKind::Error);
            // The message, then what the system said of the file it could not write.
            QCOMPARE(a.text.section(u'\n', 0, 0), L("ErrDrukTab", "Error while printing the table."));
        }
        QVERIFY(drukuj.isEnabled());
    }

    // The CNC menu's compensation table on the straightness pages opens this
    // window (after the machine-data question), offered with data only; the
    // other pages open the positioning builder.
    void menuOnTheStraightnessPages()
    {
        Fixture fx;
        TMainForm& f = *fx.form;
        TMenuCommands* cmd = PoleceniaMenu(f);
        QVERIFY(cmd);
        int prostoliniowosc = 0, pozycjonowanie = 0;
        cmd->hooks().TabelaKompensacjiProstoliniowoscOn = [&] { ++prostoliniowosc; };
        const QString nazwa = QStringLiteral("TabelaKompensacjiMenuItem");
        QAction* a = f.menuItem(nazwa);

        f.ChangeMeasurementPage(TPage::Positioning);
        QVERIFY2(!a->isEnabled(), "no runs yet: the page keeps the item off");

        f.ChangeMeasurementPage(TPage::Straightness);
        QVERIFY2(!a->isEnabled(), "no runs yet: the page keeps the item off");
        fx.measureThreeRuns();
        f.ChangeMeasurementPage(TPage::StraightnessTable);
        QVERIFY(a->isEnabled());
        f.Dane_Maszyna.Nazwa.clear();
        a->trigger();
        QCOMPARE(prostoliniowosc, 1);
        QCOMPARE(fx.msg.asked.size(), 1);   // the machine data first
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Question);

        // With the builder the other pages get theirs.
        cmd->hooks().TabelaKompensacjiOn = [&] { ++pozycjonowanie; };
        activePageMeasurementIndex = TPage::Positioning;
        cmd->TabelaKompensacjiMenuItemClick();
        QCOMPARE(pozycjonowanie, 1);
        QCOMPARE(prostoliniowosc, 1);
    }
};

QTEST_MAIN(TestStraightnessCompensation)
#include "test_straightnesscompensation.moc"
