/*
 * Buys a vehicle with real mouse events on the rendered management screen and checks both the
 * campaign's books and the drawn pixels. The fixture loads the bundled assets into the shared game
 * and installs UpdateAndBuy as the update callback. The test opens the screen and enters the main
 * loop, where UpdateAndBuy runs the game's update and then moves g_purchase one step at a time,
 * from row click to "Yes" click to closed box. The callback also ends the loop, on success or at
 * the deadline, so the flags in g_purchase tell the test how far the purchase came.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/ImageFiles.h"
#include "engine/ui/TText.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/equipment/VehicleBuyItem.h"
#include "game/equipment/VehicleBuyPanel.h"
#include "game/equipment/VehicleEquipView.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Item.h"
#include "game/model/Vehicle.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace Skarvelans
{
namespace VehicleBuyGlTestFile
{
namespace
{

using namespace KW50;

// The frame read back at the end is indexed with this same width, so window and read-back have to
// share these constants.
constexpr int32_t kBuyScreenWidth = 640;
constexpr int32_t kBuyScreenHeight = 480;
constexpr std::chrono::seconds kBuyPatience{30};
constexpr char kBuyBaseName[] = "North";

// What the frames did: the purchase panel's first row is clicked, then the question's "Yes".
struct PurchaseRun
{
    // The test body must set this just before the loop: a default time point is the clock's epoch,
    // and UpdateAndBuy would then take the patience as used up on its first call.
    std::chrono::steady_clock::time_point deadline;
    SDL_Window* window = nullptr;
    int32_t framesWithPanel = 0;
    bool rowClicked = false;
    bool yesClicked = false;
    bool ordered = false;
};

// Global because the update callback is a plain function with no place for a context argument;
// SetUp resets it.
PurchaseRun g_purchase;
// Looks the view up afresh on each call, so no pointer is kept across frames in which the screen
// may close; null while no management bar is open.
VehicleEquipView* OpenVehicleScreen()
{
    ManagementBar* bar = FindOpenManagementBar();
    return bar ? CastToVehicleEquipView(bar->FindChild(str("vequipview"), TWindow::kUnlimitedDepth)) : nullptr;
}

// Picks the row whose top is 0 within the panel, which does not depend on the order of the
// children.
TWindow* FirstRow(const TWindow& view)
{
    TWindow* panel = view.FindChild(str(VehicleBuyPanel::kWindowName), 1);
    if (!panel)
        return nullptr;
    for (TWindow* child : panel->GetChildren())
        if (child && child->IsKindOf(VehicleBuyItem::GetCreateFn()) && child->GetRect().top == 0)
            return child;
    return nullptr;
}

// Works in screen coordinates, which the SDL clicks and the pixel lookup at the end both need.
TPoint Middle(const TWindow& window)
{
    const TRect rect = window.GetScreenRectCopy();
    return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The game's own update comes first, so the steps below judge the windows as this frame leaves
// them. At most one step is taken per call.
void UpdateAndBuy(float seconds)
{
    UpdateGeoscape(seconds);
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    const std::string topName = top ? top->GetName().CStr() : "";
    const VehicleEquipView* view = OpenVehicleScreen();
    if (!g_purchase.rowClicked && view && topName == ManagementBar::kDialogName)
    {
        // The panel is clicked once a frame has shown it.
        const TWindow* row = FirstRow(*view);
        // The first update that finds the row raises the count from 0 to 1 and does not click; the
        // second makes it 2 and does. Updates without a row leave the count alone.
        if (row && ++g_purchase.framesWithPanel > 1)
        {
            PushSdlClick(g_purchase.window, Middle(*row));
            g_purchase.rowClicked = true;
        }
    }
    else if (g_purchase.rowClicked && !g_purchase.yesClicked && topName == "confirmbox")
    {
        // The name "confirmbox" can only have come from a top modal, so the manager and its modal
        // are not null here.
        if (TWindow* yes = manager->GetTopModal()->FindChild(str("confirmok"), TWindow::kUnlimitedDepth))
        {
            PushSdlClick(g_purchase.window, Middle(*yes));
            g_purchase.yesClicked = true;
        }
    }
    else if (g_purchase.yesClicked && topName != "confirmbox")
    {
        // Means only that the box closed after the click on "Yes"; whether an order was placed is
        // checked by the test body through funds and transfers.
        g_purchase.ordered = true;
        TPlatform::Get()->Exit(0);
    }
    // Tested in every state, so a step that does not come ends the loop instead of hanging it. The
    // exit code is 0 here too, and the flags tell the outcomes apart.
    if (std::chrono::steady_clock::now() > g_purchase.deadline)
        TPlatform::Get()->Exit(0);
}

// The management screen's vehicle tab on an offscreen OpenGL window with the bundled scripts, pictures,
// strings and vehicle tables, over a base with an empty garage; the game's own engine callbacks run it and
// the clicks arrive as SDL events.
class VehicleBuyGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kBuyScreenWidth, kBuyScreenHeight, false);
        for (const char* folder : {"uitextures", "fonts", "vehicles", "ui_screens"})
            ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(), str(folder) + str("/"));
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        for (const char* table : {"vehicles.xml", "items.xml", "vehicleweapons.xml"})
            AddFile(std::string("assets/") + table,
                    ReadWholeFile(RepositoryPath(std::string("assets/") + table).string()).value_or(""));
        StartGeoscapeScripts(*m_manager);
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        AddNavigationBar(*m_screen);
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateAndBuy;
        g_purchase = PurchaseRun{};
        // Needs the GL context that StartEngine made current, so it cannot move above that call.
        g_purchase.window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(g_purchase.window, nullptr);

        Game& game = GetGameShell().game;
        // The shell's game is shared between tests; what is saved here goes back in TearDown.
        m_savedTypes = game.vehicleTypes;
        m_savedFunds = game.corporation.funds;
        m_savedNextId = game.corporation.nextId;
        game.vehicleTypes.clear();
        game.LoadVehicleTypes();
        game.LoadItems();
        game.LoadVehicleWeapons();
        // The fixture owns this base; the corporation's list holds a plain pointer that TearDown
        // erases before the delete.
        m_base = new Base(TPoint(10, 10), kBuyBaseName, "Europe");
        m_base->garageSpace = 2;
        game.corporation.bases.push_back(m_base);
    }
    // The screen goes first, while the base it shows still exists; the base and the tables follow.
    void TearDown() override
    {
        if (m_manager->GetTopModal() && m_manager->GetTopModal()->GetName() == str(ManagementBar::kDialogName))
            m_manager->DoPopModal(str(ManagementBar::kDialogName));
        m_manager->DestroyPending();
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        std::erase(game.corporation.bases, m_base);
        delete m_base;
        shell.messageBoxQueue.clear();
        shell.confirmListener = nullptr;
        game.ClearTables();
        // Put back after ClearTables, so nothing that call does to the list can undo it.
        game.vehicleTypes = m_savedTypes;
        game.corporation.funds = m_savedFunds;
        game.corporation.nextId = m_savedNextId;
        WidgetTest::TearDown();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it covers both.
    ScopedCurrentGame m_current{GetGameShell().game};
    std::vector<VehicleType> m_savedTypes;
    int32_t m_savedFunds = 0;
    int32_t m_savedNextId = 0;
    Base* m_base = nullptr;
};

TEST_F(VehicleBuyGlTest, AVehicleBoughtWithTheMouseShowsInItsSlotAsOnItsWay)
{
    Game& game = GetGameShell().game;
    const Item* warden = game.FindItem(str("VEHICLE.WARDEN"));
    ASSERT_NE(warden, nullptr);
    ASSERT_GT(warden->sellValue, 0) << "the bundled vehicle has a price";
    // Exactly the price, so the zero expected later proves that the full price was taken, and
    // taken once.
    game.corporation.funds = warden->sellValue;
    ASSERT_TRUE(DisplayDialogScript(str("scripts/managementbar.lua"),
                                    {{"activeTab", str("vehicle")}, {"baseNameToOpen", str(kBuyBaseName)}}));

    g_purchase.deadline = std::chrono::steady_clock::now() + kBuyPatience;
    // Blocks until UpdateAndBuy asks the platform to exit.
    ASSERT_TRUE(RunMainLoop());
    ASSERT_TRUE(g_purchase.rowClicked) << "the panel opened over the empty slot";
    ASSERT_TRUE(g_purchase.yesClicked) << "the row asked to confirm";
    ASSERT_TRUE(g_purchase.ordered);

    EXPECT_EQ(game.corporation.funds, 0);
    ASSERT_EQ(m_base->transfers.size(), 1u);
    EXPECT_EQ(m_base->transfers.front().vehicleTypes, std::vector<str>{str("VEHICLE.WARDEN")});
    VehicleEquipView* view = OpenVehicleScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetProvisionalVehicles().size(), 1u);
    const Vehicle& coming = *view->GetProvisionalVehicles().front();
    auto* name = dynamic_cast<TText*>(view->FindChild(str("vehicleslotname1"), TWindow::kUnlimitedDepth));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), FormatLocalizedText(str("VEHICLE.WARDEN")));

    // The frame shows the vehicle's own small picture in the first slot: its opaque middle, as drawn.
    TWindow* slot = view->FindChild(str("vehicleslot1"), TWindow::kUnlimitedDepth);
    TWindow* picture = slot ? slot->FindChild(str("vehicle"), 1) : nullptr;
    ASSERT_NE(picture, nullptr);
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;
    const str file = coming.GetImageName(true) + str(".png");
    ASSERT_TRUE(LoadPngImage(file, pixels, width, height, alpha)) << file.CStr();
    // Four bytes a pixel, row after row: a 64 by 32 picture has its middle at 4 * (16 * 64 + 32) =
    // 4224.
    const uint8_t* middle = pixels + 4 * (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + width / 2);
    // A translucent pixel would be blended with what lies behind it and could not be compared with
    // the file.
    ASSERT_EQ(middle[3], 255);
    const uint32_t expected = (uint32_t(middle[2]) << 16) | (uint32_t(middle[1]) << 8) | middle[0];
    // The middle pointer looks into this buffer, so the expected colour is packed before the
    // buffer is freed.
    FreePixels(pixels, file);

    const std::vector<uint32_t> frame = DrawAndReadScreen(kBuyScreenWidth, kBuyScreenHeight);
    const TPoint at = Middle(*picture);
    ASSERT_TRUE(at.x >= 0 && at.x < kBuyScreenWidth && at.y >= 0 && at.y < kBuyScreenHeight);
    const uint32_t shown = frame[static_cast<size_t>(at.y) * kBuyScreenWidth + at.x];
    // Compares channel by channel with a tolerance of 8: 0x80 against 0x88 passes, 0x80 against
    // 0x89 does not.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 8)
            << std::hex << shown << " against " << expected;
}

} // namespace
} // namespace VehicleBuyGlTestFile
} // namespace Skarvelans
