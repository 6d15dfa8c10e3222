/*
 * Runs CGroundCombat's transfer of hand items in both directions between a soldier's carried kit
 * and the slots of the unit bound to him, and the refresh done on leaving the view. The fixture
 * writes small weapon and armour tables, loads managers from them and puts up a window that
 * supplies the conversions between campaign and battle items. Tests build both sides from names
 * and rounds, make one call, then compare texts and also addresses or identities, so that a kept
 * item is told from an equal new one. Battle items are raw pointers that the tests must free,
 * while campaign items are shared.
 */
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace HandTransferTestFile
{
namespace
{

using KW50::str;

// A two-handed rifle of 30 rounds whose aimed shots cost 30 and 25 points, a pistol of 12 and a grenade.
constexpr char kHandTestWeapons[] = R"(<Weapons>
  <Weapon name="weapon.rifle" bulletType="bullet">
    <props range="8" hands="2" clipSize="30" reactionModifier="1"/>
    <Ammos><Ammo name="ammo.rifle" damage="30"/></Ammos>
    <SingleShot><Set1 ap="10"/><Set2 ap="15"/><Set3 ap="30"/><Set4 ap="25"/></SingleShot>
    <BurstFire ap="40"/>
  </Weapon>
  <Weapon name="weapon.pistol" bulletType="bullet">
    <props range="6" hands="1" clipSize="12" reactionModifier="1"/>
    <Ammos><Ammo name="ammo.pistol" damage="20"/></Ammos>
    <SingleShot><Set1 ap="8"/></SingleShot>
  </Weapon>
  <Weapon name="weapon.grenade" bulletType="grenade">
    <props range="1" hands="1" clipSize="1" reactionModifier="1"/>
    <Ammos><Ammo name="grenade" damage="60"/></Ammos>
  </Weapon>
</Weapons>)";

// Two armours, so that a unit dressed in one and a soldier wearing the other show whether the
// armour was handed over.
constexpr char kHandTestArmours[] = R"(<Armours><Armour name="armour.basic"/><Armour name="armour.plate"/></Armours>)";

// The combat window of the hand tests: campaign weapons and clips become battle ones and back, and every
// conversion is noted by the item's name.
class HandTransferWindow : public RecordingGroundCombatWindow
{
public:
    // Returns a raw pointer that ends up in a unit's slot. Weapons and grenades go through the
    // base window's factory; a clip is built here and carries nothing over but its ammunition
    // name.
    IItem* CreateBattleItem(Equipable* definition) override
    {
        made.push_back("battle " + std::string(definition->name.CStr()));
        if (definition->kind != Equipable::kAmmo)
            return CreateWeaponFromEquipment(definition);
        auto* clip = new CClipItem(str(CClipItem::kGroundImage));
        clip->ammoName = definition->name;
        return clip;
    }
    // The item must be a clip or a CWeapon: whatever fails the first cast is used as a weapon
    // without another check.
    std::shared_ptr<Equipable> EquipableFromItem(IItem* item) override
    {
        if (const auto* clip = dynamic_cast<const CClipItem*>(item))
        {
            made.push_back("campaign " + std::string(clip->ammoName.CStr()));
            auto ammo = std::make_shared<Ammo>();
            ammo->name = clip->ammoName;
            ammo->kind = Equipable::kAmmo;
            return ammo;
        }
        const auto* weapon = dynamic_cast<const CWeapon*>(item);
        made.push_back("campaign " + std::string(weapon->GetName().CStr()));
        auto copy = std::make_shared<Weapon>();
        copy->name = weapon->GetName();
        // The battle kind of a plain weapon is translated to the campaign one; any other kind,
        // such as a grenade's, is carried over as the same number.
        copy->kind = item->kind == IItem::kKindWeapon ? Equipable::kWeapon : item->kind;
        // With the table above, the rifle's hands="2" gives true and the pistol's hands="1" gives
        // false. A weapon without props counts as one-handed.
        copy->twoHanded = weapon->props && weapon->props->hands > 1;
        CopyWeaponToEquipment(*weapon, *copy);
        return copy;
    }
    std::vector<std::string> made;
};

// An item of either side by name: "weapon.*" a weapon with its rounds, "grenade.*" a grenade, "ammo.*" a
// clip; an empty name is no item.
struct tHandItem
{
    // Empty by default, so {} in a case table stands for an empty hand or slot.
    const char* name = "";
    // Read for weapons and grenades alone; a clip ignores it.
    int32_t rounds = 0;
};

// The hand tests' world: the tables above, a soldier bound to a player's character, and the controller.
class HandTransferTest : public BattleItemsTest
{
protected:
    void SetUp() override
    {
        BattleItemsTest::SetUp();
        // Dropped before the new manager is made: a plain assignment would build the new one while
        // the old one still existed.
        weapons.reset();
        // Each table has to be written before its manager is constructed from that path.
        Write("weapons_gc.xml", kHandTestWeapons);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        Write("armours_gc.xml", kHandTestArmours);
        armours = std::make_unique<CArmourManager>("assets/armours_gc.xml");
        hands = std::make_unique<HandTransferWindow>();
        unit.soldier = &soldier;
    }
    void TearDown() override
    {
        // Hand items go first, while the window and the tables they were made with still exist.
        EmptyHands(unit);
        // Leaving the view gives the window the keys; the window goes now.
        if (KW50::TWindowManager* manager = KW50::GetWindowManager(); manager && manager->GetFocus() == hands.get())
            manager->SetFocus(nullptr);
        hands.reset();
        armours.reset();
        BattleItemsTest::TearDown();
    }
    // The test characters leave their hand items alone: they go here, each once.
    static void EmptyHands(TestCharacter& character)
    {
        // A two-handed weapon may sit in both slots as one pointer, and deleting slot by slot
        // would free it twice. The set holds it once; an empty slot adds a null, which delete
        // ignores.
        std::set<IItem*> held(character.hands.begin(), character.hands.end());
        for (IItem* item : held)
            delete item;
        // The slots still point at freed items here, so they are cleared before anything reads or
        // frees them again.
        character.hands = {};
    }
    // The caller owns the result and puts it in a slot, from where EmptyHands or the transfer
    // under test frees it.
    IItem* Battle(const tHandItem& wanted)
    {
        const std::string name = wanted.name;
        if (name.empty())
            return nullptr;
        // Searching from position 0 alone makes this a prefix test: "ammo.rifle" matches,
        // "weapon.rifle" does not.
        if (name.rfind("ammo.", 0) == 0)
        {
            auto* clip = new CClipItem(str(CClipItem::kGroundImage));
            clip->ammoName = str(wanted.name);
            return clip;
        }
        auto* weapon = new CWeapon(str(wanted.name));
        // The grenade is told by its full name, and its kind is set by hand after construction.
        if (name == "weapon.grenade")
            weapon->kind = IItem::kKindGrenade;
        weapon->SetAmmoCount(wanted.rounds);
        return weapon;
    }
    static std::shared_ptr<Equipable> Campaign(const tHandItem& wanted)
    {
        const std::string name = wanted.name;
        if (name.empty())
            return nullptr;
        if (name.rfind("ammo.", 0) == 0)
        {
            auto ammo = std::make_shared<Ammo>();
            ammo->name = str(wanted.name);
            ammo->kind = Equipable::kAmmo;
            return ammo;
        }
        auto weapon = std::make_shared<Weapon>();
        weapon->name = str(wanted.name);
        weapon->kind = name == "weapon.grenade" ? Equipable::kGrenade : Equipable::kWeapon;
        // Has to agree with the table, where the rifle is the one weapon with hands="2".
        weapon->twoHanded = name == "weapon.rifle";
        weapon->clipAmmo = str(name == "weapon.rifle" ? "ammo.rifle" : "ammo.pistol");
        // Stored without any limit, so that counts such as 40 or -3 reach the transfer as they
        // are.
        weapon->clipRounds = wanted.rounds;
        return weapon;
    }
    // The item's name and rounds (a weapon's; 0 for others) as "name/rounds", or "none".
    static std::string Describe(const Equipable* item)
    {
        if (!item)
            return "none";
        const auto* weapon = dynamic_cast<const Weapon*>(item);
        return std::string(item->name.CStr()) + "/" + std::to_string(weapon ? weapon->clipRounds : 0);
    }
    // Gives battle items the same text form as campaign ones, so one expected string serves either
    // direction of a transfer.
    static std::string Describe(const IItem* item)
    {
        if (!item)
            return "none";
        if (const auto* clip = dynamic_cast<const CClipItem*>(item))
            return std::string(clip->ammoName.CStr()) + "/0";
        const auto* weapon = dynamic_cast<const CWeapon*>(item);
        return std::string(weapon->GetName().CStr()) + "/" + std::to_string(weapon->ammoCount);
    }

    std::unique_ptr<CArmourManager> armours;
    std::unique_ptr<HandTransferWindow> hands;
    Soldier soldier;
    TestCharacter unit{0, 2, 2};
    CGroundCombat combat;
};

// Each row fills both sides, makes one call and checks the receiving side. In the spent grenade's
// row, slot 1 holds a grenade with 0 rounds, so the first hand ends as "none"; slot 0 holds a
// pistol with 5, so the soldier's pistol of 12 stays the same object and now reads
// "weapon.pistol/5".
TEST_F(HandTransferTest, HandsCrossBetweenTheUnitsSlotsAndTheSoldiersHands)
{
    // Slot 1 is the first hand, slot 0 the second. "kept" means the item before the call is the one after.
    const struct
    {
        const char* name;
        // True runs SyncHandsToSoldier, false runs SyncHandsToUnit.
        bool toSoldier;
        tHandItem slot1, slot0;
        tHandItem hand1, hand2;
        // Makes the second hand point at the first hand's object, as a two-handed weapon is
        // carried; hand2 of the row is then ignored.
        bool handsShared;
        // What the receiving side holds afterwards: first hand or slot 1, then second hand or slot 0.
        const char* first;
        const char* second;
        // False also when the place ends up empty, even if it was empty before.
        bool firstKept;
        bool secondKept;
    } cases[] = {
        {"a two-handed weapon in slot 1 fills both hands with its one campaign item", true,
         {"weapon.rifle", 17}, {}, {"weapon.rifle", 30}, {}, true, "weapon.rifle/17", "weapon.rifle/17", true, true},
        {"one held only in slot 0 does the same", true,
         {}, {"weapon.rifle", 9}, {"weapon.rifle", 30}, {}, true, "weapon.rifle/9", "weapon.rifle/9", true, true},
        {"a two-handed weapon new to the soldier is made once for both hands", true,
         {}, {"weapon.rifle", 5}, {"weapon.pistol", 3}, {"ammo.pistol"}, false, "weapon.rifle/5",
         "weapon.rifle/5", false, false},
        {"a spent grenade leaves its hand; a weapon of the same name keeps its item and takes the rounds", true,
         {"weapon.grenade", 0}, {"weapon.pistol", 5}, {"weapon.grenade", 1}, {"weapon.pistol", 12}, false, "none",
         "weapon.pistol/5", false, true},
        {"a clip of the same name keeps its campaign item", true,
         {"weapon.pistol", 12}, {"ammo.pistol"}, {"weapon.pistol", 12}, {"ammo.pistol"}, false,
         "weapon.pistol/12", "ammo.pistol/0", true, true},
        {"an item of another name is made anew", true,
         {"weapon.pistol", 2}, {"ammo.rifle"}, {"weapon.rifle", 30}, {"ammo.pistol"}, true, "weapon.pistol/2",
         "ammo.rifle/0", false, false},
        {"no items empty both hands", true,
         {}, {}, {"weapon.pistol", 12}, {"ammo.pistol"}, false, "none", "none", false, false},
        {"a two-handed weapon held only in the second hand goes to slot 1 and empties slot 0", false,
         {}, {"weapon.pistol", 4}, {}, {"weapon.rifle", 20}, false, "weapon.rifle/20", "none", false, false},
        {"40 rounds in a clip of 30 arrive as 30", false,
         {}, {}, {"weapon.rifle", 40}, {}, true, "weapon.rifle/30", "none", false, false},
        {"a negative count arrives as 0 in the weapon that stays", false,
         {"weapon.pistol", 12}, {}, {"weapon.pistol", -3}, {}, false, "weapon.pistol/0", "none", true, false},
        {"a clip of the same name keeps its battle item", false,
         {"weapon.pistol", 12}, {"ammo.pistol"}, {"weapon.pistol", 12}, {"ammo.pistol"}, false,
         "weapon.pistol/12", "ammo.pistol/0", true, true},
        {"a clip of another name is made anew; an empty hand empties its slot", false,
         {"weapon.pistol", 12}, {"ammo.pistol"}, {"ammo.rifle"}, {}, false, "ammo.rifle/0", "none", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The unit and the soldier are shared by all rows, so items left by the previous row are
        // freed before the slots are filled again.
        EmptyHands(unit);
        unit.hands[1] = Battle(c.slot1);
        unit.hands[0] = Battle(c.slot0);
        soldier.carried.hand1 = Campaign(c.hand1);
        soldier.carried.hand2 = c.handsShared ? soldier.carried.hand1 : Campaign(c.hand2);
        // Held here, the campaign items cannot be freed and their addresses handed to new ones; a battle item
        // freed by the call may be, so it is told by its identity.
        const std::shared_ptr<Equipable> hand1Held = soldier.carried.hand1;
        const std::shared_ptr<Equipable> hand2Held = soldier.carried.hand2;
        const Equipable* hand1Before = hand1Held.get();
        const Equipable* hand2Before = hand2Held.get();
        const IItem* slot1Before = unit.hands[1];
        const IItem* slot0Before = unit.hands[0];
        // An empty slot is noted as 0. The check after the call asks for an item first, so an
        // empty slot cannot pass as kept.
        const uint64_t slot1Identity = slot1Before ? slot1Before->identity : 0;
        const uint64_t slot0Identity = slot0Before ? slot0Before->identity : 0;
        // Cleared for each row, so that the 1 expected later can come only from this call.
        hands->hudNeedsRefresh = 0;

        if (c.toSoldier)
        {
            combat.SyncHandsToSoldier(unit);
            EXPECT_EQ(Describe(soldier.carried.hand1.get()), c.first);
            EXPECT_EQ(Describe(soldier.carried.hand2.get()), c.second);
            EXPECT_EQ(soldier.carried.hand1 && soldier.carried.hand1.get() == hand1Before, c.firstKept);
            EXPECT_EQ(soldier.carried.hand2 && soldier.carried.hand2.get() == hand2Before, c.secondKept);
            // Equal texts on both sides occur in the two-handed rows, where two equal copies would
            // not do: both hands must share one object. The second condition leaves out the row
            // where both are "none".
            if (std::string(c.first) == std::string(c.second) && soldier.carried.hand1)
            {
                EXPECT_EQ(soldier.carried.hand1, soldier.carried.hand2) << "one item in both hands";
            }
            EXPECT_EQ(unit.hands[1], slot1Before) << "the unit keeps its items";
            EXPECT_EQ(unit.hands[0], slot0Before);
        }
        else
        {
            combat.SyncHandsToUnit(unit);
            EXPECT_EQ(Describe(unit.hands[1]), c.first);
            EXPECT_EQ(Describe(unit.hands[0]), c.second);
            EXPECT_EQ(unit.hands[1] && unit.hands[1]->identity == slot1Identity, c.firstKept);
            EXPECT_EQ(unit.hands[0] && unit.hands[0]->identity == slot0Identity, c.secondKept);
            // Expected in every row of this direction, even where both items stay as they were.
            EXPECT_EQ(hands->hudNeedsRefresh, 1);
            EXPECT_EQ(soldier.carried.hand1.get(), hand1Before) << "the soldier keeps his items";
        }
    }
}

// The unit is firing with the very rifle that the transfer has to take away. The slot must empty
// at once, but the object must outlive the call because the attack still refers to it through
// pendingItem.
TEST_F(HandTransferTest, AnItemARunningAttackUsesGoesOnlyWhenTheAttackIsOver)
{
    auto* rifle = static_cast<CWeapon*>(Battle({"weapon.rifle", 10}));
    unit.hands[1] = rifle;
    unit.state = ICombatObject::kStateFiring;
    unit.pendingItem = rifle;
    // With nothing in the soldier's first hand, the transfer has to empty slot 1.
    soldier.carried.hand1.reset();
    combat.SyncHandsToUnit(unit);
    // From here EmptyHands can no longer reach the rifle, so freeing it is left to the character.
    EXPECT_EQ(unit.hands[1], nullptr);
    EXPECT_EQ(unit.deletePendingWeapon, 1) << "the attack deletes it when it ends";
    EXPECT_EQ(unit.pendingItem, rifle) << "the character deletes it with the attack, or when it goes";
}

// Starting values differ from the soldier's throughout, so each check shows whose value won: 7
// rounds against 18, basic armour against plate, 50 points against 40 or 20. With 40 points the
// larger cost of 30 is reserved; 20 points are below both costs, so the reserve stays 5. The
// stunned unit keeps its own 50 points, which cover the 30.
TEST_F(HandTransferTest, LeavingTheViewGivesEveryStandingUnitItsSoldiersKitAndHoldsTheReserveBackAgain)
{
    // The soldier shown last carries the two-handed rifle with its aimed shots of 25 and 30 points.
    const struct
    {
        const char* name;
        // The soldier's points; they reach the unit only if it is neither stunned nor down.
        int32_t ap;
        bool stunned;
        bool down;
        int32_t reservedAfter;
        bool selected;
        const char* slot1After;
    } cases[] = {
        {"the larger aimed cost is held back again", 40, false, false, 30, true, "weapon.rifle/18"},
        {"too few points keep the earlier reserve", 20, false, false, 5, true, "weapon.rifle/18"},
        {"a stunned unit keeps its kit, weight and points but is selected with its reserve", 40, true, false, 30,
         true, "weapon.rifle/7"},
        {"a unit that is down keeps everything and is not selected", 40, false, true, 5, false, "weapon.rifle/7"},
    };
    RecordingPlayerControl player;
    Soldier other;
    TestCharacter otherUnit(0, 4, 4);
    otherUnit.soldier = &other;
    // A second pair, not the one passed to the call, shows that the refresh covers the other units
    // too.
    other.battleActionPoints = 11;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmptyHands(unit);
        unit.hands[1] = Battle({"weapon.rifle", 7});
        unit.ap = 50;
        unit.reserveMode = 3;
        unit.reservedAP = 5;
        unit.carriedLoad = 1.0f;
        unit.isStunned = c.stunned ? 1 : 0;
        unit.state = c.down ? ICombatObject::kStateDown : ICombatObject::kStateIdle;
        unit.SetArmourByName(str("armour.basic"), false);
        soldier.carried.hand1 = Campaign({"weapon.rifle", 18});
        soldier.carried.hand2 = soldier.carried.hand1;
        soldier.carried.armour = std::make_shared<Armour>();
        soldier.carried.armour->name = str("armour.plate");
        soldier.battleActionPoints = c.ap;
        player.units = {&otherUnit, &unit};
        // Selection starts on the other unit, so that a move to the shown soldier's unit, or its
        // absence, can be seen.
        player.selectedUnit = &otherUnit;
        hands->frozen = 1;

        combat.RefreshUnitEquipment(&soldier);
        EXPECT_EQ(Describe(unit.hands[1]), c.slot1After);
        // Being stunned or down is enough to block the kit, armour, points and load alike.
        const bool changed = !c.stunned && !c.down;
        EXPECT_EQ(unit.armour ? std::string(unit.armour->name.CStr()) : "none",
                  changed ? "armour.plate" : "armour.basic");
        EXPECT_EQ(unit.ap, changed ? c.ap : 50);
        EXPECT_FLOAT_EQ(unit.carriedLoad, changed ? soldier.GetCarriedWeight() : 1.0f);
        EXPECT_EQ(unit.reservedAP, c.reservedAfter);
        EXPECT_EQ(player.selectedUnit, c.selected ? static_cast<ICombatObject*>(&unit) : &otherUnit);
        EXPECT_EQ(otherUnit.ap, 11) << "every soldier's unit takes its points";
        EXPECT_EQ(hands->frozen, 0) << "the view's state ends";
    }
    // TearDown empties the fixture's unit alone, so this local one is emptied here.
    EmptyHands(otherUnit);
    // The locals are destroyed in reverse order, the units before the player, so its list must not
    // still point at them.
    player.units.clear();
}

} // namespace
} // namespace HandTransferTestFile
} // namespace Skarvelans
