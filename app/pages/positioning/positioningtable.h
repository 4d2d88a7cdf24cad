#pragma once
// Page 5: the measured values of one run of a step positioning test as
// tables. Tab "X" lists the main axis (target, forward and reverse deviation
// in the deviation unit and again in the position unit); for a test with the
// 3D head tabs "Y" and "Z" list the two transverse components of the same run
// after slope removal. Entered through Edit/"Tabela Pomiarów" from the
// positioning pages; Back returns to the page it was entered from.
//
// The page owns no data: it reads Cykl and Cykl_Wyswietlany of the main
// window, in the sign the report shows; entered from the report it lists the
// runs the report evaluates, so both show the same run. A value that was not measured (the
// 1e12 marker of either sign, or not a number) shows as "--". File
// Open/Save/Export are the report page's (the positioning file kinds); the
// page has its own only while that page is not built. Print and preview
// make the measurement-table report of the reports layer; without runs
// their buttons stay disabled.
//
// Main thread only.

#include "app/menucommands.h"
#include "app/page.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportsource.h"
#include "core/units.h"
#include "measure/positioning/stepfiles.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace zyl {

class TExtStringGrid;

// ---------------------------------------------------------------- headless parts

inline constexpr int kPositioningTableColumns = 6;

// Column widths of a table grid of client width `szerokoscKlienta`: with
// W = szerokoscKlienta - szerokoscScrollbar (0 when negative), column 0
// W div 10, column 1 W div 5, columns 2 to 4 W div 6, column 5 the rest.
std::array<int, kPositioningTableColumns> PositioningTableWidths(int szerokoscKlienta,
                                                                             int szerokoscScrollbar);

// The texts of one table, row 0 the header, then `liczbaWierszy` rows (point
// i in row i + 1): number, target (Dystans of `cele`), Xa and Xr of
// `wartosci` in the deviation unit, then again in the position unit. With
// `katowa` (a rotary axis) column 1 is headed "InfoKat" and columns 1, 4 and
// 5 use the deviation unit. A point missing from either list and a value not
// measured give "--". `glowna`, for a transverse pass: the run's main pass,
// whose reverse value tells whether the reverse run reached the point (the
// transverse pass holds a plain 0 where it did not).
QList<QStringList> PositioningTableRows(const TPunkt& cele, const TPunkt& wartosci, int liczbaWierszy,
                                               bool katowa, TDystans_Unit positionUnit,
                                               TDystans_Unit deviationUnit, const TPunkt* glowna = nullptr);

// The runs as the tables show them: a copy of the stored runs in the sign
// the report shows. `reversedInCycle`: the stored runs hold the deviations
// with the opposite sign (the sign reversal command); `reverseError`: the
// option to show them with the opposite sign. The marker of a value not
// measured keeps its meaning whatever the sign.
void PositioningTableCycles(const TCykl& cykl, TCykl& wynik, bool reversedInCycle, bool reverseError);

// What the page reaches outside itself; an empty member gets the default
// named with it. Tests and the main window's wiring fill them in.
struct TPositioningTableHooks {
    // The report page in its browse view (PozycjonowanieRaportStart(false)).
    // Empty: the report page's restart, which starts that view.
    std::function<void()> reportBrowse;
    // The report page on its first run after a file was opened or written.
    // Empty: Cykl_Wyswietlany and the transverse end points reset, then
    // reportBrowse.
    std::function<void()> reportFirstCycle;
    // Builds the levelled transverse runs. Empty: the report's statistics
    // preparation with the program's fit kind and end points.
    std::function<void(const TCykl& cykl, TCykl& wynik)> prepareStatistics;
    // The stores the positioning file commands read and write when the
    // report page does not take them. Empty: the main window's, with the
    // page's own holders for what it lacks.
    std::function<TPositioningFileStores()> fileStoreLists;
    // The measurement-table report (preview: false, print: true) of the
    // record the page hands over (its componentRuns: the levelled runs).
    // Empty: the reports layer's RaportTabelaPomiarowPozycjonowanieOn.
    std::function<TReportOutcome(bool drukuj, const TReportSource& zrodlo)> reportTable;
};

class TPositioningTablePage : public TPage, public IPageCommands {
    Q_OBJECT
public:
    explicit TPositioningTablePage(TMainForm& form);
    ~TPositioningTablePage() override;

    void setHooks(TPositioningTableHooks hooks);
    const TPositioningTableHooks& hooks() const { return m_hooks; }

