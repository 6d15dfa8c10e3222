/*
 * Lays windows out in one pass with a running y that ends as the parent's height.
 */
#include "game/shell/StackWindowsVertically.h"

using namespace KW50;

namespace Skarvelans
{

void StackWindowsVertically(const TWindow::TChildList& windows, TWindow& parent, int32_t margin)
{
    int32_t y = margin;
    for (TWindow* window : windows)
    {
        window->SetPosition(window->GetRect().left, y);
        // With margin 10, heights 20 and 30 give y = 10 and 40, then a parent height of 80.
        y += window->GetHeight() + margin;
    }
    parent.SetSize(parent.GetWidth(), y);
}

} // namespace Skarvelans
