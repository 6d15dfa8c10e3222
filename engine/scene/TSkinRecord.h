#pragma once

#include <cstdint>

namespace KW50
{

// The bone influences of one vertex of a skin: up to four joints (indices into the skin's joint list)
// with their weights. The influences are the slots before the first weight of exactly 0.
struct TSkinRecord
{
    static constexpr int kSlots = 4;
    // The joint of a slot that names none.
    static constexpr uint16_t kNoJoint = 0xFFFF;

    uint16_t joints[kSlots] = {kNoJoint, kNoJoint, kNoJoint, kNoJoint};
    float weights[kSlots] = {1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace KW50
