#pragma once

#include "engine/foundation/str.h"

class TiXmlDocument;

namespace Skarvelans
{

// Reads and parses an XML file of the file layer into the document. False, with a log line and the
// document left empty, when the file is missing or malformed.
bool LoadXmlFile(const KW50::str& path, TiXmlDocument& document);

} // namespace Skarvelans
