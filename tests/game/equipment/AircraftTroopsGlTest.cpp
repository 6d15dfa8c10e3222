#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/AirplaneWeaponSelectItem.h"
#include "game/equipment/AirplaneWeaponSlot.h"
#include "game/equipment/AirplaneWeponSelectPanel.h"
#include "game/equipment/BoardingSlotContainer.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/game/equipment/AircraftScreenGlFixture.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace AircraftTroopsGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kTroopsScreenWidth = 800;
constexpr int32_t kTroopsScreenHeight = 600;
constexpr std::chrono::seconds kTroopsPatience{40};
constexpr char kDropship[] = "airplane.human.carrack";
// A light weapon in the stores, for the dropship's light hardpoint (the second).
constexpr char kNewWeapon[] = "AV.missile.picket";
constexpr char kNewWeaponPicture[] = "uitextures/aircraftweapons/picket.png";
constexpr int32_t kLightHardpoint = 1;
// The soldier sits in the bay's first cell and is dragged to this one.
constexpr int32_t kTargetColumn = 4;
constexpr int32_t kTargetRow = 2;
// Channels of a drawn pixel may stray this far from the picture's after scaling.
constexpr int32_t kChannelTolerance = 10;
constexpr int32_t kEnoughWeaponPixels = 20;

using Rgb = std::array<int32_t, 3>;

enum class Step
{
    OpenChooser,
    PickWeapon,
    WatchHardpoint,
    WatchDrop,
    Done,
};

// The run as the frames see it: a press on the hardpoint, a press on the chooser's row of the new weapon,
// the hardpoint read back until the new weapon's picture shows; then the soldier's icon dragged to its
// new cell and both cells read back.
struct TroopsRun
{
    SDL_Window* window = nullptr;
    AirplaneEquipView* view = nullptr;
    Airplane* craft = nullptr;
    Soldier* soldier = nullptr;
    const AircraftWeapon* weapon = nullptr;
    Rgb weaponColour{};
    Step step = Step::OpenChooser;
    int32_t weaponPixels = 0;
    bool weaponSeen = false;
    // The mean colours of the soldier's first cell and of the target cell before and after the drop.
    Rgb oldCellBefore{};
    Rgb newCellBefore{};
    Rgb oldCellAfter{};
    Rgb newCellAfter{};
    bool soldierSeen = false;
    std::chrono::steady_clock::time_point deadline;
};
TroopsRun g_troops;

TPoint Middle(const TRect& rect)
{
    return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

Rgb ChannelsOf(uint32_t pixel)
{
    return {static_cast<int32_t>((pixel >> 16) & 0xFF), static_cast<int32_t>((pixel >> 8) & 0xFF),
            static_cast<int32_t>(pixel & 0xFF)};
}

bool Near(const Rgb& a, const Rgb& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > kChannelTolerance)
            return false;
    return true;
}

// The read-back pixel in red, green, blue order, whichever way round the device hands the channels.
bool NearEitherWay(uint32_t pixel, const Rgb& colour)
{
    const Rgb channels = ChannelsOf(pixel);
    return Near(channels, colour) || Near({channels[2], channels[1], channels[0]}, colour);
}

bool ReadBack(const TRect& rect, std::vector<uint32_t>& pixels)
{
    return TRenderer::GetDevice()->ReadPixels(rect, pixels) && !pixels.empty();
}

Rgb MeanOf(const TRect& rect)
{
    std::vector<uint32_t> pixels;
    Rgb sum{};
    if (!ReadBack(rect, pixels))
        return sum;
    for (const uint32_t pixel : pixels)
    {
        const Rgb channels = ChannelsOf(pixel);
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += channels[i];
    }
    for (int32_t& channel : sum)
        channel /= static_cast<int32_t>(pixels.size());
    return sum;
}

BoardingSlotContainer* Grid()
{
    TWindow* picture = g_troops.view->FindChild(str("bigimage"), TWindow::kUnlimitedDepth);
    return picture ? CastToBoardingSlotContainer(picture->FindChild(str(BoardingSlotContainer::kName), 1)) : nullptr;
}

TWindow* GridCell(int32_t column, int32_t row)
{
    BoardingSlotContainer* grid = Grid();
    return grid ? grid->FindChild(str::Format(BoardingSlotContainer::kCellFormat, column, row), 1) : nullptr;
}

