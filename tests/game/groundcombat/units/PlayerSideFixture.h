#pragma once

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TWindow.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/shell/KeyboardMessage.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/units/VehicleDriveFixture.h"
#include "tests/support/RepositoryPath.h"

#include <tinyxml.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// The weapons of the player-side tests: a rifle of three single-shot steps and bursts, a pistol of two
// steps without bursts, a minigun that only fires bursts, a frag grenade, a knife, a medkit of negative
// damage, and a vehicle cannon of two steps and bursts.
inline constexpr const char* kPlayerSideWeapons = R"(<Weapons>
  <Weapon name="weapon.rifle">
    <props range="20" hands="1" clipSize="20"/>
    <SingleShot><Set1 ap="10" accuracy="40"/><Set2 ap="15" accuracy="60"/><Set3 ap="20" accuracy="80"/></SingleShot>
    <BurstFire ap="30" accuracy="30" shotCount="3"/>
    <Ammos><Ammo name="clip.rifle" damage="30"/></Ammos>
  </Weapon>
  <Weapon name="weapon.pistol">
    <props range="12" hands="1" clipSize="12"/>
    <SingleShot><Set1 ap="8" accuracy="40"/><Set2 ap="12" accuracy="60"/></SingleShot>
    <Ammos><Ammo name="clip.pistol" damage="20"/></Ammos>
  </Weapon>
  <Weapon name="weapon.minigun">
    <props range="15" hands="2" clipSize="100"/>
    <BurstFire ap="40" accuracy="30" shotCount="10"/>
    <Ammos><Ammo name="belt.minigun" damage="20"/></Ammos>
  </Weapon>
  <Weapon name="weapon.grenade.frag" bulletType="grenade">
    <props range="12" hands="1" clipSize="1" isMonoUse="1"/>
    <SingleShot><Set1 ap="25" accuracy="70"/></SingleShot>
    <Ammos><Ammo name="weapon.grenade.frag" damage="50"/></Ammos>
  </Weapon>
  <Weapon name="weapon.knife" bulletType="melee">
    <props range="1" hands="1" clipSize="1" isMelee="1"/>
    <SingleShot><Set1 ap="10" accuracy="80"/></SingleShot>
    <Ammos><Ammo name="weapon.knife" damage="25"/></Ammos>
  </Weapon>
  <Weapon name="weapon.medkit" bulletType="melee">
    <props range="1" hands="1" clipSize="20" isMelee="1"/>
    <SingleShot><Set1 ap="5" accuracy="100"/></SingleShot>
    <Ammos><Ammo name="weapon.medkit" damage="-10"/></Ammos>
  </Weapon>
  <Weapon name="weapon.cannon">
    <props range="25" hands="2" clipSize="30"/>
    <SingleShot><Set1 ap="20" accuracy="50"/><Set2 ap="30" accuracy="70"/></SingleShot>
    <BurstFire ap="45" accuracy="30" shotCount="3"/>
    <Ammos><Ammo name="shell.cannon" damage="60"/></Ammos>
  </Weapon>
</Weapons>)";

// The root of the test HUD's windows: a modal window, so that its children can be shown.
class HudRoot : public KW50::TWindow
{
public:
    HudRoot() { AddFixedFlags(kFlagModal); }
};

// The HUD of the tests: every operation is recorded as "Name(arg, ...)" and the windows the side looks up
// are real windows of the fire-mode images and the grenade selector with its panel, under one root.
class RecordingHud : public CGameGUI
{
public:
    static constexpr const char* kWindowNames[] = {"primary_wep_single_shot_img_active",
                                                   "primary_wep_single_shot_img_inactive",
                                                   "primary_wep_burst_fire_img_active",
                                                   "primary_wep_burst_fire_img_inactive",
                                                   "secondary_wep_single_shot_img_active",
                                                   "secondary_wep_single_shot_img_inactive",
                                                   "secondary_wep_burst_fire_img_active",
                                                   "secondary_wep_burst_fire_img_inactive",
                                                   "grenade_selector",
                                                   "grenadeselector_tile"};

