#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// A window that the player drags by pressing on it where no child takes the press; it stays inside the
// screen. While a drag lasts it watches every mouse event; the release hands it to the shell, which stops
// the watching at the next update.
class TMovableWindow : public KW50::TWindow
{
public:
    TMovableWindow();
    // Leaves the shell's deferred lists, where a release may have put it.
    ~TMovableWindow() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "movable".
    void Init(KW50::TWindowStyle& style) override;
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;
    bool OnMouseUp(const KW50::TPoint& point) override;

    void SetMovable(bool on) { m_movable = on; }
    bool IsDragging() const { return m_dragging; }

private:
    bool m_movable = false;
    bool m_dragging = false;
    // The press point in the window's own coordinates.
    KW50::TPoint m_grabOffset;
};

} // namespace Skarvelans
