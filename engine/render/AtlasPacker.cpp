/*
 * Packs images into a rectangle by offering them to a TPackNode tree from the largest sort key
 * down, then reorders the caller's list so that placed images come first, unplaced ones follow,
 * and the returned count marks the boundary.
 */
#include "engine/render/AtlasPacker.h"

#include "engine/render/TImageInfo.h"
#include "engine/render/TPackNode.h"

#include <algorithm>

namespace KW50
{

bool ComparePackOrder(const TImageInfo* a, const TImageInfo* b)
{
    // A rotatable image sorts by its longer side, a noRotate one by its height: 100x40 gives (100,
    // 40) or (40, 100).
    auto key = [](const TImageInfo* image)
    {
        const int32_t w = image->GetWidth();
        const int32_t h = image->GetHeight();
        if (!image->noRotate && h <= w)
            return std::make_pair(w, h);
        return std::make_pair(h, w);
    };
    return key(a) < key(b);
}

uint32_t PackImages(int32_t x0, int32_t y0, int32_t x1, int32_t y1, std::vector<TImageInfo*>& images)
{
    TPackNode root(x0, y0, x1, y1);
    std::vector<TImageInfo*> sorted = images;
    std::sort(sorted.begin(), sorted.end(), ComparePackOrder);
    std::vector<TImageInfo*> unplaced;
    for (auto image = sorted.rbegin(); image != sorted.rend(); ++image)
        if (!root.Insert(*image))
            unplaced.push_back(*image);

    images.clear();
    root.CollectPlaced(images);
    const uint32_t placed = static_cast<uint32_t>(images.size());
    images.insert(images.end(), unplaced.begin(), unplaced.end());
    return placed;
}

} // namespace KW50
