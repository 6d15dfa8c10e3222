#pragma once

#include <cstdint>
#include <vector>

namespace KW50
{

class RendererImpl;
struct TLight;

// Gives the device light slots, from 0, first to the enabled lights of an effect's own, then to the
// enabled scene lights in order, until slotLimit slots are filled; the slots below slotLimit that are
// left get a disabled light. Slots from slotLimit on keep what they held.
void FillLightSlots(RendererImpl& device, const TLight* ownLights, int32_t ownCount,
                    const std::vector<TLight>& sceneLights, int32_t slotLimit);

} // namespace KW50
