#pragma once
// Page 4: the positioning report. Two views of the runs of a step
// positioning test:
//   - report: the statistics chart of the standard chosen in the standard
//     combo, the result table of that standard against the limits of the
//     machine chosen in the machine combo;
//   - browse: one run at a time with its deviation grids and its mean
//     reversal, stepping through the runs, deleting one, adding runs.
//
// The page evaluates a trimmed copy of the stored runs (the point store's
// check), never the runs themselves: the option that shows deviations with
// the opposite sign, the sign reversal of VDI 2617 and the transverse
// abscissa of the charts all act on that copy, so a save always writes the
// deviations as measured. The evaluated copy is kept in the main window's
// PozycjonowanieCykl_tmp, its statistics in Srednia, Sigma and the others.
//
// Printing and print preview belong to the report layer: until it exists
// their buttons stay disabled.
//
// Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/pages/positioningreportchart.h"
#include "measure/positioning/pointstore.h"
#include "measure/positioning/resulttable.h"
#include "measure/positioning/stepfiles.h"
#include "ui/dialogs/smalldialogs.h"

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zyl {

class IChartAxisView;
class TChart;
class TExtStringGrid;

// What the page calls outside itself; an empty member gets the program's own
// routine (or the least the page can do while the routine's page is not
// built), tests put recorders in.
struct TPositioningReportHooks {
    // How an added run comes in (WstawCyklOn).
    std::function<TWstawCykl()> WstawCyklOn;
    // Measure one more run (the positioning page's next-run button, pressed:
    // the targets go into the head's coordinates as for every other run).
    std::function<void()> CyklNastepny;
    // Back to the measurement page (PozycjonowanieStop with false).
    std::function<void()> PozycjonowanieStop;
    // Back to the MPS page (MPSStart with false).
    std::function<void()> MPSStart;
    // The positioning page leaves the rotary set-up (UstawPomiarRotary with
    // false) before the menu page is shown.
    std::function<void()> UstawPomiarRotaryWylacz;
    // The positioning page's 1D/3D selector to "3D" (true) or "1D"; empty:
    // the selector found by name is set (its change handler runs).
    std::function<void(bool)> TypPomiaru3D;
    // Chart parameters dialog over the main chart's flags.
    std::function<bool(TPozycjonowanieRaportWidocznosc&)> ParametryOn;
    // Axis-range dialog of a vertical axis.
    std::function<bool(IChartAxisView&, bool& autoMax, bool& autoMin)> SkalowanieOsiOn;
};

class TPozycjonowanieRaportPage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TPozycjonowanieRaportPage(TMainForm& form);
    ~TPozycjonowanieRaportPage() override;

    void setHooks(TPositioningReportHooks hooks) { m_hooks = std::move(hooks); }
    TPositioningReportHooks& hooks() { return m_hooks; }

    // ------------------------------------------------ TPage
    void PoUtworzeniuStron() override;
    void Restart() override { PozycjonowanieRaportStart(false); }
    bool SavedCheck() override { return Is_PozycjonowanieZapis_OK(); }
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    void OtworzPlik(const QString& path) override { OdczytDanych(path, false); }
    void UstawJednostki() override;
    void WyswietlanieStatus() override;
    const TRodzajPliku* RodzajPliku() const override;
    const TRodzajEksportu* RodzajEksportu() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool ZapisDanych(const QString& path) override;
    void PokazNazwePliku() override;
    bool EksportDanych(const QString& path) override;
    // The report layer is not there yet: nothing prints.
    bool MaWydruk() const override { return false; }

    // ------------------------------------------------ IPageCommands
    void PozycjonowanieRaportWyswietlWyniki() override;

    // ------------------------------------------------ page routines
    // Starts the page in the report view (true) or the browse view.
    void PozycjonowanieRaportStart(bool raport);
    // Redraws the view the bottom tabs show.
    void Odswiez();
    void WykresPozycjonowanieRaportWyswietl(int cykl, TTyp_Wykres widok);
    void PozycjonowanieRaportNormaComboBoxChange();
    void PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
    void PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick();
    void PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
    void PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick();
    void PozycjonowanieRaportPrzegladanieButtonClick();
    void PozycjonowanieRaportPrzegladanieUsunButtonClick();
    void PozycjonowanieRaportPrzegladanieDodajButtonClick();
    void PozycjonowanieRaportPrzegladanieWrocButtonClick();
    void PozycjonowanieRaportPrzegladanieMenuButtonClick();
    void PozycjonowanieRaportWrocButtonClick() { PozycjonowanieRaportStart(false); }
    void PozycjonowanieRaportParametryButtonClick();
    void PozycjonowanieRaportNumerPunktuMenuItemClick();
    void PozycjonowanieRaportDystansMenuItemClick();
    // The axis-range dialog over the left axis of `chart` (null: the main chart).
    void PozycjonowanieRaportOsYMenuItemClick(TChart* chart = nullptr);
    bool PozycjonowanieRaportKopiujDoSchowkaMenuItemClick();
    // A click on point `indeks` of a run line of the X (osX) or Y chart.
    void PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int indeks);
    // Mouse up in a deviation grid in column `kolumna`.
    void PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna);
    void PozycjonowanieRaportWyswietlLuzZwrotny();
    void PozycjonowanieWyswietlDs();
    void PozycjonowanieRaportPageControlChange();
    // The unsaved-data question; false: the operator cancelled.
    bool Is_PozycjonowanieZapis_OK();

    // The runs under evaluation (the trimmed copy in the sign shown), before
    // the VDI 2617 reversal; empty when there are none.
    const TCykl& RunsOcenione() const { return m_ocena.Cykl; }
    int LiczbaCykli() const { return m_ocena.Cykl.Count(); }
    bool WidokRaportu() const;
    TNorma Norma() const;
    // The machine whose limits the result table uses, or null.
    const TMachine* Maszyna() const;

    // ------------------------------------------------ state of the main window kept here
    TWidocznoscPoprzeczna WidocznoscX, WidocznoscY;

    // ------------------------------------------------ controls
    QTabWidget* PozycjonowanieRaportPageControl = nullptr;
    QWidget* PozycjonowanieRaportXTabSheet = nullptr;
    QWidget* PozycjonowanieRaportYTabSheet = nullptr;
    QWidget* PozycjonowanieRaportZTabSheet = nullptr;
    std::unique_ptr<TWykresRaportu> WykresGlowny, WykresX, WykresY;
    TChart* PozycjonowanieRaportWykresChart = nullptr;
    TChart* PozycjonowanieRaportWykresXChart = nullptr;
    TChart* PozycjonowanieRaportWykresYChart = nullptr;
    QLabel* PozycjonowanieRaportLuzLabel = nullptr;
    QFrame* PozycjonowanieRaportWynikiPanel = nullptr;
    QLabel* PozycjonowanieRaportNormaLabel = nullptr;
    QLabel* PozycjonowanieRaportWynikiLabel = nullptr;
    QLabel* PozycjonowanieRaportMaszynaLabel = nullptr;
    QComboBox* PozycjonowanieRaportNormaComboBox = nullptr;
    QComboBox* PozycjonowanieRaportMaszynaComboBox = nullptr;
    TExtStringGrid* PozycjonowanieRaportWynikiStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieRaportOdchylkaStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieRaportOdchylkaXStringGrid = nullptr;
    TExtStringGrid* PozycjonowanieRaportOdchylkaYStringGrid = nullptr;
    QFrame* PozycjonowanieRaportDsXPanel = nullptr;
    QLabel* PozycjonowanieRaportDsXLabel = nullptr;
    QLabel* PozycjonowanieRaportDsXBackwardLabel = nullptr;
    QFrame* PozycjonowanieRaportDsYPanel = nullptr;
    QLabel* PozycjonowanieRaportDsYLabel = nullptr;
    QLabel* PozycjonowanieRaportDsYBackwardLabel = nullptr;

    QTabWidget* PozycjonowanieMenuRaportPageControl = nullptr;
    QWidget* PozycjonowanieRaportPrzegladanieTabSheet = nullptr;
    QWidget* PozycjonowanieRaportDrukowanieTabSheet = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladaniePierwszySpeedButton = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladanieNastepnySpeedButton = nullptr;
    QToolButton* PozycjonowanieRaportPrzegladanieOstatniSpeedButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieButton = nullptr;       // "&Raport"
    QPushButton* PozycjonowanieRaportPrzegladanieUsunButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieWrocButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieMenuButton = nullptr;
    QPushButton* PozycjonowanieRaportPrzegladanieDodajButton = nullptr;
    QPushButton* PozycjonowanieRaportPodgladButton = nullptr;
    QPushButton* PozycjonowanieRaportDrukujButton = nullptr;
    QPushButton* PozycjonowanieRaportWrocButton = nullptr;
    QPushButton* PozycjonowanieRaportParametryButton = nullptr;

    QMenu* PozycjonowanieRaportPopupMenu = nullptr;
    QMenu* PozycjonowanieRaportOsXMenuItem = nullptr;
    QAction* PozycjonowanieRaportNumerPunktuMenuItem = nullptr;
    QAction* PozycjonowanieRaportDystansMenuItem = nullptr;
    QAction* PozycjonowanieRaportOsYMenuItem = nullptr;
    QAction* PozycjonowanieRaportParametryWyswietlaniaMenuItem = nullptr;
    QAction* PozycjonowanieRaportKopiujDoSchowkaMenuItem = nullptr;

    QWidget* PozycjonowanieRaportStatusBar = nullptr;
    QLabel* PozycjonowanieRaportStatusPanel[3] = {nullptr, nullptr, nullptr};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void zbuduj();
    void zbudujWykresy(QWidget* zakladkaX, QWidget* zakladkaY, QWidget* zakladkaZ);
    void zbudujPrzyciski();
    void zbudujMenu();
    void podlaczSiatke(TExtStringGrid* grid);
    // Trims the stored runs and builds the evaluated copy.
    void ocen();
    TRaportWidoki widoki() const;
    TRaportRysowanie rysowanie(int cykl, TTyp_Wykres widok) const;
    bool menuZaznaczone(const QString& nazwa, bool domyslnie) const;
    TPozycjonowaniePlikStores plikStores();
    bool& odwroconyZnakWCyklu();
    void pokazPierwszyCykl();
    void typPomiaru3D(bool jest3D);
    QString tekstNazwyPliku() const;

    TPositioningReportHooks m_hooks;
    // The trimmed runs under evaluation and their places in the store.
    TCyklePrzyciete m_ocena;
    // Used when the main window has no command object.
    // The chart whose popup menu is open.
    TChart* m_wykresMenu = nullptr;
    TRaportWynikRysowania m_ostatnie;
};

} // namespace zyl
