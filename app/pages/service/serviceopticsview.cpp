/*
 * Builds the service page's detector and optics controls into their tabs and files edits, checks,
 * buttons, labels and progress bars in tables by objectName. That name is the whole link to the
 * controller: a control's signal goes out as its name and value, and what the controller shows
 * finds its control by the same name. Before a button or check is announced the enabled edits are
 * settled, so their numbers reach the controller ahead of the command. The builders must run
 * before ConnectServiceOptics, because a value shown for a control not yet built is dropped.
 */
#include "app/pages/service/serviceopticsview.h"

#include "app/pages/service/serviceoptics.h"
#include "app/pages/service/serviceview.h"
#include "core/numberformat.h"
#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// The numbers the fields hold: frame words, the unit's number and address
// bytes, the optics pairs as ints, the detector's floats.
constexpr TServiceOpticsWidgets::TNumber kWord{0, 65535};
constexpr TServiceOpticsWidgets::TNumber kByte{0, 255};
// The third number is the count of hex digits: 10 is reported as 0A.
constexpr TServiceOpticsWidgets::TNumber kHexByte{0, 255, 2};
// The full range of a 32-bit int, held exactly because the limits are doubles.
constexpr TServiceOpticsWidgets::TNumber kInt{-2147483648.0, 2147483647.0};
// The fourth number is the count of decimals; it makes edit() choose the precision mode and keep
// the fraction instead of rounding it.
constexpr TServiceOpticsWidgets::TNumber kReal{0, 0, 0, 3};

// The group's name goes into none of the lookup tables, so the show slots cannot address a group,
// only the controls inside it.
QGroupBox* grupa(QWidget* rodzic, const char* nazwa, const QString& tytul)
{
    auto* g = new QGroupBox(tytul, rodzic);
    g->setObjectName(QLatin1String(nazwa));
    return g;
}

} // namespace

TServiceOpticsWidgets::TServiceOpticsWidgets(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SerwisOptykaControls"));
}

// The name is both the key in m_buttons and the argument of clicked(), so it must be unique among
// the buttons: a second button of the same name would replace the first in the table, and
// showEnabled would no longer reach the first.
QPushButton* TServiceOpticsWidgets::button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    const QString n = QLatin1String(name);
    b->setObjectName(n);
    m_buttons.insert(n, b);
    // Settling comes first: a text that Settle changes goes out as textEdited before the click
    // does, so the handler works with the settled numbers. The other order would run the command
    // on the values from before.
    connect(b, &QPushButton::clicked, this, [this, n] {
        settleEdits();
        Q_EMIT clicked(n);
    });
    return b;
}

