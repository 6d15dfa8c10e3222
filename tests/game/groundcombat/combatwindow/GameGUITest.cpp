/*
 * Checks what the battle display shows for a given side, without the bundled layout. BuildHud
 * makes a window of a fitting type for the names the display looks for, and Squad fills the
 * player's side; a test then changes a unit, the map or the cache, calls the display and reads
 * flags, texts, positions and bar values back by name. The lookups go through the display's own
 * cache, so BuildHud has to come first, and a window added later is found only once the cache is
 * filled again or told of it.
 */
#include "engine/foundation/TColor.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/model/Ammo.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace GameGUITestFile
{
namespace
{

using KW50::str;
using KW50::TButton;
using KW50::TText;
using KW50::TWindow;

// The display's size in the tests and where its background begins.
constexpr int32_t kHudWidth = 800;
constexpr int32_t kHudHeight = 160;
constexpr int32_t kBackgroundTop = 40;
// The background fills y 40 to 160, so its height is 120, and a raised unit button has its top at
// 40 - 30 = 10.
constexpr int32_t kUnitButtonHeight = 30;

// The window kind the display needs under a name, made as the bundled layout makes it.
TWindow* MakeHudWindow(const std::string& name)
{
    // Names are matched by parts and the first match wins, so the order of the tests counts:
    // moralevalue_limiter holds both limiter and value and must become a plain window, not a text.
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    auto text = [](TText* window) {
        window->Setup(str(), 120, 16, 0, str(TText::kDefaultFontName), 12, KW50::TColor(1.0f, 1.0f, 1.0f, 1.0f));
        return window;
    };
    if (name == "gui_background")
        return new KW50::TImage;
    if (has("_img_") || has("limiter") || has("toggle_") || name == "soldierinfobg" || name == "ap_reserve_slider" ||
        name == "grenadeselector_tile" || name == "bleedingWoundsIcon")
        return new TWindow;
    if (has("bar"))
    {
        auto* bar = new ProgressBar;
        bar->SetMinimum(0);
        return bar;
    }
    if (has("timer") || has("counter") || has("_text") || name == "selected_grenade_name")
        return text(new ScalingText);
    if (has("_number") || has("value") || name == "soldiername" || has("_txt") || has("_aps") || has("clip_size"))
        return text(new TText);
    if (has("image") || has("Image") || name == "soldierflag")
        return new NonUniformScaledImage;
    return new TButton;
}

// The selected-unit panel's side: the real reserve clearing of the combat window.
class PanelWindow : public RecordingGroundCombatWindow
{
public:
    // Goes past the recording base to the combat window's own code, since the fallback test at the
    // end expects reserveMode and reservedAP to become 0.
    void ClearReserve() override { CCombatWindow::ClearReserve(); }
};

// A display built from every name it looks for (but those the test leaves out), each window of the kind
// the display needs, under a modal root: a background from y = 40 over the whole width, the unit buttons
// standing on it. The player's side has the soldiers and vehicles the test gives it, on a map of two
// levels, with the weapons of the player-side tests and a campaign that knows the rifle's clip.
class GameGUITest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        WriteAsset("weapons_hud.xml", kPlayerSideWeapons);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_hud.xml");
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->handsFreeingAP = 6;
        window.battleMap = std::make_unique<CBattleMap>(12, 10, &window);
        window.battleMap->AddLevel();
        window.battleMap->AddLevel();
        auto clip = std::make_shared<Ammo>();
        clip->name = "clip.rifle";
        clip->kind = Equipable::kAmmo;
        // The list belongs to the shell, not to the fixture. TearDown takes the last entry off
        // again, so a test that adds ammo must remove its own before that.
        GetGameShell().game.ammos.push_back(clip);
        side.combatWindow = &window;
        for (SideSoldier* soldier : {&ana, &ben, &cay})
        {
            soldier->stats.hitPoints = 50;
            soldier->Hold(1, "weapon.rifle");
        }
        tank.Mount(0, "weapon.cannon");
    }
    void TearDown() override
    {
        GetGameShell().game.ammos.pop_back();
        window.battleMap.reset();
        config.reset();
        weapons.reset();
        ModWorldTest::TearDown();
    }

    // Builds the display without the names given; the squad of the test is the side's roster.
    void BuildHud(const std::vector<std::string>& leftOut = {})
    {
        hud = new CGameGUI;
        hud->SetSize(kHudWidth, kHudHeight);
        root.AddChild(hud, false);
        // The unit buttons stand in one row, 38 wide and 40 apart, in the order their names come:
        // the first at x 0, the second at 40.
        int32_t unitX = 0;
        for (const str& name : CGameGUI::CachedWindowNames())
        {
            const std::string plain = name.CStr();
            if (std::find(leftOut.begin(), leftOut.end(), plain) != leftOut.end())
                continue;
            TWindow* child = MakeHudWindow(plain);
            child->SetName(name);
            child->SetSize(40, 20);
            // Picks out the slot buttons: soldier1 passes, soldier1_hpbar fails on its type and
            // its underscore, and soldiername fails on its type.
            const bool unitButton = dynamic_cast<TButton*>(child) &&
                                    (plain.rfind("soldier", 0) == 0 || plain.rfind("vehicle", 0) == 0) &&
                                    plain.find('_') == std::string::npos;
            if (plain == "gui_background")
            {
                child->SetPosition(0, kBackgroundTop);
                child->SetSize(kHudWidth, kHudHeight - kBackgroundTop);
            }
            else if (unitButton)
            {
                child->SetPosition(unitX, kBackgroundTop - kUnitButtonHeight);
                child->SetSize(38, kUnitButtonHeight);
                unitX += 40;
            }
            hud->AddChild(child, false);
        }
        // As the battle screen's script leaves them: the background at the back, under every other window.
        if (TWindow* background = hud->FindChild(str("gui_background"), 1))
            background->Reorder(TWindow::kReorderToBack);
        // Comes last, when the children are in place: Window and the helpers built on it read this
        // cache, not the tree. The search for the background above goes through the tree because
        // the cache is not filled yet.
        hud->CacheChildWindows();
    }
    // The units list holds the soldiers first and then the vehicles, and its front becomes the
    // selected unit: the first soldier, or the first vehicle when there are no soldiers, or null
    // for an empty side.
    void Squad(std::vector<ICharacter*> soldiers, std::vector<ICombatObject*> vehicles = {})
    {
        side.characters = soldiers;
        side.vehicles = vehicles;
        side.units.assign(soldiers.begin(), soldiers.end());
        side.units.insert(side.units.end(), vehicles.begin(), vehicles.end());
        side.selectedUnit = side.units.empty() ? nullptr : side.units.front();
    }

    // Null for a name the cache lacks. Visible, Enabled and Text use the answer unchecked, so they
    // need a name that was built, and Text one whose window is a TText.
    TWindow* Window(const std::string& name) const { return hud->GetCachedWindow(str(name.c_str())); }
    template <class T>
    T* As(const std::string& name) const
    {
        return dynamic_cast<T*>(Window(name));
    }
    bool Visible(const std::string& name) const { return (Window(name)->GetFlags() & TWindow::kFlagVisible) != 0; }
    bool Enabled(const std::string& name) const { return (Window(name)->GetFlags() & TWindow::kFlagShown) != 0; }
    std::string Text(const std::string& name) const { return As<TText>(name)->GetText().CStr(); }
    // The place of a window in its parent's list: drawn later, on top, the smaller it is.
    static int32_t DrawOrder(const TWindow* window)
    {
        int32_t index = 0;
        for (const TWindow* child : window->GetParent()->GetChildren())
        {
            if (child == window)
                return index;
            ++index;
        }
        return -1;
    }

    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<CConfig> config;
    // Members are destroyed from the bottom up: the units go first, then root with the display,
    // then the side and the combat window. Keep the window above the units, as they take its
    // address when they are made.
    PanelWindow window;
    CGroundCombat combat;
    RecordingPlayerControl side;
    // Owns the display.
    HudRoot root;
    CGameGUI* hud = nullptr;
    SideSoldier ana{&window, 1, 1};
    SideSoldier ben{&window, 2, 1};
    SideSoldier cay{&window, 3, 1};
    SideVehicle tank{&window, 1, 6};
};

