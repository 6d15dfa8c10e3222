#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TAnimatedSprite;
class TKeyFramedAnimation;
}

namespace Skarvelans
{

class CCorpse;
class CFireSmoke;
class CInteriorArea;
class CWeapon;
class IGameObject;
class IItem;
class Soldier;

// The statistics a character is made with: from a soldier by the player's side, from the AI roster
// otherwise. Accuracy and strength are fractions (1.0 is 100).
struct tCharacterStats
{
    float accuracy = 1.0f;
    float strength = 1.0f;
    int32_t bravery = 50;
    int32_t reflexes = 50;
    // Footprint in tiles per side.
    int32_t size = 1;
    int32_t hitPoints = 100;
    int32_t actionPoints = 50;
    // Ability names ("Robotic", "Heavy", "Regeneration" and the like), compared without case.
    KW50::str abilities = "none";
    uint8_t crouchDisabled = 0;
};

// One segment of the walk in progress: a step, a vault, stairs, a jump-pack climb or flight, a teleport.
struct tMovementSegment
{
    static constexpr uint8_t kUnset = 255;

    tMovementSegment() = default;
    tMovementSegment(int32_t segmentKind, const KW50::TVec2& segmentTarget)
        : kind(segmentKind), target(segmentTarget)
    {
    }

    int32_t kind = 0;
    KW50::TVec2 target;
    uint8_t animationPending = 0;
    uint8_t leadInDone = 0;
    float leadIn = 0.0f;
    float leadInElapsed = 0.0f;
    uint8_t flag = 0;
    KW50::TVec2 target2;
    std::array<uint8_t, 5> b{kUnset, kUnset, kUnset, kUnset, kUnset};
    int32_t value = 0;
    std::array<uint8_t, 3> c{kUnset, kUnset, kUnset};
    float value2 = 0.0f;
    int32_t value3 = 0;
};

// What a character finds in its cell: a fire, or the strongest gas clouds not yet felt this turn.
struct tTileEffects
{
    bool fire = false;
    int32_t damage = 0;
    int32_t damageType = 0;
    IGameObject* damageCloud = nullptr;
    int32_t stun = 0;
    int32_t stunType = 0;
    IGameObject* stunCloud = nullptr;
};

// A mover this character has tested for reaction fire since its turn started.
struct tReactionTarget
{
    ICombatObject* unit = nullptr;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

// The base of every unit that walks: the player's soldiers and the AI's aliens, civilians and friendly
// humans. It adds to the unit its statistics, stun points, morale, wounds, stance, armour, the two hand
// slots, the link to the campaign soldier, panic and berserk, the walk in progress, and how it takes
// hits. Made and loaded on the battle loader thread for a saved battle, used on the main thread.
class ICharacter : public ICombatObject
{
public:
    // Action states a character adds to the unit's.
    static constexpr int32_t kStateFiringAlt = 5;
    static constexpr int32_t kStateHitReaction = 9;
    static constexpr int32_t kSlotCount = 2;
    // Team codes of a killer or of the cause of bleeding.
    static constexpr int32_t kTeamNone = 0;
    static constexpr int32_t kTeamPlayer = 1;
    static constexpr int32_t kTeamAliens = 2;
    static constexpr int32_t kTeamOthers = 3;
    static constexpr int32_t kExperienceActionPoints = 0;
    static constexpr int32_t kExperienceAccuracy = 1;
    static constexpr int32_t kExperienceReflexes = 2;
    static constexpr int32_t kExperienceCounterCount = 5;
    static constexpr int32_t kMoraleRobotic = 100;
    static constexpr int32_t kMoraleFloor = 50;
    static constexpr int32_t kPanicChoosingTarget = 2;
    static constexpr int32_t kPanicAttacking = 3;

    // The character of a new battle. Sides 0 and 1 get their sprite (made from the sprite-set
    // definition) playing the idle animation of the facing.
    ICharacter(const tCharacterStats& characterStats, CCombatWindow* window, const KW50::str& spriteSet,
               const KW50::str& unitName, int32_t unitSide);
    // The character that a saved battle's record is read into: default statistics, no sprite.
    ICharacter(CCombatWindow* window, int32_t unitSide);
    // Deletes the hand items, the prepared item, the armour and a pending weapon it owns.
    ~ICharacter() override;

    // --- Unit operations as a character answers them ---
    const CArmourBase* GetArmour() const override { return armour.get(); }
    bool IsKneeling() const override { return isKneeling != 0; }
    bool IsOutOfAction() const override { return isStunned != 0 || IsDown() || replacedByTwin != 0; }
    bool IsHuman() const override { return true; }
    int32_t GetSize() const override { return stats.size; }
    int32_t GetHandIndex(const IItem* item) const override;
    bool ResetMorale() override;
    void RefreshVision() override { UpdateVision(level, tile); }
    bool TakeDamage(int32_t amount, ICombatObject* attacker) override;
    bool SpendAP(int32_t amount, bool keepReserve) override;
    float GetChanceToHit(const tWeaponProps* weapon, int32_t ammoIndex, int32_t targetLevel,
                         const KW50::TPoint& targetTile, bool burst, int32_t setIndex) override;
    // While held, GetChanceToHit looks the unit's heavy-weapons ability and whether it is human up once and
    // keeps both: for a caller that estimates many shots of the unit in a row and changes neither meanwhile.
    // Letting go forgets them.
    void HoldAimLookups(bool hold);
    void OnProjectileHit(ICombatObject* attacker, const tWeaponProps* weapon, int32_t ammoIndex,
                         int32_t damage, int32_t stun) override;
    void OnExplosionHit(ICombatObject* attacker, const IHitExplodedInfo& info, int32_t damage,
                        int32_t stun) override;
    void OnDirectDamage(ICombatObject* attacker, int32_t damageType, int32_t damage, int32_t stun,
                        int32_t mitigation) override;
    void LayoutFloatingTexts() override;

