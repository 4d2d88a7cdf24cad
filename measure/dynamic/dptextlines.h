#pragma once
// Line-by-line text files of the continuous tests' exports: CR LF line ends,
// numbers with a chosen decimal separator, the 8-bit code page. Internal to
// measure/dynamic.

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QString>

#include <cstddef>
#include <functional>

namespace zyl::dptext {

// The separator as it goes into the file.
class TNumberText {
public:
    explicit TNumberText(QChar separator);
    // v with `decimals` decimals ("%.Nf", no sign when it rounds to zero);
    // "NAN", "INF", "-INF" when not finite.
    void fixed(QByteArray& out, double v, int decimals) const;
    // Up to 15 significant digits, exponent form outside 0.00001 .. 10^15.
    void general(QByteArray& out, double v) const;

private:
    void appendNumber(QByteArray& out, const char* text, int length) const;
    QByteArray m_separator;
};

// Writes `count` lines, line i appended by `line(i, out)`; false on any
// failure (logged under `place`), and then the file that was there stays.
bool WriteLines(const QString& path, std::size_t count,
                const std::function<void(std::size_t, QByteArray&)>& line, const char* place);

} // namespace zyl::dptext
