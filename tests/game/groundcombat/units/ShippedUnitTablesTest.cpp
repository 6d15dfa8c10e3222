#include "engine/foundation/FileTable.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/model/Armour.h"
#include "game/model/VehicleType.h"
#include "tests/game/campaign/BundledDataFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace
{

class ShippedUnitTablesTest : public BundledDataTest
{
};

TEST_F(ShippedUnitTablesTest, TheArmourAndMoraleTablesLoadQuietlyAndCoverTheCampaign)
{
    CConfig configuration("assets/config.xml", "assets/sounds_gc.xml", "assets/psioniceffects_gc.xml");
    CArmourManager armours;
    CMoraleManager morale;
    EXPECT_EQ(LogText(), "");

    game.LoadArmours();
    game.LoadVehicleTypes();
    ASSERT_FALSE(game.armours.empty());
    ASSERT_FALSE(game.vehicleTypes.empty());
    for (const auto& row : game.armours)
        EXPECT_NE(armours.GetArmour(row->GetName()), nullptr) << row->GetName().CStr();
    for (const VehicleType& type : game.vehicleTypes)
        EXPECT_NE(armours.GetVehicleArmour(type.GetName()), nullptr) << type.GetName().CStr();

    const CArmour* exosuit = armours.GetArmour("armour.exosuit");
    ASSERT_NE(exosuit, nullptr);
    EXPECT_TRUE(exosuit->heavy && exosuit->strength);
    bool jumpPack = false;
    bool psionic = false;
    for (const auto& [name, armour] : armours.armours)
    {
        EXPECT_TRUE(armour->hasVisualParams) << name.CStr();
        EXPECT_GT(armour->moveSpeed, 0.0f) << name.CStr();
        jumpPack = jumpPack ||
                   (armour->jumpPack && configuration.FindSoundCue(kSoundGeneral, armour->jumpPackSound));
        psionic = psionic || (armour->psionicDefence > 0 && armour->psionicPoints > 0);
    }
    EXPECT_TRUE(jumpPack);
    EXPECT_TRUE(psionic);
    const CVehicleArmour* skimmer = armours.GetVehicleArmour("VEHICLE.BASTION");
    ASSERT_NE(skimmer, nullptr);
    EXPECT_EQ(skimmer->hovering, 1);

    EXPECT_GT(morale.humanRegeneration, 0);
    EXPECT_EQ(morale.panicChance + morale.fleeChance + morale.berserkChance, 100);
    EXPECT_GT(CMoraleManager::GetRankValue(CMoraleManager::kRankCount - 1, morale.officerLeadership), 0);
}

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

} // namespace
} // namespace Skarvelans
