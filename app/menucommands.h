#pragma once
// The commands of the main window's menus Edit, Measurement, CNC and View,
// of a few menu-page buttons and of controls shared by the measurement pages,
// with the shell routines they and the pages use: visibility of the
// manual-acceptance buttons, the report's machine list, the sign reversal of
// stored deviations, the trimming of a stored run, the state picture of the
// straightness sign calibration, the owner-draw of the report's result grid,
// and the weather-station and optics data switches.
//
// TMenuCommands holds the form and carries every command; one lives as a
// child of the main window (ConnectMenuCommands creates it and connects the
// menu items). A command that needs a page routine or sets a page's control
// calls it through IPageCommands on the page that has it (a page not built
// yet has none: nothing happens); dialogs of later layers are hooks that
// stay empty until those layers fill them.
//
// Main thread only.

#include "app/page.h"
#include "core/enums.h"
#include "core/poskonfig.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QPainter;
class QPalette;
class QWidget;

namespace zyl {

class TCykl;
class TExtStringGrid;
class TMachineList;
class TMainForm;
class TPage;
struct TDane_Maszyna;
struct TGridDrawState;

// ---------------------------------------------------------------- page side

// The page routines the commands call. A page class that has them inherits
// this as well as TPage; every routine does nothing by default.
class IPageCommands {
public:
    virtual ~IPageCommands() = default;

    // Positioning (pages 3 to 5).
    virtual void PozycjonowanieTabelaPomiarStart() {}
    virtual void PozycjonowanieRaportWyswietlWyniki() {}
    // The report's standard (an index of STANDARD_NAMES); -1: the page has none.
    virtual int PozycjonowanieRaportNorma() const { return -1; }
    // Refills the report's machine list from MachineList.
    virtual void WyswietlListeMaszyn() {}
    // The View menu's deviation-table mark.
    virtual void TabelaOdchylek(bool widoczna) { (void)widoczna; }
    // Velocity (page 6).
    virtual void WykresPredkoscWyswietl(bool zachowajZoom) { (void)zachowajZoom; }
    // Straightness (pages 7 to 9).
    virtual void ProstoliniowoscTabelaPomiarStart() {}
    virtual void ProstoliniowoscUstawTypKorekty() {}
    virtual void ProstoliniowoscPrzegladanie() {}
    virtual void WykresProstoliniowoscWyswietl(int cykl, bool zachowajZoom)
    {
        (void)cykl;
        (void)zachowajZoom;
    }
    // The straightness page serving page 10 (line mode): select the method
    // item (0 angular; the parallelism/squareness combo index + 1), lock the
    // method combo, reset the end-point fit, remember the base length and
    // open the browse view on Cykl_Wyswietlany.
    virtual void MeasureMapLine(int methodItem) { (void)methodItem; }
    // Puts down the straightness optics button of this correction type
    // (1 QV1, 2 left VX2, 3 right VX2) and sets ProstoliniowoscTypKorekty.
    virtual void SetStraightnessOpticsButton(int typKorekty) { (void)typKorekty; }
    // Enables or disables the straightness page's method combo.
    virtual void EnableStraightnessMethodChoice(bool on) { (void)on; }
    // Flatness, parallelism and squareness (page 10).
    virtual void MapaPlaskosciStart(bool restart) { (void)restart; }
    virtual void PomiarMapaPlaskosciKasuj(int linia) { (void)linia; }
    // Whether some line of the flatness map holds a measured point.
    virtual bool Is_PomiarMapaPlaskosci_OK() const { return false; }
    // Builds the squareness frame inside MapaPlaskosciPanel.
    virtual void SquarenessStart() {}
    // Vibration (page 11).
    virtual void SetFftMethod(TFFT_Metoda metoda) { (void)metoda; }
    virtual void WykresFFTWyswietl(bool zachowajZoom, bool oblicz)
    {
        (void)zachowajZoom;
        (void)oblicz;
    }
    virtual void FFTPrzegladanie() {}
    // Three-axis test (page 14).
    virtual bool Is_PomiarMPS_OK(int os) { (void)os; return false; }
    virtual void WykresMPSWyswietl(bool doPrzodu, bool doTylu)
    {
        (void)doPrzodu;
        (void)doTylu;
    }
    // Dynamic recording (page 15).
    virtual void DynamicPrzegladanie() {}
    // Straightness analysis (page 19): frees its frame and the reference.
    virtual void ReleaseStraightnessAnalysis() {}

