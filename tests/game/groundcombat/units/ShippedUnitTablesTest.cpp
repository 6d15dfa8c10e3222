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
    std::vector<KW50::str> stains = configuration.bloodStains;
    stains.insert(stains.end(), configuration.alienBloodStains.begin(), configuration.alienBloodStains.end());
    EXPECT_EQ(stains.size(), 4u);
    for (const KW50::str& stain : stains)
    {
        SCOPED_TRACE(stain.CStr());
        const CSpectre* definition = definitions.Get(stain);
        ASSERT_NE(definition, nullptr);
        EXPECT_TRUE(KW50::FileExists(KW50::str("assets/") + definition->GetState("default")->image));
    }
    EXPECT_EQ(LogText(), "");
}

} // namespace
} // namespace Skarvelans
