/*
 * These tests check how the battle HUD turns the selected unit's weapons, ammunition and roster
 * into window contents. The fixture registers pictures and a weapons table, builds a player side
 * of two soldiers and a vehicle, and leaves the first soldier selected. BuildHud then creates the
 * named windows that the display looks up, caches them and links the fire-mode buttons. A test
 * usually changes what a unit holds, asks the HUD to refresh, and reads text, flags, textures and
 * rectangles back by window name. Changes to a weapon or to the selection are plain field writes,
 * so they reach the windows only through such a refresh or update call.
 */
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/combatwindow/hud/CQuickThrowButton.h"
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"
#include "game/groundcombat/combatwindow/hud/CWeaponButton.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/Ammo.h"
#include "game/model/Weapon.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/shell/GameShell.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/units/VehicleDriveFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace HudHandsTestFile
{
namespace
{

using namespace KW50;

// The weapons of the hand tests, each with its own HUD picture: a rifle of both fire modes, a minigun
// that only bursts, a frag grenade, a single-use rocket tube, a knife and a vehicle cannon.
constexpr const char* kHandWeapons = R"(<Weapons>
  <Weapon name="weapon.rifle">
    <props range="20" hands="1" clipSize="30"/>
    <SingleShot><Set1 ap="10" accuracy="40"/></SingleShot>
    <BurstFire ap="30" accuracy="30" shotCount="3"/>
    <GUIImage name="hud/rifle"/>
    <Ammos><Ammo name="clip.rifle" damage="30"/></Ammos>
  </Weapon>
  <Weapon name="weapon.minigun">
    <props range="15" hands="2" clipSize="100"/>
    <BurstFire ap="40" accuracy="30" shotCount="10"/>
    <GUIImage name="hud/minigun"/>
    <Ammos><Ammo name="belt.minigun" damage="20"/></Ammos>
  </Weapon>
  <Weapon name="weapon.grenade.frag" bulletType="grenade">
    <props range="12" hands="1" clipSize="1" isMonoUse="1"/>
    <SingleShot><Set1 ap="25" accuracy="70"/></SingleShot>
    <GUIImage name="hud/grenade"/>
    <Ammos><Ammo name="weapon.grenade.frag" damage="50"/></Ammos>
  </Weapon>
  <Weapon name="weapon.tube">
    <props range="20" hands="2" clipSize="1" isMonoUse="1"/>
    <SingleShot><Set1 ap="30" accuracy="60"/></SingleShot>
    <GUIImage name="hud/tube"/>
    <Ammos><Ammo name="rocket.tube" damage="90"/></Ammos>
  </Weapon>
  <Weapon name="weapon.knife" bulletType="melee">
    <props range="1" hands="1" clipSize="1" isMelee="1"/>
    <SingleShot><Set1 ap="10" accuracy="80"/></SingleShot>
    <GUIImage name="hud/knife"/>
    <Ammos><Ammo name="weapon.knife" damage="25"/></Ammos>
  </Weapon>
  <Weapon name="weapon.cannon">
    <props range="25" hands="2" clipSize="40"/>
    <SingleShot><Set1 ap="20" accuracy="50"/></SingleShot>
    <BurstFire ap="45" accuracy="30" shotCount="3"/>
    <GUIImage name="hud/cannon"/>
    <Ammos><Ammo name="shell.cannon" damage="60"/></Ammos>
  </Weapon>
</Weapons>)";

// Width and height of each weapon's HUD picture (and half of both for its small copy).
struct tHandPicture
{
    // The file stem of the picture. It has to match the part after "hud/" in the weapon's GUIImage
    // name, because SetUp builds both "hud/rifle.png" and "hud/small/rifle.png" from it.
    const char* name;
    int32_t width;
    int32_t height;
};
constexpr tHandPicture kHandPictures[] = {{"rifle", 40, 20}, {"minigun", 100, 20}, {"grenade", 20, 20},
                                          {"tube", 50, 10},  {"knife", 30, 10},   {"cannon", 64, 16}};

constexpr TColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr TColor kYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr TColor kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A soldier of the squad, owning what it holds.
class HandSoldier : public CHumanCharacter
{
public:
    explicit HandSoldier(CCombatWindow* window, const char* unitName) : CHumanCharacter(window, ICombatObject::kSidePlayer)
    {
        name = unitName;
    }
    // Runs before the base class destructor, which therefore finds null slots. The loop takes each
    // pointer by reference so that the null is written into the array and not into a copy.
    ~HandSoldier() override
    {
        for (IItem*& item : handItems)
        {
            delete item;
            item = nullptr;
        }
    }
    // Puts a new weapon into an item slot and deletes the one there before, so a pointer returned
    // earlier for the same slot is no longer valid. The slot is used as an index unchecked. Slot 1
    // is the hand shown on the primary button and slot 0 the one on the secondary. The rounds are
    // stored as given, with no limit to the clip size.
    CWeapon* Hold(int32_t slot, const char* weaponName, int32_t rounds)
    {
        delete handItems[static_cast<size_t>(slot)];
        auto* weapon = new CWeapon(str(weaponName));
        weapon->ammoCount = rounds;
        handItems[static_cast<size_t>(slot)] = weapon;
        return weapon;
    }
};

// The HUD's hand windows, built by code on the page of the null renderer as the battle screen lays them
// out: the three weapon buttons, each hand's clip text, fire-mode buttons (single shot, burst, melee) with
// their two pictures and timer, and the ammunition picture in its frame. A battle window, the player's side
// with two soldiers and a vehicle, and the weapons table stand behind them.
class HudHandsTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        for (const tHandPicture& picture : kHandPictures)
        {
            const std::string stem = picture.name;
            // Every pixel has the same value, as the tests look only at a picture's name and size.
            AddPicture("hud/" + stem + ".png", picture.width, picture.height,
                       [](int32_t, int32_t) { return 0xFF808080u; });
            // All sizes in the table are even, so the integer halving is exact: the tube's 50 x 10
            // becomes 25 x 5.
            AddPicture("hud/small/" + stem + ".png", picture.width / 2, picture.height / 2,
                       [](int32_t, int32_t) { return 0xFF808080u; });
            LoadedPicture("hud/" + stem);
            LoadedPicture("hud/small/" + stem);
        }
        // The table has to be registered under this name before the manager is constructed from it
        // on the next line.
        AddFile("weapons_hud.xml", kHandWeapons);
        weapons = std::make_unique<CWeaponManager>("weapons_hud.xml");
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        side = std::make_unique<RecordingPlayerControl>(&window);
        ana = std::make_unique<HandSoldier>(&window, "Ana");
        ben = std::make_unique<HandSoldier>(&window, "Ben");
        tank = std::make_unique<DriveTestVehicle>(&window, ICombatObject::kSidePlayer);
        // The side's lists hold plain pointers; the fixture's unique pointers own the units. The
        // vehicle is in the list of all units and in the vehicle list, but not among the
        // characters.
        side->units = {ana.get(), ben.get(), tank.get()};
        side->characters = {ana.get(), ben.get()};
        side->vehicles = {tank.get()};
        side->selectedUnit = ana.get();
    }
    void TearDown() override
    {
        // The side goes first because its lists point at the units. The vehicle's weapons are
        // plain pointers that the tests fill with new, so they are deleted here while the vehicle
        // still exists. The weapon table is released after the units and the weapons made from its
        // names.
        side.reset();
        for (auto& weapon : tank->weapons)
        {
            delete weapon;
            weapon = nullptr;
        }
        tank.reset();
        ana.reset();
        ben.reset();
        config.reset();
        weapons.reset();
        GameWidgetTest::TearDown();
    }

    // The display with its hand windows; smallGUI picks the small layout.
    CGameGUI* BuildHud(bool small)
    {
        // The layout string carries the size and the smallGUI switch. The member is set before
        // anything else, because Place and Text add their windows to it.
        hud = Make(new CGameGUI, std::string("{ name = 'gameGUI', w = 640, h = 160, smallGUI = ") +
                                     (small ? "true" : "false") + " }");
        hud->SetFlags(hud->GetFlags() | TWindow::kFlagShownBits);
        // The primary button is 200 wide and covers the same area as the two 100-wide one-handed
        // buttons below, so the names and not the positions tell them apart.
        Place(new CWeaponButton, "primary_wep", TRect(300, 40, 500, 120));
        Place(new CWeaponButton, "first_weapon", TRect(300, 40, 400, 120));
        Place(new CWeaponButton, "secondary_wep", TRect(400, 40, 500, 120));
        // The window names come from the display's own descriptors, so the windows built here
        // match the ones it looks for.
        for (const CGameGUI::HudHandDescriptor& hand : CGameGUI::kHandDescriptors)
        {
            Text(hand.clipText);
            Text(hand.timerText);
            for (const char* mode : {hand.singleShotButton, hand.burstFireButton, hand.meleeModeButton})
            {
                // The toggle type lets the button hold the on or off state that Toggled reads.
                // Place also shows every button and picture, so a refresh has to hide those that
                // the held weapon does not have.
                Place(new TButton, mode, TRect(310, 50, 340, 70))->SetType(TButton::kToggle);
                Place(new TWindow, (std::string(mode) + "_img_active").c_str(), TRect(310, 50, 340, 70));
                Place(new TWindow, (std::string(mode) + "_img_inactive").c_str(), TRect(310, 50, 340, 70));
            }
        }
        TWindow* frame = Place(new TWindow, "ammo_frame", TRect(520, 40, 600, 100));
        // The picture is a child of the frame and not of the HUD, so its rectangle is measured
        // from the frame's corner.
        auto* ammo = new NonUniformScaledImage;
        ammo->SetName("ammo_image");
        frame->AddChild(ammo, true);
        // Has to run once all the children are in place, since Cached finds windows by name
        // through this cache. A test that adds further windows afterwards calls it again.
        hud->CacheChildWindows();
        hud->LinkFireModeButtons();
        return hud;
    }
    // Adds to the HUD and not to the page, so it can be used only after BuildHud has set the
    // member.
    template <class Window>
    Window* Place(Window* window, const char* name, const TRect& rect)
    {
        hud->AddChild(window, true);
        window->SetName(name);
        window->SetPosition(rect.left, rect.top);
        window->SetSize(rect.right - rect.left, rect.bottom - rect.top);
        window->SetFlags(window->GetFlags() | TWindow::kFlagShownBits);
        return window;
    }
    void Text(const char* name)
    {
        auto* text = Place(new TText, name, TRect(300, 120, 400, 140));
        // The text starts out white, so a yellow or red one seen later was set by a refresh.
        text->Setup("", 100, 20, 0, TText::kDefaultFontName, 12, kWhite);
    }

    // The helpers below use the result without a null check, so a name must belong to a cached
    // window.
    TWindow* Cached(const char* name) const { return hud->GetCachedWindow(name); }
    bool Visible(const char* name) const { return Cached(name)->GetFlags() & TWindow::kFlagVisible; }
    // Tests another bit than Visible does: kFlagShown here, kFlagVisible there.
    bool Enabled(const char* name) const { return Cached(name)->GetFlags() & TWindow::kFlagShown; }
    // The cast is unchecked, here and in the two text helpers below, so the name has to be that of
    // a button or a text respectively.
    bool Toggled(const char* name) const { return static_cast<TButton*>(Cached(name))->IsToggled(); }
    std::string TextOf(const char* name) const { return static_cast<TText*>(Cached(name))->GetText().CStr(); }
    TColor ColourOf(const char* name) const
    {
        return static_cast<TText*>(Cached(name))->GetGraphic()->GetColor();
    }
    // A weapon button's picture of the name ("weaponUpImage" or "weaponDownImage"); null when not made.
    TImage* HandImage(const char* button, const char* image) const
    {
        return dynamic_cast<TImage*>(Cached(button)->FindChild(image, TWindow::kUnlimitedDepth));
    }
    // The fire-mode buttons of a hand that show, as "single", "burst" or "melee" with "+" when toggled,
    // each followed by the picture that shows for it ("active" or "inactive").
    std::vector<std::string> ShownModes(int32_t hand) const
    {
        // The hand is the display's index, 0 for the primary button and 1 for the secondary, which
        // is the reverse of the soldier's item slots.
        const CGameGUI::HudHandDescriptor& descriptor = CGameGUI::kHandDescriptors[hand];
        std::vector<std::string> shown;
        for (const auto& [label, button] : {std::pair{"single", descriptor.singleShotButton},
                                            std::pair{"burst", descriptor.burstFireButton},
                                            std::pair{"melee", descriptor.meleeModeButton}})
        {
            if (Visible(button))
                shown.push_back(std::string(label) + (Toggled(button) ? "+" : ""));
            for (const char* picture : {"active", "inactive"})
            {
                // The pictures are checked even when their button is hidden, so one left showing
                // by mistake appears as an extra entry and fails the comparison.
                if (Visible((std::string(button) + "_img_" + picture).c_str()))
                    shown.push_back(picture);
            }
        }
        return shown;
    }

    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<CConfig> config;
    // The side and the units are given this window's address, so it has to outlive them; TearDown
    // releases them while it still exists.
    RecordingGroundCombatWindow window;
    std::unique_ptr<RecordingPlayerControl> side;
    std::unique_ptr<HandSoldier> ana;
    std::unique_ptr<HandSoldier> ben;
    std::unique_ptr<DriveTestVehicle> tank;
    // Null until BuildHud runs. The picture-fitting test relies on that to tell its first pass
    // from the later ones.
    CGameGUI* hud = nullptr;
};

