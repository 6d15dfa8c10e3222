#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIGlobalValues.h"
#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIValueFunctionsTestFile
{
namespace
{

constexpr int32_t kSide = 8;
constexpr int32_t kLevels = 2;
constexpr int32_t kPlayer = 0;
constexpr int32_t kAllied = 1;
constexpr int32_t kCivilians = 2;
constexpr int32_t kAliens = 3;
// A tile nobody reached in a grid of rings or distances.
constexpr int32_t kNone = -1;
using tGrid = std::array<std::array<int32_t, kSide>, kSide>;

// The AI side of these tests: each AI character's role is its own, as in a battle.
class RoleAIControl : public RecordingAIControl
{
public:
    int32_t GetAIRole(const ICombatObject& unit) const override { return CAIControl::GetAIRole(unit); }
};

// A battle of 8 x 8 tiles on two levels: level 0 has ground everywhere but where a test closes a column,
// level 1 has none (its columns stand on level 0's ground). The tests put soldiers and AI units on it and
// raise the events on the blackboard's maps.
class ValueMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        MakeBattle(kSide, kSide, kLevels);
        ai = std::make_unique<RoleAIControl>();
        player = std::make_unique<RecordingPlayerControl>();
    }
    void TearDown() override
    {
        ai->units.clear();
        player->units.clear();
        aliens.clear();
        soldiers.clear();
        player.reset();
        ai.reset();
        window.reset();
        config.reset();
    }

    // A battle of the size whose level 0 has ground everywhere, in place of the one there was.
    void MakeBattle(int32_t width, int32_t height, int32_t levels)
    {
        window.reset();
        window = std::make_unique<SavingCombatWindow>();
        window->MakeGrids(width, height, levels);
        window->tilesetIndex = 1;
        tMoveLevel& ground = *window->movementGrid->GetLevel(0);
        for (tMoveCell& cell : ground.cells)
            cell.hasFloor = 1;
    }

    AIFaction& Side(int32_t faction) { return *window->aiBlackboard->GetFaction(faction); }
    AIGlobalValues& Global() { return window->aiBlackboard->GetGlobalValues(); }
    void CloseColumn(int32_t x, int32_t y) { window->movementGrid->GetLevel(0)->Cell(x, y).hasFloor = 0; }

    // An AI character of the role on the tile, in the AI roster.
    TestAICharacter& AIUnit(int32_t role, int32_t x, int32_t y, int32_t level = 0)
    {
        aliens.push_back(std::make_unique<TestAICharacter>(tCharacterStats(), window.get(), KW50::str("ai")));
        TestAICharacter& unit = *aliens.back();
        static_cast<CAICharacter&>(unit).role = role;
        unit.tile = KW50::TPoint(x, y);
        unit.level = level;
        ai->units.push_back(&unit);
        return unit;
    }
    TestAICharacter& Alien(int32_t x, int32_t y) { return AIUnit(CAIControl::kRoleDefensive, x, y); }
    // A soldier of the player's side on the tile.
    // An object that gives cover, on a tile of the ground level.
    void PlaceCoverObject(int32_t x, int32_t y)
    {
        auto definition = std::make_unique<CSpectre>(KW50::str("cover"), KW50::str("cover"), 1, 1);
        tSpectreState state;
        state.isCover = true;
        definition->AddState(KW50::str("default"), state);
        definitions.push_back(std::move(definition));
        window->battleMap->PlaceSprite(true, true,
                                       CreateTileSprite(nullptr, nullptr, definitions.back().get(),
                                                        CTileSprite::kKindMapTile, 0, 0, {x, y}, false));
    }
    TestCharacter& Soldier(int32_t x, int32_t y, int32_t level = 0)
    {
        soldiers.push_back(std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, x, y, level));
        player->units.push_back(soldiers.back().get());
        return *soldiers.back();
    }
    AIUnitProps& Props(const ICombatObject& unit) { return ai->unitProps[&unit]; }
    // The aliens' knowledge gets an attack request on the unit.
    void RequestAttackOn(ICombatObject& target)
    {
        AIFactEntry request;
        request.kind = AIKnowledgeSystem::kFactAttackRequest;
        request.second = &target;
        request.value = AIKnowledgeSystem::kAttackRequestFlags;
        window->aiBlackboard->knowledge->facts[kAliens].push_back(request);
    }
    // The AI tables' entry of the unit, which its attacks weigh with: that of its race and rank.
    AIUnitProps& TableProps(TestAICharacter& unit)
    {
        static_cast<CAICharacter&>(unit).raceName = KW50::str("velari");
        static_cast<CAICharacter&>(unit).rankName = KW50::str("soldier");
        return ai->propsByName["velari/soldier"];
    }
    // A rifle of one aimed mode (60 % accuracy) in the unit's second hand; the unit holds it.
    CWeapon& Arm(ICharacter& unit)
    {
        auto record = std::make_unique<tWeaponProps>();
        record->name = KW50::str("rifle");
        record->range = 30;
        record->clipSize = 30;
        record->singleShotSets = {{25, 60}};
        tAmmoProps ammo;
        ammo.name = KW50::str("ammo");
        ammo.damage = 30;
        record->ammos.push_back(ammo);
        weaponRecords.push_back(std::move(record));
        auto* weapon = new CWeapon(weaponRecords.back().get());
        unit.handItems[1] = weapon;
        return *weapon;
    }
    // The unit's side saw the enemy where it stands, in its turn of now, along a clear line.
    void Sighting(ICombatObject& observer, ICombatObject& enemy)
    {
        AIKnowledgeSystem& knowledge = *window->aiBlackboard->knowledge;
        const int32_t faction = GetAIFactionIndex(observer);
        knowledge.factionStamps[static_cast<size_t>(faction)] = 0;
        knowledge.AddSighting(observer, &enemy, enemy.level, 1, enemy.tile.x, enemy.tile.y);
    }

    // The channel of a map in the side's maps or the global ones.
    static int32_t Channel(const AILevelMatrix& matrix, Pathing map)
    {
        const bool global = matrix.GetChannelCount() == AIGlobalValues::ChannelCount;
        return static_cast<int32_t>(map) - (global ? 0 : AIGlobalValues::ChannelCount);
    }
    static double Value(const AILevelMatrix& matrix, Pathing map, int32_t x, int32_t y, int32_t level = 0)
    {
        return matrix.Value(level, x, y, Channel(matrix, map));
    }
    // Every tile of the level against the expected value of its cell in the grid.
    template <class Expected>
    static void ExpectGrid(const AILevelMatrix& matrix, Pathing map, const tGrid& grid, Expected expected,
                           int32_t level = 0)
    {
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                EXPECT_NEAR(Value(matrix, map, x, y, level), expected(grid[y][x]), 1e-9)
                    << "tile (" << x << ", " << y << ") of level " << level;
    }
    // value × decay to the power of the rings, as a flood multiplies ring by ring; 0 where none reached.
    static auto Decayed(double value, double decay)
    {
        return [=](int32_t rings)
        {
            if (rings == kNone)
                return 0.0;
            double result = value;
            for (int32_t ring = 0; ring < rings; ++ring)
                result *= decay;
            return result;
        };
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<SavingCombatWindow> window;
    std::unique_ptr<RoleAIControl> ai;
    std::unique_ptr<RecordingPlayerControl> player;
    std::vector<std::unique_ptr<TestAICharacter>> aliens;
    std::vector<std::unique_ptr<TestCharacter>> soldiers;
    // What the tests' map objects and weapons are made of; they outlive the battle.
    std::vector<std::unique_ptr<CSpectre>> definitions;
    std::vector<std::unique_ptr<tWeaponProps>> weaponRecords;
};

