#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "game/groundcombat/weapons/CImpactTerrain.h"
#include "game/groundcombat/weapons/IGameObject.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CCombatWindow;
class CTileSprite;
class CWeapon;
class ICombatObject;
struct tAmmoProps;
struct tVolley;
struct tWeaponProps;

// One point of a projectile's path where its flight tests for hits.
struct tWaypoint
{
    int32_t level = 0;
    int32_t subX = 0;
    int32_t subY = 0;
    KW50::TVec2 screen;
    uint8_t passed = 0;
    // The closest the projectile has come to it so far.
    float nearest = FLT_MAX;
    int32_t deflected = 0;
};

// One obstacle on a line of fire: the line's chance there (0 where it is fully blocked) and the chance
// that a shot passes it.
struct tObstacle
{
    int32_t level = 0;
    int32_t subX = 0;
    int32_t subY = 0;
    float chance = 0.0f;
    float passChance = 0.0f;
};

// The common base of the projectiles of firearms and rocket launchers. Everything about a shot's outcome is
// decided when the projectile is made (Launch): the roll against the chance to hit, the damage it carries,
// the sub-cell it leaves from, where a miss goes, which obstacle stops it and whether a shield deflects it;
// the flight then shows the decision. Lives as a child of the battle's object tree. Main thread.
class CBaseBullet : public IGameObject, public CImpactTerrain
{
public:
    // The states of a projectile.
    static constexpr int32_t kStateBuilt = 0;
    static constexpr int32_t kStateAimed = 1;
    static constexpr int32_t kStateWaiting = 2;
    static constexpr int32_t kStateFlying = 3;
    static constexpr int32_t kStateArrived = 4;
    // The order in which the sub-cells (x, y) of the shooter's tile are tried as the start of a shot, the
    // middle first; ties keep the earlier one.
    static constexpr std::array<std::array<int32_t, 2>, 9> kFiringSubCells = {
        {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}};

    // A projectile of a shot: attached to the root of the battle's object tree and launched at once.
    CBaseBullet(const CWeapon& weapon, ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                const KW50::TPoint& aimPoint, int32_t setIndex, bool isBurst, float delay);
    // The empty projectile that a saved record is read into, attached to the window's object tree.
    explicit CBaseBullet(CCombatWindow* window);

    bool IsKindOf(int32_t kind, IGameObject** out) override;
    bool IsKindOf(int32_t kind, const IGameObject** out) const override;

    // The damage of the loaded ammunition spread by one draw and scaled beyond range.
    int32_t RollDamage();
    // Every kind of damage against the unit, each spread by its own draw, scaled by range, by the alien
    // shooter's difficulty factor and the target's race bonus: damage, stun, EMP, AP and morale.
    std::vector<int32_t> RollUnitDamages(const ICombatObject* unit);
    // The chance (0..1) of the best line from the shooter's tile to the end point; the lists receive its
    // obstacles and the path points.
    float ChooseFiringLine(const ICombatObject* unit, std::vector<tObstacle>& obstacles,
                           std::vector<tWaypoint>& path);
    // Moves the end tile of a clean miss: within 45 degrees of the line of fire and a quarter of its length
    // nearer or farther, kept on the map.
    void ScatterMiss(KW50::TPoint& endTile);
    // The screen point of the end and its height above the ground (a unit or a wall there is hit higher).
    void ComputeEndPoint();

    // --- Flight ---
    // Waits for the delay, then moves along the screen line toward the end, testing the path points it
    // reaches or passes and the end point, and arrives.
    bool Step(float dt) override;
    // Starts the visible flight from the shooter: counts the projectile in flight and, when the player can
    // see the line of fire, shows it.
    void StartFlight();
    // The projectile's sprite and its shadow at the start point, turned toward the end point; nothing for
    // ammunition without a projectile picture, and nothing with a log line when its definition is missing.
    void CreateSprites(const KW50::TVec2& start);
    // Centres the camera for a shot from one tile and screen point to another: on the middle of a short shot,
    // else on the shooter, remembering both points for the flight. Only while the window follows shots.
    static void AimCameraAtShot(const KW50::TPoint& fromTile, const KW50::TPoint& toTile, const KW50::TVec2& from,
                         const KW50::TVec2& to);
    // Moves the camera along with the leading projectile of a long shot, at the projectile's screen point.
    static void FollowShotWithCamera(const KW50::TVec2& point);
    // The hit test at a path point (passing) or the end point: the unit there unless it is the shooter or
    // the missed target, else the terrain objects of the sub-cell.
    virtual bool FlyAndHitTest(int32_t level, const KW50::TPoint& subPoint, int32_t deflected, bool passing);
    // The end of the flight: the projectile no longer counts in flight; the last one clears the shot flag.
    virtual void OnArrived();
    // Damages the terrain objects of the sub-cell hit.
    virtual bool OnImpactTile(int32_t level, const KW50::TPoint& subPoint, int32_t damage,
                              tSubCellGrid& grid, std::vector<tScannedObject>& objects, bool passing);
    // A hit on a unit: the shield first, then the damage that is left.
    virtual void Impact(ICombatObject* unit, int32_t deflected);

