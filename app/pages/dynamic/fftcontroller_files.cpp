// The vibration page's charts, circularity comparison, menu, status and files.

#include "app/pages/dynamic/fftcontroller.h"

#include "app/pages/charttitle.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/statusbar.h"
#include "app/pages/pagefiles.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/meanminmax.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "core/settings.h"
#include "core/savefile.h"
#include "link/headio.h"
#include "measure/dynamic/fftfile.h"
#include "measure/positioning/stepfiles.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// A power of two has a single set bit, so clearing the lowest one leaves zero: 8 & 7 is 0, but 6 &
// 5 is 4. The test for n > 0 keeps out 0, which would pass the bit test; an empty record therefore
// takes the padding branch of buildChartData.
bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// The charts' lines, worked out from the window's record and spectrum where
// they are read. Both are reached through their owners at every read: a
// block refills them in place, a file replaces them.
class TFftTimeSource final : public TChartSource {
public:
    // The record is held by reference and has to outlive the source, while the units, rate and
    // quantity are copied: a later change of unit shows only after a new source is built. A
    // negative n counts as no points.
    TFftTimeSource(const TCykl& cykl, int n, bool pointNumbers, double rate, TFftTimeValue what, TFFT_Typ typ,
                   const TFftUnits& u)
        : m_cykl(cykl), m_n(std::size_t(std::max(0, n))), m_numbers(pointNumbers), m_rate(rate), m_what(what),
          m_typ(typ), m_u(u)
    {
    }
    std::size_t size() const override { return m_n; }
    // Point numbers start at 1 and time at 0: at 1000 Hz the sample with index 500 lies at 501 or
    // at 0.5 s. The rate is divided by unchecked, so the caller has to pass one that is not zero.
    double x(std::size_t i) const override { return m_numbers ? double(int(i) + 1) : int(i) / m_rate; }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        // Run 0 and its data pointer are looked up again in each call, because the record may have
        // been refilled, replaced or emptied since the source was made. A pointer kept from the
        // constructor could be dangling by now.
        const TP* p = m_cykl.Count() > 0 ? m_cykl[0].Punkt.data() : nullptr;
        const std::size_t have = m_cykl.Count() > 0 ? std::size_t(m_cykl[0].Punkt.Count()) : 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = from + k;
            // The size was fixed when the source was made, so a record that has become shorter is
            // asked for samples it lacks. They come out as NaN instead of being read past the end.
            if (i >= have) {
                out[k] = std::nan("");
                continue;
            }
            switch (m_what) {
            case TFftTimeValue::Quantity: out[k] = FFTWartosc(p[i], m_typ, m_u); break;
            case TFftTimeValue::Distance: out[k] = DystToDystUnit(m_u.dystans, p[i].Dystans); break;
            case TFftTimeValue::SideB: out[k] = DystToDystUnit(m_u.dystans, p[i].Xa); break;
            }
        }
    }

private:
    const TCykl& m_cykl;
    std::size_t m_n;
    bool m_numbers;
    double m_rate;
    TFftTimeValue m_what;
    TFFT_Typ m_typ;
    TFftUnits m_u;
};

// Works like the time source, but point j stands for bin m_first + j. With firstBin 1 and 512 bins
// there are 511 points, and point 0 is bin 1. The spectrum is held by reference and has to outlive
// the source.
class TFftSpectrumSource final : public TChartSource {
public:
    TFftSpectrumSource(const TPunkt& fft, int firstBin, int bins, double binWidth, TFftLinia linia, double skala)
        : m_fft(fft), m_first(firstBin), m_n(std::size_t(std::max(0, bins - firstBin))), m_width(binWidth),
          m_linia(linia), m_skala(skala)
    {
    }
    std::size_t size() const override { return m_n; }
    double x(std::size_t j) const override { return (m_first + int(j)) * m_width; }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        const TP* f = m_fft.data();
        const int have = m_fft.Count();
        for (std::size_t k = 0; k < count; ++k) {
            const int b = m_first + int(from + k);
            // The factor goes onto both parts before the line value is taken, as in the extremes
            // loop of buildChartData; the two must stay alike or the axis limits no longer fit the
            // line.
            out[k] = b < have ? FFTLineValue(m_linia, f[b].Xa * m_skala, f[b].Xr * m_skala) : std::nan("");
        }
    }

private:
    const TPunkt& m_fft;
    int m_first;
    std::size_t m_n;
    double m_width;
    TFftLinia m_linia;
    double m_skala;
};

} // namespace

