/*
 * Describes the controls of one page as macro lists and turns each list into an enum and a
 * matching count. A list takes the name of another macro, X, and applies it to every row, so a
 * single row feeds the enumerator, the count and whatever else a user of the list expands from it.
 * Enumerators start at 0 and follow the row order, which lets them index arrays of the matching
 * size. Adding a control therefore means adding one row, with no number to keep in step. The list
 * macros stay defined after this header and, being macros, ignore the namespace.
 */
#pragma once
// The controls of the service page by name. The page has well over a hundred
// of them, mostly rows of number edits and buttons that send one frame each;
// the view builds them from these lists, the controller keeps their values
// and the two talk by these enums instead of by widget pointers. Each
// enumerator is the control's objectName.

#include <cstddef>

namespace zyl {

// Number edits: name, minimum, maximum, start value, decimals.
#define ZYL_SERVICE_EDITS(X)                                      \
    X(SerwisADCRejestrLaserRealSpinEdit, 0, 65535, 0, 0)           \
    X(SerwisADCRejestrObudowaRealSpinEdit, 0, 65535, 0, 0)         \
    X(SerwisADCEpromLaserRealSpinEdit, 0, 65535, 0, 0)             \
    X(SerwisADCEpromObudowaRealSpinEdit, 0, 65535, 0, 0)           \
    X(SerwisADCPoziomRealSpinEdit, 0, 65535, 0, 0)                 \
    X(SerwisADCCzasTrzymaniaRealSpinEdit, 0, 255, 0, 0)            \
    X(SerwisADCWidlyRealSpinEdit, 0, 255, 0, 0)                    \
    X(SerwisADCGrzanieWstepneRealSpinEdit, 0, 65535, 0, 0)         \
    X(SerwisLaserPRealSpinEdit, 0, 65535, 0, 0)                    \
    X(SerwisLaserDRealSpinEdit, 0, 65535, 0, 0)                    \
    X(SerwisADCPBSCoeffOldRealSpinEdit, 0.5, 1.5, 1.0, 1)          \
    X(SerwisZYLOffset1RealSpinEdit, 0, 65535, 0, 0)                \
    X(SerwisZYLOffset2RealSpinEdit, 0, 65535, 0, 0)                \
    X(SerwisZYLAmpl1RealSpinEdit, 0, 65535, 0, 0)                  \
    X(SerwisZYLAmpl2RealSpinEdit, 0, 65535, 0, 0)                  \
    X(SerwisZYLFazaRealSpinEdit, -10, 10, 0, 1)                    \
    X(AQBSignalSpinEdit, 0, 30000, 0, 0)                           \
    X(ALRCh1RealSpinEdit, 0, 65535, 0, 0)                          \
    X(ALRCh2RealSpinEdit, 0, 65535, 0, 0)                          \
    X(ASRCh1RealSpinEdit, 0, 65535, 0, 0)                          \
    X(ASRCh2RealSpinEdit, 0, 65535, 0, 0)                          \
    X(SerwisWersjaSNSystemRealSpinEdit, 0, 999999, 0, 0)           \
    X(SerwisWersjaSNADCRealSpinEdit, 0, 999999, 0, 0)              \
    X(SerwisBeamStrengthZeroRealSpinEdit, 0, 65535, 0, 0)          \
    X(SerwisBeamStrengthMinRealSpinEdit, 0, 65535, 0, 0)           \
    X(SerwisBeamStrengthMaxRealSpinEdit, 0, 65535, 0, 0)           \
    X(SerwisRamkaKomendaRealSpinEdit, 0, 255, 0, 0)                \
    X(SerwisRamkaDane1RealSpinEdit, 0, 65535, 0, 0)                \
    X(SerwisRamkaDane2RealSpinEdit, 0, 65535, 0, 0)                \
    X(SerwisWykresOdstepRealSpinEdit, 2, 100, 2, 0)                \
    X(SerwisWykresPunktyRealSpinEdit, 10, 200, 100, 0)

// Check boxes and radio buttons: name, ticked at start.
#define ZYL_SERVICE_CHECKS(X)                              \
    X(SerwisUstawieniaIgnorujPoziomCheckBox, false)          \
    X(SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox, false)  \
    X(SerwisPierwszePrzerwanieWiazkiCheckBox, false)         \
    X(DPShowServiceTabCheckBox, false)                       \
    X(DCShowServiceTabCheckBox, false)                       \
    X(CheckBox1, false)                                      \
    X(SerwisMeteoUsrednianieCheckBox, false)                 \
    X(FlagaAD5620CheckBox, false)                            \
    X(FlagaXC3S400CheckBox, false)                           \
    X(SerwisShowDataCheckBox, false)                         \
    X(SerwisTerminalWyswietlajDaneCheckBox, false)           \
    X(SerwisTerminalZapisDaneCheckBox, false)                \
    X(SerwisWykresWyswietlajWykresCheckBox, false)           \
    X(SerwisWykresZapisWykresCheckBox, false)                \
    X(SaveLogStabilizationAnd3DCheckBox, false)              \
    X(SerwisMonitorujCheckBox, false)                        \
    X(SerwisZapiszSniffCheckBox, true)                       \
    X(SerwisMonitorAutoStartCheckBox, false)                 \
    X(SerwisFiltrWyslaneCheckBox, true)                      \
    X(SerwisFiltrOdebraneCheckBox, true)                     \
    X(SerwisFiltrADCCheckBox, true)                          \
    X(SerwisFiltrDSPCheckBox, true)                          \
    X(SerwisFiltrSYSCheckBox, true)                          \
    X(SerwisFiltrCRCCheckBox, false)                         \
    X(SerwisFiltrDaneCheckBox, false)                        \
    X(SerwisFiltrRamkaPowitalnaCheckBox, false)              \
    X(SerwisRamkaADCRadioButton, true)                       \
    X(SerwisRamkaDSPRadioButton, false)                      \
    X(SerwisRamkaSYSRadioButton, false)

// Scroll bars and track bars: name, minimum, maximum, start position.
#define ZYL_SERVICE_SLIDERS(X)                        \
    X(SerwisUstawieniaWskaznikMaxScrollBar, 1, 255, 255) \
    X(SerwisUstawieniaWskaznikMinScrollBar, 0, 254, 0)   \
    X(SerwisMeteoUsrednianieScrollBar, 0, 50, 40)        \
    X(SerwisZYLOdswiezTrackBar, 0, 5, 0)

// Buttons.
#define ZYL_SERVICE_COMMANDS(X)              \
    X(SerwisWrocButton)                       \
    X(SerwisKoniecButton)                     \
    X(SerwisOdczytajUstawieniaRejestrButton)  \
    X(SerwisZapiszUstawieniaRejestrButton)    \
    X(OpenConfigFolderButton)                 \
    X(OpenDataFolderButton)                   \
    X(SerwisMeteoOnButton)                    \
    X(SerwisMeteoOffButton)                   \
    X(SerwisXYOnButton)                       \
    X(SerwisXYOffButton)                      \
    X(SerwisXYZOnButton)                      \
    X(SerwisXYZOffButton)                     \
    X(SerwisADCRejestrWpiszButton)            \
    X(SerwisADCEpromWpiszButton)              \
    X(SerwisADCRejestrEpromCzytajButton)      \
    X(SerwisADCParametryStabilizacjiButton)   \
    X(SerwisADCGrzanieWstepneButton)          \
    X(SerwisADCGrzanieWstepneONButton)        \
    X(SerwisADCGrzanieWstepneOFFButton)       \
    X(SerwisADCUstawStanButton)               \
    X(SerwisADCCzytajButton)                  \
    X(SerwisADCUstawFazeLasera0Button)        \
    X(SerwisADCUstawFazeLasera180Button)      \
    X(SerwisOdczytParametryPIDButton)         \
    X(SerwisZapisParametryPIDButton)          \
    X(SerwisADCPBSCoeffReadButton)            \
    X(SerwisADCPBSCoeffWriteButton)           \
    X(SerwisZYLOffsetButton)                  \
    X(SerwisZYLAmplButton)                    \
    X(SerwisZYLReadButton)                    \
    X(SerwisZYLWlaczButton)                   \
    X(SerwisZYLWylaczButton)                  \
    X(SerwisZYLWykresOnButton)                \
    X(SerwisOnLRButton)                       \
    X(SerwisZYLWykresOffButton)               \
    X(SerwisZYLOdczytFazaButton)              \
    X(SerwisZYLZapisFazaButton)               \
    X(SerwisOdczytStatystykiButton)           \
    X(ZYLResetLaserButton)                    \
    X(DaneZKolkaButton)                       \
    X(ALRWriteButton)                         \
    X(ASRWriteButton)                         \
    X(ALRASRReadButton)                       \
    X(SerwisWersjaSNSystemZapiszButton)       \
    X(SerwisWersjaSNADCZapiszButton)          \
    X(SerwisWersjaReadButton)                 \
    X(SerwisBeamStrengthZeroSetButton)        \
    X(SerwisBeamStrengthMinSetButton)         \
    X(SerwisBeamStrengthMaxSetButton)         \
    X(SerwisRamkaWyslijButton)                \
    X(SerwisRamkaWyczyscButton)               \
    X(SerwisTerminalWyczyscButton)

// Read-out labels.
#define ZYL_SERVICE_LABELS(X)                  \
    X(SerwisNazwaKatalogLabel)                  \
    X(Wsp3DUwagaLabel)                          \
    X(SerwisTemporaryLabel)                     \
    X(SerwisMeteoUsrednianieLabel)              \
    X(SerwisMeteoReadLabel)                     \
    X(SerwisUstawieniaWskaznikMaxValueLabel)    \
    X(SerwisUstawieniaWskaznikMinValueLabel)    \
    X(SerwisUstawieniaLambdaValueLabel)         \
    X(SerwisUstawieniaLambda2ValueLabel)        \
    X(SerwisBeamStrengthValueLabel)             \
    X(SerwisBeamStrengthZeroLabel)              \
    X(SerwisBeamStrengthMinLabel)               \
    X(SerwisBeamStrengthMaxLabel)               \
    X(SerwisWersjaSystemValueLabel)             \
    X(SerwisWersjaADCValueLabel)                \
    X(SerwisWersjaAVRValueLabel)                \
    X(SerwisWersjaBoardValueLabel)              \
    X(SerwisWersjaDSPValueLabel)                \
    X(SerwisWersjaSkyvaneValueLabel)            \
    X(SerwisFTDIDLLWersjaLabel1)                \
    X(SerwisCzasPracySystemuLabel)              \
    X(SerwisLiczbaUruchomienSystemuLabel)       \
    X(SerwisWykresAdc0ValueLabel)               \
    X(SerwisWykresAdc1ValueLabel)               \
    X(SerwisWykresAdc2ValueLabel)               \
    X(SerwisWykresAdc3ValueLabel)               \
    X(SerwisWykresAdc4ValueLabel)               \
    X(SerwisWykresParametrZValueLabel)          \
    X(SerwisWykresParametrK1ValueLabel)         \
    X(ZYLLabel)                                 \
    X(SerwisWykresStanValueLabel)               \
    X(SnifferLiczbaBledowCRCValueLabel)         \
    X(SerwisXYOdczytXDecLabel)                  \
    X(SerwisXYOdczytYDecLabel)                  \
    X(SerwisXYOdczytdeltaXDecLabel)             \
    X(SerwisXYOdczytdeltaYDecLabel)             \
    X(SerwisXYOdczytMocXDecLabel)               \
    X(SerwisXYOdczytMocYDecLabel)               \
    X(SerwisXYOdczytXHexLabel)                  \
    X(SerwisXYOdczytYHexLabel)                  \
    X(SerwisXYOdczytdeltaXHexLabel)             \
    X(SerwisXYOdczytdeltaYHexLabel)             \
    X(SerwisXYOdczytMocXHexLabel)               \
    X(SerwisXYOdczytMocYHexLabel)               \
    X(SerwisXYParametryWspXValueLabel)          \
    X(SerwisXYParametryWspYValueLabel)          \
    X(SerwisXYParametryOffsetXValueLabel)       \
    X(SerwisXYParametryOffsetYValueLabel)       \
    X(SerwisXYZOdczytG0DecLabel)                \
    X(SerwisXYZOdczytG1DecLabel)                \
    X(SerwisXYZOdczytG2DecLabel)                \
    X(SerwisXYZOdczytG0HexLabel)                \
    X(SerwisXYZOdczytG1HexLabel)                \
    X(SerwisXYZOdczytG2HexLabel)                \
    X(SerwisXYZOdczytObrotValueLabel)           \
    X(SerwisXYZOdczytNachylenieValueLabel)      \
    X(SerwisDSPXYZMinXLabel)                    \
    X(SerwisDSPXYZMaxXLabel)                    \
    X(SerwisDSPXYZMinYLabel)                    \
    X(SerwisDSPXYZMaxYLabel)                    \
    X(SerwisDSPXYZMinZLabel)                    \
    X(SerwisDSPXYZMaxZLabel)                    \
    X(SerwisXYZOptykaOdczytG0DecLabel)          \
    X(SerwisXYZOptykaOdczytG1DecLabel)          \
    X(SerwisXYZOptykaOdczytG2DecLabel)          \
    X(SerwisXYZOptykaOdczytG0HexLabel)          \
    X(SerwisXYZOptykaOdczytG1HexLabel)          \
    X(SerwisXYZOptykaOdczytG2HexLabel)          \
    X(SerwisXYZOptykaOdczytObrotValueLabel)     \
    X(SerwisXYZOptykaOdczytNachylenieValueLabel) \
    X(SerwisXYZOptykaOdczytBateriaValueLabel)

// Lists.
#define ZYL_SERVICE_LISTS(X)        \
    X(SerwisTerminalListBox)         \
    X(SerwisTerminalLicznikListBox)  \
    X(SerwisTerminalPoziomListBox)   \
    X(SerwisRamkaListBox)

// Keeps the first value of a row and drops the rest, so it fits rows of any length: the five-value
// row of SerwisWykresPunktyRealSpinEdit and the one-value row of SerwisRamkaListBox each become a
// name and a comma. C++ allows the comma left after the last enumerator.
#define ZYL_SERVICE_ENUMERATOR(name, ...) name,

// The values run from 0 for SerwisADCRejestrLaserRealSpinEdit to 30 for
// SerwisWykresPunktyRealSpinEdit. They depend on the row order, so a row inserted in the middle
// shifts those after it. Code that uses the names follows on the next build; a stored number would
// then mean another edit.
enum class TServiceEdit { ZYL_SERVICE_EDITS(ZYL_SERVICE_ENUMERATOR) };
// Check boxes and radio buttons share this enum, and so one array of ticked states in the
// controller, which casts the enumerator to std::size_t to index it. The enum does not show which
// radio buttons exclude each other. At the start only the ADC one of the three sender targets is
// ticked, and that row order should not be read as a priority.
enum class TServiceCheck { ZYL_SERVICE_CHECKS(ZYL_SERVICE_ENUMERATOR) };
// The ranges of the first two rows are offset by one, 1 to 255 for the maximum and 0 to 254 for
// the minimum, which leaves room for a minimum below the maximum at either end. The ranges
// themselves are not part of the enum; they are there only for code that expands the list.
enum class TServiceSlider { ZYL_SERVICE_SLIDERS(ZYL_SERVICE_ENUMERATOR) };
// Buttons have no start value, so their rows hold just a name. Being a scoped enum, it does not
// convert to an int or to another of these enums by itself, so a button cannot be passed where a
// label is expected.
enum class TServiceCommand { ZYL_SERVICE_COMMANDS(ZYL_SERVICE_ENUMERATOR) };
// Rows carry no start text, so a label's first content has to come from elsewhere. Many read-outs
// come in pairs, one row ending in DecLabel and one in HexLabel; they are separate enumerators,
// and setting one does not set the other.
enum class TServiceLabel { ZYL_SERVICE_LABELS(ZYL_SERVICE_ENUMERATOR) };
// The first three belong together: the controller clears them in one step. SerwisRamkaListBox is
// apart from them and has its own, shorter line limit at the end of this header.
enum class TServiceList { ZYL_SERVICE_LISTS(ZYL_SERVICE_ENUMERATOR) };

// Drops the whole row and leaves "+1", so a list expands to a sum. The leading 0 in the constants
// below starts that sum and keeps an empty list valid, with the count 0.
#define ZYL_SERVICE_COUNT(...) +1
// With 31 rows this is 0 +1 +1 and so on, giving 31, one more than the last enumerator. An array
// of this size has a place for every edit, and index 31 is already outside it.
inline constexpr std::size_t kServiceEditCount = 0 ZYL_SERVICE_EDITS(ZYL_SERVICE_COUNT);
// Radio buttons are counted too, since they are rows of the same list.
inline constexpr std::size_t kServiceCheckCount = 0 ZYL_SERVICE_CHECKS(ZYL_SERVICE_COUNT);
inline constexpr std::size_t kServiceSliderCount = 0 ZYL_SERVICE_SLIDERS(ZYL_SERVICE_COUNT);
inline constexpr std::size_t kServiceCommandCount = 0 ZYL_SERVICE_COMMANDS(ZYL_SERVICE_COUNT);
// Known at compile time, as inline constexpr, so it can be an array size or a template argument,
// and including the header in several sources defines it only once for the program.
inline constexpr std::size_t kServiceLabelCount = 0 ZYL_SERVICE_LABELS(ZYL_SERVICE_COUNT);
// Four rows give 4, so the valid indexes are 0 to 3.
inline constexpr std::size_t kServiceListCount = 0 ZYL_SERVICE_LISTS(ZYL_SERVICE_COUNT);

// The tabs of the page's notebooks whose showing matters to the logic.
enum class TServiceTab {
    // Stands for a tab that needs no handling of its own. As the first enumerator it is 0, so a
    // value-initialised TServiceTab is Other. The names here are written by hand, not made from a
    // list, so a new tab has to be added here and wherever tabs are told apart.
    Other,
    Meteo,          // SerwisMeteoTabSheet
    XY,             // SerwisXYTabSheet
    // A tab of its own beside XY, not another name for it; code meant for both has to test both.
    NewXY,          // SerwisNewXYTabSheet
    XYZ,            // SerwisXYZTabSheet
    Optics,         // SerwisOptykaTabSheet
    Settings,       // SerwisUstawieniaTabSheet
    ZYL,            // SerwisZYLTabSheet
    // When this tab is shown, the controller copies the filter boxes and the file box to the
    // sniffer's global flags, but leaves monitoring as it is.
    Sniffer,        // SerwisSnifferTabSheet
    // The object name starts with "Service" while the other tabs listed here start with "Serwis",
    // so a search by that prefix misses it.
    Calibration3D,  // ServiceCalibration3DTabSheet
};

// Lines a list keeps (the oldest goes first).
inline constexpr int kServiceTerminalLines = 200;   // terminal, counter and level lists
// When a list holding 20 lines gets another, the first one is dropped and 20 remain. The limit is
// separate from the terminal's, so changing one leaves the other alone.
inline constexpr int kServiceFrameListLines = 20;   // received frames of the sender tab

} // namespace zyl
