// The menu's headless routines, the report result grid's drawing and the
// weather and optics data switches: free functions the commands and the
// pages share.
#include "app/menucommands.h"
#include "app/log.h"

#include "core/datamodel.h"
#include "core/global.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/settings.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "ui/controls/extstringgrid.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

namespace zyl {

namespace {

// The menu pointer and the connected mark live as dynamic properties on the grid itself, so they
// go when the grid goes.
const char* const kPopupProperty = "zylPopupMenu";
const char* const kPopupConnectedProperty = "zylPopupMenuPodlaczone";

// The result of the send is dropped, so callers cannot tell from here whether a frame went out.
void wyslij(const TServiceDataLink& l, int cel, int rozkaz)
{
    if (l.SendFrame)
        l.SendFrame(cel, rozkaz, 0, 0);
    else
        WysylanieRamka(cel, rozkaz, 0, 0);
}

} // namespace

// ---------------------------------------------------------------- headless routines

bool TrimFirstCycle(TCykl& cykl, int poczatek, int koniec)
{
    if (cykl.Count() < 1)
        return false;
    TPunkt& lista = cykl[0].Punkt;
    // Equal bounds are refused too, so a trimmed run keeps at least two points. With 10 points the
    // largest koniec is 9.
    if (poczatek < 0 || koniec >= lista.Count() || poczatek >= koniec)
        return false;
    // Built aside because the old list is still the source of the copy. Bounds 2 and 5 give 5 - 2
    // + 1 = 4 points, and old point 2 becomes point 0. Fields of TP other than the three copied
    // keep what Add gives them.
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
        // The blocker must precede clear(), which would otherwise signal a change of selection;
        // the shown name is read before clear() too, as it is lost there.
        const QSignalBlocker blokada(combo);
        const QString zapamietana = combo->currentText();
        combo->clear();
        if (lista)
            combo->addItems(lista->GetMachineNameList());
        const int i = combo->findText(zapamietana, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // With no list the combo stays empty and the index is -1; a name that is gone falls back
        // to item 0.
        combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
    } catch (const std::exception& e) {
        // The report then offers no machine; nothing else depends on it.
        logCaught(zylApp(), "filling the machine list of the report", e);
    } catch (...) {
        logCaught(zylApp(), "filling the machine list of the report");
    }
}

const std::array<const char*, kVibrometerItems>& VibrometerClocks()
{
    // The position of a text is the code sent for it, so entries must not be sorted or inserted in
    // between: "100 MHz" is 0, "3,3 MHz" is 15.
    static constexpr std::array<const char*, kVibrometerItems> zegary{
        "100 MHz", "50 MHz",  "25 MHz",  "16,7 MHz", "12,5 MHz", "10 MHz",  "8,3 MHz", "7,1 MHz",
        "6,2 MHz", "5,5 MHz", "5  MHz",  "4,5 MHz",  "4,1 MHz",  "3,8 MHz", "3,6 MHz", "3,3 MHz",
    };
    return zegary;
}

void FillVibrometer(QComboBox* combo)
{
    if (!combo)
        return;
    const QSignalBlocker blokada(combo);
    combo->clear();
    for (const char* z : VibrometerClocks())
        combo->addItem(QString::fromLatin1(z));
    combo->setCurrentIndex(kVibrometerDefault);
}

TPozycjonowanieKonfiguracja& ActiveConfiguration()
{
    // Both configurations are made to exist whichever is returned. The rotary flag is read on each
    // call, so a reference kept across a change of the flag still points to the former one.
    if (!KonfPoz)
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
    if (!KonfRotary)
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
    return Is_Rotary_Pomiar.load() ? *KonfRotary : *KonfPoz;
}

// ---------------------------------------------------------------- report result grid

TResultCellStyle PositioningReportResultsStyle(int kolumna, int wiersz, bool skupiona, bool znacznik,
                                                   const QPalette& paleta)
{
    TResultCellStyle s;
    // The header test comes before the focus test, so row 0 and column 0 keep the button
    // background even when focused, and they alone are bold.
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
    // Only the presence of an object in the cell counts as the mark; its content is not looked at.
    const bool znacznik = obiekt.isValid() && !obiekt.isNull();
    const TResultCellStyle s =
        PositioningReportResultsStyle(kolumna, wiersz, stan.Focused && !stan.Fixed, znacznik, grid.palette());
    QFont font = grid.font();
    font.setBold(s.pogrubiona);
    painter->setFont(font);
    painter->fillRect(rect, s.tlo);
    painter->setPen(s.tekst);
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, grid.Cells(kolumna, wiersz));
}