// Makes a number field whose rules come from `kind`: hex digits take precedence over decimals, and
// with neither the field holds whole numbers. The limits and the first value are set before the
// textChanged connection is made, so building a field reports nothing; tellShownNumbers hands over
// the first value later.
TOldRealSpinEdit* TServiceOpticsWidgets::edit(QWidget* parent, const char* name, TNumber kind, int width)
{
    auto* e = new TOldRealSpinEdit(parent);
    const QString n = QLatin1String(name);
    e->setObjectName(n);
    e->setMaximumWidth(width);
    if (kind.hexDigits > 0)
        e->SetHexDigits(kind.hexDigits);
    else if (kind.decimals > 0)
        e->SetPrecision(kind.decimals);
    else
        e->SetWholeNumbers(true);
    e->SetMinValue(kind.lo);
    e->SetMaxValue(kind.hi);
    // Starts at 0, or at the nearest limit when 0 is out of range: the chart interval, 100 to
    // 3600000, starts at 100. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    e->SetValue(std::clamp(0.0, kind.lo, std::max(kind.lo, kind.hi)));
    m_edits.insert(n, e);
    // The controller holds the number in force, in the field's own form:
    // "1e2" typed is 100, a text being typed that is no number yet keeps
    // the last one.
    connect(e, &QLineEdit::textChanged, this, [this, n, e, kind](const QString& shown) {
        // Read without touching the text: the operator may be typing.
        bool ok = false;
        QString typed = shown.trimmed();
        double v = 0;
        if (kind.hexDigits > 0) {
            // An empty text or a digit beyond F leaves ok false, and the handler then returns
            // without reporting.
            v = double(typed.toLongLong(&ok, 16));
        } else {
            // Comma and point both become the separator in force, so 1,5 and 1.5 read as the same
            // number under either setting.
            typed.replace(QLatin1Char(','), decimalSeparator()).replace(QLatin1Char('.'), decimalSeparator());
            v = parseDouble(typed, decimalSeparator(), &ok);
        }
        // Returning here leaves the controller with the last number reported. Infinity and NaN
        // stop here too, since llround below has no defined result for them.
        if (!ok || !std::isfinite(v))
            return;
        // Hex and whole fields are rounded before the field's own check, so 2.6 is checked as 3; a
        // field with decimals is checked with its fraction.
        v = e->CheckValue(kind.decimals > 0 ? v : std::round(v));
        // The text reported is built from the checked number, not from what was typed: a hex byte
        // typed as a goes out as 0A. QString::number writes a decimal point whatever separator the
        // field shows, so the reader of this text must expect a point.
        QString t;
        if (kind.hexDigits > 0)
            t = QString::number(qint64(std::llround(v)), 16).toUpper().rightJustified(kind.hexDigits, QLatin1Char('0'));
        else if (kind.decimals > 0)
            t = QString::number(v, 'f', kind.decimals);
        else
            t = QString::number(qint64(std::llround(v)));
        // textChanged also fires when showText or Settle changes the text, so a value set by the
        // controller comes back to it through textEdited in this form. A setText with the text
        // already shown changes nothing and sends nothing.
        Q_EMIT textEdited(n, t);
    });
    return e;
}

// Called before each button or check is announced. Disabled edits are left as they are. The
// as_const keeps the range-for from detaching the shared hash, and the order of the fields is not
// defined, so no field may depend on another being settled first.
void TServiceOpticsWidgets::settleEdits()
{
    for (TOldRealSpinEdit* e : std::as_const(m_edits))
        if (e->isEnabled())
            e->Settle();
}

QCheckBox* TServiceOpticsWidgets::check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    const QString n = QLatin1String(name);
    c->setObjectName(n);
    m_checks.insert(n, c);
    // Listens to clicked, not toggled: setChecked in showCheck then raises no checkClicked, and a
    // state set by the controller does not return to it as an operator's action.
    connect(c, &QCheckBox::clicked, this, [this, n](bool on) {
        settleEdits();
        Q_EMIT checkClicked(n, on);
    });
    return c;
}

// Filed in m_labels so that showText can fill it later. showText looks among the edits first, so a
// label must not share an edit's name.
QLabel* TServiceOpticsWidgets::label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    const QString n = QLatin1String(name);
    l->setObjectName(n);
    m_labels.insert(n, l);
    return l;
}

QProgressBar* TServiceOpticsWidgets::progress(QWidget* parent, const char* name)
{
    auto* p = new QProgressBar(parent);
    const QString n = QLatin1String(name);
    p->setObjectName(n);
    // A range of 0 to 1 at value 0 draws an empty, idle bar. A range of 0 to 0 would make Qt show
    // the moving busy bar before any work has started.
    p->setRange(0, 1);
    p->setValue(0);
    m_bars.insert(n, p);
    return p;
}

// ---------------------------------------------------------------- builders