TEST_F(HudHandsTest, TheClipTextTurnsYellowBelowAFifthOfTheClipAndRedWhenEmpty)
{
    BuildHud(false);
    struct tClipCase
    {
        int32_t rounds;
        const char* text;
        TColor colour;
    };
    // A fifth of the 30-round clip is 6. Five rounds are below it and turn yellow, six are not
    // below and stay white, and zero is red although it is also below the limit.
    for (const tClipCase& entry : {tClipCase{5, "5/30", kYellow}, tClipCase{6, "6/30", kWhite},
                                   tClipCase{30, "30/30", kWhite}, tClipCase{0, "0/30", kRed}})
    {
        ana->Hold(1, "weapon.rifle", entry.rounds);
        hud->RefreshHands();
        EXPECT_EQ(TextOf("primary_wep_clip_size"), entry.text);
        EXPECT_EQ(ColourOf("primary_wep_clip_size"), entry.colour) << entry.rounds;
    }
}

TEST_F(HudHandsTest, AShotOrAReloadShowsInTheClipTextAtTheNextUpdate)
{
    BuildHud(false);
    CWeapon* rifle = ana->Hold(1, "weapon.rifle", 30);
    hud->Update();
    ASSERT_EQ(TextOf("primary_wep_clip_size"), "30/30");

    // The weapon fires: it counts the round down and asks the battle for a fresh HUD.
    rifle->ammoCount = 29;
    // Writing the count does not tell the HUD anything. This request makes the next Update refresh
    // the text, and Update sets it back to 0 so that it is served once.
    window.hudNeedsRefresh = 1;
    hud->Update();
    EXPECT_EQ(TextOf("primary_wep_clip_size"), "29/30");
    EXPECT_EQ(window.hudNeedsRefresh, 0) << "the request is taken";
}

