/*
 * These tests drive the HUD's unit and weapon buttons by calling their mouse handlers directly and
 * then reading back visual states, window flags and sprite tint. Every window goes on one modal
 * page, so buttons and pop-ups are siblings that share the page's coordinates. The points given to
 * a handler are relative to that button's own corner, not to the page. Hover state carries over
 * from one call to the next, so the order of moves within a test matters.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TSprite.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TModalWindow.h"
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"
#include "game/groundcombat/combatwindow/hud/CWeaponButton.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace HudButtonsTestFile
{
namespace
{

using namespace KW50;

constexpr TColor kGreenTint{0.0f, 1.0f, 0.0f, 1.0f};
constexpr TColor kWhiteTint{1.0f, 1.0f, 1.0f, 1.0f};

// The HUD's buttons on a page of the window system (null renderer), each shown.
class HudButtonsTest : public WindowSystemTest
{
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_page = PushModal("page", TRect(0, 0, kWidth, kHeight));
        m_page->SetFlags(m_page->GetFlags() | TWindow::kFlagShownBits);
    }
    // Returns the concrete type, so a test can call the button's own methods without a cast. The
    // rectangle is in page coordinates and gives edges, not a size: TRect(10, 10, 50, 60) makes a
    // 40 x 50 window at 10, 10.
    template <class Window>
    Window* Place(Window* window, const char* name, const TRect& rect)
    {
        Add(m_page, window);
        window->SetName(name);
        window->SetPosition(rect.left, rect.top);
        window->SetSize(rect.right - rect.left, rect.bottom - rect.top);
        window->SetFlags(window->GetFlags() | TWindow::kFlagShownBits);
        return window;
    }

    TModalWindow* m_page = nullptr;
};

TEST_F(HudButtonsTest, HoveringAUnitButtonShowsItsPopupAndTintsTheSpriteGreenUntilThePointerLeaves)
{
    auto* button = Place(new CUnitToggleButton, "soldier1", TRect(10, 10, 50, 60));
    TWindow* popup = Place(new TWindow, "soldier1_miniPortraitPopup", TRect(10, 100, 110, 160));
    // Place leaves the window shown, so it is hidden here; the visible flag checked after the move
    // must then come from the hover.
    popup->SetVisible(false);
    auto sprite = std::make_shared<TSprite>();
    // Leaving restores white whatever tint the sprite had before.
    sprite->spec.colour = TColor(0.5f, 0.2f, 0.2f, 1.0f);
    button->SetUnitLinks(popup, sprite);

    EXPECT_TRUE(button->OnMouseMove(TPoint(5, 5)));
    EXPECT_TRUE(popup->GetFlags() & TWindow::kFlagVisible);
    EXPECT_EQ(sprite->spec.colour, kGreenTint);
    EXPECT_EQ(button->GetVisualState(), TButton::kStateRollover);

    button->OnMouseLeave();
    EXPECT_FALSE(popup->GetFlags() & TWindow::kFlagVisible);
    EXPECT_EQ(sprite->spec.colour, kWhiteTint);

    // A tracked move outside the button is a leave: it must not bring the pop-up back.
    button->OnMouseMove(TPoint(5, 5));
    // The button is 40 wide, so x = 100 is outside it although y = 5 is still within its height.
    EXPECT_FALSE(button->OnMouseMove(TPoint(100, 5)));
    EXPECT_FALSE(popup->GetFlags() & TWindow::kFlagVisible);
    EXPECT_EQ(sprite->spec.colour, kWhiteTint);
}

TEST_F(HudButtonsTest, AUnitButtonWithoutLinksOnlyChangesItsOwnLookAndForgetsAGoneSprite)
{
    auto* button = Place(new CUnitToggleButton, "soldier2", TRect(10, 10, 50, 60));
    EXPECT_TRUE(button->OnMouseMove(TPoint(5, 5)));
    EXPECT_EQ(button->GetVisualState(), TButton::kStateRollover);
    EXPECT_TRUE(button->OnMouseLeave());
    EXPECT_EQ(button->GetVisualState(), TButton::kStateNormal);

    // The unit's sprite went with its unit: hovering touches nothing of it.
    auto sprite = std::make_shared<TSprite>();
    button->SetUnitLinks(nullptr, sprite);
    // This drops the last owning pointer. The null check that follows holds because the button
    // does not keep the sprite alive itself.
    sprite.reset();
    EXPECT_EQ(button->GetUnitSprite(), nullptr);
    EXPECT_TRUE(button->OnMouseMove(TPoint(5, 5)));

    button->SetUnitLinks(m_page, std::make_shared<TSprite>());
    // The pop-up was passed as a plain pointer to a page that still exists, so it becomes null
    // only because this call clears it.
    button->ResetUnitLinks();
    EXPECT_EQ(button->GetPopup(), nullptr);
    EXPECT_EQ(button->GetUnitSprite(), nullptr);
}

TEST_F(HudButtonsTest, AUnitButtonClaimsOnlyTheRightButton)
{
    auto* button = Place(new CUnitToggleButton, "soldier3", TRect(10, 10, 50, 60));
    struct tKindCase
    {
        int32_t kind;
        bool claimed;
    };
    // The handler's return value is the claim. Both right-button kinds are claimed, yet the check
    // after the loop shows that claiming them does not toggle the button.
    for (const tKindCase& entry : {tKindCase{kButtonRightUp, true}, tKindCase{kButtonRightDown, true},
                                   tKindCase{kButtonMiddleUp, false}, tKindCase{kButtonMiddleDown, false},
                                   tKindCase{kButtonWheelForward, false}})
        EXPECT_EQ(button->OnMouseEvent(TPoint(5, 5), entry.kind), entry.claimed) << entry.kind;
    EXPECT_FALSE(button->IsToggled());
}

TEST_F(HudButtonsTest, AWeaponButtonPassesThePointerToAShownFireModeButtonAndIgnoresAHiddenOne)
{
    auto* weapon = Place(new CWeaponButton, "primary_wep", TRect(100, 100, 300, 180));
    // The fire-mode buttons are siblings lying within the weapon button's rectangle, not its
    // children. The weapon button must convert its local point to the parent's coordinates to find
    // them.
    auto* single = Place(new TButton, "primary_wep_single_shot", TRect(110, 110, 150, 130));
    auto* burst = Place(new TButton, "primary_wep_burst_fire", TRect(160, 110, 200, 130));
    weapon->AddLinkedButton(single);
    weapon->AddLinkedButton(burst);
    // A repeated link is dropped, which is why three calls leave two entries.
    weapon->AddLinkedButton(single);
    EXPECT_EQ(weapon->GetLinkedButtons().size(), 2u);

    // Over the weapon button alone it takes the hover itself.
    EXPECT_TRUE(weapon->OnMouseMove(TPoint(150, 60)));
    EXPECT_EQ(weapon->GetVisualState(), TButton::kStateRollover);

    // Onto the single-shot button (weapon point 20, 20 is 120, 120 in the parent): the hover moves there.
    EXPECT_TRUE(weapon->OnMouseMove(TPoint(20, 20)));
    EXPECT_EQ(single->GetVisualState(), TButton::kStateRollover);
    EXPECT_EQ(weapon->GetVisualState(), TButton::kStateNormal);

    // A hidden burst-fire button under the pointer is passed over: the weapon button hovers.
    burst->SetVisible(false);
    // Weapon point 70, 20 is 170, 120 on the page, inside the burst-fire rectangle of 160 to 200
    // by 110 to 130.
    EXPECT_TRUE(weapon->OnMouseMove(TPoint(70, 20)));
    EXPECT_EQ(burst->GetVisualState(), TButton::kStateNormal);
    EXPECT_EQ(weapon->GetVisualState(), TButton::kStateRollover);
}

TEST_F(HudButtonsTest, APressedWeaponButtonKeepsThePointerWhileHeld)
{
    auto* weapon = Place(new CWeaponButton, "secondary_wep", TRect(100, 100, 300, 180));
    auto* single = Place(new TButton, "secondary_wep_single_shot", TRect(110, 110, 150, 130));
    weapon->AddLinkedButton(single);
    weapon->OnMouseDown(TPoint(150, 60));
    ASSERT_EQ(weapon->GetVisualState(), TButton::kStatePressed);

    // The same point moves the hover to the single-shot button when nothing is pressed; here the
    // press keeps it from being passed on.
    EXPECT_TRUE(weapon->OnMouseMove(TPoint(20, 20)));
    EXPECT_EQ(single->GetVisualState(), TButton::kStateNormal);
    EXPECT_EQ(weapon->GetVisualState(), TButton::kStatePressed);
}

} // namespace
} // namespace HudButtonsTestFile
} // namespace Skarvelans
