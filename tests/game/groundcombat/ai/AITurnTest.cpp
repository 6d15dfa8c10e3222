#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourLibrary.h"
#include "game/groundcombat/ai/AIBehaviourPsionic.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AICamera.h"
#include "game/groundcombat/ai/AITValueFunction.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/controller/CConfig.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AITurnTestFile
{
namespace
{

constexpr int32_t kMapSide = 8;
constexpr int32_t kAlienFaction = 3;
// A tick well past the driver's gaps.
constexpr float kTick = 0.1f;
constexpr int32_t kManyTicks = 200;

// What the tests' leaf does: the action kind it shows the camera, how many updates it runs before it
// stops (-1: never), and what it does to its unit on each update; it counts its starts and updates.
struct tProbeScript
{
    int32_t kind = AIBehaviour::kActionTurn;
    int32_t updatesBeforeStop = 0;
    std::function<void(CAICharacter&)> onUpdate;
    int32_t starts = 0;
    int32_t updates = 0;
};

class ProbeLeaf : public AIBehaviour
{
public:
    static constexpr const char* kName = "Probe";
    explicit ProbeLeaf(tProbeScript& probeScript) : AIBehaviour(KW50::str(kName)), script(probeScript) {}
    void Start() override
    {
        AIBehaviour::Start();
        ++script.starts;
        m_updates = 0;
    }
    void Update(float dt) override
    {
        if (!active)
            return;
        runningTime += dt;
        ++script.updates;
        if (script.onUpdate && unit)
            script.onUpdate(*unit);
        if (script.updatesBeforeStop >= 0 && m_updates++ >= script.updatesBeforeStop)
            Stop();
    }
    int32_t GetActionKind() const override { return script.kind; }
    std::unique_ptr<AIBehaviour> Create() const override { return std::make_unique<ProbeLeaf>(script); }

    tProbeScript& script;

private:
    int32_t m_updates = 0;
};

// A Shoot leaf of the tests: it has fired at the tile its script gives when it starts, and stops after
// two updates.
class ScriptedShoot : public AIBehaviourShoot
{
public:
    explicit ScriptedShoot(const KW50::TPoint& targetTile) : m_target(targetTile) {}
    void Start() override
    {
        AIBehaviour::Start();
        shotMade = true;
        lastShot.targetTile = m_target;
        lastShot.targetLevel = 0;
        m_updates = 0;
    }
    void Update(float) override
    {
        if (active && ++m_updates > 2)
            Stop();
    }

private:
    KW50::TPoint m_target;
    int32_t m_updates = 0;
};

// A Psionic leaf of the tests: it may always start, has used a power on the unit it was given when it
// starts, and stops after two updates.
class ScriptedPsionic : public AIBehaviourPsionic
{
public:
    explicit ScriptedPsionic(ICombatObject& targetUnit) : m_target(targetUnit) {}
    bool CheckPreconditions() override { return AIBehaviour::CheckPreconditions(); }
    void Start() override
    {
        AIBehaviour::Start();
        lastTarget = &m_target;
        m_updates = 0;
    }
    void Update(float) override
    {
        if (active && ++m_updates > 2)
            Stop();
    }

private:
    ICombatObject& m_target;
    int32_t m_updates = 0;
};

// In place of a map: notes each turn-start event it gets as "matrix:channel" with the tick it came in. Made
// in parts at a unit's turn start, it notes each part as "matrix:channel#part".
class TickNotingFunction : public AITValueFunction
{
public:
    struct tNote
    {
        int32_t tick;
        bool sideStart;
        std::string map;
    };
    TickNotingFunction(int32_t mask, int32_t onChannel, const std::string& matrixName, const int32_t& tick,
                       std::vector<tNote>& notes, int32_t partCount = 0)
        : AITValueFunction(mask, onChannel, false, Pathing::Sound),
          m_map(matrixName + ":" + std::to_string(onChannel)), m_tick(tick), m_notes(notes),
          m_parts(partCount)
    {
    }
    void onFactionTurnStart(CCombatWindow*, AILevelMatrix&, int32_t) override
    {
        m_notes.push_back({m_tick, true, m_map});
    }
    void onCharacterTurnStart(CCombatWindow*, AILevelMatrix&, ICombatObject*) override
    {
        m_notes.push_back({m_tick, false, m_map});
    }
    int32_t BeginCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix,
                                    ICombatObject* unit) override
    {
        onCharacterTurnStart(window, matrix, unit);
        return m_parts;
    }
    void RunCharacterTurnStartPart(int32_t part) override
    {
        m_notes.push_back({m_tick, false, m_map + "#" + std::to_string(part)});
    }

private:
    std::string m_map;
    const int32_t& m_tick;
    std::vector<tNote>& m_notes;
    int32_t m_parts;
};

// The AI side of a battle of 8 x 8 tiles of one level, with the real roster, driver and camera. The
// driver's library holds the trees the test gives it; their "Probe" leaves follow the script.
class AITurnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->aiCameraFollowPostTime = 0.0f;
        config->aiCameraShootPostTime = 0.0f;
        config->aiCameraFollowScreenMargin = AICamera::kDefaultScreenMargin;
        Start();
    }
    void TearDown() override
    {
        side.reset();
        window.reset();
        config.reset();
    }
    void Start()
    {
        side.reset();
        window = std::make_unique<SavingCombatWindow>();
        window->MakeGrids(kMapSide, kMapSide, 1);
        side = std::make_unique<CAIControl>(window.get());
        script = tProbeScript();
        side->turn->GetLibrary().GetBehaviourFactory().Register(
            [this] { return std::unique_ptr<AIBehaviour>(new ProbeLeaf(script)); });
    }
    // Reads the trees of a behaviours file's text into the driver's library.
    void Trees(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        ASSERT_NE(document.RootElement(), nullptr);
        side->turn->GetLibrary().LoadTrees(*document.RootElement());
    }
    // A roster unit on the tile; the side owns it.
    CAICharacter& Unit(const char* name, int32_t role, const char* race = "Velari", const char* rank = "Soldier",
                       KW50::TPoint at = KW50::TPoint(3, 3))
    {
        auto* unit = new TestAICharacter(tCharacterStats(), window.get(), KW50::str(name));
        CAICharacter& ai = *unit;
        ai.role = role;
        ai.raceName = race;
        ai.rankName = rank;
        ai.tile = at;
        ai.maxAP = 20;
        ai.ap = 20;
        ai.hitPoints = ai.maxHitPoints = 10;
        side->AddAICharacterInternal(unit);
        return ai;
    }
    void OpenFloor(int32_t x, int32_t y) { window->movementGrid->GetLevel(0)->Cell(x, y).hasFloor = 1; }
    // Ticks the side until the turn is idle again; false when it does not end within the ticks.
    bool RunTurn(float dt = kTick, int32_t ticks = kManyTicks)
    {
        for (int32_t tick = 0; tick < ticks && side->turn->IsRunning(); ++tick)
            side->Update(dt);
        return !side->turn->IsRunning();
    }
    AITurn& Turn() { return *side->turn; }
    // Runs a begun turn to its end, counting the ticks in tick (which noting maps read), and answers the tick
    // of its first plan (-1 for none).
    int32_t RunTurnToThePlanTick(int32_t& tick)
    {
        int32_t planTick = -1;
        for (tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
        {
            side->Update(kTick);
            if (planTick < 0 && Turn().GetCurrentBehaviour())
                planTick = tick;
        }
        return planTick;
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<SavingCombatWindow> window;
    std::unique_ptr<CAIControl> side;
    tProbeScript script;
};

// Trees whose Probe leaf runs once per unit turn.
constexpr const char* kProbeTrees =
    "<Behaviours>"
    "<Behaviour Name='Defensive'><Children><Behaviour Name='Probe'><Preconditions>"
    "<Precondition Name='CountPerTurn'/></Preconditions></Behaviour></Children></Behaviour>"
    "<Behaviour Name='Offensive'><Children><Behaviour Name='Probe'><Preconditions>"
    "<Precondition Name='CountPerTurn'/></Preconditions></Behaviour></Children></Behaviour>"
    "</Behaviours>";
// A tree whose leaf starts again each time it stopped.
constexpr const char* kRestartingTree =
    "<Behaviours><Behaviour Name='Defensive'><Children><Behaviour Name='Probe'/></Children></Behaviour>"
    "</Behaviours>";

TEST_F(AITurnTest, EachUnitRunsTheTreeOfItsRoleUntilItStopsAndAMissingTreeSkipsTheUnit)
{
    Trees(kProbeTrees);
    script.updatesBeforeStop = 2;
    CAICharacter& defensive = Unit("defensive", CAIControl::kRoleDefensive);
    CAICharacter& guard = Unit("guard", CAIControl::kRoleGuard);
    CAICharacter& aggressive = Unit("aggressive", CAIControl::kRoleAggressive);
    std::vector<std::string> seen;
    Turn().Begin();
    for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
    {
        side->Update(kTick);
        const AIBehaviour* current = Turn().GetCurrentBehaviour();
        if (current && current->unit)
        {
            const std::string entry = std::string(current->unit->name.CStr()) + ":" + current->GetName().CStr();
            if (seen.empty() || seen.back() != entry)
                seen.push_back(entry);
        }
    }
    EXPECT_FALSE(Turn().IsRunning());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"aggressive:Offensive", "defensive:Defensive"}))
        << "the guard's tree is missing: it is passed over";
    EXPECT_EQ(script.starts, 2);
    EXPECT_EQ(script.updates, 6);
    EXPECT_EQ(guard.role, CAIControl::kRoleGuard);
    EXPECT_NE(&defensive, &aggressive);
}

