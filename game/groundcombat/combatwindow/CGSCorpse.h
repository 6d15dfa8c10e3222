#pragma once

#include "engine/foundation/str.h"
#include "game/model/Equipable.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

struct CorpseProps;

// A body carried off the battlefield as equipment (kind 9): the corpse table's name, pictures, weight and
// size, and what the battle needs to lay the body down again: the unit it belonged to (as its battle unit
// index, so that a body kept past the battle names no unit that is gone), whether it was stunned or human,
// the tile object that draws it and the pose it lies in.
class CGSCorpse : public Equipable
{
public:
    // A slot size of 0 or less in the table counts as one cell.
    CGSCorpse(const CorpseProps& props, int32_t unitIndex, int32_t stunned, bool human,
              const KW50::str& bodyDefinition, const KW50::str& pose);

    const char* GetClassName() const override;
    std::unique_ptr<Draggable> Clone() const override;

    // -1 when the body belongs to no unit of the battle.
    int32_t unitIndex = -1;
    int32_t stunned = 0;
    uint8_t isHuman = 0;
    KW50::str bodyDefinition;
    KW50::str pose;
};

} // namespace Skarvelans
