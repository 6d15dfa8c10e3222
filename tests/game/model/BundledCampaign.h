#pragma once

#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/ModList.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace Skarvelans
{

// Loads the bundled configuration and tables into the campaign, without mods, and gives its organisation
// a new campaign's start. The engine's file table must find the bundled "assets" folder.
inline void LoadBundledCampaign(GameConfig& config, Game& game)
{
    GetActiveMods().clear();
    TiXmlDocument document(RepositoryPath("assets/gameconfig.xml").string().c_str());
    ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
    config.Load(document, true);
    game.LoadTables();
    game.corporation.InitFromTables(config.startingMoney, game.buildingTechs, game.loadouts);
}

} // namespace Skarvelans
