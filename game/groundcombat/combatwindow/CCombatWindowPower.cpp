#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CImpactTerrain.h"

#include <algorithm>
#include <vector>

namespace Skarvelans
{

namespace
{

constexpr char kPowerDestroyedState[] = "destroyed";
// A core takes this much damage: whatever its hit points, it is destroyed.
constexpr int32_t kPowerCoreDamage = 10000;
// The blast of a core: its damage, reach in tiles, and the percent chances of fire and smoke per tile.
constexpr int32_t kPowerCoreBlastDamage = 100;
constexpr float kPowerCoreBlastRadius = 5.0f;
constexpr int32_t kPowerCoreFireChance = 60;
constexpr int32_t kPowerCoreSmokeChance = 70;
constexpr char kPowerCoreSmoke[] = "PowerCoresSmoke";

const tSpectreState* PowerCurrentState(const CTileSprite& sprite)
{
    return sprite.definition ? sprite.definition->GetState(sprite.GetStateName(0)) : nullptr;
}

// The current state of one of the map's own objects; null for what battle code placed there (effects,
// cursor marks) and for a sprite without definition.
const tSpectreState* PowerMapObjectState(const CTileSprite& sprite)
{
    return sprite.kind == CTileSprite::kKindMapTile ? PowerCurrentState(sprite) : nullptr;
}

// The middle tile of the object's footprint, which runs from the anchor toward smaller columns and
// larger rows.
KW50::TPoint CoreBlastCentre(const CTileSprite& sprite)
{
    const int32_t w = sprite.definition->GetWidth();
    const int32_t h = sprite.definition->GetHeight();
    return KW50::TPoint(sprite.tile.x - (w - 1) / 2, sprite.tile.y + (h - 1) / 2);
}

void ExplodePowerCore(CTileSprite& core)
{
    core.ApplyDamage(kPowerCoreDamage);
    const KW50::TPoint centre = CoreBlastCentre(core);
    const CTerrainItemHitExplodedInfo info(kPowerCoreBlastDamage, centre);
    CExplosion blast;
    blast.showEffect = true;
    CExplosionBase::Explode(blast, core.level, centre, kPowerCoreBlastRadius, nullptr, info, KW50::str(),
                            kPowerCoreFireChance, kPowerCoreSmokeChance, KW50::str(kPowerCoreSmoke));
}

} // namespace

void CCombatWindow::ExplodePowerCores()
{
    if (!battleMap)
        return;
    soundQueueClosed = 1;
    CBattleMap& map = *battleMap;
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        for (int32_t y = 0; y < map.height; ++y)
        {
            for (int32_t x = 0; x < map.width; ++x)
            {
                // A copy: the blast adds fire, smoke and effects to the cells it reaches.
                const std::vector<std::shared_ptr<CTileSprite>> sprites = map.GetCellSprites(level, y, x);
                const auto core = std::find_if(sprites.begin(), sprites.end(),
                                               [](const std::shared_ptr<CTileSprite>& sprite)
                                               {
                                                   const tSpectreState* state = PowerCurrentState(*sprite);
                                                   return state && state->isPowerCore;
                                               });
                if (core != sprites.end())
                    ExplodePowerCore(**core);
            }
        }
    }
    map.UpdatePendingSprites();
    soundQueueClosed = 0;
}

int32_t CCombatWindow::ScanBasePowerUnits()
{
    basePowerUnitTiles.clear();
    if (battleMap)
    {
        CBattleMap& map = *battleMap;
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
            for (int32_t y = 0; y < map.height; ++y)
                for (int32_t x = 0; x < map.width; ++x)
                    for (const std::shared_ptr<CTileSprite>& sprite : map.GetCellSprites(level, y, x))
                    {
                        const tSpectreState* state = PowerMapObjectState(*sprite);
                        if (!state)
                            continue;
                        if (state->isBasePowerUnit)
                            basePowerUnitTiles.push_back(tLevelTile{level, x, y});
                        if (state->finalMissionBarrier)
                            finalMissionBarrier = sprite;
                        const bool anchor = sprite->level == level && sprite->tile == KW50::TPoint(x, y);
                        if (state->damageOnRavager && anchor &&
                            std::find(damageOnRavagerObjects.begin(), damageOnRavagerObjects.end(), sprite) ==
                                damageOnRavagerObjects.end())
                            damageOnRavagerObjects.push_back(sprite);
                    }
    }
    hasBasePowerUnits = basePowerUnitTiles.empty() ? 0 : 1;
    return static_cast<int32_t>(basePowerUnitTiles.size());
}

bool CCombatWindow::AnyBasePowerUnitIntact()
{
    // A map that had no power units has none to destroy: the base does not count as cleared by them.
    if (!hasBasePowerUnits)
        return true;
    if (!battleMap)
        return false;
    for (const tLevelTile& cell : basePowerUnitTiles)
    {
        if (!battleMap->IsInside(cell.level, cell.x, cell.y))
            continue;
        for (const std::shared_ptr<CTileSprite>& sprite :
             battleMap->GetCellSprites(cell.level, cell.y, cell.x))
        {
            // Hit points decide first: a unit worn down to 0 has fallen whatever its state says.
            const tSpectreState* state = PowerMapObjectState(*sprite);
            if (state && state->isBasePowerUnit && sprite->hitPoints > 0 &&
                !(sprite->GetStateName(0) == kPowerDestroyedState))
                return true;
        }
    }
    return false;
}

void CCombatWindow::CheckFinalMissionBarrier()
{
    if (finalMissionBarrier && !AnyBasePowerUnitIntact())
        finalMissionBarrier->SetState(KW50::str(kPowerDestroyedState));
}

} // namespace Skarvelans
