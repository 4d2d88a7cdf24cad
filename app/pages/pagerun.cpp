#include "app/pages/pagerun.h"

#include "app/mainform.h"
#include "app/shellquestions.h"
#include "core/global.h"

namespace zyl {

TPageRun::TPageRun(TMainForm& form, TPageRunParts parts) : m_form(form), m_parts(std::move(parts)) {}

void TPageRun::begin()
{
    m_savedBefore = m_form.Is_Zapisane;
    m_active = true;
    Is_Pomiar_Start.store(true);
}

void TPageRun::drop()
{
    m_active = false;
    Is_Pomiar_Start.store(false);
}

bool TPageRun::running() const
{
    return m_active || Is_Pomiar_Start.load();
}

bool TPageRun::cutOff() const
{
    return m_active && !Is_Pomiar_Start.load();
}

bool TPageRun::end(TRunEnd how)
{
    if (!running())
        return false;
    m_active = false;
    Is_Pomiar_Start.store(false);
    m_lastEnd = how;
    // Closed before the page's end writes the run's conditions from them,
    // whichever way the run ended.
    if (m_parts.weatherFinish)
        m_parts.weatherFinish();
    m_lastEmpty = m_parts.tookPoint && !m_parts.tookPoint();
    if (m_lastEmpty)
        m_form.Is_Zapisane = m_savedBefore;
    if (m_parts.stop)
        m_parts.stop();
    return true;
}

bool TPageRun::statusChecked()
{
    return cutOff() && end(TRunEnd::StatusCheck);
}

bool TPageRun::restarted()
{
    return cutOff() && end(TRunEnd::Restart);
}

bool TPageRun::mayDrop(bool holdsMeasured) const
{
    if (!holdsMeasured || m_form.Is_Zapisane)
        return true;
    return AskToSaveBeforeLeaving(m_form);
}

} // namespace zyl
