/*
 * Turns a vibration record into tab-separated text lines: the machine data block, a header naming
 * the units, then a numbered row per sample. One TFftUnits value picks the units of both the
 * header and the rows.
 */
#include "measure/dynamic/fftfile.h"

#include "core/language.h"
#include "core/units.h"
#include "measure/dynamic/velocityfiles.h"

namespace zyl {

QStringList FFTExportLines(const TPunkt& rekord, const TDane_Maszyna& dane, double czestotliwosc, const TFftUnits& u)
{
    // The machine data and notes, then the column header at once, as the
    // velocity export has them.
    QStringList out = MachineDataExportLines(dane);

    const QChar tab(u'\t');
    // The unit serves as an index into the text table, so a value outside the table gives empty
    // brackets in the header instead of a read past its end.
    const int ui = int(u.przyspieszenie);
    const QString przysp = ui >= 0 && ui < int(PREDKOSC_PRZYSPIESZENIE_UNIT_STRING.size())
                               ? PREDKOSC_PRZYSPIESZENIE_UNIT_STRING[std::size_t(ui)].toString()
                               : QString();
    out << L("InfoNr", "No.") + tab + L("InfoCzas", "Time") + u" [s]" + tab + L("InfoDyst", "Distance") + u" ["
               + DystUnitText(int(u.dystans)) + u"]" + tab + L("InfoPred", "Velocity") + u" ["
               + DystUnitText(int(u.predkosc)) + u"]" + tab + L("InfoPrzysp", "Acceleration") + u" [" + przysp + u"]";
    // At 1000 samples per second row 250 gets the time 0.25 s; a rate of 0 or less gives time 0 in
    // every row.
    const double krok = czestotliwosc > 0 ? 1.0 / czestotliwosc : 0.0;
    for (int i = 0; i < rekord.Count(); ++i) {
        const TP& p = rekord[i];
        out << QString::number(i) + u"." + tab + CzasToStr(4, i * krok) + tab + DystToStr(u.dystans, p.Dystans) + tab
                   + PredToStr(u.predkosc, p.Xa) + tab + PrzyspToStr(PrzyspToPrzyspUnit(u.przyspieszenie, p.Xr));
    }
    return out;
}

} // namespace zyl
