/*
 * Builds the widgets of the continuous test page and keeps them up to date, for DP or DP3D by the
 * kind given. The operator's actions leave as signals, and the show functions bring the state in;
 * the digits box and the standards bar are set with their signals blocked, so that showing a state
 * is not taken for a choice. Pass and report charts are both filled by ShowDPSeries(), which
 * replaces the series and sorts them into legend groups. The notice and the gauge lie over the
 * pass chart and follow its plot area. showTab() relies on the order in which the constructor adds
 * the tabs.
 */
#include "app/pages/continuous/dpview.h"

#include "app/pages/continuous/dp3dview.h"
#include "app/pages/largereading.h"
#include "app/pages/positioninggrid.h"
#include "app/picturelibrary.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "platform/chart/chartgroups.h"
#include "platform/chart/chartlegend.h"
#include "ui/controls/display.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/speedgauge.h"
#include "ui/controls/storedvalue.h"
#include "ui/controls/widgetutil.h"
#include "ui/controls/progressbar.h"

#include <QtCharts/QChart>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// The tabs in the order they are added: measurement, report, service (then
// the two DP3D tabs), the pictogram last.
constexpr int kReportTab = 1;

// The parent owns the button; the object name makes it possible to find it with findChild().
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Values over their limit in red.
class TLimitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        // The base class fills the option from the model first, so the colours set afterwards are
        // the ones that hold.
        QStyledItemDelegate::initStyleOption(o, i);
        // Black is set before the test, so that a value within its limit does not take its colour
        // from the application's palette. Column 1 holds the value and column 2 its limit, both as
        // text.
        o->palette.setColor(QPalette::Text, Qt::black);
        if (i.column() == 1 &&
            DPValueOverLimit(i.data().toString(), i.sibling(i.row(), 2).data().toString()))
            o->palette.setColor(QPalette::Text, Qt::red);
    }
};

} // namespace

// The label is a child of the chart widget: it lies over the plot and is deleted with the chart.
// Mouse events pass through it, so the chart beneath still gets its clicks and drags.
TChartNotice::TChartNotice(TChart* chart) : QLabel(chart), m_chart(chart)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    chart->installEventFilter(this);
    // The axes' labels widen with the values they show, and the plot with them.
    connect(chart->chart(), &QChart::plotAreaChanged, this, [this] {
        // A hidden notice is left where it is, because showNotice() places it again after setting
        // its text.
        if (isVisible())
            place();
    });
}

// Works out the width first, because the height of a wrapped text depends on it, and then the top
// edge from that height. It reads the font and text in force, so both have to be set before the
// call.
void TChartNotice::place()
{
    if (!m_chart)
        return;
    // The plot in the chart widget's pixels: what lies outside it are the
    // axes' titles and labels, the title and the legend, which a notice
    // must leave readable.
    const QRect plot = m_chart->mapFromScene(m_chart->plotArea()).boundingRect().translated(m_chart->viewport()->pos());
    const int cw = m_chart->width();
    // Centred on the chart as wide as the plot allows on both sides; a plot
    // pushed to one side (a legend beside it) takes the notice to its own
    // centre rather than squeeze it.
    const int margin = std::max({10, plot.left(), cw - 1 - plot.right()});
    // On a chart 800 wide with the plot from 60 to 779, the margin is 60 and the notice 680 wide.
    // With a legend at the right and the plot from 60 to 499, the margin grows to 300 and leaves
    // 200. That is less than three quarters of the plot's 440, so the notice takes the plot's own
    // left edge and width.
    int w = cw - 2 * margin;
    int left = margin;
    if (w < plot.width() * 3 / 4) {
        w = plot.width();
        left = plot.left();
    }
    w = std::max(10, w);
    // The notice is at least one text line high, whatever heightForWidth() returns.
    const int h = std::max(heightForWidth(w), fontMetrics().height());
    // With a chart 500 high and a text line of 20, the top is at 120. If the notice is 340 high
    // and the plot ends at 430, it would reach 460, so the step below moves it up to 90, though
    // not above the plot's top.
    int top = std::max(0, (m_chart->height() - fontMetrics().height()) / 4);
    // A notice wrapped to several lines stays above the bottom axis's labels.
    if (top + h > plot.bottom())
        top = std::max(plot.top(), plot.bottom() - h);
    setGeometry(left, top, w, h);
    // The gauge is a later child of the same chart and would otherwise cover the notice where they
    // overlap.
    raise();
}

