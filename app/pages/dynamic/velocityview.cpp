/*
 * Builds the widgets of the velocity run, turns clicks into signals and shows the data its slots
 * receive. Data reaches the chart and the grid by two paths: redrawChart replaces the whole
 * record, while addChartPoint appends one sample of a live run. The live path paints the grid at a
 * limited pace through a single-shot timer and a waiting flag, which redrawChart resets. Each
 * redraw ends by reporting the bottom axis range, so that figures for the visible part can be
 * worked out elsewhere and handed back through showParameters.
 */
#include "app/pages/dynamic/velocityview.h"

#include "app/pages/largereading.h"
#include "app/pages/positioninggrid.h"
#include "app/unitcaptions.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/display.h"
#include "ui/controls/progressbar.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace zyl {

namespace {

// The parent owns the button. An ampersand in the text makes the following letter its Alt
// shortcut, as in "&Accept".
QPushButton* przycisk(QWidget* rodzic, const char* nazwa, const QString& tekst)
{
    auto* b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    return b;
}

} // namespace

// The value grid: number, time, velocity; formatted when drawn.
class TVelocityView::TGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A valid parent means a cell, and cells of a flat table have no children; hence 0 rows and 0
    // columns there.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_v.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        // The number column is a header column: black bold on light grey;
        // the values blue on white.
        const bool naglowek = i.column() == 0;
        switch (role) {
        case Qt::DisplayRole: return VelocityGridText(m_v, m_unit, i.row(), i.column());
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::ForegroundRole: return QColor(naglowek ? Qt::black : Qt::blue);
        case Qt::BackgroundRole: return naglowek ? DeviationHeaderColour() : QColor(Qt::white);
        case Qt::FontRole: {
            if (!naglowek)
                return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        default: return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        // Before the first reset there are no names, so each section falls back to Qt's default
        // header, the section's number.
        if (o != Qt::Horizontal || s < 0 || s >= m_naglowek.size())
            return QAbstractTableModel::headerData(s, o, role);
        switch (role) {
        case Qt::DisplayRole: return m_naglowek[s];
        case Qt::ForegroundRole: return QColor(Qt::black);
        case Qt::BackgroundRole: return DeviationHeaderColour();
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        default: return QAbstractTableModel::headerData(s, o, role);
        }
    }
    // Replaces all rows at once. The values, the unit and the column names change between the
    // begin and end calls, so the table never draws old numbers with a new unit.
    void reset(const TVelocityChartData& d)
    {
        beginResetModel();
        m_v = d.wartosci;
        m_unit = d.unit;
        m_naglowek = d.naglowek;
        endResetModel();
        // The column names came with the data; 0 to 2 are the three fixed columns.
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, 2);
    }
    // Appends one row. Qt wants the first and last new row announced before the data grows: with 5
    // values stored, the new row is 5 to 5.
    void add(double v)
    {
        const int r = int(m_v.size());
        beginInsertRows({}, r, r);
        m_v.push_back(v);
        endInsertRows();
    }

private:
    std::vector<double> m_v;
    TDystans_Unit m_unit = _mm_s;
    QStringList m_naglowek;
};