    // The record: shooter index, weapon name, aim, position, state and path points; then, under its tag,
    // what the flight needs to end as it would have (damage, stun, budgets, the missed unit, the volley).
    void Save(SaveFile& file) const override;
    // Reads the record after the type id. A projectile of a weapon or shooter that the battle does not know
    // is read whole and dropped, with a log line; false only for a record cut short or damaged.
    bool Load(SaveFile& file) override;

    // The tag of the flight state that follows the record.
    static constexpr const char* kFlightStateTag = "CBaseBullet.FlightStateImplemented";

    // The projectiles started and not yet arrived, over the whole battle.
    static int32_t GetInFlightCount();
    // Forgets the projectiles in flight and the camera's last shot; with every battle.
    static void ResetFlightState();
    // Whether the camera is in its short-shot mode (it stays on the middle of the last shot).
    static bool IsShortShotCamera();

    ICombatObject* m_shooter = nullptr;
    const tWeaponProps* m_weaponProps = nullptr;
    int32_t m_ammoIndex = -1;
    int32_t m_level = -1;
    KW50::TPoint m_targetTile{-1, -1};
    KW50::TPoint m_targetSub{-1, -1};
    int32_t m_impactHeight = 0;
    int32_t m_launchHeight = 0;
    int32_t m_setIndex = 0;
    uint8_t m_isBurst = 0;
    int32_t m_deflected = 0;
    std::vector<tWaypoint> m_waypoints;
    int32_t m_hyperDamage = 0;
    int32_t m_damage = 0;
    int32_t m_stun = 0;
    std::shared_ptr<CTileSprite> m_sprite;
    std::shared_ptr<CTileSprite> m_shadow;
    KW50::TVec2 m_endScreen;
    KW50::TVec2 m_pos;
    uint8_t m_subCell[2] = {0, 0};
    float m_delay = 0.0f;
    int32_t m_state = kStateBuilt;
    uint8_t m_leader = 1;
    uint8_t m_visible = 0;
    tVolley* m_volley = nullptr;
    ICombatObject* m_missedUnit = nullptr;
    // The last unit this projectile struck or showed its miss over: a unit spans several path points and
    // is met once. Not saved.
    ICombatObject* m_passedUnit = nullptr;
    // The volley key this projectile was loaded with; -1 for none.
    int32_t m_loadedVolleyKey = -1;

protected:
    const tAmmoProps& Ammo() const;
    // What a subclass saves after the flight state, under its own tag, and reads back; false when cut short.
    virtual void SaveClassState(SaveFile&) const {}
    virtual bool LoadClassState(SaveFile&) { return true; }

private:
    void Launch();
    // The flight state after the tag; false when cut short.
    void SaveFlightState(SaveFile& file) const;
    bool LoadFlightState(SaveFile& file);
    // The saved key of the volley (-1 for none) and whether this projectile is the first of the tree with it.
    int32_t VolleyKey() const;
    bool FirstOfVolley() const;
    // The shooter's point on the screen.
    KW50::TVec2 ShooterScreen() const;
    // Counts the projectile in flight and shows its flight, when visible, from the point.
    void BeginFlight(const KW50::TVec2& from);
    // Moves the sprites to the current point, raised by the height at that share of the flight, and shows
    // them once the projectile is far enough from the shooter.
    void MoveSprites(float progress);
    static void ResetShotCamera();
    // The sight trace of the shot from the sub-tile of the shooter's tile, filling the lists.
    float TraceFiringLine(const KW50::TPoint& fromSub, std::vector<tObstacle>& obstacles,
                          std::vector<tWaypoint>& path) const;
    // The factor of a kneeling unit's chance to be hit from the shooter's tile.
    float CrouchFactor(const ICombatObject* unit) const;
    float ShortRangeBonus() const;
    // One draw of 1..100 from the battle's generator.
    static int32_t Roll100();
    static float Uniform();
};

} // namespace Skarvelans
