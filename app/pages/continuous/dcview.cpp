#include "app/pages/continuous/dcview.h"

#include "app/pages/largereading.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"
#include "platform/chart/polarchart.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/turningring.h"
#include "ui/controls/widgetutil.h"
#include "ui/controls/progressbar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <cmath>

namespace zyl {

namespace {

// The sheets in the order they are added: measurement, report, service.
constexpr int kReportSheet = 1;

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Keeps the ring centred on the chart it turns on.
class TRingCentre : public QObject {
public:
    TRingCentre(QWidget* chart, TTurningRing* ring) : QObject(chart), m_ring(ring) { chart->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            const QRect r = static_cast<QWidget*>(watched)->rect();
            m_ring->setGeometry(QRect(0, 0, 150, 150).translated(r.center() - QPoint(75, 75)));
            m_ring->raise();
        }
        return false;
    }

private:
    TTurningRing* m_ring;
};

} // namespace

namespace {

// One arrow: its shaft and the triangle of its head.
struct TDCArrow {
    QLineF shaft;
    std::array<QPointF, 3> head;
};

std::array<TDCArrow, 2> dcArrows(QPointF from, double scale)
{
    const double d = std::trunc(50.0 * std::cos(M_PI / 4.0)) * scale; // 35 pixels
    std::array<TDCArrow, 2> out;
    std::size_t k = 0;
    for (const QPointF to : {from + QPointF(d, -d), from + QPointF(-d, -d)}) {
        const QPointF b(std::round(from.x() + 0.87 * (to.x() - from.x())),
                        std::round(from.y() + 0.87 * (to.y() - from.y())));
        const QPointF dd = to - b;
        out[k++] = {QLineF(from, to), {to, b + QPointF(dd.y(), -dd.x()), b + QPointF(-dd.y(), dd.x())}};
    }
    return out;
}

double dcArrowPen(double scale) { return 3.0 * scale; }

} // namespace

void DrawDCArrows(QPainter& p, QPointF from, double scale)
{
    const QColor c = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(c, dcArrowPen(scale));
    p.setPen(pen);
    p.setBrush(c);
    for (const TDCArrow& a : dcArrows(from, scale)) {
        p.drawLine(a.shaft);
        p.drawPolygon(a.head.data(), 3);
    }
    p.restore();
}

QPainterPath DCArrowsShape(QPointF from, double scale)
{
    QPainterPath drawn;
    for (const TDCArrow& a : dcArrows(from, scale)) {
        drawn.moveTo(a.shaft.p1());
        drawn.lineTo(a.shaft.p2());
        drawn.addPolygon(QPolygonF{a.head[0], a.head[1], a.head[2], a.head[0]});
    }
    QPainterPathStroker pen;
    pen.setWidth(dcArrowPen(scale));
    // The heads are filled: their insides as well as the pen round them.
    QPainterPath heads;
    for (const TDCArrow& a : dcArrows(from, scale))
        heads.addPolygon(QPolygonF{a.head[0], a.head[1], a.head[2], a.head[0]});
    return pen.createStroke(drawn).united(heads);
}

TDCView::TDCView(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("DCPageControl"));
    lay->addWidget(m_pages);
    m_pages->addTab(buildMeasurementSheet(), L("InfoPomiar", "Measurement"));
    m_pages->addTab(buildReportSheet(), L("InfoRaport", "Report"));
    m_pages->addTab(buildServiceSheet(), L("InfoSerwis", "Service"));
    showTabHeaders(false);
}

QWidget* TDCView::buildServiceSheet()
{
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("DCServiceTabSheet"));
    auto* lay = new QVBoxLayout(sheet);
    // The splitting of the recording is not charted for the circular test:
    // the chart keeps its series empty.
    auto* chart = new TChart(sheet);
    chart->setObjectName(QStringLiteral("DCServiceChart"));
    chart->bottomAxis()->setTitle(QStringLiteral("[ms]"));
    chart->leftAxis()->setTitle(QStringLiteral("[mm/min]"));
    for (const char* nazwa : {"Velocity", "split", "calc", "view", "Threshold"})
        chart->addFastLineSeries(QString::fromLatin1(nazwa))->setTitle(QString::fromLatin1(nazwa));
    lay->addWidget(chart);
    return sheet;
}

