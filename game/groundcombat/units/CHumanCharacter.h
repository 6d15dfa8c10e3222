#pragma once

#include "game/groundcombat/units/ICharacter.h"

#include <cstdint>
#include <functional>

namespace Skarvelans
{

// A soldier of the player's organisation on the battle map, made and driven by the player's side. It adds
// to the character the coloured path preview with its action-point label, the morale its death spreads
// through both sides, the bodies it leaves, the progress it carries back to the campaign soldier after the
// battle, and the hand and throwable choices of the save. Main thread.
class CHumanCharacter : public ICharacter
{
public:
    // The unit kind that leads a soldier's record in a saved battle.
    static constexpr int32_t kSaveKind = 1;

    // The soldier of a new battle, with the character's arguments.
    CHumanCharacter(const tCharacterStats& characterStats, CCombatWindow* window, const KW50::str& spriteSet,
                    const KW50::str& unitName, int32_t unitSide);
    // The empty soldier that a saved battle's record is read into.
    CHumanCharacter(CCombatWindow* window, int32_t unitSide);

    // --- Death ---
    // The character's death, then the player's side is told that it may have lost its leader.
    void KilledByVehicle(ICombatObject* killer) override;
    void KilledByCharacter(ICombatObject* killer) override;
    // The killer and its side feel the kill; comrades within range on any level feel the death.
    void DeathMoraleCharacterKill(ICombatObject* killer) override;
    void DeathMoraleVehicleKill(ICombatObject* killer) override;
    // The fall, then an autosave request in an ironman campaign.
    void UpdateFall() override;
    // Hides the shadow and icon and lays the unconscious body.
    void OnKnockedOut(ICombatObject* attacker) override;
    // The bodies named by the player's side for the worn armour; null when it names none.
    CCorpse* CreateDeadBody() override;
    CCorpse* CreateStunnedBody() override;

    // --- On the battlefield ---
    // The character's walk order, then its preview; nothing while a shot is under way or when out of action.
    void SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                       bool keepReserve) override;
    // The character's tile entry, then an escape tile takes the soldier off the battlefield and, in an
    // alien-base assault, entering the target zone may reveal the map.
    void OnTileEntered() override;
    // Frees the tile, hides the sprites, refreshes the sight around it on a dark map and leaves the
    // interior areas before the unit leaves.
    void LeaveBattlefield() override;
    // The jump pack's hover sounds while it climbs or flies; else the footsteps.
    void UpdateFootstepSound() override;
    // The field of view, then a newly seen alien stops the walk.
    void UpdateVision(int32_t fromLevel, const KW50::TPoint& fromTile) override;

    // --- Morale ---
    // Last turn's panic is forgotten and the preview cleared before the character's turn start; a soldier
    // that has not lost its turn and is still in action then takes the morale steps.
    void OnTurnStart() override;
    // Morale moves within 0..100; the campaign soldier keeps the battle value with the bonus.
    void ChangeMorale(int32_t delta) override;
    // Soldiers dress their own wounds: they do not bleed.
    bool TendsOwnWounds() const override { return true; }

    // --- The path preview ---
    // Markers along the path coloured by what the walk leaves of the action points, and the label of
    // the points left ("?" past unexplored ground).
    void ShowPathPreview(const tPath& shown) override;
    void DiscardPathPreview();
    // The action points of the walk to the tile, without standing up and turning; the turn at the end to
    // face the tile goes to turnAP. INT_MAX when no path reaches the tile.
    int32_t GetPathCost(int32_t targetLevel, const KW50::TPoint& target, int32_t& turnAP) override;

    // --- The active weapon ---
    // The prepared throwable in throw mode, else the item of the active hand slot.
    IItem* GetActiveItem() const;

    // --- After the battle ---
    // Adds the battle's progress counters to the campaign soldier and notes which stats rose and whether
    // the rank changed; nothing without a campaign soldier.
    void ApplyBattleProgress();
    // The debriefing kills a soldier left behind: its body counts as destroyed.
    void KillAtDebriefing();

    // --- Saved battles ---
    // The kind, the character's record, then the active hand slot and the chosen throwable.
    void Save(SaveFile& file) const override;
    // Reads from the character's record on (the kind was read by the player's side) and redraws the
    // preview of a stored path; false, with a log line, when the record is cut short.
    bool Load(SaveFile& file) override;

    // --- Fields ---
    int32_t activeHandSlot = 1;
    uint8_t apImproved = 0;
    uint8_t resilienceImproved = 0;
    uint8_t strengthImproved = 0;
    uint8_t accuracyImproved = 0;
    uint8_t reflexesImproved = 0;
    uint8_t braveryImproved = 0;
    uint8_t promoted = 0;
    int32_t improvedStatCount = 0;
    uint8_t killedAtDebriefing = 0;
    // The soldier last hit an alien leader that the squad brings back alive; the debriefing's salvage sets
    // it and its medals read it. Not saved: it lives only while the debriefing is built.
    uint8_t capturedLeader = 0;
    int32_t selectedThrowable = 0;
    uint8_t throwMode = 0;

private:
    // Walks the path in walking order adding the cost of each step, told to visit after each tile; true
    // once the walk has entered unexplored ground. withTurns adds the turning cost.
    using TStepVisitor = std::function<void(int32_t stepLevel, const KW50::TPoint& step, int32_t cost)>;
    bool PricePath(const tPath& priced, bool withTurns, int32_t& cost, const TStepVisitor& visit) const;
    // The kill's morale for the killer (not a vehicle) and its side, then the death wave.
    void SpreadKillMorale(ICombatObject* killer, bool byVehicle);
    KW50::str WornArmourName() const;
    // A body item of the name for this soldier; null for an empty name.
    CCorpse* MakeBody(const KW50::str& itemName, int32_t stunned);
    // Hands the death morale to the comrades within range.
    void SpreadDeathWave() const;
    // The team change of a kill to every unit of the killer's side (the killer too when includeKiller).
    static void ChangeSideMorale(const ICombatObject& killer, int32_t amount, bool includeKiller);
    // Stops a walk or turn for a newly seen unit: the facing is kept and the points of the step it was
    // turning for come back.
    void StopForSpottedUnit();
};

} // namespace Skarvelans
