/*
 * Keeps the state of the player's organisation and moves it through the campaign. InitFromTables
 * fills it for a new campaign, Update hands the minutes of a tick to laboratories, bases and
 * radar, MonthlyUpdate settles the month, and Clear drops the lists before the campaign's tables
 * go. Bases are raw pointers that BuildBase creates and DestroyBase deletes. The research and
 * manufacture lists point at definitions the campaign owns, so a mark changed through them changes
 * the shared definition. Several methods ask for the current game and skip its part when there is
 * none.
 */
#include "game/model/Corporation.h"
#include "game/model/TakeNewResearchNames.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/RulesScript.h"
#include "game/model/Soldier.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/EquipmentSet.h"
#include "game/model/Armour.h"
#include "game/model/Building.h"
#include "game/geoscape/AddBaseUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/shell/QueueMessageBox.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/model/Vehicle.h"

#include "engine/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Skarvelans
{

namespace
{

// SetCurrentBackgroundLevel holds a script's value within these two bounds, both included.
constexpr int32_t kLowestBackgroundLevel = 0;
constexpr int32_t kHighestBackgroundLevel = 3;
constexpr char kBaseBuiltScript[] = "scripts/_basebuilt.lua";
// The research the first base's scientists start on.
constexpr char kFirstResearch[] = "Researches.AlienInvasion";
// CountAdvancedWeaponResearches looks these names up exactly, so they must match the research
// definitions letter for letter.
constexpr const char* kAdvancedWeaponResearches[] = {
    "Researches.AdvancedLasers",
    "Researches.AdvancedPlasmas",
    "Researches.AdvancedMAGs",
};
constexpr char kEradicatedScript[] = "scripts/eradicated.lua";
constexpr char kSpoilsTitle[] = "AC.ItemsRecovered.Title";
constexpr char kSpoilsText[] = "AC.ItemsRecovered";
constexpr char kDeficitWarning[] = "DeficitWarning";
// Funds below zero at this many month ends in a row end the campaign.
constexpr int32_t kMonthsBeforeBankruptcy = 3;
// The keys count from zero: the second stage ends in 1 and the third in 2.
constexpr char kSecondObjective[] = "Objectives.Objective1";
constexpr char kThirdObjective[] = "Objectives.Objective2";

// A missing window manager, a missing script host and a failed run all end in the same log line;
// the founding of the base goes on regardless.
void RunBaseBuiltScript()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    KW50::TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script || !script->RunScriptFile(KW50::str(kBaseBuiltScript)))
        KW50::LogWrite(KW50::str::Format("The script %s did not run.", kBaseBuiltScript));
}

// An objective key's number: the int read from its first decimal digit on, 0 without a digit.
int ObjectiveNumber(const KW50::str& key)
{
    // Text before the first digit is skipped, so "Objectives.Objective2" gives 2.
    const char* digits = std::strpbrk(key.CStr(), "1234567890");
    if (!digits)
        return 0;
    // A run of digits too long for an int counts as the largest objective rather than overflowing.
    const long long number = std::strtoll(digits, nullptr, 10);
    return static_cast<int>(std::min<long long>(number, std::numeric_limits<int>::max()));
}

// Appends the names of the projects marked new, in list order, and clears their marks.
template <typename List>
void TakeNewNames(const List& projects, std::vector<KW50::str>& names)
{
    for (const auto& project : projects)
    {
        if (!project->isNew)
            continue;
        names.push_back(project->name);
        project->isNew = false;
    }
}

} // namespace

// Defined here, where Loadout and BuildingTech are complete types; the header only declares them,
// and the vector of loadouts needs the full type to be built and destroyed.
Corporation::Corporation() = default;
Corporation::~Corporation() = default;

