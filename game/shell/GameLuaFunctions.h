#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <variant>

struct lua_State;

namespace Skarvelans
{

class GameShell;

// The signature kinds of the shell's functions that screen scripts call as Lua globals; each receives the
// application record.
namespace ShellCall
{
using None = void (*)(GameShell& shell);
using Bool = void (*)(GameShell& shell, bool value);
using Int = void (*)(GameShell& shell, int32_t value);
using NumberToNumber = double (*)(GameShell& shell, double value);
using TwoStrings = void (*)(GameShell& shell, const KW50::str& first, const KW50::str& second);
using StringBoolToBool = bool (*)(GameShell& shell, const KW50::str& text, bool value);
using StringInt = void (*)(GameShell& shell, const KW50::str& text, int32_t value);
using Function = std::variant<None, Bool, Int, NumberToNumber, TwoStrings, StringBoolToBool, StringInt>;
} // namespace ShellCall

// One row of the shell's Lua function table: the global's name and its function (a null function of its
// kind while the function is not part of the game yet).
struct GameLuaFunction
{
    const char* name;
    ShellCall::Function function;
};

inline constexpr int32_t kGameLuaFunctionCount = 21;

// The shell's Lua functions in their binding order.
const GameLuaFunction* GetGameLuaFunctions();

// Makes the Lua global of the name call the function with the shell; the Lua arguments are converted by
// the function's kind: a boolean by Lua's truth rule (nil and a missing argument are false), an int
// truncated toward zero, a missing number as 0 and a missing text as "". False when the function is null
// or the state cannot take the global.
bool BindShellFunction(lua_State* state, const char* name, GameShell& shell,
                       const ShellCall::Function& function);

// Binds every row that has a function, in table order; answers how many.
int32_t BindGameLuaFunctions(GameShell& shell, lua_State* state);

// The functions of the table that the shell has now.
// "Floor": the largest integer not above the number.
double Floor(GameShell& shell, double value);
// "AddAMillionMoney": a debugging aid for the scripts.
void AddAMillionMoney(GameShell& shell);
// "SetWindowEnabled": sets or clears the shown bit of the first window of the name, looked for from the
// top modal window down the modal stack; false when no modal window holds one.
bool SetWindowEnabled(GameShell& shell, const KW50::str& name, bool enabled);
// "MainMenuExitGame": ends the game as a closed window does.
void MainMenuExitGame(GameShell& shell);

} // namespace Skarvelans
