#pragma once

#include "game/groundcombat/units/ICharacter.h"

#include <vector>

namespace Skarvelans
{

// A character the AI side runs: an alien, a civilian or a friendly human. So far what reaction fire and
// the battle set-up ask of it.
class CAICharacter : public ICharacter
{
public:
    using ICharacter::ICharacter;
    // Deletes the carried items.
    ~CAICharacter() override;

    // Whether the character is the proxy of a mind-controlled soldier; only that proxy says yes.
    virtual bool IsMindControlProxy() const = 0;
    // Shows or hides the character's sprites to the player.
    virtual void ShowToPlayer(bool visible) = 0;

    // The items carried outside the hands, from the equipment set's belt and backpack. Owned.
    std::vector<IItem*> beltItems;
    std::vector<IItem*> backpackItems;
};

} // namespace Skarvelans
