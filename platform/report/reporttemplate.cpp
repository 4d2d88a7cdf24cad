/*
 * Reads report layouts from JSON, checks them and offers lookups in the loaded template. A load
 * runs from the file's bytes through one Parser, which fills pages, bands and objects and gives up
 * at the first error. CheckReportTemplate then looks at what needs the whole layout, such as the
 * order of bands, known datasets and positions, and gathers all its findings. The caller's
 * template is replaced only when both stages pass. Lengths are in millimetres.
 */
#include "platform/report/reporttemplate.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>

namespace zyl {

namespace {

// Half of that step, so rounding does not count as an overrun: in a band 190 wide an object
// starting at 190.04 passes and one at 190.1 does not.
constexpr double kTolerance = 0.05; // mm: the layouts are given to 0.1 mm

struct KindName {
    TBandKind kind;
    const char* name;
};
// Read in both directions, by Parser::band from name to kind and by BandKindName from kind to
// name. A kind without a row here cannot be loaded and has an empty name in messages.
constexpr KindName kBandKinds[] = {
    {TBandKind::PageHeader, "pageHeader"}, {TBandKind::Child, "child"},
    {TBandKind::ReportTitle, "reportTitle"}, {TBandKind::MasterData, "masterData"},
    {TBandKind::Header, "header"}, {TBandKind::Detail, "detail"},
    {TBandKind::SubDetail, "subDetail"}, {TBandKind::PageFooter, "pageFooter"},
};

// The kinds that a header band may stand before.
bool isDataBand(TBandKind k)
{
    return k == TBandKind::MasterData || k == TBandKind::Detail || k == TBandKind::SubDetail;
}

// Parsing collects the first error and stops there.
class Parser {
public:
    // Empty until something fails; LoadReportTemplate reads it after a false or an empty optional.
    QString error;

    // Returns false so that a caller can report and leave in one statement. A later call does not
    // overwrite the first message.
    bool fail(const QString& where, const QString& what)
    {
        if (error.isEmpty())
            error = where + QStringLiteral(": ") + what;
        return false;
    }

    // A value that is no string reads as empty and is refused as unknown. Callers therefore ask
    // first whether the key is there, and keep their default if not.
    std::optional<QPageLayout::Orientation> orientation(const QJsonValue& v, const QString& where)
    {
        const QString s = v.toString();
        if (s == QLatin1String("portrait"))
            return QPageLayout::Portrait;
        if (s == QLatin1String("landscape"))
            return QPageLayout::Landscape;
        fail(where, QStringLiteral("unknown orientation \"%1\"").arg(s));
        return std::nullopt;
    }

    // The caller's `out` must have room for `count` values. On failure it may be partly filled and
    // must not be used.
    bool numbers(const QJsonValue& v, int count, double* out, const QString& where, const char* key)
    {
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != count)
            return fail(where, QStringLiteral("\"%1\" needs %2 numbers").arg(QLatin1String(key)).arg(count));
        for (int i = 0; i < count; ++i) {
            // Without this test a quoted "10" would quietly become 0.
            if (!a[i].isDouble())
                return fail(where, QStringLiteral("\"%1\" needs %2 numbers").arg(QLatin1String(key)).arg(count));
            out[i] = a[i].toDouble();
        }
        return true;
    }