// Straight steps from (2, 2) around the closed column (5, 2), for the enemy influence.
constexpr tGrid kStepsFrom22 = {{
    {4, 3, 2, 3, 4, 5, 6, 7},
    {3, 2, 1, 2, 3, 4, 5, 6},
    {2, 1, 0, 1, 2, kNone, 6, 7},
    {3, 2, 1, 2, 3, 4, 5, 6},
    {4, 3, 2, 3, 4, 5, 6, 7},
    {5, 4, 3, 4, 5, 6, 7, 8},
    {6, 5, 4, 5, 6, 7, 8, 9},
    {7, 6, 5, 6, 7, 8, 9, 10},
}};
// The same from the nearer of (2, 2) and (3, 2).
constexpr tGrid kStepsFrom22And32 = {{
    {4, 3, 2, 2, 3, 4, 5, 6},
    {3, 2, 1, 1, 2, 3, 4, 5},
    {2, 1, 0, 0, 1, kNone, 5, 6},
    {3, 2, 1, 1, 2, 3, 4, 5},
    {4, 3, 2, 2, 3, 4, 5, 6},
    {5, 4, 3, 3, 4, 5, 6, 7},
    {6, 5, 4, 4, 5, 6, 7, 8},
    {7, 6, 5, 5, 6, 7, 8, 9},
}};

TEST_F(ValueMapTest, EnemyInfluenceGrowsWithTheEnemiesSpreadAndDecaysInStraightSteps)
{
    struct tCase
    {
        std::vector<KW50::TPoint> enemies;
        double spread;
        const tGrid& steps;
    };
    const tCase cases[] = {
        {{{2, 2}}, 1.0, kStepsFrom22},
        // Each of two neighbours stands one tile from the other.
        {{{2, 2}, {3, 2}}, 2.0, kStepsFrom22And32},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.enemies.size());
        TearDown();
        SetUp();
        CloseColumn(5, 2);
        for (const KW50::TPoint& at : test.enemies)
            Soldier(at.x, at.y);
        TestAICharacter& alien = Alien(7, 7);
        Side(kAliens).onCharacterTurnStart(window.get(), &alien);
        // Without weights the unit takes strength 1 and decay 0.95; a soldier's preference is 1.
        ExpectGrid(Side(kAliens), Pathing::EnemyInfluence, test.steps, Decayed(test.spread, 0.95));
    }
}

TEST_F(ValueMapTest, AnEnemyOnAClosedColumnProjectsNoInfluence)
{
    CloseColumn(2, 2);
    Soldier(2, 2);
    TestAICharacter& alien = Alien(7, 7);
    Side(kAliens).onCharacterTurnStart(window.get(), &alien);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            EXPECT_EQ(Value(Side(kAliens), Pathing::EnemyInfluence, x, y), 0.0);
}

// The map is kept from one unit's turn start to the next only while its floods would be the same: an
// enemy that moved, a unit that projects the threat stronger or decays it otherwise, and a tile that closed
// (with the grid's terrain stamp renewed) must each show.
TEST_F(ValueMapTest, TheEnemyInfluenceMapFollowsAnEnemysMoveTheActingUnitsWeightsAndAChangedTile)
{
    TestCharacter& enemy = Soldier(2, 2);
    TestAICharacter& alien = Alien(7, 7);
    const auto influenceAt = [&](int32_t x, int32_t y)
    {
        Side(kAliens).onCharacterTurnStart(window.get(), &alien);
        return Value(Side(kAliens), Pathing::EnemyInfluence, x, y);
    };
    const auto ring = Decayed(1.0, 0.95);
    EXPECT_NEAR(influenceAt(2, 5), ring(3), 1e-12);
    EXPECT_NEAR(influenceAt(2, 5), ring(3), 1e-12) << "the same turn start again";

    enemy.SetPosition(0, KW50::TPoint(2, 4));
    EXPECT_NEAR(influenceAt(2, 5), ring(1), 1e-12);

    AIUnitProps& props = Props(alien);
    props.weights.faction[static_cast<size_t>(Faction::Skarvelans)] = 1.0;
    props.weights.pathingMechanics[static_cast<size_t>(PathingMechanics::EnemyInfluenceValue)] = 2.0;
    props.weights.pathingMechanics[static_cast<size_t>(PathingMechanics::EnemyInfluenceDecay)] = 0.95;
    EXPECT_NEAR(influenceAt(2, 5), 2.0 * ring(1), 1e-12);
    props.weights.pathingMechanics[static_cast<size_t>(PathingMechanics::EnemyInfluenceDecay)] = 0.5;
    EXPECT_NEAR(influenceAt(2, 6), 2.0 * 0.25, 1e-12);

    CloseColumn(2, 5);
    window->movementGrid->MarkTerrainChanged();
    EXPECT_EQ(influenceAt(2, 5), 0.0);
    EXPECT_NEAR(influenceAt(2, 6), 2.0 * 0.0625, 1e-12) << "four straight steps round the closed tile";
}

TEST_F(ValueMapTest, AlliedInfluenceAddsUpAndMarksTheTilesAroundEachAllyCrowded)
{
    TestAICharacter& acting = Alien(0, 7);
    Alien(1, 2);
    Alien(7, 2);
    TestAICharacter& down = Alien(4, 6);
    down.state = ICombatObject::kStateDown;
    Side(kAliens).onCharacterTurnStart(window.get(), &acting);
    // 1 marks the tiles within two rings of an ally, which read -1 however much support sums up there.
    constexpr tGrid kCrowded = {{
        {1, 1, 1, 1, 0, 1, 1, 1},
        {1, 1, 1, 1, 0, 1, 1, 1},
        {1, 1, 1, 1, 0, 1, 1, 1},
        {1, 1, 1, 1, 0, 1, 1, 1},
        {1, 1, 1, 1, 0, 1, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    }};
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            if (kCrowded[y][x])
            {
                EXPECT_EQ(Value(Side(kAliens), Pathing::AlliedInfluence, x, y), -1.0) << x << ", " << y;
            }
        }
    // Elsewhere the two allies' 0.95 per ring add up; the acting unit and the one that is down add nothing.
    const auto ring = Decayed(1.0, 0.95);
    EXPECT_NEAR(Value(Side(kAliens), Pathing::AlliedInfluence, 4, 2), 2 * ring(3), 1e-12);
    EXPECT_NEAR(Value(Side(kAliens), Pathing::AlliedInfluence, 4, 6), 2 * ring(4), 1e-12);
    EXPECT_NEAR(Value(Side(kAliens), Pathing::AlliedInfluence, 0, 7), ring(5) + ring(7), 1e-12);
}

TEST_F(ValueMapTest, NearestEnemyDistanceCountsRingsToTheNearestEnemyOnEveryLevel)
{
    constexpr int32_t kFar = kSide + kSide;
    constexpr tGrid kNoEnemy = {{
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
        {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar},
    }};
    constexpr tGrid kOneEnemy = {{
        {2, 2, 2, 2, 2, 3, 4, 5},
        {2, 1, 1, 1, 2, 3, 4, 5},
        {2, 1, 0, 1, 2, kFar, 4, 5},
        {2, 1, 1, 1, 2, 3, 4, 5},
        {2, 2, 2, 2, 2, 3, 4, 5},
        {3, 3, 3, 3, 3, 3, 4, 5},
        {4, 4, 4, 4, 4, 4, 4, 5},
        {5, 5, 5, 5, 5, 5, 5, 5},
    }};
    constexpr tGrid kTwoEnemies = {{
        {2, 2, 2, 2, 2, 3, 4, 5},
        {2, 1, 1, 1, 2, 3, 4, 5},
        {2, 1, 0, 1, 2, kFar, 4, 4},
        {2, 1, 1, 1, 2, 3, 3, 3},
        {2, 2, 2, 2, 2, 2, 2, 2},
        {3, 3, 3, 3, 2, 1, 1, 1},
        {4, 4, 4, 3, 2, 1, 0, 1},
        {5, 5, 4, 3, 2, 1, 1, 1},
    }};
    struct tCase
    {
        std::vector<KW50::TPoint> enemies;
        const tGrid& distances;
    };
    const tCase cases[] = {
        {{}, kNoEnemy},
        {{{2, 2}}, kOneEnemy},
        {{{2, 2}, {6, 6}}, kTwoEnemies},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.enemies.size());
        TearDown();
        SetUp();
        CloseColumn(5, 2);
        // The soldier on level 1 counts from its column on level 0 as well.
        for (size_t i = 0; i < test.enemies.size(); ++i)
            Soldier(test.enemies[i].x, test.enemies[i].y, static_cast<int32_t>(i % kLevels));
        Side(kAliens).onFactionTurnStart(window.get(), kAliens);
        for (int32_t level = 0; level < kLevels; ++level)
            ExpectGrid(Side(kAliens), Pathing::NearestEnemy, test.distances,
                       [](int32_t rings) { return static_cast<double>(rings); }, level);
    }
}

