/*
 * Turns the signal thread's samples, levels and statuses, the accelerometer angles and the rotary
 * battery level into signals for the view. A sample is filtered, paired with the unit now chosen
 * for its quantity, kept in m_pokazany in base units and then sent out converted. The other
 * routines keep nothing, except the battery one, which remembers the picture last shown.
 */
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/rotarybattery.h"

#include "core/global.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "link/headstate.h"
#include "link/status.h"

#include <array>

// What the signal thread's samples and statuses and the accelerometer turn
// into on the linear page; the rest of the controller is in
// linearcontroller.cpp.

namespace zyl {

// ---------------------------------------------------------------- signal thread

void TLinearController::WyswietlanieWartoscPomiarowa(const TMeasuredValue& w)
{
    if (w.strona != TPage::Linear || w.typ != Typ_Pomiar.load())
        return;
    const double x = w.Wartosc_Real;
    TDystans_Unit u = _mm;
    switch (w.typ) {
    case _dystans:
    case _dystans3d: u = Dystans_Unit.load(); break;
    case _predkosc: u = Predkosc_Unit.load(); break;
    case _kat:
        u = Kat_Unit.load();
        // An angle unit outside these three drops the sample before m_pokazany is touched, so the
        // kept reading and the read-out stay as they were.
        if (u != _asec && u != _aurad && u != _dyst_deg)
            return;
        break;
    case _wollaston: u = Wollaston_Unit.load(); break;
    }
    // A fresh struct has no transverse part, so a plain distance after a 3D one does not carry the
    // old H and V along.
    TLinearShownReading s;
    s.shown = true;
    s.typ = w.typ;
    s.base = x;
    s.unit = u;
    if (w.typ == _dystans3d) {
        s.transverse = true;
        s.xBase = w.Wartosc_X_Real;
        s.yBase = w.Wartosc_Y_Real;
        s.transverseUnit = TypDystansUnit(_typ_odchylka, false);
    }
    // Kept before the signals go out, so a slot that asks shownReading() finds the value it is
    // being told about.
    m_pokazany = s;
    Q_EMIT readingChanged(DystToDystUnit(u, x));
    if (s.transverse)
        Q_EMIT transverseChanged(DystToDystUnit(s.transverseUnit, s.xBase), DystToDystUnit(s.transverseUnit, s.yBase));
}

void TLinearController::WyswietlanieSygnalPomiarowy(std::int32_t poziom, std::int32_t flaga)
{
    Q_UNUSED(flaga);
    if (activePageMeasurementIndex.load() != TPage::Linear)
        return;
    Q_EMIT signalLevel(poziom);
    if (headState().Is_SignalQuality3D_Available.load() && Typ_Pomiar.load() == _dystans3d) {
        const TSignalQuality3D q = SignalQuality3D.get();
        Q_EMIT signalQuality3D(q.MeasurementBeam, q.ReferenceBeam);
    }
}

void TLinearController::ShowLinearMessage(const TLinearMessage& k)
{
    Q_EMIT upperTabChanged(k.measurementTab);
    Q_EMIT messageBarShown(k.showBar);
    Q_EMIT messageChanged(k.tekst);
}

void TLinearController::WyswietlXYZ()
{
    // Element 1 is the tilt and element 0 the rotation, so they go out in the reverse of their
    // stored order.
    const std::array<double, 2> kat = headState().XYZ_Kat.get();
    const QChar sep = decimalSeparator();
    Q_EMIT accelerometerChanged(formatFixed(kat[1], 1, 4, sep) + QStringLiteral(" \u00B0"),
                                formatFixed(kat[0], 1, 4, sep) + QStringLiteral(" \u00B0"));
}

void TLinearController::RefreshRotaryBatteryInfo(int poziom)
{
    Q_EMIT rotaryBatteryShown(RotaryBatteryText(poziom));
    const int indeks = RotaryBatteryIndex(poziom);
    if (indeks == m_bateriaIndeks)
        return;
    m_bateriaIndeks = indeks;
    Q_EMIT rotaryBatteryPictureShown(RotaryBatteryPicture(indeks));
}

} // namespace zyl
