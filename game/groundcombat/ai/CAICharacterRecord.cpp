#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AIUnitRecord.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/weapons/IItem.h"

namespace Skarvelans
{

namespace
{
// No unit carries anywhere near this many items; a larger count means a damaged file.
constexpr int32_t kMaxCarriedItems = 1 << 10;
// The smallest item record: its kind and the item part's fixed fields.
constexpr size_t kMinItemRecordBytes = 4;

bool AIUnitLoadFailed(const CAICharacter& unit)
{
    KW50::LogWrite(KW50::str::Format("The saved AI unit %s is cut short or damaged; the battle cannot be loaded.",
                                     unit.name.CStr()));
    return false;
}

int32_t SavedIndexOf(CCombatWindow* window, const ICombatObject* unit)
{
    return window && unit ? window->GetPlayerUnitIndex(unit) : -1;
}

void WriteCarriedList(SaveFile& file, const std::vector<IItem*>& list)
{
    file.WriteUInt32(static_cast<uint32_t>(list.size()));
    for (const IItem* item : list)
        item->Save(file);
}

// Reads a count and that many item records into the list; the items leave the ground they were read onto.
bool ReadCarriedList(SaveFile& file, std::vector<IItem*>& list)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kMaxCarriedItems, kMinItemRecordBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        // A record the item reader cannot build leaves the rest of the battle out of step: it fails the load.
        IItem* item = CreateItemFromSave(file);
        if (!item)
            return false;
        item->RemoveFromGround();
        list.push_back(item);
    }
    return true;
}

// The unit of a saved index that may be linked to an AI unit: an AI character, neither vehicle nor human.
CAICharacter* LinkableUnit(CCombatWindow* window, int32_t index)
{
    ICombatObject* unit = window && index >= 0 ? window->GetUnitByIndex(index) : nullptr;
    if (!unit || unit->isVehicle || unit->IsHuman())
        return nullptr;
    return dynamic_cast<CAICharacter*>(unit);
}
} // namespace

void CAICharacter::Save(SaveFile& file) const
{
    file.WriteUInt32(IsMindControlProxy() ? kAIRecordMindControlProxy : kAIRecordCharacter);
    ICharacter::Save(file);
    file.WriteUInt32(static_cast<uint32_t>(role));
    WriteFileString(rankName, file);
    WriteFileString(raceName, file);
    WriteFileString(spectrePath, file);
    file.WriteByte(isHallucination ? 1 : 0);
    file.WriteInt32(SavedIndexOf(combatWindow, hallucinationPartner));
    file.WriteByte(removePartnerPending ? 1 : 0);
    file.WriteByte(illusionThisTurn ? 1 : 0);
    file.WriteInt32(SavedIndexOf(combatWindow, mindControlProxy));
    for (int32_t value : armourValues)
        file.WriteInt32(value);
    WriteCarriedList(file, beltItems);
    WriteCarriedList(file, backpackItems);
}

bool CAICharacter::Load(SaveFile& file)
{
    if (!ICharacter::Load(file))
        return false;
    uint32_t savedRole = 0;
    if (!file.ReadUInt32(savedRole) || !file.ReadString(rankName) || !file.ReadString(raceName))
        return AIUnitLoadFailed(*this);
    role = static_cast<int32_t>(savedRole);
    SetFootstepsByRace();
    file.ReadString(spectrePath);
    file.ReadBool(isHallucination);
    file.ReadInt32(m_savedPartnerIndex);
    file.ReadBool(removePartnerPending);
    file.ReadBool(illusionThisTurn);
    file.ReadInt32(m_savedProxyIndex);
    for (int32_t& value : armourValues)
        file.ReadInt32(value);
    if (!file.IsGood())
        return AIUnitLoadFailed(*this);
    if (file.version >= kCarriedItemsSaveVersion &&
        (!ReadCarriedList(file, beltItems) || !ReadCarriedList(file, backpackItems)))
        return AIUnitLoadFailed(*this);
    const AIUnitProps* props = GetUnitAIProps();
    if (props && props->psionicPower > 0)
    {
        if (CAIControl* ai = CAIControl::GetInstance())
            ai->LoadPsionicPowers();
    }
    return true;
}

void CAICharacter::AfterLoad()
{
    ICharacter::AfterLoad();
    hallucinationPartner = LinkableUnit(combatWindow, m_savedPartnerIndex);
    mindControlProxy = LinkableUnit(combatWindow, m_savedProxyIndex);
    m_savedPartnerIndex = -1;
    m_savedProxyIndex = -1;
    RollKeyPropAggressor();
}

} // namespace Skarvelans
