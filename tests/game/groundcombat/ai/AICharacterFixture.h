#pragma once

#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/controller/CConfig.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// A definition with one animation, enough for a unit's sprite to be made of it.
inline std::string AICharacterTestSpectre()
{
    return "<spectre id=\"s\" width=\"1\" height=\"1\"><state id=\"default\" name=\"s\">"
           "<anim anim=\"idle_D\" src=\"units/none\"/></state></spectre>";
}

// AI units on a battle of 8 x 6 tiles of one level (the "farm" tileset) with the item tests' weapons, the
// default configuration, the tests' AI side (whose tables the tests fill) and the player's side.
class AICharacterTest : public BattleItemsTest
{
protected:
    static constexpr int32_t kWidth = 8;
    static constexpr int32_t kHeight = 6;
    static constexpr int32_t kRoleAlien = 3;
    static constexpr int32_t kRoleCivilian = 5;
    static constexpr int32_t kRoleFriendly = 6;

    void SetUp() override
    {
        BattleItemsTest::SetUp();
        config = std::make_unique<CConfig>("assets/noconfig.xml", "assets/nosounds.xml", "assets/nopsi.xml");
        battle = std::make_unique<SavingCombatWindow>();
        battle->MakeGrids(kWidth, kHeight, 1);
        battle->tilesetIndex = 1;
        battle->tilesetName = "farm";
        ai = std::make_unique<RecordingAIControl>();
        player = std::make_unique<RecordingPlayerControl>();
        CAICharacter::ForgetCivilianFolders();
    }
    void TearDown() override
    {
        ai->units.clear();
        units.clear();
        player.reset();
        ai.reset();
        battle.reset();
        config.reset();
        CAICharacter::ForgetCivilianFolders();
        BattleItemsTest::TearDown();
    }

    // A unit of the battle on the tile, kept by the fixture.
    CAICharacter& Make(int32_t role, const char* race, const char* rank, const char* spectre = "",
                       KW50::TPoint at = KW50::TPoint(2, 2))
    {
        tCharacterStats stats;
        units.push_back(std::make_unique<CAICharacter>(battle.get(), KW50::str(spectre), KW50::str("unit"), role,
                                                       KW50::str(rank), KW50::str(race), stats));
        units.back()->tile = at;
        return *units.back();
    }
    // The tables' entry of the race and rank (lower case), made when missing.
    AIUnitProps& Props(const std::string& race, const std::string& rank)
    {
        return ai->propsByName[race + "/" + rank];
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<SavingCombatWindow> battle;
    std::unique_ptr<RecordingAIControl> ai;
    std::unique_ptr<RecordingPlayerControl> player;
    std::vector<std::unique_ptr<CAICharacter>> units;
};

} // namespace Skarvelans
