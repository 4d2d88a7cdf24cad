/*
 * Gives storage and start values to the program-wide variables that global.h declares extern, and
 * adds one function that reduces text to ASCII letters, digits and underscores. Pages, worker
 * threads and dialogs exchange state through these variables, and a reader sees the start value
 * until the first store. An atomic makes a single load or store indivisible but ties no two
 * variables together, so values that must match need a Guarded holder or a hand-over flag.
 */
#include "core/global.h"

namespace zyl {

// Works on its own copy, unit by unit, so an empty text stays empty. In "Oś 1.5" the ś, the space
// and the dot each become '_', giving "O__1_5". Different texts can end up equal: "a-b" and "a.b"
// both give "a_b", so the result is no unique key.
QString RemoveSpecChar(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // The ranges are spelled out because Unicode tests such as QChar::isLetter() would also
        // keep accented letters.
        const char16_t u = c.unicode();
        const bool keep = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'a' && u <= u'z') || u == u'_';
        if (!keep)
            c = u'_';
    }
    return out;
}

// Program and language
QString Katalog_Glowny;
QString Jezyk_ID = QStringLiteral("en");
QString SciezkaDoLogo;
QString Nazwa_Urzadzenia;
std::atomic<bool> Is_Symulacja{false};
std::atomic<bool> Is_System{false};
// The three low bytes are equal, 0xDD or 221 each, so the grey is the same in RGB and BGR order.
std::int32_t clLightGray = 0x00DDDDDD;
bool checkForUpdate = false;
QString urlUpdate;
QString squarenessOpenPath;

// Measurement selection
std::atomic<int> activePageMeasurementIndex{0};
std::atomic<bool> Is_Pomiar_Start{false};
std::atomic<TTyp_Pomiar> Typ_Pomiar{_dystans};
std::atomic<TOs_Pomiar> Os_Pomiar{_os_X};
std::atomic<TTyp_Pomiar_3D> Typ_Pomiar_3D{_none};
TOs_Pomiar MPS_os = _os_X;
std::atomic<bool> Is_Rotary_Pomiar{false};
std::atomic<bool> Pozycjonowanie_Pozycjonowanie_Prostoliniowosc{false};
std::atomic<bool> PozycjonowaniePonownaKorekcjaWartosci{false};
TTyp_Pomiar_Rownoleglosc typ_pomiaru_rownoleglosc = _brak;
bool rownoleglosc = false;
std::atomic<bool> Is_cyrkulacja{false};
std::atomic<bool> DynamicStraightness{false};
bool NewMeasurement = true;
std::int32_t deadpath = 0;
std::int32_t deadpathsign = 0;
std::atomic<TTyp_Komunikat> Typ_Komunikat{_error_polaczenie};
std::atomic<bool> Stabilizacja_warning{false};
bool is_komunikat_visible = false;
std::int32_t prostoliniowosc_domierzany_punkt = -1;

// Display settings
std::atomic<std::uint8_t> Usrednianie{0};
std::atomic<std::uint8_t> Usrednianie3D{5};
std::atomic<bool> Rozszerzona_Precyzja{false};
bool noref = true;
// The two limits are separate atomics: a reader that loads both during a change can pair a new
// minimum with the old maximum.
std::atomic<std::int32_t> Zakres_Wskaznik_Min{0};
std::atomic<std::int32_t> Zakres_Wskaznik_Max{1};
std::atomic<std::int32_t> DPDisplaySign{1};
std::atomic<std::int32_t> DP3DDisplaySign{1};

// Head readings and link counters
std::atomic<std::int32_t> XY_X{0};
std::atomic<std::int32_t> XY_Y{0};
std::atomic<std::int32_t> XY_Delta_X{1000};
std::atomic<std::int32_t> XY_Delta_Y{2000};
std::atomic<std::int32_t> XY_Moc_X{25};
std::atomic<std::int32_t> XY_Moc_Y{25};
std::atomic<bool> superSpeedEnabled{false};
// A change that depends on the old value belongs in update(): get() followed by set() takes the
// lock twice and can overwrite a store made in between.
Guarded<TSignalQuality3D> SignalQuality3D;
std::atomic<std::int32_t> CRCError{0};
std::atomic<std::uint32_t> skyvane_reconnect_time{0};
std::atomic<bool> skyvane_reconnect_status{false};

// Frame sniffer and signal recording
std::atomic<bool> SniffMonitor{false};
std::atomic<bool> SniffZapis{true};
std::atomic<bool> SniffAutoStart{false};
std::atomic<bool> SniffFiltrWyslane{true};
std::atomic<bool> SniffFiltrOdebrane{true};
std::atomic<bool> SniffFiltrADC{true};
std::atomic<bool> SniffFiltrDSP{true};
std::atomic<bool> SniffFiltrSYS{true};
std::atomic<bool> SniffFiltrDane{false};
std::atomic<bool> SniffFiltrCRC{false};
std::atomic<bool> SniffFiltrRamkaPowitalna{false};
std::atomic<bool> Nagrywaj{false};

