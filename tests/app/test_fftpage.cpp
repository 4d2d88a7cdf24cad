// The vibration page: a block fed through the capture view shows its sine
// at the right frequency and scale with the mean as the constant line; the
// record's rate comes from the record; files round-trip unpadded; the
// circularity mode compares a read record with the reference curve; the
// saved-check returns the save's own result; a Save with nothing recorded
// says so and writes nothing.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/dynamic/fftcircularityview.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/fftview.h"
#include "core/global.h"
#include "core/language.h"
#include "core/inidoc.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/status.h"
#include "measure/positioning/stepfiles.h"
#include "platform/chart/chart.h"
#include "platform/chart/polarchart.h"
#include "tests/support/cutrun.h"
#include "tests/support/formfixture.h"
#include "tests/support/globalstate.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cmath>
#include <memory>
#include <numbers>

using namespace zyl;

namespace {

constexpr double pi = std::numbers::pi;

struct Fixture : testsupport::TFormFixture {
    TFftPage* page = nullptr;
    int signalOn = 0, signalOff = 0;

    Fixture()
    {
        ProgramSettings() = TSettingsValues{};
        globals.set(Is_System, false);
        globals.set(Is_cyrkulacja, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Predkosc_Unit, _mm_s);
        globals.set(Przyspieszenie_Unit, _m_s);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        Typ_Polaczenie.store(_brak_polaczenia);
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        openForm();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
        page = form->pageOf<TFftPage>();
        if (page) {
            TFftPageHooks h;
            h.signalOn = [this] { ++signalOn; return true; };
            h.signalOff = [this] { ++signalOff; };
            testsupport::quietMeasurementHooks(h);
            page->setHooks(h);
        }
    }

    // The page opened in its mode with a linked, ready head (or the simulator).
    void openOnReadyHead(bool circularity, bool simulator)
    {
        globals.set(Is_System, true);
        globals.set(Is_Symulacja, simulator);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        if (circularity)
            c().CyrkulacjaBitBtnClick();
        else
            c().MenuFFTBitBtnClick();
    }
    ~Fixture()
    {
        closeForm();
        Typ_Polaczenie.store(_brak_polaczenia);
    }
    TFftController& c() { return page->controller(); }

    // A block as the capture hands it over: (n, distance, velocity, acceleration).
    void feed(int n, const std::function<double(int)>& dystans)
    {
        c().PomiarFFTKasuj();
        for (int i = 0; i < n; ++i)
            c().PomiarFFTDodajPunkt(i, dystans(i), 2.0 * dystans(i), 0.5);
        c().WykresFFTWyswietl(false, true);
    }
    int samples() const { return form->Cykl.Count() > 0 ? form->Cykl[0].Punkt.Count() : -1; }
};

// The run's messages without a language file.
constexpr const char* kWaiting = "Waiting for the laser head's samples: the bar fills as they come.";
constexpr const char* kNoSamplesFromSimulator =
    "No samples come: the simulator sends none for this measurement, which needs a laser head. Press Stop.";

// The spectrum point nearest to frequency f.
QPointF at(const std::vector<QPointF>& widmo, double f)
{
    QPointF best(-1, 0);
    for (const QPointF& p : widmo)
        if (best.x() < 0 || std::abs(p.x() - f) < std::abs(best.x() - f))
            best = p;
    return best;
}

} // namespace

class TestFftPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sineBlockShowsItsPeakScaleAndMean();
    void linesLogAxesAndTheConstantBox();
    void recordRateBelongsToTheRecord();
    void fileRoundTripKeepsTheRecordUnpadded();
    void aSavedBlockCarriesItsDerivedValuesByteForByte();
    void exportTakesTheRecordsRate();
    void circularityComparesAReadRecord();
    void circularityWithoutReferencePlacesShowsAMessage();
    void savedCheckReturnsTheSavesResult();
    void saveWithNothingRecordedSaysWhyAndWritesNothing();
    void menuButtonsReachThePage();
    void blockAfterALongerOneShowsOnlyItself();
    void overheatIsSaidWhileARunWaits();
    void aRunSaysWhatItWaitsForUntilItsFirstBlock();
    void aStoppedRunWithoutSamplesSaysWhyBesideNew();
    void runCutByTheStatusCheckEndsAsAStop();
    void enterStartsNothing();
    void timeAxisChoiceOutlivesStart();
    void statusBarCountsTheBlocksSamplesDuringARun();
    void aUnitChangeShowsTheRecordInTheNewUnit_data();
    void aUnitChangeShowsTheRecordInTheNewUnit();
};

