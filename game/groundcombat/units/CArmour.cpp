/*
 * Saves and loads a character's armour, and copies it, looks up its resistance and wears it down.
 * Save and ReadFields must go through the fields in the same order, as the record does not name
 * them. The psionic values form a tagged section at the end, which a record may lack. The
 * resistance work is passed on to the helpers shared through CArmourBase.h.
 */
#include "game/groundcombat/units/CArmour.h"

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/units/CArmourManager.h"

namespace Skarvelans
{

void CArmour::Save(SaveFile& file) const
{
    WriteBase(file);
    WriteResistance(file, resistance);
    file.WriteByte(heavy);
    file.WriteByte(strength);
    file.WriteByte(jumpPack);
    WriteFileString(jumpPackSound, file);
    file.WriteFloat(weaponCostMul);
    file.WriteFloat(moveSpeed);
    file.WriteFloat(stairsMoveSpeed);
    file.WriteFloat(vaultMoveSpeed);
    if (file.WriteSectionTag(kPsiTag))
    {
        file.WriteInt32(psionicDefence);
        file.WriteInt32(psionicPoints);
        file.WriteInt32(psionicDegradation);
    }
}

bool CArmour::Load(SaveFile& file)
{
    return LoadWhole(*this, file,
                     [](const KW50::str& armourName) -> const CArmourBase*
                     {
                         const CArmourManager* catalogue = CArmourManager::GetInstance();
                         // Without an armour manager the lookup gives null, as if the name were
                         // unknown.
                         return catalogue ? catalogue->GetArmour(armourName) : nullptr;
                     });
}

bool CArmour::ReadFields(SaveFile& file)
{
    // The chain stops at the first failed read; fields read before it keep their new values.
    if (!ReadBase(file) || !ReadResistance(file, resistance) || !file.ReadByte(heavy) ||
        !file.ReadByte(strength) || !file.ReadByte(jumpPack) || !file.ReadString(jumpPackSound) ||
        !file.ReadFloat(weaponCostMul) || !file.ReadFloat(moveSpeed) || !file.ReadFloat(stairsMoveSpeed) ||
        !file.ReadFloat(vaultMoveSpeed))
        return false;
    const KW50::str tag(kPsiTag);
    // A record without the tag is complete, and the psionic fields keep the values they had.
    if (!file.HasSectionTag(tag))
        return true;
    // Steps over the tag text and its frame bytes, so the next read starts at psionicDefence.
    return file.Skip(static_cast<size_t>(tag.ByteLength() + kSectionTagFrameBytes)) &&
           file.ReadInt32(psionicDefence) && file.ReadInt32(psionicPoints) &&
           file.ReadInt32(psionicDegradation);
}

std::unique_ptr<CArmour> CopyArmour(const CArmour& definition)
{
    // The copy has its own resistance values, so wearing it down leaves the definition unchanged.
    return std::make_unique<CArmour>(definition);
}

int32_t GetArmourValue(const CArmour& armour, int32_t damageType)
{
    return ResistanceOf(armour.resistance, damageType);
}

void DegradeArmour(CArmour& armour, int32_t amount, int32_t damageType)
{
    DegradeResistance(armour.resistance, amount, damageType);
}

} // namespace Skarvelans