TEST_F(HudHandsTest, AWeaponPictureIsFittedIntoItsButtonInEveryButtonState)
{
    struct tFitCase
    {
        bool small;
        const char* weapon;
        const char* texture;
        // The picture's place in the 200 x 80 button and its scale.
        TRect rect;
        // The smaller of the two ratios of free space to picture size, so the whole picture fits.
        // For the large rifle, 184 / 40 is 4.6 and 64 / 20 is 3.2, so 3.2 gives 128 x 64. The
        // spare width of 56 is split evenly, which puts the left edge at 8 + 28 = 36.
        float scale;
    };
    // One-handed margins are 8 (5 in the small layout), two-handed ones 20 (15). The rifle (40 x 20, 20 x 10
    // small) fills the height of 184 x 64 (190 x 70); the minigun (100 x 20, 50 x 10 small) fills the width
    // of 160 x 40 (170 x 50).
    for (const tFitCase& entry :
         {tFitCase{false, "weapon.rifle", "hud/rifle", TRect(36, 8, 164, 72), 3.2f},
          tFitCase{true, "weapon.rifle", "hud/small/rifle", TRect(30, 5, 170, 75), 7.0f},
          tFitCase{false, "weapon.minigun", "hud/minigun", TRect(20, 24, 180, 56), 1.6f},
          tFitCase{true, "weapon.minigun", "hud/small/minigun", TRect(15, 23, 185, 57), 3.4f}})
    {
        SCOPED_TRACE(entry.texture);
        // From the second case on, the HUD of the case before is still on the page. It is taken
        // off before it is deleted, so the page keeps no pointer to a dead window.
        if (hud)
        {
            m_page->RemoveChild(hud);
            delete hud;
        }
        BuildHud(entry.small);
        ana->Hold(1, entry.weapon, 10);
        hud->RefreshHands();
        auto* button = static_cast<TButton*>(Cached("primary_wep"));
        for (const char* name : {"weaponUpImage", "weaponDownImage"})
        {
            TImage* image = HandImage("primary_wep", name);
            ASSERT_NE(image, nullptr) << name;
            ASSERT_NE(image->GetImageTexture(), nullptr);
            // Searches for the stem within the texture's name, so a prefix or an extension does
            // not matter. The large and small cases stay distinct, since "hud/rifle" does not
            // occur in "hud/small/rifle".
            EXPECT_NE(std::string(image->GetImageTexture()->GetName().CStr()).find(entry.texture),
                      std::string::npos);
            EXPECT_EQ(RectText(image->GetRect()), RectText(entry.rect)) << name;
            EXPECT_FLOAT_EQ(image->GetScale(), entry.scale);
        }
        // The up picture is the normal look, the down picture that of the other three states.
        const auto& normal = button->GetLayer(TButton::kStateNormal);
        EXPECT_NE(std::find(normal.begin(), normal.end(), HandImage("primary_wep", "weaponUpImage")), normal.end());
        for (int32_t state : {TButton::kStatePressed, TButton::kStateRollover, TButton::kStateClicked})
        {
            const auto& layer = button->GetLayer(state);
            EXPECT_NE(std::find(layer.begin(), layer.end(), HandImage("primary_wep", "weaponDownImage")),
                      layer.end());
        }
        EXPECT_TRUE(Enabled("primary_wep"));
        // The button is at rest after the refresh, so the up picture shows and the down picture
        // waits hidden.
        EXPECT_TRUE(HandImage("primary_wep", "weaponUpImage")->GetFlags() & TWindow::kFlagVisible);
        EXPECT_FALSE(HandImage("primary_wep", "weaponDownImage")->GetFlags() & TWindow::kFlagVisible);
    }
}