    // --- Saved battles ---
    // The unit's record, then the character's: its sprite's place, armour, hand items, statistics, state,
    // the walk in progress and the soldier's battle record entries that name units.
    void Save(SaveFile& file) const override;
    // Reads the record; false, with a log line, when it is cut short or holds an item of no known kind.
    bool Load(SaveFile& file) override;
    // Turns the saved unit indices back into units and puts the character back on the map.
    void AfterLoad() override;
    static constexpr const char* kNextTurnApDrainTag = "ICharacter.NextTurnApDrainImplemented";

    // --- The hands ---
    // The item of a hand slot (0 or 1) when it is a weapon (item kinds 2, 4 and 5); null otherwise.
    virtual IItem* GetItemInSlot(int32_t slot) const;
    // The weapon in a hand slot; null for an empty hand or an item that is no weapon.
    CWeapon* GetWeaponInSlot(int32_t slot) const;
    // Puts the weapon (or nothing) into the slot, deleting what it held; a weapon the table does not know
    // is deleted instead, and a two-handed weapon empties the other hand. refresh updates the sprite set.
    void SetHandItem(int32_t slot, IItem* weapon, bool refresh);
    // A weapon goes through SetHandItem; any other item (or none) simply replaces the slot's item.
    void PutItemInHand(IItem* item, int32_t slot, bool refresh);
    // A new weapon of the name in the slot; an empty name empties it.
    void EquipItemByName(int32_t slot, const KW50::str& weaponName, bool refresh);
    // Lays the slot's item on the character's tile; the slot is emptied when it lies there.
    void PutHandItemOnGround(int32_t slot);
    // The weapon (item kind 2) of slot 1, else of slot 0; null for none.
    CWeapon* GetActiveWeapon() const;
    int32_t GetActiveWeaponSlot() const;
    // The slot whose weapon fires reaction shots: slot 1 unless slot 0 reacts better.
    int32_t GetReactionWeaponSlot() const;
    // False when a two-handed weapon is held or both hands hold items.
    bool HasFreeHand() const;
    // Whether either hand holds a weapon of the quick-throw item's name.
    bool HoldsQuickThrowItem() const;
    bool HasShield() const;
    // The weapons in the hands, slot 0 first.
    virtual std::vector<IItem*> CollectItems() const;
    // Wears the armour definition of the name; none when the name is not defined.
    virtual void SetArmourByName(const KW50::str& armourName, bool refresh);
    // The unit begins the battle already dead: down, off the tiles it stood on, without the effects of a
    // fall, and marked so.
    void SetDeadAtStart();

    // --- Attacks ---
    // Prepares an aimed single shot of the slot's weapon at the tile; true when prepared. checkReserve
    // keeps the reserved points unless the game allows firing them.
    virtual bool AimAt(int32_t slot, int32_t targetLevel, const KW50::TPoint& targetTile,
                       const KW50::TPoint& aimPoint, int32_t setIndex, bool checkReserve);
    // Starts the prepared shot (state 4, which pays and fires it); true when started.
    virtual bool FirePendingShot();
    // AimAt, then FirePendingShot.
    virtual bool Attack(int32_t slot, int32_t targetLevel, const KW50::TPoint& targetTile,
                        const KW50::TPoint& aimPoint, int32_t setIndex, bool checkReserve);
    // Starts a burst of the slot's weapon at the tile; true when started.
    virtual bool BurstAttack(int32_t slot, int32_t targetLevel, const KW50::TPoint& targetTile,
                             const KW50::TPoint& aimPoint, bool checkReserve);
    // Starts the throw of the prepared quick-throw item at the tile; true when started.
    virtual bool ThrowAt(int32_t targetLevel, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                         int32_t setIndex, bool checkReserve);
    // A blow at the unit on the tile in front, costing and dealing 10 plus the held weapon's weight.
    bool StrikeUnitInFront();

    // --- Reaction fire (this character is the observer unless said otherwise) ---
    // This character moved: every enemy checks whether it reacts.
    void ProvokeReactionFire() override;
    // Whether this character fires at the mover; a reacting one stops the mover and queues itself in the
    // reaction-fire window.
    void CheckReactionFire(ICombatObject* mover) override;
    // The reaction shot at the mover: the cost and whether it is a single shot; false when none can be made.
    bool ChooseReactionMode(CWeapon& weapon, const ICombatObject& mover, int32_t& cost, bool& single);
    // Whether the shot can hit and no soldier of the player stands too much at risk on its line.
    bool IsReactionShotWorthwhile(bool burst, CWeapon& weapon, const ICombatObject& mover);
    // The contest of reflexes against the mover; ties go to this character.
    bool WinsReactionCheck(const ICombatObject& mover, const CWeapon& weapon) const;
    // Fires the reaction shot at the reaction target when every test still passes, and queues this
    // character again.
    void ExecuteReactionFire();
    // The weapon of the reaction slot when it takes reaction fire; null otherwise.
    CWeapon* GetReactionWeapon() const;

