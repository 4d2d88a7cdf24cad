// The interval recorder window: recording in virtual time, the save dialog's
// request, closing with unsaved records, and its opening from the linear
// page's Recording button.

#include "app/mainform.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/rejestracja.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"
#include "ui/messagebox.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include "tests/support/fakerecorderclock.h"

using namespace zyl;

Q_DECLARE_METATYPE(zyl::TMsgAnswer)

namespace {

// The window's clock starts at 11:00, 5 s into its monotonic count.
struct TWindowClock : testsupport::TFakeRecorderClock {
    TWindowClock()
    {
        mono = 5000;
        wall = QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0));
    }
};

// A window on fake readings, a fake clock and scripted file dialogs.
struct TWindowFixture {
    TWindowClock clock;
    testsupport::TFakeFileDialogs dialogs;
    TScriptedMessenger messenger;
    QTemporaryDir dir;
    QPointer<TRejestracjaForm> w;
    int reads = 0;

    TWindowFixture()
    {
        setMessenger(&messenger);
        TRejestracjaHooks h;
        h.clock = &clock;
        h.dialogs = &dialogs;
        h.timeFormat = QStringLiteral("HH:mm:ss");
        h.recordingFolder = [this] { return dir.path(); };
        h.readings = [this] {
            TRecorderReadings r;
            r.value = ++reads;
            r.valueDecimals = 2;
            r.humidity = QStringLiteral("45.3 %");
            return r;
        };
        w = new TRejestracjaForm(h);
        w->show();
    }
    ~TWindowFixture()
    {
        delete w.data();
        setMessenger(nullptr);
    }
    // Ticks every 200 ms for `ms`.
    void run(int64_t ms)
    {
        for (int64_t t = 0; t < ms; t += 200) {
            w->InterwalTimerTimer();
            clock.advance(200);
        }
    }
    void recordThree()
    {
        w->StartButtonClick();
        run(2600);  // 1 s interval: records at 0, 1 and 2 s
        w->StopButtonClick();
    }
    QByteArray file(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

class TestRejestracja : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(testsupport::useShippedEnglish());
        setDecimalSeparator(u'.');
    }

