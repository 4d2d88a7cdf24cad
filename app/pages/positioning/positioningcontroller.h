#pragma once
// The logic of page 3 (the step positioning test): opening the page for a
// linear or rotary axis, the start, next, repeat and new test, the end of a
// test, the status texts, the files, and the capture view the positioning
// capture of the signal thread talks to. It holds no widget: what the
// operator sees changes through the signals below (TPozycjonowanieView
// shows them), and the few states the logic reads back (which controls are
// shown, the digits, the 1D/3D choice) are kept here. The start and second
// point are read from their edits through a source the page installs;
// without one the values last shown are used.
//
// The store behind the capture is TPositioningStore over the main
// window's Punkty and Cykl. When the capture ends the test on the point it
// is about to store, the end (targets mirrored back, the pilgrim extra
// target removed, the redraw) waits until that point is stored, so the point
// is computed from the targets the test ran on.
//
// Frames to the head go through the main window's sender; what else reaches
// outside is in TPositioningPageHooks. Main thread only.

#include "app/menucommands.h"
#include "app/pages/pagerun.h"
#include "core/enums.h"
#include "link/capture_positioning.h"
#include "link/signalthread.h"
#include "measure/positioning/pointstore.h"
#include "ui/dialogs/punkty.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;

namespace zyl {

class TMainForm;
class TPage;
class TPositioningReportPage;
class TRecentFileList;
struct TPositioningFileStores;
struct TFileKind;
struct TExportKind;

// A caption without its unit: everything from the first "[" on removed.
QString UsunJednostkiZeStringa(const QString& tekst);

// The slope of a transverse profile removed by the straightness statistic
// kind (0 the end points p0/p1, 1 least squares); a fit that cannot be made
// leaves the profile as it is.
void levelProfile(const TPunkt& zrodlo, TPunkt& cel, int rodzaj, int p0, int p1);

// What the page calls outside itself; an empty member gets the program's own
// routine (or nothing where there is none yet), tests put recorders in.
struct TPositioningPageHooks {
    std::function<bool()> signalOn;          // OdczytSygnaluOn
    std::function<bool()> signalAccept;      // OdczytSygnaluZalicz (manual accept)
    std::function<bool()> weatherOn;           // OdczytMeteoOn (after 176/121, 176/70)
    std::function<void()> weatherReset;        // ZerujMeteoMinMax
    std::function<void()> weatherFinish;      // ZakonczPomiarMeteoMinMax
    // Zero the display (IO_Zerowanie). Empty: the rotary device's zero
    // frame, the head's skip counter, the zeroing frames and the USB purge.
    std::function<void()> zeroing;
    std::function<void(int ms)> czekaj;      // the start's pause after the poll frame
    // The capture's beep, event processing and settle pause; null: the
    // program's (appCaptureServices).
    ICaptureServices* uslugi = nullptr;
    std::function<void(int)> rotarySetAveraging;  // TRotary.SetAveraging
    // The value-correction dialog (PodajZadanaOn): the target confirmed or
    // edited by the operator.
    std::function<double(double)> askTarget;
    // Draws a picture of the picture library; empty: the library's own.
    std::function<void(QLabel*, const QString&)> showMetafile;
    // The report page (page 4): its first run in the browse view (after a
    // file was opened or saved), its report view, and leaving to the menu.
    // Empty: the report page's routine of that name when it has one as an
    // invokable method; leaving to the menu falls back to the page's own.
    std::function<void()> reportFirstCycle;
    std::function<void()> raport;
    std::function<void()> menu;
    // The MPS page's start (page 14) after an MPS axis; empty: its invokable
    // "MPSStart" when there is one.
    std::function<void(bool)> threeAxisStart;
};

// The controls whose visibility or state the logic sets (and partly reads).
enum class TPositioningControl {
    StartButton,
    ZeroButton,
    AcceptButton,
    MenuButton,
    TypeCombo,
    TypeLabel,
    StartEdit,
    SecondEdit,
    StartLabel,
    SecondLabel,
    DigitsSelector,
    MessageLabel,
    AveragingBar,
    AveragingLabel,
    BatteryImage,
    BatteryLabel,
    OvertravelLabel,
    SearchingLabel,
    WindowLabel,
    AcceptedLabel,
    DirectionImage,
    NextButton,
    RepeatButton,
    SignPlus,
    SignMinus,
    MpsButton,  // enters the MPS three-axis test (linear axis, MPS mode off)
    CycleMenuButton,  // the cycle panel's Menu: leaves the page as MenuButton does
    Grids,  // the three deviation grids
    Count
};

class TPozycjonowanieController : public QObject, public IPositioningCaptureView, public IPositioningStartPoint {
    Q_OBJECT
public:
    explicit TPozycjonowanieController(TMainForm& form, QObject* parent = nullptr);
    ~TPozycjonowanieController() override;