TEST_F(HudHandsTest, AGrenadeShowsWithoutClipTextOrFireModesAndNoneLeftClearsTheHandAndItsTimer)
{
    BuildHud(false);
    // Set by hand so that both outcomes can be seen: a held grenade leaves the timer alone, an
    // emptied hand clears it.
    static_cast<TText*>(Cached("first_wep_timer"))->SetText("2");
    CWeapon* grenade = ana->Hold(1, "weapon.grenade.frag", 1);
    hud->RefreshHands();
    EXPECT_EQ(TextOf("primary_wep_clip_size"), "");
    EXPECT_EQ(ShownModes(0), std::vector<std::string>{});
    ASSERT_NE(HandImage("primary_wep", "weaponUpImage"), nullptr);
    EXPECT_NE(HandImage("primary_wep", "weaponUpImage")->GetImageTexture(), nullptr);
    EXPECT_TRUE(Enabled("primary_wep"));
    EXPECT_EQ(TextOf("first_wep_timer"), "2");

    // The grenade object stays in its slot. A single-use weapon without rounds is enough for the
    // HUD to treat the hand as empty.
    grenade->ammoCount = 0;
    hud->RefreshHands();
    // The image windows survive and lose only their texture, so looking them up here still gives a
    // window.
    EXPECT_EQ(HandImage("primary_wep", "weaponUpImage")->GetImageTexture(), nullptr);
    EXPECT_EQ(HandImage("primary_wep", "weaponDownImage")->GetImageTexture(), nullptr);
    EXPECT_FALSE(Enabled("primary_wep"));
    EXPECT_EQ(TextOf("primary_wep_clip_size"), " ");
    EXPECT_EQ(TextOf("first_wep_timer"), " ");
    EXPECT_EQ(ShownModes(0), std::vector<std::string>{});
}

