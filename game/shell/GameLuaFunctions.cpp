/*
 * Makes C++ shell functions callable from scripts as Lua globals. Binding walks a fixed table and
 * makes one closure per row, holding the shell and a variant with the function pointer. When a
 * script calls the global, the closure visits the variant, and the pointer's type selects the
 * overload that reads the arguments, calls the function and pushes any result. The closures keep a
 * reference to the shell, so it must outlive them. A few of the table's functions are defined here
 * too.
 */
#include "game/shell/GameLuaFunctions.h"

#include "engine/foundation/TPlatform.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/LuaMemberClosure.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/InterceptionFlow.h"
#include "game/shell/NotificationFunctions.h"

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kMillion = 1000000;
constexpr int32_t kExitCodeNormal = 0;

using namespace ShellCall;

// Lua argument i of a call is at stack index i.
constexpr int kFirst = 1;
constexpr int kSecond = 2;

// Follows Lua's truth rule: nil, false and a missing argument are false, while the number 0 is
// true.
bool ReadBool(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

// A missing or non-numeric argument reaches the conversion as 0, because lua_tonumber reports no
// error.
int32_t ReadInt(lua_State* state, int index)
{
    return LuaNumberToInt(lua_tonumber(state, index));
}

// One thunk per signature kind: reads the Lua arguments of the kind, calls, pushes the result.
int CallShellFunction(lua_State*, GameShell& shell, None function)
{
    function(shell);
    // The returned count tells Lua how many values on top of the stack are results: 0 here, 1
    // where one was pushed.
    return 0;
}

int CallShellFunction(lua_State* state, GameShell& shell, Bool function)
{
    function(shell, ReadBool(state, kFirst));
    return 0;
}

int CallShellFunction(lua_State* state, GameShell& shell, Int function)
{
    function(shell, ReadInt(state, kFirst));
    return 0;
}

int CallShellFunction(lua_State* state, GameShell& shell, NumberToNumber function)
{
    lua_pushnumber(state, function(shell, lua_tonumber(state, kFirst)));
    return 1;
}

int CallShellFunction(lua_State* state, GameShell& shell, TwoStrings function)
{
    function(shell, LuaGetString(state, kFirst), LuaGetString(state, kSecond));
    return 0;
}

int CallShellFunction(lua_State* state, GameShell& shell, StringBoolToBool function)
{
    lua_pushboolean(state, function(shell, LuaGetString(state, kFirst), ReadBool(state, kSecond)) ? 1 : 0);
    return 1;
}

int CallShellFunction(lua_State* state, GameShell& shell, StringInt function)
{
    function(shell, LuaGetString(state, kFirst), ReadInt(state, kSecond));
    return 0;
}

// What a shell global's closure owns: the record and the function.
class ShellFunctionClosure final : public LuaMemberClosure
{
public:
    ShellFunctionClosure(const char* name, GameShell& shell, const Function& function)
        : LuaMemberClosure(name), m_shell(shell), m_function(function)
    {
    }
    int Call(lua_State* state) override
    {
        // The lambda is instantiated for each pointer type of the variant, so a new signature kind
        // does not compile until it has its own CallShellFunction overload.
        return std::visit([&](auto function) { return CallShellFunction(state, m_shell, function); },
                          m_function);
    }

private:
    GameShell& m_shell;
    Function m_function;
};

// Tests the held pointer, so that a null one is refused at binding instead of being called later
// from a script.
bool IsNull(const Function& function)
{
    return std::visit([](auto pointer) { return pointer == nullptr; }, function);
}

// Each function's signature picks the variant's alternative, so changing a parameter type changes
// how its Lua arguments are read. Rows beyond the declared count do not compile.
const GameLuaFunction kGameLuaFunctions[kGameLuaFunctionCount] = {
    {"OnConfirmButton", &OnConfirmButton},
    {"OnBeginGCConfirm", &OnBeginGCConfirm},
    {"OnBeginBaseAttack", &OnBeginBaseAttack},
    {"AddAMillionMoney", &AddAMillionMoney},
    {"MessageBoxClosed", &MessageBoxClosed},
    {"IceptorDialogClosed", &IceptorDialogClosed},
    {"Floor", &Floor},
    {"ShowLocation", &ShowLocation},
    {"ShowBase", &ShowBase},
    {"ShowBaseAtTab", &ShowBaseAtTab},
    {"OnLaunchInterceptorsButton", &OnLaunchInterceptorsButton},
    {"SetWindowEnabled", &SetWindowEnabled},
    {"AirstrikeUFO", &AirstrikeUFO},
    {"InterceptUFO", &InterceptUFO},
    {"InterceptTerror", &InterceptTerror},
    {"RedirectAircraft", &RedirectAircraft},
    {"EngageDialogClosed", &EngageDialogClosed},
    {"StockItemForFirstBase", &StockItemForFirstBase},
    {"MainMenuExitGame", &MainMenuExitGame},
    {"GoToLocation", &GoToLocation},
    {"ReturnHome", &ReturnHome},
};

} // namespace

const GameLuaFunction* GetGameLuaFunctions()
{
    return kGameLuaFunctions;
}

bool BindShellFunction(lua_State* state, const char* name, GameShell& shell, const Function& function)
{
    if (!state || IsNull(function))
        return false;
    return SetLuaMemberGlobal(state, name, std::make_unique<ShellFunctionClosure>(name, shell, function));
}

int32_t BindGameLuaFunctions(GameShell& shell, lua_State* state)
{
    int32_t bound = 0;
    for (const GameLuaFunction& row : kGameLuaFunctions)
    {
        // A row that fails is left out of the count and the others are still tried; a null state
        // gives 0.
        if (BindShellFunction(state, row.name, shell, row.function))
            ++bound;
    }
    return bound;
}

double Floor(GameShell&, double value)
{
    return std::floor(value);
}

void AddAMillionMoney(GameShell& shell)
{
    // Repeated calls stop at the largest amount the funds can hold instead of wrapping to a debt.
    int32_t& funds = shell.game.corporation.funds;
    // Compared before adding, since the sum itself would overflow: funds above 2146483647 become
    // 2147483647.
    funds = funds > std::numeric_limits<int32_t>::max() - kMillion ? std::numeric_limits<int32_t>::max()
                                                                   : funds + kMillion;
}

// Searches from the top modal window downwards and stops at the first match, changing only its
// shown bit. False without a window manager or a match.
bool SetWindowEnabled(GameShell&, const str& name, bool enabled)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return false;
    // Each modal window is a child of the one below it.
    for (TModalWindow* modal = manager->GetTopModal(); modal; modal = modal->FindModalAncestor())
    {
        TWindow* window = modal->FindChild(name, TWindow::kUnlimitedDepth);
        if (!window)
            continue;
        const uint32_t flags = window->GetFlags();
        window->SetFlags(enabled ? flags | TWindow::kFlagShown : flags & ~TWindow::kFlagShown);
        manager->Invalidate();
        return true;
    }
    return false;
}

void MainMenuExitGame(GameShell&)
{
    if (TPlatform* platform = TPlatform::Get())
        platform->Exit(kExitCodeNormal);
}

} // namespace Skarvelans
