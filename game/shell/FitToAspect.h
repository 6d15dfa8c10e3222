#pragma once

#include <cstdint>

namespace Skarvelans
{

// Cuts a screen size to a shape the interface is laid out for. A size whose width / height lies within
// 0.05 of 16:10 or of 16:9 stays; any other is cut to the largest 16:10 size inside it (1280 x 1024
// becomes 1280 x 800, 1024 x 768 becomes 1024 x 640).
void FitToAspect(int32_t& width, int32_t& height);

} // namespace Skarvelans