TEST_F(HudHandsTest, EachItemShowsTheFireModeButtonsItHas)
{
    BuildHud(false);
    struct tModeCase
    {
        const char* weapon;
        int32_t rounds;
        bool singleShotChosen;
        std::vector<std::string> modes;
    };
    // The knife has a SingleShot entry in the table but shows under the melee button. The tube
    // comes empty first and loaded second, so the hand must also come back after it was cleared.
    const std::vector<tModeCase> cases = {
        {"weapon.rifle", 10, true, {"single+", "active", "burst", "inactive"}},
        {"weapon.rifle", 10, false, {"single", "inactive", "burst+", "active"}},
        {"weapon.minigun", 10, false, {"burst+", "active"}},
        {"weapon.knife", 1, true, {"melee+", "active"}},
        // A used-up single-use weapon leaves the hand empty.
        {"weapon.tube", 0, true, {}},
        {"weapon.tube", 1, true, {"single+", "active"}},
    };
    for (const tModeCase& entry : cases)
    {
        // The choice is indexed by the display's hand, so entry 0 belongs to the weapon held in
        // item slot 1 on the next line.
        ana->singleShotMode[0] = entry.singleShotChosen ? 1 : 0;
        ana->Hold(1, entry.weapon, entry.rounds);
        hud->RefreshHands();
        EXPECT_EQ(ShownModes(0), entry.modes) << entry.weapon << " " << entry.rounds;
        // True for the weapons of this table only. A grenade has no fire-mode buttons either, yet
        // its weapon button stays enabled.
        EXPECT_EQ(Enabled("primary_wep"), !entry.modes.empty()) << entry.weapon << " " << entry.rounds;
    }
    // The player's side refreshes one hand's buttons when the choice changes.
    ana->Hold(1, "weapon.rifle", 10);
    // The last case left the soldier's stored choice at single shot, but burst comes out toggled:
    // the buttons follow the second argument, where 0 stands for burst.
    hud->RefreshFireModeButtons(0, 0);
    EXPECT_EQ(ShownModes(0), (std::vector<std::string>{"single", "inactive", "burst+", "active"}));
    // Item slot 0 was never filled, so the second hand shows no buttons whatever choice is passed.
    hud->RefreshFireModeButtons(1, 1);
    EXPECT_EQ(ShownModes(1), std::vector<std::string>{});
}

