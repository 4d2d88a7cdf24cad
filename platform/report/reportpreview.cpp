/*
 * Shows a finished report in a modal window and sends its pages to a printer or a PDF file. The
 * toolbar calls the scrolling view, which owns the zoom, the page rectangles and the current page.
 * The view answers with signals, and the preview writes the new state back into its boxes with
 * their own signals blocked, so control does not run in a circle. Both widgets hold a reference to
 * the document, which must outlive them. A failed print is remembered until the window closes,
 * while a failed save is told at once.
 */
#include "platform/report/reportpreview.h"

#include "platform/report/reportlog.h"
#include "platform/report/reportpaint.h"
#include "platform/filedialog/savedialog.h"

#include "core/messenger.h"
#include "core/savefile.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

constexpr int kGap = 12; // pixels between pages and around them
constexpr double kMinZoom = 0.1, kMaxZoom = 8;

bool runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The page number box reads the number typed: "-5" is no page 5 and "1e9"
// no page 19. A number past the pages is brought to the first or the last
// when the box is left or Enter pressed, and a text that is no page number
// is refused; both are said in a tip under the box.
class TPageBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Invalid refuses the keystroke, while Intermediate lets the typing go on and leaves the rest
    // to fixup. With pages 1 .. 19, "1e1" is 10 and Acceptable, "1e" is no number yet and "-5" is
    // out of range, so both are Intermediate.
    QValidator::State validate(QString& text, int&) const override
    {
        // All parts are optional, because the half-typed states "", "-" and "1e" must pass on the
        // way to a number.
        static const QRegularExpression form(QStringLiteral("^[-+]?[0-9]*([eE][-+]?[0-9]*)?$"));
        if (!form.match(text).hasMatch()) {
            tell(tr("\"%1\" is no page number.").arg(text));
            return QValidator::Invalid;
        }
        bool ok = false;
        const double v = QLocale::c().toDouble(text, &ok);
        return ok && v == std::floor(v) && v >= minimum() && v <= maximum() ? QValidator::Acceptable
                                                                              : QValidator::Intermediate;
    }
    int valueFromText(const QString& text) const override { return page(text); }
    // Qt calls this when editing ends on a text that validate did not accept. It leaves plain
    // digits within the range: with 19 pages "1e9" becomes "19" and "-5" becomes "1". An emptied
    // box gets its old number back without a tip.
    void fixup(QString& text) const override
    {
        const int p = page(text);
        bool ok = false;
        const double v = QLocale::c().toDouble(text, &ok);
        if (!text.isEmpty() && !ok)
            tell(tr("\"%1\" is no page number: page %2 stays.").arg(text).arg(p));
        else if (ok && v != p)
            tell(tr("%1 lies outside the pages %2 .. %3: page %4 is shown.")
                     .arg(text).arg(minimum()).arg(maximum()).arg(p));
        text = QString::number(p);
    }

private:
    // The one reading of the text that valueFromText and fixup share, so the value set and the
    // text shown agree. A text that is no finite number keeps the present value.
    int page(const QString& text) const
    {
        bool ok = false;
        const double v = QLocale::c().toDouble(text, &ok);
        if (!ok || !std::isfinite(v))
            return value();
        // Clamped while still a double: converting something like 1e300 to int first would be
        // undefined.
        return int(std::clamp(std::round(v), double(minimum()), double(maximum())));
    }
    void tell(const QString& text) const
    {
        // The point is the box's lower left corner. The cast is needed because showText takes a
        // non-const widget and the validating methods are const.
        QToolTip::showText(mapToGlobal(QPoint(0, height())), text, const_cast<TPageBox*>(this));
    }
};

} // namespace

