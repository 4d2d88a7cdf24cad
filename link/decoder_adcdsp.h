#pragma once
// Decoders of the 16-byte replies of the head's ADC board (target 173) and
// DSP (target 213).
//
// They run on the frame reader thread: they store into the program-wide head
// values, set Ack_Event for every frame, acknowledge commands in the send
// table and hand the service displays and the service-mode objects what they
// need through the interfaces below. Every interface has a default that does
// nothing; the shell and the service page install the real ones.

#include "core/material.h"

#include <QtCore/QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zyl {

// Head values decoded here that the program-wide state does not declare.
extern std::atomic<bool> Flaga_AD5620;
extern std::atomic<bool> Flaga_Xlinx_Version;

// ---------------------------------------------------------------- service values
// Snapshots of what a service display shows; the decoder fills one and hands
// it over, so a queued display never reads a half-written set.

struct TLaserStateValues {  // ADC 1
    int Blad_Temperatura_Obudowy = 0;
    int Blad_Stabilizacji = 0;
    int Temperatura_Obudowa = 0;
    int Temperatura_Laser = 0;
    int Sygnal_Referencyjny = 0;
    int ZYL = 0;   // laser flag (byte 13)
    int Z = 0;     // bit 0 of byte 11
    int K1 = 0;    // bit 1 of byte 12
    int Stan = 0;  // byte 14
};

struct TAdcTemperatureSettingsValues {  // ADC 4
    int Eprom_Laser = 0;
    int Eprom_Obudowa = 0;
    int Rejestr_Laser = 0;
    int Rejestr_Obudowa = 0;
};

struct TAdcSettingsValues {  // ADC 8
    int Grzanie_Wstepne = 0;
    int Zakres_Regulacji = 0;
    int Stala_Czasowa = 0;
    int Zmiana_Jednostkowa = 0;
    int Poziom = 0;
    int Widly = 0;
    int Czas_Trzymania = 0;
};

struct TXYServiceValues {  // DSP 1
    int X = 0;
    int Y = 0;
    int delta_X = 0;
    int delta_Y = 0;
    int Moc_X = 0;
    int Moc_Y = 0;
};

struct TXYZServiceValues {  // DSP 2 (head) and DSP 50 (optics)
    int G0 = 0;
    int G1 = 0;
    int G2 = 0;
    double Obrot = 0.0;       // rotation, degrees
    double Nachylenie = 0.0;  // inclination, degrees
    int Bateria = 0;          // optics only: battery byte
};

// What the decoders must know of the windows. The shell keeps it current on
// the main thread; the decoders read it on the reader thread.
struct TAdcDspViewState {
    bool serviceXYTab = false;              // SerwisXYTabSheet active
    bool serviceCalibration3DTab = false;   // ServiceCalibration3DTabSheet active
    bool serviceXYZTab = false;             // SerwisXYZTabSheet active
    bool serviceOpticsTab = false;          // the fourth tab of SerwisPageControl active
    bool linearXYTab = false;             // LinioweXYTabSheet active
    bool linearAccelerometerTab = false;   // LinioweAkcelerometrTabSheet active
    bool offaxisFormOpen = false;          // OffaxisForm exists
    bool serviceNewXYChartRecording = false;  // CheckBox2 of the XY tab ticked
};

// The service page, the live display and the configuration window as the
// decoders see them. "sync" marks calls that are shown before the decoder
// goes on (the shell should block until shown); the rest are queued.
// Texts are complete; methods for the configuration window do nothing while
// that window does not exist.
class IAdcDspDisplay {
public:
    virtual ~IAdcDspDisplay() = default;

    virtual TAdcDspViewState viewState() const { return {}; }

