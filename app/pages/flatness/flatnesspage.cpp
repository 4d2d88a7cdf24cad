#include "app/pages/flatness/flatnesspage.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/flatness/flatnessmapchart.h"
#include "app/pages/flatness/flatnessview.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/flatness/squarenessframe.h"
#include "app/report/reportrun.h"
#include "core/global.h"
#include "core/language.h"
#include "platform/chart/chart.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

QString L(const char* key, const char* def)
{
    return WyswietlString(QString::fromLatin1(key), QString::fromUtf8(def));
}

} // namespace

TFlatnessPage::TFlatnessPage(TMainForm& form) : TPage(form, 10, QStringLiteral("MapaPlaskosciMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TFlatnessView(this);
    lay->addWidget(m_view);
    m_controller = new TFlatnessController(form, this);
    setHooks({});

    TFlatnessView* v = m_view;
    TFlatnessController* c = m_controller;
    TSquarenessFrame* r = &v->frame();
    connect(c, &TFlatnessController::modeShown, v, &TFlatnessView::showMode);
    connect(c, &TFlatnessController::methodsShown, v, &TFlatnessView::showMethods);
    connect(c, &TFlatnessController::selectorBuilt, v, &TFlatnessView::buildSelector);
    connect(c, &TFlatnessController::selectorChecked, v, &TFlatnessView::checkSelector);
    connect(c, &TFlatnessController::selectorEnabled, v, &TFlatnessView::enableSelector);
    connect(c, &TFlatnessController::sketchShown, v, &TFlatnessView::showSketch);
    connect(c, &TFlatnessController::mapShown, v, &TFlatnessView::showMap);
    connect(c, &TFlatnessController::mapCleared, v, &TFlatnessView::clearMap);
    connect(c, &TFlatnessController::readOutsShown, v, &TFlatnessView::showReadOuts);
    connect(c, &TFlatnessController::printButtonsEnabled, v, &TFlatnessView::enablePrint);
    connect(c, &TFlatnessController::compensationButton, v, &TFlatnessView::showCompensation);
    connect(c, &TFlatnessController::measureButtonShown, v, &TFlatnessView::showMeasure);
    connect(c, &TFlatnessController::axisShown, r, &TSquarenessFrame::showAxis);
    connect(c, &TFlatnessController::resultShown, r, &TSquarenessFrame::showResult);
    connect(c, &TFlatnessController::fitShown, r, &TSquarenessFrame::showFit);
    connect(c, &TFlatnessController::fileListShown, r, &TSquarenessFrame::showFileList);
    connect(c, &TFlatnessController::methodsShown, r, [r](const QStringList& items, int selected, bool) {
        // Wollaston lines have no horizontal plane to choose.
        r->enablePlanes(!(selected >= 0 && selected < items.size()
                          && items.at(selected) == WyswietlString(QStringLiteral("InfoWoll"), QStringLiteral("Wollaston"))));
    });

    connect(v, &TFlatnessView::lineChosen, c, &TFlatnessController::MapaPlaskosciParametryMapaRadioButtonClick);
    connect(v, &TFlatnessView::methodChosen, this, [this](int i) {
        m_controller->MapaPlaskosciComboBoxChange(i);
        const QStringList m = m_controller->methods();
        m_view->frame().enablePlanes(!(i >= 0 && i < m.size() && m.at(i) == L("InfoWoll", "Wollaston")));
    });
    connect(v, &TFlatnessView::pomiarClicked, c, &TFlatnessController::MapaPlaskosciPomiarButtonClick);
    connect(v, &TFlatnessView::menuClicked, c, &TFlatnessController::MapaPlaskosciMenuButtonClick);
    connect(v, &TFlatnessView::podgladClicked, this, &TFlatnessPage::MapaPlaskosciPodgladButtonClick);
    connect(v, &TFlatnessView::drukujClicked, this, &TFlatnessPage::MapaPlaskosciDrukujButtonClick);
    connect(v, &TFlatnessView::kompensacjaClicked, c, &TFlatnessController::MapaPlaskosciTabelaKompensacjiButtonClick);
    connect(r, &TSquarenessFrame::axisFileChosen, c, [c](int axis, const QString& path) {
        c->OsNazwaPlikuButtonClick(axis, path);
    });
    connect(r, &TSquarenessFrame::planeChosen, c, &TFlatnessController::OsWyborClick);
    connect(r, &TSquarenessFrame::fitChosen, c, &TFlatnessController::RodzajStatystykiClick);
    connect(r, &TSquarenessFrame::bandReleased, c, &TFlatnessController::BandReleased);
    connect(r, &TSquarenessFrame::folderClicked, c, &TFlatnessController::FileMgrSelectFolderButtonClick);
    connect(r, &TSquarenessFrame::columnClicked, c, &TFlatnessController::FileMgrListViewColumnClick);
}

TFlatnessPage::~TFlatnessPage() = default;

void TFlatnessPage::setHooks(TFlatnessPageHooks hooks)
{
    if (!hooks.chooseAxisFile)
        hooks.chooseAxisFile = [this](int) {
            const QString tytul = L("FileProstDane", "Straightness data (*.%s)|*.%s");
            TFileRequest z;
            z.DialogTitle = tytul.left(tytul.indexOf(QLatin1Char('('))).trimmed();
            z.FilterList = QtFilters(QString(tytul).replace(QStringLiteral("%s"), QStringLiteral("dt4"))
                                     + L("FileAll", "|All files (*.*)|*.*"));
            z.StartFolder = m_controller->folder();
            TQtFileDialogs d(&form());
            return d.AskOpenPath(z);
        };
    if (!hooks.chooseFolder)
        hooks.chooseFolder = [this](const QString& start) {
            return QFileDialog::getExistingDirectory(&form(), L("InfoWybKat", "Select folder"), start);
        };
    m_controller->setHooks(std::move(hooks));
}

const TFileKind* TFlatnessPage::FileKind() const
{
    return &FlatnessMapFileKind();
}

const TExportKind* TFlatnessPage::ExportKind() const
{
    return &FlatnessMapExportKind();
}

bool TFlatnessPage::OdczytDanych(const QString& path, bool dodaj)
{
    // A map file is always read whole.
    if (dodaj)
        return false;
    return m_controller->MapaPlaskosciOdczytDanych(path);
}

void TFlatnessPage::OpenDataFile(const QString& path)
{
    // Outside the page's modes (a file named at start-up, a recent file) the
    // file's kind chooses the mode before it is read.
    if (typ_pomiaru_rownoleglosc == _brak || !form().Is_Mapa_Plaskosci) {
        const QString ext = QFileInfo(path).suffix().toLower();
        if (ext == QLatin1String("dt8"))
            m_controller->RownolegloscBitBtnClick();
        else if (ext == QLatin1String("dt6")) {
            if (TMenuCommands* m = PoleceniaMenu(form()))
                m->ProstopadloscBitBtnClick();
        } else
            m_controller->MenuMapaPlaskosciBitBtnClick();
    }
    m_controller->MapaPlaskosciOdczytDanych(path);
}

void TFlatnessPage::AfterPagesCreated()
{
    if (auto* menu = qobject_cast<TMenuPage*>(form().page(1))) {
        menu->PodlaczKlawisz(TMenuKlawisz::MapaPlaskosci, this, [this] { MenuMapaPlaskosciBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Rownoleglosc, this, [this] { RownolegloscBitBtnClick(); });
    }
}

// ---------------------------------------------------------------- report

void TFlatnessPage::paintReport(QPrinter& printer, QPainter& painter)
{
    const QString tytul = m_controller->reportTitle();
    const TTyp_Pomiar_Rownoleglosc typ = m_controller->mode();
    if (typ == _rownoleglosc || typ == _prostopadlosc) {
        TSquarenessFrame& r = m_view->frame();
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                printer.newPage();
            QString t = tytul;
            QString parametr;
            if (i < 2) {
                t += QStringLiteral(" - ") + L("InfoOs", "Axis") + QString::number(i + 1);
                parametr = r.slopeText(i);
            } else {
                parametr = m_controller->angleText();
            }
            PaintReportChartPage(painter, ReportPageArea(printer), t + QStringLiteral("   ") + parametr,
                                 [&r, i](QPainter& pp, const QRectF& rect) {
                                     if (i < 2) {
                                         const QImage img = r.axisChart(i)->renderToImage(rect.size().toSize());
                                         pp.drawImage(rect, img);
                                     } else {
                                         QPixmap pm(rect.size().toSize());
                                         pm.fill(Qt::white);
                                         QWidget* s = r.sketch();
                                         const QSize old = s->size();
                                         s->resize(pm.size());
                                         s->render(&pm);
                                         s->resize(old);
                                         pp.drawPixmap(rect.topLeft(), pm);
                                     }
                                 });
        }
        return;
    }
    TFlatnessMapChart& w = m_view->chart();
    PaintReportChartPage(painter, ReportPageArea(printer), tytul,
                         [&w](QPainter& pp, const QRectF& rect) { w.render(pp, rect); });
    const QList<QStringList> wiersze = m_controller->FlatnessTableRows();
    if (wiersze.size() > 1) {
        printer.newPage();
        PaintReportTable(printer, painter, 0.0, L("InfoTabPlask", "Flatness table"), wiersze, {}, true);
    }
}

void TFlatnessPage::raport(bool drukuj)
{
    QPushButton* przycisk = m_view->button(drukuj ? "MapaPlaskosciDrukujButton" : "MapaPlaskosciPodgladButton");
    // The selected line is printed in black like the ink of the page.
    m_view->chart().setSelectedColour(Qt::black);
    TFileDispatch::WykresRaport(przycisk, drukuj, [this](bool d, const QString&) {
        const QString tytul = m_controller->reportTitle();
        if (m_raport)
            return m_raport(d, tytul);
        return RunReport(d, tytul, &form(), [this](QPrinter& printer, QPainter& p) { paintReport(printer, p); });
    });
    m_view->chart().setSelectedColour(Qt::red);
    m_view->enablePrint(m_controller->printEnabled());
}

} // namespace zyl
