#pragma once
// The widgets of the straightness analysis page: the file manager and the
// statistics choice, the series list that takes dropped files, the chart of
// the fitted series, and the Menu, preview and print buttons with the
// result line.

#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "measure/geometry/straightseries.h"

#include <QtCore/QList>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QVBoxLayout;

namespace zyl {

class TChart;
class TFileManagerPanel;
class TStrSeriesDataFrame;

class TStraightnessAnalysisView : public QWidget {
    Q_OBJECT
public:
    explicit TStraightnessAnalysisView(QWidget* parent = nullptr);

    TFileManagerPanel* fileManager() const { return m_files; }
    // The chart of the fitted series (the report draws it).
    TChart* chart() const { return MeasurementsChart; }
    int panelCount() const { return int(m_panels.size()); }
    TStrSeriesDataFrame* panel(int i) const { return m_panels.value(i); }
    QStringList chartTitles() const;
    // Simulates files dropped on the series list.
    void dropFiles(const QStringList& paths) { Q_EMIT filesDropped(paths); }

public Q_SLOTS:
    void showSeries(const StraightnessUniversalSeriesUnit::TListOfSeries& series,
                    const QList<TAnalysisSeriesView>& views, int statistics);
    void removeSeries(int index);
    void showResult(const QString& text);
    void showPrintBusy(bool print, bool busy);

Q_SIGNALS:
    void filesDropped(const QStringList& paths);
    void openClicked();
    void statisticsChosen(int item);
    void removeRequested(int index);
    void menuClicked();
    void previewClicked();
    void printClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addChartSeries(const StraightnessUniversalSeriesUnit::TSeries& s, const QString& title, int index);

    QSplitter* m_split = nullptr;
    TFileManagerPanel* m_files = nullptr;
    QGroupBox* StatisticsRadioGroup = nullptr;
    QButtonGroup* m_statistics = nullptr;
    QPushButton* StraightnessAnalysisOpenButton = nullptr;
    QGroupBox* SeriesListGroupBox = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QWidget* m_panelHost = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    QList<TStrSeriesDataFrame*> m_panels;
    TChart* MeasurementsChart = nullptr;
    QPushButton* StraightnessAnalysisMenuButton = nullptr;
    QPushButton* StraightnessAnalysisViewReportButton = nullptr;
    QPushButton* StraightnessAnalysisPrintReportButton = nullptr;
    QLabel* StraightnessAnalysisResultLabel = nullptr;
};

} // namespace zyl
