#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

class TiXmlDocument;
class TiXmlElement;

namespace Skarvelans
{

// Readers of ground combat's rules tables. A missing attribute reads 0, false or empty; numbers
// are the leading number of the text with a decimal point whatever the locale (0 when there is none).

int32_t IntAttribute(const TiXmlElement& element, const char* name);
float FloatAttribute(const TiXmlElement& element, const char* name);
// An integer attribute, true when it is not 0.
bool FlagAttribute(const TiXmlElement& element, const char* name);
KW50::str TextAttribute(const TiXmlElement& element, const char* name);
// A text attribute that names an asset (a definition, a picture or a sound). A name that could resolve
// outside the asset folders (absolute, with a ".." segment or a root prefix) reads as empty, with one
// log line.
KW50::str AssetAttribute(const TiXmlElement& element, const char* name);

// Reads the table at the virtual name into the document and gives its root element when that has the
// name; null otherwise, with one log line (the file layer logs a file it could not read).
const TiXmlElement* LoadTableRoot(TiXmlDocument& document, const KW50::str& path, const char* rootName);

} // namespace Skarvelans
