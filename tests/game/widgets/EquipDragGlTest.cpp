#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Weapon.h"
#include "game/shell/DragState.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/InventorySlot.h"
#include "platform/PlatformEvents.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace EquipDragGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr std::chrono::seconds kPatience{20};

// The equipment screen's grid operations, recorded; cell (2, 0) is taken.
class RecordingEquipView : public SoldierEquipView
{
public:
    bool PutInBackpack(const std::shared_ptr<Equipable>& item, const TPoint& cell) override
    {
        calls.push_back("backpack " + std::string(item->name.CStr()) + " " + std::to_string(cell.x) + "," +
                        std::to_string(cell.y));
        return true;
    }
    bool IsCellFree(int32_t, const TPoint&, const TPoint& cell) override { return !(cell.x == 2 && cell.y == 0); }
    bool HasEnoughAP(int32_t) override { return true; }
    void SaveKit() override {}
    std::vector<std::string> calls;
};

TWindow* CreateRecordingEquipView()
{
    return new RecordingEquipView;
}

// What the frames see while the pointer drags: the pixel at the top-left corner of each cell, read once
// the grid highlights the cell under the pointer.
struct DragRun
{
    InventoryContainer* grid = nullptr;
    SDL_Window* window = nullptr;
    // The cell centres the pointer visits after the press, in order; the release follows the last.
    std::vector<TPoint> stops;
    size_t stop = 0;
    std::vector<uint32_t> seen;
    bool released = false;
    // The watch below ended the main loop (and not a quit left over from elsewhere).
    bool endedByWatch = false;
    std::chrono::steady_clock::time_point deadline;
};
DragRun g_run;

void PushMouse(SDL_EventType type, const TPoint& at)
{
    if (type == SDL_MOUSEMOTION)
        PushSdlMotion(g_run.window, at, true);
    else
        PushSdlButton(g_run.window, at, type == SDL_MOUSEBUTTONDOWN);
}

// Whether a slot of the grid is lit at the stop the pointer is at.
bool StopIsLit()
{
    for (TWindow* child : g_run.grid->GetChildren())
    {
        const InventorySlot* slot = CastToInventorySlot(child);
        if (slot && slot->highlighted && slot->GetScreenRectCopy().Contains(g_run.stops[g_run.stop]))
            return true;
    }
    return false;
}

void DrawAndLook()
{
    TWindowManager* manager = GetWindowManager();
    manager->Draw();
    if (g_run.stop >= g_run.stops.size() || !StopIsLit())
        return;
    const TPoint at = g_run.stops[g_run.stop];
    // A pixel inside the cell away from the pointer, where no cursor is drawn.
    std::vector<uint32_t> pixel;
    if (!TRenderer::GetDevice()->ReadPixels(TRect(at.x - 8, at.y - 8, at.x - 7, at.y - 7), pixel) || pixel.empty())
        return;
    g_run.seen.push_back(pixel[0] & 0xFFFFFF);
    if (++g_run.stop < g_run.stops.size())
        PushMouse(SDL_MOUSEMOTION, g_run.stops[g_run.stop]);
    else
        PushMouse(SDL_MOUSEBUTTONUP, at);
}

void UpdateAndWatch(float seconds)
{
    OnEngineUpdate(seconds);
    if (g_run.stop >= g_run.stops.size() && !GetGameShell().dragged)
        g_run.released = true;
    if (g_run.released || std::chrono::steady_clock::now() > g_run.deadline)
    {
        g_run.endedByWatch = true;
        TPlatform::Get()->Exit(0);
    }
}

// The bundled equipment test screen on an offscreen OpenGL window, driven by SDL events pumped through the
// engine's main loop and the game's own input callback.
class EquipDragGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        for (const char* name : {"scripts/equipshowcase.lua", "scripts/bubblebutton.lua", "fonts/skarvelans.mvec",
                                 "uitextures/droptarget/highlight.png", "uitextures/button_normal.png",
                                 "uitextures/button_pressed.png", "uitextures/button_over.png",
                                 "uitextures/white.png"})
            AddFile(name, ReadWholeFile(RepositoryPath(std::string("assets/") + name)).value_or(""));
        RegisterGameWindowTypes(*m_manager);
        m_manager->AddWindowType("SoldierEquipView", &CreateRecordingEquipView);
        m_previousGame = GetCurrentGame();
        SetCurrentGame(&GetGameShell().game);
        GetGameShell().game.items = {&m_knifeItem};
        Lua("dofile('scripts/equipshowcase.lua')");
    }
    void TearDown() override
    {
        CancelDrag();
        GameShell& shell = GetGameShell();
        shell.dragSourceParent = nullptr;
        shell.deferredDeletes.clear();
        shell.game.items.clear();
        SetCurrentGame(m_previousGame);
        g_run = DragRun();
        WidgetTest::TearDown();
    }

    Item m_knifeItem{"weapon.knife", 1, 0, Item::kNormal, "", "", 1};
    Game* m_previousGame = nullptr;
};

TEST_F(EquipDragGlTest, AStoresItemDraggedOverTheGridLightsFreeCellsWhiteAndTakenOnesRedAndDropsIntoIt)
{
    auto* view = dynamic_cast<RecordingEquipView*>(FindInTopModal("sequipview"));
    auto* stores = dynamic_cast<DragSource*>(FindInTopModal("stores"));
    g_run.grid = dynamic_cast<InventoryContainer*>(FindInTopModal("backpack"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(stores, nullptr);
    ASSERT_NE(g_run.grid, nullptr);
    for (TWindow* child : g_run.grid->GetChildren())
    {
        if (InventorySlot* slot = CastToInventorySlot(child); slot && slot->highlightTexture)
            slot->highlightTexture->LoadNow();
    }
    auto knife = std::make_shared<Weapon>();
    knife->name = "weapon.knife";
    knife->kind = Equipable::kWeapon;
    knife->slotSizeX = 1;
    knife->slotSizeY = 1;
    Base base("Outpost");
    base.AddItems(&m_knifeItem, 3);
    stores->SetObject(knife);
    stores->SetStoresSource(&base, str());

    TGameCallbacks& callbacks = m_data->GetCallbacks();
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &DrawAndLook;
    callbacks.update = &UpdateAndWatch;
    g_run.window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(g_run.window, nullptr);
    // The grid's cells are 20 pixels from (100, 40): first a free cell, then the taken top-right one, then
    // the free middle one, where the item is let go.
    g_run.stops = {TPoint(110, 50), TPoint(150, 50), TPoint(130, 70)};
    g_run.deadline = std::chrono::steady_clock::now() + kPatience;
    // Nothing queued before this test may end or steer its main loop.
    PlatformResetMessageQueue();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushMouse(SDL_MOUSEMOTION, MiddleOf(*stores));
    PushMouse(SDL_MOUSEBUTTONDOWN, MiddleOf(*stores));
    PushMouse(SDL_MOUSEMOTION, g_run.stops[0]);
    ASSERT_TRUE(RunMainLoop());
    ASSERT_TRUE(g_run.endedByWatch) << "the main loop ended before the drag was over or its time was up";

    EXPECT_EQ(g_run.seen, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0xFFFFFF}));
    EXPECT_TRUE(g_run.released) << "the drop was taken";
    EXPECT_EQ(view->calls, std::vector<std::string>{"backpack weapon.knife 1,1"});
    EXPECT_EQ(base.stores[str("weapon.knife")], 2) << "the stock fell by one";
}

} // namespace
} // namespace EquipDragGlTestFile
} // namespace Skarvelans
