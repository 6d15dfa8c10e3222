#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

class CCombatWindow;

// A window over the whole battle screen that only watches the mouse leave it, so that the combat window
// stops scrolling at the edges while the mouse is outside the game's window.
class CGCMouseListener : public KW50::TWindow
{
public:
    explicit CGCMouseListener(CCombatWindow* combatWindow) : window(combatWindow) {}

    const char* GetClassName() const override { return "CGCMouseListener"; }
    // Tells the combat window; the event goes on to the other windows.
    bool OnMouseLeave() override;

    CCombatWindow* window = nullptr;
};

} // namespace Skarvelans
