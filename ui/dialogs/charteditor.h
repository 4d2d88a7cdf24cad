#pragma once
// The chart editor: one window for any chart of the program, opened by a
// double click on it. It edits what the chart itself holds: its title, the
// title and scale of each axis (either end automatic or a value, the label
// step), and which series are shown and in which colour. The window works
// on a copy; Apply writes the copy into the chart, Cancel leaves the chart
// as it was.
//
// Main thread only.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zyl {

class TChart;
class TChartAxis;
class TChartSeries;
class TOldRealSpinEdit;

// What the editor reads from one axis and writes back.
struct TChartEditorAxis {
    TChartAxis* os = nullptr;
    QString tytul;
    bool autoMin = true, autoMax = true;
    double min = 0.0, max = 1.0;
    double przyrost = 0.0;  // label step; 0: the chart chooses
};

struct TChartEditorSeries {
    TChartSeries* seria = nullptr;
    QString nazwa;  // the legend title, else the object name
    bool widoczna = true;
    QColor kolor;
};

// The state of a chart as the editor shows it.
struct TChartEditorState {
    QString tytul;
    std::vector<TChartEditorAxis> osie;
    std::vector<TChartEditorSeries> serie;
};

// Reads the chart: its title, the bottom and left axes (and the right axis
// when a series uses it), every series but those without a legend title
// and object name.
TChartEditorState ChartEditorRead(const TChart& chart);
// Writes the state into the chart. A manual range is written in the order
// that never leaves its minimum above its maximum; the automatic flags
// follow the values, so the chart ends with the choice made.
void ChartEditorWrite(TChart& chart, const TChartEditorState& stan);

class TChartEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TChartEditorForm(QWidget* parent = nullptr);

    // Fills the window from the chart.
    void Przygotuj(const TChart& chart);
    // The state the window holds now (the axis on screen taken from its
    // fields); false with the reason in the note when a range is empty.
    bool Stan(TChartEditorState& stan);
    // A series' colour, as the colour button would set it.
    void UstawKolorSerii(int wiersz, const QColor& kolor);
    // Przygotuj, run the window, write the chart on Apply.
    bool UstawWartosc(TChart& chart);

    QTabWidget* ChartEditorPageControl = nullptr;
    QLineEdit* TytulEdit = nullptr;
    QComboBox* OsComboBox = nullptr;
    QLineEdit* OsTytulEdit = nullptr;
    TOldRealSpinEdit* MinimumRealSpinEdit = nullptr;
    QCheckBox* MinimumAutoCheckBox = nullptr;
    TOldRealSpinEdit* MaksimumRealSpinEdit = nullptr;
    QCheckBox* MaksimumAutoCheckBox = nullptr;
    TOldRealSpinEdit* PrzyrostRealSpinEdit = nullptr;
    QListWidget* SerieListBox = nullptr;
    QPushButton* KolorButton = nullptr;
    QLabel* UwagaLabel = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;

private:
    void pokazOs(int i);
    void zapiszOs();
    void pokazKolor();
    void wybierzKolor();
    void potwierdz();

    TChartEditorState m_stan;
    int m_os = -1;
};

// Runs the editor over `chart`; true when the operator applied.
bool ChartEditorOn(TChart& chart);
// The living window, if any.
QPointer<TChartEditorForm>& ChartEditorForm();

} // namespace zyl
