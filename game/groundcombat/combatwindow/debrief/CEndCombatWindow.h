#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/MultiColumnListItem.h"

#include "engine/foundation/TRect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TMersenneTwister;
} // namespace KW50

namespace Skarvelans
{

class Base;
class CCombatWindow;
class Equipable;
class Game;
class ICharacter;
class ICombatObject;
class IItem;
class Item;
class Weapon;
class ListControl;
class Soldier;

// How many civilians and local forces came through the last debriefing and how many were lost; the terror
// mission's scoring reads the survivors. Written each time a debriefing is built, never saved.
struct MissionEndTallies
{
    int32_t survivingCivilians = 0;
    int32_t civiliansLost = 0;
    int32_t survivingLocalForces = 0;
    int32_t localForcesLost = 0;
};
MissionEndTallies& GetMissionEndTallies();

// The counts of a finished battle that the result box shows.
struct tResultCounts
{
    int32_t aliensKilled = 0;
    int32_t aliensCaptured = 0;
    int32_t aliensRemaining = 0;
    int32_t soldiers = 0;
    int32_t soldiersLost = 0;
    int32_t vehicles = 0;
    int32_t vehiclesLost = 0;
    int32_t survivingCivilians = 0;
    int32_t civiliansLost = 0;
    int32_t survivingLocalForces = 0;
    int32_t localForcesLost = 0;
};

// The rating words of the result box (each the end of a "GC.MissionEnd.Rating." label).
inline constexpr const char* kRatingExcellent = "Excellent";
inline constexpr const char* kRatingGood = "Good";
inline constexpr const char* kRatingBad = "Bad";
inline constexpr const char* kRatingTerrible = "Terrible";
// The share of aliens killed or captured, of the squad lost, and of civilians and local forces who
// survived, rated; none at all rates as Terrible, Excellent and Excellent.
const char* RateAliensKilled(int32_t beaten, int32_t all);
const char* RateUnitsLost(int32_t lost, int32_t all);
const char* RateSurvivors(int32_t surviving, int32_t all);

// One name's share of what the squad brought back: the pieces (for ammunition the whole clips once
// delivered), what the base did with them, and the rounds gathered of ammunition.
struct tSalvageEntry
{
    const Item* item = nullptr;
    int32_t count = 0;
    int32_t kept = 0;
    int32_t toResearch = 0;
    int32_t sold = 0;
    int32_t discarded = 0;
    int32_t rounds = 0;
    int32_t clipSize = 0;
};
// Ordered by name: the debriefing's rows follow this order.
using TSalvageTally = std::map<KW50::str, tSalvageEntry>;

// The shared x of the items list's count column: -1 until a research row's leader or the first count
// above 1 sets it; the list's fill resets it.
int32_t& GetSharedCountColumn();
// The weapon of the rules tables that takes the ammunition (the first in table order): its clip size and
// damage type are the ammunition's. Null when none does.
const Weapon* FindAmmoByAmmoName(const KW50::str& ammoName);
// The string-table text of the item's destroy label; "#####" without an item.
KW50::str GetLocalizedDestroyText(const Item* item);

// The debriefing at the end of a battle, a modal dialog that "scripts/combatdebrief.lua" builds. Built, it
// settles the battle's outcome for the campaign: the units left on the field, the result box with its
// counts and ratings, the salvage delivered to the squad's base, and the soldiers' health, medals and
// experience. The campaign changes are made whatever children the script gave it; the children present
// show them. Destroyed, it hands the result to the ground-combat controller.
class CEndCombatWindow : public GSDialog
{
public:
    static constexpr const char* kTypeName = "EndCombat";
    static constexpr const char* kScript = "scripts/combatdebrief.lua";