// The map is made again only when something it is made from changed: an enemy that moved and a tile that
// closed (with the grid's terrain stamp renewed, as every writer of the grid does) must both show.
TEST_F(ValueMapTest, TheNearestEnemyMapFollowsAnEnemysMoveAndAChangedTile)
{
    constexpr double kFar = kSide + kSide;
    TestCharacter& enemy = Soldier(2, 2);
    Side(kAliens).onFactionTurnStart(window.get(), kAliens);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 5, 5), 3.0);

    enemy.SetPosition(0, KW50::TPoint(6, 6));
    Side(kAliens).onFactionTurnStart(window.get(), kAliens);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 2, 2), 4.0);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 5, 5), 1.0);

    CloseColumn(5, 5);
    window->movementGrid->MarkTerrainChanged();
    Side(kAliens).onFactionTurnStart(window.get(), kAliens);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 5, 5), kFar);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 2, 2), 5.0) << "the diagonal goes round the tile";
}

// Every side but the aliens has the aliens for enemies: a side whose enemies stand where another side's map
// was made from takes that map, and one whose enemies stand elsewhere, or who has other enemies, makes its own.
TEST_F(ValueMapTest, SidesWithTheSameEnemiesShareTheNearestEnemyMapWhileTheEnemiesStandStill)
{
    TestAICharacter& alien = Alien(2, 2);
    Soldier(6, 6);
    Side(kPlayer).onFactionTurnStart(window.get(), kAliens);
    Side(kCivilians).onFactionTurnStart(window.get(), kAliens);
    EXPECT_EQ(Value(Side(kCivilians), Pathing::NearestEnemy, 2, 2), 0.0);
    EXPECT_EQ(Value(Side(kCivilians), Pathing::NearestEnemy, 5, 6, 1), 4.0);
    Side(kAliens).onFactionTurnStart(window.get(), kAliens);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 6, 6), 0.0);
    EXPECT_EQ(Value(Side(kAliens), Pathing::NearestEnemy, 2, 2), 4.0);

    alien.SetPosition(0, KW50::TPoint(7, 7));
    Side(kCivilians).onFactionTurnStart(window.get(), kAliens);
    Side(kAllied).onFactionTurnStart(window.get(), kAliens);
    for (const int32_t side : {kCivilians, kAllied})
    {
        SCOPED_TRACE(side);
        EXPECT_EQ(Value(Side(side), Pathing::NearestEnemy, 7, 7), 0.0);
        EXPECT_EQ(Value(Side(side), Pathing::NearestEnemy, 2, 2, 1), 5.0);
    }
    EXPECT_EQ(Value(Side(kPlayer), Pathing::NearestEnemy, 2, 2), 0.0) << "made before the move";
}

TEST_F(ValueMapTest, LineOfSightMapsCountTheUnitsThatSeeEachTile)
{
    TestCharacter& first = Soldier(0, 0);
    first.visibleTiles[0] = {{1, 1}, {2, 2}};
    TestCharacter& second = Soldier(0, 1);
    // A tile off the map is passed over.
    second.visibleTiles[0] = {{2, 2}, {9, 9}};
    second.visibleTiles[1] = {{3, 3}};
    // Civilians and friendly soldiers see for their own side, not against the aliens.
    AIUnit(CAIControl::kRoleCivilian, 4, 0).visibleTiles[0] = {{4, 4}};
    AIUnit(CAIControl::kRoleFriendly, 5, 0).visibleTiles[0] = {{4, 4}};
    TestAICharacter& acting = Alien(7, 7);
    acting.visibleTiles[0] = {{6, 6}};
    Alien(7, 6).visibleTiles[0] = {{6, 6}, {5, 5}};

    Side(kAliens).onFactionTurnStart(window.get(), kAliens);
    Side(kAliens).onCharacterTurnStart(window.get(), &acting);
    const AIFaction& aliens = Side(kAliens);
    EXPECT_EQ(Value(aliens, Pathing::EnemyLOS, 1, 1), 1.0);
    EXPECT_EQ(Value(aliens, Pathing::EnemyLOS, 2, 2), 2.0);
    EXPECT_EQ(Value(aliens, Pathing::EnemyLOS, 3, 3, 1), 1.0);
    EXPECT_EQ(Value(aliens, Pathing::EnemyLOS, 4, 4), 0.0);
    EXPECT_EQ(Value(aliens, Pathing::AlliedLOS, 6, 6), 2.0);
    EXPECT_EQ(Value(aliens, Pathing::AlliedLOS, 5, 5), 1.0);
    EXPECT_EQ(Value(aliens, Pathing::AlliedLOS, 2, 2), 0.0);
}

TEST_F(ValueMapTest, MapsOfAnotherSideThanTheEventsAreLeftAlone)
{
    TestAICharacter& alien = Alien(3, 3);
    Soldier(6, 6);
    AIFaction& players = Side(kPlayer);
    const Pathing ownSideMaps[] = {Pathing::EnemyLOS,        Pathing::AlliedLOS,  Pathing::Trepidation,
                                   Pathing::EnemyInfluence,  Pathing::AlliedInfluence,
                                   Pathing::ProbabilisticSearch, Pathing::Goal, Pathing::Total};
    for (Pathing map : ownSideMaps)
        players.Fill(Channel(players, map), 7.0);
    players.onCharacterTurnStart(window.get(), &alien);
    players.onFactionTurnStart(window.get(), kAliens);
    players.onMove(window.get(), &alien, 0, 3, 3, 0, 4, 3);
    for (Pathing map : ownSideMaps)
        EXPECT_EQ(Value(players, map, 4, 3), 7.0) << PathingToString(static_cast<int32_t>(map)).CStr();
    // Every side measures its distance to the enemies at every side's turn start.
    EXPECT_EQ(Value(players, Pathing::NearestEnemy, 3, 3), 0.0);
}

TEST_F(ValueMapTest, EnvironmentCountsFiresAndSmokeInSinglePrecisionSteps)
{
    std::vector<std::unique_ptr<CFireSmoke>> objects;
    const auto put = [&](int32_t kind, int32_t x, int32_t y)
    {
        objects.push_back(std::make_unique<CFireSmoke>());
        objects.back()->kind = kind;
        window->battleMap->AddObjectToCell(objects.back().get(), {x, y}, 0);
    };
    put(CFireSmoke::kKindFire, 3, 3);
    put(CFireSmoke::kKindFire, 3, 3);
    put(CFireSmoke::kKindSmoke, 3, 3);
    put(CFireSmoke::kKindSmoke, 1, 1);
    // Nothing stands on a closed column, so nothing burns there for the AI.
    CloseColumn(5, 5);
    put(CFireSmoke::kKindFire, 5, 5);
    Global().onFactionTurnStart(window.get(), kCivilians);
    EXPECT_DOUBLE_EQ(Value(Global(), Pathing::Environment, 3, 3), -2.009999999776482582);
    EXPECT_DOUBLE_EQ(Value(Global(), Pathing::Environment, 1, 1), -0.009999999776482582);
    EXPECT_EQ(Value(Global(), Pathing::Environment, 5, 5), 0.0);
    EXPECT_EQ(Value(Global(), Pathing::Environment, 0, 0), 0.0);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            for (auto& object : objects)
                window->battleMap->RemoveObjectFromCell(object.get(), 0, {x, y});
}

