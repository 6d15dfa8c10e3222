/*
 * Finds a row's child element by name and turns its text into a string or number, with the typed
 * readers sharing ChildText's rule for repeated and missing children.
 */
#include "game/model/ElementFields.h"

#include "game/campaign/DataText.h"

#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

const char* ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* last = nullptr;
    for (const TiXmlElement* child = element.FirstChildElement(name); child;
         child = child->NextSiblingElement(name))
        last = child;
    if (!last)
        return nullptr;
    const char* text = last->GetText();
    // An element without text gives "" and not null, so IntOf and FloatOf convert the empty text;
    // their default serves only a child that is absent.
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

} // namespace Skarvelans
