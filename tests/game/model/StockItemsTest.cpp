/*
 * The tests check what a stock definition hands on when it is copied. Small tables are written as
 * assets and read by the campaign's own loaders, and the definitions are then cloned through the
 * Draggable interface that they share. The clones are compared with their sources in class, size,
 * type answers, amount and weapon data. A last test needs no campaign and looks at what the bare
 * Draggable and Equipable factories make.
 */
#include "game/campaign/Game.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "game/widgets/Draggable.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace Skarvelans
{
namespace StockItemsTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The equipment tables read through the campaign's loaders from small fixture tables.
class StockItemsTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        // The base class must be set up before assets are written, and the assets must be there
        // before the loaders run.
        ModWorldTest::SetUp();
        WriteAsset(
            "weapons.xml",
            WorksheetText({{"name", "slotsizex", "slotsizey", "reloadSound", "damage", "ammo", "clipsize"},
                           {"weapon.rifle", "2", "1", "sounds/reload", "30", "ammo.rifle", "20"},
                           {"weapon.grenade.frag", "1", "1", "", "50", "", "1"}}));
        WriteAsset("ammos.xml", ElementTableText("Ammos", "<Ammo name=\"ammo.rifle\"><slotsizex>1</slotsizex>"
                                                          "<slotsizey>2</slotsizey></Ammo>"));
        WriteAsset("armours.xml", ElementTableText("Armours", "<Armour name=\"armour.plate\">"
                                                              "<apBoost>-4</apBoost><hideface/></Armour>"));
        game.LoadWeapons();
        game.LoadAmmos();
        game.LoadArmours();
    }
    void TearDown() override
    {
        game.ClearTables();
        ModWorldTest::TearDown();
    }

    // Every definition of the fixture tables.
    std::vector<std::shared_ptr<Equipable>> Definitions() const
    {
        // One entry comes from each list, seen through the common base. The at calls throw when a
        // loader left its list empty, so a failed load shows up here instead of as a bad read.
        return {game.weapons.at(0), game.equipment.at(0), game.ammos.at(0), game.armours.at(0)};
    }

    // The tests reach the tables through game directly, so it is not made the current campaign. It
    // is built from config, which must therefore be declared first.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
};

TEST_F(StockItemsTest, ACloneIsOfItsSourcesClassWithItsTagSizeAndAnswers)
{
    for (const std::shared_ptr<Equipable>& definition : Definitions())
    {
        SCOPED_TRACE(definition->name.CStr());
        // Held shared at once, as every holder of a copy does.
        std::shared_ptr<Draggable> copy = definition->Clone();
        // This has to stop the test on null, because the lines below dereference the copy.
        ASSERT_NE(copy, nullptr);
        // On a dereferenced polymorphic object typeid gives the actual class, so a clone cut down
        // to a base class would fail here.
        EXPECT_EQ(typeid(*copy), typeid(*definition));
        const auto& equipable = static_cast<const Equipable&>(*copy);
        EXPECT_EQ(definition->tag, Equipable::kTableTag);
        EXPECT_EQ(equipable.tag, Equipable::kTableTag);
        EXPECT_EQ(equipable.name, definition->name);
        EXPECT_EQ(equipable.kind, definition->kind);
        EXPECT_EQ(copy->GetSize(), TPoint(definition->slotSizeX, definition->slotSizeY));
        // Weapons, ammunition and armour all answer to the Equipable name and tag, whatever their
        // C++ class. The Create functions serve as the tags, so a check compares function
        // addresses and creates nothing.
        EXPECT_STREQ(copy->GetClassName(), "Equipable");
        EXPECT_TRUE(copy->IsKindOf(&Equipable::Create));
        EXPECT_TRUE(copy->IsA(&Draggable::Create));
        EXPECT_FALSE(copy->IsKindOf(&Vehicle::Create));
        EXPECT_EQ(copy->IsArmour(), definition->kind == Equipable::kArmour);
        EXPECT_FALSE(copy->IsSoldier());
        EXPECT_FALSE(copy->IsVehicle());
        // Stores side of any equipment.
        EXPECT_EQ(equipable.sellValue, 1);
        EXPECT_EQ(equipable.aureliteValue, 1);
    }
    // The temporary clone lives until the end of the full expression, long enough for its field to
    // be read and compared.
    EXPECT_EQ(game.armours[0]->apBoost, static_cast<const Armour&>(*game.armours[0]->Clone()).apBoost);
}

