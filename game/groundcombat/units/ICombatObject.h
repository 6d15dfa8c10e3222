#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/controller/CSoundLoop.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/LevelField.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TTextGraphic;
}

namespace Skarvelans
{

class CArmourBase;
class CCombatWindow;
class CTileSprite;
class IHitExplodedInfo;
class IItem;
class SaveFile;
struct tWeaponProps;

// A text that floats above a unit for a while (damage, healing, a status word): it waits, then fades.
struct tFloatingText
{
    std::shared_ptr<KW50::TTextGraphic> graphic;
    // Seconds left of the present phase.
    float timer = 0.0f;
    // 0 while the text waits, 1 while it fades.
    int32_t fading = 0;
    // The draw opacity, 0 to 1.
    float opacity = 1.0f;
    // The top-left corner of the text's box on the map, set by the unit's layout.
    KW50::TVec2 position;
};

// A stair mark of the walk in progress, one per tile of a flight of stairs.
struct tPathMark
{
    int32_t level = 0;
    KW50::TPoint tile;
    int32_t heightOffset = 0;
    int32_t secondLevel = 0;
    int32_t secondHeightOffset = 0;
};

// The widest footprint a unit may have, in tiles on a side: the rules give 1 or 2, and a saved or modded
// size beyond this is refused rather than walked, occupied and drawn as a square of that side.
inline constexpr int32_t kMaxUnitSize = 8;

// A unit on the battlefield: a soldier, an alien, a civilian or a vehicle. It holds what every unit shares
// (its tile and facing, hit and action points with the reserve, its action state and the path it walks,
// the prepared attack, the tiles it sees, its looping sound, the numbers floating above it and its part of
// a saved battle) and the base behaviour of the operations through which the player's side, the AI,
// weapons and the combat window drive any unit. Main thread, except that the units of a saved battle are
// made and read on the battle loader thread.
class ICombatObject
{
public:
    // Controllers of a unit.
    static constexpr int32_t kSidePlayer = 0;
    static constexpr int32_t kSideAI = 1;
    // Side values: the player's, the AI's aliens (any value but 0, 5 and 6 counts with them).
    static constexpr int32_t kSideValuePlayer = 0;
    static constexpr int32_t kSideValueAlien = 1;
    static constexpr int32_t kInitialFacing = 5;
    static constexpr int32_t kFacingCount = 8;

    // Action states; the character and vehicle classes give the others.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateMoving = 1;
    static constexpr int32_t kStateMovingAlt = 2;
    static constexpr int32_t kStateTurning = 3;
    static constexpr int32_t kStateFiring = 4;
    static constexpr int32_t kStateDown = 6;
    static constexpr int32_t kStateBodyDestroyed = 7;
    // Never stored by SetState; a vehicle stores nothing above it.
    static constexpr int32_t kStateNeverStored = 8;

    // Kinds of a floating text, which choose its colour.
    static constexpr int32_t kTextDamage = 0;
    static constexpr int32_t kTextStun = 1;
    static constexpr int32_t kTextHealing = 2;
    static constexpr int32_t kTextResisted = 3;

    // Reserve choices of the HUD.
    static constexpr int32_t kReserveNone = 0;
    // Hand indices of the prepared attack's item in a save.
    static constexpr int32_t kNoHand = -1;
    // The save version from which the record carries the two fire-mode toggles.
    static constexpr int32_t kFireModeSaveVersion = 51;
    // Vision sides, which choose the visibility flags a field of view writes.
    static constexpr int32_t kVisionAliens = 1;
    static constexpr int32_t kVisionCivilians = 5;
    static constexpr int32_t kVisionFriendly = 6;
    static constexpr int32_t kVisionPlayer = 7;
    // The sprite kind of the one-shot effects a unit shows unless it asks for another: neither a map
    // object nor a cursor mark.
    static constexpr int32_t kEffectSpriteKind = 2;

    // The unit of a new battle; the sprite set is the derived class's business.
    ICombatObject(CCombatWindow* window, const KW50::str& spriteSet, const KW50::str& unitName,
                  int32_t unitSide);
    // The unit that a saved battle's record is read into.
    ICombatObject(CCombatWindow* window, int32_t unitSide);
    ICombatObject(const ICombatObject&) = delete;
    ICombatObject& operator=(const ICombatObject&) = delete;
    // Stops the looping sound.
    virtual ~ICombatObject();

