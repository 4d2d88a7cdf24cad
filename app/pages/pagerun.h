#pragma once
// A measuring page's run: it begins with the operator's Start and ends once,
// whatever ends it. Is_Pomiar_Start is the signal thread's word that a run
// takes samples; the status check clears it (signal, head, link) while the
// page still shows Stop. The run itself lives here, so every page ends it the
// same way: the weather's minima and maxima are closed first (the page's own
// end writes the run's conditions from them), then the page's own end runs.
// A run that took nothing (no point, no sample) is no run: the page forgets
// it and the saved state is what it was before the run began, so no
// question is asked for it.
//
// Main thread only.

#include <functional>
#include <optional>

namespace zyl {

class TMainForm;

// How a run ended.
enum class TRunEnd {
    Stop,         // the operator's Stop, or the page's own end of a completed test
    StatusCheck,  // the signal thread's status check reported that it stopped the run
    Restart,      // the page restarted when the head came back (or on a restart asked for)
    Leaving,      // the page was left (Menu, Back) while the run was on
};

// What a page says of its runs.
struct TPageRunParts {
    std::function<void()> weatherFinish;  // closes the weather's minima and maxima
    std::function<void()> stop;           // the page's own end: frames, conditions, what it shows after a run
    std::function<bool()> tookPoint;      // the run holds something measured (asked before `stop`)
};

class TPageRun {
public:
    TPageRun(TMainForm& form, TPageRunParts parts);

    // Start: Is_Pomiar_Start set, the saved state before the run kept.
    void begin();
    // The page starts over (entered anew): no run goes on, none is ended.
    void drop();

    // A run began here and has not ended.
    bool active() const { return m_active; }
    // A run is on here, or the signal thread still takes samples for one.
    bool running() const;
    // The status check stopped the samples under a run that is still on.
    bool cutOff() const;

    // Ends the run that is on (false when none is). `stop` runs last; a
    // page's own end asks lastRunEmpty() for what it shows.
    bool end(TRunEnd how);
    // The status check's report to the page: a cut-off run ends here.
    bool statusChecked();
    // The page restarts: a cut-off run ends as at Stop, with what it holds.
    bool restarted();

    // How the last run ended; none before the first.
    std::optional<TRunEnd> lastEnd() const { return m_lastEnd; }
    // The last run ended without a point.
    bool lastRunEmpty() const { return m_lastEmpty; }

    // The one rule before measured data are dropped: nothing measured or
    // saved goes at once; otherwise the operator is asked (Yes saves first).
    // False keeps the data.
    bool mayDrop(bool holdsMeasured) const;

private:
    TMainForm& m_form;
    TPageRunParts m_parts;
    bool m_active = false;
    bool m_savedBefore = false;
    bool m_lastEmpty = false;
    std::optional<TRunEnd> m_lastEnd;
};

} // namespace zyl