// The order within a tick is laboratories, bases, radar, then the spoils report. Funds are tested
// before each research, so once they fall below zero the remaining topics get no minutes. The
// bases are updated in debt as well.
void Corporation::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
    Game* game = GetCurrentGame();
    if (bases.empty())
    {
        // Without a base the campaign is over. The return below skips the rest of the tick, so its
        // minutes are not counted and waiting spoils are not shown.
        if (game)
            game->EndGame(Game::kEndEradicated, KW50::str(kEradicatedScript));
        return;
    }
    // By index: a finished topic's text may unlock further topics. Debts stop the laboratories.
    for (size_t index = 0; index < availableResearches.size() && funds >= 0; ++index)
        availableResearches[index]->Update(minutes);
    // By index here too, with the size read again on each pass, so an update that changes the
    // list's length leaves no stale iterator behind.
    for (size_t index = 0; index < bases.size(); ++index)
        bases[index]->Update(minutes);
    minuteFraction += minutes;
    // Fractions collect until a whole minute is there. With 0.6 kept and 2.7 arriving the sum is
    // 3.3: the radar gets 3 and about 0.3 waits for the next tick. The whole part is taken off
    // even without a current game, which keeps the remainder below 1.
    if (minuteFraction >= 1.0f)
    {
        const float whole = std::floor(minuteFraction);
        minuteFraction -= whole;
        if (probe)
            probe("UpdateRadar", whole);
        if (game)
            game->UpdateRadar(static_cast<int32_t>(whole));
    }
    // Comes last, so that spoils added earlier in this tick are in the same report.
    ReportAirCombatSpoils();
}

void Corporation::ReportAirCombatSpoils()
{
    if (airCombatSpoils.empty())
        return;
    KW50::str lines;
    // Builds one line per entry, such as "- 2x name<br/>" for a count of 2; the joined lines
    // become the argument of the report's text.
    for (const auto& [text, count] : airCombatSpoils)
        lines += KW50::str::Format("- %dx %s<br/>", count, text.CStr());
    QueueMessageList(true, FormatLocalizedText(kSpoilsTitle), FormatLocalizedText(kSpoilsText, lines),
                     KW50::str(), KW50::str());
    // The entries have been copied into the message by now; left in place, they would be shown
    // again on the next tick.
    airCombatSpoils.clear();
}

void Corporation::MonthlyUpdate()
{
    if (probe)
        probe("MonthlyUpdate", 0.0f);
    bool paidInFull = true;
    // The call stands left of the && on purpose: the other way round, the first base that fails to
    // pay would keep the later ones from being charged.
    for (Base* base : bases)
        paidInFull = base->PayRunningCosts() && paidInFull;
    if (!paidInFull)
        QueueMessageBox(false, KW50::str(kDeficitWarning));
    if (funds < 0)
    {
        // The counter still holds the earlier month ends here. In a run of deficits it reads 0, 1
        // and 2, and at 2 (3 - 1) the third bad month sets the flag.
        if (deficitMonths >= kMonthsBeforeBankruptcy - 1)
            bankrupt = true;
        ++deficitMonths;
    }
    else
    {
        // Funds of exactly zero count as solvent, and one such month end breaks the run.
        deficitMonths = 0;
    }
    Game* game = GetCurrentGame();
    // The hire pool of this organisation's own campaign is renewed.
    if (game && &game->corporation == this)
        game->RefreshSoldierPool();
    // Asked for last, after the costs are paid, the deficit is counted and the pool is renewed.
    // Ironman campaigns make no request here.
    if (game && !game->ironman)
        game->RequestAutosave();
}

void Corporation::InitFromTables(int32_t startingMoney,
                                 const std::vector<std::shared_ptr<BuildingTech>>& buildingTypes,
                                 const std::vector<Loadout>& campaignLoadouts)
{
    funds = startingMoney;
    // Copies: an upgrade changes the organisation's types, not the campaign's table.
    availableBuildingTypes.clear();
    // Null entries are skipped, and types not marked as starting technology stay out until
    // UnlockBuilding adds them.
    for (const std::shared_ptr<BuildingTech>& type : buildingTypes)
    {
        if (type && type->startingTech)
            availableBuildingTypes.push_back(std::make_shared<BuildingTech>(*type));
    }
    loadouts = campaignLoadouts;
    // Upgrades and locks from an earlier campaign must not carry over into the new one.
    upgradedBuildings.clear();
    lockedResearches.clear();
}