bool TChartNotice::eventFilter(QObject* watched, QEvent* e)
{
    // The filter sees a resize before the chart has handled it, so the plot area may still be the
    // old one here. When the plot area then changes, the signal connected in the constructor
    // places a visible notice again.
    if (watched == m_chart && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        place();
    // The event is passed on to the base class and not swallowed, so the chart still handles its
    // own resize.
    return QLabel::eventFilter(watched, e);
}

// The texts are looked up on each call, and showPassChart() and showReport() call this before they
// draw.
void SetDPAxisTitles(TChart& chart)
{
    chart.bottomAxis()->setTitle(L("InfoDyst", "Distance") + QStringLiteral(" [mm]"));
    chart.leftAxis()->setTitle(L("InfoBlad", "Error") + QStringLiteral(" [µm]"));
    chart.leftAxis()->setLeastSpan(DeviationLeastSpan(_um));
}

// Replaces the chart's whole content. Group numbers and pairs in the input refer to positions in
// the series list, so the order of that list matters. Without groups, the work ends once the
// legend entries are set.
void ShowDPSeries(TChart& chart, const QVector<TDPSeries>& series, TChartSeriesGroups* groups)
{
    // The groups were given pointers to the series that are about to be removed, so they are
    // emptied first.
    if (groups)
        groups->clear();
    while (!chart.seriesList().isEmpty())
        chart.removeSeries(chart.seriesList().back());
    // A zoom left from the earlier data would show the new series through the old section.
    chart.undoZoom();
    int i = 0;
    for (const TDPSeries& s : series) {
        // An unnamed series is called after its position, with the named ones counted too: the
        // third series, if unnamed, becomes Series2.
        const QString name = s.name.isEmpty() ? QStringLiteral("Series%1").arg(i) : s.name;
        ++i;
        TXYSeries* xy = nullptr;
        if (s.points) {
            TPointSeries* ps = chart.addPointSeries(name);
            ps->setPointerSize(4);
            xy = ps;
        } else {
            TFastLineSeries* l = chart.addFastLineSeries(name);
            l->setPen(QPen(s.color, s.penWidth));
            xy = l;
        }
        // The points stay in the order given. A pass back runs towards smaller X, and sorting by X
        // would join its points in another order than they were measured. The order is set before
        // the points go in.
        xy->setXOrder(TValueOrder::None);
        xy->setColor(s.color);
        xy->setTitle(s.title);
        xy->setPoints(std::vector<QPointF>(s.pts.begin(), s.pts.end()));
    }
    chart.refresh();
    // After the sync, which shows every series' marker.
    const QList<TChartSeries*>& list = chart.seriesList();
    // Position k means the same series in both lists, because the chart was emptied first and each
    // input added one series. A series without a title gets no legend entry, even if it asks for
    // one.
    for (int k = 0; k < series.size() && k < list.size(); ++k)
        SetShownOnLegend(chart, *list[k], series[k].onLegend && !series[k].title.isEmpty());
    if (!groups)
        return;
    // Series with a group number of their own go in first, so that the loop below can look up the
    // groups of their partners.
    for (int k = 0; k < series.size() && k < list.size(); ++k)
        if (series[k].group >= 0)
            groups->add(series[k].group, list[k]);
    // A second loop is needed because a partner may stand later in the list. If series 0 is paired
    // with series 1 and series 1 is in group 2, series 0 can join group 2 only once series 1 is
    // there. A series whose partner has no group stays without one.
    for (int k = 0; k < series.size() && k < list.size(); ++k) {
        const int plus = series[k].pairedWith;
        if (series[k].group < 0 && plus >= 0 && plus < list.size() && groups->groupOf(list[plus]) >= 0)
            groups->add(groups->groupOf(list[plus]), list[k]);
    }
}

TDPView::TDPView(TDPKind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_prefix(kind == TDPKind::DP3D ? QStringLiteral("DP3D") : QStringLiteral("DP"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(name("DPPageControl", "DP3DPageControl"));
    lay->addWidget(m_pages);
    // The order gives the indexes: measurement 0, report 1, service 2. On DP3D, XY is 3 and
    // velocity 4, with the pictogram at 5; on DP the pictogram is 3. kReportTab and showTab() hold
    // some of these numbers fixed, so a tab inserted in between means changing them.
    m_pages->addTab(buildMeasurementTab(), L("InfoPomiar", "Measurement"));
    m_pages->addTab(buildReportTab(), L("InfoRaport", "Report"));
    m_serviceIndex = m_pages->addTab(buildServiceTab(), L("InfoSerwis", "Service"));
    if (kind == TDPKind::DP3D) {
        m_tabs3D = new TDP3DTabs(m_pages);
        m_pages->addTab(m_tabs3D->xyTab(), QStringLiteral("XY"));
        m_pages->addTab(m_tabs3D->velocityTab(), L("InfoPredkosc", "Velocity"));
        // The 3D tabs have back and report buttons of their own. Passing them on as the view's
        // signals lets the page connect each action once.
        connect(m_tabs3D, &TDP3DTabs::backClicked, this, &TDPView::backClicked);
        connect(m_tabs3D, &TDP3DTabs::reportClicked, this, &TDPView::reportClicked);
    }
    m_pictogramIndex = m_pages->addTab(buildPictogramTab(), tr("Pictogram"));
    // The signal brings the new index alone, so m_lastTab remembers the tab being left. Going from
    // 1 to 2 sends serviceTabShown(true), and going from 2 to 1 sends false; moves between other
    // tabs send nothing.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (m_lastTab == m_serviceIndex && i != m_serviceIndex)
            Q_EMIT serviceTabShown(false);
        if (i == m_serviceIndex && m_lastTab != m_serviceIndex)
            Q_EMIT serviceTabShown(true);
        m_lastTab = i;
    });
    // Comes last because it needs the pictogram's index.
    showTabHeaders(false);
}

TDPView::~TDPView() = default;

bool TDPView::eventFilter(QObject* watched, QEvent* e)
{
    // Only a resize is handled here; other changes of the plot reach placeGauge() through
    // plotAreaChanged. The event itself goes on to the chart.
    if (watched == m_chart && e->type() == QEvent::Resize)
        placeGauge();
    return QWidget::eventFilter(watched, e);
}

void TDPView::placeGauge()
{
    // In the plot's lower left corner: the axes' labels beside and below it
    // stay readable.
    const QRect plot = m_chart->mapFromScene(m_chart->plotArea()).boundingRect().translated(m_chart->viewport()->pos());
    // With a plot whose left is 60, top 40 and bottom 430, a gauge 170 high goes to x 66 and y
    // 254. In a plot too low for it, the gauge starts at the plot's top and may reach past the
    // bottom.
    m_gauge->move(plot.left() + 6, std::max(plot.top(), plot.bottom() - m_gauge->height() - 6));
}

QWidget* TDPView::buildPictogramTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(name("DPPictogramTabSheet", "DP3DPictogramTabSheet"));
    auto* lay = new QVBoxLayout(tab);
    auto* obraz = new QLabel(tab);
    obraz->setObjectName(name("DPPictogramImage", "DP3DPictogramImage"));
    obraz->setAlignment(Qt::AlignCenter);
    // The test runs the linear method's travel between two points.
    WyswietlMetafile(obraz, QStringLiteral("liniowe"));
    lay->addWidget(obraz, 1);
    return tab;
}

