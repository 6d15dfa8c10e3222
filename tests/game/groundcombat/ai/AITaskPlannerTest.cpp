/*
 * Checks, on a small battle built by hand, how planner methods turn a compound task into
 * alternative plans, what tasks cost, which effects they write and when they start or finish. A
 * test puts one task into a TaskNetwork through PlanWithTarget or PlanWithLocation, which bind its
 * world, unit and third input to variables. It then calls a method's Decompose or the task's own
 * functions and reads the result. Alternatives are network copies that keep the original's task
 * places and variable ids, so task.index and PlanVariables serve for both. Action points come from
 * the fixture's config and weights from its AI control, neither of which is handed to the calls
 * under test.
 */
#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIBAttackMethod.h"
#include "game/groundcombat/ai/AIBAttackTask.h"
#include "game/groundcombat/ai/AIBMoveMethod.h"
#include "game/groundcombat/ai/AIBMoveTask.h"
#include "game/groundcombat/ai/AIMMissionMethod.h"
#include "game/groundcombat/ai/AIPMeleeWeaponTask.h"
#include "game/groundcombat/ai/AIPRangedWeaponTask.h"
#include "game/groundcombat/ai/AIPTeleportTask.h"
#include "game/groundcombat/ai/AIPWalkTask.h"
#include "game/groundcombat/ai/AITaskPlanner.h"
#include "game/groundcombat/ai/AIUAttackMethod.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/TaskNetwork.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Skarvelans
{
namespace AITaskPlannerTestFile
{
namespace
{

// Wide enough for the whole candidate square of the unit-attack test: around an alien at 12 the
// offsets -10 to 9 reach from 2 to 21, inside 0 to 24.
constexpr int32_t kSide = 25;
constexpr int32_t kLevels = 2;
// Expected costs below are built on this value, for instance three straight steps for 3 x 4 = 12
// points. With TeleportAP at 10, a walk of three tiles is already dearer than a teleport.
constexpr int32_t kMoveAP = 4;
constexpr int32_t kTeleportAP = 10;
// The faction numbers are places in AIWorldState::factions; the tests file the records there with
// World and read them back after effects were applied.
constexpr int32_t kAlienFaction = 3;
constexpr int32_t kPlayerFaction = 0;

// An alien whose hands the test fills with its own weapons (never deleted by the unit).
class ArmedAlien : public TestAICharacter
{
public:
    explicit ArmedAlien(const tCharacterStats& stats, CCombatWindow* window)
        : TestAICharacter(stats, window, KW50::str("alien"))
    {
    }
    // The hands point to weapons that are locals of a test body and are already gone when TearDown
    // destroys the alien. Emptying the array here keeps the base destructor from meeting those
    // pointers.
    ~ArmedAlien() override { handItems = {}; }
    // A reference to the inherited array and not a second one, so what a test writes here is what
    // the unit itself holds.
    std::array<IItem*, 2>& hands = handItems;
};

// A compound task of the unit-attack kind, which the game makes nowhere: the tests decompose it.
class UnitAttackTask : public AITask<UnitAttackTask, AICompoundTask>
{
public:
    // With this id the task is accepted by AIUAttackMethod::Applies, as the test of the method
    // order checks.
    static constexpr int32_t kTypeId = AITaskType::kUnitAttack;
};

// The variables of a plan under test: the world state, the acting unit, the target or location, and
// the output.
struct PlanVariables
{
    // These are variable ids in a network, not values. In a fresh network Bind hands them out as
    // 0, 1, 2 and 3, and they stay valid in a copy of that network.
    uint32_t world = 0;
    uint32_t unit = 0;
    // Holds a unit record after PlanWithTarget and a location after PlanWithLocation, so it must
    // be read with the matching component type.
    uint32_t third = 0;
    uint32_t output = 0;
};

// A battle of 25 x 25 tiles on two levels; level 0 has ground everywhere, level 1 only where a test lays
// it. An alien of the AI side and a soldier stand on it; MoveAP is 4 and TeleportAP 10.
class TaskPlannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The config comes first because path and cost calculations depend on it; the values the
        // tests rely on are set by hand right after.
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->moveAP = kMoveAP;
        // Dearer than a straight step, 6 against 4, but cheaper than two of them, which cost 8.
        config->moveAPDiagonal = kMoveAP + 2;
        config->teleportAP = kTeleportAP;
        // With turns free, a path costs just its steps, so the expected costs do not depend on the
        // way a unit faces at the start.
        config->turnAP = 0;
        window = std::make_unique<SavingCombatWindow>();
        window->MakeGrids(kSide, kSide, kLevels);
        // Level 1 gets no ground here, so it offers no tile until a test calls LayFloor.
        for (tMoveCell& cell : window->movementGrid->GetLevel(0)->cells)
            cell.hasFloor = 1;
        ai = std::make_unique<RecordingAIControl>();
        alien = MakeAlien("none");
        // The soldier stands directly beside the alien at 12, 12, so melee is possible unless a
        // test moves it. Its tile is not marked as occupied in the movement grid, which matters
        // where free tiles are counted.
        soldier = std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, 13, 12);
        soldier->combatWindow = window.get();
        soldier->hitPoints = 60;
    }
    void TearDown() override
    {
        // Units go first because they hold a raw pointer to the window; the window and then the
        // config follow once nothing built on them is left.
        soldier.reset();
        aliens.clear();
        ai.reset();
        window.reset();
        config.reset();
    }

    ArmedAlien* MakeAlien(const char* abilities, KW50::TPoint at = KW50::TPoint(12, 12))
    {
        tCharacterStats stats;
        stats.abilities = abilities;
        // The vector owns the aliens through pointers, so the address returned below stays valid
        // when a later call makes the vector grow.
        aliens.push_back(std::make_unique<ArmedAlien>(stats, window.get()));
        ArmedAlien& made = *aliens.back();
        made.tile = at;
        // Plenty for the short ways and single attacks of the tests. Tests about tight budgets
        // pass their own number to StateOf, and the shot test also lowers this one.
        made.ap = 40;
        made.hitPoints = 50;
        return &made;
    }
    // Cells are switched one at a time, and the change holds until the window is rebuilt for the
    // next test.
    void LayFloor(int32_t level, int32_t x, int32_t y) { window->movementGrid->GetLevel(level)->Cell(x, y).hasFloor = 1; }
    void CloseCell(int32_t level, int32_t x, int32_t y) { window->movementGrid->GetLevel(level)->Cell(x, y).hasFloor = 0; }

    static UnitState StateOf(ICombatObject& unit, int32_t indexInGroup, int32_t actionPoints)
    {
        // A snapshot: moving the unit afterwards does not change the record. The action points are
        // an argument and are not read from the unit, so a plan can be given a budget that differs
        // from the unit's own.
        UnitState state;
        state.x = unit.tile.x;
        state.y = unit.tile.y;
        state.level = unit.level;
        state.actionPoints = actionPoints;
        state.hitPoints = unit.hitPoints;
        state.indexInGroup = indexInGroup;
        state.unit = &unit;
        return state;
    }
    // A world state holding the acting unit's and the target's records, each first in group 0 of its
    // faction.
    static std::shared_ptr<AIWorldState> World(const UnitState& unit, int32_t unitFaction, const UnitState& target,
                                               int32_t targetFaction)
    {
        auto world = std::make_shared<AIWorldState>();
        // The record is copied into the world, while its unit pointer still leads to the live
        // unit. The faction number is used as an index and must lie within the factions array.
        world->factions[static_cast<size_t>(unitFaction)].push_back({0, 0, {unit}});
        world->factions[static_cast<size_t>(targetFaction)].push_back({0, 0, {target}});
        return world;
    }
    // Puts the task into the network with its three inputs bound: the world state, the unit state and
    // the third value, and a fresh output variable.
    static PlanVariables Bind(TaskNetwork& network, AITaskContract& task, std::shared_ptr<const AIWorldState> world,
                              const UnitState& unit, std::unique_ptr<TaskVariables::ComponentContract> third)
    {
        PlanVariables variables;
        // The order of these calls fixes the ids: world 0, unit 1, third input 2, output 3. The
        // values are numbered 0 to 2 in the same order. Tests expect these numbers, for example 4
        // for the next new variable and ID:3 in descriptions.
        variables.world =
            network.AddVariable(network.AddValue(std::make_unique<TaskVariables::WorldStateComponent>(world)));
        variables.unit = network.AddVariable(network.AddValue(std::make_unique<TaskVariables::UnitComponent>(unit)));
        variables.third = network.AddVariable(network.AddValue(std::move(third)));
        // The output has no value yet; GetValue gives null for it until ApplyEffects of a task
        // binds the resulting world state.
        variables.output = network.AddVariable();
        // Tasks read their inputs by position, so the world must come first, the unit second and
        // the target or location third.
        task.parameters = {variables.world, variables.unit, variables.third};
        task.output = static_cast<int32_t>(variables.output);
        return variables;
    }
    // A network whose only task is of the kind, acting with the alien on the soldier (or the location).
    template <class Task>
    Task& PlanWithTarget(TaskNetwork& network, const UnitState& unit, PlanVariables* variables = nullptr)
    {
        // The network owns the task and the returned reference leads into it, so the network must
        // outlive the reference. The cast back to Task holds because the object was made as one on
        // this very line.
        auto& task = static_cast<Task&>(network.AddTask(std::make_unique<Task>()));
        // The soldier is read at this moment, so a test has to set its tile, level and hit points
        // before it calls this helper.
        const UnitState target = StateOf(*soldier, 0, 0);
        const PlanVariables bound =
            Bind(network, task, World(unit, kAlienFaction, target, kPlayerFaction), unit,
                 std::make_unique<TaskVariables::UnitComponent>(target));
        if (variables)
            *variables = bound;
        return task;
    }
    template <class Task>
    Task& PlanWithLocation(TaskNetwork& network, const UnitState& unit, int32_t level, int32_t x, int32_t y,
                           PlanVariables* variables = nullptr)
    {
        // The arguments come as level, x, y, but LocationComponent takes x, y, level and then the
        // value, so the order changes in the call below.
        auto& task = static_cast<Task&>(network.AddTask(std::make_unique<Task>()));
        const PlanVariables bound =
            Bind(network, task, World(unit, kAlienFaction, StateOf(*soldier, 0, 0), kPlayerFaction), unit,
                 std::make_unique<TaskVariables::LocationComponent>(x, y, level, 0.0));
        if (variables)
            *variables = bound;
        return task;
    }
    // The subtasks of the network's copy of the task at the place.
    static std::vector<AITaskContract*> Subtasks(const TaskNetwork& network, int32_t place)
    {
        std::vector<AITaskContract*> found;
        // Subtasks are kept as places in the network and not as pointers, which is why a place
        // taken from the original also finds the task in a copy. The cast throws std::bad_cast if
        // the task there is not a compound one.
        for (int32_t index : dynamic_cast<AICompoundTask&>(*network.GetTask(place)).subtasks)
            found.push_back(network.GetTask(index));
        return found;
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<SavingCombatWindow> window;
    std::unique_ptr<RecordingAIControl> ai;
    // Declared as pointers so that each alien keeps its address for the maps and records that
    // refer to it.
    std::vector<std::unique_ptr<ArmedAlien>> aliens;
    // Points to the first alien made in SetUp; the vector above owns it.
    ArmedAlien* alien = nullptr;
    std::unique_ptr<TestCharacter> soldier;
};

// A weapon record: a melee weapon or a gun, each with fire mode 0 costing its action points.
tWeaponProps WeaponRecord(bool melee, int32_t damage, int32_t modeAP)
{
    tWeaponProps record;
    record.name = melee ? "test.claws" : "test.gun";
    record.isMelee = melee;
    // Must agree with isMelee, since both tell a melee weapon from a gun.
    record.bulletType = melee ? kBulletTypeMelee : kBulletTypeBullet;
    record.range = 20;
    record.clipSize = 10;
    // Fire mode 0 takes modeAP points, so a gun made with 6 is expected to give a shot task with
    // apCost 6.
    record.singleShotSets = {{modeAP, 80}};
    record.hasSingleShot = true;
    tAmmoProps ammo;
    ammo.name = "test.ammo";
    // The base damage of the weapon. Claws made with 30 plan an effect of 30.0, while 0 makes a
    // gun that is not worth planning.
    ammo.damage = damage;
    record.ammos = {ammo};
    return record;
}

TEST_F(TaskPlannerTest, ANetworkCopyIsWholeAndIndependentAndItsTasksBelongToTheCopy)
{
    TaskNetwork network;
    // The flag and the value are set away from their expected results to show that a copy takes
    // over the value, 77, but starts with the flag cleared.
    network.flag = true;
    network.value = 77;
    // The root is held apart from the task list: the copy below has two tasks, the move and the
    // walk, and its root in addition.
    network.root = std::make_unique<AICompoundTask>();
    PlanVariables variables;
    auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*alien, 0, 40), 0, 15, 12, &variables);
    // The path is one stretch on level 0 with a single step onto 15, 12. The cost of 12 is simply
    // handed over, so the copy must return the same number without calculating a path.
    auto& walk = network.AddTask(std::make_unique<AIPWalkTask>(tPath{{0, {{15, 12, 4}}}}, 12));
    move.AddSubtask(walk);

    const TaskNetwork copy(network);
    EXPECT_FALSE(copy.flag);
    EXPECT_EQ(copy.value, 77);
    ASSERT_TRUE(copy.root);
    EXPECT_NE(copy.root.get(), network.root.get());
    // Tasks carry a pointer back to their network. A copy has to point them at itself, or they
    // would look up variables in the original and fail once that is gone.
    EXPECT_EQ(copy.root->network, &copy);
    ASSERT_EQ(copy.tasks.size(), 2u);
    for (const auto& task : copy.tasks)
        EXPECT_EQ(task->network, &copy);
    // FindCopyOf needs the original network as well as the task, and finds both listed tasks and
    // the root, which has no place in the list.
    EXPECT_EQ(copy.FindCopyOf(network, move), copy.GetTask(0));
    EXPECT_EQ(copy.FindCopyOf(network, *network.root), copy.root.get());
    // Parent and subtask links are places, so they hold in the copy unchanged: the walk at 1 has
    // parent 0, and the move at 0 lists 1.
    EXPECT_EQ(copy.GetTask(1)->parent, 0);
    EXPECT_EQ(dynamic_cast<AICompoundTask&>(*copy.GetTask(0)).subtasks, std::vector<int32_t>{1});
    EXPECT_EQ(copy.GetTask(1)->GetCost(), 12.0);

    // The copy's values are its own: changing the original's location leaves the copy's alone.
    network.GetValueAs<TaskVariables::LocationComponent>(variables.third)->x = 3;
    EXPECT_EQ(copy.GetValueAs<TaskVariables::LocationComponent>(variables.third)->x, 15);
    // The third value bound by Bind has index 2, and the copy keeps that number.
    EXPECT_EQ(copy.GetValue(variables.third)->index, static_cast<int32_t>(2));
}