    // ------------------------------------------------ page routines
    // Builds the tables of run Cykl_Wyswietlany and shows the page; the page
    // on screen (3 or 4) is remembered for Back.
    void PozycjonowanieTabelaPomiarStart() override;
    // Back to the page the table was entered from: the positioning page as it
    // was, otherwise the report page in its browse view.
    void PozycjonowanieTabelaWrocButtonClick();
    void PozycjonowanieTabelaPodgladButtonClick();
    void PozycjonowanieTabelaDrukujButtonClick();
    // Column widths of the three grids for their present width, each column
    // then widened to its widest text.
    void PositioningTableGridWidth();

    // ------------------------------------------------ TPage
    void Shown() override;
    void RestartPage() override { PozycjonowanieTabelaPomiarStart(); }
    TConfigurationTopic ConfigurationTopic() const override { return TConfigurationTopic::Positioning; }
    void ConfigurationApplied(const TConfigurationChange&) override { PozycjonowanieTabelaPomiarStart(); }
    // The unsaved-data question of the positioning pages: true at once
    // without data or when saved; otherwise "InfoPomNieZap" (Yes/No/Cancel):
    // Cancel false, No true, Yes true only when File/Save wrote the file.
    bool SavedCheck() override;
    void UstawMenu() override;
    TRecentFileList* RecentList() override;
    bool OpenDataFile(const QString& path) override { return OdczytDanych(path, false); }
    void UstawJednostki() override;
    void WyswietlanieStatus() override;

    const TFileKind* FileKind() const override;
    const TExportKind* ExportKind() const override;
    bool OdczytDanych(const QString& path, bool dodaj) override;
    bool SaveDataFile(const QString& path) override;
    void ShowFileName() override;
    bool ExportData(const QString& path) override;
    bool HasPrint() const override;
    void PrintPreview() override { PozycjonowanieTabelaPodgladButtonClick(); }
    void PrintPage() override { PozycjonowanieTabelaDrukujButtonClick(); }

    // The menu of the positioning pages (3, 4 and 5) for page `strona`; only
    // the items it names change. `printTable`: the page's print and preview reach

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buduj();
    TExtStringGrid* buildTable(QWidget* zakladka, const char* nazwa);
    // Caption, tabs and the three tables from the stores as they are now.
    void wypelnij();
    void zaladuj(TExtStringGrid* grid, const QList<QStringList>& wiersze);
    void szerokosc(TExtStringGrid& grid);
    void printButtons();
    void printTable(bool drukuj);
    // What the table report prints: the runs as listed, the levelled runs
    // of a test with the 3D head in `wyrownane`.
    TReportSource reportSource(const TCykl& cykl, const TCykl& wyrownane) const;
    void reportBrowse();
    void reportFirstCycle();
    void prepareStatistics(const TCykl& cykl, TCykl& wynik) const;
    TPositioningFileStores magazyny();
    bool& reversedInCycle();
    // The runs the report page evaluates when the table was entered from it,
    // else null (the stored runs are listed).
    const TCykl* reportCycles() const;
    // The runs the listed runs leave out (the report's evaluation), said on
    // the page and on paper as the report says it; empty: none.
    QString runsLeftOut() const;
    // The report's runs of a one-way test: their reverse values are no readings.
    bool forwardOnly() const;
    // The report page when it handles the positioning files, else null.
    TPage* reportPage() const;
    void statusWithWidth();

    // The controls (objectNames as the fields are named; the status panels
    // "PozycjonowanieTabelaStatusPanel0" to 2).
    QLabel* PozycjonowanieTabelaPominieteLabel = nullptr;
    QTabWidget* PozycjonowanieTabelaRaportPageControl = nullptr;
    QWidget* PozycjonowanieTabelaXTabSheet = nullptr;
    QWidget* PozycjonowanieTabelaYTabSheet = nullptr;
    QWidget* PozycjonowanieTabelaZTabSheet = nullptr;
    TExtStringGrid* PozycjonowanieTabelaStringGrid = nullptr;   // main axis
    TExtStringGrid* PozycjonowanieTabelaXStringGrid = nullptr;  // transverse X
    TExtStringGrid* PozycjonowanieTabelaYStringGrid = nullptr;  // transverse Y
    QPushButton* PozycjonowanieTabelaWrocButton = nullptr;
    QPushButton* PozycjonowanieTabelaPodgladButton = nullptr;
    QPushButton* PozycjonowanieTabelaDrukujButton = nullptr;
    QWidget* PozycjonowanieTabelaStatusBar = nullptr;
    std::array<QLabel*, 3> PositioningTableStatusPanels{};

    TPositioningTableHooks m_hooks;
    TPage::Id m_returnPage = TPage::PositioningReport;
    bool m_starting = false;
};

} // namespace zyl
