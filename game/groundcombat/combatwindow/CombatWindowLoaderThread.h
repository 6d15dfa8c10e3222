#pragma once

#include "engine/foundation/TThread.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include <atomic>

namespace Skarvelans
{

// The battle loader thread of a combat window: it runs the window's loader once and ends. The window
// joins it from the main thread (StopLoader) once the loader reports that it has finished.
class CCombatWindow::LoaderThread : public KW50::TThread
{
public:
    explicit LoaderThread(CCombatWindow& window) : KW50::TThread("BattleLoader"), m_window(window) {}
    ~LoaderThread() override { Stop(); }

    void Run(const std::atomic<bool>*) override { LoaderThreadProc(&m_window); }

private:
    CCombatWindow& m_window;
};

} // namespace Skarvelans
