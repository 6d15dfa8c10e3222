#include "game/model/RulesScript.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/ScriptLibraries.h"
#include "engine/ui/TScript.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <optional>

namespace Skarvelans
{

namespace
{

// Base functions that cannot reach outside the text's own environment. Left out on purpose: getfenv and
// setfenv (getfenv(0) hands back the real globals), getmetatable (the string metatable leads to the
// shared string library), load, loadfile, loadstring, dofile, require, module, newproxy, collectgarbage,
// gcinfo, coroutine, and xpcall (Lua runs its handler with hooks off when the instruction budget stops
// the text, so a handler that loops would never be stopped).
const char* const kBaseFunctions[] = {
    "assert", "error",  "ipairs",       "next",     "pairs",    "pcall", "print",  "rawequal", "rawget",
    "rawset", "select", "setmetatable", "tonumber", "tostring", "type",  "unpack", "_VERSION",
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

// The Lua instructions one text may run: far beyond what any rules text needs, and still well under a
// second, so that an endless loop in a mod's text stops instead of hanging the game.
constexpr int kInstructionBudget = 10000000;
// The memory a text, with the texts it runs in turn, may add to the host: a text that builds a huge string
// or table meets Lua's memory error instead of taking the machine's memory.
constexpr int64_t kMemoryBudgetBytes = int64_t(64) << 20;
constexpr int kBytesPerMebibyte = 1 << 20;

// The host's allocator while a text runs: passes every request on, but refuses growth beyond the budget.
struct TMemoryBudget
{
    lua_Alloc allocate = nullptr;
    void* allocatorData = nullptr;
    // Bytes added since the text began; blocks of the host freed meanwhile make it smaller.
    int64_t grown = 0;
};

void* AllocateWithinBudget(void* data, void* block, size_t oldSize, size_t newSize)
{
    auto* budget = static_cast<TMemoryBudget*>(data);
    // Lua never expects a block to fail to shrink; only growth is refused.
    const int64_t growth = static_cast<int64_t>(newSize) - static_cast<int64_t>(oldSize);
    if (growth > 0 && budget->grown + growth > kMemoryBudgetBytes)
        return nullptr;
    void* result = budget->allocate(budget->allocatorData, block, oldSize, newSize);
    if (result || newSize == 0)
        budget->grown += growth;
    return result;
}

// Puts the budget allocator in place for the outermost text of a run and the host's own back after it.
class TScopedMemoryBudget
{
public:
    explicit TScopedMemoryBudget(lua_State* host) : m_host(host)
    {
        m_budget.allocate = lua_getallocf(host, &m_budget.allocatorData);
        lua_setallocf(host, &AllocateWithinBudget, &m_budget);
    }
    ~TScopedMemoryBudget() { lua_setallocf(m_host, m_budget.allocate, m_budget.allocatorData); }
    TScopedMemoryBudget(const TScopedMemoryBudget&) = delete;
    TScopedMemoryBudget& operator=(const TScopedMemoryBudget&) = delete;

private:
    lua_State* m_host;
    TMemoryBudget m_budget;
};

void StopTextOverBudget(lua_State* L, lua_Debug*)
{
    // From now on every instruction fails, so that a pcall inside the text cannot carry on.
    lua_sethook(L, &StopTextOverBudget, LUA_MASKCOUNT, 1);
    luaL_error(L, "the text ran more than %d instructions", kInstructionBudget);
}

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

void LogFailure(lua_State* L, const KW50::str& name, const char* when, int result = 0)
{
    const char* error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : kNonTextError;
    KW50::str outOfMemory;
    if (result == LUA_ERRMEM)
    {
        outOfMemory = KW50::str::Format("the text took more than %d MiB of memory",
                                        static_cast<int>(kMemoryBudgetBytes / kBytesPerMebibyte));
        error = outOfMemory.CStr();
    }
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
    std::optional<TScopedMemoryBudget> memoryBudget;
    if (s_depth == 1)
        memoryBudget.emplace(host);
    lua_sethook(L, &StopTextOverBudget, LUA_MASKCOUNT, kInstructionBudget);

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
        const int result = lua_pcall(L, 0, 0, 0);
        if (result != 0)
            LogFailure(L, name, kWhenRunning, result);
        else
            succeeded = true;
    }
    lua_sethook(L, nullptr, 0, 0);
    memoryBudget.reset();
    --s_depth;
    lua_settop(host, hostTop);
    return succeeded;
}

} // namespace Skarvelans
