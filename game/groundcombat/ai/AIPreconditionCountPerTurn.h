#pragma once

#include "game/groundcombat/ai/AIPrecondition.h"

#include <cstdint>

namespace Skarvelans
{

// Holds while its behaviour has been started fewer times than MaxCount since the unit's turn attached it:
// it keeps a leaf that finishes at once from starting again and again in the same turn.
class AIPreconditionCountPerTurn : public AIPrecondition
{
public:
    static constexpr const char* kName = "CountPerTurn";
    static constexpr const char* kMaxCountAttribute = "MaxCount";
    static constexpr int32_t kDefaultMaxCount = 1;

    bool Check() override;
    KW50::str GetName() const override { return kName; }
    // Every "MaxCount" attribute sets the maximum; without one the default stays.
    void ReadParams(const TiXmlElement& element) override;
    void WriteParams(TiXmlElement& element) const override;

    int32_t maxCount = kDefaultMaxCount;
};

} // namespace Skarvelans
