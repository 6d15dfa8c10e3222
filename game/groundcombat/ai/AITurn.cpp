/*
 * Runs the computer side's turn as a state machine ticked by Update: a short gap, the roster one
 * unit at a time, another gap, then idle. NextUnit finishes the unit at currentIndex and steps on;
 * StartRosterUnit starts the next one, spread over several ticks when there is a blackboard, with
 * RunWaitingStep doing one stage a tick. PlanUnit ends the staging by setting m_current, which
 * RunUnit then ticks until it stops, its unit falls or a bound is reached. All of this relies on
 * currentIndex matching the roster, so Begin comes first and ForgetUnit has to hear of a unit that
 * leaves.
 */
#include "game/groundcombat/ai/AITurn.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourLibrary.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AICamera.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AITaskPlanner.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Skarvelans
{

namespace
{
constexpr int32_t kAliensFactionIndex = static_cast<int32_t>(Faction::Aliens);
constexpr int32_t kCiviliansFactionIndex = static_cast<int32_t>(Faction::Civilians);
// The tileset of the defence of the player's base.
// The nearest-enemy distance of a unit without enemies: farther than any map.
constexpr double kNoEnemyDistance = 999999999999999.0;

constexpr const char* kRaceRavager = CAICharacter::kRaceRavager;
constexpr const char* kRankRavager = "Ravager";
constexpr const char* kRankRavagerAlpha = "RavagerAlpha";
// The single leaf a Ravager runs, and the trees by race and role.
constexpr const char* kMeleeKind = "Melee";
constexpr const char* kTreeFinalBoss = "FinalBoss";
constexpr const char* kTreeDefensive = "Defensive";
constexpr const char* kTreeGuard = "Guard";
constexpr const char* kTreeOffensive = "Offensive";

// The race the AI tells a roster unit by: a character's race, a vehicle's type.
KW50::str RaceOf(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const CAICharacter*>(&unit);
    return character ? character->raceName : unit.GetTypeName();
}

// Race and rank must both match. A Ravager of another rank sorts like an ordinary unit, although
// ChooseBehaviour goes by race alone.
bool IsRavagerOfRavagerRank(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const CAICharacter*>(&unit);
    return character && character->raceName == kRaceRavager &&
           (character->rankName == kRankRavager || character->rankName == kRankRavagerAlpha);
}

// Measures by column and row only: an enemy straight above the unit on another level is at
// distance 0.
double NearestEnemyDistance(const ICombatObject& unit)
{
    double nearest = kNoEnemyDistance;
    for (const ICombatObject* enemy : AIFaction::GetEnemies(GetAIFactionIndex(unit)))
    {
        if (enemy)
            nearest = std::min(nearest, TilePointDistance(unit.tile.x, unit.tile.y, enemy->tile.x, enemy->tile.y));
    }
    return nearest;
}

// The knowledge store's facts of the aliens of the current turn that the unit wrote, of the kind (and the
// flags of an attack request).
bool HasCurrentFact(AIKnowledgeSystem& knowledge, const ICombatObject& unit, int32_t kind)
{
    // The calls below narrow this one local list in turn, so an entry left at the end has passed
    // all the filters.
    AIFactList list = knowledge.CopyFactList(kAliensFactionIndex);
    list.KeepKind(kind);
    if (kind == AIKnowledgeSystem::kFactAttackRequest)
        AIKnowledgeSystem::KeepByMask(list, AIKnowledgeSystem::kFactAttackRequest);
    list.KeepSubject(&unit);
    list.KeepAge(knowledge.factionStamps[static_cast<size_t>(kAliensFactionIndex)], 0);
    return !list.entries.empty();
}

// Adds the start count of every node without children below and at the node.
void CollectLeafStartCounts(const AIBehaviour& node, std::vector<std::pair<const AIBehaviour*, int32_t>>& out)
{
    // A node without children is its own leaf, so a tree that consists of a single leaf still
    // gives one entry.
    if (node.children.empty())
    {
        out.emplace_back(&node, node.startCount);
        return;
    }
    for (const auto& child : node.children)
    {
        if (child)
            CollectLeafStartCounts(*child, out);
    }
}
} // namespace

double TilePointDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    // Widened before the subtraction, so that neither the difference nor its square can overflow
    // an int32_t.
    const double dx = static_cast<double>(ax) - static_cast<double>(bx);
    const double dy = static_cast<double>(ay) - static_cast<double>(by);
    return std::sqrt(dx * dx + dy * dy);
}

