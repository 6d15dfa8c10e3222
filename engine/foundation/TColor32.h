#pragma once

#include "engine/foundation/TColor.h"

#include <cstdint>

namespace KW50
{

// A packed colour: a << 24 | r << 16 | g << 8 | b. In little-endian memory its bytes are blue, green,
// red, alpha.
struct TColor32
{
    static constexpr uint32_t kByteMask = 0xffu;
    static constexpr int kAlphaShift = 24;
    static constexpr int kRedShift = 16;
    static constexpr int kGreenShift = 8;
    static constexpr int kBlueShift = 0;
    // A channel of 1.0 in TColor is the byte 255.
    static constexpr float kChannelScale = 255.0f;

    uint32_t value = 0; // transparent black

    constexpr TColor32() = default;
    constexpr TColor32(unsigned packed) : value(packed) {}
    // Each channel is the low 8 bits of its argument.
    constexpr TColor32(unsigned red, unsigned green, unsigned blue, unsigned alpha)
        : value(Pack(red, kRedShift) | Pack(green, kGreenShift) | Pack(blue, kBlueShift) |
                Pack(alpha, kAlphaShift))
    {
    }
    // Each channel times 255, truncated. Channels outside 0..1 are clamped so that they cannot spill
    // into the neighbouring byte.
    explicit constexpr TColor32(const TColor& c)
        : TColor32(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a))
    {
    }

    constexpr uint8_t GetAlpha() const { return Channel(kAlphaShift); }
    constexpr uint8_t GetRed() const { return Channel(kRedShift); }
    constexpr uint8_t GetGreen() const { return Channel(kGreenShift); }
    constexpr uint8_t GetBlue() const { return Channel(kBlueShift); }
    // Replaces the alpha byte with the low 8 bits of alpha.
    constexpr void SetAlpha(unsigned alpha)
    {
        value = (value & ~(kByteMask << kAlphaShift)) | Pack(alpha, kAlphaShift);
    }

private:
    static constexpr uint32_t Pack(unsigned channel, int shift) { return (channel & kByteMask) << shift; }
    constexpr uint8_t Channel(int shift) const { return static_cast<uint8_t>((value >> shift) & kByteMask); }
    static constexpr unsigned ChannelByte(float channel)
    {
        const float scaled = channel * kChannelScale;
        // Written so that NaN fails the first test and becomes 0.
        if (!(scaled > 0.0f))
        {
            return 0;
        }
        if (scaled >= kChannelScale)
        {
            return kByteMask;
        }
        return static_cast<unsigned>(scaled);
    }
};

} // namespace KW50
