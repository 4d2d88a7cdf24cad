/*
 * Runs the flatness page in its modes: a surface levelled from separately measured lines, or two
 * axes compared for parallelism or squareness. Entering a mode sets the shared flags and the
 * method, clears the stored runs and then shows the page through MapaPlaskosciStart or
 * SquarenessStart. For a map, the runs in Cykl are levelled into m_levelling and reduced to
 * m_figures, which the read-outs and the report then use. The mode is the global
 * typ_pomiaru_rownoleglosc, so it has to be set before the selector, title or print state is
 * built. Other pages are reached through m_hooks, and the view learns of changes through signals.
 */
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/shellquestions.h"

#include "app/borrowedsettings.h"
#include "app/compensation/straightnesscompensation.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/reports/reportresults_straightness.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "core/textformat.h"
#include "link/meteothread.h"
#include "measure/geometry/straightfits.h"

#include <algorithm>
#include <QtCore/QFileInfo>

namespace zyl {

namespace {

// Gives null when the page does not implement IPageCommands; the default hooks test for that and
// then do nothing.
IPageCommands* straightnessPage(TMainForm& f)
{
    return dynamic_cast<IPageCommands*>(f.page(TPage::Straightness));
}

} // namespace

// The place in the returned list is the line's index in Cykl, so the order of the appends matters
// as much as the captions. With the extended envelope and H = V = 3 there are 8 items: D1 and D2
// at 0 and 1, H1 at 2 in row 1, V1 at 5 in row 1 of the right column.
QList<TFlatnessSelectorItem> FlatnessSelectorItems(TMapa_Plaskosci_Metoda metoda, int H, int V,
                                                   TTyp_Pomiar_Rownoleglosc typ, const QString& os)
{
    QList<TFlatnessSelectorItem> out;
    const QString przed = os + QLatin1Char(' ');
    if (IsFrameMode(typ)) {
        // Two lines, one per axis, whatever the flatness method.
        out.append(TFlatnessSelectorItem{przed + QStringLiteral("&1"), 0, 0});
        out.append(TFlatnessSelectorItem{przed + QStringLiteral("&2"), 1, 0});
        return out;
    }
    if (metoda == _mapa_koperta) {
        // Two lines to a row: i = 4 gets the caption 5, column 0 and row 2.
        for (int i = 0; i < 8; ++i)
            out.append(TFlatnessSelectorItem{przed + QStringLiteral("&") + QString::number(i + 1), i % 2, i / 2});
        return out;
    }
    // First row of the grid lines: 0 for a plain grid, 1 when the diagonals take the top row.
    int wiersz = 0;
    if (metoda == _mapa_koperta_rozszerzona) {
        // The diagonals come first in the store.
        out.append(TFlatnessSelectorItem{przed + QStringLiteral("D&1"), 0, 0});
        out.append(TFlatnessSelectorItem{przed + QStringLiteral("D&2"), 1, 0});
        wiersz = 1;
    }
    for (int i = 0; i < H; ++i)
        out.append(TFlatnessSelectorItem{przed + QStringLiteral("H&") + QString::number(i + 1), 0, wiersz + i});
    // The V lines start again at the same row as the H lines, beside them, though their indices
    // follow the last H line.
    for (int j = 0; j < V; ++j)
        out.append(TFlatnessSelectorItem{przed + QStringLiteral("V&") + QString::number(j + 1), 1, wiersz + j});
    return out;
}

TFlatnessController::TFlatnessController(TMainForm& form, QObject* parent) : QObject(parent), m_form(form)
{
    // Fills in the defaults at once, because later code calls hooks such as measureLine without
    // testing them and an empty std::function throws when called.
    setHooks({});
}

TFlatnessController::~TFlatnessController() = default;

// Replaces the whole set: a member left empty gets its default again, even if an earlier call had
// supplied one. chooseAxisFile and chooseFolder have no default here and are stored as given. Some
// defaults capture this controller, so a copy of the hooks must not be used after it is gone.
void TFlatnessController::setHooks(TFlatnessPageHooks hooks)
{
    TMainForm* f = &m_form;
    if (!hooks.measureLine)
        hooks.measureLine = [f](int item) {
            if (IPageCommands* s = straightnessPage(*f))
                s->MeasureMapLine(item);
        };
    if (!hooks.opticsButton)
        hooks.opticsButton = [f](int typ) {
            if (IPageCommands* s = straightnessPage(*f))
                s->SetStraightnessOpticsButton(typ);
        };
    if (!hooks.straightnessMethodChoice)
        hooks.straightnessMethodChoice = [f](bool on) {
            if (IPageCommands* s = straightnessPage(*f))
                s->EnableStraightnessMethodChoice(on);
        };
    if (!hooks.save)
        hooks.save = [f] {
            if (f->activePage() != f->page(TPage::Flatness))
                f->ChangeMeasurementPage(TPage::Flatness);
            return f->Pliki().ZapiszMenuItemClick(nullptr);
        };
    if (!hooks.compensationTable)
        hooks.compensationTable = [f, this] {
            // The two lines as evaluated; the window works on the first.
            TStraightnessCompensationHooks h;
            h.linesPage = true;
            h.runs = [f] {
                // Only the points are copied, into a fresh TCykl, so the window gets its own run
                // list. With one line stored the result has one run, with none it is empty.
                TCykl runs;
                for (int i = 0; i < std::min(2, f->Prostoliniowosc.Count()); ++i)
                    runs.Add().Punkt.Assign(f->Prostoliniowosc[i].Punkt);
                return runs;
            };
            h.lineChoice = [this] {
                return TProstLineChoice{axisView(0).vertical, axisView(1).vertical};
            };
            // The lines come from the axes' files, not from the file opened last.
            h.measurementName = [f, this] {
                // A file loaded into both axes is named once. When neither axis has a file name,
                // or the mode is flatness, the name of the last opened file is used.
                QStringList pliki;
                if (IsFrameMode(typ_pomiaru_rownoleglosc))
                    for (int i = 0; i < 2; ++i)
                        if (!axisView(i).fileName.isEmpty() && !pliki.contains(axisView(i).fileName))
                            pliki << axisView(i).fileName;
                return pliki.isEmpty() ? QFileInfo(f->Pliki().OpenDialog.FileName).fileName()
                                       : pliki.join(QStringLiteral(", "));
            };
            TabelaKompensacjiProstoliniowoscOn(*f, std::move(h));
        };
    m_hooks = std::move(hooks);
}

TTyp_Pomiar_Rownoleglosc TFlatnessController::mode() const
{
    return typ_pomiaru_rownoleglosc;
}

int TFlatnessController::selectedLine() const
{
    return m_form.Cykl_Wyswietlany;
}

// Read from the settings on every call, so the selector, the line names and the levelling follow a
// changed pattern at once, while runs already in Cykl keep their indices.
TFlatnessMapLayout TFlatnessController::layout() const
{
    const TSettingsValues& s = ProgramSettings();
    return {s.Mapa_Plaskosci_Metoda, s.Mapa_Plaskosci_Liczba_Poziomych, s.Mapa_Plaskosci_Liczba_Pionowych};
}

TTrueValueOptions TFlatnessController::trueValueOptions() const
{
    TTrueValueOptions o;
    o.metoda = _prost_katowa;
    // Every line with the optics the map's first line was measured with.
    o.typKorekty = m_form.MapaPlaskosciTypKorekty;
    o.znakKorekty = ProstoliniowoscZnakKorekrty.load();
    o.wspOptyki = wspOptykiQV1ZPomiaru;
    o.configuredWspOptyki = m_form.Wsp_Optyki_Katowej;
    o.dlugoscPodstawki = m_form.Dlugosc_Podstawka;
    // A base length of zero or below becomes 100.0 here, whereas dlugoscPodstawki above passes the
    // value on unchanged.
    o.configuredDlugoscPodstawki = m_form.Dlugosc_Podstawka > 0.0 ? m_form.Dlugosc_Podstawka : 100.0;
    return o;
}

// ---------------------------------------------------------------- store

void TFlatnessController::PomiarMapaPlaskosciKasuj(int linia)
{
    TStraightnessStores s{m_form.Cykl, m_form.Prostoliniowosc, m_form.ProstoliniowoscNrPunktu};
    // The zyl:: prefix reaches the free function; without it the name would find this method,
    // which takes no stores.
    zyl::PomiarMapaPlaskosciKasuj(s, linia);
}

bool TFlatnessController::Is_PomiarMapaPlaskosci_OK() const
{
    return zyl::Is_PomiarMapaPlaskosci_OK(m_form.Cykl);
}

// ---------------------------------------------------------------- entering

void TFlatnessController::MenuMapaPlaskosciBitBtnClick()
{
    TMainForm& f = m_form;
    TSettingsValues& s = ProgramSettings();
    ++s.Statystyki.Plaskosc;
    ReleaseSquareness();
    f.Prostoliniowosc_Mapa_Plaskosci = true;
    s.Prostoliniowosc_Metoda = _prost_katowa;
    Typ_Pomiar.store(_kat);
    m_methods = {L("InfoKatowa", "Angular")};
    m_methodIndex = 0;
    Q_EMIT methodsShown(m_methods, 0, false);
    f.Is_Mapa_Plaskosci = true;
    typ_pomiaru_rownoleglosc = _plaskosc;
    PomiarMapaPlaskosciKasuj(-1);
    // A new map is measured with the coefficient configured now; the file
    // it is saved to keeps that one. Its first line may bring others.
    wspOptykiQV1ZPomiaru = f.Wsp_Optyki_Katowej;
    f.MapaPlaskosciTypKorekty = 3;
    f.Cykl_Wyswietlany = 0;
    // An empty map has nothing to lose, so leaving it straight away asks no question.
    f.Is_Zapisane = true;
    f.Pliki().OpenDialog.FileName.clear();
    m_plikMapy.clear();
    Q_EMIT compensationButton(false, false);
    ZerujMeteoMinMax();
    MapaPlaskosciStart(true);
}

void TFlatnessController::RownolegloscBitBtnClick()
{
    enterSquarenessMode(_rownoleglosc);
}

// Shared entry of the two frame modes; typ must be one of them. It sets the mode before
// UkladProstopadlosci and SquarenessStart, since both read it from the global.
void TFlatnessController::enterSquarenessMode(TTyp_Pomiar_Rownoleglosc typ)
{
    TMainForm& f = m_form;
    TSettingsValues& s = ProgramSettings();
    if (typ == _rownoleglosc)
        ++s.Statystyki.Rownoleglosc;
    f.Prostoliniowosc_Mapa_Plaskosci = true;
    typ_pomiaru_rownoleglosc = typ;
    int wybrana = 0;
    // Wollaston is kept if it was chosen before; any other method turns into 3D. After a flatness
    // map, which sets the angular method, the list therefore opens on 3D, index 1.
    if (s.Prostoliniowosc_Metoda != _prost_wollaston) {
        Typ_Pomiar.store(_dystans);
        s.Prostoliniowosc_Metoda = _prost_3d;
        wybrana = 1;
    }
    UstawMetodyProstopadlosci({L("InfoWoll", "Wollaston"), L("Info3D", "3D")}, wybrana);
    f.Is_Mapa_Plaskosci = true;
    PomiarMapaPlaskosciKasuj(-1);
    f.Cykl_Wyswietlany = 0;
    f.Is_Zapisane = true;
    // Keeps the folder and drops the file, so /runs/a.dt6 becomes /runs/. The closing slash
    // matters: with it the absolutePath call in SquarenessStart returns this folder and not its
    // parent.
    QString& plik = f.Pliki().OpenDialog.FileName;
    if (!plik.isEmpty())
        plik = QFileInfo(plik).absolutePath() + QLatin1Char('/');
    m_plikMapy.clear();
    f.ChangeMeasurementPage(TPage::Flatness);
    UkladProstopadlosci();
    Q_EMIT compensationButton(typ == _prostopadlosc, false);
    SquarenessStart();
}

// The captions are kept because MapaPlaskosciComboBoxChange recognises a method by its text. They
// must come from the same L keys as there, or choosing one changes no setting.
void TFlatnessController::UstawMetodyProstopadlosci(const QStringList& metody, int wybrana)
{
    m_methods = metody;
    m_methodIndex = wybrana;
    Q_EMIT methodsShown(metody, wybrana, true);
}

// Needs the mode set beforehand, as the selector is built from it. The measure button is hidden
// because the axes are loaded from files and not measured from this page.
void TFlatnessController::UkladProstopadlosci()
{
    buildSelector();
    Q_EMIT modeShown(int(typ_pomiaru_rownoleglosc));
    Q_EMIT measureButtonShown(false);
    Q_EMIT compensationButton(typ_pomiaru_rownoleglosc == _prostopadlosc, m_compensationEnabled);
}

void TFlatnessController::SquarenessStart()
{
    resetSquareness();
    // A new pair has no file yet, whichever entry started it.
    m_plikMapy.clear();
    // The folder is settled on the first start only and survives later ones, so a folder already
    // in use stays listed. Without an opened file it falls back to Katalog_Prostoliniowosc.
    if (m_folder.isEmpty()) {
        const QString plik = m_form.Pliki().OpenDialog.FileName;
        m_folder = plik.isEmpty() ? m_form.Katalog_Prostoliniowosc : QFileInfo(plik).absolutePath();
    }
    listFolder();
    tytul();
    Wylicz(true);
    UstawMenu();
}

void TFlatnessController::tytul()
{
    // Both an empty path and one that ends in a slash have no file name, and both are titled as
    // untitled.
    const QString nazwa = QFileInfo(m_plikMapy).fileName().isEmpty() ? L("CapBezNazwy", "untitled")
                                                                     : QFileInfo(m_plikMapy).fileName();
    QString tryb;
    switch (typ_pomiaru_rownoleglosc) {
    case _rownoleglosc:
        tryb = L("CapRownolegl", "Parallelism");
        break;
    case _prostopadlosc:
        tryb = L("CapProstopadl", "Squareness");
        break;
    default:
        tryb = L("CapMapPlas", "Flatness");
        break;
    }
    SetPageTitle(m_form, TPage::Flatness,
                 L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + tryb + QStringLiteral(" - ") + nazwa);
}

// Nothing can be printed while a measurement runs. The frame modes need a valid result, but
// flatness asks about the runs and not m_levelling.ok, so a map that could not be levelled can
// still be printed with the lines it has.
void TFlatnessController::printState()
{
    if (IsFrameMode(typ_pomiaru_rownoleglosc))
        m_printEnabled = m_wynik.ok && !Is_Pomiar_Start.load();
    else
        m_printEnabled = !Is_Pomiar_Start.load() && Is_PomiarMapaPlaskosci_OK();
    Q_EMIT printButtonsEnabled(m_printEnabled);
}

// Shows the page again for the current mode. With is_reset false the selector buttons stay as they
// are, which lets a click on one of them come through here; with true they are rebuilt from the
// settings.
void TFlatnessController::MapaPlaskosciStart(bool is_reset)
{
    TMainForm& f = m_form;
    if (typ_pomiaru_rownoleglosc == _brak)
        typ_pomiaru_rownoleglosc = _plaskosc;
    const bool plaskosc = typ_pomiaru_rownoleglosc == _plaskosc;
    f.ChangeMeasurementPage(TPage::Flatness);
    tytul();
    Q_EMIT modeShown(int(typ_pomiaru_rownoleglosc));
    Q_EMIT measureButtonShown(plaskosc);
    Typ_Komunikat.store(_brakbledu);
    if (is_reset || m_selector.isEmpty())
        buildSelector();
    f.UstawJednostki();
    Q_EMIT unitsChanged();
    if (plaskosc) {
        // The straightness page measures the next line with the map's optics.
        if (ProgramSettings().Prostoliniowosc_Metoda == _prost_katowa) {
            ProstoliniowoscTypKorekty.store(f.MapaPlaskosciTypKorekty);
            m_hooks.opticsButton(f.MapaPlaskosciTypKorekty);
        }
        rebuildStraightnessCopies();
        // The order counts: levelling a map names the missing lines with the help of the copies
        // made just above, and readOuts formats the figures that this call leaves behind.
        levelAndDraw();
        readOuts();
        Q_EMIT sketchShown(FlatnessMapPatternFromProgramState(), f.Cykl_Wyswietlany);
    } else {
        Wylicz(true);
    }
    // Comes after the evaluation, because in the frame modes it reads the result in m_wynik.
    printState();
    UstawMenu();
    f.WyswietlanieStatus();
}

// Only a changed flatness pattern throws the lines away, since their indices would no longer fit
// it. The frame modes have two fixed lines whatever the pattern, so their runs are kept.
void TFlatnessController::MapaPlaskosciKoniecKonfiguracja(bool is_reset)
{
    if (is_reset && typ_pomiaru_rownoleglosc == _plaskosc)
        MenuMapaPlaskosciBitBtnClick();
    else
        MapaPlaskosciStart(true);
}

void TFlatnessController::buildSelector()
{
    const TFlatnessMapLayout u = layout();
    m_selector = FlatnessSelectorItems(u.metoda, u.H, u.V, typ_pomiaru_rownoleglosc, L("InfoOs", "Axis"));
    if (m_form.Cykl_Wyswietlany < 0 || m_form.Cykl_Wyswietlany >= m_selector.size())
        m_form.Cykl_Wyswietlany = 0;
    Q_EMIT selectorBuilt(m_selector);
    Q_EMIT selectorChecked(m_form.Cykl_Wyswietlany);
}

// Fills Prostoliniowosc from the runs in Cykl, line by line under the same index. The store only
// grows here; entries beyond the count of Cykl are left as they are.
void TFlatnessController::rebuildStraightnessCopies()
{
    TMainForm& f = m_form;
    const TTrueValueOptions o = trueValueOptions();
    while (f.Prostoliniowosc.Count() < f.Cykl.Count())
        f.Prostoliniowosc.Add();
    for (int i = 0; i < f.Cykl.Count(); ++i) {
        const TPunkt& zrodlo = f.Cykl[i].Punkt;
        TPunkt prawdziwe;
        // The conversion works on a copy, so the run in Cykl stays as measured and this method can
        // run again without correcting a value twice.
        prawdziwe.Assign(zrodlo);
        WyliczPrawdziweWartosciProstoliniowosci(zrodlo, prawdziwe, o);
        // Needed only as output arguments; the two values are not used afterwards.
        double a = 0.0;
        double b = 0.0;
        ProstoliniowoscMPK(prawdziwe, f.Prostoliniowosc[i].Punkt, a, b);
    }
}

void TFlatnessController::levelAndDraw()
{
    TFlatnessMapInput in;
    in.uklad = layout();
    in.trueValues = trueValueOptions();
    // Levelling and figures share one try, so a failure in either drops both and the figures
    // cannot belong to another map than the one held. The exception ends here and the page goes
    // on.
    try {
        m_levelling = LevelFlatnessMap(m_form.Cykl, in);
        m_figures = FlatnessMapFigures(m_levelling, in.uklad.metoda);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "levelling the flatness map", e);
        m_levelling = TFlatnessMapLevelling{};
        m_figures.reset();
    }
    // A new or incomplete map shows nothing of an earlier one, and says why.
    if (m_levelling.ok) {
        m_niepelnaText.clear();
        m_form.Mapa_Plaskosci.Assign(m_levelling.mapa);
        Q_EMIT mapShown(m_levelling, m_form.Cykl_Wyswietlany);
    } else {
        m_niepelnaText = L("InfoMapaNiepelna", "The map is not drawn: it needs every line of its pattern, measured and levelled.");
        const QStringList brak = missingLines();
        // The fault is put into words only when no line is missing; otherwise the list of
        // unmeasured lines is the reason shown.
        const QString dlaczego = brak.isEmpty() ? FlatnessMapFaultText(m_levelling.fault, patternLineNames()) : QString();
        if (!brak.isEmpty())
            m_niepelnaText += QStringLiteral("\n\n") + L("InfoLinieNiezmierzone", "Lines not measured") + QStringLiteral(": ")
                              + brak.join(QStringLiteral(", "));
        else if (!dlaczego.isEmpty())
            m_niepelnaText += QStringLiteral("\n\n") + dlaczego;
        qCInfo(zylApp) << "flatness map not levelled:" << m_levelling.why.c_str();
        m_form.Mapa_Plaskosci.Clear();
        Q_EMIT mapCleared(m_niepelnaText);
    }
}

