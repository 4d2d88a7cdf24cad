#pragma once
// The bytes of a data file built field by field from the file layouts,
// independent of the program's writers: the machine-data header, counts,
// passes of points and blocks, little-endian.

#include "core/datamodel.h"
#include "core/lestream.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace zyl::testsupport {

class TFileBytes {
public:
    TFileBytes() : m_buf(&m_data), m_w(m_buf) { m_buf.open(QIODevice::WriteOnly); }
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;
    LEWriter& w() { return m_w; }
    QByteArray data() const { return m_data; }
    int size() const { return int(m_data.size()); }

    // Version-3 header: 18 strings, int32 byte count + UTF-16LE.
    TFileBytes& header(const QString& dane, const QString& nazwa = QStringLiteral("Maszyna ł"))
    {
        const QString fields[18] = {QStringLiteral("MACHINE_DATA_NEW_VERSION_V3"),
                                    dane,
                                    nazwa,
                                    QStringLiteral("SN-1"),
                                    QStringLiteral("Op"),
                                    QStringLiteral("Firma"),
                                    QStringLiteral("2024/01/02 10:11:12"),
                                    QStringLiteral("X"),
                                    QStringLiteral("20.1 °C"),
                                    QStringLiteral("20.2 °C"),
                                    QStringLiteral("45%"),
                                    QStringLiteral("1013.2 hPa"),
                                    QStringLiteral("20.00 °C"),
                                    QStringLiteral("uwaga 1"),
                                    QString(),
                                    QStringLiteral("uwaga 3"),
                                    QString(),
                                    QString()};
        for (const QString& f : fields)
            string(f);
        return *this;
    }
    TFileBytes& string(const QString& s)
    {
        m_w.writeI32(int32_t(s.size() * 2));
        for (QChar c : s) {
            m_w.writeU8(uint8_t(c.unicode() & 0xFF));
            m_w.writeU8(uint8_t(c.unicode() >> 8));
        }
        return *this;
    }
    TFileBytes& i32(int32_t v)
    {
        m_w.writeI32(v);
        return *this;
    }
    TFileBytes& u8(uint8_t v)
    {
        m_w.writeU8(v);
        return *this;
    }
    TFileBytes& raw(const QByteArray& b)
    {
        m_w.writeBytes(b);
        return *this;
    }
    // A pass of `n` points `step` apart: count, then Dystans, Xa, Xr of each.
    TFileBytes& pass(int n, double step)
    {
        m_w.writeI32(n);
        for (int i = 0; i < n; ++i) {
            m_w.writeF64(i * step);
            m_w.writeF64(1.5 * i);
            m_w.writeF64(-0.5 * i);
        }
        return *this;
    }
    TFileBytes& runs(int count, int points)
    {
        m_w.writeI32(count);
        for (int r = 0; r < count; ++r)
            pass(points, 10.0);
        return *this;
    }
    // The points as given: count, then Dystans, Xa, Xr of each.
    TFileBytes& list(std::initializer_list<TP> points)
    {
        m_w.writeI32(int32_t(points.size()));
        for (const TP& p : points) {
            m_w.writeF64(p.Dystans);
            m_w.writeF64(p.Xa);
            m_w.writeF64(p.Xr);
        }
        return *this;
    }
    // `n` doubles 0, 0.25, 0.5, ... after their count.
    TFileBytes& doubles(int n)
    {
        m_w.writeI32(n);
        for (int i = 0; i < n; ++i)
            m_w.writeF64(0.25 * i);
        return *this;
    }
    TFileBytes& doubles(std::initializer_list<double> v)
    {
        m_w.writeI32(int32_t(v.size()));
        for (double d : v)
            m_w.writeF64(d);
        return *this;
    }
    // Comment block: length byte, Windows-1250 text, padding to 256 bytes
    // (zeros, as our writers leave it, unless `padding` is given).
    TFileBytes& comment(const QByteArray& text, int lengthByte = -1, const QByteArray& padding = {})
    {
        QByteArray block(256, '\0');
        block[0] = char(lengthByte < 0 ? text.size() : lengthByte);
        std::memcpy(block.data() + 1, text.constData(), size_t(text.size()));
        for (qsizetype i = 1 + text.size(), j = 0; i < block.size() && !padding.isEmpty(); ++i, ++j)
            block[i] = padding[j % padding.size()];
        return raw(block);
    }

private:
    QByteArray m_data;
    QBuffer m_buf;
    LEWriter m_w;
};

} // namespace zyl::testsupport