void TServiceOpticsWidgets::buildXY(QWidget* tab, QVBoxLayout* col)
{
    auto* auto_ = new QHBoxLayout;
    auto_->addWidget(button(tab, "SerwisXYAutoOnButton", QStringLiteral("Auto-odczyt ON")));
    auto_->addWidget(button(tab, "SerwisXYAutoOffButton", QStringLiteral("Auto-odczyt OFF")));
    auto_->addWidget(check(tab, "RangeFinderModeCheckBox", QStringLiteral("Rangefinder mode")));
    auto_->addWidget(check(tab, "Absolute3DCheckBox", QStringLiteral("Absolute 3D")));
    auto_->addStretch(1);
    col->addLayout(auto_);

    QGroupBox* g = grupa(tab, "SerwisXY3DFreqGroupBox", QStringLiteral("3D sample rate"));
    auto* gl = new QGridLayout(g);
    gl->addWidget(serviceCaption(g, QStringLiteral("SerwisXY3DFreqSpinEdit"), QStringLiteral("sample rate")), 0, 0);
    gl->addWidget(edit(g, "SerwisXY3DFreqSpinEdit", kWord), 0, 1);
    gl->addWidget(serviceCaption(g, QStringLiteral("SerwisXY3DFiltrationCoeffSpinEdit"), QStringLiteral("filtration coeff.")), 1, 0);
    gl->addWidget(edit(g, "SerwisXY3DFiltrationCoeffSpinEdit", kWord), 1, 1);
    gl->addWidget(button(g, "SerwisXY3DReadFreqButton", QStringLiteral("Read")), 0, 2);
    gl->addWidget(button(g, "SerwisXY3DWriteFreqButton", QStringLiteral("Write")), 1, 2);
    // The stretch after the group takes the spare width, so the group keeps its natural size
    // instead of spreading over the tab.
    auto* row = new QHBoxLayout;
    row->addWidget(g);
    row->addStretch(1);
    col->addLayout(row);
}

// The captions equal those of the buttons in buildXY; only the objectNames tell the two pairs
// apart in m_buttons and in the clicked signal.
void TServiceOpticsWidgets::buildXYZ(QWidget* tab, QVBoxLayout* col)
{
    auto* auto_ = new QHBoxLayout;
    auto_->addWidget(button(tab, "SerwisXYZAutoOnButton", QStringLiteral("Auto-odczyt ON")));
    auto_->addWidget(button(tab, "SerwisXYZAutoOffButton", QStringLiteral("Auto-odczyt OFF")));
    auto_->addStretch(1);
    col->addLayout(auto_);
}

