#include "app/pages/straightness/squarenessdiagonalpage.h"

#include "app/mainform.h"
#include "app/pages/filemanagerpanel.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/straightness/squarenessdiagonalview.h"
#include "app/report/reportrun.h"
#include "core/global.h"
#include "core/language.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {
constexpr int kSquarenessPage = 20;
}

TSquarenessDiagonalPage::TSquarenessDiagonalPage(TMainForm& form)
    : TPage(form, kSquarenessPage, QStringLiteral("SquarenessDiagonalTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TSquarenessDiagonalView(this);
    lay->addWidget(m_view);
    m_controller = new TSquarenessDiagonalController(form, this);
    using C = TSquarenessDiagonalController;
    using V = TSquarenessDiagonalView;
    C* c = m_controller;
    V* v = m_view;
    TFileManagerPanel* files = v->fileManager();

    // The report: the sketch with the result and the table of the entries,
    // then each entry's chart.
    TSquarenessDiagonalHooks hooks;
    hooks.report = [this](bool print, const TSquarenessDiagonalReport& r) {
        return RunReport(print, r.title, &this->form(), [this, &r](QPrinter& printer, QPainter& p) {
            const QRectF area = ReportPageArea(printer);
            PaintReportChartPage(p, area, r.title + QStringLiteral(": ") + r.angleText,
                                 [this](QPainter& pp, const QRectF& rect) {
                                     pp.drawImage(rect, m_view->renderSketch(rect.size().toSize()));
                                 });
            QList<QStringList> rows{{QString(), QString()}};
            for (int e = 0; e < r.entryTitles.size(); ++e)
                rows << QStringList{r.entryTitles.at(e), r.entryLengths.value(e)};
            PaintReportTable(printer, p, area.height() * 0.72, QString(), rows, {3, 1});
            for (int e = 0; e < r.entryTitles.size(); ++e) {
                printer.newPage();
                PaintReportChartPage(p, area, r.entryTitles.at(e), [this, e](QPainter& pp, const QRectF& rect) {
                    pp.drawImage(rect, m_view->renderEntryChart(e, rect.size().toSize()));
                });
            }
        });
    };
    c->setHooks(std::move(hooks));

    connect(c, &C::folderShown, files, &TFileManagerPanel::showFolder);
    connect(c, &C::filesShown, files, &TFileManagerPanel::showFiles);
    connect(c, &C::headersShown, files, &TFileManagerPanel::showHeaders);
    connect(c, &C::entryCaptionsShown, v, &V::showEntryCaptions);
    connect(c, &C::entryFileShown, v, &V::showEntryFile);
    connect(c, &C::entryChartShown, v, &V::showEntryChart);
    connect(c, &C::resultShown, v, &V::showResult);
    connect(c, &C::methodShown, v, &V::showMethod);
    connect(c, &C::printEnabled, v, &V::enablePrint);
    connect(c, &C::printBusy, v, &V::showPrintBusy);

    connect(files, &TFileManagerPanel::selectFolderClicked, c, &C::FileMgrSelectFolderButtonClick);
    connect(files, &TFileManagerPanel::columnClicked, c, &C::FileMgrListViewColumnClick);
    connect(v, &V::browseClicked, c, &C::BrowseClick);
    connect(v, &V::entryDropped, c, &C::DropOnEntry);
    connect(v, &V::methodChosen, c, &C::MethodChosen);
    connect(v, &V::menuClicked, c, &C::SquarenessDiagonalMenuButtonClick);
    connect(v, &V::previewClicked, c, &C::PreviewClick);
    connect(v, &V::printClicked, c, &C::PrintClick);
    files->showFolderButtonText(WyswietlString(QStringLiteral("InfoWybKat"), QStringLiteral("Select folder")));
}

TSquarenessDiagonalPage::~TSquarenessDiagonalPage() = default;

void TSquarenessDiagonalPage::AfterPagesCreated()
{
    if (auto* menu = qobject_cast<TMenuPage*>(form().page(1)))
        menu->PodlaczKlawisz(TMenuKlawisz::SquarenessDiagonal, this, [this] { MenuSquarenessDiagonalBitBtnClick(); });
}

void TSquarenessDiagonalPage::MenuSquarenessDiagonalBitBtnClick()
{
    m_controller->Release();
    form().ChangeMeasurementPage(number());
}

void TSquarenessDiagonalPage::Shown()
{
    if (!m_controller->entered())
        m_controller->Enter();
    form().setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"))
                          + QStringLiteral(" - ")
                          + WyswietlString(QStringLiteral("CapSqrDiagonal"), QStringLiteral("Squareness by diagonals")));
}

} // namespace zyl
