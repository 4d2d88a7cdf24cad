#include "app/compensation/straightnesscompensationcontroller.h"

#include "app/compensation/compensationcontrols.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/pagereport.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/reports/reportform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "core/units.h"
#include "measure/geometry/flatnesspattern.h"
#include "core/savefile.h"
#include "measure/compensation/heidenhain.h"
#include "measure/compensation/tablefile.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>

namespace zyl {

TStraightnessCompensationController::TStraightnessCompensationController(TMainForm& form,
                                                                         TStraightnessCompensationHooks hooks,
                                                                         QObject* parent)
    : QObject(parent), m_form(form), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("StraightnessCompensationController"));
    m_choice[std::size_t(TProstCompChoice::HHAux1Axis)] = 1;
    m_choice[std::size_t(TProstCompChoice::HHAux2Axis)] = 2;
    if (!m_hooks.printTable && ReportForm)
        m_hooks.printTable = [](bool print, const QStringList& lines) {
            return PrintListingLines(TListing::CompensationTable, lines, print);
        };
}

// ---------------------------------------------------------------- small state

void TStraightnessCompensationController::setChoice(TProstCompChoice k, int index)
{
    m_choice[std::size_t(k)] = index;
    Q_EMIT choiceShown(k, index);
}

void TStraightnessCompensationController::setCheck(TProstCompCheck k, bool on)
{
    m_check[std::size_t(k)] = on;
    Q_EMIT checkShown(k, on);
}

void TStraightnessCompensationController::showError(const QString& text)
{
    messenger().ask(TMsgKind::Error, L("ErrInfo", "Error"), text, TMsgButtons::Ok);
}

// The table on screen; Save, Print and Preview only with one.
void TStraightnessCompensationController::showLines(QStringList lines)
{
    m_lines = std::move(lines);
    Q_EMIT tableShown(m_lines);
    Q_EMIT saveShown(hasTable());
    Q_EMIT printShown(hasTable() && printAvailable());
}

// The operator may have emptied the table by hand.
bool TStraightnessCompensationController::tableBlank() const
{
    return TableTextBlank(tableText());
}

QStringList TStraightnessCompensationController::tableText() const
{
    return m_tableSource ? m_tableSource() : m_lines;
}

TProstCompensationOptions TStraightnessCompensationController::options() const
{
    auto c = [this](TProstCompChoice k) { return m_choice[std::size_t(k)]; };
    auto b = [this](TProstCompCheck k) { return m_check[std::size_t(k)]; };
    TProstCompensationOptions o;
    o.format = TProstFormat_Danych(c(TProstCompChoice::Format));
    o.basePoint = c(TProstCompChoice::BasePoint);
    o.negative = b(TProstCompCheck::Negative);
    o.absoluteValue = b(TProstCompCheck::AbsoluteValue);
    o.reverse = b(TProstCompCheck::Reverse);
    o.resolution = c(TProstCompChoice::Resolution) + 1;
    o.hhCross.MainAxis = c(TProstCompChoice::HHMainAxis);
    o.hhCross.Aux1Axis = c(TProstCompChoice::HHAux1Axis);
    o.hhCross.Aux2Axis = c(TProstCompChoice::HHAux2Axis);
    o.hhCross.MainAxisNegative = b(TProstCompCheck::HHMainNegative);
    o.hhCross.Aux1AxisNegative = b(TProstCompCheck::HHAux1Negative);
    o.hhCross.Aux2AxisNegative = b(TProstCompCheck::HHAux2Negative);
    o.hhCross.MainBasePoint = c(TProstCompChoice::HHBasePoint);
    o.cecAxis = c(TProstCompChoice::Axis);
    o.cecAxisHorizontal = c(TProstCompChoice::AxisHorizontal);
    o.cecAxisVertical = c(TProstCompChoice::AxisVertical);
    o.cecTableHorizontal = c(TProstCompChoice::TableHorizontal);
    o.cecTableVertical = c(TProstCompChoice::TableVertical);
    return o;
}

