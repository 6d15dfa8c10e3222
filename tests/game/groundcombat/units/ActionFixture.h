#pragma once

#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <array>
#include <memory>
#include <vector>

namespace Skarvelans
{

// A character of the action tests: its chance to hit and walks are set by the test (AimingCharacter), and
// it notes the blows it takes.
class ActingCharacter : public AimingCharacter
{
public:
    struct tBlow
    {
        int32_t damageType;
        int32_t damage;
        int32_t stun;
    };

    using AimingCharacter::AimingCharacter;

    void OnDirectDamage(ICombatObject*, int32_t damageType, int32_t damage, int32_t stun, int32_t) override
    {
        blows.push_back({damageType, damage, stun});
    }

    std::vector<tBlow> blows;
};

// Characters on the open 12 x 10 map of the weapon tests, with the player's and the AI's sides, weapons of
// the test's own records and the frames of the character's update. The soldier stands on (2, 2) facing +x
// with 100 action points; every cell is explored and in the player's view.
class CharacterActionsTest : public WeaponAttackTest
{
public:
    static constexpr int32_t kFacingPlusX = 3;
    static constexpr float kFrame = 0.05f;

protected:
    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        rifle.hasSingleShot = true;
        rifle.hasBurst = true;
        rifle.shotCount = 3;
        grenade.hasSingleShot = true;
        knife.hasSingleShot = true;
        medkit.hasSingleShot = true;
        config->kneeledTurnAP = 2;
        config->doorOpenAP = 3;
        config->handsFreeingAP = 6;
        // The shipped configuration's limit of the friendly risk.
        config->reactionFriendlyRisk = 10.0f;
        SeeAll();
        // Explored ground: walks are planned to their end.
        OpenGround(true);
        Ready(soldier);
    }
    void TearDown() override
    {
        WeaponAttackTest::TearDown();
    }

    // Puts the character on the map, able to act, with full action points.
    void Ready(ActingCharacter& unit, int32_t points = 100)
    {
        unit.combatWindow = window.get();
        unit.ap = unit.maxAP = points;
        unit.hitPoints = unit.maxHitPoints = 100;
        unit.facing = unit.targetFacing = kFacingPlusX;
        Stand(unit);
    }
    // A weapon of the record, with the rounds, in the hand; the test keeps it.
    CWeapon* Hold(ICharacter& unit, int32_t slot, const tWeaponProps& record, int32_t rounds = 10)
    {
        owned.push_back(std::make_unique<CWeapon>(&record));
        owned.back()->ammoCount = rounds;
        unit.handItems[static_cast<size_t>(slot)] = owned.back().get();
        return owned.back().get();
    }
    // Runs frames until the character is idle (at most the count); the states it passed through, each
    // change once.
    static std::vector<int32_t> RunUntilIdle(ICharacter& unit, int32_t most = 40)
    {
        std::vector<int32_t> states{unit.state};
        for (int32_t i = 0; i < most && unit.state != ICombatObject::kStateIdle; ++i)
        {
            unit.Update(kFrame);
            if (unit.state != states.back())
                states.push_back(unit.state);
        }
        return states;
    }
    static KW50::TPoint Middle(const KW50::TPoint& tile) { return KW50::TPoint(tile.x * 3 + 1, tile.y * 3 + 1); }

    ActingCharacter soldier{ICombatObject::kSidePlayer, 2, 2};
    RecordingPlayerControl player;
    RecordingAIControl ai;
    std::vector<std::unique_ptr<CWeapon>> owned;
};

} // namespace Skarvelans
