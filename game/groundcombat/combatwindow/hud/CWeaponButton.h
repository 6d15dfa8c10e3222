#pragma once

#include "engine/ui/TButton.h"

#include <vector>

namespace Skarvelans
{

// A weapon button of the HUD. The fire-mode buttons of its hand lie over it; pointer movement over one of
// them that is shown goes to that button, so that it takes the hover look from the weapon button beneath.
class CWeaponButton : public KW50::TButton
{
public:
    static constexpr const char* kTypeName = "WeaponButton";

    CWeaponButton() = default;
    // The linked buttons belong to the window tree; only the list goes.
    ~CWeaponButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseMove(const KW50::TPoint& point) override;

    // Appends a fire-mode button of the same parent unless it is linked already.
    void AddLinkedButton(KW50::TWindow* button);
    const std::vector<KW50::TWindow*>& GetLinkedButtons() const { return m_linkedButtons; }

private:
    std::vector<KW50::TWindow*> m_linkedButtons;
};

} // namespace Skarvelans
