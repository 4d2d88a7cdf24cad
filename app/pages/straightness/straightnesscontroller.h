#pragma once
// The logic of page 7 (the straightness run): entering the page, the
// parameters dialog, start, stop, zeroing, manual acceptance, cycles, the
// point deletions, the unsaved-data question, the files and the browse view
// with its cycle navigation. It holds no widget: the view shows what the
// signals below say, and the chart content is worked out here as plain data
// (TStraightnessChartData) so it can be checked without a chart.
//
// It is the capture view of the signal thread's straightness step: readings
// become points of the main window's Cykl through measure/straightness.
//
// Frames to the head go through the main window's sender; everything else
// outside is in TStraightnessPageHooks. Main thread only.

#include "app/pages/pagerun.h"
#include "core/enums.h"
#include "core/units.h"
#include "link/capture_other.h"
#include "link/signalthread.h"
#include "measure/straightness/straighteval.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <array>
#include <utility>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace zyl {

class TMainForm;
class TPage;
class TRecentFileList;
struct TFileKind;
struct TExportKind;
struct TMeasuredValue;

struct TStraightnessPageHooks {
    std::function<bool()> signalOn;      // OdczytSygnaluOn
    std::function<void()> signalOff;     // OdczytSygnaluOff
    std::function<bool()> signalAccept;  // OdczytSygnaluZalicz
    std::function<void()> zeroing;       // IO_Zerowanie
    std::function<bool()> weatherOn;     // SerwisMeteoOnButtonClick
    std::function<void()> weatherReset;  // ZerujMeteoMinMax
    std::function<void()> weatherFinish; // ZakonczPomiarMeteoMinMax
    std::function<void(int ms)> wait;    // the pause after the head frames
    // The straightness parameters dialog (AngularOpticsOn) for a dialog
    // type; true when accepted.
    std::function<bool(int typ)> parametersDialog;
    // May a running measurement be left (Is_Pomiar_OK)?
    std::function<bool()> mayLeave;
    // Leaving to the menu page.
    std::function<void()> menu;
    // Back to the flatness map page (line mode). Empty: page 10's
    // MapaPlaskosciStart(true).
    std::function<void()> mapPage;
    // The optics coefficient dialog of the first angular measurement
    // (ProstoliniowoscWspolczynnikiOn, modal); true when confirmed. It clears
    // PierwszeUruchomienieProstoliniowosciKatowe.
    std::function<bool()> opticsCoefficientDialog;
    // The sign calibration becomes unknown (its status picture follows).
    std::function<void()> signCalibrationUndefined;
    // The simulator window shown or hidden while simulating (the level's
    // angular run would be covered by it).
    std::function<void(bool widoczne)> simulatorShown;
    // The 3D head's transverse zero of the chart displays (OdczytSygnaluResetXY).
    std::function<bool(TXY_Reset r)> resetXY;
};

enum class TStraightnessControl {
    StartButton,
    ZeroButton,
    AcceptButton,
    MenuButton,
    MethodCombo,
    CyclePanel,
    NextButton,
    BrowseButtons,  // first / previous / next / last
    OpticsPanel,
    MessageLabel,
    Display,
    DwellBar,
    HorizontalChart,
    BackButton,     // line mode: back to the flatness map
    LineRunButtons, // line mode, browse view: new line set-up and measuring the line
    LinePanel,      // line mode: the line combo and the map picture
    PrintButtons,   // preview and print of the run shown
    DeviationGrid,  // ProstoliniowoscOdchylkaStringGrid, by the View menu's mark
    SignButtons,    // the main display's "+" and "-"
    ChartReadings,  // the 3D read-outs under both charts with their zero buttons
    ChartZeroButtons,
    OpticsConfigButton,      // StraightnessOpticsConfigPngBitBtn
    SignCalibrationButton,   // StraightnessSignCalibrationPngBitBtn
    AveragingLabel,          // ProstoliniowoscUserdnianieProgressBarLabel
    Count
};

// Above this many points in all runs together the charts leave out the
// marks of every run (drawing them would take seconds per accepted point).
inline constexpr int kMaxRunMarks = 20000;

// One row of the deviation grid: values, formatted only when a row is shown
// (a run of 10,000 points must not cost 30,000 texts per accepted point).
struct TStraightnessGridRow {
    int numer = 0;          // the point number shown
    double pozycja = 0.0;   // mm
    double xa = 0.0, xr = 0.0;  // mm, or arcseconds for pitch/yaw
};