void TestFftPage::sineBlockShowsItsPeakScaleAndMean()
{
    Fixture fx;
    QVERIFY(fx.page);
    // 0.003 mm at 62.5 Hz (bin 64 of 1024 at 1 kHz) on a mean of 0.01 mm.
    const int n = 1024;
    fx.feed(n, [](int i) { return 0.003 * std::cos(2 * pi * 64 * i / 1024.0) + 0.01; });
    const TFftChartData d = fx.c().chartData();
    QCOMPARE(fx.c().sampleRate(), 1000.0);
    QCOMPARE(int(d.czas.size()), n);
    QCOMPARE(int(d.widmo.size()), n / 2 - 1);  // bin 0 left out
    // The highest line is the sine's, at 62.5 Hz, showing 2A in µm.
    const auto peak = std::max_element(d.widmo.begin(), d.widmo.end(),
                                       [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    QCOMPARE(peak->x(), 62.5);
    QVERIFY(std::abs(peak->y() - 6.0) < 1e-6);
    // The time chart in µm, the operator's millimetres untouched.
    QVERIFY(std::abs(d.czas[0].y() - 13.0) < 1e-9);
    QCOMPARE(Dystans_Unit.load(), _mm);
    QVERIFY(d.osCzasY.contains(QStringLiteral("\u00B5m")));
    // The mean shown is the record's own.
    QVERIFY2(d.statystyka.contains(QStringLiteral("10.000")), qPrintable(d.statystyka));
    {
        // In the program's decimal separator.
        testsupport::TGlobalState separator;
        separator.keepThrough(decimalSeparator, setDecimalSeparator);
        setDecimalSeparator(u',');
        fx.c().WykresFFTWyswietl(true, true);
        const QString s = fx.c().chartData().statystyka;
        QVERIFY2(s.contains(QStringLiteral("10,000")) && !s.contains(u'.'), qPrintable(s));
    }
    // The timing box says what it counts: the transform and the redraw, in ms.
    const QStringList czasy = testsupport::child<QPlainTextEdit>(*fx.page, "Memo2").toPlainText().split(u'\n');
    QVERIFY(czasy.size() >= 2);
    const QRegularExpression linia(QStringLiteral("^(fft )?\\d+ ms$"));
    for (const QString& l : czasy)
        QVERIFY2(linia.match(l).hasMatch(), qPrintable(l));
    QVERIFY(czasy.at(czasy.size() - 2).startsWith(QStringLiteral("fft ")));

    // The constant line takes the factor of every line: the mean of 10 µm
    // shows 40, as the sine's 3 µm show 6 (2A) beside it.
    fx.c().setConstantComponent(true);
    const TFftChartData& e = fx.c().chartData();
    QCOMPARE(e.widmo.front().x(), 0.0);
    QVERIFY2(std::abs(e.widmo.front().y() - 40.0) < 1e-6, qPrintable(QString::number(e.widmo.front().y())));
    QCOMPARE(int(e.widmo.size()), n / 2);
    QCOMPARE(e.widmo[1].x(), d.widmo[0].x());  // no other point moved
    QCOMPARE(e.widmo[64].y(), d.widmo[63].y());
}

void TestFftPage::linesLogAxesAndTheConstantBox()
{
    Fixture fx;
    fx.feed(512, [](int i) { return 0.002 * std::sin(2 * pi * 50 * i / 512.0); });
    auto* logX = &testsupport::child<QCheckBox>(*fx.page, "FFTWykresCzestotliwoscSkalaLogXCheckBox");
    auto* logY = &testsupport::child<QCheckBox>(*fx.page, "FFTWykresCzestotliwoscSkalaLogYCheckBox");
    logX->click();
    logY->click();
    TChart* f = fx.page->view().frequencyChart();
    QVERIFY(fx.c().chartData().logX && fx.c().chartData().logY);
    QVERIFY(f->bottomAxis()->logarithmic());
    QVERIFY(f->leftAxis()->logarithmic());
    // A sine: phase -90 degrees at its line; log Y gives way to a linear
    // axis for the phase.
    testsupport::child<QRadioButton>(*fx.page, "FFTWykresCzestotliwoscWyswietlanieFazaRadioButton").click();
    QCOMPARE(fx.c().frequencyLine(), TFftLinia::Faza);
    QVERIFY(!fx.c().chartData().logY);
    QVERIFY(!f->leftAxis()->logarithmic());
    const double bin = 1000.0 / 512;
    QVERIFY(std::abs(at(fx.c().chartData().widmo, 50 * bin).y() + 90.0) < 1e-6);
    testsupport::child<QRadioButton>(*fx.page, "FFTWykresCzestotliwoscWyswietlanieUrojonaRadioButton").click();
    QVERIFY(std::abs(at(fx.c().chartData().widmo, 50 * bin).y() + 4.0) < 1e-6);  // -2A in µm
    // Velocity on the time chart: the record's Xa in mm/s.
    testsupport::child<QRadioButton>(*fx.page, "FFTWykresCzasWyswietlaniePredkoscRadioButton").click();
    QCOMPARE(fx.c().timeQuantity(), _fft_predkosc);
    QVERIFY(fx.c().chartData().osCzasY.contains(QStringLiteral("mm/s")));
    QCOMPARE(fx.c().chartData().czas[3].y(), fx.form->Cykl[0].Punkt[3].Xa);
}

void TestFftPage::recordRateBelongsToTheRecord()
{
    Fixture fx;
    QTemporaryDir dir;
    struct Case {
        int n;
        double rate;
    };
    for (const Case cs : {Case{16384, 1000.0}, Case{65536, 100000.0}}) {
        TPunkt p;
        for (int i = 0; i < cs.n; ++i)
            p.Add(TP{0.001 * (i % 7), 0, 0});
        const QString plik = dir.filePath(QStringLiteral("r%1.dt7").arg(cs.n));
        QVERIFY(ZapisDanePunkt(p, plik, TDane_Maszyna{}));
        // The link now is no part of a record read from a file.
        Typ_Polaczenie.store(_polacz_usb);
        QVERIFY(fx.page->OdczytDanych(plik, false));
        QCOMPARE(fx.c().sampleRate(), cs.rate);
        const TFftChartData& d = fx.c().chartData();
        QCOMPARE(d.czas.back().x(), (cs.n - 1) / cs.rate);
        QCOMPARE(d.widmo.front().x(), cs.rate / cs.n);
        Typ_Polaczenie.store(_brak_polaczenia);
    }
    // A live block takes the rate of the link it came over.
    Typ_Polaczenie.store(_polacz_usb);
    fx.feed(1024, [](int i) { return 0.001 * i; });
    QCOMPARE(fx.c().sampleRate(), 100000.0);
    Typ_Polaczenie.store(_polacz_bt);
    fx.c().WykresFFTWyswietl(false, true);
    QCOMPARE(fx.c().sampleRate(), 100000.0);
}

void TestFftPage::fileRoundTripKeepsTheRecordUnpadded()
{
    Fixture fx;
    QTemporaryDir dir;
    // 1000 samples: the spectrum pads a copy to 1024, the record stays.
    fx.feed(1000, [](int i) { return 0.004 * std::cos(2 * pi * i / 10.0); });
    QCOMPARE(fx.samples(), 1000);
    QCOMPARE(fx.form->FFT.Count(), 512);
    fx.c().FFTPrzegladanie();
    QCOMPARE(fx.samples(), 1000);
    const QString plik = dir.filePath(QStringLiteral("drgania.dt7"));
    fx.form->Dane_Maszyna.Nazwa = QStringLiteral("Frezarka");
    // The code a map file left in the machine record is not this file's.
    fx.form->Dane_Maszyna.Dane = QStringLiteral("F11");
    fx.form->Is_Zapisane = false;
    QVERIFY(fx.page->SaveDataFile(plik));
    QVERIFY(fx.form->Is_Zapisane);
    {
        TPunkt punkty;
        TDane_Maszyna naglowek;
        QVERIFY(OdczytDanePunkt(punkty, plik, &naglowek));
        QCOMPARE(naglowek.Dane, QString());
        QCOMPARE(naglowek.Nazwa, QStringLiteral("Frezarka"));
    }
    QCOMPARE(fx.form->Lista_Pliki_FFT.At(0), plik);
    const TPunkt zapisany = fx.form->Cykl[0].Punkt;
    QCOMPARE(zapisany.Count(), 1000);

    fx.c().MenuFFTBitBtnClick();
    QCOMPARE(fx.samples(), 0);
    fx.form->Dane_Maszyna.Nazwa.clear();
    QVERIFY(fx.page->OdczytDanych(plik, false));
    QCOMPARE(fx.samples(), 1000);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(fx.form->Cykl[0].Punkt[i], zapisany[i]);
    QCOMPARE(fx.form->Dane_Maszyna.Nazwa, QStringLiteral("Frezarka"));
    QVERIFY(fx.form->Is_Zapisane);
    QVERIFY(fx.c().browsing());
    QCOMPARE(fx.form->Cykl.Count(), 3);

    // A damaged file: the message, and nothing half read.
    QFile zly(dir.filePath(QStringLiteral("zly.dt7")));
    QVERIFY(zly.open(QIODevice::WriteOnly));
    zly.write(QByteArray(40, '\x7f'));
    zly.close();
    fx.msg.asked.clear();
    QVERIFY(!fx.page->OdczytDanych(zly.fileName(), false));
    QCOMPARE(fx.msg.asked.size(), 1);
    QCOMPARE(fx.samples(), 1000);

    // From the measuring sheet the browse view follows too, of the record
    // the page held.
    fx.c().MenuFFTBitBtnClick();
    QVERIFY(!fx.c().browsing());
    fx.msg.asked.clear();
    QVERIFY(!fx.page->OdczytDanych(zly.fileName(), false));
    QCOMPARE(fx.msg.asked.size(), 1);
    QVERIFY(fx.c().browsing());
    QCOMPARE(fx.samples(), 0);
}

// A block as the capture derives it, saved: the file ends with the count
// and each sample's distance (mm), velocity (mm/s) and acceleration (m/s^2),
// eight bytes each, little-endian. The velocity rises 1 mm/s a sample at
// 1000 a second: the acceleration is +1 m/s^2 from the third sample on, and
// 0 for the first two, whose velocity before is unknown.
void TestFftPage::aSavedBlockCarriesItsDerivedValuesByteForByte()
{
    Fixture fx;
    QTemporaryDir dir;
    fx.c().MenuFFTBitBtnClick();
    const int n = 6;
    std::vector<std::int64_t> surowe;
    std::int64_t x = 500;
    for (int i = 0; i < n; ++i) {
        surowe.push_back(x);
        x += 10000 * (i + 1);  // 1e-6 m more each sample: v(i) = i mm/s
    }
    const TFftSamples b = ComputeFftBlock(surowe, 1000.0);
    fx.c().PomiarFFTKasuj();
    for (int i = 0; i < n; ++i)
        fx.c().PomiarFFTDodajPunkt(i, b.d[std::size_t(i)], b.v[std::size_t(i)], b.a[std::size_t(i)]);
    const QString plik = dir.filePath(QStringLiteral("pochodne.dt7"));
    QVERIFY(fx.page->SaveDataFile(plik));
    QFile f(plik);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bajty = f.readAll();

    // The derivation: v(i) = i mm/s, a = +1 m/s^2 but for the first two.
    for (int i = 0; i < n; ++i) {
        QVERIFY(std::abs(b.v[std::size_t(i)] - double(i)) < 1e-9);
        QCOMPARE(b.a[std::size_t(i)] == 0.0, i < 2);
        QVERIFY(std::abs(b.a[std::size_t(i)] - (i < 2 ? 0.0 : 1.0)) < 1e-9);
    }
    // The file's end, byte for byte: the count, then the three values of
    // each sample.
    QByteArray written;
    auto w64 = [&written](double v) {
        char c[8];
        qToLittleEndian(v, c);
        written.append(c, 8);
    };
    {
        char c[4];
        qToLittleEndian(std::int32_t(n), c);
        written.append(c, 4);
    }
    for (int i = 0; i < n; ++i) {
        w64(b.d[std::size_t(i)]);
        w64(b.v[std::size_t(i)]);
        w64(b.a[std::size_t(i)]);
    }
    QCOMPARE(bajty.right(written.size()), written);
    // The first two accelerations are zeros to the byte.
    QCOMPARE(bajty.mid(bajty.size() - written.size() + 4 + 16, 8), QByteArray(8, '\0'));
    QCOMPARE(bajty.mid(bajty.size() - written.size() + 4 + 24 + 16, 8), QByteArray(8, '\0'));
    QCOMPARE(qFromLittleEndian<double>(bajty.constData() + bajty.size() - 8), b.a[std::size_t(n - 1)]);
}

void TestFftPage::exportTakesTheRecordsRate()
{
    Fixture fx;
    QTemporaryDir dir;
    TPunkt p;
    for (int i = 0; i < 65536; ++i)
        p.Add(TP{0.001, 1.0, 2.0});
    const QString plik = dir.filePath(QStringLiteral("duzy.dt7"));
    QVERIFY(ZapisDanePunkt(p, plik, TDane_Maszyna{}));
    QVERIFY(fx.page->OdczytDanych(plik, false));  // no link: still a 100 kHz record
    const QString tekst = dir.filePath(QStringLiteral("duzy.txt"));
    QVERIFY(fx.page->ExportData(tekst));
    QFile f(tekst);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = DecodeWindows1250(f.readAll()).split(QStringLiteral("\r\n"));
    int i = lines.indexOf(QRegularExpression(QStringLiteral("^2\\.\t.*")));
    QVERIFY(i > 0);
    const QStringList pola = lines[i].split(u'\t');
    QCOMPARE(pola.size(), 5);
    QCOMPARE(pola[1].toDouble(), 0.0);  // 2 / 100000 s with 4 decimals
    QCOMPARE(pola[2], QStringLiteral("1.0"));  // µm, the page's unit
    i = lines.indexOf(QRegularExpression(QStringLiteral("^65535\\.\t.*")));
    QCOMPARE(lines[i].split(u'\t')[1].toDouble(), 0.6554);
}

void TestFftPage::circularityComparesAReadRecord()
{
    Fixture fx;
    QTemporaryDir dir;
    // 1000 samples (compared as 1024): side A 0 except its two places of
    // 30 mm, side B 0.5 mm.
    TPunkt p;
    for (int i = 0; i < 1000; ++i)
        p.Add(TP{0.0, 0.5, 0.0});
    p[240].Dystans = -30.0004;
    p[780].Dystans = 30.0;
    const QString plik = dir.filePath(QStringLiteral("kolo.dt7"));
    QVERIFY(ZapisDanePunkt(p, plik, TDane_Maszyna{}));
    fx.c().CyrkulacjaBitBtnClick();
    QVERIFY(Is_cyrkulacja.load());
    QVERIFY(fx.c().isShown(TFftControl::SheetTabs));
    QVERIFY(!fx.c().isShown(TFftControl::FrequencyChart));
    QCOMPARE(fx.c().method(), _fft_ciagly);
    QVERIFY(fx.page->OdczytDanych(plik, false));
    QCOMPARE(fx.samples(), 1000);
    const TFftCircularityData& k = fx.c().circularityData();
    QVERIFY(k.ok);
    QCOMPARE(int(k.bladA.size()), 541);  // 241 .. 781
    QCOMPARE(k.bladA.front().x(), 241.0);
    QVERIFY(std::abs(k.bladA.front().y() + 30000.0) < 1e-6);
    QVERIFY(std::abs(k.bladA[135].y()) < 1e-6);  // θ = π/2: the reference is 0
    QVERIFY(std::abs(k.bladB[135].y() + 500.0) < 1e-6);
    QVERIFY(std::abs(k.bladB.back().y() + 30500.0) < 1e-6);
    const double L = (999 * 0.5 - 0.5 + 30.5004 + 29.5) / 1024.0;
    QVERIFY(std::abs(k.polarB[135].y() - (-0.5 + 0.2 + L)) < 1e-9);
    // Both charts show it.
    auto* view = fx.page->view().circularityView();
    QCOMPARE(view->sideA()->count(), 541);
    QCOMPARE(view->sideB()->count(), 541);
    QCOMPARE(view->chart()->radialMaximum(), 0.25);
    auto* blad = fx.page->view().timeChart()->findChild<TFastLineSeries*>(QStringLiteral("CyrkulacjaBladwTyl"));
    QVERIFY(blad);
    QCOMPARE(blad->count(), 541);

    // Menu leaves the mode.
    fx.c().FFTCyklMenuButtonClick();
    QVERIFY(!Is_cyrkulacja.load());
    QCOMPARE(view->sideA()->count(), 0);
}

void TestFftPage::circularityWithoutReferencePlacesShowsAMessage()
{
    Fixture fx;
    QTemporaryDir dir;
    TPunkt p;
    for (int i = 0; i < 1024; ++i)
        p.Add(TP{0.0, 0.0, 0.0});
    p[240].Dystans = -30.0006;  // just outside the tolerance
    p[780].Dystans = 30.0;
    const QString plik = dir.filePath(QStringLiteral("bez.dt7"));
    QVERIFY(ZapisDanePunkt(p, plik, TDane_Maszyna{}));
    fx.c().CyrkulacjaBitBtnClick();
    fx.msg.asked.clear();
    QVERIFY(fx.page->OdczytDanych(plik, false));
    QVERIFY(!fx.c().circularityData().ok);
    QCOMPARE(fx.msg.asked.size(), 1);
    QCOMPARE(fx.page->view().circularityView()->sideA()->count(), 0);
    auto* blad = fx.page->view().timeChart()->findChild<TFastLineSeries*>(QStringLiteral("CyrkulacjaBladwPrzod"));
    QCOMPARE(blad->count(), 0);
}

void TestFftPage::savedCheckReturnsTheSavesResult()
{
    Fixture fx;
    QTemporaryDir dir;
    fx.c().MenuFFTBitBtnClick();  // File/Save works on the page on screen
    fx.feed(512, [](int i) { return 0.001 * i; });
    fx.form->Is_Zapisane = false;
    // Yes, and the save dialog cancelled: the data are kept.
    fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Yes; };
    fx.dialogi.path.clear();
    QVERIFY(!fx.page->SavedCheck());
    // Yes, and the file written: the check passes.
    fx.dialogi.path = dir.filePath(QStringLiteral("tak.dt7"));
    QVERIFY(fx.page->SavedCheck());
    QVERIFY(QFile::exists(fx.dialogi.path));
    QVERIFY(fx.form->Is_Zapisane);
    // Cancel keeps it; No lets it go.
    fx.form->Is_Zapisane = false;
    fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
    QVERIFY(!fx.page->SavedCheck());
    fx.msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
    QVERIFY(fx.page->SavedCheck());
}

void TestFftPage::saveWithNothingRecordedSaysWhyAndWritesNothing()
{
    Fixture fx;
    QTemporaryDir dir;
    fx.c().MenuFFTBitBtnClick();
    QVERIFY(fx.samples() <= 0);
    const QString plik = dir.filePath(QStringLiteral("pusty.dt7"));
    fx.msg.asked.clear();
    QVERIFY(!fx.page->SaveDataFile(plik));
    QVERIFY(!QFile::exists(plik));
    QCOMPARE(fx.msg.asked.size(), 1);
    QVERIFY2(fx.msg.asked[0].text.contains(QStringLiteral("nothing to save")), qPrintable(fx.msg.asked[0].text));
    QVERIFY(fx.form->Lista_Pliki_FFT.At(0) != plik);
}

void TestFftPage::menuButtonsReachThePage()
{
    Fixture fx;
    ++ProgramSettings().Statystyki.FFT;
    const int uzycia = ProgramSettings().Statystyki.FFT;
    fx.c().MenuFFTBitBtnClick();
    QCOMPARE(activePageMeasurementIndex.load(), TPage::Fft);
    QCOMPARE(ProgramSettings().Statystyki.FFT, uzycia + 1);
    QVERIFY(!Is_cyrkulacja.load());
    // The time chart item: shown and usable while no run goes, hidden in
    // circularity (which has no time chart of its own to hide).
    QAction* czasowy = fx.form->menuItem(QStringLiteral("WykresCzasowyMenuItem"));
    QVERIFY(czasowy->isVisible() && czasowy->isEnabled());
    Is_Pomiar_Start.store(true);
    fx.form->UstawMenu();
    QVERIFY(czasowy->isVisible() && !czasowy->isEnabled());
    Is_Pomiar_Start.store(false);
    fx.form->UstawMenu();
    // Without a head the page says so and offers no Start.
    QVERIFY(!fx.c().isShown(TFftControl::StartButton));
    QVERIFY(fx.c().isShown(TFftControl::FrequencyChart));
    // The block-length list of the single method and its choice.
    QCOMPARE(fx.c().timings().size(), 6);
    ProgramSettings().FFT_Pojedynczy_Liczba_Probek = 12;
    fx.c().FFTCzasPomiaruComboBoxChange(4);
    QCOMPARE(ProgramSettings().FFT_Pojedynczy_Liczba_Probek, 13);
    testsupport::child<QRadioButton>(*fx.page, "RadioButton2").click();
    QCOMPARE(fx.c().method(), _fft_ciagly);
    QCOMPARE(fx.c().timings().size(), 3);
    fx.c().CyrkulacjaBitBtnClick();
    QVERIFY(Is_cyrkulacja.load());
    QCOMPARE(ProgramSettings().Statystyki.FFT, uzycia + 1);  // no usage counted
    fx.form->UstawMenu();
    QVERIFY(!czasowy->isVisible());
    QVERIFY(fx.form->menuItem(QStringLiteral("OtworzMenuItem"))->isVisible());
}

// Blocks in a row reuse the record, the spectrum and the chart data of the
// block before: a shorter block then shows exactly what it shows on a page
// that never held another, and the record is three empty runs before it.
void TestFftPage::blockAfterALongerOneShowsOnlyItself()
{
    auto sygnal = [](int i) { return 0.002 * std::sin(2 * pi * 32 * i / 512.0) - 0.004; };
    TFftChartData oczekiwane;
    {
        Fixture nowa;
        QVERIFY(nowa.page);
        nowa.feed(512, sygnal);
        oczekiwane = nowa.c().chartData();
    }

    Fixture fx;
    QVERIFY(fx.page);
    fx.feed(2048, [](int i) { return 0.05 * std::cos(2 * pi * 100 * i / 2048.0) + 0.02; });
    // A file of more runs, with transverse points, read before.
    for (int i = 0; i < 3; ++i)
        fx.form->Cykl.Add().Punkt_X.Add(TP{1, 2, 3});
    fx.c().PomiarFFTKasuj();
    QCOMPARE(fx.form->Cykl.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TC& run = fx.form->Cykl[i];
        QVERIFY(run.Punkt.isEmpty() && run.Punkt_X.isEmpty() && run.Punkt_Y.isEmpty());
    }
    QCOMPARE(fx.form->FFT.Count(), 0);
    fx.feed(512, sygnal);
    const TFftChartData& d = fx.c().chartData();
    QCOMPARE(fx.samples(), 512);
    auto same = [](const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x() != b[i].x() || a[i].y() != b[i].y())
                return false;
        return true;
    };
    QVERIFY(same(d.czas, oczekiwane.czas));
    QVERIFY(same(d.widmo, oczekiwane.widmo));
    QVERIFY(d.czas2.empty());
    QCOMPARE(d.minCzas, oczekiwane.minCzas);
    QCOMPARE(d.maxCzas, oczekiwane.maxCzas);
    QCOMPARE(d.statystyka, oczekiwane.statystyka);
    // Mean -4 µm, extremes -6 and -2 µm.
    QVERIFY2(d.statystyka.contains(QStringLiteral("-4.000")) && d.statystyka.contains(QStringLiteral("-6.000"))
                 && d.statystyka.contains(QStringLiteral("-2.000")),
             qPrintable(d.statystyka));
}

