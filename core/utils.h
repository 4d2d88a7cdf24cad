#pragma once
// Small stateless helpers: tolerant comparison of doubles, decimal rounding,
// the next free numbered file name, durations as text, elevation, linear
// interpolation and the per-user application-data folder.

#include <QtCore/QString>

#include <cstdint>

namespace zyl {

enum class TDoubleRelationship : int {
    LessThanValue,
    LessOrEqualValue,
    EqualsValue,
    GreaterThanValue,
    GreaterOrEqual
};

namespace UtilsUnit {

// A plain (x, y) pair of doubles. Not the point record of the continuous tests.
struct TDoublePoint {
    double X = 0.0;
    double Y = 0.0;

    TDoublePoint() = default;
    TDoublePoint(const TDoublePoint& other) = default;
    TDoublePoint(double x, double y) : X(x), Y(y) {}
    TDoublePoint& operator=(const TDoublePoint& other) = default;
};

} // namespace UtilsUnit

class TUtils {
public:
    TUtils() = delete;

    // Compares a with b; the two count as equal when they differ by at most
    // max(1e-12, 1e-12 x min(|a|, |b|)). Any relationship with a NaN is false.
    static bool CompareDoubleValues(double a, double b, TDoubleRelationship rel);

    // v rounded to `decimals` decimal places (0..9), a value exactly halfway
    // going to the even multiple. "Exactly halfway" is judged on the shortest
    // decimal text of v, so 0.00015 counts as 0.00015 and not as the binary
    // value just below it. NaN and infinities are returned as they are.
    static double RoundHalfEven(double v, int decimals);

    // A name under which "save" writes without overwriting anything.
    // Returns `fullPath` itself when nothing of that name exists; otherwise
    // the first of <folder>/<name>_1<.ext> ... <folder>/<name>_1000<.ext>
    // (same folder as `fullPath`, '/' separated; relative stays relative)
    // that does not exist. A dangling symbolic link counts as existing.
    // Returns an EMPTY string when all 1000 are taken or `fullPath` names no
    // file (empty, or ends with '/'): callers must treat that as a failure.
    // The extension is the part of the file name from its last '.', unless
    // that dot starts the name (".profile" has none).
    static QString GetIncrementedFileName(const QString& fullPath);

    // "hh:mm:ss.zzz"; the hours grow past two digits (100 h -> "100:00:00.000").
    static QString MsTimeToStr(std::uint32_t milliseconds);

    // True when the process runs with root rights (effective user id 0).
    static bool RunningAsAdmin();
};

class TInterpolator {
public:
    TInterpolator() = delete;

    // y of the line through p0 and p1 at x; 0 when |p1.X - p0.X| <= 1e-16.
    static double LinearInterpolation(const UtilsUnit::TDoublePoint& p0,
                                      const UtilsUnit::TDoublePoint& p1, double x);
};

class TAppDataHelper {
public:
    TAppDataHelper() = delete;

    // The per-user local application-data folder (~/.local/share on Linux),
    // without a trailing '/'. Empty when the system has none: callers must not
    // build paths on an empty result.
    static QString GetAppDataFolderPath();

    // The program's own folder inside it: <app data>/ZYL_Software (settings,
    // tolerance-limit file, old machine list). Empty when the app-data folder
    // is unknown. Not created here.
    static QString programDataFolder();

    // Creates programDataFolder() when missing; false when it is unknown or
    // cannot be created.
    static bool ensureProgramDataFolder();
};

} // namespace zyl