// Uses the selector's own list so that the names keep its order. The axis word is left empty and
// the shortcut mark and leading space are removed: " H&1" becomes "H1". The flatness type is
// passed in every mode, so the names are those of the map's pattern.
QStringList TFlatnessController::patternLineNames() const
{
    const TFlatnessMapLayout u = layout();
    QStringList nazwy;
    for (const TFlatnessSelectorItem& i : FlatnessSelectorItems(u.metoda, u.H, u.V, _plaskosc, QString()))
        nazwy << QString(i.caption).remove(QLatin1Char('&')).trimmed();
    return nazwy;
}

QStringList TFlatnessController::missingLines() const
{
    const TFlatnessMapLayout u = layout();
    const QStringList nazwy = patternLineNames();
    QStringList brak;
    // The smaller of the two counts keeps every index inside the list of names.
    const int n = std::min<int>(FlatnessMapLineCount(u), nazwy.size());
    for (int i = 0; i < n; ++i) {
        // A line counts as measured when its run holds points and its copy exists in
        // Prostoliniowosc, so rebuildStraightnessCopies has to run first. An envelope with only
        // its first three lines filled gives 4 to 8 as missing.
        const bool zmierzona = i < m_form.Cykl.Count() && !m_form.Cykl[i].Punkt.isEmpty() && i < m_form.Prostoliniowosc.Count();
        if (!zmierzona)
            brak << nazwy[i];
    }
    return brak;
}

