#pragma once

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
    // Empties what the organisation keeps per campaign, when the campaign's tables are cleared at shutdown.
    // The bases' vehicles let go of their pictures here, while the renderer still exists.
    void Clear();

    // The base of that name (exact), or null.
    Base* FindBase(const KW50::str& name) const;
    // One unit of the item (when the campaign has it) goes to the first base's stores and is counted in
    // airCombatSpoils under its string-table text.
    void AddAirCombatSpoil(const KW50::str& name);

    // The flights' events; the organisation lets a flight low on fuel go home.
    bool OnLowFuel(Airplane* leader) override;
    void OnTargetReached(Airplane* leader, Airplane* target) override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void OnReachedHome(Airplane* leader) override;

    // The loadout of that name (exact), or null.
    Loadout* FindLoadout(const KW50::str& name);
    // Whether a campaign effect has disabled or unlocked the item name (exact).
    bool IsItemDisabled(const KW50::str& name) const;
    bool IsItemUnlocked(const KW50::str& name) const;

    // Script functions that change the organisation.
    void SetCurrentBackgroundLevel(int32_t level);
    void UpgradeBuilding(const KW50::str& oldType, const KW50::str& newType);
    void OnAureliteResearched();
    void SetGameObjective(const KW50::str& key);

    int32_t funds = 0;
    // The id the next soldier, vehicle or aircraft takes.
    int32_t nextId = 1;
    std::vector<Base*> bases;
    // The memorial list: every soldier lost, in the order of the losses.
    std::vector<DeadSoldierInfo> fallenSoldiers;
    // Items won in air combat and not yet reported: (string-table text, count).
    std::vector<std::pair<KW50::str, int32_t>> airCombatSpoils;
    bool bankrupt = false;
    // Projects the organisation may start (the definitions belong to the campaign's tables).
    std::vector<Research*> availableResearches;
    std::vector<Manufacture*> availableManufactures;
    std::set<KW50::str> lockedResearches;
    std::vector<KW50::str> unlockedItems;
    std::vector<KW50::str> disabledItems;
    std::vector<Knowledge> knowledge;
    std::vector<std::shared_ptr<BuildingTech>> availableBuildingTypes;
    std::vector<Loadout> loadouts;
    KW50::str objective;
    // 0..3.
    int32_t backgroundLevel = 0;
    bool aureliteResearched = false;
    // Building types that UpgradeBuilding has replaced by another.
    std::set<KW50::str> upgradedBuildings;
    // The campaign's building-type table lookup (null for a name it lacks), which UpgradeBuilding asks;
    // the campaign sets it when it binds its script functions.
    std::function<BuildingTech*(const KW50::str& name)> findBuildingTech;

    // Hears every call above by name ("Update", "MonthlyUpdate", "Clear") with its minutes (0 for the calls
    // without), so that the order of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;
};

} // namespace Skarvelans