    RecordingHud()
    {
        for (const char* name : kWindowNames)
        {
            auto* window = new KW50::TWindow();
            window->SetName(name);
            root.AddChild(window, false);
            windows[name] = window;
        }
    }
    KW50::TWindow* GetCachedWindow(const KW50::str& name) const override
    {
        auto found = windows.find(name.CStr());
        return found == windows.end() ? nullptr : found->second;
    }
    void HighlightSoldierNumber(int32_t index) override { Record("HighlightSoldierNumber", index); }
    void HighlightVehicleNumber(int32_t index) override { Record("HighlightVehicleNumber", index); }
    void SetCrouchToggle(bool crouched) override { Record("SetCrouchToggle", crouched); }
    void SelectReserveButton(int32_t mode) override { Record("SelectReserveButton", mode); }
    void SetWeaponButtonToggles(bool primary, bool secondary) override
    {
        calls.push_back(std::string("SetWeaponButtonToggles(") + Flag(primary) + ", " + Flag(secondary) +
                        ")");
    }
    void CloseGrenadeSelector() override { calls.push_back("CloseGrenadeSelector()"); }
    void RefreshFireModeButtons(int32_t button, int32_t singleShot) override
    {
        calls.push_back("RefreshFireModeButtons(" + std::to_string(button) + ", " +
                        std::to_string(singleShot) + ")");
    }

    // The fire-mode images of a hand ("primary" or "secondary") that are visible, as their suffixes.
    std::vector<std::string> ShownImages(const std::string& hand) const
    {
        std::vector<std::string> shown;
        for (const char* suffix : {"single_shot_img_active", "single_shot_img_inactive",
                                   "burst_fire_img_active", "burst_fire_img_inactive"})
        {
            if (windows.at(hand + "_wep_" + suffix)->GetFlags() & KW50::TWindow::kFlagVisible)
                shown.push_back(suffix);
        }
        return shown;
    }

    std::vector<std::string> calls;
    // Owns the windows.
    HudRoot root;
    std::map<std::string, KW50::TWindow*> windows;

private:
    static const char* Flag(bool value) { return value ? "true" : "false"; }
    void Record(const char* name, int32_t value)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(value) + ")");
    }
    void Record(const char* name, bool value)
    {
        calls.push_back(std::string(name) + "(" + Flag(value) + ")");
    }
};

// The cursor of the tests: its operations recorded as "Name(arg, ...)".
class RecordingCursor : public CCursorState
{
public:
    void MoveMarkers(int32_t level, const KW50::TPoint& tile) override
    {
        calls.push_back("MoveMarkers(" + std::to_string(level) + ", " + std::to_string(tile.x) + ", " +
                        std::to_string(tile.y) + ")");
    }
    void SetMarkerLevel(int32_t level) override
    {
        calls.push_back("SetMarkerLevel(" + std::to_string(level) + ")");
    }
    void ShowMarkers(bool shown) override
    {
        calls.push_back(std::string("ShowMarkers(") + (shown ? "true" : "false") + ")");
    }
    // A shown crosshair records its proper-target flag, size and attack kind too.
    void ShowCrosshair(bool visible, bool valid, int32_t sizeIndex, int32_t kind) override
    {
        calls.push_back(visible ? "ShowCrosshair(true, " + std::string(valid ? "proper" : "improper") + ", " +
                                      std::to_string(sizeIndex) + ", " + std::to_string(kind) + ")"
                                : std::string("ShowCrosshair(false)"));
    }
    void SetTimeUnits(int32_t cost) override
    {
        calls.push_back("SetTimeUnits(" + std::to_string(cost) + ")");
    }
    // Shots of a burst show as " x n".
    void SetAccuracy(int32_t value, bool, int32_t shots) override
    {
        calls.push_back("SetAccuracy(" + std::to_string(value) +
                        (shots > 0 ? " x " + std::to_string(shots) : std::string()) + ")");
    }
    void SetHealth(int32_t current, int32_t) override
    {
        calls.push_back("SetHealth(" + std::to_string(current) + ")");
    }
    void HideAreaTiles() override
    {
        areaTiles.clear();
        calls.push_back("HideAreaTiles()");
    }
    void DrawTexts(const KW50::TDrawSpec&) override { calls.push_back("DrawTexts()"); }
    void PlaceCrosshair(int32_t level, const KW50::TPoint& tile, bool onObject,
                        const KW50::TPoint& offset) override
    {
        calls.push_back("PlaceCrosshair(" + std::to_string(level) + ", " + std::to_string(tile.x) + ", " +
                        std::to_string(tile.y) + (onObject ? ", " + std::to_string(offset.x) + " " +
                                                                 std::to_string(offset.y)
                                                           : std::string()) +
                        ")");
    }
    void ResetAimDisplay() override { calls.push_back("ResetAimDisplay()"); }
    void ClearTrace() override { calls.push_back("ClearTrace()"); }
    void HideFixedCrosshairs() override { calls.push_back("HideFixedCrosshairs()"); }
    void ShowAccuracyTrace(int32_t, const KW50::TPoint&, const KW50::TPoint&, int32_t range) override
    {
        calls.push_back("ShowAccuracyTrace(" + std::to_string(range) + ")");
    }
    void MarkBlockingCell(int32_t level, const KW50::TPoint& cell) override
    {
        calls.push_back("MarkBlockingCell(" + std::to_string(level) + ", " + std::to_string(cell.x) + ", " +
                        std::to_string(cell.y) + ")");
    }
    void SetHealPreview(int32_t gain, int32_t before, int32_t after) override
    {
        calls.push_back("SetHealPreview(" + std::to_string(gain) + ", " + std::to_string(before) + ", " +
                        std::to_string(after) + ")");
    }
    void MarkAreaTiles(const std::vector<tAreaTile>& tiles) override
    {
        areaTiles = tiles;
        calls.push_back("MarkAreaTiles(" + std::to_string(tiles.size()) + ")");
    }
    bool IsAreaTile(int32_t level, const KW50::TPoint& tile) const override
    {
        for (const tAreaTile& area : areaTiles)
        {
            if (area.level == level && area.tile == tile)
                return true;
        }
        return false;
    }
    int32_t GetCrosshairHeight() const override { return crosshairHeight; }

