/*
 * Drives the small modal dialogs and the progress window with real Qt clicks and key presses, then
 * checks what they show, return and store. A modal test first queues a lambda with gdyOtwarte and
 * then makes the blocking call. The lambda runs inside the dialog's own event loop, copies what it
 * sees into locals of the test and closes the dialog, and the locals are checked once the call
 * returns. The dialogs reach the program through one shared Host, and init() resets it before a
 * test or data row runs. Units, settings and the straightness grid are globals, so they must be
 * set before a dialog is built.
 */
#include "tests/support/waits.h"
#include "ui/dialogs/smalldialogs.h"

#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/units.h"
#include "tests/support/shipped_language.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

using namespace zyl;

namespace {

// Answers the dialogs from plain fields, so a test sets up a situation by assigning to them before
// the dialog opens. The defaults are the state a test row starts from, because init() assigns a
// fresh Host.
struct Host : ISmallDialogsHost {
    // Not owned: tests point it at a widget on their own stack and null it before that widget goes
    // out of scope.
    QWidget* okno = nullptr;
    bool rotary = false;
    double start = 0.0;
    bool mirrored = false;
    double dlugosc = 100.0;
    bool automat = false;
    double posuw = 0.0;

    QWidget* OwnerWindow() override { return okno; }
    bool IsRotaryPresent() override { return rotary; }
    // Reflects about `start`. The same formula works in both directions: with start 100, 30
    // becomes 170 and 170 becomes 30 again.
    double PozKorygujWyswietlanie(double v) override { return mirrored ? 2.0 * start - v : v; }
    // A writable reference: the dialog puts its accepted length straight into `dlugosc`, where the
    // tests read it afterwards.
    double& Dlugosc_Podstawka() override { return dlugosc; }
    bool AutomaticAccept() override { return automat; }
    double Predkosc_Posuwu() override { return posuw; }
};

// Runs `operatorActs` once the modal window is up (inside its event loop).
void gdyOtwarte(std::function<void()> operatorActs)
{
    // A zero timer fires when an event loop next runs, which here is the modal dialog's own, so
    // this must be queued before the blocking call. Lambdas may capture the test's locals by
    // reference because that call does not return before the dialog closes. The lambda therefore
    // has to close it.
    QTimer::singleShot(0, qApp, std::move(operatorActs));
}

// The operator replaces the edit's text by typing.
void wpisz(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    // Clears the edit even when `text` is empty, which is how the "emptied" row of trim() gets an
    // empty field. Real key events also pass through the edit's own filtering: "1x2" ends up as
    // 12.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// The note a number edit shows in `window`; empty when none shows.
QString notatka(QWidget* window)
{
    auto* l = window->findChild<QLabel*>(QStringLiteral("RealSpinEditHint"));
    return l && l->isVisible() ? l->text() : QString();
}

// What a dialog showed when the operator's first click or Enter did not
// close it: an edit's number changed, with its note.
struct Zatrzymanie {
    // True when the dialog was still visible after the first act.
    bool held = false;
    QString note;
    // The edit's text at that moment; it stays empty when the dialog closed at once.
    QString text;
};

// Clicks `button` (or presses Enter in `edit` when no button is given); a
// dialog held open by a changed number is looked at and the act repeated.
Zatrzymanie zatwierdz(QDialog* d, QPushButton* button, QLineEdit* edit)
{
    Zatrzymanie z;
    // One act for both uses, so that the repeat is the very same click or key press as the first.
    const auto act = [&] {
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(edit, Qt::Key_Return);
    };
    // The act may close and destroy the dialog, so it is watched through a QPointer, which turns
    // null instead of dangling.
    QPointer<QDialog> okno = d;
    act();
    // Note and text are read before the act is repeated, since the second act is meant to close
    // the window that holds them.
    if (okno && okno->isVisible()) {
        z.held = true;
        z.note = notatka(okno);
        z.text = edit->text();
        act();
    }
    return z;
}

} // namespace

// Qt Test runs a slot once for each row of its _data slot, with init() before and cleanup() after
// the row. Tests that change Kat_Unit or Prostoliniowosc_Metoda put them back themselves, because
// init() does not touch those.
class TestSmallDialogs : public QObject {
    Q_OBJECT