bool PrintReportOn(QPrinter& printer, const TReportDocument& doc, QString* error)
{
    // Printing to a file: the printer writes it without a word on a full
    // disk and leaves it empty. Written as every file is, it is whole or
    // not there, with the system's reason.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return WriteReportPdf(printer.outputFileName(), doc, error);
    // These settings must be made before painting starts. Full page puts the origin at the paper's
    // corner instead of the printer's printable area.
    printer.setFullPage(true);
    printer.setDocName(doc.name);
    printer.setResolution(ReportDrawingDpi());
    if (!PaintReport(printer, doc, error))
        return false;
    // The driver may report trouble in the printer's state alone, so a true from PaintReport is
    // not enough.
    if (printer.printerState() == QPrinter::Error) {
        const QString why = QStringLiteral("the printer failed on report \"%1\"").arg(doc.name);
        qCWarning(zylPlatformReport).noquote() << why;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool PrintReportDocument(const TReportDocument& doc, QWidget* parent, const TPrintDialogRunner& dialog)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.name);
    // Set before the dialog runs, so that the dialog opens with the paper of the report's first
    // page.
    if (!doc.pages.isEmpty())
        printer.setPageLayout(ReportPageLayout(doc.pages.front()));
    // An empty runner means the system's own dialog.
    const bool go = dialog ? dialog(printer, parent) : runPrintDialog(printer, parent);
    if (!go)
        return true; // the operator cancelled: nothing failed
    return PrintReportOn(printer, doc);
}

// ---------------------------------------------------------------- pages view

TReportPagesView::TReportPagesView(const TReportDocument& doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("ReportPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    relayout();
    // Set directly and not through setCurrent, as nobody can be connected to the signal yet. -1
    // stands for a document without pages.
    m_current = doc.pages.isEmpty() ? -1 : 0;
}

// At 96 dpi and zoom 1 this is about 3.78, so a page 210 mm wide takes 794 pixels.
double TReportPagesView::pxPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

// Rebuilds the page rectangles and the scroll ranges from the zoom and the viewport's size, so it
// must run after either changes. Narrowing a range can move the scroll bar, which ends in
// scrollContentsBy and may change the current page.
void TReportPagesView::relayout()
{
    m_rects.clear();
    const double k = pxPerMm();
    int y = kGap;
    int widest = 0;
    for (const TReportPage& p : m_doc.pages) {
        const QSize s(qRound(p.paper.width() * k), qRound(p.paper.height() * k));
        m_rects.append(QRect(QPoint(0, y), s));
        widest = std::max(widest, s.width());
        // Two pages of 297 mm at 96 dpi and zoom 1 are 1123 pixels high each: the first begins at
        // 12, the second at 1147, and y ends at 2282, the content's height with the last gap.
        y += s.height() + kGap;
    }
    // Centred in the wider of the widest page and the viewport.
    const int contentWidth = widest + 2 * kGap;
    // In a viewport of 1000 pixels a page of 794 gets its left edge at 103. In one of 600 the
    // content's 818 count, the edge is at 12 and the bar scrolls up to 218.
    const int width = std::max(contentWidth, viewport()->width());
    for (QRect& r : m_rects)
        r.moveLeft((width - r.width()) / 2);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

// An index outside the list gives a null rectangle.
QRect TReportPagesView::pageRect(int index) const
{
    return m_rects.value(index);
}

void TReportPagesView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Taken before relayout, which may move the scroll bar and with it the current page.
    const int page = currentPage();
    m_zoom = zoom;
    relayout();
    showPage(page);
    // Sent last, so that a receiver finds the new layout and page in place. A zoom that stays the
    // same after clamping sends nothing.
    Q_EMIT zoomChanged(m_zoom);
}

void TReportPagesView::zoomToPageWidth()
{
    if (m_doc.pages.isEmpty())
        return;
    double widest = 0;
    for (const TReportPage& p : m_doc.pages)
        widest = std::max(widest, p.paper.width());
    // The vertical bar's width is taken off even while it is hidden, so the page still fits once
    // the bar appears. A negative room in a tiny window ends at kMinZoom in setZoom.
    const int room = viewport()->width() - 2 * kGap - verticalScrollBar()->sizeHint().width();
    setZoom(room / (widest * logicalDpiX() / 25.4));
}

// Fits the current page, taking the tighter of the two directions. At 96 dpi a 210 x 297 mm page
// in a 1000 x 800 viewport gives 1.23 across and 0.69 down, so the zoom becomes 0.69.
void TReportPagesView::zoomToWholePage()
{
    if (m_doc.pages.isEmpty())
        return;
    const QSizeF paper = m_doc.pages.value(std::max(0, currentPage())).paper;
    const double k = logicalDpiX() / 25.4;
    const double zw = (viewport()->width() - 2 * kGap) / (paper.width() * k);
    const double zh = (viewport()->height() - 2 * kGap) / (paper.height() * k);
    setZoom(std::min(zw, zh));
}

int TReportPagesView::currentPage() const
{
    return m_current;
}

int TReportPagesView::pageInView() const
{
    if (m_rects.isEmpty())
        return -1;
    // The page that fills most of the view: with a whole page in sight the
    // edge of the one before it at the top is not what is shown.
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    int best = 0;
    int bestSeen = -1;
    for (int i = 0; i < m_rects.size(); ++i) {
        // The height of the page within the view, negative when it lies outside; the + 1 is there
        // because QRect::bottom() is the last row inside. With pages at 12 and 1147, each 1123
        // high, and a view from 800 to 1600, the first shows 335 and the second 453, so the second
        // wins. A tie goes to the earlier page.
        const int seen = std::min(bottom, m_rects[i].bottom() + 1) - std::max(top, m_rects[i].top());
        if (seen > bestSeen) {
            best = i;
            bestSeen = seen;
        }
    }
    return best;
}

// After construction the current page changes here alone, and the signal goes out on a real change
// only.
void TReportPagesView::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    Q_EMIT currentPageChanged(index);
}

