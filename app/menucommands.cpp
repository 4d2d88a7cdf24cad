#include "app/menucommands.h"
#include "app/log.h"

#include "app/mainform.h"
#include "app/pages/menupage.h"
#include "app/pages/menuview.h"
#include "app/pages/positioningpage.h"
#include "app/picturelibrary.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "measure/positioning/pointstore.h"
#include "ui/controls/extstringgrid.h"
#include "ui/dialogs/danemaszyna.h"
#include "ui/dialogs/danemaszynablad.h"
#include "ui/dialogs/punkty.h"
#include "ui/dialogs/smalldialogs.h"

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
constexpr const char* kPrzelaczniki[] = {
    "KorekcjaWartosciMenuItem", "StopCyklMenuItem",       "AutomatycznaZmianaZnakuMenuItem",
    "KasujNajazdMenuItem",      "PokazPiktogramMenuItem", "TabelaOdchylekMenuItem",
    "TabelaWartosciMenuItem",   "WszystkieCykleMenuItem", "PredkoscSredniaMenuItem",
    "WykresCzasowyMenuItem",    "PozycjaKursorMenuItem",
};

// Check marks kept in the settings store.
struct TZnacznikUstawien {
    const char* nazwa;
    bool TUstawienia::*pole;
};
constexpr TZnacznikUstawien kZnacznikiUstawien[] = {
    {"StopCyklMenuItem", &TUstawienia::StopCyklMenuItem},
    {"KorekcjaWartosciMenuItem", &TUstawienia::KorekcjaWartosciMenuItem},
    {"AutomatycznaZmianaZnakuMenuItem", &TUstawienia::AutomatycznaZmianaZnakuMenuItem},
    {"KasujNajazdMenuItem", &TUstawienia::KasujNajazdMenuItem},
    {"AutomatyczneZaliczenieMenuItem", &TUstawienia::AutomatyczneZaliczenieMenuItem},
    {"CzasoweZaliczenieMenuItem", &TUstawienia::CzasoweZaliczenieMenuItem},
    {"ReczneZaliczenieMenuItem", &TUstawienia::ReczneZaliczenieMenuItem},
    {"PunktyAutomatycznieMenuItem", &TUstawienia::PunktyAutomatycznieMenuItem},
    {"PunktyListaMenuItem", &TUstawienia::PunktyListaMenuItem},
    {"PokazPiktogramMenuItem", &TUstawienia::PokazPiktogramMenuItem},
    {"TabelaOdchylekMenuItem", &TUstawienia::TabelaOdchylekMenuItem},
    {"TabelaWartosciMenuItem", &TUstawienia::TabelaWartosciMenuItem},
    {"WszystkieCykleMenuItem", &TUstawienia::WszystkieCykleMenuItem},
    {"PredkoscSredniaMenuItem", &TUstawienia::PredkoscSredniaMenuItem},
    {"WykresCzasowyMenuItem", &TUstawienia::WykresCzasowyMenuItem},
    {"PozycjaKursorMenuItem", &TUstawienia::PozycjaKursorMenuItem},
};

const QString kNazwaObiektu = QStringLiteral("PoleceniaMenu");
const char* const kWlasnoscPopup = "zylPopupMenu";
const char* const kWlasnoscPopupPodlaczone = "zylPopupMenuPodlaczone";

// The positioning page's controller, when the window has that page.
TPozycjonowanieController* pozycjonowanie(TMainForm& f)
{
    auto* p = qobject_cast<TPozycjonowaniePage*>(f.page(3));
    return p ? &p->controller() : nullptr;
}

void wyslij(const TSerwisDaneLacze& l, int cel, int rozkaz)
{
    if (l.WyslijRamke)
        l.WyslijRamke(cel, rozkaz, 0, 0);
    else
        WysylanieRamka(cel, rozkaz, 0, 0);
}

// FFT block lengths offered per method, from exponent 9 on.
const QStringList& czasyFFT(TFFT_Metoda metoda)
{
    static const QStringList pojedynczy{QStringLiteral("0.5s"), QStringLiteral("1s"), QStringLiteral("2s"),
                                        QStringLiteral("4s"),   QStringLiteral("8s"), QStringLiteral("16s")};
    static const QStringList ciagly{QStringLiteral("0.5s"), QStringLiteral("1s"), QStringLiteral("2s")};
    return metoda == _fft_ciagly ? ciagly : pojedynczy;
}

} // namespace

// ---------------------------------------------------------------- headless routines

bool PrzytnijPierwszyCykl(TCykl& cykl, int poczatek, int koniec)
{
    if (cykl.Count() < 1)
        return false;
    TPunkt& lista = cykl[0].Punkt;
    if (poczatek < 0 || koniec >= lista.Count() || poczatek >= koniec)
        return false;
    TPunkt nowa;
    nowa.Reserve(koniec - poczatek + 1);
    for (int i = poczatek; i <= koniec; ++i) {
        TP& p = nowa.Add();
        p.Dystans = lista[i].Dystans;
        p.Xa = lista[i].Xa;
        p.Xr = lista[i].Xr;
    }
    lista = std::move(nowa);
    return true;
}

