/*
 * Runs the compensation-table window: it holds the state of the controls, turns it and the mean
 * curves into the text of a machine-control format, and offers that text for saving or printing.
 * Operator events arrive through chosen, checked, confirmed, textEdited and clicked; those that
 * affect the text lead to a refresh, which sets up the panel when the format has changed and then
 * writes the table. The setters store a value and emit the signal that shows it. FormCreate has to
 * come first, as it copies the curves and fills the lists; FormDestroy puts the main window's
 * curves back.
 */
#include "app/compensation/compensationcontroller.h"

#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/pagereport.h"
#include "app/reports/reportform.h"
#include "core/savefile.h"
#include "core/global.h"
#include "core/language.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "core/textlines.h"
#include "core/units.h"
#include "measure/compensation/fanuc.h"
#include "measure/compensation/siemens.h"
#include "measure/positioning/pointstore.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Both ends are included: prefix AX from 1 to 3 gives AX1, AX2, AX3. When from is above to, the
// list is empty.
QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList r;
    for (int i = from; i <= to; ++i)
        r << prefix + QString::number(i);
    return r;
}

template <std::size_t N>
QStringList listOf(const std::array<const char*, N>& a)
{
    QStringList r;
    for (const char* s : a)
        r << QString::fromLatin1(s);
    return r;
}

// Gives a source only when the page on screen is one of the two continuous-test pages and the form
// really holds a TDPPage there. The transverse curves are filled for DP3D alone and stay as
// constructed for DP.
std::optional<TDPCompensationSource> dpPageSource(TMainForm& form)
{
    const int n = activePageMeasurementIndex.load();
    auto* page = dynamic_cast<TDPPage*>(form.page(TPage::Id(n)));
    if (!page || (n != TPage::DP && n != TPage::DP3D))
        return std::nullopt;
    const TDPController& c = page->controller();
    TDPCompensationSource s;
    s.forward = c.spliter().AvgDataForward();
    s.backward = c.spliter().AvgDataBackward();
    if (n == TPage::DP3D) {
        s.transverseX = c.spliter3D().AvgXData();
        s.transverseY = c.spliter3D().AvgYData();
    }
    s.axisStart = c.spliter().DPConfig().Axis1().StartPoint;
    s.axisEnd = c.spliter().DPConfig().Axis1().EndPoint;
    s.backlash = c.spliter().Backlash();
    return s;
}

} // namespace

TTabelaKompensacjiController::TTabelaKompensacjiController(TMainForm& form, TCompensationHooks hooks,
                                                           QObject* parent)
    : QObject(parent), m_form(form), m_hooks(std::move(hooks))
{
    // A report hook passed in by the caller wins. The built-in one is installed only when the
    // report form exists; otherwise the hook stays empty, and FormCreate then disables Print and
    // Preview.
    if (!m_hooks.report && ReportForm)
        m_hooks.report = [](bool print, const QStringList& lines) {
            return PrintListingLines(TListing::CompensationTable, lines, print);
        };
    // -1 means that nothing is chosen, which itemText answers with an empty string.
    m_index.fill(-1);
    m_shown.fill(true);
    m_enabled.fill(true);
    for (const TKompNumber& n : KompNumbers())
        m_value[std::size_t(n.key)] = n.design;
}

TTabelaKompensacjiController::~TTabelaKompensacjiController() = default;

// An index without an item gives an empty string, so a comparison such as the one with "840c"
// simply fails instead of reading past the list.
QString TTabelaKompensacjiController::itemText(TKomp k) const
{
    const QStringList& l = m_items[std::size_t(k)];
    const int i = m_index[std::size_t(k)];
    return i >= 0 && i < l.size() ? l[i] : QString();
}

// The offered formats are the first entries of the full format table, so a count is enough to tell
// them from the rest.
bool TTabelaKompensacjiController::formatEnabled(int item) const
{
    return item >= 0 && item < m_offered;
}

// ---------------------------------------------------------------- state setters

void TTabelaKompensacjiController::setItems(TKomp k, const QStringList& items, int current)
{
    m_items[std::size_t(k)] = items;
    // -1 is allowed and keeps the list without a choice. In a list of three items a wish for 9
    // becomes 2, and an empty list always ends at -1.
    m_index[std::size_t(k)] = items.isEmpty() ? -1 : std::clamp(current, -1, int(items.size()) - 1);
    Q_EMIT itemsShown(k, items, m_index[std::size_t(k)]);
}

void TTabelaKompensacjiController::setIndex(TKomp k, int current)
{
    // Stored as given, without the clamping of setItems: the caller has to work the index out from
    // the current list.
    m_index[std::size_t(k)] = current;
    Q_EMIT indexShown(k, current);
}

void TTabelaKompensacjiController::setChecked(TKomp k, bool on)
{
    m_checked[std::size_t(k)] = on;
    Q_EMIT checkedShown(k, on);
}

void TTabelaKompensacjiController::setValue(TKomp k, double v)
{
    m_value[std::size_t(k)] = v;
    Q_EMIT valueShown(k, v);
}

void TTabelaKompensacjiController::setText(TKomp k, const QString& t)
{
    m_text[std::size_t(k)] = t;
    Q_EMIT textShown(k, t);
}

