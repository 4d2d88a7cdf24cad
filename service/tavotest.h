#pragma once
// The angular test device as the developer tab uses it: its link, the values
// and profiles it sends, the requests and set commands, the reference curve
// and the tab's chart points and logs.
//
// Threads: the receiver thread writes the values and profiles, the test run
// and the main thread read them and send requests; values are atomics and
// the profiles are behind a lock.

#include "link/tavo/tavolink.h"
#include "link/tavo/tavoreceiver.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <initializer_list>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zyl::service {

inline constexpr int TavoChartSamples = 1024;
using TChartData = std::array<std::uint16_t, TavoChartSamples>;

// "<folder>/<stem>-yyyyMMdd-HHmmss.txt", with "-2", "-3"... before ".txt"
// when that exists: a log is never written over.
QString TavoLogPath(const QString& folder, const QString& stem);
// Writes the lines (each ended by a newline) anew; false when it failed.
bool TavoWriteLines(const QString& path, const QStringList& lines);
// The values as the tab's logs and labels show them: two decimals with the
// program's decimal separator, separated by blanks.
QString TavoValues(std::initializer_list<double> values);

class TTavoTest : public tavo::ITavoDataSink {
public:
    // Logs go to `logFolder`. Starts the receiver thread.
    explicit TTavoTest(QString logFolder, tavo::TTavoConnection::TLayerFactory factory = {});
    // Stops and joins the receiver thread, then disconnects.
    ~TTavoTest() override;
    TTavoTest(const TTavoTest&) = delete;
    TTavoTest& operator=(const TTavoTest&) = delete;

    tavo::TTavoConnection& Connection() { return m_connection; }
    tavo::TReceiverThread& ReceiverThread() { return *m_receiver; }

    // Lists the devices; exactly one is selected and connected, else false.
    bool Connect();
    // How many devices the last Connect found.
    int DevicesFound() const { return m_found; }

    double Data1() const { return m_data[0].load(); }
    double Data2() const { return m_data[1].load(); }
    double Data3() const { return m_data[2].load(); }
    double Data4() const { return m_data[3].load(); }

    // Samples 0..1023; others read 0 and are not written.
    std::uint16_t GetChart1Data(int i) const;
    void SetChart1Data(int i, std::uint16_t v);
    std::uint16_t GetChart2Data(int i) const;
    void SetChart2Data(int i, std::uint16_t v);
    TChartData Chart1Data() const;
    TChartData Chart2Data() const;

    // Which profile the next poll asks for (true: the first).
    bool Chart1Chart2() const { return m_chart1Chart2.load(); }
    void SetChart1Chart2(bool v) { m_chart1Chart2 = v; }

    // Requests; false when the frame did not go (not connected).
    bool SendGetDataFrame();
    bool SendGetChart1DataFrame();
    bool SendGetChart2DataFrame();
    bool SendGetData2Frame(std::uint8_t id, std::int16_t value);

    // Appends "laser value1 value2" to the tab's log.
    bool WriteLog(double laserValue);
    QString LogPath() const { return m_logPath; }

    // The reference curve at sample x: a Gaussian of amplitude value 1,
    // centre value 2, width value 3 and offset value 4; 0 when value 3 is 0.
    double Gauss(double x) const;

    // ITavoDataSink (receiver thread)
    void AddRawData(int value, std::uint16_t a, std::uint16_t b) override;
    void SetChartSamples(int chart, int first, const std::uint16_t (&samples)[4]) override;

private:
    bool sendFrame(const std::array<std::uint8_t, tavo::FrameSize>& f);

    QString m_logFolder;
    QString m_logPath;
    QStringList m_logLines;
    tavo::TTavoConnection m_connection;
    std::array<std::atomic<double>, 4> m_data{};
    mutable std::mutex m_chartMx;
    TChartData m_chart1{};
    TChartData m_chart2{};
    std::atomic<bool> m_chart1Chart2{false};
    int m_found = 0;
    // Last: made after and stopped before everything it writes.
    std::unique_ptr<tavo::TReceiverThread> m_receiver;
};

// The tab's three chart series as plain points, in the order they were added,
// and the Y position of the next hand-added point.
struct TTavoPoint {
    double x = 0.0;
    double y = 0.0;
};

class TTavoChartPoints {
public:
    std::array<std::vector<TTavoPoint>, 3> series;
    int ChartTavoTestId = 0;

    // The "chart" poll: the two profiles and the reference curve.
    void FillProfiles(const TTavoTest& test);
    // "rev" clicked (checked: the box's new state).
    void RevClicked(bool checked);
    // "C": the point (value 2 + laser, id) into the first series, then the
    // id moves down when "rev" is checked, up otherwise.
    void AddHandPoint(double value2, double laser, bool revChecked);
    // "cc".
    void Clear();
    // A test run's step: the rotary angle into the first series, the laser
    // reading into the second, both at step x.
    void AddRunPoint(double x, double rotaryAngle, double laser);
    // "S": "y1;y2;" per index up to the longer of the first two series; a
    // series without that index leaves its field empty.
    QStringList PairLines() const;
};

} // namespace zyl::service