QTEST_MAIN(TestFftPage)
// A run that waits for samples keeps Stop on its button; a head that
// reports itself overheated meanwhile is said in the measuring message (the
// status bar only flashes), and once it has cooled the message is what the
// start shows for the head as it is then.
// A started run says what it waits for until its first block comes: the
// head's samples, or, on the simulator, that none will come. Its first point
// takes the message away; a bar still at 0 does not.
void TestFftPage::aRunSaysWhatItWaitsForUntilItsFirstBlock()
{
    struct Case {
        const char* name;
        bool circularity;
        bool simulator;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"vibration, head", false, false, "InfoFFTCzekaNaProbki", kWaiting},
        {"vibration, simulator", false, true, "InfoSymulatorBezProbek", kNoSamplesFromSimulator},
        {"circularity, simulator", true, true, "InfoSymulatorBezProbek", kNoSamplesFromSimulator},
    };
    for (const Case& k : cases) {
        Fixture fx;
        fx.openOnReadyHead(k.circularity, k.simulator);
        auto& label = testsupport::child<QLabel>(*fx.page, "FFTPomiarKomunikatLabel");
        QVERIFY2(!fx.c().isShown(TFftControl::MessageLabel), k.name);

        fx.c().FFTPomiarStartButtonClick();
        QVERIFY2(Is_Pomiar_Start.load(), k.name);
        QVERIFY2(label.isVisibleTo(fx.page), k.name);
        const QString tekst = WyswietlString(QString::fromLatin1(k.key), QString::fromLatin1(k.text));
        QCOMPARE(label.text(), tekst);
        fx.c().SampleCountBarPosition(0);
        QVERIFY2(label.isVisibleTo(fx.page), k.name);

        fx.c().PomiarFFTDodajPunkt(0, 1e-6, 0.0, 0.0);
        QVERIFY2(!label.isVisibleTo(fx.page), k.name);
        fx.c().FFTPomiarStartButtonClick();  // Stop
        QVERIFY2(!Is_Pomiar_Start.load(), k.name);
        QVERIFY2(!label.isVisibleTo(fx.page), k.name);
        headState().Read_Flaga = 0;
    }
}

