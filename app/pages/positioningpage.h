#pragma once
// Page 3: the step positioning test of a linear or rotary axis. The operator
// sets a start point and a second point (the second below the start runs the
// test mirrored), chooses 1D or 3D (with the transverse components of the 3D
// head), and starts; the positioning capture of the signal thread takes the
// points (linear, pendulum and both pilgrim-step methods; one-way or
// bidirectional; automatic or manual acceptance; targets from the list or
// learnt during the first run), and the page stores them, draws them on the
// live charts and the deviation grids, and ends cycles and the test. After a
// test the cycle panel offers the next cycle, a repeat, a new test, the
// report and the browse view.
//
// The page is the capture's IPositioningCaptureView; the store behind it is
// TPozycjonowanieMagazyn over the main window's Punkty and Cykl. When the
// capture ends the test on the point it is about to store, the end (targets
// mirrored back, the pilgrim extra target removed, the redraw) waits until
// that point is stored, so the point is computed from the targets the test
// ran on.
//
// Frames to the head go through the main window's sender; what else reaches
// outside the page is in TPositioningPageHooks.
//
// Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "core/enums.h"
#include "link/capture_positioning.h"
#include "link/signalthread.h"
#include "measure/positioning/pointstore.h"
#include "ui/dialogs/punkty.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace zyl {

class TPozycjonowanieRaportPage;

class TALProgressBar;
class TChart;
class TDisplay;
class TExtStringGrid;
class TLineSeries;
class TOldRealSpinEdit;
class TPointSeries;
class TXYSeries;
struct TPozycjonowaniePlikStores;

// A caption without its unit: everything from the first "[" on removed.
QString UsunJednostkiZeStringa(const QString& tekst);

// What the page calls outside itself; an empty member gets the program's own
// routine (or nothing where there is none yet), tests put recorders in.
struct TPositioningPageHooks {
    std::function<bool()> signalOn;          // OdczytSygnaluOn
    std::function<bool()> signalZalicz;      // OdczytSygnaluZalicz (manual accept)
    std::function<bool()> meteoOn;           // OdczytMeteoOn (after 176/121, 176/70)
    std::function<void()> meteoZeruj;        // ZerujMeteoMinMax
    std::function<void()> meteoZakoncz;      // ZakonczPomiarMeteoMinMax
    // Zero the display (IO_Zerowanie). Empty: the rotary device's zero
    // frame, the head's skip counter, the zeroing frames and the USB purge.
    std::function<void()> zerowanie;
    std::function<void(int ms)> czekaj;      // the start's pause after the poll frame
    // The capture's beep, event processing and settle pause; null: the
    // program's (appCaptureServices).
    ICaptureServices* uslugi = nullptr;
    std::function<void(int)> rotarySetAveraging;  // TRotary.SetAveraging
    // The value-correction dialog (PodajZadanaOn): the target confirmed or
    // edited by the operator.
    std::function<double(double)> podajZadana;
    // Draws a picture of the picture library; empty: the library's own.
    std::function<void(QLabel*, const QString&)> wyswietlMetafile;
    // The report page (page 4): its first run in the browse view (after a
    // file was opened or saved), its report view, and leaving to the menu.
    // Empty: the report page's routine of that name when it has one as an
    // invokable method; leaving to the menu falls back to the page's own.
    std::function<void()> raportPierwszyCykl;
    std::function<void()> raport;
    std::function<void()> menu;
    // The MPS page's start (page 14) after an MPS axis; empty: its invokable
    // "MPSStart" when there is one.
    std::function<void(bool)> mpsStart;
};

class TPozycjonowaniePage : public TPage, public IPositioningCaptureView, public IPositioningStartPoint {
    Q_OBJECT
public:
    explicit TPozycjonowaniePage(TMainForm& form);
    ~TPozycjonowaniePage() override;

    void setHooks(TPositioningPageHooks hooks);
    const TPositioningPageHooks& hooks() const { return m_hooks; }

    // ------------------------------------------------ TPage
    // The menu page's positioning and rotary buttons open this page.
    void PoUtworzeniuStron() override;
    // After a signal error: an interrupted test ends as at Stop and unsaved
    // runs stay; otherwise the page opens afresh for its axis kind.
    void Restart() override;
    bool SavedCheck() override { return Is_PozycjonowanieZapis_OK(); }
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    void OtworzPlik(const QString& path) override { OdczytDanych(path, false); }
    void UstawJednostki() override;
    void WyswietlanieStatus() override;
    void Spacja() override;
    void Enter() override;
    const TRodzajPliku* RodzajPliku() const override;
    const TRodzajEksportu* RodzajEksportu() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool ZapisDanych(const QString& path) override;
    bool EksportDanych(const QString& path) override;

