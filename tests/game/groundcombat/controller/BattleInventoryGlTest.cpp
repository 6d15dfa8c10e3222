#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/DragState.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/TiledImage.h"
#include "platform/PlatformEvents.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/FarmSiteCampaign.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleInventoryGlTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TRect;
using KW50::TWindow;

constexpr int32_t kInventoryScreenWidth = 1024;
constexpr int32_t kInventoryScreenHeight = 768;
// Above this row the battlefield lies under the display.
constexpr int32_t kInventoryMapBottom = 560;
constexpr int32_t kInventorySoldiers = 3;
constexpr int32_t kInventoryAliens = 3;
constexpr auto kInventoryLoadTimeOut = std::chrono::seconds(180);
// Frames the main loop runs for pushed events to arrive and their windows to react.
constexpr int32_t kInventoryEventFrames = 4;
constexpr int32_t kInventoryLoadFrames = 10;
constexpr int32_t kInventoryAllHintsShown = 0x7FFFFFFF;
constexpr char kGroundPistol[] = "weapon.pistol";
// The first ground cell's item: the pistol is all that lies there.
constexpr char kGroundPistolSource[] = "item1_1:weapon.pistol";
// The hand slot of the soldier's second hand, which the battle unit keeps in its slot 0.
constexpr char kSecondHand[] = "secondary";
constexpr size_t kSecondHandSlot = 0;
// Fewer pixels than this changing in the hand would be no picture.
constexpr int32_t kHandPicturePixels = 100;

// Whether the picture is on the device, or will never be (its load failed).
bool PictureSettled(const std::shared_ptr<KW50::TTexture>& picture)
{
    return !picture || picture->IsFinished() || picture->GetState() == KW50::TAsset::kFailed;
}

// Whether every picture of the window and the windows below it has come off the background loader.
bool PicturesArrived(TWindow& window)
{
    if (window.IsKindOf(DragSource::GetCreateFn()) &&
        !PictureSettled(static_cast<DragSource&>(window).texture))
        return false;
    if (window.IsKindOf(TiledImage::GetCreateFn()) &&
        !PictureSettled(static_cast<TiledImage&>(window).GetTexture()))
        return false;
    if (window.IsKindOf(ProgressBar::GetCreateFn()) &&
        !PictureSettled(static_cast<ProgressBar&>(window).GetBarTexture()))
        return false;
    if (const NonUniformScaledImage* image = CastToNonUniformScaledImage(&window);
        image && !PictureSettled(image->GetTexture()))
        return false;
    for (TWindow* child : window.GetChildren())
        if (!PicturesArrived(*child))
            return false;
    return true;
}

int32_t g_inventoryFramesLeft = 0;
void UpdateForInventoryFrames(float seconds)
{
    UpdateGeoscape(seconds);
    if (--g_inventoryFramesLeft <= 0)
        KW50::TPlatform::Get()->Exit(0);
}

