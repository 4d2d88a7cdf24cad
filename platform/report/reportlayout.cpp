#include "platform/report/reportlayout.h"

#include "platform/report/reportlog.h"
#include "platform/report/reportpaint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zyl {

namespace {

constexpr double kEps = 1e-6;

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object's text cut into literal runs and variables once per layout.
struct Segment {
    enum Kind { Literal, Variable, Page, TotalPages, Date, Time } kind;
    QString text; // literal text or variable name
};

struct PreparedObject {
    const TReportObject* object;
    std::vector<Segment> segments;
    bool constant = true; // literal only: the text is segments[0]
};

std::vector<Segment> parseText(const QString& s)
{
    std::vector<Segment> out;
    QString literal;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == QLatin1Char('[')) {
            const qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) {
                literal += s.mid(i);
                break;
            }
            if (!literal.isEmpty()) {
                out.push_back({Segment::Literal, literal});
                literal.clear();
            }
            const QString name = s.mid(i + 1, j - i - 1).trimmed();
            if (ReportNameIs(name, QLatin1StringView("Page#")))
                out.push_back({Segment::Page, QString()});
            else if (ReportNameIs(name, QLatin1StringView("TotalPages#")))
                out.push_back({Segment::TotalPages, QString()});
            else if (ReportNameIs(name, QLatin1StringView("Date")))
                out.push_back({Segment::Date, QString()});
            else if (ReportNameIs(name, QLatin1StringView("Time")))
                out.push_back({Segment::Time, QString()});
            else
                out.push_back({Segment::Variable, name});
            i = j + 1;
        } else {
            literal += s[i];
            ++i;
        }
    }
    if (!literal.isEmpty())
        out.push_back({Segment::Literal, literal});
    return out;
}

// A band with the child bands that follow it.
struct BandRef {
    const TReportBand* band = nullptr;
    std::vector<PreparedObject> objects;
    std::vector<BandRef> children;

    double height() const
    {
        double h = band ? band->height : 0;
        for (const BandRef& c : children)
            h += c.height();
        return h;
    }
};

int dataLevel(TBandKind k)
{
    switch (k) {
    case TBandKind::MasterData:
        return 1;
    case TBandKind::Detail:
        return 2;
    case TBandKind::SubDetail:
        return 3;
    default:
        return 0;
    }
}

struct DataNode {
    BandRef ref;
    // The band as it prints again over its continued rows (null: it does not).
    std::unique_ptr<BandRef> continued;
    std::unique_ptr<BandRef> header;
    // The header as it prints again on the pages after its first (null: it does not).
    std::unique_ptr<BandRef> headerContinued;
    std::vector<std::unique_ptr<DataNode>> sub;
    int level = 0;
};

class Layout {
public:
    Layout(const TReportContext& ctx, TReportDocument& doc, const QDateTime& now) : m_ctx(ctx), m_doc(doc), m_now(now)
    {
        m_date = ReportDateText(m_now);
        m_time = ReportTimeText(m_now);
    }

    void run(const TReportTemplate& t)
    {
        for (const TReportTemplatePage& p : t.pages)
            runPage(p);
    }

private:
    const TReportContext& m_ctx;
    TReportDocument& m_doc;
    QDateTime m_now;
    QString m_date, m_time;

    const TReportTemplatePage* m_tp = nullptr;
    std::vector<PreparedObject> m_pageObjects;
    BandRef m_pageHeader, m_pageFooter, m_title;
    std::vector<std::unique_ptr<DataNode>> m_data;
    std::vector<const BandRef*> m_repeated;
    TReportPage* m_page = nullptr;
    double m_y = 0;       // below the top of the printable area
    double m_bodyTop = 0; // where the body of the current page starts
    double m_limit = 0;   // top of the page footer

    static PreparedObject prepare(const TReportObject& o, bool continued = false)
    {
        PreparedObject p{&o, parseText(continued && !o.continuedText.isEmpty() ? o.continuedText : o.text), true};
        p.constant = p.segments.empty()
            || (p.segments.size() == 1 && p.segments.front().kind == Segment::Literal);
        return p;
    }

    static BandRef makeRef(const TReportBand& b, bool continued = false)
    {
        BandRef r;
        r.band = &b;
        for (const TReportObject& o : b.objects)
            r.objects.push_back(prepare(o, continued));
        return r;
    }