TEST_F(TaskPlannerTest, VariablesBindOnlyToValuesThatExist)
{
    TaskNetwork network;
    auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*alien, 0, 40), 0, 15, 12);
    EXPECT_TRUE(AllParametersBound(move));
    // Bind used ids 0 to 3, so this is 4. Having no value and not existing at all, as with 99,
    // both give null.
    const uint32_t loose = network.AddVariable();
    EXPECT_EQ(loose, 4u);
    EXPECT_EQ(network.GetValue(loose), nullptr);
    EXPECT_EQ(network.GetValue(99), nullptr);
    // Binding fails if either the variable or the value is unknown, and a failed attempt leaves
    // the variable as it was.
    EXPECT_FALSE(network.BindVariable(loose, 99));
    EXPECT_FALSE(network.BindVariable(99, 0));
    EXPECT_EQ(network.GetValue(loose), nullptr);
    // A bound variable may be bound again, and the later value wins: here value 2, the location,
    // replaces value 1, the unit.
    EXPECT_TRUE(network.BindVariable(loose, 1));
    EXPECT_TRUE(network.BindVariable(loose, 2));
    EXPECT_EQ(network.GetValue(loose), network.values[2].get());

    // One parameter without a value is enough for the whole task to count as not bound.
    move.parameters.push_back(network.AddVariable());
    EXPECT_FALSE(AllParametersBound(move));
    // This task has neither parameters nor a network, and it counts as not bound as well.
    AIBMoveTask outside;
    EXPECT_FALSE(AllParametersBound(outside));
}