// The base points of the profile: the General list in the order the points
// are written (reversed with the reverse box), the Heidenhain list in the
// profile's own order; the first of each selected.
void TStraightnessCompensationController::fillBasePoints(const TPunkt& points)
{
    const TDystans_Unit u = TypDystansUnit(_typ_dystans, false);
    const QString unit = QLatin1Char(' ') + DystUnitText(u);
    QStringList items;
    items.reserve(points.Count());
    for (const TP& p : points)
        items << DystToStr(u, p.Dystans) + unit;
    const int selected = items.isEmpty() ? -1 : 0;
    m_choice[std::size_t(TProstCompChoice::HHBasePoint)] = selected;
    Q_EMIT itemsShown(TProstCompChoice::HHBasePoint, items, selected);
    if (checked(TProstCompCheck::Reverse))
        std::reverse(items.begin(), items.end());
    m_basePoints = items;
    m_choice[std::size_t(TProstCompChoice::BasePoint)] = selected;
    Q_EMIT itemsShown(TProstCompChoice::BasePoint, m_basePoints, selected);
}

// The list follows the order in which the points are written, so the entry
// the operator picks is the point the table is made relative to.
void TStraightnessCompensationController::reverseBasePoints()
{
    std::reverse(m_basePoints.begin(), m_basePoints.end());
    const int selected = m_basePoints.isEmpty() ? -1 : 0;
    m_choice[std::size_t(TProstCompChoice::BasePoint)] = selected;
    Q_EMIT itemsShown(TProstCompChoice::BasePoint, m_basePoints, selected);
}

// ---------------------------------------------------------------- opening

void TStraightnessCompensationController::FormCreate()
{
    QStringList formats;
    for (const char* f : PROST_FORMAT_DANYCH_STRING)
        formats << QLatin1String(f);
    m_choice[std::size_t(TProstCompChoice::Format)] = 0;
    Q_EMIT formatsShown(formats, 0);
    FormatDanych = -1;
    AutomatycznieOdwrocPunkty = false;
    // The file on screen now: a page cleared since a file was opened shows
    // none.
    const QString otwarty = m_form.Pliki().OpenDialog.FileName;
    if (m_hooks.measurementName)
        m_measurementName = m_hooks.measurementName();
    else
        m_measurementName = otwarty.isEmpty() ? QString() : QFileInfo(otwarty).fileName();

    Q_EMIT rangePanelShown(rangeAvailable());

    m_runs.Clear();
    if (m_hooks.runs) {
        m_runs = m_hooks.runs();
    } else if (auto* p = m_form.pageOf<TStraightnessPage>()) {
        m_runs = p->controller().CompensationRuns();
    }
    if (rangeAvailable()) {
        // The table is made from the runs measured; a run not measured (or
        // stopped at its first point) would leave no mean at all.
        m_runs = MeasuredRuns(m_runs);
        if (m_runs.Count() == 0)
            showError(L("ErrTabKompProstBrakPrzebiegu",
                        "No straightness run of two points or more was measured: there is no profile to build "
                        "the table from."));
    }
    if (!rangeAvailable()) {
        // The lines page: the first line as evaluated, never re-sampled.
        m_profile.Clear();
        if (m_runs.Count() > 0)
            m_profile.Assign(m_runs[0].Punkt);
        AutomatycznieOdwrocPunkty = ProstProfileDescends(m_profile);
    } else if (const std::optional<TProstResampleRange> r = InitialResampleRange(m_runs)) {
        m_range = *r;
        Q_EMIT rangeShown(m_range);
        agreeRange();
    }
    showLines({});
    fillBasePoints(m_runs.Count() > 0 ? m_runs[0].Punkt : TPunkt{});
    if (rangeAvailable() && !resample())
        return;
    ParametryFormatComboBoxChange();
}