    std::vector<std::string> calls;
    std::vector<tAreaTile> areaTiles;
    int32_t crosshairHeight = 20;
};

// The battle controller of the tests: the panel refreshes are recorded.
class PanelGroundCombat : public CGroundCombat
{
public:
    void UpdateReservePanel() override { calls.push_back("UpdateReservePanel()"); }
    void UpdateSoldierPanel(ICombatObject*) override { calls.push_back("UpdateSoldierPanel()"); }
    std::vector<std::string> calls;
};

// A soldier of the squad: the real soldier, whose walk cost to any tile the test sets.
class SideSoldier : public CHumanCharacter
{
public:
    SideSoldier(CCombatWindow* window, int32_t x, int32_t y) : CHumanCharacter(window, kSidePlayer)
    {
        tile = KW50::TPoint(x, y);
        ap = maxAP = 60;
        hitPoints = maxHitPoints = 50;
    }
    ~SideSoldier() override
    {
        for (IItem*& item : handItems)
        {
            delete item;
            item = nullptr;
        }
    }
    int32_t GetPathCost(int32_t, const KW50::TPoint&, int32_t& turnAP) override
    {
        turnAP = turnCost;
        return pathCost;
    }
    // A weapon of the tests' table in the hand, owned by the soldier.
    CWeapon* Hold(int32_t hand, const char* name, int32_t rounds = 10)
    {
        delete handItems[static_cast<size_t>(hand)];
        auto* weapon = new CWeapon(KW50::str(name));
        weapon->ammoCount = rounds;
        handItems[static_cast<size_t>(hand)] = weapon;
        return weapon;
    }
    int32_t pathCost = 0;
    int32_t turnCost = 0;
};

// A vehicle of the squad: the real vehicle, placed where the test puts it, with weapons of the tests' table.
class SideVehicle : public DriveTestVehicle
{
public:
    SideVehicle(CCombatWindow* window, int32_t x, int32_t y) : DriveTestVehicle(window, kSidePlayer)
    {
        tile = KW50::TPoint(x, y);
        ap = maxAP = 80;
    }
    void Mount(int32_t slot, const char* name)
    {
        delete weapons[static_cast<size_t>(slot)];
        weapons[static_cast<size_t>(slot)] = new CWeapon(KW50::str(name));
    }
};