    // Controls the commands set; a page shows them its own way.
    // The manual acceptance button and the time acceptance's progress bar
    // (velocity page 6, straightness pages 7 to 9; the time label and edit
    // are hidden then).
    virtual void ZaliczenieWidoczne(bool przycisk, bool postepCzasu)
    {
        (void)przycisk;
        (void)postepCzasu;
    }
    // Straightness: the operator ticked an acceptance item of the Measurement
    // menu (0 automatic, 1 timed, 2 manual); the page keeps it as its own.
    virtual void AcceptanceChosen(int metoda) { (void)metoda; }
    // View menu: the values table (velocity), the time chart (vibration),
    // the pictogram tab instead of the measurement tab (continuous pages).
    virtual void TabelaWartosci(bool widoczna) { (void)widoczna; }
    virtual void WykresCzasowy(bool widoczny) { (void)widoczny; }
    virtual void PokazPiktogram(bool piktogram) { (void)piktogram; }
    // Straightness: the sign calibration's state picture (a PNG name).
    virtual void PokazStatusKalibracjiZnaku(const QString& obrazek) { (void)obrazek; }
    // Flatness (page 10): both axis choices vertical (true) or horizontal.
    virtual void UstawOsiePionowe(bool pionowe) { (void)pionowe; }
    // Flatness before a squareness start: the method list with its item
    // (the choice enabled, no change signal), then the squareness layout (parameters, start, sigma, elevation and
    // status bar hidden; the compensation table button shown).
    virtual void UstawMetodyProstopadlosci(const QStringList& metody, int wybrana)
    {
        (void)metody;
        (void)wybrana;
    }
    virtual void UkladProstopadlosci() {}
    // Vibration (page 11): the measuring times offered and the one chosen.
    virtual void UstawCzasyFFT(const QStringList& timings, int wybrany)
    {
        (void)timings;
        (void)wybrany;
    }
    // Three-axis test (page 14): the directions ticked for the chart.
    virtual bool WyswietlDoPrzodu() const { return false; }
    virtual bool WyswietlDoTylu() const { return false; }
};

// ---------------------------------------------------------------- hooks

// Dialogs the commands open. The first group has the program's own dialogs
// as defaults (tests script them); the second belongs to later layers and
// does nothing while empty.
struct TMenuCommandHooks {
    std::function<bool(TDane_Maszyna&, QWidget*)> DaneMaszynaOn;
    std::function<bool(int norma, QWidget*)> DaneMaszynaBladOn;
    std::function<bool()> PunktyOn;
    std::function<bool()> DlugoscPodstawkaOn;
    std::function<bool(int& poczatek, int& koniec)> PrzytnijWynikiOn;
    // The weather-station thread (default: link/meteothread.h).
    std::function<bool()> OdczytMeteoOn;
    std::function<bool()> OdczytMeteoOff;
    // The path dialogs (default: app/dialogs/pathdialogs.h): the continuous
    // tests' on pages 16 and 18, GcodesOn on the others.
    std::function<void()> GcodesOn;
    std::function<void()> DPGcodesOn;
    std::function<void()> TabelaKompensacjiOn;
    // The compensation on/off dialog. Empty: the program's own
    // (app/dialogs/onoffprogram.h).
    std::function<void()> OnOffCompensationFormOn;
    // The compensation table of the straightness pages (7 to 9). Empty: the
    // program's own window (app/compensation/straightnesscompensation.h).
    std::function<void()> TabelaKompensacjiProstoliniowoscOn;
    // The straightness sign-calibration dialog run modally; its result.
    // Empty: the program's own dialog (app/dialogs/straightnessoptics.h).
    std::function<TStraightnessCalibrationSign()> StraightnessSignCalibration;
    // The live readings the sign calibration waits for, where no page reads
    // the head (the browse view of a map's line): On switches them on for
    // the dialog and gives true when it did, Off switches them off after it.
    // Empty: the signal thread and the head's sample frames.
    std::function<bool()> SignCalibrationReadingsOn;
    std::function<void()> SignCalibrationReadingsOff;
    // The sign buttons' handlers of the live display, called from code
    // (true: "+"). Empty: the settings reader's hook of the same meaning.
    std::function<void(bool plus)> DisplaySign;
    // The open dialog's file name cut to its folder (squareness start).
    std::function<void()> TrimOpenFileName;
};

// ---------------------------------------------------------------- headless routines

// The sign calibration's state picture: "StatusError" while no display sign
// was ever chosen, "StatusOK" for a known sign, else "StatusUndefined".
QString SignCalibrationStatusPicture(TStraightnessCalibrationSign sign);

// Replaces the main list of run 0 by a new list holding its points
// poczatek..koniec (Dystans, Xa, Xr). False, and nothing changed, when there
// is no run 0 or the range is not inside the list or not poczatek < koniec.
// The transverse lists and the other runs stay.
bool TrimFirstCycle(TCykl& cykl, int poczatek, int koniec);

// Refills `combo` with the machine names of `lista` and selects the name it
// showed before, or item 0 when that name is gone. Never throws; the change
// signals are not emitted.
void WyswietlListeMaszyn(QComboBox* combo, const TMachineList* lista);

// The vibrometer clock list of the dynamic page (index = the value sent).
inline constexpr int kVibrometerItems = 16;
inline constexpr int kVibrometerDefault = 2;  // "25 MHz"
const std::array<const char*, kVibrometerItems>& VibrometerClocks();
void FillVibrometer(QComboBox* combo);

// The configuration the positioning commands write: KonfRotary while
// Is_Rotary_Pomiar is set, else KonfPoz (created when missing).
TPozycjonowanieKonfiguracja& ActiveConfiguration();

// ---------------------------------------------------------------- report result grid

struct TResultCellStyle {
    bool pogrubiona = false;
    QColor tlo;
    QColor tekst;
};

// Colours and weight of a cell of the positioning report's result grid.
// `znacznik`: the cell carries a mark (a value beyond its tolerance).
TResultCellStyle PositioningReportResultsStyle(int kolumna, int wiersz, bool skupiona, bool znacznik,
                                                   const QPalette& paleta);
// The owner-draw: fills the cell and draws its text centred on one line.
void PozycjonowanieRaportWynikiStringGridDrawCell(TExtStringGrid& grid, QPainter* painter, int kolumna,
                                                  int wiersz, const QRect& rect, const TGridDrawState& stan);
// Installs that owner-draw on `grid` (the default drawing is switched off).
void SetReportResultsDrawing(TExtStringGrid* grid);

// ---------------------------------------------------------------- weather and optics data switches

// What the switches use; an empty member gets the program's own routine.
struct TServiceDataLink {
    std::function<bool(int, int, int, int)> SendFrame;  // WysylanieRamka
    std::function<bool()> OdczytMeteoOn;
    std::function<bool()> OdczytMeteoOff;
};

// Frames 176/121 and 176/70, then the weather-station thread; false when the
// thread could not be started.
bool SerwisMeteoOnButtonClick(const TServiceDataLink& lacze = {});
// The weather-station thread asked to end, then frames 176/122 and 176/71.
bool SerwisMeteoOffButtonClick(const TServiceDataLink& lacze = {});
void SerwisXYOnButtonClick(const TServiceDataLink& lacze = {});    // 176/88
void SerwisXYOffButtonClick(const TServiceDataLink& lacze = {});   // 176/89
void SerwisXYZOnButtonClick(const TServiceDataLink& lacze = {});   // 176/93
void SerwisXYZOffButtonClick(const TServiceDataLink& lacze = {});  // 176/94
// Weather station, XY and XYZ data off: what stopping all transmissions
// switches off.
void StopServiceData(const TServiceDataLink& lacze = {});

// ---------------------------------------------------------------- the commands

class TMenuCommands : public QObject, public IPositioningMenu {
    Q_OBJECT
public:
    // A child of `form`; installs itself as the positioning menu.
    explicit TMenuCommands(TMainForm& form);
    ~TMenuCommands() override;

