#pragma once

#include "engine/foundation/TGameStateHandler.h"

namespace KW50
{

// The engine's metrics handler in the game-state store.
class TScoutlineHandler : public TGameStateHandler
{
public:
    bool OnSetState(const char* key, const char* value) override;
};

} // namespace KW50
