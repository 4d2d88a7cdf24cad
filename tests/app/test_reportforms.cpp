// What the report pages print around their values, document by document:
// the standard's band only where there is a standard, the measurement date
// as the record holds it beside the print date in the program's one form,
// and the temperatures with the digits the record holds.

#include "app/page.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "app/reports/reportvalues.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/machinedata.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "platform/report/reportmodel.h"
#include "tests/support/globalstate.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QMessageBox>
#include <QtTest/QtTest>

#include <array>
#include <memory>

using namespace zyl;

namespace {

void fillRuns(TCykl& c)
{
    for (int r = 0; r < 2; ++r) {
        TC& run = c.Add();
        for (int i = 0; i < 3; ++i) {
            TP& p = run.Punkt.Add();
            p.Dystans = 100.0 * i;
            p.Xa = 0.001 * (i + 1);
            p.Xr = -0.002 * (i + 1);
            TP& x = run.Punkt_X.Add();
            x.Dystans = p.Dystans;
            x.Xa = 0.003;
            x.Xr = -0.003;
            TP& y = run.Punkt_Y.Add();
            y.Dystans = p.Dystans;
            y.Xa = 0.004;
            y.Xr = -0.004;
        }
    }
}

// The documents a page prints through the chart entries.
enum class TDocument { Single, Multi };

} // namespace

class TestReportForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aBandOnlyWhereThereIsAStandard_data();
    void aBandOnlyWhereThereIsAStandard();
    void oneDateAndTemperatureFormInEveryDocument_data();
    void oneDateAndTemperatureFormInEveryDocument();
    void recordedTemperaturesPrintWithTheirStoredDigits_data();
    void recordedTemperaturesPrintWithTheirStoredDigits();
    void theReferenceTemperaturePrintsWithTwoDecimals_data();
    void theReferenceTemperaturePrintsWithTwoDecimals();
    void filesAgreeingOnTheReferenceTemperaturePrintItOnce();
    void aRecordedDatePrintsAsStoredInEveryLocale_data();
    void aRecordedDatePrintsAsStoredInEveryLocale();

private:
    TReportDocument print(const TReportSource& s, TDocument d);

    testsupport::TGlobalState m_globals;
    std::unique_ptr<TReportForm> m_form;
    TCykl m_runs;
    TReportDocument m_shown;
    int m_previews = 0;
};

void TestReportForms::init()
{
    m_globals.set(SciezkaDoLogo, QString());
    m_globals.set(Dystans_Unit, _mm);
    m_globals.keep(Is_HR_Meteo);
    Is_HR_Meteo = false;
    m_globals.keepThrough(decimalSeparator, setDecimalSeparator);
    setDecimalSeparator(QLatin1Char('.'));
    m_form = std::make_unique<TReportForm>();
    InstallReportValueHandlers(*m_form);
    m_runs.Clear();
    fillRuns(m_runs);
    m_previews = 0;
    m_form->previewRunner = [this](const TReportDocument& doc, QWidget*) {
        m_shown = doc;
        ++m_previews;
        return true;
    };
    // No table: the pages around the values are what is looked at.
    SetMyMessageDlgHandler([](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons, const QStringList&,
                              const QString&) { return int(QMessageBox::No); });
}

void TestReportForms::cleanup()
{
    m_form.reset();
    SetMyMessageDlgHandler({});
}

TReportDocument TestReportForms::print(const TReportSource& s, TDocument d)
{
    const int before = m_previews;
    const std::array<QString, 3> titles = {QStringLiteral("Chart 1"), QStringLiteral("Chart 2"),
                                           QStringLiteral("Chart 3")};
    const TReportOutcome o = d == TDocument::Multi
                                 ? RaportDrukowanieWykresMultiOn(false, {nullptr, nullptr, nullptr}, titles, {}, s)
                                 : RaportDrukowanieWykresOn(false, nullptr, titles[0], QString(), s);
    if (o != TReportOutcome::Previewed || m_previews != before + 1)
        return {};
    return m_shown;
}

