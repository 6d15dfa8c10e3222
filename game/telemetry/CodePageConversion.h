#pragma once

#include <string>

namespace Skarvelans
{

// The conversions between the system's 8-bit text (UTF-8 here) and UTF-16 that the text files of the
// usage-report client need. A byte sequence that is not UTF-8 becomes U+FFFD; a UTF-16 unit that
// belongs to no character becomes the replacement character.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text, char replacement);

} // namespace Skarvelans
