#pragma once

namespace KW50
{

class TGameState;
class TScript;

// Makes the game-state store's Lua globals in the script's state: "GetState", "_SetState",
// "QueryMuteGame", "QueryRestartMode" and "QueryJumpToMenu". The globals bound to the store do nothing
// once it is gone. False when the script has no state.
bool RegisterGameStateFunctions(TScript* script, TGameState* store);

} // namespace KW50
