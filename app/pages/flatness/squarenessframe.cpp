/*
 * Shows two axes side by side with the angle between them: for each axis a file, a plane and a
 * profile chart, next to a file list and a sketch of the result. The operator's choices go out as
 * signals, and the show methods put the outcome back on screen. Files reach an axis through its
 * browse button or by dragging a list row onto its edit. Dragging over a profile marks a band
 * whose ends are sent out for evaluation. Charts work in the display units, so values are
 * converted on the way in and the band's ends on the way out.
 */
#include "app/pages/flatness/squarenessframe.h"

#include "app/pages/charttitle.h"
#include "app/pages/squarenesssketch.h"

#include "core/language.h"
#include "core/units.h"
#include "platform/chart/chart.h"

#include <QtCharts/QValueAxis>
#include <QtGui/QDropEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// The least span of a profile chart's deviation range, mm: a straight
// axis's profile is drawn flat in a range this high.
constexpr double kNajmniejszyZakres = 0.001;
// What a chart takes beside its plot's height: the distance labels and
// title below, the margins above and below.
constexpr int kChartRoomBesidePlot = 80;

} // namespace

TSquarenessFrame::TSquarenessFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProstopadloscForm"));
    auto* glowny = new QHBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    auto* lewa = new QVBoxLayout;
    glowny->addLayout(lewa, 1);

    auto* rodzaj = new QGroupBox(L("InfoRodzStat", "Line fit"), this);
    rodzaj->setObjectName(QStringLiteral("RodzajStatystykiRadioGroup"));
    auto* rl = new QHBoxLayout(rodzaj);
    m_koncowe = new QRadioButton(L("InfoMetPunktKon", "End points"), rodzaj);
    m_mnk = new QRadioButton(L("InforMetNajmKwad", "Least squares"), rodzaj);
    m_koncowe->setChecked(true);
    rl->addWidget(m_koncowe);
    rl->addWidget(m_mnk);
    lewa->addWidget(rodzaj);
    // clicked is raised by the operator and not by setChecked(), so showFit() does not send the
    // choice back. The numbers 0 and 1 are the ones showFit() takes.
    connect(m_koncowe, &QRadioButton::clicked, this, [this] { Q_EMIT fitChosen(0); });
    connect(m_mnk, &QRadioButton::clicked, this, [this] { Q_EMIT fitChosen(1); });

    // Each axis's controls by their names, written out so a reader finds them.
    struct Nazwy {
        const char* grupa;
        const char* plik;
        const char* przycisk;
        const char* wybor;
        const char* pionowa;
        const char* pozioma;
        const char* wykres;
        const char* pasmo;
        const char* zero;
        const char* pomiar;
        const char* nachylenie;
    };
    // Row 0 is the first axis and row 1 the second, with the strings in the order of the struct's
    // fields. The object names are looked up as text, so a swapped pair compiles without
    // complaint.
    static const Nazwy kNazwy[2] = {
        {"OsPierwszaGroupBox", "OsPierwszaNazwaPlikuEdit", "OsPierwszaNazwaPlikuButton", "OsPierwszaWyborGroupBox",
         "OsPierwszaWyborPionowaRadioButton", "OsPierwszaWyborPoziomaRadioButton", "OsPierwszaWykresChart",
         "OsPierwszaChartTool", "ProstopadloscOsPierwszaLiniaZeraLineSeries", "ProstopadloscOsPierwszaPomiarLineSeries",
         "OsPierwszaWykresLabel"},
        {"OsDrugaGroupBox", "OsDrugaNazwaPlikuEdit", "OsDrugaNazwaPlikuButton", "OsDrugaWyborGroupBox",
         "OsDrugaWyborPionowaRadioButton", "OsDrugaWyborPoziomaRadioButton", "OsDrugaWykresChart", "OsDrugaChartTool",
         "ProstopadloscOsDrugaLiniaZeraLineSeries", "ProstopadloscOsDrugaPomiarLineSeries", "OsDrugaWykresLabel"},
    };
    // The index i is zero-based in the arrays and in the signals; AxisNumberText() gets i + 1.
    for (int i = 0; i < 2; ++i) {
        const auto a = std::size_t(i);
        const Nazwy& n = kNazwy[i];
        auto* os = new QGroupBox(AxisNumberText(i + 1), this);
        os->setObjectName(QLatin1String(n.grupa));
        auto* ol = new QVBoxLayout(os);
        auto* wiersz = new QHBoxLayout;
        m_plik[a] = new QLineEdit(os);
        m_plik[a]->setObjectName(QLatin1String(n.plik));
        m_plik[a]->setReadOnly(true);
        m_plik[a]->setAcceptDrops(true);
        // The edit is read-only and would not take a drop by itself; the filter accepts the rows
        // dragged from the list.
        m_plik[a]->installEventFilter(this);
        auto* przegladaj = new QPushButton(QStringLiteral("..."), os);
        przegladaj->setObjectName(QLatin1String(n.przycisk));
        wiersz->addWidget(m_plik[a], 1);
        wiersz->addWidget(przegladaj);
        ol->addLayout(wiersz);
        connect(przegladaj, &QPushButton::clicked, this, [this, i] { Q_EMIT axisFileChosen(i, QString()); });

        // Radio buttons exclude one another within the same parent. A box per axis keeps the two
        // plane choices independent.
        m_wybor[a] = new QGroupBox(os);
        m_wybor[a]->setObjectName(QLatin1String(n.wybor));
        auto* wl = new QHBoxLayout(m_wybor[a]);
        m_pionowa[a] = new QRadioButton(L("InfoOsPionowa", "Vertical"), m_wybor[a]);
        m_pionowa[a]->setObjectName(QLatin1String(n.pionowa));
        m_pozioma[a] = new QRadioButton(L("InfoOsPozioma", "Horizontal"), m_wybor[a]);
        m_pozioma[a]->setObjectName(QLatin1String(n.pozioma));
        m_pionowa[a]->setChecked(true);
        wl->addWidget(m_pionowa[a]);
        wl->addWidget(m_pozioma[a]);
        ol->addWidget(m_wybor[a]);
        connect(m_pionowa[a], &QRadioButton::clicked, this, [this, i] { Q_EMIT planeChosen(i, true); });
        connect(m_pozioma[a], &QRadioButton::clicked, this, [this, i] { Q_EMIT planeChosen(i, false); });

        m_chart[a] = new TChart(os);
        m_chart[a]->setObjectName(QLatin1String(n.wykres));
        // The left drag marks the band, so zooming must not compete for it.
        m_chart[a]->setZoomAllowed(false);
        m_chart[a]->setLegendVisible(false);
        m_chart[a]->setMinimumHeight(140);
        m_band[a] = m_chart[a]->addColorBand(QLatin1String(n.pasmo));
        m_band[a]->setAxis(TAxisKind::Bottom);
        // An alpha of 51 out of 255 is 20 % opacity, which leaves the profile readable under the
        // band.
        m_band[a]->setColor(QColor(0, 120, 255, 51));
        m_zero[a] = m_chart[a]->addLineSeries(QLatin1String(n.zero));
        m_zero[a]->setColor(Qt::gray);
        m_pomiar[a] = m_chart[a]->addLineSeries(QLatin1String(n.pomiar));
        m_pomiar[a]->setColor(Qt::blue);
        // Mouse events arrive at the viewport, not at the chart widget, so the filter has to sit
        // there.
        m_chart[a]->viewport()->installEventFilter(this);
        ol->addWidget(m_chart[a], 1);
        m_slopeLabel[a] = new QLabel(os);
        m_slopeLabel[a]->setObjectName(QLatin1String(n.nachylenie));
        m_slopeLabel[a]->hide();
        // Both axes alike: the second one's chart has its error title to show whole too.
        lewa->addWidget(os, 1);
    }

    auto* prawa = new QVBoxLayout;
    glowny->addLayout(prawa, 1);
    auto* katalog = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("FileMgrEdit"));
    m_folder->setReadOnly(true);
    auto* wybierz = new QPushButton(L("InfoWybKat", "Select folder"), this);
    wybierz->setObjectName(QStringLiteral("FileMgrSelectFolderButton"));
    katalog->addWidget(m_folder, 1);
    katalog->addWidget(wybierz);
    prawa->addLayout(katalog);
    connect(wybierz, &QPushButton::clicked, this, &TSquarenessFrame::folderClicked);

    m_lista = new QTreeWidget(this);
    m_lista->setObjectName(QStringLiteral("FileMgrListView"));
    m_lista->setColumnCount(2);
    m_lista->setRootIsDecorated(false);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setDragEnabled(true);
    m_lista->header()->setSectionsClickable(true);
    // A header click just reports the column. The list does not sort itself; showFileList() brings
    // the rows in their new order.
    connect(m_lista->header(), &QHeaderView::sectionClicked, this, &TSquarenessFrame::columnClicked);
    prawa->addWidget(m_lista, 1);

    m_sketch = new TSquarenessSketchView(this);
    prawa->addWidget(m_sketch, 1);
}

