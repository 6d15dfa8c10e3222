#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/weapons/IGameObject.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class CWeapon;
class ICombatObject;

// A flamethrower's attack: its constructor burns the whole cone in front of the attacker at once (terrain
// objects damaged the more the nearer they stand, one flame effect on every tile, every unit in the cone
// hit by the ammunition), then the object waits for its first update to be removed. Not saved with a
// battle. Main thread.
class CFlameThrower : public IGameObject
{
public:
    // Registers with the battle's object tree and carries out the attack of the weapon toward the tile.
    CFlameThrower(const KW50::TPoint& targetTile, CWeapon* weapon, ICombatObject* attacker, int32_t level);
    // The shot is no longer under way.
    ~CFlameThrower() override;

    // Finishes: the attack was done by the constructor.
    bool Step(float dt) override;

    // The tiles of the cone on the attacker's level, each once, the attacker's own left out, in the order
    // the rays find them.
    const std::vector<KW50::TPoint>& GetConeTiles() const { return m_coneTiles; }

    ICombatObject* m_attacker = nullptr;
    int32_t m_level = 0;
    KW50::TPoint m_targetTile;
    CWeapon* m_weapon = nullptr;

private:
    void FindConeTiles();
    void BurnTerrain(const KW50::TPoint& tile);
    void ShowFlame(const KW50::TPoint& tile);
    void HitUnits();

    std::vector<KW50::TPoint> m_coneTiles;
};

} // namespace Skarvelans
