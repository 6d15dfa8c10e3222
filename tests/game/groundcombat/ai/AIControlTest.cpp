/*
 * Checks two lookups of the AI side: from a role's name to its number, and from a level and tile
 * to a unit of the roster.
 */
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace AIControlTestFile
{
namespace
{

TEST(AIControlTest, RoleNamesInAnyCaseGiveTheirRolesAndAnyOtherNameTheLast)
{
    // Role 7 is both the sniper's number and the result for a name that matches no role, so the
    // two cannot be told apart afterwards.
    const struct
    {
        const char* name;
        int32_t role;
    } cases[] = {
        {"defensive", 0}, {"command", 1},    {"passive", 2},    {"aggressive", 3},
        {"guard", 4},     {"civilian", 5},   {"friendlyai", 6}, {"sniper", 7},
        {"Guard", 4},     {"FRIENDLYAI", 6}, {"", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int32_t>(ParseAIRole(KW50::str(c.name))), c.role) << c.name;
}

TEST(AIControlTest, TheUnitAtATileIsTheFirstOfTheRosterAnchoredThere)
{
    RecordingAIControl ai;
    // The first stands on (4, 2) of level 1 without a sprite: the sprite's anchor decides.
    TestCharacter bodiless(ICombatObject::kSideAI, 4, 2, 1);
    TestCharacter away(ICombatObject::kSideAI, 0, 0);
    TestCharacter first(ICombatObject::kSideAI, 0, 0);
    TestCharacter second(ICombatObject::kSideAI, 0, 0);
    // The tile (2, 4) mirrors (4, 2), so mixing up x and y would find the wrong unit. The last two
    // share a place to let roster order decide.
    const struct
    {
        TestCharacter* unit;
        int32_t level;
        KW50::TPoint tile;
    } placed[] = {{&away, 1, {2, 4}}, {&first, 1, {4, 2}}, {&second, 1, {4, 2}}};
    for (const auto& p : placed)
    {
        p.unit->sprite = std::make_shared<CTileSprite>(0, 0);
        p.unit->sprite->level = p.level;
        p.unit->sprite->tile = p.tile;
    }
    ai.units = {&bodiless, &away, &first, &second};

    EXPECT_EQ(ai.FindUnitAtTile(1, KW50::TPoint(4, 2)), &first);
    EXPECT_EQ(ai.FindUnitAtTile(1, KW50::TPoint(2, 4)), &away);
    EXPECT_EQ(ai.FindUnitAtTile(0, KW50::TPoint(4, 2)), nullptr);
    // The roster points to local units that are destroyed before it, being declared later.
    ai.units.clear();
}

} // namespace
} // namespace AIControlTestFile
} // namespace Skarvelans
