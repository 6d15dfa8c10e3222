/*
 * The fixture puts a whole campaign behind each soldier test, with tables that start from what the
 * test adds. A Game is built from a config and made the current one, so model code that looks up
 * the campaign finds it. The Add helpers append bare definitions to its tables, and TearDown
 * clears those before the base class tears down.
 */
#pragma once

#include "game/campaign/Game.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"

#include <memory>

namespace Skarvelans
{

// A campaign, made the one the model reaches, whose tables the test fills with the equipment it needs.
class SoldierTest : public ModWorldTest
{
protected:
    void TearDown() override
    {
        game.ClearTables();
        ModWorldTest::TearDown();
    }

    // The returned pointer is the table's own definition, not a copy, so a test that changes it
    // changes what later lookups by name find.
    std::shared_ptr<Weapon> AddWeapon(const char* name, float weight, bool twoHanded = false,
                                      bool bigGun = false)
    {
        auto weapon = std::make_shared<Weapon>();
        weapon->name = name;
        weapon->kind = Equipable::kWeapon;
        weapon->weight = weight;
        weapon->twoHanded = twoHanded;
        weapon->isBigGun = bigGun;
        game.weapons.push_back(weapon);
        return weapon;
    }
    std::shared_ptr<Armour> AddArmour(const char* name, float weight = 0.0f)
    {
        auto armour = std::make_shared<Armour>();
        armour->name = name;
        armour->kind = Equipable::kArmour;
        armour->weight = weight;
        game.armours.push_back(armour);
        return armour;
    }
    Item* AddItem(const char* name, int32_t type, int32_t sellValue = 0)
    {
        Item* item = new Item();
        item->name = name;
        item->type = type;
        item->sellValue = sellValue;
        game.items.push_back(item);
        return item;
    }

    // Members are built in this order, so config must come before game and game before current.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
};

} // namespace Skarvelans
