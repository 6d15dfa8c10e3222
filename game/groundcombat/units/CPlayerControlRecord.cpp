// The player's side in a saved battle: its units, the selection, this turn's civilian morale, the tracked
// aliens and the revealed map; and the bodies its soldiers carry, made campaign items again after a load.
#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/model/EquipmentSet.h"
#include "game/model/Soldier.h"

#include <algorithm>
#include <memory>

namespace Skarvelans
{

namespace
{
// Saved unit indices fit in 16 bits with one value spare, so no battle has more units than this.
constexpr int32_t kMaxSavedUnits = 65535;
// A unit's record is at least its kind; a tracked alien is one index.
constexpr size_t kUnitRecordMinBytes = sizeof(uint32_t);
constexpr size_t kTrackedEntryBytes = sizeof(int32_t);
constexpr int32_t kNothingSelected = -1;

// Returns false every time, so Load can log the reason and give up in a single return statement.
bool SideLoadFailed(const char* reason)
{
    KW50::LogWrite(
        KW50::str::Format("The player's side of the saved battle %s; the battle cannot be loaded.", reason));
    return false;
}
} // namespace

// Load reads the fields in exactly this order and width: the units, the selected index, the
// civilian morale, the tracked aliens and the map flag. A change here needs the same change there.
void CPlayerControl::Save(SaveFile& file) const
{
    file.WriteUInt32(static_cast<uint32_t>(units.size()));
    for (const ICombatObject* unit : units)
        unit->Save(file);
    int32_t selectedIndex = kNothingSelected;
    // The selection is stored as a position in units, because a pointer means nothing after a
    // load. No selection, or a unit missing from the list, is stored as -1.
    auto selected = std::find(units.begin(), units.end(), selectedUnit);
    if (selectedUnit && selected != units.end())
        selectedIndex = static_cast<int32_t>(selected - units.begin());
    file.WriteInt32(selectedIndex);
    file.WriteInt32(civilianMoraleThisTurn);
    file.WriteUInt32(static_cast<uint32_t>(trackedAliens.size()));
    for (const ICombatObject* alien : trackedAliens)
        file.WriteInt32(combatWindow ? combatWindow->GetPlayerUnitIndex(alien) : kNothingSelected);
    file.WriteByte(mapRevealed);
}

// Rebuilds the side in the order Save wrote it and returns false at the first damage that stops
// the reading. Units loaded before that stay in the lists. Tracked aliens are kept as bare indices
// until AfterLoad.
bool CPlayerControl::Load(SaveFile& file)
{
    int32_t unitCount = 0;
    if (!file.ReadCount(unitCount, kMaxSavedUnits, kUnitRecordMinBytes))
        return SideLoadFailed("counts more units than its bytes hold");
    for (int32_t index = 0; index < unitCount; ++index)
    {
        uint32_t kind = 0;
        // The kind is read here and not by the unit's own Load, because it decides which class to
        // create.
        if (!file.ReadUInt32(kind))
            return SideLoadFailed("ends inside its units");
        ICombatObject* unit = nullptr;
        if (kind == static_cast<uint32_t>(CHumanCharacter::kSaveKind))
        {
            auto* soldier = new CHumanCharacter(combatWindow, ICombatObject::kSidePlayer);
            characters.push_back(soldier);
            unit = soldier;
        }
        else if (kind == static_cast<uint32_t>(CVehicle::kSaveKind))
        {
            auto* vehicle = new CVehicle(combatWindow, ICombatObject::kSidePlayer);
            vehicles.push_back(vehicle);
            unit = vehicle;
        }
        else
        {
            // The record of an unknown kind has an unknown length: nothing after it would be read in step.
            KW50::LogWrite(
                KW50::str::Format("Unit %d of the player's side has the unknown kind %u.", index, kind));
            return SideLoadFailed("holds a unit of no known kind");
        }
        // The unit joins the lists before its record is read, so one whose Load fails is still
        // reachable through them.
        units.push_back(unit);
        if (!unit->Load(file))
            return SideLoadFailed("has a damaged unit");
    }

    int32_t selectedIndex = kNothingSelected;
    int32_t trackedCount = 0;
    file.ReadInt32(selectedIndex);
    file.ReadInt32(civilianMoraleThisTurn);
    // The results of the two reads above are not looked at one by one; IsGood covers both before
    // the count is trusted as a size.
    if (!file.IsGood() || !file.ReadCount(trackedCount, kMaxSavedUnits, kTrackedEntryBytes))
        return SideLoadFailed("ends before its tracked aliens");
    m_loadedTrackedIndices.clear();
    for (int32_t entry = 0; entry < trackedCount; ++entry)
    {
        int32_t unitIndex = kNothingSelected;
        file.ReadInt32(unitIndex);
        if (unitIndex >= 0)
            m_loadedTrackedIndices.push_back(unitIndex);
    }
    if (!file.ReadByte(mapRevealed))
        return SideLoadFailed("ends before its map flag");

    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number. An index past the end costs only the selection, not the load.
    if (selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < units.size())
    {
        // The guard covers just the selection. SelectUnitBeforeHud changes the selected unit
        // without updating the HUD.
        BattleMutexGuard guard;
        SelectUnitBeforeHud(units[static_cast<size_t>(selectedIndex)]);
    }
    else if (selectedIndex != kNothingSelected)
    {
        KW50::LogWrite(KW50::str::Format("The saved selection %d names no unit of the player's side; none is "
                                         "selected.",
                                         selectedIndex));
    }
    hoverLevel = -1;
    lastClickLevel = -1;
    cursorFlags = kCursorAutoAim;
    hoverTarget.reset();
    hoverTargetSeen.reset();
    if (cursor)
        cursor->ShowMarkers(false);
    return true;
}

// Finishes what Load left as indices, and must run once after it: the index list is emptied here,
// so a second call would leave no tracked aliens.
void CPlayerControl::AfterLoad()
{
    trackedAliens.clear();
    for (int32_t unitIndex : m_loadedTrackedIndices)
        trackedAliens.push_back(combatWindow ? combatWindow->GetUnitByIndex(unitIndex) : nullptr);
    m_loadedTrackedIndices.clear();
    ShowAlienAlerts();
    for (ICombatObject* unit : units)
        unit->AfterLoad();
    for (ICharacter* character : characters)
    {
        Soldier* campaignSoldier = character->soldier;
        if (!campaignSoldier)
            continue;
        // The loop goes over pointers to the two lists, so the erasing changes the soldier's own
        // belt and backpack and not copies.
        for (std::vector<SlotItem>* list :
             {&campaignSoldier->carried.belt, &campaignSoldier->carried.backpack})
        {
            // The test also does the work: a carried body is turned into an item while it is
            // examined, and only one that cannot be is removed. Other items never reach
            // ResolveCarriedBody.
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [this](SlotItem& entry)
                                       { return entry.IsUnitBody() && !ResolveCarriedBody(entry); }),
                        list->end());
        }
    }
}

// Replaces the unit index in a carried entry with a real item made from that unit's body. On
// failure it returns false with the entry unchanged, and the caller drops it.
bool CPlayerControl::ResolveCarriedBody(SlotItem& entry)
{
    ICombatObject* unit = combatWindow ? combatWindow->GetUnitByIndex(entry.bodyOfUnit) : nullptr;
    auto* body = dynamic_cast<ICharacter*>(unit);
    if (!body)
        return false;
    std::unique_ptr<CCorpse> corpse;
    // Down is tested before stunned, so a unit that is both gives a dead body. One that is neither
    // gives no corpse, and the entry fails.
    if (body->IsDown())
        corpse.reset(body->CreateDeadBody());
    else if (body->isStunned)
        corpse.reset(body->CreateStunnedBody());
    // The corpse is needed only to make the item; the unique_ptr frees it on each way out.
    // combatWindow cannot be null when there is a corpse, since the unit was found through it.
    std::shared_ptr<Equipable> item = corpse ? combatWindow->EquipableFromItem(corpse.get()) : nullptr;
    if (!item)
        return false;
    entry.item = std::move(item);
    entry.bodyOfUnit = SlotItem::kNoUnit;
    return true;
}

} // namespace Skarvelans
