/*
 * Carries out the menu commands, the menu page's buttons and several page controls.
 * ConnectMenuCommands creates the commands object, loads the check marks from the settings and
 * wires the actions to it. A toggle has two entries: a Click method that flips the mark and then
 * applies it, for calls from code, and an Apply method for menu clicks, where Qt has already
 * flipped the mark. Effects reach the pages through IPageCommands or the positioning controller,
 * and absent pages are skipped. A hook that is set in m_hooks runs in place of the built-in
 * dialog.
 */
#include "app/menucommands.h"
#include "app/log.h"

#include "app/borrowedsettings.h"
#include "app/compensation/compensationform.h"
#include "app/dialogs/pathdialogs.h"
#include "app/compensation/straightnesscompensation.h"
#include "app/dialogs/onoffprogram.h"
#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/picturelibrary.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/headlink.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "measure/positioning/pointstore.h"
#include "measure/straightness/straighteval.h"
#include "ui/controls/extstringgrid.h"
#include "ui/dialogs/danemaszyna.h"
#include "ui/dialogs/danemaszynablad.h"
#include "ui/dialogs/punkty.h"
#include "ui/dialogs/smalldialogs.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <utility>

namespace zyl {

namespace {

// Items that toggle their own check mark.
constexpr const char* kSwitches[] = {
    "KorekcjaWartosciMenuItem", "StopCyklMenuItem",       "AutomatycznaZmianaZnakuMenuItem",
    "KasujNajazdMenuItem",      "PokazPiktogramMenuItem", "TabelaOdchylekMenuItem",
    "TabelaWartosciMenuItem",   "WszystkieCykleMenuItem", "PredkoscSredniaMenuItem",
    "WykresCzasowyMenuItem",    "PozycjaKursorMenuItem",
};

// Check marks kept in the settings store.
struct TZnacznikUstawien {
    // Object name as given in buildMenu; a name that differs from it is silently skipped in both
    // directions.
    const char* nazwa;
    // A pointer to member lets one table serve both ways: MenuFromSettings reads the field and
    // MenuToSettings writes it.
    bool TSettingsValues::*pole;
};
// Within a radio group the order of the rows counts. If the settings had both
// AutomatyczneZaliczenieMenuItem and ReczneZaliczenieMenuItem on, the later row would be applied
// last and its mark would win.
constexpr TZnacznikUstawien kSettingMarkers[] = {
    {"StopCyklMenuItem", &TSettingsValues::StopCyklMenuItem},
    {"KorekcjaWartosciMenuItem", &TSettingsValues::KorekcjaWartosciMenuItem},
    {"AutomatycznaZmianaZnakuMenuItem", &TSettingsValues::AutomatycznaZmianaZnakuMenuItem},
    {"KasujNajazdMenuItem", &TSettingsValues::KasujNajazdMenuItem},
    {"AutomatyczneZaliczenieMenuItem", &TSettingsValues::AutomatyczneZaliczenieMenuItem},
    {"CzasoweZaliczenieMenuItem", &TSettingsValues::CzasoweZaliczenieMenuItem},
    {"ReczneZaliczenieMenuItem", &TSettingsValues::ReczneZaliczenieMenuItem},
    {"PunktyAutomatycznieMenuItem", &TSettingsValues::PunktyAutomatycznieMenuItem},
    {"PunktyListaMenuItem", &TSettingsValues::PunktyListaMenuItem},
    {"PokazPiktogramMenuItem", &TSettingsValues::PokazPiktogramMenuItem},
    {"TabelaOdchylekMenuItem", &TSettingsValues::TabelaOdchylekMenuItem},
    {"TabelaWartosciMenuItem", &TSettingsValues::TabelaWartosciMenuItem},
    {"WszystkieCykleMenuItem", &TSettingsValues::WszystkieCykleMenuItem},
    {"PredkoscSredniaMenuItem", &TSettingsValues::PredkoscSredniaMenuItem},
    {"WykresCzasowyMenuItem", &TSettingsValues::WykresCzasowyMenuItem},
    {"PozycjaKursorMenuItem", &TSettingsValues::PozycjaKursorMenuItem},
};

const QString kObjectName = QStringLiteral("PoleceniaMenu");

// The positioning page's controller, when the window has that page.
TPozycjonowanieController* pozycjonowanie(TMainForm& f)
{
    // Null without a positioning page, so the result has to be tested before use.
    auto* p = f.pageOf<TPositioningPage>();
    return p ? &p->controller() : nullptr;
}

// FFT block lengths offered per method, from exponent 9 on.
const QStringList& czasyFFT(TFFT_Metoda metoda)
{
    // Position i stands for exponent 9 + i: "0.5s" is exponent 9 and "4s" is 12. The lists are
    // static, so the returned reference stays valid after the call.
    static const QStringList pojedynczy{QStringLiteral("0.5s"), QStringLiteral("1s"), QStringLiteral("2s"),
                                        QStringLiteral("4s"),   QStringLiteral("8s"), QStringLiteral("16s")};
    static const QStringList ciagly{QStringLiteral("0.5s"), QStringLiteral("1s"), QStringLiteral("2s")};
    return metoda == _fft_ciagly ? ciagly : pojedynczy;
}

} // namespace


// ---------------------------------------------------------------- the commands object

TMenuCommands::TMenuCommands(TMainForm& form) : QObject(&form), m_form(form)
{
    setObjectName(kObjectName);
    // From here on positioning code can reach isChecked and run through the registered pointer.
    // The form is the QObject parent and deletes this object.
    setPositioningMenu(this);
}

TMenuCommands::~TMenuCommands()
{
    // Cleared only while it still points here, so that destroying an older object does not
    // unregister a newer one.
    if (positioningMenu() == this)
        setPositioningMenu(nullptr);
}

QAction* TMenuCommands::item(const QString& nazwa) const
{
    return m_form.menuItem(nazwa);
}

// An item that does not exist counts as unchecked, so callers need no test of their own.
bool TMenuCommands::zaznaczone(const QString& nazwa) const
{
    const QAction* a = item(nazwa);
    return a && a->isChecked();
}

// setChecked does not emit triggered, so flipping a mark from code does not start the handler
// wired to the item. The caller has to run the matching Apply method itself.
void TMenuCommands::przelacz(const QString& nazwa)
{
    if (QAction* a = item(nazwa)) {
        a->setCheckable(true);
        a->setChecked(!a->isChecked());
    }
}

// In an exclusive group this also takes the mark off the other items. Marking an item that is
// already marked changes nothing, so a click that has moved the mark may pass through here as
// well.
void TMenuCommands::zaznacz(const QString& nazwa)
{
    if (QAction* a = item(nazwa)) {
        a->setCheckable(true);
        a->setChecked(true);
    }
}

// Picks one page from a set: the page on screen if it is listed, otherwise the first listed page
// that takes commands. For Straightness, Straightness3D and StraightnessTable, an active
// Straightness3D is returned itself, while an active Positioning leads to Straightness. Null when
// no listed page qualifies.
IPageCommands* TMenuCommands::strona(std::initializer_list<TPage::Id> numery) const
{
    const int aktywna = activePageMeasurementIndex.load();
    if (std::find(numery.begin(), numery.end(), aktywna) != numery.end()) {
        if (auto* s = dynamic_cast<IPageCommands*>(m_form.page(TPage::Id(aktywna))))
            return s;
    }
    // dynamic_cast of a null pointer gives null, so a page that was not built and a page without
    // the command interface drop out in the same way.
    for (TPage::Id n : numery) {
        if (auto* s = dynamic_cast<IPageCommands*>(m_form.page(n)))
            return s;
    }
    return nullptr;
}

// Unlike strona, this returns every listed page that takes commands, so a change also reaches
// pages that are not on screen. The result may be empty, and a loop over it then does nothing.
std::vector<IPageCommands*> TMenuCommands::strony(std::initializer_list<TPage::Id> numery) const
{
    std::vector<IPageCommands*> wynik;
    for (TPage::Id n : numery) {
        if (auto* s = dynamic_cast<IPageCommands*>(m_form.page(n)))
            wynik.push_back(s);
    }
    return wynik;
}

void TMenuCommands::positioningSigns(bool dostepne) const
{
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->enableSignButtons(dostepne);
}

void TMenuCommands::displayStatus() const
{
    m_form.WyswietlanieStatus();
}

// ---------------------------------------------------------------- Edit

void TMenuCommands::DaneMaszynyMenuItemClick()
{
    // The dialog gets the form's own record to edit, so the old values are copied first.
    // MachineDataEdited compares the two to decide whether the measurement becomes unsaved.
    const TDane_Maszyna przed = m_form.Dane_Maszyna;
    if (m_hooks.DaneMaszynaOn)
        m_hooks.DaneMaszynaOn(m_form.Dane_Maszyna, &m_form);
    else
        DaneMaszynaOn(m_form.Dane_Maszyna, &m_form);
    m_form.MachineDataEdited(przed);
}

void TMenuCommands::DopuszczalneBledyMaszynMenuItemClick()
{
    // The settings supply the norm unless the report page offers one; a negative value from the
    // page means that it has none, and the stored one stays.
    int norma = ProgramSettings().PozycjonowanieRaportNormaComboBox;
    if (const IPageCommands* raport = strona({TPage::PositioningReport});
        raport && raport->PozycjonowanieRaportNorma() >= 0)
        norma = raport->PozycjonowanieRaportNorma();
    const bool zapisane =
        m_hooks.DaneMaszynaBladOn ? m_hooks.DaneMaszynaBladOn(norma, &m_form) : DaneMaszynaBladOn(norma, &m_form);
    // The list is on disk as it is shown: the report may choose from it again.
    if (zapisane)
        m_form.MachineListSaved();
    // The machine list and then the report's results are refreshed whether or not the dialog saved
    // anything.
    WyswietlListeMaszyn();
    if (IPageCommands* s = strona({TPage::PositioningReport}))
        s->PozycjonowanieRaportWyswietlWyniki();
}

void TMenuCommands::TabelaPomiarowMenuItemClick()
{
    const int n = activePageMeasurementIndex.load();
    // The table pages start themselves.
    if (n == TPage::Positioning || n == TPage::PositioningReport || n == TPage::PositioningTable) {
        // The command goes to the table page of the group, whichever of its pages is on screen:
        // from the positioning report it is still PositioningTable that starts. On pages outside
        // both groups the command does nothing.
        if (IPageCommands* s = strona({TPage::PositioningTable}))
            s->PozycjonowanieTabelaPomiarStart();
    } else if (n == TPage::Straightness || n == TPage::Straightness3D || n == TPage::StraightnessTable) {
        if (IPageCommands* s = strona({TPage::StraightnessTable}))
            s->ProstoliniowoscTabelaPomiarStart();
    }
}

void TMenuCommands::PunktyPozycjonowaniaMenuItemClick()
{
    if (m_hooks.PunktyOn)
        m_hooks.PunktyOn();
    else
        PunktyOn();
    displayStatus();
}

void TMenuCommands::DlugoscPodstawkaMenuItemClick()
{
    if (m_hooks.DlugoscPodstawkaOn)
        m_hooks.DlugoscPodstawkaOn();
    else
        DlugoscPodstawkaOn();
    displayStatus();
}

bool TMenuCommands::PrzytnijPomiarMenuItemClick()
{
    // Without a run there is nothing to trim, and Cykl[0] below needs at least one.
    if (m_form.Cykl.Count() < 1)
        return false;
    int poczatek = 0;
    // The suggested range covers the whole first run: 200 points give 0 to 199, and a run without
    // points gives an end of -1.
    int koniec = m_form.Cykl[0].Punkt.Count() - 1;
    if (m_hooks.PrzytnijWynikiOn)
        m_hooks.PrzytnijWynikiOn(poczatek, koniec);
    else
        PrzytnijWynikiOn(poczatek, koniec);
    // Takes the bounds as they stand after the dialog. The FFT or dynamic page on screen is shown
    // again even if this returns false; only the return value tells the caller whether the run was
    // trimmed.
    const bool przyciety = TrimFirstCycle(m_form.Cykl, poczatek, koniec);
    const int n = activePageMeasurementIndex.load();
    if (n == TPage::Fft) {
        if (IPageCommands* s = strona({TPage::Fft}))
            s->FFTPrzegladanie();
    } else if (n == TPage::Dynamic) {
        if (IPageCommands* s = strona({TPage::Dynamic}))
            s->DynamicPrzegladanie();
    }
    return przyciety;
}

// ---------------------------------------------------------------- Measurement

void TMenuCommands::KorekcjaWartosciMenuItemClick()
{
    // The flip has to come first, because ApplyValueCorrection takes its value from the mark and
    // not from an argument. The other Click methods for toggles keep the same order.
    przelacz(QStringLiteral("KorekcjaWartosciMenuItem"));
    ApplyValueCorrection();
}

void TMenuCommands::ApplyValueCorrection()
{
    const bool on = zaznaczone(QStringLiteral("KorekcjaWartosciMenuItem"));
    // The configuration is set even without a positioning page; the controller gets the same value
    // when there is one.
    ActiveConfiguration().setKorekcjaWartosci(on);
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->setValueCorrection(on);
}

void TMenuCommands::StopCyklMenuItemClick()
{
    przelacz(QStringLiteral("StopCyklMenuItem"));
    ApplyStopCycle();
}

void TMenuCommands::ApplyStopCycle()
{
    ActiveConfiguration().setStopAfterEachCycle(zaznaczone(QStringLiteral("StopCyklMenuItem")));
    displayStatus();
}

void TMenuCommands::AutomatycznaZmianaZnakuMenuItemClick()
{
    przelacz(QStringLiteral("AutomatycznaZmianaZnakuMenuItem"));
    ApplyAutomaticSignChange();
}

void TMenuCommands::ApplyAutomaticSignChange()
{
    ActiveConfiguration().setAutomaticSignChange(zaznaczone(QStringLiteral("AutomatycznaZmianaZnakuMenuItem")));
}

void TMenuCommands::KasujNajazdMenuItemClick()
{
    przelacz(QStringLiteral("KasujNajazdMenuItem"));
    ApplyClearApproach();
}

void TMenuCommands::ApplyClearApproach()
{
    const bool kasuj = zaznaczone(QStringLiteral("KasujNajazdMenuItem"));
    // Manual acceptance enables the sign buttons whatever this mark says. Automatic acceptance
    // enables them only while the mark is on, and with timed acceptance they are off.
    positioningSigns((zaznaczone(QStringLiteral("AutomatyczneZaliczenieMenuItem")) && kasuj)
                        || zaznaczone(QStringLiteral("ReczneZaliczenieMenuItem")));
    ActiveConfiguration().setClearApproach(kasuj);
}

namespace {

// The values index kAcceptanceMenuItems and are handed to AcceptanceChosen, so a new order here
// needs the same order in both places.
enum : int { kAcceptAutomatic = 0, kAcceptTimed = 1, kAcceptManual = 2 };

} // namespace

IPageCommands* TMenuCommands::straightnessShown() const
{
    // Only the Straightness page itself counts; on the 3D and table pages the result is null.
    if (activePageMeasurementIndex.load() != TPage::Straightness)
        return nullptr;
    return dynamic_cast<IPageCommands*>(m_form.page(TPage::Straightness));
}

// Common path of the three acceptance choices. `positioning` is true when run acts for the
// positioning code: the choice then goes to the positioning configuration even if the Straightness
// page is on screen.
void TMenuCommands::chooseAcceptance(int metoda, bool positioning)
{
    zaznacz(QString::fromLatin1(kAcceptanceMenuItems[std::size_t(metoda)]));
    // Has to follow the new mark, since it works out from the marks which accept controls are
    // shown.
    ZaliczeniePunktuOn();
    // A straightness pick must not become the positioning configuration's,
    // which the positioning page ticks again on its next entry.
    if (IPageCommands* s = positioning ? nullptr : straightnessShown()) {
        s->AcceptanceChosen(metoda);
    } else if (metoda == kAcceptAutomatic) {
        // The configuration counts differently from the enum above: it receives 1 for automatic
        // and 0 for manual. A timed choice outside the Straightness page changes neither the
        // configuration nor the sign buttons.
        positioningSigns(zaznaczone(QStringLiteral("KasujNajazdMenuItem")));
        ActiveConfiguration().setPointAcceptance(1);
    } else if (metoda == kAcceptManual) {
        positioningSigns(true);
        ActiveConfiguration().setPointAcceptance(0);
    }
    displayStatus();
}

void TMenuCommands::AutomatyczneZaliczenieMenuItemClick()
{
    chooseAcceptance(kAcceptAutomatic, false);
}

void TMenuCommands::KonfiguracjaAZPMenuItemClick()
{
    // The configuration action is not a member of the acceptance group, so choosing it moves no
    // mark by itself. Automatic acceptance is therefore selected here before the optics type is
    // asked for.
    zaznacz(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
    if (IPageCommands* s = straightnessShown())
        s->AcceptanceChosen(kAcceptAutomatic);
    if (IPageCommands* s = strona({TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->ProstoliniowoscUstawTypKorekty();
}

void TMenuCommands::CzasoweZaliczenieMenuItemClick()
{
    chooseAcceptance(kAcceptTimed, false);
}

void TMenuCommands::ReczneZaliczenieMenuItemClick()
{
    chooseAcceptance(kAcceptManual, false);
}

void TMenuCommands::PunktyAutomatycznieMenuItemClick()
{
    zaznacz(QStringLiteral("PunktyAutomatycznieMenuItem"));
    // Called after the mark has moved, so that the page's menu routine finds the new point source.
    m_form.UstawMenu();
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->enableStartPointEdits(true);
    // 0 stands for generated points and 1 for the list. PunktyListaMenuItemClick reads this value
    // to learn which source was in use before a click.
    ActiveConfiguration().setPunkty(0);
    displayStatus();
}

// `odUzytkownika` is true for a menu click, which opens the list dialog, and false when run
// applies the mode from code, where no dialog may appear.
void TMenuCommands::PunktyListaMenuItemClick(bool odUzytkownika)
{
    // The menu has already moved its mark: the configuration still says
    // where the targets came from before the click.
    const bool byloZListy = ActiveConfiguration().Punkty() != 0;
    zaznacz(QStringLiteral("PunktyListaMenuItem"));
    if (odUzytkownika) {
        const bool zastosowane = m_hooks.PunktyOn ? m_hooks.PunktyOn() : PunktyOn();
        // Cancel in the list changes nothing, the target source included.
        if (!zastosowane && !byloZListy) {
            // Coming from generated points, a cancel puts the mark back and leaves before the
            // configuration is touched. If the list was already the source, a cancel goes on below
            // and applies the same source again, so nothing switches.
            zaznacz(QStringLiteral("PunktyAutomatycznieMenuItem"));
            return;
        }
    }
    m_form.UstawMenu();
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->enableStartPointEdits(false);
    ActiveConfiguration().setPunkty(1);
    displayStatus();
}

// ---------------------------------------------------------------- CNC

void TMenuCommands::GenerujTraseMenuItemClick()
{
    const int n = activePageMeasurementIndex.load();
    // The DP and DP3D pages have a path dialog of their own. The hook is chosen by the same test,
    // so a hook for one kind does not replace the other kind's dialog.
    const bool continuous = n == TPage::DP || n == TPage::DP3D;
    if (const auto& dialog = continuous ? m_hooks.DPGcodesOn : m_hooks.GcodesOn)
        dialog();
    else if (continuous)
        DPGcodesOn(m_form);
    else
        GcodesOn(m_form);
}

void TMenuCommands::OnOffCompensationMenuItemClick()
{
    if (m_hooks.OnOffCompensationFormOn)
        m_hooks.OnOffCompensationFormOn();
    else
        zyl::OnOffCompensationFormOn(m_form);
}

void TMenuCommands::TabelaKompensacjiMenuItemClick()
{
    // The straightness pages have a table window of their own.
    const int n = activePageMeasurementIndex.load();
    // Settled before the question is asked, so the window that opens belongs to the page on which
    // the command was given.
    const bool prostoliniowosc =
        n == TPage::Straightness || n == TPage::Straightness3D || n == TPage::StraightnessTable;
    // An empty machine name is taken to mean that no machine data were entered.
    if (m_form.Dane_Maszyna.Nazwa.isEmpty()) {
        const TMsgAnswer a = messenger().ask(
            TMsgKind::Question, WyswietlString(QStringLiteral("InfoPyt"), QStringLiteral("Question")),
            WyswietlString(QStringLiteral("InfoBrakInfoMasz"),
                           QStringLiteral("The machine data have not been entered. Do you want to enter them now?")),
            TMsgButtons::YesNo);
        // Goes through the ordinary command, so data entered here also mark the measurement as
        // unsaved.
        if (a == TMsgAnswer::Yes)
            DaneMaszynyMenuItemClick();
    }
    // The table is offered whatever the answer: the machine data only label it.
    if (!prostoliniowosc) {
        if (m_hooks.TabelaKompensacjiOn)
            m_hooks.TabelaKompensacjiOn();
        else
            zyl::TabelaKompensacjiOn(m_form);
    } else if (m_hooks.TabelaKompensacjiProstoliniowoscOn)
        m_hooks.TabelaKompensacjiProstoliniowoscOn();
    else
        zyl::TabelaKompensacjiProstoliniowoscOn(m_form);
}

// ---------------------------------------------------------------- View

void TMenuCommands::PokazPiktogramMenuItemClick()
{
    przelacz(QStringLiteral("PokazPiktogramMenuItem"));
    ApplyShowPictogram();
}

void TMenuCommands::ApplyShowPictogram()
{
    const bool on = zaznaczone(QStringLiteral("PokazPiktogramMenuItem"));
    // The page number is read once, so the case taken and the page addressed agree even if the
    // index changes meanwhile. Outside DP and DP3D the mark controls the positioning page's
    // pictogram tab.
    switch (const int n = activePageMeasurementIndex.load()) {
    case TPage::DP:
    case TPage::DP3D:
        if (IPageCommands* s = strona({TPage::Id(n)}))
            s->PokazPiktogram(on);
        break;
    default:
        if (TPozycjonowanieController* c = pozycjonowanie(m_form))
            c->showPictogramTab(on);
        break;
    }
}

void TMenuCommands::TabelaOdchylekMenuItemClick()
{
    przelacz(QStringLiteral("TabelaOdchylekMenuItem"));
    ApplyDeviationTable();
}

void TMenuCommands::ApplyDeviationTable()
{
    // The mark is handed to the pages with such grids whether they are on screen or not, so they
    // already agree with the menu when the operator turns to them.
    const bool on = zaznaczone(QStringLiteral("TabelaOdchylekMenuItem"));
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->showDeviationGrids(on);
    // The report shows its grids in its browse view only.
    for (IPageCommands* s :
         strony({TPage::PositioningReport, TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->TabelaOdchylek(on);
}

void TMenuCommands::TabelaWartosciMenuItemClick()
{
    przelacz(QStringLiteral("TabelaWartosciMenuItem"));
    ApplyValueTable();
}

void TMenuCommands::ApplyValueTable()
{
    if (IPageCommands* s = strona({TPage::Velocity}))
        s->TabelaWartosci(zaznaczone(QStringLiteral("TabelaWartosciMenuItem")));
}

void TMenuCommands::WszystkieCykleMenuItemClick()
{
    przelacz(QStringLiteral("WszystkieCykleMenuItem"));
    ApplyAllCycles();
}

void TMenuCommands::ApplyAllCycles()
{
    // The report follows the item's mark itself and redraws while on screen.
}

void TMenuCommands::PredkoscSredniaMenuItemClick()
{
    przelacz(QStringLiteral("PredkoscSredniaMenuItem"));
    ApplyAverageVelocity();
}

void TMenuCommands::ApplyAverageVelocity()
{
    if (IPageCommands* s = strona({TPage::Velocity}))
        s->WykresPredkoscWyswietl(true);
}

void TMenuCommands::WykresCzasowyMenuItemClick()
{
    przelacz(QStringLiteral("WykresCzasowyMenuItem"));
    ApplyTimeChart();
}

void TMenuCommands::ApplyTimeChart()
{
    if (IPageCommands* s = strona({TPage::Fft})) {
        // The mark is passed on before the FFT chart is drawn again, so the redraw comes after the
        // change of view.
        s->WykresCzasowy(zaznaczone(QStringLiteral("WykresCzasowyMenuItem")));
        s->WykresFFTWyswietl(true, false);
    }
}

void TMenuCommands::PozycjaKursorMenuItemClick()
{
    // The charts read the mark when they draw their cursor.
    przelacz(QStringLiteral("PozycjaKursorMenuItem"));
}

// ---------------------------------------------------------------- menu page

void TMenuCommands::DSBitBtnClick()
{
    // Both globals are set before the key is pressed, so that whatever the straightness key starts
    // already finds the dynamic mode chosen.
    ProstoliniowoscMetodaZaliczaniaPunktow = 0;
    DynamicStraightness = true;
    if (auto* menu = m_form.pageOf<TMenuPage>())
        menu->Kliknij(TMenuKlawisz::Prostoliniowosc);
}

bool TMenuCommands::ProstopadloscBitBtnClick()
{
    // Switching to a page that is not built would leave the operator on an
    // empty sheet without a way back.
    IPageCommands* plaskosc = dynamic_cast<IPageCommands*>(m_form.page(TPage::Flatness));
    if (!plaskosc)
        return false;
    TSettingsValues& u = ProgramSettings();

    // Counted only after the test above, so a start that was refused does not appear in the
    // statistics.
    ++u.Statystyki.Prostopadlosc;
    m_form.Prostoliniowosc_Mapa_Plaskosci = true;
    typ_pomiaru_rownoleglosc = _prostopadlosc;
    // Lent while the page is on screen: however it is left, the operator's
    // statistics come back, and never go to the settings file as "none".
    BorrowedSettings(m_form).lend({TPage::Flatness}, u.Prostoliniowosc_Rodzaj_Statystyki, _prost_brak);

    // Index into the two names passed below: 0 for Wollaston, 1 for 3D. A stored method other than
    // Wollaston becomes 3D with distance measurement, because the list offers only these two. The
    // order of the names must match.
    int metoda = 0;
    if (u.Prostoliniowosc_Metoda != _prost_wollaston) {
        Typ_Pomiar = _dystans;
        u.Prostoliniowosc_Metoda = _prost_3d;
        metoda = 1;
    }
    plaskosc->UstawMetodyProstopadlosci({WyswietlString(QStringLiteral("InfoWoll"), QStringLiteral("Wollaston")),
                                         WyswietlString(QStringLiteral("Info3D"), QStringLiteral("3D"))},
                                        metoda);

    m_form.Is_Mapa_Plaskosci = true;
    plaskosc->PomiarMapaPlaskosciKasuj(-1);
    m_form.Cykl_Wyswietlany = 0;
    if (m_hooks.TrimOpenFileName)
        m_hooks.TrimOpenFileName();

    // The modes, the displayed cycle and the file name are prepared before the change of page; the
    // squareness layout and the start follow once the change has been made. The order has to be
    // kept when steps are added.
    m_form.ChangeMeasurementPage(TPage::Flatness);
    plaskosc->UkladProstopadlosci();
    plaskosc->SquarenessStart();
    return true;
}

void TMenuCommands::StrzalkaLewoBitBtnClick()
{
    if (auto* menu = m_form.pageOf<TMenuPage>()) {
        menu->StrzalkaLewoBitBtnClick();
        return;
    }
    // Without a menu page only the index moves. It stops at 0 here and at 8 in the right arrow's
    // method, so it stays within 0 to 8.
    if (m_form.Wyswietlany_Klawisz > 0)
        --m_form.Wyswietlany_Klawisz;
}

void TMenuCommands::StrzalkaPrawoBitBtnClick()
{
    if (auto* menu = m_form.pageOf<TMenuPage>()) {
        menu->StrzalkaPrawoBitBtnClick();
        return;
    }
    if (m_form.Wyswietlany_Klawisz < 8)
        ++m_form.Wyswietlany_Klawisz;
}

// ---------------------------------------------------------------- page controls

void TMenuCommands::StraightnessAnalysisMenuButtonClick()
{
    m_form.ChangeMeasurementPage(TPage::Menu);
    // The menu page has been requested by now, so the analysis page is found through the list and
    // need not be the active one.
    if (IPageCommands* s = strona({TPage::StraightnessAnalysis}))
        s->ReleaseStraightnessAnalysis();
}

void TMenuCommands::StraightnessOpticsConfigPngBitBtnClick()
{
    if (IPageCommands* s = strona({TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->ProstoliniowoscUstawTypKorekty();
}

namespace {

// The sign calibration's readings where no page reads the head: the signal
// thread and the head's samples, with a ready head only. True when they were
// switched on here.
bool odczytyKalibracjiZnaku(TMainForm& form)
{
    // A running thread was started elsewhere: false tells the caller not to switch it off after
    // the calibration. A thread that has been asked to stop no longer counts as running.
    const auto watek = OdczytSygnaluThread();
    if (watek && !watek->stopRequested())
        return false;
    // If one of the three conditions fails, nothing is sent and the dialog opens without readings
    // started here.
    if (!Is_Polaczenie.load() || !Is_System.load() || !Is_Glowica_Ok())
        return false;
    // The head is in order already: the status check must not take its
    // first report for a recovery and restart the page on screen, which
    // would empty the run a browse view shows.
    old_stabilizacja = true;
    form.hooks().sendFrame(TargetSYS, 50, 0, 0);
    return OdczytSygnaluOn();
}

} // namespace

void TMenuCommands::StraightnessSignCalibrationPngBitBtnClick()
{
    TStraightnessCalibrationSign sign = _scs_undefined;
    {
        // Switched off again however the dialog ends.
        struct TOdczyty {
            // Stays empty when the readings were already running or could not be started, and the
            // destructor then stops nothing.
            std::function<void()> off;
            ~TOdczyty()
            {
                if (off)
                    off();
            }
        } odczyty;
        const bool wlaczone = m_hooks.SignCalibrationReadingsOn ? m_hooks.SignCalibrationReadingsOn()
                                                                : odczytyKalibracjiZnaku(m_form);
        if (wlaczone)
            odczyty.off = m_hooks.SignCalibrationReadingsOff ? m_hooks.SignCalibrationReadingsOff
                                                             : std::function<void()>([] { OdczytSygnaluOff(); });
        // The enclosing block ends right after this, so readings started here are off before the
        // result is applied. The destructor also runs if the dialog throws.
        sign = m_hooks.StraightnessSignCalibration ? m_hooks.StraightnessSignCalibration()
                                                   : StraightnessSignCalibrationOn(&m_form);
    }
    const auto& znak = m_hooks.DisplaySign ? m_hooks.DisplaySign : SettingsEvents().DisplaySign;
    // The optics turn the sign round: a "+" calibration selects the minus
    // sign of the displays, and the reverse.
    if (znak && sign == _scs_plus)
        znak(false);
    else if (znak && sign == _scs_minus)
        znak(true);
    // Runs for an undefined sign as well: that leaves the displays' sign alone but still updates
    // the status picture and the stored result.
    StraightnessChangeSignCalibrationStatus(sign);
}

void TMenuCommands::OsPionowaLubPozioma(int os)
{
    // Only 0 selects vertical axes; other values select horizontal ones. The direction is set
    // before the start, so the map starts with the new one.
    if (IPageCommands* s = strona({TPage::Flatness})) {
        s->UstawOsiePionowe(os == 0);
        s->MapaPlaskosciStart(true);
    }
}

void TMenuCommands::WibrometrComboBoxChange(int index)
{
    // A combo box reports -1 when nothing is selected, and such an index must not go out in the
    // frame.
    if (index < 0 || index >= kVibrometerItems)
        return;
    m_form.hooks().sendFrame(176, 183, index, 0);
}

void TMenuCommands::EndPointFittingMenuItemClick()
{
    // 0 stands for end point fitting and 1, set in the next method, for least squares. The value
    // is stored before the page is asked to show the run again.
    ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;
    if (IPageCommands* s = strona({TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->ProstoliniowoscPrzegladanie();
}

void TMenuCommands::LeastSquaresMenuItemClick()
{
    ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 1;
    if (IPageCommands* s = strona({TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->ProstoliniowoscPrzegladanie();
}

namespace {

void wypelnijCzasyFFT(IPageCommands* strona, TFFT_Metoda metoda, int wykladnik)
{
    if (!strona)
        return;
    // Exponent 12 gives index 3, "4s", in the single list. The continuous list has three entries,
    // so the same 12 is limited to index 2, "2s"; exponent 7 gives index 0 in both.
    const QStringList& timings = czasyFFT(metoda);
    // A stored exponent outside the list selects its nearest end.
    strona->UstawCzasyFFT(timings, std::clamp(wykladnik - 9, 0, int(timings.size()) - 1));
}

} // namespace

void TMenuCommands::RadioButton1Click()
{
    // Each method keeps its own stored block length. The page is told the method first and then
    // gets the list and selection that belong to it, so changing to and fro does not lose the
    // other method's choice.
    IPageCommands* s = strona({TPage::Fft});
    if (s)
        s->SetFftMethod(_fft_pojedynczy);
    wypelnijCzasyFFT(s, _fft_pojedynczy, ProgramSettings().FFT_Pojedynczy_Liczba_Probek);
    displayStatus();
}

void TMenuCommands::RadioButton2Click()
{
    IPageCommands* s = strona({TPage::Fft});
    if (s)
        s->SetFftMethod(_fft_ciagly);
    // Uses the continuous method's own exponent and its shorter list, which ends at "2s".
    wypelnijCzasyFFT(s, _fft_ciagly, ProgramSettings().FFT_Ciagly_Liczba_Probek);
    displayStatus();
}

void TMenuCommands::WyswietlDoPrzoduCheckBoxClick()
{
    IPageCommands* s = strona({TPage::Mps});
    // The chart is drawn only when the series 0, 1 and 2 all pass the page's check; otherwise the
    // click has no further effect here.
    if (!s || !s->Is_PomiarMPS_OK(0) || !s->Is_PomiarMPS_OK(1) || !s->Is_PomiarMPS_OK(2))
        return;
    s->WykresMPSWyswietl(s->WyswietlDoPrzodu(), s->WyswietlDoTylu());
}

void TMenuCommands::ProstoliniowoscOdchylkaClick()
{
    // During a measurement the click is ignored altogether, so the stored view does not change
    // either.
    if (Is_Pomiar_Start.load())
        return;
    std::int32_t& click = ProgramSettings().Prostoliniowosc_click;
    // Steps from 0 to 1 to 2 and back to 0. The inner terms first bring a stored value from
    // outside into that range: 5 becomes 2 and then 0. For -1, % alone would keep the minus sign;
    // adding 3 gives 2, and the step gives 0.
    click = (((click % 3) + 3) % 3 + 1) % 3;
    if (IPageCommands* s = strona({TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, false);
}

// ---------------------------------------------------------------- shared routines

void TMenuCommands::ZaliczeniePunktuOn()
{
    // The accept controls appear only while a measurement runs, so this has to be called both when
    // the acceptance mark changes and when measuring starts or stops.
    const bool pomiar = Is_Pomiar_Start.load();
    const bool reczne = zaznaczone(QStringLiteral("ReczneZaliczenieMenuItem"));
    const bool czasowe = zaznaczone(QStringLiteral("CzasoweZaliczenieMenuItem"));
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->showAcceptButton(reczne && pomiar);
    // Manual and timed acceptance are passed separately. With automatic acceptance both arguments
    // are false, which hides the controls even during a measurement.
    for (IPageCommands* s :
         strony({TPage::Velocity, TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->ZaliczenieWidoczne(reczne && pomiar, czasowe && pomiar);
}

void TMenuCommands::WyswietlListeMaszyn()
{
    if (IPageCommands* raport = strona({TPage::PositioningReport}))
        raport->WyswietlListeMaszyn();
}

QString SignCalibrationStatusPicture(TStraightnessCalibrationSign sign)
{
    // The first-run flag outranks the sign: while it is set, even a plus or minus calibration
    // shows StatusError. Without it an undefined sign gives StatusUndefined and a determined one
    // StatusOK.
    return ProstoliniowoscPierwszeUruchomienie ? QStringLiteral("StatusError")
           : sign != _scs_undefined            ? QStringLiteral("StatusOK")
                                               : QStringLiteral("StatusUndefined");
}

QString TMenuCommands::StraightnessChangeSignCalibrationStatus(TStraightnessCalibrationSign sign)
{
    // The picture is worked out from the argument, not from the stored sign, which is replaced
    // only after the pages have been told. The name is returned so that a caller can see what was
    // shown.
    const QString nazwa = SignCalibrationStatusPicture(sign);
    for (IPageCommands* s : strony({TPage::Straightness, TPage::Straightness3D, TPage::StraightnessTable}))
        s->PokazStatusKalibracjiZnaku(nazwa);
    ProstoliniowoscCalibrationSign = sign;
    return nazwa;
}

double TMenuCommands::GetMainFormWidthScale() const
{
    const int minimum = m_form.minimumWidth();
    // A width of 1500 with a minimum of 1000 gives 1.5. Without a minimum the result is 1.0, which
    // avoids a division by zero.
    return minimum > 0 ? double(m_form.width()) / double(minimum) : 1.0;
}

void TMenuCommands::ReverseErrorSign()
{
    // Data and flag change together, so that code reading the runs can tell which sign they hold.
    // The flag is set, not toggled.
    zyl::ReverseErrorSign(m_form.Cykl);
    m_form.IsReversedErrorSign = true;
}

// ---------------------------------------------------------------- weather and optics data

TServiceDataLink TMenuCommands::lacze() const
{
    // Put together anew for each command, so a hook that is exchanged later is used from the next
    // command on.
    return TServiceDataLink{m_form.hooks().sendFrame, m_hooks.OdczytMeteoOn, m_hooks.OdczytMeteoOff};
}

bool TMenuCommands::SerwisMeteoOnButtonClick() { return zyl::SerwisMeteoOnButtonClick(lacze()); }
bool TMenuCommands::SerwisMeteoOffButtonClick() { return zyl::SerwisMeteoOffButtonClick(lacze()); }
void TMenuCommands::SerwisXYOnButtonClick() { zyl::SerwisXYOnButtonClick(lacze()); }
void TMenuCommands::SerwisXYOffButtonClick() { zyl::SerwisXYOffButtonClick(lacze()); }
void TMenuCommands::SerwisXYZOnButtonClick() { zyl::SerwisXYZOnButtonClick(lacze()); }
void TMenuCommands::SerwisXYZOffButtonClick() { zyl::SerwisXYZOffButtonClick(lacze()); }
void TMenuCommands::StopServiceData() { zyl::StopServiceData(lacze()); }

// ---------------------------------------------------------------- menu state

void TMenuCommands::MenuFromSettings()
{
    // Moves the marks only: setChecked does not emit triggered, so the effects of the marks are
    // not applied here. If no setting of a radio group is on, the mark made in buildMenu stays.
    const TSettingsValues& u = ProgramSettings();
    for (const TZnacznikUstawien& z : kSettingMarkers) {
        QAction* a = item(QString::fromLatin1(z.nazwa));
        if (!a)
            continue;
        a->setCheckable(true);
        // In a radio group only the item that is on is set; the group takes
        // the others off.
        if (a->actionGroup() && a->actionGroup()->isExclusive() && !(u.*z.pole))
            continue;
        a->setChecked(u.*z.pole);
    }
}

void TMenuCommands::MenuToSettings() const
{
    // Each radio item is stored as a flag of its own, so the unchecked ones are written as false
    // and the group can be restored from the one that is true. A setting whose item is missing
    // keeps its value.
    TSettingsValues& u = ProgramSettings();
    for (const TZnacznikUstawien& z : kSettingMarkers) {
        if (const QAction* a = item(QString::fromLatin1(z.nazwa)))
            u.*z.pole = a->isChecked();
    }
}

namespace {

// Translates the positioning code's own item numbers into object names, so that code does not
// depend on how the menu is named. isChecked and a new case in run rely on the same numbers.
const char* nazwaPozycji(TPositioningMenuItem i)
{
    switch (i) {
    case TPositioningMenuItem::ManualAccept:
        return "ReczneZaliczenieMenuItem";
    case TPositioningMenuItem::AutomaticAccept:
        return "AutomatyczneZaliczenieMenuItem";
    case TPositioningMenuItem::PointsFromList:
        return "PunktyListaMenuItem";
    case TPositioningMenuItem::AutomaticPoints:
        return "PunktyAutomatycznieMenuItem";
    case TPositioningMenuItem::KasujNajazd:
        return "KasujNajazdMenuItem";
    case TPositioningMenuItem::KorekcjaWartosci:
        return "KorekcjaWartosciMenuItem";
    case TPositioningMenuItem::StopPoKazdymCyklu:
        return "StopCyklMenuItem";
    case TPositioningMenuItem::AutomatycznaZmianaZnaku:
        return "AutomatycznaZmianaZnakuMenuItem";
    }
    return "";
}

} // namespace

bool TMenuCommands::isChecked(TPositioningMenuItem i) const
{
    return zaznaczone(QString::fromLatin1(nazwaPozycji(i)));
}

void TMenuCommands::run(TPositioningMenuItem i)
{
    // These are requests from code, so no mark has moved yet and the Click methods, which move it,
    // are the right ones. For the toggles a call inverts the state: code that wants a definite
    // state has to ask isChecked first.
    switch (i) {
    case TPositioningMenuItem::ManualAccept:
        chooseAcceptance(kAcceptManual, true);
        break;
    case TPositioningMenuItem::AutomaticAccept:
        chooseAcceptance(kAcceptAutomatic, true);
        break;
    case TPositioningMenuItem::PointsFromList:
        // False keeps the list dialog closed; the points already in the list are used.
        PunktyListaMenuItemClick(false);
        break;
    case TPositioningMenuItem::AutomaticPoints:
        PunktyAutomatycznieMenuItemClick();
        break;
    case TPositioningMenuItem::KasujNajazd:
        KasujNajazdMenuItemClick();
        break;
    case TPositioningMenuItem::KorekcjaWartosci:
        KorekcjaWartosciMenuItemClick();
        break;
    case TPositioningMenuItem::StopPoKazdymCyklu:
        StopCyklMenuItemClick();
        break;
    case TPositioningMenuItem::AutomatycznaZmianaZnaku:
        AutomatycznaZmianaZnakuMenuItemClick();
        break;
    }
}

// ---------------------------------------------------------------- wiring

TMenuCommands* PoleceniaMenu(TMainForm& form)
{
    return form.polecenia();
}

TMenuCommands& ConnectMenuCommands(TMainForm& form)
{
    // A second call returns before the wiring. Connecting again would run each command twice for
    // one click.
    if (TMenuCommands* istniejace = PoleceniaMenu(form))
        return *istniejace;
    auto* p = new TMenuCommands(form);
    // Makes the object known to the form, which is how the test above finds it on a later call.
    form.setPolecenia(p);

    for (const char* n : kSwitches) {
        if (QAction* a = form.menuItem(QString::fromLatin1(n)))
            a->setCheckable(true);
    }
    p->MenuFromSettings();

    // A menu click has already flipped a toggle's mark and checked a radio
    // item: the click runs what follows from it.
    auto connectHead = [&form, p](const char* nazwa, auto metoda) {
        // An item missing from the menu is passed over without an error. `p` is the context of the
        // connection, so the connection ends when the commands object is destroyed.
        if (QAction* a = form.menuItem(QString::fromLatin1(nazwa)))
            QObject::connect(a, &QAction::triggered, p, [p, metoda] { (p->*metoda)(); });
    };
    connectHead("DaneMaszynyMenuItem", &TMenuCommands::DaneMaszynyMenuItemClick);
    connectHead("DopuszczalneBledyMaszynMenuItem", &TMenuCommands::DopuszczalneBledyMaszynMenuItemClick);
    connectHead("TabelaPomiarowMenuItem", &TMenuCommands::TabelaPomiarowMenuItemClick);
    connectHead("PunktyPozycjonowaniaMenuItem", &TMenuCommands::PunktyPozycjonowaniaMenuItemClick);
    connectHead("DlugoscPodstawkaMenuItem", &TMenuCommands::DlugoscPodstawkaMenuItemClick);
    connectHead("ProstopadloscMenuItem", &TMenuCommands::ProstopadloscMenuItemClick);
    connectHead("PrzytnijPomiarMenuItem", &TMenuCommands::PrzytnijPomiarMenuItemClick);
    // Wired to the Apply method on purpose: KorekcjaWartosciMenuItemClick would flip the mark a
    // second time, back to its state before the click. The same holds for the other toggles wired
    // below.
    connectHead("KorekcjaWartosciMenuItem", &TMenuCommands::ApplyValueCorrection);
    connectHead("StopCyklMenuItem", &TMenuCommands::ApplyStopCycle);
    connectHead("AutomatycznaZmianaZnakuMenuItem", &TMenuCommands::ApplyAutomaticSignChange);
    connectHead("KasujNajazdMenuItem", &TMenuCommands::ApplyClearApproach);
    connectHead("AutomatyczneZaliczenieMenuItem", &TMenuCommands::AutomatyczneZaliczenieMenuItemClick);
    connectHead("KonfiguracjaAZPMenuItem", &TMenuCommands::KonfiguracjaAZPMenuItemClick);
    connectHead("CzasoweZaliczenieMenuItem", &TMenuCommands::CzasoweZaliczenieMenuItemClick);
    connectHead("ReczneZaliczenieMenuItem", &TMenuCommands::ReczneZaliczenieMenuItemClick);
    connectHead("PunktyAutomatycznieMenuItem", &TMenuCommands::PunktyAutomatycznieMenuItemClick);
    // Wired by hand because the handler takes an argument; true stands for a click by the
    // operator.
    if (QAction* a = form.menuItem(QStringLiteral("PunktyListaMenuItem")))
        QObject::connect(a, &QAction::triggered, p, [p] { p->PunktyListaMenuItemClick(true); });
    connectHead("GenerujTraseMenuItem", &TMenuCommands::GenerujTraseMenuItemClick);
    connectHead("OnOffCompensationMenuItem", &TMenuCommands::OnOffCompensationMenuItemClick);
    connectHead("TabelaKompensacjiMenuItem", &TMenuCommands::TabelaKompensacjiMenuItemClick);
    p->hooks().TabelaKompensacjiOn = [&form] { TabelaKompensacjiOn(form); };
    // Squareness names no file of its own until one is read or saved there:
    // a file left from another page keeps only its folder, where the frame
    // looks for the axes' files.
    p->hooks().TrimOpenFileName = [&form] {
        // "D:/pomiary/os.txt" becomes "D:/pomiary/". A name that is already such a folder stays
        // the same, and an empty name stays empty.
        QString& plik = form.Pliki().OpenDialog.FileName;
        if (!plik.isEmpty())
            plik = QFileInfo(plik).absolutePath() + QLatin1Char('/');
    };
    connectHead("PokazPiktogramMenuItem", &TMenuCommands::ApplyShowPictogram);
    connectHead("TabelaOdchylekMenuItem", &TMenuCommands::ApplyDeviationTable);
    connectHead("TabelaWartosciMenuItem", &TMenuCommands::ApplyValueTable);
    connectHead("WszystkieCykleMenuItem", &TMenuCommands::ApplyAllCycles);
    connectHead("PredkoscSredniaMenuItem", &TMenuCommands::ApplyAverageVelocity);
    connectHead("WykresCzasowyMenuItem", &TMenuCommands::ApplyTimeChart);
    // PozycjaKursorMenuItem: the mark alone.

    if (auto* menu = form.pageOf<TMenuPage>()) {
        // The keys are wired only if the menu page exists at this moment, so the pages have to be
        // built before this function is called.
        menu->PodlaczKlawisz(TMenuKlawisz::DS, p, [p] { p->DSBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Prostopadlosc, p, [p] { p->ProstopadloscBitBtnClick(); });
    }
    return *p;
}

} // namespace zyl
