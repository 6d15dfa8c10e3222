#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
struct TDrawSpec;
}

namespace Skarvelans
{

class AITurn;
class CAICharacter;
class CCombatWindow;
class ICharacter;
class ICombatObject;
struct tCharacterStats;
class SaveFile;

// How an AI unit moves, from its unit properties.
struct tAIMovementProperties
{
    uint8_t hovering = 0;
};

// The AI side of a battle: the roster of every unit the computer moves (aliens, civilians, friendly
// soldiers, the doubles of mind-controlled soldiers and AI vehicles) in acting order, the driver of the
// alien turn, and the side's record in a saved battle. One exists per battle, made with the combat window.
//
// The roster owns its units: a unit taken out of it, and every unit left when the side is destroyed, is
// deleted. Units join and leave through requests that the next Update applies, so that the roster may be
// walked while a unit asks for a change. The operations that test doubles replace are virtual.
class CAIControl : public Singleton<CAIControl>
{
public:
    // The side of the window's battle, with its unit tables read from the AI configuration.
    explicit CAIControl(CCombatWindow* window);
    virtual ~CAIControl();

    // AI roles: the aliens' own, those of units that are neither side's enemy, and the role of a name the
    // AI does not know.
    static constexpr int32_t kRoleDefensive = 0;
    static constexpr int32_t kRoleCommand = 1;
    static constexpr int32_t kRolePassive = 2;
    static constexpr int32_t kRoleAggressive = 3;
    static constexpr int32_t kRoleGuard = 4;
    static constexpr int32_t kRoleCivilian = 5;
    static constexpr int32_t kRoleFriendly = 6;
    static constexpr int32_t kRoleOther = 7;

    // --- Roster changes ---
    // Asks for the unit to join the roster at the next Update (once, however often it is asked).
    void AddAICharacter(ICombatObject* unit);
    // Asks for the unit to leave the roster at the next Update, which deletes it (once, however often it
    // is asked). A unit still waiting to join is taken off the waiting list and deleted at once instead.
    void RemoveAICharacter(ICombatObject* unit);
    // Appends the unit to the roster and to its characters or vehicles list; nothing when it is there.
    void AddAICharacterInternal(ICombatObject* unit);
    // Takes the unit out of the roster and its list, makes the knowledge store forget it and deletes it;
    // the turn driver's index moves back when the unit stood at or before it. Nothing for a unit that is
    // not in the roster.
    void RemoveAICharacterInternal(ICombatObject* unit);
    // The units made or asked for since the last call join the roster, in the order they were asked for.
    virtual void ProcessPendingAdditions();
    // Takes a unit made since the last ProcessPendingAdditions back out and deletes it (the battle set-up
    // found no tile for it); nothing for a unit that is not waiting to join.
    virtual void RemovePendingUnit(CAICharacter* unit);

    // --- Each frame and the turns ---
    // Once a frame with the frame time in seconds: unless reaction fire is under way, the alien turn takes
    // its step and waiting roster changes are applied; then every roster unit updates.
    void Update(float dt);
    // Whether the window shows reaction fire: the alien turn and the roster changes wait meanwhile.
    bool IsReactionFireInProgress() const;
    // The alien side's turn begins (after the turn driver's Begin): unless the configuration keeps sight
    // as in the original rules, what the aliens saw is forgotten; then every roster unit starts its turn,
    // unless the battle is still loading.
    void OnAlienTurnStart();
    // Clears the map's visibility flags 4 to 9 of every cell and the side-visibility marks of every
    // sub-tile of the vision grid.
    void ClearSightMemory();
    // Every unit of the roster starts with its full morale.
    virtual void ResetUnitsMorale();
    // The characters' floating texts, drawn after the map as the player's side draws its own; the map
    // draws the units' sprites itself. Vehicles are not drawn here.
    void DrawCharacterSprites(const KW50::TDrawSpec& spec) const;

