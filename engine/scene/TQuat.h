#pragma once

#include "engine/foundation/TVec4.h"

namespace KW50
{

struct TMat4;

// A rotation as a unit quaternion: x, y, z the vector part, w the scalar part, laid out like a TVec4.
struct TQuat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr TQuat() = default;
    constexpr TQuat(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
    explicit constexpr TQuat(const TVec4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}

    constexpr TVec4 AsVec4() const { return TVec4(x, y, z, w); }
};

constexpr bool operator==(const TQuat& a, const TQuat& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const TQuat& a, const TQuat& b)
{
    return !(a == b);
}

// The start of a weighted sum of rotations.
inline constexpr TQuat kQuatZero(0.0f, 0.0f, 0.0f, 0.0f);
// A pose component that no animation set: every component the most negative finite float.
inline constexpr float kQuatUnsetComponent = -3.4028235e38f;
inline constexpr TQuat kQuatUnset(kQuatUnsetComponent, kQuatUnsetComponent, kQuatUnsetComponent,
                                  kQuatUnsetComponent);

// Overwrites all sixteen elements: the rotation in the upper 3x3 block (laid out for row vectors, v M),
// the rest of the identity.
void QuatToMatrix(const TQuat& q, TMat4& out);
// The rotation of the upper 3x3 block of m; a block that is not a pure rotation (a scale, say) is made
// orthonormal first. m is not changed.
void QuatFromMatrix(TQuat& out, const TMat4& m);
// The shorter-arc interpolation from q0 (t = 0) to q1 or -q1 (t = 1); nearly parallel rotations are
// interpolated linearly and normalised.
void QuatSlerp(TQuat& out, const TQuat& q0, const TQuat& q1, float t);
// out = s q, component-wise.
void QuatScale(TQuat& out, float s, const TQuat& q);
// q += r, component-wise.
void QuatAdd(TQuat& q, const TQuat& r);
// q or -q, whichever lies in the hemisphere of reference (four-component dot product not negative): q and
// -q are the same rotation, but a weighted sum of the two cancels out, so blends align them first.
TQuat QuatAlignedTo(const TQuat& q, const TQuat& reference);

} // namespace KW50