// What the charts and the deviation grid show after a full redraw.
struct TStraightnessChartData {
    QVector<QPointF> pionowy, poziomy;              // the run shown
    QVector<QPointF> pionowyPunkty, poziomyPunkty;  // points of every run (up to kMaxRunMarks)
    QVector<QPointF> pionowySrednia, poziomySrednia;
    bool sredniaWidoczna = false;
    bool poziomyWidoczny = false;  // 3D only
    QString tytulPionowy, tytulPoziomy;
    QString osPionowaY, osX, osPoziomaY;
    QStringList naglowek;            // grid header row
    QVector<TStraightnessGridRow> wiersze;  // grid rows
    int klik = 1;                    // Prostoliniowosc_click: column 0 number, rounded or full position
    TDystans_Unit du = _mm, ou = _um;  // position and deviation units
    bool zakres = false;             // extremes were collected
    double minA = 0, maxA = 0, minR = 0, maxR = 0;
    bool strzalkiWidoczne = false;
    int strzalka1 = 0, strzalka2 = 0;  // point indices in the run shown
    QString dsPionowy, dsPoziomy;      // range texts
    bool poNumerze = true;             // x by point number, else by position
    // Value-axis ends set from the data (the others stay where the operator put them).
    bool autoMinA = true, autoMaxA = true, autoMinR = true, autoMaxR = true;
};

// The items of the line combo in line mode for the flatness pattern:
// envelope "1".."8" (flatness) or "1", "2" (parallelism, squareness); grid
// "H1".."H<n>", "V1".."V<m>"; extended envelope "1", "2", then the grid items.
QStringList StraightnessLineItems(TMapa_Plaskosci_Metoda metoda, int poziome, int pionowe,
                                  TTyp_Pomiar_Rownoleglosc typ);

// What the preview and print of the current run hand the report: one chart
// (vertical) or, for 3D, both, each with its title and range text.
struct TStraightnessReport {
    bool obaWykresy = false;
    QStringList tytuly;
    QStringList parametry;  // range texts of the run shown
    int cykl = -1;          // that run
};

// The text of column 0, 1 or 2 of a grid row.
QString StraightnessGridText(const TStraightnessChartData& d, const TStraightnessGridRow& r, int kolumna);

// The index of the point nearest to `x` (an end-point arrow dragged to that
// chart position): the lower index on a tie, 0 without points.
int NearestPointIndex(const QVector<QPointF>& punkty, double x);

// What the signal thread reads for a straightness method: an angle, a
// Wollaston value or (3D) a distance.
TTyp_Pomiar StraightnessReadingType(TProstoliniowosc_Metoda m);

// The lowest and highest index of the points whose x lies within
// [od, do_] (a run measured backwards has its x descending); the end is below
// the start when no point does.
std::pair<int, int> VisibleIndexRange(const QVector<QPointF>& punkty, double od, double do_);

// The interval of the timed acceptance of dynamic straightness: the time the
// machine needs to travel one base length (mm) at the feed rate (mm/min), in
// whole milliseconds rounded half to even; 0 when either is not above 0.
int DynamicAcceptInterval(double dlugoscPodstawki, double predkoscPosuwu);

// The true-value options the straightness page evaluates its runs of
// `metoda` with: the optics and sign of the measurement (a line of a map:
// the map's), its coefficient and base length. Every view of the page's
// runs (charts, table, report, compensation) evaluates with these.
TTrueValueOptions StraightnessPageTrueValueOptions(const TMainForm& f, TProstoliniowosc_Metoda metoda);

class TProstoliniowoscController : public QObject, public IStraightnessCaptureView {
    Q_OBJECT
public:
    explicit TProstoliniowoscController(TMainForm& form, QObject* parent = nullptr);
    ~TProstoliniowoscController() override;

    void setHooks(TStraightnessPageHooks hooks);
    std::shared_ptr<ICaptureStep> CaptureStep() const { return m_step; }
    TMainForm& form() const { return m_form; }

