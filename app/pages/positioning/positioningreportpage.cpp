/*
 * Joins a report view and its controller into one page of the main window. View signals reach the
 * controller mostly through the page's own handlers, and controller signals go straight back to
 * the view's drawing methods. The controller reaches the main window through a shell of callbacks
 * that the page fills in, so window titles, file dialogs and menus stay on the page's side. The
 * constructor builds in a fixed order: controller, view, starting choices, charts, shell,
 * connections, machine list. For a printed document the page gathers the controller's runs and
 * results into one source structure and hands it to the report routines with the view's charts.
 */
#include "app/pages/positioning/positioningreportpage.h"

#include "app/borrowedsettings.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportcontroller.h"
#include "app/pages/positioning/positioningreportview.h"
#include "app/pages/pagereport.h"
#include "app/reports/reportresults_positioning.h"
#include "app/reports/reportresults_straightness.h"
#include "app/pages/positioning/positioningreportchart.h"
#include "core/language.h"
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

// The controller exists before the view, because the view's first choices are read from it. The
// signals are connected only after those choices are on screen, so setting them does not come back
// to the controller as if the operator had made them.
TPositioningReportPage::TPositioningReportPage(TMainForm& form)
    : TPage(form, TPage::PositioningReport, QStringLiteral("PozycjonowanieRaportMainTabSheet")),
      m_controller(std::make_unique<TPozycjonowanieRaportController>(form, TPage::PositioningReport))
{
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    m_view = new TPozycjonowanieRaportView(this);
    uklad->addWidget(m_view);
    m_view->ustawWybory(m_controller->NormaIndeks(), m_controller->NumerPunktu());
    // The controller draws into the view from here on; the destructor takes this link away again.
    m_controller->setCharts(m_view);
    wypelnijShell();
    podlaczWidok();
    // Comes after the view exists, since the index selected in the refilled machine combo is what
    // the controller is given.
    WyswietlListeMaszyn();

    // The view menu's "all runs" item decides the points of every view.
    if (QAction* a = form.menuItem(QStringLiteral("WszystkieCykleMenuItem")))
        connect(a, &QAction::toggled, this, [this] {
            // The menu item can be toggled while another page is on screen, so the redraw is
            // limited to the time this page is the active one.
            if (activePageMeasurementIndex.load() == number())
                m_controller->Refresh();
        });
}

TPositioningReportPage::~TPositioningReportPage()
{
    // The controller draws into the view: it goes first.
    m_controller->setCharts(nullptr);
}

// Fills the callbacks through which the controller acts on the main window. The lambdas hold the
// form by reference, so the form has to outlive the controller. Other pages are looked up at the
// time of the call and not stored, so it does not matter that they may not exist yet when this
// runs in the constructor.
void TPositioningReportPage::wypelnijShell()
{
    TMainForm& f = form();
    TPositioningReportShell& s = m_controller->shell();
    s.pokazStrone = [&f](TPage::Id n) { f.ChangeMeasurementPage(n); };
    s.odswiezMenuIStatus = [&f] {
        f.UstawMenu();
        f.WyswietlanieStatus();
    };
    s.wylaczSygnal = [&f] {
        // The hook is read at each call, so one installed later is still found, and an empty one
        // is skipped.
        if (const auto& off = f.hooks().signalOff)
            off();
    };
    s.tytulOkna = [&f](const QString& t) { SetPageTitle(f, TPage::PositioningReport, t); };
    s.nazwaPliku = [&f] { return f.Pliki().OpenDialog.FileName; };
    s.otworzDodajac = [&f] { return f.Pliki().OtworzDodajac(); };
    s.zapiszJako = [&f] { return f.Pliki().ZapiszMenuItemClick(nullptr); };
    // An item that is missing or cannot be checked answers with the caller's default: with
    // domyslnie true and no such item the result is true, while a checkable item answers with its
    // own tick.
    s.menuChecked = [&f](const QString& nazwa, bool domyslnie) {
        const QAction* a = f.menuItem(nazwa);
        return a && a->isCheckable() ? a->isChecked() : domyslnie;
    };
    // The positioning page's edits show the display unit; the remembered
    // points are base units.
    s.zapamietajPunktyStartowe = [&f](bool rotary) {
        // Without a positioning page the remembered points stay as they were.
        auto* pomiar = f.pageOf<TPositioningPage>();
        if (!pomiar)
            return;
        // The edits are read in the distance unit that fits the axis kind, and the same rotary
        // flag then picks the pair of settings written. Linear and rotary start points are kept
        // apart, so saving one pair leaves the other untouched.
        const TDystans_Unit jednostka = TypDystansUnit(_typ_dystans, rotary);
        const auto [start, drugi] = pomiar->controller().startPointsInBase(jednostka);
        TSettingsValues& u = ProgramSettings();
        (rotary ? u.Dystans_Punkt_Startowy_Rotary : u.Dystans_Punkt_Startowy_Pozycjonowanie) = start;
        (rotary ? u.Dystans_Punkt_Startowy2_Rotary : u.Dystans_Punkt_Startowy2_Pozycjonowanie) = drugi;
    };
    // The positioning page's 1D/3D selector.
    s.measurementType3D = [&f](bool jest3D) {
        // The selector takes an index: 1 for 3D, 0 for 1D.
        if (auto* pomiar = f.pageOf<TPositioningPage>())
            pomiar->controller().setMeasurementType(jest3D ? 1 : 0);
    };
}