// The grey band over "Results | Measurement conditions" names the
// standard; a document without one has no band there, and no page of any
// document has a grey box with nothing in it.
void TestReportForms::aBandOnlyWhereThereIsAStandard_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("document");
    QTest::addColumn<bool>("threeComponents");
    QTest::addColumn<QString>("norm");
    QTest::addColumn<QList<int>>("standardOn"); // document pages with the standard's band
    QTest::addColumn<QList<int>>("resultsOn");  // document pages with the results caption
    const int single = int(TDocument::Single), multi = int(TDocument::Multi);
    QTest::addRow("dynamic") << int(TPage::Dynamic) << multi << false << QString() << QList<int>{}
                             << QList<int>{1};
    QTest::addRow("vibration") << int(TPage::Fft) << multi << false << QString() << QList<int>{}
                               << QList<int>{1};
    QTest::addRow("velocity") << int(TPage::Velocity) << single << false << QString() << QList<int>{}
                              << QList<int>{1};
    QTest::addRow("MPS") << int(TPage::Mps) << single << false << QString() << QList<int>{} << QList<int>{1};
    QTest::addRow("flatness") << int(TPage::Flatness) << single << false << QString() << QList<int>{}
                              << QList<int>{1};
    QTest::addRow("positioning combined") << int(TPage::PositioningReport) << multi << true
                                          << QStringLiteral("ISO 230-2:2014") << QList<int>{1}
                                          << QList<int>{1, 3, 5};
    QTest::addRow("positioning without a standard") << int(TPage::PositioningReport) << single << false
                                                    << QString() << QList<int>{} << QList<int>{1};
}

void TestReportForms::aBandOnlyWhereThereIsAStandard()
{
    QFETCH(int, page);
    QFETCH(int, document);
    QFETCH(bool, threeComponents);
    QFETCH(QString, norm);
    QFETCH(QList<int>, standardOn);
    QFETCH(QList<int>, resultsOn);
    TReportSource s;
    s.page = page;
    s.parallelismKind = page == TPage::Flatness ? _plaskosc : _brak;
    s.machine.Nazwa = QStringLiteral("Mill 3");
    s.normText = norm;
    s.threeComponents = threeComponents;
    s.runs = &m_runs;
    s.componentRuns = &m_runs;
    s.positionUnit = _mm;
    s.deviationUnit = _um;
    for (auto& r : s.results) {
        r.captions = {QStringLiteral("Result")};
        r.values = {QStringLiteral("1.0")};
    }
    const TReportDocument doc = print(s, TDocument(document));
    QVERIFY(doc.pageCount() > resultsOn.value(resultsOn.size() - 1, 0));
    const QString standard = QStringLiteral("Standard: ") + norm;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString where = QStringLiteral("page %1: %2").arg(p + 1).arg(doc.texts(p).join(QLatin1Char('|')));
        for (const TReportItem& i : doc.pages[p].items)
            if (i.kind == TReportItemKind::Text && i.fill.isValid())
                QVERIFY2(!doc.text(p, i).trimmed().isEmpty(), qPrintable(where));
        QCOMPARE(doc.texts(p).contains(standard), standardOn.contains(p));
        const bool results = doc.texts(p).contains(QStringLiteral("Results"));
        QVERIFY2(results == resultsOn.contains(p), qPrintable(where));
    }
}

// A record stamped by the program at the end of a measurement and one read
// from a file print the date they hold in every kind of document, beside
// the print date in the program's form; each temperature prints the digits
// it holds.
void TestReportForms::oneDateAndTemperatureFormInEveryDocument_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("document");
    QTest::addColumn<bool>("stamped");
    const struct {
        const char* name;
        int page;
        TDocument document;
    } documents[] = {
        {"circular test", TPage::DC, TDocument::Single},   {"continuous positioning", TPage::DP, TDocument::Single},
        {"positioning", TPage::PositioningReport, TDocument::Single}, {"velocity", TPage::Velocity, TDocument::Single},
        {"vibration", TPage::Fft, TDocument::Multi},
    };
    for (const auto& d : documents)
        for (bool stamped : {true, false})
            QTest::addRow("%s, %s", d.name, stamped ? "just measured" : "from a file")
                << d.page << int(d.document) << stamped;
}

