/*
 * Reads the vehicle table from XML into a map keyed by type name and looks records up in it. All
 * reading is done in the constructor; an unusable file leaves the map empty, and Find then returns
 * null.
 */
#include "game/groundcombat/units/CVehicleProps.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"

#include <tinyxml.h>

#include <string>

namespace Skarvelans
{

namespace
{
// TinyXML returns null for a missing attribute. It becomes an empty string here, so an incomplete
// entry is still stored.
KW50::str AttributeOrEmpty(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text ? KW50::str(text) : KW50::str();
}
} // namespace

CVehicleProps::CVehicleProps(const KW50::str& file)
{
    TiXmlDocument document;
    const TiXmlElement* root = KW50::LoadXmlDocument(document, file) ? document.RootElement() : nullptr;
    if (!root || std::string(root->Value()) != "Vehicles")
    {
        KW50::LogWrite(KW50::str::Format("The vehicle table %s is missing or damaged; vehicles fight without "
                                         "armour or engine sound.",
                                         file.CStr()));
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement("Vehicle"); element;
         element = element->NextSiblingElement("Vehicle"))
    {
        tVehicleProps props;
        props.type = AttributeOrEmpty(*element, "type");
        props.armour = AttributeOrEmpty(*element, "armour");
        if (const TiXmlElement* engine = element->FirstChildElement("EngineSound"))
            props.engineSound = AttributeOrEmpty(*engine, "name");
        // A later entry of the same type replaces the earlier one.
        types[props.type] = props;
    }
}

// The pointer leads into the map itself and stays valid as long as the entry does, since std::map
// does not move its elements.
const tVehicleProps* CVehicleProps::Find(const KW50::str& type) const
{
    const auto found = types.find(type);
    return found == types.end() ? nullptr : &found->second;
}

} // namespace Skarvelans
