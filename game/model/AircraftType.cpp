/*
 * Decides whether a type name marks an alien craft by searching it for "alien" in any case and at
 * any position, so "BigAlienShip" matches.
 */
#include "game/model/AircraftType.h"

#include <algorithm>
#include <cctype>
#include <string_view>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr std::string_view kAlienMark = "alien";

bool SameLetterIgnoringCase(char a, char b)
{
    // tolower needs an unsigned char value; a negative char would be undefined.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}
} // namespace

bool AircraftType::IsAlienTypeName(const str& typeName)
{
    const std::string_view text = typeName.CStr();
    return std::search(text.begin(), text.end(), kAlienMark.begin(), kAlienMark.end(),
                       SameLetterIgnoringCase) != text.end();
}

} // namespace Skarvelans
