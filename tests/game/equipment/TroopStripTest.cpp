#include "engine/render/TTextGraphic.h"
#include "game/equipment/TroopSlot.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The aircraft screen over the fixture's dropship "Ark", with soldiers and vehicles to seat in it.
class TroopStripTest : public AirplaneEquipTest
{
protected:
    Soldier* AddSoldier(const char* name, Airplane* aboard)
    {
        auto* soldier = new Soldier;
        soldier->name = name;
        m_base->soldiers.push_back(soldier);
        if (aboard)
        {
            soldier->aircraftName = aboard->GetName();
            EXPECT_TRUE(aboard->AddSoldier(soldier)) << name;
        }
        // Without a picture the icon has no size: a drop lands on the cell corner nearest the point.
        soldier->slotImage.reset();
        return soldier;
    }
    Vehicle* AddVehicle(const char* name, int32_t width, int32_t height, Airplane* aboard)
    {
        auto* vehicle = new Vehicle;
        vehicle->name = name;
        vehicle->type.boardingWidth = width;
        vehicle->type.boardingHeight = height;
        m_base->vehicles.push_back(vehicle);
        if (aboard)
        {
            vehicle->aircraftName = aboard->GetName();
            EXPECT_TRUE(aboard->AddVehicle(vehicle)) << name;
        }
        vehicle->slotImage.reset();
        return vehicle;
    }
    static TroopSlot* Card(const AirplaneEquipView& view, int32_t number)
    {
        TroopSlot* card = CastToTroopSlot(ViewChild(view, ("boardingslot" + std::to_string(number)).c_str()));
        EXPECT_NE(card, nullptr) << number;
        return card;
    }
    static ScalingText* CardText(const TroopSlot& card, const char* name)
    {
        auto* text = dynamic_cast<ScalingText*>(card.FindChild(str(name), TWindow::kUnlimitedDepth));
        EXPECT_NE(text, nullptr) << name;
        return text;
    }
    static std::string RawText(const TroopSlot& card, const char* name)
    {
        const ScalingText* text = CardText(card, name);
        return text ? text->GetRawText().CStr() : "";
    }
    static bool Fits(KW50::TText& text, int32_t size)
    {
        text.GetGraphic()->SetSize(size);
        const KW50::TRect rect = text.GetTextRect();
        return rect.right - rect.left <= text.GetWidth() && rect.bottom - rect.top <= text.GetHeight();
    }
};

TEST_F(TroopStripTest, ALongNameShrinksToTheLargestSizeThatFitsNeverBelowOne)
{
    AddCraft("airplane.human.carrack", "Ark");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TroopSlot* card = Card(*view, 1);
    ASSERT_NE(card, nullptr);
    ScalingText* name = CardText(*card, TroopSlot::kNameLine);
    ASSERT_TRUE(name && name->GetGraphic());
    const int32_t full = name->GetGraphic()->GetSize();
    ASSERT_GT(full, 2) << "the card's font must leave room to shrink";
    Soldier* soldier = AddSoldier("", nullptr);

    const struct
    {
        std::string callsign;
        const char* shrinks; // "no", "some" or "to one"
    } cases[] = {
        {"Al", "no"},
        {"Bartholomew Featherstonehaugh", "some"},
        {std::string(400, 'W'), "to one"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shrinks);
        soldier->callsign = c.callsign.c_str();
        card->SetSoldier(soldier);
        EXPECT_EQ(RawText(*card, TroopSlot::kNameLine), std::string(soldier->GetRankedName().CStr()));
        const int32_t size = name->GetGraphic()->GetSize();
        if (std::string(c.shrinks) == "no")
            EXPECT_EQ(size, full);
        else if (std::string(c.shrinks) == "to one")
            EXPECT_EQ(size, 1);
        else
        {
            EXPECT_LT(size, full);
            EXPECT_GT(size, 1);
            EXPECT_TRUE(Fits(*name, size));
            EXPECT_FALSE(Fits(*name, size + 1)) << "a larger size would have fitted";
        }
    }
}

TEST_F(TroopStripTest, AVehicleCardShowsItsSeatAndNameWithoutABadgeAndForgetsTheSoldier)
{
    AddCraft("airplane.human.carrack", "Ark");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TroopSlot* card = Card(*view, 2);
    ASSERT_NE(card, nullptr);
    Soldier* ada = AddSoldier("Ada", nullptr);
    ada->squadNumber = 4;
    const struct
    {
        const char* name;
        const char* callsign;
        int32_t squad;
        const char* shownName;
        const char* seat;
    } cases[] = {
        {"Tank-01", "Tusk", 2, "Tusk", "3"},
        {"Tank-02", "", 0, "Tank-02", "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        card->SetSoldier(ada);
        const TWindow* rank = card->FindChild(str(TroopSlot::kRank), TWindow::kUnlimitedDepth);
        ASSERT_NE(rank, nullptr);
        EXPECT_TRUE(Visible(rank));
        EXPECT_EQ(RawText(*card, TroopSlot::kNumber), "5");

        Vehicle* vehicle = AddVehicle(c.name, 2, 2, nullptr);
        vehicle->callsign = c.callsign;
        vehicle->squadNumber = c.squad;
        card->SetVehicle(vehicle);
        EXPECT_EQ(card->GetSoldier(), nullptr) << "hovering the card must not point at the old soldier";
        EXPECT_EQ(card->GetVehicle(), vehicle);
        EXPECT_FALSE(Visible(rank));
        EXPECT_EQ(RawText(*card, TroopSlot::kNameLine), c.shownName);
        EXPECT_EQ(RawText(*card, TroopSlot::kNumber), c.seat);
        const DragSource* picture = CastToDragSource(card->FindChild(str(TroopSlot::kImage), TWindow::kUnlimitedDepth));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->object, vehicle) << "the picture offers the vehicle for dragging";
    }
}

TEST_F(TroopStripTest, HighlightingTwiceAddsOneFrameAndSwitchingOffTwiceRemovesIt)
{
    AddCraft("airplane.human.carrack", "Ark");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TroopSlot* card = Card(*view, 1);
    ASSERT_NE(card, nullptr);
    const auto frames = [&]() {
        int32_t count = 0;
        for (const TWindow* child : card->GetChildren())
            count += child->GetName() == str(TroopSlot::kHighlight) ? 1 : 0;
        return count;
    };
    const ScalingText* name = CardText(*card, TroopSlot::kNameLine);
    ASSERT_NE(name, nullptr);
    const struct
    {
        bool on;
        int32_t frames;
        KW50::TColor text;
    } steps[] = {
        {true, 1, {1, 1, 1, 1}},
        {true, 1, {1, 1, 1, 1}},
        {false, 0, {0, 0, 0, 1}},
        {false, 0, {0, 0, 0, 1}},
    };
    for (const auto& step : steps)
    {
        card->SetHighlight(step.on);
        Pump();
        EXPECT_EQ(frames(), step.frames) << step.on;
        EXPECT_TRUE(name->GetNormalColour() == step.text) << step.on;
    }
}

} // namespace
} // namespace Skarvelans
