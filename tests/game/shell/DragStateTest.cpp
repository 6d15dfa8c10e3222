/*
 * Checks dragging an item with the mouse, from hiding the cursor and drawing the icon to putting
 * an item nobody took back into the stores. BeginDrag keeps the dragged object, the parent of its
 * source window and the icon size in the shared GameShell, and a left-button release or CancelDrag
 * ends the drag. An item comes either as a plain pointer, which stays the caller's, or as a shared
 * copy, which is freed with the drag. Recording classes report where the icon was drawn and when a
 * copy was destroyed.
 */
#include "engine/render/TDrawSpec.h"
#include "game/model/Base.h"
#include "game/model/Weapon.h"
#include "game/shell/DragState.h"
#include "game/shell/ShowTooltip.h"
#include "tests/game/shell/ShellTestFixture.h"
#include "tests/support/TestTextures.h"

#include <cmath>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace DragStateTestFile
{
namespace
{

using namespace KW50;

// A picture that records where each draw puts its quad, as "left,top,right,bottom" on the screen.
class RecordingPicture : public TestSurfaceTexture
{
public:
    // The picture's own 8 by 4 differs from the 32 by 16 the tests ask for, so the recorded
    // corners show whether the draw scaled it.
    RecordingPicture() : TestSurfaceTexture(8, 4) {}
    void Draw(const TDrawSpec& spec) override
    {
        TVec2 corners[4];
        ComputeQuad(spec, corners, nullptr); // after the draw's transform
        // Corners 0 and 2 lie opposite each other, so these two describe the whole upright quad.
        // Rounding keeps small float errors out of the text.
        const TVec2 topLeft = corners[0];
        const TVec2 bottomRight = corners[2];
        Seen().push_back("icon " + std::to_string(std::lround(topLeft.x)) + "," +
                         std::to_string(std::lround(topLeft.y)) + "," + std::to_string(std::lround(bottomRight.x)) +
                         "," + std::to_string(std::lround(bottomRight.y)));
    }
};

// A draggable with the recording picture that says when it is freed.
class RecordingDraggable : public Draggable
{
public:
    // The flag is not owned and has to outlive the draggable, because the destructor writes to it.
    // Null means that nobody is told.
    explicit RecordingDraggable(bool* freed = nullptr) : m_freed(freed) {}
    ~RecordingDraggable() override
    {
        if (m_freed)
            *m_freed = true;
    }
    std::shared_ptr<TTexture> GetTexture() const override { return picture; }

    std::shared_ptr<RecordingPicture> picture = std::make_shared<RecordingPicture>();

private:
    bool* m_freed;
};

class DragStateTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_page = PushModal("page", TRect(0, 0, kWidth, kHeight));
        m_source = Add(m_page, new TProbeWindow("source", TRect(10, 10, 50, 50)));
        // Starts with the cursor shown, so that a hidden one can be put down to BeginDrag.
        TPlatform::Get()->ShowCursor(true);
    }
    void TearDown() override
    {
        // The drag ends while the fixture's windows still exist. The source parent and the icon
        // size are then reset by hand, so the next test does not find a pointer to a window of
        // this one.
        CancelDrag();
        GameShell& shell = GetGameShell();
        shell.dragSourceParent = nullptr;
        shell.dragIconWidth = 0;
        shell.dragIconHeight = 0;
        ShellTest::TearDown();
    }
    bool CursorShown() const { return m_data->IsCursorShown(); }

    TModalWindow* m_page = nullptr;
    TWindow* m_source = nullptr;
};

TEST_F(DragStateTest, TheCursorHidesWhileDraggingAndTheReleaseEndsTheDragOutsideABattle)
{
    GameShell& shell = GetGameShell();
    RecordingDraggable item;
    // A tooltip is up before the drag, so that the release has something to hide.
    ASSERT_TRUE(ShowTooltip(TRect(0, 0, kWidth, kHeight), "Rifle", "", TPoint(5, 5), true, 0, true, 1.0f, false));
    BeginDrag(m_source, 32, 16, &item);
    EXPECT_FALSE(CursorShown());
    EXPECT_EQ(shell.dragged, &item);
    // The drag counts one reference on the item, which itself stays on the test's stack.
    EXPECT_EQ(item.refCount, 1);
    EXPECT_EQ(shell.dragSourceParent, m_page);

    Send(kEventLeftUp, 20, 20);
    EXPECT_TRUE(CursorShown());
    EXPECT_EQ(shell.dragged, nullptr);
    EXPECT_TRUE(shell.tooltipHideRequested) << "the release hides the tooltip";
    // The release asks for the hiding, and this update carries it out and clears the pointer.
    UpdateGeoscape(0.0f);
    EXPECT_EQ(shell.tooltip, nullptr);

    // In a battle the battle's own cursor stays as it is.
    battle.state = GroundCombatInterface::kStateRunning;
    // A null source is accepted and leaves no source parent.
    BeginDrag(nullptr, 32, 16, &item);
    EXPECT_TRUE(CursorShown());
    EXPECT_EQ(shell.dragSourceParent, nullptr);
    // Hidden by hand, so a release that wrongly showed the cursor would be noticed.
    TPlatform::Get()->ShowCursor(false);
    Send(kEventLeftUp, 20, 20);
    EXPECT_FALSE(CursorShown());
    EXPECT_EQ(shell.dragged, nullptr);
}

