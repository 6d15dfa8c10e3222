#include "engine/foundation/ComputerId.h"

#include "engine/foundation/Guid.h"

#include <cstring>

namespace KW50
{

namespace
{

// Seeds of the two mixing passes and the constants of the stirring step; fixed for the program.
constexpr uint8_t kForwardSeed = 0x5A;
constexpr uint8_t kBackwardSeed = 0xC3;
constexpr unsigned kStirMultiplier = 167; // odd, so the multiplication is a permutation of the bytes
constexpr unsigned kStirAddend = 61;
constexpr int kStirRotation = 3;
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;

// Each mixed byte becomes one character for its high half and one for its low half; the two sets
// share no character, so an id also shows which half is which.
constexpr char kHighHalfCharacters[] = "ABCDEFGHJKLMNPQR";
constexpr char kLowHalfCharacters[] = "23456789STUVWXYZ";
constexpr int kHalfBits = 4;
constexpr unsigned kHalfMask = 0xF;

uint8_t Stir(uint8_t value)
{
    const unsigned scrambled = (value * kStirMultiplier + kStirAddend) & kByteMask;
    return static_cast<uint8_t>(((scrambled << kStirRotation) | (scrambled >> (kByteBits - kStirRotation))) &
                                kByteMask);
}

// Every byte is combined with a stirred copy of its already mixed neighbour, first from the front,
// then from the back, so each byte of the id depends on the whole address. Knowing the neighbour, a
// step can be undone, so no information is lost.
void Mix(uint8_t (&bytes)[kAdapterAddressBytes])
{
    uint8_t previous = kForwardSeed;
    for (int i = 0; i < kAdapterAddressBytes; ++i)
    {
        bytes[i] ^= Stir(previous);
        previous = bytes[i];
    }
    uint8_t next = kBackwardSeed;
    for (int i = kAdapterAddressBytes - 1; i >= 0; --i)
    {
        bytes[i] ^= Stir(next);
        next = bytes[i];
    }
}

} // namespace

str MakeComputerId(const uint8_t address[kAdapterAddressBytes])
{
    uint8_t mixed[kAdapterAddressBytes];
    std::memcpy(mixed, address, sizeof(mixed));
    Mix(mixed);

    char id[kComputerIdLength + 1] = {};
    for (int i = 0; i < kAdapterAddressBytes; ++i)
    {
        id[2 * i] = kHighHalfCharacters[mixed[i] >> kHalfBits];
        id[2 * i + 1] = kLowHalfCharacters[mixed[i] & kHalfMask];
    }
    return str(id);
}

str GetComputerId(TAdapterAddressReader readAddress)
{
    uint8_t address[kAdapterAddressBytes] = {};
    if (!readAddress(address))
    {
        // Without an address the id is made from a new GUID: it then changes from run to run.
        TGuid guid;
        NewGuid(&guid);
        static_assert(sizeof(guid.words) >= sizeof(address));
        std::memcpy(address, guid.words, sizeof(address));
    }
    return MakeComputerId(address);
}

str GetComputerId()
{
    return GetComputerId(PlatformGetFirstAdapterAddress);
}

} // namespace KW50
