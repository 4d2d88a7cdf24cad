// The vibration page's charts, circularity comparison, menu, status and files.

#include "app/pages/dynamic/fftcontroller.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/statusbar.h"
#include "app/pages/pagefiles.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/headio.h"
#include "measure/dynamic/fftfile.h"
#include "measure/positioning/stepfiles.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

QString L(const char* key, const char* def)
{
    return WyswietlString(QString::fromLatin1(key), QString::fromUtf8(def));
}

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace

// ---------------------------------------------------------------- charts

QString TFftController::quantityAxisTitle() const
{
    const TFftUnits u = units();
    switch (m_wielkosc) {
    case _fft_predkosc:
        return L("InfoPred", "Velocity") + QStringLiteral(" [") + DystUnitText(int(u.predkosc)) + u']';
    case _fft_przyspieszenie:
        return L("InfoPrzysp", "Acceleration") + QStringLiteral(" [")
               + PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[std::size_t(u.przyspieszenie)].toString() + u']';
    case _fft_dystans:
        break;
    }
    return L("InfoDyst", "Distance") + QStringLiteral(" [") + DystUnitText(int(u.dystans)) + u']';
}

TFftChartData TFftController::buildChartData(bool oblicz)
{
    TMainForm& f = m_form;
    TFftChartData d;
    // The point arrays of the last redraw are refilled: touching fresh
    // memory of this size costs more than filling it.
    for (auto arr : {&TFftChartData::czas, &TFftChartData::czas2, &TFftChartData::widmo}) {
        (d.*arr).swap(m_wykres.*arr);
        (d.*arr).clear();
    }
    const TFftUnits u = units();
    const bool kolo = zyl::Is_cyrkulacja.load();
    d.cyrkulacja = kolo;
    d.czestotliwoscProbkowania = m_rate;
    const QString data = QDate::currentDate().toString(Qt::ISODate);
    if (kolo) {
        d.tytulCzas = L("InfoWykKolowosc", "Circularity") + QStringLiteral(" - ") + data;
        d.tytulCzestotliwosc = L("InfoWykKolowosc", "Circularity") + QStringLiteral(" - ") + L("InfoOsCzest", "Frequency");
    } else {
        d.tytulCzas = L("InfoWykFFT", "FFT") + QStringLiteral(" - ") + L("InfoOsCzas", "Time") + QStringLiteral(" - ") + data;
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
    d.logY = m_logY && m_linia == TFftLinia::Amplituda;

    const TCykl& c = f.Cykl;
    if (c.Count() == 0)
        return d;
    const TPunkt& p = c[0].Punkt;
    const int n = p.Count();
    d.probki = n > 0;
    const double rate = m_rate > 0 ? m_rate : 1000.0;
    auto x = [&](int i) { return m_numerPunktu ? double(i + 1) : i / rate; };
    if (d.czasWidoczny) {
        d.czas.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const double v = kolo ? DystToDystUnit(u.dystans, p[i].Dystans) : FFTWartosc(p[i], m_wielkosc, u);
            d.minCzas = std::min(d.minCzas, v);
            d.maxCzas = std::max(d.maxCzas, v);
            d.czas.emplace_back(x(i), v);
        }
        if (kolo) {
            d.czas2.reserve(std::size_t(n));
            for (int i = 0; i < n; ++i) {
                const double v = DystToDystUnit(u.dystans, p[i].Xa);
                d.minCzas = std::min(d.minCzas, v);
                d.maxCzas = std::max(d.maxCzas, v);
                d.czas2.emplace_back(x(i), v);
            }
        }
        if (n > 0 && d.maxCzas > 0 && d.minCzas < 0)
            d.zero = {QPointF(x(0), 0.0), QPointF(x(n - 1), 0.0)};
    }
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
    if (m_wielkosc == _fft_dystans && DystToDystUnit(Dystans_Unit.load(), 1.0) != 0.0)
        skala = DystToDystUnit(u.dystans, 1.0) / DystToDystUnit(Dystans_Unit.load(), 1.0);
    else if (m_wielkosc == _fft_przyspieszenie)
        skala = PrzyspToPrzyspUnit(u.przyspieszenie, 1.0);
    const int bins = f.FFT.Count();
    const double szerokosc = bins > 0 ? rate / (2.0 * bins) : 0.0;
    d.widmo.reserve(std::size_t(std::max(0, bins)));
    for (int k = m_stala ? 0 : 1; k < bins; ++k) {
        double v = FFTLineValue(m_linia, k, f.FFT[k].Xa * skala, f.FFT[k].Xr * skala);
        d.minCzestotliwosc = std::min(d.minCzestotliwosc, v);
        d.maxCzestotliwosc = std::max(d.maxCzestotliwosc, v);
        d.widmo.emplace_back(k * szerokosc, v);
    }
    // The mean and the extremes in one pass (FFTSrednia and FFTMinMax together).
    const TFFT_Typ q = kolo ? _fft_dystans : m_wielkosc;
    double suma = 0.0, mn = 2147483647.0, mx = -2147483647.0;  // where FFTMinMax starts
    for (const TP& probka : p) {
        const double v = FFTWartosc(probka, q, u);
        suma += v;
        if (v < mn)
            mn = v;
        if (v > mx)
            mx = v;
    }
    const QString jednostka = d.osCzasY.mid(d.osCzasY.lastIndexOf(u'[') + 1).chopped(1);
    if (d.probki)
        d.statystyka = L("InfoSrednia", "Mean") + QStringLiteral(": ") + QString::number(suma / n, 'f', 3)
                       + u' ' + jednostka + QStringLiteral("   Min: ") + QString::number(mn, 'f', 3) + u' ' + jednostka
                       + QStringLiteral("   Max: ") + QString::number(mx, 'f', 3) + u' ' + jednostka;
    return d;
}

