// One stored angular or pitch/yaw run reads as one profile wherever the
// program shows it: the straightness page (whose runs its report and the
// compensation table take), the straightness analysis page and a line of a
// flatness map. The lines of parallelism and squareness take no angles.

#include "app/compensation/straightnesscompensationcontroller.h"
#include "app/menucommands.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "app/pages/straightness/straightnessanalysispage.h"
#include "app/pages/straightness/straightnessanalysisview.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/straightness/straightfile.h"
#include "tests/support/formfixture.h"
#include "tests/support/shipped_language.h"
#include "tests/support/straightnessinfo.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cmath>
#include <vector>

using namespace zyl;

namespace {

// Heights (mm) of one angular run 100 mm a step; its end points lie level,
// so its end-point profile reads 0 / -6.7 / -6.7 / -6.7 / +3.3 / 0 µm.
const std::vector<double> kHeights = {0.0, -0.0067, -0.0067, -0.0067, 0.0033, 0.0};
// Angles (arcseconds) of one pitch/yaw run, level at its ends too.
const std::vector<double> kAngles = {0.0, 4.0, -2.5, 1.0, 6.0, 0.0};

struct Fixture : testsupport::TFormFixture {
    QTemporaryDir dir;

    Fixture()
    {
        globals.set(Is_System, false);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keep(wspOptykiQV1ZPomiaru);
        globals.keep(old_dlugosc_podstawki_wczytaj_plik);
        globals.keep(ProstoliniowoscZnakKorekrty);
        globals.keep(ProstoliniowoscTypKorekty);
        globals.keep(Dystans_Unit);
        globals.keep(Kat_Unit);
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(QLatin1Char('.'));
        Dystans_Unit.store(_mm);
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;  // end points
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        openForm();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        // A fresh installation's optics: nothing of the file's may come from here.
        form->Wsp_Optyki_Katowej = 30.0;
        form->Dlugosc_Podstawka = 100.0;
        ProstoliniowoscTypKorekty.store(3);
        ProstoliniowoscZnakKorekrty.store(1);
        TFlatnessPageHooks h;
        h.opticsButton = [](int) {};
        h.straightnessMethodChoice = [](bool) {};
        h.chooseAxisFile = [](int) { return QString(); };
        h.chooseFolder = [](const QString&) { return QString(); };
        flatness().setHooks(h);
        ConnectMenuCommands(*form);
    }
    ~Fixture() { closeForm(); }

    TFlatnessPage& flatness() const { return *form->pageOf<TFlatnessPage>(); }
    TProstoliniowoscController& straightness() const { return form->pageOf<TStraightnessPage>()->controller(); }

    QString write(TProstoliniowosc_Metoda metoda, int typ, int znak, double wsp)
    {
        const std::vector<double>& xa = metoda == _prost_pitch ? kAngles : kHeights;
        TCykl runs;
        TPunkt& p = runs.Add().Punkt;
        for (std::size_t i = 0; i < xa.size(); ++i)
            p.Add({100.0 * double(i), xa[i], 0.0});
        const QString plik = dir.filePath(QStringLiteral("str1.dt4"));
        if (!ProstoliniowoscZapiszPlik(plik, runs, TDane_Maszyna{}, testsupport::StraightnessInfo(metoda, typ, znak, wsp)))
            return {};
        return plik;
    }

    // The straightness page's run 0 after opening the file there.
    TPunkt onTheStraightnessPage(const QString& plik)
    {
        if (!straightness().OdczytDanych(plik, false) || form->Prostoliniowosc.Count() < 1)
            return {};
        return form->Prostoliniowosc[0].Punkt;
    }

    // The profile the compensation window makes its table from.
    TPunkt inTheCompensationTable()
    {
        TStraightnessCompensationController c(*form);
        c.FormCreate();
        return c.profile();
    }

    // The analysis page's series of the file, end points removed.
    TPunkt onTheAnalysisPage(const QString& plik)
    {
        form->ChangeMeasurementPage(TPage::StraightnessAnalysis);
        auto* page = form->pageOf<TStraightnessAnalysisPage>();
        page->view().dropFiles({plik});
        const auto& series = page->controller().FinalSeries();
        TPunkt r;
        if (series.Count() != 1)
            return r;
        for (int i = 0; i < series.Items(0).Count(); ++i)
            r.Add({series.Items(0).Items(i).Distance(), series.Items(0).Items(i).Error(), 0.0});
        return r;
    }