// A run stopped before any block came leaves empty charts: beside New the
// page says why (and, on the simulator, that it sends none); a run that took
// samples shows its charts without a notice, and a new run takes it away.
// A run the status check ended (signal, head) while the page still shows
// Stop: whatever meets it first (the check's own report to the page, Stop,
// the page's restart when the head is back) ends it as a stop, with its
// samples and without a question; it never starts a new run over the record.
void TestFftPage::runCutByTheStatusCheckEndsAsAStop()
{
    for (bool kolo : {false, true})
        for (testsupport::TCutRunEnd konc : testsupport::kCutRunEnds) {
            Fixture fx;
            fx.openOnReadyHead(kolo, false);
            fx.c().FFTPomiarStartButtonClick();
            QVERIFY(Is_Pomiar_Start.load());
            for (int i = 0; i < 64; ++i)
                fx.c().PomiarFFTDodajPunkt(i, 1e-6 * std::sin(i / 4.0), 0.0, 0.0);
            Is_Pomiar_Start.store(false);  // the status check's stop
            testsupport::meetCutRun(*fx.page, konc, [&] { fx.c().FFTPomiarStartButtonClick(); });
            // No save question (the circularity mode may say that the record
            // holds no reference place: that is the stop's own analysis).
            for (const TScriptedMessenger::Asked& a : fx.msg.asked)
                QVERIFY2(a.buttons != TMsgButtons::YesNoCancel, qPrintable(a.text));
            QVERIFY(!Is_Pomiar_Start.load());
            QVERIFY(fx.c().browsing());
            QCOMPARE(fx.samples(), 64);
            QVERIFY(!fx.c().isShown(TFftControl::StartButton));
            // Over: a later report leaves the record view alone.
            static_cast<TPage*>(fx.page)->PokazKomunikatGlowicy(_brakbledu);
            QVERIFY(fx.c().browsing());
            QCOMPARE(fx.samples(), 64);
        }
}

