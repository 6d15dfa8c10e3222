/*
 * Exposes a running campaign to Lua scripts. A single binding pass registers member functions of
 * the game and of its corporation under script names, and the scripts then drive the campaign by
 * passing research, item or building names. An unlock, lock or disable call looks its name up in
 * the campaign's tables before touching the corporation, so a name found nowhere changes nothing.
 * Deliveries go to the base named by productionBaseName and leave a global behind for the dialog
 * scripts. Launching the final mission takes two steps: time is locked while a question is shown,
 * and the answer comes back through OnConfirm.
 */
#include "game/campaign/Game.h"

#include "engine/foundation/TVec2.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/ShowConfirmBox.h"

#include <algorithm>
#include <cstring>

namespace Skarvelans
{

using KW50::str;

namespace
{

// Aircraft weapon names start with this; replacing one leaves an alias for the lookups.
const char kAircraftWeaponPrefix[] = "AV";
// The construction values of an aircraft delivered by StockItem.
constexpr float kStockAirplaneValue1 = 0.0f;
constexpr float kStockAirplaneValue2 = 1.0f;
// The final mission's question, its two buttons and the dialog a yes opens.
const char kFinalMissionQuestion[] = "FinalMission.Confirm";
const char kFinalMissionLaunch[] = "Launch";
const char kFinalMissionAbort[] = "Abort";
const char kFinalMissionDialogScript[] = "scripts/finalmissiondialog.lua";

// Compares with ==, so a list of pointers is searched by identity, while knowledge entries are
// matched by their own equality.
template <class T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void ReplaceName(str& name, const str& oldName, const str& newName)
{
    if (name == oldName)
        name = newName;
}

// The window system's script host, whose globals the dialog scripts read; null before start-up.
KW50::TScript* WindowScript()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    return manager ? manager->GetScript() : nullptr;
}

} // namespace

// The callbacks hold the addresses of this Game and of its corporation, so the object must stay
// where it is for as long as they can be called; a copy would still have its scripts act on the
// original.
void Game::BindScriptFunctions()
{
    // The organisation's upgrade checks its building types against the campaign's table.
    corporation.findBuildingTech = [this](const str& name) { return FindBuildingTech(name); };

    lua_State* state = KW50::GetBindingLuaState();
    const KW50::TLuaBindingScope& scope = scriptBindings;
    KW50::BindLuaMember(state, "UnlockResearch", this, &Game::UnlockResearch, scope);
    KW50::BindLuaMember(state, "UnlockManufacture", this, &Game::UnlockManufacture, scope);
    KW50::BindLuaMember(state, "UnlockKnowledge", this, &Game::UnlockKnowledge, scope);
    KW50::BindLuaMember(state, "UnlockItem", this, &Game::UnlockItem, scope);
    KW50::BindLuaMember(state, "LockResearch", this, &Game::LockResearch, scope);
    KW50::BindLuaMember(state, "DisableItem", this, &Game::DisableItem, scope);
    KW50::BindLuaMember(state, "ReplaceItem", this, &Game::ReplaceItem, scope);
    KW50::BindLuaMember(state, "UnlockBuilding", this, &Game::UnlockBuilding, scope);
    KW50::BindLuaMember(state, "StockItem", this, &Game::StockItem, scope);
    KW50::BindLuaMember(state, "BuildAlienBase", this, &Game::BuildAlienBase, scope);
    KW50::BindLuaMember(state, "AddDamageBonus", this, &Game::AddDamageBonus, scope);
    KW50::BindLuaMember(state, "UnlockFinalMission", this, &Game::UnlockFinalMission, scope);
    KW50::BindLuaMember(state, "OnLaunchFinalMission", this, &Game::OnLaunchFinalMission, scope);
    // From here on the calls go straight to the corporation and skip the name checks made by the
    // Game's own methods.
    KW50::BindLuaMember(state, "SetCurrentBackgroundLevel", &corporation,
                        &Corporation::SetCurrentBackgroundLevel, scope);
    KW50::BindLuaMember(state, "UpgradeBuilding", &corporation, &Corporation::UpgradeBuilding, scope);
    KW50::BindLuaMember(state, "OnAureliteResearched", &corporation, &Corporation::OnAureliteResearched,
                        scope);
    KW50::BindLuaMember(state, "SetGameObjective", &corporation, &Corporation::SetGameObjective, scope);
}

void Game::UnlockResearch(const str& name)
{
    // By index: an unlock text may call back into the campaign.
    for (size_t index = 0; index < researches.size(); ++index)
    {
        Research* research = researches[index];
        // The search goes on after a match, so several entries sharing a name are all unlocked,
        // each at most once.
        if (research->name != name || Contains(corporation.availableResearches, research))
            continue;
        // Listed before its text runs, so that a text that unlocks it again does nothing.
        corporation.availableResearches.push_back(research);
        research->Unlock();
    }
}

void Game::UnlockManufacture(const str& name)
{
    for (size_t index = 0; index < manufactures.size(); ++index)
    {
        Manufacture* manufacture = manufactures[index];
        if (manufacture->name != name || Contains(corporation.availableManufactures, manufacture))
            continue;
        // Listed before Unlock runs, for the same reason as in UnlockResearch.
        corporation.availableManufactures.push_back(manufacture);
        manufacture->Unlock();
    }
}

