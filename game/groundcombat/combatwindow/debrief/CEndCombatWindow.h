#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>
#include <map>

namespace KW50
{
class TMersenneTwister;
} // namespace KW50

namespace Skarvelans
{

class Base;
class CCombatWindow;
class ICombatObject;
class Item;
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
    // Counts the battle's units, fills the result box's labels that exist and stores MissionEndTallies.
    void FillResultBox();
    // Salvages the battlefield for the squad's base and lists what came of it.
    void FillItemsList();
    // Health, healing, medals, the last mission and experience of every soldier, and the soldiers' rows.
    // Defined beside the soldiers' rules.
    void FillSoldiersList();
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
