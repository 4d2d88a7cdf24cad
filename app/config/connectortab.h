#pragma once
// Advanced > External connector: the head's analogue mid voltage, its pulse
// output standard and hysteresis, and the signal each configurable pin
// (2..11) of its 16-pin external connector carries. Everything here acts at
// once by frames; the head's replies come back through the display routines.

#include "app/config/configtab.h"
#include "link/sendtable.h"


#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace zyl {

class TRealSpinEdit;

class TExternalConnectorTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TExternalConnectorTab(TMainConfigForm& window);

    // The edits take the values the head last reported.
    void ShowMidlevel();
    void ShowOutputStd();
    void ShowOutputStdHysteresis();

    // "Ustaw" beside each edit.
    void MidVoltageSetButtonClick();
    void OutputStdSetButtonClick();
    void OutputStdHysteresisSetButtonClick();
    // "Wczytaj": reads the pins' options and selections from the head.
    void ExternalConnectorReadButtonClick();
    // "Zapisz": writes every changed pin.
    void ExternalConnectorWriteButtonClick();
    // The operator chose another option for pin k + 2.
    void ExternalConnectorPinComboBoxChange(int k);

    // The combo boxes take the pins' option lists and selections.
    void AddExternalConnectorPin();
    // The connector picture is labelled with the pins' selections.
    void DrawExternalConnectorPin();
    // The text the picture shows beside connector pin n (1..16).
    QString pinLabel(int n) const;

    // What became of a frame queued for target/command; empty: the
    // program's send table (StanRamki). Tests script it.
    using TFrameStateFn = std::function<TSendTable::TFrameState(int cel, int rozkaz)>;
    void setFrameState(TFrameStateFn fn) { m_frameState = std::move(fn); }

    // How long a pin's frame may stay unanswered: its six sends and one more
    // interval.
    static constexpr int kAckWaitMs = (TSendTable::kSends + 1) * TSendTable::kResendMs;
    static constexpr int kAckPollMs = 20;
    static constexpr int kReadPasses = 22;
    static constexpr int kReadPassMs = 200;

protected:
    void Shown() override;

private:
    TSendTable::TFrameState frameState(int cel, int rozkaz) const;
    // Waits until none of the commands (176/...) is pending any more; true
    // for each one the head acknowledged.
    std::vector<bool> waitForAcknowledgements(const std::vector<int>& rozkazy) const;
    void colourPin(int k, bool saved);

    TRealSpinEdit* ExternalConnectorMidVoltageRealSpinEdit = nullptr;
    TRealSpinEdit* ExternalConnectorOutputStdRealSpinEdit = nullptr;
    TRealSpinEdit* ExternalConnectorOutputStdHysteresisRealSpinEdit = nullptr;
    std::array<QComboBox*, 10> m_pins{};
    QLabel* ExternalConnectorImage = nullptr;
    std::array<QString, 17> m_labels;  // by connector pin number, [0] unused
    TFrameStateFn m_frameState;
};

} // namespace zyl