// A side's turn start makes its maps over the whole battle map and a unit's start its own: each side's start
// has a tick of its own, and its first unit starts in the next.
TEST_F(AITurnTest, ASidesTurnStartHasATickOfItsOwnBeforeItsFirstUnitStarts)
{
    Trees(kProbeTrees);
    Unit("alien", CAIControl::kRoleDefensive);
    Unit("civilian", CAIControl::kRoleCivilian);
    ASSERT_TRUE(window->aiBlackboard && window->aiBlackboard->knowledge);
    const AIKnowledgeSystem& knowledge = *window->aiBlackboard->knowledge;
    Turn().Begin();
    std::vector<std::string> ticks;
    for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
    {
        const auto stampsBefore = knowledge.factionStamps;
        side->Update(kTick);
        std::string entry;
        for (size_t faction = 0; faction < stampsBefore.size(); ++faction)
            if (knowledge.factionStamps[faction] != stampsBefore[faction])
                entry += "side " + std::to_string(faction) + " starts";
        const AIBehaviour* current = Turn().GetCurrentBehaviour();
        if (current && current->unit)
            entry += current->unit->name.CStr();
        if (!entry.empty() && (ticks.empty() || ticks.back() != entry))
            ticks.push_back(entry);
    }
    EXPECT_FALSE(Turn().IsRunning());
    EXPECT_EQ(ticks, (std::vector<std::string>{"side 3 starts", "alien", "side 2 starts", "civilian"}));
}

