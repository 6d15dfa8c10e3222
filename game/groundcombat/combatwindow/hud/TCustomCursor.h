#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TSprite;
}

namespace Skarvelans
{

// The window over the battle that follows the mouse: it draws the combat window's cursor sprite at the
// mouse and, above it, the door icon that says a click opens the door under the mouse (the combat window
// shows and hides the icon). Registered with the window manager as a tracked window, so it sees every
// mouse move first; it never takes the event. Main thread.
class TCustomCursor : public KW50::TWindow
{
public:
    // The door icon's height above the mouse, in pixels.
    static constexpr float kDoorIconRise = 40.0f;
    // The draw flags of the cursor sprite: placed by its draw origin.
    static constexpr int32_t kCursorSpriteFlags = 8;

    TCustomCursor();

    const char* GetClassName() const override { return "TCustomCursor"; }

    // The sprite takes the draw origin and the place-by-origin flag; none draws nothing.
    void SetCursorSprite(const KW50::TVec2& origin, const std::shared_ptr<KW50::TSprite>& sprite);
    // As large as the window manager's screen window.
    bool Reset() override;
    // Follows the mouse, watching it with the top modal window so that leaving is reported too.
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;
    void Draw() override;

    KW50::TVec2 mousePosition;
    std::shared_ptr<KW50::TSprite> cursorSprite;
    std::shared_ptr<KW50::TSprite> doorIcon;
    uint8_t mouseOutside = 1;
    // Set again by the combat window every frame.
    uint8_t enabled = 1;
};

} // namespace Skarvelans
