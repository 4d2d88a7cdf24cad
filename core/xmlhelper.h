#pragma once
// XML documents of the stored formats: typed values as child elements and
// attributes, documents serialised as UTF-16LE (with BOM) into a buffer or
// into a one-stream container file.
//
// Doubles are always written and read with '.' as the decimal separator; the
// program-wide separator is never touched.

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <memory>
#include <stdexcept>

namespace zyl {

// An attribute that should hold an integer holds something else.
class XMLConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TXMLHelper {
public:
    static void AddNewStringValue(QDomElement element, const QString& name, const QString& text);
    static void AddNewIntegerValue(QDomElement element, const QString& name, int value);
    static void AddNewDoubleValue(QDomElement element, const QString& name, double value);
    static void AddNewBooleanValue(QDomElement element, const QString& name, bool value);
    static void AddNewDateTimeValue(QDomElement element, const QString& name, const QDateTime& value);
    static void AddStringAttribute(QDomElement element, const QString& name, const QString& text);
    static void AddIntegerAttribute(QDomElement element, const QString& name, int value);

    // Reads of child elements never throw; a missing child reads as empty
    // text, an unreadable text gives the type's default.
    static QString ReadStringValue(const QDomElement& element, const QString& name);
    static int ReadIntegerValue(const QDomElement& element, const QString& name);
    static double ReadDoubleValue(const QDomElement& element, const QString& name);
    static double ReadDoubleValue(const QDomElement& element);
    static bool ReadBooleanValue(const QDomElement& element, const QString& name);
    // 1900-01-01 00:00:00 when missing or unreadable.
    static QDateTime ReadDateTimeValue(const QDomElement& element, const QString& name);
    static QString ReadStringAttribute(const QDomElement& element, const QString& name);
    // 0 when missing; throws XMLConvertError when the text is not an integer.
    static int ReadIntegerAttribute(const QDomElement& element, const QString& name);

    // Text forms, shared with callers that hold values outside elements.
    // Integer: optional blanks before, optional sign, decimal digits or
    // hexadecimal after "$" or "0x"; 32-bit range (hexadecimal up to
    // FFFFFFFF, taken as the 32-bit pattern).
    static bool TryStrToInt(const QString& text, int& value);
    static QString DateTimeToText(const QDateTime& value);
    // "dd-mm-yyyy hh:mm:ss"; one-digit fields, a missing time or missing
    // seconds are accepted.
    static bool TryTextToDateTime(const QString& text, QDateTime& value);
    static QDateTime DefaultDateTime();
};

class TXMLFileHelper {
public:
    // Builds a new document with the given root and returns the root.
    QDomElement BeginSaveToStream(const QString& rootName);
    QDomElement BeginSaveToFile() { return BeginSaveToStream(QStringLiteral("File")); }

    // Serialises the current document (UTF-16LE with BOM, indented) into a
    // new open buffer positioned at 0 and releases the document.
    std::unique_ptr<QBuffer> EndSaveToStream();
    // Serialises the document into a container file holding that one
    // stream. Returns whether the file was written.
    bool EndSaveToFile(const QString& path);

    // Root "File" of a container file holding exactly one stream; null on
    // any failure. `kind` names what the file is in a refusal's reason ("a
    // tolerance-limit file"); empty: a measurement file.
    QDomElement LoadFromFile(const QString& path, const QString& kind = {});
    // Root of the given name; null for a nil or empty stream, a parse error
    // or another root.
    QDomElement LoadFromStream(QIODevice* stream, const QString& rootName);

    // The document built or parsed last (null before).
    const QDomDocument& Document() const { return m_doc; }
    // Why the last load gave no root; empty after one that gave a root.
    const QString& LoadError() const { return m_loadError; }

    // Serialised form of a document as this helper writes it.
    static QByteArray Serialise(const QDomDocument& doc);

private:
    QDomDocument m_doc;
    QString m_loadError;
};

} // namespace zyl
