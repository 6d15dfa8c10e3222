#include "game/model/Airplane.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/model/AircraftType.h"
#include "game/model/Base.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kNumberSeparator[] = " - ";
} // namespace

Airplane::Airplane(AircraftType& type, Base* base, float left, float total)
    : typeName(type.name), serial(type.count), topSpeed(static_cast<float>(type.topSpeed)),
      maxFuel(static_cast<float>(type.range)), fuel(static_cast<float>(type.range)),
      hull(static_cast<float>(type.hitPoints)), maxHull(type.hitPoints), airstrikeValue(type.airstrikeValue),
      image(type.image), superheavyWeapons(type.superheavyWeapons),
      radarRange(static_cast<float>(type.radarRange)), radarChance(type.radarChance),
      homeBase(base ? base->name : str()), weaponNames(type.loadout), constructionLeft(left),
      constructionTotal(total)
{
    typeTitle = FormatLocalizedText(type.name);
    if (constructionLeft <= 0.0f)
    {
        int32_t number = type.count + 1;
        if (base)
            number = ++type.count;
        typeTitle += str(kNumberSeparator) + str::Format("%d", number);
    }
}

Airplane::~Airplane() = default;

str Airplane::GetName() const
{
    if (callsign.IsNotEmpty())
        return callsign;
    return typeTitle + str::Format("%d", serial);
}

void Airplane::SetName(const str& baseName)
{
    homeBase = baseName;
}

str Airplane::GetDisplayName() const
{
    return displayName.IsNotEmpty() ? displayName : typeTitle;
}

} // namespace Skarvelans
