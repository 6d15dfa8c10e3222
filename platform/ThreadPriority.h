#pragma once

namespace KW50
{

// The scheduling classes the engine's threads ask for.
enum class TThreadPriority
{
    Idle,
    BelowNormal,
    Normal,
    AboveNormal,
};

// Moves the calling thread to a priority. Normal leaves the thread as it is. False when the system
// refuses (raising a priority needs privileges an ordinary user lacks); the thread then keeps its
// previous priority.
bool SetCurrentThreadPriority(TThreadPriority priority);
// The priority the calling thread runs at.
TThreadPriority GetCurrentThreadPriority();

} // namespace KW50
