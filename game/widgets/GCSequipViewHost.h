#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// Hosts the soldier equipment screen inside a battle: once its own children exist it builds the screen
// from the battle's equipment script.
class GCSequipViewHost : public KW50::TWindow
{
public:
    GCSequipViewHost();
    ~GCSequipViewHost() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void PostChildrenInit(KW50::TWindowStyle& style) override;
};

} // namespace Skarvelans
