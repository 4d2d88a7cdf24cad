#pragma once
// The parallelism and squareness frame of page 10 (ProstopadloscForm): per
// axis the file, the plane and the residual profile with its band; the fit;
// the .dt4 files of a folder to drag onto an axis; the sketch with the
// result. Shows what it is handed; signals what the operator does.

#include "app/pages/flatness/flatnesscontroller.h"

#include "app/pages/squarenesssketch.h"
#include "platform/chart/chartlegend.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QGroupBox;
class QPainter;
class QRectF;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace zyl {

class TChart;
class TLineSeries;
class TColorBandTool;

// The axis charts as printed while this lives: each legend names its axis
// and file, and the band that picks points on screen is off (it covers the
// whole profile and would tint the plot on paper). Afterwards as before.
class TSquarenessPrintLooks {
public:
    TSquarenessPrintLooks() = default;
    ~TSquarenessPrintLooks();
    TSquarenessPrintLooks(const TSquarenessPrintLooks&) = delete;
    TSquarenessPrintLooks& operator=(const TSquarenessPrintLooks&) = delete;

private:
    friend class TSquarenessFrame;
    TPrintLegend m_legend;
    std::vector<std::pair<QPointer<TColorBandTool>, bool>> m_bands;
};

class TSquarenessFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSquarenessFrame(QWidget* parent = nullptr);

    TChart* axisChart(int axis) const { return m_chart[std::size_t(axis)]; }
    QWidget* sketch() const;
    // The sketch as on screen, drawn into `target` of any painter.
    void paintSketch(QPainter& p, const QRectF& target) const;
    QString slopeText(int axis) const { return m_slope[std::size_t(axis)]; }
    QString angleText() const;
    // The axis charts as they go on paper, while the result lives.
    std::unique_ptr<TSquarenessPrintLooks> printLooks();

public Q_SLOTS:
    void showAxis(int axis, const zyl::TSquarenessAxisView& view, bool redraw);
    void showResult(const QString& text, const zyl::TSquarenessSketch& sketch, zyl::TSquarenessKind kind);
    void showFit(int fit);
    void showFileList(const QString& folder, const QList<zyl::TSquarenessFileEntry>& files, int sortColumn,
                      bool descending);

Q_SIGNALS:
    // path empty: the browse button (the open dialog).
    void axisFileChosen(int axis, const QString& path);
    void planeChosen(int axis, bool vertical);
    void fitChosen(int fit);
    void bandReleased(int axis, double odMm, double doMm);
    void folderClicked();
    void columnClicked(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 2> m_plik{};
    std::array<QGroupBox*, 2> m_wybor{};
    std::array<QRadioButton*, 2> m_pionowa{};
    std::array<QRadioButton*, 2> m_pozioma{};
    std::array<TChart*, 2> m_chart{};
    std::array<TLineSeries*, 2> m_zero{};
    std::array<TLineSeries*, 2> m_pomiar{};
    std::array<TColorBandTool*, 2> m_band{};
    std::array<QLabel*, 2> m_slopeLabel{};
    std::array<QString, 2> m_slope;
    std::array<double, 2> m_bandStart{};
    std::array<bool, 2> m_dragging{};
    QRadioButton* m_koncowe = nullptr;
    QRadioButton* m_mnk = nullptr;
    QLineEdit* m_folder = nullptr;
    QTreeWidget* m_lista = nullptr;
    TSquarenessSketchView* m_sketch = nullptr;
};

} // namespace zyl
