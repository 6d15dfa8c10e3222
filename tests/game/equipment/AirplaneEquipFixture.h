/*
 * Builds a small campaign around the aircraft screen and gives its tests helpers to fill the base,
 * open the screen, press on it and read back what it shows. A test adds craft, orders and
 * deliveries first and opens the screen after that. The readers find widgets by name through
 * ViewChild, which records a failure for a missing one and returns null; they turn null into an
 * empty result so that the test can go on. TearDown takes the screen down before the data it
 * shows.
 */
#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/AirplaneListItem.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"
#include "tests/support/RepositoryPath.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// The bundled aircraft screen opened from the management screen over a base with hangars, on a campaign
// whose aircraft types are an interceptor ("airplane.human.lancer"), a dropship ("airplane.human.carrack")
// and a dropship nobody may buy, each with its price in the items table.
class AirplaneEquipTest : public ManagementScreenTest
{
protected:
    static constexpr int32_t kLancerPrice = 600000;
    static constexpr int32_t kCarrackPrice = 900000;
    // Has no extension: the screen adds ".png" for a finished craft and "_construct1.png" to
    // "_construct3.png" for the building stages.
    static constexpr char kStagedPicture[] = "airplanes/lancer";

    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        // The texts are short and differ from one another, so an expected string shows which key
        // was used; %1% takes the value, as in "Ready in 60 h".
        AddFile("test/aequip-strings.xml",
                "<Workbook>\n" + StringRow("DecommissionVehicleConf", "Scrap %1%?") +
                    StringRow("AEQ.PERCENTCOMPLETE", "Ready in %1% h") +
                    StringRow("AEQ.HOURSTOARRIVE", "Arrives in %1% h") + StringRow("Infinite", "never") +
                    StringRow("DECAB", "It flies") + StringRow("NotEnoughMoney", "No money") +
                    StringRow("unassigned", "Nobody's") + StringRow("AEQ.M", "%1% m") + StringRow("AEQ.KM", "%1% km") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/aequip-strings.xml"));
        Game& game = GetGameShell().game;
        m_savedNextId = game.corporation.nextId;
        KW50::ScanFolder(RepositoryPath("assets/airplanes").c_str(), "airplanes/");
        // The order fixes the indexes 0, 1 and 2, which the purchase tests count on. Having no
        // soldiers makes the lancer an interceptor.
        AddType("airplane.human.lancer", 0, 0, kStagedPicture, true, kLancerPrice);
        AddType("airplane.human.carrack", 8, 1, "airplanes/carrack", true, kCarrackPrice);
        AddType("airplane.human.barge", 4, 0, "airplanes/carrack", false, 1);
        m_base = AddBase("Skerry");
        m_base->hangarSpace = 4;
    }
    void TearDown() override
    {
        // The closed pop-ups wait for the shell's next update.
        std::vector<KW50::TWindow*>& deletes = GetGameShell().deferredDeletes;
        // A window leaves the list and its parent before it is destroyed, so neither keeps a
        // pointer to it. Testing for empty on each pass also covers windows added to the list
        // meanwhile.
        while (!deletes.empty())
        {
            KW50::TWindow* window = deletes.front();
            deletes.erase(deletes.begin());
            if (KW50::TWindow* parent = window->GetParent())
                parent->RemoveChild(window);
            m_manager->SafeDestroyWindow(window);
        }
        m_manager->DestroyPending();
        Game& game = GetGameShell().game;
        // Some tests close the screen themselves, so it is closed here only if it is still on top.
        if (m_manager->GetTopModal() && TopModal() == ManagementBar::kDialogName)
            m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
        m_base->transfers.clear();
        m_base->projects.clear();
        // The projects point to these definitions and so are cleared first.
        m_manufactures.clear();
        GetGameShell().messageBoxQueue.clear();
        ManagementScreenTest::TearDown();
        game.aircraftTypes.clear();
        game.ClearTables();
        // The test's aircraft took running numbers that later tests count on.
        game.corporation.nextId = m_savedNextId;
    }

    // Adds the type and an item of the same name that carries its price. The type's index is its
    // place in aircraftTypes.
    void AddType(const char* name, int32_t soldiers, int32_t vehicles, const char* image, bool buyable,
                 int32_t price)
    {
        Game& game = GetGameShell().game;
        AircraftType type;
        type.name = name;
        type.soldiers = soldiers;
        type.vehicles = vehicles;
        type.image = image;
        type.buyable = buyable;
        // Round figures for the percentages: a hull of 100 is 50 %, fuel of 333 is 33 %.
        type.hitPoints = 200;
        type.range = 1000;
        // A troop bay of four by two cells.
        type.grid[AircraftType::kGridValueCount - 2] = soldiers > 0 ? 4 : 0;
        type.grid[AircraftType::kGridValueCount - 1] = soldiers > 0 ? 2 : 0;
        game.aircraftTypes.push_back(type);
        game.items.push_back(new Item(KW50::str(name), price, 0, Item::kAirplane, KW50::str(), KW50::str(), 0));
    }
    Airplane* AddCraft(const char* type, const char* callsign = "")
    {
        Airplane* airplane = GetGameShell().game.CreateAirplane(KW50::str(type), m_base, 0.0f, 1.0f);
        EXPECT_NE(airplane, nullptr) << type;
        // An EXPECT does not leave the function, so null is handed back here before the craft is
        // used.
        if (!airplane)
            return nullptr;
        airplane->callsign = callsign;
        m_base->airplanes.push_back(airplane);
        return airplane;
    }
    // An order of the workshop for craft of the type.
    ManufactureProject& AddOrder(const char* type, int32_t quantity, int32_t engineers, int32_t unitDays,
                                 float work)
    {
        // Held by pointer, so the address given to the project stays valid when the vector grows.
        // For the lancer the text built here reads Stock("airplane.human.lancer").
        m_manufactures.push_back(std::make_unique<Manufacture>(
            KW50::str("Manu.Test"), KW50::str("Manu.Aircraft"), 1, unitDays, KW50::str(), KW50::str(),
            KW50::str("Stock(\"") + KW50::str(type) + KW50::str("\")"), KW50::str()));
        ManufactureProject& project = m_base->projects.emplace_back();
        project.definition = m_manufactures.back().get();
        project.quantity = quantity;
        project.engineers = engineers;
        // The work left on the unit in hand: 5 with 10 unit days means half done. The units after
        // it need their full days.
        project.work = work;
        return project;
    }
    void AddDelivery(const char* type, float minutes)
    {
        Transfer& transfer = m_base->transfers.emplace_back();
        transfer.airplaneTypes.push_back(KW50::str(type));
        transfer.minutesLeft = minutes;
    }

