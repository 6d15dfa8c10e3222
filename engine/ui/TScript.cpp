#include "engine/ui/TScript.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/TLuaTable.h"

#include <lua.hpp>

#include <cstdint>
#include <vector>

namespace KW50
{

namespace
{

const char kScriptGlobal[] = "_SCRIPT";
const char kAlertGlobal[] = "_ALERT";
const char kErrorMessageGlobal[] = "LuaErrorMessage";
const char kWhenParsing[] = "parsing";
const char kWhenRunning[] = "running";
const char kPackagePathField[] = "path";
const char kPackageCPathField[] = "cpath";
const char kPackageLoadLibField[] = "loadlib";
const char kPackageLoadersField[] = "loaders";
// The package library's searchers: preload, Lua files, then the two that load native libraries.
constexpr int kFirstNativeLoader = 3;
constexpr int kLastNativeLoader = 4;
const char kFileOptionsMark = '?';

// Its address is the registry key under which a root script records itself, out of the scripts' reach.
const char g_scriptRegistryKey = 0;

// The libraries scripts get; the base library brings the coroutine library with it. The io, os and
// debug libraries are left out: with them a mod's script could read and write any file or start programs.
const luaL_Reg kLibraries[] = {
    {"", luaopen_base},
    {LUA_LOADLIBNAME, luaopen_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
};

// "_ALERT": the scripts' error handler. Logs the message and hands it back, so that a protected call
// that uses it as its handler still sees the original error.
int Alert(lua_State* state)
{
    LogLuaError(state, 1);
    lua_settop(state, 1);
    return 1;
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

bool ReadScriptBytes(const str& name, std::vector<char>& bytes)
{
    TFile* file = FileOpen(name, kFileModeRead);
    if (!file)
        return false;
    const int32_t size = file->GetSize();
    bool complete = size >= 0;
    if (complete && size > 0)
    {
        bytes.resize(static_cast<size_t>(size));
        complete = FileRead(file, bytes.data(), size) == size;
    }
    FileClose(file);
    return complete;
}

} // namespace

TScript::TScript() : TAnimTask(nullptr), m_alive(std::make_shared<bool>(true))
{
    Unschedule();
    m_state = luaL_newstate();
    m_ownsState = m_state != nullptr;
    if (!m_state)
    {
        LogWrite("Lua error: no Lua state could be made.");
        return;
    }
    OpenLibraries();
    SetPackagePath(kDefaultPackagePath);
}

TScript::TScript(TScript* parent, lua_State* state)
    : TAnimTask(nullptr), m_state(state), m_parent(parent), m_alive(std::make_shared<bool>(true))
{
    Unschedule();
}

TScript::~TScript()
{
    *m_alive = false;
    if (m_ownsState)
        lua_close(m_state);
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

lua_State* TScript::GetLuaState() const
{
    const TScript* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_state;
}

void TScript::OpenLibraries()
{
    auto body = [this](lua_State* L)
    {
        for (const luaL_Reg& library : kLibraries)
        {
            lua_pushcfunction(L, library.func);
            lua_pushstring(L, library.name);
            lua_call(L, 1, 0);
        }
        // Scripts may load Lua files but no native library: those would run outside the script bridge.
        lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
        lua_pushnil(L);
        lua_setfield(L, -2, kPackageLoadLibField);
        lua_pushstring(L, "");
        lua_setfield(L, -2, kPackageCPathField);
        lua_getfield(L, -1, kPackageLoadersField);
        if (lua_istable(L, -1))
            for (int loader = kLastNativeLoader; loader >= kFirstNativeLoader; --loader)
            {
                lua_pushnil(L);
                lua_rawseti(L, -2, loader);
            }
        lua_settop(L, 0);

        lua_pushlightuserdata(L, const_cast<char*>(&g_scriptRegistryKey));
        lua_pushlightuserdata(L, this);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_pushlightuserdata(L, this);
        lua_setfield(L, LUA_GLOBALSINDEX, kScriptGlobal);
        lua_pushcfunction(L, &Alert);
        lua_setfield(L, LUA_GLOBALSINDEX, kAlertGlobal);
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
        lua_setfield(L, -2, kPackagePathField);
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
    int code = luaL_loadbuffer(state, text.CStr(), static_cast<size_t>(byteCount), text.CStr());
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
    if (lua_isstring(state, -1))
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
    const int handler = lua_gettop(state) - nargs;
    lua_pushcfunction(state, &Alert);
    lua_insert(state, handler);
    const int code = lua_pcall(state, nargs, nresults, handler);
    lua_remove(state, handler);
    if (code != 0 && nresults > 1)
        LogWrite(str::Format("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)",
                             nresults, code));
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

    std::vector<char> bytes;
    if (!ReadScriptBytes(fileName, bytes))
    {
        LogLuaError(str::Format("cannot read %s", fileName.CStr()).CStr());
        return false;
    }
    const int top = lua_gettop(state);
    if (luaL_loadbuffer(state, bytes.data(), bytes.size(), path.CStr()) != 0)
    {
        LogLuaError(state, -1);
        lua_settop(state, top);
        return false;
    }
    const int code = RunFunction(0, 1);
    lua_settop(state, top);
    if (code != 0)
    {
        LogWrite(str::Format("Failed to run script %s: %d", path.CStr(), code));
        return false;
    }
    return true;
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

bool TScript::Animate()
{
    // Nothing of a root script waits for time: the task simply stays in its list.
    return true;
}

} // namespace KW50
