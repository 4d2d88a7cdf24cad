// Page 10 in a main window: the three modes and their selectors, choosing
// and measuring a line, the read-outs of new, incomplete and complete maps,
// files of each mode written and read back (the header and the measured
// coefficient kept), a failed read keeping the lines, the text export, and
// parallelism and squareness from two straightness files.

#include "app/compensation/straightnesscompensation.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnessmapchart.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/flatness/flatnessview.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/page.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/positioning/stepfiles.h"
#include "platform/chart/chart.h"
#include "measure/straightness/straightfile.h"
#include "measure/straightness/straightstore.h"
#include "tests/support/formfixture.h"
#include "tests/support/openscene.h"
#include "tests/support/paintrecorder.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportholder.h"
#include "tests/support/reportpdf.h"
#include "tests/support/samebytes.h"
#include "tests/support/straightnessinfo.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/dialogs/skalowanieosi.h"
#include "ui/controls/realspinedit.h"

#include <QtCharts/QValueAxis>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace zyl;

namespace {

template <class T>
T* w(QObject* p, const char* nazwa)
{
    return &testsupport::child<T>(*p, nazwa);
}

struct Fixture : testsupport::TFormFixture {
    TFlatnessPage* page = nullptr;
    QList<int> zmierzone;  // lines handed to the straightness page
    QTemporaryDir dir;

    Fixture()
    {
        globals.set(Is_System, false);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keep(wspOptykiQV1ZPomiaru);
        globals.keep(Dystans_Unit);
        globals.keep(Kat_Unit);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char('.'));
        Dystans_Unit.store(_mm);
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        openForm();
        page = form->pageOf<TFlatnessPage>();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        TFlatnessPageHooks h;
        h.measureLine = [this](int item) { zmierzone << form->Cykl_Wyswietlany * 10 + item; };
        h.opticsButton = [](int) {};
        h.straightnessMethodChoice = [](bool) {};
        h.chooseAxisFile = [](int) { return QString(); };
        h.chooseFolder = [](const QString&) { return QString(); };
        page->setHooks(h);
        ConnectMenuCommands(*form);
    }
    // Measure opens the straightness page for a line, which is returned; the
    // optics globals its lines change are put back after the test.
    TStraightnessPage* linesOnTheStraightnessPage()
    {
        globals.keep(ProstoliniowoscZnakKorekrty);
        globals.keep(ProstoliniowoscTypKorekty);
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        TFlatnessPageHooks h;
        h.opticsButton = [](int) {};
        h.straightnessMethodChoice = [](bool) {};
        page->setHooks(h);
        return form->pageOf<TStraightnessPage>();
    }

    // The window's hooks and answers use the members above.
    ~Fixture() { closeForm(); }

    TFlatnessController& c() const { return page->controller(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void uklad(TMapa_Plaskosci_Metoda m, int H, int V)
    {
        ProgramSettings().Mapa_Plaskosci_Metoda = m;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = H;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = V;
    }

    // The map of a 3 x 3 grid opened, with the optics coefficient `wsp`
    // where given, and measured.
    void zmierzonaSiatka3x3(std::optional<double> wsp = std::nullopt)
    {
        uklad(_mapa_siatka, 3, 3);
        if (wsp)
            form->Wsp_Optyki_Katowej = *wsp;
        c().MenuMapaPlaskosciBitBtnClick();
        siatka3x3();
    }

    // The window shown, and the map of a 3 x 3 grid opened on it.
    [[nodiscard]] bool naMapieSiatki3x3()
    {
        form->resize(1101, 743);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get(), kTestWaitMs))
            return false;
        uklad(_mapa_siatka, 3, 3);
        c().MenuMapaPlaskosciBitBtnClick();
        return true;
    }

    // The 3 x 3 grid whose levelled map is known (elevation 10.5 mm).
    void siatka3x3()
    {
        auto pts = [](std::initializer_list<double> a) {
            TPunkt p;
            int i = 0;
            for (double v : a)
                p.Add({50.0 * i++, v, 0.0});
            return p;
        };
        TCykl& c = form->Cykl;
        c[0].Punkt = pts({0, 3, 2});
        c[1].Punkt = pts({1, 5, 1});
        c[2].Punkt = pts({0, -1, 4});
        c[3].Punkt = pts({0, 6, 0});
        c[4].Punkt = pts({2, 2, 8});
        c[5].Punkt = pts({1, 1, 1});
        form->Is_Zapisane = false;
    }

    // The eight lines of an envelope over 1200 x 900 mm, 300 mm apart, on a
    // surface a few micrometres high.
    void koperta()
    {
        const double A = 1200.0, B = 900.0, krok = 300.0;
        const double D = std::hypot(A, B);
        auto h = [](double x, double z) { return 0.004 * std::sin(x / 400.0) + 0.003 * std::cos(z / 300.0); };
        auto linia = [&](double dlugosc, const std::function<double(double)>& f) {
            TPunkt p;
            for (int i = 0; krok * i <= dlugosc + 1e-9; ++i)
                p.Add({krok * i, f(krok * i), 0.0});
            return p;
        };
        TCykl& c = form->Cykl;
        c[0].Punkt = linia(A, [&](double x) { return h(x, 0); });
        c[1].Punkt = linia(D, [&](double t) { return h(t * A / D, t * B / D); });
        c[2].Punkt = linia(B, [&](double z) { return h(0, z); });
        c[3].Punkt = linia(D, [&](double t) { return h(t * A / D, B - t * B / D); });
        c[4].Punkt = linia(A, [&](double x) { return h(x, B); });
        c[5].Punkt = linia(B, [&](double z) { return h(A, z); });
        c[6].Punkt = linia(A, [&](double x) { return h(x, B / 2); });
        c[7].Punkt = linia(B, [&](double z) { return h(A / 2, z); });
        form->Is_Zapisane = false;
    }

    // What the page shows of a map: the heights of its lines evaluated and
    // levelled as straightness runs, the heights of the levelled map and
    // its elevation (mm).
    std::vector<double> wartosciMapy() const
    {
        std::vector<double> v;
        const TCykl& p = form->Prostoliniowosc;
        for (int i = 0; i < 8 && i < p.Count(); ++i)
            for (const TP& t : p[i].Punkt)
                v.push_back(t.Xa);
        const TCykl& m = c().levelling().mapa;
        for (int i = 0; i < 8 && i < m.Count(); ++i)
            for (const TP& t : m[i].Punkt)
                v.push_back(t.Xa);
        if (const auto& f = c().figures()) {
            v.push_back(f->elewacja);
            if (f->minimumZone)
                v.push_back(*f->minimumZone);
        }
        return v;
    }

    // A straightness file of the 3D method with `runs` runs of a line
    // rising `nachylenie` (mm/mm) vertically and `poziomo` horizontally.
    QString plikOsi(const char* name, double nachylenie, double poziomo, int runs = 2, const TDane_Maszyna& dane = {},
                    TProstoliniowosc_Metoda metoda = _prost_3d)
    {
        TCykl c;
        for (int r = 0; r < runs; ++r) {
            TPunkt& p = c.Add().Punkt;
            for (int i = 0; i <= 10; ++i)
                p.Add({100.0 * i, nachylenie * 100.0 * i + 0.0001 * r, poziomo * 100.0 * i});
        }
        TStraightnessFileInfo info;
        info.metoda = metoda;
        const QString sciezka = path(name);
        if (!ProstoliniowoscZapiszPlik(sciezka, c, dane, info))
            return {};
        return sciezka;
    }
};

} // namespace

class TestFlatnessPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void init() { QLocale::setDefault(QLocale::c()); }

    // The menu buttons lead into the three modes; each shows its own panel,
    // selector and buttons, and Menu leaves the page without a mode.
    void modesAndSelectors()
    {
        Fixture fx;
        struct Case {
            TMapa_Plaskosci_Metoda m;
            int H, V;
            QStringList names;  // captions without the "Axis " prefix and '&'
        };
        const Case cases[] = {
            {_mapa_koperta, 5, 4, {"1", "2", "3", "4", "5", "6", "7", "8"}},
            {_mapa_siatka, 3, 4, {"H1", "H2", "H3", "V1", "V2", "V3", "V4"}},
            {_mapa_koperta_rozszerzona, 3, 3, {"D1", "D2", "H1", "H2", "H3", "V1", "V2", "V3"}},
        };
        for (const Case& k : cases) {
            fx.uklad(k.m, k.H, k.V);
            fx.c().MenuMapaPlaskosciBitBtnClick();
            QCOMPARE(typ_pomiaru_rownoleglosc, _plaskosc);
            QCOMPARE(fx.form->activePage(), fx.page);
            QVERIFY(fx.form->Is_Mapa_Plaskosci);
            QCOMPARE(fx.form->Cykl.Count(), kFlatnessStoreLines);
            QStringList nazwy;
            for (const TFlatnessSelectorItem& i : fx.c().selector())
                nazwy << i.caption.section(QLatin1Char(' '), -1).remove(QLatin1Char('&'));
            QCOMPARE(nazwy, k.names);
            // The buttons follow the selector; the rest stay hidden.
            for (int i = 0; i < kFlatnessSelectorButtons; ++i) {
                auto* r = w<QRadioButton>(fx.page, qPrintable(QStringLiteral("MapaPlaskosciParametryMapaRadioButton%1").arg(i)));
                QCOMPARE(r->isVisibleTo(fx.page), i < k.names.size());
            }
            QVERIFY(w<QWidget>(fx.page, "MapaPlaskosciWykresChart")->isVisibleTo(fx.page));
            QVERIFY(!w<QWidget>(fx.page, "ProstopadloscForm")->isVisibleTo(fx.page));
            QVERIFY(w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->isVisibleTo(fx.page));
            QVERIFY(!w<QPushButton>(fx.page, "MapaPlaskosciPodgladButton")->isEnabled());
            // The status bar names the line chosen as its button does.
            QVERIFY(w<QWidget>(fx.page, "MapaPlaskosciStatusBar")->isVisibleTo(fx.page));
            auto* linia = w<QLabel>(fx.page, "MapaPlaskosciStatusPanel0");
            const QString nrOs = WyswietlString(QStringLiteral("InfoNrOs")) + QStringLiteral(": ");
            QCOMPARE(linia->text(), nrOs + k.names.first());
            fx.c().MapaPlaskosciParametryMapaRadioButtonClick(int(k.names.size()) - 1);
            QCOMPARE(linia->text(), nrOs + k.names.last());
            const QString metoda = w<QLabel>(fx.page, "MapaPlaskosciStatusPanel1")->text();
            QVERIFY2(metoda.endsWith(WyswietlString(QLatin1String(k.m == _mapa_koperta ? "InfoKoper" : "InfoSiat"))),
                     qPrintable(metoda));
        }

        fx.c().RownolegloscBitBtnClick();
        QCOMPARE(typ_pomiaru_rownoleglosc, _rownoleglosc);
        QCOMPARE(fx.c().selector().size(), 2);
        QVERIFY(!w<QWidget>(fx.page, "MapaPlaskosciStatusBar")->isVisibleTo(fx.page));
        QVERIFY(w<QWidget>(fx.page, "ProstopadloscForm")->isVisibleTo(fx.page));
        QVERIFY(!w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->isVisibleTo(fx.page));
        QVERIFY(!w<QPushButton>(fx.page, "MapaPlaskosciTabelaKompensacjiButton")->isVisibleTo(fx.page));
        QCOMPARE(fx.c().methods().size(), 2);

        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        QCOMPARE(typ_pomiaru_rownoleglosc, _prostopadlosc);
        QVERIFY(w<QPushButton>(fx.page, "MapaPlaskosciTabelaKompensacjiButton")->isVisibleTo(fx.page));
        QCOMPARE(fx.c().angleText(), QStringLiteral("---"));

        w<QPushButton>(fx.page, "MapaPlaskosciMenuButton")->click();
        QCOMPARE(typ_pomiaru_rownoleglosc, _brak);
        QVERIFY(!fx.form->Is_Mapa_Plaskosci);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
    }

    // Squareness evaluates without a straightness fit of its own; the
    // operator's fit comes back however the page is left, and the settings
    // file written at the exit keeps it.
    void squarenessGivesTheFitBackHoweverLeft_data()
    {
        QTest::addColumn<int>("way");  // 0 Menu button, 1 another page by the menu, 2 exit
        QTest::newRow("Menu") << 0;
        QTest::newRow("straightness analysis") << 1;
        QTest::newRow("exit") << 2;
    }

    void squarenessGivesTheFitBackHoweverLeft()
    {
        QFETCH(int, way);
        Fixture fx;
        fx.globals.set(Is_Symulacja, false);
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 1;
        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 2);
        // Entered again before it is left: still the operator's fit after.
        fx.form->Pliki().OpenDialog.FileName.clear();
        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        const QString ini = fx.path("settings.ini");
        fx.form->SettingsPath = ini;
        switch (way) {
        case 0: w<QPushButton>(fx.page, "MapaPlaskosciMenuButton")->click(); break;
        case 1: fx.form->MenuStraightnessAnalysisBitBtnClick(); break;
        default: fx.form->FormClose(); break;
        }
        QVERIFY(activePageMeasurementIndex.load() != TPage::Flatness);
        QCOMPARE(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, 1);
        if (way == 2)
            QCOMPARE(TIniDocument(ini).ReadInteger(QStringLiteral("Options"),
                                                   QStringLiteral("Straightness_Statistics_Type"), -1), 1);
    }

    // A straightness file just saved is no file of parallelism or
    // squareness: entered from the menu page, they name none in the window
    // title and keep only its folder for the axes' files.
    void enteredModeNamesNoOtherPagesFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("parallelism") << int(_rownoleglosc);
        QTest::newRow("squareness") << int(_prostopadlosc);
    }
    void enteredModeNamesNoOtherPagesFile()
    {
        QFETCH(int, mode);
        Fixture fx;
        const QString zapisany = fx.path("line.dt4");
        fx.form->Pliki().OpenDialog.FileName = zapisany;
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.form->pageOf<TMenuPage>()->Kliknij(mode == _rownoleglosc ? TMenuKlawisz::Rownoleglosc
                                                                    : TMenuKlawisz::Prostopadlosc);
        QCOMPARE(int(typ_pomiaru_rownoleglosc), mode);
        QCOMPARE(fx.form->activePage(), fx.page);
        const QString tytul = fx.form->windowTitle();
        QVERIFY2(!tytul.contains(QStringLiteral("line.dt4")), qPrintable(tytul));
        QVERIFY2(tytul.endsWith(QStringLiteral(" - ") + WyswietlString(QStringLiteral("CapBezNazwy"))),
                 qPrintable(tytul));
        QCOMPARE(fx.form->Pliki().OpenDialog.FileName, QFileInfo(zapisany).absolutePath() + QLatin1Char('/'));
    }

    // The File menu and its neighbours serve the flatness map only: in
    // parallelism and squareness the whole menu bar is hidden.
    void menuBarOnlyInFlatnessMode_data()
    {
        QTest::addColumn<int>("klawisz");
        QTest::addColumn<bool>("menu");
        QTest::newRow("flatness") << int(TMenuKlawisz::MapaPlaskosci) << true;
        QTest::newRow("parallelism") << int(TMenuKlawisz::Rownoleglosc) << false;
        QTest::newRow("squareness") << int(TMenuKlawisz::Prostopadlosc) << false;
    }
    void menuBarOnlyInFlatnessMode()
    {
        QFETCH(int, klawisz);
        QFETCH(bool, menu);
        Fixture fx;
        fx.form->ChangeMeasurementPage(TPage::Menu);
        fx.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz(klawisz));
        QCOMPARE(fx.form->activePage(), fx.page);
        fx.form->UstawMenu();
        QStringList widoczne;
        for (const char* n : {"PlikMenuItem", "EdycjaMenuItem", "PomiarMenuItem", "CNCMenuItem", "WidokMenuItem",
                              "PomocMenuItem"})
            if (fx.form->menuItem(QLatin1String(n))->isVisible())
                widoczne << QLatin1String(n);
        const QStringList oczekiwane = menu ? QStringList{QStringLiteral("PlikMenuItem"), QStringLiteral("EdycjaMenuItem"),
                                                          QStringLiteral("PomocMenuItem")}
                                            : QStringList{};
        QCOMPARE(widoczne, oczekiwane);
    }

    // Both axes' charts of squareness show their error title whole in the
    // main window of a 1280 x 800 or a 1366 x 768 screen.
    void axisChartTitlesReadWhole_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 800") << QSize(1024, 775);
        QTest::newRow("1366 x 768") << QSize(1101, 743);
    }
    void axisChartTitlesReadWhole()
    {
        QFETCH(QSize, window);
        Fixture fx;
        fx.form->resize(window);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const char* nazwa : {"OsPierwszaWykresChart", "OsDrugaWykresChart"}) {
            auto* c = w<TChart>(fx.page, nazwa);
            QTRY_VERIFY_WITH_TIMEOUT(c->isVisible(), kTestWaitMs);
            c->refresh();
            QCoreApplication::processEvents();
            const QValueAxis* os = c->leftAxis()->qtAxis();
            const int tytul = QFontMetrics(os->titleFont()).horizontalAdvance(c->leftAxis()->title());
            QVERIFY2(c->plotArea().height() >= tytul,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(QLatin1String(nazwa)).arg(c->plotArea().height()).arg(tytul)));
        }
    }

    // A click in the selector chooses the line; Measure hands exactly that
    // line to the straightness page.
    void lineSelectionAndMeasure()
    {
        Fixture fx;
        fx.uklad(_mapa_siatka, 3, 3);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QCOMPARE(fx.c().selectedLine(), 0);
        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton4")->click();
        QCOMPARE(fx.form->Cykl_Wyswietlany, 4);
        QVERIFY(w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton4")->isChecked());
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        QCOMPARE(fx.zmierzone, QList<int>{40});
        QVERIFY(fx.form->Prostoliniowosc_Mapa_Plaskosci);
        // A line outside the pattern is not taken.
        fx.c().MapaPlaskosciParametryMapaRadioButtonClick(7);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 4);
        // A new pattern with fewer lines falls back to the first one.
        fx.uklad(_mapa_siatka, 3, 3);
        fx.form->Cykl_Wyswietlany = 9;
        fx.c().MapaPlaskosciStart(true);
        QCOMPARE(fx.form->Cykl_Wyswietlany, 0);
    }

    // New and incomplete maps show "---" and no map; the complete map its
    // figures; a new map after it "---" again, not the old figures.
    void readOutsOfNewIncompleteAndCompleteMaps()
    {
        Fixture fx;
        fx.uklad(_mapa_siatka, 3, 3);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        auto* elew = w<QLabel>(fx.page, "MapaPlaskosciElewacjaLabel");
        QVERIFY(elew->text().contains(QStringLiteral("---")));
        QVERIFY(fx.page->view().chart().scene().isEmpty());

        fx.siatka3x3();
        fx.form->Cykl[5].Punkt.Clear();  // one line missing
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(elew->text().contains(QStringLiteral("---")));
        QVERIFY(!fx.c().figures());
        QVERIFY(fx.page->view().chart().scene().isEmpty());
        QVERIFY(fx.c().printEnabled());  // some line has points

        fx.siatka3x3();
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().figures());
        QCOMPARE(fx.c().figures()->elewacja, 10.5);
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        QVERIFY2(elew->text().contains(DystToStr(u, 10.5)), qPrintable(elew->text()));
        QVERIFY(!elew->text().contains(QStringLiteral("---")));
        // δ by every method; a 3 x 3 grid has no lines 7 and 8 to read it from.
        const QString delta = w<QLabel>(fx.page, "MapaPlaskosciSigmaLabel")->text();
        QVERIFY2(delta.startsWith(QString::fromUtf8("\u03B4: ")) && delta.contains(QStringLiteral("---")), qPrintable(delta));
        QVERIFY(!fx.page->view().chart().scene().isEmpty());

        fx.c().MenuMapaPlaskosciBitBtnClick();
        QVERIFY(elew->text().contains(QStringLiteral("---")));
        QVERIFY(!fx.c().figures());
        QVERIFY(fx.page->view().chart().scene().isEmpty());
        QVERIFY(!fx.c().printEnabled());

        // The envelope shows δ, "---" while incomplete.
        fx.uklad(_mapa_koperta, 3, 3);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QVERIFY(w<QLabel>(fx.page, "MapaPlaskosciSigmaLabel")->text().contains(QStringLiteral("---")));
    }

    // A flatness file holds the header line and the coefficient it was
    // measured with; it opens with the same lines, pattern and coefficient.
    void flatnessFileRoundTrip()
    {
        Fixture fx;
        fx.zmierzonaSiatka3x3(50.85);
        fx.form->Cykl[0].Punkt[1].Xa = 0.0012;
        // Configured anew after measuring: the map keeps its own.
        fx.form->Wsp_Optyki_Katowej = 30.0;
        const QString plik = fx.path("mapa.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(plik));
        QVERIFY(fx.form->Is_Zapisane);

        TCykl runs;
        QString komentarz;
        QVERIFY(OdczytDaneCykl(runs, plik, nullptr, komentarz));
        QCOMPARE(komentarz.trimmed(), QStringLiteral("methode: 1; axis number (h/v): 3 / 3; AOC: 50.85"));
        QCOMPARE(runs.Count(), kFlatnessStoreLines);
        QCOMPARE(runs[0].Punkt[1].Xa, 1.2);  // µm in the file

        fx.uklad(_mapa_koperta, 4, 4);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QVERIFY(fx.c().MapaPlaskosciOdczytDanych(plik));
        QCOMPARE(ProgramSettings().Mapa_Plaskosci_Metoda, _mapa_siatka);
        QCOMPARE(ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych, 3);
        QCOMPARE(wspOptykiQV1ZPomiaru, 50.85);
        QCOMPARE(fx.form->Cykl[0].Punkt[1].Xa, 0.0012);
        QCOMPARE(fx.form->Cykl[4].Punkt[2].Xa, 8.0);
        QCOMPARE(fx.c().selector().size(), 6);
        QVERIFY(fx.c().figures());

        // Saved again: the coefficient of the measurement, not the setting.
        const QString drugi = fx.path("znowu.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(drugi));
        QVERIFY(OdczytDaneCykl(runs, drugi, nullptr, komentarz));
        QVERIFY(komentarz.trimmed().endsWith(QStringLiteral("AOC: 50.85")));
    }

    // A map reopens with the optics type and sign its lines are evaluated
    // with, whatever the page was set to since: the lines, the levelled map
    // and the elevation (an envelope's error) shown are those shown before
    // saving. Its comment line stays as peers read it.
    void aMapFileKeepsItsOpticsAndSign()
    {
        Fixture fx;
        fx.globals.keep(ProstoliniowoscZnakKorekrty);
        const struct {
            const char* co;
            TMapa_Plaskosci_Metoda metoda;
            int typ;
            int znak;
            const char* dane;
        } przypadki[] = {
            {"QV1 lines", _mapa_siatka, 1, 1, "F11"},
            {"QV1 lines, minus sign", _mapa_siatka, 1, -1, "F10"},
            {"right VX2 lines, minus sign", _mapa_siatka, 3, -1, "F30"},
            {"left VX2 lines", _mapa_siatka, 2, 1, "F21"},
            {"automatic optics", _mapa_siatka, 0, 1, "F01"},
            // The envelope levels the lines' true values: its error shown
            // depends on the optics.
            {"an envelope of QV1 lines", _mapa_koperta, 1, 1, "F11"},
            {"an envelope of right VX2 lines, minus sign", _mapa_koperta, 3, -1, "F30"},
        };
        for (const auto& k : przypadki) {
            fx.uklad(k.metoda, 3, 3);
            fx.c().MenuMapaPlaskosciBitBtnClick();
            if (k.metoda == _mapa_siatka)
                fx.siatka3x3();
            else
                fx.koperta();
            fx.form->MapaPlaskosciTypKorekty = k.typ;
            ProstoliniowoscZnakKorekrty.store(k.znak);
            fx.c().MapaPlaskosciStart(false);
            QVERIFY2(fx.c().figures(), k.co);
            const std::vector<double> przed = fx.wartosciMapy();
            const QString elewacja = w<QLabel>(fx.page, "MapaPlaskosciElewacjaLabel")->text();
            const QString plik = fx.path("optyka.dt5");
            QVERIFY2(fx.c().MapaPlaskosciZapisDanych(plik), k.co);

            TCykl runs;
            TDane_Maszyna naglowek;
            QString komentarz;
            QVERIFY(OdczytDaneCykl(runs, plik, &naglowek, komentarz));
            QCOMPARE(naglowek.Dane, QString::fromLatin1(k.dane));
            QCOMPARE(komentarz.trimmed(),
                     QStringLiteral("methode: %1; axis number (h/v): 3 / 3; AOC: 30.00").arg(int(k.metoda)));

            // A new map and the other sign on the page, then the file.
            fx.c().MenuMapaPlaskosciBitBtnClick();
            ProstoliniowoscZnakKorekrty.store(-k.znak);
            QVERIFY2(fx.c().MapaPlaskosciOdczytDanych(plik), k.co);
            QCOMPARE(fx.form->MapaPlaskosciTypKorekty, k.typ);
            QCOMPARE(ProstoliniowoscZnakKorekrty.load(), k.znak);
            QVERIFY2(fx.c().figures(), k.co);
            const std::vector<double> po = fx.wartosciMapy();
            QCOMPARE(po.size(), przed.size());
            for (std::size_t i = 0; i < po.size(); ++i)
                QVERIFY2(std::abs(po[i] - przed[i]) < 1e-12,
                         qPrintable(QStringLiteral("%1, value %2: %3 mm saved, %4 mm reopened")
                                        .arg(QLatin1String(k.co))
                                        .arg(i)
                                        .arg(przed[i], 0, 'g', 15)
                                        .arg(po[i], 0, 'g', 15)));
            QCOMPARE(w<QLabel>(fx.page, "MapaPlaskosciElewacjaLabel")->text(), elewacja);
        }
    }

    // A map file written before the map kept its optics opens as it always
    // did: right VX2 lines with the sign the page has, whatever the header
    // field holds over from the measurement before it (a straightness
    // file's code of QV1 optics included); saved again it keeps those
    // optics by name. A map code that does not parse is refused and the map
    // on screen stays.
    void anOlderMapFileOpensAsRightVX2Lines()
    {
        Fixture fx;
        fx.globals.keep(ProstoliniowoscZnakKorekrty);
        fx.zmierzonaSiatka3x3();
        ProstoliniowoscZnakKorekrty.store(-1);
        fx.c().MapaPlaskosciStart(false);
        // As the page evaluates these lines with the right VX2 and the minus sign.
        QCOMPARE(fx.form->MapaPlaskosciTypKorekty, 3);
        const std::vector<double> vx2 = fx.wartosciMapy();
        const QString plik = fx.path("nowy.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(plik));
        TCykl runs;
        TDane_Maszyna naglowek;
        QString komentarz;
        QVERIFY(OdczytDaneCykl(runs, plik, &naglowek, komentarz));

        const struct {
            const char* dane;
            bool czyta;
        } przypadki[] = {
            {"", true},
            {"0", true},
            {"1", true},
            {"111;50.85;", true},  // a QV1 straightness file's
            {"130;30.00;", true},
            {"3", true},
            {"F", false},
            {"F41", false},
            {"F12", false},
            {"F1", false},
            {"F311", false},
        };
        for (const auto& k : przypadki) {
            const QString stary = fx.path("stary.dt5");
            TDane_Maszyna h = naglowek;
            h.Dane = QString::fromLatin1(k.dane);
            QVERIFY(ZapisDaneCykl(runs, stary, komentarz, h, RunLayout{TCaptureMode::none, false}));

            fx.c().MenuMapaPlaskosciBitBtnClick();
            fx.siatka3x3();
            fx.form->Cykl[4].Punkt[2].Xa = 7.0;
            fx.form->MapaPlaskosciTypKorekty = 1;
            fx.c().MapaPlaskosciStart(false);
            fx.msg.asked.clear();
            QVERIFY2(fx.c().MapaPlaskosciOdczytDanych(stary) == k.czyta, k.dane);
            QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
            if (!k.czyta) {
                QCOMPARE(fx.msg.asked.size(), 1);
                QVERIFY2(fx.msg.asked[0].text.contains(QStringLiteral("The file names optics %1 that are not known.")
                                                           .arg(QLatin1String(k.dane))),
                         qPrintable(fx.msg.asked[0].text));
                QCOMPARE(fx.form->Cykl[4].Punkt[2].Xa, 7.0);
                QCOMPARE(fx.form->MapaPlaskosciTypKorekty, 1);
                continue;
            }
            QVERIFY2(fx.msg.asked.isEmpty(), k.dane);
            QCOMPARE(fx.form->MapaPlaskosciTypKorekty, 3);
            QCOMPARE(fx.form->Cykl[4].Punkt[2].Xa, 8.0);
            const std::vector<double> po = fx.wartosciMapy();
            QCOMPARE(po.size(), vx2.size());
            for (std::size_t i = 0; i < po.size(); ++i)
                QVERIFY2(std::abs(po[i] - vx2[i]) < 1e-12, k.dane);
            // Saved again, it names the optics it was shown with; only that
            // header field differs from what it held.
            const QString znowu = fx.path("znowu.dt5");
            QVERIFY(fx.c().MapaPlaskosciZapisDanych(znowu));
            TCykl runsZnowu;
            TDane_Maszyna naglowekZnowu;
            QString komentarzZnowu;
            QVERIFY(OdczytDaneCykl(runsZnowu, znowu, &naglowekZnowu, komentarzZnowu));
            QCOMPARE(naglowekZnowu.Dane, QStringLiteral("F30"));
            QCOMPARE(komentarzZnowu, komentarz);
        }
    }

    // A map file opened and saved again keeps its bytes: one the page wrote,
    // and one of another writer whose micrometres a plain division by 1000
    // and product would change (-0.9855... and 63.88... among them).
    void aMapFileOpenedAndSavedAgainKeepsItsBytes()
    {
        Fixture fx;
        fx.zmierzonaSiatka3x3(50.85);
        fx.form->Cykl[0].Punkt[1].Xa = 0.1;
        fx.form->Cykl[1].Punkt[2].Xa = 1.0 / 3.0;
        fx.form->Cykl[2].Punkt[0].Xr = 1e-7;
        // Machine data as a header read from a file leaves them: opening
        // shows an empty field as "--", which a save then writes.
        TDane_Maszyna maszyna;
        maszyna.Nazwa = QStringLiteral("Mill 7");
        DaneMaszynaDodaj(fx.form->Dane_Maszyna, maszyna);
        const QString pageFile = fx.path("strona.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(pageFile));

        // The same map as another writer stores it.
        TCykl runs;
        TDane_Maszyna naglowek;
        QString komentarz;
        TStepFileState stan;
        QVERIFY(OdczytDaneCykl(runs, pageFile, &naglowek, komentarz, stan, TCommentBlock::Required));
        const double um[] = {-0.9855498567978174, 63.882822122559446, 31.82050717668332, 15.79708726341677,
                             1.0 / 3.0, 0.1, 1e-7, -7.987654321};
        int drift = 0;
        for (double v : um)
            drift += v / 1000.0 * 1000.0 != v;
        QVERIFY(drift >= 2);
        int k = 0;
        for (int r = 0; r < runs.Count(); ++r)
            for (TP& p : runs[r].Punkt) {
                p.Xa = um[k++ % 8];
                p.Xr = um[k++ % 8];
            }
        const QString otherFile = fx.path("inny.dt5");
        QVERIFY(ZapisDaneCykl(runs, otherFile, komentarz, naglowek, RunLayout{TCaptureMode::none, false}));

        for (const QString& plik : {pageFile, otherFile}) {
            QVERIFY(fx.c().MapaPlaskosciOdczytDanych(plik));
            const QString znowu = plik + QStringLiteral(".znowu.dt5");
            QVERIFY(fx.c().MapaPlaskosciZapisDanych(znowu));
            const QString differs = testsupport::fileBytesDiffer(plik, znowu);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }

    // A map file's layout is the text its comment block stores, whatever
    // the padding after it holds (a peer's blanks, the older text of a
    // comment shortened in place): such a file opens with its layout. A
    // file cut where its block begins or inside it is refused and the map
    // on screen stays; one whose block stores no text (length 0) opens as
    // a file whose header names no layout does, an envelope of 3 by 3.
    void aMapFileOpensWithTheLayoutItsCommentStores()
    {
        Fixture fx;
        fx.zmierzonaSiatka3x3();
        const QString plik = fx.path("mapa.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(plik));
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray full = f.readAll();
        f.close();
        const qsizetype blok = full.size() - kCommentBlockSize;
        const int dlugosc = static_cast<unsigned char>(full[blok]);
        QCOMPARE(full.mid(blok + 1, dlugosc), QByteArray("methode: 1; axis number (h/v): 3 / 3; AOC: 30.00"));
        QByteArray spacje = full;
        for (qsizetype i = blok + 1 + dlugosc; i < full.size(); ++i)
            spacje[i] = ' ';
        QByteArray staryTekst = full;
        const QByteArray stary("methode: 2; axis number (h/v): 12 / 11; AOC: 50.85 - the map of the old table");
        staryTekst.replace(blok + 1, stary.size(), stary);
        staryTekst.replace(blok + 1, dlugosc, full.mid(blok + 1, dlugosc));
        QByteArray bezDlugosci = full;
        bezDlugosci[blok] = '\0';
        const struct {
            const char* co;
            QByteArray bajty;
            bool czyta;
            TMapa_Plaskosci_Metoda metoda;
        } przypadki[] = {
            {"blanks after the text", spacje, true, _mapa_siatka},
            {"an older text after the text", staryTekst, true, _mapa_siatka},
            {"cut where the block begins", full.left(blok), false, _mapa_siatka},
            {"cut inside the block", full.left(blok + 101), false, _mapa_siatka},
            {"no text stored", bezDlugosci, true, _mapa_koperta},
        };
        for (const auto& k : przypadki) {
            const QString sciezka = fx.path("inny.dt5");
            QFile z(sciezka);
            QVERIFY(z.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(z.write(k.bajty), k.bajty.size());
            z.close();
            fx.uklad(_mapa_siatka, 4, 4);
            fx.c().MenuMapaPlaskosciBitBtnClick();
            fx.siatka3x3();
            fx.form->Cykl[4].Punkt[2].Xa = 7.0;
            fx.msg.asked.clear();
            QVERIFY2(fx.c().MapaPlaskosciOdczytDanych(sciezka) == k.czyta, k.co);
            QCOMPARE(fx.msg.asked.size(), k.czyta ? 0 : 1);
            QCOMPARE(ProgramSettings().Mapa_Plaskosci_Metoda, k.metoda);
            QCOMPARE(ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych, k.czyta ? 3 : 4);
            QCOMPARE(fx.form->Cykl[4].Punkt[2].Xa, k.czyta ? 8.0 : 7.0);
            if (k.czyta && k.metoda == _mapa_siatka) {
                QCOMPARE(wspOptykiQV1ZPomiaru, 30.0);
                QVERIFY2(fx.c().levelling().ok, k.co);
            }
        }
    }

    // A file that cannot be read leaves every line, the pattern and the
    // result as they were, in each mode.
    void failedReadKeepsTheLines()
    {
        Fixture fx;
        const QString zly = fx.path("zly.dt5");
        {
            QFile f(zly);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a measurement file");
        }
        fx.zmierzonaSiatka3x3();
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(!fx.c().MapaPlaskosciOdczytDanych(zly));
        QCOMPARE(fx.form->Cykl.Count(), kFlatnessStoreLines);
        QCOMPARE(fx.form->Cykl[4].Punkt[2].Xa, 8.0);
        QVERIFY(fx.c().figures());
        QVERIFY(!fx.msg.asked.isEmpty());

        for (int tryb = 0; tryb < 2; ++tryb) {
            if (tryb == 0)
                fx.c().RownolegloscBitBtnClick();
            else
                QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("a.dt4", 0.0, 0.0)));
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("b.dt4", 0.00001, 0.0)));
            const QString przed = fx.c().angleText();
            QVERIFY(przed != QStringLiteral("---"));
            QCOMPARE(fx.form->Cykl.Count(), 2);
            QVERIFY(!fx.c().MapaPlaskosciOdczytDanych(zly));
            QCOMPARE(fx.c().angleText(), przed);
            QCOMPARE(fx.form->Cykl.Count(), 2);
            QCOMPARE(fx.form->Cykl[1].Punkt.Count(), 11);
        }
    }

    // Parallelism and squareness files keep the pair: reopened, the page
    // evaluates the same lines to the same result; a file with fewer runs
    // than the store is padded.
    void parallelismAndSquarenessFilesRoundTrip()
    {
        Fixture fx;
        ProgramSettings().Blad_Wzorca = 0.0;
        // The sketch the frame is handed: lines only with a result.
        int szkice = 0;
        TSquarenessSketch szkic;
        connect(&fx.c(), &TFlatnessController::resultShown, this,
                [&](const QString&, const TSquarenessSketch& s, TSquarenessKind) {
                    ++szkice;
                    szkic = s;
                });
        for (int tryb = 0; tryb < 2; ++tryb) {
            if (tryb == 0)
                fx.c().RownolegloscBitBtnClick();
            else
                QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
            QVERIFY(szkice > 0 && szkic.reference.empty());
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("p.dt4", 0.0, 0.0)));
            QCOMPARE(fx.c().angleText(), QStringLiteral("---"));
            QVERIFY(szkic.reference.empty());
            QVERIFY(!fx.c().printEnabled());
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("q.dt4", 0.001, 0.0)));
            QVERIFY(!szkic.reference.empty());
            const QString wynik = fx.c().angleText();
            if (tryb == 0)
                QVERIFY2(wynik.startsWith(QStringLiteral("206.26 ")), qPrintable(wynik));
            else
                QVERIFY2(wynik.startsWith(QString::fromUtf8("90\u00B0 3' 26\"")), qPrintable(wynik));
            QVERIFY(fx.c().printEnabled());
            const QString plik = fx.path(tryb == 0 ? "para.dt8" : "kat.dt6");
            QVERIFY(fx.c().MapaPlaskosciZapisDanych(plik));

            // Least squares and the horizontal planes give the same answer
            // for these straight lines: change both, then reopen.
            fx.c().RodzajStatystykiClick(1);
            QCOMPARE(fx.c().angleText(), wynik);
            fx.c().OsWyborClick(1, false);
            QCOMPARE(fx.c().squarenessResult().s2, 0.0);
            fx.c().OsWyborClick(1, true);

            if (tryb == 0)
                fx.c().RownolegloscBitBtnClick();
            else
                QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
            QCOMPARE(fx.c().angleText(), QStringLiteral("---"));
            QVERIFY(fx.c().MapaPlaskosciOdczytDanych(plik));
            QCOMPARE(fx.c().angleText(), wynik);
            QCOMPARE(fx.c().axisView(0).fileName, QFileInfo(plik).fileName());
        }
    }

    // Each file's header field holds its own code. A map keeps its optics
    // there; opened, that code is the machine record's. A parallelism or
    // squareness pair saved afterwards names its lines' method, whatever the
    // record holds (a pair written by an earlier version carried the map's
    // code over, and still opens as it did).
    void aPairFileNamesItsLinesNotTheMapOpenedBefore()
    {
        Fixture fx;
        fx.globals.keep(ProstoliniowoscZnakKorekrty);
        ProgramSettings().Blad_Wzorca = 0.0;
        fx.zmierzonaSiatka3x3();
        fx.form->MapaPlaskosciTypKorekty = 1;
        ProstoliniowoscZnakKorekrty.store(1);
        fx.c().MapaPlaskosciStart(false);
        const QString mapa = fx.path("mapa.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(mapa));
        const auto naglowekPliku = [](const QString& plik) {
            TCykl runs;
            TDane_Maszyna naglowek;
            QString komentarz;
            return OdczytDaneCykl(runs, plik, &naglowek, komentarz) ? naglowek.Dane : QStringLiteral("<unread>");
        };
        QCOMPARE(naglowekPliku(mapa), QStringLiteral("F11"));

        const struct {
            const char* co;
            bool prostopadlosc;
            TProstoliniowosc_Metoda metoda;
            const char* dane;
        } przypadki[] = {
            {"parallelism, 3D lines", false, _prost_3d, "3"},
            {"squareness, 3D lines", true, _prost_3d, "3"},
            {"parallelism, Wollaston lines", false, _prost_wollaston, "2"},
            {"squareness, Wollaston lines", true, _prost_wollaston, "2"},
        };
        for (const auto& k : przypadki) {
            const auto tryb = [&] {
                ProgramSettings().Prostoliniowosc_Metoda = k.metoda;
                if (k.prostopadlosc)
                    QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
                else
                    fx.c().RownolegloscBitBtnClick();
            };
            const QString rozsz = k.prostopadlosc ? QStringLiteral(".dt6") : QStringLiteral(".dt8");
            // The pair as the frame saves it, then as an earlier version
            // left it: the map's code in its header.
            tryb();
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("p.dt4", 0.0, 0.0, 2, {}, k.metoda)));
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("q.dt4", 0.0002, 0.0, 2, {}, k.metoda)));
            const QString para = fx.path("para") + rozsz;
            QVERIFY2(fx.c().MapaPlaskosciZapisDanych(para), k.co);
            QCOMPARE(naglowekPliku(para), QString::fromLatin1(k.dane));
            {
                TCykl runs;
                TDane_Maszyna naglowek;
                QString komentarz;
                QVERIFY(OdczytDaneCykl(runs, para, &naglowek, komentarz));
                naglowek.Dane = QStringLiteral("F11");
                QVERIFY(ZapisDaneCykl(runs, fx.path("stara") + rozsz, komentarz, naglowek,
                                      RunLayout{TCaptureMode::none, false}));
            }

            // The map opened: its code is the machine record's.
            fx.c().MenuMapaPlaskosciBitBtnClick();
            QVERIFY(fx.c().MapaPlaskosciOdczytDanych(mapa));
            QCOMPARE(fx.form->Dane_Maszyna.Dane, QStringLiteral("F11"));
            // The old pair opens as it did, and saved again names its lines.
            tryb();
            QVERIFY2(fx.c().MapaPlaskosciOdczytDanych(fx.path("stara") + rozsz), k.co);
            QCOMPARE(fx.form->Dane_Maszyna.Dane, QStringLiteral("F11"));
            const QString znowu = fx.path("znowu") + rozsz;
            QVERIFY2(fx.c().MapaPlaskosciZapisDanych(znowu), k.co);
            QVERIFY2(naglowekPliku(znowu) == QString::fromLatin1(k.dane), qPrintable(QLatin1String(k.co)
                                                                                     + QStringLiteral(": ")
                                                                                     + naglowekPliku(znowu)));
            QFile::remove(para);
            QFile::remove(znowu);
        }
    }

    // The report of two axis files prints the conditions and notes of both,
    // not only those of the file opened last.
    void reportTakesTheConditionsOfBothFiles_data()
    {
        QTest::addColumn<QStringList>("first");   // humidity, air temperature, note
        QTest::addColumn<QStringList>("second");
        // Humidity, air temperature ("file: value; file: value" where they
        // differ), notes.
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("the same") << QStringList{"41 %", "20.1 \u00B0C", "oiled"}
                                  << QStringList{"41 %", "20.1 \u00B0C", "oiled"}
                                  << QStringList{"41 %", "20.1 \u00B0C", "oiled"};
        QTest::newRow("different") << QStringList{"41 %", "20.1 \u00B0C", "cold start"}
                                   << QStringList{"45 %", "21.4 \u00B0C", "warm"}
                                   << QStringList{"p.dt4: 41 %; q.dt4: 45 %",
                                                  "p.dt4: 20.1 \u00B0C; q.dt4: 21.4 \u00B0C", "cold start\nwarm"};
        QTest::newRow("one not recorded") << QStringList{"--", "20.1 \u00B0C", ""}
                                          << QStringList{"45 %", "20.1 \u00B0C", "warm"}
                                          << QStringList{"p.dt4: --; q.dt4: 45 %", "20.1 \u00B0C", "warm"};
    }
    void reportTakesTheConditionsOfBothFiles()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, printed);
        Fixture fx;
        ProgramSettings().Blad_Wzorca = 0.0;
        auto record = [](const QStringList& v) {
            TDane_Maszyna d;
            d.Wilgotnosc = v[0];
            d.Temperatura_Powietrza = v[1];
            d.Informacje[0] = v[2];
            return d;
        };
        fx.c().RownolegloscBitBtnClick();
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("p.dt4", 0.0, 0.0, 2, record(first))));
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("q.dt4", 0.001, 0.0, 2, record(second))));
        const TReportSource zrodlo = fx.c().ReportSource(TPage::Flatness);
        const QStringList naglowki = PrepareMeasurementConditionsHeaders(zrodlo).split(u'\n');
        const QStringList warunki = PrepareMeasurementConditionsData(zrodlo).split(u'\n');
        QCOMPARE(naglowki.size(), warunki.size());
        // A condition's value on its own line, or a line per file below it:
        // the file's name beside its value, one value a line.
        bool jednaNaLinie = true;
        auto wartosc = [&](const QString& warunek) {
            const qsizetype i = naglowki.indexOf(warunek);
            if (i < 0)
                return QStringLiteral("(no %1)").arg(warunek);
            if (!warunki[i].isEmpty())
                return warunki[i];
            QStringList pliki;
            for (qsizetype j = i + 1; j < naglowki.size() && naglowki[j].startsWith(QLatin1Char(' ')); ++j) {
                jednaNaLinie = jednaNaLinie && !warunki[j].contains(QStringLiteral(", "));
                pliki << naglowki[j].trimmed() + QStringLiteral(": ") + warunki[j];
            }
            return pliki.join(QStringLiteral("; "));
        };
        QCOMPARE(wartosc(L("InfoWilg", "Humidity")), printed[0]);
        QCOMPARE(wartosc(L("InfoTempPow", "Air temperature")), printed[1]);
        QVERIFY2(jednaNaLinie, qPrintable(warunki.join(u'|')));
        QStringList notatki;
        for (const QString& l : zrodlo.machine.Informacje)
            if (!l.isEmpty())
                notatki << l;
        QCOMPARE(notatki.join(u'\n'), printed[2]);

        // And the printed parameters page says so.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return;
        // With the measurement table, whose lines are the two files.
        testsupport::Reports raporty(QMessageBox::Yes);
        raporty.pdf = testsupport::reportPdfPath(QStringLiteral("parallelism-two-files-%1.pdf")
                                                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        fx.page->PrintPage();
        const QString tekst = testsupport::pdfText(raporty.pdf);
        QVERIFY2(tekst.contains(QStringLiteral("Humidity")), qPrintable(tekst));
        for (const QString& v : printed[0].split(QStringLiteral("; ")))
            QVERIFY2(tekst.contains(v.section(QStringLiteral(": "), -1)), qPrintable(v + QStringLiteral(" in ") + tekst));
        // Each line of the table is the mean of its file's two runs, and says so.
        const QString srednia = L("RaportSredniaSerii", "Mean of series %1 to %2").arg(QStringLiteral("1"), QStringLiteral("2"));
        for (const char* plik : {"p.dt4", "q.dt4"})
            QVERIFY2(tekst.contains(QLatin1String(plik) + QStringLiteral(" (") + srednia + QLatin1Char(')')),
                     qPrintable(tekst));
    }

    // Squareness with both lines: the compensation button opens the
    // straightness compensation window on the first line as evaluated.
    void compensationButtonOpensTheStraightnessTable()
    {
        Fixture fx;
        ProgramSettings().Blad_Wzorca = 0.0;
        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        auto* button = w<QPushButton>(fx.page, "MapaPlaskosciTabelaKompensacjiButton");
        QVERIFY(!button->isEnabled());
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("p.dt4", 0.0, 0.0)));
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("q.dt4", 0.001, 0.0)));
        QVERIFY(button->isEnabled());
        QCOMPARE(fx.form->Prostoliniowosc.Count(), 2);
        const int points = fx.form->Prostoliniowosc[0].Punkt.Count();
        QVERIFY(points > 1);
        QString seen;
        QStringList table;
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d)
                return;
            seen = d->objectName();
            table = w<QPlainTextEdit>(d, "TabelaKompensacjiMemo")->toPlainText().split(u'\n');
            qobject_cast<QDialog*>(d)->accept();
        });
        button->click();
        QCOMPARE(seen, QStringLiteral("TabelaKompensacjiProstoliniowoscForm"));
        // The Absolute table: one line a point of the first line.
        QVERIFY(table.value(5).endsWith(QString::number(points)));
        QVERIFY(!QApplication::activeModalWidget());

        // The window gets both lines and the frame's choice of component:
        // the first line horizontal, the second vertical.
        fx.c().OsWyborClick(0, false);
        // Straight lines leave no residual: give each point components that
        // differ, so a swapped or ignored choice shows.
        for (int r = 0; r < fx.form->Prostoliniowosc.Count(); ++r) {
            TPunkt& p = fx.form->Prostoliniowosc[r].Punkt;
            for (int i = 0; i < p.Count(); ++i) {
                p[i].Xa = 0.001 * (i + 1);
                p[i].Xr = -0.002 * (i + 1);
            }
        }
        bool panelHidden = false;
        TPunkt table1, table2;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TTabelaKompensacjiProstoliniowoscForm*>(QApplication::activeModalWidget());
            if (!d)
                return;
            panelHidden = w<QWidget>(d, "DPPanel")->isHidden();
            table1 = d->controller().PrepareData(1);
            table2 = d->controller().PrepareData(2);
            d->accept();
        });
        button->click();
        QVERIFY(panelHidden);
        const TPunkt& first = fx.form->Prostoliniowosc[0].Punkt;
        const TPunkt& second = fx.form->Prostoliniowosc[1].Punkt;
        QCOMPARE(table1.Count(), first.Count());
        QCOMPARE(table2.Count(), second.Count());
        for (int i = 0; i < first.Count(); ++i)
            QCOMPARE(table1[i].Xa, first[i].Xr);
        for (int i = 0; i < second.Count(); ++i)
            QCOMPARE(table2[i].Xr, second[i].Xa);
    }

    // A file opened outside the page's modes (named at start-up, a recent
    // file) enters the mode of its kind first.
    void openingAFileChoosesItsMode()
    {
        Fixture fx;
        fx.c().RownolegloscBitBtnClick();
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("p.dt4", 0.0, 0.0)));
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("q.dt4", 0.0002, 0.0)));
        const QString wynik = fx.c().angleText();
        const QString para = fx.path("para.dt8");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(para));
        QFile::copy(para, fx.path("kat.dt6"));
        w<QPushButton>(fx.page, "MapaPlaskosciMenuButton")->click();
        QCOMPARE(typ_pomiaru_rownoleglosc, _brak);

        fx.page->OpenDataFile(para);
        QCOMPARE(typ_pomiaru_rownoleglosc, _rownoleglosc);
        QCOMPARE(fx.c().angleText(), wynik);
        w<QPushButton>(fx.page, "MapaPlaskosciMenuButton")->click();
        fx.page->OpenDataFile(fx.path("kat.dt6"));
        QCOMPARE(typ_pomiaru_rownoleglosc, _prostopadlosc);
        QVERIFY(fx.c().angleText().startsWith(QStringLiteral("90")));
        w<QPushButton>(fx.page, "MapaPlaskosciMenuButton")->click();

        fx.zmierzonaSiatka3x3();
        const QString mapa = fx.path("mapa.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(mapa));
        w<QPushButton>(fx.page, "MapaPlaskosciMenuButton")->click();
        fx.page->OpenDataFile(mapa);
        QCOMPARE(typ_pomiaru_rownoleglosc, _plaskosc);
        QVERIFY(fx.c().figures());
    }

    // Each axis's plane choice follows its own file: hidden for a Wollaston
    // line, shown and usable for a 3D line, whatever the method box showed
    // before (in both modes).
    void planeChoiceFollowsEachAxissFile_data()
    {
        QTest::addColumn<bool>("squareness");
        QTest::newRow("parallelism") << false;
        QTest::newRow("squareness") << true;
    }
    void planeChoiceFollowsEachAxissFile()
    {
        QFETCH(bool, squareness);
        Fixture fx;
        ProgramSettings().Blad_Wzorca = 0.0;
        if (squareness)
            QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        else
            fx.c().RownolegloscBitBtnClick();
        auto* metoda = w<QComboBox>(fx.page, "MapaPlaskosciComboBox");
        const int wollaston = metoda->findText(L("InfoWoll", "Wollaston"));
        const int trzyD = metoda->findText(L("Info3D", "3D"));
        QVERIFY(wollaston >= 0 && trzyD >= 0);
        // The operator shows Wollaston in the method box, then 3D again.
        auto wybierz = [metoda](int i) {
            metoda->setCurrentIndex(i);
            Q_EMIT metoda->activated(i);
        };
        wybierz(wollaston);
        wybierz(trzyD);
        wybierz(wollaston);
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("a3d.dt4", 0.0, 0.0002)));
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("bwoll.dt4", 0.0, 0.0, 2, {}, _prost_wollaston)));
        auto usable = [&fx](const char* grupa, const char* pozioma) {
            QWidget* g = w<QWidget>(fx.page, grupa);
            QWidget* r = w<QWidget>(fx.page, pozioma);
            return g->isVisibleTo(fx.page) && g->isEnabled() && r->isVisibleTo(fx.page) && r->isEnabled();
        };
        QVERIFY(usable("OsPierwszaWyborGroupBox", "OsPierwszaWyborPoziomaRadioButton"));
        QVERIFY(!w<QWidget>(fx.page, "OsDrugaWyborGroupBox")->isVisibleTo(fx.page));
        // The first axis's horizontal plane is evaluated when it is chosen.
        const QString pionowo = fx.c().axisView(0).slopeText;
        w<QRadioButton>(fx.page, "OsPierwszaWyborPoziomaRadioButton")->click();
        QVERIFY(!fx.c().axisView(0).vertical);
        QVERIFY2(fx.c().axisView(0).slopeText != pionowo, qPrintable(pionowo));
        QVERIFY(fx.c().axisView(0).slopeText.contains(QStringLiteral("41.25")));
        // A 3D line for the second axis shows its plane choice, usable too.
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("b3d.dt4", 0.0, 0.0002)));
        QVERIFY(usable("OsDrugaWyborGroupBox", "OsDrugaWyborPoziomaRadioButton"));
        w<QRadioButton>(fx.page, "OsDrugaWyborPoziomaRadioButton")->click();
        QVERIFY(!fx.c().axisView(1).vertical);
        // And a Wollaston line for the first axis hides only its own.
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, fx.plikOsi("awoll.dt4", 0.0, 0.0, 2, {}, _prost_wollaston)));
        QVERIFY(!w<QWidget>(fx.page, "OsPierwszaWyborGroupBox")->isVisibleTo(fx.page));
        QVERIFY(usable("OsDrugaWyborGroupBox", "OsDrugaWyborPoziomaRadioButton"));
    }

    // An angular straightness file is refused for an axis: the axis stays
    // empty and no result is shown.
    void angularAxisFileIsRefused()
    {
        Fixture fx;
        fx.c().RownolegloscBitBtnClick();
        TCykl c;
        TPunkt& p = c.Add().Punkt;
        for (int i = 0; i < 5; ++i)
            p.Add({100.0 * i, 0.001 * i, 0.0});
        TStraightnessFileInfo info;
        info.metoda = _prost_katowa;
        const QString plik = fx.path("kat.dt4");
        QVERIFY(ProstoliniowoscZapiszPlik(plik, c, TDane_Maszyna{}, info));
        QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, fx.plikOsi("b.dt4", 0.0, 0.0)));
        QVERIFY(!fx.c().OsNazwaPlikuButtonClick(0, plik));
        QCOMPARE(fx.c().axisProfile(0).Count(), 0);
        QCOMPARE(fx.c().angleText(), QStringLiteral("---"));
        QVERIFY(fx.c().axisView(0).slopeText.endsWith(QStringLiteral("---")));
        QVERIFY(!fx.c().axisView(1).slopeText.endsWith(QStringLiteral("---")));
    }

    // On the squareness page the operator chooses a file for axis 1 with its
    // "..." button: a file that is refused (zeros, no runs) gives the read
    // error with its reason and changes nothing: an empty axis stays empty,
    // an axis that held a file keeps it with its result; the other axis
    // keeps its own.
    void refusedAxisFileChangesNothing_data()
    {
        QTest::addColumn<bool>("axisHeldAFile");
        QTest::newRow("empty axis") << false;
        QTest::newRow("axis with a file") << true;
    }
    void refusedAxisFileChangesNothing()
    {
        QFETCH(bool, axisHeldAFile);
        Fixture fx;
        QString chosen;
        TFlatnessPageHooks h;
        h.measureLine = [](int) {};
        h.opticsButton = [](int) {};
        h.straightnessMethodChoice = [](bool) {};
        h.chooseAxisFile = [&chosen](int) { return chosen; };
        h.chooseFolder = [](const QString&) { return QString(); };
        fx.page->setHooks(h);
        fx.form->ChangeMeasurementPage(TPage::Menu);
        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Flatness);

        auto* pole1 = w<QLineEdit>(fx.page, "OsPierwszaNazwaPlikuEdit");
        auto* pole2 = w<QLineEdit>(fx.page, "OsDrugaNazwaPlikuEdit");
        auto* przycisk1 = w<QPushButton>(fx.page, "OsPierwszaNazwaPlikuButton");
        chosen = fx.plikOsi("second.dt4", 0.001, 0.0);
        w<QPushButton>(fx.page, "OsDrugaNazwaPlikuButton")->click();
        QCOMPARE(pole2->text(), QStringLiteral("second.dt4"));
        if (axisHeldAFile) {
            chosen = fx.plikOsi("first.dt4", 0.0, 0.0);
            przycisk1->click();
            QCOMPARE(pole1->text(), QStringLiteral("first.dt4"));
            QVERIFY(fx.c().angleText() != QStringLiteral("---"));
        }
        QVERIFY(fx.msg.asked.isEmpty());
        const TPunkt profileBefore = fx.c().axisProfile(0);
        const QString angleBefore = fx.c().angleText();

        chosen = fx.path("zeros.dt4");
        {
            QFile zera(chosen);
            QVERIFY(zera.open(QIODevice::WriteOnly));
            QVERIFY(zera.write(QByteArray(650, '\0')) == 650);
        }
        przycisk1->click();
        QString powod;
        const QString blad = testsupport::refusedFileMessageFault(fx.msg, chosen, &powod);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QVERIFY(!powod.isEmpty());
        if (axisHeldAFile) {
            QCOMPARE(pole1->text(), QStringLiteral("first.dt4"));
            QCOMPARE(fx.c().axisView(0).fileName, QStringLiteral("first.dt4"));
            QCOMPARE(fx.c().axisProfile(0), profileBefore);
            QCOMPARE(fx.c().angleText(), angleBefore);
        } else {
            QVERIFY2(pole1->text().isEmpty(), qPrintable(pole1->text()));
            QVERIFY(fx.c().axisView(0).fileName.isEmpty());
            QCOMPARE(fx.c().axisProfile(0).Count(), 0);
            QCOMPARE(fx.c().angleText(), QStringLiteral("---"));
        }
        QCOMPARE(pole2->text(), QStringLiteral("second.dt4"));
        QVERIFY(fx.c().axisProfile(1).Count() > 0);
    }

    // The text export: method, machine data, one column pair per run, "--"
    // past a run's end.
    void textExport()
    {
        Fixture fx;
        fx.zmierzonaSiatka3x3();
        fx.form->Cykl[2].Punkt.Add({100.0, 0.0, 0.0});
        fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Mill 7");
        fx.c().MapaPlaskosciStart(false);
        const QStringList l = fx.c().MapaPlaskosciExportLines();
        QVERIFY(l.first().endsWith(WyswietlString(QStringLiteral("InfoSiat"))));
        QVERIFY(l.contains(WyswietlString(QStringLiteral("InfoNazwMasz")) + QStringLiteral(": Mill 7")));
        int r0 = -1;
        for (int i = 0; i < l.size() && r0 < 0; ++i)
            if (l.at(i).startsWith(QStringLiteral("0.\t")))
                r0 = i;
        QVERIFY(r0 > 0);
        // Each run takes three columns: its number stands over its position.
        const QStringList naglowek = l.at(r0 - 2).split(QLatin1Char('\t'));
        QCOMPARE(naglowek.at(1), QStringLiteral("1"));
        QCOMPARE(naglowek.at(4), QStringLiteral("2"));
        QCOMPARE(l.at(r0).split(QLatin1Char('\t')).at(4), DystToStr(TypDystansUnit(_typ_dystans, false), 0.0));
        QCOMPARE(l.size(), r0 + 4);  // the longest run has 4 points
        const QStringList ostatni = l.last().split(QLatin1Char('\t'));
        QCOMPARE(ostatni.at(1), QStringLiteral("--"));  // run 1 has 3 points
        QCOMPARE(fx.form->Prostoliniowosc.Count(), kFlatnessStoreLines);
        QVERIFY(fx.c().MapaPlaskosciZapisTekst(fx.path("mapa.txt")));
    }

    // Preview and print reach the report with the page's record, the
    // buttons disabled while it runs; the record's flatness table holds the
    // map's heights by X and Z in the deviation unit, 2147483647 where no
    // line crosses.
    void previewPrintAndTable()
    {
        Fixture fx;
        fx.zmierzonaSiatka3x3();
        fx.c().MapaPlaskosciStart(false);
        QList<bool> raporty;
        TReportSource zrodlo;
        bool przyciskWylaczony = false;
        auto* podglad = w<QPushButton>(fx.page, "MapaPlaskosciPodgladButton");
        fx.page->setReport([&](bool drukuj, const TReportSource& s) {
            raporty << drukuj;
            zrodlo = s;
            if (!drukuj)
                przyciskWylaczony = !podglad->isEnabled();
            return drukuj ? TReportOutcome::Printed : TReportOutcome::Previewed;
        });
        podglad->click();
        w<QPushButton>(fx.page, "MapaPlaskosciDrukujButton")->click();
        QCOMPARE(raporty, (QList<bool>{false, true}));
        QVERIFY(przyciskWylaczony);
        QVERIFY(podglad->isEnabled());
        QCOMPARE(zrodlo.page, 10);
        QCOMPARE(zrodlo.parallelismKind, _plaskosc);
        QCOMPARE(zrodlo.results[0].captions.value(0), WyswietlString(QStringLiteral("InfoElew")));

        QCOMPARE(zrodlo.flatnessX.size(), 3);  // X = 0, 50, 100
        QCOMPARE(zrodlo.flatnessY.size(), 3);
        QCOMPARE(zrodlo.flatnessCells.size(), 3);
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        QCOMPARE(zrodlo.flatnessCells.at(1).at(1), DystToDystUnit(u, -3.5));  // the crossing at (50, 50)
        QCOMPARE(zrodlo.flatnessCells.at(0).at(1), DystToDystUnit(u, 6.0));
        // The map pictured where the routine gets no chart.
        QVERIFY(zrodlo.chartPicture);
        QVERIFY(!zrodlo.chartPicture(0, QSize(200, 150)).isNull());

        // Without lines nothing can be previewed.
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QVERIFY(!podglad->isEnabled());
        fx.page->PrintPreview();
        QCOMPARE(raporty.size(), 2);
    }

    // After the configuration window a changed pattern starts a new map;
    // otherwise the lines stay and the selector follows the settings.
    void configurationEnd()
    {
        Fixture fx;
        fx.zmierzonaSiatka3x3();
        fx.page->ConfigurationApplied(TConfigurationChange{});
        QVERIFY(fx.c().Is_PomiarMapaPlaskosci_OK());
        QVERIFY(fx.c().figures());
        fx.uklad(_mapa_koperta, 3, 3);
        TConfigurationChange zmiana;
        zmiana.flatnessMethod = true;
        fx.page->ConfigurationApplied(zmiana);
        QVERIFY(!fx.c().Is_PomiarMapaPlaskosci_OK());
        QCOMPARE(fx.c().selector().size(), 8);
    }

    // The map on screen carries the scales the printed map has; a right
    // click that does not drag opens the chart's menu, whose copy puts the
    // map as shown on the clipboard.
    void mapOnScreenHasScalesAndCopies()
    {
        Fixture fx;
        QVERIFY(fx.naMapieSiatki3x3());
        fx.siatka3x3();
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().levelling().ok);
        TFlatnessMapChart& mapa = fx.page->view().chart();
        QTRY_VERIFY_WITH_TIMEOUT(mapa.isVisible() && mapa.width() > 300, kTestWaitMs);

        testsupport::TPaintRecorder nagranie(mapa.size());
        static_cast<QWidget&>(mapa).render(&nagranie);
        QStringList teksty;
        for (const testsupport::TPaintedText& t : nagranie.texts())
            teksty << t.text;
        const QString wysokosc = QStringLiteral("Z [") + DystUnitText(TypDystansUnit(_typ_odchylka, false)) + QStringLiteral("]");
        for (const QString& t : {wysokosc, QStringLiteral("0"), QStringLiteral("100")})
            QVERIFY2(teksty.contains(t), qPrintable(t + QStringLiteral(" in: ") + teksty.join(QLatin1Char(' '))));

        auto* menu = w<QMenu>(&mapa, "MapaPlaskosciPopupMenu");
        QTest::mousePress(&mapa, Qt::RightButton, {}, mapa.rect().center());
        QTest::mouseRelease(&mapa, Qt::RightButton, {}, mapa.rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kTestWaitMs);
        menu->hide();
        QGuiApplication::clipboard()->clear();
        w<QAction>(&mapa, "MapaPlaskosciKopiujDoSchowkaMenuItem")->trigger();
        const QImage kopia = QGuiApplication::clipboard()->image();
        QCOMPARE(kopia.size(), mapa.size());
        QCOMPARE(kopia.convertToFormat(QImage::Format_RGB32), mapa.picture());
    }

    // The chart menu's axis items, X (bottom), Z (depth, "Y" on the map)
    // and Y (heights, "Z" on the map), each open the range dialog for their
    // axis in its unit with its own automatic flags. A fixed range shows
    // only the points within it, on screen as printed, and stays through a
    // redraw; automatic again, the map is whole.
    void axisItemsScaleTheMapsAxes()
    {
        Fixture fx;
        Dystans_Unit.store(_mm);
        fx.zmierzonaSiatka3x3();
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().levelling().ok);
        TFlatnessMapChart& mapa = fx.page->view().chart();
        const int punkty = mapa.scene().pointCount();
        QCOMPARE(punkty, 18);  // 6 lines of 3 points

        auto* menu = w<QMenu>(&mapa, "MapaPlaskosciPopupMenu");
        QStringList pozycje;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                pozycje << a->objectName();
        QCOMPARE(pozycje, (QStringList{"MapaPlaskosciOsXMenuItem", "MapaPlaskosciOsZMenuItem", "MapaPlaskosciOsYMenuItem",
                                       "MapaPlaskosciKopiujDoSchowkaMenuItem"}));

        // The dialog of the application, filled as the operator would.
        struct Wywolanie {
            int nazwa;
            int typ;
            QString naglowek, jednostka;
            double min, max;
            bool autoMin, autoMax;
        };
        QList<Wywolanie> wywolania;
        std::function<void(TSkalowanieOsiForm&)> wpisz;
        fx.page->setAxisDialog([&](IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool& autoMax, bool& autoMin) {
            TSkalowanieOsiForm okno;
            okno.Przygotuj(os, nazwa, typ, autoMax, autoMin, AxisScalingCurrentContext());
            wywolania.append({nazwa, int(typ), okno.NaglowekLabel->text(), okno.MinimumJednostkaLabel->text(),
                              okno.MinimumRealSpinEdit->Value(), okno.MaksimumRealSpinEdit->Value(),
                              okno.MinimumAutoCheckBox->isChecked(), okno.MaksimumAutoCheckBox->isChecked()});
            wpisz(okno);
            okno.ApplyEdits(os, autoMax, autoMin);
            return true;
        });

        // X: 0 .. 100 mm, automatic; fixed to 0 .. 50 the points beyond go.
        wpisz = [](TSkalowanieOsiForm& o) {
            o.MinimumAutoCheckBox->setChecked(false);
            o.MaksimumAutoCheckBox->setChecked(false);
            o.MinimumRealSpinEdit->SetValue(0.0);
            o.MaksimumRealSpinEdit->SetValue(50.0);
        };
        w<QAction>(&mapa, "MapaPlaskosciOsXMenuItem")->trigger();
        QCOMPARE(wywolania.size(), 1);
        QVERIFY2(wywolania[0].naglowek.endsWith(QStringLiteral("X")), qPrintable(wywolania[0].naglowek));
        QCOMPARE(wywolania[0].jednostka, DystUnitText(_mm));
        QCOMPARE(wywolania[0].min, 0.0);
        QCOMPARE(wywolania[0].max, 100.0);
        QVERIFY(wywolania[0].autoMin && wywolania[0].autoMax);
        QVERIFY(!mapa.axes().x.autoMin && !mapa.axes().x.autoMax);
        QCOMPARE(mapa.axes().x.max, 50.0);
        // Horizontal lines keep 2 of 3 points, the last vertical line goes.
        QCOMPARE(mapa.scene().pointCount(), 3 * 2 + 2 * 3);
        for (const Vec3& p : mapa.scene().points())
            QVERIFY(p.x <= 50.0 + 1e-9);

        // The heights: in the deviation unit, named as the map names them.
        wpisz = [](TSkalowanieOsiForm& o) {
            o.MaksimumAutoCheckBox->setChecked(false);
            o.MaksimumRealSpinEdit->SetValue(DystToDystUnit(TypDystansUnit(_typ_odchylka, false), 6.5));
        };
        w<QAction>(&mapa, "MapaPlaskosciOsYMenuItem")->trigger();
        QCOMPARE(wywolania.size(), 2);
        QVERIFY2(wywolania[1].naglowek.endsWith(QStringLiteral("Z")), qPrintable(wywolania[1].naglowek));
        QCOMPARE(wywolania[1].jednostka, DystUnitText(TypDystansUnit(_typ_odchylka, false)));
        QVERIFY(mapa.axes().y.autoMin && !mapa.axes().y.autoMax);
        QCOMPARE(mapa.axes().y.max, 6.5);
        // The depth axis: a position, in the position unit, named Y.
        wpisz = [](TSkalowanieOsiForm&) {};
        w<QAction>(&mapa, "MapaPlaskosciOsZMenuItem")->trigger();
        QCOMPARE(wywolania.size(), 3);
        QVERIFY2(wywolania[2].naglowek.endsWith(QStringLiteral("Y")), qPrintable(wywolania[2].naglowek));
        QCOMPARE(wywolania[2].jednostka, DystUnitText(_mm));
        QCOMPARE(wywolania[2].max, 100.0);
        QVERIFY(mapa.axes().z.autoMin && mapa.axes().z.autoMax);

        // A redraw (another line chosen) keeps the ranges; so does the print.
        fx.c().MapaPlaskosciParametryMapaRadioButtonClick(1);
        QVERIFY(!mapa.axes().x.autoMax);
        QVERIFY(mapa.scene().pointCount() < punkty);
        for (const Vec3& p : mapa.scene().points())
            QVERIFY(p.x <= 50.0 + 1e-9);
        testsupport::TPaintRecorder druk(QSize(600, 400));
        {
            QPainter p(&druk);
            mapa.paintReport(p, QRectF(0, 0, 600, 400), _mm, TypDystansUnit(_typ_odchylka, false));
        }
        QStringList teksty;
        for (const testsupport::TPaintedText& t : druk.texts())
            teksty << t.text;
        // X's scale ends at 50; only the depth axis's reaches 100.
        QVERIFY2(teksty.contains(QStringLiteral("50")) && teksty.count(QStringLiteral("100")) == 1,
                 qPrintable(teksty.join(QLatin1Char(' '))));

        // Automatic again: the whole map.
        wpisz = [](TSkalowanieOsiForm& o) {
            o.MinimumAutoCheckBox->setChecked(true);
            o.MaksimumAutoCheckBox->setChecked(true);
        };
        w<QAction>(&mapa, "MapaPlaskosciOsXMenuItem")->trigger();
        w<QAction>(&mapa, "MapaPlaskosciOsYMenuItem")->trigger();
        QCOMPARE(mapa.scene().pointCount(), punkty);
    }

    // The extended envelope shows a selected line in red only when it is a
    // vertical one; the grid shows any selected line so.
    void onlyASelectedVerticalLineIsRedInTheExtendedEnvelope()
    {
        Fixture fx;
        fx.uklad(_mapa_koperta_rozszerzona, 3, 3);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        auto pts = [](std::initializer_list<double> a, double krok = 50.0) {
            TPunkt p;
            int i = 0;
            for (double v : a)
                p.Add({krok * i++, v, 0.0});
            return p;
        };
        TCykl& c = fx.form->Cykl;
        c[0].Punkt = pts({0, 0, 0, 0});
        c[1].Punkt = pts({0, 0, 0, 0});
        c[2].Punkt = pts({0, 3, 2});
        c[3].Punkt = pts({1, 5, 1});
        c[4].Punkt = pts({0, -1, 4});
        c[5].Punkt = pts({0, 6, 0});
        c[6].Punkt = pts({2, 2, 8});
        c[7].Punkt = pts({1, 1, 1});
        TFlatnessMapChart& mapa = fx.page->view().chart();
        const QRgb czerwony = QColor(Qt::red).rgb();
        for (int linia = 0; linia < 8; ++linia) {
            fx.c().MapaPlaskosciParametryMapaRadioButtonClick(linia);
            QVERIFY(fx.c().levelling().ok);
            int czerwone = 0;
            for (int i = 0; i < mapa.scene().pointCount(); ++i)
                czerwone += mapa.scene().pointColour(i) == czerwony;
            int czerwoneLinie = 0;
            for (const View3DScene::Line& l : mapa.scene().lines())
                czerwoneLinie += l.colour.rgb() == czerwony;
            QCOMPARE(czerwone, linia >= 5 ? 3 : 0);
            QCOMPARE(czerwoneLinie, linia >= 5 ? 1 : 0);
        }
    }

    // A straightness file opened into one line of a map (File > Open on the
    // straightness page showing the line) changes that line only: the
    // other lines read as before and the map is saved with its own
    // coefficient and machine data. All lines of a map are evaluated with
    // one optics, sign and coefficient, its first line's: a file measured
    // with others (QV1 optics, the minus sign, another coefficient), like a
    // file of another method, is refused with its reason and the line keeps
    // its profile.
    void aFileOpenedIntoALineChangesThatLineOnly()
    {
        Fixture fx;
        fx.linesOnTheStraightnessPage();
        TMainForm& f = *fx.form;
        fx.uklad(_mapa_koperta, 3, 3);
        fx.form->Wsp_Optyki_Katowej = 30.0;
        fx.c().MenuMapaPlaskosciBitBtnClick();
        ProstoliniowoscZnakKorekrty.store(1);
        f.Dane_Maszyna.Nazwa = QStringLiteral("machine of the map");
        // Eight envelope lines of 5 points, 100 mm apart, each its own bow.
        for (int l = 0; l < 8; ++l) {
            TPunkt& p = f.Cykl[l].Punkt;
            for (int i = 0; i < 5; ++i)
                p.Add({100.0 * i, 0.0001 * (l + 1) * i * (4 - i) + 0.00002 * i, 0.0});
        }
        f.ProstoliniowoscNrPunktu.Assign(f.Cykl);
        f.Is_Zapisane = false;
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().levelling().ok);
        TCykl przed;
        przed.Assign(f.Prostoliniowosc);
        const double wsp = wspOptykiQV1ZPomiaru;
        QCOMPARE(wsp, 30.0);

        // The files of line 2, angular, by their optics.
        TCykl runs;
        TPunkt& r = runs.Add().Punkt;
        for (int i = 0; i < 5; ++i)
            r.Add({100.0 * i, 0.0003 * i, 0.0});
        TDane_Maszyna maszyna;
        maszyna.Nazwa = QStringLiteral("machine of the file");
        const auto plik = [&](const char* nazwa, TProstoliniowosc_Metoda metoda, int typ, int znak, double w) {
            const QString sciezka = fx.path(nazwa);
            const TStraightnessFileInfo info = testsupport::StraightnessInfo(metoda, typ, znak, w);
            return ProstoliniowoscZapiszPlik(sciezka, runs, maszyna, info) ? sciezka : QString();
        };
        const QString zgodny = plik("line2.dt4", _prost_katowa, 3, 1, 30.0);
        QVERIFY(!zgodny.isEmpty());

        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton1")->click();
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        QCOMPARE(f.activePage(), f.page(TPage::Straightness));
        QCOMPARE(f.Cykl_Wyswietlany, 1);

        // Refused: one message with its reason; the line as it was.
        const struct {
            QString plik;
            QStringList powody;
        } odrzucone[] = {
            {plik("wollaston.dt4", _prost_wollaston, 3, 1, 30.0), {QStringLiteral("Method: Wollaston in the file, Angular in the lines of the map")}},
            // A QV1 measurement into a map of VX2 lines.
            {plik("qv1.dt4", _prost_katowa, 1, 1, 30.0), {QStringLiteral("Optics: QV1 in the file, VX2 right in the lines of the map")}},
            {plik("other.dt4", _prost_katowa, 3, -1, 50.85),
             {QStringLiteral("Sign: - in the file, + in the lines of the map"),
              QStringLiteral("Optics coefficient: 50.85 in the file, 30.00 in the lines of the map")}},
        };
        for (const auto& k : odrzucone) {
            QVERIFY(!k.plik.isEmpty());
            fx.msg.asked.clear();
            fx.dialogi.path = k.plik;
            QVERIFY(!f.Pliki().OtworzMenuItemClick(nullptr));
            QCOMPARE(fx.msg.asked.size(), 1);
            for (const QString& powod : k.powody)
                QVERIFY2(fx.msg.asked[0].text.contains(powod), qPrintable(fx.msg.asked[0].text));
            QCOMPARE(f.Cykl[1].Punkt.Count(), 5);
            QCOMPARE(f.Cykl[1].Punkt[2].Xa, 0.0001 * 2 * 2 * 2 + 0.00004);
            QVERIFY(!f.Lista_Pliki_Prostoliniowosc.Contains(k.plik));
            QCOMPARE(wspOptykiQV1ZPomiaru, wsp);
            QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        }

        fx.msg.asked.clear();
        fx.dialogi.path = zgodny;
        QVERIFY(f.Pliki().OtworzMenuItemClick(nullptr));
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(f.Cykl[1].Punkt.Count(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY(std::abs(f.Cykl[1].Punkt[i].Xa - r[i].Xa) < 1e-12);
        QCOMPARE(wspOptykiQV1ZPomiaru, wsp);
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        QCOMPARE(f.Dane_Maszyna.Nazwa, QStringLiteral("machine of the map"));

        // Back on the map: every other line reads as before.
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().levelling().ok);
        for (int l = 0; l < 8; ++l) {
            if (l == 1)
                continue;
            QCOMPARE(f.Prostoliniowosc[l].Punkt.Count(), przed[l].Punkt.Count());
            for (int i = 0; i < przed[l].Punkt.Count(); ++i)
                QVERIFY2(std::abs(f.Prostoliniowosc[l].Punkt[i].Xa - przed[l].Punkt[i].Xa) < 1e-12,
                         qPrintable(QStringLiteral("line %1 point %2: %3 before, %4 after")
                                        .arg(l + 1)
                                        .arg(i)
                                        .arg(przed[l].Punkt[i].Xa)
                                        .arg(f.Prostoliniowosc[l].Punkt[i].Xa)));
        }
        QVERIFY2(fx.form->windowTitle().endsWith(QStringLiteral(" - ") + WyswietlString(QStringLiteral("CapBezNazwy"))),
                 qPrintable(fx.form->windowTitle()));

        // Saved: the map's coefficient and machine data.
        const QString mapa = fx.path("mapa.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(mapa));
        TCykl zapisane;
        QString komentarz;
        TDane_Maszyna naglowek;
        QVERIFY(OdczytDaneCykl(zapisane, mapa, &naglowek, komentarz));
        QVERIFY2(komentarz.trimmed().endsWith(QStringLiteral("AOC: 30.00")), qPrintable(komentarz));
        QCOMPARE(naglowek.Nazwa, QStringLiteral("machine of the map"));

        // A new map takes the optics of the first file opened into it, a
        // QV1's too: the straightness page's optics follow it, also back
        // from the map, and a right VX2 file is refused for the next line.
        auto* prost = f.pageOf<TStraightnessPage>();
        QVERIFY(prost);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QCOMPARE(wspOptykiQV1ZPomiaru, 30.0);
        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton0")->click();
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        fx.msg.asked.clear();
        fx.dialogi.path = odrzucone[1].plik;  // QV1
        QVERIFY(f.Pliki().OtworzMenuItemClick(nullptr));
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(f.Cykl[0].Punkt.Count(), 5);
        QCOMPARE(f.MapaPlaskosciTypKorekty, 1);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        QVERIFY(w<QToolButton>(prost, "ProstoliniowoscQV1SpeedButton")->isChecked());
        fx.c().MapaPlaskosciStart(false);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton1")->click();
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        QVERIFY(w<QToolButton>(prost, "ProstoliniowoscQV1SpeedButton")->isChecked());
        fx.msg.asked.clear();
        fx.dialogi.path = zgodny;  // right VX2
        QVERIFY(!f.Pliki().OtworzMenuItemClick(nullptr));
        QCOMPARE(fx.msg.asked.size(), 1);
        QVERIFY2(fx.msg.asked[0].text.contains(QStringLiteral("Optics: VX2 right in the file, QV1 in the lines of the map")),
                 qPrintable(fx.msg.asked[0].text));
        QVERIFY(f.Cykl[1].Punkt.isEmpty());
        QCOMPARE(f.MapaPlaskosciTypKorekty, 1);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);

        // The QV1 line replaced alone: the next file's optics, sign and
        // coefficient become the map's.
        fx.c().MapaPlaskosciStart(false);
        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton0")->click();
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        fx.msg.asked.clear();
        fx.dialogi.path = odrzucone[2].plik;
        QVERIFY(f.Pliki().OtworzMenuItemClick(nullptr));
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(wspOptykiQV1ZPomiaru, 50.85);
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
        QCOMPARE(f.MapaPlaskosciTypKorekty, 3);
        QVERIFY(w<QToolButton>(prost, "ProstoliniowoscRightVX2SpeedButton")->isChecked());
        // The same file again into the same line: no other line binds it.
        QVERIFY(f.Pliki().OtworzMenuItemClick(nullptr));
        fx.c().MapaPlaskosciStart(false);
        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton1")->click();
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        fx.msg.asked.clear();
        fx.dialogi.path = zgodny;
        QVERIFY(!f.Pliki().OtworzMenuItemClick(nullptr));
        QCOMPARE(fx.msg.asked.size(), 1);
        QVERIFY(f.Cykl[1].Punkt.isEmpty());
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(mapa));
        QVERIFY(OdczytDaneCykl(zapisane, mapa, nullptr, komentarz));
        QVERIFY2(komentarz.trimmed().endsWith(QStringLiteral("AOC: 50.85")), qPrintable(komentarz));
    }

    // A line measured on the straightness page comes into the map under the
    // rule a file does: a run with other optics, sign or coefficient than
    // the map's measured lines is not started (its reason shown, the line
    // and the map's optics kept), whatever the display's sign buttons or
    // the configuration chose since; the first line measured gives a new
    // map its optics, sign and coefficient. The level measures as a QV1.
    void aLineMeasuredForAMapTakesTheMapsOptics()
    {
        Fixture fx;
        auto* prost = fx.linesOnTheStraightnessPage();
        fx.globals.set(IsTiltorConnected, false);
        TMainForm& f = *fx.form;
        auto* lin = f.pageOf<TLinearPage>();
        QVERIFY(lin && prost);
        const bool minusPrzed = LinearMinusSign();
        struct Znak {
            TLinearPage* lin;
            bool minus;
            ~Znak() { minus ? lin->LinioweParametryZnakMinusSpeedButtonClick(false) : lin->LinioweParametryZnakPlusSpeedButtonClick(false); }
        } znakPotem{lin, minusPrzed};
        auto bow = [](int l) {
            TPunkt p;
            for (int i = 0; i < 5; ++i)
                p.Add({100.0 * i, 0.0001 * (l + 1) * i * (4 - i), 0.0});
            return p;
        };
        // Start pressed with no question asked yet.
        auto startAnew = [&] {
            fx.msg.asked.clear();
            prost->ProstoliniowoscPomiarStartButtonClick();
        };
        // The operator's choices for the next run: optics, sign, coefficient.
        auto wybor = [&](int typ, bool minus, double wsp) {
            f.Wsp_Optyki_Katowej = wsp;
            ProgramSettings().Wsp_Optyki_Katowej = wsp;
            ProstoliniowoscTypKorekty.store(typ);
            prost->setDisplaySign(!minus, true);
        };
        auto mierz = [&](int linia) {
            w<QRadioButton>(fx.page, qPrintable(QStringLiteral("MapaPlaskosciParametryMapaRadioButton%1").arg(linia)))->click();
            w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
            QCOMPARE(f.activePage(), f.page(TPage::Straightness));
            QCOMPARE(f.Cykl_Wyswietlany, linia);
        };

        fx.uklad(_mapa_koperta, 3, 3);
        wybor(3, false, 30.0);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        ProstoliniowoscZnakKorekrty.store(1);
        for (int l = 0; l < 8; ++l)
            f.Cykl[l].Punkt = bow(l);
        f.ProstoliniowoscNrPunktu.Assign(f.Cykl);
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().levelling().ok);

        const struct {
            const char* co;
            int typ;
            bool minus;
            double wsp;
            QStringList powody;
            bool poziomica = false;  // the electronic level connected
        } odrzucone[] = {
            {"a QV1's optics", 1, false, 30.0, {QStringLiteral("Optics: QV1 for this measurement, VX2 right in the lines of the map")}},
            {"the level, whatever the buttons show", 3, false, 30.0,
             {QStringLiteral("Optics: QV1 for this measurement, VX2 right in the lines of the map")}, true},
            {"the minus sign", 3, true, 30.0, {QStringLiteral("Sign: - for this measurement, + in the lines of the map")}},
            {"another coefficient", 3, false, 50.85,
             {QStringLiteral("Optics coefficient: 50.85 for this measurement, 30.00 in the lines of the map")}},
        };
        for (const auto& k : odrzucone) {
            mierz(1);
            wybor(k.typ, k.minus, k.wsp);
            IsTiltorConnected.store(k.poziomica);
            // Start, or the browse view's and the line's "measure again".
            const std::function<void()> starty[] = {
                [&] { prost->ProstoliniowoscPomiarStartButtonClick(); },
                [&] { prost->controller().ProstoliniowoscPrzegladaniePowtorzPomiarButtonClick(); },
                [&] { prost->controller().ProstoliniowoscCyklNowyButtonClick(); },
            };
            for (const auto& start : starty) {
                fx.msg.asked.clear();
                start();
                QVERIFY2(fx.msg.asked.size() == 1, k.co);
                for (const QString& powod : k.powody)
                    QVERIFY2(fx.msg.asked[0].text.contains(powod), qPrintable(fx.msg.asked[0].text));
                QVERIFY2(!Is_Pomiar_Start.load(), k.co);
                QCOMPARE(f.Cykl[1].Punkt.Count(), 5);
                QCOMPARE(f.Cykl[1].Punkt[2].Xa, bow(1)[2].Xa);
                QCOMPARE(wspOptykiQV1ZPomiaru, 30.0);
                QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
                QCOMPARE(f.MapaPlaskosciTypKorekty, 3);
            }
        }
        IsTiltorConnected.store(false);
        // The display's minus button on the page while the map holds lines:
        // the display turns, the map's lines keep their sign.
        wybor(3, false, 30.0);
        mierz(1);
        w<QToolButton>(prost, "ProstoliniowoscWyswietlaczZnakMinusSpeedButton")->click();
        QVERIFY(LinearMinusSign());
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        w<QToolButton>(prost, "ProstoliniowoscWyswietlaczZnakPlusSpeedButton")->click();

        // The map's own optics: the run starts into that line.
        startAnew();
        QVERIFY(fx.msg.asked.isEmpty());
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(f.Cykl[1].Punkt.isEmpty());
        prost->ProstoliniowoscPomiarStartButtonClick();  // stop
        QVERIFY(!Is_Pomiar_Start.load());

        // A new map: its first line measured gives it its sign and
        // coefficient, and the next line must agree with them.
        fx.c().MenuMapaPlaskosciBitBtnClick();
        wybor(3, true, 50.85);
        mierz(0);
        startAnew();
        QVERIFY(fx.msg.asked.isEmpty());
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(wspOptykiQV1ZPomiaru, 50.85);
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
        f.Cykl[0].Punkt = bow(0);  // as the run takes its points
        prost->ProstoliniowoscPomiarStartButtonClick();
        wybor(3, false, 50.85);
        mierz(2);
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
        startAnew();
        QCOMPARE(fx.msg.asked.size(), 1);
        QVERIFY2(fx.msg.asked[0].text.contains(QStringLiteral("Sign: + for this measurement, - in the lines of the map")),
                 qPrintable(fx.msg.asked[0].text));
        QVERIFY(!Is_Pomiar_Start.load());
        // The first line measured again alone: its new run sets the optics.
        mierz(0);
        startAnew();
        QVERIFY(fx.msg.asked.isEmpty());
        QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        prost->ProstoliniowoscPomiarStartButtonClick();

        // A new map's first line measured with the level (New puts the QV1
        // down): taken, the map's lines are QV1 ones, back on the map too,
        // and a right VX2 run for the next line is refused.
        fx.c().MenuMapaPlaskosciBitBtnClick();
        wybor(3, false, 30.0);
        IsTiltorConnected.store(true);
        mierz(0);
        prost->controller().ProstoliniowoscCyklNowyButtonClick();
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        startAnew();
        QVERIFY(fx.msg.asked.isEmpty());
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(f.MapaPlaskosciTypKorekty, 1);
        f.Cykl[0].Punkt = bow(0);
        prost->ProstoliniowoscPomiarStartButtonClick();
        IsTiltorConnected.store(false);
        fx.c().MapaPlaskosciStart(false);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        mierz(2);
        QCOMPARE(ProstoliniowoscTypKorekty.load(), 1);
        wybor(3, false, 30.0);
        startAnew();
        QCOMPARE(fx.msg.asked.size(), 1);
        QVERIFY2(fx.msg.asked[0].text.contains(QStringLiteral("Optics: VX2 right for this measurement, QV1 in the lines of the map")),
                 qPrintable(fx.msg.asked[0].text));
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(f.Cykl[0].Punkt.Count(), 5);
        QCOMPARE(f.MapaPlaskosciTypKorekty, 1);
    }

    // A line of a map saved on the straightness page is stored with the
    // optics the map's lines are evaluated with, whatever the page's optics
    // were set to since (the level puts the QV1 down): opened into that
    // line again it is taken, and reads as before.
    void aMapLineSavedKeepsTheMapsOptics()
    {
        Fixture fx;
        auto* prost = fx.linesOnTheStraightnessPage();
        QVERIFY(prost);
        TMainForm& f = *fx.form;
        const struct {
            const char* co;
            int mapy;
            int strony;
        } przypadki[] = {
            {"QV1 lines, the page on the right VX2", 1, 3},
            {"right VX2 lines, the page on the QV1", 3, 1},
        };
        for (const auto& k : przypadki) {
            fx.uklad(_mapa_koperta, 3, 3);
            fx.form->Wsp_Optyki_Katowej = 30.0;
            fx.c().MenuMapaPlaskosciBitBtnClick();
            ProstoliniowoscZnakKorekrty.store(1);
            for (int l = 0; l < 8; ++l) {
                TPunkt& p = f.Cykl[l].Punkt;
                for (int i = 0; i < 5; ++i)
                    p.Add({100.0 * i, 0.0001 * (l + 1) * i * (4 - i) + 0.00002 * i, 0.0});
            }
            f.ProstoliniowoscNrPunktu.Assign(f.Cykl);
            f.MapaPlaskosciTypKorekty = k.mapy;
            fx.c().MapaPlaskosciStart(false);
            TCykl przed;
            przed.Assign(f.Prostoliniowosc);
            w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton2")->click();
            w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
            ProstoliniowoscTypKorekty.store(k.strony);

            const QString plik = fx.path("linia.dt4");
            QVERIFY2(prost->controller().SaveDataFile(plik), k.co);
            TStraightnessFileContent tresc;
            QVERIFY(ProstoliniowoscOdczytPlik(plik, 30.0, tresc));
            QCOMPARE(tresc.dane.typKorekty.value_or(-1), k.mapy);

            fx.msg.asked.clear();
            fx.dialogi.path = plik;
            QVERIFY2(f.Pliki().OtworzMenuItemClick(nullptr), k.co);
            QVERIFY2(fx.msg.asked.isEmpty(), qPrintable(fx.msg.asked.isEmpty() ? QString() : fx.msg.asked[0].text));
            QCOMPARE(f.MapaPlaskosciTypKorekty, k.mapy);
            fx.c().MapaPlaskosciStart(false);
            for (int i = 0; i < 5; ++i)
                QVERIFY2(std::abs(f.Prostoliniowosc[2].Punkt[i].Xa - przed[2].Punkt[i].Xa) < 1e-12, k.co);
        }
    }

    // A map line opened from a QV1 file reads as the straightness page
    // reads that file (the mean of its runs, levelled by its end points):
    // the map applies no VX2 true-value correction to it.
    void aQV1LineReadsAsOnTheStraightnessPage()
    {
        Fixture fx;
        auto* prost = fx.linesOnTheStraightnessPage();
        QVERIFY(prost);
        TMainForm& f = *fx.form;
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;  // end points
        f.Wsp_Optyki_Katowej = 30.0;
        f.Dlugosc_Podstawka = 100.0;
        ProstoliniowoscTypKorekty.store(3);

        // Two runs of four points 100 mm apart, measured with the QV1.
        TCykl runs;
        for (const auto& xa : {std::vector<double>{0.0, -0.0030, 0.0020, 0.0010},
                               std::vector<double>{0.0, -0.0040, 0.0005, 0.0004}}) {
            TPunkt& p = runs.Add().Punkt;
            for (int i = 0; i < 4; ++i)
                p.Add({100.0 * i, xa[std::size_t(i)], 0.0});
        }
        const QString plik = fx.path("qv1.dt4");
        QVERIFY(ProstoliniowoscZapiszPlik(plik, runs, TDane_Maszyna{}, testsupport::StraightnessInfo(_prost_katowa, 1, 1, 30.0)));

        QVERIFY(prost->controller().OdczytDanych(plik, false));
        QCOMPARE(f.Prostoliniowosc.Count(), 2);
        TPunkt strona;
        ObliczProstoliniowoscSrednia(f.Prostoliniowosc, strona);
        QCOMPARE(strona.Count(), 4);

        fx.uklad(_mapa_koperta, 3, 3);
        fx.c().MenuMapaPlaskosciBitBtnClick();
        w<QRadioButton>(fx.page, "MapaPlaskosciParametryMapaRadioButton0")->click();
        w<QPushButton>(fx.page, "MapaPlaskosciPomiarButton")->click();
        fx.dialogi.path = plik;
        QVERIFY(f.Pliki().OtworzMenuItemClick(nullptr));
        fx.c().MapaPlaskosciStart(false);
        const TPunkt& linia = f.Prostoliniowosc[0].Punkt;
        QCOMPARE(linia.Count(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::abs(linia[i].Xa - strona[i].Xa) < 1e-9,
                     qPrintable(QStringLiteral("point %1: %2 mm on the map, %3 mm on the straightness page")
                                    .arg(i)
                                    .arg(linia[i].Xa)
                                    .arg(strona[i].Xa)));
    }

    // The window names the map's own file: a new map is untitled, a map
    // opened or saved names that file, and a straightness file opened into
    // one of its lines (taken or refused) names nothing new; a pair of
    // parallelism or squareness starts untitled from either entry.
    void titleNamesTheMapsOwnFile()
    {
        Fixture fx;
        fx.uklad(_mapa_siatka, 3, 3);
        auto tytul = [&] { return fx.form->windowTitle(); };
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QVERIFY2(tytul().endsWith(QStringLiteral(" - ") + WyswietlString(QStringLiteral("CapBezNazwy"))), qPrintable(tytul()));
        fx.siatka3x3();
        const QString plik = fx.path("mapa.dt5");
        QVERIFY(fx.c().MapaPlaskosciZapisDanych(plik));
        QVERIFY2(tytul().endsWith(QStringLiteral(" - mapa.dt5")), qPrintable(tytul()));
        // The File menu hands a line's file to the straightness page, whose
        // name the open dialog keeps; back on the map, the map's name.
        fx.form->Pliki().OpenDialog.FileName = fx.path("linia.dt4");
        fx.c().MapaPlaskosciStart(false);
        QVERIFY2(tytul().endsWith(QStringLiteral(" - mapa.dt5")), qPrintable(tytul()));
        fx.c().MenuMapaPlaskosciBitBtnClick();
        QVERIFY2(tytul().endsWith(QStringLiteral(" - ") + WyswietlString(QStringLiteral("CapBezNazwy"))), qPrintable(tytul()));
        fx.form->Pliki().OpenDialog.FileName = fx.path("linia.dt4");
        QVERIFY(fx.c().MapaPlaskosciOdczytDanych(plik));
        QVERIFY2(tytul().endsWith(QStringLiteral(" - mapa.dt5")), qPrintable(tytul()));
        // A map file refused keeps the name of the map on screen.
        const QString zly = fx.path("zly.dt5");
        {
            QFile z(zly);
            QVERIFY(z.open(QIODevice::WriteOnly));
            z.write("not a map");
        }
        QVERIFY(!fx.c().MapaPlaskosciOdczytDanych(zly));
        QVERIFY2(tytul().endsWith(QStringLiteral(" - mapa.dt5")), qPrintable(tytul()));
        // Parallelism and squareness, from either entry, start untitled.
        QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
        QVERIFY2(tytul().endsWith(QStringLiteral(" - ") + WyswietlString(QStringLiteral("CapBezNazwy"))), qPrintable(tytul()));
        QVERIFY(fx.c().MapaPlaskosciOdczytDanych(plik));
        fx.c().RownolegloscBitBtnClick();
        QVERIFY2(tytul().endsWith(QStringLiteral(" - ") + WyswietlString(QStringLiteral("CapBezNazwy"))), qPrintable(tytul()));
    }

    // A map that is not drawn says why where the map would be, as its
    // printed picture does: the lines not measured, or the line that does
    // not fit the pattern and how. A map drawn says nothing of the kind.
    void aMapNotDrawnSaysWhyOnScreenAndOnPaper()
    {
        Fixture fx;
        QVERIFY(fx.naMapieSiatki3x3());
        TFlatnessMapChart& mapa = fx.page->view().chart();
        QTRY_VERIFY_WITH_TIMEOUT(mapa.isVisible() && mapa.width() > 300, kTestWaitMs);
        // What the chart paints on screen and the report's picture, each
        // as one text.
        const auto ekran = [&mapa] {
            testsupport::TPaintRecorder nagranie(mapa.size());
            static_cast<QWidget&>(mapa).render(&nagranie);
            QStringList t;
            for (const testsupport::TPaintedText& x : nagranie.texts())
                t << x.text;
            return t.join(QLatin1Char(' ')).simplified();
        };
        const auto papier = [&fx] {
            QStringList t;
            for (const testsupport::TPaintedItem& i : testsupport::paintedItems(fx.page->reportPicture(0, QSize(1047, 582)).drawing))
                if (const auto* x = std::get_if<testsupport::TPaintedText>(&i))
                    t << x->text;
            return t.join(QLatin1Char(' ')).simplified();
        };
        const QString niepelna = L("InfoMapaNiepelna", "");
        QVERIFY(!niepelna.isEmpty());

        // A new map: every line not measured.
        QVERIFY2(ekran().contains(niepelna) && ekran().contains(QStringLiteral("Lines not measured: H1, H2, H3, V1, V2, V3")),
                 qPrintable(ekran()));

        // A line of 5 points where the others of its direction have 3.
        fx.siatka3x3();
        TPunkt dluga;
        for (int i = 0; i < 5; ++i)
            dluga.Add({25.0 * i, 0.001 * i, 0.0});
        fx.form->Cykl[1].Punkt = dluga;
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(!fx.c().levelling().ok);
        QVERIFY(w<QLabel>(fx.page, "MapaPlaskosciElewacjaLabel")->text().contains(QStringLiteral("---")));
        const QString dlaczego = QStringLiteral("Line H2 has 5 points, line H1 3: the lines of one direction need as many points each.");
        QCOMPARE(fx.c().notDrawnText(), niepelna + QStringLiteral("\n\n") + dlaczego);
        QVERIFY2(ekran().contains(dlaczego), qPrintable(ekran()));
        QVERIFY2(!ekran().contains(QStringLiteral("Lines not measured")), qPrintable(ekran()));
        QVERIFY2(papier().contains(niepelna) && papier().contains(dlaczego), qPrintable(papier()));

        // A vertical line whose points lie at one position.
        fx.siatka3x3();
        for (TP& p : fx.form->Cykl[4].Punkt)
            p.Dystans = 0.0;
        fx.c().MapaPlaskosciStart(false);
        QVERIFY2(ekran().contains(QStringLiteral("Line V2 cannot be placed between the lines it joins.")), qPrintable(ekran()));

        fx.siatka3x3();
        fx.c().MapaPlaskosciStart(false);
        QVERIFY(fx.c().levelling().ok);
        QVERIFY(fx.c().notDrawnText().isEmpty());
        QVERIFY2(!ekran().contains(niepelna), qPrintable(ekran()));
    }

    // A parallelism or squareness file reopened is evaluated by least
    // squares, whatever fit the frame showed when it was saved: the angle
    // is the one least squares gives for the saved pair.
    void aReopenedPairIsEvaluatedByLeastSquares()
    {
        Fixture fx;
        ProgramSettings().Blad_Wzorca = 0.0;
        // Bowed lines: the end points and least squares tell them apart.
        const auto os = [&fx](const char* nazwa, double nachylenie, double luk) {
            TCykl c;
            TPunkt& p = c.Add().Punkt;
            for (int i = 0; i <= 10; ++i)
                p.Add({100.0 * i, nachylenie * 100.0 * i + luk * i * i * i, 0.0});
            TStraightnessFileInfo info;
            info.metoda = _prost_3d;
            const QString sciezka = fx.path(nazwa);
            return ProstoliniowoscZapiszPlik(sciezka, c, {}, info) ? sciezka : QString();
        };
        for (int tryb = 0; tryb < 2; ++tryb) {
            if (tryb == 0)
                fx.c().RownolegloscBitBtnClick();
            else
                QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(0, os("a.dt4", 0.0, 0.0)));
            QVERIFY(fx.c().OsNazwaPlikuButtonClick(1, os("b.dt4", 0.0001, 0.00002)));
            fx.c().RodzajStatystykiClick(1);
            const QString mnk = fx.c().angleText();
            fx.c().RodzajStatystykiClick(0);
            const QString koncowe = fx.c().angleText();
            QVERIFY2(mnk != koncowe, qPrintable(mnk));
            const QString plik = fx.path(tryb == 0 ? "para.dt8" : "kat.dt6");
            QVERIFY(fx.c().MapaPlaskosciZapisDanych(plik));

            int pokazane = -1;
            const QMetaObject::Connection c =
                connect(&fx.c(), &TFlatnessController::fitShown, this, [&](int fit) { pokazane = fit; });
            QVERIFY(fx.c().MapaPlaskosciOdczytDanych(plik));
            disconnect(c);
            QCOMPARE(fx.c().fit(), 1);
            QCOMPARE(pokazane, 1);
            QCOMPARE(fx.c().angleText(), mnk);
            QCOMPARE(fx.c().squarenessResult().ok, true);
            // The operator may still choose the end points.
            fx.c().RodzajStatystykiClick(0);
            QCOMPARE(fx.c().angleText(), koncowe);
        }
    }

    // Dragging the map turns, elevates, zooms and moves it within limits.
    void mapCameraLimits()
    {
        TFlatnessMapCamera c;
        c = FlatnessMapDrag(c, Qt::LeftButton, 100, 0, QSize(400, 300));
        QCOMPARE(c.rotation, 360);
        c = FlatnessMapDrag(c, Qt::LeftButton, -41, 21, QSize(400, 300));
        QCOMPARE(c.rotation, 340);
        QCOMPARE(c.elevation, 320);
        c = FlatnessMapDrag(c, Qt::LeftButton, -1000, 1000, QSize(400, 300));
        QCOMPARE(c.rotation, 270);
        QCOMPARE(c.elevation, 270);
        c = FlatnessMapDrag(c, Qt::RightButton, 0, -30, QSize(400, 300));
        QCOMPARE(c.zoom, 115);
        c = FlatnessMapDrag(c, Qt::RightButton, 0, 500, QSize(400, 300));
        QCOMPARE(c.zoom, 50);
        c = FlatnessMapDrag(c, Qt::MiddleButton, 5000, -5000, QSize(400, 300));
        QCOMPARE(c.dx, 1200);
        QCOMPARE(c.dy, -900);
        const TFlatnessMapCamera bez = FlatnessMapDrag(c, Qt::NoButton, 50, 50, QSize(400, 300));
        QCOMPARE(bez.rotation, c.rotation);
        QCOMPARE(bez.zoom, c.zoom);
    }
};

QTEST_MAIN(TestFlatnessPage)
#include "test_flatnesspage.moc"