void TestFftPage::aStoppedRunWithoutSamplesSaysWhyBesideNew()
{
    struct Case {
        const char* name;
        bool circularity;
        bool simulator;
        bool sample;
    };
    const Case cases[] = {
        {"vibration, head, nothing", false, false, false},
        {"circularity, simulator, nothing", true, true, false},
        {"vibration, head, a sample", false, false, true},
    };
    const QString brak = WyswietlString(
        QStringLiteral("InfoDPBrakProbek"),
        QStringLiteral("Nothing was recorded: no samples came from the laser head. Press New to measure again."));
    const QString symulator = WyswietlString(
        QStringLiteral("InfoSymulatorNieWysyla"),
        QStringLiteral("The simulator sends no samples for this measurement: it needs a laser head."));
    for (const Case& k : cases) {
        Fixture fx;
        fx.openOnReadyHead(k.circularity, k.simulator);
        fx.form->resize(1100, 700);
        fx.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.form.get(), kTestWaitMs));
        fx.c().FFTPomiarStartButtonClick();
        if (k.sample)
            fx.c().PomiarFFTDodajPunkt(0, 1e-6, 0.0, 0.0);
        fx.c().FFTPomiarStartButtonClick();  // Stop
        QVERIFY2(!Is_Pomiar_Start.load(), k.name);
        auto& notice = testsupport::child<QLabel>(*fx.page, "FFTRaportKomunikatLabel");
        auto& nowy = testsupport::child<QPushButton>(*fx.page, "FFTCyklNowyButton");
        QVERIFY2(nowy.isVisible(), k.name);
        QCOMPARE(notice.isVisible(), !k.sample);
        if (!k.sample) {
            QVERIFY2(notice.text().startsWith(brak), qPrintable(notice.text()));
            QCOMPARE(notice.text().contains(symulator), k.simulator);
            // Whole beside the buttons: not cut to a line.
            QVERIFY2(notice.height() >= notice.heightForWidth(notice.width()),
                     qPrintable(QStringLiteral("%1 < %2").arg(notice.height()).arg(notice.heightForWidth(notice.width()))));
            // New, and a run that takes a sample: no notice beside its charts.
            if (k.circularity)
                fx.c().CyrkulacjaBitBtnClick();
            else
                fx.c().FFTCyklNowyButtonClick();
            // Gone with the sheet it stood on: it does not hold the bar's height.
            QVERIFY2(!fx.c().isShown(TFftControl::ResultNotice), k.name);
            fx.c().FFTPomiarStartButtonClick();
            fx.c().PomiarFFTDodajPunkt(0, 1e-6, 0.0, 0.0);
            fx.c().FFTPomiarStartButtonClick();
            QVERIFY2(nowy.isVisible(), k.name);
            QVERIFY2(!notice.isVisible(), k.name);
        }
        fx.form->hide();
        headState().Read_Flaga = 0;
    }
}

