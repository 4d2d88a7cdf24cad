/*
 * Checks the machine data window against a record it edits: filling from the record, writing back
 * on Apply, leaving it alone on cancel, and the handling of Enter in the edits and the notes. Most
 * tests build the form on a local record and drive its widgets directly. The last one goes through
 * DaneMaszynaOn, which blocks in a modal loop, so whenShown has to be armed before the call. The
 * language settings are global and set once for the run, while the capture mode is reset before
 * each test because it decides how many note lines Enter may make.
 */
#include "tests/support/waits.h"
#include "ui/dialogs/danemaszyna.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/language.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringEncoder>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include "tests/support/shipped_language.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtGui/QTextCursor>
#include <QtWidgets/QPushButton>

#include <functional>

using namespace zyl;

namespace {

// A record with every kind of value the window has to carry: letters outside ASCII, text that
// looks like markup, and empty notes between filled ones. Each call builds a new one, so a test
// can compare its edited record with an untouched copy.
TDane_Maszyna sampleRecord()
{
    TDane_Maszyna r;
    r.Wersja = QStringLiteral("MACHINE_DATA_NEW_VERSION_V3");
    r.Dane = QStringLiteral("7");
    r.Nazwa = QStringLiteral("Frezarka");
    r.Nr_Seryjny = QStringLiteral("SN-1");
    r.Operator = QStringLiteral("Józef");
    r.Firma = QStringLiteral("Zakład Łódź");
    r.Data = QStringLiteral("5/03/2024 14:07:09");
    r.Os = QStringLiteral("X");
    r.Temperatura_Powietrza = QStringLiteral("20.10 - 20.40 \u00B0C");
    r.Temperatura_Materialu = QStringLiteral("<b>19.90</b> \u00B0C");
    r.Wilgotnosc = QStringLiteral("45 - 47 %");
    r.Cisnienie = QStringLiteral("1012.9 - 1013.2 hPa");
    r.Temperatura_Odniesienia = QStringLiteral("20.00 \u00B0C");
    // The gaps at indexes 1 and 3 matter. The memo shows three lines, so after Apply the notes
    // move up to indexes 0 to 2.
    r.Informacje = {QStringLiteral("first"), QString(), QStringLiteral("third"), QString(),
                    QStringLiteral("fifth")};
    return r;
}

// Finds the caption of an edit through the buddy link, so the tests need no label names. Returns
// null when no label points at the widget.
QLabel* buddyOf(QWidget* window, QWidget* w)
{
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == w)
            return l;
    return nullptr;
}

} // namespace

