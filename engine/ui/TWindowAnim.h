#pragma once

#include "engine/render/TAnimTask.h"

namespace KW50
{

class TWindow;

// A window's animation task: runs the window's Update on its modal window's clock, in that modal window's
// task list, so that the animations of a layer pause with it.
class TWindowAnim : public TAnimTask
{
public:
    // Not scheduled until the window asks for runs.
    explicit TWindowAnim(TWindow* window);
    // The window forgets its task.
    ~TWindowAnim() override;

    TWindow* GetWindow() const { return m_window; }
    // Called by a window that goes away before its task: the next run finishes the task.
    void ClearWindow() { m_window = nullptr; }

protected:
    bool Animate() override;

private:
    TWindow* m_window;
};

} // namespace KW50
