/*
 * Checks the separate steps of the game's start: reading switches from the command line, choosing
 * the first display mode, handing the screen layout to Lua, filling a new corporation, collecting
 * textures for the atlas and building the disclaimer. Most steps are called directly with tables
 * of inputs, and only the last two groups need the window fixture. The switches are global flags,
 * so the tests that touch them clear them before and after.
 */
#include "game/shell/InitGame.h"

#include "engine/foundation/TDisplayModeList.h"
#include "engine/ui/TScript.h"
#include "engine/ui/TText.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/ModList.h"
#include "game/model/BuildingTech.h"
#include "game/model/Corporation.h"
#include "game/model/Loadout.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace InitGameTestFile
{
namespace
{

using namespace KW50;

// Puts every flag that SwitchText reads back to off, as the flags are global and would otherwise
// leak into the next case.
void ClearSwitches()
{
    g_noVideo = false;
    g_quickBattle = false;
    g_groundCombatTest = false;
    g_airCombatTest = false;
    g_baseAttackTest = false;
    g_awardTest = false;
    SetModInfo(false);
}

// The flags as "qb gc ac ba aw nv mi", 1 for a set flag.
std::string SwitchText()
{
    const bool flags[] = {g_quickBattle, g_groundCombatTest, g_airCombatTest, g_baseAttackTest,
                          g_awardTest,   g_noVideo,          IsModInfoOn()};
    std::string text;
    for (bool flag : flags)
        text += flag ? '1' : '0';
    return text;
}

TEST(InitGameSwitches, TheCommandLineSetsTheDebugFlags)
{
    struct Case
    {
        const char* commandLine;
        // quick battle, ground combat test, air combat test, base attack test, award test, no video, mod
        // info.
        const char* flags;
    };
    // A quick battle also turns on the ground combat test, which is why its row begins with two
    // ones. The other switches set just their own flag and can be combined freely.
    const Case cases[] = {
        {"skarvelans", "0000000"},
        // Written in capitals it is still the switch: the start-up lower-cases the line first.
        {"skarvelans -QUICKBATTLE", "1100000"},
        {"skarvelans -gndcmbt", "0100000"},
        {"skarvelans -aircmbt -baseattack", "0011000"},
        {"skarvelans -awardtest", "0000100"},
        {"skarvelans -novideo -modinfo", "0000011"},
        {"skarvelans -quickbattle -gndcmbt -aircmbt -baseattack -awardtest", "1111100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.commandLine);
        ClearSwitches();
        // The readers are given the lowered line, in the same order for each case: start switches
        // first, then debug switches. Between them they cover all seven flags.
        str lowered(c.commandLine);
        lowered.ToLower();
        ReadStartSwitches(lowered);
        ReadDebugSwitches(lowered);
        EXPECT_EQ(SwitchText(), c.flags);
    }
    ClearSwitches();
}

TEST(InitGameSwitches, AQuickBattleSetEarlierAlsoSetsTheGroundCombatTest)
{
    ClearSwitches();
    // Set directly and not by the command line, so the ground combat test must follow from the
    // flag itself and not from the text "-quickbattle".
    g_quickBattle = true;
    ReadDebugSwitches("skarvelans");
    EXPECT_TRUE(g_groundCombatTest);
    ClearSwitches();
}

TEST(InitGameStartMode, ThePrimaryDisplaysSizeWhenItIsAPlayableMode)
{
    struct Case
    {
        std::vector<TDisplayMode> modes;
        int32_t displayWidth;
        int32_t displayHeight;
        int32_t width;
        int32_t height;
    };
    // The smallest playable size is 1024 x 720, both limits included: 1023 x 768 and 1024 x 719
    // already fall back to 1024 x 768. The size must also be in the list with a usable colour
    // depth, so an empty list falls back as well.
    const Case cases[] = {
        // Desktop modes come as 24-bit and count as 32-bit.
        {{{1920, 1080, 24}, {1280, 1024, 24}}, 1920, 1080, 1920, 1080},
        {{{1280, 1024, 32}}, 1280, 1024, 1280, 1024},
        {{{1024, 720, 32}}, 1024, 720, 1024, 720},
        // Too small, or a colour depth the game does not draw in: the fallback.
        {{{640, 480, 24}}, 640, 480, 1024, 768},
        {{{1023, 768, 32}}, 1023, 768, 1024, 768},
        {{{1024, 719, 32}}, 1024, 719, 1024, 768},
        {{{1920, 1080, 16}}, 1920, 1080, 1024, 768},
        // The display's size must be one of the modes.
        {{{1920, 1080, 32}}, 2560, 1440, 1024, 768},
        {{}, 0, 0, 1024, 768},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight));
        TDisplayModeList list;
        for (const TDisplayMode& mode : c.modes)
            list.Add(new TDisplayMode(mode));
        const StartMode start = ChooseStartMode(list, c.displayWidth, c.displayHeight);
        EXPECT_EQ(start.width, c.width);
        EXPECT_EQ(start.height, c.height);
        // The start is windowed in every case, whether the display's size or the fallback was
        // chosen.
        EXPECT_TRUE(start.windowed);
    }
}

// Every Lua number carries its own layout value: a layout whose values all differ shows any mix-up.
TEST(InitGameLayout, EachLuaNumberCarriesItsLayoutValue)
{
    ScreenLayout layout;
    // The fifteen values run from 1.5 to 15.5 in steps of 1. A float holds each of them exactly,
    // so the comparison with Lua's doubles can be exact too.
    float next = 1.5f;
    for (float* value :
         {&layout.menuScaleX, &layout.menuScaleY, &layout.menuScaleMin, &layout.menuScaleMax,
          &layout.manBGTop, &layout.manBGTopInc, &layout.manBarTop, &layout.bscreenTop, &layout.screenScaleX,
          &layout.screenScaleY, &layout.screenScaleMin, &layout.screenScaleMax, &layout.buttonScale,
          &layout.screenResolutionW, &layout.screenResolutionH})
    {
        *value = next;
        next += 1.0f;
    }
    TScript script;
    // Both calls are needed to get all the numbers, as the button scale is published apart from
    // the rest of the layout.
    PublishButtonScale(script, layout);
    PublishScreenLayout(script, layout);
    const struct
    {
        const char* name;
        float value;
    } expected[] = {
        {"mmScaleX", layout.menuScaleX},
        {"mmScaleY", layout.menuScaleY},
        {"mmScaleMin", layout.menuScaleMin},
        {"mmScaleMax", layout.menuScaleMax},
        {"manBGTop", layout.manBGTop},
        {"manBGTopInc", layout.manBGTopInc},
        {"manBarTop", layout.manBarTop},
        {"bscreenTop", layout.bscreenTop},
        {"screenScaleX", layout.screenScaleX},
        {"screenScaleY", layout.screenScaleY},
        {"screenScaleMin", layout.screenScaleMin},
        {"screenScaleMax", layout.screenScaleMax},
        {"buttonScale", layout.buttonScale},
        {"screenResolutionW", layout.screenResolutionW},
        {"screenResolutionH", layout.screenResolutionH},
    };
    for (const auto& number : expected)
        EXPECT_EQ(script.GetGlobalNumber(number.name), number.value) << number.name;
}

// Pins the computed layout for one real resolution, where the test above only checks that names
// and values belong together.
TEST(InitGameLayout, TheLuaNumbersAt1024By768)
{
    TScript script;
    PublishButtonScale(script, ComputeScreenLayout(1024, 768));
    PublishScreenLayout(script, ComputeScreenLayout(1024, 768));
    // The layout is computed in floats, so fractions such as 141.6 are compared with a tolerance,
    // while whole numbers such as 1024 are compared exactly.
    constexpr double kTolerance = 0.01;
    EXPECT_NEAR(script.GetGlobalNumber("manBGTop"), 141.6, kTolerance);
    EXPECT_NEAR(script.GetGlobalNumber("manBarTop"), 122.4, kTolerance);
    EXPECT_NEAR(script.GetGlobalNumber("manBGTopInc"), 41.76, kTolerance);
    EXPECT_NEAR(script.GetGlobalNumber("bscreenTop"), 183.6, kTolerance);
    EXPECT_NEAR(script.GetGlobalNumber("screenScaleY"), 0.899, 0.001);
    EXPECT_EQ(script.GetGlobalNumber("buttonScale"), 1.0);
    EXPECT_EQ(script.GetGlobalNumber("screenResolutionW"), 1024.0);
    EXPECT_EQ(script.GetGlobalNumber("screenResolutionH"), 768.0);
}

TEST(InitGameCorporation, ANewCampaignStartsWithTheStartingMoneyTheStartingBuildingsAndTheLoadouts)
{
    auto type = [](const char* name, bool starting)
    {
        auto tech = std::make_shared<BuildingTech>();
        tech->name = name;
        tech->startingTech = starting;
        return tech;
    };
    // Only "hangar" and "radar" may be taken: "lab" is no starting building, and the null entry
    // has to be skipped without being read.
    const std::vector<std::shared_ptr<BuildingTech>> table = {type("hangar", true), type("lab", false),
                                                              nullptr, type("radar", true)};
    Corporation corporation;
    // Leftovers of an earlier campaign: the funds must be replaced and not added to, and both sets
    // must end up empty.
    corporation.funds = 5;
    corporation.upgradedBuildings.insert("old");
    corporation.lockedResearches.insert("secret");
    Loadout assault;
    assault.name = "Assault";
    // The second loadout is default-built. InitFromTables turns it into the "Unused" one with its
    // own image, so an empty slot can still be found by name.
    corporation.InitFromTables(2000000, table, {assault, Loadout()});
    EXPECT_EQ(corporation.funds, 2000000);
    ASSERT_EQ(corporation.loadouts.size(), 2u);
    // Compares addresses: FindLoadout returns the corporation's own entry and not a copy, and null
    // for an unknown name such as "Sniper".
    EXPECT_EQ(corporation.FindLoadout("Assault"), &corporation.loadouts[0]);
    EXPECT_EQ(corporation.loadouts[1].image, str("uitextures/roles/unused"));
    EXPECT_EQ(corporation.FindLoadout("Unused"), &corporation.loadouts[1]);
    EXPECT_EQ(corporation.FindLoadout("Sniper"), nullptr);
    ASSERT_EQ(corporation.availableBuildingTypes.size(), 2u);
    EXPECT_EQ(corporation.availableBuildingTypes[0]->name, str("hangar"));
    EXPECT_EQ(corporation.availableBuildingTypes[1]->name, str("radar"));
    // Copies: what the organisation changes stays out of the campaign's table.
    EXPECT_NE(corporation.availableBuildingTypes[0].get(), table[0].get());
    EXPECT_TRUE(corporation.upgradedBuildings.empty());
    EXPECT_TRUE(corporation.lockedResearches.empty());
}

// --- with the window system ---

class InitGameWindowTest : public WidgetTest
{
};

// Gives the collector one file for each rule and checks which names remain.
TEST_F(InitGameWindowTest, TheAtlasTakesPngNamesExceptThePlainColoursTheBarsAndLargeFiles)
{
    const std::string folder = "uitexturestest/";
    // The plain colours are left out whatever their case. The size limit is 200 * 1024 = 204800
    // bytes, included, so one byte more is too large. "icon.pngx" passes because ".png" only has
    // to occur in the name, and files in subfolders are not taken.
    const struct
    {
        const char* name;
        size_t bytes;
    } files[] = {
        {"Black.PNG", 64}, {"WHITE.png", 64},    {"manbar_left.png", 64},
        {"icon.pngx", 64}, {"edge.png", 204800}, {"big.png", 204801},
        {"panel.png", 64}, {"readme.txt", 64},   {"sub/nested.png", 64},
    };
    for (const auto& file : files)
        AddFile(folder + file.name, std::string(file.bytes, 'x'));

    const std::vector<str> taken = CollectUiAtlasTextures(folder.c_str());
    // The result is in alphabetical order and not in the order of adding, where "icon.pngx" came
    // before "edge.png".
    const std::vector<str> expected = {"uitexturestest/edge.png", "uitexturestest/icon.pngx",
                                       "uitexturestest/panel.png"};
    EXPECT_EQ(taken, expected);
}

TEST_F(InitGameWindowTest, NoDisclaimerWithoutASizeATimeOutOrAText)
{
    struct Case
    {
        int32_t size;
        float timeout;
        const char* text;
    };
    // Each row breaks a single condition and keeps the other two valid, so each condition alone
    // must be enough to give null. A negative size counts like 0.
    const Case cases[] = {
        {0, 5.0f, "Work in progress"}, {-3, 5.0f, "Work in progress"}, {20, 0.0f, "Work"}, {20, 5.0f, ""}};
    for (const Case& c : cases)
    {
        GameConfig config;
        config.disclaimerTextSize = c.size;
        config.disclaimerTextTimeout = c.timeout;
        config.disclaimerText = c.text;
        EXPECT_EQ(MakeDisclaimer(config, kWidth, kHeight), nullptr)
            << c.size << " " << c.timeout << " " << c.text;
    }
}

TEST_F(InitGameWindowTest, TheDisclaimerCoversTheScreenWithItsTextAndACentredFrame)
{
    GameConfig config;
    config.disclaimerTextSize = 20;
    config.disclaimerTextTimeout = 5.0f;
    config.disclaimerText = "Work in progress";
    // The caller owns the returned window, so the unique_ptr frees it, and its children with it,
    // at the end of the test.
    std::unique_ptr<NonUniformScaledImage> image(MakeDisclaimer(config, kWidth, kHeight));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(RectText(image->GetRect()), "0,0,640,480");

    TText* text = nullptr;
    TiledImage* frame = nullptr;
    // The children are told apart by their type, so the test does not depend on the order in which
    // they were added.
    for (TWindow* child : image->GetChildren())
    {
        if (child->IsA(TText::GetCreateFn()))
            text = static_cast<TText*>(child);
        if (child->IsA(TiledImage::GetCreateFn()))
            frame = static_cast<TiledImage*>(child);
    }
    // Checked before the first use below, as a missing child would leave a null pointer.
    ASSERT_NE(text, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(text->GetText(), str("Work in progress"));
    // At 480 pixels high the sizes scale by 480 / 768: the frame is floor(4 * 20 * 0.625) = 50 wide and
    // floor(30 * 0.625) = 18 high, centred, its top at the text's bottom.
    EXPECT_EQ(frame->GetWidth(), 50);
    EXPECT_EQ(frame->GetBorderLeft(), 2.0f);
    EXPECT_EQ(frame->GetBorderBottom(), 2.0f);
    EXPECT_EQ(frame->GetRect().bottom - frame->GetRect().top, 18);
    // The middle of the 640 pixel wide screen less half the frame's width of 50, which gives 295.
    EXPECT_EQ(frame->GetRect().left, 320 - 25);
    EXPECT_EQ(frame->GetRect().top, text->GetTextRect().bottom);
    // Makes sure that front() has a child to return; the cast that follows relies on this only
    // child being the "OK" text.
    ASSERT_EQ(frame->GetChildren().size(), 1u);
    const auto* ok = static_cast<const TText*>(frame->GetChildren().front());
    EXPECT_EQ(ok->GetText(), str("OK"));
    // The text's rectangle is relative to the frame, so it starts at 0,0 and fills the frame's 50
    // x 18 pixels.
    EXPECT_EQ(RectText(ok->GetRect()), "0,0,50,18");
}

} // namespace
} // namespace InitGameTestFile
} // namespace Skarvelans
