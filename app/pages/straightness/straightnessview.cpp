#include "app/pages/straightness/straightnessview.h"

#include "app/pages/largereading.h"
#include "app/pages/straightness/mpkarrow.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/straightness/straightnessviewparts.h"
#include "app/picturelibrary.h"
#include "core/language.h"
#include "platform/chart/chart.h"
#include "platform/chart/charthelper.h"
#include "ui/controls/progressbar.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

QPushButton* przycisk(QWidget* rodzic, const char* nazwa, const QString& tekst)
{
    auto* b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    return b;
}

std::vector<QPointF> punkty(const QVector<QPointF>& v) { return {v.begin(), v.end()}; }

// The check mark put on the optics button of a running measurement.
QPixmap opticsCheckPicture()
{
    QPixmap obraz(32, 32);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 160, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 25), QPointF(26, 7)}));
    return obraz;
}

// The check picture keeps its colours on the disabled optics panel.
class TOpticsCheckLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, pixmap());
    }
};

// A read-out with its unit caption beside it (the unit captions fill it).
TDisplay* odczyt(QWidget* rodzic, QHBoxLayout* wiersz, const QString& nazwa, QSize rozmiar, int precyzja)
{
    auto* d = new TDisplay(rodzic);
    d->setObjectName(nazwa);
    d->setMinimumSize(rozmiar);
    ShowAsLargeReading(*d);
    d->SetPrecision(precyzja);
    wiersz->addWidget(d, 1);
    auto* jednostka = new QLabel(rodzic);
    jednostka->setObjectName(QString(nazwa).replace(QStringLiteral("Display"), QStringLiteral("JednostkaLabel")));
    wiersz->addWidget(jednostka);
    return d;
}

} // namespace

// The deviation grid's rows, formatted when drawn.
class TProstoliniowoscView::TGridModel : public QAbstractTableModel {
public:
    TGridModel(const TStraightnessChartData& dane, QObject* parent) : QAbstractTableModel(parent), m_dane(dane) {}
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_dane.wiersze.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.row() >= m_dane.wiersze.size())
            return {};
        switch (role) {
        case Qt::DisplayRole: return StraightnessGridText(m_dane, m_dane.wiersze[i.row()], i.column());
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return i.column() == 1 ? QVariant(QColor(Qt::blue)) : i.column() == 2 ? QVariant(QColor(Qt::red)) : QVariant();
        default: return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < m_dane.naglowek.size())
            return m_dane.naglowek[s];
        return QAbstractTableModel::headerData(s, o, role);
    }
    // Around a replacement of all rows.
    void beginReset() { beginResetModel(); }
    void endReset()
    {
        endResetModel();
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, 2);
    }

private:
    const TStraightnessChartData& m_dane;
};

