/*
 * Joins the flatness view and its controller into one page and supplies what needs the main form:
 * file and folder dialogs, the status panels, opening data files and printing. The controller's
 * signals update the view or its squareness frame, and the view's signals go back as commands to
 * the controller or the page. The controller's mode decides the rest: flatness uses the 3D map,
 * the frame modes use two axis charts and a sketch. A report runs from the controller's source
 * data, with the page drawing the pictures that no chart object supplies.
 */
#include "app/pages/flatness/flatnesspage.h"

#include "app/pages/charttitle.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/flatness/flatnessmapchart.h"
#include "app/pages/flatness/flatnessview.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/flatness/squarenessframe.h"
#include "app/log.h"
#include "app/pages/pagereport.h"
#include "core/filekind.h"
#include "core/log.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/units.h"
#include "platform/chart/chart.h"
#include "platform/filedialog/folderdialog.h"
#include "platform/report/reportpaint.h"
#include "ui/controls/flatnesspicture.h"

#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

TFlatnessPage::TFlatnessPage(TMainForm& form)
    : TPage(form, TPage::Flatness, QStringLiteral("MapaPlaskosciMainTabSheet"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_view = new TFlatnessView(this);
    lay->addWidget(m_view);
    m_controller = new TFlatnessController(form, this);
    // Empty hooks here mean the page's own dialogs. This has to follow the controller's creation,
    // because setHooks hands the finished set to it.
    setHooks({});

    // A Qt signal emitted before its connection is lost, so the view shows nothing the controller
    // announced up to this point.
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
    // These four go straight to the frame inside the view; the view itself does not relay them.
    connect(c, &TFlatnessController::axisShown, r, &TSquarenessFrame::showAxis);
    connect(c, &TFlatnessController::resultShown, r, &TSquarenessFrame::showResult);
    connect(c, &TFlatnessController::fitShown, r, &TSquarenessFrame::showFit);
    connect(c, &TFlatnessController::fileListShown, r, &TSquarenessFrame::showFileList);

    connect(v, &TFlatnessView::lineChosen, c, &TFlatnessController::MapaPlaskosciParametryMapaRadioButtonClick);
    // An axis's plane choice follows the file it holds (hidden for a
    // Wollaston line), not the method box.
    connect(v, &TFlatnessView::methodChosen, c, &TFlatnessController::MapaPlaskosciComboBoxChange);
    connect(v, &TFlatnessView::pomiarClicked, c, &TFlatnessController::MapaPlaskosciPomiarButtonClick);
    connect(v, &TFlatnessView::menuClicked, c, &TFlatnessController::MapaPlaskosciMenuButtonClick);
    connect(v, &TFlatnessView::podgladClicked, this, &TFlatnessPage::MapaPlaskosciPodgladButtonClick);
    connect(v, &TFlatnessView::drukujClicked, this, &TFlatnessPage::MapaPlaskosciDrukujButtonClick);
    connect(v, &TFlatnessView::kompensacjaClicked, c, &TFlatnessController::MapaPlaskosciTabelaKompensacjiButtonClick);
    connect(v, &TFlatnessView::statusBarResized, this, &TFlatnessPage::WyswietlanieStatus);
    connect(&v->chart(), &TFlatnessMapChart::axisChosen, this, &TFlatnessPage::osWykresu);
    // The controller is also the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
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

// Runs the range dialog for one chart axis and returns its result. The adapter lives on this stack
// frame, so a dialog, including one set in m_osDialog, must have finished with it when the call
// returns.
bool TFlatnessPage::osWykresu(int os)
{
    TFlatnessMapChart& wykres = m_view->chart();
    TFlatnessMapAxisView widok(wykres, os);
    // Local copies of the flags: a change to them alone does not alter the chart, which takes new
    // ranges through setAxes.
    bool autoMax = wykres.axes()[os].autoMax;
    bool autoMin = wykres.axes()[os].autoMin;
    // The dialog names the axis as the picture does (heights Z, the
    // surface's second direction Y) and gives the depth axis, a position,
    // the position unit.
    const int nazwa = os == 0 ? 0 : os == 1 ? 2 : 1;
    // Worked through: os 0 gives name 0 with _dystans, os 1 (heights) gives name 2 with _dystans,
    // and os 2 (depth) gives name 1 with _kat.
    const TTyp_Pomiar typ = os == 2 ? _kat : _dystans;
    return m_osDialog ? m_osDialog(widok, nazwa, typ, autoMax, autoMin)
                      : SkalowanieOsiOn(widok, nazwa, typ, autoMax, autoMin);
}

// Fills in only the hooks the caller left empty, so one dialog can be replaced while the other
// keeps its default. Each call passes on a complete set, so a hook given earlier but omitted now
// goes back to the default.
void TFlatnessPage::setHooks(TFlatnessPageHooks hooks)
{
    if (!hooks.chooseAxisFile)
        hooks.chooseAxisFile = [this](int) {
            // One text serves as title and filter. From "Straightness data (*.%s)|*.%s" the title
            // is the part before the bracket, "Straightness data"; a translation with no bracket
            // gives indexOf -1, for which left() returns the whole text.
            const QString tytul = L("FileProstDane", "Straightness data (*.%s)|*.%s");
            TFileRequest z;
            z.DialogTitle = tytul.left(tytul.indexOf(QLatin1Char('('))).trimmed();
            // replace() changes the string in place, hence the copy. The English text becomes
            // "Straightness data (*.dt4)|*.dt4", followed by the all-files entry.
            z.FilterList = QtFilters(QString(tytul).replace(QStringLiteral("%s"), QStringLiteral("dt4"))
                                     + L("FileAll", "|All files (*.*)|*.*"));
            z.StartFolder = m_controller->folder();
            TQtFileDialogs d(&form());
            return d.AskOpenPath(z);
        };
    if (!hooks.chooseFolder)
        hooks.chooseFolder = [this](const QString& start) {
            return AskFolder(&form(), L("InfoWybKat", "Select folder"), start);
        };
    m_controller->setHooks(std::move(hooks));
}

// Refreshes the status panels from the current settings, and again whenever the bar is resized.
// Outside flatness mode it leaves the bar untouched.
void TFlatnessPage::WyswietlanieStatus()
{
    if (m_controller->mode() != _plaskosc)
        return;
    const TSettingsValues& u = ProgramSettings();
    TPageStatusState s;
    s.strona = number();
    s.Mapa_Plaskosci_Metoda = int(u.Mapa_Plaskosci_Metoda);
    s.Mapa_Plaskosci_Liczba_Poziomych = u.Mapa_Plaskosci_Liczba_Poziomych;
    s.Mapa_Plaskosci_Liczba_Pionowych = u.Mapa_Plaskosci_Liczba_Pionowych;
    s.Cykl_Wyswietlany = form().Cykl_Wyswietlany;
    // The zyl:: prefix is needed because this method hides the free function of the same name. The
    // width passed is at least 4, even for a bar not yet laid out, and an empty result keeps the
    // panels already shown.
    if (const std::optional<TPageStatusPanels> p = zyl::WyswietlanieStatus(s, std::max(m_view->statusBarWidth(), 4)))
        m_view->showStatus(*p);
}

const TFileKind* TFlatnessPage::FileKind() const
{
    return &FlatnessMapFileKind();
}

const TExportKind* TFlatnessPage::ExportKind() const
{
    return &FlatnessMapExportKind();
}

// Refuses to append before the controller is touched, so the map already loaded stays as it is.
bool TFlatnessPage::OdczytDanych(const QString& path, bool dodaj)
{
    // A map file is always read whole.
    if (dodaj)
        return false;
    return m_controller->MapaPlaskosciOdczytDanych(path);
}

// If the page is already in one of its modes, that mode is kept and the file goes straight to the
// controller.
bool TFlatnessPage::OpenDataFile(const QString& path)
{
    // Outside the page's modes (a file named at start-up, a recent file) the
    // file's kind chooses the mode before it is read.
    if (typ_pomiaru_rownoleglosc == _brak || !form().Is_Mapa_Plaskosci) {
        // Entering a mode forgets the file name it finds; the one being read
        // is the page's own.
        QString& otwarty = form().Pliki().OpenDialog.FileName;
        // Must be a copy: a reference would change along with the name when the mode is entered.
        const QString czytany = otwarty;
        // The guard ends with this block, so the name is back before the file is read below, and
        // also if entering the mode throws.
        const auto przywroc = qScopeGuard([&otwarty, &czytany] { otwarty = czytany; });
        using K = TMeasurementFileKind;
        // The kind is settled before any mode is entered. Any answer other than parallelism or
        // squareness falls through to flatness mode.
        const K rodzaj = MeasurementFileKindOfCode(MeasurementFileKindOf(path), MeasurementFileCode(path),
                                                   {K::Flatness, K::Parallelism, K::Squareness});
        if (rodzaj == TMeasurementFileKind::Parallelism)
            m_controller->RownolegloscBitBtnClick();
        else if (rodzaj == TMeasurementFileKind::Squareness) {
            if (TMenuCommands* m = PoleceniaMenu(form()))
                m->ProstopadloscBitBtnClick();
        } else
            m_controller->MenuMapaPlaskosciBitBtnClick();
    }
    return m_controller->MapaPlaskosciOdczytDanych(path);
}

// Wiring the menu keys waits until the pages exist, since pageOf looks up another page; without a
// menu page nothing is connected.
void TFlatnessPage::AfterPagesCreated()
{
    if (auto* menu = form().pageOf<TMenuPage>()) {
        menu->PodlaczKlawisz(TMenuKlawisz::MapaPlaskosci, this, [this] { MenuMapaPlaskosciBitBtnClick(); });
        menu->PodlaczKlawisz(TMenuKlawisz::Rownoleglosc, this, [this] { RownolegloscBitBtnClick(); });
    }
}

// ---------------------------------------------------------------- report

TReportPicture TFlatnessPage::reportPicture(int indeks, QSize rozmiar) const
{
    const TTyp_Pomiar_Rownoleglosc typ = m_controller->mode();
    // Each drawn for the picture's own size, not the widget's, by the
    // routine the screen uses.
    if (typ == _plaskosc && indeks == 0) {
        return RecordReportDrawing(rozmiar, [this](QPainter& p, const QRectF& cel) {
            if (m_controller->levelling().ok) {
                m_view->chart().paintReport(p, cel, TypDystansUnit(_typ_dystans, false),
                                            TypDystansUnit(_typ_odchylka, false));
                return;
            }
            // No map to draw: the pattern and why, as the screen says it.
            const int bok = int(std::min(cel.height(), cel.width() / 2));
            PaintIncompleteFlatnessMap(p, cel, m_view->sketch().DrawingFor(QSize(bok, bok)), m_controller->notDrawnText());
        });
    }
    if (IsFrameMode(typ) && indeks == 2)
        return RecordReportDrawing(rozmiar, [this](QPainter& p, const QRectF& cel) {
            m_view->frame().paintSketch(p, cel);
        });
    return {};
}

// Prints or previews the current result, as drukuj says. The chart is put into its print colour
// before the report runs and back into red after it, so both steps must enclose everything that
// draws.
void TFlatnessPage::raport(bool drukuj)
{
    const TTyp_Pomiar_Rownoleglosc typ = m_controller->mode();
    // Nothing shown (no mode, nothing measured): nothing to print.
    if (typ == _brak || !m_controller->printEnabled()) {
        NothingToPrint();
        return;
    }
    TReportSource zrodlo = m_controller->ReportSource(number());
    // A callback, so each picture is drawn at the size the report asks for and while the print
    // colours are in force.
    zrodlo.chartPicture = [this](int indeks, QSize rozmiar) {
        return reportPicture(indeks, rozmiar);
    };
    const QString tytul = m_controller->reportTitle();
    const QList<QPushButton*> przyciski{m_view->button("MapaPlaskosciDrukujButton"),
                                        m_view->button("MapaPlaskosciPodgladButton")};
    // The selected line is printed in black like the ink of the page.
    m_view->chart().setSelectedColour(Qt::black);
    // Held but never read: its lifetime is what counts, and it lasts until raport returns. It
    // stays null in flatness mode, where the frame is not printed.
    std::unique_ptr<TSquarenessPrintLooks> wyglad;
    if (typ != _plaskosc)
        wyglad = m_view->frame().printLooks();
    RunReportEntry(przyciski, "ErrDrukWykr", "Error while printing the chart.", [&] {
        try {
            // A replacement set in m_raport takes the same source and bypasses both standard
            // report routines.
            if (m_raport)
                return m_raport(drukuj, zrodlo);
            // The null chart leaves the map to the chartPicture callback, which answers for index
            // 0.
            if (typ == _plaskosc)
                return RaportDrukowanieWykresOn(drukuj, nullptr, tytul, QString(), zrodlo, &form());
            TSquarenessFrame& r = m_view->frame();
            // Three entries in matching order: chart, title and text. The third chart is null
            // because reportPicture draws the sketch for index 2.
            return RaportDrukowanieWykresMultiOn(
                drukuj, {r.axisChart(0), r.axisChart(1), nullptr},
                {tytul + QStringLiteral(" - ") + AxisNumberText(1), tytul + QStringLiteral(" - ") + AxisNumberText(2),
                 tytul},
                {r.slopeText(0), r.slopeText(1), tytul}, zrodlo, &form());
        } catch (const std::exception& e) {
            // A standard exception is logged and turned into a Failed outcome here, so control
            // still reaches the lines below that restore the screen.
            logCaught(zylApp(), "the flatness report", e);
        }
        return TReportOutcome::Failed;
    });
    m_view->chart().setSelectedColour(Qt::red);
    // The buttons follow the controller's present state rather than being switched on regardless.
    m_view->enablePrint(m_controller->printEnabled());
}

} // namespace zyl