TEST_F(DragStateTest, TheIconIsDrawnAtTheMouseAtItsSizeWhileDragging)
{
    RecordingDraggable item;
    Send(kEventMouseMove, 100, 60);
    OnEngineFrame();
    BeginDrag(m_source, 32, 16, &item);
    TakeSeen();
    OnEngineFrame();
    // The icon's top left corner sits at the mouse: 100,60 plus 32 by 16 gives 132,76. It is the
    // last entry because it is drawn after the windows, on top of them.
    EXPECT_EQ(TakeSeen().back(), "icon 100,60,132,76");
    Send(kEventLeftUp, 100, 60);
    TakeSeen();
    OnEngineFrame();
    for (const std::string& seen : TakeSeen())
        EXPECT_EQ(seen.find("icon"), std::string::npos) << seen;
}

TEST_F(DragStateTest, ACopyFromTheStoresIsFreedWhenNobodyTakesIt)
{
    bool freed = false;
    auto copy = std::make_shared<RecordingDraggable>(&freed);
    // Taken before the move, which leaves the shared pointer empty.
    Draggable* raw = copy.get();
    // Moving the pointer in leaves the drag as the owner, so ending the drag destroys the copy and
    // sets the flag.
    BeginDrag(m_source, 32, 16, std::move(copy));
    EXPECT_EQ(GetGameShell().dragged, raw);
    EXPECT_TRUE(GetGameShell().dragFromStores);
    EXPECT_FALSE(freed);
    Send(kEventLeftUp, 300, 300);
    EXPECT_TRUE(freed);
    EXPECT_EQ(GetGameShell().dragged, nullptr);
    EXPECT_EQ(GetGameShell().draggedCopy, nullptr);
}

TEST_F(DragStateTest, CancelDragEndsADragAndDoesNothingWithout)
{
    GameShell& shell = GetGameShell();
    // Hidden first, because a CancelDrag that acted without a drag would show the cursor again.
    TPlatform::Get()->ShowCursor(false);
    CancelDrag();
    EXPECT_FALSE(CursorShown()) << "no drag, nothing to end";

    bool freed = false;
    BeginDrag(m_source, 32, 16, std::make_shared<RecordingDraggable>(&freed));
    CancelDrag();
    EXPECT_TRUE(CursorShown());
    EXPECT_EQ(shell.dragged, nullptr);
    EXPECT_TRUE(freed);
}

// The stores side of a dropped item: only equipment that has an item definition and is not unlimited goes
// back, and a loaded weapon brings its clip.
TEST_F(DragStateTest, AnItemNobodyTookGoesBackToTheShownBasesStoresWithItsClip)
{
    Game& game = GetGameShell().game;
    Item rifle("weapon.rifle", 10, 0, Item::kNormal, "", "", 1);
    Item clip("ammo.rifle", 1, 0, Item::kNormal, "", "", 1);
    Item knife("weapon.knife", 1, 0, Item::kUnlimited, "", "", 1);
    // The campaign gets plain pointers to items on this test's stack, so the list is cleared at
    // the end, before they go out of scope.
    game.items = {&rifle, &clip, &knife};

    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t clipRounds;
        const char* stores;
    };
    // Rounds are not counted in the stores: a rifle with 12 rounds brings back one ammo.rifle, a
    // rifle with 0 rounds brings none. The knife is unlimited and weapon.unknown has no
    // definition, so both leave the stores empty.
    const Case cases[] = {
        {"weapon.rifle", Equipable::kWeapon, 12, "ammo.rifle=1 weapon.rifle=1"},
        {"weapon.rifle", Equipable::kWeapon, 0, "weapon.rifle=1"},
        {"weapon.knife", Equipable::kWeapon, 0, ""},
        {"weapon.unknown", Equipable::kWeapon, 0, ""},
    };
    for (const Case& c : cases)
    {
        Weapon weapon;
        weapon.name = c.name;
        weapon.kind = c.kind;
        weapon.ammo = "ammo.rifle";
        weapon.clipRounds = c.clipRounds;
        Base base("Outpost");
        ReturnItemToStores(game, base, weapon);
        std::string stores;
        // The expected text relies on ammo.rifle being visited before weapon.rifle.
        for (const auto& [item, count] : base.stores)
            stores += (stores.empty() ? "" : " ") + std::string(item.CStr()) + "=" + std::to_string(count);
        EXPECT_EQ(stores, c.stores) << c.name << " " << c.clipRounds;
    }
    RecordingDraggable soldier;
    Base base("Outpost");
    ReturnItemToStores(game, base, soldier);
    EXPECT_TRUE(base.stores.empty()) << "what is no equipment stays out of the stores";

    // Without the soldier equipment view on screen, a release puts nothing anywhere.
    Weapon dragged;
    dragged.name = "weapon.rifle";
    BeginDrag(m_source, 32, 16, &dragged);
    Send(kEventLeftUp, 300, 300);
    EXPECT_EQ(GetGameShell().dragged, nullptr);
    game.items.clear();
}

} // namespace
} // namespace DragStateTestFile
} // namespace Skarvelans