QString FlatnessMapFaultText(const TFlatnessMapFaultInfo& b, const QStringList& lineNames)
{
    const auto nazwa = [&lineNames](int i) {
        // An index without a name is shown as a number counted from 1: with 8 names, index 9 reads
        // 10.
        return i >= 0 && i < lineNames.size() ? lineNames[i] : QString::number(i + 1);
    };
    switch (b.kind) {
    case TFlatnessMapFault::Layout:
        return L("InfoMapaUklad", "The pattern of the map is not usable: its line counts must lie between 3 and 50.");
    case TFlatnessMapFault::FewPoints:
        return FormatTextV(L("InfoMapaLiniaMaloPunktow", "Line %s has %d points; a line of this map needs at least %d."),
                           nazwa(b.linia), b.punkty, b.wymagane);
    case TFlatnessMapFault::PointCount:
        // For this fault wymagane is the point count of the line compared with, whereas for
        // FewPoints it is the least number allowed.
        return FormatTextV(L("InfoMapaLiniaPunkty",
                             "Line %s has %d points, line %s %d: the lines of one direction need as many points each."),
                           nazwa(b.linia), b.punkty, nazwa(b.wzorzec), b.wymagane);
    case TFlatnessMapFault::NoLength:
        return FormatTextV(L("InfoMapaLiniaDlugosc", "Line %s has no length: its points lie at one position."), nazwa(b.linia));
    case TFlatnessMapFault::NotPlaced:
        return FormatTextV(L("InfoMapaLiniaPolozenie", "Line %s cannot be placed between the lines it joins."), nazwa(b.linia));
    case TFlatnessMapFault::Diagonal:
        return FormatTextV(L("InfoMapaPrzekatna", "Diagonal %s does not reach the corner that the sides of the map give."),
                           nazwa(b.linia));
    // These two give an empty text, and levelAndDraw then adds no reason to its message.
    case TFlatnessMapFault::None:
    case TFlatnessMapFault::Other:
        break;
    }
    return {};
}

