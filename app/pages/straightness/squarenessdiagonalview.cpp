#include "app/pages/straightness/squarenessdiagonalview.h"

#include "app/pages/straightness/filemanagerpanel.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/squarenesssketch.h"
#include "app/pages/straightness/squarenessdiagonalcontroller.h"
#include "core/language.h"
#include "measure/dynamic/dpspliter.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGraphicsLayout>
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

const QColor kForward(130, 130, 255);
const QColor kBackward(255, 130, 130);
// The series groups of an entry's chart.
constexpr int kGroupForward = 0;
constexpr int kGroupBackward = 1;
constexpr int kGroupAverage = 2;

std::vector<QPointF> microns(const TDPData& d)
{
    std::vector<QPointF> r;
    r.reserve(size_t(d.Count()));
    for (const auto& p : d.points())
        r.emplace_back(p.X, p.Y * 1000.0);
    return r;
}

} // namespace

void SetSeriesTitles(TChartSeriesGroups& groups)
{
    // The symbols of the groups: the passes forward blue, backward red, the
    // averages both, drawn wide as they are.
    groups.setGroupName(kGroupForward, WyswietlString(QStringLiteral("DP3DForwardMeasurement"), QStringLiteral("Forward")));
    groups.setGroupName(kGroupBackward,
                        WyswietlString(QStringLiteral("DP3DBackwardMeasurement"), QStringLiteral("Reverse")));
    groups.setGroupName(kGroupAverage, WyswietlString(QStringLiteral("DP3DAvgMeasurement"), QStringLiteral("Average")));
    groups.setGroupSymbol(kGroupForward, {QPen(Qt::blue, 2)});
    groups.setGroupSymbol(kGroupBackward, {QPen(Qt::red, 2)});
    groups.setGroupSymbol(kGroupAverage, {QPen(Qt::blue, 2), QPen(Qt::red, 2)});
}

