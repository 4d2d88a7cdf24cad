/*
 * Computes the statistics, chart ranges and chart values of velocity and dynamic records from the
 * samples of cycle 0. Velocity figures come straight from Dystans over a range that is first
 * brought into the record. Dynamic figures pass each sample through DynamicDisplayValue and then,
 * in sample order, through one TDynamicDerivation, which remembers earlier samples and must be
 * primed with DynamicFirstDerived of them. The statistics keep only mean and extremes, while the
 * chart functions also write the derived values into Xa. The remaining functions convert rates,
 * run lengths and dead times to and from their stored form.
 */
#include "measure/dynamic/velocitystats.h"

#include "core/global.h"
#include "core/mathunit.h"
#include "core/meanminmax.h"
#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zyl {

namespace {

// The pointer leads into the record itself and is null without a cycle. A cycle with no points
// still gives a non-null pointer, so callers test the count as well.
const TPunkt* samples(const TCykl& cykl)
{
    return cykl.Count() > 0 ? &cykl[0].Punkt : nullptr;
}

// A range index outside [0, count - 1] becomes `zamiast`.
int intoRecord(int i, int count, int zamiast)
{
    // This replaces rather than clamps to the nearer end: in a record of 10 samples a first index
    // of 15 becomes 0, not 9.
    return (i < 0 || i > count - 1) ? zamiast : i;
}

// The record's samples pierwszy..ostatni, an index outside the record read
// as its first or last sample; none without samples or when the range ends
// before it starts.
struct TSampleRange {
    // Refers to the record's own points, so a range must not outlive the cycle it was made from.
    const TPunkt& v;
    int pierwszy;
    int ostatni;
};

std::optional<TSampleRange> sampleRange(const TCykl& cykl, int pierwszy, int ostatni)
{
    const TPunkt* v = samples(cykl);
    const int n = v ? v->Count() : 0;
    if (n < 1)
        return std::nullopt;
    pierwszy = intoRecord(pierwszy, n, 0);
    ostatni = intoRecord(ostatni, n, n - 1);
    // Only two valid indices in the wrong order end here. In a record of 10 samples 7..3 gives
    // none, but 12..3 has already become 0..3.
    if (ostatni < pierwszy)
        return std::nullopt;
    return TSampleRange{*v, pierwszy, ostatni};
}

// An axis value as an index: rounded half to even, kept inside int.
int axisIndex(double v)
{
    // Converting a double outside the range of int is undefined, so infinities and large values
    // are turned into the int limits before the cast. NaN fails both comparisons and gives 0.
    if (!std::isfinite(v))
        return v > 0 ? std::numeric_limits<int>::max() : (v < 0 ? std::numeric_limits<int>::min() : 0);
    const double r = std::nearbyint(v);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

} // namespace

double PredkoscSredniaContinous(int n, double wartosc, double poprzedniaSrednia)
{
    // n is the number of samples already in the mean. With n = 3, a mean of 10 and a new value of
    // 14 the result is (30 + 14) / 4 = 11.
    return (double(n) * poprzedniaSrednia + wartosc) / double(n + 1);
}

double PredkoscSrednia(const TCykl& cykl, int pierwszy, int ostatni)
{
    const std::optional<TSampleRange> r = sampleRange(cykl, pierwszy, ostatni);
    if (!r)
        return 0.0;
    // Never outside the range's own extremes, as the page shows them.
    TMeanMinMax m(kStatMinStart, kStatMaxStart);
    for (int i = r->pierwszy; i <= r->ostatni; ++i)
        m.add(r->v[i].Dystans);
    return m.mean();
}

void PredkoscMinMax(const TCykl& cykl, int pierwszy, int ostatni, double& minimum, double& maksimum)
{
    minimum = kStatMinStart;
    maksimum = kStatMaxStart;
    const std::optional<TSampleRange> r = sampleRange(cykl, pierwszy, ostatni);
    if (!r)
        return;
    for (int i = r->pierwszy; i <= r->ostatni; ++i) {
        minimum = std::min(minimum, r->v[i].Dystans);
        maksimum = std::max(maksimum, r->v[i].Dystans);
    }
}

double PredkoscDystans(const TCykl& cykl, int pierwszy, int ostatni)
{
    const std::optional<TSampleRange> r = sampleRange(cykl, pierwszy, ostatni);
    if (!r)
        return 0.0;
    // The two end samples count once and those between them twice, hence the 2 in the divisor.
    // Samples 10, 20, 30 mm/s give (10 + 30 + 40) / 50 = 1.6 mm, which is 20 mm/s for 0.08 s.
    double srodek = 0.0;
    for (int i = r->pierwszy + 1; i < r->ostatni; ++i)
        srodek += r->v[i].Dystans;
    return (r->v[r->pierwszy].Dystans + r->v[r->ostatni].Dystans + 2.0 * srodek) / (2.0 * kVelocitySamplesPerSecond);
}

double PredkoscSredniePrzyspieszenie(const TCykl& cykl, int pierwszy, int ostatni)
{
    const TPunkt* v = samples(cykl);
    const int n = v ? v->Count() : 0;
    if (n < 1)
        return 0.0;
    // The indices are mapped here without sampleRange because a backwards range is usable: the
    // time and the velocity difference both change sign and the quotient stays the same.
    pierwszy = intoRecord(pierwszy, n, 0);
    ostatni = intoRecord(ostatni, n, n - 1);
    // One sample spans no time, and the division below would be by zero.
    if (pierwszy == ostatni)
        return 0.0;
    const double czas = double(ostatni - pierwszy) / kVelocitySamplesPerSecond;
    // From 10 mm/s at sample 0 to 35 mm/s at sample 50 takes 2 s, so the result is 12.5 mm/s^2.
    return ((*v)[ostatni].Dystans - (*v)[pierwszy].Dystans) / czas;
}

std::pair<int, int> WykresPredkoscWidocznosc(int liczbaProbek, bool osCzasu, double osMin, double osMax)
{
    if (liczbaProbek < 1)
        return {0, 0};
    // Point numbers are returned without being brought into the record, so they may be negative or
    // past the last sample. The statistics above replace such indices themselves.
    if (!osCzasu)
        return {axisIndex(osMin), axisIndex(osMax)};
    // Times rise with n, so each later match overwrites the earlier one and the last sample not
    // after the axis end remains. Ends of 0.1 and 0.21 s give samples 2 (0.08 s) and 5 (0.2 s). An
    // end before time 0 matches nothing and keeps the value set here.
    int pierwszy = 0, ostatni = liczbaProbek - 1;
    for (int n = 0; n < liczbaProbek; ++n) {
        const double t = double(n) / kVelocitySamplesPerSecond;
        if (osMin >= t)
            pierwszy = n;
        if (osMax >= t)
            ostatni = n;
    }
    return {pierwszy, ostatni};
}

double VelocityPairedLength(TDystans_Unit u, double mm)
{
    switch (u) {
    case _m_s:
    case _m_min:
        return mm / 1000.0;
    case _inch_s:
    case _inch_min:
        return mm / 25.4;
    default:
        return mm;
    }
}

double VelocityPairedAcceleration(TDystans_Unit u, double mm_s2)
{
    // Per minute squared means a factor of 60 x 60: 1 mm/s^2 is 3600 mm/min^2, or 3.6 m/min^2.
    const bool naMinute = u == _mm_min || u == _m_min || u == _inch_min;
    return VelocityPairedLength(u, mm_s2) * (naMinute ? 3600.0 : 1.0);
}

// ---------------------------------------------------------------- dynamic

TDynamicSettings TDynamicSettings::current()
{
    // Callers work on this copy, so a pass over a long record keeps the same unit and rate from
    // start to end even if the program's settings change meanwhile.
    TDynamicSettings s;
    s.typ = DynamicWyswietlanie.load();
    s.sampleRate = double(SampleRate.load());
    s.rotary = Is_Rotary_Pomiar.load();
    s.wspOptykiKatowej = ProgramSettings().Wsp_Optyki_Katowej;
    s.wspWollaston = ProgramSettings().Wsp_Wollaston;
    s.dystansUnit = Dystans_Unit.load();
    s.predkoscUnit = Predkosc_Unit.load();
    s.przyspieszenieUnit = Przyspieszenie_Unit.load();
    s.katUnit = Kat_Unit.load();
    return s;
}

double DynamicDisplayValue(const TDynamicSettings& s, double dystans)
{
    switch (s.typ) {
    case _dynamic_dystans:
        return DystToDystUnit(s.dystansUnit, dystans);
    case _dynamic_predkosc:
        return DystToDystUnit(s.predkoscUnit, dystans);
    case _dynamic_przyspieszenie:
        return PrzyspToPrzyspUnit(s.przyspieszenieUnit, dystans);
    // The angle and Wollaston modes take the raw sample, because their own formulas do the
    // scaling.
    default:
        return dystans;
    }
}

int DynamicFirstDerived(TTyp_Dynamic typ)
{
    return typ == _dynamic_predkosc ? 1 : (typ == _dynamic_przyspieszenie ? 2 : 0);
}

// The difference modes change the stored state on every call, so samples must be fed once each and
// in order. On a fresh object the first difference is taken against 0, which is why callers throw
// away the priming results.
double TDynamicDerivation::DynamicObliczWartosci(double wartosc)
{
    const double f = m_s.sampleRate;
    switch (m_s.typ) {
    case _dynamic_dystans:
        return wartosc * 1000.0;
    case _dynamic_predkosc: {
        // At 1000 Hz the values 0.001 and then 0.003 give 0.002 x 1000 x 1000 = 2000.
        const double w = (wartosc - poprzednia_wartosc) * 1000.0 * f;
        poprzednia_wartosc = wartosc;
        return w;
    }
    case _dynamic_przyspieszenie: {
        // This difference minus the previous one: a speed-up is positive.
        const double d = wartosc - poprzednia_wartosc;
        // At 10 Hz the values 0, 1, 4 have the differences 1 and 3, so the third call returns (3 -
        // 1) x 100 = 200.
        const double w = (d - poprzednia_wartosc2) * f * f;
        poprzednia_wartosc2 = d;
        poprzednia_wartosc = wartosc;
        return w;
    }
    case _dynamic_kat: {
        // An angle needs the angular optics on a linear axis; a rotary
        // measurement has no angle to derive here.
        if (m_s.rotary || m_s.wspOptykiKatowej == 0.0)
            return 0.0;
        const double sek = Rad2Sek(ArcSinSafe(wartosc * 1000.0 / m_s.wspOptykiKatowej));
        // The angle arrives in arc seconds: 36 of them are 0.01 degree or 10 millidegrees, and one
        // is about 4.848 microradians.
        switch (m_s.katUnit) {
        case _aurad:
            return sek * 4.848136811;
        case _dyst_deg:
            return sek / 3600.0;
        case _dyst_mdeg:
            return sek / 3.6;
        default:
            return sek;
        }
    }
    case _dynamic_wollaston:
        return wartosc * 1000000.0 * m_s.wspWollaston;
    }
    return 0.0;
}

namespace {

// Walks the derived values of the range the statistics cover.
template <class F>
void forDerived(const TCykl& cykl, const TDynamicSettings& s, int pierwszy, int ostatni, F&& f)
{
    const TPunkt* v = samples(cykl);
    const int n = v ? v->Count() : 0;
    if (n < 1)
        return;
    const int priming = DynamicFirstDerived(s.typ);
    // Both ends are kept two samples short of the record's end; the priming
    // then moves them in by its own samples: a record of three samples has
    // no acceleration to count.
    if (pierwszy < 0 || pierwszy > n - 3)
        pierwszy = 0;
    // A whole record of 10 samples becomes 0..7. Velocity then primes with sample 0 and counts
    // 1..6; acceleration primes with 0 and 1 and counts 2..5. Below three samples n - 3 is
    // negative and the final loop does not run.
    if (ostatni < 0 || ostatni > n - 3)
        ostatni = n - 3;
    TDynamicDerivation d(s);
    for (int k = 0; k < priming; ++k) {
        // A record shorter than the priming would otherwise be read past its end, such as one
        // sample in acceleration mode.
        if (pierwszy + k >= n)
            return;
        // The result is dropped on purpose; the call is made for the previous value and difference
        // it leaves in d.
        d.DynamicObliczWartosci(DynamicDisplayValue(s, (*v)[pierwszy + k].Dystans));
    }
    pierwszy += priming;
    ostatni -= priming;
    for (int i = pierwszy; i <= ostatni; ++i)
        f(d.DynamicObliczWartosci(DynamicDisplayValue(s, (*v)[i].Dystans)));
}

} // namespace

double DynamicSrednia(const TCykl& cykl, const TDynamicSettings& s, int pierwszy, int ostatni)
{
    double mn = kStatMinStart, mx = kStatMaxStart;
    // The extremes are computed in the same pass and discarded.
    return DynamicSredniaMinMax(cykl, s, mn, mx, pierwszy, ostatni);
}

void DynamicMinMax(const TCykl& cykl, const TDynamicSettings& s, double& minimum, double& maksimum, int pierwszy,
                   int ostatni)
{
    const TPunkt* v = samples(cykl);
    if (!v || v->Count() < 1)
        return;
    minimum = kStatMinStart;
    maksimum = kStatMaxStart;
    forDerived(cykl, s, pierwszy, ostatni, [&](double w) {
        minimum = std::min(minimum, w);
        maksimum = std::max(maksimum, w);
    });
}

double DynamicSredniaMinMax(const TCykl& cykl, const TDynamicSettings& s, double& minimum, double& maksimum,
                            int pierwszy, int ostatni)
{
    // Without this return the empty pass would overwrite the caller's extremes with the start
    // values.
    const TPunkt* v = samples(cykl);
    if (!v || v->Count() < 1)
        return 0.0;
    TMeanMinMax m(kStatMinStart, kStatMaxStart);
    forDerived(cykl, s, pierwszy, ostatni, [&](double w) { m.add(w); });
    minimum = m.minimum();
    maksimum = m.maximum();
    return m.mean();
}

TDynamicLine DynamicDerivedLine(TCykl& cykl, const TDynamicSettings& s, bool usunTrend)
{
    TDynamicLine w;
    DynamicDerivedLineInto(cykl, s, usunTrend, w);
    return w;
}

void DynamicDerivedLineInto(TCykl& cykl, const TDynamicSettings& s, bool usunTrend, TDynamicLine& w)
{
    DynamicDerivedTrendInto(cykl, s, usunTrend, w);
    // Appended into the kept buffer: resizing would zero it in a pass of its own.
    w.ys.reserve(std::size_t(w.count));
    if (w.count == 0)
        return;
    // The trend pass above has left the derived values in Xa and the slope in w, so it has to run
    // before this loop.
    const TP* p = cykl[0].Punkt.data();
    for (int k = 0; k < w.count; ++k)
        w.ys.push_back(DynamicLineValue(w, k, p[w.first + k].Xa));
}

void DynamicDerivedTrendInto(TCykl& cykl, const TDynamicSettings& s, bool usunTrend, TDynamicLine& w)
{
    // Every field is reset before the early returns, because w may still hold the line of an
    // earlier record. Clearing ys keeps its capacity for reuse.
    w.first = DynamicFirstDerived(s.typ);
    w.count = 0;
    w.ys.clear();
    w.minimum = 1e12;
    w.maksimum = -1e12;
    w.slope = 0.0;
    if (cykl.Count() < 1)
        return;
    TPunkt& v = cykl[0].Punkt;
    const int n = v.Count();
    const int start = w.first;
    if (n <= start)
        return;
    // Priming always starts at sample 0 of the record. The Xa of the priming samples is not
    // written, so readers must start at w.first.
    TDynamicDerivation d(s);
    for (int k = 0; k < start; ++k)
        d.DynamicObliczWartosci(DynamicDisplayValue(s, v[k].Dystans));
    TP* p = &v[0];
    double mn = w.minimum, mx = w.maksimum;
    for (int i = start; i < n; ++i) {
        const double y = d.DynamicObliczWartosci(DynamicDisplayValue(s, p[i].Dystans));
        p[i].Xa = y;
        mn = std::min(mn, y);
        mx = std::max(mx, y);
    }
    w.count = n - start;
    w.minimum = mn;
    w.maksimum = mx;
    if (usunTrend && n > 20) {
        const int dlugosc = n - start;
        // At 1000 Hz the window is 100 samples. The lower bound of 1 keeps the divisions below
        // valid, the upper one keeps both windows inside the derived samples; in a short record
        // they may overlap.
        const int okno = std::clamp(int(std::lround(s.sampleRate / 10.0)), 1, dlugosc);
        double a0 = 0.0, a1 = 0.0;
        for (int k = 0; k < okno; ++k) {
            a0 += p[start + k].Xa;
            a1 += p[start + dlugosc - okno + k].Xa;
        }
        // End means of 2 and 7 over 1000 derived samples give 0.005 per sample. Xa itself keeps
        // the trend; DynamicLineValue subtracts it on reading.
        w.slope = (a1 / okno - a0 / okno) / double(dlugosc);
    }
}

const std::vector<int>& DynamicSampleRates()
{
    // All rates are multiples of 10, which leaves the last digit free for the USB mark. A rate
    // that breaks this would make Dane ambiguous.
    static const std::vector<int> r{50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
    return r;
}

bool DecodeDynamicDane(const QString& dane, int& sampleRate, bool& usb)
{
    bool ok = false;
    const int d = dane.trimmed().toInt(&ok);
    if (!ok || d <= 0)
        return false;
    // "1001" is read as 1000 Hz over USB and "1000" as the same rate without it; "1002" is looked
    // up unchanged and refused.
    const bool przezUsb = d % 10 == 1;
    const int f = przezUsb ? d - 1 : d;
    const auto& r = DynamicSampleRates();
    if (std::find(r.begin(), r.end(), f) == r.end())
        return false;
    sampleRate = f;
    usb = przezUsb;
    return true;
}

QString EncodeDynamicDane(int sampleRate, bool usb)
{
    return QString::number(usb ? sampleRate + 1 : sampleRate);
}

int DynamicSampleCount(double czasSekundy, int sampleRate)
{
    // Written as a negation so that NaN is caught together with zero and negative times.
    if (!(czasSekundy > 0) || sampleRate <= 0)
        return 0;
    // Only whole seconds count: 2.9 s at 1000 Hz gives 2000 samples. The product is formed in
    // double and compared with the limit before the cast, so a long run cannot overflow int.
    const double n = std::trunc(czasSekundy) * double(sampleRate);
    return n >= kDynamicMaxSamples ? kDynamicMaxSamples : int(n);
}

std::pair<int, int> DeadTimeWords(double sekundy)
{
    if (!(sekundy > 0))
        return {0, 0};
    // 1.5 s is 150000 units, which splits into 2 (2 x 65536 = 131072) and 18928.
    const auto v = std::uint32_t(std::trunc(sekundy * 100000.0));
    return {int(v >> 16), int(v & 0xFFFF)};
}

} // namespace zyl