QWidget* TSquarenessFrame::sketch() const
{
    return m_sketch;
}

void TSquarenessFrame::paintSketch(QPainter& p, const QRectF& target) const
{
    m_sketch->paintInto(p, target);
}

// Puts back the state each band had before printLooks() switched it off.
TSquarenessPrintLooks::~TSquarenessPrintLooks()
{
    for (const auto& [band, active] : m_bands)
        if (band)
            band->setActive(active);
}

// Prepares the charts for paper: the bands go out and a legend names each profile. The caller must
// keep the returned object until painting is done, because its destruction brings the bands back.
std::unique_ptr<TSquarenessPrintLooks> TSquarenessFrame::printLooks()
{
    auto looks = std::make_unique<TSquarenessPrintLooks>();
    for (TColorBandTool* band : m_band) {
        // The state is stored before the band is switched off; in the other order false would be
        // recorded and the band would stay hidden afterwards.
        looks->m_bands.emplace_back(band, band->active());
        band->setActive(false);
    }
    TPrintLegend* legenda = &looks->m_legend;
    for (int i = 0; i < 2; ++i) {
        const auto a = std::size_t(i);
        // The axis and the file its profile comes from.
        QString nazwa = AxisNumberText(i + 1);
        if (!m_plik[a]->text().isEmpty())
            nazwa += QStringLiteral(": ") + m_plik[a]->text();
        QList<QPair<TChartSeries*, QString>> nazwy;
        // An axis without points is added with an empty list of names, so no legend entry stands
        // for a profile that is not drawn.
        if (m_pomiar[a]->count() > 0)
            nazwy.append({m_pomiar[a], nazwa});
        legenda->add(*m_chart[a], nazwy);
    }
    return looks;
}

