#include "game/model/RulesScript.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/ScriptLibraries.h"
#include "engine/ui/TScript.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <lua.hpp>

#include <cstring>

namespace Skarvelans
{

namespace
{

// Base functions that cannot reach outside the text's own environment. Left out on purpose: getfenv and
// setfenv (getfenv(0) hands back the real globals), getmetatable (the string metatable leads to the
// shared string library), load, loadfile, loadstring, dofile, require, module, newproxy, collectgarbage,
// gcinfo and coroutine.
const char* const kBaseFunctions[] = {
    "assert", "error",  "ipairs",       "next",     "pairs",    "pcall", "print",  "rawequal", "rawget",
    "rawset", "select", "setmetatable", "tonumber", "tostring", "type",  "unpack", "xpcall",   "_VERSION",
};

// Libraries copied entry by entry into fresh tables, so that a text changes only its own copies.
const char* const kLibraries[] = {"string", "table", "math"};
// Library entries never copied: string.dump turns functions into loadable bytes.
const char* const kLibraryExclusions[] = {"dump"};

// The campaign's script functions, as the campaign binds them on the host.
const char* const kGameFunctions[] = {
    "UnlockResearch",
    "UnlockManufacture",
    "UnlockKnowledge",
    "UnlockItem",
    "LockResearch",
    "DisableItem",
    "ReplaceItem",
    "UnlockBuilding",
    "StockItem",
    "BuildAlienBase",
    "AddDamageBonus",
    "UnlockFinalMission",
    "OnLaunchFinalMission",
    "SetCurrentBackgroundLevel",
    "UpgradeBuilding",
    "OnAureliteResearched",
    "SetGameObjective",
};

const char kGlobalTableName[] = "_G";
const char kWhenParsing[] = "parsing";
const char kWhenRunning[] = "running";
const char kChunkNameMark[] = "=";
// How deep one text may run another (an unlock text unlocking a project whose text unlocks the next...).
// Each level takes host stack and C stack, and a screen coroutine's fiber stack is small.
constexpr int kMaxNesting = 32;
int s_depth = 0;
const char kNonTextError[] = "(error object is not a string)";

bool IsExcluded(const char* key)
{
    for (const char* excluded : kLibraryExclusions)
    {
        if (std::strcmp(key, excluded) == 0)
            return true;
    }
    return false;
}

// Pushes the real global of the name, read without metamethods.
void PushRealGlobal(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Pushes a copy of the library table on top (nil when the global is no table), without the excluded
// entries.
void PushLibraryCopy(lua_State* L, const char* name)
{
    PushRealGlobal(L, name);
    if (!lua_istable(L, -1))
        return;
    const int library = lua_gettop(L);
    lua_newtable(L);
    const int copy = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, library) != 0)
    {
        const bool skip = lua_type(L, -2) == LUA_TSTRING && IsExcluded(lua_tostring(L, -2));
        if (!skip)
        {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, copy);
        }
        else
            lua_pop(L, 1);
    }
    lua_remove(L, library);
}

// Leaves the new environment table on the stack.
void BuildEnvironment(lua_State* L)
{
    lua_newtable(L);
    const int environment = lua_gettop(L);
    for (const char* name : kBaseFunctions)
    {
        PushRealGlobal(L, name);
        lua_setfield(L, environment, name);
    }
    for (const char* name : kLibraries)
    {
        PushLibraryCopy(L, name);
        lua_setfield(L, environment, name);
    }
    for (const char* name : kGameFunctions)
    {
        PushRealGlobal(L, name);
        if (lua_isfunction(L, -1))
            lua_setfield(L, environment, name);
        else
            lua_pop(L, 1);
    }
    lua_pushvalue(L, environment);
    lua_setfield(L, environment, kGlobalTableName);
}

void LogFailure(lua_State* L, const KW50::str& name, const char* when)
{
    const char* error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : kNonTextError;
    const KW50::str message = KW50::str::Format("Lua Error: %s\n\twhen %s", error, when);
    KW50::LogWrite(KW50::str::Format("Rules text %s %s", name.CStr(), message.CStr()));
}

} // namespace

bool RulesScript::Run(const KW50::str& text, const KW50::str& name)
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    KW50::TScript* script = manager ? static_cast<KW50::TScript*>(manager->GetScript()) : nullptr;
    if (!script)
    {
        KW50::LogWrite(KW50::str::Format("Rules text %s not run: there is no script host.", name.CStr()));
        return false;
    }
    return Run(*script, text, name);
}

bool RulesScript::Run(KW50::TScript& script, const KW50::str& text, const KW50::str& name)
{
    lua_State* host = script.GetLuaState();
    if (!host)
    {
        KW50::LogWrite(KW50::str::Format("Rules text %s not run: there is no Lua state.", name.CStr()));
        return false;
    }
    // A text can unlock a project whose own text runs inside it; each level anchors one more thread on
    // the host's stack and starts a fresh C-call count, so Lua itself would never stop a long chain.
    if (s_depth >= kMaxNesting)
    {
        KW50::LogWrite(
            KW50::str::Format("Rules text %s Lua Error: texts nested more than %d deep\n\twhen running",
                              name.CStr(), kMaxNesting));
        return false;
    }
    if (!lua_checkstack(host, 1))
    {
        KW50::LogWrite(KW50::str::Format("Rules text %s not run: the host's stack is full.", name.CStr()));
        return false;
    }
    const int hostTop = lua_gettop(host);
    // A thread of its own: the host's current thread may be a screen coroutine that waits, on which
    // nothing can be called; the new thread stays anchored on the host's stack while it runs.
    lua_State* L = lua_newthread(host);
    ++s_depth;

    bool succeeded = false;
    auto build = [](lua_State* state) { BuildEnvironment(state); };
    const KW50::str chunkName = KW50::str(kChunkNameMark) + name;
    if (KW50::LoadScriptText(L, text.CStr(), static_cast<size_t>(text.ByteLength()), chunkName.CStr()) != 0)
        LogFailure(L, name, kWhenParsing);
    else if (KW50::LuaProtectedCallResults(L, build, 1) != 0 || !lua_istable(L, -1))
        KW50::LogWrite(
            KW50::str::Format("Rules text %s not run: no environment could be made.", name.CStr()));
    else
    {
        lua_setfenv(L, -2);
        if (lua_pcall(L, 0, 0, 0) != 0)
            LogFailure(L, name, kWhenRunning);
        else
            succeeded = true;
    }
    --s_depth;
    lua_settop(host, hostTop);
    return succeeded;
}

} // namespace Skarvelans
