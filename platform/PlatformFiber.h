#pragma once

#include <cstddef>

namespace KW50
{

// A machine stack of its own on which code runs until it switches to another fiber of the same thread.
// The thread's own stack is its first fiber. Fibers never move between threads.
struct TFiber;

// What a fiber runs.
using TFiberEntry = void (*)(void* argument);

// The smallest stack a fiber gets; smaller requests are raised to it.
inline constexpr size_t kFiberMinStackBytes = 256 * 1024;

// The fiber of the calling thread's own stack.
TFiber* GetThreadFiber();
// The fiber running now on the calling thread.
TFiber* GetCurrentFiber();

// A new fiber of the calling thread that will run entry(argument) on a stack of at least stackBytes
// (whole pages), with an inaccessible guard page below it so that an overflow faults instead of
// overwriting other memory. It runs when first switched to. When entry returns the fiber is finished
// and control goes back to the fiber that last switched to it. Null when the stack cannot be made.
TFiber* CreateFiber(size_t stackBytes, TFiberEntry entry, void* argument);

// Runs the target until it switches back (to this fiber or to another one) or finishes. False, with
// nothing done, for a null, finished or current target or one made on another thread.
bool SwitchToFiber(TFiber* target);

bool IsFiberFinished(const TFiber* fiber);
// The usable bytes of the fiber's stack (the guard page not counted); 0 for a thread fiber.
size_t GetFiberStackBytes(const TFiber* fiber);

// Frees the fiber and its stack. False, with nothing done, for the current fiber and thread fibers.
// Frames still on the stack of a fiber that has started and not finished are dropped without being
// unwound: unwind them first.
bool DeleteFiber(TFiber* fiber);

} // namespace KW50
