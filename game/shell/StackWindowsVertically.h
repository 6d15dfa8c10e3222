#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// Stacks the windows top to bottom inside the parent, each at its own x: the first at y = margin, each next
// one margin below the one before; the parent's height becomes the last bottom plus the margin (the margin
// alone for no windows). Dialogs with a varying number of rows lay themselves out with it.
void StackWindowsVertically(const KW50::TWindow::TChildList& windows, KW50::TWindow& parent, int32_t margin);

} // namespace Skarvelans