TEST_F(TaskPlannerTest, EachMethodAppliesToItsOwnTaskKindOnlyAndThePlannerKeepsTheirOrder)
{
    const AITaskPlanner planner;
    const auto& methods = planner.GetMethods();
    ASSERT_EQ(methods.size(), 4u);
    // The order matters to callers that go by position, as the checks below do: attack, move, unit
    // attack, mission.
    EXPECT_TRUE(dynamic_cast<const AIBAttackMethod*>(methods[0].get()));
    EXPECT_TRUE(dynamic_cast<const AIBMoveMethod*>(methods[1].get()));
    EXPECT_TRUE(dynamic_cast<const AIUAttackMethod*>(methods[2].get()));
    EXPECT_TRUE(dynamic_cast<const AIMMissionMethod*>(methods[3].get()));
    // A new planner starts without a single group in its world state.
    for (const auto& groups : planner.world.factions)
        EXPECT_TRUE(groups.empty());

    std::vector<std::unique_ptr<AITaskContract>> tasks;
    tasks.push_back(std::make_unique<AICompoundTask>());
    tasks.push_back(std::make_unique<AIBAttackTask>());
    tasks.push_back(std::make_unique<AIBMoveTask>());
    tasks.push_back(std::make_unique<AIPWalkTask>());
    tasks.push_back(std::make_unique<AIPTeleportTask>());
    tasks.push_back(std::make_unique<AIPMeleeWeaponTask>());
    tasks.push_back(std::make_unique<AIPRangedWeaponTask>());
    std::set<int32_t> typeIds;
    for (const auto& task : tasks)
    {
        // Collected to show that the seven kinds have seven different ids; two kinds sharing one
        // could not be told apart by Applies.
        typeIds.insert(task->GetTypeId());
        EXPECT_EQ(methods[0]->Applies(*task), task->GetTypeId() == AITaskType::kAttack) << task->GetTypeId();
        EXPECT_EQ(methods[1]->Applies(*task), task->GetTypeId() == AITaskType::kMove) << task->GetTypeId();
        // None of the seven tasks is of the unit-attack kind, so this method must refuse them; the
        // task made for it follows after the loop.
        EXPECT_FALSE(methods[2]->Applies(*task)) << task->GetTypeId();
        EXPECT_FALSE(methods[3]->Applies(*task)) << task->GetTypeId();
        EXPECT_EQ(task->IsPrimitive(), task->compound == 0);
    }
    EXPECT_EQ(typeIds.size(), tasks.size());
    EXPECT_TRUE(methods[2]->Applies(UnitAttackTask()));
    TaskNetwork network;
    // The mission method offers no alternative, even when it is called directly with a task it
    // does not apply to.
    EXPECT_TRUE(methods[3]->Decompose(network, UnitAttackTask()).empty());
}

