#pragma once
// Decoder of everything the head's main processor (target 176) sends: single
// distance samples, packed high-rate FFT and dynamic samples, the weather
// channel, and the replies to commands. It runs on the frame reader thread,
// stores into the head state (link/headstate.h) and core/global.h, wakes the
// waiting threads through the head events, and shows things only through the
// display sink below.

#include "link/headstate.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

namespace zyl {

// What the decoder shows on the main window and the service page. Every
// method is called on the frame reader thread; an implementation hands the
// work to the main thread: the identity and version displays queued, the
// others synchronously, in the order of the calls. The defaults do nothing.
class ISysDisplay {
public:
    virtual ~ISysDisplay() = default;

    // Queued.
    virtual void WyswietlNumerSystemu() {}
    virtual void WyswietlSkyvaneSystemNumber() {}
    virtual void WyswietlWersjaSystemu() {}
    virtual void WyswietlWersjaBoard() {}

    // Synchronous.
    virtual void WyswietlUstawieniaPID() {}
    virtual void WyswietlUstawieniaZYLWiazka() {}
    virtual void WyswietlCzasPracySystemu() {}
    virtual void WyswietlLiczbaUruchomienSystemu() {}
    virtual void WyswietlFazaZYL() {}
    // The configuration window's displays; nothing when it is not open.
    virtual void ShowOutputStd() {}
    virtual void ShowOutputStdHysteresis() {}
    virtual void ObliczOptykaData() {}

    // Service page edit boxes by component name (`SerwisXYZOptykaAdres1Edit`
    // ...): set a text, read the text typed in.
    virtual void PutText(const QString& komponent, const QString& tekst) {}
    virtual QString Tekst(const QString& komponent) { return {}; }

    // Service signal chart `SerwisZYLChart` with its series `ZYLSeries_X`.
    virtual void AddZYLSeriesPoint(double x, double y) {}
    virtual int ZYLSeriesCount() { return 0; }
    virtual void RemoveOldestZYLSeriesPoint(int n) {}
    virtual void RefreshServiceZYLChart() {}
    // One line into the signal-quality file (while it is open).
    virtual void StoreSignalQuality(const QString& linia) {}
    // The received bytes into the received-frame log (while it is open).
    virtual void ZapiszOdebraneDane(const QString& bufor) {}
};

// The program's display sink (a do-nothing one until the shell installs its
// own). Install before the frame reader starts; null restores the default.
ISysDisplay& sysDisplay();
void setSysDisplay(ISysDisplay* display);

// `ZaliczZdalnieSymulacja` of the running signal thread: the signal thread
// installs it while it runs and removes it (empty function) when it ends.
void setRemoteAcceptSimulation(std::function<void()> f);

class TSysDecoder {
public:
    struct Hooks {
        // Acknowledge a reply in the send table; default `PotwierdzRamke`.
        std::function<void(int cel, int rozkaz)> PotwierdzRamke;
        // Remote acceptance seen in a sample; default the running signal
        // thread's `ZaliczZdalnieSymulacja` (nothing when none runs).
        std::function<void()> ZaliczZdalnieSymulacja;
        // One option of a connector pin; default `DodajOpcjeDoPinu`.
        std::function<void(int nr_pinu, int nr_na_liscie, int nr_wybrany, const QString& tresc)>
            DodajOpcjeDoPinu;
    };

    explicit TSysDecoder(THeadState& state = headState());

    // Null: the program's sink (sysDisplay()).
    void setDisplay(ISysDisplay* display) { m_display = display; }
    // Empty members keep their defaults. Set before decoding starts.
    void setHooks(Hooks hooks);

    // One frame from the assembler: data[0] is the frame kind (0xAA, 0xAB,
    // 0xAC, 0xAD), data[2] the command, len the bytes valid in data. A frame
    // too short for its command is dropped and counted.
    void Decode(const std::uint8_t* data, int len);

    // Frames dropped because they were shorter than their command needs.
    std::uint64_t rejected() const { return m_rejected; }

private:
    ISysDisplay& display() const { return m_display ? *m_display : sysDisplay(); }
    void acknowledge(int rozkaz);

    void singleSample(const std::uint8_t* d, int rozkaz);
    void fftSample(const std::uint8_t* d, int rozkaz);
    void dynamicSample(const std::uint8_t* d, int rozkaz);
    void status73(const std::uint8_t* d);
    void weatherFrame(const std::uint8_t* d);
    void calibrationBlock(const std::uint8_t* d);
    void opticsAddress(const std::uint8_t* d);
    void opticsMemory(const std::uint8_t* d);
    void zylChart(const std::uint8_t* d);
    void pinOption(const std::uint8_t* d);
    void calibrationDates(const std::uint8_t* d, bool czujniki);
    void operatorWeather(const std::uint8_t* d);
    // Publishes the sample record and the status word; predkoscWsp 0: no
    // velocity reference. High-rate samples clear the zeroing counter,
    // single samples count it down.
    void publishSample(double wartosc, int rozkaz, int poziom, std::int32_t flaga,
                        double predkoscWsp, bool wysokaCzestotliwosc);

    THeadState& m_state;
    ISysDisplay* m_display = nullptr;
    Hooks m_hooks;
    std::uint64_t m_rejected = 0;
};

} // namespace zyl