bool TStraightnessCompensationController::resample()
{
    if (m_rangeSource)
        m_range = m_rangeSource();
    if (m_runs.Count() == 0)
        return true;
    try {
        if (std::optional<TPunkt> p = PrepareSrednia(ResampleSource(m_runs), m_range))
            m_profile = std::move(*p);
    } catch (const CompensationError& e) {
        // The profile and the table stay as they were.
        showError(QString::fromUtf8(e.what()));
        return false;
    }
    if (!m_profile.isEmpty())
        fillBasePoints(m_profile);
    AutomatycznieOdwrocPunkty = ProstProfileDescends(m_profile);
    return true;
}

void TStraightnessCompensationController::agreeRange()
{
    m_range = AgreeingGrid(m_range, kProstMaxPanelPoints);
    Q_EMIT resampleFieldsShown(
        m_range, ResamplingRanges(m_range.start, m_range.end, kProstMaxPanelPoints));
}

void TStraightnessCompensationController::rangeEdited()
{
    if (!rangeAvailable())
        return;
    if (m_rangeSource)
        m_range = m_rangeSource();
    agreeRange();
}

void TStraightnessCompensationController::UpdateDataButtonClick()
{
    if (!rangeAvailable())
        return;
    // The fields as the operator left them, the one not chosen following.
    rangeEdited();
    // Entries that lay no grid are said, as the path dialogs say theirs; the
    // profile stays as it is.
    if (const TGridFault fault = ResamplingGridFault(m_range); fault != TGridFault::None) {
        showError(ResamplingGridFaultText(fault));
        return;
    }
    if (resample())
        ParametryFormatComboBoxChange();
}

TPunkt TStraightnessCompensationController::PrepareData(int table) const
{
    TPunkt out;
    if (rangeAvailable()) {
        out.Assign(m_profile);
        return out;
    }
    // Flatness has no line pair to compensate.
    if (!IsFrameMode(typ_pomiaru_rownoleglosc))
        return out;
    const int run = table == 1 ? 0 : 1;
    if (m_runs.Count() <= run)
        return out;
    const TProstLineChoice c = m_hooks.lineChoice ? m_hooks.lineChoice() : TProstLineChoice{};
    out.Assign(m_runs[run].Punkt);
    // Table 1 is written from Xa, table 2 from Xr: each takes the component
    // of its line the frame calls vertical, or the other one.
    for (TP& p : out) {
        if (table == 1)
            p.Xa = c.firstVertical ? p.Xa : p.Xr;
        else
            p.Xr = c.secondVertical ? p.Xa : p.Xr;
    }
    return out;
}

// ---------------------------------------------------------------- refresh

void TStraightnessCompensationController::ParametryFormatComboBoxChange()
{
    const int f = choice(TProstCompChoice::Format);
    const bool cec = f == int(TProstFormat_Danych::_siemens_cec);
    if (f != FormatDanych) {
        FormatDanych = f;
        QStringList tabs;
        if (cec) {
            tabs << L("TabKompOsGlowna", "Main axis");
            for (TProstCompChoice k : {TProstCompChoice::Axis, TProstCompChoice::AxisHorizontal,
                                       TProstCompChoice::AxisVertical})
                setChoice(k, 0);
        }
        Q_EMIT tabsShown(tabs);
        Q_EMIT sheetShown(f == int(TProstFormat_Danych::_heidenhain_3D) ? TProstCompSheet::HHCross
                          : cec                                         ? TProstCompSheet::SiemensCEC
                                                                        : TProstCompSheet::General);
    }
    if (m_runs.Count() == 0)
        return;
    if (cec && AutomatycznieOdwrocPunkty) {
        // A profile measured downwards: the Absolute table is reversed once,
        // relative to the point measured first.
        AutomatycznieOdwrocPunkty = false;
        setCheck(TProstCompCheck::Reverse, true);
        reverseBasePoints();
        showLines({});
        setChoice(TProstCompChoice::BasePoint, int(m_basePoints.size()) - 1);
    }

    TProstCompensationInput in;
    in.Srednia.Assign(m_profile);
    in.Dane_Maszyna = m_form.Dane_Maszyna;
    in.measurementName = m_measurementName;
    in.fileTabKomp = L("FileTabKomp", "Compensation_table");
    in.now = m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
    if (cec && !rangeAvailable()) {
        in.ownCecTables = true;
        in.cecTable1 = PrepareData(1);
        in.cecTable2 = PrepareData(2);
        for (const TPunkt* t : {&in.cecTable1, &in.cecTable2})
            if (t->Count() < 2)
                qCWarning(zylApp) << "SIEMENS-CEC table" << (t == &in.cecTable1 ? 1 : 2) << "has" << t->Count()
                                  << "points: its step is written as 0";
    }
    try {
        TCompensationText t = WriteStraightnessTable(in, options());
        m_fileName = std::move(t.FileName);
        m_fileExt = std::move(t.FileExt);
        showLines(std::move(t.lines));
    } catch (const CompensationError& e) {
        // A refused table is no table: the lines of another format or of
        // other choices are not left to be saved under this one.
        showLines({});
        showError(QString::fromUtf8(e.what()));
    }
}

