#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// Places and sizes a window made in code and adds it to the parent; answers the child.
template <class T>
T* AddChildAt(KW50::TWindow& parent, T* child, int32_t x, int32_t y, int32_t width, int32_t height)
{
    child->SetPosition(x, y);
    child->SetSize(width, height);
    parent.AddChild(child, true);
    return child;
}

} // namespace Skarvelans
