// The circular test's menus, files and report title.
#include "app/pages/continuous/dccontroller.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/pagefiles.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "measure/dynamic/dpfiles.h"

namespace zyl {

void TDCController::UstawMenu()
{
    TMainForm& f = m_form;
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    // Samples already recorded don't count while a run is on: with idle false, dane is false
    // whatever IsDCDataOK would say.
    const bool dane = idle && IsDCDataOK();
    ShowMeasurementMenuItems(f, idle, dane, dane);
    f.MenuItemsOn(QStringLiteral("CNCMenuItem"), true);
    f.MenuItemsOn(QStringLiteral("GenerujTraseMenuItem"), idle);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_DC);
}

const TFileKind* TDCController::FileKind() const { return &FileKinds::DC; }
const TExportKind* TDCController::ExportKind() const { return &ExportKinds::DC; }
TRecentFileList* TDCController::RecentList() { return &m_form.Lista_Pliki_DC; }

bool TDCController::SaveDataFile(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    const bool ok = DCSaveFile(path, m_data, m_config, f.Dane_Maszyna);
    // Called for a failed write too, with ok telling the two apart, so this method shows no
    // message of its own.
    FinishDataFile(f, ok, f.Lista_Pliki_DC, path, TDataFileStep::Write);
    f.UstawMenu();
    return ok;
}

// Writes the samples alone, without the radius settings or machine record that SaveDataFile passes
// on, and leaves the recent list and Is_Zapisane as they are.
bool TDCController::ExportData(const QString& path)
{
    TSaveReason route;
    const bool ok = DCExportToTXTFile(path, m_data, decimalSeparator());
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error writing the data file")));
    return ok;
}

bool TDCController::OdczytDanych(const QString& path)
{
    TMainForm& f = m_form;
    // The reader fills all three or none: a damaged file leaves what is on screen.
    if (!DCLoadFile(path, m_data, m_config, f.Dane_Maszyna)) {
        ShowReadError();
        return false;
    }
    // Reached only after a successful read, so a refused file leaves the run, the ring and the
    // saved flag untouched.
    m_pageRun.drop();
    setRing(false);
    f.Is_Zapisane = true;
    f.DodajPlikDoListy(f.Lista_Pliki_DC, path);
    if (f.page(TPage::DC) && activePageMeasurementIndex.load() != TPage::DC)
        f.ChangeMeasurementPage(TPage::DC);
    setText(TDCControl::StartButton, L("InfoStartBut", "Start"));
    // Analyses the samples with the m_config just read, so the file's radius replaces the one
    // entered. The window title comes from OpenDialog.FileName, not from path, and reads
    // "untitled" if that is empty.
    DCShowResult();
    f.UstawMenu();
    return true;
}

// Also part of the window title set by DCStart and DCShowResult.
QString TDCController::reportTitle() const
{
    return L("CapDynamicCircularity", "Dynamic circularity");
}

} // namespace zyl
