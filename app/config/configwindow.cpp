/*
 * Builds the configuration dialog, keeps three category panels in step with their page stacks, and
 * carries the settings from the pages into the running program. The constructor creates the pages,
 * loads the language, prepares the menu and runs each page's Prepare. Apply asks the active
 * measurement page first, then runs the tabs' Apply, reloads the capture globals and tells the
 * page what changed. Category numbers, panel tags and list rows double as stack indexes, so tables
 * and pages must keep the same order. Calls to the head, pauses and file choices use m_hooks where
 * set, otherwise the program's own services.
 */
#include "app/config/configwindow.h"
#include "platform/filedialog/filedialog.h"

#include "app/captureservices.h"
#include "app/config/configcategory.h"
#include "app/config/calibrationtab.h"
#include "app/config/connectiontab.h"
#include "app/config/connectortab.h"
#include "app/config/firmwaretab.h"
#include "app/config/flatnesstab.h"
#include "app/config/generaltabs.h"
#include "app/config/meteotab.h"
#include "ui/controls/realspinedit.h"
#include "app/config/parameterstab.h"
#include "app/config/positioningtabs.h"
#include "app/config/straightnesstab.h"
#include "app/config/tiltortab.h"
#include "app/config/versiontab.h"
#include "app/log.h"
#include "app/mainform.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "link/captureservices.h"
#include "link/clock.h"
#include "link/headrequests.h"
#include "link/sendtable.h"
#include "ui/localize.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace zyl {

// Set by the constructor and cleared by the destructor; KonfiguracjaOn uses it to keep to one
// window at a time. Being a QPointer, it also turns null when the window is destroyed.
QPointer<TMainConfigForm> MainConfigForm;

namespace {

constexpr int kWidth = 750;
constexpr int kHeight = 660;
// The lists' items are indented by these leading spaces.
const QString kItemIndent = QStringLiteral("       ");

// The object names and starting texts of one category. The items have to stand in the order in
// which the constructor adds the pages, because a list row is used directly as a page index.
struct TCategoryDef {
    const char* panel;
    const char* caption;
    const char* list;
    const char* sheet;
    const char* pageControl;
    QStringList items;
};

const TCategoryDef& categoryDef(TConfigCategory c)
{
    static const TCategoryDef defs[3] = {
        {"GeneralSettingsCategoryPanel", "General settings", "GeneralSettingsListBox",
         "GeneralSettingsTabSheet", "GeneralSettingsPageControl",
         {QStringLiteral("Connection"), QStringLiteral("Units"), QStringLiteral("Languages"),
          QStringLiteral("Misc"), QStringLiteral("Calibration"), QStringLiteral("Tiltor")}},
        {"MeasurementCategoryPanel", "Measurement", "MeasurementListBox", "MeasurementTabSheet",
         "MeasurementPageControl",
         {QStringLiteral("Positioning"), QStringLiteral("Straightness"), QStringLiteral("Flatness"),
          QStringLiteral("Angular positioning")}},
        {"AdvancedCategoryPanel", "Advanced", "AdvancedListBox", "AdvancedTabSheet", "AdvancedPageControl",
         {QStringLiteral("Parameters"), QStringLiteral("Firmware update"),
          QStringLiteral("External connector"), QStringLiteral("Meteo"), QStringLiteral("Info")}},
    };
    // The enum's value is the index, so the three entries have to follow the order of
    // TConfigCategory.
    return defs[int(c)];
}

} // namespace