TEST_F(TaskPlannerTest, AUnitAttackFromItsOwnTileMakesOneToThreeAttacksWithoutAMove)
{
    TaskNetwork network;
    PlanVariables variables;
    auto& task = PlanWithTarget<UnitAttackTask>(network, StateOf(*alien, 0, 40), &variables);
    AIMethod::Alternatives alternatives;
    // The candidate is given as level, x, y and value, with the level first. It equals the unit's
    // own tile, so the plans contain no move.
    AIUAttackMethod::AddAttackPlans(network, task, StateOf(*alien, 0, 40), {0, 12, 12, -1.0}, alternatives);

    ASSERT_EQ(alternatives.size(), 3u);
    for (size_t k = 0; k < alternatives.size(); ++k)
    {
        const TaskNetwork& plan = *alternatives[k];
        const std::vector<AITaskContract*> subtasks = Subtasks(plan, task.index);
        // The plan at place k holds k + 1 attacks, so the three alternatives make one, two and
        // three attacks.
        ASSERT_EQ(subtasks.size(), k + 1);
        EXPECT_EQ(plan.values.size(), network.values.size()) << "no location was added";
        for (const AITaskContract* attack : subtasks)
        {
            EXPECT_EQ(attack->GetTypeId(), AITaskType::kAttack);
            // Without a move, the attacks read the world state the unit attack was given, and
            // share its output variable.
            EXPECT_EQ(attack->parameters, (std::vector<uint32_t>{variables.world, variables.unit, variables.third}));
            EXPECT_EQ(attack->output, static_cast<int32_t>(variables.output));
            EXPECT_EQ(attack->parent, task.index);
        }
    }
    EXPECT_TRUE(Subtasks(network, task.index).empty()) << "the original network is left alone";
}

TEST_F(TaskPlannerTest, AUnitAttackFromAnotherTileMovesThereFirstAndAttacksFromTheMovedState)
{
    TaskNetwork network;
    PlanVariables variables;
    auto& task = PlanWithTarget<UnitAttackTask>(network, StateOf(*alien, 0, 40), &variables);
    AIMethod::Alternatives alternatives;
    AIUAttackMethod::AddAttackPlans(network, task, StateOf(*alien, 0, 40), {1, 14, 10, 0.5}, alternatives);

    ASSERT_EQ(alternatives.size(), 3u);
    // The last alternative has three attacks, and the move in front of them makes four subtasks.
    const TaskNetwork& plan = *alternatives[2];
    const std::vector<AITaskContract*> subtasks = Subtasks(plan, task.index);
    ASSERT_EQ(subtasks.size(), 4u);
    const AITaskContract& move = *subtasks[0];
    EXPECT_EQ(move.GetTypeId(), AITaskType::kMove);
    ASSERT_EQ(move.parameters.size(), 3u);
    EXPECT_EQ(move.parameters[0], variables.world);
    EXPECT_EQ(move.parameters[1], variables.unit);
    const auto* location = plan.GetValueAs<TaskVariables::LocationComponent>(move.parameters[2]);
    ASSERT_TRUE(location);
    // The candidate's value travels with the location, so 0.5 must arrive unchanged beside the
    // coordinates.
    EXPECT_EQ(std::make_tuple(*location->level, *location->x, *location->y, *location->value),
              std::make_tuple(1, 14, 10, 0.5));
    ASSERT_GE(move.output, 0);
    // The move writes its result to a new variable and not to the output of the unit attack, which
    // belongs to the attacks.
    const auto moved = static_cast<uint32_t>(move.output);
    EXPECT_EQ(moved, move.parameters[2] + 1) << "new variables take the next free ids";
    // Planning only sets up the variable. It stays unbound until the effects of the task that
    // carries out the move are applied.
    EXPECT_EQ(plan.GetValue(moved), nullptr);
    for (size_t k = 1; k < subtasks.size(); ++k)
    {
        // The attacks take the moved state as their world, so they find the unit on the new tile
        // although the unit variable itself still holds the starting record.
        EXPECT_EQ(subtasks[k]->parameters, (std::vector<uint32_t>{moved, variables.unit, variables.third}));
        EXPECT_EQ(subtasks[k]->output, static_cast<int32_t>(variables.output));
    }
}

TEST_F(TaskPlannerTest, UnitAttackCandidatesAreTheFreeOpenTilesOfOffsetsMinusTenToNineBestFirst)
{
    // Level 1 has ground on two tiles of the square, and its tiles are preferred.
    LayFloor(1, 3, 3);
    LayFloor(1, 20, 20);
    // Weights add to a tile's value and lower is better: the -1.0 lifts the two tiles on level 1
    // to the front of the list.
    ai->unitProps[alien].weights.pathingMechanics[static_cast<size_t>(PathingMechanics::FloorPreference)] = -1.0;
    CloseCell(0, 2, 2);
    TestCharacter other(ICombatObject::kSidePlayer, 21, 21);
    other.combatWindow = window.get();
    // Only units marked in the grid block a tile. This one removes 21, 21 from the candidates,
    // while the fixture's unmarked soldier at 13, 12 removes nothing.
    other.SetOccupiedTiles(0, other.tile, true);
    // Marks the acting unit's own tile as well, to show that it remains a candidate although it is
    // occupied.
    alien->SetOccupiedTiles(0, alien->tile, true);

    TaskNetwork network;
    auto& task = PlanWithTarget<UnitAttackTask>(network, StateOf(*alien, 0, 40));
    const AIUAttackMethod method;
    const AIMethod::Alternatives alternatives = method.Decompose(network, task);

    std::vector<std::tuple<int32_t, int32_t, int32_t>> tiles;
    // A candidate yields three plans in a row, with one, two and three attacks, so looking at
    // every third plan visits a tile once.
    for (size_t i = 0; i < alternatives.size(); i += 3)
    {
        const TaskNetwork& plan = *alternatives[i];
        const AITaskContract& first = *Subtasks(plan, task.index).front();
        // A plan that starts with an attack has no move and therefore no location to read; it
        // stands for the unit's own tile.
        if (first.GetTypeId() != AITaskType::kMove)
        {
            tiles.emplace_back(0, 12, 12);
            continue;
        }
        const auto& location = *plan.GetValueAs<TaskVariables::LocationComponent>(first.parameters[2]);
        tiles.emplace_back(*location.level, *location.x, *location.y);
    }
    ASSERT_EQ(alternatives.size(), 3 * tiles.size());
    // 20 x 20 tiles of level 0 less the closed one and the soldier's, and the two of level 1 first.
    ASSERT_EQ(tiles.size(), 20u * 20u - 2u + 2u);
    EXPECT_EQ(tiles[0], std::make_tuple(1, 3, 3));
    EXPECT_EQ(tiles[1], std::make_tuple(1, 20, 20));
    const std::set<std::tuple<int32_t, int32_t, int32_t>> unique(tiles.begin(), tiles.end());
    EXPECT_EQ(unique.size(), tiles.size());
    for (const auto& [level, x, y] : tiles)
    {
        // The bounds follow from the unit's tile: 12 - 10 = 2 and 12 + 9 = 21, both included.
        EXPECT_TRUE(x >= 2 && x <= 21 && y >= 2 && y <= 21) << x << ", " << y;
        EXPECT_FALSE(level == 0 && x == 2 && y == 2);
        EXPECT_FALSE(level == 0 && x == 21 && y == 21);
    }
    EXPECT_TRUE(unique.count({0, 12, 12})) << "the unit's own tile is a candidate";
    // The marks are taken back while both units still exist, so the grid does not refer to the
    // local one after the test body ends.
    other.SetOccupiedTiles(0, other.tile, false);
    alien->SetOccupiedTiles(0, alien->tile, false);
}

