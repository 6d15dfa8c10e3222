#include "engine/ui/TScript.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/ScriptLibraries.h"
#include "engine/ui/TLuaObjectWrapper.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TLuaThread.h"
#include "engine/ui/TScriptCode.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace KW50
{

namespace
{

const char kScriptGlobal[] = "_SCRIPT";
const char kAlertGlobal[] = "_ALERT";
const char kDebugOutGlobal[] = "DebugOut";
const char kToParamsGlobal[] = "toparams";
const char kErrorMessageGlobal[] = "LuaErrorMessage";
const char kWhenParsing[] = "parsing";
const char kWhenRunning[] = "running";
const char kScriptPackagePathField[] = "path";
const char kFileOptionsMark = '?';
constexpr int kScriptColorEntries = 4;

// The table dumper: one line per entry ("key -> value"), nested tables in braces, and "..." instead of
// going deeper once the indentation passes 10, so that a table that contains itself still ends.
const char kDumpTableChunk[] = R"lua(
function _Internal_DumpEntry(key, value, indent)
    local line = string.rep(" ", indent) .. tostring(key) .. " -> "
    if type(value) ~= "table" then
        return line .. tostring(value) .. "\n"
    end
    if indent > 10 then
        return line .. "...\n"
    end
    return line .. "{\n" .. _Internal_DumpTable(value, indent + 2) .. string.rep(" ", indent) .. "}\n"
end
function _Internal_DumpTable(t, indent)
    local text = ""
    for key, value in pairs(t) do
        text = text .. _Internal_DumpEntry(key, value, indent)
    end
    return text
end
function DumpTable(t)
    DebugOut("Dump Table: \n" .. _Internal_DumpTable(t, 0))
end
Dumptable = DumpTable
)lua";

// GetClosure(f, ...): a function that calls f with the extra arguments. Each closure keeps its own
// arguments (nils and their count included), so closures made in a loop do not share the last ones;
// the global "args" still names the latest set, which scripts may read.
const char kGetClosureChunk[] = R"lua(
function GetClosure(f, ...)
    local captured = { n = select("#", ...), ... }
    args = captured
    return function() return f(unpack(captured, 1, captured.n)) end
end
)lua";

// Its address is the registry key under which a root script records itself, out of the scripts' reach.
const char g_scriptRegistryKey = 0;

// "DebugOut": takes the text and does nothing with it.
int DebugOut(lua_State*)
{
    return 0;
}

// "toparams": the entries 1 to #t of the table as separate results.
int ToParams(lua_State* state)
{
    if (!lua_istable(state, 1))
        return 0;
    const int count = static_cast<int>(lua_objlen(state, 1));
    luaL_checkstack(state, count, "too many results to unpack");
    for (int index = 1; index <= count; ++index)
        lua_rawgeti(state, 1, index);
    return count;
}

// A command made from a call while a coroutine waits: the function (upvalue 1) with its arguments
// (upvalue 2, a table with their count in "n"). It runs at most once (upvalue 3 remembers), wherever
// it is called from, so a command that already ran inside the coroutine is not run again by the host.
int RunCommandOnce(lua_State* state)
{
    if (lua_toboolean(state, lua_upvalueindex(3)))
        return 0;
    lua_pushboolean(state, 1);
    lua_replace(state, lua_upvalueindex(3));
    lua_settop(state, 0);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_getfield(state, lua_upvalueindex(2), "n");
    const int count = static_cast<int>(lua_tointeger(state, -1));
    lua_pop(state, 1);
    luaL_checkstack(state, count, "too many arguments");
    for (int index = 1; index <= count; ++index)
        lua_rawgeti(state, lua_upvalueindex(2), index);
    lua_call(state, count, LUA_MULTRET);
    return lua_gettop(state);
}

// Replaces the function and its nargs arguments on top of the stack by a command that calls it.
void PushCommand(lua_State* state, int nargs)
{
    lua_createtable(state, nargs, 1);
    lua_insert(state, -nargs - 1);
    for (int index = nargs; index >= 1; --index)
        lua_rawseti(state, -index - 1, index);
    lua_pushinteger(state, nargs);
    lua_setfield(state, -2, "n");
    lua_pushboolean(state, 0);
    lua_pushcclosure(state, &RunCommandOnce, 3);
}

// Calls the scripts' "LuaErrorMessage" with the message when they define it.
void CallErrorMessageHandler(lua_State* state, const str& message)
{
    const char* text = message.CStr();
    auto body = [text](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, kErrorMessageGlobal);
        if (lua_isnil(L, -1))
            return;
        lua_pushstring(L, text);
        lua_call(L, 1, 0);
    };
    LuaProtectedCall(state, body);
}

