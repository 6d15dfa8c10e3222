#include "engine/ui/TScreen.h"

namespace KW50
{

TScreen::TScreen() : TModalWindow("_screen_") {}

TWindow::TTypeTag TScreen::ClassId()
{
    static const char tag = 0;
    return &tag;
}

bool TScreen::IsKindOf(TTypeTag tag) const
{
    return tag == ClassId() || TModalWindow::IsKindOf(tag);
}

} // namespace KW50
