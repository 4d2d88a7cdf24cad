#pragma once
// The page model: a laid-out document as pages of placed items in
// millimetres from the paper's top left corner. Layout makes it; the
// painter draws it on any paged device; preview, print, PDF and the tests
// all read the same model.

#include "platform/report/reporttemplate.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPicture>

namespace zyl {

// A picture kept as painting commands (a chart): replayed on the device
// itself, so its lines and texts have the printer's sharpness and a PDF
// keeps them as vectors and text.
struct TReportVector {
    QPicture commands; // recorded in report pixels from (0, 0)
    QSizeF size;       // report pixels
    bool isNull() const { return size.isEmpty(); }
};

// What a picture object shows: a bitmap or a drawing (neither: nothing).
struct TReportPicture {
    TReportPicture() = default;
    TReportPicture(QImage bitmap) : image(std::move(bitmap)) {}
    TReportPicture(TReportVector d) : drawing(std::move(d)) {}
    bool isNull() const { return image.isNull() && drawing.isNull(); }
    QImage image;
    TReportVector drawing;
};

enum class TReportItemKind { Text, Line, Picture };

struct TReportItem {
    TReportItemKind kind = TReportItemKind::Text;
    QString name;    // the template object's name, if any
    QRectF rect;     // mm on the paper; a line from top left to bottom right
    QString text;    // variables filled in, page numbers still as markers
    TReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    int frame = FrameNone;
    QColor fill;
    bool wordWrap = true;
    QImage picture;
    TReportVector drawing; // drawn in place of `picture` when not null

    bool hasPicture() const { return !picture.isNull() || !drawing.isNull(); }
};

} // namespace zyl

// Moved in memory as a block when a page's list grows (every member is).
Q_DECLARE_TYPEINFO(zyl::TReportItem, Q_RELOCATABLE_TYPE);

namespace zyl {

struct TReportPage {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paper{210, 297}; // in its orientation
    QList<TReportItem> items;

    // Items of that name, in order.
    QList<const TReportItem*> named(const QString& name) const;
};

// Stand-ins of "[Page#]" and "[TotalPages#]" in an item's text until the
// document knows its pages (private-use characters: no variable value
// holds them).
inline constexpr QChar kReportPageMarker{0xE000};
inline constexpr QChar kReportTotalPagesMarker{0xE001};

struct TReportDocument {
    QString name;              // the document's name ("Report")
    QString title;             // what it is ("Positioning chart"); empty: the name
    bool previewSave = false;  // the preview offers saving as PDF
    QString folder;            // where saving it starts; empty: the dialog's choice
    // When the document was made: its "[Date]" and "[Time]" on every page.
    // The first template laid out into it sets it; the templates appended
    // later print the same time (invalid while the document is empty).
    QDateTime printed;
    QList<TReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    void clear();
    // Appends the other document's pages; its preview settings become ours.
    void append(const TReportDocument& other);
    // An item's text as printed on page `page` (0-based) of this document.
    QString text(int page, const TReportItem& item) const;
    // Every text of a page as printed, in item order.
    QStringList texts(int page) const;
};

} // namespace zyl
