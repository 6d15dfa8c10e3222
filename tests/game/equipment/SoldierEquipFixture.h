#pragma once

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Airplane.h"
#include "game/model/Ammo.h"
#include "game/model/AircraftType.h"
#include "game/model/Armour.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/widgets/DragSource.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// The bundled soldier equipment screen opened from the management screen over a base of the test's own
// soldiers and stores; the engine's clock is the test's.
class SoldierEquipTest : public ManagementScreenTest
{
protected:
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        // The panel asks for the soldiers' pictures and the asset manager keeps what it answers for the rest
        // of the program: a name asked for before its folder is known stays without a picture there.
        KW50::ScanFolder(RepositoryPath("assets/soldierimages").c_str(), "soldierimages/");
        KW50::ScanFolder(RepositoryPath("assets/soldierimagesfemale").c_str(), "soldierimagesfemale/");
        AddFile("scripts/sequipview.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/sequipview.lua")).value_or(""));
        AddFile("test/sequip-strings.xml",
                "<Workbook>\n" + StringRow("DismissSoldierConf", "Dismiss %1%?") + StringRow("Yes", "Sure") +
                    StringRow("No", "Never") + StringRow("SEQ.HOURSTOARRIVE", "Arrives in %1% h") +
                    StringRow("Infinity", "INF") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/sequip-strings.xml"));
        m_savedNextId = GetGameShell().game.corporation.nextId;
        s_now = 100000;
        m_savedClock = KW50::SetMillisecondSource(&Now);
        m_base = AddBase("Skerry");
    }
    void TearDown() override
    {
        KW50::SetMillisecondSource(m_savedClock);
        Game& game = GetGameShell().game;
        // The test's aircraft took running numbers that later tests count on.
        game.corporation.nextId = m_savedNextId;
        game.soldierIds.clear();
        game.corporation.disabledItems.clear();
        game.corporation.availableManufactures.clear();
        game.ClearTables();
        m_manufactures.clear();
        // The base deletes its own soldiers and aircraft; the dismissed ones are the test's.
        m_base->transfers.clear();
        m_pool.clear();
        SoldierToEquip = nullptr;
        combatCarrier = nullptr;
        // A screen made afterwards must not believe a battle is running.
        EquipInGroundCombat = false;
        // The sizes the screen measured stay process-wide; the next test starts from the defaults.
        InventoryCellScale = InventoryCellSizes{};
        ManagementScreenTest::TearDown();
    }

    static int32_t Now() { return s_now; }

    Soldier* AddSoldier(const char* name, const char* aircraft = "")
    {
        auto* soldier = new Soldier;
        soldier->name = name;
        soldier->resilience = 50;
        soldier->initialResilience = 50;
        soldier->recoveringHitPoints = 50;
        soldier->aircraftName = aircraft;
        m_base->soldiers.push_back(soldier);
        return soldier;
    }
    Airplane* AddAircraft(const char* callsign, int32_t seats)
    {
        AircraftType type;
        type.name = "airplane.human.carrack";
        auto* airplane = new Airplane(type, m_base, 0.0f, 1.0f);
        airplane->callsign = callsign;
        airplane->soldierSeats = seats;
        m_base->airplanes.push_back(airplane);
        return airplane;
    }
    // An item of the stores table that the organisation produces (or, unlimited, never runs out of).
    Item* AddStoresItem(const char* name, bool unlimited = false)
    {
        auto* item = new Item;
        item->name = name;
        item->type = unlimited ? Item::kUnlimited : 0;
        GetGameShell().game.items.push_back(item);
        auto manufacture = std::make_unique<Manufacture>(KW50::str(name), KW50::str("Manu.Test"), 1, 1, KW50::str(),
                                                         KW50::str(), KW50::str(), KW50::str());
        manufacture->producedItem = name;
        GetGameShell().game.corporation.availableManufactures.push_back(manufacture.get());
        m_manufactures.push_back(std::move(manufacture));
        return item;
    }
    std::shared_ptr<Weapon> AddWeapon(const char* name, int32_t category, const char* ammo, int32_t clip,
                                      bool twoHanded = false, int32_t width = 1, int32_t height = 1)
    {
        auto weapon = std::make_shared<Weapon>();
        weapon->name = name;
        weapon->kind = Equipable::kWeapon;
        weapon->category = category;
        weapon->ammo = ammo;
        weapon->clipSize = clip;
        weapon->clipRounds = clip;
        weapon->twoHanded = twoHanded;
        weapon->slotSizeX = width;
        weapon->slotSizeY = height;
        GetGameShell().game.weapons.push_back(weapon);
        return weapon;
    }

    std::shared_ptr<Ammo> AddAmmo(const char* name)
    {
        auto ammo = std::make_shared<Ammo>();
        ammo->name = name;
        ammo->kind = Equipable::kAmmo;
        ammo->slotSizeX = 1;
        ammo->slotSizeY = 1;
        GetGameShell().game.ammos.push_back(ammo);
        return ammo;
    }
    // An item of the equipment table: a grenade, a rocket or another carried thing.
    std::shared_ptr<Weapon> AddEquipment(const char* name, int32_t kind, int32_t category, int32_t width = 1,
                                         int32_t height = 1)
    {
        auto item = std::make_shared<Weapon>();
        item->name = name;
        item->kind = kind;
        item->category = category;
        item->ammo = "none";
        item->slotSizeX = width;
        item->slotSizeY = height;
        GetGameShell().game.equipment.push_back(item);
        return item;
    }
    int32_t Stock(const char* name) const
    {
        return m_base->GetItemCount(GetGameShell().game.FindItem(KW50::str(name)));
    }
    void SetStock(const char* name, int32_t count)
    {
        m_base->AddItems(GetGameShell().game.FindItem(KW50::str(name)), count - Stock(name));
    }
    DragSource* StockSource(const SoldierEquipView& view, const char* item) const
    {
        return CastToDragSource(view.FindChild(KW50::str("ds.") + KW50::str(item), KW50::TWindow::kUnlimitedDepth));
    }

    SoldierEquipView* OpenScreen()
    {
        ManagementBar* bar = Open("equip", KW50::str(m_base->name));
        SoldierEquipView* view = bar ? CastToSoldierEquipView(bar->FindChild(KW50::str("sequipview"), KW50::TWindow::kUnlimitedDepth)) : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    KW50::TWindow* ViewChild(const SoldierEquipView& view, const char* name) const
    {
        KW50::TWindow* window = view.FindChild(KW50::str(name), KW50::TWindow::kUnlimitedDepth);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    static bool Visible(const KW50::TWindow* window)
    {
        return window && (window->GetFlags() & KW50::TWindow::kFlagVisible) != 0;
    }
    static bool Enabled(const KW50::TWindow* window)
    {
        return window && (window->GetFlags() & KW50::TWindow::kFlagShown) != 0;
    }
    std::string Text(const SoldierEquipView& view, const char* name) const
    {
        const auto* text = dynamic_cast<const KW50::TText*>(ViewChild(view, name));
        return text ? text->GetText().CStr() : "";
    }
    // The names of the soldier list's rows, top first.
    std::vector<std::string> Rows(const SoldierEquipView& view) const
    {
        std::vector<std::string> names;
        if (const ListControl* list = CastToListControl(ViewChild(view, "soldierlist")))
            for (const KW50::TWindow* row : list->GetRows())
                names.emplace_back(row->GetName().CStr());
        return names;
    }

    static inline int32_t s_now = 0;
    KW50::TMillisecondSource m_savedClock = nullptr;
    int32_t m_savedNextId = 1;
    Base* m_base = nullptr;
    std::vector<std::unique_ptr<Manufacture>> m_manufactures;
    std::vector<std::unique_ptr<Soldier>> m_pool;
};

} // namespace Skarvelans
