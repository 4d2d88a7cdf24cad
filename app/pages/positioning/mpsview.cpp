#include "app/pages/positioning/mpsview.h"

#include "app/pages/positioning/mpscontroller.h"
#include "app/pages/positioning/mpssketch.h"
#include "platform/chart/view3d.h"

#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// Forward blue, reverse red, in chart series order.
const QColor kKolory[4] = {QColor(Qt::blue), QColor(Qt::blue), QColor(Qt::red), QColor(Qt::red)};

QPushButton* przycisk(QWidget* p, QBoxLayout* l, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, p);
    b->setObjectName(QString::fromLatin1(name));
    l->addWidget(b);
    return b;
}

} // namespace

View3DMouseRules MpsChartMouseRules()
{
    View3DMouseRules r;
    // Left drag turns half a degree per pixel, from the front to the right
    // side and from level to straight above; right drag zooms 1 % per two
    // pixels upward within 50 ... 150 %; the middle button pans at half
    // the mouse's speed, up to three chart sizes either way.
    r.zoomOnRightDrag = true;
    r.degreesPerPixel = 0.5;
    r.zoomPerPixel = 0.005;
    r.panPerPixel = 0.5;
    r.rotationMin = -90.0;
    r.rotationMax = 0.0;
    r.elevationMin = 0.0;
    r.elevationMax = 90.0;
    r.zoomMin = 0.5;
    r.zoomMax = 1.5;
    r.panSizes = 3.0;
    // Of several points under the pointer the last drawn is read out.
    r.pickLastInSquare = true;
    return r;
}

TMPSView::TMPSView(QWidget* parent) : QWidget(parent)
{
    auto* glowny = new QHBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);

    m_chart = new View3D(this);
    m_chart->setObjectName(QStringLiteral("MPSChart"));
    m_chart->setMinimumSize(300, 240);
    m_chart->setPickRadius(4.0);
    m_chart->setMouseRules(MpsChartMouseRules());
    // Turned 60 degrees toward the right side, seen level, at 70 %.
    m_chart->setCamera(kMpsChartStartCamera);
    glowny->addWidget(m_chart, 1);

    m_readOut = new QLabel(m_chart);
    m_readOut->setObjectName(QStringLiteral("MPSWykresWspolrzedneLabel"));
    m_readOut->setAutoFillBackground(true);
    QPalette pal = m_readOut->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_readOut->setPalette(pal);
    m_readOut->hide();

    auto* prawa = new QVBoxLayout;
    glowny->addLayout(prawa);

    m_sketch = new TMpsAxisSketch(this);
    prawa->addWidget(m_sketch);

    auto* osie = new QGroupBox(tr("Axis"), this);
    osie->setObjectName(QStringLiteral("MPSGroupBox"));
    auto* ol = new QVBoxLayout(osie);
    const char* radia[3] = {"MPSOsXRadioButton", "MPSOsYRadioButton", "MPSOsZRadioButton"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8("O\u015b %1").arg(i + 1), osie);
        r->setObjectName(QString::fromLatin1(radia[i]));
        ol->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, i] { Q_EMIT axisChosen(i + 1); });
        m_radio[std::size_t(i)] = r;
    }
    m_radio[0]->setChecked(true);
    prawa->addWidget(osie);

    auto* wyswietl = new QGroupBox(QString::fromUtf8("Wy\u015bwietl"), this);
    wyswietl->setObjectName(QStringLiteral("MPSWyswietlGroupBox"));
    auto* wl = new QVBoxLayout(wyswietl);
    m_przod = new QCheckBox(QStringLiteral("Pomiar do przodu"), wyswietl);
    m_przod->setObjectName(QStringLiteral("WyswietlDoPrzoduCheckBox"));
    m_przod->setChecked(true);
    m_tyl = new QCheckBox(QString::fromUtf8("Pomiar do ty\u0142u"), wyswietl);
    m_tyl->setObjectName(QStringLiteral("WyswietlDoTyluCheckBox"));
    m_tyl->setChecked(true);
    wl->addWidget(m_przod);
    wl->addWidget(m_tyl);
    prawa->addWidget(wyswietl);
    for (QCheckBox* c : {m_przod, m_tyl})
        connect(c, &QCheckBox::clicked, this, [this] { Q_EMIT directionsToggled(doPrzodu(), doTylu()); });

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Every redraw adds three lines: only the latest are kept.
    m_memo->setMaximumBlockCount(kMpsMemoLines);
    prawa->addWidget(m_memo, 1);

    auto* przyciski = new QHBoxLayout;
    QPushButton* pomiar = przycisk(this, przyciski, "MPSPomiarButton", QStringLiteral("Pomiar"));
    m_podglad = przycisk(this, przyciski, "MPSPodgladButton", QStringLiteral("Podglad"));
    m_drukuj = przycisk(this, przyciski, "MPSDrukujButton", QStringLiteral("Drukuj"));
    QPushButton* menu = przycisk(this, przyciski, "MPSMenuButton", QStringLiteral("Menu"));
    prawa->addLayout(przyciski);
    connect(pomiar, &QPushButton::clicked, this, [this] { Q_EMIT pomiarClicked(); });
    connect(m_podglad, &QPushButton::clicked, this, [this] { Q_EMIT podgladClicked(); });
    connect(m_drukuj, &QPushButton::clicked, this, [this] { Q_EMIT drukujClicked(); });
    connect(menu, &QPushButton::clicked, this, [this] { Q_EMIT menuClicked(); });
    enablePrint(false);

    connect(m_sketch, &TMpsAxisSketch::clickedAt, this, &TMPSView::sketchClicked);
    connect(m_sketch, &TMpsAxisSketch::axisLabelClicked, this, &TMPSView::axisChosen);
    connect(m_chart, &View3D::pointHovered, this, [this](int index, double, double, double) {
        const auto [s, p] = seriesPoint(index);
        QPointF at;
        if (index >= 0 && index < int(m_chart->projection().screenPoints().size()))
            at = m_chart->projection().screenPoints()[std::size_t(index)];
        Q_EMIT pointHovered(s, p, at);
    });
}