// Each key decides only when the ones before it tie. Two units equal in all of them give false
// both ways round, as a sort predicate must.
bool CompareAITurnOrder(const ICombatObject* a, const ICombatObject* b)
{
    const int32_t factionA = GetAIFactionIndex(*a);
    const int32_t factionB = GetAIFactionIndex(*b);
    if (factionA != factionB)
        return factionA > factionB;
    const CCombatWindow* window = a->combatWindow ? a->combatWindow : CCombatWindow::GetInstance();
    if (window && window->tilesetIndex == kTilesetPlayerBase)
    {
        const AIBlackboard* blackboard = window->aiBlackboard.get();
        // Halved as integers: a map 51 tiles wide has its centre at column 25. Without a
        // blackboard the distance is taken from tile 0, 0.
        const int32_t centreX = blackboard ? blackboard->width / 2 : 0;
        const int32_t centreY = blackboard ? blackboard->height / 2 : 0;
        return TilePointDistance(a->tile.x, a->tile.y, centreX, centreY) <
               TilePointDistance(b->tile.x, b->tile.y, centreX, centreY);
    }
    const bool ravagerA = IsRavagerOfRavagerRank(*a);
    const bool ravagerB = IsRavagerOfRavagerRank(*b);
    // When just one of the two is such a Ravager, a goes first if it is that one. Two Ravagers are
    // told apart by distance below.
    if (ravagerA != ravagerB)
        return ravagerA;
    return NearestEnemyDistance(*a) < NearestEnemyDistance(*b);
}

// The side is held by reference and has to outlive the driver. Members are built in the order the
// header declares them, so the camera receives *this before m_planner and m_current are set, and
// its constructor must not use them.
AITurn::AITurn(CAIControl& side)
    : m_side(side),
      m_library(std::make_unique<AIBehaviourLibrary>([](CAICharacter& unit) { return CanAttackNow(unit); })),
      m_camera(std::make_unique<AICamera>(*this)),
      m_planner(std::make_unique<AITaskPlanner>())
{
}

AITurn::~AITurn()
{
    // The camera and the library's trees may still point at the driver's own leaf; it goes first.
    m_current = nullptr;
    m_ownedLeaf.reset();
}

void AITurn::Begin()
{
    // With -1 the first NextUnit has no unit to finish and steps to position 0.
    currentIndex = -1;
    // A turn begun again (a battle loaded in the middle of a side's staged turn start) starts every side
    // afresh: the knowledge store counts a new turn below.
    m_waiting = kWaitNone;
    m_waitingUnit = nullptr;
    m_waitingUnitGone = false;
    m_sideStartedFor = -1;
    m_sideStep = 0;
    m_unitStep = 0;
    // Sorted before the first unit is picked, because currentIndex is a position in this order and
    // means nothing once the roster is rearranged.
    m_side.SortRoster();
    CCombatWindow* window = m_side.combatWindow;
    // The new count leaves the sides' stamps behind turnCounter, which is how StartRosterUnit sees
    // that a side's turn start is due.
    if (window && window->aiBlackboard && window->aiBlackboard->knowledge)
        window->aiBlackboard->knowledge->BeginTurn();
    timer = 0.0f;
    state = kStateStarting;
}

void AITurn::Update(float dt)
{
    timer += dt;
    // Kept for NextUnit, which is given no time but adds up how long it has waited for the camera.
    m_frameTime = dt;
    switch (state)
    {
    case kStateStarting:
        // While the camera is busy NextUnit returns without leaving this state. The timer stays
        // past the gap, so the next tick tries again.
        if (timer > kStateGap)
            NextUnit();
        break;
    case kStateRunning:
        RunUnit(dt);
        break;
    case kStateEnding:
        if (timer > kStateGap)
        {
            timer = 0.0f;
            state = kStateIdle;
        }
        break;
    default:
        break;
    }
    // Comes after the state's step, so that a camera reading the driver finds it as this tick left
    // it.
    m_camera->Update(dt);
}

// A unit whose staged start is still under way is returned too, before it has a tree, because the
// state is already running then. The range check covers the index -1 and a roster that has become
// shorter.
ICombatObject* AITurn::GetActingUnit() const
{
    if (state != kStateRunning || currentIndex < 0 || currentIndex >= static_cast<int32_t>(m_side.units.size()))
        return nullptr;
    return m_side.units[static_cast<size_t>(currentIndex)];
}

