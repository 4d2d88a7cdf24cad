#pragma once
// Saves what the head's decoders and the link's helpers write program-wide
// (the head state of headState() and the live readings of core/global.h)
// into a TGlobalState, so that a test decoding frames or zeroing the display
// leaves the next test the values the program starts with.
//
//   TGlobalState globals;
//   keepHeadState(globals);            // in SetUp, before the test changes any

#include "core/global.h"
#include "core/material.h"
#include "link/decoder_adcdsp.h"
#include "link/headevents.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/receiver.h"
#include "tests/support/globalstate.h"

namespace zyl::testsupport {

// A record published whole: put back as it was (its sequence number rises).
template <class T, std::size_t Kept>
void keepSnapshot(TGlobalState& g, TSnapshotCell<T, Kept>& cell)
{
    g.keepThrough([&cell] { return cell.get(); },
                  [&cell](const T& v) { cell.publish([&v](T& x) { x = v; }); });
}

inline void keepEvent(TGlobalState& g, TManualResetEvent& e)
{
    g.keepThrough([&e] { return e.isSet(); }, [&e](bool on) { on ? e.set() : e.reset(); });
}

// The connection log the start-up and the greeting write lines to.
inline void keepConnectionLog(TGlobalState& g)
{
    g.keepThrough([] { return WyswietlPolaczenieTerminalSL.Lines(); }, [](const QStringList& lines) {
        WyswietlPolaczenieTerminalSL.Clear();
        for (const QString& l : lines)
            WyswietlPolaczenieTerminalSL.Add(l);
    });
}

inline void keepHeadState(TGlobalState& g, THeadState& h = headState())
{
    g.keep(h.Read_Flaga);
    keepSnapshot(g, h.Read_Sygnal_Pomiarowy);
    g.keep(h.Zerowanie_Licznik);
    g.keep(h.ZeroingSerial);
    g.keep(h.DPVelocityRefreshCounter);
    keepSnapshot(g, h.Meteo);
    g.keep(h.MeteoUzytkownik);
    g.keep(h.Dane_Odpowiedz_OK);
    g.keep(h.LifeTime);
    g.keep(h.LiczbaUruchomienSystemu);
    g.keep(h.DatyKalibracji);
    g.keep(h.WyswietlWersjaSystemu_Value);
    g.keep(h.WyswietlWersjaBoard_Value);
    g.keep(h.WyswietlLaserP);
    g.keep(h.WyswietlLaserD);
    g.keep(h.WyswietlUstawieniaZYL_Offset1);
    g.keep(h.WyswietlUstawieniaZYL_Offset2);
    g.keep(h.WyswietlUstawieniaZYL_Amplification1);
    g.keep(h.WyswietlUstawieniaZYL_Amplification2);
    g.keep(h.ZYLOdswiezWykres);
    g.keep(h.ZYLOdzwiezWykresStep);
    // The samples themselves are not copied (2.2 million); a test starts and
    // ends with the buffer as the program does, filling from its start.
    g.keepThrough([&h] { return h.FFT.index(); }, [&h](std::int32_t i) {
        h.FFT.reset();
        h.FFT.setIndex(i);
    });
    g.keep(h.Nr_Systemu);
    g.keep(h.Nr_ADC);
    g.keep(h.Faza_ZYL);
    g.keep(h.Skyvane_System_Number);
    g.keep(h.Is_Dynamic3D_Available);
    g.keep(h.Is_Absolute3D_Available);
    g.keep(h.Is_SignalQuality3D_Available);
    g.keep(h.superSpeedAvailable);
    g.keep(h.Lambda);
    g.keep(h.Lambda2);
    g.keep(h.XY_Offset_X);
    g.keep(h.XY_Offset_Y);
    g.keep(h.XY_Kalibracja_X);
    g.keep(h.XY_Kalibracja_Y);
    g.keep(h.XYZ_G0_min);
    g.keep(h.XYZ_G0_max);
    g.keep(h.XYZ_G1_min);
    g.keep(h.XYZ_G1_max);
    g.keep(h.XYZ_G2_min);
    g.keep(h.XYZ_G2_max);
    g.keep(h.XYZ_Offset_X);
    g.keep(h.XYZ_Offset_Y);
    g.keep(h.XYZ_Offset_Z);
    g.keep(h.XYZ_Zakres_X);
    g.keep(h.XYZ_Zakres_Y);
    g.keep(h.XYZ_Zakres_Z);
    g.keep(h.XYZ_Kat);
    g.keep(h.XYZ_Kat_optyka);
    g.keep(h.OutputStd);
    g.keep(h.MidLevel);
    g.keep(h.OutputStdAQB);
    g.keep(h.OutputStdHysteresis);
    g.keep(h.Dane_Kalibracja);
    g.keep(h.Dane_Kalibracja_OK);

    // What the decoders write outside the head state.
    for (auto* v : {&XY_X, &XY_Y, &XY_Delta_X, &XY_Delta_Y, &XY_Moc_X, &XY_Moc_Y})
        g.keep(*v);
    g.keep(superSpeedEnabled);
    g.keep(SignalQuality3D);
    g.keep(CRCError);
    g.keep(Wspolczynnik_Rozszerzalnosci_Materialu);
    g.keep(Temperatura_Odniesienia);
    g.keep(Flaga_AD5620);
    g.keep(Flaga_Xlinx_Version);
    for (TManualResetEvent* e : {&Measure_Event, &Meteo_Event, &Ack_Event})
        keepEvent(g, *e);
}

// What a connection start writes: the link flags, the head's message and
// display range, the head state, the start-up event and the connection log.
inline void keepStartState(TGlobalState& g)
{
    g.keep(Is_Symulacja);
    g.keep(Is_Polaczenie);
    g.keep(Is_System);
    g.keep(Typ_Komunikat);
    g.keep(Zakres_Wskaznik_Min);
    g.keep(Zakres_Wskaznik_Max);
    keepHeadState(g);
    keepEvent(g, Startup_Event);
    keepConnectionLog(g);
}

} // namespace zyl::testsupport