    // ------------------------------------------------ entering and the run
    void AfterPagesCreated(TPage& strona);
    // Straightness from the menu (`odUzytkownika`) or entered again by the
    // program (configuration, a new measurement, a file named at start-up).
    void MenuProstoliniowoscBitBtnClick(bool odUzytkownika = true);
    // Pitch/yaw from the menu.
    void MenuPitchBitBtnClick();
    void ProstoliniowoscMenu(bool reset);
    void ProstoliniowoscStart();
    void ProstoliniowoscPomiarStartButtonClick();
    void ProstoliniowoscPomiarZerowanieButtonClick();
    void ProstoliniowoscPomiarZaliczenieButtonClick();
    void ProstoliniowoscNastepnyButtonClick();
    void ProstoliniowoscPowtorzButtonClick();
    void ProstoliniowoscRaportButtonClick();
    void ProstoliniowoscCyklNowyButtonClick();
    void ProstoliniowoscCyklMenuButtonClick();
    // Method list item (0 angular, 1 Wollaston, 2 3D, 3 pitch/yaw, 4 3D ABS):
    // the page is entered anew with it (the parameters dialog's choice).
    void ProstoliniowoscParmetryWyborComboBoxChange(int item);
    // The operator's pick in the page's method list.
    void MethodChosen(int item);
    void ProstoliniowoscKoniecKonfiguracja(bool is_reset);
    // Before the configuration window applies a change that re-dimensions
    // the runs (is_reset): the unsaved-data question; false on Cancel.
    bool ConfigurationMayApply(bool is_reset);
    void ProstoliniowoscUstawTypKorekty();
    void UsunPierwszyPunktMenuItemClick();
    void UsunOstatniPunktMenuItemClick();
    // After a signal error, once the head is usable again and no run is on
    // (the page's run ended one first, as at Stop): the head and the threads
    // are armed anew; cycles measured stay.
    void Restart();
    // After every status check of the signal thread: a run the check
    // stopped (signal, head) ends here as at Stop.
    // The page's run (the main window ends it for the page: status check, restart, leaving).
    TPageRun& pageRun() { return m_pageRun; }
    // The level's poll could not reach it: the level picture turns to the
    // disconnected one (shown or not, as it was).
    void TiltorLost();
    // The level was linked or unlinked: the picture says which.
    void TiltorConnectedChanged(bool polaczony);
    static constexpr int TiltorConnectedPicture = 0;
    static constexpr int TiltorLostPicture = 1;
    void SpaceKey();
    void Enter();
    // The page's menu items: files, machine data, acceptance, view, help.
    void UstawMenu();
    // The operator ticked an acceptance item of the Measurement menu on this
    // page (0 automatic, 1 timed, 2 manual): the page's own acceptance.
    void AcceptanceChosen(int metoda);
    bool Is_ProstoliniowoscZapis_OK(bool menu);
    // The timed acceptance of dynamic straightness: one tick of the 100 ms
    // start countdown, one tick of the acceptance timer.
    void ProstoliniowoscStartAutoZaliczaniaPunktowTimerTimer();
    void ProstoliniowoscAutoZaliczaniePunktowTimerTimer();
    int countdown() const { return m_odliczanie; }
    bool countdownRunning() const;
    bool acceptTimerRunning() const;
    int acceptTimerInterval() const;
    int MethodItem() const;

    // The View menu's deviation-table mark.
    void TabelaOdchylek(bool widoczna);
    // The main display's digits: one step up (+1) or down (-1), kept within
    // the selector's range; the unit routine gives the range's top.
    void ProstoliniowoscWyswietlaczCyfryUpDownChangingEx(int kierunek);
    void takeDigitSelector(int maksimum);
    // The units changed: the read-outs, the charts and the grid show what
    // they showed in the new units.
    void UstawJednostki();
    int digits() const;
    // The zero buttons of the vertical (Y) and horizontal (X) chart
    // displays: the 3D head's transverse reading is the zero while down.
    void ChartZeroToggled(bool pionowy, bool wcisniety);
    // The fast acceptance box (CheckBox1): no chart per point, no pause.
    void setQuickAccept(bool szybko) { m_szybko = szybko; }

    // ------------------------------------------------ browse view
    void ProstoliniowoscPrzegladanie();
    void ProstoliniowoscZmienWyswietlanyCykl(int nr_cyklu);
    void firstCycle() { ProstoliniowoscZmienWyswietlanyCykl(0); }
    void previousCycle();
    void nextCycle();
    void lastCycle();
    // The operator picked point `v` of the run shown: while the end is still
    // the last point by default (PunktX1 -1) the end moves there, otherwise
    // the nearer end point (the end on a tie); the run is evaluated and
    // drawn again.
    void chartPointClicked(int v);
    // The end-point arrows were dragged to these point indices.
    void arrowsMoved(int p1, int p2);
    // Zoom, scroll or undo-zoom left these x ranges visible on the vertical
    // and the horizontal chart: the range texts cover only those points.
    void ProstoliniowoscWyswietlDs(double pionowyOd, double pionowyDo, double poziomyOd, double poziomyDo);