TEST_F(ValueMapTest, SightCountsTheSubTilesEachRayCrossesBeforeItIsStopped)
{
    CVisionGrid& vision = *window->visionGrid;
    const auto centre = [](int32_t tile) { return CVisionGrid::kSubTilesPerTile * tile + 1; };
    // Tile (3, 3) stands in an opaque sub-tile: every ray stops at its first.
    vision.Cell(0, centre(3), centre(3)).openness = 0.0f;
    // Tile (5, 5) sees only its own centre: every ray counts it and stops at the next.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                vision.Cell(0, centre(5) + dx, centre(5) + dy).openness = 0.0f;
    CloseColumn(1, 1);
    Global().onMapAlteration(window.get(), 0, 0, 0);
    EXPECT_EQ(Value(Global(), Pathing::Sight, 3, 3), 0.0);
    EXPECT_EQ(Value(Global(), Pathing::Sight, 5, 5), 240.0);
    EXPECT_EQ(Value(Global(), Pathing::Sight, 1, 1), 0.0);
    EXPECT_GT(Value(Global(), Pathing::Sight, 0, 6), 240.0);
}

// The sight value the plain way: each ray walked sub-tile by sub-tile.
int32_t PlainSightRay(const CVisionGrid& vision, int32_t x, int32_t y, int32_t targetX, int32_t targetY)
{
    const int32_t deltaX = std::abs(targetX - x);
    const int32_t deltaY = std::abs(targetY - y);
    int32_t error = 2 * (deltaX - deltaY);
    int32_t count = 0;
    while (x >= 0 && y >= 0 && x < vision.GetWidth() && y < vision.GetHeight() &&
           vision.Cell(0, x, y).openness != 0.0f && !(x == targetX && y == targetY))
    {
        ++count;
        const int32_t before = error;
        if (before > -deltaY)
        {
            error -= 2 * deltaY;
            x += targetX > x ? 1 : -1;
        }
        if (before < deltaX)
        {
            error += 2 * deltaX;
            y += targetY > y ? 1 : -1;
        }
    }
    return count;
}

TEST_F(ValueMapTest, SightAgreesWithRaysWalkedSubTileBySubTileOnSparseAndDenseGround)
{
    constexpr int32_t kWide = 36;
    constexpr int32_t kReach = 30;
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    // One sub-tile in so many stops sight, scattered by a fixed sequence; the last case adds a wall.
    for (const uint32_t oneIn : {0u, 97u, 7u, 2u, 41u})
    {
        MakeBattle(kWide, kWide, 1);
        CVisionGrid& vision = *window->visionGrid;
        uint32_t draw = 12345u + oneIn;
        for (int32_t y = 0; y < vision.GetHeight(); ++y)
            for (int32_t x = 0; x < vision.GetWidth(); ++x)
            {
                draw = draw * 1103515245u + 12345u;
                const bool wall = oneIn == 41u && x == 50 && y > 20;
                if (wall || (oneIn != 0u && (draw >> 16) % oneIn == 0))
                    vision.Cell(0, x, y).openness = 0.0f;
            }
        Global().onMapAlteration(window.get(), 0, 0, 0);
        for (int32_t y = 0; y < kWide; y += 5)
            for (int32_t x = 0; x < kWide; x += 3)
            {
                const int32_t cx = kSub * x + 1;
                const int32_t cy = kSub * y + 1;
                int32_t plain = 0;
                for (int32_t side : {-kReach, kReach})
                    for (int32_t d = -kReach; d <= kReach; ++d)
                        plain += PlainSightRay(vision, cx, cy, cx + kSub * side, cy + kSub * d);
                for (int32_t side : {-kReach, kReach})
                    for (int32_t d = -kReach + 1; d <= kReach - 1; ++d)
                        plain += PlainSightRay(vision, cx, cy, cx + kSub * d, cy + kSub * side);
                ASSERT_EQ(Value(Global(), Pathing::Sight, x, y), static_cast<double>(plain))
                    << "tile " << x << "," << y << ", one in " << oneIn;
            }
    }
}

TEST_F(ValueMapTest, FriendlySidesFleeTheGoalTilesForTheirDropship)
{
    window->targetTiles = {{0, 1, 1}, {1, 6, 6}};
    // The area runs past the map's right edge.
    window->dropshipArea = {6, 0, 4, 2};
    constexpr tGrid kGoal = {{
        {0, 0, 0, 0, 0, 0, 20, 20},
        {0, -20, 0, 0, 0, 0, 20, 20},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    }};
    for (int32_t role : {CAIControl::kRoleCivilian, CAIControl::kRoleFriendly})
    {
        SCOPED_TRACE(role);
        TestAICharacter& unit = AIUnit(role, 4, 4);
        AIFaction& side = Side(GetAIFactionIndex(unit));
        side.onCharacterTurnStart(window.get(), &unit);
        ExpectGrid(side, Pathing::Goal, kGoal, [](int32_t value) { return static_cast<double>(value); });
        EXPECT_EQ(Value(side, Pathing::Goal, 6, 6, 1), -20.0);
    }
}

TEST_F(ValueMapTest, DefendersSpreadTheirGoalOverSixRingsOnlyWhenTheirChanceSaysSo)
{
    window->targetTiles = {{0, 0, 0}, {1, 5, 5}};
    window->commandRoomTiles = {{0, 7, 7}};
    // With a floor preference of 2 a goal tile of level 0 pulls 22, one of level 1 pulls 24.
    constexpr tGrid kSpread = {{
        {22, 22, 22, 22, 22, 22, 0, 0},
        {22, 22, 22, 22, 22, 22, 0, 0},
        {22, 22, 22, 22, 22, 22, 0, 0},
        {22, 22, 22, 22, 22, 22, 0, 0},
        {22, 22, 22, 22, 22, 22, 0, 0},
        {22, 22, 22, 22, 22, 22, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    }};
    constexpr tGrid kTileOnly = {{
        {22, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    }};
    // A commander heads for the command tiles only: 10 less the floor preference.
    constexpr tGrid kCommand = {{
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 8},
    }};
    struct tCase
    {
        int32_t role;
        double chance;
        const tGrid& goal;
        double upperGoal;
    };
    const tCase cases[] = {
        {CAIControl::kRoleDefensive, 0.0, kTileOnly, 24.0},
        {CAIControl::kRoleDefensive, 1.0, kSpread, 24.0},
        {CAIControl::kRoleCommand, 0.0, kCommand, 0.0},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.role * 10 + static_cast<int32_t>(test.chance));
        TestAICharacter& alien = AIUnit(test.role, 3, 3);
        AIUnitProps& props = Props(alien);
        props.weights.decision[static_cast<size_t>(Decision::ChanceForExpansionFromGoalTiles)] = test.chance;
        props.weights.pathingMechanics[static_cast<size_t>(PathingMechanics::FloorPreference)] = 2.0;
        Side(kAliens).onCharacterTurnStart(window.get(), &alien);
        ExpectGrid(Side(kAliens), Pathing::Goal, test.goal, [](int32_t value) { return static_cast<double>(value); });
        // Only goal tiles of level 0 spread.
        EXPECT_EQ(Value(Side(kAliens), Pathing::Goal, 5, 5, 1), test.upperGoal);
        EXPECT_EQ(Value(Side(kAliens), Pathing::Goal, 4, 4, 1), 0.0);
    }
}

TEST_F(ValueMapTest, AliensAreDrawnTowardsTheTargetsOfTheirAttackRequestsButNotNextToThem)
{
    RequestAttackOn(Soldier(4, 4));
    TestAICharacter& alien = AIUnit(CAIControl::kRoleAggressive, 7, 7);
    Side(kAliens).onCharacterTurnStart(window.get(), &alien);
    // -1 within three rings of the target; the fourth ring keeps the soldier's pull decayed four times.
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            const int32_t rings = std::max(std::abs(x - 4), std::abs(y - 4));
            const double expected = rings <= 3 ? -1.0 : Decayed(1.0, 0.95f)(rings);
            EXPECT_EQ(Value(Side(kAliens), Pathing::Goal, x, y), expected) << x << ", " << y;
        }
}

