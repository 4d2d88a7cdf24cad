/*
 * Copies a chart's settings into a plain state struct, lets the operator change that copy in a
 * tabbed window and writes it back. ChartEditorOn leads to UstawWartosc, which fills the window
 * with Przygotuj, waits in exec and calls ChartEditorWrite only after Apply. The page methods
 * share m_stan; one set of fields serves all axes, so zapiszOs must store the axis on screen
 * before pokazOs shows another. Stan gathers what the widgets still hold and refuses an empty
 * manual range, both when Apply is pressed and again before the write.
 */
#include "ui/dialogs/charteditor.h"

#include "core/language.h"
#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// The edits hold any value an axis can take; the decimals cover the finest
// unit the charts plot in (inch).
constexpr int kCyfry = 6;

// Any kind but Bottom and Left gets the right axis's name, which fits the three kinds
// ChartEditorRead puts into the state.
QString nazwaOsi(TAxisKind k)
{
    switch (k) {
    case TAxisKind::Bottom:
        return L("InfoOsDolna", "Bottom axis");
    case TAxisKind::Left:
        return L("InfoOsLewa", "Left axis");
    default:
        return L("InfoOsPrawa", "Right axis");
    }
}

} // namespace

// Beside the copied values the state keeps plain pointers to the chart's own axes and series, so
// it can be written back only while the chart and those objects live.
TChartEditorState ChartEditorRead(const TChart& chart)
{
    TChartEditorState s;
    s.tytul = chart.title();
    // One series plotted against the right axis is enough to list that axis; a hidden series
    // counts too, since active() is not asked here.
    bool prawa = false;
    for (TChartSeries* z : chart.seriesList())
        prawa = prawa || z->verticalAxis() == TAxisKind::Right;
    // The order is fixed: bottom is entry 0, left 1 and right, if listed, 2. The combo box is
    // filled in the same order, so its index is also the index into osie.
    for (TAxisKind k : {TAxisKind::Bottom, TAxisKind::Left, TAxisKind::Right}) {
        if (k == TAxisKind::Right && !prawa)
            continue;
        TChartAxis* a = chart.axis(k);
        TChartEditorAxis o;
        o.os = a;
        o.tytul = a->title();
        o.autoMin = a->automaticMinimum();
        o.autoMax = a->automaticMaximum();
        o.min = a->minimum();
        o.max = a->maximum();
        o.przyrost = a->increment();
        s.osie.push_back(o);
    }
    for (TChartSeries* z : chart.seriesList()) {
        TChartEditorSeries e;
        e.seria = z;
        // A series with neither title nor object name is skipped, so a list row is an index into
        // serie, not into seriesList(). With series A, a nameless one and B, row 1 is B.
        e.nazwa = z->title().isEmpty() ? z->objectName() : z->title();
        if (e.nazwa.isEmpty())
            continue;
        e.widoczna = z->active();
        e.kolor = z->color();
        s.serie.push_back(e);
    }
    return s;
}

void ChartEditorWrite(TChart& chart, const TChartEditorState& s)
{
    chart.setTitle(s.tytul);
    for (const TChartEditorAxis& o : s.osie) {
        TChartAxis* a = o.os;
        if (!a)
            continue;
        a->setTitle(o.tytul);
        // Zero, a negative number and NaN all fail the comparison and are written as 0, the
        // automatic step.
        a->setIncrement(o.przyrost > 0.0 ? o.przyrost : 0.0);
        // The axis moves its other end rather than hold an inverted range:
        // the new minimum goes first only when it is not above the maximum.
        if (!(o.min > a->maximum())) {
            // From 0..10 to a new -5..5: -5 is not above 10, so the axis passes through -5..10 and
            // ends at -5..5.
            a->setMinimum(o.min);
            a->setMaximum(o.max);
        } else {
            // From 0..10 to a new 20..30: 20 is above 10, so the maximum goes first and the axis
            // passes through 0..30. With 20 set first, the range would be inverted and the axis
            // would move its maximum by itself.
            a->setMaximum(o.max);
            a->setMinimum(o.min);
        }
        // The flags come after both values, so whatever the value setters do to them, the
        // operator's choice is what stays.
        a->setAutomaticMinimum(o.autoMin);
        a->setAutomaticMaximum(o.autoMax);
    }
    for (const TChartEditorSeries& e : s.serie) {
        if (!e.seria)
            continue;
        e.seria->setActive(e.widoczna);
        // Without a valid colour in the state the series keeps the one it has.
        if (e.kolor.isValid())
            e.seria->setColor(e.kolor);
    }
    chart.refresh();
}

