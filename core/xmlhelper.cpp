#include "core/xmlhelper.h"
#include "core/readrefusal.h"

#include "core/container.h"
#include "core/numberformat.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QtEndian>

#include <cmath>
#include <limits>
#include <vector>

namespace zyl {

namespace {

// Characters XML 1.0 cannot hold are dropped: written raw they would make
// the whole document unreadable, not only the one text.
QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[i + 1]);
                ++i;
            }
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        out.append(text[i]);
    }
    return out;
}

// XML numbers always use '.', whatever the user's locale.
constexpr QChar kXmlDecimal = u'.';

QString childText(const QDomElement& element, const QString& name)
{
    // A missing child reads as empty text, so every typed default applies.
    return element.firstChildElement(name).text();
}

double textToDouble(const QString& text)
{
    bool ok = false;
    const double v = parseDouble(text, kXmlDecimal, &ok);
    if (ok)
        return v;
    // The special values formatGeneral writes.
    const QString t = text.trimmed();
    if (t == QLatin1String("NAN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("INF"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    return 0.0;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The DOM parser drops text made only of blanks, tabs and line breaks, so a
// name of three blanks would come back empty. A second pass over the same
// bytes puts such text back into the elements that hold nothing else; the
// whitespace between elements (the indentation) stays out.
void restoreWhitespaceTexts(QDomDocument& doc, const QByteArray& bytes)
{
    std::vector<QDomElement> elements; // document order, as the reader meets them
    for (QDomElement e = doc.documentElement(); !e.isNull();) {
        elements.push_back(e);
        QDomElement next = e.firstChildElement();
        while (next.isNull() && !e.isNull()) {
            next = e.nextSiblingElement();
            if (next.isNull()) {
                QDomNode up = e.parentNode();
                e = up.isElement() ? up.toElement() : QDomElement();
            }
        }
        e = next;
    }

    struct Open {
        size_t index;
        bool hasChildElement;
        QString text;
    };
    std::vector<Open> open;
    size_t seen = 0;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!open.empty())
                open.back().hasChildElement = true;
            open.push_back({seen++, false, {}});
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && !open.back().hasChildElement)
                open.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (open.empty())
                return;
            const Open o = std::move(open.back());
            open.pop_back();
            if (o.hasChildElement || o.text.isEmpty() || o.index >= elements.size())
                break;
            QDomElement e = elements[o.index];
            if (!e.hasChildNodes())
                e.appendChild(doc.createTextNode(o.text));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

// ---------------------------------------------------------------- text forms

bool TXMLHelper::TryStrToInt(const QString& text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool neg = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        neg = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;
    const int base = hex ? 16 : 10;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (neg ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t mag = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0 || d >= base)
            return false;
        mag = mag * base + static_cast<uint64_t>(d);
        if (mag > limit)
            return false;
    }
    // Hexadecimal texts are 32-bit patterns ("$FFFFFFFF" is -1).
    uint32_t bits = static_cast<uint32_t>(mag);
    if (neg)
        bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
}

QDateTime TXMLHelper::DefaultDateTime()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0));
}

