/*
 * Checks the memory that the AI units of a battle share: the value maps kept for each faction, and
 * the lists of facts about who saw, attacked or did what. The fixture puts AI characters on the
 * roster and soldiers on the player's side, then works on the battle's own blackboard. Most tests
 * set the turn counter, start a faction's turn so that new facts get that stamp, record facts and
 * compare them as short text lines. Later turn starts let facts expire. The remaining tests fill
 * the maps by hand, refresh their ranges and check the weighted sums.
 */
#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AITValueFunction.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIBlackboardTestFile
{
namespace
{

// The AI side of the blackboard tests: each AI character answers with its own role.
class RolesAIControl : public RecordingAIControl
{
public:
    // Calls the base implementation by its qualified name and so passes over any answer that
    // RecordingAIControl gives.
    int32_t GetAIRole(const ICombatObject& unit) const override { return CAIControl::GetAIRole(unit); }
};

// The AI characters of the fixture on the roster and soldiers of the player's side, on the battle's real
// blackboard of 8 x 6 tiles and one level.
class AIBlackboardTest : public AICharacterTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the battle, so it has to run before the control and the
        // blackboard can be tied to it.
        AICharacterTest::SetUp();
        ai = std::make_unique<RolesAIControl>();
        ai->combatWindow = battle.get();
        blackboard = battle->aiBlackboard.get();
        ASSERT_NE(blackboard, nullptr);
        knowledge = blackboard->knowledge.get();
    }
    void TearDown() override
    {
        // The player's list holds plain pointers to the soldiers, so it is emptied before they are
        // destroyed and before the base fixture tears down the battle.
        player->units.clear();
        soldiers.clear();
        AICharacterTest::TearDown();
    }
    // An AI character of the role on the roster.
    CAICharacter& Join(int32_t role, KW50::TPoint at, const char* race = "Sectoid")
    {
        CAICharacter& unit = Make(role, race, "soldier", "", at);
        // The position on the roster matters: the expected enemy lists, facts and updates follow
        // the order of joining.
        ai->units.push_back(&unit);
        return unit;
    }
    // A soldier of the player's side.
    TestCharacter& Soldier(KW50::TPoint at)
    {
        // Each soldier is allocated on its own, so references given out earlier stay valid when
        // the vector grows.
        soldiers.push_back(std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, at.x, at.y));
        soldiers.back()->combatWindow = battle.get();
        player->units.push_back(soldiers.back().get());
        return *soldiers.back();
    }
    // The faction's facts, as "kind:first>second@x,y" with the units' names.
    std::vector<std::string> Facts(int32_t faction) const
    {
        std::vector<std::string> lines;
        // The index has to be one of the four factions, 0 to 3; there is no check here.
        for (const AIFactEntry& fact : knowledge->facts[static_cast<size_t>(faction)])
            lines.push_back(Describe(fact));
        return lines;
    }
    static std::string Name(const ICombatObject* unit) { return unit ? unit->name.CStr() : "-"; }
    static std::string Describe(const AIFactEntry& fact)
    {
        // A soldier who sees the unit "near" at (3, 2) gives "1:soldier>near@3,2". A key prop has
        // no name to show and appears as "prop", and an absent unit as "-".
        return std::to_string(fact.kind) + ":" + Name(fact.first) + ">" +
               (fact.isKeyProp ? std::string("prop") : Name(fact.second)) + "@" + std::to_string(fact.x) + "," +
               std::to_string(fact.y);
    }
    static std::vector<std::string> Describe(const std::vector<AIFactEntry*>& entries)
    {
        std::vector<std::string> lines;
        for (const AIFactEntry* entry : entries)
            lines.push_back(Describe(*entry));
        return lines;
    }

    AIBlackboard* blackboard = nullptr;
    // Points at the object the blackboard owned when the test began; a test that replaces that
    // object must not use this member afterwards.
    AIKnowledgeSystem* knowledge = nullptr;
    std::vector<std::unique_ptr<TestCharacter>> soldiers;
};