    // ------------------------------------------------ status bar and chart menus
    // The three panels for a bar `szerokosc` pixels wide (statusShown).
    void StatusTexts(int szerokosc);
    // A click on panel `panel` of the status bar: true when the statistic
    // menu is to open there (panel 2 or beyond, browse view only).
    bool ProstoliniowoscStatusBarClick(int panel) const;
    // EndPointFittingMenuItem, LeastSquaresMenuItem, NoneMenuItem: 0, 1, 2.
    void StatisticChosen(int rodzaj);
    // The x-axis items of either chart: point number or position.
    void XAxisChosen(bool numerPunktu);
    // The automatic-end flags of the value axes the axis dialog edits.
    bool& AxisAutomatic(bool pionowy, bool maksimum);
    // After the value-axis dialog: redrawn without keeping the zoom.
    void ValueAxisScaled();

    // ------------------------------------------------ line mode (flatness, parallelism, squareness)
    // IPageCommands seams page 10 calls; see app/menucommands.h.
    void MeasureMapLine(int methodItem);
    void SetStraightnessOpticsButton(int typKorekty);
    void EnableStraightnessMethodChoice(bool on);
    // The line combo: line `indeks` (0 when none) becomes the run shown.
    void ProstoliniowoscParametryNrOsiComboBoxChange(int indeks);
    // A left click on the map picture selected line `linia`.
    void ProstoliniowoscParametryImageMouseDown(int linia);
    void ProstoliniowoscCyklWrocButtonClick();
    // Browse view: measures the run on screen again (the line in line mode).
    void ProstoliniowoscPrzegladaniePowtorzPomiarButtonClick();
    // The sign the map's measured lines are evaluated with stays theirs
    // whatever the display's sign buttons choose (a run of the other sign is
    // refused at its start).
    bool mapKeepsItsSign() const;

    // ------------------------------------------------ live reading and 3D re-measure
    // One sample of the signal thread (the page's displays).
    void WyswietlanieWartoscPomiarowa(const TMeasuredValue& w);
    // The point picked for re-measuring (grid row or chart click; -1 none).
    void setRemeasurePoint(int punkt);
    int remeasurePoint() const { return m_domierzany; }
    // A pick in re-measure mode: the point, then the re-measure command.
    void remeasurePicked(int punkt);
    // Asks, then replaces the picked point of the run shown by the last
    // reading of the 3D displays.
    void DomierzPunktMenuItemClick();

    // ------------------------------------------------ files
    const TFileKind* FileKind() const;
    const TExportKind* ExportKind() const;
    TRecentFileList* RecentList();
    bool OdczytDanych(const QString& path, bool dodaj);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);
    // The evaluated runs (Prostoliniowosc) the straightness compensation
    // tables are written from. Runs evaluated one at a time (a file just
    // read) leave the others empty: then every run is evaluated into the copy.
    TCykl CompensationRuns() const;

    // ------------------------------------------------ state read back
    bool isShown(TStraightnessControl k) const { return m_widoczna[std::size_t(k)]; }
    bool isEnabled(TStraightnessControl k) const { return m_dostepna[std::size_t(k)]; }
    bool browsing() const { return m_przegladanie; }
    const TStraightnessChartData& chartData() const { return m_wykres; }
    TStraightnessChartData buildChartData(int numer_cyklu) const;
    TStraightnessEvalOptions evalOptions() const;
    // Titles and range texts of the report of the run shown.
    TStraightnessReport reportRequest() const;
    int arrow1() const { return m_strzalka1; }
    int arrow2() const { return m_strzalka2; }

    // ------------------------------------------------ IStraightnessCaptureView
    TProstoliniowosc_Metoda Method() const override;
    bool ManualAccept() const override;
    bool AutomaticAccept() const override;
    bool QuickAccept() const override { return m_szybko; }
    int Cykl_Wyswietlany() const override;
    bool Is_Mapa_Plaskosci() const override;
    double CzasPostoju() const override;
    double Prostoliniowosc_Punkt_Drgania() const override;
    int Prostoliniowosc_Punkt_Liczba_Sprawdzen() const override;
    double Dlugosc_Podstawka() const override;
    int MikroSekunda_Licznik() const override;
    void SetMicrosecondCounter(int v) override;
    void StartMicrosecondTimer() override;
    void StopMicrosecondTimer() override;
    void DwellBar(int maksimum, int pozycja) override;
    void DwellBarPosition(int pozycja) override;
    int DwellBarMaximum() const override { return m_dwellMax; }
    void DwellBarVisible(bool widoczny) override;
    void AveragingLabel(bool widoczna) override;
    void AcceptButtonVisible(bool widoczny) override;
    // The signal thread's status check of a 3D run with the interferometer.
    void AcceptButtonEnabled(bool dostepny) { setEnabledState(TStraightnessControl::AcceptButton, dostepny); }
    void PomiarProstoliniowoscDodajPunkt(int c, int n, double wartosc, double x, double y) override;
    void WykresProstoliniowoscDodajPunkt(int c, int n) override;
    void WykresProstoliniowoscWyswietlanieTytul(int c, int n) override;
    void WykresProstoliniowoscWyswietl(int c, bool zachowajZoom) override;
    void CopyPointNumber() override;
    void ProstoliniowoscStatystyka(int c) override;
    void ProstoliniowoscStop() override;
    void ProstoliniowoscWyswietlKomunikat(const QString& tekst) override;