Base* Corporation::FindBase(const KW50::str& name) const
{
    // Tolerates null entries in the list. The comparison is exact, unlike IsBaseNameFree, so
    // "alpha" does not find a base named "Alpha" although that name counts as taken.
    const auto found = std::find_if(bases.begin(), bases.end(),
                                    [&](const Base* base) { return base && base->name == name; });
    return found == bases.end() ? nullptr : *found;
}

void Corporation::AddAirCombatSpoil(const KW50::str& name)
{
    const Game* game = GetCurrentGame();
    const Item* item = game ? game->FindItem(name) : nullptr;
    // A name the campaign lacks is neither stored nor reported.
    if (!item)
        return;
    // The unit goes to the first base in the list, whatever base the aircraft came from. The four
    // results are not used afterwards: the report counts the unit as won even if it was sold or
    // discarded, or if there is no base.
    if (!bases.empty() && bases.front())
    {
        int32_t remaining = 0, usedForResearch = 0, sold = 0, discarded = 0;
        bases.front()->ReceiveItem(item, 1, remaining, usedForResearch, sold, discarded);
    }
    const KW50::str text = FormatLocalizedText(item->name);
    // Entries are matched by their displayed text, so two items with the same text share one line
    // and one count.
    const auto spoil = std::find_if(airCombatSpoils.begin(), airCombatSpoils.end(),
                                    [&](const auto& entry) { return entry.first == text; });
    if (spoil != airCombatSpoils.end())
        ++spoil->second;
    else
        airCombatSpoils.emplace_back(text, 1);
}

Loadout* Corporation::FindLoadout(const KW50::str& name)
{
    for (Loadout& loadout : loadouts)
    {
        if (loadout.name == name)
            return &loadout;
    }
    return nullptr;
}

bool Corporation::IsItemDisabled(const KW50::str& name) const
{
    return std::find(disabledItems.begin(), disabledItems.end(), name) != disabledItems.end();
}

bool Corporation::IsItemUnlocked(const KW50::str& name) const
{
    return std::find(unlockedItems.begin(), unlockedItems.end(), name) != unlockedItems.end();
}

// Must run while the campaign's tables still exist. The bases are emptied but stay in the list,
// and plain values such as the funds and the objective are left as they are.
void Corporation::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    // The project lists point into the campaign's tables, which are freed right after this.
    availableResearches.clear();
    availableManufactures.clear();
    lockedResearches.clear();
    unlockedItems.clear();
    disabledItems.clear();
    knowledge.clear();
    availableBuildingTypes.clear();
    loadouts.clear();
    upgradedBuildings.clear();
    fallenSoldiers.clear();
    for (Base* base : bases)
    {
        // Done before the base is emptied, while its vehicle list can still be walked.
        for (Vehicle* vehicle : base->vehicles)
            vehicle->ReleasePictures();
        base->Empty();
    }
}

void Corporation::SetCurrentBackgroundLevel(int32_t level)
{
    // Values outside the range go to the nearest bound: 7 becomes 3 and -2 becomes 0.
    backgroundLevel = std::clamp(level, kLowestBackgroundLevel, kHighestBackgroundLevel);
}

void Corporation::UpgradeBuilding(const KW50::str& oldType, const KW50::str& newType)
{
    // Both names must be in the campaign's table and the lookup must be set; otherwise nothing
    // changes, not even the record of upgrades.
    BuildingTech* replacement = findBuildingTech && findBuildingTech(oldType) ? findBuildingTech(newType) : nullptr;
    if (!replacement)
        return;
    // Recorded even when no base has such a building, because the set describes types and not the
    // buildings that stand.
    upgradedBuildings.insert(oldType);
    for (Base* base : bases)
    {
        // A copy of the list, because removing and placing buildings below changes the base's own
        // list during the walk.
        const std::vector<Building*> old = base->buildings;
        for (Building* building : old)
        {
            if (building->techName != oldType)
                continue;
            // Read before the removal; the old building is not touched after it. The replacement
            // takes over the same place and rotation.
            const int32_t x = building->x, y = building->y, rotation = building->rotation;
            base->RemoveBuilding(building);
            Building* placed = base->PlaceBuilding(*replacement, x, y, rotation, true);
            // Finished at once; a type without construction time had its capacities added when placed.
            if (!placed->IsComplete())
            {
                placed->minutesLeft = 0.0f;
                base->AddCapacities(*placed);
            }
        }
    }
}

