/*
 * Runs the axis-range window from loading one chart axis to writing it back. SkalowanieOsiOn opens
 * the window, and UstawWartosc takes a copy of the program state, from which Przygotuj derives
 * unit, decimals and limits before it loads the axis's range. While the operator works, Guard
 * passes both values to AxisScalingGuardRange together with the edit last entered or left, and
 * writes back what changed. Apply goes through ConfirmEdits, after which ApplyEdits hands range
 * and flags to AxisScalingSave. The axis is not written before the window is accepted, so Cancel
 * has nothing to undo.
 */
#include "ui/dialogs/skalowanieosi.h"
#include "measure/positioning/positioningtext.h"
#include "ui/controls/widgetutil.h"

#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Range of the edits in base units.
constexpr double kDistanceLimit = 50000.0;    // mm
constexpr double kVelocityLimit = 2000000.0; // mm/s


// `limit` must already be in the unit `u`; nothing is converted here. The step is 1 of the shown
// unit, so an inch axis moves by a whole inch.
TAxisScalingEdit edycja(TDystans_Unit u, int cyfry, double limit)
{
    TAxisScalingEdit e;
    e.jednostka = DystUnitText(u);
    e.cyfry = cyfry;
    e.dolna = -limit;
    e.gorna = limit;
    e.krok = 1.0;
    return e;
}

} // namespace

// ---------------------------------------------------------------- rules

TAxisScalingContext AxisScalingCurrentContext()
{
    // A copy of the program state, taken once per opening, so unit and limits stay the same while
    // the window is up even if a setting changes meanwhile.
    TAxisScalingContext k;
    k.tryb = activeCaptureMode.load();
    k.katowy = IsAngularContext(Is_Rotary_Pomiar.load(), k.tryb, DynamicWyswietlanie.load(),
                                 ProgramSettings().Prostoliniowosc_Metoda);
    k.predkosc = Predkosc_Unit.load();
    return k;
}

QString AxisScalingLetter(int os)
{
    switch (os) {
    case 0:
        return QStringLiteral("X");
    case 1:
        return QStringLiteral("Y");
    default:
        return QStringLiteral("Z");
    }
}

TAxisScalingEdit AxisScalingEditUnits(TDystans_Unit unit)
{
    switch (unit) {
    case _mm:
    case _dyst_deg:
        return edycja(unit, 4, kDistanceLimit);
    case _um:
        // The limit is converted together with the unit: 50 000 mm become 50 000 000 um here, and
        // about 1968.5 inches in the next case.
        return edycja(unit, 1, DystToDystUnit(_um, kDistanceLimit));
    case _inch:
        return edycja(unit, 6, DystToDystUnit(_inch, kDistanceLimit));
    case _asec:
    case _aurad:
        // The limit goes in as a plain number, 50 000 of the angular unit, because a length in
        // millimetres has no fixed equivalent in angle.
        return edycja(unit, 1, kDistanceLimit);
    case _mm_s:
        return edycja(unit, 3, DystToDystUnit(unit, kVelocityLimit));
    case _mm_min:
        return edycja(unit, 4, DystToDystUnit(unit, kVelocityLimit));
    case _m_s:
    case _inch_s:
        return edycja(unit, 5, DystToDystUnit(unit, kVelocityLimit));
    case _m_min:
    case _inch_min:
        return edycja(unit, 6, DystToDystUnit(unit, kVelocityLimit));
    default:
        // _mils, _dyst_mdeg and anything else: mils limits.
        return edycja(unit, 2, Dyst_mm_mils(kDistanceLimit));
    }
}

