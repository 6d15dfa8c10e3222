#include "engine/ui/TWindowScript.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TAssetLoader.h"

namespace KW50
{

namespace
{

// The screens' wrappers of the asset loader: a missing table name is the empty one.
constexpr const char* kLoaderWrappers = R"lua(
function Load(scriptFile, tableName)
    _Load(scriptFile, tableName or "")
end
function Unload(scriptFile, tableName)
    _Unload(scriptFile, tableName or "")
end
)lua";

str LoaderKey(const str& scriptFile, const str& tableName)
{
    return scriptFile + str(":") + tableName;
}

} // namespace

TWindowScript::TWindowScript()
{
    RegisterGlobals();
    TraceEngineStep("window script created");
}

TWindowScript::~TWindowScript()
{
    TraceEngineStep("window script deleted");
}

void TWindowScript::CloseStep()
{
    TraceEngineStep("window script close step");
}

void TWindowScript::RegisterGlobals()
{
    lua_State* state = GetLuaState();
    if (!state)
        return;
    BindLuaFunction(state, "GetConfig", &TSettings::Get);
    BindLuaFunction(state, "IsEnabled", &IsSettingEnabled);
    // The facade outlives the window script; it is still asked for at every call, so that a call without
    // it does nothing.
    BindLuaSingletonMember(state, "GetTimer", &TPlatform::Get, &TPlatform::GetMilliseconds);
    BindLuaSingletonMember(state, "RandRange", &TPlatform::Get, &TPlatform::RandRange);
    BindLuaSingletonMember(state, "RandFloat", &TPlatform::Get, &TPlatform::RandFloat);
    BindLuaSingletonMember(state, "StringToClipboard", &TPlatform::Get, &TPlatform::StringToClipboard);
    RegisterLoaderGlobals(state);
}

void TWindowScript::RegisterLoaderGlobals(lua_State* state)
{
    BindLuaMember(state, "_Load", this, &TWindowScript::_Load, m_bindings);
    BindLuaMember(state, "_Unload", this, &TWindowScript::_Unload, m_bindings);
    BindLuaMember(state, "LoaderReset", this, &TWindowScript::LoaderReset, m_bindings);
    DoLuaString(str(kLoaderWrappers));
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