    // --- Queries ---
    // The first unit of the roster whose sprite is anchored on the tile of the level; null when none is.
    ICombatObject* FindUnitAtTile(int32_t level, const KW50::TPoint& tile) const;
    // Whether the unit hovers, from its unit properties ("Hovering"); units without properties walk.
    virtual tAIMovementProperties GetMovementProperties(const ICombatObject& unit) const;
    // The role of an AI unit; kRoleOther for a unit that is no AI character.
    virtual int32_t GetAIRole(const ICombatObject& unit) const;
    // The properties of a race (or vehicle type) by name; null when there are none.
    virtual const AIRaceProps* GetAIRaceProps(const KW50::str& race) const;
    // A unit of the battle fell (died or was knocked out): its faction's knowledge notes it.
    virtual void RecordUnitFall(ICombatObject* unit);
    // The properties of the unit's race and rank; null when it has none.
    virtual const AIUnitProps* GetAIUnitProps(const ICombatObject& unit) const;
    // The properties of a race and rank by name (either case); null when the table has none.
    virtual const AIUnitProps* GetAIUnitProps(const KW50::str& race, const KW50::str& rank) const;
    // The values of the psionic power "Dread".
    virtual const AIDreadPower& GetDreadPower() const;
    // The alien the player asked to see flashes in the colour for the seconds.
    virtual void HighlightSpotted(ICombatObject& unit, const KW50::TColor& colour, float seconds);
    // Reads the psionic powers' table; later calls keep the first reading.
    virtual void LoadPsionicPowers();

    // --- The roster's new units (the battle set-up makes them on the loader thread) ---
    // An alien of the race and rank carrying the weapon (its picture follows from the three); it joins the
    // roster at the next ProcessPendingAdditions or Update. Null when it cannot be made.
    virtual CAICharacter* CreateAIUnit(const KW50::str& name, int32_t role, const KW50::str& rank,
                                       const KW50::str& race, const KW50::str& weaponName,
                                       const tCharacterStats& stats);
    // A civilian, and a friendly soldier of the type; as CreateAIUnit.
    virtual CAICharacter* CreateCivilian(const KW50::str& name, int32_t role, const KW50::str& rank,
                                         const KW50::str& race, const KW50::str& typeName,
                                         const tCharacterStats& stats);
    virtual CAICharacter* CreateFriendlyAIUnit(const KW50::str& name, int32_t role, const KW50::str& rank,
                                               const KW50::str& race, const KW50::str& typeName,
                                               const tCharacterStats& stats);

    // --- The proxy of a mind-controlled soldier ---
    // The AI unit that acts for the soldier while the controller holds it: it looks as the soldier's own
    // rules choose for its hand items and armour, takes the soldier's place, hands and condition, and joins
    // the roster at the next ProcessPendingAdditions or Update. Null when it cannot be made.
    virtual CAICharacter* CreateMindControlledUnit(ICharacter& soldier, int32_t role, const tCharacterStats& stats,
                                                   CAICharacter& controller);

    // --- Saved battles ---
    // The side's record in a saved battle: the unit count, each unit's record in roster order, and the
    // roster index of the active unit (-1 for none).
    virtual void Save(SaveFile& file) const;
    // Reads the record into a freshly made side; false, with a log line, when it is cut short or damaged.
    virtual bool Load(SaveFile& file);
    // Once both sides and the battlefield objects are back: each unit re-links its saved indices.
    virtual void AfterLoad();

    CCombatWindow* combatWindow = nullptr;
    // The driver of the alien turn; it is the AITurn instance while the side lives.
    std::unique_ptr<AITurn> turn;
    // Every AI unit in acting order (owned), and the roster's characters and vehicles among them.
    std::vector<ICombatObject*> units;
    std::vector<ICharacter*> characters;
    std::vector<ICombatObject*> vehicles;
    // The unit a saved battle names as acting; only a load sets it.
    ICombatObject* activeUnit = nullptr;
    // Units asked to leave and to join the roster, applied by Update in that order.
    std::vector<ICombatObject*> pendingRemovals;
    std::vector<ICombatObject*> pendingAdditions;
    // The unit and race properties of the AI configuration and the psionic powers.
    AIPropsTables tables;

protected:
    // A side without a window or tables, for test doubles that answer the table queries themselves.
    CAIControl();

private:
    // A new unit of the battle with the spectre, asked to join the roster.
    CAICharacter* JoinNewUnit(const KW50::str& spectre, const KW50::str& name, int32_t role, const KW50::str& rank,
                              const KW50::str& race, const tCharacterStats& stats);
};

} // namespace Skarvelans