// Straightness, flatness and squareness
TStraightnessDistanceCoordinate StraightnessDistanceCoordinate;
std::atomic<std::int32_t> ProstoliniowoscTypKorekty{0};
std::atomic<std::int32_t> ProstoliniowoscZnakKorekrty{1};
bool ProstoliniowoscPierwszeUruchomienie = true;
TStraightnessCalibrationSign ProstoliniowoscCalibrationSign = _scs_undefined;
bool PierwszeUruchomienieProstoliniowosciKatowe = true;
bool PierwszeUruchomienieProstoliniowosciWollaston = true;
std::int32_t ProstoliniowoscMetodaZaliczaniaPunktow = 0;
std::int32_t ProstoliniowoscOdliczanie = 0;
std::int32_t ProstoliniowoscCzasUsredeniania3D = 3;
std::int32_t Prostoliniowosc_Liczba_Cykl = 1;
std::atomic<TStraightness3DAvg> straightness3DAvg{_s3d_avg_normal};
std::atomic<bool> measurement3DWithInterferometer{true};
std::atomic<bool> WlaczUsrednianie3D{true};
std::atomic<double> usredniana_wartosc_x_3d{0.0};
std::atomic<double> usredniana_wartosc_y_3d{0.0};
std::atomic<double> usrednianie_x_3d{0.0};
std::atomic<double> usrednianie_y_3d{0.0};
std::atomic<bool> Flaga_Przerwanej_Wiazki_Prost_3D{false};
double wspOptykiQV1ZPomiaru = 0.0;
double old_dlugosc_podstawki = 0.0;
double old_dlugosc_podstawki_wczytaj_plik = 0.0;
std::int32_t PunktX0 = 0;
std::int32_t PunktX1 = 0;
std::int32_t PunktY0 = 0;
std::int32_t PunktY1 = 0;
double MinimumZone = 0.0;
QList<double> FlatnessReportListXValues;
QList<double> FlatnessReportListYValues;
QList<QList<double>> FlatnessReportTable;

// Electronic level
std::atomic<bool> IsTiltorConnected{false};
std::atomic<bool> IsTiltorMeasurement{false};
std::atomic<double> TiltorAngleInSek{0.0};
std::atomic<bool> TiltorError{false};

// Rotary device and rotary axes
std::atomic<bool> Is_Rotary_Kalibracja{false};
std::atomic<double> wartosc_kalibracja{0.0};
std::atomic<double> wartosc_r{30.0};
std::atomic<double> wartosc_b{0.0};
std::atomic<double> wartoscKata{0.0};
std::atomic<double> wartoscKata2{0.0};
std::atomic<double> poziomSygnaluBrisk{0.0};
std::atomic<std::int32_t> briskLagTest{0};
TOffAxisParameters OffAxisParameters;

// Dynamic and FFT recordings (the buffers are zero-initialised static storage)
std::atomic<TTyp_Dynamic> DynamicWyswietlanie{_dynamic_dystans};
std::atomic<TSampleRate> SampleRate{_1kHz};
std::atomic<double> poprzednia_wartosc{0.0};
std::atomic<double> sample_wartosc{0.0};
std::atomic<std::int32_t> wartosc_osx{0};
std::atomic<bool> dynamic_przegladanie_wynikow{false};
std::atomic<bool> dynamic_typ_polaczenia{false};
std::atomic<double> OldDynamicMartwyCzas{0.0};
// Buffer writes made before a store to this atomic are visible to a thread that loads the stored
// value; a plain bool would not give that order.
std::atomic<bool> analiza_ramki_dynamic{true};
std::atomic<bool> analiza_danych_dynamic{false};
// Takes 160667 * 8 = 1285336 bytes, so pass it by reference. The elements are not atomic, and
// operator[] of std::array does not check the index, so 160667 is already outside.
TBufor_Dynamic Read_Bufor_Dynamic{};
std::atomic<std::int32_t> Read_Index_Dynamic{0};
std::atomic<std::int32_t> Read_Event_Dynamic{0};
// The member initialisers of the sample type make each slot start as X = 0, Y = 0, valid = true;
// the valid flag alone therefore does not tell a recorded point from an unused slot.
TDynamic3DBuffer Dynamic3DBuffer{};
std::atomic<std::int32_t> ReadIndexDynamic3D{0};

// Continuous tests
std::atomic<bool> DPErrorIsToHigh{false};
std::atomic<double> DP3DX{0.0};
std::atomic<double> DP3DY{0.0};

// Three-axis (MPS) chart
std::vector<std::vector<std::vector<TPoint3d>>> wspolrzedneMPS1;
std::vector<std::vector<std::vector<TPoint3d>>> wspolrzedneMPS2;
double px = 0.0;
double py = 0.0;
double pz = 0.0;

// Service
bool XYZOptykaKalibracjaTest = true;

} // namespace zyl
