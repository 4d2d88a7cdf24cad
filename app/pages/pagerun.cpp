/*
 * Keeps a measuring run as two flags: m_active for the run itself and Is_Pomiar_Start for its
 * samples. begin() takes a snapshot, and the ways of ending a run meet in end(), which either
 * restores that snapshot or stamps the record.
 */
#include "app/pages/pagerun.h"

#include "app/mainform.h"
#include "app/shellquestions.h"
#include "core/global.h"
#include "link/meteothread.h"

#include <utility>

namespace zyl {

TPageRun::TPageRun(TMainForm& form, TPageRunParts parts) : m_form(form), m_parts(std::move(parts)) {}

void TPageRun::begin(std::function<void()> putBack)
{
    if (!m_active) {
        m_recordBefore = m_form.Dane_Maszyna;
        m_savedBefore = m_form.Is_Zapisane;
        m_putBack = std::move(putBack);
        m_active = true;
    }
    Is_Pomiar_Start.store(true);
}

void TPageRun::drop()
{
    m_active = false;
    m_putBack = {};
    Is_Pomiar_Start.store(false);
}

void TPageRun::stopSamples()
{
    Is_Pomiar_Start.store(false);
}

bool TPageRun::cutOff() const
{
    // Both flags are needed: with no run on, a cleared sample flag is the normal state.
    return m_active && !Is_Pomiar_Start.load();
}

bool TPageRun::end(TRunEnd how)
{
    if (!m_active)
        return false;
    // Cleared before any callback, so a callback that comes back to end() gets false and the run
    // is not ended twice.
    m_active = false;
    Is_Pomiar_Start.store(false);
    if (how == TRunEnd::Restart && m_parts.restart)
        m_parts.restart();
    // Closed before the conditions are written from them, whichever way
    // the run ended.
    if (m_parts.weatherFinish)
        m_parts.weatherFinish();
    // A page that gives no tookPoint has its runs counted as holding data.
    m_lastEmpty = m_parts.tookPoint && !m_parts.tookPoint();
    // Taken out before use, so it cannot run again for a later run.
    const std::function<void()> putBack = std::exchange(m_putBack, {});
    if (m_lastEmpty) {
        if (putBack)
            putBack();
        m_form.Dane_Maszyna = m_recordBefore;
        m_form.Is_Zapisane = m_savedBefore;
    } else {
        DaneMaszynaUstawWarunki(m_form.Dane_Maszyna, MeasurementConditions());
    }
    if (m_parts.stop)
        m_parts.stop();
    return true;
}

void TPageRun::stopped()
{
    if (end(TRunEnd::Stop))
        return;
    m_lastEmpty = false;
    if (m_parts.stop)
        m_parts.stop();
}

bool TPageRun::statusChecked()
{
    return cutOff() && end(TRunEnd::StatusCheck);
}

bool TPageRun::restarted()
{
    return end(TRunEnd::Restart);
}

bool TPageRun::mayDrop(bool holdsMeasured) const
{
    if (!holdsMeasured || m_form.Is_Zapisane)
        return true;
    return AskToSaveBeforeLeaving(m_form);
}

} // namespace zyl