TProstoliniowoscView::TProstoliniowoscView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProstoliniowoscPomiarPanel"));
    auto* zewnetrzny = new QVBoxLayout(this);
    zewnetrzny->setContentsMargins(0, 0, 0, 0);
    auto* glowny = new QHBoxLayout;
    zewnetrzny->addLayout(glowny, 1);

    // Left: charts and grid.
    auto* lewy = new QVBoxLayout;
    glowny->addLayout(lewy, 4);
    m_pionowy = new TChart(this);
    m_pionowy->setObjectName(QStringLiteral("ProstoliniowoscWykresPionowyChart"));
    m_pionowy->setLegendVisible(false);
    TChartHelper::DefaultConfig(m_pionowy);
    m_pionowyZero = m_pionowy->addLineSeries(QStringLiteral("ProstoliniowoscPionowyLiniaZeraLineSeries"));
    m_pionowyZero->setColor(Qt::black);
    m_pionowyPunkty = m_pionowy->addPointSeries(QStringLiteral("ProstoliniowoscPionowyPointSeries"));
    m_pionowyPunkty->setColor(Qt::gray);
    m_pionowyPunkty->setPointerSize(4);
    m_pionowySrednia = m_pionowy->addLineSeries(QStringLiteral("ProstoliniowoscPionowySredniaSeries"));
    m_pionowySrednia->setColor(Qt::darkGreen);
    m_pionowyPomiar = m_pionowy->addLineSeries(QStringLiteral("ProstoliniowoscPionowyPomiarLineSeries"));
    m_pionowyPomiar->setColor(Qt::blue);
    m_pionowyPomiar->setPointerVisible(true);
    // The end-point arrows stand along the chart's bottom edge, under their
    // points; releasing one re-evaluates with both arrows' points.
    m_strzalkiWarstwa = new TMPKArrowLayer(m_pionowy->viewport());
    for (auto& a : m_strzalki) {
        a = std::make_unique<TMPKArrow>(
            TMPKArrow::DefaultPicture(), [this] { Q_EMIT arrowsDragged(m_dane.strzalka1, m_dane.strzalka2); },
            m_pionowy, &m_dane.pionowy);
        m_strzalkiWarstwa->addArrow(a.get());
    }
    m_pionowy->OnClickSeries = [this](TChartSeries* s, int indeks, QPoint px) {
        ProstoliniowoscWykresPionowyChartClickSeries(s, indeks, px);
    };
    m_pionowy->viewport()->installEventFilter(this);
    // Angular and pitch/yaw: the mark at (5, 5) of the chart.
    m_bladStrzalki = new QLabel(m_pionowy);
    m_bladStrzalki->setObjectName(QStringLiteral("ProstoliniowoscStrArrowErrorImage"));
    WyswietlPNG(m_bladStrzalki, QStringLiteral("strArrowError"));
    m_bladStrzalki->adjustSize();
    m_bladStrzalki->move(5, 5);
    m_bladStrzalki->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bladStrzalki->hide();
    // A zoomed chart hides the arrows until the next full redraw.
    connect(m_pionowy, &TChart::zoomed, this, [this] {
        m_dane.strzalkiWidoczne = false;
        drawArrows();
    });
    lewy->addWidget(m_pionowy, 3);
    auto* dsPionowyWiersz = new QHBoxLayout;
    m_dsPionowy = new QLabel(this);
    m_dsPionowy->setObjectName(QStringLiteral("ProstoliniowoscWykresPionowyDsLabel"));
    dsPionowyWiersz->addWidget(m_dsPionowy, 1);
    // The 3D run's live vertical deviation, beside the chart's range text.
    m_pionowyOdczytPanel = new QWidget(this);
    auto* pop = new QHBoxLayout(m_pionowyOdczytPanel);
    pop->setContentsMargins(0, 0, 0, 0);
    m_pionowyOdczyt = odczyt(m_pionowyOdczytPanel, pop, QStringLiteral("ProstoliniowoscWykresPionowyDisplay"),
                             QSize(81, 25), 0);
    m_pionowyOdczyt->SetValue(1000);
    // Each display's zero: the head's transverse reading is its zero while
    // the button is down.
    const char* zeroNazwy[2] = {"ProstoliniowoscWykresPionowyZeroSpeedButton",
                                "ProstoliniowoscWykresPoziomyZeroSpeedButton"};
    for (int k = 0; k < 2; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(zeroNazwy[k]));
        b->setText(QStringLiteral("0"));
        b->setToolTip(L("InfoZeroOs", "Zero of this reading while down"));
        b->setCheckable(true);
        connect(b, &QToolButton::toggled, this, [this, k](bool on) { Q_EMIT chartZeroToggled(k == 0, on); });
        m_zeroXY[std::size_t(k)] = b;
    }
    pop->addWidget(m_zeroXY[0]);
    m_pionowyOdczytPanel->hide();
    dsPionowyWiersz->addWidget(m_pionowyOdczytPanel);
    lewy->addLayout(dsPionowyWiersz);
    m_podpowiedz = new QLabel(m_pionowy);
    m_podpowiedz->setObjectName(QStringLiteral("ProstoliniowoscWykresPionowyKomunikatLabel"));
    m_podpowiedz->setStyleSheet(QStringLiteral("QLabel { background: #ffffc0; border: 1px solid gray; padding: 4px; }"));
    m_podpowiedz->hide();

    m_poziomyPanel = new QWidget(this);
    auto* pp = new QVBoxLayout(m_poziomyPanel);
    pp->setContentsMargins(0, 0, 0, 0);
    m_poziomy = new TChart(m_poziomyPanel);
    m_poziomy->setObjectName(QStringLiteral("ProstoliniowoscWykresPoziomyChart"));
    m_poziomy->setLegendVisible(false);
    TChartHelper::DefaultConfig(m_poziomy);
    m_poziomyZero = m_poziomy->addLineSeries(QStringLiteral("ProstoliniowoscPoziomyLiniaZeraLineSeries"));
    m_poziomyZero->setColor(Qt::black);
    m_poziomyPunkty = m_poziomy->addPointSeries(QStringLiteral("ProstoliniowoscPoziomyPointSeries"));
    m_poziomyPunkty->setColor(Qt::gray);
    m_poziomyPunkty->setPointerSize(4);
    m_poziomySrednia = m_poziomy->addLineSeries(QStringLiteral("ProstoliniowoscPoziomySredniaSeries"));
    m_poziomySrednia->setColor(Qt::darkGreen);
    m_poziomyPomiar = m_poziomy->addLineSeries(QStringLiteral("ProstoliniowoscPoziomyPomiarLineSeries"));
    m_poziomyPomiar->setColor(Qt::red);
    m_poziomyPomiar->setPointerVisible(true);
    // A point of the horizontal run moves the end points as on the vertical chart.
    m_poziomy->OnClickSeries = [this](TChartSeries* s, int, QPoint px) {
        if (s == m_poziomyPomiar && !m_dane.poziomy.isEmpty())
            Q_EMIT pointClicked(NearestPointIndex(m_dane.poziomy, m_poziomy->valueAt(QPointF(px)).x()));
    };
    pp->addWidget(m_poziomy, 3);
    auto* dsPoziomyWiersz = new QHBoxLayout;
    m_dsPoziomy = new QLabel(m_poziomyPanel);
    m_dsPoziomy->setObjectName(QStringLiteral("ProstoliniowoscWykresPoziomyDsLabel"));
    dsPoziomyWiersz->addWidget(m_dsPoziomy, 1);
    m_poziomyOdczytPanel = new QWidget(m_poziomyPanel);
    auto* pozp = new QHBoxLayout(m_poziomyOdczytPanel);
    pozp->setContentsMargins(0, 0, 0, 0);
    m_poziomyOdczyt = odczyt(m_poziomyOdczytPanel, pozp, QStringLiteral("ProstoliniowoscWykresPoziomyDisplay"),
                             QSize(81, 25), 0);
    m_poziomyOdczyt->SetValue(1000);
    pozp->addWidget(m_zeroXY[1]);
    m_poziomyOdczytPanel->hide();
    dsPoziomyWiersz->addWidget(m_poziomyOdczytPanel);
    pp->addLayout(dsPoziomyWiersz);
    lewy->addWidget(m_poziomyPanel, 3);
    m_poziomyPanel->hide();

    // Right: controls and grid.
    auto* prawy = new QVBoxLayout;
    glowny->addLayout(prawy, 1);
    m_metoda = new QComboBox(this);
    m_metoda->setObjectName(QStringLiteral("ProstoliniowoscParmetryWyborComboBox"));
    m_metoda->addItems({L("InfoKatowa", "Angular"), L("InfoWoll", "Wollaston"), L("Info3D", "3D"),
                        L("InfoPitch", "Pitch/Yaw"), L("Info3D", "3D") + QStringLiteral(" ABS")});
    connect(m_metoda, &QComboBox::activated, this, [this](int i) {
        if (!m_metodaZmiana)
            Q_EMIT methodChosen(i);
    });
    prawy->addWidget(m_metoda);
    m_komunikat = new QLabel(QStringLiteral("..."), this);
    m_komunikat->setObjectName(QStringLiteral("ProstoliniowoscPomiarKomunikatLabel"));
    m_komunikat->setWordWrap(true);
    prawy->addWidget(m_komunikat);
    m_wyswietlaczPanel = new QWidget(this);
    m_wyswietlaczPanel->setObjectName(QStringLiteral("ProstoliniowoscWyswietlaczPanel"));
    auto* wp = new QHBoxLayout(m_wyswietlaczPanel);
    wp->setContentsMargins(0, 0, 0, 0);
    m_wyswietlacz = odczyt(m_wyswietlaczPanel, wp, QStringLiteral("ProstoliniowoscWyswietlaczDisplay"),
                           QSize(177, 33), 6);
    // The digits: the selector's tag is the count, its range is the unit's.
    m_cyfry = new QWidget(m_wyswietlaczPanel);
    m_cyfry->setObjectName(QStringLiteral("ProstoliniowoscWyswietlaczCyfryUpDown"));
    m_cyfry->setProperty("minimum", 0);
    m_cyfry->setProperty("maximum", 6);
    m_cyfry->setProperty("Tag", 6);
    {
        auto* ul = new QVBoxLayout(m_cyfry);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->setSpacing(0);
        auto* gora = new QToolButton(m_cyfry);
        gora->setObjectName(QStringLiteral("ProstoliniowoscWyswietlaczCyfryUpButton"));
        gora->setArrowType(Qt::UpArrow);
        gora->setFixedHeight(16);
        auto* dol = new QToolButton(m_cyfry);
        dol->setObjectName(QStringLiteral("ProstoliniowoscWyswietlaczCyfryDownButton"));
        dol->setArrowType(Qt::DownArrow);
        dol->setFixedHeight(16);
        ul->addWidget(gora);
        ul->addWidget(dol);
        connect(gora, &QToolButton::clicked, this, [this] { Q_EMIT digitsStepped(+1); });
        connect(dol, &QToolButton::clicked, this, [this] { Q_EMIT digitsStepped(-1); });
    }
    wp->addWidget(m_cyfry);
    prawy->addWidget(m_wyswietlaczPanel);
    // The display's sign pair: one of the two is down.
    m_znaki = new QWidget(this);
    m_znaki->setObjectName(QStringLiteral("ProstoliniowoscWyswietlaczZnakPanel"));
    {
        auto* zl = new QHBoxLayout(m_znaki);
        zl->setContentsMargins(0, 0, 0, 0);
        auto znak = [this, zl](const char* nazwa, const QString& tekst) {
            auto* b = new QToolButton(m_znaki);
            b->setObjectName(QString::fromLatin1(nazwa));
            b->setText(tekst);
            b->setCheckable(true);
            b->setMinimumWidth(32);
            zl->addWidget(b);
            return b;
        };
        m_znakPlus = znak("ProstoliniowoscWyswietlaczZnakPlusSpeedButton", QStringLiteral("+"));
        m_znakMinus = znak("ProstoliniowoscWyswietlaczZnakMinusSpeedButton", QStringLiteral("-"));
        m_znakPlus->setChecked(true);
        connect(m_znakPlus, &QToolButton::clicked, this, [this] {
            showSign(true);
            Q_EMIT signPlusClicked();
        });
        connect(m_znakMinus, &QToolButton::clicked, this, [this] {
            showSign(false);
            Q_EMIT signMinusClicked();
        });
        zl->addStretch(1);
    }
    m_znaki->hide();
    prawy->addWidget(m_znaki);
    m_poziom = NewSignalLevelBar(this, QStringLiteral("ProstoliniowoscWyswietlaczPoziomALProgressBar"));
    prawy->addWidget(m_poziom);

    m_optyka = new QWidget(this);
    m_optyka->setObjectName(QStringLiteral("ProstoliniowoscOptykaPanel"));
    auto* op = new QHBoxLayout(m_optyka);
    op->setContentsMargins(0, 0, 0, 0);
    const char* nazwy[3] = {"ProstoliniowoscQV1SpeedButton", "ProstoliniowoscLeftVX2SpeedButton",
                            "ProstoliniowoscRightVX2SpeedButton"};
    const char* podpisy[3] = {"QV1", "VX2", "VX2"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(m_optyka);
        b->setObjectName(QString::fromLatin1(nazwy[i]));
        b->setText(QString::fromLatin1(podpisy[i]));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumSize(40, 36);  // room for the check picture
        connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT opticsClicked(i + 1); });
        op->addWidget(b);
        m_optykaPrzyciski[std::size_t(i)] = b;
    }
    m_optykaCheck = new TOpticsCheckLabel(m_optyka);
    m_optykaCheck->setObjectName(QStringLiteral("ProstoliniowoscCheckImage"));
    m_optykaCheck->setFixedSize(32, 32);
    m_optykaCheck->setPixmap(opticsCheckPicture());
    m_optykaCheck->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_optykaCheck->hide();
    m_poziomica = new QLabel(m_optyka);
    m_poziomica->setObjectName(QStringLiteral("TiltorImage"));
    m_poziomica->setFixedSize(32, 32);
    m_poziomica->hide();
    op->addWidget(m_poziomica, 0, Qt::AlignVCenter);
    m_optyka->installEventFilter(this);
    prawy->addWidget(m_optyka);
    {
        auto* rzad = new QHBoxLayout;
        m_optykaKonf = przycisk(this, "StraightnessOpticsConfigPngBitBtn", L("InfoOptyka", "Optics"));
        m_optykaKonf->setToolTip(L("InfoKonfOptyki", "Optics configuration"));
        connect(m_optykaKonf, &QPushButton::clicked, this, &TProstoliniowoscView::opticsConfigClicked);
        m_kalibracja = przycisk(this, "StraightnessSignCalibrationPngBitBtn", L("SignCalibration", "sign calibration"));
        m_kalibracja->setIconSize(QSize(16, 16));
        connect(m_kalibracja, &QPushButton::clicked, this, &TProstoliniowoscView::signCalibrationClicked);
        m_kalibracja->hide();
        rzad->addWidget(m_optykaKonf);
        rzad->addWidget(m_kalibracja);
        prawy->addLayout(rzad);
    }

    m_start = przycisk(this, "ProstoliniowoscPomiarStartButton", L("InfoStartBut", "Start"));
    m_zero = przycisk(this, "ProstoliniowoscPomiarZerowanieButton", QStringLiteral("&Zero"));
    m_zalicz = przycisk(this, "ProstoliniowoscPomiarZaliczenieButton", QStringLiteral("&Accept point"));
    m_menu = przycisk(this, "ProstoliniowoscPomiarMenuButton", QStringLiteral("&Menu"));
    connect(m_start, &QPushButton::clicked, this, &TProstoliniowoscView::startClicked);
    connect(m_zero, &QPushButton::clicked, this, &TProstoliniowoscView::zeroClicked);
    connect(m_zalicz, &QPushButton::clicked, this, &TProstoliniowoscView::acceptClicked);
    connect(m_menu, &QPushButton::clicked, this, &TProstoliniowoscView::menuClicked);
    for (QPushButton* b : {m_start, m_zero, m_zalicz})
        prawy->addWidget(b);
    m_postoj = new QProgressBar(this);
    m_postoj->setObjectName(QStringLiteral("ProstoliniowoscPomiarCzasProgressBar"));
    m_postoj->setTextVisible(false);
    m_postoj->hide();
    prawy->addWidget(m_postoj);
    // The 3D run averages the transverse readings at the end of the dwell.
    m_usrednianie = new QLabel(L("InfoDynamicUsrednianie", "Averaging"), this);
    m_usrednianie->setObjectName(QStringLiteral("ProstoliniowoscUserdnianieProgressBarLabel"));
    m_usrednianie->hide();
    prawy->addWidget(m_usrednianie);
    // Fast acceptance: no chart and no pause per point.
    auto* szybko = new QCheckBox(L("ProstSzybkieZaliczanie", "Fast acceptance"), this);
    szybko->setObjectName(QStringLiteral("CheckBox1"));
    connect(szybko, &QCheckBox::toggled, this, &TProstoliniowoscView::quickAcceptToggled);
    prawy->addWidget(szybko);

    m_cykle = new QWidget(this);
    m_cykle->setObjectName(QStringLiteral("ProstoliniowoscPrzyciskiCyklePanel"));
    auto* cp = new QVBoxLayout(m_cykle);
    cp->setContentsMargins(0, 0, 0, 0);
    m_nastepny = przycisk(m_cykle, "ProstoliniowoscNastepnyButton", QStringLiteral("&Next"));
    auto* powtorz = przycisk(m_cykle, "ProstoliniowoscPowtorzButton", QStringLiteral("Re&peat"));
    auto* raport = przycisk(m_cykle, "ProstoliniowoscRaportButton", QStringLiteral("&Report"));
    connect(m_nastepny, &QPushButton::clicked, this, &TProstoliniowoscView::nextCycleClicked);
    connect(powtorz, &QPushButton::clicked, this, &TProstoliniowoscView::repeatClicked);
    for (TChart* w : {m_pionowy, m_poziomy})
        connect(w->bottomAxis(), &TChartAxis::rangeChanged, this, &TProstoliniowoscView::reportVisibleRange);

    // Each chart's menu copies that chart to the clipboard as a picture.
    for (TChart* w : {m_pionowy, m_poziomy}) {
        auto* menu = new QMenu(w);
        const bool pionowy = w == m_pionowy;
        menu->setObjectName(pionowy ? QStringLiteral("ProstoliniowoscPionowyPopupMenu")
                                    : QStringLiteral("ProstoliniowoscPoziomyPopupMenu"));
        QAction* kopiuj = menu->addAction(tr("Copy to clipboard"));
        kopiuj->setObjectName(pionowy ? QStringLiteral("ProstoliniowoscPionowyKopiujDoSchowkaMenuItem")
                                      : QStringLiteral("ProstoliniowoscPoziomyKopiujDoSchowkaMenuItem"));
        connect(kopiuj, &QAction::triggered, this, [w] { WykresKopiujDoSchowka(w); });
        // The x axis by point number or by position, always both charts together.
        const QString przedrostek = pionowy ? QStringLiteral("ProstoliniowoscPionowy") : QStringLiteral("ProstoliniowoscPoziomy");
        QMenu* osX = menu->addMenu(L("InfoOsX", "X axis"));
        auto* grupa = new QActionGroup(osX);
        QAction* numer = osX->addAction(L("InfoNrPunkt", "Point number"));
        numer->setObjectName(przedrostek + QStringLiteral("NumerPunktuMenuItem"));
        QAction* dystans = osX->addAction(L("InfoDyst", "Distance"));
        dystans->setObjectName(przedrostek + QStringLiteral("DystansMenuItem"));
        for (QAction* a : {numer, dystans}) {
            a->setCheckable(true);
            grupa->addAction(a);
        }
        numer->setChecked(true);
        connect(numer, &QAction::triggered, this, [this] { Q_EMIT xAxisChosen(true); });
        connect(dystans, &QAction::triggered, this, [this] { Q_EMIT xAxisChosen(false); });
        m_osXPozycje[pionowy ? 0 : 1] = {numer, dystans};
        QAction* osY = menu->addAction(QStringLiteral("Axis &Y..."));
        osY->setObjectName(przedrostek + QStringLiteral("OsYMenuItem"));
        connect(osY, &QAction::triggered, this, [this, pionowy] { Q_EMIT valueAxisClicked(pionowy); });
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, menu,
                [w, menu](const QPoint& pos) { menu->popup(w->mapToGlobal(pos)); });
    }

    auto* podglad = przycisk(m_cykle, "ProstoliniowoscCyklPodgladButton", QStringLiteral("Pre&view"));
    auto* drukuj = przycisk(m_cykle, "ProstoliniowoscCyklDrukujButton", QStringLiteral("Pr&int"));
    connect(raport, &QPushButton::clicked, this, &TProstoliniowoscView::reportClicked);
    connect(podglad, &QPushButton::clicked, this, &TProstoliniowoscView::previewClicked);
    connect(drukuj, &QPushButton::clicked, this, &TProstoliniowoscView::printClicked);
    for (QPushButton* b : {m_nastepny, powtorz, raport})
        cp->addWidget(b);
    m_cykle->hide();
    prawy->addWidget(m_cykle);
    // Preview and print of the run shown belong to the browse view.
    m_druk = new QWidget(this);
    m_druk->setObjectName(QStringLiteral("ProstoliniowoscDrukPanel"));
    auto* dp = new QHBoxLayout(m_druk);
    dp->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {podglad, drukuj}) {
        b->setParent(m_druk);
        dp->addWidget(b);
        b->show();  // a new parent hides a widget
    }
    m_druk->hide();
    prawy->addWidget(m_druk);

    // Line mode: the line of the map, its sketch, and the way back.
    m_liniaPanel = new TStraightnessLinePanel(this);
    connect(m_liniaPanel, &TStraightnessLinePanel::lineChosen, this, &TProstoliniowoscView::lineChosen);
    connect(m_liniaPanel, &TStraightnessLinePanel::mapClicked, this, &TProstoliniowoscView::mapLineClicked);
    m_liniaPanel->hide();
    prawy->addWidget(m_liniaPanel);

    m_przegladanie = new QWidget(this);
    m_przegladanie->setObjectName(QStringLiteral("ProstoliniowoscPrzegladaniePanel"));
    auto* bp = new QHBoxLayout(m_przegladanie);
    bp->setContentsMargins(0, 0, 0, 0);
    const std::array<std::pair<const char*, const char*>, 4> nav{{
        {"ProstoliniowoscPrzegladaniePierwszySpeedButton", "|<"},
        {"ProstoliniowoscPrzegladaniePoprzedniSpeedButton", "<"},
        {"ProstoliniowoscPrzegladanieNastepnySpeedButton", ">"},
        {"ProstoliniowoscPrzegladanieOstatniSpeedButton", ">|"},
    }};
    for (std::size_t i = 0; i < nav.size(); ++i) {
        auto* b = new QToolButton(m_przegladanie);
        b->setObjectName(QString::fromLatin1(nav[i].first));
        b->setText(QString::fromLatin1(nav[i].second));
        bp->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            switch (i) {
            case 0: Q_EMIT firstClicked(); break;
            case 1: Q_EMIT previousClicked(); break;
            case 2: Q_EMIT nextClicked(); break;
            default: Q_EMIT lastClicked(); break;
            }
        });
    }
    m_przegladanie->hide();
    prawy->addWidget(m_przegladanie);

    m_siatka = new QTableView(this);
    m_siatka->setObjectName(QStringLiteral("ProstoliniowoscOdchylkaStringGrid"));
    m_model = new TGridModel(m_dane, this);
    m_siatka->setModel(m_model);
    connect(m_siatka, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Q_EMIT gridRowPicked(i.row());
        Q_EMIT gridClicked();
    });
    m_siatka->verticalHeader()->hide();
    m_siatka->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_siatka->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_siatka->horizontalHeader()->setStretchLastSection(false);
    m_siatka->viewport()->installEventFilter(this);
    m_siatka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Points of the run shown are deleted from the grid's menu.
    m_siatka->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* pierwszy = new QAction(L("UsunPierwszyPunkt", "Delete the first point"), m_siatka);
    pierwszy->setObjectName(QStringLiteral("UsunPierwszyPunktMenuItem"));
    auto* ostatni = new QAction(L("UsunOstatniPunkt", "Delete the last point"), m_siatka);
    ostatni->setObjectName(QStringLiteral("UsunOstatniPunktMenuItem"));
    connect(pierwszy, &QAction::triggered, this, &TProstoliniowoscView::deleteFirstPointClicked);
    connect(ostatni, &QAction::triggered, this, &TProstoliniowoscView::deleteLastPointClicked);
    // 3D: the point picked in the grid is measured again.
    m_domierzPozycja = new QAction(L("DomierzPunkt", "Measure the point again"), m_siatka);
    m_domierzPozycja->setObjectName(QStringLiteral("DomierzPunktMenuItem"));
    m_domierzPozycja->setVisible(false);
    connect(m_domierzPozycja, &QAction::triggered, this, &TProstoliniowoscView::remeasureClicked);
    m_siatka->addActions({pierwszy, ostatni, m_domierzPozycja});
    // Hidden by View > Deviation table, the grid keeps its room: the controls
    // above and the buttons below stay where they are instead of spreading.
    QSizePolicy siatkaRozmiar = m_siatka->sizePolicy();
    siatkaRozmiar.setRetainSizeWhenHidden(true);
    m_siatka->setSizePolicy(siatkaRozmiar);
    prawy->addWidget(m_siatka, 1);
    prawy->addWidget(m_menu);
    // Re-measure mode of the 3D charts: a click picks the point under it.
    m_domierz = new QToolButton(this);
    m_domierz->setObjectName(QStringLiteral("DomierzSpeedButton"));
    m_domierz->setText(L("DomierzPunkt", "Measure the point again"));
    m_domierz->setCheckable(true);
    m_domierz->hide();
    connect(m_domierz, &QToolButton::toggled, this, [this](bool wlaczony) {
        m_pionowy->setZoomAllowed(!wlaczony);
        m_poziomy->setZoomAllowed(!wlaczony);
    });
    m_poziomy->viewport()->installEventFilter(this);
    prawy->addWidget(m_domierz);
    m_wroc = przycisk(this, "ProstoliniowoscPomiarWrocButton", QStringLiteral("&Back"));
    connect(m_wroc, &QPushButton::clicked, this, &TProstoliniowoscView::backClicked);
    m_wroc->hide();
    m_liniaPrzyciski = new QWidget(this);
    auto* liniaUklad = new QHBoxLayout(m_liniaPrzyciski);
    liniaUklad->setContentsMargins(0, 0, 0, 0);
    auto* nowa = przycisk(m_liniaPrzyciski, "ProstoliniowoscCyklNowyButton", QStringLiteral("&New"));
    auto* mierz = przycisk(m_liniaPrzyciski, "ProstoliniowoscPrzegladaniePowtorzPomiarButton",
                           QStringLiteral("&Measure"));
    connect(nowa, &QPushButton::clicked, this, &TProstoliniowoscView::newLineClicked);
    connect(mierz, &QPushButton::clicked, this, &TProstoliniowoscView::measureLineClicked);
    liniaUklad->addWidget(nowa);
    liniaUklad->addWidget(mierz);
    m_liniaPrzyciski->hide();
    prawy->addWidget(m_liniaPrzyciski);
    prawy->addWidget(m_wroc);

    m_status = new TStraightnessStatusBar(this);
    connect(m_status, &TStraightnessStatusBar::clicked, this, &TProstoliniowoscView::statusBarClicked);
    connect(m_status, &TStraightnessStatusBar::statisticChosen, this, &TProstoliniowoscView::statisticChosen);
    connect(m_status, &TStraightnessStatusBar::widthChanged, this, &TProstoliniowoscView::statusBarResized);
    zewnetrzny->addWidget(m_status);
}