    // ADC board
    virtual void WyswietlStanLaser(const TLaserStateValues&) {}                              // sync
    virtual void WyswietlUstawieniaADCTemperatura(const TAdcTemperatureSettingsValues&) {} // sync
    virtual void WyswietlUstawieniaADC(const TAdcSettingsValues&) {}                      // sync
    virtual void WyswietlLambda() {}          // Lambda, Lambda2
    virtual void WyswietlUstawieniaXY() {}    // XY_Offset_*, XY_Kalibracja_*
    virtual void WyswietlUstawieniaXYZ() {}   // XYZ_G*_min/max, XYZ_Offset_*, XYZ_Zakres_*
    virtual void UstawienieWskaznikowSygnaluPomiarowegoSerwis() {}  // Zakres_Wskaznik_*
    virtual void WyswietlNumerADC() {}        // Nr_ADC
    virtual void WyswietlWersjaADC(int /*WyswietlWersjaADC_Value*/) {}
    virtual void WyswietlWersjaAVR(int /*WyswietlWersjaAVR_Value*/) {}
    virtual void ShowMidlevel() {}            // sync; MidLevel
    virtual void SetSerwisTemporaryLabel(const QString&) {}
    virtual void SetServiceADCPBSCoeff(double) {}
    // SerwisBeamStrengthValueLabel, ...ZeroLabel, ...MinLabel, ...MaxLabel
    virtual void SetServiceBeamStrength(const QString& /*value*/, const QString& /*zero*/,
                                       const QString& /*min*/, const QString& /*max*/) {}

    // DSP
    virtual void WyswietlWersjaDSP(int /*WyswietlWersjaDSP_Value*/) {}
    virtual void SetServiceXY3DFreq(int) {}
    virtual void SetServiceXY3DFiltrationCoeff(int) {}
    virtual void SetServiceNewXYFlip3D(bool) {}
    virtual void ShowSuperSpeedMode() {}      // sync; superSpeedAvailable/Enabled
    virtual void SetSerwisNewXYCheckLockLabel(const QString&) {}
    virtual void SetSerwisNewXYProcessorInfoLabel(const QString&) {}
    // Point (x, y) added to SerwisNewXY<series+1>LineSeries, series 0..3.
    virtual void AddServiceNewXYPoint(int /*series*/, double /*x*/, double /*y*/) {}
    virtual void SetServiceNewXYOffset(double) {}
    virtual void SetServiceNewXYScale(double) {}
    // Same text into the service page's beam data label and the 3D
    // calibration page's values label.
    virtual void SetSerwisNewXYDataLabel(const QString&) {}
    // The next point (x = last x of the first series + 1, or 0) of the four
    // series, the values in order X1, Y1, X2, Y2.
    virtual void AddServiceNewXYCalibratedPoint(double, double, double, double) {}
    virtual void RepaintSerwisNewXYChart() {}
    virtual void WyswietlXY_Serwis(const TXYServiceValues&) {}  // sync
    virtual void WyswietlXY() {}  // sync; XY_X, XY_Y, XY_Delta_*, XY_Moc_*, XY_Kalibracja_*
    // Head and optics inclination fields together.
    virtual void WyswietlXYZ_Serwis(const TXYZServiceValues& /*head*/,
                                    const TXYZServiceValues& /*optics*/) {}  // sync
    // XYZ_Kat into the accelerometer tab of the live display; after a head
    // frame it may be queued, after an optics frame it is sync.
    virtual void WyswietlXYZ() {}
};

// ---------------------------------------------------------------- service-mode objects
// The image of the DSP's EEPROM (Eeprom2D). id 0xFFFF starts an image whose
// size is in values[0] (low) and values[1]; any other id appends the eight
// bytes. The implementation must keep the image within its size: both come
// from the head.
class IEeprom2D {
public:
    virtual ~IEeprom2D() = default;
    virtual void AddEepromValues(std::uint16_t id, const std::array<std::uint8_t, 8>& values) = 0;
};

// The transfer manager of the detector calibration table, owned by the
// beam calibration controller.
// Frame 255 / device 255 opens a table, 254 / 255 ends it, any other frame
// adds a point; point indices come from the head and must be checked.
class ICalibrationCommunicationManager {
public:
    virtual ~ICalibrationCommunicationManager() = default;
    virtual void receiveFrame(std::uint32_t frameID, std::uint32_t DeviceId,
                              std::uint16_t word1, std::uint16_t word2) = 0;
};

