/*
 * Passes the call to the engine's XML loader, which takes the document first.
 */
#include "game/shell/LoadXmlFile.h"

#include "engine/foundation/XmlFiles.h"

#include <tinyxml.h>

namespace Skarvelans
{

bool LoadXmlFile(const KW50::str& path, TiXmlDocument& document)
{
    return KW50::LoadXmlDocument(document, path);
}

} // namespace Skarvelans