// A side's turn start is made in steps of a tick each, in the order of the whole event: every other side's
// maps together, each map of the starting side alone, the side-independent maps last. The unit's own turn
// start follows in the tick after the last step and its plan in the tick after that. A turn begun again in
// the middle of the steps (as a loaded battle begins it, the driver's state not being saved) makes the
// side's start afresh from its first step.
TEST_F(AITurnTest, ASidesTurnStartMakesOneOfItsMapsATickAndTheUnitsStartAndPlanFollowInTicksOfTheirOwn)
{
    using tNote = TickNotingFunction::tNote;
    Trees(kProbeTrees);
    Unit("alien", CAIControl::kRoleDefensive);
    ASSERT_TRUE(window->aiBlackboard);
    AIBlackboard& blackboard = *window->aiBlackboard;
    int32_t tick = 0;
    std::vector<tNote> notes;
    const int32_t startEvents = kAIEventFactionTurnStart | kAIEventCharacterTurnStart;
    const auto noteMaps = [&](AILevelMatrix& matrix, const std::string& name)
    {
        for (int32_t channel = 0; channel < matrix.GetChannelCount(); ++channel)
        {
            const AITValueFunction* function = matrix.GetFunction(channel);
            if (function && (function->eventMask & startEvents) != 0)
                matrix.SetFunction(std::make_unique<TickNotingFunction>(function->eventMask & startEvents, channel,
                                                                        name, tick, notes));
        }
    };
    for (int32_t faction = 0; faction < AIBlackboard::kFactionCount; ++faction)
        noteMaps(*blackboard.GetFaction(faction), "side" + std::to_string(faction));
    noteMaps(blackboard.GetGlobalValues(), "global");
    const auto sideStartMaps = [&notes]
    {
        std::vector<std::string> maps;
        for (const tNote& note : notes)
            if (note.sideStart)
                maps.push_back(note.map);
        return maps;
    };
    // The whole event in one go gives the order.
    blackboard.onFactionTurnStart(window.get(), kAlienFaction);
    const std::vector<std::string> wholeOrder = sideStartMaps();
    ASSERT_GT(wholeOrder.size(), 4u);
    notes.clear();

    Turn().Begin();
    const int32_t planTick = RunTurnToThePlanTick(tick);
    EXPECT_FALSE(Turn().IsRunning());
    EXPECT_EQ(sideStartMaps(), wholeOrder);
    // The side's start by tick: the ticks follow one another, and each holds one other side's maps or
    // one map of the aliens.
    std::vector<std::vector<std::string>> steps;
    int32_t lastStepTick = -1;
    int32_t unitStartTick = -1;
    for (const tNote& note : notes)
    {
        if (!note.sideStart)
        {
            EXPECT_TRUE(unitStartTick < 0 || unitStartTick == note.tick) << note.map;
            unitStartTick = note.tick;
            continue;
        }
        if (note.tick != lastStepTick)
        {
            EXPECT_TRUE(lastStepTick < 0 || note.tick == lastStepTick + 1) << note.map;
            steps.emplace_back();
            lastStepTick = note.tick;
        }
        steps.back().push_back(note.map);
    }
    int32_t alienSteps = 0;
    for (const std::vector<std::string>& step : steps)
    {
        const std::string matrix = step.front().substr(0, step.front().find(':'));
        for (const std::string& map : step)
            EXPECT_EQ(map.substr(0, map.find(':')), matrix) << "one tick makes maps of two matrices";
        if (matrix == "side" + std::to_string(kAlienFaction))
        {
            EXPECT_EQ(step.size(), 1u) << step.front();
            ++alienSteps;
        }
    }
    EXPECT_EQ(static_cast<int32_t>(steps.size()), AIBlackboard::kFactionCount + alienSteps);
    EXPECT_GT(alienSteps, 1);
    EXPECT_EQ(unitStartTick, lastStepTick + 1);
    EXPECT_EQ(planTick, unitStartTick + 1);
    EXPECT_EQ(script.starts, 1);

    // Begun again after the first steps of the side's start.
    notes.clear();
    Turn().Begin();
    for (tick = 0; tick < kManyTicks && sideStartMaps().size() < 2; ++tick)
        side->Update(kTick);
    ASSERT_LT(sideStartMaps().size(), wholeOrder.size());
    notes.clear();
    Turn().Begin();
    EXPECT_TRUE(RunTurn());
    EXPECT_EQ(sideStartMaps(), wholeOrder);
    EXPECT_EQ(script.starts, 2);
}

