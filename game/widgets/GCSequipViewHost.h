#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// Hosts the soldier equipment screen inside a battle: once its own children exist it builds the screen
// from the battle's equipment script.
class GCSequipViewHost : public KW50::TWindow
{
public:
    GCSequipViewHost();
    ~GCSequipViewHost() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The host covers the battle and its display: a move that no window of the screen took ends here,
    // so that the display's controls behind it neither light up nor start tracking the mouse (a tracking
    // control would then hear the screen's presses first).
    bool OnMouseMove(const KW50::TPoint& point) override;
    // A press reaches the host when no window of the screen took it, or first of all through a grid that
    // tracks the mouse and passes the press on to what lies beneath it. Either way the window of the screen
    // under the point hears it, and the press never goes on to the display behind the host.
    bool OnMouseDown(const KW50::TPoint& point) override;

private:
    bool m_forwarding = false;
};

} // namespace Skarvelans
