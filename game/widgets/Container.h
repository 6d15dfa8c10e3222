#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowSpider.h"

#include <cstdint>

namespace Skarvelans
{

// The game's scrollable holder of child windows: the children move up and down as one block, by the
// wheel or by dragging, inside the container's rectangle. A child named "scrollbar" is the container's
// own scroll bar: it never moves and never counts towards the content's extent. Two containers may be
// linked so that panning one pans the other by the same amount.
class Container : public KW50::TWindow
{
public:
    // The name of the child that stays put.
    static constexpr const char* kScrollbarName = "scrollbar";
    // Pixels one wheel step pans.
    static constexpr int32_t kWheelStep = 30;

    // Moves every child but the scroll bar by the pan amount; never stops the walk.
    class Panner : public KW50::TWindowSpider
    {
    public:
        explicit Panner(int32_t delta) : m_delta(delta) {}
        bool Visit(KW50::TWindow* window) override;

    private:
        int32_t m_delta;
    };

    Container();
    ~Container() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "arrangeDown", then the extent.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Starts a drag when dragging is on and the content is taller than the container.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // The wheel pans by a fixed step; other kinds are not handled.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;

    // Pans the children by delta pixels (positive moves them down), kept between the content's start and
    // its end meeting the bottom edge; the linked container follows once.
    void Pan(int32_t delta);
    // The extent from the children: their lowest bottom, or in arrangeDown mode their highest top
    // starting from the container's own height.
    void UpdateExtent();

    int32_t GetExtent() const { return m_extent; }
    int32_t GetOffset() const { return m_offset; }
    // Not owned; null unlinks.
    void SetLinked(Container* linked) { m_linked = linked; }
    Container* GetLinked() const { return m_linked; }
    bool IsPanning() const { return m_panning; }
    bool IsArrangeDown() const { return m_arrangeDown; }
    bool IsDragging() const { return m_dragging; }

    static bool IsScrollbar(const KW50::TWindow* window);

protected:
    // Enters the container in (or takes it out of) the top modal window's mouse-tracking list.
    void TrackMouse(bool on);

    int32_t m_extent = 0;
    int32_t m_offset = 0;
    KW50::TPoint m_lastMouse;
    Container* m_linked = nullptr;
    bool m_panning = false;
    bool m_arrangeDown = false;
    bool m_dragEnabled = true;
    bool m_dragging = false;
};

} // namespace Skarvelans
