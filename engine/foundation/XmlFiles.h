#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;

namespace KW50
{

class str;

// Prints the document into out through an in-memory "buffer:" stream, with the UTF-8 byte-order mark
// when the document was read with one. An empty document gives an empty text.
void XmlDocumentToString(const TiXmlDocument& document, str& out);

// The deepest nesting of elements a document of ours may have. The XML parser, and the readers that walk
// a document, recurse once per level: a document nested far deeper (one damaged file of a mod) would run
// out of stack.
inline constexpr int32_t kMaxXmlDepth = 256;

// True when no element of the text lies deeper than limit levels. Comments, character data, declarations
// and processing instructions hold no elements; quoted attribute values may hold ">".
bool XmlNestsWithin(const std::string& text, int32_t limit = kMaxXmlDepth);

// Reads a virtual name through the file layer and parses it into the document. False, with one log line,
// when the file is missing, nests its elements deeper than kMaxXmlDepth or is not well-formed XML.
bool LoadXmlDocument(TiXmlDocument& document, const str& name);

} // namespace KW50
