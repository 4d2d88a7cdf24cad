/*
 * Turns deviations, limits and method codes into display text, with a placeholder where there is
 * no reading or no limit. Most functions work from their arguments alone; the shorter overloads
 * read the current rotary flag, and for the unit also the capture mode and settings, at each call,
 * so their result follows the program state.
 */
#include "measure/positioning/positioningtext.h"

#include "core/datamodel.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"

namespace zyl {

QString DeviationToStr(TDystans_Unit unit, double value)
{
    return IsMeasured(value) ? DystToStr(unit, value) : kNoValue.toString();
}

// The main pass decides, because a transverse pass holds 0 for a reverse point never taken: value
// 0 with mainReverse 1e12 gives the placeholder, not a zero reading.
QString TransverseReverseToStr(TDystans_Unit unit, double value, double mainReverse)
{
    return IsMeasured(mainReverse) ? DeviationToStr(unit, value) : kNoValue.toString();
}

bool IsAngularContext(bool rotary, TCaptureMode mode, TTyp_Dynamic dynamicView,
                       TProstoliniowosc_Metoda prostoliniowoscMetoda)
{
    if (rotary)
        return true;
    // The dynamic view counts only in dynamic mode; in other modes its stored value is ignored.
    if (mode == TCaptureMode::dynamic && dynamicView == _dynamic_kat)
        return true;
    return isStraightnessView(mode) && prostoliniowoscMetoda == _prost_pitch;
}

TDystans_Unit TypDystansUnit(TTyp_Dystans_Unit kind)
{
    const bool katowy = IsAngularContext(Is_Rotary_Pomiar.load(), activeCaptureMode.load(),
                                          DynamicWyswietlanie.load(),
                                          ProgramSettings().Prostoliniowosc_Metoda);
    return TypDystansUnit(kind, katowy);
}

QString PositioningMethodText(int metoda)
{
    switch (metoda) {
    case _poz_liniowa: return WyswietlString(QStringLiteral("InfoLin"), QStringLiteral("Linear"));
    case _poz_pendulum: return WyswietlString(QStringLiteral("InfoPiel1"), QStringLiteral("Pendulum"));
    case _poz_pielgrzym_eff: return WyswietlString(QStringLiteral("InfoPiel2"), QStringLiteral("Pilgrim step"));
    case _poz_pielgrzym_std:
        return WyswietlString(QStringLiteral("InfoPiel3"), QStringLiteral("Pilgrim step, standard"));
    default: return QString();
    }
}

QString NazwaToStr(const QString& caption)
{
    // The two blank fields keep the three-field layout of the WartToStr rows.
    return caption + QStringLiteral(":| | ");
}

double LimitToBase(double limit, bool rotary)
{
    // A linear limit of 5 is 5 micrometres, so 0.005 mm; a rotary 5 stays 5 arcseconds.
    return rotary ? limit : DystUnitToDyst(_um, limit);
}

QString LimitToStr(double limit, bool rotary, TDystans_Unit unit)
{
    // Written as a negation so that NaN also counts as no limit.
    if (!(limit > 0.0))
        return kNoValue.toString();
    return DystToStr(unit, LimitToBase(limit, rotary));
}

QString WartToStr(const QString& caption, double value, double limit, bool rotary,
                  TDystans_Unit unit)
{
    return caption + u'|' + DystToStr(unit, value) + u'|' + LimitToStr(limit, rotary, unit);
}

QString WartToStr(const QString& caption, double value, double limit)
{
    return WartToStr(caption, value, limit, Is_Rotary_Pomiar.load(), TypDystansUnit(_typ_odchylka));
}

} // namespace zyl