// The private helper drives the modal window, and the slots are the tests. Language errors gather
// over the whole run and are judged once, in cleanupTestCase.
class TestDaneMaszyna : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_languageErrors;

    // Runs `step` on the modal dialog once it shows (inside its own loop).
    void whenShown(std::function<void(TDaneMaszynaForm*)> step)
    {
        // A polling timer is needed because the opening function returns only after the window
        // closes. The timer's events are delivered by the dialog's own loop.
        auto* timer = new QTimer(this);
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [timer, step] {
            TDaneMaszynaForm* f = DaneMaszynaForm().data();
            if (!f || !f->isVisible())
                return;
            // Stopped before the step runs: the step may process events, and a second timeout
            // would then run it again.
            timer->stop();
            // The timer is still emitting its signal here, so it can't be deleted directly.
            timer->deleteLater();
            // The step may close the window and so destroy it. The guard turns null in that case,
            // where the plain pointer would dangle.
            QPointer<TDaneMaszynaForm> guard(f);
            step(f);
            // A failed check inside the step must not leave the loop running.
            if (guard && guard->isVisible())
                guard->reject();
        });
        timer->start();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The shipped English file, so the test also proves that every
        // caption key of this window finds its component.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        // Errors are only collected here, since a check that fails inside this callback would
        // return from the lambda and not from the test.
        SetLanguageErrorReporter(
            [this](const QString&, const QString& t) { m_languageErrors << t; });
        Jezyk_ID = QStringLiteral("en");
    }

    void cleanupTestCase()
    {
        // Folders and reporter are reset before the check. The reporter captures this, and a
        // failing QVERIFY returns at once and would leave it installed.
        SetLanguageFolders({});
        SetLanguageErrorReporter({});
        QVERIFY(m_languageErrors.isEmpty());
    }

    // The line limit test changes this global, so each test starts again from the same mode.
    void init() { activeCaptureMode = TCaptureMode::intro; }

    void fillsFromRecordInTheCurrentLanguage()
    {
        TDane_Maszyna rec = sampleRecord();
        TDaneMaszynaForm f(rec);

        QCOMPARE(f.windowTitle(), QStringLiteral("Machine data"));
        QCOMPARE(buddyOf(&f, f.TypMaszynyEdit)->text(), QStringLiteral("Machine type"));
        QCOMPARE(buddyOf(&f, f.FirmaEdit)->text(), QStringLiteral("Company"));
        QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("ParametryPomiaruGroupBox"))->title(),
                 QStringLiteral("Measurement parameters"));
        QCOMPARE(f.ZastosujButton->text(), QStringLiteral("&Apply"));

        QCOMPARE(f.TypMaszynyEdit->text(), rec.Nazwa);
        QCOMPARE(f.NumerSeryjnyEdit->text(), rec.Nr_Seryjny);
        QCOMPARE(f.OsEdit->text(), rec.Os);
        QCOMPARE(f.OperatorEdit->text(), rec.Operator);
        QCOMPARE(f.FirmaEdit->text(), rec.Firma);
        QCOMPARE(f.DataPomiaruValueLabel->text(), rec.Data);
        QCOMPARE(f.WilgotnoscValueLabel->text(), rec.Wilgotnosc);
        QCOMPARE(f.CisnienieValueLabel->text(), rec.Cisnienie);
        QCOMPARE(f.TemperaturaPowietrzaValueLabel->text(), rec.Temperatura_Powietrza);
        QCOMPARE(f.TemperaturaMaterialuValueLabel->text(), rec.Temperatura_Materialu);
        // The sample holds a <b> tag. With automatic format detection the label could take it for
        // markup and hide the tag from the user.
        QCOMPARE(f.TemperaturaMaterialuValueLabel->textFormat(), Qt::PlainText);
        // Empty notes are skipped.
        QCOMPARE(f.InformacjeMemo->toPlainText(), QStringLiteral("first\nthird\nfifth"));
    }

    void applyWritesTheEditsBack()
    {
        TDane_Maszyna rec = sampleRecord();
        TDaneMaszynaForm f(rec);
        f.TypMaszynyEdit->setText(QStringLiteral("Tokarka"));
        f.NumerSeryjnyEdit->setText(QStringLiteral("SN-2"));
        f.OsEdit->setText(QStringLiteral("Z"));
        f.OperatorEdit->setText(QStringLiteral("Ewa"));
        f.FirmaEdit->setText(QString());
        // Six lines for five notes. The blank third line keeps its place as an empty note, so "d"
        // stays at index 3, and "sixth" has no slot and is dropped.
        f.InformacjeMemo->setPlainText(QStringLiteral("a\nb\n\nd\ne\nsixth"));
        QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);

        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Built from a fresh sample with only the edited fields changed, so the comparison also
        // catches a field that Apply should have left alone.
        TDane_Maszyna want = sampleRecord();
        want.Nazwa = QStringLiteral("Tokarka");
        want.Nr_Seryjny = QStringLiteral("SN-2");
        want.Os = QStringLiteral("Z");
        want.Operator = QStringLiteral("Ewa");
        want.Firma = QString();
        want.Informacje = {QStringLiteral("a"), QStringLiteral("b"), QString(),
                           QStringLiteral("d"), QStringLiteral("e")};
        QVERIFY(rec == want);  // conditions, reference temperature and Dane kept

        // Fewer memo lines than notes: the rest become empty.
        f.InformacjeMemo->setPlainText(QStringLiteral("only"));
        // The form was never shown, so it can be applied a second time, and it still writes to the
        // same record.
        QTest::mouseClick(f.ZastosujButton, Qt::LeftButton);
        QCOMPARE(rec.Informacje[0], QStringLiteral("only"));
        for (int k = 1; k < 5; ++k)
            QCOMPARE(rec.Informacje[std::size_t(k)], QString());
    }

    void cancelLeavesTheRecord_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("close") << 2;
    }

    void cancelLeavesTheRecord()
    {
        QFETCH(int, how);
        TDane_Maszyna rec = sampleRecord();
        TDaneMaszynaForm f(rec);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        // Both an edit and the memo are changed, so a write-back from either would show in the
        // record.
        f.TypMaszynyEdit->setText(QStringLiteral("changed"));
        f.InformacjeMemo->setPlainText(QStringLiteral("changed"));
        if (how == 0)
            QTest::mouseClick(f.AnulujButton, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(rec == sampleRecord());
    }

    // Enter in any edit applies the window, as in every dialog, with what
    // was typed; in the notes it makes a new line and, at the line limit,
    // does nothing, but never closes the window.
    void enterApplies()
    {
        // Ties an edit, by object name, to the record field it must fill. The field is a member
        // pointer, read later as rec.*c.field.
        struct Case {
            const char* edit;
            QString TDane_Maszyna::*field;
            Qt::Key key;
        };
        // Key_Return is the main Enter key and Key_Enter the one on the keypad. Qt reports them as
        // different keys, so both appear among the cases.
        const Case cases[] = {
            {"TypMaszynyEdit", &TDane_Maszyna::Nazwa, Qt::Key_Return},
            {"NumerSeryjnyEdit", &TDane_Maszyna::Nr_Seryjny, Qt::Key_Return},
            {"OsEdit", &TDane_Maszyna::Os, Qt::Key_Enter},
            {"OperatorEdit", &TDane_Maszyna::Operator, Qt::Key_Return},
            {"FirmaEdit", &TDane_Maszyna::Firma, Qt::Key_Enter},
        };
        for (const Case& c : cases) {
            // Declared before the form that refers to it, so it is destroyed after the form. Each
            // case needs its own pair, because Enter closes the window.
            TDane_Maszyna rec = sampleRecord();
            TDaneMaszynaForm f(rec);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
            auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(c.edit));
            QVERIFY2(e, c.edit);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("SN-77"));
            QTest::keyClick(e, c.key);
            QVERIFY2(!f.isVisible(), c.edit);
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(rec.*c.field, QStringLiteral("SN-77"));
        }

        TDane_Maszyna rec = sampleRecord();
        TDaneMaszynaForm f(rec);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
        f.InformacjeMemo->setFocus();
        // The memo opens with three lines: first, third and fifth. The new line at the end is
        // therefore the fourth, which is the limit in the intro mode set by init().
        f.InformacjeMemo->moveCursor(QTextCursor::End);
        QTest::keyClick(f.InformacjeMemo, Qt::Key_Return);
        QTest::keyClicks(f.InformacjeMemo, QStringLiteral("fourth"));
        QVERIFY(f.isVisible());
        QTest::keyClick(f.InformacjeMemo, Qt::Key_Enter);  // the fifth line of four
        QVERIFY(f.isVisible());
        QCOMPARE(f.InformacjeMemo->toPlainText(), QStringLiteral("first\nthird\nfifth\nfourth"));
        // Enter in an edit applies the notes as well, not just the field that has the focus.
        QTest::keyClick(f.OsEdit, Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(rec.Informacje[3], QStringLiteral("fourth"));
    }

    void enterStopsAtTheLineLimit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("limit");
        // The mode goes through the table as an int and is cast back in the test, so the enum
        // needs no metatype. Both diagonal modes allow three lines, the other two rows four.
        QTest::newRow("positioning") << int(TCaptureMode::positioning) << 4;
        QTest::newRow("DP") << int(TCaptureMode::diagonal) << 3;
        QTest::newRow("dynamic") << int(TCaptureMode::none) << 4;
        QTest::newRow("DP3D") << int(TCaptureMode::diagonal3D) << 3;
    }

    void enterStopsAtTheLineLimit()
    {
        QFETCH(int, mode);
        QFETCH(int, limit);
        // The constructor receives only the record, so the form can learn the mode from this
        // global alone. It is set before the form exists.
        activeCaptureMode = static_cast<TCaptureMode>(mode);
        TDane_Maszyna rec;
        TDaneMaszynaForm f(rec);
        QPlainTextEdit* memo = f.InformacjeMemo;
        QStringList want;
        // Types L1 to L6 with Enter after each, using the two Enter keys in turn. Past the limit
        // Enter adds nothing, so with limit 4 the text becomes L1, L2, L3 and L4L5L6 on four
        // lines.
        for (int i = 1; i <= 6; ++i) {
            QTest::keyClicks(memo, QStringLiteral("L%1").arg(i));
            QTest::keyClick(memo, i % 2 ? Qt::Key_Return : Qt::Key_Enter);
        }
        // Lines beyond the limit run on in the last line.
        for (int i = 1; i <= limit; ++i)
            want << QStringLiteral("L%1").arg(i);
        for (int i = limit + 1; i <= 6; ++i)
            want.last() += QStringLiteral("L%1").arg(i);
        QCOMPARE(memo->toPlainText(), want.join(u'\n'));

        // Enter is taken again once a line is gone.
        QTest::keyClick(memo, Qt::Key_Up);
        // With limit 4 the cursor is now at the end of L3. Two Backspaces clear that line and the
        // third removes its break, leaving three lines, so one more Enter fits.
        QTest::keyClick(memo, Qt::Key_End);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);  // joins two lines
        QCOMPARE(memo->document()->blockCount(), limit - 1);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->document()->blockCount(), limit);
    }

    void openingFunctionShowsModallyAndFreesTheWindow()
    {
        TDane_Maszyna rec = sampleRecord();
        // Starts as true, so the later check passes only if the nested call really ran and
        // returned false.
        bool nestedResult = true;
        // Capturing by reference works because this function is blocked in DaneMaszynaOn while the
        // step runs, so its locals are still alive.
        whenShown([&](TDaneMaszynaForm* f) {
            QVERIFY(f->isModal());
            nestedResult = DaneMaszynaOn(rec);  // already open: not a second loop
            f->OsEdit->setText(QStringLiteral("Y"));
            QTest::mouseClick(f->ZastosujButton, Qt::LeftButton);
        });
        QVERIFY(DaneMaszynaOn(rec));
        QVERIFY(!nestedResult);
        QCOMPARE(rec.Os, QStringLiteral("Y"));
        QVERIFY(!Is_Form(DaneMaszynaForm()));

        // The next call builds a new window; cancelling still counts as shown.
        TDaneMaszynaForm* first = nullptr;
        // The pointer kept in this step only shows that the step ran. The window is gone by the
        // time it is checked, so it is compared with null and not followed.
        whenShown([&](TDaneMaszynaForm* f) {
            first = f;
            QCOMPARE(f->OsEdit->text(), QStringLiteral("Y"));
            f->OsEdit->setText(QStringLiteral("W"));
            QTest::mouseClick(f->AnulujButton, Qt::LeftButton);
        });
        QVERIFY(DaneMaszynaOn(rec));
        QVERIFY(first != nullptr);
        QCOMPARE(rec.Os, QStringLiteral("Y"));
        QVERIFY(!Is_Form(DaneMaszynaForm()));
    }
};

QTEST_MAIN(TestDaneMaszyna)
#include "test_danemaszyna.moc"
