// A file of another page's kind, opened on each page through File > Open
// and a recent-file entry: refused with its reason (the file's kind and the
// page's), the measurement on screen, the window and the recent list as
// they were. The kind is what the file's header code says where it names
// one, else what its name says: a page's own file whose header names its
// kind opens under any name the code rules out.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnesspage.h"
#include "core/filekind.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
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
    // The other kinds' names its valid file's header code leaves possible
    // ("*": every name, "-": none, else the names so refused)
    const char* refusedUnder;
};

QList<PageCase> pageCases()
{
    // Positioning and rotary files: "0" (a rotary file of a version that
    // kept no unit reads so too); a straightness file: its angular code; a
    // dynamic file: its rate; the others carry no code. The names of maps,
    // pairs, velocity and vibration records refuse every code: their older
    // files carry the code of the file before them.
    return {
        {"positioning", TMenuKlawisz::Pozycjonowanie, TMeasurementFileKind::Positioning, "dt3 dt5 dt6 dt7 dt8 dt11"},
        {"rotary", TMenuKlawisz::Rotary, TMeasurementFileKind::Rotary, "*"},
        {"velocity", TMenuKlawisz::Predkosc, TMeasurementFileKind::Velocity, "*"},
        {"straightness", TMenuKlawisz::Prostoliniowosc, TMeasurementFileKind::Straightness, "dt3 dt5 dt6 dt7 dt8"},
        {"flatness", TMenuKlawisz::MapaPlaskosci, TMeasurementFileKind::Flatness, "*"},
        {"parallelism", TMenuKlawisz::Rownoleglosc, TMeasurementFileKind::Parallelism, "*"},
        {"squareness", TMenuKlawisz::Prostopadlosc, TMeasurementFileKind::Squareness, "*"},
        {"vibration", TMenuKlawisz::FFT, TMeasurementFileKind::Vibration, "*"},
        {"dynamic", TMenuKlawisz::Dynamic, TMeasurementFileKind::Dynamic, "dt3 dt5 dt6 dt7 dt8"},
    };
}

