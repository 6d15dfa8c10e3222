#pragma once

#include "engine/ui/TLuaObjectWrapper.h"
#include "engine/ui/TScript.h"

#include <cstddef>
#include <cstdint>

struct lua_Debug;

namespace KW50
{

struct TFiber;

// One screen coroutine: a thread of the host's Lua state whose function runs, as a protected call, on a
// fiber (a machine stack) of its own. Waiting switches back to the fiber that resumed it, so a screen can
// wait at any depth of Lua and C++ calls; resuming switches in again. Its values travel on the thread's
// stack as with Lua's own coroutines.
//
// Deleting a waiting coroutine unwinds it first: the wait it is in raises an error that no script can
// stop, and every frame on its stack returns normally.
class TLuaThread : public TScript
{
public:
    // The stack of a screen coroutine. Lua's own limit of nested C calls fits in a quarter of it, also
    // with the address sanitizer's larger frames; the rest is for the game's C++ functions that screens
    // call.
    static constexpr int kDefaultStackBytes = 1024 * 1024;

    // A new thread of the state, anchored in the registry for the life of the object. Its function is
    // the value that the creator moves onto the thread's stack before the first Resume. A stack below
    // the fibers' minimum (a negative one among them) gets the default.
    TLuaThread(lua_State* parent, int stackBytes);
    ~TLuaThread() override;

    // Starts or continues the coroutine with the nargs values on top of the thread's stack. 0 it
    // finished (its results on the thread's stack), 1 (LUA_YIELD) it waits (its values on top), another
    // code: it failed (the error logged and dropped) or cannot be resumed now (running already, ended,
    // or the thread is in use by a call made while it waited).
    int Resume(int nargs) override;
    bool IsThread() const override { return true; }

    bool IsRunning() const { return m_status == kRunning; }
    bool IsSuspended() const { return m_status == kSuspended; }
    lua_State* GetThreadState() const { return GetOwnLuaState(); }

    // The coroutine running on the current fiber, or null.
    static TLuaThread* GetRunning();

    // Suspends the running coroutine from a function it called at any depth. The nvalues values on top
    // of the state's stack go to the caller of Resume, on the thread's stack; the call returns when the
    // coroutine is resumed, with the number of values passed to Resume, which are then on top of the
    // state's stack (use as `return TLuaThread::Yield(L, n);` in a Lua C function). Raises a Lua error
    // when no coroutine runs on this fiber, when the state is the host's main state or another host's,
    // or when the coroutine is being deleted, so the Lua C function that calls it must hold no object
    // with a destructor (C++ frames further out may: an unwound coroutine returns through them). Nothing
    // on the coroutine's stack may hold a lock or an open file across a wait.
    static int Yield(lua_State* state, int nvalues);

    // Ends a waiting coroutine now by unwinding it. False when it cannot be unwound from here.
    bool Unwind();

    // A coroutine that runs this many Lua instructions without waiting is stopped: far more than any
    // screen needs between two waits, so only a script that loops without waiting reaches it.
    static constexpr int64_t kMaxInstructionsWithoutWait = 100'000'000;
    // Once stopped, every Lua instruction of the coroutine raises the stop error again, so that no pcall
    // inside the script can keep it running; whoever guards the screen (see TWindowScript) takes the stop
    // with TakeStop when the error reaches it. True when the running coroutine was stopped.
    static bool TakeStop();

private:
    enum TStatus
    {
        kReady,
        kRunning,
        kSuspended,
        kFinished,
    };

    static void FiberMain(void* argument);
    static void CountHook(lua_State* state, lua_Debug* record);
    // Counts the instructions of the coroutine's thread (and of the Lua coroutines it makes) from here on.
    void WatchInstructions();
    int SwitchIn(int nargs);
    // Whether every frame that the coroutine left on a stack is still the top one.
    bool CanResumeHere() const;

    TLuaObjectWrapper m_anchor;
    size_t m_stackBytes;
    TFiber* m_fiber = nullptr;
    TFiber* m_resumer = nullptr;
    TStatus m_status = kReady;
    // The values passing between the coroutine and its resumer.
    int m_transfer = 0;
    int m_result = 0;
    bool m_unwinding = false;
    // Hook calls since the coroutine was last resumed, and whether it has been stopped.
    int64_t m_hookCalls = 0;
    bool m_stopped = false;
    // Call depths of the thread and of the main state when the coroutine was last entered and when it
    // last waited.
    int m_waitDepth = 0;
    int m_mainDepthAtEntry = 0;
    int m_mainDepthAtWait = 0;
    // Frames of the main state that the coroutine's fiber holds on top of that state's stack.
    int m_mainFramesHeld = 0;
};

} // namespace KW50