void TTabelaKompensacjiController::setShown(TKomp k, bool on)
{
    m_shown[std::size_t(k)] = on;
    Q_EMIT controlVisible(k, on);
}

void TTabelaKompensacjiController::setEnabledState(TKomp k, bool on)
{
    m_enabled[std::size_t(k)] = on;
    Q_EMIT controlEnabled(k, on);
}

void TTabelaKompensacjiController::showPage(TKompPage p)
{
    m_page = p;
    Q_EMIT pageShown(p);
}

void TTabelaKompensacjiController::showTabs(const QStringList& tabs)
{
    // The chosen tab survives when the same set is shown again. A different set starts at its
    // first tab, since the old index could lie past its end.
    if (tabs != m_tabs)
        m_tab = 0;
    m_tabs = tabs;
    Q_EMIT tabsShown(m_tabs, m_tab);
}

void TTabelaKompensacjiController::showMemo(const QStringList& lines)
{
    m_memo = lines;
    Q_EMIT memoShown(lines.join(QLatin1Char('\n')));
}

void TTabelaKompensacjiController::showMessage(const QString& text)
{
    m_message = text;
    setText(TKomp::Message, text);
    setShown(TKomp::Message, !text.isEmpty());
}

// ---------------------------------------------------------------- opening

void TTabelaKompensacjiController::FormCreate()
{
    // The page, the rotary flag and the unit are read once into members, and the steps below
    // decide by those.
    const int strona = activePageMeasurementIndex.load();
    m_rotary = Is_Rotary_Pomiar.load();
    m_displayUnit = Dystans_Unit.load();
    m_inchDisplay = m_displayUnit == _inch || m_displayUnit == _mils;
    m_isDP = strona == TPage::DP || strona == TPage::DP3D;
    // The positioning set-up's three-axis flag says nothing on a DP page.
    m_is3D = strona == TPage::DP3D || (!m_isDP && Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
    m_unidirectional = !m_isDP && Pozycjonowanie_Pomiar_Jednokierunkowy.load();

    // The copies given back on closing. A continuous test's curves are built
    // from its averages: the main window's lists belong to a step test.
    m_taken.Srednia.Assign(m_form.Srednia);
    m_taken.SredniaXx.Assign(m_form.SredniaXx);
    m_taken.SredniaYy.Assign(m_form.SredniaYy);
    if (!m_isDP)
        m_origins = m_curves = m_taken;
    // The hook, when set, replaces the look at the page on screen.
    if (m_isDP)
        m_dp = m_hooks.dpSource ? m_hooks.dpSource() : dpPageSource(m_form);
    // The runs as the report evaluates them, the means' own: a run it drops
    // is no part of the table, a reverse pass it drops marks its values not
    // measured. A continuous test has no runs.
    m_runs.Clear();
    if (!m_isDP && m_unidirectional) {
        m_runs.Assign(m_form.Cykl);   // no reverse pass to drop
    } else if (!m_isDP && m_form.Cykl.Count() > 0) {
        // When the check returns no trimmed set, the runs are taken as they were measured.
        if (std::optional<TTrimmedCycles> w = PomiarPozycjonowanieSprawdzCykle(m_form.Cykl, TPositioningOptions::biezace()))
            m_runs = std::move(w->Cykl);
        else
            m_runs.Assign(m_form.Cykl);
    }
    m_opened = true;

    // The format list.
    m_offered = OfferedFormatCount(m_rotary, m_displayUnit);
    m_formats.clear();
    QList<bool> enabled;
    for (int i = 0; i < m_offered; ++i) {
        m_formats << QString::fromLatin1(FORMAT_DANYCH_STRING[std::size_t(i)]);
        enabled << formatEnabled(i);
    }
    // Stored directly instead of through setItems, because formatsShown also carries the enabled
    // flag of each entry.
    m_items[std::size_t(TKomp::Format)] = m_formats;
    m_index[std::size_t(TKomp::Format)] = 0;
    Q_EMIT formatsShown(m_formats, enabled, QString(), 0);
    setItems(TKomp::System, {QStringLiteral("System 0"), QStringLiteral("System 1")}, 0);

    // The other lists with their design choices.
    setItems(TKomp::SiemensTyp, {"810", "828", "840c", "840d"}, 3);
    setItems(TKomp::FanucTyp, {"0/00", "0i", "0i-MF", "10/11/12/100/110", "15", "16/18/160/180", "30/31/32/300/310"}, 0);
    setItems(TKomp::HeidenhainTyp, {"TNC 530", "TNC 640"}, 0);
    // The blank entry comes first, so index 0 means no number chosen and index 1 reads 0.
    const QStringList tables = QStringList{QString()} + numbered(QString(), 0, 12);
    for (TKomp k : {TKomp::Table1, TKomp::Table2, TKomp::TableHorizontal, TKomp::TableVertical})
        setItems(k, tables, 0);
    for (TKomp k : {TKomp::CecAxis, TKomp::CecAxisHorizontal, TKomp::CecAxisVertical})
        setItems(k, numbered(QStringLiteral("AX"), 1, 40), 0);
    setItems(TKomp::DeltaTauAxis, numbered(QString(), 1, 8), 0);
    const QStringList xyz = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    setItems(TKomp::HHMainAxis, xyz, 0);
    setItems(TKomp::HHAux1Axis, xyz, 1);
    setItems(TKomp::HHAux2Axis, xyz, 2);
    setItems(TKomp::UCC2Direction, xyz, 0);
    for (const TKompNumber& n : KompNumbers())
        setValue(n.key, n.design);
    setChecked(TKomp::PointCountRadio, true);
    setChecked(TKomp::StepRadio, false);
    // Print and preview need the report engine's hook.
    for (TKomp k : {TKomp::Print, TKomp::Preview})
        setEnabledState(k, bool(m_hooks.report));
    setShown(TKomp::Message, false);
    setEnabledState(TKomp::Save, false);   // until a table is written

    // Reads the Mitsubishi first point, so it has to follow the loop that sets the design numbers.
    InitBasePointComboBox(m_curves.Srednia);

    // Error units, the first chosen (without a refresh yet).
    if (m_rotary)
        m_errorUnits = {QStringLiteral("deg"), QStringLiteral("mdeg"), QStringLiteral("asec")};
    else if (m_inchDisplay)
        m_errorUnits = {QStringLiteral("mils"), QStringLiteral("inch")};
    else
        m_errorUnits = {QString::fromUtf8("\u00B5m"), QStringLiteral("mm")};
    Q_EMIT errorUnitsShown(m_errorUnits, 0);
    // For a rotary axis this replaces the base-point list just built with one in the chosen unit,
    // so it must come after InitBasePointComboBox.
    chooseErrorUnit(0);

    // No format has the index 255, so the refresh at the end of this routine is bound to set up
    // the panel.
    m_formatDanych = 255;
    setShown(TKomp::DPPanel, !m_rotary);
    // Only the first two targets decide: 100 then 90 gives -10 and asks for a reversal, 0 then 10
    // does not, and a curve of fewer than two points never does. The flag waits until the first
    // Siemens table is written.
    m_autoReverse = m_curves.Srednia.Count() > 1 && m_curves.Srednia[1].Dystans - m_curves.Srednia[0].Dystans < 0;
    resamplingDefaults();
    showMemo({});
    setItems(TKomp::MitsubishiAxis, xyz, 0);
    if (!m_rotary)
        resample();
    ParametryFormatComboBoxChange(false);
}

void TTabelaKompensacjiController::FormDestroy()
{
    // Closing twice, or without an opening, must not write to the main window: m_taken would then
    // hold old copies or none, and the current mean curves would be lost.
    if (!m_opened)
        return;
    m_form.Srednia.Assign(m_taken.Srednia);
    m_form.SredniaXx.Assign(m_taken.SredniaXx);
    m_form.SredniaYy.Assign(m_taken.SredniaYy);
    m_opened = false;
}

// The General base-point list follows the order in which the points are
// written (reversed with the reverse box); the Heidenhain 3D list shows the
// measured order, which is how its writer counts.
void TTabelaKompensacjiController::InitBasePointComboBox(const TPunkt& curve)
{
    const TDystans_Unit p = TypDystansUnit(_typ_dystans, m_rotary);
    QStringList points;
    for (const TP& t : curve)
        points << DystToStr(p, t.Dystans) + QLatin1Char(' ') + DystUnitText(p);
    setItems(TKomp::HHMainBasePoint, points, 0);
    if (isChecked(TKomp::Reverse))
        std::reverse(points.begin(), points.end());
    setItems(TKomp::BasePoint, points, 0);
    QStringList numbers;
    // The fraction is cut off, not rounded: a first point of 2.9 numbers three points 2, 3, 4.
    const int first = int(std::trunc(value(TKomp::MitsubishiFirstPoint)));
    for (int i = 0; i < curve.Count(); ++i)
        numbers << QString::number(first + i);
    setItems(TKomp::MitsubishiBasePoint, numbers, 0);
}

// Maps a position in the unit list to the unit itself, so the branches must keep the order of
// m_errorUnits in FormCreate: mils, inch; µm, mm; deg, mdeg, asec. Any other position falls back
// to the first unit of its group.
void TTabelaKompensacjiController::chooseErrorUnit(int item)
{
    if (m_inchDisplay)
        m_errorUnit = item == 1 ? _inch : _mils;
    else
        m_errorUnit = item == 1 ? _mm : _um;
    // A linear axis keeps its base-point list, which is written in the display unit and does not
    // depend on the error unit.
    if (!m_rotary)
        return;
    m_errorUnit = item == 1 ? _dyst_mdeg : item == 2 ? _asec : _dyst_deg;
    // The targets of the first run in the unit chosen.
    const TPunkt& cele = m_form.Cykl.Count() > 0 ? m_form.Cykl[0].Punkt : m_curves.Srednia;
    QStringList points;
    for (const TP& t : cele) {
        switch (m_errorUnit) {
        case _dyst_deg: points << DystToStr(_dyst_deg, t.Dystans) + QStringLiteral(" deg"); break;
        case _dyst_mdeg: points << DystToStr(_dyst_mdeg, t.Dystans) + QStringLiteral(" mdeg"); break;
        default: points << DystToStr(_asec, t.Dystans) + QStringLiteral(" asec"); break;
        }
    }
    if (isChecked(TKomp::Reverse))
        std::reverse(points.begin(), points.end());
    setItems(TKomp::BasePoint, points, 0);
}

void TTabelaKompensacjiController::ErrorUnitRadioGroupClick(int item)
{
    chooseErrorUnit(item);
    // Makes the refresh set up the panel again although the format is the same. m_formatClearHack
    // still names that format, so the axis choice survives.
    m_formatDanych = 255;
    ParametryFormatComboBoxChange(false);
}

QString TTabelaKompensacjiController::unitText() const
{
    return ErrorUnitText(m_errorUnit, m_rotary);
}

// ---------------------------------------------------------------- refresh

bool TTabelaKompensacjiController::multiFile(int f) const
{
    // These formats give several texts at once, one per tab, which are held in m_files.
    return f == int(TFormat_Danych::_deltaTau) || f == int(TFormat_Danych::_mefi);
}

// The common refresh behind nearly every control. The flag fromControl matters to Delta Tau alone:
// when true its texts are written anew, when false they are only checked against the settings.
void TTabelaKompensacjiController::ParametryFormatComboBoxChange(bool fromControl)
{
    const int f = index(TKomp::Format);
    setText(TKomp::ResolutionLabel, L("MachineUnit", "Machine unit") + QStringLiteral(" [") + unitText() + u']');
    if (f != m_formatDanych) {
        // Comes before the writing, because setting up the panel can change the sign, the machine
        // unit and the axis choice that belong to the table.
        panelSetup(f);
        m_formatDanych = f;
    }
    // An empty main curve gives no text; the memo keeps what it shows and
    // the window says what the table still needs (unless it says why already).
    if (!m_curves.Srednia.isEmpty())
        writeTable(f, fromControl);
    else if (m_message.isEmpty())
        showMessage(L("InfoKompBrakSrednich",
                      "There are no mean deviations to build the table from: measure or open a test with at "
                      "least one complete run."));
}

void TTabelaKompensacjiController::writeTable(int f, bool fromControl)
{
    // Has to run before input() and options() are taken, since it may turn the point order and
    // move the base point.
    if (f == int(TFormat_Danych::_siemens) || f == int(TFormat_Danych::_siemens_cec))
        consumeAutoReverse(f);
    // Delta Tau writes its three texts on its own events only, so hand
    // edits survive every other refresh - as long as they are still what
    // the panel and the curves give. Otherwise they go, and the window says
    // how to write them again: no text shown or saved is an older one.
    if (f == int(TFormat_Danych::_deltaTau) && !fromControl) {
        keepDeltaTauTexts();
        return;
    }
    try {
        const TCompensationText t = WriteCompensationTable(input(), options());
        if (multiFile(f)) {
            // Two copies are kept: m_files takes the operator's edits, while m_written stays as
            // the writer gave it, for the comparison in keepDeltaTauTexts. MEFI has no such check,
            // so each refresh replaces its edited texts.
            m_files = t.files;
            m_written = t.files;
            showMemo(m_tab >= 0 && m_tab < int(m_files.size()) ? m_files[std::size_t(m_tab)].lines : t.lines);
        } else {
            m_files.clear();
            showMemo(t.lines);
        }
        // A writer that proposes no name leaves the last one.
        if (!t.FileName.isEmpty())
            m_fileName = t.FileName;
        m_fileExt = t.FileExt;
        m_utf8Bom = t.utf8Bom;
        m_hasTable = true;
        // The empty text takes away the reason left by an earlier refusal.
        showMessage(QString());
    } catch (const CompensationError& e) {
        // A refusal the operator reads in the window.
        qCInfo(zylApp) << "compensation table refused:" << e.what();
        refused(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        logCaught(zylApp(), "compensation table", e);
        refused(QString::fromUtf8(e.what()));
    }
    // Reached after a failure as well: refused() has then set m_hasTable to false, so Save goes
    // off.
    setEnabledState(TKomp::Save, m_hasTable);
}

void TTabelaKompensacjiController::keepDeltaTauTexts()
{
    bool current = !m_files.empty();
    if (current) {
        try {
            // Written only to compare, then thrown away. The comparison is with m_written, not
            // with m_files, so a line edited by hand still counts as current, while a changed
            // setting or curve that alters the output does not.
            const TCompensationText t = WriteCompensationTable(input(), options());
            current = t.files.size() == m_written.size()
                      && std::equal(t.files.cbegin(), t.files.cend(), m_written.cbegin(),
                                    [](const TCompensationFile& a, const TCompensationFile& b) {
                                        return a.name == b.name && a.lines == b.lines;
                                    });
        } catch (const CompensationError& e) {
            qCInfo(zylApp) << "compensation table refused:" << e.what();
            refused(QString::fromUtf8(e.what()));
            setEnabledState(TKomp::Save, false);
            return;
        } catch (const std::exception& e) {
            logCaught(zylApp(), "compensation table", e);
            refused(QString::fromUtf8(e.what()));
            setEnabledState(TKomp::Save, false);
            return;
        }
    }
    if (!current) {
        m_files.clear();
        m_written.clear();
    }
    // When the texts are out of date Save goes off with them, until "Refresh" writes new ones.
    m_hasTable = current;
    showMemo(current && m_tab >= 0 && m_tab < int(m_files.size()) ? m_files[std::size_t(m_tab)].lines
                                                                    : QStringList());
    showMessage(current ? QString()
                        : L("InfoKompOdswiezTeksty",
                            "The texts no longer match the settings: press \"Refresh\" to write them."));
    setEnabledState(TKomp::Save, m_hasTable);
}

void TTabelaKompensacjiController::refused(const QString& why)
{
    // Nothing of the last table may stay behind a refusal, or an old text could be saved or
    // printed as if it matched the settings. The Save button is left to the callers, which switch
    // it off themselves.
    m_files.clear();
    m_written.clear();
    m_hasTable = false;
    showMemo({});
    showMessage(why);
}

void TTabelaKompensacjiController::consumeAutoReverse(int f)
{
    if (!m_autoReverse)
        return;
    // Works once per opening: after this the reverse box belongs to the operator, and later
    // Siemens tables leave it alone.
    m_autoReverse = false;
    reverseBox(true);
    // SIEMENS-CEC and the 840c table take the measurement's first target,
    // last in the reversed order, as the base.
    const bool last = f == int(TFormat_Danych::_siemens_cec) || itemText(TKomp::SiemensTyp) == QLatin1String("840c");
    // reverseBox has just put the choice on entry 0. Measured targets 100, 50, 0 now read 0, 50,
    // 100, so the first one measured, 100, is at index 2, the last.
    if (last && !items(TKomp::BasePoint).isEmpty())
        setIndex(TKomp::BasePoint, int(items(TKomp::BasePoint).size()) - 1);
}

void TTabelaKompensacjiController::reverseBox(bool on)
{
    // Needed because the list below is turned relative to its present order: turning it without a
    // change of the box would leave the two out of step.
    if (isChecked(TKomp::Reverse) == on)
        return;
    setChecked(TKomp::Reverse, on);
    // A real change of the box, by the operator too, cancels an automatic reversal still waiting,
    // so the first Siemens table does not override that choice.
    m_autoReverse = false;
    QStringList points = items(TKomp::BasePoint);
    std::reverse(points.begin(), points.end());
    setItems(TKomp::BasePoint, points, 0);
}

void TTabelaKompensacjiController::OdwrocPunktyCheckBoxClick()
{
    ParametryFormatComboBoxChange(false);
}

// Serves the three control-type lists, Siemens, Fanuc and Heidenhain. Which of them matters
// follows from the format chosen, not from the list that changed.
void TTabelaKompensacjiController::SiemensTypComboBoxChange()
{
    const int f = index(TKomp::Format);
    if (f == int(TFormat_Danych::_fanuc)) {
        Q_EMIT fanucNumbersShown(FanucTypeUses3620(index(TKomp::FanucTyp)));
    }
    setShown(TKomp::S840cPanel,
             f == int(TFormat_Danych::_siemens) && itemText(TKomp::SiemensTyp) == QLatin1String("840c"));
    const bool pisz = f == int(TFormat_Danych::_siemens) || f == int(TFormat_Danych::_siemens_cec)
                      || f == int(TFormat_Danych::_fanuc) || f == int(TFormat_Danych::_heidenhain);
    // Written directly, without setting up the panel: that would strip the Fanuc numbers just
    // shown and put the Heidenhain type back to its first entry.
    if (pisz && !m_curves.Srednia.isEmpty())
        writeTable(f, false);
}

// ---------------------------------------------------------------- panel set-up

void TTabelaKompensacjiController::panelSetup(int f)
{
    using F = TFormat_Danych;
    const QString glowna = L("TabKompOsGlowna", "Main axis");
    QStringList tabs{glowna};
    // Relies on the order of the format enum: the general formats up to _incremental_simple get
    // the two transverse tabs in a three-axis test.
    if (f <= int(F::_incremental_simple) && m_is3D)
        tabs << L("TabKompOsPozioma", "Horizontal axis") << L("TabKompOsPionowa", "Vertical axis");
    // For the multi-file formats the tab number is also the index into m_files, so the tabs must
    // stand in the order in which the writer returns its files.
    if (f == int(F::_deltaTau))
        tabs = {L("TabKompGlowyPlik", "Input file"), L("TabKomp", "Compensation table"),
                L("TabKompLuzZwrotny", "Backlash table")};
    if (f == int(F::_mefi)) {
        tabs = {QStringLiteral("m"), QStringLiteral("f"), QStringLiteral("b")};
        if (!m_curves.SredniaYy.isEmpty() && !m_curves.SredniaXx.isEmpty() && m_is3D)
            tabs << QStringLiteral("v") << QStringLiteral("h");
    }
    showTabs(tabs);

    // Common reset.
    const int osPrzed = index(TKomp::Axis);
    // What single formats add is hidden first, then the common controls are shown, so the cases
    // below state only what differs. A control missing here would stay visible after a change of
    // format.
    for (TKomp k : {TKomp::TypLabel, TKomp::SiemensTyp, TKomp::FanucTyp, TKomp::HeidenhainTyp, TKomp::OffsetLabel,
                    TKomp::FanucOffset, TKomp::AbsoluteValue, TKomp::System, TKomp::SystemLabel, TKomp::AxisLabel,
                    TKomp::Axis, TKomp::AliasLabel, TKomp::AxisAlias, TKomp::S840cPanel, TKomp::ErrorUnitGroup, TKomp::MitsubishiPanel})
        setShown(k, false);
    setItems(TKomp::Axis, {}, -1);
    setEnabledState(TKomp::ErrorUnitGroup, false);
    showPage(TKompPage::General);
    setEnabledState(TKomp::BasePoint, true);
    setEnabledState(TKomp::Reverse, true);
    for (TKomp k : {TKomp::BasePointLabel, TKomp::BasePoint, TKomp::Negative, TKomp::Reverse,
                    TKomp::ResolutionLabel, TKomp::MachineUnit})
        setShown(k, true);
    Q_EMIT fanucNumbersShown(false);

    // Also sets the value back to 1, so that a unit typed for another format does not go on
    // working from a hidden edit.
    auto hideMachineUnit = [this] {
        setShown(TKomp::ResolutionLabel, false);
        setShown(TKomp::MachineUnit, false);
        setValue(TKomp::MachineUnit, 1.0);
    };
    // Leaves the new list without a choice; the axis is picked after the switch, in one place for
    // all formats.
    auto axisList = [this](const QStringList& l) {
        setShown(TKomp::AxisLabel, true);
        setShown(TKomp::Axis, true);
        setEnabledState(TKomp::AxisLabel, true);
        setEnabledState(TKomp::Axis, true);
        setItems(TKomp::Axis, l, -1);
    };
    const QStringList fidia = listOf(OS_FIDIA_STRING);
    switch (F(f)) {
    case F::_linear:
    case F::_incremental:
    case F::_linear_simple:
    case F::_incremental_simple:
        setEnabledState(TKomp::ErrorUnitGroup, true);
        setShown(TKomp::ErrorUnitGroup, true);
        setShown(TKomp::AbsoluteValue, true);
        // Again by enum order: of these four only the two _simple formats go without a machine
        // unit.
        if (f >= int(F::_linear_simple))
            hideMachineUnit();
        break;
    case F::_siemens:
        for (TKomp k : {TKomp::System, TKomp::SystemLabel, TKomp::TypLabel, TKomp::SiemensTyp, TKomp::AliasLabel,
                        TKomp::AxisAlias})
            setShown(k, true);
        hideMachineUnit();
        axisList(numbered(QStringLiteral("AX"), 1, 40));
        // The reset has hidden this panel, but the type chosen earlier stands, so an 840c still
        // selected has to bring it back.
        setShown(TKomp::S840cPanel, itemText(TKomp::SiemensTyp) == QLatin1String("840c"));
        break;
    case F::_siemens_cec:
        for (TKomp k : {TKomp::CecAxis, TKomp::CecAxisHorizontal, TKomp::CecAxisVertical})
            setItems(k, numbered(QStringLiteral("AX"), 1, 40), 0);
        showPage(TKompPage::SiemensCEC);
        break;
    case F::_hp:
        hideMachineUnit();
        break;
    case F::_fanuc:
        for (TKomp k : {TKomp::TypLabel, TKomp::FanucTyp, TKomp::OffsetLabel, TKomp::FanucOffset}) {
            setShown(k, true);
            setEnabledState(k, true);
        }
        // The common reset does not touch this tick, so it carries over to the next format unless
        // that one sets it itself, as Heidenhain does.
        setChecked(TKomp::Negative, true);
        axisList(numbered(QString(), 1, 8));
        // The parameter numbers show only after a change of the control
        // family; setting the panel up again (leaving the offset edit, say)
        // strips them, as the common reset above did.
        break;
    case F::_heidenhain:
        setShown(TKomp::TypLabel, true);
        setShown(TKomp::Negative, true);
        setChecked(TKomp::Negative, false);
        // Unticked through reverseBox before the box is hidden, so that the base-point list
        // returns to the measured order together with it.
        reverseBox(false);
        setShown(TKomp::Reverse, false);
        hideMachineUnit();
        setShown(TKomp::HeidenhainTyp, true);
        setIndex(TKomp::HeidenhainTyp, 0);
        axisList(listOf(OS_HEIDENHAIN_STRING));
        break;
    case F::_heidenhain_cross:
        showPage(TKompPage::HHCross);
        break;
    case F::_renishaw:
        setEnabledState(TKomp::BasePoint, false);
        setEnabledState(TKomp::Reverse, false);
        hideMachineUnit();
        break;
    case F::_fidia:
    case F::_Willtec:
        hideMachineUnit();
        axisList(fidia);
        break;
    case F::_boschrexroth:
        hideMachineUnit();
        axisList(numbered(QString(), 1, 64));
        break;
    case F::_osai:
        // The OSAI writer reads the error unit and "Absolute value".
        hideMachineUnit();
        setEnabledState(TKomp::ErrorUnitGroup, true);
        setShown(TKomp::ErrorUnitGroup, true);
        setShown(TKomp::AbsoluteValue, true);
        axisList(numbered(QString(), 1, 8));
        break;
    case F::_ucc2:
        showPage(TKompPage::UCC2);
        break;
    case F::_HuoXingNo1:
        axisList(fidia);
        break;
    case F::_fagor:
        setShown(TKomp::AbsoluteValue, true);
        axisList(fidia);
        break;
    case F::_deltaTau:
        // Chosen anew the three texts start empty; set up again for the
        // same format ("Update", the error unit) they and their hand edits
        // stay while they are still what the writer gives.
        if (m_formatClearHack != f)
            m_files.clear();
        showPage(TKompPage::DeltaTau);
        break;
    case F::_wdt:
        showPage(TKompPage::None);
        break;
    case F::_mefi:
        setShown(TKomp::AbsoluteValue, true);
        break;
    case F::_Mitsubishi:
        // Its own base-point list; the machine unit, sign and reverse box of
        // the general page stay, as its writer reads them.
        setShown(TKomp::MitsubishiPanel, true);
        setShown(TKomp::BasePointLabel, false);
        setShown(TKomp::BasePoint, false);
        break;
    case F::_deltaChinaAbsolute:
    case F::_deltaChinaIncrement:
        hideMachineUnit();
        setShown(TKomp::AbsoluteValue, true);
        break;
    }

    // The axis choice stays when the same format is set up again.
    const int n = int(items(TKomp::Axis).size());
    // Entry 4 of a 40-axis list stays 4 when the same format is set up again. A choice beyond the
    // new list falls to the first entry, another format starts at the first entry, and a format
    // without axes gets -1.
    if (f == m_formatClearHack)
        setIndex(TKomp::Axis, osPrzed < n ? osPrzed : (n > 0 ? 0 : -1));
    else
        setIndex(TKomp::Axis, n > 0 ? 0 : -1);
    // Updated last, since the Delta Tau case and the axis choice above both compare with the
    // format set up before.
    m_formatClearHack = f;
}

// ---------------------------------------------------------------- operator events

void TTabelaKompensacjiController::chosen(TKomp k, int i)
{
    // Compared before the new index is stored; the default branch needs it so that picking the
    // same entry again writes nothing.
    const bool changed = m_index[std::size_t(k)] != i;
    // Only stored, with no signal: the choice came from the control, which shows it already.
    m_index[std::size_t(k)] = i;
    switch (k) {
    case TKomp::Format:
    case TKomp::BasePoint:
    case TKomp::System:
    case TKomp::Table1:
    case TKomp::Table2:
    case TKomp::TableHorizontal:
    case TKomp::TableVertical:
    case TKomp::CecAxis:
    case TKomp::CecAxisHorizontal:
    case TKomp::CecAxisVertical:
    case TKomp::HHMainBasePoint:
        // Passes true, so a choice here may write the Delta Tau texts anew; the axis lists below
        // pass false and leave them to the check.
        ParametryFormatComboBoxChange(true);
        break;
    case TKomp::Axis:
    case TKomp::HHMainAxis:
    case TKomp::HHAux1Axis:
    case TKomp::HHAux2Axis:
        ParametryFormatComboBoxChange(false);
        break;
    case TKomp::SiemensTyp:
    case TKomp::FanucTyp:
    case TKomp::HeidenhainTyp:
        SiemensTypComboBoxChange();
        break;
    default:
        // The UCC2, Mitsubishi and Delta Tau choices: the text follows them.
        if (changed)
            ParametryFormatComboBoxChange(false);
        break;
    }
}

void TTabelaKompensacjiController::checked(TKomp k, bool on)
{
    switch (k) {
    case TKomp::Reverse:
        // reverseBox stores the tick itself and does nothing when the state is already the same.
        // Setting m_checked here first, as the other cases do, would keep the base-point list from
        // turning.
        reverseBox(on);
        OdwrocPunktyCheckBoxClick();
        break;
    case TKomp::AbsoluteValue:
        m_checked[std::size_t(k)] = on;
        ParametryFormatComboBoxChange(true);
        break;
    case TKomp::Negative:
    case TKomp::HHMainNegative:
    case TKomp::HHAux1Negative:
    case TKomp::HHAux2Negative:
        m_checked[std::size_t(k)] = on;
        ParametryFormatComboBoxChange(false);
        break;
    case TKomp::CecUnidirectional:
        m_checked[std::size_t(k)] = on;
        // The second table can be chosen only while the unidirectional box is off.
        setEnabledState(TKomp::Table2, !on);
        ParametryFormatComboBoxChange(false);
        break;
    case TKomp::StepRadio:
    case TKomp::PointCountRadio:
        // The event of the button going off is ignored. The one going on sets both flags, so
        // exactly one of them is true and the resampling is worked out once per change.
        if (on) {
            m_checked[std::size_t(TKomp::StepRadio)] = k == TKomp::StepRadio;
            m_checked[std::size_t(TKomp::PointCountRadio)] = k == TKomp::PointCountRadio;
            agreeResampling();
        }
        break;
    default:
        m_checked[std::size_t(k)] = on;
        break;
    }
}

void TTabelaKompensacjiController::confirmed(TKomp k, double v)
{
    // Leaving an edit untouched writes nothing anew (hand edits stay).
    const bool changed = m_value[std::size_t(k)] != v;
    m_value[std::size_t(k)] = v;
    switch (k) {
    case TKomp::MachineUnit:
    case TKomp::S840cAxis:
    case TKomp::S840cMS:
    case TKomp::S840cValue:
    case TKomp::S840cOffset:
        ParametryFormatComboBoxChange(false);
        break;
    case TKomp::FanucOffset:
        // The panel is set up again along with the text, which also takes the Fanuc parameter
        // numbers off.
        m_formatDanych = 255;
        ParametryFormatComboBoxChange(false);
        break;
    case TKomp::StartPoint:
    case TKomp::EndPoint:
    case TKomp::Step:
    case TKomp::PointCount:
        agreeResampling();
        break;
    case TKomp::MitsubishiFirstPoint: {
        // The position is kept, not the number: with three points, a first point changed from 1 to
        // 5 turns 1, 2, 3 into 5, 6, 7, and a choice at index 1 moves from 2 to 6.
        const int kept = index(TKomp::MitsubishiBasePoint);
        QStringList numbers;
        for (int i = 0; i < m_curves.Srednia.Count(); ++i)
            numbers << QString::number(int(std::trunc(v)) + i);
        setItems(TKomp::MitsubishiBasePoint, numbers, kept);
        if (changed)
            ParametryFormatComboBoxChange(false);
        break;
    }
    default:
        // The UCC2, Mitsubishi and Delta Tau numbers: the text follows them.
        if (changed)
            ParametryFormatComboBoxChange(false);
        break;
    }
}

void TTabelaKompensacjiController::textEdited(TKomp k, const QString& t)
{
    m_text[std::size_t(k)] = t;
    // The axis alias is the one text that triggers a refresh; any other is just stored.
    if (k == TKomp::AxisAlias)
        ParametryFormatComboBoxChange(false);
}

void TTabelaKompensacjiController::clicked(TKomp k)
{
    switch (k) {
    case TKomp::Save: ZapisButtonClick(); break;
    case TKomp::Print: DrukujButtonClick(); break;
    case TKomp::Preview: PodgladButtonClick(); break;
    case TKomp::Close: ZamknijButtonClick(); break;
    case TKomp::Update: UpdateDataButtonClick(); break;
    case TKomp::DeltaTauRefresh:
    // These buttons pass true, which is how the operator gets Delta Tau texts written again after
    // a change of settings.
    case TKomp::CecRefresh: ParametryFormatComboBoxChange(true); break;
    case TKomp::MitsubishiRefresh:
        m_formatDanych = 255;
        ParametryFormatComboBoxChange(false);
        break;
    case TKomp::S840cCalc: Siemens840cCalcButtonClick(); break;
    default: break;
    }
}

void TTabelaKompensacjiController::TabelaKompensacjiTabControlChange(int tab)
{
    m_tab = tab;
    const int f = index(TKomp::Format);
    // The texts of a multi-file format keep their hand edits across tabs.
    if (multiFile(f)) {
        // A tab without a text, as before the first writing or after a refusal, shows an empty
        // memo.
        showMemo(tab >= 0 && tab < int(m_files.size()) ? m_files[std::size_t(tab)].lines : QStringList());
        return;
    }
    // A single-text format keeps nothing per tab, so its table is written anew and edits made in
    // the memo are lost.
    ParametryFormatComboBoxChange(false);
}

void TTabelaKompensacjiController::TabelaKompensacjiMemoChange(const QString& text)
{
    m_memo = TypedLines(text);
    // The edit goes into the text of the current tab and leaves m_written alone, so
    // keepDeltaTauTexts still takes the texts as current. For a single-text format the edit lives
    // in m_memo until the next writing.
    if (multiFile(index(TKomp::Format)) && m_tab >= 0 && m_tab < int(m_files.size()))
        m_files[std::size_t(m_tab)].lines = m_memo;
}

void TTabelaKompensacjiController::Siemens840cCalcButtonClick()
{
    try {
        // The value found goes into its edit first, so that the refresh below writes the table
        // with it.
        setValue(TKomp::S840cValue, Siemens840cBestCompensationValue(input(), options()));
    } catch (const CompensationError& e) {
        qCInfo(zylApp) << "840c compensation value refused:" << e.what();
        refused(QString::fromUtf8(e.what()));
        setEnabledState(TKomp::Save, false);
        return;
    }
    ParametryFormatComboBoxChange(false);
}

void TTabelaKompensacjiController::printListing(bool print)
{
    if (!m_hooks.report)
        return;
    // A refused test (its reason on screen) or a text not written yet: an
    // empty page is no table, the operator is told instead.
    const bool pusty = std::all_of(m_memo.cbegin(), m_memo.cend(), [](const QString& l) { return l.trimmed().isEmpty(); });
    if (!m_hasTable || pusty) {
        NothingToPrint();
        return;
    }
    // No second print while one is under way.
    setEnabledState(TKomp::Print, false);
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    const bool ok = m_hooks.report(print, m_memo);
    setEnabledState(TKomp::Print, true);
    if (!ok)
        ShowError(WithSaveReason(L("ErrDrukTab", "Error while printing the table.")));
}

void TTabelaKompensacjiController::DrukujButtonClick()
{
    // Print and preview share one path; the flag alone tells the report hook which is wanted.
    printListing(true);
}

void TTabelaKompensacjiController::PodgladButtonClick()
{
    printListing(false);
}

void TTabelaKompensacjiController::ZamknijButtonClick()
{
    // Only asks for the window to close; the main window's curves are given back in FormDestroy.
    Q_EMIT closeRequested();
}

} // namespace zyl