int TProstoliniowoscView::statusBarWidth() const { return m_status->contentsRect().width(); }

void TProstoliniowoscView::showStatus(const QStringList& teksty, const QList<int>& szerokosci, bool pogrubiony)
{
    m_status->showPanels(teksty, szerokosci, pogrubiony);
}

void TProstoliniowoscView::showStatisticMenu(QPoint globalna, int rodzaj) { m_status->popupStatistic(globalna, rodzaj); }
void TProstoliniowoscView::showLineItems(const QStringList& pozycje, int wybrana) { m_liniaPanel->showItems(pozycje, wybrana); }
void TProstoliniowoscView::showMap(int wybrana) { m_liniaPanel->showMap(wybrana); }

void TProstoliniowoscView::showRemeasure(bool widoczny, bool punktWybrany)
{
    if (!widoczny)
        m_domierz->setChecked(false);
    m_domierz->setVisible(widoczny);
    m_domierzPozycja->setVisible(widoczny);
    m_domierzPozycja->setEnabled(widoczny && punktWybrany);
}

void TProstoliniowoscView::showReading(double glowny, int precyzja, double pionowy, double poziomy)
{
    m_cyfry->setProperty("Tag", precyzja);
    m_wyswietlacz->SetPrecision(precyzja);
    m_wyswietlacz->SetValue(glowny);
    m_pionowyOdczyt->SetValue(pionowy);
    m_poziomyOdczyt->SetValue(poziomy);
}

