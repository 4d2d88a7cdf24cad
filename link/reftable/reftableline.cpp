#include "link/reftable/reftableline.h"

#include <algorithm>
#include <cstring>

namespace zyl {

namespace {

bool isDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void TReferenceLineBuffer::commit(int n)
{
    m_count += std::clamp(n, 0, freeSpace());
}

int TReferenceLineBuffer::append(const std::uint8_t* data, int n)
{
    const int take = std::clamp(n, 0, freeSpace());
    if (take > 0)
        std::memcpy(m_buf + m_count, data, std::size_t(take));
    m_count += take;
    return take;
}

int TReferenceLineBuffer::takeLine(const std::uint8_t* p, int n, int& step)
{
    step = -1;
    for (int c = 1; c + 1 < n; ++c) {
        if (p[c] != '\r' || p[c + 1] != '\n')
            continue;
        // Shorter than its two type characters: ended here, not at the
        // next line's CR LF.
        if (c < 2)
            return c + 2;
        // Type 1 ("01") with three decimal digits after the type, just
        // before the CR: the step reached. Anything else is read and ignored.
        if (p[0] == '0' && p[1] == '1' && c >= 5 && isDigit(p[c - 3]) && isDigit(p[c - 2]) && isDigit(p[c - 1])) {
            const int v = 100 * (p[c - 3] - '0') + 10 * (p[c - 2] - '0') + (p[c - 1] - '0');
            if (v < Steps)
                step = v;
        }
        return c + 2;
    }
    return n > LongestLine ? 1 : 0;
}

void TReferenceLineBuffer::decode(const TStepSink& sink)
{
    int p = 0;
    while (p < m_count) {
        if (m_buf[p] != '0' && m_buf[p] != '1') {
            ++p;
            continue;
        }
        int step = -1;
        const int used = takeLine(m_buf + p, m_count - p, step);
        if (used == 0)
            break;
        if (step >= 0 && sink)
            sink(step);
        p += used;
    }
    if (p > 0) {
        std::memmove(m_buf, m_buf + p, std::size_t(m_count - p));
        m_count -= p;
    }
}

} // namespace zyl
