#pragma once

#include "engine/ui/TButton.h"

namespace Skarvelans
{

// The HUD's quick-throw button: a left click throws the chosen throwable (the battle's button command),
// a right-button release opens or closes the grenade selector beside it.
class CQuickThrowButton : public KW50::TButton
{
public:
    static constexpr const char* kTypeName = "QuickThrowButton";

    CQuickThrowButton() = default;
    ~CQuickThrowButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Claims right-button presses; a release toggles the grenade selector. Other kinds are not handled.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    // Closes an open grenade selector; opens a closed one unless no unit or a vehicle is selected (a
    // vehicle throws nothing).
    static void ToggleGrenadeSelector();
};

} // namespace Skarvelans