QWidget* TDCView::buildMeasurementSheet()
{
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("DCMeasurementTabSheet"));
    auto* grid = new QGridLayout(sheet);

    m_distance = new TDisplay(sheet);
    m_distance->setObjectName(QStringLiteral("DCDistanceDisplay"));
    m_distance->SetPrecision(3);
    m_distance->setMinimumHeight(80);
    ShowAsLargeReading(*m_distance);
    m_digits = new QSpinBox(sheet);
    m_digits->setObjectName(QStringLiteral("DCDisplayDigitsUpDown"));
    m_digits->setRange(0, 6);
    m_digits->setValue(3);
    StepsOnly(m_digits);
    connect(m_digits, &QSpinBox::valueChanged, this, [this](int n) { m_distance->SetPrecision(n); });
    m_velocity = new TDisplay(sheet);
    m_velocity->setObjectName(QStringLiteral("DCVelocityDisplay"));
    m_velocity->SetPrecision(0);
    m_velocity->setMinimumHeight(50);
    ShowAsLargeReading(*m_velocity);
    auto* velUnit = new QLabel(QStringLiteral("mm/min"), sheet);

    m_radiusLabel = new QLabel(L("InfoPromien", "Radius") + QStringLiteral(" [mm]"), sheet);
    m_radiusLabel->setObjectName(QStringLiteral("DCRadiusLabel"));
    m_radius = new TOldRealSpinEdit(sheet);
    m_radius->setObjectName(QStringLiteral("DCRadiusOldRealSpinEdit"));
    m_radius->SetPrecision(1);
    m_radius->SetMinValue(0.0);
    m_radius->SetMaxValue(100000.0);
    m_radius->SetValue(100.0);
    connect(m_radius, &QLineEdit::textChanged, this, [this] { Q_EMIT radiusEdited(radiusValue()); });

    // The recording's chart: distance in micrometres, three series groups
    // (forward, backward, average) for the legend; while a run is recorded
    // the ring turns on it.
    m_chart = new TChart(sheet);
    m_chart->setObjectName(QStringLiteral("DCChart"));
    m_chart->setMinimumSize(200, 200);
    m_chart->leftAxis()->setTitle(L("InfoDyst", "Distance") + QStringLiteral(" [\u00B5m]"));
    m_chart->setLegendVisible(false);
    m_chartGroups = new TChartSeriesGroups(*m_chart);
    m_ring = new TTurningRing(m_chart);
    m_ring->setObjectName(QStringLiteral("DCInProgressSeries"));
    m_ring->turnTimer().setObjectName(QStringLiteral("DCInProgressTimer"));
    new TRingCentre(m_chart, m_ring);
    m_status = new QLabel(QStringLiteral("..."), sheet);
    m_status->setObjectName(QStringLiteral("DCLaserStatusLabel"));
    QFont f = m_status->font();
    f.setPointSize(f.pointSize() + 4);
    m_status->setFont(f);
    // The run's messages are sentences: read whole at any window width.
    m_status->setWordWrap(true);
    m_start = button(sheet, "DCStartButton", L("InfoStartBut", "&Start"));
    m_menu = button(sheet, "DCMenuButton", QStringLiteral("&Menu"));
    m_clear = button(sheet, "DCClearValueButton", QStringLiteral("&Zerowanie"));
    connect(m_start, &QPushButton::clicked, this, &TDCView::startClicked);
    connect(m_menu, &QPushButton::clicked, this, &TDCView::menuClicked);
    connect(m_clear, &QPushButton::clicked, this, &TDCView::clearClicked);

    m_poziom = NewSignalLevelBar(sheet, QStringLiteral("DCSignalALProgressBar"));
    auto* distance = new QVBoxLayout;
    distance->setSpacing(1);
    distance->addWidget(m_distance);
    distance->addWidget(m_poziom);
    grid->addLayout(distance, 0, 0, 1, 3);
    grid->addWidget(m_digits, 0, 3);
    grid->addWidget(m_velocity, 1, 0, 1, 2);
    grid->addWidget(velUnit, 1, 2);
    grid->addWidget(m_radiusLabel, 2, 0);
    grid->addWidget(m_radius, 2, 1);
    grid->addWidget(m_chart, 3, 0, 1, 4);
    grid->addWidget(m_status, 4, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_menu);
    grid->addLayout(buttons, 5, 0, 1, 4);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return sheet;
}

