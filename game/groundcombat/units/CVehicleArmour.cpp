/*
 * Keeps a vehicle's resistances in three blocks, picks the block a hit strikes and reads or wears
 * down that block. GetVehicleHitSide turns facing and tiles into a side index, which
 * GetVehicleArmourValue and DegradeVehicleArmour accept and resolve through Block. Saving writes
 * the base fields and then the blocks, and ReadFields must take them back in that same order.
 */
#include "game/groundcombat/units/CVehicleArmour.h"

#include "game/campaign/SaveFile.h"
#include "game/groundcombat/units/CArmourManager.h"

#include <algorithm>
#include <array>
#include <cmath>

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
    // The lambda finds the catalogue definition for an armour name, or gives null while there is
    // no catalogue.
    return LoadWhole(*this, file,
                     [](const KW50::str& armourName) -> const CArmourBase*
                     {
                         const CArmourManager* catalogue = CArmourManager::GetInstance();
                         return catalogue ? catalogue->GetVehicleArmour(armourName) : nullptr;
                     });
}

bool CVehicleArmour::ReadFields(SaveFile& file)
{
    // The && chain fixes the read order as front, side, rear and stops at the first read that
    // fails.
    return ReadBase(file) && ReadResistance(file, front) && ReadResistance(file, side) &&
           ReadResistance(file, rear);
}

tResistance* CVehicleArmour::Block(int32_t sideIndex)
{
    // The cast to const selects the other overload; without it this one would call itself forever.
    // Casting const away again is valid because this object is not const here.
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
    // An index outside 0..2 gives a null block, and the hit then wears nothing down.
    if (tResistance* block = armour.Block(sideIndex))
        DegradeResistance(*block, amount, damageType);
}

namespace
{

// The direction each facing points in, in tiles.
constexpr std::array<std::array<float, 2>, 8> kHullFacingVectors = {{{-10.0f, 10.0f},
                                                                     {0.0f, 10.0f},
                                                                     {10.0f, 10.0f},
                                                                     {10.0f, 0.0f},
                                                                     {10.0f, -10.0f},
                                                                     {0.0f, -10.0f},
                                                                     {-10.0f, -10.0f},
                                                                     {-10.0f, 0.0f}}};
constexpr float kHullDegreesPerRadian = 57.295776f;
// Angles in degrees between the facing and the line from the attacker to the vehicle: above the first the
// hit is on the front, below the second on the rear.
constexpr float kHullFrontAngle = 136.1f;
constexpr float kHullRearAngle = 44.9f;

} // namespace

int32_t GetVehicleHitSide(int32_t facing, const KW50::TPoint& vehicleTile, const KW50::TPoint& attackerTile)
{
    if (facing < 0 || facing >= static_cast<int32_t>(kHullFacingVectors.size()))
        return CVehicleArmour::kSide;
    // The line runs from attacker to vehicle, so an attacker dead ahead gives a line opposite to
    // the facing, near 180 degrees.
    const float dx = static_cast<float>(vehicleTile.x - attackerTile.x);
    const float dy = static_cast<float>(vehicleTile.y - attackerTile.y);
    const float length = std::hypot(dx, dy);
    // A shared tile has no direction, and the division below would be by zero.
    if (length == 0.0f)
        return CVehicleArmour::kSide;
    const auto& [fx, fy] = kHullFacingVectors[static_cast<size_t>(facing)];
    // Dividing by both lengths makes straight and diagonal facings comparable. The clamp keeps
    // rounding from pushing the cosine past 1, where acos gives NaN.
    const float cosine = std::clamp((fx * dx + fy * dy) / (std::hypot(fx, fy) * length), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kHullDegreesPerRadian;
    // With facing 1 and the vehicle on (5,5), an attacker on (5,9) gives 180 degrees, the front;
    // one on (9,9) gives 135, still the side.
    if (angle > kHullFrontAngle)
        return CVehicleArmour::kFront;
    if (angle < kHullRearAngle)
        return CVehicleArmour::kRear;
    return CVehicleArmour::kSide;
}

} // namespace Skarvelans