// The returned source refers to `cykl` and does not copy it: it must not be read after the
// record's owner is gone.
std::shared_ptr<const TChartSource> FftTimeSource(const TCykl& cykl, int n, bool pointNumbers, double rate,
                                                  TFftTimeValue what, TFFT_Typ typ, const TFftUnits& u)
{
    return std::make_shared<TFftTimeSource>(cykl, n, pointNumbers, rate, what, typ, u);
}

std::shared_ptr<const TChartSource> FftSpectrumSource(const TPunkt& fft, int firstBin, int bins, double binWidth,
                                                      TFftLinia linia, double skala)
{
    return std::make_shared<TFftSpectrumSource>(fft, firstBin, bins, binWidth, linia, skala);
}

// ---------------------------------------------------------------- charts

QString TFftController::quantityAxisTitle() const
{
    // Each title has to end with its unit in square brackets, because buildChartData cuts the unit
    // for the statistics line out of this text.
    const TFftUnits u = units();
    switch (m_wielkosc) {
    case _fft_predkosc:
        return L("InfoPred", "Velocity") + QStringLiteral(" [") + DystUnitText(int(u.predkosc)) + u']';
    case _fft_przyspieszenie:
        return L("InfoPrzysp", "Acceleration") + QStringLiteral(" [")
               + PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[std::size_t(u.przyspieszenie)].toString() + u']';
    // Distance leaves the switch and shares the return below with any value that has no case of
    // its own.
    case _fft_dystans:
        break;
    }
    return L("InfoDyst", "Distance") + QStringLiteral(" [") + DystUnitText(int(u.dystans)) + u']';
}

