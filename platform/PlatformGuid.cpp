/*
 * Copies an identifier generated by libuuid into the caller's array, whose length is checked at
 * compile time.
 */
#include "platform/PlatformGuid.h"

#include <uuid/uuid.h>

namespace KW50
{

void CreatePlatformGuid(uint8_t (&bytes)[kGuidByteCount])
{
    uuid_t id;
    uuid_generate(id);
    static_assert(sizeof(id) == kGuidByteCount);
    for (int i = 0; i < kGuidByteCount; ++i)
        bytes[i] = id[i];
}

} // namespace KW50
