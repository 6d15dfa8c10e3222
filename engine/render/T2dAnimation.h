#pragma once

#include "engine/render/TAnimation.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TAnimatedTexture;
struct T2dKeyFrame;
template <class T>
class TMwVectorList;

// The interface of 2D animations: a timeline of key frames over the frames of an animated texture.
class T2dAnimation : public TAnimation
{
public:
    using TKeyFrameList = TMwVectorList<T2dKeyFrame>;

    static TClassId ClassId();

    explicit T2dAnimation(const str& name);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;

    // The key frames in play order, for reading and appending.
    virtual TKeyFrameList& GetKeyFrames() = 0;
    virtual const TKeyFrameList& GetKeyFrames() const = 0;
    // The index of the first key frame of that name; -1 when none has it.
    virtual int32_t FindKeyFrame(const str& name) const = 0;
    // The time in milliseconds of a key frame that gives none.
    virtual int32_t GetFrameTime() const = 0;
    virtual void SetFrameTime(int32_t milliseconds) = 0;
    // The animated texture the timeline belongs to; empty once that texture is gone.
    virtual std::shared_ptr<TAnimatedTexture> GetTexture() const = 0;

    // The milliseconds a key-frame time stands for: a pause counts 0; an unset time takes the default
    // time, or the frame time when the default is unset too.
    int32_t ResolveTime(int32_t time, int32_t defaultTime) const;
    // How long the key frame lasts: 0 for jumps, switches and Lua, which take no time of their own.
    int32_t GetKeyFrameDuration(const T2dKeyFrame& keyFrame, int32_t defaultTime) const;
};

} // namespace KW50
