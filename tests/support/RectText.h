#pragma once

#include "engine/foundation/TRect.h"

#include <string>

namespace KW50
{

// A rectangle as "left,top,right,bottom", for comparing rectangles in test messages.
inline std::string RectText(const TRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace KW50
