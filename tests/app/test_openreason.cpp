// A file refused as it opens is told with its own reason, not with one a
// read before it recorded and nobody told (a reader that gave up quietly).

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "tests/support/openscene.h"
#include "tests/support/shipped_language.h"
#include "tests/support/validfiles.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace zyl;

class TestOpenReason : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void aRefusedOpenTellsItsOwnReason_data()
    {
        QTest::addColumn<bool>("recent");
        QTest::newRow("File > Open") << false;
        QTest::newRow("recent-file entry") << true;
    }
    void aRefusedOpenTellsItsOwnReason()
    {
        QFETCH(bool, recent);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A straightness file, by its name and its header: the positioning page refuses it.
        const QString other = dir.filePath(QStringLiteral("other.") + MeasurementFileExtension(TMeasurementFileKind::Straightness));
        QVERIFY(testsupport::writeValidFile(QStringLiteral("straightness"), other));

        testsupport::TOpenScene f;
        f.enter(TMenuKlawisz::Pozycjonowanie);
        QVERIFY(f.form->activePage());
        const QString older = QStringLiteral("an older refusal nobody told");
        BeginFileRead();
        RefuseFileRead(dir.filePath(QStringLiteral("untold.dat")), older);

        const bool opened = recent ? f.form->Pliki().PlikOtworz(other) : f.open(other);
        QVERIFY(!opened);
        QString reason;
        const QString fault = testsupport::refusedFileMessageFault(f.msg, other, &reason);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(!reason.contains(older), qPrintable(reason));
        QVERIFY2(reason.contains(MeasurementFileKindText(TMeasurementFileKind::Straightness)), qPrintable(reason));
        // Told once: nothing of it is left for the next message.
        QVERIFY(TakeReadRefusal().reason.isEmpty());
    }
};

QTEST_MAIN(TestOpenReason)
#include "test_openreason.moc"
