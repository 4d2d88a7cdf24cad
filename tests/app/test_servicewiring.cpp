// The link's displays reaching the service page: the wrappers the program
// installs around the shell's own sinks are called on other threads, as the
// reader, the sender and the weather thread call them, and what they hand
// over shows on the page without the caller waiting; the calls the shell's
// own sinks serve still reach them.

#include "app/mainform.h"
#include "app/pages/service/servicepage.h"
#include "app/servicewiring.h"
#include "core/global.h"
#include "link/headstate.h"
#include "link/logfile.h"
#include "link/meteothread.h"
#include "platform/chart/chart.h"
#include "tests/support/globalstate.h"
#include "tests/support/longhome.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>

#include <atomic>
#include <thread>

using namespace zyl;
using zyl::testsupport::child;

namespace {

// The shell's own sinks, as far as these tests need them: what they were
// handed is counted.
struct TInnerAdcDsp : IAdcDspDisplay {
    // Atomic because the wrappers pass the calls on from the thread they arrive on, while the test
    // thread reads the counts.
    std::atomic<int> laser{0}, lambda{0}, xy{0};
    // Reports just the linear XY tab as open. A wrapper that answered from the service page alone
    // would lose this flag, so seeing it in the wrapper's answer proves that the two states are
    // merged.
    TAdcDspViewState viewState() const override
    {
        TAdcDspViewState v;
        v.linearXYTab = true;
        return v;
    }
    void WyswietlStanLaser(const TLaserStateValues&) override { ++laser; }
    void WyswietlLambda() override { ++lambda; }
    void WyswietlXY() override { ++xy; }
};

// Counts the one receiver call that the wrapper has to pass through to the shell's sink.
struct TInnerReceiver : IReceiverSink {
    std::atomic<int> polaczenie{0};
    void WyswietlPolaczenieTerminal() override { ++polaczenie; }
};

// Stands in for the shell's system display. The wrapper is given a plain pointer to it, so it has
// to outlive the wrapper.
struct TInnerSys : ISysDisplay {
    std::atomic<int> numer{0};
    void WyswietlNumerSystemu() override { ++numer; }
};

// Runs `f` on a fresh thread and blocks until it ends. The event loop doesn't turn meanwhile, so a
// wrapper that waited for the window's thread would hang here: returning at all shows that the
// caller isn't held up. It also means that page updates are still pending when this returns, and
// tests must wait for them with the QTRY macros.
template <class F>
void onAnotherThread(F f)
{
    std::thread t(f);
    t.join();
}

// The page belongs to `form`, so the reference is good only while the form lives. Q_ASSERT
// vanishes in a release build, where a missing page would be dereferenced.
TServicePage& servicePage(TMainForm& form)
{
    auto* s = form.pageOf<TServicePage>();
    Q_ASSERT(s);
    return *s;
}

// The window at `window`'s size on the service page, shown on the screen.
bool showServicePage(TMainForm& form, QSize window)
{
    // The page is chosen before the window is sized and shown, so the first layout is already that
    // of the service page. The result has to be checked by the caller: geometry read from a window
    // that was never exposed means nothing.
    form.ChangeMeasurementPage(TPage::Service);
    form.resize(window);
    form.show();
    return QTest::qWaitForWindowExposed(&form, kTestWaitMs);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` fills the table of rows
// for the slot it is named after. Tests that need the window build their own TMainForm, so page
// state doesn't carry over between them; globals such as headState() are shared by the whole
// process.
class TestServiceWiring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and points the standard paths at test folders, so forms
    // built later don't read or write the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Follows one wrapper through its three duties: handing values to the page, merging the tab
    // flags with the inner display's, and passing calls on or holding them back depending on the
    // page shown.
    void adcAndDspDisplaysReachThePage()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        auto inner = std::make_shared<TInnerAdcDsp>();
        // The wrapper shares ownership of `inner`, and the lambdas below copy `d`, so both objects
        // stay alive for as long as a thread uses them.
        std::shared_ptr<IAdcDspDisplay> d = WithServiceDisplays(inner, form);

        onAnotherThread([d] {
            TLaserStateValues v;
            v.Blad_Temperatura_Obudowy = 321;
            v.Stan = 5;
            d->WyswietlStanLaser(v);
            TXYServiceValues xy;
            // A negative reading shows how the hex label treats the sign: -1 is expected as FFFF,
            // its 16-bit two's complement form.
            xy.X = -1;
            d->WyswietlXY_Serwis(xy);
            d->SetServiceBeamStrength(QStringLiteral("Beam strength: 9"), QStringLiteral("z"), QStringLiteral("n"),
                                      QStringLiteral("x"));
        });
        // Compared without waiting: the inner sink is called directly on the caller's thread, so
        // the count is final once the thread has been joined. The labels that follow change only
        // when the window's event loop runs, hence the retries.
        QCOMPARE(inner->laser.load(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisWykresAdc0ValueLabel").text(), QStringLiteral("321"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisWykresStanValueLabel").text(), QStringLiteral("Programowanie"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisXYOdczytXHexLabel").text(), QStringLiteral("FFFF"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisBeamStrengthValueLabel").text(), QStringLiteral("Beam strength: 9"), kTestWaitMs);

        // The tab flags go with what the live display reports.
        form.ChangeMeasurementPage(TPage::Service);
        // The flags depend on both the active page and the notebook's tab, so the service page has
        // to be open before a tab is selected.
        auto& notebook = child<QTabWidget>(s, "SerwisPageControl");
        notebook.setCurrentWidget(&child<QWidget>(s, "SerwisXYTabSheet"));
        TAdcDspViewState v = d->viewState();
        QVERIFY(v.serviceXYTab);
        // Comes from TInnerAdcDsp, which always reports it; the service flags around it come from
        // the page.
        QVERIFY(v.linearXYTab);
        QVERIFY(!v.serviceXYZTab);
        notebook.setCurrentWidget(&child<QWidget>(s, "SerwisOptykaTabSheet"));
        QVERIFY(d->viewState().serviceOpticsTab);
        // The notebook still has the optics tab selected, yet the flag must drop: a tab counts as
        // shown only while the service page itself is.
        form.ChangeMeasurementPage(TPage::Menu);
        QVERIFY(!d->viewState().serviceOpticsTab);

        // The live display's beam chart is left alone in the service mode.
        d->WyswietlXY();
        // On the menu page the call goes through, taking the count from 0 to 1. The second call,
        // made on the service page, must leave it at 1.
        QCOMPARE(inner->xy.load(), 1);
        form.ChangeMeasurementPage(TPage::Service);
        d->WyswietlXY();
        QCOMPARE(inner->xy.load(), 1);
        form.ChangeMeasurementPage(TPage::Menu);

        // WyswietlLambda takes no arguments, so the values have to be in headState() before the
        // call. The two differ in the fourth decimal: 0.6329912 gives the expected 0.632991,
        // whereas showing Lambda2 would give 0.632819 and fail.
        headState().Lambda.store(0.6329912);
        headState().Lambda2.store(0.6328194);
        onAnotherThread([d] { d->WyswietlLambda(); });
        QCOMPARE(inner->lambda.load(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisUstawieniaLambdaValueLabel").text(), QStringLiteral("0.632991"), kTestWaitMs);
    }

    // Checks that values stored in headState() reach the page's fields, and that the circle's
    // points are gathered separately from being drawn.
    void systemDisplaysAndTheCircle()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        // Declared before the wrapper so that it is destroyed after it: the wrapper gets only the
        // address.
        TInnerSys inner;
        std::unique_ptr<ISysDisplay> d = WithServiceDisplays(&inner, form);
        headState().WyswietlLaserP.store(11);
        headState().WyswietlLaserD.store(22);
        headState().LiczbaUruchomienSystemu.store(7);
        // A unique_ptr can't be copied into the lambda, so the thread uses the bare pointer. That
        // holds because onAnotherThread joins before `d` goes out of scope.
        ISysDisplay* p = d.get();
        onAnotherThread([p] {
            p->WyswietlNumerSystemu();
            p->WyswietlUstawieniaPID();
            p->WyswietlLiczbaUruchomienSystemu();
            // Adds the points (0,0) to (4,4). Removing the oldest three then leaves (3,3) and
            // (4,4), which is where the count of 2 and the x values checked at the end come from.
            for (int i = 0; i < 5; ++i)
                p->AddZYLSeriesPoint(i, i);
            p->RemoveOldestZYLSeriesPoint(3);
        });
        QCOMPARE(inner.numer.load(), 1);
        // The wrapper's own count must be right at once, on the calling side. The page's count is
        // checked further down with a retry, since it catches up through the event loop.
        QCOMPARE(d->ZYLSeriesCount(), 2);
        // Waits for the D value and then compares P without waiting: one WyswietlUstawieniaPID
        // call covers both, so P is expected to be there by the time D is.
        QTRY_COMPARE_WITH_TIMEOUT(s.controller().value(TServiceEdit::SerwisLaserDRealSpinEdit), 22.0, kTestWaitMs);
        QCOMPARE(child<QLineEdit>(s, "SerwisLaserPRealSpinEdit").text(), QStringLiteral("11"));
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisLiczbaUruchomienSystemuLabel").text(), QStringLiteral("Uruchomiono: 7 razy"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.ZYLSeriesCount(), 2, kTestWaitMs);
        // The circle is drawn when the decoder asks for it (every
        // ZYLOdzwiezWykresStep frames), not at each point.
        TLineSeries* circle = nullptr;
        // The chart holds several series, so the circle is picked by object name. The cast gives
        // null if the named series is of another type, and the QVERIFY below stops the test before
        // the pointer is used.
        for (TChartSeries* c : child<TChart>(s, "SerwisZYLChart").seriesList())
            if (c->objectName() == QLatin1String("ZYLSeries_X"))
                circle = dynamic_cast<TLineSeries*>(c);
        QVERIFY(circle);
        // The page already holds two points at this moment, but nothing has asked for a redraw, so
        // the drawn series must still be empty.
        QCOMPARE(circle->count(), 0);
        onAnotherThread([p] { p->RefreshServiceZYLChart(); });
        QTRY_COMPARE_WITH_TIMEOUT(circle->count(), 2, kTestWaitMs);
        // The survivors in their original order: the oldest points were dropped from the front,
        // and the drawn series starts with the third step's x of 3.
        QCOMPARE(circle->x(0), 3.0);
        QCOMPARE(circle->x(1), 4.0);
    }

    // Covers the receiving side (terminal text, CRC count, sniffer file) and the sending side's
    // sniffer file, all driven from one foreign thread.
    void receiverTerminalAndSniffer()
    {
        TMainForm form{testsupport::quietHooks()};
        testsupport::TGlobalState g;
        g.keep(SniffMonitor);
        TServicePage& s = servicePage(form);
        auto inner = std::make_shared<TInnerReceiver>();
        std::shared_ptr<IReceiverSink> r = WithServiceDisplays(inner, form);
        // TerminalShowData follows the page's check box. It is read straight after the click with
        // no event loop in between, so the flag has to change within checkClicked itself.
        QVERIFY(!r->TerminalShowData());
        s.controller().checkClicked(TServiceCheck::SerwisTerminalWyswietlajDaneCheckBox, true);
        QVERIFY(r->TerminalShowData());

        QTemporaryDir dir;
        // Both sniffer streams are shared by the process and must be open before the thread writes
        // to them. They go to separate files so that a frame written to the wrong side would show.
        QVERIFY(sniffReceivedStream().open(dir.filePath(QStringLiteral("rx"))));
        QVERIFY(sniffSentStream().open(dir.filePath(QStringLiteral("tx"))));
        std::shared_ptr<ISentFrameSink> tx = ServiceSentFrameSink();
        onAnotherThread([r, tx] {
            r->WyswietlDaneTerminal(QStringLiteral("AA,B0,07,"));
            // Two counts in a row: the label has to end on the latest, "CRC: 5", not on the first
            // or on a sum.
            r->ShowCRCError(4);
            r->ShowCRCError(5);
            r->WyswietlPolaczenieTerminal();
            r->ZapiszOdebraneDane(QStringLiteral("R"));
            tx->ZapiszWyslaneDane(QStringLiteral("T"));
        });
        QCOMPARE(inner->polaczenie.load(), 1);
        // The whole string makes one row: its commas separate bytes within a frame and don't split
        // it into several entries.
        QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(s, "SerwisTerminalListBox").count(), 1, kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SnifferLiczbaBledowCRCValueLabel").text(), QStringLiteral("CRC: 5"), kTestWaitMs);
        // Closed before the files are opened for reading, so that everything buffered is on disk
        // and the byte comparison sees complete files.
        QVERIFY(sniffReceivedStream().close());
        QVERIFY(sniffSentStream().close());
        QFile rx(dir.filePath(QStringLiteral("rx"))), txf(dir.filePath(QStringLiteral("tx")));
        QVERIFY(rx.open(QIODevice::ReadOnly) && txf.open(QIODevice::ReadOnly));
        // The text is stored as UTF-16, low byte first, with no byte order mark and with a CR LF
        // ending: three characters, six bytes. The length is given explicitly because a QByteArray
        // built from the bare literal would stop at the first zero byte.
        QCOMPARE(rx.readAll(), QByteArray("R\0\r\0\n\0", 6));
        QCOMPARE(txf.readAll(), QByteArray("T\0\r\0\n\0", 6));
        s.controller().checkClicked(TServiceCheck::SerwisTerminalWyswietlajDaneCheckBox, false);
    }

    // Checks that frames are dropped while the display is off, and that a burst far larger than
    // the list leaves exactly the newest rows.
    void aFloodOfFramesIsHandedOverInBatches()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        // There is no inner sink here: the wrapper has to work with a null one and serve the page
        // alone.
        std::shared_ptr<IReceiverSink> r = WithServiceDisplays(std::shared_ptr<IReceiverSink>(), form);
        // Not wanted: nothing reaches the list.
        onAnotherThread([r] { r->WyswietlRamkaTerminal(QStringLiteral("x")); });
        // Delivers whatever the call may have queued. Without this the list would be empty simply
        // because nothing had been processed yet, and the check would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(child<QListWidget>(s, "SerwisRamkaListBox").count(), 0);
        s.controller().checkClicked(TServiceCheck::SerwisShowDataCheckBox, true);
        onAnotherThread([r] {
            // The thread hands over all 20000 frames while the window's thread is blocked in join,
            // so none can be shown until the loop has ended.
            for (int i = 0; i < 20000; ++i)
                r->WyswietlRamkaTerminal(QString::number(i));
        });
        // The list keeps 21 rows, so after the last frame, 19999, the oldest one left is 19999 -
        // 20 = 19979. The count is checked first because item(20) is null in a shorter list.
        QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(s, "SerwisRamkaListBox").count(), 21, kTestWaitMs);
        // A count of 21 can be reached before the final rows are in, so the last row is waited for
        // as well. Once it is there the first row is settled and can be compared directly.
        QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(s, "SerwisRamkaListBox").item(20)->text(), QStringLiteral("19999"), kTestWaitMs);
        QCOMPARE(child<QListWidget>(s, "SerwisRamkaListBox").item(0)->text(), QStringLiteral("19979"));
        s.controller().checkClicked(TServiceCheck::SerwisShowDataCheckBox, false);
    }

    // Weather labels are addressed by object name, so a name that doesn't match a label on the
    // page would lose its text. The test sends two values and then checks the whole table of
    // names.
    void weatherLabelsReachTheMeteoTab()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        // As with the receiver, a null inner sink must be accepted.
        std::shared_ptr<IWeatherSink> w = WithServiceDisplays(std::shared_ptr<IWeatherSink>(), form);
        onAnotherThread([w] {
            w->WyswietlMeteoSerwis({TWeatherLabel{QStringLiteral("SerwisMeteoWilgotnoscDecLabel"), QStringLiteral("55")}});
            w->WyswietlMeteoRzeczywisteSerwis(
                {TWeatherLabel{QStringLiteral("SerwisMeteoCisnienieWartoscLabel"), QStringLiteral("1013.2 hPa"),
                               TWeatherColour::GreyColour}});
            w->WyswietlMeteoIndicator(true);
        });
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisMeteoWilgotnoscDecLabel").text(), QStringLiteral("55"), kTestWaitMs);
        // Every label the weather thread fills stands on the Meteo tab.
        auto& meteo = child<QWidget>(s, "SerwisMeteoTabSheet");
        // The lookup itself is the check and its result isn't used. Searching from the tab's
        // widget, not from the page, means that a label placed on another tab isn't accepted.
        for (const TWeatherServiceRow& r : WeatherServiceRows)
            for (const char* name : {r.dec, r.hex, r.wartosc})
                child<QLabel>(meteo, name);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(s, "SerwisMeteoCisnienieWartoscLabel").text(), QStringLiteral("1013.2 hPa"), kTestWaitMs);
        // The indicator carries no text, so the thing to wait for is the label becoming shown
        // after WyswietlMeteoIndicator(true).
        QTRY_VERIFY_WITH_TIMEOUT(s.controller().isLabelShown(TServiceLabel::SerwisMeteoReadLabel), kTestWaitMs);
    }

    // Looks at both halves of saving a log: what the dialog is asked to offer, and what the log
    // file does with the name that comes back.
    void logFileDialogAndPath()
    {
        const TFileRequest z = LogFileSaveRequest();
        QCOMPARE(z.FilterList, QStringList{QStringLiteral("Log File (*.txt)")});
        QCOMPARE(z.Nazwa, QStringLiteral("Log_"));
        // An empty extension means the request asks for nothing to be appended to the name, which
        // the file checks below confirm on disk.
        QVERIFY(z.FileExtension.isEmpty());
        // The chosen name is used as it is.
        QTemporaryDir dir;
        // A name with a space and no extension, so either being altered would leave the file
        // somewhere else.
        const QString path = dir.filePath(QStringLiteral("Log_run 1"));
        TLogFile log;
        // The callback takes the place of the file dialog and returns the chosen path. The file
        // has to be opened this way before a line can be saved to it.
        QVERIFY(log.SaveLog(true, [&path] { return path; }));
        QVERIFY(log.SaveLineToFile(QStringLiteral("a;b")));
        log.CloseLogFile();
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".txt")));
    }

    // Drives the real edits with key presses, so the signal connections between the page and its
    // controller are tested, not just the controller.
    void operatorClicksReachTheController()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        std::vector<std::tuple<int, int, int, int>> frames;
        // Replaces the hook that sends frames, so each one is recorded as its four numbers and
        // nothing goes out to a device.
        s.controller().hooks().sendFrame = [&frames](int a, int b, int c, int d) {
            frames.emplace_back(a, b, c, d);
            return true;
        };
        auto& cmd = child<QLineEdit>(s, "SerwisRamkaKomendaRealSpinEdit");
        cmd.setText(QStringLiteral("42"));
        // Setting the text alone sends nothing; Enter commits it. The comparison covers the whole
        // vector, so a second frame would fail the test too.
        QTest::keyClick(&cmd, Qt::Key_Return);
        QCOMPARE(frames, (std::vector<std::tuple<int, int, int, int>>{{TargetADC, 42, 0, 0}}));
        auto& dec = child<QLineEdit>(s, "SerwisDecEdit");
        dec.setText(QStringLiteral("300"));
        QTest::keyClick(&dec, Qt::Key_Return);
        // 300 is 12C in hex, and the decimal side shows only the low byte: 2C.
        QCOMPARE(child<QLineEdit>(s, "SerwisHexEdit").text(), QStringLiteral("2C"));
    }

    // The ALR row of "ZYL RF": programming state first, then its two channels.
    void alrRowWritesItsChannels()
    {
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        std::vector<std::tuple<int, int, int, int>> frames;
        s.controller().hooks().sendFrame = [&frames](int a, int b, int c, int d) {
            frames.emplace_back(a, b, c, d);
            return true;
        };
        auto& tab = child<QWidget>(s, "ZYLRFTabSheet");
        for (const auto& [name, typed] : {std::pair{"ALRCh1RealSpinEdit", "1200"}, std::pair{"ALRCh2RealSpinEdit", "34"}}) {
            auto& e = child<QLineEdit>(tab, name);
            // Selects the present value so that the typed digits replace it instead of being added
            // to it.
            e.selectAll();
            QTest::keyClicks(&e, QString::fromLatin1(typed));
        }
        child<QAbstractButton>(tab, "ALRWriteButton").click();
        // Retried because the frames need not all be sent within the click. Equality of the full
        // list means that swapped, missing or extra frames fail; 1200 and 34 travel together in
        // the second one.
        QTRY_COMPARE_WITH_TIMEOUT(frames, (std::vector<std::tuple<int, int, int, int>>{{TargetADC, 100, 5, 0},
                                                                          {TargetSYS, 165, 1200, 34}}), kTestWaitMs);
    }

    // The converter reads the number typed, a 32-bit number both ways: the
    // decimal side's low byte in hex, the hex side's value in decimal.
    void converterReadsTheNumberTyped_data()
    {
        // `typed` goes into `field`; `dec` and `hex` are what both fields must read afterwards,
        // including the one typed into.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dec");
        QTest::addColumn<QString>("hex");
        // 1e3 is 1000, or 3E8 in hex, and its low byte is E8. The field itself is rewritten as
        // plain digits.
        QTest::newRow("exponent") << "SerwisDecEdit" << "1e3" << "1000" << "E8";
        // -5 is FFFFFFFB as a 32-bit number, so the low byte is FB.
        QTest::newRow("negative") << "SerwisDecEdit" << "-5" << "-5" << "FB";
        // Five thousand million doesn't fit, so it is brought down to the largest signed value,
        // 2147483647. That is 7FFFFFFF, low byte FF.
        QTest::newRow("past 32 bits") << "SerwisDecEdit" << "5e9" << "2147483647" << "FF";
        QTest::newRow("hex, lower case") << "SerwisHexEdit" << "1ff" << "511" << "1FF";
        // The same keys as in the first row, but here e is a digit: 1 x 256 + 14 x 16 + 3 = 483.
        QTest::newRow("hex, e is a digit") << "SerwisHexEdit" << "1e3" << "483" << "1E3";
        // All 32 bits set is accepted as it stands and read as a signed number, hence -1.
        QTest::newRow("hex, all ones") << "SerwisHexEdit" << "FFFFFFFF" << "-1" << "FFFFFFFF";
        // Nine digits don't fit in 32 bits, so the value is held at FFFFFFFF, which again reads as
        // -1.
        QTest::newRow("hex past 32 bits") << "SerwisHexEdit" << "123456789" << "-1" << "FFFFFFFF";
    }

    void converterReadsTheNumberTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, dec);
        QFETCH(QString, hex);
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        auto& edit = child<QLineEdit>(s, qPrintable(field));
        // Typed over the selection key by key, so the field's own input checks see each character
        // as they would from an operator.
        edit.selectAll();
        QTest::keyClicks(&edit, typed);
        // A number brought into the range takes the first Enter (the note is
        // seen); the next converts.
        QTest::keyClick(&edit, Qt::Key_Return);
        // The test is simply whether the field rewrote the text, so it is also true for "1ff"
        // turned into "1FF" or "1e3" into "1000". The extra Enter does no harm there: it converts
        // the same value again.
        if (edit.text() != typed)
            QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(s, "SerwisDecEdit").text(), dec);
        QCOMPARE(child<QLineEdit>(s, "SerwisHexEdit").text(), hex);
    }

    // The poll must run exactly while two things hold: the service page is active and its settings
    // tab is selected. Each step changes one of them and checks the timer at once, without the
    // event loop.
    void beamStrengthPollFollowsTheWindow()
    {
        // The window's page changes and the notebook's tab changes reach
        // the poll without anyone calling the controller.
        testsupport::TGlobalState globals;
        globals.keep(activePageMeasurementIndex);
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        auto& notebook = child<QTabWidget>(s, "SerwisPageControl");
        // The right tab is selected while the window is still on another page, so the inactive
        // timer shows that the tab alone isn't enough.
        notebook.setCurrentWidget(&child<QWidget>(s, "SerwisUstawieniaTabSheet"));
        QVERIFY(!s.controller().beamStrengthTimerActive());
        form.WejdzTrybSerwisowy();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Service);
        QVERIFY(s.controller().beamStrengthTimerActive());
        // The page stays the same and only the tab changes: leaving the settings tab stops the
        // poll, and coming back starts it again.
        notebook.setCurrentWidget(&child<QWidget>(s, "SerwisMeteoTabSheet"));
        QVERIFY(!s.controller().beamStrengthTimerActive());
        notebook.setCurrentWidget(&child<QWidget>(s, "SerwisUstawieniaTabSheet"));
        QVERIFY(s.controller().beamStrengthTimerActive());
        // The settings tab stays selected throughout, so here the page change alone has to stop
        // the timer and then restart it.
        form.ChangeMeasurementPage(TPage::Linear);
        QVERIFY(!s.controller().beamStrengthTimerActive());
        form.ChangeMeasurementPage(TPage::Service);
        QVERIFY(s.controller().beamStrengthTimerActive());
        // Leaves by the page's own back button. Which page follows isn't fixed here, only that it
        // isn't the service page and that the poll has stopped.
        s.controller().SerwisWrocButtonClick();
        QVERIFY(activePageMeasurementIndex.load() != TPage::Service);
        QVERIFY(!s.controller().beamStrengthTimerActive());
    }

    // In a window as low as a 1366 x 768 screen leaves, every tab keeps its
    // edits and buttons at their own height (the tab scrolls instead) and
    // within its width, also where it shows a folder under a home folder
    // with a long path, or names a file there in a status that wraps: the
    // home folder is made long here, so the result does not depend on the
    // machine's.
    void everyServiceTabKeepsItsControlsWhole_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366 x 768 less panel and title") << QSize(1366, 690);
        QTest::newRow("1280 x 800 less panel and title") << QSize(1280, 720);
    }
    // Goes through each tab twice: first the wrapping statuses, filled with a long path, then the
    // edits, buttons and wrapped labels in the layout that results. The messages carry the sizes,
    // so a failure can be judged without running the window.
    void everyServiceTabKeepsItsControlsWhole()
    {
        QFETCH(QSize, window);
        // Set up before the form is built, so paths worked out during construction already lie
        // under the long home folder.
        testsupport::TLongHome home;
        // Guards the test itself: with a short path the layout would fit easily and the checks
        // below would pass without proving anything.
        QVERIFY(home.path().size() >= 60);
        const QString saved = QStringLiteral("EEPROM read and saved to %1.")
                                  .arg(QDir::toNativeSeparators(
                                      home.path() + QStringLiteral("/.local/share/ZYL_Software/3735929054_EE_16-12-2026.dat2D")));
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        QVERIFY(showServicePage(form, window));
        auto& notebook = child<QTabWidget>(s, "SerwisPageControl");
        for (int i = 0; i < notebook.count(); ++i) {
            // Only the current tab is visible and laid out; the sizes of the others can't be
            // relied on until they are selected.
            notebook.setCurrentIndex(i);
            QWidget* tab = notebook.widget(i);
            QTRY_VERIFY_WITH_TIMEOUT(tab->isVisible(), kTestWaitMs);
            // Every status that wraps names a file saved under that home folder.
            QList<QLabel*> wrapped;
            for (QLabel* l : tab->findChildren<QLabel*>())
                if (l->wordWrap() && l->isVisibleTo(tab)) {
                    // All texts are set before anything is measured, because one label growing
                    // taller moves or squeezes its neighbours.
                    l->setText(saved);
                    wrapped << l;
                }
            // A changed text only posts a layout request. Sending those requests now makes the
            // sizes read next belong to the new text; otherwise the old geometry would be
            // measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (QLabel* l : std::as_const(wrapped)) {
                const QString where = notebook.tabText(i) + QStringLiteral(": ") + l->objectName()
                                      + QStringLiteral(" %1x%2, needs %3x%4")
                                            .arg(l->width())
                                            .arg(l->height())
                                            .arg(l->minimumSizeHint().width())
                                            .arg(l->heightForWidth(l->width()));
                QVERIFY2(l->width() >= l->minimumSizeHint().width(), qPrintable(where));
                // A wrapped label needs more height the narrower it is, so the height is held
                // against what this text takes at the label's actual width, not against a fixed
                // hint.
                QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(where));
            }
            for (QWidget* c : tab->findChildren<QWidget*>()) {
                // isVisibleTo leaves out controls that are hidden on purpose. Of the rest, only
                // line edits, buttons and wrapping labels are measured.
                if (!c->isVisibleTo(tab) || !(qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c)
                                              || (qobject_cast<QLabel*>(c) && static_cast<QLabel*>(c)->wordWrap())))
                    continue;
                bool partOfAnEdit = false;  // the parts of a spin box or edit, placed by it
                // Climbs from the control up to the tab. A spin box's inner line edit, for
                // example, has the spin box above it; the outer control decides its size, so
                // measuring it separately would raise false failures.
                for (QWidget* a = c->parentWidget(); a && a != tab; a = a->parentWidget())
                    partOfAnEdit = partOfAnEdit || qobject_cast<QLineEdit*>(a) || qobject_cast<QAbstractSpinBox*>(a)
                                   || qobject_cast<QComboBox*>(a);
                if (partOfAnEdit)
                    continue;
                const QString where = notebook.tabText(i) + QStringLiteral(": ") + c->objectName() + u' '
                                      + QString::fromLatin1(c->metaObject()->className()) + u' '
                                      + (c->parentWidget() ? c->parentWidget()->objectName() : QString())
                                      + QStringLiteral(" %1x%2, least %3x%4")
                                            .arg(c->width())
                                            .arg(c->height())
                                            .arg(c->minimumSizeHint().width())
                                            .arg(c->minimumSizeHint().height());
                QVERIFY2(c->height() >= c->minimumSizeHint().height(), qPrintable(where));
                // A control capped below its own hint is judged by the cap: with a hint of 90 and
                // a maximum width of 60, 60 is enough.
                QVERIFY2(c->width() >= std::min(c->minimumSizeHint().width(), c->maximumWidth()), qPrintable(where));
                // Not cut off at the right by a column that only scrolls up and down.
                for (QWidget* a = c->parentWidget(); a && a != tab; a = a->parentWidget())
                    if (auto* area = qobject_cast<QAbstractScrollArea*>(a)) {
                        // With the horizontal bar switched off, anything past the right edge can't
                        // be reached at all. Where the bar may appear the operator can still
                        // scroll to it, so that case isn't checked.
                        if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                            // The point at x = width() lies just past the control's last column,
                            // so being equal to the viewport's width still counts as inside.
                            const int right = c->mapTo(area->viewport(), QPoint(c->width(), 0)).x();
                            QVERIFY2(right <= area->viewport()->width(), qPrintable(where));
                        }
                        // Only the nearest enclosing scroll area counts, since that is the one
                        // that clips the control.
                        break;
                    }
            }
            // Found on the tab that has this field and null on the others, so the check applies
            // where it belongs without naming the tab.
            if (auto* logs = tab->findChild<QLineEdit*>(QStringLiteral("TavoTestLogFolderEdit"))) {
                // The folder is shown whole, under the long home folder.
                QVERIFY2(logs->text().startsWith(QDir::toNativeSeparators(home.path())), qPrintable(logs->text()));
            }
        }
    }

    // The lower notebooks (terminal, chart, log; sender) get the page's
    // lesser part: at these window sizes each of their tabs shows every
    // control whole without scrolling, and the chart tab its chart.
    void lowerNotebooksShowTheirTabsWithoutScrolling_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366 x 768, maximised") << QSize(1366, 690);
        QTest::newRow("1280 x 800, maximised") << QSize(1280, 720);
        QTest::newRow("1366 x 768, as the program opens") << QSize(1101, 743);
        QTest::newRow("1280 x 800, as the program opens") << QSize(1024, 775);
    }
    // Checks each tab in two ways: its scroll area has nothing left to scroll, and every visible
    // control directly on the contents lies wholly inside the viewport.
    void lowerNotebooksShowTheirTabsWithoutScrolling()
    {
        QFETCH(QSize, window);
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        QVERIFY(showServicePage(form, window));
        for (const char* name : {"SerwisTerminalPageControl", "Serwis2PageControl"}) {
            auto& notebook = child<QTabWidget>(s, name);
            for (int i = 0; i < notebook.count(); ++i) {
                notebook.setCurrentIndex(i);
                QWidget* tab = notebook.widget(i);
                QTRY_VERIFY_WITH_TIMEOUT(tab->isVisible(), kTestWaitMs);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                // Each of these tabs is expected to hold a scroll area; one without it fails here,
                // before the pointer is used.
                auto* scroll = tab->findChild<QScrollArea*>();
                QVERIFY(scroll);
                const QWidget* contents = scroll->widget();
                const QString where = notebook.tabText(i) + QStringLiteral(": %1x%2 shown, %3x%4 needed")
                                                                .arg(scroll->viewport()->width())
                                                                .arg(scroll->viewport()->height())
                                                                .arg(contents->minimumSizeHint().width())
                                                                .arg(contents->minimumSizeHint().height());
                // A scroll bar whose maximum is 0 has no range, which means that the contents fit
                // in that direction.
                QVERIFY2(scroll->verticalScrollBar()->maximum() == 0, qPrintable(where));
                QVERIFY2(scroll->horizontalScrollBar()->maximum() == 0, qPrintable(where));
                for (QWidget* c : contents->findChildren<QWidget*>()) {
                    // The search returns nested widgets as well; only the direct children are
                    // kept, since parts inside them are placed by their own container.
                    if (!c->isVisibleTo(contents) || c->parentWidget() != contents)
                        continue;
                    // The control's rectangle in the viewport's coordinates, so that it can be
                    // compared with the visible area directly.
                    const QRect r(c->mapTo(scroll->viewport(), QPoint()), c->size());
                    QVERIFY2(scroll->viewport()->rect().contains(r),
                             qPrintable(where + u' ' + c->objectName()));
                }
            }
        }
    }

    // The page's own row names the program folder (Katalog_Glowny), here
    // under the long home folder: the converter's fields and the buttons
    // beside it keep their width, and the whole path stays the label's text
    // and tooltip.
    void programFolderLeavesTheRowWhole_data() { everyServiceTabKeepsItsControlsWhole_data(); }
    // Forces a program path that is too long for its label, then checks that the label alone gives
    // way and that its neighbours keep their size and place.
    void programFolderLeavesTheRowWhole()
    {
        QFETCH(QSize, window);
        testsupport::TLongHome home;
        testsupport::TGlobalState g;
        g.keep(Katalog_Glowny);
        // Set before the form is built, so the page meets the long path from its first layout on.
        Katalog_Glowny = home.path() + QStringLiteral("/ZYL Software/");
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        QVERIFY(showServicePage(form, window));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto& folder = child<QLabel>(s, "SerwisNazwaKatalogLabel");
        // The controller's text is the reference: the label on the page must match it in full at
        // the end.
        const QString whole = s.controller().text(TServiceLabel::SerwisNazwaKatalogLabel);
        QVERIFY2(whole.endsWith(QDir::toNativeSeparators(Katalog_Glowny)), qPrintable(whole));
        QWidget* row = folder.parentWidget();
        // Only the row's direct children compete with the label for width, so nested parts are
        // left out.
        for (QWidget* c : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisibleTo(row) || !(qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c)))
                continue;
            const QString where = c->objectName() + QStringLiteral(" %1 wide, wants %2")
                                                        .arg(c->width())
                                                        .arg(c->sizeHint().width());
            // Held against the preferred width, not the minimum one: a button squeezed from 80 to
            // 60 would fail here even if its minimum were 50. A lower maximum width still counts
            // as enough.
            QVERIFY2(c->width() >= std::min(c->sizeHint().width(), c->maximumWidth()), qPrintable(where));
            // QRect::right() is left + width - 1, the last column covered, so it has to be
            // strictly less than the row's width.
            QVERIFY2(c->geometry().right() < row->width(), qPrintable(where));
        }
        // Both positions are relative to the parent widget, so the comparison holds only while the
        // label and the decimal field stand in the same row.
        QVERIFY2(folder.geometry().right() < child<QLineEdit>(s, "SerwisDecEdit").x(), qPrintable(folder.text()));
        // Too long for its room, and still the whole path to read.
        QVERIFY(folder.fontMetrics().horizontalAdvance(whole) > folder.contentsRect().width());
        // The label's stored text has to stay complete, so any shortening must happen in drawing
        // only and never through setText.
        QCOMPARE(folder.text(), whole);
        QCOMPARE(folder.toolTip(), whole);
    }

    // The optics tab's Get buttons, clicked with the mouse where the tab
    // shows them at the window's height: what became of the request is read
    // in the same view, without scrolling.
    void opticsGetSaysItBesideItsButtons_data()
    {
        // Two window sizes times two buttons give four rows, each named after both so that a
        // failure says which pair it was.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("button");
        for (const auto& [name, size] : {std::pair{"1366 x 768", QSize(1366, 690)}, std::pair{"1280 x 800", QSize(1280, 720)}})
            for (const char* b : {"SerwisXYZOptykaPobierzAdresButton", "SerwisXYZOptykaKalibracjaPobierzButton"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(b))))
                    << size << QString::fromLatin1(b);
    }
    // Scrolls to the given button, clicks it and requires the button and the start of the status
    // text to be visible together.
    void opticsGetSaysItBesideItsButtons()
    {
        QFETCH(QSize, window);
        QFETCH(QString, button);
        TMainForm form{testsupport::quietHooks()};
        TServicePage& s = servicePage(form);
        QVERIFY(showServicePage(form, window));
        auto& notebook = child<QTabWidget>(s, "SerwisPageControl");
        auto& get = child<QAbstractButton>(s, qPrintable(button));
        auto& status = child<QLabel>(s, "SerwisXYZOptykaStatusLabel");
        auto& unit = child<QLineEdit>(s, "SerwisXYZOptykaAdresEdit");
        // The tab is found through the button, so the test keeps working if the buttons move to
        // another tab.
        for (int i = 0; i < notebook.count(); ++i)
            if (notebook.widget(i)->isAncestorOf(&get))
                notebook.setCurrentIndex(i);
        QTRY_VERIFY_WITH_TIMEOUT(get.isVisible(), kTestWaitMs);
        QAbstractScrollArea* area = nullptr;
        // The search stops at the first scroll area above the button, the one whose viewport
        // decides what the operator sees.
        for (QWidget* a = get.parentWidget(); a && !area; a = a->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(a);
        QVERIFY(area);
        // The button as far down the view as it goes: the operator scrolled
        // just far enough to reach it.
        if (auto* scroll = qobject_cast<QScrollArea*>(area))
            scroll->ensureWidgetVisible(&get, 0, 0);
        // True only if the whole rectangle `r`, given in the coordinates of `w`, lies inside the
        // viewport; a partly visible one counts as out of view.
        const auto inView = [area](const QWidget& w, const QRect& r) {
            return area->viewport()->rect().contains(QRect(w.mapTo(area->viewport(), r.topLeft()), r.size()));
        };
        QTRY_VERIFY_WITH_TIMEOUT(inView(get, get.rect()), kTestWaitMs);
        unit.setText(QStringLiteral("7"));
        QTest::mouseClick(&get, Qt::LeftButton, {}, get.rect().center());
        // Any text will do: the test is about where the answer appears, not about whether the
        // request succeeded.
        QTRY_VERIFY_WITH_TIMEOUT(!status.text().isEmpty(), kTestWaitMs);
        // The new text can make the status taller and shift what is around it, so the layout is
        // brought up to date before positions are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The status's first line, where its text starts.
        const QRect first(status.contentsRect().topLeft(), QSize(status.contentsRect().width(), status.fontMetrics().height()));
        // The button is checked again because that new layout may have moved it. Only the status's
        // first line has to be in view, so a long message that wraps further down is accepted.
        QVERIFY2(inView(get, get.rect()) && inView(status, first),
                 qPrintable(QStringLiteral("%1 at %2, status \"%3\" at %4 in a view %5 high")
                                .arg(button)
                                .arg(get.mapTo(area->viewport(), QPoint()).y())
                                .arg(status.text())
                                .arg(status.mapTo(area->viewport(), first.topLeft()).y())
                                .arg(area->viewport()->height())));
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file, and without it the class's
// meta-object code would be undefined at link time.
QTEST_MAIN(TestServiceWiring)
#include "test_servicewiring.moc"