    // The type is settled first because it decides the meaning of "at": two numbers for a cross
    // table, and left, top, width and height for the others. On failure `r` is half filled and the
    // caller drops it.
    bool object(const QJsonObject& o, const QString& where, TReportObject& r)
    {
        const QString type = o.value(QLatin1String("type")).toString();
        if (type == QLatin1String("text"))
            r.kind = TObjectKind::Text;
        else if (type == QLatin1String("picture"))
            r.kind = TObjectKind::Picture;
        else if (type == QLatin1String("line"))
            r.kind = TObjectKind::Line;
        else if (type == QLatin1String("crossTable"))
            r.kind = TObjectKind::CrossTable;
        else
            return fail(where, QStringLiteral("unknown object type \"%1\"").arg(type));
        r.name = o.value(QLatin1String("name")).toString();
        const QString at = r.name.isEmpty() ? where : where + QLatin1Char(' ') + r.name;
        if (r.kind == TObjectKind::CrossTable) {
            double pos[2];
            double cell[2];
            if (!numbers(o.value(QLatin1String("at")), 2, pos, at, "at")
                || !numbers(o.value(QLatin1String("cell")), 2, cell, at, "cell"))
                return false;
            r.cellWidth = cell[0];
            r.cellHeight = cell[1];
            // Row headers are as wide as a cell unless the template says otherwise: with "cell"
            // [15, 6] and no "rowHeader" the width is 15. A value that is no number also falls
            // back to the default.
            r.rowHeaderWidth = o.value(QLatin1String("rowHeader")).toDouble(cell[0]);
            if (r.cellWidth <= 0 || r.cellHeight <= 0 || r.rowHeaderWidth <= 0)
                return fail(at, QStringLiteral("cell sizes must be positive"));
            // Just the corner is known here. With a size of 0 the later check tests that corner
            // alone.
            r.rect = QRectF(pos[0], pos[1], 0, 0);
            r.font.size = o.value(QLatin1String("size")).toDouble(10);
            r.headerFont.size = o.value(QLatin1String("headerSize")).toDouble(r.font.size);
            r.headerFont.bold = true;
            // Leaves before the keys below, so text, alignment, frame and fill are not read for a
            // cross table.
            return true;
        }
        double g[4];
        if (!numbers(o.value(QLatin1String("at")), 4, g, at, "at"))
            return false;
        // Zero is allowed, as a level or upright line has one side of 0.
        if (g[2] < 0 || g[3] < 0)
            return fail(at, QStringLiteral("negative size"));
        r.rect = QRectF(g[0], g[1], g[2], g[3]);
        r.text = o.value(QLatin1String("text")).toString();
        r.continuedText = o.value(QLatin1String("continued")).toString();
        r.hideEmpty = o.value(QLatin1String("hideEmpty")).toBool(false);
        r.font.size = o.value(QLatin1String("size")).toDouble(10);
        r.font.bold = o.value(QLatin1String("bold")).toBool(false);
        r.font.family = o.value(QLatin1String("font")).toString(r.font.family);
        // A missing key keeps the family the object was made with, so this catches a template that
        // gives an empty one.
        if (r.font.family.isEmpty())
            return fail(at, QStringLiteral("empty font"));
        if (r.font.size <= 0)
            return fail(at, QStringLiteral("font size must be positive"));
        Qt::Alignment h = Qt::AlignLeft;
        const QString ha = o.value(QLatin1String("halign")).toString(QStringLiteral("left"));
        if (ha == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (ha == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (ha != QLatin1String("left"))
            return fail(at, QStringLiteral("unknown halign \"%1\"").arg(ha));
        Qt::Alignment v = Qt::AlignTop;
        const QString va = o.value(QLatin1String("valign")).toString(QStringLiteral("top"));
        if (va == QLatin1String("center"))
            v = Qt::AlignVCenter;
        else if (va == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else if (va != QLatin1String("top"))
            return fail(at, QStringLiteral("unknown valign \"%1\"").arg(va));
        r.align = h | v;
        const QString frame = o.value(QLatin1String("frame")).toString(QStringLiteral("none"));
        if (frame == QLatin1String("all"))
            r.frame = FrameAll;
        else if (frame == QLatin1String("bottom"))
            r.frame = FrameBottom;
        else if (frame != QLatin1String("none"))
            return fail(at, QStringLiteral("unknown frame \"%1\"").arg(frame));
        const QString fill = o.value(QLatin1String("fill")).toString();
        // Must come before fromString, which knows "grey" as the darker SVG colour 128, 128, 128.
        if (fill == QLatin1String("grey"))
            r.fill = QColor(204, 204, 204);
        else if (!fill.isEmpty()) {
            r.fill = QColor::fromString(fill);
            if (!r.fill.isValid())
                return fail(at, QStringLiteral("unknown fill \"%1\"").arg(fill));
        }
        // On unless switched off, unlike the other switches here.
        r.wordWrap = o.value(QLatin1String("wrap")).toBool(true);
        // Read for all kinds that get this far, which is why setKeyedPicture tests the kind as
        // well.
        r.pictureKey = o.value(QLatin1String("picture")).toString();
        return true;
    }

    bool objects(const QJsonValue& v, const QString& where, QList<TReportObject>& out)
    {
        // A missing list means no objects, while a null or any other value is an error.
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(where, QStringLiteral("\"objects\" must be a list"));
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            TReportObject r;
            // An entry that is no JSON object reads as an empty one and fails on its type.
            // Positions in messages count from 1.
            if (!object(a[i].toObject(), where + QStringLiteral(", object %1").arg(i + 1), r))
                return false;
            out.append(r);
        }
        return true;
    }

    bool band(const QJsonObject& o, const QString& where, TReportBand& b)
    {
        const QString kind = o.value(QLatin1String("kind")).toString();
        bool known = false;
        for (const KindName& k : kBandKinds)
            if (kind == QLatin1String(k.name)) {
                b.kind = k.kind;
                known = true;
            }
        if (!known)
            return fail(where, QStringLiteral("unknown band kind \"%1\"").arg(kind));
        // A missing height becomes 0 and is refused later by CheckReportTemplate, not here.
        b.height = o.value(QLatin1String("height")).toDouble(0);
        b.dataset = o.value(QLatin1String("dataset")).toString();
        b.repeatOnEveryPage = o.value(QLatin1String("repeat")).toBool(false);
        b.allowSplit = o.value(QLatin1String("split")).toBool(false);
        // The place grows on the way down, so a message reads "Sales, page 1, band 2 detail,
        // object 3 total: negative size".
        return objects(o.value(QLatin1String("objects")), where + QLatin1Char(' ') + kind, b.objects);
    }
};

// Tests where an object starts, not where it ends: in a band 10 high a text at 8 with height 6
// passes. A line must also end inside, so the same rectangle fails for a line, as 14 is past
// 10.05. An object without a name is reported by its text.
void checkObjectInside(const TReportObject& o, double width, double height, const QString& where,
                       QStringList& errors)
{
    const QString name = o.name.isEmpty() ? QStringLiteral("\"%1\"").arg(o.text) : o.name;
    const QRectF r = o.rect.normalized();
    if (r.left() < -kTolerance || r.top() < -kTolerance || r.left() > width + kTolerance
        || r.top() > height + kTolerance
        || (o.kind == TObjectKind::Line && r.bottom() > height + kTolerance))
        errors.append(QStringLiteral("%1: object %2 lies outside its band").arg(where, name));
}

} // namespace

QSizeF TReportTemplatePage::paperSize() const
{
    // The paper's size is kept without regard to orientation and turned here: 210 x 297 becomes
    // 297 x 210 for landscape.
    return orientation == QPageLayout::Landscape ? paper.transposed() : paper;
}

// Goes page by page, bands before the page's own objects, and gives the first match, so a repeated
// name hides the later ones. The pointer leads into the template's lists and is void once they are
// changed or destroyed.
const TReportObject* TReportTemplate::findObject(const QString& name) const
{
    for (const TReportTemplatePage& p : pages) {
        for (const TReportBand& b : p.bands)
            for (const TReportObject& o : b.objects)
                if (o.name == name)
                    return &o;
        for (const TReportObject& o : p.objects)
            if (o.name == name)
                return &o;
    }
    return nullptr;
}

TReportObject* TReportTemplate::findObject(const QString& name)
{
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<TReportObject*>(std::as_const(*this).findObject(name));
}

// Fills all picture objects with the key, not just the first. A key that no object has changes
// nothing.
void TReportTemplate::setKeyedPicture(const QString& key, const QImage& picture)
{
    for (TReportTemplatePage& p : pages) {
        for (TReportBand& b : p.bands)
            for (TReportObject& o : b.objects)
                if (o.kind == TObjectKind::Picture && o.pictureKey == key)
                    o.picture = picture;
        for (TReportObject& o : p.objects)
            if (o.kind == TObjectKind::Picture && o.pictureKey == key)
                o.picture = picture;
    }
}

QString BandKindName(TBandKind kind)
{
    for (const KindName& k : kBandKinds)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return QString();
}

// Goes on after an error, so one run lists all that is wrong; an empty list means the template
// passed. Dataset names are compared without regard to case.
QStringList CheckReportTemplate(const TReportTemplate& t, const QStringList& datasets)
{
    QStringList errors;
    if (t.pages.isEmpty())
        errors.append(QStringLiteral("%1: no page").arg(t.name));
    for (qsizetype pi = 0; pi < t.pages.size(); ++pi) {
        const TReportTemplatePage& p = t.pages[pi];
        const QString page = QStringLiteral("%1, page %2").arg(t.name).arg(pi + 1);
        for (qsizetype bi = 0; bi < p.bands.size(); ++bi) {
            const TReportBand& b = p.bands[bi];
            const QString where = QStringLiteral("%1, band %2 (%3)").arg(page).arg(bi + 1).arg(BandKindName(b.kind));
            // Written as a negation so that a NaN height is caught too.
            if (!(b.height > 0))
                errors.append(where + QStringLiteral(": height must be positive"));
            // A child may follow another child, so being first on the page is the one wrong place.
            if (b.kind == TBandKind::Child && (bi == 0))
                errors.append(where + QStringLiteral(": a child band needs a band before it"));
            if (b.kind == TBandKind::Header) {
                // Children belonging to the header are stepped over: header, child, masterData
                // passes, while header, child and then the end, or a second header, does not.
                qsizetype next = bi + 1;
                while (next < p.bands.size() && p.bands[next].kind == TBandKind::Child)
                    ++next;
                if (next >= p.bands.size() || !isDataBand(p.bands[next].kind))
                    errors.append(where + QStringLiteral(": a header band needs a data band after it"));
            }
            // A master data band may go without a dataset. The next test skips empty names, so a
            // missing one is reported once.
            if ((b.kind == TBandKind::Detail || b.kind == TBandKind::SubDetail) && b.dataset.isEmpty())
                errors.append(where + QStringLiteral(": a detail band needs a dataset"));
            if (!b.dataset.isEmpty() && !datasets.contains(b.dataset, Qt::CaseInsensitive))
                errors.append(where + QStringLiteral(": missing dataset \"%1\"").arg(b.dataset));
            for (const TReportObject& o : b.objects)
                checkObjectInside(o, p.printableWidth(), b.height, where, errors);
        }
        // Page objects may reach into the margins, not past the paper.
        const QSizeF paper = p.paperSize();
        for (const TReportObject& o : p.objects) {
            // Page objects are placed from the margin's corner, so the margin is added before
            // comparing with the paper. With a margin of 10 a left of -10 lands on the paper's
            // edge and passes, while -11 fails. Here all four sides count.
            const QRectF r = o.rect.normalized().translated(p.margin, p.margin);
            if (r.left() < -kTolerance || r.top() < -kTolerance || r.right() > paper.width() + kTolerance
                || r.bottom() > paper.height() + kTolerance)
                errors.append(QStringLiteral("%1: object %2 lies outside the paper").arg(page, o.name));
        }
    }
    return errors;
}

bool LoadReportTemplate(const QByteArray& json, const QStringList& datasets, TReportTemplate& out,
                        QString* error)
{
    auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (doc.isNull() || !doc.isObject())
        return failed(QStringLiteral("not a template: %1").arg(pe.errorString()));
    const QJsonObject root = doc.object();
    // Built apart from `out`, which stays untouched on any failure.
    TReportTemplate t;
    t.name = root.value(QLatin1String("name")).toString();
    t.previewSave = root.value(QLatin1String("previewSave")).toBool(false);
    Parser parser;
    // The template's orientation is the default for its pages, and a page's own key overrides it.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (root.contains(QLatin1String("orientation"))) {
        const auto o = parser.orientation(root.value(QLatin1String("orientation")), t.name);
        if (!o)
            return failed(parser.error);
        orientation = *o;
    }
    // A missing or wrong "pages" gives an empty list here, and CheckReportTemplate then reports
    // "no page".
    const QJsonArray pages = root.value(QLatin1String("pages")).toArray();
    for (qsizetype pi = 0; pi < pages.size(); ++pi) {
        const QJsonObject po = pages[pi].toObject();
        const QString where = QStringLiteral("%1, page %2").arg(t.name).arg(pi + 1);
        TReportTemplatePage page;
        page.orientation = orientation;
        if (po.contains(QLatin1String("orientation"))) {
            const auto o = parser.orientation(po.value(QLatin1String("orientation")), where);
            if (!o)
                return failed(parser.error);
            page.orientation = *o;
        }
        const QJsonArray bands = po.value(QLatin1String("bands")).toArray();
        for (qsizetype bi = 0; bi < bands.size(); ++bi) {
            TReportBand b;
            if (!parser.band(bands[bi].toObject(), QStringLiteral("%1, band %2").arg(where).arg(bi + 1), b))
                return failed(parser.error);
            page.bands.append(b);
        }
        if (!parser.objects(po.value(QLatin1String("objects")), where, page.objects))
            return failed(parser.error);
        t.pages.append(page);
    }
    // Runs after all pages are read, because the header rule looks at bands that come later.
    const QStringList errors = CheckReportTemplate(t, datasets);
    if (!errors.isEmpty())
        return failed(errors.join(QStringLiteral("; ")));
    out = std::move(t);
    return true;
}

bool LoadReportTemplateFile(const QString& path, const QStringList& datasets, TReportTemplate& out,
                            QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened is reported with its path; errors in the content carry the
        // template's own name instead.
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return LoadReportTemplate(f.readAll(), datasets, out, error);
}

} // namespace zyl