void TProstoliniowoscView::showOpticsCheck(bool widoczny)
{
    static const char* podpisy[3] = {"QV1", "VX2", "VX2"};
    for (int i = 0; i < 3; ++i)
        m_optykaPrzyciski[std::size_t(i)]->setText(QString::fromLatin1(podpisy[i]));
    m_optykaCheck->setVisible(widoczny);
    placeOpticsCheck();
}

void TProstoliniowoscView::showTiltorImage(bool widoczny, int obraz)
{
    // The level's pictures: connected, lost.
    static const char* const TiltorPngImageList[2] = {"tiltor0", "tiltor1"};
    const QString nazwa = QString::fromLatin1(TiltorPngImageList[obraz == 1 ? 1 : 0]);
    if (m_poziomica->property("Obrazek").toString() != nazwa) {
        WyswietlPNG(m_poziomica, nazwa);
        m_poziomica->setProperty("Obrazek", nazwa);
    }
    m_poziomica->setVisible(widoczny);
}

void TProstoliniowoscView::placeOpticsCheck()
{
    if (m_optykaCheck->isHidden())
        return;
    // The left VX2, else the right VX2, else QV1.
    QToolButton* b = nullptr;
    for (int i : {1, 2, 0})
        if (!b && m_optykaPrzyciski[std::size_t(i)]->isChecked())
            b = m_optykaPrzyciski[std::size_t(i)];
    if (!b) {
        m_optykaCheck->hide();
        return;
    }
    b->setText(QString());
    const QRect r = b->geometry();
    m_optykaCheck->move(r.left() + (r.width() - 32) / 2, r.top() + (r.height() - 32) / 2);
    m_optykaCheck->raise();
}

