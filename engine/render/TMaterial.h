#pragma once

#include "engine/foundation/TColor.h"

namespace KW50
{

// The surface of lit meshes under the fixed-function lighting.
struct TMaterial
{
    TColor diffuse;
    TColor ambient;
    TColor specular;
    TColor emissive;
    float power = 0.0f;

    bool operator==(const TMaterial& o) const
    {
        return diffuse == o.diffuse && ambient == o.ambient && specular == o.specular &&
               emissive == o.emissive && power == o.power;
    }
    bool operator!=(const TMaterial& o) const { return !(*this == o); }
};

} // namespace KW50
