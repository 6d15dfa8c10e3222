#pragma once

#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{

// A character the AI side runs: an alien, a civilian or a friendly human. So far what reaction fire asks
// of it.
class CAICharacter : public ICharacter
{
public:
    using ICharacter::ICharacter;

    // Whether the character is the proxy of a mind-controlled soldier; only that proxy says yes.
    virtual bool IsMindControlProxy() const = 0;
};

} // namespace Skarvelans