// A unit's turn start whose map comes in parts gives each part a tick of its own, in the order of the whole
// event: the maps before the first part go with it, the maps after the last part follow in the next tick,
// and the plan in the tick after that. A unit that leaves the roster during the parts hands its place to
// the next unit, whose turn start is made afresh from its first step.
TEST_F(AITurnTest, AUnitsTurnStartGivesEachPartOfAMapATickOfItsOwn)
{
    using tNote = TickNotingFunction::tNote;
    constexpr int32_t kParts = 3;
    Trees(kProbeTrees);
    CAICharacter& first = Unit("first", CAIControl::kRoleDefensive);
    ASSERT_TRUE(window->aiBlackboard);
    AIBlackboard& blackboard = *window->aiBlackboard;
    int32_t tick = 0;
    std::vector<tNote> notes;
    const auto noteMaps = [&](AILevelMatrix& matrix, const std::string& name)
    {
        for (int32_t channel = 0; channel < matrix.GetChannelCount(); ++channel)
        {
            const AITValueFunction* function = matrix.GetFunction(channel);
            if (!function || (function->eventMask & kAIEventCharacterTurnStart) == 0)
                continue;
            const bool parted =
                &matrix == blackboard.GetFaction(kAlienFaction) && channel == AIFaction::ShotPotential;
            matrix.SetFunction(std::make_unique<TickNotingFunction>(kAIEventCharacterTurnStart, channel, name,
                                                                    tick, notes, parted ? kParts : 0));
        }
    };
    for (int32_t faction = 0; faction < AIBlackboard::kFactionCount; ++faction)
        noteMaps(*blackboard.GetFaction(faction), "side" + std::to_string(faction));
    noteMaps(blackboard.GetGlobalValues(), "global");
    const auto unitStartMaps = [&notes]
    {
        std::vector<std::string> maps;
        for (const tNote& note : notes)
            if (!note.sideStart)
                maps.push_back(note.map);
        return maps;
    };
    // The whole event in one go gives the order.
    blackboard.onCharacterTurnStart(window.get(), &first);
    const std::vector<std::string> wholeOrder = unitStartMaps();
    const std::string parted =
        "side" + std::to_string(kAlienFaction) + ":" + std::to_string(AIFaction::ShotPotential);
    const auto firstPart = std::find(wholeOrder.begin(), wholeOrder.end(), parted + "#0");
    ASSERT_NE(firstPart, wholeOrder.end());
    ASSERT_LT(firstPart + kParts, wholeOrder.end()) << "maps follow the parts";
    notes.clear();

    Turn().Begin();
    const int32_t planTick = RunTurnToThePlanTick(tick);
    EXPECT_FALSE(Turn().IsRunning());
    EXPECT_EQ(unitStartMaps(), wholeOrder);
    std::vector<int32_t> ticks;
    for (const tNote& note : notes)
        if (!note.sideStart)
            ticks.push_back(note.tick);
    ASSERT_EQ(ticks.size(), wholeOrder.size());
    const auto at = static_cast<size_t>(firstPart - wholeOrder.begin());
    const int32_t startTick = ticks.front();
    for (size_t index = 0; index < ticks.size(); ++index)
    {
        const int32_t step = index <= at ? 0 : static_cast<int32_t>(std::min(index - at, size_t{kParts}));
        EXPECT_EQ(ticks[index], startTick + step) << wholeOrder[index];
    }
    EXPECT_EQ(planTick, startTick + kParts + 1);
    EXPECT_EQ(script.starts, 1);

    // The unit starting leaves the roster after the first part: the other one makes its whole start.
    Unit("second", CAIControl::kRoleDefensive);
    notes.clear();
    Turn().Begin();
    for (tick = 0; tick < kManyTicks && unitStartMaps().size() <= at; ++tick)
        side->Update(kTick);
    ASSERT_EQ(unitStartMaps().size(), at + 1);
    ASSERT_EQ(Turn().currentIndex, 0);
    side->RemoveAICharacterInternal(side->units.front());
    notes.clear();
    EXPECT_TRUE(RunTurn());
    EXPECT_EQ(unitStartMaps(), wholeOrder);
    EXPECT_EQ(script.starts, 2);
}

