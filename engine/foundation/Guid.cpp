/*
 * Copies sixteen bytes from the platform into four words in host byte order, so their numeric
 * values depend on the machine.
 */
#include "engine/foundation/Guid.h"

#include "platform/PlatformGuid.h"

#include <cstring>

namespace KW50
{

void NewGuid(TGuid* guid)
{
    uint8_t bytes[kGuidByteCount];
    CreatePlatformGuid(bytes);
    static_assert(sizeof(guid->words) == kGuidByteCount);
    for (int i = 0; i < kGuidWordCount; ++i)
        std::memcpy(&guid->words[i], bytes + i * sizeof(uint32_t), sizeof(uint32_t));
}

} // namespace KW50