// Fills the titles first, then the time lines with their extremes, then the spectrum, and the
// statistics text last. The transform writes into the window's FFT, so with `oblicz` set this
// changes more than the returned data.
TFftChartData TFftController::buildChartData(bool oblicz)
{
    TMainForm& f = m_form;
    TFftChartData d;
    const TFftUnits u = units();
    // Read once, so that titles, lines and statistics agree on the mode. The zyl:: is needed:
    // inside the class the plain name means the member function Is_cyrkulacja.
    const bool kolo = zyl::Is_cyrkulacja.load();
    d.cyrkulacja = kolo;
    d.czestotliwoscProbkowania = m_rate;
    const QString data = ChartTitleDate(f);
    if (kolo) {
        d.tytulCzas = TitleWithDate(L("InfoWykKolowosc", "Circularity"), data);
        d.tytulCzestotliwosc = L("InfoWykKolowosc", "Circularity") + QStringLiteral(" - ") + L("InfoOsCzest", "Frequency");
    } else {
        d.tytulCzas = TitleWithDate(L("InfoWykFFT", "FFT") + QStringLiteral(" - ") + L("InfoOsCzas", "Time"), data);
        d.tytulCzestotliwosc = L("InfoWykFFT", "FFT") + QStringLiteral(" - ") + L("InfoOsCzest", "Frequency");
    }
    d.osCzasY = quantityAxisTitle();
    d.osCzasX = m_numerPunktu ? L("InfoNrPunkt", "Point number") : L("InfoCzas", "Time") + QStringLiteral(" [s]");
    const QString linia = m_linia == TFftLinia::Faza          ? L("InfoFaza", "Phase")
                          : m_linia == TFftLinia::Rzeczywista ? L("InfoCzescRzecz", "Real part")
                          : m_linia == TFftLinia::Urojona     ? L("InfoCzescUroj", "Imaginary part")
                                                              : L("InfoAmpl", "Amplitude");
    d.osCzestotliwoscY = linia + QStringLiteral(" - ") + d.osCzasY;
    d.osCzestotliwoscX = L("InfoCzest", "Frequency") + QStringLiteral(" [Hz]");
    d.czasWidoczny = zaznaczone("WykresCzasowyMenuItem");
    d.logX = m_logX;
    // Phase and the real and imaginary parts can be negative, which a logarithmic axis cannot
    // show. m_logY itself is kept, so the operator's choice is in force again once the amplitude
    // is picked.
    d.logY = m_logY && m_linia == TFftLinia::Amplituda;

    const TCykl& c = f.Cykl;
    // Without a run the lines and the statistics text stay empty and the limits keep their start
    // values, with the minimum above the maximum. The window's spectrum is not touched.
    if (c.Count() == 0)
        return d;
    const TPunkt& p = c[0].Punkt;
    const int n = p.Count();
    d.probki = n > 0;
    // The fallback keeps the divisions in the time axis, and in the time source built below, away
    // from zero.
    const double rate = m_rate > 0 ? m_rate : 1000.0;
    auto x = [&](int i) { return m_numerPunktu ? double(i + 1) : i / rate; };
    // The mean and the extremes of the statistics (FFTSrednia and FFTMinMax
    // together), in the pass of the time chart's extremes where it reads
    // the same values.
    const TFFT_Typ q = kolo ? _fft_dystans : m_wielkosc;
    TMeanMinMax statystyka(2147483647.0, -2147483647.0);  // where FFTMinMax starts
    auto statistic = [&](double v) { statystyka.add(v); };
    // Stays false when the time chart is hidden or in circularity mode; the loop near the end then
    // makes the statistics pass.
    bool statisticsDone = false;
    // The lines read the record when drawn; here only their extremes.
    const TP* pd = p.data();
    // Repeats the three value formulas of TFftTimeSource::ys. A change to one has to be made in
    // the other too, or the line leaves the limits given here.
    auto extremes = [&](TFftTimeValue what, bool alsoStatistics) {
        for (int i = 0; i < n; ++i) {
            const TP& s = pd[i];
            const double v = what == TFftTimeValue::Quantity ? FFTWartosc(s, m_wielkosc, u)
                             : what == TFftTimeValue::Distance ? DystToDystUnit(u.dystans, s.Dystans)
                                                                : DystToDystUnit(u.dystans, s.Xa);
            d.minCzas = std::min(d.minCzas, v);
            d.maxCzas = std::max(d.maxCzas, v);
            if (alsoStatistics)
                statistic(v);
        }
    };
    if (d.czasWidoczny) {
        const TFftTimeValue what = kolo ? TFftTimeValue::Distance : TFftTimeValue::Quantity;
        d.czas = TChartPoints(FftTimeSource(c, n, m_numerPunktu, rate, what, m_wielkosc, u));
        extremes(what, !kolo);
        statisticsDone = !kolo;
        if (kolo) {
            d.czas2 = TChartPoints(FftTimeSource(c, n, m_numerPunktu, rate, TFftTimeValue::SideB, m_wielkosc, u));
            // Side B widens the same minimum and maximum as side A, so one vertical axis holds
            // both lines.
            extremes(TFftTimeValue::SideB, false);
        }
        // The zero line is drawn only when values lie on both sides of it: -0.2 to 0.3 gives a
        // line from the first sample to the last, 0.1 to 0.3 gives none.
        if (n > 0 && d.maxCzas > 0 && d.minCzas < 0)
            d.zero = {QPointF(x(0), 0.0), QPointF(x(n - 1), 0.0)};
    }
    // Without `oblicz` the bins of the last transform are drawn again, which is enough for another
    // line or axis. The factor below goes by m_wielkosc, so a change of quantity needs a new
    // transform, or old bins are scaled as the new quantity.
    if (oblicz) {
        QElapsedTimer t;
        t.start();
        // The transform needs a power of two: a record that is not one is
        // padded in a copy, never in the store.
        if (isPowerOfTwo(n)) {
            FFTWylicz(m_wielkosc, c, f.FFT);
        } else {
            TCykl kopia;
            kopia.Add().Punkt = FFTPaddedRecord(c);
            FFTWylicz(m_wielkosc, kopia, f.FFT);
        }
        Q_EMIT timingLine(QStringLiteral("fft ") + QString::number(t.elapsed()) + QStringLiteral(" ms"));
    }
    // FFTWylicz reads distances in the operator's unit and accelerations in
    // m/s²: the lines take the factor to the page's units.
    double skala = 1.0;
    // Example: if 1.0 converts to 1000 in the operator's unit and to 1 in the page's, the factor
    // is 0.001. The check against zero guards the division; velocity keeps the factor 1.
    if (m_wielkosc == _fft_dystans && DystToDystUnit(Dystans_Unit.load(), 1.0) != 0.0)
        skala = DystToDystUnit(u.dystans, 1.0) / DystToDystUnit(Dystans_Unit.load(), 1.0);
    else if (m_wielkosc == _fft_przyspieszenie)
        skala = PrzyspToPrzyspUnit(u.przyspieszenie, 1.0);
    const int bins = f.FFT.Count();
    // The bins divide the range from 0 to half the sample rate: 512 bins at 1000 Hz are about
    // 0.977 Hz apart, and bin 511 lies near 499 Hz. The count is read after the transform, which
    // may have changed it.
    const double szerokosc = bins > 0 ? rate / (2.0 * bins) : 0.0;
    // Bin 0 lies at 0 Hz and is the constant component. Leaving it out also keeps it from
    // stretching the vertical limits.
    const int k0 = m_stala ? 0 : 1;
    for (int k = k0; k < bins; ++k) {
        double v = FFTLineValue(m_linia, f.FFT[k].Xa * skala, f.FFT[k].Xr * skala);
        d.minCzestotliwosc = std::min(d.minCzestotliwosc, v);
        d.maxCzestotliwosc = std::max(d.maxCzestotliwosc, v);
    }
    if (bins > k0)
        d.widmo = TChartPoints(FftSpectrumSource(f.FFT, k0, bins, szerokosc, m_linia, skala));
    // Uses q rather than m_wielkosc, so circularity mode gives the statistics of the distance, as
    // statisticsQuantity reports.
    if (!statisticsDone)
        for (const TP& probka : p)
            statistic(FFTWartosc(probka, q, u));
    // Takes what follows the last '[' and drops the closing bracket: "Distance [mm]" gives "mm".
    const QString jednostka = d.osCzasY.mid(d.osCzasY.lastIndexOf(u'[') + 1).chopped(1);
    if (d.probki)
        d.statystyka = L("InfoSrednia", "Mean") + QStringLiteral(": ") + formatFixed(statystyka.mean(), 3)
                       + u' ' + jednostka + QStringLiteral("   Min: ") + formatFixed(statystyka.minimum(), 3) + u' '
                       + jednostka + QStringLiteral("   Max: ") + formatFixed(statystyka.maximum(), 3) + u' '
                       + jednostka;
    return d;
}

