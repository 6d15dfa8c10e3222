#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/weapons/IGameObject.h"

#include <memory>

namespace Skarvelans
{

class CCombatWindow;
class CExplosionBase;
class CTileSprite;
struct tGasType;

// A fire, a smoke cloud or a gas cloud standing in a cell of the battle map, shown by its animated tile
// sprite. It registers in its cell so that units and sight feel it, a fire lights its surroundings, and at
// each of the player's turn starts a fire may die down to smoke and a cloud may dissipate. A change decided
// on a cell the player does not see waits until the cell is seen, so the player never sees a fire turn to
// smoke out of sight. A child of the combat window's object tree; main thread (the loader thread while a
// saved battle is read).
class CFireSmoke : public IGameObject
{
public:
    static constexpr int32_t kKindSmoke = 0;
    // The kind of a burning fire, which movement goes round.
    static constexpr int32_t kKindFire = 1;
    // What waits for the cell to be seen.
    static constexpr int32_t kNoChange = 0;
    static constexpr int32_t kChangeToSmoke = 1;
    static constexpr int32_t kChangeVanish = 2;
    static constexpr const char* kFireDefinition = "particles/fire/fire";
    // Records of saves before this version end after the gas type name.
    static constexpr int32_t kPendingChangeSaveVersion = 48;

    // A new fire (kind 1) or cloud on the tile, attached to the window's object tree; it starts after the
    // delay in seconds (at once for 0). An unknown gas type name gives a cloud without a gas type.
    CFireSmoke(const KW50::TPoint& onTile, CCombatWindow& window, int32_t onLevel, int32_t fireOrSmoke,
               float delay, const KW50::str& gasTypeName);
    // The empty object that a saved battle's record is read into, attached to the window's object tree
    // (level -1 until Load). Without a window the object belongs to nobody and stands nowhere.
    explicit CFireSmoke(CCombatWindow* window = nullptr);
    // Takes the sprite off the map, the light and the object out of its cell.
    ~CFireSmoke() override;

    // Counts the start delay down; the object starts when it runs out.
    bool Step(float dt) override;
    bool IsKindOf(int32_t typeId, IGameObject** out) override
    {
        return IsKindOfType(kTypeFireSmoke, typeId, out);
    }
    int32_t GetTypeId() const override { return kTypeFireSmoke; }
    void Save(SaveFile& file) const override;
    // False, with a log line, when the record is cut short. A record that names no cell of the map is
    // dropped with a log line: the object stands nowhere and is finished, so the tree releases it.
    bool Load(SaveFile& file) override;

    // Makes the sprite; starts at once unless there is a delay.
    void Init();
    // Plays the animation from a random frame, lights a fire and registers the object in its cell.
    void Start();
    // Whether the player's side sees the object's cell: a change that waited is made when it does.
    virtual void SetSeen(bool seen);
    virtual void SetLight(float lightLevel);
    // The turn start's chance that a fire dies down or a cloud dissipates.
    void OnNewTurn();
    // A fire becomes smoke of its gas type; nothing for smoke.
    void ConvertToSmoke();
    // Moves the object to another cell of the map, with its sprite and light.
    virtual void MoveTo(const KW50::TPoint& toTile, int32_t toLevel);

    std::shared_ptr<CTileSprite> sprite;
    int32_t kind = kKindSmoke;
    int32_t level = -1;
    KW50::TPoint tile;
    // Seconds until the object starts; the sprite stays hidden meanwhile.
    float startDelay = 0.0f;
    CCombatWindow* combatWindow = nullptr;
    bool started = false;
    // The gas of a cloud; null for fire and for smoke without a gas type.
    const tGasType* gasType = nullptr;
    int32_t pendingChange = kNoChange;
    bool lightOn = false;

private:
    // The name of the gas type (empty without one).
    KW50::str GasTypeName() const;
    bool IsCellSeen() const;
    void SetSpriteShown(bool shown);
    void TurnLightOff();
    // Joins or leaves the cell's object list, refreshing the tile's sight.
    void EnterCell();
    void LeaveCell();
    void UpdateFireSound();
    void ReplayIfStarted();

    // Registered in a cell by Start; the destructor leaves only a cell it entered.
    bool m_inCell = false;
};

// What an explosion leaves on a tile of the map: a flammable object there is burnt out and the tile catches
// fire; otherwise fire or smoke may start by the explosion's chances, fire's scaled by the falloff. A tile
// without map objects gets nothing. True when a fire or cloud was made.
bool SpawnFireSmokeAt(const CExplosionBase& explosion, int32_t level, int32_t x, int32_t y, float falloff);

} // namespace Skarvelans