// Only shows again what is already evaluated. A map that is not levelled gets its read-outs alone,
// and an axis without a profile is skipped.
void TFlatnessController::UstawJednostki()
{
    if (typ_pomiaru_rownoleglosc == _plaskosc) {
        if (m_levelling.ok)
            Q_EMIT mapShown(m_levelling, m_form.Cykl_Wyswietlany);
        readOuts();
        return;
    }
    for (std::size_t i = 0; i < m_profil.size(); ++i)
        if (m_profil[i].Count() > 0)
            Q_EMIT axisShown(int(i), m_axisView[i], true);
}

void TFlatnessController::readOuts()
{
    const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
    const QString jedn = DystUnitText(u);
    // A missing value is written as dashes, so an absent figure cannot be mistaken for zero.
    auto tekst = [&](std::optional<double> v) { return v ? DystToStr(u, *v) : QStringLiteral("---"); };
    const bool koperta = layout().metoda == _mapa_koperta;
    const bool plaskosc = typ_pomiaru_rownoleglosc == _plaskosc && m_form.Is_Mapa_Plaskosci;
    std::optional<double> elew;
    if (m_figures)
        elew = koperta ? m_figures->minimumZone : std::optional<double>(m_figures->elewacja);
    const std::optional<double> sigma = centreClosure();
    // The envelope shows its minimum zone as the error; the other methods show the elevation.
    m_elewacjaText = (koperta ? L("InfoBlad", "Error") : L("InfoElew", "Elevation")) + QStringLiteral(": ") + tekst(elew)
                     + QStringLiteral(" ") + jedn + QStringLiteral("  ");
    // The centre closure of lines 2, 4, 7 and 8, whatever the method.
    m_sigmaText = plaskosc ? QString::fromUtf8("\u03B4: ") + tekst(sigma) + QStringLiteral(" ") + jedn : QString();
    Q_EMIT readOutsShown(m_elewacjaText, m_sigmaText);
}