void WyswietlListeMaszyn(QComboBox* combo, const TMachineList* lista)
{
    if (!combo)
        return;
    try {
        const QSignalBlocker blokada(combo);
        const QString zapamietana = combo->currentText();
        combo->clear();
        if (lista)
            combo->addItems(lista->GetMachineNameList());
        const int i = combo->findText(zapamietana, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
    } catch (const std::exception& e) {
        // The report then offers no machine; nothing else depends on it.
        logCaught(zylApp(), "filling the machine list of the report", e);
    } catch (...) {
        logCaught(zylApp(), "filling the machine list of the report");
    }
}

const std::array<const char*, kWibrometrPozycje>& WibrometrZegary()
{
    static constexpr std::array<const char*, kWibrometrPozycje> zegary{
        "100 MHz", "50 MHz",  "25 MHz",  "16,7 MHz", "12,5 MHz", "10 MHz",  "8,3 MHz", "7,1 MHz",
        "6,2 MHz", "5,5 MHz", "5  MHz",  "4,5 MHz",  "4,1 MHz",  "3,8 MHz", "3,6 MHz", "3,3 MHz",
    };
    return zegary;
}

void WypelnijWibrometr(QComboBox* combo)
{
    if (!combo)
        return;
    const QSignalBlocker blokada(combo);
    combo->clear();
    for (const char* z : WibrometrZegary())
        combo->addItem(QString::fromLatin1(z));
    combo->setCurrentIndex(kWibrometrDomyslny);
}

TPozycjonowanieKonfiguracja& AktywnaKonfiguracja()
{
    if (!KonfPoz)
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
    if (!KonfRotary)
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
    return Is_Rotary_Pomiar.load() ? *KonfRotary : *KonfPoz;
}

// ---------------------------------------------------------------- report result grid

TStylKomorkiWynikow PozycjonowanieRaportWynikiStyl(int kolumna, int wiersz, bool skupiona, bool znacznik,
                                                   const QPalette& paleta)
{
    TStylKomorkiWynikow s;
    if (kolumna == 0 || wiersz == 0) {
        s.pogrubiona = true;
        s.tlo = paleta.color(QPalette::Button);
        s.tekst = paleta.color(QPalette::ButtonText);
    } else if (skupiona) {
        s.tlo = paleta.color(QPalette::Highlight);
        s.tekst = paleta.color(QPalette::HighlightedText);
    } else {
        s.tlo = Qt::white;
        s.tekst = paleta.color(QPalette::Text);
    }
    // The text colour of the table overrides the style's.
    if (kolumna == 1 && znacznik)
        s.tekst = Qt::red;
    else if (kolumna == 2 && wiersz > 0)
        s.tekst = paleta.color(QPalette::Shadow);
    else
        s.tekst = Qt::black;
    return s;
}

void PozycjonowanieRaportWynikiStringGridDrawCell(TExtStringGrid& grid, QPainter* painter, int kolumna,
                                                  int wiersz, const QRect& rect, const TGridDrawState& stan)
{
    if (!painter)
        return;
    const QVariant obiekt = grid.Objects(kolumna, wiersz);
    const bool znacznik = obiekt.isValid() && !obiekt.isNull();
    const TStylKomorkiWynikow s =
        PozycjonowanieRaportWynikiStyl(kolumna, wiersz, stan.Focused && !stan.Fixed, znacznik, grid.palette());
    QFont font = grid.font();
    font.setBold(s.pogrubiona);
    painter->setFont(font);
    painter->fillRect(rect, s.tlo);
    painter->setPen(s.tekst);
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, grid.Cells(kolumna, wiersz));
}

void UstawRysowanieWynikowRaportu(TExtStringGrid* grid)
{
    if (!grid)
        return;
    grid->SetDefaultDrawing(false);
    grid->SetOnDrawCell([grid](QPainter* p, int c, int r, const QRect& rect, TGridDrawState s) {
        PozycjonowanieRaportWynikiStringGridDrawCell(*grid, p, c, r, rect, s);
    });
}

// ---------------------------------------------------------------- weather and optics data switches

bool SerwisMeteoOnButtonClick(const TSerwisDaneLacze& lacze)
{
    wyslij(lacze, 176, 121);
    wyslij(lacze, 176, 70);
    return lacze.OdczytMeteoOn ? lacze.OdczytMeteoOn() : OdczytMeteoOn();
}

bool SerwisMeteoOffButtonClick(const TSerwisDaneLacze& lacze)
{
    const bool ok = lacze.OdczytMeteoOff ? lacze.OdczytMeteoOff() : OdczytMeteoOff();
    wyslij(lacze, 176, 122);
    wyslij(lacze, 176, 71);
    return ok;
}

void SerwisXYOnButtonClick(const TSerwisDaneLacze& lacze) { wyslij(lacze, 176, 88); }
void SerwisXYOffButtonClick(const TSerwisDaneLacze& lacze) { wyslij(lacze, 176, 89); }
void SerwisXYZOnButtonClick(const TSerwisDaneLacze& lacze) { wyslij(lacze, 176, 93); }
void SerwisXYZOffButtonClick(const TSerwisDaneLacze& lacze) { wyslij(lacze, 176, 94); }

void WylaczDaneSerwisowe(const TSerwisDaneLacze& lacze)
{
    SerwisMeteoOffButtonClick(lacze);
    SerwisXYOffButtonClick(lacze);
    SerwisXYZOffButtonClick(lacze);
}

