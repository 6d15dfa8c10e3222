/*
 * Holds the part of the save record common to armour classes, and the arithmetic on resistance
 * blocks. WriteBase and ReadBase mirror each other field by field, including an optional tagged
 * value in the middle, so a change to one needs the same change in the other.
 */
#include "game/groundcombat/units/CArmourBase.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

namespace
{
// The loss is rounded half up.
constexpr float kRoundHalfUp = 0.5f;
} // namespace

void CArmourBase::Save(SaveFile& file) const
{
    WriteBase(file);
}

bool CArmourBase::Load(SaveFile& file)
{
    // The base class has no catalogue to search, so its lookup gives null for any name.
    return LoadWhole(*this, file, [](const KW50::str&) -> const CArmourBase* { return nullptr; });
}

bool CArmourBase::RefuseCutRecord()
{
    KW50::LogWrite("A saved armour record is cut short; the battle cannot be loaded.");
    return false;
}

void CArmourBase::WriteBase(SaveFile& file) const
{
    WriteFileString(name, file);
    file.WriteInt32(range);
    // The bonus sits between range and coneAngle, and is written only when the tag was.
    if (file.WriteSectionTag(kNightRangeBonusTag))
        file.WriteInt32(nightRangeBonus);
    file.WriteInt32(coneAngle);
    file.WriteByte(hovering);
}

bool CArmourBase::ReadBase(SaveFile& file)
{
    if (!file.ReadString(name) || !file.ReadInt32(range))
        return false;
    const KW50::str tag(kNightRangeBonusTag);
    // Without the tag nightRangeBonus keeps its value and coneAngle is read straight after range.
    if (file.HasSectionTag(tag) &&
        (!file.Skip(static_cast<size_t>(tag.ByteLength() + kSectionTagFrameBytes)) ||
         !file.ReadInt32(nightRangeBonus)))
        return false;
    return file.ReadInt32(coneAngle) && file.ReadByte(hovering);
}

void DegradeResistance(tResistance& block, int32_t amount, int32_t damageType)
{
    const CConfig* config = CConfig::GetInstance();
    if (amount < 1 || (damageType != kDamageKinetic && damageType != kDamageEnergy) || !config)
        return;
    // With a factor of 0.5 and an amount of 5 the loss is 2.5 + 0.5, cut to 3.
    const auto loss =
        static_cast<int32_t>(config->armourDegradation * static_cast<float>(amount) + kRoundHalfUp);
    // Both resistances lose the same amount, whichever of the two types hit.
    for (int32_t type : {kDamageKinetic, kDamageEnergy})
    {
        int32_t& value = block[static_cast<size_t>(type)];
        // Resistance stops at 0: a loss of 3 turns 4 into 1 and 2 into 0.
        value = value - loss > 0 ? value - loss : 0;
    }
}

int32_t ResistanceOf(const tResistance& block, int32_t damageType)
{
    return damageType >= 0 && damageType < kDamageTypeCount ? block[static_cast<size_t>(damageType)] : 0;
}

void WriteResistance(SaveFile& file, const tResistance& block)
{
    // No count is written, so the size of tResistance is part of the record's layout.
    for (int32_t value : block)
        file.WriteInt32(value);
}

bool ReadResistance(SaveFile& file, tResistance& block)
{
    for (int32_t& value : block)
    {
        // On a failed read the values before it have already been replaced.
        if (!file.ReadInt32(value))
            return false;
    }
    return true;
}

} // namespace Skarvelans