void AITurn::RunUnit(float dt)
{
    // The staged start has to be handled first: m_current is null until PlanUnit has run, and the
    // check further down would take that for a unit that is done and finish it before it acted.
    if (m_waiting != kWaitNone)
    {
        RunWaitingStep();
        return;
    }
    if (holdActingUnitForTests)
        return;
    if (!m_current)
    {
        NextUnit();
        return;
    }
    const ICombatObject* unit = m_current->unit;
    // While the camera is busy NextUnit leaves m_current in place, so this branch runs again each
    // tick until the driver can move on, and Stop has to bear being repeated.
    if (unit && unit->IsOutOfAction())
    {
        m_current->Stop();
        NextUnit();
        return;
    }
    m_current->Update(dt);
    if (!m_current->active)
    {
        NextUnit();
        return;
    }
    // Only ticks after which the tree is still active count toward the bounds. The staged start
    // and the wait for the camera once a tree has stopped return above.
    m_unitSeconds += dt;
    m_leafStarts += CountNewLeafStarts();
    if (m_leafStarts >= kMaxLeafStarts)
        EndUnitAtBound("its leaves started too often");
    else if (m_unitSeconds >= kMaxUnitSeconds)
        EndUnitAtBound("its behaviour ran too long");
}

// A unit can leave at two points, while its staged start is waiting or while a tree drives it, and
// each is handled on its own. For a unit that is neither, nothing happens.
void AITurn::ForgetUnit(const ICombatObject* unit)
{
    if (m_waiting != kWaitNone && unit && unit == m_waitingUnit)
    {
        // Dropped at once, so that no later tick reads a unit that has left. The flag makes
        // RunWaitingStep put the following unit in its place.
        m_waitingUnit = nullptr;
        m_waitingUnitGone = true;
    }
    if (!m_current || !unit || m_current->unit != unit)
        return;
    // Stopped while the unit is still attached, and detached only afterwards.
    m_current->Stop();
    m_current->Detach();
    // The roster moves currentIndex back onto the unit before this one. Without the flag NextUnit
    // would finish that earlier unit a second time.
    m_actingUnitGone = true;
}

// m_actingUnitGone stays unset here, so unlike a unit that left the roster, one cut off at a bound
// still gets its finishing steps from NextUnit.
void AITurn::EndUnitAtBound(const char* bound)
{
    // Read before Detach, as the trace line needs the unit's name.
    const ICombatObject* unit = m_current->unit;
    KW50::LogTrace(KW50::str::Format("AITurn: the turn of \"%s\" ends: %s.\n", unit ? unit->name.CStr() : "",
                                     bound));
    m_current->Stop();
    m_current->Detach();
    NextUnit();
}

int32_t AITurn::CountNewLeafStarts()
{
    std::vector<std::pair<const AIBehaviour*, int32_t>> counts;
    if (m_current)
        CollectLeafStartCounts(*m_current, counts);
    int32_t started = 0;
    for (const auto& leafCount : counts)
    {
        // Named apart: a lambda capturing a structured binding is C++20 that not every compiler takes.
        const AIBehaviour* const leaf = leafCount.first;
        const int32_t count = leafCount.second;
        const auto before = std::find_if(m_leafStartCounts.begin(), m_leafStartCounts.end(),
                                         [leaf](const auto& entry) { return entry.first == leaf; });
        // A leaf not seen at the last tick counts from 0. With 3 starts before, a count of 5 adds
        // 2, and a count of 1 adds 1.
        const int32_t previous = before == m_leafStartCounts.end() ? 0 : before->second;
        // A count below the last one was reset when the leaf's parent started again.
        started += count >= previous ? count - previous : count;
    }
    // Swapped only after the loop, which still compares with the old counts; the new ones become
    // the baseline for the next tick.
    m_leafStartCounts.swap(counts);
    return started;
}

// Does not stop the tree; callers do that or find it already inactive. m_current is cleared before
// the owned leaf is deleted because it may point at it, and the start counts go too because they
// are keyed by leaf address, which a later leaf could be given again.
void AITurn::ReleaseBehaviour()
{
    m_current = nullptr;
    m_ownedLeaf.reset();
    m_leafStartCounts.clear();
    m_leafStarts = 0;
    m_unitSeconds = 0.0f;
}