    Host host;

private Q_SLOTS:
    void initTestCase()
    {
        // Folder and language are set before WczytajJezyk reads them. The titles and notes
        // expected further down are the English ones.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        Jezyk_ID = QStringLiteral("en");
        setSmallDialogsHost(&host);
        // The message texts load with the first localised window.
        QWidget w;
        w.setObjectName(QStringLiteral("MainForm"));
        QVERIFY(WczytajJezyk(&w));
        // Without this check a later comparison of a window title with this text could pass with
        // both sides empty.
        QVERIFY(!WyswietlString(QStringLiteral("BriskProcessingMsg")).isEmpty());
    }
    void cleanupTestCase()
    {
        // The host is a member of this test object, so it is unregistered while it still exists.
        setSmallDialogsHost(nullptr);
        SetLanguageFolders({});
    }
    void init()
    {
        host = Host{};
        Dystans_Unit.store(_mm);
        Is_Rotary_Pomiar.store(false);
    }
    // KomunikatOff ends one level at a time: a test that stopped inside two nested opens needs two
    // calls before LevelMessage() is 0.
    void cleanup()
    {
        // A failed check must not leave a window open for the next test.
        while (LevelMessage() > 0)
            KomunikatOff();
    }

    // ------------------------------------------------------------ progress

    void progressRange_data()
    {
        // Ranges up to 20000 become the bar's maximum unchanged. Larger ones are divided by 100
        // and the remainder dropped: 20001 gives 200 and 160667 gives 1606.
        QTest::addColumn<int>("zakres");
        QTest::addColumn<int>("max");
        QTest::newRow("small") << 7 << 7;
        QTest::newRow("limit") << 20000 << 20000;
        QTest::newRow("above") << 20001 << 200;
        QTest::newRow("long") << 160667 << 1606;
    }
    void progressRange()
    {
        QFETCH(int, zakres);
        QFETCH(int, max);
        KomunikatOn(zakres, false);
        // The QPointer shows that the window is already destroyed when KomunikatOff returns, not
        // merely hidden.
        QPointer<TKomunikatForm> f = KomunikatForm();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->KomunikatALProgressBar->Min(), 0);
        QCOMPARE(f->KomunikatALProgressBar->Max(), max);
        QCOMPARE(f->KomunikatALProgressBar->Position(), 0);
        QVERIFY(!f->KomunikatALProgressBar->isHidden());
        QVERIFY(f->ProgressBar->isHidden());
        KomunikatOff();
        QVERIFY(f.isNull());
        QCOMPARE(LevelMessage(), 0);
    }

    // With a range of 3, four steps leave the bar at 3 and 100%, so a caller that counts one step
    // too many does not push it past its end.
    void progressStepsStopAtTheEnd()
    {
        KomunikatOn(3, false);
        // Valid only until KomunikatOff below, which destroys the window and this bar with it.
        TALProgressBar* bar = KomunikatForm()->KomunikatALProgressBar;
        Dodaj();
        Dodaj();
        QCOMPARE(bar->Position(), 2);
        Dodaj();
        Dodaj();  // one step too many
        QCOMPARE(bar->Position(), 3);
        QCOMPARE(bar->PosText(), QStringLiteral("100%"));
        KomunikatOff();
        Dodaj();  // no window: nothing happens
        QVERIFY(!Is_Form(KomunikatForm()));
    }

    void progressMarquee()
    {
        // With true as the second argument the window shows ProgressBar and hides the stepped bar;
        // progressRange checks the reverse for false.
        KomunikatOn(0, true);
        TKomunikatForm* f = KomunikatForm();
        QVERIFY(!f->ProgressBar->isHidden());
        QVERIFY(f->KomunikatALProgressBar->isHidden());
        KomunikatOff();
    }

