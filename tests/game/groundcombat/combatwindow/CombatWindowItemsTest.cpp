/*
 * Exercises the combat window's item conversions: what remains when an item is destroyed, how a
 * campaign definition becomes an item on the battlefield, and how a battlefield item becomes a
 * campaign definition again. The fixture fills the shell's game tables and a corpse table with a
 * few known entries, because the conversions find weapons and bodies there by name, and puts the
 * old game tables back afterwards. Each test hands an item or definition to the window and owns
 * the object it gets back. The expected weights and sizes follow from the fixture's numbers, so a
 * change to those has to be carried into the tests.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CGSCorpse.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Ammo.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CombatWindowItemsTestFile
{
namespace
{

using KW50::str;

// The item tests' weapons with a campaign that has a rifle of weight 6, a charge of weight 2 and rifle
// ammunition of weight 0.5, a corpse table that knows "corpse.grey" (weight 40), and the configuration's
// generic pictures: two inventory pictures per list and one ground picture, but none for the items.
class CombatWindowItemsTest : public BattleItemsTest
{
protected:
    void SetUp() override
    {
        // The order matters: the corpse file has to be written before the corpse table is built
        // from it, and the shell's tables have to be copied before they are replaced.
        BattleItemsTest::SetUp();
        Write("corpseprops.xml", R"(<CorpseProps><Corpse name="corpse.grey">
            <stockTextureName>stock_grey</stockTextureName><weight>40</weight>
            <slotsizex>2</slotsizex><slotsizey>3</slotsizey></Corpse></CorpseProps>)");
        corpses = std::make_unique<CCorpseManager>("assets/corpseprops.xml");
        // None of the named files is written here, so the picture lists hold just what is assigned
        // below. The lists for destroyed items are left empty on purpose, since one test relies on
        // that.
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->destroyedAlienCorpses.inventoryImages = {str("alien_a"), str("alien_b")};
        config->destroyedAlienCorpses.groundImages = {str("grounditemimages/60x30.png")};
        config->destroyedHumanCorpses.inventoryImages = {str("human_a"), str("human_b")};
        config->destroyedHumanCorpses.groundImages = {str("grounditemimages/60x30.png")};
        Game& game = GetGameShell().game;
        // The game belongs to the shell and outlives the test, so its tables are copied first. The
        // values go in the field order of tTables; weapons and equipment have the same type, so
        // swapping them would still compile and would restore each into the other's place.
        kept = {game.weapons, game.ammos, game.equipment};
        rifle = CampaignWeapon("weapon.rifle", Equipable::kWeapon, 6.0f);
        charge = CampaignWeapon("weapon.charge", Equipable::kExplosive, 2.0f);
        auto ammo = std::make_shared<Ammo>();
        ammo->name = str("ammo.rifle");
        ammo->kind = Equipable::kAmmo;
        ammo->weight = 0.5f;
        game.weapons = {rifle};
        game.equipment = {charge};
        game.ammos = {ammo};
    }
    void TearDown() override
    {
        // Without this the next test in the process would start with the rifle, the charge and
        // whatever a test has added to the tables.
        Game& game = GetGameShell().game;
        game.weapons = kept.weapons;
        game.ammos = kept.ammos;
        game.equipment = kept.equipment;
        // Released by hand because members otherwise live until the fixture's destructor, which
        // runs after the base class's TearDown.
        config.reset();
        corpses.reset();
        BattleItemsTest::TearDown();
    }
    // Builds a definition without setting its counter; the copy test later expects that counter to
    // be 0.
    static std::shared_ptr<Weapon> CampaignWeapon(const char* name, int32_t kind, float weight)
    {
        auto weapon = std::make_shared<Weapon>();
        weapon->name = str(name);
        weapon->kind = kind;
        weapon->weight = weight;
        weapon->slotSizeX = 2;
        weapon->slotSizeY = 1;
        return weapon;
    }

    struct tTables
    {
        std::vector<std::shared_ptr<Weapon>> weapons;
        std::vector<std::shared_ptr<Ammo>> ammos;
        std::vector<std::shared_ptr<Weapon>> equipment;
    } kept;
    // As a member this is constructed before SetUp runs and destroyed after TearDown, so it spans
    // the whole test.
    ScopedCurrentGame current{GetGameShell().game};
    std::unique_ptr<CCorpseManager> corpses;
    std::unique_ptr<CConfig> config;
    std::shared_ptr<Weapon> rifle;
    std::shared_ptr<Weapon> charge;
};

// Remains take their label and cell count from the kind of item: 3 by 3 for bodies, 1 by 1 for
// other things. The grey body shows that the size is not the table's, which says 2 by 3. Weight
// depends on the source: a body has its table weight of 40, the rifle half of 6, the clip half of
// its ammunition's 0.5, and an other item keeps its 4.5 whole. With no record to read, a body
// weighs 2 and a weapon 1.
TEST_F(CombatWindowItemsTest, DestroyedItemsLeaveGenericRemainsOfTheirKindSizeAndWeight)
{
    auto otherItem = []
    {
        auto* item = new COtherItem();
        item->weight = 4.5f;
        return item;
    };
    // The clip is weighed through its ammunition name: "ammo.rifle" leads to the campaign entry of
    // weight 0.5, hence remains of 0.25.
    auto clip = []
    {
        auto* item = new CClipItem(str(CClipItem::kGroundImage));
        item->ammoName = str("ammo.rifle");
        return item;
    };
    const struct
    {
        const char* what;
        IItem* item;
        const char* label;
        int32_t cells;
        float weight;
    } cases[] = {
        {"an alien corpse", new CCorpse(false, str("corpse.grey"), nullptr, 0),
         "Items.GenericDestroyedAlienCorpse", 3, 40.0f},
        {"a human corpse the table lacks", new CCorpse(true, str("corpse.pink"), nullptr, 0),
         "Items.GenericDestroyedHumanCorpse", 3, 2.0f},
        {"a weapon of weight 6", new CWeapon(str("weapon.rifle")), "Items.GenericDestroyedItem", 1, 3.0f},
        {"an other item", otherItem(), "Items.GenericDestroyedItem", 1, 4.5f},
        {"a clip of weight 0.5", clip(), "Items.GenericDestroyedItem", 1, 0.25f},
        {"a weapon the campaign lacks", new CWeapon(str("weapon.claws")), "Items.GenericDestroyedItem", 1,
         1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The table holds bare pointers, so ownership is taken here. Destroying an item leaves the
        // item itself alive: the window only builds the remains, and both objects are freed at the
        // end of the pass.
        const std::unique_ptr<IItem> item(c.item);
        const std::unique_ptr<COtherItem> remains(window->DestroyGroundItem(item.get()));
        ASSERT_NE(remains, nullptr);
        EXPECT_EQ(remains->kind, IItem::kKindOther);
        EXPECT_EQ(remains->name, str(c.label));
        EXPECT_EQ(remains->slotSizeX, c.cells);
        EXPECT_EQ(remains->slotSizeY, c.cells);
        EXPECT_FLOAT_EQ(remains->weight, c.weight);
        EXPECT_EQ(remains->stockTextureName, remains->dragTextureName);
    }
    EXPECT_EQ(window->DestroyGroundItem(nullptr), nullptr);

    // Campaign items: a carried body by its corpse record, anything else at half its weight.
    CorpseProps human;
    // Only the name is filled in, so the weight of 40 expected below has to come from the corpse
    // table, looked up by that name.
    human.name = str("corpse.grey");
    CGSCorpse body(human, -1, 0, true, str(), str());
    const std::unique_ptr<COtherItem> bodyRemains(window->DestroyEquipable(&body));
    EXPECT_EQ(bodyRemains->name, str("Items.GenericDestroyedHumanCorpse"));
    EXPECT_FLOAT_EQ(bodyRemains->weight, 40.0f);
    EXPECT_EQ(bodyRemains->slotSizeX, 3);
    // The definition carries its own weight, so 6 becomes 3, the same result as for the rifle
    // lying on the ground above.
    const std::unique_ptr<COtherItem> weaponRemains(window->DestroyEquipable(rifle.get()));
    EXPECT_EQ(weaponRemains->name, str("Items.GenericDestroyedItem"));
    EXPECT_FLOAT_EQ(weaponRemains->weight, 3.0f);
    EXPECT_EQ(weaponRemains->slotSizeY, 1);
    EXPECT_EQ(window->DestroyEquipable(nullptr), nullptr);
}

// A second generator with the same seed predicts the window's draws. This pins both their order
// and their number, so adding, dropping or swapping a draw in the window breaks the test.
TEST_F(CombatWindowItemsTest, TheRemainsPicturesAreDrawnFromTheWindowsGeneratorAndAnEmptyListGivesNone)
{
    window->GetRandom().Seed(77);
    KW50::TMersenneTwister twin;
    twin.Seed(77);
    const std::vector<str>& inventory = config->destroyedAlienCorpses.inventoryImages;
    // The index is floor(u * size). With two pictures, a u below 0.5 gives 0 and anything from 0.5
    // up gives 1; u stays below 1, so the index cannot reach the size.
    const size_t pick =
        static_cast<size_t>(std::floor(twin.NextDouble() * static_cast<double>(inventory.size())));
    // A list with a single picture still costs a draw. Without this step the twin would be one
    // number behind the window and the final comparison would fail.
    twin.NextDouble(); // the ground picture's draw
    CCorpse body(false, str("corpse.grey"), nullptr, 0);

    const std::unique_ptr<COtherItem> remains(window->DestroyGroundItem(&body));

    EXPECT_EQ(remains->stockTextureName, inventory[pick]) << "the inventory picture is drawn first";
    ASSERT_NE(remains->groundSprite, nullptr);
    // The items' lists are empty, as a mod may leave them: no picture, and no draw.
    const double next = twin.NextDouble();
    CWeapon rifleItem(str("weapon.rifle"));
    const std::unique_ptr<COtherItem> plain(window->DestroyGroundItem(&rifleItem));
    EXPECT_TRUE(plain->stockTextureName.IsEmpty());
    EXPECT_EQ(plain->groundSprite, nullptr);
    // Exact equality is right here, as both sides are the same number of the same sequence. A draw
    // made for the empty lists would have moved the window's generator past it.
    EXPECT_EQ(window->GetRandom().NextDouble(), next);
}

// The definition's kind selects the battle item, but its class has to match as well: a plain
// Equipable marked as weapon, ammunition or corpse gives null, while a rocket may be a plain
// Equipable. In the table, kind 0 means that no item is expected.
TEST_F(CombatWindowItemsTest, CampaignItemsBecomeBattleItemsByKindAndWrongClassesBecomeNone)
{
    auto ammo = std::make_shared<Ammo>();
    ammo->name = str("ammo.rifle");
    ammo->kind = Equipable::kAmmo;
    ammo->counter = 3;
    ammo->SetAmount(0.5f);
    Equipable rocket(str("rocket.tube"), Equipable::kRocket, 1.0f, {1, 2}, str(), str(), 0, 0);
    rocket.counter = 2;
    Equipable plainWeapon(str("weapon.rifle"), Equipable::kWeapon, 1.0f, {1, 1}, str(), str(), 0, 0);
    Equipable plainAmmo(str("ammo.rifle"), Equipable::kAmmo, 1.0f, {1, 1}, str(), str(), 0, 0);
    Equipable plainCorpse(str("corpse.grey"), Equipable::kCorpse, 1.0f, {1, 1}, str(), str(), 0, 0);
    Equipable armour(str("armour.vest"), Equipable::kArmour, 1.0f, {1, 1}, str(), str(), 0, 0);
    const struct
    {
        const char* what;
        Equipable* definition;
        int32_t kind;
    } cases[] = {
        {"a weapon", rifle.get(), IItem::kKindWeapon},
        {"a charge", charge.get(), IItem::kKindExplosive},
        {"ammunition", ammo.get(), IItem::kKindClip},
        {"a rocket", &rocket, IItem::kKindRocketAmmo},
        {"a weapon kind that is no weapon", &plainWeapon, 0},
        {"an ammunition kind that is no ammunition", &plainAmmo, 0},
        {"a corpse kind that is no corpse", &plainCorpse, 0},
        {"armour", &armour, 0},
        {"nothing", nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<IItem> item(window->CreateBattleItem(c.definition));
        ASSERT_EQ(item != nullptr, c.kind != 0);
        // This also keeps the last case, which has no definition, from being dereferenced below.
        if (!item)
            continue;
        EXPECT_EQ(item->kind, c.kind);
        EXPECT_EQ(item->stockValue, c.definition->counter);
    }
    const std::unique_ptr<IItem> clip(window->CreateBattleItem(ammo.get()));
    // The cast is unchecked and relies on the kinds verified in the loop: both ammunition and
    // rockets come back as CClipItem.
    EXPECT_EQ(static_cast<CClipItem*>(clip.get())->ammoName, str("ammo.rifle"));
    EXPECT_EQ(static_cast<CClipItem*>(clip.get())->ammoFactor, 0.5f);
    const std::unique_ptr<IItem> tube(window->CreateBattleItem(&rocket));
    EXPECT_EQ(static_cast<CClipItem*>(tube.get())->ammoName, str("rocket.tube"));
    // Back to the campaign, whether the rocket lies as a clip or was made a weapon.
    GetGameShell().game.equipment.push_back(CampaignWeapon("rocket.tube", Equipable::kRocket, 3.0f));
    // This has the same kind as the tube but a different class, so the kind alone does not tell
    // which class a lying rocket has. A static cast based on it would be wrong for one of the two.
    CWeapon launched(str("rocket.tube"));
    launched.kind = IItem::kKindRocketAmmo;
    for (IItem* lying : {tube.get(), static_cast<IItem*>(&launched)})
    {
        const std::shared_ptr<Equipable> back = window->EquipableFromItem(lying);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name, str("rocket.tube"));
        EXPECT_EQ(back->counter, lying->stockValue);
    }
}

// The scanner is in none of the campaign's tables, so everything checked on its way back has to
// have travelled inside the battle item. A body differs: its weight and size are read from the
// corpse table, while its pose, stunned mark and stock value travel with it.
TEST_F(CombatWindowItemsTest, OtherItemsAndCorpsesGoToBattleAndBackKeepingWhatTheyAre)
{
    Equipable gadget(str("item.scanner"), Equipable::kCombatItem, 1.5f, {2, 1}, str("stock_scanner"),
                     str("drag_scanner"), 0, 0);
    gadget.counter = 4;
    const std::unique_ptr<IItem> item(window->CreateBattleItem(&gadget));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, IItem::kKindOther);
    const std::shared_ptr<Equipable> back = window->EquipableFromItem(item.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, gadget.name);
    EXPECT_EQ(back->counter, 4);
    EXPECT_EQ(back->kind, Equipable::kCombatItem);
    EXPECT_EQ(back->GetSize(), KW50::TPoint(2, 1));
    EXPECT_FLOAT_EQ(back->weight, 1.5f);
    EXPECT_EQ(back->imageName, str("stock_scanner"));
    EXPECT_EQ(back->dragImageName, str("drag_scanner"));

    CCorpse grey(false, str("corpse.grey"), nullptr, 1);
    grey.poseAnimation = str("death_N");
    grey.stockValue = 1;
    const std::shared_ptr<Equipable> carried = window->EquipableFromItem(&grey);
    // The class is checked and not just the kind, because CreateBattleItem turns down a corpse
    // kind that is not a CGSCorpse, and the body could then not be laid down again.
    const auto* corpse = dynamic_cast<const CGSCorpse*>(carried.get());
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->kind, Equipable::kCorpse);
    EXPECT_FLOAT_EQ(corpse->weight, 40.0f);
    EXPECT_EQ(corpse->GetSize(), KW50::TPoint(2, 3));
    EXPECT_EQ(corpse->dragImageName, str("stock_grey"))
        << "a body with one picture shows it in the slots too";
    const std::unique_ptr<IItem> laidDown(window->CreateBattleItem(carried.get()));
    const auto* body = dynamic_cast<const CCorpse*>(laidDown.get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, str("corpse.grey"));
    EXPECT_EQ(body->isHuman, 0);
    EXPECT_EQ(body->stunned, 1);
    EXPECT_EQ(body->poseAnimation, str("death_N"));
    EXPECT_EQ(body->stockValue, 1);

    // Destroying such a body still leaves generic remains, but carrying it needs a record, so the
    // result is null.
    CCorpse unknown(true, str("corpse.pink"), nullptr, 0);
    EXPECT_EQ(window->EquipableFromItem(&unknown), nullptr) << "a body the corpse table lacks";
}

// The result has to be a separate object, since the table entry is shared by everything that
// refers to the rifle. Writing the 5 rounds into the entry itself would change the 20 that its
// definition states.
TEST_F(CombatWindowItemsTest, ABattleWeaponBecomesACopyOfItsDefinitionWithItsClipAndTheTableStaysAsRead)
{
    rifle->clipAmmo = str("ammo.rifle");
    rifle->clipRounds = 20;
    CWeapon weapon(str("weapon.rifle"));
    weapon.SetAmmoCount(5);
    weapon.stockValue = 9;
    // The charge is listed under equipment and the rifle under weapons, so the two conversions
    // show that both tables are searched.
    CWeapon armed(str("weapon.charge"));
    armed.kind = IItem::kKindExplosive;
    armed.SetTimer(2);
    CWeapon stranger(str("weapon.claws"));

    const std::shared_ptr<Equipable> carried = window->EquipableFromItem(&weapon);
    const std::shared_ptr<Equipable> charged = window->EquipableFromItem(&armed);

    ASSERT_NE(carried, nullptr);
    EXPECT_NE(carried.get(), rifle.get());
    EXPECT_EQ(static_cast<const Weapon*>(carried.get())->clipRounds, 5);
    EXPECT_EQ(carried->counter, 9);
    EXPECT_EQ(rifle->clipRounds, 20) << "the weapons table is not changed";
    EXPECT_EQ(rifle->counter, 0);
    ASSERT_NE(charged, nullptr);
    EXPECT_NE(charged.get(), charge.get());
    EXPECT_EQ(charged->timer, 2);
    EXPECT_EQ(window->EquipableFromItem(&stranger), nullptr) << "a weapon the campaign lacks";
    EXPECT_EQ(window->EquipableFromItem(nullptr), nullptr);
}

} // namespace
} // namespace CombatWindowItemsTestFile
} // namespace Skarvelans