void TProstoliniowoscView::lockLineOptics(bool zablokowane)
{
    // By hand a line of a map is set up for the right VX2 only, as its
    // dialog is; a QV1 map's lines come from files or the level.
    m_optykaPrzyciski[0]->setEnabled(!zablokowane);
    m_optykaPrzyciski[1]->setEnabled(!zablokowane);
}

TProstoliniowoscView::~TProstoliniowoscView() = default;

QWidget* TProstoliniowoscView::control(TStraightnessControl k) const
{
    switch (k) {
    case TStraightnessControl::StartButton: return m_start;
    case TStraightnessControl::ZeroButton: return m_zero;
    case TStraightnessControl::AcceptButton: return m_zalicz;
    case TStraightnessControl::MenuButton: return m_menu;
    case TStraightnessControl::MethodCombo: return m_metoda;
    case TStraightnessControl::CyclePanel: return m_cykle;
    case TStraightnessControl::NextButton: return m_nastepny;
    case TStraightnessControl::BrowseButtons: return m_przegladanie;
    case TStraightnessControl::OpticsPanel: return m_optyka;
    case TStraightnessControl::MessageLabel: return m_komunikat;
    case TStraightnessControl::Display: return m_wyswietlaczPanel;
    case TStraightnessControl::DwellBar: return m_postoj;
    case TStraightnessControl::HorizontalChart: return m_poziomyPanel;
    case TStraightnessControl::BackButton: return m_wroc;
    case TStraightnessControl::LineRunButtons: return m_liniaPrzyciski;
    case TStraightnessControl::LinePanel: return m_liniaPanel;
    case TStraightnessControl::PrintButtons: return m_druk;
    case TStraightnessControl::DeviationGrid: return m_siatka;
    case TStraightnessControl::SignButtons: return m_znaki;
    case TStraightnessControl::ChartReadings: return m_pionowyOdczytPanel;
    case TStraightnessControl::ChartZeroButtons: return nullptr;
    case TStraightnessControl::OpticsConfigButton: return m_optykaKonf;
    case TStraightnessControl::SignCalibrationButton: return m_kalibracja;
    case TStraightnessControl::AveragingLabel: return m_usrednianie;
    case TStraightnessControl::Count: break;
    }
    return nullptr;
}

