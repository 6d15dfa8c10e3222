#include "game/groundcombat/controller/GetTilesetName.h"

#include "engine/foundation/Log.h"

#include <array>
#include <cstddef>

namespace Skarvelans
{

namespace
{
constexpr std::array<const char*, 11> kTilesetNames = {
    "arctic", "farm", "desert", "middleeast", "industrial", "tundra",
    "alienbase", "skarvelanbase", "town", "soviettown", "finalmission",
};
} // namespace

KW50::str GetTilesetName(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(kTilesetNames.size()))
    {
        KW50::LogWrite(KW50::str::Format("GetTilesetName: there is no tileset %d.", index));
        return KW50::str();
    }
    return KW50::str(kTilesetNames[static_cast<std::size_t>(index)]);
}

} // namespace Skarvelans
