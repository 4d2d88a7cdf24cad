// The main window's menu bar: building it, the item states the pages ask
// for, the separators between visible groups and the recent-file lists.
#include "app/mainform.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/menucommands.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace zyl {

namespace {

// A separator that MenuBelkaOn manages: named "N..." with the caption "-".
bool isBelka(const QAction* a)
{
    // PlikListaMenuItem is a separator too, but its name begins with P, so this test leaves it out
    // and PrzypiszListePlikowMenu shows or hides it together with the recent files.
    return a->isSeparator() && a->objectName().startsWith(QLatin1Char('N'));
}

} // namespace

// ---------------------------------------------------------------- menu

QMenu* TMainForm::addTopMenu(const QString& name)
{
    // The name serves as the first title, and buildMenu then replaces it with the shown text. The
    // object name keeps the original, so lookups do not depend on the interface language.
    QMenu* m = menuBar()->addMenu(name);
    m->setObjectName(name);
    // Recent files show their path, commands not built yet say so.
    m->setToolTipsVisible(true);
    // The map holds the menu's own action, so menuItem finds a whole menu by name just as it finds
    // a single item, and MenuItemsOn can show either.
    m_items.insert(name, m->menuAction());
    // MenuItemsOff and MenuBelkaOn walk this list; a menu placed on the bar without being entered
    // here would escape both.
    m_topMenus.append(m);
    return m;
}

// Creates an entry and registers it under its object name, the key TMenuCommands uses to find it.
// Names must be unique: a second insert under the same name replaces the first, and the earlier
// action could no longer be looked up.
QAction* TMainForm::addItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = nullptr;
    // A separator gets a name and a map entry like an ordinary item, so it can be looked up and
    // switched on later.
    if (caption == QLatin1String("-")) {
        a = menu->addSeparator();
    } else {
        a = menu->addAction(caption);
    }
    a->setObjectName(name);
    m_items.insert(name, a);
    return a;
}

