#include "measure/paths/pathgenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zyl {

// ---------------------------------------------------------------- numbers

long long PathRound(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::llround(v * 1000.0);
}

namespace {

// Writes `thousandths` back to front ending at `end`; returns the first
// character.
char16_t* writeThousandths(char16_t* end, long long thousandths)
{
    const bool negative = thousandths < 0;
    unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(thousandths)
                                    : static_cast<unsigned long long>(thousandths);
    char16_t* p = end;
    for (int i = 0; i < 3; ++i) {
        *--p = char16_t(u'0' + a % 10);
        a /= 10;
    }
    *--p = u'.';
    do {
        *--p = char16_t(u'0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative)
        *--p = u'-';
    return p;
}

} // namespace

QString PathThousandths(long long thousandths)
{
    char16_t buffer[32];
    const char16_t* p = writeThousandths(buffer + 32, thousandths);
    return QString(reinterpret_cast<const QChar*>(p), buffer + 32 - p);
}

void AppendPathThousandths(QString& s, long long thousandths)
{
    char16_t buffer[32];
    const char16_t* p = writeThousandths(buffer + 32, thousandths);
    s.append(reinterpret_cast<const QChar*>(p), buffer + 32 - p);
}

QString PathLength(double v)
{
    return PathThousandths(PathRound(v));
}

QString PathAxisAddress(const QString& name)
{
    if (!name.isEmpty() && name.back().isDigit() && name.back().unicode() < 128)
        return name + u'=';
    return name;
}

// ---------------------------------------------------------------- comments

TPathLine& TPathLine::operator<<(QLatin1String text)
{
    for (char c : text)
        m_text.append(char16_t(static_cast<unsigned char>(c)));
    return *this;
}

TPathLine& TPathLine::thousandths(long long t)
{
    char16_t buffer[32];
    const char16_t* p = writeThousandths(buffer + 32, t);
    m_text.append(p, buffer + 32 - p);
    return *this;
}

TPathLine& TPathLine::number(long long n)
{
    char16_t buffer[24];
    char16_t* p = buffer + 24;
    do {
        *--p = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    m_text.append(p, buffer + 24 - p);
    return *this;
}

void TPathComment::appendTo(TPathLine& line) const
{
    if (point <= 0) {
        line << text;
        return;
    }
    line << u'P';
    line.number(point);
    line << QLatin1String(" - Cycle ");
    line.number(cycle);
}

QString TPathComment::toString() const
{
    TPathLine l;
    appendTo(l);
    return l.str();
}

// ---------------------------------------------------------------- axes

void TCNCDynamicAxisConfig::Init()
{
    Sign = StartPoint > EndPoint ? -1 : 1;
    Step = std::fabs(EndPoint - StartPoint);
}

// ---------------------------------------------------------------- generator

TBaseCNCPathGenerator::TBaseCNCPathGenerator() = default;
TBaseCNCPathGenerator::~TBaseCNCPathGenerator() = default;

long long TBaseCNCPathGenerator::TCarry::move(double value)
{
    wanted += value;
    const long long target = PathRound(wanted);
    const long long increment = target - written;
    written = target;
    return increment;
}

void TBaseCNCPathGenerator::Generate()
{
    FHeader.clear();
    FData.clear();
    FFooter.clear();
    m_axis = {};
    m_axis1 = {};
    m_axis2 = {};
    m_compensation = {};
    InitCalculation();
    Calc2DClearance();
    FDwellCommand = DwellCommand();
    // Room for the moves and their dwells (at most three lines a move).
    FData.reserve(qsizetype(std::min(moveCount(), 4'000'000LL) * 3));
    PreProcessing();
    CreateHeader();
    CreateData();
    CreateFooter();
    PostProcessing();
}

void TBaseCNCPathGenerator::InitCalculation()
{
    FSign = FStartPoint > FEndPoint ? -1 : 1;
    FStep = std::fabs(FStep);
    FDistance = std::fabs(FEndPoint - FStartPoint);
    // The whole number of steps; a count beyond int (or no number at all)
    // is no path, which the dialogs refuse long before.
    const double whole = FStep == 0.0 ? 0.0 : std::trunc(FDistance / FStep);
    FStepCount = whole >= 0.0 && whole < 1e9 ? int(whole) : 0;
    FRestOfDistance = FDistance - FStepCount * FStep;
    FCorrectLastPoint = std::fabs(FRestOfDistance) > 0.001;
    if (FCorrectLastPoint)
        ++FStepCount;
    FDigits = 3;
    if (FOffAxisMeasurement) {
        // The readings stay as given (the fit moves only the base point), so
        // every Generate fits the same curve.
        FOffAxisAxis1.SetDigits(3);
        FOffAxisAxis1.Init();
        FOffAxisAxis1.ChangeStartPoint(FStartPoint - FOffAxisAxis1.RotationAxisValue());
    }
    FAxis1.Init();
    FAxis2.Init();
    FAxis3.Init();
}

void TBaseCNCPathGenerator::Calc2DClearance()
{
    FAlfa2D = std::atan2(FAxis2.EndPoint - FAxis2.StartPoint, FAxis1.EndPoint - FAxis1.StartPoint);
}

QString TBaseCNCPathGenerator::GetTotalDistance() const
{
    return PathLength(FClearance * 2.0 + FDistance) + QStringLiteral(" mm");
}

QString TBaseCNCPathGenerator::OffAxisBasePoint() const
{
    if (!FOffAxisMeasurement)
        return {};
    return FOffAxisAxis1.OffAxisCompensationAxisName() + PathLength(FOffAxisAxis1.BasePoint());
}

QString TBaseCNCPathGenerator::StartPosition2D(const QString& separator) const
{
    return A1() + v(FAxis1.StartPoint) + separator + A2() + v(FAxis2.StartPoint);
}

QString TBaseCNCPathGenerator::StartPosition1D(bool withOffAxis) const
{
    QString s = FAxisName + v(FStartPoint);
    if (withOffAxis && FOffAxisMeasurement)
        s += u' ' + OffAxisBasePoint();
    return s;
}

void TBaseCNCPathGenerator::AppendOffAxisMove(TPathLine& l, QStringView separator, double value)
{
    if (!FOffAxisMeasurement)
        return;
    const double increment = FOffAxisAxis1.CalculateOffAxisCompensationPoint(value);
    l << separator << FOffAxisAxis1.OffAxisCompensationAxisName();
    l.thousandths(m_compensation.move(increment));
}

void TBaseCNCPathGenerator::AppendDwell(TPathLine& l, QStringView opening, const TPathComment& comment,
                                        QStringView closing) const
{
    l << FDwellCommand;
    if (!FAddComments || comment.isEmpty())
        return;
    l << opening;
    comment.appendTo(l);
    l << closing;
}

QString TBaseCNCPathGenerator::DwellLine(QStringView opening, const TPathComment& comment, QStringView closing) const
{
    if (!FAddComments || comment.isEmpty())
        return FDwellCommand;
    TPathLine l;
    AppendDwell(l, opening, comment, closing);
    return l.str();
}

void TBaseCNCPathGenerator::AppendMove2D(TPathLine& l, double value1, QStringView middle, double value2) const
{
    l << A1();
    AppendValue(l, value1);
    l << middle << A2();
    AppendValue(l, value2);
}

long long TBaseCNCPathGenerator::moveCount() const
{
    const long long n = FStepCount;
    const long long N = std::max(FSeriesCount, 0);
    const long long clearance = FClearance != 0.0 ? 2 : 0;
    switch (FPositionigMethod) {
    case _pm_linear:
        return N * (clearance + n + (FUnidirectional ? 1 : clearance + n));
    case _pm_pendulum:
        return 2 + (n + 1) * (1 + 2 * N + 2 * std::max(N - 1, 0LL));
    case _pm_pilgirm:
        return (n + 2) * 2 * N + n + 1;
    default:
        return 6 * N;
    }
}

void TBaseCNCPathGenerator::line(const TPathComment& comment, double value)
{
    AddLine(comment, double(m_axis.move(value)) / 1000.0);
}

void TBaseCNCPathGenerator::line2D(const TPathComment& comment, double value1, double value2)
{
    AddLine2D(comment, double(m_axis1.move(value1)) / 1000.0, double(m_axis2.move(value2)) / 1000.0);
}

double TBaseCNCPathGenerator::stepOf(int k) const
{
    return FCorrectLastPoint && k == FStepCount ? FRestOfDistance : FStep;
}

namespace {

const TPathComment kClearance{QStringLiteral("clearance")};
const TPathComment kNone;

TPathComment point(int k, int cycle)
{
    return TPathComment{QString(), k, cycle};
}

} // namespace

void TBaseCNCPathGenerator::CreateData()
{
    switch (FPositionigMethod) {
    case _pm_linear:
        CreateLinearData();
        break;
    case _pm_pendulum:
        CreatePendulumData();
        break;
    case _pm_pilgirm:
        CreatePilgrimData();
        break;
    case _pm_linear_dynamic:
        CreateLinearDynamicData();
        break;
    case _pm_linear_dynamic2D:
        CreateLinearDynamic2DData();
        break;
    }
}

void TBaseCNCPathGenerator::CreateLinearData()
{
    const double S = FSign;
    const double C = FClearance;
    const int n = FStepCount;
    for (int c = 1; c <= FSeriesCount; ++c) {
        if (C != 0.0) {
            line(kClearance, -S * C);
            line(point(1, c), S * C);
        }
        for (int k = 1; k <= n; ++k)
            line(point(k + 1, c), S * stepOf(k));
        if (FUnidirectional) {
            const double back = FCorrectLastPoint ? (n - 1) * FStep + FRestOfDistance : FStep * n;
            line(TPathComment{QStringLiteral("go to start position")}, -S * back);
            continue;
        }
        if (C != 0.0) {
            line(kClearance, S * C);
            line(point(n + 1, c), -S * C);
        }
        for (int k = n; k >= 1; --k)
            line(point(k, c), -S * stepOf(k));
    }
}

void TBaseCNCPathGenerator::CreatePendulumData()
{
    const double S = FSign;
    const double C = FClearance;
    const int n = FStepCount;
    const int N = FSeriesCount;
    line(kClearance, -S * C);
    for (int k = 1; k <= n + 1; ++k) {
        const double approach = k == 1 ? C : (k == n + 1 && FCorrectLastPoint ? FRestOfDistance : FStep);
        line(point(k, 1), S * approach);
        for (int j = 1; j <= N; ++j) {
            line(kNone, S * C);
            line(point(k, j), -S * C);
            if (j < N) {
                line(kNone, -S * C);
                line(point(k, j + 1), S * C);
            }
        }
    }
    line(TPathComment{QStringLiteral("END")}, S * C);
}

void TBaseCNCPathGenerator::CreatePilgrimData()
{
    const double S = FSign;
    const double C = FClearance;
    const int n = FStepCount;
    const int N = FSeriesCount;
    line(kClearance, -S * C);
    for (int p = 1; p <= n + 2; ++p) {
        double a = FStep;
        if (p == 1 || p == n + 2)
            a = C;
        else if (p == n + 1 && FCorrectLastPoint)
            a = FRestOfDistance;
        for (int j = 1; j <= N; ++j) {
            line(p == n + 2 ? kNone : point(p, j), S * a);
            if (!(p == 1 && j == N))
                line(p == 1 ? kNone : point(p - 1, j), -S * a);
        }
        if (p != 1)
            line(kNone, S * a);
    }
}

void TBaseCNCPathGenerator::CreateLinearDynamicData()
{
    const double S = FSign;
    const double C = FClearance;
    const double h = FStep;
    for (int c = 1; c <= FSeriesCount; ++c) {
        line(kClearance, -S * C);
        line(point(1, c), S * C);
        line(point(2, c), S * h);
        line(kClearance, S * C);
        line(point(2, c), -S * C);
        line(point(1, c), -S * h);
    }
}

void TBaseCNCPathGenerator::CreateLinearDynamic2DData()
{
    const double d1 = 2.0 * std::cos(FAlfa2D);
    const double d2 = 2.0 * std::sin(FAlfa2D);
    const double D1 = FAxis1.Sign * FAxis1.Step;
    const double D2 = FAxis2.Sign * FAxis2.Step;
    for (int c = 1; c <= FSeriesCount; ++c) {
        line2D(kClearance, -d1, -d2);
        line2D(kClearance, d1, d2);
        line2D(point(2, c), D1, D2);
        line2D(kClearance, d1, d2);
        line2D(kClearance, -d1, -d2);
        line2D(point(1, c), -D1, -D2);
    }
}

// ---------------------------------------------------------------- facade

TCNCPathGenerator::TCNCPathGenerator()
{
    const QString setName = QStringLiteral("set name");
    FCNCTypeString = {QStringLiteral("Fanuc"), QStringLiteral("Sinumerik"), QStringLiteral("Heidenhein"),
                      QStringLiteral("OSAI"), setName, setName, setName};
    FPositionigMethodString = {QStringLiteral("linear"), QStringLiteral("pendulum"), QStringLiteral("pilgrim"),
                               QStringLiteral("linear"), setName};
}

TCNCPathGenerator::~TCNCPathGenerator() = default;

void TCNCPathGenerator::SetCNCType(int CNCType)
{
    FBaseCNCPathGenerator = MakeCNCPathGenerator(CNCType);
}

#define ZYL_PATH_SET(call)            \
    if (auto* g = FBaseCNCPathGenerator.get()) \
        g->call;

void TCNCPathGenerator::SetStartPoint(double v) { ZYL_PATH_SET(SetStartPoint(v)) }
void TCNCPathGenerator::SetEndPoint(double v) { ZYL_PATH_SET(SetEndPoint(v)) }
void TCNCPathGenerator::SetStep(double v) { ZYL_PATH_SET(SetStep(v)) }
void TCNCPathGenerator::SetClearance(double v) { ZYL_PATH_SET(SetClearance(v)) }
void TCNCPathGenerator::SetSeriesCount(int v) { ZYL_PATH_SET(SetSeriesCount(v)) }
void TCNCPathGenerator::SetStopTime(int v) { ZYL_PATH_SET(SetStopTime(v)) }
void TCNCPathGenerator::SetFeedrate(int v) { ZYL_PATH_SET(SetFeedrate(v)) }
void TCNCPathGenerator::SetPositionigMethod(TPositionigMethod v) { ZYL_PATH_SET(SetPositionigMethod(v)) }
void TCNCPathGenerator::SetUnidirectional(bool v) { ZYL_PATH_SET(SetUnidirectional(v)) }
void TCNCPathGenerator::SetAddComments(bool v) { ZYL_PATH_SET(SetAddComments(v)) }
void TCNCPathGenerator::SetOffAxisMeasurement(bool v) { ZYL_PATH_SET(SetOffAxisMeasurement(v)) }
void TCNCPathGenerator::SetFileNumber(long long v) { ZYL_PATH_SET(SetFileName(QString::number(v))) }
void TCNCPathGenerator::SetOffAxisRotAxisX0Value(double v) { ZYL_PATH_SET(OffAxisAxis1().SetRotationAxisValue(v)) }
void TCNCPathGenerator::SetOffAxisCompensationAxisName(const QString& v)
{
    ZYL_PATH_SET(OffAxisAxis1().SetOffAxisCompensationAxisName(v))
}
void TCNCPathGenerator::SetX0(double v) { ZYL_PATH_SET(OffAxisAxis1().SetX0(v)) }
void TCNCPathGenerator::SetXPlusAlpha(double v) { ZYL_PATH_SET(OffAxisAxis1().SetXPlusAlpha(v)) }
void TCNCPathGenerator::SetXMinusAlpha(double v) { ZYL_PATH_SET(OffAxisAxis1().SetXMinusAlpha(v)) }
void TCNCPathGenerator::SetFirstPointValueOfPerpendicularAxis(double v)
{
    ZYL_PATH_SET(OffAxisAxis1().SetFirstPointValueOfPerpendicularAxis(v))
}
void TCNCPathGenerator::SetSmallAngleRotationMode(bool v) { ZYL_PATH_SET(OffAxisAxis1().SetSmallAngleRotationMode(v)) }

void TCNCPathGenerator::SetAxisName(const QString& v)
{
    ZYL_PATH_SET(SetAxisName(v.isEmpty() ? QStringLiteral("X") : PathAxisAddress(v)))
}

#undef ZYL_PATH_SET

void TCNCPathGenerator::Generate()
{
    if (FBaseCNCPathGenerator)
        FBaseCNCPathGenerator->Generate();
}

QStringList TCNCPathGenerator::GetHeader() const
{
    return FBaseCNCPathGenerator ? FBaseCNCPathGenerator->Header() : QStringList();
}

QStringList TCNCPathGenerator::GetData() const
{
    return FBaseCNCPathGenerator ? FBaseCNCPathGenerator->Data() : QStringList();
}

QStringList TCNCPathGenerator::GetFooter() const
{
    return FBaseCNCPathGenerator ? FBaseCNCPathGenerator->Footer() : QStringList();
}

QString TCNCPathGenerator::GetTotalDistance() const
{
    return FBaseCNCPathGenerator ? FBaseCNCPathGenerator->GetTotalDistance() : QString();
}

} // namespace zyl
