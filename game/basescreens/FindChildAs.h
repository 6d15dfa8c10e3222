#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The first window of the name below root (root itself included) when it is a T; null otherwise.
template <class T>
T* FindChildAs(const KW50::TWindow& root, const char* name, int32_t depth = KW50::TWindow::kUnlimitedDepth)
{
    KW50::TWindow* window = root.FindChild(name, depth);
    return window && window->IsKindOf(T::GetCreateFn()) ? static_cast<T*>(window) : nullptr;
}

} // namespace Skarvelans