// ---------------------------------------------------------------- window

TChartEditorForm::TChartEditorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChartEditorForm"));
    setWindowTitle(L("InfoEdytorWykresu", "Chart editor"));

    ChartEditorPageControl = new QTabWidget(this);
    ChartEditorPageControl->setObjectName(QStringLiteral("ChartEditorPageControl"));

    // The chart.
    auto* wykres = new QWidget;
    wykres->setObjectName(QStringLiteral("WykresTabSheet"));
    auto* wl = new QFormLayout(wykres);
    TytulEdit = new QLineEdit(wykres);
    TytulEdit->setObjectName(QStringLiteral("TytulEdit"));
    auto* tytulLabel = NewLabel(wykres, "TytulLabel", QStringLiteral("Title:"));
    tytulLabel->setBuddy(TytulEdit);
    wl->addRow(tytulLabel, TytulEdit);
    ChartEditorPageControl->addTab(wykres, L("InfoWykres", "Chart"));

    // The axes, one at a time.
    auto* osie = new QWidget;
    osie->setObjectName(QStringLiteral("OsieTabSheet"));
    auto* ol = new QGridLayout(osie);
    OsComboBox = new QComboBox(osie);
    OsComboBox->setObjectName(QStringLiteral("OsComboBox"));
    OsTytulEdit = new QLineEdit(osie);
    OsTytulEdit->setObjectName(QStringLiteral("OsTytulEdit"));
    // Builds a number field of the axes page without limits; the increment field gets its own
    // limits below.
    auto pole = [osie](const char* nazwa) {
        auto* e = new TOldRealSpinEdit(osie);
        e->setObjectName(QString::fromLatin1(nazwa));
        // Equal limits: no bound; the axis takes any value.
        e->SetMinValue(0.0);
        e->SetMaxValue(0.0);
        e->SetPrecision(kCyfry);
        e->SetIncrement(1.0);
        return e;
    };
    MinimumRealSpinEdit = pole("MinimumRealSpinEdit");
    MaksimumRealSpinEdit = pole("MaksimumRealSpinEdit");
    PrzyrostRealSpinEdit = pole("PrzyrostRealSpinEdit");
    // Unlike the two ends of the range, the step has real limits, 0 to 1e9, because a negative
    // step has no meaning here and 0 stands for automatic.
    PrzyrostRealSpinEdit->SetMinValue(0.0);
    PrzyrostRealSpinEdit->SetMaxValue(1e9);
    MinimumAutoCheckBox = new QCheckBox(QStringLiteral("Auto"), osie);
    MinimumAutoCheckBox->setObjectName(QStringLiteral("MinimumAutoCheckBox"));
    MaksimumAutoCheckBox = new QCheckBox(QStringLiteral("Auto"), osie);
    MaksimumAutoCheckBox->setObjectName(QStringLiteral("MaksimumAutoCheckBox"));
    auto* osLabel = NewLabel(osie, "OsLabel", QStringLiteral("Axis:"));
    osLabel->setBuddy(OsComboBox);
    auto* osTytulLabel = NewLabel(osie, "OsTytulLabel", QStringLiteral("Title:"));
    osTytulLabel->setBuddy(OsTytulEdit);
    auto* minLabel = NewLabel(osie, "MinimumLabel", QStringLiteral("Minimum:"));
    minLabel->setBuddy(MinimumRealSpinEdit);
    auto* maxLabel = NewLabel(osie, "MaksimumLabel", QStringLiteral("Maximum:"));
    maxLabel->setBuddy(MaksimumRealSpinEdit);
    auto* przyrostLabel = NewLabel(osie, "PrzyrostLabel", QStringLiteral("Increment (0: automatic):"));
    przyrostLabel->setBuddy(PrzyrostRealSpinEdit);
    ol->addWidget(osLabel, 0, 0);
    ol->addWidget(OsComboBox, 0, 1, 1, 2);
    ol->addWidget(osTytulLabel, 1, 0);
    ol->addWidget(OsTytulEdit, 1, 1, 1, 2);
    ol->addWidget(maxLabel, 2, 0);
    ol->addWidget(MaksimumRealSpinEdit, 2, 1);
    ol->addWidget(MaksimumAutoCheckBox, 2, 2);
    ol->addWidget(minLabel, 3, 0);
    ol->addWidget(MinimumRealSpinEdit, 3, 1);
    ol->addWidget(MinimumAutoCheckBox, 3, 2);
    ol->addWidget(przyrostLabel, 4, 0);
    ol->addWidget(PrzyrostRealSpinEdit, 4, 1);
    ol->setColumnStretch(1, 1);
    ol->setRowStretch(5, 1);
    ChartEditorPageControl->addTab(osie, L("InfoOsie", "Axes"));

    // The series: shown or not, and their colours.
    auto* serie = new QWidget;
    serie->setObjectName(QStringLiteral("SerieTabSheet"));
    auto* sl = new QVBoxLayout(serie);
    SerieListBox = new QListWidget(serie);
    SerieListBox->setObjectName(QStringLiteral("SerieListBox"));
    KolorButton = NewButton(serie, "KolorButton", QStringLiteral("&Colour..."));
    sl->addWidget(SerieListBox, 1);
    sl->addWidget(KolorButton, 0, Qt::AlignLeft);
    ChartEditorPageControl->addTab(serie, L("InfoSerie", "Series"));

    UwagaLabel = NewLabel(this, "UwagaLabel", QString());
    UwagaLabel->setWordWrap(true);
    UwagaLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    // A hidden widget takes no room in the layout, so the note appears only once Stan has a reason
    // to show.
    UwagaLabel->hide();
    const TClosingRow przyciski = NewClosingRow(this, "ZastosujButton", QStringLiteral("&Apply"),
                                                QStringLiteral("&Cancel"));
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;

    // An automatic end greys out its number field. The signal comes only when the box changes, so
    // pokazOs also sets the enabled state itself.
    connect(MinimumAutoCheckBox, &QCheckBox::toggled, this, [this](bool on) { MinimumRealSpinEdit->setEnabled(!on); });
    connect(MaksimumAutoCheckBox, &QCheckBox::toggled, this, [this](bool on) { MaksimumRealSpinEdit->setEnabled(!on); });
    // At this point the combo box already has the new index, but m_os and the fields still belong
    // to the old axis. Storing must come first: pokazOs overwrites the fields, and the edits of
    // the old axis would be lost.
    connect(OsComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        zapiszOs();
        pokazOs(i);
    });
    connect(SerieListBox, &QListWidget::currentRowChanged, this, [this](int) { pokazKolor(); });
    connect(KolorButton, &QPushButton::clicked, this, &TChartEditorForm::wybierzKolor);
    // Apply goes through potwierdz rather than straight to accept(), so an empty range keeps the
    // window open.
    connect(ZastosujButton, &QPushButton::clicked, this, &TChartEditorForm::potwierdz);

    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(ChartEditorPageControl, 1);
    glowny->addWidget(UwagaLabel);
    glowny->addLayout(przyciski.row);

    // The language is loaded last, when all the widgets exist and carry their object names.
    WczytajJezyk(this);
}

