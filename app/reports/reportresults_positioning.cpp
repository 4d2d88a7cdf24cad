#include "app/reports/reportresults_positioning.h"

#include "core/language.h"

namespace zyl {

TReportResults PositioningGridResults(const std::vector<TResultRow>& rows)
{
    TReportResults r;
    for (const QString& wiersz : RowsText(rows)) {
        const QStringList komorki = wiersz.split(QLatin1Char('|'));
        r.captions << komorki.value(0);
        r.values << komorki.value(1);
    }
    return r;
}

TReportResults PositioningComponentResults(const TPozycjonowanieDs3D& forward, const TPozycjonowanieDs3D& backward,
                                           bool horizontal, TDystans_Unit unit)
{
    const QString os = horizontal ? L("InfoPoz", "Horizontal") : L("InfoPion", "Vertical");
    const QString jednostka = QLatin1Char(' ') + DystUnitText(unit);
    // The range starts out as "not measured yet" and stays so without runs.
    auto value = [&](double v) {
        return v >= kNotMeasuredYet || v <= -kNotMeasuredYet ? QStringLiteral("--") : DystToStr(unit, v) + jednostka;
    };
    TReportResults r;
    auto direction = [&](const TPozycjonowanieDs3D& d, const QString& kierunek) {
        r.captions << os + QStringLiteral(" - ") + kierunek << QStringLiteral("min") << QStringLiteral("max")
                   << QStringLiteral("ds");
        // No values, no range: ds is no 0.
        const bool zakres = d.max > -kNotMeasuredYet && d.min < kNotMeasuredYet;
        r.values << QString() << value(d.min) << value(d.max)
                 << (zakres ? DystToStr(unit, d.ds) + jednostka : QStringLiteral("--"));
    };
    direction(forward, L("InfoWPrzod", "Forward"));
    r.captions << QString();
    r.values << QString();
    direction(backward, L("InfoWTyl", "Reverse"));
    return r;
}

} // namespace zyl
