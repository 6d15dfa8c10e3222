/*
 * Checks the hardpoints of the aircraft screen: which slots are shown, what a slot's chooser
 * offers and what fitting a weapon does to the craft and the stores. A case sets the stock, arms a
 * craft, opens the screen, finds a slot by its number and drives it by calls or presses. The
 * results are then read from the craft's weapon names, rounds and fire flags, from the base's item
 * counts and from the chooser's rows. Stock and craft have to be in place before the screen opens.
 * Weapons and stock items are tied together by name alone.
 */
#include "game/equipment/AirplaneWeaponSelectItem.h"
#include "game/equipment/AirplaneWeaponSlot.h"
#include "game/equipment/AirplaneWeponSelectPanel.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Base.h"
#include "game/shell/InitGame.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AirplaneHardpointTestFile
{
namespace
{

using KW50::str;
using KW50::TRect;
using KW50::TWindow;

// The aircraft screen over a craft "Kite" with four hardpoints, one of each class, and a weapon of each
// class in the table: "AV.Gun" (cannon), "AV.Dart" (light), "AV.Spear" (heavy, no automatic fire) and
// "AV.Pike" (superheavy).
class AirplaneHardpointTest : public AirplaneEquipTest
{
protected:
    void SetUp() override
    {
        AirplaneEquipTest::SetUp();
        AddWeapon("AV.Gun", AircraftWeapon::kCannon, 400, false);
        AddWeapon("AV.Dart", AircraftWeapon::kNormal, 6, false);
        AddWeapon("AV.Spear", AircraftWeapon::kHeavy, 2, true);
        AddWeapon("AV.Pike", AircraftWeapon::kSuperheavy, 12, false);
    }

    // Adds the weapon twice under one name: as an aircraft weapon, which gives class and clip, and
    // as an item, which is what the base counts. Stock and InStock look the item up by the
    // weapon's name, so a weapon without its item could not be stocked here.
    void AddWeapon(const char* name, int32_t weaponClass, int32_t clip, bool mixedDisabled)
    {
        Game& game = GetGameShell().game;
        auto* weapon = new AircraftWeapon;
        weapon->name = name;
        weapon->weaponClass = weaponClass;
        weapon->ammoCapacity = clip;
        weapon->mixedDisabled = mixedDisabled;
        game.aircraftWeapons.push_back(weapon);
        game.items.push_back(new Item(str(name), 0, 0, Item::kNormal, str(), str(), 0));
    }
    void Stock(const char* name, int32_t count)
    {
        m_base->AddItems(GetGameShell().game.FindItem(str(name)), count);
    }
    int32_t InStock(const char* name) const
    {
        return m_base->GetItemCount(GetGameShell().game.FindItem(str(name)));
    }
    // A craft with the counts of cannon, light, heavy and superheavy hardpoints and the weapons on them.
    Airplane* AddArmedCraft(std::array<int32_t, 4> counts, std::vector<str> weapons)
    {
        Airplane* craft = AddCraft("airplane.human.lancer", "Kite");
        craft->cannons = counts[0];
        craft->normalWeapons = counts[1];
        craft->heavyWeapons = counts[2];
        craft->superheavyWeapons = counts[3];
        // The list may be shorter than the number of hardpoints, and an empty name marks an empty
        // hardpoint in front of a filled one. Position 0 belongs to the window "weaponSlot1".
        craft->weaponNames = std::move(weapons);
        // Gives the slots separate places, 400 apart on one line, so that no two of them have the
        // same point.
        for (int32_t index = 0; index < Airplane::kMaxWeaponSlots; ++index)
            craft->slotPoints[index] = KW50::TVec2(400.0f * static_cast<float>(index), 490.0f);
        return craft;
    }
    static AirplaneWeaponSlot* Slot(const AirplaneEquipView& view, int32_t number)
    {
        return CastToAirplaneWeaponSlot(ViewChild(view, ("weaponSlot" + std::to_string(number)).c_str()));
    }
    static AirplaneWeponSelectPanel* Chooser(const AirplaneEquipView& view)
    {
        return dynamic_cast<AirplaneWeponSelectPanel*>(
            view.FindChild(str(AirplaneWeponSelectPanel::kWindowName), 1));
    }
    // The weapon names of the chooser's rows, top first.
    static std::vector<std::string> Offered(const AirplaneWeponSelectPanel& panel)
    {
        // Sorting pairs of top edge and name makes the result follow the rows as seen on the
        // screen, whatever order the panel keeps its children in.
        std::vector<std::pair<int32_t, std::string>> rows;
        for (TWindow* child : panel.GetChildren())
            if (const auto* item = dynamic_cast<const AirplaneWeaponSelectItem*>(child))
                rows.emplace_back(item->GetRect().top, item->GetWeapon()->name.CStr());
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> names;
        for (const auto& row : rows)
            names.push_back(row.second);
        return names;
    }
};

// Hardpoints are handed out as cannon, light, heavy, superheavy until four are used. With counts
// 2, 2, 2, 0 the cannons and light ones fill the four places and the heavy ones get none.
TEST_F(AirplaneHardpointTest, HardpointsTakeTheirClassesInOrderAndNoMoreThanFourAreShown)
{
    using W = AircraftWeapon;
    struct Case
    {
        std::array<int32_t, 4> counts;
        std::vector<int32_t> shownClasses;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {}},
        {{1, 1, 1, 1}, {W::kCannon, W::kNormal, W::kHeavy, W::kSuperheavy}},
        {{0, 2, 0, 0}, {W::kNormal, W::kNormal}},
        {{2, 2, 2, 0}, {W::kCannon, W::kCannon, W::kNormal, W::kNormal}},
    };
    for (const Case& c : cases)
    {
        // The craft carries a cannon in every case, even with no cannon hardpoint, so the classes
        // shown must come from the counts and not from the weapon.
        AddArmedCraft(c.counts, {str("AV.Gun")});
        AirplaneEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        std::vector<int32_t> shown;
        for (int32_t number = 1; number <= 4; ++number)
            if (AirplaneWeaponSlot* slot = Slot(*view, number); slot && Visible(slot))
                shown.push_back(slot->GetHardpointClass());
        EXPECT_EQ(shown, c.shownClasses) << c.counts[0] << c.counts[1] << c.counts[2] << c.counts[3];
        CloseAndScrapCraft();
    }
}

// A heavy hardpoint also takes light weapons, so slot 3 offers Dart and Spear, while the cannon,
// light and superheavy slots offer just their own class. A weapon both carried and in stock still
// makes a single row.
TEST_F(AirplaneHardpointTest, TheChooserOffersTheStockThatFitsAndAlwaysTheCarriedWeapon)
{
    struct Case
    {
        int32_t slot;
        std::vector<str> carried;
        bool stocked;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {1, {str("AV.Gun")}, true, {"AV.Gun"}},
        {2, {str(), str("AV.Dart")}, true, {"AV.Dart"}},
        {3, {str(), str(), str("AV.Dart")}, true, {"AV.Dart", "AV.Spear"}},
        {4, {str(), str(), str(), str("AV.Pike")}, true, {"AV.Pike"}},
        // Nothing in the stores: the carried weapon alone.
        {3, {str(), str(), str("AV.Spear")}, false, {"AV.Spear"}},
    };
    for (const Case& c : cases)
    {
        // AddItems takes a difference, so the wanted count less the present one sets the stock
        // exactly. Going from the stocked cases to the empty one adds 0 - 1 = -1 of each weapon.
        for (const char* name : {"AV.Gun", "AV.Dart", "AV.Spear", "AV.Pike"})
            m_base->AddItems(GetGameShell().game.FindItem(str(name)), (c.stocked ? 1 : 0) - InStock(name));
        AddArmedCraft({1, 1, 1, 1}, c.carried);
        AirplaneEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        AirplaneWeaponSlot* slot = Slot(*view, c.slot);
        ASSERT_NE(slot, nullptr);
        slot->OpenChooser();
        AirplaneWeponSelectPanel* panel = Chooser(*view);
        ASSERT_NE(panel, nullptr) << c.slot;
        EXPECT_EQ(Offered(*panel), c.offered) << c.slot;
        CloseAndScrapCraft();
    }
}

TEST_F(AirplaneHardpointTest, AnEmptyHardpointWithNothingThatFitsOpensNoChooser)
{
    // The stores are not empty: three cannons lie there, but slot 2 is a light hardpoint and
    // carries nothing, so there is no row to show.
    Stock("AV.Gun", 3);
    AddArmedCraft({1, 1, 0, 0}, {str("AV.Gun")});
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Slot(*view, 2)->OpenChooser();
    EXPECT_EQ(Chooser(*view), nullptr);
}

TEST_F(AirplaneHardpointTest, ATallChooserIsCutAtTheManagementAreaAndNarrowedAboutItsCentre)
{
    Stock("AV.Dart", 1);
    Stock("AV.Spear", 1);
    AddArmedCraft({0, 0, 1, 0}, {str("AV.Dart")});
    ASSERT_NE(OpenScreen(), nullptr);
    // The limit can be a fraction, so the given height is rounded up and the expected one down.
    // With a scale of 0.75 the limit is 479.25, tall is 480 and cut is 479.
    const float limit = 639.0f * GetScreenLayout().screenScaleY;
    const auto tall = static_cast<int32_t>(std::ceil(limit));
    const auto cut = static_cast<int32_t>(std::floor(limit));
    // Two rows as high as the given rect would need 2 * tall, so the width shrinks by the same
    // factor as the height. At a scale of 1 this gives 60 * 639 / 1278 = 30.
    const auto narrowed = static_cast<int32_t>(std::floor(60.0f * static_cast<float>(cut) / (2.0f * tall)));
    AirplaneWeponSelectPanel panel;
    ASSERT_TRUE(panel.Fill(TRect(100, 0, 160, tall), 0, AircraftWeapon::kHeavy, nullptr));
    // Half of the lost width goes to the left side. With narrowed at 30 the left edge is 100 + 15
    // = 115, and the right edge, two narrowed widths on, is 175.
    const int32_t left = 100 + (60 - narrowed) / 2;
    const TRect rect = panel.GetRect();
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int32_t>{left, 0, left + 2 * narrowed, cut}));
    EXPECT_EQ(Offered(panel), (std::vector<std::string>{"AV.Dart", "AV.Spear"}));
}

