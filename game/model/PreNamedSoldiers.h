#pragma once

#include <cstdint>

namespace Skarvelans
{

// One of the soldiers whose identity is fixed rather than generated. An empty text or a value of -1 is
// drawn as for any other soldier.
struct PreNamedSoldier
{
    const char* firstName;
    const char* lastName;
    const char* nationality;
    const char* unit;
    // -1: drawn.
    int32_t age;
    // -1: none; else a face of the face set "cust".
    int32_t customFace;
    // 1 a man, 2 a woman, 0 the drawn sex.
    int32_t sex;
};

inline constexpr int32_t kPreNamedSoldierCount = 230;
inline constexpr int32_t kCustomFaceCount = 12;
extern const PreNamedSoldier kPreNamedSoldiers[kPreNamedSoldierCount];

} // namespace Skarvelans