TEST_F(HudHandsTest, ASoldiersSecondHandAndAVehiclesWeaponsShowOnTheirButtons)
{
    BuildHud(false);
    ana->Hold(1, "weapon.rifle", 10);
    // Soldier slots map crosswise, slot 1 to the primary button and slot 0 to the secondary. The
    // vehicle's weapons further down map straight, index 0 to the primary.
    ana->Hold(0, "weapon.knife", 1);
    hud->RefreshHands();
    EXPECT_EQ(TextOf("primary_wep_clip_size"), "10/30");
    EXPECT_EQ(TextOf("secondary_wep_clip_size"), "1/1");
    EXPECT_EQ(ShownModes(1), (std::vector<std::string>{"melee+", "active"}));

    // Nothing in the vehicle's array releases this weapon during the test; the fixture's TearDown
    // deletes it.
    tank->weapons[0] = new CWeapon(str("weapon.cannon"));
    tank->weapons[0]->ammoCount = 40;
    tank->weapons[1] = new CWeapon(str("weapon.rifle"));
    tank->weapons[1]->ammoCount = 3;
    side->selectedUnit = tank.get();
    // The soldier panel may have pointed the first hand's entry at the one-handed button.
    hud->SetCachedWindow("primary_wep", Cached("first_weapon"));
    hud->RefreshHands();
    EXPECT_EQ(TextOf("primary_wep_clip_size"), "40/40");
    EXPECT_EQ(TextOf("secondary_wep_clip_size"), "3/30");
    // The cannon's picture is looked for on the one-handed button, because the name "primary_wep"
    // now leads there. A refresh goes through the cache entry and not to a fixed window.
    ASSERT_NE(HandImage("first_weapon", "weaponUpImage"), nullptr);
    EXPECT_NE(std::string(HandImage("first_weapon", "weaponUpImage")->GetImageTexture()->GetName().CStr())
                  .find("hud/cannon"),
              std::string::npos);
    EXPECT_NE(std::string(HandImage("secondary_wep", "weaponUpImage")->GetImageTexture()->GetName().CStr())
                  .find("hud/rifle"),
              std::string::npos);
}

TEST_F(HudHandsTest, WithoutASelectedUnitBothHandsAreEmptyAndWithoutABattleNothingChanges)
{
    BuildHud(false);
    ana->Hold(1, "weapon.rifle", 10);
    hud->RefreshHands();
    side->selectedUnit = nullptr;
    hud->RefreshHands();
    EXPECT_FALSE(Enabled("primary_wep"));
    EXPECT_EQ(TextOf("primary_wep_clip_size"), " ");
    EXPECT_EQ(ShownModes(0), std::vector<std::string>{});
    EXPECT_EQ(ShownModes(1), std::vector<std::string>{});

    // While the battle loads, its roster is the loader thread's.
    side->selectedUnit = ana.get();
    window.loadingInBackground.store(true);
    hud->RefreshHands();
    // The rifle is held and its owner selected again, so a refresh that read the roster would have
    // enabled the button. It keeps the disabled state from the refresh before.
    EXPECT_FALSE(Enabled("primary_wep"));
    window.loadingInBackground.store(false);
}

