/*
 * Does the bounds arithmetic for data held in one block, while the caller keeps the position and
 * the end flag.
 */
#include "engine/foundation/TFileData.h"

#include <cstring>

namespace KW50
{

int32_t TFileData::ReadFromBlock(const uint8_t* data, uint32_t size, uint32_t& position, void* destination,
                                 int32_t count, bool& passedEnd)
{
    // With size 10 and position 8, a count of 5 copies 2 bytes, moves to 10 and sets passedEnd; a
    // count of 2 leaves the flag alone. The flag is never cleared here.
    if (count < 1)
        return 0;
    uint32_t available = position < size ? size - position : 0;
    uint32_t n = static_cast<uint32_t>(count);
    if (n > available)
    {
        passedEnd = true;
        n = available;
    }
    if (n > 0 && data && destination)
        std::memcpy(destination, data + position, n);
    position += n;
    return static_cast<int32_t>(n);
}

bool TFileData::SeekInBlock(uint32_t size, uint32_t& position, int32_t offset, int origin)
{
    // Signed 64-bit arithmetic keeps a negative target visible: offset -5 from position 3 gives
    // -2, which is clamped to the size.
    int64_t target = position;
    if (origin == kSeekCurrent)
        target = static_cast<int64_t>(position) + offset;
    else if (origin == kSeekStart)
        target = offset;
    else if (origin == kSeekEnd)
        target = static_cast<int64_t>(size) + offset;
    if (target < 0 || target > static_cast<int64_t>(size))
    {
        position = size;
        return true;
    }
    position = static_cast<uint32_t>(target);
    return false;
}

} // namespace KW50