void Corporation::OnAureliteResearched()
{
    aureliteResearched = true;
}

// Stages are compared by number alone: at Objective1, a key ending in 2 is taken, while one ending
// in 1 or 0 is ignored. A key without digits counts as 0 and so cannot replace another.
void Corporation::SetGameObjective(const KW50::str& key)
{
    // The objective only moves forward.
    if (ObjectiveNumber(key) > ObjectiveNumber(objective))
        objective = key;
}

Base* Corporation::BuildBase(const KW50::TPoint& location, const KW50::str& name, const KW50::str& region)
{
    Game* game = GetCurrentGame();
    // The price is taken without a look at the balance, so callers that want to refuse a base for
    // lack of money must check first.
    if (game)
        funds -= game->GetConfig().newBaseCost;
    Base* base = new Base(location, name, region);
    bases.push_back(base);
    // Tested after the new base has joined the list, so a size of 1 means it is the sole base. A
    // campaign that was just loaded gets no starting layout, squad or research.
    if (bases.size() == 1 && game && !game->justLoaded)
    {
        // The layout comes first; the number of scientists is read from the base further down.
        base->SetupStartingBase();
        base->CreateStartingSquad();
        RunBaseBuiltScript();
        // Taken from the campaign's table, not from availableResearches, so the topic need not be
        // unlocked yet.
        if (Research* first = game->FindResearch(kFirstResearch))
        {
            first->isNew = false;
            first->active = true;
            // The base's count of busy scientists and the topic's own staff go up together, one
            // person at a time; raising just one of them would leave the two out of step.
            for (int32_t scientist = 0; scientist < base->scientists; ++scientist)
            {
                ++base->scientistsBusy;
                first->AddScientist(base->name);
            }
        }
        // The first base starts with no pending notices.
        for (const std::shared_ptr<BuildingTech>& type : availableBuildingTypes)
            type->isNew = false;
        for (Manufacture* manufacture : availableManufactures)
            manufacture->isNew = false;
    }
    // Opened for later bases too, and after the first base has been set up.
    PostToWindowManager(new AddBaseUI(base));
    return base;
}

bool Corporation::IsBaseNameFree(const KW50::str& name) const
{
    return std::none_of(bases.begin(), bases.end(), [&](const Base* base) {
        // Ignoring case keeps "Alpha" and "ALPHA" from existing side by side.
        return base && base->name.Compare(name, KW50::kStrIgnoreCase) == 0;
    });
}