QWidget* TDCView::buildReportSheet()
{
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("DCReportTabSheet"));
    auto* lay = new QHBoxLayout(sheet);

    m_resultChart = new TPolarChart(sheet);
    m_resultChart->setObjectName(QStringLiteral("DCResultChart"));
    m_resultChart->setLabelFormat(QStringLiteral("%.2f"));
    // The deviations of the circle are in micrometres.
    m_resultChart->setRadialUnit(QString::fromUtf8("\u00B5m"));
    m_forward1 = m_resultChart->addSeries(L("ForwardIP", "Forward interpolation"), QColor(220, 0, 0));
    m_forward2 = m_resultChart->addSeries(L("ForwardIPAG", "Forward interpolation and geometry"), QColor(240, 140, 0));
    m_backward1 = m_resultChart->addSeries(L("BackwardIP", "Backward interpolation"), QColor(0, 0, 220));
    m_backward2 = m_resultChart->addSeries(L("BackwardIPAG", "Backward interpolation and geometry"), QColor(0, 150, 200));
    // The reference ring, deviation 0 all round.
    DCZeroSeries = m_resultChart->addSeries(QString(), QColor(0, 160, 0));
    m_forward2->setActive(false);
    m_backward2->setActive(false);
    DCZeroSeries->setClosed(true);
    for (TPolarSeries* s : {m_forward1, m_backward1})
        s->setLineWidth(1.5);
    DCShowZeroSeries(*DCZeroSeries);
    m_resultChart->setRadialMinimum(-0.05);
    const auto arrowScale = [](const QRectF& target) {
        return std::max(1.0, std::min(target.width(), target.height()) / 600.0);
    };
    m_resultChart->setAfterDraw(
        [this, arrowScale](QPainter& p, const QRectF& target) {
            DrawDCArrows(p, m_resultChart->centreIn(target), arrowScale(target));
        },
        [this, arrowScale](const QRectF& target) { return DCArrowsShape(m_resultChart->centreIn(target), arrowScale(target)); });
    lay->addWidget(m_resultChart, 1);

    auto* right = new QVBoxLayout;
    m_grid = new QTableWidget(12, 2, sheet);
    m_grid->setObjectName(QStringLiteral("DCParametersStringGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 180);
    m_grid->setColumnWidth(1, 110);
    m_grid->setMinimumWidth(300);
    right->addWidget(m_grid, 1);
    auto* back = button(sheet, "DCBackToPreviewButton", QStringLiteral("Back"));
    auto* print = button(sheet, "DCPrintReportButton", QStringLiteral("&Print"));
    auto* preview = button(sheet, "DCViewReportButton", QStringLiteral("P&review"));
    auto* fresh = button(sheet, "DCNewMeasurementButton", QStringLiteral("&New"));
    connect(back, &QPushButton::clicked, this, &TDCView::backClicked);
    m_druk = {print, preview};
    connect(print, &QPushButton::clicked, this, &TDCView::printClicked);
    connect(preview, &QPushButton::clicked, this, &TDCView::previewClicked);
    connect(fresh, &QPushButton::clicked, this, &TDCView::newClicked);
    for (QPushButton* b : {preview, print, fresh, back})
        right->addWidget(b);
    lay->addLayout(right);
    showResult(TDCResultView{});
    return sheet;
}

double TDCView::radiusValue() const
{
    // The radius the edit shows once left, at its decimals: a run never uses
    // one the operator cannot see (0.04 reads "0.0").
    const QChar sep = QLatin1Char('.');
    bool ok = false;
    const double shown = parseDouble(formatFixed(m_radius->Value(), m_radius->Precision(), 15, sep), sep, &ok);
    return ok ? shown : m_radius->Value();
}

QList<QStringList> TDCView::tableRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 2; ++c)
            row << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

void TDCView::showControl(TDCControl k, bool on)
{
    switch (k) {
    case TDCControl::StartButton: m_start->setVisible(on); break;
    case TDCControl::ClearButton: m_clear->setVisible(on); break;
    case TDCControl::StatusLabel: m_status->setVisible(on); break;
    case TDCControl::Count: break;
    }
}

void TDCView::setControlText(TDCControl k, const QString& text)
{
    switch (k) {
    case TDCControl::StartButton: m_start->setText(text); break;
    case TDCControl::StatusLabel: m_status->setText(text); break;
    default: break;
    }
}

void TDCView::showSheet(int sheet) { m_pages->setCurrentIndex(sheet == kReportSheet ? kReportSheet : 0); }

void TDCView::showTabHeaders(bool on)
{
    // The report keeps no header of its own: its buttons lead there.
    m_pages->setTabVisible(kReportSheet, !on);
    m_pages->tabBar()->setVisible(on);
}

void TDCView::nameChartGroups(const QStringList& names)
{
    for (int g = 0; g < names.size(); ++g)
        m_chartGroups->setGroupName(g, names[g]);
}

void TDCView::clearChart()
{
    m_chart->setLegendVisible(false);
    m_chartGroups->clear();
    while (!m_chart->seriesList().isEmpty())
        m_chart->removeSeries(m_chart->seriesList().back());
}

void TDCView::showRing(bool turning)
{
    if (turning)
        m_ring->start();
    else
        m_ring->stop();
}

void TDCView::showRadius(double mm)
{
    const QSignalBlocker b(m_radius);
    m_radius->SetValue(mm);
}

void DCShowSeries(TPolarSeries& series, const std::vector<TDoublePoint>& points)
{
    std::vector<TPolarPoint> out;
    out.reserve(points.size());
    for (const TDoublePoint& p : points)
        out.push_back({p.X, p.Y});
    series.setPoints(std::move(out));
}

void DCShowZeroSeries(TPolarSeries& series)
{
    std::vector<TPolarPoint> ring;
    ring.reserve(3601);
    for (int i = 0; i <= 3600; ++i)
        ring.push_back({i / 10.0, 0.0});
    series.setPoints(std::move(ring));
}

void TDCView::showResult(const TDCResultView& r)
{
    DCShowSeries(*m_forward1, r.forward);
    DCShowSeries(*m_backward1, r.backward);
    m_forward2->clear();
    m_backward2->clear();
    m_resultChart->setRadialMinimum(r.axisMinimum);
    m_resultChart->setAutomaticMaximum(true);
    m_grid->clearContents();
    for (int row = 0; row < 12; ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(r.captions.value(row)));
        m_grid->setItem(row, 1, new QTableWidgetItem(r.texts.value(row)));
        m_grid->item(row, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_grid->clearSelection();
}

void TDCView::showValue(double distance, double velocity)
{
    m_distance->SetValue(distance);
    m_velocity->SetValue(velocity);
}

void TDCView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TDCView::showSignalLevelRange(int min, int max)
{
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