TVelocityView::TVelocityView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PredkoscPanel"));
    auto* strona = new QVBoxLayout(this);
    strona->setContentsMargins(0, 0, 0, 0);
    strona->setSpacing(2);
    // The upper part is shared 4 to 1 between the chart column on the left and the read-out, grid
    // and buttons on the right; the status bar below keeps its own height.
    auto* glowny = new QHBoxLayout;
    glowny->setContentsMargins(0, 0, 0, 0);
    strona->addLayout(glowny, 1);
    // The page's status bar: the number of samples.
    m_statusBar = new QWidget(this);
    m_statusBar->setObjectName(QStringLiteral("PredkoscStatusBar"));
    auto* sb = new QHBoxLayout(m_statusBar);
    sb->setContentsMargins(4, 0, 4, 0);
    m_status0 = new QLabel(m_statusBar);
    m_status0->setObjectName(QStringLiteral("PredkoscStatusBarPanel0"));
    sb->addWidget(m_status0, 1);
    // The selector names the bar itself, so the label inside it does not get the border too.
    m_statusBar->setStyleSheet(QStringLiteral("#PredkoscStatusBar { border-top: 1px solid palette(mid); }"));
    strona->addWidget(m_statusBar);

    auto* lewy = new QVBoxLayout;
    glowny->addLayout(lewy, 4);
    m_chart = new TChart(this);
    m_chart->setObjectName(QStringLiteral("PredkoscWykresChart"));
    TChartHelper::DefaultConfig(m_chart);
    m_chart->setLegendVisible(false);
    m_zero = m_chart->addLineSeries(QStringLiteral("PredkoscLiniaZeraLineSeries"));
    m_zero->setColor(Qt::black);
    m_srednia = m_chart->addLineSeries(QStringLiteral("PredkoscSredniaLineSeries"));
    m_srednia->setColor(Qt::darkGreen);
    m_pomiar = m_chart->addLineSeries(QStringLiteral("PredkoscPomiarLineSeries"));
    m_pomiar->setColor(Qt::blue);
    lewy->addWidget(m_chart, 1);
    // A child of the chart outside any layout: it floats over the curve, and showChartMessage
    // places it in the chart's coordinates.
    m_komunikatWykres = new QLabel(m_chart);
    m_komunikatWykres->setObjectName(QStringLiteral("PredkoscWykresKomunikatLabel"));
    m_komunikatWykres->setStyleSheet(QStringLiteral("QLabel { background: #ffffc0; border: 1px solid gray; padding: 6px; }"));
    m_komunikatWykres->hide();
    // Zooming and undoing a zoom both change which samples are visible, so both must send the new
    // range.
    connect(m_chart, &TChart::zoomed, this, &TVelocityView::reportVisibleRange);
    connect(m_chart, &TChart::zoomUndone, this, &TVelocityView::reportVisibleRange);

    m_parametryPanel = new QWidget(this);
    m_parametryPanel->setObjectName(QStringLiteral("PredkoscWykresPanel"));
    // Two figures a line: the four side by side are wider than the chart
    // of a 1280 x 800 or 1366 x 768 screen.
    auto* pp = new QGridLayout(m_parametryPanel);
    pp->setContentsMargins(4, 0, 4, 0);
    pp->setHorizontalSpacing(16);
    pp->setVerticalSpacing(0);
    const char* nazwy[4] = {"PredkoscWykresSredniaLabel", "PredkoscMinMaxLabel", "PredkoscDystansLabel",
                            "PredkoscSredniePrzyspieszenieLabel"};
    for (int i = 0; i < 4; ++i) {
        m_parametry[i] = new QLabel(m_parametryPanel);
        m_parametry[i]->setObjectName(QString::fromLatin1(nazwy[i]));
        // Row i / 2, column i % 2: the distance (i = 2) lands in row 1, column 0, and the mean
        // acceleration (i = 3) beside it in column 1.
        pp->addWidget(m_parametry[i], i / 2, i % 2);
    }
    // Column 2 holds no label; it takes up the spare width so the figures stay together on the
    // left.
    pp->setColumnStretch(2, 1);
    m_parametryPanel->hide();
    lewy->addWidget(m_parametryPanel);

    m_menu = new QMenu(this);
    m_numer = m_menu->addAction(L("InfoNrPunkt", "Point number"));
    m_numer->setObjectName(QStringLiteral("PredkoscNumerPunktuMenuItem"));
    m_czas = m_menu->addAction(L("InfoCzas", "Time"));
    m_czas->setObjectName(QStringLiteral("PredkoscCzasMenuItem"));
    for (QAction* a : {m_numer, m_czas})
        a->setCheckable(true);
    m_numer->setChecked(true);
    QAction* os = m_menu->addAction(L("InfoOsY", "Y axis") + QStringLiteral("..."));
    os->setObjectName(QStringLiteral("PredkoscOsYMenuItem"));
    QAction* kopia = m_menu->addAction(L("InfoKopiujDoSchowka", "Copy to clipboard"));
    kopia->setObjectName(QStringLiteral("PredkoscKopiujDoSchowkaMenuItem"));
    QAction* srednia = m_menu->addAction(L("InfoPredSred", "Mean velocity"));
    srednia->setObjectName(QStringLiteral("PredkoscSredniaPopupMenuItem"));
    // A click flips a checkable action before triggered is sent, so choosing the mode already in
    // force would clear its mark. Setting both marks first puts that right; then the choice is
    // reported.
    connect(m_numer, &QAction::triggered, this, [this] {
        showAxisMode(false);
        Q_EMIT pointNumberAxisChosen();
    });
    connect(m_czas, &QAction::triggered, this, [this] {
        showAxisMode(true);
        Q_EMIT timeAxisChosen();
    });
    connect(os, &QAction::triggered, this, &TVelocityView::yAxisDialogRequested);
    connect(kopia, &QAction::triggered, this, &TVelocityView::copyRequested);
    // The action carries no check mark and the signal no state: whoever receives it decides
    // whether the mean line is on.
    connect(srednia, &QAction::triggered, this, &TVelocityView::meanToggled);
    // This policy is what makes Qt send customContextMenuRequested. showControl switches the menu
    // off by changing the policy, and the connection can stay.
    m_chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(m_chart->mapToGlobal(p)); });

    auto* prawy = new QVBoxLayout;
    glowny->addLayout(prawy, 1);
    m_wyswietlaczPanel = new QWidget(this);
    m_wyswietlaczPanel->setObjectName(QStringLiteral("PredkoscWyswietlaczPanel"));
    auto* wp = new QVBoxLayout(m_wyswietlaczPanel);
    wp->setContentsMargins(0, 0, 0, 0);
    auto* jednostka = new QLabel(m_wyswietlaczPanel);
    jednostka->setObjectName(QStringLiteral("PredkoscWyswietlaczJednostkaLabel"));
    wp->addWidget(jednostka);
    m_wyswietlacz = new TDisplay(m_wyswietlaczPanel);
    m_wyswietlacz->setObjectName(QStringLiteral("PredkoscWyswietlaczDisplay"));
    m_wyswietlacz->SetDecSep(QLatin1Char('.'));
    m_wyswietlacz->SetPrecision(2);
    m_wyswietlacz->setMinimumHeight(60);
    ShowAsLargeReading(*m_wyswietlacz);
    auto* odczyt = new QHBoxLayout;
    odczyt->setSpacing(2);
    odczyt->addWidget(m_wyswietlacz, 1);
    // The digits up-down: its Tag holds the decimals shown.
    m_cyfry = new QWidget(m_wyswietlaczPanel);
    m_cyfry->setObjectName(QStringLiteral("PredkoscWyswietlaczCyfryUpDown"));
    m_cyfry->setProperty("minimum", 0);
    // The limits are kept as dynamic properties, which digitsMinimum and digitsMaximum read back
    // when an arrow is clicked.
    m_cyfry->setProperty("maximum", VelocityDigits(_mm_s));
    // Has to agree with the precision of 2 given to the display above; from then on showDigits
    // sets both together.
    m_cyfry->setProperty("Tag", 2);
    {
        auto* ul = new QVBoxLayout(m_cyfry);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->setSpacing(0);
        auto* gora = new QToolButton(m_cyfry);
        gora->setObjectName(QStringLiteral("PredkoscWyswietlaczCyfryUpButton"));
        gora->setArrowType(Qt::UpArrow);
        auto* dol = new QToolButton(m_cyfry);
        dol->setObjectName(QStringLiteral("PredkoscWyswietlaczCyfryDownButton"));
        dol->setArrowType(Qt::DownArrow);
        ul->addWidget(gora);
        ul->addWidget(dol);
        // The arrows do not touch the precision themselves. They send a step of +1 or -1, and the
        // display changes when showDigits is called with the resulting number.
        connect(gora, &QToolButton::clicked, this, [this] { Q_EMIT digitsStepped(+1); });
        connect(dol, &QToolButton::clicked, this, [this] { Q_EMIT digitsStepped(-1); });
    }
    odczyt->addWidget(m_cyfry);
    wp->addLayout(odczyt);
    m_poziom = NewSignalLevelBar(m_wyswietlaczPanel, QStringLiteral("PredkoscWyswietlaczPoziomALProgressBar"));
    wp->addWidget(m_poziom);
    auto* znaki = new QHBoxLayout;
    m_plus = przycisk(m_wyswietlaczPanel, "PredkoscWyswietlaczZnakPlusSpeedButton", QStringLiteral("+"));
    m_minus = przycisk(m_wyswietlaczPanel, "PredkoscWyswietlaczZnakMinusSpeedButton", QStringLiteral("-"));
    connect(m_plus, &QPushButton::clicked, this, [this] { Q_EMIT signClicked(true); });
    connect(m_minus, &QPushButton::clicked, this, [this] { Q_EMIT signClicked(false); });
    znaki->addWidget(m_plus);
    znaki->addWidget(m_minus);
    wp->addLayout(znaki);
    prawy->addWidget(m_wyswietlaczPanel);

    m_siatka = new QTableView(this);
    m_siatka->setObjectName(QStringLiteral("PredkoscWartosciStringGrid"));
    // The table does not take ownership of a model set on it, so the model is made its child and
    // goes with it.
    m_model = new TGridModel(m_siatka);
    m_siatka->setModel(m_model);
    // Limits how often the grid is painted during a live run. While it is active new rows wait;
    // when it runs out, waiting rows are shown and it starts again. If nothing waits it stays
    // stopped, so the next sample appears at once.
    m_siatkaPace = new QTimer(this);
    m_siatkaPace->setSingleShot(true);
    connect(m_siatkaPace, &QTimer::timeout, this, [this] {
        if (m_siatkaWaits)
            showGridRows();
    });
    m_siatka->verticalHeader()->hide();
    m_siatka->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The header row black bold on light grey, as the number column.
    m_siatka->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: black; font-weight: bold;"
                       " border: 0px; border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }")
            .arg(DeviationHeaderColour().name()));
    m_siatka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without the live display above it the column would shrink to the
    // table's own hint and cut every number.
    m_siatka->setMinimumWidth(3 * m_siatka->fontMetrics().horizontalAdvance(QStringLiteral("-000000.000 ")) +
                              m_siatka->verticalScrollBar()->sizeHint().width());
    prawy->addWidget(m_siatka, 1);

    m_arkusze = new QStackedWidget(this);
    m_arkusze->setObjectName(QStringLiteral("PredkoscMenuPageControl"));
    auto* pomiar = new QWidget(m_arkusze);
    pomiar->setObjectName(QStringLiteral("PredkoscPomiarTabSheet"));
    auto* pl = new QVBoxLayout(pomiar);
    m_komunikat = new QLabel(QStringLiteral("..."), pomiar);
    m_komunikat->setObjectName(QStringLiteral("PredkoscPomiarKomunikatLabel"));
    m_komunikat->setWordWrap(true);
    pl->addWidget(m_komunikat);
    m_start = przycisk(pomiar, "PredkoscPomiarStartButton", L("InfoStartBut", "Start"));
    m_zalicz = przycisk(pomiar, "PredkoscPomiarZaliczenieButton", QStringLiteral("&Accept"));
    QPushButton* menu1 = przycisk(pomiar, "PredkoscPomiarMenuButton", QStringLiteral("&Menu"));
    connect(m_start, &QPushButton::clicked, this, &TVelocityView::startClicked);
    connect(m_zalicz, &QPushButton::clicked, this, &TVelocityView::acceptClicked);
    connect(menu1, &QPushButton::clicked, this, &TVelocityView::menuClicked);
    pl->addWidget(m_start);
    pl->addWidget(m_zalicz);
    pl->addWidget(menu1);
    pl->addStretch(1);
    auto* raport = new QWidget(m_arkusze);
    raport->setObjectName(QStringLiteral("PredkoscRaportTabSheet"));
    auto* rl = new QVBoxLayout(raport);
    QPushButton* nowy = przycisk(raport, "PredkoscCyklNowyButton", QStringLiteral("&New"));
    QPushButton* podglad = przycisk(raport, "PredkoscCyklPodgladButton", QStringLiteral("Pre&view"));
    QPushButton* drukuj = przycisk(raport, "PredkoscCyklDrukujButton", QStringLiteral("&Print"));
    // Both sheets have a button with the letter M as shortcut. One sheet is visible at a time and
    // Qt passes over hidden widgets, so Alt+M stays unambiguous.
    QPushButton* menu2 = przycisk(raport, "PredkoscCyklMenuButton", QStringLiteral("&Menu"));
    connect(nowy, &QPushButton::clicked, this, &TVelocityView::newClicked);
    // The page gets this pair through printButtons and hands it to the report call.
    m_druk = {podglad, drukuj};
    connect(podglad, &QPushButton::clicked, this, &TVelocityView::previewClicked);
    connect(drukuj, &QPushButton::clicked, this, &TVelocityView::printClicked);
    connect(menu2, &QPushButton::clicked, this, &TVelocityView::menuClicked);
    for (QPushButton* b : {nowy, podglad, drukuj, menu2})
        rl->addWidget(b);
    rl->addStretch(1);
    // The order is fixed: showControl selects the measuring sheet as index 0 and the report sheet
    // as index 1.
    m_arkusze->addWidget(pomiar);
    m_arkusze->addWidget(raport);
    prawy->addWidget(m_arkusze);
}

