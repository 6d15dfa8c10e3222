#include "engine/ui/TLuaThread.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaProtectedCall.h"
#include "platform/PlatformFiber.h"

#include <lua.hpp>

namespace KW50
{

namespace
{

thread_local TLuaThread* t_running = nullptr;

// Instructions between two calls of the counting hook: the hook costs next to nothing this rarely.
constexpr int kInstructionsPerHookCall = 100'000;
constexpr int64_t kHookCallsWithoutWait = TLuaThread::kMaxInstructionsWithoutWait / kInstructionsPerHookCall;

// Set on a coroutine that is being unwound: whatever Lua code runs on it next fails, so that no script
// (a pcall loop, say) can keep it alive.
void UnwindHook(lua_State* state, lua_Debug*)
{
    RaiseLuaUnwindError(state);
}

// Makes the coroutine's thread; it stays on the parent's stack until the anchor takes it.
lua_State* NewThreadOnTop(lua_State* parent)
{
    return parent ? lua_newthread(parent) : nullptr;
}

size_t StackBytesFor(int requested)
{
    if (requested < static_cast<int>(kFiberMinStackBytes))
        return TLuaThread::kDefaultStackBytes;
    return static_cast<size_t>(requested);
}

int ClampCount(int count, int available)
{
    if (count < 0)
        return 0;
    return count > available ? available : count;
}

} // namespace

TLuaThread::TLuaThread(lua_State* parent, int stackBytes)
    : TScript(FromLuaState(parent), NewThreadOnTop(parent)), m_anchor(parent),
      m_stackBytes(StackBytesFor(stackBytes))
{
}

TLuaThread::~TLuaThread()
{
    if (m_status == kSuspended && !Unwind())
    {
        // Its frames can never run again; freeing their stack would be worse than keeping it.
        LogWrite("TLuaThread: a waiting coroutine could not be unwound; its stack is abandoned.");
        return;
    }
    if (m_status == kRunning)
    {
        LogWrite("TLuaThread: a running coroutine was deleted; its stack is abandoned.");
        return;
    }
    if (m_fiber)
        DeleteFiber(m_fiber);
}

TLuaThread* TLuaThread::GetRunning()
{
    return t_running;
}

int TLuaThread::Resume(int nargs)
{
    FlushDeferred();
    lua_State* thread = GetOwnLuaState();
    if (!thread)
        return LUA_ERRRUN;
    nargs = ClampCount(nargs, lua_gettop(thread));
    switch (m_status)
    {
    case kRunning:
        LogWrite("TLuaThread::Resume: the coroutine is running already.");
        lua_pop(thread, nargs);
        return LUA_ERRRUN;
    case kFinished:
        lua_pop(thread, nargs);
        return LUA_ERRRUN;
    case kSuspended:
        if (!CanResumeHere())
        {
            LogWrite("TLuaThread::Resume: the coroutine's thread is in use by a call made while it waited; "
                     "it keeps waiting.");
            lua_pop(thread, nargs);
            return LUA_ERRRUN;
        }
        break;
    case kReady:
        if (lua_gettop(thread) <= nargs || !lua_isfunction(thread, -nargs - 1))
        {
            LogWrite("TLuaThread::Resume: the coroutine has no function to run.");
            lua_pop(thread, nargs);
            m_status = kFinished;
            return LUA_ERRRUN;
        }
        m_fiber = CreateFiber(m_stackBytes, &TLuaThread::FiberMain, this);
        if (!m_fiber)
        {
            LogWrite("TLuaThread::Resume: no stack could be made for the coroutine.");
            lua_pop(thread, nargs + 1);
            m_status = kFinished;
            return LUA_ERRMEM;
        }
        WatchInstructions();
        break;
    }
    return SwitchIn(nargs);
}

int TLuaThread::SwitchIn(int nargs)
{
    lua_State* main = GetMainLuaState();
    const TStatus previous = m_status;
    m_transfer = nargs;
    m_hookCalls = 0;
    m_mainDepthAtEntry = LuaCallDepth(main);
    m_resumer = GetCurrentFiber();
    m_status = kRunning;
    TLuaThread* outer = t_running;
    t_running = this;
    const bool switched = SwitchToFiber(m_fiber);
    t_running = outer;
    if (!switched)
    {
        m_status = previous;
        return LUA_ERRRUN;
    }
    return m_status == kFinished ? m_result : LUA_YIELD;
}

void TLuaThread::FiberMain(void* argument)
{
    auto* self = static_cast<TLuaThread*>(argument);
    lua_State* thread = self->GetOwnLuaState();
    const int nargs = self->m_transfer;
    const int handler = lua_gettop(thread) - nargs;
    lua_pushcfunction(thread, &LuaAlert);
    lua_insert(thread, handler);
    const int code = lua_pcall(thread, nargs, LUA_MULTRET, handler);
    lua_remove(thread, handler);
    if (code != 0)
        lua_pop(thread, 1);
    self->m_result = code;
    self->m_status = kFinished;
}

void TLuaThread::WatchInstructions()
{
    lua_sethook(GetOwnLuaState(), &TLuaThread::CountHook, LUA_MASKCOUNT, kInstructionsPerHookCall);
}

void TLuaThread::CountHook(lua_State* state, lua_Debug*)
{
    // Lua run on the thread by the host while the coroutine waits belongs to no run of it.
    TLuaThread* self = t_running;
    if (!self || self->m_unwinding)
        return;
    if (!self->m_stopped)
    {
        if (++self->m_hookCalls < kHookCallsWithoutWait)
            return;
        self->m_stopped = true;
        // From now on every instruction fails, on this thread and on the coroutine's own.
        lua_sethook(state, &TLuaThread::CountHook, LUA_MASKCOUNT, 1);
        lua_sethook(self->GetOwnLuaState(), &TLuaThread::CountHook, LUA_MASKCOUNT, 1);
    }
    luaL_error(state, "the screen ran more than %d instructions without waiting and was stopped",
               static_cast<int>(kMaxInstructionsWithoutWait));
}

bool TLuaThread::TakeStop()
{
    TLuaThread* self = t_running;
    if (!self || !self->m_stopped)
        return false;
    self->m_stopped = false;
    self->m_hookCalls = 0;
    self->WatchInstructions();
    return true;
}

int TLuaThread::Yield(lua_State* state, int nvalues)
{
    // Nothing here may have a destructor: the Lua errors below jump over this frame.
    TLuaThread* self = t_running;
    if (!self || GetCurrentFiber() != self->m_fiber)
        return luaL_error(state, "attempt to wait outside a screen coroutine");
    if (self->m_unwinding)
        return RaiseLuaUnwindError(state);
    lua_State* thread = self->GetOwnLuaState();
    if (state != thread)
    {
        if (FromLuaState(state) != FromLuaState(thread))
            return luaL_error(state, "attempt to wait on the Lua state of another script host");
        // The host's main state runs the host's own calls between the coroutine's runs.
        const bool isMain = lua_pushthread(state) != 0;
        lua_pop(state, 1);
        if (isMain)
            return luaL_error(state, "attempt to wait on the main Lua state");
    }
    nvalues = ClampCount(nvalues, lua_gettop(state));
    if (!lua_checkstack(thread, nvalues + LUA_MINSTACK))
        return luaL_error(state, "stack overflow");
    if (state != thread)
        lua_xmove(state, thread, nvalues);
    const int base = lua_gettop(thread) - nvalues;

    lua_State* main = self->GetMainLuaState();
    self->m_transfer = nvalues;
    self->m_waitDepth = LuaCallDepth(thread);
    self->m_mainDepthAtWait = LuaCallDepth(main);
    self->m_mainFramesHeld += self->m_mainDepthAtWait - self->m_mainDepthAtEntry;
    if (self->m_mainFramesHeld < 0)
        self->m_mainFramesHeld = 0;
    self->m_status = kSuspended;
    if (!SwitchToFiber(self->m_resumer))
    {
        self->m_status = kRunning;
        return luaL_error(state, "the coroutine's resumer is gone");
    }

    // Resumed (or being unwound).
    if (self->m_unwinding)
        return RaiseLuaUnwindError(state);
    int top = lua_gettop(thread);
    if (top < base)
    {
        // The resumer took more than it was given; restore the height at least.
        lua_settop(thread, base);
        top = base;
    }
    const int nargs = ClampCount(self->m_transfer, top - base);
    // What the resumer left of the values it was given lies below its own.
    for (int extra = top - nargs - base; extra > 0; --extra)
        lua_remove(thread, base + 1);
    if (state != thread)
        lua_xmove(thread, state, nargs);
    return nargs;
}

bool TLuaThread::CanResumeHere() const
{
    if (LuaCallDepth(GetOwnLuaState()) != m_waitDepth)
        return false;
    return m_mainFramesHeld == 0 || LuaCallDepth(GetMainLuaState()) == m_mainDepthAtWait;
}

bool TLuaThread::Unwind()
{
    if (m_status != kSuspended)
        return m_status != kRunning;
    if (!CanResumeHere())
        return false;
    lua_State* thread = GetOwnLuaState();
    m_unwinding = true;
    lua_sethook(thread, &UnwindHook, LUA_MASKCOUNT, 1);
    SwitchIn(0);
    lua_sethook(thread, nullptr, 0, 0);
    return m_status == kFinished;
}

} // namespace KW50
