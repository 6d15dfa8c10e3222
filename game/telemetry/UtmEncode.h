#pragma once

#include <string>

namespace Skarvelans
{

// The usage-report service's encoding: letters, digits and ~ ! * ( ) ' stay; every other byte
// (each byte of a multi-byte character too) becomes "%" and two lower-case hexadecimal digits.
std::string UtmEncode(const std::string& text);

} // namespace Skarvelans