// Puts the chart at the left and a column of readings, point edits and buttons at the right. The
// menu panel and the preview panel both sit at the foot of that column; the preview panel starts
// hidden, and the controller switches them through showControl().
QWidget* TDPView::buildMeasurementTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(name("DPMeasurementTabSheet", "DP3DMeasurementTabSheet"));
    auto* row = new QHBoxLayout(tab);

    auto* left = new QVBoxLayout;
    row->addLayout(left, 1);
    m_chart = new TChart(tab);
    m_chart->setObjectName(name("DPChart", "DP3DChart"));
    TChartHelper::DefaultConfig(m_chart);
    SetDPAxisTitles(*m_chart);
    // The legend at the bottom, a check box per series group; the passes'
    // groups drawn blue and red, the means' both.
    m_passGroups = new TChartSeriesGroups(*m_chart);
    m_passGroups->setGroupSymbol(0, {QPen(Qt::blue, 2)});
    m_passGroups->setGroupSymbol(1, {QPen(Qt::red, 2)});
    m_passGroups->setGroupSymbol(2, {QPen(Qt::blue, 2), QPen(Qt::red, 2)});
    left->addWidget(m_chart, 1);
    // On the chart, centred, its first line's top at a quarter of the free
    // height, whatever size the chart has.
    m_notice = new TChartNotice(m_chart);
    m_notice->setObjectName(name("DPNoticeLabel", "DP3DNoticeLabel"));
    m_notice->hide();
    m_gauge = new TSpeedGauge(m_chart);
    m_gauge->setObjectName(name("DPVelocityGaugeSeries", "DP3DVelocityGaugeSeries"));
    m_gauge->setMaximum(3000);
    m_gauge->setCenterColor(QColor(61, 146, 214));
    m_gauge->setUnit(QStringLiteral("mm/min"));
    m_gauge->addRange({600, 2500, QColor(43, 213, 55), QColor(205, 250, 205), QColor(205, 250, 205)});
    m_gauge->addRange({2700, 3000, QColor(255, 90, 90), {}, {}});
    // The size is what counts here; the position lasts until placeGauge() moves the gauge into the
    // plot's corner.
    m_gauge->setGeometry(70, 20, 170, 170);
    m_gauge->hide();
    // placeGauge() uses m_gauge without testing it, so this connection and the event filter below
    // are set up after the gauge exists.
    connect(m_chart->chart(), &QChart::plotAreaChanged, m_gauge, [this] { placeGauge(); });
    // Low on the chart, clear of the notice above it.
    m_chart->installEventFilter(this);

    auto* side = new QVBoxLayout;
    row->addLayout(side);
    auto* displayRow = new QHBoxLayout;
    m_display = new TDisplay(tab);
    m_display->setObjectName(name("DPDistanceDisplay", "DP3DDistanceDisplay"));
    m_display->setMinimumSize(260, 60);
    ShowAsLargeReading(*m_display);
    displayRow->addWidget(m_display, 1);
    m_displayUnit = new QLabel(QStringLiteral("mm"), tab);
    m_displayUnit->setObjectName(name("DPDistanceUnitLabel", "DP3DDistanceUnitLabel"));
    displayRow->addWidget(m_displayUnit);
    m_digits = new QSpinBox(tab);
    m_digits->setObjectName(name("DPDisplayDigitsUpDown", "DP3DDisplayDigitsUpDown"));
    m_digits->setRange(0, 6);
    m_digits->setValue(3);
    StepsOnly(m_digits);
    connect(m_digits, &QSpinBox::valueChanged, this, [this](int v) {
        // The controller decides; the box shows what it says.
        const int shown = m_display->Precision();
        // Without the blocker, putting the old number back would run this lambda again. With 3
        // digits shown, a click up arrives as v = 4: the box returns to 3 and true is sent. A
        // click down arrives as 2 and sends false.
        QSignalBlocker b(m_digits);
        m_digits->setValue(shown);
        Q_EMIT digitsStepped(v > shown);
    });
    displayRow->addWidget(m_digits);
    m_sign = new QToolButton(tab);
    m_sign->setObjectName(name("DPDisplaySignPngBitBtn", "DP3DDisplaySignPngBitBtn"));
    m_sign->setText(QStringLiteral("±"));
    connect(m_sign, &QToolButton::clicked, this, &TDPView::signClicked);
    displayRow->addWidget(m_sign);
    side->addLayout(displayRow);
    m_poziom = NewSignalLevelBar(tab, m_kind == TDPKind::DP3D ? QStringLiteral("DP3DSignalALProgressBar")
                                                                : QStringLiteral("DPSignalALProgressBar"));
    side->addWidget(m_poziom);

    if (m_kind == TDPKind::DP3D) {
        // The transverse readings in micrometres as they come, whole.
        auto transverse = [&](const char* axis, const QString& name) {
            auto* r = new QHBoxLayout;
            r->addWidget(new QLabel(QString::fromLatin1(axis), tab));
            auto* d = new TDisplay(tab);
            // Here name is the lambda's parameter and hides the view's name() function, which is
            // why the callers pass the DP3D names whole.
            d->setObjectName(name);
            d->setMinimumSize(112, 70);
            ShowAsLargeReading(*d);
            d->SetPrecision(0);
            r->addWidget(d, 1);
            r->addWidget(new QLabel(QStringLiteral("µm"), tab));
            side->addLayout(r);
            return d;
        };
        m_xDisplay = transverse("X", QStringLiteral("DP3DXDisplay"));
        m_yDisplay = transverse("Y", QStringLiteral("DP3DYDisplay"));
    } else {
        // This label exists on the DP page alone, as the X and Y displays do on DP3D.
        // showLiveValue() therefore tests the pointers before using them.
        m_speed = new QLabel(tab);
        m_speed->setObjectName(name("DPVelocityLabel", "DP3DVelocityLabel"));
        side->addWidget(m_speed);
    }

    // Both point edits come from here and so share one range, -100000 to 100000 mm. The four
    // decimals hold until showDigits() sets another precision.
    auto point = [&](const QString& objectName, const QString& label) {
        auto* r = new QHBoxLayout;
        r->addWidget(new QLabel(label, tab));
        auto* e = new TOldRealSpinEdit(tab);
        e->setObjectName(objectName);
        e->SetMinValue(-100000.0);
        e->SetMaxValue(100000.0);
        e->SetPrecision(4);
        e->SetIncrement(1.0);
        r->addWidget(e, 1);
        side->addLayout(r);
        return e;
    };
    m_first = point(name("DPFirstPointOldRealSpinEdit", "DP3DFirstPointOldRealSpinEdit"), L("InfoPunktStart", "Start point") + QStringLiteral(" [mm]"));
    m_last = point(name("DPLastPointOldRealSpinEdit", "DP3DLastPointOldRealSpinEdit"), L("InfoPunktKoniec", "End point") + QStringLiteral(" [mm]"));
    // The point is sent when the edit is left and not while it is typed in, so a half-typed number
    // does not reach the controller. StoredValueOf() reads back the value that showPoints() stored
    // with the edit.
    connect(m_first, &TCustomRealSpinEdit::Exit, this, [this] { Q_EMIT firstPointLeft(StoredValueOf(m_first, {})); });
    connect(m_last, &TCustomRealSpinEdit::Exit, this, [this] { Q_EMIT lastPointLeft(StoredValueOf(m_last, {})); });
    m_hint = new QLabel(tab);
    m_hint->setObjectName(name("DPBalloonHint", "DP3DBalloonHint"));
    m_hint->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; border: 1px solid #888; padding: 4px; }"));
    m_hint->setWordWrap(true);
    m_hint->hide();
    side->addWidget(m_hint);

    m_backlash = new QLabel(tab);
    m_backlash->setObjectName(name("DPBacklashLabel", "DP3DBacklashLabel"));
    QFont bf = m_backlash->font();
    bf.setBold(true);
    m_backlash->setFont(bf);
    m_backlash->hide();
    side->addWidget(m_backlash);
    side->addStretch(1);

    m_menuPanel = new QWidget(tab);
    m_menuPanel->setObjectName(name("DPMenuPanel", "DP3DMenuPanel"));
    auto* mp = new QVBoxLayout(m_menuPanel);
    m_status = new QLabel(QStringLiteral("..."), m_menuPanel);
    m_status->setObjectName(name("DPLaserStatusLabel", "DP3DLaserStatusLabel"));
    m_status->setWordWrap(true);
    m_start = button(m_menuPanel, name("DPStartButton", "DP3DStartButton"), L("InfoStartBut", "Start"));
    m_zero = button(m_menuPanel, name("DPClearValueButton", "DP3DClearValueButton"), QStringLiteral("&Zero"));
    m_menu = button(m_menuPanel, name("DPMenuButton", "DP3DMenuButton"), QStringLiteral("&Menu"));
    for (QWidget* w : {static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_start),
                       static_cast<QWidget*>(m_zero), static_cast<QWidget*>(m_menu)})
        mp->addWidget(w);
    // Start stays hidden until the controller shows it through showControl().
    m_start->hide();
    connect(m_start, &QPushButton::clicked, this, &TDPView::startClicked);
    connect(m_zero, &QPushButton::clicked, this, &TDPView::zeroClicked);
    connect(m_menu, &QPushButton::clicked, this, &TDPView::menuClicked);
    side->addWidget(m_menuPanel);

    m_previewPanel = new QWidget(tab);
    m_previewPanel->setObjectName(name("DPPreviewPanel", "DP3DPreviewPanel"));
    auto* pp = new QVBoxLayout(m_previewPanel);
    auto* menu2 = button(m_previewPanel, name("DPMenuReportButton", "DP3DMenuReportButton"), QStringLiteral("&Menu"));
    auto* nowy = button(m_previewPanel, name("DPNewMeasurementButton", "DP3DNewMeasurementButton"), QStringLiteral("&New"));
    m_showReport = button(m_previewPanel, name("DPShowReportButton", "DP3DShowReportButton"), L("InfoRaport", "Report"));
    // Disabled until the controller allows it through enableControl(), which passes the same state
    // on to the 3D tabs.
    m_showReport->setEnabled(false);
    pp->addWidget(nowy);
    pp->addWidget(m_showReport);
    // Both Menu buttons send the same signal, so the controller does not need to know which panel
    // was on screen.
    connect(menu2, &QPushButton::clicked, this, &TDPView::menuClicked);
    connect(nowy, &QPushButton::clicked, this, &TDPView::newClicked);
    connect(m_showReport, &QPushButton::clicked, this, &TDPView::reportClicked);
    if (m_kind == TDPKind::DP3D) {
        auto* b3 = button(m_previewPanel, name("DP3DButton", "DP3D3DButton"), QStringLiteral("3D"));
        auto* bv = button(m_previewPanel, name("DPVelocityButton", "DP3DVelocityButton"), L("InfoPredkosc", "Velocity"));
        pp->addWidget(b3);
        pp->addWidget(bv);
        connect(b3, &QPushButton::clicked, this, &TDPView::button3DClicked);
        connect(bv, &QPushButton::clicked, this, &TDPView::velocityClicked);
    }
    // Menu stays the bottom button, where the running panel has it: a
    // click meant for Menu just after Stop still lands on Menu.
    pp->addWidget(menu2);
    m_previewPanel->hide();
    side->addWidget(m_previewPanel);
    return tab;
}

