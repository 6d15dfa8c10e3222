#include "engine/scene/EffectLights.h"

#include "engine/render/RendererImpl.h"
#include "engine/render/TLight.h"

namespace KW50
{

void FillLightSlots(RendererImpl& device, const TLight* ownLights, int32_t ownCount,
                    const std::vector<TLight>& sceneLights, int32_t slotLimit)
{
    int32_t slot = 0;
    for (int32_t i = 0; i < ownCount && slot < slotLimit; ++i)
    {
        if (ownLights[i].enabled)
            device.SetLight(slot++, ownLights[i]);
    }
    for (const TLight& light : sceneLights)
    {
        if (slot >= slotLimit)
            break;
        if (light.enabled)
            device.SetLight(slot++, light);
    }
    // The device keeps a light until it is told otherwise: a slot this effect leaves empty must not keep
    // lighting with what an earlier draw put there.
    TLight off;
    off.enabled = false;
    while (slot < slotLimit)
        device.SetLight(slot++, off);
}

} // namespace KW50
