/*
 * Buys an interceptor on the aircraft tab with simulated mouse clicks, then checks the funds, the
 * transfer and the drawn list row. The test body opens the tab, queues the first click and enters
 * the main loop. From there the frame callback presses the interceptor's row and reads pixels
 * back, while the update callback decides when the purchase is done and when to leave. They share
 * one global record, whose view and base must be set before the loop because the callbacks use
 * them unchecked.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TMessage.h"
#include "engine/render/RendererImpl.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneBuyItem.h"
#include "game/equipment/AirplaneBuyPanel.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/model/AircraftType.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/game/equipment/AircraftScreenGlFixture.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace AircraftPurchaseGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr std::chrono::seconds kPatience{30};
constexpr char kInterceptor[] = "airplane.human.lancer";
// The rim of a list row's frame as the pictures tool draws it.
constexpr uint32_t kRowRim = 0xAAB0BA;
// The rim colour with red and blue exchanged, AA B0 BA becoming BA B0 AA, so that either channel
// order of the read-back matches.
constexpr uint32_t kRowRimSwapped = 0xBAB0AA;
// The half-grey backdrop behind a craft's picture in its row.
constexpr uint32_t kBackdropLow = 0x7F7F7F;
// Half of 255 is 127.5, so the grey may be drawn as 127 or as 128; both are counted.
constexpr uint32_t kBackdropHigh = 0x808080;

// The purchase as the frames see it: the press on the purchase row, then, once the panel is up, the
// press on its interceptor row; the frames after the purchase are read back over the new row's frame.
struct PurchaseRun
{
    SDL_Window* window = nullptr;
    AirplaneEquipView* view = nullptr;
    Base* base = nullptr;
    bool rowPressed = false;
    bool bought = false;
    int32_t rimPixels = 0;
    int32_t backdropPixels = 0;
    bool rowSeen = false;
    std::chrono::steady_clock::time_point deadline;
};
PurchaseRun g_purchase;

TPoint MiddleOfWindow(const TWindow& window)
{
    const TRect rect = window.GetScreenRectCopy();
    return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Gives null while the panel is not open, so the frame callback simply tries again on the next
// frame. Rows are matched by name through their index into the game's aircraft table, so their
// order in the panel does not matter.
TWindow* InterceptorRow()
{
    TWindow* panel = g_purchase.view->FindChild(str(AirplaneBuyPanel::kWindowName), 1);
    if (!panel || panel == g_purchase.view)
        return nullptr;
    const Game& game = GetGameShell().game;
    for (TWindow* child : panel->GetChildren())
    {
        const auto* item = dynamic_cast<const AirplaneBuyItem*>(child);
        if (item && game.aircraftTypes[static_cast<size_t>(item->GetTypeIndex())].name == str(kInterceptor))
            return child;
    }
    return nullptr;
}

void DrawAndLook()
{
    GetWindowManager()->Draw();
    if (!g_purchase.rowPressed)
    {
        if (TWindow* row = InterceptorRow())
        {
            // Set together with the click so that later frames do not press the row again.
            g_purchase.rowPressed = true;
            PushSdlClick(g_purchase.window, MiddleOfWindow(*row));
        }
        return;
    }
    if (!g_purchase.bought || g_purchase.rowSeen)
        return;
    TWindow* row = g_purchase.view->FindChild(str("construction_0"), TWindow::kUnlimitedDepth);
    TWindow* frame = row ? row->FindChild(str("frame"), 1) : nullptr;
    if (!frame)
        return;
    const TRect rect = frame->GetScreenRectCopy();
    // The row's pictures load in the background: the frames are read until the rim and the grey backdrop
    // behind the craft's picture show; the purchase row has no backdrop.
    std::vector<uint32_t> pixels;
    if (!TRenderer::GetDevice()->ReadPixels(rect, pixels))
        return;
    // Cleared for this frame, so the counts describe one read-back and not a sum; a failed read
    // above keeps the previous figures.
    g_purchase.rimPixels = 0;
    g_purchase.backdropPixels = 0;
    for (const uint32_t pixel : pixels)
    {
        const uint32_t rgb = pixel & 0xFFFFFF;
        g_purchase.rimPixels += rgb == kRowRim || rgb == kRowRimSwapped ? 1 : 0;
        g_purchase.backdropPixels += rgb == kBackdropLow || rgb == kBackdropHigh ? 1 : 0;
    }
    g_purchase.rowSeen = g_purchase.rimPixels > 0 && g_purchase.backdropPixels > 0;
}

void UpdateAndWatch(float seconds)
{
    UpdateGeoscape(seconds);
    // A transfer alone is not enough: the panel must also be gone before the list row is looked
    // at.
    g_purchase.bought = !g_purchase.base->transfers.empty() &&
                        !g_purchase.view->FindChild(str(AirplaneBuyPanel::kWindowName), 1);
    // Running out of time leaves by the same exit as success, so the checks after the loop have to
    // tell the two apart.
    if (g_purchase.rowSeen || std::chrono::steady_clock::now() > g_purchase.deadline)
        TPlatform::Get()->Exit(0);
}

class AircraftPurchaseGlTest : public AircraftScreenGlTest
{
protected:
    void SetUp() override
    {
        StartScreen(kScreenWidth, kScreenHeight, {"uitextures", "ui_screens", "airplanes", "fonts"});
        m_data->GetCallbacks().frame = &DrawAndLook;
        m_data->GetCallbacks().update = &UpdateAndWatch;
        g_purchase.window = m_window;
    }
    void TearDown() override
    {
        // Cleared before the fixture's teardown frees the base, so no stale pointer or flag
        // reaches the next test.
        g_purchase = PurchaseRun();
        AircraftScreenGlTest::TearDown();
    }
};

TEST_F(AircraftPurchaseGlTest, AnInterceptorBoughtWithTheMouseShowsItsRowAndCostsItsPrice)
{
    Game& game = GetGameShell().game;
    const Item* item = game.FindItem(str(kInterceptor));
    ASSERT_NE(item, nullptr);
    ASSERT_GT(item->sellValue, 0) << "the bundled interceptor has a price";
    // The price plus 1000, so that exactly 1000 must remain: at a price of 5000 the funds go from
    // 6000 to 1000.
    game.corporation.funds = item->sellValue + 1000;
    g_purchase.view = OpenAircraftTab();
    ASSERT_NE(g_purchase.view, nullptr);
    g_purchase.base = m_base.get();
    TWindow* purchaseRow = g_purchase.view->FindChild(str("empty"), TWindow::kUnlimitedDepth);
    ASSERT_NE(purchaseRow, nullptr);

    PushSdlClick(g_purchase.window, MiddleOfWindow(*purchaseRow));
    g_purchase.deadline = std::chrono::steady_clock::now() + kPatience;
    ASSERT_TRUE(RunMainLoop());

    EXPECT_TRUE(g_purchase.rowPressed) << "the panel opened under the first press";
    EXPECT_EQ(game.corporation.funds, 1000);
    ASSERT_EQ(m_base->transfers.size(), 1u);
    EXPECT_EQ(m_base->transfers[0].airplaneTypes, std::vector<str>{str(kInterceptor)});
    EXPECT_TRUE(g_purchase.rowSeen) << "rim pixels " << g_purchase.rimPixels << ", backdrop pixels "
                                    << g_purchase.backdropPixels;
}

} // namespace
} // namespace AircraftPurchaseGlTestFile
} // namespace Skarvelans