TAxisScalingEdit AxisScalingEditOf(int os, TTyp_Pomiar typ, const TAxisScalingContext& k)
{
    switch (typ) {
    case _dystans3d: {
        // Acceleration: the edits keep their designed settings.
        TAxisScalingEdit e;
        // The other members keep the struct's defaults: four decimals, -50 000 to 50 000, step 1.
        // Przygotuj writes them like those of any other axis, so nothing is left from an earlier
        // filling.
        e.jednostka = QStringLiteral("m/s^2");
        return e;
    }
    case _predkosc: {
        TDystans_Unit u = k.predkosc;
        // A unit outside the span _mm_s to _inch_min falls back to _inch_min. The test compares
        // enum values, so the velocity units have to stay together between these two in
        // TDystans_Unit.
        if (u < _mm_s || u > _inch_min)
            u = _inch_min;
        return AxisScalingEditUnits(u);
    }
    case _kat:
        return AxisScalingEditUnits(TypDystansUnit(_typ_dystans, k.katowy));
    default: {
        // On the dynamic page both X and Y show positions; on other pages Y takes the deviation
        // unit. Z takes the deviation unit on all pages.
        const bool pozycja = os == _os_X || (os == _os_Y && k.tryb == TCaptureMode::dynamic);
        return AxisScalingEditUnits(
            TypDystansUnit(pozycja ? _typ_dystans : _typ_odchylka, k.katowy));
    }
    }
}

TAxisRange AxisScalingGuardRange(TAxisRange z, TAxisField pole, const TAxisScalingEdit& e)
{
    // Strictly greater: equal ends count as a collapsed range and are spread by one step below.
    if (z.max > z.min)
        return z;
    // Half of the last shown decimal: with 4 decimals the tolerance is 0.00005, so a minimum of
    // -49999.99996, shown as -50000.0000, still counts as lying at the lower limit.
    const double tol = 0.5 * std::pow(10.0, -std::clamp(e.cyfry, 0, 14));
    // A pair with dolna not below gorna means "no limits": the limit tests and the final clamp are
    // then both skipped.
    const bool ograniczone = e.dolna < e.gorna;
    if (pole == TAxisField::Maximum) {
        // Entering a maximum of 10 against a minimum of 20 gives 9 to 10. With the minimum at -50
        // 000 there is no room below, so a maximum of -50 000 becomes -49 999 instead.
        if (ograniczone && z.min <= e.dolna + tol)
            z.max = z.min + e.krok;
        else
            z.min = z.max - e.krok;
    } else {
        // The mirror case: a minimum of 20 against a maximum of 10 gives 20 to 21, while both ends
        // at 50 000 give 49 999 to 50 000.
        if (ograniczone && z.max >= e.gorna - tol)
            z.min = z.max - e.krok;
        else
            z.max = z.min + e.krok;
    }
    if (ograniczone) {
        // The moved end can overshoot a limit by part of a step. A maximum of -49 999.5 with a
        // minimum of 20 first gives a minimum of -50 000.5, which is cut to -50 000 and leaves a
        // range of half a unit.
        z.min = std::clamp(z.min, e.dolna, e.gorna);
        z.max = std::clamp(z.max, e.dolna, e.gorna);
    }
    return z;
}

bool AxisScalingMinimumFirst(double noweMinimum, double biezaceMaksimum)
{
    return !(noweMinimum > biezaceMaksimum);
}

void AxisScalingSave(IChartAxisView& os, TAxisRange z, bool autoMin, bool autoMax)
{
    // Needs z.min not above z.max. From 0..10 to 20..30 the maximum goes first, passing through
    // 0..30; from 0..10 to -5..-1 the minimum goes first, passing through -5..10. The opposite
    // order would ask the first axis for 20..10.
    if (AxisScalingMinimumFirst(z.min, os.Maximum())) {
        os.SetMinimum(z.min);
        os.SetMaximum(z.max);
    } else {
        os.SetMaximum(z.max);
        os.SetMinimum(z.min);
    }
    os.SetAutomaticMinimum(autoMin);
    os.SetAutomaticMaximum(autoMax);
}

// ---------------------------------------------------------------- window