// The player's side with a squad of two soldiers and a vehicle on a 12 x 10 map, the HUD, the cursor, the
// battle controller and the mouse of the tests, under the shipped key bindings. Ana stands on (1, 1) with
// a rifle in her primary hand, Ben on (4, 1) with a pistol, the tank on (1, 6) with a cannon and a pistol
// mount. The mouse rests on window point (100, 100), over tile (5, 5).
class PlayerSideTest : public ModWorldTest
{
protected:
    static constexpr KW50::TPoint kMousePoint{100, 100};
    static constexpr KW50::TPoint kMouseTile{5, 5};

    void SetUp() override
    {
        ModWorldTest::SetUp();
        WriteAsset("weapons_side.xml", kPlayerSideWeapons);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_side.xml");
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->kneelingAP = 4;
        config->medkitCost = 5;
        window.battleMap = std::make_unique<CBattleMap>(12, 10, &window);
        window.battleMap->AddLevel();
        keptBindings = GetGameConfig().keyBindings;
        GameConfig shipped;
        TiXmlDocument document(RepositoryPath("assets/gameconfig.xml").string().c_str());
        ASSERT_TRUE(document.LoadFile());
        shipped.Load(document, true);
        GetGameConfig().keyBindings = shipped.keyBindings;

        game.mouseX = kMousePoint.x;
        game.mouseY = kMousePoint.y;
        // The camera puts the middle of the mouse's tile under the mouse.
        const KW50::TVec2 mouseTile = window.battleMap->TileToScreen(0, kMouseTile.x, kMouseTile.y);
        window.cameraX = kMousePoint.x - static_cast<int32_t>(mouseTile.x);
        window.cameraY = kMousePoint.y - static_cast<int32_t>(mouseTile.y);
        auto recordingCursor = std::make_unique<RecordingCursor>();
        cursor = recordingCursor.get();
        side.cursor = std::move(recordingCursor);
        side.combatWindow = &window;
        ana.Hold(1, "weapon.rifle");
        ben.Hold(1, "weapon.pistol");
        tank.Mount(0, "weapon.cannon");
        tank.Mount(1, "weapon.pistol");
        side.units = {&ana, &ben, &tank};
        side.characters = {&ana, &ben};
        side.vehicles = {&tank};
        window.units = side.units;
        window.OccupyUnitTiles();
    }
    void TearDown() override
    {
        GetGameConfig().keyBindings = keptBindings;
        window.movementGrid.reset();
        window.battleMap.reset();
        config.reset();
        weapons.reset();
        ModWorldTest::TearDown();
    }

    // Every recorded call since the last look, then forgets them.
    std::vector<std::string> TakeHudCalls() { return std::exchange(hud.calls, {}); }
    std::vector<std::string> TakeSideCalls() { return std::exchange(side.calls, {}); }
    std::vector<std::string> TakeWindowCalls() { return std::exchange(window.calls, {}); }
    // Puts the camera far off the map, where it shows no unit, so that a move to a unit tells.
    void ParkCamera()
    {
        window.cameraX = kParkedCamera;
        window.cameraY = kParkedCamera;
    }
    bool CameraParked() const { return window.cameraX == kParkedCamera && window.cameraY == kParkedCamera; }
    // The unit's level is viewed and its tile lies at the middle of the window.
    bool CameraShows(const ICombatObject& unit) const
    {
        return window.viewedLevel == unit.level &&
               window.battleMap->ScreenToTile(unit.level, window.ScreenCentre()) == unit.tile;
    }
    static constexpr int32_t kParkedCamera = 100000;
    // A key press of the action's shipped binding, through the side's key handling.
    void Press(const char* action)
    {
        const HotkeyBinding binding =
            GetHotkeyBinding(GetGameConfig().keyBindings, FindHotkeyFunction(action));
        const uint32_t flags = (binding.shift ? CPlayerControl::kKeyShift : 0) |
                               (binding.ctrl ? CPlayerControl::kKeyCtrl : 0) |
                               (binding.alt ? CPlayerControl::kKeyAlt : 0);
        side.OnKeyDown(binding.key, flags);
    }

    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<CConfig> config;
    KeyBindingTable keptBindings;
    RecordingGroundCombatWindow window;
    CGame game;
    RecordingHud hud;
    PanelGroundCombat groundCombat;
    RecordingPlayerControl side;
    RecordingCursor* cursor = nullptr;
    SideSoldier ana{&window, 1, 1};
    SideSoldier ben{&window, 4, 1};
    SideVehicle tank{&window, 1, 6};
};

} // namespace Skarvelans
