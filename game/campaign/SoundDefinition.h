#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TSound;
}

namespace Skarvelans
{

// One named sound of the campaign's sounds table: its alternative waves in file order, the volume every
// play of it gets and the pause between two plays of a repeating cue.
struct SoundDefinition
{
    // "repeattime" absent: the sound plays once.
    static constexpr int32_t kNoRepeat = -1;

    KW50::str name;
    float volume = 1.0f;
    // Whole seconds.
    int32_t repeatMinimum = kNoRepeat;
    int32_t repeatMaximum = kNoRepeat;
    std::vector<std::shared_ptr<KW50::TSound>> waves;
};

} // namespace Skarvelans
