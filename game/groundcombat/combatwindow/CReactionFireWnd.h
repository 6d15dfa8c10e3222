#pragma once

#include "engine/ui/TWindow.h"

#include <vector>

namespace Skarvelans
{

class ICombatObject;

// The reaction-fire window over the battle: the units that decided to fire at a mover in their sight wait
// here, each once, and are fired one after another while the battlefield is at rest. Its screen script
// makes it by the type name below; so far it keeps the queue the units fill.
class CReactionFireWnd : public KW50::TWindow
{
public:
    static constexpr const char* kTypeName = "ReactionFireMsg";

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Appends the unit unless it is queued already.
    void QueueShooter(ICombatObject* unit);

    // The queued shooters, the next first.
    std::vector<ICombatObject*> pendingShooters;
};

} // namespace Skarvelans