TSquarenessDiagonalView::TSquarenessDiagonalView(QWidget* parent) : QWidget(parent)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* cols = new QHBoxLayout;
    root->addLayout(cols, 1);

    auto* left = new QVBoxLayout;
    cols->addLayout(left, 1);
    // Literal names, so a reader finds each control by the name it has.
    static const char* const kGroupNames[] = {"SDAxis1GroupBox", "SDAxis2GroupBox", "SDAxis3GroupBox"};
    static const char* const kEditNames[] = {"SDAxis1FileNameEdit", "SDAxis2FileNameEdit", "SDAxis3FileNameEdit"};
    static const char* const kButtonNames[] = {"SDAxis1FileNameButton", "SDAxis2FileNameButton",
                                               "SDAxis3FileNameButton"};
    static const char* const kChartNames[] = {"SDAxis1Chart", "SDAxis2Chart", "SDAxis3Chart"};
    for (int e = 0; e < 3; ++e) {
        auto* g = new QGroupBox(this);
        g->setObjectName(QLatin1String(kGroupNames[e]));
        auto* gl = new QVBoxLayout(g);
        gl->setContentsMargins(2, 2, 2, 2);
        auto* row = new QHBoxLayout;
        auto* edit = new QLineEdit(g);
        edit->setObjectName(QLatin1String(kEditNames[e]));
        edit->setReadOnly(true);
        edit->setAcceptDrops(true);
        edit->installEventFilter(this);
        auto* b = new QPushButton(L("BrowseBtn", "Browse"), g);
        b->setObjectName(QLatin1String(kButtonNames[e]));
        row->addWidget(edit, 1);
        row->addWidget(b);
        gl->addLayout(row);
        auto* chart = new TChart(g);
        chart->setObjectName(QLatin1String(kChartNames[e]));
        chart->bottomAxis()->setTitle(L("InfoDyst", "Distance") + QStringLiteral(" [mm]"));
        chart->leftAxis()->setTitle(L("InfoBlad", "Error") + QStringLiteral(" [\u00B5m]"));
        chart->leftAxis()->setLeastSpan(DeviationLeastSpan(_um));
        chart->setZoomPen(QPen(Qt::red, 1, Qt::DashLine));
        chart->setAcceptDrops(true);
        chart->installEventFilter(this);
        // The chart to its edges: three stacked in a small window leave the
        // plot little height, and the error title must stand whole beside it.
        if (QGraphicsLayout* l = chart->chart()->layout())
            l->setContentsMargins(0, 0, 0, 0);
        // The legend at the bottom: a check box per series group.
        m_legends[size_t(e)] = new TChartSeriesGroups(*chart);
        SetSeriesTitles(*m_legends[size_t(e)]);
        chart->setLegendVisible(true);
        gl->addWidget(chart, 1);
        left->addWidget(g, 1);
        m_groups[size_t(e)] = g;
        m_edits[size_t(e)] = edit;
        m_browse[size_t(e)] = b;
        m_charts[size_t(e)] = chart;
        connect(b, &QPushButton::clicked, this, [this, e] { Q_EMIT browseClicked(e); });
    }

    auto* right = new QVBoxLayout;
    cols->addLayout(right, 1);
    RadioGroup1 = new QGroupBox(tr("Method"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rl = new QHBoxLayout(RadioGroup1);
    m_method = new QButtonGroup(this);
    const QString items[] = {L("sqrTriangle", "triangle"), L("sqrTwoDiagonals", "2 diagonal")};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(items[i], RadioGroup1);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_method->addButton(r, i);
        rl->addWidget(r);
    }
    m_method->button(0)->setChecked(true);
    right->addWidget(RadioGroup1);
    // The two-diagonal method is not offered: its sketch and report are
    // those of the triangle, so the page always measures by the triangle.
    RadioGroup1->hide();
    m_files = new TFileManagerPanel(this);
    right->addWidget(m_files, 2);

    // The sketch with the result inside it.
    SketchChart = new TSquarenessSketchView(this);
    SketchChart->show(QString(), TSquarenessSketch{}, TSquarenessKind::Squareness);
    right->addWidget(SketchChart, 2);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 4);
    SquarenessDiagonalMenuButton = new QPushButton(tr("Menu"), this);
    SquarenessDiagonalMenuButton->setObjectName(QStringLiteral("SquarenessDiagonalMenuButton"));
    SquarenessDiagonalViewReportButton = new QPushButton(tr("Preview"), this);
    SquarenessDiagonalViewReportButton->setObjectName(QStringLiteral("SquarenessDiagonalViewReportButton"));
    SquarenessDiagonalPrintReportButton = new QPushButton(tr("Print"), this);
    SquarenessDiagonalPrintReportButton->setObjectName(QStringLiteral("SquarenessDiagonalPrintReportButton"));
    bar->addWidget(SquarenessDiagonalMenuButton);
    bar->addStretch(1);
    bar->addWidget(SquarenessDiagonalViewReportButton);
    bar->addWidget(SquarenessDiagonalPrintReportButton);
    root->addLayout(bar);

    connect(m_method, &QButtonGroup::idClicked, this, &TSquarenessDiagonalView::methodChosen);
    connect(SquarenessDiagonalMenuButton, &QPushButton::clicked, this, &TSquarenessDiagonalView::menuClicked);
    connect(SquarenessDiagonalViewReportButton, &QPushButton::clicked, this,
            &TSquarenessDiagonalView::previewClicked);
    connect(SquarenessDiagonalPrintReportButton, &QPushButton::clicked, this,
            &TSquarenessDiagonalView::printClicked);
}

