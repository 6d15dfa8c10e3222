#pragma once

#include "engine/foundation/str.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"

#include <vector>

namespace Skarvelans
{

// The game shell's one application record, in static storage for the whole run: built before the program
// starts (its constructors touch no engine service: no settings, log, string table or textures) and
// destroyed after it returns. It holds the configuration, the campaign and what the geoscape's update
// serves from it.
class GameShell
{
public:
    GameShell();
    GameShell(const GameShell&) = delete;
    GameShell& operator=(const GameShell&) = delete;

    // The game's one configuration record.
    GameConfig& config;
    Game game;
    // The last funding report: a line per funding region and the total line; the geoscape shows it as its
    // funding notification and empties it.
    std::vector<KW50::str> fundingQueue;
    // Set by the clock, the month change, a battle's end and F8; the next geoscape update saves and clears
    // it.
    bool autosaveRequested = false;
};

// The application record.
GameShell& GetGameShell();

} // namespace Skarvelans
