// The dynamic page on the window: the run's parameters and their frames,
// a recording through the real capture step from the sample buffer, the
// derived quantities on the chart, the record's own rate through save and
// open, refused files, the frame-check indicator and the unsaved-data
// question.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/reports/reportresults_dynamic.h"
#include "core/numberformat.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headstate.h"
#include "link/status.h"
#include "measure/dynamic/velocitystats.h"
#include "measure/positioning/stepfiles.h"
#include "app/pages/dynamic/dynamicview.h"
#include "platform/chart/chart.h"
#include "tests/support/cutrun.h"
#include "tests/support/formfixture.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <memory>
#include <vector>

using namespace zyl;

namespace {

struct Fixture : testsupport::TFormFixture {
    TDynamicPage* page = nullptr;
    TMeasurementState s;
    bool usb = true;
    int menu = 0, optyka = 0;

    Fixture()
    {
        ProgramSettings() = TSettingsValues{};
        globals.set(Is_System, true);
        globals.set(Dystans_Unit, _mm);
        globals.set(Predkosc_Unit, _mm_s);
        globals.set(Przyspieszenie_Unit, _m_s);
        globals.set(DynamicWyswietlanie, _dynamic_dystans);
        globals.set(SampleRate, _1kHz);
        globals.set(dynamic_typ_polaczenia, false);
        globals.set(ProstoliniowoscTypKorekty, 0);
        globals.set(Usrednianie, std::uint8_t(0));
        globals.set(OldDynamicMartwyCzas, 0.0);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        openFormRecordingFrames();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        page = form->pageOf<TDynamicPage>();
        TDynamicPageHooks p;
        p.menu = [this] { ++menu; };
        p.usbLink = [this] { return usb; };
        p.angularOptics = [this] { ++optyka; return true; };
        testsupport::quietMeasurementHooks(p);
        if (page)
            page->setHooks(p);
    }
    ~Fixture()
    {
        closeForm();
        headState().Read_Flaga = 0;
        dynamicHandOver().reset();
    }
    TDynamicController& c() { return page->controller(); }
    int count() const { return form->Cykl.Count() ? form->Cykl[0].Punkt.Count() : -1; }

    // A record of these distances (metres) through the capture step and the
    // sample buffer, as the frame reader fills it.
    void record(const std::vector<double>& m)
    {
        c().DynamicPomiarStartButtonClick();
        s.Pomiar_Akcja = _pomiar_reset;
        c().CaptureStep()->StepTick(s);
        std::vector<std::int64_t> surowe;
        for (double x : m)
            surowe.push_back(std::llround(x / 1e-10));
        dynamicHandOver().append(surowe, 1, nullptr, false);
        c().CaptureStep()->StepTick(s);
    }
    bool sent(int rozkaz, int h, int l) const { return ramki.contains(QList<int>{176, rozkaz, h, l}); }
};

} // namespace

class TestDynamicPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // The rate sets the longest time (6,000,000 samples at most), a longer
    // time is lowered, and the run length follows.
    void rateAndTimeLimitTheRecord()
    {
        Fixture fx;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicCzasPomiaruChange(100);
        fx.c().DynamicSampleRateComboBoxClick(10);
        QCOMPARE(fx.c().measurementTime(), 60);
        QCOMPARE(fx.c().Dynamic_Liczba_Probek(), 6000000);
        fx.c().DynamicSampleRateComboBoxClick(0);
        QCOMPARE(fx.c().measurementTimeMaximum(), 120000);
        fx.c().DynamicCzasPomiaruChange(3);
        QCOMPARE(fx.c().Dynamic_Liczba_Probek(), 150);
        // Out of range: nothing changes.
        fx.c().DynamicSampleRateComboBoxClick(11);
        QCOMPARE(fx.c().rateIndex(), 0);
    }

    // The averaging another page chose is the one the head is sent, and the
    // page's box shows it; chosen in the box, it is sent again.
    void averagingBoxShowsWhatTheHeadIsSent_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("10 s") << 4;
        QTest::newRow("100 s") << 5;
        QTest::newRow("0.01 s") << 1;
    }

    void averagingBoxShowsWhatTheHeadIsSent()
    {
        QFETCH(int, item);
        Fixture fx;
        auto* linear = fx.form->pageOf<TLinearPage>();
        QVERIFY(linear);
        linear->controller().UsrednianieComboBoxChange(item);
        fx.ramki.clear();
        fx.c().DynamicBitBtnClick(true);
        QVERIFY(fx.sent(101, item, 0));
        auto* box = &testsupport::child<QComboBox>(*fx.page, "DynamicUsrednianieComboBox");
        QCOMPARE(box->currentIndex(), item);
        QCOMPARE(int(Usrednianie.load()), item);
        fx.c().DynamicUsrednianieChange(2);
        QCOMPARE(box->currentIndex(), 2);
        fx.ramki.clear();
        fx.c().DynamicStart();
        QVERIFY(fx.sent(101, 2, 0));
    }

    // Start at 50 Hz with a dead time of 1.5 s, a threshold and the DC block:
    // the frames of the run; the countdown gives the dead time back.
    void startSendsTheRunFrames()
    {
        Fixture fx;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(0);
        fx.c().DynamicMartwyCzasChange(1.5);
        fx.c().DynamicProgChange(250);
        fx.c().DynamicUstawDCCheckBoxClick(true);
        fx.ramki.clear();
        fx.c().DynamicPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(fx.sent(186, 1, 0));
        QVERIFY(fx.sent(184, 2, 18928));
        QVERIFY(fx.sent(174, 5, 250));
        QVERIFY(!fx.sent(50, 0, 0));
        QVERIFY(fx.c().deadTimeRunning());
        for (int i = 0; i < 200 && fx.c().deadTimeRunning(); ++i)
            fx.c().DynamicMartwyCzasTimerTimer();
        QVERIFY(!fx.c().deadTimeRunning());
        QCOMPARE(fx.c().deadTime(), 1.5);
        fx.ramki.clear();
        fx.c().DynamicPomiarStartButtonClick();  // Stop
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.sent(175, 0, 0));
        QVERIFY(fx.sent(50, 0, 0));
        QVERIFY(fx.c().browsing());
    }

    // The time, dead time and threshold edits read what is typed: "1e9" is
    // no 19 and "-5" no 5; what lies outside a range is brought in, shown,
    // and is the value the run takes.
    void parameterEditsTakeTheNumberTyped()
    {
        Fixture fx;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(10);
        QCOMPARE(fx.c().measurementTimeMaximum(), 60);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get(), kTestWaitMs));
        auto& czas = testsupport::child<TOldRealSpinEdit>(*fx.page, "DynamicCzasPomiaruSpinEdit");
        auto& martwy = testsupport::child<TOldRealSpinEdit>(*fx.page, "DynamicMartwyCzasRealSpinEdit");
        auto& prog = testsupport::child<TOldRealSpinEdit>(*fx.page, "DynamicProgSpinEdit");
        const auto wpisz = [](TOldRealSpinEdit& e, const char* t) {
            e.setFocus(Qt::TabFocusReason);
            e.selectAll();
            QTest::keyClicks(&e, QLatin1String(t));
        };
        wpisz(czas, "1e9");
        wpisz(martwy, "-5");
        wpisz(prog, "1e9");
        czas.setFocus(Qt::TabFocusReason);
        QCOMPARE(czas.text(), QStringLiteral("60"));
        QCOMPARE(fx.c().measurementTime(), 60);
        QCOMPARE(martwy.text(), QStringLiteral("0.000"));
        QCOMPARE(fx.c().deadTime(), 0.0);
        QCOMPARE(prog.text(), QStringLiteral("30000"));
        auto* note = fx.form->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("1000000000 lies outside 0 .. 30000: 30000 is taken."));
    }

    // The signal thread ends a run on a head error: the page still shows
    // A run the status check ended (signal, head) ends as a stop by whatever
    // meets it first: the check's own report to the page, Stop, or the
    // page's restart; what it recorded stays and no new run starts over it.
    void runEndedByTheSignalThreadIsStoppedNotRestarted()
    {
        for (testsupport::TCutRunEnd konc : testsupport::kCutRunEnds) {
            Fixture fx;
            fx.c().DynamicBitBtnClick(true);
            fx.c().DynamicSampleRateComboBoxClick(1);
            fx.c().DynamicPomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());
            fx.form->Cykl[0].Punkt.Add(TP{0.001, 0, 0});
            fx.form->Cykl[0].Punkt.Add(TP{0.002, 0, 0});
            Is_Pomiar_Start.store(false);  // the status check's stop
            fx.ramki.clear();
            testsupport::meetCutRun(*fx.page, konc, [&] { fx.c().DynamicPomiarStartButtonClick(); });
            QVERIFY(!Is_Pomiar_Start.load());
            QVERIFY(fx.sent(175, 0, 0));
            QVERIFY(!fx.sent(174, 10, 0));
            QCOMPARE(fx.count(), 2);
            QVERIFY(fx.c().browsing());
            QVERIFY(fx.msg.asked.isEmpty());
        }
    }

    // However a run ends (Stop, the record full, the signal thread's stop
    // and the page's restart), the record's view shows the parameters it
    // was taken with, greyed, and New gives them back for the next run
    // without leaving the page.
    void parametersComeBackForTheNextRun()
    {
        enum class End { StopButton, RecordFull, SignalThread };
        for (End konc : {End::StopButton, End::RecordFull, End::SignalThread}) {
            Fixture fx;
            auto& grupa = testsupport::child<QGroupBox>(*fx.page, "DynamicParametryGroupBox");
            auto& radio = testsupport::child<QGroupBox>(*fx.page, "DynamicParametryWyswietlaniaRadioGroup");
            fx.c().DynamicBitBtnClick(true);
            fx.c().DynamicSampleRateComboBoxClick(1);  // 100 Hz
            QVERIFY(grupa.isEnabled() && radio.isEnabled());
            if (konc == End::RecordFull) {
                fx.record(std::vector<double>(130, 0.0));
            } else {
                fx.c().DynamicPomiarStartButtonClick();
                QVERIFY(Is_Pomiar_Start.load());
                QVERIFY(!grupa.isEnabled() && !radio.isEnabled());
                fx.form->Cykl[0].Punkt.Add(TP{0.001, 0, 0});
                if (konc == End::SignalThread) {
                    Is_Pomiar_Start.store(false);
                    fx.page->Restart();
                } else {
                    fx.c().DynamicPomiarStartButtonClick();
                }
            }
            QVERIFY(!Is_Pomiar_Start.load());
            QVERIFY(fx.c().browsing());
            QVERIFY(!grupa.isEnabled());
            QVERIFY(radio.isEnabled());
            QVERIFY(!fx.c().isShown(TDynamicControl::MeasurePanel));

            fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
            fx.c().DynamicNowyPomiarButtonClick();
            QCOMPARE(fx.msg.asked.size(), 1);  // the record was not saved
            QVERIFY(!fx.c().browsing());
            QVERIFY(fx.c().isShown(TDynamicControl::MeasurePanel));
            QVERIFY(fx.c().isShown(TDynamicControl::StartButton));
            QVERIFY(grupa.isEnabled() && radio.isEnabled());
            QCOMPARE(fx.count(), 0);
            // The next run takes the rate chosen now.
            fx.c().DynamicSampleRateComboBoxClick(4);
            fx.c().DynamicPomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());
            QCOMPARE(int(SampleRate.load()), 1000);
            fx.c().DynamicPomiarStartButtonClick();
        }
    }

    // A 100 Hz record of 1 s through the capture: it ends itself when full
    // and keeps its length and rate; the velocity chart of 0, 1, 3 mm in that
    // record (100 Hz) shows 100 and 200 mm/s.
    void recordingThroughTheCapture()
    {
        Fixture fx;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(1);  // 100 Hz
        std::vector<double> m;
        for (int i = 0; i < 130; ++i)
            m.push_back(i * 1e-4);
        fx.record(m);
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.count(), 100);
        QVERIFY(fx.c().browsing());
        QCOMPARE(fx.c().recordRate(), 100);
        QVERIFY(fx.c().recordUsb());
        QVERIFY(std::abs(fx.form->Cykl[0].Punkt[99].Dystans - 99e-4) < 1e-12);

        fx.c().DynamicSampleRateComboBoxClick(4);
        QCOMPARE(fx.c().recordRate(), 100);  // the record's, not the next run's
        fx.form->Cykl[0].Punkt.Clear();
        for (double x : {0.0, 0.001, 0.003})
            fx.form->Cykl[0].Punkt.Add(TP{x, 0, 0});
        fx.c().DynamicSampleRateComboBoxClick(4);
        fx.c().DynamicPrzegladanie();
        QCOMPARE(fx.c().recordRate(), 100);
        fx.c().DynamicParametryWyswietlaniaRadioGroupClick(_dynamic_predkosc);
        const TDynamicLine& l = fx.c().line();
        QCOMPARE(l.first, 1);
        QCOMPARE(int(l.ys.size()), 2);
        QVERIFY(std::abs(l.ys[0] - 100.0) < 1e-9);  // 1 mm in 1/100 s
        QVERIFY(std::abs(l.ys[1] - 200.0) < 1e-9);
        QVERIFY(std::abs(fx.form->Cykl[0].Punkt[2].Xa - 200.0) < 1e-9);
        fx.c().DynamicParametryWyswietlaniaRadioGroupClick(_dynamic_kat);
        QCOMPARE(fx.optyka, 1);
    }

    // The simulator resting at 19.9995 mm: mean, minimum and maximum under
    // the chart and in the printed results read the one figure, 20.000.
    void meanMinimumAndMaximumRoundAlike()
    {
        Fixture fx;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(1);  // 100 Hz
        fx.record(std::vector<double>(130, 0.0199995));
        QVERIFY(fx.c().browsing());
        const QStringList t = fx.c().parameterTexts();
        QCOMPARE(t.size(), 3);
        for (const QString& l : t)
            QVERIFY2(l.contains(QStringLiteral(": 20.000 mm")), qPrintable(t.join(u'|')));
        const TReportResults r = DynamicReportResults(fx.form->Cykl, 0, TDynamicSettings::current());
        QCOMPARE(r.values.size(), 3);
        for (const QString& v : r.values)
            QVERIFY2(v.startsWith(formatFixed(20.0, 3, 7)), qPrintable(r.values.join(u'|')));
    }

    // Configuration > Units > Apply after a run: the chart, its axis title
    // and the figures under it show the record in the new unit at once.
    void aUnitChangeShowsTheRecordInTheNewUnit()
    {
        Fixture fx;
        fx.form->ChangeMeasurementPage(TPage::Dynamic);
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(1);  // 100 Hz
        fx.record(std::vector<double>(130, 0.0254));
        QVERIFY(fx.c().browsing());
        TChart* wykres = fx.page->view().chart();
        QVERIFY(std::abs(fx.c().line().ys.at(0) - 25.4) < 1e-9);

        Dystans_Unit.store(_inch);
        fx.form->UstawJednostki();
        QVERIFY2(std::abs(fx.c().line().ys.at(0) - 1.0) < 1e-9, qPrintable(QString::number(fx.c().line().ys.at(0))));
        QVERIFY2(wykres->leftAxis()->title().contains(QStringLiteral("[inch]")), qPrintable(wykres->leftAxis()->title()));
        const QStringList t = fx.c().parameterTexts();
        QCOMPARE(t.size(), 3);
        for (const QString& l : t)
            QVERIFY2(l.contains(QStringLiteral(": 1.000 inch")), qPrintable(t.join(u'|')));

        Dystans_Unit.store(_mm);
        fx.form->UstawJednostki();
        QVERIFY(std::abs(fx.c().line().ys.at(0) - 25.4) < 1e-9);
        for (const QString& l : fx.c().parameterTexts())
            QVERIFY2(l.contains(QStringLiteral(": 25.400 mm")), qPrintable(fx.c().parameterTexts().join(u'|')));
    }

    // Save a USB record at 10 kHz and open it over another link: Dane reads
    // 10001, the record comes back with its rate and link; a Dane of "0" and
    // an unreadable file are refused and leave the record alone.
    void filesKeepTheRecordsRate()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(7);  // 10 kHz
        std::vector<double> m;
        for (int i = 0; i < 12; ++i)
            m.push_back(i * 1e-6);
        fx.record(m);
        fx.c().DynamicPomiarStartButtonClick();  // Stop
        QCOMPARE(fx.count(), 12);
        const QString plik = dir.filePath(QStringLiteral("d.dt10"));
        QVERIFY(fx.c().SaveDataFile(plik));
        QCOMPARE(fx.form->Dane_Maszyna.Dane, QStringLiteral("10001"));
        QVERIFY(fx.form->Is_Zapisane);

        const QString tekst = dir.filePath(QStringLiteral("d.txt"));
        QVERIFY(fx.c().ExportData(tekst));
        QFile t(tekst);
        QVERIFY(t.open(QIODevice::ReadOnly));
        const QStringList linie = DecodeWindows1250(t.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(linie.size(), 12 + 1 + 12);
        QVERIFY2(linie[14].startsWith(QStringLiteral("1.\t0.0001\t0.000001000000\t")), qPrintable(linie[14]));

        fx.usb = false;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(2);
        QCOMPARE(fx.count(), 0);
        QVERIFY(fx.c().DynamicOdczytDanych(plik));
        QCOMPARE(fx.count(), 12);
        QCOMPARE(fx.c().recordRate(), 10000);
        QVERIFY(fx.c().recordUsb());
        QCOMPARE(int(SampleRate.load()), 10000);
        QVERIFY(dynamic_typ_polaczenia.load());
        QVERIFY(std::abs(fx.form->Cykl[0].Punkt[11].Dystans - 11e-6) < 1e-15);

        // A point file whose Dane is not a rate.
        TDane_Maszyna zla;
        zla.Dane = QStringLiteral("0");
        TPunkt p;
        p.Add(TP{1.0, 0, 0});
        const QString zlyPlik = dir.filePath(QStringLiteral("zero.dt10"));
        QVERIFY(ZapisDanePunkt(p, zlyPlik, zla));
        fx.msg.asked.clear();
        QVERIFY(!fx.c().DynamicOdczytDanych(zlyPlik));
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.count(), 12);
        QCOMPARE(fx.c().recordRate(), 10000);
    }

    // The indicator shows the frame reader's verdict and a new run starts good.
    void crcIndicator()
    {
        Fixture fx;
        QSignalSpy crc(&fx.c(), &TDynamicController::crcShown);
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicUstawCRC(false);
        QVERIFY(!fx.c().crcOk());
        QCOMPARE(crc.last()[1].toString(), WyswietlString(QStringLiteral("CRCerror")));
        fx.c().DynamicPomiarStartButtonClick();
        QVERIFY(fx.c().crcOk());
    }

    // The vibrometer item shows the clock list in its group; an item picked
    // there queues its index, the list starts on "25 MHz".
    void vibrometerClockListSendsThePickedClock()
    {
        Fixture fx;
        ConnectMenuCommands(*fx.form);
        fx.form->show();
        fx.c().DynamicBitBtnClick(true);
        auto& grupa = testsupport::child<QGroupBox>(*fx.form, "WibrometrGroupBox");
        auto& lista = testsupport::child<QComboBox>(*fx.form, "WibrometrComboBox");
        QVERIFY(!grupa.isVisible());
        fx.c().DynamicParametryWyswietlaniaRadioGroupClick(kDynamicItemVibrometer);
        QTRY_VERIFY_WITH_TIMEOUT(grupa.isVisible() && grupa.isEnabled() && lista.isVisible(), kTestWaitMs);
        QCOMPARE(lista.count(), 16);
        QCOMPARE(lista.currentText(), QStringLiteral("25 MHz"));
        fx.ramki.clear();
        lista.setFocus();
        QTest::keyClick(&lista, Qt::Key_End);
        QCOMPARE(lista.currentText(), QStringLiteral("3,3 MHz"));
        QCOMPARE(fx.ramki, (QList<QList<int>>{{176, 183, 15, 0}}));
    }

    // The simulated head plays no vibrometer sampling: a vibrometer run on
    // it says so from Start on and beside the empty record; the items it
    // does send say nothing of the kind.
    void aVibrometerRunOnTheSimulatorSaysItGetsNothing()
    {
        const QString reason = L("InfoSymulatorNieWysyla");
        for (int item : {kDynamicItemVibrometer, 0}) {
            Fixture fx;
            fx.globals.set(Is_Symulacja, true);
            fx.c().DynamicBitBtnClick(true);
            fx.c().DynamicParametryWyswietlaniaRadioGroupClick(item);
            QString shown;
            connect(&fx.c(), &TDynamicController::controlText, fx.form.get(),
                    [&](TDynamicControl k, const QString& t) {
                        if (k == TDynamicControl::MessageLabel)
                            shown = t;
                    });
            fx.c().DynamicPomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());
            const bool vibrometer = item == kDynamicItemVibrometer;
            QCOMPARE(fx.c().isShown(TDynamicControl::MessageLabel), vibrometer);
            if (vibrometer)
                QCOMPARE(shown, L("InfoSymulatorBezProbek"));
            fx.c().DynamicPomiarStartButtonClick();  // Stop
            QVERIFY(fx.c().browsing());
            QCOMPARE(fx.c().sampleCount(), 0);
            QCOMPARE(fx.c().isShown(TDynamicControl::MessageLabel), vibrometer);
            if (vibrometer)
                QVERIFY2(shown.endsWith(reason), qPrintable(shown));
        }
    }

    // Unsaved samples: Cancel keeps them, Yes answers with the save's result.
    void unsavedRecordIsAskedAbout()
    {
        Fixture fx;
        QTemporaryDir dir;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(1);
        fx.record(std::vector<double>(120, 0.0));
        QVERIFY(!fx.form->Is_Zapisane);
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        fx.c().DynamicNowyPomiarButtonClick();
        QCOMPARE(fx.count(), 100);
        fx.c().DynamicPomiarMenuButtonClick();
        QCOMPARE(fx.menu, 0);
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        fx.dialogi.path.clear();
        QVERIFY(!fx.page->SavedCheck());
        fx.dialogi.path = dir.filePath(QStringLiteral("keep.dt10"));
        QVERIFY(fx.page->SavedCheck());
        QVERIFY(QFile::exists(fx.dialogi.path));
        fx.c().DynamicPomiarMenuButtonClick();
        QCOMPARE(fx.menu, 1);
    }

    // The chart's line after each redraw is the derived line of that redraw:
    // the points are handed over and the buffers reused, so a shorter line
    // after a longer one (velocity, acceleration) or a longer one after it
    // must show nothing else.
    void chartLineFollowsEveryRedraw()
    {
        Fixture fx;
        fx.c().DynamicBitBtnClick(true);
        fx.c().DynamicSampleRateComboBoxClick(1);  // 100 Hz
        std::vector<double> m;
        for (int i = 0; i < 130; ++i)
            m.push_back(1e-4 * i * i + 1e-3 * std::sin(0.2 * i));
        fx.record(m);
        QCOMPARE(fx.count(), 100);
        auto& linia = testsupport::child<TFastLineSeries>(*fx.page, "DynamicLineSeries");
        for (int tryb : {_dynamic_dystans, _dynamic_przyspieszenie, _dynamic_predkosc, _dynamic_dystans,
                         _dynamic_przyspieszenie}) {
            fx.c().DynamicParametryWyswietlaniaRadioGroupClick(tryb);
            const TDynamicLine& l = fx.c().line();
            QCOMPARE(l.first, DynamicFirstDerived(TTyp_Dynamic(tryb)));
            QCOMPARE(std::size_t(linia.count()), l.ys.size());
            for (std::size_t j = 0; j < l.ys.size(); ++j) {
                QCOMPARE(linia.y(int(j)), l.ys[j]);
                QVERIFY(std::abs(linia.x(int(j)) - double(l.first + int(j)) / 100.0) < 1e-12);
            }
        }
    }

    // A run that waits for samples keeps Stop on its button; a head that
    // reports itself overheated meanwhile is said in the measuring message,
    // and once it has cooled the message is what the start shows for the
    // head as it is then.
    void overheatIsSaidWhileARunWaits()
    {
        struct Case {
            const char* name;
            std::int32_t after;
            TTyp_Komunikat kind;
            bool messageShown;
        };
        const Case cases[] = {
            {"ready again", FlagHeadOk | FlagSignalOk | FlagHeadOn, _brakbledu, false},
            {"switched off", 0, _error_glowica_on, true},
        };
        const QString przegrzana = WyswietlString(QStringLiteral("InfoLasPrzegrzanie"), QStringLiteral("laser head overheat"));
        for (const Case& k : cases) {
            Fixture f;
            f.c().DynamicBitBtnClick(true);
            f.c().DynamicPomiarStartButtonClick();
            QVERIFY2(Is_Pomiar_Start.load(), k.name);
            auto& label = testsupport::child<QLabel>(*f.page, "DynamicPomiarKomunikatLabel");
            QVERIFY(!f.c().isShown(TDynamicControl::MessageLabel));
            QCOMPARE(testsupport::child<QPushButton>(*f.page, "DynamicPomiarStartButton").text(),
                     WyswietlString(QStringLiteral("InfoStopBut"), QStringLiteral("Stop")));

            f.form->activePage()->PokazKomunikatGlowicy(_error_overheat);
            QVERIFY2(f.c().isShown(TDynamicControl::MessageLabel), k.name);
            QCOMPARE(label.text(), przegrzana);

            headState().Read_Flaga = k.after;
            f.form->activePage()->PokazKomunikatGlowicy(k.kind);
            QCOMPARE(f.c().isShown(TDynamicControl::MessageLabel), k.messageShown);
            if (k.messageShown)
                QCOMPARE(label.text(), WyswietlString(QStringLiteral("InfoLaserOff"), QStringLiteral("Laser head is switched off")));

            // The record's browse view has no measuring panel: nothing is said there.
            f.c().DynamicStop();
            f.form->activePage()->PokazKomunikatGlowicy(_error_overheat);
            QVERIFY(!f.c().isShown(TDynamicControl::MessageLabel));
        }
    }

    // The head's message comes and goes with the head's state while a run
    // waits and the operator reaches for the buttons: Start and Menu stay
    // where they were, whatever the message says.
    void buttonsStayPutWhateverTheHeadSays()
    {
        struct Step {
            const char* name;
            std::int32_t flaga;
            TTyp_Komunikat kind;
            bool messageShown;
        };
        const Step steps[] = {
            {"overheat", FlagHeadOk | FlagSignalOk | FlagHeadOn, _error_overheat, true},
            {"ready again", FlagHeadOk | FlagSignalOk | FlagHeadOn, _brakbledu, false},
            {"overheat again", FlagHeadOk | FlagSignalOk | FlagHeadOn, _error_overheat, true},
            {"switched off", 0, _error_glowica_on, true},
        };
        Fixture f;
        f.form->resize(1200, 800);
        f.c().DynamicBitBtnClick(true);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        f.c().DynamicPomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        auto& start = testsupport::child<QPushButton>(*f.page, "DynamicPomiarStartButton");
        auto& menu = testsupport::child<QPushButton>(*f.page, "DynamicPomiarMenuButton");
        auto& label = testsupport::child<QLabel>(*f.page, "DynamicPomiarKomunikatLabel");
        auto where = [&f](const QWidget& w) { return QRect(w.mapTo(f.form.get(), QPoint(0, 0)), w.size()); };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(start.isVisible() && menu.isVisible() && !label.isVisible());
        const QRect startAt = where(start);
        const QRect menuAt = where(menu);
        QVERIFY(!menuAt.isEmpty());

        for (const Step& k : steps) {
            headState().Read_Flaga = k.flaga;
            f.form->activePage()->PokazKomunikatGlowicy(k.kind);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(label.isVisible(), k.messageShown);
            QVERIFY2(where(start) == startAt, k.name);
            QVERIFY2(where(menu) == menuAt, k.name);
        }
        f.form->hide();
    }
};

QTEST_MAIN(TestDynamicPage)
#include "test_dynamicpage.moc"
