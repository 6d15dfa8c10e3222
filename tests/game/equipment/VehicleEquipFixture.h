/*
 * Sets up the vehicle screen over a small campaign whose types, prices, weapons and texts the
 * tests know exactly. SetUp fills the shared game's tables and adds one base; a test then adds
 * vehicles, deliveries, workshop lines or aircraft and calls OpenScreen, which returns the view to
 * examine. Static helpers read the view's children by name, and FreeDeferredWindows stands in for
 * the geoscape's update. TearDown releases windows before model data, and project lines before the
 * definitions they point to.
 */
#pragma once

#include "engine/foundation/TStringTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/ui/TText.h"
#include "game/equipment/VehicleBuyPanel.h"
#include "game/equipment/VehicleEquipView.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/BaseRecords.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleWeapon.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"
#include "tests/support/RepositoryPath.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// The bundled vehicle screen opened from the management screen over a base of the test's own vehicles,
// deliveries and workshop lines. The campaign knows three vehicle types, the first two buyable: the
// tank (standard gun, or a stocked rocket pod), the crawler and the fort.
class VehicleEquipTest : public ManagementScreenTest
{
protected:
    // Both the price of the tank's item and the funds that purchase tests start from, so that they
    // end at exactly 0.
    static constexpr int32_t kTankPrice = 600000;

    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        // The script and the strings have to be registered before OpenScreen, which runs the
        // dialog that uses them.
        AddFile("scripts/vequipview.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/vequipview.lua")).value_or(""));
        AddFile("test/vequip-strings.xml",
                "<Workbook>\n" + StringRow("VEHICLE.EMPTY", "Empty") + StringRow("VEHICLE.NA", "None") +
                    StringRow("AEQ.PERCENTCOMPLETE", "Built in %1% h") +
                    StringRow("AEQ.HOURSTOARRIVE", "Arrives in %1% h") + StringRow("Infinite", "Never") +
                    StringRow("DecommissionVehicleConf", "Scrap %1%?") + StringRow("BuyVehicleConf", "Buy %1%?") +
                    StringRow("VEQ.COST", "Cost %1%") + StringRow("vehicle.tank", "Tank") + StringRow("Yes", "Sure") + StringRow("No", "Never") +
                    StringRow("VW.Gun", "Gun") + StringRow("VW.Pods", "Rocket pods") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/vequip-strings.xml"));
        Game& game = GetGameShell().game;
        // Ids and vehicle types belong to the shared game, so they are saved before the first
        // change and put back in TearDown.
        m_savedNextId = game.corporation.nextId;
        m_savedTypes = game.vehicleTypes;
        game.vehicleTypes.clear();
        // The order is part of the contract: tests name types by index, 0 for the tank, 1 for the
        // crawler and 2 for the fort. The gun stands first in each weapon list as the standard
        // weapon.
        AddType("vehicle.tank", true, {"VW.Gun", "VW.Pods"});
        AddType("vehicle.crawler", true, {"VW.Gun"});
        AddType("vehicle.fort", false, {"VW.Gun"});
        // A type gets its price from the item of the same name. The weapons need items too, or
        // their stock could not be counted.
        AddItem("vehicle.tank", kTankPrice);
        AddItem("vehicle.crawler", 300000);
        AddItem("vehicle.fort", 900000);
        AddItem("VW.Gun", 0);
        AddItem("VW.Pods", 0);
        for (const char* name : {"VW.Gun", "VW.Pods"})
        {
            auto* weapon = new VehicleWeapon;
            weapon->name = name;
            game.vehicleWeapons.push_back(weapon);
        }
        m_base = AddBase("Skerry");
        // More places than the row has slots, so vehicles can lie beyond the row with an empty
        // place after them. Tests that need fewer places change this before opening the screen.
        m_base->garageSpace = 10;
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        game.corporation.nextId = m_savedNextId;
        GetGameShell().messageBoxQueue.clear();
        // Queued windows are destroyed while the base and the tables still stand.
        FreeDeferredWindows();
        m_base->transfers.clear();
        // Projects point into m_manufactures without owning anything, so they go before the
        // definitions do.
        m_base->projects.clear();
        game.ClearTables();
        // Restored after ClearTables, so that call cannot empty the saved list again.
        game.vehicleTypes = m_savedTypes;
        m_manufactures.clear();
        ManagementScreenTest::TearDown();
    }

    void AddType(const char* name, bool buyable, std::vector<KW50::str> weapons)
    {
        VehicleType type;
        type.name = name;
        type.buyable = buyable;
        type.boardingSpace = 4;
        type.primaryWeapons = std::move(weapons);
        // The new type's index is the list's size before the call. The list may reallocate here,
        // so a reference to a type taken earlier does not survive.
        GetGameShell().game.vehicleTypes.push_back(type);
    }
    static void AddItem(const char* name, int32_t price)
    {
        auto* item = new Item;
        item->name = name;
        item->sellValue = price;
        GetGameShell().game.items.push_back(item);
    }
    Vehicle* AddVehicle(const char* callsign = "")
    {
        // Uses the first type, so each vehicle added this way is a tank.
        auto* vehicle = new Vehicle(GetGameShell().game.vehicleTypes.front(), m_base, 0.0f, 1.0f);
        vehicle->callsign = callsign;
        m_base->vehicles.push_back(vehicle);
        return vehicle;
    }
    // Time is in minutes, so 300 is a delivery five hours away; one transfer may carry several
    // types.
    void AddDelivery(float minutes, std::vector<KW50::str> types)
    {
        Transfer transfer;
        transfer.minutesLeft = minutes;
        transfer.vehicleTypes = std::move(types);
        m_base->transfers.push_back(transfer);
    }
    // A workshop line building tanks: the unit in work has `work` engineer-days left.
    void AddLine(int32_t units, int32_t engineers, float work, int32_t unitDays = 10)
    {
        // Held on the heap so that the project's plain pointer stays valid when m_manufactures
        // grows.
        auto definition = std::make_unique<Manufacture>(KW50::str("Manu.Tank"), KW50::str("Manu.Vehicles"), 1,
                                                        unitDays, KW50::str(), KW50::str(), KW50::str(), KW50::str());
        definition->category = kVehicleManufactureCategory;
        definition->producedItem = "vehicle.tank";
        ManufactureProject project;
        project.definition = definition.get();
        project.quantity = units;
        project.engineers = engineers;
        project.work = work;
        m_base->projects.push_back(project);
        m_manufactures.push_back(std::move(definition));
    }
    Airplane* AddAircraft(const char* callsign, int32_t seats, int32_t vehicleSlots)
    {
        AircraftType type;
        type.name = "airplane.human.carrack";
        auto* airplane = new Airplane(type, m_base, 0.0f, 1.0f);
        airplane->callsign = callsign;
        airplane->soldierSeats = seats;
        airplane->vehicleSlots = vehicleSlots;
        airplane->bayWidth = 4;
        airplane->bayHeight = 4;
        m_base->airplanes.push_back(airplane);
        return airplane;
    }
    int32_t Stock(const char* name) const
    {
        return m_base->GetItemCount(GetGameShell().game.FindItem(KW50::str(name)));
    }

    VehicleEquipView* OpenScreen()
    {
        ManagementBar* bar = Open("vehicle", KW50::str(m_base->name));
        VehicleEquipView* view =
            bar ? CastToVehicleEquipView(bar->FindChild(KW50::str("vequipview"), KW50::TWindow::kUnlimitedDepth))
                : nullptr;
        // A failure carries the last 2000 characters of the log, where a script error would show.
        // The caller still gets null and has to assert on it.
        EXPECT_NE(view, nullptr) << LogText().substr(LogText().size() > 2000 ? LogText().size() - 2000 : 0);
        return view;
    }
    static KW50::TWindow* ViewChild(const KW50::TWindow& view, const std::string& name)
    {
        // A missing window is recorded as a failure and returned as null. Visible and Enabled read
        // null as false, so without this check a misspelt name would satisfy an expectation that
        // something is hidden.
        KW50::TWindow* window = view.FindChild(KW50::str(name.c_str()), KW50::TWindow::kUnlimitedDepth);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    static bool Visible(const KW50::TWindow* window)
    {
        return window && (window->GetFlags() & KW50::TWindow::kFlagVisible) != 0;
    }
    static bool Enabled(const KW50::TWindow* window)
    {
        // Tests kFlagShown, a different bit from the one Visible tests, so a window can be visible
        // and not enabled.
        return window && (window->GetFlags() & KW50::TWindow::kFlagShown) != 0;
    }
    static std::string Text(const KW50::TWindow& view, const std::string& name)
    {
        // A window that exists but is not a TText gives an empty string with no failure of its
        // own.
        const auto* text = dynamic_cast<const KW50::TText*>(ViewChild(view, name));
        return text ? text->GetText().CStr() : "";
    }
    // The shown slots' names, left first.
    static std::vector<std::string> SlotNames(const KW50::TWindow& view)
    {
        std::vector<std::string> names;
        // Window names count slots from 1, while list and selection indexes count from 0.
        for (int32_t slot = 1; slot <= VehicleEquipView::kSlotCount; ++slot)
        {
            const std::string name = "vehicleslotname" + std::to_string(slot);
            if (Visible(ViewChild(view, name)))
                names.push_back(Text(view, name));
        }
        return names;
    }
    static VehicleBuyPanel* BuyPanel(const KW50::TWindow& view)
    {
        // Searches direct children only and checks the kind before the cast, so another window of
        // the same name gives null.
        KW50::TWindow* panel = view.FindChild(KW50::str(VehicleBuyPanel::kWindowName), 1);
        return panel && panel->IsKindOf(VehicleBuyPanel::GetCreateFn()) ? static_cast<VehicleBuyPanel*>(panel)
                                                                         : nullptr;
    }
    // What the geoscape's update would do with the windows that closed themselves.
    void FreeDeferredWindows()
    {
        // A reference to the live queue, not a copy: a window that gets queued while another is
        // being destroyed is handled in the same loop.
        std::vector<KW50::TWindow*>& deletes = GetGameShell().deferredDeletes;
        while (!deletes.empty())
        {
            KW50::TWindow* window = deletes.front();
            deletes.erase(deletes.begin());
            // Detached first, so the parent does not keep a pointer to a destroyed child.
            if (KW50::TWindow* parent = window ? window->GetParent() : nullptr)
                parent->RemoveChild(window);
            m_manager->SafeDestroyWindow(window);
        }
        m_manager->DestroyPending();
    }

    int32_t m_savedNextId = 1;
    std::vector<VehicleType> m_savedTypes;
    Base* m_base = nullptr;
    // Owns the definitions made by AddLine and must outlive the projects that point to them.
    std::vector<std::unique_ptr<Manufacture>> m_manufactures;
};

} // namespace Skarvelans