// For everything but ammunition SetAmount has no effect and the amount reads 1.
TEST_F(StockItemsTest, OnlyAmmunitionKeepsAnAmountAndItsCloneTakesIt)
{
    for (const std::shared_ptr<Equipable>& definition : Definitions())
    {
        SCOPED_TRACE(definition->name.CStr());
        const bool isAmmo = definition->kind == Equipable::kAmmo;
        // The amount is set on the definition before cloning, so a clone that reads 0.25 must have
        // taken it from there and not from a default.
        definition->SetAmount(0.25f);
        EXPECT_FLOAT_EQ(definition->GetAmount(), isAmmo ? 0.25f : 1.0f);
        std::shared_ptr<Draggable> copy = definition->Clone();
        auto& equipable = static_cast<Equipable&>(*copy);
        EXPECT_FLOAT_EQ(equipable.GetAmount(), isAmmo ? 0.25f : 1.0f);
        equipable.SetAmount(0.5f);
        EXPECT_FLOAT_EQ(equipable.GetAmount(), isAmmo ? 0.5f : 1.0f);
    }
}

// The reload sound is the one field checked here that a clone does not carry, so code that needs
// it must go to the definition. The clip comes filled: clipAmmo names the weapon's ammo and
// clipRounds is the 20 of the clipsize column.
TEST_F(StockItemsTest, AWeaponCloneLeavesTheReloadSoundOutAndKeepsTheRest)
{
    const Weapon& rifle = *game.weapons.at(0);
    ASSERT_EQ(rifle.reloadSound, str("sounds/reload"));
    std::shared_ptr<Draggable> copy = rifle.Clone();
    const auto& clone = static_cast<const Weapon&>(*copy);
    EXPECT_TRUE(clone.reloadSound.IsEmpty());
    EXPECT_EQ(clone.damage, 30);
    EXPECT_EQ(clone.ammo, str("ammo.rifle"));
    EXPECT_EQ(clone.clipAmmo, str("ammo.rifle"));
    EXPECT_EQ(clone.clipRounds, 20);
}

// The base class answers with one cell by default, while an Equipable answers with its slot sizes,
// which are zero until a table sets them. Clone gives null on a plain Draggable, so a caller
// holding only the base type has to check the result.
TEST(DraggableTest, APlainDraggableTakesOneCellAndCannotBeCopied)
{
    const std::unique_ptr<Draggable> plain(Draggable::Create());
    EXPECT_EQ(plain->GetSize(), TPoint(1, 1));
    EXPECT_EQ(plain->Clone(), nullptr);
    EXPECT_STREQ(plain->GetClassName(), "Draggable");
    EXPECT_TRUE(plain->IsKindOf(&Draggable::Create));
    EXPECT_FALSE(plain->IsKindOf(&Equipable::Create));
    EXPECT_FALSE(plain->IsArmour() || plain->IsSoldier() || plain->IsVehicle());
    // A new object starts with no references counted; the unique_ptr owns it without touching the
    // count.
    EXPECT_EQ(plain->refCount.load(), 0);

    // The empty Equipable its type tag makes.
    const std::unique_ptr<Draggable> empty(Equipable::Create());
    const auto& equipable = static_cast<const Equipable&>(*empty);
    EXPECT_TRUE(equipable.name.IsEmpty());
    EXPECT_EQ(equipable.GetSize(), TPoint(0, 0));
    // The value is 1 without any table read, which is why the loaded definitions' clones show 1 as
    // well.
    EXPECT_EQ(equipable.sellValue, 1);
    EXPECT_EQ(equipable.destroyText, str("Item.Dispose.Destroyed"));
}

} // namespace
} // namespace StockItemsTestFile
} // namespace Skarvelans