void TStraightnessCompensationController::choiceChanged(TProstCompChoice k, int index)
{
    m_choice[std::size_t(k)] = index;
    ParametryFormatComboBoxChange();
}

void TStraightnessCompensationController::checkChanged(TProstCompCheck k, bool on)
{
    if (m_check[std::size_t(k)] == on)
        return;
    m_check[std::size_t(k)] = on;
    if (k == TProstCompCheck::Reverse) {
        // The operator's own choice ends the automatic one.
        AutomatycznieOdwrocPunkty = false;
        reverseBasePoints();
    }
    ParametryFormatComboBoxChange();
}

// ---------------------------------------------------------------- save, print

void TStraightnessCompensationController::ZapisButtonClick()
{
    if (!hasTable())
        return;
    // An empty file is no table: said, and nothing written.
    if (tableBlank()) {
        showError(BlankTableReason());
        return;
    }
    const QString dane = L("FileTabKompDane", "Compensation table (*.%s)|*.%s");
    TFileRequest z;
    const qsizetype nawias = dane.indexOf(QLatin1Char('('));
    z.DialogTitle = (nawias < 0 ? dane : dane.left(nawias)).trimmed();
    // The extension for each placeholder, whether the text names it twice
    // or twice by its index ("%0:s").
    z.FilterList = QtFilters(FormatTextV(dane, m_fileExt, m_fileExt) + L("FileAll", "|All files (*.*)|*.*"));
    z.StartFolder = m_form.Katalog_Pozycjonowanie;
    z.Nazwa = m_fileName;
    z.FileExtension = m_fileExt;
    z.ConfirmOverwrite = true;

    const QString path = SaveThroughDialogs(m_hooks.dialogs, qobject_cast<QWidget*>(parent()), z);
    if (path.isEmpty())
        return;
    QStringList lines = tableText();
    // The Heidenhain table names itself in its first line, as the control
    // reads it: the name it is saved under, shown as written.
    if (options().format == TProstFormat_Danych::_heidenhain_3D) {
        HeidenhainNameFile(lines, QFileInfo(path).fileName());
        showLines(lines);
    }
    const TSaveResult saved = SaveTableLines(path, lines);
    if (!saved)
        showError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file."), saved.reason));
}

// This window's table lines through the compensation-table listing.
void TStraightnessCompensationController::printListing(bool print)
{
    if (!m_hooks.printTable || !hasTable())
        return;
    if (tableBlank()) {
        NothingToPrint();
        return;
    }
    Q_EMIT printEnabled(false);
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    const bool ok = m_hooks.printTable(print, tableText());
    Q_EMIT printEnabled(true);
    if (!ok)
        showError(WithSaveReason(L("ErrDrukTab", "Error while printing the table.")));
}

void TStraightnessCompensationController::DrukujButtonClick()
{
    printListing(true);
}

void TStraightnessCompensationController::PodgladButtonClick()
{
    printListing(false);
}

} // namespace zyl