TEST_F(TaskPlannerTest, AMoveCostsItsEstimateUntilItHasSubtasks)
{
    ArmedAlien* teleporter = MakeAlien("Teleportation");
    tCharacterStats teleporting;
    teleporting.abilities = "Teleportation";
    // Has the teleport ability but is a vehicle, so its estimate must ignore TeleportAP: four
    // tiles cost 16 although a teleport is set to 1.
    TestCharacter vehicleLike(teleporting, ICombatObject::kSideAI);
    vehicleLike.tile = KW50::TPoint(12, 12);
    vehicleLike.isVehicle = 1;
    struct Case
    {
        const char* what;
        ICombatObject* unit;
        int32_t level, x, y;
        uint32_t teleportAP;
        double cost;
    };
    // The estimate counts steps along x, y and level together: from 12, 12 to 14, 13 it is 2 + 1 =
    // 3, and one level up plus two tiles is 3 too. A teleporter pays the smaller of 3 x 4 = 12 and
    // TeleportAP, hence 11 in one case and 12 in the next.
    const Case cases[] = {
        {"three tiles away", alien, 0, 14, 13, kTeleportAP, 3.0 * kMoveAP},
        {"a level and two tiles away", alien, 1, 12, 10, kTeleportAP, 3.0 * kMoveAP},
        {"three tiles for a teleporter, TeleportAP lower", teleporter, 0, 9, 12, 11, 11.0},
        {"three tiles for a teleporter, TeleportAP not lower", teleporter, 0, 9, 12, 12, 12.0},
        {"four tiles for a teleporting vehicle", &vehicleLike, 0, 16, 12, 1, 4.0 * kMoveAP},
    };
    for (const Case& c : cases)
    {
        // Changed for the case at hand; SetUp builds a new config for the next test, so the value
        // does not carry over.
        config->teleportAP = c.teleportAP;
        TaskNetwork network;
        auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*c.unit, 0, 40), c.level, c.x, c.y);
        EXPECT_EQ(move.GetCost(), c.cost) << c.what;
    }

    TaskNetwork network;
    auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*alien, 0, 40), 0, 14, 13);
    // The new variable has no value, so the estimate cannot be trusted to have its inputs and the
    // cost falls back to 0.
    move.parameters.push_back(network.AddVariable());
    EXPECT_EQ(move.GetCost(), 0.0) << "an unbound parameter";
    move.parameters.pop_back();
    // With subtasks present the move costs their sum, 7 + 5 = 12.
    move.AddSubtask(network.AddTask(std::make_unique<AIPWalkTask>(tPath{}, 7)));
    move.AddSubtask(network.AddTask(std::make_unique<AIPTeleportTask>(tPath{}, 5)));
    EXPECT_EQ(move.GetCost(), 12.0);
}

TEST_F(TaskPlannerTest, AWalkIsOfferedWhenTheUnitStateCanPayItsPathExactly)
{
    const tPlannedPath path = WalkTask::calculatePath(StateOf(*alien, 0, 40), TaskVariables::LocationComponent(15, 12, 0, 0.0));
    ASSERT_FALSE(path.path.empty());
    // Three straight steps at 4 points make 12, and the cases below stand on both sides of that
    // limit.
    ASSERT_EQ(path.cost, 3 * kMoveAP);

    struct Case
    {
        int32_t actionPoints;
        size_t alternatives;
    };
    // A budget of 12 pays the path to the last point and gives one plan; 11 falls one short and
    // gives none.
    for (const Case& c : {Case{path.cost, 1}, Case{path.cost - 1, 0}})
    {
        TaskNetwork network;
        auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*alien, 0, c.actionPoints), 0, 15, 12);
        const AIMethod::Alternatives alternatives = AIBMoveMethod().Decompose(network, move);
        ASSERT_EQ(alternatives.size(), c.alternatives) << c.actionPoints << " action points";
        if (alternatives.empty())
            continue;
        const std::vector<AITaskContract*> steps = Subtasks(*alternatives[0], move.index);
        ASSERT_EQ(steps.size(), 1u);
        const auto& walk = dynamic_cast<const AIPWalkTask&>(*steps[0]);
        EXPECT_EQ(walk.GetCost(), path.cost);
        // The walk takes over the move's inputs and output, so its effects land in the variable
        // that later tasks expect the move to fill.
        EXPECT_EQ(walk.parameters, move.parameters);
        EXPECT_EQ(walk.output, move.output);
        EXPECT_EQ(walk.path.size(), path.path.size());
        // The alternative's move is asked and not the original's, which still has no subtasks.
        EXPECT_EQ(alternatives[0]->GetTask(move.index)->GetCost(), path.cost) << "the move costs its walk";
    }

    // The same goal with plenty of points: without ground there is no path, and a move without a
    // path has no plan.
    CloseCell(0, 15, 12);
    TaskNetwork network;
    auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*alien, 0, 40), 0, 15, 12);
    EXPECT_TRUE(AIBMoveMethod().Decompose(network, move).empty()) << "no way onto a closed tile";
}

