#pragma once

#include "game/groundcombat/units/CArmourBase.h"

#include <memory>

namespace Skarvelans
{

// A character's armour suit: resistances, special abilities, movement speeds, the multiplier of weapon
// costs and psionic defence.
class CArmour : public CArmourBase
{
public:
    static constexpr const char* kPsiTag = "CArmour.PsiImplemented";
    static constexpr float kDefaultWeaponCostMul = 1.0f;

    using CArmourBase::CArmourBase;

    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;

    tResistance resistance{};
    uint8_t heavy = 0;
    uint8_t strength = 0;
    uint8_t jumpPack = 0;
    KW50::str jumpPackSound;
    float weaponCostMul = kDefaultWeaponCostMul;
    float moveSpeed = 0.0f;
    float stairsMoveSpeed = 0.0f;
    float vaultMoveSpeed = 0.0f;
    int32_t psionicDefence = 0;
    int32_t psionicPoints = 0;
    int32_t psionicDegradation = 0;

protected:
    bool ReadFields(SaveFile& file) override;
};

// A copy of a definition for a unit to wear.
std::unique_ptr<CArmour> CopyArmour(const CArmour& definition);
// The armour's resistance against a damage type; 0 for types outside 0..3.
int32_t GetArmourValue(const CArmour& armour, int32_t damageType);
// A kinetic or energy hit wears kinetic and energy resistance down by the configuration's share of it.
void DegradeArmour(CArmour& armour, int32_t amount, int32_t damageType);

} // namespace Skarvelans
