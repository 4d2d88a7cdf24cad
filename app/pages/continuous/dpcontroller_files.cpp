// The continuous tests' files: the measurement file (.dt12, .dt14), the
// straightness file written beside a DP3D file (.dt4), the text exports and
// the menu items.
#include "app/pages/continuous/dpcontroller.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/pagefiles.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "measure/dynamic/dpfiles.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightfile.h"

namespace zyl {

const TFileKind* TDPController::FileKind() const
{
    return is3D() ? &FileKinds::DP3D : &FileKinds::DP;
}

const TExportKind* TDPController::ExportKind() const
{
    return is3D() ? &ExportKinds::DP3D : &ExportKinds::DP;
}

TRecentFileList* TDPController::RecentList()
{
    return is3D() ? &m_form.Lista_Pliki_DP3D : &m_form.Lista_Pliki_DP;
}

void TDPController::UstawMenu()
{
    TMainForm& f = m_form;
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    // A recording the page calls nothing is not saved under the record of
    // the run before it.
    const bool dane = idle && holdsRecording();
    ShowMeasurementMenuItems(f, idle, dane, dane);
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("DopuszczalneBledyMaszynMenuItem", idle);
    on("WidokMenuItem", true);
    // Also while the pictogram is in front: the item takes it away again.
    on("PokazPiktogramMenuItem", idle && (m_tab == TDPTab::Measurement || m_tab == TDPTab::Pictogram));
    on("CNCMenuItem", true);
    on("GenerujTraseMenuItem", idle);
    on("TabelaKompensacjiMenuItem", dane);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(*RecentList());
}

bool TDPController::SaveDataFile(const QString& path)
{
    TSaveReason route;
    TMainForm& f = m_form;
    const bool ok = is3D() ? DP3DSaveFile(path, m_store, m_config, f.Dane_Maszyna)
                           : DPSaveFile(path, m_store.DPRawData, m_config, f.Dane_Maszyna);
    // The run stays unsaved and off the recent list.
    if (!FinishDataFile(f, ok, *RecentList(), path, TDataFileStep::Write))
        return false;
    f.UstawMenu();
    ShowFileName();
    return true;
}

bool TDPController::CompanionSave(const QString& path)
{
    TSaveReason route;
    if (!is3D())
        return false;
    TMainForm& f = m_form;
    const TDPData& xs = m_spliter3D.AvgXRawStraightnessData();
    const TDPData& ys = m_spliter3D.AvgYRawStraightnessData();
    // Without a profile the straightness pages would refuse the file.
    if (!HasStraightnessProfile(DP3DStraightnessRuns(xs, ys))) {
        ShowWarning(L("DP3DNoStraightnessFile",
                      "The straightness file was not written: the run gave no straightness result."));
        return false;
    }
    // The straightness pages open it as a 3D interferometer measurement.
    f.Dane_Maszyna.Dane = QStringLiteral("3");
    const bool ok = DP3DStraightnessFileSave(path, xs, ys, f.Dane_Maszyna);
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file.") + QStringLiteral("\n") + path));
    return ok;
}

bool TDPController::OdczytDanych(const QString& path)
{
    TMainForm& f = m_form;
    DPErrorIsToHigh.store(false);
    const bool ok = is3D() ? DP3DLoadFile(path, m_store, m_config, f.Dane_Maszyna)
                           : DPLoadFile(path, m_store.DPRawData, m_config, f.Dane_Maszyna);
    if (!FinishDataFile(f, ok, *RecentList(), path, TDataFileStep::Read))
        return false;
    publishAxis();
    m_simulatorRun = false;  // what is shown now is the file's
    if (activePageMeasurementIndex.load() != pageNumber() && f.page(pageNumber()))
        f.ChangeMeasurementPage(pageNumber());
    showTab(TDPTab::Measurement);
    f.UstawMenu();
    DPShowResult();
    return true;
}

bool TDPController::ExportData(const QString& path)
{
    TSaveReason route;
    const bool ok = is3D() ? DP3DExportToTXTFile(path, m_store, decimalSeparator())
                           : DPExportToTXTFile(path, m_store.DPRawData, decimalSeparator());
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file.")));
    return ok;
}

} // namespace zyl
