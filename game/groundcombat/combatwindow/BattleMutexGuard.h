#pragma once

#include "engine/foundation/TMutexLock.h"

#include <optional>

namespace Skarvelans
{

// Holds the combat window's battle mutex for a scope, but only while the window loads the battle in the
// background: the loader thread then shares the renderer with the main thread's loading screen. Without a
// combat window, or once loading has ended, nothing is taken. The wait is infinite; the hold ends with the
// scope or earlier with ReleaseMutexIfHeld, so every exit lets go of it.
class BattleMutexGuard
{
public:
    BattleMutexGuard();
    BattleMutexGuard(const BattleMutexGuard&) = delete;
    BattleMutexGuard& operator=(const BattleMutexGuard&) = delete;
    ~BattleMutexGuard() = default;

    bool IsHeld() const { return m_lock.has_value() && m_lock->IsTaken(); }
    // Lets go of the mutex now when this guard holds it; later calls do nothing.
    void ReleaseMutexIfHeld() { m_lock.reset(); }

private:
    std::optional<KW50::TMutexLock> m_lock;
};

} // namespace Skarvelans