Q_SIGNALS:
    void controlVisible(zyl::TStraightnessControl k, bool widoczna);
    void controlEnabled(zyl::TStraightnessControl k, bool dostepna);
    void controlText(zyl::TStraightnessControl k, const QString& tekst);
    void methodItemShown(int item);
    // The optics button down: 1 QV1, 2 left VX2, 0 or 3 right VX2.
    void opticsShown(int typKorekty);
    // Line mode: only the right VX2 button (and the one down) can be used.
    void lineOpticsLocked(bool zablokowane);
    // The check picture on the optics button that is down: shown while a run
    // outside line mode is measured, hidden otherwise.
    void opticsCheckShown(bool widoczny);
    // The level picture beside the optics buttons.
    void tiltorImageChanged(bool widoczny, int obraz);
    void promptShown(const QString& tekst);  // empty: hidden
    void dwellShown(int maksimum, int pozycja);
    // One point taken while measuring: the charts and the grid of the run so
    // far, as a full redraw makes them.
    void chartPointAdded(const zyl::TStraightnessChartData& dane);
    void chartTitleShown(const QString& pionowy, const QString& poziomy);
    void chartsRedrawn(const zyl::TStraightnessChartData& dane, bool zachowajZoom);
    void rangeTextsShown(const QString& pionowy, const QString& poziomy);
    void windowTitleShown(const QString& tytul);
    void statusShown(const QStringList& teksty, const QList<int>& szerokosci, bool pogrubiony);
    // Line mode: the line combo's items and the item selected; the map
    // picture with that line (-1: the picture is not used).
    void lineItemsShown(const QStringList& pozycje, int wybrana);
    void mapShown(int wybrana);
    // The main display's text (and for 3D the vertical and horizontal ones).
    // The main reading in its display unit with its decimals; the 3D run's
    // vertical and horizontal deviations in the deviation unit.
    void readingShown(double glowny, int precyzja, double pionowy, double poziomy);
    // The 3D re-measure controls: the picking button and the grid item.
    void remeasureAvailable(bool widoczny, bool punktWybrany);
    // The main display's digits.
    void digitsShown(int cyfry);
    // The angular methods' mark on the vertical chart ("strArrowError").
    void arrowErrorShown(bool widoczny);