void TFftController::WykresFFTWyswietl(bool zachowajZoom, bool oblicz)
{
    QElapsedTimer t;
    t.start();
    try {
        m_wykres = buildChartData(oblicz);
    } catch (const std::exception& e) {
        // No memory for a copy of a long record: the charts stay empty.
        logCaught(zylApp(), "the vibration charts", e);
        m_wykres = TFftChartData{};
    }
    Q_EMIT chartsRedrawn(m_wykres, zachowajZoom);
    Q_EMIT timingLine(QString::number(t.elapsed()) + QStringLiteral(" ms"));
}

void TFftController::StartSinFitting()
{
    if (!zyl::Is_cyrkulacja.load() || !Is_PomiarFFT_OK())
        return;
    TCykl kopia;
    kopia.Add().Punkt = FFTPaddedRecord(m_form.Cykl);
    const TCircularityResult r = CircularityCompare(kopia[0].Punkt);
    m_kolo = TFftCircularityData{};
    m_kolo.tytul = L("InfoWykKolowosc", "Circularity") + QStringLiteral(" - ")
                   + QDate::currentDate().toString(Qt::ISODate);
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
    const QString data = QDate::currentDate().toString(Qt::ISODate);
    const QString baza = zyl::Is_cyrkulacja.load() ? L("InfoWykKolowosc", "Circularity") : L("InfoWykFFT", "FFT");
    const QString czas = drukuj ? L("InfoCzasMal", "time") : L("InfoOsCzas", "Time");
    return {baza + QStringLiteral(" - ") + L("InfoOsCzest", "Frequency"),
            baza + QStringLiteral(" - ") + czas + QStringLiteral(" - ") + data};
}

// ---------------------------------------------------------------- menu and status

void TFftController::UstawMenu()
{
    TMainForm& f = m_form;
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && Is_PomiarFFT_OK();
    ShowMeasurementMenuItems(f, idle, dane, dane && m_przegladanie);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("PrzytnijPomiarMenuItem", dane && m_przegladanie);
    on("WidokMenuItem", true);
    on("WykresCzasowyMenuItem", true);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_FFT);
}

void TFftController::WyswietlanieStatus()
{
    TPageStatusState s;
    s.strona = 11;
    s.runs = m_form.Cykl.Count();
    s.last = s.runs > 0 ? m_form.Cykl[0].Punkt.Count() : 0;
    s.FFT_Metoda = int(m_metoda);
    s.FFT_Ciagly_Liczba_Probek = FFT_Ciagly_Liczba_Probek();
    s.FFT_Pojedynczy_Liczba_Probek = FFT_Pojedynczy_Liczba_Probek();
    s.Typ_Polaczenie = Typ_Polaczenie.load();
    if (const auto p = zyl::WyswietlanieStatus(s, 0))
        m_statusy = p->teksty;
    Q_EMIT statusShown(m_statusy);
}

// ---------------------------------------------------------------- files

const TFileKind* TFftController::FileKind() const { return &FileKinds::FFT; }
const TExportKind* TFftController::ExportKind() const { return &ExportKinds::FFT; }
TRecentFileList* TFftController::RecentList() { return &m_form.Lista_Pliki_FFT; }

bool TFftController::FFTOdczytDanych(const QString& path)
{
    TMainForm& f = m_form;
    TPunkt read;
    bool ok = false;
    try {
        ok = OdczytDanePunkt(read, path, &f.Dane_Maszyna);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading a vibration file", e);
        ok = false;
    }
    if (ok) {
        f.DodajPlikDoListy(f.Lista_Pliki_FFT, path);
        PomiarFFTKasuj();
        f.Cykl[0].Punkt = std::move(read);
        // A file carries no rate: its length tells how it was taken.
        m_rate = FFTRateOfCount(f.Cykl[0].Punkt.Count());
        f.Is_Zapisane = true;
    } else {
        ShowError(L("ErrBladOdczPlikDane", "Error reading the data file"));
    }
    FFTPrzegladanie();
    return ok;
}

bool TFftController::SaveDataFile(const QString& path)
{
    TMainForm& f = m_form;
    const TPunkt pusty;
    const bool ok = ZapisDanePunkt(f.Cykl.Count() > 0 ? f.Cykl[0].Punkt : pusty, path, f.Dane_Maszyna);
    FinishDataFile(f, ok, f.Lista_Pliki_FFT, path, TDataFileStep::Write);
    FFTPrzegladanie();
    return ok;
}

bool TFftController::ExportData(const QString& path)
{
    TMainForm& f = m_form;
    const TPunkt pusty;
    const QStringList lines =
        FFTExportLines(f.Cykl.Count() > 0 ? f.Cykl[0].Punkt : pusty, f.Dane_Maszyna, m_rate, units());
    const bool ok = SaveWindows1250Lines(path, MicroSignForMu(lines));
    if (!ok)
        ShowError(L("ErrBladZapPlikDane", "Error writing the data file"));
    FFTPrzegladanie();
    return ok;
}

} // namespace zyl
