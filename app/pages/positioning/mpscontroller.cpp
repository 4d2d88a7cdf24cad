/*
 * Runs the three-axis MPS measurement: entering it, choosing an axis, starting that axis through a
 * hook, and drawing, saving and loading the result. The axes' data live in the form's CyklX, CyklY
 * and CyklZ; kept here are the chosen axis, the picture built from them, the shown directions and
 * a flag for unsaved axes. A fresh entry, a return from an axis and a loaded file go through
 * MPSStart, which draws once all three axes hold data. What the page shows is sent out as signals.
 */
#include "app/pages/positioning/mpscontroller.h"

#include "app/borrowedsettings.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/pagefiles.h"
#include "app/shellquestions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "core/readrefusal.h"
#include "link/signalthread.h"
#include "measure/positioning/pointstore.h"

#include <QtCore/QFileInfo>

#include <cmath>
#include <cstdlib>

namespace zyl {

// Distance of (xp, yp) from the endless line through the two points, cut to a whole number: |py -
// s * px| / sqrt(s * s + 1) with s the slope. For the line from the origin to (70, 30) and the
// point (70, 0) that is 30 / 1.088 = 27.57, so 27. A point beyond either end is measured to the
// line, not to the nearer end.
int odleglosc(int x1, int y1, int x2, int y2, int xp, int yp)
{
    const double dx = double(x2) - x1;
    const double px = double(xp) - x1;
    const double py = double(yp) - y1;
    // A vertical line has no slope; the distance is the horizontal offset alone, and the division
    // below would be by zero.
    if (dx == 0.0)
        return int(std::fabs(px));
    const double s = (double(y2) - y1) / dx;
    return int(std::fabs(py - s * px) / std::sqrt(s * s + 1.0));
}

// Gives the axis, 1 to 3, whose line passes closest to a point relative to the origin. For (60,
// -20) the distances are 1, 42 and 60, so axis 1. A tie keeps the lower number, as the comparison
// is strict; the origin itself gives axis 1.
int MpsNearestAxis(int xp, int yp)
{
    // The arrows of axes 1, 2, 3 seen from the origin.
    constexpr int kierunki[3][2] = {{70, -25}, {70, 30}, {0, 90}};
    int najlepsza = 1;
    int minimum = 9999999;
    for (int os = 0; os < 3; ++os) {
        const int d = odleglosc(0, 0, kierunki[os][0], kierunki[os][1], xp, yp);
        if (d < minimum) {
            minimum = d;
            najlepsza = os + 1;
        }
    }
    return najlepsza;
}

TMPSController::TMPSController(TMainForm& form, QObject* parent) : QObject(parent), m_form(form)
{
    // Fills in the default hooks, so both can be called before a page sets its own.
    setHooks({});
}

TMPSController::~TMPSController() = default;

// An empty hook is replaced by its default, so callers never test for one. The whole set is
// replaced: a hook left out here goes back to the default, not to the one set before.
void TMPSController::setHooks(TMPSPageHooks hooks)
{
    if (!hooks.linearStart)
        hooks.linearStart = [this] {
            if (auto* menu = m_form.pageOf<TMenuPage>())
                menu->Kliknij(TMenuKlawisz::Liniowe);
        };
    if (!hooks.save)
        hooks.save = [this] {
            // File/Save works on the page on screen: the MPS page must be it.
            if (m_form.activePage() != m_form.page(TPage::Mps))
                m_form.ChangeMeasurementPage(TPage::Mps);
            return m_form.Pliki().ZapiszMenuItemClick(nullptr);
        };
    m_hooks = std::move(hooks);
}

TMpsStores TMPSController::stores() const
{
    return TMpsStores{m_form.CyklX, m_form.CyklY, m_form.CyklZ};
}

// ---------------------------------------------------------------- stores

void TMPSController::PomiarMPSKasuj(int nr_osi)
{
    // The prefix reaches the free function; the plain name would find this member and call it
    // without end.
    zyl::PomiarMPSKasuj(stores(), nr_osi);
}

bool TMPSController::Is_PomiarMPS_OK(int nr_osi) const
{
    return zyl::Is_PomiarMPS_OK(m_form.CyklX, m_form.CyklY, m_form.CyklZ, nr_osi);
}

// ---------------------------------------------------------------- entering and the page

void TMPSController::MPSBitBtnClick()
{
    TMainForm& f = m_form;
    if (Is_Pomiar_Start.load())
        return;
    // Nothing is cleared before the operator agreed to lose it: the
    // positioning runs first, then MPS axes not saved.
    if (Is_PomiarPozycjonowanie_OK(f.Cykl) && !f.Is_Zapisane) {
        if (TPage* poz = f.page(TPage::Positioning); poz && !poz->SavedCheck())
            return;
    }
    if (m_niezapisane && (Is_PomiarMPS_OK(0) || Is_PomiarMPS_OK(1) || Is_PomiarMPS_OK(2))) {
        if (!Is_MPSZapis_OK())
            return;
    }
    // From here on the old axes are gone. The file name is cleared before MPSStart so that the
    // title reads "untitled".
    f.Is_MPS = true;
    PomiarMPSKasuj(-1);
    m_niezapisane = false;
    f.Pliki().OpenDialog.FileName.clear();
    MPSStart(true);
}

void TMPSController::tytul()
{
    const QString plik = m_form.Pliki().OpenDialog.FileName;
    const QString nazwa = plik.isEmpty() ? L("CapBezNazwy", "untitled") : QFileInfo(plik).fileName();
    SetPageTitle(m_form, TPage::Mps,
                 L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ") + L("CapMPS", "MPS")
                     + QStringLiteral(" - ") + nazwa);
}

void TMPSController::printState()
{
    // Kept as well as emitted, so the state can also be read after the signal has gone out.
    // Printing needs data and no samples being taken.
    m_printEnabled = !Is_Pomiar_Start.load() && Is_PomiarMPS_OK(-1);
    Q_EMIT printButtonsEnabled(m_printEnabled);
}

// With is_reset the page starts clean: axis 1 chosen, no picture, empty chart. Without it, after
// an axis measurement or a file read, the chosen axis stays.
void TMPSController::MPSStart(bool is_reset)
{
    TMainForm& f = m_form;
    f.ChangeMeasurementPage(TPage::Mps);
    tytul();
    printState();
    Typ_Komunikat.store(_brakbledu);
    // Back from an axis measurement: the stores changed unless saved since.
    if (!f.Is_Zapisane && (Is_PomiarMPS_OK(0) || Is_PomiarMPS_OK(1) || Is_PomiarMPS_OK(2)))
        m_niezapisane = true;
    if (is_reset) {
        Q_EMIT sketchReset();
        WybierzOs(1);
        m_picture.reset();
        Q_EMIT chartCleared();
    }
    f.UstawJednostki();
    // The picture needs all three axes; with fewer nothing is drawn here.
    if (Is_PomiarMPS_OK(0) && Is_PomiarMPS_OK(1) && Is_PomiarMPS_OK(2))
        WykresMPSWyswietl(m_doPrzodu, m_doTylu);
    f.UstawMenu();
    f.WyswietlanieStatus();
}

void TMPSController::WybierzOs(int nrosi)
{
    // A number outside 1 to 3 is ignored, which keeps m_os and MPS_os on the same axis.
    if (nrosi < 1 || nrosi > 3)
        return;
    m_os = nrosi;
    MPS_os = nrosi == 1 ? _os_X : nrosi == 2 ? _os_Y : _os_Z;
    Q_EMIT axisShown(nrosi);
}

void TMPSController::MPSWyborOsiChartClick(double x, double y)
{
    // The click is made relative to the sketch's origin, because MpsNearestAxis measures from
    // there.
    const int xp = int(std::trunc(x)) - int(kMpsSketchOriginX);
    const int yp = int(std::trunc(y)) - int(kMpsSketchOriginY);
    WybierzOs(MpsNearestAxis(xp, yp));
}

void TMPSController::MPSPomiarButtonClick()
{
    // The axis is cleared only after the operator agreed to measure it again. An axis without data
    // is started with no question.
    const int os = int(MPS_os);
    if (Is_PomiarMPS_OK(os)) {
        const TMsgAnswer a = messenger().ask(
            TMsgKind::Warning, L("ErrUwag", "Warning"),
            L("InfoPomNadpisz", "The axis has already been measured. Do you want to measure it again?"),
            TMsgButtons::YesNo);
        if (a == TMsgAnswer::No)
            return;
    }
    PomiarMPSKasuj(os);
    m_hooks.linearStart();
}

// True when the axes may be left. One or two measured axes are an unfinished set, so the question
// is whether to leave it; three unsaved axes bring the offer to save. No axes, or three saved
// ones, pass without a question.
bool TMPSController::Is_MPSZapis_OK()
{
    int n = 0;
    for (int os = 0; os < 3; ++os)
        n += Is_PomiarMPS_OK(os) ? 1 : 0;
    if (n == 1 || n == 2) {
        const TMsgAnswer a = messenger().ask(TMsgKind::Warning, L("ErrUwag", "Warning"),
                                             L("InfoAplTrakPom", "A measurement is in progress. Do you want to leave it?"),
                                             TMsgButtons::YesNo);
        return a != TMsgAnswer::No;
    }
    if (n == 3 && !m_form.Is_Zapisane)
        return AskToSaveBeforeLeaving(m_hooks.save);
    return true;
}

void TMPSController::MPSMenuButtonClick()
{
    // A refusal leaves the page, the mode and the unsaved flag as they were.
    if (!Is_MPSZapis_OK())
        return;
    m_form.Is_MPS = false;
    m_niezapisane = false;
    m_form.ChangeMeasurementPage(TPage::Menu);
}

// ---------------------------------------------------------------- picture

void TMPSController::WykresMPSWyswietl(bool doprzodu, bool dotylu)
{
    // Also writes the angles to the memo. UstawJednostki redraws without that, so a change of
    // units does not add the same three lines again.
    drawPicture(doprzodu, dotylu, true);
}

void TMPSController::UstawJednostki()
{
    // Only on this page: a redraw leaves axis 3's means in the window's mean
    // lists, which the positioning page's results read.
    if (m_picture && activePageMeasurementIndex.load() == TPage::Mps)
        drawPicture(m_doPrzodu, m_doTylu, false);
}

void TMPSController::drawPicture(bool doprzodu, bool dotylu, bool memo)
{
    TMainForm& f = m_form;
    try {
        m_picture = MpsBuildPicture(f.CyklX, f.CyklY, f.CyklZ);
    } catch (const std::exception& e) {
        // Axes too long to draw: the chart stays empty rather than the
        // program running out of memory.
        logCaught(zylApp(), "drawing the MPS picture", e);
        // No angles of an older picture stay beside the empty chart either.
        m_picture.reset();
        Q_EMIT chartCleared();
        Q_EMIT sketchReset();
        return;
    }
    // The window's mean lists hold those of axis 3 afterwards.
    f.Srednia = m_picture->means[2][0];
    f.SredniaX = m_picture->means[2][1];
    f.SredniaY = m_picture->means[2][2];
    m_doPrzodu = doprzodu;
    m_doTylu = dotylu;
    // The picture and the directions are stored before the signals go out, so a receiver that asks
    // ReadOut at once gets the new picture.
    Q_EMIT pictureShown(*m_picture);
    Q_EMIT seriesVisible(doprzodu, dotylu);
    const MpsAngles& k = m_picture->angles;
    Q_EMIT anglesShown(k);
    if (!memo)
        return;
    Q_EMIT memoAppended(QStringLiteral("kat xy") + formatGeneral(k.kat_xy));
    Q_EMIT memoAppended(QStringLiteral("kat xz") + formatGeneral(k.kat_xz));
    Q_EMIT memoAppended(QStringLiteral("kat yz") + formatGeneral(k.kat_yz));
}

// Stores the choice and draws nothing; WyswietlDoPrzoduCheckBoxClick applies it and so has to be
// called afterwards.
void TMPSController::setDirections(bool doPrzodu, bool doTylu)
{
    m_doPrzodu = doPrzodu;
    m_doTylu = doTylu;
}

void TMPSController::WyswietlDoPrzoduCheckBoxClick()
{
    // A full set is rebuilt and its angles are added to the memo again; an incomplete one has no
    // picture to build, so only the visibility is sent.
    if (Is_PomiarMPS_OK(0) && Is_PomiarMPS_OK(1) && Is_PomiarMPS_OK(2))
        WykresMPSWyswietl(m_doPrzodu, m_doTylu);
    else
        Q_EMIT seriesVisible(m_doPrzodu, m_doTylu);
}

std::optional<TMpsReadOut> TMPSController::ReadOut(int seria, int punkt) const
{
    if (!m_picture || seria < 0 || seria >= int(m_picture->series.size()))
        return std::nullopt;
    // Series 0 and 1 belong to the forward direction, the later ones to the reverse. A series
    // whose direction is switched off gives no read-out.
    const bool przod = seria < 2;
    if (przod ? !m_doPrzodu : !m_doTylu)
        return std::nullopt;
    const auto& s = m_picture->series[std::size_t(seria)];
    if (punkt < 0 || punkt >= int(s.size()))
        return std::nullopt;
    // The mark text is the point's index triple; an index outside the faces
    // finds nothing rather than reading beyond the table.
    const std::optional<TIntPoint3d> idx = TextToWsp(s[std::size_t(punkt)].mark);
    if (!idx)
        return std::nullopt;
    // The text comes from the point table of the series' own direction, found by the index triple,
    // not from the drawn coordinates.
    const std::optional<MpsPoint3> p = (przod ? m_picture->forward : m_picture->reverse).at(*idx);
    if (!p)
        return std::nullopt;
    const QChar sep = decimalSeparator();
    TMpsReadOut r;
    r.text = formatFixed(p->x, 2, 8, sep) + QStringLiteral(", ") + formatFixed(p->y, 2, 8, sep) + QStringLiteral(", ")
             + formatFixed(p->z, 2, 8, sep);
    r.colour = przod ? QColor(Qt::blue) : QColor(Qt::red);
    return r;
}

// ---------------------------------------------------------------- files and menu

bool TMPSController::MPSZapisPlik(const QString& nazwa_plik)
{
    // Has to live past FinishDataFile, whose error message asks for the reason of the failed
    // write.
    TSaveReason route;
    TMainForm& f = m_form;
    bool ok = false;
    try {
        ok = MpsZapisz(f.CyklX, f.CyklY, f.CyklZ, nazwa_plik, f.Dane_Maszyna);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "saving an MPS file", e);
        ok = false;
    }
    // On failure the unsaved flag stays set, so leaving the page still asks about the axes.
    if (!FinishDataFile(f, ok, f.Lista_Pliki_MPS, nazwa_plik, TDataFileStep::Write))
        return false;
    m_niezapisane = false;
    tytul();
    f.UstawMenu();
    return true;
}