// The requests' pull is kept between the side's units and put back only while its floods would be the same:
// a target that moved, a tile that closed (with the terrain stamp renewed) and a request that ended must
// each show at the next unit's turn start.
TEST_F(ValueMapTest, TheAttackRequestPullFollowsTheTargetsMoveAChangedTileAndTheEndOfTheRequest)
{
    TestCharacter& target = Soldier(4, 4);
    RequestAttackOn(target);
    auto& facts = window->aiBlackboard->knowledge->facts[kAliens];
    TestAICharacter& first = AIUnit(CAIControl::kRoleAggressive, 7, 7);
    TestAICharacter& second = AIUnit(CAIControl::kRoleAggressive, 0, 7);
    const auto goalAt = [&](TestAICharacter& unit, int32_t x, int32_t y)
    {
        Side(kAliens).onCharacterTurnStart(window.get(), &unit);
        return Value(Side(kAliens), Pathing::Goal, x, y);
    };
    const auto pull = Decayed(1.0, 0.95f);
    EXPECT_EQ(goalAt(first, 0, 0), pull(4));
    EXPECT_EQ(goalAt(second, 0, 0), pull(4)) << "the next unit of the side";
    EXPECT_EQ(Value(Side(kAliens), Pathing::Goal, 4, 4), -1.0);

    target.SetPosition(0, KW50::TPoint(5, 5));
    EXPECT_EQ(goalAt(first, 0, 0), pull(5));
    EXPECT_EQ(Value(Side(kAliens), Pathing::Goal, 1, 1), pull(4));

    CloseColumn(1, 1);
    window->movementGrid->MarkTerrainChanged();
    EXPECT_EQ(goalAt(second, 1, 1), 0.0);

    facts.clear();
    EXPECT_EQ(goalAt(first, 0, 0), 0.0);
    EXPECT_EQ(Value(Side(kAliens), Pathing::Goal, 5, 5), 0.0);
}

TEST_F(ValueMapTest, SearchValuesRiseEachTurnStartToOneAndDropWhereTheSideLooks)
{
    AIFaction& aliens = Side(kAliens);
    const int32_t channel = AIFaction::ProbabilisticSearch;
    TestAICharacter& alien = Alien(2, 2);
    aliens.onFactionTurnStart(window.get(), kAliens);
    // 0 on the unit's tile, 0.05 within four rings, 1 (the initial value) beyond.
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            const double expected = x == 2 && y == 2 ? 0.0 : (x <= 6 && y <= 6 ? 0.05 : 1.0);
            EXPECT_EQ(Value(aliens, Pathing::ProbabilisticSearch, x, y), expected) << x << ", " << y;
        }
    EXPECT_EQ(aliens.GetRangeMin(channel), 0.0);
    EXPECT_EQ(aliens.GetRangeMax(channel), 1.0);

    // Unwatched, the tile takes 40 of the side's turn starts to come back to 1 (0.025 each); other sides'
    // turn starts change nothing.
    alien.outOfAction = true;
    for (int32_t turn = 1; turn <= 40; ++turn)
    {
        aliens.onFactionTurnStart(window.get(), kAliens);
        aliens.onFactionTurnStart(window.get(), kPlayer);
        if (turn == 39)
        {
            EXPECT_LT(Value(aliens, Pathing::ProbabilisticSearch, 2, 2), 1.0);
        }
    }
    EXPECT_EQ(Value(aliens, Pathing::ProbabilisticSearch, 2, 2), 1.0);

    // A move of the side looks at once from the tile reached; a soldier's move is not the aliens' look.
    TestCharacter& soldier = Soldier(0, 0);
    aliens.onMove(window.get(), &soldier, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(Value(aliens, Pathing::ProbabilisticSearch, 1, 0), 1.0);
    aliens.onMove(window.get(), &alien, 0, 2, 2, 0, 7, 7);
    EXPECT_EQ(Value(aliens, Pathing::ProbabilisticSearch, 7, 7), 0.0);
    EXPECT_EQ(Value(aliens, Pathing::ProbabilisticSearch, 3, 3), 0.05);
    EXPECT_EQ(Value(aliens, Pathing::ProbabilisticSearch, 2, 2), 1.0);
    EXPECT_EQ(aliens.GetRangeMin(channel), 0.0);
}

TEST_F(ValueMapTest, AVehicleAmongTheSideDoesNotEndItsSearchPass)
{
    TestVehicle vehicle(ICombatObject::kSidePlayer, 1, 1);
    player->units.push_back(&vehicle);
    Soldier(5, 5);
    AIFaction& players = Side(kPlayer);
    const int32_t channel = AIFaction::ProbabilisticSearch;
    players.SetRange(channel, 0.5, 0.5);
    players.onFactionTurnStart(window.get(), kPlayer);
    EXPECT_EQ(Value(players, Pathing::ProbabilisticSearch, 5, 5), 0.0);
    EXPECT_EQ(Value(players, Pathing::ProbabilisticSearch, 1, 1), 0.05);
    EXPECT_EQ(players.GetRangeMin(channel), 0.0);
    EXPECT_EQ(players.GetRangeMax(channel), 1.0);
}

