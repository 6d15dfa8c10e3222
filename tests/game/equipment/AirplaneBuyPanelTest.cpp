/*
 * Checks the purchase panel of the aircraft screen from two sides: filled directly for an anchor
 * rectangle and a mode, and opened through the screen by selecting its purchase row. The direct
 * tests compare the offered type indexes and the rectangle; the others follow a purchase into
 * funds, transfers and list rows. An index is a type's place in the game's table, where the
 * fixture puts the lancer at 0, the carrack at 1 and the barge at 2, so types added by a test
 * start at 3.
 */
#include "game/equipment/AirplaneBuyItem.h"
#include "game/equipment/AirplaneBuyPanel.h"
#include "game/shell/InitGame.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Skarvelans
{
namespace AirplaneBuyPanelTestFile
{
namespace
{

using KW50::str;
using KW50::TRect;
using KW50::TWindow;

class AirplaneBuyTest : public AirplaneEquipTest
{
protected:
    // The type indexes of the panel's rows, top first.
    static std::vector<int32_t> Offered(const AirplaneBuyPanel& panel)
    {
        std::vector<int32_t> indexes;
        // The children come bottom row first, so inserting at the front turns them top first.
        for (TWindow* child : panel.GetChildren())
            if (const auto* item = dynamic_cast<const AirplaneBuyItem*>(child))
                indexes.insert(indexes.begin(), item->GetTypeIndex());
        return indexes;
    }
    static AirplaneBuyPanel* OpenPanel(const AirplaneEquipView& view)
    {
        // Selecting the purchase row makes the view open the panel as its direct child, hence the
        // depth of 1 below; the result is null when no panel opened.
        Select(view, "empty");
        return dynamic_cast<AirplaneBuyPanel*>(view.FindChild(str(AirplaneBuyPanel::kWindowName), 1));
    }
};

// Placeholder capacities and types nobody may buy are never offered and take no height.
TEST_F(AirplaneBuyTest, EachModeOffersOnlyItsBuyableTypes)
{
    // These get the indexes 3, 4 and 5. Only the ferry is expected in a panel, though all three
    // are marked buyable.
    AddType("airplane.human.standin", 9999, 0, "airplanes/carrack", true, 1);
    AddType("airplane.human.ferry", 6, 0, "airplanes/carrack", true, 1);
    AddType("airplane.alien.scout", 0, 0, "airplanes/carrack", true, 1);
    const std::vector<std::pair<bool, std::vector<int32_t>>> cases = {{true, {0}}, {false, {1, 4}}};
    for (const auto& [interceptors, indexes] : cases)
    {
        AirplaneBuyPanel panel;
        ASSERT_TRUE(panel.Fill(TRect(100, 300, 160, 360), interceptors));
        EXPECT_EQ(Offered(panel), indexes) << interceptors;
        // A row is as high as the anchor, 60, and three times as wide: two rows give a panel 180
        // wide and 120 high.
        EXPECT_EQ(panel.GetHeight(), 60 * static_cast<int32_t>(indexes.size())) << interceptors;
        EXPECT_EQ(panel.GetWidth(), 180);
        EXPECT_EQ(panel.GetName(), str("airplanebuypanel"));
    }
}

TEST_F(AirplaneBuyTest, ThePanelStandsOverTheAnchorAndStaysInsideTheManagementArea)
{
    AddType("airplane.human.ferry", 6, 0, "airplanes/carrack", true, 1);
    const float limit = 639.0f * GetScreenLayout().screenScaleY;
    const auto tall = static_cast<int32_t>(std::ceil(limit));
    const auto cut = static_cast<int32_t>(std::floor(limit));
    // Two rows of the full anchor height need 2 * tall but get only cut, and the width shrinks by
    // the same ratio. At a scale of 1 both are 639, so 60 becomes 30, the panel runs from 115 to
    // 205 and a row is 319 high.
    const auto narrowed = static_cast<int32_t>(std::floor(60.0f * static_cast<float>(cut) / (2.0f * tall)));
    struct Case
    {
        TRect anchor;
        TRect panel;
        int32_t rowHeight;
    };
    // The first panel ends at the anchor's top and starts at 300 - 120 = 180. The second would
    // start at -20 and is moved down to 0. The third is too tall and is scaled to fit.
    const Case cases[] = {
        {TRect(100, 300, 160, 360), TRect(100, 180, 280, 300), 60},
        {TRect(100, 100, 160, 160), TRect(100, 0, 280, 120), 60},
        {TRect(100, 0, 160, tall), TRect(100 + (60 - narrowed) / 2, 0, 100 + (60 - narrowed) / 2 + 3 * narrowed, cut),
         cut / 2},
    };
    for (const Case& c : cases)
    {
        AirplaneBuyPanel panel;
        ASSERT_TRUE(panel.Fill(c.anchor, false));
        EXPECT_EQ(panel.GetRect().left, c.panel.left) << c.anchor.top;
        EXPECT_EQ(panel.GetRect().top, c.panel.top) << c.anchor.top;
        EXPECT_EQ(panel.GetRect().right, c.panel.right) << c.anchor.top;
        EXPECT_EQ(panel.GetRect().bottom, c.panel.bottom) << c.anchor.top;
        for (TWindow* row : panel.GetChildren())
            EXPECT_EQ(row->GetHeight(), c.rowHeight) << c.anchor.top;
    }
}

TEST_F(AirplaneBuyTest, AModeWithoutOfferedTypesOpensNoPanel)
{
    // The lancer is the fixture's only interceptor, so this empties the offer of the mode the
    // screen opens in.
    GetGameShell().game.aircraftTypes[0].buyable = false;
    AirplaneBuyPanel panel;
    EXPECT_FALSE(panel.Fill(TRect(100, 300, 160, 360), true));
    EXPECT_TRUE(panel.GetChildren().empty());

    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OpenPanel(*view), nullptr);
}

TEST_F(AirplaneBuyTest, APurchasePaysOrdersAndSharesTheDeliveryOfTheSameMinute)
{
    Game& game = GetGameShell().game;
    game.corporation.funds = 2 * kLancerPrice;
    m_base->hangarSpace = 3;
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    view->BuyAirplane(0);
    view->BuyAirplane(0);
    EXPECT_EQ(game.corporation.funds, 0) << "funds equal to the price are enough";
    ASSERT_EQ(m_base->transfers.size(), 1u);
    EXPECT_EQ(m_base->transfers[0].airplaneTypes.size(), 2u);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"construction_0", "construction_1", "empty"}));
    EXPECT_EQ(Text(*view, "percentComplete"), "Arrives in 72 h");

    view->BuyAirplane(0);
    EXPECT_EQ(game.corporation.funds, 0);
    EXPECT_EQ(m_base->transfers[0].airplaneTypes.size(), 2u);
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
    EXPECT_EQ(GetGameShell().messageBoxQueue[0].text, str("No money"));

    // The clock moved on: the next purchase opens a delivery of its own.
    m_base->transfers[0].minutesLeft -= 1.0f;
    // The first transfer now has 4319 minutes left and no longer matches a fresh 4320, so it takes
    // no more craft.
    game.corporation.funds = kLancerPrice;
    view->BuyAirplane(0);
    ASSERT_EQ(m_base->transfers.size(), 2u);
    EXPECT_FLOAT_EQ(m_base->transfers[1].minutesLeft, 4320.0f);
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"construction_0", "construction_1", "construction_2"}))
        << "the last hangar place is taken: no purchase row";
}

