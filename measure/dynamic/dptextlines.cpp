/*
 * Builds 8-bit text lines with numbers in a chosen decimal separator and writes them out through
 * SaveFileWhole. The number methods format with a point and hand the text to appendNumber, which
 * puts the separator in. WriteLines asks its callback for one line at a time and flushes in
 * chunks, so the whole text is never held in memory at once.
 */
#include "measure/dynamic/dptextlines.h"

#include "core/inidoc.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "measure/log.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace zyl::dptext {

TNumberText::TNumberText(QChar separator)
    : m_separator(separator == QLatin1Char('.') ? QByteArray(".")
                                                : EncodeWindows1250(QString(separator)))
{
}

void TNumberText::appendNumber(QByteArray& out, const char* text, int length) const
{
    for (int i = 0; i < length; ++i) {
        if (text[i] == '.')
            out.append(m_separator);
        else
            out.append(text[i]);
    }
}

void TNumberText::fixed(QByteArray& out, double v, int decimals) const
{
    if (!std::isfinite(v)) {
        out.append(std::isnan(v) ? "NAN" : v > 0 ? "INF" : "-INF");
        return;
    }
    char buf[400]; // the largest double has 309 integer digits
    // snprintf returns the length the full text would have had, so it is capped at the 399
    // characters that fit in buf; a negative result means failure and nothing is appended.
    const int n = std::min(std::snprintf(buf, sizeof buf, "%.*f", decimals, v), int(sizeof buf) - 1);
    if (n <= 0)
        return;
    // A value that rounds to zero is written without a sign.
    const char* text = buf;
    // With two decimals, -0.004 prints as "-0.00": n is 5 and the four characters after the sign
    // are zeros or points, so the sign is skipped.
    if (buf[0] == '-' && std::strspn(buf + 1, "0.") == std::size_t(n - 1))
        ++text;
    appendNumber(out, text, int(n - (text - buf)));
}

void TNumberText::general(QByteArray& out, double v) const
{
    const QByteArray text = formatGeneral(v, QLatin1Char('.')).toLatin1();
    appendNumber(out, text.constData(), int(text.size()));
}

bool WriteLines(const QString& path, std::size_t count,
                const std::function<void(std::size_t, QByteArray&)>& line, const char* place)
{
    try {
        return SaveFileWhole(path, [&](QIODevice& file) {
        constexpr qsizetype kChunk = 1 << 20;
        QByteArray chunk;
        chunk.reserve(kChunk + 512);
        for (std::size_t i = 0; i < count; ++i) {
            line(i, chunk);
            chunk.append("\r\n", 2);
            if (chunk.size() >= kChunk) {
                if (file.write(chunk) != chunk.size())
                    return false;
                chunk.clear();
            }
        }
        // Writes the remainder under one chunk; a count of 0 leaves nothing to write and still
        // counts as success.
        return chunk.isEmpty() || file.write(chunk) == chunk.size();
        }).ok;
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), place, e);
        return false;
    }
}

} // namespace zyl::dptext