TEST_F(GameGUITest, ALayoutWithoutBackgroundClaimsNoClickMovesNoButtonAndHasNoHeight)
{
    BuildHud({"gui_background"});
    EXPECT_EQ(Window("gui_background"), nullptr);
    EXPECT_NE(Window("soldier1"), nullptr) << "the other names are cached";
    Squad({&ana, &ben});
    ben.state = ICombatObject::kStateDown;
    const KW50::TRect before = Window("soldier2")->GetRect();
    hud->Update();

    EXPECT_EQ(hud->GetBackgroundHeight(), 0);
    // The point lies where the background would be, at y 40 to 160, so it is the missing
    // background that makes the display refuse it.
    EXPECT_FALSE(hud->OnMouseDown(KW50::TPoint(5, 100)));
    EXPECT_FALSE(hud->OnMouseEvent(KW50::TPoint(5, 100), 0));
    EXPECT_EQ(Window("soldier2")->GetRect().top, before.top);
    EXPECT_FALSE(Enabled("soldier2")) << "an out unit's button is disabled all the same";
}

TEST_F(GameGUITest, TheStripShowsTheRosterSinksUnitsOutOfActionAndRaisesThemAgain)
{
    BuildHud();
    Squad({&ana, &ben, &cay}, {&tank});
    EXPECT_EQ(hud->GetBackgroundHeight(), kHudHeight - kBackgroundTop);
    hud->Update();
    // Goes over each slot, not just the filled ones: slots 1 to 3 show their five parts and those
    // past them show none.
    for (int32_t n = 1; n <= CGameGUI::kSoldierSlotCount; ++n)
    {
        const std::string slot = "soldier" + std::to_string(n);
        for (const std::string& part : {slot, slot + "_number", slot + "_hpbar", slot + "_apbar", slot + "_moralebar"})
            EXPECT_EQ(Visible(part), n <= 3) << part;
    }
    EXPECT_FALSE(Visible("vehicle2"));
    EXPECT_EQ(As<ProgressBar>("soldier1_apbar")->GetValue(), 60);

    // Ben falls: his button sinks behind the background, leaving two pixels, and cannot be pressed.
    As<TButton>("soldier2")->SetToggleState(true);
    ben.state = ICombatObject::kStateDown;
    tank.state = ICombatObject::kStateDown;
    hud->Update();
    for (const char* slot : {"soldier2", "vehicle1"})
    {
        EXPECT_EQ(Window(slot)->GetRect().top, kBackgroundTop - CGameGUI::kSunkButtonEdge) << slot;
        EXPECT_FALSE(Enabled(slot)) << slot;
        EXPECT_GT(DrawOrder(Window(slot)), DrawOrder(Window("gui_background"))) << slot << " is drawn under it";
        EXPECT_FALSE(Visible(std::string(slot) + "_number")) << slot;
        EXPECT_FALSE(Visible(std::string(slot) + "_hpbar")) << slot;
    }
    EXPECT_FALSE(As<TButton>("soldier2")->IsToggled());

    // Ben gets up again; a destroyed vehicle stays down.
    ben.state = ICombatObject::kStateIdle;
    // Both units get the same idle state back, so the different outcome below comes from one being
    // a soldier and the other a vehicle.
    tank.state = ICombatObject::kStateIdle;
    hud->Update();
    EXPECT_EQ(Window("soldier2")->GetRect().top, kBackgroundTop - kUnitButtonHeight);
    EXPECT_TRUE(Enabled("soldier2"));
    EXPECT_EQ(Window("vehicle1")->GetRect().top, kBackgroundTop - CGameGUI::kSunkButtonEdge);
}

