#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/units/CArmourBase.h"

#include <memory>

namespace Skarvelans
{

// A vehicle's armour plating: one block of resistances for the front, the sides and the rear.
class CVehicleArmour : public CArmourBase
{
public:
    // Side indices of a hit.
    static constexpr int32_t kFront = 0;
    static constexpr int32_t kSide = 1;
    static constexpr int32_t kRear = 2;
    static constexpr int32_t kSideCount = 3;

    using CArmourBase::CArmourBase;

    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;

    // The block of a side index; null outside 0..2.
    tResistance* Block(int32_t sideIndex);
    const tResistance* Block(int32_t sideIndex) const;

    tResistance front{};
    tResistance side{};
    tResistance rear{};

protected:
    bool ReadFields(SaveFile& file) override;
};

std::unique_ptr<CVehicleArmour> CopyVehicleArmour(const CVehicleArmour& definition);
// The resistance of the side's block against a damage type; 0 for a side or type out of range.
int32_t GetVehicleArmourValue(const CVehicleArmour& armour, int32_t sideIndex, int32_t damageType);
void DegradeVehicleArmour(CVehicleArmour& armour, int32_t sideIndex, int32_t amount, int32_t damageType);
// The side of a vehicle of the facing on its tile that a hit from the attacker's tile strikes: the front when
// the attacker stands ahead of it, the rear when behind, else the side (also for a facing outside 0..7 or an
// attacker on the vehicle's own tile).
int32_t GetVehicleHitSide(int32_t facing, const KW50::TPoint& vehicleTile, const KW50::TPoint& attackerTile);

} // namespace Skarvelans