TEST_F(AITurnTest, ARavagerRunsAFreshMeleeLeafOfItsOwnAndBecomesAggressive)
{
    Trees(kProbeTrees);
    CAICharacter& ravager = Unit("ravager", CAIControl::kRoleGuard, "Ravager", "Ravager");
    for (int32_t turn = 0; turn < 2; ++turn)
    {
        SCOPED_TRACE(turn);
        Turn().Begin();
        bool ranMelee = false;
        for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
        {
            side->Update(kTick);
            const AIBehaviour* current = Turn().GetCurrentBehaviour();
            ranMelee = ranMelee || (current && current->GetName() == KW50::str("Melee") && current->unit == &ravager);
        }
        EXPECT_FALSE(Turn().IsRunning());
        EXPECT_TRUE(ranMelee);
        EXPECT_EQ(ravager.role, CAIControl::kRoleAggressive);
        EXPECT_EQ(Turn().GetLibrary().Find(KW50::str("Melee")), nullptr) << "the leaf is no tree of the library";
    }
}

TEST_F(AITurnTest, AUnitKilledDuringItsActionIsStoppedAndSkippedWithoutFinishingSteps)
{
    Trees(kProbeTrees);
    script.updatesBeforeStop = -1;
    script.onUpdate = [](CAICharacter& unit) { unit.state = ICombatObject::kStateDown; };
    CAICharacter& victim = Unit("victim", CAIControl::kRoleDefensive);
    victim.ap = 1;
    victim.facing = 2;
    Turn().Begin();
    ASSERT_TRUE(RunTurn());
    EXPECT_EQ(script.updates, 1);
    EXPECT_EQ(victim.ap, 1) << "no action points are kept for a fallen unit";
    EXPECT_EQ(victim.facing, 2);
}

TEST_F(AITurnTest, AtTheEndOfItsTurnAUnitFacesTheFirstCountedNeighbourElseTileZero)
{
    const struct
    {
        std::vector<KW50::TPoint> open;
        KW50::TPoint facedTile;
    } cases[] = {
        {{}, KW50::TPoint(0, 0)},
        {{KW50::TPoint(4, 2)}, KW50::TPoint(4, 2)},
        // Equal values everywhere: the first visited (dx outer, dy inner) wins.
        {{KW50::TPoint(4, 4), KW50::TPoint(2, 4), KW50::TPoint(4, 2)}, KW50::TPoint(2, 4)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.open.size());
        Start();
        Trees(kProbeTrees);
        OpenFloor(3, 3);
        for (const KW50::TPoint& tile : c.open)
            OpenFloor(tile.x, tile.y);
        CAICharacter& unit = Unit("unit", CAIControl::kRoleDefensive);
        Turn().Begin();
        ASSERT_TRUE(RunTurn());
        EXPECT_EQ(unit.facing, DirectionBetweenTiles(KW50::TPoint(3, 3), c.facedTile));
    }
}