// Builds the menus in bar order and connects only the items that the form or its file dispatcher
// handles. ConnectMenuCommands attaches further handlers by object name and skips names it does
// not find, so this has to run before it. The check marks set here are starting values that
// MenuFromSettings may change.
void TMainForm::buildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    QMenu* m = addTopMenu(QStringLiteral("PlikMenuItem"));
    m->setTitle(tr("&File"));
    m_fileMenu = m;
    QAction* a = addItem(m, QStringLiteral("OtworzMenuItem"), tr("Open..."));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // The pointer is captured by value, so the lambda keeps the Open action although `a` is
    // reassigned for the items that follow.
    connect(a, &QAction::triggered, this, [this, a] { m_files->OtworzMenuItemClick(a); });
    a = addItem(m, QStringLiteral("ZapiszMenuItem"), tr("Save"));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(a, &QAction::triggered, this, [this, a] { m_files->ZapiszMenuItemClick(a); });
    a = addItem(m, QStringLiteral("ZapiszJakoMenuItem"), tr("Save as..."));
    // Save and Save as call the same handler; the action passed along is the only difference
    // between the two calls.
    connect(a, &QAction::triggered, this, [this, a] { m_files->ZapiszMenuItemClick(a); });
    addItem(m, QStringLiteral("N13"), QStringLiteral("-"));
    addItem(m, QStringLiteral("UstawieniaDrukarkiMenuItem"), tr("Printer setup..."));
    a = addItem(m, QStringLiteral("DrukujMenuItem"), tr("Print..."));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(a, &QAction::triggered, this, [this, a] { m_files->DrukujMenuItemClick(a); });
    a = addItem(m, QStringLiteral("PodgladWydrukuMenuItem"), tr("Print preview"));
    connect(a, &QAction::triggered, this, [this, a] { m_files->PodgladWydrukuMenuItemClick(a); });
    addItem(m, QStringLiteral("N1"), QStringLiteral("-"));
    a = addItem(m, QStringLiteral("EksportMenuItem"), tr("Export..."));
    connect(a, &QAction::triggered, this, [this, a] { m_files->EksportMenuItemClick(a); });
    addItem(m, QStringLiteral("PlikListaMenuItem"), QStringLiteral("-"))->setEnabled(false);
    // Placeholders Plik0MainMenu to Plik3MainMenu, whose texts PrzypiszListePlikowMenu replaces.
    // The number in the name is the index in the recent-file list, so this count has to cover
    // TRecentFileList::Size.
    for (int i = 0; i < 4; ++i) {
        QAction* a = addItem(m, QStringLiteral("Plik%1MainMenu").arg(i), QStringLiteral("Plik_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, a] { PlikOtworz(a); });
    }
    addItem(m, QStringLiteral("N2"), QStringLiteral("-"));
    connect(addItem(m, QStringLiteral("KoniecMenuItem"), tr("Exit")), &QAction::triggered, this,
            &TMainForm::MenuKoniecBitBtnClick);

    m = addTopMenu(QStringLiteral("EdycjaMenuItem"));
    m->setTitle(tr("&Edit"));
    // Items carry English texts of their own: pages show them (the status
    // bars) also when the language file does not reach them.
    for (const auto& [n, t] : {std::pair{"DaneMaszynyMenuItem", "Machine data..."},
                               {"DopuszczalneBledyMaszynMenuItem", "Machine tolerance limits..."},
                               {"TabelaPomiarowMenuItem", "Measurement table"},
                               {"PunktyPozycjonowaniaMenuItem", "Target points..."},
                               {"DlugoscPodstawkaMenuItem", "Base length..."},
                               {"ProstopadloscMenuItem", "Squareness..."},
                               {"PrzytnijPomiarMenuItem", "Trim measurement..."}})
        addItem(m, QString::fromLatin1(n), tr(t));
    addItem(m, QStringLiteral("N3"), QStringLiteral("-"));
    connect(addItem(m, QStringLiteral("KonfiguracjaMenuItem"), tr("Configuration...")), &QAction::triggered,
            this, &TMainForm::MenuKonfiguracjaBitBtnClick);

    m = addTopMenu(QStringLiteral("PomiarMenuItem"));
    m->setTitle(tr("&Measurement"));
    for (const auto& [n, t] : {std::pair{"KorekcjaWartosciMenuItem", "Value correction"},
                               {"StopCyklMenuItem", "Stop cycle"},
                               {"AutomatycznaZmianaZnakuMenuItem", "Automatic sign change"},
                               {"KasujNajazdMenuItem", "Clear approach"}})
        addItem(m, QString::fromLatin1(n), tr(t));
    addItem(m, QStringLiteral("N4"), QStringLiteral("-"));
    // A QActionGroup is exclusive by default: checking one of the three unchecks the others. The
    // code that marks an item relies on this and does not clear the rest itself.
    auto* zaliczenie = new QActionGroup(this);
    for (const auto& [n, t] : {std::pair{"AutomatyczneZaliczenieMenuItem", "Automatic point acceptance"},
                               {"CzasoweZaliczenieMenuItem", "Timed point acceptance"},
                               {"ReczneZaliczenieMenuItem", "Manual point acceptance"}}) {
        QAction* a = addItem(m, QString::fromLatin1(n), tr(t));
        a->setCheckable(true);
        zaliczenie->addAction(a);
    }
    menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"))->setChecked(true);
    // Attached under automatic acceptance only on the straightness pages.
    m_azpConfiguration = new QAction(tr("Configuration..."), this);
    // The form is the parent, so this action outlives the submenus that AttachAzpConfiguration
    // creates and UstawMenu deletes. Its map entry lets ConnectMenuCommands find it while no menu
    // lists it.
    m_azpConfiguration->setObjectName(QStringLiteral("KonfiguracjaAZPMenuItem"));
    m_items.insert(m_azpConfiguration->objectName(), m_azpConfiguration);
    addItem(m, QStringLiteral("N5"), QStringLiteral("-"));
    auto* punkty = new QActionGroup(this);
    for (const auto& [n, t] : {std::pair{"PunktyAutomatycznieMenuItem", "Points generated automatically"},
                               {"PunktyListaMenuItem", "Points from a list"}}) {
        QAction* a = addItem(m, QString::fromLatin1(n), tr(t));
        a->setCheckable(true);
        punkty->addAction(a);
    }
    menuItem(QStringLiteral("PunktyAutomatycznieMenuItem"))->setChecked(true);

    m = addTopMenu(QStringLiteral("CNCMenuItem"));
    m->setTitle(QStringLiteral("CNC"));
    for (const auto& [n, t] : {std::pair{"GenerujTraseMenuItem", "Generate path program..."},
                               {"OnOffCompensationMenuItem", "Compensation on/off"},
                               {"TabelaKompensacjiMenuItem", "Compensation table..."}})
        addItem(m, QString::fromLatin1(n), tr(t));

    m = addTopMenu(QStringLiteral("WidokMenuItem"));
    m->setTitle(tr("&View"));
    for (const auto& [n, t] : {std::pair{"PokazPiktogramMenuItem", "Show pictogram"},
                               {"TabelaOdchylekMenuItem", "Deviation table"},
                               {"TabelaWartosciMenuItem", "Value table"},
                               {"WszystkieCykleMenuItem", "All cycles"},
                               {"PredkoscSredniaMenuItem", "Mean velocity"},
                               {"WykresCzasowyMenuItem", "Time chart"}})
        addItem(m, QString::fromLatin1(n), tr(t));
    addItem(m, QStringLiteral("N6"), QStringLiteral("-"));
    addItem(m, QStringLiteral("PozycjaKursorMenuItem"), tr("Cursor position"));

    m = addTopMenu(QStringLiteral("PomocMenuItem"));
    m->setTitle(tr("&Help"));
    connect(addItem(m, QStringLiteral("OProgramieMenuItem"), tr("About...")), &QAction::triggered, this,
            &TMainForm::OProgramieMenuItemClick);

    // Hidden at design, all but CNC.
    for (QMenu* top : std::as_const(m_topMenus))
        top->menuAction()->setVisible(top->objectName() == QLatin1String("CNCMenuItem"));
}

// Gives null for a name that was not registered, so a caller has to test the result unless
// buildMenu is known to have made the item.
QAction* TMainForm::menuItem(const QString& name) const
{
    return m_items.value(name, nullptr);
}

// Compares with a copy taken before the edit, so closing the dialog without a change leaves
// Is_Zapisane as it was.
void TMainForm::MachineDataEdited(const TDane_Maszyna& before)
{
    if (Dane_Maszyna == before)
        return;
    Is_Zapisane = false;
}

void TMainForm::UstawMenu()
{
    // Configuration of automatic acceptance hangs under its item only on the
    // pages that attach it.
    QAction* automatyczne = menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
    // An attached submenu is taken down on each call, so a page that needs it has to attach it
    // again; otherwise it would stay on for the next page.
    if (automatyczne && automatyczne->menu()) {
        QMenu* sub = automatyczne->menu();
        // The shared action leaves the submenu before that is deleted. deleteLater waits for the
        // event loop, because a click in this very submenu may have led here.
        sub->removeAction(m_azpConfiguration);
        automatyczne->setMenu(nullptr);
        sub->deleteLater();
    }
    // The page's own routine comes last, so that what it attaches is not undone by the cleanup
    // above.
    if (TPage* p = activePage())
        p->UstawMenu();
}

void TMainForm::AttachAzpConfiguration()
{
    QAction* automatyczne = menuItem(QStringLiteral("AutomatyczneZaliczenieMenuItem"));
    // An existing submenu is kept, so repeated calls between two runs of UstawMenu do not pile up
    // menus.
    if (!automatyczne || automatyczne->menu())
        return;
    auto* sub = new QMenu(this);
    sub->addAction(m_azpConfiguration);
    automatyczne->setMenu(sub);
}

// Gives a blank state, separators included, from which MenuItemsOn brings back what is wanted.
// Only direct entries of the menus are reached: the configuration action inside the acceptance
// submenu keeps its state.
void TMainForm::MenuItemsOff()
{
    for (QMenu* top : std::as_const(m_topMenus)) {
        top->menuAction()->setVisible(false);
        top->menuAction()->setEnabled(false);
        for (QAction* a : top->actions()) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    }
}

// Null is accepted, so the result of a name lookup can be passed on untested. With enabled false
// the item still appears, greyed. The menu that contains the item is not touched and needs a call
// with its own action.
void TMainForm::MenuItemsOn(QAction* item, bool enabled)
{
    if (!item)
        return;
    item->setEnabled(enabled);
    item->setVisible(true);
}

// Run this after the items have been switched on: it reads their visibility as it stands and only
// turns separators on. Hiding them is left to MenuItemsOff.
void TMainForm::MenuBelkaOn()
{
    for (QMenu* top : std::as_const(m_topMenus)) {
        const QList<QAction*> items = top->actions();
        // The first and last positions are left out, since a separator there has nothing on one
        // side. In a menu of five entries the indexes 1 to 3 are tested.
        for (int i = 1; i + 1 < items.size(); ++i) {
            if (!isBelka(items[i]))
                continue;
            auto shown = [&](int from, int to) {
                for (int k = from; k < to; ++k)
                    if (items[k]->isVisible() && !isBelka(items[k]))
                        return true;
                return false;
            };
            // Each side is searched to the end of the menu, not just in the neighbouring group.
            // With one visible item, N1 and then only hidden items, N1 stays hidden because
            // nothing visible follows it.
            if (shown(0, i) && shown(i + 1, int(items.size()))) {
                items[i]->setVisible(true);
                items[i]->setEnabled(true);
            }
        }
    }
}

// Entry i goes to the item with the same number. The items are used without a null test, so
// buildMenu must have run.
void TMainForm::PrzypiszListePlikowMenu(const TRecentFileList& list)
{
    bool any = false;
    for (int i = 0; i < TRecentFileList::Size; ++i) {
        QAction* a = menuItem(QStringLiteral("Plik%1MainMenu").arg(i));
        const QString entry = list.At(i);
        // An empty slot is hidden and the loop goes on, which clears items left over from a longer
        // list shown before.
        if (entry.isEmpty()) {
            a->setVisible(false);
            a->setEnabled(false);
            continue;
        }
        // The caption has only the file name; the tips hold the full path, so files of the same
        // name in different folders can be told apart.
        a->setText(QFileInfo(entry).fileName());
        a->setToolTip(entry);
        a->setStatusTip(entry);
        a->setVisible(true);
        a->setEnabled(true);
        any = true;
    }
    QAction* belka = menuItem(QStringLiteral("PlikListaMenuItem"));
    belka->setVisible(any);
    belka->setEnabled(any);
}

void TMainForm::DodajPlikDoListy(TRecentFileList& list, const QString& path)
{
    // Changes the list alone. The menu shows the new entry once PrzypiszListePlikowMenu is called
    // with that list.
    list.Add(path);
}

void TMainForm::PlikOtworz(QAction* item)
{
    // The page on screen's saved-check runs first.
    m_files->PlikOtworz(item);
}

} // namespace zyl