    TMainForm& form() const { return m_form; }
    TMenuCommandHooks& hooks() { return m_hooks; }

    // ------------------------------------------------ Edit
    void DaneMaszynyMenuItemClick();
    void DopuszczalneBledyMaszynMenuItemClick();
    void TabelaPomiarowMenuItemClick();
    void PunktyPozycjonowaniaMenuItemClick();
    void DlugoscPodstawkaMenuItemClick();
    void ProstopadloscMenuItemClick() {}
    // Trims run 0 of Cykl to the range the operator gives; then the FFT or
    // dynamic page browses its result again. With no run there is nothing to
    // trim and no window opens. True when the run was trimmed.
    bool PrzytnijPomiarMenuItemClick();

    // ------------------------------------------------ Measurement
    // Toggles: the check mark is inverted, then applied. The ...ApplyEdits
    // routines apply the mark as it is (a menu click has inverted it).
    void KorekcjaWartosciMenuItemClick();
    void ApplyValueCorrection();
    void StopCyklMenuItemClick();
    void ApplyStopCycle();
    void AutomatycznaZmianaZnakuMenuItemClick();
    void ApplyAutomaticSignChange();
    void KasujNajazdMenuItemClick();
    void ApplyClearApproach();
    // Radio groups: the item is checked (the others of its group go off).
    void AutomatyczneZaliczenieMenuItemClick();
    void KonfiguracjaAZPMenuItemClick();
    void CzasoweZaliczenieMenuItemClick();
    void ReczneZaliczenieMenuItemClick();
    void PunktyAutomatycznieMenuItemClick();
    // `odUzytkownika`: chosen in the menu (opens the point list window), not
    // set from code.
    void PunktyListaMenuItemClick(bool odUzytkownika = false);