TEST_F(AITurnTest, AnAlienThatNeitherSawNorAskedThisTurnKeeps61PercentOfItsActionPoints)
{
    const struct
    {
        const char* name;
        int32_t ap;
        int32_t factKind;
        int32_t factValue;
        int32_t stampAge;
        int32_t apAfter;
    } cases[] = {
        {"quiet", 2, 0, 0, 0, 9},
        {"quiet with more", 12, 0, 0, 0, 12},
        {"saw an enemy", 2, AIKnowledgeSystem::kFactSighting, 0, 0, 2},
        {"asked for an attack", 2, AIKnowledgeSystem::kFactAttackRequest, AIKnowledgeSystem::kAttackRequestFlags,
         0, 2},
        {"a request without its flag", 2, AIKnowledgeSystem::kFactAttackRequest, 0, 0, 9},
        {"saw an enemy last turn", 2, AIKnowledgeSystem::kFactSighting, 0, 1, 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        Trees(kProbeTrees);
        CAICharacter& alien = Unit("alien", CAIControl::kRoleDefensive);
        alien.maxAP = 15;
        alien.ap = c.ap;
        AIKnowledgeSystem& knowledge = *window->aiBlackboard->knowledge;
        script.onUpdate = [&](CAICharacter& unit)
        {
            if (c.factKind == 0)
                return;
            AIFactEntry fact;
            fact.kind = c.factKind;
            fact.first = &unit;
            fact.value = c.factValue;
            fact.stamp = knowledge.factionStamps[kAlienFaction] - c.stampAge;
            knowledge.facts[kAlienFaction].push_back(fact);
        };
        Turn().Begin();
        ASSERT_TRUE(RunTurn());
        EXPECT_EQ(alien.ap, c.apAfter);
    }
}

TEST_F(AITurnTest, TheDriverWaitsForABusyCameraBeforeEveryUnitAlsoTheFirst)
{
    Trees(kProbeTrees);
    Unit("first", CAIControl::kRoleDefensive);
    Unit("second", CAIControl::kRoleDefensive);
    AICamera& camera = Turn().GetCamera();
    constexpr int32_t kBusyTicks = 10;
    // The camera is kept busy for some ticks, then let go: the driver stays on its unit (or before the
    // first) while it is busy and moves on only on a tick that begins with the camera free.
    auto busyThenFree = [this, &camera]
    {
        const int32_t from = Turn().currentIndex;
        for (int32_t tick = 0; tick < kBusyTicks; ++tick)
        {
            camera.busy = true;
            camera.state = AICamera::kStateHolding;
            camera.timer = 1.0f;
            side->Update(kTick);
            EXPECT_EQ(Turn().currentIndex, from) << tick;
        }
        camera.timer = 0.0f;
        for (int32_t tick = 0; tick < kManyTicks && Turn().currentIndex == from; ++tick)
        {
            const bool busyBefore = camera.busy;
            side->Update(kTick);
            if (Turn().currentIndex != from)
            {
                EXPECT_FALSE(busyBefore);
            }
        }
        EXPECT_NE(Turn().currentIndex, from);
    };
    Turn().Begin();
    busyThenFree();
    ASSERT_EQ(Turn().state, AITurn::kStateRunning);
    busyThenFree();
    EXPECT_TRUE(RunTurn());
}

TEST_F(AITurnTest, TheActingOrderComparesFactionThenBaseDefenceCentreThenRavagersThenNearestEnemy)
{
    struct tUnit
    {
        int32_t role;
        const char* race;
        const char* rank;
        KW50::TPoint at;
    };
    constexpr int32_t kAlien = CAIControl::kRoleDefensive;
    const struct
    {
        const char* name;
        int32_t tileset;
        tUnit a;
        tUnit b;
    } cases[] = {
        {"aliens before civilians", 1, {kAlien, "Velari", "Soldier", {7, 7}}, {CAIControl::kRoleCivilian, "Human",
                                                                              "Civilian", {1, 1}}},
        {"civilians before friendly soldiers", 1, {CAIControl::kRoleCivilian, "Human", "Civilian", {7, 7}},
         {CAIControl::kRoleFriendly, "Human", "Soldier", {1, 1}}},
        {"base defence: nearer the centre", 7, {kAlien, "Velari", "Soldier", {4, 5}},
         {kAlien, "Ravager", "RavagerAlpha", {6, 6}}},
        {"a Ravager first", 1, {kAlien, "Ravager", "Ravager", {7, 7}}, {kAlien, "Velari", "Soldier", {1, 1}}},
        {"a Ravager of another rank is none", 1, {kAlien, "Velari", "Soldier", {1, 2}},
         {kAlien, "Ravager", "Soldier", {6, 6}}},
        {"the nearer enemy", 1, {kAlien, "Velari", "Soldier", {2, 1}}, {kAlien, "Velari", "Soldier", {5, 5}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        window->tilesetIndex = c.tileset;
        // The aliens' enemy, standing in a corner.
        Unit("enemy", CAIControl::kRoleCivilian, "Human", "Civilian", KW50::TPoint(0, 0));
        CAICharacter& a = Unit("a", c.a.role, c.a.race, c.a.rank, c.a.at);
        CAICharacter& b = Unit("b", c.b.role, c.b.race, c.b.rank, c.b.at);
        EXPECT_TRUE(CompareAITurnOrder(&a, &b));
        EXPECT_FALSE(CompareAITurnOrder(&b, &a));
    }
}

TEST_F(AITurnTest, ATurnThatWouldNeverEndIsCutOffAtItsBoundWithOneTraceLineAndTheTurnEnds)
{
    constexpr int32_t kUnits = 3;
    const struct
    {
        const char* name;
        const char* trees;
        int32_t updatesBeforeStop;
        bool cameraStaysBusy;
        const char* trace;
        int32_t traceLines;
    } cases[] = {
        {"a leaf that stops at once", kRestartingTree, 0, false, "its leaves started too often", kUnits},
        {"a leaf that waits for ever", kProbeTrees, -1, false, "its behaviour ran too long", kUnits},
        // The driver waits before each unit and before it ends the turn.
        {"a camera that stays busy", kProbeTrees, 0, true, "the camera stayed busy too long", kUnits + 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start();
        Trees(c.trees);
        script.updatesBeforeStop = c.updatesBeforeStop;
        for (int32_t index = 0; index < kUnits; ++index)
            Unit("stuck", CAIControl::kRoleDefensive, "Velari", "Soldier", KW50::TPoint(1 + 2 * index, 3));
        AICamera& camera = Turn().GetCamera();
        std::string traces;
        {
            ScopedEnvironment on{KW50::kTraceSwitch, "1"};
            testing::internal::CaptureStderr();
            Turn().Begin();
            for (int32_t tick = 0; tick < 5000 && Turn().IsRunning(); ++tick)
            {
                if (c.cameraStaysBusy)
                {
                    camera.busy = true;
                    camera.state = AICamera::kStateHolding;
                    camera.timer = 1000.0f;
                }
                side->Update(kTick);
            }
            traces = testing::internal::GetCapturedStderr();
        }
        EXPECT_FALSE(Turn().IsRunning());
        int32_t lines = 0;
        for (size_t at = traces.find(c.trace); at != std::string::npos; at = traces.find(c.trace, at + 1))
            ++lines;
        EXPECT_EQ(lines, c.traceLines) << traces;
        EXPECT_LE(script.starts, kUnits * AITurn::kMaxLeafStarts);
    }
}

// --- The camera ---

using AICameraTest = AITurnTest;

TEST_F(AICameraTest, AMoveTheSquadSeesIsCentredAndHeldAHiddenOneNeverMovesTheView)
{
    for (const bool seen : {false, true})
    {
        SCOPED_TRACE(seen);
        Start();
        Trees(kProbeTrees);
        script.kind = AIBehaviour::kActionTurn;
        script.updatesBeforeStop = 4;
        CAICharacter& unit = Unit("walker", CAIControl::kRoleDefensive, "Velari", "Soldier", KW50::TPoint(5, 2));
        window->battleMap->GetCell(0, 2, 5).flags[2] = seen ? 1 : 0;
        const AICamera& camera = Turn().GetCamera();
        bool everBusy = false;
        Turn().Begin();
        for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
        {
            side->Update(kTick);
            everBusy = everBusy || camera.busy;
        }
        EXPECT_FALSE(Turn().IsRunning());
        EXPECT_EQ(everBusy, seen);
        EXPECT_EQ(window->cameraChanged != 0 && camera.viewTile == unit.tile, seen);
    }
}

TEST_F(AICameraTest, AShotIsShownOnlyWhenTheSquadSeesACellOfItsLineBeyondTheShooter)
{
    for (const bool lineSeen : {false, true})
    {
        SCOPED_TRACE(lineSeen);
        Start();
        const KW50::TPoint target(6, 1);
        side->turn->GetLibrary().GetBehaviourFactory().Register(
            [target] { return std::unique_ptr<AIBehaviour>(new ScriptedShoot(target)); });
        Trees("<Behaviours><Behaviour Name='Defensive'><Children><Behaviour Name='Shoot'><Preconditions>"
              "<Precondition Name='CountPerTurn'/></Preconditions></Behaviour></Children></Behaviour>"
              "</Behaviours>");
        Unit("shooter", CAIControl::kRoleDefensive, "Velari", "Soldier", KW50::TPoint(1, 1));
        // The shooter stands in view.
        window->battleMap->GetCell(0, 1, 1).flags[2] = 1;
        window->battleMap->GetCell(0, 1, 4).flags[2] = lineSeen ? 1 : 0;
        const AICamera& camera = Turn().GetCamera();
        bool everBusy = false;
        Turn().Begin();
        for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
        {
            side->Update(kTick);
            everBusy = everBusy || camera.busy;
        }
        EXPECT_FALSE(Turn().IsRunning());
        EXPECT_EQ(everBusy, lineSeen);
    }
}

TEST_F(AICameraTest, APsionicPowerIsShownAtItsUserWhenTheSquadSeesTheCellOfItsTarget)
{
    for (const bool targetSeen : {false, true})
    {
        SCOPED_TRACE(targetSeen);
        Start();
        TestCharacter target(ICombatObject::kSidePlayer, 6, 5);
        target.combatWindow = window.get();
        side->turn->GetLibrary().GetBehaviourFactory().Register(
            [&target] { return std::unique_ptr<AIBehaviour>(new ScriptedPsionic(target)); });
        Trees("<Behaviours><Behaviour Name='Defensive'><Children><Behaviour Name='Psionic'><Preconditions>"
              "<Precondition Name='CountPerTurn'/></Preconditions></Behaviour></Children></Behaviour>"
              "</Behaviours>");
        // The psion itself stands where the squad does not see it.
        const CAICharacter& psion = Unit("psion", CAIControl::kRoleDefensive, "Velari", "Soldier", KW50::TPoint(1, 1));
        window->battleMap->GetCell(0, 5, 6).flags[2] = targetSeen ? 1 : 0;
        const AICamera& camera = Turn().GetCamera();
        bool everBusy = false;
        bool shownAtPsion = false;
        Turn().Begin();
        for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
        {
            side->Update(kTick);
            everBusy = everBusy || camera.busy;
            shownAtPsion = shownAtPsion || (camera.visible && camera.viewTile == psion.tile);
        }
        EXPECT_FALSE(Turn().IsRunning());
        EXPECT_EQ(everBusy, targetSeen);
        EXPECT_EQ(shownAtPsion, targetSeen);
    }
}

TEST_F(AICameraTest, TheHoldAfterASeenMoveLastsFollowPostTimeAndZeroEndsItOnTheNextUpdate)
{
    const struct
    {
        float postTime;
        int32_t minBusyTicksAfter;
        int32_t maxBusyTicksAfter;
    } cases[] = {
        {0.0f, 0, 0},
        {0.45f, 4, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.postTime);
        Start();
        config->aiCameraFollowPostTime = c.postTime;
        Trees(kProbeTrees);
        script.kind = AIBehaviour::kActionTurn;
        constexpr int32_t kUpdates = 4;
        script.updatesBeforeStop = kUpdates - 1;
        Unit("walker", CAIControl::kRoleDefensive, "Velari", "Soldier", KW50::TPoint(5, 2));
        window->battleMap->GetCell(0, 2, 5).flags[2] = 1;
        const AICamera& camera = Turn().GetCamera();
        Turn().Begin();
        int32_t busyAfter = 0;
        bool stopped = false;
        for (int32_t tick = 0; tick < kManyTicks && Turn().IsRunning(); ++tick)
        {
            side->Update(kTick);
            if (stopped && camera.busy)
                ++busyAfter;
            // The tick of the leaf's last update is the first one after its action.
            if (script.updates == kUpdates && !stopped)
            {
                stopped = true;
                busyAfter += camera.busy ? 1 : 0;
            }
        }
        EXPECT_TRUE(stopped);
        EXPECT_GE(busyAfter, c.minBusyTicksAfter);
        EXPECT_LE(busyAfter, c.maxBusyTicksAfter);
    }
}

TEST_F(AICameraTest, AFollowedUnitIsRecentredOnlyStrictlyWithinTheMarginOfTheWindowsEdge)
{
    window->SetSize(800, 600);
    CAICharacter& unit = Unit("walker", CAIControl::kRoleDefensive, "Velari", "Soldier", KW50::TPoint(0, 0));
    ProbeLeaf leaf(script);
    leaf.Attach(&unit);
    leaf.Start();
    const struct
    {
        int32_t x;
        int32_t y;
        bool recentred;
    } cases[] = {
        {39, 300, true}, {40, 300, false}, {759, 300, false}, {760, 300, true},
        {400, 39, true}, {400, 40, false}, {400, 559, false}, {400, 560, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The unit's tile (0, 0) shows at the camera offset.
        window->cameraX = c.x;
        window->cameraY = c.y;
        window->cameraChanged = 0;
        AICamera camera(Turn());
        camera.behaviour = &leaf;
        camera.visible = true;
        camera.busy = true;
        camera.state = AICamera::kStateFollowingMove;
        camera.FollowMove();
        EXPECT_EQ(window->cameraChanged != 0, c.recentred);
        EXPECT_EQ(camera.state, AICamera::kStateHolding);
    }
}

} // namespace
} // namespace AITurnTestFile
} // namespace Skarvelans
