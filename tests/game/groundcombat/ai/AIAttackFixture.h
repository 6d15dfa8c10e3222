#pragma once

#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

// The AI side of the attack tests: the roles and table entries are the units' own, as in a battle.
class AttackAIControl : public RecordingAIControl
{
public:
    int32_t GetAIRole(const ICombatObject& unit) const override { return CAIControl::GetAIRole(unit); }
    const AIUnitProps* GetAIUnitProps(const ICombatObject& unit) const override
    {
        return CAIControl::GetAIUnitProps(unit);
    }
    using RecordingAIControl::GetAIUnitProps;
};

// Aliens, civilians and soldiers with real weapons on the AI tests' open battle of 8 x 6 tiles: every cell
// floored, the aliens' side at the start of its turn, and an alien race "Gorger" of rank "Warrior" whose
// weights the tests change (each 1 but the allied shot preference -1, the engagement range 20 and the
// minimum accuracies 0).
class AIAttackTest : public AICharacterTest
{
protected:
    static constexpr int32_t kAlienFaction = 3;
    static constexpr const char* kRace = "Gorger";
    static constexpr const char* kRank = "Warrior";
    static constexpr float kMaxChance = 95.0f;

    void SetUp() override
    {
        AICharacterTest::SetUp();
        ai = std::make_unique<AttackAIControl>();
        config->maxChance = kMaxChance;
        tMoveLevel* cells = battle->movementGrid->GetLevel(0);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                cells->Cell(x, y).hasFloor = 1;
        AIWeights& weights = Weights();
        weights = AIWeights(1.0);
        weights.effect[static_cast<size_t>(Effect::AlliedShotPreference)] = -1.0;
        weights.decision[static_cast<size_t>(Decision::EngagementRange)] = 20.0;
        weights.decision[static_cast<size_t>(Decision::MinimumAccuracy)] = 0.0;
        weights.decision[static_cast<size_t>(Decision::MinimumAccuracyGrenade)] = 0.0;
        weights.decision[static_cast<size_t>(Decision::TurnsBeforeKeyPropAttack)] = 0.0;
        Knowledge().StartFactionTurn(kAlienFaction);
    }
    void TearDown() override
    {
        player->units.clear();
        ai->units.clear();
        weaponsMade.clear();
        AICharacterTest::TearDown();
    }

    AIWeights& Weights() { return Props("gorger", "warrior").weights; }
    void SetWeight(Decision index, double value) { Weights().decision[static_cast<size_t>(index)] = value; }
    AIKnowledgeSystem& Knowledge() { return *battle->aiBlackboard->knowledge; }

    // An AI unit of the role on the tile, in the roster and standing in its cell, with full action points.
    CAICharacter& Unit(int32_t role, KW50::TPoint at, const char* race = kRace, const char* rank = kRank)
    {
        CAICharacter& unit = Make(role, race, rank, "", at);
        unit.hitPoints = unit.maxHitPoints = 50;
        unit.ap = unit.maxAP = 60;
        ai->units.push_back(&unit);
        Stand(unit);
        return unit;
    }
    // A soldier of the player's side on the tile, standing in its cell.
    TestCharacter& Soldier(KW50::TPoint at)
    {
        soldiers.push_back(std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, at.x, at.y));
        TestCharacter& soldier = *soldiers.back();
        soldier.combatWindow = battle.get();
        soldier.hitPoints = soldier.maxHitPoints = 50;
        player->units.push_back(&soldier);
        Stand(soldier);
        return soldier;
    }
    void Stand(ICombatObject& unit) { unit.SetOccupiedTiles(unit.level, unit.tile, true); }
    // The observer's side saw the unit where it stands now.
    void See(ICombatObject& observer, ICombatObject& seen)
    {
        Knowledge().AddSighting(observer, &seen, seen.level, 1, seen.tile.x, seen.tile.y);
    }

    // A weapon of the bullet type dealing the damage, with single-shot fire modes of the given costs and
    // accuracies (none: a burst-only weapon costing burstAP).
    struct tMode
    {
        int32_t ap;
        int32_t accuracy;
    };
    CWeapon& Weapon(int32_t bulletType, int32_t damage, const std::vector<tMode>& modes, int32_t burstAP = 0,
                    float radius = 1.0f)
    {
        weaponsMade.push_back(MakeWeapon(bulletType, damage, modes, burstAP, radius));
        return *weaponsMade.back();
    }
    CWeapon& Rifle() { return Weapon(kBulletTypeBullet, 30, {{10, 60}}); }
    // The weapon goes into the unit's hand slot, the unit's to delete.
    CWeapon& Arm(ICharacter& unit, int32_t slot, std::unique_ptr<CWeapon> weapon)
    {
        unit.handItems[static_cast<size_t>(slot)] = weapon.get();
        return *weapon.release();
    }
    std::unique_ptr<CWeapon> MakeWeapon(int32_t bulletType, int32_t damage, const std::vector<tMode>& modes,
                                        int32_t burstAP = 0, float radius = 1.0f)
    {
        auto props = std::make_unique<tWeaponProps>();
        props->name = KW50::str("test.weapon");
        props->bulletType = bulletType;
        props->range = 30;
        props->clipSize = 10;
        for (const tMode& mode : modes)
            props->singleShotSets.push_back({mode.ap, mode.accuracy});
        props->hasSingleShot = !modes.empty();
        props->hasBurst = burstAP > 0;
        props->burstAP = burstAP;
        props->burstAccuracy = 50;
        props->shotCount = 3;
        tAmmoProps ammo;
        ammo.damage = damage;
        ammo.impactRadius = radius;
        props->ammos.push_back(ammo);
        propsMade.push_back(std::move(props));
        return std::make_unique<CWeapon>(propsMade.back().get());
    }

    std::vector<std::unique_ptr<TestCharacter>> soldiers;
    std::vector<std::unique_ptr<tWeaponProps>> propsMade;
    std::vector<std::unique_ptr<CWeapon>> weaponsMade;
};

} // namespace Skarvelans