// How many count-hook calls, of kHostHookInstructions instructions each, a call of the host into a state
// that no watch covers may run before it is stopped: the screen coroutines' allowance, which the main loop's
// first run (before it waits for the first time) and every later call from the game share.
constexpr int kHostHookInstructions = 100'000;
constexpr int64_t kHostHookCalls = TLuaThread::kMaxInstructionsWithoutWait / kHostHookInstructions;
// The hook calls of the running budgeted call; -1 outside one (a coroutine made during a call keeps its
// hook, which then does nothing).
thread_local int64_t t_hostHookCalls = -1;

void HostCallHook(lua_State* state, lua_Debug*)
{
    if (t_hostHookCalls < 0 || ++t_hostHookCalls < kHostHookCalls)
        return;
    // From now on every instruction fails, so that a pcall inside the script cannot carry on.
    lua_sethook(state, &HostCallHook, LUA_MASKCOUNT, 1);
    luaL_error(state, "the script ran more than %d instructions without returning to the game and was stopped",
               static_cast<int>(TLuaThread::kMaxInstructionsWithoutWait));
}

// Watches the instructions of one call of the host into a state without a hook of its own; a call made
// inside it is counted with it.
class THostCallBudget
{
public:
    explicit THostCallBudget(lua_State* state)
        : m_state(state), m_watch(lua_gethook(state) == nullptr && t_hostHookCalls < 0)
    {
        if (!m_watch)
            return;
        t_hostHookCalls = 0;
        lua_sethook(m_state, &HostCallHook, LUA_MASKCOUNT, kHostHookInstructions);
    }
    ~THostCallBudget()
    {
        if (!m_watch)
            return;
        lua_sethook(m_state, nullptr, 0, 0);
        t_hostHookCalls = -1;
    }
    THostCallBudget(const THostCallBudget&) = delete;
    THostCallBudget& operator=(const THostCallBudget&) = delete;

private:
    lua_State* m_state;
    bool m_watch;
};

// The current depth of calls on a thread kept by a deferred deletion.
int ThreadCallDepth(const TLuaObjectWrapper& thread, lua_State* main)
{
    lua_State* state = thread.GetLuaState();
    if (!state)
        return 0;
    lua_pushlightuserdata(main, const_cast<TLuaObjectWrapper*>(&thread));
    lua_rawget(main, LUA_REGISTRYINDEX);
    lua_State* call = lua_tothread(main, -1);
    const int depth = call ? LuaCallDepth(call) : 0;
    lua_pop(main, 1);
    return depth;
}

} // namespace

TScript::TScript() : TAnimTask(nullptr), m_alive(std::make_shared<bool>(true))
{
    Unschedule();
    m_memoryCap = std::make_unique<TLuaMemoryCap>();
    m_state = NewCappedLuaState(*m_memoryCap);
    m_ownsState = m_state != nullptr;
    if (!m_state)
    {
        LogWrite("Lua error: no Lua state could be made.");
        return;
    }
    OpenLibraries();
    DefineGlobals();
    SetPackagePath(kDefaultPackagePath);
    RegisterScriptCodeFactory(GetAssetManager());
}

TScript::TScript(TScript* parent, lua_State* state)
    : TAnimTask(nullptr), m_state(state), m_parent(parent), m_alive(std::make_shared<bool>(true))
{
    Unschedule();
}

TScript::~TScript()
{
    if (!DeleteChild())
    {
        // Destroyed from inside its own coroutine, or from a call on the coroutine's thread: the
        // coroutine's frames can never run again. A running coroutine's object stays, as its code still
        // uses it.
        LogWrite("TScript: destroyed while its coroutine is in use; the coroutine is abandoned.");
        if (!m_child->IsRunning())
            delete m_child;
        m_child = nullptr;
    }
    m_deferred.clear();
    if (m_ownsState)
    {
        lua_gc(m_state, LUA_GCCOLLECT, 0);
        *m_alive = false;
        lua_close(m_state);
    }
    *m_alive = false;
}

