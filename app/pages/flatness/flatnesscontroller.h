#pragma once
// The logic of page 10: the flatness map and, in its two other modes, the
// parallelism and squareness of two axes. Flatness: the lines of the pattern
// are measured one by one on the straightness page, levelled here into one
// surface and shown in 3D with the elevation, minimum zone and centre
// closure. Parallelism and squareness: one averaged straightness file per
// axis, a line fitted to each and the angle between them (the squareness
// frame shows it). Files .dt5, .dt8 and .dt6 hold the lines of each mode.
//
// It holds no widget: what the operator sees changes through the signals
// below (TFlatnessView shows them). Main thread only.

#include "app/reports/reportsource.h"
#include "core/datamodel.h"
#include "core/enums.h"
#include "measure/geometry/flatnesspattern.h"
#include "measure/straightness/flatnessmap.h"
#include "measure/straightness/squareness.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <optional>

namespace zyl {

class TMainForm;
class TRecentFileList;

// What the page calls outside itself; an empty member gets the program's own
// routine, tests put recorders in.
struct TFlatnessPageHooks {
    // The straightness page measures line Cykl_Wyswietlany (IPageCommands of
    // page 7); `methodItem` 0 angular, else the combo index + 1.
    std::function<void(int methodItem)> measureLine;
    // The straightness page's optics button of a correction type.
    std::function<void(int typKorekty)> opticsButton;
    // The straightness page's method combo enabled or not.
    std::function<void(bool)> straightnessMethodChoice;
    // File/Save with the dialogs (the saved-check's Yes); true when written.
    std::function<bool()> save;
    // The open dialog of an axis file (.dt4); empty string: cancelled.
    std::function<QString(int axis)> chooseAxisFile;
    // A folder for the file list; empty string: cancelled.
    std::function<QString(const QString& start)> chooseFolder;
    // The straightness compensation table; empty: the button stays disabled.
    std::function<void()> compensationTable;
};

// One radio button of the line selector: its caption, column (0 left,
// 1 right) and row.
struct TFlatnessSelectorItem {
    QString caption;
    int column = 0;
    int row = 0;
    bool operator==(const TFlatnessSelectorItem&) const = default;
};

// The line selector of a pattern; button i stands for line i of Cykl.
// Grid: H1..HH on the left, V1..VV on the right. Envelope: lines 1..8 two
// to a row. Extended envelope: the two diagonals D1, D2 first, then the grid
// lines, so every line of the method can be chosen. Parallelism and
// squareness: lines 1 and 2.
QList<TFlatnessSelectorItem> FlatnessSelectorItems(TMapa_Plaskosci_Metoda metoda, int H, int V,
                                                   TTyp_Pomiar_Rownoleglosc typ, const QString& os);

// A file of the axis file list.
struct TSquarenessFileEntry {
    QString path;
    QString name;
    QDateTime modified;
};

// One axis of the parallelism and squareness frame as shown.
struct TSquarenessAxisView {
    QString fileName;      // without folder
    int runs = 0;          // runs of the file averaged into the profile (0: not known)
    bool planeVisible = true;   // hidden for Wollaston lines
    bool vertical = true;
    QString slopeText;     // "Slope: 12.34 sec" or "Slope: ---"
    TPunkt residual;       // mm
};

class TFlatnessController : public QObject {
    Q_OBJECT
public:
    explicit TFlatnessController(TMainForm& form, QObject* parent = nullptr);
    ~TFlatnessController() override;

    void setHooks(TFlatnessPageHooks hooks);
    const TFlatnessPageHooks& hooks() const { return m_hooks; }
    TMainForm& form() const { return m_form; }

    // ------------------------------------------------ entering and the page
    // Menu entry into the flatness mode: a new, empty map.
    void MenuMapaPlaskosciBitBtnClick();
    // Menu entry into the parallelism mode (squareness: TMenuCommands).
    void RownolegloscBitBtnClick();
    void MapaPlaskosciStart(bool is_reset);
    // The units changed: the map, its figures and the axes' profiles are
    // shown again in the new units.
    void UstawJednostki();
    // After the configuration window: a changed pattern starts a new map.
    void MapaPlaskosciKoniecKonfiguracja(bool is_reset);
    void PomiarMapaPlaskosciKasuj(int linia);
    bool Is_PomiarMapaPlaskosci_OK() const;
    // The squareness entry's method list and layout.
    void UstawMetodyProstopadlosci(const QStringList& metody, int wybrana);
    void UkladProstopadlosci();
    // The squareness frame starts empty.
    void SquarenessStart();

    // ------------------------------------------------ operator
    void MapaPlaskosciParametryMapaRadioButtonClick(int linia);
    void MapaPlaskosciPomiarButtonClick();
    void MapaPlaskosciMenuButtonClick();
    void MapaPlaskosciComboBoxChange(int index);
    void MapaPlaskosciTabelaKompensacjiButtonClick();
    bool Is_MapaPlaskosciZapis_OK();

    // ------------------------------------------------ files (flatnesscontroller_files.cpp)
    bool MapaPlaskosciOdczytDanych(const QString& nazwa_plik);
    bool MapaPlaskosciZapisDanych(const QString& nazwa_plik);
    bool MapaPlaskosciZapisTekst(const QString& nazwa_plik);
    // The lines of the text export.
    QStringList MapaPlaskosciExportLines() const;
    TRecentFileList* RecentList();
    void UstawMenu();

