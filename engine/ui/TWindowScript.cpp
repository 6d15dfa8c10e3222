#include "engine/ui/TWindowScript.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TCodeCipher.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/LuaMessage.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/ScreenRuntime.h"
#include "engine/ui/TAssetLoader.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TLuaMessageWrapper.h"
#include "engine/ui/TLuaThread.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowTypes.h"
#include "engine/ui/WindowScriptApi.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace KW50
{

namespace
{

// Settings that hold keys or codes: scripts never read them.
constexpr const char* kSecretSettings[] = {"encryptionkey", "cheatcode", kEncryptionPaddingSetting,
                                           kEncryptionSuffixSetting};

// The type of the message that carries a command alone.
constexpr int32_t kCommandOnlyMessage = 8;

bool IsSecretSetting(const str& name)
{
    str lower = name;
    lower.ToLower();
    for (const char* secret : kSecretSettings)
        if (lower == str(secret))
            return true;
    return false;
}

uint32_t LowerAscii(uint32_t codePoint)
{
    return (codePoint >= 'A' && codePoint <= 'Z') ? codePoint - 'A' + 'a' : codePoint;
}

str LoaderKey(const str& scriptFile, const str& tableName)
{
    return scriptFile + str(":") + tableName;
}

} // namespace

TWindowScript::TWindowScript() : m_windowTypes(std::make_unique<TWindowTypes>(*this))
{
    RegisterGlobals();
    m_windowTypes->BindLuaFunctions(GetMainLuaState());
    m_windowTypes->RegisterBuiltInTypes();
    if (lua_State* state = GetMainLuaState())
    {
        RegisterLuaMessageMetatable(state);
        // The runtime is our own source; a failure is logged by the host and leaves the state usable.
        const char* runtime = ScreenRuntimeSource();
        if (luaL_loadbuffer(state, runtime, std::strlen(runtime), "gScreenInit") == 0)
        {
            if (lua_pcall(state, 0, 0, 0) != 0)
            {
                LogWrite(
                    str::Format("TWindowScript: the screen runtime failed: %s", lua_tostring(state, -1)));
                lua_pop(state, 1);
            }
        }
        else
        {
            LogWrite(str::Format("TWindowScript: the screen runtime does not compile: %s",
                                 lua_tostring(state, -1)));
            lua_pop(state, 1);
        }
    }
    TraceEngineStep("window script created");
}

TWindowScript::~TWindowScript()
{
    StopMovie();
    TraceEngineStep("window script deleted");
}

void TWindowScript::EndWaitingScreen()
{
    if (!GetChild())
        return;
    // A coroutine in use cannot be ended; DeleteChild logs it and keeps it.
    if (DeleteChild())
        m_waitState = kWaitEnded;
    TraceEngineStep("waiting screen ended");
}

void TWindowScript::StopMovieForPlatform()
{
    // The window may close while a screen waits with values on its stack; they stay as they were.
    lua_State* state = GetLuaState();
    const int top = state ? lua_gettop(state) : 0;
    StopMovie();
    if (state)
        lua_settop(state, top);
    TraceEngineStep("window script close step");
}

// --- the wait protocol ---

bool TWindowScript::BeginMessageWait(lua_State* state)
{
    if (!TLuaThread::GetRunning())
        return false;
    if (lua_gettop(state) >= 1)
    {
        // A nil or non-number time-out wakes the coroutine at the next update.
        const int timeout = lua_isnumber(state, 1) ? LuaNumberToInt(lua_tonumber(state, 1)) : 0;
        Schedule(std::max(timeout, 0), kScheduleFromNow);
    }
    else
        Unschedule();
    m_waitState = kWaitForMessage;
    return true;
}

int TWindowScript::LuaHandleGetMessage(lua_State* state)
{
    auto* host = dynamic_cast<TWindowScript*>(TScript::FromLuaState(state));
    // Without a screen coroutine nothing would ever wake the wait: it fails at once, instead of answering
    // "no message" to a loop that would ask again for ever.
    if (!host || !host->BeginMessageWait(state))
        return luaL_error(state, "HandleGetMessage: no screen coroutine is running to wait in");
    lua_settop(state, 0);
    lua_getfield(state, LUA_GLOBALSINDEX, "gYieldResult");
    host->m_yieldedValues = 1;
    return TLuaThread::Yield(state, 1);
}

int TWindowScript::LuaRunScreen(lua_State* state)
{
    // Nothing here may have a destructor across the Lua calls: an unwinding coroutine's error is raised on.
    lua_settop(state, 3);
    lua_pushvalue(state, 3);
    if (lua_pcall(state, 0, 0, 0) == 0)
    {
        lua_pushboolean(state, 1);
        return 1;
    }
    if (IsLuaUnwindError(state, -1))
        return lua_error(state);
    TLuaThread::TakeStop();
    {
        const str file = LuaGetString(state, 1);
        LogWrite(str::Format("Screen script %s failed and its window is closed: %s", file.CStr(),
                             DescribeLuaError(state, -1).CStr()));
        TWindowManager* manager = GetWindowManager();
        if (manager && lua_isstring(state, 2))
            manager->DoPopModal(LuaGetString(state, 2));
    }
    lua_settop(state, 0);
    lua_pushboolean(state, 0);
    return 1;
}

int TWindowScript::LuaYield(lua_State* state)
{
    auto* host = dynamic_cast<TWindowScript*>(TScript::FromLuaState(state));
    if (!host || !TLuaThread::GetRunning())
    {
        LogWrite("Yield: no screen coroutine is running; it returns at once.");
        return 0;
    }
    // A plain Yield is resumed at the next update.
    host->Schedule(0, kScheduleFromNow);
    host->m_yieldedValues = lua_gettop(state);
    return TLuaThread::Yield(state, lua_gettop(state));
}

void TWindowScript::PushScriptMessage(lua_State* state, TMessage* message)
{
    if (!message)
    {
        PushLuaMessage(state, new TMessage(kCommandOnlyMessage));
        return;
    }
    if (message->IsKindOf(&TLuaMessageWrapper::Create))
    {
        auto* wrapper = static_cast<TLuaMessageWrapper*>(message);
        if (!wrapper->PushLuaMessage(state))
            lua_pushnil(state);
        delete wrapper;
        return;
    }
    PushLuaMessage(state, message);
}

bool TWindowScript::DeliverToScript(TMessage* message, TLuaFunction* command)
{
    lua_State* state = GetLuaState();
    if (!state)
        return false;
    if (IsYielded() && m_waitState == kWaitForMessage)
    {
        PushScriptMessage(state, message);
        int nargs = 1;
        if (command && command->PushFunction(state))
            ++nargs;
        if (Resume(nargs) != LUA_YIELD)
            m_waitState = kWaitEnded;
        return true;
    }
    // Busy or not waiting for messages: both wait in the script's queues for its next WaitForMessage. The
    // queues are filled on the main state at once: text run through DoLuaString while a screen is busy
    // would itself only be queued as a command, after the global it reads had been overwritten by the
    // next message.
    lua_State* main = GetMainLuaState();
    if (message)
    {
        PushScriptMessage(main, message);
        lua_setfield(main, LUA_GLOBALSINDEX, "gMessageToQueue");
        RunQueueText("table.insert(gMessageQueue,gMessageToQueue); gMessageToQueue=nil;",
                     "DeliverToScript queueing a message");
    }
    if (command && command->PushFunction(main))
    {
        lua_setfield(main, LUA_GLOBALSINDEX, "gMessageCommand");
        RunQueueText("table.insert(gCommandQueue,gMessageCommand); gMessageCommand=nil;",
                     "DeliverToScript queueing a command");
    }
    return true;
}

void TWindowScript::RunQueueText(const char* text, const char* chunkName)
{
    lua_State* main = GetMainLuaState();
    const int top = lua_gettop(main);
    if (luaL_loadbuffer(main, text, std::strlen(text), chunkName) == 0)
    {
        lua_pushcfunction(main, &LuaAlert);
        lua_insert(main, -2);
        lua_pcall(main, 0, 0, -2);
    }
    else
        LogWrite(str::Format("TWindowScript: %s does not compile: %s", chunkName, lua_tostring(main, -1)));
    lua_settop(main, top);
}

bool TWindowScript::InjectFunction()
{
    lua_State* state = GetLuaState();
    if (!state || lua_gettop(state) < 1)
        return false;
    if (m_waitState == kWaitForMessage && IsYielded())
    {
        // HandleGetMessage returns (nil, function) and WaitForMessage runs the function.
        lua_pushnil(state);
        lua_insert(state, -2);
        const int result = Resume(2);
        if (result != LUA_YIELD && result != 0)
            return false;
        // The command ran; the caller drops one value for the command it handed over, which the
        // coroutine's resumption has already taken.
        lua_pushnil(state);
        return true;
    }
    lua_setfield(state, LUA_GLOBALSINDEX, "__injectfunction_temp");
    RunQueueText("table.insert(gCommandQueue,__injectfunction_temp); __injectfunction_temp = nil;",
                 "InjectFunction deferring a command");
    return true;
}

void TWindowScript::RunDeferredCommand(lua_State* target)
{
    lua_State* main = GetMainLuaState();
    const int top = lua_gettop(main);
    lua_getfield(main, LUA_GLOBALSINDEX, "gDeferredCommand");
    lua_pushnil(main);
    lua_setfield(main, LUA_GLOBALSINDEX, "gDeferredCommand");
    lua_pushcfunction(main, &LuaAlert);
    lua_insert(main, -2);
    if (lua_pcall(main, 0, 1, -2) != 0)
    {
        lua_settop(main, top);
        lua_pushnil(main);
    }
    else
        lua_remove(main, -2);
    if (target != main)
        lua_xmove(main, target, 1);
}

int TWindowScript::Resume(int nargs)
{
    for (;;)
    {
        // A coroutine started after an earlier one ended runs too.
        const int previous = m_waitState;
        m_waitState = kWaitRunning;
        const int result = TScript::Resume(nargs);
        if (result != LUA_YIELD)
        {
            if (!GetChild())
                m_waitState = kWaitEnded;
            else if (IsYielded())
                m_waitState = previous; // not resumed from here: it still waits as it did
            return result;
        }
        // The values the screen waits with (HandleGetMessage's or Yield's) are not used here.
        lua_State* state = GetLuaState();
        lua_State* main = GetMainLuaState();
        if (state)
            lua_pop(state, std::clamp(m_yieldedValues, 0, lua_gettop(state)));
        m_yieldedValues = 0;
        lua_getfield(main, LUA_GLOBALSINDEX, "gDeferredCommand");
        const bool deferred = lua_isfunction(main, -1);
        lua_pop(main, 1);
        if (!deferred || !state)
            return LUA_YIELD;
        // The command runs outside the coroutine; its result is the value of the Yield() that asked.
        RunDeferredCommand(state);
        nargs = 1;
    }
}

// --- movies: no player in this build ---

bool TWindowScript::_StartMovie(const str& movie, bool, bool)
{
    if (movie.IsEmpty())
        return false;
    LogWrite(str::Format("TWindowScript: no movie player; the movie %s is not shown.", movie.CStr()));
    return false;
}

bool TWindowScript::_IsMoviePlaying()
{
    return false;
}

bool TWindowScript::IsMovieReady()
{
    return false;
}

void TWindowScript::StopMovie() {}

str TWindowScript::_GetMovieVariable(const str&, const str& defaultValue)
{
    return defaultValue;
}

bool TWindowScript::_SetMovieVariable(const str&, const str&)
{
    return false;
}

// --- settings, labels and texts ---

str TWindowScript::GetConfigForScript(const str& name, const str& defaultValue)
{
    if (IsSecretSetting(name))
    {
        LogWrite(str::Format("GetConfig: the setting %s is not readable from scripts.", name.CStr()));
        return defaultValue;
    }
    return TSettings::Get(name, defaultValue);
}

bool TWindowScript::IsEnabledForScript(const str& name)
{
    if (IsSecretSetting(name))
    {
        LogWrite(str::Format("IsEnabled: the setting %s is not readable from scripts.", name.CStr()));
        return false;
    }
    return IsSettingEnabled(name);
}

str TWindowScript::TagHotKey(const str& key, const str& label)
{
    if (key.IsEmpty())
        return label;
    const uint32_t wanted = LowerAscii(key.CharAt(key.Length() - 1));
    const int32_t length = label.Length();
    for (int32_t index = 0; index < length; ++index)
    {
        const uint32_t codePoint = label.CharAt(index);
        if (LowerAscii(codePoint) != wanted)
            continue;
        return label.Substr(0, index) + str("<u>") + str(static_cast<int>(codePoint)) + str("</u>") +
               label.Substr(index + 1);
    }
    return label;
}

str TWindowScript::_GetString(const str& label, const str& a1, const str& a2, const str& a3, const str& a4,
                              const str& a5)
{
    if (label.ByteLength() > 0 && label.CStr()[0] == '#')
        return label.Substr(1);
    TPlatform* platform = TPlatform::Get();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    if (!table)
        return label;
    return table->GetString(label, a1, a2, a3, a4, a5);
}

int TWindowScript::LuaStripKeyFromLabel(lua_State* state)
{
    str label = LuaGetString(state, 1);
    str key;
    const int32_t at = label.FindChar('&');
    if (at >= 0)
    {
        label.Erase(at, 1);
        if (at < label.Length())
        {
            const uint32_t next = label.CharAt(at);
            if (next < 128)
                key = str("@") + str(static_cast<int>(next));
        }
    }
    LuaPushStr(state, label);
    LuaPushStr(state, key);
    return 2;
}

int TWindowScript::LuaCreateNamedMessage(lua_State* state)
{
    const int32_t type = LuaNumberToInt(lua_tonumber(state, 1));
    PushLuaMessage(state, new TMessage(type, LuaGetString(state, 2)));
    return 1;
}

void TWindowScript::RegisterGlobals()
{
    lua_State* state = GetLuaState();
    if (!state)
        return;
    BindLuaFunction(state, "GetConfig", &TWindowScript::GetConfigForScript);
    BindLuaFunction(state, "IsEnabled", &TWindowScript::IsEnabledForScript);
    BindLuaFunction(state, "TagHotKey", &TWindowScript::TagHotKey);
    BindLuaFunction(state, "_GetString", &TWindowScript::_GetString);
    lua_register(state, "StripKeyFromLabel", &TWindowScript::LuaStripKeyFromLabel);
    lua_register(state, "HandleGetMessage", &TWindowScript::LuaHandleGetMessage);
    lua_register(state, "_RunScreen", &TWindowScript::LuaRunScreen);
    lua_register(state, "Yield", &TWindowScript::LuaYield);
    lua_register(state, "CreateNamedMessage", &TWindowScript::LuaCreateNamedMessage);
    BindLuaMember(state, "_StartMovie", this, &TWindowScript::_StartMovie, m_bindings);
    BindLuaMember(state, "_IsMoviePlaying", this, &TWindowScript::_IsMoviePlaying, m_bindings);
    BindLuaMember(state, "IsMovieReady", this, &TWindowScript::IsMovieReady, m_bindings);
    BindLuaMember(state, "StopMovie", this, &TWindowScript::StopMovie, m_bindings);
    BindLuaMember(state, "_GetMovieVariable", this, &TWindowScript::_GetMovieVariable, m_bindings);
    BindLuaMember(state, "_SetMovieVariable", this, &TWindowScript::_SetMovieVariable, m_bindings);
    // The facade outlives the window script; it is still asked for at every call, so that a call without
    // it does nothing.
    BindLuaSingletonMember(state, "GetTimer", &TPlatform::Get, &TPlatform::GetMilliseconds);
    BindLuaSingletonMember(state, "RandRange", &TPlatform::Get, &TPlatform::RandRange);
    BindLuaSingletonMember(state, "RandFloat", &TPlatform::Get, &TPlatform::RandFloat);
    BindLuaSingletonMember(state, "StringToClipboard", &TPlatform::Get, &TPlatform::StringToClipboard);
    RegisterLoaderGlobals(state);
    BindWindowScriptApi(state);
}

void TWindowScript::RegisterLoaderGlobals(lua_State* state)
{
    BindLuaMember(state, "_Load", this, &TWindowScript::_Load, m_bindings);
    BindLuaMember(state, "_Unload", this, &TWindowScript::_Unload, m_bindings);
    BindLuaMember(state, "LoaderReset", this, &TWindowScript::LoaderReset, m_bindings);
}

void TWindowScript::_Load(const str& scriptFile, const str& tableName)
{
    std::unique_ptr<TAssetLoader>& loader = m_loaders[LoaderKey(scriptFile, tableName)];
    if (!loader)
    {
        loader = std::make_unique<TAssetLoader>();
        m_loaderList.push_back(loader.get());
    }
    // A manifest that fails still leaves what it added before the failure to be loaded.
    loader->Run(scriptFile, tableName);
    loader->Start();
}

void TWindowScript::_Unload(const str& scriptFile, const str& tableName)
{
    auto found = m_loaders.find(LoaderKey(scriptFile, tableName));
    if (found == m_loaders.end())
        return;
    std::erase(m_loaderList, found->second.get());
    m_loaders.erase(found);
}

void TWindowScript::LoaderReset()
{
    m_loaderList.clear();
}

} // namespace KW50
