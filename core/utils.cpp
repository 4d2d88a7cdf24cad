#include "core/utils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unistd.h>

namespace zyl {

namespace {

// -1, 0 or +1; the caller has excluded NaN.
int compareWithTolerance(double a, double b)
{
    if (a == b)
        return 0;
    // With an infinity the tolerance below would itself be infinite and make
    // +inf equal to -inf.
    if (!std::isinf(a) && !std::isinf(b)) {
        const double eps = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
        if (std::fabs(a - b) <= eps)
            return 0;
    }
    return a < b ? -1 : 1;
}

bool pathTaken(const QString& path)
{
    const QFileInfo fi(path);
    // exists() follows links: a dangling link would let a save write through it.
    return fi.exists() || fi.isSymLink();
}

} // namespace

bool TUtils::CompareDoubleValues(double a, double b, TDoubleRelationship rel)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    const int c = compareWithTolerance(a, b);
    switch (rel) {
    case TDoubleRelationship::LessThanValue:
        return c < 0;
    case TDoubleRelationship::LessOrEqualValue:
        return c <= 0;
    case TDoubleRelationship::EqualsValue:
        return c == 0;
    case TDoubleRelationship::GreaterThanValue:
        return c > 0;
    case TDoubleRelationship::GreaterOrEqual:
        return c >= 0;
    }
    return false;
}

double TUtils::RoundHalfEven(double v, int decimals)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (!std::isfinite(v))
        return v;
    decimals = std::clamp(decimals, 0, 9);
    const double scale = kPow10[decimals];
    // Past 2^52 units of the last decimal a double holds no finer fraction.
    if (std::fabs(v) * scale >= 4503599627370496.0)
        return v;

    // Shortest text that reads back as v: "d.ddde-05".
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ec != std::errc())
        return v;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int nDigits = 0;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && nDigits < int(sizeof digits))
            digits[nDigits++] = *p;
    }
    int exponent = 0;
    if (p < res.ptr && *p == 'e')
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);

    // digits[0] has weight 10^exponent; keep those with weight >= 10^-decimals.
    const int keep = exponent + 1 + decimals;
    std::uint64_t k = 0;
    for (int i = 0; i < keep; ++i)
        k = k * 10 + std::uint64_t(i < nDigits ? digits[i] - '0' : 0);
    const int next = (keep >= 0 && keep < nDigits) ? digits[keep] - '0' : 0;
    bool beyond = false;
    for (int i = std::max(keep + 1, 0); i < nDigits; ++i)
        beyond = beyond || digits[i] != '0';
    if (next > 5 || (next == 5 && (beyond || (k & 1u))))
        ++k;
    if (k == 0)
        return 0.0;
    const double r = double(k) / scale;
    return negative ? -r : r;
}

QString TUtils::GetIncrementedFileName(const QString& fullPath)
{
    const qsizetype slash = fullPath.lastIndexOf(u'/');
    const QString folder = fullPath.left(slash + 1);  // "" or ending with '/'
    const QString fileName = fullPath.mid(slash + 1);
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..")
        return {};
    if (!pathTaken(fullPath))
        return fullPath;

    qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        dot = fileName.size();
    const QString base = fileName.left(dot);
    const QString ext = fileName.mid(dot);
    for (int i = 1; i <= 1000; ++i) {
        const QString candidate = folder + base + u'_' + QString::number(i) + ext;
        if (!pathTaken(candidate))
            return candidate;
    }
    return {};
}

QString TUtils::MsTimeToStr(std::uint32_t milliseconds)
{
    const unsigned h = milliseconds / 3600000u;
    const unsigned rest = milliseconds % 3600000u;
    return QString::asprintf("%.2u:%.2u:%.2u.%.3u", h, rest / 60000u, (rest % 60000u) / 1000u,
                             rest % 1000u);
}

bool TUtils::RunningAsAdmin()
{
    return ::geteuid() == 0;
}

double TInterpolator::LinearInterpolation(const UtilsUnit::TDoublePoint& p0,
                                          const UtilsUnit::TDoublePoint& p1, double x)
{
    const double dx = p1.X - p0.X;
    if (std::fabs(dx) <= 1e-16)
        return 0.0;
    return p0.Y + (p1.Y - p0.Y) * (x - p0.X) / dx;
}

QString TAppDataHelper::GetAppDataFolderPath()
{
    const QString loc = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (loc.isEmpty())
        return {};
    QString clean = QDir::cleanPath(loc);
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean;
}

QString TAppDataHelper::programDataFolder()
{
    const QString base = GetAppDataFolderPath();
    if (base.isEmpty())
        return {};
    if (base.endsWith(u'/'))
        return base + u"ZYL_Software";
    return base + u"/ZYL_Software";
}

bool TAppDataHelper::ensureProgramDataFolder()
{
    const QString folder = programDataFolder();
    return !folder.isEmpty() && QDir().mkpath(folder);
}

} // namespace zyl