TEST_F(AIBlackboardTest, FactionsFollowTheRolesAndOnlyTheAliensAreEnemiesOfTheOthers)
{
    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    CAICharacter& controlled = Join(CAIControl::kRoleAggressive, {2, 1});
    CAICharacter& civilian = Join(kRoleCivilian, {3, 1});
    CAICharacter& friendly = Join(kRoleFriendly, {4, 1});
    CAICharacter& downed = Join(kRoleAlien, {5, 1});
    // The unit stays on the roster, so leaving it out has to come from its state.
    downed.state = ICombatObject::kStateDown;
    TestCharacter& soldier = Soldier({6, 1});
    alien.name = "alien";
    controlled.name = "controlled";
    civilian.name = "civilian";
    friendly.name = "friendly";
    soldier.name = "soldier";
    // A character under the aggressive role counts as an alien, so the five units spread over four
    // factions: soldier 0, friendly 1, civilian 2, and the last two 3.
    const struct
    {
        const ICombatObject& unit;
        int32_t faction;
    } cases[] = {{soldier, 0}, {controlled, 3}, {civilian, 2}, {friendly, 1}, {alien, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Name(&c.unit));
        EXPECT_EQ(GetAIFactionIndex(c.unit), c.faction);
        ASSERT_NE(blackboard->GetFactionOf(c.unit), nullptr);
        EXPECT_EQ(blackboard->GetFactionOf(c.unit)->GetIndex(), c.faction);
        // Index 4 lies past the last faction, and nobody is an enemy of it.
        EXPECT_FALSE(IsEnemyOfFaction(c.unit, 4));
    }
    const auto names = [](const std::vector<ICombatObject*>& units)
    {
        std::vector<std::string> list;
        for (const ICombatObject* unit : units)
            list.push_back(Name(unit));
        return list;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(AIFaction::GetEnemies(1)), (Names{"alien", "controlled"})) << "the downed alien is left out";
    // A faction's allies include its own members, and the roster is listed before the player's
    // soldiers.
    EXPECT_EQ(names(AIFaction::GetAllies(1)), (Names{"civilian", "friendly", "soldier"}));
    // The player's side and the civilians share the same enemies, so both see only faction 3 as
    // hostile.
    EXPECT_EQ(names(AIFaction::GetEnemies(0)), names(AIFaction::GetEnemies(2)));
    EXPECT_EQ(names(AIFaction::GetEnemies(3)), (Names{"civilian", "friendly", "soldier"}));
    EXPECT_EQ(names(AIFaction::GetAllies(3)), (Names{"alien", "controlled"}));
    EXPECT_EQ(blackboard->GetFaction(4), nullptr);
}

TEST_F(AIBlackboardTest, EveryMapSitsOnItsChannelAndNoneTakesProjectileOrImpactEvents)
{
    // Walks all channels of a matrix, checks those that have a function and returns their numbers,
    // so that gaps show up in the comparison.
    const auto live = [](const AILevelMatrix& matrix, int32_t firstMap)
    {
        std::vector<int32_t> channels;
        for (int32_t channel = 0; channel < matrix.GetChannelCount(); ++channel)
        {
            // A channel may lack a function; such a gap is skipped and is missing from the
            // returned list.
            const AITValueFunction* function = matrix.GetFunction(channel);
            if (!function)
                continue;
            channels.push_back(channel);
            EXPECT_EQ(function->channel, channel);
            // Map ids run on across both kinds of matrix: the global maps start at 0, and a
            // faction's maps start after the last global channel.
            EXPECT_EQ(static_cast<int32_t>(function->mapId), channel + firstMap);
            // Neither bit may be set, so shots in flight and impacts do not cause these maps to be
            // worked out again.
            EXPECT_EQ(function->eventMask & (kAIEventProjectileMove | kAIEventImpact), 0) << channel;
        }
        return channels;
    };
    EXPECT_EQ(live(blackboard->GetGlobalValues(), 0), (std::vector<int32_t>{0, 1}));
    for (int32_t faction = 0; faction < AIBlackboard::kFactionCount; ++faction)
    {
        SCOPED_TRACE(faction);
        EXPECT_EQ(live(*blackboard->GetFaction(faction), AIGlobalValues::ChannelCount),
                  (std::vector<int32_t>{AIFaction::AttackVector, AIFaction::Cover, AIFaction::EnemyLOS,
                                        AIFaction::AlliedLOS, AIFaction::Ambush, AIFaction::Trepidation,
                                        AIFaction::ShotPotential, AIFaction::EnemyInfluence,
                                        AIFaction::AlliedInfluence, AIFaction::ProbabilisticSearch,
                                        AIFaction::Goal, AIFaction::NearestEnemy, AIFaction::Total}));
        // Only the attack-vector and cover maps keep sub-tile values.
        for (int32_t channel = AIFaction::AttackVector; channel <= AIFaction::Total; ++channel)
            EXPECT_EQ(blackboard->GetFaction(faction)->GetFunction(channel)->usesFineGrid,
                      channel == AIFaction::AttackVector || channel == AIFaction::Cover)
                << channel;
        EXPECT_EQ(blackboard->GetFaction(faction)->Value(0, 0, 0, AIFaction::ProbabilisticSearch), 1.0)
            << "the search map starts at 1";
    }
}