TVelocityView::~TVelocityView() = default;

double TVelocityView::axisMinimum() const { return m_chart->bottomAxis()->minimum(); }
double TVelocityView::axisMaximum() const { return m_chart->bottomAxis()->maximum(); }

// Stores the addresses, not the values, so each redraw sees the flags as they are then. A null
// pointer counts as automatic.
void TVelocityView::setAxisFlags(bool* minAuto, bool* maxAuto)
{
    m_yMinAuto = minAuto;
    m_yMaxAuto = maxAuto;
}

// Shared by redraw, zoom and undo zoom. It reads the axis at the moment of the call, so the range
// must already be settled.
void TVelocityView::reportVisibleRange() { Q_EMIT visibleRangeChanged(axisMinimum(), axisMaximum()); }

// To be called after the dialog has set the axis and before the next redraw. A live run makes the
// axis automatic and loses the ends; this copy is what brings them back.
void TVelocityView::takeFixedAxisEnds() { m_stale.take(m_chart->leftAxis()); }

int TVelocityView::digitsMinimum() const { return m_cyfry->property("minimum").toInt(); }
int TVelocityView::digitsMaximum() const { return m_cyfry->property("maximum").toInt(); }

void TVelocityView::showMeanLine(const std::vector<QPointF>& punkty) { m_srednia->setPoints(punkty); }