// Lays the tab out in two columns: the maintenance groups in a scroll area on the left, the chart
// with its controls on the right. `tab` is the parent for new controls and is switched twice on
// the way, so a control added here takes the parent in force at that point.
void TServiceOpticsWidgets::buildNewXY(QWidget* tab)
{
    auto* top = new QHBoxLayout(tab);
    // The maintenance groups keep their height and scroll when the tab is low.
    auto* scroll = new QScrollArea(tab);
    scroll->setObjectName(QStringLiteral("SerwisNewXYScrollArea"));
    // The panel follows the width and height of the scroll area and scrolls only when that is
    // smaller than the panel's own minimum.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panel = new QWidget(scroll);
    auto* left = new QVBoxLayout(panel);
    scroll->setWidget(panel);
    scroll->setMinimumWidth(460);
    top->addWidget(scroll);
    // From here to the end of the left column the controls are children of the scrolled panel, so
    // they move with it.
    tab = panel;

    left->addWidget(check(tab, "SerwisXYAutoCommunicationOnOffCheckBox", QStringLiteral("auto status on/off")));
    left->addWidget(check(tab, "SerwisNewXYAutoConditioningOnOffCheckBox", QStringLiteral("auto cond on/off")));
    left->addWidget(check(tab, "SerwisNewXYAutoConditioningGaussOnOffCheckBox", QStringLiteral("gauss cond on/off")));

    QGroupBox* os = grupa(tab, "SerwisNewXYAxisRadioGroup", QStringLiteral("Channel"));
    auto* osl = new QHBoxLayout(os);
    // The button ids 0 to 3 are the channel index sent by axisChosen and expected by showAxis, so
    // the order X1, Y1, X2, Y2 must stay in step with the controller's axis().
    m_axis = new QButtonGroup(this);
    const char* kanaly[4] = {"X1", "Y1", "X2", "Y2"};
    for (int k = 0; k < 4; ++k) {
        auto* r = new QRadioButton(QLatin1String(kanaly[k]), os);
        r->setObjectName(QStringLiteral("SerwisNewXYAxis%1RadioButton").arg(QLatin1String(kanaly[k])));
        m_axis->addButton(r, k);
        osl->addWidget(r);
    }
    m_axis->button(0)->setChecked(true);
    // idClicked comes from the operator's click only; the setChecked calls above and in showAxis
    // send nothing back.
    connect(m_axis, &QButtonGroup::idClicked, this, &TServiceOpticsWidgets::axisChosen);
    left->addWidget(os);

    QGroupBox* kal = grupa(tab, "SerwisNewXYOffsetScaleGroupBox", QStringLiteral("Offset / Scale"));
    auto* kl = new QGridLayout(kal);
    kl->addWidget(serviceCaption(kal, QStringLiteral("SerwisNewXYOffsetOldRealSpinEdit"), QStringLiteral("Offset")), 0, 0);
    kl->addWidget(edit(kal, "SerwisNewXYOffsetOldRealSpinEdit", kReal, 110), 0, 1);
    kl->addWidget(button(kal, "SerwisNewXYOffsetReadButton", QStringLiteral("read")), 0, 2);
    kl->addWidget(button(kal, "SerwisNewXYOffsetWriteButton", QStringLiteral("write")), 0, 3);
    kl->addWidget(button(kal, "SerwisNewXYOffsetResetButton", QStringLiteral("reset")), 0, 4);
    kl->addWidget(serviceCaption(kal, QStringLiteral("SerwisNewXYScaleOldRealSpinEdit"), QStringLiteral("Scale")), 1, 0);
    kl->addWidget(edit(kal, "SerwisNewXYScaleOldRealSpinEdit", kReal, 110), 1, 1);
    kl->addWidget(button(kal, "SerwisNewXYScaleReadButton", QStringLiteral("read")), 1, 2);
    kl->addWidget(button(kal, "SerwisNewXYScaleWriteButton", QStringLiteral("write")), 1, 3);
    kl->addWidget(button(kal, "SerwisNewXYScaleResetButton", QStringLiteral("reset")), 1, 4);
    left->addWidget(kal);

    QGroupBox* flip = grupa(tab, "SerwisNewXYFlip3DGroupBox", QStringLiteral("Flip 3D"));
    auto* fl = new QHBoxLayout(flip);
    fl->addWidget(check(flip, "SerwisNewXYFlip3DCheckBox", QStringLiteral("Flip 3D")));
    fl->addWidget(button(flip, "SerwisNewXYFlip3DReadButton", QStringLiteral("read")));
    fl->addWidget(button(flip, "SerwisNewXYFlip3DWriteButton", QStringLiteral("write")));
    left->addWidget(flip);

    QGroupBox* lock = grupa(tab, "SerwisNewXYLockGroupBox", QStringLiteral("Flash"));
    auto* ll = new QGridLayout(lock);
    ll->addWidget(button(lock, "SerwisNewXYLockButton", QStringLiteral("lock")), 0, 0);
    ll->addWidget(button(lock, "SerwisNewXYUnlockButton", QStringLiteral("unlock")), 0, 1);
    ll->addWidget(button(lock, "SerwisNewXYCheckLockButton", QStringLiteral("check")), 0, 2);
    ll->addWidget(label(lock, "SerwisNewXYCheckLockLabel"), 1, 0, 1, 3);
    ll->addWidget(label(lock, "SerwisNewXYProcessorInfoLabel"), 2, 0, 1, 3);
    left->addWidget(lock);

    QGroupBox* ee = grupa(tab, "SerwisNewXYEeprom2DGroupBox", QStringLiteral("EEPROM"));
    auto* el = new QGridLayout(ee);
    el->addWidget(button(ee, "ReadEeprom2DButton", QStringLiteral("read eeprom")), 0, 0);
    el->addWidget(button(ee, "WriteEeprom2DButton", QStringLiteral("write eeprom")), 0, 1);
    el->addWidget(button(ee, "CancelEeprom2DButton", QStringLiteral("Cancel")), 0, 2);
    el->addWidget(progress(ee, "SerwisNewXYEeprom2DProgressBar"), 1, 0, 1, 3);
    QLabel* st = label(ee, "SerwisNewXYEeprom2DStatusLabel");
    // Without wrapping, a long status line would raise the panel's minimum width.
    st->setWordWrap(true);
    el->addWidget(st, 2, 0, 1, 3);
    left->addWidget(ee);
    left->addStretch(1);

    // `top` was installed on the page's tab, so its parentWidget gives back the argument that
    // `panel` replaced; the right column must not scroll with the left.
    tab = top->parentWidget();
    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(button(tab, "SerwisNewXYGetChartButton", QStringLiteral("send")));
    chartRow->addWidget(check(tab, "SerwisNewXYAutoGetChartDataCheckBox", QStringLiteral("on/off")));
    // Limits of the interval in milliseconds: a tenth of a second up to one hour. The lower limit
    // is also the value the field starts with.
    chartRow->addWidget(edit(tab, "SerwisNewXYAutoGetChartDataOldRealSpinEdit", {100, 3600000}));
    chartRow->addWidget(new QLabel(QStringLiteral("ms"), tab));
    chartRow->addWidget(button(tab, "SerwisNewXYSaveChartButton", QStringLiteral("save chart")));
    chartRow->addWidget(check(tab, "CheckBox2", QStringLiteral("auto axes")));
    chartRow->addStretch(1);
    right->addLayout(chartRow);
    m_chart = new TChart(tab);
    m_chart->setObjectName(QStringLiteral("SerwisNewXYChart"));
    m_chart->setMinimumSize(300, 200);
    const QColor kolory[4] = {Qt::red, Qt::blue, Qt::darkGreen, Qt::magenta};
    const char* serie[4] = {"SerwisNewXY1LineSeries", "SerwisNewXY2LineSeries", "SerwisNewXY3LineSeries",
                            "SerwisNewXY4LineSeries"};
    // Series k draws element k of the controller's profiles(), as showProfiles pairs them by
    // index; the names and colours above follow the same order.
    for (int k = 0; k < 4; ++k) {
        m_series[std::size_t(k)] = m_chart->addLineSeries(QLatin1String(serie[k]));
        m_series[std::size_t(k)]->setColor(kolory[k]);
    }
    // The fixed axes match CheckBox2, which starts unticked. The call needs m_chart set, otherwise
    // it would return without effect.
    showNewXYChartAxes(false);
    right->addWidget(m_chart, 1);
    QLabel* dane = label(tab, "SerwisNewXYDataLabel");
    // Lets the operator select the data with the mouse and copy it.
    dane->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(dane);
}

