#pragma once

#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <algorithm>
#include <memory>

namespace Skarvelans
{

// A character whose own chance to hit, walks and shield are set by the test; it notes projectile hits.
class AimingCharacter : public BlastTarget
{
public:
    using BlastTarget::BlastTarget;

    float GetChanceToHit(const tWeaponProps*, int32_t, int32_t, const KW50::TPoint&, bool, int32_t) override
    {
        return chance;
    }
    int32_t GetPathCost(int32_t, const KW50::TPoint& target, int32_t& turnAP) override
    {
        walkedTo = target;
        turnAP = walkTurn;
        return walkCost;
    }

    int32_t GetShieldStoppingChance(const KW50::TPoint&) const override { return shield; }
    // Notes the damage and takes it off the hit points.
    void OnProjectileHit(ICombatObject*, const tWeaponProps*, int32_t, int32_t damage, int32_t) override
    {
        projectileHits.push_back(damage);
        hitPoints = std::max(0, hitPoints - damage);
    }

    float chance = 50.0f;
    int32_t shield = 0;
    std::vector<int32_t> projectileHits;
    int32_t walkCost = 7;
    int32_t walkTurn = 2;
    KW50::TPoint walkedTo{-1, -1};
};

// Weapons made by the tests: a rifle of one 25-point set and a 40-point burst, a medical kit, a grenade
// and a knife; the battle's sight grid is open.
class WeaponAttackTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        AreaEffectsTest::SetUp();
        window->visionGrid = std::make_unique<CVisionGrid>(kMapWidth * 3, kMapHeight * 3);
        window->visionGrid->AddLevel();
        config->shortRangeHitBonusMinDistance = 0.0f;
        config->maxChance = 1000.0f;
        config->turnAP = 1;

        rifle.name = "rifle";
        rifle.range = 10;
        rifle.clipSize = 30;
        rifle.singleShotSets = {{25, 60}};
        rifle.burstAP = 40;
        rifle.ammos.push_back(Ammo(30));

        medkit = rifle;
        medkit.name = "medkit";
        medkit.isMelee = true;
        medkit.bulletType = kBulletTypeMelee;
        medkit.clipSize = 25;
        medkit.singleShotSets = {{4, 100}, {4, 100}};
        medkit.ammos = {Ammo(-20)};

        knife = medkit;
        knife.name = "knife";
        knife.ammos = {Ammo(30)};

        grenade = rifle;
        grenade.name = "grenade";
        grenade.bulletType = kBulletTypeGrenade;
    }

    static tAmmoProps Ammo(int32_t damage)
    {
        tAmmoProps ammo;
        ammo.name = "ammo";
        ammo.damage = damage;
        return ammo;
    }
    // Open ground of 4 points a step (6 across) on level 0 of the movement grid; explored marks every cell
    // of the map explored as well.
    void OpenGround(bool explored)
    {
        tMoveLevel& ground = *window->movementGrid->GetLevel(0);
        ground.moveAP = 4;
        ground.moveAPDiagonal = 6;
        for (int32_t y = 0; y < kMapHeight; ++y)
        {
            for (int32_t x = 0; x < kMapWidth; ++x)
            {
                if (explored)
                    map->GetCell(0, y, x).flags[0] = 1;
                ground.InitCell(ground.Cell(x, y));
                ground.Cell(x, y).hasFloor = 1;
            }
        }
    }
    // The chance of the rifle from the shooter at the tile's middle.
    float Chance(CWeapon& weapon, AimingCharacter& shooter, const KW50::TPoint& tile)
    {
        return weapon.ComputeHitChance(&shooter, 0, tile, KW50::TPoint(tile.x * 3 + 1, tile.y * 3 + 1), false, 0,
                                       false, nullptr, nullptr);
    }

    tWeaponProps rifle;
    tWeaponProps medkit;
    tWeaponProps knife;
    tWeaponProps grenade;
};

} // namespace Skarvelans