// Keeps the Tag and the display's precision equal; changing one alone would make the up-down and
// the read-out disagree.
void TVelocityView::showDigits(int cyfry)
{
    m_cyfry->setProperty("Tag", cyfry);
    m_wyswietlacz->SetPrecision(cyfry);
}

// An empty list gives an empty text, which clears the panel.
void TVelocityView::showStatus(const QStringList& t) { m_status0->setText(t.value(0)); }

void TVelocityView::showControl(TVelocityControl k, bool on)
{
    switch (k) {
    case TVelocityControl::Display: m_wyswietlaczPanel->setVisible(on); break;
    case TVelocityControl::SignButtons:
        m_plus->setVisible(on);
        m_minus->setVisible(on);
        break;
    case TVelocityControl::StartButton: m_start->setVisible(on); break;
    case TVelocityControl::AcceptButton: m_zalicz->setVisible(on); break;
    // Off does not hide the sheet but turns to the report sheet, so one of the two is on show
    // either way.
    case TVelocityControl::MeasureSheet: m_arkusze->setCurrentIndex(on ? 0 : 1); break;
    case TVelocityControl::Parameters: m_parametryPanel->setVisible(on); break;
    case TVelocityControl::Grid: m_siatka->setVisible(on); break;
    case TVelocityControl::MessageLabel: m_komunikat->setVisible(on); break;
    case TVelocityControl::ChartMenu:
        // With NoContextMenu the chart sends no menu request, so the menu cannot open.
        m_chart->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::NoContextMenu);
        break;
    case TVelocityControl::Count: break;
    }
}