TEST_F(AirplaneBuyTest, APressOutsideClosesThePanelAndAPressOnARowBuys)
{
    Game& game = GetGameShell().game;
    game.corporation.funds = kLancerPrice;
    AddCraft("airplane.human.lancer", "Kite");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    AirplaneBuyPanel* panel = OpenPanel(*view);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Offered(*panel), std::vector<int32_t>{0});

    Press(*view, 2, view->GetHeight() - 2);
    EXPECT_EQ(view->FindChild(str(AirplaneBuyPanel::kWindowName), 1), nullptr);
    EXPECT_EQ(game.corporation.funds, kLancerPrice);
    EXPECT_TRUE(m_base->transfers.empty());

    // The closing press ended the old panel, so the pointer is fetched again instead of reused.
    panel = OpenPanel(*view);
    ASSERT_NE(panel, nullptr);
    Press(*panel, 5, 5);
    EXPECT_EQ(view->FindChild(str(AirplaneBuyPanel::kWindowName), 1), nullptr);
    EXPECT_EQ(game.corporation.funds, 0);
    ASSERT_EQ(m_base->transfers.size(), 1u);
    EXPECT_EQ(m_base->transfers[0].airplaneTypes, std::vector<str>{str("airplane.human.lancer")});
}

} // namespace
} // namespace AirplaneBuyPanelTestFile
} // namespace Skarvelans