TEST_F(TaskPlannerTest, ATeleporterIsOfferedATeleportAfterTheWalkAndAVehicleNever)
{
    ArmedAlien* teleporter = MakeAlien("Teleportation");
    TaskNetwork network;
    auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*teleporter, 0, 40), 0, 18, 12);
    const AIMethod::Alternatives alternatives = AIBMoveMethod().Decompose(network, move);
    // The walk of six tiles costs 24 and the teleport 10, and 40 points pay for either. The walk
    // comes first although it is dearer, so the order is not one of cost.
    ASSERT_EQ(alternatives.size(), 2u);
    EXPECT_EQ(Subtasks(*alternatives[0], move.index)[0]->GetTypeId(), AITaskType::kWalk);
    const auto& teleport = dynamic_cast<const AIPTeleportTask&>(*Subtasks(*alternatives[1], move.index)[0]);
    EXPECT_EQ(teleport.GetCost(), kTeleportAP);
    ASSERT_FALSE(teleport.path.empty());
    // The teleport's path leads straight to the goal: its first step is already the tile at x 18.
    EXPECT_EQ(teleport.path.front().steps.front().x, 18);

    // Ten tiles are too far to walk on 12 points, not to teleport; 9 points pay neither.
    for (const auto& [actionPoints, expected] : {std::pair{kTeleportAP + 2, 1u}, std::pair{kTeleportAP - 1, 0u}})
    {
        TaskNetwork far;
        auto& away = PlanWithLocation<AIBMoveTask>(far, StateOf(*teleporter, 0, actionPoints), 0, 22, 12);
        const AIMethod::Alternatives found = AIBMoveMethod().Decompose(far, away);
        ASSERT_EQ(found.size(), expected) << actionPoints;
        if (!found.empty())
        {
            EXPECT_EQ(Subtasks(*found[0], away.index)[0]->GetTypeId(), AITaskType::kTeleport);
        }
    }

    TestVehicle vehicle(ICombatObject::kSideAI, 12, 12);
    vehicle.combatWindow = window.get();
    TaskNetwork driven;
    // Whether a way exists for the vehicle is left open here; whatever plan is offered has to be a
    // walk.
    auto& drive = PlanWithLocation<AIBMoveTask>(driven, StateOf(vehicle, 0, 40), 0, 22, 12);
    for (const auto& plan : AIBMoveMethod().Decompose(driven, drive))
        EXPECT_EQ(Subtasks(*plan, drive.index)[0]->GetTypeId(), AITaskType::kWalk);
    EXPECT_FALSE(TeleportTask::canTeleport(&vehicle));
    TestCharacter teleportingVehicle(tCharacterStats{}, ICombatObject::kSideAI);
    teleportingVehicle.isVehicle = 1;
    EXPECT_FALSE(TeleportTask::canTeleport(&teleportingVehicle));
}

TEST_F(TaskPlannerTest, AWalksEffectsPutTheUnitsRecordOnTheLocationWithThePathCostSpent)
{
    TaskNetwork network;
    PlanVariables variables;
    auto& move = PlanWithLocation<AIBMoveTask>(network, StateOf(*alien, 0, 40), 0, 15, 12, &variables);
    const AIMethod::Alternatives alternatives = AIBMoveMethod().Decompose(network, move);
    ASSERT_EQ(alternatives.size(), 1u);
    TaskNetwork& plan = *alternatives[0];
    AITaskContract& walk = *Subtasks(plan, move.index)[0];
    // Applied by hand, since Decompose only builds the plan and leaves the output unbound.
    walk.ApplyEffects();

    const auto* after = plan.GetValueAs<TaskVariables::WorldStateComponent>(variables.output);
    ASSERT_TRUE(after && after->world);
    // The effects change the unit's record in the new world: it stands on 15, 12 with 40 - 12 = 28
    // points left.
    const UnitState& moved = after->world->factions[kAlienFaction][0].units[0];
    EXPECT_EQ(std::make_tuple(moved.level, moved.x, moved.y, moved.actionPoints),
              std::make_tuple(0, 15, 12, 40 - 3 * kMoveAP));
    // The input world is shared by the alternatives, so effects must go into a new state and leave
    // it alone.
    const auto* before = plan.GetValueAs<TaskVariables::WorldStateComponent>(variables.world);
    EXPECT_EQ(before->world->factions[kAlienFaction][0].units[0].x, 12) << "the input state stays as it was";

    // A task that reads the unit after the walk sees it on the location.
    auto& attack = plan.AddTask(std::make_unique<AIBAttackTask>());
    attack.parameters = {variables.output, variables.unit, variables.third};
    // The unit variable still says x 12. UnitInput gives 15 because it looks the unit up in the
    // world bound to the task's first parameter, here the walk's output.
    EXPECT_EQ(attack.UnitInput(AITaskContract::kUnitParameter)->x, 15);
}

TEST_F(TaskPlannerTest, AWalkIsDoneWhenTheUnitStandsIdleOnItsLocation)
{
    struct Case
    {
        const char* what;
        KW50::TPoint tile;
        int32_t state;
        bool outOfAction;
        int32_t status;
        bool executed;
    };
    // Being out of action comes first and fails the walk even while the unit moves. A moving unit
    // counts as running even on the goal tile, and an idle one is done on the goal and has failed
    // elsewhere.
    const Case cases[] = {
        {"idle on the location", KW50::TPoint(15, 12), ICombatObject::kStateIdle, false, AITaskContract::kStatusDone, true},
        {"moving on the location", KW50::TPoint(15, 12), ICombatObject::kStateMoving, false, AITaskContract::kStatusRunning, true},
        {"moving on the way", KW50::TPoint(13, 12), ICombatObject::kStateMoving, false, AITaskContract::kStatusRunning, true},
        {"idle short of it", KW50::TPoint(13, 12), ICombatObject::kStateIdle, false, AITaskContract::kStatusFailed, true},
        {"fallen on the way", KW50::TPoint(13, 12), ICombatObject::kStateMoving, true, AITaskContract::kStatusFailed, true},
        {"idle where it started", KW50::TPoint(12, 12), ICombatObject::kStateIdle, false, AITaskContract::kStatusFailed, false},
    };
    for (const Case& c : cases)
    {
        TaskNetwork network;
        // Reset before planning so that the network records 12, 12 as the start; the live unit is
        // moved afterwards and then differs from its record.
        alien->tile = KW50::TPoint(12, 12);
        auto& walk = PlanWithLocation<AIPWalkTask>(network, StateOf(*alien, 0, 40), 0, 15, 12);
        alien->tile = c.tile;
        alien->state = c.state;
        alien->outOfAction = c.outOfAction;
        EXPECT_EQ(walk.GetStatus(), c.status) << c.what;
        // The walk has an empty path. Execute still reports success where the unit has left its
        // starting tile, and failure where it stands there idle.
        EXPECT_EQ(walk.Execute(), c.executed) << c.what;
    }
}