// The start button and the message label take a text here; for other controls the call does
// nothing.
void TVelocityView::setControlText(TVelocityControl k, const QString& t)
{
    if (k == TVelocityControl::StartButton)
        m_start->setText(t);
    else if (k == TVelocityControl::MessageLabel)
        m_komunikat->setText(t);
}

void TVelocityView::showChartMessage(const QString& t)
{
    // An empty text is the way to take the message away.
    if (t.isEmpty()) {
        m_komunikatWykres->hide();
        return;
    }
    m_komunikatWykres->setText(t);
    // No layout sizes this label, so it must fit its new text before its width and height are used
    // for the position.
    m_komunikatWykres->adjustSize();
    // Centred across, with its lower edge at mid-height. On a chart of 800 x 400 a label of 200 x
    // 40 goes to x = 400 - 100 = 300 and y = 200 - 40 = 160, ending at 200.
    m_komunikatWykres->move(m_chart->width() / 2 - m_komunikatWykres->width() / 2,
                            m_chart->height() / 2 - m_komunikatWykres->height());
    m_komunikatWykres->show();
    m_komunikatWykres->raise();
}

void TVelocityView::showChartTitle(const QString& t) { m_chart->setTitle(t); }

// The two actions are not in an exclusive group, so both marks are set. setChecked does not send
// triggered, so a redraw can call this without reporting a choice the operator never made.
void TVelocityView::showAxisMode(bool osCzasu)
{
    m_numer->setChecked(!osCzasu);
    m_czas->setChecked(osCzasu);
}

