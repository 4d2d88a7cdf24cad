#include "app/reports/reportresults_straightness.h"

#include "core/language.h"

namespace zyl {

namespace {

bool blank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }

// Captions and values of one Ds label.
void appendDs(TReportResults& r, const QString& label)
{
    const QStringList items = SplitLabelItems(label);
    for (int i = 0; i < items.size(); i += 3) {
        r.captions << items[i];
        QString value = items.value(i + 1);
        if (i + 2 < items.size())
            value += QLatin1Char(' ') + items[i + 2];
        r.values << value;
    }
}

} // namespace

QStringList SplitLabelItems(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && blank(text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !blank(text[i]) && text[i] != QLatin1Char('|') && text[i] != QChar(0))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        while (i < n && blank(text[i]))
            ++i;
        if (i < n && text[i] == QLatin1Char('|')) {
            if (i + 1 == n)
                items << QString();
            ++i;
            while (i < n && blank(text[i]))
                ++i;
        }
        // A NUL ends the text.
        if (i < n && text[i] == QChar(0))
            break;
    }
    return items;
}

TReportResults StraightnessResults(const QString& dsPionowy, const QString& dsPoziomy, bool metoda3D)
{
    TReportResults r;
    if (!metoda3D) {
        appendDs(r, dsPionowy);
        return r;
    }
    r.captions << L("InfoOsPion", "Vertical axis") << QString();
    r.values << QString() << QString();
    appendDs(r, dsPionowy);
    r.captions << QString() << L("InfoOsPoziom", "Horizontal axis") << QString();
    r.values << QString() << QString() << QString();
    appendDs(r, dsPoziomy);
    return r;
}

TReportResults FlatnessMapResults(bool koperta, std::optional<double> wartosc, std::optional<double> sigma,
                                  TDystans_Unit jednostka, const QStringList& brakujace)
{
    const QString u = DystUnitText(int(jednostka));
    auto tekst = [&](std::optional<double> v) -> QString {
        return (v ? DystToStr(jednostka, *v) : QStringLiteral("---")) + QLatin1Char(' ') + u;
    };
    TReportResults r;
    r.captions << (koperta ? L("InfoBlad", "Error") : L("InfoElew", "Elevation"));
    r.values << tekst(wartosc);
    r.captions << QString::fromUtf8("\u03B4");
    r.values << tekst(sigma);
    // The values column is narrow: a few names to a line.
    constexpr int kNaLinie = 5;
    for (int i = 0; i < brakujace.size(); i += kNaLinie) {
        r.captions << (i == 0 ? L("InfoLinieNiezmierzone", "Lines not measured") : QString());
        r.values << brakujace.mid(i, kNaLinie).join(QStringLiteral(", "));
    }
    return r;
}

TReportResults SquarenessAngleResults(const QString& katTekst)
{
    // Each part of "90° 0' 8" = 41.67 µm/m" on a line of its own, the
    // caption beside the first, so what follows stays beside its caption.
    TReportResults r;
    const QStringList parts = katTekst.split(QStringLiteral(" = "));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        r.captions << (i == 0 ? L("InfoKatNach", "Angle") : QString());
        r.values << parts[i];
    }
    return r;
}

void AppendStraightnessStatistics(TReportResults& r, TProstoliniowosc_Rodzaj_Statystyki statystyka)
{
    QString metoda;
    switch (statystyka) {
    case _prost_punktow_koncowych:
        metoda = L("ReportEndPointFitting", "end point fitting");
        break;
    case _prost_najmniejszych_kwadratow:
        metoda = L("ReportLeastSquaresFitting", "least squares fitting");
        break;
    default:
        metoda = L("ReportNone", "none");
        break;
    }
    r.captions << QString() << L("ReportStatistics", "Statistics") + QLatin1Char(':');
    r.values << QString() << metoda;
}

} // namespace zyl
