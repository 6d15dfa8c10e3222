#include "game/model/Armour.h"

#include "game/campaign/DataText.h"

#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr float kDefaultWeight = 1.0f;
constexpr TPoint kSlotSize{1, 1};

// The text of the last child element of that name (a later field overrides an earlier one, as in
// every element table); null when there is none, empty for an element without text.
const char* ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* last = nullptr;
    for (const TiXmlElement* child = element.FirstChildElement(name); child;
         child = child->NextSiblingElement(name))
        last = child;
    if (!last)
        return nullptr;
    const char* text = last->GetText();
    return text ? text : "";
}

str TextOf(const TiXmlElement& element, const char* name)
{
    const char* text = ChildText(element, name);
    return str(text ? text : "");
}

int32_t BoostOf(const TiXmlElement& element, const char* name)
{
    const char* text = ChildText(element, name);
    return text ? TextToInt(text) : 0;
}

float WeightOf(const TiXmlElement& element)
{
    const char* text = ChildText(element, "weight");
    return text ? TextToFloat(text) : kDefaultWeight;
}

// A flag is set by the child's presence, whatever it holds.
bool HasChild(const TiXmlElement& element, const char* name)
{
    return element.FirstChildElement(name) != nullptr;
}

str NameOf(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    return str(name ? name : "");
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
    hideFace = HasChild(element, "hideface");
    hideHands = HasChild(element, "hidehands");
    bigGunsOnly = HasChild(element, "biggunsonly");
}

} // namespace Skarvelans