TMainConfigForm::TMainConfigForm(TMainForm& form, TConfigHooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_form(form)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("MainConfigForm"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(true);
    setFixedSize(kWidth, kHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    outer->addLayout(middle, 1);

    m_categoryGroup = new QWidget(this);
    m_categoryGroup->setObjectName(QStringLiteral("CategoryPanelGroup"));
    m_categoryGroup->setFixedWidth(200);
    auto* groupLayout = new QVBoxLayout(m_categoryGroup);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(1);
    middle->addWidget(m_categoryGroup);

    m_mainPageControl = new QStackedWidget(this);
    m_mainPageControl->setObjectName(QStringLiteral("MainConfigPageControl"));
    middle->addWidget(m_mainPageControl, 1);

    // One pass makes the panel, its list, the sheet and the nested page stack under the same index
    // c. The sheet becomes page c of the main stack, which is what the panel's tag selects later.
    for (int c = 0; c < 3; ++c) {
        const TCategoryDef& d = categoryDef(TConfigCategory(c));
        auto* panel = new TCategoryPanel(QString::fromLatin1(d.panel), c, QString::fromLatin1(d.caption),
                                         m_categoryGroup);
        panel->list()->setObjectName(QString::fromLatin1(d.list));
        panel->list()->addItems(d.items);
        groupLayout->addWidget(panel);
        m_panels[c] = panel;
        m_lists[c] = panel->list();
        connect(panel, &TCategoryPanel::expandRequested, this,
                [this](TCategoryPanel* p) { GeneralSettingsCategoryPanelExpand(p); });
        // Both signals are needed: itemClicked also reports a click on the row that is already
        // current, and currentRowChanged reports moves made with the keyboard. When both arrive,
        // the second call selects the same page again, which changes nothing.
        connect(panel->list(), &QListWidget::itemClicked, this,
                [this, c] { ListBoxClick(TConfigCategory(c)); });
        connect(panel->list(), &QListWidget::currentRowChanged, this,
                [this, c] { ListBoxClick(TConfigCategory(c)); });

        auto* sheet = new QWidget(m_mainPageControl);
        sheet->setObjectName(QString::fromLatin1(d.sheet));
        auto* sl = new QVBoxLayout(sheet);
        sl->setContentsMargins(0, 0, 0, 0);
        m_pageControls[c] = new QStackedWidget(sheet);
        m_pageControls[c]->setObjectName(QString::fromLatin1(d.pageControl));
        sl->addWidget(m_pageControls[c]);
        m_mainPageControl->addWidget(sheet);
    }
    groupLayout->addStretch(0);

    // The pages, in list order.
    auto add = [this](TConfigCategory c, TConfigTab* tab) {
        // The tabs are created without a parent; adding one to the stack makes the stack its
        // owner.
        m_pageControls[int(c)]->addWidget(tab);
        return tab;
    };
    using C = TConfigCategory;
    // The order within each category has to match the items in categoryDef. "Calibration" is row 4
    // of the general list, and TCalibrationTab is the fifth page added there, so it has index 4.
    m_connection = static_cast<TConnectionTab*>(add(C::General, new TConnectionTab(*this)));
    m_units = static_cast<TUnitsTab*>(add(C::General, new TUnitsTab(*this)));
    m_languages = static_cast<TLanguagesTab*>(add(C::General, new TLanguagesTab(*this)));
    m_misc = static_cast<TMiscTab*>(add(C::General, new TMiscTab(*this)));
    m_calibration = static_cast<TCalibrationTab*>(add(C::General, new TCalibrationTab(*this)));
    m_tiltor = static_cast<TTiltorTab*>(add(C::General, new TTiltorTab(*this)));
    m_positioning = static_cast<TPositioningTab*>(add(C::Measurement, new TPositioningTab(*this)));
    m_straightness = static_cast<TStraightnessTab*>(add(C::Measurement, new TStraightnessTab(*this)));
    m_flatness = static_cast<TFlatnessTab*>(add(C::Measurement, new TFlatnessTab(*this)));
    m_angular = static_cast<TAngularPositioningTab*>(add(C::Measurement, new TAngularPositioningTab(*this)));
    m_parameters = static_cast<TParametersTab*>(add(C::Advanced, new TParametersTab(*this)));
    m_firmware = static_cast<TFirmwareUpdateTab*>(add(C::Advanced, new TFirmwareUpdateTab(*this)));
    m_connector = static_cast<TExternalConnectorTab*>(add(C::Advanced, new TExternalConnectorTab(*this)));
    m_meteo = static_cast<TMeteoTab*>(add(C::Advanced, new TMeteoTab(*this)));
    m_version = static_cast<TVersionTab*>(add(C::Advanced, new TVersionTab(*this)));

    auto* menuPanel = new QWidget(this);
    menuPanel->setObjectName(QStringLiteral("MenuPanel"));
    auto* ml = new QHBoxLayout(menuPanel);
    ml->setContentsMargins(8, 6, 8, 8);
    // The program keeps no settings while it runs on the simulator.
    m_simulatorNotice = new QLabel(QStringLiteral("Settings made with the simulator are not kept."), menuPanel);
    m_simulatorNotice->setObjectName(QStringLiteral("SimulatorSettingsLabel"));
    ml->addWidget(m_simulatorNotice);
    ml->addStretch(1);
    m_apply = new QPushButton(QStringLiteral("Apply"), menuPanel);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_apply->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), menuPanel);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    SetDropsNumbers(m_cancel);
    ml->addWidget(m_apply);
    ml->addWidget(m_cancel);
    outer->addWidget(menuPanel);
    connect(m_apply, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

    // A hidden main form gives no useful place to centre on, so the position is then left to Qt.
    if (m_form.isVisible())
        move(m_form.geometry().center() - rect().center());

    // Registered before the language and Prepare steps, so code they call can already find the
    // window here.
    MainConfigForm = this;

    // FormCreate: languages, menu, then every page's Prepare in this order.
    LoadLanguages();
    // Runs after the language is loaded, so the indent also reaches list texts that the loading
    // replaced.
    PrepareMenu();
    for (TConfigTab* t : std::initializer_list<TConfigTab*>{
             m_connection, m_units, m_languages, m_misc, m_calibration, m_tiltor, m_positioning,
             m_straightness, m_flatness, m_angular, m_parameters, m_firmware, m_connector, m_meteo,
             m_version})
        t->Prepare();
    ShowSimulatorNotice();
}

void TMainConfigForm::ShowSimulatorNotice()
{
    m_simulatorNotice->setVisible(Is_Symulacja.load());
}

TMainConfigForm::~TMainConfigForm()
{
    // Clears only its own registration, so another window entered there in the meantime stays.
    if (MainConfigForm == this)
        MainConfigForm = nullptr;
}

void TMainConfigForm::LoadLanguages()
{
    WczytajJezyk(this);
}

void TMainConfigForm::PrepareMenu()
{
    for (int c = 0; c < 3; ++c) {
        m_panels[c]->setExpanded(false);
        m_pageControls[c]->setCurrentIndex(0);
        // Keeps the row reset below from running ListBoxClick; the page stack was already set to
        // its first page directly.
        QSignalBlocker b(m_lists[c]);
        for (int i = 0; i < m_lists[c]->count(); ++i) {
            QListWidgetItem* it = m_lists[c]->item(i);
            // Trimming first keeps the indent at one width, even if the text already carries
            // leading blanks.
            it->setText(kItemIndent + it->text().trimmed());
        }
        m_lists[c]->setCurrentRow(0);
    }
    // Every panel was just collapsed, so none may be remembered as open when SetActivePage expands
    // one below.
    oldCategoryPanel = nullptr;
    m_mainPageControl->setCurrentIndex(0);

    TPage* page = m_form.activePage();
    // The window opens on the settings that belong to the measurement page on screen, or on
    // Connection when there is none. For positioning, the rotary flag chooses between the angular
    // and the linear page.
    switch (page ? page->ConfigurationTopic() : TConfigurationTopic::Connection) {
    case TConfigurationTopic::Positioning:
        SetActivePage(Is_Rotary_Pomiar ? TMeasurementPage::AngularPositioning : TMeasurementPage::Positioning);
        break;
    case TConfigurationTopic::Straightness:
        SetActivePage(TMeasurementPage::Straightness);
        break;
    case TConfigurationTopic::Flatness:
        SetActivePage(TMeasurementPage::Flatness);
        break;
    case TConfigurationTopic::Connection:
        SetActivePage(TGeneralPage::Connection);
        break;
    }
}

void TMainConfigForm::SetActivePage(TConfigCategory category, int item)
{
    const int c = int(category);
    GeneralSettingsCategoryPanelExpand(m_panels[c]);
    // An item outside the list leaves the current row alone, and the call below then shows the
    // page of that row.
    if (item >= 0 && item < m_lists[c]->count()) {
        QSignalBlocker b(m_lists[c]);
        m_lists[c]->setCurrentRow(item);
    }
    // Called directly because the row change above was made with signals blocked. It also covers
    // the case where the row was already current and no signal would have come.
    ListBoxClick(category);
}

void TMainConfigForm::GeneralSettingsCategoryPanelExpand(TCategoryPanel* panel)
{
    // A null panel only makes the window forget which one is open; nothing is collapsed and the
    // sheet stays.
    if (!panel) {
        oldCategoryPanel = nullptr;
        return;
    }
    // Keeps at most one panel open: the earlier one closes before the new one expands. A request
    // for the panel already open skips this and leaves it expanded.
    if (oldCategoryPanel && oldCategoryPanel != panel)
        oldCategoryPanel->setExpanded(false);
    panel->setExpanded(true);
    oldCategoryPanel = panel;
    m_mainPageControl->setCurrentIndex(panel->tag());
}

void TMainConfigForm::ListBoxClick(TConfigCategory category)
{
    const int c = int(category);
    const int row = m_lists[c]->currentRow();
    // The row is -1 when nothing is selected, and the page in view then stays.
    if (row >= 0 && row < m_pageControls[c]->count())
        m_pageControls[c]->setCurrentIndex(row);
}

QStackedWidget* TMainConfigForm::pageControl(TConfigCategory category) const
{
    return m_pageControls[int(category)];
}

TConfigCategory TMainConfigForm::activeCategory() const
{
    // With no panel open the general category stands in, so activeItem and activeTab still have a
    // stack to look at.
    return oldCategoryPanel ? TConfigCategory(oldCategoryPanel->tag()) : TConfigCategory::General;
}

int TMainConfigForm::activeItem() const
{
    return pageControl(activeCategory())->currentIndex();
}

TConfigTab* TMainConfigForm::activeTab() const
{
    return qobject_cast<TConfigTab*>(pageControl(activeCategory())->currentWidget());
}

void TMainConfigForm::ApplyButtonClick()
{
    // These are the values from before the change, kept to tell later what the tabs altered. s
    // refers to the live settings, so reading s.Prostoliniowosc_Metoda again after the tabs' Apply
    // gives the new method, and the old one survives only in the copy.
    const TPozycjonowanie_Metoda pozMetoda = Pozycjonowanie_Metoda.load();
    TSettingsValues& s = ProgramSettings();
    const TProstoliniowosc_Metoda prostMetoda = s.Prostoliniowosc_Metoda;
    const std::int32_t prostCykle = Prostoliniowosc_Liczba_Cykl;
    const TMapa_Plaskosci_Metoda mapaMetoda = s.Mapa_Plaskosci_Metoda;
    const TCaptureMode mode = activeCaptureMode.load();

    // A change that makes the page on screen start over would drop what it
    // measured: the page asks first, and Cancel leaves everything as it was
    // with the window open.
    if (TPage* page = m_form.activePage()) {
        TConfigurationChange zapowiedz;
        // -1 means that no positioning method is concerned. It stays so when neither branch below
        // applies, and positioningMethod is then false whatever the tabs show. The mask keeps a
        // real method within 0 to 255, so it cannot be mistaken for this mark.
        int metoda = -1;
        if (Is_Rotary_Pomiar && mode != TCaptureMode::linear)
            metoda = int(m_angular->method()) & 0xFF;
        else if (isPositioningView(mode))
            metoda = int(m_positioning->method()) & 0xFF;
        zapowiedz.positioningMethod = metoda >= 0 && metoda != int(pozMetoda);
        zapowiedz.straightness = m_straightness->seriesCount() != prostCykle;
        if (!page->ConfigurationMayApply(zapowiedz))
            return;
    }

    // Nothing below takes back what the tabs write here, so the page's refusal has to come before
    // this loop. The info page is not in the list and its Apply is not run.
    for (TConfigTab* t : std::initializer_list<TConfigTab*>{
             m_connection, m_units, m_misc, m_calibration, m_tiltor, m_positioning, m_straightness,
             m_flatness, m_angular, m_parameters, m_firmware, m_connector, m_meteo, m_languages})
        t->Apply();

    // The capture state takes the configuration of the axis on screen. Runs
    // kept on screen stay the kind they were measured or read as: a 3D test
    // keeps its transverse profiles, a two-way test its reverse runs and a
    // test its method, or the page, the report and the compensation tables
    // would evaluate them as another test. The configuration's kind comes in
    // with the next test (New or the menu enter the page anew).
    const bool poprzeczne = Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load();
    // Saved before the reload, which can overwrite both flags, so that they can be put back if
    // there are runs on screen.
    const bool jednokierunkowy = Pozycjonowanie_Pomiar_Jednokierunkowy.load();
    // The same choice of axis as in the question above. In the remaining modes the capture globals
    // are not reloaded.
    if (Is_Rotary_Pomiar && mode != TCaptureMode::linear) {
        if (KonfRotary)
            KonfRotary->ZaladujDoZmiennychGlobalnych(true);
    } else if (isPositioningView(mode)) {
        if (KonfPoz)
            KonfPoz->ZaladujDoZmiennychGlobalnych(false);
    }
    // Compared before the restore below. After it the method would equal pozMetoda again whenever
    // runs exist, and the page would not hear of the change.
    const bool nowaMetoda = Pozycjonowanie_Metoda.load() != pozMetoda;
    // Becomes true as soon as one series holds a point. Series that exist but are empty do not
    // count, and the new configuration then applies in whole.
    bool przebiegi = false;
    for (int c = 0; c < m_form.Cykl.Count(); ++c)
        przebiegi = przebiegi || m_form.Cykl[c].Punkt.Count() > 0;
    if (przebiegi) {
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(poprzeczne);
        Pozycjonowanie_Pomiar_Jednokierunkowy.store(jednokierunkowy);
        Pozycjonowanie_Metoda.store(pozMetoda);
    }

    if (TPage* page = m_form.activePage()) {
        TConfigurationChange zmiana;
        // The positioning page asked before a new method and starts over,
        // which takes the configuration in whole.
        zmiana.positioningMethod = nowaMetoda;
        // Either difference is enough: going from 3 to 5 series with the same method is reported
        // as a change.
        zmiana.straightness = s.Prostoliniowosc_Metoda != prostMetoda
                              || Prostoliniowosc_Liczba_Cykl != prostCykle;
        zmiana.flatnessMethod = s.Mapa_Plaskosci_Metoda != mapaMetoda;
        page->ConfigurationApplied(zmiana);
    }
    m_form.StatusBarRepaint();
    // Closes the window only after the page and the status bar have taken up the new settings.
    accept();
}

void TMainConfigForm::CancelButtonClick()
{
    reject();
}

void TMainConfigForm::setApplyCancelEnabled(bool enabled)
{
    // Disabling Cancel does more than grey a button: closeEvent and keyPressEvent test it, so the
    // window cannot be closed by the title bar or Escape until it is enabled again.
    m_apply->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

void TMainConfigForm::setNavigationEnabled(bool enabled)
{
    // Locks only the category panels and their lists; the page in view stays usable.
    m_categoryGroup->setEnabled(enabled);
}

bool TMainConfigForm::WysylanieRamka(int cel, int rozkaz, int dane_h, int dane_l) const
{
    if (m_hooks.sendFrame)
        return m_hooks.sendFrame(cel, rozkaz, dane_h, dane_l);
    // The zyl:: prefix picks the free function. The bare name would find this method and call it
    // without end.
    return zyl::WysylanieRamka(cel, rozkaz, dane_h, dane_l);
}

void TMainConfigForm::ZmianaStanuLasera(TStanLasera stan) const
{
    // The frames go out through this class's WysylanieRamka, so a sendFrame hook also receives
    // those of a laser state change.
    zyl::ZmianaStanuLasera(stan, m_hooks.clock ? *m_hooks.clock : linkClock(),
                           [this](int c, int r, int h, int l) { return WysylanieRamka(c, r, h, l); });
}

void TMainConfigForm::Czekaj(int ms) const
{
    (m_hooks.services ? *m_hooks.services : appCaptureServices()).sleepMs(ms);
}

void TMainConfigForm::ProcessMessages() const
{
    (m_hooks.services ? *m_hooks.services : appCaptureServices()).processEvents();
}

QString TMainConfigForm::ChooseOpenFile(const QString& caption, const QString& filter)
{
    if (m_hooks.openFile)
        return m_hooks.openFile(caption, filter);
    // "Text (*.x)|*.x|..." to Qt's "Text (*.x);;...".
    const QStringList parts = filter.split(u'|');
    // Texts stand at even positions and patterns at odd ones, so "Text (*.x)|*.x|Data (*.y)|*.y"
    // gives two entries. Only the texts are passed on, so each has to carry its pattern in
    // parentheses. A last text without a pattern is dropped by the i + 1 bound.
    QStringList qtFilter;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        qtFilter << parts[i];
    return AskOpenFile(this, caption, QString(), qtFilter);
}

QString TMainConfigForm::ChooseFolder(const QString& caption, const QString& start)
{
    if (m_hooks.chooseFolder)
        return m_hooks.chooseFolder(caption, start);
    return AskExistingFolder(this, caption, start);
}

void TMainConfigForm::ShowMidlevel()
{
    // Passed to the tab that owns the display, so callers need to know only the window.
    m_connector->ShowMidlevel();
}

void TMainConfigForm::ShowOutputStd()
{
    m_connector->ShowOutputStd();
}

void TMainConfigForm::ShowOutputStdHysteresis()
{
    m_connector->ShowOutputStdHysteresis();
}

void TMainConfigForm::ShowSuperSpeedMode()
{
    m_parameters->ShowSuperSpeedMode();
}

void TMainConfigForm::WyswietlLambda()
{
    m_version->WyswietlLambda();
}

void TMainConfigForm::closeEvent(QCloseEvent* e)
{
    // The title bar's close is Cancel, but not while an upload or a
    // reconnect holds the buttons.
    if (!m_cancel->isEnabled()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TMainConfigForm::keyPressEvent(QKeyEvent* e)
{
    // QDialog answers Escape by rejecting directly, which does not go through closeEvent above, so
    // the key has to be stopped here as well.
    if (e->key() == Qt::Key_Escape && !m_cancel->isEnabled()) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool KonfiguracjaOn(TMainForm& form, TConfigHooks hooks)
{
    // Modal: a second request while it is open only brings it forward.
    if (MainConfigForm) {
        MainConfigForm->raise();
        MainConfigForm->activateWindow();
        return true;
    }
    // The result tells whether the window ran without an exception, not which button closed it:
    // Cancel gives true as well.
    bool ok = true;
    // Stays null if the constructor throws and turns null if the window is destroyed while exec
    // runs, for example together with its parent form. The delete below then does nothing instead
    // of freeing it twice.
    QPointer<TMainConfigForm> okno;
    try {
        okno = new TMainConfigForm(form, std::move(hooks), &form);
        okno->exec();
    } catch (const std::exception& e) {
        // Exceptions end here: they are logged and reported as false, and the cleanup below still
        // runs.
        logCaught(zylApp(), "configuration window", e);
        ok = false;
    } catch (...) {
        logCaught(zylApp(), "configuration window");
        ok = false;
    }
    delete okno.data();
    MainConfigForm = nullptr;
    return ok;
}

} // namespace zyl