void TestFftPage::overheatIsSaidWhileARunWaits()
{
    struct Case {
        const char* name;
        bool circularity;
        std::int32_t after;  // the status word once cooled
        TTyp_Komunikat kind;
        bool messageShown;
        const char* key;
        const char* text;  // its text without a language file
    };
    const Case cases[] = {
        {"ready again", false, FlagHeadOk | FlagSignalOk | FlagHeadOn, _brakbledu, true, "InfoFFTCzekaNaProbki",
         kWaiting},
        {"warming up", false, FlagHeadOn, _error_stabilizacja, true, "InfoLasTrakWygrz",
         "Laser head is warming up..."},
        {"circularity, ready again", true, FlagHeadOk | FlagSignalOk | FlagHeadOn, _brakbledu, true,
         "InfoFFTCzekaNaProbki", kWaiting},
    };
    const QString przegrzana = WyswietlString(QStringLiteral("InfoLasPrzegrzanie"), QStringLiteral("laser head overheat"));
    for (const Case& k : cases) {
        Fixture fx;
        fx.globals.set(Is_System, true);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        if (k.circularity)
            fx.c().CyrkulacjaBitBtnClick();
        else
            fx.c().MenuFFTBitBtnClick();
        fx.c().FFTPomiarStartButtonClick();
        QVERIFY2(Is_Pomiar_Start.load(), k.name);
        auto& label = testsupport::child<QLabel>(*fx.page, "FFTPomiarKomunikatLabel");
        QCOMPARE(testsupport::child<QPushButton>(*fx.page, "FFTPomiarStartButton").text().remove(QLatin1Char('&')),
                 WyswietlString(QStringLiteral("InfoStopBut"), QStringLiteral("Stop")).remove(QLatin1Char('&')));
        // No block yet: the run says what it waits for.
        QVERIFY2(fx.c().isShown(TFftControl::MessageLabel), k.name);
        QCOMPARE(label.text(), WyswietlString(QStringLiteral("InfoFFTCzekaNaProbki"), QString::fromLatin1(kWaiting)));

        // Through the window, as the signal thread's check reaches the page.
        fx.form->activePage()->PokazKomunikatGlowicy(_error_overheat);
        QVERIFY2(fx.c().isShown(TFftControl::MessageLabel), k.name);
        QCOMPARE(label.text(), przegrzana);
        fx.form->activePage()->PokazKomunikatGlowicy(_error_overheat);  // again: nothing new
        QCOMPARE(label.text(), przegrzana);

        headState().Read_Flaga = k.after;
        fx.form->activePage()->PokazKomunikatGlowicy(k.kind);
        QCOMPARE(fx.c().isShown(TFftControl::MessageLabel), k.messageShown);
        if (k.key)
            QCOMPARE(label.text(), WyswietlString(QString::fromLatin1(k.key), QString::fromLatin1(k.text)));
        headState().Read_Flaga = 0;
        Is_Pomiar_Start.store(false);
    }
}