void TestReportForms::oneDateAndTemperatureFormInEveryDocument()
{
    QFETCH(int, page);
    QFETCH(int, document);
    QFETCH(bool, stamped);
    const QDateTime when(QDate(2024, 5, 14), QTime(10, 32, 17));
    TReportSource s;
    s.page = page;
    s.runs = &m_runs;
    s.positionUnit = _mm;
    s.deviationUnit = _um;
    s.normText = QStringLiteral("ISO 230-2:2014");
    if (stamped) {
        TMeasurementConditions w;
        w.Temperatura_Powietrza_min = 19.9;
        w.Temperatura_Powietrza_max = 20.1;
        w.Temperatura_Materialu_min = 20.2;
        w.Temperatura_Materialu_max = 20.3;
        w.Temperatura_Odniesienia = 20.0;
        m_globals.set(Temperatura_Unit, _stC);
        DaneMaszynaUstawWarunki(s.machine, w, when);
    } else {
        s.machine.Data = QStringLiteral("2024-05-14 10:32:17");
        s.machine.Temperatura_Powietrza = QStringLiteral("20.1 - 19.9 \u00B0C");
        s.machine.Temperatura_Materialu = QStringLiteral("20.3 - 20.2 \u00B0C");
        s.machine.Temperatura_Odniesienia = QStringLiteral("20.0 \u00B0C");
    }
    const TReportDocument doc = print(s, TDocument(document));
    QVERIFY(doc.pageCount() > 0);
    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p)
        all << doc.texts(p);
    const QString text = all.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("Measurement date: ") + s.machine.Data), qPrintable(text));
    // The measured temperatures keep the digits they were stored with, a
    // range lowest first; the reference temperature prints with two
    // decimals whatever the file held.
    const QString temperatures = stamped ? QStringLiteral("19.90 - 20.10 \u00B0C\n20.20 - 20.30 \u00B0C\n20.00 \u00B0C")
                                         : QStringLiteral("19.9 - 20.1 \u00B0C\n20.2 - 20.3 \u00B0C\n20.00 \u00B0C");
    QVERIFY2(text.contains(temperatures), qPrintable(text));
    // The print date on the same page reads in the same form.
    static const QRegularExpression printed(QStringLiteral("^Print date:\\s+\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    bool printDate = false;
    for (const QString& t : all)
        printDate = printDate || printed.match(t).hasMatch();
    QVERIFY2(printDate, qPrintable(text));
}

// A recorded temperature prints the digits it was stored with, whatever
// the weather station setting of the printing machine: only the blank
// before the unit and the decimal sign take one form, and a range reads
// lowest first; a text that is not a temperature prints as it is.
void TestReportForms::recordedTemperaturesPrintWithTheirStoredDigits_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<bool>("highResolution");
    QTest::addColumn<QString>("printed");
    for (bool hr : {false, true}) {
        const char* station = hr ? "high-resolution station" : "standard station";
        QTest::addRow("one decimal, %s", station) << QStringLiteral("20.0 \u00B0C") << hr << QStringLiteral("20.0 \u00B0C");
        QTest::addRow("two decimals, %s", station) << QStringLiteral("20.10 \u00B0C") << hr << QStringLiteral("20.10 \u00B0C");
        QTest::addRow("three decimals, %s", station) << QStringLiteral("20.123 \u00B0C") << hr << QStringLiteral("20.123 \u00B0C");
        QTest::addRow("comma, %s", station) << QStringLiteral("20,5 \u00B0C") << hr << QStringLiteral("20.5 \u00B0C");
        QTest::addRow("no blank, %s", station) << QStringLiteral("19.875\u00B0C") << hr << QStringLiteral("19.875 \u00B0C");
        QTest::addRow("fahrenheit, %s", station) << QStringLiteral("68.0 \u00B0F") << hr << QStringLiteral("68.0 \u00B0F");
        QTest::addRow("below zero, %s", station) << QStringLiteral("-5.5 \u00B0C") << hr << QStringLiteral("-5.5 \u00B0C");
        QTest::addRow("range, highest first, %s", station) << QStringLiteral("20.12 - 20.1 \u00B0C") << hr
                                                            << QStringLiteral("20.1 - 20.12 \u00B0C");
        QTest::addRow("range with commas, %s", station) << QStringLiteral("19,9-20,125 \u00B0C") << hr
                                                        << QStringLiteral("19.9 - 20.125 \u00B0C");
    }
    QTest::addRow("not measured") << QStringLiteral("--") << false << QStringLiteral("--");
    QTest::addRow("no unit") << QStringLiteral("20.0") << false << QStringLiteral("20.0");
    QTest::addRow("empty") << QString() << false << QString();
}

