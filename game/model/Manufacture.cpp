#include "game/model/Manufacture.h"

#include "game/model/RulesScript.h"

namespace Skarvelans
{

namespace
{

const char* const kManufactureCategoryNames[kManufactureCategoryCount] = {
    "Manu.Extraterrestrial", "Manu.SoldierWeapons", "Manu.Ammunition", "Manu.Equipment",       "Manu.Armour",
    "Manu.Vehicles",         "Manu.VehicleWeapons", "Manu.Aircraft",   "Manu.AircraftWeapons",
};

const char kDescriptionSuffix[] = "Desc";
constexpr uint32_t kQuote = '"';

// The text between the first two double quotes, empty when there are not two.
KW50::str QuotedText(const KW50::str& text)
{
    const int32_t open = text.FindChar(kQuote);
    if (open < 0)
        return KW50::str();
    const int32_t close = text.FindChar(kQuote, {}, open + 1);
    if (close < 0)
        return KW50::str();
    return text.Substr(open + 1, close - open - 1);
}

} // namespace

KW50::str GetManufactureCategoryName(int32_t index)
{
    if (index < 0 || index >= kManufactureCategoryCount)
        return KW50::str();
    return KW50::str(kManufactureCategoryNames[index]);
}

bool IsManufactureCategoryName(const KW50::str& text)
{
    for (const char* categoryName : kManufactureCategoryNames)
    {
        if (text == KW50::str(categoryName))
            return true;
    }
    return false;
}

int32_t ParseManufactureCategory(const KW50::str& text)
{
    for (int32_t index = 0; index < kManufactureCategoryCount; ++index)
    {
        if (text == KW50::str(kManufactureCategoryNames[index]))
            return index;
    }
    return kDefaultManufactureCategory;
}

Manufacture::Manufacture(const KW50::str& name, const KW50::str& categoryText, int32_t unitCost,
                         int32_t unitDays, const KW50::str& image, const KW50::str& whenUnlocked,
                         const KW50::str& whenUnitProduced, const KW50::str& fillsSlot)
    : name(name), category(ParseManufactureCategory(categoryText)), unitCost(unitCost), unitDays(unitDays),
      image(image), descriptionLabel(name + KW50::str(kDescriptionSuffix)), whenUnlocked(whenUnlocked),
      whenUnitProduced(whenUnitProduced), producedItem(QuotedText(whenUnitProduced)), fillsSlot(fillsSlot)
{
}

void Manufacture::AddMaterial(const KW50::str& item, int32_t count)
{
    materials.emplace_back(item, count);
}

void Manufacture::Unlock()
{
    unlocked = true;
    if (whenUnlocked.IsNotEmpty())
        RulesScript::Run(whenUnlocked, name);
}

} // namespace Skarvelans
