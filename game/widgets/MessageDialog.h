#pragma once

#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// A message box: a framed dialog under a name of its own.
class MessageDialog : public GSDialog
{
public:
    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
};

} // namespace Skarvelans