TScript* TScript::FromLuaState(lua_State* state)
{
    if (!state)
        return nullptr;
    lua_pushlightuserdata(state, const_cast<char*>(&g_scriptRegistryKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* script = static_cast<TScript*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return script;
}

TScript* TScript::GetRoot()
{
    TScript* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

const TScript* TScript::GetRoot() const
{
    const TScript* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

const TScript* TScript::Innermost() const
{
    const TScript* script = GetRoot();
    while (script->m_child)
        script = script->m_child;
    return script;
}

lua_State* TScript::GetLuaState() const
{
    return Innermost()->m_state;
}

lua_State* TScript::GetMainLuaState() const
{
    return GetRoot()->m_state;
}

bool TScript::IsYielded() const
{
    const TScript* script = Innermost();
    return script->IsThread() && static_cast<const TLuaThread*>(script)->IsSuspended();
}

bool TScript::InsideCoroutine() const
{
    const TScript* script = Innermost();
    if (!script->IsThread())
        return false;
    const auto* thread = static_cast<const TLuaThread*>(script);
    return thread->IsRunning() || thread->IsSuspended();
}

void TScript::OpenLibraries()
{
    auto body = [this](lua_State* L)
    {
        OpenScriptLibraries(L);
        lua_pushlightuserdata(L, const_cast<char*>(&g_scriptRegistryKey));
        lua_pushlightuserdata(L, this);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_pushlightuserdata(L, this);
        lua_setfield(L, LUA_GLOBALSINDEX, kScriptGlobal);
    };
    LuaProtectedCall(m_state, body);
}

void TScript::DefineGlobals()
{
    auto body = [](lua_State* L)
    {
        lua_pushcfunction(L, &LuaAlert);
        lua_setfield(L, LUA_GLOBALSINDEX, kAlertGlobal);
        lua_pushcfunction(L, &DebugOut);
        lua_setfield(L, LUA_GLOBALSINDEX, kDebugOutGlobal);
        lua_pushcfunction(L, &ToParams);
        lua_setfield(L, LUA_GLOBALSINDEX, kToParamsGlobal);
        for (const char* chunk : {kDumpTableChunk, kGetClosureChunk})
        {
            if (luaL_loadstring(L, chunk) != 0)
                lua_error(L);
            lua_call(L, 0, 0);
        }
    };
    LuaProtectedCall(m_state, body);
}

void TScript::SetPackagePath(const str& path)
{
    lua_State* state = GetLuaState();
    if (!state || path == m_packagePath)
        return;
    m_packagePath = path;
    // Set as a value, not through Lua text, so that no character of the path can end the string.
    const char* text = path.CStr();
    auto body = [text](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
        if (!lua_istable(L, -1))
            return;
        lua_pushstring(L, text);
        lua_setfield(L, -2, kScriptPackagePathField);
    };
    LuaProtectedCall(state, body);
}

int TScript::DoLuaString(const str& text, int length, int nresults)
{
    lua_State* state = GetLuaState();
    if (!state)
        return LUA_ERRRUN;
    const int top = lua_gettop(state);
    int32_t byteCount = text.ByteLength();
    if (length >= 0 && length < byteCount)
        byteCount = length;

    const char* when = kWhenParsing;
    int code = LoadScriptText(state, text.CStr(), static_cast<size_t>(byteCount), text.CStr());
    if (code == 0)
    {
        code = RunFunction(0, nresults != 0 ? nresults : 1);
        if (code == 0)
        {
            if (nresults == 0)
                lua_settop(state, top);
            return 0;
        }
        when = kWhenRunning;
    }
    if (lua_gettop(state) > top && lua_type(state, -1) == LUA_TSTRING)
    {
        str message = str::Format("Lua Error: %s\n\twhen %s", lua_tostring(state, -1), when);
        LogWrite(str::Format("DoLuaString %s %s", text.CStr(), message.CStr()));
        CallErrorMessageHandler(state, message);
    }
    // The error value is dropped too: the caller finds the stack as it left it.
    lua_settop(state, top);
    return code;
}

int TScript::RunFunction(int nargs, int nresults)
{
    lua_State* state = GetLuaState();
    if (!state || nargs < 0 || lua_gettop(state) <= nargs)
    {
        LogWrite(str::Format("TScript::RunFunction: no function below %d arguments.", nargs));
        return LUA_ERRRUN;
    }
    FlushDeferred();

    if (IsYielded() && nresults <= 1)
    {
        // The waiting coroutine's thread cannot run the call beside its wait: it becomes a command.
        PushCommand(state, nargs);
        nargs = 0;
        lua_pushvalue(state, -1);
        if (InjectFunction())
        {
            lua_pop(state, 1);
            for (int result = 0; result < nresults; ++result)
                lua_pushnil(state);
            return 0;
        }
        // Not taken: the host runs it here (it does nothing when it has run already). A coroutine that ran
        // it and then ended took it away with its thread: it ran there (an error was logged there), and
        // what is left on that thread is no call of ours.
        if (GetLuaState() != state)
        {
            for (int result = 0; result < nresults; ++result)
                lua_pushnil(state);
            return 0;
        }
    }

    const int handler = lua_gettop(state) - nargs;
    lua_pushcfunction(state, &LuaAlert);
    lua_insert(state, handler);
    int code = 0;
    {
        THostCallBudget budget(state);
        code = lua_pcall(state, nargs, nresults, handler);
    }
    lua_remove(state, handler);
    if (code != 0)
    {
        if (nresults > 1)
            LogWrite(
                str::Format("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)",
                            nresults, code));
        return code;
    }
    if (nresults == 1 && lua_isfunction(state, -1))
    {
        if (InsideCoroutine())
        {
            // The running coroutine cannot be replaced from inside itself.
            if (!IsYielded())
                LogWrite("TScript::RunFunction: a function returned inside a screen coroutine does not start "
                         "another one.");
        }
        else
            StartCoroutine(state);
    }
    return code;
}

void TScript::StartCoroutine(lua_State* state)
{
    if (!IsScheduled())
        Schedule(0, kScheduleFromNow);
    if (!DeleteChild() || IsThread())
        return;
    auto* thread = new TLuaThread(state, TLuaThread::kDefaultStackBytes);
    lua_pushvalue(state, -1);
    lua_xmove(state, thread->GetThreadState(), 1);
    m_child = thread;
    Resume(0);
}

bool TScript::InjectFunction()
{
    lua_State* state = GetLuaState();
    if (state && lua_gettop(state) > 0)
        lua_pop(state, 1);
    return false;
}

int TScript::Resume(int nargs)
{
    FlushDeferred();
    if (!m_child)
    {
        // Nothing waits here.
        if (lua_State* state = GetLuaState())
            lua_pop(state, std::clamp(nargs, 0, lua_gettop(state)));
        return LUA_ERRRUN;
    }
    if (m_child->IsRunning())
    {
        LogWrite("TScript::Resume: the coroutine is running already.");
        lua_pop(m_child->GetThreadState(), std::clamp(nargs, 0, lua_gettop(m_child->GetThreadState())));
        return LUA_ERRRUN;
    }
    const int result = m_child->Resume(nargs);
    if (result != LUA_YIELD && !m_child->IsSuspended())
        DeleteChild();
    return result;
}

bool TScript::DeleteChild()
{
    TLuaThread* child = m_child;
    if (!child)
        return true;
    if (child->IsRunning())
    {
        LogWrite("TScript: a running coroutine cannot be deleted.");
        return false;
    }
    // Unwound while still the current coroutine, so that what runs meanwhile sees its state.
    if (!child->Unwind())
    {
        LogWrite("TScript: a waiting coroutine cannot be deleted from inside a call on its thread.");
        return false;
    }
    // The host's calls that were made on the thread may still hold it (to restore its stack): its
    // thread object stays alive until the next flush.
    if (lua_State* thread = child->GetThreadState())
    {
        lua_pushthread(thread);
        DeferDelete(new TLuaObjectWrapper(thread));
    }
    m_child = nullptr;
    delete child;
    return true;
}

bool TScript::Animate()
{
    const int result = Resume(0);
    if (result != LUA_YIELD && !IsYielded())
    {
        Unschedule();
        DeleteChild();
    }
    return true;
}

str TScript::GetGlobalString(const str& name)
{
    lua_State* state = GetLuaState();
    if (!state)
        return str();
    str value;
    const char* key = name.CStr();
    auto body = [key, &value](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, key);
        if (lua_isstring(L, -1))
            value = LuaGetString(L, -1);
    };
    LuaProtectedCall(state, body);
    return value;
}

void TScript::SetGlobalString(const str& name, const str& value)
{
    lua_State* state = GetLuaState();
    if (!state)
        return;
    const char* key = name.CStr();
    auto body = [key, &value](lua_State* L)
    {
        LuaPushStr(L, value);
        lua_setfield(L, LUA_GLOBALSINDEX, key);
    };
    LuaProtectedCall(state, body);
}

double TScript::GetGlobalNumber(const str& name)
{
    lua_State* state = GetLuaState();
    if (!state)
        return 0;
    double value = 0;
    const char* key = name.CStr();
    auto body = [key, &value](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, key);
        value = lua_tonumber(L, -1);
    };
    LuaProtectedCall(state, body);
    return value;
}

void TScript::SetGlobalNumber(const str& name, double value)
{
    lua_State* state = GetLuaState();
    if (!state)
        return;
    const char* key = name.CStr();
    auto body = [key, value](lua_State* L)
    {
        lua_pushnumber(L, value);
        lua_setfield(L, LUA_GLOBALSINDEX, key);
    };
    LuaProtectedCall(state, body);
}

TLuaTable* TScript::GetGlobalTable(const str& name)
{
    lua_State* state = GetLuaState();
    if (!state)
        return nullptr;
    TLuaTable* table = nullptr;
    const char* key = name.CStr();
    auto body = [key, &table](lua_State* L)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, key);
        if (lua_istable(L, -1))
            table = new TLuaTable(L);
    };
    LuaProtectedCall(state, body);
    return table;
}

