/*
 * Ands a mask into each visited window's flags, parents before children; unchangeable bits stay.
 */
#include "engine/ui/TWindowClearFlags.h"

#include "engine/ui/TWindow.h"

namespace KW50
{

bool TWindowClearFlags::Visit(TWindow* window)
{
    window->SetFlags(window->GetFlags() & m_mask);
    if (m_recursive)
        window->ApplySpider(this, false);
    return true;
}

} // namespace KW50