    // ------------------------------------------------ opening and the test
    void MenuPozycjonowanieBitBtnClick();
    void RotaryBitBtnClick();
    void UstawPomiarRotary(bool rotary);
    void PozycjonowanieStart(bool zerowanie);
    void PozycjonowaniePomiarStartButtonClick();
    void PozycjonowaniePomiarZaliczenieButtonClick();
    void PozycjonowanieKorygujWartoscMenuItemClick();
    // `przycisk`: the operator pressed Next (the capture's automatic next
    // cycle passes false).
    void PozycjonowanieCyklNastepnyButtonClick(bool przycisk = true);
    void PozycjonowanieCyklPowtorzButtonClick();
    void PozycjonowanieCyklNowyButtonClick();
    void PozycjonowanieKoniecKonfiguracja(bool reset);
    // The saved-check: Yes saves (staying when the save does not happen),
    // No discards, Cancel stays.
    bool Is_PozycjonowanieZapis_OK();
    void PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(int kierunek);
    void PozycjonowanieStatusBarResize();
    void PozycjonowanieTypPomiaruComboBoxChange();
    void PozycjonowaniePomiarMenuButtonClick();
    void PozycjonowanieCyklRaportButtonClick();
    void PozycjonowanieCyklPrzegladajButtonClick();
    // The measured-value display (samples of other pages are ignored).
    void WyswietlanieWartoscPomiarowa(const TWartoscPomiarowa& w);
    // The interval timer's part of each tick: the averaging bar, and at 0
    // the Start and accept buttons.
    void MikroSekundaKrok(int pozostalo);

    // ------------------------------------------------ IPositioningStartPoint
    void SetStartPoints(double start, double drugi) override;
    void PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange() override;

    // ------------------------------------------------ live charts and grids
    void WykresPozycjonowanieWyswietlanieOsie();
    void PozycjonowanieOdchylkaStringGridSzerokosc();
    // A click in column `kolumna` of a deviation grid.
    void PozycjonowanieOdchylkaStringGridMouseUp(int kolumna);
    void PozycjonowanieNumerPunktuMenuItemClick();
    void PozycjonowanieDystansMenuItemClick();
    void PozycjonowanieOsYMenuItemClick();
    bool PozycjonowanieKopiujDoSchowkaMenuItemClick();
    bool NumerPunktuOs() const;

    // ------------------------------------------------ IPositioningCaptureView (the capture)
    int LiczbaCykli() const override;
    int LiczbaPunktow() const override;
    double Punkt(int n) const override;
    bool Menu(PozMenuItem item) const override;
    bool ZnakMinus() const override;
    int MikroSekunda_Licznik() const override;
    void UstawMikroSekunda_Licznik(int v) override;
    bool MicrosecondTimerActive() const override;
    void StopMikroSekundaTimer() override;
    void StartUsrednianie(int msl, bool automatyczne) override;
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
    void PokazEtykiete(TEtykietaPozycjonowania e, bool widoczna) override;
    void ShowTargetPoint(std::optional<double> zadana) override;
    void WyswietlanieKierunekPomiar(TKierunek_Pomiar k) override;
    void RestoreDefaultCursor() override;
    void PozycjonowaniePomiarZaliczenieButton(bool widoczny) override;
    void HideZeroButton() override;

    // ------------------------------------------------ state
    TPozycjonowanieMagazyn& Magazyn() { return *m_magazyn; }
    // The capture step this page registered for page 3.
    std::shared_ptr<ICaptureStep> KrokPrzechwytywania() const { return m_krok; }
    // The digit count of the displays (the selector's tag).
    int Cyfry() const;
    // The targets are in the head's coordinates (a test runs or was cut off).
    bool PomiarTrwa() const { return m_pomiarTrwa; }
    // The standard pilgrim method's extra target is in the list.
    bool DodatkowyCel() const { return m_dodatkowyCel; }
    // Texts of the status bar's four panels.
    QString PanelStatusu(int i) const;

    // Scaling flags of the live chart's error axis, and of the report chart's
    // (both set by Start).

