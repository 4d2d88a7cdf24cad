#pragma once
// The reference rotary table as its users see it: the calibration and the
// pendulum test move it and read the step it last reported. The serial
// model implements it; tests put in a scripted one.

#include <memory>

namespace zyl {

class IReferenceTable {
public:
    virtual ~IReferenceTable() = default;
    // "H": the table goes to its home step.
    virtual bool GoToHomePosition() = 0;
    // "Axx": the table goes to step (−1 is 71, 72 is 0).
    virtual bool SetRotaryPosition(int step) = 0;
    // The step the table last reported (0 until the first report).
    virtual int GetActualRotaryPosition() const = 0;
    virtual bool isConnected() const = 0;
};

// The program's table (OldRotary), or null before the service mode made one.
std::shared_ptr<IReferenceTable> OldRotaryInstance();
void SetOldRotaryInstance(std::shared_ptr<IReferenceTable> table);

} // namespace zyl
