#pragma once
// A report template as data: paper, bands, and the text, picture, line and
// cross-table objects on them, in millimetres. Templates are JSON files
// (see LoadReportTemplate for the format); the loader checks them before
// anything is laid out.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>

namespace zyl {

enum class TBandKind {
    PageHeader,  // top of every page
    Child,       // right after the band before it, whenever that one prints
    ReportTitle, // once, at the start
    MasterData,  // once per row of its dataset, or once without one
    Header,      // before the first row of the data band that follows it
    Detail,      // once per row, inside each master row
    SubDetail,   // once per row, inside each detail row
    PageFooter,  // bottom of every page
};

enum class TObjectKind { Text, Picture, Line, CrossTable };

// Sides of an object's frame.
enum TFrameSide : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8,
                        FrameAll = 15 };

struct TReportFont {
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool operator==(const TReportFont&) const = default;
};

struct TReportObject {
    TObjectKind kind = TObjectKind::Text;
    QString name;
    // Left, top, width, height relative to the band (page objects: to the
    // printable area). A line runs from the top left to the bottom right
    // corner, so a zero width or height makes it vertical or horizontal.
    QRectF rect;
    QString text; // may hold "[variable]"
    // The text when its band prints again at the top of a page its rows
    // continue on (empty: `text`).
    QString continuedText;
    // Texts: nothing at all (no frame, no fill) when the text comes out
    // empty, for a caption that has nothing to say in some documents.
    bool hideEmpty = false;
    TReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    int frame = FrameNone;
    QColor fill;           // invalid: no background
    bool wordWrap = true;  // off for columns whose lines pair with another's
    // Pictures: a key for a picture the program supplies ("logo"), and the
    // picture itself once supplied.
    QString pictureKey;
    QImage picture;
    // Cross tables: cell sizes; the header cells use headerFont, grey and framed.
    double cellWidth = 0, cellHeight = 0, rowHeaderWidth = 0;
    TReportFont headerFont;
};

struct TReportBand {
    TBandKind kind = TBandKind::MasterData;
    double height = 0;
    QString dataset;        // data bands; empty: a master data band prints once
    // Header bands: on every page, with their objects' continued texts from
    // the second page on. A data band with bands nested below it: again at
    // the top of every page its nested rows continue on.
    bool repeatOnEveryPage = false;
    bool allowSplit = false;        // may be split over two pages
    QList<TReportObject> objects;
};

struct TReportTemplatePage {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paper{210, 297}; // portrait size in mm
    double margin = 10;     // every side
    QList<TReportBand> bands;
    QList<TReportObject> objects; // placed on the page, outside the bands

    QSizeF paperSize() const; // in its orientation
    double printableWidth() const { return paperSize().width() - 2 * margin; }
    double printableHeight() const { return paperSize().height() - 2 * margin; }
};

struct TReportTemplate {
    QString name;
    QList<TReportTemplatePage> pages;
    // The preview offers saving the document as PDF.
    bool previewSave = false;

    // The first object of that name on any page, or null.
    const TReportObject* findObject(const QString& name) const;
    TReportObject* findObject(const QString& name);
    // Every object whose pictureKey is `key` gets `picture`.
    void setKeyedPicture(const QString& key, const QImage& picture);
};

QString BandKindName(TBandKind kind);

// JSON:
//   {"name": "...", "orientation": "portrait"|"landscape", "previewSave": false,
//    "pages": [{"orientation": ..., "bands": [BAND...], "objects": [OBJECT...]}]}
//   BAND:   {"kind": "pageHeader"|"child"|"reportTitle"|"masterData"|"header"|
//            "detail"|"subDetail"|"pageFooter", "height": mm, "dataset": "name",
//            "repeat": bool, "split": bool, "objects": [OBJECT...]}
//   OBJECT: {"type": "text"|"picture"|"line"|"crossTable", "name": "...",
//            "at": [left, top, width, height], "text": "...", "size": pt,
//            "font": family (default "Arial"), "bold": bool, "halign": "left"|"center"|"right",
//            "valign": "top"|"center"|"bottom", "frame": "all"|"bottom"|"none",
//            "fill": "grey"|"#rrggbb", "wrap": bool, "picture": key, "continued": "...",
//            "hideEmpty": bool,
//            "cell": [width, height], "rowHeader": width, "headerSize": pt}
// A page's orientation defaults to the template's. The checks: a known band
// kind and object type, a positive band height, every object starting inside
// its band, a dataset on every detail and sub-detail band, every dataset
// named among `datasets`, a header followed by a data band, a child after
// another band. False with the reason in `error`; `out` is left unchanged.
bool LoadReportTemplate(const QByteArray& json, const QStringList& datasets, TReportTemplate& out,
                        QString* error = nullptr);
// The same from a file (a resource path serves).
bool LoadReportTemplateFile(const QString& path, const QStringList& datasets, TReportTemplate& out,
                            QString* error = nullptr);
// The checks alone; an empty list when the template is sound.
QStringList CheckReportTemplate(const TReportTemplate& t, const QStringList& datasets);

} // namespace zyl
