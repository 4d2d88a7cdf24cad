#pragma once
// A recording stand-in for the program's capture services: counts beeps and
// event-processing turns and keeps every sleep. Given a log, it also writes
// "komunikaty" for each event-processing turn (and "beep" for each beep when
// asked), in order with what the fake page writes there.

#include "link/captureservices.h"

#include <string>
#include <vector>

namespace zyl::testsupport {

class TRecordingCaptureServices final : public ICaptureServices {
public:
    explicit TRecordingCaptureServices(std::vector<std::string>* log = nullptr, bool beepsInLog = false)
        : m_log(log), m_beepsInLog(beepsInLog)
    {
    }

    void beep() override
    {
        ++beeps;
        if (m_log && m_beepsInLog)
            m_log->push_back("beep");
    }
    void processEvents() override
    {
        ++processed;
        if (m_log)
            m_log->push_back("komunikaty");
    }
    void sleepMs(int ms) override { sleeps.push_back(ms); }

    int beeps = 0;
    int processed = 0;
    std::vector<int> sleeps;

private:
    std::vector<std::string>* m_log;
    bool m_beepsInLog;
};

} // namespace zyl::testsupport
