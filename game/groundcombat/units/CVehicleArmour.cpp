#include "game/groundcombat/units/CVehicleArmour.h"

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/units/CArmourManager.h"

namespace Skarvelans
{

void CVehicleArmour::Save(SaveFile& file) const
{
    WriteBase(file);
    WriteResistance(file, front);
    WriteResistance(file, side);
    WriteResistance(file, rear);
}

bool CVehicleArmour::Load(SaveFile& file)
{
    return LoadWhole(*this, file,
                     [](const KW50::str& armourName) -> const CArmourBase*
                     {
                         const CArmourManager* catalogue = CArmourManager::GetInstance();
                         return catalogue ? catalogue->GetVehicleArmour(armourName) : nullptr;
                     });
}

bool CVehicleArmour::ReadFields(SaveFile& file)
{
    return ReadBase(file) && ReadResistance(file, front) && ReadResistance(file, side) &&
           ReadResistance(file, rear);
}

tResistance* CVehicleArmour::Block(int32_t sideIndex)
{
    return const_cast<tResistance*>(static_cast<const CVehicleArmour*>(this)->Block(sideIndex));
}

const tResistance* CVehicleArmour::Block(int32_t sideIndex) const
{
    switch (sideIndex)
    {
    case kFront:
        return &front;
    case kSide:
        return &side;
    case kRear:
        return &rear;
    default:
        return nullptr;
    }
}

std::unique_ptr<CVehicleArmour> CopyVehicleArmour(const CVehicleArmour& definition)
{
    return std::make_unique<CVehicleArmour>(definition);
}

int32_t GetVehicleArmourValue(const CVehicleArmour& armour, int32_t sideIndex, int32_t damageType)
{
    const tResistance* block = armour.Block(sideIndex);
    return block ? ResistanceOf(*block, damageType) : 0;
}

void DegradeVehicleArmour(CVehicleArmour& armour, int32_t sideIndex, int32_t amount, int32_t damageType)
{
    if (tResistance* block = armour.Block(sideIndex))
        DegradeResistance(*block, amount, damageType);
}

} // namespace Skarvelans