    void setHooks(TPositioningPageHooks hooks);
    const TPositioningPageHooks& hooks() const { return m_hooks; }
    // Where the start and second point are read from: as shown (display
    // unit), and in base units with the conversion for a point changed
    // there (without that read, the points shown are converted).
    void setStartPointSource(std::function<std::pair<double, double>()> zrodlo,
                             std::function<std::pair<double, double>(const std::function<double(double)>&)> bazowe = {});
    // The capture step of page 3 (the page registers it).
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }
    TMainForm& form() const { return m_form; }

    // ------------------------------------------------ opening and the test
    void AfterPagesCreated(TPage& strona);
    void MenuPozycjonowanieBitBtnClick();
    void RotaryBitBtnClick();
    void UstawPomiarRotary(bool rotary);
    // The unit in the captions of the displays and the start points; again
    // after a language reload, whose captions name millimetres.
    void ShowUnitCaptions();
    void PozycjonowanieStart(bool zeroing);
    void PozycjonowaniePomiarStartButtonClick();
    void PozycjonowaniePomiarZaliczenieButtonClick();
    void PozycjonowanieKorygujWartoscMenuItemClick();
    // `przycisk`: the operator pressed Next (the capture's automatic next
    // cycle passes false).
    void PozycjonowanieCyklNastepnyButtonClick(bool przycisk = true);
    void PozycjonowanieCyklPowtorzButtonClick();
    void PozycjonowanieCyklNowyButtonClick();
    void PozycjonowanieKoniecKonfiguracja(bool reset);
    // After a signal error, no test on (the page's run ended an interrupted
    // one first, as at Stop): unsaved runs stay; otherwise the page opens
    // afresh for its axis kind.
    void Restart();
    // After every status check of the signal thread: a test the check
    // stopped (signal, head) ends here as at Stop.
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }
    // The saved-check: Yes saves (staying when the save does not happen),
    // No discards, Cancel stays.
    bool Is_PozycjonowanieZapis_OK();
    void PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(int kierunek);
    void PozycjonowanieTypPomiaruComboBoxChange();
    void PozycjonowaniePomiarMenuButtonClick();
    void PozycjonowanieCyklRaportButtonClick();
    void PozycjonowanieCyklPrzegladajButtonClick();
    // The operator chose 1D (0) or 3D (1).
    void chooseMeasurementType(int indeks);
    // Sets the 1D/3D selector without its change handler (the report page
    // after a file).
    void setMeasurementType(int indeks) { setTypeIndex(indeks); }
    // The measured-value display (samples of other pages are ignored).
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w);
    // The interval timer's part of each tick: the averaging bar, and at 0
    // the Start and accept buttons.
    void MicrosecondStep(int pozostalo);
    // Space and Enter of the main window.
    void SpaceKey();
    void Enter();

    // ------------------------------------------------ menus, status, units
    void UstawMenu();
    TRecentFileList* RecentList();
    void UstawJednostki();
    // The digits and their upper limit as the window's unit routine set the
    // selector (it sets every page's by name).
    void takeDigitSelector(int cyfry, int maksimum);
    void WyswietlanieStatus();
    // Texts of the status bar's four panels.
    QString StatusPanel(int i) const;
    // The live chart's x axis: point numbers (true) or positions.
    void PozycjonowanieNumerPunktuMenuItemClick();
    void PozycjonowanieDystansMenuItemClick();
    // After the Y-axis dialog of the live chart.
    void yAxisRangeChanged();
    // A click in column `kolumna` of a deviation grid.
    void PozycjonowanieOdchylkaStringGridMouseUp(int kolumna);
    void PozycjonowanieOdchylkaStringGridSzerokosc();
    void WykresPozycjonowanieWyswietlanieOsie();

    // ------------------------------------------------ what other code sets (menu commands)
    // The manual accept button as the acceptance mode and a running test give.
    void showAcceptButton(bool widoczny);
    // The start and second point edits (a target list makes them read-only).
    void enableStartPointEdits(bool dostepna);
    void enableSignButtons(bool dostepne);
    // The live display's sign (true: "+"), shown on this page's pair;
    // nothing else changes.
    void showSign(bool plus);
    void showDeviationGrids(bool widoczne);
    // The pictogram instead of the live chart.
    void showPictogramTab(bool widoczny);
    // The deviation grid's popup while value correction is on.
    void setValueCorrection(bool wlaczona);
    // The rotary device's battery level (percent) beside the message; the
    // picture changes only with the level's index.
    void RefreshRotaryBatteryInfo(int poziom);
    int rotaryBatteryIndex() const { return m_bateriaIndeks; }

    // ------------------------------------------------ files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    bool OdczytDanych(const QString& path, bool dodaj);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);

    // ------------------------------------------------ IPositioningStartPoint
    void SetStartPoints(double start, double drugi) override;
    void SetStartPointsInBase(double start, double drugi, int unit) override;
    void PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange() override;

    // ------------------------------------------------ IPositioningCaptureView (the capture)
    int LiczbaCykli() const override;
    int PointCount() const override;
    double Punkt(int n) const override;
    bool Menu(TPositioningMenuItem item) const override;
    bool MinusSign() const override;
    int MikroSekunda_Licznik() const override;
    void SetMicrosecondCounter(int v) override;
    bool MicrosecondTimerActive() const override;
    void StopMicrosecondTimer() override;
    void StartAveraging(int msl, bool automatyczne) override;
    void PomiarPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k, double x, double X, double Y) override;
    void PomiarPozycjonowanieKasujPunkt(int c, int n) override;
    void AddTargetPoint(double dystans) override;
    void WykresPozycjonowanieDodajPunkt(int c, int n, TKierunek_Pomiar k) override;
    void WykresPozycjonowanieUsunPunktPunkt(int c, int n, TKierunek_Pomiar k) override;
    void WykresPozycjonowanieWyswietl(bool automatyczny) override;
    void WykresPozycjonowanieWyswietlanieTytul(int c, int n) override;
    void PozycjonowanieStop(bool reset) override;
    void PozycjonowanieNastepnyCykl() override;
    void PozycjonowaniePomiarZerowanieButtonClick() override;
    void LinioweParametryZnakPlusSpeedButtonClick() override;
    void LinioweParametryZnakMinusSpeedButtonClick() override;
    void ShowLabel(TPositioningLabel e, bool widoczna) override;
    void ShowTargetPoint(std::optional<double> zadana) override;
    void WyswietlanieKierunekPomiar(TKierunek_Pomiar k) override;
    void RestoreDefaultCursor() override;
    void PozycjonowaniePomiarZaliczenieButton(bool widoczny) override;
    void HideZeroButton() override;
    void LearntRunTurned(double leftOut) override;
    void LearntRunTooShort() override;
    void PressNotTaken(TPressRefusal why, double reading, double target) override;

    // ------------------------------------------------ state
    TPositioningStore& Store() { return *m_store; }
    // The digit count of the displays (the selector's tag).
    int Cyfry() const { return m_cyfry; }
    // The targets are in the head's coordinates (a test runs or was cut off).
    bool MeasurementRunning() const { return m_pageRun.active(); }
    // The standard pilgrim method's extra target is in the list.
    bool ExtraTarget() const { return m_extraTarget; }
    bool isShown(TPositioningControl k) const { return m_widoczna[std::size_t(k)]; }
    bool isEnabled(TPositioningControl k) const { return m_dostepna[std::size_t(k)]; }
    // The cycle panel (after a test) instead of the measuring buttons.
    bool showsCyclePanel() const { return m_panelCykli; }
    // 3D selected (with the transverse components).
    bool is3D() const { return m_typ3D; }
    // The start and second point as the edits hold them (display unit).
    std::pair<double, double> startPoints() const;
    // The same in base units (mm, arcseconds) from the display unit `u`: a
    // point still as it was set from base units is that very value, not its
    // display rounded and converted back.
    std::pair<double, double> startPointsInBase(TDystans_Unit u) const;

    // One capture step; a test ended inside it is ended after it.
    void MeasurementStep(TMeasurementState& s, TPositioningCapture& pomiar);

