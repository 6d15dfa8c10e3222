#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/DeadSoldierInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Skarvelans
{

class Base;
class BuildingTech;
class Loadout;
class Manufacture;
class Research;
class SaveFile;
struct EquipmentSet;

// The player's organisation: its funds, bases and standing with its backers. For now it carries what the
// campaign object reads and calls; the strategic model adds the bases, staff, projects and accounts.
// It listens to the flights of its aircraft.
class Corporation : public FlightControl::FlightListener
{
public:
    // An encyclopedia entry the organisation knows.
    struct Knowledge
    {
        KW50::str category;
        KW50::str name;
        KW50::str displayName;
        KW50::str image;
        KW50::str description;
        KW50::str interface;

        bool operator==(const Knowledge& other) const = default;
    };

    static constexpr char kFirstObjective[] = "Objectives.Objective0";

    Corporation();
    ~Corporation() override;
    Corporation(const Corporation&) = delete;
    Corporation& operator=(const Corporation&) = delete;

    // Sets up the organisation of a new campaign once the configuration and the rules tables are read:
    // the starting funds, copies of the building types available from the start and of the campaign's
    // loadouts.
    void InitFromTables(int32_t startingMoney,
                        const std::vector<std::shared_ptr<BuildingTech>>& buildingTypes,
                        const std::vector<Loadout>& campaignLoadouts);
    // The per-tick update, with the game minutes of this tick (the clock's date is still the old one).
    void Update(float minutes);
    // The organisation's part of a month change, after the funding report.
    void MonthlyUpdate();
    // Shows the items won in air combat since the last report, and forgets them.
    void ReportAirCombatSpoils();
    // Empties what the organisation keeps per campaign, when the campaign's tables are cleared at shutdown.
    // The bases' vehicles let go of their pictures here, while the renderer still exists.
    void Clear();

    // Founds a base at the map point and pays for it; the first one of a new campaign is laid out and
    // staffed as the starting base, with its squad, and starts the first research.
    Base* BuildBase(const KW50::TPoint& location, const KW50::str& name, const KW50::str& region = KW50::str());
    // No base has that name, compared without regard to case.
    bool IsBaseNameFree(const KW50::str& name) const;
    // The base of that name (exact), or null.
    Base* FindBase(const KW50::str& name) const;
    // What the bases cost a month together (each base's monthly cost), held within the int range.
    int32_t GetMonthlyUpkeep() const;
    // The base nearest to the point among those closer than the radius, or null.
    Base* FindBaseNear(const KW50::TPoint& point, float radius) const;
    // The base gives up its contents and is deleted.
    void DestroyBase(Base* base);
    int32_t GetTotalRunningCost() const;

    // Lookups among what the organisation has unlocked (exact names).
    Research* FindResearch(const KW50::str& name) const;
    Manufacture* FindManufacture(const KW50::str& name) const;
    bool IsItemInProduction(const KW50::str& item) const;
    void LockResearch(const KW50::str& name);
    bool IsResearchLocked(const KW50::str& name) const;
    void UnlockItem(const KW50::str& name);
    void DisableItem(const KW50::str& name);
    // Takes the type unless one of the same name is there already.
    void UnlockBuilding(const std::shared_ptr<BuildingTech>& type);
    const Knowledge* FindKnowledge(const KW50::str& name) const;
    int32_t FindKnowledgeIndex(const Knowledge& entry) const;
    // The index of the first project in the list with the same definition, -1 when none.
    template <typename Project>
    static int32_t IndexOfSameProject(const Project* project, const std::vector<Project*>& list)
    {
        for (size_t index = 0; index < list.size(); ++index)
        {
            if (list[index] == project)
                return static_cast<int32_t>(index);
        }
        return -1;
    }
    // How many of the three advanced weapon topics the organisation knows.
    int32_t CountAdvancedWeaponResearches() const;

    // Notices of building types, researches and manufactures unlocked since they were last taken; the
    // window that lists new researches clears their flags itself.
    bool HasPendingBuildingNotices() const;
    bool HasPendingResearchNotices() const;
    void TakeBuildingNotices(std::vector<KW50::str>& names);
    bool HasPendingUnlockNotices() const;
    void TakeUnlockNotices(std::vector<KW50::str>& names);
    // One unit of the item (when the campaign has it) goes to the first base's stores and is counted in
    // airCombatSpoils under its string-table text.
    void AddAirCombatSpoil(const KW50::str& name);

    // The flights' events of the organisation's aircraft. Low on fuel, a flight goes home; at its target it
    // engages a UFO or asks for a ground combat; at the end of its route it attacks a terror site or an
    // alien base, lands at a base after a transfer, or circles the point; back home it lands and its crew
    // is equipped again.
    bool OnLowFuel(Airplane* leader) override;
    void OnTargetReached(Airplane* leader, Airplane* target) override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void OnReachedHome(Airplane* leader) override;

    // The loadout of that name (exact), or null.
    Loadout* FindLoadout(const KW50::str& name);
    // Sets the image of the loadout at the index; an index outside the list changes nothing.
    void SetLoadoutImage(const KW50::str& image, int32_t index);
    // Renames the loadout at the index, and every soldier of every base that used it follows; past the
    // end a new default loadout of that name is added.
    void RenameLoadout(int32_t index, const KW50::str& newName);
    // The loadout takes the set's armour, hands, belt and backpack by name.
    static void LoadoutFromEquipment(const EquipmentSet& set, Loadout& loadout);
    static void ReplaceItemInLoadout(Loadout& loadout, const KW50::str& oldName, const KW50::str& newName);
    // Whether a campaign effect has disabled or unlocked the item name (exact).
    bool IsItemDisabled(const KW50::str& name) const;
    bool IsItemUnlocked(const KW50::str& name) const;

    // The organisation's save record, with the memorial list, the bases and the research state nested.
    void Save(SaveFile& file) const;
    // Replaces the organisation's contents from its record; false, with a log line, for a damaged
    // record, which frees the saved soldiers, vehicles and craft that no base took. The listener id
    // becomes the saved one, which the saved flights name.
    bool Load(SaveFile& file);
    // Rebuilds the upgraded building types from the buildings that stand, for a save without them.
    void ConvertOldBuildingNames();

    // Script functions that change the organisation.
    void SetCurrentBackgroundLevel(int32_t level);
    void UpgradeBuilding(const KW50::str& oldType, const KW50::str& newType);
    void OnAureliteResearched();
    void SetGameObjective(const KW50::str& key);
    // Back from the first ground combat: the objective moves to the second stage.
    void AdvanceObjective();
    // A copy of the current objective key (the battle compares it with the stages that change its end).
    KW50::str GetObjective() const { return objective; }

    int32_t funds = 0;
    // The id the next soldier, vehicle or aircraft takes.
    int32_t nextId = 1;
    std::vector<Base*> bases;
    // The memorial list: every soldier lost, in the order of the losses.
    std::vector<DeadSoldierInfo> fallenSoldiers;
    // Items won in air combat and not yet reported: (string-table text, count).
    std::vector<std::pair<KW50::str, int32_t>> airCombatSpoils;
    bool bankrupt = false;
    // Month ends in a row with funds below zero.
    int32_t deficitMonths = 0;
    // Game minutes not yet handed on as whole minutes (0 <= value < 1 after each update).
    float minuteFraction = 0.0f;
    // Projects the organisation may start (the definitions belong to the campaign's tables).
    std::vector<Research*> availableResearches;
    std::vector<Manufacture*> availableManufactures;
    std::set<KW50::str> lockedResearches;
    std::vector<KW50::str> unlockedItems;
    std::vector<KW50::str> disabledItems;
    std::vector<Knowledge> knowledge;
    std::vector<std::shared_ptr<BuildingTech>> availableBuildingTypes;
    std::vector<Loadout> loadouts;
    KW50::str objective = kFirstObjective;
    // 0..3.
    int32_t backgroundLevel = 0;
    bool aureliteResearched = false;
    // Building types that UpgradeBuilding has replaced by another.
    std::set<KW50::str> upgradedBuildings;
    // The campaign's building-type table lookup (null for a name it lacks), which UpgradeBuilding asks;
    // the campaign sets it when it binds its script functions.
    std::function<BuildingTech*(const KW50::str& name)> findBuildingTech;

    // Hears every call above by name ("Update", "MonthlyUpdate", "Clear") with its minutes (0 for the calls
    // without), so that the order of the campaign's calls can be watched; "UpdateRadar" with the whole
    // minutes that Update hands on.
    std::function<void(const char* call, float minutes)> probe;

    // "Skarvelans".
    KW50::str name = kOrganisationName;

private:
    static constexpr char kOrganisationName[] = "Skarvelans";
    bool LoadRecord(SaveFile& file);
    // A transferred aircraft lands at the base, which becomes its home.
    void ReceiveAircraft(Base& base, Airplane* aircraft);
};

} // namespace Skarvelans
