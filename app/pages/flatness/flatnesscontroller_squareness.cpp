// Page 10 in its parallelism and squareness modes: one straightness file
// per axis averaged into a profile, the planes, the fit, the bands, and the
// result of the one evaluation (measure/straightness/squareness.h).

#include "app/pages/flatness/flatnesscontroller.h"

#include "app/log.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/readrefusal.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace zyl {

namespace {

// A mode other than parallelism comes out as squareness, so Wylicz has a kind to evaluate with
// even when the page is in neither frame mode.
TSquarenessKind kindOf(TTyp_Pomiar_Rownoleglosc typ)
{
    return typ == _rownoleglosc ? TSquarenessKind::Parallelism : TSquarenessKind::Squareness;
}

} // namespace

// Lists the folder's dt4 files, whatever the case of the suffix. A folder that is empty text or
// does not exist gives an empty list, not an error.
QList<TSquarenessFileEntry> SquarenessFolderFiles(const QString& folder, int sortColumn, bool descending)
{
    QList<TSquarenessFileEntry> out;
    // QDir takes an empty path as the current directory, so without this check the program's own
    // working folder would be listed.
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Readable))
        if (fi.suffix().compare(QStringLiteral("dt4"), Qt::CaseInsensitive) == 0)
            out.append({fi.absoluteFilePath(), fi.fileName(), fi.lastModified()});
    // Column 1 sorts by the time of change, any other by name without regard to case. Entries with
    // equal keys stay in the order the directory gave them.
    std::stable_sort(out.begin(), out.end(), [sortColumn](const TSquarenessFileEntry& a, const TSquarenessFileEntry& b) {
        if (sortColumn == 1)
            return a.modified < b.modified;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // Reversing the ascending list turns ties round as well, so the descending list is its exact
    // mirror.
    if (descending)
        std::reverse(out.begin(), out.end());
    return out;
}

// Empties both axes, the result and the fit, but announces only the fit. The axes and the result
// on screen change with the next Wylicz.
void TFlatnessController::resetSquareness()
{
    for (std::size_t i = 0; i < 2; ++i) {
        m_profil[i].Clear();
        m_band[i].reset();
        m_axisView[i] = TSquarenessAxisView{};
        m_axisMachine[i].reset();
    }
    m_fit = 0;
    m_wynik = TSquarenessResult{};
    m_angleText = QStringLiteral("---");
    m_compensationEnabled = false;
    Q_EMIT fitShown(0);
}

// Call this before new lines go into the stores, as MapaPlaskosciOdczytDanych does: in a frame
// mode it clears Cykl and Prostoliniowosc and would wipe them. In the map mode the stores are left
// alone.
void TFlatnessController::ReleaseSquareness()
{
    const bool bylaRama = IsFrameMode(typ_pomiaru_rownoleglosc);
    resetSquareness();
    if (!bylaRama)
        return;
    // The window's straightness stores go back to their empty shape.
    TMainForm& f = m_form;
    f.Cykl.Clear();
    f.Prostoliniowosc.Clear();
    for (int i = 0; i < 16; ++i)
        f.Prostoliniowosc.Add();
    f.ProstoliniowoscNrPunktu.Clear();
}

void TFlatnessController::listFolder()
{
    m_pliki = SquarenessFolderFiles(m_folder, m_sortColumn, m_sortDescending);
    Q_EMIT fileListShown(m_folder, m_pliki, m_sortColumn, m_sortDescending);
}

// A missing chooser, a cancelled choice or a folder that does not exist keeps the present folder
// and its list.
void TFlatnessController::FileMgrSelectFolderButtonClick()
{
    if (!m_hooks.chooseFolder)
        return;
    const QString wybrany = m_hooks.chooseFolder(m_folder);
    if (wybrany.isEmpty() || !QDir(wybrany).exists())
        return;
    m_folder = wybrany;
    listFolder();
}

// A second click on the same column turns the direction round, while a change of column keeps it:
// from names descending, a click on column 1 gives times descending.
void TFlatnessController::FileMgrListViewColumnClick(int column)
{
    if (column == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    else
        m_sortColumn = column == 1 ? 1 : 0;
    listFolder();
}

// Fills one axis from a straightness file and returns true only when the axis took it. Cancelling
// empties the axis, whereas a refused file leaves it as it was. A path given by the caller skips
// the chooser.
bool TFlatnessController::OsNazwaPlikuButtonClick(int axis, const QString& path)
{
    if (axis < 0 || axis > 1)
        return false;
    const auto a = std::size_t(axis);
    // The field names the file the axis holds: none until one is taken.
    auto oproznij = [this, a] {
        m_profil[a].Clear();
        m_band[a].reset();
        m_axisView[a].fileName.clear();
        m_axisView[a].runs = 0;
        m_axisMachine[a].reset();
    };
    QString plik = path;
    if (plik.isEmpty() && m_hooks.chooseAxisFile)
        plik = m_hooks.chooseAxisFile(axis);
    if (plik.isEmpty()) {
        // Cancelled: the axis is left empty.
        oproznij();
        Wylicz(true);
        return false;
    }
    TStraightnessFileContent tresc;
    bool ok = false;
    try {
        ok = ProstoliniowoscOdczytPlik(plik, m_form.Wsp_Optyki_Katowej, tresc);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading an axis file", e);
        ok = RefuseFileRead(plik, e);
    }
    // Angular and pitch/yaw lines hold angles, not the deviation of an axis.
    const bool katowy = tresc.dane.metoda && (*tresc.dane.metoda == _prost_katowa || *tresc.dane.metoda == _prost_pitch);
    // A reason is set here only if the read itself succeeded; after a failed read, the one already
    // recorded is shown.
    if (!ok || katowy || tresc.runs.Count() == 0) {
        if (ok)
            RefuseFileRead(plik, katowy ? L("ErrOsPlikKatowy", "The file holds angles, not the deviations of an axis.")
                                        : L("ErrPlikBezProfilu", "The file holds no run of two points or more."));
        ShowReadError();
        // A refused file changes nothing: the axis keeps what it held.
        return false;
    }
    // The old contents go only now, when the file has passed every check.
    oproznij();
    m_axisView[a].fileName = QFileInfo(plik).fileName();
    m_axisView[a].runs = tresc.runs.Count();
    TSettingsValues& s = ProgramSettings();
    // A file that names no method leaves the setting as it is, and the plane choice below then
    // follows that setting.
    if (tresc.dane.metoda)
        s.Prostoliniowosc_Metoda = *tresc.dane.metoda;
    m_axisView[a].planeVisible = s.Prostoliniowosc_Metoda != _prost_wollaston;
    if (!m_axisView[a].planeVisible)
        m_axisView[a].vertical = true;
    m_profil[a] = ProstoliniowoscSredniaOdchylka(tresc.runs);
    // These two hold the axis read last; m_profil and m_axisMachine keep each axis's own.
    m_form.Srednia = m_profil[a];
    m_form.Dane_Maszyna = tresc.header;
    m_axisMachine[a] = tresc.header;
    Wylicz(true);
    return true;
}

void TFlatnessController::OsWyborClick(int axis, bool vertical)
{
    if (axis < 0 || axis > 1)
        return;
    m_axisView[std::size_t(axis)].vertical = vertical;
    Wylicz(true);
}

// Sets the flags only: the result follows at the next Wylicz.
void TFlatnessController::UstawOsiePionowe(bool pionowe)
{
    m_axisView[0].vertical = pionowe;
    m_axisView[1].vertical = pionowe;
}

void TFlatnessController::RodzajStatystykiClick(int fit)
{
    m_fit = fit == 1 ? 1 : 0;
    Q_EMIT fitShown(m_fit);
    Wylicz(true);
}

void TFlatnessController::BandReleased(int axis, double od, double do_)
{
    if (axis < 0 || axis > 1)
        return;
    // Wylicz must run without refresh here, since a refresh would drop the band just stored.
    m_band[std::size_t(axis)] = std::make_pair(od, do_);
    Wylicz(false);
}

// Expects the pair already in Cykl, with its machine data and straightness method set, because all
// three are read from there.
void TFlatnessController::takeSquarenessPair(const QString& nazwa)
{
    resetSquareness();
    // A stored pair is evaluated by least squares, whatever fit the frame
    // showed when it was saved; the operator may choose the end points after.
    m_fit = 1;
    Q_EMIT fitShown(m_fit);
    const TCykl& c = m_form.Cykl;
    const bool wollaston = ProgramSettings().Prostoliniowosc_Metoda == _prost_wollaston;
    for (int i = 0; i < 2; ++i) {
        // The lines are copied out before Wylicz, which clears Cykl and refills it from the
        // profiles. A file with a single line leaves the second profile empty, so no pair is
        // evaluated into the stores.
        if (i < c.Count())
            m_profil[std::size_t(i)].Assign(c[i].Punkt);
        m_axisView[std::size_t(i)].fileName = nazwa;
        // One file holds both axes.
        m_axisMachine[std::size_t(i)] = m_form.Dane_Maszyna;
        m_axisView[std::size_t(i)].planeVisible = !wollaston;
    }
    Wylicz(true);
}

// Evaluates both axes afresh from their profiles, planes, bands and fit, then announces the
// outcome. With refresh the bands of both axes are dropped, even if only one axis changed.
void TFlatnessController::Wylicz(bool refresh)
{
    TMainForm& f = m_form;
    const TTyp_Pomiar_Rownoleglosc typ = typ_pomiaru_rownoleglosc;
    std::array<TPunkt, 2> punkty;
    for (std::size_t i = 0; i < 2; ++i) {
        if (refresh)
            m_band[i].reset();
        // The band narrows only the copy handed to the evaluation. The profile stays whole, so a
        // wider band later finds its points again.
        punkty[i] = m_band[i] ? PointsInBand(m_profil[i], m_band[i]->first, m_band[i]->second) : m_profil[i];
    }
    TSquarenessOptions o;
    o.kind = kindOf(typ);
    o.fit = m_fit == 1 ? TSquarenessFit::LeastSquares : TSquarenessFit::EndPoints;
    o.firstVertical = m_axisView[0].vertical;
    o.secondVertical = m_axisView[1].vertical;
    o.bladWzorca = f.Blad_Wzorca;
    m_wynik = EvaluateSquareness(punkty[0], punkty[1], o);

    const QString nach = L("InfoKatNach", "Slope") + QStringLiteral(": ");
    for (std::size_t i = 0; i < 2; ++i) {
        TSquarenessAxisView& v = m_axisView[i];
        const TSquarenessAxisResult& r = m_wynik.axes[i];
        v.residual = r.residual;
        v.slopeText = nach;
        // The slope shown is the one in the axis's chosen plane; an axis without points or without
        // a fit shows dashes.
        if (m_profil[i].Count() > 0 && r.fitted)
            v.slopeText += formatFixed(r.slope(v.vertical), 2, 5, decimalSeparator()) + QStringLiteral(" ") + DystUnitText(_asec);
        else
            v.slopeText += QStringLiteral("---");
        Q_EMIT axisShown(int(i), v, refresh);
    }

    m_compensationEnabled = false;
    // With only one profile the stores keep what they held, and the compensation stays disabled.
    if (m_profil[0].Count() > 0 && m_profil[1].Count() > 0) {
        // What the page saves, prints and hands to the compensation table.
        f.Cykl.Clear();
        f.Prostoliniowosc.Clear();
        for (std::size_t i = 0; i < 2; ++i) {
            // Cykl takes the whole profiles and Prostoliniowosc the residuals of the fit, in axis
            // order.
            f.Cykl.Add().Punkt.Assign(m_profil[i]);
            f.Prostoliniowosc.Add().Punkt.Assign(m_wynik.axes[i].residual);
        }
        f.ProstoliniowoscNrPunktu.Assign(f.Prostoliniowosc);
        m_compensationEnabled = m_wynik.ok && Is_PomiarMapaPlaskosci_OK();
    }
    m_angleText = SquarenessResultText(m_wynik, o.kind, DystUnitText(_asec), decimalSeparator());
    // Without a result the sketch stays empty: a measured line at 90° would
    // read as an answer.
    Q_EMIT resultShown(m_angleText, m_wynik.ok ? SquarenessSketch(o.kind, m_wynik.umPerM) : TSquarenessSketch{}, o.kind);
    // The first flag is true for squareness alone; the second also needs a valid result and an
    // installed compensation table hook.
    Q_EMIT compensationButton(typ == _prostopadlosc, m_compensationEnabled && bool(m_hooks.compensationTable));
    printState();
}

} // namespace zyl