TEST_F(ValueMapTest, TrepidationKeepsTheLargestFearAndARavagerFearsNoEnemy)
{
    // Rings from the nearest of three fallen aliens (0 to 2); 9 the square around the standing soldier.
    constexpr int32_t kEnemy = 9;
    constexpr tGrid kFeared = {{
        {2, 2, 2, 2, 2, 2, 2, kNone},
        {2, 1, 1, 1, 1, 1, 2, kNone},
        {2, 1, 0, 0, 0, 1, 2, kNone},
        {2, 1, 1, 1, 1, 1, 2, kNone},
        {2, 2, 2, 2, kEnemy, kEnemy, kEnemy, kEnemy},
        {kNone, kNone, kNone, kNone, kEnemy, kEnemy, kEnemy, kEnemy},
        {kNone, kNone, kNone, kNone, kEnemy, kEnemy, kEnemy, kEnemy},
        {kNone, kNone, kNone, kNone, kEnemy, kEnemy, kEnemy, kEnemy},
    }};
    constexpr tGrid kFearedByARavager = {{
        {2, 2, 2, 2, 2, 2, 2, kNone},
        {2, 1, 1, 1, 1, 1, 2, kNone},
        {2, 1, 0, 0, 0, 1, 2, kNone},
        {2, 1, 1, 1, 1, 1, 2, kNone},
        {2, 2, 2, 2, 2, 2, 2, kNone},
        {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    }};
    const auto fear = [](int32_t cell) { return cell == kEnemy ? 1.0 : Decayed(1.0, 0.95f)(cell); };
    for (const char* race : {"Velari", "Ravager"})
    {
        SCOPED_TRACE(race);
        TearDown();
        SetUp();
        Soldier(6, 6);
        for (int32_t x : {2, 3, 4})
        {
            aliens.push_back(std::make_unique<TestAICharacter>(tCharacterStats(), window.get(), KW50::str("fallen")));
            aliens.back()->tile = KW50::TPoint(x, 2);
            AIFactEntry fall;
            fall.kind = AIKnowledgeSystem::kFactUnitFall;
            fall.first = aliens.back().get();
            fall.flag = 1;
            window->aiBlackboard->knowledge->facts[kAliens].push_back(fall);
        }
        TestAICharacter& acting = Alien(7, 7);
        acting.typeName = race;
        Side(kAliens).onCharacterTurnStart(window.get(), &acting);
        ExpectGrid(Side(kAliens), Pathing::Trepidation,
                   std::string(race) == "Ravager" ? kFearedByARavager : kFeared, fear);
    }
}

TEST_F(ValueMapTest, TheTotalWeighsEachMapByTheRangeOfTheLastRefresh)
{
    window->targetTiles = {{0, 2, 2}};
    TestAICharacter& alien = Alien(5, 5);
    AIUnitProps& props = Props(alien);
    props.weights.pathing[static_cast<size_t>(Pathing::Goal)] = 1.0;
    AIFaction& aliens = Side(kAliens);
    // Before any refresh the goal's range is flat at 0, so every tile counts its minimum, 0.
    aliens.onCharacterTurnStart(window.get(), &alien);
    EXPECT_EQ(Value(aliens, Pathing::Goal, 2, 2), 20.0);
    EXPECT_EQ(Value(aliens, Pathing::Total, 2, 2), 0.0);
    window->aiBlackboard->RefreshRanges();
    aliens.onCharacterTurnStart(window.get(), &alien);
    EXPECT_EQ(Value(aliens, Pathing::Total, 2, 2), 1.0);
    EXPECT_EQ(Value(aliens, Pathing::Total, 3, 3), 0.0);
}

TEST_F(ValueMapTest, EachTileOfTheTotalIsTheBlackboardsSumOfTheTileWhileItHoldsTheToken)
{
    // Maps that differ from tile to tile on both levels, many of them next to each other and some apart, a
    // flat one, and weights on a side map, a global map, the flat map, the total itself and the floor.
    constexpr double kToken = 0.00000001;
    TestAICharacter& alien = Alien(5, 5);
    AIWeightTables& weights = Props(alien).weights;
    weights.pathing[static_cast<size_t>(Pathing::NearestEnemy)] = 0.25;
    weights.pathing[static_cast<size_t>(Pathing::Sight)] = 0.75;
    weights.pathing[static_cast<size_t>(Pathing::Cover)] = -0.5;
    weights.pathing[static_cast<size_t>(Pathing::Total)] = 3.0;
    weights.pathingMechanics[static_cast<size_t>(PathingMechanics::FloorPreference)] = 2.0;
    AIFaction& aliens = Side(kAliens);
    AIGlobalValues& global = window->aiBlackboard->GetGlobalValues();
    aliens.Fill(AIFaction::Cover, 2.0);
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
            {
                aliens.Value(level, x, y, AIFaction::NearestEnemy) = 1.5 * x - y * y + level;
                aliens.Value(level, x, y, AIFaction::Total) = x + 2.0 * y;
                global.Value(level, x, y, AIGlobalValues::Sight) = (7 * x + 3 * y + level) % 5;
                for (const int32_t channel : {AIFaction::Sound, AIFaction::AttackVector, AIFaction::EnemyLOS,
                                              AIFaction::AlliedLOS, AIFaction::Ambush, AIFaction::Trepidation,
                                              AIFaction::ShotPotential, AIFaction::EnemyInfluence,
                                              AIFaction::ProbabilisticSearch})
                    aliens.Value(level, x, y, channel) = 0.1 * channel * x - 0.3 * y + level;
            }
    window->aiBlackboard->RefreshRanges();
    aliens.onCharacterTurnStart(window.get(), &alien);
    const AIWeights unitWeights = BuildUnitWeights(alien);
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
            {
                double& total = aliens.Value(level, x, y, AIFaction::Total);
                const double made = total;
                total = kToken;
                EXPECT_EQ(made, window->aiBlackboard->GetTileValue(level, x, y, kAliens, unitWeights))
                    << "level " << level << " tile " << x << "," << y;
                total = made;
            }
}

// The nine sub-tile values of a tile of a map, row by row (row offset, then column offset).
using tSubTiles = std::array<std::array<double, 3>, 3>;

tSubTiles SubTilesOf(const AILevelMatrix& matrix, int32_t channel, int32_t x, int32_t y, int32_t level = 0)
{
    tSubTiles values{};
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            values[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                matrix.FineValue(level, 3 * x + column, 3 * y + row, channel);
    return values;
}

double SumOf(const tSubTiles& values)
{
    double sum = 0.0;
    for (const auto& row : values)
        for (double value : row)
            sum += value;
    return sum;
}

// How exposed a side is to an enemy that counts as q tiles away.
double Exposure(double q)
{
    return 1.0 - (q / 90.0) * (q / 90.0);
}

TEST(AIOctant, TheOctantTurnsFromTheAngleOfDxOverDyAndNamesABorderSubTile)
{
    struct tCase
    {
        double dx;
        double dy;
        int32_t octant;
    };
    const tCase cases[] = {
        {0, 3, 0},  {-2, 2, 1}, {-3, 0, 2}, {-1, -1, 3}, {0, -5, 4}, {4, -4, 5}, {1, 0, 6}, {2, 2, 7},
        // Either side of the border between the first two octants, π/8 from the axis.
        {-1, 3, 0}, {-1, 2, 1},
        // Just short of a whole turn the octant is the first again.
        {1, 3, 0},  {1, 2, 7},
        {0, 0, 0},
    };
    for (const tCase& test : cases)
        EXPECT_EQ(GetAIOctant(test.dx, test.dy), test.octant) << test.dx << ", " << test.dy;
    const int32_t rows[] = {1, 2, 2, 2, 1, 0, 0, 0};
    const int32_t columns[] = {0, 0, 1, 2, 2, 2, 1, 0};
    for (int32_t octant = -1; octant < 9; ++octant)
    {
        const size_t index = static_cast<size_t>((octant + 8) % 8);
        EXPECT_EQ(GetAIOctantSubTile(octant).row, rows[index]) << octant;
        EXPECT_EQ(GetAIOctantSubTile(octant).column, columns[index]) << octant;
    }
}

TEST_F(ValueMapTest, AttackVectorsExposeTheSideTowardsEachEnemyAndTheTwoBesideIt)
{
    const double near = Exposure(3.0);
    const double beside = Exposure(6.0);
    struct tCase
    {
        const char* name;
        std::vector<KW50::TPoint> soldiers;
        std::vector<KW50::TPoint> civilians;
        std::vector<KW50::TPoint> friendlies;
        tSubTiles expected;
    };
    const tCase cases[] = {
        {"a lone soldier three tiles up", {{4, 1}}, {}, {}, {{{beside, 0, 0}, {near, 0, 0}, {beside, 0, 0}}}},
        // The nearest enemy on a side counts; civilians threaten nobody.
        {"a farther soldier and a civilian on the same side",
         {{4, 1}, {4, 0}},
         {{4, 3}},
         {},
         {{{beside, 0, 0}, {near, 0, 0}, {beside, 0, 0}}}},
        // A friendly soldier three tiles down counts as 7.5 tiles away.
        {"a friendly soldier below",
         {},
         {},
         {{4, 7}},
         {{{0, 0, Exposure(15.0)}, {0, 0, Exposure(7.5)}, {0, 0, Exposure(15.0)}}}},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        TearDown();
        SetUp();
        for (const KW50::TPoint& at : test.soldiers)
            Soldier(at.x, at.y);
        for (const KW50::TPoint& at : test.civilians)
            AIUnit(CAIControl::kRoleCivilian, at.x, at.y);
        for (const KW50::TPoint& at : test.friendlies)
            AIUnit(CAIControl::kRoleFriendly, at.x, at.y);
        CloseColumn(6, 6);
        Side(kAliens).onFactionTurnStart(window.get(), kAliens);
        const tSubTiles values = SubTilesOf(Side(kAliens), AIFaction::AttackVector, 4, 4);
        for (size_t row = 0; row < 3; ++row)
            for (size_t column = 0; column < 3; ++column)
                EXPECT_DOUBLE_EQ(values[row][column], test.expected[row][column]) << row << ", " << column;
        EXPECT_DOUBLE_EQ(Value(Side(kAliens), Pathing::AttackVector, 4, 4), SumOf(test.expected));
        EXPECT_EQ(SumOf(SubTilesOf(Side(kAliens), AIFaction::AttackVector, 6, 6)), 0.0) << "a closed column";
        EXPECT_EQ(Value(Side(kAliens), Pathing::AttackVector, 6, 6), 0.0);
    }
}

TEST_F(ValueMapTest, AttackVectorsReachNinetyTilesAndCapFarCountingFriendlies)
{
    constexpr int32_t kWidth = 100;
    MakeBattle(kWidth, 3, 1);
    struct tCase
    {
        int32_t role;
        int32_t distance;
        double facing;
        double beside;
    };
    constexpr int32_t kSoldier = -1;
    const tCase cases[] = {
        {kSoldier, 40, Exposure(40.0), Exposure(80.0)},
        {kSoldier, 90, 0.0, 0.0},
        {kSoldier, 91, 0.0, 0.0},
        // 30 tiles count as 75, their double past the cap; 40 tiles count as 100, capped at 90.
        {CAIControl::kRoleFriendly, 30, Exposure(75.0), 0.0},
        {CAIControl::kRoleFriendly, 40, 0.0, 0.0},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.role) + " at " + std::to_string(test.distance));
        ai->units.clear();
        player->units.clear();
        if (test.role == kSoldier)
            Soldier(test.distance, 1);
        else
            AIUnit(test.role, test.distance, 1);
        Side(kAliens).onFactionTurnStart(window.get(), kAliens);
        // The enemy to the right faces the bottom middle sub-tile; the corners beside it are its neighbours.
        const tSubTiles expected = {{{0, 0, 0}, {0, 0, 0}, {test.beside, test.facing, test.beside}}};
        const tSubTiles values = SubTilesOf(Side(kAliens), AIFaction::AttackVector, 0, 1);
        for (size_t row = 0; row < 3; ++row)
            for (size_t column = 0; column < 3; ++column)
                EXPECT_DOUBLE_EQ(values[row][column], expected[row][column]) << row << ", " << column;
    }
}

