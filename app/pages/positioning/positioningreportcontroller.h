#pragma once
// The positioning report's logic: which runs are evaluated, which run the
// browse view shows, the standard and the machine of the result table, the
// browse buttons' routines, the files. It reads and writes the main window's
// stores, draws through the charts interface (the view) and tells the view
// what to show through its signals. It holds no widget and runs without a
// view: without charts nothing is drawn, the rest works as on screen.
//
// The controller evaluates a trimmed copy of the stored runs (the point
// store's check), never the runs themselves: the option that shows
// deviations with the opposite sign, the sign reversal of VDI 2617 and the
// transverse abscissa of the charts all act on that copy, so a save always
// writes the deviations as measured. The evaluated copy is kept in the
// stores' PozycjonowanieCykl_tmp, its statistics in Srednia, Sigma and the
// others.
//
// Main thread only.

#include "app/page.h"
#include "app/pages/positioning/positioningreportchart.h"
#include "measure/positioning/pointstore.h"
#include "measure/positioning/resulttable.h"
#include "measure/positioning/stepfiles.h"
#include "ui/dialogs/smalldialogs.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace zyl {

class IChartAxisView;
class TMachine;
struct TMainStores;

// What the report calls outside itself; an empty member gets the program's
// own routine (or the least the report can do while the routine's page is
// not built), tests put recorders in.
struct TPositioningReportHooks {
    // How an added run comes in (WstawCyklOn).
    std::function<TWstawCykl()> WstawCyklOn;
    // Measure one more run (the positioning page's next-run button, pressed:
    // the targets go into the head's coordinates as for every other run).
    std::function<void()> NextCycle;
    // Back to the measurement page (PozycjonowanieStop with false).
    std::function<void()> PozycjonowanieStop;
    // Back to the MPS page (MPSStart with false).
    std::function<void()> MPSStart;
    // The positioning page leaves the rotary set-up (UstawPomiarRotary with
    // false) before the menu page is shown.
    std::function<void()> SetRotaryMeasurementOff;
    // The positioning page's 1D/3D selector to "3D" (true) or "1D".
    std::function<void(bool)> MeasurementType3D;
    // Chart parameters dialog over the main chart's flags.
    std::function<bool(TPositioningReportVisibility&)> ParametersOn;
    // Axis-range dialog of a vertical axis.
    std::function<bool(IChartAxisView&, bool& autoMax, bool& autoMin)> SkalowanieOsiOn;
};

// What the report asks of the main window. The page fills every member from
// the window; a member left empty does nothing (a controller on its own).
struct TPositioningReportShell {
    std::function<void(TPage::Id)> pokazStrone;      // ChangeMeasurementPage
    std::function<void()> odswiezMenuIStatus;        // the window's menu and status texts
    std::function<void()> wylaczSygnal;              // the live signal off while evaluating
    std::function<void(const QString&)> tytulOkna;   // window title
    std::function<QString()> nazwaPliku;             // the data file in force (open dialog)
    std::function<bool()> otworzDodajac;             // File/Open adding the file's runs
    std::function<bool()> zapiszJako;                // Save as, from the saved-check; false: nothing saved
    // Check mark of a menu item; `domyslnie` when the item is not there.
    std::function<bool(const QString& nazwa, bool domyslnie)> menuChecked;
    // The positioning page's start and second point kept for the axis kind.
    std::function<void(bool rotary)> zapamietajPunktyStartowe;
    // The positioning page's 1D/3D selector, where no MeasurementType3D hook is set.
    std::function<void(bool jest3D)> measurementType3D;
};

// The charts and grids the report draws into: the view.
class IPositioningReportCharts {
public:
    virtual ~IPositioningReportCharts() = default;
    // Draws `W` (in the sign to be shown) and fills the statistics of `stores`.
    virtual TReportDrawingResult rysuj(const TCykl& W, const TReportDrawing& r, TMainStores& stores) = 0;
};

// What the view shows after a start of the report.
struct TRaportStanWidoku {
    bool raport = false;           // report view, else browse view
    bool poprzeczne = false;       // transverse tabs shown
    QString os;                    // caption of the abscissa: distance or angle
    bool jednokierunkowy = false;  // one-way test: one column of deviations
    int szerokoscScrollbar = 0;
    // Browse view.
    bool pierwszy = false, poprzedni = false, nastepny = false, ostatni = false;
    bool przegladanieRaport = false;  // the "Report" button
    bool usun = false, dodaj = false;
    bool tabelaOdchylek = true;       // deviation grids shown
};

// The line that names the stored runs the evaluation leaves out, each with
// its reason; empty when none is left out.
QString RunsLeftOutText(const std::vector<TRunLeftOut>& pominiete);

class TPozycjonowanieRaportController : public QObject {
    Q_OBJECT
public:
    // `numerStrony`: the report's page number (what it shows itself as).
    TPozycjonowanieRaportController(TMainStores& stores, TPage::Id numerStrony, TPositioningReportShell shell = {},
                                    QObject* parent = nullptr);
    ~TPozycjonowanieRaportController() override;

    void setHooks(TPositioningReportHooks hooks) { m_hooks = std::move(hooks); }
    TPositioningReportHooks& hooks() { return m_hooks; }
    TPositioningReportShell& shell() { return m_shell; }
    // The view that draws; null: nothing is drawn. Not owned.
    void setCharts(IPositioningReportCharts* charts) { m_charts = charts; }