TEST_F(AIBlackboardTest, TileValuesWeighEveryNormalisedChannelAndTheLevel)
{
    // Adds level 1 to the single level of the fixture's battle; the cases below need two.
    blackboard->AddLevel();
    AIGlobalValues& global = blackboard->GetGlobalValues();
    AIFaction& aliens = *blackboard->GetFaction(3);
    // A range of 0 to 4 turns the 4 into 1 and every other tile into 0.
    global.Fill(AIGlobalValues::Environment, 0.0);
    global.Value(1, 2, 1, AIGlobalValues::Environment) = 4.0;
    // A flat map has no range to scale by, so its value counts as it is: 2 stays 2.
    aliens.Fill(AIFaction::Cover, 2.0);
    // With one tile at 1 the range is -1 to 1. That tile becomes (1 + 1) / 2 = 1 and the rest
    // become 0, not a negative share.
    aliens.Fill(AIFaction::Total, -1.0);
    aliens.Value(1, 2, 1, AIFaction::Total) = 1.0;
    // Values are scaled by stored ranges, so writing to a map has no effect on the scaling until
    // this call.
    blackboard->RefreshRanges();

    // All weights start at 0, so the channels not named below add nothing to the sum.
    AIWeightTables weights(0.0);
    weights.pathing[static_cast<size_t>(Pathing::Environment)] = 1.0;
    weights.pathing[static_cast<size_t>(Pathing::Cover)] = 3.0;
    weights.pathing[static_cast<size_t>(Pathing::Total)] = 0.5;
    // Multiplied by the level number: level 1 earns 10 and level 0 earns nothing.
    weights.pathingMechanics[static_cast<size_t>(PathingMechanics::FloorPreference)] = 10.0;
    const struct
    {
        int32_t level;
        int32_t x;
        int32_t y;
        int32_t faction;
        double value;
    } cases[] = {
        // environment 1 x 1, flat cover 3 x its 2, total 0.5 x 1, level 1 x 10
        {1, 2, 1, 3, 1.0 + 6.0 + 0.5 + 10.0},
        {0, 0, 0, 3, 6.0},
        {1, 2, 1, 2, 1.0 + 10.0}, // the civilians' maps are flat at 0
        {2, 0, 0, 3, 0.0},        // no such level
        {0, 8, 0, 3, 0.0},
        {0, 0, 0, 7, 0.0},
    };
    // The second case shows the zero shares: only the flat cover, 3 x 2 = 6, is left on the ground
    // tile. Level, tile or faction out of range give 0 instead of failing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.x << "," << c.y << " faction " << c.faction);
        EXPECT_DOUBLE_EQ(blackboard->GetTileValue(c.level, c.x, c.y, c.faction, weights), c.value);
    }

    // The aliens' cover of a sub-tile, scaled by the tile range of the last refresh.
    aliens.Value(0, 0, 0, AIFaction::Cover) = 0.0;
    aliens.Value(0, 1, 0, AIFaction::Cover) = 4.0;
    // Sub-tiles are three to a tile in each direction: 3 * 2 + 1 = 7 and 3 * 1 + 2 = 5 is the
    // sub-tile (1, 2) of tile (2, 1).
    aliens.FineValue(1, 3 * 2 + 1, 3 * 1 + 2, AIFaction::Cover) = 3.0;
    blackboard->RefreshRanges();
    // The sub-tile's 3 over the tile range 0 to 4 gives 3 / 4 = 0.75.
    EXPECT_DOUBLE_EQ(blackboard->GetNormalisedAlienCover(2, 1, 1, 1, 2), 0.75);
    // The cover map keeps sub-tiles, so the fill reached them too: 2 of the range 0 to 4.
    EXPECT_DOUBLE_EQ(blackboard->GetNormalisedAlienCover(2, 1, 1, 0, 0), 0.5);
    // Level 5 does not exist, so the answer is 0.
    EXPECT_EQ(blackboard->GetNormalisedAlienCover(2, 1, 5, 0, 0), 0.0);
}