TEST_F(ValueMapTest, CoverCountsEachDirectionOnItsSubTileWeightedByTheExposureThere)
{
    // An object in the tile to the right of (4, 4) covers it fully to the right and a third on either side
    // of that; the soldier stands to the right.
    PlaceCoverObject(5, 4);
    Soldier(7, 4);
    Side(kAliens).onFactionTurnStart(window.get(), kAliens);
    const AIFaction& aliens = Side(kAliens);
    const tSubTiles exposure = SubTilesOf(aliens, AIFaction::AttackVector, 4, 4);
    const tSubTiles expected = {{{0, 0, 0}, {0, 0, 0}, {0.25, 0.75, 0.25}}};
    const tSubTiles cover = SubTilesOf(aliens, AIFaction::Cover, 4, 4);
    double tile = 0.0;
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 0; column < 3; ++column)
        {
            EXPECT_EQ(cover[row][column], expected[row][column]) << row << ", " << column;
            tile += expected[row][column] * (0.95 * exposure[row][column] + 0.05);
        }
    EXPECT_GT(exposure[2][1], 0.0);
    EXPECT_DOUBLE_EQ(Value(aliens, Pathing::Cover, 4, 4), tile);

    // Without cover every sub-tile and the tile hold 0, exposed or not.
    for (const KW50::TPoint& bare : {KW50::TPoint(1, 1), KW50::TPoint(2, 6)})
    {
        EXPECT_GT(Value(aliens, Pathing::AttackVector, bare.x, bare.y), 0.0);
        for (const auto& row : SubTilesOf(aliens, AIFaction::Cover, bare.x, bare.y))
            for (double value : row)
                EXPECT_EQ(value, 0.0) << bare.x << ", " << bare.y;
        EXPECT_EQ(Value(aliens, Pathing::Cover, bare.x, bare.y), 0.0);
    }
}

TEST_F(ValueMapTest, AmbushesScoreDarkTilesNextToAViewThatNoEnemySees)
{
    struct tCase
    {
        const char* name;
        std::vector<std::array<int32_t, 3>> sights;
        bool seen;
        bool closeRight;
        double ambush;
        double right;
    };
    const tCase cases[] = {
        {"a dark tile beside an open view", {{2, 2, 10}, {3, 2, 50}}, false, false, 40.0, -40.0},
        {"the same seen by an enemy", {{2, 2, 10}, {3, 2, 50}}, true, false, 0.0, -40.0},
        // Looking out as much farther as less far than a neighbour is no ambush.
        {"between a wider and a narrower view", {{2, 2, 30}, {3, 2, 50}, {1, 2, 10}}, false, false, -20.0,
         -20.0},
        {"beside a closed column", {{2, 2, 10}, {3, 2, 50}}, false, true, 0.0, 0.0},
        // The widest view cannot be stepped to: the next widest that can makes the ambush.
        {"beside a closed wider view and an open narrower one", {{2, 2, 10}, {3, 2, 50}, {1, 2, 30}}, false, true,
         20.0, 0.0},
        {"a tile that sees nothing", {{2, 2, 0}, {3, 2, 50}}, false, false, 0.0, 0.0},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        TearDown();
        SetUp();
        for (const auto& [x, y, sight] : test.sights)
            Global().Value(0, x, y, AIGlobalValues::Sight) = sight;
        TestCharacter& soldier = Soldier(7, 7);
        if (test.seen)
            soldier.visibleTiles[0] = {{2, 2}};
        if (test.closeRight)
            CloseColumn(3, 2);
        Side(kAliens).onFactionTurnStart(window.get(), kAliens);
        EXPECT_EQ(Value(Side(kAliens), Pathing::Ambush, 2, 2), test.ambush);
        EXPECT_EQ(Value(Side(kAliens), Pathing::Ambush, 3, 2), test.right);
    }
}

// The cover and ambush maps in parts, as a side's staged turn start makes them: a level a part, the first
// part clearing the map, and the parts together make the map of the whole event.
TEST_F(ValueMapTest, CoverAndAmbushAreMadeALevelAPart)
{
    PlaceCoverObject(5, 4);
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t x = 0; x < kSide; ++x)
            Global().Value(level, x, 2, AIGlobalValues::Sight) = 1.0 + x + level;
    Soldier(7, 4);
    AIFaction& aliens = Side(kAliens);
    const auto levelValues = [&aliens](int32_t channel, int32_t level)
    {
        std::vector<double> values;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                values.push_back(aliens.Value(level, x, y, channel));
        return values;
    };
    aliens.onFactionTurnStart(window.get(), kAliens);
    for (const int32_t channel :
         {static_cast<int32_t>(AIFaction::Cover), static_cast<int32_t>(AIFaction::Ambush)})
    {
        SCOPED_TRACE(channel);
        std::vector<std::vector<double>> whole;
        for (int32_t level = 0; level < kLevels; ++level)
            whole.push_back(levelValues(channel, level));
        const std::vector<double> cleared(whole.front().size(), 0.0);
        EXPECT_NE(whole.front(), cleared);
        aliens.Fill(channel, 7.0);
        AITValueFunction* function = aliens.GetFunction(channel);
        ASSERT_NE(function, nullptr);
        ASSERT_EQ(function->FactionTurnStartParts(aliens), kLevels);
        for (int32_t part = 0; part < kLevels; ++part)
        {
            function->RunFactionTurnStartPart(window.get(), aliens, kAliens, part);
            for (int32_t level = 0; level < kLevels; ++level)
                EXPECT_EQ(levelValues(channel, level),
                          level <= part ? whole[static_cast<size_t>(level)] : cleared)
                    << part << ", " << level;
        }
    }
}

