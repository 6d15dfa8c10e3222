/*
 * Fills a vehicle weapon from one worksheet row, looking cells up by column name and turning the
 * two percentage columns into fractions.
 */
#include "game/model/VehicleWeapon.h"

#include "game/campaign/SpreadsheetTable.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr float kPercent = 100.0f;
} // namespace

VehicleWeapon::VehicleWeapon(const SpreadsheetTable& sheet, int32_t row)
{
    name = sheet.GetString(row, "Name", "");
    weaponType = sheet.GetString(row, "WeaponType", "");
    // A cell of 45 is held as 0.45. Weapon, by contrast, keeps its accuracy as the sheet gives it.
    fireCost = sheet.GetFloat(row, "FireCost", 0.0f) / kPercent;
    accuracy = sheet.GetFloat(row, "Accuracy", 0.0f) / kPercent;
    range = sheet.GetInt(row, "Range", 0);
    ammoCapacity = sheet.GetInt(row, "AmmoCapacity", 0);
    rateOfFire = sheet.GetInt(row, "RateOfFire", 0);
    typeOfDamage = sheet.GetString(row, "TypeOfDamage", "");
    damage = sheet.GetInt(row, "Damage", 0);
    image = sheet.GetString(row, "Image", "");
    postFix = sheet.GetString(row, "PostFix", "");
}

} // namespace Skarvelans