    // ------------------------------------------------ state
    // The runs under evaluation (the trimmed copy in the sign shown), before
    // the VDI 2617 reversal; empty when there are none.
    const TCykl& RunsEvaluated() const { return m_evaluation.Cykl; }
    // Those runs are a one-way test's: their reverse values are no readings.
    bool RunsForwardOnly() const { return m_evaluation.ForwardOnly; }
    int LiczbaCykli() const { return m_evaluation.Cykl.Count(); }
    // Which stored runs the evaluation leaves out and why (empty: none).
    const QString& LeftOutText() const { return m_leftOutText; }
    bool ReportView() const { return m_widokRaportu; }
    // The result table last shown (empty: nothing evaluated).
    const std::vector<TResultRow>& Wyniki() const { return m_wyniki; }
    TNorma Norma() const;
    int NormaIndeks() const { return m_norma; }
    // The machine whose limits the result table uses, or null.
    const TMachine* Maszyna() const;
    // The abscissa of the charts: point number (true) or target.
    bool NumerPunktu() const { return m_numerPunktu; }
    TTransverseVisibility VisibilityX, VisibilityY;

    // ------------------------------------------------ choices of the view
    // The standard chosen (an index of STANDARD_NAMES), kept in the settings.
    // Neither this nor the machine's choice redraws: the combo boxes' change
    // runs PozycjonowanieRaportNormaComboBoxChange after it.
    void UstawNorme(int indeks);
    // The machine chosen (an index of MachineList; -1 none).
    void UstawMaszyne(int indeks) { m_maszyna = indeks; }
    // False: the machine list could not be loaded and no machine applies.
    void UstawDostepnoscMaszyn(bool dostepne) { m_maszynyDostepne = dostepne; }
    // The abscissa choice without a redraw (the menu's check mark moved).
    void UstawNumerPunktu(bool pointNumber) { m_numerPunktu = pointNumber; }

    // ------------------------------------------------ routines
    // Starts the report in the report view (true) or the browse view.
    void PozycjonowanieRaportStart(bool raport);
    // Redraws the view on screen.
    void Refresh();
    // The charts and the result table drawn as the report view draws them,
    // the view on screen unchanged: what a document of the browse view
    // prints. Refresh() draws the view on screen again.
    void DrawReportViewForDocument();
    // Evaluates the runs again into the main window's means, as the report
    // does, without showing the page.
    void EvaluateRuns();
    void WykresPozycjonowanieRaportWyswietl(int cykl, TTyp_Wykres widok);
    void PozycjonowanieRaportWyswietlWyniki();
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
    void PozycjonowanieRaportParametryButtonClick();
    void PozycjonowanieRaportNumerPunktuMenuItemClick();
    void PozycjonowanieRaportDystansMenuItemClick();
    // The axis-range dialog over a chart's left axis, then a redraw.
    void PozycjonowanieRaportOsYMenuItemClick(IChartAxisView& os);
    // A click at abscissa `x` on a run line of the X (osX) or Y chart: the
    // nearest target moves an end point of the levelling line.
    void KliknietoLinieCyklu(bool osX, double x);
    // The same with the target's index.
    void PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int indeks);
    // Mouse up in a deviation grid in column `kolumna`.
    void PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna);
    void PozycjonowanieRaportWyswietlLuzZwrotny();
    void PozycjonowanieWyswietlDs();
    // The unsaved-data question; false: the operator cancelled.
    bool Is_PozycjonowanieZapis_OK();
    // The View menu's deviation-table mark: the grids show in the browse view only.
    void TabelaOdchylek(bool widoczna);

    // ------------------------------------------------ files
    bool OdczytDanych(const QString& path, bool dodaj);
    bool SaveDataFile(const QString& path);
    bool ExportData(const QString& path);
    QString TytulOkna() const;

Q_SIGNALS:
    // The view to show after a start (before the drawing).
    void stanWidoku(const zyl::TRaportStanWidoku& stan);
    // The rows of the result table (empty: nothing to evaluate).
    void wynikiZmienione(const std::vector<zyl::TResultRow>& wiersze);
    // The backlash line under the main chart; hidden when `widoczny` is false.
    void luzZmieniony(const QString& tekst, bool widoczny);
    // The line naming the runs left out of the evaluation; empty: hidden.
    void pominieteZmienione(const QString& tekst);
    // The range lines of the transverse charts.
    void dsZmienione(const QString& xPrzod, const QString& xTyl, const QString& yPrzod, const QString& yTyl);
    // The deviation grids shown or hidden.
    void tabelaOdchylekWidoczna(bool widoczna);
    // A start has finished: the first tab comes to the front.
    void pierwszaZakladka();

private:
    // Trims the stored runs and builds the evaluated copy.
    void ocen();
    TReportDrawing rysowanie(int cykl, TTyp_Wykres widok) const;
    bool menuChecked(const QString& nazwa, bool domyslnie) const;
    TPositioningFileStores fileStoresOf();
    void showFirstCycle() { PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick(); }
    void measurementType3D(bool jest3D);
    bool aktywna() const;

    TMainStores& m_stores;
    TPage::Id m_numerStrony;
    TPositioningReportShell m_shell;
    TPositioningReportHooks m_hooks;
    IPositioningReportCharts* m_charts = nullptr;
    // The trimmed runs under evaluation and their places in the store.
    TTrimmedCycles m_evaluation;
    QString m_leftOutText;
    TReportDrawingResult m_last;
    int m_norma = 0;
    int m_maszyna = -1;
    bool m_maszynyDostepne = true;
    bool m_numerPunktu = true;
    bool m_widokRaportu = false;
    std::vector<TResultRow> m_wyniki;
};

} // namespace zyl
