#pragma once
// The report's windows: the modal preview (zoom, page navigation, find,
// print and saving as PDF) and printing through the system's print dialog. The only part of the report engine on widgets.

#include "platform/report/reportmodel.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace zyl {

// Shows the print dialog for `printer`; true: print. Tests put a stand-in.
using TPrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
// Asks where to save a PDF; `suggested` is the proposed name, in the
// document's folder when it has one. Empty: do not save.
using TSavePathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

// The pages on a printer that is set up and not yet printing. False (logged,
// reason in `error`) when the printer fails. A printer that prints to a PDF
// file writes it whole or leaves no file (the system's reason then in
// TSaveReason, core/savefile.h).
bool PrintReportOn(QPrinter& printer, const TReportDocument& doc, QString* error = nullptr);

// The print dialog, then the pages. True when printed or when the operator
// cancelled the dialog; false when printing failed.
bool PrintReportDocument(const TReportDocument& doc, QWidget* parent,
                         const TPrintDialogRunner& dialog = TPrintDialogRunner());

// The pages one below the other, drawn from the page model at the zoom.
class TReportPagesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TReportPagesView(const TReportDocument& doc, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);    // 1: natural size on the screen
    void zoomToPageWidth();
    void zoomToWholePage();
    // 0-based: the page last shown, or the one at the top after scrolling.
    int currentPage() const;
    void showPage(int index); // scrolls to its top
    // Where page `index` lies in the view's scrolled content, in pixels.
    QRect pageRect(int index) const;
    // Pages painted by the last paint (the visible ones).
    const QList<int>& paintedPages() const { return m_painted; }

Q_SIGNALS:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    double pxPerMm() const;
    void relayout();
    int pageInView() const;
    void setCurrent(int index);

    const TReportDocument& m_doc;
    double m_zoom = 1;
    QList<QRect> m_rects; // content coordinates
    QList<int> m_painted;
    int m_current = -1;
    bool m_navigating = false;
};

// The modal preview window, the one every document of the program is shown
// in, titled by the document. Its toolbar: print, save as PDF, first, prior,
// the page number, next, last, zoom out, the zoom choice, zoom in, find,
// close.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    TReportPreview(const TReportDocument& doc, QWidget* parent = nullptr);

    TReportPagesView* view() const { return m_view; }
    // Stand-ins for the print dialog and the save question (tests).
    TPrintDialogRunner printDialog;
    TSavePathChooser savePath;
    // False once a print started here has failed. A save that fails is told
    // at once, with the save-failure message of the program's messenger.
    bool succeeded() const { return m_ok; }
    // The system's reason of the print that failed here.
    QString failure() const { return m_failure; }

    void printDocument();
    void saveDocument();
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    // Shows the next page (after the current one, then from the first)
    // whose texts hold `text`, without regard to case; false when none does.
    bool find(const QString& text);

    // The window's title for a document.
    static QString titleOf(const TReportDocument& doc);

private:
    void showCurrent(int index);
    void showZoom(double zoom);

    const TReportDocument& m_doc;
    TReportPagesView* m_view;
    QSpinBox* m_page;
    QLabel* m_pages;
    QComboBox* m_zoom;
    QLineEdit* m_find;
    bool m_ok = true;
    QString m_failure;
};

// Shows the document modally; true unless printing from the preview failed.
bool PreviewReportDocument(const TReportDocument& doc, QWidget* parent,
                           const TPrintDialogRunner& dialog = TPrintDialogRunner());

} // namespace zyl