double TScript::PopNumber()
{
    lua_State* state = GetLuaState();
    if (!state || lua_gettop(state) == 0)
        return 0;
    const double value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return value;
}

str TScript::PopString()
{
    lua_State* state = GetLuaState();
    if (!state || lua_gettop(state) == 0)
        return str();
    str value = LuaGetString(state, -1);
    lua_pop(state, 1);
    return value;
}

TColor TScript::PopColor()
{
    lua_State* state = GetLuaState();
    if (!state || lua_gettop(state) == 0)
        return TColor();
    float channels[kScriptColorEntries] = {};
    if (lua_istable(state, -1))
    {
        for (int index = 0; index < kScriptColorEntries; ++index)
        {
            lua_rawgeti(state, -1, index + 1);
            channels[index] = static_cast<float>(lua_tonumber(state, -1));
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    return TColor(channels[0], channels[1], channels[2], channels[3]);
}

bool TScript::PopBool()
{
    lua_State* state = GetLuaState();
    if (!state || lua_gettop(state) == 0)
        return false;
    return LuaPopBool(state);
}

void TScript::DeferDelete(TLuaObjectWrapper* object, lua_State* callState)
{
    if (!object)
        return;
    TScript* root = GetRoot();
    TDeferredDelete entry;
    entry.object.reset(object);
    // Outside any call there is nothing to wait for.
    const int callDepth = callState && root->m_state ? LuaCallDepth(callState) : 0;
    if (callDepth > 0)
    {
        entry.callDepth = callDepth;
        lua_pushthread(callState);
        entry.thread = std::make_unique<TLuaObjectWrapper>(callState);
    }
    root->m_deferred.push_back(std::move(entry));
}

void TScript::FlushDeferred()
{
    TScript* root = GetRoot();
    lua_State* main = root->m_state;
    auto returned = [main](const TDeferredDelete& entry)
    { return !entry.thread || !main || ThreadCallDepth(*entry.thread, main) < entry.callDepth; };
    // Taken out first: deleting a reference runs no Lua, but the list must not change under the walk.
    std::vector<TDeferredDelete> done;
    auto keep = std::stable_partition(root->m_deferred.begin(), root->m_deferred.end(),
                                      [&returned](const TDeferredDelete& entry) { return !returned(entry); });
    std::move(keep, root->m_deferred.end(), std::back_inserter(done));
    root->m_deferred.erase(keep, root->m_deferred.end());
}

std::shared_ptr<TScriptCode> TScript::FindScriptCode(const str& path)
{
    TScript* root = GetRoot();
    auto found = root->m_scriptCodes.find(path);
    if (found != root->m_scriptCodes.end())
        return found->second;
    str error;
    std::shared_ptr<TScriptCode> code = GetScriptCode(path, str(), 0, &error);
    if (!code)
    {
        LogLuaError(error.CStr());
        return nullptr;
    }
    root->m_scriptCodes[path] = code;
    return code;
}

bool TScript::RunScriptFile(const str& path)
{
    lua_State* state = GetLuaState();
    if (!state || path.IsEmpty())
        return false;
    const int32_t options = path.FindChar(kFileOptionsMark);
    const str fileName = options >= 0 ? path.Substr(0, options) : path;
    if (!FileExists(fileName))
        return false;

    std::shared_ptr<TScriptCode> code = FindScriptCode(path);
    if (!code)
        return false;
    const int top = lua_gettop(state);
    // The bytes are the host's own compilation of the file, the one place where a precompiled chunk
    // is loaded.
    const std::vector<char>& bytes = code->GetBytes();
    if (luaL_loadbuffer(state, bytes.data(), bytes.size(), path.CStr()) != 0)
    {
        LogLuaError(state, -1);
        lua_settop(state, top);
        return false;
    }
    const int result = RunFunction(0, 1);
    lua_settop(state, top);
    if (result != 0)
    {
        LogWrite(str::Format("Failed to run script %s: %d", path.CStr(), result));
        return false;
    }
    return true;
}

} // namespace KW50
