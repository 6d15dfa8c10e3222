/*
 * Drives the on-screen messages of psionic attacks through the window manager and the Lua screen
 * script, and the locate-enemies sweep that uses the same message sequence. A test starts a
 * message or casts a power, steps UpdatePsionicMessage in fixed frames until the state is idle,
 * and compares the visible text, the top modal layer, the selected unit and the recorded facts.
 * Contests are made predictable by seeding the battle's generator and drawing the same numbers
 * from a copy. The sequence has to be run to idle before the next one is started.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace AIPsionicMessagesTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// An eighth is exact in binary floating point, so eight frames add up to exactly one second and
// frame counts can be compared without a tolerance.
constexpr float kFrame = 0.125f;

// The AI side of the message tests: it counts the rebuilds of the player's unit buttons and makes a plain
// AI unit as the proxy of a controlled soldier.
class MessageAIControl : public RecordingAIControl
{
public:
    CAICharacter* CreateMindControlledUnit(ICharacter& soldier, int32_t, const tCharacterStats& stats,
                                           CAICharacter&) override
    {
        return CreateAIUnit(soldier.name, kRoleAggressive, str("MindCtrledHuman"), str("MindCtrledHuman"), str(),
                            stats);
    }
    void RefreshPlayerUnitButtons() override { ++buttonRebuilds; }
    int32_t buttonRebuilds = 0;
};

// The psionic messages under the shipped screen script with the real Lua host and window manager: two
// soldiers (Ana, Ben) of the player and an alien psion on a 20 x 10 map; the labels have the tests' own
// texts. Frames are an eighth of a second.
class AIPsionicMessagesTest : public ShellScriptTest
{
protected:
    // The base has to be set up first, because the manager and the screen used here belong to it.
    // The strings and powers are loaded before the units exist, so a test can cast straight away.
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        m_manager->AddWindowType(CPanickingFleeingMsg::kTypeName, &CPanickingFleeingMsg::Create);
        // %1% is the place of the victim's name: "Fear %1%" shown for Ana becomes "Fear Ana",
        // which is what the tests search for.
        AddFile("test/psi-strings.xml",
                "<Workbook>\n" + StringRow("GC.PsionicAttackMsg.Fear", "Fear %1%") +
                    StringRow("GC.PsionicAttackMsg.Paralyse", "Paralyse %1%") +
                    StringRow("GC.PsionicAttackMsg.MindControl", "Control %1%") +
                    StringRow("GC.PsionicAttackMsg.LocateEnemies", "Found %1%") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/psi-strings.xml"));
        AddFile("assets/test-psi.xml", R"(<PsionicPowers>
            <Fear ap="1" moraleDamage="50" messageDuration="1"/>
            <Paralyse ap="1" messageDuration="1"/>
            <MindControl ap="1" messageDuration="1" range="30"/>
            <LocateEnemies ap="1" messageDuration="1" range="5"/>
          </PsionicPowers>)");
        ai.tables.LoadPsionicPowers(str("assets/test-psi.xml"));
        // The map and the blackboard are made with the same size and one level each, so a tile on
        // one is also valid on the other.
        window.battleMap = std::make_unique<CBattleMap>(20, 10, &window);
        window.battleMap->AddLevel();
        window.aiBlackboard = std::make_unique<AIBlackboard>(20, 10);
        window.aiBlackboard->AddLevel();
        ai.combatWindow = &window;
        ai.window = &window;
        side.combatWindow = &window;
        psion = std::make_unique<CAICharacter>(&window, str(), str("Psion"), CAIControl::kRoleAggressive,
                                               str("Psion"), str("Grey"), tCharacterStats());
        psion->ap = psion->maxAP = 100;
        ai.units.push_back(psion.get());
        ai.characters.push_back(psion.get());
        // The power is kept twice, by lower-case race and rank and by unit. The test of the cast
        // powers raises the first, the sweep tests change the second, so a new test has to set the
        // one its code path reads.
        ai.propsByName["grey/psion"].psionicPower = 40;
        ai.unitProps[psion.get()].psionicPower = 40;
        const char* names[] = {"Ana", "Ben"};
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            soldiers[i] = std::make_unique<SideSoldier>(&window, static_cast<int32_t>(i) + 1, 0);
            soldiers[i]->name = names[i];
            soldiers[i]->ap = soldiers[i]->maxAP = 60;
            side.units.push_back(soldiers[i].get());
            side.characters.push_back(soldiers[i].get());
        }
        // Has to follow the loop, since the assignment takes over the list as it stands at this
        // moment.
        window.units = side.units;
        // Ben is selected at the start, so a sweep that finds Ana visibly moves the selection and
        // must later give it back.
        side.selectedUnit = soldiers[1].get();
    }
    void TearDown() override
    {
        // The lists hold plain pointers to the psion, so they are emptied before it is destroyed.
        // The blackboard and the map go next, while the base fixture is still up.
        ai.units.clear();
        ai.characters.clear();
        psion.reset();
        window.aiBlackboard.reset();
        window.battleMap.reset();
        ShellScriptTest::TearDown();
    }

    // The text the message window shows now; "" when it is hidden or gone.
    std::string Shown() const
    {
        const KW50::TWindow* message =
            m_screen->FindChild(str(CPanickingFleeingMsg::kWindowName), KW50::TWindow::kUnlimitedDepth);
        // The window may be missing or merely hidden between messages; both count as nothing
        // shown.
        if (!message || !(message->GetFlags() & KW50::TWindow::kFlagVisible))
            return "";
        const KW50::TWindow* text =
            message->FindChild(str(CPanickingFleeingMsg::kTextName), KW50::TWindow::kUnlimitedDepth);
        return text ? static_cast<const ScalingText*>(text)->GetText().CStr() : "";
    }
    // Frames until the sequence is idle (at most the seconds); the number of frames run.
    int32_t RunUntilIdle(float seconds = 10.0f)
    {
        // With the default of 10 seconds the loop gives up after 80 frames, so a sequence that
        // hangs fails a check instead of blocking the run. If the state is idle already, no frame
        // runs and the result is 0.
        int32_t frames = 0;
        while (ai.psiMessageState != CAIControl::kPsiMessageIdle && frames * kFrame < seconds)
        {
            ++frames;
            ai.UpdatePsionicMessage(kFrame);
        }
        return frames;
    }

    // Declared first among these members, so it is built before the others and destroyed after
    // them. The named files do not exist, which keeps the tests independent of any shipped
    // configuration.
    std::unique_ptr<CConfig> config =
        std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    MessageAIControl ai;
    RecordingGroundCombatWindow window;
    RecordingHud hud;
    PanelGroundCombat groundCombat;
    RecordingPlayerControl side;
    // The units come after the controls and windows in the declaration order, so they are
    // destroyed before them.
    std::unique_ptr<CAICharacter> psion;
    std::array<std::unique_ptr<SideSoldier>, 2> soldiers;
};

TEST_F(AIPsionicMessagesTest, OnlyAMindControlMessageRebuildsTheUnitButtonsWhenItEnds)
{
    // Noted before the first message, so that the end of each one can be compared with the
    // untouched screen.
    const std::string screen = TopModal();
    const struct
    {
        const char* label;
        bool refresh;
    } cases[] = {{"GC.PsionicAttackMsg.Fear", false},
                 {"GC.PsionicAttackMsg.Paralyse", false},
                 {"GC.PsionicAttackMsg.MindControl", true}};
    for (const auto& c : cases)
    {
        ai.buttonRebuilds = 0;
        ai.ShowPsionicMessage(str(c.label), str("Ana"), 1.0f, c.refresh);
        EXPECT_NE(Shown().find("Ana"), std::string::npos) << c.label;
        EXPECT_NE(Shown().find("<outline"), std::string::npos) << "outlined: " << c.label;
        // One second at 0.125 per frame is 8 frames. A result of 7 or 9 would mean that the timer
        // drops or adds a frame.
        EXPECT_EQ(RunUntilIdle(), 8) << "one second of frames: " << c.label;
        EXPECT_EQ(Shown(), "") << c.label;
        EXPECT_EQ(TopModal(), screen) << "the layer goes: " << c.label;
        EXPECT_EQ(ai.buttonRebuilds, c.refresh ? 1 : 0) << c.label;
    }
}

TEST_F(AIPsionicMessagesTest, AThousandMessagesInARowEachOpenTheirWindowAndLeaveTheScriptAsItWas)
{
    const std::string screen = TopModal();
    for (int32_t shown = 0; shown < 1000; ++shown)
    {
        // A duration of one frame keeps the thousand rounds short.
        ai.ShowPsionicMessage(str("GC.PsionicAttackMsg.Fear"), str("Ana"), kFrame, false);
        ASSERT_NE(Shown().find("Fear Ana"), std::string::npos) << "message " << shown << "\n" << LogText();
        RunUntilIdle();
        m_manager->Update();
        ASSERT_EQ(TopModal(), screen) << "message " << shown;
    }
    // Lua complains about too many syntax levels when chunks are nested too deeply. Its absence
    // after a thousand messages shows that each one unwinds before the next opens.
    EXPECT_EQ(LogText().find("syntax levels"), std::string::npos) << LogText();
}

TEST_F(AIPsionicMessagesTest, SuccessfulPowersTellTheirVictimsNameUnderTheirOwnLabel)
{
    // The attack is drawn from 0 up to this number while the target's morale is 0, so losing the
    // contest is practically impossible and no seed is needed.
    ai.propsByName["grey/psion"].psionicPower = 100000;
    const struct
    {
        const char* what;
        void (CAICharacter::*power)(ICombatObject*);
        const char* text;
        int32_t rebuilds;
    } cases[] = {
        {"fear", &CAICharacter::PsiFear, "Fear Ana", 0},
        {"paralyse", &CAICharacter::PsiParalyse, "Paralyse Ana", 0},
        {"control", &CAICharacter::PsiMindControl, "Control Ana", 1},
    };
    for (const auto& c : cases)
    {
        ai.buttonRebuilds = 0;
        // Morale and action points are put back for each power, because they feed the contest and
        // the cost, and the previous cast has already spent some of the psion's points.
        soldiers[0]->morale = 0;
        psion->ap = 100;
        (psion.get()->*c.power)(soldiers[0].get());
        EXPECT_NE(Shown().find(c.text), std::string::npos) << c.what << ": " << Shown();
        RunUntilIdle();
        EXPECT_EQ(ai.buttonRebuilds, c.rebuilds) << c.what;
    }
    EXPECT_EQ(psion->mindControlProxy, ai.made.back().get());
    EXPECT_EQ(soldiers[0]->replacedByTwin, 1);
    // The proxy belongs to the AI control's list of made units. Dropping the link here keeps the
    // psion from carrying it into tear-down.
    psion->mindControlProxy = nullptr;
}

TEST_F(AIPsionicMessagesTest, ASweepWithNobodyInActionWritesItsFactsAndGivesTheSelectionBack)
{
    // With both soldiers stunned the sweep has no target, so it ends inside the call, without a
    // single frame.
    soldiers[0]->isStunned = 1;
    soldiers[1]->isStunned = 1;
    const std::string screen = TopModal();
    ai.StartLocateEnemies(psion.get());
    EXPECT_EQ(ai.psiMessageState, CAIControl::kPsiMessageIdle) << "finished at once";
    EXPECT_EQ(side.selectedUnit, soldiers[1].get());
    EXPECT_EQ(TopModal(), screen);

    // With Ben in action the aliens learn where he stands and the psion asks to attack him.
    soldiers[1]->isStunned = 0;
    soldiers[1]->tile = TPoint(7, 3);
    ai.StartLocateEnemies(psion.get());
    // KeepKind narrows the copy, not the blackboard's own facts. The attack requests therefore
    // need a second, fresh copy below.
    AIFactList sightings = window.aiBlackboard->knowledge->CopyFactList(3);
    sightings.KeepKind(AIKnowledgeSystem::kFactSighting);
    ASSERT_EQ(sightings.entries.size(), 1u);
    EXPECT_EQ(sightings.entries[0]->first, psion.get());
    EXPECT_EQ(sightings.entries[0]->second, soldiers[1].get());
    EXPECT_EQ(TPoint(sightings.entries[0]->x, sightings.entries[0]->y), TPoint(7, 3));
    EXPECT_EQ(sightings.entries[0]->flag, 0);
    AIFactList requests = window.aiBlackboard->knowledge->CopyFactList(3);
    requests.KeepKind(AIKnowledgeSystem::kFactAttackRequest);
    ASSERT_EQ(requests.entries.size(), 1u);
    EXPECT_EQ(requests.entries[0]->second, soldiers[1].get());
    // Lets the sweep finish so that no message is still open when the fixture is taken down.
    RunUntilIdle();
}

TEST_F(AIPsionicMessagesTest, TheSweepsDefenceGrowsByTheWholeTilesBeyondItsRange)
{
    // Range 5: Ana at 5 tiles adds nothing to her morale of 10, at 8 tiles she adds 3. Ben is out.
    soldiers[1]->isStunned = 1;
    soldiers[0]->morale = 10;
    ai.unitProps[psion.get()].psionicPower = 20;
    // At 5 tiles the defence is drawn from 0..10, at 8 tiles from 0..13. The attack comes from
    // 0..20 in both cases, so both outcomes stay possible.
    for (int32_t distance : {5, 8})
    {
        soldiers[0]->tile = TPoint(distance, 0);
        int32_t found = 0;
        // The test's Lua host nests every screen opened from code, so a test opens a few dozen at most.
        for (uint32_t seed = 1; seed <= 30; ++seed)
        {
            window.GetRandom().Seed(seed);
            // Drawing from a copy leaves the battle's generator at its seed, so the sweep gets the
            // very numbers predicted here. The order matters: defence first, then attack.
            KW50::TMersenneTwister copy = window.GetRandom();
            const auto defence = static_cast<int32_t>(copy.NextDouble() * (10 + (distance - 5) + 1));
            const auto attack = static_cast<int32_t>(copy.NextDouble() * 21);
            side.selectedUnit = soldiers[1].get();
            ai.StartLocateEnemies(psion.get());
            ai.UpdatePsionicMessage(kFrame);
            const bool located = ai.psiMessageState == CAIControl::kPsiMessageLocated;
            // Strictly greater: a tie goes to the defender.
            EXPECT_EQ(located, attack > defence) << "distance " << distance << " seed " << seed;
            if (located)
            {
                ++found;
                EXPECT_EQ(side.selectedUnit, soldiers[0].get());
                EXPECT_NE(Shown().find("Found Ana"), std::string::npos) << Shown();
            }
            RunUntilIdle();
            EXPECT_EQ(side.selectedUnit, soldiers[1].get()) << "the selection comes back";
        }
        // Without at least one success the checks inside the located branch would never have run.
        EXPECT_GT(found, 0) << distance;
    }
}

TEST_F(AIPsionicMessagesTest, AShieldWithChargesStopsTheSweepAndNoStrengthNeverFinds)
{
    soldiers[1]->isStunned = 1;
    soldiers[0]->morale = 0;
    soldiers[0]->armour = std::make_unique<CArmour>("psi-vest");
    // Far above the strongest attack of 40, so the shield stops whatever reaches it as long as it
    // has charges.
    soldiers[0]->armour->psionicDefence = 1000;
    soldiers[0]->armour->psionicDegradation = 2;
    for (int32_t charges : {4, 0})
    {
        for (uint32_t seed = 1; seed <= 20; ++seed)
        {
            soldiers[0]->armour->psionicPoints = charges;
            window.GetRandom().Seed(seed);
            KW50::TMersenneTwister copy = window.GetRandom();
            // With morale 0 the defence is 0 whatever is drawn, but the draw still happens. It is
            // skipped here so that the next number is the attack, 0..40.
            copy.NextDouble();
            const bool hits = static_cast<int32_t>(copy.NextDouble() * 41) > 0;
            ai.StartLocateEnemies(psion.get());
            ai.UpdatePsionicMessage(kFrame);
            const bool located = ai.psiMessageState == CAIControl::kPsiMessageLocated;
            EXPECT_EQ(located, hits && charges == 0) << charges << " seed " << seed;
            // Only an attack that would have hit uses up the shield: 4 charges become 2, while an
            // attack of 0 leaves them at 4.
            EXPECT_EQ(soldiers[0]->armour->psionicPoints, hits && charges > 0 ? charges - 2 : charges);
            RunUntilIdle();
        }
    }
    // Psionic power 0 with the modifier 1 always attacks with 0.
    soldiers[0]->armour.reset();
    // An attack of 0 cannot beat a defence of at least 0. The shield was removed first, so it
    // cannot be what stops the sweep.
    ai.unitProps[psion.get()].psionicPower = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        window.GetRandom().Seed(seed);
        ai.StartLocateEnemies(psion.get());
        ai.UpdatePsionicMessage(kFrame);
        EXPECT_EQ(ai.psiMessageState, CAIControl::kPsiMessageIdle) << seed;
    }
}

} // namespace
} // namespace AIPsionicMessagesTestFile
} // namespace Skarvelans