std::optional<double> TFlatnessController::centreClosure() const
{
    if (!m_figures || !m_levelling.ok)
        return std::nullopt;
    // The closure found with the figures comes first; if they hold none, it is computed from the
    // levelled map.
    return m_figures->sigma ? m_figures->sigma : MapaPlaskosciSigma(m_levelling.mapa);
}

// ---------------------------------------------------------------- operator

void TFlatnessController::MapaPlaskosciParametryMapaRadioButtonClick(int linia)
{
    // The selector is disabled while the page is redrawn, so no second line can be picked halfway.
    // An index outside the selector leaves the selection alone, but the page is still redrawn.
    Q_EMIT selectorEnabled(false);
    if (linia >= 0 && linia < m_selector.size())
        m_form.Cykl_Wyswietlany = linia;
    MapaPlaskosciStart(false);
    Q_EMIT selectorEnabled(true);
}

void TFlatnessController::MapaPlaskosciPomiarButtonClick()
{
    if (typ_pomiaru_rownoleglosc != _plaskosc)
        return;
    m_form.Prostoliniowosc_Mapa_Plaskosci = true;
    m_hooks.measureLine(0);
}

// True means the page may be left. With nothing unsaved, or without a map that passes
// Is_PomiarMapaPlaskosci_OK, it says so without asking; otherwise the operator's answer and the
// save hook decide.
bool TFlatnessController::Is_MapaPlaskosciZapis_OK()
{
    if (!Is_PomiarMapaPlaskosci_OK() || m_form.Is_Zapisane)
        return true;
    return AskToSaveBeforeLeaving(m_hooks.save);
}