TEST_F(AIBlackboardTest, SightingsAndAttackRequestsAreRefreshedInPlace)
{
    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    CAICharacter& second = Join(kRoleAlien, {2, 1});
    CAICharacter& civilian = Join(kRoleCivilian, {3, 1});
    TestCharacter& soldier = Soldier({6, 1});
    TestCharacter& other = Soldier({6, 2});
    alien.name = "alien";
    second.name = "second";
    civilian.name = "civilian";
    soldier.name = "soldier";
    other.name = "other";
    knowledge->turnCounter = 2;
    // Takes the counter over as the faction's stamp, so the sightings below are stamped 2.
    knowledge->StartFactionTurn(3);

    // The same soldier seen twice by the aliens: one sighting with the second position and observer.
    knowledge->AddSighting(alien, &soldier, 0, 1, 6, 1);
    // The observer is not part of what makes a sighting the same: target and flag match, so the
    // entry is overwritten instead of a second one being added.
    knowledge->AddSighting(second, &soldier, 0, 1, 6, 3);
    EXPECT_EQ(Facts(3), (std::vector<std::string>{"1:second>soldier@6,3"}));
    EXPECT_EQ(knowledge->facts[3].front().stamp, 2);
    EXPECT_EQ(knowledge->facts[3].front().lifetime, AIKnowledgeSystem::kSightingLifetime);
    knowledge->AddSighting(civilian, &soldier, 0, 1, 6, 3);
    EXPECT_EQ(Facts(2), (std::vector<std::string>{"1:civilian>soldier@6,3"})) << "each side its own list";
    // Another flag is another fact.
    knowledge->AddSighting(alien, &soldier, 0, 0, 5, 5);
    EXPECT_EQ(Facts(3), (std::vector<std::string>{"1:second>soldier@6,3", "1:alien>soldier@5,5"}));

    // An attack request without target is traced and recorded, and the next one refreshes it.
    knowledge->facts[0].clear();
    {
        ScopedEnvironment on{KW50::kTraceSwitch, "1"};
        testing::internal::CaptureStderr();
        // The trace comes with each call, although the second call adds no further fact.
        knowledge->factRequest(soldier, nullptr);
        knowledge->factRequest(soldier, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "AI/AIKnowledgeSystem::factRequest() NO TARGET SET FOR ATTACK REQUEST \n"
                  "AI/AIKnowledgeSystem::factRequest() NO TARGET SET FOR ATTACK REQUEST \n");
    }
    // For requests both units identify the fact. The third call repeats soldier and alien and
    // refreshes, while the other soldier's request for the same target gets an entry of its own.
    knowledge->factRequest(soldier, &alien);
    knowledge->factRequest(other, &alien);
    knowledge->factRequest(soldier, &alien);
    knowledge->factRequest(soldier, nullptr);
    EXPECT_EQ(Facts(0), (std::vector<std::string>{"4:soldier>-@0,0", "4:soldier>alien@0,0", "4:other>alien@0,0"}))
        << "a request without target leaves the targets of the others";
    EXPECT_EQ(knowledge->facts[0].front().value, AIKnowledgeSystem::kAttackRequestFlags);
    EXPECT_EQ(knowledge->facts[0].front().lifetime, AIKnowledgeSystem::kAttackRequestLifetime);

    // A copy shares the entries: refreshing through it refreshes the side's fact.
    AIFactList copy = knowledge->CopyFactList(0);
    ASSERT_EQ(copy.entries.size(), 3u);
    copy.entries[1]->stamp = 9;
    EXPECT_EQ(std::next(knowledge->facts[0].begin())->stamp, 9);
    // Sorts by ascending stamp, so the entry just set to 9 moves to the end.
    copy.SortByStamp();
    EXPECT_EQ(Describe(copy.entries), (std::vector<std::string>{"4:soldier>-@0,0", "4:other>alien@0,0",
                                                                "4:soldier>alien@0,0"}))
        << "equal stamps keep their order";
    // A faction without a list gives an empty copy.
    EXPECT_TRUE(knowledge->CopyFactList(5).entries.empty());
}