    // The owner window has to be disabled while progress shows and enabled again after the last
    // close. The first half runs without a rotary axis and expects a blank title, the second with
    // one and expects the message text.
    void progressDisablesMainWindowAndTitles()
    {
        QWidget okno;
        okno.show();
        host.okno = &okno;
        host.rotary = false;
        KomunikatOn(10, false);
        QVERIFY(!okno.isEnabled());
        // No title to read, yet not an empty one: the desktop would show the
        // program's file name in its place.
        QVERIFY(!KomunikatForm()->windowTitle().isEmpty());
        // Together with the check above this pins the title to white space: not empty, yet nothing
        // left once trimmed.
        QCOMPARE(KomunikatForm()->windowTitle().trimmed(), QString());
        // Escape and the window manager's close do not end it.
        QTest::keyClick(KomunikatForm(), Qt::Key_Escape);
        // QWidget::close() returns false when the window refuses its close event.
        QVERIFY(!KomunikatForm()->close());
        QVERIFY(KomunikatForm()->isVisible());
        KomunikatOff();
        QVERIFY(okno.isEnabled());

        host.rotary = true;
        KomunikatOn(10, false);
        QCOMPARE(KomunikatForm()->windowTitle(), WyswietlString(QStringLiteral("BriskProcessingMsg")));
        KomunikatOff();
        QVERIFY(okno.isEnabled());
        host.okno = nullptr;
    }

