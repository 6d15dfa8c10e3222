/*
 * Reads typed values from the attributes of a rules table and finds the table's root element. The
 * flag reader builds on the integer reader and the asset reader on the text reader, so each pair
 * treats a missing attribute alike.
 */
#include "game/groundcombat/weapons/TableAttributes.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"

#include <tinyxml.h>

#include <cstring>

namespace Skarvelans
{

int32_t IntAttribute(const TiXmlElement& element, const char* name)
{
    return TextToInt(element.Attribute(name));
}

float FloatAttribute(const TiXmlElement& element, const char* name)
{
    return TextToFloat(element.Attribute(name));
}

bool FlagAttribute(const TiXmlElement& element, const char* name)
{
    // Only a number counts: "1" is true, while the word "true" has no leading number and reads as
    // false.
    return IntAttribute(element, name) != 0;
}

KW50::str TextAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return KW50::str(text ? text : "");
}

KW50::str AssetAttribute(const TiXmlElement& element, const char* name)
{
    KW50::str text = TextAttribute(element, name);
    if (KW50::IsAssetName(text))
        return text;
    KW50::LogWrite(KW50::str::Format("Rules table: \"%s\" of <%s> is not an asset name and is left empty: %s",
                                     name, element.Value(), text.CStr()));
    return KW50::str();
}

const TiXmlElement* LoadTableRoot(TiXmlDocument& document, const KW50::str& path, const char* rootName)
{
    if (!KW50::LoadXmlDocument(document, path))
        return nullptr;
    const TiXmlElement* root = document.RootElement();
    // The comparison is case-sensitive. The root belongs to the document, so it is valid only
    // while the caller keeps that document alive and unchanged.
    if (root && std::strcmp(root->Value(), rootName) == 0)
        return root;
    KW50::LogWrite(KW50::str::Format("Rules table \"%s\" has no \"%s\" root element; it is left empty.",
                                     path.CStr(), rootName));
    return nullptr;
}

} // namespace Skarvelans