// Puts the address group, the calibration group and the status line side by side, with the
// progress bar and its Cancel below. The unit number is a decimal byte, while the three address
// bytes are typed in hex.
void TServiceOpticsWidgets::buildOptics(QWidget* tab, QVBoxLayout* col)
{
    auto* row = new QHBoxLayout;
    QGroupBox* adres = grupa(tab, "SerwisXYZOptykaAdresGroupBox", QStringLiteral("get/set address"));
    auto* al = new QGridLayout(adres);
    al->addWidget(serviceCaption(adres, QStringLiteral("SerwisXYZOptykaAdresEdit"), QStringLiteral("Nr:")), 0, 0);
    al->addWidget(edit(adres, "SerwisXYZOptykaAdresEdit", kByte, 60), 0, 1);
    al->addWidget(button(adres, "SerwisXYZOptykaPobierzAdresButton", QStringLiteral("Pobierz")), 0, 2);
    al->addWidget(button(adres, "SerwisXYZOptykaKalibracjaZarejestrowaneButton", QStringLiteral("Zarejestrowane")),
                  0, 3);
    al->addWidget(serviceCaption(adres, QStringLiteral("SerwisXYZOptykaAdres1Edit"), QStringLiteral("Adres (hex):")), 1, 0);
    auto* trzy = new QHBoxLayout;
    trzy->addWidget(edit(adres, "SerwisXYZOptykaAdres1Edit", kHexByte, 50));
    trzy->addWidget(edit(adres, "SerwisXYZOptykaAdres2Edit", kHexByte, 50));
    trzy->addWidget(edit(adres, "SerwisXYZOptykaAdres3Edit", kHexByte, 50));
    al->addLayout(trzy, 1, 1, 1, 3);
    al->addWidget(button(adres, "SerwisXYZOptykaUstawAdresButton", QStringLiteral("Ustaw")), 2, 1);
    al->addWidget(button(adres, "SerwisXYZOptykaRejestrujAdresButton", QStringLiteral("Rejestruj")), 2, 2);
    al->addWidget(button(adres, "SerwisXYZOptykaResetAdresButton", QStringLiteral("Reset")), 2, 3);
    row->addWidget(adres);

    QGroupBox* kal = grupa(tab, "SerwisXYZOptykaKalibracjaGroupBox", QStringLiteral("Optyka XYZ"));
    auto* kl = new QGridLayout(kal);
    const char* osie[3] = {"X", "Y", "Z"};
    const char* nazwy[6] = {"SerwisXYZOptykaData1Edit", "SerwisXYZOptykaData2Edit", "SerwisXYZOptykaData3Edit",
                            "SerwisXYZOptykaData4Edit", "SerwisXYZOptykaData5Edit", "SerwisXYZOptykaData6Edit"};
    kl->addWidget(serviceCaption(kal, QStringLiteral("SerwisXYZOptykaLow"), QStringLiteral("low")), 0, 1);
    kl->addWidget(serviceCaption(kal, QStringLiteral("SerwisXYZOptykaHigh"), QStringLiteral("high")), 0, 2);
    // Each axis takes two neighbouring names, low then high: for Y, k is 1, so row 2 holds
    // SerwisXYZOptykaData3Edit and SerwisXYZOptykaData4Edit.
    for (int k = 0; k < 3; ++k) {
        kl->addWidget(new QLabel(QLatin1String(osie[k]), kal), k + 1, 0);
        kl->addWidget(edit(kal, nazwy[2 * k], kInt), k + 1, 1);
        kl->addWidget(edit(kal, nazwy[2 * k + 1], kInt), k + 1, 2);
    }
    kl->addWidget(serviceCaption(kal, QStringLiteral("SerwisOptykaKalibracjaTypEdit"), QStringLiteral("typ optyki:")), 4, 0);
    kl->addWidget(edit(kal, "SerwisOptykaKalibracjaTypEdit", kWord), 4, 1);
    kl->addWidget(serviceCaption(kal, QStringLiteral("SerwisOptykaKalibracjaWspolczynnikEdit"), QStringLiteral("Wsp.")), 5, 0);
    kl->addWidget(edit(kal, "SerwisOptykaKalibracjaWspolczynnikEdit", kWord), 5, 1);
    auto* kb = new QHBoxLayout;
    kb->addWidget(button(kal, "SerwisXYZOptykaKalibracjaPobierzButton", QStringLiteral("Pobierz")));
    kb->addWidget(button(kal, "SerwisXYZOptykaKalibracjaUstawButton", QStringLiteral("Ustaw")));
    kb->addWidget(button(kal, "SerwisXYZOptykaKalibracjaTestButton", QStringLiteral("TEST")));
    kl->addLayout(kb, 6, 0, 1, 3);
    row->addWidget(kal);
    // The requests and whether the unit answered show beside the buttons
    // that asked, where the operator looks, at any window height.
    QLabel* status = label(tab, "SerwisXYZOptykaStatusLabel");
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped text can shrink to a very narrow column, so a minimum width keeps the status
    // readable beside the two groups.
    status->setMinimumWidth(200);
    row->addWidget(status, 1);
    col->addLayout(row);

    auto* postep = new QHBoxLayout;
    postep->addWidget(progress(tab, "SerwisXYZOptykaProgressBar"), 1);
    postep->addWidget(button(tab, "CancelOptykaButton", QStringLiteral("Cancel")));
    col->addLayout(postep);
}