// Shows a whole record. The points and the grid are replaced first, then the left axis gets its
// range, then the label steps are chosen, and last the visible range is reported. With
// zachowajZoom the zoom and the left axis range are left alone.
void TVelocityView::redrawChart(const TVelocityChartData& d, bool zachowajZoom)
{
    if (!zachowajZoom)
        m_chart->undoZoom();
    m_chart->setTitle(d.tytul);
    m_chart->leftAxis()->setTitle(d.osY);
    m_chart->bottomAxis()->setTitle(d.osX);
    showAxisMode(d.osCzasu);
    m_pomiar->setPoints(d.probki);
    m_srednia->setPoints(d.srednia);
    m_model->reset(d);
    // The reset above already holds every row, so a pending live showing is dropped. Painting must
    // be switched on again here: addChartPoint may have turned it off, and with the timer stopped
    // nothing else would do so before the next sample.
    m_siatkaPace->stop();
    m_siatkaWaits = false;
    m_siatka->setUpdatesEnabled(true);
    TChartAxis* y = m_chart->leftAxis();
    if (!zachowajZoom && d.zakres) {
        double mn = d.minimum, mx = d.maksimum;
        // A flat record still gets a span: an empty one leaves the axis
        // without room for its labels.
        if (!(mx > mn)) {
            // A record that is 5 throughout gets the span 4 to 6.
            mn -= 1.0;
            mx += 1.0;
        }
        // True means that end follows the data; false means the operator fixed it.
        const bool minAuto = !m_yMinAuto || *m_yMinAuto, maxAuto = !m_yMaxAuto || *m_yMaxAuto;
        // addChartPoint leaves the axis automatic, so this comes before the ends are restored and
        // the range is set.
        y->setAutomatic(false);
        // The ends the operator fixed are his again, whatever a live run
        // showed meanwhile.
        m_stale.restore(y, minAuto, maxAuto);
        UstawZakresOsi(y, minAuto, maxAuto, mn, mx);
    }
    if (d.zakres) {
        TChartAxis* x = m_chart->bottomAxis();
        // A record of a single sample can leave the axis without a span. The format is set for a
        // positive span; otherwise the increment is 0, which leaves the step to the chart. The
        // flag passed on is true when the axis counts points and false when it shows time.
        if (x->maximum() > x->minimum())
            SetAxisFormat(x, !d.osCzasu);
        else
            x->setIncrement(0);
        if (y->maximum() > y->minimum())
            SetAxisFormat(y, false);
        else
            y->setIncrement(0);
    } else {
        // No samples yet: the chart picks its own label steps, so a live run
        // never lays out one label per sample.
        m_chart->bottomAxis()->setIncrement(0);
        y->setIncrement(0);
    }
    WykresLiniaZeraWyswietl(m_chart, m_zero);
    // Has to come last: the receiver reads the axis ends as the redraw left them.
    reportVisibleRange();
}