// A landed light scout on the bundled farm reached by a carrack with three soldiers, on an offscreen OpenGL
// window with the bundled data and the campaign's weapon tables, handed over to the battle as the shell
// hands a battle over. From the start on, the game's main loop runs the frames (the shell's update, drawing
// and event handling) and the mouse works through events pushed on the platform's queue.
class BattleInventoryGlTest : public KW50::WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kInventoryScreenWidth, kInventoryScreenHeight, false);
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        KW50::PlatformResetMessageQueue();
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        // The main loop's screen coroutine without the geoscape screen, which the battle does not need.
        Lua("screenResolutionW = 1024; screenResolutionH = 768; gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        CGroundCombat::ResetShieldHandOut();
        combat.ClearLists();
        game.LoadWeapons();
        game.LoadAmmos();
        // The squad carries pistols of the tables, one-handed in the campaign and in battle: the second hand
        // is free on both sides.
        const auto pistol = std::dynamic_pointer_cast<Weapon>(game.GetWeapon(str(kGroundPistol)));
        ASSERT_NE(pistol, nullptr);
        ASSERT_FALSE(pistol->twoHanded);
        for (Soldier* soldier : game.corporation.bases.front()->soldiers)
            soldier->carried.hand1.reset(static_cast<Weapon*>(pistol->Clone().release()));
        GameShell& shell = GetGameShell();
        // Every introduction was seen: no tooltip stands over the battle.
        m_savedHints = shell.game.shownHints;
        shell.game.shownHints = kInventoryAllHintsShown;
        m_savedGroundCombat = shell.groundCombat;
        shell.groundCombat = &combat;
        // What the shell's hand-over sets for a battle's equipment screen.
        EquipInGroundCombat = true;
        combatCarrier = campaign.craft;
        Lua("gcSEQMode = 1");
    }
    void TearDown() override
    {
        CancelDrag();
        g_quickBattle = false;
        if (combat.GetState() != GroundCombatInterface::kStateInactive)
        {
            combat.End();
            m_manager->DestroyPending();
        }
        GameShell& shell = GetGameShell();
        ApplyDeferredDeletes(shell, m_manager);
        shell.groundCombat = m_savedGroundCombat;
        shell.game.shownHints = m_savedHints;
        EquipInGroundCombat = false;
        combatCarrier = nullptr;
        SoldierToEquip = nullptr;
        // The screen measured its cells from the bundled pictures.
        InventoryCellScale = InventoryCellSizes{};
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ClearTables();
        CGroundCombat::ResetShieldHandOut();
        GetTilesetAtlasCache().clear();
        KW50::PlatformResetMessageQueue();
        KW50::WidgetTest::TearDown();
        m_repository.reset();
    }

    // The game's main loop for the frames: events, the shell's update and its drawing.
    void RunFrames(int32_t frames)
    {
        KW50::TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateForInventoryFrames;
        g_inventoryFramesLeft = frames;
        ASSERT_TRUE(KW50::RunMainLoop());
    }
    // Frames until the battle has loaded and its loading screen has gone; false on time-out.
    bool RunUntilLoaded()
    {
        const auto end = std::chrono::steady_clock::now() + kInventoryLoadTimeOut;
        while (std::chrono::steady_clock::now() < end)
        {
            RunFrames(kInventoryLoadFrames);
            const CCombatWindow* window = CCombatWindow::GetInstance();
            const KW50::TModalWindow* top = m_manager->GetTopModal();
            if (window && window->loaded && !window->loaderThread && top && top->GetName() == str("combatWindow"))
                return true;
        }
        return false;
    }
    // Frames until every picture of the window's tree is on the device; false on time-out.
    bool RunUntilPicturesArrive(TWindow& root)
    {
        const auto end = std::chrono::steady_clock::now() + kInventoryLoadTimeOut;
        while (!PicturesArrived(root))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            RunFrames(1);
        }
        return true;
    }
    static SDL_Window* Screen() { return SDL_GL_GetCurrentWindow(); }
    void Click(const TWindow& window)
    {
        KW50::PushSdlClick(Screen(), MiddleOf(window));
        RunFrames(kInventoryEventFrames);
    }
    std::vector<uint32_t> ReadFrame() { return DrawAndReadScreen(kInventoryScreenWidth, kInventoryScreenHeight); }
    static int32_t ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const TRect& rect)
    {
        int32_t changed = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
            {
                const auto at = static_cast<size_t>(y * kInventoryScreenWidth + x);
                changed += a[at] != b[at] ? 1 : 0;
            }
        return changed;
    }
    // The bar's filled length: the pixels of its middle row in the fill's green.
    static int32_t GreenLength(const std::vector<uint32_t>& frame, const TRect& bar)
    {
        const int32_t y = (bar.top + bar.bottom) / 2;
        int32_t length = 0;
        for (int32_t x = bar.left; x < bar.right; ++x)
        {
            const uint32_t pixel = frame[static_cast<size_t>(y * kInventoryScreenWidth + x)];
            const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
            const int32_t green = static_cast<int32_t>((pixel >> 8) & 0xFF);
            const int32_t blue = static_cast<int32_t>(pixel & 0xFF);
            length += green > red + 60 && green > blue + 60 ? 1 : 0;
        }
        return length;
    }

    std::optional<ScopedCurrentFolder> m_repository;
    GameConfig gameConfig;
    Game game{gameConfig, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    FarmSiteCampaign campaign{game, kInventorySoldiers, 0, kInventoryAliens, false};
    CGroundCombat combat;
    GroundCombatInterface* m_savedGroundCombat = nullptr;
    int32_t m_savedHints = 0;
};