    // An inner open takes over the same window and the inner close gives the outer run its range
    // and position back. Here the bar goes from 2 of 4 to 0 of 300 (30000 / 100) and back to 2 of
    // 4.
    void progressNesting()
    {
        QWidget okno;
        okno.show();
        host.okno = &okno;
        // A run list of 4 with a long pass inside its second run.
        IProgressSink& sink = messageProgressSink();
        sink.open(4, false);
        QPointer<TKomunikatForm> f = KomunikatForm();
        QVERIFY(!okno.isEnabled());
        sink.step();
        sink.step();
        sink.open(30000, false);
        QCOMPARE(KomunikatForm(), f.data());
        QCOMPARE(f->KomunikatALProgressBar->Max(), 300);
        QCOMPARE(f->KomunikatALProgressBar->Position(), 0);
        // This step counts for the inner run alone: after the inner close the outer position is
        // still 2, not 3.
        sink.step();
        sink.processEvents();
        sink.close();  // inner close: the window stays for the other runs
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!okno.isEnabled());
        QCOMPARE(LevelMessage(), 1);
        QCOMPARE(f->KomunikatALProgressBar->Max(), 4);
        QCOMPARE(f->KomunikatALProgressBar->Position(), 2);
        sink.step();
        QCOMPARE(f->KomunikatALProgressBar->Position(), 3);
        sink.close();  // outer close hides and frees it
        QVERIFY(f.isNull());
        QVERIFY(okno.isEnabled());
        sink.close();  // an extra close is harmless
        QCOMPARE(LevelMessage(), 0);
        // The next open builds a fresh window.
        KomunikatOn(5, false);
        QVERIFY(KomunikatForm());
        QCOMPARE(KomunikatForm()->KomunikatALProgressBar->Position(), 0);
        // Level 1 also proves that the surplus close above did not take the counter below zero;
        // otherwise this open would have brought it to 0.
        QCOMPARE(LevelMessage(), 1);
        KomunikatOff();
        host.okno = nullptr;
    }

    // KomunikatOff may be called from a worker thread, but the window must be destroyed in the GUI
    // thread. join() returns before the main event loop has run again, so the window still exists
    // on the next line. The waiting check then runs the loop until the close has been carried out.
    void progressClosedFromWorkerThread()
    {
        KomunikatOn(10, true);
        QPointer<TKomunikatForm> f = KomunikatForm();
        std::thread([] { KomunikatOff(); }).join();
        QVERIFY(f);  // not touched by the worker
        QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), kTestWaitMs);
    }

    // ------------------------------------------------------------ target value

    void targetValue_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("expected");
        // Target 30 mm; the mirror about start 100 shows 170.
        QTest::newRow("mm ok") << int(_mm) << false << true << "42.5" << "30.0000" << 42.5;
        QTest::newRow("mm cancel") << int(_mm) << false << false << "42.5" << "30.0000" << 30.0;
        // The typed number is in mirrored terms and is turned back before it is returned: 2 * 100
        // - 150 = 50.
        QTest::newRow("mirrored ok") << int(_mm) << true << true << "150" << "170.0000" << 50.0;
        QTest::newRow("mirrored cancel") << int(_mm) << true << false << "150" << "170.0000" << 30.0;
        // The value goes in and comes out in millimetres whatever unit is shown: 30 / 25.4 shows
        // as 1.181102, and a typed 2 returns 2 * 25.4 = 50.8.
        QTest::newRow("inch ok") << int(_inch) << false << true << "2" << "1.181102" << 50.8;
    }
    void targetValue()
    {
        QFETCH(int, unit);
        QFETCH(bool, mirrored);
        QFETCH(bool, ok);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, expected);
        Dystans_Unit.store(static_cast<TDystans_Unit>(unit));
        host.mirrored = mirrored;
        host.start = 100.0;
        QString seen;
        QString jednostka;
        QString tytul;
        gdyOtwarte([&] {
            TPodajZadanaForm* f = PodajZadanaForm();
            // A failed check in here leaves the lambda, not the test function, which goes on after
            // the dialog call.
            QVERIFY(f);
            // Read before wpisz replaces the text.
            seen = f->WartoscRealSpinEdit->text();
            jednostka = f->JednostkaLabel->text();
            tytul = f->windowTitle();
            wpisz(f->WartoscRealSpinEdit, typed);
            QTest::mouseClick(ok ? f->ZastosujButton : f->AnulujButton, Qt::LeftButton);
        });
        const double r = PodajZadanaOn(30.0);
        // The edit may show a decimal comma, depending on the locale, while the table is written
        // with points.
        QCOMPARE(seen.replace(QLatin1Char(','), QLatin1Char('.')), shown);
        QCOMPARE(jednostka, unit == _mm ? QStringLiteral("mm") : QStringLiteral("inch"));
        QCOMPARE(tytul, QStringLiteral("Enter the new target value"));
        // A small tolerance, since the unit conversion may round in the last digits; 17
        // significant digits show such a difference in the failure message.
        QVERIFY2(std::abs(r - expected) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
        QVERIFY(!Is_Form(PodajZadanaForm()));
    }

    void targetValueUnitSettings_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("max");
        QTest::newRow("mm") << int(_mm) << false << 4 << 1.0 << 50000.0;
        QTest::newRow("inch") << int(_inch) << false << 6 << 1.0 << 50000.0 / 25.4;
        QTest::newRow("asec") << int(_asec) << true << 0 << 10.0 << 50000.0;
        QTest::newRow("urad") << int(_aurad) << true << 0 << 10.0 << 50000.0;
        QTest::newRow("deg") << int(_dyst_deg) << true << 3 << 1.0 << 50000.0;
    }
    void targetValueUnitSettings()
    {
        QFETCH(int, unit);
        QFETCH(bool, rotary);
        QFETCH(int, precision);
        QFETCH(double, step);
        QFETCH(double, max);
        // Angular units live in Kat_Unit and linear ones in Dystans_Unit; Is_Rotary_Pomiar tells
        // the form which of the two applies. All of this must be set before the form is
        // constructed below, as the form is never opened here.
        if (rotary)
            Kat_Unit.store(static_cast<TDystans_Unit>(unit));
        else
            Dystans_Unit.store(static_cast<TDystans_Unit>(unit));
        Is_Rotary_Pomiar.store(rotary);
        TPodajZadanaForm f;
        QCOMPARE(f.WartoscRealSpinEdit->Precision(), precision);
        QCOMPARE(f.WartoscRealSpinEdit->Increment(), step);
        QVERIFY(std::abs(f.WartoscRealSpinEdit->MaxValue() - max) < 1e-9);
        // The range is symmetric, so the minimum plus the maximum must come to zero.
        QVERIFY(std::abs(f.WartoscRealSpinEdit->MinValue() + max) < 1e-9);
        // Put back for the tests that follow, since init() resets Dystans_Unit but not this one.
        Kat_Unit.store(_asec);
    }

    // ------------------------------------------------------------ run source

    void runSource_data()
    {
        // Holds a button's object name, or one of two special values: empty closes the window and
        // "Escape" presses that key. Both must give the same result as the cancel button.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("measurement") << "PomiarButton" << int(_cykl_pomiar);
        QTest::newRow("file") << "PlikButton" << int(_cykl_plik);
        QTest::newRow("cancel") << "AnulujButton" << int(_cykl_none);
        QTest::newRow("close box") << "" << int(_cykl_none);
        QTest::newRow("escape") << "Escape" << int(_cykl_none);
    }
    void runSource()
    {
        QFETCH(QString, button);
        QFETCH(int, expected);
        QString tytul;
        gdyOtwarte([&] {
            TWstawCyklForm* f = WstawCyklForm();
            QVERIFY(f);
            tytul = f->windowTitle();
            if (button.isEmpty())
                f->close();
            else if (button == QLatin1String("Escape"))
                QTest::keyClick(f, Qt::Key_Escape);
            else
                QTest::mouseClick(f->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        QCOMPARE(int(WstawCyklOn()), expected);
        QCOMPARE(tytul, QStringLiteral("Select the source of the added run"));
        QVERIFY(!Is_Form(WstawCyklForm()));
    }

    // ------------------------------------------------------------ base length

    void baseLength_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        // The grid interval expected afterwards: the accepted length, or the 50 set before opening
        // when the dialog is cancelled.
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("note");  // a number changed: the dialog stays with it
        // Clicking OK and pressing Enter in the edit must behave alike, so the accepting rows
        // exist in both forms.
        for (bool enter : {false, true}) {
            const char* jak = enter ? "Enter" : "click";
            QTest::addRow("ok, %s", jak) << true << "250" << 250.0 << 250.0 << enter << QString();
            QTest::addRow("above range, %s", jak)
                << true << "900" << 500.0 << 500.0 << enter << "900.0 lies outside 0.1 .. 500.0: 500.0 is taken.";
            // A typed 0 is raised to the lower limit 0.1. The note quotes the typed number with
            // the edit's one decimal, hence "0.0".
            QTest::addRow("zero, %s", jak)
                << true << "0" << 0.1 << 0.1 << enter << "0.0 lies outside 0.1 .. 500.0: 0.1 is taken.";
            QTest::addRow("exponent, %s", jak)
                << true << "1e9" << 500.0 << 500.0 << enter << "1000000000.0 lies outside 0.1 .. 500.0: 500.0 is taken.";
        }
        // A refusal leaves the run's step from the parameters dialog.
        QTest::newRow("cancel") << false << "250" << 100.0 << 50.0 << false << QString();
        // Cancel drops a changed number at once.
        QTest::newRow("cancel over a changed number") << false << "900" << 100.0 << 50.0 << false << QString();
    }
    void baseLength()
    {
        QFETCH(bool, ok);
        QFETCH(QString, typed);
        QFETCH(double, expected);
        QFETCH(double, step);
        QFETCH(bool, enter);
        QFETCH(QString, note);
        host.dlugosc = 100.0;
        StraightnessDistanceCoordinate = {0.0, 1000.0, 50.0};
        // No row expects -1, so the check below proves that the dialog stored the length. That
        // holds on cancel too, where the unchanged 100 is expected.
        old_dlugosc_podstawki_wczytaj_plik = -1.0;
        // Starts from a method other than the one the dialog switches to, so that both the switch
        // to _prost_katowa while it is open and the return to _prost_3d afterwards can be seen.
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        int metodaWOknie = -1;
        QString tytul;
        int szerokosc = 0;
        int szerokoscTytulu = 0;
        Zatrzymanie z;
        gdyOtwarte([&] {
            TDlugoscPodstawkaForm* f = DlugoscPodstawkaForm();
            QVERIFY(f);
            metodaWOknie = ProgramSettings().Prostoliniowosc_Metoda;
            tytul = f->windowTitle();
            szerokosc = f->width();
            szerokoscTytulu = TitleWidth(f);
            QCOMPARE(f->WartoscRealSpinEdit->Precision(), 1);
            wpisz(f->WartoscRealSpinEdit, typed);
            // Passing no button makes zatwierdz press Enter in the edit instead.
            z = zatwierdz(f, enter ? nullptr : (ok ? f->ZastosujButton : f->AnulujButton), f->WartoscRealSpinEdit);
        });
        // True is expected in the cancel rows as well, so this result does not tell whether the
        // length was accepted.
        QVERIFY(DlugoscPodstawkaOn());
        // The title shows whole: the window is as wide as it needs.
        QVERIFY2(szerokosc >= szerokoscTytulu, qPrintable(QStringLiteral("%1 < %2").arg(szerokosc).arg(szerokoscTytulu)));
        // A number the dialog changed is shown with its note before the
        // dialog takes it, whether by a click or by Enter.
        QCOMPARE(z.held, !note.isEmpty());
        QCOMPARE(z.note, note);
        // When the dialog is held, the edit already shows the number that will be taken: after
        // typing 900 it reads "500.0".
        if (z.held)
            QCOMPARE(z.text, QString::number(expected, 'f', 1));
        QCOMPARE(metodaWOknie, int(_prost_katowa));
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_3d);
        QCOMPARE(tytul, QStringLiteral("Enter the base length"));
        QCOMPARE(host.dlugosc, expected);
        QCOMPARE(old_dlugosc_podstawki_wczytaj_plik, expected);
        // The points of the next run lie one entered base length apart.
        QCOMPARE(StraightnessDistanceCoordinate.Interval, step);
        QCOMPARE(StraightnessDistanceCoordinate.GetPositionOfPoint(2), 2.0 * step);
        QVERIFY(!Is_Form(DlugoscPodstawkaForm()));
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
    }

    // A base length or a target value shown in the distance unit and
    // accepted as shown comes back as the very value it was, opening after
    // opening; a value typed over it is taken as typed.
    void untouchedValueComesBackExactly_data()
    {
        QTest::addColumn<bool>("target");  // the target value dialog, else the base length
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("value");
        // The _mils rows follow the inch rows in what they expect, because these dialogs show
        // inches for both units.
        const std::pair<const char*, int> jednostki[] = {{"mm", _mm}, {"inch", _inch}, {"mils", _mils}};
        for (bool target : {false, true})
            for (const auto& [nazwa, unit] : jednostki)
                for (double v : {100.0, 300.0, 37.0, 0.1, 12.34567})
                    QTest::addRow("%s, %s, %g", target ? "target" : "base", nazwa, v) << target << unit << v;
    }
    void untouchedValueComesBackExactly()
    {
        QFETCH(bool, target);
        QFETCH(int, unit);
        QFETCH(double, value);
        Dystans_Unit.store(static_cast<TDystans_Unit>(unit));
        host.dlugosc = value;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        // Opens the dialog on `v`, types `typed` unless empty, accepts.
        auto otworz = [&](double v, const QString& typed) {
            gdyOtwarte([&] {
                // The cast gives both branches the common type QDialog*. Edit and button carry the
                // same object names in both dialogs, so they are looked up by name from here on.
                QDialog* d = target ? static_cast<QDialog*>(PodajZadanaForm()) : DlugoscPodstawkaForm();
                QVERIFY(d);
                auto* e = d->findChild<TCustomRealSpinEdit*>(QStringLiteral("WartoscRealSpinEdit"));
                QVERIFY(e);
                if (!typed.isEmpty())
                    wpisz(e, typed);
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ZastosujButton")), Qt::LeftButton);
            });
            // The target dialog returns its value, while the base dialog writes it through the
            // host's reference.
            if (target)
                return PodajZadanaOn(v);
            host.dlugosc = v;
            DlugoscPodstawkaOn();
            return host.dlugosc;
        };
        double v = value;
        for (int otwarcie = 1; otwarcie <= 3; ++otwarcie) {
            // The result is fed into the next opening, so even a tiny drift per opening would
            // show.
            v = otworz(v, QString());
            // Compared with == because QCOMPARE on doubles is a fuzzy comparison and would let a
            // last-digit change pass.
            QVERIFY2(v == value, qPrintable(QStringLiteral("opening %1: %2").arg(otwarcie).arg(v, 0, 'g', 17)));
        }
        // A typed 7 is read in the shown unit: 7 mm, or 7 * 25.4 = 177.8 mm for both _inch and
        // _mils.
        const double wpisane = otworz(value, QStringLiteral("7"));
        QCOMPARE(wpisane, unit == _mm ? 7.0 : Dyst_inch_mm(7.0));
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
    }

    void baseLengthRanges_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("automat");
        QTest::addColumn<double>("posuw");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("mm") << int(_mm) << false << 0.0 << 1 << 0.1 << 500.0;
        QTest::newRow("inch") << int(_inch) << false << 0.0 << 4 << 0.1 / 25.4 << 500.0 / 25.4;
        QTest::newRow("mils shows inch") << int(_mils) << false << 0.0 << 4 << 0.1 / 25.4 << 500.0 / 25.4;
        QTest::newRow("mm auto 6000") << int(_mm) << true << 6000.0 << 1 << 100.0 << 500.0;
        // In automatic mode the lower limit is the feed divided by 60 and rounded up to a whole
        // millimetre: 6000 gives 100, while 6001 gives 100.02 and so 101. The result is kept
        // within 0.1 .. 500, so 60000, which would give 1000, ends at 500.
        QTest::newRow("mm auto 6001") << int(_mm) << true << 6001.0 << 1 << 101.0 << 500.0;
        // No feed set: never below the smallest base.
        QTest::newRow("mm auto 0") << int(_mm) << true << 0.0 << 1 << 0.1 << 500.0;
        // Never above the largest base.
        QTest::newRow("mm auto huge") << int(_mm) << true << 60000.0 << 1 << 500.0 << 500.0;
        // The limit is worked out in millimetres first and converted afterwards: 100 / 25.4.
        QTest::newRow("inch auto 6000") << int(_inch) << true << 6000.0 << 4 << 100.0 / 25.4 << 500.0 / 25.4;
    }
    void baseLengthRanges()
    {
        QFETCH(int, unit);
        QFETCH(bool, automat);
        QFETCH(double, posuw);
        QFETCH(int, precision);
        QFETCH(double, min);
        QFETCH(double, max);
        Dystans_Unit.store(static_cast<TDystans_Unit>(unit));
        host.automat = automat;
        host.posuw = posuw;
        // The constructor takes unit, automatic mode and feed into account, so they are set above,
        // before the form exists.
        TDlugoscPodstawkaForm f;
        QCOMPARE(f.WartoscRealSpinEdit->Precision(), precision);
        QVERIFY2(std::abs(f.WartoscRealSpinEdit->MinValue() - min) < 1e-9,
                 qPrintable(QString::number(f.WartoscRealSpinEdit->MinValue())));
        QVERIFY(std::abs(f.WartoscRealSpinEdit->MaxValue() - max) < 1e-9);
        QCOMPARE(f.JednostkaLabel->text(), unit == _mm ? QStringLiteral("mm") : QStringLiteral("inch"));
    }

    // ------------------------------------------------------------ trim range

    void trim_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("doo");
        QTest::addColumn<bool>("result");
        // The start and, in `k`, the end of the range that the caller's two variables must hold
        // after the call.
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("note");  // the dialog stays with it on the first OK
        QTest::newRow("narrower") << true << "5" << "40" << true << 5 << 40 << QString();
        QTest::newRow("same") << true << "0" << "49" << true << 0 << 49 << QString();
        // Numbers beyond the run are brought to its ends, said before OK
        // takes them; never read as other numbers.
        QTest::newRow("end beyond") << true << "5" << "60" << true << 5 << 49 << "60 lies outside 0 .. 49: 49 is taken.";
        QTest::newRow("exponent") << true << "5" << "1e9" << true << 5 << 49
                                  << "1000000000 lies outside 0 .. 49: 49 is taken.";
        QTest::newRow("too long") << true << "5" << "99999999999" << true << 5 << 49
                                  << "99999999999 lies outside 0 .. 49: 49 is taken.";
        // The text is a valid number, 40.5, but not a whole one; it is rounded to 41 and announced
        // first.
        QTest::newRow("no whole number") << true << "5" << "405e-1" << true << 5 << 41
                                         << "\"405e-1\" is no whole number: 41 is taken.";
        // The edit drops the letter while typing, leaving 12. Nothing was changed at OK, so there
        // is no note.
        QTest::newRow("letter refused") << true << "1x2" << "40" << true << 12 << 40 << QString();
        // A start beyond the end is not taken: the range stays 0 .. 49 and the dialog closes on
        // the first OK without a note.
        QTest::newRow("reversed") << true << "30" << "10" << true << 0 << 49 << QString();
        QTest::newRow("cancel") << false << "5" << "40" << true << 0 << 49 << QString();
        // An emptied edit puts its number back, said before the window
        // closes with it.
        QTest::newRow("emptied") << true << "" << "40" << true << 0 << 40 << "The field is empty: 0 stays.";
        // The edit lets the minus through, but the text as a whole is no number, so the earlier 49
        // stays.
        QTest::newRow("no number") << true << "5" << "4-0" << true << 5 << 49 << "\"4-0\" is no number: 49 stays.";
    }
    void trim()
    {
        QFETCH(bool, ok);
        QFETCH(QString, od);
        QFETCH(QString, doo);
        QFETCH(bool, result);
        QFETCH(int, p);
        QFETCH(int, k);
        QFETCH(QString, note);
        // Passed to the dialog call and updated by it. These starting values are also the limits
        // quoted in the notes.
        int poczatek = 0;
        int koniec = 49;
        QString tytul;
        QString pokazane;
        Zatrzymanie z;
        gdyOtwarte([&] {
            TPrzytnijForm* f = PrzytnijForm();
            QVERIFY(f);
            tytul = f->windowTitle();
            pokazane = f->OdEdit->text() + QLatin1Char('|') + f->DoEdit->text();
            // The start is typed first, so in the "emptied" row the note about it must still show
            // after the end has been typed and OK clicked.
            wpisz(f->OdEdit, od);
            wpisz(f->DoEdit, doo);
            z = zatwierdz(f, ok ? f->OKButton : f->AnulujButton, f->DoEdit);
        });
        // The result is true in every row, cancel included; the outcome is read from `poczatek`
        // and `koniec`.
        QCOMPARE(PrzytnijWynikiOn(poczatek, koniec), result);
        QCOMPARE(z.note, note);
        QCOMPARE(z.held, !note.isEmpty());
        QCOMPARE(pokazane, QStringLiteral("0|49"));
        QCOMPARE(tytul, QStringLiteral("Trim"));
        QCOMPARE(poczatek, p);
        QCOMPARE(koniec, k);
        QVERIFY(!Is_Form(PrzytnijForm()));
    }

    void positioningWarningShowsNothing()
    {
        // No operator step is queued here, so the call has to return by itself, with false.
        QVERIFY(!PositioningWarningOn());
        QVERIFY(QApplication::topLevelWidgets().isEmpty()
                || std::none_of(QApplication::topLevelWidgets().cbegin(),
                                QApplication::topLevelWidgets().cend(),
                                [](QWidget* w) { return w->isVisible(); }));
    }
};

QTEST_MAIN(TestSmallDialogs)
#include "test_smalldialogs.moc"