TEST_F(GameGUITest, LevelButtonsFollowTheMapAndTheViewedLevelAndAWrongKindIsSkipped)
{
    BuildHud({"camerazoomlevel_1"});
    // A layout fault: a level button that is no button.
    auto* odd = new TWindow;
    odd->SetName("camerazoomlevel_1");
    hud->AddChild(odd, false);
    hud->CacheChildWindows();
    window.battleMap->AddLevel();
    window.battleMap->AddLevel();
    // The map now has four levels, 0 to 3. With level 2 viewed, buttons 0 to 2 are toggled on, 3
    // is off but can be used, and 4 and 5 are disabled for want of a level.
    window.viewedLevel = 2;
    Squad({&ana});
    hud->Update();
    for (int32_t level : {0, 2, 3, 4, 5})
    {
        const std::string name = "camerazoomlevel_" + std::to_string(level);
        EXPECT_EQ(As<TButton>(name)->IsToggled(), level <= 2) << name;
        EXPECT_EQ(Enabled(name), level < 4) << name;
    }
    // The typed lookup gives null for the wrong type while the plain one still finds the window,
    // so Update can pass over it.
    EXPECT_EQ(hud->GetCachedWindowAs<TButton>(str("camerazoomlevel_1")), nullptr);
    EXPECT_EQ(hud->GetCachedWindowAs<TWindow>(str("camerazoomlevel_1")), odd);
}

