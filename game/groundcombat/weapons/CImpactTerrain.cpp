/*
 * Applies damage to the map objects and items of a tile. The entry points choose the objects, from
 * a scan of the tile or straight from the cell's sprites, and pass them one by one to
 * DamageObject, which gathers explosions and sounds in a tDamagePass. EndPass must close each
 * pass: it updates the pending sprites and only then sets off the explosions or queues the sounds.
 * Two things limit a hit: an optional damage budget shared through damageLeft, and a mark that
 * keeps an object from being hit twice, the active flag for scanned objects and the pass stamp for
 * listed ones.
 */
#include "game/groundcombat/weapons/CImpactTerrain.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <memory>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kImpactDefaultState[] = "default";
constexpr char kImpactDamagedState[] = "damaged";
constexpr char kImpactDestroyedState[] = "destroyed";
constexpr char kTerrainExplosionSpectre[] = "particles/explosion/explosion";
constexpr char kTerrainExplosionSound[] = "Terrain Explosive Sound";
constexpr char kTerrainExplosionSmoke[] = "TerrainExplosiveSmoke";
// Enough to take any object to "destroyed" at once: an object that blows up is gone.
constexpr int32_t kExplodedObjectDamage = 1000000;
// The destruction cues of a pass carry no entry of their own.
constexpr int32_t kPassSoundValue = 0;

CBattleMap* ImpactBattleMap()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->battleMap.get() : nullptr;
}

// Takes the full damage off the projectile's budget; true when nothing is left.
bool TakeFromBudget(int32_t* damageLeft, int32_t damage)
{
    // Without a budget the damage is unlimited, so it never runs out.
    if (!damageLeft)
        return false;
    *damageLeft -= damage;
    // With 50 left and damage 30 the first object leaves 20 and the pass goes on; the second would
    // leave -10, which becomes 0 and ends it.
    if (*damageLeft > 0)
        return false;
    *damageLeft = 0;
    return true;
}

const tSpectreState* CurrentState(const CTileSprite& sprite)
{
    return sprite.definition ? sprite.definition->GetState(sprite.GetStateName(0)) : nullptr;
}

} // namespace

str CTerrainItemHitExplodedInfo::GetImpactSpectre() const
{
    return str(kTerrainExplosionSpectre);
}

// Sub-cell indices run from 0 to 2; a larger value in either one means the hit is for the whole
// tile. True says that the hit was carried out, not that an object took damage: a sub-cell with no
// objects also gives true.
bool CImpactTerrain::HitTerrain(int32_t level, int32_t x, int32_t y, int32_t damage, uint8_t subX,
                                uint8_t subY, int32_t* damageLeft, bool passing)
{
    CBattleMap* map = ImpactBattleMap();
    if (!map || level < 0 || level >= map->GetLevelCount() || damage <= 0)
        return false;
    if (subX > 2 || subY > 2)
    {
        // A hit of its own: objects an earlier hit damaged are not passed over as already damaged.
        ++map->damagePassSerial;
        return DamageWholeTile(x, y, level, damage, true, damageLeft, passing);
    }
    tSubCellGrid grid;
    std::vector<tScannedObject> objects;
    if (!ScanTileObjects(*map, level, x, y, grid, objects))
        return false;
    DamageSubCell(level, grid, objects, subX, subY, damage, damageLeft, passing);
    return true;
}

void CImpactTerrain::DamageSubCell(int32_t level, tSubCellGrid& grid, std::vector<tScannedObject>& objects,
                                   int32_t subX, int32_t subY, int32_t damage, int32_t* damageLeft,
                                   bool passing)
{
    tDamagePass pass;
    pass.level = level;
    if (subX >= 0 && subX <= 2 && subY >= 0 && subY <= 2)
    {
        // The grid holds positions in the objects list, not the objects themselves, so each one is
        // checked against the list before use.
        for (int32_t position : grid[static_cast<size_t>(subX)][static_cast<size_t>(subY)].objects)
        {
            if (position >= 0 && static_cast<size_t>(position) < objects.size() &&
                DamageScanned(pass, objects[static_cast<size_t>(position)], damage, damageLeft, passing))
                break;
        }
    }
    EndPass(pass, true);
}

void CImpactTerrain::DamageScannedObjects(int32_t level, std::vector<tScannedObject>& objects, int32_t damage,
                                          int32_t* damageLeft, bool passing)
{
    tDamagePass pass;
    pass.level = level;
    for (tScannedObject& entry : objects)
    {
        if (DamageScanned(pass, entry, damage, damageLeft, passing))
            break;
    }
    EndPass(pass, true);
}