void TestReportForms::recordedTemperaturesPrintWithTheirStoredDigits()
{
    QFETCH(QString, recorded);
    QFETCH(bool, highResolution);
    QFETCH(QString, printed);
    m_globals.set(Is_HR_Meteo, highResolution);
    QCOMPARE(ReportTemperatureText(recorded), QString(printed).replace(QLatin1Char('.'), decimalSeparator()));
}

// The reference temperature is stamped with two decimals; older files hold
// one ("20.0 °C") or none and no unit at all (the oldest layout keeps four
// characters). Every form prints as the stamped one.
void TestReportForms::theReferenceTemperaturePrintsWithTwoDecimals_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("printed");
    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    QTest::newRow("stamped") << QStringLiteral("20.00 \u00B0C") << dot << QStringLiteral("20.00 \u00B0C");
    QTest::newRow("one decimal") << QStringLiteral("20.0 \u00B0C") << dot << QStringLiteral("20.00 \u00B0C");
    QTest::newRow("whole, no blank") << QStringLiteral("20\u00B0C") << dot << QStringLiteral("20.00 \u00B0C");
    QTest::newRow("fahrenheit") << QStringLiteral("68.0 \u00B0F") << dot << QStringLiteral("68.00 \u00B0F");
    QTest::newRow("oldest file, no unit") << QStringLiteral("20.5") << dot << QStringLiteral("20.50");
    QTest::newRow("below zero") << QStringLiteral("-2.5 \u00B0C") << dot << QStringLiteral("-2.50 \u00B0C");
    QTest::newRow("comma program") << QStringLiteral("20.0 \u00B0C") << comma << QStringLiteral("20,00 \u00B0C");
    QTest::newRow("comma file") << QStringLiteral("20,5 \u00B0C") << dot << QStringLiteral("20.50 \u00B0C");
    QTest::newRow("high-resolution digits kept") << QStringLiteral("20.125 \u00B0C") << dot
                                                 << QStringLiteral("20.125 \u00B0C");
    QTest::newRow("not set") << QStringLiteral("--") << dot << QStringLiteral("--");
    QTest::newRow("empty") << QString() << dot << QString();
    QTest::newRow("words") << QStringLiteral("room") << dot << QStringLiteral("room");
}

void TestReportForms::theReferenceTemperaturePrintsWithTwoDecimals()
{
    QFETCH(QString, recorded);
    QFETCH(QChar, separator);
    QFETCH(QString, printed);
    setDecimalSeparator(separator);
    const QString got = ReportReferenceTemperatureText(recorded);
    // Printing twice changes nothing: a shared record is printed again.
    const QString again = ReportReferenceTemperatureText(got);
    setDecimalSeparator(QLatin1Char('.'));
    QCOMPARE(got, printed);
    QCOMPARE(again, printed);
}