    // Between two ticks the timer is set to fire when the next record is
    // due, so a row comes at its time and not up to a tick late.
    void theTimerFiresWhenTheNextRecordIsDue()
    {
        TWindowFixture f;
        auto* timer = f.w->findChild<QTimer*>(QStringLiteral("InterwalTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        f.w->StartButtonClick();
        f.w->InterwalTimerTimer();
        QCOMPARE(f.w->table().records(), 1);
        QCOMPARE(timer->interval(), 200);
        struct Step {
            int64_t advance;
            int records;
            int interval;  // the timer's next period
        };
        for (const Step& st : {Step{930, 1, 70}, Step{70, 2, 200}, Step{850, 2, 150}, Step{160, 3, 200},
                               Step{200, 3, 200}, Step{600, 3, 190}}) {
            f.clock.advance(st.advance);
            f.w->InterwalTimerTimer();
            QCOMPARE(f.w->table().records(), st.records);
            QCOMPARE(timer->interval(), st.interval);
            QVERIFY(timer->isActive());
        }
        // Stopped: the plain period again.
        f.w->StopButtonClick();
        f.clock.advance(100);
        f.w->InterwalTimerTimer();
        QCOMPARE(timer->interval(), 200);
    }

    void recordsAtTheIntervalAndEnablesSave()
    {
        TWindowFixture f;
        auto* zapis = &testsupport::child<QPushButton>(*f.w, "ZapisButton");
        auto* wyczysc = &testsupport::child<QPushButton>(*f.w, "WyczyscButton");
        QCOMPARE(f.w->intervalMs(), 1000);
        QVERIFY(!zapis->isEnabled());
        QVERIFY(!wyczysc->isEnabled());
        f.run(3000);
        QCOMPARE(f.w->table().records(), 0);  // not started

        f.recordThree();
        QCOMPARE(f.w->table().records(), 3);
        QCOMPARE(f.w->table().cell(2, 0), QStringLiteral("3"));
        QCOMPARE(f.w->table().cell(2, 2), QStringLiteral("3.00"));
        QCOMPARE(f.w->table().cell(0, 5), QStringLiteral("45.3 "));
        QVERIFY(!f.w->isSaved());
        // The last record is selected once the event loop turns.
        QCoreApplication::processEvents();
        auto& grid = testsupport::child<QTableView>(*f.w, "ListaPomiarowStringGrid");
        const QModelIndexList wybrane = grid.selectionModel()->selectedRows();
        QCOMPARE(wybrane.size(), 1);
        QCOMPARE(wybrane.first().row(), 2);
        QVERIFY(zapis->isEnabled());
        QVERIFY(wyczysc->isEnabled());
        QVERIFY(testsupport::child<QPushButton>(*f.w, "StartButton").isEnabled());
        QVERIFY(!testsupport::child<QPushButton>(*f.w, "StopButton").isEnabled());

        wyczysc->click();
        QCOMPARE(f.w->table().records(), 0);
        QVERIFY(f.w->isSaved());
        QVERIFY(!zapis->isEnabled());
    }

    void allZeroIntervalBecomesOneSecond()
    {
        TWindowFixture f;
        auto* h = &testsupport::child<TOldRealSpinEdit>(*f.w, "GodzinaSpinEdit");
        auto* m = &testsupport::child<TOldRealSpinEdit>(*f.w, "MinutaSpinEdit");
        auto* s = &testsupport::child<TOldRealSpinEdit>(*f.w, "SekundaSpinEdit");
        m->SetValue(2);
        Q_EMIT m->Exit();
        QCOMPARE(f.w->intervalMs(), 121000);
        m->SetValue(0);
        s->SetValue(0);
        Q_EMIT h->Exit();
        QCOMPARE(s->Value(), 1.0);
        QCOMPARE(f.w->intervalMs(), 1000);
        s->SetValue(5);
        Q_EMIT s->Exit();
        QCOMPARE(f.w->intervalMs(), 5000);
        f.w->StartButtonClick();
        f.run(11000);  // records at 0, 5.2 and 10.4 s
        QCOMPARE(f.w->table().records(), 3);
    }

    // The interval edits take whole numbers as typed: "0.2" seconds stays
    // as typed until the edit is left, then the shortest interval, 1 s, is
    // taken and said (never 2, nor a silent 0); "1e9" is no 19, and the
    // interval in force is the one the edits show.
    void intervalEditsSayWhatTheyTake()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.w, kTestWaitMs));
        auto* s = &testsupport::child<TOldRealSpinEdit>(*f.w, "SekundaSpinEdit");
        auto* m = &testsupport::child<TOldRealSpinEdit>(*f.w, "MinutaSpinEdit");
        const auto note = [&] {
            auto* l = f.w->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
            return l && l->isVisible() ? l->text() : QString();
        };
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, QStringLiteral("0.2"));
        QCOMPARE(s->text(), QStringLiteral("0.2"));
        QCOMPARE(note(), QString());
        m->setFocus();
        QCOMPARE(s->text(), QStringLiteral("1"));
        QCOMPARE(note(), QStringLiteral("\"0.2\" is no whole number: 1 is taken."));
        QCOMPARE(f.w->intervalMs(), 1000);
        m->selectAll();
        QTest::keyClicks(m, QStringLiteral("1e9"));
        s->setFocus();
        QCOMPARE(m->text(), QStringLiteral("59"));
        QVERIFY2(note().contains(QStringLiteral("59 is taken")), qPrintable(note()));
        QCOMPARE(f.w->intervalMs(), (59 * 60 + 1) * 1000);
    }

    void saveAsksForACsvFileAndWritesTheTable()
    {
        TWindowFixture f;
        f.recordThree();
        f.dialogs.onSave = &testsupport::TFakeFileDialogs::acceptedAsProposed;
        QVERIFY(f.w->ZapisButtonClick());
        QCOMPARE(f.dialogs.saves.size(), 1);
        const TFileRequest& z = f.dialogs.saves.first();
        QCOMPARE(z.StartFolder, f.dir.path());
        QCOMPARE(z.FileExtension, QStringLiteral("csv"));
        QVERIFY(z.ConfirmOverwrite);
        QVERIFY(!z.Nazwa.contains(u'/'));
        QVERIFY(!z.Nazwa.contains(u' '));
        QVERIFY(!z.DialogTitle.contains(u'('));
        QVERIFY(z.FilterList.size() >= 2);
        QVERIFY(z.FilterList.first().contains(QStringLiteral("*.csv")));
        QVERIFY(f.w->isSaved());
        const QString path = testsupport::TFakeFileDialogs::acceptedAsProposed(z);
        QCOMPARE(f.file(path), f.w->table().toCsv());
        QCOMPARE(f.file(path).count("\r\n"), 4);

        // The next save starts in the folder of this one.
        QTemporaryDir other;
        f.dialogs.onSave = [&](const TFileRequest&) { return other.filePath(QStringLiteral("b.csv")); };
        QVERIFY(f.w->ZapisButtonClick());
        QVERIFY(f.w->ZapisButtonClick());
        QCOMPARE(f.dialogs.saves.last().StartFolder, QFileInfo(other.path()).absoluteFilePath());
    }

    void failedSaveSaysSoAndKeepsTheRecords()
    {
        TWindowFixture f;
        f.recordThree();
        f.dialogs.path = f.dir.filePath(QStringLiteral("missing/folder/r.csv"));
        QVERIFY(!f.w->ZapisButtonClick());
        QCOMPARE(f.messenger.asked.size(), 1);
        QCOMPARE(f.messenger.asked.first().kind, TMsgKind::Error);
        QCOMPARE(f.messenger.asked.first().caption, WyswietlString(QStringLiteral("ErrInfo")));
        QCOMPARE(f.messenger.asked.first().text, WyswietlString(QStringLiteral("ErrBladZapPlikDane")) + QStringLiteral("\nNo such file or directory"));
        QCOMPARE(f.messenger.asked.first().owner.data(), f.w.data());  // above the window that stays on top
        QVERIFY(!f.w->isSaved());
        QCOMPARE(f.w->table().records(), 3);
    }

    void closingWithUnsavedRecords_data()
    {
        QTest::addColumn<TMsgAnswer>("answer");
        QTest::addColumn<QString>("savePath");  // "": save dialog cancelled; "bad": a path that fails
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel") << TMsgAnswer::Cancel << "ok" << false << false;
        QTest::newRow("yes, dialog cancelled") << TMsgAnswer::Yes << "" << false << false;
        QTest::newRow("yes, save fails") << TMsgAnswer::Yes << "bad" << false << false;
        QTest::newRow("yes, saved") << TMsgAnswer::Yes << "ok" << true << true;
        QTest::newRow("no") << TMsgAnswer::No << "ok" << true << false;
    }

    void closingWithUnsavedRecords()
    {
        QFETCH(TMsgAnswer, answer);
        QFETCH(QString, savePath);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        TWindowFixture f;
        f.recordThree();
        const QString good = f.dir.filePath(QStringLiteral("r.csv"));
        f.dialogs.path = savePath == QLatin1String("ok") ? good
            : savePath == QLatin1String("bad")           ? f.dir.filePath(QStringLiteral("missing/r.csv"))
                                                         : QString();
        f.messenger.answer = [answer](const TScriptedMessenger::Asked& a) {
            return a.buttons == TMsgButtons::YesNoCancel ? answer : TMsgAnswer::Ok;
        };
        const QByteArray csv = f.w->table().toCsv();
        QCOMPARE(f.w->close(), closes);
        const TScriptedMessenger::Asked& q = f.messenger.asked.first();
        QCOMPARE(q.kind, TMsgKind::Warning);
        QCOMPARE(q.caption, WyswietlString(QStringLiteral("ErrUwag")));
        QCOMPARE(q.text, WyswietlString(QStringLiteral("InfoPomNieZap")));
        QCOMPARE(q.owner.data(), static_cast<QObject*>(f.w.data()));
        QCOMPARE(QFile::exists(good), written);
        if (written)
            QCOMPARE(f.file(good), csv);
        TWindowFixture::processDeletes();
        if (closes) {
            QVERIFY(f.w.isNull());
            return;
        }
        QVERIFY(f.w);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.w->table().records(), 3);
        QCOMPARE(f.w->table().toCsv(), csv);
        QVERIFY(!f.w->isSaved());
        // It goes on recording.
        f.w->StartButtonClick();
        f.run(2600);  // at 3, 4 and 5 s
        QCOMPARE(f.w->table().records(), 6);
    }

    // The real question box: a window of the recorder, which stays on top,
    // so that the box shows above it (under it the program looks frozen).
    void unsavedQuestionIsAWindowOfTheRecorder()
    {
        TWindowFixture f;
        QWidget glowne;  // the main window, the boxes' usual parent
        glowne.show();
        TMessageBoxMessenger pudelka(&glowne);
        setMessenger(&pudelka);
        f.w->setParent(&glowne, f.w->windowFlags());
        f.w->show();
        f.recordThree();
        struct Seen {
            QPointer<QWidget> parent;
            QString text;
            bool modal = false;
        } widziane;
        QTimer::singleShot(0, [&widziane] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            widziane = {box->parentWidget(), box->text(), box->isModal()};
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(f.w->close());
        setMessenger(&f.messenger);
        QCOMPARE(widziane.text, WyswietlString(QStringLiteral("InfoPomNieZap")));
        QCOMPARE(widziane.parent.data(), static_cast<QWidget*>(f.w.data()));
        QVERIFY(widziane.modal);
        // Questions asked later, outside the recorder, go to the main window again.
        QVERIFY(TMessengerOwner::current() == nullptr);
        TWindowFixture::processDeletes();
        QVERIFY(f.w.isNull());
    }

    // Closing the program asks for the recorder's unsaved records too; a
    // cancelled save keeps both open.
    void programCloseAsksForUnsavedRecords()
    {
        TWindowFixture f;
        TMainForm form(testsupport::quietHooks());
        form.show();
        form.ChangeMeasurementPage(TPage::Menu);  // no exit question on the menu page
        QVERIFY(RejestracjaOn(TRejestracjaHooks{}, &form));
        QPointer<TRejestracjaForm> w = RejestracjaForm();
        QVERIFY(w);
        w->StartButtonClick();
        w->InterwalTimerTimer();
        w->StopButtonClick();
        QVERIFY(!w->isSaved());
        f.messenger.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        QVERIFY(!form.FormCloseQuery());
        QCOMPARE(f.messenger.asked.size(), 1);
        QCOMPARE(f.messenger.asked[0].text, WyswietlString(QStringLiteral("InfoPomNieZap")));
        QVERIFY(w && w->isVisible());
        f.messenger.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        QVERIFY(form.FormCloseQuery());
        TWindowFixture::processDeletes();
        QVERIFY(w.isNull());
    }

    void closingWhenSavedAsksNothing()
    {
        TWindowFixture f;
        f.recordThree();
        f.w->WyczyscButtonClick();
        QVERIFY(f.w->close());
        QVERIFY(f.messenger.asked.isEmpty());
        TWindowFixture::processDeletes();
        QVERIFY(f.w.isNull());
    }

    void recordingButtonOpensTheWindowOnTheDisplayedValues()
    {
        TMainForm form(testsupport::quietHooks());
        form.show();
        auto* strona = form.pageOf<TLinearPage>();
        QVERIFY(strona);
        testsupport::child<TDisplay>(form, "LinioweWyswietlaczDisplay").SetValue(12.25);
        testsupport::child<QLabel>(form, "LinioweWiCisnienieValueLabel").setText(QStringLiteral("1001.5 hPa"));
        auto* b = &testsupport::child<QPushButton>(form, "LinioweRejestracjaButton");
        b->setEnabled(true);
        QVERIFY(b->isEnabled());
        QVERIFY(!RejestracjaForm());
        b->click();
        QPointer<TRejestracjaForm> w = RejestracjaForm();
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("RejestracjaForm"));
        QVERIFY(w->isVisible());
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // The English captions apply by the objectNames.
        QCOMPARE(testsupport::child<QPushButton>(*w, "ZapisButton").text(), QStringLiteral("Save"));
        QVERIFY(testsupport::child<QWidget>(*w, "IgnorujBledyCheckBox").isHidden());
        b->click();
        QCOMPARE(RejestracjaForm(), w.data());  // one window

        w->StartButtonClick();
        w->InterwalTimerTimer();
        QCOMPARE(w->table().records(), 1);
        const int decimals = testsupport::child<TDisplay>(form, "LinioweWyswietlaczDisplay").Precision();
        QCOMPARE(w->table().cell(0, 2), formatFixed(12.25, decimals, 10));
        QCOMPARE(w->table().cell(0, 6), QStringLiteral("1001.5"));
        // Plain distance: the 3D head's columns stay empty.
        QCOMPARE(w->table().cell(0, 3), QString());
        QCOMPARE(w->table().cell(0, 4), QString());
        w->WyczyscButtonClick();
        QVERIFY(w->close());
        TWindowFixture::processDeletes();
        QVERIFY(w.isNull());
        QVERIFY(!RejestracjaForm());
    }

    // The header names the units the linear display shows; the columns of a
    // quantity the chosen measurement does not give stay empty.
    void headerCarriesTheDisplaysUnits_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("header");  // columns 2 to 4
        QTest::addColumn<bool>("transverse");
        QTest::newRow("distance") << int(_lq_distance)
                                  << QStringList{"Value [mm]", "3D - H [\u00B5m]", "3D - V [\u00B5m]"} << false;
        QTest::newRow("3D distance") << int(_lq_distance3d)
                                     << QStringList{"Value [mm]", "3D - H [\u00B5m]", "3D - V [\u00B5m]"} << true;
        QTest::newRow("velocity") << int(_lq_velocity)
                                  << QStringList{"Value [mm/s]", "3D - H [\u00B5m]", "3D - V [\u00B5m]"} << false;
    }
    void headerCarriesTheDisplaysUnits()
    {
        QFETCH(int, item);
        QFETCH(QStringList, header);
        QFETCH(bool, transverse);
        TScriptedMessenger cisza;
        setMessenger(&cisza);
        Dystans_Unit = _mm;
        Predkosc_Unit = _mm_s;
        Cisnienie_Unit = _hPa;
        Temperatura_Unit = _stC;
        TWindowClock zegar;  // outlives the window
        TMainForm form(testsupport::quietHooks());
        form.show();
        auto* strona = form.pageOf<TLinearPage>();
        QVERIFY(strona);
        strona->setRecorderClock(&zegar);
        strona->controller().LiniowePomiarTypComboBoxChange(item);

        auto* b = &testsupport::child<QPushButton>(form, "LinioweRejestracjaButton");
        b->setEnabled(true);
        b->click();
        QPointer<TRejestracjaForm> w = RejestracjaForm();
        QVERIFY(w);
        // Nothing measured yet: the header already names the units.
        const TRecorderTable& t = w->table();
        for (int c = 2; c <= 4; ++c)
            QCOMPARE(t.headerData(c, Qt::Horizontal).toString(), header[c - 2]);
        QCOMPARE(t.headerData(6, Qt::Horizontal).toString(), QStringLiteral("P [hPa]"));
        QCOMPARE(t.headerData(7, Qt::Horizontal).toString(), QStringLiteral("T [\u00B0C]"));
        // Every header shows whole in its column.
        auto& grid = testsupport::child<QTableView>(*w, "ListaPomiarowStringGrid");
        QFont gruba = grid.horizontalHeader()->font();
        gruba.setBold(true);
        for (int c = 0; c < kRecorderColumns; ++c) {
            const QString h = t.headerData(c, Qt::Horizontal).toString();
            QVERIFY2(QFontMetrics(gruba).horizontalAdvance(h) < grid.columnWidth(c), qPrintable(h));
        }

        // The value "--" until the first value of the quantity: an empty cell.
        w->StartButtonClick();
        // Only the ticks below record: the window's own timer would add a
        // record of its own while the test waits on a busy machine.
        w->findChild<QTimer*>(QStringLiteral("InterwalTimer"))->stop();
        w->InterwalTimerTimer();
        QCOMPARE(t.records(), 1);
        QCOMPARE(t.cell(0, 2), QString());
        TMeasuredValue v;
        v.strona = TPage::Linear;
        v.typ = LinearMeasurementType(item);
        v.Wartosc_Real = 2.5;
        strona->controller().WyswietlanieWartoscPomiarowa(v);
        zegar.advance(1000);  // the next record is due a second later
        w->InterwalTimerTimer();
        QCOMPARE(t.records(), 2);
        QVERIFY(t.cell(1, 2).startsWith(QStringLiteral("2.5")));
        QVERIFY(!t.cell(1, 2).contains(u' '));  // in the column's unit
        QCOMPARE(t.cell(1, 3).isEmpty(), !transverse);
        QCOMPARE(t.cell(1, 4).isEmpty(), !transverse);
        const QByteArray csv = t.toCsv();
        QVERIFY(csv.startsWith(QByteArray(RecorderHeader(t.units()).join(u';').toLocal8Bit() + "\r\n")));
        w->WyczyscButtonClick();
        QVERIFY(w->close());
        TWindowFixture::processDeletes();
        setMessenger(nullptr);
    }

    // A record names the unit its value was shown in. Another page entered
    // meanwhile changes the program's unit and the page's caption, not the
    // value the linear read-out still shows; the same for a weather label
    // still written in the unit of before.
    void recordsKeepTheUnitTheirValueWasShownIn()
    {
        testsupport::TGlobalState globals;
        globals.keep(ProgramSettings());
        for (auto* u : {&Dystans_Unit, &Predkosc_Unit, &Wollaston_Unit})
            globals.keep(*u);
        globals.keep(Cisnienie_Unit);
        globals.keep(Temperatura_Unit);
        globals.keep(Typ_Pomiar);
        globals.keep(activePageMeasurementIndex);
        TScriptedMessenger cisza;
        setMessenger(&cisza);
        Dystans_Unit = _um;
        Cisnienie_Unit = _hPa;
        Temperatura_Unit = _stC;
        TWindowClock zegar;  // outlives the window
        TMainForm form(testsupport::quietHooks());
        form.show();
        auto* strona = form.pageOf<TLinearPage>();
        QVERIFY(strona);
        strona->setRecorderClock(&zegar);
        strona->controller().LiniowePomiarTypComboBoxChange(_lq_distance3d);
        form.UstawJednostki();
        auto& cisnienie = testsupport::child<QLabel>(*strona, "LinioweWiCisnienieValueLabel");
        cisnienie.setText(QStringLiteral("1013.2 hPa"));
        TMeasuredValue v;
        v.strona = TPage::Linear;
        v.typ = _dystans3d;
        v.Wartosc_Real = 25.0;
        v.Wartosc_X_Real = 0.002;
        strona->controller().WyswietlanieWartoscPomiarowa(v);

        auto* b = &testsupport::child<QPushButton>(form, "LinioweRejestracjaButton");
        b->setEnabled(true);
        b->click();
        QPointer<TRejestracjaForm> w = RejestracjaForm();
        QVERIFY(w);
        w->StartButtonClick();
        w->findChild<QTimer*>(QStringLiteral("InterwalTimer"))->stop();
        w->InterwalTimerTimer();
        const TRecorderTable& t = w->table();
        QCOMPARE(t.records(), 1);
        QCOMPARE(t.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value [\u00B5m]"));
        QVERIFY2(t.cell(0, 2).startsWith(QStringLiteral("25000")) && !t.cell(0, 2).contains(u' '),
                 qPrintable(t.cell(0, 2)));

        // The DP page entered (millimetres, its own) and the pressure set to
        // mmHg meanwhile: the linear read-outs show what they showed.
        form.pageOf<TDPPage>()->controller().DPBitBtnClick();
        QCOMPARE(Dystans_Unit.load(), _mm);
        Cisnienie_Unit = _mmHg;
        form.UstawJednostki();
        cisnienie.setText(QStringLiteral("1013.2 hPa"));  // no weather update yet
        zegar.advance(1000);
        w->InterwalTimerTimer();
        QCOMPARE(t.records(), 2);
        for (int c : {2, 3, 6})
            QCOMPARE(t.cell(1, c), t.cell(0, c));
        // The next weather update writes the new unit: it says so.
        cisnienie.setText(QStringLiteral("759.97 mmHg"));
        zegar.advance(1000);
        w->InterwalTimerTimer();
        QCOMPARE(t.cell(2, 2), t.cell(0, 2));
        QCOMPARE(t.cell(2, 6), QStringLiteral("759.97 mmHg"));
        w->WyczyscButtonClick();
        QVERIFY(w->close());
        TWindowFixture::processDeletes();
        setMessenger(nullptr);
    }
};

QTEST_MAIN(TestRejestracja)
#include "test_rejestracja.moc"
