/*
 * Tests the soldiers' roles, equipment and pictures against the real bundled assets instead of
 * made-up tables. The fixture copies the assets into the test's own world, starts the facade and
 * loads the tables, in that order, because each step reads what the one before it provided. One
 * test compares the role list of a new organisation; the other creates fifty recruits, equips
 * them, gathers the picture names they and the roles use, and resolves each name to a file.
 */
#include "engine/foundation/TAssetManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/ModList.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/NullFacadeFixture.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BundledSoldiersTestFile
{
namespace
{

using KW50::str;

// The bundled data with the engine's facade over it, so that the string table speaks, and a new
// campaign's organisation.
class BundledSoldiersTest : public KW50::NullFacadeTest
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(RepositoryPath("assets"), m_world / "assets",
                              std::filesystem::copy_options::recursive);
        StartFacade();
        // The list of active mods is emptied before the tables load, so that the bundled data
        // alone decides the results.
        GetActiveMods().clear();
        game.LoadTables();
        game.corporation.InitFromTables(config.startingMoney, game.buildingTechs, game.loadouts);
    }
    void TearDown() override
    {
        // The tables go first, while the facade they were loaded under is still up.
        game.ClearTables();
        NullFacadeTest::TearDown();
    }

    // The order of these three matters: the game takes the config and the scope takes the game,
    // and C++ constructs members in the order of declaration and destroys them in reverse.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
};

TEST_F(BundledSoldiersTest, ANewOrganisationHasTheBundledRoles)
{
    std::vector<str> names;
    for (const Loadout& loadout : game.corporation.loadouts)
        names.push_back(loadout.name);
    EXPECT_EQ(names, (std::vector<str>{"Assault", "Sniper", "Rifleman", "Heavy weapons", "Vanguard", "Juggernaut"}));
    // The lookup goes through the localised label, so it fails if the string table and the role
    // names drift apart.
    for (const char* label : {"SoldierRoles.Assault", "SoldierRoles.Sniper", "SoldierRoles.Rifleman",
                              "SoldierRoles.HeavyWeapons", "SoldierRoles.Vanguard", "SoldierRoles.Juggernaut"})
        EXPECT_NE(game.corporation.FindLoadout(FormatLocalizedText(label)), nullptr) << label;
}

TEST_F(BundledSoldiersTest, FiftyRecruitsAreEquippedFromTheStoresAndEveryPictureTheyNameExists)
{
    Base base("Base.North");
    // With 500 of each item for 50 recruits, the stores should not run out and leave a soldier
    // without his role's equipment.
    for (const Item* item : game.items)
        base.AddItems(item, 500);
    KW50::PlatformSrand(34);
    SeedSoldierStats(34);
    SoldierNameGenerator::Get(true).random.Seed(34);
    SoldierNameGenerator::Get(false).random.Seed(35);

    constexpr int32_t kRecruits = 50;
    const std::vector<Loadout>& roles = game.corporation.loadouts;
    ASSERT_EQ(roles.size(), 6u);
    std::set<std::string> pictures;
    int32_t women = 0;
    for (int32_t i = 0; i < kRecruits; ++i)
    {
        Soldier* soldier = CreateGeneratedSoldier(false, &base);
        base.soldiers.push_back(soldier);
        SCOPED_TRACE(soldier->name.CStr());
        EXPECT_EQ(soldier->loadoutName, roles[0].name);
        EXPECT_TRUE(soldier->carried.hand1) << "equipped on arrival";
        // With six roles the index wraps: recruit 7 gets role 1, and over 50 recruits the first
        // two roles come up nine times, the others eight.
        soldier->SetLoadoutName(roles[i % roles.size()].name);
        ASSERT_TRUE(soldier->ApplyLoadout(&base));
        EXPECT_TRUE(base.EquipSoldier(*soldier, false));
        soldier->RefreshEquipmentLinks();
        EXPECT_TRUE(soldier->carried.armour);
        women += soldier->male ? 0 : 1;

        // Points from 0 to 147, cycling medals and squad numbers 0 to 7 spread the recruits over
        // many different rank, medal and slot pictures.
        soldier->rankPoints = i * 3;
        soldier->AwardMedal(i % kMedalCount);
        soldier->SetSquadNumber(i % 8);
        for (const str& name :
             {soldier->GetPortraitImageName(), soldier->GetHandsImageName(), soldier->GetBodyImageName(),
              soldier->GetArmourImageName(), soldier->GetArmourBackImageName(), soldier->GetFlagImageName(),
              soldier->GetSlotImageName(soldier->squadNumber), soldier->GetRankImageName(true),
              soldier->GetRankImageName(false), soldier->GetLargeRankImageName(),
              soldier->GetMedalImage(0, false).pictureName, soldier->GetMedalImage(0, true).pictureName})
        {
            // An empty name stands for no picture and must not be looked up as a file.
            if (name.IsNotEmpty())
                pictures.insert(name.CStr());
        }
        EXPECT_TRUE(soldier->GetRegimentText().IsNotEmpty());
    }
    // The tolerance accepts 13 to 27 women among the 50, since 0.25 and 0.55 of 50 are 12.5 and
    // 27.5.
    EXPECT_NEAR(women / static_cast<double>(kRecruits), 0.4, 0.15);
    // A role button's pressed and hovered states show the picture's "_mouseover" variant.
    for (const Loadout& role : roles)
    {
        pictures.insert(role.image.CStr());
        pictures.insert((role.image + "_mouseover").CStr());
    }
    pictures.insert(Loadout::kDefaultImage);
    pictures.insert(std::string(Loadout::kDefaultImage) + "_mouseover");

    // Missing names are collected first, so one failure lists them all.
    std::string missing;
    for (const std::string& name : pictures)
    {
        if (KW50::TAssetManager::ResolveAssetFile(name.c_str()).IsEmpty())
            missing += name + "\n";
    }
    EXPECT_EQ(missing, "");
    // A lower bound on the set keeps the check above from passing merely because few names were
    // gathered.
    EXPECT_GT(pictures.size(), 100u);
}

} // namespace
} // namespace BundledSoldiersTestFile
} // namespace Skarvelans