    // --- Reload and quick throw, over the campaign soldier's equipment ---
    // Whether the soldier carries ammunition for the hand's weapon.
    bool CarriesAmmoFor(int32_t hand) const;
    // How many items of the ammunition loaded in the hand's weapon the soldier carries (hands, belt and
    // backpack); 0 without a soldier record or weapon.
    int32_t CountCarriedAmmo(int32_t hand) const;
    // Takes a clip of the hand's weapon's ammunition out of the equipment and pays for the reload; the
    // caller refills the weapon. False, with the "Invalid Action" cue when the points are short.
    bool Reload(int32_t hand);
    // The throwables in hand and carried, by name; at night a flare is always available.
    void CountThrowables(std::map<KW50::str, int32_t>& counts) const;
    // Makes the quick-throw item of the index among the counted names; null for an index outside them.
    CWeapon* PrepareQuickThrowItem(int32_t index);
    // Takes one item of the quick-throw item's name out of the equipment, hands first.
    void ConsumeQuickThrowItem();

    // --- The frame ---
    // Runs the action state for the frame; unseen units of the hidden alien move act 500 times faster.
    void Update(float dt) override;
    // Asks for the door on the tile to be opened or closed once the character faces it.
    void OrderDoorToggle(int32_t doorLevel, const KW50::TPoint& doorTile);
    // Opens or closes the door on the tile, paying for it; false when there is no door, the points are
    // short or the door opens for the player's side only.
    bool ToggleDoor(int32_t doorLevel, const KW50::TPoint& doorTile);
    // State 4: the melee approach, paying, turning and firing.
    void UpdateAttack(float dt);
    // State 5: waits for the release delay, launches the shot, then waits for the animation.
    void UpdateShotRelease(float dt);
    // Whether an animation of the sprite still plays that the player may be watching: the unit is in view on
    // a level at or below the viewed one. Advances that animation by its clock first, since a sprite that
    // is not drawn (outside the screen, say) does not advance its animation; an unwatched one is never
    // waited for.
    bool IsWatchedAnimationPlaying();
    // The door slot of the movement grid that a door of the orientation sets: 1 to 4 the sides high-y,
    // low-x, low-y and high-x give slots 4 to 1, 0 (the whole tile) slot 0; -1 for a corner.
    static int32_t DoorSlotOfOrientation(int32_t orientation);
    // Time is multiplied by this for unseen units during the hidden alien move.
    static constexpr float kHiddenMoveTimeScale = 500.0f;

    // --- Armour ---
    // Wears a copy of the definition (nothing for null); refresh updates the sprite set.
    virtual void SetArmour(const CArmour* definition, bool refresh);
    // Resistance against a damage type; 0 without armour or for a type outside 0..3.
    virtual int32_t GetResistance(int32_t damageType) const;
    // Resistance against the damage type of a weapon's ammunition; 0 without armour or weapon.
    virtual int32_t GetArmourValueAgainst(const tWeaponProps* weapon, int32_t ammoIndex) const;
    virtual void DegradeArmour(int32_t amount, int32_t damageType);
    virtual void DegradeArmourByHit(int32_t amount, const IHitExplodedInfo* hit);

    // --- Hits and their effects ---
    virtual void TakeSuppression(int32_t damageType, int32_t mitigation, int32_t amount);
    virtual void TakeFireDamage();
    virtual void TakeEnvironmentDamage(int32_t damageType, int32_t stunType, int32_t damage, int32_t stun);
    // Percent 0..100 that the shield stops a hit from the origin tile; 0 without a shield.
    virtual int32_t GetShieldStoppingChance(const KW50::TPoint& origin) const;
    // The damage that passes the shield; an exhausted shield is destroyed.
    virtual int32_t ShieldAbsorb(int32_t damage, bool quiet);
    virtual void ApplyBleeding(int32_t damage, ICombatObject* attacker);
    virtual void PlayHitReaction();
    virtual KW50::str GetBloodSpriteName() const;
    virtual void ShowBloodSplatter();
    virtual void ShowHitSpark();
    virtual void ShowHealPopup();
    // Soldiers change morale; the character base does not.
    virtual void ChangeMorale(int32_t) {}
    // A berserk character's own attack: forceTarget skips the roll between a target and a random spot.
    // Nothing while not berserk; the berserk ends for the turn without points or a usable weapon.
    virtual void Berserk(bool forceTarget);

    // --- Operations whose bodies come with the walking, death and turn code ---
    // Starts the animation of the facing with the facing's shadow; true when it started now. The
    // animation already playing is not restarted; one still loading is left pending and sets dt to 0.
    bool PlayCharacterAnimation(const KW50::str& animation, int32_t ofFacing, float& dt);
    // Detaches and releases the glow overlay.
    void RemoveHoverGlow();
    // The shadow sprite of the unit sprite's set (the shadow set of an empty name without one).
    void CreateShadowSprite();
    // The shadow sprite of the tile object on the character's tile; nothing for an empty name.
    void CreateShadowSprite(const KW50::str& definitionName);
    // The configuration's healing animation on the character's tile.
    void PlayHealingEffect();
    // The name of an action's animation (kAnimation...) for the facing; a kneeling character gets the
    // crouching form where the action has one.
    KW50::str GetAnimationName(int32_t action, int32_t ofFacing) const;
    // Follows the character of the player's side into and out of the interior area (a roofed building)
    // of its tile: the area it stands in is viewed, the one it left is released.
    void UpdateInteriorArea();
    // Cuts away the levels of the interior areas that stand between the player's character and the viewer
    // (three diagonal lines of cells toward the screen), and releases those it no longer looks into.
    void UpdateInteriorViews();
    // Makes the walls in front of the tile see-through while a unit the player may see stands behind
    // them, and opaque again otherwise (includeSelf false: this character does not count).
    void UpdateWallTransparency(const KW50::TPoint& atTile, bool includeSelf);
    // Kneels down (state 10) or stands up (state 11); a walking character does it when the walk stops.
    // Spends no action points: the order that asks for it pays.
    void ToggleKneel();
    // True when the character is out or was knocked out now.
    virtual bool TakeStunDamage(int32_t amount, ICombatObject* attacker);
    virtual void PlaceBloodStain();
    virtual void PlayInjurySound();
    // The body item of the character was destroyed where it lay: the unit sprite is hidden for good and
    // the character forgets the body it was to hand over.
    void HideSpriteForCorpse();