void AITurn::NextUnit()
{
    // Apart from the wait counter nothing has changed when this returns, so the callers can simply
    // call again each tick. At 60 frames a second the bound of 10 seconds is about 600 calls.
    if (m_camera->busy)
    {
        m_cameraWaitSeconds += m_frameTime;
        if (m_cameraWaitSeconds < kMaxCameraWaitSeconds)
            return;
        KW50::LogTrace("AITurn: the camera stayed busy too long; the next unit acts.\n");
    }
    m_cameraWaitSeconds = 0.0f;
    timer = 0.0f;
    state = kStateRunning;

    const int32_t count = static_cast<int32_t>(m_side.units.size());
    if (currentIndex >= 0 && currentIndex < count)
    {
        ICombatObject* unit = m_side.units[static_cast<size_t>(currentIndex)];
        // A unit that is down or has left gets no finishing steps.
        if (unit && !unit->IsDown() && !m_actingUnitGone)
            FinishUnit(*unit);
    }
    // Cleared only after the check above has read it, so that it holds for one unit and the next
    // is finished as usual.
    m_actingUnitGone = false;
    // The old tree is let go before the next plan, since ChooseBehaviour may replace an owned leaf
    // that m_current would still point at.
    ReleaseBehaviour();
    ++currentIndex;
    StartRosterUnit();
}

void AITurn::WaitFor(int32_t waiting, ICombatObject* unit)
{
    m_waiting = waiting;
    m_waitingUnit = unit;
}

// Does one stage of the staged start and returns, so that each stage has a tick of its own. The
// stages run from the side's steps through the unit's steps to its plan.
void AITurn::RunWaitingStep()
{
    const int32_t count = static_cast<int32_t>(m_side.units.size());
    // Say B of A, B, C waits at position 1. Its leaving puts the index at 0, and the increment
    // below brings it back to 1, where C now stands.
    if (m_waitingUnitGone)
    {
        m_waitingUnitGone = false;
        // The roster moved the index back onto the unit before the one that left: the unit after it waits
        // in its place, from its own turn start on (a side's turn start goes on, as it is the side's).
        ++currentIndex;
        // Null when the unit that left was the last. StartRosterUnit then finds the index past the
        // end and closes the turn.
        m_waitingUnit = currentIndex >= 0 && currentIndex < count ? m_side.units[static_cast<size_t>(currentIndex)]
                                                                 : nullptr;
        if (m_waiting != kWaitSideStart)
            m_waiting = kWaitUnitStart;
    }
    CCombatWindow* window = m_side.combatWindow;
    AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    switch (m_waiting)
    {
    case kWaitSideStart:
        // StartRosterUnit has already run step 0, so the first step here is 1. True means that
        // another step is due in the next tick.
        if (blackboard && blackboard->RunFactionTurnStartStep(window, m_sideStartedFor, ++m_sideStep))
            return;
        m_waiting = kWaitUnitStart;
        return;
    case kWaitUnitStartStep:
        if (blackboard && m_waitingUnit &&
            blackboard->RunCharacterTurnStartStep(window, m_waitingUnit, ++m_unitStep))
            return;
        // Done once, after the unit's last step and before its plan in the next tick.
        if (blackboard)
            blackboard->RefreshRanges();
        m_waiting = kWaitPlan;
        return;
    case kWaitPlan:
        m_waiting = kWaitNone;
        // Asked again because ticks have passed since StartRosterUnit found the unit in action.
        if (m_waitingUnit && !m_waitingUnit->IsOutOfAction() && PlanUnit(*m_waitingUnit))
            return;
        // The unit has no plan and is passed over without finishing steps; the search for the next
        // one goes on in this same tick.
        ++currentIndex;
        StartRosterUnit();
        return;
    // kWaitUnitStart ends up here. StartRosterUnit looks at the same index again, finds the unit's
    // side in m_sideStartedFor and goes on to the unit's own steps.
    default:
        m_waiting = kWaitNone;
        StartRosterUnit();
        return;
    }
}

