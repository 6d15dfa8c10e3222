#include "game/model/Ammo.h"

#include "game/campaign/DataText.h"

#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kDefaultSlotSize = 1;
constexpr float kDefaultWeight = 1.0f;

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

int32_t IntOf(const TiXmlElement& element, const char* name, int32_t defaultValue)
{
    const char* text = ChildText(element, name);
    return text ? TextToInt(text) : defaultValue;
}

float FloatOf(const TiXmlElement& element, const char* name, float defaultValue)
{
    const char* text = ChildText(element, name);
    return text ? TextToFloat(text) : defaultValue;
}

str NameOf(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    return str(name ? name : "");
}
} // namespace

Ammo::Ammo(const TiXmlElement& element)
    : Equipable(NameOf(element), kAmmo, FloatOf(element, "weight", kDefaultWeight),
                TPoint(IntOf(element, "slotsizex", kDefaultSlotSize),
                       IntOf(element, "slotsizey", kDefaultSlotSize)),
                TextOf(element, "stockTextureName"), TextOf(element, "dragTextureName"), str())
{
}

} // namespace Skarvelans
