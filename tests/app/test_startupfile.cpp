// A measurement file named on the command line: one that reads opens on the
// page of its kind; one that is refused is named in its message with the
// reason, and the program opens on the menu page, not on an empty page of the
// file's kind. Once through the start-up routine for every kind, once as the
// whole program starts with the simulator.

#include "app/commandline.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/straightness/straightnesspage.h"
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
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/openscene.h"
#include "tests/support/pagescene.h"
#include "tests/support/shipped_language.h"
#include "tests/support/startupfixture.h"
#include "tests/support/validfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using namespace zyl;

Q_DECLARE_METATYPE(zyl::TStartupFileKind)

namespace {

// The kinds a file named at start-up may have, each with a file that reads.
struct KindCase {
    const char* name;
    TStartupFileKind kind;
    const char* extension;
    TPage::Id page;  // where the file is shown once read
    bool captionNamesFile = true;  // the straightness caption names its method instead
    const char* menuButton = nullptr;  // the menu page's button to the page
};

QList<KindCase> kindCases()
{
    return {
        {"positioning", TStartupFileKind::Pozycjonowanie, "dt2", TPage::PositioningReport, true, "MenuPozycjonowanieBitBtn"},
        {"rotary", TStartupFileKind::Rotary, "dt11", TPage::PositioningReport, true, "RotaryBitBtn"},
        {"velocity", TStartupFileKind::Predkosc, "dt3", TPage::Velocity, true, "MenuPredkoscBitBtn"},
        {"straightness", TStartupFileKind::Prostoliniowosc, "dt4", TPage::Straightness, false, "MenuProstoliniowoscBitBtn"},
        {"flatness", TStartupFileKind::MapaPlaskosci, "dt5", TPage::Flatness, true, "MenuMapaPlaskosciBitBtn"},
        {"squareness", TStartupFileKind::Prostopadlosc, "dt6", TPage::Flatness, true, "ProstopadloscBitBtn"},
        {"parallelism", TStartupFileKind::Rownoleglosc, "dt8", TPage::Flatness, true, "RownolegloscBitBtn"},
        {"vibration", TStartupFileKind::FFT, "dt7", TPage::Fft, true, "MenuFFTBitBtn"},
        {"dynamic", TStartupFileKind::Dynamic, "dt10", TPage::Dynamic, true, "DynamicBitBtn"},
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
    QString reason;
    return testsupport::refusedFileFault(text, path, &reason).isEmpty() && reason.size() > 3;
}

// Every named widget the page shows, with its place and size.
QStringList pageLayout(QWidget& page)
{
    QStringList w;
    for (QWidget* c : page.findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || !c->isVisibleTo(&page))
            continue;
        const QRect g(c->mapTo(&page, QPoint(0, 0)), c->size());
        w << QStringLiteral("%1 %2,%3 %4x%5").arg(c->objectName()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    w.sort();
    return w;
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
            QVERIFY(testsupport::writeValidFile(QLatin1String(c.name), path));
        else if (content == u"zeros")
            QVERIFY(writeBytes(path, QByteArray(650, '\0')));
        else if (content == u"text")
            QVERIFY(writeBytes(path, QByteArray("not a measurement\r\n")));

        testsupport::TPageScene scene;
        TScriptedMessenger& msg = scene.msg;
        auto form = std::make_unique<TMainForm>(testsupport::quietHooks());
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
            // The page takes the file as its own, as File > Open of it does.
            QCOMPARE(form->Pliki().OpenDialog.FileName, path);
            if (c.captionNamesFile)
                QVERIFY2(form->windowTitle().endsWith(QStringLiteral(" - ") + QFileInfo(path).fileName()),
                         qPrintable(form->windowTitle()));
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(namesFileWithReason(errors[0], path), qPrintable(errors[0]));
            QCOMPARE(activePageMeasurementIndex.load(), int(TPage::Menu));
            QVERIFY2(!form->windowTitle().contains(QStringLiteral("named.")), qPrintable(form->windowTitle()));
            QVERIFY(form->Pliki().OpenDialog.FileName.isEmpty());
        }
        form.reset();
    }

    // A file named on the command line lays its page out as File > Open of
    // the same file does once the operator has opened the page from the menu:
    // the same controls shown, in the same places, in a window of the same size.
    void eachKindLaysItsPageOutAsFileOpenDoes_data()
    {
        QTest::addColumn<int>("index");
        const QList<KindCase> cases = kindCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void eachKindLaysItsPageOutAsFileOpenDoes()
    {
        QFETCH(int, index);
        const KindCase c = kindCases().at(index);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("named.") + QString::fromLatin1(c.extension));
        QVERIFY(testsupport::writeValidFile(QLatin1String(c.name), path));

        testsupport::TPageScene scene;

        auto uklad = [&](bool zMenu) {
            auto form = std::make_unique<TMainForm>(testsupport::quietHooks());
            form->resize(1366, 740);
            // The program reads a file named at start-up before its window
            // is shown; the operator opens one in the window on screen.
            if (zMenu)
                form->show();
            form->ChangeMeasurementPage(TPage::Menu);
            testsupport::TFakeFileDialogs dialogi;
            dialogi.path = path;
            form->Pliki().setDialogs(&dialogi);
            if (zMenu) {
                auto* b = form->page(TPage::Menu)->findChild<QPushButton*>(QLatin1String(c.menuButton));
                if (!b)
                    return QStringList{QStringLiteral("no menu button")};
                // The operator accepts the straightness parameters as they stand.
                if (auto* prosta = form->pageOf<TStraightnessPage>()) {
                    TStraightnessPageHooks h;
                    h.parametersDialog = [](int) { return true; };
                    h.opticsCoefficientDialog = [] { return true; };
                    prosta->setHooks(std::move(h));
                }
                b->click();
                form->Pliki().OtworzMenuItemClick();
            } else {
                TStartupShell shell(*form);
                shell.OpenStartupFile(c.kind, path);
                form->show();
            }
            // Every layout request the page's show and file posted, taken.
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            QStringList w{QString::number(activePageMeasurementIndex.load()), form->Pliki().OpenDialog.FileName};
            if (TPage* p = form->activePage())
                w << pageLayout(*p);
            form->Pliki().setDialogs(nullptr);
            form.reset();
            return w;
        };
        const QStringList zMenu = uklad(true);
        const QStringList zLinii = uklad(false);
        QCOMPARE(zMenu.value(0), QString::number(int(c.page)));
        for (const QString& w : zMenu)
            if (!zLinii.contains(w))
                qWarning("after File > Open only: %s", qPrintable(w));
        for (const QString& w : zLinii)
            if (!zMenu.contains(w))
                qWarning("from the command line only: %s", qPrintable(w));
        QCOMPARE(zLinii, zMenu);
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