bool TSquarenessDiagonalView::eventFilter(QObject* watched, QEvent* event)
{
    int entry = -1;
    for (int e = 0; e < 3; ++e)
        if (watched == m_edits[size_t(e)] || watched == m_charts[size_t(e)])
            entry = e;
    if (entry >= 0) {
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
                Q_EMIT entryDropped(entry, files);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSquarenessDiagonalView::showEntryCaptions(const QStringList& captions)
{
    for (int e = 0; e < 3; ++e)
        m_groups[size_t(e)]->setTitle(captions.value(e));
}

void TSquarenessDiagonalView::showEntryFile(int entry, const QString& name)
{
    if (entry >= 0 && entry < 3)
        m_edits[size_t(entry)]->setText(name);
}

void TSquarenessDiagonalView::ShowChart(int entry, const TDPSpliter* analysis)
{
    if (entry < 0 || entry >= 3)
        return;
    TChart* c = m_charts[size_t(entry)];
    const QList<TChartSeries*> old = c->seriesList();
    for (TChartSeries* s : old)
        c->removeSeries(s);
    if (c->isZoomed())
        c->undoZoom();
    m_passes[size_t(entry)] = 0;
    if (analysis) {
        TChartSeriesGroups* legend = m_legends[size_t(entry)];
        const QString forward = WyswietlString(QStringLiteral("DP3DForwardMeasurement"), QStringLiteral("Forward"));
        const QString backward = WyswietlString(QStringLiteral("DP3DBackwardMeasurement"), QStringLiteral("Reverse"));
        const QString average = WyswietlString(QStringLiteral("DP3DAvgMeasurement"), QStringLiteral("Average"));
        const std::vector<TDPData>& passes = analysis->ResultList();
        for (size_t i = 0; i < passes.size(); ++i) {
            TFastLineSeries* s = c->addFastLineSeries(QStringLiteral("Pass%1").arg(i + 1));
            // Each pass says which run and direction it is; the legend names
            // its group.
            s->setTitle((i % 2 == 0 ? forward : backward) + QLatin1Char(' ') + QString::number(i / 2 + 1));
            s->setColor(i % 2 == 0 ? kForward : kBackward);
            s->addPoints(microns(passes[i]));
            legend->add(i % 2 == 0 ? kGroupForward : kGroupBackward, s);
        }
        m_passes[size_t(entry)] = int(passes.size());
        // The averages, each only when it has points.
        if (!analysis->AvgDataForward().isEmpty()) {
            TFastLineSeries* f = c->addFastLineSeries(QStringLiteral("AvgForward"));
            f->setTitle(average + QStringLiteral(" - ") + forward);
            f->setColor(Qt::blue);
            f->setPen(QPen(Qt::blue, 2)); // the means stand out from the runs, as on the DP page
            f->addPoints(microns(analysis->AvgDataForward()));
            legend->add(kGroupAverage, f);
        }
        if (!analysis->AvgDataBackward().isEmpty()) {
            TFastLineSeries* b = c->addFastLineSeries(QStringLiteral("AvgBackward"));
            b->setTitle(average + QStringLiteral(" - ") + backward);
            b->setColor(Qt::red);
            b->setPen(QPen(Qt::red, 2));
            b->addPoints(microns(analysis->AvgDataBackward()));
            legend->add(kGroupAverage, b);
        }
    }
    c->refresh();
}

void TSquarenessDiagonalView::showResult(const TSquarenessDiagonalResult& result)
{
    TSquarenessSketch sketch;
    if (result.measured.size() == 2) {
        sketch.reference = result.reference;
        sketch.measured = {result.measured[0], result.measured[1]};
    }
    SketchChart->show(result.angleText, sketch, TSquarenessKind::Squareness);
}

void TSquarenessDiagonalView::showMethod(int method)
{
    if (QAbstractButton* b = m_method->button(method))
        b->setChecked(true);
}

QString TSquarenessDiagonalView::angleText() const
{
    return SketchChart->text();
}

QWidget* TSquarenessDiagonalView::sketch() const
{
    return SketchChart;
}

TChartSeriesGroups* TSquarenessDiagonalView::entryLegend(int entry) const
{
    return entry >= 0 && entry < 3 ? m_legends[size_t(entry)] : nullptr;
}

int TSquarenessDiagonalView::entryPassCount(int entry) const
{
    return entry >= 0 && entry < 3 ? m_passes[size_t(entry)] : 0;
}

} // namespace zyl