QWidget* TDPView::buildReportTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(name("DPReportTabSheet", "DP3DReportTabSheet"));
    auto* col = new QVBoxLayout(tab);
    m_standards = new QTabBar(tab);
    m_standards->setObjectName(name("DPTabControl", "DP3DTabControl"));
    // The tab's index is the number of the standard, 0 for ISO and 1 for VDI: showReport() selects
    // the tab directly by report.standard, so the order must stay in step with it.
    m_standards->addTab(QStringLiteral("ISO 230-2:2014"));
    m_standards->addTab(QStringLiteral("VDI 3441"));
    connect(m_standards, &QTabBar::currentChanged, this, &TDPView::standardChosen);
    col->addWidget(m_standards);
    m_feed = new QLabel(tab);
    m_feed->setObjectName(name("DPFeedRateLabel", "DP3DFeedRateLabel"));
    col->addWidget(m_feed);
    auto* row = new QHBoxLayout;
    m_reportChart = new TChart(tab);
    m_reportChart->setObjectName(name("DPReportChart", "DP3DReportChart"));
    SetDPAxisTitles(*m_reportChart);
    m_reportChart->setLegendVisible(true);
    // Beside the plot, one entry a line, each whole: a standard's many
    // lines do not fit in one row under it.
    m_reportGroups = new TChartSeriesGroups(*m_reportChart, Qt::RightEdge);
    row->addWidget(m_reportChart, 3);
    m_grid = new QTableWidget(tab);
    m_grid->setObjectName(name("DPParametersStringGrid", "DP3DParametersStringGrid"));
    m_grid->setColumnCount(3);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate colours the cells while they are painted, so filling the grid in showReport()
    // needs no colours.
    m_grid->setItemDelegate(new TLimitDelegate(m_grid));
    row->addWidget(m_grid, 2);
    col->addLayout(row, 1);

    auto* panel = new QWidget(tab);
    panel->setObjectName(name("DPReportMenuPanel", "DP3DReportMenuPanel"));
    auto* pl = new QHBoxLayout(panel);
    auto* back = button(panel, name("DPBackToPreviewButton", "DP3DBackToPreviewButton"), L("InfoWstecz", "Back"));
    auto* print = button(panel, name("DPPrintReportButton", "DP3DPrintReportButton"), QStringLiteral("&Print"));
    auto* view = button(panel, name("DPViewReportButton", "DP3DViewReportButton"), QStringLiteral("P&review"));
    pl->addWidget(back);
    pl->addStretch(1);
    pl->addWidget(print);
    pl->addWidget(view);
    connect(back, &QPushButton::clicked, this, &TDPView::backClicked);
    m_druk = {print, view};
    connect(print, &QPushButton::clicked, this, &TDPView::printClicked);
    connect(view, &QPushButton::clicked, this, &TDPView::previewClicked);
    col->addWidget(panel);
    return tab;
}

