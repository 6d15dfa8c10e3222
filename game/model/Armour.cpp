/*
 * Builds an armour object from its table element, reading each value through small helpers that
 * supply a fallback for a missing child, and duplicates such an object on request.
 */
#include "game/model/Armour.h"

#include "game/campaign/DataText.h"
#include "game/model/ElementFields.h"

#include <new>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr float kDefaultArmourWeight = 1.0f;
constexpr TPoint kSlotSize{1, 1};

int32_t BoostOf(const TiXmlElement& element, const char* name)
{
    // A null text means the child is missing, which is why it is tested before the conversion.
    const char* text = ChildText(element, name);
    return text ? TextToInt(text) : 0;
}

float WeightOf(const TiXmlElement& element)
{
    const char* text = ChildText(element, "weight");
    return text ? TextToFloat(text) : kDefaultArmourWeight;
}

// A flag is set by the child's presence, whatever it holds.
bool HasChild(const TiXmlElement& element, const char* name)
{
    return element.FirstChildElement(name) != nullptr;
}

} // namespace

Armour::Armour(const TiXmlElement& element)
    : Equipable(NameOf(element), kArmour, WeightOf(element), kSlotSize, TextOf(element, "stockTextureName"),
                TextOf(element, "dragTextureName"), str())
{
    strengthBoost = BoostOf(element, "strengthBoost");
    resilienceBoost = BoostOf(element, "resilienceBoost");
    accuracyBoost = BoostOf(element, "accuracyBoost");
    reflexesBoost = BoostOf(element, "reflexesBoost");
    braveryBoost = BoostOf(element, "braveryBoost");
    apBoost = BoostOf(element, "apBoost");
    // Presence alone counts, so a child holding 0 still sets its flag. TinyXML compares names by
    // case, so "hideFace" in the data would not be found here.
    hideFace = HasChild(element, "hideface");
    hideHands = HasChild(element, "hidehands");
    bigGunsOnly = HasChild(element, "biggunsonly");
}

// The members are listed by hand, so a new field must be added here too, or clones would silently
// get its default value.
Armour::Armour(const Armour& source)
    : Equipable(source), strengthBoost(source.strengthBoost), resilienceBoost(source.resilienceBoost),
      accuracyBoost(source.accuracyBoost), reflexesBoost(source.reflexesBoost),
      braveryBoost(source.braveryBoost), apBoost(source.apBoost), hideFace(source.hideFace),
      hideHands(source.hideHands), bigGunsOnly(source.bigGunsOnly)
{
}

bool Armour::IsArmour() const
{
    return true;
}

std::unique_ptr<Draggable> Armour::Clone() const
{
    // The copy constructor is private, so std::make_unique could not call it. With the nothrow
    // form a failed allocation gives an empty pointer instead of an exception, so callers must
    // allow for null.
    return std::unique_ptr<Draggable>(new (std::nothrow) Armour(*this));
}

} // namespace Skarvelans