void TChartEditorForm::Przygotuj(const TChart& chart)
{
    m_stan = ChartEditorRead(chart);
    TytulEdit->setText(m_stan.tytul);
    // No axis of the new state is on screen yet. With -1 zapiszOs does nothing, so field texts
    // left from an earlier chart cannot get into the state just read.
    m_os = -1;
    {
        // Clearing and filling the box moves its current index. With signals blocked the handler
        // does not run on a half-filled box, and pokazOs is called once afterwards instead.
        const QSignalBlocker b(OsComboBox);
        OsComboBox->clear();
        for (const TChartEditorAxis& o : m_stan.osie)
            OsComboBox->addItem(nazwaOsi(o.os->kind()));
        OsComboBox->setCurrentIndex(m_stan.osie.empty() ? -1 : 0);
    }
    pokazOs(OsComboBox->currentIndex());
    {
        const QSignalBlocker b(SerieListBox);
        SerieListBox->clear();
        for (const TChartEditorSeries& e : m_stan.serie) {
            // Given the list as parent, the item is appended to it and owned by it, so there is no
            // addItem and no delete.
            auto* it = new QListWidgetItem(e.nazwa, SerieListBox);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(e.widoczna ? Qt::Checked : Qt::Unchecked);
        }
        SerieListBox->setCurrentRow(m_stan.serie.empty() ? -1 : 0);
    }
    pokazKolor();
    UwagaLabel->hide();
}