TEST_F(TaskPlannerTest, AnAttackThatWouldKillCountsItsWeightTwice)
{
    struct Case
    {
        int32_t hitPoints;
        int32_t apCost;
        double damage;
        double weight;
        double cost;
        int32_t hitPointsAfter;
    };
    // The cost is apCost less damage times weight, less the weight once more if the full damage
    // reaches the hit points. With 30 hit points, 30 damage and weight 0.5 that is 8 - 15 - 0.5 =
    // -7.5, while 60 hit points give -7.
    const Case cases[] = {
        {60, 8, 30.0, 0.5, 8 - 15.0, 45},
        {30, 8, 30.0, 0.5, 8 - 15.0 - 0.5, 15},
        {29, 8, 30.0, 1.0, 8 - 30.0 - 1.0, -1},
        {31, 6, 30.0, 0.75, 6 - 22.5, 9},
    };
    for (const Case& c : cases)
    {
        soldier->hitPoints = c.hitPoints;
        TaskNetwork network;
        PlanVariables variables;
        auto& melee = PlanWithTarget<AIPMeleeWeaponTask>(network, StateOf(*alien, 0, 40), &variables);
        // The fields a method would fill from a weapon are set directly, so cost and effects can
        // be checked without one.
        melee.apCost = c.apCost;
        melee.effect = c.damage;
        melee.weight = c.weight;
        EXPECT_DOUBLE_EQ(melee.GetCost(), c.cost) << c.hitPoints;
        melee.ApplyEffects();
        const auto* after = network.GetValueAs<TaskVariables::WorldStateComponent>(variables.output);
        ASSERT_TRUE(after && after->world);
        // The effects take off the weighted damage, 60 - 15 = 45, and do not stop at zero: 29 - 30
        // leaves -1. For 31 less 22.5 the whole number expected is 9.
        EXPECT_EQ(after->world->factions[kPlayerFaction][0].units[0].hitPoints, c.hitPointsAfter) << c.hitPoints;
    }
}

TEST_F(TaskPlannerTest, MeleeIsPlannedOnlyAgainstANeighbourOnTheSameLevel)
{
    // The record is declared before the weapon built from its address, so it outlives the weapon.
    const tWeaponProps claws = WeaponRecord(true, 30, 4);
    CWeapon weapon(&claws);
    alien->hands[1] = &weapon;
    struct Case
    {
        const char* what;
        int32_t level, x, y;
        size_t alternatives;
    };
    const Case cases[] = {
        {"beside it", 0, 13, 12, 1},
        {"in front of it", 0, 12, 11, 1},
        {"diagonally", 0, 13, 13, 0},
        {"two tiles away", 0, 14, 12, 0},
    };
    for (const Case& c : cases)
    {
        // The soldier is placed before planning because PlanWithTarget takes its record from the
        // live unit.
        soldier->level = c.level;
        soldier->tile = KW50::TPoint(c.x, c.y);
        TaskNetwork network;
        auto& attack = PlanWithTarget<AIBAttackTask>(network, StateOf(*alien, 0, 40));
        const AIMethod::Alternatives alternatives = AIBAttackMethod().Decompose(network, attack);
        ASSERT_EQ(alternatives.size(), c.alternatives) << c.what;
        if (alternatives.empty())
            continue;
        const auto& melee = dynamic_cast<const AIPMeleeWeaponTask&>(*Subtasks(*alternatives[0], attack.index)[0]);
        EXPECT_EQ(melee.weapon, &weapon);
        EXPECT_EQ(melee.apCost, weapon.ComputeShotAPCost(alien, c.level, KW50::TPoint(c.x, c.y), 0));
        EXPECT_EQ(melee.effect, 30.0);
        // A melee plan counts with full weight; visibility lowers the weight of shots, as the
        // ranged test shows.
        EXPECT_EQ(melee.weight, 1.0);
        EXPECT_EQ(melee.parameters, attack.parameters);
        EXPECT_EQ(melee.output, attack.output);
    }

    // Reach is the same level and a straight neighbour or the tile itself.
    UnitState striker;
    // The level keeps its default, which the rows with level 0 below treat as the same level.
    striker.x = 5;
    striker.y = 5;
    // A target on the same tile or one straight step away is reached; a diagonal or another level
    // is not, even directly above at 5, 5.
    for (const auto& [level, x, y, reached] : {std::tuple{0, 5, 5, true}, std::tuple{0, 4, 5, true},
                                               std::tuple{0, 5, 6, true}, std::tuple{0, 6, 6, false},
                                               std::tuple{1, 5, 5, false}, std::tuple{1, 5, 4, false},
                                               std::tuple{-1, 6, 5, false}})
    {
        UnitState target;
        target.level = level;
        target.x = x;
        target.y = y;
        EXPECT_EQ(AIPMeleeWeaponTask::IsInReach(striker, target), reached) << level << ": " << x << ", " << y;
    }
}

TEST_F(TaskPlannerTest, AShotIsPlannedWhenItHurtsAndTheUnitSeesEnoughOfTheTarget)
{
    const tWeaponProps gunRecord = WeaponRecord(false, 40, 6);
    const tWeaponProps clawRecord = WeaponRecord(true, 30, 4);
    CWeapon gun(&gunRecord);
    CWeapon claws(&clawRecord);
    // Cheap enough at 2 points, so its missing damage is the reason no shot is planned with it.
    const tWeaponProps harmless = WeaponRecord(false, 0, 2);
    CWeapon blank(&harmless);
    // Four tiles from the alien, so the claws cannot reach the soldier and only shots remain.
    soldier->tile = KW50::TPoint(16, 12);
    // Asked from the window with the same two tiles, so the expected limit and weight follow the
    // visibility rules and are not fixed numbers.
    const double seen = window->ComputeVisibility(alien->tile, 0, soldier->tile, 0, alien);
    const int32_t damage = gun.GetExpectedDamage(soldier.get(), alien, soldier->tile);
    // With no expected damage the gun would be refused in the cases that should give a shot, so
    // the test stops here.
    ASSERT_GT(damage, 0);
    // Kept as a reference so that the limit set for a case changes the weights the attack method
    // reads for this alien.
    AIWeights& weights = ai->unitProps[alien].weights;
    struct Case
    {
        const char* what;
        IItem* hand1;
        IItem* hand0;
        double minimumAccuracy;
        int32_t freeAP;
        std::vector<int32_t> kinds;
    };
    // The limits are inclusive: a minimum equal to the visibility passes and 0.01 more does not; 6
    // free points pay the gun's 6 and 5 do not.
    const Case cases[] = {
        {"seen exactly enough", &gun, nullptr, seen, 40, {AITaskType::kRangedWeapon}},
        {"seen too little", &gun, nullptr, seen + 0.01, 40, {}},
        {"no damage expected", &blank, nullptr, 0.0, 40, {}},
        {"the cost beyond the free points", &gun, nullptr, 0.0, 5, {}},
        {"the cost within them", &gun, nullptr, 0.0, 6, {AITaskType::kRangedWeapon}},
        {"claws out of reach in hand 1, the gun in hand 0", &claws, &gun, 0.0, 40, {AITaskType::kRangedWeapon}},
        {"both hands in reach of a shot, hand 1 first", &gun, &gun, 0.0, 40,
         {AITaskType::kRangedWeapon, AITaskType::kRangedWeapon}},
    };
    for (const Case& c : cases)
    {
        // The cases name hand 1 first, the order in which the method tries the hands, but the
        // array wants hand 0 first.
        alien->hands = {c.hand0, c.hand1};
        // The live unit and the planned record get the same budget, so the result does not depend
        // on which of the two is asked.
        alien->ap = c.freeAP;
        weights.decision[static_cast<size_t>(Decision::MinimumAccuracy)] = c.minimumAccuracy;
        TaskNetwork network;
        auto& attack = PlanWithTarget<AIBAttackTask>(network, StateOf(*alien, 0, c.freeAP));
        const AIMethod::Alternatives alternatives = AIBAttackMethod().Decompose(network, attack);
        std::vector<int32_t> kinds;
        for (const auto& plan : alternatives)
            kinds.push_back(Subtasks(*plan, attack.index)[0]->GetTypeId());
        EXPECT_EQ(kinds, c.kinds) << c.what;
        // The details are compared where one shot is planned; empty and double results are settled
        // by the list of kinds.
        if (c.kinds.size() != 1 || alternatives.size() != 1)
            continue;
        const auto& shot = dynamic_cast<const AIPRangedWeaponTask&>(*Subtasks(*alternatives[0], attack.index)[0]);
        EXPECT_EQ(shot.weapon, &gun) << c.what;
        EXPECT_EQ(shot.apCost, 6) << c.what;
        EXPECT_EQ(shot.effect, damage) << c.what;
        // The share of the target that is seen becomes the weight of the shot, so a half hidden
        // target halves the damage counted in its cost.
        EXPECT_DOUBLE_EQ(shot.weight, seen) << c.what;
    }
}