// An index outside the pages is ignored, which lets the navigation methods be called on a document
// without pages.
void TReportPagesView::showPage(int index)
{
    if (index < 0 || index >= m_rects.size())
        return;
    // The last pages may not reach the top: the page asked for is current
    // all the same.
    m_navigating = true;
    // setValue runs scrollContentsBy before it returns. Without the flag that call would make the
    // page filling the view current, and the signal would name the wrong page first.
    verticalScrollBar()->setValue(m_rects[index].top() - kGap);
    m_navigating = false;
    setCurrent(index);
}

void TReportPagesView::paintEvent(QPaintEvent*)
{
    // The list is rebuilt from the whole viewport and not from the event's region, so it names all
    // visible pages even after a partial update.
    m_painted.clear();
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPoint offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRect visible = viewport()->rect();
    const double k = logicalDpiX() / 25.4;
    for (int i = 0; i < m_rects.size(); ++i) {
        const QRect r = m_rects[i].translated(offset);
        if (!r.intersects(visible))
            continue;
        m_painted.append(i);
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 80));
        p.fillRect(r, Qt::white);
        // Saved and restored for each page, or the clip, shift and scale would pile up on the next
        // one.
        p.save();
        p.setClipRect(r);
        p.translate(r.topLeft());
        // The painter's scale brings in the zoom and k stays at pixels per millimetre for zoom 1.
        // Their product is pxPerMm, the factor relayout used for the rectangles, so drawing and
        // frame match.
        p.scale(m_zoom, m_zoom);
        PaintReportPage(p, m_doc, i, k);
        p.restore();
    }
}

void TReportPagesView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Centring and scroll ranges depend on the viewport. The zoom stays, so a page fitted earlier
    // is not fitted again.
    relayout();
}

void TReportPagesView::scrollContentsBy(int, int)
{
    viewport()->update();
    // Scrolling by hand picks the current page by what is in view; showPage sets it itself.
    if (!m_navigating)
        setCurrent(pageInView());
}

