#include "app/pages/straightness/squarenessdiagonalview.h"

#include "app/pages/straightness/filemanagerpanel.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/squarenesssketch.h"
#include "app/pages/straightness/squarenessdiagonalcontroller.h"
#include "core/language.h"
#include "measure/dynamic/dpspliter.h"
#include "platform/chart/chart.h"

#include <QtCore/QEvent>
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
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

// The laser head beside the sketch's corner, over the chart's plot: it
// follows the axes, takes no clicks.
class TLaserHeadOverlay : public QWidget {
public:
    explicit TLaserHeadOverlay(TChart* chart) : QWidget(chart->viewport()), m_chart(chart)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        chart->viewport()->installEventFilter(this);
        setGeometry(chart->viewport()->rect());
        // Room below the reference axis for the head; it moves with the plot.
        QMargins room = chart->chart()->margins();
        room.setBottom(room.bottom() + 30);
        chart->chart()->setMargins(room);
        connect(chart->chart(), &QChart::plotAreaChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_chart->viewport() && event->type() == QEvent::Resize)
            setGeometry(m_chart->viewport()->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPointF corner = m_chart->pixelOf(QPointF(-60.0, 0.0));
        PaintLaserHead(p, corner);
        if (!property("captions").toBool())
            return;
        // The axes' names beside the lines (the sketch's own axes are hidden):
        // under the reference axis from the corner on, left of the second
        // axis along it.
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::black);
        const QFontMetricsF fm(p.font());
        const QString reference = L("sqrReferenceAxis", "reference axis");
        p.drawText(QPointF(corner.x(), corner.y() + 6.0 + fm.ascent()), reference);
        const QString second = L("sqrSecondAxis", "second axis");
        const QPointF top = m_chart->pixelOf(QPointF(-60.0, 100.0));
        p.translate(std::min(corner.x(), m_chart->pixelOf(QPointF(-80.0, 100.0)).x()) - 8.0 - fm.descent(),
                    (top.y() + corner.y()) / 2.0);
        p.rotate(-90);
        p.drawText(QPointF(-fm.horizontalAdvance(second) / 2.0, 0.0), second);
    }

private:
    TChart* m_chart;
};

std::vector<QPointF> microns(const TDPData& d)
{
    std::vector<QPointF> r;
    r.reserve(size_t(d.Count()));
    for (const auto& p : d.points())
        r.emplace_back(p.X, p.Y * 1000.0);
    return r;
}

} // namespace

