#include "app/dialogs/dpgcodescontroller.h"

#include "app/dialogs/pathdialogshared.h"
#include "app/mainform.h"
#include "core/messenger.h"
#include "core/units.h"

#include <QtWidgets/QDialog>

#include <cmath>

namespace zyl {

TDPGcodesController::TDPGcodesController(TMainForm& form, TPathDialogHooks hooks, QObject* parent)
    : QObject(parent), m_form(form), m_hooks(std::move(hooks))
{
    SetPathReportRoutine(m_hooks, TListing::DPGCode);
}

TDPGcodesValues TDPGcodesController::values() const
{
    return m_values ? m_values() : TDPGcodesValues{};
}

void TDPGcodesController::FormCreate()
{
    const TDystans_Unit u = Dystans_Unit.load();
    const bool inches = u != _mm && u != _um;
    TDPGcodesSetup s;
    s.lengthUnit = inches ? QStringLiteral("inch") : QStringLiteral("mm");
    s.feedUnit = s.lengthUnit + QStringLiteral("/min");
    s.feedMinimum = inches ? 5.0 : 100.0;
    s.feedMaximum = inches ? 17000.0 : 420000.0;
    s.feed = inches ? 40.0 : 1000.0;
    Q_EMIT setupShown(s);
    Q_EMIT reportAvailable(bool(m_hooks.report));
}

void TDPGcodesController::CNCTypeRadioGroupClick(int CNCType)
{
    Q_EMIT fileNumberMaximumShown(int(MaxFileNumber(CNCType)));
}

TPathProgramInput TDPGcodesController::input() const
{
    const TDPGcodesValues v = values();
    TPathProgramInput in;
    in.CNCType = v.control;
    in.Method = v.twoD ? _pm_linear_dynamic2D : _pm_linear_dynamic;
    in.StartPoint = v.start;
    in.EndPoint = v.stop;
    in.Step = std::fabs(v.stop - v.start);
    in.SeriesCount = WholePart(v.cycles);
    in.Clearance = 2.0;
    in.StopTime = 3;
    in.Feedrate = WholePart(v.feed);
    in.AxisName = v.axis.trimmed().toUpper();
    in.Unidirectional = false;
    in.FileNumber = WholePartLong(v.fileNumber);
    in.AddComments = false;
    in.Axis1Name = v.axis1Name;
    in.Axis2Name = v.axis2Name;
    in.Axis1Start = v.axis1Start;
    in.Axis1End = v.axis1End;
    in.Axis2Start = v.axis2Start;
    in.Axis2End = v.axis2End;
    return in;
}

void TDPGcodesController::GenerateButtonClick()
{
    const TPathProgramInput in = input();
    if (const std::optional<TPathRefusal> r = CheckPathProgram(in)) {
        ShowError(PathRefusalText(*r, MaxFileNumber(in.CNCType)));
        return;
    }
    if (!RunPathStep("the continuous-test path program",
                     [&] { m_shown = m_hooks.generate ? m_hooks.generate(in) : GeneratePathProgram(in); })) {
        m_failed = true;
        Q_EMIT closeRequested(QDialog::Rejected);
        return;
    }
    Q_EMIT programShown(m_shown);
}

void TDPGcodesController::PrepareAllCodeLines()
{
    const TPathProgram p = m_program ? m_program() : m_shown;
    m_allCodeLines = p.Header + p.Data + p.Footer;
}

void TDPGcodesController::RunReport(bool print)
{
    if (!m_hooks.report)
        return;
    Q_EMIT printEnabled(false);
    PrepareAllCodeLines();
    RunPathReport(m_hooks, m_allCodeLines, print);
    Q_EMIT printEnabled(true);
}

void TDPGcodesController::SaveButtonClick()
{
    TPathProgram p = m_program ? m_program() : m_shown;
    const TDPGcodesValues v = values();
    if (SavePathProgram(m_hooks, qobject_cast<QWidget*>(parent()), v.control, WholePartLong(v.fileNumber),
                        m_form.Katalog_Pozycjonowanie, p.Header, p.Data, p.Footer)
        == TPathSaveResult::Cancelled)
        return;
    m_shown = p;
    Q_EMIT programShown(p);
}

void TDPGcodesController::CloseButtonClick()
{
    Q_EMIT closeRequested(QDialog::Accepted);
}

std::pair<double, double> TDPGcodesController::handBack() const
{
    const TDPGcodesValues v = values();
    if (!v.twoD)
        return {v.start, v.stop};
    return {0.0, std::hypot(v.axis1End - v.axis1Start, v.axis2End - v.axis2Start)};
}

} // namespace zyl