QWidget* TDPView::buildServiceTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(name("DPServiceTabSheet", "DP3DServiceTabSheet"));
    auto* col = new QVBoxLayout(tab);
    m_serviceChart = new TChart(tab);
    m_serviceChart->setObjectName(name("DPServiceChart", "DP3DServiceChart"));
    m_serviceChart->bottomAxis()->setTitle(QStringLiteral("[ms]"));
    m_serviceChart->leftAxis()->setTitle(QStringLiteral("[mm/min]"));
    col->addWidget(m_serviceChart);
    return tab;
}

// Maps the controller's names for controls to widgets. There is no default branch, so the compiler
// can warn when a new enumerator is left out. Count has no widget and gives null, which the
// callers allow for.
QWidget* TDPView::control(TDPControl k) const
{
    switch (k) {
    case TDPControl::StartButton: return m_start;
    case TDPControl::ZeroButton: return m_zero;
    case TDPControl::StatusLabel: return m_status;
    case TDPControl::MenuPanel: return m_menuPanel;
    case TDPControl::PreviewPanel: return m_previewPanel;
    case TDPControl::BacklashLabel: return m_backlash;
    case TDPControl::ReportButton: return m_showReport;
    case TDPControl::Gauge: return m_gauge;
    case TDPControl::Count: break;
    }
    return nullptr;
}