// The panel asks for its windows by the same name objects every frame: an answer given once must not
// outlive a change of the cache under that name.
TEST_F(GameGUITest, ANameAskedForAgainFindsWhatTheCacheHoldsNowAfterEveryChange)
{
    BuildHud({"crouch"});
    const str crouch("crouch");
    const str hpbar("hpbar");
    TWindow* const bar = Window("hpbar");
    ASSERT_NE(bar, nullptr);
    auto* other = new TWindow;
    other->SetName("crouch");
    hud->AddChild(other, false);
    struct tStep
    {
        const char* what;
        std::function<void()> change;
        TWindow* crouchAfter;
        TWindow* hpbarAfter;
    };
    // The steps build on each other, so each row gives the state after the changes so far. Filling
    // the cache again goes by the children's real names: hpbar returns to its own window, and
    // crouch finds the child added above.
    const tStep steps[] = {
        {"nothing changed", [] {}, nullptr, bar},
        {"a missing name comes in", [&] { hud->SetCachedWindow(crouch, other); }, other, bar},
        {"a name is pointed at another window", [&] { hud->SetCachedWindow(hpbar, other); }, other, other},
        {"a name goes out", [&] { hud->SetCachedWindow(crouch, nullptr); }, nullptr, other},
        {"the cache is filled again", [&] { hud->CacheChildWindows(); }, other, bar},
    };
    for (const tStep& step : steps)
    {
        step.change();
        // Twice each: the second answer may come from what the first lookup kept.
        for (int32_t ask = 0; ask < 2; ++ask)
        {
            EXPECT_EQ(hud->GetCachedWindow(crouch), step.crouchAfter) << step.what;
            EXPECT_EQ(hud->GetCachedWindow(hpbar), step.hpbarAfter) << step.what;
            EXPECT_EQ(hud->GetCachedWindow(str("hpbar")), step.hpbarAfter) << step.what;
        }
    }
}

TEST_F(GameGUITest, MoraleAboveTheCeilingFillsTheBar)
{
    BuildHud();
    Squad({&ana});
    // 100 and the bonus of 20 make 120, which is both the value and the maximum, so the bar is
    // full but not beyond its end.
    ana.morale = 100;
    ana.moraleBonus = 20;
    hud->Update();
    const auto* bar = As<ProgressBar>("soldier1_moralebar");
    EXPECT_EQ(bar->GetMaximum(), 120);
    EXPECT_EQ(bar->GetValue(), 120);
}

TEST_F(GameGUITest, NothingIsRefreshedWhileTheBattleLoads)
{
    BuildHud();
    Squad({&ana});
    // A squad of one hides slot 5, so its staying visible shows that Update did nothing. The last
    // lines clear the flag and see the slot go, which proves the flag was the cause.
    window.loadingInBackground.store(true);
    hud->Update();
    hud->UpdateSoldierPanel(&ana);
    EXPECT_TRUE(Visible("soldier5")) << "the strip was left as the layout made it";
    EXPECT_EQ(Text("hpvalue"), "");
    window.loadingInBackground.store(false);
    hud->Update();
    EXPECT_FALSE(Visible("soldier5"));
}

TEST_F(GameGUITest, ThePanelShowsHitPointsNotBelowZeroAndMoraleUpToItsCeiling)
{
    BuildHud();
    Squad({&ana});
    struct Case
    {
        int32_t hitPoints;
        int32_t morale;
        const char* hpText;
        int32_t split;
        const char* moraleText;
        bool limiter;
    };
    // Hit points stop at 0, so -7 reads the same as 0. Morale of 100 is shown as 99/99 with the
    // limiter, while 99 reads 99/100 without it: the two cases stand on either side of the change.
    for (const Case& c : {Case{0, 100, "0/50", 0, "99/99", true}, Case{-7, 99, "0/50", 0, "99/100", false},
                          Case{30, 60, "30/50", 30, "60/100", false}})
    {
        ana.hitPoints = c.hitPoints;
        ana.morale = c.morale;
        hud->UpdateSoldierPanel(&ana);
        EXPECT_EQ(Text("hpvalue"), c.hpText) << c.hitPoints;
        EXPECT_EQ(As<ProgressBar>("hpbar")->GetSplitValue(), c.split) << c.hitPoints;
        EXPECT_EQ(Text("moralevalue"), c.moraleText) << c.morale;
        EXPECT_EQ(Visible("moralevalue_limiter"), c.limiter) << c.morale;
    }
}

