#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "engine/ui/TButton.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class NonUniformScaledImage;

// Turns a mask's pixels about its centre: every pixel (x, y) goes to (x - w/2, y - h/2) turned by the
// rotation (sine, cosine) plus (w/2, h/2), rounded down, when that lies inside; the target is not
// cleared here. Pitches are in pixels.
void RotateMaskPixels(const uint32_t* source, int32_t sourcePitch, uint32_t* target, int32_t targetPitch,
                      int32_t width, int32_t height, const KW50::TVec2& rotation);

// A button whose states are stretched pictures (NonUniformScaledImage) with a translated label each. It
// can be turned as a whole, its hit-test mask turning with it.
class NonUniformScaledButton : public KW50::TButton
{
public:
    NonUniformScaledButton();
    ~NonUniformScaledButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The button description: sounds, the mask (a CPU-readable copy), type, flags, the state pictures of
    // "graphics" with their labels, the command.
    void Init(KW50::TWindowStyle& style) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    // The pictures of the states 0, 1 and 2, as far as the button has them.
    void LoadStateImages(const KW50::str& normal, const KW50::str& pressed, const KW50::str& rollover);
    // Turns every state picture by the direction (normalised) and the mask with them.
    void SetRotation(const KW50::TVec2& direction);
    // The hit-test mask: turned like the first state picture when that is turned.
    void SetMask(const std::shared_ptr<KW50::TTexture>& mask);
    const std::shared_ptr<KW50::TTexture>& GetMask() const { return m_mask; }
    // The state picture; null when the state has none.
    NonUniformScaledImage* GetStateImage(int32_t state) const;
    // True only while a release of another mouse button is being handled as a click.
    bool IsSyntheticRelease() const { return m_syntheticRelease; }

private:
    bool m_syntheticRelease = false;
    std::shared_ptr<KW50::TTexture> m_mask;
    std::shared_ptr<KW50::TTexture> m_rotatedMask;
};

// The window when it is a NonUniformScaledButton; null otherwise (also for null).
inline NonUniformScaledButton* CastToNonUniformScaledButton(KW50::TWindow* window)
{
    return window && window->IsKindOf(NonUniformScaledButton::GetCreateFn())
               ? static_cast<NonUniformScaledButton*>(window)
               : nullptr;
}

} // namespace Skarvelans
