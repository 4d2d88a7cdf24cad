#pragma once
// The head simulator's window: the operator sets the simulated distance, the
// bits of the head's status word and the power of the simulated beam. The
// window only writes TSimulatorState; the simulator reads it.

#include "link/simulator.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cstdint>

class QCheckBox;
class QWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zyl {

class TOldRealSpinEdit;
class TRealSpinEdit;

class TSymulatorForm : public QWidget {
    Q_OBJECT

public:
    // Counts of distance per step of the distance track bar (0.0005 mm).
    static constexpr std::int32_t DystansKrok = 5000;
    // The track bar covers +-1000 mm, an axis test with room to spare.
    static constexpr int DystansZakres = 2000000;
    // Arrow keys and the wheel move 0.01 mm (the wheel three of them per
    // notch); Page Up/Down and the wheel with Ctrl or Shift 1 mm.
    static constexpr int DystansKrokDrobny = 20;
    static constexpr int DystansKrokDuzy = 2000;
    // The fine track bar nudges the distance by single positions, at most
    // this many either way (0.1 mm).
    static constexpr int DokladnieZakres = 200;
    // The track bar position of a distance in millimetres (nearest step).
    static int PositionForMm(double mm);
    static double MmForPosition(int pozycja);
    // The head's counts (0.1 nm each) of a distance in millimetres, within
    // the track bar's range.
    static std::int64_t CountsForMm(double mm);

    // `state` must outlive the window.
    explicit TSymulatorForm(TSimulatorState& state, QWidget* parent = nullptr);
    ~TSymulatorForm() override;

    QSlider* DystansTrackBar1 = nullptr;
    // The same distance typed in millimetres. A distance typed is the one in
    // force, to the count, whatever the track bar's steps: the track bar
    // follows it to its nearest position.
    TOldRealSpinEdit* DystansMmSpinBox = nullptr;
    // Fine moves of the distance track bar. One pixel of that track bar is
    // millimetres, more than an angular optics turns into an angle at all
    // (the reading is 0 beyond its coefficient), so a drag of it cannot
    // "touch the arrow". This one moves the distance by its own change, one
    // position (0.0005 mm) at a time, from where it is (a distance typed
    // between two positions keeps its offset), and goes back to the middle
    // when let go; the distance stays where it was moved to.
    QSlider* DystansDokladnieTrackBar = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // instrument error
    QCheckBox* CheckBox2 = nullptr;  // stabilizacja_warning
    QCheckBox* CheckBox3 = nullptr;  // stabilizacja
    QCheckBox* CheckBox4 = nullptr;  // predkosc
    QCheckBox* CheckBox5 = nullptr;  // sygnał
    QCheckBox* CheckBox6 = nullptr;  // glowica on/off
    QCheckBox* CheckBox7 = nullptr;  // wibracje error
    QSlider* MocXTrackBar = nullptr;
    QSlider* MocYTrackBar = nullptr;
    // Kept for the layout the operator knows; nothing is attached to them.
    QLineEdit* StartPointEdit = nullptr;
    QLineEdit* SzumEdit = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* RemoteInputButton = nullptr;  // one press of the head's remote input
    TRealSpinEdit* X3DRealSpinEdit = nullptr;
    TRealSpinEdit* Y3DRealSpinEdit = nullptr;

    // The status word from the check boxes.
    std::uint16_t ustawflagi() const;

    // Handlers (also used by tests).
    void FormCreate();
    void DystansTrackBar2Change();
    // Instrument error: velocity within range and a good signal.
    void CheckBox1Click();

protected:
    bool event(QEvent* e) override;

private:
    // A modal question that waits for the head to move (the sign
    // calibration's "touch the arrow") must leave the simulated axis
    // movable: while one is open the window belongs to it, so the question
    // does not block it, and goes back to its owner when it closes.
    void FollowModalWindow();
    void BackToOwner();

    void PublishFlags();
    void PublishPower();

    void DystansDokladnieChange(int wartosc);
    void DystansDokladnieRelease();
    // The distance in force, typed or stepped in millimetres: the track bar
    // only follows it to its nearest position.
    void DystansMmConfirmed(double mm);
    void PublishDistance(std::int64_t counts);

    TSimulatorState& m_state;
    QLabel* m_distanceValue = nullptr;
    int m_dokladnie = 0;  // the fine track bar's position already passed on
    QPointer<QWindow> m_owner;        // the transient parent before a modal window took it
    QPointer<QWindow> m_modalWindow;  // the modal window it belongs to meanwhile
};

// The living window, if any; the shell creates it at start and keeps it.
QPointer<TSymulatorForm>& SymulatorForm();

// Lets the simulator show and hide the window from any thread: the call is
// carried out on the main thread (at once when made there).
class TSymulatorFormWindow final : public ISimulatorWindow {
public:
    explicit TSymulatorFormWindow(TSymulatorForm* form) : m_form(form) {}
    void ShowSimulator() override;
    void HideSimulator() override;

private:
    QPointer<TSymulatorForm> m_form;
};

} // namespace zyl
