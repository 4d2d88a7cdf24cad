#include "app/dialogs/dcgcodecontroller.h"

#include "app/dialogs/pathdialogshared.h"
#include "app/mainform.h"
#include "core/messenger.h"

#include <QtWidgets/QDialog>

namespace zyl {

TDCGcodeController::TDCGcodeController(TMainForm& form, TPathDialogHooks hooks, QObject* parent)
    : QObject(parent), m_form(form), m_hooks(std::move(hooks))
{
    SetPathReportRoutine(m_hooks, TListing::GCode);
}

TDCGcodeValues TDCGcodeController::values() const
{
    return m_values ? m_values() : TDCGcodeValues{};
}

void TDCGcodeController::FormCreate(double radius)
{
    Q_EMIT radiusShown(radius);
    Q_EMIT reportAvailable(bool(m_hooks.report));
}

TDCProgramInput TDCGcodeController::input() const
{
    const TDCGcodeValues v = values();
    TDCProgramInput in;
    in.CNCType = v.control;
    in.Radius = v.radius;
    in.Feedrate = WholePart(v.feed);
    in.Axis1Name = v.axis1;
    in.Axis2Name = v.axis2;
    in.FileNumber = WholePartLong(v.fileNumber);
    return in;
}

void TDCGcodeController::DCGenerateButtonClick()
{
    const TDCProgramInput in = input();
    m_shown.clear();
    Q_EMIT programShown(m_shown);
    if (const std::optional<TPathRefusal> r = CheckDCProgram(in)) {
        ShowError(PathRefusalText(*r, MaxFileNumber(_cnc_fanuc)));
        return;
    }
    if (!RunPathStep("the circular-test program",
                     [&] { m_shown = m_hooks.generateDC ? m_hooks.generateDC(in) : GenerateDCProgram(in); })) {
        m_failed = true;
        Q_EMIT closeRequested(QDialog::Rejected);
        return;
    }
    Q_EMIT programShown(m_shown);
}

void TDCGcodeController::PrepareAllCodeLines()
{
    m_allCodeLines = m_program ? m_program() : m_shown;
}

void TDCGcodeController::RunReport(bool print)
{
    if (!m_hooks.report)
        return;
    Q_EMIT printEnabled(false);
    PrepareAllCodeLines();
    RunPathReport(m_hooks, m_allCodeLines, print);
    Q_EMIT printEnabled(true);
}

void TDCGcodeController::DCSaveButtonClick()
{
    QStringList lines = m_program ? m_program() : m_shown;
    const TDCGcodeValues v = values();
    if (SavePathProgram(m_hooks, qobject_cast<QWidget*>(parent()), v.control, WholePartLong(v.fileNumber),
                        m_form.Katalog_Pozycjonowanie, lines)
        == TPathSaveResult::Cancelled)
        return;
    m_shown = lines;
    Q_EMIT programShown(lines);
}

void TDCGcodeController::DCCloseButtonClick()
{
    Q_EMIT closeRequested(QDialog::Accepted);
}

} // namespace zyl
