/*
 * Forwards each run to the window's Update; a false answer, or a cleared window, ends the task.
 */
#include "engine/ui/TWindowAnim.h"

#include "engine/ui/TWindow.h"

namespace KW50
{

TWindowAnim::TWindowAnim(TWindow* window) : m_window(window)
{
    Unschedule();
}

TWindowAnim::~TWindowAnim()
{
    if (m_window)
        m_window->DetachAnimTask();
}

bool TWindowAnim::Animate()
{
    return m_window && m_window->Update();
}

} // namespace KW50