TEST_F(AIBlackboardTest, AbilitiesAreNamedRecordedWithTheirLifetimesAndKeptByMask)
{
    const struct
    {
        int32_t ability;
        const char* name;
    } names[] = {{1, "Fear"},        {16, "MindControl"}, {64, "Bezerk"}, {128, "Teleport"},
                 {256, "Grenade"},   {9, "Size"},         {3, "Did not find enum for: 3"},
                 {-1, "Did not find enum for: -1"}};
    // A number that has no name of its own comes back inside a message instead of failing.
    for (const auto& n : names)
        EXPECT_EQ(std::string(AIKnowledgeSystem::GetAbilityName(n.ability).CStr()), n.name);

    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    CAICharacter& hierarch = Join(kRoleAlien, {2, 1}, "Hierarch");
    const struct
    {
        CAICharacter& unit;
        int32_t ability;
        int32_t lifetime;
    } uses[] = {{alien, 16, 3}, {hierarch, 16, 1}, {alien, 128, 1}};
    // The lifetime depends on the ability and on the user's race: ability 16 lasts 3 turns for an
    // ordinary alien and 1 for a Hierarch, while 128 lasts 1.
    for (const auto& use : uses)
    {
        knowledge->RecordAbilityUse(use.unit, use.ability);
        EXPECT_EQ(knowledge->facts[3].back().lifetime, use.lifetime) << use.ability;
    }
    // 16 | 4 shares the bit 16 with the alien's first use, which is enough to count as the same
    // fact.
    knowledge->RecordAbilityUse(alien, 16 | 4);
    EXPECT_EQ(knowledge->facts[3].size(), 3u) << "a shared bit refreshes the earlier use";
    // One common bit is enough here as well: 128 | 2 matches the recorded 128.
    EXPECT_TRUE(knowledge->HasUsedAbility(alien, 128 | 2));
    EXPECT_FALSE(knowledge->HasUsedAbility(hierarch, 128));
    knowledge->RecordUnitFall(alien);
    knowledge->factRequest(alien, &hierarch);
    knowledge->AddSighting(alien, &hierarch, 0, 1, 2, 1);

    AIFactList list = knowledge->CopyFactList(3);
    // The mask 132 keeps the use of 128 and the attack request. The alien's use of 16 drops out
    // although it was refreshed with 16 | 4, so the refresh did not add the 4 to the stored value.
    AIKnowledgeSystem::KeepByMask(list, 128 | 4);
    EXPECT_EQ(Describe(list.entries), (std::vector<std::string>{"2:unit>-@0,0", "4:unit>unit@0,0"}));
    list = knowledge->CopyFactList(3);
    AIKnowledgeSystem::KeepByMask(list, 1);
    EXPECT_EQ(Describe(list.entries), (std::vector<std::string>{"8:unit>-@0,0"})) << "a fall's flag is 1";
}

TEST_F(AIBlackboardTest, AFactLivesThroughTheTurnStartAtItsStampPlusLifetime)
{
    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    // With lifetime 3 and stamp 4 the fact survives the starts of turns 5, 6 and 7 and goes at
    // turn 8. With lifetime 0 the inner loop does not run and the fact goes at turn 5.
    for (int32_t lifetime : {0, 1, 3})
    {
        SCOPED_TRACE(lifetime);
        knowledge->facts[3].clear();
        knowledge->turnCounter = 4;
        // Without this the sighting would carry the stamp of an earlier turn and the sums below
        // would not fit.
        knowledge->StartFactionTurn(3);
        knowledge->AddSighting(alien, &alien, 0, 1, 1, 1);
        // The recorded sighting gets its normal lifetime, which is replaced here to try the
        // limits.
        knowledge->facts[3].back().lifetime = lifetime;
        for (int32_t turn = 5; turn <= 4 + lifetime; ++turn)
        {
            knowledge->turnCounter = turn;
            knowledge->StartFactionTurn(3);
            EXPECT_EQ(knowledge->factionStamps[3], turn);
            EXPECT_EQ(knowledge->facts[3].size(), 1u) << turn;
        }
        knowledge->turnCounter = 5 + lifetime;
        // Expiry runs for the faction whose turn begins, so the overdue fact stays until faction 3
        // starts.
        knowledge->StartFactionTurn(0);
        EXPECT_EQ(knowledge->facts[3].size(), 1u) << "another side's turn start leaves it";
        knowledge->StartFactionTurn(3);
        EXPECT_EQ(knowledge->facts[3].size(), 0u);
    }
}