// No state changes until both tests have passed, so a running measurement or a refused question
// leaves the page as it was. The mode flags are cleared before the menu page is shown.
void TFlatnessController::MapaPlaskosciMenuButtonClick()
{
    if (Is_Pomiar_Start.load())
        return;
    if (!Is_MapaPlaskosciZapis_OK())
        return;
    TMainForm& f = m_form;
    m_hooks.straightnessMethodChoice(IsTiltorConnected.load());
    f.Is_Mapa_Plaskosci = false;
    ReleaseSquareness();
    typ_pomiaru_rownoleglosc = _brak;
    f.Prostoliniowosc_Mapa_Plaskosci = false;
    f.ChangeMeasurementPage(TPage::Menu);
}

void TFlatnessController::MapaPlaskosciComboBoxChange(int index)
{
    // A combo box without a selection reports -1, which is ignored here.
    if (index < 0 || index >= m_methods.size())
        return;
    m_methodIndex = index;
    TSettingsValues& s = ProgramSettings();
    const QString tekst = m_methods.at(index);
    // Compared by caption and not by index, as the list differs between the modes. The angular
    // caption matches neither branch, so it leaves the settings untouched.
    if (tekst == L("Info3D", "3D")) {
        s.Prostoliniowosc_Metoda = _prost_3d;
        Typ_Pomiar.store(_dystans);
    } else if (tekst == L("InfoWoll", "Wollaston")) {
        s.Prostoliniowosc_Metoda = _prost_wollaston;
        Typ_Pomiar.store(_wollaston);
        // Wollaston lines have their vertical deviation only.
        m_axisView[0].vertical = m_axisView[1].vertical = true;
    } else {
        return;
    }
    if (IsFrameMode(typ_pomiaru_rownoleglosc))
        Wylicz(true);
}