private:
    void wejscie(bool odUzytkownika, bool pitch);
    // Asks for the optics coefficient while the angular method has not been
    // used yet.
    void pierwszeUruchomienieKatowe();
    // A file opened while the page measures a line of a flatness map,
    // parallelism or squareness measurement goes into that line only, as
    // the mean of its runs; the map's coefficient, sign and machine data
    // stay. A file of another method than the map's is refused (its reason
    // shown) and the line keeps its profile.
    bool OdczytDanychLinia(const QString& path, TProstoliniowosc_Metoda metodaPliku, TStraightnessFileContent& w);
    // One rule for every line that comes into a flatness map, opened from a
    // file or measured here: a map has one optics type, sign and coefficient
    // for all its lines, so a line of other optics than the map's other
    // measured lines is refused (the reason returned, empty when it may
    // come); the first line gives the map its optics type, sign and
    // coefficient, and the page's optics buttons show the map's type.
    enum class TMapLineSource { File, Measurement };
    QString mapLineOpticsRefusal(const TStraightnessDane& linia, int nr, TMapLineSource zrodlo) const;
    void takeMapLineOptics(const TStraightnessDane& linia, int nr);
    // The map holds a measured line other than `nr` (-1: any).
    bool mapHoldsOtherLine(int nr) const;
    // The optics a line measured now would have: the optics button (QV1
    // with the level), the display's sign, the configured coefficient.
    TStraightnessDane liveLineOptics() const;
    // The rule for a run about to start in line mode: false, its reason
    // shown, when the map refuses it.
    bool mapLineMayBeMeasured();
    void setShown(TStraightnessControl k, bool on);
    void setEnabledState(TStraightnessControl k, bool on);
    void setText(TStraightnessControl k, const QString& t);
    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    void Zerowanie();
    void PomiarKasuj(int numer_cyklu);
    // Where the page goes after its file or text table was written.
    void afterFileWritten();
    void showBrowseButtons();
    void showWindowTitle();
    // The page's acceptance on the Measurement menu's items; automatic
    // outside dynamic straightness turns manual.
    void showAcceptance();
    // After the parameters dialog: the title and menus of what it set.
    void afterParameters();
    void restoreBaseLength();
    bool zaznaczone(const char* pozycja) const;
    TStraightnessStores stores();
    TStraightnessFileInfo fileInfo() const;
    TTrueValueOptions trueValueOptions() const;
    bool chartsByPointNumber() const;
    int liczbaCykli() const;

    void stopAcceptTimers();
    // Measuring the run shown again drops it: asked about first.
    bool mayMeasureAgain();
    // Run `nr` holds a point the operator measured.
    bool runMeasured(int nr) const;
    // The runs as they are now, with what evaluates them (base length, the
    // map's optics): the call puts them back when the run that emptied them
    // takes nothing.
    std::function<void()> heldRuns();
    // Start: the run shown emptied and measured. `putBack` puts back what an
    // earlier step emptied for it; without one the run keeps the runs as
    // they are at its start.
    void startRun(std::function<void()> putBack);
    // The page's own end of a run: timers, the runs or, for a
    // run without a point, the page ready to measure it again.
    void runStopped();
    void showLineMode();
    void showTiltorImage(bool widoczny, int obraz);

    TMainForm& m_form;
    TStraightnessPageHooks m_hooks;
    TPageRun m_pageRun;
    QTimer* m_startTimer = nullptr;   // ProstoliniowoscStartAutoZaliczaniaPunktowTimer
    QTimer* m_acceptTimer = nullptr;  // ProstoliniowoscAutoZaliczaniePunktowTimer
    int m_odliczanie = 0;             // ProstoliniowoscOdliczanie, tenths of a second
    std::shared_ptr<TStraightnessCapture> m_step;
    std::array<bool, std::size_t(TStraightnessControl::Count)> m_widoczna{};
    std::array<bool, std::size_t(TStraightnessControl::Count)> m_dostepna{};
    TStraightnessChartData m_wykres;
    int m_wykresCykl = -1;  // the run m_wykres shows
    bool m_przegladanie = false;
    int m_dwellMax = 0;
    int m_strzalka1 = -1;
    int m_strzalka2 = -1;
    // Automatic ends of the value axes: [vertical, horizontal][min, max].
    bool m_osAuto[2][2] = {{true, true}, {true, true}};
    int m_domierzany = -1;        // prostoliniowosc_domierzany_punkt
    bool m_pytanieDomierz = false;  // the re-measure question is open
    // The last reading: position (mm) and the zeroed transverse values (mm).
    double m_odczyt = 0.0, m_odczytX = 0.0, m_odczytY = 0.0;
    std::optional<TMeasuredValue> m_ostatniOdczyt;  // the sample the read-outs show
    // Dlugosc_Podstawka holds the step of the file read, not the operator's value.
    bool m_dlugoscZPliku = false;
    bool m_poziomicaWidoczna = false;  // TiltorImage
    int m_poziomicaObraz = TiltorConnectedPicture;
    bool m_symulatorUkryty = false;  // the level's run hid the simulator window
    int m_cyfry = -1;       // the digits the operator chose (-1: the unit's own)
    int m_cyfryMax = 6;     // the selector's top, from the unit routine
    bool m_szybko = false;  // CheckBox1
    bool m_zeroXY[2] = {false, false};  // [vertical Y, horizontal X] zero held
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TStraightnessControl)
Q_DECLARE_METATYPE(zyl::TStraightnessChartData)
Q_DECLARE_METATYPE(zyl::TStraightnessGridRow)
