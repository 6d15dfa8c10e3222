/*
 * Builds an opening outline tag from a colour's channels and a size, and closes it after the text.
 */
#include "game/geoscape/MakeOutlineMarkup.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// Each channel takes two hex digits, so 255, 128, 0 gives ff8000.
constexpr char kOutlineOpenFormat[] = "<outline color='%02x%02x%02x' size='%d'>";
constexpr char kOutlineClose[] = "</outline>";
} // namespace

str MakeOutlineMarkup(const str& text, TColor32 colour, int32_t size)
{
    return str::Format(kOutlineOpenFormat, static_cast<unsigned>(colour.GetRed()),
                       static_cast<unsigned>(colour.GetGreen()), static_cast<unsigned>(colour.GetBlue()),
                       size) +
           text + str(kOutlineClose);
}

} // namespace Skarvelans
