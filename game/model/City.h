#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// A city on the map. (Being filled in.)
class City
{
public:
    KW50::str name;
    KW50::str country;
    int32_t population = 0;
    int32_t x = 0;
    int32_t y = 0;
    float popupDistance = 0.0f;
    float detailDistance = 0.0f;
};

} // namespace Skarvelans