TEST_F(GameGUITest, LongNamesAreDrawnSmaller)
{
    BuildHud();
    Squad({&ana});
    // The lengths sit on both sides of each step: 21 letters at full size, 22 and 26 at 0.9, 27 at
    // 0.8.
    for (const auto& [length, scale] : std::vector<std::pair<int, float>>{{21, 1.0f}, {22, 0.9f}, {26, 0.9f}, {27, 0.8f}})
    {
        ana.name = str(std::string(static_cast<size_t>(length), 'a').c_str());
        hud->UpdateSoldierPanel(&ana);
        EXPECT_FLOAT_EQ(As<TText>("soldiername")->GetDrawScale(), scale) << length;
        EXPECT_EQ(Text("soldiername").size(), static_cast<size_t>(length));
    }
}

TEST_F(GameGUITest, TheQuickThrowCounterShowsTheChosenThrowable)
{
    BuildHud();
    Squad({&ana});
    // Lives only as long as the test body, while ana belongs to the fixture, so the pointer is
    // cleared again at the end.
    Soldier record;
    ana.soldier = &record;
    auto grenade = std::make_shared<Equipable>();
    grenade->name = "weapon.grenade.frag";
    grenade->kind = Equipable::kGrenade;
    // At night a flare is always at hand; sorted by name it comes before the frag grenade.
    window.battleMap->night = 1;
    struct Case
    {
        int32_t frags;
        int32_t chosen;
        const char* counter;
    };
    // The list is the flare at 0, then the frags at 1 if there are some. The flare reads Infinity,
    // two frags read 2, and index 5 is past the list, so the counter hides while the selector
    // button stays enabled.
    for (const Case& c : {Case{0, 0, "Infinity"}, Case{2, 0, "Infinity"}, Case{2, 1, "2"}, Case{2, 5, nullptr}})
    {
        record.carried.belt.clear();
        for (int32_t i = 0; i < c.frags; ++i)
            record.carried.belt.push_back({i, 0, grenade});
        ana.selectedThrowable = c.chosen;
        hud->UpdateSoldierPanel(&ana);
        EXPECT_TRUE(Enabled("grenade_selector"));
        EXPECT_EQ(Visible("grenade_counter"), c.counter != nullptr) << c.frags << " " << c.chosen;
        if (c.counter)
        {
            EXPECT_EQ(Text("grenade_counter"), c.counter) << c.frags << " " << c.chosen;
        }
    }

    // With the selector open, every throwable is listed even when the chosen index is past them.
    Window("grenadeselector_tile")->SetFlags(Window("grenadeselector_tile")->GetFlags() | TWindow::kFlagShownBits);
    // Two frags and the chosen index 5 are left over from the last case. Here the flare counts as
    // 1, though the quick counter calls it Infinity.
    hud->UpdateSoldierPanel(&ana);
    EXPECT_EQ(Text("grenade1_counter"), "1");
    EXPECT_EQ(Text("grenade2_counter"), "2");
    for (int32_t i = 1; i <= CGameGUI::kGrenadeEntryCount; ++i)
        EXPECT_EQ(Enabled("grenade_select" + std::to_string(i)), i <= 2) << i;
    EXPECT_FALSE(Enabled("primary_wep")) << "the weapons wait while the selector is open";
    EXPECT_EQ(Text("full_hands_text"), "GcGUI.GrenadeSelector.HandsFull");
    ana.soldier = nullptr;
}

TEST_F(GameGUITest, ASoldierMakingAThrowReadyShowsTheSpareClipsOfTheRifleInHand)
{
    BuildHud();
    Squad({&ana});
    Soldier record;
    ana.soldier = &record;
    auto clip = std::make_shared<Equipable>();
    clip->name = "clip.rifle";
    clip->kind = Equipable::kAmmo;
    // Both entries share one clip object, yet they count as two spares. The name is that of the
    // clip SetUp gave the campaign.
    record.carried.belt = {{0, 0, clip}, {1, 0, clip}};
    ana.throwMode = 1;
    ana.selectedThrowable = 0;
    hud->UpdateSoldierPanel(&ana);
    EXPECT_EQ(Text("ammo_counter"), "2");
    EXPECT_TRUE(Enabled("weapon_reload"));
    EXPECT_TRUE(Visible("ammo_image"));

    record.carried.belt.clear();
    hud->UpdateSoldierPanel(&ana);
    EXPECT_EQ(Text("ammo_counter"), "0");
    EXPECT_FALSE(Enabled("weapon_reload"));
    ana.soldier = nullptr;
}