    // --- Turn start and lasting conditions ---
    // What carries over from the last turn, in this order: tile hazards, bleeding, the reaction decisions
    // forgotten, the Ravager host's countdown, waking up, regeneration, the new action points, stun and
    // suppression recovery, the dread flags; then the unit's own turn start. A downed character gets only
    // the unit's.
    void OnTurnStart() override;
    // The wounds' loss of hit points, then a blood stain.
    void Bleed();
    // Heals the regenerating share of the maximum; true when hit points were restored.
    bool Regenerate();
    // False when the body is destroyed; a character at 0 hit points or fewer is not healed.
    bool Heal(int32_t amount);
    // This turn's action points: halved while suppressed, none when the turn was lost, less the drain.
    // True when the character still had its full points.
    bool RestoreActionPoints();
    // The icon over a suppressed character, and its removal.
    void ShowSuppressionIcon();
    void HideSuppressionIcon();
    // Hand items that go off on their carrier (hand 1 first) are laid on the ground, and primed charges in
    // the campaign soldier's equipment count down; true when one went off or ran out.
    bool DetonateCarriedExplosives();
    // Back on its feet: the footprint taken again and the body item lying in its cell removed.
    void WakeUp();
    // The soldier's own turn start treats its wounds; the character base bleeds here.
    virtual bool TendsOwnWounds() const { return false; }
    // Whether the character holds someone under mind control now; only an alien can, the one that made the
    // proxy. Its killer earns the mark for it.
    virtual bool HoldsMindControl() const { return false; }
    // Stun points regained at each turn start, and the turn counter at which a Ravager host dies.
    static constexpr int32_t kStunRecoveryPerTurn = 3;
    static constexpr int32_t kRavagerHostTurns = 5;

    // --- Morale of the soldier's turn start, flight and berserk ---
    // Forgets last turn's panic, flight and messages; a psionic berserk still to come is kept.
    void ResetPanicState();
    // The bonus from comrades nearby, the morale event roll, recovery, the log and bravery progress.
    void RunMoraleTurnStart();
    // The best plus the second-best different value of the player's units in range.
    int32_t ComputeSafetyInNumbers() const;
    // The soldier's morale change: clamped to 0..100.
    void ChangeSoldierMorale(int32_t delta);
    // Runs toward a random reachable spot nearby and lets go of the hand item; only once the flight was
    // decided.
    void Flee();
    static constexpr int32_t kMoraleMax = 100;
    static constexpr int32_t kFleeing = 1;
    static constexpr int32_t kFleeIssued = 2;
    static constexpr int32_t kPanicPsionic = 1;
    static constexpr int32_t kPanicOver = 4;
    static constexpr int32_t kExperienceBravery = 3;

    // --- Death, knock-out and bodies ---
    // The character falls to a vehicle's or a character's hand (killer may be null): killer code and kill
    // counts, the death morale, then FinishDeath. Nothing for a character already down.
    void KilledByVehicle(ICombatObject* killer) override;
    void KilledByCharacter(ICombatObject* killer) override;
    // The fall, then the body (or the generic remains of a destroyed one); a hovering character leaves none.
    void FinishDeath();
    // The fall of a dying or knocked-out character: the log entry, the freed tiles, the death or gibbed
    // animation, the dropped equipment, blood, the vision refresh and the battle-end check.
    virtual void UpdateFall();
    // Off the tiles the unit stands on, or the two of the step under way; no longer placed on the map.
    void ReleaseOccupiedTiles();
    // A knock-out hook: the shadow and the suppression icon are hidden.
    virtual void OnKnockedOut(ICombatObject* attacker);
    // Makes the body item and lays it hidden on the character's tile until the fall ends; nothing for a
    // dying character that becomes a zombie.
    void CreateBodyOnDeath();
    void CreateBodyOnKnockout();
    // The body items of a dead and of an unconscious character; the soldier and AI classes make them
    // (null: no body).
    virtual CCorpse* CreateDeadBody() { return nullptr; }
    virtual CCorpse* CreateStunnedBody() { return nullptr; }
    // Puts the hand's item on the ground, or discards it (spent single-use items, a hovering character's);
    // false when the hand is empty or the item stays in it.
    bool DropHandItem(int32_t hand);
    // The campaign soldier's carried equipment becomes items on the ground (or their generic remains).
    virtual void DropCarriedEquipment();
    virtual KW50::str GetGibbedSpectreName() const;
    virtual void PlayDeathSound();
    // Gives the controlled character back its body, place and state from the proxy that acted for it.
    void EndMindControl(ICharacter* proxy);
    // A dark or persistent-sight battle refreshes the sight of the character's side around its tile.
    void MarkSeenAreaForRefresh();
    // Releases the interior area viewed and leaves every interior area the character was in.
    void LeaveInteriorAreas();

