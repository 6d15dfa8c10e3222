#pragma once

#include "engine/foundation/FormatString.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/units/CArmourBase.h"
#include "game/groundcombat/units/ICharacter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Skarvelans
{

struct AIRaceProps;
struct AIUnitProps;

// A tile of a level that the AI aims a unit at; level -1 for none.
struct tAITile
{
    int32_t level = -1;
    KW50::TPoint tile{-1, -1};
    bool operator==(const tAITile& other) const = default;
};

// The character the AI side plays: every alien, civilian and friendly soldier of the AI. Its body, armour,
// sounds and sight come from the AI tables by its race and rank instead of a soldier record, its role
// makes it an alien, a civilian or a friendly soldier, and its look is a unit spectre chosen from its
// race, rank and the weapon in hand. Made by the AI controller (or empty, for a saved battle), on the
// battle loader thread for a new battle; used on the main thread.
class CAICharacter : public ICharacter
{
public:
    // Races the unit itself tells apart; compared exactly.
    static constexpr const char* kRaceHuman = "Human";
    static constexpr const char* kRaceMechanoid = "Mechanoid";
    static constexpr const char* kRaceRavager = "Ravager";
    // The commanding race: the only one that mind-controls, and the source of dread.
    static constexpr const char* kRaceHierarch = "Hierarch";
    // The footstep variants of the configuration's footstep sets that a race walks with; the unit keeps its
    // variant in loopCueSpare.
    static constexpr int32_t kFootstepsPowerArmour = 1;
    static constexpr int32_t kFootstepsAlien = 3;
    static constexpr int32_t kFootstepsRavager = 4;
    // The lists of carried items EquipCarriedItem and GetCarriedListIndex name.
    static constexpr int32_t kBeltList = 0;
    static constexpr int32_t kBackpackList = 1;
    // The spectre every chain ends with: the organisation's plain soldier.
    static constexpr const char* kLastResortSpectre = "units/skarvelan/none/soldier";
    static constexpr const char* kCivilianFallbackSpectre = "units/civilian/none/soldier";
    static constexpr const char* kFriendlyFallbackSpectre = "units/friendlyaitroops/none/soldier";

    // The character's own constructors stay for the test doubles of the AI side.
    using ICharacter::ICharacter;
    // The unit of a new battle: on the AI side with the spectre (kept for civilians and friendly soldiers),
    // footsteps by race, tinted when it wears the organisation's soldier spectre, hidden until the battle
    // set-up shows it, with the armour of its race and rank and a drawn key-prop aggressor mark.
    CAICharacter(CCombatWindow* window, const KW50::str& spectre, const KW50::str& unitName, int32_t unitRole,
                 const KW50::str& rank, const KW50::str& race, const tCharacterStats& characterStats);
    // The empty unit that a saved battle's record is read into: role "unknown", no race, no armour.
    explicit CAICharacter(CCombatWindow* window);
    // Deletes the carried items.
    ~CAICharacter() override;

    // --- Its place in the AI's tables ---
    // The properties of its race and rank; null when the tables have none.
    const AIUnitProps* GetUnitAIProps() const;
    const AIRaceProps* GetRaceAIProps() const;
    // The spectre of an alien of the race and rank holding the weapon (blanks removed, "none" for no
    // weapon): the first of the weapon's, the rank's and the aliens' plain spectre whose definition exists,
    // else the organisation's plain soldier.
    static KW50::str FindSpectrePath(const KW50::str& race, const KW50::str& rank, const KW50::str& weapon);
    // A civilian's spectre: one of the folders under "units/civilian/" + the battle's tileset, drawn with the
    // battle's generator among those that hold a spectre; "" when none does.
    static KW50::str FindCivilianSpectrePath(CCombatWindow& window);
    // A friendly soldier's spectre: its type's folder under "units/friendlyaitroops/" + the tileset, else
    // that folder's "none", else the organisation's plain soldier.
    static KW50::str FindFriendlySpectrePath(const KW50::str& tileset, const KW50::str& typeName);
    // Forgets the civilian folders read so far (the next civilian reads them again); for tests that change
    // the files between battles of the same tileset.
    static void ForgetCivilianFolders();

    // --- Look and sounds ---
    void SetFootstepsByRace();
    // Draws whether the unit goes for the key props, with its rank's chance.
    void RollKeyPropAggressor();
    // Shows or hides the sprites to the player (an out-of-action unit keeps them as they are). Virtual: the
    // tests' AI units count the calls.
    virtual void ShowToPlayer(bool visible);
    // The configuration's spotted-alien tint for its delay.
    void HighlightAsSpotted();

    // --- Carried items ---
    // Takes the item out of the list (kBeltList or kBackpackList) into hand slot 1; what slot 1 held, and a
    // slot-0 item that cannot stay beside a two-handed weapon, go into that list. Nothing when the item is
    // not in the list.
    void EquipCarriedItem(IItem* item, int32_t listIndex);
    // kBackpackList when the backpack holds the item, else kBeltList.
    int32_t GetCarriedListIndex(const IItem* item) const;

    // --- The precondition cache ---
    // The answers are kept while the unit stays on its tile and level with the same action points: a
    // false answer stays false until then. The caller hands in the evaluation to run when one is due.
    void RefreshPreconditionCache();
    bool CachedEnemyVisible(const std::function<bool()>& canAttackNow);
    bool CachedPsionicTarget(const std::function<bool()>& findPsionicTarget);
    bool CachedRunRandom(const std::function<tAITile()>& chooseRunTarget);

    // --- Psionic powers ---
    // The ability bits under which a use is noted in the AI's knowledge.
    static constexpr int32_t kAbilityFear = 1;
    static constexpr int32_t kAbilityHallucination = 2;
    static constexpr int32_t kAbilityLocateEnemies = 4;
    static constexpr int32_t kAbilityParalyse = 8;
    static constexpr int32_t kAbilityMindControl = 16;
    static constexpr int32_t kAbilityBezerk = 64;
    // Each power first notes its use in the AI's knowledge and pays its action points (keeping the
    // reserve); a contest of the unit's psionic strength against the target's morale, which the target's
    // armour may absorb, then decides whether it works. A refused, failed or absorbed attempt keeps the
    // points spent. Fear lowers morale, Paralyse takes the target's turn, Bezerk drives it berserk at its
    // next turn start, MindControl hands a soldier to an AI proxy; Fear and Bezerk only work on characters
    // of the player's side, MindControl on one in action while this unit holds nobody.
    void PsiFear(ICombatObject* target);
    void PsiParalyse(ICombatObject* target);
    void PsiBezerk(ICombatObject* target);
    void PsiMindControl(ICombatObject* target);
    // A twin of this unit stands up on a free neighbour tile; one of the two, chosen by a coin, is an
    // illusion. Works only once per turn of a pair and with psionic power.
    void PsiHallucination();
    // Starts the AI side's sweep that may show the player's units to the aliens.
    void PsiLocateEnemies();
    // The one-shot "main" animation of the effect definition on the tile, just above this unit's picture,
    // then the sound cue; a missing definition only skips the animation.
    void PlayPsionicEffect(const KW50::str& animName, const KW50::str& soundName, int32_t onLevel,
                           const KW50::TPoint& onTile);
    // The free neighbour tiles in the order a twin takes them: east, south-east, south, south-west, west,
    // north-west, north, north-east (x grows eastwards, y southwards).
    static constexpr int32_t kNeighbourCount = 8;
    static const std::array<KW50::TPoint, kNeighbourCount> kTwinNeighbours;
    // The neighbour tiles a unit of this size may stand on now, in the order of kTwinNeighbours.
    std::vector<KW50::TPoint> FindTwinTiles() const;
    // The unit a Hallucination is aimed at: of the player's units and then the civilian and friendly AI
    // units, in list order, the nearest by tiles, where a nearer one replaces the chosen one only when it
    // is no more levels apart, and one as near replaces it when it is fewer levels apart. Null for none.
    ICombatObject* ChooseHallucinationTarget() const;

    // Whether the character is the AI proxy of a mind-controlled soldier; only that proxy says yes.
    // Virtual: the proxy's class and the tests answer it.
    virtual bool IsMindControlProxy() const { return false; }
    bool HoldsMindControl() const override { return mindControlProxy != nullptr; }

    // --- Unit operations as an AI character answers them ---
    void Update(float dt) override;
    void OnTurnStart() override;
    bool IsHuman() const override;
    // AI units show no path.
    void ShowPathPreview(const tPath&) override {}
    // The race's sight range; without race properties the configuration's default.
    int32_t GetSightRange() const override;
    void UpdateSpriteSet() override;
    // Robotic units stay at full morale; others move within 0..100.
    void ChangeMorale(int32_t delta) override;
    // The hand items, then the weapons of the belt and the backpack.
    std::vector<IItem*> CollectItems() const override;
    // The unit's own armour values; the character's resistance against a weapon reads them too.
    int32_t GetResistance(int32_t damageType) const override;
    void DegradeArmour(int32_t amount, int32_t damageType) override;
    // The race's moving or jump-pack sound; the ground's footsteps when the race has neither.
    void UpdateFootstepSound() override;
    KW50::str GetTypeName() const override { return raceName; }
    // Civilians and friendly soldiers see as their role; every other role as the aliens.
    int32_t GetSideValue() const override;

    // --- Hits, knock-out and death ---
    // The character's hit, then the aliens learn who attacked: this unit saw the attacker where it stands
    // and asks its side to attack it; the cursor's tile information is refreshed.
    void OnProjectileHit(ICombatObject* attacker, const tWeaponProps* weapon, int32_t ammoIndex, int32_t damage,
                         int32_t stun) override;
    void OnExplosionHit(ICombatObject* attacker, const IHitExplodedInfo& info, int32_t damage,
                        int32_t stun) override;
    void OnDirectDamage(ICombatObject* attacker, int32_t damageType, int32_t damage, int32_t stun,
                        int32_t mitigation) override;
    // An illusion does not die: it plays its death sound and its partner takes it off the map at its next
    // update. Any other unit dies as a character, then its race's death explosion goes off; a kill by a
    // character in an alien-base assault checks whether the command room is cleared.
    void KilledByVehicle(ICombatObject* killer) override;
    void KilledByCharacter(ICombatObject* killer) override;
    // The morale the death spreads: a civilian's or friendly soldier's death costs the player's side its
    // civilian loss first; an alien's costs its own side; then the killer (not for a vehicle) and the
    // killer's side take the modifier of who killed whom. Virtual: the AI's vehicle and the mind-control
    // proxy answer them their own way.
    void DeathMoraleVehicleKill(ICombatObject* killer) override;
    void DeathMoraleCharacterKill(ICombatObject* killer) override;
    // The fall, then the alien alerts, the final mission's end on a leader's fall, the end of its illusion
    // and the release of a soldier it holds under mind control.
    void UpdateFall() override;
    // Off its tiles with the stunned body on its tile; a human attacker is remembered. Nothing for an
    // illusion.
    void OnKnockedOut(ICombatObject* attacker) override;
    // The belt and backpack go on the ground (none where nothing can lie), then both lists are empty.
    void DropCarriedEquipment() override;
    // One of the configuration's alien blood stains on the floor under the unit; humans bleed as soldiers.
    void PlaceBloodStain() override;
    // The rank's body items; null without unit properties or a body name.
    CCorpse* CreateDeadBody() override;
    CCorpse* CreateStunnedBody() override;
    // The race's sounds, else the character's.
    void PlayDeathSound() override;
    void PlayInjurySound() override;
    // The rank's blood sprite (when it has unit properties), else the character's.
    KW50::str GetBloodSpriteName() const override;
    // The race's remains, "" without race properties.
    KW50::str GetGibbedSpectreName() const override;
    // The blast of the race's death explosion weapon at the unit's tile; nothing without such a weapon or
    // without its ammunition.
    void DoDeathExplosion();
    // An illusion leaves the map: alerts, tiles, listeners, sprites and interior view. The roster deletes it.
    void RemoveFromMap();
    // The unit starts the battle dead where it stands: its death pose, its items on the ground, its blood,
    // the sight refresh of its side and its body. For the battle set-up, after the position is set.
    void PlaceDead();
    // A mind-control proxy gives its soldier back and leaves the roster; nothing for any other unit.
    virtual void Release() {}

    // --- Saved battles ---
    // The class tag (2 for a mind-control proxy, else 1), the character's record, then the unit's own.
    void Save(SaveFile& file) const override;
    // Reads the record after its class tag; false, with a log line, when it is cut short or damaged.
    bool Load(SaveFile& file) override;
    // Resolves the partner and proxy indices and draws the key-prop aggressor mark again.
    void AfterLoad() override;
    // Saves from this version on carry the belt and backpack.
    static constexpr int32_t kCarriedItemsSaveVersion = 53;

    // --- Fields ---
    // Owned: carried items that are not in a hand.
    std::vector<IItem*> beltItems;
    std::vector<IItem*> backpackItems;
    int32_t role = kRoleUnknown;
    KW50::str rankName;
    KW50::str raceName;
    bool keyPropAggressor = false;
    bool placedDead = false;
    // The last human unit (not a vehicle) that knocked this unit out.
    ICombatObject* lastHumanAttacker = nullptr;
    // Kept only for civilians and friendly soldiers.
    KW50::str spectrePath;
    bool isHallucination = false;
    CAICharacter* hallucinationPartner = nullptr;
    bool removePartnerPending = false;
    bool illusionThisTurn = false;
    // The proxy of the soldier this alien holds under mind control.
    CAICharacter* mindControlProxy = nullptr;
    tAITile homeTile;
    // Kinetic, energy, chemical, incendiary.
    tResistance armourValues{};
    float highlightTimeLeft = 0.0f;

private:
    // The role of a unit built for loading.
    static constexpr int32_t kRoleUnknown = 7;

    // --- Hits and death (their helpers) ---
    // The attacker of a hit becomes a sighting and an attack request of this unit's side; the cursor's tile
    // shows the hit.
    void LearnFromHit(ICombatObject* attacker);
    // An illusion with a partner vanishes at the partner's next update in place of dying: true when it did.
    bool DissolveIllusion();
    void SpreadDeathMorale(ICombatObject* killer, bool byCharacter);
    // Whether the main sprite plays (or waits to play) the death of its facing.
    bool IsDeathAnimationShown() const;

    // --- Psionic powers ---
    // Notes the use of the ability in the AI's knowledge of this unit's side.
    void RecordPsionicUse(int32_t ability);
    // The contest of this unit's psionic strength (scaled by the power's factor) against the target's
    // morale and bonus, plus one for every whole tile beyond the range; true when the power takes effect.
    // Without unit properties nothing takes effect; armour that absorbs the attack loses its points.
    bool WinsPsionicContest(ICombatObject& target, int32_t range, float strengthModifier);
    // The camera goes to the target when the player's side sees its cell.
    void ShowPsionicTarget(const ICombatObject& target) const;
    // The power's message about the target.
    void ShowPsionicMessage(const char* label, const ICombatObject& target, float duration,
                            bool refreshButtons) const;
    // The soldier leaves the map and an AI proxy made by the AI side takes its place; without a proxy the
    // soldier stays where it is.
    void TakeOverSoldier(ICharacter& soldier, float messageDuration);
    // The twin with copies of this unit's items on one of the free tiles, and which of the pair is the
    // illusion; nothing when the AI side makes no unit.
    void MakeTwin(const std::vector<KW50::TPoint>& freeTiles);

    // The place and action points at the last cache refresh; the refresh is due when they changed.
    bool PreconditionCacheIsStale() const;
    // Shows the spectre and its shadow on the sprites.
    void ApplySpectre(const KW50::str& path);
    // The weapon of the hands the sprite shows, blanks removed; "none" when no hand item is usable.
    KW50::str ChooseShownWeapon();
    // The battle map's light at the unit's cell; 1 without a map.
    float CellBrightness() const;

    int32_t m_cacheLevel = -1;
    KW50::TPoint m_cacheTile{-1, -1};
    int32_t m_cacheAP = -1;
    tAITile m_lastRunTarget;
    bool m_enemyVisibleOpen = false;
    bool m_psionicTargetOpen = false;
    bool m_runTargetOpen = false;
    // The unit indices read from a saved battle until AfterLoad resolves them.
    int32_t m_savedPartnerIndex = -1;
    int32_t m_savedProxyIndex = -1;
};

// Formats the pattern with the texts (placeholders take them in order, a numbered one the one it names)
// into result.
template <typename... Args>
void AssignFormatted(KW50::str& result, const KW50::str& pattern, const Args&... args)
{
    result = KW50::FormatString(pattern, args...);
}

// A new item like the item for an illusory twin: clips and rocket clips with the name and factor, weapons,
// grenades and charges of the same name, ammunition and rounds; null for any other kind or no item.
IItem* CloneItemForIllusion(const IItem* item);

// The element of the list at the index; "" for an index outside it.
KW50::str GetStringAt(const std::vector<KW50::str>& list, int32_t index);

} // namespace Skarvelans
