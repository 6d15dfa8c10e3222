#pragma once

#include "game/groundcombat/weapons/IItem.h"

namespace Skarvelans
{

// The body a fallen unit leaves on the ground, an item that lies in its cell. So far what the falling
// character hands its body over with; the corpse issue gives the rest.
class CCorpse : public IItem
{
public:
    CCorpse() { kind = kKindCorpse; }

    // Whether the ground sprite shows the body's final pose already.
    virtual bool IsPoseReady() const = 0;
    // Shows the last frame of the pose animation at once.
    virtual void ShowDeathPose() = 0;
};

} // namespace Skarvelans