TEST_F(AIBlackboardTest, FactListsStayBoundedOverTwentyFactionTurns)
{
    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    CAICharacter& second = Join(kRoleAlien, {2, 4});
    TestCharacter& soldier = Soldier({5, 1});
    TestCharacter& other = Soldier({6, 4});
    std::vector<size_t> sizes;
    for (int32_t turn = 0; turn < 20; ++turn)
    {
        // Moves the counter on by one; twenty calls end at 19, so the first turn has the number 0.
        knowledge->BeginTurn();
        for (int32_t faction : {0, 3})
            blackboard->onFactionTurnStart(battle.get(), faction);
        // Each turn the soldiers see and ask to attack the aliens, the aliens an ability each, with
        // sightings of both flags and targets that change from turn to turn.
        ICombatObject& target = turn % 2 ? static_cast<ICombatObject&>(alien) : second;
        knowledge->AddSighting(soldier, &target, 0, static_cast<uint8_t>(turn % 2), turn % 8, 1);
        knowledge->AddSighting(other, &alien, 0, 1, 1, 1);
        knowledge->factRequest(soldier, &target);
        // In turns 0, 3, 6 and so on the request has no target, which brings the entry without a
        // target into the lists too.
        knowledge->factRequest(other, turn % 3 ? &target : nullptr);
        // Steps through the bits 1 to 256, so each use differs from those of the eight turns
        // before it.
        knowledge->RecordAbilityUse(alien, 1 << (turn % 9));
        knowledge->AddSighting(second, &soldier, 0, 1, 5, 1);
        sizes.push_back(knowledge->facts[0].size() + knowledge->facts[3].size());
    }
    EXPECT_EQ(knowledge->turnCounter, 19);
    // Expiry takes out what the refreshes do not: after the first lifetimes the sizes stop growing.
    const auto half = sizes.begin() + 10;
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 14u);
    EXPECT_LE(*std::max_element(half, sizes.end()), *std::max_element(sizes.begin(), half));
    // Removes facts in which the unit is the observer as well as those in which it is the target,
    // in all the lists.
    knowledge->ForgetUnit(&alien);
    knowledge->ForgetUnit(&soldier);
    for (const std::list<AIFactEntry>& list : knowledge->facts)
        for (const AIFactEntry& fact : list)
        {
            EXPECT_NE(fact.first, &alien);
            EXPECT_NE(fact.second, &alien);
            EXPECT_NE(fact.first, &soldier);
            EXPECT_NE(fact.second, &soldier);
        }
}

TEST_F(AIBlackboardTest, AUnitPerceivesTheEnemiesAndInABaseDefenceTheKeyPropsWithinItsSight)
{
    CAICharacter& near = Join(kRoleAlien, {3, 2});
    CAICharacter& far = Join(kRoleAlien, {4, 1});
    CAICharacter& civilian = Join(kRoleCivilian, {2, 1});
    TestCharacter& soldier = Soldier({1, 1});
    near.name = "near";
    far.name = "far";
    civilian.name = "civilian";
    soldier.name = "soldier";
    // Distances are rounded down and must be below this range. At 3 only the alien at (3, 2)
    // qualifies.
    soldier.sightRange = 3;
    // A wall tile between the soldier and the alien at (1, 4), whose side toward the soldier is opaque.
    CAICharacter& walled = Join(kRoleAlien, {1, 4});
    walled.name = "walled";
    battle->movementGrid->GetLevel(0)->Cell(1, 3).sideValue[0] = tMoveCell::kWall;
    // At three vision cells a tile, 3 is the first column of tile column 1 and 3 * 3 - 1 = 8 the
    // row just before tile row 3 begins at 9.
    battle->visionGrid->Cell(0, 3, 3 * 3 - 1).openness = 0.0f;
    const auto sprite = [](KW50::TPoint at, int32_t hitPoints)
    {
        auto prop = std::make_shared<CTileSprite>(0, 0);
        prop->tile = at;
        prop->hitPoints = hitPoints;
        return prop;
    };
    // Two intact props and one without hit points. The last is the nearest, so its absence from
    // the facts is not a matter of distance.
    battle->keyPropSprites = {sprite({3, 3}, 5), sprite({4, 1}, 5), sprite({2, 2}, 0)};

    knowledge->UpdatePerception(soldier);
    // Distances: near floor(2.2) = 2, walled 3 (not below the range), far 3.
    EXPECT_EQ(Facts(0), (std::vector<std::string>{"1:soldier>near@3,2"})) << "a farm has no key props to see";
    EXPECT_EQ(knowledge->facts[0].front().flag, 1) << "the line to it is clear";

    // At 4 the two aliens at distance 3 come within sight, and so do the props at floor(2.8) = 2
    // and 3.
    soldier.sightRange = 4;
    battle->tilesetIndex = CCombatWindow::kTilesetBaseDefence;
    // Cleared so that the list shows the order of this one update and no refreshed older entry.
    knowledge->facts[0].clear();
    knowledge->UpdatePerception(soldier);
    EXPECT_EQ(Facts(0), (std::vector<std::string>{"1:soldier>near@3,2", "1:soldier>far@4,1", "1:soldier>walled@1,4",
                                                  "1:soldier>prop@3,3", "1:soldier>prop@4,1"}))
        << "in a base defence the intact key props within sight are seen after the enemies";
    EXPECT_EQ(knowledge->facts[0].back().isKeyProp, 1);
    // Range alone decides whether a fact is recorded; a blocked line only sets its flag to 0. Code
    // that needs a visible target has to look at the flag.
    EXPECT_EQ(std::next(knowledge->facts[0].begin(), 2)->flag, 0) << "the wall and its opaque side hide it";

    soldier.state = ICombatObject::kStateDown;
    knowledge->facts[0].clear();
    knowledge->UpdatePerception(soldier);
    EXPECT_TRUE(knowledge->facts[0].empty()) << "a downed unit perceives nothing";
}