// Runs once, from the constructor, after both ends exist. Controller signals drive the view
// directly. Clicks go through the page's public handlers, which other code can call too, except
// for the few that the controller takes as they come.
void TPositioningReportPage::podlaczWidok()
{
    TPozycjonowanieRaportView* v = m_view;
    TPozycjonowanieRaportController* c = m_controller.get();
    using V = TPozycjonowanieRaportView;
    using C = TPozycjonowanieRaportController;

    connect(c, &C::stanWidoku, v, &V::pokazStan);
    connect(c, &C::wynikiZmienione, v, &V::pokazWyniki);
    connect(c, &C::luzZmieniony, v, &V::pokazLuz);
    connect(c, &C::pominieteZmienione, v, &V::pokazPominiete);
    connect(c, &C::dsZmienione, v, &V::pokazDs);
    connect(c, &C::tabelaOdchylekWidoczna, v, &V::pokazTabeleOdchylek);
    connect(c, &C::pierwszaZakladka, v, &V::pokazPierwszaZakladke);

    // The change handler carries no index, so the new choice has to be stored in the controller
    // before the handler runs. The machine combo below follows the same two steps.
    connect(v, &V::normaWybrana, this, [this](int i) {
        m_controller->UstawNorme(i);
        PozycjonowanieRaportNormaComboBoxChange();
    });
    connect(v, &V::maszynaWybrana, this, [this](int i) {
        m_controller->UstawMaszyne(i);
        PozycjonowanieRaportNormaComboBoxChange();
    });
    connect(v, &V::pierwszyKlik, this,
            &TPositioningReportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick);
    connect(v, &V::poprzedniKlik, this,
            &TPositioningReportPage::PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick);
    connect(v, &V::nastepnyKlik, this,
            &TPositioningReportPage::PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick);
    connect(v, &V::ostatniKlik, this,
            &TPositioningReportPage::PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick);
    connect(v, &V::raportKlik, this, &TPositioningReportPage::PozycjonowanieRaportPrzegladanieButtonClick);
    connect(v, &V::usunKlik, this, &TPositioningReportPage::PozycjonowanieRaportPrzegladanieUsunButtonClick);
    connect(v, &V::dodajKlik, this, &TPositioningReportPage::PozycjonowanieRaportPrzegladanieDodajButtonClick);
    connect(v, &V::wrocZPrzegladaniaKlik, this,
            &TPositioningReportPage::PozycjonowanieRaportPrzegladanieWrocButtonClick);
    connect(v, &V::menuKlik, this, &TPositioningReportPage::PozycjonowanieRaportPrzegladanieMenuButtonClick);
    connect(v, &V::wrocZRaportuKlik, this, &TPositioningReportPage::PozycjonowanieRaportWrocButtonClick);
    connect(v, &V::parametryKlik, this, &TPositioningReportPage::PozycjonowanieRaportParametryButtonClick);
    // Preview and print share one path and differ only in the flag: false shows the document, true
    // prints it.
    connect(v, &V::podgladKlik, this, [this] { raport(false); });
    connect(v, &V::drukujKlik, this, [this] { raport(true); });
    connect(v, &V::numerPunktuKlik, c, &C::PozycjonowanieRaportNumerPunktuMenuItemClick);
    connect(v, &V::dystansKlik, c, &C::PozycjonowanieRaportDystansMenuItemClick);
    // This follows the tick itself, including ticks set from code, while the two connections above
    // follow the operator's clicks.
    connect(v, &V::numerPunktuZaznaczony, c, &C::UstawNumerPunktu);
    // Goes through the page because the axis to edit depends on which chart the menu was opened
    // over, and the view knows that.
    connect(v, &V::osYKlik, this, &TPositioningReportPage::PozycjonowanieRaportOsYMenuItemClick);
    connect(v, &V::kopiujKlik, this, &TPositioningReportPage::PozycjonowanieRaportKopiujDoSchowkaMenuItemClick);
    connect(v, &V::liniaCykluKliknieta, c, &C::KliknietoLinieCyklu);
    connect(v, &V::siatkaKliknieta, this, &TPositioningReportPage::PozycjonowanieRaportOdchylkaStringGridMouseUp);
}

