#include "app/dialogs/gcodescontroller.h"

#include "app/accessories.h"
#include "app/dialogs/offaxisform.h"
#include "app/dialogs/pathdialogshared.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "core/units.h"
#include "link/rotary/rotary.h"
#include "measure/positioning/offaxis.h"

#include <QtWidgets/QDialog>

#include <cmath>

namespace zyl {

namespace {

bool inchUnit()
{
    const TDystans_Unit u = Dystans_Unit.load();
    return u != _mm && u != _um;
}

// The dwell the positioning configuration needs at a point, seconds.
double linearDwellMinimum(bool measurement3D)
{
    const TPozycjonowanieKonfiguracja* k = KonfPoz.get();
    if (!k)
        return 0.0;
    return double(k->CzasPostoju() / 10 + (measurement3D ? k->Usrednianie3D() : 0));
}

TOffaxisParameters wizardParameters(const TOffAxisParameters& p)
{
    TOffaxisParameters w;
    if (!p.OffAxisCompensationAxisName.isEmpty())
        w.axisName = p.OffAxisCompensationAxisName;
    w.rotaryAxis = p.RotationAxisValue;
    w.mainAtAlpha = p.XMinusAlpha;
    w.mainAtStep = p.X0;
    w.mainAtTwoSteps = p.XPlusAlpha;
    w.auxPosition = p.FirstPointValueOfPerpendicularAxis;
    w.smallAngleRotationMode = p.SmallAngleRotationMode;
    return w;
}

void takeWizardParameters(const TOffaxisParameters& w, TOffAxisParameters& p)
{
    p.OffAxisCompensationAxisName = w.axisName;
    p.RotationAxisValue = w.rotaryAxis;
    p.XMinusAlpha = w.mainAtAlpha;
    p.X0 = w.mainAtStep;
    p.XPlusAlpha = w.mainAtTwoSteps;
    p.FirstPointValueOfPerpendicularAxis = w.auxPosition;
    p.SmallAngleRotationMode = w.smallAngleRotationMode;
}

} // namespace

TGcodesController::TGcodesController(TMainForm& form, TPathDialogHooks hooks, QObject* parent)
    : QObject(parent), m_form(form), m_hooks(std::move(hooks))
{
    SetPathReportRoutine(m_hooks, TListing::GCode);
}

QWidget* TGcodesController::window() const
{
    return qobject_cast<QWidget*>(parent());
}

TGcodesValues TGcodesController::values() const
{
    return m_values ? m_values() : TGcodesValues{};
}

void TGcodesController::FormCreate()
{
    const int page = activePageMeasurementIndex.load();
    m_rotary = Is_Rotary_Pomiar.load();
    m_inches = inchUnit();
    m_positioning = page == TPage::Positioning || page == TPage::PositioningReport || page == TPage::PositioningTable;

    TGcodesSetup s;
    s.axis = m_rotary ? QStringLiteral("A") : QStringLiteral("X");
    s.clearance = m_inches ? 0.1 : 1.0;
    s.feedMinimum = m_inches ? 5.0 : 100.0;
    s.feedMaximum = m_inches ? 17000.0 : 420000.0;
    s.feed = m_inches ? 40.0 : 1000.0;
    if (m_rotary) {
        const bool oldFirmware = m_hooks.rotaryOldFirmware
                                     ? m_hooks.rotaryOldFirmware()
                                     : m_form.akcesoria() && m_form.akcesoria()->rotary().IsOldFirmwareVersion();
        s.dwellMinimum = oldFirmware ? 5.0 : 2.0;
    } else {
        s.dwellMinimum = linearDwellMinimum(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
    }
    s.dwell = s.dwellMinimum + 2.0;
    s.end = m_rotary ? 350.0 : 0.0;
    s.fileNumberMaximum = 9999;
    s.lengthUnit = m_rotary ? QStringLiteral("deg") : (m_inches ? QStringLiteral("inch") : QStringLiteral("mm"));
    s.feedUnit = s.lengthUnit + QStringLiteral("/min");
    s.positioning = m_positioning;
    s.offAxisShown = m_positioning;
    s.offAxisEnabled = m_rotary;
    s.cycles = m_positioning ? 2.0 : 1.0;
    Q_EMIT setupShown(s);
    Q_EMIT offAxisSummaryShown(false, QString());
    Q_EMIT reportAvailable(bool(m_hooks.report));
}

void TGcodesController::ParametryTypRadioGroupClick(int CNCType)
{
    Q_EMIT fileNumberMaximumShown(int(MaxFileNumber(CNCType)));
}

void TGcodesController::ParametryPomiar3DCheckBoxClick(bool checked)
{
    Q_EMIT dwellMinimumShown(linearDwellMinimum(checked));
}

TPathProgramInput TGcodesController::input() const
{
    const TGcodesValues v = values();
    TPathProgramInput in;
    in.CNCType = v.control;
    switch (v.method) {
    case 1:
        in.Method = _pm_pendulum;
        break;
    case 2:
    case 3:
        in.Method = _pm_pilgirm;
        break;
    default:
        in.Method = _pm_linear;
        break;
    }
    in.StartPoint = v.start;
    in.EndPoint = v.end;
    in.Step = v.step;
    in.Clearance = v.clearance;
    // Off the positioning pages the cycles are hidden: one run.
    in.SeriesCount = m_positioning ? WholePart(v.cycles) : 1;
    in.StopTime = WholePart(v.dwell);
    in.Feedrate = WholePart(v.feed);
    in.FileNumber = WholePartLong(v.fileNumber);
    in.AxisName = v.axis.trimmed().toUpper();
    in.Unidirectional = !m_positioning;
    in.AddComments = v.comments;
    in.OffAxisMeasurement = v.offAxis;
    in.OffAxis = OffAxisParameters;
    return in;
}

void TGcodesController::GenerujButtonClick()
{
    const TPathProgramInput in = input();
    if (const std::optional<TPathRefusal> r = CheckPathProgram(in)) {
        ShowError(PathRefusalText(*r, MaxFileNumber(in.CNCType)));
        return;
    }
    TPathProgram p;
    if (!RunPathStep("the path program", [&] {
            p = m_hooks.generate ? m_hooks.generate(in) : GeneratePathProgram(in);
            if (m_rotary)
                setUpRotaryOffAxisGenerator(in.StartPoint);
        })) {
        m_failed = true;
        Q_EMIT closeRequested(QDialog::Rejected);
        return;
    }
    QString total = p.TotalDistance;
    if (m_rotary)
        total.replace(QLatin1String("mm"), QLatin1String("deg"));
    else if (m_inches)
        total.replace(QLatin1String("mm"), QLatin1String("inch"));
    Q_EMIT totalDistanceShown(L("TotalDistance", "Total distance:") + u' ' + total);
    m_shown = p;
    Q_EMIT programShown(p);
}

void TGcodesController::setUpRotaryOffAxisGenerator(double start) const
{
    // The rotary positioning measurement follows the optics with this one.
    if (!RotaryOffAxisGenerator)
        return;
    TOffAxisGenerator& g = *RotaryOffAxisGenerator;
    g.SetParameters(OffAxisParameters);
    g.SetDigits(3);
    g.Init();
    g.ChangeStartPoint(start - OffAxisParameters.RotationAxisValue);
}

void TGcodesController::OffAxisCheckBoxClick(bool checked)
{
    if (checked) {
        TOffaxisParameters w = wizardParameters(OffAxisParameters);
        // What the wizard's fields hold is taken however it was closed.
        if (m_hooks.offAxisWizard)
            m_hooks.offAxisWizard(w, window());
        else
            OpenOffaxisWizard(&m_form, w, window());
        takeWizardParameters(w, OffAxisParameters);
        m_summary = w.summary;
    }
    Q_EMIT offAxisSummaryShown(checked, m_summary);
    if (checked)
        GenerujButtonClick();
}

void TGcodesController::PrepareAllCodeLines()
{
    const TPathProgram p = m_program ? m_program() : m_shown;
    m_allCodeLines = p.Header + p.Data + p.Footer;
}

void TGcodesController::RunReport(bool print)
{
    if (!m_hooks.report)
        return;
    Q_EMIT printEnabled(false);
    PrepareAllCodeLines();
    RunPathReport(m_hooks, m_allCodeLines, print);
    Q_EMIT printEnabled(true);
}

void TGcodesController::ZapisButtonClick()
{
    TPathProgram p = m_program ? m_program() : m_shown;
    const TGcodesValues v = values();
    const TPathSaveResult r = SavePathProgram(m_hooks, window(), v.control, WholePartLong(v.fileNumber),
                                              m_form.Katalog_Pozycjonowanie, p.Header, p.Data, p.Footer);
    if (r == TPathSaveResult::Cancelled)
        return;
    // The boxes show what went into the file (or what was to go).
    m_shown = p;
    Q_EMIT programShown(p);
}

void TGcodesController::ZamknijButtonClick()
{
    Q_EMIT closeRequested(QDialog::Accepted);
}

std::pair<double, double> TGcodesController::handBack() const
{
    const TGcodesValues v = values();
    // The second point lies a step from the start on the way to the end,
    // whatever the sign the step was typed with.
    const double direction = v.end < v.start ? -1.0 : 1.0;
    return {v.start, v.start + direction * std::fabs(v.step)};
}

} // namespace zyl