TEST_F(AIBlackboardTest, TurnEventsStampExpireAndRefreshPerceptionBeforeTheMaps)
{
    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    CAICharacter& civilian = Join(kRoleCivilian, {2, 1});
    // This frees the object that the fixture's knowledge member points to, so the test goes on
    // through the new one only.
    blackboard->knowledge = std::make_unique<RecordingKnowledge>();
    auto& recording = static_cast<RecordingKnowledge&>(*blackboard->knowledge);
    recording.turnCounter = 3;
    AIFactEntry old;
    old.kind = AIKnowledgeSystem::kFactSighting;
    // Stamp 1 plus lifetime 1 is 2, which is before turn 3, so this fact expires. The copy with
    // lifetime 2 reaches exactly 3 and stays.
    old.stamp = 1;
    old.lifetime = 1;
    AIFactEntry kept = old;
    kept.lifetime = 2;
    recording.facts[2] = {old, kept};

    blackboard->onFactionTurnStart(battle.get(), 2);
    EXPECT_EQ(recording.factionStamps[2], 3);
    // Only the faction whose turn starts is stamped; the aliens keep the value from before any
    // turn.
    EXPECT_EQ(recording.factionStamps[3], -1);
    ASSERT_EQ(recording.facts[2].size(), 1u);
    EXPECT_EQ(recording.facts[2].front().lifetime, 2);
    // The aliens look around as well although the turn belongs to the civilians.
    EXPECT_EQ(recording.updated, (std::vector<ICombatObject*>{&alien, &civilian})) << "every unit of the roster";

    recording.updated.clear();
    blackboard->onCharacterTurnStart(battle.get(), &civilian);
    blackboard->onCharacterTurnEnd(battle.get(), &alien);
    blackboard->onMove(battle.get(), &alien, 0, 1, 1, 0, 2, 2);
    blackboard->onMapAlteration(battle.get(), 0, 0, 0);
    // Four events give two updates. The civilian's comes from its turn start, the alien is updated
    // once although two events name it, and the map change adds none.
    EXPECT_EQ(recording.updated, (std::vector<ICombatObject*>{&civilian, &alien}));
}