// Asks the sketch for the text, so there is no second copy here to keep in step.
QString TSquarenessFrame::angleText() const
{
    return m_sketch->text();
}

// Serves the two file edits and the two chart viewports. Returning true stops the event there;
// what is not handled goes on to the base class.
bool TSquarenessFrame::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        const auto a = std::size_t(i);
        if (watched == m_plik[a]) {
            // A row of the file list dropped on the edit loads that file.
            if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
                // Enter and move events derive from QDropEvent in Qt, so this cast is valid for
                // both.
                auto* e = static_cast<QDropEvent*>(event);
                // A drag from elsewhere is not accepted here: its source is neither the list nor
                // the list's viewport.
                if (e->source() == m_lista || e->source() == m_lista->viewport()) {
                    e->acceptProposedAction();
                    return true;
                }
            } else if (event->type() == QEvent::Drop) {
                auto* e = static_cast<QDropEvent*>(event);
                // The list allows a single selection, so the current item is the row being
                // dragged. It can be null, hence the check before its path is read.
                const QTreeWidgetItem* it = m_lista->currentItem();
                if (it && (e->source() == m_lista || e->source() == m_lista->viewport())) {
                    e->acceptProposedAction();
                    Q_EMIT axisFileChosen(i, it->data(0, Qt::UserRole).toString());
                    return true;
                }
            }
        }
        // The pointer is tested because the first axis's filters are already in place while the
        // constructor is still building the second axis.
        if (m_chart[a] && watched == m_chart[a]->viewport()) {
            // The left button drags the band over the profile; its release
            // inside the chart evaluates the points in the band.
            auto* me = dynamic_cast<QMouseEvent*>(event);
            // Paint, resize and other events without a mouse position pass through untouched.
            if (!me)
                continue;
            const TDystans_Unit u = TypDystansUnit(_typ_dystans, false);
            // The position is in the chart's display unit, as is m_bandStart; conversion waits
            // until the band is released.
            const double x = m_chart[a]->valueAt(me->position()).x();
            if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
                m_dragging[a] = true;
                m_bandStart[a] = x;
                // A new press collapses the former band to zero width at the pointer.
                m_band[a]->setRange(x, x);
                return true;
            }
            if (event->type() == QEvent::MouseMove && m_dragging[a]) {
                // Ordering the two ends lets the operator drag either way: started at 300 and now
                // at 120, the band runs from 120 to 300.
                m_band[a]->setRange(std::min(m_bandStart[a], x), std::max(m_bandStart[a], x));
                // The chart's read-out follows the drag; the press was kept
                // from it, so no zoom starts.
                return QWidget::eventFilter(watched, event);
            }
            if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && m_dragging[a]) {
                m_dragging[a] = false;
                const double lo = std::min(m_bandStart[a], x);
                const double hi = std::max(m_bandStart[a], x);
                m_band[a]->setRange(lo, hi);
                // A click without a drag gives hi equal to lo and emits nothing, though the band
                // stays collapsed at that point. Otherwise both ends are converted back to the
                // unit the points are stored in.
                if (hi > lo)
                    Q_EMIT bandReleased(i, DystUnitToDyst(u, lo), DystUnitToDyst(u, hi));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// With redraw false the file name, plane and slope text change while the points, the zero line and
// the band stay as they are. An axis other than 0 or 1 is ignored.
void TSquarenessFrame::showAxis(int axis, const TSquarenessAxisView& v, bool redraw)
{
    if (axis < 0 || axis > 1)
        return;
    const auto a = std::size_t(axis);
    m_plik[a]->setText(v.fileName);
    m_wybor[a]->setVisible(v.planeVisible);
    (v.vertical ? m_pionowa[a] : m_pozioma[a])->setChecked(true);
    m_slope[a] = v.slopeText;
    m_slopeLabel[a]->setText(v.slopeText);
    if (!redraw)
        return;
    // Distance and deviation have separate unit settings; mixing the two would scale one direction
    // of the chart wrongly.
    const TDystans_Unit uPoz = TypDystansUnit(_typ_dystans, false);
    const TDystans_Unit uOdch = TypDystansUnit(_typ_odchylka, false);
    TChart* w = m_chart[a];
    w->leftAxis()->setTitle(L("InfoBlad", "Error") + QStringLiteral(" [") + DystUnitText(uOdch) + QStringLiteral("]"));
    w->bottomAxis()->setTitle(L("InfoDyst", "Distance") + QStringLiteral(" [") + DystUnitText(uPoz) + QStringLiteral("]"));
    // The plot stands at least as tall as its error title is long: a shorter
    // one cuts the title to "Error [ ...".
    if (const QValueAxis* os = w->leftAxis()->qtAxis()) {
        // The title runs along the height of the plot, so its text width sets the least height. A
        // title of 110 pixels asks for 110 + 80 = 190; one of 40 gives 120 and falls back to 140.
        const int tytul = QFontMetrics(os->titleFont()).horizontalAdvance(w->leftAxis()->title());
        w->setMinimumHeight(std::max(140, tytul + kChartRoomBesidePlot));
    }
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(v.residual.Count()));
    double lo = 0.0, hi = 0.0;
    for (const TP& p : v.residual) {
        // The plane chooses the deviation drawn: Xa for vertical, Xr for horizontal.
        const QPointF q(DystToDystUnit(uPoz, p.Dystans), DystToDystUnit(uOdch, v.vertical ? p.Xa : p.Xr));
        // The first point seeds both ends. Starting from 0 would stretch a profile that runs from
        // 500 to 900 down to 0.
        if (pts.empty())
            lo = hi = q.x();
        lo = std::min(lo, q.x());
        hi = std::max(hi, q.x());
        pts.push_back(q);
    }
    // The line of a straight profile leaves only rounding noise behind
    // (1e-13 um): stretched over the chart it would read as a shape.
    w->leftAxis()->setLeastSpan(DystToDystUnit(uOdch, kNajmniejszyZakres));
    w->leftAxis()->setAutomatic(true);
    // The points are moved out, so the later test for an empty profile reads v.residual and not
    // pts.
    m_pomiar[a]->setPoints(std::move(pts));
    // Removes the line of the previous profile, which would otherwise remain when the new range
    // does not span zero.
    m_zero[a]->clear();
    // A redraw lays the band over the whole profile; without points it collapses to 0.
    m_band[a]->setRange(lo, hi);
    // The zero line where the deviation range spans zero.
    const TChartAxis* blad = w->leftAxis();
    // The axis limits are read after the points are set, as the automatic range depends on them.
    // Both comparisons are strict, so a range from 0 to 4 gets no zero line.
    if (v.residual.Count() > 0 && blad->maximum() > 0.0 && blad->minimum() < 0.0)
        m_zero[a]->setPoints({QPointF(lo, 0.0), QPointF(hi, 0.0)});
}