// ---------------------------------------------------------------- slots

void TServiceOpticsWidgets::showText(const QString& name, const QString& text)
{
    // A name found in neither table is ignored. Text put into an edit passes through its
    // textChanged handler and so returns to the controller as textEdited; text put into a label
    // does not.
    if (TOldRealSpinEdit* e = m_edits.value(name))
        e->setText(text);
    else if (QLabel* l = m_labels.value(name))
        l->setText(text);
}

void TServiceOpticsWidgets::showCheck(const QString& name, bool on)
{
    if (QCheckBox* c = m_checks.value(name))
        c->setChecked(on);
}

void TServiceOpticsWidgets::showEnabled(const QString& name, bool on)
{
    // Only buttons are looked up here; the name of an edit or a check finds nothing and changes
    // nothing.
    if (QPushButton* b = m_buttons.value(name))
        b->setEnabled(on);
}

void TServiceOpticsWidgets::showAxis(int index)
{
    // Both tests are needed: the group is made in buildNewXY, and an index outside 0 to 3 has no
    // button.
    if (m_axis && m_axis->button(index))
        m_axis->button(index)->setChecked(true);
}

void TServiceOpticsWidgets::showProgress(const QString& name, int value, int maximum)
{
    if (QProgressBar* p = m_bars.value(name)) {
        // The range goes first because QProgressBar ignores a value outside its current range:
        // moving from 0..1 to 0..100 at 50, the value set first would be lost.
        p->setRange(0, maximum);  // 0 and 0: busy without a count
        p->setValue(value);
    }
}

