#pragma once

#include <vector>

namespace Skarvelans
{

class ICombatObject;

// The reaction-fire sequence: the units that decided to fire at a mover in their sight wait here, each
// once, and are fired one after another while the battlefield is at rest. So far the queue the units fill.
class CReactionFireWnd
{
public:
    // Appends the unit unless it is queued already.
    void QueueShooter(ICombatObject* unit);

    // The queued shooters, the next first.
    std::vector<ICombatObject*> pendingShooters;
};

} // namespace Skarvelans
