#pragma once
// A pass stream of the data model written field by field, independent of the
// model's own writer: count, then per point three doubles.

#include "core/lestream.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <cstdint>

namespace zyl::testsupport {

inline QByteArray passBytes(std::int32_t count, int points, double base)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    LEWriter w(buf);
    w.writeI32(count);
    for (int i = 0; i < points; ++i) {
        w.writeF64(base + i);
        w.writeF64(-i);
        w.writeF64(i * 0.5);
    }
    return data;
}

} // namespace zyl::testsupport