void TFlatnessController::MapaPlaskosciTabelaKompensacjiButtonClick()
{
    if (m_hooks.compensationTable && m_compensationEnabled)
        m_hooks.compensationTable();
}

// ---------------------------------------------------------------- report

QString TFlatnessController::reportTitle() const
{
    switch (typ_pomiaru_rownoleglosc) {
    case _rownoleglosc:
        return L("InfoWykRownleg", "Parallelism");
    case _prostopadlosc:
        return L("InfoWykProstopad", "Squareness");
    default:
        return L("InfoWykMapPlas", "Flatness map");
    }
}

// Fills the fields common to all modes, then those of the current one; in _brak only the common
// ones are set.
TReportSource TFlatnessController::ReportSource(int strona) const
{
    TReportSource s;
    s.page = strona;
    s.machine = m_form.Dane_Maszyna;
    s.parallelismKind = typ_pomiaru_rownoleglosc;
    // These are pointers into the form's stores and not copies, so the source must be used before
    // the runs are cleared or replaced.
    s.runs = &m_form.Cykl;
    s.straightnessRuns = &m_form.Prostoliniowosc;
    s.straightnessOfFlatness = m_form.Prostoliniowosc_Mapa_Plaskosci;
    s.positionUnit = TypDystansUnit(_typ_dystans, false);
    s.deviationUnit = TypDystansUnit(_typ_odchylka, false);
    switch (typ_pomiaru_rownoleglosc) {
    case _plaskosc: {
        // The figures as the page shows them under the map.
        if (m_form.Is_Mapa_Plaskosci) {
            const TFlatnessMapLayout u = layout();
            const bool koperta = u.metoda == _mapa_koperta;
            std::optional<double> wartosc;
            if (m_figures)
                wartosc = koperta ? m_figures->minimumZone : std::optional<double>(m_figures->elewacja);
            // A map not levelled prints the lines it has and names those
            // it lacks.
            if (!m_levelling.ok) {
                const QStringList nazwy = patternLineNames();
                const QStringList brak = missingLines();
                const int n = std::min<int>(FlatnessMapLineCount(u), nazwy.size());
                for (int i = 0; i < n; ++i)
                    if (!brak.contains(nazwy[i])) {
                        s.flatnessLines << i;
                        s.flatnessLineNames << nazwy[i];
                    }
                s.flatnessMissingLines = brak;
            }
            // Has to follow the block above, since the list of missing lines is passed on to the
            // results.
            s.results[0] = FlatnessMapResults(koperta, wartosc, centreClosure(), s.deviationUnit, s.flatnessMissingLines);
        }
        // The table's heights in the deviation unit, its axes in the
        // position unit, as the page's units show them.
        if (m_levelling.ok) {
            const TFlatnessReportTable t = PrepareFlatnessTable(m_levelling, m_form.Cykl_Wyswietlany);
            for (double x : t.xs)
                s.flatnessX << DystToDystUnit(s.positionUnit, x);
            for (double z : t.zs)
                s.flatnessY << DystToDystUnit(s.positionUnit, z);
            // One row of cells for each x, with one value for each z: 3 x positions and 5 z
            // positions give 3 rows of 5.
            for (std::size_t xi = 0; xi < t.xs.size(); ++xi) {
                QList<double> wiersz;
                for (std::size_t zi = 0; zi < t.zs.size(); ++zi) {
                    const double v = t.at(int(xi), int(zi));
                    // The marker for a cell without a point is passed on unconverted; scaled to
                    // another unit it would no longer compare equal to the constant.
                    wiersz << (v == kFlatnessTableNoPoint ? kFlatnessTableNoPoint : DystToDystUnit(s.deviationUnit, v));
                }
                s.flatnessCells << wiersz;
            }
        }
        break;
    }
    case _rownoleglosc:
    case _prostopadlosc:
        s.normText = QStringLiteral("ISO 230-1:2014");
        // Each axis page names its own file; the pages about both name both.
        if (m_axisMachine[0] || m_axisMachine[1]) {
            QList<const TDane_Maszyna*> pliki;
            for (std::size_t i = 0; i < 2; ++i) {
                s.chartMachines[i] = m_axisMachine[i];
                s.chartFiles[i] = m_axisView[i].fileName;
                if (m_axisMachine[i])
                    pliki << &*m_axisMachine[i];
            }
            // Only the axes that hold a record are passed, together with the form's record.
            s.machine = ReportSharedRecord(pliki, s.machine);
        }
        // The table's two lines are the two axes: each says its axis and file.
        for (std::size_t i = 0; i < 2; ++i) {
            QStringList opis;
            if (m_axisMachine[i] && !m_axisMachine[i]->Os.trimmed().isEmpty())
                opis << L("RaportOs", "Axis") + QStringLiteral(": ") + m_axisMachine[i]->Os.trimmed();
            if (!m_axisView[i].fileName.isEmpty())
                opis << m_axisView[i].fileName;
            // With both parts known and 5 runs averaged, the name reads like "Axis: X, a.dt4 (Mean
            // of series 1 to 5)". A count of 0 or 1 adds no bracket.
            QString nazwa = opis.join(QStringLiteral(", "));
            // The line is the mean of the file's runs, not a run of it.
            if (m_axisView[i].runs > 1)
                nazwa += QStringLiteral(" (")
                         + L("RaportSredniaSerii", "Mean of series %1 to %2")
                               .arg(QStringLiteral("1"), QString::number(m_axisView[i].runs))
                         + QLatin1Char(')');
            // Appended for both axes even when the name is empty, so that the position in the list
            // stays the axis number.
            s.seriesNames << nazwa;
        }
        s.results[0] = SquarenessAngleResults(m_angleText);
        // Adds to results[0], so it must come after the assignment above, which would otherwise
        // overwrite the statistics. The fit named is the one chosen on the page.
        AppendStraightnessStatistics(s.results[0], m_fit == 1 ? _prost_najmniejszych_kwadratow : _prost_punktow_koncowych);
        break;
    default:
        break;
    }
    return s;
}

} // namespace zyl
