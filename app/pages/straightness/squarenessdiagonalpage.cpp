#include "app/pages/straightness/squarenessdiagonalpage.h"
#include "platform/report/reportpaint.h"

#include "app/mainform.h"
#include "app/pages/straightness/filemanagerpanel.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/straightness/squarenessdiagonalview.h"
#include "app/log.h"
#include "app/pages/pagereport.h"
#include "app/pages/squarenesssketch.h"
#include "core/log.h"
#include "core/global.h"
#include "core/language.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {
}

TSquarenessDiagonalPage::TSquarenessDiagonalPage(TMainForm& form)
    : TPage(form, TPage::SquarenessDiagonal, QStringLiteral("SquarenessDiagonalTabSheet"))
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

    connect(c, &C::folderShown, files, &TFileManagerPanel::showFolder);
    connect(c, &C::filesShown, files, &TFileManagerPanel::showFiles);
    connect(c, &C::headersShown, files, &TFileManagerPanel::showHeaders);
    connect(c, &C::entryCaptionsShown, v, &V::showEntryCaptions);
    connect(c, &C::entryFileShown, v, &V::showEntryFile);
    connect(c, &C::entryChartShown, v, &V::ShowChart);
    connect(c, &C::resultShown, v, &V::showResult);
    connect(c, &C::methodShown, v, &V::showMethod);

    connect(files, &TFileManagerPanel::selectFolderClicked, c, &C::FileMgrSelectFolderButtonClick);
    connect(files, &TFileManagerPanel::columnClicked, c, &C::FileMgrListViewColumnClick);
    connect(v, &V::browseClicked, c, &C::BrowseClick);
    connect(v, &V::entryDropped, c, &C::DropOnEntry);
    connect(v, &V::methodChosen, c, &C::MethodChosen);
    connect(v, &V::menuClicked, c, &C::SquarenessDiagonalMenuButtonClick);
    connect(v, &V::previewClicked, this, [this] { raport(false); });
    connect(v, &V::printClicked, this, [this] { raport(true); });
    files->showFolderButtonText(WyswietlString(QStringLiteral("InfoWybKat"), QStringLiteral("Select folder")));
}

TSquarenessDiagonalPage::~TSquarenessDiagonalPage() = default;

TReportOutcome TSquarenessDiagonalPage::raport(bool drukuj)
{
    // Without a result there is nothing to print.
    if (!m_controller->canPrint())
        return NothingToPrint();
    TReportSource zrodlo = m_controller->ReportSource(number());
    const TSquarenessDiagonalResult wynik = m_controller->result();
    // The result beside the sketch, and the sketch drawn for the picture's
    // own size with the result and the axis names on it.
    zrodlo.results[0].captions << WyswietlString(QStringLiteral("InfoWykProstopad"), QStringLiteral("Squareness"));
    zrodlo.results[0].values << wynik.angleText;
    zrodlo.chartPicture = [wynik](int indeks, QSize rozmiar) -> TReportPicture {
        if (indeks != 0 || rozmiar.isEmpty())
            return QImage();
        TSquarenessSketch szkic;
        szkic.reference = wynik.reference;
        if (wynik.measured.size() == 2)
            szkic.measured = {wynik.measured[0], wynik.measured[1]};
        else
            szkic.reference.clear();
        return RecordReportDrawing(rozmiar, [&](QPainter& p, const QRectF& r) {
            PaintSquarenessSketch(p, r, wynik.angleText, szkic, TSquarenessKind::Squareness);
        });
    };
    const QString poz = L("InfoWykPoz", "Positioning chart") + QStringLiteral(" - ");
    const QString pionowa = poz + L("InfoOsPionowa", "vertical axis");
    const std::array<TChart*, 4> wykresy{nullptr, m_view->entryChart(0), m_view->entryChart(1),
                                         m_view->entryChart(2)};
    const std::array<QString, 4> tytuly{L("InfoWykProstopad", "Squareness"), poz + L("InfoOsPozioma", "horizontal axis"),
                                        pionowa, pionowa};
    const std::array<TDane_Maszyna, 4> dane = m_controller->ReportMachineData();
    return RunReportEntry(m_view->printButtons(), "ErrDrukWykr", "Error while printing the chart.", [&] {
        try {
            if (m_raport)
                return m_raport(drukuj, wykresy, tytuly, dane, zrodlo);
            return RaportDrukowanieSqrDiagonal(drukuj, wykresy, tytuly, dane, zrodlo, &form());
        } catch (const std::exception& e) {
            logCaught(zylApp(), "the squareness report", e);
        }
        return TReportOutcome::Failed;
    });
}

void TSquarenessDiagonalPage::AfterPagesCreated()
{
    if (auto* menu = form().pageOf<TMenuPage>())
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