Q_SIGNALS:
    void controlVisible(zyl::TPositioningControl k, bool widoczna);
    void controlEnabled(zyl::TPositioningControl k, bool dostepna);
    void controlText(zyl::TPositioningControl k, const QString& tekst);
    void controlToolTip(zyl::TPositioningControl k, const QString& tekst);
    void measuredValueShown(double wartosc);
    void targetValueShown(double wartosc);
    void digitsChanged(int cyfry);
    // The points in the display unit, and the base values they come from.
    void startPointsShown(double start, double drugi, double startBase, double drugiBase);
    void signShown(bool plus);
    // The unit in the captions, angle display, and the name of the x axis.
    void unitsShown(const QString& jednostka, bool katSekundy, const QString& nazwaOsi);
    void measurementTypeShown(int indeks);
    void transverseTabsShown(bool widoczne);
    void cyclePanelShown(bool cykle);
    // The chart tab in front, its first (main axis) tab selected.
    void chartTabShown();
    void pictogramShown(bool widoczny);
    void pictureShown(const QString& nazwa);
    void batteryPictureShown(const QString& nazwa);
    void directionShown(zyl::TKierunek_Pomiar k);
    void averagingStarted(int maksimum);
    void averagingPosition(int pozycja);
    void statusShown(const QStringList& panele);
    void valueCorrectionMenu(bool wlaczona);
    void axisKindShown(bool pointNumber);
    // The live charts and grids: a point of run c at target p, its removal,
    // everything again, the title and the axis captions.
    void chartPointAdded(const zyl::TCykl& cykl, int c, int p, zyl::TKierunek_Pomiar k);
    void chartPointRemoved(int p, zyl::TKierunek_Pomiar k);
    void chartRedrawn(const zyl::TCykl& cykl, bool automatyczny, bool yMinAuto, bool yMaxAuto);
    void chartTitleShown(int c, int n);
    // The date the titles name (the file's own for a file on screen).
    void chartDateShown(const QString& data);
    void chartAxesShown();
    void gridWidthsSet(int szerokoscScrollbar);