TPositioningReportHooks& TPositioningReportPage::hooks()
{
    return m_controller->hooks();
}

// Hooks set before AfterPagesCreated are kept, because that method fills only the ones still
// empty.
void TPositioningReportPage::setHooks(TPositioningReportHooks hooks)
{
    m_controller->setHooks(std::move(hooks));
}

// ---------------------------------------------------------------- button handlers

void TPositioningReportPage::PozycjonowanieRaportStart(bool raport)
{
    m_controller->PozycjonowanieRaportStart(raport);
}

void TPositioningReportPage::PozycjonowanieRaportNormaComboBoxChange()
{
    m_controller->PozycjonowanieRaportNormaComboBoxChange();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieUsunButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieUsunButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieDodajButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieDodajButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieWrocButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieWrocButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportPrzegladanieMenuButtonClick()
{
    m_controller->PozycjonowanieRaportPrzegladanieMenuButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportParametryButtonClick()
{
    m_controller->PozycjonowanieRaportParametryButtonClick();
}

void TPositioningReportPage::PozycjonowanieRaportOsYMenuItemClick()
{
    // The wrapper holds the left axis of the chart whose context menu was opened last, or of the
    // main chart when none has been. It lives just for this call.
    TPositioningChartAxis os(m_view->osYMenu());
    m_controller->PozycjonowanieRaportOsYMenuItemClick(os);
}

bool TPositioningReportPage::PozycjonowanieRaportKopiujDoSchowkaMenuItemClick()
{
    return m_view->kopiujDoSchowka();
}

// Takes the index of a point. Clicks on the view's own charts do not come this way: they send the
// point's x value to KliknietoLinieCyklu.
void TPositioningReportPage::PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(bool osX, int indeks)
{
    m_controller->PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(osX, indeks);
}

void TPositioningReportPage::PozycjonowanieRaportOdchylkaStringGridMouseUp(int kolumna)
{
    m_controller->PozycjonowanieRaportOdchylkaStringGridMouseUp(kolumna);
}

bool TPositioningReportPage::Is_PozycjonowanieZapis_OK()
{
    return m_controller->Is_PozycjonowanieZapis_OK();
}

// Hands out a reference into the controller, not a copy, so a caller must not keep it beyond the
// controller's life.
const TCykl& TPositioningReportPage::RunsEvaluated() const
{
    return m_controller->RunsEvaluated();
}

bool TPositioningReportPage::RunsForwardOnly() const
{
    return m_controller->RunsForwardOnly();
}

const QString& TPositioningReportPage::RunsLeftOut() const
{
    return m_controller->LeftOutText();
}

int TPositioningReportPage::LiczbaCykli() const
{
    return m_controller->LiczbaCykli();
}

bool TPositioningReportPage::ReportView() const
{
    return m_controller->ReportView();
}

// ---------------------------------------------------------------- IPageCommands

void TPositioningReportPage::PozycjonowanieRaportWyswietlWyniki()
{
    m_controller->PozycjonowanieRaportWyswietlWyniki();
}

int TPositioningReportPage::PozycjonowanieRaportNorma() const
{
    return m_controller->NormaIndeks();
}

// The view is set first, with the combo's signal blocked, so the recalculation at the end runs
// once and not a second time through normaWybrana. The point-number choice is passed back
// unchanged, because ustawWybory sets both choices together.
void TPositioningReportPage::WybierzNorme(int indeks)
{
    m_view->ustawWybory(indeks, m_controller->NumerPunktu());
    m_controller->UstawNorme(indeks);
    PozycjonowanieRaportNormaComboBoxChange();
}

// When the machine list failed to load the combo is disabled. The controller learns of that before
// it receives the index, which is -1 if the combo is empty.
void TPositioningReportPage::WyswietlListeMaszyn()
{
    const bool dostepne = !form().MachineListFailed();
    m_controller->UstawDostepnoscMaszyn(dostepne);
    m_controller->UstawMaszyne(m_view->wypelnijMaszyny(dostepne));
}

void TPositioningReportPage::TabelaOdchylek(bool widoczna)
{
    m_controller->TabelaOdchylek(widoczna);
}

// ---------------------------------------------------------------- shell

void TPositioningReportPage::AfterPagesCreated()
{
    WyswietlListeMaszyn();

    // The measurement page's routines, where nothing else was installed.
    TPositioningReportHooks& h = m_controller->hooks();
    if (auto* pomiar = form().pageOf<TPositioningPage>()) {
        // The hooks may outlive the positioning page. QPointer turns null when that page is
        // deleted, and the hooks then do nothing.
        QPointer<TPositioningPage> p = pomiar;
        // Tested one by one, so a hook that is already installed stays and only the gaps are
        // filled.
        if (!h.NextCycle)
            h.NextCycle = [p] {
                if (p)
                    p->PozycjonowanieCyklNastepnyButtonClick(true);
            };
        if (!h.PozycjonowanieStop)
            h.PozycjonowanieStop = [p] {
                if (p)
                    p->controller().PozycjonowanieStop(false);
            };
        if (!h.SetRotaryMeasurementOff)
            h.SetRotaryMeasurementOff = [p] {
                if (p)
                    p->controller().UstawPomiarRotary(false);
            };
    }
}

// Ends in the browse view whichever view was on screen, unlike ConfigurationApplied, which keeps
// the current one.
void TPositioningReportPage::RestartPage()
{
    m_controller->PozycjonowanieRaportStart(false);
}

void TPositioningReportPage::ConfigurationApplied(const TConfigurationChange&)
{
    m_controller->PozycjonowanieRaportStart(m_controller->ReportView());
}

bool TPositioningReportPage::SavedCheck()
{
    return m_controller->Is_PozycjonowanieZapis_OK();
}

void TPositioningReportPage::resizeEvent(QResizeEvent* event)
{
    TPage::resizeEvent(event);
    if (activePageMeasurementIndex.load() != number())
        return;
    // The children have their new sizes already.
    m_view->dopasujSiatki(Pozycjonowanie_Pomiar_Jednokierunkowy.load(), form().Szerokosc_Scrollbar);
    // The panel widths are worked out from the width of the bar, so they are renewed after a
    // resize.
    WyswietlanieStatus();
}

bool TPositioningReportPage::HasPrint() const
{
    return m_controller->LiczbaCykli() > 0;
}

void TPositioningReportPage::UstawMenu()
{
    SetPositioningMenu(form(), number(), RecentList(), HasPrint(), m_controller->ReportView());
}

// The list follows the kind of measurement in force at the moment of the call, and it stays the
// property of the main form. Callers should ask again after a change between linear and rotary.
TRecentFileList* TPositioningReportPage::RecentList()
{
    return Is_Rotary_Pomiar.load() ? &form().Lista_Pliki_Rotary : &form().Lista_Pliki_Pozycjonowanie;
}

void TPositioningReportPage::UstawJednostki()
{
    if (activePageMeasurementIndex.load() != number())
        return;
    // Values are redrawn in the new unit. The mean reversal label belongs to the browse view, so
    // it is renewed only there.
    m_controller->Refresh();
    if (!m_controller->ReportView())
        m_controller->PozycjonowanieRaportWyswietlLuzZwrotny();
}

void TPositioningReportPage::WyswietlanieStatus()
{
    TPageStatusState s;
    s.strona = number();
    s.runs = m_controller->LiczbaCykli();
    // The point count of the last evaluated run. Runs are indexed from zero: with 5 runs it reads
    // run 4, and with none the test keeps the index from becoming -1 and gives 0.
    s.last = s.runs > 0 ? m_controller->RunsEvaluated()[s.runs - 1].Punkt.Count() : 0;
    s.Pozycjonowanie_Metoda = int(Pozycjonowanie_Metoda.load());
    // A bar that has no real width yet still counts as 4 pixels, so the panel calculation never
    // gets zero.
    const int cw = std::max(m_view->szerokoscStatusu(), 4);
    // The zyl:: prefix is needed, since the member function of the same name would hide the free
    // one. An empty result leaves the status bar as it is.
    if (const std::optional<TPageStatusPanels> p = zyl::WyswietlanieStatus(s, cw))
        m_view->pokazStatus(*p);
}

// ---------------------------------------------------------------- files

const TFileKind* TPositioningReportPage::FileKind() const
{
    return &PositioningFileKind();
}

const TExportKind* TPositioningReportPage::ExportKind() const
{
    return &ExportKinds::Pozycjonowanie;
}

bool TPositioningReportPage::OdczytDanych(const QString& path, bool dodaj)
{
    // Taken before the read, because loading a rotary file can change the angle unit and the
    // earlier value is what gets handed over below.
    const TDystans_Unit katUnit = Kat_Unit.load();
    const bool ok = m_controller->OdczytDanych(path, dodaj);
    // A rotary file's angle unit holds while the positioning pages show it.
    BorrowedSettings(form()).lendChange({TPage::Positioning, TPage::PositioningReport, TPage::PositioningTable},
                                        Kat_Unit, katUnit);
    return ok;
}

bool TPositioningReportPage::SaveDataFile(const QString& path)
{
    return m_controller->SaveDataFile(path);
}

void TPositioningReportPage::ShowFileName()
{
    form().setWindowTitle(m_controller->TytulOkna());
}

bool TPositioningReportPage::ExportData(const QString& path)
{
    return m_controller->ExportData(path);
}

// Collects what a document prints. The runs are passed as a pointer into the controller, so the
// result is meant for use at once and not for keeping across a new evaluation.
TReportSource TPositioningReportPage::reportSource() const
{
    TReportSource s;
    s.page = number();
    s.machine = form().Dane_Maszyna;
    s.rotary = Is_Rotary_Pomiar.load();
    const int norma = m_controller->NormaIndeks();
    // With no standard selected the index is -1, and the name is then left unset instead of
    // reading outside STANDARD_NAMES.
    if (norma >= 0 && norma < int(STANDARD_NAMES.size()))
        s.normText = STANDARD_NAMES[std::size_t(norma)].toString();
    // Of the standards offered, only VDI 2617 turns this flag on.
    s.reverseSign = m_controller->Norma() == _VDI_2617;
    s.results[0] = PositioningGridResults(m_controller->Wyniki());
    s.evaluationNote = m_controller->LeftOutText();
    s.runs = &m_controller->RunsEvaluated();
    s.forwardOnly = m_controller->RunsForwardOnly();
    s.positionUnit = TypDystansUnit(_typ_dystans, s.rotary);
    s.deviationUnit = TypDystansUnit(_typ_odchylka, s.rotary);
    s.threeComponents = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    if (s.threeComponents) {
        // The transverse components are lengths whatever the main axis.
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        const TMainForm& f = form();
        // Slot 0 holds the main axis, slot 1 the horizontal component and slot 2 the vertical one.
        // The chart titles in raport() use the same order.
        s.results[1] = PositioningComponentResults(f.forwardH, f.backwardH, true, u);
        s.results[2] = PositioningComponentResults(f.forwardV, f.backwardV, false, u);
        // The transverse components are levelled as the settings say.
        const auto statystyka = TProstoliniowosc_Rodzaj_Statystyki(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki);
        // Appends to the tables just assigned, so it has to come after them; assigning later would
        // wipe out the added rows.
        AppendStraightnessStatistics(s.results[1], statystyka);
        AppendStraightnessStatistics(s.results[2], statystyka);
    }
    return s;
}

namespace {
// Draws the browse view again once the document is made, however it ends.
struct TBrowseViewBack {
    explicit TBrowseViewBack(TPozycjonowanieRaportController& c) : c(c) {}
    // Being a destructor, this runs on a normal return and also when an exception leaves raport().
    ~TBrowseViewBack()
    {
        c.Refresh();
        c.PozycjonowanieRaportWyswietlLuzZwrotny();
    }
    // A copy would redraw the browse view a second time, so copying is ruled out.
    TBrowseViewBack(const TBrowseViewBack&) = delete;
    TBrowseViewBack& operator=(const TBrowseViewBack&) = delete;
    TPozycjonowanieRaportController& c;
};
} // namespace

// Makes the document for preview or print. With runs to report it makes sure the report view is
// drawn, takes the source from it, and then prints one chart, or three when the transverse
// components are measured.
TReportOutcome TPositioningReportPage::raport(bool drukuj)
{
    // Nothing evaluated: nothing to print, nothing asked.
    if (!m_view)
        return TReportOutcome::Cancelled;
    if (m_controller->LiczbaCykli() == 0)
        return NothingToPrint();
    // A document is always the report view's: from the browse view its
    // charts and results are drawn for it, and the browse view comes back.
    std::optional<TBrowseViewBack> powrot;
    // The guard is set before the drawing, so the browse view returns even if the drawing itself
    // fails. It is declared ahead of the other locals that the document uses and is therefore
    // destroyed after them.
    if (!m_controller->ReportView()) {
        powrot.emplace(*m_controller);
        m_controller->DrawReportViewForDocument();
    }
    // Read only now, because the results must be those of the report view just drawn.
    TReportSource zrodlo = reportSource();
    const QString tytul = zrodlo.rotary ? WyswietlString(QStringLiteral("InfoWykPozAng"), QStringLiteral("Angular positioning chart"))
                                        : WyswietlString(QStringLiteral("InfoWykPoz"), QStringLiteral("Positioning chart"));
    if (!zrodlo.threeComponents)
        return RunReportEntry(m_view->przyciskiDruku(), "ErrDrukRap", "Error while printing the report.", [&] {
            return RaportDrukowanieWykresOn(drukuj, m_view->raportChart(), tytul, QString(), zrodlo, &form());
        });
    // The component tables read the levelled runs, made for this document only.
    TCykl wyrownane;
    PozycjonowaniePrzygotujStatystyke(m_controller->RunsEvaluated(), wyrownane,
                                      ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, PunktX0, PunktX1, PunktY0,
                                      PunktY1);
    // Points to a local, which is good only until this function returns; the document is made
    // before that.
    zrodlo.componentRuns = &wyrownane;
    const QString poz = WyswietlString(QStringLiteral("InfoOsPozioma"), QStringLiteral("Horizontal"));
    const QString pion = WyswietlString(QStringLiteral("InfoOsPionowa"), QStringLiteral("Vertical"));
    const std::array<TChart*, 3> wykresy = m_view->raportCharts();
    // One title per chart, for example "Positioning chart - Horizontal" for the second.
    const std::array<QString, 3> tytuly = {tytul, tytul + QStringLiteral(" - ") + poz,
                                           tytul + QStringLiteral(" - ") + pion};
    return RunReportEntry(m_view->przyciskiDruku(), "ErrDrukRap", "Error while printing the report.", [&] {
        return RaportDrukowanieWykresMultiOn(drukuj, wykresy, tytuly, {}, zrodlo, &form());
    });
}

} // namespace zyl
