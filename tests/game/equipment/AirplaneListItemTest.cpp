/*
 * Checks a row of the aircraft list: its height for a given width, the values of its three bars,
 * and its form when there is no craft to show. The tests build a row on its own, give it a width,
 * hand it a craft or null with a name, and read back its child windows. The width has to be set
 * before SetAirplane, which works out the row's height from it.
 */
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/widgets/ProgressBar.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Skarvelans
{
namespace AirplaneListItemTestFile
{
namespace
{

using KW50::str;

// The values of the row's bars, fuel, ammunition and hull.
std::vector<int32_t> BarValues(const AirplaneListItem& row)
{
    std::vector<int32_t> values;
    for (KW50::TWindow* child : row.GetChildren())
        if (const auto* bar = dynamic_cast<const ProgressBar*>(child))
            values.push_back(bar->GetValue());
    // Children are kept front first: the bars were added fuel first.
    return std::vector<int32_t>(values.rbegin(), values.rend());
}

TEST_F(AirplaneEquipTest, ARowIsAsHighAsItsHalfWidthPictureAtOnePointSixPlusTheNameLine)
{
    // The picture is half the width less 2, its height is that divided by 1.6 and rounded down,
    // and the name line adds 14. For 400 this is 198, then 123, then 137; for 4 the picture
    // vanishes and 14 remains.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{400, 137}, {200, 75}, {100, 44}, {4, 14}};
    for (const auto& [width, height] : cases)
        EXPECT_EQ(AirplaneListItem::HeightFor(width), height) << width;

    Airplane* craft = AddCraft("airplane.human.lancer", "Kite");
    AirplaneListItem row;
    row.SetSize(400, 0);
    // With an empty name the row falls back on the craft's own; the next test passes a name, which
    // then wins.
    row.SetAirplane(craft, str());
    EXPECT_EQ(row.GetHeight(), 137);
    EXPECT_EQ(row.GetName(), str("Kite"));
    const KW50::TWindow* frame = row.FindChild(str("frame"), 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 198);
}

TEST_F(AirplaneEquipTest, TheBarsShowFuelClampedAmmunitionFullAndTheHullFloored)
{
    struct Case
    {
        float fuel;
        float hull;
        std::vector<int32_t> bars;
    };
    // The values are whole percentages rounded down, against 1000 for fuel and 200 for the hull:
    // 999 gives 99, 133 gives 66 and 1 gives 0. Fuel below zero is shown as 0.
    const Case cases[] = {
        {1000.0f, 200.0f, {100, 100, 100}},
        {-5.0f, 133.0f, {0, 100, 66}},
        {999.0f, 1.0f, {99, 100, 0}},
    };
    Airplane* craft = AddCraft("airplane.human.lancer", "Kite");
    for (const Case& c : cases)
    {
        craft->fuel = c.fuel;
        craft->hull = c.hull;
        AirplaneListItem row;
        row.SetSize(300, 0);
        row.SetAirplane(craft, str("named"));
        EXPECT_EQ(row.GetName(), str("named"));
        EXPECT_EQ(BarValues(row), c.bars) << c.fuel << " " << c.hull;
    }
}

TEST_F(AirplaneEquipTest, ThePurchaseRowIsNamedEmptyAndHasNoBars)
{
    AirplaneListItem row;
    row.SetSize(300, 0);
    // Null stands for the purchase row. The name passed along is dropped in favour of "empty".
    row.SetAirplane(nullptr, str("ignored"));
    EXPECT_EQ(row.GetName(), str("empty"));
    EXPECT_TRUE(BarValues(row).empty());
    EXPECT_EQ(row.GetAirplane(), nullptr);

    // "Buy an aircraft" is written in the size of the craft names, not in one that grows with the row.
    const KW50::TWindow* screen = KW50::GetWindowManager()->GetScreenWindow();
    ASSERT_NE(screen, nullptr);
    // Craft names take 1.5 percent of the screen's height, rounded down, so a height of 768 gives
    // 11. The check for more than 0 keeps the comparison below from passing on two zero sizes.
    const int32_t nameSize = static_cast<int32_t>(std::floor(0.015f * static_cast<float>(screen->GetHeight())));
    ASSERT_GT(nameSize, 0);
    const KW50::TText* text = nullptr;
    for (const KW50::TWindow* child : row.GetChildren())
        if (child->IsKindOf(KW50::TText::GetCreateFn()))
            text = static_cast<const KW50::TText*>(child);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetGraphic(), nullptr);
    EXPECT_EQ(text->GetGraphic()->GetSize(), nameSize);
}

} // namespace
} // namespace AirplaneListItemTestFile
} // namespace Skarvelans