TSquarenessDiagonalView::TSquarenessDiagonalView(QWidget* parent) : QWidget(parent)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* cols = new QHBoxLayout;
    root->addLayout(cols, 1);

    auto* left = new QVBoxLayout;
    cols->addLayout(left, 1);
    for (int e = 0; e < 3; ++e) {
        const QString n = QString::number(e + 1);
        auto* g = new QGroupBox(this);
        g->setObjectName(QStringLiteral("SDAxis%1GroupBox").arg(n));
        auto* gl = new QVBoxLayout(g);
        gl->setContentsMargins(2, 2, 2, 2);
        auto* row = new QHBoxLayout;
        auto* edit = new QLineEdit(g);
        edit->setObjectName(QStringLiteral("SDAxis%1FileNameEdit").arg(n));
        edit->setReadOnly(true);
        edit->setAcceptDrops(true);
        edit->installEventFilter(this);
        auto* b = new QPushButton(L("BrowseBtn", "Browse"), g);
        b->setObjectName(QStringLiteral("SDAxis%1FileNameButton").arg(n));
        row->addWidget(edit, 1);
        row->addWidget(b);
        gl->addLayout(row);
        auto* chart = new TChart(g);
        chart->setObjectName(QStringLiteral("SDAxis%1Chart").arg(n));
        chart->setLegendVisible(true);
        chart->bottomAxis()->setTitle(L("InfoDyst", "Distance") + QStringLiteral(" [mm]"));
        chart->leftAxis()->setTitle(L("InfoBlad", "Error") + QStringLiteral(" [\u00B5m]"));
        chart->leftAxis()->setLeastSpan(DeviationLeastSpan(_um));
        chart->setAcceptDrops(true);
        chart->installEventFilter(this);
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

    AngleLabel = new QLabel(this);
    AngleLabel->setObjectName(QStringLiteral("AngleLabel"));
    QFont f = AngleLabel->font();
    f.setPointSize(18);
    f.setBold(true);
    AngleLabel->setFont(f);
    AngleLabel->setStyleSheet(QStringLiteral("color: blue"));
    AngleLabel->setAlignment(Qt::AlignCenter);
    right->addWidget(AngleLabel);
    SketchChart = new TChart(this);
    SketchChart->setObjectName(QStringLiteral("SketchChart"));
    SketchChart->setLegendVisible(false);
    SketchChart->setZoomAllowed(false);
    SketchChart->bottomAxis()->setMinMax(-100, 100);
    SketchChart->leftAxis()->setMinMax(0, 100);
    SketchChart->bottomAxis()->setVisible(false);
    SketchChart->leftAxis()->setVisible(false);
    TLineSeries* ref = SketchChart->addLineSeries(QStringLiteral("SketchReferenceSeries"));
    ref->setColor(Qt::blue);
    ref->setPen(QPen(Qt::blue, 3));
    // A closed triangle: drawn in the order its corners come.
    ref->setXOrder(TValueOrder::None);
    TLineSeries* meas = SketchChart->addLineSeries(QStringLiteral("SketchSeries"));
    meas->setColor(Qt::red);
    meas->setPen(QPen(Qt::red, 3, Qt::DashLine));
    (new TLaserHeadOverlay(SketchChart))->setObjectName(QStringLiteral("SketchHead"));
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
    enablePrint(false);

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

void TSquarenessDiagonalView::showEntryChart(int entry, const TDPSpliter* analysis)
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
        const QString forward = WyswietlString(QStringLiteral("DP3DForwardMeasurement"), QStringLiteral("Forward"));
        const QString backward = WyswietlString(QStringLiteral("DP3DBackwardMeasurement"), QStringLiteral("Backward"));
        const QString average = WyswietlString(QStringLiteral("DP3DAvgMeasurement"), QStringLiteral("Average"));
        const std::vector<TDPData>& passes = analysis->ResultList();
        for (size_t i = 0; i < passes.size(); ++i) {
            TFastLineSeries* s = c->addFastLineSeries(QStringLiteral("Pass%1").arg(i + 1));
            // Each pass says which run and direction it is.
            s->setTitle((i % 2 == 0 ? forward : backward) + QLatin1Char(' ') + QString::number(i / 2 + 1));
            s->setColor(i % 2 == 0 ? kForward : kBackward);
            s->addPoints(microns(passes[i]));
        }
        m_passes[size_t(entry)] = int(passes.size());
        if (!analysis->AvgDataForward().isEmpty()) {
            TFastLineSeries* f = c->addFastLineSeries(QStringLiteral("AvgForward"));
            f->setTitle(average + QStringLiteral(" - ") + forward);
            f->setColor(Qt::blue);
            f->setPen(QPen(Qt::blue, 2)); // the means stand out from the runs, as on the DP page
            f->addPoints(microns(analysis->AvgDataForward()));
        }
        if (!analysis->AvgDataBackward().isEmpty()) {
            TFastLineSeries* b = c->addFastLineSeries(QStringLiteral("AvgBackward"));
            b->setTitle(average + QStringLiteral(" - ") + backward);
            b->setColor(Qt::red);
            b->setPen(QPen(Qt::red, 2));
            b->addPoints(microns(analysis->AvgDataBackward()));
        }
    }
    c->refresh();
}

void TSquarenessDiagonalView::showResult(const TSquarenessDiagonalResult& result)
{
    AngleLabel->setText(result.angleText);
    const QList<TChartSeries*>& s = SketchChart->seriesList();
    auto* ref = static_cast<TXYSeries*>(s.at(0));
    auto* meas = static_cast<TXYSeries*>(s.at(1));
    ref->clear();
    meas->clear();
    ref->addPoints(result.reference);
    meas->addPoints(result.measured);
    const bool shown = !result.reference.empty();
    // The axes' names while the sketch holds a result.
    if (auto* head = SketchChart->viewport()->findChild<QWidget*>(QStringLiteral("SketchHead"))) {
        head->setProperty("captions", shown);
        head->update();
    }
    SketchChart->refresh();
}

void TSquarenessDiagonalView::showMethod(int method)
{
    if (QAbstractButton* b = m_method->button(method))
        b->setChecked(true);
}

QString TSquarenessDiagonalView::angleText() const
{
    return AngleLabel->text();
}

int TSquarenessDiagonalView::entryPassCount(int entry) const
{
    return entry >= 0 && entry < 3 ? m_passes[size_t(entry)] : 0;
}

void TSquarenessDiagonalView::enablePrint(bool on)
{
    m_printOn = on;
    SquarenessDiagonalViewReportButton->setEnabled(on);
    SquarenessDiagonalPrintReportButton->setEnabled(on);
}

} // namespace zyl
