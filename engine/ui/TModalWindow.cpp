#include "engine/ui/TModalWindow.h"

namespace KW50
{

TModalWindow::TModalWindow(const str& name) : TWindow(name) {}

TWindow::TTypeTag TModalWindow::ClassId()
{
    static const char tag = 0;
    return &tag;
}

bool TModalWindow::IsKindOf(TTypeTag tag) const
{
    return tag == ClassId() || TWindow::IsKindOf(tag);
}

} // namespace KW50
