// The machine data are part of the measurement's file: a record changed in
// the machine-data window leaves the measurement on screen unsaved, so the
// next file opened asks before the change is lost. On every page that keeps
// its runs in the main window's stores, and by each way into the window.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "tests/support/formfixture.h"
#include "tests/support/shipped_language.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QtTest>

#include <memory>

using namespace zyl;

namespace {

struct Fixture : testsupport::TFormFixture {
    Fixture()
    {
        globals.set(typ_pomiaru_rownoleglosc, _brak);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        openForm();
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
    }

    // A measurement read from a file: one run of three points, saved.
    void measurementOn(TPage::Id strona)
    {
        form->ChangeMeasurementPage(strona);
        QCOMPARE(int(activePageMeasurementIndex.load()), int(strona));
        form->Cykl.Clear();
        TC& r = form->Cykl.Add();
        for (int k = 0; k < 3; ++k)
            r.Punkt.Add({100.0 * k, 0.001 * k, -0.001 * k});
        form->Dane_Maszyna.Nazwa = QStringLiteral("Mill 7");
        form->Dane_Maszyna.Os = QStringLiteral("X");
        form->Is_Zapisane = true;
    }

    int questions() const
    {
        int n = 0;
        for (const auto& a : msg.asked)
            n += a.text == L("InfoPomNieZap") ? 1 : 0;
        return n;
    }
};

} // namespace

class TestMachineDataEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // Edit > Machine data on a measurement read from a file, then File >
    // Open: a change asks about the unsaved measurement, and Cancel keeps it
    // with the record as edited; the window applied without a change, or
    // cancelled, asks nothing and the open goes on to its dialog.
    void openAfterTheMachineDataChangedAsks_data()
    {
        QTest::addColumn<int>("strona");
        QTest::addColumn<bool>("zmiana");
        const std::pair<const char*, TPage::Id> strony[] = {
            {"positioning", TPage::Positioning}, {"straightness", TPage::Straightness},
            {"flatness", TPage::Flatness},       {"velocity", TPage::Velocity},
            {"dynamic", TPage::Dynamic}};
        for (const auto& [nazwa, id] : strony) {
            QTest::addRow("%s, changed", nazwa) << int(id) << true;
            QTest::addRow("%s, unchanged", nazwa) << int(id) << false;
        }
    }
    void openAfterTheMachineDataChangedAsks()
    {
        QFETCH(int, strona);
        QFETCH(bool, zmiana);
        Fixture fx;
        if (TPage::Id(strona) == TPage::Flatness)
            typ_pomiaru_rownoleglosc = _plaskosc;
        fx.measurementOn(TPage::Id(strona));
        TMenuCommands* m = PoleceniaMenu(*fx.form);
        QVERIFY(m);
        m->hooks().DaneMaszynaOn = [zmiana](TDane_Maszyna& d, QWidget*) {
            if (zmiana)
                d.Os = QStringLiteral("Y");
            return true;
        };
        m->DaneMaszynyMenuItemClick();
        QCOMPARE(fx.form->Is_Zapisane, !zmiana);

        QVERIFY(!fx.form->Pliki().OtworzMenuItemClick(nullptr));
        QCOMPARE(fx.questions(), zmiana ? 1 : 0);
        QCOMPARE(fx.dialogi.opens.size(), zmiana ? 0 : 1);
        QCOMPARE(fx.form->Dane_Maszyna.Os, zmiana ? QStringLiteral("Y") : QStringLiteral("X"));
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 3);
    }

    // The machine-data window that File > Save as, Export and Print open on
    // their way: a change there that no file took leaves the measurement
    // unsaved; a save that writes it leaves it saved.
    void aChangeNoFileTookLeavesItUnsaved_data()
    {
        QTest::addColumn<QString>("polecenie");
        QTest::addColumn<bool>("zapisano");  // the save dialog is accepted
        QTest::newRow("Save as, written") << QStringLiteral("ZapiszJakoMenuItem") << true;
        QTest::newRow("Save as, save dialog cancelled") << QStringLiteral("ZapiszJakoMenuItem") << false;
        QTest::newRow("Export, written") << QStringLiteral("EksportMenuItem") << true;
    }
    void aChangeNoFileTookLeavesItUnsaved()
    {
        QFETCH(QString, polecenie);
        QFETCH(bool, zapisano);
        Fixture fx;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        fx.measurementOn(TPage::Straightness);
        // Export opens the window only for a machine without a name.
        fx.form->Dane_Maszyna.Nazwa.clear();
        fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
        fx.form->Pliki().setMachineData([](TDane_Maszyna& d) { d.Nazwa = QStringLiteral("Lathe 2"); });
        const bool eksport = polecenie == QLatin1String("EksportMenuItem");
        fx.dialogi.path = zapisano ? dir.filePath(eksport ? QStringLiteral("m.txt") : QStringLiteral("m.dt4")) : QString();
        QObject* nadawca = fx.form->menuItem(polecenie);
        QVERIFY(nadawca);
        TFileDispatch& p = fx.form->Pliki();
        if (eksport)
            p.EksportMenuItemClick(nadawca);
        else
            p.ZapiszMenuItemClick(nadawca);
        QCOMPARE(fx.form->Dane_Maszyna.Nazwa, QStringLiteral("Lathe 2"));
        // Only a measurement file takes the record; a text export is no file
        // the program reads again.
        QCOMPARE(fx.form->Is_Zapisane, zapisano && !eksport);
    }
};

QTEST_MAIN(TestMachineDataEdit)
#include "test_machinedataedit.moc"
