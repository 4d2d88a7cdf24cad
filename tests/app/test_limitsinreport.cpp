// Every limit edit of the machine-limits window, typed as an operator types
// it, closed, stored and read back, reaches the report row of the figure it
// names, and no other; every figure row of every standard has its edit.
// Linear and angular groups, all twelve standards.

#include "app/pages/continuous/dpcontroller.h"
#include "core/machinelimits.h"
#include "core/numberformat.h"
#include "measure/positioning/positioningtext.h"
#include "measure/positioning/resulttable.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/danemaszynablad.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <map>
#include <memory>

using namespace zyl;

namespace {

using Row = std::pair<QString, QString>;  // group heading, caption

// Edit name part -> the report row it guards, per page (TNorma order).
std::map<QString, Row> expectedRows(int norma)
{
    // The group headings are written without their last character, because the row collectors
    // below chop one character off each heading before pairing it with a caption.
    const QString acc = "Accuracy", rep = "Repeatability", rev = "Reversal error", pos = "Positional deviation";
    // Keys are the middle of an edit's object name, what is left once the standard's prefix and
    // the "DBEdit" ending are cut off. The map is not const because several standards below return
    // it with entries removed.
    std::map<QString, Row> iso = {
        {"DokladnoscWPrzod", {acc, "Forward"}},
        {"DokladnoscWTyl", {acc, "Reverse"}},
        {"DokladnoscDwukierunkowa", {acc, "Bidirectional A"}},
        {"PowtarzalnoscWPrzod", {rep, "Forward R"}},
        {"PowtarzalnoscWTyl", {rep, "Reverse R"}},
        {"PowtarzalnoscWDwukierunkowa", {rep, "Bidirectional R"}},
        {"BladPowrotuSredni", {rev, "Mean B"}},
        {"BladPowrotuMaksymalny", {rev, "Max B"}},
        {"BladPozycjonowaniaWPrzod", {pos, "Forward E"}},
        {"BladPozycjonowaniaWTyl", {pos, "Reverse E"}},
        {"BladPozycjonowaniaSredni", {pos, "Bidirectional E"}},
        {"BladPozycjonowaniaSredniM", {pos, "Bidirectional Mean M"}},
    };
    // Kept apart from the ISO map because one name part can guard a differently captioned row:
    // PowtarzalnoscWPrzod is "Forward R" there and plain "Forward" here.
    const std::map<QString, Row> vdi = {
        {"DokladnoscWPrzod", {acc, "Forward"}},      {"DokladnoscWTyl", {acc, "Reverse"}},
        {"DokladnoscPa", {acc, "Pa"}},               {"DokladnoscP", {acc, "P"}},
        {"PowtarzalnoscWPrzod", {rep, "Forward"}},   {"PowtarzalnoscWTyl", {rep, "Reverse"}},
        {"PowtarzalnoscPs", {rep, "Ps mean"}},       {"PowtarzalnoscPsMax", {rep, "Ps max"}},
        {"PowtarzalnoscPsU", {rep, "Ps + U"}},       {"BladPowrotuSredni", {rev, "Mean"}},
        {"BladPowrotuMaksymalny", {rev, "Max U"}},
    };
    // The same number serves as a TNorma value here and as a page index in the tests. A standard
    // without a case yields an empty map, which the caller rejects, so it fails instead of passing
    // with nothing checked.
    switch (norma) {
    case _ISO_2014:
    case _ISO_1997:
        return iso;
    case _VDI:
    case _VDI_2617:
        return vdi;
    case _Kestrova:
    case _JIS2:
    case _ASME:
        // Eleven of the twelve ISO rows remain. Erasing a key that is not in the map does nothing
        // and reports nothing, so the spelling must match the entry above exactly.
        iso.erase("BladPozycjonowaniaSredniM");
        return iso;
    case _GB:
        iso.erase("BladPozycjonowaniaSredniM");
        iso.erase("BladPowrotuMaksymalny");
        return iso;
    case _NMTBA:
        // The heading cannot be worked out from the name part: LuzZwrotnyMaksymalny stands under
        // "Backlash" here but under the reversal error for _PN81 and _JIS.
        return {{"DokladnoscWPrzod", {acc, "Forward"}},
                {"DokladnoscWTyl", {acc, "Reverse"}},
                {"DokladnoscDwukierunkowa", {acc, "Bidirectional"}},
                {"PowtarzalnoscWPrzod", {rep, "Forward"}},
                {"PowtarzalnoscWTyl", {rep, "Reverse"}},
                {"PowtarzalnoscDwukierunkowa", {rep, "Bidirectional"}},
                {"LuzZwrotnySredni", {"Backlash", "Mean"}},
                {"LuzZwrotnyMaksymalny", {"Backlash", "Max"}}};
    case _BSI:
        return {{"DokladnoscWPrzod", {acc, "Forward"}}, {"DokladnoscWTyl", {acc, "Reverse"}},
                {"DokladnoscCalkowita", {acc, "Total A"}}, {"DokladnoscD", {acc, "D"}},
                {"PowtarzalnoscRUPlus", {rep, "RU+"}},  {"PowtarzalnoscRUMinus", {rep, "RU-"}},
                {"PowtarzalnoscRB", {rep, "RB"}},       {"BladPowrotuSredni", {rev, "Mean B"}},
                {"BladPowrotuMaksymalny", {rev, "Max"}}};
    case _PN81:
        return {{"DokladnoscMar", {acc, "Mar"}}, {"PowtarzalnoscRPmax", {rep, "Rpmax"}},
                {"LuzZwrotnyMaksymalny", {rev, "Nmax"}}};
    case _JIS:
        return {{"DokladnoscWPrzod", {acc, "Forward"}}, {"DokladnoscWTyl", {acc, "Reverse"}},
                {"PowtarzalnoscMaksymalna", {rep, "Max"}}, {"LuzZwrotnyMaksymalny", {rev, "Max"}}};
    default:
        return {};
    }
}

// Three two-way runs over 0, 10 and 20 (mm or arcseconds) with spread values.
TCykl runs()
{
    TCykl c;
    const double xa[3][3] = {{0.001, 0.004, -0.002}, {0.002, 0.003, -0.001}, {0.0015, 0.005, -0.003}};
    const double xr[3][3] = {{0.003, 0.006, 0.001}, {0.004, 0.007, 0.0}, {0.002, 0.008, 0.002}};
    for (int r = 0; r < 3; ++r) {
        // Bound by reference so that the points added below land in the run held by the cycle; a
        // copy would leave that run empty.
        TC& run = c.Add();
        for (int j = 0; j < 3; ++j) {
            // Positions come from the index: for r = 1 and j = 2 the point is 20.0 with readings
            // -0.001 and 0.0. The same point goes into all three lists of the run.
            const TP p{10.0 * j, xa[r][j], xr[r][j]};
            run.Punkt.Add(p);
            run.Punkt_X.Add(p);
            run.Punkt_Y.Add(p);
        }
    }
    return c;
}

// The value rows that show a limit, each with the group it stands in.
std::vector<Row> rowsWithALimit(const std::vector<TResultRow>& rows, std::vector<QString>* limits = nullptr)
{
    // Rows arrive flat, so the latest group heading is remembered and paired with each value row
    // that follows it. This is what tells "Forward" under accuracy from "Forward" under
    // repeatability.
    std::vector<Row> out;
    QString group;
    for (const TResultRow& r : rows) {
        if (r.rodzaj == TResultRowKind::GroupRow)
            group = r.nazwa.chopped(1);
        // A row without a limit carries the text of kNoValue, so any other text counts as a limit.
        if (r.rodzaj == TResultRowKind::Wartosc && r.limit != kNoValue.toString()) {
            out.push_back({group, r.nazwa});
            // Grows in step with the returned rows, so limits[i] belongs to out[i]. It is not
            // cleared first; the caller passes an empty vector.
            if (limits)
                limits->push_back(r.limit);
        }
    }
    return out;
}

// The same walk as rowsWithALimit without the limit filter, giving the full set of figures a
// standard reports.
std::vector<Row> valueRows(const std::vector<TResultRow>& rows)
{
    std::vector<Row> out;
    QString group;
    for (const TResultRow& r : rows) {
        if (r.rodzaj == TResultRowKind::GroupRow)
            group = r.nazwa.chopped(1);
        if (r.rodzaj == TResultRowKind::Wartosc)
            out.push_back({group, r.nazwa});
    }
    return out;
}

} // namespace

class TestLimitsInReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tests type "4.5" with a dot, so the separator is fixed before any edit has to read it.
    void initTestCase() { setDecimalSeparator(QLatin1Char('.')); }

    void everyTypedLimitReachesItsFigure_data()
    {
        QTest::addColumn<bool>("angular");
        QTest::addColumn<int>("norma");
        // The row count follows STANDARD_NAMES, so a standard added there is tested in both groups
        // without a change here, and fails until expectedRows knows it.
        for (bool angular : {false, true})
            for (int n = 0; n < int(STANDARD_NAMES.size()); ++n)
                QTest::addRow("%s %s", angular ? "angular" : "linear",
                              qPrintable(STANDARD_NAMES[std::size_t(n)].toString()))
                    << angular << n;
    }

    void everyTypedLimitReachesItsFigure()
    {
        QFETCH(bool, angular);
        QFETCH(int, norma);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Each pass of the loop below writes this file anew; the directory is removed when the
        // test function ends.
        const QString path = dir.filePath("limits.dat");
        const std::map<QString, Row> expected = expectedRows(norma);
        QVERIFY(!expected.empty());

        // The edits on the standard's page, by name part.
        QStringList parts;
        {
            // The form is declared after the list it is given, so it is destroyed first. This
            // block only reads the names of the edits and types nothing.
            TMachineList list;
            list.Add();
            TDaneMaszynaBladForm f(list);
            auto* pages = f.findChild<QTabWidget*>("PageControl");
            QVERIFY(pages);
            // Indexed by the standard's number, so the order must match the pages and TNorma.
            // "ISO" is also the start of "ISO2014", but a stray 2014 edit on the second page would
            // leave the part "2014DokladnoscWPrzod" and fail the comparison below.
            const QString prefix = QStringList{"ISO2014", "ISO", "VDI", "VDI2617", "Kestrova", "NMTBA",
                                               "BSI",     "PN",  "JIS", "JIS2",    "ASME",     "GB"}[norma];
            for (TOldRealSpinEdit* e : pages->widget(norma)->findChildren<TOldRealSpinEdit*>()) {
                QString n = e->objectName();
                QVERIFY(n.startsWith(prefix) && n.endsWith("DBEdit"));
                // Six is the length of "DBEdit": VDIDokladnoscPaDBEdit becomes DokladnoscPa.
                parts << n.mid(prefix.size()).chopped(6);
            }
        }
        QStringList expectedParts;
        for (const auto& [part, row] : expected)
            expectedParts << part;
        // Both lists are sorted so that the order in which the page holds its edits does not
        // matter. A missing, extra or doubled edit still makes them differ.
        parts.sort();
        expectedParts.sort();
        QCOMPARE(parts, expectedParts);

        const QString typed = "4.5";
        const TCykl cykl = runs();
        std::vector<Row> reached;
        for (const auto& [part, row] : expected) {
            const QString name = QStringList{"ISO2014", "ISO", "VDI", "VDI2617", "Kestrova", "NMTBA",
                                             "BSI",     "PN",  "JIS", "JIS2",    "ASME",     "GB"}[norma]
                                 + part + "DBEdit";
            // A new machine for each edit, so that a limit typed in an earlier pass cannot show up
            // in this one and spoil the count of rows.
            TMachineList list;
            list.Add()->SetName("M");
            {
                TDaneMaszynaBladForm f(list);
                f.WyswietlMaszyny();
                f.SetActivePage(norma);
                if (angular)
                    f.findChild<QComboBox*>("TypPozycjonowaniaComboBox")->setCurrentIndex(2);
                f.show();
                QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
                TOldRealSpinEdit* e = f.LimitEdit(name);
                QVERIFY2(e, qPrintable(name));
                QVERIFY(e->isVisible());
                // Selecting everything and deleting it first makes the typed digits replace the
                // edit's old text instead of joining it.
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, typed);
                // Nothing but this click follows the typing, no Enter and no Tab, so a limit that
                // needed either to be taken over would be lost here.
                QTest::mouseClick(f.findChild<QPushButton*>("ZamknijButton"), Qt::LeftButton);
                QVERIFY(!f.isVisible());
            }
            QVERIFY(list.SaveToFile(path));
            // A second list is filled from the file, so what the report shows has been through
            // saving and loading and is not left over in memory.
            TMachineList stored;
            QVERIFY(stored.LoadFromFile(path));

            TResultOptions o;
            o.norma = TNorma(norma);
            o.maszyna = stored.Machine(0);
            // The group and its unit are switched together: arcseconds for angular, micrometres
            // for linear.
            o.rotary = angular;
            o.jednostka = angular ? _asec : _um;
            std::vector<QString> limits;
            const std::vector<Row> shown = rowsWithALimit(PozycjonowanieRaportWyswietlWyniki(cykl, o), &limits);
            // Exactly one row: none means that the limit was lost on the way, two or more that the
            // edit also guards a figure it does not name.
            QVERIFY2(shown.size() == 1, qPrintable(name + ": " + QString::number(shown.size()) + " rows with a limit"));
            QCOMPARE(shown[0], row);
            // Compared as text, so the number of decimals and the unit's formatting must agree
            // too, not just the value.
            QCOMPARE(limits[0], LimitToStr(4.5, angular, o.jednostka));
            reached.push_back(row);

            // The other group of the machine keeps no limit from this typing.
            o.rotary = !angular;
            o.jednostka = !angular ? _asec : _um;
            QVERIFY(rowsWithALimit(PozycjonowanieRaportWyswietlWyniki(cykl, o)).empty());
        }

        // Every figure row of the standard is reached by an edit.
        TResultOptions o;
        o.norma = TNorma(norma);
        // Only the standard is set, since the rows are wanted for their names and not for their
        // limits.
        std::vector<Row> all = valueRows(PozycjonowanieRaportWyswietlWyniki(cykl, o));
        // Sorted by heading, then caption. Duplicates are kept, so two edits guarding one row
        // would fail here as well as a row that no edit guards.
        std::sort(all.begin(), all.end());
        std::sort(reached.begin(), reached.end());
        QCOMPARE(reached, all);
    }

    // The "DP" group: the continuous tests' report reads the first machine's
    // ISO 230-2:2014 limits and the VDI figures it shows. Exactly those edits
    // take typing, and each reaches one row of that report.
    void continuousGroupTakesTheLimitsItsReportReads()
    {
        // Four passes over 0 to 100 with errors from 0 to 0.004 that differ between passes: for k
        // = 1 and j = 2, (14 + 3) % 5 is 2, giving 0.002.
        std::vector<TDPData> passes(4);
        for (std::size_t k = 0; k < passes.size(); ++k)
            for (int j = 0; j <= 10; ++j)
                passes[k].Add(10.0 * j, 0.001 * ((j * 7 + int(k) * 3) % 5));

        QStringList enabled;
        {
            TMachineList list;
            list.Add();
            TDaneMaszynaBladForm f(list);
            f.WyswietlMaszyny();
            f.findChild<QComboBox*>("TypPozycjonowaniaComboBox")->setCurrentIndex(1);
            for (TOldRealSpinEdit* e : f.LimitEdits())
                if (e->isEnabled())
                    enabled << e->objectName();
        }
        // Twelve edits of the ISO 2014 page and seven of the VDI page; the two reports are counted
        // separately at the end.
        QCOMPARE(enabled.size(), 12 + 7);

        // DPStandardReport is given no machine list, so the test puts its own into the global one
        // and moves the saved list back after the loop.
        auto saved = std::move(MachineList);
        int rowsReached[2] = {0, 0};
        for (const QString& name : enabled) {
            MachineList = std::make_unique<TMachineList>();
            MachineList->Add()->SetName("M");
            {
                TDaneMaszynaBladForm f(*MachineList);
                f.WyswietlMaszyny();
                f.findChild<QComboBox*>("TypPozycjonowaniaComboBox")->setCurrentIndex(1);
                const bool iso = name.startsWith("ISO2014");
                // Pages 0 and 2 are ISO2014 and VDI in the order used above. An enabled edit of
                // some other page would be sent to page 2.
                f.SetActivePage(iso ? 0 : 2);
                f.show();
                QVERIFY(QTest::qWaitForWindowExposed(&f, kTestWaitMs));
                TOldRealSpinEdit* e = f.LimitEdit(name);
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, "4.5");
                QTest::mouseClick(f.findChild<QPushButton*>("ZamknijButton"), Qt::LeftButton);
            }
            int withLimit = 0;
            // Both reports are built for every edit, so a limit that also turned up in the other
            // standard's report would raise the count to two.
            for (int standard : {0, 1}) {
                const TDPReport r = DPStandardReport(passes, QString(), standard);
                for (const QStringList& row : r.rows)
                    if (row.size() > 2 && !row[2].isEmpty() && row[2] != "--") {
                        ++withLimit;
                        ++rowsReached[standard];
                        // The third cell holds the limit. Text that is not a number converts to 0
                        // and fails here.
                        QCOMPARE(row[2].toDouble(), 4.5);
                    }
            }
            QVERIFY2(withLimit == 1, qPrintable(name + ": " + QString::number(withLimit)));
        }
        MachineList = std::move(saved);
        // Each edit reached one row, so these totals show how the nineteen edits divide between
        // the two reports.
        QCOMPARE(rowsReached[0], 12);
        QCOMPARE(rowsReached[1], 7);
    }
};

// The window needs a widget application, which this macro creates. The .moc file is included
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestLimitsInReport)
#include "test_limitsinreport.moc"
