#pragma once

#include "engine/foundation/str.h"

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

private:
    std::map<str, str> m_values;
    float m_savedVolume = 0.0f;
};

// Appends a handler; the store owns it from then on.
void AddGameStateHandler(TGameStateHandler* handler);

} // namespace KW50
