/*
 * Builds a carried body from its corpse table entry and the details of the battle, and copies it
 * on request.
 */
#include "game/groundcombat/combatwindow/CGSCorpse.h"

#include "game/groundcombat/weapons/CCorpseManager.h"

#include <algorithm>
#include <new>

namespace Skarvelans
{

// Each slot side is raised to at least 1, so 0 by 2 becomes 1 by 2; an empty drag picture name
// falls back to the stock picture.
CGSCorpse::CGSCorpse(const CorpseProps& props, int32_t unitIndex, int32_t stunned, bool human,
                     const KW50::str& bodyDefinition, const KW50::str& pose)
    : Equipable(props.name, kCorpse, props.weight,
                KW50::TPoint(std::max(props.slotSizeX, 1), std::max(props.slotSizeY, 1)),
                props.stockTextureName,
                props.dragTextureName.IsEmpty() ? props.stockTextureName : props.dragTextureName, kNoCategory,
                kTableTag),
      unitIndex(unitIndex), stunned(stunned), isHuman(human ? 1 : 0), bodyDefinition(bodyDefinition),
      pose(pose)
{
}

const char* CGSCorpse::GetClassName() const
{
    return "CGSCorpse";
}

std::unique_ptr<Draggable> CGSCorpse::Clone() const
{
    // When the object cannot be allocated the result is a null pointer, not an exception.
    return std::unique_ptr<Draggable>(new (std::nothrow) CGSCorpse(*this));
}

} // namespace Skarvelans