TEST_F(HudHandsTest, TheAmmunitionShowsItsQuickThrowPictureFittedIntoItsFrame)
{
    // The clip's own picture is 10 x 20; its quick-throw picture 20 x 20.
    AddPicture("items/clip_rifle.png", 10, 20, [](int32_t, int32_t) { return 0xFF808080u; });
    AddPicture("gui/quickthrowimages/clip_rifle.png", 20, 20, [](int32_t, int32_t) { return 0xFF808080u; });
    AddPicture("items/tube_rocket.png", 10, 20, [](int32_t, int32_t) { return 0xFF808080u; });
    LoadedPicture("gui/quickthrowimages/clip_rifle");
    Game& game = GetGameShell().game;
    ScopedCurrentGame current(game);
    // Saves the ammunition table and puts it back on leaving the test, also when an ASSERT returns
    // early. The owner has to be declared before the saved copy, which is initialised from it. As
    // this object is made after the scoped current game, it restores the table before that scope
    // ends.
    struct tAmmoTable
    {
        Game& owner;
        std::vector<std::shared_ptr<Ammo>> kept = owner.ammos;
        ~tAmmoTable() { owner.ammos = kept; }
    } restoreAmmos{game};
    auto clip = std::make_shared<Ammo>();
    clip->name = "clip.rifle";
    // The quick-throw picture shares the last part of this name, "clip_rifle". None was added for
    // the rocket, which makes it the case that falls back to its own picture.
    clip->dragImageName = "items/clip_rifle";
    auto rocket = std::make_shared<Ammo>();
    rocket->name = "rocket.tube";
    rocket->dragImageName = "items/tube_rocket";
    rocket->dragImage = LoadedPicture("items/tube_rocket");
    game.ammos = {clip, rocket};
    BuildHud(false);
    auto* image = static_cast<NonUniformScaledImage*>(Cached("ammo_image"));

    // The frame is 80 x 60; margins 7 and 10 leave 66 x 40, which the square fills in height.
    ana->Hold(1, "weapon.rifle", 10);
    hud->RefreshHands();
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_NE(std::string(image->GetTexture()->GetName().CStr()).find("gui/quickthrowimages/clip_rifle"),
              std::string::npos);
    // The 20 x 20 picture is scaled by 40 / 20 = 2 to 40 x 40. The spare width of 26 is split
    // evenly, so the left edge is at 7 + 13 = 20 and the top stays at the margin of 10.
    EXPECT_EQ(RectText(image->GetRect()), RectText(TRect(20, 10, 60, 50)));

    // Without a quick-throw picture the definition's own picture shows.
    ana->Hold(1, "weapon.tube", 1);
    hud->RefreshHands();
    EXPECT_EQ(image->GetTexture(), rocket->dragImage);
    // The 10 x 20 picture doubles to 20 x 40, which leaves 46 of the 66 free: the left edge is at
    // 7 + 23 = 30.
    EXPECT_EQ(RectText(image->GetRect()), RectText(TRect(30, 10, 50, 50)));

    // An ammunition no table knows empties the picture where it stands.
    hud->SetAmmoImage(image, "clip.unknown");
    EXPECT_EQ(image->GetTexture(), nullptr);
    EXPECT_EQ(RectText(image->GetRect()), RectText(TRect(30, 10, 50, 50)));
}

