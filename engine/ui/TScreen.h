#pragma once

#include "engine/ui/TModalWindow.h"

namespace KW50
{

// The full-screen root window "_screen_", the bottom of the modal stack.
class TScreen : public TModalWindow
{
public:
    TScreen();
    static TTypeTag ClassId();
    bool IsKindOf(TTypeTag tag) const override;
};

} // namespace KW50
