/*
 * Binds the game-state store's queries and one setter as Lua globals. The queries reach the given
 * store, the setter whichever store is current at the call.
 */
#include "engine/ui/GameStateFunctions.h"

#include "engine/foundation/TGameState.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TScript.h"

namespace KW50
{

namespace
{

// "_SetState": goes through the current store rather than a bound one.
void SetStateFromLua(const str& key, const str& value)
{
    if (TGameState* store = TGameState::Get())
        store->SetState(key, value);
}

} // namespace

bool RegisterGameStateFunctions(TScript* script, TGameState* store)
{
    lua_State* state = script ? script->GetLuaState() : nullptr;
    if (!state || !store)
        return false;
    const TLuaBindingScope& scope = store->GetLuaBindingScope();
    bool bound = BindLuaMember(state, "GetState", store, &TGameState::GetState, scope);
    // The bind call stands left of && so that it runs even after an earlier failure: one failed
    // global makes the result false but does not keep the others from being bound.
    bound = BindLuaFunction(state, "_SetState", &SetStateFromLua) && bound;
    bound = BindLuaMember(state, "QueryMuteGame", store, &TGameState::QueryMuteGame, scope) && bound;
    bound = BindLuaMember(state, "QueryRestartMode", store, &TGameState::QueryRestartMode, scope) && bound;
    bound = BindLuaMember(state, "QueryJumpToMenu", store, &TGameState::QueryJumpToMenu, scope) && bound;
    return bound;
}

} // namespace KW50