TSkalowanieOsiForm::TSkalowanieOsiForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SkalowanieOsiForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    NaglowekLabel = NewLabel(this, "NaglowekLabel", QString());
    QFont f = NaglowekLabel->font();
    f.setBold(true);
    NaglowekLabel->setFont(f);

    auto pole = [this](const char* nazwa) {
        auto* e = new TOldRealSpinEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        // Gaining the focus reaches the form through this filter, in eventFilter; leaving the edit
        // arrives as its Exit signal, connected below.
        e->installEventFilter(this);
        return e;
    };
    MaksimumLabel = NewLabel(this, "MaksimumLabel", QStringLiteral("Maksimum:"));
    MaksimumRealSpinEdit = pole("MaksimumRealSpinEdit");
    MaksimumLabel->setBuddy(MaksimumRealSpinEdit);
    MaksimumJednostkaLabel = NewLabel(this, "MaksimumJednostkaLabel", QString());
    MaksimumAutoCheckBox = new QCheckBox(QStringLiteral("Auto"), this);
    MaksimumAutoCheckBox->setObjectName(QStringLiteral("MaksimumAutoCheckBox"));

    MinimumLabel = NewLabel(this, "MinimumLabel", QStringLiteral("Minimum:"));
    MinimumRealSpinEdit = pole("MinimumRealSpinEdit");
    MinimumLabel->setBuddy(MinimumRealSpinEdit);
    MinimumJednostkaLabel = NewLabel(this, "MinimumJednostkaLabel", QString());
    MinimumAutoCheckBox = new QCheckBox(QStringLiteral("Auto"), this);
    MinimumAutoCheckBox->setObjectName(QStringLiteral("MinimumAutoCheckBox"));

    const TClosingRow przyciski =
        NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"), QStringLiteral("&Anuluj"));
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;

    // An end left to the chart cannot be typed. The value in the disabled edit is kept and is
    // still read by Zakres.
    connect(MaksimumAutoCheckBox, &QCheckBox::toggled, MaksimumRealSpinEdit,
            [this](bool on) { MaksimumRealSpinEdit->setEnabled(!on); });
    connect(MinimumAutoCheckBox, &QCheckBox::toggled, MinimumRealSpinEdit,
            [this](bool on) { MinimumRealSpinEdit->setEnabled(!on); });
    connect(MaksimumRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            [this] { Guard(TAxisField::Maximum); });
    connect(MinimumRealSpinEdit, &TCustomRealSpinEdit::Exit, this,
            [this] { Guard(TAxisField::Minimum); });
    connect(ZastosujButton, &QPushButton::clicked, this, &TSkalowanieOsiForm::ConfirmEdits);

    auto* siatka = new QGridLayout;
    siatka->addWidget(MaksimumLabel, 0, 0);
    siatka->addWidget(MaksimumRealSpinEdit, 0, 1);
    siatka->addWidget(MaksimumJednostkaLabel, 0, 2);
    siatka->addWidget(MaksimumAutoCheckBox, 0, 3);
    siatka->addWidget(MinimumLabel, 1, 0);
    siatka->addWidget(MinimumRealSpinEdit, 1, 1);
    siatka->addWidget(MinimumJednostkaLabel, 1, 2);
    siatka->addWidget(MinimumAutoCheckBox, 1, 3);
    siatka->setColumnStretch(1, 1);
    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(NaglowekLabel);
    glowny->addLayout(siatka);
    glowny->addLayout(przyciski.row);

    WczytajJezyk(this);
}

void TSkalowanieOsiForm::Przygotuj(const IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool autoMax,
                                   bool autoMin, const TAxisScalingContext& k)
{
    const QString naglowek = FormatTextV(
        WyswietlString(QStringLiteral("InfoPodZakresOs"), QStringLiteral("Range of axis %s")),
        AxisScalingLetter(nazwa));
    NaglowekLabel->setText(naglowek);
    setWindowTitle(naglowek);

    // Kept in the form because Guard needs the same limits, step and decimals later, each time an
    // edit is entered or left.
    m_editState = AxisScalingEditOf(nazwa, typ, k);
    for (TOldRealSpinEdit* e : {MaksimumRealSpinEdit, MinimumRealSpinEdit}) {
        // Limits first: the edit clamps what it is given.
        e->SetMinValue(m_editState.dolna);
        e->SetMaxValue(m_editState.gorna);
        e->SetIncrement(m_editState.krok);
        e->SetPrecision(m_editState.cyfry);
    }
    MaksimumJednostkaLabel->setText(m_editState.jednostka);
    MinimumJednostkaLabel->setText(m_editState.jednostka);

    // A range beyond the limits is shown cut to them, and the cut value is what Apply writes to
    // the axis.
    MaksimumRealSpinEdit->SetValue(os.Maximum());
    MinimumRealSpinEdit->SetValue(os.Minimum());
    MaksimumAutoCheckBox->setChecked(autoMax);
    MinimumAutoCheckBox->setChecked(autoMin);
    // Set directly as well, since `toggled` is emitted only when a box changes state; a box that
    // already had the right state would leave its edit as it was.
    MaksimumRealSpinEdit->setEnabled(!autoMax);
    MinimumRealSpinEdit->setEnabled(!autoMin);
}