TEST_F(HudHandsTest, TheMiniPortraitsFollowTheRosterAndLinkTheUnitButtons)
{
    BuildHud(false);
    std::vector<std::unique_ptr<HandSoldier>> squad;
    // Removes the fixture's two soldiers, so the roster is exactly the five made here, in this
    // order.
    side->characters.clear();
    for (const char* soldierName : {"Ana", "Ben", "Cid", "Dag", "Eir"})
    {
        squad.push_back(std::make_unique<HandSoldier>(&window, soldierName));
        squad.back()->sprite = std::make_shared<CTileSprite>(0, 0);
        side->characters.push_back(squad.back().get());
    }
    std::vector<CUnitToggleButton*> buttons;
    std::vector<TWindow*> popups;
    // Window names count from 1 and the vectors from 0, so "soldier1" is buttons[0].
    for (int32_t n = 1; n <= CGameGUI::kSoldierSlotCount; ++n)
    {
        buttons.push_back(Place(new CUnitToggleButton, str::Format("soldier%d", n).CStr(), TRect(0, 0, 20, 30)));
        TWindow* popup = Place(new TWindow, str::Format("soldier%d_miniPortraitPopup", n).CStr(),
                               TRect(0, 0, 120, 60));
        auto* name = new ScalingText;
        name->SetName("soldierName");
        // The name text has to be a direct child of the pop-up, as the check below searches one
        // level deep.
        popup->AddChild(name, true);
        name->Setup("", 100, 20, 0, TText::kDefaultFontName, 12, kWhite);
        popups.push_back(popup);
    }
    // A battle before this one left its links on a button beyond the new roster.
    buttons[9]->SetUnitLinks(popups[9], std::make_shared<CTileSprite>(0, 0));
    // BuildHud filled the cache before these buttons and pop-ups existed, so it is filled again
    // before the portraits are set up.
    hud->CacheChildWindows();

    hud->SetupMiniPortraits(hud);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        // Place left each pop-up shown, so the setup must have hidden them, including those with
        // no soldier.
        EXPECT_FALSE(popups[i]->GetFlags() & TWindow::kFlagVisible);
        auto* name = static_cast<ScalingText*>(popups[i]->FindChild("soldierName", 1));
        if (i < squad.size())
        {
            EXPECT_EQ(buttons[i]->GetPopup(), popups[i]);
            EXPECT_EQ(buttons[i]->GetUnitSprite(), squad[i]->sprite);
            EXPECT_EQ(name->GetText(), MakeOutlineMarkup(squad[i]->name, TColor32(), 1));
        }
        else
        {
            EXPECT_EQ(buttons[i]->GetPopup(), nullptr);
            EXPECT_EQ(buttons[i]->GetUnitSprite(), nullptr);
            EXPECT_EQ(name->GetText(), str());
        }
    }

    // The end of the battle unlinks every unit button.
    hud->ResetUnitButtonLinks();
    EXPECT_EQ(buttons[0]->GetPopup(), nullptr);
    EXPECT_EQ(buttons[0]->GetUnitSprite(), nullptr);
}

TEST_F(HudHandsTest, ARightReleaseOnTheQuickThrowButtonTogglesTheGrenadeSelectorButNeverOpensItForAVehicle)
{
    BuildHud(false);
    auto* button = Place(new CQuickThrowButton, "grenade_selector", TRect(520, 110, 560, 150));
    TWindow* selector = Place(new TWindow, "grenadeselector_tile", TRect(300, 0, 600, 40));
    // The button and the selector were added after BuildHud, so the cache has to be filled again
    // for the display to find them by name.
    hud->CacheChildWindows();
    const auto open = [&] { return selector->IsShown(); };

    // Place leaves the selector open, so the first release tests closing it with a vehicle
    // selected; only the second release would have to open it.
    side->selectedUnit = tank.get();
    EXPECT_TRUE(open());
    EXPECT_TRUE(button->OnMouseEvent(TPoint(5, 5), kButtonRightUp));
    EXPECT_FALSE(open()) << "an open selector closes";
    EXPECT_TRUE(button->OnMouseEvent(TPoint(5, 5), kButtonRightUp));
    EXPECT_FALSE(open()) << "a vehicle throws nothing";

    side->selectedUnit = ana.get();
    EXPECT_TRUE(button->OnMouseEvent(TPoint(5, 5), kButtonRightDown));
    EXPECT_FALSE(open()) << "the press only claims the button";
    EXPECT_TRUE(button->OnMouseEvent(TPoint(5, 5), kButtonRightUp));
    EXPECT_TRUE(open());
    EXPECT_EQ(hud->GetChildren().front(), selector) << "drawn over its siblings";
    // A middle release is not claimed, and the selector opened just before must stay open.
    EXPECT_FALSE(button->OnMouseEvent(TPoint(5, 5), kButtonMiddleUp));
    EXPECT_TRUE(open());
}

} // namespace
} // namespace HudHandsTestFile
} // namespace Skarvelans
