#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TVec3.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace KW50
{

// One light of the fixed-function lighting of lit meshes; its index in the render state is the device's
// light index.
struct TLight
{
    static constexpr int32_t kDirectional = 0;
    static constexpr int32_t kPoint = 1;
    static constexpr int32_t kSpot = 2;

    int32_t type = kDirectional;
    TColor diffuse{1.0f, 1.0f, 1.0f, 0.0f};
    TColor specular;
    TColor ambient;
    TVec3 position;
    TVec3 direction{0.0f, 0.0f, 1.0f};
    float range = std::sqrt(FLT_MAX); // the largest range the device accepts
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float innerAngle = 0.0f;
    bool enabled = true;

    bool operator==(const TLight& o) const
    {
        return type == o.type && diffuse == o.diffuse && specular == o.specular && ambient == o.ambient &&
               position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
               direction.x == o.direction.x && direction.y == o.direction.y && direction.z == o.direction.z &&
               range == o.range && falloff == o.falloff && attenuation0 == o.attenuation0 &&
               attenuation1 == o.attenuation1 && attenuation2 == o.attenuation2 &&
               innerAngle == o.innerAngle && enabled == o.enabled;
    }
    bool operator!=(const TLight& o) const { return !(*this == o); }
};

} // namespace KW50