    // --- Position and tile effects ---
    // The armour's sight (when it gives its sight values), else the configuration's default range.
    int32_t GetSightRange() const override;
    float GetSightRangeF() const override;
    int32_t GetNightSightBonus() const override;
    // Whether the target tile lies farther than the character throws the item.
    bool IsBeyondThrowRange(const KW50::TPoint& target, const IItem* item) const;
    // Whether a breakable object of the cell's sprites has been wrecked (the stairs cannot be used).
    bool HasWreckedObject(const std::vector<std::shared_ptr<CTileSprite>>& sprites) const;
    // Fire, or gas not yet felt this turn, in the character's cell; true when there is any.
    bool ScanTileEffects(tTileEffects& found) const;
    // Takes what the cell holds; interrupt stops the walk and plays the hit reaction.
    void ApplyTileEffects(bool interrupt);
    // A gas cloud that reached the character hurts it at most once per turn.
    void ApplyAreaEffect(CFireSmoke* cloud);
    bool HasAppliedEffect(const IGameObject* cloud) const;
    // A step under a heavy enough load earns a strength point, up to the battle's cap.
    void AddStrengthProgress();
    // Tramples the crushable grass under the footprint (nothing for a flying character), or every
    // obstacle of a rectangle of tiles; objects on the outer edges that face outward stay.
    void CrushObjectsUnderfoot();
    void CrushObjectsInRect(const KW50::TRect& tiles);
    // Hovering armour, or the AI's hovering flag.
    bool IsFlying() const;
    // Sets the stop point of a planned walk at its last explored tile before unexplored ground, with the
    // number of steps after which the walk re-tests the rest of the path (-1 never).
    void UpdatePathStopPoint(const tPath& planned);
    // Whether tall wall pieces inside the rectangle of the character's tile and the given one separate the
    // two tiles (a diagonal step or shot between them is blocked).
    bool IsDiagonalBlocked(const KW50::TPoint& other) const;
    // The action points of the walk to a melee target on the level, writing the turn at its end into
    // turnAP; INT_MAX when no walk reaches it. Characters that plan walks answer it; the base knows none.
    virtual int32_t GetPathCost(int32_t /*level*/, const KW50::TPoint& /*target*/, int32_t& turnAP)
    {
        turnAP = 0;
        return INT_MAX;
    }
    // The weapon record of an item the character holds or uses; null for none.
    const tWeaponProps* GetItemProps(const IItem* item) const;