TEST_F(GameGUITest, AVehicleShowsNoMoraleAndTheWideWeaponButton)
{
    BuildHud();
    Squad({&ana}, {&tank});
    // A soldier with a one-handed rifle had the two narrow buttons.
    hud->UpdateSoldierPanel(&ana);
    // The swap is made in the cache, not in the tree: for this soldier primary_wep leads to the
    // window called first_weapon. FindChild goes by real names and so shows it.
    EXPECT_EQ(Window("primary_wep"), hud->FindChild(str("first_weapon"), TWindow::kUnlimitedDepth));
    hud->UpdateSoldierPanel(&tank);
    EXPECT_EQ(Text("moralevalue"), "GcGUI.Labels.NotAvailable");
    EXPECT_EQ(As<ProgressBar>("moralebar")->GetMaximum(), 1);
    EXPECT_EQ(As<ProgressBar>("moralebar")->GetValue(), 0);
    EXPECT_EQ(Window("primary_wep")->GetName(), str("primary_wep"));
    EXPECT_TRUE(Enabled("primary_wep"));
    EXPECT_FALSE(Enabled("first_weapon"));
    EXPECT_FALSE(Enabled("secondary_wep"));
    EXPECT_FALSE(Visible("soldierImage"));
    EXPECT_TRUE(Visible("vehicleImage"));
    EXPECT_FALSE(Enabled("crouch"));
    EXPECT_TRUE(hud->handsRefreshPending);
}

TEST_F(GameGUITest, TheReservePanelOffersWhatTheWeaponFiresAndWhatTheUnitCanAfford)
{
    BuildHud();
    Squad({&ana});
    struct Case
    {
        const char* weapon;
        int32_t ap;
        std::vector<bool> enabled; // snap, normal, aimed, auto
        std::vector<std::string> costs;
    };
    // With 16 points the rifle's 10 and 15 can be paid but 20 and 30 cannot, yet their costs stay
    // on show. A dash marks a way of firing the weapon lacks: the pistol has no aimed or auto
    // shot, the minigun only auto.
    for (const Case& c : {Case{"weapon.rifle", 60, {true, true, true, true}, {"10", "15", "20", "30"}},
                          Case{"weapon.rifle", 16, {true, true, false, false}, {"10", "15", "20", "30"}},
                          Case{"weapon.pistol", 60, {true, true, false, false}, {"8", "12", "-", "-"}},
                          Case{"weapon.minigun", 60, {false, false, false, true}, {"-", "-", "-", "40"}}})
    {
        ana.Hold(1, c.weapon);
        ana.ap = c.ap;
        hud->UpdateReservePanel(&ana);
        const char* buttons[] = {"snap_reserve", "normal_reserve", "aimed_reserve", "auto_reserve"};
        const char* costs[] = {"snap_reserve_aps", "normal_reserve_aps", "aimed_reserve_aps", "burst_reserve_aps"};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Enabled(buttons[i]), c.enabled[i]) << c.weapon << " " << c.ap << " " << buttons[i];
            EXPECT_EQ(Text(costs[i]), c.costs[i]) << c.weapon << " " << costs[i];
        }
    }
}

TEST_F(GameGUITest, AReserveTheUnitCanNoLongerAffordFallsBackToNone)
{
    BuildHud();
    Squad({&ana});
    // BuildHud gives these buttons no place of their own, so they need different heights for the
    // slider's position to tell them apart.
    Window("no_reserve")->SetPosition(500, 50);
    Window("normal_reserve")->SetPosition(500, 90);
    ana.reserveMode = 2;
    ana.reservedAP = 15;
    hud->UpdateReservePanel(&ana);
    EXPECT_EQ(Window("ap_reserve_slider")->GetRect().top, 90) << "the slider marks the chosen reserve";
    EXPECT_EQ(As<ProgressBar>("apbar")->GetSplitValue(), 15);

    // 12 is below the 15 held back. A snap shot at 10 would still fit, but the reserve drops to
    // none, not to the next cheaper one.
    ana.ap = 12;
    hud->UpdateReservePanel(&ana);
    EXPECT_EQ(ana.reserveMode, 0);
    EXPECT_EQ(ana.reservedAP, 0);
    EXPECT_EQ(Window("ap_reserve_slider")->GetRect().top, 50);
    EXPECT_EQ(As<ProgressBar>("apbar")->GetSplitValue(), 0);
}

} // namespace
} // namespace GameGUITestFile
} // namespace Skarvelans
