#pragma once

// The scene the renderer benchmark draws: sprites of one small half-transparent texture spread over a
// desktop-sized screen, on a cleared background. Both the engine's path and the plain OpenGL baseline draw
// it from these numbers, so that their frames can be compared pixel by pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SpriteScene
{

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kSpriteSize = 32;

// Background as bytes, so that a clear and a filled rectangle give the same pixels.
constexpr uint8_t kClearRed = 32;
constexpr uint8_t kClearGreen = 64;
constexpr uint8_t kClearBlue = 96;

struct TPosition
{
    int32_t x;
    int32_t y;
};

// Whole pixels, so that every sprite lands on the same pixels in both paths.
inline TPosition SpritePosition(int32_t index)
{
    return {(index * 37) % (kScreenWidth - kSpriteSize), (index * 53) % (kScreenHeight - kSpriteSize)};
}

// The texture's pixels, rows top down, each pixel the bytes blue, green, red, alpha: a checkerboard of
// half-transparent and opaque colours, so that blending and texel placement both show.
inline std::vector<uint32_t> TexturePixels()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kSpriteSize) * kSpriteSize);
    for (int32_t y = 0; y < kSpriteSize; ++y)
        for (int32_t x = 0; x < kSpriteSize; ++x)
            pixels[static_cast<size_t>(y) * kSpriteSize + x] =
                ((x ^ y) & 4) ? 0x80e0a040u : (0xff000000u | static_cast<uint32_t>(x * 8) << 16 |
                                               static_cast<uint32_t>(y * 8) << 8 | 0x30u);
    return pixels;
}

} // namespace SpriteScene