void TReportPagesView::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // 0.8 is 1 / 1.25, so a step out undoes a step in.
        setZoom(m_zoom * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

// ---------------------------------------------------------------- preview

TReportPreview::TReportPreview(const TReportDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(titleOf(doc));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ReportPreviewBar"));
    m_view = new TReportPagesView(doc, this);
    QStyle* st = style();
    // Text where no standard icon says it (print, save, zoom, close).
    auto action = [&](const char* name, const QIcon& icon, const QString& text, const QString& tip, auto slot) {
        // A theme without the wanted icon gives a null one, and the button then carries its text.
        QAction* a = icon.isNull() ? bar->addAction(text) : bar->addAction(icon, text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const QIcon none;
    action("PreviewPrint", QIcon::fromTheme(QStringLiteral("document-print")), tr("Print"), tr("Print"),
           &TReportPreview::printDocument);
    action("PreviewSave", QIcon::fromTheme(QStringLiteral("document-save-as")), tr("Save as PDF"),
           tr("Save as PDF"), &TReportPreview::saveDocument);
    bar->addSeparator();
    action("PreviewFirst", st->standardIcon(QStyle::SP_MediaSkipBackward), QString(), tr("First page"),
           &TReportPreview::firstPage);
    action("PreviewPrior", st->standardIcon(QStyle::SP_MediaSeekBackward), QString(), tr("Previous page"),
           &TReportPreview::priorPage);
    m_page = new TPageBox(bar);
    m_page->setObjectName(QStringLiteral("PreviewPageNumber"));
    m_page->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // The box counts from 1 and the view from 0. Without pages the range starts at 0, the number
    // showCurrent gives for index -1.
    m_page->setRange(doc.pages.isEmpty() ? 0 : 1, std::max(1, doc.pageCount()));
    bar->addWidget(m_page);
    m_pages = new QLabel(QStringLiteral(" / %1 ").arg(doc.pageCount()), bar);
    bar->addWidget(m_pages);
    action("PreviewNext", st->standardIcon(QStyle::SP_MediaSeekForward), QString(), tr("Next page"),
           &TReportPreview::nextPage);
    action("PreviewLast", st->standardIcon(QStyle::SP_MediaSkipForward), QString(), tr("Last page"),
           &TReportPreview::lastPage);
    bar->addSeparator();
    action("PreviewZoomOut", none, QStringLiteral("\u2212"), tr("Zoom out"), &TReportPreview::zoomOut);
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("PreviewZoom"));
    // Negative data mark the two fitting choices, positive data are percentages, so showZoom's
    // lookup by percentage cannot hit a fitting choice.
    m_zoom->addItem(tr("Whole page"), -1);
    m_zoom->addItem(tr("Page width"), -2);
    for (int pc : {25, 50, 75, 100, 150, 200, 400})
        m_zoom->addItem(QStringLiteral("%1%").arg(pc), pc);
    bar->addWidget(m_zoom);
    action("PreviewZoomIn", none, QStringLiteral("+"), tr("Zoom in"), &TReportPreview::zoomIn);
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("PreviewFindText"));
    m_find->setPlaceholderText(tr("Find"));
    m_find->setClearButtonEnabled(true);
    m_find->setMaximumWidth(180);
    bar->addWidget(m_find);
    auto findNext = [this] {
        // An empty text is stopped here because each string contains it, and find would then just
        // turn the page.
        if (!m_find->text().isEmpty() && !find(m_find->text()))
            QApplication::beep();
    };
    connect(m_find, &QLineEdit::returnPressed, this, findNext);
    action("PreviewFind", QIcon::fromTheme(QStringLiteral("edit-find")), tr("Find"), tr("Find next"), findNext);
    bar->addSeparator();
    action("PreviewClose", none, tr("Close"), tr("Close"), &QDialog::accept);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    connect(m_page, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_view->currentPage() != v - 1)
            m_view->showPage(v - 1);
    });
    connect(m_view, &TReportPagesView::currentPageChanged, this, &TReportPreview::showCurrent);
    connect(m_view, &TReportPagesView::zoomChanged, this, &TReportPreview::showZoom);
    // activated comes from the operator's choice and not from setCurrentIndex, so showZoom does
    // not lead back here. It also comes when the same entry is chosen again.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        const int v = m_zoom->itemData(i).toInt();
        if (v == -1)
            m_view->zoomToWholePage();
        else if (v == -2)
            m_view->zoomToPageWidth();
        else
            m_view->setZoom(v / 100.0);
    });

    // A page's width on most of the screen's height.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    // A free screen area of 1920 x 1040 gives a window of 1000 x 936.
    resize(std::min(screen.width() * 9 / 10, 1000), screen.height() * 9 / 10);
    // The view starts at zoom 1 without sending zoomChanged, so the matching entry is chosen by
    // hand.
    m_zoom->setCurrentIndex(m_zoom->findData(100));
}

void TReportPreview::showCurrent(int index)
{
    // Without the blocker the new number would come back to the view as a request for a page.
    const QSignalBlocker block(m_page);
    m_page->setValue(index + 1);
}