bool refusedUnder(const PageCase& c, const QString& ext)
{
    const QString list = QString::fromLatin1(c.refusedUnder);
    return list == u"*" || list.split(u' ').contains(ext);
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

// A rotary positioning file in degrees, as the rotary page writes it.
bool writeRotaryDegrees(const QString& path)
{
    TDane_Maszyna d = testsupport::validFileMachine();
    d.Dane = QStringLiteral("02");
    return ZapisDaneCykl(testsupport::validFileRuns(2, 4, 10.0, 1.0), path, QString(), d,
                         RunLayout{TCaptureMode::positioning, false});
}

// A pitch/yaw line in microradians.
bool writePitchLine(const QString& path)
{
    TStraightnessFileInfo info;
    info.metoda = _prost_pitch;
    info.katUnit = _aurad;
    return ProstoliniowoscZapiszPlik(path, testsupport::validFileRuns(1, 6, 100.0, 0.001),
                                     testsupport::validFileMachine(), info, -1);
}

// Every setting and every recent list, as the close writes them.
QByteArray settingsAsWritten(const TMainForm& form, const QString& path)
{
    QFile::remove(path);
    if (!SaveSettingsFile(path, true, &form.FileLists))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
            if (!refusedUnder(c, ext)) {
                // Its header names this page's kind: the name counts for nothing.
                QVERIFY2(opened, qPrintable(ext));
                QVERIFY2(f.msg.asked.isEmpty(), qPrintable(ext));
                QCOMPARE(QString::fromLatin1(f.form->activePage()->FileKind()->FileExtension), ownExt);
                continue;
            }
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

    // A file whose header names another kind than the page's, under the
    // page's own name, another kind's or none: refused naming both kinds,
    // and no setting, unit, recent list or measurement changes.
    void aFileWhoseHeaderNamesAnotherKindChangesNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("holds");
        QTest::addColumn<bool>("recent");
        using K = TMeasurementFileKind;
        const struct {
            const char* row;
            TMenuKlawisz page;
            const char* content;
            const char* name;
            K holds;
        } rows[] = {
            {"linear as .dt4", TMenuKlawisz::Prostoliniowosc, "positioning", "lin.dt4", K::Positioning},
            {"linear as .dat", TMenuKlawisz::Prostoliniowosc, "positioning", "lin.dat", K::Positioning},
            {"linear without extension", TMenuKlawisz::Prostoliniowosc, "positioning", "lin", K::Positioning},
            {"linear as .dt12", TMenuKlawisz::DP, "positioning", "lin.dt12", K::Positioning},
            {"rotary as .dt2", TMenuKlawisz::Pozycjonowanie, "rotary02", "rot.dt2", K::Rotary},
            {"pitch/yaw line as .dt11", TMenuKlawisz::Rotary, "pitch", "line.dt11", K::Straightness},
            {"pitch/yaw line as .dt2", TMenuKlawisz::Pozycjonowanie, "pitch", "line.dt2", K::Straightness},
            {"dynamic as .dt4", TMenuKlawisz::Prostoliniowosc, "dynamic", "dyn.dt4", K::Dynamic},
            {"linear as .dt10", TMenuKlawisz::Dynamic, "positioning", "lin.dt10", K::Positioning},
        };
        for (const auto& r : rows)
            for (const bool recent : {false, true})
                QTest::newRow((std::string(r.row) + (recent ? ", recent-file entry" : ", File > Open")).c_str())
                    << int(r.page) << QString::fromLatin1(r.content) << QString::fromLatin1(r.name) << int(r.holds)
                    << recent;
    }

    void aFileWhoseHeaderNamesAnotherKindChangesNothing()
    {
        QFETCH(int, page);
        QFETCH(QString, content);
        QFETCH(QString, name);
        QFETCH(int, holds);
        QFETCH(bool, recent);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        if (content == u"rotary02")
            QVERIFY(writeRotaryDegrees(path));
        else if (content == u"pitch")
            QVERIFY(writePitchLine(path));
        else
            QVERIFY(testsupport::writeValidFile(content, path));

        Fixture f;
        f.enter(TMenuKlawisz(page));
        QVERIFY(f.form->activePage());
        const TFileKind* own = f.form->activePage()->FileKind();
        QVERIFY(own);
        Kat_Unit.store(_asec);
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        const QByteArray settings = settingsAsWritten(*f.form, settingsFile);
        QVERIFY(!settings.isEmpty());
        const QStringList before = testsupport::windowSnapshot(*f.form);
        const bool straightnessFlag = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();

        QVERIFY(!(recent ? f.form->Pliki().PlikOtworz(path) : f.open(path)));
        QString reason;
        const QString fault = testsupport::refusedFileMessageFault(f.msg, path, &reason);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(reason.contains(MeasurementFileKindText(TMeasurementFileKind(holds))), qPrintable(reason));
        QVERIFY2(reason.contains(MeasurementFileKindText(MeasurementFileKindOfExtension(QString::fromLatin1(own->FileExtension)))),
                 qPrintable(reason));
        const QString change = testsupport::snapshotChange(before, testsupport::windowSnapshot(*f.form));
        QVERIFY2(change.isEmpty(), qPrintable(change));
        QCOMPARE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load(), straightnessFlag);
        QCOMPARE(Kat_Unit.load(), _asec);
        QCOMPARE(settingsAsWritten(*f.form, settingsFile), settings);
    }

    // A page's own file whose name another kind's writer would give opens
    // by its header, and takes its place in the page's recent list.
    void aFileWhoseHeaderNamesThePagesKindOpensUnderAnyName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("rot.dt4"));
        QVERIFY(writeRotaryDegrees(path));
        Fixture f;
        f.enter(TMenuKlawisz::Rotary);
        Kat_Unit.store(_asec);
        QVERIFY(f.open(path));
        QVERIFY(f.msg.asked.isEmpty());
        QCOMPARE(Kat_Unit.load(), _dyst_deg);
        QCOMPARE(f.form->Lista_Pliki_Rotary.Entries().value(0), path);
        QVERIFY(!f.form->Lista_Pliki_Prostoliniowosc.Contains(path));
    }

    // Velocity and vibration records, maps and pairs of earlier versions
    // carry the code of the file read before them: under their own name they
    // open on their page whatever kind that code names.
    void anEarlierRecordOpensWhateverCodeItCarries_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        const struct {
            const char* kind;
            TMenuKlawisz page;
        } pages[] = {
            {"velocity", TMenuKlawisz::Predkosc},       {"vibration", TMenuKlawisz::FFT},
            {"flatness", TMenuKlawisz::MapaPlaskosci},  {"parallelism", TMenuKlawisz::Rownoleglosc},
            {"squareness", TMenuKlawisz::Prostopadlosc},
        };
        for (const auto& p : pages)
            for (const char* code : {"0", "12", "121;50.85;", "3", "F11", "1000"})
                QTest::newRow((std::string(p.kind) + " with \"" + code + "\"").c_str())
                    << int(p.page) << QString::fromLatin1(p.kind) << QString::fromLatin1(code);
    }

    void anEarlierRecordOpensWhateverCodeItCarries()
    {
        QFETCH(int, page);
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture f;
        f.enter(TMenuKlawisz(page));
        QVERIFY(f.form->activePage());
        const QString ownExt = QString::fromLatin1(f.form->activePage()->FileKind()->FileExtension);
        const QString path = dir.filePath(QStringLiteral("earlier.") + ownExt);
        TDane_Maszyna d = testsupport::validFileMachine();
        d.Dane = code;
        const TCykl runs = testsupport::validFileRuns(6, 3, 50.0, 1.0);
        if (kind == u"velocity") {
            TVelValue v;
            for (int i = 0; i < 50; ++i)
                v.Add(10.0 * (i % 3));
            QVERIFY(ZapisDanePredkosc(v, path, d));
        } else if (kind == u"vibration") {
            QVERIFY(ZapisDanePunkt(testsupport::validFileRuns(1, 1000, 0.001, 0.5)[0].Punkt, path, d));
        } else {
            QVERIFY(ZapisDaneCykl(runs, path, QStringLiteral("methode: 1; axis number (h/v): 3 / 3; AOC: 50.85"), d,
                                  RunLayout{TCaptureMode::none, false}));
        }
        QVERIFY(f.open(path));
        QVERIFY2(f.msg.asked.isEmpty(), qPrintable(f.msg.asked.isEmpty() ? QString() : f.msg.asked[0].text));
        QCOMPARE(QString::fromLatin1(f.form->activePage()->FileKind()->FileExtension), ownExt);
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
        QTest::newRow("positioning named as a line") << QStringLiteral("positioning") << QStringLiteral("dt4");
        QTest::newRow("positioning without a kind's name") << QStringLiteral("positioning") << QStringLiteral("dat");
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

    // A line named as another kind is a line still: its header says so.
    void anAxisOfTheSquarenessFrameTakesALineUnderAnyName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString line = dir.filePath(QStringLiteral("axis.dt2"));
        QVERIFY(writeLine(line));
        Fixture f;
        f.enter(TMenuKlawisz::Prostopadlosc);
        auto* page = f.form->pageOf<TFlatnessPage>();
        QVERIFY(page);
        QVERIFY(page->controller().OsNazwaPlikuButtonClick(0, line));
        QVERIFY(f.msg.asked.isEmpty());
        QCOMPARE(page->controller().axisView(0).fileName, QStringLiteral("axis.dt2"));
    }
};

QTEST_MAIN(TestFileOfAnotherKind)
#include "test_fileofanotherkind.moc"