    void build(const TReportTemplatePage& p)
    {
        m_tp = &p;
        m_pageObjects.clear();
        for (const TReportObject& o : p.objects)
            m_pageObjects.push_back(prepare(o));
        m_pageHeader = m_pageFooter = m_title = BandRef();
        m_data.clear();
        m_repeated.clear();

        // Bands with their children first.
        std::vector<BandRef> refs;
        for (const TReportBand& b : p.bands) {
            if (b.kind == TBandKind::Child && !refs.empty()) {
                // A child of a child follows the same band.
                refs.back().children.push_back(makeRef(b));
                continue;
            }
            refs.push_back(makeRef(b));
        }
        std::unique_ptr<BandRef> pendingHeader;
        std::vector<DataNode*> stack;
        for (BandRef& r : refs) {
            switch (r.band->kind) {
            case TBandKind::PageHeader:
                m_pageHeader = std::move(r);
                break;
            case TBandKind::PageFooter:
                m_pageFooter = std::move(r);
                break;
            case TBandKind::ReportTitle:
                m_title = std::move(r);
                break;
            case TBandKind::Header:
                pendingHeader = std::make_unique<BandRef>(std::move(r));
                break;
            case TBandKind::MasterData:
            case TBandKind::Detail:
            case TBandKind::SubDetail: {
                auto node = std::make_unique<DataNode>();
                node->level = dataLevel(r.band->kind);
                node->ref = std::move(r);
                node->header = std::move(pendingHeader);
                if (node->header && node->header->band->repeatOnEveryPage)
                    node->headerContinued = std::make_unique<BandRef>(makeRef(*node->header->band, true));
                if (node->ref.band->repeatOnEveryPage)
                    node->continued = std::make_unique<BandRef>(makeRef(*node->ref.band, true));
                while (!stack.empty() && stack.back()->level >= node->level)
                    stack.pop_back();
                DataNode* raw = node.get();
                if (stack.empty())
                    m_data.push_back(std::move(node));
                else
                    stack.back()->sub.push_back(std::move(node));
                stack.push_back(raw);
                break;
            }
            case TBandKind::Child:
                break; // only a first band can be a lone child; the loader refuses it
            }
        }
    }

    QString textOf(const PreparedObject& p)
    {
        if (p.constant)
            return p.segments.empty() ? QString() : p.segments.front().text;
        if (p.segments.size() == 1 && p.segments.front().kind == Segment::Variable) {
            if (!m_ctx.values)
                return QString();
            QVariant v;
            m_ctx.values->ask(p.segments.front().text, v);
            return v.toString();
        }
        QString out;
        for (const Segment& s : p.segments) {
            switch (s.kind) {
            case Segment::Literal:
                out += s.text;
                break;
            case Segment::Page:
                out += kReportPageMarker;
                break;
            case Segment::TotalPages:
                out += kReportTotalPagesMarker;
                break;
            case Segment::Date:
                out += m_date;
                break;
            case Segment::Time:
                out += m_time;
                break;
            case Segment::Variable:
                if (m_ctx.values) {
                    QVariant v;
                    m_ctx.values->ask(s.text, v);
                    out += v.toString();
                }
                break;
            }
        }
        return out;
    }

    TReportItem& addItem(TReportItemKind kind, const QRectF& rect)
    {
        TReportItem& it = m_page->items.emplaceBack();
        it.kind = kind;
        it.rect = rect;
        return it;
    }

    void place(const PreparedObject& p, double left, double top)
    {
        const TReportObject& o = *p.object;
        const QRectF r = o.rect.translated(left, top);
        switch (o.kind) {
        case TObjectKind::Text: {
            QString text = textOf(p);
            if (o.hideEmpty && text.trimmed().isEmpty())
                break;
            TReportItem& it = addItem(TReportItemKind::Text, r);
            it.name = o.name;
            it.text = std::move(text);
            it.font = o.font;
            it.align = o.align;
            it.frame = o.frame;
            it.fill = o.fill;
            it.wordWrap = o.wordWrap;
            break;
        }
        case TObjectKind::Line: {
            TReportItem& it = addItem(TReportItemKind::Line, r);
            it.name = o.name;
            break;
        }
        case TObjectKind::Picture: {
            TReportPicture pic = m_ctx.picture ? m_ctx.picture(o) : TReportPicture();
            if (pic.isNull())
                pic = TReportPicture(o.picture);
            TReportItem& it = addItem(TReportItemKind::Picture, r);
            it.name = o.name;
            it.picture = std::move(pic.image);
            it.drawing = std::move(pic.drawing);
            break;
        }
        case TObjectKind::CrossTable:
            break; // flows on its own (flowCross)
        }
    }

    double margin() const { return m_tp->margin; }

    void placeBandAt(const BandRef& ref, double y)
    {
        for (const PreparedObject& p : ref.objects)
            if (p.object->kind != TObjectKind::CrossTable)
                place(p, margin(), margin() + y);
    }

    // A band and its children at m_y, without looking for room.
    void emitRef(const BandRef& ref) { printRef(ref, 0, false); }

    bool fits(double h) const { return m_y + h <= m_limit + kEps; }
    bool pageHasBody() const { return m_y > m_bodyTop + kEps; }

