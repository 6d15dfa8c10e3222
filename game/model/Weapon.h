#pragma once

#include "game/model/Equipable.h"

namespace Skarvelans
{

class SpreadsheetTable;

// A row of the weapons table: a soldier's weapon, or a grenade, explosive, rocket or shield (the kind
// comes from the row's name).
class Weapon : public Equipable
{
public:
    enum DamageType : int32_t
    {
        kBallistic = 0,
        kLaser = 1,
        kPlasma = 2,
        kMAG = 3,
    };

    Weapon() = default;
    // Reads one row of the weapons worksheet; missing cells take their defaults.
    Weapon(const SpreadsheetTable& sheet, int32_t row);

    std::unique_ptr<Draggable> Clone() const override;

    int32_t damageType = kBallistic;
    bool twoHanded = false;
    bool isBigGun = false;
    int32_t damage = 0;
    int32_t range = 0;
    int32_t clipSize = 0;
    float accuracy = 0.0f;
    int32_t stunDamage = 0;
    int32_t blastRadius = 0;
    // The ammunition the weapon takes.
    KW50::str ammo;
    // The loaded clip: its rounds and its ammunition.
    int32_t clipRounds = 0;
    KW50::str clipAmmo;
    // Action points a reload costs.
    int32_t reloadCost = 0;
    KW50::str reloadSound;

private:
    // The copy Clone makes: every member but the reload sound, which stays empty.
    Weapon(const Weapon& source);
};

// The equipment kind of a weapons-worksheet row from its name: the first of the markers ".grenade.",
// ".rocket.", ".explosive." and "shield" that the name contains (case-sensitive) gives grenade, rocket,
// explosive or shield; a name with none is a plain weapon.
int32_t GetWeaponCategoryByName(const KW50::str& name);

} // namespace Skarvelans