QString TDPView::backlashText() const
{
    return m_backlash->text();
}

void TDPView::showNotice(const TDPNotice& n)
{
    // A run in progress in large blue, a run that gave no result in red.
    QFont f = m_notice->font();
    f.setBold(true);
    // An error is set smaller than a running notice, 16 points against 22.
    f.setPointSize(n.error ? 16 : 22);
    m_notice->setFont(f);
    QPalette p = m_notice->palette();
    p.setColor(QPalette::WindowText, n.error ? QColor(Qt::red) : QColor(Qt::blue));
    m_notice->setPalette(p);
    m_notice->setText(n.detail.isEmpty() ? n.text : n.text + QLatin1Char('\n') + n.detail);
    // The text alone decides: a detail that comes without a text stays hidden.
    m_notice->setVisible(!n.text.isEmpty());
    // Placed last, since the width and height depend on the font and the text just set.
    m_notice->place();
}

void TDPView::showControl(TDPControl k, bool on)
{
    if (QWidget* w = control(k))
        w->setVisible(on);
}

void TDPView::enableControl(TDPControl k, bool on)
{
    if (QWidget* w = control(k))
        w->setEnabled(on);
    // The XY and velocity tabs have report buttons of their own, which must follow the state of
    // the one on the preview panel.
    if (k == TDPControl::ReportButton && m_tabs3D)
        m_tabs3D->setReportEnabled(on);
}

void TDPView::showControlText(TDPControl k, const QString& text)
{
    // qobject_cast gives null for a null pointer and for another type, so a text sent to a panel
    // or to the gauge is ignored.
    if (auto* b = qobject_cast<QPushButton*>(control(k)))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control(k)))
        l->setText(text);
}

