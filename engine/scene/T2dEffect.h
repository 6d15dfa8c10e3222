#pragma once

#include "engine/scene/TBasicEffect.h"

namespace KW50
{

// The basic effect of all 2D drawing: the renderer keeps one and makes it current in every 2D block.
class T2dEffect : public TBasicEffect
{
public:
    static TClassId ClassId();

    T2dEffect();
    ~T2dEffect() override;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    std::shared_ptr<TEffect> Clone() const override;
    // Also marks the message as a 2D effect, so that it makes a 2D effect again.
    void Save(KwProtoBuf::Effect& message) const override;

protected:
    T2dEffect(const T2dEffect& other);
};

// A new 2D effect with the constructor's states.
std::shared_ptr<T2dEffect> NewT2dEffect();

} // namespace KW50
