#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;

namespace KW50
{

// The deepest nesting of elements a document of ours may have. The XML parser, and the readers that walk
// a document, recurse once per level: a document nested far deeper (one damaged file of a mod, a settings
// file or a feed) would run out of stack.
inline constexpr int32_t kMaxXmlDepth = 256;

// True when no element of the text lies deeper than limit levels. Comments, character data, declarations
// and processing instructions hold no elements; quoted attribute values may hold ">".
bool XmlNestsWithin(const std::string& text, int32_t limit = kMaxXmlDepth);

// The one way this program parses XML: the text is refused before the parser sees it when it nests deeper
// than kMaxXmlDepth, and its line ends become "\n" as the library makes them when it reads a file itself.
// False, with why in error ("nests its elements deeper than ..." or "is malformed: ..."), when the text is
// refused (the document is then empty and shows no error of its own) or is not well-formed (the document
// then keeps the library's error and what it read before the fault, for callers that tell the kinds apart).
// encoding is one of the library's TiXmlEncoding values.
bool ParseXmlText(TiXmlDocument& document, const std::string& text, int encoding, std::string& error);

// Reads a file of the real file system whole and parses it as ParseXmlText does. unreadable is set when the
// file could not be opened or read, the text not parsed.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path, int encoding, std::string& error,
                 bool& unreadable);

} // namespace KW50
