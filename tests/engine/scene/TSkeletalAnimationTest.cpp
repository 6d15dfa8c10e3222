/*
 * Checks how a keyed skeletal animation is sampled, built from a protobuf message and saved again.
 * The sampling tests build an animation from Ramp channels, whose translation x equals the key
 * index, so an evaluated position shows directly which keys were blended and by how much. The
 * message tests build channels with AddKey, pass them to TSkeletalAnimation::Create and either
 * compare the saved bytes or expect a refusal with one matching log line. The constructor accepts
 * data that Create refuses, such as several keys over a duration of 0, and one test relies on
 * that.
 */
#include "engine/scene/TSkeletalAnimation.h"

#include "core/skeletalanimation.pb.h"
#include "engine/scene/TMesh.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/engine/scene/SkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KW50;
using namespace SkeletonTest;

namespace TSkeletalAnimationTestFile
{
namespace
{

// A channel whose key i has translation (i, 0, 0), scale (1 + i, 1, 1) and no rotation.
TAnimationChannel Ramp(const char* node, int keys)
{
    TAnimationChannel channel;
    channel.nodeName = node;
    // The three lists grow together, so the channel has equally many keys of each kind.
    // Ramp("Arm", 3) gives translation x 0, 1, 2 and scale x 1, 2, 3.
    for (int i = 0; i < keys; ++i)
    {
        channel.rotations.push_back(TQuat());
        channel.translations.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        channel.scales.emplace_back(1.0f + static_cast<float>(i), 1.0f, 1.0f);
    }
    return channel;
}

// Appends one key to all three lists of a message channel: no rotation, and (1, 2, 3) for both
// translation and scale. Adding to all three at once keeps the counts equal, which Create
// requires.
void AddKey(KwProtoBuf::SkeletalAnimation_AnimationChannel& channel)
{
    KwProtoBuf::Vec4& q = *channel.add_rotations()->mutable_value();
    q.set_x(0);
    q.set_y(0);
    q.set_z(0);
    q.set_w(1);
    for (KwProtoBuf::Vec3* v : {channel.add_translations(), channel.add_scales()})
    {
        v->set_x(1);
        v->set_y(2);
        v->set_z(3);
    }
}

class TSkeletalAnimationTest : public NullRendererTest
{
};

TEST(SkeletalAnimation, KeysAreSpreadEvenlyFromTimeZero)
{
    // Two seconds, four keys: two keys a second.
    const TSkeletalAnimation animation("walk", {Ramp("Arm", 4)}, 2.0f);
    // The rate is keys divided by duration, 4 / 2 = 2, and not the three gaps between the keys
    // divided by it. The last key is therefore reached at 1.5 s, and the rest of the two seconds
    // holds it.
    EXPECT_FLOAT_EQ(animation.GetKeyRate(), 2.0f);

    struct TCase
    {
        float time;
        float expectedKey; // the translation's x is the key index
    };
    // The key position is time times rate: 0.25 * 2 = 0.5 lies halfway between keys 0 and 1, and
    // 1.9 * 2 = 3.8 is past the last key and stays at 3. Times before zero stay at key 0.
    const TCase cases[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {1.5f, 3.0f}, {1.9f, 3.0f},
                           {5.0f, 3.0f},  {0.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const TCase& c : cases)
    {
        // Starts from a value that is no valid result, so a rotation that Evaluate fails to write
        // is noticed.
        TQuat q(9, 9, 9, 9);
        TVec3 p;
        TVec3 s;
        ASSERT_TRUE(animation.Evaluate("Arm", c.time, q, p, s)) << c.time;
        ExpectNear(p, TVec3(c.expectedKey, 0, 0), "translation at t = " + std::to_string(c.time));
        ExpectNear(s, TVec3(1 + c.expectedKey, 1, 1), "scale at t = " + std::to_string(c.time));
        ExpectNear(q, TQuat(), "rotation at t = " + std::to_string(c.time));
    }
}

TEST(SkeletalAnimation, RotationsAreInterpolatedBetweenKeys)
{
    TAnimationChannel channel = Ramp("Arm", 2);
    channel.rotations[1] = kQuarterTurnZ;
    // Two keys over one second give a rate of 2, so the time 0.25 below falls at key position 0.5.
    const TSkeletalAnimation animation("turn", {channel}, 1.0f);
    TQuat q;
    TVec3 p;
    TVec3 s;
    ASSERT_TRUE(animation.Evaluate("Arm", 0.25f, q, p, s));
    TQuat expected;
    // The expected value comes from QuatSlerp itself, so this checks the choice of keys and the
    // blend factor, not the interpolation formula.
    QuatSlerp(expected, TQuat(), kQuarterTurnZ, 0.5f);
    ExpectNear(q, expected, "halfway between the keys");
}

TEST(SkeletalAnimation, ChannelsAreFoundByExactName)
{
    // The first multi-key channel sets the rate (3 keys over 3 s); a single key holds at every time.
    const TSkeletalAnimation animation("a", {Ramp("Leg", 1), Ramp("Arm", 3), Ramp("Arm", 2)}, 3.0f);
    // Leg's single key would give 1/3 and the second Arm channel 2/3; the first Arm channel gives
    // 3 / 3 = 1.
    EXPECT_FLOAT_EQ(animation.GetKeyRate(), 1.0f);

    TQuat q(9, 9, 9, 9);
    TVec3 p(9, 9, 9);
    TVec3 s(9, 9, 9);
    EXPECT_FALSE(animation.Evaluate("arm", 1.0f, q, p, s)) << "case counts";
    EXPECT_FALSE(animation.Evaluate("Head", 1.0f, q, p, s));
    EXPECT_EQ(q, TQuat(9, 9, 9, 9)) << "untouched when the node has no channel";
    EXPECT_EQ(p, TVec3(9, 9, 9));

    // The times lie before, at and beyond the key, and one of them, 2.5, is between whole key
    // positions of the shared rate.
    for (const float time : {-1.0f, 0.0f, 2.5f, 9.0f})
    {
        ASSERT_TRUE(animation.Evaluate("Leg", time, q, p, s));
        ExpectNear(p, TVec3(0, 0, 0), "single key at " + std::to_string(time));
    }
    ASSERT_TRUE(animation.Evaluate("Arm", 2.0f, q, p, s));
    // At rate 1 the time 2.0 is key 2. The second Arm channel ends at key 1 and could give no more
    // than x = 1, so x = 2 proves that the first one was read.
    ExpectNear(p, TVec3(2, 0, 0), "the first channel of the name");
}

TEST(SkeletalAnimation, KeysWithoutADurationStayAtTheFirstKey)
{
    // Built directly (a file with this is refused): no rate to spread the keys with.
    const TSkeletalAnimation animation("a", {Ramp("Arm", 3)}, 0.0f);
    EXPECT_EQ(animation.GetKeyRate(), 0.0f);
    TQuat q;
    TVec3 p;
    TVec3 s;
    // With a rate of 0 the key position is 0 at any finite time, so Evaluate still succeeds and
    // gives the first key.
    ASSERT_TRUE(animation.Evaluate("Arm", 1.0f, q, p, s));
    ExpectNear(p, TVec3(0, 0, 0), "key 0");
}

TEST(SkeletalAnimation, IsA3dAnimation)
{
    // An animation without channels still counts as loaded when built directly. It is held by a
    // shared_ptr because FindT3dAnimation takes and returns one.
    const auto animation = std::make_shared<TSkeletalAnimation>("a", std::vector<TAnimationChannel>(), 1.0f);
    for (const TAsset::TClassId id :
         {TSkeletalAnimation::ClassId(), T3dAnimation::ClassId(), TAnimation::ClassId(), TAsset::ClassId()})
    {
        EXPECT_TRUE(animation->IsKindOf(id));
    }
    EXPECT_FALSE(animation->IsKindOf(TMesh::ClassId()));
    EXPECT_EQ(animation->GetState(), TAsset::kLoaded);
    EXPECT_EQ(FindT3dAnimation(animation), animation);
    EXPECT_FALSE(FindT3dAnimation(nullptr));
}

TEST_F(TSkeletalAnimationTest, FromMessageAndBack)
{
    KwProtoBuf::SkeletalAnimation message;
    message.set_name("walk");
    message.set_duration(2.0f);
    KwProtoBuf::SkeletalAnimation_AnimationChannel& channel = *message.add_channels();
    channel.set_node_name("Arm");
    AddKey(channel);
    AddKey(channel);

    const std::shared_ptr<TSkeletalAnimation> animation = TSkeletalAnimation::Create("scene", message);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetName(), str("walk"));
    EXPECT_EQ(animation->GetDuration(), 2.0f);
    ASSERT_EQ(animation->GetChannels().size(), 1u);
    EXPECT_EQ(animation->GetChannels()[0].nodeName, str("Arm"));
    EXPECT_EQ(animation->GetChannels()[0].translations[1], TVec3(1, 2, 3));

    KwProtoBuf::SkeletalAnimation saved;
    animation->Save(saved);
    // Comparing the serialized bytes covers the whole message at once, including the rotations and
    // scales that are not checked one by one above.
    EXPECT_EQ(saved.SerializeAsString(), message.SerializeAsString());
}

TEST_F(TSkeletalAnimationTest, ChannelsThatCannotBeSampledAreRefused)
{
    // Builds a fresh valid message for each case, so one case's change cannot carry over into the
    // next and the refusal is due to that change alone.
    const auto makeValid = []
    {
        KwProtoBuf::SkeletalAnimation message;
        message.set_name("walk");
        message.set_duration(1.0f);
        KwProtoBuf::SkeletalAnimation_AnimationChannel& channel = *message.add_channels();
        channel.set_node_name("Arm");
        AddKey(channel);
        AddKey(channel);
        return message;
    };
    struct TCase
    {
        const char* what;
        std::function<void(KwProtoBuf::SkeletalAnimation&)> change;
        const char* logged;
    };
    // The first two cases leave the three key counts unequal. The channel without keys has equal
    // counts, all 0, and so needs a check of its own. A cleared duration reads as 0 and is refused
    // like a negative one.
    const TCase cases[] = {
        {"a translation missing",
         [](KwProtoBuf::SkeletalAnimation& m)
         { m.mutable_channels(0)->mutable_translations()->RemoveLast(); },
         "TSkeletalAnimation : Animation walk: channel Arm has 2 rotation, 1 translation and 2 scale keys"},
        {"a scale too many",
         [](KwProtoBuf::SkeletalAnimation& m)
         { *m.mutable_channels(0)->add_scales() = m.channels(0).scales(0); },
         "TSkeletalAnimation : Animation walk: channel Arm has 2 rotation, 2 translation and 3 scale keys"},
        {"no keys", [](KwProtoBuf::SkeletalAnimation& m) { m.add_channels()->set_node_name("Leg"); },
         "TSkeletalAnimation : Animation walk: channel Leg has no keys"},
        {"duration 0", [](KwProtoBuf::SkeletalAnimation& m) { m.clear_duration(); },
         "TSkeletalAnimation : Animation walk spreads its keys over a duration of 0"},
        {"negative duration", [](KwProtoBuf::SkeletalAnimation& m) { m.set_duration(-2.0f); },
         "TSkeletalAnimation : Animation walk spreads its keys over a duration of -2"},
    };
    for (const TCase& c : cases)
    {
        KwProtoBuf::SkeletalAnimation message = makeValid();
        c.change(message);
        EXPECT_FALSE(TSkeletalAnimation::Create("scene", message)) << c.what;
        // The expected texts all differ, so a count of 1 belongs to this case even though the
        // cases share one test.
        EXPECT_EQ(CountInLog(c.logged), 1) << c.what;
    }

    // One key needs no duration to be spread over.
    KwProtoBuf::SkeletalAnimation still = makeValid();
    still.clear_duration();
    // One key goes from each list, 2 to 1, because unequal counts would be refused whatever the
    // duration.
    still.mutable_channels(0)->mutable_rotations()->RemoveLast();
    still.mutable_channels(0)->mutable_translations()->RemoveLast();
    still.mutable_channels(0)->mutable_scales()->RemoveLast();
    EXPECT_TRUE(TSkeletalAnimation::Create("scene", still));
}

} // namespace
} // namespace TSkeletalAnimationTestFile
