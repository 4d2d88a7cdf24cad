/*
 * Converts between the stored positioning configuration and the numbers a page shows, without
 * touching any control. PositioningShown and AngularPositioningShown fill a TPositioningShown, and
 * the two Apply functions write one back, sharing showCommon and applyCommon for the fields both
 * axes have. Linear tolerance and vibration are stored in millimetres and shown in a unit chosen
 * by the distance unit; angular values go through Sec2Deg and Deg2Sec. Writing back keeps a stored
 * value whose shown form the user did not change, so repeated Apply calls cause no drift.
 */
#include "app/config/positioningvalues.h"

#include "core/mathunit.h"
#include "core/units.h"

#include <cmath>

namespace zyl {

namespace {

bool metricFamily(int unit)
{
    return unit == _mm || unit == _um;
}

double roundTo(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// The stored value when `shown` is still what `stored` showed, else `fresh`.
double keepUnlessChanged(double shown, double stored, double shownOfStored, double fresh, int decimals)
{
    // Both sides are rounded alike, so only a visible edit counts as a change. With three
    // decimals, a stored 1 mm shows as 0.039 inch, which would convert back to 0.9906 mm; as the
    // shown number is unchanged, 1 mm is kept.
    return roundTo(shown, decimals) == roundTo(shownOfStored, decimals) ? stored : fresh;
}

void applyCommon(const TPositioningShown& v, TPozycjonowanieKonfiguracja& k)
{
    const bool linear = v.metoda == TPositioningMethodButton::Linear;
    k.setPointAcceptance(v.zaliczanie);
    // Pendulum and pilgrim always store the point list, whatever the group shows. The one-way
    // measurement and the automatic sign change are likewise stored only for the linear method.
    k.setPunkty(linear ? v.punkty : 1);
    k.setClearApproach(v.kasujNajazd);
    k.setKorekcjaWartosci(v.korekcjaWartosci);
    k.setStopAfterEachCycle(v.stopPoKazdymCyklu);
    k.setMeasurementForward(v.jednokierunkowy && linear);
    k.setMeasurementMethod(int(v.metoda));
    k.setAutomaticSignChange(linear);
    // Rounds to the nearest whole count, so 2.6 is stored as 3.
    k.setCycleCount(std::int32_t(std::lround(v.liczbaCykli)));
    k.setStandstillTime(CaptureTimeStored(v.czasPostoju));
    k.setExtendedReport(false);
}

void showCommon(const TPozycjonowanieKonfiguracja& k, TPositioningShown& v)
{
    // Any nonzero stored value counts as the second choice, which keeps the result to 0 or 1 for
    // the two-item radio groups.
    v.zaliczanie = k.ZaliczaniePunktow() != 0 ? 1 : 0;
    v.punkty = k.Punkty() != 0 ? 1 : 0;
    v.kasujNajazd = k.KasujNajazd();
    v.korekcjaWartosci = k.KorekcjaWartosci();
    v.stopPoKazdymCyklu = k.StopPoKazdymCyklu();
    v.jednokierunkowy = k.PomiarWPrzod();
    v.metoda = MethodButtonOf(k.MetodaPomiaru());
    v.liczbaCykli = k.LiczbaCykli();
    v.czasPostoju = CaptureTimeShown(k.CzasPostoju());
}

} // namespace

bool PositioningDistanceShown(int distanceUnit)
{
    // Relies on the length units standing together in the enum, from _mm first to _mils last. A
    // unit outside that span gets no label and no conversion.
    return distanceUnit >= _mm && distanceUnit <= _mils;
}

QString PositioningToleranceUnit(int distanceUnit)
{
    if (!PositioningDistanceShown(distanceUnit))
        return {};
    return DYSTANS_UNIT_STRING[metricFamily(distanceUnit) ? _mm : _inch].toString();
}

QString PositioningVibrationUnit(int distanceUnit)
{
    if (!PositioningDistanceShown(distanceUnit))
        return {};
    // Vibration uses the smaller unit of each family: with _mm or _um the tolerance is in mm and
    // the vibration in um, otherwise in inches and mils.
    return DYSTANS_UNIT_STRING[metricFamily(distanceUnit) ? _um : _mils].toString();
}

double ToleranceShown(double mm, int distanceUnit)
{
    if (!PositioningDistanceShown(distanceUnit) || metricFamily(distanceUnit))
        return mm;
    return Dyst_mm_inch(mm);
}

double ToleranceStored(double shown, int distanceUnit)
{
    if (!PositioningDistanceShown(distanceUnit) || metricFamily(distanceUnit))
        return shown;
    return Dyst_inch_mm(shown);
}

double VibrationShown(double mm, int distanceUnit)
{
    if (!PositioningDistanceShown(distanceUnit))
        return mm;
    // For the metric units a stored 0.02 mm shows as 20 um; VibrationStored is the inverse.
    return metricFamily(distanceUnit) ? Dyst_mm_um(mm) : Dyst_mm_mils(mm);
}

double VibrationStored(double shown, int distanceUnit)
{
    if (!PositioningDistanceShown(distanceUnit))
        return shown;
    return metricFamily(distanceUnit) ? Dyst_um_mm(shown) : Dyst_mils_mm(shown);
}

double CaptureTimeShown(int tenths)
{
    return tenths / 10.0;
}

int CaptureTimeStored(double seconds)
{
    // Stored in tenths of a second, so 1.5 s becomes 15. Rounding rather than truncating absorbs
    // the small binary error of the product.
    return int(std::lround(seconds * 10.0));
}

TPositioningMethodButton MethodButtonOf(int metodaPomiaru)
{
    switch (metodaPomiaru) {
    case 1:
        return TPositioningMethodButton::Pendulum;
    case 3:
        return TPositioningMethodButton::Pilgrim;
    // Any other stored number is shown as the linear method.
    default:
        return TPositioningMethodButton::Linear;
    }
}

TPositioningShown PositioningShown(const TPozycjonowanieKonfiguracja& k, int distanceUnit)
{
    TPositioningShown v;
    showCommon(k, v);
    v.pomiar3D = k.Pomiar3D();
    v.usrednianie3D = k.Usrednianie3D();
    if (PositioningDistanceShown(distanceUnit)) {
        v.tolerancja = ToleranceShown(k.Zaokraglenie(), distanceUnit);
        v.drgania = VibrationShown(k.Drgania(), distanceUnit);
    }
    return v;
}

TPositioningShown AngularPositioningShown(const TPozycjonowanieKonfiguracja& k)
{
    TPositioningShown v;
    showCommon(k, v);
    v.minOdstep = Sec2Deg(k.MinimalnyOdstep());
    v.drganiaKat = Sec2Deg(k.Drgania());
    v.dopuszczalnyBlad = Sec2Deg(k.DopuszczalnyBlad());
    return v;
}

void ApplyPositioningShown(const TPositioningShown& v, int distanceUnit, TPozycjonowanieKonfiguracja& k)
{
    if (PositioningDistanceShown(distanceUnit)) {
        // The old value is read before the setter runs, so the comparison is with what the page
        // displayed.
        k.setRounding(keepUnlessChanged(v.tolerancja, k.Zaokraglenie(),
                                        ToleranceShown(k.Zaokraglenie(), distanceUnit),
                                        ToleranceStored(v.tolerancja, distanceUnit), kToleranceDecimals));
        k.setVibration(keepUnlessChanged(v.drgania, k.Drgania(), VibrationShown(k.Drgania(), distanceUnit),
                                         VibrationStored(v.drgania, distanceUnit), kVibrationDecimals));
    }
    applyCommon(v, k);
    k.setMeasurement3D(v.pomiar3D);
    // Drops the fraction, unlike the cycle count: 3.9 becomes 3.
    k.setAveraging3D(std::int32_t(std::trunc(v.usrednianie3D)));
}

void ApplyAngularPositioningShown(const TPositioningShown& v, TPozycjonowanieKonfiguracja& k)
{
    auto kat = [](double shown, double stored) {
        return keepUnlessChanged(shown, stored, Sec2Deg(stored), Deg2Sec(shown), kDegreeDecimals);
    };
    k.setMinimumSpacing(kat(v.minOdstep, k.MinimalnyOdstep()));
    k.setVibration(kat(v.drganiaKat, k.Drgania()));
    k.setPermissibleError(kat(v.dopuszczalnyBlad, k.DopuszczalnyBlad()));
    applyCommon(v, k);
    // A rotary axis has no 3D measurement, so the flag is cleared on every write.
    k.setMeasurement3D(false);
}

void PositioningDefaults(TPositioningShown& v, int distanceUnit)
{
    if (PositioningDistanceShown(distanceUnit)) {
        const bool metric = metricFamily(distanceUnit);
        // Given in the shown units, not the stored ones: 1 mm and 20 um, or 0.05 inch and 1 mil.
        v.tolerancja = metric ? 1.0 : 0.05;
        v.drgania = metric ? 20.0 : 1.0;
    }
    v.czasPostoju = 1.0;
    v.usrednianie3D = 3;
}

double AngularCaptureTimeMinimum(bool oldRotaryFirmware)
{
    return oldRotaryFirmware ? 4.0 : 1.0;
}

void AngularPositioningDefaults(TPositioningShown& v, bool oldRotaryFirmware)
{
    // The arguments are arcseconds, so the edits get 1 degree here, then 0.025 for the vibration
    // and 0.5 for the permissible error.
    v.minOdstep = Sec2Deg(3600.0);
    v.drganiaKat = Sec2Deg(90.0);
    // The default never falls below AngularCaptureTimeMinimum: 4 s equals the minimum for old
    // firmware, and 2 s is above the 1 s for the rest.
    v.czasPostoju = oldRotaryFirmware ? 4.0 : 2.0;
    v.dopuszczalnyBlad = Sec2Deg(1800.0);
}

} // namespace zyl
