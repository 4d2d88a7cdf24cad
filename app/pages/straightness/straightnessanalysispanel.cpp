#include "app/pages/straightness/straightnessanalysispanel.h"
#include "core/numberformat.h"

#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "ui/controls/elidedlabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

using StraightnessUniversalSeriesUnit::TSeries;

namespace {
constexpr int kExpandedBody = 424;
} // namespace

void TSeriesPointsModel::setSeries(const TSeries& s)
{
    beginResetModel();
    FSeries.Clear();
    FSeries.Assign(s);
    endResetModel();
}

int TSeriesPointsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FSeries.Count();
}

int TSeriesPointsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TSeriesPointsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FSeries.Count())
        return {};
    const auto& p = FSeries.Items(index.row());
    return formatFixed(index.column() == 0 ? p.Distance() : p.Error(), 5);
}

QVariant TSeriesPointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == 0 ? tr("Position") : tr("Error");
}

int TStrSeriesDataFrame::s_created = 0;

int TStrSeriesDataFrame::createdCount()
{
    return s_created;
}

TStrSeriesDataFrame::TStrSeriesDataFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("StrSeriesDataFrame%1").arg(s_created++));
    setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);

    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    auto* hl = new QHBoxLayout(HeaderPanel);
    hl->setContentsMargins(2, 0, 2, 0);
    // Shortened at its end to the room the buttons leave: a long file name
    // never widens the panel past the series list.
    HeaderLabel = new TElidedLabel(objectName(), Qt::ElideRight, HeaderPanel);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    auto button = [this, hl](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(HeaderPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        hl->addWidget(b);
        return b;
    };
    hl->addWidget(HeaderLabel, 1);
    HeaderVisiblePngBitBtn = button("HeaderVisiblePngBitBtn", QStringLiteral("\u25C9"), tr("Show on the chart"));
    HeaderVisiblePngBitBtn->setCheckable(true);
    HeaderVisiblePngBitBtn->setChecked(true);
    HeaderCollapsePngBitBtn = button("HeaderCollapsePngBitBtn", QStringLiteral("\u25B8"), tr("Expand"));
    HeaderRemovePngBitBtn = button("HeaderRemovePngBitBtn", QStringLiteral("\u2715"), tr("Remove"));
    lay->addWidget(HeaderPanel);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PointsStringGrid = new QTableView(PageControl);
    PointsStringGrid->setObjectName(QStringLiteral("PointsStringGrid"));
    m_model = new TSeriesPointsModel(this);
    PointsStringGrid->setModel(m_model);
    PointsStringGrid->horizontalHeader()->setDefaultSectionSize(110);
    PointsStringGrid->verticalHeader()->setDefaultSectionSize(20);
    PointsStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    PageControl->addTab(PointsStringGrid, tr("Data"));
    InformationLabel = new QLabel(PageControl);
    InformationLabel->setObjectName(QStringLiteral("InformationLabel"));
    InformationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    InformationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped, so the figures take the panel's width and never set it.
    InformationLabel->setWordWrap(true);
    PageControl->addTab(InformationLabel, tr("Information"));
    PageControl->setFixedHeight(kExpandedBody);
    PageControl->setVisible(false);
    lay->addWidget(PageControl);

    connect(HeaderCollapsePngBitBtn, &QToolButton::clicked, this, [this] {
        if (m_collapsed)
            Expand();
        else
            Collapse();
    });
    connect(HeaderRemovePngBitBtn, &QToolButton::clicked, this, [this] { Q_EMIT removeClicked(this); });
    connect(HeaderVisiblePngBitBtn, &QToolButton::toggled, this, [this](bool on) { Q_EMIT visibleToggled(this, on); });
}

void TStrSeriesDataFrame::RefreshData(const TSeries& s, const TAnalysisSeriesView& v, const QStringList& figureNames)
{
    HeaderLabel->setText(v.header);
    HeaderLabel->setToolTip(v.header + u'\n' + v.figures.join(QStringLiteral("  ")));
    m_model->setSeries(s);
    QStringList lines;
    for (qsizetype i = 0; i < v.figures.size(); ++i)
        lines << figureNames.value(i) + QStringLiteral(": ") + v.figures.at(i);
    InformationLabel->setText(lines.join(u'\n'));
}

void TStrSeriesDataFrame::Expand()
{
    m_collapsed = false;
    PageControl->setVisible(true);
    HeaderCollapsePngBitBtn->setText(QStringLiteral("\u25BE"));
}

void TStrSeriesDataFrame::Collapse()
{
    m_collapsed = true;
    PageControl->setVisible(false);
    HeaderCollapsePngBitBtn->setText(QStringLiteral("\u25B8"));
}

QString TStrSeriesDataFrame::headerText() const
{
    return HeaderLabel->text();
}

int TStrSeriesDataFrame::pointRows() const
{
    return m_model->rowCount();
}

} // namespace zyl
