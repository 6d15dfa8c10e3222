#pragma once

#include "engine/foundation/TPoint.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"

#include <tinyxml.h>

// Loads the bundled configuration and tables (the current folder holds the bundled "assets"), makes the
// campaign the current one and starts it as a new campaign with its first base "Base.North" at the map
// point; the base, or null when it could not be built.
inline Skarvelans::Base* StartBundledCampaign(Skarvelans::GameConfig& config, Skarvelans::Game& game,
                                              const KW50::TPoint& firstBase)
{
    using namespace Skarvelans;
    TiXmlDocument document("assets/gameconfig.xml");
    document.LoadFile();
    config.Load(document, true);
    game.LoadTables();
    game.corporation.InitFromTables(config.startingMoney, game.buildingTechs, game.loadouts);
    SetCurrentGame(&game);
    game.StartNewCampaign(false, Game::kDifficultyNormal, true);
    return game.corporation.BuildBase(firstBase, "Base.North");
}