TEST_F(BattleInventoryGlTest, AGroundItemDraggedIntoAHandIsShownWithThePointsLeftAndHeldByTheUnitBackInBattle)
{
    new CConfig();
    new CGame();
    combat.Start(&campaign.mission, false);
    ASSERT_TRUE(RunUntilLoaded()) << LogText();
    CCombatWindow* window = CCombatWindow::GetInstance();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->deploymentPhase, 0) << "the carrack's squad starts on the map";
    CPlayerControl* player = CPlayerControl::GetInstance();
    ASSERT_NE(player, nullptr);
    auto* unit = dynamic_cast<ICharacter*>(player->selectedUnit);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->soldier, nullptr);
    ASSERT_EQ(unit->handItems[kSecondHandSlot], nullptr) << "a pistol leaves the second hand free";
    const int32_t handCost = static_cast<int32_t>(CConfig::GetInstance()->handDragAP);
    ASSERT_GT(handCost, 0);

    // A pistol lies where the soldier stands.
    std::vector<IItem*>& lying = window->battleMap->GetCell(unit->level, unit->tile.y, unit->tile.x).items;
    ASSERT_TRUE(lying.empty());
    const std::shared_ptr<Equipable> pistol = game.GetWeapon(str(kGroundPistol));
    ASSERT_NE(pistol, nullptr);
    IItem* ground = window->CreateBattleItem(pistol.get());
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(ground->PlaceOnGround(unit->level, unit->tile));

    // The display's inventory button's command opens the screen for the selected soldier.
    ASSERT_EQ(std::string(m_manager->GetTopModal()->GetName().CStr()), "combatWindow") << LogText();
    const TWindow* button = FindInTopModal("soldier_inv");
    ASSERT_NE(button, nullptr);
    Click(*button);
    SoldierEquipView* view = CastToSoldierEquipView(window->FindChild(str("sequipview"), TWindow::kUnlimitedDepth));
    ASSERT_NE(view, nullptr) << LogText();
    EXPECT_EQ(view->GetSelectedSoldier(), unit->soldier);
    EXPECT_EQ(window->frozen, 1);
    const TWindow* item = view->FindChild(str(kGroundPistolSource), TWindow::kUnlimitedDepth);
    ASSERT_NE(item, nullptr) << "the ground shows the pistol";
    TWindow* hand = view->FindChild(str(kSecondHand), TWindow::kUnlimitedDepth);
    ASSERT_NE(hand, nullptr);
    auto* points = dynamic_cast<ProgressBar*>(view->FindChild(str("apafterpen"), TWindow::kUnlimitedDepth));
    ASSERT_NE(points, nullptr);
    // The points the soldier has when the screen opens are his unit's.
    const int32_t pointsBefore = unit->ap;
    EXPECT_EQ(points->GetValue(), pointsBefore);
    ASSERT_GE(pointsBefore, handCost);
    const TRect handRect = hand->GetScreenRectCopy();
    const TRect barRect = points->GetScreenRectCopy();
    ASSERT_TRUE(RunUntilPicturesArrive(*view)) << "the screen's pictures arrive from the loader";
    const std::vector<uint32_t> before = ReadFrame();
    const int32_t barBefore = GreenLength(before, barRect);
    EXPECT_GT(barBefore, 0);

    // Pressed on the ground, carried with the button held, released over the free hand.
    const TPoint from = MiddleOf(*item);
    const TPoint to = MiddleOf(*hand);
    KW50::PushSdlMotion(Screen(), from, false);
    KW50::PushSdlButton(Screen(), from, true);
    RunFrames(kInventoryEventFrames);
    ASSERT_NE(GetGameShell().dragged, nullptr) << "the press picks the pistol up";
    KW50::PushSdlMotion(Screen(), to, true);
    KW50::PushSdlButton(Screen(), to, false);
    RunFrames(kInventoryEventFrames);
    EXPECT_EQ(GetGameShell().dragged, nullptr);
    ASSERT_NE(unit->soldier->carried.hand2, nullptr);
    EXPECT_EQ(unit->soldier->carried.hand2->name, str(kGroundPistol));
    EXPECT_EQ(points->GetValue(), pointsBefore - handCost);

    ASSERT_TRUE(RunUntilPicturesArrive(*view)) << "the hand's picture arrives from the loader";
    const std::vector<uint32_t> after = ReadFrame();
    EXPECT_GT(ChangedPixels(before, after, handRect), kHandPicturePixels) << "the hand shows the pistol";
    const int32_t barAfter = GreenLength(after, barRect);
    EXPECT_LT(barAfter, barBefore) << "the bar of the points left is shorter";
    EXPECT_EQ(unit->ap, pointsBefore) << "nothing is paid before the battle resumes";

    // Back to battle: the unit holds the pistol and has the points left.
    const TWindow* back = view->FindChild(str("backtobattle"), TWindow::kUnlimitedDepth);
    ASSERT_NE(back, nullptr);
    Click(*back);
    EXPECT_EQ(window->FindChild(str("sequipview"), TWindow::kUnlimitedDepth), nullptr);
    EXPECT_EQ(window->frozen, 0);
    EXPECT_EQ(unit->ap, pointsBefore - handCost);
    const auto* held = dynamic_cast<const CWeapon*>(unit->handItems[kSecondHandSlot]);
    ASSERT_NE(held, nullptr) << "the unit's second hand holds the battle's pistol";
    EXPECT_EQ(held->GetName(), str(kGroundPistol));
    EXPECT_TRUE(window->battleMap->GetCell(unit->level, unit->tile.y, unit->tile.x).items.empty())
        << "the pistol left the ground";
}