    // A body band: on this page when it fits (with `keep` more below it),
    // else split (when allowed) or on the next page.
    void printRef(const BandRef& ref, double keep = 0, bool findRoom = true)
    {
        if (findRoom && !fits(ref.band->height + keep) && pageHasBody()) {
            if (ref.band->allowSplit && !fits(ref.band->height) && ref.children.empty() && !hasCross(ref)) {
                splitRef(ref);
                return;
            }
            newPage();
        }
        const double top = m_y;
        placeBandAt(ref, top);
        m_y = top + ref.band->height;
        double crossEnd = -1;
        bool pageAdded = false;
        for (const PreparedObject& p : ref.objects)
            if (p.object->kind == TObjectKind::CrossTable) {
                const qsizetype pages = m_doc.pages.size();
                const double end = flowCross(*p.object, top + p.object->rect.top());
                pageAdded = pageAdded || m_doc.pages.size() != pages;
                crossEnd = std::max(crossEnd, end);
            }
        if (crossEnd >= 0)
            m_y = pageAdded ? crossEnd : std::max(top + ref.band->height, crossEnd);
        for (const BandRef& c : ref.children)
            printRef(c, 0, findRoom);
    }

    static bool hasCross(const BandRef& ref)
    {
        for (const PreparedObject& p : ref.objects)
            if (p.object->kind == TObjectKind::CrossTable)
                return true;
        return false;
    }

    // What fits stays here, the rest moves up to the top of the next page.
    void splitRef(const BandRef& ref)
    {
        const double room = m_limit - m_y;
        const double top = m_y;
        std::vector<const PreparedObject*> later;
        for (const PreparedObject& p : ref.objects) {
            if (p.object->rect.normalized().bottom() <= room + kEps)
                place(p, margin(), margin() + top);
            else
                later.push_back(&p);
        }
        newPage();
        const double base = m_y;
        for (const PreparedObject* p : later) {
            const double t = std::max(base, base + p->object->rect.top() - room);
            place(*p, margin(), margin() + t - p->object->rect.top());
        }
        m_y = base + std::max(0.0, ref.band->height - room);
    }

    void startPage(bool first)
    {
        TReportPage page;
        page.orientation = m_tp->orientation;
        page.paper = m_tp->paperSize();
        // A page of a long table holds about what the one before it held.
        page.items.reserve(m_page ? m_page->items.size() + 8 : 32);
        m_doc.pages.append(std::move(page));
        m_page = &m_doc.pages.last();
        m_y = 0;
        m_limit = m_tp->printableHeight() - (m_pageFooter.band ? m_pageFooter.height() : 0);
        for (const PreparedObject& p : m_pageObjects)
            place(p, margin(), margin());
        if (first && m_title.band)
            emitRef(m_title);
        if (m_pageHeader.band)
            emitRef(m_pageHeader);
        for (const BandRef* h : m_repeated)
            emitRef(*h);
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (!m_pageFooter.band)
            return;
        m_y = m_limit;
        emitRef(m_pageFooter);
    }

    void newPage()
    {
        finishPage();
        startPage(false);
    }

    TReportDataset* datasetOf(const BandRef& ref) const
    {
        const QString& name = ref.band->dataset;
        if (name.isEmpty())
            return nullptr;
        TReportDataset* ds = m_ctx.dataset ? m_ctx.dataset(name) : nullptr;
        if (!ds)
            throw LayoutError("missing dataset \"" + name.toStdString() + "\"");
        return ds;
    }

    // Room a row of `node` needs to stay with what follows it at once.
    double firstSubRowHeight(const DataNode& node) const
    {
        if (node.sub.empty())
            return 0;
        const DataNode& s = *node.sub.front();
        if (TReportDataset* ds = datasetOf(s.ref); ds && ds->count() == 0)
            return 0;
        return (s.header ? s.header->height() : 0) + s.ref.band->height;
    }

    void runNodes(const std::vector<std::unique_ptr<DataNode>>& nodes)
    {
        for (const auto& n : nodes)
            runNode(*n);
    }

    void runNode(const DataNode& node)
    {
        TReportDataset* ds = datasetOf(node.ref);
        if (ds) {
            ds->first();
            if (ds->eof())
                return;
        }
        if (node.header) {
            printRef(*node.header, node.ref.band->height + firstSubRowHeight(node));
            if (node.headerContinued)
                m_repeated.push_back(node.headerContinued.get());
        }
        do {
            printRef(node.ref, firstSubRowHeight(node));
            // Rows that run on to the next page say again whose they are.
            const bool reprint = node.continued && !node.sub.empty();
            if (reprint)
                m_repeated.push_back(node.continued.get());
            runNodes(node.sub);
            if (reprint)
                m_repeated.pop_back();
            if (ds)
                ds->next();
        } while (ds && !ds->eof());
        if (node.headerContinued)
            m_repeated.pop_back();
    }

