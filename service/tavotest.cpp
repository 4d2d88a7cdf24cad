/*
 * Holds the device's latest values and profiles, builds the frames that request them, and turns
 * them into log lines and chart points. The receiver thread delivers data through AddRawData and
 * SetChartSamples, while other threads read the atomics or take copies under m_chartMx. All
 * requests go through sendFrame as frames of one fixed size. The chart points are plain vectors
 * without a lock, so they must stay on one thread.
 */
#include "service/tavotest.h"

#include "core/numberformat.h"
#include "core/savefile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>

namespace zyl::service {

// The stamp is only as fine as a second, so a second log within it gets "-2". No file is created
// here: two calls before the first write return the same name.
QString TavoLogPath(const QString& folder, const QString& stem)
{
    const QString base = QDir(folder).filePath(
        stem + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = base + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt");
    return path;
}

// The file is replaced as a whole, so callers pass every line they want kept; an empty list gives
// an empty file.
bool TavoWriteLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + '\n';
    return SaveFileWhole(path, bytes).ok;
}

QString TavoValues(std::initializer_list<double> values)
{
    QStringList l;
    for (double v : values)
        l << formatFixed(v, 2);
    return l.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------- test object

TTavoTest::TTavoTest(QString logFolder, tavo::TTavoConnection::TLayerFactory factory)
    : m_logFolder(std::move(logFolder)), m_connection(std::move(factory))
{
    // Made last, since the thread may call back into this object as soon as it starts.
    m_receiver = std::make_unique<tavo::TReceiverThread>(m_connection, *this);
    m_receiver->start();
}

TTavoTest::~TTavoTest()
{
    // The receiver works on the connection and writes into this object, so it has to end before
    // the link is closed.
    m_receiver->stop();
    m_receiver.reset();
    m_connection.Disconnect();
}

bool TTavoTest::Connect()
{
    QStringList names;
    m_connection.GetAvailableDevices(names);
    // Stored before the check, so that after a false result DevicesFound tells no device from
    // several.
    m_found = int(names.size());
    if (names.size() != 1)
        return false;
    m_connection.SetDeviceID(names.front());
    return m_connection.Connect();
}

void TTavoTest::AddRawData(int value, std::uint16_t a, std::uint16_t b)
{
    // `value` counts from 1, and other numbers are ignored. `a` is the whole part and `b` the
    // thousandths: 12 and 345 give 12.345.
    if (value >= 1 && value <= 4)
        m_data[std::size_t(value - 1)] = double(a) + double(b) / 1000.0;
}

void TTavoTest::SetChartSamples(int chart, int first, const std::uint16_t (&samples)[4])
{
    std::lock_guard lk(m_chartMx);
    // Chart 0 is the first profile, any other number the second. Samples past the end are dropped:
    // with `first` 1022 only two of the four are stored.
    TChartData& c = chart == 0 ? m_chart1 : m_chart2;
    for (int k = 0; k < 4; ++k)
        if (first + k >= 0 && first + k < TavoChartSamples)
            c[std::size_t(first + k)] = samples[k];
}

std::uint16_t TTavoTest::GetChart1Data(int i) const
{
    std::lock_guard lk(m_chartMx);
    return i >= 0 && i < TavoChartSamples ? m_chart1[std::size_t(i)] : 0;
}

void TTavoTest::SetChart1Data(int i, std::uint16_t v)
{
    std::lock_guard lk(m_chartMx);
    if (i >= 0 && i < TavoChartSamples)
        m_chart1[std::size_t(i)] = v;
}

std::uint16_t TTavoTest::GetChart2Data(int i) const
{
    std::lock_guard lk(m_chartMx);
    return i >= 0 && i < TavoChartSamples ? m_chart2[std::size_t(i)] : 0;
}

void TTavoTest::SetChart2Data(int i, std::uint16_t v)
{
    std::lock_guard lk(m_chartMx);
    if (i >= 0 && i < TavoChartSamples)
        m_chart2[std::size_t(i)] = v;
}

// One lock covers the whole copy, but samples arrive four at a time, so a copy may hold groups
// from two successive profiles.
TChartData TTavoTest::Chart1Data() const
{
    std::lock_guard lk(m_chartMx);
    return m_chart1;
}

TChartData TTavoTest::Chart2Data() const
{
    std::lock_guard lk(m_chartMx);
    return m_chart2;
}

bool TTavoTest::sendFrame(const std::array<std::uint8_t, tavo::FrameSize>& f)
{
    std::uint32_t n = tavo::FrameSize;
    // A frame counts as sent only if `n` still equals the full frame size after the call.
    return m_connection.Send(f.data(), n) && n == std::uint32_t(tavo::FrameSize);
}

bool TTavoTest::SendGetDataFrame()
{
    // Bytes not listed are zero, here and in the other requests.
    return sendFrame({tavo::FrameStart, 7});
}

bool TTavoTest::SendGetChart1DataFrame()
{
    return sendFrame({tavo::FrameStart, 2});
}

bool TTavoTest::SendGetChart2DataFrame()
{
    return sendFrame({tavo::FrameStart, 2, 0, 1});
}

bool TTavoTest::SendGetData2Frame(std::uint8_t id, std::int16_t value)
{
    const auto v = std::uint16_t(value);
    // The value goes low byte first into bytes 8 and 9: 300 is 0x012C and is sent as 2C, 01. The
    // unsigned copy lets negative values split the same way.
    return sendFrame({tavo::FrameStart, id, 0, 0, 0, 0, 0, 0, std::uint8_t(v & 0xFF), std::uint8_t(v >> 8)});
}

bool TTavoTest::WriteLog(double laserValue)
{
    // The name is chosen at the first line and kept. A line whose write failed stays in m_logLines
    // and goes out with the next successful write.
    if (m_logPath.isEmpty())
        m_logPath = TavoLogPath(m_logFolder, QStringLiteral("tavotest"));
    m_logLines << TavoValues({laserValue, Data1(), Data2()});
    return TavoWriteLines(m_logPath, m_logLines);
}

double TTavoTest::Gauss(double x) const
{
    // Read once, so the value tested against zero is also the one divided by. It divides the
    // squared distance directly: with values 10, 500, 100 and 2, sample 510 gives exp(-1) * 10 +
    // 2, about 5.68.
    const double width = Data3();
    if (width == 0.0)
        return 0.0;
    const double d = x - Data2();
    return std::exp(-d * d / width) * Data1() + Data4();
}

// ---------------------------------------------------------------- chart points

void TTavoChartPoints::FillProfiles(const TTavoTest& test)
{
    const TChartData a = test.Chart1Data();
    const TChartData b = test.Chart2Data();
    for (auto& s : series) {
        s.clear();
        s.reserve(TavoChartSamples);
    }
    for (int i = 0; i < TavoChartSamples; ++i) {
        series[0].push_back({double(i), double(a[std::size_t(i)])});
        series[1].push_back({double(i), double(b[std::size_t(i)])});
        series[2].push_back({double(i), test.Gauss(double(i))});
    }
}

void TTavoChartPoints::RevClicked(bool checked)
{
    // The id already stands one step past the last point, so a change of direction takes it back
    // onto that point's level: after points at 0, 1, 2 it is 3, and checking "rev" makes it 2.
    if (!series[0].empty())
        ChartTavoTestId += checked ? -1 : 1;
}

void TTavoChartPoints::AddHandPoint(double value2, double laser, bool revChecked)
{
    series[0].push_back({value2 + laser, double(ChartTavoTestId)});
    ChartTavoTestId += revChecked ? -1 : 1;
}

void TTavoChartPoints::Clear()
{
    for (auto& s : series)
        s.clear();
    ChartTavoTestId = 0;
}

void TTavoChartPoints::AddRunPoint(double x, double rotaryAngle, double laser)
{
    series[0].push_back({x, rotaryAngle});
    series[1].push_back({x, laser});
}

QStringList TTavoChartPoints::PairLines() const
{
    QStringList lines;
    const std::size_t n = std::max(series[0].size(), series[1].size());
    const auto field = [](const std::vector<TTavoPoint>& s, std::size_t i) {
        return i < s.size() ? formatGeneral(s[i].y) : QString();
    };
    // Points are paired by index, not by x, and only their y is written; the third series is left
    // out.
    for (std::size_t i = 0; i < n; ++i)
        lines << field(series[0], i) + QLatin1Char(';') + field(series[1], i) + QLatin1Char(';');
    return lines;
}

} // namespace zyl::service