void TProstoliniowoscView::showControl(TStraightnessControl k, bool widoczna)
{
    if (QWidget* w = control(k))
        w->setVisible(widoczna);
    // The read-outs of both charts go together.
    if (k == TStraightnessControl::ChartReadings)
        m_poziomyOdczytPanel->setVisible(widoczna);
}

void TProstoliniowoscView::enableControl(TStraightnessControl k, bool dostepna)
{
    if (QWidget* w = control(k))
        w->setEnabled(dostepna);
    if (k == TStraightnessControl::ChartZeroButtons) {
        for (QToolButton* b : m_zeroXY) {
            // A disabled zero is no zero: the head's reading counts again.
            if (!dostepna)
                b->setChecked(false);
            b->setEnabled(dostepna);
        }
    }
}

int TProstoliniowoscView::digitsMaximum() const { return m_cyfry->property("maximum").toInt(); }
bool TProstoliniowoscView::arrowErrorShown() const { return !m_bladStrzalki->isHidden(); }

void TProstoliniowoscView::showDigits(int cyfry)
{
    m_cyfry->setProperty("Tag", cyfry);
    m_wyswietlacz->SetPrecision(cyfry);
}

void TProstoliniowoscView::showSign(bool plus)
{
    const QSignalBlocker bp(m_znakPlus);
    const QSignalBlocker bm(m_znakMinus);
    m_znakPlus->setChecked(plus);
    m_znakMinus->setChecked(!plus);
}