// ---------------------------------------------------------------- the commands object

TPoleceniaMenu::TPoleceniaMenu(TMainForm& form) : QObject(&form), m_form(form)
{
    setObjectName(kNazwaObiektu);
    setPositioningMenu(this);
}

TPoleceniaMenu::~TPoleceniaMenu()
{
    if (positioningMenu() == this)
        setPositioningMenu(nullptr);
}

QAction* TPoleceniaMenu::item(const QString& nazwa) const
{
    return m_form.menuItem(nazwa);
}

bool TPoleceniaMenu::zaznaczone(const QString& nazwa) const
{
    const QAction* a = item(nazwa);
    return a && a->isChecked();
}

void TPoleceniaMenu::przelacz(const QString& nazwa)
{
    if (QAction* a = item(nazwa)) {
        a->setCheckable(true);
        a->setChecked(!a->isChecked());
    }
}

void TPoleceniaMenu::zaznacz(const QString& nazwa)
{
    if (QAction* a = item(nazwa)) {
        a->setCheckable(true);
        a->setChecked(true);
    }
}

IPageCommands* TPoleceniaMenu::strona(std::initializer_list<int> numery) const
{
    const int aktywna = activePageMeasurementIndex.load();
    if (std::find(numery.begin(), numery.end(), aktywna) != numery.end()) {
        if (auto* s = dynamic_cast<IPageCommands*>(m_form.page(aktywna)))
            return s;
    }
    for (int n : numery) {
        if (auto* s = dynamic_cast<IPageCommands*>(m_form.page(n)))
            return s;
    }
    return nullptr;
}

std::vector<IPageCommands*> TPoleceniaMenu::strony(std::initializer_list<int> numery) const
{
    std::vector<IPageCommands*> wynik;
    for (int n : numery) {
        if (auto* s = dynamic_cast<IPageCommands*>(m_form.page(n)))
            wynik.push_back(s);
    }
    return wynik;
}

void TPoleceniaMenu::znakiPozycjonowania(bool dostepne) const
{
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->enableSignButtons(dostepne);
}

void TPoleceniaMenu::wyswietlanieStatus() const
{
    m_form.WyswietlanieStatus();
}

// ---------------------------------------------------------------- Edit

void TPoleceniaMenu::DaneMaszynyMenuItemClick()
{
    if (m_hooks.DaneMaszynaOn)
        m_hooks.DaneMaszynaOn(m_form.Dane_Maszyna, &m_form);
    else
        DaneMaszynaOn(m_form.Dane_Maszyna, &m_form);
}

void TPoleceniaMenu::DopuszczalneBledyMaszynMenuItemClick()
{
    int norma = Ustawienia().PozycjonowanieRaportNormaComboBox;
    if (const IPageCommands* raport = strona({4}); raport && raport->PozycjonowanieRaportNorma() >= 0)
        norma = raport->PozycjonowanieRaportNorma();
    if (m_hooks.DaneMaszynaBladOn)
        m_hooks.DaneMaszynaBladOn(norma, &m_form);
    else
        DaneMaszynaBladOn(norma, &m_form);
    WyswietlListeMaszyn();
    if (IPageCommands* s = strona({4}))
        s->PozycjonowanieRaportWyswietlWyniki();
}

void TPoleceniaMenu::TabelaPomiarowMenuItemClick()
{
    const int n = activePageMeasurementIndex.load();
    // The table pages start themselves (5 positioning, 9 straightness).
    if (n >= 3 && n <= 5) {
        if (IPageCommands* s = strona({5}))
            s->PozycjonowanieTabelaPomiarStart();
    } else if (n >= 7 && n <= 9) {
        if (IPageCommands* s = strona({9}))
            s->ProstoliniowoscTabelaPomiarStart();
    }
}

void TPoleceniaMenu::PunktyPozycjonowaniaMenuItemClick()
{
    if (m_hooks.PunktyOn)
        m_hooks.PunktyOn();
    else
        PunktyOn();
    wyswietlanieStatus();
}

void TPoleceniaMenu::DlugoscPodstawkaMenuItemClick()
{
    if (m_hooks.DlugoscPodstawkaOn)
        m_hooks.DlugoscPodstawkaOn();
    else
        DlugoscPodstawkaOn();
    wyswietlanieStatus();
}

bool TPoleceniaMenu::PrzytnijPomiarMenuItemClick()
{
    if (m_form.Cykl.Count() < 1)
        return false;
    int poczatek = 0;
    int koniec = m_form.Cykl[0].Punkt.Count() - 1;
    if (m_hooks.PrzytnijWynikiOn)
        m_hooks.PrzytnijWynikiOn(poczatek, koniec);
    else
        PrzytnijWynikiOn(poczatek, koniec);
    const bool przyciety = PrzytnijPierwszyCykl(m_form.Cykl, poczatek, koniec);
    const int n = activePageMeasurementIndex.load();
    if (n == 11) {
        if (IPageCommands* s = strona({11}))
            s->FFTPrzegladanie();
    } else if (n == 15) {
        if (IPageCommands* s = strona({15}))
            s->DynamicPrzegladanie();
    }
    return przyciety;
}

// ---------------------------------------------------------------- Measurement