// Every side's ambush map is made from the same sight map and ground, each with its own enemies' sight: a side
// that takes what another side found must get the map it would make alone, also where only it asks about a
// tile's rise, and after a sight value or a tile changed.
TEST_F(ValueMapTest, SidesSharingTheirAmbushStepsMakeTheMapEachWouldMakeAlone)
{
    constexpr int32_t kStages = 3;
    // Base: a dark tile between a wide and a middling view. Then the wide view narrows, then its column closes.
    const auto setUpStage = [this](int32_t stage)
    {
        Global().Value(0, 2, 2, AIGlobalValues::Sight) = 10.0;
        Global().Value(0, 3, 2, AIGlobalValues::Sight) = stage == 0 ? 50.0 : 20.0;
        Global().Value(0, 1, 2, AIGlobalValues::Sight) = 30.0;
        Global().Value(0, 2, 3, AIGlobalValues::Sight) = 5.0;
        if (stage == 2)
        {
            CloseColumn(3, 2);
            window->movementGrid->MarkTerrainChanged();
        }
    };
    const auto ambushOf = [this](int32_t side)
    {
        Side(side).onFactionTurnStart(window.get(), side);
        std::vector<double> values;
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    values.push_back(Side(side).Value(level, x, y, AIFaction::Ambush));
        return values;
    };
    // The aliens' enemy sees the dark tile, the civilians' enemy does not: only the civilians ask its rise.
    const auto placeUnits = [this]
    {
        Soldier(7, 7).visibleTiles[0] = {{2, 2}};
        Alien(0, 7).visibleTiles[0] = {{2, 3}};
    };
    std::array<std::array<std::vector<double>, 2>, kStages> together;
    placeUnits();
    for (int32_t stage = 0; stage < kStages; ++stage)
    {
        setUpStage(stage);
        // The side that finds the steps first takes turns, so that each side takes steps from the other.
        const int32_t first = stage % 2 == 0 ? kAliens : kCivilians;
        const int32_t second = first == kAliens ? kCivilians : kAliens;
        together[static_cast<size_t>(stage)][first == kAliens ? 0 : 1] = ambushOf(first);
        together[static_cast<size_t>(stage)][second == kAliens ? 0 : 1] = ambushOf(second);
    }
    // Unseen, the dark tile is an ambush; seen, it keeps only its drop.
    EXPECT_EQ(Value(Side(kCivilians), Pathing::Ambush, 2, 2), 20.0);
    EXPECT_EQ(Value(Side(kAliens), Pathing::Ambush, 2, 2), -5.0);
    for (int32_t stage = 1; stage < kStages; ++stage)
        EXPECT_NE(together[static_cast<size_t>(stage)][1], together[static_cast<size_t>(stage - 1)][1]) << stage;
    for (int32_t stage = 0; stage < kStages; ++stage)
        for (const int32_t side : {kAliens, kCivilians})
        {
            SCOPED_TRACE(testing::Message() << "stage " << stage << ", side " << side);
            TearDown();
            SetUp();
            placeUnits();
            for (int32_t past = 0; past <= stage; ++past)
                setUpStage(past);
            EXPECT_EQ(ambushOf(side), together[static_cast<size_t>(stage)][side == kAliens ? 0 : 1]);
        }
}

TEST_F(ValueMapTest, ShotPotentialIsTheBestChanceFromEachTileWithinRangeOfAKnownTarget)
{
    // The configuration caps every hit chance; without one read the cap is 0 and no shot has a chance.
    config->maxChance = 95.0f;
    TestAICharacter& alien = Alien(1, 4);
    CWeapon& rifle = Arm(alien);
    TestCharacter& soldier = Soldier(6, 4);
    Sighting(alien, soldier);
    AIWeightTables& weights = TableProps(alien).weights;
    weights.decision[static_cast<size_t>(Decision::EngagementRange)] = 5.0;
    weights.decision[static_cast<size_t>(Decision::MinimumAccuracy)] = 0.0;
    std::vector<CCombatWindow::tShotEffect> line;
    const float chance = window->EstimateShot(rifle, &alien, 0, soldier.tile, false, 0, line);
    ASSERT_GT(chance, 0.0f);

    AIFaction& aliens = Side(kAliens);
    aliens.onCharacterTurnStart(window.get(), &alien);
    EXPECT_DOUBLE_EQ(Value(aliens, Pathing::ShotPotential, 1, 4), static_cast<float>(chance / 100.0f));
    // From nearer the chance is no worse; beyond the unit's range of 5 and on the level without ground
    // there is none.
    EXPECT_GE(Value(aliens, Pathing::ShotPotential, 5, 4), Value(aliens, Pathing::ShotPotential, 1, 4));
    EXPECT_EQ(Value(aliens, Pathing::ShotPotential, 7, 4), 0.0);
    EXPECT_EQ(Value(aliens, Pathing::ShotPotential, 1, 0), 0.0);
    EXPECT_EQ(Value(aliens, Pathing::ShotPotential, 1, 4, 1), 0.0);
    EXPECT_EQ(alien.tile, KW50::TPoint(1, 4));
    EXPECT_EQ(alien.level, 0);

    // A chance below the unit's minimum counts nothing.
    weights.decision[static_cast<size_t>(Decision::MinimumAccuracy)] = 1.0;
    aliens.onCharacterTurnStart(window.get(), &alien);
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                EXPECT_EQ(Value(aliens, Pathing::ShotPotential, x, y, level), 0.0) << x << ", " << y;
}

// The map in parts, as a unit's staged turn start makes it: the start clears it and answers a part per
// target, the shooter stands at home after each part, and the parts together make the whole map.
TEST_F(ValueMapTest, ShotPotentialIsMadeATargetAPartWithTheShooterAtHomeBetweenTheParts)
{
    config->maxChance = 95.0f;
    TestAICharacter& alien = Alien(3, 4);
    Arm(alien);
    Sighting(alien, Soldier(7, 4));
    Sighting(alien, Soldier(1, 1));
    AIWeightTables& weights = TableProps(alien).weights;
    weights.decision[static_cast<size_t>(Decision::EngagementRange)] = 5.0;
    weights.decision[static_cast<size_t>(Decision::MinimumAccuracy)] = 0.0;
    AIFaction& aliens = Side(kAliens);
    const auto map = [&aliens]
    {
        std::vector<double> values;
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    values.push_back(Value(aliens, Pathing::ShotPotential, x, y, level));
        return values;
    };
    const std::vector<double> cleared = map();
    aliens.onCharacterTurnStart(window.get(), &alien);
    const std::vector<double> whole = map();
    ASSERT_NE(whole, cleared);

    aliens.Fill(AIFaction::ShotPotential, 7.0);
    AITValueFunction* function = aliens.GetFunction(AIFaction::ShotPotential);
    ASSERT_NE(function, nullptr);
    ASSERT_EQ(function->BeginCharacterTurnStart(window.get(), aliens, &alien), 2);
    EXPECT_EQ(map(), cleared);
    for (int32_t part = 0; part < 2; ++part)
    {
        function->RunCharacterTurnStartPart(part);
        EXPECT_EQ(alien.tile, KW50::TPoint(3, 4)) << part;
        EXPECT_EQ(alien.level, 0) << part;
    }
    EXPECT_EQ(map(), whole);
}

TEST_F(ValueMapTest, ShotPotentialStaysZeroWithoutAHandWeaponForARavagerAndForCivilians)
{
    struct tCase
    {
        const char* name;
        int32_t role;
        const char* race;
        bool armed;
    };
    const tCase cases[] = {
        {"no hand weapon", CAIControl::kRoleDefensive, "Velari", false},
        {"a Ravager", CAIControl::kRoleDefensive, "Ravager", true},
        {"a civilian", CAIControl::kRoleCivilian, "Human", true},
    };
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        TearDown();
        SetUp();
        TestAICharacter& unit = AIUnit(test.role, 1, 4);
        unit.typeName = test.race;
        if (test.armed)
            Arm(unit);
        TestCharacter& soldier = Soldier(3, 4);
        Sighting(unit, soldier);
        TableProps(unit).weights.decision[static_cast<size_t>(Decision::EngagementRange)] = 5.0;
        AIFaction& side = Side(GetAIFactionIndex(unit));
        side.Fill(AIFaction::ShotPotential, 7.0);
        side.onCharacterTurnStart(window.get(), &unit);
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    EXPECT_EQ(Value(side, Pathing::ShotPotential, x, y, level), 0.0) << x << ", " << y;
        EXPECT_EQ(unit.tile, KW50::TPoint(1, 4));
        EXPECT_EQ(unit.level, 0);
    }
}

} // namespace
} // namespace AIValueFunctionsTestFile
} // namespace Skarvelans
