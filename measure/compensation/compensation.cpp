#include "measure/compensation/compensation.h"

#include "core/global.h"
#include "core/language.h"
#include "core/mathunit.h"
#include "core/numberformat.h"
#include "measure/positioning/statistics.h"

#include <cmath>

namespace zyl {

int OfferedFormatCount(bool rotary, TDystans_Unit displayUnit)
{
    if (displayUnit == _inch || displayUnit == _mils)
        return 2;
    return rotary ? 14 : kFormatCount;
}

const TPunkt& TCompensationInput::curve(TOs3D which) const
{
    switch (which) {
    case TOs3D::_3Dpionowa: return SredniaYy;
    case TOs3D::_3Dpozioma: return SredniaXx;
    case TOs3D::_3Dglowna: break;
    }
    return Srednia;
}

double MeanBacklash(const TPunkt& curve)
{
    if (curve.isEmpty())
        return 0.0;
    // The window keeps the report standard on ISO 230-2:2014 while it is
    // open, so the backlash works with signed differences.
    const TBacklash b = LuzZwrotny(curve, _ISO_2014);
    return b.Srednia ? -*b.Srednia : 0.0;
}

double MeanBacklash(const TCompensationInput& in, const TPunkt& curve)
{
    // A continuous test has its own backlash, measured at the turning
    // points; its averaged curves would give another.
    if (in.continuousBacklash)
        return -*in.continuousBacklash;
    return MeanBacklash(curve);
}

double MeasuredOrZero(double v)
{
    return IsMeasured(v) ? v : 0.0;
}

std::vector<TMissingReverse> MissingReverseValues(const TCompensationInput& in)
{
    std::vector<TMissingReverse> r;
    if (in.unidirectional || !in.Cykl || in.Cykl->Count() == 0)
        return r;
    const TCykl& runs = *in.Cykl;
    const TPunkt& targets = runs[0].Punkt;
    auto lacks = [&](int c, int j) {
        const TPunkt& p = runs[c].Punkt;
        return j >= p.Count() || !IsMeasured(p[j].Xr);
    };
    std::vector<int> missing;
    for (int j = 0; j < targets.Count(); ++j) {
        bool any = false;
        for (int c = 0; c < runs.Count() && !any; ++c)
            any = !lacks(c, j);
        if (!any)
            missing.push_back(j);
    }
    if (missing.empty())
        return r;
    for (int c = 0; c < runs.Count(); ++c) {
        TMissingReverse m{c + 1, {}};
        for (int j : missing)
            if (lacks(c, j))
                m.targets.push_back(targets[j].Dystans);
        if (!m.targets.empty())
            r.push_back(std::move(m));
    }
    return r;
}

void ReverseOrder(TPunkt& curve)
{
    std::reverse(curve.begin(), curve.end());
}

void UstawPunktBazowy(const TPunkt& source, TPunkt& target, int b)
{
    if (b < 0 || b >= target.Count())
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPunktBazowy"), QStringLiteral("The base point lies outside the list of targets.")));
    if (source.Count() > target.Count())
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPunktBazowyZrodlo"), QStringLiteral("The base point shift needs a target as long as its source.")));
    const double bx = target[b].Xa;
    const double br = target[b].Xr;
    for (int i = 0; i < source.Count(); ++i) {
        target[i].Xa = source[i].Xa - bx;
        target[i].Xr = source[i].Xr - br;
    }
}

TPunkt PreparedCopy(const TCompensationInput& in, const TCompensationOptions& o)
{
    TPunkt copy;
    copy.Assign(in.curve(o.curve));
    if (o.reverse)
        ReverseOrder(copy);
    if (!copy.isEmpty())
        UstawPunktBazowy(copy, copy, o.basePoint);
    return copy;
}

double ToErrorUnit(double value, TDystans_Unit errorUnit)
{
    switch (errorUnit) {
    case _um: return Dyst_mm_um(value);
    case _inch: return Dyst_mm_inch(value);
    case _mils: return Dyst_mm_mils(value);
    case _dyst_deg: return value / 3600.0;
    case _dyst_mdeg: return value * 1000.0 / 3600.0;
    default: return value;   // _mm, _asec
    }
}

QString ErrorUnitText(TDystans_Unit errorUnit, bool rotary)
{
    if (rotary) {
        if (errorUnit == _dyst_deg)
            return QStringLiteral("deg");
        if (errorUnit == _dyst_mdeg)
            return QStringLiteral("mdeg");
        return QStringLiteral("asec");
    }
    return DystUnitText(errorUnit);
}

TRounded RoundToStep(double value, double step, int digits)
{
    const std::optional<TRoundResult> r = Round4(value, step, digits);
    if (!r)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompZaokraglenie"), QStringLiteral("A value of the table cannot be rounded to the machine unit.")));
    return {r->RoundedValue, r->Difference};
}

double TCarriedRounding::next(double value)
{
    const TRounded r = RoundToStep(m_carry + value, m_step, m_digits);
    m_carry = r.rest;
    return r.value;
}

QString FixedText(double value, int decimals)
{
    return formatFixed(value, decimals, 18, QLatin1Char('.'));
}

QString UsualFileName(const TCompensationInput& in)
{
    return JoinFileNameParts({in.fileTabKomp, MachineFileNamePart(in.Dane_Maszyna)});
}

} // namespace zyl