    // ------------------------------------------------ CNC
    void GenerujTraseMenuItemClick();
    void OnOffCompensationMenuItemClick();
    void TabelaKompensacjiMenuItemClick();

    // ------------------------------------------------ View (toggles)
    void PokazPiktogramMenuItemClick();
    void ApplyShowPictogram();
    void TabelaOdchylekMenuItemClick();
    void ApplyDeviationTable();
    void TabelaWartosciMenuItemClick();
    void ApplyValueTable();
    void WszystkieCykleMenuItemClick();
    void ApplyAllCycles();
    void PredkoscSredniaMenuItemClick();
    void ApplyAverageVelocity();
    void WykresCzasowyMenuItemClick();
    void ApplyTimeChart();
    void PozycjaKursorMenuItemClick();

    // ------------------------------------------------ menu page
    void DSBitBtnClick();
    // Opens the squareness measurement on page 10; nothing happens while that
    // page is not built (false).
    bool ProstopadloscBitBtnClick();
    void StrzalkaLewoBitBtnClick();
    void StrzalkaPrawoBitBtnClick();

    // ------------------------------------------------ page controls
    void StraightnessAnalysisMenuButtonClick();
    void StraightnessOpticsConfigPngBitBtnClick();
    void StraightnessSignCalibrationPngBitBtnClick();
    void OsPierwszaWyborPionowaRadioButtonClick() { OsPionowaLubPozioma(0); }
    void OsDrugaWyborPoziomaRadioButtonClick() { OsPionowaLubPozioma(1); }
    // 0: both vertical buttons checked, 1: both horizontal ones; then the
    // flatness page restarts.
    void OsPionowaLubPozioma(int os);
    // Queues 176/183 (index, 0) for a clock item 0..15; no selection sends
    // nothing.
    void WibrometrComboBoxChange(int index);
    void EndPointFittingMenuItemClick();
    void LeastSquaresMenuItemClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void WyswietlDoPrzoduCheckBoxClick();
    void ProstoliniowoscOdchylkaClick();

    // ------------------------------------------------ shared routines
    void ZaliczeniePunktuOn();
    void WyswietlListeMaszyn();
    // Returns the name of the picture shown.
    QString StraightnessChangeSignCalibrationStatus(TStraightnessCalibrationSign sign);
    double GetMainFormWidthScale() const;
    // Negates the stored deviations of Cykl; the window's IsReversedErrorSign := true.
    void ReverseErrorSign();

    // ------------------------------------------------ weather and optics data
    bool SerwisMeteoOnButtonClick();
    bool SerwisMeteoOffButtonClick();
    void SerwisXYOnButtonClick();
    void SerwisXYOffButtonClick();
    void SerwisXYZOnButtonClick();
    void SerwisXYZOffButtonClick();
    void StopServiceData();
    TServiceDataLink lacze() const;

    // ------------------------------------------------ menu state
    bool zaznaczone(const QString& nazwa) const;
    // Check marks from the settings store, and back.
    void MenuFromSettings();
    void MenuToSettings() const;

    // IPositioningMenu
    bool isChecked(TPositioningMenuItem item) const override;
    void run(TPositioningMenuItem item) override;

private:
    QAction* item(const QString& nazwa) const;
    void przelacz(const QString& nazwa);
    void zaznacz(const QString& nazwa);
    // The page routines of the page on screen when it is one of `numery`,
    // else of the first of them that has them; null when none has.
    IPageCommands* strona(std::initializer_list<TPage::Id> numery) const;
    // The page routines of every page of `numery` that has them.
    std::vector<IPageCommands*> strony(std::initializer_list<TPage::Id> numery) const;
    void positioningSigns(bool dostepne) const;
    void displayStatus() const;
    // An acceptance item ticked (0 automatic, 1 timed, 2 manual): it is the
    // straightness page's own while that page is shown, otherwise the
    // positioning configuration's. `positioning`: set from that
    // configuration, whatever page is shown.
    void chooseAcceptance(int metoda, bool positioning);
    IPageCommands* straightnessShown() const;

    TMainForm& m_form;
    TMenuCommandHooks m_hooks;
};

// The commands object of `form`, or null before ConnectMenuCommands.
TMenuCommands* PoleceniaMenu(TMainForm& form);
// Creates the commands object (once), makes the toggle items checkable with
// their marks from the settings store, and connects every menu item and the
// menu page's dynamic-straightness and squareness buttons to their commands.
// The service page's data switches call the Serwis... commands themselves.
TMenuCommands& ConnectMenuCommands(TMainForm& form);

// The pop-up menu a grid shows while value correction is on (null: none).
QMenu* ContextMenus(const QWidget* widget);
// Gives `grid` that pop-up menu (null: its default context menu again).
void setPopupMenu(QWidget* grid, QMenu* popup);

} // namespace zyl