// The beam positions for the beam calibration controller: the measured beam
// at (x1, y1), the reference beam at (x2, y2), both valid; the measured
// beam's observers are notified after both are stored.
class IMeasurementBeamCalibration {
public:
    virtual ~IMeasurementBeamCalibration() = default;
    virtual void SetBeamPositions(double x1, double y1, double x2, double y2) = 0;
};

// Where the decoders' calls go. Installed from any thread; a decoder takes a
// reference for the duration of one call, so an object replaced meanwhile
// lives until that call ends.
class TAdcDspLinks {
public:
    using TAckFn = std::function<void(int cel, int rozkaz)>;

    // Acknowledges through the send table (PotwierdzRamke); the rest do nothing.
    TAdcDspLinks();

    void setAck(TAckFn ack);  // empty: the send table again
    void setDisplay(std::shared_ptr<IAdcDspDisplay> display);
    void setEeprom2D(std::shared_ptr<IEeprom2D> eeprom);
    void setCalibrationManager(std::shared_ptr<ICalibrationCommunicationManager> manager);
    void setBeamCalibration(std::shared_ptr<IMeasurementBeamCalibration> controller);

    void ack(int cel, int rozkaz) const;
    std::shared_ptr<IAdcDspDisplay> display() const;
    std::shared_ptr<IEeprom2D> eeprom2D() const;
    std::shared_ptr<ICalibrationCommunicationManager> calibrationManager() const;
    std::shared_ptr<IMeasurementBeamCalibration> beamCalibration() const;

private:
    mutable std::mutex m_mx;
    TAckFn m_ack;
    std::shared_ptr<IAdcDspDisplay> m_display;
    std::shared_ptr<IEeprom2D> m_eeprom;
    std::shared_ptr<ICalibrationCommunicationManager> m_calibration;
    std::shared_ptr<IMeasurementBeamCalibration> m_beam;
};

// The program's links, used by decoders built without their own.
TAdcDspLinks& adcDspLinks();

// ---------------------------------------------------------------- decoders

// ADC board replies (OdczytDanychADC).
class TAdcDecoder {
public:
    explicit TAdcDecoder(TAdcDspLinks& links = adcDspLinks()) : m_links(links) {}
    // `data`: a whole 16-byte frame (start byte, target, command, payload, CRC).
    void Decode(const std::uint8_t* data);

private:
    TAdcDspLinks& m_links;
};

// DSP replies (OdczytDanychDSP). Keeps the time of the last beam display and
// the last inclination fields; the service charts' repaint counter is the
// head state's ZYLOdswiezWykres, shared with the main-processor decoder.
class TDspDecoder {
public:
    explicit TDspDecoder(TAdcDspLinks& links = adcDspLinks()) : m_links(links) {}
    void Decode(const std::uint8_t* data);

    // Least time between two beam displays (WyswietlXY): more than this.
    static constexpr std::int64_t kXYDisplayIntervalMs = 30;
    // The service XY chart is repainted on every tenth recorded frame.
    static constexpr int kNewXYRepaintStep = 10;

private:
    void beamPosition(const std::uint8_t* d, IAdcDspDisplay& display, const TAdcDspViewState& view);
    void headInclination(const std::uint8_t* d, IAdcDspDisplay& display, const TAdcDspViewState& view);
    void opticsInclination(const std::uint8_t* d, IAdcDspDisplay& display,
                           const TAdcDspViewState& view);

    TAdcDspLinks& m_links;
    std::int64_t Linear3DRefreshCounter = 0;  // ms tick of the last XY display
    TXYZServiceValues m_xyzHead;          // the head's inclination fields as last decoded
    TXYZServiceValues m_xyzOptics;        // the optics' inclination fields as last decoded
};

} // namespace zyl