int32_t Corporation::GetMonthlyUpkeep() const
{
    // Summed in 64 bits, so that large costs cannot overflow before the total is brought into the
    // int range.
    int64_t total = 0;
    for (const Base* base : bases)
        total += base->GetMonthlyCost();
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

Base* Corporation::FindBaseNear(const KW50::TPoint& point, float radius) const
{
    Base* nearest = nullptr;
    // Squared distances are compared, which saves the root. The limit shrinks with each closer
    // base and the test is strict: with a radius of 10, a base 6 and 8 away gives 100 and is not
    // found, and on a tie the earlier base stays.
    float nearestSquared = radius * radius;
    for (Base* base : bases)
    {
        const float dx = static_cast<float>(base->position.x) - static_cast<float>(point.x);
        const float dy = static_cast<float>(base->position.y) - static_cast<float>(point.y);
        const float squared = dx * dx + dy * dy;
        if (squared < nearestSquared)
        {
            nearest = base;
            nearestSquared = squared;
        }
    }
    return nearest;
}

void Corporation::DestroyBase(Base* base)
{
    // Null and bases that are not in the list are ignored, so a second call with a pointer already
    // removed does not delete it again.
    const auto found = std::find(bases.begin(), bases.end(), base);
    if (!base || found == bases.end())
        return;
    // The base is still in the list while it gives up its contents.
    base->Dismantle();
    // Searched again, because the earlier iterator would be invalid if dismantling had changed the
    // list.
    bases.erase(std::find(bases.begin(), bases.end(), base));
    delete base;
}

int32_t Corporation::GetTotalRunningCost() const
{
    int32_t total = 0;
    for (const Base* base : bases)
        total += base->GetRunningCost();
    return total;
}

Research* Corporation::FindResearch(const KW50::str& name) const
{
    const auto found = std::find_if(availableResearches.begin(), availableResearches.end(),
                                    [&](const Research* research) { return research->name == name; });
    return found == availableResearches.end() ? nullptr : *found;
}

Manufacture* Corporation::FindManufacture(const KW50::str& name) const
{
    const auto found = std::find_if(availableManufactures.begin(), availableManufactures.end(),
                                    [&](const Manufacture* manufacture) { return manufacture->name == name; });
    return found == availableManufactures.end() ? nullptr : *found;
}

bool Corporation::IsItemInProduction(const KW50::str& item) const
{
    // True as soon as an available project makes the item; whether work on it has begun is not
    // asked.
    return std::any_of(availableManufactures.begin(), availableManufactures.end(),
                       [&](const Manufacture* manufacture) { return manufacture->producedItem == item; });
}

void Corporation::LockResearch(const KW50::str& name)
{
    // Just notes the name; a topic already in availableResearches stays there.
    lockedResearches.insert(name);
}

bool Corporation::IsResearchLocked(const KW50::str& name) const
{
    return lockedResearches.count(name) != 0;
}

void Corporation::UnlockItem(const KW50::str& name)
{
    // Keeps the list free of duplicates, so unlocking twice has no further effect.
    if (!IsItemUnlocked(name))
        unlockedItems.push_back(name);
}

void Corporation::DisableItem(const KW50::str& name)
{
    if (!IsItemDisabled(name))
        disabledItems.push_back(name);
}

void Corporation::UnlockBuilding(const std::shared_ptr<BuildingTech>& type)
{
    // Shares the caller's object instead of copying it as InitFromTables does, so later changes to
    // that type show on both sides. Null is ignored.
    if (type && !Skarvelans::FindBuildingTech(type->name, availableBuildingTypes))
        availableBuildingTypes.push_back(type);
}

const Corporation::Knowledge* Corporation::FindKnowledge(const KW50::str& name) const
{
    const auto found = std::find_if(knowledge.begin(), knowledge.end(),
                                    [&](const Knowledge& entry) { return entry.name == name; });
    // Points into the vector, so the result must not be kept across a change of the list.
    return found == knowledge.end() ? nullptr : &*found;
}

int32_t Corporation::FindKnowledgeIndex(const Knowledge& entry) const
{
    for (size_t index = 0; index < knowledge.size(); ++index)
    {
        // The name alone decides, although Knowledge's own comparison covers all fields: an entry
        // with another description still gets the index.
        if (knowledge[index].name == entry.name)
            return static_cast<int32_t>(index);
    }
    return -1;
}

int32_t Corporation::CountAdvancedWeaponResearches() const
{
    int32_t count = 0;
    for (const char* name : kAdvancedWeaponResearches)
    {
        // Presence in availableResearches is what counts, so the result runs from 0 to 3 and says
        // nothing about a topic being finished.
        if (FindResearch(name))
            ++count;
    }
    return count;
}

bool Corporation::HasPendingBuildingNotices() const
{
    // Looks without clearing, so asking again gives the same answer until TakeBuildingNotices
    // removes the marks.
    return std::any_of(availableBuildingTypes.begin(), availableBuildingTypes.end(),
                       [](const std::shared_ptr<BuildingTech>& type) { return type->isNew; });
}

void Corporation::TakeBuildingNotices(std::vector<KW50::str>& names)
{
    // The names are added behind what the caller's vector already holds.
    TakeNewNames(availableBuildingTypes, names);
}

bool Corporation::HasPendingResearchNotices() const
{
    return std::any_of(availableResearches.begin(), availableResearches.end(),
                       [](const Research* research) { return research->isNew; });
}

bool Corporation::HasPendingUnlockNotices() const
{
    return std::any_of(availableManufactures.begin(), availableManufactures.end(),
                       [](const Manufacture* manufacture) { return manufacture->isNew; });
}

void Corporation::TakeUnlockNotices(std::vector<KW50::str>& names)
{
    TakeNewNames(availableManufactures, names);
}

// Does for researches what the two Take methods do for buildings and manufactures, including the
// clearing of the marks.
void TakeNewResearchNames(Corporation& organisation, std::vector<KW50::str>& names)
{
    TakeNewNames(organisation.availableResearches, names);
}

void Corporation::SetLoadoutImage(const KW50::str& image, int32_t index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index >= 0 && static_cast<size_t>(index) < loadouts.size())
        loadouts[static_cast<size_t>(index)].image = image;
}

