#pragma once
// One data panel of the analysis page's series list: a header (title,
// visibility, collapse, remove) above the tabs "Data" (position and error
// of every point) and "Information" (the three straightness figures). A
// panel starts collapsed to its header.

#include "measure/geometry/straightseries.h"

#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QFrame>

class QLabel;
class QTabWidget;
class QTableView;
class QToolButton;

namespace zyl {

struct TAnalysisSeriesView;

// The points of one series for a table view, "%.5f" each; rows are made as
// they are seen, so a series of 100,000 points costs nothing to show.
class TSeriesPointsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSeries(const StraightnessUniversalSeriesUnit::TSeries& s);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    StraightnessUniversalSeriesUnit::TSeries FSeries; // the series the panel shows

};

class TStrSeriesDataFrame : public QFrame {
    Q_OBJECT
public:
    // Panels ever made, for their names ("StrSeriesDataFrame0", ...).
    static int createdCount();

    explicit TStrSeriesDataFrame(QWidget* parent = nullptr);

    void RefreshData(const StraightnessUniversalSeriesUnit::TSeries& s, const TAnalysisSeriesView& v,
                     const QStringList& figureNames);
    void Expand();
    void Collapse();
    bool collapsed() const { return m_collapsed; }
    QString headerText() const;
    int pointRows() const;

Q_SIGNALS:
    void removeClicked(TStrSeriesDataFrame* panel);
    void visibleToggled(TStrSeriesDataFrame* panel, bool visible);

private:
    static int s_created;
    bool m_collapsed = true;
    QWidget* HeaderPanel = nullptr;
    QLabel* HeaderLabel = nullptr;
    QToolButton* HeaderRemovePngBitBtn = nullptr;
    QToolButton* HeaderCollapsePngBitBtn = nullptr;
    QToolButton* HeaderVisiblePngBitBtn = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* PointsStringGrid = nullptr;
    QLabel* InformationLabel = nullptr;
    TSeriesPointsModel* m_model = nullptr;
};

} // namespace zyl
