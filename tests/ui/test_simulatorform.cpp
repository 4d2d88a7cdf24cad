#include "tests/support/waits.h"
#include "ui/dialogs/simulatorform.h"

#include "core/global.h"
#include "core/language.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringEncoder>
#include <QtCore/QTemporaryDir>
#include "tests/support/shipped_language.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <cmath>
#include <cstdlib>
#include <thread>

using namespace zyl;

class TestSimulatorForm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_lang;
    QStringList m_languageErrors;
    QString m_fragment;

private Q_SLOTS:
    void initTestCase()
    {
        // The shipped English file; its window section is checked below.
        QFile in(testsupport::shippedEnglishPath());
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(testsupport::shippedEnglishPath()));
        m_fragment = QStringDecoder(QStringConverter::Utf16).decode(in.readAll());
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        SetLanguageErrorReporter([this](const QString&, const QString& t) { m_languageErrors << t; });
        Jezyk_ID = QStringLiteral("en");
    }

    void cleanupTestCase()
    {
        SetLanguageFolders({});
        SetLanguageErrorReporter({});
        QVERIFY(m_languageErrors.isEmpty());
    }

    void componentsAndCaptions()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        QCOMPARE(f.objectName(), QStringLiteral("SymulatorForm"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Simulator"));
        QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("DystansGroupBox"))->title(), QStringLiteral("Distance"));
        QCOMPARE(f.CheckBox5->text(), QStringLiteral("signal"));

        const struct {
            const char* name;
            QWidget* w;
        } named[] = {
            {"DystansTrackBar1", f.DystansTrackBar1}, {"CheckBox1", f.CheckBox1}, {"CheckBox2", f.CheckBox2},
            {"CheckBox3", f.CheckBox3}, {"CheckBox4", f.CheckBox4}, {"CheckBox5", f.CheckBox5},
            {"CheckBox6", f.CheckBox6}, {"CheckBox7", f.CheckBox7}, {"MocXTrackBar", f.MocXTrackBar},
            {"MocYTrackBar", f.MocYTrackBar}, {"StartPointEdit", f.StartPointEdit}, {"SzumEdit", f.SzumEdit},
            {"StartButton", f.StartButton}, {"X3DRealSpinEdit", f.X3DRealSpinEdit},
            {"Y3DRealSpinEdit", f.Y3DRealSpinEdit},
        };
        for (const auto& n : named) {
            QVERIFY2(n.w, n.name);
            QCOMPARE(f.findChild<QWidget*>(QString::fromLatin1(n.name)), n.w);
        }

        // Every caption line of the window's section names a component.
        bool inSection = false;
        for (const QString& line : m_fragment.split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (l.startsWith(QLatin1Char('['))) {
                inSection = l == QStringLiteral("[SymulatorForm]");
                continue;
            }
            if (!inSection || l.isEmpty())
                continue;
            const QString component = l.section(QLatin1Char('.'), 0, 0);
            QVERIFY2(component == f.objectName() || f.findChild<QObject*>(component), qPrintable(l));
        }
    }

    // Nothing reads the start point, noise, 3D values or their Start: they
    // are shown disabled with their captions; what the simulator reads
    // stays enabled.
    void inertControlsDisabled()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        for (const char* n : {"StartPointEdit", "SzumEdit", "StartButton", "X3DRealSpinEdit", "Y3DRealSpinEdit",
                              "StartPointLabel", "SzumLabel", "X3DLabel", "Y3DLabel"}) {
            auto* w = f.findChild<QWidget*>(QString::fromLatin1(n));
            QVERIFY2(w && w->isVisible() && !w->isEnabled(), n);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{f.DystansTrackBar1, f.DystansMmSpinBox,
                                                          f.DystansDokladnieTrackBar, f.CheckBox1, f.CheckBox2,
                                                          f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox6,
                                                          f.CheckBox7, f.MocXTrackBar, f.MocYTrackBar})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }

    void distanceFollowsTheSlider()
    {
        TSimulatorState st;
        st.SymulowanyDystans = 777;  // the window starts from zero
        TSymulatorForm f(st);
        QCOMPARE(f.DystansTrackBar1->value(), 0);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(0));

        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        f.DystansTrackBar1->setFocus();
        // Fine steps from the arrow keys: 0.01 mm = 100,000 counts each.
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_Right);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(100000));
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_Right);
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_Left);
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_Right);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(200000));
        // Coarse steps: 1 mm.
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_PageUp);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(10200000));
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_PageDown);
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_PageDown);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(-9800000));
        QCOMPARE(f.DystansMmSpinBox->Value(), -0.98);

        // Every position is 5000 counts, and the ends lie beyond a 500 mm
        // axis test either way (1 count = 1e-7 mm), inside the 56 bits the
        // sample frame carries.
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_Home);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(f.DystansTrackBar1->minimum()) * 5000);
        QVERIFY(st.SymulowanyDystans.load() <= -qint64(500) * 10000000);
        QTest::keyClick(f.DystansTrackBar1, Qt::Key_End);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(f.DystansTrackBar1->maximum()) * 5000);
        QVERIFY(st.SymulowanyDystans.load() >= qint64(500) * 10000000);
        QVERIFY(st.SymulowanyDystans.load() < (qint64(1) << 55));
        f.DystansTrackBar1->setValue(-2);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(-10000));
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("DystansValueLabel"))->text(), QStringLiteral("-10000"));

        // A target typed in millimetres lands exactly on its counts.
        f.DystansMmSpinBox->SetValue(250.5);
        QCOMPARE(f.DystansTrackBar1->value(), 501000);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(2505000000));
        f.DystansMmSpinBox->SetValue(-0.0005);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(-5000));

        // A new window starts from zero again.
        f.FormCreate();
        QCOMPARE(f.DystansTrackBar1->value(), 0);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(0));
        QCOMPARE(f.DystansMmSpinBox->Value(), 0.0);
    }

    // The operator types a distance and confirms it (Enter, leaving the
    // field, a step): the field keeps the number typed and the head reads
    // exactly that, between the track bar's 0.0005 mm positions too; the
    // track bar only follows to its nearest position. A nudge of the fine
    // track bar then moves the distance typed by its own change.
    void aTypedDistanceIsTheDistanceInForce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("counts");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("byEnter");  // else by leaving the field
        QTest::addColumn<QString>("shown");  // the number typed, with the field's decimals
        QTest::newRow("between two positions, Enter") << "100.0013" << qint64(1000013000) << 200003 << true << "100.0013";
        QTest::newRow("below the first position, Enter") << "0.0002" << qint64(2000) << 0 << true << "0.0002";
        QTest::newRow("below the first position, leaving") << "0.0002" << qint64(2000) << 0 << false << "0.0002";
        QTest::newRow("negative, more decimals than shown") << "-2.00037" << qint64(-20003700) << -4001 << true
                                                            << "-2.00037";
        QTest::newRow("on a position") << "12.5" << qint64(125000000) << 25000 << false << "12.5000";
    }
    void aTypedDistanceIsTheDistanceInForce()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, counts);
        QFETCH(int, position);
        QFETCH(bool, byEnter);
        QFETCH(QString, shown);
        TSimulatorState st;
        TSymulatorForm f(st);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f, kTestWaitMs));
        f.DystansMmSpinBox->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(f.DystansMmSpinBox->hasFocus(), kTestWaitMs);
        f.DystansMmSpinBox->selectAll();
        QTest::keyClicks(f.DystansMmSpinBox, typed);
        if (byEnter)
            QTest::keyClick(f.DystansMmSpinBox, Qt::Key_Return);
        else
            f.DystansTrackBar1->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(st.SymulowanyDystans.load(), counts, kTestWaitMs);
        QCOMPARE(f.DystansMmSpinBox->text(), shown);
        QCOMPARE(f.DystansMmSpinBox->Value(), typed.toDouble());
        QCOMPARE(f.DystansTrackBar1->value(), position);
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("DystansValueLabel"))->text(), QString::number(counts));

        // One position of the fine track bar from there: 0.0005 mm more, as
        // the field shows it (its four decimals).
        auto* fine = f.findChild<QSlider*>(QStringLiteral("DystansDokladnieTrackBar"));
        fine->setFocus();
        QTest::keyClick(fine, Qt::Key_Right);
        const qint64 nudged = std::llround(double(counts + 5000) / 1000.0) * 1000;
        QCOMPARE(st.SymulowanyDystans.load(), nudged);
        QCOMPARE(std::llround(f.DystansMmSpinBox->Value() * 1e7), nudged);
        QCOMPARE(f.DystansTrackBar1->value(), TSymulatorForm::PositionForMm(double(nudged) * 1e-7));
    }

    void theWheelStepsFineAndCoarse()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        auto rad = [&](int notches, Qt::KeyboardModifiers mod) {
            const QPointF pos = QRectF(f.DystansTrackBar1->rect()).center();
            QWheelEvent e(pos, f.DystansTrackBar1->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, mod, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(f.DystansTrackBar1, &e);
        };
        const int linie = QApplication::wheelScrollLines();
        rad(1, Qt::NoModifier);
        QCOMPARE(f.DystansTrackBar1->value(), linie * TSymulatorForm::DystansKrokDrobny);
        f.DystansTrackBar1->setValue(0);
        rad(1, Qt::ControlModifier);
        QCOMPARE(f.DystansTrackBar1->value(), TSymulatorForm::DystansKrokDuzy);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(10000000));  // 1 mm
        rad(-1, Qt::ControlModifier);
        rad(-1, Qt::ShiftModifier);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(-10000000));
    }

    // An angular optics reads 0 once the distance passes its coefficient
    // (30 mm and less), and one pixel of the distance track bar is
    // millimetres: a drag of it can only jump past that range. The fine track
    // bar's drag moves the distance by single positions from where it is,
    // and springs back to the middle when let go, the distance staying.
    void fineTrackBarNudgesTheDistance()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        f.resize(f.sizeHint());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        auto* fine = f.findChild<QSlider*>(QStringLiteral("DystansDokladnieTrackBar"));
        QVERIFY2(fine, "no fine track bar");
        QCOMPARE(fine->value(), 0);
        f.DystansMmSpinBox->SetValue(12.0);
        const int start = f.DystansTrackBar1->value();
        QCOMPARE(start, 24000);

        // The handle sits in the middle at rest; drags as the window system
        // hands them over.
        QWindow* okno = f.windowHandle();
        const QPoint srodek = fine->mapTo(&f, fine->rect().center());
        auto drag = [&](int dx) {
            QTest::mousePress(okno, Qt::LeftButton, {}, srodek);
            for (int i = 1; i <= std::abs(dx); ++i)
                QTest::mouseMove(okno, srodek + QPoint(dx > 0 ? i : -i, 0));
        };
        auto release = [&](int dx) { QTest::mouseRelease(okno, Qt::LeftButton, {}, srodek + QPoint(dx, 0)); };

        int here = start;
        for (const int dx : {6, -15, 2}) {  // pixels dragged
            drag(dx);
            const int moved = f.DystansTrackBar1->value() - here;
            // What the fine bar shows is what the distance moved, in the
            // drag's direction, a few positions per pixel at most.
            QCOMPARE(moved, fine->value());
            QVERIFY2(dx > 0 ? moved > 0 : moved < 0, qPrintable(QString::number(moved)));
            QVERIFY2(std::abs(moved) <= 3 * std::abs(dx), qPrintable(QString::number(moved)));
            QCOMPARE(st.SymulowanyDystans.load(), qint64(f.DystansTrackBar1->value()) * TSymulatorForm::DystansKrok);
            release(dx);
            QCOMPARE(fine->value(), 0);
            QCOMPARE(f.DystansTrackBar1->value(), here + moved);
            here += moved;
        }
        // It never goes further than its own range either way.
        QCOMPARE(fine->minimum(), -fine->maximum());
        QVERIFY(TSymulatorForm::MmForPosition(fine->maximum()) <= 0.1 + 1e-12);

        // Keys move it one position (0.0005 mm) at a time.
        fine->setFocus();
        QTest::keyClick(fine, Qt::Key_Right);
        QCOMPARE(f.DystansTrackBar1->value(), here + 1);
        QTest::keyClick(fine, Qt::Key_Left);
        QTest::keyClick(fine, Qt::Key_Left);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(here - 1) * TSymulatorForm::DystansKrok);

        // A new window starts with it in the middle.
        f.FormCreate();
        QCOMPARE(fine->value(), 0);
        QCOMPARE(st.SymulowanyDystans.load(), qint64(0));
    }

    void theWindowStaysAboveItsMainWindow()
    {
        TSimulatorState st;
        QWidget main;
        auto* f = new TSymulatorForm(st, &main);
        QVERIFY(f->isWindow());
        QCOMPARE(f->windowType(), Qt::Tool);
        QCOMPARE(f->parentWidget(), &main);
        main.show();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f, kTestWaitMs));
        QVERIFY(f->windowHandle());
        QCOMPARE(f->windowHandle()->transientParent(), main.windowHandle());
    }

    // A modal question that waits for the simulated axis to move (the sign
    // calibration's "touch the arrow") leaves the simulator usable: a click
    // on it works while the question is open, as a click on the main window
    // does not; once the question is gone the window is its main window's
    // tool window again.
    void aModalQuestionLeavesTheWindowUsable_data()
    {
        QTest::addColumn<bool>("windowModal");
        QTest::newRow("application modal") << false;
        QTest::newRow("window modal") << true;
    }

    void aModalQuestionLeavesTheWindowUsable()
    {
        QFETCH(bool, windowModal);
        TSimulatorState st;
        QWidget main;
        auto* naGlownym = new QCheckBox(QStringLiteral("main"), &main);
        auto* f = new TSymulatorForm(st, &main);
        main.setGeometry(0, 0, 400, 300);
        main.show();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kTestWaitMs));
        QVERIFY(QTest::qWaitForWindowExposed(f, kTestWaitMs));
        QCOMPARE(f->windowHandle()->transientParent(), main.windowHandle());
        const bool velocityBefore = f->CheckBox4->isChecked();

        // A click as the window system hands it over, through the window and
        // its modal checks (a click sent to the widget itself would bypass them).
        auto klik = [](QWidget* w) {
            QWidget* okno = w->window();
            QTest::mouseClick(okno->windowHandle(), Qt::LeftButton, {}, w->mapTo(okno, w->rect().center()));
        };
        bool glownyZablokowany = false;
        bool symulatorDziala = false;
        bool pytanieOtwarte = false;
        QDialog pytanie(&main);
        if (windowModal)
            pytanie.setWindowModality(Qt::WindowModal);
        QTimer::singleShot(0, &pytanie, [&] {
            pytanieOtwarte = pytanie.isVisible();
            QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::modalWindow() == pytanie.windowHandle(), kTestWaitMs);
            QVERIFY(QTest::qWaitForWindowExposed(&pytanie, kTestWaitMs));
            const bool przed = naGlownym->isChecked();
            klik(naGlownym);
            glownyZablokowany = naGlownym->isChecked() == przed;
            klik(f->CheckBox4);
            symulatorDziala = f->CheckBox4->isChecked() != velocityBefore;
            pytanie.accept();
        });
        pytanie.exec();
        QVERIFY(pytanieOtwarte);
        QVERIFY2(glownyZablokowany, "the question does not block its main window: the test proves nothing");
        QVERIFY(symulatorDziala);
        QTRY_COMPARE_WITH_TIMEOUT(f->windowHandle()->transientParent(), main.windowHandle(), kTestWaitMs);
        QVERIFY(f->isVisible());
    }

    void statusBoxesSetTheStatusWord_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("flagi");
        // The window starts with a ready head (stabilised, signal, on:
        // 0x1009); a click toggles its box. Instrument error also keeps the
        // signal box ticked.
        QTest::newRow("instrument error") << "CheckBox1" << 0x1019;
        QTest::newRow("stabilizacja_warning") << "CheckBox2" << 0x1809;
        QTest::newRow("stabilizacja") << "CheckBox3" << 0x1008;
        QTest::newRow("predkosc") << "CheckBox4" << 0x1109;
        QTest::newRow("sygnal") << "CheckBox5" << 0x1001;
        QTest::newRow("glowica on/off") << "CheckBox6" << 0x0009;
        QTest::newRow("wibracje error") << "CheckBox7" << 0x1409;
    }

    void statusBoxesSetTheStatusWord()
    {
        QFETCH(QString, box);
        QFETCH(int, flagi);
        TSimulatorState st;
        st.HeadFlags = 0xFFFF;  // the window publishes its own boxes at once
        TSymulatorForm f(st);
        QCOMPARE(int(st.HeadFlags.load()), 0x1009);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        auto* b = f.findChild<QCheckBox*>(box);
        QVERIFY(b);
        const bool was = b->isChecked();
        // On the box itself: a wide window leaves the middle of the widget
        // beyond a short caption, where a click does nothing.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect kratka = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b);
        QTest::mouseClick(b, Qt::LeftButton, {}, kratka.center());
        QCOMPARE(b->isChecked(), !was);
        QCOMPARE(int(st.HeadFlags.load()), flagi);
        QCOMPARE(int(f.ustawflagi()), flagi);
    }

    void everyBoxTogetherAndInstrumentErrorClearsVelocity()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        f.CheckBox5->setChecked(false);
        for (QCheckBox* b : {f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox6, f.CheckBox7})
            b->setChecked(true);
        QCOMPARE(int(st.HeadFlags.load()), 0x1D01);
        f.CheckBox5->setChecked(false);
        f.CheckBox1->click();
        QVERIFY(!f.CheckBox4->isChecked());
        QVERIFY(f.CheckBox5->isChecked());
        QCOMPARE(int(st.HeadFlags.load()), 0x1C19);
        f.CheckBox1->click();  // unticking runs the same handler
        QVERIFY(f.CheckBox5->isChecked());
        QCOMPARE(int(st.HeadFlags.load()), 0x1C09);
        f.CheckBox3->setChecked(false);
        QCOMPARE(int(st.HeadFlags.load()), 0x1C08);
    }

    // The remote input button is one press of the head's input: the status
    // word stays as the boxes say, the press waits for the next single sample.
    void remoteInputButtonPressesOnce()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        QVERIFY(f.RemoteInputButton->isVisible() && f.RemoteInputButton->isEnabled());
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("RemoteInputButton")), f.RemoteInputButton);
        QVERIFY(!st.RemoteInput.load());
        QTest::mouseClick(f.RemoteInputButton, Qt::LeftButton);
        QVERIFY(st.RemoteInput.load());
        QCOMPARE(int(st.HeadFlags.load()), 0x1009);
    }

    void beamPowerSliders()
    {
        TSimulatorState st;
        TSymulatorForm f(st);
        QCOMPARE(f.MocXTrackBar->minimum(), 0);
        QCOMPARE(f.MocXTrackBar->maximum(), 255);
        f.MocXTrackBar->setValue(200);
        f.MocYTrackBar->setValue(37);
        QCOMPARE(int(st.PowerX.load()), 200);
        QCOMPARE(int(st.PowerY.load()), 37);
        f.MocXTrackBar->setValue(999);  // clamped by the slider
        QCOMPARE(int(st.PowerX.load()), 255);
    }

    void simulatorShowsAndHidesTheWindow()
    {
        TSimulatorState st;
        auto* f = new TSymulatorForm(st);
        TSymulatorFormWindow w(f);
        QVERIFY(f->isHidden());
        w.ShowSimulator();
        QVERIFY(f->isVisible());
        w.HideSimulator();
        QVERIFY(f->isHidden());

        // From another thread the call waits for the main thread's loop.
        std::thread t([&w] { w.ShowSimulator(); });
        t.join();
        QVERIFY(f->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(f->isVisible(), kTestWaitMs);

        delete f;
        w.ShowSimulator();  // the window is gone: nothing happens
        w.HideSimulator();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestSimulatorForm)
#include "test_simulatorform.moc"
