/*
 * Turns one row of the weapons worksheet into a weapon and gives the display text of its class.
 * The constructor reads each cell with a fallback, then maps the class and mode texts to numbers
 * through ValueOfName. The targetMissiles override comes last, because it must win over the mode
 * the sheet names.
 */
#include "game/model/AircraftWeapon.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/SpreadsheetTable.h"

#include <cstring>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kDefaultFiringArc = 15;
constexpr int32_t kDefaultProjSpeed = 1;
constexpr int32_t kDefaultProjTurnRate = 15;
constexpr float kDefaultLockTime = 10.0f;
constexpr int32_t kDefaultTargetCount = 1;

// The value of the name equal to the text; the fallback when none is.
template <size_t Count>
int32_t ValueOfName(const str& text, const char* const (&names)[Count], const int32_t (&values)[Count],
                    int32_t fallback)
{
    // The match is exact and respects case: "cannon" does not find "Cannon" and gives the
    // fallback. Names and values pair up by position, and the shared Count makes arrays of unequal
    // length a compile error.
    for (size_t index = 0; index < Count; ++index)
    {
        if (std::strcmp(text.CStr(), names[index]) == 0)
            return values[index];
    }
    return fallback;
}
} // namespace

AircraftWeapon::AircraftWeapon(const SpreadsheetTable& sheet, int32_t row)
{
    name = sheet.GetString(row, "Name", "");
    damage = sheet.GetInt(row, "Damage", 0);
    range = sheet.GetInt(row, "Range", 0);
    rateOfFire = sheet.GetFloat(row, "RateOfFire", 0.0f);
    ammoCapacity = sheet.GetInt(row, "AmmoCapacity", 0);
    image = sheet.GetString(row, "Image", "");
    firingArc = sheet.GetInt(row, "FiringArc", kDefaultFiringArc);
    acImage = sheet.GetString(row, "ACImage", "");
    const str modeText = sheet.GetString(row, "FiringMode", "Manual");
    projName = sheet.GetString(row, "ProjName", "");
    projSpeed = sheet.GetInt(row, "ProjSpeed", kDefaultProjSpeed);
    projTurnRate = sheet.GetInt(row, "ProjTurnRate", kDefaultProjTurnRate);
    projImage = sheet.GetString(row, "ProjImage", "");
    const str classText = sheet.GetString(row, "Type", "Normal");
    launchSfx = sheet.GetString(row, "LaunchSFX", "");
    impactSfx = sheet.GetString(row, "ImpactSFX", "");
    lockTime = sheet.GetFloat(row, "LockTime", kDefaultLockTime);
    arcVisible = sheet.GetBool(row, "ArcVisible", true);
    targetMissiles = sheet.GetBool(row, "TargetMissiles", false);
    targetCount = sheet.GetInt(row, "TargetCount", kDefaultTargetCount);
    autoresolveStrengthRoll = sheet.GetInt(row, "AutoresolveStrength_Roll", 0);
    autoresolveStrengthNoRoll = sheet.GetInt(row, "AutoresolveStrength_NoRoll", 0);

    available = true;
    // A text that names no class or mode takes the column's default.
    static constexpr const char* kClassNames[] = {"Cannon", "Normal", "Heavy", "Superheavy"};
    static constexpr int32_t kClassValues[] = {kCannon, kNormal, kHeavy, kSuperheavy};
    weaponClass = ValueOfName(classText, kClassNames, kClassValues, kNormal);
    static constexpr const char* kModeNames[] = {"Manual", "Auto", "Mixed", "MixedDisabled"};
    // "MixedDisabled" shares kMixed with "Mixed"; the difference survives only in mixedDisabled
    // below. An Airplane reads that flag to start the weapon's slot switched off.
    static constexpr int32_t kModeValues[] = {kManual, kAuto, kMixed, kMixed};
    firingMode = ValueOfName(modeText, kModeNames, kModeValues, kManual);
    // Taken from the sheet's text and not from firingMode, so it stays set when targetMissiles
    // turns the mode into kAuto.
    mixedDisabled = std::strcmp(modeText.CStr(), "MixedDisabled") == 0;
    // A weapon that shoots at missiles fires on its own.
    if (targetMissiles)
        firingMode = kAuto;
}

// The text is looked up at each call and not stored. The default branch covers kSuperheavy as well
// as values outside the enum.
KW50::str AircraftWeapon::GetClassText() const
{
    switch (weaponClass)
    {
    case kCannon:
        return FormatLocalizedText("ACW.Cannon");
    case kNormal:
        return FormatLocalizedText("ACW.Normal");
    case kHeavy:
        return FormatLocalizedText("ACW.Heavy");
    default:
        return FormatLocalizedText("ACW.Superheavy");
    }
}

} // namespace Skarvelans
