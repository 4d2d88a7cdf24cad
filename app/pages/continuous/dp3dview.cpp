#include "app/pages/continuous/dp3dview.h"

#include "ui/controls/widgetutil.h"

#include "app/pages/continuous/dpview.h"
#include "core/language.h"
#include "platform/chart/chart.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// The reason a run gave nothing, above the empty charts of a tab.
QLabel* noticeLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(Qt::red));
    l->setPalette(p);
    l->hide();
    return l;
}

} // namespace

TDP3DTabs::TDP3DTabs(QWidget* parent) : QObject(parent)
{
    m_xy = new QWidget;
    m_xy->setObjectName(QStringLiteral("DP3DXYTabSheet"));
    auto* col = new QVBoxLayout(m_xy);
    auto* top = new QHBoxLayout;
    auto* back = NewButton(m_xy, "DP3DBackButton", L("InfoWstecz", "Back"));
    m_reportXY = NewButton(m_xy, "DP3DReportXYButton", L("InfoRaport", "Report"));
    top->addWidget(back);
    top->addWidget(m_reportXY);
    auto* group = new QGroupBox(L("ReportStatistics", "Statistics"), m_xy);
    group->setObjectName(QStringLiteral("DP3DStatisticsRadioGroup"));
    auto* gl = new QHBoxLayout(group);
    m_statistics = new QButtonGroup(this);
    const QString items[3] = {L("ReportEndPointFitting", "end point fitting"),
                              L("ReportLeastSquaresFitting", "least squares fitting"), L("ReportNone", "none")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(items[i], group);
        r->setObjectName(QStringLiteral("DP3DStatisticsRadio%1").arg(i));
        m_statistics->addButton(r, i);
        gl->addWidget(r);
    }
    m_statistics->button(2)->setChecked(true);
    top->addWidget(group, 1);
    m_avg = new QComboBox(m_xy);
    m_avg->setObjectName(QStringLiteral("DP3DAvgComboBox"));
    m_avg->addItems({L("InfoNiski", "low"), L("InfoSredniPoziom", "medium"), L("InfoWysoki", "high")});
    m_avg->setCurrentIndex(1);
    top->addWidget(m_avg);
    col->addLayout(top);
    m_xyNotice = noticeLabel(m_xy, "DP3DXYNoticeLabel");
    col->addWidget(m_xyNotice);
    auto chart = [this](const char* name, QLayout* l) {
        auto* c = new TChart(m_xy);
        c->setObjectName(QString::fromLatin1(name));
        SetDPAxisTitles(*c);
        c->setLegendVisible(true);
        l->addWidget(c);
        return c;
    };
    auto result = [this](const char* name, QLayout* l) {
        auto* r = new QLabel(m_xy);
        r->setObjectName(QString::fromLatin1(name));
        l->addWidget(r);
        return r;
    };
    m_xChart = chart("DP3DXChart", col);
    m_xChart->setTitle(L("InfoWykProst", "Straightness") + QStringLiteral(" - ") + L("InfoOsPion", "vertical"));
    m_xResult = result("DP3DXDsLabel", col);
    m_yChart = chart("DP3DYChart", col);
    m_yChart->setTitle(L("InfoWykProst", "Straightness") + QStringLiteral(" - ") + L("InfoOsPoziom", "horizontal"));
    m_yResult = result("DP3DYDsLabel", col);
    connect(back, &QPushButton::clicked, this, &TDP3DTabs::backClicked);
    connect(m_reportXY, &QPushButton::clicked, this, &TDP3DTabs::reportClicked);
    connect(m_statistics, &QButtonGroup::idClicked, this, &TDP3DTabs::statisticsChosen);
    connect(m_avg, &QComboBox::activated, this, &TDP3DTabs::avgLevelChosen);

    m_velocity = new QWidget;
    m_velocity->setObjectName(QStringLiteral("DP3DVelocityTabSheet"));
    auto* vc = new QVBoxLayout(m_velocity);
    auto* vt = new QHBoxLayout;
    auto* vback = NewButton(m_velocity, "DP3DBackVelocityButton", L("InfoWstecz", "Back"));
    m_track = new QSlider(Qt::Horizontal, m_velocity);
    m_track->setObjectName(QStringLiteral("DP3DVelocityTrackBar"));
    m_track->setRange(5, 20);
    m_track->setValue(5);
    auto* redraw = NewButton(m_velocity, "DP3DVelocityRedrawButton", L("InfoOdswiez", "redraw"));
    vt->addWidget(vback);
    vt->addWidget(m_track, 1);
    vt->addWidget(redraw);
    vc->addLayout(vt);
    m_velocityNotice = noticeLabel(m_velocity, "DP3DVelocityNoticeLabel");
    vc->addWidget(m_velocityNotice);
    auto speed = [this, vc](const char* name) {
        auto* c = new TChart(m_velocity);
        c->setObjectName(QString::fromLatin1(name));
        c->bottomAxis()->setTitle(QStringLiteral("[s]"));
        c->leftAxis()->setTitle(QStringLiteral("[mm/min]"));
        vc->addWidget(c);
        return c;
    };
    m_forward = speed("DP3DVelocityForwardChart");
    m_backward = speed("DP3DVelocityBackwardChart");
    connect(vback, &QPushButton::clicked, this, &TDP3DTabs::backClicked);
    connect(redraw, &QPushButton::clicked, this, [this] { Q_EMIT redrawClicked(m_track->value()); });
}

QString TDP3DTabs::resultText(bool vertical) const
{
    return (vertical ? m_xResult : m_yResult)->text();
}

int TDP3DTabs::trackBar() const
{
    return m_track->value();
}

void TDP3DTabs::setReportEnabled(bool on)
{
    m_reportXY->setEnabled(on);
}

void TDP3DTabs::showStraightness(const TDP3DStraightness& charts)
{
    ShowDPSeries(*m_xChart, charts.x);
    ShowDPSeries(*m_yChart, charts.y);
    m_xResult->setText(charts.xResult);
    m_yResult->setText(charts.yResult);
}

void TDP3DTabs::showVelocity(const TDP3DVelocity& charts)
{
    ShowDPSeries(*m_forward, charts.forward);
    ShowDPSeries(*m_backward, charts.backward);
}

void TDP3DTabs::showNotice(const TDPNotice& notice)
{
    // Only a result's reason: the run's own notices belong to its chart.
    const bool shown = notice.error && !notice.text.isEmpty();
    // These tabs show Back, not the page's New or Start.
    const QString first = notice.tabsText.isEmpty() ? notice.text : notice.tabsText;
    const QString text = notice.detail.isEmpty() ? first : first + QLatin1Char('\n') + notice.detail;
    for (QLabel* l : {m_xyNotice, m_velocityNotice}) {
        l->setText(shown ? text : QString());
        l->setVisible(shown);
    }
}

void TDP3DTabs::showChoices(int statistics, int avgLevel)
{
    if (QAbstractButton* b = m_statistics->button(statistics))
        b->setChecked(true);
    m_avg->setCurrentIndex(avgLevel);
}

} // namespace zyl
