#include "app/pages/straightness/straightnessanalysisview.h"

#include "app/pages/straightness/filemanagerpanel.h"
#include "app/pages/straightness/straightnessanalysiscontroller.h"
#include "app/pages/straightness/straightnessanalysispanel.h"
#include "platform/chart/chart.h"

#include <QtCore/QEvent>
#include <QtGui/QResizeEvent>
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace zyl {

using StraightnessUniversalSeriesUnit::TListOfSeries;
using StraightnessUniversalSeriesUnit::TSeries;

namespace {

const QColor kSeriesColours[] = {QColor(0, 0, 220),   QColor(220, 0, 0),   QColor(0, 150, 0),  QColor(200, 120, 0),
                                 QColor(150, 0, 170), QColor(0, 150, 160), QColor(90, 90, 90), QColor(170, 60, 60)};

} // namespace

TStraightnessAnalysisView::TStraightnessAnalysisView(QWidget* parent) : QWidget(parent)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* split = m_split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("StraightnessAnalysisSplitter"));
    root->addWidget(split, 1);

    // File manager and statistics.
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(2, 2, 2, 2);
    m_files = new TFileManagerPanel(left);
    ll->addWidget(m_files, 1);
    StraightnessAnalysisOpenButton = new QPushButton(tr("Open files..."), left);
    StraightnessAnalysisOpenButton->setObjectName(QStringLiteral("StraightnessAnalysisOpenButton"));
    ll->addWidget(StraightnessAnalysisOpenButton);
    StatisticsRadioGroup = new QGroupBox(tr("Statistics"), left);
    StatisticsRadioGroup->setObjectName(QStringLiteral("StatisticsRadioGroup"));
    auto* sg = new QGridLayout(StatisticsRadioGroup);
    m_statistics = new QButtonGroup(this);
    const QString items[] = {tr("end point"), tr("least square"), tr("minimum zone"), tr("raw")};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(items[i], StatisticsRadioGroup);
        r->setObjectName(QStringLiteral("StatisticsRadioButton%1").arg(i));
        m_statistics->addButton(r, i);
        sg->addWidget(r, i % 2, i / 2);
    }
    m_statistics->button(0)->setChecked(true);
    ll->addWidget(StatisticsRadioGroup);

    // Series list: takes files dropped from the file manager or outside.
    SeriesListGroupBox = new QGroupBox(tr("Series list"), split);
    SeriesListGroupBox->setObjectName(QStringLiteral("StrSeriesDataContainerFrame"));
    auto* gl = new QVBoxLayout(SeriesListGroupBox);
    gl->setContentsMargins(2, 2, 2, 2);
    ScrollBox = new QScrollArea(SeriesListGroupBox);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setAcceptDrops(true);
    ScrollBox->viewport()->setAcceptDrops(true);
    ScrollBox->viewport()->installEventFilter(this);
    ScrollBox->setBackgroundRole(QPalette::Mid);
    m_panelHost = new QWidget;
    m_panelLayout = new QVBoxLayout(m_panelHost);
    m_panelLayout->setContentsMargins(2, 2, 2, 2);
    m_panelLayout->addStretch(1);
    ScrollBox->setWidget(m_panelHost);
    m_panelHost->setAcceptDrops(true);
    m_panelHost->installEventFilter(this);
    gl->addWidget(ScrollBox);

    // Chart.
    auto* chartBox = new QGroupBox(tr("First axis - chart"), split);
    chartBox->setObjectName(QStringLiteral("MeasurementsChartGroupBox"));
    auto* cl = new QVBoxLayout(chartBox);
    cl->setContentsMargins(2, 2, 2, 2);
    MeasurementsChart = new TChart(chartBox);
    MeasurementsChart->setObjectName(QStringLiteral("MeasurementsChart"));
    MeasurementsChart->setLegendVisible(true);
    MeasurementsChart->bottomAxis()->setTitle(tr("Distance [mm]"));
    MeasurementsChart->leftAxis()->setTitle(tr("Error [mm]"));
    cl->addWidget(MeasurementsChart);
    connect(split, &QSplitter::splitterMoved, split, [split] { split->setProperty("operatorSized", true); });
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 2);

    // Buttons and result.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 4);
    StraightnessAnalysisMenuButton = new QPushButton(tr("Menu"), this);
    StraightnessAnalysisMenuButton->setObjectName(QStringLiteral("StraightnessAnalysisMenuButton"));
    StraightnessAnalysisViewReportButton = new QPushButton(tr("Preview"), this);
    StraightnessAnalysisViewReportButton->setObjectName(QStringLiteral("StraightnessAnalysisViewReportButton"));
    StraightnessAnalysisPrintReportButton = new QPushButton(tr("Print"), this);
    StraightnessAnalysisPrintReportButton->setObjectName(QStringLiteral("StraightnessAnalysisPrintReportButton"));
    StraightnessAnalysisResultLabel = new QLabel(this);
    StraightnessAnalysisResultLabel->setObjectName(QStringLiteral("StraightnessAnalysisResultLabel"));
    bar->addWidget(StraightnessAnalysisMenuButton);
    bar->addWidget(StraightnessAnalysisResultLabel, 1);
    bar->addWidget(StraightnessAnalysisViewReportButton);
    bar->addWidget(StraightnessAnalysisPrintReportButton);
    root->addLayout(bar);

    connect(StraightnessAnalysisOpenButton, &QPushButton::clicked, this, &TStraightnessAnalysisView::openClicked);
    connect(m_statistics, &QButtonGroup::idClicked, this, &TStraightnessAnalysisView::statisticsChosen);
    connect(StraightnessAnalysisMenuButton, &QPushButton::clicked, this, &TStraightnessAnalysisView::menuClicked);
    connect(StraightnessAnalysisViewReportButton, &QPushButton::clicked, this,
            &TStraightnessAnalysisView::previewClicked);
    connect(StraightnessAnalysisPrintReportButton, &QPushButton::clicked, this,
            &TStraightnessAnalysisView::printClicked);
    connect(m_files, &TFileManagerPanel::fileActivated, this,
            [this](const QString& path) { Q_EMIT filesDropped({path}); });
}