void TSquarenessFrame::showResult(const QString& text, const TSquarenessSketch& sketch, TSquarenessKind kind)
{
    m_sketch->show(text, sketch, kind);
}

// 1 checks least squares; other values check end points.
void TSquarenessFrame::showFit(int fit)
{
    (fit == 1 ? m_mnk : m_koncowe)->setChecked(true);
}

// Rows appear in the order given, so the caller sorts them first; sortColumn and descending affect
// nothing but the arrow in the header.
void TSquarenessFrame::showFileList(const QString& folder, const QList<TSquarenessFileEntry>& files, int sortColumn,
                                    bool descending)
{
    m_folder->setText(folder);
    QStringList naglowki{L("sqrFilename", "Filename"), L("sqrLastModified", "Last modified")};
    // Column 1 marks the date and other values mark the name: 1 with descending true gives "Last
    // modified" followed by the down arrow.
    naglowki[sortColumn == 1 ? 1 : 0] += descending ? QString::fromUtf8(" \u25BC") : QString::fromUtf8(" \u25B2");
    m_lista->setHeaderLabels(naglowki);
    m_lista->clear();
    for (const TSquarenessFileEntry& e : files) {
        auto* it = new QTreeWidgetItem(m_lista, {e.name, e.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        // The row shows just the name; the path kept here is what a drop on an axis edit sends
        // out.
        it->setData(0, Qt::UserRole, e.path);
    }
}

} // namespace zyl