    // Line 1 of an envelope map, the file opened into it.
    TPunkt asALineOfAFlatnessMap(const QString& plik)
    {
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_koperta;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = 3;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = 3;
        TFlatnessController& c = flatness().controller();
        c.MenuMapaPlaskosciBitBtnClick();
        testsupport::child<QRadioButton>(flatness(), "MapaPlaskosciParametryMapaRadioButton0").click();
        testsupport::child<QPushButton>(flatness(), "MapaPlaskosciPomiarButton").click();
        dialogi.path = plik;
        if (!form->Pliki().OtworzMenuItemClick(nullptr))
            return {};
        c.MapaPlaskosciStart(false);
        return form->Prostoliniowosc.Count() > 0 ? form->Prostoliniowosc[0].Punkt : TPunkt{};
    }
};

// Point by point at the same positions; `gdzie` names the view.
void sameProfile(const TPunkt& got, const TPunkt& want, const char* gdzie)
{
    QVERIFY2(got.Count() == want.Count(),
             qPrintable(QStringLiteral("%1: %2 points, %3 on the straightness page").arg(gdzie).arg(got.Count()).arg(want.Count())));
    for (int i = 0; i < want.Count(); ++i) {
        QVERIFY2(std::abs(got[i].Dystans - want[i].Dystans) < 1e-9, gdzie);
        QVERIFY2(std::abs(got[i].Xa - want[i].Xa) < 1e-9,
                 qPrintable(QStringLiteral("%1, point %2: %3, on the straightness page %4")
                                .arg(QString::fromLatin1(gdzie))
                                .arg(i)
                                .arg(got[i].Xa, 0, 'g', 12)
                                .arg(want[i].Xa, 0, 'g', 12)));
    }
}

} // namespace

class TestStraightnessProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetLanguageFolders({testsupport::shippedLanguageFolder()}); }

    void oneFileOneProfile_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("znak");
        QTest::addColumn<double>("wsp");
        QTest::newRow("angular QV1 +") << int(_prost_katowa) << 1 << 1 << 30.0;
        QTest::newRow("angular QV1 -") << int(_prost_katowa) << 1 << -1 << 50.85;
        QTest::newRow("angular left VX2 +") << int(_prost_katowa) << 2 << 1 << 30.0;
        QTest::newRow("angular right VX2 -") << int(_prost_katowa) << 3 << -1 << 30.0;
        QTest::newRow("angular automatic +") << int(_prost_katowa) << 0 << 1 << 30.0;
        QTest::newRow("pitch/yaw QV1 -") << int(_prost_pitch) << 1 << -1 << 30.0;
        QTest::newRow("pitch/yaw left VX2 -") << int(_prost_pitch) << 2 << -1 << 50.0;
        QTest::newRow("pitch/yaw right VX2 +") << int(_prost_pitch) << 3 << 1 << 30.0;
    }

    // The page, the compensation table built from it, the analysis page and
    // a map line show the same end-point profile of one file, converted with
    // the file's optics whatever the program's optics are set to. A QV1 run
    // is the profile as measured (the levelled str1 reads 0 / -6.7 / -6.7 /
    // -6.7 / +3.3 / 0 µm, Ds 10.0, on every one).
    void oneFileOneProfile()
    {
        QFETCH(int, metoda);
        QFETCH(int, typ);
        QFETCH(int, znak);
        QFETCH(double, wsp);
        const auto m = TProstoliniowosc_Metoda(metoda);
        const bool katowa = m == _prost_katowa;

        Fixture fx;
        const QString plik = fx.write(m, typ, znak, wsp);
        QVERIFY(!plik.isEmpty());

        const TPunkt strona = fx.onTheStraightnessPage(plik);
        QCOMPARE(strona.Count(), 6);
        if (typ == 1) {
            const std::vector<double>& measured = katowa ? kHeights : kAngles;
            for (int i = 0; i < 6; ++i)
                QVERIFY2(std::abs(strona[i].Xa - measured[std::size_t(i)]) < 1e-12, qPrintable(QString::number(i)));
        } else if (katowa || typ == 2) {
            // The optics correct the run: not what was measured (the linear
            // term of pitch/yaw is a slope, which the end points take away).
            QVERIFY(std::abs(strona[3].Xa - (katowa ? kHeights : kAngles)[3]) > 1e-7);
        }

        sameProfile(fx.inTheCompensationTable(), strona, "compensation table");
        if (QTest::currentTestFailed())
            return;
        sameProfile(fx.onTheAnalysisPage(plik), strona, "analysis page");
        if (QTest::currentTestFailed())
            return;
        // A map takes angular lines only.
        if (katowa)
            sameProfile(fx.asALineOfAFlatnessMap(plik), strona, "flatness line");
    }

    // Parallelism and squareness lines are the deviations of an axis: an
    // angular or pitch/yaw file is refused there, so no second reading of
    // it exists.
    void parallelismAndSquarenessTakeNoAngles()
    {
        for (const auto m : {_prost_katowa, _prost_pitch}) {
            Fixture fx;
            const QString plik = fx.write(m, 1, 1, 30.0);
            QVERIFY(!plik.isEmpty());
            TFlatnessController& c = fx.flatness().controller();
            for (int tryb = 0; tryb < 2; ++tryb) {
                if (tryb == 0)
                    c.RownolegloscBitBtnClick();
                else
                    QVERIFY(PoleceniaMenu(*fx.form)->ProstopadloscBitBtnClick());
                QVERIFY(!c.OsNazwaPlikuButtonClick(0, plik));
                QCOMPARE(c.angleText(), QStringLiteral("---"));
            }
        }
    }
};

QTEST_MAIN(TestStraightnessProfile)
#include "test_straightnessprofile.moc"
