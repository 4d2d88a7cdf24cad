/*
 * Decodes the reply and data frames of the head's ADC board and DSP. Each Decode signals
 * Ack_Event, switches on the command number in byte 2, stores the values in headState() or
 * globals, and passes what is to be shown to the display. TAdcDspLinks holds the replaceable
 * receivers and the acknowledge function, which both decoders use last. The frames depend on each
 * other: ADC frames 15, 17 and 21 supply the offsets, ranges and calibration that DSP frames 1 and
 * 2 calculate with. Decode takes no length, so the buffer must hold at least 15 bytes.
 */
#include "link/decoder_adcdsp.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "core/language.h"
#include "core/textformat.h"
#include "core/material.h"
#include "link/clock.h"
#include "link/headevents.h"
#include "link/headstate.h"
#include "link/sendtable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace zyl {

// Set by ADC frame 64 and, for the flag below, frame 68: true when byte 4 is not zero.
std::atomic<bool> Flaga_AD5620{false};
std::atomic<bool> Flaga_Xlinx_Version{false};

namespace {

// Head protocol numbers; bytes named by their position in the frame.
int U16(const std::uint8_t* d, int i) { return (int(d[i]) << 8) | d[i + 1]; }
// Two's complement reading: 0xFFFF gives -1 and 0x8000 gives -32768, unlike beamValue, where
// 0xFFFF gives 0.
int S16(const std::uint8_t* d, int i) { return std::int16_t(std::uint16_t(U16(d, i))); }
// Low byte first, as DSP frames 150, 153 and 174 send their words: bytes 0x34 0x12 give 0x1234.
int LE16(const std::uint8_t* d, int i) { return d[i] | (int(d[i + 1]) << 8); }
int SLE16(const std::uint8_t* d, int i) { return std::int16_t(std::uint16_t(LE16(d, i))); }
std::uint32_t U32(const std::uint8_t* d, int i)
{
    // Each byte is widened to unsigned before the shift, because a high byte of 0x80 or more
    // shifted by 24 would not fit in an int.
    return (std::uint32_t(d[i]) << 24) | (std::uint32_t(d[i + 1]) << 16) |
           (std::uint32_t(d[i + 2]) << 8) | d[i + 3];
}
std::int32_t S32(const std::uint8_t* d, int i) { return std::int32_t(U32(d, i)); }
// The float arrives low byte first. The result may be NaN or infinite, so callers check it with
// isfinite.
float F32(const std::uint8_t* d, int i)
{
    const std::uint32_t bits = d[i] | (std::uint32_t(d[i + 1]) << 8) |
                               (std::uint32_t(d[i + 2]) << 16) | (std::uint32_t(d[i + 3]) << 24);
    float f;
    // Copying the bits avoids the undefined behaviour of reading an integer through a float
    // pointer.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Beam values of DSP 1: 0x8000 and above lose 65,535 (0xFFFF reads 0).
int beamValue(int v) { return v >= 0x8000 ? v - 65535 : v; }
// 12-bit values of DSP 50: above 2,047 lose 4,095 (0xFFF reads 0).
int value12(int v) { return v > 2047 ? v - 4095 : v; }

double limitUnit(double v) { return std::clamp(v, -0.9999, 0.9999); }
double degrees(double rad) { return rad * 180.0 / std::numbers::pi; }

// Rotation and inclination of a tilt (x, y, z); false when y and z are both 0
// (nothing can be computed). The rotation is returned with its sign changed.
bool tiltAngles(double x, double y, double z, std::array<double, 2>& kat)
{
    // kat is left untouched here, so the caller decides what an undefined tilt means:
    // headInclination keeps its preset, opticsInclination the last good angles.
    if (y == 0.0 && z == 0.0)
        return false;
    kat[1] = degrees(std::atan(x / std::sqrt(y * y + z * z)));
    // atan covers only -90 to 90 degrees, so the sign of y picks the half turn. For y = -0.5, z =
    // 0.5 it gives -45 + 180 = 135, returned as -135.
    if (y > 0.0)
        kat[0] = degrees(std::atan(z / y));
    else if (y < 0.0)
        kat[0] = degrees(std::atan(z / y)) + 180.0;
    else
        kat[0] = 270.0;
    kat[0] = -kat[0];
    return true;
}

// Texts the head's numbers are shown with ("%d", "%f" = two decimals, '.').
QString D(int v) { return QString::number(v); }
QString F(double v) { return QString::number(v, 'f', 2); }

// Call it only after the frame's values are stored, so that code which sees the flag true also
// finds the new values.
void markReplyArrived()
{
    headState().Dane_Odpowiedz_OK.store(true);
}

// Overrides nothing, so every method of IAdcDspDisplay needs a body; a pure virtual one added
// there would stop this class from compiling.
class TNoDisplay final : public IAdcDspDisplay {
};
class TNoEeprom final : public IEeprom2D {
public:
    void AddEepromValues(std::uint16_t, const std::array<std::uint8_t, 8>&) override {}
};
class TNoCalibration final : public ICalibrationCommunicationManager {
public:
    void receiveFrame(std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t) override {}
};
class TNoBeam final : public IMeasurementBeamCalibration {
public:
    void SetBeamPositions(double, double, double, double) override {}
};

} // namespace

// ---------------------------------------------------------------- links

TAdcDspLinks::TAdcDspLinks()
    : m_display(std::make_shared<TNoDisplay>()),
      m_eeprom(std::make_shared<TNoEeprom>()),
      m_calibration(std::make_shared<TNoCalibration>()),
      m_beam(std::make_shared<TNoBeam>())
{
}

// An empty function is allowed and kept as it is; ack then falls back to PotwierdzRamke.
void TAdcDspLinks::setAck(TAckFn ack)
{
    std::lock_guard lk(m_mx);
    m_ack = std::move(ack);
}

// Null puts the do-nothing receiver back, as in the three setters below. The pointers therefore
// always refer to an object, and the decoders call them without a null check.
void TAdcDspLinks::setDisplay(std::shared_ptr<IAdcDspDisplay> display)
{
    std::lock_guard lk(m_mx);
    m_display = display ? std::move(display) : std::make_shared<TNoDisplay>();
}

void TAdcDspLinks::setEeprom2D(std::shared_ptr<IEeprom2D> eeprom)
{
    std::lock_guard lk(m_mx);
    m_eeprom = eeprom ? std::move(eeprom) : std::make_shared<TNoEeprom>();
}

void TAdcDspLinks::setCalibrationManager(std::shared_ptr<ICalibrationCommunicationManager> manager)
{
    std::lock_guard lk(m_mx);
    m_calibration = manager ? std::move(manager) : std::make_shared<TNoCalibration>();
}

void TAdcDspLinks::setBeamCalibration(std::shared_ptr<IMeasurementBeamCalibration> controller)
{
    std::lock_guard lk(m_mx);
    m_beam = controller ? std::move(controller) : std::make_shared<TNoBeam>();
}

void TAdcDspLinks::ack(int cel, int rozkaz) const
{
    // The function is copied under the lock and called after the lock is released, so it may
    // itself use the setters or getters, and a slow send does not block them.
    TAckFn ack;
    {
        std::lock_guard lk(m_mx);
        ack = m_ack;
    }
    if (ack)
        ack(cel, rozkaz);
    else
        PotwierdzRamke(cel, rozkaz);
}

// Returns a shared copy: a decoder in the middle of a frame keeps its display alive even if
// setDisplay replaces it meanwhile.
std::shared_ptr<IAdcDspDisplay> TAdcDspLinks::display() const
{
    std::lock_guard lk(m_mx);
    return m_display;
}

std::shared_ptr<IEeprom2D> TAdcDspLinks::eeprom2D() const
{
    std::lock_guard lk(m_mx);
    return m_eeprom;
}

std::shared_ptr<ICalibrationCommunicationManager> TAdcDspLinks::calibrationManager() const
{
    std::lock_guard lk(m_mx);
    return m_calibration;
}

std::shared_ptr<IMeasurementBeamCalibration> TAdcDspLinks::beamCalibration() const
{
    std::lock_guard lk(m_mx);
    return m_beam;
}

TAdcDspLinks& adcDspLinks()
{
    // Built on first use; the language makes this initialisation safe when several threads arrive
    // together.
    static TAdcDspLinks links;
    return links;
}

// ---------------------------------------------------------------- ADC board

void TAdcDecoder::Decode(const std::uint8_t* d)
{
    // Signalled before the frame is decoded, so a thread woken by it cannot assume that the new
    // values are already stored.
    Ack_Event.set();
    const int rozkaz = d[2];
    const auto display = m_links.display();

    switch (rozkaz) {
    case 1: {
        TLaserStateValues v;
        v.Blad_Temperatura_Obudowy = U16(d, 3);
        v.Blad_Stabilizacji = U16(d, 5);
        v.Temperatura_Obudowa = U16(d, 7);
        v.Temperatura_Laser = U16(d, 9);
        v.Sygnal_Referencyjny = U16(d, 11);
        v.ZYL = d[13];
        v.Stan = d[14];
        v.Z = d[11] & 0x01;
        v.K1 = (d[12] >> 1) & 0x01;
        display->WyswietlStanLaser(v);
        break;
    }
    case 4: {
        TAdcTemperatureSettingsValues v;
        v.Eprom_Laser = U16(d, 3);
        v.Eprom_Obudowa = U16(d, 5);
        v.Rejestr_Laser = U16(d, 7);
        v.Rejestr_Obudowa = U16(d, 9);
        display->WyswietlUstawieniaADCTemperatura(v);
        break;
    }
    case 8: {
        TAdcSettingsValues v;
        v.Grzanie_Wstepne = U16(d, 3);
        v.Zakres_Regulacji = U16(d, 7);
        v.Poziom = U16(d, 9);
        v.Stala_Czasowa = d[11];
        v.Zmiana_Jednostkowa = d[12];
        v.Widly = d[13];
        v.Czas_Trzymania = d[14];
        display->WyswietlUstawieniaADC(v);
        break;
    }
    // Both lambdas are sent as signed millionths: 632991000 is stored as 632.991. The offsets
    // stored here are subtracted from each raw beam position in TDspDecoder::beamPosition.
    case 15:
        headState().Lambda = S32(d, 3) / 1000000.0;
        headState().XY_Offset_X = S16(d, 7);
        headState().XY_Offset_Y = S16(d, 9);
        headState().Lambda2 = S32(d, 11) / 1000000.0;
        display->WyswietlLambda();
        display->WyswietlUstawieniaXY();
        markReplyArrived();
        break;
    case 17: {
        const int g0min = U16(d, 3), g0max = U16(d, 5);
        const int g1min = U16(d, 7), g1max = U16(d, 9);
        const int g2min = U16(d, 11), g2max = U16(d, 13);
        headState().XYZ_G0_min = g0min;
        headState().XYZ_G0_max = g0max;
        headState().XYZ_G1_min = g1min;
        headState().XYZ_G1_max = g1max;
        headState().XYZ_G2_min = g2min;
        headState().XYZ_G2_max = g2max;
        // The middle and half width of each axis's span, used by headInclination to scale readings
        // to -1..1. Limits 200 and 800 give offset 500 and range 300.
        headState().XYZ_Offset_X = (g0max + g0min) / 2.0;
        headState().XYZ_Offset_Y = (g1max + g1min) / 2.0;
        headState().XYZ_Offset_Z = (g2max + g2min) / 2.0;
        headState().XYZ_Zakres_X = (g0max - g0min) / 2.0;
        headState().XYZ_Zakres_Y = (g1max - g1min) / 2.0;
        headState().XYZ_Zakres_Z = (g2max - g2min) / 2.0;
        display->WyswietlUstawieniaXYZ();
        markReplyArrived();
        break;
    }
    case 18: {
        int lo = d[5], hi = d[6];
        // Equal limits would leave the indicator a span of zero, so they are read as the full byte
        // range 0 to 255.
        if (lo == hi) {
            lo = 0;
            hi = 255;
        }
        Zakres_Wskaznik_Min = lo;
        Zakres_Wskaznik_Max = hi;
        display->UstawienieWskaznikowSygnaluPomiarowegoSerwis();
        markReplyArrived();
        break;
    }
    case 21: {
        // Sent in tenths: 255 gives 25.5, used for both axes. With 0, beamPosition skips all its
        // calibrated output.
        const double k = U16(d, 3) / 10.0;
        headState().XY_Kalibracja_X = k;
        headState().XY_Kalibracja_Y = k;
        display->WyswietlUstawieniaXY();
        markReplyArrived();
        break;
    }
    case 44:
        headState().Nr_ADC = std::int32_t(U32(d, 3));
        display->WyswietlNumerADC();
        markReplyArrived();
        break;
    case 46:
        display->WyswietlWersjaADC(U16(d, 3));
        display->WyswietlWersjaAVR(U16(d, 5));
        markReplyArrived();
        break;
    case 51:
        // The label is written only in service mode; the frame is acknowledged in any mode.
        if (activeCaptureMode.load() == TCaptureMode::service)
            display->SetSerwisTemporaryLabel(D(U16(d, 3)) + QStringLiteral("\r\n") + D(U16(d, 5)) +
                                             QStringLiteral("\r\n") + D(U16(d, 7)) +
                                             QStringLiteral("\r\n") + D(U16(d, 9)));
        break;
    case 53:
        // Signed, in units of 1e-8: 1150 gives 0.0000115.
        Wspolczynnik_Rozszerzalnosci_Materialu = S16(d, 3) / 100000000.0;
        break;
    case 54:
        // Sent in hundredths: 2000 gives 20.00.
        Temperatura_Odniesienia = U16(d, 3) / 100.0;
        break;
    case 64:
        Flaga_AD5620 = d[4] != 0;
        break;
    case 66:
        headState().MidLevel = U16(d, 3) / 1219.5;
        display->ShowMidlevel();
        break;
    case 68:
        Flaga_Xlinx_Version = d[4] != 0;
        break;
    case 72:
        // The frame carries the signed difference from 1 in hundredths: 0 gives 1.00 and -20 gives
        // 0.80.
        display->SetServiceADCPBSCoeff((S16(d, 3) + 100) / 100.0);
        break;
    case 119:
        display->SetServiceBeamStrength(FormatText(WyswietlString(QStringLiteral("InfoSilaWiazki"),
                                                                 QStringLiteral("Beam strength: %d")),
                                                  {QVariant(int(U16(d, 3)))}),
                                       QStringLiteral("Zero: ") + D(U16(d, 5)),
                                       QStringLiteral("Min: ") + D(U16(d, 7)),
                                       QStringLiteral("Max: ") + D(U16(d, 9)));
        break;
    // Unknown commands change nothing but are still acknowledged below.
    default:
        break;
    }
    m_links.ack(TargetADC, rozkaz);
}

// ---------------------------------------------------------------- DSP

void TDspDecoder::Decode(const std::uint8_t* d)
{
    Ack_Event.set();
    const int rozkaz = d[2];
    const auto display = m_links.display();
    // Cleared for frames 1, 2, 50 and 150, which get no acknowledgement; every other command, even
    // an unknown one, is answered.
    bool acknowledge = true;

    switch (rozkaz) {
    case 1:
        beamPosition(d, *display, display->viewState());
        acknowledge = false;
        break;
    case 2:
        headInclination(d, *display, display->viewState());
        acknowledge = false;
        break;
    case 3: {
        const int wersja = U16(d, 3);
        display->WyswietlWersjaDSP(wersja);
        // The three features depend on the version alone. Version 5600 has Dynamic3D and
        // Absolute3D but not SignalQuality3D; 10001 has none of them.
        const bool nowy = wersja >= 5000 && wersja <= 10000;
        headState().Is_Dynamic3D_Available = nowy;
        headState().Is_Absolute3D_Available = nowy && wersja >= 5556;
        headState().Is_SignalQuality3D_Available = nowy && wersja >= 5656;
        markReplyArrived();
        break;
    }
    case 33:
        display->SetServiceXY3DFreq(U16(d, 3));
        display->SetServiceXY3DFiltrationCoeff(U16(d, 5));
        break;
    case 50:
        opticsInclination(d, *display, display->viewState());
        acknowledge = false;
        break;
    case 56:
        display->SetServiceNewXYFlip3D(d[3] == 17);
        break;
    case 59:
        // 17 means available and switched on, 12 available but off; with another value it is
        // neither.
        headState().superSpeedAvailable = d[4] == 17 || d[4] == 12;
        superSpeedEnabled = d[4] == 17;
        display->ShowSuperSpeedMode();
        break;
    case 149: {
        QString stan;
        switch (d[3]) {
        case 170: stan = QStringLiteral("0"); break;
        case 17: stan = QStringLiteral("1"); break;
        case 204: stan = QStringLiteral("2"); break;
        default: stan = QStringLiteral("error"); break;
        }
        display->SetSerwisNewXYCheckLockLabel(QStringLiteral("lock status: ") + stan);
        break;
    }
    case 150:
        display->SetSerwisNewXYProcessorInfoLabel(
            QStringLiteral("CPU Usage: ") + F(SLE16(d, 3) / 100.0) + QStringLiteral("\r\nCPU freq: ") +
            D(LE16(d, 5)) + QStringLiteral("\r\nreadout freq: ") + F(SLE16(d, 7) / 10.0));
        acknowledge = false;
        break;
    case 153: {
        const int seria = d[4];
        // Each frame carries four consecutive points of one series, and byte 3 is the block
        // number: block 2 fills indices 8 to 11. Series above 3 are dropped, though the frame is
        // still acknowledged.
        if (seria <= 3) {
            const int baza = 4 * d[3];
            for (int k = 0; k < 4; ++k)
                display->AddServiceNewXYPoint(seria, baza + k, LE16(d, 5 + 2 * k));
        }
        break;
    }
    case 155:
    case 157:
    case 159:
    case 161: {
        const float v = F32(d, 3);
        // NaN or infinity is passed on as 0, so the display gets a finite number.
        display->SetServiceNewXYOffset(std::isfinite(v) ? double(v) : 0.0);
        break;
    }
    case 163:
    case 165:
    case 167:
    case 169: {
        const float v = F32(d, 3);
        display->SetServiceNewXYScale(std::isfinite(v) ? double(v) : 0.0);
        break;
    }
    case 168: {
        std::array<std::uint8_t, 8> bajty;
        // Eight data bytes, 5 to 12, follow the 16-bit value in bytes 3 and 4, which is sent high
        // byte first, unlike the words of frame 174.
        std::copy(d + 5, d + 13, bajty.begin());
        m_links.eeprom2D()->AddEepromValues(std::uint16_t(U16(d, 3)), bajty);
        break;
    }
    case 174:
        m_links.calibrationManager()->receiveFrame(d[3], d[4], std::uint16_t(LE16(d, 5)),
                                                   std::uint16_t(LE16(d, 7)));
        break;
    default:
        break;
    }
    if (acknowledge)
        m_links.ack(TargetDSP, rozkaz);
}

void TDspDecoder::beamPosition(const std::uint8_t* d, IAdcDspDisplay& display,
                               const TAdcDspViewState& view)
{
    TXYServiceValues v;
    // The offset comes off before the sign correction: raw 65525 with offset 0 reads -10, and raw
    // 110 with offset 10 reads 100.
    v.X = beamValue(U16(d, 3) - headState().XY_Offset_X.load());
    v.Y = beamValue(U16(d, 5) - headState().XY_Offset_Y.load());
    v.delta_X = beamValue(U16(d, 7));
    v.delta_Y = beamValue(U16(d, 9));
    v.Moc_X = d[11];
    v.Moc_Y = d[12];
    // The globals get the uncalibrated values, and before the calibration check, so they are
    // updated even while no calibration is known.
    XY_X = v.X;
    XY_Y = v.Y;
    XY_Delta_X = v.delta_X;
    XY_Delta_Y = v.delta_Y;
    XY_Moc_X = v.Moc_X;
    XY_Moc_Y = v.Moc_Y;
    SignalQuality3D.set(TSignalQuality3D{d[13], d[14]});

    const TCaptureMode mode = activeCaptureMode.load();
    const double kx = headState().XY_Kalibracja_X.load();
    const double ky = headState().XY_Kalibracja_Y.load();
    // Guards the divisions below; a zero factor on either axis skips the label, the chart and the
    // beam calibration together.
    if (kx != 0.0 && ky != 0.0) {
        const double x1 = v.X / kx;
        const double y1 = v.Y / ky;
        // The second beam is the first plus the delta, scaled alike: X = 100, delta = 20 and k =
        // 10 give x1 = 10 and x2 = 12.
        const double x2 = x1 + v.delta_X / kx;
        const double y2 = y1 + v.delta_Y / ky;
        display.SetSerwisNewXYDataLabel(QStringLiteral("X1: ") + F(x1) + QStringLiteral("\r\nY1: ") + F(y1) +
                                        QStringLiteral("\r\nX2: ") + F(x2) + QStringLiteral("\r\nY2: ") +
                                        F(y2) + QStringLiteral("\r\nX sl: ") + D(v.Moc_X) +
                                        QStringLiteral("\r\nY sl: ") + D(v.Moc_Y));
        if (view.serviceNewXYChartRecording) {
            display.AddServiceNewXYCalibratedPoint(x1, y1, x2, y2);
            auto& licznik = headState().ZYLOdswiezWykres;
            // The chart gets every point but is repainted only once per kNewXYRepaintStep points;
            // the counter then starts again from zero.
            if ((licznik.fetch_add(1) + 1) % kNewXYRepaintStep == 0) {
                licznik.store(0);
                display.RepaintSerwisNewXYChart();
            }
        }
        if (mode == TCaptureMode::service && (view.serviceXYTab || view.serviceCalibration3DTab)) {
            m_links.beamCalibration()->SetBeamPositions(x1, y1, x2, y2);
            display.WyswietlXY_Serwis(v);
        }
    }

    const std::int64_t now = linkClock().nowMs();
    // Limits the display refresh to one per kXYDisplayIntervalMs, however fast frames arrive. The
    // time is also taken when no view wants the values, so a view just opened may wait up to one
    // interval.
    if (now - Linear3DRefreshCounter > kXYDisplayIntervalMs) {
        if ((mode == TCaptureMode::linear && view.linearXYTab) || view.offaxisFormOpen || mode == TCaptureMode::service)
            display.WyswietlXY();
        Linear3DRefreshCounter = now;
    }
}

void TDspDecoder::headInclination(const std::uint8_t* d, IAdcDspDisplay& display,
                                  const TAdcDspViewState& view)
{
    const int g0 = U16(d, 3), g1 = U16(d, 5), g2 = U16(d, 7);
    // Scales a reading to the span from frame 17: with offset 500 and range 300, g = 650 gives
    // 0.5. A range of zero or less gives 0, so without ranges y and z are both 0 and the preset
    // angles are published.
    const auto axis = [](int g, double offset, double range) {
        return range > 0.0 ? limitUnit((g - offset) / range) : 0.0;
    };
    const double x = axis(g0, headState().XYZ_Offset_X.load(), headState().XYZ_Zakres_X.load());
    const double y = axis(g1, headState().XYZ_Offset_Y.load(), headState().XYZ_Zakres_Y.load());
    const double z = axis(g2, headState().XYZ_Offset_Z.load(), headState().XYZ_Zakres_Z.load());

    // Preset "not computed"; its rotation reads -999 after the sign change.
    std::array<double, 2> kat{-999.0, 999.0};
    tiltAngles(x, y, z, kat);
    headState().XYZ_Kat.set(kat);

    const TCaptureMode mode = activeCaptureMode.load();
    // The angles are stored for each frame, but the service record only while its tab is open.
    // Head and optics records are shown together, so each call repeats the other one's last
    // values.
    if (mode == TCaptureMode::service && view.serviceXYZTab) {
        m_xyzHead.G0 = g0;
        m_xyzHead.G1 = g1;
        m_xyzHead.G2 = g2;
        m_xyzHead.Obrot = kat[0];
        m_xyzHead.Nachylenie = kat[1];
        display.WyswietlXYZ_Serwis(m_xyzHead, m_xyzOptics);
    }
    if (mode == TCaptureMode::linear && view.linearAccelerometerTab)
        display.WyswietlXYZ();
}

void TDspDecoder::opticsInclination(const std::uint8_t* d, IAdcDspDisplay& display,
                                    const TAdcDspViewState& view)
{
    const int g0 = value12(U16(d, 3)), g1 = value12(U16(d, 5)), g2 = value12(U16(d, 7));
    // 1024 counts make one unit, cut to 0.9999: 512 gives 0.5. The second and third readings swap
    // places here: y comes from g2 and z from g1.
    const double x = limitUnit(g0 / 1024.0);
    const double y = limitUnit(g2 / 1024.0);
    const double z = limitUnit(g1 / 1024.0);

    std::array<double, 2> kat{};
    // When the tilt cannot be computed the last stored angles stay valid and are shown again,
    // whereas headInclination publishes its -999 and 999 preset.
    if (tiltAngles(x, y, z, kat))
        headState().XYZ_Kat_optyka.set(kat);
    else
        kat = headState().XYZ_Kat_optyka.get();

    const TCaptureMode mode = activeCaptureMode.load();
    if (mode == TCaptureMode::service && view.serviceOpticsTab) {
        m_xyzOptics.G0 = g0;
        m_xyzOptics.G1 = g1;
        m_xyzOptics.G2 = g2;
        m_xyzOptics.Obrot = kat[0];
        m_xyzOptics.Nachylenie = kat[1];
        m_xyzOptics.Bateria = d[9];
        display.WyswietlXYZ_Serwis(m_xyzHead, m_xyzOptics);
    }
    if (mode == TCaptureMode::linear && view.linearAccelerometerTab)
        display.WyswietlXYZ();
}

} // namespace zyl