#include "test_fftpage.moc"

// Enter starts a measurement on the positioning and straightness pages
// only: on the vibration page it neither starts nor stops a run.
void TestFftPage::enterStartsNothing()
{
    Fixture fx;
    fx.openOnReadyHead(false, false);
    QVERIFY(fx.c().isShown(TFftControl::StartButton));
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    fx.form->PreviewKey(enter);
    QVERIFY(!Is_Pomiar_Start.load());
    fx.c().FFTPomiarStartButtonClick();
    QVERIFY(Is_Pomiar_Start.load());
    fx.form->PreviewKey(enter);
    QVERIFY(Is_Pomiar_Start.load());
    fx.c().FFTPomiarStartButtonClick();  // Stop
}

// The time chart's Y-axis choice outlives Start and a new block: the end
// the operator fixed stays, the automatic one follows the samples.
void TestFftPage::timeAxisChoiceOutlivesStart()
{
    Fixture fx;
    fx.feed(512, [](int i) { return 0.001 * (i % 8); });  // 0 .. 7 µm
    TChartAxis* y = fx.page->view().timeChart()->leftAxis();
    fx.page->setAxisDialog([y](bool& autoMax, bool& autoMin) {
        autoMax = false;
        autoMin = true;
        y->setAutomaticMaximum(false);
        y->setMaximum(50.0);
        return true;
    });
    fx.page->FFTCzasOsYMenuItemClick();
    QCOMPARE(y->maximum(), 50.0);
    fx.openOnReadyHead(false, false);
    fx.c().FFTPomiarStartButtonClick();  // Start: the page redrawn
    fx.feed(512, [](int i) { return 0.002 * (i % 8); });  // a block: 0 .. 14 µm
    QCOMPARE(y->maximum(), 50.0);
    QVERIFY(y->minimum() < 0.5);
    fx.c().FFTPomiarStartButtonClick();  // Stop
    QCOMPARE(y->maximum(), 50.0);
}