bool TStraightnessAnalysisView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox->viewport() || watched == m_panelHost) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            if (!DroppedFiles(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QStringList files = DroppedFiles(e->mimeData());
            if (!files.isEmpty()) {
                e->acceptProposedAction();
                Q_EMIT filesDropped(files);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The chart takes half the width, the file manager a third (its names and
// dates read whole in a 1024-wide window) and the series list the rest,
// until the operator moves a splitter handle.
void TStraightnessAnalysisView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = m_split->width();
    if (m_split->property("operatorSized").toBool() || w <= 0)
        return;
    // The chart half the page less 1, the file manager and the series list
    // what is left (about half of that each) beside the handles.
    const int wykres = w / 2 - 1;
    int uchwyty = 0;
    for (int i = 1; i < m_split->count(); ++i)
        uchwyty += m_split->handleWidth();
    const int reszta = std::max(0, w - uchwyty - wykres);
    m_split->setSizes({reszta / 2, reszta - reszta / 2, wykres});
}

void TStraightnessAnalysisView::addChartSeries(const TSeries& s, const QString& title, int index)
{
    TFastLineSeries* line = MeasurementsChart->addFastLineSeries(QStringLiteral("Final%1").arg(index + 1));
    line->setTitle(title);
    line->setColor(kSeriesColours[index % std::size(kSeriesColours)]);
    std::vector<QPointF> pts;
    pts.reserve(size_t(s.Count()));
    for (const auto& p : s)
        pts.emplace_back(p.Distance(), p.Error());
    line->addPoints(pts);
}

void TStraightnessAnalysisView::showSeries(const TListOfSeries& series, const QList<TAnalysisSeriesView>& views,
                                           int statistics)
{
    if (QAbstractButton* b = m_statistics->button(statistics))
        b->setChecked(true);
    const QList<TChartSeries*> old = MeasurementsChart->seriesList();
    for (TChartSeries* s : old)
        MeasurementsChart->removeSeries(s);
    bool angles = false;
    for (int i = 0; i < series.Count(); ++i) {
        addChartSeries(series.Items(i), views.value(i).title, i);
        angles = angles || views.value(i).angles;
    }
    MeasurementsChart->leftAxis()->setTitle(angles ? tr("Error [\u2033]") : tr("Error [mm]"));

    // Panels: those there are take the series in order; the rest come or go.
    while (m_panels.size() > series.Count())
        delete m_panels.takeLast();
    const QStringList names = TStraightnessAnalysisController::FigureNames();
    for (int i = 0; i < series.Count(); ++i) {
        if (i >= m_panels.size()) {
            auto* p = new TStrSeriesDataFrame(m_panelHost);
            m_panelLayout->insertWidget(m_panelLayout->count() - 1, p);
            connect(p, &TStrSeriesDataFrame::removeClicked, this, [this](TStrSeriesDataFrame* panel) {
                const int at = int(m_panels.indexOf(panel));
                if (at >= 0)
                    Q_EMIT removeRequested(at);
            });
            connect(p, &TStrSeriesDataFrame::visibleToggled, this, [this](TStrSeriesDataFrame* panel, bool on) {
                const int at = int(m_panels.indexOf(panel));
                if (at >= 0 && at < MeasurementsChart->seriesList().size())
                    MeasurementsChart->seriesList().at(at)->setActive(on);
            });
            m_panels << p;
        }
        m_panels[i]->RefreshData(series.Items(i), views.value(i), names);
    }
    MeasurementsChart->refresh();
}

void TStraightnessAnalysisView::removeSeries(int index)
{
    const QList<TChartSeries*>& s = MeasurementsChart->seriesList();
    if (index >= 0 && index < s.size())
        MeasurementsChart->removeSeries(s.at(index));
    if (index >= 0 && index < m_panels.size())
        delete m_panels.takeAt(index);
    MeasurementsChart->refresh();
}

QStringList TStraightnessAnalysisView::chartTitles() const
{
    QStringList r;
    for (const TChartSeries* s : MeasurementsChart->seriesList())
        r << s->title();
    return r;
}

void TStraightnessAnalysisView::showResult(const QString& text)
{
    StraightnessAnalysisResultLabel->setText(text);
}

void TStraightnessAnalysisView::showPrintBusy(bool print, bool busy)
{
    QPushButton* b = print ? StraightnessAnalysisPrintReportButton : StraightnessAnalysisViewReportButton;
    b->setEnabled(!busy);
}

} // namespace zyl
