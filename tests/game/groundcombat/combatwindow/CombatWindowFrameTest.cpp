/*
 * Tests what the combat window does as its frames pass: the countdown to the debriefing, timed
 * effects, the loader's hold on a frame, the seeding of its random draws and the tooltips of a
 * battle's first step. The timing tests go through Update() with a chosen lastTickMs, so the
 * window works out the elapsed time itself; the tooltip tests hand a step straight to
 * UpdateBattle(). Results are read from the window's fields, from its list of recorded calls and
 * from a Lua global. The fixed seed, the shown hints and the campaign's objective outlive a
 * window, so the order of setting and restoring them matters.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TAnimatedSprite.h"
#include "engine/render/TAnimation.h"
#include "game/campaign/Game.h"
#include "game/model/Corporation.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CGCMouseListener.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/Math.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CombatWindowFrameTestFile
{
namespace
{

using KW50::TPoint;

// An animation that plays until its sprite stops it.
class EndlessAnimation : public KW50::TAnimation
{
public:
    EndlessAnimation() : TAnimation("endless") {}
    // Large beside the few seconds the tests step through, so running out of time cannot be what
    // ends the animation.
    float GetDuration() const override { return 1000.0f; }
};

// Compares whole strings, so the call has to be spelled exactly as the window records it, brackets
// included; any other spelling counts as 0.
int32_t CountCalls(const RecordingGroundCombatWindow& window, const std::string& call)
{
    return static_cast<int32_t>(std::count(window.calls.begin(), window.calls.end(), call));
}

// A combat window of 640 x 480 over a 10 x 8 map, past its first frame, whose frames are timed by
// setting the previous frame's clock reading.
class CombatWindowFrameTest : public KW50::WindowSystemTest
{
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        window.SetSize(640, 480);
        window.battleMap = std::make_unique<CBattleMap>(10, 8, &window);
        window.battleMap->AddLevel();
        // With the flag set the window counts as past its first battle frame, which keeps the
        // introductions tested further down out of these timings.
        window.firstFrameDone = 1;
        window.loaded = true;
    }
    void TearDown() override
    {
        // The map points back to its window, so it goes while the window and the window system
        // both still exist; the window member itself is destroyed only after TearDown().
        window.battleMap.reset();
        WindowSystemTest::TearDown();
    }
    // One frame that comes the milliseconds after the previous one.
    void Frame(uint32_t milliseconds)
    {
        // Set right before Update(), so the window sees the requested time plus whatever passes
        // between the two clock readings. That is why the checks allow 0.05 wherever the
        // one-second cap does not fix the step exactly.
        window.lastTickMs = KW50::TPlatform::Get()->GetMilliseconds() - milliseconds;
        EXPECT_TRUE(window.Update());
    }
    // No animation is ever started on the sprite, so an effect that uses it can go only by the
    // time limit and not because its animation has finished.
    std::shared_ptr<KW50::TAnimatedSprite> NeverPlaying() { return std::make_shared<KW50::TAnimatedSprite>(); }

    RecordingGroundCombatWindow window;
};

// One countdown runs through the whole test: 3.0, a capped second to 2.0, a quarter to 1.75, a
// capped second to 0.75, and one more that takes it below zero and opens the debriefing.
TEST_F(CombatWindowFrameTest, AFrameStepsTheCountdownAndTheBattleByItsTimeAtMostOneSecond)
{
    window.SetEndSequence(nullptr, 3.0f);
    window.AddTimedEffect(TPoint(5, 5), 0, NeverPlaying());
    Frame(5000);
    EXPECT_FLOAT_EQ(window.endCountdown, 2.0f) << "five seconds count as one";
    EXPECT_TRUE(window.timedEffects.empty()) << "an effect that never plays goes after a second";

    window.AddTimedEffect(TPoint(5, 5), 0, NeverPlaying());
    Frame(250);
    EXPECT_NEAR(window.endCountdown, 1.75f, 0.05f);
    ASSERT_EQ(window.timedEffects.size(), 1u);
    // An effect's timer counts up from 0, so one frame of 250 ms leaves it near 0.25, well short
    // of the second at which it is dropped.
    EXPECT_NEAR(window.timedEffects.front().timer, 0.25f, 0.05f) << "the battle step takes the frame's time";

    // This frame also takes the effect from 0.25 past its second and so removes it, which leaves
    // the one added next alone in the list.
    Frame(5000);
    EXPECT_NEAR(window.endCountdown, 0.75f, 0.05f);
    EXPECT_EQ(CountCalls(window, "OpenDebriefing()"), 0);

    // The frame that opens the debriefing ends there: the battle does not step.
    window.AddTimedEffect(TPoint(5, 5), 0, NeverPlaying());
    Frame(5000);
    EXPECT_EQ(CountCalls(window, "OpenDebriefing()"), 1);
    ASSERT_EQ(window.timedEffects.size(), 1u);
    // Exactly 0, without a tolerance: a battle step in the same frame would have added a whole
    // second and removed the effect.
    EXPECT_EQ(window.timedEffects.front().timer, 0.0f);
    Frame(5000);
    EXPECT_EQ(CountCalls(window, "OpenDebriefing()"), 1) << "the debriefing opens once";
}

// The countdown starts only after the animation has stopped, so the end of a battle lasts as long
// as both together.
TEST_F(CombatWindowFrameTest, TheEndCountdownWaitsForTheEndAnimation)
{
    const std::shared_ptr<KW50::TAnimatedSprite> ending = KW50::MakeAnimatedSprite(0);
    ending->PlayAnimation(std::make_shared<EndlessAnimation>());
    window.SetEndSequence(ending, 1.5f);
    Frame(5000);
    Frame(5000);
    EXPECT_EQ(window.endAnimation, ending);
    EXPECT_FLOAT_EQ(window.endCountdown, 1.5f) << "nothing counts while the animation plays";

    ending->StopAnimation();
    // The same frame lets go of the sprite and already counts: 1.5 less a capped second is 0.5,
    // and the next frame then goes below zero.
    Frame(5000);
    EXPECT_EQ(window.endAnimation, nullptr) << "let go once stopped";
    EXPECT_FLOAT_EQ(window.endCountdown, 0.5f);
    EXPECT_EQ(CountCalls(window, "OpenDebriefing()"), 0);
    Frame(5000);
    EXPECT_EQ(CountCalls(window, "OpenDebriefing()"), 1);
}

TEST_F(CombatWindowFrameTest, WhileTheLoaderHoldsTheFrameNothingRunsAndTheFirstBattleFrameIsShort)
{
    class LoadingWindow : public RecordingGroundCombatWindow
    {
    public:
        // False holds the frame inside Update() and true lets it go on, so the test decides when
        // loading ends.
        bool PollLoader() override { return done; }
        bool done = false;
    } loading;
    loading.SetEndSequence(nullptr, 3.0f);
    // Five seconds back, so a frame that did not wait for the loader would take a visible second
    // off the countdown.
    loading.lastTickMs = KW50::TPlatform::Get()->GetMilliseconds() - 5000;
    loading.Update();
    EXPECT_FLOAT_EQ(loading.endCountdown, 3.0f);
    EXPECT_EQ(loading.firstFrameDone, 0);
    loading.done = true;
    // Set by hand, as the held frame left it at 0; the frame that follows is then timed without
    // the work of a first one.
    loading.firstFrameDone = 1;
    loading.Update();
    // Counted from the old clock reading, this frame would reach the cap and leave 2.0. A value
    // above 2.5 shows that the window renewed the reading when it was held or let go.
    EXPECT_GT(loading.endCountdown, 2.5f) << "timed from the end of loading";
}

TEST_F(CombatWindowFrameTest, TheMouseLeavingTheScreenStopsTheEdgeScrollingAndGoesOnToOtherWindows)
{
    CGCMouseListener listener(&window);
    window.edgeScrollEnabled = 1;
    // The false result is what lets the event go on to the other windows; a true one would mark it
    // as used up.
    EXPECT_FALSE(listener.OnMouseLeave());
    EXPECT_EQ(window.edgeScrollEnabled, 0);
}

// Battle windows made while a test has fixed the seed; the seed is let go after each test.
class CombatWindowSeedTest : public KW50::WindowSystemTest
{
protected:
    void TearDown() override
    {
        // The seed is static and not part of one window, so a seed left in place would make the
        // battle windows of later tests repeat their draws too.
        CCombatWindow::FixSeed(std::nullopt);
        WindowSystemTest::TearDown();
    }
};

TEST_F(CombatWindowSeedTest, AFixedSeedRepeatsTheDrawsOfEveryBattleWindowAndOfItsAI)
{
    constexpr uint32_t kSeed = 7;
    CCombatWindow::FixSeed(kSeed);
    ASSERT_EQ(CCombatWindow::GetFixedSeed(), std::optional<uint32_t>(kSeed));
    // A separate generator with the same seed supplies the value that the AI's first draw must
    // have.
    KW50::TMersenneTwister expectedAI;
    expectedAI.Seed(kSeed);
    const uint32_t firstAIDraw = expectedAI.NextUInt32();
    std::vector<uint32_t> battleDraws;
    for (int32_t battle = 0; battle < 2; ++battle)
    {
        RecordingGroundCombatWindow window;
        // The window's own draw is only compared between the two battles, as no expected value is
        // worked out for it.
        battleDraws.push_back(window.GetRandom().NextUInt32());
        // Creates the blackboard, and with it the generator the AI draws from.
        window.CreateGrids(4, 4);
        ASSERT_NE(window.aiBlackboard, nullptr);
        EXPECT_EQ(window.aiBlackboard->GetMath().GetGenerator().NextUInt32(), firstAIDraw)
            << "the AI's generator takes the seed instead of the calendar time";
        // Play draws from the platform's generator between battles.
        KW50::TPlatform::Get()->Rand();
    }
    EXPECT_EQ(battleDraws[0], battleDraws[1]);

    CCombatWindow::FixSeed(std::nullopt);
    EXPECT_EQ(CCombatWindow::GetFixedSeed(), std::nullopt);
}

// The first frame of battles of one campaign, with the bundled tooltip scripts: the campaign's hint bits
// are put back by the fixture.
class CombatWindowFirstFrameTest : public ShellScriptTest
{
protected:
    // The names of the modal windows above the screen, from the top down.
    std::vector<std::string> Dialogs() const
    {
        // Follows the chain of modal ancestors until it meets the screen or null, so an empty list
        // means that no dialog lies above the screen.
        std::vector<std::string> names;
        for (KW50::TModalWindow* modal = m_manager->GetTopModal(); modal && modal != m_screen;
             modal = modal->FindModalAncestor())
            names.emplace_back(modal->GetName().CStr());
        return names;
    }
    // A global that is nil, or anything else Lua cannot give as a string, comes back as an empty
    // string and so looks the same as one that was cleared.
    std::string Global(const char* name)
    {
        lua_State* state = Script()->GetLuaState();
        lua_getglobal(state, name);
        const char* text = lua_tostring(state, -1);
        std::string value = text ? text : "";
        // Popped only after the text has been copied, since Lua may free a string that is no
        // longer on the stack.
        lua_pop(state, 1);
        return value;
    }
    void CloseDialogs()
    {
        // Relies on the screen being in the modal stack itself: the loop ends only once it is on
        // top.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->Update();
        m_manager->Update();
    }
};

// The battles share game.shownHints, so their order is part of the test: each marks what it has
// shown, and a later battle of the same kind stays silent.
TEST_F(CombatWindowFirstFrameTest, EachIntroductionShowsInTheCampaignsFirstBattleOfItsKindOnly)
{
    const std::string tooltip = "explanatoryTooltipDlg";
    const struct
    {
        const char* name;
        int32_t tileset;
        // Only the second battle gets the night introduction. The town and the alien base are
        // fought at night as well, but by then that hint is already marked.
        bool night;
        // The introductions in the order they show, one at a time.
        std::vector<std::string> shown;
        // Expected in every battle, also in those that show nothing: the window's mission tooltip
        // follows the tileset and not the hints.
        const char* missionText;
    } battles[] = {
        {"the first battle, a crash site by day", 1, false,
         {"ExplanatoryTooltips.GroundCombat", "ExplanatoryTooltips.Crashsite"}, "ExplanatoryTooltips.Crashsite"},
        {"a crash site by night", 0, true, {"ExplanatoryTooltips.NightMission"}, "ExplanatoryTooltips.Crashsite"},
        {"another crash site", 5, false, {}, "ExplanatoryTooltips.Crashsite"},
        {"a town", 9, true, {"ExplanatoryTooltips.TerrorSite"}, "ExplanatoryTooltips.TerrorSite"},
        {"an alien base", 6, true, {"ExplanatoryTooltips.AlienBase"}, "ExplanatoryTooltips.AlienBase"},
        {"the base defence", 7, false, {"ExplanatoryTooltips.SkarvelanBase"}, "ExplanatoryTooltips.SkarvelanBase"},
        {"a second base defence", 7, false, {}, "ExplanatoryTooltips.SkarvelanBase"},
    };
    Game& game = GetGameShell().game;
    // With no hint marked, the first battle has two introductions to show, the general one and the
    // one for crash sites.
    game.shownHints = 0;
    for (const auto& battle : battles)
    {
        SCOPED_TRACE(battle.name);
        // Cleared for each battle, so that a text left by the one before cannot pass for this
        // one's.
        Lua("explanatoryTooltipText = ''");
        RecordingGroundCombatWindow window;
        window.tilesetIndex = battle.tileset;
        window.battleMap = std::make_unique<CBattleMap>(4, 4, &window);
        window.battleMap->AddLevel();
        window.battleMap->night = battle.night ? 1 : 0;
        // Each shows alone, the next only once the one before it is closed: never one over another.
        for (const std::string& text : battle.shown)
        {
            window.UpdateBattle(0.1f);
            EXPECT_EQ(Dialogs(), std::vector<std::string>{tooltip});
            window.UpdateBattle(0.1f);
            EXPECT_EQ(Dialogs(), std::vector<std::string>{tooltip}) << "the next waits for this one";
            EXPECT_EQ(Global("explanatoryTooltipText"), text);
            CloseDialogs();
        }
        window.UpdateBattle(0.1f);
        window.UpdateBattle(0.1f);
        EXPECT_TRUE(Dialogs().empty()) << "the first frame's introductions only";
        EXPECT_EQ(std::string(window.missionTooltipText.CStr()), battle.missionText);
        EXPECT_EQ(std::string(window.missionTooltipTitle.CStr()), std::string(battle.missionText) + ".Title");
        window.battleMap.reset();
    }
    // The battles above show six introductions, 2 + 1 + 0 + 1 + 1 + 1 + 0, and six bits are set,
    // together 0xfc. The next test starts from that value.
    EXPECT_EQ(game.shownHints, 0x04 | 0x08 | 0x10 | 0x20 | 0x40 | 0x80);
}

TEST_F(CombatWindowFirstFrameTest, TheAlienTheObjectiveAsksForIsPointedOutInEveryBattleItTakesPart)
{
    const struct
    {
        const char* name;
        const char* objective;
        const char* rank;
        // The hierarch is recognised by its race and the other two by their rank: the third case
        // has the rank Soldier and is still pointed out.
        const char* race;
        bool deadAtStart;
        // Empty where no dialog may appear; the check then expects none above the screen and an
        // untouched text.
        const char* shown;
    } cases[] = {
        {"an officer for the officer stage", "Objectives.Objective6", "Officer", "Kaltran",
         false, "ExplanatoryTooltips.AlienOfficer"},
        {"a leader for the leader stage", "Objectives.Objective8", "Leader", "Kaltran", false,
         "ExplanatoryTooltips.AlienLeader"},
        {"a hierarch for the last stage", "Objectives.Objective10", "Soldier", "Hierarch", false,
         "ExplanatoryTooltips.AlienHierarch"},
        {"a leader for the officer stage", "Objectives.Objective6", "Leader", "Kaltran", false, ""},
        {"an officer dead before the battle", "Objectives.Objective6", "Officer", "Kaltran", true, ""},
        {"an officer at an earlier stage", "Objectives.Objective0", "Officer", "Kaltran", false, ""},
    };
    Game& game = GetGameShell().game;
    // Copied to be put back at the end, since the game belongs to the shell and outlives this
    // test.
    const KW50::str objective = game.corporation.objective;
    // Every introduction was shown in an earlier battle.
    game.shownHints = 0xfc;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lua("explanatoryTooltipText = ''");
        game.corporation.objective = c.objective;
        RecordingAIControl ai;
        TestAICharacter alien(tCharacterStats{}, nullptr, KW50::str("alien"));
        // The qualified names make sure that the fields of CAICharacter itself are set, whatever
        // the test class declares.
        alien.CAICharacter::rankName = c.rank;
        alien.CAICharacter::raceName = c.race;
        alien.deadAtStart = c.deadAtStart ? 1 : 0;
        ai.characters.push_back(&alien);
        RecordingGroundCombatWindow window;
        window.battleMap = std::make_unique<CBattleMap>(4, 4, &window);
        window.battleMap->AddLevel();
        window.UpdateBattle(0.1f);
        EXPECT_EQ(Dialogs().size(), *c.shown ? 1u : 0u);
        EXPECT_EQ(Global("explanatoryTooltipText"), c.shown);
        CloseDialogs();
        // The alien is declared after ai and so is destroyed before it; emptying the list keeps ai
        // from ending with a pointer to a dead character.
        ai.characters.clear();
        window.battleMap.reset();
    }
    game.corporation.objective = objective;
}

} // namespace
} // namespace CombatWindowFrameTestFile
} // namespace Skarvelans