TEST_F(AirplaneHardpointTest, APressOutsideClosesTheChooserAndARowFitsItsWeaponWithAFullClip)
{
    struct Case
    {
        const char* chosen;
        std::vector<int32_t> stockAfter; // Dart, Spear
        bool automaticFire;
    };
    const Case cases[] = {
        // The fitted weapon again: one back, one out, the clip refilled.
        {"AV.Dart", {1, 1}, true},
        {"AV.Spear", {2, 0}, false},
    };
    for (const Case& c : cases)
    {
        // Sets both stocks back to one, because a case changes them: fitting the Spear leaves two
        // Darts and no Spear, for which the differences would be -1 and +1.
        m_base->AddItems(GetGameShell().game.FindItem(str("AV.Dart")), 1 - InStock("AV.Dart"));
        m_base->AddItems(GetGameShell().game.FindItem(str("AV.Spear")), 1 - InStock("AV.Spear"));
        Airplane* craft = AddArmedCraft({0, 0, 1, 0}, {str("AV.Dart")});
        // A single round left tells the outcomes apart: it must still be 1 after the chooser is
        // merely closed, and a full clip after a weapon is chosen, even if that is the Dart again.
        craft->slotAmmo[0] = 1;
        AirplaneEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        AirplaneWeaponSlot* slot = Slot(*view, 1);
        ASSERT_NE(slot, nullptr);
        const TWindow* picture = slot->FindChild(str(AirplaneWeaponSlot::kWeaponImage), TWindow::kUnlimitedDepth);
        ASSERT_NE(picture, nullptr);
        // A press on the weapon's picture opens the chooser, the way a player does it; further
        // down OpenChooser is called directly.
        Press(*picture, 2, 2);
        ASSERT_NE(Chooser(*view), nullptr);
        // Two pixels in from the lower left corner of the screen's view lies outside the chooser.
        // This press must close it and leave weapon and rounds as they were.
        Press(*view, 2, view->GetHeight() - 2);
        EXPECT_EQ(Chooser(*view), nullptr);
        EXPECT_EQ(craft->weaponNames[0], str("AV.Dart"));
        EXPECT_EQ(craft->slotAmmo[0], 1);

        slot->OpenChooser();
        AirplaneWeponSelectPanel* panel = Chooser(*view);
        ASSERT_NE(panel, nullptr);
        for (TWindow* child : panel->GetChildren())
            if (auto* item = dynamic_cast<AirplaneWeaponSelectItem*>(child); item && item->GetWeapon()->name == str(c.chosen))
                Press(*item, 3, 3);
        EXPECT_EQ(Chooser(*view), nullptr) << c.chosen;
        EXPECT_EQ(craft->weaponNames[0], str(c.chosen));
        EXPECT_EQ(craft->slotAmmo[0], GetGameShell().game.FindAircraftWeapon(str(c.chosen))->ammoCapacity);
        // Spear was added with mixedDisabled set, so fitting it switches the slot's automatic fire
        // off, while Dart leaves it on.
        EXPECT_EQ(craft->slotEnabled[0], c.automaticFire) << c.chosen;
        EXPECT_EQ((std::vector<int32_t>{InStock("AV.Dart"), InStock("AV.Spear")}), c.stockAfter) << c.chosen;
        // The open slot window has to show the new weapon as well; a change in the craft's data
        // alone would not be enough.
        EXPECT_EQ(slot->GetWeapon(), GetGameShell().game.FindAircraftWeapon(str(c.chosen)));
        CloseAndScrapCraft();
    }
}

TEST_F(AirplaneHardpointTest, AnEmptyHardpointGivesNothingBackAndTakesTheChosenWeapon)
{
    Stock("AV.Dart", 2);
    Airplane* craft = AddArmedCraft({0, 2, 0, 0}, {str("AV.Dart")});
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // SwapWeapon counts hardpoints from 0, so 1 is the second one. The craft has just one weapon
    // name at this point, and the list must grow to two.
    view->SwapWeapon(1, *GetGameShell().game.FindAircraftWeapon(str("AV.Dart")));
    EXPECT_EQ(craft->weaponNames, (std::vector<str>{str("AV.Dart"), str("AV.Dart")}));
    EXPECT_EQ(craft->slotAmmo[1], 6);
    // One of the two Darts went out and nothing came back, since the hardpoint was empty.
    EXPECT_EQ(InStock("AV.Dart"), 1);
}

} // namespace
} // namespace AirplaneHardpointTestFile
} // namespace Skarvelans
