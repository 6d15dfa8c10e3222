/*
 * Takes one matching entry out of a string list, keeping the others in order.
 */
#include "game/geoscape/RemoveStr.h"

#include <algorithm>

namespace Skarvelans
{

void RemoveStr(std::vector<KW50::str>& list, const KW50::str& text)
{
    const auto found = std::find(list.begin(), list.end(), text);
    if (found != list.end())
        list.erase(found);
}

} // namespace Skarvelans
