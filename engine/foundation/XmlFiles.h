#pragma once

#include "platform/PlatformXml.h"

#include <cstdint>
#include <string>

class TiXmlDocument;

namespace KW50
{

class str;

// Prints the document into out through an in-memory "buffer:" stream, with the UTF-8 byte-order mark
// when the document was read with one. An empty document gives an empty text.
void XmlDocumentToString(const TiXmlDocument& document, str& out);

// Reads a virtual name through the file layer and parses it into the document. False, with one log line,
// when the file is missing, nests its elements deeper than kMaxXmlDepth or is not well-formed XML.
bool LoadXmlDocument(TiXmlDocument& document, const str& name);

} // namespace KW50
