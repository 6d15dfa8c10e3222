/*
 * Checks which tip the loading screen shows and how its bar follows the progress of a battle being
 * loaded. Tips are read from small XML files and chosen with a given random number, so each
 * outcome is fixed. For the bar, the test sets the battle's progress and loaded flag, draws a
 * number of frames, then updates the screen and compares the bar, until the screen closes itself.
 */
#include "game/groundcombat/combatwindow/LoadingScreen.h"
#include "engine/ui/TModalWindow.h"
#include "game/widgets/ProgressBar.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace LoadingScreenTestFile
{
namespace
{

using KW50::str;

class LoadingScreenTest : public KW50::WidgetTest
{
};

TEST_F(LoadingScreenTest, TheFirstBattleTipWinsUntilTheCrashSiteTooltipWasShownThenEveryTipIsDrawn)
{
    AddFile("tips/mixed.xml", "<Tips><Tip>one</Tip><Tip showOnFirstGroundCombat=\"True\">first</Tip>"
                              "<Tip>two</Tip><Tip showOnFirstGroundCombat=\"no\">three</Tip></Tips>");
    AddFile("tips/twomarked.xml", "<Tips><Tip showOnFirstGroundCombat=\"true\">early</Tip><Tip>plain</Tip>"
                                  "<Tip showOnFirstGroundCombat=\"true\">late</Tip></Tips>");
    AddFile("tips/empty.xml", "<Tips><Note>no tips here</Note></Tips>");
    struct tCase
    {
        const char* file;
        bool crashSiteShown;
        int32_t random;
        // Empty: nothing to choose, the script's text stays.
        const char* shown;
    };
    // The random number wraps around the tip count: 7 with four tips gives index 3, "three".
    // Before the tooltip was shown it is ignored and the last marked tip wins, hence "late" rather
    // than "early". "True" and "true" both mark a tip, "no" does not.
    const tCase cases[] = {
        {"tips/mixed.xml", false, 2, "first"},    {"tips/mixed.xml", true, 1, "first"},
        {"tips/mixed.xml", true, 7, "three"},     {"tips/mixed.xml", true, 0, "one"},
        {"tips/twomarked.xml", false, 0, "late"}, {"tips/twomarked.xml", true, 2, "late"},
        {"tips/empty.xml", false, 3, ""},         {"tips/missing.xml", true, 3, ""},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + (c.crashSiteShown ? " after the tooltip" : " before the tooltip"));
        str text("script text");
        const bool chosen =
            LoadingScreen::ChooseTip(LoadingScreen::ReadTips(str(c.file)), c.crashSiteShown, c.random, text);
        EXPECT_EQ(chosen, *c.shown != '\0');
        EXPECT_EQ(std::string(text.CStr()), *c.shown ? c.shown : "script text");
    }
}

TEST_F(LoadingScreenTest, TheBarClimbsAStepAFrameAndTheScreenClosesOnlyOnceItShowsTheLoadedBattle)
{
    RecordingGroundCombatWindow battle;
    KW50::TModalWindow* layer = PushModal(LoadingScreen::kLayerName);
    auto* screen = Add(layer, new LoadingScreen);
    screen->statusBar = Add(screen, new ProgressBar);
    screen->statusBar->SetMinimum(0);
    screen->statusBar->SetMaximum(100);
    struct tStep
    {
        float progress;
        bool loaded;
        int32_t frames;
        float shown;
        int32_t bar;
        bool open;
    };
    // The progress jumps from 0.15 to 0.9; the bar follows in steps, also once the battle is loaded.
    const tStep steps[] = {
        {0.15f, false, 1, 0.05f, 5, true},  {0.15f, false, 2, 0.15f, 15, true},
        {0.15f, false, 1, 0.15f, 15, true}, {0.9f, false, 2, 0.25f, 25, true},
        {0.9f, true, 12, 0.85f, 85, true},  {0.9f, true, 1, 0.9f, 90, true},
        {0.9f, true, 1, 0.9f, 90, false},
    };
    for (const tStep& step : steps)
    {
        SCOPED_TRACE(step.shown);
        battle.loadingProgress.store(step.progress);
        battle.loaded.store(step.loaded);
        for (int32_t frame = 0; frame < step.frames; ++frame)
            screen->Draw();
        // The loop ends without reading the screen again, as the test does not count on it
        // outliving its layer.
        if (!step.open)
        {
            EXPECT_NE(m_manager->GetTopModal(), layer);
            break;
        }
        EXPECT_NEAR(screen->shownProgress, step.shown, 1e-5f);
        screen->Update();
        EXPECT_EQ(screen->statusBar->GetValue(), step.bar);
        EXPECT_EQ(m_manager->GetTopModal(), layer);
    }
    // Fractions go up: 0.333 is 33.3 percent and shows as 34.
    EXPECT_EQ(LoadingScreen::BarValue(0.333f), 34);
    EXPECT_EQ(LoadingScreen::BarValue(1.0f), 100);
}

} // namespace
} // namespace LoadingScreenTestFile
} // namespace Skarvelans
