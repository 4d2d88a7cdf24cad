// A modal window shown while a window that stays on top is up (the interval
// recorder) is on top as well, so it is never behind the window it blocks;
// without such a window it is left as it was made.

#include "ui/modalabove.h"

#include "platform/filedialog/filedialog.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

using namespace zyl;

namespace {

// Runs `dialog` modally; while it is up, reads whether its platform window
// stays on top and is made for `above` (a window manager keeps such a window
// over the one it is made for, whatever window it belongs to), then closes it.
bool shownOnTop(QDialog& dialog, const QWidget& above)
{
    bool onTop = false;
    bool seen = false;
    // Looked at once the dialog is up, and closed then: a check that gave up
    // before the dialog showed would leave exec() waiting for ever.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible())
            return;
        look.stop();
        seen = true;
        const QWindow* w = dialog.windowHandle();
        onTop = w && (w->flags() & Qt::WindowStaysOnTopHint) && w->transientParent() == above.windowHandle();
        dialog.reject();
    });
    look.start();
    dialog.exec();
    return seen && onTop;
}

} // namespace

class TestModalAbove : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallModalAboveFilter(); }

    void modalsGoAboveAWindowThatStaysOnTop_data()
    {
        QTest::addColumn<bool>("toolWindowUp");
        QTest::newRow("recorder up") << true;
        QTest::newRow("no such window") << false;
    }
    void modalsGoAboveAWindowThatStaysOnTop()
    {
        QFETCH(bool, toolWindowUp);
        QWidget owner;
        owner.show();
        // As the interval recorder is made: a window of its own on top.
        QWidget recorder(&owner, Qt::Window | Qt::WindowStaysOnTopHint);
        if (toolWindowUp)
            recorder.show();

        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                        QStringLiteral("Calc (OpenOffice) could not be started."), QMessageBox::Ok, &owner);
        QCOMPARE(shownOnTop(box, recorder), toolWindowUp);
        QDialog question(&owner);
        QCOMPARE(shownOnTop(question, recorder), toolWindowUp);
        // The program's own file dialog: a plain one would list the last
        // folder any dialog of this user visited, /proc too, and hang there.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TFileDialog save(&owner, QString(), folder.path());
        QCOMPARE(shownOnTop(save, recorder), toolWindowUp);
        // The recorder's own question stays made for the recorder.
        if (toolWindowUp) {
            QDialog own(&recorder);
            QVERIFY(shownOnTop(own, recorder));
        }
        // A window that is not modal is left where the window manager puts it.
        QWidget other(&owner, Qt::Window);
        other.show();
        QVERIFY(!(other.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    }
};

QTEST_MAIN(TestModalAbove)
#include "test_modalabove.moc"
