#pragma once
// The configuration window: the one modal dialog in which the operator
// changes the program's settings in memory. Three category panels on the
// left (General settings, Measurement, Advanced) each list their pages; the
// page chosen shows on the right. Apply runs every page's Apply step in a
// fixed order and refreshes the page on screen; Cancel runs none (what a
// page did at once, a connect or a frame to the head, stays done). The
// settings file is written by the main window when it closes.
//
// Each opening builds the window anew (KonfiguracjaOn), so every Prepare
// step runs again. While it exists, `MainConfigForm` points at it: the
// connection routines and the frame decoders show their values there.

#include "app/config/configtab.h"
#include "core/enums.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace zyl {

class ICaptureServices;
class IClock;
class TCategoryPanel;
class TMainForm;

class TConnectionTab;
class TUnitsTab;
class TLanguagesTab;
class TMiscTab;
class TCalibrationTab;
class TTiltorTab;
class TPositioningTab;
class TStraightnessTab;
class TFlatnessTab;
class TAngularPositioningTab;
class TParametersTab;
class TFirmwareUpdateTab;
class TExternalConnectorTab;
class TMeteoTab;
class TVersionTab;

// What the window calls outside itself; an empty member gets the program's
// own routine, tests put recorders in.
struct TConfigHooks {
    // Queues a frame to the head; empty: WysylanieRamka.
    std::function<bool(int cel, int rozkaz, int dane_h, int dane_l)> sendFrame;
    // Waits and turns of the event loop on the main thread; null:
    // appCaptureServices().
    ICaptureServices* services = nullptr;
    // The clock of the laser state change's pause; null: linkClock().
    IClock* clock = nullptr;
    // A file to open (the logo picture, the firmware file): caption and a
    // filter in the form "Text (*.x)|*.x|..."; empty result: cancelled.
    // Empty: the system's file dialog.
    std::function<QString(const QString& caption, const QString& filter)> openFile;
    // A folder (the measurement folder); empty result: cancelled. Empty:
    // the system's folder browser.
    std::function<QString(const QString& caption, const QString& start)> chooseFolder;
};

// The three categories; a panel's tag is its index here, and the index of
// its page in MainConfigPageControl.
enum class TConfigCategory { General = 0, Measurement = 1, Advanced = 2 };

// The pages of each category, in list order (list item index = page index).
enum class TGeneralPage { Connection, Units, Languages, Misc, Calibration, Tiltor };
enum class TMeasurementPage { Positioning, Straightness, Flatness, AngularPositioning };
enum class TAdvancedPage { Parameters, FirmwareUpdate, ExternalConnector, Meteo, Info };

class TMainConfigForm : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs every Prepare step (FormCreate).
    explicit TMainConfigForm(TMainForm& form, TConfigHooks hooks = {}, QWidget* parent = nullptr);
    ~TMainConfigForm() override;

    TMainForm& form() const { return m_form; }
    const TConfigHooks& hooks() const { return m_hooks; }

    // ------------------------------------------------ navigation
    // Expands the category's panel, selects the item of its list and shows
    // the matching page.
    void SetActivePage(TConfigCategory category, int item);
    void SetActivePage(TGeneralPage p) { SetActivePage(TConfigCategory::General, int(p)); }
    void SetActivePage(TMeasurementPage p) { SetActivePage(TConfigCategory::Measurement, int(p)); }
    void SetActivePage(TAdvancedPage p) { SetActivePage(TConfigCategory::Advanced, int(p)); }
    // The category expanded (General when none is) and the page it shows.
    TConfigCategory activeCategory() const;
    int activeItem() const;
    // The page on screen.
    TConfigTab* activeTab() const;

    // ------------------------------------------------ buttons
    void ApplyButtonClick();
    void CancelButtonClick();
    // Apply, Cancel and the category panels (the firmware upload and a
    // reconnect disable them while they run).
    void setApplyCancelEnabled(bool enabled);
    void setNavigationEnabled(bool enabled);
    // The notice that settings made with the simulator are not kept, shown
    // while the simulator is the link.
    void ShowSimulatorNotice();

    // ------------------------------------------------ the pages
    TConnectionTab& connectionTab() const { return *m_connection; }
    TLanguagesTab& languagesTab() const { return *m_languages; }
    TCalibrationTab& calibrationTab() const { return *m_calibration; }
    TTiltorTab& tiltorTab() const { return *m_tiltor; }
    TPositioningTab& positioningTab() const { return *m_positioning; }
    TStraightnessTab& straightnessTab() const { return *m_straightness; }
    TParametersTab& parametersTab() const { return *m_parameters; }
    TFirmwareUpdateTab& firmwareUpdateTab() const { return *m_firmware; }
    TExternalConnectorTab& externalConnectorTab() const { return *m_connector; }
    TMeteoTab& meteoTab() const { return *m_meteo; }

    // ------------------------------------------------ services of the pages
    // Queues a frame to the head (the hook, else WysylanieRamka).
    bool WysylanieRamka(int cel, int rozkaz, int dane_h, int dane_l) const;
    // Queues the laser state change and waits its 50 ms.
    void ZmianaStanuLasera(TStanLasera stan) const;
    // A pause on the main thread, and a turn of its event loop.
    void Czekaj(int ms) const;
    void ProcessMessages() const;
    // The file and folder choosers of the hooks (system dialogs otherwise).
    QString ChooseOpenFile(const QString& caption, const QString& filter);
    QString ChooseFolder(const QString& caption, const QString& start);

    // ------------------------------------------------ displays of the decoders
    void ShowMidlevel();
    void ShowOutputStd();
    void ShowOutputStdHysteresis();
    void ShowSuperSpeedMode();
    // The wavelengths and the refraction coefficient on the Info page.
    void WyswietlLambda();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LoadLanguages();
    void PrepareMenu();
    void GeneralSettingsCategoryPanelExpand(TCategoryPanel* panel);
    void ListBoxClick(TConfigCategory category);
    QStackedWidget* pageControl(TConfigCategory category) const;

    TMainForm& m_form;
    TConfigHooks m_hooks;

    QWidget* m_categoryGroup = nullptr;
    TCategoryPanel* m_panels[3] = {};
    QListWidget* m_lists[3] = {};
    QStackedWidget* m_mainPageControl = nullptr;
    QStackedWidget* m_pageControls[3] = {};
    TCategoryPanel* oldCategoryPanel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_simulatorNotice = nullptr;

    TConnectionTab* m_connection = nullptr;
    TUnitsTab* m_units = nullptr;
    TLanguagesTab* m_languages = nullptr;
    TMiscTab* m_misc = nullptr;
    TCalibrationTab* m_calibration = nullptr;
    TTiltorTab* m_tiltor = nullptr;
    TPositioningTab* m_positioning = nullptr;
    TStraightnessTab* m_straightness = nullptr;
    TFlatnessTab* m_flatness = nullptr;
    TAngularPositioningTab* m_angular = nullptr;
    TParametersTab* m_parameters = nullptr;
    TFirmwareUpdateTab* m_firmware = nullptr;
    TExternalConnectorTab* m_connector = nullptr;
    TMeteoTab* m_meteo = nullptr;
    TVersionTab* m_version = nullptr;
};

// The window while it exists, else null.
extern QPointer<TMainConfigForm> MainConfigForm;

// Builds the window (when none exists), shows it modally and frees it. False
// when an exception escaped the dialog. Whatever Apply changed is in effect
// when it returns.
bool KonfiguracjaOn(TMainForm& form, TConfigHooks hooks = {});

} // namespace zyl