void TPoleceniaMenu::KorekcjaWartosciMenuItemClick()
{
    przelacz(QStringLiteral("KorekcjaWartosciMenuItem"));
    KorekcjaWartosciZastosuj();
}

void TPoleceniaMenu::KorekcjaWartosciZastosuj()
{
    const bool on = zaznaczone(QStringLiteral("KorekcjaWartosciMenuItem"));
    AktywnaKonfiguracja().setKorekcjaWartosci(on);
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->setValueCorrection(on);
}

void setPopupMenu(QWidget* grid, QMenu* popup)
{
    if (!grid)
        return;
    grid->setProperty(kWlasnoscPopup, QVariant::fromValue<QObject*>(popup));
    if (!popup) {
        grid->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    if (!grid->property(kWlasnoscPopupPodlaczone).toBool()) {
        grid->setProperty(kWlasnoscPopupPodlaczone, true);
        QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid](const QPoint& pos) {
            if (QMenu* m = MenuKontekstowe(grid))
                m->popup(grid->mapToGlobal(pos));
        });
    }
}

void TPoleceniaMenu::StopCyklMenuItemClick()
{
    przelacz(QStringLiteral("StopCyklMenuItem"));
    StopCyklZastosuj();
}

void TPoleceniaMenu::StopCyklZastosuj()
{
    AktywnaKonfiguracja().setStopPoKazdymCyklu(zaznaczone(QStringLiteral("StopCyklMenuItem")));
    wyswietlanieStatus();
}

void TPoleceniaMenu::AutomatycznaZmianaZnakuMenuItemClick()
{
    przelacz(QStringLiteral("AutomatycznaZmianaZnakuMenuItem"));
    AutomatycznaZmianaZnakuZastosuj();
}

void TPoleceniaMenu::AutomatycznaZmianaZnakuZastosuj()
{
    AktywnaKonfiguracja().setAutomatycznaZmianaZnaku(zaznaczone(QStringLiteral("AutomatycznaZmianaZnakuMenuItem")));
}

void TPoleceniaMenu::KasujNajazdMenuItemClick()
{
    przelacz(QStringLiteral("KasujNajazdMenuItem"));
    KasujNajazdZastosuj();
}

void TPoleceniaMenu::KasujNajazdZastosuj()
{
    const bool kasuj = zaznaczone(QStringLiteral("KasujNajazdMenuItem"));
    znakiPozycjonowania((zaznaczone(QStringLiteral("AutomatyczneZaliczenieMenuItem")) && kasuj)
                        || zaznaczone(QStringLiteral("ReczneZaliczenieMenuItem")));
    AktywnaKonfiguracja().setKasujNajazd(kasuj);
}

