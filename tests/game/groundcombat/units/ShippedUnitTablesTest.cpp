/*
 * Loads the bundled unit tables through the game's own readers and checks that they agree with
 * each other and with the files on disk. Names are followed from one table to the next: campaign
 * armours and vehicles into the combat tables, effects and stains into tile definitions and then
 * to pictures or animations, and soldiers' bodies into the corpse table and the campaign's items.
 * The readers report trouble in the log, so an empty log is part of the result.
 */
#include "engine/foundation/FileTable.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/model/Armour.h"
#include "game/model/VehicleType.h"
#include "tests/game/campaign/BundledDataFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace ShippedUnitTablesTestFile
{
namespace
{

// Adds nothing to the fixture for bundled data; it groups these tests under a name of their own.
class ShippedUnitTablesTest : public BundledDataTest
{
};

TEST_F(ShippedUnitTablesTest, TheArmourAndMoraleTablesLoadQuietlyAndCoverTheCampaign)
{
    CConfig configuration("assets/config.xml", "assets/sounds_gc.xml", "assets/psioniceffects_gc.xml");
    CArmourManager armours;
    CMoraleManager morale;
    // Read before the campaign's tables are loaded, so a message here comes from the
    // configuration, the armours or the morale table.
    EXPECT_EQ(LogText(), "");

    game.LoadArmours();
    game.LoadVehicleTypes();
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(game.armours.empty());
    ASSERT_FALSE(game.vehicleTypes.empty());
    // The check runs one way: what the campaign names must be known in combat, while the combat
    // table may hold more.
    for (const auto& row : game.armours)
        EXPECT_NE(armours.GetArmour(row->GetName()), nullptr) << row->GetName().CStr();
    for (const VehicleType& type : game.vehicleTypes)
        EXPECT_NE(armours.GetVehicleArmour(type.GetName()), nullptr) << type.GetName().CStr();

    const CArmour* exosuit = armours.GetArmour("armour.exosuit");
    ASSERT_NE(exosuit, nullptr);
    EXPECT_TRUE(exosuit->heavy && exosuit->strength);
    // These two flags gather over the whole table: it is enough that one armour has a working jump
    // pack and one has psionic protection.
    bool jumpPack = false;
    bool psionic = false;
    for (const auto& [name, armour] : armours.armours)
    {
        EXPECT_TRUE(armour->hasVisualParams) << name.CStr();
        EXPECT_GT(armour->moveSpeed, 0.0f) << name.CStr();
        // A jump pack counts only if its sound is also a cue in the general group, so a misspelt
        // sound name fails the test.
        jumpPack = jumpPack ||
                   (armour->jumpPack && configuration.FindSoundCue(kSoundGeneral, armour->jumpPackSound));
        // Both values are needed, because a defence without charges has nothing to spend.
        psionic = psionic || (armour->psionicDefence > 0 && armour->psionicPoints > 0);
    }
    EXPECT_TRUE(jumpPack);
    EXPECT_TRUE(psionic);
    const CVehicleArmour* skimmer = armours.GetVehicleArmour("VEHICLE.BASTION");
    ASSERT_NE(skimmer, nullptr);
    EXPECT_EQ(skimmer->hovering, 1);

    EXPECT_GT(morale.humanRegeneration, 0);
    // The three chances share out 100 between them, so changing one in the table means changing
    // another.
    EXPECT_EQ(morale.panicChance + morale.fleeChance + morale.berserkChance, 100);
    // Reads the last rank's entry, so a leadership table that gives the top rank nothing fails.
    EXPECT_GT(CMoraleManager::GetRankValue(CMoraleManager::kRankCount - 1, morale.officerLeadership), 0);
}

// Follows the effect from its name in the configuration to its definition, then to the "main"
// animation of the default state and to that animation's file. Each link is asserted before the
// next one uses it.
TEST_F(ShippedUnitTablesTest, TheTeleportEffectHasADefinitionAndAnAnimation)
{
    CConfig configuration("assets/config.xml", "assets/sounds_gc.xml", "assets/psioniceffects_gc.xml");
    CSpectreContainer definitions;
    const CSpectre* effect = definitions.Get(configuration.teleportationAnim);
    ASSERT_NE(effect, nullptr);
    const tSpectreState* state = effect->GetState("default");
    ASSERT_NE(state, nullptr);
    auto main = state->anims.find("main");
    ASSERT_NE(main, state->anims.end());
    EXPECT_TRUE(KW50::FileExists(KW50::str("assets/") + main->second + ".xml"));
    EXPECT_EQ(LogText(), "");
}

// The two effects have to be animated, whereas a stain needs just a still picture.
TEST_F(ShippedUnitTablesTest, TheBloodEffectsAndStainsHaveDefinitionsAndPictures)
{
    CConfig configuration("assets/config.xml", "assets/sounds_gc.xml", "assets/psioniceffects_gc.xml");
    CSpectreContainer definitions;
    for (const KW50::str& effect : {configuration.bloodSplatterVaskAnim, configuration.hitSparkAnim})
    {
        SCOPED_TRACE(effect.CStr());
        const CSpectre* definition = definitions.Get(effect);
        ASSERT_NE(definition, nullptr);
        auto main = definition->GetState("default")->anims.find("main");
        ASSERT_NE(main, definition->GetState("default")->anims.end());
        EXPECT_TRUE(KW50::FileExists(KW50::str("assets/") + main->second + ".xml"));
    }
    // A copy, so that the alien stains can be added without changing the configuration.
    std::vector<KW50::str> stains = configuration.bloodStains;
    stains.insert(stains.end(), configuration.alienBloodStains.begin(), configuration.alienBloodStains.end());
    EXPECT_EQ(stains.size(), 4u);
    for (const KW50::str& stain : stains)
    {
        SCOPED_TRACE(stain.CStr());
        const CSpectre* definition = definitions.Get(stain);
        ASSERT_NE(definition, nullptr);
        // The picture's name already carries its ending, unlike an animation's, which gets ".xml"
        // added.
        EXPECT_TRUE(KW50::FileExists(KW50::str("assets/") + definition->GetState("default")->image));
    }
    EXPECT_EQ(LogText(), "");
}

TEST_F(ShippedUnitTablesTest, EverySoldierLeavesBodiesThatTheCorpseTableAndTheCampaignKnow)
{
    game.LoadArmours();
    game.LoadItems();
    CCorpseManager corpses;
    RecordingPlayerControl player;
    ASSERT_TRUE(player.ReadSoldierProps());
    // The empty name stands for a soldier without armour, who leaves a body as well.
    std::vector<KW50::str> armours = {KW50::str()};
    for (const auto& row : game.armours)
        armours.push_back(row->GetName());
    for (const KW50::str& armour : armours)
    {
        // Killed and stunned soldiers leave different items, and both must be known to the corpse
        // table and to the campaign.
        for (const KW50::str& body : {player.GetKilledItemName(armour), player.GetStunnedItemName(armour)})
        {
            SCOPED_TRACE(std::string(armour.CStr()) + " leaves " + body.CStr());
            EXPECT_NE(corpses.Find(body), nullptr);
            EXPECT_NE(game.FindItem(body), nullptr);
        }
    }
    EXPECT_EQ(LogText(), "");
}

TEST_F(ShippedUnitTablesTest, ThePlayerSideMakesItsArrowAndCoverMarksHiddenFromTheirOwnTileObjects)
{
    // The map's cells hold the marks' sprites, which need their definitions until they go.
    CSpectreContainer definitions;
    RecordingGroundCombatWindow window;
    window.battleMap = std::make_unique<CBattleMap>(4, 4, &window);
    window.battleMap->AddLevel();
    // The marks are made in this constructor, so the window needs its map and level beforehand.
    // Being declared last, the side is also destroyed first.
    RecordingPlayerControl player(&window);

    ASSERT_NE(player.selectionArrow, nullptr);
    ASSERT_NE(player.selectionArrow->definition, nullptr);
    EXPECT_STREQ(player.selectionArrow->definition->GetId().CStr(), "selarrow");
    EXPECT_EQ(player.selectionArrow->drawOffset.y, -100);
    EXPECT_EQ(player.selectionArrow->GetDepth(), 200);
    // The order is that of the first index of coverIndicators, clockwise from the north-west, and
    // the heights follow the second: [1][2] must be "coverindicator/Nhigh".
    const char* directions[] = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};
    const char* heights[] = {"low", "medium", "high"};
    for (size_t d = 0; d < 8; ++d)
    {
        for (size_t h = 0; h < 3; ++h)
        {
            const std::string name = std::string("coverindicator/") + directions[d] + heights[h];
            SCOPED_TRACE(name);
            const std::shared_ptr<CTileSprite>& indicator = player.coverIndicators[d][h];
            ASSERT_NE(indicator, nullptr);
            ASSERT_NE(indicator->definition, nullptr);
            EXPECT_EQ(std::string(indicator->definition->GetId().CStr()), name);
            EXPECT_FALSE(indicator->IsVisible());
        }
    }
    ASSERT_NE(player.pathCostSprite, nullptr);
    EXPECT_FALSE(player.pathCostSprite->IsVisible());
    EXPECT_NE(player.pathCostText, nullptr);
    // No soldier table is read by this test itself, so the answer shows that a side made with a
    // window has read it already.
    EXPECT_STREQ(player.GetKilledItemName("armour.basic").CStr(), "item.corpse.soldier.basic");
    EXPECT_EQ(LogText(), "");
}

} // namespace
} // namespace ShippedUnitTablesTestFile
} // namespace Skarvelans
