#pragma once

#include <cstdint>
#include <vector>

namespace KW50
{

class TImageInfo;

// Places as many of the images as fit into the page rectangle (x1 and y1 exclusive), largest first, with
// a one-pixel gap between neighbours; images that may be turned are turned where that fits. Answers the
// number placed. On return the list holds the placed images first (with their page rectangles and
// rotated flags), then the ones that did not fit, unchanged, in the order in which they failed.
uint32_t PackImages(int32_t x0, int32_t y0, int32_t x1, int32_t y1, std::vector<TImageInfo*>& images);

// The packing order: an image that may be turned sorts by its longer side, then its shorter one; one that
// may not by its height, then its width.
bool ComparePackOrder(const TImageInfo* a, const TImageInfo* b);

} // namespace KW50
