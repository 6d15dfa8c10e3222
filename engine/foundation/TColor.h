#pragma once

#include <cstdint>

namespace KW50
{

struct TColor32;

// A colour of four float channels in 0..1.
struct TColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr TColor() = default;
    constexpr TColor(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    explicit TColor(const TColor32& packed);

    // Each channel is the byte divided by 255.
    void Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

    constexpr bool operator==(const TColor& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    constexpr bool operator!=(const TColor& other) const { return !(*this == other); }
};

} // namespace KW50
