#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/map/ScanTileObjects.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class CBattleMap;
class CTileSprite;

// An object explosion waiting for the damage pass that set it off to end: the tile at the middle of the
// object's footprint and the exploding state's radius and damage.
struct tTerrainExplosion
{
    int32_t x = 0;
    int32_t y = 0;
    float radius = 0.0f;
    int32_t damage = 0;
};

// What an exploding terrain object hits with: every kind of damage is the object's damage (stun half of
// it), kinetic, from the object's tile, without mitigation.
class CTerrainItemHitExplodedInfo : public IHitExplodedInfo
{
public:
    CTerrainItemHitExplodedInfo(int32_t explosionDamage, const KW50::TPoint& from)
        : damage(explosionDamage), origin(from)
    {
    }

    int32_t GetRange() const override { return 1; }
    void GetOrigin(KW50::TPoint& out) const override { out = origin; }
    int32_t GetMitigation() const override { return 0; }
    int32_t GetDamageType() const override { return 0; }
    int32_t GetDamage() const override { return damage; }
    int32_t GetStunDamage() const override { return damage / 2; }
    int32_t GetEmpDamage() const override { return damage; }
    int32_t GetApDamage() const override { return damage; }
    int32_t GetMoraleDamage() const override { return damage; }
    KW50::str GetImpactSpectre() const override;
    bool IsOverdamage() const override { return false; }
    bool DontDetonateExplosives() const override { return false; }
    bool IsDamageScalingDisabled() const override { return false; }

    int32_t damage;
    KW50::TPoint origin;
};

// How projectiles, explosions, gas and fire damage the terrain objects (walls, doors, furniture, barrels,
// floors) of the battle's map. Every damage pass gathers the objects that blow up and the destruction cues
// of the objects it damaged; when it ends, the map applies the pending picture changes and either the cues
// are played or, when something blew up, the explosions go off (and may set off more). An object that is
// explosive in its intact state goes off on any hit. Area passes stamp what they damaged with the map's
// damage-pass serial so that one pass damages each object once.
class CImpactTerrain
{
public:
    virtual ~CImpactTerrain() = default;

    // Damages the objects of the sub-cell (0 to 2 each) of the tile, or of the whole tile for a sub-cell
    // beyond 2. damageLeft, when given, is the projectile's remaining damage: objects take no more than it
    // and it drops by the damage of each object hit that did not blow up. A passing projectile takes an
    // intact object no lower than its damaged state. False for a level off the map, no damage or a
    // sub-cell of a tile without objects.
    virtual bool HitTerrain(int32_t level, int32_t x, int32_t y, int32_t damage, uint8_t subX, uint8_t subY,
                            int32_t* damageLeft, bool passing);
    // An object explosion of the radius and damage centred on the tile: a spreading blast with the
    // configuration's terrain fire and smoke chances, leaving the terrain explosion's smoke.
    virtual void ExplodeTile(int32_t level, int32_t x, int32_t y, float radius, int32_t damage);

    // The scanned objects of one sub-cell that are not yet damaged, in order, marking them damaged; then
    // the pass ends with the cues allowed.
    void DamageSubCell(int32_t level, tSubCellGrid& grid, std::vector<tScannedObject>& objects, int32_t subX,
                       int32_t subY, int32_t damage, int32_t* damageLeft, bool passing);
    // The same over every scanned object.
    void DamageScannedObjects(int32_t level, std::vector<tScannedObject>& objects, int32_t damage,
                              int32_t* damageLeft, bool passing);
    // Every object of the tile with hit points that the current damage pass has not damaged yet; cues only
    // with mayExplode. True when the tile had such an object.
    bool DamageWholeTile(int32_t x, int32_t y, int32_t level, int32_t damage, bool mayExplode,
                         int32_t* damageLeft, bool passing);
    // The objects of the tile standing on the side (or on no side) of the orientation, without cues; and
    // the edge objects of the other sides.
    void DamageTileObjectsFacing(int32_t x, int32_t y, int32_t level, int32_t damage, int32_t orientation);
    void DamageTileObjectsNotFacing(int32_t x, int32_t y, int32_t level, int32_t damage, int32_t orientation);
    // Destroys the items lying in the cell, other items and debris aside: each leaves the ground for the
    // combat window's list of destroyed items, and its generic remains take its place.
    void DestroyGroundItemsAt(int32_t level, int32_t x, int32_t y);

protected:
    CImpactTerrain() = default;
    CImpactTerrain(const CImpactTerrain&) = default;
    CImpactTerrain& operator=(const CImpactTerrain&) = default;

private:
    // What one damage pass gathers.
    struct tDamagePass
    {
        int32_t level = 0;
        std::vector<tTerrainExplosion> explosions;
        std::vector<KW50::str> sounds;
    };
    // Which objects a list pass takes by their state's orientation.
    enum class SideFilter
    {
        Any,
        Facing,
        NotFacing,
    };

    // Damages a scanned object that is not yet damaged, marking it; true when the projectile has nothing
    // left.
    static bool DamageScanned(tDamagePass& pass, tScannedObject& entry, int32_t damage, int32_t* damageLeft,
                              bool passing);
    // Damages one object; true when it blew up.
    static bool DamageObject(tDamagePass& pass, CTileSprite& sprite, int32_t damage, bool mayExplode,
                             const int32_t* damageLeft, bool passing);
    static void RecordExplosion(tDamagePass& pass, CTileSprite& sprite, float radius, int32_t damage);
    // The objects of the tile through the filter, each damaged once per pass; false when there were none.
    bool DamageListed(int32_t x, int32_t y, int32_t level, int32_t damage, bool mayExplode,
                      int32_t* damageLeft, bool passing, SideFilter filter, int32_t orientation);
    void EndPass(const tDamagePass& pass, bool soundsQueued);
};

} // namespace Skarvelans
