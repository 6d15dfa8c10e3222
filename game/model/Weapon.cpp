/*
 * Builds weapons from worksheet rows and copies existing ones. The row's name decides the
 * equipment kind before the base class is built, its type text the damage type afterwards; both
 * lookups walk a small table and fall back to a default. Clone uses the private copy constructor.
 */
#include "game/model/Weapon.h"

#include "game/campaign/SpreadsheetTable.h"

#include <cstring>
#include <new>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kDefaultCount = 1;
constexpr float kDefaultFloat = 1.0f;

// The damage type named by the text; a text that names none counts as ballistic.
int32_t DamageTypeOf(const str& text)
{
    // The order must follow Weapon::DamageType, because value counts up from kBallistic with each
    // name: "plasma" is third and gives 2. The match is exact, so "Laser" counts as ballistic.
    static constexpr const char* kNames[] = {"ballistic", "laser", "plasma", "MAG"};
    int32_t value = Weapon::kBallistic;
    for (const char* name : kNames)
    {
        if (std::strcmp(text.CStr(), name) == 0)
            return value;
        ++value;
    }
    return Weapon::kBallistic;
}
} // namespace

Weapon::Weapon(const SpreadsheetTable& sheet, int32_t row)
    : Equipable(sheet.GetString(row, "name", ""), GetWeaponCategoryByName(sheet.GetString(row, "name", "")),
                sheet.GetFloat(row, "weight", kDefaultFloat),
                TPoint(sheet.GetInt(row, "slotsizex", kDefaultCount),
                       sheet.GetInt(row, "slotsizey", kDefaultCount)),
                sheet.GetString(row, "stockTextureName", ""), sheet.GetString(row, "dragTextureName", ""),
                sheet.GetString(row, "inventoryCategory", ""))
{
    damageType = DamageTypeOf(sheet.GetString(row, "type", ""));
    twoHanded = sheet.GetBool(row, "twoHanded", false);
    isBigGun = sheet.GetBool(row, "isBigGun", false);
    damage = sheet.GetInt(row, "damage", kDefaultCount);
    range = sheet.GetInt(row, "range", kDefaultCount);
    clipSize = sheet.GetInt(row, "clipsize", kDefaultCount);
    accuracy = sheet.GetFloat(row, "accuracy", kDefaultFloat);
    stunDamage = sheet.GetInt(row, "stunDamage", 0);
    blastRadius = sheet.GetInt(row, "blastRadius", 0);
    ammo = sheet.GetString(row, "ammo", "");
    // A new weapon starts with a full clip of its own ammunition.
    clipRounds = clipSize;
    clipAmmo = ammo;
    reloadCost = sheet.GetInt(row, "reloadCost", kDefaultCount);
    reloadSound = sheet.GetString(row, "reloadSound", "");
}

int32_t GetWeaponCategoryByName(const str& name)
{
    struct Marker
    {
        const char* text;
        int32_t kind;
    };
    // The first marker found wins, so the order decides for a name that holds two:
    // "shield.rocket.a" is a rocket.
    static constexpr Marker kMarkers[] = {
        {".grenade.", Equipable::kGrenade},
        {".rocket.", Equipable::kRocket},
        {".explosive.", Equipable::kExplosive},
        {"shield", Equipable::kShield},
    };
    for (const Marker& marker : kMarkers)
    {
        if (std::strstr(name.CStr(), marker.text))
            return marker.kind;
    }
    return Equipable::kWeapon;
}

// Members are listed by hand, so a new one must be added here or clones get its default. The clip
// is copied as it stands: 3 rounds left stay 3.
Weapon::Weapon(const Weapon& source)
    : Equipable(source), damageType(source.damageType), twoHanded(source.twoHanded),
      isBigGun(source.isBigGun), damage(source.damage), range(source.range), clipSize(source.clipSize),
      accuracy(source.accuracy), stunDamage(source.stunDamage), blastRadius(source.blastRadius),
      ammo(source.ammo), clipRounds(source.clipRounds), clipAmmo(source.clipAmmo),
      reloadCost(source.reloadCost)
{
}

std::unique_ptr<Draggable> Weapon::Clone() const
{
    // Gives a null pointer when there is no memory for the object.
    return std::unique_ptr<Draggable>(new (std::nothrow) Weapon(*this));
}

} // namespace Skarvelans