void TProstoliniowoscView::showSignCalibrationStatus(const QString& obrazek)
{
    SetPngIcon(m_kalibracja, obrazek);
    m_kalibracja->setProperty("Obrazek", obrazek);
}

void TProstoliniowoscView::showArrowError(bool widoczny)
{
    m_bladStrzalki->setVisible(widoczny);
    if (widoczny)
        m_bladStrzalki->raise();
}

void TProstoliniowoscView::ProstoliniowoscOdchylkaStringGridSzerokosc()
{
    const int w = m_siatka->viewport()->width();
    const bool trzy = m_dane.poziomyWidoczny;
    const int kolumna = trzy ? w / 3 : w / 2;
    m_siatka->setColumnWidth(0, kolumna);
    m_siatka->setColumnWidth(1, kolumna);
    m_siatka->setColumnHidden(2, !trzy);
    if (trzy)
        m_siatka->setColumnWidth(2, std::max(0, w - 2 * kolumna));
}

void TProstoliniowoscView::setControlText(TStraightnessControl k, const QString& tekst)
{
    if (auto* b = qobject_cast<QPushButton*>(control(k)))
        b->setText(tekst);
    else if (auto* l = qobject_cast<QLabel*>(control(k)))
        l->setText(tekst);
}

void TProstoliniowoscView::showMethodItem(int item)
{
    m_metodaZmiana = true;
    m_metoda->setCurrentIndex(item);
    m_metodaZmiana = false;
}