TWindow* ChooserRow()
{
    TWindow* panel = g_troops.view->FindChild(str(AirplaneWeponSelectPanel::kWindowName), TWindow::kUnlimitedDepth);
    if (!panel)
        return nullptr;
    for (TWindow* child : panel->GetChildren())
        if (const auto* row = dynamic_cast<const AirplaneWeaponSelectItem*>(child); row && row->GetWeapon() == g_troops.weapon)
            return child;
    return nullptr;
}

void PressHardpoint()
{
    TWindow* slot = g_troops.view->FindChild(str("weaponSlot2"), TWindow::kUnlimitedDepth);
    TWindow* image = slot ? slot->FindChild(str(AirplaneWeaponSlot::kWeaponImage), TWindow::kUnlimitedDepth) : nullptr;
    if (!image)
        return;
    PushSdlClick(g_troops.window, Middle(image->GetScreenRectCopy()));
    g_troops.step = Step::PickWeapon;
}

void WatchHardpoint()
{
    TWindow* slot = g_troops.view->FindChild(str("weaponSlot2"), TWindow::kUnlimitedDepth);
    TWindow* image = slot ? slot->FindChild(str(AirplaneWeaponSlot::kWeaponImage), TWindow::kUnlimitedDepth) : nullptr;
    std::vector<uint32_t> pixels;
    if (!image || !ReadBack(image->GetScreenRectCopy(), pixels))
        return;
    g_troops.weaponPixels = 0;
    for (const uint32_t pixel : pixels)
        g_troops.weaponPixels += NearEitherWay(pixel, g_troops.weaponColour) ? 1 : 0;
    TWindow* from = GridCell(0, 0);
    TWindow* to = GridCell(kTargetColumn, kTargetRow);
    BoardingSlotContainer* grid = Grid();
    // The pictures load in the background: the drag starts once the weapon and the soldier's icon show.
    if (g_troops.weaponPixels < kEnoughWeaponPixels || !from || !to || !grid)
        return;
    g_troops.weaponSeen = true;
    g_troops.oldCellBefore = MeanOf(from->GetScreenRectCopy());
    g_troops.newCellBefore = MeanOf(to->GetScreenRectCopy());
    if (Near(g_troops.oldCellBefore, g_troops.newCellBefore))
        return;
    const TPoint start = Middle(from->GetScreenRectCopy());
    const TPoint end = Middle(to->GetScreenRectCopy());
    PushSdlMotion(g_troops.window, start, false);
    PushSdlButton(g_troops.window, start, true);
    PushSdlMotion(g_troops.window, end, true);
    PushSdlButton(g_troops.window, end, false);
    g_troops.step = Step::WatchDrop;
}

void WatchDrop()
{
    const TPoint cell = g_troops.craft->GetSoldierCell(g_troops.soldier);
    TWindow* from = GridCell(0, 0);
    TWindow* to = GridCell(kTargetColumn, kTargetRow);
    if (cell.x != kTargetColumn || cell.y != kTargetRow || !from || !to)
        return;
    g_troops.oldCellAfter = MeanOf(from->GetScreenRectCopy());
    g_troops.newCellAfter = MeanOf(to->GetScreenRectCopy());
    // The target looks as the first cell did with the icon on it, and the first cell no longer does. (The
    // empty cells lie over the shaded craft picture, so one empty cell need not look like another.)
    g_troops.soldierSeen =
        Near(g_troops.newCellAfter, g_troops.oldCellBefore) && !Near(g_troops.oldCellAfter, g_troops.oldCellBefore);
    if (g_troops.soldierSeen)
        g_troops.step = Step::Done;
}

void DrawAndWatchTroops()
{
    GetWindowManager()->Draw();
    switch (g_troops.step)
    {
    case Step::OpenChooser:
        PressHardpoint();
        break;
    case Step::PickWeapon:
        if (TWindow* row = ChooserRow())
        {
            PushSdlClick(g_troops.window, Middle(row->GetScreenRectCopy()));
            g_troops.step = Step::WatchHardpoint;
        }
        break;
    case Step::WatchHardpoint:
        if (g_troops.craft->GetWeaponSlot(kLightHardpoint) == g_troops.weapon)
            WatchHardpoint();
        break;
    case Step::WatchDrop:
        WatchDrop();
        break;
    case Step::Done:
        break;
    }
}

