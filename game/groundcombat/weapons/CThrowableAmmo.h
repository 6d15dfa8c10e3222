#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "game/groundcombat/weapons/IGameObject.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class CCombatWindow;
class CExplosionBase;
class CTileSprite;
class CWeapon;
class ICombatObject;
struct tAmmoProps;
struct tWeaponProps;

// An object that is thrown rather than fired: a grenade, a gas grenade, a flare or an explosive charge.
// Where it comes down is decided when it is made (range, accuracy, scatter, obstacles, the fall to a floor);
// once the thrower lets go it flies in an arc, lands, and goes off after its fuse or at the end of the turn.
// What going off does is the subclass's. Lives in the battle's object tree. Main thread.
class CThrowableAmmo : public IGameObject
{
public:
    // The states of a thrown object.
    static constexpr int32_t kStateBuilt = 0;
    static constexpr int32_t kStateThrown = 1;
    static constexpr int32_t kStateFlying = 2;
    static constexpr int32_t kStateLanded = 3;
    static constexpr int32_t kStateWaitingForTurnEnd = 4;
    static constexpr int32_t kStateGoneOff = 5;

    // A throw of the weapon's loaded ammunition toward the tile of the level: attached to the battle's
    // object tree and resolved at once.
    CThrowableAmmo(const KW50::TPoint& targetTile, ICombatObject* thrower, CWeapon& weapon, int32_t level);
    // The empty object that a saved record is read into, attached to the window's object tree.
    explicit CThrowableAmmo(CCombatWindow* window);
    // Shows the level where the object came down.
    ~CThrowableAmmo() override;

    // Once released: the flight, then the fuse.
    bool Step(float dt) override;
    // The thrower's animation lets go: the flight begins (shown and followed when the player sees it).
    void StartFlight();
    // Called for each object of the window's turn-end list: goes off and shows where.
    void ExplodeAtTurnEnd();

    // Thrower index, weapon name, ammunition index, path, fuse and state.
    void Save(SaveFile& file) const override;
    // Reads the record after the type id. An object whose weapon neither table knows cannot go off and is
    // dropped with a log line; false only for a record cut short.
    bool Load(SaveFile& file) override;

    ICombatObject* m_thrower = nullptr;
    const tWeaponProps* m_weaponProps = nullptr;
    int32_t m_ammoIndex = 0;
    std::shared_ptr<CTileSprite> m_sprite;
    KW50::TVec2 m_start;
    KW50::TVec2 m_end;
    int32_t m_level = -1;
    KW50::TPoint m_targetTile;
    KW50::TVec2 m_current;
    uint8_t m_started = 0;
    float m_totalDistance = 0.0f;
    uint8_t m_visible = 0;
    float m_tileScale = 0.0f;
    float m_reserved = 0.0f;
    float m_fuse = 0.0f;
    int32_t m_state = kStateBuilt;

protected:
    // One flight step; the landing when the end is within this step.
    virtual void Fly(float dt);
    // The fuse after landing: counts down, or waits for the end of the turn.
    virtual void TickFuse(float dt);
    // What the object does when it goes off.
    virtual void Explode(int32_t level, const KW50::TPoint& tile) = 0;
    // Raises the blast at the tile with the ammunition's radius, sound and chances, reports the single impact
    // for suppression, takes the sprite off the map and finishes the object.
    void Blast(CExplosionBase& blast, int32_t level, const KW50::TPoint& tile);
    // The first flight step: shows the sprite.
    virtual void Release(float dt);
    // The flying object's sprite at the tile of the level, playing and hidden; nothing with a log line when
    // its definition is missing.
    void CreateSprite(int32_t level, const KW50::TPoint& tile);
    // What a subclass appends to the record and reads back; false when cut short.
    virtual void SaveClassState(SaveFile&) const {}
    virtual bool LoadClassState(SaveFile&) { return true; }
    const tAmmoProps& Ammo() const;
    // The level the thrower stands on (where the flight starts); the landing level without a thrower.
    int32_t ThrowerLevel() const;

private:
    void Throw(CWeapon& weapon);
    // Whether the player sees a line from the thrower to where the object comes down.
    bool SeesThrow() const;
    // The screen point of a point in tiles on the thrower's level.
    KW50::TVec2 ProjectOnThrowerLevel(const KW50::TVec2& point) const;
    // Pixels per tile of the battle map, by which the flight's speed is turned into tiles.
    static float TileScale();

protected:
    static float Uniform();
};

} // namespace Skarvelans
