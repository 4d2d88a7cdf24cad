// The file managers of the parallelism, squareness, squareness-by-diagonals
// and straightness analysis pages: their folder button opens the program's
// folder dialog, which picks folders only and whose accept button reads
// "InfoWybKat"; the folder accepted there is listed.

#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/straightness/squarenessdiagonalpage.h"
#include "app/pages/straightness/straightnessanalysispage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/filedialog/folderdialog.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using namespace zyl;

namespace {

// What the dialog showed when it came up.
struct Seen {
    bool shown = false;
    QString accept;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool dirsOnly = false;
};

// Answers the next folder dialog with `folder` (or Cancel when empty).
void answerFolderDialog(Seen& seen, const QString& folder)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, folder] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen.shown = true;
        seen.accept = d->labelText(QFileDialog::Accept);
        seen.mode = d->fileMode();
        seen.dirsOnly = d->testOption(QFileDialog::ShowDirsOnly);
        if (folder.isEmpty()) {
            d->reject();
            return;
        }
        // The folder typed into the name field, as an operator may: selectFile
        // leaves the field alone while it has the focus, which a loaded
        // machine gives it at any moment.
        d->setDirectory(folder);
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            seen.accept = QStringLiteral("(no name field)");
            d->reject();
            return;
        }
        name->setText(folder);
        static_cast<QDialog*>(d)->accept(); // the file dialog's own accept, as its button does
    });
    timer->start();
}

} // namespace

class TestFolderDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void folderButtonsAskWithTheSelectFolderCaption_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("parallelism") << 0;
        QTest::newRow("squareness") << 1;
        QTest::newRow("squareness by diagonals") << 2;
        QTest::newRow("straightness analysis") << 3;
    }
    void folderButtonsAskWithTheSelectFolderCaption()
    {
        QFETCH(int, page);
        testsupport::TGlobalState globals;
        globals.keep(ProgramSettings());
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.set(Is_Pomiar_Start, false);
        auto form = std::make_unique<TMainForm>(testsupport::quietHooks());
        ConnectMenuCommands(*form);
        QWidget* strona = nullptr;
        switch (page) {
        case 0:
        case 1: {
            auto* p = form->pageOf<TFlatnessPage>();
            if (page == 0)
                p->controller().RownolegloscBitBtnClick();
            else
                QVERIFY(PoleceniaMenu(*form)->ProstopadloscBitBtnClick());
            strona = p;
            break;
        }
        case 2:
            strona = form->pageOf<TSquarenessDiagonalPage>();
            form->ChangeMeasurementPage(TPage::SquarenessDiagonal);
            break;
        default:
            strona = form->pageOf<TStraightnessAnalysisPage>();
            form->ChangeMeasurementPage(TPage::StraightnessAnalysis);
            break;
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get(), kTestWaitMs));
        auto& przycisk = testsupport::child<QPushButton>(*strona, "FileMgrSelectFolderButton");
        QCOMPARE(przycisk.text(), L("InfoWybKat", "Select folder"));

        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).absolutePath();
        Seen seen;
        answerFolderDialog(seen, folder);
        przycisk.click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.accept, L("InfoWybKat", "Select folder"));
        QCOMPARE(seen.mode, QFileDialog::Directory);
        QVERIFY(seen.dirsOnly);
        QCOMPARE(QDir(testsupport::child<QLineEdit>(*strona, "FileMgrEdit").text()).absolutePath(), folder);

        // Cancel leaves the folder listed as it was.
        Seen cancelled;
        answerFolderDialog(cancelled, QString());
        przycisk.click();
        QVERIFY(cancelled.shown);
        QCOMPARE(QDir(testsupport::child<QLineEdit>(*strona, "FileMgrEdit").text()).absolutePath(), folder);
    }
};

QTEST_MAIN(TestFolderDialogs)
#include "test_folderdialogs.moc"
