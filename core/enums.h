#pragma once
// Enumerations shared by the pages, the acquisition threads, the settings and
// the measurement files. The numeric values are stored in files and settings
// and sent to the head, so order and values must never change.
//
// Unscoped on purpose: the value names (`_ISO_2014`, `_w_przod`, ...) are used
// unqualified throughout the program, as the stored names were designed.

#include <cstdint>

namespace zyl {

// Accuracy standard of a positioning evaluation (item index of the report's
// standard choice).
enum TNorma : int {
    _ISO_2014, _ISO_1997, _VDI, _VDI_2617, _Kestrova, _NMTBA, _BSI, _PN81,
    _JIS, _JIS2, _ASME, _GB
};

// Device status message of the status bar.
enum TTyp_Komunikat : int {
    _brakbledu,
    _error_polaczenie,
    _error_glowica_on,
    _error_stabilizacja,
    _warning_stabilizacja,
    _error_predkosc,
    _error_sygnal,
    _warning_sygnal,
    _error_zeeman,
    _error_predkosc_sygnal,
    _error_rotary_present,
    _error_rotary_link,
    _error_overheat
};

// Measured quantity.
enum TTyp_Pomiar : int { _dystans, _dystans3d, _predkosc, _kat, _wollaston };

// Measured machine axis.
enum TOs_Pomiar : int { _os_X, _os_Y, _os_Z };

// 3D mode of the head.
enum TTyp_Pomiar_3D : int { _none, _3d, _xyz };

// Mode of the flatness-map page.
enum TTyp_Pomiar_Rownoleglosc : int { _plaskosc, _rownoleglosc, _prostopadlosc, _brak };

// Quantity shown on the dynamic page.
enum TTyp_Dynamic : int {
    _dynamic_dystans, _dynamic_predkosc, _dynamic_przyspieszenie, _dynamic_kat,
    _dynamic_wollaston
};

// Sample rate of a dynamic recording; the value is the rate in hertz.
enum TSampleRate : std::int32_t {
    _50Hz = 50,
    _100Hz = 100,
    _200Hz = 200,
    _500Hz = 500,
    _1kHz = 1000,
    _2kHz = 2000,
    _5kHz = 5000,
    _10kHz = 10000,
    _20kHz = 20000,
    _50kHz = 50000,
    _100kHz = 100000
};

// State of the laser (reported by the head).
enum TStanLasera : int {
    _Start,
    _Wygrzewanie_wstepne,          // pre-heating
    _Grzanie_lasera,               // laser heating
    _Wlaczona_petla_stabilizacji,  // stabilisation loop on
    _Stabilna_praca_pomiar,        // stable, measuring
    _Programowanie                 // programming
};

// Averaging level of 3D straightness.
enum TStraightness3DAvg : int { _s3d_avg_low, _s3d_avg_normal, _s3d_avg_high };

// Result of the straightness optics sign calibration.
enum TStraightnessCalibrationSign : int { _scs_undefined, _scs_plus, _scs_minus };

// States of the point capture state machine.
enum TPomiar_Akcja : int {
    _pomiar_reset,
    _pomiar_start,
    _pierwszy_ruch,
    _pierwsze_naciagniecie,
    _pierwsze_naciagniecie_powrot,
    _wjazd_w_okno,
    _zaliczenie_punktu,
    _detekcja_ruchu,
    _wyjazd_z_okna,
    _zalicz_punkt_zdalnie
};

// Direction of the current approach.
enum TKierunek_Pomiar : int { _w_przod, _w_tyl };

// Positioning method. One byte wide: the configuration keeps a 32-bit number
// and only its low byte selects the method; other values select no method.
enum TPozycjonowanie_Metoda : std::uint8_t {
    _poz_liniowa, _poz_pendulum, _poz_pielgrzym_eff, _poz_pielgrzym_std
};

// Straightness optics / method.
enum TProstoliniowosc_Metoda : int { _prost_katowa, _prost_wollaston, _prost_3d, _prost_pitch };

// Flatness map method.
enum TMapa_Plaskosci_Metoda : int { _mapa_koperta, _mapa_siatka, _mapa_koperta_rozszerzona };

// FFT capture method.
enum TFFT_Metoda : int { _fft_pojedynczy, _fft_ciagly };

// Head link in use.
enum TTyp_Polaczenie : int { _polacz_usb, _polacz_bt, _brak_polaczenia };

// ---------------------------------------------------------------------------
// Checked conversion of stored integers (settings, files, head frames): a cast
// alone would let any number become an "enumeration value".

template <class E> struct EnumRange;  // first and last value of a contiguous enum

#define ZYL_ENUM_RANGE(E, FIRST, LAST)                         \
    template <> struct EnumRange<E> {                          \
        static constexpr int first = static_cast<int>(FIRST);  \
        static constexpr int last = static_cast<int>(LAST);    \
    }
ZYL_ENUM_RANGE(TNorma, _ISO_2014, _GB);
ZYL_ENUM_RANGE(TTyp_Komunikat, _brakbledu, _error_overheat);
ZYL_ENUM_RANGE(TTyp_Pomiar, _dystans, _wollaston);
ZYL_ENUM_RANGE(TOs_Pomiar, _os_X, _os_Z);
ZYL_ENUM_RANGE(TTyp_Pomiar_3D, _none, _xyz);
ZYL_ENUM_RANGE(TTyp_Pomiar_Rownoleglosc, _plaskosc, _brak);
ZYL_ENUM_RANGE(TTyp_Dynamic, _dynamic_dystans, _dynamic_wollaston);
ZYL_ENUM_RANGE(TStanLasera, _Start, _Programowanie);
ZYL_ENUM_RANGE(TStraightness3DAvg, _s3d_avg_low, _s3d_avg_high);
ZYL_ENUM_RANGE(TStraightnessCalibrationSign, _scs_undefined, _scs_minus);
ZYL_ENUM_RANGE(TPomiar_Akcja, _pomiar_reset, _zalicz_punkt_zdalnie);
ZYL_ENUM_RANGE(TKierunek_Pomiar, _w_przod, _w_tyl);
ZYL_ENUM_RANGE(TPozycjonowanie_Metoda, _poz_liniowa, _poz_pielgrzym_std);
ZYL_ENUM_RANGE(TProstoliniowosc_Metoda, _prost_katowa, _prost_pitch);
ZYL_ENUM_RANGE(TMapa_Plaskosci_Metoda, _mapa_koperta, _mapa_koperta_rozszerzona);
ZYL_ENUM_RANGE(TFFT_Metoda, _fft_pojedynczy, _fft_ciagly);
ZYL_ENUM_RANGE(TTyp_Polaczenie, _polacz_usb, _brak_polaczenia);
#undef ZYL_ENUM_RANGE

// True when v names a value of E.
template <class E>
constexpr bool isEnumValue(long long v)
{
    return v >= EnumRange<E>::first && v <= EnumRange<E>::last;
}

// The sample rates are not contiguous.
template <>
constexpr bool isEnumValue<TSampleRate>(long long v)
{
    switch (v) {
    case _50Hz: case _100Hz: case _200Hz: case _500Hz: case _1kHz: case _2kHz:
    case _5kHz: case _10kHz: case _20kHz: case _50kHz: case _100kHz:
        return true;
    default:
        return false;
    }
}

// v as E, or `fallback` when v names no value of E.
template <class E>
constexpr E toEnum(long long v, E fallback)
{
    return isEnumValue<E>(v) ? static_cast<E>(v) : fallback;
}

} // namespace zyl