void TDPView::showTab(TDPTab tab)
{
    int i = 0;
    switch (tab) {
    case TDPTab::Measurement: i = 0; break;
    case TDPTab::Report: i = kReportTab; break;
    case TDPTab::Service: i = m_serviceIndex; break;
    // The DP page has no such tab. Index 3 is its pictogram there, so a request for XY or velocity
    // falls back to the measurement tab.
    case TDPTab::XY: i = m_tabs3D ? 3 : 0; break;
    case TDPTab::Velocity: i = m_tabs3D ? 4 : 0; break;
    case TDPTab::Pictogram: i = m_pictogramIndex; break;
    }
    m_pages->setCurrentIndex(i);
}

void TDPView::showTabHeaders(bool on)
{
    // The report and the pictogram keep no header of their own: their
    // buttons and the View menu lead there.
    m_pages->setTabVisible(kReportTab, !on);
    if (m_pictogramIndex >= 0)
        m_pages->setTabVisible(m_pictogramIndex, !on);
    // The bar as a whole follows the argument, while the two tabs above follow its opposite.
    m_pages->tabBar()->setVisible(on);
}

void TDPView::showRunning(bool on)
{
    // The legend is off during a run. showPassChart() decides about it afresh with each set of
    // passes.
    m_chart->setLegendVisible(!on);
}

void TDPView::showPassChart(const TDPPassChart& chart)
{
    SetDPAxisTitles(*m_chart);
    // Automatic scaling is switched on again for both axes, so that the new passes set the range,
    // whatever was fixed before.
    m_chart->bottomAxis()->setAutomatic(true);
    m_chart->leftAxis()->setAutomatic(true);
    m_chart->setLegendVisible(chart.legend && !chart.series.isEmpty());
    // Names are matched to groups by position, and the symbols come from buildMeasurementTab():
    // name 0 belongs to the blue group, name 1 to the red one and name 2 to the group with both
    // colours.
    for (int g = 0; g < chart.groupNames.size(); ++g)
        m_passGroups->setGroupName(g, chart.groupNames[g]);
    ShowDPSeries(*m_chart, chart.series, m_passGroups);
}

void TDPView::showReport(const TDPReport& report)
{
    {
        // Without the blocker, selecting the tab would send standardChosen, and the controller
        // would take it for the operator's choice. The braces end the blocking as soon as the tab
        // is set.
        QSignalBlocker b(m_standards);
        m_standards->setCurrentIndex(report.standard);
    }
    m_feed->setText(report.feedRate);
    // clear() removes the header items along with the cells, so the labels are set again below.
    m_grid->clear();
    m_grid->setRowCount(int(report.rows.size()));
    m_grid->setHorizontalHeaderLabels(report.header);
    // Entries beyond the third are left out. A shorter row leaves cells without an item, which is
    // why DPScaleStringGrid() tests each item before measuring it.
    for (int r = 0; r < report.rows.size(); ++r)
        for (int c = 0; c < 3 && c < report.rows[r].size(); ++c) {
            auto* it = new QTableWidgetItem(report.rows[r][c]);
            if (c > 0)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, it);
        }
    // The widths are measured from the texts, so this has to follow the filling of the grid.
    DPScaleStringGrid();
    SetDPAxisTitles(*m_reportChart);
    // Each legend entry is a group of its own, which its minus line joins:
    // switching the plus line on or off switches the pair.
    QVector<TDPSeries> series = report.series;
    for (int k = 0; k < series.size(); ++k)
        if (series[k].onLegend && series[k].pairedWith < 0 && !series[k].title.isEmpty()) {
            // The series' own position serves as its group number. A titled plus line at position
            // 4 becomes group 4, and a minus line at 5 that is paired with 4 is added to the same
            // group in ShowDPSeries(). The numbers are written into a copy, as the report itself
            // is const.
            series[k].group = k;
            m_reportGroups->setGroupName(k, series[k].title);
        }
    ShowDPSeries(*m_reportChart, series, m_reportGroups);
}

void TDPView::DPScaleStringGrid()
{
    // Fits columns 1 and 2 to their widest text, header included, and leaves the rest to column 0.
    const QFontMetrics m(m_grid->font());
    int w[3] = {0, 0, 0};
    for (int c = 1; c < 3; ++c) {
        if (QTableWidgetItem* h = m_grid->horizontalHeaderItem(c))
            w[c] = m.horizontalAdvance(h->text());
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (QTableWidgetItem* it = m_grid->item(r, c))
                w[c] = std::max(w[c], m.horizontalAdvance(it->text()));
        // The 12 extra pixels keep the text clear of the cell's edges.
        w[c] += 12;
        m_grid->setColumnWidth(c, w[c]);
    }
    // With a viewport of 500, columns of 80 and 70 and a scroll bar extent of 16, column 0 gets
    // 334. On a narrow grid it keeps at least 60, even if the columns together are then wider than
    // the viewport.
    const int rest = m_grid->viewport()->width() - w[1] - w[2] - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_grid->setColumnWidth(0, std::max(60, rest));
}

