/*
 * Writes a precondition as an XML element and leaves the parameters to virtual methods that do
 * nothing here, so a kind without parameters need not override them.
 */
#include "game/groundcombat/ai/AIPrecondition.h"

#include <tinyxml.h>

namespace Skarvelans
{

void AIPrecondition::WriteXml(TiXmlNode& parent) const
{
    auto* element = new TiXmlElement(kPreconditionElement);
    // The parent owns the element from here on and deletes it.
    parent.LinkEndChild(element);
    element->SetAttribute(kNameAttribute, GetName().CStr());
    WriteParams(*element);
}

void AIPrecondition::ReadParams(const TiXmlElement&) {}

void AIPrecondition::WriteParams(TiXmlElement&) const {}

} // namespace Skarvelans
