/*
 * Gives 2D drawing an effect type of its own without adding any state: applying, defaults and
 * loading stay those of TBasicEffect, while the class name, type tests, copy and saved mark are
 * its own.
 */
#include "engine/scene/T2dEffect.h"

#include "core/effect.pb.h"

namespace KW50
{

TEffect::TClassId T2dEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&T2dEffect::ClassId);
}

T2dEffect::T2dEffect() = default;

T2dEffect::T2dEffect(const T2dEffect& other) = default;

T2dEffect::~T2dEffect() = default;

const char* T2dEffect::GetClassName() const
{
    return "T2dEffect";
}

bool T2dEffect::IsKindOf(TClassId id) const
{
    return id == ClassId() || TBasicEffect::IsKindOf(id);
}

bool T2dEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> T2dEffect::Clone() const
{
    return std::shared_ptr<TEffect>(new T2dEffect(*this));
}

void T2dEffect::Save(KwProtoBuf::Effect& message) const
{
    TBasicEffect::Save(message);
    // Called for its side effect, which makes the empty sub-message present.
    message.mutable_effect2d();
}

std::shared_ptr<T2dEffect> NewT2dEffect()
{
    return std::make_shared<T2dEffect>();
}

} // namespace KW50