void TProstoliniowoscView::showOptics(int typKorekty)
{
    const int i = typKorekty == 1 ? 0 : typKorekty == 2 ? 1 : 2;
    m_optykaPrzyciski[std::size_t(i)]->setChecked(true);
}

void TProstoliniowoscView::showPrompt(const QString& tekst)
{
    if (tekst.isEmpty()) {
        m_podpowiedz->hide();
        return;
    }
    m_podpowiedz->setText(tekst);
    m_podpowiedz->adjustSize();
    // Centred on the chart, its bottom at the chart's middle.
    m_podpowiedz->move((m_pionowy->width() - m_podpowiedz->width()) / 2,
                       m_pionowy->height() / 2 - m_podpowiedz->height());
    m_podpowiedz->show();
    m_podpowiedz->raise();
}

void TProstoliniowoscView::showDwell(int maksimum, int pozycja)
{
    m_postoj->setMaximum(std::max(1, maksimum));
    m_postoj->setValue(std::clamp(pozycja, 0, std::max(1, maksimum)));
}

void TProstoliniowoscView::addChartPoint(const TStraightnessChartData& dane)
{
    redrawCharts(dane, false);
    m_siatka->scrollToBottom();
}

void TProstoliniowoscView::redrawCharts(const TStraightnessChartData& d, bool zachowajZoom)
{
    m_model->beginReset();
    m_dane = d;
    if (!zachowajZoom) {
        m_pionowy->undoZoom();
        m_poziomy->undoZoom();
    }
    m_pionowyPomiar->setPoints(punkty(d.pionowy));
    m_poziomyPomiar->setPoints(punkty(d.poziomy));
    m_pionowyPunkty->setPoints(punkty(d.pionowyPunkty));
    m_poziomyPunkty->setPoints(punkty(d.poziomyPunkty));
    // Marks on every point of a long run cost far more than they show.
    m_pionowyPomiar->setPointerVisible(d.pionowy.size() <= 1000);
    m_poziomyPomiar->setPointerVisible(d.poziomy.size() <= 1000);
    m_pionowySrednia->setPoints(punkty(d.pionowySrednia));
    m_poziomySrednia->setPoints(punkty(d.poziomySrednia));
    m_pionowySrednia->setActive(d.sredniaWidoczna);
    m_poziomySrednia->setActive(d.sredniaWidoczna);
    m_pionowy->setTitle(d.tytulPionowy);
    m_poziomy->setTitle(d.tytulPoziomy);
    m_pionowy->leftAxis()->setTitle(d.osPionowaY);
    m_pionowy->bottomAxis()->setTitle(d.osX);
    m_poziomy->leftAxis()->setTitle(d.osPoziomaY);
    m_poziomy->bottomAxis()->setTitle(d.osX);
    auto zero = [](TLineSeries* s, const QVector<QPointF>& v) {
        s->clear();
        if (v.isEmpty())
            return;
        double a = v.front().x(), b = a;
        for (const QPointF& p : v) {
            a = std::min(a, p.x());
            b = std::max(b, p.x());
        }
        s->setPoints({QPointF(a, 0.0), QPointF(b, 0.0)});
    };
    zero(m_pionowyZero, d.pionowyPunkty);
    zero(m_poziomyZero, d.poziomyPunkty);
    if (!zachowajZoom) {
        // Only the automatic ends follow the data; the others stay where
        // the operator put them in the axis dialog. Without data (a new
        // measurement, the next cycle before its first point) they go
        // about zero, not to the range of the data gone.
        auto zakres = [](TChart* w, double mn, double mx, bool autoMin, bool autoMax) {
            mn = std::min(mn, 0.0);
            mx = std::max(mx, 0.0);
            // A span this small is the rounding left by the fit of a straight
            // run, not a shape: stretched over the chart it would draw a
            // deviation the table lists as zero.
            constexpr double kFlatSpan = 1e-9;
            const double m = (mx - mn) > kFlatSpan ? (mx - mn) * 0.05 : 1.0;
            TChartAxis* os = w->leftAxis();
            const double dol = autoMin ? mn - m : os->minimum();
            const double gora = autoMax ? mx + m : os->maximum();
            if (dol < gora)
                os->setMinMax(dol, gora);
        };
        if (d.zakres) {
            zakres(m_pionowy, d.minA, d.maxA, d.autoMinA, d.autoMaxA);
            zakres(m_poziomy, d.minR, d.maxR, d.autoMinR, d.autoMaxR);
        } else {
            zakres(m_pionowy, 0.0, 0.0, d.autoMinA, d.autoMaxA);
            zakres(m_poziomy, 0.0, 0.0, d.autoMinR, d.autoMaxR);
        }
    }
    for (const auto& [numer, dystans] : m_osXPozycje)
        if (numer && dystans)
            (d.poNumerze ? numer : dystans)->setChecked(true);
    m_dsPionowy->setText(d.dsPionowy);
    m_dsPoziomy->setText(d.dsPoziomy);
    m_poziomyPanel->setVisible(d.poziomyWidoczny);

    m_model->endReset();
    ProstoliniowoscOdchylkaStringGridSzerokosc();
    drawArrows();
}

void TProstoliniowoscView::showSignalLevel(int poziom)
{
    m_poziom->SetPosition(poziom);
}

void TProstoliniowoscView::showSignalLevelRange(int min, int max)
{
    SetSignalLevelRange(*m_poziom, min, max);
}

} // namespace zyl
