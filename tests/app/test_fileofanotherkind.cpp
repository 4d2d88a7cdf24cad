// A file of another page's kind, opened on each page through File > Open
// and a recent-file entry: refused with its reason (the file's kind and the
// page's), the measurement on screen, the window and the recent list as
// they were. The file holds content the page reads well: only its kind
// refuses it.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnesspage.h"
#include "core/filekind.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/openscene.h"
#include "tests/support/shipped_language.h"
#include "tests/support/validfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>


using namespace zyl;

namespace {

// A page, how the operator reaches it and the kind of file it opens.
struct PageCase {
    const char* name;  // also the kind of valid file written for it
    TMenuKlawisz key;
    TMeasurementFileKind kind;
};

QList<PageCase> pageCases()
{
    return {
        {"positioning", TMenuKlawisz::Pozycjonowanie, TMeasurementFileKind::Positioning},
        {"rotary", TMenuKlawisz::Rotary, TMeasurementFileKind::Rotary},
        {"velocity", TMenuKlawisz::Predkosc, TMeasurementFileKind::Velocity},
        {"straightness", TMenuKlawisz::Prostoliniowosc, TMeasurementFileKind::Straightness},
        {"flatness", TMenuKlawisz::MapaPlaskosci, TMeasurementFileKind::Flatness},
        {"parallelism", TMenuKlawisz::Rownoleglosc, TMeasurementFileKind::Parallelism},
        {"squareness", TMenuKlawisz::Prostopadlosc, TMeasurementFileKind::Squareness},
        {"vibration", TMenuKlawisz::FFT, TMeasurementFileKind::Vibration},
        {"dynamic", TMenuKlawisz::Dynamic, TMeasurementFileKind::Dynamic},
    };
}

// Every kind a file may have.
QList<TMeasurementFileKind> allKinds()
{
    using K = TMeasurementFileKind;
    return {K::Positioning, K::Velocity, K::Straightness, K::Flatness, K::Squareness, K::Vibration, K::Parallelism,
            K::MPS,         K::Dynamic,  K::Rotary,       K::DP,       K::DC,         K::DP3D};
}

using Fixture = testsupport::TOpenScene;

// A 3D straightness line, as an axis of the squareness frame takes it.
bool writeLine(const QString& path)
{
    TStraightnessFileInfo info;
    info.metoda = _prost_3d;
    return ProstoliniowoscZapiszPlik(path, testsupport::validFileRuns(2, 6, 100.0, 0.001),
                                     testsupport::validFileMachine(), info, -1);
}

QString copyAs(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to) ? to : QString();
}

} // namespace

class TestFileOfAnotherKind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void cleanup() { Is_Rotary_Pomiar.store(false); }

    void eachPageRefusesEveryOtherKind_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("recent");
        const QList<PageCase> cases = pageCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::newRow((std::string(cases[i].name) + ", File > Open").c_str()) << i << false;
            QTest::newRow((std::string(cases[i].name) + ", recent-file entry").c_str()) << i << true;
        }
    }

    void eachPageRefusesEveryOtherKind()
    {
        QFETCH(int, index);
        QFETCH(bool, recent);
        const PageCase c = pageCases().at(index);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ownExt = MeasurementFileExtension(c.kind);
        const QString valid = dir.filePath(QStringLiteral("good.") + ownExt);
        QVERIFY(testsupport::writeValidFile(QLatin1String(c.name), valid));

        Fixture f;
        f.enter(c.key);
        QVERIFY(f.form->activePage());
        const TFileKind* own = f.form->activePage()->FileKind();
        QVERIFY(own);
        QCOMPARE(QString::fromLatin1(own->FileExtension), ownExt);
        // The content reads on this page under its own kind's name.
        QVERIFY(f.open(valid));
        QVERIFY(f.msg.asked.isEmpty());
        QCOMPARE(QString::fromLatin1(f.form->activePage()->FileKind()->FileExtension), ownExt);

        for (const TMeasurementFileKind other : allKinds()) {
            if (other == c.kind)
                continue;
            const QString ext = MeasurementFileExtension(other);
            const QString path = copyAs(valid, dir.filePath(QStringLiteral("other.") + ext));
            QVERIFY(!path.isEmpty());
            const QStringList before = testsupport::windowSnapshot(*f.form);
            const QString openName = f.form->Pliki().OpenDialog.FileName;
            f.msg.asked.clear();

            const bool opened = recent ? f.form->Pliki().PlikOtworz(path) : f.open(path);
            QVERIFY2(!opened, qPrintable(ext));
            // The file, then what it holds and what this page opens.
            QString reason;
            const QString fault = testsupport::refusedFileMessageFault(f.msg, path, &reason);
            QVERIFY2(fault.isEmpty(), qPrintable(ext + QStringLiteral(": ") + fault));
            QVERIFY2(reason.contains(MeasurementFileKindText(other)), qPrintable(reason));
            QVERIFY2(reason.contains(MeasurementFileKindText(c.kind)), qPrintable(reason));
            const QString change = testsupport::snapshotChange(before, testsupport::windowSnapshot(*f.form));
            QVERIFY2(change.isEmpty(), qPrintable(ext + QStringLiteral(": ") + change));
            QCOMPARE(f.form->Pliki().OpenDialog.FileName, openName);
        }
    }

    // The squareness and parallelism frame takes a straightness file for
    // each axis: a positioning or map file there is refused and the axis
    // keeps the line it held.
    void anAxisOfTheSquarenessFrameTakesStraightnessFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("extension");
        QTest::newRow("positioning") << QStringLiteral("positioning") << QStringLiteral("dt2");
        QTest::newRow("rotary") << QStringLiteral("rotary") << QStringLiteral("dt11");
        QTest::newRow("flatness") << QStringLiteral("flatness") << QStringLiteral("dt5");
        QTest::newRow("straightness named as positioning") << QStringLiteral("straightness") << QStringLiteral("dt2");
    }

    void anAxisOfTheSquarenessFrameTakesStraightnessFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString line = dir.filePath(QStringLiteral("axis.dt4"));
        QVERIFY(writeLine(line));
        const QString other = dir.filePath(QStringLiteral("other.") + extension);
        QVERIFY(kind == u"straightness" ? writeLine(other) : testsupport::writeValidFile(kind, other));

        Fixture f;
        f.enter(TMenuKlawisz::Prostopadlosc);
        auto* page = f.form->pageOf<TFlatnessPage>();
        QVERIFY(page);
        TFlatnessController& c = page->controller();
        QVERIFY(c.OsNazwaPlikuButtonClick(0, line));
        QVERIFY(f.msg.asked.isEmpty());
        const QString name = c.axisView(0).fileName;
        const int runs = c.axisView(0).runs;
        const TDane_Maszyna machine = f.form->Dane_Maszyna;
        QCOMPARE(name, QStringLiteral("axis.dt4"));

        QVERIFY(!c.OsNazwaPlikuButtonClick(0, other));
        QCOMPARE(f.msg.asked.size(), 1);
        const QStringList lines = f.msg.asked[0].text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].contains(MeasurementFileKindText(TMeasurementFileKind::Straightness)), qPrintable(lines[1]));
        QCOMPARE(c.axisView(0).fileName, name);
        QCOMPARE(c.axisView(0).runs, runs);
        QVERIFY(f.form->Dane_Maszyna == machine);
    }
};

QTEST_MAIN(TestFileOfAnotherKind)
#include "test_fileofanotherkind.moc"