// The speed points are handed over by move, so the caller must not count on finding them in the
// structure afterwards; the threshold points are copied. A null pointer returns before anything is
// cleared and leaves the chart as it is.
void TDPView::showServiceChart(TDPServiceChart* chart)
{
    if (!chart)
        return;
    const TDPServiceChart& c = *chart;
    clearServiceChart();
    // The speed line is created once and then kept, because clearServiceChart() empties it without
    // removing it. The threshold line is added anew each time.
    if (!m_serviceSpeed) {
        m_serviceSpeed = m_serviceChart->addFastLineSeries(name("DPVelocitySeries", "DP3DVelocitySeries"));
        m_serviceSpeed->setColor(QColor(0, 0, 160));
    }
    // The speed line reads the recording itself: nothing is copied.
    m_serviceSpeed->setPoints(std::move(chart->speed));
    TFastLineSeries* thr = m_serviceChart->addFastLineSeries(name("DPThresholdSeries", "DP3DThresholdSeries"));
    thr->setColor(QColor(255, 140, 0));
    thr->setPoints(std::vector<QPointF>(c.threshold.begin(), c.threshold.end()));
    // Each id is used directly as a position on the bottom axis, where it gets a line of its own:
    // red for the split ids, blue for the calc ids, green for the view ids.
    auto lines = [this](const std::vector<int>& ids, const QColor& col) {
        for (int id : ids) {
            TColorLineTool* t = m_serviceChart->addColorLine(QString());
            t->setAxis(TAxisKind::Bottom);
            t->setValue(id);
            t->setPen(QPen(col));
        }
    };
    lines(c.splitIds, Qt::red);
    lines(c.calcIds, Qt::blue);
    lines(c.viewIds, Qt::green);
    m_serviceChart->refresh();
}

void TDPView::clearServiceChart()
{
    // The speed line is emptied (it lets go of the recording), not removed.
    for (qsizetype i = m_serviceChart->seriesList().size() - 1; i >= 0; --i) {
        // Going down from the last index keeps the indexes still to come valid when a series is
        // removed.
        TChartSeries* s = m_serviceChart->seriesList().at(i);
        if (s == m_serviceSpeed)
            s->clear();
        else
            m_serviceChart->removeSeries(s);
    }
    // The id lines are tools and not series, so the loop above does not reach them. Without this
    // step the lines of an earlier run would stay among the new ones.
    while (!m_serviceChart->tools().isEmpty())
        m_serviceChart->removeTool(m_serviceChart->tools().back());
}

void TDPView::showPoints(double start, double end)
{
    // Leaving an edit untouched hands back the point as kept, not its rounding.
    ShowStoredValue(m_first, start, start);
    ShowStoredValue(m_last, end, end);
}

void TDPView::showDigits(int digits)
{
    m_display->SetPrecision(digits);
    // The edits change what they display and not the point they keep: 12.3456 shown with two
    // digits reads 12.35, and the kept value stays 12.3456.
    SetPrecisionKeepingStoredValue(m_first, digits);
    SetPrecisionKeepingStoredValue(m_last, digits);
    // Without the blocker, setting the box from 3 to 4 would run its valueChanged lambda while the
    // display already has 4 digits. That lambda would find 4 no greater than 4 and send a step
    // down.
    QSignalBlocker b(m_digits);
    m_digits->setValue(digits);
}

void TDPView::showHint(const QString& text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
    // One timer for the note: an earlier note's timeout must not cut a
    // later one short.
    if (!m_hintTimer) {
        // The timer is a child of the hint label and is deleted with it, so it cannot fire for a
        // label that is gone.
        m_hintTimer = new QTimer(m_hint);
        m_hintTimer->setSingleShot(true);
        m_hintTimer->setInterval(10000);
        connect(m_hintTimer, &QTimer::timeout, m_hint, &QWidget::hide);
    }
    // start() on a running timer begins the ten seconds again: a note that comes eight seconds
    // after another still gets its full time. An empty text has already hidden the label, so the
    // timer is stopped.
    if (text.isEmpty())
        m_hintTimer->stop();
    else
        m_hintTimer->start();
}

void TDPView::showDistanceUnit(const QString& unit)
{
    // Only the unit beside the large reading changes. The point edits and the chart axes carry mm
    // in their own labels.
    m_displayUnit->setText(unit);
}

void TDPView::showLiveValue(double position, double speedMmMin, double x, double y)
{
    m_display->SetValue(position);
    // The gauge takes every reading, shown or not, so that it never opens on
    // an old one, and the label reads the gauge's own number.
    m_gauge->setValue(speedMmMin);
    if (m_speed)
        m_speed->setText(m_gauge->readingText());
    // The two transverse displays are created together, so testing one covers both. On the DP page
    // x and y are not shown.
    if (m_xDisplay) {
        m_xDisplay->SetValue(x);
        m_yDisplay->SetValue(y);
    }
}

// The level comes by a direct call from the page and not through a controller signal, and so does
// the range below.
void TDPView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TDPView::showSignalLevelRange(int min, int max)
{
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