    // --- The virtual operations ---
    // No morale in the base: answers true.
    virtual bool ResetMorale() { return true; }
    virtual void RefreshVision() {}
    // Ages the floating texts and, while the unit moves, lays them out again.
    virtual void Update(float dt);
    // Places the unit on the tile of the level; false when it is there already.
    virtual bool SetPosition(int32_t onLevel, const KW50::TPoint& onTile) = 0;
    virtual bool TurnTo(int32_t toFacing) = 0;
    virtual bool SetFacing(int32_t) { return false; }
    virtual int32_t GetFacing() const { return facing; }
    // Footprint in tiles per side.
    virtual int32_t GetSize() const { return 1; }
    // The action points the unit has left this turn beyond its reserve.
    virtual int32_t GetFreeAP() const { return ap - reservedAP; }
    // Lowers the hit points (and the maximum by 60 % of the hit); true when the unit is down or was killed.
    virtual bool TakeDamage(int32_t amount, ICombatObject* attacker);
    // Pays action points; false, with nothing changed, when they are not there (keepReserve: the reserve
    // may not be touched).
    virtual bool SpendAP(int32_t amount, bool keepReserve);
    // The chance to hit with the weapon; -1 when the unit cannot act or no weapon is given.
    virtual float GetChanceToHit(const tWeaponProps* weapon, int32_t ammoIndex, int32_t targetLevel,
                                 const KW50::TPoint& targetTile, bool burst, int32_t fireMode);
    // A hit of a projectile of the weapon's ammunition, an explosion, a direct blow (negative damage heals);
    // nothing in the base.
    virtual void OnProjectileHit(ICombatObject*, const tWeaponProps*, int32_t, int32_t, int32_t) {}
    virtual void OnExplosionHit(ICombatObject*, const IHitExplodedInfo&, int32_t, int32_t) {}
    virtual void OnDirectDamage(ICombatObject*, int32_t, int32_t, int32_t, int32_t) {}
    // The action points of turning from one facing to the other, the shorter way round.
    virtual int32_t GetTurnCost(int32_t from, int32_t to) const;
    virtual void OnTurnStart();
    virtual void EmptyHook() {}
    virtual void CheckReactionFire(ICombatObject*) {}
    virtual void ProvokeReactionFire() {}
    virtual void KilledByVehicle(ICombatObject*) {}
    virtual void KilledByCharacter(ICombatObject*) {}
    // Hands the death on by the killer's kind (no killer counts as a character).
    virtual void Kill(ICombatObject* killer);
    virtual void DeathMoraleVehicleKill(ICombatObject*) {}
    virtual void DeathMoraleCharacterKill(ICombatObject*) {}
    virtual bool IsDown() const { return state == kStateDown || state == kStateBodyDestroyed; }
    virtual void SetState(int32_t newState);
    virtual bool IsTurning() const { return state == kStateTurning; }
    virtual bool IsOutOfAction() const = 0;
    virtual bool IsHuman() const = 0;
    virtual void SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                               bool keepReserve);
    virtual void StopAtNextStep();
    virtual void StopMoving();
    virtual void StopLoopSound();
    virtual bool FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out) = 0;
    virtual void ShowPathPreview(const tPath& shown) = 0;
    virtual void PreviewPathTo(int32_t targetLevel, const KW50::TPoint& targetTile);
    virtual void ClearPathPreview();
    virtual bool CanSeeTile(int32_t onLevel, const KW50::TPoint& onTile) const;
    virtual bool CanSeeUnit(const ICombatObject* other) const;
    virtual void QueryPath(tPath& out) const { out = path; }
    virtual void Save(SaveFile& file) const;
    // Reads the record; false, with a log line and every field as it was, when the record is cut short.
    virtual bool Load(SaveFile& file);
    virtual void AfterLoad() {}
    // The field of view from a tile: the seen tiles and sub-tiles of every level, the side's visibility
    // flags, the light cone on a dark map and, for the player's side, what comes into view.
    virtual void UpdateVision(int32_t fromLevel, const KW50::TPoint& fromTile);
    virtual void LeaveBattlefield();
    // A character's armour or a vehicle's; null when it wears none.
    virtual const CArmourBase* GetArmour() const { return nullptr; }
    virtual int32_t GetSightRange() const = 0;
    virtual float GetSightRangeF() const = 0;
    virtual int32_t GetNightSightBonus() const = 0;
    virtual void ClearPath();
    virtual void UpdateSpriteSet() {}
    // Stacks the floating texts above the unit's picture.
    virtual void LayoutFloatingTexts() = 0;

    // --- Queries the movement grid and the vision code ask of every unit ---
    // The side value that selects the unit's visibility flags: 0 for the player's units; the AI's units
    // answer by their kind (5 civilians, 6 friendly units, another value for aliens).
    virtual int32_t GetSideValue() const { return side == kSidePlayer ? kSideValuePlayer : kSideValueAlien; }
    // Whether the unit kneels, which makes its turns cost "KneeledTurnAP".
    virtual bool IsKneeling() const { return false; }
    // The hand (0 or 1) that holds the item, -1 for any other item or none.
    virtual int32_t GetHandIndex(const IItem*) const { return kNoHand; }
    // The name the AI's properties are kept under: a character's race, a vehicle's type.
    virtual KW50::str GetTypeName() const { return KW50::str(); }

    // --- Further operations ---
    // The side the unit looks for: kVisionPlayer for the player's units, else by the AI kind
    // (kVisionCivilians, kVisionFriendly, kVisionAliens for any other kind).
    int32_t GetVisionSide() const;
    // A one-shot effect of the tile-object definition on the unit's tile, playing its "main" animation;
    // null, with a log line, when the definition or the map is missing.
    std::shared_ptr<CTileSprite> CreateEffectSprite(const KW50::str& definitionName,
                                                    int32_t spriteKind = kEffectSpriteKind);
    bool IsPlayerSide() const { return side == kSidePlayer; }
    // The soldiers of the player's side, or the AI's characters, that are still in the battle.
    std::vector<ICombatObject*> GetSideUnits() const;
    // The units able to act that this unit fights.
    std::vector<ICombatObject*> GetEnemyUnits() const;
    // Marks (or frees) the unit's footprint in the movement grid and the vision grid; tiles off the map
    // are passed over.
    void SetOccupiedTiles(int32_t onLevel, const KW50::TPoint& onTile, bool occupy);
    int32_t DirectionTo(const KW50::TPoint& from, const KW50::TPoint& to) const;
    // The action points of one step in a direction; 0 for no step.
    int32_t StepCost(const KW50::TPoint& from, int32_t direction, const KW50::TPoint& to) const;
    int32_t GetLastPathStepValue() const { return LastStepValue(path); }
    static int32_t LastStepValue(const tPath& anyPath);
    // What a wound of the amount takes off the maximum hit points for the rest of the battle.
    static int32_t MaxHitPointLoss(int32_t amount);
    // Flag byte 2 of the map cell under the unit; 0 off the map.
    uint8_t GetCellFlag2() const;
    // Moves the unit and its sprite's own fields without registering it anywhere (the AI's planning).
    void PlaceAt(const KW50::TPoint& onTile, int32_t onLevel);
    bool HasSmokeAccuracyPenalty() const;
    // On a dark map, or with sight that stays once seen while the map is not revealed, puts the area the
    // unit could see back on its vision side's refresh list (and its light too with withLights), as when the
    // unit leaves the battle; nothing otherwise.
    void RefreshSeenArea(bool withLights);
    // After a field of view of a unit of the player's side: raises the alerts of the aliens it sees anew
    // (civilians and friendly units aside) and calls stop for the first while the unit walks or turns.
    // Where sight stays once seen, nothing is raised: only a walk or turn is stopped.
    void SpotNewAliens(const std::function<void()>& stop);
    void ShowFloatingNumber(int32_t kind, int32_t value);
    void ShowFloatingLabel(const KW50::str& label, int32_t kind);
    void AddFloatingText(const KW50::str& text, int32_t kind);
    // Draws the floating texts on the present render target.
    void DrawFloatingTexts() const;
    // Plays the teleport effect on the unit's tile; null when the configuration names no animation.
    std::shared_ptr<CTileSprite> ShowTeleportEffect(bool withSound);
    void RemoveOverlaySprites();

    // The facing table: out-of-range facings take the row of facing 7.
    static KW50::str WalkAnimationName(int32_t ofFacing);
    static KW50::str DeathAnimationName(int32_t ofFacing);
    static KW50::str ShadowAnimationName(int32_t ofFacing);
    static int32_t FacingAngle(int32_t ofFacing);
    static const char* FacingSuffix(int32_t ofFacing);

    // --- Fields ---
    tPath previewPath;
    CCombatWindow* combatWindow = nullptr;
    std::shared_ptr<CTileSprite> sprite;
    std::map<int32_t, std::vector<KW50::TPoint>> visibleTiles;
    // Sub-tiles, three per tile side, per level in the order of the rows of tiles from the top, as the sweep
    // finds them.
    std::map<int32_t, std::vector<KW50::TPoint>> spottedTiles;
    CSoundLoop loopSound;
    KW50::str loopCueName;
    int32_t loopCueSpare = 0;
    int32_t loopCueLevel = -1;
    KW50::TPoint loopCueTile{-1, -1};
    int32_t state = kStateIdle;
    tPath path;
    KW50::TPoint tile;
    // The unit's level (its sprite's, while it has one).
    int32_t level = 0;
    // The unit's position on the screen in pixels.
    KW50::TVec2 pathCursor;
    int32_t enteringLevel = -1;
    KW50::TPoint enteringTile{-1, -1};
    int32_t leavingLevel = -1;
    KW50::TPoint leavingTile;
    std::vector<tPathMark> pathMarks;
    // The controller: kSidePlayer or kSideAI.
    int32_t side = kSidePlayer;
    KW50::str name;
    // Compass facing 0..7.
    int32_t facing = kInitialFacing;
    int32_t targetFacing = kInitialFacing;
    float turnTimer = 0.0f;
    int32_t maxHitPoints = 0;
    int32_t hitPoints = 0;
    int32_t maxAP = 0;
    int32_t ap = 0;
    // Held back for reaction fire.
    int32_t reservedAP = 0;
    int32_t nextTurnApDrain = 0;
    int32_t reserveMode = kReserveNone;
    uint8_t moveKeepsReserve = 0;
    // Per weapon slot: 1 single shot, 0 burst.
    std::array<uint8_t, 2> singleShotMode{1, 1};
    int32_t moveTargetLevel = -1;
    KW50::TPoint moveTargetTile{-1, -1};
    IItem* pendingItem = nullptr;
    // The hand a loaded record named for pendingItem; the derived record turns it back into the item.
    int32_t pendingHandIndex = kNoHand;
    int32_t pendingTargetLevel = 0;
    KW50::TPoint pendingTargetTile;
    KW50::TPoint pendingAimPoint;
    int32_t pendingFireMode = 0;
    uint8_t pendingBurst = 0;
    // Only the save record carries it.
    int32_t pendingSpare = 0;
    uint8_t pendingQuickThrow = 0;
    uint8_t movedThisTurn = 0;
    uint8_t apChanged = 0;
    std::vector<std::shared_ptr<CTileSprite>> overlaySprites;
    uint8_t isVehicle = 0;
    // Heavy armour, or a heavy vehicle.
    uint8_t isHeavy = 0;
    uint8_t hovering = 0;
    uint8_t canSeeOnLoad = 1;
    uint8_t leftBattlefield = 0;
    std::vector<tFloatingText> floatingTexts;
    uint8_t skipped = 0;
    uint8_t finished = 0;
    // The tile rectangle of the last field of view: left, top, right, bottom (right and bottom excluded).
    std::array<int32_t, 4> viewRect{};
    // Per level, the persistent line-of-sight masks of the tiles (viewMasks) and of the sub-tiles
    // (viewMaskTiles) of the square of the reach around the unit; kept between passes.
    std::vector<std::vector<bool>> viewMasks;
    std::vector<std::vector<bool>> viewMaskTiles;
    // The fields of the light cone on a dark map, sized on first use.
    tLevelFields visionSweep;
    // Per level, the reach of the fields of visionSweep (FieldReach) while they hold a computed view; empty
    // otherwise.
    tFieldReaches visionSweepReach;
    // The runs of the sub-tiles and of the tiles that visionSweep sees or lights (AppendSubTileRuns,
    // AppendTileRuns), found when first asked for (NightViewRuns, NightViewTileRuns) after the view was
    // computed.
    tFieldRuns visionSweepRuns;
    bool visionSweepRunsFound = false;
    tFieldRuns visionSweepTileRuns;
    bool visionSweepTileRunsFound = false;

    // --- Cached view grids ---
    // Where a cached view was computed; a radius below 0 marks the view empty.
    struct tViewKey
    {
        int32_t level = 0;
        KW50::TPoint tile;
        int32_t facing = 0;
        int32_t radius = -1;
        bool operator==(const tViewKey& other) const = default;
    };
    // The view of the unit's night grids (visionSweep) and of its day grids (dayView: 1 where seen). The
    // combat window's refresh reuses them while the unit stays where and as it was; a new field of view
    // computes the night view afresh and empties the day view.
    tViewKey nightViewKey;
    tLevelFields dayView;
    tViewKey dayViewKey;
    // Fills visionSweep with the unit's view on a dark map from the tile: the player's side as a light cone,
    // the AI sides as seen or not. False, leaving the view empty, without a map, vision grid or
    // configuration, or for a tile off the map. An AI side's view stamps the vision grid out to stampReach
    // tiles when that lies beyond the view's own radius (tViewLimits::stampRadius).
    bool ComputeNightView(int32_t fromLevel, const KW50::TPoint& fromTile, int32_t stampReach = 0);
    // The runs of the sub-tiles that the computed night view sees, found once per view: a unit that moves
    // several steps in a frame computes a view at each, but only its last is applied.
    const tFieldRuns& NightViewRuns();
    const tFieldRuns& NightViewTileRuns();

private:
    // Whether floating texts are shown over this unit at all.
    bool ShowsFloatingTexts() const;
    void AgeFloatingTexts(float dt);
};

} // namespace Skarvelans