    // A soldier of the base, boarded into the craft when one is given.
    Soldier* AddSoldier(const char* name, Airplane* aboard)
    {
        auto* soldier = new Soldier;
        soldier->name = name;
        m_base->soldiers.push_back(soldier);
        if (aboard)
        {
            // The link has two sides: the soldier keeps the craft's name and the craft its crew.
            soldier->aircraftName = aboard->GetName();
            EXPECT_TRUE(aboard->AddSoldier(soldier)) << name;
        }
        return soldier;
    }
    // Closes the screen and lets the base's craft go, for the next case of a table.
    void CloseAndScrapCraft()
    {
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
        for (Airplane* craft : m_base->airplanes)
            delete craft;
        m_base->airplanes.clear();
    }
    // A null result is recorded as a failure but does not stop the test, so callers assert the
    // result before using it.
    AirplaneEquipView* OpenScreen()
    {
        ManagementBar* bar = Open("aircraft", KW50::str(m_base->name));
        AirplaneEquipView* view =
            bar ? CastToAirplaneEquipView(bar->FindChild(KW50::str("aequipview"), KW50::TWindow::kUnlimitedDepth))
                : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    // A real press and release at the offset from the window's top left, then a frame's messages.
    void Press(const KW50::TWindow& window, int32_t dx, int32_t dy)
    {
        // Copied before the events: a press may close the window, which is not touched again.
        const KW50::TRect rect = window.GetScreenRectCopy();
        for (int32_t type : {KW50::kEventLeftDown, KW50::kEventLeftUp})
        {
            KW50::TPlatformEvent event;
            event.type = type;
            event.x = rect.left + dx;
            event.y = rect.top + dy;
            m_manager->DispatchEvent(&event);
        }
        Pump();
    }
    static KW50::TWindow* ViewChild(const AirplaneEquipView& view, const char* name)
    {
        KW50::TWindow* window = view.FindChild(KW50::str(name), KW50::TWindow::kUnlimitedDepth);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    static bool Visible(const KW50::TWindow* window)
    {
        return window && (window->GetFlags() & KW50::TWindow::kFlagVisible) != 0;
    }
    // Reads another flag than Visible, so a window can be visible and still disabled. Null counts
    // as disabled.
    static bool Enabled(const KW50::TWindow* window)
    {
        return window && (window->GetFlags() & KW50::TWindow::kFlagShown) != 0;
    }
    static std::string Text(const AirplaneEquipView& view, const char* name)
    {
        const auto* text = dynamic_cast<const KW50::TText*>(ViewChild(view, name));
        return text ? text->GetText().CStr() : "";
    }
    static std::string Right(const AirplaneEquipView& view, const char* name)
    {
        const auto* label = dynamic_cast<const DottedLabel*>(ViewChild(view, name));
        // The text is empty for a missing widget, one of another class or a label without a right
        // text.
        return label && label->GetRightText() ? label->GetRightText()->GetText().CStr() : "";
    }
    static std::string Picture(const AirplaneEquipView& view)
    {
        const auto* image = dynamic_cast<const NonUniformScaledImage*>(ViewChild(view, "bigimage"));
        return image ? image->GetImageName().CStr() : "";
    }
    // The names of the aircraft list's rows, top first.
    static std::vector<std::string> Rows(const AirplaneEquipView& view)
    {
        std::vector<std::string> names;
        if (const ListControl* list = CastToListControl(ViewChild(view, "airplanelist")))
            for (const KW50::TWindow* row : list->GetRows())
                names.emplace_back(row->GetName().CStr());
        return names;
    }
    static void Select(const AirplaneEquipView& view, const char* row)
    {
        if (ListControl* list = CastToListControl(ViewChild(view, "airplanelist")))
            list->SelectItem(KW50::str(row));
    }
    static std::string Selected(const AirplaneEquipView& view)
    {
        const ListControl* list = CastToListControl(ViewChild(view, "airplanelist"));
        return list ? list->GetSelectedItem().CStr() : "";
    }

    int32_t m_savedNextId = 1;
    // Owned by the base fixture's m_bases. A test that replaces the base must set this again,
    // since TearDown uses it.
    Base* m_base = nullptr;
    std::vector<std::unique_ptr<Manufacture>> m_manufactures;
};

} // namespace Skarvelans