bool TMPSController::MPSOdczytajPlik(const QString& nazwa_plik)
{
    TMainForm& f = m_form;
    std::optional<TMpsReadResult> r;
    try {
        r = MpsOdczytaj(nazwa_plik);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading an MPS file", e);
        RefuseFileRead(nazwa_plik, e);
        r.reset();
    }
    if (!r) {
        // All or nothing: the axes on screen stay until a file is read whole.
        ShowReadError();
        return false;
    }
    // The file has been read whole by now, so the three axes, the machine data and the start point
    // are replaced together.
    f.CyklX.Assign(r->axes[0]);
    f.CyklY.Assign(r->axes[1]);
    f.CyklZ.Assign(r->axes[2]);
    f.Dane_Maszyna = r->daneMaszyna;
    f.Punkty = r->Punkty;
    Dystans_Punkt_Startowy.store(r->punktStartowy);
    if (auto* poz = f.pageOf<TPositioningPage>())
        poz->controller().setMeasurementType(r->transverse ? 1 : 0);
    // Both flags are settled before MPSStart, which would mark the axes as unsaved if Is_Zapisane
    // were still false.
    f.Is_Zapisane = true;
    m_niezapisane = false;
    f.DodajPlikDoListy(f.Lista_Pliki_MPS, nazwa_plik);
    MPSStart(false);
    return true;
}

TRecentFileList* TMPSController::RecentList()
{
    return &m_form.Lista_Pliki_MPS;
}

void TMPSController::UstawMenu()
{
    TMainForm& f = m_form;
    // Everything goes off first, then this page's items are switched by name; an item not listed
    // below stays off.
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    // Saving and printing need data and an idle head, so they are off while samples are taken even
    // if an axis is complete.
    const bool dane = idle && Is_PomiarMPS_OK(-1);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("PlikMenuItem", true);
    on("OtworzMenuItem", idle);
    on("ZapiszMenuItem", dane);
    on("ZapiszJakoMenuItem", dane);
    on("DrukujMenuItem", dane);
    on("PodgladWydrukuMenuItem", dane);
    on("KoniecMenuItem", true);
    on("EdycjaMenuItem", true);
    on("DaneMaszynyMenuItem", idle);
    on("KonfiguracjaMenuItem", idle);
    on("PomocMenuItem", true);
    on("OProgramieMenuItem", idle);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_MPS);
    // The page's print buttons follow the same condition as the menu's print items, so both are
    // refreshed together.
    printState();
}

} // namespace zyl
