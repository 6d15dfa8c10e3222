/*
 * Checks how a skeleton mixes weighted animation instances into bone poses, and what a bone falls
 * back to when nothing drives it. Each test builds its animations in code, gives each one an
 * instance with a weight and a clock that the test sets, and passes the lot to one ApplyAnimations
 * call. That call replaces the poses of the previous one, so the bones can be read right after it.
 * Tests that look at world matrices call UpdateWorldMatrices in between.
 */
#include "engine/foundation/TClock.h"
#include "engine/render/TAnimationInstance.h"
#include "engine/scene/TSkeletalAnimation.h"
#include "engine/scene/TSkeleton.h"
#include "tests/engine/scene/SkeletonTestSupport.h"

#include <gtest/gtest.h>

using namespace KW50;
using namespace SkeletonTest;

namespace PoseBlendingTestFile
{
namespace
{

// An animation that holds one pose on one node.
std::shared_ptr<TSkeletalAnimation> Hold(const char* node, const TQuat& rotation, const TVec3& translation,
                                         const TVec3& scale = TVec3(1, 1, 1))
{
    TAnimationChannel channel;
    channel.nodeName = node;
    // One key per track, so the sampled pose does not depend on the instance's time.
    channel.rotations = {rotation};
    channel.translations = {translation};
    channel.scales = {scale};
    return std::make_shared<TSkeletalAnimation>("hold", std::vector<TAnimationChannel>{channel}, 1.0f);
}

// Instances on a stopped clock of their own, so that their time is whatever the test sets.
std::shared_ptr<TAnimationInstance> Play(const std::shared_ptr<TAnimation>& animation, float weight)
{
    auto instance = std::make_shared<TAnimationInstance>(animation, TClock::Create());
    instance->SetWeight(weight);
    return instance;
}

TSkeleton OneBone(const char* node = "Arm", const TMat4& bind = TMat4())
{
    return TSkeleton("rig", {TBone("j", node, TBone::kNoParent, bind)});
}

TEST(PoseBlending, TranslationsAndScalesAreWeightedMeans)
{
    TSkeleton skeleton = OneBone();
    // The weights 1 and 3 add up to 4, so x is (0 * 1 + 4 * 3) / 4 = 3 and the x scale is (1 * 1 +
    // 5 * 3) / 4 = 4. The weights need not add up to 1.
    skeleton.ApplyAnimations({Play(Hold("Arm", TQuat(), {0, 0, 0}, {1, 1, 1}), 1.0f),
                              Play(Hold("Arm", TQuat(), {4, 0, 0}, {5, 1, 1}), 3.0f)});
    const TBone& bone = skeleton.GetBone(0);
    ASSERT_TRUE(bone.HasPose());
    ExpectNear(bone.GetPoseTranslation(), TVec3(3, 0, 0), "translation");
    ExpectNear(bone.GetPoseScale(), TVec3(4, 1, 1), "scale");
    ExpectNear(bone.GetPoseRotation(), TQuat(), "rotation");
}

TEST(PoseBlending, RotationsAreSummedInOneHemisphere)
{
    const TQuat q = kQuarterTurnZ;
    const TQuat negated(-q.x, -q.y, -q.z, -q.w);
    struct TCase
    {
        const char* what;
        TQuat first;
        TQuat second;
        TQuat expected;
    };
    TQuat halfway;
    // For two unit quaternions of equal weight, the normalised sum is the same as the slerp at one
    // half, here an eighth turn about z. The second case reaches it only if -q is flipped first,
    // as its dot product with the identity is negative.
    QuatSlerp(halfway, TQuat(), q, 0.5f);
    const TCase cases[] = {
        // q and -q are one rotation: a plain sum would cancel to zero.
        {"q and -q", q, negated, q},
        {"identity and -q", TQuat(), negated, halfway},
    };
    for (const TCase& c : cases)
    {
        TSkeleton skeleton = OneBone();
        skeleton.ApplyAnimations(
            {Play(Hold("Arm", c.first, {}), 1.0f), Play(Hold("Arm", c.second, {}), 1.0f)});
        // Either sign is the same rotation.
        ExpectNear(QuatAlignedTo(skeleton.GetBone(0).GetPoseRotation(), c.expected), c.expected, c.what);
    }
}

TEST(PoseBlending, UndrivenBonesFallBackToTheirBind)
{
    const TMat4 bind = Translation({0, 5, 0});
    TSkeleton skeleton("rig", {TBone("j0", "Arm", TBone::kNoParent, TMat4()), TBone("j1", "arm", 0, bind)});
    // A leftover pose that no channel drives; ApplyAnimations has to clear it instead of keeping
    // it.
    skeleton.GetBone(1).SetPose(TQuat(), TVec3(1, 1, 1), TVec3(1, 1, 1));
    // Names are matched with case, so only j0 is driven. A null instance and an instance without
    // an animation are accepted and add nothing.
    skeleton.ApplyAnimations({Play(Hold("Arm", TQuat(), {1, 0, 0}), 1.0f), nullptr, Play(nullptr, 1.0f)});
    skeleton.UpdateWorldMatrices();

    EXPECT_TRUE(skeleton.GetBone(0).HasPose());
    EXPECT_FALSE(skeleton.GetBone(1).HasPose()) << "a channel named Arm does not drive arm";
    EXPECT_EQ(skeleton.GetBone(1).GetPoseRotation(), kQuatUnset);
    // The parent's pose puts it at (1, 0, 0) and the child's bind adds (0, 5, 0). The leftover (1,
    // 1, 1) would have given (2, 1, 1).
    ExpectNear(TranslationOf(skeleton.GetBone(1).GetWorldMatrix()), TVec3(1, 5, 0), "posed parent x bind");

    skeleton.ApplyAnimations({});
    EXPECT_FALSE(skeleton.GetBone(0).HasPose()) << "no instances: nothing of the last pose survives";
}

TEST(PoseBlending, InstanceWithoutWeightIsLeftOut)
{
    TSkeleton skeleton = OneBone();
    const std::shared_ptr<TAnimationInstance> silent = Play(Hold("Arm", TQuat(), {8, 0, 0}), 0.0f);
    // The clock went back: an instance that is updated moves its start with it.
    silent->GetClock()->Reset(-500);
    // The only weight that counts is 0.5, and the result is still the full (2, 0, 0): the sum is
    // divided by the total weight.
    skeleton.ApplyAnimations({silent, Play(Hold("Arm", TQuat(), {2, 0, 0}), 0.5f)});

    ExpectNear(skeleton.GetBone(0).GetPoseTranslation(), TVec3(2, 0, 0), "only the weighted one");
    EXPECT_FLOAT_EQ(silent->GetTime(), -0.5f) << "not updated";
}

TEST(PoseBlending, InstancesAreSampledAtTheirOwnTime)
{
    TAnimationChannel channel;
    channel.nodeName = "Arm";
    channel.rotations = {TQuat(), TQuat(), TQuat(), TQuat()};
    channel.translations = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    channel.scales = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    auto walk = std::make_shared<TSkeletalAnimation>("walk", std::vector<TAnimationChannel>{channel}, 2.0f);

    const std::shared_ptr<TAnimationInstance> instance = Play(walk, 1.0f);
    // The bind's z of 9 must not show up in the result, since a pose replaces the bind and is not
    // added to it.
    TSkeleton skeleton = OneBone("Arm", Translation({0, 0, 9}));
    struct TCase
    {
        int32_t clockMs;
        float expectedX;
    };
    // Four keys over 2 s are 0.5 s apart, the duration divided by the number of keys. At 250 ms
    // the time is halfway between keys 0 and 1, so x is 0.5; 1500 ms falls on the last key. Past
    // the end, at 5000 ms, the last key is held and the animation does not start over.
    const TCase cases[] = {{250, 0.5f}, {1500, 3.0f}, {5000, 3.0f}};
    for (const TCase& c : cases)
    {
        instance->GetClock()->Reset(c.clockMs);
        skeleton.ApplyAnimations({instance});
        skeleton.UpdateWorldMatrices();
        ExpectNear(TranslationOf(skeleton.GetBone(0).GetWorldMatrix()), TVec3(c.expectedX, 0, 0),
                   "clock at " + std::to_string(c.clockMs) + " ms");
    }
}

} // namespace
} // namespace PoseBlendingTestFile