void TChartEditorForm::pokazOs(int i)
{
    // The index is kept even when it is out of range, as with -1 for an empty box; zapiszOs checks
    // it before use.
    m_os = i;
    const bool jest = i >= 0 && i < int(m_stan.osie.size());
    for (QWidget* w : std::initializer_list<QWidget*>{OsTytulEdit, MinimumAutoCheckBox, MaksimumAutoCheckBox,
                                                      PrzyrostRealSpinEdit})
        w->setEnabled(jest);
    if (!jest) {
        MinimumRealSpinEdit->setEnabled(false);
        MaksimumRealSpinEdit->setEnabled(false);
        return;
    }
    const TChartEditorAxis& o = m_stan.osie[std::size_t(i)];
    OsTytulEdit->setText(o.tytul);
    MinimumRealSpinEdit->SetValue(o.min);
    MaksimumRealSpinEdit->SetValue(o.max);
    PrzyrostRealSpinEdit->SetValue(o.przyrost);
    MinimumAutoCheckBox->setChecked(o.autoMin);
    MaksimumAutoCheckBox->setChecked(o.autoMax);
    // Needed beside the toggled handlers: when the axis shown before had the same flags,
    // setChecked changes nothing, no signal comes, and a field disabled for want of an axis would
    // stay so.
    MinimumRealSpinEdit->setEnabled(!o.autoMin);
    MaksimumRealSpinEdit->setEnabled(!o.autoMax);
}

void TChartEditorForm::zapiszOs()
{
    if (m_os < 0 || m_os >= int(m_stan.osie.size()))
        return;
    TChartEditorAxis& o = m_stan.osie[std::size_t(m_os)];
    o.tytul = OsTytulEdit->text();
    o.autoMin = MinimumAutoCheckBox->isChecked();
    o.autoMax = MaksimumAutoCheckBox->isChecked();
    o.min = MinimumRealSpinEdit->Value();
    o.max = MaksimumRealSpinEdit->Value();
    o.przyrost = PrzyrostRealSpinEdit->Value();
}

void TChartEditorForm::pokazKolor()
{
    const int r = SerieListBox->currentRow();
    const bool jest = r >= 0 && r < int(m_stan.serie.size());
    KolorButton->setEnabled(jest);
    const QColor k = jest ? m_stan.serie[std::size_t(r)].kolor : QColor();
    // The colour is shown as a thick left border of the button. An empty style sheet removes the
    // border of the series selected before.
    KolorButton->setStyleSheet(k.isValid() ? QStringLiteral("border-left: 14px solid %1;").arg(k.name()) : QString());
}