void Game::UnlockKnowledge(const str& name)
{
    for (const Corporation::Knowledge& entry : vaskpedia)
    {
        // The whole entry is tested against the known ones, not just its name. The corporation
        // gets a copy, so the table being walked doesn't change.
        if (entry.name == name && !Contains(corporation.knowledge, entry))
            corporation.knowledge.push_back(entry);
    }
}

void Game::UnlockItem(const str& name)
{
    if (FindItem(name))
        corporation.UnlockItem(name);
}

void Game::LockResearch(const str& name)
{
    if (FindResearch(name))
        corporation.LockResearch(name);
}

void Game::DisableItem(const str& name)
{
    if (FindItem(name))
        corporation.DisableItem(name);
}

// The new item is unlocked before bases, loadouts and the rocket substitute are switched over, and
// the old one is disabled last, once those places have been moved off it.
void Game::ReplaceItem(const str& oldName, const str& newName)
{
    UnlockItem(newName);
    for (Base* base : corporation.bases)
        base->ReplaceItem(oldName, newName);
    for (Loadout& loadout : corporation.loadouts)
        Corporation::ReplaceItemInLoadout(loadout, oldName, newName);
    if (rocketSubstitute == oldName)
        rocketSubstitute = newName;
    if (StartsWith(oldName, kAircraftWeaponPrefix))
    {
        // Earlier aliases to the old weapon now lead to the new one.
        for (auto& alias : aircraftWeaponAliases)
            ReplaceName(alias.second, oldName, newName);
        // Rewriting the older pairs keeps each lookup to one step. Replacing AV1 by AV2 stores
        // (AV1, AV2); replacing AV2 by AV3 then turns that into (AV1, AV3) and adds (AV2, AV3).
        aircraftWeaponAliases.emplace_back(oldName, newName);
    }
    DisableItem(oldName);
}

void Game::UnlockBuilding(const str& name)
{
    // The unqualified call is the member that searches the campaign's table. The test below needs
    // the namespace prefix, because the member hides the free function that searches a given list;
    // a type already available is left alone.
    const BuildingTech* type = FindBuildingTech(name);
    if (!type || Skarvelans::FindBuildingTech(name, corporation.availableBuildingTypes))
        return;
    // A copy of its own, flagged for the notice; the campaign's table stays as read.
    auto copy = std::make_shared<BuildingTech>(*type);
    copy->isNew = true;
    corporation.UnlockBuilding(copy);
}

void Game::StockItem(const str& name)
{
    // No unit has been produced yet: there is nowhere to deliver.
    Base* base = productionBaseName.IsEmpty() ? nullptr : corporation.FindBase(productionBaseName);
    // A missing base and an unknown item both end up as null here, so one test covers the two.
    const Item* item = base ? FindItem(name) : nullptr;
    if (!item)
        return;
    KW50::TScript* script = WindowScript();
    switch (item->type)
    {
    case Item::kAirplane:
    {
        Airplane* airplane = CreateAirplane(name, base, kStockAirplaneValue1, kStockAirplaneValue2);
        if (!airplane)
            return;
        // The aircraft is named after its base before the name is read back for the script global.
        airplane->SetName(base->name);
        base->airplanes.push_back(airplane);
        if (script)
            script->SetGlobalString("airplaneOfInterest", airplane->GetName());
        return;
    }
    case Item::kVehicle:
    {
        VehicleType* type = FindVehicleType(name);
        if (!type)
            return;
        base->AddVehicle(type, false);
        // The global is a zero-based index of the last vehicle, taken after the delivery: with
        // four vehicles in the list it is 3.
        if (script)
            script->SetGlobalNumber("vehicleOfInterest", static_cast<double>(base->vehicles.size()) - 1.0);
        return;
    }
    default:
        // Items of the remaining types are delivered as a single unit to the base's stock.
        base->AddItems(item, 1);
        return;
    }
}

void Game::BuildAlienBase(int32_t x, int32_t y)
{
    alienCorporations.AddAlienBase(KW50::TVec2(static_cast<float>(x), static_cast<float>(y)));
}

void Game::AddDamageBonus(const str& key, int32_t percent)
{
    constexpr float kPercent = 100.0f;
    // Percentages become fractions and add up over calls: 10 and then 15 raise the key's bonus by
    // 0.25 in total. A negative percentage lowers it.
    damageBonuses[key] += static_cast<float>(percent) / kPercent;
}

void Game::UnlockFinalMission()
{
    finalMissionUnlocked = true;
}

void Game::OnLaunchFinalMission()
{
    // Paired with the UnlockTime in OnConfirm; a path that skipped the answer would leave this
    // lock in place.
    LockTime();
    ShowConfirmBox(str(kFinalMissionQuestion), this, 0, str(), str(kFinalMissionLaunch), str(kFinalMissionAbort));
}

// The text and the number are ignored, so an answer from any other box opened with this Game as
// its receiver would be taken for the final mission's.
void Game::OnConfirm(const str&, bool ok, int32_t)
{
    // Released for a no as well as a yes, and before the dialog opens, so the lock doesn't outlast
    // the question.
    UnlockTime();
    if (ok)
        DisplayDialogScript(str(kFinalMissionDialogScript));
}

} // namespace Skarvelans