void Corporation::RenameLoadout(int32_t index, const KW50::str& newName)
{
    if (index < 0)
        return;
    // The new loadout goes to the end whatever the index was: with 3 loadouts, index 7 adds the
    // one at index 3. No soldier is touched.
    if (static_cast<size_t>(index) >= loadouts.size())
    {
        Loadout added;
        added.name = newName;
        loadouts.push_back(std::move(added));
        return;
    }
    Loadout& loadout = loadouts[static_cast<size_t>(index)];
    // A copy, because the next line overwrites the name by which the soldiers are found.
    const KW50::str oldName = loadout.name;
    loadout.name = newName;
    for (Base* base : bases)
    {
        for (Soldier* soldier : base->soldiers)
        {
            if (soldier->loadoutName == oldName)
                soldier->SetLoadoutName(newName);
        }
        // A soldier on his way to another base is in no base's list; he is equipped by his role's name
        // when he arrives.
        for (const Relocation& relocation : base->relocations)
        {
            for (const int32_t id : relocation.soldierIds)
            {
                // Relocations hold ids, not pointers; an id the registry does not know gives null
                // and is passed over.
                Soldier* soldier = SoldierRegistry().Find(id);
                if (soldier && soldier->loadoutName == oldName)
                    soldier->SetLoadoutName(newName);
            }
        }
    }
}

// Overwrites the equipment fields and leaves the loadout's name and image alone. An empty hand
// becomes an empty name, while missing armour becomes the default armour's name.
void Corporation::LoadoutFromEquipment(const EquipmentSet& set, Loadout& loadout)
{
    loadout.armour = set.armour ? set.armour->name : KW50::str(Loadout::kDefaultArmour);
    loadout.rightHand = set.hand1 ? set.hand1->name : KW50::str();
    // A two-handed weapon fills the left hand with itself (or a copy of itself); the loadout names it once.
    const bool sameWeapon = set.hand2 && (set.hand2 == set.hand1 || IsTwoHandedWeapon(set.hand1.get()));
    loadout.leftHand = set.hand2 && !sameWeapon ? set.hand2->name : KW50::str();
    const auto entries = [](const std::vector<SlotItem>& slots) {
        std::vector<Loadout::Entry> result;
        // Empty slots are left out, and the position is stored with the name so that the item can
        // return to its place.
        for (const SlotItem& slot : slots)
        {
            if (slot.item)
                result.push_back({slot.item->name, slot.x, slot.y});
        }
        return result;
    };
    loadout.belt = entries(set.belt);
    loadout.backpack = entries(set.backpack);
}

void Corporation::ReplaceItemInLoadout(Loadout& loadout, const KW50::str& oldName, const KW50::str& newName)
{
    // Exact matches only, applied to each place that names an item; the loadout's own name is not
    // compared.
    const auto replace = [&](KW50::str& name) {
        if (name == oldName)
            name = newName;
    };
    replace(loadout.armour);
    replace(loadout.rightHand);
    replace(loadout.leftHand);
    for (Loadout::Entry& entry : loadout.belt)
        replace(entry.itemName);
    for (Loadout::Entry& entry : loadout.backpack)
        replace(entry.itemName);
}

void Corporation::AdvanceObjective()
{
    // Both early stages go straight to Objective2; any other objective is kept, so a campaign
    // further on does not fall back.
    if (objective == kFirstObjective || objective == kSecondObjective)
        objective = kThirdObjective;
}

} // namespace Skarvelans
