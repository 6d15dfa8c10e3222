/*
 * Builds key-framed animations from scene messages, samples them per node and writes them back.
 * Create rejects incomplete channels before it constructs and registers the animation. Evaluate
 * limits the time, finds the node's channel, turns the time into a fractional key position with
 * GetKeyRate and blends the two keys around it. The channels and duration are set once in the
 * constructor and only read afterwards, so evaluation order does not matter and several skeletons
 * can sample the same animation.
 */
#include "engine/scene/TSkeletalAnimation.h"

#include "core/skeletalanimation.pb.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"

#include <algorithm>

namespace KW50
{

namespace
{

// The number of complete keys: the three lists of a channel built elsewhere may differ in length.
size_t KeyCount(const TAnimationChannel& channel)
{
    return std::min({channel.rotations.size(), channel.translations.size(), channel.scales.size()});
}

// Checks a channel's keys: at least one, and as many translations and scales as rotations.
bool CheckChannel(const str& animation, const KwProtoBuf::SkeletalAnimation_AnimationChannel& channel)
{
    const int keys = channel.rotations_size();
    if (keys == 0)
    {
        LogWrite(str::Format("TSkeletalAnimation : Animation %s: channel %s has no keys", animation.CStr(),
                             channel.node_name().c_str()));
        return false;
    }
    // Later code reads the three lists with one index, so they must be equally long.
    if (channel.translations_size() != keys || channel.scales_size() != keys)
    {
        LogWrite(str::Format("TSkeletalAnimation : Animation %s: channel %s has %d rotation, %d translation "
                             "and %d scale keys",
                             animation.CStr(), channel.node_name().c_str(), keys, channel.translations_size(),
                             channel.scales_size()));
        return false;
    }
    return true;
}

} // namespace

TAsset::TClassId TSkeletalAnimation::ClassId()
{
    // The function's own address serves as the class id: it is unique in the program and needs no
    // central list of numbers.
    return reinterpret_cast<TClassId>(&TSkeletalAnimation::ClassId);
}

// Takes the channels over without checking them. Create checks first, but a direct caller may pass
// uneven or empty key lists, which is why Evaluate and Save go by KeyCount.
TSkeletalAnimation::TSkeletalAnimation(const str& name, std::vector<TAnimationChannel> channels,
                                       float duration)
    : T3dAnimation(name), m_channels(std::move(channels)), m_duration(duration)
{
    SetState(kLoaded);
}

std::shared_ptr<TSkeletalAnimation> TSkeletalAnimation::Create(const str& baseName,
                                                               const KwProtoBuf::SkeletalAnimation& message)
{
    const str name = MessageText(message.name());
    std::vector<TAnimationChannel> channels;
    channels.reserve(static_cast<size_t>(message.channels_size()));
    bool spread = false;
    for (const KwProtoBuf::SkeletalAnimation_AnimationChannel& source : message.channels())
    {
        if (!CheckChannel(name, source))
            return nullptr;
        // A channel with a single key is a constant pose and needs no duration, so only longer
        // channels set this flag.
        spread = spread || source.rotations_size() > 1;
        TAnimationChannel& channel = channels.emplace_back();
        channel.nodeName = MessageText(source.node_name());
        for (int i = 0; i < source.rotations_size(); ++i)
        {
            // The quaternion is stored as read, without normalising. QuatSlerp takes the dot
            // product of two keys as a cosine, so the message must hold unit quaternions.
            channel.rotations.emplace_back(MessageToVec4(source.rotations(i).value()));
            channel.translations.push_back(MessageToVec3(source.translations(i)));
            channel.scales.push_back(MessageToVec3(source.scales(i)));
        }
    }
    // Keys are spread over the duration, so more than one key needs a positive one (the key rate would
    // otherwise be infinite or negative).
    if (spread && !(message.duration() > 0.0f))
    {
        LogWrite(str::Format("TSkeletalAnimation : Animation %s spreads its keys over a duration of %g",
                             name.CStr(), static_cast<double>(message.duration())));
        return nullptr;
    }

    auto animation = std::make_shared<TSkeletalAnimation>(name, std::move(channels), message.duration());
    if (TAssetManager* manager = GetAssetManager())
    {
        manager->RegisterAsset(GetSceneObjectName(baseName, name), animation, false);
    }
    return animation;
}

const char* TSkeletalAnimation::GetClassName() const
{
    return "TSkeletalAnimation";
}

bool TSkeletalAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || T3dAnimation::IsKindOf(id);
}