    void cell(double x, double y, double w, double h, const QString& text, const TReportFont& font, bool header)
    {
        TReportItem& it = addItem(TReportItemKind::Text, QRectF(margin() + x, margin() + y, w, h));
        it.text = text;
        it.font = font;
        it.align = Qt::AlignCenter;
        it.frame = FrameAll;
        it.wordWrap = false;
        if (header)
            it.fill = QColor(204, 204, 204);
    }

    // The cross table from `top`: column blocks that fit the width side by
    // side (across), then the next rows (down); column headers repeat at the
    // top of every block and page. Returns the y below the last block.
    double flowCross(const TReportObject& o, double top)
    {
        TReportCrossTable table;
        if (m_ctx.fillCrossTable)
            m_ctx.fillCrossTable(o.name, table);
        m_y = top;
        if (table.isEmpty())
            return m_y;
        const double x0 = o.rect.left();
        const int nr = int(table.rows().size()), nc = int(table.columns().size());
        // Every heading in its one font, clear of its frame: the row
        // headings' column as wide as the longest of them, every other column
        // as wide as the longest column heading or value, never narrower
        // than the template's cells.
        const double ch = o.cellHeight;
        double rw = o.rowHeaderWidth, cw = o.cellWidth;
        const auto room = [](const QString& text, const TReportFont& font) {
            return ReportTextWidthMm(text, font) + 2 * kReportCellPaddingMm;
        };
        for (int rr = 0; rr < nr; ++rr)
            rw = std::max(rw, room(table.rowHeader(rr), o.headerFont));
        for (int c = 0; c < nc; ++c) {
            cw = std::max(cw, room(table.columnHeader(c), o.headerFont));
            for (int rr = 0; rr < nr; ++rr)
                cw = std::max(cw, room(table.cell(rr, c), o.font));
        }
        const int perBlock = std::max(1, int(std::floor((m_tp->printableWidth() - x0 - rw + kEps) / cw)));
        int r = 0;
        while (r < nr) {
            int block = -1;
            for (int c0 = 0; c0 < nc; c0 += perBlock) {
                if (!fits(2 * ch) && pageHasBody())
                    newPage();
                const int room = std::max(1, int(std::floor((m_limit - m_y - ch + kEps) / ch)));
                if (block < 0)
                    block = std::min(room, nr - r);
                else if (room < block && pageHasBody())
                    newPage();
                const int c1 = std::min(nc, c0 + perBlock);
                cell(x0, m_y, rw, ch, QString(), o.headerFont, true);
                for (int c = c0; c < c1; ++c)
                    cell(x0 + rw + (c - c0) * cw, m_y, cw, ch, table.columnHeader(c),
                         o.headerFont, true);
                m_y += ch;
                for (int rr = r; rr < r + block; ++rr) {
                    cell(x0, m_y, rw, ch, table.rowHeader(rr), o.headerFont, true);
                    for (int c = c0; c < c1; ++c)
                        cell(x0 + rw + (c - c0) * cw, m_y, cw, ch, table.cell(rr, c), o.font, false);
                    m_y += ch;
                }
                if (c1 < nc || r + block < nr)
                    m_y += ch / 2; // a gap before the next block
            }
            r += block;
        }
        return m_y;
    }

    void runPage(const TReportTemplatePage& p)
    {
        build(p);
        startPage(true);
        runNodes(m_data);
        finishPage();
    }
};

} // namespace

QString ReportDateText(const QDateTime& t)
{
    // One form on every page whatever the locale: no day and month to mix up.
    return t.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReportTimeText(const QDateTime& t)
{
    return t.time().toString(QStringLiteral("HH:mm:ss"));
}

bool LayoutReport(const TReportTemplate& t, const TReportContext& context, TReportDocument& doc, QString* error)
{
    // One time for the whole document: a template appended to it prints the
    // time of the first (TReportDocument::printed), not the clock's second
    // of its own layout; context.now only begins a document.
    const QDateTime now = doc.printed.isValid() ? doc.printed
                          : context.now.isValid() ? context.now
                                                  : QDateTime::currentDateTime();
    TReportDocument laid;
    try {
        Layout(context, laid, now).run(t);
    } catch (const std::exception& e) {
        logCaught(zylPlatformReport(), qPrintable(QStringLiteral("layout of %1").arg(t.name)), e);
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    } catch (...) {
        logCaught(zylPlatformReport(), qPrintable(QStringLiteral("layout of %1").arg(t.name)));
        if (error)
            *error = QStringLiteral("unknown exception");
        return false;
    }
    doc.pages.append(std::move(laid.pages));
    if (!doc.printed.isValid())
        doc.printed = now;
    return true;
}

} // namespace zyl
