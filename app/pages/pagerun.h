#pragma once
// A measuring page's run: it begins with the operator's Start and ends once,
// whatever ends it. Is_Pomiar_Start is the signal thread's word that a run
// takes samples: in the program only the run writes it true or false; the
// signal thread's status check clears it (signal, head, link) while the page
// still shows Stop, and reports to the run through the main window.
//
// The run owns the record it stamps: the weather's minima and maxima are
// closed first, then a run that took something writes its conditions (date,
// weather) into the machine data, and only then the page's own end runs. A
// run that took nothing (no point, no sample) is no run: the machine data and
// the saved state are put back as they were when it began, so it dates
// nothing and no question is asked for it. What the page emptied for it
// comes back too, when the page says how (see begin()).
//
// The main window ends the run of the page on screen when the status check
// reports, when the page restarts, and when another page is shown; a page
// only begins its run and ends it at its own Stop.
//
// Main thread only.

#include "core/machinedata.h"

#include <functional>

namespace zyl {

class TMainForm;

// How a run ended.
enum class TRunEnd {
    Stop,         // the operator's Stop, or the page's own end of a completed test
    StatusCheck,  // the signal thread's status check reported that it stopped the run
    Restart,      // the page restarted when the head came back (or on a restart asked for)
    Leaving,      // the page was left (Menu, Back, another page shown) while the run was on
};

// What a page says of its runs, once.
struct TPageRunParts {
    std::function<void()> weatherFinish;  // closes the weather's minima and maxima
    std::function<void()> stop;           // the page's own end: frames, what it shows after a run
    std::function<bool()> tookPoint;      // the run holds something measured (asked before `stop`)
    // Optional: what the page does first when a restart ends its run (the
    // head armed again before the page shows the run's end).
    std::function<void()> restart;
};

class TPageRun {
public:
    TPageRun(TMainForm& form, TPageRunParts parts);

    // Start, Next, Repeat: Is_Pomiar_Start set, the record as it is now kept
    // for a run that takes nothing. `putBack`, when the page emptied what it
    // held for this run, puts that back: a run that takes nothing calls it
    // before the page's own end. Again while a run is on: the samples go
    // on, what was kept at its beginning stays.
    void begin(std::function<void()> putBack = {});
    // No run goes on (the page entered anew, or the head could not take the
    // run just begun): the flag cleared, nothing ended.
    void drop();

    // The samples stop at once; the run's end follows (a Stop asked for in
    // the middle of a capture step, which stores its point first).
    void stopSamples();

    // A run began here and has not ended (its samples may have been cut off).
    bool active() const { return m_active; }
    // The status check stopped the samples under a run that is still on.
    bool cutOff() const;

    // Ends the run that is on (false when none is). `stop` runs last; a
    // page's own end asks lastRunEmpty() for what it shows.
    bool end(TRunEnd how);
    // The page's Stop (its button, or its capture's end of a completed
    // test): the run on ends; with none, the page's own end shows the page as
    // after a run and nothing is written.
    void stopped();
    // The status check's report: a cut-off run ends here.
    bool statusChecked();
    // The page restarts: a run still on ends as at Stop, with what it holds.
    bool restarted();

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
    bool m_lastEmpty = false;
    // The record as the run found it.
    TDane_Maszyna m_recordBefore;
    bool m_savedBefore = false;
    std::function<void()> m_putBack;
};

} // namespace zyl