// True tells the caller to stop because the budget is used up.
bool CImpactTerrain::DamageScanned(tDamagePass& pass, tScannedObject& entry, int32_t damage,
                                   int32_t* damageLeft, bool passing)
{
    if (!entry.active)
        return false;
    // Cleared before the damage, so an object that fills several sub-cells is hit once however
    // often the same scan is used.
    entry.active = false;
    // An object that blew up costs the budget nothing: DamageObject returns true, TakeFromBudget
    // is skipped, and the pass goes on to the next object.
    return !DamageObject(pass, *entry.sprite, damage, true, damageLeft, passing) &&
           TakeFromBudget(damageLeft, damage);
}

bool CImpactTerrain::DamageWholeTile(int32_t x, int32_t y, int32_t level, int32_t damage, bool mayExplode,
                                     int32_t* damageLeft, bool passing)
{
    return DamageListed(x, y, level, damage, mayExplode, damageLeft, passing, SideFilter::Any, 0);
}

void CImpactTerrain::DamageTileObjectsFacing(int32_t x, int32_t y, int32_t level, int32_t damage,
                                             int32_t orientation)
{
    DamageListed(x, y, level, damage, false, nullptr, false, SideFilter::Facing, orientation);
}

void CImpactTerrain::DamageTileObjectsNotFacing(int32_t x, int32_t y, int32_t level, int32_t damage,
                                                int32_t orientation)
{
    DamageListed(x, y, level, damage, false, nullptr, false, SideFilter::NotFacing, orientation);
}

// Returns true once at least one object passes the filter, even if all of those are then skipped
// because of their stamp.
bool CImpactTerrain::DamageListed(int32_t x, int32_t y, int32_t level, int32_t damage, bool mayExplode,
                                  int32_t* damageLeft, bool passing, SideFilter filter, int32_t orientation)
{
    CBattleMap* map = ImpactBattleMap();
    if (!map || !map->IsInside(level, x, y))
        return false;
    // A copy: damage may move destroyed objects to other layers of the cell.
    std::vector<TTileSpriteHandle> listed;
    for (const TTileSpriteHandle& sprite : map->GetCell(level, y, x).sprites)
    {
        if (sprite->kind != CTileSprite::kKindMapTile || sprite->hitPoints <= 0)
            continue;
        const tSpectreState* state = CurrentState(*sprite);
        const int32_t side = state ? state->orientation : 0;
        // An object without a side, orientation 0, faces every direction: the Facing filter takes
        // it and NotFacing leaves it out. The two filters therefore split a tile's objects with no
        // overlap.
        const bool facing = side == orientation || side == 0;
        if ((filter == SideFilter::Facing && !facing) || (filter == SideFilter::NotFacing && facing))
            continue;
        listed.push_back(sprite);
    }
    if (listed.empty())
        return false;

    tDamagePass pass;
    pass.level = level;
    for (const TTileSpriteHandle& sprite : listed)
    {
        // An object stamped with the current serial was already hit under it. Calls that share a
        // serial hit an object once between them; raising the serial makes it open to damage
        // again.
        if (sprite->damagePassStamp == map->damagePassSerial)
            continue;
        // An exploded object gets no stamp and takes nothing from the budget.
        if (DamageObject(pass, *sprite, damage, mayExplode, damageLeft, passing))
            continue;
        sprite->damagePassStamp = map->damagePassSerial;
        if (TakeFromBudget(damageLeft, damage))
            break;
    }
    EndPass(pass, mayExplode);
    return true;
}

// Returns true if the object blew up. mayExplode steers only the sounds here; explosive objects
// are recorded whatever its value.
bool CImpactTerrain::DamageObject(tDamagePass& pass, CTileSprite& sprite, int32_t damage, bool mayExplode,
                                  const int32_t* damageLeft, bool passing)
{
    // With a budget and no passing, the object loses what the budget can give, up to its hit
    // points: 80 left against 50 hit points deals 50, 30 left deals 30. The damage argument is
    // then only what the callers charge to the budget.
    if (damageLeft && !passing)
        damage = std::min(*damageLeft, sprite.hitPoints);
    if (!sprite.definition)
    {
        sprite.ApplyDamage(damage);
        return false;
    }
    const CSpectre& definition = *sprite.definition;
    const str stateBefore = sprite.GetStateName(0);
    const tSpectreState* damaged = definition.GetState(str(kImpactDamagedState));
    // A passing hit takes an intact object no further than its damaged state. With 50 hit points,
    // a damaged state at 20 and 100 left, it deals min(100, 30) = 30. Objects already past the
    // default state, or without a damaged one, take the damage as given.
    if (damageLeft && passing && damaged && (stateBefore.IsEmpty() || stateBefore == kImpactDefaultState))
        damage = std::min(*damageLeft, std::max(0, sprite.hitPoints - damaged->hp));

    // Once the pass holds an explosion EndPass queues no sounds, so there is no point in
    // collecting more.
    bool soundAllowed = mayExplode && pass.explosions.empty();
    const tSpectreState* intact = definition.GetState(str(kImpactDefaultState));
    // The default state is looked up whatever state the object is in now, so an object explosive
    // by default goes off at any hit, however small.
    if (intact && intact->isExplosive)
    {
        RecordExplosion(pass, sprite, intact->explosionRadius, intact->explosionDamage);
        return true;
    }
    sprite.ApplyDamage(damage);
    const str stateAfter = sprite.GetStateName(0);
    // A change of state queues its own cue with the damage.
    if (mayExplode && !(stateAfter == stateBefore))
        soundAllowed = false;

    const tSpectreState* now = definition.GetState(stateAfter);
    // An object may also become explosive through this hit, when the state it ends up in is
    // damaged or destroyed and is marked explosive.
    const bool explodes =
        now && now->isExplosive && (stateAfter == kImpactDamagedState || stateAfter == kImpactDestroyedState);
    if (explodes)
    {
        RecordExplosion(pass, sprite, now->explosionRadius, now->explosionDamage);
        return true;
    }
    if (soundAllowed && now && !now->destructionSound.IsEmpty())
        pass.sounds.push_back(now->destructionSound);
    return false;
}

