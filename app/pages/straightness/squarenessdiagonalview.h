#pragma once
// The widgets of the squareness-by-diagonals page: three entries (a group
// with the file edit that takes drops, the browse button and the chart of
// the passes), the method choice, the file manager, the sketch with the
// result, and the Menu, preview and print buttons.

#include "app/pages/straightness/squarenessdiagonalcontroller.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zyl {

class TChart;
class TChartSeriesGroups;
class TFileManagerPanel;
class TSquarenessSketchView;

// Names the series groups of an entry's chart (forward, backward, average)
// with the continuous tests' texts, each with its symbol.
void SetSeriesTitles(TChartSeriesGroups& groups);

class TSquarenessDiagonalView : public QWidget {
    Q_OBJECT
public:
    explicit TSquarenessDiagonalView(QWidget* parent = nullptr);

    TFileManagerPanel* fileManager() const { return m_files; }
    // The sketch with the result inside it.
    QWidget* sketch() const;
    // The legend of an entry's chart: a check box per series group.
    TChartSeriesGroups* entryLegend(int entry) const;
    TChart* entryChart(int entry) const { return entry >= 0 && entry < 3 ? m_charts[size_t(entry)] : nullptr; }
    // The print and preview buttons.
    QList<QPushButton*> printButtons() const
    {
        return {SquarenessDiagonalPrintReportButton, SquarenessDiagonalViewReportButton};
    }
    QString angleText() const;
    int entryPassCount(int entry) const;
    // Simulates files dropped on an entry's edit.
    void dropOnEntry(int entry, const QStringList& paths) { Q_EMIT entryDropped(entry, paths); }

public Q_SLOTS:
    void showEntryCaptions(const QStringList& captions);
    void showEntryFile(int entry, const QString& name);
    // Draws the passes of an entry by series group, and its averages.
    void ShowChart(int entry, const TDPSpliter* analysis);
    void showResult(const TSquarenessDiagonalResult& result);
    void showMethod(int method);

Q_SIGNALS:
    void browseClicked(int entry);
    void entryDropped(int entry, const QStringList& paths);
    void methodChosen(int method);
    void menuClicked();
    void previewClicked();
    void printClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFileManagerPanel* m_files = nullptr;
    std::array<QGroupBox*, 3> m_groups{};
    std::array<QLineEdit*, 3> m_edits{};
    std::array<QPushButton*, 3> m_browse{};
    std::array<TChart*, 3> m_charts{};
    std::array<int, 3> m_passes{};
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* m_method = nullptr;
    TSquarenessSketchView* SketchChart = nullptr;
    std::array<TChartSeriesGroups*, 3> m_legends{};
    QPushButton* SquarenessDiagonalMenuButton = nullptr;
    QPushButton* SquarenessDiagonalViewReportButton = nullptr;
    QPushButton* SquarenessDiagonalPrintReportButton = nullptr;
};

} // namespace zyl