    // --- Position and walk orders ---
    // Places the character, its shadow, suppression icon and drop pod on the tile of the level and keeps
    // its footprint, interior area and wall transparency up to date; false when it stands there already.
    bool SetPosition(int32_t onLevel, const KW50::TPoint& onTile) override;
    // Moves the character to a screen point of the level during a step, crossing to the tile under it.
    void MoveToScreenPosition(const KW50::TVec2& point, int32_t onLevel);
    // Plans a walk to the tile and starts it (state 1); ignored outside the player's turn phase.
    void SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                       bool keepReserve) override;
    // Stops the walk on the tile being entered; an interrupted melee approach is given up.
    void StopAtNextStep() override;
    // Stops the walk at once and empties the movement segments.
    void StopMoving() override;
    bool FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out) override;
    // Plans a path from the next tile of the walk under way (or the character's own tile) with the real
    // path search; out is emptied and the answer false when there is none.
    bool FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out, bool allowBlockedTarget,
                  bool limitByAP);
    // A walk whose first step already leads into unexplored ground turns toward that step first.
    void PrepareFirstStep(const tPath& planned);
    // Whether the remaining path is blocked by what the character knows now (up to its stop point).
    bool IsPathBlocked() const;
    // A tile was entered: tile effects, vision and the enemies' reaction fire.
    virtual void OnTileEntered();
    // Starts the footstep loop of the ground under the character when it changed.
    virtual void UpdateFootstepSound();

    // --- Movement segments ---
    // Runs the running segment of the queue; false when none is queued or the walk has ended. dt keeps the
    // frame time the segment did not use.
    bool RunMoveSegment(float& dt);
    // Advances the running segment; dt keeps the time not spent. Always true.
    bool StepMoveSegment(float& dt);
    // Seconds before a vault moves: the time of the frame a quarter into the playing animation.
    float GetVaultLeadIn() const;
    static float VaultLeadIn(int32_t frameCount, const KW50::TKeyFramedAnimation* timeline);
    // Off the floor (on a cell without one) or in a jump-pack climb or flight.
    bool IsHovering() const;
    // Screen units per second of a segment kind; a speed of 0 or less falls back to the configuration's.
    float GetMoveSpeed(int32_t segmentKind) const;

    // --- Walking a path ---
    // Moves the character along its path for the frame; false when the walk stopped or ended.
    bool UpdatePathWalk(float dt);
    // The next tile of the path (the own tile is dropped); false when there is none.
    bool GetNextPathStep(int32_t& stepLevel, KW50::TPoint& stepTile);
    // False when the step is replaced by a door order or a new path that starts with a turn; a new path
    // changes the next step.
    bool CheckBeforeStep(int32_t& stepLevel, KW50::TPoint& stepTile);
    // Step starters: false when the step cannot be paid or made.
    bool StartWalkStep(int32_t stepLevel, const KW50::TPoint& next);
    bool StartStairsStep(const tMoveLink& link);
    // Stair marks along the straight line of tiles to the target, the height rising (or falling) evenly.
    void PlanStairMarks(int32_t targetLevel, const KW50::TPoint& target);
    bool IsStairwayObstructed() const;
    bool StartHoverClimb(int32_t targetLevel, const KW50::TPoint& target);
    bool StartHoverStep(const KW50::TPoint& next);
    bool CanAffordRemainingPath() const;
    bool StartTeleporterStep(int32_t exitLevel, const KW50::TPoint& exit);

    // --- Turning and the action states of walking ---
    // Starts a turn paid step by step (state 3); false when already facing that way, true (and nothing
    // done) when out of action.
    bool TurnTo(int32_t toFacing) override;
    // Faces the way at once, without cost.
    bool SetFacing(int32_t toFacing) override;
    // States 1 and 2: the animation of the running segment, then the walk.
    void UpdateWalking(float& dt);
    // State 3: one facing step per frame.
    void UpdateTurning(float dt);
    // One facing step from `from` toward `to`, the shorter way round (a half turn goes by -1 from below
    // and by +1 from above).
    static int32_t StepTowardFacing(int32_t from, int32_t to);
    // The action points of one facing step in the present posture.
    int32_t TurnStepCost() const;
    // State 10: kneeling down; state 11: standing up, then on with the walk or the attack.
    void UpdateKneelingDown();
    void UpdateStandingUp();

    // --- Small questions ---
    // Whether the ability text holds the name anywhere, ignoring case.
    bool HasAbility(const KW50::str& name) const;
    bool IsBerserk() const { return panicState == kPanicChoosingTarget || panicState == kPanicAttacking; }
    // The configuration's blood stain of the index; "" outside the list.
    static KW50::str GetBloodStainName(int32_t index);
    // Team code of the unit that caused a wound: 1 the player's, 3 an AI unit of kind 5 or above, 2 any
    // other AI unit, 0 none.
    static int32_t BleedingCauseCode(const ICombatObject* attacker);
    // The spread factor 1 + k / 100 of a damage value, k a whole percentage within the configuration's
    // "DamageRandomChance"; one draw of the battle's generator.
    float DamageSpreadFactor() const;

    // Action names for GetAnimationName.
    static constexpr int32_t kAnimationIdle = 0;
    static constexpr int32_t kAnimationHitReaction = 1;
    static constexpr int32_t kAnimationKneelDown = 2;
    static constexpr int32_t kAnimationStandUp = 3;
    static constexpr int32_t kAnimationThrow = 4;
    static constexpr int32_t kAnimationSingleShot = 5;
    static constexpr int32_t kAnimationBurst = 6;
    static constexpr int32_t kAnimationVault = 7;
    static constexpr int32_t kAnimationHover = 8;
    static constexpr int32_t kAnimationTakeOff = 9;
    static constexpr int32_t kAnimationLanding = 10;
    static constexpr int32_t kAnimationHoverGlow = 11;
    static constexpr int32_t kAnimationCount = 12;

    // --- Sprite sets and playback ---
    // The sprite set of a soldier wearing the armour (empty: none) with the shield and the shown weapon
    // (each may be null): the first of the combined, the weapon's and the armour's own folder whose
    // definition exists, else the last-resort set. Always begins with "units/".
    static KW50::str GetSoldierSpriteSetName(const tWeaponProps* shield, const tWeaponProps* weapon,
                                             const KW50::str& armourName);
    // The shadow set that sits beside a sprite set's weapon folders, or "units/shadow".
    static KW50::str GetShadowSpriteSetName(const KW50::str& spriteSetName);
    // Chooses the weapon to show and switches the unit and shadow sprites to the matching sets.
    void UpdateSpriteSet() override;
    // Plays the animation left pending by PlayCharacterAnimation once it has loaded; true while it is
    // still loading.
    bool PlayPendingAnimation();
    // Plays the glow overlay of the facing, making it on first use; true when it started now.
    bool PlayHoverGlow(int32_t ofFacing, float& dt);
    bool PlayPendingHoverGlow();
    // The drop pod at the character's tile; made once.
    void CreateDropPodSprite();
    // The configuration's zombify animation and sound on the character's tile; the effect is kept in
    // the given reference.
    void PlayZombifyEffect(std::shared_ptr<CTileSprite>& effect);
    // Whether the definition of a hand's item is a shield; a throwable; showable in the sprite set.
    static bool IsShield(const tWeaponProps* props);
    static bool IsThrowable(const tWeaponProps* props);
    static bool IsShowable(const tWeaponProps* props, int32_t rounds);

    // --- Fields ---
    tCharacterStats stats;
    int32_t rank = 0;
    int32_t stunPoints = 0;
    int32_t pendingHeal = 0;
    uint8_t isStunned = 0;
    int32_t morale = 0;
    int32_t moraleBonus = 0;
    int32_t turnCounter = -1;
    uint8_t zombifyOnDeath = 0;
    CInteriorArea* currentInterior = nullptr;
    int32_t bleedingWounds = 0;
    uint8_t bleedingMessageShown = 0;
    int32_t bleedingCause = kTeamNone;
    int32_t returnState = kStateIdle;
    uint8_t pendingDoorOpen = 0;
    uint8_t isKneeling = 0;
    uint8_t besideDoor = 0;
    std::unique_ptr<CArmour> armour;
    uint8_t meleeApproachDone = 0;
    uint8_t attackStarted = 0;
    uint8_t kneelAfterMove = 0;
    uint8_t standingForAttack = 0;
    uint8_t deletePendingWeapon = 0;
    uint8_t waitForAnimation = 0;
    // Owned.
    std::array<IItem*, kSlotCount> handItems{};
    IItem* lastUsedItem = nullptr;
    float actionTimer = 0.0f;
    Soldier* soldier = nullptr;
    uint8_t panickingThisTurn = 0;
    uint8_t panicMessageShown = 0;
    int32_t fleeState = 0;
    int32_t panicState = 0;
    std::vector<tReactionTarget> reactionTargets;
    uint8_t shotPrepared = 0;
    ICombatObject* reactionTarget = nullptr;
    std::array<int32_t, kExperienceCounterCount> experienceCounters{};
    float carriedLoad = 0.0f;
    int32_t pathStopLevel = -1;
    KW50::TPoint pathStopTile;
    int32_t pathStopSteps = 0;
    uint8_t placedOnMap = 1;
    uint8_t pathIsTeleport = 0;
    int32_t killerTeam = kTeamNone;
    std::array<uint8_t, 2> bodyFlags{};
    KW50::TVec2 moveFrom;
    KW50::TVec2 moveTo;
    uint8_t moveFlag = 0;
    int32_t moveSteps = 0;
    std::array<uint8_t, 3> lastLink{tMovementSegment::kUnset, tMovementSegment::kUnset,
                                    tMovementSegment::kUnset};
    float moveTimer = -1.0f;
    float moveDuration = -1.0f;
    std::deque<tMovementSegment> actionQueue;
    int32_t actionQueueValue = 0;
    std::shared_ptr<CTileSprite> shadowSprite;
    std::shared_ptr<CTileSprite> dropPodSprite;
    std::shared_ptr<KW50::TAnimatedSprite> hoverGlow;
    KW50::str pendingAnimation;
    KW50::str pendingShadowAnimation;
    KW50::str hoverGlowName;
    KW50::str pendingHoverGlowName;
    // Owned.
    IItem* preparedItem = nullptr;
    int32_t suppressionPoints = 0;
    std::shared_ptr<CTileSprite> suppressionIcon;
    std::vector<IGameObject*> appliedAreaEffects;
    int32_t killCount = 0;
    uint8_t killedMindController = 0;
    uint8_t loseAPNextTurn = 0;
    uint8_t replacedByTwin = 0;
    uint8_t dreaded = 0;
    uint8_t dreadMessageShown = 0;
    std::map<CInteriorArea*, int32_t> interiorViews;
    // Dead before the battle began (set up so); the objective tooltips leave such units out. Not saved.
    uint8_t deadAtStart = 0;
    uint8_t bodyDestroyed = 0;
    uint8_t bodyWasDestroyed = 0;
    CCorpse* pendingCorpse = nullptr;
    int32_t facingAfterAnimation = -1;
    uint8_t turnCostsAP = 0;
    std::shared_ptr<CTileSprite> deathEffect;
    // No operation makes an alpha zombie: every zombie is the basic form.
    uint8_t zombifyAlpha = 0;
    // The hand whose weapon the sprite set shows (0 or 1), kept between updates.
    int32_t displayedHand = 0;
    // The footstep loop was paused for a turn and resumes when the walk goes on.
    uint8_t footstepsPaused = 0;
    // Action states of kneeling down and standing up.
    static constexpr int32_t kStateKneelingDown = 10;
    static constexpr int32_t kStateStandingUp = 11;
    static constexpr int32_t kStateBusy = 13;
    // Movement segment kinds.
    static constexpr int32_t kSegmentWalk = 0;
    static constexpr int32_t kSegmentVault = 1;
    static constexpr int32_t kSegmentStairs = 2;
    static constexpr int32_t kSegmentHoverClimb = 3;
    static constexpr int32_t kSegmentHoverFlight = 4;
    static constexpr int32_t kSegmentTeleport = 5;
    static constexpr int32_t kSegmentTeleporterPad = 6;
    // Stages of the running segment.
    static constexpr int32_t kSegmentSetUp = 0;
    static constexpr int32_t kSegmentRunning = 1;
    static constexpr int32_t kSegmentFinished = 2;

