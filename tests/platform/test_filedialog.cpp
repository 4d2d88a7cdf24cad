// The program's file dialog: it never starts in a folder of the kernel's own
// (/proc, /sys, /dev) or one that is not there, and it names a file's type
// by its extension, never by reading it: Qt's own dialog reads every file it
// lists to tell its type, and /proc/kmsg blocks its reader for ever.

#include "platform/filedialog/filedialog.h"
#include "platform/filedialog/folderdialog.h"
#include "platform/filedialog/savedialog.h"
#include "tests/support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QFileIconProvider>
#include <QtGui/QFileSystemModel>

using namespace zyl;

class TestFileDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void systemFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("system");
        QTest::newRow("/proc") << QStringLiteral("/proc") << true;
        QTest::newRow("/proc/ spelt with a slash") << QStringLiteral("/proc/") << true;
        QTest::newRow("a process's folder") << QStringLiteral("/proc/self/fd") << true;
        QTest::newRow("/sys") << QStringLiteral("/sys/kernel") << true;
        QTest::newRow("/dev") << QStringLiteral("/dev") << true;
        QTest::newRow("through ..") << QStringLiteral("/tmp/../proc") << true;
        QTest::newRow("a folder named like one") << QDir::tempPath() + QStringLiteral("/proc") << false;
        QTest::newRow("the temporary folder") << QDir::tempPath() << false;
        QTest::newRow("the root") << QStringLiteral("/") << false;
    }
    void systemFolders()
    {
        QFETCH(QString, path);
        QFETCH(bool, system);
        QCOMPARE(IsSystemFolder(path), system);
    }

    void startFolderIsOneThatCanBeShown()
    {
        QTemporaryDir wanted, fallback;
        QVERIFY(wanted.isValid() && fallback.isValid());
        QCOMPARE(DialogStartFolder(wanted.path(), fallback.path()), wanted.path());
        QCOMPARE(DialogStartFolder(QStringLiteral("/proc"), fallback.path()), fallback.path());
        QCOMPARE(DialogStartFolder(QStringLiteral("/proc/self"), fallback.path()), fallback.path());
        QCOMPARE(DialogStartFolder(wanted.path() + QStringLiteral("/gone"), fallback.path()), fallback.path());
        QCOMPARE(DialogStartFolder(QString(), fallback.path()), fallback.path());
        const QString neither = DialogStartFolder(QStringLiteral("/proc"), QStringLiteral("/sys"));
        QVERIFY(!neither.isEmpty());
        QVERIFY(QFileInfo(neither).isDir());
        QVERIFY(!IsSystemFolder(neither));
        // Every dialog of the program takes its folder so.
        TFileDialog open(nullptr, QStringLiteral("Open"), QStringLiteral("/proc"));
        QVERIFY(!IsSystemFolder(open.directory().absolutePath()));
        QFileDialog save;
        PrepareSaveDialog(save, {QStringLiteral("Save"), QStringLiteral("/proc"), {}, QString(), QString(), true});
        QVERIFY(!IsSystemFolder(save.directory().absolutePath()));
        QFileDialog folder;
        PrepareFolderDialog(folder, QStringLiteral("Select folder"), QStringLiteral("/sys"));
        QVERIFY(!IsSystemFolder(folder.directory().absolutePath()));
    }

    // A file whose content is a PDF under another name: the dialog's type
    // comes from the name alone, where Qt's own provider reads the file.
    void typeComesFromTheNameNeverFromTheContent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< >>\nendobj\n";
        for (const char* name : {"report.dat", "kmsg"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(pdf), pdf.size());
        }
        const QFileInfo dat(dir.filePath(QStringLiteral("report.dat")));
        const QFileInfo bare(dir.filePath(QStringLiteral("kmsg")));
        // What Qt's own provider says: it read the file.
        QVERIFY(QFileIconProvider().type(bare).contains(QStringLiteral("PDF")));

        TFileDialog open(nullptr, QStringLiteral("Open"), dir.path());
        QFileDialog save, folder;
        PrepareSaveDialog(save, {QStringLiteral("Save"), dir.path(), {}, QString(), QString(), true});
        PrepareFolderDialog(folder, QStringLiteral("Select folder"), dir.path());
        for (QFileDialog* d : {static_cast<QFileDialog*>(&open), &save, &folder}) {
            QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
            const QAbstractFileIconProvider* icons = d->iconProvider();
            QVERIFY(icons);
            QCOMPARE(icons->type(dat), QStringLiteral("DAT File"));
            QCOMPARE(icons->type(bare), QStringLiteral("File"));
            QCOMPARE(icons->type(QFileInfo(dir.path())), QStringLiteral("Folder"));
            QVERIFY(!icons->icon(bare).isNull());
        }
    }

    // The operator walks into /proc: the listing comes, types and all, and
    // the dialog closes.
    void aDialogShowsProcAndCloses()
    {
        auto* d = new TFileDialog(nullptr, QStringLiteral("Open"), QDir::tempPath());
        d->setFileMode(QFileDialog::ExistingFile);
        d->setViewMode(QFileDialog::Detail);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d, kTestWaitMs));
        d->setDirectory(QStringLiteral("/proc"));
        auto* model = d->findChild<QFileSystemModel*>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->index(QStringLiteral("/proc/self")).isValid(), kTestWaitMs);
        if (QFileInfo::exists(QStringLiteral("/proc/kmsg"))) {
            const QModelIndex kmsg = model->index(QStringLiteral("/proc/kmsg"));
            QVERIFY(kmsg.isValid());
            QTRY_COMPARE_WITH_TIMEOUT(model->type(kmsg), QStringLiteral("File"), kTestWaitMs);
        }
        d->reject();
        delete d;
    }
};

QTEST_MAIN(TestFileDialog)
#include "test_filedialog.moc"