void TSkalowanieOsiForm::Guard(TAxisField pole)
{
    // Both values are read before either is written, and an edit whose value stays the same is not
    // written at all.
    const TAxisRange z{MinimumRealSpinEdit->Value(), MaksimumRealSpinEdit->Value()};
    const TAxisRange n = AxisScalingGuardRange(z, pole, m_editState);
    if (n.min != z.min)
        MinimumRealSpinEdit->SetValue(n.min);
    if (n.max != z.max)
        MaksimumRealSpinEdit->SetValue(n.max);
}

TAxisRange TSkalowanieOsiForm::Zakres()
{
    // Enter applies without leaving the edit: the rule of leaving runs here.
    Guard(MinimumRealSpinEdit->hasFocus() ? TAxisField::Minimum : TAxisField::Maximum);
    return {MinimumRealSpinEdit->CheckValue(MinimumRealSpinEdit->Value()),
            MaksimumRealSpinEdit->CheckValue(MaksimumRealSpinEdit->Value())};
}

void TSkalowanieOsiForm::ApplyEdits(IChartAxisView& os, bool& autoMax, bool& autoMin)
{
    const bool aMax = MaksimumAutoCheckBox->isChecked();
    const bool aMin = MinimumAutoCheckBox->isChecked();
    // Ends marked Auto are written too, before their flags. Mind the argument order:
    // AxisScalingSave takes the minimum's flag first, while this method takes the maximum's first.
    AxisScalingSave(os, Zakres(), aMin, aMax);
    // The caller's flags change only after the axis has been written, so an exception from the
    // axis leaves them alone.
    autoMax = aMax;
    autoMin = aMin;
}

void TSkalowanieOsiForm::ConfirmEdits()
{
    // Called for its effect on the edits while the focus is still known. With 20 typed as minimum
    // over a maximum of 10, Enter gives 20 to 21; judged after closing, when the edit need not
    // have the focus, the same input would give 9 to 10.
    Zakres();
    accept();
}

bool TSkalowanieOsiForm::UstawWartosc(IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool& autoMax,
                                      bool& autoMin)
{
    // The axis goes in as const and the flags by value, so filling the window cannot alter what
    // the caller holds.
    Przygotuj(os, nazwa, typ, autoMax, autoMin, AxisScalingCurrentContext());
    CentreOnScreen(this);
    if (exec() != QDialog::Accepted)
        return false;
    ApplyEdits(os, autoMax, autoMin);
    return true;
}

bool TSkalowanieOsiForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering an edit also repairs a range that was loaded collapsed: 5 to 5 becomes 4 to 5 on
    // entering the maximum. The event itself is passed on to QDialog.
    if (event->type() == QEvent::FocusIn) {
        if (watched == MaksimumRealSpinEdit)
            Guard(TAxisField::Maximum);
        else if (watched == MinimumRealSpinEdit)
            Guard(TAxisField::Minimum);
    }
    return QDialog::eventFilter(watched, event);
}

QPointer<TSkalowanieOsiForm>& SkalowanieOsiForm()
{
    // A QPointer turns null by itself when the window is destroyed, so callers can test it at any
    // time.
    static QPointer<TSkalowanieOsiForm> form;
    return form;
}

bool SkalowanieOsiOn(IChartAxisView& os, int nazwa, TTyp_Pomiar typ, bool& autoMax, bool& autoMin)
{
    return UruchomOkno(SkalowanieOsiForm(), false, [&](TSkalowanieOsiForm& f) {
        return f.UstawWartosc(os, nazwa, typ, autoMax, autoMin);
    });
}

} // namespace zyl