void UpdateTroops(float seconds)
{
    UpdateGeoscape(seconds);
    if (g_troops.step == Step::Done || std::chrono::steady_clock::now() > g_troops.deadline)
        TPlatform::Get()->Exit(0);
}

// The main colour of a picture: that of its first opaque pixel (the weapon pictures are drawn in one).
bool FirstOpaqueColour(const std::string& path, Rgb& colour)
{
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;
    if (!LoadPngImage(str(path.c_str()), pixels, width, height, alpha))
        return false;
    bool found = false;
    for (int i = 0; i < width * height && !found; ++i)
    {
        const uint8_t* pixel = pixels + 4 * i;
        if (pixel[3] == 255)
        {
            colour = {pixel[0], pixel[1], pixel[2]};
            found = true;
        }
    }
    FreePixels(pixels, str(path.c_str()));
    return found;
}

class AircraftTroopsGlTest : public AircraftScreenGlTest
{
protected:
    void SetUp() override
    {
        StartScreen(kTroopsScreenWidth, kTroopsScreenHeight,
                    {"uitextures", "ui_screens", "airplanes", "fonts", "soldierimages", "gui"});
        m_data->GetCallbacks().frame = &DrawAndWatchTroops;
        m_data->GetCallbacks().update = &UpdateTroops;
        g_troops.window = m_window;
    }
    void TearDown() override
    {
        g_troops = TroopsRun();
        // The grid set the drag icons' scale; the next test starts from the default.
        InventoryCellScale = InventoryCellSizes();
        AircraftScreenGlTest::TearDown();
    }
};

TEST_F(AircraftTroopsGlTest, AWeaponFittedAndASoldierMovedWithTheMouseShowOnTheCraft)
{
    Game& game = GetGameShell().game;
    g_troops.weapon = game.FindAircraftWeapon(str(kNewWeapon));
    ASSERT_NE(g_troops.weapon, nullptr);
    ASSERT_TRUE(FirstOpaqueColour(kNewWeaponPicture, g_troops.weaponColour));
    m_base->AddItems(game.FindItem(str(kNewWeapon)), 2);
    g_troops.craft = game.CreateAirplane(str(kDropship), m_base.get(), 0.0f, 1.0f);
    ASSERT_NE(g_troops.craft, nullptr);
    m_base->airplanes.push_back(g_troops.craft);
    ASSERT_NE(g_troops.craft->GetWeaponSlot(kLightHardpoint), g_troops.weapon);
    g_troops.soldier = new Soldier;
    g_troops.soldier->name = "Ada";
    m_base->soldiers.push_back(g_troops.soldier);
    g_troops.soldier->aircraftName = g_troops.craft->GetName();
    ASSERT_TRUE(g_troops.craft->AddSoldier(g_troops.soldier));
    g_troops.craft->AssignSeats();
    ASSERT_EQ(g_troops.craft->GetSoldierCell(g_troops.soldier), TPoint(0, 0));

    // The screen opens on the dropship, in the dropships' list.
    m_manager->GetScript()->SetGlobalString(str(AirplaneEquipView::kAirplaneOfInterest), g_troops.craft->GetName());
    g_troops.view = OpenAircraftTab();
    ASSERT_NE(g_troops.view, nullptr);
    ASSERT_EQ(g_troops.view->GetSelectedAirplane(), g_troops.craft);

    g_troops.deadline = std::chrono::steady_clock::now() + kTroopsPatience;
    ASSERT_TRUE(RunMainLoop());

    EXPECT_EQ(g_troops.craft->GetWeaponSlot(kLightHardpoint), g_troops.weapon);
    EXPECT_TRUE(g_troops.weaponSeen) << "pixels of the new weapon's colour on the hardpoint: " << g_troops.weaponPixels;
    EXPECT_EQ(g_troops.craft->GetSoldierCell(g_troops.soldier), TPoint(kTargetColumn, kTargetRow));
    const auto text = [](const Rgb& c) { return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]); };
    EXPECT_TRUE(g_troops.soldierSeen) << "first cell " << text(g_troops.oldCellBefore) << " then "
                                      << text(g_troops.oldCellAfter) << "; target " << text(g_troops.newCellBefore)
                                      << " then " << text(g_troops.newCellAfter);
}

} // namespace
} // namespace AircraftTroopsGlTestFile
} // namespace Skarvelans