void TServiceOpticsWidgets::showProfiles(const std::array<std::vector<QPointF>, 4>& series)
{
    // Replaces the points of all four series on each call, so an emptied profile also clears its
    // line.
    for (std::size_t k = 0; k < 4; ++k)
        if (m_series[k])
            m_series[k]->setPoints(series[k]);
}

void TServiceOpticsWidgets::showNewXYChartAxes(bool automatic)
{
    if (!m_chart)
        return;
    // Automatic axes follow the points; the other branch restores the fixed range, so switching
    // back and forth leaves no trace of the automatic limits.
    if (automatic) {
        m_chart->bottomAxis()->setAutomatic(true);
        m_chart->leftAxis()->setAutomatic(true);
    } else {
        // The detector's profiles: 256 samples of 12 bits.
        m_chart->bottomAxis()->setMinMax(0, 255);
        // 12 bits reach 4095, so the top of 4096 leaves the highest sample just inside; 255 is the
        // index of the last of the 256 samples.
        m_chart->leftAxis()->setMinMax(0, 4096);
    }
    m_chart->update();
}

// ---------------------------------------------------------------- wiring

void TServiceOpticsWidgets::tellShownNumbers(TServiceOpticsController& c)
{
    // Fills only the gaps: a field whose text the controller already holds is skipped, so a stored
    // value is not overwritten by the field's starting one. For the chart interval with no stored
    // text, the controller is told 100.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (c.text(it.key()).isEmpty())
            c.textEdited(it.key(), it.value()->text());
}

// Joins a built view to its controller in both directions, then brings the two into agreement.
// Call it once for each pair: a second call would double the connections, and one click would then
// run its command twice.
void ConnectServiceOptics(TServiceOpticsWidgets& v, TServiceOpticsController& c)
{
    QObject::connect(&c, &TServiceOpticsController::textShown, &v, &TServiceOpticsWidgets::showText);
    QObject::connect(&c, &TServiceOpticsController::checkShown, &v, &TServiceOpticsWidgets::showCheck);
    QObject::connect(&c, &TServiceOpticsController::enabledShown, &v, &TServiceOpticsWidgets::showEnabled);
    QObject::connect(&c, &TServiceOpticsController::axisShown, &v, &TServiceOpticsWidgets::showAxis);
    QObject::connect(&c, &TServiceOpticsController::progressShown, &v, &TServiceOpticsWidgets::showProgress);
    // profilesChanged carries no data, so the lambda fetches the current profiles itself. With the
    // view as context object, the connection ends when either side is destroyed.
    QObject::connect(&c, &TServiceOpticsController::profilesChanged, &v,
                     [&v, &c] { v.showProfiles(c.profiles()); });
    QObject::connect(&c, &TServiceOpticsController::newXYChartAxesShown, &v,
                     &TServiceOpticsWidgets::showNewXYChartAxes);
    QObject::connect(&v, &TServiceOpticsWidgets::clicked, &c, &TServiceOpticsController::clicked);
    QObject::connect(&v, &TServiceOpticsWidgets::textEdited, &c, &TServiceOpticsController::textEdited);
    QObject::connect(&v, &TServiceOpticsWidgets::checkClicked, &c, &TServiceOpticsController::checkClicked);
    QObject::connect(&v, &TServiceOpticsWidgets::axisChosen, &c, &TServiceOpticsController::axisChosen);
    // Must follow the connections, since signals emitted earlier would reach nobody, and must
    // precede tellShownNumbers, so that stored values are already in the fields when the gaps are
    // filled.
    c.showAll();
    // An edit the controller has no text for yet shows a number all the
    // same: that number is the one in force.
    v.tellShownNumbers(c);
}

} // namespace zyl