TEST_F(TaskPlannerTest, AnAttackIsNotStartedWithAWeaponNoLongerInHandOrATargetOutOfReach)
{
    const tWeaponProps clawRecord = WeaponRecord(true, 30, 4);
    CWeapon claws(&clawRecord);
    CWeapon empty(&clawRecord);
    empty.ammoCount = 0;
    struct Case
    {
        const char* what;
        bool melee;
        CWeapon* weapon;
        IItem* inHand;
        int32_t targetLevel;
    };
    // The soldier stands beside the alien, so the melee cases fail for the weapon or the level
    // they name and not for distance.
    const Case cases[] = {
        {"melee without a weapon", true, nullptr, &claws, 0},
        {"melee with a weapon that left the hand", true, &claws, nullptr, 0},
        {"melee at a target on another level", true, &claws, &claws, 1},
        {"a shot with a weapon that left the hand", false, &claws, nullptr, 0},
        {"a shot with an empty clip", false, &empty, &empty, 0},
    };
    for (const Case& c : cases)
    {
        // The weapon in hand is set apart from the task's weapon, which stands for a hand that
        // changed between planning and execution.
        alien->hands = {nullptr, c.inHand};
        soldier->level = c.targetLevel;
        TaskNetwork network;
        AIPWeaponTask* task = nullptr;
        if (c.melee)
            task = &PlanWithTarget<AIPMeleeWeaponTask>(network, StateOf(*alien, 0, 40));
        else
            task = &PlanWithTarget<AIPRangedWeaponTask>(network, StateOf(*alien, 0, 40));
        // Set through the common base of both weapon tasks, so one line serves melee and shots.
        task->weapon = c.weapon;
        EXPECT_FALSE(task->Execute()) << c.what;
        // A refused attack must leave the unit idle, so that it can still be given another task.
        EXPECT_EQ(alien->state, ICombatObject::kStateIdle) << c.what;
    }
}

TEST_F(TaskPlannerTest, TasksDescribeThemselvesAndTracePathsAndCopiesForTheDeveloper)
{
    TaskNetwork network;
    UnitState unit = StateOf(*alien, 0, 40);
    // Group 2 and index 5 differ from each other and from zero, so a description that mixed them
    // up would show.
    unit.groupIndex = 2;
    unit.indexInGroup = 5;
    auto& move = PlanWithLocation<AIBMoveTask>(network, unit, 1, 15, 11);
    // Places are written as level, x, y, and the number after the hash is the task's type id: 2
    // for a move, 1 for an attack. The output is shown by its variable id, 3 after Bind.
    EXPECT_STREQ(move.Describe().CStr(),
                 " #2 BehaviourMoveTask[ unit(2, 5), source(0, 12, 12), target(1, 15, 11), output(ID:3)] \n");
    TaskNetwork attackNetwork;
    auto& attack = PlanWithTarget<AIBAttackTask>(attackNetwork, unit);
    EXPECT_STREQ(attack.Describe().CStr(),
                 " #1 BehaviourAttackTask[ unit(2, 5), source(0, 12, 12), target(0, 13, 12), output(ID:3)] \n");
    // Without bound inputs the description falls back to the type id and a general name.
    EXPECT_STREQ(AIPWalkTask().Describe().CStr(), " #5 Task\n");
    EXPECT_STREQ(AICompoundTask().Describe().CStr(), " #0 Task\n");

    // Tracing is read from the environment, so it has to be switched on before the first traced
    // call.
    ASSERT_EQ(setenv(KW50::kTraceSwitch, "1", 1), 0);
    testing::internal::CaptureStderr();
    // Two tiles cost 2 x 4 = 8, the pathCost in the expected text.
    const tPlannedPath path = WalkTask::calculatePath(unit, TaskVariables::LocationComponent(14, 12, 0, 0.0));
    WalkTask::isViablePath(path, unit);
    // This alien has no teleport ability, so the path is empty at cost 0 and the following check
    // reports false. The line is expected under the walk's name, as the calculation prints it.
    const tPlannedPath none = TeleportTask::calculatePath(unit, TaskVariables::LocationComponent(14, 12, 0, 0.0));
    TeleportTask::isViablePath(none, unit);
    // Made for its trace alone: copying a network writes the closing piece of the text, which has
    // no line end.
    const TaskNetwork copy(network);
    const std::string traced = testing::internal::GetCapturedStderr();
    // The environment belongs to the whole process, so the switch is removed before later tests
    // run.
    unsetenv(KW50::kTraceSwitch);
    EXPECT_EQ(traced, "WalkTask::calculatePath() from (0, 12, 12) to (0, 14, 12), pathFound: true, pathCost: 8 \n"
                      "WalkTask::isViablePath() true \n"
                      "WalkTask::calculatePath() from (0, 12, 12) to (0, 14, 12), pathFound: false, pathCost: 0 \n"
                      "TeleportTask::isViablePath() false \n"
                      "Test B");
}

} // namespace
} // namespace AITaskPlannerTestFile
} // namespace Skarvelans