    // ------------------------------------------------ parallelism and squareness (flatnesscontroller_squareness.cpp)
    // Loads the .dt4 file of axis 0 or 1 (empty path: the open dialog).
    bool OsNazwaPlikuButtonClick(int axis, const QString& path = {});
    void OsWyborClick(int axis, bool vertical);
    void UstawOsiePionowe(bool pionowe);
    void RodzajStatystykiClick(int fit);
    // A band [od, do_] (mm) of an axis chart released: evaluates the points
    // inside the bands without redrawing.
    void BandReleased(int axis, double od, double do_);
    void FileMgrSelectFolderButtonClick();
    void FileMgrListViewColumnClick(int column);
    // Evaluates the two axes: refresh redraws the profiles and resets bands.
    void Wylicz(bool refresh);
    // The frame's state ends: the window's stores left empty.
    void ReleaseSquareness();

    // ------------------------------------------------ state
    TTyp_Pomiar_Rownoleglosc mode() const;
    int selectedLine() const;
    const QList<TFlatnessSelectorItem>& selector() const { return m_selector; }
    bool printEnabled() const { return m_printEnabled; }
    const std::optional<TFlatnessFigures>& figures() const { return m_figures; }
    const TFlatnessMapLevelling& levelling() const { return m_levelling; }
    // The map's centre closure δ, computed alike for every method; empty
    // without a map or without the lines it reads.
    std::optional<double> centreClosure() const;
    // Why no map is drawn, in the operator's words (the screen and the
    // printed map say the same); empty while a map is drawn.
    QString notDrawnText() const { return m_niepelnaText; }
    // The names of the pattern's lines by index (H1, V2, 3, D1 ...) and
    // those of its lines that hold no point.
    QStringList patternLineNames() const;
    QStringList missingLines() const;
    QStringList methods() const { return m_methods; }
    // Squareness frame.
    QString angleText() const { return m_angleText; }
    const TSquarenessAxisView& axisView(int axis) const { return m_axisView[std::size_t(axis)]; }
    const TPunkt& axisProfile(int axis) const { return m_profil[std::size_t(axis)]; }
    int fit() const { return m_fit; }
    const TSquarenessResult& squarenessResult() const { return m_wynik; }
    QString folder() const { return m_folder; }
    // The report's pages: title and the map (flatness) or the charts' texts.
    QString reportTitle() const;
    // What the page's report prints for page `strona`: the results block
    // of the mode, the flatness table, the runs for the measurement table.
    TReportSource ReportSource(int strona) const;

Q_SIGNALS:
    void modeShown(int typ);  // TTyp_Pomiar_Rownoleglosc
    void methodsShown(const QStringList& items, int selected, bool enabled);
    void selectorBuilt(const QList<zyl::TFlatnessSelectorItem>& items);
    void selectorChecked(int linia);
    void selectorEnabled(bool on);
    void sketchShown(const zyl::TFlatnessMapPattern& pattern, int selected);
    void mapShown(const zyl::TFlatnessMapLevelling& mapa, int selected);
    // No map to show: `why` says so and why, as the printed map does.
    void mapCleared(const QString& why);
    void readOutsShown(const QString& elewacja, const QString& sigma);
    void printButtonsEnabled(bool on);
    void compensationButton(bool shown, bool enabled);
    void measureButtonShown(bool on);
    void unitsChanged();
    // Squareness frame.
    void axisShown(int axis, const zyl::TSquarenessAxisView& view, bool redraw);
    void resultShown(const QString& text, const zyl::TSquarenessSketch& sketch, zyl::TSquarenessKind kind);
    void fitShown(int fit);
    void fileListShown(const QString& folder, const QList<zyl::TSquarenessFileEntry>& files, int sortColumn,
                       bool descending);

private:
    void tytul();
    void printState();
    void buildSelector();
    void levelAndDraw();
    void readOuts();
    void rebuildStraightnessCopies();
    TTrueValueOptions trueValueOptions() const;
    TFlatnessMapLayout layout() const;
    void enterSquarenessMode(TTyp_Pomiar_Rownoleglosc typ);
    void resetSquareness();
    void listFolder();
    // Takes runs 0 and 1 of a reopened pair into the frame.
    void takeSquarenessPair(const QString& nazwa);

    TMainForm& m_form;
    TFlatnessPageHooks m_hooks;
    QList<TFlatnessSelectorItem> m_selector;
    TFlatnessMapLevelling m_levelling;
    std::optional<TFlatnessFigures> m_figures;
    QString m_elewacjaText;
    QString m_niepelnaText;
    QString m_sigmaText;
    bool m_printEnabled = false;
    bool m_compensationEnabled = false;
    QStringList m_methods;
    int m_methodIndex = 0;

    // Squareness frame.
    std::array<TPunkt, 2> m_profil;
    std::array<std::optional<std::pair<double, double>>, 2> m_band;
    std::array<TSquarenessAxisView, 2> m_axisView;
    // The record of the file each axis holds (unset: none).
    std::array<std::optional<TDane_Maszyna>, 2> m_axisMachine;
    int m_fit = 0;  // 0 end points, 1 least squares
    TSquarenessResult m_wynik;
    QString m_angleText = QStringLiteral("---");
    QString m_folder;
    // The file the lines were opened from or last saved to; empty for a new
    // measurement. The window names it, not the file opened last into a
    // line.
    QString m_plikMapy;
    QList<TSquarenessFileEntry> m_pliki;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
};

// Why a map could not be levelled, in the operator's words, its lines named
// by `lineNames` (index into Cykl); empty when the fault has nothing to say.
QString FlatnessMapFaultText(const TFlatnessMapFaultInfo& fault, const QStringList& lineNames);

// The folder's .dt4 files (extension compared without case), sorted by name
// (column 0) or by modification time (column 1).
QList<TSquarenessFileEntry> SquarenessFolderFiles(const QString& folder, int sortColumn, bool descending);

} // namespace zyl