bool TMPSView::doPrzodu() const { return m_przod->isChecked(); }
bool TMPSView::doTylu() const { return m_tyl->isChecked(); }

std::pair<int, int> TMPSView::seriesPoint(int index) const
{
    if (index < 0 || index >= int(m_scenePoints.size()))
        return {-1, -1};
    return m_scenePoints[std::size_t(index)];
}

std::vector<TMpsLattice> TMPSView::lattices() const
{
    std::vector<TMpsLattice> out;
    const QCheckBox* boxes[2] = {m_przod, m_tyl};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t s = 2 * k;
        if (!m_seriesShown[s] || (m_series[s].empty() && m_series[s + 1].empty()))
            continue;
        TMpsLattice l{boxes[k]->text().remove(QLatin1Char('&')), kKolory[s], {}, {}};
        for (std::size_t f = s; f < s + 2; ++f) {
            if (m_series[f].empty())
                continue;
            l.lines.push_back(m_series[f]);
            for (int i : m_marks[f])
                l.points.push_back(m_series[f][std::size_t(i)]);
        }
        out.push_back(std::move(l));
    }
    return out;
}

// ---------------------------------------------------------------- slots

void TMPSView::showAxis(int nrosi)
{
    if (nrosi < 1 || nrosi > 3)
        return;
    m_radio[std::size_t(nrosi - 1)]->setChecked(true);
    m_sketch->showAxis(nrosi);
}

void TMPSView::resetSketch()
{
    for (int i = 0; i < 3; ++i) {
        QLabel* l = m_sketch->angleLabel(i);
        l->setText(l->text().left(9));
    }
    m_sketch->layoutLabels();
}

void TMPSView::clearChart()
{
    for (auto& s : m_series)
        s.clear();
    for (auto& m : m_marks)
        m.clear();
    hideReadOut();
    rebuildScene();
}

void TMPSView::showPicture(const TMpsPicture& picture)
{
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        const auto& seria = picture.series[s];
        m_series[s].clear();
        m_series[s].reserve(seria.size());
        m_marks[s].clear();
        QSet<QString> widziane;
        widziane.reserve(qsizetype(seria.size() / 2 + 1));
        for (std::size_t i = 0; i < seria.size(); ++i) {
            // Chart x along X, y (up) along Z, z (depth) along Y; the scene is Z up.
            const MpsFaceVertex& v = seria[i];
            m_series[s].push_back(Vec3{v.p.x, v.p.z, v.p.y});
            if (!widziane.contains(v.mark)) {
                widziane.insert(v.mark);
                m_marks[s].push_back(int(i));
            }
        }
    }
    rebuildScene();
}

void TMPSView::showSeries(bool doPrzodu, bool doTylu)
{
    m_przod->setChecked(doPrzodu);
    m_tyl->setChecked(doTylu);
    m_seriesShown[0] = m_seriesShown[1] = doPrzodu;
    m_seriesShown[2] = m_seriesShown[3] = doTylu;
    hideReadOut();
    rebuildScene();
}

void TMPSView::rebuildScene()
{
    View3DScene& sc = m_chart->scene();
    sc.clear();
    m_scenePoints.clear();
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        if (!m_seriesShown[s] || m_series[s].empty())
            continue;
        sc.addLine(m_series[s], kKolory[s], 2.0);
        std::vector<Vec3> punkty;
        punkty.reserve(m_marks[s].size());
        for (int i : m_marks[s]) {
            punkty.push_back(m_series[s][std::size_t(i)]);
            m_scenePoints.emplace_back(int(s), i);
        }
        sc.addPoints(punkty, kKolory[s], 4.0);
    }
    m_chart->sceneChanged();
}

void TMPSView::showAngles(const MpsAngles& angles)
{
    const double k[3] = {angles.kat_yz, angles.kat_xy, angles.kat_xz};
    for (int i = 0; i < 3; ++i) {
        QLabel* l = m_sketch->angleLabel(i);
        l->setText(MpsAngleLabel(l->text(), k[i]));
    }
    m_sketch->layoutLabels();
}

void TMPSView::appendMemo(const QString& line)
{
    m_memo->appendPlainText(line);
}

void TMPSView::enablePrint(bool on)
{
    m_podglad->setEnabled(on);
    m_drukuj->setEnabled(on);
}

void TMPSView::showReadOut(const QString& text, const QColor& colour, QPointF at)
{
    QFont f = m_readOut->font();
    f.setPointSize(8);
    m_readOut->setFont(f);
    QPalette p = m_readOut->palette();
    p.setColor(QPalette::WindowText, colour);
    m_readOut->setPalette(p);
    m_readOut->setText(text);
    m_readOut->adjustSize();
    // Beside the point, on its other side where the chart's edge would cut
    // the text.
    const QSize sz = m_readOut->size();
    int x = int(at.x()) + 15;
    int y = int(at.y()) + 10;
    if (x + sz.width() > m_chart->width())
        x = int(at.x()) - 15 - sz.width();
    if (y + sz.height() > m_chart->height())
        y = int(at.y()) - 10 - sz.height();
    m_readOut->move(std::max(0, x), std::max(0, y));
    m_readOut->show();
    m_readOut->raise();
}

void TMPSView::hideReadOut()
{
    m_readOut->hide();
}

} // namespace zyl
