#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TImage;
class TTexture;

// The engine's slider: a rail drawn from a start piece, a stretched middle piece and an end piece, and a
// draggable thumb (a child image with a normal and a rollover picture). Its value in 0..1 maps linearly
// onto the thumb's position along the rail. Dragging sends kSliderValChanged, releasing kSliderMouseUp,
// and a click on the rail before or after the thumb kSliderPageUp or kSliderPageDown, all to the
// slider's parent and named after the slider.
class TSlider : public TWindow
{
public:
    TSlider();
    ~TSlider() override;

    static TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the description once; later calls only do the base class's part.
    void Init(TWindowStyle& style) override;
    // The rail; the thumb draws itself as a child.
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // Clamps the value to 0..1 and moves the thumb; sends kSliderValChanged unless silent.
    void SetValue(float value, bool silent);
    float GetValue() const { return m_value; }
    void SetRail(const std::shared_ptr<TTexture>& start, const std::shared_ptr<TTexture>& middle,
                 const std::shared_ptr<TTexture>& end);
    void SetThumbImages(const std::shared_ptr<TTexture>& normal, const std::shared_ptr<TTexture>& rollover);
    // Places the thumb for the value.
    void UpdateThumb();
    // Sizes the slider across the rail to its widest piece.
    void UpdateLayout();

    bool IsHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsDragging() const { return m_dragging != 0; }
    TImage* GetThumb() const { return m_thumb; }
    int32_t GetThickness() const { return m_thickness; }

private:
    // The message goes to the parent, which offers it up the chain.
    void Send(int32_t type);
    // Lengths along the rail.
    int32_t LengthAlong(const TWindow& window) const;
    int32_t ThicknessAcross(const TWindow& window) const;
    bool IsInThumb(const TPoint& point) const;
    void ShowThumbImage(bool rollover);
    // One textured quad of the rail: offset and length along the rail, offset and width across it.
    void DrawPiece(const std::shared_ptr<TTexture>& texture, int32_t along, int32_t length, uint32_t colour);

    int32_t m_dragging = 0;
    bool m_initialised = false;
    TImage* m_thumb;
    // The thumb belongs to the child list once added; until then the slider deletes it.
    bool m_thumbAdded = false;
    std::shared_ptr<TTexture> m_thumbImage;
    std::shared_ptr<TTexture> m_thumbRollImage;
    std::shared_ptr<TTexture> m_railStart;
    std::shared_ptr<TTexture> m_railMiddle;
    std::shared_ptr<TTexture> m_railEnd;
    float m_value = 0.0f;
    float m_scale = 1.0f;
    float m_alpha = 1.0f;
    int32_t m_crossOffset = 0;
    int32_t m_thickness = 0;
    TPoint m_grabPoint;
    bool m_horizontal = false;
};

} // namespace KW50
