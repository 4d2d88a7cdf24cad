#pragma once
// The main window: the page stack, the page table and the main menu.

#include "app/mainstores.h"
#include "app/page.h"
#include "app/servicekey.h"
#include "core/capturemode.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QStackedWidget;
class QTimer;

namespace zyl {

class TAccessories;
class TFileDispatch;
class TLinearStatusBar;
class TMenuCommands;
class TFormResizer;
enum class TMenuKlawisz : int;

inline constexpr int kPageCount = 21;

// The page whose line in the page table names class `kind`; a number
// outside the table when none does.
TPage::Id PageIdOf(std::type_index kind);

// What the window calls outside itself; an empty member gets the program's
// own routine, tests put recorders in.
struct TMainFormHooks {
    std::function<bool(int, int, int, int)> sendFrame;  // WysylanieRamka
    std::function<void()> serviceOff;       // weather station and XY/XYZ readings off
    std::function<void()> resetErrorFlags;  // ResetFlagiBledowSystem
    std::function<void()> signalOff;        // OdczytSygnaluOff
    std::function<void()> signalReset;      // OdczytSygnaluReset
    std::function<bool()> rotaryPresent;    // Is_Rotary_Present
    std::function<void()> rotaryZero;       // the rotary device's zero frame
    std::function<void()> levelZero;        // "!Z" to the electronic level
    std::function<void()> statusTexts;      // WyswietlanieStatus of the status bar
    std::function<void()> disconnectHead;   // SerwisPolaczenieRozlaczButtonClick
    // The configuration window; empty: KonfiguracjaOn (modal).
    std::function<void()> KonfiguracjaOn;
};

class TMainForm : public QMainWindow, public TMainStores {
    Q_OBJECT
public:
    explicit TMainForm(TMainFormHooks hooks = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // ------------------------------------------------ pages
    QStackedWidget* MainNotebook = nullptr;
    // Holder of the linear status bar, shown under every measurement page.
    QWidget* HackStatusPanel = nullptr;
    TLinearStatusBar* LinioweStatusBar = nullptr;
    // 100 ms point-settling timer; the signal thread starts it.
    QTimer* MikroSekundaTimer = nullptr;
    // Scales every control and its font with the window against its size at
    // creation (1024 x 720); the layout corrections follow each control.
    TFormResizer* FormResizer = nullptr;
    // Window resized: the resizer over all controls, then the corrections.
    void FormResize();

    // The page; a page built on its first use is built now.
    TPage* page(TPage::Id id) const;
    // The page if it exists already: for callers that only pass something
    // on to a page that is there (an unbuilt page takes it when it is built).
    TPage* builtPage(TPage::Id id) const;
    // The page of class P, found through its line in the page table, as
    // page() and builtPage() find it; null when the page there is not a P.
    template <class P>
    P* pageOf() const { return dynamic_cast<P*>(page(PageIdOf(typeid(P)))); }
    template <class P>
    P* builtPageOf() const { return dynamic_cast<P*>(builtPage(PageIdOf(typeid(P)))); }
    // The page at activePageMeasurementIndex (null outside the table).
    TPage* activePage() const;
    // Puts `page` at its number in place of the page there, which is
    // returned, taken out of the stack and owned by the caller. The page on
    // screen stays selected by number; the page-changed routine is not run.
    TPage* ReplacePage(TPage* page);

    // The only way pages are switched: selects the page and runs the
    // page-changed routine (setting the index by program signals nothing).
    void ChangeMeasurementPage(TPage::Id id);
    void MainNotebookPageChanged();

    // ------------------------------------------------ menu
    QAction* menuItem(const QString& name) const;
    void UstawMenu();
    void MenuItemsOff();
    void MenuItemsOn(QAction* item, bool enabled);
    void MenuItemsOn(const QString& name, bool enabled) { MenuItemsOn(menuItem(name), enabled); }
    void MenuBelkaOn();
    // Hangs the configuration of automatic acceptance under its item (the
    // straightness pages); UstawMenu takes it off again on every page.
    void AttachAzpConfiguration();
    void PrzypiszListePlikowMenu(const TRecentFileList& list);
    void DodajPlikDoListy(TRecentFileList& list, const QString& path);
    void PlikOtworz(QAction* item);
    // File menu: open, save, export, print of the page on screen.
    TFileDispatch& Pliki() { return *m_files; }
    // The machine data are written into the measurement's file: a record
    // changed since `before` leaves the measurement on screen unsaved.
    void MachineDataEdited(const TDane_Maszyna& before);
    // Buttons and menu items whose page or window is not built yet.

    // ------------------------------------------------ shell routines
    void WylaczTransmisje();
    void WyswietlWstep(const QString& text);
    void WyswietlanieStatus();
    void StatusBarRepaint();
    // Unit captions of every page after a unit or quantity changed.
    void UstawJednostki();
    // Applies Jezyk_ID to the whole window, then shows it again.
    void MainWczytajJezyk();
    // One tick of the settling timer: smooths the transverse 3D values and
    // counts MikroSekunda_Licznik down; at 0 the timer stops and the page on
    // screen learns that the point has settled.
    void MikroSekundaTimerTimer();
    // Starts the settling pause of `ticks` timer ticks (signal thread, through
    // the main thread).
    void StartMicrosecond(int ticks);
    // The positioning page's part of each tick (its averaging bar, Start and
    // accept buttons): called with the ticks left; 0 means settled.
    std::function<void(int)> MicrosecondStep;
    void MenuKonfiguracjaBitBtnClick();
    void MenuKoniecBitBtnClick();
    void MenuStraightnessAnalysisBitBtnClick();
    // Help/About: the About box, modal.
    void OProgramieMenuItemClick();
    // Restart of the page on screen after a signal error.
    void RestartOknaPomiarowego();
    // A key the window previews (before the focused control): the service
    // key, Space (accept a point; swallowed), Enter (start), F1 (manual).
    // True when the key is used up here.
    bool PreviewKey(const QKeyEvent& e);
    // F1: the local manual.
    void FormHelp();
    // One tick of the electronic level's 100 ms poll (the level owns the timer).
    void TiltorTimerTimer();
    // The hidden service page; the page on screen is kept to return to.
    void WejdzTrybSerwisowy();

    // ------------------------------------------------ life cycle
    // Settings file read at creation and written on close; empty: the
    // program's own (SettingsFilePath()).
    QString SettingsPath;
    // Folder the working folder is made in; empty: the user's documents.
    QString DocumentsFolder;
    // Creation steps that need the outside world: working folder, machine
    // lists, settings and recent files, measurement folders. The window
    // exists afterwards whatever fails.
    void FormCreate();
    // The window's size state and the menu page's first button into the
    // settings before they are written.
    void SaveWindowLayout() const;
    // Runs when the start-up shows the window and after a language reload.
    void FormShow();
    // The update check (when checkForUpdate is set): started by FormShow,
    // its answer shows the menu page's panel; Yes opens the link when it is
    // on the maker's site, both answers hide the panel.
    void StartUpdateCheck();
    void ShowUpdatePanel(bool isNew, const QString& url);
    void UpdateYesButtonClick();
    void UpdateNoButtonClick();
    // Whether the window may close: the page's saved-check, then (except on
    // the menu page) the exit question.
    bool FormCloseQuery();
    // Leaves the page on screen, disconnects the head, writes the settings
    // (not in simulation) and the recent files, releases the stores.
    void FormClose();
    // The machine lists could not be loaded at creation, and the list has
    // not been saved since (the report's machine choice is off until then).
    bool MachineListFailed() const { return m_machineListFailed; }
    void MachineListSaved() { m_machineListFailed = false; }

    const TMainFormHooks& hooks() const { return m_hooks; }
    // The rotary device and the electronic level with their hooks (the shell
    // wiring makes them on the window's Bluetooth manager); null before. The
    // window frees them first when it goes, before its Bluetooth manager.
    TAccessories* akcesoria() const { return m_akcesoria.get(); }
    // Frees the accessories held (their hooks go with them), then holds these.
    void setAkcesoria(std::unique_ptr<TAccessories> akcesoria);
    // The menu commands (ConnectMenuCommands makes them, once); null before.
    TMenuCommands* polecenia() const;
    void setPolecenia(TMenuCommands* polecenia);
    // Calls of the page-changed routine so far.
    int pageChangedCount() const { return m_pageChanged; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString settingsFile() const;
    void buildMenu();
    QMenu* addTopMenu(const QString& name);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption);

    TMainFormHooks m_hooks;
    TServiceKey m_serviceKey;
    // The key press last previewed, until it has gone its way: a press
    // whose handling took the focus away (a question, a hidden button)
    // travels on up to this window, and must not act again there. Its
    // address alone does not tell it: the next press may be built in the
    // same place, so the key and the widget it has reached go with it (on
    // its way it only moves up to a parent).
    struct TKeyInDelivery {
        const QEvent* event = nullptr;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        QPointer<QWidget> reached;
    };
    TKeyInDelivery m_keyPreviewed;
    std::unique_ptr<TFileDispatch> m_files;
    std::unique_ptr<TAccessories> m_akcesoria;
    QPointer<TMenuCommands> m_polecenia;
    std::array<TPage*, kPageCount> m_pages{};
    // Makers of the pages not built yet (their place in the stack holds an
    // empty widget until then).
    std::array<std::function<TPage*(TMainForm&)>, kPageCount> m_makers{};
    TPage* buildPage(TPage::Id id);
    std::array<TCaptureMode, kPageCount> m_captureModes{};
    QHash<QString, QAction*> m_items;
    QList<QMenu*> m_topMenus;
    QMenu* m_fileMenu = nullptr;
    QAction* m_azpConfiguration = nullptr;
    int m_pageChanged = 0;
    bool m_machineListFailed = false;
    // This window made the program-wide RotaryOffAxisGenerator.
    bool m_ownsOffAxis = false;
};

// One line of the page table.
struct TPageLine {
    TPage::Id id;
    // How the error log names the page: "page 3 (positioning)".
    const char* logName;
    // The page's class, for TMainForm::pageOf.
    std::type_index kind;
    // The capture mode the layers below app/ work in while it is on screen.
    TCaptureMode mode;
    TPage* (*make)(TMainForm&);
    // A rarely used page is built on its first use; the menu keys that lead
    // to it build it first.
    bool later = false;
    std::vector<TMenuKlawisz> menuKeys = {};
};

// The page table: one line per page, in the order of the numbers.
const std::array<TPageLine, kPageCount>& PageTable();
// The page as the error log names it: "page 3 (positioning)"; "page 21"
// outside the table.
QString PageLogName(int number);

// The program's main window (null before it exists).
extern TMainForm* MainForm;

// Free routine kept for the threads' status check: restarts the page on screen.
void RestartOknaPomiarowego();

} // namespace zyl
