#pragma once

#include "engine/ui/TWindow.h"

namespace KW50
{

// The root of a modal layer of windows.
class TModalWindow : public TWindow
{
public:
    explicit TModalWindow(const str& name = str());
    static TTypeTag ClassId();
    bool IsKindOf(TTypeTag tag) const override;
};

} // namespace KW50
