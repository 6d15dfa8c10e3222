#pragma once

namespace KW50
{

struct TPoint;
struct TVec2;

// Float-to-pixel conversions. They floor (or floor x + 0.5) so that a position and its pixel never
// depend on the banker's rounding of the FPU. Results beyond the int range saturate and NaN gives 0.
float FloorFloat(float x);
int FloorToInt(float x);
TPoint FloorPoint(const TVec2& v);
// Halves go up: -0.5 gives 0, 2.5 gives 3.
int RoundToInt(float x);
int CeilToInt(float x);
// The square root of a float, as float.
float FloatLibCall(float x);

} // namespace KW50