// Only notes the explosion; EndPass sets it off after all objects of the pass are dealt with. The
// sprite must have a definition, which DamageObject has checked.
void CImpactTerrain::RecordExplosion(tDamagePass& pass, CTileSprite& sprite, float radius, int32_t damage)
{
    // The middle of the footprint, which runs left and down from the anchor tile.
    tTerrainExplosion explosion;
    // Halves are rounded down: an object 3 wide and 2 high anchored at (10, 5) explodes at (9, 5).
    explosion.x = sprite.tile.x - (sprite.definition->GetWidth() - 1) / 2;
    explosion.y = sprite.tile.y + (sprite.definition->GetHeight() - 1) / 2;
    explosion.radius = radius;
    explosion.damage = damage;
    pass.explosions.push_back(explosion);
    sprite.ApplyDamage(kExplodedObjectDamage);
}

void CImpactTerrain::EndPass(const tDamagePass& pass, bool soundsQueued)
{
    // This comes before the explosions, so that they start on the updated map.
    if (CBattleMap* map = ImpactBattleMap())
        map->UpdatePendingSprites();
    if (pass.explosions.empty())
    {
        CCombatWindow* window = CCombatWindow::GetInstance();
        if (!soundsQueued || !window)
            return;
        std::vector<str> queued;
        for (const str& sound : pass.sounds)
        {
            // Several objects with the same sound give one cue per pass.
            if (std::find(queued.begin(), queued.end(), sound) != queued.end())
                continue;
            queued.push_back(sound);
            window->QueueSound(kSoundDestruction, sound, kPassSoundValue);
        }
        return;
    }
    for (const tTerrainExplosion& explosion : pass.explosions)
        ExplodeTile(pass.level, explosion.x, explosion.y, explosion.radius, explosion.damage);
}

void CImpactTerrain::ExplodeTile(int32_t level, int32_t x, int32_t y, float radius, int32_t damage)
{
    const CTerrainItemHitExplodedInfo info(damage, KW50::TPoint(x, y));
    CGasSpreader blast;
    blast.showEffect = true;
    // Without a configuration the explosion still happens, with a chance of 0 for both fire and
    // smoke.
    const CConfig* config = CConfig::GetInstance();
    CExplosionBase::Explode(blast, level, KW50::TPoint(x, y), radius, nullptr, info,
                            str(kTerrainExplosionSound), config ? config->terrainExplosiveFireChance : 0,
                            config ? config->terrainExplosiveSmokeChance : 0, str(kTerrainExplosionSmoke));
}

void CImpactTerrain::DestroyGroundItemsAt(int32_t level, int32_t x, int32_t y)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    // A map can only have come from a window, so window needs no test of its own further down.
    if (!map || !map->IsInside(level, x, y))
        return;
    const KW50::TPoint tile(x, y);
    // A copy: the remains join the cell's list as the items leave it.
    const std::vector<IItem*> lying = map->GetCell(level, y, x).items;
    for (auto it = lying.rbegin(); it != lying.rend(); ++it)
    {
        IItem* item = *it;
        // Items of this kind are left lying untouched.
        if (item->kind == IItem::kKindOther)
            continue;
        // The item leaves the cell before its remains are placed there.
        map->RemoveItemFromCell(tile, level, item);
        item->DestroyOnGround();
        if (COtherItem* remains = window->DestroyGroundItem(item))
        {
            // Remains that find no place belong to nobody else, so they are deleted here.
            if (!remains->PlaceOnGround(level, tile))
            {
                KW50::LogWrite(
                    str::Format("Terrain damage: the remains of a destroyed item found no place at "
                                "(%d, %d) on level %d.",
                                x, y, level));
                delete remains;
            }
        }
        // The destroyed item itself is not deleted here but handed to the window's list.
        window->destroyedItems.emplace_back(item);
    }
}

} // namespace Skarvelans