// The live path: appends one sample to the chart and the grid without touching the earlier ones.
// srednia is the mean line's point for this sample.
void TVelocityView::addChartPoint(QPointF probka, QPointF srednia, double wartosc)
{
    m_pomiar->add(probka.x(), probka.y());
    // A y that is not a number means there is no mean to draw for this sample; the mean line is
    // then left as it is.
    if (!std::isnan(srednia.y()))
        m_srednia->add(srednia.x(), srednia.y());
    // The live chart follows the samples on both axes.
    m_chart->leftAxis()->setAutomatic(true);
    // Added even while the grid is hidden, so the rows are complete when it is shown. Just the
    // painting below is skipped.
    m_model->add(wartosc);
    if (!m_siatka->isVisible())
        return;
    // Suppose the pace were 100 ms and samples came every 10 ms: the first is shown at once and
    // starts the timer, the following ones collect here, and the timeout shows them in one
    // repaint.
    if (m_siatkaPace->isActive()) {
        // Soon after the last showing: the rows wait, unpainted.
        m_siatka->setUpdatesEnabled(false);
        // Tells the timeout that there are rows to show; without it they would stay unpainted
        // until a later sample.
        m_siatkaWaits = true;
        return;
    }
    showGridRows();
}

// Called for a sample that arrives when the timer is idle, and by the timer when rows wait.
// Enabling updates makes Qt repaint the table, the scroll brings the newest row into view, and
// restarting the timer opens the next waiting period.
void TVelocityView::showGridRows()
{
    m_siatkaWaits = false;
    m_siatka->setUpdatesEnabled(true);
    m_siatka->scrollToBottom();
    m_siatkaPace->start(LivePaceMs());
}

// Entries beyond the end of the list come back empty, so a list of two clears the last two labels
// and an empty list clears all four.
void TVelocityView::showParameters(const QStringList& t)
{
    for (int i = 0; i < 4; ++i)
        m_parametry[i]->setText(t.value(i));
}

// The number is shown as handed over and the unit is not used to convert it, so it has to arrive
// already in the unit to be displayed.
void TVelocityView::showReading(double wartosc, TDystans_Unit unit)
{
    Q_UNUSED(unit);
    m_wyswietlacz->SetValue(wartosc);
}

} // namespace zyl

namespace zyl {

// Names the series for a printed picture. The caller owns the result and must hold it until the
// picture is done, as the legend lasts no longer than the object.
std::unique_ptr<TPrintLegend> TVelocityView::printLegend()
{
    auto legenda = std::make_unique<TPrintLegend>();
    QList<QPair<TChartSeries*, QString>> nazwy;
    // A series without points gets no entry, so the legend does not name a line that is absent
    // from the picture, such as a mean that is switched off.
    if (m_pomiar->count() > 0)
        nazwy.append({m_pomiar, L("InfoPredkosc", "Velocity")});
    if (m_srednia->count() > 0)
        nazwy.append({m_srednia, L("InfoPredSred", "Mean velocity")});
    legenda->add(*m_chart, nazwy);
    return legenda;
}

// Moves the bar alone; its limits are set separately through showSignalLevelRange.
void TVelocityView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TVelocityView::showSignalLevelRange(int min, int max)
{
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
