#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/BaseButton.h"
#include "game/widgets/Background.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/Tooltip.h"

#include "engine/foundation/FileTable.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Weapon.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/DragState.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"
#include "tests/support/TestTextures.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace ManagementBarTestFile
{
namespace
{

using namespace KW50;

class ManagementBarTest : public ManagementScreenTest
{
protected:
    // Loads and holds the top bar's pictures of the height class.
    void HoldBarPictures(int32_t heightClass)
    {
        // Height class 640, for example, gives uitextures/manbar/manbar_640/, and the layout test
        // looks for the last part of that folder in the name of the clock's picture.
        const std::string folder = "uitextures/manbar/manbar_" + std::to_string(heightClass) + "/";
        for (const char* picture : {"topbar_leftside_screen", "topbar_button_background",
                                    "topbar_button_geoscape_inactive", "topbar_button_geoscape_active"})
            HoldPicture(folder + picture);
    }
};

TEST_F(ManagementBarTest, AnOpenTabIsNotReloadedAndAnotherBaseReopensIt)
{
    Base* north = AddBase("North");
    Base* south = AddBase("South");
    ManagementBar* bar = Open("research", "North");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->base, north);
    EXPECT_TRUE(bar->FindInScreenHost("researchview"));
    EXPECT_EQ(Loads(), 1);

    // Both the button's handler and the selection by name ask for the tab that is already open, so
    // the count must stay at the 1 from opening.
    Lua("OnResearchSelected()");
    Lua("SelectTabByName('research')");
    Pump();
    EXPECT_EQ(Loads(), 1) << "the open screen stays";

    // Indices count from 0 and thumbnail names from 1, so index 1 is South and its button is
    // baseTN2. The tab stays research, but its screen must load again for the new base, which
    // takes the count to 2.
    Lua("SelectBaseByIndex(1)");
    Pump();
    EXPECT_EQ(bar->base, south);
    EXPECT_EQ(Loads(), 2);
    EXPECT_TRUE(bar->FindInScreenHost("researchview"));
    // One child means that the old base's screen left the host and was not merely covered by the
    // new one.
    EXPECT_EQ(Child(*bar, "screenHost")->GetChildren().size(), 1u);
    auto* second = static_cast<TButton*>(Child(*bar, "baseTN2"));
    EXPECT_TRUE(second->IsToggled());
    EXPECT_FALSE(static_cast<TButton*>(Child(*bar, "baseTN1"))->IsToggled());
    EXPECT_EQ(std::string(static_cast<TText*>(Child(*bar, "baseCountry"))->GetText().CStr()), "Norway");

    // Another tab replaces the screen; CloseCurrentScreen names the tab it closed.
    Lua("OnWorkshopSelected()");
    Pump();
    EXPECT_TRUE(bar->FindInScreenHost("workshopview"));
    EXPECT_FALSE(bar->FindInScreenHost("researchview"));
    // The first call closes the workshop and returns its tab name; with nothing left to close, the
    // second returns an empty string.
    EXPECT_EQ(std::string(bar->CloseCurrentScreen().CStr()), "workshop");
    EXPECT_EQ(std::string(bar->CloseCurrentScreen().CStr()), "");

    // A tab whose script makes no screen leaves the content area empty.
    AddFile("scripts/personnelview.lua", "-- no screen\n");
    Lua("OnPersonnelSelected()");
    Pump();
    EXPECT_TRUE(Child(*bar, "screenHost")->GetChildren().empty());
}

TEST_F(ManagementBarTest, OnlyThumbnailsOfExistingBasesTakeInput)
{
    for (const char* name : {"A", "B", "C"})
        AddBase(name);
    // m_bases[1] is base B, whose button is baseTN2; the check below expects the button to show
    // this very texture object.
    m_bases[1]->thumbnail = std::make_shared<TestSurfaceTexture>(31, 31);
    ManagementBar* bar = Open("research", "A");
    ASSERT_NE(bar, nullptr);
    // With three bases, baseTN1 to baseTN3 must take input and the buttons after them must not,
    // though they still exist as windows.
    for (int32_t i = 1; i <= ManagementBar::kThumbnailCount; ++i)
        EXPECT_EQ(TakesInput(*Child(*bar, "baseTN" + std::to_string(i))), i <= 3) << i;
    NonUniformScaledImage* image = CastToNonUniformScaledImage(Child(*Child(*bar, "baseTN2"), "image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTexture(), m_bases[1]->thumbnail);

    // Under the mouse a thumbnail names its base and the base's country.
    static_cast<BaseButton*>(Child(*bar, "baseTN2"))->OnMouseMove(TPoint(1, 1));
    ASSERT_NE(GetGameShell().tooltip, nullptr);
    ASSERT_NE(GetGameShell().tooltip->GetLabel(), nullptr);
    const std::string tip = GetGameShell().tooltip->GetLabel()->GetText().CStr();
    EXPECT_EQ(tip.substr(0, 2), "B\n") << tip;
    EXPECT_NE(tip.find("Norway"), std::string::npos) << tip;

    // A click on the third thumbnail selects the third base.
    Lua("SelectBaseByIndex(0)");
    // The button baseTN3 must map to index 2. The screen was sent to index 0 just before, so only
    // the click can bring it to base C.
    static_cast<TButton*>(Child(*bar, "baseTN3"))->Click();
    Pump();
    EXPECT_EQ(bar->base, m_bases[2].get());
}

TEST_F(ManagementBarTest, DefenceModeLeavesOnlyTheGeoscapeButtonYetTheEquipmentTabOpensByName)
{
    AddBase("Attacked");
    AddBase("Other");
    // The mode lies partly in Lua globals and partly in C++ globals, and all of it has to stand
    // before Open, because opening the equipment tab uses up the C++ flag, the carrier and
    // gcSEQMode, as the checks below show.
    Lua("EquipDefenders = 'true'");
    Lua("gcSEQMode = 1");
    EquipInGroundCombat = true;
    AircraftType carrierType;
    // combatCarrier points at this local object, so it must be null again before the test ends;
    // opening the screen sees to that.
    Airplane carrier(carrierType, nullptr, 0.0f, 1.0f);
    combatCarrier = &carrier;
    ManagementBar* bar = Open("equip", "Attacked");
    ASSERT_NE(bar, nullptr);
    for (const char* tab : ManagementBar::kTabNames)
        EXPECT_EQ(TakesInput(*Child(*bar, tab)), std::string(tab) == "geoscape") << tab;
    for (int32_t i = 1; i <= 2; ++i)
        EXPECT_FALSE(TakesInput(*Child(*bar, "baseTN" + std::to_string(i)))) << i;
    // The tab named at opening is shown although its own button takes no input in this mode.
    EXPECT_TRUE(bar->FindInScreenHost("sequipview"));
    EXPECT_FALSE(EquipInGroundCombat);
    EXPECT_EQ(combatCarrier, nullptr);
    Lua("gProbe = tostring(gcSEQMode)");
    EXPECT_EQ(Probe(), "0");

    // The mode ends with the screen.
    m_manager->DoPopModal(ManagementBar::kDialogName);
    // Popping closes the dialog, but its windows go only with DestroyPending, so EquipDefenders is
    // read after both.
    m_manager->DestroyPending();
    Lua("gProbe = EquipDefenders");
    EXPECT_EQ(Probe(), "");
}

TEST_F(ManagementBarTest, TheRootHeightChoosesThePictureFolderAndTheTabRow)
{
    AddBase("North");
    ManagementBar* bar = Open("research", "North");
    ASSERT_NE(bar, nullptr);
    const struct
    {
        int32_t height;
        int32_t heightClass;
        int32_t geoscapeX;
        int32_t tabY;
    } cases[] = {{1050, 1080, 117, 7}, {767, 640, 67, 3}};
    // A height of 1050 takes the class 1080 above it, while 767 drops to 640 below it. The width
    // stays 1600, so that the height alone makes the difference.
    for (const auto& c : cases)
    {
        HoldBarPictures(c.heightClass);
        bar->LayOutForScreen(1600, c.height, 0);
        NonUniformScaledImage* clock = CastToNonUniformScaledImage(Child(*bar, "timebg"));
        ASSERT_NE(clock, nullptr);
        EXPECT_NE(
            std::string(clock->GetImageName().CStr()).find("manbar_" + std::to_string(c.heightClass) + "/"),
            std::string::npos)
            << c.height;
        EXPECT_EQ(Child(*bar, "geoscape")->GetRect().left, c.geoscapeX) << c.height;
        EXPECT_EQ(Child(*bar, "base")->GetRect().top, c.tabY) << c.height;
    }
}

TEST_F(ManagementBarTest, TheBarShowsTheTimeWithSecondsAndTheDayWithTwoDigits)
{
    AddBase("North");
    ManagementBar* bar = Open("research", "North");
    ASSERT_NE(bar, nullptr);
    GameClock& clock = GetGameShell().game.clock;
    clock.hour = 13;
    // Minutes carry the seconds as a fraction: 30.5 is 30 minutes and 0.5 * 60 = 30 seconds, shown
    // as 13:30:30.
    clock.minutes = 30.5f;
    clock.day = 5;
    clock.month = 3;
    clock.year = 2030;
    // The clock changed after the screen opened, so the texts are right only if drawing refreshes
    // them.
    bar->Draw();
    EXPECT_EQ(std::string(static_cast<TText*>(Child(*bar, "time"))->GetText().CStr()), "13:30:30");
    const std::string date = static_cast<TText*>(Child(*bar, "date"))->GetText().CStr();
    EXPECT_EQ(date.substr(0, 3), "05 ");
    // Only the day and the year at the two ends are compared, so the test does not depend on how
    // the month is written.
    EXPECT_EQ(date.substr(date.size() - 4), "2030");
}

TEST_F(ManagementBarTest, TheEncyclopediaTabKeepsTimeLockedAndTheGeoscapeButtonUnlocksIt)
{
    AddBase("North");
    Game& game = GetGameShell().game;
    // Both ways out of the screen bring the geoscape's window back, but time stays locked under
    // the encyclopedia and is free again after the geoscape button.
    for (const bool viaEncyclopedia : {true, false})
    {
        // The geoscape hides itself when it opens the screen.
        m_bar->SetFlags(m_bar->GetFlags() & ~TWindow::kFlagVisible);
        ManagementBar* bar = Open("research", "North");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(game.timeLocked);
        static_cast<TButton*>(Child(*bar, viaEncyclopedia ? "vaskpedia" : "geoscape"))->Click();
        Pump();
        EXPECT_EQ(FindOpenManagementBar(), nullptr);
        EXPECT_NE(m_bar->GetFlags() & TWindow::kFlagVisible, 0u);
        EXPECT_EQ(game.timeLocked, viaEncyclopedia);
        EXPECT_EQ(TopModal() == "vaskpedia", viaEncyclopedia);
        // The encyclopedia's script ends with its window.
        m_manager->DoPopModal("vaskpedia");
        Pump();
        // A lock left over from one pass would satisfy the check after the next Open even if
        // opening did not lock time.
        game.timeLocked = false;
    }
}

TEST_F(ManagementBarTest, CallsAfterTheScreenClosedAndBadIndicesAreHarmless)
{
    Base* north = AddBase("North");
    ManagementBar* bar = Open("research", "North");
    ASSERT_NE(bar, nullptr);
    // With one base only index 0 is valid. In Lua 0/0 is not a number, and 1e300 fits no integer
    // type, so neither has a meaningful conversion to an index.
    for (const char* call :
         {"SelectBaseByIndex(-1)", "SelectBaseByIndex(1)", "SelectBaseByIndex(0/0)",
          "SelectBaseByIndex(1e300)", "SelectBaseByName('Nowhere')", "SelectTabByName('x')"})
    {
        Lua(call);
        Pump();
        EXPECT_EQ(bar->base, north) << call;
        EXPECT_TRUE(bar->FindInScreenHost("researchview")) << call;
    }
    m_manager->DoPopModal(ManagementBar::kDialogName);
    m_manager->DestroyPending();
    ASSERT_EQ(FindOpenManagementBar(), nullptr);
    // The bar no longer exists here, so the test watches the load count and leaves the pointer
    // alone.
    const int32_t loads = Loads();
    Lua("SelectBaseByName('North')");
    Lua("OnResearchSelected()");
    Lua("SelectTabByName('research')");
    Pump();
    EXPECT_EQ(Loads(), loads);
}

TEST_F(ManagementBarTest, ABaseNameWithQuotesAndBracketsSelectsItsBase)
{
    AddBase("Plain");
    // Quotes would end a quoted Lua string and ]] a long-bracket one, so this name finds its base
    // only if it is never pasted unescaped into script text.
    Base* odd = AddBase("Say \"hi\" ]] end");
    ManagementBar* bar = Open("research", odd->name);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->base, odd);
    EXPECT_EQ(std::string(static_cast<TText*>(Child(*bar, "baseName"))->GetText().CStr()),
              "Say \"hi\" ]] end");
}

// A drag that nobody took ends in the stores of the screen's base only while it shows the soldier
// equipment screen.
TEST_F(ManagementBarTest, AReleasedWeaponReturnsToTheBaseWithItsClipOnlyFromTheEquipmentScreen)
{
    Game& game = GetGameShell().game;
    // game.items holds plain pointers to these locals, so the saved list must return before they
    // go out of scope.
    Item rifle("weapon.rifle", 10, 0, Item::kNormal, "", "", 1);
    Item clip("ammo.rifle", 1, 0, Item::kNormal, "", "", 1);
    const std::vector<Item*> savedItems = game.items;
    game.items = {&rifle, &clip};
    Base* base = AddBase("North");
    AddBase("South");
    // The research pass comes first because it expects nothing in the stores, which the equipment
    // pass then fills with one rifle and one clip.
    for (const char* tab : {"research", "equip"})
    {
        ManagementBar* bar = Open(tab, "North");
        ASSERT_NE(bar, nullptr);
        Weapon weapon;
        weapon.name = "weapon.rifle";
        weapon.kind = Equipable::kWeapon;
        weapon.ammo = "ammo.rifle";
        weapon.clipRounds = 12;
        BeginDrag(nullptr, 8, 8, &weapon);
        FinishDragOnMouseUp();
        const bool equipping = std::string(tab) == "equip";
        EXPECT_EQ(base->stores["weapon.rifle"], equipping ? 1 : 0) << tab;
        EXPECT_EQ(base->stores["ammo.rifle"], equipping ? 1 : 0) << tab;
        // South is never the screen's base, so stock there would mean that the drag ended in the
        // wrong place.
        EXPECT_TRUE(m_bases[1]->stores.empty()) << tab;
        m_manager->DoPopModal(ManagementBar::kDialogName);
        m_manager->DestroyPending();
    }
    game.items = savedItems;
}

// The stores' speech bubble offers a transfer and a sale only for a base with stock, and a base selected
// while the stores are open gets the bubble of its own stock.
TEST_F(ManagementBarTest, TheStoresBubbleFollowsTheSelectedBasesStock)
{
    KW50::ScanFolder(RepositoryPath("assets/ui_screens").c_str(), "ui_screens/");
    HoldPicture("ui_screens/ui_stores/stores_background");
    Lua("storeUIRect = { x1 = 100, y1 = 100, x2 = 1800, y2 = 900 }");
    // The first bubble is 600 - 200 = 400 wide and the second 500 - 200 = 300, so the width tells
    // which rectangle was used.
    Lua("storeBubbleRect1 = { x1 = 200, y1 = 200, x2 = 600, y2 = 400 }");
    Lua("storeBubbleRect2 = { x1 = 200, y1 = 200, x2 = 500, y2 = 300 }");
    Game& game = GetGameShell().game;
    Item alloys("item.alloys", 10, 0, Item::kNormal, "", "", 1);
    const std::vector<Item*> savedItems = game.items;
    game.items = {&alloys};
    Base* stocked = AddBase("Stocked");
    AddBase("Empty");
    stocked->AddItems(&alloys, 3);
    ManagementBar* bar = Open("store", "Stocked");
    ASSERT_NE(bar, nullptr);
    auto* background = static_cast<Background*>(Child(*bar, "screenBG"));
    EXPECT_TRUE(bar->FindInScreenHost("storeview"));
    EXPECT_NE(background->GetButton1(), nullptr);
    EXPECT_NE(background->GetButton2(), nullptr);
    const int32_t wideBubble = background->GetBubble()->GetWidth();

    Lua("SelectBaseByIndex(1)");
    Pump();
    EXPECT_TRUE(bar->FindInScreenHost("storeview"));
    // The background belongs to the bar and stays while the screen in the host is replaced, so the
    // same pointer must now show no buttons for the base without stock.
    EXPECT_EQ(background->GetButton1(), nullptr);
    EXPECT_EQ(background->GetButton2(), nullptr);
    EXPECT_LT(background->GetBubble()->GetWidth(), wideBubble) << "the second bubble rectangle";
    game.items = savedItems;
}

} // namespace
} // namespace ManagementBarTestFile
} // namespace Skarvelans
