#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"

#include <map>

namespace KW50
{

class TGameStateHandler;

// The key/value store through which scripts and the engine tell plug-in handlers what the game is
// doing, and through which the handlers steer it.
class TGameState
{
public:
    // The store; made on first use once the facade exists, null before.
    static TGameState* Get();
    // Deletes the store when there is one (engine shutdown).
    static void Destroy();

    // Also makes the store's Lua globals in the window manager's script, when there is one.
    TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;
    virtual ~TGameState();

    str GetState(const str& key);
    void SetState(const str& key, const str& value);
    void SetState(const str& key, int value);
    bool QueryMuteGame();
    bool QueryRestartMode();
    bool QueryJumpToMenu();

    // The life of the store's Lua globals: they do nothing once the store is gone.
    const TLuaBindingScope& GetLuaBindingScope() const { return m_luaBindings; }

private:
    std::map<str, str> m_values;
    float m_savedVolume = 0.0f;
    TLuaBindingScope m_luaBindings;
};

// Appends a handler; the store owns it from then on.
void AddGameStateHandler(TGameStateHandler* handler);

} // namespace KW50