// Two files of one report, one stamped "20.00 °C", one older "20.0 °C":
// the same setting, printed once and not as two differing values.
void TestReportForms::filesAgreeingOnTheReferenceTemperaturePrintItOnce()
{
    TDane_Maszyna older;
    older.Temperatura_Odniesienia = QStringLiteral("20.0 \u00B0C");
    TDane_Maszyna stamped;
    stamped.Temperatura_Odniesienia = QStringLiteral("20.00 \u00B0C");
    TDane_Maszyna warmer;
    warmer.Temperatura_Odniesienia = QStringLiteral("21.5 \u00B0C");

    const TDane_Maszyna shared = ReportSharedRecord({&older, &stamped}, TDane_Maszyna());
    QCOMPARE(shared.Temperatura_Odniesienia, QStringLiteral("20.00 \u00B0C"));
    const TDane_Maszyna differing = ReportSharedRecord({&older, &warmer}, TDane_Maszyna());
    QCOMPARE(differing.Temperatura_Odniesienia, QStringLiteral("20.00 \u00B0C, 21.50 \u00B0C"));

    TReportSource s;
    s.page = TPage::PositioningReport;
    s.runs = &m_runs;
    s.machine = stamped;
    s.chartMachines[0] = older;
    s.chartMachines[1] = stamped;
    s.chartFiles[0] = QStringLiteral("x-axis.pos");
    s.chartFiles[1] = QStringLiteral("y-axis.pos");
    const QStringList values = PrepareMeasurementConditionsData(s).split(QLatin1Char('\n'));
    QCOMPARE(values.size(), 5);
    QCOMPARE(values.last(), QStringLiteral("20.00 \u00B0C"));
}

// A record's date is written in the recording machine's locale and names
// none. Read back in another locale it turns into another day: "13/4/26"
// (es_ES, ca_ES: 13 April 2026) read year first (eu_ES) is 26 April 2013,
// "26/4/13" the other way round, cs_CZ's "03/04/26" 26 April 2003. No rule
// about day, month and year tells these apart, so every document prints the
// text as stored: written under one locale, printed under every other, the
// locales with a two-digit year first among both. The print date keeps the
// program's one form under each.
void TestReportForms::aRecordedDatePrintsAsStoredInEveryLocale_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("printing");
    const char* locales[] = {"es_ES", "ca_ES", "eu_ES", "cs_CZ", "en_US", "en_AU", "de_DE",
                             "pl_PL", "hu_HU", "ja_JP", "zh_CN", "sv_SE", "fr_FR", "C"};
    for (const char* w : locales)
        for (const char* p : locales)
            if (qstrcmp(w, p) != 0)
                QTest::addRow("%s under %s", w, p) << w << p;
    // A record of the program's own year-first form.
    for (const char* p : locales)
        QTest::addRow("year first under %s", p) << QString() << p;
}

void TestReportForms::aRecordedDatePrintsAsStoredInEveryLocale()
{
    QFETCH(QString, written);
    QFETCH(QString, printing);
    const QLocale before;
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(printing));
    static const QRegularExpression printDate(QStringLiteral("^Print date:\\s+\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    const QDate dates[] = {QDate(2026, 4, 13), QDate(2013, 4, 26), QDate(2026, 4, 3), QDate(2003, 4, 26),
                           QDate(2026, 12, 15)};
    for (const QDate& d : dates) {
        const QDateTime when(d, QTime(14, 5, 6));
        const QString text = written.isEmpty() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                               : MachineDataDateTimeText(when, QLocale(written));
        QCOMPARE(ReportMeasurementDateText(text), text);
        // And in a printed document, beside the print date in the one form.
        TReportSource s;
        s.page = TPage::DC;
        s.runs = &m_runs;
        s.positionUnit = _mm;
        s.deviationUnit = _um;
        s.machine.Data = text;
        const TReportDocument doc = print(s, TDocument::Single);
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.texts(p);
        QVERIFY2(all.contains(QStringLiteral("Measurement date: ") + text), qPrintable(all.join(QLatin1Char('\n'))));
        QVERIFY2(!all.filter(printDate).isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestReportForms)
#include "test_reportforms.moc"
