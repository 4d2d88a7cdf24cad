// A measurement file named on the command line: one that reads opens on the
// page of its kind; one that is refused is named in its message with the
// reason, and the program opens on the menu page, not on an empty page of the
// file's kind. Once through the start-up routine for every kind, once as the
// whole program starts with the simulator.

#include "app/commandline.h"
#include "app/mainform.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/startup.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/startupfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

using namespace zyl;

Q_DECLARE_METATYPE(zyl::TStartupFileKind)

namespace {

TDane_Maszyna machine()
{
    TDane_Maszyna d;
    d.Wersja = QString::fromLatin1(kMachineDataTagV3);
    d.Nazwa = QStringLiteral("Mill 7");
    d.Os = QStringLiteral("X");
    return d;
}

TCykl runsOf(int count, int points, double step, double scale)
{
    TCykl c;
    for (int r = 0; r < count; ++r) {
        TPunkt& p = c.Add().Punkt;
        for (int i = 0; i < points; ++i)
            p.Add({step * i, scale * (i % 3 + r), -scale * (i % 2)});
    }
    return c;
}

using Writer = std::function<bool(const QString&)>;

// The kinds a file named at start-up may have, each with a file that reads.
struct KindCase {
    const char* name;
    TStartupFileKind kind;
    const char* extension;
    TPage::Id page;  // where the file is shown once read
    Writer writeValid;
};

QList<KindCase> kindCases()
{
    return {
        {"positioning", TStartupFileKind::Pozycjonowanie, "dt2", TPage::PositioningReport,
         [](const QString& p) {
             TDane_Maszyna d = machine();
             d.Dane = QStringLiteral("0");
             return ZapisDaneCykl(runsOf(2, 4, 100.0, 1.0), p, QString(), d, RunLayout{TCaptureMode::positioning, false});
         }},
        {"velocity", TStartupFileKind::Predkosc, "dt3", TPage::Velocity,
         [](const QString& p) { return VelocitySaveFile(p, runsOf(1, 50, 1.0, 10.0), machine()); }},
        {"straightness", TStartupFileKind::Prostoliniowosc, "dt4", TPage::Straightness,
         [](const QString& p) {
             TStraightnessFileInfo info;
             return ProstoliniowoscZapiszPlik(p, runsOf(2, 6, 100.0, 0.001), machine(), info, -1);
         }},
        {"flatness", TStartupFileKind::MapaPlaskosci, "dt5", TPage::Flatness,
         [](const QString& p) {
             return ZapisDaneCykl(runsOf(6, 3, 50.0, 1.0), p,
                                  QStringLiteral("methode: 1; axis number (h/v): 3 / 3; AOC: 50.85"), machine(),
                                  RunLayout{TCaptureMode::none, false});
         }},
        {"vibration", TStartupFileKind::FFT, "dt7", TPage::Fft,
         [](const QString& p) { return ZapisDanePunkt(runsOf(1, 1000, 0.001, 0.5)[0].Punkt, p, machine()); }},
        {"dynamic", TStartupFileKind::Dynamic, "dt10", TPage::Dynamic,
         [](const QString& p) {
             TDane_Maszyna d = machine();
             return DynamicSaveFile(p, runsOf(1, 200, 0.001, 0.5), d, 1000, false);
         }},
    };
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The message of a refused file: the read error, then the file with a reason.
bool namesFileWithReason(const QString& text, const QString& path)
{
    const QStringList lines = text.split(u'\n');
    const QString named = QDir::toNativeSeparators(path) + QStringLiteral(": ");
    return lines.size() == 2 && lines[0] == WyswietlString(QStringLiteral("ErrBladOdczPlikDane"))
           && lines[1].startsWith(named) && lines[1].size() > named.size() + 3;
}

} // namespace

class TestStartupFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void eachKindThroughTheStartupRoutine_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("content");
        const QList<KindCase> cases = kindCases();
        for (int i = 0; i < cases.size(); ++i) {
            for (const char* content : {"valid", "zeros", "text", "missing"})
                QTest::newRow((std::string(cases[i].name) + ", " + content).c_str()) << i << QString::fromLatin1(content);
        }
    }

    void eachKindThroughTheStartupRoutine()
    {
        QFETCH(int, index);
        QFETCH(QString, content);
        const KindCase c = kindCases().at(index);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("named.") + QString::fromLatin1(c.extension));
        if (content == u"valid")
            QVERIFY(c.writeValid(path));
        else if (content == u"zeros")
            QVERIFY(writeBytes(path, QByteArray(650, '\0')));
        else if (content == u"text")
            QVERIFY(writeBytes(path, QByteArray("not a measurement\r\n")));

        testsupport::TGlobalState globals;
        globals.keep(ProgramSettings());
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keep(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc);
        globals.keep(Kat_Unit);
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(wspOptykiQV1ZPomiaru);
        TScriptedMessenger msg;
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&msg);
        auto form = std::make_unique<TMainForm>(testsupport::quietHooks());
        // A modal window a page may open on its way is closed again at once.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        closer.start(50);
        form->ChangeMeasurementPage(TPage::Menu);

        TStartupShell shell(*form);
        shell.OpenStartupFile(c.kind, path);

        QStringList errors;
        for (const auto& a : msg.asked)
            if (a.kind == TMsgKind::Error)
                errors << a.text;
        if (content == u"valid") {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'|')));
            QCOMPARE(activePageMeasurementIndex.load(), int(c.page));
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(namesFileWithReason(errors[0], path), qPrintable(errors[0]));
            QCOMPARE(activePageMeasurementIndex.load(), int(TPage::Menu));
        }
        form.reset();
        setMessenger(nullptr);
    }

    // The operator starts the program with a file of zeros as its argument
    // and chooses the simulator: the message names the file, the program is
    // on its menu page and closes through Exit.
    void aRefusedFileOnTheCommandLineLeavesTheProgramOnTheMenu()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString zera = dir.filePath(QStringLiteral("zeros.dt2"));
        QVERIFY(writeBytes(zera, QByteArray(650, '\0')));
        const QStringList before = ProgramArguments();
        SetProgramArguments({QCoreApplication::applicationFilePath(), zera});
        ForgetStartupFile();

        testsupport::TStartupFixture start(dir.filePath(QStringLiteral("ZYL_Software.ini")), TMsgAnswer::Yes,
                                           std::make_shared<testsupport::TNoSplashDevices>());
        int rc = -1;
        QStringList errors;
        bool onMenu = false;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), start.splash);
            QTimer driver;
            driver.setInterval(20);
            bool closing = false;
            QObject::connect(&driver, &QTimer::timeout, [&] {
                if (closing || !form.isVisible() || !start.splash.isNull())
                    return;
                // The start is over: the window is up and the splash gone.
                for (const auto& a : start.msg.asked)
                    if (a.kind == TMsgKind::Error)
                        errors << a.text;
                onMenu = activePageMeasurementIndex.load() == TPage::Menu;
                closing = true;
                form.close();
            });
            rc = testsupport::RunProgramLoop(driver, 60000);
        }
        SetProgramArguments(before);
        QCOMPARE(rc, 0);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(namesFileWithReason(errors[0], zera), qPrintable(errors[0]));
        QVERIFY(onMenu);
    }
};

QTEST_MAIN(TestStartupFile)
#include "test_startupfile.moc"
