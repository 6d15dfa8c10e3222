#pragma once

#include <cstdint>
#include <string>

namespace Skarvelans
{

// Where a name mentions an extension, ignoring letter case: the first or the last place, or npos.
std::string::size_type FindIgnoringCase(const std::string& text, const std::string& needle, bool last);
// The name with the extension appended unless it already mentions it (letter case ignored).
std::string WithExtension(const std::string& name, const std::string& extension);
// The orientation that an image name gives a tile object: the name up to its first "." ending in "-o0"
// to "-o7" gives 1 to 8; any other name 0.
int32_t OrientationOfImageName(const std::string& name);

} // namespace Skarvelans