void SetReportResultsDrawing(TExtStringGrid* grid)
{
    if (!grid)
        return;
    grid->SetDefaultDrawing(false);
    // The handler holds a bare pointer to the grid, which is also the object the handler is given
    // to.
    grid->SetOnDrawCell([grid](QPainter* p, int c, int r, const QRect& rect, TGridDrawState s) {
        PozycjonowanieRaportWynikiStringGridDrawCell(*grid, p, c, r, rect, s);
    });
}

// ---------------------------------------------------------------- weather and optics data switches

bool SerwisMeteoOnButtonClick(const TServiceDataLink& lacze)
{
    // Both frames go out before the thread starts, and the result speaks for the thread alone.
    wyslij(lacze, 176, 121);
    wyslij(lacze, 176, 70);
    return lacze.OdczytMeteoOn ? lacze.OdczytMeteoOn() : OdczytMeteoOn();
}

bool SerwisMeteoOffButtonClick(const TServiceDataLink& lacze)
{
    // Reverse order of switching on: the thread is asked to end first. The frames follow even when
    // that fails, and the failure is still returned.
    const bool ok = lacze.OdczytMeteoOff ? lacze.OdczytMeteoOff() : OdczytMeteoOff();
    wyslij(lacze, 176, 122);
    wyslij(lacze, 176, 71);
    return ok;
}

void SerwisXYOnButtonClick(const TServiceDataLink& lacze) { wyslij(lacze, 176, 88); }
void SerwisXYOffButtonClick(const TServiceDataLink& lacze) { wyslij(lacze, 176, 89); }
void SerwisXYZOnButtonClick(const TServiceDataLink& lacze) { wyslij(lacze, 176, 93); }
void SerwisXYZOffButtonClick(const TServiceDataLink& lacze) { wyslij(lacze, 176, 94); }

// A failed weather-station stop does not hold back the XY and XYZ frames. The order sent is 122,
// 71, 89, 94.
void StopServiceData(const TServiceDataLink& lacze)
{
    SerwisMeteoOffButtonClick(lacze);
    SerwisXYOffButtonClick(lacze);
    SerwisXYZOffButtonClick(lacze);
}

// ---------------------------------------------------------------- pop-up menus of grids

QMenu* ContextMenus(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return qobject_cast<QMenu*>(widget->property(kPopupProperty).value<QObject*>());
}

void setPopupMenu(QWidget* grid, QMenu* popup)
{
    if (!grid)
        return;
    // Stored as QObject* because ContextMenus reads that type back. The property does not own the
    // menu, so clear it with null before deleting the menu.
    grid->setProperty(kPopupProperty, QVariant::fromValue<QObject*>(popup));
    if (!popup) {
        grid->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected once per grid; a second connection would pop the menu up twice per request. The
    // handler looks the menu up at each request, so a replaced menu needs no new connection.
    if (!grid->property(kPopupConnectedProperty).toBool()) {
        grid->setProperty(kPopupConnectedProperty, true);
        QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid](const QPoint& pos) {
            if (QMenu* m = ContextMenus(grid))
                m->popup(grid->mapToGlobal(pos));
        });
    }
}

} // namespace zyl