void TReportPreview::showZoom(double zoom)
{
    // Zoom 1.5 finds the entry 150. Zoom 1.25 gives 125, which findData answers with -1, and the
    // box then shows the placeholder "125%".
    const int pc = qRound(zoom * 100);
    const int i = m_zoom->findData(pc);
    const QSignalBlocker block(m_zoom);
    // A zoom not in the list shows as the empty choice's text.
    m_zoom->setPlaceholderText(QStringLiteral("%1%").arg(pc));
    m_zoom->setCurrentIndex(i);
}

void TReportPreview::printDocument()
{
    // Must exist before the print starts, since the reason of a failure is read from it
    // afterwards.
    TSaveReason route;
    if (!PrintReportDocument(m_doc, this, printDialog)) {
        // Nothing sets this back: a later print that works does not undo an earlier failure. A
        // cancelled dialog counts as success and does not come here.
        m_ok = false;
        // Told when the window closes: a later print or save here must not
        // take the reason with it.
        m_failure = route.reason();
    }
}

void TReportPreview::saveDocument()
{
    QString suggested = m_doc.name.isEmpty() ? QStringLiteral("Report") : m_doc.name;
    suggested += QStringLiteral(".pdf");
    TSaveDialogRequest z;
    z.title = tr("Save as PDF");
    z.filters = {QStringLiteral("PDF (*.pdf)")};
    z.name = suggested;
    z.folder = m_doc.folder;
    z.defaultExtension = QStringLiteral("pdf");
    // The chooser gets one full path, "/data/Sales.pdf" for the name "Sales" in "/data", while the
    // dialog request carries folder and name apart.
    const QString proposed = m_doc.folder.isEmpty() ? suggested : QDir(m_doc.folder).filePath(suggested);
    const QString path = savePath ? savePath(this, proposed) : AskSavePath(this, z);
    if (path.isEmpty())
        return;
    // Told here as every save is, above this window, and only here: the
    // preview's outcome stays the printing's.
    TSaveReason route;
    if (!WriteReportPdf(path, m_doc)) {
        const TMessengerOwner owner(this);
        ShowSaveError();
    }
}

QString TReportPreview::titleOf(const TReportDocument& doc)
{
    if (!doc.title.isEmpty())
        return doc.title;
    return doc.name.isEmpty() ? QStringLiteral("Report") : doc.name;
}

bool TReportPreview::find(const QString& text)
{
    const int n = m_doc.pageCount();
    const int from = std::max(0, m_view->currentPage());
    // Starts after the current page and comes to it last: with 3 pages and index 1 current the
    // order is 2, 0, 1. Repeated calls so walk through all hits, and a sole hit on the current
    // page is still found. Without pages the loop does not run, so nothing is divided by zero.
    for (int k = 1; k <= n; ++k) {
        const int page = (from + k) % n;
        for (const QString& t : m_doc.texts(page))
            if (t.contains(text, Qt::CaseInsensitive)) {
                m_view->showPage(page);
                return true;
            }
    }
    return false;
}

void TReportPreview::firstPage()
{
    m_view->showPage(0);
}

void TReportPreview::priorPage()
{
    m_view->showPage(std::max(0, m_view->currentPage() - 1));
}

void TReportPreview::nextPage()
{
    // On the last page this asks for that page again, which scrolls back to its top.
    m_view->showPage(std::min(m_doc.pageCount() - 1, m_view->currentPage() + 1));
}

void TReportPreview::lastPage()
{
    m_view->showPage(m_doc.pageCount() - 1);
}

void TReportPreview::zoomIn()
{
    // Leaves the limits to setZoom, as zoomOut does.
    m_view->setZoom(m_view->zoom() * 1.25);
}

void TReportPreview::zoomOut()
{
    m_view->setZoom(m_view->zoom() / 1.25);
}

bool PreviewReportDocument(const TReportDocument& doc, QWidget* parent, const TPrintDialogRunner& dialog)
{
    TReportPreview preview(doc, parent);
    preview.printDialog = dialog;
    preview.exec();
    // Handed on after exec returns, while the window object still holds the reason.
    if (!preview.succeeded())
        NoteSaveFailure(preview.failure());
    return preview.succeeded();
}

} // namespace zyl
