#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{

class TTexture;

// An image waiting for its place on an atlas page: before packing its rectangle is (0, 0, width, height),
// after a successful placement it is where the image lies on the page, possibly turned a quarter turn.
class TImageInfo
{
public:
    TImageInfo() = default;
    TImageInfo(const TImageInfo&) = delete;
    TImageInfo& operator=(const TImageInfo&) = delete;
    virtual ~TImageInfo();

    int32_t GetWidth() const { return x1 - x0; }
    int32_t GetHeight() const { return y1 - y0; }

    // x1 and y1 are exclusive.
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    // Placed turned: the rectangle's width is the image's height.
    bool rotated = false;
    // The image may not be turned.
    bool noRotate = false;
    std::shared_ptr<TTexture> sourceTexture;
};

} // namespace KW50
