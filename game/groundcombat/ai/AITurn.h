#pragma once

#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Skarvelans
{

class AIBehaviour;
class AIBehaviourLibrary;
class AICamera;
class AITaskPlanner;
class CAIControl;
class ICombatObject;

// The driver of the alien side's turn: it walks the AI roster one unit after another, in an order fixed
// when the turn begins, drives each unit with the behaviour tree of its race and role until the tree
// stops, then turns the unit toward its enemies, lets it crouch and keeps it some action points, and
// returns to idle after the last unit. The side that owns it ticks it every frame while no reaction fire
// is under way; the hidden-movement window starts the turn with Begin and sees the turn end when the state
// is idle again. Its camera shows the player what the acting unit does where the player can see it, and
// the driver waits for the camera before each unit.
//
// A unit's turn always ends: a tree that keeps restarting leaves that stop at once, a leaf that waits for
// ever and a camera that stays busy are each cut off at a bound, far beyond what a working tree needs.
class AITurn : public Singleton<AITurn>
{
public:
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateStarting = 1;
    static constexpr int32_t kStateRunning = 2;
    static constexpr int32_t kStateEnding = 3;
    // The pause in seconds before the first unit and after the last: the state changes once the timer has
    // passed it (strictly).
    static constexpr float kStateGap = 0.05f;

    // The bounds of one unit's turn: the starts of leaves of its tree, the frame time its tree runs, and
    // the time the driver waits for a busy camera before the unit.
    static constexpr int32_t kMaxLeafStarts = 64;
    static constexpr float kMaxUnitSeconds = 60.0f;
    static constexpr float kMaxCameraWaitSeconds = 10.0f;

    // The share of its maximum action points an alien keeps at the end of a turn in which it neither saw
    // an enemy nor asked for an attack, so that it can answer the player's moves with reaction fire.
    static constexpr double kQuietTurnAPShare = 0.61;

    // The driver of the side's roster; idle, before the first unit, with the behaviour trees of the
    // behaviours file and a camera of its own.
    explicit AITurn(CAIControl& side);
    virtual ~AITurn();

    // The alien side's turn begins: the roster takes its acting order, the knowledge store counts a new
    // turn and the first unit is chosen once the starting gap has passed.
    void Begin();
    // One tick with the frame time in seconds; the camera follows in every state.
    void Update(float dt);
    // The current unit's step: its tree runs, and the driver moves on once the tree stopped, the unit fell
    // or a bound was reached.
    void RunUnit(float dt);
    // Finishes the unit that acted and moves on to the next unit of the roster that has a tree; past the
    // last one the turn ends. Nothing while the camera is busy.
    void NextUnit();
    // The unit leaves the roster: a tree driving it stops and lets go of it, and the unit gets no
    // finishing steps.
    void ForgetUnit(const ICombatObject* unit);
    // Whether the turn runs (any state but idle).
    bool IsRunning() const { return state != kStateIdle; }
    // The unit whose move runs now; null in every other state.
    ICombatObject* GetActingUnit() const;
    // The tree node that drives the current unit; null for none.
    AIBehaviour* GetCurrentBehaviour() const { return m_current; }
    AIBehaviourLibrary& GetLibrary() const { return *m_library; }
    AICamera& GetCamera() const { return *m_camera; }

    int32_t state = kStateIdle;
    // Seconds since the state was entered.
    float timer = 0.0f;
    // Roster position of the unit acting now; -1 before the first unit and after the last.
    int32_t currentIndex = -1;

    // --- Hidden-movement tests: a unit that keeps acting ---
    // While set, the running state stays on its unit, as a move that has not finished does, so that the
    // hidden-movement window's tests can watch a unit act for as long as they like.
    bool holdActingUnitForTests = false;

private:
    // The finishing steps of the unit at the current index: its turn-end event, its facing, crouching and
    // the action points it keeps.
    void FinishUnit(ICombatObject& unit);
    // Starts the first unit from the current index on that is in action and has a tree. With a blackboard
    // the start is spread over ticks: a side whose turn has not started yet in this turn gets its
    // turn-start steps first, one a tick; then the unit's turn-start steps, one a tick, and its tree is
    // chosen and started in the tick after the last. Past the last unit the turn ends.
    void StartRosterUnit();
    // The tick's share of the staged start of the unit at the current index (see StartRosterUnit).
    void RunWaitingStep();
    void WaitFor(int32_t waiting, ICombatObject* unit);
    // Chooses the unit's tree and starts it on the unit; false when the unit has none.
    bool PlanUnit(ICombatObject& unit);
    // Turns the unit toward the neighbour tile nearest to the aliens' enemies and looks again.
    void FaceNearestEnemy(ICombatObject& unit);
    // The tree for the unit by its race and role (changing the role of a Ravager or a Hierarch); null when
    // the library has none.
    AIBehaviour* ChooseBehaviour(ICombatObject& unit);
    // The current tree is cut off at a bound: it stops and lets go of its unit, one trace line says why,
    // and the driver moves on.
    void EndUnitAtBound(const char* bound);
    // Counts the leaf starts of the current tree since the last tick.
    int32_t CountNewLeafStarts();
    // Lets go of the current tree; a leaf the driver made for the unit is deleted.
    void ReleaseBehaviour();

    CAIControl& m_side;
    std::unique_ptr<AIBehaviourLibrary> m_library;
    std::unique_ptr<AICamera> m_camera;
    // The task planner lives with the driver; nothing asks it for a plan yet.
    std::unique_ptr<AITaskPlanner> m_planner;
    AIBehaviour* m_current = nullptr;
    // The leaf made for the current unit alone (a Ravager's melee), deleted when the driver moves on.
    std::unique_ptr<AIBehaviour> m_ownedLeaf;
    // The bounds' counters of the current unit, and the frame time of the tick.
    int32_t m_leafStarts = 0;
    float m_unitSeconds = 0.0f;
    float m_cameraWaitSeconds = 0.0f;
    float m_frameTime = 0.0f;
    // The acting unit left the roster: there is no unit to finish.
    bool m_actingUnitGone = false;
    // What the unit at the current index waits for in the next tick: the next step of its side's turn
    // start, its own turn start, the next step of that, or its plan. When it left the roster meanwhile, the
    // unit after it takes its place. The side whose turn start runs or just ran (-1 for none) and its last
    // step; the last step of the unit's own turn start.
    static constexpr int32_t kWaitNone = 0;
    static constexpr int32_t kWaitSideStart = 1;
    static constexpr int32_t kWaitUnitStart = 2;
    static constexpr int32_t kWaitPlan = 3;
    static constexpr int32_t kWaitUnitStartStep = 4;
    int32_t m_waiting = kWaitNone;
    ICombatObject* m_waitingUnit = nullptr;
    bool m_waitingUnitGone = false;
    int32_t m_sideStartedFor = -1;
    int32_t m_sideStep = 0;
    int32_t m_unitStep = 0;
    // The start count of each leaf of the current tree at the last tick.
    std::vector<std::pair<const AIBehaviour*, int32_t>> m_leafStartCounts;
};

// Whether unit a acts before unit b in the alien turn: the higher faction index first; in the defence of
// the player's base the unit nearer the map's centre; else a Ravager before any other unit; else the unit
// whose nearest enemy is nearer. Units that compare equal keep no particular order.
bool CompareAITurnOrder(const ICombatObject* a, const ICombatObject* b);

// The Euclidean distance between two tile points.
double TilePointDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by);

} // namespace Skarvelans