    // ------------------------------------------------ controls
    QFrame* PozycjonowanieWyswietlaczPanel = nullptr;
    QLabel* PozycjonowanieWyswietlaczMierzonaLabel = nullptr;
    TDisplay* PozycjonowanieWyswietlaczMierzonaDisplay = nullptr;
    QLabel* PozycjonowanieWyswietlaczZadanaLabel = nullptr;
    TDisplay* PozycjonowanieWyswietlaczZadanaDisplay = nullptr;
    // Digit selector: dynamic properties "minimum", "maximum" and "Tag".
    QWidget* PozycjonowanieWyswietlaczMierzonaCyfryUpDown = nullptr;
    QToolButton* PozycjonowanieWyswietlaczMierzonaCyfryUpButton = nullptr;
    QToolButton* PozycjonowanieWyswietlaczMierzonaCyfryDownButton = nullptr;
    QLabel* PozycjonowanieWyswietlaczMierzonaPunktStartowyLabel = nullptr;
    TOldRealSpinEdit* PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit = nullptr;
    QLabel* PozycjonowanieWyswietlaczDrugiPunktLabel = nullptr;
    TOldRealSpinEdit* PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit = nullptr;
    QLabel* PozycjonowanieTypPomiaruLabel = nullptr;
    QComboBox* PozycjonowanieTypPomiaruComboBox = nullptr;
    QToolButton* PozycjonowanieWyswietlaczZnakPlusSpeedButton = nullptr;
    QToolButton* PozycjonowanieWyswietlaczZnakMinusSpeedButton = nullptr;
    QLabel* PozycjonowanieWyswietlaczZadanaOknoLabel = nullptr;
    QLabel* PozycjonowanieWyswietlaczZadanaZaliczonyLabel = nullptr;
    QLabel* PozycjonowanieWyswietlaczZadanaSzukanieLabel = nullptr;
    QLabel* PozycjonowanieWyswietlaczZadanaImage = nullptr;
    QLabel* PozycjonowanieWyswietlaczLuzZwrotnyLabel = nullptr;
    QLabel* PozycjonowaniePomiarKomunikatLabel = nullptr;
    TALProgressBar* PozycjonowanieUsrednianieProgressBar = nullptr;
    QLabel* PozycjonowanieUsrednianieProgressBarLabel = nullptr;
    QLabel* PozycjonowanieRotaryBatteryImage = nullptr;
    QLabel* PozycjonowanieRotaryBatteryValueLabel = nullptr;

    QTabWidget* PozycjonowanieMainPageControl = nullptr;
    QWidget* PozycjonowaniePomiarWykresTabSheet = nullptr;
    QWidget* PozycjonowaniePiktogramTabSheet = nullptr;
    QLabel* PozycjonowanieImage = nullptr;
    QTabWidget* PozycjonowanieWykresPageControl = nullptr;
    QWidget* PozycjonowanieWykresXTabSheet = nullptr;
    QWidget* PozycjonowanieWykresYTabSheet = nullptr;
    QWidget* PozycjonowanieWykresZTabSheet = nullptr;

    // Charts: main axis, transverse X, transverse Y.
    std::array<TChart*, 3> Wykres{};
    // Per chart: zero line, forward line, reverse line, forward points,
    // reverse points.
    std::array<TLineSeries*, 3> LiniaZera{};
    std::array<TLineSeries*, 3> PomiarDoPrzodu{};
    std::array<TLineSeries*, 3> PomiarDoTylu{};
    std::array<TPointSeries*, 3> PomiaryDoPrzodu{};
    std::array<TPointSeries*, 3> PomiaryDoTylu{};
    TChart* PozycjonowanieWykresChart = nullptr;
    TChart* PozycjonowanieWykresXChart = nullptr;
    TChart* PozycjonowanieWykresYChart = nullptr;
    // Deviation grids: main, X, Y.
    std::array<TExtStringGrid*, 3> Odchylka{};
    TExtStringGrid* PozycjonowanieOdchylkaStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieOdchylkaXStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieOdchylkaYStringGrid = nullptr;

    QMenu* PozycjonowaniePopupMenu = nullptr;
    QAction* PozycjonowanieNumerPunktuMenuItem = nullptr;
    QAction* PozycjonowanieDystansMenuItem = nullptr;
    QAction* PozycjonowanieOsYMenuItem = nullptr;
    QAction* PozycjonowanieKopiujDoSchowkaMenuItem = nullptr;
    QMenu* PozycjonowanieKorekcjaWartosciPopupMenu = nullptr;
    QAction* PozycjonowanieKorygujWartoscMenuItem = nullptr;