QString TXMLHelper::DateTimeToText(const QDateTime& value)
{
    const QDateTime dt = value.isValid() ? value : DefaultDateTime();
    return QLocale::c().toString(dt, QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

bool TXMLHelper::TryTextToDateTime(const QString& text, QDateTime& value)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([0-9]{1,2})-([0-9]{1,2})-([0-9]{4})"
        "(?:\\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return false;
    value = QDateTime(date, time);
    return value.isValid();
}

// ---------------------------------------------------------------- writing

void TXMLHelper::AddNewStringValue(QDomElement element, const QString& name, const QString& text)
{
    QDomDocument doc = element.ownerDocument();
    QDomElement child = doc.createElement(name);
    const QString safe = xmlSafe(text);
    if (!safe.isEmpty())
        child.appendChild(doc.createTextNode(safe));
    element.appendChild(child);
}

void TXMLHelper::AddNewIntegerValue(QDomElement element, const QString& name, int value)
{
    AddNewStringValue(element, name, QString::number(value));
}

void TXMLHelper::AddNewDoubleValue(QDomElement element, const QString& name, double value)
{
    AddNewStringValue(element, name, formatGeneral(value, kXmlDecimal));
}

void TXMLHelper::AddNewBooleanValue(QDomElement element, const QString& name, bool value)
{
    AddNewStringValue(element, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void TXMLHelper::AddNewDateTimeValue(QDomElement element, const QString& name, const QDateTime& value)
{
    AddNewStringValue(element, name, DateTimeToText(value));
}

void TXMLHelper::AddStringAttribute(QDomElement element, const QString& name, const QString& text)
{
    element.setAttribute(name, xmlSafe(text));
}

void TXMLHelper::AddIntegerAttribute(QDomElement element, const QString& name, int value)
{
    element.setAttribute(name, QString::number(value));
}

// ---------------------------------------------------------------- reading

QString TXMLHelper::ReadStringValue(const QDomElement& element, const QString& name)
{
    return childText(element, name);
}

int TXMLHelper::ReadIntegerValue(const QDomElement& element, const QString& name)
{
    int v = 0;
    return TryStrToInt(childText(element, name), v) ? v : 0;
}

double TXMLHelper::ReadDoubleValue(const QDomElement& element, const QString& name)
{
    return textToDouble(childText(element, name));
}

double TXMLHelper::ReadDoubleValue(const QDomElement& element)
{
    return textToDouble(element.text());
}

bool TXMLHelper::ReadBooleanValue(const QDomElement& element, const QString& name)
{
    return childText(element, name) == QLatin1String("true");
}

QDateTime TXMLHelper::ReadDateTimeValue(const QDomElement& element, const QString& name)
{
    QDateTime v;
    return TryTextToDateTime(childText(element, name), v) ? v : DefaultDateTime();
}

QString TXMLHelper::ReadStringAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name);
}

int TXMLHelper::ReadIntegerAttribute(const QDomElement& element, const QString& name)
{
    if (!element.hasAttribute(name))
        return 0;
    const QString text = element.attribute(name);
    int v = 0;
    if (!TryStrToInt(text, v))
        throw XMLConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return v;
}

// ---------------------------------------------------------------- documents

QDomElement TXMLFileHelper::BeginSaveToStream(const QString& rootName)
{
    m_doc = QDomDocument();
    m_doc.appendChild(m_doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-16\"")));
    QDomElement root = m_doc.createElement(rootName);
    m_doc.appendChild(root);
    return root;
}

QByteArray TXMLFileHelper::Serialise(const QDomDocument& doc)
{
    const QString text = doc.toString(2);
    QByteArray out(2 + 2 * text.size(), Qt::Uninitialized);
    out[0] = char(0xFF);
    out[1] = char(0xFE);
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data() + 2);
    return out;
}

std::unique_ptr<QBuffer> TXMLFileHelper::EndSaveToStream()
{
    auto stream = std::make_unique<QBuffer>();
    if (!m_doc.isNull())
        stream->setData(Serialise(m_doc));
    stream->open(QIODevice::ReadWrite);
    m_doc = QDomDocument();
    return stream;
}

bool TXMLFileHelper::EndSaveToFile(const QString& path)
{
    if (m_doc.isNull())
        return false;
    const std::unique_ptr<QBuffer> stream = EndSaveToStream();
    TZYLMeasurementFile file;
    file.Add(stream.get());
    return file.SaveToFile(path);
}

QDomElement TXMLFileHelper::LoadFromFile(const QString& path, const QString& kind)
{
    m_doc = QDomDocument();
    QBuffer stream;
    TZYLMeasurementFile file;
    file.SetKindText(kind);
    file.Add(&stream);
    if (!file.LoadFromFile(path)) {
        // The container's reason stays recorded for the reader's message.
        const TReadRefusal refusal = TakeReadRefusal();
        PutReadRefusal(refusal);
        m_loadError = refusal.reason.isEmpty() ? QStringLiteral("the file could not be read") : refusal.reason;
        return {};
    }
    return LoadFromStream(&stream, QStringLiteral("File"));
}

QDomElement TXMLFileHelper::LoadFromStream(QIODevice* stream, const QString& rootName)
{
    m_doc = QDomDocument();
    m_loadError.clear();
    if (!stream) {
        m_loadError = QStringLiteral("there is no document");
        return {};
    }
    QByteArray bytes;
    if (auto* b = qobject_cast<QBuffer*>(stream)) {
        bytes = b->data();
        if (b->isOpen())
            b->seek(0);
    } else {
        if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly)) {
            m_loadError = stream->errorString();
            return {};
        }
        if (!stream->seek(0)) {
            m_loadError = stream->errorString();
            return {};
        }
        bytes = stream->readAll();
    }
    if (bytes.isEmpty()) {
        m_loadError = QStringLiteral("the document is empty");
        return {};
    }
    // QDomDocument never fetches external entities or DTDs.
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, false, &error, &line, &column)) {
        m_loadError = QStringLiteral("the document is no XML (line %1, column %2: %3)").arg(line).arg(column).arg(error);
        return {};
    }
    restoreWhitespaceTexts(doc, bytes);
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != rootName) {
        m_loadError = root.isNull() ? QStringLiteral("the document has no root element")
                                    : QStringLiteral("the document's root element is \"%1\", not \"%2\"")
                                          .arg(root.tagName(), rootName);
        return {};
    }
    m_doc = doc;
    return root;
}

} // namespace zyl
