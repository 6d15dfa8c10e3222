#include "engine/ui/TWindowScript.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/ui/LuaMemberBinding.h"

namespace KW50
{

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
}

} // namespace KW50