private:
    // GetChanceToHit's lookups, kept while HoldAimLookups holds them.
    bool AimHeavyAbility();
    bool AimIsHuman();
    // The death by a vehicle's or a character's hand: killer code, kill counts, morale, the fall.
    void FallToKiller(ICombatObject* killer, bool byVehicle);
    // Lays the body item hidden on the character's tile as the pending corpse; deleted when it finds no place.
    void LayHiddenBody(CCorpse* body);
    // Resistance minus mitigation, never below 0.
    int32_t EffectiveResistance(int32_t damageType, int32_t mitigation) const;
    struct tHitResult
    {
        int32_t damage = 0;
        int32_t stun = 0;
    };
    // Damage and stun after the resistance, taken (onlyWhatPasses: only when above 0).
    tHitResult ApplyHit(ICombatObject* attacker, int32_t resistance, int32_t damage, int32_t stun,
                        bool onlyWhatPasses);
    // What follows every hit: the reaction, wound morale, bleeding, armour wear and the numbers.
    void FinishHit(ICombatObject* attacker, const tHitResult& hit, int32_t wear, int32_t damageType);
    void ChangeMoraleByRate(int32_t amount, float humanRate, float alienRate);
    void ShowHitNumbers(int32_t damage, int32_t stun);
    // A one-shot effect tile sprite on the character's tile; nothing for an empty name.
    void ShowTileEffect(const KW50::str& definitionName, int32_t randomOffset, int32_t yOffset);
    void CreateUnitSprite(const KW50::str& spriteSet);
    // The campaign soldier's index in the mission's list; -1 without a soldier or once it is not listed.
    int32_t GetSavedSoldierIndex() const;
    // One hand of the record: a presence byte, then the item's record.
    bool LoadHandItem(SaveFile& file, int32_t slot);
    // The record from the movement segments to the path marks.
    bool LoadMovement(SaveFile& file);
    // The soldier's entries; read only after an index that named one when saved.
    bool LoadUnitEvents(SaveFile& file, int32_t soldierIndex);
    void PlayIdleAnimations();
    // The handlers of states 0, 6 and 7, and 9.
    void UpdateIdle();
    void UpdateDown();
    void UpdateHitReaction();
    // Shows the fallen body once the fall has played; true when it was handed over now.
    bool HandOverBody();
    // The death effect's transformation into a Ravager or a zombie at half its length.
    void UpdateDeathEffect();
    // The approach of a melee attack: a side-step off a shared tile or the walk next to the target; the
    // frame ends with it.
    void ApproachMeleeTarget();
    // Pays the prepared attack and starts the turn toward the target; false when it cannot be paid.
    bool PayAttack();
    // Plays the attack's animation and fires the weapon; state 5.
    void ReleaseAttack(const tWeaponProps& props);
    // The rounds test of an attack: ammunition left, or an AI unit's infinite alien weapon.
    bool HasRounds(const CWeapon& weapon, int32_t needed) const;
    // The checks every attack makes of its target and rounds; false refuses it (the empty sound played).
    bool CheckTargetAndRounds(CWeapon& weapon, ICombatObject* target) const;
    // The reserve check of an attack of the cost; false refuses it.
    bool CheckAttackReserve(int32_t cost, bool checkReserve, bool gameOptionApplies) const;
    // Stores the pending attack and starts it (state 4).
    void StartPendingAttack(IItem* item, int32_t targetLevel, const KW50::TPoint& targetTile,
                            const KW50::TPoint& aimPoint, int32_t setIndex, bool burst, bool quickThrow);
    void SetPendingAttack(IItem* item, int32_t targetLevel, const KW50::TPoint& targetTile,
                          const KW50::TPoint& aimPoint, int32_t setIndex, bool burst, bool quickThrow);
    // Deletes an item of the hands, or marks it for deletion when the running attack uses it.
    void DiscardHandItem(IItem* item);
    // The occupant of the movement-grid cell; null off the grid.
    ICombatObject* GetGridOccupant(int32_t onLevel, const KW50::TPoint& at) const;
    // Takes the hand record's item out of the hand that matches it (hand record 0 is hand 1).
    void ClearHandRecord(int32_t record);
    // The mission-log entry of a reaction step by the observer's kind.
    void LogReaction(const char* action) const;

    // The unit indices of the loaded reaction targets, until AfterLoad resolves them.
    std::vector<int32_t> m_savedReactionTargets;
    // Whether the movement-grid cell on the character's level holds a unit in action that the player may
    // see (an AI unit only where its cell is visible).
    bool CellShowsUnit(int32_t x, int32_t y, bool ignoreSelf) const;
    // Whether the tile counts as explored for the character's side.
    bool IsExploredForSide(int32_t onLevel, const KW50::TPoint& at) const;
    void CrushObjects(const KW50::TRect& tiles, bool grassOnly);
    // Whether a door stands on the character's tile or beside it.
    bool IsBesideDoor() const;
    // The combat window follows the player's character to its level.
    void FollowViewLevel();
    // Turns toward a tile (the facing of the own tile is the present one); true when a turn started.
    bool TurnToward(const KW50::TPoint& target);
    // The idle or hovering animation of the facing with the glow to match.
    void PlayStandingAnimation(float& dt);
    // Whether another unit walks into the tile of the level.
    static bool IsHeadingInto(const ICombatObject& other, int32_t onLevel, const KW50::TPoint& onTile);
    // The action points the walk may spend.
    int32_t WalkableAP() const;
    // Checks the cost plus the turn toward the tile, pays the cost and turns; false when short of points.
    bool PayStep(int32_t checked, int32_t paid, const KW50::TPoint& toward, bool turn);
    // Queues a segment toward a screen point.
    tMovementSegment& QueueSegment(int32_t kind, const KW50::TVec2& target);
    // Moves the pathCursor toward the target at the speed; true on arrival (dt keeps the time left).
    bool MoveToward(const KW50::TVec2& target, float speed, float& dt, bool placeOnMap);
    bool StepHoverSegment(tMovementSegment& segment, float& dt);
    bool StepStairs(float& dt);
    bool StepTeleporterPad(tMovementSegment& segment, float& dt);
    // Seconds of an animation of the unit sprite; 0 when it has none.
    float AnimationLength(const KW50::str& animation) const;
    // Ends the running segment at once.
    void FinishSegment() { actionQueueValue = kSegmentFinished; }
    // Light the sprite as its cell is lit.
    void LightSprite();
    // A sprite of the tile object on the character's tile, the layer counted above the map's highest base
    // layer; null, with a log line, without the map or the definition.
    std::shared_ptr<CTileSprite> CreateMapSprite(const KW50::str& definitionName, int32_t spriteKind,
                                                 int32_t layerAboveBase);
    // The lookups held by HoldAimLookups: -1 while not looked up yet, else 0 or 1.
    bool m_aimLookupsHeld = false;
    int8_t m_heldHeavy = -1;
    int8_t m_heldHuman = -1;
};

} // namespace Skarvelans