// The item of the screen whose name ends with the item's name (a belt, backpack or ground item), or null.
const TWindow* FindItemOf(const TWindow& root, const std::string& itemName)
{
    const std::string name = root.GetName().CStr();
    if (name.size() > itemName.size() && name.compare(name.size() - itemName.size(), itemName.size(), itemName) == 0)
        return &root;
    for (const TWindow* child : root.GetChildren())
        if (const TWindow* found = FindItemOf(*child, itemName))
            return found;
    return nullptr;
}

// A quick battle's squad comes from its level set-up file, not from the craft: the inventory key opens the
// screen on the selected soldier with the kit the file gives him, as it does for a campaign soldier.
TEST_F(BattleInventoryGlTest, TheInventoryKeyShowsAQuickBattleSoldierWithHisKit)
{
    game.LoadArmours();
    // The inventory key as the bundled configuration binds it.
    struct KeptBindings
    {
        KeyBindingTable saved = GetGameConfig().keyBindings;
        ~KeptBindings() { GetGameConfig().keyBindings = saved; }
    } kept;
    GetGameConfig().keyBindings[FindHotkeyFunction(str("GCInventory"))] = HotkeyBinding{'I', false, false, false};
    g_quickBattle = true;
    new CConfig();
    new CGame();
    combat.Start(&campaign.mission, false);
    ASSERT_TRUE(RunUntilLoaded()) << LogText();
    CCombatWindow* window = CCombatWindow::GetInstance();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->levelSetupPresent, 1) << "the quick battle's set-up file was read";
    CPlayerControl* player = CPlayerControl::GetInstance();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->characters.size(), 2u) << "the file's two soldiers, none of the craft's";
    auto* unit = dynamic_cast<ICharacter*>(player->selectedUnit);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(std::string(unit->name.CStr()), "Ilse Marten");
    ASSERT_NE(unit->soldier, nullptr) << "the battle made him a record of his kit";

    ASSERT_EQ(std::string(m_manager->GetTopModal()->GetName().CStr()), "combatWindow") << LogText();
    // The player clicks his soldier on the battlefield, then presses the key.
    window->CenterOnTile(unit->tile, unit->level);
    std::optional<TPoint> onUnit;
    for (int32_t y = 0; y < kInventoryMapBottom && !onUnit; y += 4)
        for (int32_t x = 0; x < kInventoryScreenWidth && !onUnit; x += 4)
        {
            const TPoint at(x, y);
            TPoint tile;
            int32_t level = -1;
            if (window->ScreenToTile(false, at, tile, level) && tile == unit->tile && level == unit->level)
                onUnit = at;
        }
    ASSERT_TRUE(onUnit.has_value()) << "the soldier's tile is on the screen";
    KW50::PushSdlClick(Screen(), *onUnit);
    RunFrames(kInventoryEventFrames);
    ASSERT_EQ(player->selectedUnit, unit);
    KW50::PushSdlKey(Screen(), SDLK_i, SDL_SCANCODE_I, "i");
    RunFrames(kInventoryEventFrames);
    SoldierEquipView* view = CastToSoldierEquipView(window->FindChild(str("sequipview"), TWindow::kUnlimitedDepth));
    ASSERT_NE(view, nullptr) << "the key opens the screen\n" << LogText();
    ASSERT_NE(unit->soldier, nullptr);
    EXPECT_EQ(view->GetSelectedSoldier(), unit->soldier);
    EXPECT_EQ(view->GetSoldierCount(), 2) << "the screen lists the battle's squad";
    const TWindow* none = view->FindChild(str("noVehicles"), TWindow::kUnlimitedDepth);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->IsShown()) << "no \"No soldier selected\"";
    const auto* name = dynamic_cast<const KW50::TText*>(view->FindChild(str("soldiername"), TWindow::kUnlimitedDepth));
    ASSERT_NE(name, nullptr);
    EXPECT_NE(std::string(name->GetText().CStr()).find("Ilse Marten"), std::string::npos) << name->GetText().CStr();
    // His rifle in hand, the file's clip and grenade on his belt, a spare clip in his backpack.
    ASSERT_NE(unit->soldier->carried.hand1, nullptr);
    EXPECT_EQ(std::string(unit->soldier->carried.hand1->name.CStr()), "weapon.rifle");
    for (const char* item : {":ammo.ballistic.rifle", ":weapon.grenade.frag"})
        EXPECT_NE(FindItemOf(*view, item), nullptr) << item << " is shown";
    EXPECT_EQ(unit->soldier->carried.belt.size(), 2u);
    EXPECT_EQ(unit->soldier->carried.backpack.size(), 1u);

    // Escape leads back to the battle.
    KW50::PushSdlKey(Screen(), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    RunFrames(kInventoryEventFrames);
    EXPECT_EQ(window->FindChild(str("sequipview"), TWindow::kUnlimitedDepth), nullptr);
    EXPECT_EQ(window->frozen, 0);
}

} // namespace
} // namespace BattleInventoryGlTestFile
} // namespace Skarvelans
