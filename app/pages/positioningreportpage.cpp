/*
 * Hosts the positioning report as page 4 of the main window and joins a controller, which holds
 * the runs and the choices, to a view, which draws them. The constructor builds both, hands the
 * view over as the chart target, fills the shell callbacks and then connects the signals. A click
 * travels from the view through a page handler or straight to the controller, and results come
 * back as controller signals. PoUtworzeniuStron has to run once page 3 exists, because the default
 * hooks call into that page. Unit changes and the fitting of the grids are skipped while another
 * page is active.
 */
#include "app/pages/positioningreportpage.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/positioningpage.h"
#include "app/pages/positioningreportcontroller.h"
#include "app/pages/positioningreportview.h"
#include "app/statusbar.h"
#include "core/global.h"
#include "core/settings.h"
#include "core/units.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>

namespace zyl {

TPozycjonowanieRaportPage::TPozycjonowanieRaportPage(TMainForm& form)
    : TPage(form, 4, QStringLiteral("PozycjonowanieRaportMainTabSheet")),
      m_controller(std::make_unique<TPozycjonowanieRaportController>(form, 4))
{
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    m_view = new TPozycjonowanieRaportView(this);
    uklad->addWidget(m_view);
    // The choices are set before podlaczWidok connects the view, so a change signal raised here
    // reaches no handler.
    m_view->ustawWybory(m_controller->NormaIndeks(), m_controller->NumerPunktu());
    m_controller->setCharts(m_view);
    wypelnijShell();
    podlaczWidok();
    WyswietlListeMaszyn();

    // The view menu's "all runs" item decides the points of every view.
    if (QAction* a = form.menuItem(QStringLiteral("WszystkieCykleMenuItem")))
        connect(a, &QAction::toggled, this, [this] {
            // The menu item can be toggled from another page, so the redraw runs just when this
            // page is the active one.
            if (activePageMeasurementIndex.load() == number())
                m_controller->Odswiez();
        });
}

// The controller member is destroyed after this body, and the view, a child widget, later still in
// the QWidget base destructor. With the pointer cleared the controller has no chart target while
// the rest is taken down.
TPozycjonowanieRaportPage::~TPozycjonowanieRaportPage()
{
    // The controller draws into the view: it goes first.
    m_controller->setCharts(nullptr);
}

// Gives the controller callbacks for what belongs to the main window. They capture the form by
// reference, so the form must outlive the controller.
void TPozycjonowanieRaportPage::wypelnijShell()
{
    TMainForm& f = form();
    TPositioningReportShell& s = m_controller->shell();
    s.pokazStrone = [&f](int n) { f.ChangeMeasurementPage(n); };
    s.odswiezMenuIStatus = [&f] {
        f.UstawMenu();
        f.WyswietlanieStatus();
    };
    // The hook is optional: with none installed the callback does nothing.
    s.wylaczSygnal = [&f] {
        if (const auto& off = f.hooks().signalOff)
            off();
    };
    s.tytulOkna = [&f](const QString& t) { f.setWindowTitle(t); };
    s.nazwaPliku = [&f] { return f.Pliki().OpenDialog.FileName; };
    s.otworzDodajac = [&f] { return f.Pliki().OtworzDodajac(); };
    s.zapiszJako = [&f] { f.Pliki().ZapiszMenuItemClick(nullptr); };
    // The caller's default is returned when the menu has no such item or the item cannot be
    // checked, so a missing entry does not read as switched off.
    s.menuZaznaczone = [&f](const QString& nazwa, bool domyslnie) {
        const QAction* a = f.menuItem(nazwa);
        return a && a->isCheckable() ? a->isChecked() : domyslnie;
    };
    // The positioning page's edits show the display unit; the remembered
    // points are base units.
    s.zapamietajPunktyStartowe = [&f](bool rotary) {
        // Page 3 is looked up at each call and not captured, so the shell can be filled before
        // that page exists. Without the page the remembered points stay as they are.
        auto* pomiar = qobject_cast<TPozycjonowaniePage*>(f.page(3));
        if (!pomiar)
            return;
        // The unit depends on the rotary flag as well as on the distance type, so the same flag
        // must choose both the unit here and the settings fields below.
        const TDystans_Unit jednostka = TypDystansUnit(_typ_dystans, rotary);
        const auto [start, drugi] = pomiar->controller().startPoints();
        // Linear and rotary measurements keep separate pairs of start points; storing one kind
        // leaves the other untouched.
        TUstawienia& u = Ustawienia();
        (rotary ? u.Dystans_Punkt_Startowy_Rotary : u.Dystans_Punkt_Startowy_Pozycjonowanie) =
            DystUnitToDyst(jednostka, start);
        (rotary ? u.Dystans_Punkt_Startowy2_Rotary : u.Dystans_Punkt_Startowy2_Pozycjonowanie) =
            DystUnitToDyst(jednostka, drugi);
    };
    // The positioning page's 1D/3D selector.
    s.typPomiaru3D = [&f](bool jest3D) {
        if (auto* pomiar = qobject_cast<TPozycjonowaniePage*>(f.page(3)))
            pomiar->controller().setMeasurementType(jest3D ? 1 : 0);
    };
}

// Wires both directions. Controller signals go straight to the view; view signals go to a page
// handler where the page has one to offer, otherwise directly to the controller.
void TPozycjonowanieRaportPage::podlaczWidok()
{
    TPozycjonowanieRaportView* v = m_view;
    TPozycjonowanieRaportController* c = m_controller.get();
    using V = TPozycjonowanieRaportView;
    using C = TPozycjonowanieRaportController;

    connect(c, &C::stanWidoku, v, &V::pokazStan);
    connect(c, &C::wynikiZmienione, v, &V::pokazWyniki);
    connect(c, &C::luzZmieniony, v, &V::pokazLuz);
    connect(c, &C::dsZmienione, v, &V::pokazDs);
    connect(c, &C::tabelaOdchylekWidoczna, v, &V::pokazTabeleOdchylek);
    connect(c, &C::pierwszaZakladka, v, &V::pokazPierwszaZakladke);

    // The index is stored first because the change handler takes no argument and has to find the
    // choice in the controller. With the order reversed it would work on the previous norm.
    connect(v, &V::normaWybrana, this, [this](int i) {
        m_controller->UstawNorme(i);
        PozycjonowanieRaportNormaComboBoxChange();
    });
    // A new machine follows the same path as a new norm: store the index, then run the shared
    // change handler.
    connect(v, &V::maszynaWybrana, this, [this](int i) {
        m_controller->UstawMaszyne(i);
        PozycjonowanieRaportNormaComboBoxChange();
    });
    connect(v, &V::pierwszyKlik, this,
            &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
    connect(v, &V::poprzedniKlik, this,
            &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick);
    connect(v, &V::nastepnyKlik, this,
            &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick);
    connect(v, &V::ostatniKlik, this,
            &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick);
    connect(v, &V::raportKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieButtonClick);
    connect(v, &V::usunKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieUsunButtonClick);
    connect(v, &V::dodajKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieDodajButtonClick);
    connect(v, &V::wrocZPrzegladaniaKlik, this,
            &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieWrocButtonClick);
    connect(v, &V::menuKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieMenuButtonClick);
    connect(v, &V::wrocZRaportuKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportWrocButtonClick);
    connect(v, &V::parametryKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportParametryButtonClick);
    connect(v, &V::numerPunktuKlik, c, &C::PozycjonowanieRaportNumerPunktuMenuItemClick);
    connect(v, &V::dystansKlik, c, &C::PozycjonowanieRaportDystansMenuItemClick);
    connect(v, &V::numerPunktuZaznaczony, c, &C::UstawNumerPunktu);
    connect(v, &V::osYKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportOsYMenuItemClick);
    connect(v, &V::kopiujKlik, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportKopiujDoSchowkaMenuItemClick);
    connect(v, &V::liniaCykluKliknieta, c, &C::KliknietoLinieCyklu);
    connect(v, &V::siatkaKliknieta, this, &TPozycjonowanieRaportPage::PozycjonowanieRaportOdchylkaStringGridMouseUp);
}

TPositioningReportHooks& TPozycjonowanieRaportPage::hooks()
{
    return m_controller->hooks();
}

// Routines installed here before PoUtworzeniuStron are kept, as that method fills in just the
// hooks that are still empty.
void TPozycjonowanieRaportPage::setHooks(TPositioningReportHooks hooks)
{
    m_controller->setHooks(std::move(hooks));
}

// ---------------------------------------------------------------- button handlers

void TPozycjonowanieRaportPage::PozycjonowanieRaportStart(bool raport)
{
    m_controller->PozycjonowanieRaportStart(raport);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportNormaComboBoxChange()
{
    m_controller->PozycjonowanieRaportNormaComboBoxChange();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieUsunButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieUsunButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieDodajButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieDodajButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieWrocButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieWrocButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPrzegladanieMenuButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieMenuButtonClick();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportParametryButtonClick()
{
    m_controller->PozycjonowanieRaportParametryButtonClick();
}

// The signal brings no axis with it, so the choice is read from the view's menu state at the
// moment of the click.
void TPozycjonowanieRaportPage::PozycjonowanieRaportOsYMenuItemClick()
{
    TOsWykresuPozycjonowania os(m_view->osYMenu());
    m_controller->PozycjonowanieRaportOsYMenuItemClick(os);
}

// The view makes the copy itself, without the controller. The result is of use to direct callers;
// when the menu signal calls this, it is dropped.
bool TPozycjonowanieRaportPage::PozycjonowanieRaportKopiujDoSchowkaMenuItemClick()
{
    return m_view->kopiujDoSchowka();
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int indeks)
{
    m_controller->PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(osX, indeks);
}

void TPozycjonowanieRaportPage::PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna)
{
    m_controller->PozycjonowanieRaportOdchylkaStringGridMouseUp(kolumna);
}

bool TPozycjonowanieRaportPage::Is_PozycjonowanieZapis_OK()
{
    return m_controller->Is_PozycjonowanieZapis_OK();
}

const TCykl& TPozycjonowanieRaportPage::RunsOcenione() const
{
    return m_controller->RunsOcenione();
}

int TPozycjonowanieRaportPage::LiczbaCykli() const
{
    return m_controller->LiczbaCykli();
}

bool TPozycjonowanieRaportPage::WidokRaportu() const
{
    return m_controller->WidokRaportu();
}

// ---------------------------------------------------------------- IPageCommands

void TPozycjonowanieRaportPage::PozycjonowanieRaportWyswietlWyniki()
{
    m_controller->PozycjonowanieRaportWyswietlWyniki();
}

int TPozycjonowanieRaportPage::PozycjonowanieRaportNorma() const
{
    return m_controller->NormaIndeks();
}

// The view fills its list and returns an index, which the controller takes over at once, so the
// two agree on the machine. The argument is true when the machine list did not fail.
void TPozycjonowanieRaportPage::WyswietlListeMaszyn()
{
    m_controller->UstawMaszyne(m_view->wypelnijMaszyny(!form().MachineListFailed()));
}

void TPozycjonowanieRaportPage::TabelaOdchylek(bool widoczna)
{
    m_controller->TabelaOdchylek(widoczna);
}

// ---------------------------------------------------------------- shell

void TPozycjonowanieRaportPage::PoUtworzeniuStron()
{
    // The constructor has filled the list once already. It is filled again here next to the
    // availability setting, so both follow the same answer from MachineListFailed.
    WyswietlListeMaszyn();
    m_controller->UstawDostepnoscMaszyn(!form().MachineListFailed());

    // The measurement page's routines, where nothing else was installed.
    TPositioningReportHooks& h = m_controller->hooks();
    if (auto* pomiar = qobject_cast<TPozycjonowaniePage*>(form().page(3))) {
        // The hooks stay in the controller and may be called after page 3 is gone. QPointer
        // becomes null when the page is destroyed, and the lambdas then do nothing; a plain
        // pointer would dangle.
        QPointer<TPozycjonowaniePage> p = pomiar;
        // Each of the three hooks is tested on its own, so a caller may replace one routine and
        // still get the defaults for the others.
        if (!h.CyklNastepny)
            h.CyklNastepny = [p] {
                if (p)
                    p->PozycjonowanieCyklNastepnyButtonClick(true);
            };
        if (!h.PozycjonowanieStop)
            h.PozycjonowanieStop = [p] {
                if (p)
                    p->controller().PozycjonowanieStop(false);
            };
        if (!h.UstawPomiarRotaryWylacz)
            h.UstawPomiarRotaryWylacz = [p] {
                if (p)
                    p->controller().UstawPomiarRotary(false);
            };
    }
}

void TPozycjonowanieRaportPage::Restart()
{
    m_controller->PozycjonowanieRaportStart(false);
}

bool TPozycjonowanieRaportPage::SavedCheck()
{
    return m_controller->Is_PozycjonowanieZapis_OK();
}

// The base class handles the event first. The grids are then fitted from the one-way measurement
// flag and the scrollbar width, and the status strip is laid out again because it depends on the
// view's width.
void TPozycjonowanieRaportPage::resizeEvent(QResizeEvent* event)
{
    TPage::resizeEvent(event);
    if (activePageMeasurementIndex.load() != number())
        return;
    // The children have their new sizes already.
    m_view->dopasujSiatki(Pozycjonowanie_Pomiar_Jednokierunkowy.load(), form().Szerokosc_Scrollbar);
    WyswietlanieStatus();
}

void TPozycjonowanieRaportPage::UstawMenu()
{
    // Reports come with the report layer.
    UstawMenuPozycjonowania(form(), number(), RecentList(), MaWydruk());
}

// Returns a pointer to a list owned by the main form. The rotary flag is read at each call, so a
// kept pointer can be the wrong list after the measurement type changes.
TRecentFileList* TPozycjonowanieRaportPage::RecentList()
{
    return Is_Rotary_Pomiar.load() ? &form().Lista_Pliki_Rotary : &form().Lista_Pliki_Pozycjonowanie;
}

// The controller's output is refreshed in the new unit first. The backlash is shown again in the
// browsing state but not in the report view.
void TPozycjonowanieRaportPage::UstawJednostki()
{
    if (activePageMeasurementIndex.load() != number())
        return;
    m_controller->Odswiez();
    if (!m_controller->WidokRaportu())
        m_controller->PozycjonowanieRaportWyswietlLuzZwrotny();
}

void TPozycjonowanieRaportPage::WyswietlanieStatus()
{
    TStatusStronyStan s;
    s.strona = number();
    s.runs = m_controller->LiczbaCykli();
    // The number of points in the last run: with 3 runs index 2 is read. With no runs the value is
    // 0, which avoids reading index -1.
    s.last = s.runs > 0 ? m_controller->RunsOcenione()[s.runs - 1].Punkt.Count() : 0;
    s.Pozycjonowanie_Metoda = int(Pozycjonowanie_Metoda.load());
    // A status width below 4, such as 0 before the first layout, is raised to 4.
    const int cw = std::max(m_view->szerokoscStatusu(), 4);
    // The zyl:: prefix is needed, since the unqualified name would find this method and hide the
    // free function. An empty result leaves the strip as it was.
    if (const std::optional<TPasekStronyStatus> p = zyl::WyswietlanieStatus(s, cw))
        m_view->pokazStatus(*p);
}

// ---------------------------------------------------------------- files

const TRodzajPliku* TPozycjonowanieRaportPage::RodzajPliku() const
{
    return &RodzajPlikuPozycjonowania();
}

const TRodzajEksportu* TPozycjonowanieRaportPage::RodzajEksportu() const
{
    return &RodzajeEksportu::Pozycjonowanie;
}

bool TPozycjonowanieRaportPage::OdczytDanych(const QString& path, bool dodaj)
{
    return m_controller->OdczytDanych(path, dodaj);
}

bool TPozycjonowanieRaportPage::ZapisDanych(const QString& path)
{
    return m_controller->ZapisDanych(path);
}

void TPozycjonowanieRaportPage::PokazNazwePliku()
{
    form().setWindowTitle(m_controller->TytulOkna());
}

bool TPozycjonowanieRaportPage::EksportDanych(const QString& path)
{
    return m_controller->EksportDanych(path);
}

} // namespace zyl