void TFftController::WykresFFTWyswietl(bool zachowajZoom, bool oblicz)
{
    QElapsedTimer t;
    t.start();
    try {
        // The result is kept as a member so that chartData can hand out what was last sent to the
        // view.
        m_wykres = buildChartData(oblicz);
    } catch (const std::exception& e) {
        // No memory for a copy of a long record: the charts stay empty.
        logCaught(zylApp(), "the vibration charts", e);
        // Lines, limits and titles are dropped together, and the signal below still goes out, so
        // the view does not go on showing the charts from before.
        m_wykres = TFftChartData{};
    }
    Q_EMIT chartsRedrawn(m_wykres, zachowajZoom);
    Q_EMIT timingLine(QString::number(t.elapsed()) + QStringLiteral(" ms"));
    // A block taken during a run changes the sample count on the status bar.
    WyswietlanieStatus();
}

void TFftController::StartSinFitting()
{
    // Outside circularity mode, or without a valid measurement, nothing is sent and the last
    // comparison stays in m_kolo.
    if (!zyl::Is_cyrkulacja.load() || !Is_PomiarFFT_OK())
        return;
    TCykl kopia;
    // The comparison gets a padded copy, so the record in the store keeps its own length.
    kopia.Add().Punkt = FFTPaddedRecord(m_form.Cykl);
    const TCircularityResult r = CircularityCompare(kopia[0].Punkt);
    // Emptied before the result is looked at, so a failed comparison cannot show the curves of the
    // one before. The title is set for both outcomes.
    m_kolo = TFftCircularityData{};
    m_kolo.tytul = TitleWithDate(L("InfoWykKolowosc", "Circularity"), ChartTitleDate(m_form));
    if (!r.ok) {
        // No place of 30 mm in a window: there is no turn to compare.
        Q_EMIT circularityShown(m_kolo);
        ShowInfo(L("InfoBrakOkregu", "No reference places of 30 mm were found in the record: nothing to compare."));
        return;
    }
    m_kolo.ok = true;
    m_kolo.bladA = r.bladA;
    m_kolo.bladB = r.bladB;
    m_kolo.zeroLine = r.zeroLine;
    m_kolo.polarA = r.polarA;
    m_kolo.polarIdeal = r.polarIdeal;
    m_kolo.polarB = r.polarB;
    m_kolo.minimum = r.minimum;
    m_kolo.maximum = r.maximum;
    Q_EMIT circularityShown(m_kolo);
}

QStringList TFftController::reportTitles(bool drukuj) const
{
    // The circularity mode prints the same two-chart report.
    const QString baza = L("InfoWykFFT", "FFT");
    const QString czas = drukuj ? L("InfoCzasMal", "time") : L("InfoOsCzas", "Time");
    return {baza + QStringLiteral(" - ") + L("InfoOsCzest", "Frequency"), baza + QStringLiteral(" - ") + czas};
}

TFFT_Typ TFftController::statisticsQuantity() const
{
    // The same choice as q in buildChartData; the two must change together, or the statistics are
    // labelled with the wrong quantity.
    return zyl::Is_cyrkulacja.load() ? _fft_dystans : m_wielkosc;
}

// ---------------------------------------------------------------- menu and status