void TChartEditorForm::UstawKolorSerii(int wiersz, const QColor& kolor)
{
    // QColorDialog::getColor returns an invalid colour on Cancel, so wybierzKolor can pass its
    // result on unchecked and the old colour stays.
    if (wiersz < 0 || wiersz >= int(m_stan.serie.size()) || !kolor.isValid())
        return;
    // Only the copy changes here; the series itself gets the colour in ChartEditorWrite.
    m_stan.serie[std::size_t(wiersz)].kolor = kolor;
    if (QListWidgetItem* it = SerieListBox->item(wiersz)) {
        QPixmap p(12, 12);
        p.fill(kolor);
        it->setIcon(QIcon(p));
    }
    pokazKolor();
}

void TChartEditorForm::wybierzKolor()
{
    const int r = SerieListBox->currentRow();
    if (r < 0 || r >= int(m_stan.serie.size()))
        return;
    const QColor k = QColorDialog::getColor(m_stan.serie[std::size_t(r)].kolor, this, L("InfoKolor", "Colour"));
    UstawKolorSerii(r, k);
}

bool TChartEditorForm::Stan(TChartEditorState& stan)
{
    // Edits of the axis on screen reach m_stan only through this call or a change of axis. Without
    // it the range check below would judge the values from before the last edit.
    zapiszOs();
    m_stan.tytul = TytulEdit->text();
    // Row r and entry r match because Przygotuj adds one item per entry in order. Ticks are read
    // only here, not as they change.
    for (int r = 0; r < SerieListBox->count() && r < int(m_stan.serie.size()); ++r)
        m_stan.serie[std::size_t(r)].widoczna = SerieListBox->item(r)->checkState() == Qt::Checked;
    // The first bad axis ends the search. Equal ends such as 5..5 count as empty, and so does NaN,
    // since the comparison is then false.
    for (std::size_t i = 0; i < m_stan.osie.size(); ++i) {
        const TChartEditorAxis& o = m_stan.osie[i];
        // Only a range the operator gave by hand at both ends can be empty.
        if (!o.autoMin && !o.autoMax && !(o.max > o.min)) {
            UwagaLabel->setText(L("InfoZakresOsiPusty", "%1: the maximum must be above the minimum.")
                                    .arg(nazwaOsi(o.os->kind())));
            UwagaLabel->show();
            // The pages were added as Chart, Axes, Series, so index 1 is the axes page.
            ChartEditorPageControl->setCurrentIndex(1);
            // If another axis was on screen, the index handler stores its fields once more, with
            // the values already taken above, and then shows this one. If it is the same axis, no
            // signal comes and the fields stay.
            OsComboBox->setCurrentIndex(int(i));
            return false;
        }
    }
    UwagaLabel->hide();
    // The caller's struct is written only on success; after false it is as it was.
    stan = m_stan;
    return true;
}

void TChartEditorForm::potwierdz()
{
    // The state gathered here serves only as a test and is dropped; UstawWartosc calls Stan again
    // after exec for the one it writes.
    TChartEditorState s;
    if (Stan(s))
        accept();
}

bool TChartEditorForm::UstawWartosc(TChart& chart)
{
    // exec runs an event loop in which the chart can be destroyed; the QPointer then turns null,
    // where a plain reference would dangle.
    QPointer<TChart> wykres(&chart);
    Przygotuj(chart);
    CentreOnScreen(this);
    if (exec() != QDialog::Accepted)
        return false;
    // The chart is tested before Stan, because the axis and series pointers in the state lead into
    // it.
    TChartEditorState s;
    // The chart's page may have gone while the window was open.
    if (!wykres || !Stan(s))
        return false;
    ChartEditorWrite(*wykres, s);
    return true;
}

QPointer<TChartEditorForm>& ChartEditorForm()
{
    // The QPointer clears itself when the window is destroyed. It is returned by reference so that
    // a caller can also store a new window in it.
    static QPointer<TChartEditorForm> form;
    return form;
}

bool ChartEditorOn(TChart& chart)
{
    QPointer<TChart> wykres(&chart);
    // The chart is tested when the lambda runs, not when it is made; if it has gone by then, the
    // result is false and UstawWartosc is not called.
    return UruchomOkno(ChartEditorForm(), false, [&](TChartEditorForm& f) {
        return wykres && f.UstawWartosc(*wykres);
    });
}

} // namespace zyl