void TPoleceniaMenu::AutomatyczneZaliczenieMenuItemClick()
{
    zaznacz(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
    ZaliczeniePunktuOn();
    znakiPozycjonowania(zaznaczone(QStringLiteral("KasujNajazdMenuItem")));
    AktywnaKonfiguracja().setZaliczaniePunktow(1);
    wyswietlanieStatus();
}

void TPoleceniaMenu::KonfiguracjaAZPMenuItemClick()
{
    zaznacz(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
    if (IPageCommands* s = strona({7, 8, 9}))
        s->ProstoliniowoscUstawTypKorekty();
}

void TPoleceniaMenu::CzasoweZaliczenieMenuItemClick()
{
    zaznacz(QStringLiteral("CzasoweZaliczenieMenuItem"));
    ZaliczeniePunktuOn();
    wyswietlanieStatus();
}

void TPoleceniaMenu::ReczneZaliczenieMenuItemClick()
{
    zaznacz(QStringLiteral("ReczneZaliczenieMenuItem"));
    ZaliczeniePunktuOn();
    znakiPozycjonowania(true);
    AktywnaKonfiguracja().setZaliczaniePunktow(0);
    wyswietlanieStatus();
}

void TPoleceniaMenu::PunktyAutomatycznieMenuItemClick()
{
    zaznacz(QStringLiteral("PunktyAutomatycznieMenuItem"));
    m_form.UstawMenu();
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->enableStartPointEdits(true);
    AktywnaKonfiguracja().setPunkty(0);
    wyswietlanieStatus();
}

void TPoleceniaMenu::PunktyListaMenuItemClick(bool odUzytkownika)
{
    zaznacz(QStringLiteral("PunktyListaMenuItem"));
    if (odUzytkownika) {
        if (m_hooks.PunktyOn)
            m_hooks.PunktyOn();
        else
            PunktyOn();
    }
    m_form.UstawMenu();
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->enableStartPointEdits(false);
    AktywnaKonfiguracja().setPunkty(1);
    wyswietlanieStatus();
}

// ---------------------------------------------------------------- CNC

void TPoleceniaMenu::GenerujTraseMenuItemClick()
{
    const int n = activePageMeasurementIndex.load();
    const auto& dialog = (n == 16 || n == 18) ? m_hooks.DPGcodesOn : m_hooks.GcodesOn;
    if (dialog)
        dialog();
}

void TPoleceniaMenu::OnOffCompensationMenuItemClick()
{
    if (m_hooks.OnOffCompensationFormOn)
        m_hooks.OnOffCompensationFormOn();
}

void TPoleceniaMenu::TabelaKompensacjiMenuItemClick()
{
    // Without its window the command is pending, whatever reached it: the
    // machine data would be asked for nothing.
    if (!m_hooks.TabelaKompensacjiOn)
        return;
    if (m_form.Dane_Maszyna.Nazwa.isEmpty()) {
        const TMsgAnswer a = messenger().ask(
            TMsgKind::Question, WyswietlString(QStringLiteral("InfoPyt"), QStringLiteral("Question")),
            WyswietlString(QStringLiteral("InfoBrakInfoMasz"),
                           QStringLiteral("The machine data have not been entered. Do you want to enter them now?")),
            TMsgButtons::YesNo);
        if (a == TMsgAnswer::Yes)
            DaneMaszynyMenuItemClick();
    }
    // The table is offered whatever the answer: the machine data only label it.
    m_hooks.TabelaKompensacjiOn();
}

// ---------------------------------------------------------------- View

void TPoleceniaMenu::PokazPiktogramMenuItemClick()
{
    przelacz(QStringLiteral("PokazPiktogramMenuItem"));
    PokazPiktogramZastosuj();
}

void TPoleceniaMenu::PokazPiktogramZastosuj()
{
    const bool on = zaznaczone(QStringLiteral("PokazPiktogramMenuItem"));
    switch (const int n = activePageMeasurementIndex.load()) {
    case 16:
    case 18:
        if (IPageCommands* s = strona({n}))
            s->PokazPiktogram(on);
        break;
    default:
        if (TPozycjonowanieController* c = pozycjonowanie(m_form))
            c->showPictogramTab(on);
        break;
    }
}

void TPoleceniaMenu::TabelaOdchylekMenuItemClick()
{
    przelacz(QStringLiteral("TabelaOdchylekMenuItem"));
    TabelaOdchylekZastosuj();
}

void TPoleceniaMenu::TabelaOdchylekZastosuj()
{
    const bool on = zaznaczone(QStringLiteral("TabelaOdchylekMenuItem"));
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->showDeviationGrids(on);
    // The report shows its grids in its browse view only.
    for (IPageCommands* s : strony({4, 7, 8, 9}))
        s->TabelaOdchylek(on);
}

void TPoleceniaMenu::TabelaWartosciMenuItemClick()
{
    przelacz(QStringLiteral("TabelaWartosciMenuItem"));
    TabelaWartosciZastosuj();
}

void TPoleceniaMenu::TabelaWartosciZastosuj()
{
    if (IPageCommands* s = strona({6}))
        s->TabelaWartosci(zaznaczone(QStringLiteral("TabelaWartosciMenuItem")));
}

void TPoleceniaMenu::WszystkieCykleMenuItemClick()
{
    przelacz(QStringLiteral("WszystkieCykleMenuItem"));
    WszystkieCykleZastosuj();
}

void TPoleceniaMenu::WszystkieCykleZastosuj()
{
    // The report follows the item's mark itself and redraws while on screen.
}

void TPoleceniaMenu::PredkoscSredniaMenuItemClick()
{
    przelacz(QStringLiteral("PredkoscSredniaMenuItem"));
    PredkoscSredniaZastosuj();
}

void TPoleceniaMenu::PredkoscSredniaZastosuj()
{
    if (IPageCommands* s = strona({6}))
        s->WykresPredkoscWyswietl(true);
}

void TPoleceniaMenu::WykresCzasowyMenuItemClick()
{
    przelacz(QStringLiteral("WykresCzasowyMenuItem"));
    WykresCzasowyZastosuj();
}

void TPoleceniaMenu::WykresCzasowyZastosuj()
{
    if (IPageCommands* s = strona({11})) {
        s->WykresCzasowy(zaznaczone(QStringLiteral("WykresCzasowyMenuItem")));
        s->WykresFFTWyswietl(true, false);
    }
}

void TPoleceniaMenu::PozycjaKursorMenuItemClick()
{
    // The charts read the mark when they draw their cursor.
    przelacz(QStringLiteral("PozycjaKursorMenuItem"));
}

// ---------------------------------------------------------------- menu page

void TPoleceniaMenu::DSBitBtnClick()
{
    ProstoliniowoscMetodaZaliczaniaPunktow = 0;
    DynamicStraightness = true;
    if (auto* menu = qobject_cast<TMenuPage*>(m_form.page(1)))
        menu->Kliknij(TMenuKlawisz::Prostoliniowosc);
}

bool TPoleceniaMenu::ProstopadloscBitBtnClick()
{
    // Switching to a page that is not built would leave the operator on an
    // empty sheet without a way back.
    IPageCommands* plaskosc = dynamic_cast<IPageCommands*>(m_form.page(10));
    if (!plaskosc)
        return false;
    TUstawienia& u = Ustawienia();

    ++u.Statystyki.Prostopadlosc;
    m_form.Prostoliniowosc_Mapa_Plaskosci = true;
    typ_pomiaru_rownoleglosc = _prostopadlosc;
    Prostoliniowosc_Rodzaj_Statystyki_Old = u.Prostoliniowosc_Rodzaj_Statystyki;
    u.Prostoliniowosc_Rodzaj_Statystyki = 2;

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
    Is_Pomiar_Start = false;
    m_form.Cykl_Wyswietlany = 0;
    if (m_hooks.ObetnijNazwePlikuOtwarcia)
        m_hooks.ObetnijNazwePlikuOtwarcia();

    m_form.ChangeMeasurementPage(10);
    plaskosc->UkladProstopadlosci();
    plaskosc->ProstopadloscStart();
    return true;
}

void TPoleceniaMenu::StrzalkaLewoBitBtnClick()
{
    if (auto* menu = qobject_cast<TMenuPage*>(m_form.page(1))) {
        menu->StrzalkaLewoBitBtnClick();
        return;
    }
    if (m_form.Wyswietlany_Klawisz > 0)
        --m_form.Wyswietlany_Klawisz;
}

void TPoleceniaMenu::StrzalkaPrawoBitBtnClick()
{
    if (auto* menu = qobject_cast<TMenuPage*>(m_form.page(1))) {
        menu->StrzalkaPrawoBitBtnClick();
        return;
    }
    if (m_form.Wyswietlany_Klawisz < 8)
        ++m_form.Wyswietlany_Klawisz;
}

// ---------------------------------------------------------------- page controls

void TPoleceniaMenu::StraightnessAnalysisMenuButtonClick()
{
    m_form.ChangeMeasurementPage(1);
    if (IPageCommands* s = strona({19}))
        s->ReleaseStraightnessAnalysis();
}

void TPoleceniaMenu::StraightnessOpticsConfigPngBitBtnClick()
{
    if (IPageCommands* s = strona({7, 8, 9}))
        s->ProstoliniowoscUstawTypKorekty();
}

void TPoleceniaMenu::StraightnessSignCalibrationPngBitBtnClick()
{
    if (!m_hooks.StraightnessSignCalibration)
        return;
    const TStraightnessCalibrationSign sign = m_hooks.StraightnessSignCalibration();
    const auto& znak = m_hooks.ZnakWyswietlacza ? m_hooks.ZnakWyswietlacza : ZdarzeniaUstawien().ZnakWyswietlacza;
    // The optics turn the sign round: a "+" calibration selects the minus
    // sign of the displays, and the reverse.
    if (znak && sign == _scs_plus)
        znak(false);
    else if (znak && sign == _scs_minus)
        znak(true);
    StraightnessChangeSignCalibrationStatus(sign);
}

void TPoleceniaMenu::OsPionowaLubPozioma(int os)
{
    if (IPageCommands* s = strona({10})) {
        s->UstawOsiePionowe(os == 0);
        s->MapaPlaskosciStart(true);
    }
}

void TPoleceniaMenu::WibrometrComboBoxChange(int index)
{
    if (index < 0 || index >= kWibrometrPozycje)
        return;
    m_form.hooks().sendFrame(176, 183, index, 0);
}

void TPoleceniaMenu::EndPointFittingMenuItemClick()
{
    Ustawienia().Prostoliniowosc_Rodzaj_Statystyki = 0;
    if (IPageCommands* s = strona({7, 8, 9}))
        s->ProstoliniowoscPrzegladanie();
}

void TPoleceniaMenu::LeastSquaresMenuItemClick()
{
    Ustawienia().Prostoliniowosc_Rodzaj_Statystyki = 1;
    if (IPageCommands* s = strona({7, 8, 9}))
        s->ProstoliniowoscPrzegladanie();
}

namespace {

void wypelnijCzasyFFT(IPageCommands* strona, TFFT_Metoda metoda, int wykladnik)
{
    if (!strona)
        return;
    const QStringList& czasy = czasyFFT(metoda);
    // A stored exponent outside the list selects its nearest end.
    strona->UstawCzasyFFT(czasy, std::clamp(wykladnik - 9, 0, int(czasy.size()) - 1));
}

} // namespace

void TPoleceniaMenu::RadioButton1Click()
{
    IPageCommands* s = strona({11});
    if (s)
        s->UstawFFT_Metoda(_fft_pojedynczy);
    wypelnijCzasyFFT(s, _fft_pojedynczy, Ustawienia().FFT_Pojedynczy_Liczba_Probek);
    wyswietlanieStatus();
}

void TPoleceniaMenu::RadioButton2Click()
{
    IPageCommands* s = strona({11});
    if (s)
        s->UstawFFT_Metoda(_fft_ciagly);
    wypelnijCzasyFFT(s, _fft_ciagly, Ustawienia().FFT_Ciagly_Liczba_Probek);
    wyswietlanieStatus();
}

void TPoleceniaMenu::WyswietlDoPrzoduCheckBoxClick()
{
    IPageCommands* s = strona({14});
    if (!s || !s->Is_PomiarMPS_OK(0) || !s->Is_PomiarMPS_OK(1) || !s->Is_PomiarMPS_OK(2))
        return;
    s->WykresMPSWyswietl(s->WyswietlDoPrzodu(), s->WyswietlDoTylu());
}

void TPoleceniaMenu::ProstoliniowoscOdchylkaClick()
{
    if (Is_Pomiar_Start.load())
        return;
    std::int32_t& click = Ustawienia().Prostoliniowosc_click;
    click = (((click % 3) + 3) % 3 + 1) % 3;
    if (IPageCommands* s = strona({7, 8, 9}))
        s->WykresProstoliniowoscWyswietl(m_form.Cykl_Wyswietlany, false);
}

// ---------------------------------------------------------------- shared routines

void TPoleceniaMenu::ZaliczeniePunktuOn()
{
    const bool pomiar = Is_Pomiar_Start.load();
    const bool reczne = zaznaczone(QStringLiteral("ReczneZaliczenieMenuItem"));
    const bool czasowe = zaznaczone(QStringLiteral("CzasoweZaliczenieMenuItem"));
    if (TPozycjonowanieController* c = pozycjonowanie(m_form))
        c->showAcceptButton(reczne && pomiar);
    for (IPageCommands* s : strony({6, 7, 8, 9}))
        s->ZaliczenieWidoczne(reczne && pomiar, czasowe && pomiar);
}

void TPoleceniaMenu::WyswietlListeMaszyn()
{
    if (IPageCommands* raport = strona({4}))
        raport->WyswietlListeMaszyn();
}

QString TPoleceniaMenu::StraightnessChangeSignCalibrationStatus(TStraightnessCalibrationSign sign)
{
    const QString nazwa = ProstoliniowoscPierwszeUruchomienie ? QStringLiteral("StatusError")
                          : sign != _scs_undefined            ? QStringLiteral("StatusOK")
                                                              : QStringLiteral("StatusUndefined");
    for (IPageCommands* s : strony({7, 8, 9}))
        s->PokazStatusKalibracjiZnaku(nazwa);
    ProstoliniowoscCalibrationSign = sign;
    return nazwa;
}

double TPoleceniaMenu::GetMainFormWidthScale() const
{
    const int minimum = m_form.minimumWidth();
    return minimum > 0 ? double(m_form.width()) / double(minimum) : 1.0;
}

void TPoleceniaMenu::ReverseErrorSign()
{
    zyl::ReverseErrorSign(m_form.Cykl);
    m_form.IsReversedErrorSign = true;
}

// ---------------------------------------------------------------- weather and optics data

TSerwisDaneLacze TPoleceniaMenu::lacze() const
{
    return TSerwisDaneLacze{m_form.hooks().sendFrame, m_hooks.OdczytMeteoOn, m_hooks.OdczytMeteoOff};
}

bool TPoleceniaMenu::SerwisMeteoOnButtonClick() { return zyl::SerwisMeteoOnButtonClick(lacze()); }
bool TPoleceniaMenu::SerwisMeteoOffButtonClick() { return zyl::SerwisMeteoOffButtonClick(lacze()); }
void TPoleceniaMenu::SerwisXYOnButtonClick() { zyl::SerwisXYOnButtonClick(lacze()); }
void TPoleceniaMenu::SerwisXYOffButtonClick() { zyl::SerwisXYOffButtonClick(lacze()); }
void TPoleceniaMenu::SerwisXYZOnButtonClick() { zyl::SerwisXYZOnButtonClick(lacze()); }
void TPoleceniaMenu::SerwisXYZOffButtonClick() { zyl::SerwisXYZOffButtonClick(lacze()); }
void TPoleceniaMenu::WylaczDaneSerwisowe() { zyl::WylaczDaneSerwisowe(lacze()); }

// ---------------------------------------------------------------- menu state

void TPoleceniaMenu::MenuZUstawien()
{
    const TUstawienia& u = Ustawienia();
    for (const TZnacznikUstawien& z : kZnacznikiUstawien) {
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

void TPoleceniaMenu::MenuDoUstawien() const
{
    TUstawienia& u = Ustawienia();
    for (const TZnacznikUstawien& z : kZnacznikiUstawien) {
        if (const QAction* a = item(QString::fromLatin1(z.nazwa)))
            u.*z.pole = a->isChecked();
    }
}

namespace {

const char* nazwaPozycji(PozMenuItem i)
{
    switch (i) {
    case PozMenuItem::ReczneZaliczenie:
        return "ReczneZaliczenieMenuItem";
    case PozMenuItem::AutomatyczneZaliczenie:
        return "AutomatyczneZaliczenieMenuItem";
    case PozMenuItem::PunktyLista:
        return "PunktyListaMenuItem";
    case PozMenuItem::PunktyAutomatycznie:
        return "PunktyAutomatycznieMenuItem";
    case PozMenuItem::KasujNajazd:
        return "KasujNajazdMenuItem";
    case PozMenuItem::KorekcjaWartosci:
        return "KorekcjaWartosciMenuItem";
    case PozMenuItem::StopPoKazdymCyklu:
        return "StopCyklMenuItem";
    case PozMenuItem::AutomatycznaZmianaZnaku:
        return "AutomatycznaZmianaZnakuMenuItem";
    }
    return "";
}

} // namespace

bool TPoleceniaMenu::isChecked(PozMenuItem i) const
{
    return zaznaczone(QString::fromLatin1(nazwaPozycji(i)));
}

void TPoleceniaMenu::run(PozMenuItem i)
{
    switch (i) {
    case PozMenuItem::ReczneZaliczenie:
        ReczneZaliczenieMenuItemClick();
        break;
    case PozMenuItem::AutomatyczneZaliczenie:
        AutomatyczneZaliczenieMenuItemClick();
        break;
    case PozMenuItem::PunktyLista:
        PunktyListaMenuItemClick(false);
        break;
    case PozMenuItem::PunktyAutomatycznie:
        PunktyAutomatycznieMenuItemClick();
        break;
    case PozMenuItem::KasujNajazd:
        KasujNajazdMenuItemClick();
        break;
    case PozMenuItem::KorekcjaWartosci:
        KorekcjaWartosciMenuItemClick();
        break;
    case PozMenuItem::StopPoKazdymCyklu:
        StopCyklMenuItemClick();
        break;
    case PozMenuItem::AutomatycznaZmianaZnaku:
        AutomatycznaZmianaZnakuMenuItemClick();
        break;
    }
}

// ---------------------------------------------------------------- wiring

TPoleceniaMenu* PoleceniaMenu(TMainForm& form)
{
    return form.polecenia();
}

QMenu* MenuKontekstowe(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return qobject_cast<QMenu*>(widget->property(kWlasnoscPopup).value<QObject*>());
}

TPoleceniaMenu& PodlaczPoleceniaMenu(TMainForm& form)
{
    if (TPoleceniaMenu* istniejace = PoleceniaMenu(form))
        return *istniejace;
    auto* p = new TPoleceniaMenu(form);
    form.setPolecenia(p);

    for (const char* n : kPrzelaczniki) {
        if (QAction* a = form.menuItem(QString::fromLatin1(n)))
            a->setCheckable(true);
    }
    p->MenuZUstawien();

    // A menu click has already flipped a toggle's mark and checked a radio
    // item: the click runs what follows from it.
    auto polacz = [&form, p](const char* nazwa, auto metoda) {
        if (QAction* a = form.menuItem(QString::fromLatin1(nazwa)))
            QObject::connect(a, &QAction::triggered, p, [p, metoda] { (p->*metoda)(); });
    };
    polacz("DaneMaszynyMenuItem", &TPoleceniaMenu::DaneMaszynyMenuItemClick);
    polacz("DopuszczalneBledyMaszynMenuItem", &TPoleceniaMenu::DopuszczalneBledyMaszynMenuItemClick);
    polacz("TabelaPomiarowMenuItem", &TPoleceniaMenu::TabelaPomiarowMenuItemClick);
    polacz("PunktyPozycjonowaniaMenuItem", &TPoleceniaMenu::PunktyPozycjonowaniaMenuItemClick);
    polacz("DlugoscPodstawkaMenuItem", &TPoleceniaMenu::DlugoscPodstawkaMenuItemClick);
    polacz("ProstopadloscMenuItem", &TPoleceniaMenu::ProstopadloscMenuItemClick);
    polacz("PrzytnijPomiarMenuItem", &TPoleceniaMenu::PrzytnijPomiarMenuItemClick);
    polacz("KorekcjaWartosciMenuItem", &TPoleceniaMenu::KorekcjaWartosciZastosuj);
    polacz("StopCyklMenuItem", &TPoleceniaMenu::StopCyklZastosuj);
    polacz("AutomatycznaZmianaZnakuMenuItem", &TPoleceniaMenu::AutomatycznaZmianaZnakuZastosuj);
    polacz("KasujNajazdMenuItem", &TPoleceniaMenu::KasujNajazdZastosuj);
    polacz("AutomatyczneZaliczenieMenuItem", &TPoleceniaMenu::AutomatyczneZaliczenieMenuItemClick);
    polacz("KonfiguracjaAZPMenuItem", &TPoleceniaMenu::KonfiguracjaAZPMenuItemClick);
    polacz("CzasoweZaliczenieMenuItem", &TPoleceniaMenu::CzasoweZaliczenieMenuItemClick);
    polacz("ReczneZaliczenieMenuItem", &TPoleceniaMenu::ReczneZaliczenieMenuItemClick);
    polacz("PunktyAutomatycznieMenuItem", &TPoleceniaMenu::PunktyAutomatycznieMenuItemClick);
    if (QAction* a = form.menuItem(QStringLiteral("PunktyListaMenuItem")))
        QObject::connect(a, &QAction::triggered, p, [p] { p->PunktyListaMenuItemClick(true); });
    polacz("GenerujTraseMenuItem", &TPoleceniaMenu::GenerujTraseMenuItemClick);
    polacz("OnOffCompensationMenuItem", &TPoleceniaMenu::OnOffCompensationMenuItemClick);
    polacz("TabelaKompensacjiMenuItem", &TPoleceniaMenu::TabelaKompensacjiMenuItemClick);
    polacz("PokazPiktogramMenuItem", &TPoleceniaMenu::PokazPiktogramZastosuj);
    polacz("TabelaOdchylekMenuItem", &TPoleceniaMenu::TabelaOdchylekZastosuj);
    polacz("TabelaWartosciMenuItem", &TPoleceniaMenu::TabelaWartosciZastosuj);
    polacz("WszystkieCykleMenuItem", &TPoleceniaMenu::WszystkieCykleZastosuj);
    polacz("PredkoscSredniaMenuItem", &TPoleceniaMenu::PredkoscSredniaZastosuj);
    polacz("WykresCzasowyMenuItem", &TPoleceniaMenu::WykresCzasowyZastosuj);
    // PozycjaKursorMenuItem: the mark alone.

    if (auto* menu = qobject_cast<TMenuPage*>(form.page(1))) {
        menu->PodlaczKlawisz(TMenuKlawisz::DS, p, [p] { p->DSBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Prostopadlosc, p, [p] { p->ProstopadloscBitBtnClick(); });
    }
    return *p;
}

} // namespace zyl
