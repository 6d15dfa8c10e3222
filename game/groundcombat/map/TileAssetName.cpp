#include "game/groundcombat/map/TileAssetName.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"

#include <cstring>

namespace Skarvelans
{

bool CheckTileAssetName(const KW50::str& name, const char* kind)
{
    const char* text = name.CStr();
    // A drive ("c:") or any other root prefix has a colon; a backslash is a separator elsewhere.
    const bool plain = std::strlen(text) == static_cast<size_t>(name.ByteLength()) &&
                       std::strpbrk(text, ":\\") == nullptr && KW50::IsAssetName(name);
    if (!plain)
        KW50::LogWrite(
            KW50::str::Format("Ground combat: %s name \"%s\" is not an asset name; refused.", kind, text));
    return plain;
}

} // namespace Skarvelans