bool TSkeletalAnimation::IsA(TClassId id) const
{
    return id == ClassId() || T3dAnimation::IsA(id);
}

bool TSkeletalAnimation::DoLoad()
{
    // There is nothing to fetch later: the constructor already set the loaded state, and this only
    // reports it.
    return GetState() == kLoaded;
}

void TSkeletalAnimation::Save(KwProtoBuf::SkeletalAnimation& message) const
{
    message.set_name(TextForMessage(GetName()));
    message.set_duration(GetDuration());
    for (const TAnimationChannel& channel : m_channels)
    {
        KwProtoBuf::SkeletalAnimation_AnimationChannel& target = *message.add_channels();
        target.set_node_name(TextForMessage(channel.nodeName));
        // Only complete keys are written, so the three saved lists are equally long, as
        // CheckChannel demands on reading.
        const size_t keys = KeyCount(channel);
        for (size_t i = 0; i < keys; ++i)
        {
            Vec4ToMessage(channel.rotations[i].AsVec4(), *target.add_rotations()->mutable_value());
            Vec3ToMessage(channel.translations[i], *target.add_translations());
            Vec3ToMessage(channel.scales[i], *target.add_scales());
        }
    }
}

// Returns false, with the three outputs untouched, when no channel has the node's name or the
// first one that does has no complete key. The caller can then leave this animation out of the
// blend for that node.
bool TSkeletalAnimation::Evaluate(const str& nodeName, float time, TQuat& rotation, TVec3& translation,
                                  TVec3& scale) const
{
    float t = std::min(time, m_duration);
    // Catches negative and NaN times, and also a duration of zero or less, which the minimum above
    // passes on.
    if (!(t > 0.0f))
        t = 0.0f;

    const auto channel = std::find_if(m_channels.begin(), m_channels.end(),
                                      [&](const TAnimationChannel& c) { return c.nodeName == nodeName; });
    if (channel == m_channels.end())
        return false;
    const size_t keys = KeyCount(*channel);
    if (keys == 0)
        return false;

    // Keys are evenly spaced from time 0, one every 1 / rate seconds; past the last key the last one holds.
    const float f = GetKeyRate() * t;
    // With 4 keys over 2 seconds the rate is 2 and the keys lie at 0, 0.5, 1 and 1.5. Time 1.2
    // gives f = 2.4, so keys 2 and 3 are blended with a = 0.4. Time 1.75 gives f = 3.5, past the
    // last index 3, so key 3 holds.
    const size_t last = keys - 1;
    size_t i0 = 0;
    if (f >= static_cast<float>(last))
        i0 = last;
    else if (f > 0.0f)
        i0 = static_cast<size_t>(f);
    const size_t i1 = std::min(i0 + 1, last);
    // Reached on the last key and for single-key channels, where there is no second key to blend
    // with.
    if (i0 == i1)
    {
        rotation = channel->rotations[i0];
        translation = channel->translations[i0];
        scale = channel->scales[i0];
        return true;
    }
    const float a = f - static_cast<float>(i0);
    QuatSlerp(rotation, channel->rotations[i0], channel->rotations[i1], a);
    translation = channel->translations[i1] * a + channel->translations[i0] * (1.0f - a);
    scale = channel->scales[i1] * a + channel->scales[i0] * (1.0f - a);
    return true;
}

// One rate serves the whole animation, so channels with two or more keys stay in step with each
// other only if their key counts agree. Single-key channels are passed over because they say
// nothing about spacing.
float TSkeletalAnimation::GetKeyRate() const
{
    if (!(m_duration > 0.0f))
        return 0.0f;
    for (const TAnimationChannel& channel : m_channels)
    {
        if (channel.rotations.size() >= 2)
            return static_cast<float>(channel.rotations.size()) / m_duration;
    }
    return 0.0f;
}

} // namespace KW50