// A continuous run: each block the capture hands over shows its sample count
// on the status bar while the run goes on, not only after Stop.
void TestFftPage::statusBarCountsTheBlocksSamplesDuringARun()
{
    Fixture fx;
    fx.openOnReadyHead(false, false);
    fx.c().SetFftMethod(_fft_ciagly);
    auto& pasek = testsupport::child<QWidget>(*fx.page, "FFTStatusBar");
    auto* panel = pasek.findChildren<QLabel*>().value(0);
    QVERIFY(panel);
    const QString klucz = WyswietlString(QStringLiteral("InfoLiczPunkt"));
    auto liczba = [&](int n) -> QString { return klucz + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" / "); };
    fx.c().FFTPomiarStartButtonClick();
    QVERIFY(Is_Pomiar_Start.load());
    QVERIFY2(panel->text().startsWith(liczba(0)), qPrintable(panel->text()));
    for (int blok : {512, 256}) {
        fx.feed(blok, [](int i) { return 0.001 * std::sin(0.1 * i); });
        QVERIFY(Is_Pomiar_Start.load());
        QTRY_VERIFY2_WITH_TIMEOUT(panel->text().startsWith(liczba(blok)), qPrintable(panel->text()), kTestWaitMs);
    }
    fx.c().FFTPomiarStartButtonClick();  // Stop
    QVERIFY2(panel->text().startsWith(liczba(256)), qPrintable(panel->text()));
}

// Configuration > Units > Apply on the page: the record on screen, recorded
// or read from its file, shows in the new unit at once: the axis titles, the
// time chart, the spectrum and the figures beside them.
void TestFftPage::aUnitChangeShowsTheRecordInTheNewUnit_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::newRow("a recorded run") << false;
    QTest::newRow("a run read from its file") << true;
}
void TestFftPage::aUnitChangeShowsTheRecordInTheNewUnit()
{
    QFETCH(bool, loaded);
    Fixture fx;
    QTemporaryDir dir;
    fx.form->ChangeMeasurementPage(TPage::Fft);
    fx.c().MenuFFTBitBtnClick();
    // 3 µm at 62.5 Hz on a mean of 10 µm.
    fx.feed(1024, [](int i) { return 0.003 * std::cos(2 * pi * 64 * i / 1024.0) + 0.01; });
    fx.c().FFTPrzegladanie();
    if (loaded) {
        const QString plik = dir.filePath(QStringLiteral("drgania.dt7"));
        QVERIFY(fx.page->SaveDataFile(plik));
        fx.c().MenuFFTBitBtnClick();
        QVERIFY(fx.page->OdczytDanych(plik, false));
    }
    QCOMPARE(fx.samples(), 1024);
    TChart* czas = fx.page->view().timeChart();
    TChart* widmo = fx.page->view().frequencyChart();
    auto& statystyka = testsupport::child<QLabel>(*fx.page, "FFTWykresCzasStatystykaLabel");
    auto* seria = czas->findChild<TXYSeries*>(QStringLiteral("FFTCzasPomiarLineSeries"));
    QVERIFY(seria);
    QVERIFY(seria->count() > 0);
    QVERIFY(std::abs(seria->y(0) - 13.0) < 1e-9);

    // To inch: the page's lengths in mils.
    Dystans_Unit.store(_inch);
    Predkosc_Unit.store(_inch_s);
    Przyspieszenie_Unit.store(_inch_s);
    fx.form->UstawJednostki();
    const double mils = 1.0 / 25.4;  // one µm
    {
        QVERIFY2(czas->leftAxis()->title().contains(QStringLiteral("mils")), qPrintable(czas->leftAxis()->title()));
        QVERIFY2(std::abs(seria->y(0) - 13.0 * mils) < 1e-9, qPrintable(QString::number(seria->y(0))));
        QVERIFY2(widmo->leftAxis()->title().contains(QStringLiteral("mils")),
                 qPrintable(widmo->leftAxis()->title()));
        const TFftChartData& d = fx.c().chartData();
        const auto peak = std::max_element(d.widmo.begin(), d.widmo.end(),
                                           [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        QVERIFY2(std::abs(peak->y() - 6.0 * mils) < 1e-9, qPrintable(QString::number(peak->y())));
        QVERIFY2(statystyka.text().contains(QStringLiteral("0.394 mils")), qPrintable(statystyka.text()));
        QVERIFY2(!statystyka.text().contains(QStringLiteral("\u00B5m")), qPrintable(statystyka.text()));
    }
    // And back to millimetres.
    Dystans_Unit.store(_mm);
    Predkosc_Unit.store(_mm_s);
    Przyspieszenie_Unit.store(_m_s);
    fx.form->UstawJednostki();
    QVERIFY(std::abs(seria->y(0) - 13.0) < 1e-9);
    QVERIFY2(czas->leftAxis()->title().contains(QStringLiteral("\u00B5m")), qPrintable(czas->leftAxis()->title()));
}
