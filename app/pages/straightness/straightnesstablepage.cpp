#include "app/pages/straightness/straightnesstablepage.h"

#include "app/mainform.h"
#include "app/pages/pagereport.h"
#include "app/pages/straightness/straightnesstableview.h"
#include "core/global.h"
#include "measure/straightness/straightstore.h"

#include <QtWidgets/QVBoxLayout>

namespace zyl {

TStraightnessTablePage::TStraightnessTablePage(TMainForm& form)
    : TPage(form, TPage::StraightnessTable, QStringLiteral("ProstoliniowoscTabelaMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_view = new TStraightnessTableView(this);
    lay->addWidget(m_view);
    m_controller = new TStraightnessTableController(form, TPage::StraightnessTable, this);

    connect(m_controller, &TStraightnessTableController::rowsChanged, m_view, &TStraightnessTableView::showRows);
    connect(m_controller, &TStraightnessTableController::statusChanged, m_view, &TStraightnessTableView::showStatus);
    connect(m_view, &TStraightnessTableView::previewClicked, this, [this] { ProstoliniowoscTabelaPodgladButtonClick(); });
    connect(m_view, &TStraightnessTableView::printClicked, this, [this] { ProstoliniowoscTabelaDrukujButtonClick(); });
    connect(m_view, &TStraightnessTableView::backClicked, this, [this] { ProstoliniowoscTabelaWrocButtonClick(); });
    connect(m_view, &TStraightnessTableView::statusBarResized, m_controller,
            [this](int w) { m_controller->StatusTexts(w); });
}

TStraightnessTablePage::~TStraightnessTablePage() = default;

void TStraightnessTablePage::raport(bool drukuj)
{
    RunReportEntry(m_view->printButtons(), "ErrDrukTab", "Error while printing the table.",
                   [&] { return m_controller->printTable(drukuj); });
}

void TStraightnessTablePage::Shown()
{
    // Selected by the page switch alone (a return from the service page, a
    // language reload): the table follows the evaluated runs as they are.
    if (!m_controller->starting())
        m_controller->Odswiez();
}

TPage* TStraightnessTablePage::straightnessPage() const
{
    TPage* p = form().page(TPage::Straightness);
    return p && p != this && p->FileKind() ? p : nullptr;
}

bool TStraightnessTablePage::SavedCheck()
{
    if (TPage* p = straightnessPage())
        return p->SavedCheck();
    return true;
}

void TStraightnessTablePage::UstawMenu()
{
    TMainForm& f = form();
    f.MenuItemsOff();
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && Is_PomiarProstoliniowosc_OK(f.Cykl);
    // Files are the straightness page's: without it they stay off.
    const bool pliki = straightnessPage() != nullptr;
    auto on = [&f](const char* nazwa, bool dostepny) { f.MenuItemsOn(QString::fromLatin1(nazwa), dostepny); };
    on("PlikMenuItem", true);
    on("OtworzMenuItem", idle && pliki);
    on("ZapiszMenuItem", dane && pliki);
    on("ZapiszJakoMenuItem", dane && pliki);
    on("EksportMenuItem", dane && pliki);
    on("DrukujMenuItem", dane);
    on("PodgladWydrukuMenuItem", dane);
    on("KoniecMenuItem", true);
    on("EdycjaMenuItem", true);
    on("DaneMaszynyMenuItem", idle);
    on("DlugoscPodstawkaMenuItem", idle);
    on("KonfiguracjaMenuItem", idle);
    on("TabelaPomiarowMenuItem", dane);
    f.AttachAzpConfiguration();
    on("CNCMenuItem", true);
    on("GenerujTraseMenuItem", idle);
    on("TabelaKompensacjiMenuItem", dane);
    on("PomocMenuItem", true);
    on("OProgramieMenuItem", idle);
    f.MenuBelkaOn();
    f.PrzypiszListePlikowMenu(f.Lista_Pliki_Prostoliniowosc);
}

TRecentFileList* TStraightnessTablePage::RecentList()
{
    return &form().Lista_Pliki_Prostoliniowosc;
}

bool TStraightnessTablePage::OpenDataFile(const QString& path)
{
    return OdczytDanych(path, false);
}

void TStraightnessTablePage::UstawJednostki()
{
    if (activePageMeasurementIndex.load() == number())
        m_controller->Odswiez();
}

void TStraightnessTablePage::WyswietlanieStatus()
{
    m_controller->StatusTexts(m_view->statusBarWidth());
}

const TFileKind* TStraightnessTablePage::FileKind() const
{
    TPage* p = straightnessPage();
    return p ? p->FileKind() : nullptr;
}

const TExportKind* TStraightnessTablePage::ExportKind() const
{
    TPage* p = straightnessPage();
    return p ? p->ExportKind() : nullptr;
}

bool TStraightnessTablePage::OdczytDanych(const QString& path, bool dodaj)
{
    TPage* p = straightnessPage();
    return p && p->OdczytDanych(path, dodaj);
}

bool TStraightnessTablePage::SaveDataFile(const QString& path)
{
    TPage* p = straightnessPage();
    return p && p->SaveDataFile(path);
}

bool TStraightnessTablePage::ExportData(const QString& path)
{
    TPage* p = straightnessPage();
    return p && p->ExportData(path);
}

void TStraightnessTablePage::ShowFileName()
{
    form().setWindowTitle(m_controller->Caption());
}

} // namespace zyl
