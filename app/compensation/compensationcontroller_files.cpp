// The compensation-table window's inputs (the curves and the panels as the
// writers' input and options), the re-sampling panel, and saving.

#include "app/compensation/compensationcontroller.h"
#include "platform/filedialog/filedialog.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "core/language.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "core/units.h"
#include "measure/compensation/heidenhain.h"
#include "measure/compensation/tablefile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cmath>

namespace zyl {

// ---------------------------------------------------------------- the writers' input

TCompensationOptions TTabelaKompensacjiController::options() const
{
    using F = TFormat_Danych;
    // Every read below goes through the state kept by TKomp key, not through the view, so the
    // result is what the setters last stored.
    TCompensationOptions o;
    const int f = index(TKomp::Format);
    // The list index is clamped before the cast, so a value outside the list still gives a valid
    // format: -1 becomes 0, and kFormatCount becomes kFormatCount - 1. The raw f is kept for the
    // test below, where -1 passes just as format 0 does.
    o.format = F(std::clamp(f, 0, kFormatCount - 1));
    o.tab = m_tab;
    // The tab picks the curve only for a 3D measurement and the formats up to _incremental_simple:
    // tab 1 the horizontal one, tab 2 the vertical one, any other the main one. Otherwise o.curve
    // keeps its initial value and only o.tab carries the tab.
    if (f <= int(F::_incremental_simple) && m_is3D)
        o.curve = m_tab == 1 ? TOs3D::_3Dpozioma : m_tab == 2 ? TOs3D::_3Dpionowa : TOs3D::_3Dglowna;
    // A negative index counts as the first point, so the writer gets a position it can count from.
    // The axis, type and table indexes are passed as they are, and a negative one reaches the
    // writer.
    o.basePoint = std::max(index(TKomp::BasePoint), 0);
    o.basePointText = itemText(TKomp::BasePoint);
    o.negative = isChecked(TKomp::Negative);
    o.reverse = isChecked(TKomp::Reverse);
    o.absoluteValue = isChecked(TKomp::AbsoluteValue);
    o.machineUnit = value(TKomp::MachineUnit);
    o.errorUnit = m_errorUnit;
    o.axis = index(TKomp::Axis);
    o.axisText = itemText(TKomp::Axis);
    o.axisAlias = text(TKomp::AxisAlias);
    o.system = std::max(index(TKomp::System), 0);
    o.siemensType = itemText(TKomp::SiemensTyp);
    o.fanucType = index(TKomp::FanucTyp);
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    o.fanucOffset = int(std::trunc(value(TKomp::FanucOffset)));
    o.heidenhainType = index(TKomp::HeidenhainTyp);

    // The groups from here on are filled whatever format is chosen, so the fields of panels not on
    // screen are passed along with their last state.
    o.cec.Table1 = index(TKomp::Table1);
    o.cec.Table2 = index(TKomp::Table2);
    o.cec.TableHorizontal = index(TKomp::TableHorizontal);
    o.cec.TableVertical = index(TKomp::TableVertical);
    o.cec.Axis = index(TKomp::CecAxis);
    o.cec.AxisHorizontal = index(TKomp::CecAxisHorizontal);
    o.cec.AxisVertical = index(TKomp::CecAxisVertical);
    o.cec.Unidirectional = isChecked(TKomp::CecUnidirectional);

    o.s840c.Axis = value(TKomp::S840cAxis);
    o.s840c.CompensationValue = value(TKomp::S840cValue);
    o.s840c.MS = value(TKomp::S840cMS);
    o.s840c.ReferenceOffset = value(TKomp::S840cOffset);

    o.deltaTau.AxisNumber = index(TKomp::DeltaTauAxis);
    o.deltaTau.AxisNumberText = itemText(TKomp::DeltaTauAxis);
    o.deltaTau.CtsPerUnits = value(TKomp::CtsPerUnits);

    o.hhCross.MainAxis = index(TKomp::HHMainAxis);
    o.hhCross.Aux1Axis = index(TKomp::HHAux1Axis);
    o.hhCross.Aux2Axis = index(TKomp::HHAux2Axis);
    o.hhCross.MainAxisNegative = isChecked(TKomp::HHMainNegative);
    o.hhCross.Aux1AxisNegative = isChecked(TKomp::HHAux1Negative);
    o.hhCross.Aux2AxisNegative = isChecked(TKomp::HHAux2Negative);
    o.hhCross.MainBasePoint = std::max(index(TKomp::HHMainBasePoint), 0);

    o.ucc2.DatumX = value(TKomp::UCC2DatumX);
    o.ucc2.DatumY = value(TKomp::UCC2DatumY);
    o.ucc2.DatumZ = value(TKomp::UCC2DatumZ);
    o.ucc2.SensorOffsetX = value(TKomp::UCC2SensorOffsetX);
    o.ucc2.SensorOffsetY = value(TKomp::UCC2SensorOffsetY);
    o.ucc2.SensorOffsetZ = value(TKomp::UCC2SensorOffsetZ);
    o.ucc2.NiepewnoscA = value(TKomp::UCC2NiepewnoscA);
    o.ucc2.NiepewnoscB = value(TKomp::UCC2NiepewnoscB);
    o.ucc2.Direction = index(TKomp::UCC2Direction);

    o.mitsubishi.Axis = index(TKomp::MitsubishiAxis);
    o.mitsubishi.BasePoint = std::max(index(TKomp::MitsubishiBasePoint), 0);
    o.mitsubishi.FirstCalibrationPointId = value(TKomp::MitsubishiFirstPoint);
    o.mitsubishi.Scale = value(TKomp::MitsubishiScale);
    return o;
}

TCompensationInput TTabelaKompensacjiController::input() const
{
    TCompensationInput in;
    in.Srednia = m_curves.Srednia;
    // A one-way test has no reverse run: its forward means stand for both.
    if (m_unidirectional) {
        for (TP& p : in.Srednia)
            p.Xr = p.Xa;
    }
    in.SredniaXx = m_curves.SredniaXx;
    in.SredniaYy = m_curves.SredniaYy;
    // This is a pointer into the controller, not a copy: the input must not be used after the
    // controller is gone. Null tells the writer that there are no single runs, as for a continuous
    // test.
    in.Cykl = m_runs.Count() > 0 ? &m_runs : nullptr;
    in.unidirectional = m_unidirectional;
    // m_dp is tested as well as m_isDP, because a continuous test may come without an analysis,
    // and reading an empty optional is undefined.
    if (m_isDP && m_dp)
        in.continuousBacklash = m_dp->backlash;
    in.Dane_Maszyna = m_form.Dane_Maszyna;
    const QString otwarty = m_form.Pliki().OpenDialog.FileName;
    // Only the file's name goes into the table, without its folder; with no file open the name is
    // empty.
    in.measurementName = otwarty.isEmpty() ? QString() : QFileInfo(otwarty).fileName();
    in.rotary = m_rotary;
    in.is3D = m_is3D;
    in.displayUnit = m_displayUnit;
    in.positionUnit = TypDystansUnit(_typ_dystans, m_rotary);
    in.deviationUnit = TypDystansUnit(_typ_odchylka, m_rotary);
    in.materialExpansion = Wspolczynnik_Rozszerzalnosci_Materialu.load();
    in.fileTabKomp = L("FileTabKomp", "Compensation_table");
    in.now = m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
    return in;
}

// ---------------------------------------------------------------- re-sampling

TResamplingGrid TTabelaKompensacjiController::grid() const
{
    // Step and point count are both passed; byStep says which of the two the operator chose and so
    // which one leads.
    TResamplingGrid g;
    g.start = value(TKomp::StartPoint);
    g.end = value(TKomp::EndPoint);
    g.byStep = isChecked(TKomp::StepRadio);
    g.step = value(TKomp::Step);
    g.pointCount = value(TKomp::PointCount);
    return g;
}

// Fills the panel from the working curves or the continuous test's analysis. The order matters:
// ranges first, then values, and last agreeResampling, which reads those values back through
// grid().
void TTabelaKompensacjiController::resamplingDefaults()
{
    // The present entries are the fallback: without an analysis, or with fewer than two measured
    // points, there is no range to take and start and end stay as they are.
    double start = value(TKomp::StartPoint), end = value(TKomp::EndPoint), count = 0;
    const TPunkt& s = m_curves.Srednia;
    if (m_isDP) {
        if (m_dp) {
            start = m_dp->axisStart;
            end = m_dp->axisEnd;
        }
        // A continuous test has no measured positions to count, so it starts from a fixed number;
        // a step test takes as many points as its curve has.
        count = 10;
    } else {
        if (s.Count() > 1) {
            start = s[0].Dystans;
            end = s[s.Count() - 1].Dystans;
        }
        count = s.Count();
    }
    // Start and end keep to what was measured: past it the table would be
    // extrapolated without limit. The edits say when they bring a number
    // back into that range.
    double lo = std::min(start, end), hi = std::max(start, end);
    // The recorded points may reach past the analysed axis range, and the bounds widen to take
    // them in. With an axis of 0 to 100 and points from -0.5 to 100.2, the edits accept -0.5 to
    // 100.2 while the defaults stay 0 and 100.
    if (m_isDP && m_dp) {
        for (const TDPData* d : {&m_dp->forward, &m_dp->backward})
            for (const auto& p : d->points()) {
                lo = std::min(lo, p.X);
                hi = std::max(hi, p.X);
            }
    }
    // A curve measured downwards, from 100 to 0, still gives lo 0 and hi 100. When both ends are
    // equal there is no range, and the edits keep the bounds they had.
    if (hi > lo) {
        Q_EMIT boundsShown(TKomp::StartPoint, lo, hi);
        Q_EMIT boundsShown(TKomp::EndPoint, lo, hi);
    }
    setValue(TKomp::StartPoint, start);
    setValue(TKomp::EndPoint, end);
    setValue(TKomp::PointCount, count);
    agreeResampling();
}

void TTabelaKompensacjiController::agreeResampling()
{
    // The ranges are worked out from the agreed grid's own ends, under the same point limit, so
    // the values set below and their bounds belong together.
    const TResamplingGrid g = AgreeingGrid(grid(), kResamplingMaxPoints);
    const TResamplingRanges r = ResamplingRanges(g.start, g.end, kResamplingMaxPoints);
    // The bounds go out before the values, so an edit that holds to its range already has the new
    // one when its number arrives.
    Q_EMIT boundsShown(TKomp::Step, r.stepMin, r.stepMax);
    Q_EMIT boundsShown(TKomp::PointCount, r.countMin, r.countMax);
    setValue(TKomp::Step, g.step);
    setValue(TKomp::PointCount, g.pointCount);
    // The field not chosen follows the other: it shows, it is not typed.
    setEnabledState(TKomp::Step, g.byStep);
    setEnabledState(TKomp::PointCount, !g.byStep);
}

// Two kinds of refusal are kept apart: entries that lay no grid are caught here and shown in a
// dialog, while a refusal by the re-sampling itself is handled in resample and goes to the message
// line.
void TTabelaKompensacjiController::UpdateDataButtonClick()
{
    // Entries that lay no grid are said, as the path dialogs say theirs;
    // the curves stay as they are.
    if (const TGridFault fault = ResamplingGridFault(grid()); fault != TGridFault::None) {
        ShowError(ResamplingGridFaultText(fault));
        return;
    }
    resample();
}

void TTabelaKompensacjiController::resample()
{
    try {
        // This test must come before the call below, which dereferences m_dp for a continuous
        // test. Throwing here sends the case down the same path as any other refusal.
        if (m_isDP && !m_dp)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompBrakAnalizyDP"), QStringLiteral("The continuous test has no analysis to build the table from.")));
        // The source is always m_origins, never the last result, so pressing the button repeatedly
        // does not pile one interpolation on another.
        ResampleCurves(m_origins, m_curves, m_isDP ? &*m_dp : nullptr, m_is3D, grid());
    } catch (const CompensationError& e) {
        // Refused: every curve as it was, the reason in the window.
        qCInfo(zylApp) << "compensation curves refused:" << e.what();
        showMessage(QString::fromUtf8(e.what()));
        return;
    }
    // The points have changed, so the base point list is rebuilt from the new curve before the
    // format's refresh reads a base point from it.
    InitBasePointComboBox(m_curves.Srednia);
    const TPunkt& s = m_curves.Srednia;
    // The first step gives the direction: points at 100 and 90 give -10 and so true, points at 0
    // and 10 give false. The count is tested first, as a curve of one point has no s[1].
    m_autoReverse = s.Count() > 1 && s[1].Dystans - s[0].Dystans < 0;
    m_formatDanych = 11;
    // This runs last, once the curves, the base points and m_autoReverse are in place; false says
    // that the call does not come from the list itself.
    ParametryFormatComboBoxChange(false);
}

// ---------------------------------------------------------------- saving

void TTabelaKompensacjiController::ZapisButtonClick()
{
    using F = TFormat_Danych;
    if (!m_hasTable)
        return;
    const int f = index(TKomp::Format);
    if (f == int(F::_deltaTau)) {
        // Its three files under their own names in the chosen folder.
        const QString folder = folderDialog();
        if (folder.isEmpty())
            return;
        // The names are built in the order of m_files, because saveFiles pairs the two lists by
        // position.
        QStringList names;
        for (const TCompensationFile& file : m_files)
            names << file.name;
        saveFiles(folder, names);
        return;
    }
    const QString path = fileDialog(m_fileName);
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    if (f == int(F::_mefi)) {
        // The chosen name with each file's suffix ("_mean", ...) before the
        // extension.
        const QString b = fi.completeBaseName();
        // The dot is added only when there is an extension. For "axis.v1.txt" the base is
        // "axis.v1" and e is ".txt", so the suffix "_mean" gives "axis.v1_mean.txt".
        const QString e = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
        QStringList names;
        for (const TCompensationFile& file : m_files)
            names << b + file.name + e;
        saveFiles(fi.absolutePath(), names);
        return;
    }
    // The Heidenhain table names itself in its first line.
    if (f == int(F::_heidenhain) || f == int(F::_heidenhain_cross)) {
        // The name is known only once the dialog has closed, so the table is completed here. It
        // goes back through the memo because m_memo is what is saved below, and the window then
        // shows the same text as the file.
        QStringList lines = m_memo;
        HeidenhainNameFile(lines, fi.fileName());
        showMemo(lines);
    }
    const TSaveResult saved = saveText(path, m_memo, m_utf8Bom);
    if (!saved)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file."), saved.reason));
}

// Writes each text under the name at the same position. A failure does not stop the others: files
// already written stay, and the failed paths are gathered into one message. True means that
// nothing failed, which includes an empty list.
bool TTabelaKompensacjiController::saveFiles(const QString& folder, const QStringList& names)
{
    QStringList failed;
    // The loop ends with the shorter list, so neither is read past its end.
    for (std::size_t i = 0; i < m_files.size() && i < std::size_t(names.size()); ++i) {
        const QString path = QDir(folder).filePath(names[qsizetype(i)]);
        // Each path has its own reason.
        const TSaveResult saved = saveText(path, m_files[i].lines, m_utf8Bom);
        if (!saved)
            failed << path + QStringLiteral(": ") + saved.reason;
    }
    if (failed.isEmpty())
        return true;
    ShowError(L("ErrBladZapPlikDane", "Error while saving the data file.") + QStringLiteral("\n")
              + failed.join(QLatin1Char('\n')));
    return false;
}

// Logs a failure but shows nothing; the callers do that, so a set of files ends in one dialog
// instead of one for each file.
TSaveResult TTabelaKompensacjiController::saveText(const QString& path, const QStringList& lines, bool utf8Bom)
{
    // The memo emptied by hand is refused there: no controller reads an
    // empty file as a table.
    const TSaveResult saved = SaveTableLines(path, lines, utf8Bom);
    if (!saved)
        qCWarning(zylAppFiles) << "compensation table: cannot write" << path << saved.reason;
    return saved;
}

QString TTabelaKompensacjiController::fileDialog(const QString& proposed)
{
    const QString dane = L("FileTabKompDane", "Compensation table (*.%s)|*.%s");
    TFileRequest z;
    // One translated text serves as both title and filter: the part before the bracket,
    // "Compensation table", is the title. A translation without a bracket gives -1, and the whole
    // text is used.
    const int nawias = int(dane.indexOf(QLatin1Char('(')));
    z.DialogTitle = (nawias >= 0 ? dane.left(nawias) : dane).trimmed();
    // The extension fills both places: with "txt" the filter reads "Compensation table
    // (*.txt)|*.txt", followed by the entry for all files.
    z.FilterList = QtFilters(FormatTextV(dane, m_fileExt, m_fileExt)
                             + WyswietlString(QStringLiteral("FileAll"), QStringLiteral("|All files (*.*)|*.*")));
    z.StartFolder = m_form.Katalog_Pozycjonowanie;
    z.Nazwa = proposed;
    z.FileExtension = m_fileExt;
    z.ConfirmOverwrite = true;
    // The hook gets the same finished request as the program's own dialog, and an empty path means
    // cancelled for either.
    if (m_hooks.saveFile)
        return m_hooks.saveFile(z);
    TQtFileDialogs dialogs;
    return dialogs.Save(z);
}

QString TTabelaKompensacjiController::folderDialog()
{
    const QString caption = L("FileTabKomp", "Compensation_table");
    if (m_hooks.chooseFolder)
        return m_hooks.chooseFolder(caption, m_form.Katalog_Pozycjonowanie);
    return AskExistingFolder(nullptr, caption, m_form.Katalog_Pozycjonowanie);
}

} // namespace zyl