private:
    static std::shared_ptr<ICaptureStep> makeCaptureStep(TPozycjonowanieController& c);
    // The stopped page: the end of a test that ran (after the point in
    // hand), or the page shown again after one.
    void FinishMeasurement();
    // The run that ended took a point: the linear method's run is the last
    // cycle, the other methods fill all cycles side by side.
    bool runTookPoint() const;
    // Forgets the run that took no point (its cycle); true when no measured
    // cycle is left, so the page waits for Start again.
    bool forgetEmptyRun();
    // A new test of the kind just chosen: one cut off without its end gives
    // its targets back first, the runs go, the page starts afresh; the type
    // list is open again when `typeChoice`.
    void startAnew(bool typeChoice);
    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    void Zerowanie();
    // The service data switches with this window's frame sender.
    TServiceDataLink lacze() const;
    void SerwisMeteoOnButtonClick();
    TPositioningOptions opcje() const;
    bool zaznaczone(const char* pozycja) const;
    void togglePictogram();
    // Targets into the head's coordinates and back (a mirror is its own inverse).
    void MirrorPoints();
    // Shows the points (display unit `u`) with the base values they stand for.
    void showStartPoints(std::pair<double, double> pokazane, std::pair<double, double> bazowe, TDystans_Unit u);
    // Start and second point from the edits into UstawWartoscResult and
    // Dystans_Punkt_Startowy; they become the test's points.
    void ReadStartPoints();
    // The test's points again for its next run (the edits' when the test's
    // are not known, as after a file was read).
    void ApplyTestStartPoints();
    // The sign reversal of the report taken off the stored runs.
    void RestoreMeasurementSign();
    void ustawCyfry(int tag);
    void setCyclePanel(bool cykle);
    void pokazPrzyciskZaliczenia();
    void backToMenu();
    bool openReport(void (TPositioningReportPage::*metoda)());
    void reportFirstCycle();
    // The window's stores as the positioning file routines take them.
    TPositioningFileStores fileStores();
    void setShown(TPositioningControl k, bool widoczna);
    void setEnabledState(TPositioningControl k, bool dostepna);
    void setTypeIndex(int indeks);

    TMainForm& m_form;
    TPositioningPageHooks m_hooks;
    TPageRun m_pageRun;
    std::unique_ptr<TPositioningStore> m_store;
    std::shared_ptr<ICaptureStep> m_step;
    std::function<std::pair<double, double>()> m_zrodloPunktow;
    std::function<std::pair<double, double>(const std::function<double(double)>&)> m_zrodloBazowych;
    int m_bateriaIndeks = -1;  // the battery picture shown (none yet)
    std::pair<double, double> m_punkty{0.0, 100.0};
    // The unit the two edits hold their points in (none yet: unknown).
    std::optional<TDystans_Unit> m_jednostkaPunktow;
    // The reading and the target on the displays, in base units (mm or
    // arcseconds, as m_odczytyKatowe says), shown again in the new unit when
    // the unit changes.
    std::optional<double> m_mierzona;
    std::optional<double> m_zadana;
    bool m_odczytyKatowe = false;
    // The base values m_punkty were shown from.
    std::pair<double, double> m_punktyBazowe{0.0, 100.0};
    // The start and second point the test started with, in base units:
    // every run of the test measures from them.
    std::optional<std::pair<double, double>> m_punktyTestu;
    std::array<bool, std::size_t(TPositioningControl::Count)> m_widoczna{};
    std::array<bool, std::size_t(TPositioningControl::Count)> m_dostepna{};
    std::array<QString, 4> m_statusy;
    int m_cyfry = 2;
    int m_cyfryMax = 2;
    bool m_panelCykli = false;
    bool m_typ3D = false;
    bool m_inStep = false;
    bool m_stopPending = false;
    bool m_extraTarget = false;
    // What the message line says while the test runs (a point of a learnt
    // run left out as the overtravel); empty: nothing.
    QString m_runNotice;
    int m_runNoticeRuns = 0;  // the number of runs when m_runNotice was said
    // Why the last press took no point; said until the next point.
    QString m_pressNotice;
    bool m_rotaryCaptions = false;  // the captions name the angle unit
};

} // namespace zyl
