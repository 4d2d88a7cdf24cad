// The main window's title on every page the menu opens: the program's name
// once, then the page's own name (and the file after a result), never the
// menu's title left over nor another page's name.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/charttitle.h"
#include "app/pages/continuous/dccontroller.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"
#include "platform/chart/chart.h"
#include "platform/filedialog/folderdialog.h"
#include "platform/filedialog/savedialog.h"
#include "tests/support/waits.h"
#include "ui/messagebox.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/positioningstores.h"
#include "tests/support/shipped_language.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include <memory>

using namespace zyl;

namespace {

QString program() { return L("CapLaserSysPomZYL", "ZYL Software"); }

// The main window without a head: every page opens idle and nothing leaves
// the window. A modal window a page may open is closed again at once.
struct Fixture {
    testsupport::TGlobalState globals;
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    QTimer closer;

    Fixture()
    {
        globals.keep(ProgramSettings());
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Is_cyrkulacja, false);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        closer.start(50);
    }
    ~Fixture()
    {
        form.reset();
        setMessenger(nullptr);
    }

    void fromMenu(TMenuKlawisz k)
    {
        form->ChangeMeasurementPage(TPage::Menu);
        form->pageOf<TMenuPage>()->Kliknij(k);
    }
};

} // namespace

class TestWindowTitles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void menuPagesShowTheirOwnTitle_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<TPage::Id>("strona");
        QTest::addColumn<QString>("tytul");  // after the program's name and " - "
        const auto row = [](const char* name, TMenuKlawisz k, TPage::Id page, const QString& t) {
            QTest::newRow(name) << int(k) << page << t;
        };
        using K = TMenuKlawisz;
        row("linear", K::Liniowe, TPage::Linear, L("CapPomLiniow", "Linear measurement"));
        row("velocity", K::Predkosc, TPage::Velocity, L("CapPomPred", "Velocity measurement"));
        row("vibration", K::FFT, TPage::Fft, L("CapFFT", "Vibration") + QStringLiteral(" - ") + L("CapBezNazwy", "untitled"));
        // The same page in circularity mode: its tab and chart say Circularity.
        row("circularity", K::Cyrkulacja, TPage::Fft,
            L("InfoWykKolowosc", "Circularity") + QStringLiteral(" - ") + L("CapBezNazwy", "untitled"));
        row("dynamic", K::Dynamic, TPage::Dynamic, L("CapDynamic", "Dynamic measurement"));
        row("continuous positioning", K::DP, TPage::DP, L("CapDP", "Continuous positioning"));
        row("circular test", K::DC, TPage::DC, L("CapDynamicCircularity", "Dynamic circularity"));
        row("continuous positioning 3D", K::DP3D, TPage::DP3D, L("CapDP3D", "Continuous positioning 3D"));
        row("straightness analysis", K::StraightnessAnalysis, TPage::StraightnessAnalysis, L("CapStrAnalysis", "Straightness analysis"));
        row("squareness by diagonals", K::SquarenessDiagonal, TPage::SquarenessDiagonal, L("CapSqrDiagonal", "Squareness by diagonals"));
    }

    void menuPagesShowTheirOwnTitle()
    {
        QFETCH(int, klawisz);
        QFETCH(TPage::Id, strona);
        QFETCH(QString, tytul);
        Fixture f;
        f.form->ChangeMeasurementPage(TPage::Menu);
        QCOMPARE(f.form->windowTitle(), program() + QStringLiteral(" - ") + L("CapMenuGlow", "Main menu"));
        f.fromMenu(TMenuKlawisz(klawisz));
        QCOMPARE(activePageMeasurementIndex.load(), strona);
        QCOMPARE(f.form->windowTitle(), program() + QStringLiteral(" - ") + tytul);
        QCOMPARE(f.form->windowTitle().count(program()), 1);
    }

    // A chart title with today's date writes it in the locale's short date
    // format, on every page that has one.
    void chartTitlesDateInTheLocalesShortFormat_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<QString>("wykres");
        QTest::addColumn<QString>("poczatek");
        using K = TMenuKlawisz;
        const auto row = [](const char* name, K k, const char* chart, const QString& t) {
            QTest::newRow(name) << int(k) << QString::fromLatin1(chart) << t;
        };
        row("velocity", K::Predkosc, "PredkoscWykresChart", L("InfoWykPred", "Velocity") + QStringLiteral(" - "));
        row("vibration", K::FFT, "FFTWykresCzasChart",
            L("InfoWykFFT", "FFT") + QStringLiteral(" - ") + L("InfoOsCzas", "Time") + QStringLiteral(" - "));
        row("circularity", K::Cyrkulacja, "FFTWykresCzasChart", L("InfoWykKolowosc", "Circularity") + QStringLiteral(" - "));
        row("dynamic", K::Dynamic, "DynamicChart", L("InfoWykDynamic", "Dynamic measurement") + QStringLiteral(" - "));
        row("positioning", K::Pozycjonowanie, "PozycjonowanieWykresChart",
            L("InfoWykPoz", "Positioning") + QStringLiteral(" - X - "));
        row("straightness", K::Prostoliniowosc, "ProstoliniowoscWykresPionowyChart",
            L("InfoWykProst", "Straightness") + QStringLiteral(" - "));
    }

    void chartTitlesDateInTheLocalesShortFormat()
    {
        QFETCH(int, klawisz);
        QFETCH(QString, wykres);
        QFETCH(QString, poczatek);
        struct Locale {
            QLocale dawny;
            ~Locale() { QLocale::setDefault(dawny); }
        } przywroc;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString data = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        Fixture f;
        f.fromMenu(TMenuKlawisz(klawisz));
        auto* chart = f.form->findChild<TChart*>(wykres);
        QVERIFY(chart);
        QTRY_VERIFY2_WITH_TIMEOUT(chart->title().startsWith(poczatek + data), qPrintable(chart->title()), kTestWaitMs);
        QVERIFY2(!chart->title().contains(QDate::currentDate().toString(Qt::ISODate)), qPrintable(chart->title()));
    }

    // A chart of a file names the day the file was measured, as its record
    // holds it, never the day it is viewed; a new measurement names today.
    void chartTitlesOfAFileNameTheFilesDate_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<QString>("wykres");
        QTest::addColumn<QString>("plik");
        using K = TMenuKlawisz;
        const auto row = [](const char* name, K k, const char* chart, const char* file) {
            QTest::newRow(name) << int(k) << QString::fromLatin1(chart) << QString::fromLatin1(file);
        };
        row("velocity", K::Predkosc, "PredkoscWykresChart", "a.dt3");
        row("vibration", K::FFT, "FFTWykresCzasChart", "a.dt7");
        row("circularity", K::Cyrkulacja, "FFTWykresCzasChart", "a.dt7");
        row("dynamic", K::Dynamic, "DynamicChart", "a.dt10");
        row("positioning", K::Pozycjonowanie, "PozycjonowanieWykresChart", "a.dt2");
        row("straightness", K::Prostoliniowosc, "ProstoliniowoscWykresPionowyChart", "a.dt4");
    }

    void chartTitlesOfAFileNameTheFilesDate()
    {
        QFETCH(int, klawisz);
        QFETCH(QString, wykres);
        QFETCH(QString, plik);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(plik);
        TDane_Maszyna dane;
        dane.Nazwa = QStringLiteral("Mill");
        // A form no locale writes: it prints as stored, whatever the locale.
        dane.Data = QStringLiteral("2011.02.03 10h20");
        TCykl runs;
        for (int c = 0; c < 2; ++c) {
            TPunkt& run = runs.Add().Punkt;
            for (int i = 0; i < 3; ++i)
                run.Add(TP{10.0 * i, 0.001 * i, -0.001 * i});
        }
        TCykl jeden;
        TPunkt& probki = jeden.Add().Punkt;
        for (int i = 0; i < 64; ++i)
            probki.Add(TP{0.01 * i, 0.0, 0.0});
        bool ok = false;
        if (plik.endsWith(QLatin1String(".dt3"))) {
            ok = VelocitySaveFile(path, jeden, dane);
        } else if (plik.endsWith(QLatin1String(".dt7"))) {
            ok = ZapisDanePunkt(probki, path, dane);
        } else if (plik.endsWith(QLatin1String(".dt10"))) {
            ok = DynamicSaveFile(path, jeden, dane, 5000, true);
        } else if (plik.endsWith(QLatin1String(".dt2"))) {
            testsupport::TPositioningPageStores s;
            s.Cykl.Assign(runs);
            s.dane = dane;
            TStepFileState state;
            state.mode = TCaptureMode::positioning;
            ok = PozycjonowanieZapisDanych(s.refs, path, false, {}, state);
        } else {
            TStraightnessFileInfo info;
            info.metoda = _prost_wollaston;
            ok = ProstoliniowoscZapiszPlik(path, runs, dane, info);
        }
        QVERIFY(ok);

        Fixture f;
        f.fromMenu(TMenuKlawisz(klawisz));
        auto* chart = f.form->findChild<TChart*>(wykres);
        QVERIFY(chart);
        const QString dzis = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        // Nothing read yet: the measurement to be made is today's.
        QTRY_VERIFY2_WITH_TIMEOUT(chart->title().contains(dzis), qPrintable(chart->title()), kTestWaitMs);
        // The straightness page's parameters dialog, closed at once, leaves
        // the menu on screen: open the file on the page itself.
        if (klawisz == int(TMenuKlawisz::Prostoliniowosc))
            f.form->ChangeMeasurementPage(TPage::Straightness);
        QVERIFY(f.form->Pliki().PlikOtworz(path));
        // A positioning file opens on the report page; its runs are drawn on
        // the live chart when the operator goes back there.
        if (auto* p = f.form->pageOf<TPositioningPage>(); p && klawisz == int(TMenuKlawisz::Pozycjonowanie))
            p->controller().WykresPozycjonowanieWyswietl(true);
        QTRY_VERIFY2_WITH_TIMEOUT(chart->title().contains(QStringLiteral("2011.02.03")), qPrintable(chart->title()), kTestWaitMs);
        QVERIFY2(!chart->title().contains(dzis), qPrintable(chart->title()));
    }

    // The date a chart of a file names: the program's own record in the form
    // today's date takes, another form as stored, none without a date; a
    // measurement made now names today.
    void chartDateOfARecord()
    {
        TDane_Maszyna stamped;
        DaneMaszynaUstawWarunki(stamped, TMeasurementConditions{}, QDateTime(QDate(2011, 2, 3), QTime(10, 20, 30)));
        TDane_Maszyna foreign;
        foreign.Data = QStringLiteral("2011.02.03 10h20");
        TDane_Maszyna none;
        none.Data = QStringLiteral("--");
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QCOMPARE(ChartTitleDate(stamped, true), QLocale().toString(QDate(2011, 2, 3), QLocale::ShortFormat));
        QCOMPARE(ChartTitleDate(foreign, true), QStringLiteral("2011.02.03"));
        QCOMPARE(ChartTitleDate(none, true), QString());
        QCOMPARE(ChartTitleDate(stamped, false), today);
        QCOMPARE(TitleWithDate(QStringLiteral("Velocity"), QString()), QStringLiteral("Velocity"));
        QCOMPARE(TitleWithDate(QStringLiteral("Velocity"), today), QStringLiteral("Velocity - ") + today);
    }

    // A window given no title never shows an empty one, which the desktop
    // replaces with the program's file name: a save dialog keeps its own
    // title, a message the program's.
    void windowsWithoutAGivenTitleShowATitle()
    {
        struct Case {
            const char* title;
            const char* want;  // null: the dialog's own, whatever it reads
        };
        const Case cases[] = {{"", nullptr}, {"Text data", "Text data"}};
        for (const Case& c : cases) {
            QFileDialog d;
            PrepareSaveDialog(d, {QString::fromUtf8(c.title), QDir::tempPath(), {QStringLiteral("Text (*.txt)")},
                                  QStringLiteral("a"), QStringLiteral("txt")});
            if (c.want)
                QCOMPARE(d.windowTitle(), QString::fromUtf8(c.want));
            else
                QVERIFY2(!d.windowTitle().trimmed().isEmpty(), c.title);
            QFileDialog folder;
            PrepareFolderDialog(folder, QString::fromUtf8(c.title), QDir::tempPath());
            if (c.want)
                QCOMPARE(folder.windowTitle(), QString::fromUtf8(c.want));
            else
                QVERIFY2(!folder.windowTitle().trimmed().isEmpty(), c.title);
        }

        TMessageBoxMessenger skrzynki;
        for (const QString& caption : {QString(), QStringLiteral("Error")}) {
            QString shown;
            // Closes the box once it is up, reading its title first.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&shown] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    shown = box->windowTitle();
                    box->accept();
                }
            });
            closer.start(10);
            skrzynki.ask(TMsgKind::Information, caption, QStringLiteral("text"), TMsgButtons::Ok);
            QCOMPARE(shown, caption.isEmpty() ? QStringLiteral("ZYL Software") : caption);
        }
    }

    // Escape in the parameters dialog a straightness entry opens goes back to
    // the menu: the title is the menu's, as after the page's own Menu button.
    void escapeAtTheStraightnessEntryShowsTheMenusTitle_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<int>("metoda");
        QTest::newRow("angular") << int(TMenuKlawisz::Prostoliniowosc) << int(_prost_katowa);
        QTest::newRow("3D") << int(TMenuKlawisz::Prostoliniowosc) << int(_prost_3d);
        QTest::newRow("pitch") << int(TMenuKlawisz::Pitch) << int(_prost_katowa);
    }

    void escapeAtTheStraightnessEntryShowsTheMenusTitle()
    {
        QFETCH(int, klawisz);
        QFETCH(int, metoda);
        Fixture f;
        f.globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(metoda);
        f.fromMenu(TMenuKlawisz(klawisz));
        // Only the dialog's Escape leads back here.
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QCOMPARE(f.form->windowTitle(), program() + QStringLiteral(" - ") + L("CapMenuGlow", "Main menu"));
    }

    // The service mode, entered from any page, names itself; Back gives the
    // page it came from its own title again.
    void serviceModeNamesItself()
    {
        Fixture f;
        f.fromMenu(TMenuKlawisz::DC);
        f.form->WejdzTrybSerwisowy();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Service);
        QCOMPARE(f.form->windowTitle(), program() + QStringLiteral(" - ") + L("InfoSerwis", "Service"));
        f.form->ChangeMeasurementPage(TPage::Menu);
        QCOMPARE(f.form->windowTitle(), program() + QStringLiteral(" - ") + L("CapMenuGlow", "Main menu"));
    }

    // After a run the continuous, circular and circularity pages name the
    // file of the result under their own name, not the dynamic or vibration
    // page's.
    void resultTitlesKeepThePagesName()
    {
        const QString bezNazwy = L("CapBezNazwy", "untitled");
        struct Case {
            const char* name;
            TMenuKlawisz k;
            QString tytul;
        };
        const Case cases[] = {
            {"DP", TMenuKlawisz::DP, L("CapDP", "Continuous positioning")},
            {"DP3D", TMenuKlawisz::DP3D, L("CapDP3D", "Continuous positioning 3D")},
            {"DC", TMenuKlawisz::DC, L("CapDynamicCircularity", "Dynamic circularity")},
            {"circularity", TMenuKlawisz::Cyrkulacja, L("InfoWykKolowosc", "Circularity")},
        };
        for (const Case& c : cases) {
            Fixture f;
            f.fromMenu(c.k);
            if (auto* dp = qobject_cast<TDPPage*>(f.form->activePage()))
                dp->controller().DPStop();
            else if (auto* dc = qobject_cast<TDCPage*>(f.form->activePage()))
                dc->controller().DCStop();
            else if (auto* fft = qobject_cast<TFftPage*>(f.form->activePage()))
                fft->controller().FFTStop();
            else
                QFAIL(c.name);
            QCOMPARE(f.form->windowTitle(), program() + QStringLiteral(" - ") + c.tytul + QStringLiteral(" - ") + bezNazwy);
            QVERIFY2(!f.form->windowTitle().contains(L("CapDynamic", "Dynamic measurement")), c.name);
            QVERIFY2(!f.form->windowTitle().contains(L("CapFFT", "Vibration")), c.name);
        }
    }

    // New on every page that has it starts a measurement of no file: the
    // file opened before is forgotten, so neither the title after the run
    // nor anything that names the measurement (Save, the compensation table,
    // the report) names it.
    void newForgetsTheFileOpenedBefore_data()
    {
        QTest::addColumn<int>("klawisz");
        using K = TMenuKlawisz;
        QTest::newRow("DP") << int(K::DP);
        QTest::newRow("DP3D") << int(K::DP3D);
        QTest::newRow("DC") << int(K::DC);
        QTest::newRow("velocity") << int(K::Predkosc);
        QTest::newRow("vibration") << int(K::FFT);
        QTest::newRow("circularity") << int(K::Cyrkulacja);
        QTest::newRow("dynamic") << int(K::Dynamic);
        QTest::newRow("positioning") << int(K::Pozycjonowanie);
        QTest::newRow("straightness") << int(K::Prostoliniowosc);
    }

    void newForgetsTheFileOpenedBefore()
    {
        QFETCH(int, klawisz);
        Fixture f;
        f.fromMenu(TMenuKlawisz(klawisz));
        // As after File/Open: the page shows a file's measurement.
        const QString earlier = QDir::temp().filePath(QStringLiteral("earlier_run.dt9"));
        f.form->Pliki().OpenDialog.FileName = earlier;
        f.form->Is_Zapisane = true;
        TPage* page = f.form->activePage();
        QVERIFY(page);
        page->ShowFileName();

        // New, then the run ends and shows its result.
        if (auto* dp = qobject_cast<TDPPage*>(page)) {
            dp->controller().DPNewMeasurementButtonClick();
            dp->controller().DPStop();
        } else if (auto* dc = qobject_cast<TDCPage*>(page)) {
            dc->controller().DCNewMeasurementButtonClick();
            dc->controller().DCStop();
        } else if (auto* v = qobject_cast<TVelocityPage*>(page)) {
            v->controller().PredkoscCyklNowyButtonClick();
            v->controller().PredkoscStop();
        } else if (auto* fft = qobject_cast<TFftPage*>(page)) {
            fft->controller().FFTCyklNowyButtonClick();
            fft->controller().FFTStop();
        } else if (auto* d = qobject_cast<TDynamicPage*>(page)) {
            d->controller().DynamicNowyPomiarButtonClick();
        } else if (auto* p = qobject_cast<TPositioningPage*>(page)) {
            p->controller().PozycjonowanieCyklNowyButtonClick();
        } else if (auto* s = f.form->pageOf<TStraightnessPage>(); s && klawisz == int(TMenuKlawisz::Prostoliniowosc)) {
            // Its parameters dialog, closed at once, leaves the menu on screen.
            s->controller().ProstoliniowoscCyklNowyButtonClick();
        } else {
            QFAIL("a page without New");
        }
        QVERIFY2(f.form->Pliki().OpenDialog.FileName.isEmpty(), qPrintable(f.form->Pliki().OpenDialog.FileName));
        if (TPage* now = f.form->activePage())
            now->ShowFileName();
        QVERIFY2(!f.form->windowTitle().contains(QStringLiteral("earlier_run")), qPrintable(f.form->windowTitle()));
    }
};

QTEST_MAIN(TestWindowTitles)
#include "test_windowtitles.moc"
