#pragma once

#include "engine/foundation/TColor.h"
#include "engine/ui/TModalWindow.h"

namespace KW50
{

// The full-screen modal window "_screen_" at the bottom of the modal stack: it clears the screen before
// the layers are drawn and is the outermost clip of every window's visible rectangle.
class TScreen : public TModalWindow
{
public:
    TScreen();

    static TTypeTag GetCreateFn();
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Fills the viewport with the fill colour.
    void Draw() override;

private:
    bool m_clearEnabled = true;
    bool m_drawSuppressed = false;
    TColor m_fillColour;
};

} // namespace KW50
