/*
 * Translates the words of the rules tables into type numbers and answers two small questions about
 * weapon values. Both translations share one linear search with a fallback, so an unknown word
 * yields a default instead of an error.
 */
#include "game/groundcombat/weapons/tWeaponProps.h"

#include "game/campaign/DataText.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
struct TypeWord
{
    const char* word;
    int32_t type;
};

// Plain bullets have no entry; they come from the fallback, as kinetic damage does for the table
// below.
constexpr TypeWord kBulletTypeWords[] = {
    {"grenade", kBulletTypeGrenade},
    {"gasgrenade", kBulletTypeGasGrenade},
    {"explosivecharge", kBulletTypeExplosiveCharge},
    {"flare", kBulletTypeFlare},
    {"flamethrower", kBulletTypeFlamethrower},
    {"melee", kBulletTypeMelee},
    {"rocket", kBulletTypeRocket},
    {"shield", kBulletTypeShield},
};

constexpr TypeWord kDamageTypeWords[] = {
    {"energy", kDamageEnergy},
    {"chemical", kDamageChemical},
    {"incendiary", kDamageIncendiary},
};

constexpr int32_t kSmallestRangeDivisor = 1;

template <size_t N>
int32_t TypeOfWord(const TypeWord (&words)[N], const char* word, int32_t otherwise)
{
    for (const TypeWord& entry : words)
    {
        if (EqualsIgnoringCase(word, entry.word))
            return entry.type;
    }
    return otherwise;
}
} // namespace

int32_t BulletTypeFromWord(const char* word)
{
    return TypeOfWord(kBulletTypeWords, word, kBulletTypeBullet);
}

int32_t DamageTypeFromWord(const char* word)
{
    return TypeOfWord(kDamageTypeWords, word, kDamageKinetic);
}

bool IsThrownBulletType(int32_t bulletType)
{
    // Relies on the thrown types being numbered 1 to 4 without a gap; a type inserted between them
    // would count as thrown.
    return bulletType >= kBulletTypeGrenade && bulletType <= kBulletTypeFlare;
}

int32_t RangeDivisor(int32_t range)
{
    // A range of 0 or -3 gives 1, and 12 stays 12.
    return std::max(range, kSmallestRangeDivisor);
}

} // namespace Skarvelans