    CEndCombatWindow();
    ~CEndCombatWindow() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Runs its update every 16 ms and takes the keyboard focus of its layer.
    void Init(KW50::TWindowStyle& style) override;
    // The whole debriefing: status, the units left on the field, result box, items, soldiers, vehicles'
    // mission counts and, after a won base defence, the damaged buildings.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Redraws every frame.
    bool Update() override;
    // Clicks stop here; keys go on.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // --- Steps of the debriefing ---
    // Soldiers and vehicles that stay behind when the mission was not won (or was abandoned) are lost.
    void MarkUnitsLostInField();
    // Counts the battle's units by side and fate.
    tResultCounts CountResults() const;
    // Counts the battle's units, fills the result box's labels that exist and stores MissionEndTallies.
    void FillResultBox();
    // Salvages the battlefield for the squad's base and lists what came of it.
    void FillItemsList();
    // Health, healing, medals, the last mission and experience of every soldier, and the soldiers' rows.
    // Defined beside the soldiers' rules.
    void FillSoldiersList();
    // --- Salvage ---
    // The region of the map salvaged: the whole map after a clean win, else the landing zone (its last
    // column and row included), else the whole map when it has none. Right and bottom excluded.
    KW50::TRect GetSalvageRegion() const;
    // Tallies the ground in the region and the soldiers' gear, delivers everything to the squad's base
    // and fills the three lists (sent to research, materials, alien items). Nothing without a base.
    void RecoverBattlefieldItems(TSalvageTally& research, TSalvageTally& materials, TSalvageTally& alienItems,
                                 const KW50::TRect& region);
    void ScanGroundSalvage(const KW50::TRect& region, TSalvageTally& own, TSalvageTally& alien,
                           TSalvageTally& materials);
    void TallyGroundItem(const Game& game, IItem& item, TSalvageTally& own, TSalvageTally& alien);
    // Every soldier's hands and packs: the missing lose everything, alien and exotic gear is taken off.
    void TallySoldiersGear(TSalvageTally& own, TSalvageTally& alien);
    void TallyHand(ICharacter& unit, std::shared_ptr<Equipable>& hand, int32_t slot, TSalvageTally& own,
                   TSalvageTally& alien);
    // One carried item; true when it leaves the soldier.
    bool TallyCarried(Equipable& definition, TSalvageTally& own, TSalvageTally& alien);
    void CountEquippedItem(TSalvageTally& own, Equipable& definition, TSalvageTally& alien);
    void CountExoticEquippedItem(const Equipable& definition, TSalvageTally& own);
    // A captive leader marks the human unit that last knocked it out.
    void NoteLeaderCaptor(ICombatObject* captive);

    // Every vehicle of the squad with a campaign record counts one more mission.
    void CountVehicleMissions();
    // A won base defence records how much of each building was destroyed.
    void RecordBuildingDamage();

    // --- Rows ---
    // One row of the items list; an empty name adds a spacer. The row count grows either way.
    void AddItemRow(const KW50::str& name, const KW50::str& value, int32_t count, bool valueIsGood,
                    bool researchRow);
    // One row of the soldiers list.
    void AddSoldierRow(int32_t index, Soldier* soldier, const KW50::str& killsText, const KW50::str& woundText,
                       const KW50::str& statsText, int32_t newMedals, bool promoted);

    // --- The outcome, read from the battle ---
    bool MissionWon() const;
    bool MissionAborted() const;
    int32_t TilesetIndex() const;
    // The squad's base (by the name of the mission's craft); null without one.
    static Base* FindSquadBase();
    // The battle's generator; null without a battle.
    static KW50::TMersenneTwister* GetBattleRandom();

    // The lists the script gave ("itemslist", "soldierslist"), null when absent or not lists.
    ListControl* itemsList = nullptr;
    ListControl* soldiersList = nullptr;
    int32_t itemRowCount = 0;
};

// The debriefing's row classes: they only differ from their base by what they are called.
class SellItem : public MultiColumnListItem
{
public:
    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The texts of an item row inside the list's columns.
    void Build(const KW50::str& name, const KW50::str& value, int32_t count, bool valueIsGood, bool researchRow);
};

class SoldierItem : public MultiColumnListItem
{
public:
    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The pictures and texts of a soldier's row.
    void Build(Soldier* soldier, const KW50::str& killsText, const KW50::str& woundText,
               const KW50::str& statsText, int32_t newMedals, bool promoted);
};

} // namespace Skarvelans
