/*
 * Hashes a name in one pass, lowering each byte as it goes: "Ab" and "ab" both give 97 * 31 + 98 =
 * 3105.
 */
#include "game/shell/HashNameNoCase.h"

#include <cstdint>

namespace Skarvelans
{

int HashNameNoCase(const KW50::str& name)
{
    uint32_t hash = 0;
    for (const char* at = name.CStr(); *at != '\0'; ++at)
    {
        // Unsigned, so that bytes above 127 never add a negative value.
        uint32_t c = static_cast<unsigned char>(*at);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        hash = hash * 31u + c;
    }
    return static_cast<int>(hash);
}

} // namespace Skarvelans
