#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// A base's marker on the Earth view, named "xbase:" and the base's name. A lost base queues it on the
// shell's deferred deletions; a marker destroyed before that list is served takes itself off it.
class BaseMarker : public KW50::TWindow
{
public:
    explicit BaseMarker(const KW50::str& baseName);
    ~BaseMarker() override;

    const char* GetClassName() const override { return "BaseMarker"; }
    // The marker name of the base of that name.
    static KW50::str NameFor(const KW50::str& baseName);
};

} // namespace Skarvelans
