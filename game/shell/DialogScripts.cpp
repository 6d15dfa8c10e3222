#include "game/shell/DialogScripts.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <lua.hpp>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kDisplayDialog[] = "DisplayDialog";
constexpr char kDoModal[] = "DoModal";

// Pushes the screen function of the name; null (nothing pushed, logged) when there is no script host or
// the screen runtime does not define it.
TWindowScript* PushScreenFunction(const char* function, const str& script)
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* host = manager ? manager->GetScript() : nullptr;
    lua_State* state = host ? host->GetLuaState() : nullptr;
    if (!state)
    {
        LogWrite(str::Format("%s(%s): there is no script host.", function, script.CStr()));
        return nullptr;
    }
    lua_getglobal(state, function);
    if (!lua_isfunction(state, -1))
    {
        lua_pop(state, 1);
        LogWrite(str::Format("%s(%s): the screen runtime has no such function.", function, script.CStr()));
        return nullptr;
    }
    return host;
}

// Calls the function pushed with its one argument above it. A waiting screen coroutine takes the call as
// a command and leaves nothing behind; a failed call leaves its error value, which goes.
bool CallWithOneArgument(TWindowScript& host, lua_State* state, const char* function, const str& script)
{
    if (host.RunFunction(1, 0) == 0)
        return true;
    lua_pop(state, 1);
    LogWrite(str::Format("%s(%s) failed.", function, script.CStr()));
    return false;
}

} // namespace

str Shown(const str& text)
{
    return str("#") + text;
}

DialogField NumberField(const char* name, int32_t number)
{
    return DialogField{name, str(), DialogField::kNumber, number};
}

DialogField BooleanField(const char* name, bool value)
{
    return DialogField{name, str(), DialogField::kBoolean, value ? 1 : 0};
}

bool DisplayDialogScript(const str& script, std::initializer_list<DialogField> fields)
{
    return DisplayDialogScript(script, std::vector<DialogField>(fields));
}

bool DisplayDialogScript(const str& script, const std::vector<DialogField>& fields)
{
    TWindowScript* host = PushScreenFunction(kDisplayDialog, script);
    if (!host)
        return false;
    lua_State* state = host->GetLuaState();
    lua_createtable(state, 1, static_cast<int>(fields.size()));
    LuaPushStr(state, script);
    lua_rawseti(state, -2, 1);
    for (const DialogField& field : fields)
    {
        if (field.kind == DialogField::kNumber)
            lua_pushinteger(state, field.number);
        else if (field.kind == DialogField::kBoolean)
            lua_pushboolean(state, field.number != 0 ? 1 : 0);
        else
            LuaPushStr(state, field.value);
        lua_setfield(state, -2, field.name);
    }
    return CallWithOneArgument(*host, state, kDisplayDialog, script);
}

bool DoModalScript(const str& script)
{
    TWindowScript* host = PushScreenFunction(kDoModal, script);
    if (!host)
        return false;
    lua_State* state = host->GetLuaState();
    LuaPushStr(state, script);
    return CallWithOneArgument(*host, state, kDoModal, script);
}

} // namespace Skarvelans