void AITurn::StartRosterUnit()
{
    const int32_t count = static_cast<int32_t>(m_side.units.size());
    CCombatWindow* window = m_side.combatWindow;
    AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    for (; currentIndex < count; ++currentIndex)
    {
        ICombatObject* unit = m_side.units[static_cast<size_t>(currentIndex)];
        if (!unit || unit->IsOutOfAction())
            continue;
        if (blackboard)
        {
            const int32_t faction = GetAIFactionIndex(*unit);
            const AIKnowledgeSystem* knowledge = blackboard->knowledge.get();
            // A side's turn start makes its maps over the whole battle map, and a unit's turn start maps of
            // its own: each step of the side's start, each step of the unit's start and its plan take a tick
            // each, so that no two fall into one long frame. The unit's maps are read first by its plan.
            if (faction != m_sideStartedFor && knowledge && faction >= 0 &&
                faction < AIKnowledgeSystem::kFactionCount &&
                knowledge->factionStamps[static_cast<size_t>(faction)] != knowledge->turnCounter)
            {
                // Noted before the first step runs, so that the next look at this unit does not
                // start the side over again, whatever its stamp says by then.
                m_sideStartedFor = faction;
                m_sideStep = 0;
                // Step 0 runs in this tick. A side with no further steps goes straight on to the
                // unit's own start, one tick later.
                const bool moreSteps = blackboard->RunFactionTurnStartStep(window, faction, m_sideStep);
                WaitFor(moreSteps ? kWaitSideStart : kWaitUnitStart, unit);
                return;
            }
            // Reset once a unit's own start begins; from then on the stamps alone decide whether a
            // side's turn start is due.
            m_sideStartedFor = -1;
            m_unitStep = 0;
            if (blackboard->RunCharacterTurnStartStep(window, unit, m_unitStep))
            {
                WaitFor(kWaitUnitStartStep, unit);
                return;
            }
            blackboard->RefreshRanges();
            // Even a unit whose start is a single step is planned only in the next tick.
            WaitFor(kWaitPlan, unit);
            return;
        }
        // Without a blackboard nothing is staged: the plan is made at once, and the loop passes
        // over units that have no tree.
        if (PlanUnit(*unit))
            return;
    }
    // No unit is left to act. Update waits out the closing gap and then goes idle.
    currentIndex = -1;
    timer = 0.0f;
    state = kStateEnding;
}

bool AITurn::PlanUnit(ICombatObject& unit)
{
    auto* character = dynamic_cast<CAICharacter*>(&unit);
    if (character)
        character->RefreshPreconditionCache();
    AIBehaviour* behaviour = ChooseBehaviour(unit);
    if (!behaviour)
        return false;
    // Trees drive AI characters only.
    if (!character)
    {
        // Lets go of a leaf that ChooseBehaviour may just have made for a unit that cannot run it.
        ReleaseBehaviour();
        return false;
    }
    m_current = behaviour;
    m_current->Attach(character);
    m_current->Start();
    // Taken after Start, so the starts it caused are the baseline and do not count toward
    // kMaxLeafStarts. The list is appended to and relies on ReleaseBehaviour having emptied it.
    CollectLeafStartCounts(*m_current, m_leafStartCounts);
    return true;
}

AIBehaviour* AITurn::ChooseBehaviour(ICombatObject& unit)
{
    auto* character = dynamic_cast<CAICharacter*>(&unit);
    const KW50::str race = RaceOf(unit);
    const int32_t role = m_side.GetAIRole(unit);
    // The two special races are settled before the role is looked at. A Ravager gets a new leaf
    // that the driver owns; the trees in the other branches are borrowed from the library and must
    // not be deleted here.
    if (race == kRaceRavager)
    {
        m_ownedLeaf = m_library->GetBehaviourFactory().Create(KW50::str(kMeleeKind));
        if (character)
            character->role = CAIControl::kRoleAggressive;
        return m_ownedLeaf.get();
    }
    if (race == CAICharacter::kRaceHierarch)
    {
        if (character)
            character->role = CAIControl::kRoleCommand;
        return m_library->Find(KW50::str(kTreeFinalBoss));
    }
    switch (role)
    {
    case CAIControl::kRoleDefensive:
    case CAIControl::kRoleCommand:
    case CAIControl::kRoleFriendly:
        return m_library->Find(KW50::str(kTreeDefensive));
    case CAIControl::kRoleGuard:
        return m_library->Find(KW50::str(kTreeGuard));
    // A role not named above, the aggressive one included, gets the offensive tree.
    default:
        return m_library->Find(KW50::str(kTreeOffensive));
    }
}

