/*
 * Joins the straightness analysis view to its controller and fits the pair into the main form's
 * pages. The controller's signals feed the view and its file panel, and their signals call the
 * controller's handlers back. The first showing enters the analysis; files opened from elsewhere
 * take the same path as dropped ones.
 */
#include "app/pages/straightness/straightnessanalysispage.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/straightness/filemanagerpanel.h"
#include "app/pages/straightness/straightnessanalysisview.h"
#include "app/pages/straightness/analysisprint.h"
#include "core/global.h"
#include "core/language.h"

#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {
}

TStraightnessAnalysisPage::TStraightnessAnalysisPage(TMainForm& form)
    : TPage(form, TPage::StraightnessAnalysis, QStringLiteral("StraightnessAnalysisTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TStraightnessAnalysisView(this);
    lay->addWidget(m_view);
    // Page, view and controller form one Qt parent tree, so the page's destructor has nothing to
    // delete itself.
    m_controller = new TStraightnessAnalysisController(form, this);
    using C = TStraightnessAnalysisController;
    using V = TStraightnessAnalysisView;
    C* c = m_controller;
    V* v = m_view;
    TFileManagerPanel* files = v->fileManager();

    // Preview and print draw the chart on screen.
    TStraightnessAnalysisHooks hooks;
    // The lambda may hold the page because the controller keeping it is the page's child. The form
    // is fetched through this, since the plain name means the constructor's parameter here.
    hooks.report = [this](bool print, const TStraightnessAnalysisReport& r) {
        return RunStraightnessAnalysisReport(print, r, m_view->chart(), &this->form());
    };
    c->setHooks(std::move(hooks));

    // Connected before Enter runs, so the first folder, file list and empty series reach the
    // widgets.
    connect(c, &C::folderShown, files, &TFileManagerPanel::showFolder);
    connect(c, &C::filesShown, files, &TFileManagerPanel::showFiles);
    connect(c, &C::headersShown, files, &TFileManagerPanel::showHeaders);
    connect(c, &C::seriesShown, v, &V::showSeries);
    connect(c, &C::seriesRemoved, v, &V::removeSeries);
    connect(c, &C::resultShown, v, &V::showResult);
    connect(c, &C::printBusy, v, &V::showPrintBusy);

    connect(files, &TFileManagerPanel::selectFolderClicked, c, &C::FileMgrSelectFolderButtonClick);
    connect(files, &TFileManagerPanel::columnClicked, c, &C::FileMgrListViewColumnClick);
    connect(v, &V::filesDropped, c, &C::DropFiles);
    connect(v, &V::openClicked, c, &C::OpenFilesClick);
    connect(v, &V::statisticsChosen, c, &C::StatisticsRadioGroupClick);
    connect(v, &V::removeRequested, c, &C::RemoveSeries);
    connect(v, &V::menuClicked, c, &C::MenuButtonClick);
    connect(v, &V::previewClicked, c, &C::PreviewClick);
    connect(v, &V::printClicked, c, &C::PrintClick);
    files->showFolderButtonText(WyswietlString(QStringLiteral("InfoWybKat"), QStringLiteral("Select folder")));
}

TStraightnessAnalysisPage::~TStraightnessAnalysisPage() = default;

void TStraightnessAnalysisPage::Shown()
{
    // Enter discards any series held, so it runs only on the first showing or after a Release. The
    // title below is set on every showing.
    if (!m_controller->entered())
        m_controller->Enter();
    form().setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"))
                          + QStringLiteral(" - ")
                          + WyswietlString(QStringLiteral("CapStrAnalysis"), QStringLiteral("Straightness analysis")));
}

const TFileKind* TStraightnessAnalysisPage::FileKind() const
{
    return &FileKinds::Prostoliniowosc;
}

bool TStraightnessAnalysisPage::OdczytDanych(const QString& path, bool dodaj)
{
    Q_UNUSED(dodaj);  // files always add their series here
    m_controller->DropFiles({path});
    // With a single path the flag tells how this file went; it is also set if the refit after
    // reading throws.
    return !m_controller->loadFailed();
}

} // namespace zyl