void TFftController::UstawMenu()
{
    TMainForm& f = m_form;
    // Everything is switched off first and then enabled item by item, so the calls that follow
    // have to name what should be available.
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && Is_PomiarFFT_OK();
    ShowMeasurementMenuItems(f, idle, dane, dane && m_przegladanie);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    // Trimming needs a stopped run, a valid record and the browse view together.
    on("PrzytnijPomiarMenuItem", dane && m_przegladanie);
    on("WidokMenuItem", true);
    // The circularity chart has no time chart to hide.
    if (!zyl::Is_cyrkulacja.load())
        on("WykresCzasowyMenuItem", idle);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_FFT);
}

void TFftController::WyswietlanieStatus()
{
    TPageStatusState s;
    s.strona = TPage::Fft;
    s.runs = m_form.Cykl.Count();
    // The page keeps its record in run 0, so the sample count comes from there; without a run it
    // is 0 and Cykl[0] is not touched.
    s.last = s.runs > 0 ? m_form.Cykl[0].Punkt.Count() : 0;
    s.FFT_Metoda = int(m_metoda);
    s.FFT_Ciagly_Liczba_Probek = FFT_Ciagly_Liczba_Probek();
    s.FFT_Pojedynczy_Liczba_Probek = FFT_Pojedynczy_Liczba_Probek();
    s.Typ_Polaczenie = Typ_Polaczenie.load();
    // The zyl:: picks the free function; the plain name would find this method. When it returns
    // nothing, the previous texts stay and are sent again.
    if (const auto p = zyl::WyswietlanieStatus(s, 0))
        m_statusy = p->teksty;
    Q_EMIT statusShown(m_statusy);
}

// ---------------------------------------------------------------- files

const TFileKind* TFftController::FileKind() const { return &FileKinds::FFT; }
const TExportKind* TFftController::ExportKind() const { return &ExportKinds::FFT; }
// The list belongs to the main window; the caller must not delete it.
TRecentFileList* TFftController::RecentList() { return &m_form.Lista_Pliki_FFT; }

bool TFftController::FFTOdczytDanych(const QString& path)
{
    TMainForm& f = m_form;
    TPunkt read;
    bool ok = false;
    try {
        BeginFileRead();
        // The kind is checked first, and a file of another kind is not parsed. The samples go into
        // a local record, so the one in the store is replaced only after a successful read.
        ok = FileOfAcceptedKind(path, {TMeasurementFileKind::Vibration}) && OdczytDanePunkt(read, path, &f.Dane_Maszyna);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading a vibration file", e);
        ok = RefuseFileRead(path, e);
    }
    if (!ok) {
        // The record on screen stays; the browse view follows an open
        // whatever came of it, also from the measuring sheet.
        ShowReadError();
        FFTPrzegladanie();
        return false;
    }
    f.DodajPlikDoListy(f.Lista_Pliki_FFT, path);
    // Clearing comes before the move, which would otherwise lose the new samples. Cykl[0] is then
    // written without a check of the count, so PomiarFFTKasuj has to leave a run 0 in place.
    PomiarFFTKasuj();
    f.Cykl[0].Punkt = std::move(read);
    // A file carries no rate: its length tells how it was taken.
    m_rate = FFTRateOfCount(f.Cykl[0].Punkt.Count());
    // The samples in the store are those of the file just read, so there is nothing to save yet.
    f.Is_Zapisane = true;
    FFTPrzegladanie();
    return true;
}

bool TFftController::SaveDataFile(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    // Stands in when there is no run, so that Cykl[0] is not read from an empty store.
    const TPunkt pusty;
    // A vibration record has no code of its own: the machine record's code
    // belongs to the file read before.
    TDane_Maszyna naglowek = f.Dane_Maszyna;
    // Only the copy loses its code; the window's machine record stays as it was.
    naglowek.Dane.clear();
    const bool ok = ZapisDanePunkt(f.Cykl.Count() > 0 ? f.Cykl[0].Punkt : pusty, path, naglowek);
    FinishDataFile(f, ok, f.Lista_Pliki_FFT, path, TDataFileStep::Write);
    FFTPrzegladanie();
    return ok;
}

bool TFftController::ExportData(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    const TPunkt pusty;
    // The rate and the page's units go into the lines, so m_rate has to belong to the record now
    // in the store.
    const QStringList lines =
        FFTExportLines(f.Cykl.Count() > 0 ? f.Cykl[0].Punkt : pusty, f.Dane_Maszyna, m_rate, units());
    // The Greek letter mu has no place in Windows-1250 but the micro sign has, so the replacement
    // must come before the encoding.
    const bool ok = SaveWindows1250Lines(path, MicroSignForMu(lines));
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error writing the data file")));
    FFTPrzegladanie();
    return ok;
}

} // namespace zyl