void AITurn::FinishUnit(ICombatObject& unit)
{
    CCombatWindow* window = m_side.combatWindow;
    AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    if (blackboard)
    {
        // The turn-end event and the refresh come first, because the facing and the cover check
        // below read the blackboard.
        blackboard->onCharacterTurnEnd(window, &unit);
        blackboard->RefreshRanges();
    }
    FaceNearestEnemy(unit);

    auto* character = dynamic_cast<CAICharacter*>(&unit);
    const int32_t faction = GetAIFactionIndex(unit);
    // ToggleKneel flips the stance, so without the check a civilian already kneeling would stand
    // up again.
    if (faction == kCiviliansFactionIndex && character && !character->IsKneeling())
        character->ToggleKneel();
    // Kneeling for cover and the action points kept for reaction fire are for aliens alone.
    if (faction != kAliensFactionIndex)
        return;
    if (character && !character->IsKneeling() && blackboard)
    {
        // Sums the cover over the fine cells of the unit's tile; a total above 0 is enough to
        // kneel. Mechanoids and Hierarchs stay standing whatever the total.
        double cover = 0.0;
        for (int32_t row = 0; row < AILevelMatrix::kFineCellsPerTile; ++row)
        {
            for (int32_t column = 0; column < AILevelMatrix::kFineCellsPerTile; ++column)
                cover += blackboard->GetNormalisedAlienCover(unit.tile.x, unit.tile.y, unit.level, column, row);
        }
        const KW50::str race = RaceOf(unit);
        if (cover > 0.0 && race != CAICharacter::kRaceMechanoid && race != CAICharacter::kRaceHierarch)
            character->ToggleKneel();
    }
    AIKnowledgeSystem* knowledge = blackboard ? blackboard->knowledge.get() : nullptr;
    // Without a knowledge store there are no facts to find, and the turn counts as quiet.
    const bool quietTurn = !knowledge || (!HasCurrentFact(*knowledge, unit, AIKnowledgeSystem::kFactAttackRequest) &&
                                          !HasCurrentFact(*knowledge, unit, AIKnowledgeSystem::kFactSighting));
    if (quietTurn && !unit.IsOutOfAction())
    {
        // Cut down to whole points: a maximum of 50 gives 30.5, so 30. A unit with 12 left is
        // raised to 30, while one with 40 keeps its 40.
        const int32_t kept = static_cast<int32_t>(static_cast<double>(unit.maxAP) * kQuietTurnAPShare);
        unit.ap = std::max(unit.ap, kept);
    }
}

void AITurn::FaceNearestEnemy(ICombatObject& unit)
{
    CCombatWindow* window = m_side.combatWindow;
    const AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    const AIFaction* aliens = blackboard ? blackboard->GetFaction(kAliensFactionIndex) : nullptr;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    KW50::TPoint chosen(0, 0);
    // A non-null aliens implies a blackboard, which is why the loop uses it without a check of its
    // own.
    if (aliens && grid)
    {
        const AIUtility::UnitBlockedPredicate blocked(*grid);
        double best = std::numeric_limits<double>::max();
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            for (int32_t dy = -1; dy <= 1; ++dy)
            {
                if (dx == 0 && dy == 0)
                    continue;
                const int32_t x = unit.tile.x + dx;
                const int32_t y = unit.tile.y + dy;
                // The map bounds are tested first, so that the lookups after them get only tiles
                // on the map.
                if (x < 0 || x >= blackboard->width || y < 0 || y >= blackboard->height ||
                    !aliens->Contains(unit.level, x, y) ||
                    blocked.IsBlocked(unit.level, unit.tile.x, unit.tile.y, x, y, 0.0))
                    continue;
                const double value = aliens->Value(unit.level, x, y, AIFaction::NearestEnemy);
                // A lower value is nearer to an enemy. The comparison is strict, so among equal
                // tiles the first one scanned wins, the one with the lower dx and then the lower
                // dy.
                if (value < best)
                {
                    best = value;
                    chosen = KW50::TPoint(x, y);
                }
            }
        }
    }
    // The closing turn is immediate and free: the unit looks the new way at once.
    unit.SetFacing(DirectionBetweenTiles(unit.tile, chosen));
    // Has to follow SetFacing, or the unit would look in its old direction.
    unit.UpdateVision(unit.level, unit.tile);
}

} // namespace Skarvelans
