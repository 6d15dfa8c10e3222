#pragma once

#include "engine/ui/TButton.h"

namespace Skarvelans
{

// A base thumbnail of the management screen, named "baseTN1" to "baseTN9" after the organisation's base it
// stands for; under the mouse it shows that base's name and country.
class BaseButton : public KW50::TButton
{
public:
    BaseButton();
    ~BaseButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The shared tooltip over the button; reported as not handled.
    bool OnMouseMove(const KW50::TPoint& point) override;
};

} // namespace Skarvelans