    // Lower panel: the measuring buttons, or after a test the cycle panel.
    QStackedWidget* PozycjonowanieMenuPageControl = nullptr;
    QWidget* PozycjonowanieMenuPomiarTabSheet = nullptr;
    QWidget* PozycjonowanieMenuCyklTabSheet = nullptr;
    QPushButton* PozycjonowaniePomiarStartButton = nullptr;
    QPushButton* PozycjonowaniePomiarZerowanieButton = nullptr;
    QPushButton* PozycjonowaniePomiarZaliczeniePrzycisk = nullptr;
    QPushButton* PozycjonowaniePomiarMenuButton = nullptr;
    QPushButton* PozycjonowanieCyklNastepnyButton = nullptr;
    QPushButton* PozycjonowanieCyklPowtorzButton = nullptr;
    QPushButton* PozycjonowanieCyklRaportButton = nullptr;
    QPushButton* PozycjonowanieCyklNowyButton = nullptr;
    QPushButton* PozycjonowanieCyklPrzegladajButton = nullptr;
    QPushButton* PozycjonowanieCyklMenuButton = nullptr;

    QFrame* PozycjonowanieStatusBar = nullptr;
    std::array<QLabel*, 4> PozycjonowanieStatusBarPanel{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TKrokPozycjonowania;

    void buduj();
    void budujGore(QWidget* parent);
    void budujWykresy(QWidget* parent);
    void budujDol(QWidget* parent);

    // One capture step; a test ended inside it is ended after it.
    void KrokPomiaru(TStanPomiaru& s, TPositioningCapture& pomiar);
    // The end of the test (PozycjonowanieStop after the point in hand).
    void ZakonczPomiar();

    bool wyslij(int cel, int rozkaz, int dane_h, int dane_l);
    void Zerowanie();
    // The service data switches with this window's frame sender.
    TSerwisDaneLacze lacze() const;
    void SerwisMeteoOnButtonClick();
    void wyswietlMetafile(QLabel* obraz, const QString& nazwa);
    TPozycjonowanieOpcje opcje() const;
    bool zaznaczone(const char* pozycja) const;
    void przelaczPiktogram();

    // Targets into the head's coordinates and back (a mirror is its own inverse).
    void LustrujPunkty();
    // Start and second point from the edits into UstawWartoscResult and
    // Dystans_Punkt_Startowy.
    void CzytajPunktyStartowe();
    // The sign reversal of the report taken off the stored runs.
    void PrzywrocZnakPomiaru();
    void ustawCyfry(int tag);
    void ustawPanelCykli(bool cykle);
    void pokazPrzyciskZaliczenia();
    void powrotDoMenu();
    bool wywolajRaport(void (TPozycjonowanieRaportPage::*metoda)());
    // The window's stores as the positioning file routines take them.
    TPozycjonowaniePlikStores magazynPlikow();

    // The live chart's x of a target (point number or position) and texts.
    double xWykresu(int p, double dystans) const;
    double xCelu(double dystans) const;
    QString tekstCeluDodawany(double dystans, bool glowny, bool metodaLiniowa) const;
    void ustawWiersze(int wiersze);
    void ustawNaglowki();
    void usunPunktSerii(TXYSeries* seria, double x);
    void ustawPunktLinii(TXYSeries* seria, double x, double y);

    // What the live line series hold per target and direction (x of the
    // main chart and of the transverse charts), so a removal finds its point.
    struct TRysowany {
        bool jest = false;
        double x = 0.0;
        double t = 0.0;
    };
    std::vector<TRysowany>& rysowane(TKierunek_Pomiar k) { return k == _w_przod ? m_przod : m_tyl; }
    void zapiszRysowany(TKierunek_Pomiar k, int p, double x, double t);

    TPositioningPageHooks m_hooks;
    std::unique_ptr<TPozycjonowanieMagazyn> m_magazyn;
    std::shared_ptr<ICaptureStep> m_krok;
    std::vector<TRysowany> m_przod, m_tyl;
    bool m_wKroku = false;
    bool m_stopOczekuje = false;
    bool m_pomiarTrwa = false;
    bool m_dodatkowyCel = false;
};

} // namespace zyl
