#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The one getter body that several classes share for a text member: a copy of the member that the class
// names, e.g. CopyStrMember<&Base::name>(base).
template <auto Member, class T>
KW50::str CopyStrMember(const T& object)
{
    return object.*Member;
}

} // namespace Skarvelans