TEST_F(AIBlackboardTest, KnownTargetsAreThisTurnsSightingsOfStandingEnemies)
{
    CAICharacter& alien = Join(kRoleAlien, {1, 1});
    CAICharacter& scout = Join(kRoleAlien, {1, 2});
    CAICharacter& civilian = Join(kRoleCivilian, {3, 1});
    CAICharacter& friendly = Join(kRoleFriendly, {4, 1});
    TestCharacter& soldier = Soldier({5, 1});
    TestCharacter& downed = Soldier({5, 2});
    TestCharacter& earlier = Soldier({5, 3});
    civilian.name = "civilian";
    friendly.name = "friendly";
    soldier.name = "soldier";
    downed.name = "downed";
    earlier.name = "earlier";
    alien.name = "alien";
    scout.name = "scout";
    downed.state = ICombatObject::kStateDown;
    auto prop = std::make_shared<CTileSprite>(0, 0);
    // Turn 0 holds a single sighting, so that the list later contains one that is still alive but
    // not from the current turn.
    knowledge->turnCounter = 0;
    knowledge->StartFactionTurn(3);
    knowledge->AddSighting(alien, &earlier, 0, 1, 5, 3);
    knowledge->turnCounter = 1;
    knowledge->StartFactionTurn(3);
    knowledge->AddSighting(alien, &soldier, 0, 1, 5, 1);
    knowledge->AddSighting(alien, &civilian, 0, 1, 3, 1);
    knowledge->AddSighting(scout, &friendly, 0, 0, 4, 1);
    knowledge->AddSighting(alien, &downed, 0, 1, 5, 2);
    // Seen by its own side: the fact is recorded, but the scout must not turn up among the
    // targets.
    knowledge->AddSighting(alien, &scout, 0, 1, 1, 2);
    knowledge->RecordKeyPropSighting(alien, prop, 0, 7, 5);
    // The same prop seen by a second unit: the entry takes over the scout and the tile (7, 4), so
    // seven facts remain, not eight.
    knowledge->RecordKeyPropSighting(scout, prop, 0, 7, 4);
    ASSERT_EQ(knowledge->facts[3].size(), 7u) << "the key prop's sighting was refreshed";

    using Lines = std::vector<std::string>;
    const Lines soldierSeen{"1:alien>soldier@5,1"};
    const Lines civilianSeen{"1:alien>civilian@3,1"};
    const Lines friendlySeen{"1:scout>friendly@4,1"};
    const Lines propSeen{"1:scout>prop@7,4"};
    const auto join = [](std::initializer_list<Lines> parts)
    {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Passed as the exclusion test, so true means that the entry is left out. A fact may lack a
    // second unit, hence the check before its name is read.
    const auto notCivilian = [](const AIFactEntry& entry) { return entry.second && entry.second->name == "civilian"; };
    const struct
    {
        const char* name;
        const CAICharacter& unit;
        // A null test excludes nothing.
        AIKnowledgeSystem::tFactTest exclude;
        bool keyProps;
        // Keeps only sightings whose flag is set; the friendly was recorded with 0 and drops out.
        bool flagged;
        // Keeps only what the given unit recorded itself instead of what its whole faction knows.
        bool byUnit;
        // An index from 0 to 3 narrows the targets to that faction, while 5 lies outside and lets
        // all through. Key props are not narrowed by it.
        int32_t faction;
        Lines targets;
    } cases[] = {
        {"every faction", alien, nullptr, false, false, false, 5, join({soldierSeen, civilianSeen, friendlySeen})},
        {"civilians only", alien, nullptr, false, false, false, 2, civilianSeen},
        {"the player's side only", alien, nullptr, false, false, false, 0, soldierSeen},
        {"with key props", alien, nullptr, true, false, false, 5,
         join({soldierSeen, civilianSeen, friendlySeen, propSeen})},
        {"key props whatever the faction", alien, nullptr, true, false, false, 2, join({civilianSeen, propSeen})},
        {"visible ones", alien, nullptr, false, true, false, 5, join({soldierSeen, civilianSeen})},
        {"the scout's own", scout, nullptr, true, false, true, 5, join({friendlySeen, propSeen})},
        {"less those excluded", alien, notCivilian, false, false, false, 5, join({soldierSeen, friendlySeen})},
    };
    // Starts with a stray null entry, and the same vector serves every case, so each call has to
    // empty it first.
    std::vector<AIFactEntry*> result{nullptr};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        knowledge->CollectKnownTargets(c.exclude, c.unit, result, c.keyProps, c.flagged, c.byUnit, c.faction);
        EXPECT_EQ(Describe(result), c.targets);
    }
    // The new stamp alone rules out the sightings of turn 1, whether or not they have reached the
    // end of their lifetime.
    knowledge->turnCounter = 2;
    knowledge->StartFactionTurn(3);
    knowledge->CollectKnownTargets(nullptr, alien, result, true, false, false, 5);
    EXPECT_TRUE(result.empty()) << "nothing was sighted this turn";
}

} // namespace
} // namespace AIBlackboardTestFile
} // namespace Skarvelans
