#pragma once

#include "engine/ui/TButton.h"

#include <memory>

namespace KW50
{
class TSprite;
}

namespace Skarvelans
{

// A button of the HUD's unit strip. While the pointer is over it, the unit's mini-portrait pop-up shows
// and the unit's sprite on the battlefield is tinted green. It takes right-button presses and releases
// without acting on them, so that they never reach the battlefield beneath the HUD.
class CUnitToggleButton : public KW50::TButton
{
public:
    static constexpr const char* kTypeName = "UnitToggleButton";

    CUnitToggleButton() = default;
    ~CUnitToggleButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;

    // The pop-up and the unit's sprite that hovering shows; either may be null.
    void SetUnitLinks(KW50::TWindow* popup, const std::shared_ptr<KW50::TSprite>& sprite);
    // Forgets both, for a battle that is set up anew or has ended.
    void ResetUnitLinks();
    KW50::TWindow* GetPopup() const { return m_popup; }
    std::shared_ptr<KW50::TSprite> GetUnitSprite() const { return m_unitSprite.lock(); }

private:
    // The pop-up lives in the HUD's window tree beside the button; the sprite belongs to the unit, so the
    // button only watches it and never keeps a gone unit's sprite alive.
    KW50::TWindow* m_popup = nullptr;
    std::weak_ptr<KW50::TSprite> m_unitSprite;
};

} // namespace Skarvelans
